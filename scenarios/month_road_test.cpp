// The month's road by one user, step after step through the areas' own objects and screens, with the books
// checked after each step; and the bad inputs along the road, each refused with a message and nothing changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "areas/analysis/operations/po_reports.h"
#include "areas/analysis/operations/wip_value.h"
#include "areas/bom/rollup/bom_rollup.h"
#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/items/master/item_utils.h"
#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/labor/job_track_labor.h"
#include "areas/jobs/material/job_ln_issue.h"
#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/cust_deposit.h"
#include "areas/receivables/pay_with_deposit.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/sales/invoice_status.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "areas/sales/orderform/apply_deposits.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "core/data/modules/program_state.h"
#include "areas/ledger/posting/generate_gl.h"
#include "areas/ledger/setup/fsetup.h"
#include "core/ui/reports/report_routines.h"
#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/cheque_run3.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/payables/supp_expense.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/purchasing/print/po_reprint.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "scenarios/month_fixture.h"
#include "scenarios/peer_session.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace scenarios {
namespace {

// A new payment of ACME begun on the customer payments screen, the customer chosen in its dialog.
receivables::TfrmPayWithDeposit* NewCustomerPayment() {
  testing_support::TModalScript modal;
  modal.On<receivables::TfrmSelectARCustomer>([](receivables::TfrmSelectARCustomer& d) {
    d.edtCustName->SetText("ACME");
    d.btnOK->Click();
  });
  receivables::TfrmPayWithDeposit::ShowCustomerPayments();
  auto* pay = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  if (pay) pay->nfBtnnewClick();
  return pay;
}

// The payment against the current invoice of the list, with its reference: the row's whole balance by its Pay
// button, or less typed into its paid amount.
void EnterPayment(receivables::TfrmPayWithDeposit& pay, double amount, const std::string& reference) {
  pay.edtAmount->SetValue(amount);
  pay.edtAmountEntered();
  pay.edtPayRef->SetText(reference);
  if (amount >= pay.mdInvoices.FieldByName("Balance").AsFloat()) {
    pay.PayRow();
    return;
  }
  pay.mdInvoices.Edit();
  pay.mdInvoices.FieldByName("PaidAmount").SetAsFloat(amount);
  pay.mdInvoices.Post();
}

// The payment saved, its question answered yes.
void SavePayment(testing_support::TScriptedDialogs& dialogs, receivables::TfrmPayWithDeposit& pay) {
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                 ui::mrYes);
  pay.btnUpdateClick();
}

