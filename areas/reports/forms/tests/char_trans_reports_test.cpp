/*
 * Drives the wizard that lists item transactions by characteristic, in its two forms, which differ
 * in sort order. Page 0 takes dates, types and characteristics, page 1 the items, and with a
 * single characteristic page 2 takes its values. NextClick checks the current page, then moves on
 * or, on the last page, prints. The tests read the result from the form's report table, which
 * BuildRows can also fill without printing, and collect error messages in errorTexts through a
 * replaced error box handler.
 */
#include "areas/reports/forms/char_trans_reports.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "testing/item_hist_chars.h"

namespace {

using Names = std::vector<std::string>;
using reports::TfrmItemTransCharWizard;
using jobs::trAll;
using jobs::trOne;
using jobs::trSome;

// SERIAL (text) on BOLT and NUT, LENGTH (number) on BOLT, MADE (date) on NUT; PIN is linked to nothing but
// has a LENGTH value in the ledger.
class CharTransReportsTest : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    // These settings objects are shared across tests, so they are dropped here and again in
    // TearDown to keep one test's number formats out of the next.
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    // A characteristic's values are kept in a ledger column of the same name, so the columns must
    // exist before the ITEMH rows below are inserted.
    testing_support::AddItemHistCharColumn(Company(), "SERIAL", false);
    testing_support::AddItemHistCharColumn(Company(), "LENGTH", false, "DOUBLE PRECISION");
    testing_support::AddItemHistCharColumn(Company(), "MADE", false, "TIMESTAMP");
    ExecAll({
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('BOLT', 'Bolt')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('NUT', 'Nut')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('PIN', 'Pin')",
        "insert into ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) values ('SERIAL', 'Serial No', 'Text')",
        "insert into ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) values ('LENGTH', 'Length', 'Number')",
        "insert into ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) values ('MADE', 'Made On', 'Date')",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('BOLT', 'SERIAL')",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('BOLT', 'LENGTH')",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('NUT', 'SERIAL')",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('NUT', 'MADE')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, SERIAL, LENGTH) "
        "values (1, 'BOLT', 'POREC', '2026-03-01 10:00', 1, 2, 'PO1', 'S1', 2.5)",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, SERIAL) "
        "values (2, 'BOLT', 'PICK', '2026-03-02 09:00', -1, 2, 'SO1', 'S2')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, SERIAL, MADE) "
        "values (3, 'NUT', 'POREC', '2026-03-01 23:00', 1, 1, 'PO2', 'S3', '2026-02-10')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, SERIAL) "
        "values (4, 'NUT', 'STKADJ', '2026-02-28 12:00', 1, 1, 'ADJ', 'S4')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, LENGTH) "
        "values (5, 'BOLT', 'POREC', '2026-03-03 08:00', 1, 2, 'PO3', 4)",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY, COST, REFERENCE, LENGTH) "
        "values (6, 'PIN', 'POREC', '2026-03-03 08:00', 1, 2, 'PO4', 9)",
    });
    // The previous handler is kept so that TearDown can put it back; the lambda captures this
    // fixture and must not outlive it.
    errors_ = core::SetErrorBoxHandler([this](const std::string& m) { errorTexts.push_back(m); });
  }
  void TearDown() override {
    if (form_) form_->Free();
    core::SetErrorBoxHandler(errors_);
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    PrintFormTest::TearDown();
  }
  // The form is created on the first call and returned by later ones, so the template argument
  // counts only then. All transaction types are chosen at the start, so that a test has to ask for
  // a type filter.
  template <class F = reports::TfrmItemTransByCharact>
  TfrmItemTransCharWizard& Form() {
    if (!form_) {
      form_ = ui::Create<F>(nullptr);
      form_->gbTypes->SetMode(trAll);
    }
    return *form_;
  }
  // Days are in March 2026, the month of most ledger rows. With thruDay left at 0 the "Thru" date
  // keeps its value.
  static void SetDates(TfrmItemTransCharWizard& f, jobs::TTrxnRange mode, int fromDay, int thruDay = 0) {
    f.gbDates->SetMode(mode);
    f.dtAsOf->SetDate(base::EncodeDate(2026, 3, fromDay));
    if (thruDay) f.dtThru->SetDate(base::EncodeDate(2026, 3, thruDay));
  }
  // CHARNAME:ITEMCODE:TEXTVALUE per report row, in the report's order.
  Names Rows() {
    Names rows;
    // Needs a form from Form() whose rows were built; the table is read as it stands, so the order
    // is part of what is compared.
    core::TMemTable& t = form_->tblReport_;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back(t.FieldByName("CHARNAME").AsString() + ":" + t.FieldByName("ITEMCODE").AsString() + ":" +
                     t.FieldByName("TEXTVALUE").AsString());
    return rows;
  }
  static int PrintedPages(rpt::TppReport& report) {
    if (report.Preview() == nullptr) return 0;
    // Pages are made up front so that the count covers the whole report. A report that was not
    // printed has no preview and counts as 0.
    report.Preview()->MakeAllPages();
    return static_cast<int>(report.Preview()->Pages().size());
  }
  Names errorTexts;

 private:
  TfrmItemTransCharWizard* form_ = nullptr;
  core::TErrorBoxHandler errors_;
};

