// Runs a piece of a test in a child process that is stopped when it has not finished in
// `seconds`, so that a read which waits forever (on a pipe put where a file should be)
// fails its test instead of hanging the whole run. The child shares nothing with the
// test but its files: it reports by its exit status, and writes what went wrong to
// stderr.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// The body's status (0 when all held), or 128 + the signal that ended the child
// (128 + SIGALRM when it did not finish in time).
inline int InChildWithin(unsigned seconds, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    alarm(seconds);
    _exit(body());
  }
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
