/*
 * Drives the sales report screens and their helpers: criteria groups, the summary and detail
 * forms, lookups, printing, layout templates, menu commands and the small text, total and
 * parameter functions. The cases on the fixture start from the same two seeded orders and read a
 * report's result back as the texts of its preview pages. Forms opened through the show function
 * or a menu command are found again through OpenReportForm, while forms made with ui::Create are
 * deleted by the case itself. Hooks and menu commands are global, so a case that sets them clears
 * them before it ends. The last three cases need no database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "areas/analysis/sales/report_criteria_groups.h"
#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_order_detail.h"
#include "areas/analysis/sales/sales_order_summary.h"
#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/rep_design.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// Seeds one order per customer, S1 for Acme and S2 for Beta, so the order numbers found in a
// result tell which customers the criteria let through.
class SalesReportFrame : public analysis_tests::SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    // Rows go in after the rows they name: the job type and customers, then the orders, then one
    // line for each order.
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into CUST (CUSTNAME, CONTACT) values ('Acme', 'Ann')",
        "insert into CUST (CUSTNAME, CONTACT) values ('Beta', 'Bob')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE) values ('S1', 'SO', 'Acme', 'ORDERED', "
        "'2026-03-10 09:00:00')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE) values ('S2', 'SO', 'Beta', 'ORDERED', "
        "'2026-03-11 09:00:00')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (1, 'S1', 'W', 'Stock', "
        "'Stock', 1, 10)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (2, 'S2', 'W', 'Stock', "
        "'Stock', 1, 20)",
    });
  }
  void TearDown() override {
    // A summary form that a case left open must go first, because the base class then releases the
    // shared queries and the database.
    if (TfrmSalesOrderSummary* open = OpenReportForm<TfrmSalesOrderSummary>()) delete open;
    SalesReportTest::TearDown();
  }
  // The controls a mode shows, by name, of those given.
  static Names Shown(std::initializer_list<ui::TControl*> controls) {
    // The names keep the order of the arguments and are compared as a vector, so an expected list
    // has to follow the order in which the controls are passed.
    Names shown;
    for (ui::TControl* c : controls)
      if (c->Visible()) shown.push_back(c->Name());
    return shown;
  }
};

TEST_F(SalesReportFrame, ModeSwitchesShowTheControlsOfTheMode) {
  ui::TForm host;
  TRangeGroup range(&host, &host, {"gbRange", "rOne", "rSome", "rAll", "rNone"}, "Customer", "From", "Thru", nullptr,
                    "CUSTNAME", nullptr);
  TDateGroup dates(&host, &host, {"gbDates", "dOne", "dSome", "dAll"}, "Sales Dates", "Start", "End");
  TCheckListGroup list(&host, &host, {"gbList", "", "lSome", "lAll"}, "Location", "List", "Incl", "Excl");
  TPickOrListGroup pick(&host, &host, {"gbPick", "pOne", "pSome", "pAll"}, "Commission Codes", "Edit", "Codes", "pIncl",
                        "pExcl", nullptr);
  pick.Fill({"A", "B"});
  // Each row gives a mode and what the four groups show in it. Only Some shows the pick group's
  // code list, and its box then grows from 75 to 150; every other mode must bring it back to 75.
  const struct {
    const char* mode;
    Names range, dates, list, pick;
    const char* startLabel;
    int pickHeight;
  } cases[] = {
      {kModeOne, {"From"}, {"Start", "StartLabel"}, {}, {"EditPanel", "Edit"}, "As of", 75},
      {kModeSome,
       {"From", "Thru", "FromLabel", "ThruLabel"},
       {"Start", "End", "StartLabel", "EndLabel"},
       {"ListPanel"},
       {"CodesPanel"},
       "From",
       150},
      {kModeAll, {}, {}, {}, {}, "As of", 75},
      {kModeNone, {}, {}, {}, {}, "As of", 75},
  };
  for (const auto& c : cases) {
    range.SetMode(c.mode);
    dates.SetMode(c.mode);
    list.SetMode(c.mode);
    // Ticked anew in each pass, so that the unticked state checked at the end of the pass can only
    // come from the mode switch.
    pick.List->SetChecked(0, true);
    pick.SetMode(c.mode);
    EXPECT_EQ(Shown({range.From, range.Thru, range.lblFrom, range.lblThru}), c.range) << c.mode;
    EXPECT_EQ(Shown({dates.Start, dates.End, dates.lblStart, dates.lblEnd}), c.dates) << c.mode;
    EXPECT_EQ(Shown({list.ListPanel}), c.list) << c.mode;
    EXPECT_EQ(Shown({pick.PickPanel, pick.Edit, pick.ListPanel}), c.pick) << c.mode;
    EXPECT_EQ(dates.lblStart->Caption(), c.startLabel) << c.mode;
    EXPECT_EQ(pick.Box->Height(), c.pickHeight) << c.mode;
    EXPECT_FALSE(pick.List->Checked(0)) << "a mode switch clears the list's ticks";
  }
  // A click on a radio switches its group.
  range.rbSome->UserClick();
  // The loop ended in the None mode, so Some can only come from the click.
  EXPECT_TRUE(range.IsSome());
  EXPECT_TRUE(range.Thru->Visible());
  // Include was never clicked: it is the starting choice and has survived all the mode switches.
  EXPECT_TRUE(list.rbInclude->Checked());
}

TEST_F(SalesReportFrame, OpeningAMinimisedFormRestoresTheSameWindow) {
  ShowSalesOrderSummary(false);
  TfrmSalesOrderSummary* first = OpenReportForm<TfrmSalesOrderSummary>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->FormStyle(), ui::TFormStyle::fsStayOnTop);
  EXPECT_EQ(first->BorderStyle(), ui::TFormBorderStyle::bsSingle);
  // Minimised rather than closed, so the form still exists and the next opening must find it
  // instead of making a second one.
  first->UserMinimize();
  ShowSalesOrderSummary(false);
  EXPECT_EQ(OpenReportForm<TfrmSalesOrderSummary>(), first);
  EXPECT_EQ(first->WindowState(), ui::TWindowState::wsNormal);
  // Exit closes it; the next opening makes a new one.
  first->btnExit->Click();
  EXPECT_EQ(OpenReportForm<TfrmSalesOrderSummary>(), nullptr);
  // Lets anything the close has queued run before the form is opened again.
  ui::Application().ProcessMessages();
  ShowSalesOrderSummary(false);
  // This second form stays open on purpose; TearDown deletes it.
  EXPECT_NE(OpenReportForm<TfrmSalesOrderSummary>(), nullptr);
}

TEST_F(SalesReportFrame, TheDesignFlagOpensTheDesignerOnTheFormsReportAndClosesTheForm) {
  testing_support::TScriptedDialogs dialogs;
  std::string designed;
  // Stands in for the designer window and only notes which report it was given, so no window waits
  // for input.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) { designed = module.ReportDesigner.Report->Name; });
  ShowSalesOrderSummary(true);
  // The hook refers to a local string, so it must be gone before this case returns.
  coreui::SetReportDesignerWindow({});
  EXPECT_EQ(designed, "ppSalesOrderSummary");
  EXPECT_EQ(OpenReportForm<TfrmSalesOrderSummary>(), nullptr);
  ui::Application().ProcessMessages();
}

TEST_F(SalesReportFrame, LookupEditTakesTheChosenKeyAndKeepsItsTextOnCancel) {
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  form->CustGroup->SetMode(kModeSome);
  // The text already in the edit becomes the search text of the lookup, which is checked below.
  form->CustGroup->From->SetText("B");
  {
    // The script answers the lookup while the double click is still running, so the chosen key is
    // in the edit when the handler returns. OK takes the row the search query stands on, hence the
    // Locate before it.
    testing_support::TModalScript modal;
    std::string caption, searched;
    modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
      caption = f.Caption();
      searched = f.feSearchText->Text();
      f.qrySearch_.Locate("CUSTNAME", {base::Variant(std::string("Beta"))});
      f.bbnOk->Click();
    });
    form->CustGroup->From->OnDblClick(form->CustGroup->From);
    EXPECT_EQ(caption, "Select a Customer");
    EXPECT_EQ(searched, "B");
    EXPECT_EQ(form->CustGroup->From->Text(), "Beta");
  }
  {
    testing_support::TModalScript modal;
    // Cancel must leave the edit as it was: Beta stays in From, and the empty Thru stays empty
    // when the lookup is called directly.
    modal.On<coreui::TfrmqryLookup>([](coreui::TfrmqryLookup& f) { f.bbnCancel->Click(); });
    form->CustGroup->From->OnDblClick(form->CustGroup->From);
    EXPECT_EQ(form->CustGroup->From->Text(), "Beta");
    LookupIntoEdit(*form->CustGroup->Thru, kCustomerLookup, false);
    EXPECT_EQ(form->CustGroup->Thru->Text(), "");
  }
  // The order-number edits have no lookup dialog.
  EXPECT_FALSE(static_cast<bool>(form->OrderGroup->From->OnDblClick));
  delete form;
}

TEST_F(SalesReportFrame, PrintTwicePrintsTwiceWithTheCriteriaOfTheMoment) {
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  form->btnPrint->Click();
  Names texts = PrintedTexts(form->ppSalesOrderSummary);
  EXPECT_TRUE(Has(texts, "S1"));
  EXPECT_TRUE(Has(texts, "S2"));
  form->CustGroup->SetMode(kModeOne);
  // The trailing blank is deliberate: the customer is stored as Beta, and S2 must still be found.
  form->CustGroup->From->SetText("Beta ");
  form->btnPrint->Click();
  texts = PrintedTexts(form->ppSalesOrderSummary);
  // The same form prints again, so a missing S1 shows both that the criteria were read anew and
  // that the pages of the first run are gone.
  EXPECT_FALSE(Has(texts, "S1"));
  EXPECT_TRUE(Has(texts, "S2"));
  delete form;
}

TEST_F(SalesReportFrame, ATemplateFileReplacesTheDesignedLayout) {
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  std::string layout = form->ppSalesOrderSummary.SaveToText();
  const std::string title = "Open Sales Order Summary";
  // If the title were not in the saved layout, find would give npos and replace would throw, so
  // the case cannot go on with an unchanged layout.
  layout.replace(layout.find(title), title.size(), "Orders Still Open");
  const std::string file = coreui::ReportTemplateFile(form->ppSalesOrderSummary, "", true);
  // An output stream does not create missing folders.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next form looks for it.
  std::ofstream(file) << layout;
  // A new form is needed here; the first one only supplied the layout text and the file name.
  auto* other = ui::Create<TfrmSalesOrderSummary>(nullptr);
  other->btnPrint->Click();
  const Names texts = PrintedTexts(other->ppSalesOrderSummary);
  EXPECT_TRUE(Has(texts, "Orders Still Open"));
  EXPECT_FALSE(Has(texts, title));
  EXPECT_TRUE(Has(texts, "S1"));
  delete other;
  delete form;
}

TEST_F(SalesReportFrame, ShiftF9AsksForFieldHelpWhereTheFormHandlesKeys) {
  int asked = 0;
  coreui::ScreenHooks().ShowPopMenuNow = [&](ui::TForm&) { ++asked; };
  auto* summary = ui::Create<TfrmSalesOrderSummary>(nullptr);
  auto* detail = ui::Create<TfrmSalesOrderDetail>(nullptr);
  for (ui::TForm* f : {static_cast<ui::TForm*>(summary), static_cast<ui::TForm*>(detail)}) {
    int key = 120;
    f->OnKeyDown(f, key, ui::ssShift);
    // Set again so that the second call also starts from F9, whatever the first handler did to the
    // variable.
    key = 120;
    f->OnKeyDown(f, key, ui::ssShift | ui::ssCtrl);
  }
  // Four key presses were sent, Shift+F9 and Ctrl+Shift+F9 to each form, and just one of them may
  // ask for help.
  EXPECT_EQ(asked, 1);
  coreui::ScreenHooks().ShowPopMenuNow = nullptr;
  delete detail;
  delete summary;
}

TEST_F(SalesReportFrame, LongListsGoThroughTempDataRowsThatAreDeletedAfterwards) {
  ui::TForm host;
  TCheckListGroup customers(&host, &host, {"gbCust", "", "Some", "All"}, "Customer", "List", "Incl", "Excl");
  // O'Neil is in the list but not in CUST, so it adds a row to TEMPDATA without adding one to the
  // result, and it brings a quote into the values.
  customers.Fill({"Acme", "Beta", "O'Neil"});
  customers.List->SetChecked(0, true);
  auto count = [](const std::string& sql) { return core::RoutineFirstFloat("select count(*) from (" + sql + ")"); };
  // With Acme ticked, Some with include gives Acme, Some with exclude gives Beta, and All gives
  // both customers.
  const struct {
    const char* mode;
    bool include;
    double rows;
  } cases[] = {{kModeSome, true, 1}, {kModeSome, false, 1}, {kModeAll, true, 2}};
  for (const auto& c : cases) {
    customers.SetMode(c.mode);
    // The tick has to follow SetMode, which clears the list.
    customers.List->SetChecked(0, true);
    (c.include ? customers.rbInclude : customers.rbExclude)->SetChecked(true);
    TReportSql sql;
    sql.Add("select CUSTNAME from CUST where 1 = 1");
    {
      // The block sets the lifetime of the rows: the query must be read inside it, while the rows
      // it depends on still exist.
      TTempDataLists lists;
      lists.AddCondition(sql, customers, "CUSTNAME");
      auto q = core::OpenRoutineQuery(sql.Text());
      const Names names = Column(*q, "CUSTNAME");
      EXPECT_EQ(static_cast<double>(names.size()), c.rows) << c.mode << c.include;
      if (std::string(c.mode) == kModeSome) {
        EXPECT_EQ(names.front(), c.include ? "Acme" : "Beta") << c.include;
      }
      // Include stores the one ticked name, exclude the two unticked ones, and All stores nothing.
      EXPECT_EQ(count("select * from TEMPDATA"), std::string(c.mode) == kModeSome ? (c.include ? 1 : 2) : 0);
    }
    EXPECT_EQ(count("select * from TEMPDATA"), 0) << "the lists' rows go with them";
  }
}

TEST_F(SalesReportFrame, ReportCommandsReplaceTheirNotices) {
  // Starts from an empty table, so the commands found below are those the install call adds.
  shell::ClearMenuCommands();
  InstallSalesReportCommands();
  for (const char* item :
       {"SalesOrderSummary1", "SalesOrderDetail1", "OpenItemsListing1", "AvailabletoShip1", "BasePricesCosts1"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
  (*shell::FindMenuCommand("SalesOrderDetail1"))(nullptr);
  EXPECT_NE(OpenReportForm<TfrmSalesOrderDetail>(), nullptr);
  // TearDown looks after the summary form only, so the detail form is deleted here.
  delete OpenReportForm<TfrmSalesOrderDetail>();
  EXPECT_EQ(OpenReportForm<TfrmSalesOrderDetail>(), nullptr);
  shell::ClearMenuCommands();
}

TEST_F(SalesReportFrame, ChoiceAndFilterGroupsStartOnDetailAndClear) {
  ui::TForm host;
  TChoiceGroup choice(&host, &host, "gbDetail");
  TFilterGroup filters(&host, &host, "gbFilters", " Include Sales Tax");
  EXPECT_FALSE(choice.IsSummary());
  choice.rbSummary->UserClick();
  EXPECT_TRUE(choice.IsSummary());
  EXPECT_FALSE(filters.ckTax->Checked());
  EXPECT_FALSE(filters.ckShipping->Checked());
  EXPECT_EQ(filters.ckTax->Caption(), " Include Sales Tax");
  EXPECT_EQ(filters.ckShipping->Caption(), "Include Shipping");
}

TEST(SalesReportEcho, CriteriaEchoTexts) {
  // Both dates go into every call, but only the Some text shows the second one.
  const base::TDateTime a = base::EncodeDate(2026, 1, 2), b = base::EncodeDate(2026, 2, 3);
  EXPECT_EQ(DateEchoText(kModeOne, a, b), "As of: " + base::DateToStr(a));
  EXPECT_EQ(DateEchoText(kModeSome, a, b), "From: " + base::DateToStr(a) + " To: " + base::DateToStr(b));
  EXPECT_EQ(DateEchoText(kModeAll, a, b), "All Dates");
  EXPECT_EQ(RangeEchoText("Customer:", kModeAll, "A", "B"), "Customer: ALL");
  EXPECT_EQ(RangeEchoText("Customer:", kModeOne, "A", "B"), "Customer: A");
  EXPECT_EQ(RangeEchoText("Customer:", kModeSome, "A", "B"), "Customer: From: A To: B");
}

TEST(SalesReportTotals, GrandTotalIsTheSumOfThePrintedSubTotals) {
  rpt::TppVariable total, first, second;
  TGrandTotal grand(&total);
  grand.Reset();
  first.SetValue(base::Variant(12.5));
  // A null subtotal counts as zero, and a subtotal printed twice is added twice: 12.5 + 0 + 12.5 =
  // 25.
  second.SetValue(base::Variant::Null());
  grand.AddPrinted(first);
  grand.AddPrinted(second);
  grand.AddPrinted(first);
  EXPECT_DOUBLE_EQ(grand.Value(), 25.0);
  grand.Reset();
  EXPECT_DOUBLE_EQ(grand.Value(), 0.0);
}

TEST(SalesReportSql, EachUnionBranchHasItsOwnParameterNames) {
  // The first branch keeps the bare name and later ones append their index, so the branches of one
  // union never share a parameter.
  EXPECT_EQ(BranchParam("CUSTF", 0), "CUSTF");
  EXPECT_EQ(BranchParam("CUSTF", 1), "CUSTF1");
  EXPECT_EQ(BranchParam("CUSTF", 3), "CUSTF3");
}

}  // namespace