class MonthRoadTest : public MonthTest {
 protected:
  // The made item's bill of two levels: a WIDGET takes two RAW and a SUB, made from one RAW; each level has a
  // sequence at MILL.
  void TwoLevelBill() {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, MORP, COST, STDCOSTQTY) VALUES ('SUB', "
         "'Sub-assembly', 'EA', 'MAIN', 'MAIN', 'M', 0, 1)");
    Exec("UPDATE ITEM SET MORP = 'M', STDCOSTQTY = 1 WHERE ITEMCODE = 'WIDGET'");
    Exec("UPDATE ITEM SET MORP = 'P' WHERE ITEMCODE = 'RAW'");
    int line = 0;
    for (const auto& [no, parent] : {std::pair<double, std::string>{1, "WIDGET"}, {2, "SUB"}}) {
      Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (?, ?, 'STD')", {no, parent});
      Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (?, ?, 'STD', ?, 1)",
           {no + 1000, no, parent});
      Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, ISOUTSIDE, SETUPHOURS, UTILIZATION, "
           "PARTSHOUR, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, '10', 'MILL', 'F', 0, 1, 4, 0)",
           {no + 1000});
    }
    for (const auto& [master, parent, child, usage] :
         {std::tuple<double, const char*, const char*, double>{1001, "WIDGET", "RAW", 2}, {1001, "WIDGET", "SUB", 1},
          {1002, "SUB", "RAW", 1}})
      Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, DESCTYPE, UOM, INOUT, LINNO, USAGE, "
           "FIXORVAR, SCRPERCE, COSTRATIO) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, ?, 'S', 'Stock', 'EA', 'Input', ?, ?, "
           "'V', 0, 0)",
           {master, std::string(parent), std::string(child), ++line, usage});
  }
  // The roll-up's breakdown of the item, summed over both levels.
  double Breakdown(const std::string& item, const std::string& type = "") {
    return Number("select coalesce(sum(THISLEVEL + ROLLEDUP), 0) from ITEMCOST where ITEMCODE = :P1" +
                      std::string(type.empty() ? "" : " and COSTTYPE = :P2"),
                  type.empty() ? std::vector<base::Variant>{item} : std::vector<base::Variant>{item, type});
  }

  // A stock movement posted in a transaction of its own, as the stock screens post them.
  void PostStock(const std::string& item, const std::string& loc, double qty, double cost,
                 base::TDateTime date = {}) {
    ui::TOwned<inventory::TItemTransObj> t(ui::Create<inventory::TItemTransObj>(nullptr, &Company()));
    t->SetItemCd(item);
    t->SetItemLoc(loc);
    t->TransDt = date.value == 0 ? today_ : date;
    t->TransType = inventory::ihtStkAdj;
    t->TransQty = qty;
    t->TransCost = cost;
    t->UpdateItemAvgCost = qty > 0;
    t->BeginTrans();
    try {
      t->Post();
      t->CommitTrans();
    } catch (...) {
      t->RollbackTrans();
      throw;
    }
    Expect(item, loc, qty);
  }
  void TransferStock(const std::string& from, const std::string& to, double qty) {
    ui::TOwned<inventory::TFrmStockTransfr> form(ui::Create<inventory::TFrmStockTransfr>(nullptr));
    form->rbLocation->SetChecked(true);
    form->edtLocation->SetText(from);
    ASSERT_TRUE(form->btnLoadClick());
    inventory::TInvToCombo* target = form->TypeList().InvTypes(0)->InvFrom(0)->AddInvTo();
    target->SetToLocation(to);
    target->SetTransQty(qty);
    ASSERT_TRUE(form->btnTransferClick());
    Expect("RAW", from, -qty);
    Expect("RAW", to, qty);
  }
  // Count 42, frozen now with the item's stock at the location, counted at `counted` and posted.
  void PostCount(const std::string& item, const std::string& loc, double counted) {
    const double onHand = Expected(item, loc);
    Exec("INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, STSTATUS) VALUES (500, 42, CURRENT_TIMESTAMP, "
         "'Month end', 'New')");
    Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, COST, QTYCOUNT, "
         "QTYDIFF, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (1, 500, ?, 'Item', 'EA', ?, ?, "
         "(SELECT AVGCOST FROM ITEM WHERE ITEMCODE = ?), NULL, NULL, 0, 0, 0)",
         {base::Variant(item), base::Variant(loc), base::Variant(onHand), base::Variant(item)});
    inventory::TfrmStockCount::ShowStockCounts();
    inventory::TfrmStockCount* form = inventory::TfrmStockCount::Instance();
    ASSERT_NE(form, nullptr);
    form->pgcStockCount->UserSelectPage(form->tsDetail);
    ASSERT_EQ(form->pgcStockCount->ActivePage(), form->tsDetail);
    ASSERT_TRUE(form->mdDetail.Locate("UNINUM", base::Variant(1.0)));
    form->grdDetail->SetFocusedColumn(form->colCount);
    form->grdDetail->UserEditCell(base::FloatToStr(counted));
    if (form->mdDetail.IsEditing()) form->mdDetail.Post();
    form->pgcStockCount->UserSelectPage(form->tsList);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Post stock count no. 42 - Month end?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Locations with Qty change:  1", ui::mrOk);
    form->btnPost->Click();
    form->Free();
    Expect(item, loc, counted - onHand);
  }
  purchasing::TFrmPOReceipts* OpenReceipts(const std::string& poNo = "P1", double line = 1) {
    purchasing::TFrmPOReceipts::ShowReceipts(poNo, 0);
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
    EXPECT_NE(form, nullptr);
    if (form) { EXPECT_TRUE(form->dxPoDetl.Locate("UNIQU_", base::Variant(line))); }
    return form;
  }
  // The PO's line received over two locations in one receipt.
  void ReceivePO(double main, double dock, const std::string& poNo = "P1", double line = 1) {
    purchasing::TFrmPOReceipts* form = OpenReceipts(poNo, line);
    ASSERT_NE(form, nullptr);
    form->dxPoDetl.Edit();
    form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText(base::FloatToStr(main));
    form->dxPoDetl.Post();
    purchasing::TDmPoDetlTrxn* module = form->GetLineModule();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->AppendLine());
    module->SetLineLocation("DOCK");
    module->SetLineQty(dock);
    ASSERT_TRUE(module->PostPendingEdit());
    form->actUpdateExecute();
    form->Free();
    Expect("RAW", "MAIN", main);
    Expect("RAW", "DOCK", dock);
  }
  purchasing::TPOInvoiceEntry InvoiceEntry(const std::string& number) {
    purchasing::TPOInvoiceEntry e;
    e.Start(1000 + (++invoices_), "Acme", "USD", 1, "30 Days");
    e.Header.INVNO = number;
    e.Header.DESCRIPT = "Invoice No: " + number;
    return e;
  }
  ledger::TGenerateGL PostLedger() {
    ledger::TGenerateGL gl;
    gl.Open();
    EXPECT_TRUE(gl.PreProcess()) << gl.Message;
    if (!gl.NothingToPost) { EXPECT_TRUE(gl.Post()) << gl.Message; }
    return gl;
  }
  // The opened PO printed by number, to the preview: the order is then "Printed".
  void PrintPO() {
    coreui_tests::TProgramFolder program;
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    purchasing::PrintPOByNumber("P1");
    coreui::ReportPrintSettings() = {};
  }
  // Make job J1, new: two WIDGETs from four RAW, through one sequence at MILL.
  void NewJob() {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, JOBS_JOBDAYS) VALUES ('J1', "
         "'Widgets', 'MAKE', 'NEW', ?, ?, 1)",
         {today_, today_ + 1});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT, "
         "SUBCON_SERV_ELIGIBLE) VALUES (900, 'J1', 10, 'RAW', 'Stock', 'Stock', 'Input', 4, 0, 'EA', 'F')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, "
         "PRIMOUT, UNIT, DESCRIPT) VALUES (901, 'J1', 20, 'WIDGET', 'Stock', 'Stock', 'Output', 2, 0, 100, 'T', "
         "'EA', 'Widgets made')");
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, ORDERQTY, STARTQTY, "
         "UTILIZATION, PARTSHOUR, SATAUS) VALUES (11, 'J1', '10', 'MILL', 'F', 'F', 2, 2, 1, 5, 'Next')");
    int id = 110;
    for (const char* type : {"LABOR", "SETUP", "FIXOH"})
      Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) VALUES (?, 'J1', 11, ?, 0)",
           {base::Variant(id++), base::Variant(std::string(type))});
  }
  // The jobs ticked on the control panel's New list and released; no traveler printed.
  void ReleaseOnControlPanel(const std::vector<std::string>& jobNos = {"J1"}) {
    jobs::TFrmJobCtrlPnl::ShowPanel(jobNos.size() == 1 ? jobNos[0] : "");
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Action(), jobs::jcpNew);
    testing_support::TModalScript modal;
    modal.On<jobs::TfrmJobReleaseWarning>([](jobs::TfrmJobReleaseWarning& f) {
      f.rbRelease->UserClick();
      f.btnOK->Click();
    });
    for (const std::string& jobNo : jobNos) {
      ASSERT_TRUE(panel->dxNewJobs.Locate("JOBNO", base::Variant(jobNo))) << jobNo;
      panel->grdNewJobs->SetFocusedColumn(panel->grdNewJobs->ColumnByFieldName("CHANGE_STATUS"));
      panel->grdNewJobs->UserToggleCheck();
    }
    EXPECT_EQ(panel->PendingNew, static_cast<int>(jobNos.size()));
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrNo);
    panel->btnUpdateNew->Click();
    panel->Free();
  }
  // Every finished job selected on the control panel's Finished list and closed.
  void CloseOnControlPanel(const std::string& jobNo = "J1", int finished = 1) {
    jobs::TFrmJobCtrlPnl::ShowPanel(jobNo);
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    ASSERT_NE(panel, nullptr);
    if (jobNo.empty()) panel->rgpAction->UserSelect(jobs::jcpFinished);
    EXPECT_EQ(panel->Action(), jobs::jcpFinished);
    panel->btnSelectAllFinished->Click();
    EXPECT_EQ(panel->PendingFinished, finished);
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Close the selected jobs?", ui::mrYes);
    panel->btnUpdateFinished->Click();
    panel->Free();
  }
  // The job's input line of the item issued from the location on the job issues screen.
  void IssueToJob(const std::string& loc, double qty, const std::string& jobNo = "J1",
                  const std::string& item = "RAW") {
    ui::TOwned<jobs::TFrmJobLnIssue> form(
        ui::Create<jobs::TFrmJobLnIssue>(nullptr, jobs::TJobLnIssueVariant::JobIssues()));
    form->LoadJob(jobNo);
    const double line = Number("select min(JOBDETNO) from JOBDETL where JOBNO = :P1 and REFID = :P2 and INOUT = "
                               "'Input'",
                               {jobNo, item});
    ASSERT_TRUE(form->dxLines.Locate("JOBDETNO", base::Variant(line))) << item << " on " << jobNo;
    jobs::TDmJbLnTrxn* module = form->GetLineModule();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->dxItemInv.Locate("ITEMLOC", base::Variant(loc)));
    module->SetLineQty(qty);
    ASSERT_TRUE(module->PostPendingEdit());
    ASSERT_TRUE(form->PostEntries());
    Expect(item, loc, -qty);
  }
  void PostLabour(double fromHour, double toHour, double completed, const std::string& jobNo = "J1") {
    jobs::TfrmJobTrackLabor::ShowLabor(jobNo, false, "");
    jobs::TfrmJobTrackLabor* form = jobs::TfrmJobTrackLabor::Instance();
    ASSERT_NE(form, nullptr);
    const base::TDateTime day = base::Date() - 1.0;
    form->dtpLaborWorkDate->SetDate(day);
    form->dtpStdWorkDate->SetDate(day);
    ASSERT_TRUE(form->SelectWorker(false, 7));
    ASSERT_TRUE(form->dxActual.Locate("STAGE", {base::Variant("10")}));
    form->dxActual.Edit();
    form->dxActual.FieldByName("NEW_STARTTIME").SetAsFloat(fromHour / 24);
    form->dxActual.FieldByName("NEW_ENDTIME").SetAsFloat(toHour / 24);
    form->dxActual.FieldByName("NEW_HOURS").SetAsFloat(toHour - fromHour);
    form->dxActual.FieldByName("NEW_COMPL").SetAsFloat(completed);
    form->dxActual.Post();
    form->btnLaborUpdateClick();
    form->Free();
  }
  // The job's one output received into its receipt location on the job receipts screen.
  void ReceiveFromJob(double qty, const std::string& jobNo = "J1", const std::string& item = "WIDGET") {
    ui::TOwned<jobs::TFrmJobReceipts> form(ui::Create<jobs::TFrmJobReceipts>(nullptr));
    ASSERT_TRUE(form->LoadJob(jobNo));
    form->dxOutputs.Edit();
    form->dxOutputs.FieldByName("RECEIPT_QTY").SetAsFloat(qty);
    form->dxOutputs.Post();
    ASSERT_TRUE(form->PostReceipts());
    Expect(item, "MAIN", qty);
  }
  // The job's cost by the stock ledger and the sequences' cost rows: what went in less what came out.
  double JobWip(const std::string& jobNo = "J1") {
    return -Number("select coalesce(sum(QTY * COST), 0) from ITEMH where ITEMH_JOBNO = :P1 and TYPES = 'ISSUE'",
                   {jobNo}) +
           Number("select coalesce(sum(COST), 0) from STAGECOST where JOBNO = :P1", {jobNo}) -
           Number("select coalesce(sum(QTY * COST), 0) from ITEMH where ITEMH_JOBNO = :P1 and TYPES = 'JOBREC'",
                  {jobNo});
  }
  // The bank CHQ reconciled from nothing: every line of the statement matched, the new balance as typed.
  void Reconcile(double statementBalance) {
    Exec("update BANKACCS set BACC_ACTIVE = 'T', BACC_RECONCILE = 'T' where BANKCODE = 'CHQ'");
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    ui::TOwned<ledger::TfrmBusCash> f(ui::Create<ledger::TfrmBusCash>(nullptr));
    f->Prepare("CHQ", "Cheques", "NEW", 0);
    f->LoadReconciliation();
    EXPECT_EQ(f->dxMemData.RecordCount(), 2) << "the customer's payment and the supplier's";
    for (f->dxMemData.First(); !f->dxMemData.Eof(); f->dxMemData.Next()) f->ToggleMatch();
    f->EdPrevBalance->SetValue(0);
    f->EdNewBalance->SetValue(statementBalance);
    f->ednewdesc->SetText("Month end");
    f->ednewref->SetText("ST-1");
    f->EdNewBalanceExit();
    ASSERT_TRUE(f->btnUpdate->Enabled());
    f->btnUpdateClick();
  }
  // The month closed: the financial cut-off moved to today on its screen.
  void ClosePeriod() {
    auto* s = ui::Create<ledger::TFrmFSetup>(&ui::Application());
    s->dxDBDateEditFDate->UserSetDateTime(today_);
    s->edtFORWARDDAYS->SetValue(5);
    s->btnOKClick();
    s->Free();
    core::FreeLedgerSettings();
  }
  // The supplier's invoices paid by transfer from the bank CHQ through payment processing and the check run.
  void PaySupplier() {
    Exec("insert into PAYTYPES (PTYPE, DESCRIP, METHOD) values ('EFT', 'Transfer', 'MANUAL')");
    shell::ClearMenuCommands();
    purchasing::InstallPayablesCommands();
    testing_support::TModalScript modal;
    bool selected = false;
    modal.On<purchasing::TfrmSuppExpPay>([&](purchasing::TfrmSuppExpPay& f) {
      f.PaymentDate->SetText(base::DateToStr(base::Date()));
      f.PaymentType->SetText("EFT");
      f.CashAccount->SetText("CHQ");
      for (f.memExpense.First(); !f.memExpense.Eof(); f.memExpense.Next()) {
        f.SelectCurrent(true);
        selected = true;
      }
      EXPECT_TRUE(f.btnUpDatePayClick());
      if (coreui::TVyxForm::FindInstance<purchasing::TfrmSuppExpPay>()) f.Close();
    });
    modal.On<purchasing::TfrmChequeProduce>([](purchasing::TfrmChequeProduce& p) { p.btnPrintChecksClick(); });
    modal.On<purchasing::TfrmChequeRun2>([](purchasing::TfrmChequeRun2& r) { EXPECT_TRUE(r.btnPrintChecksClick()); });
    modal.On<purchasing::TfrmChequeRun3>([this](purchasing::TfrmChequeRun3& post) {
      dialogs_.ExpectShowMessage("Payments posted successfully");
      post.btnPostChecksClick();
    });
    (*shell::FindMenuCommand("PaymentProcessing2"))(nullptr);
    EXPECT_TRUE(selected);
    shell::ClearMenuCommands();
  }
  // Sales order SO1 of ACME for two WIDGETs at 40, picked from MAIN.
  void PickOrder(double qty) {
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME, FCURRENCY, CURRATE) "
         "VALUES ('SO1', 'SO', 'ORDERED', 'F', 'ACME', 'ACME', 'Widgets for Acme', 'USD', 1)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, INOUT, REFID, DESCRIPT, QTY, ACTQTY, "
         "INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST, UNIT, REQDATE, "
         "SUBCON_SERV_ELIGIBLE) VALUES "
         "(950, 'SO1', 1, 'Stock', 'Stock', 'Input', 'WIDGET', 'Widgets', 2, 0, 0, 40, 40, 0, 0, 0, 0, 'GST', 'ACME', "
         "'EA', ?, 'F')",
         {today_});
    PickLine("SO1", 950, qty);
  }
  // An order's line picked from MAIN on the picking screen.
  void PickLine(const std::string& order, double line, double qty) {
    jobs::TFrmJobSOPicking::ShowPicking(order, false);
    jobs::TFrmJobSOPicking& form = jobs::TFrmJobSOPicking::Instance();
    ASSERT_TRUE(form.dxLines.Locate("JOBDETNO", base::Variant(line)));
    jobs::TDmJbLnTrxn* module = form.GetLineModule();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->dxItemInv.Locate("ITEMLOC", base::Variant("MAIN")));
    module->SetLineQty(qty);
    ASSERT_TRUE(module->PostPendingEdit());
    ASSERT_TRUE(form.PostEntries());
    jobs::TFrmJobSOPicking::FreeInstance();
    Expect("WIDGET", "MAIN", -qty);
  }
  // What the order shipped, invoiced to ACME and printed.
  void InvoiceOrder(const std::string& order) {
    core::TSalesInvoice invoice;
    invoice.LoadOrderInvoice(order, "ACME", today_);
    invoice.Save();
    ASSERT_TRUE(core::SetInvoiceStatus(order, "Printed", 1));
  }
  // An account's balance in the ledger, debits less credits.
  double GlBalance(const std::string& account) {
    return Number("select coalesce(sum(DEBIT), 0) - coalesce(sum(CREDIT), 0) from GLFILE where ACCOTNO = :P1",
                  {account});
  }
  // The customer's balance by the invoices and the payments written against them.
  double CustomerBalance() {
    return Number("select coalesce(sum(AMOUNT), 0) from INVOICE where CUSTNAME = 'ACME'") -
           Number("select coalesce(sum(P.AMOUNT), 0) from PAYMENT P join INVOICE I on (I.REFNO = P.REFNO) where "
                  "I.CUSTNAME = 'ACME'");
  }
  // The job's net WIP as the WIP value report builds it.
  double ReportedWip(const std::string& jobNo = "J1") {
    ui::TOwned<analysis::TfrmWIPValue> report(ui::Create<analysis::TfrmWIPValue>(nullptr));
    report->BuildWIPTable();
    db::TMemData& t = report->tblWIPValue;
    return t.Locate("JOBNO", base::Variant(jobNo)) ? t.FieldByName("NetWIP").AsFloat() : 0;
  }
  // Received, not invoiced, as the "Received Not Invoiced Listing" builds it over every open order.
  double ReportedReceivedNotInvoiced() {
    ui::TOwned<analysis::TfrmPORNIRecon> report(ui::Create<analysis::TfrmPORNIRecon>(nullptr));
    report->BuildRNITable();
    double total = 0;
    db::TMemData& t = report->tblRNI;
    for (t.First(); !t.Eof(); t.Next()) total += t.FieldByName("RNITotal").AsFloat();
    return total;
  }
  double ReceivedNotInvoiced() {
    return Number("select coalesce(sum(R.QTYR * R.PRICE), 0) from PORECS R") -
           Number("select coalesce(sum(MATCHED * PRICE), 0) from PODETL");
  }
  // A sales order of ACME taken on the order screen: the new-order dialog, then one line typed into the lines
  // grid, each cell left by Tab, and saved. The order's number.
  std::string TakeOrder(const std::string& item, double qty) {
    Exec("UPDATE JOBTYPE SET TYPEPREFIX = 'SO' WHERE JOBTYPE = 'SO'");
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('NT', 'None', 0, 'T')");
    Exec("UPDATE SETUP SET NONTAXSHIPTAXCODE = 'NT', AUTOJOB = 'T', DEFAULTSALETYPE = 'SO'");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, "
         "NULL)");
    core::CurrentJobListMode = "SalesJobs";
    core::CurrentUserAdminLevel = "T";
    std::string no;
    {
      testing_support::TModalScript modal;
      modal.On<sales::TfrmNewSalesOrder>([](sales::TfrmNewSalesOrder& d) {
        d.edtCustomer->SetText("ACME");
        d.btnOk->Click();
      });
      auto form = std::make_unique<sales::TfrmJobs>();
      form->bbnAddClick();
      no = form->tblJobs.FieldByName("JOBNO").AsString();
      form->Show();
      form->tnJobs->UserSelectPage(form->tbsDetail);
      form->bbnAddLineClick();
      ui::TDBGrid& grid = *form->dbJobDetl;
      grid.SetFocus();
      for (const std::string& typed : {item, base::FloatToStr(qty)}) {
        grid.UserTypeInCell(typed);
        if (grid.InplaceEditor()) grid.InplaceEditor()->UserKey(ui::vk::Tab);
      }
      form->tblJobdet.Post();
      form.reset();
    }
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    sales::TfrmJobs::LastLoadedJobNo().clear();
    return no;
  }
  // A new shipment of what the order has picked, made on the order screen's shipping page.
  void ShipOnOrderScreen(const std::string& order) {
    core::CurrentJobListMode = "SalesJobs";
    core::CurrentUserAdminLevel = "T";
    {
      auto form = std::make_unique<sales::TfrmJobs>();
      form->dbcOrdered->SetChecked(true);
      form->RefreshJobList();
      ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant(order)));
      form->dbgJobsClick();
      form->tnJobs->UserSelectPage(form->tbsInvoice);
      ASSERT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
      form->BitBtn1->UserClick();
    }
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    sales::TfrmJobs::LastLoadedJobNo().clear();
  }
  // What the order's deposit has left, applied to the invoice on the deposits dialog.
  void ApplyDeposit(double refNo, double amount) {
    ui::TOwned<sales::TfrmApplyDeposits> d(ui::Create<sales::TfrmApplyDeposits>(nullptr));
    d->LoadInvoice(refNo);
    d->ShowInvoiceInfo();
    d->LoadOpenDeposits();
    ASSERT_EQ(d->memDeposit_.RecordCount(), 1);
    d->memDeposit_.Edit();
    d->memDeposit_.FieldByName("QTY").SetAsFloat(amount);
    d->memDeposit_.Post();
    EXPECT_EQ(d->ValidateApplications(), "");
    dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The deposit application has posted successfully.", ui::mrOk);
    EXPECT_TRUE(d->PostApplications());
  }
  // A deposit of ACME for the order, entered on the customer deposits screen.
  void TakeDeposit(const std::string& order, double amount) {
    auto* s = ui::Create<receivables::TfrmCustDeposit>(&ui::Application());
    s->btnNewClick();
    db::TQuery& d = s->qryDetail;
    d.FieldByName("CUSTNAME").SetAsString("ACME");
    d.FieldByName("JOBNO").SetAsString(order);
    d.FieldByName("DEPOSITREF").SetAsString("DEP 1");
    d.FieldByName("TYPES").SetAsString("CHQ");
    d.FieldByName("BANKCODE").SetAsString("CHQ");
    d.FieldByName("DEPOSITAMOUNT").SetAsFloat(amount);
    s->btnUpdateClick();
    EXPECT_EQ(s->EditMode(), 0) << "the deposit was saved";
    s->Free();
  }
  // An MRP session over the open demand, every convertible line of each level ticked and converted, to the end.
  void RunMrp() {
    mrp::TMRPObj mrp;
    mrp::TMRPSessionRec session;
    mrp.CreateSession(session);
    for (int guard = 0; session.Id != -1 && guard < 10; ++guard) {
      mrp.SelectAllPlanLines(session, true, "");
      mrp::TMRPSessionRec next;
      mrp.ConvertLevel(session, "", next);
      session = next;
    }
    EXPECT_EQ(session.Id, -1) << "the session ran to its end";
  }
  testing_support::TScriptedDialogs dialogs_;
  int invoices_ = 0;
};

