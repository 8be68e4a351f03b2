// Record lists: creation order, the cursor, removal during a pass.
#include "platform/record_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rec {
  int id = 0;
  int extra = 0;
};

std::vector<int> Ids(const RecordList<Rec>& list) {
  std::vector<int> ids;
  for (const Rec& r : list) ids.push_back(r.id);
  return ids;
}

// A list built the way the game builds one: insert after insert from an empty list.
void Build(RecordList<Rec>& list, std::vector<int> ids) {
  for (int id : ids) list.InsertRecord().id = id;
}

// Every id that a full pass yields, removing the records whose id is in `remove` as it
// meets them.
std::vector<int> PassRemoving(RecordList<Rec>& list, const std::vector<int>& remove) {
  std::vector<int> seen;
  list.RewindCursor();
  while (list.StepCursor()) {
    const int id = list.Current().id;
    seen.push_back(id);
    for (int r : remove) {
      if (r == id) list.RemoveRecord();
    }
  }
  return seen;
}

TEST(RecordList, InsertsKeepCreationOrderAndZeroNewRecords) {
  RecordList<Rec> list;
  EXPECT_TRUE(list.BeforeFirst());
  Build(list, {1, 2, 3});
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.Current().id, 3);
  list.RewindCursor();
  Rec& fresh = list.InsertRecord();
  EXPECT_EQ(fresh.id, 0);
  EXPECT_EQ(fresh.extra, 0);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3}));  // from before the first: the front
}

TEST(RecordList, InsertGoesRightAfterTheCursor) {
  RecordList<Rec> list;
  Build(list, {1, 2, 3});
  list.RewindCursor();
  ASSERT_TRUE(list.StepCursor());  // on 1
  list.InsertRecord().id = 9;
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 9, 2, 3}));
  // The new record is current, so the pass goes on with the one after it.
  ASSERT_TRUE(list.StepCursor());
  EXPECT_EQ(list.Current().id, 2);
}

// Removal inside a pass: every other record is still met exactly once.
TEST(RecordList, RemovalInsideAPassMeetsEveryRecordOnce) {
  struct Case {
    const char* what;
    std::vector<int> remove;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"first of several", {1}, {2, 3, 4}},
      {"middle", {2}, {1, 3, 4}},
      {"last", {4}, {1, 2, 3}},
      {"first two in a row", {1, 2}, {3, 4}},
      {"every record", {1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordList<Rec> list;
    Build(list, {1, 2, 3, 4});
    EXPECT_EQ(PassRemoving(list, c.remove), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ids(list), c.left);
    EXPECT_EQ(list.Size(), c.left.size());
  }
}

TEST(RecordList, RemovingTheFirstFallsBackBeforeTheNewFirst) {
  RecordList<Rec> list;
  Build(list, {1, 2});
  list.RewindCursor();
  ASSERT_TRUE(list.StepCursor());
  list.RemoveRecord();
  EXPECT_TRUE(list.BeforeFirst());
  ASSERT_TRUE(list.StepCursor());
  EXPECT_EQ(list.Current().id, 2);
}

TEST(RecordList, RemoveBeforeTheFirstDoesNothing) {
  RecordList<Rec> list;
  Build(list, {1, 2});
  list.RewindCursor();
  list.RemoveRecord();
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
  RecordList<Rec> empty;
  empty.RemoveRecord();
  EXPECT_EQ(empty.Size(), 0u);
}

TEST(RecordList, StepAfterTheEndStaysOnTheLastAndInsertAppends) {
  RecordList<Rec> list;
  Build(list, {1, 2, 3});
  list.RewindCursor();
  while (list.StepCursor()) {
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(list.StepCursor());
    EXPECT_EQ(list.Current().id, 3);
  }
  list.InsertRecord().id = 4;
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(RecordList, EmptyListLeavesNothingAndRewinds) {
  RecordList<Rec> list;
  Build(list, {1, 2, 3});
  list.EmptyList();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_TRUE(list.BeforeFirst());
  EXPECT_FALSE(list.StepCursor());
  EXPECT_FALSE(list.StepCursor());
  // Building again after emptying starts at the front, as on a new list.
  Build(list, {7, 8});
  EXPECT_EQ(Ids(list), (std::vector<int>{7, 8}));
}

TEST(RecordList, EmptyListStepFails) {
  RecordList<Rec> list;
  EXPECT_FALSE(list.StepCursor());
  EXPECT_TRUE(list.BeforeFirst());
}

}  // namespace
