// Runs a piece of a test as a user without root's power over file modes, so that a
// read-only or unreadable file really is one. As root: in a child process that drops
// to the "nobody" user. As any other user: right here.
//
//   bool ran = AsPlainUser([&] { ... return 0 when all held, else print why and return 1 ...});
//   if (!ran) GTEST_SKIP() << "no plain user to run as";
//
// The child shares nothing with the test but its files: it reports by its exit status,
// and writes what went wrong to stderr. Folders it needs must be open to every user.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace test_user {
inline bool IsRoot() { return geteuid() == 0; }
}  // namespace test_user

// Runs `body`; returns false (and does nothing) when no plain user can be had. `status`
// gets the body's result: 0 when it held.
inline bool AsPlainUser(const std::function<int()>& body, int& status) {
  if (!test_user::IsRoot()) {
    status = body();
    return true;
  }
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return false;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(77);
    _exit(body());
  }
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid) return false;
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 77) return false;  // could not drop to the user
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}
