/*
 * Exercises a tree of posting batches against a real database table whose primary key makes a
 * repeated row number fail on demand. A top batch registers which child classes it takes, children
 * are added to groups, and Execute runs the groups in turn within a transaction chosen by its
 * mode. Each child inserts one row and notes its number in a shared list, while the top batch logs
 * its own steps, so a test can compare what ran with what stayed in the table. The fixture has to
 * empty that list and create the table before each test.
 */
#include "areas/inventory/posting/trxn_batch.h"

#include <gtest/gtest.h>

#include <functional>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/sql/sql_utils.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TScriptedDialogs;

namespace {

// Shared by all batches and not tied to the transaction: a number stays here after a rollback, so
// this list tells what ran and Rows() tells what was kept.
std::vector<int> executed;  // the rows the batches wrote, in order

// Writes one row of its own; a second row of one number fails on the key.
class TRowBatch : public TTrxnBatch {
 public:
  int Id = 0;

 protected:
  void BeforeExecute(bool&) override {
    // The insert comes first, so a row refused by the key throws before its number is noted.
    ExecSQL("INSERT INTO BATCH_ROWS (ID) VALUES (" + core::SqlInt(Id) + ")");
    executed.push_back(Id);
  }
};
class TReceiptBatch : public TRowBatch {};
class TReturnBatch : public TReceiptBatch {};
class TNoteBatch : public TRowBatch {};
class TUndeclaredBatch : public TRowBatch {};

class TTopBatch : public TTrxnBatch {
 public:
  TTopBatch() {
    // Registration order is group order: receipts become group 0 and notes group 1, whatever the
    // order in which children are added later.
    RegisterChildClass(TrxnBatchClassOf<TReceiptBatch>());
    RegisterChildClass(TrxnBatchClassOf<TNoteBatch>());
    RegisterChildClass(TrxnBatchClassOf<TReturnBatch>());  // the receipts' group already takes it
  }
  template <class T>
  T* Add(int id) {
    // AddChild gives null for a class that no registered group takes; the null is passed on to the
    // caller and no Id is set.
    auto* child = static_cast<T*>(AddChild(TrxnBatchClassOf<T>()));
    if (child) child->Id = id;
    return child;
  }
  std::function<void(TTrxnBatch&, bool&, bool&, bool&)> beforeChild;
  std::function<void(TTrxnBatchList&, bool&, bool&)> afterGroup;
  std::vector<std::string> steps;

