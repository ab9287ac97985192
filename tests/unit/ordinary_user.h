// Permissions do not stop root, and the tests often run as root: these helpers run a piece of a
// test as an ordinary user all the same (user "nobody" in a child process that gives up root).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace hoverkin::testing {

inline bool IsRoot() {
  return ::geteuid() == 0;
}

// The user the tests become when they run as root.
inline uid_t OrdinaryUid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_uid : 65534;
}
inline gid_t OrdinaryGid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_gid : 65534;
}

// When running as root: `path` and everything below it belong to the ordinary user from now on.
inline void GiveToOrdinaryUser(const std::filesystem::path& path) {
  if (!IsRoot()) return;
  std::error_code ignored;
  ::lchown(path.c_str(), OrdinaryUid(), OrdinaryGid());
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    ::lchown(entry.path().c_str(), OrdinaryUid(), OrdinaryGid());
  }
}

// Runs `body` as an ordinary user and returns its result: directly when the tests run as one,
// else in a child process that has given up root. -1 when the child could not become that user
// or did not end normally. The body must not use the test's assertions (a child's failures are
// lost): it reports through its result.
inline int AsOrdinaryUser(const std::function<int()>& body) {
  if (!IsRoot()) return body();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGid()) != 0 ||
        ::setuid(OrdinaryUid()) != 0) {
      ::_exit(255);
    }
    ::_exit(body() & 0xff);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace hoverkin::testing
