// The ledger of the sample company worked by a person through the widgets: the main window's menus of the
// company's accounting configuration, a journal typed into its lines grid key by key, and the trial balance
// printed to its preview as the company's print settings say.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QToolBar>
#include <filesystem>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/ledger/journal/gl_journal.h"
#include "areas/ledger/journal/gl_journal_dialogs.h"
#include "areas/ledger/reports/gl_analysis.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "areas/ledger/setup/gl_mass_change.h"
#include "areas/ledger/transfer/wizard.h"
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
