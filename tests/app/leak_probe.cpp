// A program of ours that loses a block: under the sanitized build's leak suppressions it
// must still end with a leak report and a failing status.
#include <cstdio>
#include <cstring>

namespace {
char* volatile g_kept = nullptr;

[[gnu::noinline]] void LoseABlock() {
  g_kept = new char[4096];
  std::memset(g_kept, 1, 4096);
  g_kept = nullptr;  // the only pointer to it is gone
}
}  // namespace

int main() {
  LoseABlock();
  std::puts("lost one block");
  return 0;
}
