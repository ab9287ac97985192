// A Wayland socket in front of the compositor's that hides one of its globals from every client,
// as a compositor without that protocol would look (the test's sway offers them all):
//
//   wlfilter LISTEN_SOCKET COMPOSITOR_SOCKET INTERFACE
//
// Prints "ready" once it listens. Every message passes unchanged, with its file descriptors, but
// the registries' announcements (and removals) of INTERFACE. Ends on SIGTERM.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int Fail(const char* what) {
  std::perror(what);
  return 1;
}

bool Address(const char* path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path);
  return true;
}

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

// One direction of a connection: bytes read but not yet whole messages, and descriptors that go
// along with the next bytes sent.
struct Stream {
  std::vector<std::uint8_t> bytes;
  std::vector<int> fds;
};

struct Connection {
  int client = -1, server = -1;
  Stream up, down;  // client to compositor, compositor to client
  std::set<std::uint32_t> registries;
  std::set<std::uint32_t> hidden;  // the names of the hidden globals
  ~Connection() {
    for (int fd : {client, server}) {
      if (fd >= 0) close(fd);
    }
    for (int fd : up.fds) close(fd);
    for (int fd : down.fds) close(fd);
  }
};

// Reads what `from` has into `stream`; false at its end or on an error.
bool Receive(int from, Stream& stream) {
  std::uint8_t buffer[4096];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 28)];
  iovec io{buffer, sizeof buffer};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
  if (got <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      stream.fds.push_back(fd);
    }
  }
  stream.bytes.insert(stream.bytes.end(), buffer, buffer + got);
  return true;
}

// Sends `bytes` to `to`, the stream's waiting descriptors with the first of them.
bool Send(int to, const std::vector<std::uint8_t>& bytes, Stream& stream) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    iovec io{const_cast<std::uint8_t*>(bytes.data() + done), bytes.size() - done};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    std::vector<char> control;
    if (!stream.fds.empty()) {
      control.resize(CMSG_SPACE(sizeof(int) * stream.fds.size()));
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      cmsghdr* c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int) * stream.fds.size());
      std::memcpy(CMSG_DATA(c), stream.fds.data(), sizeof(int) * stream.fds.size());
    }
    const ssize_t sent = sendmsg(to, &message, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    for (int fd : stream.fds) close(fd);
    stream.fds.clear();
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

// Passes on the whole messages of `stream` from `from_client` (or the compositor), but those to
// hide; false when the other side is gone.
bool Pass(Connection& c, bool from_client, const std::string& interface) {
  Stream& stream = from_client ? c.up : c.down;
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  while (stream.bytes.size() - at >= 8) {
    const std::uint32_t object = Word(stream.bytes, at);
    const std::uint32_t size = Word(stream.bytes, at + 4) >> 16;
    const std::uint32_t opcode = Word(stream.bytes, at + 4) & 0xFFFF;
    if (size < 8) return false;  // not Wayland
    if (stream.bytes.size() - at < size) break;
    bool keep = true;
    if (from_client && object == 1 && opcode == 1 && size >= 12) {
      c.registries.insert(Word(stream.bytes, at + 8));  // wl_display.get_registry
    } else if (!from_client && c.registries.count(object) && opcode == 0 && size >= 16) {
      // wl_registry.global: name, interface (length with its NUL, then the text), version.
      const std::uint32_t name = Word(stream.bytes, at + 8);
      const std::uint32_t length = Word(stream.bytes, at + 12);
      if (length > 0 && 16 + length <= size &&
          std::string(reinterpret_cast<const char*>(stream.bytes.data() + at + 16), length - 1) ==
              interface) {
        c.hidden.insert(name);
        keep = false;
      }
    } else if (!from_client && c.registries.count(object) && opcode == 1 && size >= 12) {
      keep = !c.hidden.count(Word(stream.bytes, at + 8));  // wl_registry.global_remove
    }
    if (keep) out.insert(out.end(), stream.bytes.begin() + at, stream.bytes.begin() + at + size);
    at += size;
  }
  stream.bytes.erase(stream.bytes.begin(), stream.bytes.begin() + at);
  return out.empty() || Send(from_client ? c.server : c.client, out, stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wlfilter LISTEN_SOCKET COMPOSITOR_SOCKET INTERFACE\n");
    return 2;
  }
  sockaddr_un listen_address{}, server_address{};
  if (!Address(argv[1], listen_address) || !Address(argv[2], server_address)) {
    std::fprintf(stderr, "wlfilter: a socket path is too long\n");
    return 2;
  }
  const std::string interface = argv[3];
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(argv[1]);
  if (listener < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&listen_address), sizeof listen_address) != 0 ||
      listen(listener, 8) != 0) {
    return Fail("wlfilter: listen");
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<std::unique_ptr<Connection>> connections;
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const auto& c : connections) {
      fds.push_back({c->client, POLLIN, 0});
      fds.push_back({c->server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) return Fail("wlfilter: poll");
    const std::size_t polled = connections.size();
    if (fds[0].revents & POLLIN) {
      auto c = std::make_unique<Connection>();
      c->client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      c->server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (c->client >= 0 && c->server >= 0 &&
          connect(c->server, reinterpret_cast<sockaddr*>(&server_address), sizeof server_address) ==
              0) {
        connections.push_back(std::move(c));
      }
    }
    std::vector<std::unique_ptr<Connection>> open;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& c = *connections[i];
      bool alive = true;
      for (const bool from_client : {true, false}) {
        if (i >= polled) break;  // accepted just now
        const pollfd& p = fds[1 + 2 * i + (from_client ? 0 : 1)];
        if (!alive || !p.revents) continue;
        alive = Receive(p.fd, from_client ? c.up : c.down) && Pass(c, from_client, interface);
      }
      if (alive) open.push_back(std::move(connections[i]));
    }
    connections = std::move(open);
  }
}
