/*
 * Checks the 1099 report form from its criteria boxes to the printed page. The fixture stores
 * suppliers and payments chosen to sit on the edges of the selection: first and last day of the
 * year, reversed, no tax reference, not flagged. The tests fill the form's boxes, ask
 * CheckCriteria for a message, open the supplier query or press Print, and read the rows or the
 * page texts. Others follow the default layout, which is stored in SYSTEMDEF and therefore
 * outlives a form, and the menu command that opens the screen.
 */
#include "areas/reports/forms/rpt_1099.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

// Folder that holds pp1099.rtm, the template the shipped layout test copies into the program's
// Reports folder.
extern const char* const REPORTS_SHIPPED_FILES_DIR;

namespace {

using Names = std::vector<std::string>;

// Four 1099 suppliers paid in 2025: ACME 100 + 50 (and a reversed 999), BOLTS 300 without a tax reference,
// CRANE 200 with a trading name, DOCKS 75; EXTRA is not flagged, and ACME's 2024 payment is outside the year.
class Rpt1099Test : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    // The payments test the edges. January 1 and December 31 at 18:00 both belong to 2025, so a
    // date range that ended at midnight of the last day would lose ACME's 50. A null in REVERSED
    // counts as not reversed, and only the T row of 999 drops out, which leaves 100 + 50 = 150.
    ExecAll({
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME, PRINT1099, TAXREFERENCE) values ('ACME', '', 'T', 'T-1')",
        "insert into SUPPLIER (SUPPNAME, PRINT1099, TAXREFERENCE) values ('BOLTS', 'T', '')",
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME, PRINT1099, TAXREFERENCE) values ('CRANE', 'Crane Works', 'T', 'T-3')",
        "insert into SUPPLIER (SUPPNAME, PRINT1099, TAXREFERENCE) values ('DOCKS', 'T', 'T-4')",
        "insert into SUPPLIER (SUPPNAME, PRINT1099, TAXREFERENCE) values ('EXTRA', 'F', 'T-5')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (1, 'ACME', 100, '2025-01-01', 'F')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (2, 'ACME', 50, '2025-12-31 18:00', null)",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (3, 'ACME', 999, '2025-06-01', 'T')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (4, 'ACME', 7, '2024-12-31', 'F')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (5, 'BOLTS', 300, '2025-03-01', 'F')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (6, 'CRANE', 200, '2025-03-01', 'F')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (7, 'DOCKS', 75, '2025-03-01', 'F')",
        "insert into EXPENSEPAID (EXPENSENO, SUPPLIER, TOTAL, PDDATE, REVERSED) values (8, 'EXTRA', 75, '2025-03-01', 'F')",
    });
  }
  // Gives one "name:total" text per row, sorted so that a comparison does not depend on the order
  // of the query. The data set is left at its end.
  static Names Totals(db::TDataSet& data) {
    Names rows;
    for (data.First(); !data.Eof(); data.Next())
      rows.push_back(data.FieldByName("SUPPNAME").AsString() + ":" + data.FieldByName("TOTAL").AsString());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST_F(Rpt1099Test, PaidTotalsOfTheYearBySupplierAndAmountChoices) {
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  EXPECT_EQ(form->cbx1099Type->Text(), "NonEmployee Compensation");
  EXPECT_TRUE(form->chkTaxIDOnly->Checked());
  form->edtYear->SetText("2025");
  // The rows cover the limits of each choice. "Above 150" still includes ACME at exactly 150, and
  // a range from "200.00" to "200" finds CRANE because amounts are compared as numbers. With one
  // supplier chosen only the From box is filled, and a range may start and end at the same name.
  // BOLTS has no tax reference, so it shows only when the tax ID box is off.
  const struct {
    ui::TRadioButton* supp;
    const char* from;
    const char* to;
    ui::TRadioButton* amount;
    const char* low;
    const char* high;
    bool taxIdOnly;
    Names rows;
  } cases[] = {
      {form->rbSuppAll, "", "", form->rbAmtAll, "", "", true, {"ACME:150", "CRANE:200", "DOCKS:75"}},
      {form->rbSuppAll, "", "", form->rbAmtAll, "", "", false, {"ACME:150", "BOLTS:300", "CRANE:200", "DOCKS:75"}},
      {form->rbSuppSome, "CRANE", "CRANE", form->rbAmtAll, "", "", true, {"CRANE:200"}},
      {form->rbSuppOne, "ACME", "", form->rbAmtAll, "", "", true, {"ACME:150"}},
      {form->rbSuppAll, "", "", form->rbAmtAbove, "150", "", true, {"ACME:150", "CRANE:200"}},
      {form->rbSuppAll, "", "", form->rbAmtBetween, "200.00", "200", true, {"CRANE:200"}},
  };
  for (const auto& c : cases) {
    // Every box is set again in each round, including the empty ones, so no value from the
    // previous case can narrow the next.
    c.supp->SetChecked(true);
    c.amount->SetChecked(true);
    form->cbxSuppFrom->SetText(c.from);
    form->cbxSuppTo->SetText(c.to);
    form->edtAmtLow->SetText(c.low);
    form->edtAmtHigh->SetText(c.high);
    form->chkTaxIDOnly->SetChecked(c.taxIdOnly);
    // An empty text means the criteria are accepted. It is checked before the query opens, in the
    // order a user's print would need.
    EXPECT_EQ(form->CheckCriteria(), "");
    form->OpenSuppliers();
    EXPECT_EQ(Totals(form->qrySuppliers), c.rows) << c.from << c.low;
  }
  // A name typed with a quote reaches the statement as a value.
  form->rbSuppOne->SetChecked(true);
  // Joined into the SQL text this would end the name early and add a condition that is true for
  // each row. Passed as a value it is just a name that no supplier has, so the result is empty.
  form->cbxSuppFrom->SetText("A' or '1'='1");
  form->OpenSuppliers();
  EXPECT_TRUE(form->qrySuppliers.IsEmpty());
}

// The steps build on each other: one form keeps its boxes throughout, and each change brings out
// the next message. Reordering them would change which message comes first.
TEST_F(Rpt1099Test, CriteriaMessages) {
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  form->edtYear->SetText("2025");
  form->rbSuppSome->SetChecked(true);
  form->cbxSuppFrom->SetText("DOCKS");
  form->cbxSuppTo->SetText("ACME");
  EXPECT_EQ(form->CheckCriteria(), "From Supplier must come before the To Supplier");
  form->cbxSuppTo->SetText("");
  EXPECT_EQ(form->CheckCriteria(), "Need a Supplier Name");
  // With all suppliers chosen the name boxes no longer count, although To is still empty, so the
  // amounts can be tested alone.
  form->rbSuppAll->SetChecked(true);
  form->rbAmtBetween->SetChecked(true);
  form->edtAmtLow->SetText("300");
  form->edtAmtHigh->SetText("200");
  EXPECT_EQ(form->CheckCriteria(), "From Amount must come before the To Amount");
  form->edtAmtLow->SetText("12x");
  EXPECT_EQ(form->ValidateAmount(form->edtAmtLow), "Invalid Amount");
  // The low amount still holds "12x". Choosing all amounts takes it out of the check, or the year
  // messages below could not be reached and 1992 could not pass.
  form->rbAmtAll->SetChecked(true);
  // The accepted years start at 1992, so 1991 is just too early and 2101 just too late. "20x5"
  // shows that a text which is not a number gets the same message.
  for (const char* year : {"1991", "2101", "20x5"}) {
    form->edtYear->SetText(year);
    EXPECT_EQ(form->CheckCriteria(), "Invalid Year") << year;
  }
  form->edtYear->SetText("1992");
  EXPECT_EQ(form->CheckCriteria(), "");
  // Print shows the message and prints nothing.
  form->edtYear->SetText("1991");
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectShowMessage("Invalid Year");
  form->btnPrint->Click();
  // No preview means that the refused criteria stopped the click before the report was printed.
  EXPECT_EQ(form->pp1099.Preview(), nullptr);
}

TEST_F(Rpt1099Test, AnAmountOrYearIsRefusedOnLeavingItsBox) {
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  // Puts both amount boxes in use, so the low and the high one are each checked when left.
  form->rbAmtBetween->SetChecked(true);
  // The form is shown because the checks hang on the focus moving between its boxes.
  form->Show();
  // The high amount may not be left empty while a range is chosen, and an amount may have
  // thousands separators, as in "1,200.00". The years 1992 and 2100 are the two ends that are
  // accepted.
  const struct {
    ui::TEdit* box;
    const char *refused, *message, *accepted;
  } cases[] = {
      {form->edtAmtLow, "12x", "Invalid Amount", "12"},
      {form->edtAmtHigh, "", "Invalid Amount", "1,200.00"},
      {form->edtYear, "1991", "Invalid Year", "2100"},
      {form->edtYear, "20x5", "Invalid Year", "1992"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    c.box->SetFocus();
    c.box->SetText(c.refused);
    {
      testing_support::TScriptedDialogs dialogs;
      dialogs.ExpectShowMessage(c.message);
      // Moving to another box is what sets off the check. The message is expected only inside this
      // block; afterwards the focus must be back on the refused box, so the user cannot go on
      // without correcting it.
      form->edtFedID->SetFocus();
    }
    EXPECT_TRUE(c.box->Focused());
    c.box->SetText(c.accepted);
    form->edtFedID->SetFocus();  // no message now
    EXPECT_TRUE(form->edtFedID->Focused());
  }
}

// SYSTEMDEF refuses every update, as a lock held elsewhere would.
TEST_F(Rpt1099Test, AFailedStoreOfTheDefaultLayoutIsRolledBackAndReported) {
  // The order is needed: once the trigger exists it would refuse this update too, and there would
  // be no old value to find unchanged later.
  ExecAll({"update SYSTEMDEF set SYSTEMDEF_1099_TEMPLATE = 'old1099'",
           "create exception E_SYSDEF_LOCKED 'SYSTEMDEF is locked'",
           "create trigger SYSDEF_LOCKED for SYSTEMDEF before update as begin exception E_SYSDEF_LOCKED; end"});
  db::TDatabase& database = core::getDatabase(nullptr);
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  // Runs an action and returns the message of its EVyxError, or "no error" when it ends normally.
  // An exception of another type passes through and fails the test.
  auto failure = [&](const std::function<void()>& action) {
    try {
      action();
    } catch (const core::EVyxError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({ui::Application().ExeDir() + "Reports/my1099.rtm"});
    dialogs.ExpectAny("Make \"my1099\" the default layout", ui::mrYes);
    const std::string message = failure([&] { form->ChooseLayout(); });
    // rfind with position 0 is a test for the beginning of the text. The form's own sentence comes
    // first, and the database's reason follows it.
    EXPECT_EQ(message.rfind("An error occurred while updating the system default.\n", 0), 0u) << message;
    EXPECT_NE(message.find("SYSTEMDEF is locked"), std::string::npos) << message;
  }
  // The failed store must also end the transaction it started; one left open would be joined by
  // the next store.
  EXPECT_FALSE(database.InTransaction());
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("You currently have \"old1099\" set as the default layout", ui::mrYes);
    const std::string message = failure([&] { form->ClearLayout(); });
    EXPECT_EQ(message.rfind("An error occurred while updating the system default.\n", 0), 0u) << message;
  }
  EXPECT_FALSE(database.InTransaction());
  // The box already shows the cleared state although the store failed, while the name read from
  // the database is still the old one.
  EXPECT_EQ(form->edtLayout->Text(), "<Use System Default>");
  EXPECT_EQ(core::TSysDefUtils::SysDflt1099LayoutName(), "old1099");
  // Inside a transaction already open the store joins it, and ends it neither way.
  ExecAll({"drop trigger SYSDEF_LOCKED"});
  // From here the test owns the transaction. ClearLayout has to leave it open, its empty name is
  // visible inside it, and the rollback brings "old1099" back, which it could not do had
  // ClearLayout committed.
  database.StartTransaction();
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("You currently have \"old1099\"", ui::mrYes);
    form->ClearLayout();
  }
  ASSERT_TRUE(database.InTransaction());
  EXPECT_EQ(core::TSysDefUtils::SysDflt1099LayoutName(), "");
  database.Rollback();
  EXPECT_EQ(core::TSysDefUtils::SysDflt1099LayoutName(), "old1099");
}

TEST_F(Rpt1099Test, BuiltInDesignShowsTheTotalInTheChosenBoxOnly) {
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  form->edtYear->SetText("2025");
  form->cbx1099Type->SetItemIndex(0);  // Rents
  form->btnPrint->Click();
  ASSERT_NE(form->pp1099.Preview(), nullptr);
  form->pp1099.Preview()->MakeAllPages();
  Names texts;
  for (const rpt::TppPage& p : form->pp1099.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  // Looks for a whole text, so "150.00" does not match inside a larger amount.
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("150.00")) << testing::PrintToString(texts);
  EXPECT_TRUE(has("Crane Works"));
  EXPECT_TRUE(has("ACME"));
  // The tax ID box is ticked by default, which leaves out BOLTS with its empty reference.
  EXPECT_FALSE(has("BOLTS"));
  // The type chosen decides which total field is visible: Rents shows ppVarRent and hides
  // ppVarNonEmp. The shipped layout test checks the opposite choice.
  EXPECT_TRUE(form->pp1099.FindComponent("ppVarRent")->Visible);
  EXPECT_FALSE(form->pp1099.FindComponent("ppVarNonEmp")->Visible);
}

TEST_F(Rpt1099Test, StoredDefaultLayoutIsPreselectedAndClearingReturnsToTheBuiltInName) {
  {
    ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
    EXPECT_EQ(form->edtLayout->Text(), "<Use System Default>");
    EXPECT_EQ(form->PrintLayout(), "pp1099");
  }
  {
    // A layout chosen from the Reports folder, kept as its plain name, and made the default on Yes.
    ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({ui::Application().ExeDir() + "Reports/my1099.rtm"});
    dialogs.ExpectAny("Make \"my1099\" the default layout every time you print this report?", ui::mrYes);
    form->edtLayout->UserClickButton(0);
    // The dialog returned a full path, yet only the bare name is kept, without folder and
    // extension. The same name appears in the question about the default.
    EXPECT_EQ(form->LayoutName, "my1099");
  }
  // A new form shows that the choice was stored: it starts with "my1099" without being told,
  // because it reads the default from the database.
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  EXPECT_EQ(form->edtLayout->Text(), "my1099");
  EXPECT_EQ(form->PrintLayout(), "my1099");
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("You currently have \"my1099\" set as the default layout", ui::mrYes);
  form->ClearLayout();
  EXPECT_EQ(form->edtLayout->Text(), "<Use System Default>");
  EXPECT_EQ(core::TSysDefUtils::SysDflt1099LayoutName(), "");
  // "pp1099" is the name used when no default is stored, so clearing leads back to where the first
  // form in this test began.
  EXPECT_EQ(form->PrintLayout(), "pp1099");
}

TEST_F(Rpt1099Test, ShippedLayoutPrintsTheTotalInTheChosenBoxOnly) {
  std::filesystem::create_directories(prog.Folder() + "/Reports");
  // The template must be in place before Print is pressed, as the form looks for the layout by
  // name.
  std::filesystem::copy_file(std::string(REPORTS_SHIPPED_FILES_DIR) + "/pp1099.rtm", prog.Folder() + "/Reports/pp1099.rtm");
  ui::TOwned<reports::TfrmRpt1099> form(ui::Create<reports::TfrmRpt1099>(nullptr));
  form->edtYear->SetText("2025");
  form->cbx1099Type->SetItemIndex(5);  // NonEmployee Compensation
  form->btnPrint->Click();
  ASSERT_NE(form->pp1099.Preview(), nullptr);
  form->pp1099.Preview()->MakeAllPages();
  Names texts;
  for (const rpt::TppPage& p : form->pp1099.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  // Exactly one match: the total of ACME may not appear a second time in a box for another type of
  // payment.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "150.00"), 1) << testing::PrintToString(texts);
  EXPECT_FALSE(form->pp1099.FindComponent("ppVarRent")->Visible);
  EXPECT_TRUE(form->pp1099.FindComponent("ppVarNonEmp")->Visible);
}

}  // namespace

namespace {

// Searches the application's open forms and returns the first 1099 screen, or null if there is
// none. The menu test uses it to tell a new screen from the one already open.
reports::TfrmRpt1099* OpenScreen() {
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* f = dynamic_cast<reports::TfrmRpt1099*>(ui::Application().Forms(i))) return f;
  return nullptr;
}

TEST_F(Rpt1099Test, MenuItemOpensOneScreenAndBringsItBack) {
  reports::InstallReportFormCommands();
  // The install registers the edit entry along with the print entry.
  EXPECT_NE(shell::FindMenuCommand("mnu1099Edit"), nullptr);
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnu1099");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  auto* first = OpenScreen();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  (*command)(nullptr);
  // The second call must find the same object, so the command brings back the open screen and does
  // not create another.
  EXPECT_EQ(OpenScreen(), first);
  first->btnClose->Click();
  // Lets queued messages run before looking again, so that a release put off by the close has
  // taken place.
  ui::Application().ProcessMessages();
  EXPECT_EQ(OpenScreen(), nullptr);
}

}  // namespace