TEST_F(CharTransReportsTest, OneDateListsThatDayOncePerCharacteristicAndAllEndsOnPageTwo) {
  TfrmItemTransCharWizard& f = Form();
  // Only ledger rows 1 and 3 are of 1 March. Row 3, at 23:00, shows that the whole day counts, and
  // row 4, of the day before, stays out.
  SetDates(f, trOne, 1);
  EXPECT_EQ(f.btnNext->Caption(), "&Next");
  EXPECT_FALSE(f.btnBack->Enabled());
  f.NextClick();
  ASSERT_EQ(f.Page(), 1);
  EXPECT_EQ(f.btnNext->Caption(), "&Print");
  // All characteristics offer the items linked to any of them.
  EXPECT_EQ(f.cbItemFrom->Items().Count(), 2);
  // This is the last page, so the click prints and the wizard stays where it is.
  f.NextClick();
  EXPECT_EQ(f.Page(), 1);
  EXPECT_TRUE(errorTexts.empty());
  // A transaction gives one line for each characteristic it has a value for: row 1 has SERIAL and
  // LENGTH, row 3 SERIAL and MADE, four lines in all. Characteristics run from Z to A, and the
  // items within one from A to Z.
  EXPECT_EQ(Rows(), (Names{"SERIAL:BOLT:S1", "SERIAL:NUT:S3", "MADE:NUT:" + base::DateTimeToStr(base::EncodeDate(2026, 2, 10)),
                           "LENGTH:BOLT:2.5"}));
  EXPECT_GT(PrintedPages(f.Report), 0);
  f.BackClick();
  EXPECT_EQ(f.Page(), 0);
}

TEST_F(CharTransReportsTest, ByItemSortsOnTheItemAndFiltersTypesAndItems) {
  TfrmItemTransCharWizard& f = Form<reports::TfrmItemTransBySerialNum>();
  EXPECT_EQ(f.Caption(), "Trxns - Characteristic / Item");
  SetDates(f, trSome, 1, 3);
  f.gbTypes->SetMode(trSome);  // the default ticks receipts, picks and issues: not the adjustment
  f.NextClick();
  f.gbItems->SetMode(trSome);
  f.cbItemFrom->SetText("BOLT");
  f.cbItemThru->SetText("NUT");
  f.NextClick();
  // Here the item is the leading key, from Z to A, with characteristics from A to Z inside it.
  // NUT's adjustment S4 is ruled out by its type and by its date, 28 February.
  EXPECT_EQ(Rows(), (Names{"MADE:NUT:" + base::DateTimeToStr(base::EncodeDate(2026, 2, 10)), "SERIAL:NUT:S3",
                           "LENGTH:BOLT:2.5", "LENGTH:BOLT:4", "SERIAL:BOLT:S1", "SERIAL:BOLT:S2"}));
}

