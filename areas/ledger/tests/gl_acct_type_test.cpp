// The account types, classes and groups screen, headless.
#include <gtest/gtest.h>

#include "areas/ledger/setup/gl_acct_type.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "post_error.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using ledger_tests::PostError;

// Runs the account types screen on real tables, where groups hang under the current class and
// classes under the current type. SetUp stores two types and then creates the form, so it opens
// with rows to work on. The tests edit the form's datasets directly and post them through
// PostError, which hands back the refusal text, or an empty string when the row was stored.
// Deletions go through the screen's handlers, with the expected messages queued before the call.
class AcctTypeScreen : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into GLACCOUNTTYPES (ACCOTTYPE, DESCRIP, REPORTSORTORDER) values ('Assets', 'Assets', 1)");
    Exec("insert into GLACCOUNTTYPES (ACCOTTYPE, DESCRIP, REPORTSORTORDER) values ('Income', 'Revenue', 4)");
    s = ui::Create<TfrmGLAcctType>(&ui::Application());
  }
  // Forms are freed before the base fixture is torn down, because their datasets work on its
  // database.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // Leaves the new class unposted, so the caller decides whether to post it or to look at the
  // refusal. It lands under whichever type is current.
  void AddClass(const std::string& name) {
    s->NewClass1Click();
    s->qryClasses.FieldByName("ACCOTCLASS").SetAsString(name);
  }
  // Created with the application as owner and freed in TearDown, so tests must not delete it.
  TfrmGLAcctType* s = nullptr;
};

TEST_F(AcctTypeScreen, ClassesAreUniqueWithinTheirTypeAndGetTheNoneGroup) {
  s->pgAttribute->UserSelectPage(s->tsClasses);
  ASSERT_EQ(s->pgAttribute->ActivePage(), s->tsClasses);
  EXPECT_TRUE(s->bbnAdd->Enabled());
  AddClass("Cash");
  EXPECT_TRUE(s->bbnCancel->Enabled());
  EXPECT_EQ(PostError(s->qryClasses), "");
  // Nobody typed this group: posting the class created it.
  EXPECT_EQ(s->qryGroups.FieldByName("GROUPID").AsString(), "(None)");
  EXPECT_EQ(s->grdAcctGroup->Bands(0).Caption, "Groups for class: Cash");
  AddClass("Cash");
  EXPECT_EQ(PostError(s->qryClasses), "Duplicate classes are not allowed.");
  // A refused post leaves the row in edit mode, so it has to be cancelled before the test can move
  // to another type.
  EXPECT_TRUE(s->qryClasses.IsEditing());
  s->bbnCancelClick();
  // The same name under another type is accepted.
  ASSERT_TRUE(s->qryTypes.Locate("ACCOTTYPE", base::Variant(std::string("Income"))));
  AddClass("Cash");
  EXPECT_EQ(PostError(s->qryClasses), "");
  EXPECT_EQ(Number("select count(*) from GLACCOUNTCLASS where ACCOTCLASS = 'Cash'"), 2);
  // One group for each stored class, and none left behind by the refused duplicate.
  EXPECT_EQ(Number("select count(*) from ACCTGROUP where GROUPID = '(None)'"), 2);
  // A name of blanks alone counts as no name.
  AddClass("  ");
  EXPECT_EQ(PostError(s->qryClasses), "Please enter a class ID.");
}

