// The ledger of the sample company worked by a person through the widgets: the main window's menus of the
// company's accounting configuration, a journal typed into its lines grid key by key, and the trial balance
// printed to its preview as the company's print settings say.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/ledger/banking/bank_acct.h"
#include "areas/ledger/banking/bank_trans.h"
#include "areas/ledger/banking/merch_tsfr.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/ledger/banking/reconcile_history.h"
#include "areas/ledger/currency/fx_currency.h"
#include "areas/ledger/journal/gl_journal.h"
#include "areas/ledger/journal/gl_journal_dialogs.h"
#include "areas/ledger/journal/payroll_import.h"
#include "areas/ledger/reports/gl_analysis.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "areas/ledger/setup/gl_mass_change.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/ledger/transfer/wizard.h"
#include "areas/ledger/tax/tax_auth.h"
#include "areas/ledger/tax/tax_codes.h"
#include "areas/ledger/tax/tax_defaults.h"
#include "areas/ledger/tax/tax_matrix.h"
#include "areas/service/notes_screen.h"
#include "areas/sales/picking/pick_jobdetl.h"
#include "areas/shell/mainwin/app_main.h"
#include "platform/base/date_text.h"
#include "platform/qt/form_peer.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/report/report_preview.h"
#include "platform/qt/report/report_printer.h"
#include "platform/report/preview.h"
#include "testing/cups_pdf.h"
#include "testing/pdf_text.h"