TEST_F(MonthRoadTest, AMonthOfStockPurchasesAndPostingKeepsTheBooks) {
  CheckBooks("the company was made");

  TwoLevelBill();
  bom::RunSingleRollup("WIDGET", "STD");
  EXPECT_NEAR(Breakdown("WIDGET", "Mat."), 3 * 4, 1e-9) << "three RAW at 4 over the two levels";
  EXPECT_NEAR(Number("select COST from ITEM where ITEMCODE = 'SUB'"), Breakdown("SUB"), 1e-9);
  EXPECT_NEAR(Number("select COST from ITEM where ITEMCODE = 'WIDGET'"), Breakdown("WIDGET"), 1e-9);
  EXPECT_GT(Breakdown("WIDGET", "Labor."), 0) << "the routing's labour";
  EXPECT_EQ(Number("select count(*) from BOMMASTER where ROLL_UPD_DATE is not null"), 2);
  CheckBooks("the cost roll-up");

  PostStock("RAW", "MAIN", 20, 4);
  CheckBooks("stock received");
  PostStock("RAW", "MAIN", -2, 4);
  CheckBooks("stock adjusted");
  TransferStock("MAIN", "DOCK", 5);
  CheckBooks("stock transferred");
  EXPECT_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'RAW'"), 18);
  PostCount("RAW", "MAIN", 12);
  CheckBooks("a stock count posted");
  EXPECT_EQ(Value("select STSTATUS from STMASTER where UNUM = 500"), "Updated");
  EXPECT_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'RAW'"), 17);

  PrintPO();
  EXPECT_EQ(Value("select STATUS from PORDER where PONUM = 'P1'"), "Printed");
  CheckBooks("the PO printed");
  ReceivePO(6, 4);
  CheckBooks("the PO received into two locations");
  EXPECT_EQ(Number("select count(*) from PORECS where PONUM = 'P1'"), 2);
  EXPECT_EQ(Number("select QTYR from PODETL where UNIQU_ = 1"), 10);
  EXPECT_NEAR(ReceivedNotInvoiced(), 50, 0.005);
  EXPECT_NEAR(ReportedReceivedNotInvoiced(), ReceivedNotInvoiced(), 0.005) << "the received-not-invoiced listing";

  purchasing::TPOInvoiceEntry invoice = InvoiceEntry("A-100");
  ASSERT_EQ(invoice.Lines.size(), 1u);
  invoice.SetMatched(0, true);
  invoice.SetTyped(invoice.MatchedNett, invoice.MatchedTax, invoice.MatchedShip);
  ASSERT_TRUE(invoice.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(invoice.Update());
  CheckBooks("the supplier invoice entered");
  EXPECT_NEAR(ReceivedNotInvoiced(), 0, 0.005);
  EXPECT_NEAR(ReportedReceivedNotInvoiced(), 0, 0.005) << "the received-not-invoiced listing";
  EXPECT_NEAR(Number("select APPROAMT - coalesce(AMOUNTPAID, 0) from EXPENSEHEAD"), 55, 0.005);
  PaySupplier();
  CheckBooks("the supplier paid");
  EXPECT_EQ(Number("select count(*) from EXPENSEPAID where PAID = 'T'"), 1);
  EXPECT_NEAR(Number("select APPROAMT - coalesce(AMOUNTPAID, 0) from EXPENSEHEAD"), 0, 0.005);

  NewJob();
  ReleaseOnControlPanel();
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = 'J1'"), "RELEASED");
  CheckBooks("the job released");
  IssueToJob("MAIN", 4);
  CheckBooks("material issued to the job");
  // 17 RAW at 4 and the PO's 10 at 5 make the average cost the issue takes.
  EXPECT_NEAR(JobWip(), 4 * (17 * 4 + 10 * 5) / 27.0, 0.005);
  PostLabour(8, 10, 2);
  CheckBooks("labour posted");
  EXPECT_NEAR(Number("select coalesce(sum(COST), 0) from STAGECOST where JOBNO = 'J1' and TYPES = 'LABOR'"), 60,
              0.005);
  EXPECT_NEAR(ReportedWip(), JobWip(), 0.005) << "the WIP value report";
  ReceiveFromJob(2);
  CheckBooks("the job's outputs received");
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = 'J1'"), "FINISHED");
  EXPECT_NEAR(JobWip(), 0, 0.005) << "the final receipt takes the job's whole cost";
  EXPECT_NEAR(ReportedWip(), JobWip(), 0.005) << "the WIP value report";
  CloseOnControlPanel();
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = 'J1'"), "CLOSED");
  CheckBooks("the job closed");
  EXPECT_NEAR(JobWip(), 0, 0.005) << "closing moves no cost";

  PickOrder(2);
  CheckBooks("the order picked");
  InvoiceOrder("SO1");
  CheckBooks("the order invoiced");
  EXPECT_NEAR(Number("select AMOUNT from INVOICE where JOBNO = 'SO1'"), 80, 0.005) << "2 x 40, the line untaxed";
  EXPECT_NEAR(CustomerBalance(), 80, 0.005);
  {
    receivables::TfrmPayWithDeposit* pay = NewCustomerPayment();
    ASSERT_NE(pay, nullptr);
    ASSERT_EQ(pay->mdInvoices.RecordCount(), 1);
    // A payment larger than the invoice is refused and writes nothing.
    const double bookedBefore = CustomerBalance();
    pay->edtAmount->SetValue(100.0);
    pay->edtAmountEntered();
    pay->mdInvoices.Edit();
    pay->mdInvoices.FieldByName("PaidAmount").SetAsFloat(100);
    pay->mdInvoices.Post();
    pay->edtPayRef->SetText("CHQ 501");
    {
      testing_support::TScriptedDialogs refused;
      refused.Expect(ui::TMsgDlgType::mtInformation, "Sorry - You may not over pay any invoices", ui::mrOk);
      pay->btnUpdateClick();
    }
    EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);
    EXPECT_NEAR(CustomerBalance(), bookedBefore, 0.005);
    CheckBooks("a payment larger than the invoice");

    EnterPayment(*pay, 80, "CHQ 501");
    EXPECT_NEAR(pay->AmtToMatch(), 0, 0.005);
    SavePayment(dialogs_, *pay);
    pay->Free();
  }
  CheckBooks("the customer's payment applied");
  EXPECT_NEAR(CustomerBalance(), 0, 0.005);
  EXPECT_FALSE(Value("select FULLPAYDATE from INVOICE where JOBNO = 'SO1'") == "<null>");
  // An invoice for more than was shipped: everything shipped is invoiced, so a second one is refused.
  {
    const double invoices = Number("select count(*) from INVOICE");
    core::TSalesInvoice again;
    again.LoadOrderInvoice("SO1", "ACME", today_);
    try {
      again.Save();
      ADD_FAILURE() << "a second invoice of what was shipped once was saved";
    } catch (const core::EVyxError& e) {
      EXPECT_NE(std::string(e.what()).find("The invoice has no line items."), std::string::npos) << e.what();
    }
    EXPECT_EQ(Number("select count(*) from INVOICE"), invoices);
    EXPECT_EQ(Number("select INVOICEQTY from JOBDETL where JOBDETNO = 950"), 2);
    CheckBooks("an invoice for more than was shipped");
  }

  const double unposted = Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'");
  EXPECT_GT(unposted, 0) << "the receipt and the invoice leave ledger rows to post";
  PostLedger();
  CheckBooks("the ledger rows posted in a batch");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0);
  // The ledger's control accounts agree with the sub-ledgers' own sums (each type posts to the account of its name).
  EXPECT_NEAR(GlBalance("ARASSET"), CustomerBalance(), 0.005) << "receivables";
  EXPECT_NEAR(-GlBalance("APLIAB") - GlBalance("APTAXPORTIONLIAB"), Number("select coalesce(sum(APPROAMT - coalesce(AMOUNTPAID, 0)), 0) from EXPENSEHEAD"),
              0.005)
      << "payables";
  EXPECT_NEAR(-GlBalance("PORNILIAB"), ReceivedNotInvoiced(), 0.005) << "received, not invoiced";
  EXPECT_NEAR(GlBalance("INVTWIPASSET"), JobWip(), 0.005) << "work in progress";
  // What was picked is all invoiced: the invoice takes off the clearing account what the pick put on it.
  EXPECT_NEAR(GlBalance("PICKNOTINVCASSET"), 0, 1e-9) << "picked, not invoiced";
  // The bank statement agrees with the bank's account: the customer's 80 in, the supplier's 55 out.
  Reconcile(25);
  CheckBooks("the bank reconciled");
  EXPECT_NEAR(Number("select NEWBLAN from RECONCIL where REF = 'ST-1'"), GlBalance("BANK1000"), 0.005);
  EXPECT_EQ(Number("select count(*) from PAYMENT where RECONNO is null"), 0);
  EXPECT_EQ(Number("select count(*) from EXPENSEPAID where RECONNO is null and PAID = 'T'"), 0);
  // A second batch finds nothing left and posts nothing twice.
  const double glRows = Number("select count(*) from GLFILE");
  EXPECT_GT(glRows, 0);
  PostLedger();
  CheckBooks("a second batch");
  EXPECT_EQ(Number("select count(*) from GLFILE"), glRows);

  // The month closed, a late adjustment dated in it waits unposted and nothing reaches the closed month.
  ClosePeriod();
  EXPECT_EQ(Number("select datediff(day from current_date to FDATE) from FSETUP"), 0);
  PostStock("RAW", "MAIN", -1, 4, today_ - 1);
  CheckBooks("a late adjustment");
  EXPECT_GT(PostLedger().NoPeriodCount, 0);
  EXPECT_EQ(Number("select count(*) from GLFILE"), glRows);
  CheckBooks("the month closed");
}