TEST_F(CharTransReportsTest, SomeWithExcludeTakesTheUncheckedCharacteristics) {
  TfrmItemTransCharWizard& f = Form();
  f.gbChars->SetMode(trSome);
  EXPECT_EQ(f.Chars->List->Items().Strings(0), "LENGTH - Length");
  // The list is sorted by name, which puts LENGTH at index 0. Exclude turns the ticks round: with
  // LENGTH ticked, MADE and SERIAL are run.
  f.Chars->List->SetChecked(0, true);  // LENGTH
  f.Chars->rbExclude->SetChecked(true);
  EXPECT_EQ(f.RunCharacteristics(), (Names{"MADE", "SERIAL"}));
  // Called directly because no page is turned here. BOLT qualifies through SERIAL, NUT through
  // SERIAL and MADE.
  f.LoadItems();
  // Items linked to a characteristic other than LENGTH.
  EXPECT_EQ(f.cbItemFrom->Items().Count(), 2);
}

TEST_F(CharTransReportsTest, NumberValuesOfLinkedItemsAndAnEmptyChoiceSelectsNothing) {
  TfrmItemTransCharWizard& f = Form();
  f.gbDates->SetMode(trAll);
  f.gbChars->SetMode(trOne);
  f.cbChar->SetText("LENGTH");
  f.NextClick();
  // With one characteristic chosen, page 1 is no longer the last, so its button moves on instead
  // of printing.
  EXPECT_EQ(f.btnNext->Caption(), "&Next");
  f.NextClick();
  ASSERT_EQ(f.Page(), 2);
  EXPECT_EQ(f.btnNext->Caption(), "&Print");
  EXPECT_TRUE(f.gbValues->Box->Visible());
  EXPECT_FALSE(f.gbValueDates->Box->Visible());
  // PIN's value is not offered: PIN is not linked to LENGTH.
  ASSERT_EQ(f.Values->List->Items().Count(), 2);
  EXPECT_EQ(f.Values->List->Items().Strings(0), "2.5");
  f.gbValues->SetMode(trSome);
  f.Values->rbExclude->SetChecked(true);
  f.Values->List->SetChecked(0, true);
  // Both values are now excluded, which leaves none to select. That must give an empty report, not
  // one without a value filter.
  f.Values->List->SetChecked(1, true);
  f.BuildRows();
  EXPECT_EQ(Rows(), Names{});
  // Only 2.5 is still excluded, so the line with 4 comes back.
  f.Values->List->SetChecked(1, false);
  f.BuildRows();
  EXPECT_EQ(Rows(), (Names{"LENGTH:BOLT:4"}));
}

TEST_F(CharTransReportsTest, DateCharacteristicTakesTheChosenDays) {
  TfrmItemTransCharWizard& f = Form();
  f.gbDates->SetMode(trAll);
  f.gbChars->SetMode(trOne);
  f.cbChar->SetText("MADE");
  f.NextClick();
  f.NextClick();
  ASSERT_EQ(f.Page(), 2);
  // A date characteristic is chosen by day and not from a list of values.
  EXPECT_TRUE(f.gbValueDates->Box->Visible());
  f.gbValueDates->SetMode(trOne);
  // The filter is on the value, not the transaction date: row 3 was posted on 1 March but its MADE
  // is 10 February. One day later nothing matches.
  f.dtValueAsOf->SetDate(base::EncodeDate(2026, 2, 10));
  f.BuildRows();
  EXPECT_EQ(Rows().size(), 1u);
  f.dtValueAsOf->SetDate(base::EncodeDate(2026, 2, 11));
  f.BuildRows();
  EXPECT_EQ(Rows().size(), 0u);
}

