#include "platform/workers.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Workers {

int CoreCount() {
  // The cores this process may run on (taskset, a container's share), not every core
  // of the machine: more workers than those only queue for them.
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

int Run(int count, const std::function<int(int worker)>& work) {
  if (count <= 1) return work(0);
  std::fflush(nullptr);  // nothing buffered is written twice by the copies
  std::vector<pid_t> pids;
  int result = 0;
  for (int k = 0; k < count; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int rc = work(k);
      std::fflush(nullptr);
      // _Exit skips the exit handlers and static destructors copied from the parent, and does not
      // flush stdio, hence the flush just before.
      std::_Exit(rc);
    }
    if (pid < 0) {
      std::perror("fork");
      result = 1;
      // Children already started are still waited for below, and the result stays 1.
      break;
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    int rc = 1;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) rc = WEXITSTATUS(status);
    if (result == 0 && rc != 0) result = rc;
  }
  return result;
}

}  // namespace Workers