 protected:
  void BeforeExecute(bool&) override { steps.push_back("before"); }
  void AfterExecute(bool&) override { steps.push_back("after"); }
  // Forwards to the test's function when one is set; otherwise the flags stay as they came in and
  // the child runs.
  void BeforeChild(TTrxnBatch& child, bool& abort, bool& stopGroup, bool& skipChild) override {
    if (beforeChild) beforeChild(child, abort, stopGroup, skipChild);
  }
  void AfterGroup(TTrxnBatchList& group, bool& abort, bool& stopAll) override {
    steps.push_back("group " + group.ChildClass->ClassName());
    if (afterGroup) afterGroup(group, abort, stopAll);
  }
};

class TrxnBatchTest : public inventory_test::InventoryDbTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because the statement below needs the Company() database it
    // provides.
    InventoryDbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE BATCH_ROWS (ID INTEGER NOT NULL PRIMARY KEY)");
    executed.clear();
  }
  int Rows() { return Count("SELECT COUNT(*) FROM BATCH_ROWS"); }
  // The message a statement gives when it runs by itself.
  std::string MessageOf(const std::string& sql) {
    try {
      Company().ExecuteImmediate(sql);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(TrxnBatchTest, AFailingThirdChildUndoesTheTreeWithExactlyItsOwnMessage) {
  TTopBatch top;
  top.Add<TReceiptBatch>(1);
  top.Add<TReceiptBatch>(2);
  // Repeats number 1, so the first two inserts succeed and this one breaks the primary key.
  top.Add<TReceiptBatch>(1);
  std::string raised;
  try {
    top.Execute(1, &Company());
    ADD_FAILURE();
  } catch (const ESubTrxnError& e) {
    raised = e.what();
  }
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Rows(), 0);
  base::TStringList messages;
  EXPECT_EQ(top.GetMessages(messages), 1);
  // The rollback left the table empty, so this insert succeeds; running the same statement again
  // in MessageOf then gives the plain database message to compare with.
  Company().ExecuteImmediate("INSERT INTO BATCH_ROWS (ID) VALUES (1)");
  EXPECT_EQ(messages[0], MessageOf("INSERT INTO BATCH_ROWS (ID) VALUES (1)"));
  EXPECT_EQ(raised, messages[0]);
  EXPECT_TRUE(base::ContainsStr(messages[0], "violation of PRIMARY or UNIQUE KEY")) << messages[0];
}

TEST_F(TrxnBatchTest, ChildClassesJoinTheGroupOfTheirDeclaredAncestor) {
  TTopBatch top;
  EXPECT_EQ(top.Groups().size(), 2u);
  // TUndeclaredBatch descends from TRowBatch but from neither registered class, so it is refused
  // and the tree stays empty.
  EXPECT_EQ(top.AddChild(TrxnBatchClassOf<TUndeclaredBatch>()), nullptr);
  EXPECT_FALSE(top.HasChildren());
  top.Add<TReceiptBatch>(1);
  top.Add<TNoteBatch>(10);
  TReturnBatch* ret = top.Add<TReturnBatch>(2);
  top.Add<TReceiptBatch>(3);
  ASSERT_NE(ret, nullptr);
  EXPECT_EQ(ret->Parent(), &top);
  EXPECT_EQ(top.IndexOfChildClass(TrxnBatchClassOf<TReturnBatch>()), 0);
  // The lookup goes from a class up to its ancestors: TRowBatch is the base of the registered
  // classes, not a descendant, so it has no group.
  EXPECT_EQ(top.IndexOfChildClass(TrxnBatchClassOf<TRowBatch>()), -1);
  EXPECT_EQ(top.Groups()[0].Children.size(), 3u);
  top.Execute(1, &Company());
  // Groups run one after the other and children in the order added within a group, so 10, added
  // second, is written last.
  EXPECT_EQ(executed, (std::vector<int>{1, 2, 3, 10}));
  EXPECT_EQ(top.steps,
            (std::vector<std::string>{"before", "group TReceiptBatch", "group TNoteBatch", "after"}));
  EXPECT_EQ(Rows(), 4);
}

TEST_F(TrxnBatchTest, AModeOneTopBatchCommitsATransactionItDidNotStart) {
  // Opened outside the batch, yet Execute(1) ends it: row 100 and the child's row 1 are both
  // committed, which makes two rows.
  Company().StartTransaction();
  Company().ExecuteImmediate("INSERT INTO BATCH_ROWS (ID) VALUES (100)");
  TTopBatch top;
  top.Add<TReceiptBatch>(1);
  top.Execute(1, &Company());
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(top.TransMode(), 1);
  // Again in the mode it had (its row exists now, so it fails and rolls back as an owner).
  EXPECT_THROW(top.Execute(3, nullptr), ESubTrxnError);
  EXPECT_EQ(top.TransMode(), 1);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(TrxnBatchTest, ModeTwoKeepsWhatEachBatchCommittedBeforeTheFailure) {
  TTopBatch top;
  top.Add<TReceiptBatch>(1);
  top.Add<TReceiptBatch>(2);
  top.Add<TReceiptBatch>(1);
  EXPECT_THROW(top.Execute(2, &Company()), ESubTrxnError);
  // Rows 1 and 2 were committed on their own before the third child failed, so the rollback no
  // longer reaches them.
  EXPECT_EQ(Rows(), 2);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(TrxnBatchTest, ATreeWithoutDatabaseSaysWhichBatch) {
  TTopBatch top;
  top.Add<TReceiptBatch>(1);
  try {
    top.Execute(1, nullptr);
    ADD_FAILURE();
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), "Error Executing Transaction in TTopBatch:\rNo database object defined.");
  }
  base::TStringList messages;
  // The missing database is found before BeforeExecute runs, so there is neither a collected
  // message nor a logged step.
  EXPECT_EQ(top.GetMessages(messages), 0);
  EXPECT_TRUE(top.steps.empty());
}

TEST_F(TrxnBatchTest, HooksSkipAChildStopAGroupOrAbortQuietly) {
  TTopBatch top;
  top.Add<TReceiptBatch>(1);
  top.Add<TReceiptBatch>(2);
  top.Add<TReceiptBatch>(3);
  top.Add<TNoteBatch>(10);
  top.beforeChild = [](TTrxnBatch& child, bool&, bool&, bool& skip) { skip = static_cast<TRowBatch&>(child).Id == 2; };
  top.Execute(1, &Company());
  EXPECT_EQ(executed, (std::vector<int>{1, 3, 10}));

  // The same tree is executed again with the same numbers, so the rows must go first or the key
  // would refuse them.
  Company().ExecuteImmediate("DELETE FROM BATCH_ROWS");
  executed.clear();
  // Stopping at child 2 leaves out 2 and 3, and also note 10 in the following group.
  top.beforeChild = [](TTrxnBatch& child, bool&, bool& stopGroup, bool&) {
    if (static_cast<TRowBatch&>(child).Id == 2) stopGroup = true;
  };
  top.Execute(1, &Company());
  EXPECT_EQ(executed, (std::vector<int>{1})) << "a stop stays set for the later groups";

  executed.clear();
  top.beforeChild = nullptr;
  top.afterGroup = [](TTrxnBatchList&, bool& abort, bool&) { abort = true; };
  Company().ExecuteImmediate("DELETE FROM BATCH_ROWS");
  top.steps.clear();
  EXPECT_NO_THROW(top.Execute(1, &Company()));
  // All three receipts ran before AfterGroup asked for the abort; the list keeps them although the
  // table is empty again.
  EXPECT_EQ(executed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Rows(), 0) << "an abort rolls the tree back";
  EXPECT_EQ(top.steps, (std::vector<std::string>{"before", "group TReceiptBatch"}));
}

TEST_F(TrxnBatchTest, ThePostingHelperShowsTheMessagesOrTheFailureItself) {
  {
    TTopBatch top;
    top.Add<TReceiptBatch>(1);
    top.Add<TReceiptBatch>(1);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - the PO Receipt failed :", ui::mrOk);
    EXPECT_FALSE(ExecuteBatchPosting(top, &Company(), "PO Receipt"));
    base::TStringList messages;
    top.GetMessages(messages);
    // A bare return separates the heading from the messages, and each message ends with a full
    // line break.
    EXPECT_EQ(dialogs.Shown()[0].Text, "Sorry - the PO Receipt failed :\r" + messages[0] + "\r\n");
  }
  {
    TTopBatch top;
    top.Add<TReceiptBatch>(1);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - the Receipt Return failed :", ui::mrOk);
    // With no database the tree collects no message, so the dialog shows the text of the exception
    // instead.
    EXPECT_FALSE(ExecuteBatchPosting(top, nullptr, "Receipt Return"));
    EXPECT_EQ(dialogs.Shown()[0].Text,
              "Sorry - the Receipt Return failed :\rError Executing Transaction in TTopBatch:\rNo database object "
              "defined.\r\n");
  }
  TTopBatch empty, full;
  full.Add<TNoteBatch>(5);
  // No dialog is scripted here: a tree without children returns false and a successful one returns
  // true, both without a message.
  TScriptedDialogs none;
  EXPECT_FALSE(ExecuteBatchPosting(empty, &Company(), "PO Receipt"));
  EXPECT_TRUE(ExecuteBatchPosting(full, &Company(), "PO Receipt"));
  EXPECT_EQ(Rows(), 1);
}

}  // namespace
