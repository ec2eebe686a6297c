/*
 * Checks the inventory value report against a small item history whose values can be worked out by
 * hand. The fixture stores categories, items and history rows; a test starts the window, sets its
 * choices and calls Print, which runs the report and returns its preview texts. The tests cover
 * the choice of dates, the checks made before printing, the filters and subtotals, and the form of
 * dates and costs. Settings and rows a window should show are stored before that window is opened.
 */
#include "apps/brulrpt/inventory_value.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/report/report.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

// IA (category A) gets 10 at 2 on 1 March and 5 at 3 on 2 March; IB (B) 1 at 7 on 1 March; IC (C) 0.4 at 0.01
// on 1 March; NOCAT's category has no ICATEG row.
class InventoryValue : public brulrpt_test::WindowTest {
 protected:
  InventoryValue() : WindowTest("IVAL") {}
  // The base class is set up first, before rows go into the company's tables. As of 1 March the
  // values are IA 10 x 2 = 20, IB 1 x 7 = 7 and IC 0.4 x 0.01 = 0.004; the second IA row adds 5 x
  // 3 = 15, which brings IA to 35.
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* sql : {
             "insert into ICATEG (CATEGORY, DESCRIPT) values ('A', 'Alpha')",
             "insert into ICATEG (CATEGORY, DESCRIPT) values ('B', 'Beta')",
             "insert into ICATEG (CATEGORY, DESCRIPT) values ('C', 'Gamma')",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP) values ('IA', 'Item A', 'A', 'EA', 'P')",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP) values ('IB', 'Item B', 'B', 'EA', 'M')",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP) values ('IC', 'Item C', 'C', 'EA', 'P')",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP) values ('NOCAT', 'Lost', 'Z', 'EA', 'P')",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (1, 'IA', '2024-03-01 10:00', 10, 2)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (2, 'IA', '2024-03-02 10:00', 5, 3)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (3, 'IB', '2024-03-01 10:00', 1, 7)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (4, 'IC', '2024-03-01 10:00', 0.4, 0.01)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (5, 'NOCAT', '2024-03-01 10:00', 1, 1)",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  TfrmMainIVAL* Open() {
    auto* w = ui::Create<TfrmMainIVAL>(nullptr);
    EXPECT_TRUE(w->Start());
    return w;
  }
  static base::TDateTime Day(int d) { return base::EncodeDate(2024, 3, d); }
  // A run that leaves no report gives an empty list, on which Has finds nothing.
  std::vector<std::string> Print(TfrmMainIVAL* w) {
    w->PrintReport();
    return w->Report() ? Printed(*w->Report()) : std::vector<std::string>{};
  }
};

TEST_F(InventoryValue, DatesChooseTheHistory) {
  TfrmMainIVAL* w = Open();
  // With both ends on 2 March the change covers that one day, so IA's 10 at 2 from the day before
  // stays out of the 15.
  w->rbChange->SetChecked(true);
  w->dtFrom->SetDate(Day(2));
  w->dtThru->SetDate(Day(2));
  std::vector<std::string> t = Print(w);
  EXPECT_TRUE(Has(t, "$15.00"));  // IA's 5 at 3 on that day alone
  EXPECT_TRUE(Has(t, "Chg in Book Value"));
  EXPECT_FALSE(Has(t, "Est Cost"));  // a past day hides the item's present costs
  w->rbAsOf->SetChecked(true);
  // The thru date still holds 2 March, yet IA must come to 20 and not 35: the from date alone sets
  // the day of an as-of report.
  w->dtFrom->SetDate(Day(1));
  t = Print(w);
  EXPECT_TRUE(Has(t, "$20.00"));
  EXPECT_TRUE(Has(t, "$27.00"));  // the total: 20 + 7 (IC's 0.004 rounds away)
  EXPECT_FALSE(Has(t, "Lost"));   // its category is unknown
  EXPECT_TRUE(Has(t, "Book Value"));
  // Yesterday and today are the two sides of the limit: the item's present costs are shown for
  // today and already left out one day back.
  w->dtFrom->SetDate(base::Date() - 1);
  EXPECT_FALSE(Has(Print(w), "Inv Cost"));
  w->dtFrom->SetDate(base::Date());
  t = Print(w);
  EXPECT_TRUE(Has(t, "Inv Cost"));
  EXPECT_TRUE(Has(t, "Est Cost"));
}

// The heading's print date reads in the regional short date form, as the date line above it does.
TEST_F(InventoryValue, TheHeadingDatesReadInTheRegionalShortForm) {
  // The mask is shared by the whole process, so it is put back as soon as the texts are taken. The
  // last check names its mask itself and does not depend on the setting.
  const std::string saved = base::ShortDateMask();
  base::SetShortDateMask("m/d/yyyy");
  TfrmMainIVAL* w = Open();
  w->dtFrom->SetDate(Day(1));
  const std::vector<std::string> t = Print(w);
  base::SetShortDateMask(saved);
  EXPECT_TRUE(Has(t, "As of 3/1/2024"));
  EXPECT_TRUE(Has(t, base::FormatDateMask("m/d/yyyy", base::Date()))) << ::testing::PrintToString(t);
}

