// The sales side of the money road on the sample company, worked as a person works it through Qt: mouse clicks on
// tabs, buttons and grid cells, typed keys, and the dialogs answered through their own buttons while they run in
// the program's modal loop. A new order is typed line by line and given lines by Speed Entry; the sample order,
// once picked, is shipped, invoiced, previewed, printed and paid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "areas/items/master/speed_entry.h"
#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/cust_statement.h"
#include "areas/receivables/invoice_print.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/sales/orderform/actual_invoice.h"
#include "areas/sales/inquiry/so_inquiry.h"
#include "areas/sales/inquiry/so_inquiry_tabs.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "areas/sales/tests/garage_sample_fixture.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/date_text.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/renderer.h"
#include "platform/qt/report/report_preview.h"
#include "platform/qt/tests/qt_grid_support.h"

namespace {

using qtui::TQtApplication;

class OrderMoneyQt : public sales_test::GarageSampleOrderTest {
 protected:
  void SetUp() override {
    GarageSampleOrderTest::SetUp();
    qtui::InstallReportDevices();  // the program's preview window and printer
    previousRunner_ = ui::Application().ModalRunner;
    ui::Application().ModalRunner = [this](ui::TForm& modal) { RunModal(modal); };
    TQtApplication::Flush();
  }
  void TearDown() override {
    ui::Application().ModalRunner = previousRunner_;
    if (payments_) payments_->Free();
    if (inquiry_) inquiry_->Free();
    form.reset();
    TQtApplication::Flush();
    GarageSampleOrderTest::TearDown();
  }

  // What the person does in a modal form of class F once it is up in its loop.
  template <class F>
  void OnModal(std::function<void(F&)> work) {
    answers_[typeid(F).name()] = [work](ui::TForm& modal) { work(dynamic_cast<F&>(modal)); };
  }
  void RunModal(ui::TForm& modal) {
    shownModals.push_back(modal.ClassName());
    auto answer = answers_.find(typeid(modal).name());
    QTimer::singleShot(0, [this, &modal, answer] {
      if (answer != answers_.end())
        answer->second(modal);
      else
        ADD_FAILURE() << "Unexpected modal form " << modal.ClassName();
      // A form the person's steps left up is cancelled, as its close box would.
      if (modal.Visible() && modal.ModalResult() == ui::mrNone) modal.SetModalResult(ui::mrCancel);
    });
    previousRunner_(modal);
  }

  QWidget* Widget(ui::TControl* control) {
    TQtApplication::Flush();
    return qtui::testing_qt::Renderer().WidgetOf(control);
  }
  // The window a person works in is the active one: their keys go to its focused control.
  static void Activate(QWidget* w) {
    QWidget* window = w->window();
    if (window->isActiveWindow()) return;
    window->activateWindow();
    TQtApplication::Flush();
  }
  void Click(ui::TControl* control) {
    QWidget* w = Widget(control);
    ASSERT_TRUE(w && w->isVisible() && w->isEnabled()) << control->Name() << " cannot be clicked";
    Activate(w);
    QTest::mouseClick(w, Qt::LeftButton);
    TQtApplication::Flush();
  }
  // A page opened by a click on its tab.
  void ClickTab(ui::TTabSheet* page) {
    auto* tabs = qobject_cast<QTabWidget*>(Widget(page->Parent()));
    ASSERT_NE(tabs, nullptr) << page->Name();
    const int index = tabs->indexOf(Widget(page));
    ASSERT_GE(index, 0) << page->Name() << " has no tab";
    Activate(tabs);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    TQtApplication::Flush();
  }
  // Keys and text go where Qt has its focus, as a person's do.
  void Type(const QString& text) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
    TQtApplication::Flush();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    TQtApplication::Flush();
  }
  // What the grid's view shows in a row of the column with the field.
  std::string Shown(ui::TDBGrid* grid, int row, const std::string& field) {
    QTableView* view = qtui::testing_qt::ViewOf(grid);
    auto* model = view ? dynamic_cast<qtui::TGridTableModel*>(view->model()) : nullptr;
    if (!model) return "(no view)";
    const int section = model->ColumnSection(grid->ColumnByFieldName(field));
    if (section < 0 || row >= model->rowCount()) return "(no cell)";
    return model->index(row, section).data(Qt::DisplayRole).toString().toStdString();
  }
  // The tick the grid's view draws in a row of the column with the field; none as -1.
  int ShownTick(ui::TDBGrid* grid, int row, const std::string& field) {
    QTableView* view = qtui::testing_qt::ViewOf(grid);
    auto* model = view ? dynamic_cast<qtui::TGridTableModel*>(view->model()) : nullptr;
    const int section = model ? model->ColumnSection(grid->ColumnByFieldName(field)) : -1;
    if (section < 0 || row >= model->rowCount()) return -1;
    const QVariant tick = model->index(row, section).data(Qt::CheckStateRole);
    return tick.isValid() ? tick.toInt() : -1;
  }
  int ShownRows(ui::TDBGrid* grid) {
    QTableView* view = qtui::testing_qt::ViewOf(grid);
    return view ? view->model()->rowCount() : -1;
  }