// Many small lines picked at an average cost that runs to many places, in two rounds with the average moved
// between them, and invoiced after each: the invoices take off the clearing account to the last fraction what
// the picks put on it.
TEST_F(MonthRoadTest, LinesPickedAtAnAwkwardAverageAreInvoicedAtWhatThePicksBooked) {
  PostStock("WIDGET", "MAIN", 10, 1.2345);
  PostStock("WIDGET", "MAIN", 5, 1.3);
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME, FCURRENCY, CURRATE) "
       "VALUES ('SO2', 'SO', 'ORDERED', 'F', 'ACME', 'ACME', 'Small lines', 'USD', 1)");
  const std::vector<double> lines = {960, 961, 962, 963, 964, 965, 966};
  for (double line : lines)
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, INOUT, REFID, DESCRIPT, QTY, ACTQTY, "
         "INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST, UNIT, REQDATE, "
         "SUBCON_SERV_ELIGIBLE) VALUES (?, 'SO2', ?, 'Stock', 'Stock', 'Input', 'WIDGET', 'Widgets', 2, 0, 0, 3, 3, "
         "0, 0, 0, 0, 'GST', 'ACME', 'EA', ?, 'F')",
         {line, line - 959, today_});
  auto pickedValue = [this] {
    return Number("select coalesce(sum(-(QTY * COST)), 0) from ITEMH where TYPES = 'PICK' and ITEMH_JOBNO = 'SO2'");
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (double line : lines) PickLine("SO2", line, 1);
    core::TSalesInvoice invoice;
    invoice.LoadOrderInvoice("SO2", "ACME", today_);
    invoice.Save();
    ASSERT_TRUE(core::SetInvoiceStatus("SO2", "Printed", round));
    EXPECT_NEAR(Number("select sum(EXTCOST) from INVDETL where JOBNO = 'SO2'"), pickedValue(), 1e-9);
    if (round == 1) PostStock("WIDGET", "MAIN", 3, 1.4321);  // the second round picks at another average
  }
  EXPECT_GT(std::fabs(pickedValue() * 100 - std::round(pickedValue() * 100)), 0.1) << "the picks book part cents";
  PostLedger();
  CheckBooks("the small lines picked, invoiced and posted");
  EXPECT_NEAR(GlBalance("PICKNOTINVCASSET"), 0, 1e-9) << "picked, not invoiced";
  EXPECT_NEAR(GlBalance("COGSEXP"), pickedValue(), 1e-9) << "the cost of the goods sold is what left stock";
}