TEST_F(AcctTypeScreen, TheNoneGroupKeepsItsNameAndUsedClassesStay) {
  s->pgAttribute->UserSelectPage(s->tsClasses);
  AddClass("Cash");
  s->qryClasses.Post();
  // Re-sorting and describing "(None)" is allowed, renaming it is not.
  s->qryGroups.Edit();
  s->qryGroups.FieldByName("PRINTSEQ").SetAsInteger(3);
  s->qryGroups.FieldByName("DESCRIPTION").SetAsString("Plain");
  EXPECT_EQ(PostError(s->qryGroups), "");
  s->qryGroups.Edit();
  s->qryGroups.FieldByName("GROUPID").SetAsString("Other");
  EXPECT_EQ(PostError(s->qryGroups),
            "The account group '(None)' cannot be changed.  It is needed to hold any GL accounts that are simply "
            "assigned to a class, and not subgrouped.");
  // The refused rename is still pending and would get in the way of the new group.
  s->qryGroups.Cancel();
  s->NewGroup1Click();
  // Posting the class already made a "(None)" group, so a second one typed by hand is a duplicate.
  // The same unposted row then goes through as "Petty".
  s->qryGroups.FieldByName("GROUPID").SetAsString("(None)");
  EXPECT_EQ(PostError(s->qryGroups), "This group already exists for this account class.");
  s->qryGroups.FieldByName("GROUPID").SetAsString("Petty");
  EXPECT_EQ(PostError(s->qryGroups), "");

  testing_support::TScriptedDialogs dialogs;
  // Deleting acts on the current row, so the group is located first.
  ASSERT_TRUE(s->qryGroups.Locate("GROUPID", base::Variant(std::string("(None)"))));
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The account group '(None)' cannot be deleted.", ui::mrOk);
  s->DeleteGroup1Click();
  // One account in Cash and Petty blocks the deletion of both the class and that group.
  Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) values ('1000', 'Assets', 'Cash', 'Petty')");
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "This account class cannot be deleted.  One or more of your GL accounts have been assigned to this "
                 "class.",
                 ui::mrOk);
  s->DeleteClass1Click();
  ASSERT_TRUE(s->qryGroups.Locate("GROUPID", base::Variant(std::string("Petty"))));
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "This account group cannot be deleted.", ui::mrOk);
  s->DeleteGroup1Click();
  // Still "(None)" and "Petty": none of the three refusals removed anything.
  EXPECT_EQ(Number("select count(*) from ACCTGROUP"), 2);
  // Without accounts the class goes with all its groups.
  Exec("delete from GLSTRUCTURE");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to delete class: Cash (Assets)?", ui::mrYes);
  s->DeleteClass1Click();
  EXPECT_EQ(Number("select count(*) from GLACCOUNTCLASS"), 0);
  EXPECT_EQ(Number("select count(*) from ACCTGROUP"), 0);
}

TEST_F(AcctTypeScreen, TypeNamesAreCheckedOnlyWhenChanged) {
  s->qryTypes.Edit();
  // The name is untouched here. A check that ran anyway would find the row's own "Assets" and
  // refuse it as a duplicate.
  s->qryTypes.FieldByName("DESCRIP").SetAsString("Assets of the company");
  EXPECT_EQ(PostError(s->qryTypes), "");
  s->qryTypes.Edit();
  s->qryTypes.FieldByName("ACCOTTYPE").SetAsString("Income");
  EXPECT_EQ(PostError(s->qryTypes), "Duplicate type name is not allowed.");
  s->qryTypes.Cancel();
  s->qryTypes.Append();
  EXPECT_EQ(PostError(s->qryTypes), "Sorry - You need to enter an Account type");
  s->qryTypes.Cancel();
}

// An empty company has no account type: New on the types page is where the first one is typed.
TEST_F(AcctTypeScreen, NewOnTheTypesPageStartsATypeThatIsStored) {
  // The rows are deleted behind the open dataset, which shows the empty table only after it is
  // closed and opened again.
  Exec("delete from GLACCOUNTTYPES");
  s->qryTypes.Close();
  s->qryTypes.Open();
  ASSERT_EQ(s->pgAttribute->ActivePage(), s->tsTypes);
  EXPECT_TRUE(s->bbnAdd->Enabled());
  EXPECT_FALSE(s->btnDelete->Enabled());
  s->bbnAdd->UserClick();
  ASSERT_EQ(s->qryTypes.State(), db::TDataSetState::dsInsert);
  s->qryTypes.FieldByName("ACCOTTYPE").SetAsString("Expenses");
  s->qryTypes.FieldByName("DESCRIP").SetAsString("Expenses");
  s->qryTypes.FieldByName("REPORTSORTORDER").SetAsInteger(6);
  s->bbnAdd->UserClick();  // the typed row is stored before the next one starts
  // The second click has begun another empty row. Cancelling it leaves the stored "Expenses" alone
  // to be counted.
  s->qryTypes.Cancel();
  EXPECT_EQ(Number("select count(*) from GLACCOUNTTYPES where ACCOTTYPE = 'Expenses'"), 1);
}

}  // namespace