namespace {

using screen_tests::TSampleQtTest;

class LedgerQt : public TSampleQtTest {
 protected:
  std::string Text(const std::string& sql) { return ShellDbTest::Text(Company(), sql); }
  testing_support::TScriptedDialogs dialogs;
  // The open screen of the class, or none.
  template <class T>
  static T* OpenScreen() {
    Settle();
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (auto* form = dynamic_cast<T*>(ui::Application().Forms(i))) return form;
    return nullptr;
  }
  // The account choice of "Account Reconciliation" picks the account, opens its cash book and closes.
  void ReconcileFromTheChoice(const std::string& code) {
    Modals["TfrmBankCdSel"] = [code](ui::TForm& screen) {
      auto& choice = dynamic_cast<ledger::TfrmBankCdSel&>(screen);
      const int row = RowShowing(choice.dbgAccounts, "BANKCODE", code);
      ASSERT_GE(row, 0) << code;
      ClickCell(choice.dbgAccounts, row, choice.dbgAccounts->ColumnByFieldName("BANKCODE"));
      Click(choice.btnReconcile);
      Click(choice.btnClose);
    };
  }
  // The menu's single merchant transfer screen, shown.
  static ledger::TfrmMerchantAcctTsfr* OpenMerchantTransfers() {
    ledger::ShowMerchantAcctTsfr();
    return OpenScreen<ledger::TfrmMerchantAcctTsfr>();
  }
};

// The sample keeps its own receivables, payables and bank: the main window's menu bar offers AR, AP and Bank
// with the screens of the month's road (and no transfer menu, which is for a ledger kept elsewhere).
TEST_F(LedgerQt, TheMainMenuOfTheSampleCarriesReceivablesPayablesAndTheBank) {
  shell::TfrmAppMain& main = ShowMainWindow();
  auto* bar = Renderer().WindowOf(main)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  auto menu = [&](const QString& caption) -> QMenu* {
    for (QAction* a : bar->actions())
      if (a->text() == caption) return a->isVisible() ? a->menu() : nullptr;
    return nullptr;
  };
  auto offers = [](QMenu* m, const QString& caption) {
    if (!m) return false;
    for (QAction* a : m->actions())
      if (a->text() == caption) return a->isVisible();
    return false;
  };
  EXPECT_TRUE(offers(menu("A&R"), "Customer Payments"));
  EXPECT_TRUE(offers(menu("&AP"), "Supplier Invoices"));
  EXPECT_TRUE(offers(menu("&AP"), "Payment Processing"));
  EXPECT_TRUE(offers(menu("Bank"), "Bank Deposits"));
  EXPECT_EQ(menu("Transfer"), nullptr);
}

// Account 1200 typed key by key keeps 1200 (the lookup finds 1000 at the first key), the amount typed after it
// goes to its side, and the lines' footer follows the line being typed.
TEST_F(LedgerQt, AJournalLineTypedKeyByKeyKeepsItsAccount) {
  dialogs.ExpectAny("Inventory", ui::mrYes).Always();
  auto* form = ui::Create<ledger::TfrmGLJournal>(&ui::Application());
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  Activate(*form);
  form->mnuGeneralClick();
  Settle();
  ui::TDBGrid* grid = form->Batchgrid;
  Click(form->btnAdd);
  ASSERT_EQ(grid->FocusedColumn(), grid->FindColumn("colACCT"));
  QTableView* view = View(grid);
  ASSERT_NE(view, nullptr);
  // The keys a person types after New Line go to the grid, not to the button.
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == view || view->isAncestorOf(focused)) << (focused ? focused->metaObject()->className() : "");
  QTest::keyClicks(view, "1");
  Type("200");
  Key(Qt::Key_Return);
  EXPECT_EQ(form->tblBatchDet_.FieldByName("ACCT").AsString(), "1200");
  EXPECT_EQ(grid->FocusedColumn(), grid->FindColumn("colDEBIT"));
  QTest::keyClicks(view, "1");
  Type("0");
  Key(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(form->tblBatchDet_.FieldByName("DEBIT").AsFloat(), 10);
  EXPECT_DOUBLE_EQ(grid->FooterValue(grid->FindColumn("colDEBIT")).AsFloat(), 10);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  form->tblBatchDet_.Cancel();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to cancel the journal?", ui::mrYes);
  form->btnCancelClick();
}

// A stored line's debit changed and Return pressed, then "&Cancel" clicked: the change is taken back and the
// totals with it, though the click took the focus from the lines; a line is saved only when it is left. A
// description typed over goes back the same way.
TEST_F(LedgerQt, CancelClickedWhileALineIsChangedTakesTheLineBack) {
  Exec(Company(), "insert into BATCHTTL (BATCH, DAT_, STATUS, DESCRIPT, BATCHTYPE) values ('J9', current_date, "
                  "'Balanced', 'Rent', 'GJ')");
  Exec(Company(), "insert into BATCHDET (ID, BATCH, ACCT, DES_, DEBIT, CREDIT, REVERSING) values (9001, 'J9', "
                  "'1200', 'One', 100, 0, 'F')");
  Exec(Company(), "insert into BATCHDET (ID, BATCH, ACCT, DES_, DEBIT, CREDIT, REVERSING) values (9002, 'J9', "
                  "'4000', 'Two', 0, 100, 'F')");
  auto* form = ui::Create<ledger::TfrmGLJournal>(&ui::Application());
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  Activate(*form);
  const int listed = RowShowing(form->dxDBGrid1, "BATCH", "J9");
  ASSERT_GE(listed, 0);
  ClickCell(form->dxDBGrid1, listed, form->dxDBGrid1->ColumnByFieldName("BATCH"));
  QTest::mouseDClick(View(form->dxDBGrid1)->viewport(), Qt::LeftButton, {},
                     View(form->dxDBGrid1)->visualRect(View(form->dxDBGrid1)->currentIndex()).center());
  Settle();
  ASSERT_EQ(form->pgJournal->ActivePage(), form->tabBatch);
  ui::TDBGrid* grid = form->Batchgrid;
  const int line = RowShowing(grid, "DES_", "One");
  ASSERT_GE(line, 0);
  ClickCell(grid, line, grid->FindColumn("colDEBIT"));
  QTableView* view = View(grid);
  QTest::keyClicks(view, "7");
  Type("5");
  Key(Qt::Key_Return);
  ASSERT_TRUE(form->tblBatchDet_.IsEditing()) << "the changed line was saved at once";
  EXPECT_NE(form->edtTotalDebits->Text().find("75"), std::string::npos) << form->edtTotalDebits->Text();
  Click(form->btnCancel);
  EXPECT_FALSE(form->tblBatchDet_.IsEditing());
  EXPECT_EQ(Text("select DEBIT from BATCHDET where ID = 9001"), "100");
  EXPECT_TRUE(form->edtTotalDebits->Text().find("100") != std::string::npos) << form->edtTotalDebits->Text();
  EXPECT_EQ(form->pgJournal->ActivePage(), form->tabBatch);
  // The same for the header: a description typed over and Cancel clicked leaves the stored one.
  TypeInto(form->dxDBEdit1, "Rent and rates");
  Click(form->btnCancel);
  EXPECT_FALSE(form->qryBatch_.IsEditing());
  EXPECT_EQ(form->qryBatch_.FieldByName("DESCRIPT").AsString(), "Rent");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  form->Close();
  Settle();
}

// A new bank account's "Stubs per Page" typed as 1 puts "Lines per Stub" on 18 at once, and 2 puts it back on
// 9, before the person leaves the box.
TEST_F(LedgerQt, TheStubsTypedForABankAccountSetItsLinesAtOnce) {
  auto* form = ui::Create<ledger::TfrmBankAcct>(&ui::Application());
  form->Show();
  Activate(*form);
  Click(form->bbnAdd);
  ASSERT_EQ(form->PageControl1->ActivePage(), form->tsDetail);
  for (const auto& [stubs, lines] : {std::pair<std::string, std::string>{"1", "18"}, {"2", "9"}}) {
    SCOPED_TRACE(stubs);
    TypeInto(form->edtBACC_CHECK_STUBS, stubs);
    EXPECT_EQ(form->edtLINESOFPAPER->Text(), lines);
    EXPECT_TRUE(form->edtBACC_CHECK_STUBS->Focused());
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  form->bfnCancelClick();
  form->Close();
  Settle();
}

// A bank account double-clicked in the list opens on its Detail page; the kind picked from "Type" relabels and
// shows the controls of that kind at once, and "&Cancel" puts the stored kind back.
TEST_F(LedgerQt, TheKindPickedForABankAccountShowsItsOwnControls) {
  Exec(Company(), "insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, BACC_RECONCILE, CHEQUERTM, "
                  "BACC_CHECK_STUBS, LINESOFPAPER, CHEQUENO) values ('B8', 'Spare', 'B', 'T', 'T', "
                  "'ch-Check-Stub-Stub', 2, 9, 1)");
  auto* form = ui::Create<ledger::TfrmBankAcct>(&ui::Application());
  form->Show();
  Activate(*form);
  const int row = RowShowing(form->dxDBGrid1, "BANKCODE", "B8");
  ASSERT_GE(row, 0);
  ClickCell(form->dxDBGrid1, row, form->dxDBGrid1->ColumnByFieldName("BANKCODE"));
  QTableView* list = View(form->dxDBGrid1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->currentIndex()).center());
  Settle();
  ASSERT_EQ(form->PageControl1->ActivePage(), form->tsDetail);
  struct TKind {
    const char* pick;
    const char* main;
    bool fees, interest, merchant, checks, supplier;
    const char* feesLabel;
  };
  for (const TKind& k : {TKind{"Credit Card", "Liability", true, false, false, false, true, "Credit Card Fees"},
                         TKind{"Merchant Account", "Asset", false, false, true, false, false, ""},
                         TKind{"Bank Account", "Asset", true, true, true, true, true, "Bank Charges"}}) {
    SCOPED_TRACE(k.pick);
    Pick(form->edtPickAcctType, k.pick);
    EXPECT_EQ(form->lblGLACCOUNT->Caption(), k.main);
    EXPECT_EQ(Widget(form->edtGLACCT_FEES)->isVisible(), k.fees);
    if (k.fees) EXPECT_EQ(form->lblGLACCT_FEES->Caption(), k.feesLabel);
    EXPECT_EQ(Widget(form->edtGLACCT_INTEREST)->isVisible(), k.interest);
    EXPECT_EQ(Widget(form->edtGLACCT_MERCHFEES)->isVisible(), k.merchant);
    EXPECT_EQ(Widget(form->pnlCheckStuff)->isVisible(), k.checks);
    EXPECT_EQ(Widget(form->edtBACC_SUPPNAME)->isVisible(), k.supplier);
  }
  Pick(form->edtPickAcctType, "Credit Card");
  Click(form->bfnCancel);
  EXPECT_EQ(form->edtPickAcctType->Text(), "Bank Account");
  EXPECT_EQ(Text("select BACC_ACCTTYPE from BANKACCS where BANKCODE = 'B8'"), "B");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  form->Close();
  Settle();
}

// A payroll file imported as a person does it: the generic layout clicked enables the heading box, which is
// ticked; the file and description typed; "&Import" writes the "PR" journal and closes the window.
TEST_F(LedgerQt, APayrollFileImportedThroughTheWindowIsAPayrollJournal) {
  const std::string expense = "6000", asset = "1000";
  const std::string file = (std::filesystem::temp_directory_path() / "h7e_payroll.csv").string();
  {
    std::ofstream out(file);
    out << "Account,Amount,Check,Name\n" << expense << ",1500.00,1001,Jane Smith\n" << asset << ",-1500.00,,\n";
  }
  auto* form = ui::Create<ledger::TfrmPayroll>(&ui::Application());
  form->Show();
  Activate(*form);
  EXPECT_FALSE(form->chkSkipFirst->Enabled());
  Click(form->rbDetailSingle);
  ASSERT_TRUE(form->chkSkipFirst->Enabled());
  Click(form->chkSkipFirst);
  TypeInto(form->edtFile, file);
  TypeInto(form->edtDescription, "  March payroll  ");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Import successful.", ui::mrOk);
  Click(form->btnUpdate);
  EXPECT_EQ(Text("select count(*) from BATCHTTL where BATCHTYPE = 'PR' and DESCRIPT = 'March payroll' and "
                 "STATUS = 'Balanced'"),
            "1");
  EXPECT_EQ(Text("select PAYEE || '/' || CHECKNO from BATCHDET D join BATCHTTL T on T.BATCH = D.BATCH where "
                 "T.DESCRIPT = 'March payroll' and D.DEBIT > 0"),
            "Jane Smith/1001");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  std::filesystem::remove(file);
  Settle();
}

// Into the periods grid only digits, "/", backspace and Enter go: letters typed into a new period's number are
// dropped, and the number typed is stored with its leading zero in the identifier.
TEST_F(LedgerQt, LettersTypedIntoThePeriodsGridAreDropped) {
  auto* form = ui::Create<ledger::TfrmGLPeriod>(&ui::Application());
  form->Show();
  Activate(*form);
  Click(form->btnAdd);
  ui::TDBGrid* grid = form->dxDBGrid1;
  const int row = InsertViewRow(grid);
  ASSERT_GE(row, 0);
  ClickCell(grid, row, grid->ColumnByFieldName("PERIODNO"));
  QTest::keyClicks(View(grid), "x");
  Settle();
  EXPECT_EQ(grid->InplaceEditor(), nullptr) << "a letter opened the cell";
  QTest::keyClicks(View(grid), "3");
  Settle();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  Type("y");
  Key(Qt::Key_Return);
  EXPECT_EQ(form->tblGLPeriods.FieldByName("PERIODNO").AsString(), "03");
  const std::string id = form->tblGLPeriods.FieldByName("PERIODID").AsString();
  EXPECT_EQ(id.substr(id.size() - 2), "03") << id;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  form->btnCancelClick();
  form->Close();
  Settle();
}

// Ok on the trial balance prints it, to its preview as the sample's print settings say, for the periods the
// choosers offer up to today's; its heading gives the range's dates in the regional short date form.
TEST_F(LedgerQt, TheTrialBalancePrintsToItsPreview) {
  ASSERT_TRUE(coreui::ReportPrintSettings().ShowPreview);
  const std::string current = Text("select PERIODID from GLPERIODS where CURRENT_DATE between STARTDATE and ENDDATE");
  ASSERT_FALSE(current.empty());
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  // From the last completed period's first day to the end of today's.
  const std::string range = Text(
      "select 'For the period ' || extract(month from F.STARTDATE) || '/' || extract(day from F.STARTDATE) || '/' || "
      "extract(year from F.STARTDATE) || ' - ' || extract(month from T.ENDDATE) || '/' || extract(day from T.ENDDATE) "
      "|| '/' || extract(year from T.ENDDATE) from GLPERIODS F, GLPERIODS T where T.PERIODID = '" + current + "' and "
      "F.PERIODID = (select max(PERIODID) from GLPERIODS where ENDDATE < CURRENT_DATE)");
  std::vector<std::string> pages;
  bool worked = false;
  Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
    worked = true;
    // Every period of the sample's two years is offered, both choosers on the last completed one.
    const std::string lastCompleted =
        Text("select max(PERIODID) from GLPERIODS where ENDDATE < CURRENT_DATE");
    const int year = std::stoi(current.substr(0, 4));
    for (const ui::TControl* chooser : {form.edtPeriodFrom, form.edtPeriodTo}) {
      auto* box = qobject_cast<QComboBox*>(Widget(chooser));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->currentText().toStdString(), lastCompleted) << chooser->Name();
      ASSERT_EQ(box->count(), 24) << chooser->Name();
      EXPECT_EQ(box->itemText(0).toStdString(), std::to_string(year) + "01");
      EXPECT_EQ(box->itemText(23).toStdString(), std::to_string(year + 1) + "12");
    }
    Pick(form.edtPeriodTo, current);
    Click(form.ckInclZero);
    OnPreview([&](qtui::TPreviewWindow& window) {
      rpt::TppPreview& preview = window.Preview();
      preview.MakeAllPages();
      for (const rpt::TppPage& p : preview.Pages())
        for (const std::string& t : p.Texts()) pages.push_back(t);
      EXPECT_FALSE(window.ShowsError()) << window.ErrorText().toStdString();
    });
    Click(form.btnOk);
  };
  ledger::ShowTrialBalance();
  ASSERT_TRUE(worked);
  EXPECT_EQ(Previews, 1);
  for (const std::string& expected : {std::string("Summary Trial Balance"), std::string("Totals:"), std::string("1000"),
                                      std::string("Bank"), std::string("6100"), std::string("Bank charges"), range})
    EXPECT_NE(std::find(pages.begin(), pages.end(), expected), pages.end())
        << expected << " is not among: " << ::testing::PrintToString(pages);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A period typed into the trial balance's choosers over the one they show is that period, however the person