TEST_F(MonthRoadTest, AnOrderTakenOnTheOrderScreenIsPlannedByMrpIntoJobsAndAPurchaseOrder) {
  // Only the order's demand and the stock: the fixture's opened PO is not part of this road.
  Exec("DELETE FROM PODETL WHERE PONUM = 'P1'");
  Exec("DELETE FROM PORDER WHERE PONUM = 'P1'");
  TwoLevelBill();
  bom::RunSingleRollup("WIDGET", "STD");
  Exec("UPDATE ITEM SET SUPPLIER = 'Acme' WHERE ITEMCODE = 'RAW'");
  Exec("UPDATE SETUP SET DEFJOBTYPE = 'MAKE'");
  // The made item's base price, as the item screen keeps it beside the item.
  items::TItemUtils::InsBasePrice("WIDGET", -1, 40, 0, 0);
  PostStock("RAW", "MAIN", 3, 4);
  CheckBooks("the stock received");

  const std::string order = TakeOrder("WIDGET", 2);
  ASSERT_FALSE(order.empty());
  CheckBooks("the order taken");
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = '" + order + "'"), "ORDERED");
  EXPECT_EQ(Number("select QTY from JOBDETL where JOBNO = :P1 and REFID = 'WIDGET'", {order}), 2);
  EXPECT_NEAR(Number("select EXTPRICE from JOBDETL where JOBNO = :P1 and REFID = 'WIDGET'", {order}), 80, 0.005);
  TakeDeposit(order, 30);
  CheckBooks("a deposit taken for the order");
  EXPECT_EQ(Value("select JOBNO || ' ' || cast(DEPOSITAMOUNT as integer) from CUSTDEPOSIT"), order + " 30");

  RunMrp();
  CheckBooks("the MRP session converted");
  // A job for each made level: two WIDGETs, and the two SUBs they take.
  const auto made = [this](const std::string& item) {
    return Number("select coalesce(sum(D.QTY), 0) from JOBDETL D join JOBS J on J.JOBNO = D.JOBNO where "
                  "J.JOBS_MRPPLAN_ID is not null and J.JOBTYPE = 'MAKE' and D.INOUT = 'Output' and D.REFID = :P1",
                  {item});
  };
  EXPECT_EQ(made("WIDGET"), 2);
  EXPECT_EQ(made("SUB"), 2);
  EXPECT_EQ(Number("select count(*) from JOBS where JOBS_MRPPLAN_ID is not null and JOBSTATS = 'NEW'"), 2);
  // The jobs' inputs are the bill's: four RAW and two SUB for the WIDGETs, two RAW for the SUBs.
  EXPECT_EQ(Number("select coalesce(sum(D.QTY), 0) from JOBDETL D join JOBS J on J.JOBNO = D.JOBNO where "
                   "J.JOBS_MRPPLAN_ID is not null and D.INOUT = 'Input' and D.REFID = 'RAW'"),
            6);
  // One order to the part's supplier for what the jobs need beyond the stock.
  EXPECT_EQ(Number("select count(*) from PORDER where SUPPNAME = 'Acme'"), 1);
  EXPECT_EQ(Number("select coalesce(sum(QTY), 0) from PODETL where REFERENCE = 'RAW' and PODETL_MRPPLAN_ID is not "
                   "null"),
            6 - 3);
  EXPECT_EQ(Number("select count(*) from MRPPLAN where MRPPLAN_CONVERT = 1 and MRPPLAN_CONVERTED = 0"), 0);

  // The order's part received on the PO receipts screen, all at MAIN.
  const std::string po = Value("select PONUM from PORDER where SUPPNAME = 'Acme'");
  ReceivePO(3, 0, po, Number("select UNIQU_ from PODETL where PONUM = :P1 and REFERENCE = 'RAW'", {po}));
  CheckBooks("the MRP's purchase order received");
  EXPECT_EQ(Number("select QTYR from PODETL where PONUM = :P1", {po}), 3);

  // The two jobs released together on the control panel, then worked level by level through the jobs' screens:
  // material issued, labour posted, the outputs received (the final receipt finishes the job), and closed.
  const auto jobMaking = [this](const std::string& item) {
    return Value("select min(D.JOBNO) from JOBDETL D join JOBS J on J.JOBNO = D.JOBNO where J.JOBS_MRPPLAN_ID is "
                 "not null and D.INOUT = 'Output' and D.REFID = '" + item + "'");
  };
  const std::string subJob = jobMaking("SUB"), widgetJob = jobMaking("WIDGET");
  ASSERT_NE(subJob, widgetJob);
  ReleaseOnControlPanel({subJob, widgetJob});
  for (const std::string& j : {subJob, widgetJob})
    EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = '" + j + "'"), "RELEASED") << j;
  CheckBooks("the MRP's jobs released");

  // Six RAW at 4 on average: three on hand at 4 and the PO's three at the part's price on the order.
  const double rawCost = Number("select AVGCOST from ITEM where ITEMCODE = 'RAW'");
  IssueToJob("MAIN", 2, subJob);
  CheckBooks("material issued to the SUB job");
  EXPECT_NEAR(JobWip(subJob), 2 * rawCost, 0.005);
  PostLabour(8, 9, 2, subJob);
  CheckBooks("labour posted on the SUB job");
  const double subCost = JobWip(subJob);
  EXPECT_NEAR(subCost - 2 * rawCost,
              Number("select coalesce(sum(COST), 0) from STAGECOST where JOBNO = :P1", {subJob}), 0.005);
  EXPECT_GT(subCost, 2 * rawCost) << "the hour's labour and overhead";
  EXPECT_NEAR(ReportedWip(subJob), subCost, 0.005) << "the WIP value report";
  ReceiveFromJob(2, subJob, "SUB");
  CheckBooks("the SUBs received");
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = '" + subJob + "'"), "FINISHED");
  EXPECT_NEAR(JobWip(subJob), 0, 0.005) << "the final receipt takes the job's whole cost";
  EXPECT_NEAR(Number("select AVGCOST from ITEM where ITEMCODE = 'SUB'"), subCost / 2, 0.005);

  IssueToJob("MAIN", 4, widgetJob);
  IssueToJob("MAIN", 2, widgetJob, "SUB");
  CheckBooks("material issued to the WIDGET job");
  EXPECT_NEAR(JobWip(widgetJob), 4 * rawCost + subCost, 0.01);
  PostLabour(9, 10, 2, widgetJob);
  CheckBooks("labour posted on the WIDGET job");
  const double widgetCost = JobWip(widgetJob);
  EXPECT_NEAR(ReportedWip(widgetJob), widgetCost, 0.005) << "the WIP value report";
  ReceiveFromJob(2, widgetJob, "WIDGET");
  CheckBooks("the WIDGETs received");
  EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = '" + widgetJob + "'"), "FINISHED");
  EXPECT_NEAR(JobWip(widgetJob), 0, 0.005) << "the final receipt takes the job's whole cost";

  CloseOnControlPanel("", 2);
  for (const std::string& j : {subJob, widgetJob}) {
    EXPECT_EQ(Value("select JOBSTATS from JOBS where JOBNO = '" + j + "'"), "CLOSED") << j;
    EXPECT_NEAR(JobWip(j), 0, 0.005) << "closing moves no cost";
  }
  CheckBooks("the MRP's jobs closed");

  // The WIDGETs made, picked, shipped on the order screen, invoiced, and the deposit applied to the invoice.
  const double line = Number("select JOBDETNO from JOBDETL where JOBNO = :P1 and REFID = 'WIDGET'", {order});
  PickLine(order, line, 2);
  CheckBooks("the order picked");
  ShipOnOrderScreen(order);
  CheckBooks("the order shipped");
  EXPECT_EQ(Number("select count(*) from SHIPMASTER where JOBNO = :P1", {order}), 1);
  EXPECT_EQ(Number("select coalesce(sum(SHIPQTY), 0) from SHIPDETL"), 2);
  InvoiceOrder(order);
  CheckBooks("the order invoiced");
  const double refNo = Number("select REFNO from INVOICE where JOBNO = :P1", {order});
  EXPECT_NEAR(Number("select AMOUNT from INVOICE where REFNO = :P1", {refNo}), 80, 0.005);
  ApplyDeposit(refNo, 30);
  CheckBooks("the deposit applied");
  EXPECT_NEAR(Number("select APPLIEDAMOUNT from CUSTDEPOSIT"), 30, 0.005);
  EXPECT_NEAR(Number("select AMOUNT - coalesce(PAIDAMOUNT, 0) from INVOICE where REFNO = :P1", {refNo}), 50, 0.005);
  EXPECT_NEAR(CustomerBalance(), 50, 0.005);

  // What the deposit left of the invoice paid on the customer payments screen.
  {
    receivables::TfrmPayWithDeposit* pay = NewCustomerPayment();
    ASSERT_NE(pay, nullptr);
    ASSERT_EQ(pay->mdInvoices.RecordCount(), 1);
    EXPECT_NEAR(pay->mdInvoices.FieldByName("Balance").AsFloat(), 50, 0.005) << "the invoice less the deposit";
    EnterPayment(*pay, 50, "CHQ 502");
    EXPECT_NEAR(pay->AmtToMatch(), 0, 0.005);
    SavePayment(dialogs_, *pay);
    pay->Free();
  }
  CheckBooks("the invoice paid after the deposit");
  EXPECT_NEAR(CustomerBalance(), 0, 0.005);
  EXPECT_NEAR(Number("select AMOUNT - coalesce(PAIDAMOUNT, 0) from INVOICE where REFNO = :P1", {refNo}), 0, 0.005);
  EXPECT_NE(Value("select FULLPAYDATE from INVOICE where REFNO = " + base::FloatToStr(refNo)), "<null>");

  // The month's rows posted: the customer's account, the deposits held and the work in progress all net to zero.
  PostLedger();
  CheckBooks("the ledger rows posted");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0);
  EXPECT_NEAR(GlBalance("ARASSET"), 0, 0.005) << "receivables";
  EXPECT_NEAR(GlBalance("CUSTDEPOSITLIAB"), 0, 0.005) << "the deposit, taken and applied";
  EXPECT_NEAR(GlBalance("INVTWIPASSET"), 0, 0.005) << "work in progress";
  EXPECT_NEAR(GlBalance("PICKNOTINVCASSET"), 0, 1e-9) << "picked, not invoiced";
  EXPECT_NEAR(GlBalance("BANK1000"), 80, 0.005) << "the deposit's 30 and the payment's 50";
}

