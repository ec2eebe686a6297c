/*
 * Exercises the tree that keeps stashed task and reference rows: rows are copied out of a memory
 * dataset into nodes filed under a bill, a revision and a sequence or component key, then found,
 * restored, removed or re-keyed. Everything goes in through the root list, and most checks look at
 * what remains in the tree afterwards, because taking out the last stash of a branch also takes
 * the emptied nodes above it. Rows has to fill the dataset before a stash is made from it.
 */
#include "areas/bom/editor/bom_strm_obj.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"
#include "platform/db/mem_data.h"

using namespace bom;
using coreui::BomLevelBit;
using L = coreui::TBomLevel;

namespace {

constexpr double kBom = 1234, kMethod = -2, kStage = 70001, kOtherStage = 70002, kComponent = 555;

// Memory datasets of task and reference rows, as the data module holds them.
class StashTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (db::TMemData* m : {&tasks_, &refs_}) {
      m->FieldDefs.Add("KEYNO", db::TFieldType::ftFloat);
      m->FieldDefs.Add("TEXT", db::TFieldType::ftString, 30);
      m->CreateDataSet();
    }
  }
  // Replaces the content with rows keyed 1, 2, 3 and so on, and leaves the cursor on the row
  // posted last. Two texts therefore end on KEYNO 2.
  static void Rows(db::TMemData& m, std::initializer_list<const char*> texts) {
    m.EmptyTable();
    double key = 1;
    for (const char* t : texts) {
      m.Append();
      m.FieldByName("KEYNO").SetAsFloat(key++);
      m.FieldByName("TEXT").SetAsString(t);
      m.Post();
    }
  }
  TMethStrmList root_;
  db::TMemData tasks_, refs_;
};

TEST(StashIds, AKeyIsWrittenInTheShortestTextThatReadsBackTheSame) {
  EXPECT_EQ(StashId(1234), "1234");
  EXPECT_EQ(StashId(-2), "-2");
  EXPECT_EQ(StashId(0.1), "0.1");
  EXPECT_EQ(StashId(123456789012345.0), "123456789012345");
  // The sum is not the double nearest to 0.3, so it needs 17 significant digits to survive; the
  // value read back is compared instead of a text.
  EXPECT_EQ(std::stod(StashId(0.1 + 0.2)), 0.1 + 0.2);
}

TEST_F(StashTree, TheLevelsBelowEachClassComeFromItsChildClasses) {
  // A bill node also answers for its grandchildren: tasks come in through the stages and
  // references through the components.
  EXPECT_EQ(TMethStrmObj::ClassDescendantLevels(), BomLevelBit(L::blStage) | BomLevelBit(L::blComponent) |
                                                       BomLevelBit(L::blOutput) | BomLevelBit(L::blTask) |
                                                       BomLevelBit(L::blReference));
  EXPECT_EQ(TStageStrmObj::ClassDescendantLevels(), BomLevelBit(L::blTask));
  EXPECT_EQ(TCompStrmObj::ClassDescendantLevels(), BomLevelBit(L::blReference));
  EXPECT_EQ(TOutpStrmObj::ClassDescendantLevels(), 0);
  EXPECT_EQ(root_.ItemLevel(), L::blMethod);
}

TEST_F(StashTree, RestoringTheOnlyTaskStashRemovesItsSequenceAndBillNodes) {
  Rows(tasks_, {"Cut", "Weld"});
  // The keys run from the innermost outwards: sequence, revision, bill.
  root_.StashTasks(tasks_, "KEYNO", kStage, kMethod, kBom);
  EXPECT_EQ(root_.PendingLevels(), BomLevelBit(L::blTask));
  // A mask of 0 asks for any level, not for none.
  EXPECT_TRUE(root_.HasPending(0));
  EXPECT_TRUE(root_.HasPending(BomLevelBit(L::blTask)));
  EXPECT_FALSE(root_.HasPending(BomLevelBit(L::blReference)));

  TTaskStrmObj* stash = nullptr;
  ASSERT_TRUE(root_.FindTaskStash(kStage, kMethod, kBom, stash));
  EXPECT_EQ(stash->Id, "70001");
  // The stash remembers the key of the current row, here that of "Weld".
  EXPECT_EQ(stash->KeyValue.AsFloat(), 2);
  // Emptied first, so that the two rows counted next can only come from the stash.
  tasks_.EmptyTable();
  // Restoring also takes the stash out of the tree, so the pointer has to be looked up again
  // before any further use.
  EXPECT_EQ(stash->Restore(tasks_), 2);
  tasks_.Last();
  EXPECT_EQ(tasks_.FieldByName("TEXT").AsString(), "Weld");

  // A failed search clears the pointer, which still held the restored stash until here.
  EXPECT_FALSE(root_.FindTaskStash(kStage, kMethod, kBom, stash));
  EXPECT_EQ(stash, nullptr);
  TStageStrmObj* stage = nullptr;
  EXPECT_FALSE(root_.FindStageStash(kMethod, kBom, stage));
  EXPECT_EQ(root_.Count(), 0);
}

