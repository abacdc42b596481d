// Kills a process at a random moment of its work, for the crash tests: `child` runs in a
// forked process and reports its progress down a pipe as ints (Report), never returning;
// the parent sends SIGKILL after a delay and collects what was reported.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

struct KilledChild {
  bool killed = false;       // false: it ended by itself (or could not be started)
  int exitStatus = -1;       // its status when it ended by itself
  std::vector<int> reports;  // in the order it sent them
};

// Sends `value` to the parent; a child that cannot report ends with status 4.
inline void Report(int reportFd, int value) {
  if (write(reportFd, &value, sizeof value) != sizeof value) _exit(4);
}

// Runs `child(reportFd)` in a forked process and kills it `delayUs` microseconds later,
// counted from its first report when `fromFirstReport` (so that the kill lands among its
// steps however slow the machine), else from the start.
inline KilledChild RunAndKill(const std::function<void(int reportFd)>& child, int delayUs,
                              bool fromFirstReport = false) {
  KilledChild out;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return out;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "no fork";
    close(fds[0]);
    close(fds[1]);
    return out;
  }
  if (pid == 0) {
    close(fds[0]);
    child(fds[1]);
    _exit(5);  // ran out of work before the kill came
  }
  close(fds[1]);
  int got = 0;
  if (fromFirstReport && read(fds[0], &got, sizeof got) == sizeof got) out.reports.push_back(got);
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
  kill(pid, SIGKILL);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) ADD_FAILURE() << "the child was lost";
  out.killed = WIFSIGNALED(status);
  if (!out.killed) out.exitStatus = WEXITSTATUS(status);
  while (read(fds[0], &got, sizeof got) == sizeof got) out.reports.push_back(got);
  close(fds[0]);
  return out;
}