TEST_F(MonthRoadTest, BadInputsAlongTheRoadAreRefusedWithAMessageAndChangeNothing) {
  PostStock("RAW", "MAIN", 20, 4);
  const auto books = [this] {
    return std::vector<double>{Number("select count(*) from ITEMH"), Number("select coalesce(sum(QTY), 0) from ITEMH"),
                               Number("select count(*) from PO_RECEIPTS"), Number("select count(*) from PORECS"),
                               Number("select QTYR from PODETL where UNIQU_ = 1"),
                               Number("select count(*) from EXPENSEHEAD"), Number("select count(*) from LEDGERTRANS"),
                               Number("select count(*) from GLFILE")};
  };
  const std::vector<double> before = books();

  // A receipt of a negative or a non-numeric quantity.
  struct TCase {
    const char* typed;
    const char* message;
  };
  for (const TCase& c : {TCase{"-3", "Receipt quantity cannot be less than zero."},
                         TCase{"abc", "'abc' is not a valid number."}}) {
    SCOPED_TRACE(c.typed);
    purchasing::TFrmPOReceipts* form = OpenReceipts();
    ASSERT_NE(form, nullptr);
    form->dxPoDetl.Edit();
    try {
      form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText(c.typed);
      ADD_FAILURE() << "the quantity was taken";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(form->dxPoDetl.FieldByName("RECEIPT_QTY").IsNull());
    form->dxPoDetl.Cancel();
    form->actUpdateExecute();
    form->Free();
    EXPECT_EQ(books(), before);
    CheckBooks(std::string("a receipt of ") + c.typed);
  }

  // A supplier invoice posted into a closed period: the cut-off has moved past today.
  ReceivePO(10, 0);
  const std::vector<double> received = books();
  Exec("update FSETUP set FDATE = ?", {today_ + 1});
  core::FreeLedgerSettings();
  {
    purchasing::TPOInvoiceEntry invoice = InvoiceEntry("A-200");
    ASSERT_EQ(invoice.Lines.size(), 1u);
    invoice.SetMatched(0, true);
    invoice.SetTyped(invoice.MatchedNett, invoice.MatchedTax, invoice.MatchedShip);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The GL Post Date is not valid", ui::mrOk);
    EXPECT_FALSE(invoice.Update());
  }
  EXPECT_EQ(books(), received);
  EXPECT_EQ(Number("select MATCHED from PODETL where UNIQU_ = 1"), 0);
  CheckBooks("an invoice into a closed period");

  // The receipt's ledger rows posted while their period is closed: they wait, and nothing reaches the GL.
  EXPECT_GT(PostLedger().NoPeriodCount, 0);
  EXPECT_EQ(Number("select count(*) from GLFILE"), 0);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where TRANSPOSTED = 'T'"), 0);
  CheckBooks("a posting into a closed period");

  // Opened again, the same rows post once.
  Exec("update FSETUP set FDATE = ?", {today_ - 400});
  core::FreeLedgerSettings();
  PostLedger();
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0);
  EXPECT_GT(Number("select count(*) from GLFILE"), 0);
  CheckBooks("the period opened again");
}