// selected what was there: the report runs for it.
TEST_F(LedgerQt, APeriodTypedIntoTheTrialBalancesChoosersIsThatPeriod) {
  const std::string lastCompleted = Text("select max(PERIODID) from GLPERIODS where ENDDATE < CURRENT_DATE");
  const std::string typed = Text("select max(PERIODID) from GLPERIODS");
  ASSERT_NE(typed, lastCompleted);
  bool worked = false;
  Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
    worked = true;
    enum class TSelect { CtrlA, HomeShiftEnd, ClickOnly };
    const struct {
      const ui::TControl* chooser;
      TSelect select;
    } steps[] = {{form.edtPeriodFrom, TSelect::CtrlA}, {form.edtPeriodTo, TSelect::HomeShiftEnd},
                 {form.edtPeriodFrom, TSelect::HomeShiftEnd}, {form.edtPeriodTo, TSelect::CtrlA}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.chooser->Name() + " " + std::to_string(static_cast<int>(step.select)));
      auto* box = qobject_cast<QComboBox*>(Widget(step.chooser));
      ASSERT_TRUE(box && box->lineEdit());
      QLineEdit* line = box->lineEdit();
      QTest::mouseClick(line, Qt::LeftButton);
      if (step.select == TSelect::CtrlA) {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
      } else {
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_End, Qt::ShiftModifier);
      }
      Settle();
      EXPECT_EQ(line->selectedText().toStdString(), line->text().toStdString()) << "all of it selected";
      Type(typed);
      EXPECT_EQ(line->text().toStdString(), typed);
      EXPECT_EQ(static_cast<const ui::TComboBox*>(step.chooser)->Text(), typed);
    }
    EXPECT_EQ(form.edtPeriodFrom->Text(), typed);
    EXPECT_EQ(form.edtPeriodTo->Text(), typed);
    OnPreview([&](qtui::TPreviewWindow& window) { EXPECT_FALSE(window.ShowsError()) << window.ErrorText().toStdString(); });
    Click(form.btnOk);
  };
  ledger::ShowTrialBalance();
  ASSERT_TRUE(worked);
  EXPECT_EQ(Previews, 1) << "the report ran for the typed periods";
  EXPECT_FALSE(dialogs.WasShown("Period is not valid"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// With both of the company's print settings on ("Display printer dialog screen", "Display print preview"), the
// trial balance asks once which printer, then shows its preview, whose Print sends the pages to the printer chosen
// there without asking again; on the print system's PDF queue the printed page holds its words as text.
TEST_F(LedgerQt, WithTheDialogAndThePreviewSetTheTrialBalanceAsksOnceAndPrintsItsTextToTheChosenQueue) {
  std::string why;
  const std::string queue = testing_support::CupsPdfQueue(qtui::PrinterNames(), why);
  if (queue.empty()) GTEST_SKIP() << why;
  coreui::ReportPrintSettings().ShowPrintDialog = coreui::ReportPrintSettings().ShowPreview = true;
  const std::filesystem::path before = testing_support::NewestCupsPdf();
  std::vector<std::string> seen;
  // The queue picked in the print dialog's printer list and OK pressed, as a person does.
  auto answerDialog = [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen.push_back("dialog");
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
      const int index = box->findText(QString::fromStdString(queue));
      if (index < 0) continue;
      for (int i = 0; i <= box->count() && box->currentIndex() != index; ++i)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok && ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
    else dialog->accept();
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) return answerDialog();
    auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
    if (!window) return;
    poll.stop();
    seen.push_back("preview");
    QTimer::singleShot(0, answerDialog);  // a second dialog, were one to come
    QAction* print = nullptr;
    for (QAction* a : window->ToolBar()->actions())
      if (a->text() == "Print") print = a;
    ASSERT_NE(print, nullptr) << "the preview has no Print";
    QTest::mouseClick(window->ToolBar()->widgetForAction(print), Qt::LeftButton);
    QTest::qWait(50);
    seen.push_back("printed");
    window->reject();
  });
  Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
    Click(form.ckInclZero);
    poll.start(50);
    Click(form.btnOk);
    poll.stop();
  };
  ledger::ShowTrialBalance();
  EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "preview", "printed"}));
  std::string pages;
  const std::filesystem::path printed = testing_support::WaitForCupsPdf(before, pages, "Summary Trial Balance");
  ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file within 20 s";
  const std::string text = testing_support::PdfText(printed.string());
  EXPECT_NE(text.find("Summary Trial Balance"), std::string::npos) << text;
  EXPECT_NE(text.find("Bank charges"), std::string::npos) << text;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Over the main window the trial balance's preview opens where the screens open: maximised as the sample's
