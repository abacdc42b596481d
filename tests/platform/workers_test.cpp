#include "platform/workers.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

// The count follows the cores the process may run on: narrowed to one core (as
// `taskset -c N` does) it is 1, and it comes back when the mask is widened again.
TEST(Workers, CoreCountFollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(Workers::CoreCount(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int narrowed = Workers::CoreCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(narrowed, 1);
  EXPECT_EQ(Workers::CoreCount(), CPU_COUNT(&all));
}

TEST(Workers, RunReportsTheFirstFailingWorker) {
  EXPECT_EQ(Workers::Run(3, [](int k) { return k == 0 ? 0 : 10 + k; }), 11);
  EXPECT_EQ(Workers::Run(3, [](int) { return 0; }), 0);
  EXPECT_EQ(Workers::Run(1, [](int k) { return 5 + k; }), 5);
}

}  // namespace