  // Watches for the preview window once it is up in its loop: its texts go to `texts`, whether it offers to print
  // or save to `output`, then it is closed.
  static void WatchPreview(QTimer& watch, std::vector<std::string>& texts, std::vector<std::string>* output = nullptr) {
    QObject::connect(&watch, &QTimer::timeout, [&watch, &texts, output] {
      auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
      if (!window) return;
      watch.stop();
      if (output) {
        for (QAction* a : window->ToolBar()->actions())
          if (a->isEnabled() && a->isVisible() && a->text() == "Print") output->push_back("Print");
        for (QToolButton* b : window->ToolBar()->findChildren<QToolButton*>())
          if (b->isEnabled() && b->isVisible() && b->text() == "Save As") output->push_back("Save As");
      }
      window->Preview().MakeAllPages();
      for (const rpt::TppPage& page : window->Preview().Pages())
        for (const std::string& text : page.Texts()) texts.push_back(text);
      window->reject();
    });
    watch.start(10);
  }

  std::vector<std::string> shownModals;
  receivables::TfrmPayWithDeposit* payments_ = nullptr;
  sales::TfrmSalesOrderInquiry* inquiry_ = nullptr;

 private:
  std::function<void(ui::TForm&)> previousRunner_;
  std::map<std::string, std::function<void(ui::TForm&)>> answers_;
};

TEST_F(OrderMoneyQt, ANewOrderTakesLinesTypedAfterNewLineOrAltWAndBySpeedEntry) {
  ClickTab(form->tbsList);
  int asked = 0;
  OnModal<sales::TfrmNewSalesOrder>([&](sales::TfrmNewSalesOrder& d) {
    if (++asked == 1) return Click(d.btnCancel);
    Click(d.edtCustomer);
    Type("Harbour Marine Ltd");
    Click(d.btnOk);
  });
  Click(form->bbnAdd);
  EXPECT_EQ(Text("select count(*) from JOBS where JOBNO <> 'SO1001' and JOBTYPE = 'SO'"), "0");
  Click(form->bbnAdd);
  ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "SO1002") << "the cancelled dialog drew no number";

  ClickTab(form->tbsDetail);
  Click(form->bbnAddLine);
  ASSERT_EQ(form->tblJobdet.State(), db::TDataSetState::dsInsert) << "New Line starts a line";
  Type("CONV-1M");
  Key(Qt::Key_Tab);
  Type("2");
  Key(Qt::Key_Tab);
  Key(Qt::Key_W, Qt::AltModifier);
  ASSERT_EQ(Text("select count(*) from JOBDETL where JOBNO = 'SO1002'"), "1") << "Alt+W saves the typed line";
  ASSERT_EQ(form->tblJobdet.State(), db::TDataSetState::dsInsert) << "and starts the next";
  Type("BRG-6204");
  Key(Qt::Key_Tab);
  Type("4");
  Key(Qt::Key_Tab);
  ClickTab(form->tbsHeader);
  EXPECT_EQ(Lines("SO1002"), "CONV-1M 2, BRG-6204 4");

  ClickTab(form->tbsDetail);
  OnModal<items::TDlgItemEntry>([&](items::TDlgItemEntry& d) {
    Click(d.edtQty);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("10");
    Click(d.btnOk);
  });
  OnModal<items::TFrmSpeedEntItemSO>([&](items::TFrmSpeedEntItemSO& w) {
    ASSERT_TRUE(w.ItemList->LocateItem("NUT-M8"));
    ui::TDBGrid* list = w.ItemList->GridItemList;
    QTableView* view = qtui::testing_qt::ViewOf(list);
    ASSERT_NE(view, nullptr);
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    const QModelIndex qty = model->index(list->FocusedRow(), model->ColumnSection(w.ItemList->colQty));
    Activate(view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(qty).center());
    TQtApplication::Flush();
    Type("1");
    Click(w.btnTransfer);
  });
  Click(form->nfbSpeed);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{}) << "Speed Entry opens on the new order";
  EXPECT_EQ(Lines("SO1002"), "CONV-1M 2, BRG-6204 4, NUT-M8 10");
}

