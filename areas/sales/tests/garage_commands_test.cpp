/*
 * Drives the order form TfrmJobs through its commands and checks the outcome in its tables,
 * controls and menus. The fixture seeds order types and a customer and builds the form; a test
 * then adds orders, then their lines, and loads one order through Open or OpenLines. The global
 * core::CurrentJobListMode steers several commands, so tests set it before the click it should
 * affect. Scripted dialogs, modal handlers and a substitute report runner answer what the form
 * would otherwise show or launch. Hooks and services that a test swaps are global and are put back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/control/job_reopen.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/dm_module.h"
#include "platform/base/date_text.h"
#include "platform/ui/model/application.h"
#include "testing/stand_in_report_runner.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Orders of a sales-order type, a make-job type and a type without a class, each with one operation; the form
// opened on the list in the mode of the order.
class GarageCommands : public sales_test::GarageOrderTest {
 protected:
  // The base fixture goes first because the inserts need its company database. The form is built
  // last, when the types and the customer exist but no order does, so a test has to add its orders
  // before it calls Open.
  void SetUp() override {
    GarageOrderTest::SetUp();
    // Two decimals matter to the discount test, where 10 percent of 0.05 is 0.005 and the expected
    // price is 0.
    core::RegionalFormats().CurrencyDecimals = 2;
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('SO', 'Sales Orders', 'Percent')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('MJ', 'Make Jobs', 'To-Stock')");
    // CLASSGROUP is left out on purpose: this type covers the case of an order whose type has no
    // class.
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, INVOICEF) values ('NONE', 'Percent')");
    Exec(Company(), "insert into CUST (CUSTNAME) values ('ACME')");
    form = std::make_unique<TfrmJobs>();
  }
  void AddOrder(const std::string& no, const std::string& type, const std::string& status = "ORDERED") {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, CURRATE, NEEDDATE, "
         "CLOSEDATE) values (?, ?, ?, 'F', 'ACME', 'ACME', 'ACME', 1, '2030-01-01', '2030-01-05')",
         {no, type, status});
    // The counter is raised before it is bound, so the first order gets operation 101, the next
    // 102, and no two share a UNIID within a test.
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (?, ?, 1, 'Scheduled')",
         {++operation_, no});
  }
  // The line is tied to the current operation_, which belongs to the order added last. Add an
  // order's lines before adding the next order, or they point at the wrong operation. lineNo
  // serves as both key and sort position, and the extended price is derived: 5 at 10 gives 50.
  void AddLine(const std::string& no, double lineNo, const std::string& type, const std::string& ref,
               const std::string& types, double qty, double price) {
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, TYPES, QTY, ACTQTY, UNITPRCE, "
         "EXTPRICE, TAX, INOUT) values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 'Input')",
         {lineNo, no, operation_, lineNo, type, ref, types, qty, price, qty * price});
  }
  void Open(const std::string& no) { LoadOrder(no); }
  void OpenLines(const std::string& no) {
    Open(no);
    form->tnJobs->UserSelectPage(form->tbsDetail);
    // A fatal assertion in a helper leaves only the helper; the calling test carries on after a
    // failure here.
    ASSERT_TRUE(form->tblJobdet.Active());
  }
  double operation_ = 100;
};

TEST_F(GarageCommands, ThePickListNamesItsReportByTheTypesClassAndTheTravelerIsTRAV) {
  AddOrder("S1", "SO");
  AddOrder("M1", "MJ");
  AddOrder("N1", "NONE");
  Open("S1");
  const std::pair<const char*, const char*> orders[] = {{"S1", "PICKSO"}, {"M1", "PICKWO"}, {"N1", "PICKWO"}};
  for (const auto& [no, code] : orders) {
    SCOPED_TRACE(no);
    // Orders of other classes are not in the sales list: the open record's key is set as the list sets it.
    form->memJobKey.Edit();
    form->memJobKey.FieldByName("JOBNO").SetAsString(no);
    form->memJobKey.Post();
    // Confirms that the job table followed the key to the new order; otherwise the report
    // arguments below would be checked against the wrong record.
    ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), no);
    {
      // The inner block ends this runner before the one for the traveler is created, so the two
      // launches are read from separate runners.
      testing_support::StandInReportRunner runner;
      form->PickList1Click();
      const std::vector<std::string> args = runner.Args();
      // The size check is fatal because the lines below index into the vector. The second argument
      // is left unchecked.
      ASSERT_EQ(args.size(), 4u);
      EXPECT_EQ(args[0], shell::ReportRunnerToken());
      EXPECT_EQ(args[2], code);
      EXPECT_EQ(args[3], no);
    }
    testing_support::StandInReportRunner runner;
    form->Traveler1Click();
    const std::vector<std::string> args = runner.Args();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[2], "TRAV");
    EXPECT_EQ(args[3], no);
  }
  // Without the report runner beside the program nothing happens, and nothing is said.
  TScriptedDialogs none;
  form->PickList1Click();
  form->Traveler1Click();
  EXPECT_TRUE(none.Shown().empty());
}

TEST_F(GarageCommands, DocumentsRunsTheTravelerAtOnceForAJobAndDropsItsMenuOtherwise) {
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "MJ", "RELEASED");
  Open("M1");
  {
    testing_support::StandInReportRunner runner;
    form->nfBtn2->Click();
    const std::vector<std::string> args = runner.Args();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[2], "TRAV");
    EXPECT_EQ(args[3], "M1");
  }
  EXPECT_FALSE(form->PopupDocuments->IsOpen());

  // Only the mode changes here, not the loaded order: the button reads the mode at the click, so
  // the same form now opens its menu instead of running the report.
  core::CurrentJobListMode = "QuoteJobs";
  form->nfBtn2->Click();
  EXPECT_TRUE(form->PopupDocuments->IsOpen());
  EXPECT_EQ(form->PopupDocuments->Items()->Count(), 3);
  EXPECT_EQ(form->Traveler1->Caption(), "Traveler");
  EXPECT_EQ(form->PickList1->Caption(), "Pick List");
  form->PopupDocuments->CloseUp();
}

TEST_F(GarageCommands, TheLinksFollowTheMenuRightsAndSubcontractingOpensThePurchasingTarget) {
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "MJ", "RELEASED");
  OpenLines("M1");
  std::string opened;
  // The callback holds a reference to the local variable opened, so it must be uninstalled before
  // the test returns.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobSubcontracting,
                                  coreui::TVyxFormLinker::TOpenKeyProc([&](const std::string& jobNo) {
                                    opened = jobNo;
                                    return true;
                                  }));
  auto hidden = coreui::TVyxFormLinker::Hooks().menuItemShown;
  // Hides one right and grants the others, so a single click on the link button shows both
  // outcomes: the issues entry disappears while the subcontracting entry stays.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& item) { return item != "JobIssuesReceipts3"; };
  form->btnLink->Click();
  EXPECT_TRUE(form->PopupLinkJob->IsOpen());
  EXPECT_FALSE(form->JobIssues1->Visible());
  EXPECT_TRUE(form->JobSubcontracting1->Visible());
  form->JobSubcontracting1->UserClick();
  // The target receives the job number of the loaded order, not just a signal that it was chosen.
  EXPECT_EQ(opened, "M1");
  form->PopupLinkJob->CloseUp();

  // A sales order links to its picking alone; a quote to nothing.
  core::CurrentJobListMode = "SalesJobs";
  form->btnLink->Click();
  EXPECT_TRUE(form->Popupsale->IsOpen());
  form->Popupsale->CloseUp();
  core::CurrentJobListMode = "QuoteJobs";
  form->btnLink->Click();
  EXPECT_FALSE(form->Popupsale->IsOpen());
  EXPECT_FALSE(form->PopupLinkJob->IsOpen());
  coreui::TVyxFormLinker::Hooks().menuItemShown = hidden;
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobSubcontracting);
}

TEST_F(GarageCommands, ChangeOpensTheReopenScreenForAClosedJobAndTheControlPanelOtherwise) {
  core::CurrentJobListMode = "MakeJobs";
  Exec(Company(), "insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, '2020-01-01', 30)");
  AddOrder("M1", "MJ", "CLOSED");
  AddOrder("M2", "MJ", "RELEASED");
  Open("M1");
  {
    TModalScript modal;
    // The handler runs while the click on lblChangeStatus is still in progress, standing in for
    // the user: it checks that the screen was given M1, then presses its reopen button.
    modal.On<jobs::TfrmJobReopen>([](jobs::TfrmJobReopen& reopen) {
      EXPECT_EQ(reopen.edtJobno->Text(), "M1");
      reopen.btnReopen->Click();
    });
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job No. M1 has been successfully reopened.", ui::mrOk);
    form->lblChangeStatus->Click();
    EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TfrmJobReopen"});
  }
  // The header shows the new status without running the pick list's rules.
  EXPECT_EQ(form->tblJobs.FieldByName("JOBSTATS").AsString(), "FINISHED");
  EXPECT_EQ(form->cboStatus->Text(), "FINISHED");
  // The changed status must come from a reread, not from an edit left pending on the job table.
  EXPECT_FALSE(form->tblJobs.IsEditing());
  Exec(Company(), "update JOBS set ENDDATE = '2026-12-28' where JOBNO = 'M2'");
  Open("M2");
  {
    base::SetShortDateMask("m/d/yyyy");
    // The date mask is global, so a destructor resets it at the end of the block, even if the
    // block is left early.
    struct TRestore {
      ~TRestore() { base::SetShortDateMask(""); }
    } restore;
    TModalScript modal;
    // Cancelling is enough: the finish date is expected in the header although the panel made no
    // change.
    modal.On<jobs::TFrmJobCtrlPnl>([](jobs::TFrmJobCtrlPnl& panel) { panel.SetModalResult(ui::mrCancel); });
    form->lblChangeStatus->Click();
    EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TFrmJobCtrlPnl"});
    // The job's finish date, read again after the panel, in the regional short date form.
    EXPECT_EQ(form->edtJobFinishDate->Text(), "12/28/2026");
  }
  ui::Application().ProcessMessages();
  // Without the right to the panel the user is told so.
  auto shown = coreui::TVyxFormLinker::Hooks().menuItemShown;
  // Denies every menu right, so the click must end in the warning and not in the control panel.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string&) { return false; };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  form->lblChangeStatus->Click();
  coreui::TVyxFormLinker::Hooks().menuItemShown = shown;
}

// The entry is looked up by its caption, since the test uses no field of the form for it. The
// lookup must succeed before the click, or a null pointer would be used.
TEST_F(GarageCommands, TheReportsMenusPaymentReportOpensThePaymentsReport) {
  ui::TMenuItem* entry = nullptr;
  for (int i = 0; i < form->pumReports->Items()->Count(); ++i)
    if (form->pumReports->Items()->Items(i)->Caption() == "Payment Report") entry = form->pumReports->Items()->Items(i);
  ASSERT_NE(entry, nullptr);
  auto saved = coreui::JobPrintServices().ShowPaymentReport;
  int shown = 0;
  // The replacement counts calls through a reference to a local, so the saved service goes back
  // before the result is checked.
  coreui::JobPrintServices().ShowPaymentReport = [&] { ++shown; };
  entry->Click();
  coreui::JobPrintServices().ShowPaymentReport = saved;
  EXPECT_EQ(shown, 1);
}

// The command turns the current line into a discount: quantity -1 at a price that is the entered
// percentage of the job total. A total of 250 with 10 entered gives 25, and 100 with 12.5 gives
// 12.5.
TEST_F(GarageCommands, TheJobDiscountPricesTheLineOffTheJobTotal) {
  struct Case {
    double total;
    const char* entry;
    double price;
  };
  for (const Case& c : {Case{250, "10", 25}, Case{0.05, "10", 0}, Case{100, "12.5", 12.5}}) {
    SCOPED_TRACE(c.total);
    // Each pass reuses the number S1, so the previous rows go first, details and operations before
    // the job they refer to.
    Exec(Company(), "delete from JOBDETL");
    Exec(Company(), "delete from OPERATIONS");
    Exec(Company(), "delete from JOBS");
    AddOrder("S1", "SO");
    AddLine("S1", 1, "Freeform", "DISC", "MISC", 1, c.total);
    form = std::make_unique<TfrmJobs>();
    // This value is static and outlives the form that was just replaced, so it is cleared before
    // the same job number is loaded again.
    TfrmJobs::LastLoadedJobNo().clear();
    OpenLines("S1");
    TScriptedDialogs dialogs;
    dialogs.ExpectInput("Please enter a discount percentage", c.entry);
    form->CalculateJobDiscount1->Click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // Only the start of the caption is compared; what follows the bracket is not pinned down.
    EXPECT_NE(dialogs.Shown()[0].Caption.find("Calculate Discount on Job Total ("), std::string::npos);
    EXPECT_DOUBLE_EQ(form->tblJobdet.FieldByName("UNITPRCE").AsFloat(), c.price);
    EXPECT_EQ(form->tblJobdet.FieldByName("QTY").AsFloat(), -1);
    // Drops the discount that is still being edited. After the last pass the line is back at
    // quantity 1, which the check after the loop relies on.
    form->tblJobdet.Cancel();
  }
  TScriptedDialogs dialogs;
  // Text that is not a number must bring the error and leave the line as it was, with no edit
  // started.
  dialogs.ExpectInput("Please enter a discount percentage", "ten");
  dialogs.Expect(ui::TMsgDlgType::mtError, "The number entered was not a valid number", ui::mrOk);
  form->CalculateJobDiscount1->Click();
  EXPECT_EQ(form->tblJobdet.FieldByName("QTY").AsFloat(), 1);
  EXPECT_FALSE(form->tblJobdet.IsEditing());
}

TEST_F(GarageCommands, TheDiscountIsOfferedOnThePriceColumnAlone) {
  AddOrder("S1", "SO");
  AddLine("S1", 1, "Freeform", "DISC", "MISC", 1, 10);
  OpenLines("S1");
  // The menu is swapped as the focused column changes, so both columns are focused in turn and the
  // second must clear it.
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlUNITPRCE);
  EXPECT_EQ(form->dbJobDetl->PopupMenu(), form->JobDisc);
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
  EXPECT_EQ(form->dbJobDetl->PopupMenu(), nullptr);
}

TEST_F(GarageCommands, SpeedEntryRefusesOutputsAndWorksOnTheInputsOfTheLinesGrid) {
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "MJ", "RELEASED");
  OpenLines("M1");
  ASSERT_TRUE(form->IOPanel->Visible());  // a to-stock type shows its inputs and outputs apart
  EXPECT_TRUE(form->nfbSpeed->Enabled());
  // Index 1 selects the outputs. The click handler is called directly after the index is set, and
  // it is what updates the speed entry button.
  form->RadioGroup1->SetItemIndex(1);
  form->RadioGroup1Click();
  EXPECT_FALSE(form->nfbSpeed->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Speed Entry is not available for job outputs.", ui::mrOk);
  // Calls the handler itself, since the button is disabled at this point: the handler has its own
  // refusal and does not rely on the button state.
  form->nfbSpeedClick();
  form->tnJobs->UserSelectPage(form->tbsHeader);
  EXPECT_FALSE(form->nfbSpeed->Enabled());
}

TEST_F(GarageCommands, OutputOffersThePagesGridAndNothingOnTheHeader) {
  AddOrder("S1", "SO");
  Open("S1");
  ui::TPopupMenu* menu = coreui::DmModule().mnuOutputPopup;
  // An empty menu yields false for either argument, so neither check below can pass just because
  // there are no items.
  auto allEnabled = [menu](bool enabled) {
    for (int i = 0; i < menu->Items()->Count(); ++i)
      if (menu->Items()->Items(i)->Enabled() != enabled) return false;
    return menu->Items()->Count() > 0;
  };
  form->bbnPrintListClick();
  EXPECT_EQ(core::GridOutputScreenName, "JobList");
  EXPECT_TRUE(allEnabled(true));
  menu->CloseUp();
  form->tnJobs->UserSelectPage(form->tbsHeader);
  form->bbnPrintListClick();
  // The header has no grid to output: the global grid must be null, and the entries are disabled
  // although the menu still opens.
  EXPECT_EQ(core::GridOutputGrid, nullptr);
  EXPECT_TRUE(allEnabled(false));
  menu->CloseUp();
  form->tnJobs->UserSelectPage(form->tbsDetail);
  form->bbnPrintListClick();
  EXPECT_EQ(core::GridOutputScreenName, "JobDetails");
  EXPECT_EQ(form->dbJobDetl->Bands(0).Caption, "Job Details for (S1)");
  menu->CloseUp();
}

TEST_F(GarageCommands, ADigitInActQtyOfACharacteristicItemIsRefusedWithTheMessage) {
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, UOM) values ('COIL', 'Coil', 'EA')");
  Exec(Company(), "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')");
  // This row links the item to the characteristic; it is what sets the COIL line apart from the
  // freeform one.
  Exec(Company(), "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('COIL', 'LOT')");
  AddOrder("S1", "SO");
  AddLine("S1", 1, "Stock", "COIL", "Stock", 5, 10);
  AddLine("S1", 2, "Freeform", "MISC", "MISC", 1, 10);
  OpenLines("S1");
  form->tblJobdet.First();
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlACTQTY);
  form->tblJobdet.Edit();
  // An unsaved change made before the key press. AddLine stores no description, so finding this
  // text gone afterwards shows that the refusal cancelled the whole edit, not only the digit.
  form->tblJobdet.FieldByName("DESCRIPT").SetAsString("changed");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "Sorry - This Item has Characteristics, please use the Issues && Receipts entry screen", ui::mrOk);
    char32_t key = U'5';
    form->dbJobDetlKeyPress(key);
    // The key is passed by reference, and zero means the handler swallowed it.
    EXPECT_EQ(key, 0u);
  }
  EXPECT_FALSE(form->tblJobdet.IsEditing());
  EXPECT_EQ(form->tblJobdet.FieldByName("DESCRIPT").AsString(), "");
  EXPECT_NE(form->dbJobDetl->FocusedColumn(), form->dbJobDetlACTQTY);
  // Tab moves on, and a line without characteristics takes the digit.
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlACTQTY);
  // The refusal moved the focus away, so the column is focused again first. No dialog is expected
  // from here on, and both keys must come back unchanged.
  TScriptedDialogs none;
  char32_t tab = U'\t';
  form->dbJobDetlKeyPress(tab);
  EXPECT_EQ(tab, U'\t');
  form->tblJobdet.Next();
  char32_t digit = U'5';
  form->dbJobDetlKeyPress(digit);
  EXPECT_EQ(digit, U'5');
}

TEST_F(GarageCommands, TheProfitTurnsRedBelowTheWarningOnAToStockTypeOnly) {
  Exec(Company(), "update SETUP set WARNING = 10");
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "MJ", "RELEASED");
  Open("M1");
  struct Case {
    const char* text;
    ui::TColor color;
  };
  // The order of the cases counts: red comes first, so 12 also proves that the colour is taken
  // back. 8.5 lies below the warning of 10, and an empty text counts as no warning.
  for (const Case& c : {Case{"8.5", ui::clRed}, Case{"12", ui::clWindow}, Case{"", ui::clWindow}}) {
    form->edtTotPercent->SetText(c.text);
    EXPECT_EQ(form->edtTotPercent->Color(), c.color) << c.text;
  }
  core::CurrentJobListMode = "SalesJobs";
  AddOrder("S1", "SO");
  Open("S1");
  // Starts from the plain colour, so the check below depends only on the text set next: 8.5 would
  // be red on a to-stock type but changes nothing here.
  form->edtTotPercent->SetColor(ui::clWindow);
  form->edtTotPercent->SetText("8.5");
  EXPECT_EQ(form->edtTotPercent->Color(), ui::clWindow);
}

}  // namespace
