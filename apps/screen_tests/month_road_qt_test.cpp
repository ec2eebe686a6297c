// The month's road on the sample company worked only through the program's main window and the widgets of the
// screens its menus open: menus clicked on the menu bar, grid cells clicked and typed into, drop-downs opened on
// their buttons, dialogs answered by their own buttons in their modal loops. After every step the books are
// checked by the scenario's own invariants.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "apps/screen_tests/payables_steps.h"
#include "areas/bom/editor/bom_form.h"
#include "areas/bom/rollup/bom_rollup_form.h"
#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/counts/stock_count_select.h"
#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/entry/stock_adjust.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/items/master/item_list.h"
#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/jobs/labor/job_track_labor.h"
#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/ledger/journal/gl_journal.h"
#include "areas/ledger/posting/generate_gl_screen.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/po_rec_look.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/reports/forms/job_cost_rep.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/orderform/actual_invoice.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/usetup_utils.h"
#include "areas/sales/orderform/new_job.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/qt/report/report_printer.h"
#include "platform/report/preview.h"
#include "scenarios/books.h"
#include "testing/cups_pdf.h"
#include "testing/pdf_text.h"

namespace {

using testing_support::TScriptedDialogs;

class MonthRoadQt : public screen_tests::TPayablesQtTest {
 protected:
  void SetUp() override {
    TPayablesQtTest::SetUp();
    // The stock the sample starts with, by item and location: the road's steps move it from there.
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select ITEMCODE, ITEMLOC, sum(QTY) from ITEMH group by ITEMCODE, ITEMLOC";
    for (q.Open(); !q.Eof(); q.Next())
      stock_[{base::Trim(q.Fields(0).AsString()), base::Trim(q.Fields(1).AsString())}] = q.Fields(2).AsFloat();
    q.Close();
  }
  void TearDown() override {
    TPayablesQtTest::TearDown();
    jobs::TMJDefaultSettingsObj::FreeCurrent();
  }
  void CheckBooks(const std::string& step) {
    scenarios::CheckBooks(Company(), stock_, step);
    EXPECT_TRUE(Errors.empty()) << step << ": " << Errors.front();
    Errors.clear();
  }
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    return scenarios::Number(Company(), sql, values);
  }
  std::string Status(const std::string& job) {
    return base::Trim(Text(Company(), "select JOBSTATS from JOBS where JOBNO = '" + job + "'"));
  }
  // Works a lookup popped up over its screen: the row showing the value clicked, OK.
  static std::function<void(ui::TForm&)> ChooseInLookup(const std::string& field, const std::string& value) {
    return [field, value](ui::TForm& f) {
      auto& lookup = dynamic_cast<coreui::TFrmPopDrpSQLLookup&>(f);
      const int row = RowShowing(lookup.grdList, field, value);
      ASSERT_GE(row, 0) << value << " is not in the lookup";
      ClickCell(lookup.grdList, row, lookup.grdList->ColumnByFieldName(field));
      Click(lookup.btnOK);
    };
  }
  // Chooses the menu path and works the screen of class F it opens, in its modal loop when it comes up modal, else
  // as it stands, then closes it.
  template <class F>
  void WorkScreen(shell::TfrmAppMain& main, const std::vector<QString>& path, const std::string& className,
                  std::function<void(F&)> work) {
    bool worked = false;
    Modals[className] = [&](ui::TForm& f) {
      worked = true;
      work(dynamic_cast<F&>(f));
    };
    ChooseMenu(main, path);
    for (int i = 0; !worked && i < ui::Application().FormCount(); ++i)
      if (auto* form = dynamic_cast<F*>(ui::Application().Forms(i)); form && form->Visible()) {
        worked = true;
        Activate(*form);
        work(*form);
        form->Close();
      }
    ASSERT_TRUE(worked) << path.back().toStdString() << " showed no screen";
  }
  // Sales > Sales Orders, New Order for Harbour Marine, its lines typed on the Detail page: New Line for the first,
  // Alt+W for each further one, item and quantity each left by Tab. `order` gets the order's number.
  // A promise date given is set in the dialog's date edit; without one the offered date stands.
  void TypeSalesOrder(shell::TfrmAppMain& main, const std::vector<std::pair<std::string, std::string>>& lines,
                      std::string& order, std::function<void(sales::TfrmJobs&)> more = nullptr,
                      base::TDateTime promise = {}) {
    ChooseMenu(main, {"Sales", "Sales Orders"});
    auto* orders = dynamic_cast<sales::TfrmJobs*>(coreui::JobsForm());
    ASSERT_NE(orders, nullptr) << "Sales > Sales Orders showed no order form";
    Modals["TfrmNewSalesOrder"] = [promise](ui::TForm& f) {
      auto& dialog = dynamic_cast<sales::TfrmNewSalesOrder&>(f);
      TypeInto(dialog.edtCustomer, "Harbour Marine Ltd");
      if (promise.value != 0) {
        auto* edit = qobject_cast<QDateTimeEdit*>(Widget(dialog.dtpPromise));
        ASSERT_NE(edit, nullptr);
        const base::DateParts d = base::DecodeDate(promise);
        edit->setDate(QDate(d.year, d.month, d.day));
        Settle();
        ASSERT_EQ(dialog.dtpPromise->Date().value, promise.value);
      }
      Click(dialog.btnOk);
    };
    ClickTab(orders->tbsList->Parent(), orders->tbsList);
    Click(orders->bbnAdd);
    // The window is clicked again after its dialog: the offscreen platform leaves no window active there.
    Activate(*coreui::TfrmGarageProxy::Instance());
    order = base::Trim(orders->tblJobs.FieldByName("JOBNO").AsString());
    ASSERT_EQ(Number("select count(*) from JOBS where JOBNO = :P1 and JOBTYPE = 'SO' and JOBNO <> 'SO1001'", {order}), 1)
        << "New Order made no order of its own: " << order;
    ClickTab(orders->tbsDetail->Parent(), orders->tbsDetail);
    Click(orders->bbnAddLine);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) Key(Qt::Key_W, Qt::AltModifier);
      Type(lines[i].first);
      Key(Qt::Key_Tab);
      Type(lines[i].second);
      Key(Qt::Key_Tab);
    }
    if (more) more(*orders);
    ClickTab(orders->tbsHeader->Parent(), orders->tbsHeader);
    coreui::TfrmGarageProxy::Instance()->Close();
  }
  // Clicks the item of the popup menu a button has just opened.
  static void ChooseInPopup(const QString& caption) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu popped up";
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption) item = a;
    ASSERT_NE(item, nullptr) << caption.toStdString() << " is not in the menu";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Settle();
  }
  // AP > Payment Processing: the supplier's invoice ticked, Pay, and the check run through Post Checks.
  void PayByTheCheckRun(shell::TfrmAppMain& main, const std::string& invoice) {
    ShipChequeLayout();
    std::vector<std::string> steps;
    Modals["TfrmSuppExpPay"] = [&](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmSuppExpPay&>(screen);
      steps.push_back(form.Caption());
      ASSERT_TRUE(form.memExpense.Locate("SINVOICENO", base::Variant(invoice))) << invoice << " is not offered";
      ClickCell(form.dxDBGrid1, form.dxDBGrid1->FocusedRow(), form.dxDBGrid1->ColumnByFieldName("SELECT"));
      Click(form.btnUpDatePay);
    };
    AnswerTheCheckRun(steps, [](qtui::TPreviewWindow&) {});
    // The totals checked behind a please-wait window once Pay is pressed: it is gone when the run starts.
    CheckBefore("TfrmChequeProduce", [](ui::TForm&) {
      EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr) << "the please-wait window stays up";
    });
    TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("Checks posted successfully");
    Previews = 0;
    ChooseMenu(main, {"&AP", "Payment Processing"});
    EXPECT_EQ(steps, (std::vector<std::string>{"Payment Processing", "Preview Payments", "Pay Date & Starting Check No",
                                               "Print Checks", "Post Checks"}));
    EXPECT_EQ(Previews, 1);
  }
  // Print on the preview's tool bar, the queue chosen in the print dialog by the keys of its printer list, OK.
  void PrintFromPreview(qtui::TPreviewWindow& window, const std::string& queue) {
    QTimer::singleShot(0, [this, queue] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "Print opened no print dialog";
      ++PrintDialogs;
      QComboBox* printers = nullptr;
      for (QComboBox* box : dialog->findChildren<QComboBox*>())
        if (box->findText(QString::fromStdString(queue)) >= 0) printers = box;
      ASSERT_NE(printers, nullptr) << "the print dialog does not list " << queue;
      const int index = printers->findText(QString::fromStdString(queue));
      for (int i = 0; i <= printers->count() && printers->currentIndex() != index; ++i)
        QTest::keyClick(printers, printers->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_EQ(printers->currentText().toStdString(), queue);
      QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
      QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
      ASSERT_TRUE(ok && ok->isEnabled()) << "the print dialog has no OK to press";
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QAction* print = nullptr;
    for (QAction* a : window.ToolBar()->actions())
      if (a->text() == "Print") print = a;
    ASSERT_NE(print, nullptr) << "the preview has no Print";
    QTest::mouseClick(window.ToolBar()->widgetForAction(print), Qt::LeftButton);
    Settle();
  }
  std::string pdfQueue, noPdfQueue;
  std::filesystem::path pdfBefore;

  // What the item's stock ledger holds at the location now, from the rows of the type.
  double Moved(const std::string& item, const std::string& type) {
    return Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMCODE = :P1 and TYPES = :P2", {item, type});
  }

  scenarios::TExpectedStock stock_;
};

// The conveyor's bill edited on BOM > Bills of Manufacturing and rolled up on BOM > Cost Rollup; stock received,
// adjusted down, moved to its item's primary location and counted, each through the Inventory menu's screens and
// their dialogs.
TEST_F(MonthRoadQt, TheBillIsEditedAndRolledUpAndStockIsReceivedAdjustedTransferredAndCounted) {
  CheckBooks("the sample company as shipped");
  shell::TfrmAppMain& main = ShowMainWindow();

  // -- Edited: BOM > Bills of Manufacturing, the conveyor's bill clicked in the list, its Components page, the
  // bolts' usage typed over, Save.
  WorkScreen<bom::TfrmBOM>(main, {"&BOM", "Bills of Manufacturing"}, "TFrmBOMPersist", [](bom::TfrmBOM& form) {
    ui::TDBGrid* bills = form.Grids[static_cast<size_t>(coreui::TBomLevel::blBom)];
    const int bill = RowShowing(bills, "PITEMCODE", "CONV-1M");
    ASSERT_GE(bill, 0) << "the conveyor's bill is not listed";
    ClickCell(bills, bill, bills->ColumnByFieldName("PITEMCODE"));
    ClickTab(form.pgcBom, form.tbsComponent);
    ui::TDBGrid* lines = form.Grids[static_cast<size_t>(coreui::TBomLevel::blComponent)];
    const int line = RowShowing(lines, "CITEMCODE", "BOLT-M8");
    ASSERT_GE(line, 0) << "the bill has no bolts";
    EnterInCell(lines, line, "USAGE", "10");
    TScriptedDialogs none;
    Click(dynamic_cast<ui::TControl*>(form.FindComponent("btnSaveBom")));
  });
  EXPECT_EQ(Number("select USAGE from BOMDEL where PITEMCODE = 'CONV-1M' and CITEMCODE = 'BOLT-M8'"), 10);
  CheckBooks("the bill edited");

  // -- Rolled up: BOM > Cost Rollup, the conveyor searched for, Single Rollup on it, Yes.
  {
    TScriptedDialogs dialogs;
    WorkScreen<bom::TfrmBomRollup>(main, {"&BOM", "Cost Rollup"}, "TfrmBomRollup", [&](bom::TfrmBomRollup& form) {
      TypeInto(form.edtSearch, "CONV-1M");
      Key(Qt::Key_Return);
      ASSERT_TRUE(form.btnSingleRollup->Enabled()) << "the searched conveyor is not the focused node";
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Roll up costs for this item", ui::mrYes);
      Click(form.btnSingleRollup);
    });
  }
  EXPECT_EQ(Number("select count(*) from BOMMASTER where ROLL_UPD_DATE is not null"), 4) << "every made level";
  EXPECT_NEAR(Number("select COST from ITEM where ITEMCODE = 'CONV-1M'"),
              Number("select sum(THISLEVEL + ROLLEDUP) from ITEMCOST where ITEMCODE = 'CONV-1M'"), 1e-6);
  CheckBooks("the bill rolled up");

  // -- Received: Inventory > Stock Adjustments, the item searched for and clicked, Increase, the quantity typed
  // on the line of its receipt location, Update.
  ChooseMenu(main, {"&Inventory", "Stock Adjustments"});
  inventory::TFrmStockAdjustment* adjust = inventory::TFrmStockAdjustment::Instance();
  ASSERT_NE(adjust, nullptr) << "Inventory > Stock Adjustments showed no screen";
  ui::TDBGrid* items = adjust->ItemList->GridItemList;
  TypeInto(adjust->ItemList->edtTextSearch, "BOLT-M8");
  Key(Qt::Key_Return);
  const int row = RowShowing(items, "ITEMCODE", "BOLT-M8");
  ASSERT_GE(row, 0) << "the searched item is not listed";
  ClickCell(items, row, items->ColumnByFieldName("ITEMCODE"));
  ASSERT_EQ(adjust->SelectedItem(), "BOLT-M8");
  auto typeQty = [](const char* dialog, const std::string& qty) {
    return [dialog, qty](ui::TForm& f) {
      auto& d = dynamic_cast<inventory::TFrmInvDialog&>(f);
      const int line = RowShowing(d.grdLines, "ITEMLOC", "MAIN");
      ASSERT_GE(line, 0) << dialog << " offers no line at MAIN";
      EnterInCell(d.grdLines, line, "TRXN_QTY", qty);
      ASSERT_TRUE(d.btnUpdate->Enabled()) << dialog;
      Click(d.btnUpdate);
    };
  };
  {
    Modals["TFrmInvIncrease"] = typeQty("Increase", "200");
    TScriptedDialogs none;
    Click(adjust->btnIncrease);
  }
  EXPECT_DOUBLE_EQ(Moved("BOLT-M8", "STKADJ"), 200);
  stock_[{"BOLT-M8", "MAIN"}] += 200;
  CheckBooks("stock received");

  // -- Adjusted: Decrease on the same item, the quantity typed on its MAIN line, Update.
  {
    Modals["TFrmInvDecrease"] = typeQty("Decrease", "15");
    TScriptedDialogs none;
    Click(adjust->btnDecrease);
  }
  EXPECT_DOUBLE_EQ(Moved("BOLT-M8", "STKADJ"), 185);
  stock_[{"BOLT-M8", "MAIN"}] -= 15;
  CheckBooks("stock adjusted");
  adjust->Close();

  // -- Transferred: Inventory > Stock Transfer, the stock of MAIN loaded, Transfer All To Primary moves what lies
  // there away from its item's own location (the bar, kept in the YARD), Transfer.
  ChooseMenu(main, {"&Inventory", "Stock Transfer"});
  auto* transfer = coreui::TVyxForm::FindInstance<inventory::TFrmStockTransfr>();
  ASSERT_NE(transfer, nullptr) << "Inventory > Stock Transfer showed no screen";
  TypeInto(transfer->edtLocation, "MAIN");
  Key(Qt::Key_Tab);
  Click(transfer->btnLoad);
  ASSERT_GT(transfer->TypeList().Count(), 1) << "the location's stock is not loaded";
  Click(transfer->btnTransferPrimary);
  ASSERT_TRUE(transfer->btnTransfer->Enabled());
  {
    TScriptedDialogs none;
    Click(transfer->btnTransfer);
  }
  EXPECT_DOUBLE_EQ(Moved("STEEL-20", "TRANSFER"), 0) << "as much out as in";
  EXPECT_DOUBLE_EQ(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMCODE = 'STEEL-20' and ITEMLOC = 'MAIN'"),
                   0);
  stock_[{"STEEL-20", "YARD"}] += stock_[{"STEEL-20", "MAIN"}];
  stock_[{"STEEL-20", "MAIN"}] = 0;
  CheckBooks("stock transferred");
  transfer->Close();

  // -- Counted: Inventory > Stock Counts, New's Custom List for the bolts (kept at MAIN only), five fewer counted
  // than the books hold, typed on the Detail page, Post on the list page.
  {
    ChooseMenu(main, {"&Inventory", "Stock Counts"});
    inventory::TfrmStockCount* counts = inventory::TfrmStockCount::Instance();
    ASSERT_NE(counts, nullptr) << "Inventory > Stock Counts showed no screen";
    Modals["TFrmStkCntSelect"] = [](ui::TForm& f) {
      auto& select = dynamic_cast<inventory::TFrmStkCntSelect&>(f);
      TypeInto(select.edtDescription, "Month end");
      TypeInto(select.edtFromItem, "BOLT-M8");
      Key(Qt::Key_Tab);
      ASSERT_EQ(base::Trim(select.edtThruItem->Text()), "BOLT-M8");
      Click(select.btnOk);
    };
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Location combinations were processed.", ui::mrOk);
    Click(counts->btnNew);
    ChooseInPopup("Custom List");
    const double unum = Number("select max(UNUM) from STMASTER where DESCRIPT = 'Month end'");
    ASSERT_GT(unum, 0) << "no count made";
    ClickTab(counts->pgcStockCount, counts->tsDetail);
    const int line = RowShowing(counts->grdDetail, "LOCATION", "MAIN");
    ASSERT_GE(line, 0) << "the count has no line at MAIN";
    EnterInCell(counts->grdDetail, line, "QTYCOUNT", "980");
    ClickTab(counts->pgcStockCount, counts->tsList);
    const std::string number = Text(Company(), "select STNO from STMASTER where UNUM = " + base::FloatToStr(unum));
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Post stock count no. " + number + " - Month end?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Locations with Qty change:  1", ui::mrOk);
    Click(counts->btnPost);
    counts->Close();
    EXPECT_EQ(Text(Company(), "select STSTATUS from STMASTER where UNUM = " + base::FloatToStr(unum)), "Updated");
  }
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'BOLT-M8' and ITEMLOC = 'MAIN'"), 980);
  stock_[{"BOLT-M8", "MAIN"}] = 980;
  CheckBooks("stock counted");
}

// A purchase order typed on Purch > Purchase Orders, printed to its preview, received on PO Receipts, its
// supplier's invoice matched to the receipt on PO Invoices and paid through payment processing and the check run.
TEST_F(MonthRoadQt, APurchaseOrderIsTypedPrintedReceivedInvoicedAndPaid) {
  CheckBooks("the sample company as shipped");
  shell::TfrmAppMain& main = ShowMainWindow();

  // -- Typed: New, its type taken as offered, the supplier typed by name, a line of bearings on the Detail page,
  // then Print, which saves it and prints it to its preview.
  std::string po;
  {
    Modals["TfrmSelectPOType"] = [](ui::TForm& dialog) {
      Click(dynamic_cast<purchasing::TfrmSelectPOType&>(dialog).btnOK);
    };
    ChooseMenu(main, {"&Purch", "Purchase Orders"});
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPurchase>();
    ASSERT_NE(form, nullptr) << "Purch > Purchase Orders showed no screen";
    Click(form->btnAdd);
    ASSERT_EQ(form->qryPurchase->State(), db::TDataSetState::dsInsert);
    po = form->qryPurchase->FieldByName("PONUM").AsString();
    TypeInto(form->edtSupplier, "Acme Bearings");
    Key(Qt::Key_Tab);
    ASSERT_EQ(form->qryPurchase->FieldByName("SUPPNAME").AsString(), "Acme Bearings");
    ClickTab(form->pgPurchase, form->Detail);
    Click(form->btnNewDetail);
    ui::TDBGrid* lines = form->detailGrid;
    const int row = InsertViewRow(lines);
    ASSERT_GE(row, 0) << "New Line started no line";
    EnterInCell(lines, row, "REFERENCE", "BRG-6204");
    EnterInCell(lines, row, "QTY", "100");
    ASSERT_EQ(form->qryLines->FieldByName("REFERENCE").AsString(), "BRG-6204");
    // Print is on the list page: the order clicked in the list there.
    ClickTab(form->pgPurchase, form->List);
    const int listed = RowShowing(form->PurchaseGrid, "PONUM", po);
    ASSERT_GE(listed, 0) << po << " is not listed";
    ClickCell(form->PurchaseGrid, listed, form->PurchaseGrid->ColumnByFieldName("PONUM"));
    Previews = 0;
    OnPreview([](qtui::TPreviewWindow&) {});
    TScriptedDialogs none;
    Click(form->btnprint);
    EXPECT_EQ(Previews, 1) << "Print showed no preview";
    form->Close();
  }
  ASSERT_FALSE(po.empty());
  EXPECT_EQ(Text(Company(), "select STATUS from PORDER where PONUM = '" + po + "'"), "Printed");
  EXPECT_EQ(Number("select sum(QTY) from PODETL where PONUM = :P1 and REFERENCE = 'BRG-6204'", {po}), 100);
  CheckBooks("the purchase order typed and printed");

  // -- Received: Purch > PO Receipts, the order clicked in the lookup it opens with, Pre-Fill, the delivery slip,
  // Update.
  {
    Modals["TFrmPopDrpPORecLook"] = ChooseInLookup("PONUM", po);
    ChooseMenu(main, {"&Purch", "PO Receipts"});
    auto* receipts = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
    ASSERT_NE(receipts, nullptr) << "Purch > PO Receipts showed no screen";
    ASSERT_GT(receipts->dxPoDetl.RecordCount(), 0) << "the typed number loads no lines";
    Click(receipts->btnPreFill);
    TypeInto(receipts->dxEditDocRef, "SLIP 88");
    TScriptedDialogs none;
    Click(receipts->btnUpdate);
    receipts->Close();
  }
  EXPECT_EQ(Number("select sum(QTYR) from PODETL where PONUM = :P1", {po}), 100);
  stock_[{"BRG-6204", "MAIN"}] += 100;
  CheckBooks("the purchase order received");

  // -- Its invoice: Purch > PO Invoices, New, the supplier from the drop-down, the invoice's number, the line
  // matched by its tick, the invoice's amounts as matched, Update.
  const double nett = Number("select sum(QTYR * PRICE) from PODETL where PONUM = :P1", {po});
  {
    ChooseMenu(main, {"&Purch", "PO Invoices"});
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPOINV>();
    ASSERT_NE(form, nullptr) << "Purch > PO Invoices showed no screen";
    Click(form->btnAdd);
    Pick(form->edtSupplier, "Acme Bearings");
    ui::TDBGrid* lines = form->POLine;
    ASSERT_EQ(form->memLines.RecordCount(), 1) << "the received line is not offered";
    TypeInto(form->edtINVNO, "AB-INV-90");
    Key(Qt::Key_Tab);
    ClickCell(lines, 0, lines->ColumnByFieldName("POSTED"));
    ASSERT_EQ(form->memLines.FieldByName("POSTED").AsString(), "T");
    // The matched amounts the label shows are the ones typed from the supplier's invoice.
    const std::string matched = form->lblMatched->Caption();
    const size_t tax = matched.find("Tax ");
    ASSERT_NE(tax, std::string::npos) << matched;
    std::string taxText = matched.substr(tax + 4);
    taxText = taxText.substr(0, taxText.find_first_not_of("0123456789.,"));
    taxText.erase(std::remove(taxText.begin(), taxText.end(), ','), taxText.end());
    TypeInto(form->edtFCNETT, base::FloatToStr(nett));
    TypeInto(form->edtFCTAX, taxText);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(form->btnupdate->Enabled()) << form->lblMatched->Caption();
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
    Click(form->btnupdate);
    form->Close();
  }
  EXPECT_EQ(Number("select count(*) from EXPENSEHEAD where SINVOICENO = 'AB-INV-90' and SUPPLIER = 'Acme Bearings'"),
            1);
  EXPECT_EQ(Number("select sum(MATCHED) from PODETL where PONUM = :P1", {po}), 100);
  CheckBooks("the purchase order's invoice matched");

  // -- Paid through payment processing and the check run.
  PayByTheCheckRun(main, "AB-INV-90");
  EXPECT_NEAR(Number("select AMOUNTPAID from EXPENSEHEAD where SINVOICENO = 'AB-INV-90'"),
              Number("select TOTAL from EXPENSEHEAD where SINVOICENO = 'AB-INV-90'"), 0.005);
  EXPECT_GT(Number("select TOTAL from EXPENSEHEAD where SINVOICENO = 'AB-INV-90'"), nett) << "with its tax";
  CheckBooks("the purchase order's invoice paid by the check run");
}

// A new order's line takes its dates from its own order: the promise date given in New Order when that is later
// than the earliest date the item can be made by (its made-to-order and job days from today), else that earliest
// date; the sample order's date, three weeks out, has no part in either.
TEST_F(MonthRoadQt, ANewOrdersLineIsDatedFromItsOwnPromiseDate) {
  shell::TfrmAppMain& main = ShowMainWindow();
  const base::TDateTime today = base::DateOf(base::Now());
  jobs::TSODetlDateInfo rule;
  jobs::TJobUtils::GetSODetlReqDate("CONV-1M", false, rule, today);
  const int earliest = static_cast<int>(rule.earliestDate.value - today.value);
  ASSERT_GT(earliest, 2);
  for (const int promised : {2, earliest + 9}) {
    SCOPED_TRACE("promised in " + std::to_string(promised) + " days");
    std::string order;
    TypeSalesOrder(main, {{"CONV-1M", "2"}}, order, nullptr, base::IncDay(today, promised));
    EXPECT_EQ(Number("select cast(NEEDDATE as date) - current_date from JOBS where JOBNO = :P1", {order}), promised);
    const int dated = std::max(promised, earliest);
    EXPECT_EQ(Number("select cast(REQDATE as date) - current_date from JOBDETL where JOBNO = :P1", {order}), dated);
    EXPECT_EQ(Number("select cast(JOBDETL_EXPECTED_SHIP_DATE as date) - current_date from JOBDETL where JOBNO = :P1",
                     {order}),
              dated);
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The order form's job reports at the end of Jobs > Reports act on the order the form shows: the cost report's
// criteria come up for it, captioned by the order form's title word.
TEST_F(MonthRoadQt, TheOrderFormsJobReportsOnTheJobsReportsMenuActOnItsOrder) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Sales Orders"});
  auto* orders = dynamic_cast<sales::TfrmJobs*>(coreui::JobsForm());
  ASSERT_NE(orders, nullptr) << "Sales > Sales Orders showed no order form";
  const std::string order = base::Trim(orders->CommandJobNo());
  ASSERT_FALSE(order.empty());
  std::string caption, jobFrom, jobTo;
  Modals["TfrmJobCostRep"] = [&](ui::TForm& f) {
    auto& criteria = dynamic_cast<reports::TfrmJobCostRep&>(f);
    caption = criteria.Caption();
    jobFrom = criteria.ddcJobNO->Text();
    jobTo = criteria.ddcJobNO2->Text();
    Click(criteria.btnCancel);
  };
  ChooseMenu(main, {"&Jobs", "Reports", "Report - Detail Job Cost"});
  EXPECT_EQ(caption, "Job Cost");
  EXPECT_EQ(jobFrom, order);
  EXPECT_EQ(jobTo, order);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// An order for more conveyors than the stock holds, typed on Sales > Sales Orders, planned by a session of MRP >
// MRP converted level by level into jobs for the made levels and purchase orders for the bought parts short.
TEST_F(MonthRoadQt, AnOrderBeyondTheStockIsPlannedByAnMRPSessionConvertedIntoJobsAndPurchaseOrders) {
  CheckBooks("the sample company as shipped");
  shell::TfrmAppMain& main = ShowMainWindow();
  std::string order;
  // Wanted in a week: within the conveyors' planning period, so that the session plans them now.
  const std::string week = base::DateToStr(base::IncDay(base::DateOf(base::Now()), 7));
  TypeSalesOrder(main, {{"CONV-1M", "6"}}, order, [&week](sales::TfrmJobs& orders) {
    EnterInCell(orders.dbJobDetl, 0, "REQDATE", week);
  });
  EXPECT_EQ(Number("select cast(REQDATE as date) - current_date from JOBDETL where JOBNO = :P1", {order}), 7);
  ASSERT_EQ(Number("select QTY from JOBDETL where JOBNO = :P1 and REFID = 'CONV-1M'", {order}), 6);
  CheckBooks("the sales order typed");

  // -- Planned: MRP > MRP, Generate on the launcher, then on each level of the session Select All and Convert, the
  // PO type taken as offered, until the session is complete.
  {
    Modals["TfrmMRPLaunch"] = [](ui::TForm& f) { Click(dynamic_cast<mrp::TfrmMRPLaunch&>(f).btnGenerate); };
    Modals["TfrmSelectPOType"] = [](ui::TForm& f) { Click(dynamic_cast<purchasing::TfrmSelectPOType&>(f).btnOK); };
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "The MRP session is completed.", ui::mrOk);
    ChooseMenu(main, {"&MRP", "MRP"});
    mrp::TfrmMRPMain* planner = mrp::TfrmMRPMain::Instance();
    ASSERT_NE(planner, nullptr) << "MRP > MRP showed no planner";
    // The planner closes itself, and goes, once the last level is converted.
    const auto open = [planner] { return mrp::TfrmMRPMain::Instance() == planner; };
    int levels = 0;
    for (int guard = 0; open() && !planner->Completed() && guard < 12; ++guard) {
      ++levels;
      Activate(*planner);
      if (planner->btnSelectAll->Visible() && planner->btnSelectAll->Enabled()) Click(planner->btnSelectAll);
      Click(planner->btnConvert);
    }
    std::string said;
    for (const std::string& text : dialogs.Texts()) said += "\n" + text;
    ASSERT_TRUE(!open() || planner->Completed())
        << "the session did not run to its end over " << levels << " levels:" << said;
    ASSERT_NE(said.find("The MRP session is completed."), std::string::npos) << said;
    if (open() && planner->btnClose->Visible()) Click(planner->btnClose);
  }
  EXPECT_EQ(Number("select count(*) from JOBS where JOBS_MRPPLAN_ID is not null and JOBSTATS <> 'NEW'"), 0);
  EXPECT_EQ(Number("select count(*) from MRPPLAN where MRPPLAN_CONVERT = 1 and MRPPLAN_CONVERTED = 0"), 0);
  CheckBooks("the MRP session converted");
  // A job for the five conveyors the stock lacks and one for each made level below them, as their bills take it.
  EXPECT_EQ(Text(Company(), "select list(REFID || ' ' || QTY, ', ') from (select D.REFID, cast(D.QTY as integer) QTY "
                            "from JOBS J join JOBDETL D on D.JOBNO = J.JOBNO and D.INOUT = 'Output' where "
                            "J.JOBS_MRPPLAN_ID is not null order by D.REFID)"),
            "BRACKET-A 10, CONV-1M 5, ROLLER-50 60, SHAFT-20 60");
  // Orders for the bought parts short: the rollers' 120 bearings against 60 held, a fifth motor against four.
  EXPECT_GE(Number("select sum(QTY) from PODETL where PODETL_MRPPLAN_ID is not null and REFERENCE = 'BRG-6204'"), 60);
  EXPECT_GE(Number("select sum(QTY) from PODETL where PODETL_MRPPLAN_ID is not null and REFERENCE = 'MOTOR-05'"), 1);
}

TEST_F(MonthRoadQt, TheMonthsRoadThroughTheMainWindowsMenusKeepsTheBooks) {
  CheckBooks("the sample company as shipped");
  shell::TfrmAppMain& main = ShowMainWindow();

  // -- The shop: a job of four side brackets made from its bill on Jobs > Jobs (New, the bill typed, the quantity,
  // OK) and released on the control panel.
  std::string job;
  {
    ChooseMenu(main, {"&Jobs", "Jobs"});
    auto* jobsForm = dynamic_cast<sales::TfrmJobs*>(coreui::JobsForm());
    ASSERT_NE(jobsForm, nullptr) << "Jobs > Jobs showed no job form";
    Activate(*coreui::TfrmGarageProxy::Instance());
    bool asked = false;
    Modals["TFrmNewJob"] = [&asked](ui::TForm& f) {
      auto& dialog = dynamic_cast<sales::TFrmNewJob&>(f);
      asked = true;
      TypeInto(dialog.edtBOM, "BRACKET-A");
      Key(Qt::Key_Tab);
      ASSERT_EQ(dialog.cbxRevision->Text(), "STD") << "the typed bill has no revision";
      TypeInto(dialog.edtQty, "4");
      Key(Qt::Key_Tab);
      ASSERT_TRUE(dialog.btnOk->Enabled());
      Click(dialog.btnOk);
    };
    ClickTab(jobsForm->tbsList->Parent(), jobsForm->tbsList);
    TScriptedDialogs none;
    Click(jobsForm->bbnAdd);
    ASSERT_TRUE(asked) << "New showed no new job dialog";
    job = base::Trim(jobsForm->tblJobs.FieldByName("JOBNO").AsString());
    coreui::TfrmGarageProxy::Instance()->Close();
  }
  EXPECT_EQ(Number("select QTY from JOBDETL where JOBNO = :P1 and REFID = 'BRACKET-A' and INOUT = 'Output'", {job}), 4);
  ASSERT_FALSE(job.empty());
  ASSERT_EQ(Status(job), "NEW");
  {
    ChooseMenu(main, {"&Jobs", "Job Control Panel"});
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    ASSERT_NE(panel, nullptr);
    const int row = RowShowing(panel->grdNewJobs, "JOBNO", job);
    ASSERT_GE(row, 0) << job << " is not offered for release";
    Modals["TfrmJobReleaseWarning"] = [](ui::TForm& f) {
      auto& warning = dynamic_cast<jobs::TfrmJobReleaseWarning&>(f);
      Click(warning.rbRelease);
      Click(warning.btnOK);
    };
    ClickCell(panel->grdNewJobs, row, panel->grdNewJobs->ColumnByFieldName("CHANGE_STATUS"));
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrNo);
    Click(panel->btnUpdateNew);
    ASSERT_EQ(Status(job), "RELEASED");
    panel->Close();
  }
  CheckBooks("the job released");

  // -- Its plate and paint issued: Jobs > Job Issues, the job typed, Pre-Fill for the four, Update.
  {
    ChooseMenu(main, {"&Jobs", "Job Issues"});
    jobs::TFrmJobIssues& issues = jobs::TFrmJobIssues::Instance();
    TypeInto(issues.edtLookupJob, job);
    Key(Qt::Key_Return);
    ASSERT_EQ(issues.Number(), job) << "the typed job number loads the job";
    Modals["TVyxNumDialog"] = [](ui::TForm& f) {
      auto& quantity = dynamic_cast<coreui::TVyxNumDialog&>(f);
      EXPECT_EQ(quantity.Spin()->Value(), 4);
      Click(quantity.btnOk);
    };
    Click(issues.btnPrefill);
    TScriptedDialogs none;
    Click(issues.btnUpdate);
    issues.Close();
  }
  const double plate = Number("select sum(QTY) from ITEMH where ITEMCODE = 'PLATE-3' and TYPES = 'ISSUE'");
  EXPECT_DOUBLE_EQ(plate, -1);
  const double paint = Number("select sum(QTY) from ITEMH where ITEMCODE = 'PAINT-GRY' and TYPES = 'ISSUE'");
  EXPECT_NEAR(paint, -0.4, 1e-9);
  stock_[{"PLATE-3", base::Trim(Text(Company(),
                                     "select ITEMLOC from ITEMH where ITEMCODE = 'PLATE-3' and TYPES = "
                                     "'ISSUE'"))}] += plate;
  stock_[{"PAINT-GRY", base::Trim(Text(Company(),
                                       "select ITEMLOC from ITEMH where ITEMCODE = 'PAINT-GRY' and "
                                       "TYPES = 'ISSUE'"))}] += paint;
  CheckBooks("the job's material issued");

  // -- Its labour: Jobs > Job Labor, the job typed, a worker from the drop-down, an hour on each sequence with
  // the sequence finished, Update after each.
  {
    ChooseMenu(main, {"&Jobs", "Job Labor"});
    jobs::TfrmJobTrackLabor* labour = jobs::TfrmJobTrackLabor::Instance();
    ASSERT_NE(labour, nullptr);
    TypeInto(labour->edtJobNo, job);
    Key(Qt::Key_Tab);
    ClickEditButton(labour->edtLaborWorker);
    ASSERT_TRUE(labour->WorkerDropDown && labour->WorkerDropDown->MainGrid->Visible()) << "no worker list dropped down";
    ui::TDBGrid* workers = labour->WorkerDropDown->MainGrid;
    ClickCell(workers, 0, workers->VisibleColumns().front());
    ASSERT_FALSE(labour->edtLaborWorker->Text().empty());
    for (const char* sequence : {"10 CUT", "20 PAINT"}) {
      SCOPED_TRACE(sequence);
      const int row = RowShowing(labour->grdLabor, "STAGE", sequence);
      ASSERT_GE(row, 0);
      EnterInCell(labour->grdLabor, row, "NEW_HOURS", "1");
      ClickCell(labour->grdLabor, row, labour->grdLabor->ColumnByFieldName("FINISHED_FLAG"));
      TScriptedDialogs none;
      Click(labour->btnLaborUpdate);
    }
    labour->Close();
  }
  EXPECT_DOUBLE_EQ(Number("select sum(LABORHOUR) from LABORENTRY where JOBNO = :P1", {job}), 2);
  EXPECT_EQ(Number("select count(*) from STAGE where JOBNO = :P1 and SATAUS <> 'Closed'", {job}), 0);
  CheckBooks("the job's labour posted");

  // -- Its four brackets received: Jobs > Job Receipts, the job typed, the quantity, Update.
  {
    ChooseMenu(main, {"&Jobs", "Job Receipts"});
    jobs::TFrmJobReceipts* receipts = jobs::TFrmJobReceipts::Instance();
    ASSERT_NE(receipts, nullptr);
    // The job is chosen in the lookup its button opens.
    Modals["TFrmRecLookup"] = ChooseInLookup("JOBNO", job);
    ClickEditButton(receipts->edtJobNo);
    ASSERT_EQ(base::Trim(receipts->edtJobNo->Text()), job);
    TypeInto(receipts->edtReceiptQty, "4");
    Key(Qt::Key_Return);
    EXPECT_TRUE(receipts->chkFinalReceipt->Checked()) << "receiving the rest is the final receipt";
    TScriptedDialogs none;
    Click(receipts->btnUpdate);
    receipts->Close();
  }
  const std::string into =
      base::Trim(Text(Company(), "select ITEMLOC from ITEMH where ITEMCODE = 'BRACKET-A' and TYPES = 'JOBREC'"));
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'BRACKET-A' and TYPES = 'JOBREC'"), 4);
  stock_[{"BRACKET-A", into}] += 4;
  ASSERT_EQ(Status(job), "FINISHED");
  CheckBooks("the job's output received");

  // -- The finished job closed on the panel's Close Jobs list.
  {
    ChooseMenu(main, {"&Jobs", "Job Control Panel"});
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    ASSERT_NE(panel, nullptr);
    QList<QRadioButton*> actions = Widget(panel->rgpAction)->findChildren<QRadioButton*>();
    auto close =
        std::find_if(actions.begin(), actions.end(), [](QRadioButton* b) { return b->text() == "Close Jobs"; });
    ASSERT_NE(close, actions.end());
    QTest::mouseClick(*close, Qt::LeftButton);
    Settle();
    const int row = RowShowing(panel->grdFinishedJobs, "JOBNO", job);
    ASSERT_GE(row, 0) << "the finished job is offered for closing";
    ClickCell(panel->grdFinishedJobs, row, panel->grdFinishedJobs->ColumnByFieldName("CHANGE_STATUS"));
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Close the selected jobs?", ui::mrYes);
    Click(panel->btnUpdateFinished);
    panel->Close();
  }
  EXPECT_EQ(Status(job), "CLOSED");
  CheckBooks("the job closed");

  // -- A supplier invoice without an order: AP > Supplier Invoices, New, its header and one GL line, Update.
  {
    bool worked = false;
    TScriptedDialogs dialogs;
    Modals["TfrmSuppExpense"] = [&](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmSuppExpense&>(screen);
      worked = true;
      TypeInvoiceHeader(form, "Acme Bearings", "AB-INV-78", "210", "31.50");
      Click(form.btnLineNew);
      ui::TDBGrid* lines = form.dxDBGrid1;
      EnterInCell(lines, 0, "FULL_ACCOUNT", "2200");
      EnterInCell(lines, 0, "NETT", "210");
      ASSERT_TRUE(form.btnupdate->Enabled()) << form.lblUnmatched->Caption();
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Save this invoice?", ui::mrYes);
      Click(form.btnupdate);
    };
    ChooseMenu(main, {"&AP", "Supplier Invoices"});
    ASSERT_TRUE(worked) << "AP > Supplier Invoices showed no screen";
  }
  EXPECT_EQ(Number("select count(*) from EXPENSEHEAD where SINVOICENO = 'AB-INV-78' and abs(TOTAL - 241.5) < 0.005"),
            1);
  CheckBooks("the supplier invoice entered");

  // -- Paid: AP > Payment Processing, the invoice ticked, Pay, and the check run to its posting.
  PayByTheCheckRun(main, "AB-INV-78");
  EXPECT_EQ(Number("select cast(AMOUNTPAID * 100 as integer) from EXPENSEHEAD where SINVOICENO = 'AB-INV-78'"), 24150);
  CheckBooks("the supplier invoice paid by the check run");

  // -- A customer made: Sales > Customers, Add, the name typed, OK.
  {
    ChooseMenu(main, {"Sales", "Customers"});
    auto* customers = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
    ASSERT_NE(customers, nullptr) << "Sales > Customers showed no screen";
    Click(customers->bbnAdd);
    TypeInto(customers->edtCustName, "Quay Chandlers");
    TScriptedDialogs none;
    Click(customers->bbnOk);
  }
  EXPECT_EQ(Number("select count(*) from CUST where CUSTNAME = 'Quay Chandlers'"), 1);
  CheckBooks("a customer made");

  // -- A sales order typed: Sales > Sales Orders, New Order for the customer, two lines typed, each left by Tab.
  std::string order;
  TypeSalesOrder(main, {{"BELT-50", "2"}, {"BRG-6204", "4"}}, order);
  EXPECT_EQ(Text(Company(), "select list(REFID || ' ' || cast(QTY as integer), ', ') from (select REFID, QTY from "
                            "JOBDETL where JOBNO = '" + order + "' order by SORTNO)"),
            "BELT-50 2, BRG-6204 4");
  CheckBooks("the sales order typed");


  // -- The order picked: Sales > Order Picking, the order typed, Pre-Fill for every line, Update.
  {
    ChooseMenu(main, {"Sales", "Order Picking"});
    jobs::TFrmJobSOPicking& picking = jobs::TFrmJobSOPicking::Instance();
    TypeInto(picking.edtLookupJob, order);
    Key(Qt::Key_Return);
    ASSERT_EQ(picking.Number(), order) << "the typed order number loads the order";
    Click(picking.btnPrefill);
    TScriptedDialogs none;
    Click(picking.btnUpdate);
    picking.Close();
  }
  {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select ITEMCODE, ITEMLOC, sum(QTY) from ITEMH where ITEMH_JOBNO = :P1 group by ITEMCODE, ITEMLOC";
    q.ParamByName("P1").SetAsString(order);
    for (q.Open(); !q.Eof(); q.Next())
      stock_[{base::Trim(q.Fields(0).AsString()), base::Trim(q.Fields(1).AsString())}] += q.Fields(2).AsFloat();
  }
  EXPECT_EQ(Number("select sum(ACTQTY) from JOBDETL where JOBNO = :P1", {order}), 6) << "both lines picked in full";
  CheckBooks("the sales order picked");

  // -- Shipped and invoiced: Sales > Sales Orders, the order clicked in the list, New Shipment on its Invoice
  // page, the invoice created, and printed from the Invoicing page.
  {
    shell::UserCanInvoice = shell::TUSetupUtils::GetCanInvoice();  // as the login reads it
    ChooseMenu(main, {"Sales", "Sales Orders"});
    auto* orders = dynamic_cast<sales::TfrmJobs*>(coreui::JobsForm());
    ASSERT_NE(orders, nullptr);
    ClickTab(orders->tbsList->Parent(), orders->tbsList);
    const int row = RowShowing(orders->dbgJobs, "JOBNO", order);
    ASSERT_GE(row, 0) << order << " is not listed";
    ClickCell(orders->dbgJobs, row, orders->dbgJobs->ColumnByFieldName("JOBNO"));
    ClickTab(orders->tbsInvoice->Parent(), orders->tbsInvoice);
    ASSERT_EQ(base::Trim(orders->tblJobs.FieldByName("JOBNO").AsString()), order);
    TScriptedDialogs dialogs;
    Click(orders->BitBtn1);
    ASSERT_EQ(Number("select count(*) from SHIPMASTER where JOBNO = :P1", {order}), 1) << "New Shipment ships it";
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrYes);
    Modals["TfrmActualInvoice"] = [](ui::TForm& f) { Click(dynamic_cast<sales::TfrmActualInvoice&>(f).btnCreate); };
    ClickTab(orders->PgcInvoice, orders->TabInvoicing);
    ASSERT_EQ(Number("select count(*) from INVOICE where JOBNO = :P1", {order}), 1) << "the invoice is created";
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "has been fully invoiced.", ui::mrNo);
    // Printed from its preview to the test run's PDF printer, chosen in the print dialog; to the preview only
    // where the run has no such printer.
    pdfQueue = testing_support::CupsPdfQueue(qtui::PrinterNames(), noPdfQueue);
    pdfBefore = testing_support::NewestCupsPdf();
    Previews = PrintDialogs = 0;
    OnPreview([this](qtui::TPreviewWindow& window) {
      if (!pdfQueue.empty()) PrintFromPreview(window, pdfQueue);
    });
    Click(orders->btnInvoice);
    coreui::TfrmGarageProxy::Instance()->Close();
  }
  EXPECT_EQ(Text(Company(), "select STATUS from INVOICE where JOBNO = '" + order + "'"), "Printed");
  const std::string invoiceNo = Text(Company(), "select INVUNINO from INVOICE where JOBNO = '" + order + "'");
  EXPECT_FALSE(invoiceNo.empty());
  if (pdfQueue.empty()) {
    std::cout << "the invoice went to its preview only: " << noPdfQueue << "\n";
  } else {
    EXPECT_EQ(PrintDialogs, 1);
    std::string pages;
    const std::filesystem::path printed = testing_support::WaitForCupsPdf(pdfBefore, pages, invoiceNo);
    ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file within 20 s";
    EXPECT_EQ(pages, "1") << "the invoice's one page";
    // Its words come back as text a reader finds: the number it was printed under and the customer.
    const std::string text = testing_support::PdfText(printed.string());
    EXPECT_NE(text.find(invoiceNo), std::string::npos) << text;
    EXPECT_NE(text.find("Harbour Marine Ltd"), std::string::npos) << text;
  }
  CheckBooks("the sales order shipped, invoiced and printed");

  // -- Paid: AR > Customer Payments, New for the customer, the reference and amount typed, the invoice's Pay
  // button, Update.
  {
    ChooseMenu(main, {"A&R", "Customer Payments"});
    auto* payments = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
    ASSERT_NE(payments, nullptr) << "AR > Customer Payments showed no screen";
    Modals["TfrmSelectARCustomer"] = [](ui::TForm& f) {
      auto& choose = dynamic_cast<receivables::TfrmSelectARCustomer&>(f);
      TypeInto(choose.edtCustName, "Harbour Marine Ltd");
      Click(choose.btnOK);
    };
    Click(payments->nfBtnnew);
    // Harbour Marine's one open invoice is the order's: the sample's own order is not invoiced.
    ASSERT_EQ(View(payments->grdInvoices)->model()->rowCount(), 1) << "the printed invoice is open to pay";
    const int row = 0;
    std::string amount = Shown(payments->grdInvoices, row, payments->grdInvoices->ColumnByFieldName("Amount"));
    ASSERT_EQ(amount.substr(0, 1), "$") << "the amount in the money format";
    amount.erase(std::remove_if(amount.begin(), amount.end(), [](char c) { return c == ',' || c == '$'; }),
                 amount.end());
    TypeInto(payments->edtPayRef, "CHQ 5522");
    TypeInto(payments->edtAmount, amount);
    Key(Qt::Key_Return);
    ClickCellButton(payments->grdInvoices, row, payments->colPay, "Pay");
    ASSERT_TRUE(payments->btnUpdate->Enabled()) << "typed " << amount << ", amount " << payments->edtAmount->Value()
                                                << ", matched " << payments->edtAmtMatched->Value();
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                   ui::mrYes);
    Click(payments->btnUpdate);
    payments->Close();
  }
  EXPECT_NEAR(Number("select sum(P.AMOUNT) from PAYMENT P join INVOICE I on I.REFNO = P.REFNO where I.JOBNO = :P1",
                     {order}),
              Number("select AMOUNT from INVOICE where JOBNO = :P1", {order}), 0.005);
  EXPECT_GT(Number("select sum(P.AMOUNT) from PAYMENT P join INVOICE I on I.REFNO = P.REFNO where I.JOBNO = :P1",
                   {order}),
            0);
  CheckBooks("the sales invoice paid");

  // -- A journal: GL > Journal Entry, New's general journal, its description, two lines typed key by key into
  // the lines grid (each account's amount goes to its usual side), Close saves it balanced, Post.
  std::string journal;
  {
    TScriptedDialogs dialogs;
    WorkScreen<ledger::TfrmGLJournal>(main, {"&GL", "Journal Entry"}, "TfrmGLJournal", [&](ledger::TfrmGLJournal& form) {
      Click(form.bbnNew);
      ChooseInPopup("New General Journal Entry");
      ASSERT_EQ(form.pgJournal->ActivePage(), form.tabBatch);
      journal = form.qryBatch_.FieldByName("BATCH").AsString();
      TypeInto(form.dxDBEdit1, "Freight recharged");
      ui::TDBGrid* grid = form.Batchgrid;
      for (const auto& [account, amount] : {std::pair<std::string, std::string>{"6000", "25"}, {"3000", "25"}}) {
        SCOPED_TRACE(account);
        Click(form.btnAdd);
        ASSERT_EQ(grid->FocusedColumn(), grid->FindColumn("colACCT"));
        QTest::keyClicks(View(grid), QString::fromStdString(account.substr(0, 1)));
        Type(account.substr(1));
        Key(Qt::Key_Return);
        ASSERT_EQ(form.tblBatchDet_.FieldByName("ACCT").AsString(), account);
        QTest::keyClicks(View(grid), QString::fromStdString(amount.substr(0, 1)));
        Type(amount.substr(1));
        Key(Qt::Key_Return);
      }
      EXPECT_DOUBLE_EQ(form.TotalDebits(), 25);
      EXPECT_DOUBLE_EQ(form.TotalCredits(), 25);
      Click(form.bbnOK);
      ASSERT_EQ(form.pgJournal->ActivePage(), form.tabList);
      ASSERT_EQ(base::Trim(form.qryBatch_.FieldByName("STATUS").AsString()), "Balanced");
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Post Journal " + journal + "?", ui::mrYes);
      Click(form.btnPost);
    });
  }
  EXPECT_EQ(Text(Company(), "select STATUS from BATCHTTL where BATCH = '" + journal + "'"), "Posted");
  EXPECT_DOUBLE_EQ(Number("select sum(DEBIT) from GLFILE where ACCOTNO = '6000' and JTYPE = 'Journal'"), 25);
  CheckBooks("a journal posted");

  // -- The ledger posted: GL > Batch Posting, its step 1 and step 2, Close; every row waiting is posted.
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("", ui::mrYes).Always();
    bool worked = false;
    Modals["TfrmGenerateGL"] = [&](ui::TForm& screen) {
      auto& form = dynamic_cast<ledger::TfrmGenerateGL&>(screen);
      worked = true;
      Click(form.btnProcess);
      Click(form.btndo);
      Click(form.Button1);
    };
    ChooseMenu(main, {"&GL", "Batch Posting"});
    ASSERT_TRUE(worked) << "GL > Batch Posting showed no screen";
    std::string said;
    for (const std::string& text : dialogs.Texts()) said += "\n" + text;
    EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0) << said;
    EXPECT_GT(Number("select count(*) from GLFILE"), 0) << said;
  }
  CheckBooks("the ledger posted");

  // -- The trial balance: GL > Reports > Trial Balance to today's period, printed to its preview.
  {
    const std::string current =
        Text(Company(), "select PERIODID from GLPERIODS where CURRENT_DATE between STARTDATE and ENDDATE");
    ASSERT_FALSE(current.empty());
    std::vector<std::string> pages;
    bool worked = false;
    Previews = 0;
    Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
      auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
      worked = true;
      Pick(form.edtPeriodTo, current);
      OnPreview([&](qtui::TPreviewWindow& window) {
        window.Preview().MakeAllPages();
        for (const rpt::TppPage& p : window.Preview().Pages())
          for (const std::string& t : p.Texts()) pages.push_back(t);
      });
      Click(form.btnOk);
    };
    ChooseMenu(main, {"&GL", "Reports", "Trial Balance"});
    ASSERT_TRUE(worked) << "GL > Reports > Trial Balance showed no screen";
    EXPECT_EQ(Previews, 1);
    EXPECT_NE(std::find(pages.begin(), pages.end(), "Summary Trial Balance"), pages.end());
  }
  CheckBooks("the trial balance printed");
}

}  // namespace