TEST_F(CharTransReportsTest, EachPageChecksItsChoicesAndStays) {
  struct Case {
    std::function<void(TfrmItemTransCharWizard&)> Arrange;
    std::string Message;
  };
  // Each case spoils one choice on a new form and expects exactly one message. The cases that only
  // clear a date leave the mode alone, so they rely on a new form starting with a date range; the
  // type and characteristic cases rely on its initial dates being valid.
  const std::vector<Case> cases = {
      {[](TfrmItemTransCharWizard& f) { f.gbDates->SetMode(trOne);
         f.dtAsOf->SetNull(); },
       "A valid Transaction Date is required"},
      {[](TfrmItemTransCharWizard& f) { f.dtAsOf->SetNull(); }, "A valid \"As of\" Transaction Date is required"},
      {[](TfrmItemTransCharWizard& f) { f.dtThru->SetNull(); }, "A valid \"Thru\" Transaction Date is required"},
      {[](TfrmItemTransCharWizard& f) { SetDates(f, trSome, 5, 4); },
       "The \"As of\" Transaction Date must come before the \"Thru\" date"},
      {[](TfrmItemTransCharWizard& f) { f.gbTypes->SetMode(trSome);
         f.Types->List->CheckAll(ui::TCheckBoxState::cbUnchecked); },
       "At least one Transaction Type must be selected"},
      {[](TfrmItemTransCharWizard& f) { f.gbChars->SetMode(trOne); }, "A Characteristic ID must be specified"},
      {[](TfrmItemTransCharWizard& f) { f.gbChars->SetMode(trSome); }, "At least one Characteristic ID must be selected"},
  };
  for (const Case& c : cases) {
    auto* f = ui::Create<reports::TfrmItemTransByCharact>(nullptr);
    c.Arrange(*f);
    // Cleared after the arranging, so only messages of the click are compared.
    errorTexts.clear();
    f->NextClick();
    EXPECT_EQ(f->Page(), 0) << c.Message;
    EXPECT_EQ(errorTexts, Names{c.Message});
    f->Free();
  }
  TfrmItemTransCharWizard& f = Form();
  f.NextClick();
  // From here the item page is checked through PageProblem, which returns the message instead of
  // needing a click. A range needs both ends, while a single item uses the "From" box alone.
  f.gbItems->SetMode(trSome);
  f.cbItemFrom->SetText("BOLT");
  EXPECT_EQ(f.PageProblem(1), "A valid \"Thru\" Item ID is required");
  f.gbItems->SetMode(trOne);
  f.cbItemFrom->SetText("");
  EXPECT_EQ(f.PageProblem(1), "A valid Item ID is required");
}

TEST_F(CharTransReportsTest, ACharacteristicWithoutALedgerColumnStopsThePrint) {
  // Neither name has a column in the ledger, and the second is not even a plain column name. With
  // all characteristics chosen, both belong to the run.
  ExecAll({"insert into ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) values ('NOCOL', 'Missing', 'Text')",
           "insert into ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) values ('X; drop table ITEM', 'Odd', 'Text')"});
  TfrmItemTransCharWizard& f = Form();
  f.gbDates->SetMode(trAll);
  f.NextClick();
  f.NextClick();
  // The whole print is given up with one message, although two characteristics are at fault and
  // the others have data.
  ASSERT_EQ(errorTexts.size(), 1u);
  // Searching backwards from position 0 makes this a test of the prefix; the rest of the message
  // is left open.
  EXPECT_EQ(errorTexts[0].rfind("Print error: \n", 0), 0u) << errorTexts[0];
  EXPECT_EQ(PrintedPages(f.Report), 0);
}

TEST_F(CharTransReportsTest, MenuItemsOpenTheDialogs) {
  // The commands must be registered before they can be looked up by menu item name.
  reports::InstallReportFormCommands();
  const std::pair<const char*, const char*> items[] = {{"TrxnsItemCharacteristic1", "Trxns - Item / Characteristic"},
                                                       {"TrxnsSerialNumber1", "Trxns - Characteristic / Item"}};
  for (const auto& [item, caption] : items) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  auto* one = coreui::TVyxForm::FindInstance<reports::TfrmItemTransByCharact>();
  auto* other = coreui::TVyxForm::FindInstance<reports::TfrmItemTransBySerialNum>();
  ASSERT_TRUE(one && other);
  EXPECT_EQ(one->Caption(), "Trxns - Item / Characteristic");
  EXPECT_EQ(other->Caption(), "Trxns - Characteristic / Item");
  EXPECT_TRUE(one->Visible());
  (*shell::FindMenuCommand("TrxnsItemCharacteristic1"))(nullptr);
  // Choosing the item again while its dialog is open gives the same instance, not a second one.
  EXPECT_EQ(coreui::TVyxForm::FindInstance<reports::TfrmItemTransByCharact>(), one);
  one->Close();
  other->Close();
  // These forms were opened by the commands, so TearDown does not know them and they are closed
  // here. The messages must be handled before the closed instance can be expected to be gone.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<reports::TfrmItemTransByCharact>(), nullptr);
}

}  // namespace