// print settings say, it fills the main window's work area and leaves its menu bar and tool bar uncovered; not
// maximised, it lies inside that area.
TEST_F(LedgerQt, TheTrialBalancesPreviewKeepsClearOfTheMainWindowsMenuAndToolBar) {
  ASSERT_TRUE(coreui::ReportPrintSettings().MaximizePreview);
  ShowMainWindow();
  for (const bool maximised : {true, false}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    coreui::ReportPrintSettings().MaximizePreview = maximised;
    const int before = Previews;
    Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
      auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
      OnPreview([&](qtui::TPreviewWindow& window) {
        EXPECT_EQ(qtui::CoveredMainWindowBars(Renderer(), window), "");
        const QRect work = qtui::MainWindowWorkArea(Renderer());
        ASSERT_TRUE(work.isValid());
        EXPECT_TRUE(work.contains(window.frameGeometry()));
        EXPECT_FALSE(window.isMaximized());
        if (maximised) EXPECT_EQ(window.frameGeometry(), work);
      });
      Click(form.ckInclZero);
      Click(form.btnOk);
    };
    ledger::ShowTrialBalance();
    EXPECT_EQ(Previews, before + 1);
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Each period chooser of GL > Reports > Trial Balance, dropped down by a click on its arrow, shows every period of
// the sample's two years at once: the current month and those after the last completed one as well.
TEST_F(LedgerQt, TheTrialBalancesPeriodChoosersShowEveryPeriodWhenDroppedDown) {
  const std::string current = Text("select PERIODID from GLPERIODS where CURRENT_DATE between STARTDATE and ENDDATE");
  ASSERT_FALSE(current.empty()) << "the sample has no period for today";
  const int periods = std::stoi(Text("select count(*) from GLPERIODS"));
  bool worked = false;
  Modals["TfrmGLRptTrial"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<ledger::TfrmGLRptTrial&>(screen);
    worked = true;
    for (const ui::TControl* chooser : {form.edtPeriodFrom, form.edtPeriodTo}) {
      SCOPED_TRACE(chooser->Name());
      auto* box = qobject_cast<QComboBox*>(Widget(chooser));
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(box->count(), periods);
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
      QAbstractItemView* view = box->view();
      ASSERT_TRUE(view && view->isVisible()) << "the chooser did not drop down";
      const QRect shown = view->viewport()->rect();
      for (int row : {0, box->findText(QString::fromStdString(current)), periods - 1}) {
        ASSERT_GE(row, 0);
        EXPECT_TRUE(shown.contains(view->visualRect(box->model()->index(row, 0)))) << box->itemText(row).toStdString()
                                                                                    << " is out of sight";
      }
      QTest::keyClick(view, Qt::Key_Escape);
      Settle();
    }
  };
  ledger::ShowTrialBalance();
  ASSERT_TRUE(worked);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The spreadsheet's amount column, on a window wide enough to show it beside the account columns, takes the
// summary a right click on its footer offers.
TEST_F(LedgerQt, TheGLSpreadsheetsFooterSummaryIsPickedByARightClick) {
  Exec(Company(), "insert into GLANALYSIS (ANALYSISID, NONZERO) values ('SUMS', 'F')");
  Exec(Company(),
       "insert into GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2) values "
       "('SUMS', 1, 'Sales', 'Actual', 'C', 'C', 'C')");
  ledger::ShowGLAnalysis();
  ledger::TfrmGLAnalysis* analysis = ledger::TfrmGLAnalysis::Instance();
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(analysis->tblAnalysis.Locate("ANALYSISID", base::Variant("SUMS")));
  bool shown = false;
  Modals["TfrmGLAnalysisGrid"] = [&](ui::TForm& screen) {
    shown = true;
    auto& result = dynamic_cast<ledger::TfrmGLAnalysisGrid&>(screen);
    result.SetBounds(0, 0, 1500, 560);
    Settle();
    ui::TDBGrid* grid = result.dxDBGrid1;
    ui::TGridColumn* sales = grid->ColumnByFieldName("COL1");
    QTableView* view = View(grid);
    ASSERT_NE(view, nullptr);
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    const int section = model->ColumnSection(sales);
    qtui::TColumnStrip* footer = nullptr;
    for (auto* strip : view->parentWidget()->findChildren<qtui::TColumnStrip*>())
      if (strip->isVisible() && strip->y() > view->y()) footer = strip;
    ASSERT_NE(footer, nullptr) << "no footer under the grid";
    const int x = view->horizontalHeader()->sectionViewportPosition(section) + view->frameWidth() + 4;
    QTest::mouseClick(footer, Qt::RightButton, {}, QPoint(x, footer->height() / 2));
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu popped up";
    QAction* max = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == "Max") max = a;
    ASSERT_NE(max, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(max).center());
    Settle();
    EXPECT_EQ(sales->FooterKind, ui::TSummaryKind::skMax);
    Click(result.btnClose);
  };
  Click(analysis->bbnReports);
  EXPECT_TRUE(shown);
  analysis->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A person picks the "From" account of a selection row from the pick list its cell button opens: the search row
// and the buttons lie inside the window, a search typed in lower case finds the account named in capitals, and
// OK writes the account into the row.
TEST_F(LedgerQt, AnAccountRowsFromButtonOpensAPickListThatHoldsItsSearchAndButtons) {
  Exec(Company(), "insert into GLANALYSIS (ANALYSISID, NONZERO) values ('PICK', 'F')");
  Exec(Company(),
       "insert into GLANALSEL (ANALYSISID, UID, CODETYPE, CODEFROM, CODETO, RANGECOND, CONNECTOR, SELORDER) values "
       "('PICK', 1, 'Account', '', '', '=', 'Or', 0)");
  const std::string bank = Text("select first 1 FULL_ACCOUNT from GLSTRUCTURE where upper(DESCRIPTION) like "
                                "'%BANK%' order by FULL_ACCOUNT");
  ASSERT_FALSE(bank.empty()) << "the sample has no bank account in its chart";
  ledger::ShowGLAnalysis();
  ledger::TfrmGLAnalysis* analysis = ledger::TfrmGLAnalysis::Instance();
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(analysis->tblAnalysis.Locate("ANALYSISID", base::Variant("PICK")));
  ClickTab(analysis->pcMain, analysis->tsSelections);
  bool shown = false;
  Modals["TfrmBrowseqry1"] = [&](ui::TForm& form) {
    shown = true;
    auto& pick = dynamic_cast<ledger::TfrmBrowseqry1&>(form);
    Settle();
    QWidget* window = Renderer().WindowOf(pick);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Select a GL account");
    // As narrow as the columns let it be: 365 pixels when they need less (they are stretched then), else as wide
    // as they are, up to 600.
    if (pick.grid->AutoWidth)
      EXPECT_EQ(window->width(), 365);
    else
      EXPECT_TRUE(window->width() > 365 && window->width() <= 600) << window->width();
    for (const ui::TControl* c : std::initializer_list<const ui::TControl*>{pick.edtSearch, pick.btnRefresh,
                                                                             pick.btnOK, pick.btnCancel}) {
      QWidget* w = Widget(c);
      ASSERT_NE(w, nullptr) << c->Name();
      const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
      EXPECT_TRUE(window->rect().contains(at)) << c->Name() << " lies outside the window";
    }
    // Every account and description shows in full: the columns fit their texts.
    QTableView* view = View(pick.grid);
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    ASSERT_NE(model, nullptr);
    for (const char* field : {"FULL_ACCOUNT", "DESCRIPTION"}) {
      ui::TGridColumn* column = pick.grid->ColumnByFieldName(field);
      const int width = view->columnWidth(model->ColumnSection(column));
      for (int row = 0; row < model->rowCount(); ++row) {
        const std::string text = Shown(pick.grid, row, column);
        EXPECT_LE(view->fontMetrics().horizontalAdvance(QString::fromStdString(text)), width) << text << " is cut";
      }
    }
    TypeInto(pick.edtSearch, "bank");
    Key(Qt::Key_Return);
    EXPECT_GE(RowShowing(pick.grid, "FULL_ACCOUNT", bank), 0) << "the bank account is not listed";
    for (int row = 0; row < View(pick.grid)->model()->rowCount(); ++row)
      EXPECT_NE(base::UpperCase(Shown(pick.grid, row, pick.grid->ColumnByFieldName("DESCRIPTION"))).find("BANK"),
                std::string::npos);
    Click(pick.btnOK);
  };
  ClickCellButton(analysis->dxDBGrid3, 0, analysis->dxDBGrid3->ColumnByFieldName("CODEFROM"), "...");
  EXPECT_TRUE(shown);
  EXPECT_EQ(base::Trim(analysis->tblSel.FieldByName("CODEFROM").AsString()), bank);
  analysis->tblSel.Cancel();
  analysis->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A click in a code's "Non-Taxable" box switches that code, whichever row was current before the click: the
// sample's taxable GST asks first and loses its rates; EXEMPT, the non-tax ship code, stays non-taxable.
TEST_F(LedgerQt, AClickInTheNonTaxableBoxSwitchesTheCodeOfThatRow) {
  ledger::TfrmTaxCodes* codes = ledger::TfrmTaxCodes::ShowTaxCodes(false);
  ASSERT_NE(codes, nullptr);
  Settle();
  const int gst = RowShowing(codes->gridList, "TaxCode", "GST"), exempt = RowShowing(codes->gridList, "TaxCode", "EXEMPT");
  ASSERT_GE(gst, 0);
  ASSERT_GE(exempt, 0);
  // The boxes that depend on the code follow the row clicked too: EXEMPT's "Tax Shipping" stays off.
  ClickCell(codes->gridList, gst, codes->colDescript);
  ClickCell(codes->gridList, exempt, codes->colTaxShip);
  EXPECT_EQ(Text("select TAXSHIP from TAXACT where TAXACTC = 'EXEMPT'"), "F");
  ClickCell(codes->gridList, exempt, codes->colDescript);
  ASSERT_EQ(base::Trim(codes->memList.FieldByName("TaxCode").AsString()), "EXEMPT");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Setting this Tax Code to Non-Taxable", ui::mrYes);
  ClickCell(codes->gridList, gst, codes->colNonTax);
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'GST'"), "T");
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'EXEMPT'"), "T");
  EXPECT_EQ(Text("select cast(sum(TAXRATE) as integer) from TAXDETAIL where TAXACTC = 'GST'"), "0");
  ClickCell(codes->gridList, gst, codes->colDescript);
  dialogs.Expect(ui::TMsgDlgType::mtError, "This Tax Code is assigned as the Non-Tax Ship Code.", ui::mrOk);
  ClickCell(codes->gridList, exempt, codes->colNonTax);
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'EXEMPT'"), "T");
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'GST'"), "T");
  codes->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Ticking an item of a new merchant transfer by a click in its "Select" box adds that item to the totals, and a
// ticked item's fee takes no typing.
TEST_F(LedgerQt, ClickedSelectBoxesOfAMerchantTransferMakeItsTotals) {
  Exec(Company(), "insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) values ('B9', "
                  "'B9 bank', 'B', 'T', '1000')");
  Exec(Company(), "insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT, "
                  "BACC_MERCH_TSFR_TO_BANKCODE, BACC_MERCHFEE_PCT) values ('M9', 'M9 cards', 'M', 'T', '1000', 'B9', 2)");
  for (auto [no, amount] : {std::pair{9001, 100}, {9002, 50}})
    Exec(Company(),
         "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, BANKCODE) values (?, "
         "'Harbour Marine Ltd', ?, current_date - 1, ?, 'Visa', 'M9')",
         {no, "Card " + std::to_string(no), amount});
  ledger::TfrmMerchantAcctTsfr* f = OpenMerchantTransfers();
  ASSERT_NE(f, nullptr);
  Click(f->bbnAdd);
  // The new transfer's own fields are open to typing and look it; the bank account stays read-only and grey.
  const auto ground = [](const ui::TControl* c) { return Widget(c)->palette().color(QPalette::Base); };
  const QColor desktop = QApplication::palette(Widget(f->edtMTRH_REFERENCE)).color(QPalette::Base);
  EXPECT_EQ(ground(f->edtMTRH_FROM_MERCHBANKCODE), desktop);
  EXPECT_EQ(ground(f->edtMTRH_REFERENCE), desktop);
  EXPECT_NE(ground(f->edtMTRH_TO_BANKCODE), desktop);
  f->edtMTRH_FROM_MERCHBANKCODE->SetText("M9");
  f->MerchantAccountChosen();
  Settle();
  const int second = RowShowing(f->dxDBGridDetail, "PAYREF", "Card 9002");
  ASSERT_GE(second, 0);
  ClickCell(f->dxDBGridDetail, second, f->colSelected);
  EXPECT_DOUBLE_EQ(f->edtGROSS_AMOUNT->Value(), 50);
  EXPECT_DOUBLE_EQ(f->edtFEES_AMOUNT->Value(), 1);
  EXPECT_DOUBLE_EQ(f->edtTOTAL_AMOUNT->Value(), 49);
  ClickCell(f->dxDBGridDetail, second, f->colFees);
  QTest::keyClicks(View(f->dxDBGridDetail), "5");
  Settle();
  EXPECT_EQ(f->dxDBGridDetail->InplaceEditor(), nullptr) << "a ticked item's fee opened an editor";
  EXPECT_DOUBLE_EQ(f->edtFEES_AMOUNT->Value(), 1);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Exit without saving changes?", ui::mrYes);
  f->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The merchant transfers' date range reloads the list on every change, so its dates come from the calendar: keys
// type nothing into them, while a new transfer's own date still takes a typed date.
TEST_F(LedgerQt, TheMerchantTransfersDateRangeIsPickedFromTheCalendarOnly) {
  ledger::TfrmMerchantAcctTsfr* f = OpenMerchantTransfers();
  ASSERT_NE(f, nullptr);
  const QString typed = QString::fromStdString(base::ShortDateText(base::EncodeDate(2020, 1, 2)));
  for (ui::TDateTimePicker* range : {f->edtDateFrom, f->edtDateThru}) {
    SCOPED_TRACE(range->Name());
    const base::TDateTime before = range->Date();
    auto* edit = qobject_cast<QDateTimeEdit*>(Widget(range));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    Settle();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(range->Date(), before) << edit->text().toStdString();
    // The calendar's choice is taken.
    edit->setDate(QDate(2020, 1, 2));
    Settle();
    EXPECT_EQ(range->Date(), base::EncodeDate(2020, 1, 2));
  }
  Click(f->bbnAdd);
  auto* own = qobject_cast<QDateTimeEdit*>(Widget(f->edtMTRH_TSFR_DATE));
  ASSERT_NE(own, nullptr);
  own->setFocus();
  own->selectAll();
  Settle();
  QTest::keyClicks(own, typed);
  QTest::keyClick(own, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(f->edtMTRH_TSFR_DATE->Date(), base::EncodeDate(2020, 1, 2));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Exit without saving changes?", ui::mrYes);
  f->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A new tax authority is typed into its grid row and stored with backquotes for quotes; an existing one's name
// takes no typing.
TEST_F(LedgerQt, ANewTaxAuthorityIsTypedIntoItsRowAndKeepsItsNameAfterwards) {
  bool shown = false;
  Modals["TfrmTaxAu"] = [&](ui::TForm& screen) {
    shown = true;
    auto& f = dynamic_cast<ledger::TfrmTaxAu&>(screen);
    Click(f.nfBtn1);
    const int row = InsertViewRow(f.dbgActivity);
    ASSERT_GE(row, 0);
    EnterInCell(f.dbgActivity, row, "TAXAUTH", "O'Neil County");
    // "&New" stores the row typed and starts another, which "&Cancel" takes back.
    Click(f.nfBtn1);
    Click(f.btnCancel);
    EXPECT_EQ(Text("select TAXAUTH from TAXAUTHRT where TAXAUTH starting with 'O'"), "O`Neil County");
    const int stored = RowShowing(f.dbgActivity, "TAXAUTH", "O`Neil County");
    ASSERT_GE(stored, 0);
    ClickCell(f.dbgActivity, stored, f.colTaxAuth);
    QTest::keyClicks(View(f.dbgActivity), "X");
    Settle();
    EXPECT_EQ(f.dbgActivity->InplaceEditor(), nullptr) << "an existing authority's name opened an editor";
    Click(f.bbnOk);
  };
  ledger::ShowTaxAuthorities();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Text("select count(*) from TAXAUTHRT where TAXAUTH starting with 'O'"), "1");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A person reconciles the sample's cheque account: a click in a line's Match box and the statement balance typed
// and left bring the cash book into balance, which enables "&Update".
TEST_F(LedgerQt, AMatchClickAndATypedStatementBalanceBalanceTheCashBook) {
  Exec(Company(), "insert into BANKTRANSFER (TRANSFERNO, TYPES, TRANSDATE, AMOUNT, TRANSREF, BANKCODE, UNIID, "
                  "ISDEPOSIT) values (9100, 'Transfer', current_date - 1, 250, 'Tsfr in', 'CHEQUE', 9101, 'T')");
  bool reconciled = false;
  ReconcileFromTheChoice("CHEQUE");
  Modals["TfrmBusCash"] = [&](ui::TForm& screen) {
    reconciled = true;
    auto& cash = dynamic_cast<ledger::TfrmBusCash&>(screen);
    const int line = RowShowing(cash.dxDBGrid3, "PayRef", "Tsfr in");
    ASSERT_GE(line, 0);
    ClickCell(cash.dxDBGrid3, line, cash.dxDBGrid3->ColumnByFieldName("Match"));
    EXPECT_DOUBLE_EQ(cash.edpayment->Value(), 250);
    EXPECT_FALSE(cash.btnUpdate->Enabled());  // 250 matched against no change of balance
    // The difference field says so by its frame, red until the cash book balances and then lime.
    auto* difference = qobject_cast<QLineEdit*>(Widget(cash.edThisBalance));
    ASSERT_NE(difference, nullptr);
    EXPECT_NE(difference->styleSheet().indexOf("#ff0000"), -1) << difference->styleSheet().toStdString();
    EXPECT_NE(cash.edThisBalance->Color(), ui::clRed);  // the figure itself stays readable on its usual ground
    TypeInto(cash.EdNewBalance, "250");
    Key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(cash.edThisBalance->Value(), 0);
    EXPECT_TRUE(cash.btnUpdate->Enabled());
    EXPECT_NE(difference->styleSheet().indexOf("#00ff00"), -1) << difference->styleSheet().toStdString();
    EXPECT_EQ(cash.lblMatchedInfo->Caption().rfind("You are in balance", 0), 0u) << cash.lblMatchedInfo->Caption();
    // The Pay Type cell's button asks for the line's details, which only deposits and merchant transfers have.
    dialogs.ExpectAny("Details can only be shown for Deposits and Merchant Account Transfers.", ui::mrOk);
    ClickCellButton(cash.dxDBGrid3, line, cash.dxDBGrid3->ColumnByFieldName("PayType"), "...");
    Click(cash.btnClose);
  };
  ledger::ShowAccountReconciliation();
  EXPECT_TRUE(reconciled);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The account choice names the day of an account's last statement, whatever the time of day it was stored with.
TEST_F(LedgerQt, TheAccountChoiceShowsTheLastStatementsDayWithoutItsTime) {
  Exec(Company(), "insert into RECONCIL (REF, DAT_, DESCRPT, PREVBLAN, NEWBLAN, POSTED, RECONID, BANKCODE) values "
                  "('MAR', '2026-03-15 14:30:00', 'March', 0, 120, 'T', 999999, 'CHEQUE')");
  bool shown = false;
  Modals["TfrmBankCdSel"] = [&](ui::TForm& screen) {
    shown = true;
    auto& choice = dynamic_cast<ledger::TfrmBankCdSel&>(screen);
    const int row = RowShowing(choice.dbgAccounts, "BANKCODE", "CHEQUE");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Shown(choice.dbgAccounts, row, choice.dbgAccounts->ColumnByFieldName("LASTDATE")),
              base::ShortDateText(base::EncodeDate(2026, 3, 15)));
    Click(choice.btnClose);
  };
  ledger::ShowAccountReconciliation();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The cash book's totals are figures to read: clicked into, each keeps its money format (not the bare number a
// typable amount shows while it is edited), and typing into it changes nothing.
TEST_F(LedgerQt, ACashBookTotalClickedIntoKeepsItsMoneyFormatAndTakesNoTyping) {
  bool reconciled = false;
  ReconcileFromTheChoice("CHEQUE");
  Modals["TfrmBusCash"] = [&](ui::TForm& screen) {
    reconciled = true;
    auto& cash = dynamic_cast<ledger::TfrmBusCash&>(screen);
    TypeInto(cash.EdNewBalance, "-250");
    Key(Qt::Key_Tab);
    for (ui::TCurrencyEdit* total : {cash.edChgInBankBal, cash.edBalance2, cash.edThisBalance, cash.edpayment,
                                     cash.edexpense, cash.edBalance}) {
      SCOPED_TRACE(total->Name());
      auto* line = qobject_cast<QLineEdit*>(Widget(total));
      ASSERT_NE(line, nullptr);
      const std::string shown = line->text().toStdString();
      EXPECT_NE(shown.find(".00"), std::string::npos) << shown;
      const double value = total->Value();
      QTest::mouseClick(line, Qt::LeftButton);
      Settle();
      ASSERT_EQ(QApplication::focusWidget(), line);
      EXPECT_EQ(line->text().toStdString(), shown);
      Type("9");
      Key(Qt::Key_Backspace);
      EXPECT_EQ(line->text().toStdString(), shown);
      EXPECT_DOUBLE_EQ(total->Value(), value);
    }
    EXPECT_DOUBLE_EQ(cash.edChgInBankBal->Value(), -250);
    Click(cash.btnClose);
  };
  ledger::ShowAccountReconciliation();
  EXPECT_TRUE(reconciled);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A bank transfer typed into its dialog: both accounts, the amount and "Journal Entry", then "&OK", write the two
// sides and the ledger row, and the dialog goes.
TEST_F(LedgerQt, ABankTransferTypedIntoItsDialogIsPosted) {
  Exec(Company(), "insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) values ('SAVE', "
                  "'Savings', 'B', 'T', '1000')");
  ledger::ShowBankTransfer();
  ledger::TfrmBankTrans* f = OpenScreen<ledger::TfrmBankTrans>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->edtPayRef->Text(), "Account Transfer");
  TypeInto(f->edtFromAcct, "CHEQUE");
  TypeInto(f->edtToAcct, "SAVE");
  TypeInto(f->dxCurrencyEdit1, "125.5");
  Click(f->rbJE);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The transfer was successfully posted.", ui::mrOk);
  Click(f->BtnAdd);
  EXPECT_EQ(Text("select list(trim(BANKCODE) || ':' || ISDEPOSIT || ':' || cast(AMOUNT as numeric(9,2)), ' ') from "
                 "(select * from BANKTRANSFER where TYPES = 'Transfer' order by ISDEPOSIT)"),
            "CHEQUE:F:125.50 SAVE:T:125.50");
  EXPECT_EQ(Text("select trim(BANKCODE) || '<' || trim(BANKCODE_FROM) from LEDGERTRANS where TRANSTYPE = "
                 "'BankTransfer'"),
            "SAVE<CHEQUE");
  EXPECT_EQ(OpenScreen<ledger::TfrmBankTrans>(), nullptr);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Typing a new tax name enables "&Save"; closing the window then asks, and No leaves the settings as they were.
TEST_F(LedgerQt, ATaxNameTypedIntoTheTaxDefaultsAsksBeforeTheWindowCloses) {
  const std::string before = Text("select coalesce(TAXNAME, '') from SETUP");
  bool shown = false;
  Modals["TfrmTaxDefaults"] = [&](ui::TForm& screen) {
    shown = true;
    auto& f = dynamic_cast<ledger::TfrmTaxDefaults&>(screen);
    EXPECT_FALSE(f.btnSave->Enabled());
    TypeInto(f.edtTaxName, "X");
    EXPECT_TRUE(f.btnSave->Enabled());
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Tax Defaults settings have changed.", ui::mrNo);
    Renderer().WindowOf(f)->close();
    Settle();
  };
  ledger::ShowTaxDefaults();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Text("select coalesce(TAXNAME, '') from SETUP"), before);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A new tax code is typed along its row: Tab goes from the code to the description, and from the last column on
// to the next control; the saved code is trimmed.
TEST_F(LedgerQt, ANewTaxCodeIsTypedAlongItsRowWithTab) {
  ledger::TfrmTaxCodes* codes = ledger::TfrmTaxCodes::ShowTaxCodes(false);
  ASSERT_NE(codes, nullptr);
  Settle();
  Click(codes->btnNew);
  Settle();
  ASSERT_EQ(codes->gridList->FocusedColumn(), codes->colTaxCode);
  // Key by key into whatever has the focus, as a person types: the first key opens the cell's editor.
  const auto typeKeys = [](const std::string& text) {
    for (char c : text) Type(std::string(1, c));
  };
  typeKeys(" ZR ");
  Key(Qt::Key_Tab);
  EXPECT_EQ(codes->gridList->FocusedColumn(), codes->colDescript);
  typeKeys("Zero rated");
  Key(Qt::Key_Tab);
  Click(codes->btnSave);
  EXPECT_EQ(Text("select DESCRIPT from TAXACT where TAXACTC = 'ZR'"), "Zero rated");
  // From the last column Tab leaves the grid; Shift+Tab from the first goes back out too.
  const int zr = RowShowing(codes->gridList, "TaxCode", "ZR");
  ClickCell(codes->gridList, zr, codes->colActive);
  Key(Qt::Key_Tab);
  EXPECT_FALSE(codes->gridList->Focused());
  ClickCell(codes->gridList, zr, codes->colTaxCode);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(codes->gridList->Focused());
  codes->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// "&New" on the Authorities page puts the focus on the new line's Tax Authority cell, so the name is typed at
// once; saved with the rate typed into its cell, the line counts in the code's rate on the list.
TEST_F(LedgerQt, ANewAuthorityLineTakesTheTypingAtOnce) {
  Exec(Company(), "insert into TAXAUTHRT (TAXAUTH, DESCRIPT, POD, UID) values ('CITY', 'City levy', 'F', 9301)");
  ledger::TfrmTaxCodes* codes = ledger::TfrmTaxCodes::ShowTaxCodes(false);
  ASSERT_NE(codes, nullptr);
  Settle();
  ClickCell(codes->gridList, RowShowing(codes->gridList, "TaxCode", "GST"), codes->colDescript);
  ClickTab(codes->pcMain, codes->tsAuth);
  Click(codes->btnNew);
  ASSERT_TRUE(codes->gridAuth->Focused());
  ASSERT_EQ(codes->gridAuth->FocusedColumn(), codes->colAuthTaxAuth);
  for (char c : std::string("CITY")) Type(std::string(1, c));  // key by key, as a person types
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the name typed is an authority: no list drops down
  ClickCell(codes->gridAuth, InsertViewRow(codes->gridAuth), codes->colAuthTaxRateR);
  Type("2");
  Key(Qt::Key_Return);
  Click(codes->btnSave);
  EXPECT_EQ(Text("select cast(TAXRATER as integer) from TAXDETAIL where TAXACTC = 'GST' and TAXAUTH = 'CITY'"), "2");
  ClickTab(codes->pcMain, codes->tsList);
  EXPECT_EQ(Shown(codes->gridList, RowShowing(codes->gridList, "TaxCode", "GST"), codes->colTaxRate).rfind("17", 0), 0u);
  codes->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Each cell of a matrix row drops down its list, the tax groups or the tax codes (with a blank, since a row may
// name no code); a row picked from the lists is stored with the code's rate.
TEST_F(LedgerQt, TheTaxMatrixCellsPickTheirGroupsAndCodeFromLists) {
  ledger::ShowTaxMatrix();
  ledger::TfrmTaxMatrix* matrix = OpenScreen<ledger::TfrmTaxMatrix>();
  ASSERT_NE(matrix, nullptr);
  Click(matrix->BtnAdd);
  const struct {
    ui::TGridColumn* Column;
    QStringList Items;
    QString Chosen;
  } cells[] = {{matrix->colCompGrp, {"STD", "ZERO"}, "STD"},
               {matrix->colItemGrp, {"STD", "ZERO"}, "ZERO"},
               {matrix->colActCode, {"", "EXEMPT", "GST"}, "GST"}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.Column->Name());
    const int row = InsertViewRow(matrix->dxDBGrid1);
    ASSERT_GE(row, 0);
    ClickCell(matrix->dxDBGrid1, row, c.Column);
    QTableView* view = View(matrix->dxDBGrid1);
    QTest::keyClick(view, Qt::Key_F2);
    Settle();
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(model->index(row, model->ColumnSection(c.Column))));
    ASSERT_NE(box, nullptr) << "the cell opened no list";
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, c.Items);
    box->setCurrentText(c.Chosen);
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
  }
  Click(matrix->btnClose);
  EXPECT_EQ(Text("select trim(COMPGRP) || '/' || trim(ITEMGRP) || '/' || trim(ACTCODE) || '/' || cast(TAXRATE as "
                 "integer) from TAXTABLE"),
            "STD/ZERO/GST/15");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// "Bank Charges" in the cash book opens the reconciliation journal; the amount typed and "Update" post it, and
// the charge comes back into the cash book as an expense line already matched.
TEST_F(LedgerQt, BankChargesTypedInTheCashBookArriveMatched) {
  bool journal = false;
  ReconcileFromTheChoice("CHEQUE");
  Modals["TfrmBankReconJE"] = [&](ui::TForm& screen) {
    journal = true;
    auto& je = dynamic_cast<ledger::TfrmBankReconJE&>(screen);
    EXPECT_EQ(je.Caption(), "Bank Charges");
    EXPECT_EQ(je.edDescription->Text(), "Bank Charges (Bank Reconciliation)");
    TypeInto(je.edAmount, "12.5");
    Click(je.btnUpdate);
  };
  Modals["TfrmBusCash"] = [&](ui::TForm& screen) {
    auto& cash = dynamic_cast<ledger::TfrmBusCash&>(screen);
    ASSERT_TRUE(cash.btnFees->Visible());
    EXPECT_EQ(cash.btnFees->Caption(), "Bank Charges");
    Click(cash.btnFees);
    const int line = RowShowing(cash.dxDBGrid3, "PayType", "Journal");
    ASSERT_GE(line, 0);
    EXPECT_EQ(Shown(cash.dxDBGrid3, line, cash.dxDBGrid3->ColumnByFieldName("Types")), "Expense");
    EXPECT_DOUBLE_EQ(cash.edexpense->Value(), 12.5);  // matched, so counted
    Click(cash.btnClose);
  };
  ledger::ShowAccountReconciliation();
  EXPECT_TRUE(journal);
  EXPECT_EQ(Text("select MATCH || ':' || ISDEPOSIT || ':' || cast(AMOUNT as numeric(9,2)) from BANKTRANSFER where "
                 "TYPES = 'Journal' and BANKCODE = 'CHEQUE'"),
            "T:F:12.50");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// "S&ales" under "Set as Default" first lists the customers whose own code becomes the default; after "&Yes" the
// code is the default sales code and those customers carry none of their own.
TEST_F(LedgerQt, MakingACodeTheSalesDefaultListsAndClearsTheCustomersThatNamedIt) {
  Exec(Company(), "update CUST set TAXCODE = 'EXEMPT' where CUSTNAME = 'Harbour Marine Ltd'");
  ledger::TfrmTaxCodes* codes = ledger::TfrmTaxCodes::ShowTaxCodes(false);
  ASSERT_NE(codes, nullptr);
  Settle();
  bool asked = false;
  Modals["TfrmTaxDefaultChange"] = [&](ui::TForm& screen) {
    asked = true;
    auto& change = dynamic_cast<ledger::TfrmTaxDefaultChange&>(screen);
    EXPECT_EQ(change.Caption(), "Changing Default Sales Tax Code");
    EXPECT_EQ(change.lblFromCode->Caption(), "GST");
    EXPECT_EQ(change.lblToCode->Caption(), "EXEMPT");
    Click(change.btnDetails);
    EXPECT_EQ(change.btnDetails->Caption(), "Hide Details <<");
    EXPECT_TRUE(change.gridDetails->Visible());
    EXPECT_EQ(Shown(change.gridDetails, 0, change.gridDetails->ColumnByFieldName("RecordID")), "Harbour Marine Ltd");
    Click(change.btnYes);
  };
  ClickCell(codes->gridList, RowShowing(codes->gridList, "TaxCode", "EXEMPT"), codes->colDescript);
  Click(codes->btnDefaultSales);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Text("select DEFJTAC from SETUP"), "EXEMPT");
  EXPECT_EQ(Text("select coalesce(TAXCODE, '(none)') from CUST where CUSTNAME = 'Harbour Marine Ltd'"), "(none)");
  EXPECT_EQ(codes->lblDefaultSales->Caption(), "EXEMPT");
  codes->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The wizard chosen from the Admin menu shows its Next button with the forward arrow after the caption; Cancel on
// its first page asks before the wizard goes.
TEST_F(LedgerQt, TheAccountingConfigurationWizardsNextButtonShowsItsArrowAfterItsCaption) {
  shell::TfrmAppMain& main = ShowMainWindow();
  bool shown = false;
  Modals["TfrmWizard"] = [&](ui::TForm& form) {
    shown = true;
    auto& wizard = dynamic_cast<ledger::TfrmWizard&>(form);
    auto* next = qobject_cast<QPushButton*>(Widget(wizard.btnNext));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), "&Next");
    EXPECT_FALSE(next->icon().isNull()) << "Next shows no picture";
    EXPECT_EQ(next->layoutDirection(), Qt::RightToLeft) << "the picture stands before the caption";
    auto* back = qobject_cast<QPushButton*>(Widget(wizard.btnPrev));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->layoutDirection(), Qt::LeftToRight);
    Click(wizard.btnCancel);
  };
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to exit the Accounting Configuration?",
                 ui::mrYes);
  ChooseMenu(main, {"Admin", "Accounting Configuration "});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A person assigns an existing account to a standard one by dragging its line from the upper list onto the
// standard account's line in the lower one, as the mouse does it: pressed on the one, moved and released over
// the other (the press keeps the mouse, so the release comes to the list it started in).
TEST_F(LedgerQt, AnExistingAccountDraggedOntoAStandardAccountIsAssignedToIt) {
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Be aware that the COA Conversion", ui::mrOk);
  ledger::ShowCOAConversion();
  auto* screen = coreui::TVyxForm::FindInstance<ledger::TfrmGLMassChange>();
  ASSERT_NE(screen, nullptr);
  Activate(*screen);
  auto* upper = qobject_cast<QTreeWidget*>(Widget(screen->treeOld));
  auto* lower = qobject_cast<QTreeWidget*>(Widget(screen->treeNew));
  ASSERT_TRUE(upper && lower);
  ASSERT_GT(upper->topLevelItemCount(), 0);
  ASSERT_GT(lower->topLevelItemCount(), 0);
  using Screen = ledger::TfrmGLMassChange;
  // The lists are drawn again after each decision: their lines are found by code.
  auto line = [](ui::TTreeList* list, int column, const std::string& code) -> ui::TTreeListNode* {
    for (int i = 0; i < list->TopCount(); ++i)
      if (list->TopNodes(i)->Texts(column) == code) return list->TopNodes(i);
    return nullptr;
  };
  const std::string code = screen->treeOld->TopNodes(0)->Texts(Screen::ocAccount);
  const std::string into = screen->treeNew->TopNodes(0)->Texts(Screen::ncAccount);
  ASSERT_EQ(upper->topLevelItem(0)->text(Screen::ocAccount).toStdString(), code);
  ASSERT_EQ(lower->topLevelItem(0)->text(Screen::ncAccount).toStdString(), into);
  ASSERT_EQ(screen->treeOld->TopNodes(0)->Texts(Screen::ocStatus), "");

  const QPoint from = upper->visualItemRect(upper->topLevelItem(0)).center();
  const QPoint over = upper->viewport()->mapFromGlobal(
      lower->viewport()->mapToGlobal(lower->visualItemRect(lower->topLevelItem(0)).center()));
  QTest::mousePress(upper->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(upper->viewport(), over);
  QTest::mouseRelease(upper->viewport(), Qt::LeftButton, {}, over);
  Settle();

  ui::TTreeListNode* existing = line(screen->treeOld, Screen::ocAccount, code);
  ui::TTreeListNode* standard = line(screen->treeNew, Screen::ncAccount, into);
  ASSERT_TRUE(existing && standard);
  EXPECT_EQ(existing->Texts(Screen::ocStatus), "Assigned");
  EXPECT_EQ(existing->Texts(Screen::ocNewAcct), into);
  EXPECT_EQ(standard->Texts(Screen::ncOldAccount), code);
  EXPECT_EQ(standard->Texts(Screen::ncOldCount), "1");
  // The list with the focus is marked: its rows stand on the information background, the other list's on the
  // window colour.
  screen->tmrFocus->Fire();
  Settle();
  EXPECT_EQ(upper->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
  EXPECT_EQ(lower->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Save any changes made during this session?", ui::mrNo);
  screen->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The recurring-journal picker as the journal screen opens it: Enter in the search box finds the saved journals
// whose texts hold the search, Ctrl+C (the box's hint says so) clears the box and lists them all again, and
// Escape in the box leaves the dialog open.
TEST_F(LedgerQt, CtrlCInTheRecurringJournalPickersSearchClearsItAndListsEveryJournal) {
  Exec(Company(), "insert into RBTCHHD (BATCH, DES_) values ('GL00000000', 'Monthly rent')");
  Exec(Company(), "insert into RBTCHHD (BATCH, DES_) values ('GL00000001', 'Quarterly insurance')");
  bool shown = false;
  Modals["TfrmJRecall"] = [&](ui::TForm& form) {
    shown = true;
    auto& picker = dynamic_cast<ledger::TfrmJRecall&>(form);
    EXPECT_EQ(picker.feSearchText->Hint(), "Use (Enter) key to Search or (Ctrl+C) to Clear");
    TypeInto(picker.feSearchText, "rent");
    Key(Qt::Key_Return);
    EXPECT_EQ(View(picker.grdBrowse)->model()->rowCount(), 1);
    Activate(picker);
    TypeInto(picker.feSearchText, "");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(picker.feSearchText->Text(), "");
    EXPECT_EQ(View(picker.grdBrowse)->model()->rowCount(), 2);
    // While the box has the focus, Escape does not cancel the dialog.
    TypeInto(picker.feSearchText, "");
    Key(Qt::Key_Escape);
    EXPECT_EQ(picker.ModalResult(), ui::mrNone);
    Click(picker.bbnCancel);
  };
  const std::string chosen =
      ledger::ShowRecallPicker("RBTCHHD", "BATCH,DES_", "T,T,", "Journal ID,Description,", "BATCH", "BATCH",
                               "Select a Saved Journal", "", "", "BATCH", 0, [] {});
  EXPECT_TRUE(shown);
  EXPECT_EQ(chosen, "");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A click on a currency's action cell updates the currency of that row, whichever row was current before it.
TEST_F(LedgerQt, TheActionCellOfACurrencyUpdatesTheCurrencyOfThatRow) {
  Exec(Company(), "update or insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE, "
                  "CURCODES_GROUP) values ('EUR', 'Euro', gen_id(NEXTUNIID, 1), 'N', 'E', 'T', 0) matching (CURCODE)");
  std::vector<std::string> updated;
  Modals["TfrmFXCurrencyEditPopup"] = [&updated](ui::TForm& screen) {
    auto& popup = dynamic_cast<ledger::TfrmFXCurrencyEditPopup&>(screen);
    updated.push_back(popup.lblCurrency->Caption());
    Click(popup.btnCancel);
  };
  Modals["TfrmFXCurrency"] = [](ui::TForm& screen) {
    auto& table = dynamic_cast<ledger::TfrmFXCurrency&>(screen);
    ui::TDBGrid* grid = table.gridMast_;
    const int usd = RowShowing(grid, "CURCODE", "USD"), eur = RowShowing(grid, "CURCODE", "EUR");
    ASSERT_GE(usd, 0);
    ASSERT_GE(eur, 0);
    ClickCell(grid, usd, table.colDescript);
    ClickCell(grid, eur, table.colAction);
    ClickCell(grid, usd, table.colAction);
    Click(table.btnClose);
  };
  ledger::TfrmFXCurrency::ShowCurrencyTable();
  Settle();
  EXPECT_EQ(updated, (std::vector<std::string>{"EUR Euro", "USD US Dollar"}));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A lookup cell drops down the shown values of its list on F2, the cell's own value chosen; the value picked
// stores its key: the spreadsheet column's year and period codes, and a note's responsible user by the user's
// number under the user's name.
TEST_F(LedgerQt, ALookupCellDropsDownItsListAndStoresTheKeyOfTheValuePicked) {
  Exec(Company(), "insert into GLANALYSIS (ANALYSISID, NONZERO) values ('LOOK', 'F')");
  Exec(Company(),
       "insert into GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2) values "
       "('LOOK', 1, 'Sales', 'Actual', 'C', 'C', 'C')");
  const std::string admin = Text("select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'");
  ASSERT_FALSE(admin.empty());
  ledger::ShowGLAnalysis();
  ledger::TfrmGLAnalysis* analysis = ledger::TfrmGLAnalysis::Instance();
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(analysis->tblAnalysis.Locate("ANALYSISID", base::Variant("LOOK")));
  ClickTab(analysis->pcMain, analysis->tsColumns);
  auto* notes = coreui::TVyxForm::CreateSingleInstance<service::TfrmNotesGaneral>();
  notes->Show();
  Activate(*notes);
  Click(notes->btnNew);
  const struct {
    ui::TForm* Form;
    ui::TGridColumn* Column;
    QString Before, Chosen;
    db::TDataSet* Data;
    std::string Key;
  } cells[] = {{analysis, analysis->dxDBGrid2->FindColumn("colColYear"), "C", "P", &analysis->tblCols, "P"},
               {analysis, analysis->dxDBGrid2->FindColumn("colColPeriod2"), "C", "N", &analysis->tblCols, "N"},
               {notes, notes->grdNotes->FindColumn("colResponsibility"), "", "ADMIN", &notes->qryNotes, admin}};
  for (const auto& c : cells) {
    ASSERT_NE(c.Column, nullptr);
    SCOPED_TRACE(c.Column->Name());
    ui::TDBGrid* grid = c.Column->Grid();
    Activate(*c.Form);
    const int row = InsertViewRow(grid) >= 0 ? InsertViewRow(grid) : grid->FocusedRow();
    ASSERT_GE(row, 0);
    ClickCell(grid, row, c.Column);
    QTableView* view = View(grid);
    QTest::keyClick(view, Qt::Key_F2);
    Settle();
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(model->index(row, model->ColumnSection(c.Column))));
    ASSERT_NE(box, nullptr) << "the cell opened no list";
    EXPECT_EQ(box->currentText(), c.Before);
    ASSERT_GE(box->findText(c.Chosen), 0);
    box->setCurrentIndex(box->findText(c.Chosen));
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
    EXPECT_EQ(base::Trim(c.Data->FieldByName(c.Column->FieldName()).AsString()), c.Key);
    EXPECT_EQ(Shown(grid, row, c.Column), c.Chosen.toStdString());
  }
  notes->qryNotes.Cancel();
  notes->Close();
  analysis->tblCols.Cancel();
  analysis->Close();
  Settle();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A modal dialog that names no default button takes Enter by its "&OK" caption only when the search box leaves
// the key: the job-line picker's box searches on Enter and the dialog stays open.
TEST_F(LedgerQt, EnterInAPickListsSearchBoxSearchesWhereTheDialogsOkWouldChooseAndClose) {
  Exec(Company(), "insert into DESCTYPE (DESCTYPE, DESCCLASS) values ('QTLABOUR', 'TIME UNITS')");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('QT1', 'MK', 'RELEASED')");
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME) values (987001, 'QT1', 'Weld')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, TYPES, OPERUNIID, LINETYPE, REFID, QTY) values "
                  "(987002, 'QT1', 'QTLABOUR', 987001, 'Descriptor', 'HOURS', 1)");
  bool shown = false;
  Modals["TfrmPickJobdetl"] = [&](ui::TForm& form) {
    shown = true;
    auto& picker = dynamic_cast<sales::TfrmPickJobdetl&>(form);
    const int all = View(picker.grdLines)->model()->rowCount();
    ASSERT_GT(all, 0);  // OK would choose a line
    TypeInto(picker.edtSearch, "987654");
    Key(Qt::Key_Return);
    EXPECT_EQ(picker.ModalResult(), ui::mrNone);
    EXPECT_EQ(View(picker.grdLines)->model()->rowCount(), 0);
    Activate(picker);
    TypeInto(picker.edtSearch, "");
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(picker.ModalResult(), ui::mrNone);
    EXPECT_EQ(View(picker.grdLines)->model()->rowCount(), all);
    Click(picker.btnClose);
  };
  EXPECT_EQ(sales::PickJobLine(""), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