TEST_F(StashTree, ANodeThatHoldsOtherStashesStaysWhenOneIsRestored) {
  Rows(tasks_, {"Cut"});
  root_.StashTasks(tasks_, "KEYNO", kStage, kMethod, kBom);
  root_.StashTasks(tasks_, "KEYNO", kOtherStage, kMethod, kBom);
  Rows(refs_, {"R1", "R2", "R3"});
  root_.StashReferences(refs_, "KEYNO", kComponent, kMethod, kBom);
  EXPECT_EQ(root_.PendingLevels(), BomLevelBit(L::blTask) | BomLevelBit(L::blReference));

  TTaskStrmObj* stash = nullptr;
  ASSERT_TRUE(root_.FindTaskStash(kStage, kMethod, kBom, stash));
  stash->Restore(tasks_);
  TStageStrmObj* stage = nullptr;
  // The revision's node survives because the stash of the other sequence still hangs under it.
  ASSERT_TRUE(root_.FindStageStash(kMethod, kBom, stage));
  EXPECT_EQ(stage->Tasks().Count(), 1);

  ASSERT_TRUE(root_.FindTaskStash(kOtherStage, kMethod, kBom, stash));
  stash->Restore(tasks_);
  EXPECT_FALSE(root_.FindStageStash(kMethod, kBom, stage));
  TMethStrmObj* bill = nullptr;
  ASSERT_TRUE(root_.FindBomStash(kBom, bill));  // still holds the component's references
  TRefStrmObj* refs = nullptr;
  ASSERT_TRUE(root_.FindReferenceStash(kComponent, kMethod, kBom, refs));
  refs_.EmptyTable();
  EXPECT_EQ(refs->Restore(refs_), 3);
  EXPECT_EQ(root_.Count(), 0);
}

TEST_F(StashTree, RemovingARevisionsSequencesDropsItsNodeWithEveryTaskStash) {
  Rows(tasks_, {"Cut"});
  root_.StashTasks(tasks_, "KEYNO", kStage, kMethod, kBom);
  root_.StashTasks(tasks_, "KEYNO", kOtherStage, kMethod, kBom);
  // It has the same sequence key as the first stash, so only the revision key tells the two apart.
  root_.StashTasks(tasks_, "KEYNO", kStage, 99, kBom);  // another revision's sequence

  EXPECT_FALSE(root_.RemoveStash(L::blTask, 424242));
  EXPECT_FALSE(root_.RemoveStash(L::blStage, 424242));
  // At stage level the key is the revision's, as that is what the node is filed under; both of its
  // task stashes go with it.
  EXPECT_TRUE(root_.RemoveStash(L::blStage, kMethod));
  TStageStrmObj* stage = nullptr;
  EXPECT_FALSE(root_.FindStageStash(kMethod, kBom, stage));
  EXPECT_TRUE(root_.FindStageStash(99, kBom, stage));

  EXPECT_TRUE(root_.RemoveStash(L::blTask, kStage));  // the last task stash of revision 99
  EXPECT_EQ(root_.Count(), 0);                         // and with it the emptied path
}

TEST_F(StashTree, TheSentinelKeyClearsAWholeLevel) {
  Rows(refs_, {"R1"});
  root_.StashReferences(refs_, "KEYNO", kComponent, kMethod, kBom);
  root_.StashReferences(refs_, "KEYNO", kComponent + 1, kMethod, kBom);
  EXPECT_TRUE(root_.RemoveStash(L::blReference, AllStashKeys));
  EXPECT_FALSE(root_.HasPending(0));
  EXPECT_EQ(root_.Count(), 0);
}

TEST_F(StashTree, OnlyEmptyPathNodesMeanNothingIsPending) {
  // Builds the path by hand without stashing anything, which leaves nodes with no rows behind
  // them.
  TMethStrmObj& bill = static_cast<TMethStrmObj&>(root_.FindOrAddNode(kBom));
  bill.Stages().FindOrAddNode(kMethod);
  bill.Components().FindOrAddNode(kMethod);
  EXPECT_EQ(root_.PendingLevels(), 0);
  EXPECT_FALSE(root_.HasPending(0));
  // Being empty is about child nodes, being pending is about stashes; this bill has the first kind
  // only.
  EXPECT_FALSE(bill.IsEmpty());
}

TEST_F(StashTree, StashingOneSequenceTwiceIsRefused) {
  Rows(tasks_, {"Cut"});
  root_.StashTasks(tasks_, "KEYNO", kStage, kMethod, kBom);
  try {
    root_.StashTasks(tasks_, "KEYNO", kStage, kMethod, kBom);
    FAIL() << "stashed twice";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "A DX List exists for ID '70001'");
  }
  TStageStrmObj* stage = nullptr;
  ASSERT_TRUE(root_.FindStageStash(kMethod, kBom, stage));
  // The refused attempt must leave the first stash in place and add nothing beside it.
  EXPECT_EQ(stage->Tasks().Count(), 1);
}

TEST_F(StashTree, StashesMadeUnderATemporaryKeyAreFoundUnderThePermanentOne) {
  Rows(tasks_, {"Cut"});
  root_.StashTasks(tasks_, "KEYNO", -5, kMethod, kBom);
  TStageStrmObj* stage = nullptr;
  ASSERT_TRUE(root_.FindStageStash(kMethod, kBom, stage));
  // The rename is made on the parent node, which looks up its child by the old key.
  stage->RenameChildKey(-5, 8001);
  TTaskStrmObj* stash = nullptr;
  EXPECT_FALSE(root_.FindTaskStash(-5, kMethod, kBom, stash));
  EXPECT_TRUE(root_.FindTaskStash(8001, kMethod, kBom, stash));

  TMethStrmObj* bill = nullptr;
  ASSERT_TRUE(root_.FindBomStash(kBom, bill));
  // Renaming the revision one level higher leaves the stash below it reachable, now by two new
  // keys.
  bill->RenameChildKey(kMethod, 777);
  EXPECT_TRUE(root_.FindTaskStash(8001, 777, kBom, stash));
}

}  // namespace