TEST_F(InventoryValue, ChoicesAreCheckedBeforePrinting) {
  TfrmMainIVAL* w = Open();
  // With A, B and C from the fixture this makes 3 + 18 = 21 categories, one more than the 20
  // allowed.
  for (int i = 0; i < 18; ++i)
    core_test::ExecCommitted(Company(), "insert into ICATEG (CATEGORY) values ('X" + std::to_string(i) + "')");
  // A new window is opened so that its list is filled after the inserts; the count of 21 below
  // confirms it.
  w->Free();
  w = Open();
  w->Categories.Some->SetChecked(true);
  for (int i = 0; i < w->Categories.List->Items().Count(); ++i) w->Categories.List->SetChecked(i, true);
  ASSERT_EQ(w->Categories.List->Items().Count(), 21);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "Please select 20 or fewer categories.", ui::mrOk);
    w->PrintReport();
    EXPECT_EQ(w->Report(), nullptr);
  }
  // The other limit: the choice is still for some categories, but none is ticked.
  for (int i = 0; i < 21; ++i) w->Categories.List->SetChecked(i, false);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "Please select at least one category for inclusion.", ui::mrOk);
    w->PrintReport();
  }
  // Taking all categories again gets past the category check, so that the run reaches the check of
  // the item range, where IB to IA runs backward.
  w->Categories.All->SetChecked(true);
  w->rbItemSome->SetChecked(true);
  w->edtItemFrom->SetText("IB");
  w->edtItemThru->SetText("IA");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "The from/thru item IDs are not logical.", ui::mrOk);
  w->PrintReport();
  // The window reacts to the choice at once, without a print. The box for zero items is locked but
  // stays ticked.
  w->rbItemOne->SetChecked(true);
  EXPECT_FALSE(w->Categories.Group->Visible());
  EXPECT_FALSE(w->chkZeroItems->Enabled());
  EXPECT_TRUE(w->chkZeroItems->Checked());
}

TEST_F(InventoryValue, ExcludedCategoriesZeroItemsAndSubtotals) {
  TfrmMainIVAL* w = Open();
  w->dtFrom->SetDate(base::Date());
  w->Categories.Some->SetChecked(true);
  // Exclude turns the ticks round: A and B are left out and C remains. NOCAT does not come in
  // either, as its category has no row.
  w->Categories.Exclude->SetChecked(true);
  w->Categories.List->SetChecked(0, true);  // A
  w->Categories.List->SetChecked(1, true);  // B
  std::vector<std::string> t = Print(w);
  EXPECT_FALSE(Has(t, "IA"));
  EXPECT_FALSE(Has(t, "IB"));
  EXPECT_TRUE(Has(t, "IC"));
  EXPECT_TRUE(Has(t, "Categories - all except: A, B."));
  // At no decimals IC's 0.4 and 0.004 count as nothing.
  w->seQtyDecimals->SetValue(0);
  w->chkZeroItems->SetChecked(false);
  {
    // No dialog is scripted. With A and B excluded and IC dropped as zero, no item is left to
    // list, but the report still prints, as its note about zero items shows.
    TScriptedDialogs dialogs;
    t = Print(w);
  }
  EXPECT_FALSE(Has(t, "IC"));
  EXPECT_TRUE(Has(t, "Excludes items with 0 value and 0 quantity."));

  // Exclude and the ticks on A and B are still set, but they have no effect once all categories
  // are chosen, so both get their subtotals.
  w->Categories.All->SetChecked(true);
  w->chkZeroItems->SetChecked(true);
  w->rbSortCategory->SetChecked(true);
  w->chkSubtotalsOnly->SetChecked(true);
  EXPECT_FALSE(w->chkDetail->Enabled());
  t = Print(w);
  EXPECT_TRUE(Has(t, "A subtotal"));
  EXPECT_TRUE(Has(t, "B subtotal"));
  EXPECT_TRUE(Has(t, "Report Total"));
  // Subtotals alone remain: neither the item lines nor the category headings are printed.
  EXPECT_FALSE(Has(t, "IA"));
  EXPECT_FALSE(Has(t, "A:  Alpha"));
}

TEST_F(InventoryValue, CostsPrintAtTheUnitCostDecimalsInTheCompanysSymbol) {
  // Four decimals apply to unit costs only, so 1.5 prints as E1.5000 while the value 35 keeps two
  // decimals, as E35.00.
  core_test::ExecCommitted(Company(), "update SETUP set DECIMAL_UNIT_COST = 4");
  core_test::ExecCommitted(Company(), "update ITEM set COST = 1.5 where ITEMCODE = 'IA'");
  // The present default gives way first, which leaves the new currency as the one default for the
  // window to pick up.
  core_test::ExecCommitted(Company(), "update CURCODES set DEFAULTCUR = 'N'");
  core_test::ExecCommitted(Company(), "insert into CURCODES (CURCODE, CURSYMBOL, DEFAULTCUR) values ('XEU', 'E', 'Y')");
  TfrmMainIVAL* w = Open();
  EXPECT_EQ(w->CompanyCurrencySymbol, "E");
  w->dtFrom->SetDate(base::Date());
  w->rbItemOne->SetChecked(true);
  w->edtItemFrom->SetText("IA");
  w->chkDetail->SetChecked(true);
  const std::vector<std::string> t = Print(w);
  EXPECT_TRUE(Has(t, "E1.5000"));
  EXPECT_TRUE(Has(t, "E35.00"));
  EXPECT_TRUE(Has(t, "Items: IA only."));
  // The transactions under the line, with their running value.
  EXPECT_TRUE(Has(t, "trxn type"));
  // E2.0000 is the cost of the first history row, and E15.00 is the value of the second, 5 x 3.
  // The running value goes from 20 to 35.
  EXPECT_TRUE(Has(t, "E2.0000"));
  EXPECT_TRUE(Has(t, "E15.00"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "E35.00"), 3);  // the line, the last running total, the report total
}

}  // namespace
