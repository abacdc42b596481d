// The rule of what a copy of the player's folder writes to the shared storage.
#include "platform/storage_copy.h"

#include <gtest/gtest.h>

namespace {

using StorageCopy::Action;
using StorageCopy::Decide;
constexpr double kAbsent = StorageCopy::kAbsent;

struct Case {
  const char* what;
  double local, base, stored;
  Action expected;
};

// Times: 100 when this copy loaded the folder, 200 a later write of this copy, 300 a
// write of another copy after that, 150 one before this copy's write.
const Case kCases[] = {
    // Files this copy did not change: whatever the storage holds now stays.
    {"unchanged, stored as loaded", 100, 100, 100, Action::Keep},
    {"unchanged, another copy stored a newer one", 100, 100, 300, Action::Keep},
    {"unchanged, another copy removed it", 100, 100, kAbsent, Action::Keep},
    {"never here, another copy's file", kAbsent, kAbsent, 300, Action::Keep},
    {"nowhere", kAbsent, kAbsent, kAbsent, Action::Keep},
    // Files this copy wrote.
    {"written, stored as loaded", 200, 100, 100, Action::Write},
    {"written, another copy stored an older one since", 200, 100, 150, Action::Write},
    {"written, another copy stored a newer one since", 200, 100, 300, Action::Keep},
    {"written, already stored", 200, 100, 200, Action::Keep},
    {"written, another copy removed it", 200, 100, kAbsent, Action::Write},
    {"made here", 200, kAbsent, kAbsent, Action::Write},
    {"made here, another copy made a newer one", 200, kAbsent, 300, Action::Keep},
    {"made here, another copy made an older one", 200, kAbsent, 150, Action::Write},
    // Files this copy removed.
    {"removed, stored as loaded", kAbsent, 100, 100, Action::Remove},
    {"removed, another copy stored it again", kAbsent, 100, 300, Action::Keep},
    {"removed, already gone from the storage", kAbsent, 100, kAbsent, Action::Keep},
};

TEST(StorageCopyTest, WritesOnlyWhatThisCopyChangedAndNeverOverANewerFile) {
  for (const Case& c : kCases) EXPECT_EQ(c.expected, Decide(c.local, c.base, c.stored)) << c.what;
}

}  // namespace
