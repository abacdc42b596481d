// What a class keeps of its own and a copy must not take over: its number, drawn when
// it is made (Sequence), its place in an enabled list (EnabledList), and state such as a
// loaded buffer (NotCopied). A class holding them keeps the compiler's copy, so all its
// other fields are copied, those added later too.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/enabled_list.h"
#include "platform/not_copied.h"
#include "platform/sequence.h"

namespace {

struct Numbered {
  std::string name;
  int addedLater = 0;
  Sequence<Numbered> number;
};
struct OtherNumbered {
  Sequence<OtherNumbered> number;
};

TEST(Sequence, ACopyTakesEveryFieldAndDrawsTheNextNumber) {
  Numbered a{"a", 7};
  const OtherNumbered x;
  Numbered b = a;
  EXPECT_EQ(b.name, "a");
  EXPECT_EQ(b.addedLater, 7);
  EXPECT_EQ(b.number.value(), a.number.value() + 1);  // another class's count does not interleave

  Numbered c;
  const uint64_t own = c.number.value();
  c = a;  // an assignment takes the fields and keeps its number
  EXPECT_EQ(c.addedLater, 7);
  EXPECT_EQ(c.number.value(), own);
  const OtherNumbered y = x;
  EXPECT_EQ(y.number.value(), x.number.value() + 1);
}

struct Loader {
  std::string source;
  int addedLater = 0;
  NotCopied<std::vector<int>> loaded;
};

TEST(NotCopied, ACopyStartsEmptyAndAnAssignmentKeepsItsOwn) {
  Loader a{"table", 7};
  a.loaded = std::vector<int>{1, 2, 3};  // assigned as the vector it is
  a.loaded.push_back(4);
  const Loader b = a;
  EXPECT_EQ(b.source, "table");
  EXPECT_EQ(b.addedLater, 7);
  EXPECT_TRUE(b.loaded.empty());
  Loader c;
  c.loaded.push_back(9);
  c = a;
  EXPECT_EQ(c.addedLater, 7);
  EXPECT_EQ(c.loaded, (std::vector<int>{9}));
  EXPECT_EQ(a.loaded, (std::vector<int>{1, 2, 3, 4}));
}

struct InOrder {
  int id = 0;
  EnabledList<InOrder>::Entry entry;
};
struct AnyOrder {
  int id = 0;
  EnabledList<AnyOrder, ListOrder::Any>::Entry entry;
};

template <class T>
std::vector<int> Ids(const std::vector<T*>& members) {
  std::vector<int> ids;
  for (const T* m : members) ids.push_back(m->id);
  return ids;
}

TEST(EnabledList, KeepsTheOrderOfJoiningThroughLeavesAndRejoins) {
  InOrder a{1}, b{2}, c{3};
  for (InOrder* m : {&a, &b, &c, &a}) m->entry.Join(m);  // a second join does nothing
  EXPECT_EQ(Ids(EnabledList<InOrder>::Members()), (std::vector<int>{1, 2, 3}));
  b.entry.Leave();
  b.entry.Leave();
  EXPECT_EQ(Ids(EnabledList<InOrder>::Members()), (std::vector<int>{1, 3}));
  b.entry.Join(&b);
  a.entry.Leave();
  EXPECT_EQ(Ids(EnabledList<InOrder>::Members()), (std::vector<int>{3, 2}));
  c.entry.Leave();  // the entries behind a gap still know their places
  b.entry.Leave();
  EXPECT_TRUE(EnabledList<InOrder>::Members().empty());
}

TEST(EnabledList, ACopyStartsOutsideTheListAndAMemberThatGoesLeavesIt) {
  InOrder a{1};
  a.entry.Join(&a);
  {
    InOrder copy = a;
    EXPECT_EQ(copy.id, 1);
    EXPECT_FALSE(copy.entry.listed());
    ASSERT_EQ(EnabledList<InOrder>::Members(), (std::vector<InOrder*>{&a}));
    copy.entry.Join(&copy);
    InOrder assigned;
    assigned = a;
    EXPECT_FALSE(assigned.entry.listed());
    EXPECT_EQ(EnabledList<InOrder>::Members().size(), 2u);
  }
  EXPECT_EQ(EnabledList<InOrder>::Members(), (std::vector<InOrder*>{&a}));
  a.entry.Leave();
}

// A leave moves the last member into the gap: after every leave, in any order, the list
// holds exactly the members still in it, and each of them can still leave.
TEST(EnabledList, InAnyOrderEveryLeaveTakesOutItsOwnMember) {
  std::vector<std::unique_ptr<AnyOrder>> all;
  for (int id = 0; id < 8; ++id) {
    all.push_back(std::make_unique<AnyOrder>());
    all.back()->id = id;
    all.back()->entry.Join(all.back().get());
  }
  std::vector<int> left = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int id : {3, 0, 7, 5, 1, 6, 2, 4}) {
    all[id]->entry.Leave();
    left.erase(std::find(left.begin(), left.end(), id));
    std::vector<int> now = Ids(EnabledList<AnyOrder, ListOrder::Any>::Members());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, left) << "after " << id << " left";
  }
  all[2]->entry.Join(all[2].get());
  all.clear();  // destroyed while listed
  EXPECT_TRUE((EnabledList<AnyOrder, ListOrder::Any>::Members().empty()));
}

}  // namespace