TEST_F(OrderMoneyQt, TheShippedSampleOrderIsInvoicedPreviewedPrintedAndPaid) {
  // The invoice's date prints in the regional short date form, as the screens show dates.
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  LogInAsAdministrator();
  receivables::InstallInvoicePrint();
  coreui::ReportPrintSettings() = {};  // prints go to the printer, without a dialog
  PickSampleOrder();

  ClickTab(form->tbsInvoice);
  Click(form->BitBtn1);
  ASSERT_EQ(Text("select count(*) from SHIPMASTER where JOBNO = 'SO1001'"), "1") << "New Shipment ships the order";
  // Whether the shipment is invoiced shows as a tick, not as the stored flag.
  EXPECT_EQ(Shown(form->dxDBGrid3, 0, "SHIPPED"), "");
  EXPECT_EQ(ShownTick(form->dxDBGrid3, 0, "SHIPPED"), Qt::Unchecked);

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrYes);
  OnModal<sales::TfrmActualInvoice>([&](sales::TfrmActualInvoice& d) { Click(d.btnCreate); });
  ClickTab(form->TabInvoicing);
  ASSERT_EQ(ShownRows(form->dbgInvDetail), 1) << "the created invoice is listed";
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "CUSTNAME"), "Harbour Marine Ltd");
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "STATUS"), "") << "numbered when first printed";
  // Its money in the company's money format.
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "NETT"), "$2,760.00");
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "TAX"), "$414.00");
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "AMOUNT"), "$3,174.00");
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "DEPOSITS"), "$0.00");
  auto* orderTotal = qobject_cast<QLabel*>(Widget(form->lbltobein1));
  ASSERT_NE(orderTotal, nullptr);
  EXPECT_EQ(orderTotal->text(), "$3,174.00");

  // The preview link shows the invoice on the screen, and numbers nothing: so it can neither print nor save it.
  std::vector<std::string> previewed, offered;
  QTimer watch;
  WatchPreview(watch, previewed, &offered);
  Click(form->LabelPreview);
  watch.stop();
  EXPECT_TRUE(offered.empty()) << ::testing::PrintToString(offered);
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "Harbour Marine Ltd"), previewed.end())
      << ::testing::PrintToString(previewed);
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), base::FormatDateMask("m/d/yyyy", base::Date())),
            previewed.end())
      << ::testing::PrintToString(previewed);
  EXPECT_EQ(Text("select coalesce(STATUS, '') || '/' || coalesce(INVUNINO, '') from INVOICE where JOBNO = 'SO1001'"),
            "/");

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Sales Order No. SO1001 has been fully invoiced.", ui::mrNo);
  // A machine without any printer offers the PDF file instead: the saved file is the print.
  const bool printers = qtui::HaveAnyPrinter();
  const std::string saved = (std::filesystem::temp_directory_path() / ("invoice-" + std::to_string(getpid()) + ".pdf")).string();
  if (!printers) {
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "No printer is set up on this computer.", ui::mrYes);
    dialogs.ExpectSaveFile(saved);
  }
  int printDialogs = 0;  // the print command asks which printer, as every print command does
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      ++printDialogs;
      print->accept();
    }
  });
  answer.start(10);
  Click(form->btnInvoice);
  answer.stop();
  EXPECT_EQ(printDialogs, printers ? 1 : 0) << "a machine without printers has no printer to ask for";
  if (!printers) {
    EXPECT_TRUE(std::filesystem::exists(saved)) << "the invoice was not saved as the PDF file offered";
    std::filesystem::remove(saved);
  }
  EXPECT_EQ(Shown(form->dbgInvDetail, 0, "STATUS"), "Printed");
  EXPECT_EQ(Text("select INVUNINO from INVOICE where JOBNO = 'SO1001'"), "IN1001");
  EXPECT_EQ(Text("select JOBSTATS from JOBS where JOBNO = 'SO1001'"), "FINISHED");

  // Sales Order Inquiry lists it numbered and printed; its lines and shipping are shown with their tax, which the
  // Sales Tax column names apart.
  inquiry_ = sales::TfrmSalesOrderInquiry::ShowInquiry("SO1001");
  ASSERT_NE(inquiry_, nullptr);
  inquiry_->SetBounds(0, 0, 1000, 560);
  ClickTab(inquiry_->tsInvoices);
  ASSERT_NE(inquiry_->InvoiceTab, nullptr);
  ui::TDBGrid* listed = inquiry_->InvoiceTab->dxDBGrid1;
  ASSERT_EQ(ShownRows(listed), 1);
  EXPECT_EQ(Shown(listed, 0, "InvoiceNo"), "IN1001");
  EXPECT_EQ(Shown(listed, 0, "STATUS"), "Printed");
  EXPECT_EQ(Shown(listed, 0, "LineItems"), "$3,174.00");
  EXPECT_EQ(Shown(listed, 0, "SalesTax"), "$414.00");
  EXPECT_EQ(Shown(listed, 0, "InvoiceTotal"), "$3,174.00");
  inquiry_->Close();
  TQtApplication::Flush();
  inquiry_ = nullptr;

  // Customer Payments: New, the customer, the reference and amount typed, the invoice's Pay button, Update.
  receivables::TfrmPayWithDeposit::ShowCustomerPayments();
  payments_ = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  ASSERT_NE(payments_, nullptr);
  payments_->SetBounds(0, 0, 1000, 560);
  OnModal<receivables::TfrmSelectARCustomer>([&](receivables::TfrmSelectARCustomer& d) {
    Click(d.edtCustName);
    Type("Harbour Marine Ltd");
    Click(d.btnOK);
  });
  Click(payments_->nfBtnnew);
  ASSERT_EQ(ShownRows(payments_->grdInvoices), 1) << "the printed invoice is open to pay";
  EXPECT_EQ(Shown(payments_->grdInvoices, 0, "Amount"), "$3,174.00");
  EXPECT_EQ(Shown(payments_->grdInvoices, 0, "Balance"), "$3,174.00");
  Click(payments_->edtPayRef);
  Type("CHQ 5521");
  Click(payments_->edtAmount);
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("3174");
  Key(Qt::Key_Return);
  QTableView* invoices = qtui::testing_qt::ViewOf(payments_->grdInvoices);
  auto* model = dynamic_cast<qtui::TGridTableModel*>(invoices->model());
  const QRect payCell = invoices->visualRect(model->index(0, model->ColumnSection(payments_->colPay)));
  const auto buttons = qtui::CellButtons(payments_->colPay, payCell, invoices->fontMetrics());
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].text, "Pay");
  QTest::mouseClick(invoices->viewport(), Qt::LeftButton, Qt::NoModifier, buttons[0].rect.center());
  TQtApplication::Flush();
  EXPECT_DOUBLE_EQ(payments_->edtAmtMatched->Value(), 3174);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                 ui::mrYes);
  Click(payments_->btnUpdate);
  EXPECT_EQ(Text("select cast(sum(P.AMOUNT) as integer) from PAYMENT P join INVOICE I on I.REFNO = P.REFNO where "
                 "I.JOBNO = 'SO1001'"),
            "3174");
  // The receipt is listed with its amount in the money format.
  ClickTab(payments_->tsList);
  ASSERT_EQ(ShownRows(payments_->grdList), 1);
  EXPECT_EQ(Shown(payments_->grdList, 0, "PAYREF"), "CHQ 5521");
  EXPECT_EQ(Shown(payments_->grdList, 0, "AMOUNT"), "$3,174.00");
  // The sample's customer gets statements: the invoice is on Harbour Marine's, paid.
  EXPECT_EQ(Text("select count(*) from AR_STATEMENT_DETAIL('Harbour Marine Ltd', 'Harbour Marine Ltd', current_date, "
                 "'I', 30, 60, 90, 0, 0, 0) where INVUNINO = 'IN1001'"),
            "1");

  // The statement printed for the customer, to its preview: her name stands above her address.
  coreui::ReportPrintSettings().ShowPreview = true;
  receivables::ShowCustStatement(false);
  auto* statement = coreui::TVyxForm::FindInstance<receivables::TfrmCustStNew>();
  ASSERT_NE(statement, nullptr);
  for (ui::TEdit* range : {statement->edtFrom, statement->edtTo}) {
    Click(range);
    Type("Harbour Marine Ltd");
  }
  std::vector<std::string> printed;
  QTimer look;
  WatchPreview(look, printed);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Customer statement printing is complete.", ui::mrNo);
  Click(statement->btnOK);
  look.stop();
  statement->Close();
  TQtApplication::Flush();
  const auto address = std::find(printed.begin(), printed.end(), "12 Quay Street");
  ASSERT_NE(address, printed.end()) << "no statement printed";
  const auto name = std::find(printed.begin(), address, "Harbour Marine Ltd");
  EXPECT_TRUE(name != address) << "the customer's name is not printed before her address";
}

}  // namespace
