#include "getimage.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "paths.h"
#include "standardstreams.h"

namespace hoverkin {

namespace {

constexpr std::string_view kHelperName = "xscreensaver-getimage";

// A file we may run: a folder of that name is searchable (X_OK) but no program.
bool IsExecutable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindGetImageHelper() {
  const char* search_path = std::getenv("PATH");
  for (const std::string& candidate :
       ProgramCandidates(kHelperName, search_path ? search_path : "")) {
    if (IsExecutable(candidate)) return candidate;
  }
  for (const char* folder : {"/usr/libexec/xscreensaver", "/usr/lib/xscreensaver"}) {
    const std::string candidate = std::string(folder) + "/" + std::string(kHelperName);
    if (IsExecutable(candidate)) return candidate;
  }
  return {};
}

bool PaintDaemonPicture(const std::string& helper, XWindowId window,
                        std::chrono::milliseconds timeout) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // The saver's loop reads its signals from a descriptor, blocked: the helper must not inherit
    // that mask, or a daemon's SIGTERM would never reach it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    RestoreBrokenPipeSignal();
    char* const argv[] = {const_cast<char*>(helper.c_str()), id, nullptr};
    execv(helper.c_str(), argv);
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (true) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      std::fprintf(stderr, "hoverkin: %s took too long; the backdrop is black\n", helper.c_str());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace hoverkin