// The second user of the company on the server: a process of its own (this program again, running only
// MonthPeerTest), with its own connection and login, told where the company is and where the signals are.
constexpr const char* kPeerCompany = "BRUL_SCENARIO_PEER_COMPANY";
constexpr const char* kPeerSignals = "BRUL_SCENARIO_PEER_SIGNALS";
constexpr const char* kPeerAmount = "BRUL_SCENARIO_PEER_AMOUNT";  // what BOB pays; empty: all that is open


class MonthRoadOnServerTest : public MonthRoadTest {
 protected:
  void SetUp() override {
    if (Env("BRUL_TEST_SERVER").empty()) GTEST_SKIP() << "No Firebird server for this run (bash scripts/test.sh starts one)";
    const db::ServerCredentials c = db::InstallationCredentials();
    if (c.user.empty() || c.password.empty()) GTEST_SKIP() << "The server's user and password are not set";
    MonthRoadTest::SetUp();
  }
  std::string CompanyServer() const override { return Env("BRUL_TEST_SERVER"); }

  // BOB, started on this company; he says what he does in lines that begin "peer: ".
  std::unique_ptr<testing_support::HelperProcess> StartPeer(const std::string& amount = "") {
    return scenarios::StartPeer("MonthPeerTest.*", {{kPeerAmount, amount},
                                                    {kPeerCompany, Dbs().CompanyLocation()},
                                                    {kPeerSignals, Dbs().Folder()}});
  }
};

// ANN invoices the order and both she and BOB, each on the customer payments screen of a session of their own,
// pay the same invoice in full. BOB sees ANN's invoice and saves first; ANN's payment, begun on the balance her
// screen showed, is refused when she saves it, and the invoice is paid once.
TEST_F(MonthRoadOnServerTest, TwoUsersPayingOneInvoiceAtOncePayItOnce) {
  PostStock("WIDGET", "MAIN", 2, 20);
  PickOrder(2);
  InvoiceOrder("SO1");
  CheckBooks("the order invoiced by ANN");

  auto bob = StartPeer();
  ASSERT_TRUE(bob->Started());
  EXPECT_EQ(PeerSays(*bob), "peer: BOB sees 1 invoice of ACME, 80 open") << "ANN's committed invoice";

  receivables::TfrmPayWithDeposit* pay = NewCustomerPayment();
  ASSERT_NE(pay, nullptr);
  ASSERT_EQ(pay->mdInvoices.RecordCount(), 1);
  EnterPayment(*pay, 80, "CHQ ANN");
  EXPECT_NEAR(pay->AmtToMatch(), 0, 0.005);

  Signal(Dbs().Folder(), "pay");
  EXPECT_EQ(PeerSays(*bob), "peer: BOB saved 80");
  EXPECT_EQ(bob->Wait(std::chrono::seconds(60)), 0) << "BOB's session failed";
  CheckBooks("BOB's payment");
  EXPECT_NEAR(CustomerBalance(), 0, 0.005);

  {
    testing_support::TScriptedDialogs refused;
    refused.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                   ui::mrYes);
    refused.Expect(ui::TMsgDlgType::mtInformation, "Sorry - You may not over pay any invoices", ui::mrOk);
    pay->btnUpdateClick();
  }
  // Nothing of ANN's was written, BOB's payment stands, and her entry is still on her screen to change.
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 1);
  EXPECT_EQ(Value("select list(PAYREF) from PAYMENT"), "CHQ BOB");
  EXPECT_NEAR(CustomerBalance(), 0, 0.005);
  EXPECT_NEAR(pay->edtAmount->Value(), 80, 0.005);
  EXPECT_TRUE(pay->btnUpdate->Enabled());
  CheckBooks("ANN's payment refused");
  pay->Free();

  // A payment begun again finds nothing left to pay.
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "There are no unpaid invoices for this customer.", ui::mrOk);
  pay = NewCustomerPayment();
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->mdInvoices.RecordCount(), 0);
  pay->Free();

  PostLedger();
  CheckBooks("the two users' work posted");
  EXPECT_NEAR(GlBalance("ARASSET"), 0, 0.005) << "receivables";
  EXPECT_NEAR(GlBalance("BANK1000"), 80, 0.005) << "one payment in the bank";
}

// ANN takes a deposit for the order and, on the deposits dialog of its invoice, applies it; before she saves,
// BOB pays part of the same invoice on the payments screen. Her application, made against the balance she saw,
// is refused with the dialog's message, the dialog shows the invoice as BOB left it, and what she applies then
// leaves the deposit's rest for later.
TEST_F(MonthRoadOnServerTest, ADepositAppliedToAnInvoiceAnotherUserHasJustPaidIsRefusedAndAppliedAgain) {
  PostStock("WIDGET", "MAIN", 2, 20);
  PickOrder(2);
  TakeDeposit("SO1", 30);
  InvoiceOrder("SO1");
  CheckBooks("the order invoiced by ANN, with its deposit");
  const double refNo = Number("select REFNO from INVOICE where JOBNO = 'SO1'");

  ui::TOwned<sales::TfrmApplyDeposits> d(ui::Create<sales::TfrmApplyDeposits>(nullptr));
  d->LoadInvoice(refNo);
  d->ShowInvoiceInfo();
  d->LoadOpenDeposits();
  ASSERT_EQ(d->memDeposit_.RecordCount(), 1);
  EXPECT_NEAR(d->edtInvoiceUnpaid->Value(), 80, 0.005);
  d->memDeposit_.Edit();
  d->memDeposit_.FieldByName("QTY").SetAsFloat(30);
  d->memDeposit_.Post();

  auto bob = StartPeer("60");
  ASSERT_TRUE(bob->Started());
  EXPECT_EQ(PeerSays(*bob), "peer: BOB sees 1 invoice of ACME, 80 open");
  Signal(Dbs().Folder(), "pay");
  EXPECT_EQ(PeerSays(*bob), "peer: BOB saved 60");
  EXPECT_EQ(bob->Wait(std::chrono::seconds(60)), 0) << "BOB's session failed";
  CheckBooks("BOB's payment");

  const auto applied = [this] { return Number("select coalesce(APPLIEDAMOUNT, 0) from CUSTDEPOSIT"); };
  {
    testing_support::TScriptedDialogs refused;
    refused.Expect(ui::TMsgDlgType::mtError,
                   "The unpaid balance of invoice number SO1-1 has changed since you started this deposit session.  "
                   "Another user may have changed the invoice amount, or posted a payment for the invoice.",
                   ui::mrOk);
    d->btnSaveClick();
  }
  EXPECT_EQ(applied(), 0) << "nothing of ANN's refused application was written";
  EXPECT_EQ(Value("select list(PAYREF) from PAYMENT"), "CHQ BOB");
  EXPECT_NEAR(d->edtInvoiceUnpaid->Value(), 20, 0.005) << "the dialog reloaded the invoice as BOB left it";
  CheckBooks("ANN's application refused");

  ASSERT_EQ(d->memDeposit_.RecordCount(), 1);
  d->memDeposit_.Edit();
  d->memDeposit_.FieldByName("QTY").SetAsFloat(20);
  d->memDeposit_.Post();
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The deposit application has posted successfully.", ui::mrOk);
  d->btnSaveClick();
  EXPECT_NEAR(applied(), 20, 0.005);
  EXPECT_NEAR(CustomerBalance(), 0, 0.005);
  CheckBooks("ANN's deposit applied to what BOB left");

  PostLedger();
  CheckBooks("the two users' work posted");
  EXPECT_NEAR(GlBalance("ARASSET"), 0, 0.005) << "receivables";
  EXPECT_NEAR(GlBalance("CUSTDEPOSITLIAB"), -10, 0.005) << "the deposit's 10 still held for the customer";
  EXPECT_NEAR(GlBalance("BANK1000"), 90, 0.005) << "the deposit's 30 and BOB's 60";
}

// BOB's half of the tests above; run on its own it has nothing to do.
class MonthPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env(kPeerCompany).empty()) GTEST_SKIP() << "Run by MonthRoadOnServerTest as the second user";
    databases_ = std::make_unique<TPeerDatabases>(Env(kPeerCompany));
    shell::TLoginUtils::SetCurrentUserName("BOB");
    shell::TLoginUtils::SetCurrentUserNum(ledger_tests::kUser + 1);
  }
  void TearDown() override { databases_.reset(); }
  std::unique_ptr<TPeerDatabases> databases_;
};

TEST_F(MonthPeerTest, PaysTheInvoiceOfACMEWhenTold) {
  receivables::TfrmPayWithDeposit* pay = NewCustomerPayment();
  ASSERT_NE(pay, nullptr);
  double open = 0;
  for (pay->mdInvoices.First(); !pay->mdInvoices.Eof(); pay->mdInvoices.Next())
    open += pay->mdInvoices.FieldByName("Balance").AsFloat();
  Say("BOB sees " + std::to_string(pay->mdInvoices.RecordCount()) + " invoice of ACME, " + base::FloatToStr(open) +
      " open");
  ASSERT_TRUE(AwaitSignal(Env(kPeerSignals), "pay"));
  pay->mdInvoices.First();
  const double amount = Env(kPeerAmount).empty() ? open : base::StrToFloat(Env(kPeerAmount));
  EnterPayment(*pay, amount, "CHQ BOB");
  testing_support::TScriptedDialogs dialogs;
  SavePayment(dialogs, *pay);
  Say("BOB saved " + base::FloatToStr(amount));
  pay->Free();
}

}  // namespace
}  // namespace scenarios
