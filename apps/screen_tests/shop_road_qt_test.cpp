// The shop's steps on the sample company worked through Qt's own events, as a person works them: a job released
// from the control panel, belts issued to it, two hours of labour, a receipt, and a job worked to its end closed.
// Each screen is clicked and typed into through its widgets; questions are answered in their own modal loop.
// Beside them, screens a person meets on the way: a bought item's default supplier, and records saved on Close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "apps/screen_tests/screen_fixture.h"
#include "areas/items/master/new_stock_item.h"
#include "areas/jobs/control/jcp_status_popup.h"
#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job/make_job.h"
#include "areas/jobs/labor/job_track_labor.h"
#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/jobs/reports/job_cost_profit.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/service/common_text.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "schema/tool/script_runner.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

extern const char* const SAMPLE_SCRIPT_DIR;  // given by the build

namespace {

using screen_tests::ShownForms;
using testing_support::TScriptedDialogs;

qtui::TRenderer& Renderer() { return qtui::TQtApplication::Instance()->Renderer(); }
void Flush() {
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
}

QWidget* WidgetOf(ui::TControl* control) {
  Flush();
  QWidget* widget = Renderer().WidgetOf(control);
  EXPECT_NE(widget, nullptr) << control->Name() << " is not on screen";
  return widget;
}
void Click(ui::TControl* control) {
  if (QWidget* widget = WidgetOf(control)) QTest::mouseClick(widget, Qt::LeftButton);
  Flush();
}
// Clicks into the edit and types the text after what it holds.
void TypeInto(ui::TControl* edit, const std::string& text) {
  QWidget* widget = WidgetOf(edit);
  if (!widget) return;
  QTest::mouseClick(widget, Qt::LeftButton);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
  QTest::keyClicks(widget, QString::fromStdString(text));
  Flush();
}
// As TypeInto, the text then entered with Return.
void EnterInto(ui::TControl* edit, const std::string& text) {
  TypeInto(edit, text);
  if (QWidget* widget = WidgetOf(edit)) QTest::keyClick(widget, Qt::Key_Return);
  Flush();
}
void ClickTab(ui::TPageControl* pages, ui::TTabSheet* page) {
  auto* tabs = qobject_cast<QTabWidget*>(WidgetOf(pages));
  ASSERT_NE(tabs, nullptr);
  const int index = tabs->indexOf(WidgetOf(page));
  ASSERT_GE(index, 0) << page->Name();
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
  Flush();
}

QTableView* ViewOf(ui::TDBGrid* grid) {
  Flush();
  QTableView* view = qtui::testing_qt::ViewOf(grid);
  EXPECT_NE(view, nullptr) << grid->Name() << " is not on screen";
  return view;
}
QModelIndex CellOf(ui::TDBGrid* grid, int row, const std::string& field) {
  QTableView* view = ViewOf(grid);
  if (!view) return {};
  auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
  EXPECT_NE(model, nullptr);
  ui::TGridColumn* column = grid->ColumnByFieldName(field);
  EXPECT_NE(column, nullptr) << field;
  if (!model || !column) return {};
  return model->index(row, model->ColumnSection(column));
}
std::string Shown(ui::TDBGrid* grid, int row, const std::string& field) {
  return base::Trim(CellOf(grid, row, field).data(Qt::DisplayRole).toString().toStdString());
}
// The view's row that shows the text in the column, or -1.
int RowShowing(ui::TDBGrid* grid, const std::string& field, const std::string& text) {
  QTableView* view = ViewOf(grid);
  if (!view) return -1;
  for (int row = 0; row < view->model()->rowCount(); ++row)
    if (Shown(grid, row, field) == text) return row;
  return -1;
}
void ClickCell(ui::TDBGrid* grid, int row, const std::string& field) {
  QTableView* view = ViewOf(grid);
  const QModelIndex cell = CellOf(grid, row, field);
  ASSERT_TRUE(view && cell.isValid()) << grid->Name() << " " << field << " row " << row;
  view->scrollTo(cell);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
  Flush();
}
// Clicks the cell and types the text: its first key opens the cell's editor, which takes the rest.
void TypeInCell(ui::TDBGrid* grid, int row, const std::string& field, const std::string& text) {
  ClickCell(grid, row, field);
  QTableView* view = ViewOf(grid);
  ASSERT_NE(view, nullptr);
  QTest::keyClicks(view, QString::fromStdString(text.substr(0, 1)));
  Flush();
  ASSERT_NE(grid->InplaceEditor(), nullptr) << "typing opened no editor in " << field;
  QWidget* editor = Renderer().WidgetOf(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
  Flush();
}
// As TypeInCell, the text then entered with Return.
void EnterInCell(ui::TDBGrid* grid, int row, const std::string& field, const std::string& text) {
  TypeInCell(grid, row, field, text);
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  QTest::keyClick(Renderer().WidgetOf(grid->InplaceEditor()), Qt::Key_Return);
  Flush();
}

// The drop-down list of a button edit, pressed on its button, and its first row clicked (then taken with Return
// where the list takes a row by a key). `dropped` gives the grid of the list the button dropped down, or nullptr.
void PickFirstFromDropDown(ui::TButtonEdit* edit, const std::function<ui::TDBGrid*()>& dropped,
                           bool takeWithReturn = false) {
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
  ASSERT_TRUE(line);
  QPointer<QToolButton> button = line->findChild<QToolButton*>();
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  Flush();
  ui::TDBGrid* grid = dropped();
  ASSERT_TRUE(grid && grid->Visible()) << "no drop-down list opened under " << edit->Name();
  ASSERT_FALSE(grid->VisibleColumns().empty());
  ClickCell(grid, 0, grid->VisibleColumns().front()->FieldName());
  if (!takeWithReturn) return;
  ASSERT_TRUE(grid->Visible()) << "a click only chooses the row";
  QTest::keyClick(ViewOf(grid), Qt::Key_Return);
  Flush();
}
ui::TDBGrid* GridOf(coreui::TFrmPopDrpDSetGrid* list) { return list ? list->MainGrid : nullptr; }

// While it lives, a form of class F the program shows modally is answered inside its own modal loop, as a
// person answers it; other modal forms run as the program runs them.
template <class F>
class TAnswerModal {
 public:
  explicit TAnswerModal(std::function<void(F&)> answer) : previous_(ui::Application().ModalRunner) {
    ui::Application().ModalRunner = [this, answer](ui::TForm& form) {
      auto* answered = dynamic_cast<F*>(&form);
      if (!answered) return previous_(form);
      ++Shown;
      QTimer::singleShot(0, [answered, answer] {
        Flush();
        answer(*answered);
        if (answered->ModalResult() == ui::mrNone) {
          ADD_FAILURE() << answered->ClassName() << " was left open";
          answered->SetModalResult(ui::mrCancel);
        }
      });
      previous_(form);
    };
  }
  ~TAnswerModal() { ui::Application().ModalRunner = previous_; }
  TAnswerModal(const TAnswerModal&) = delete;
  TAnswerModal& operator=(const TAnswerModal&) = delete;
  int Shown = 0;

 private:
  std::function<void(ui::TForm&)> previous_;
};

// While it lives, the message boxes the program shows are answered in their own modal loop, in order, each by
// the button given for the text it must contain; a box not expected is closed and fails the test.
class TAnswerMessageBoxes {
 public:
  explicit TAnswerMessageBoxes(std::vector<std::pair<std::string, QMessageBox::StandardButton>> answers)
      : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      const std::string text = box->text().toStdString();
      if (next_ >= answers_.size() || text.find(answers_[next_].first) == std::string::npos) {
        ADD_FAILURE() << "unexpected message: " << text;
        box->reject();
        return;
      }
      QAbstractButton* button = box->button(answers_[next_++].second);
      if (!button) {
        ADD_FAILURE() << "no such button on: " << text;
        box->reject();
        return;
      }
      QTest::mouseClick(button, Qt::LeftButton);
    });
    timer_.start(20);
  }
  ~TAnswerMessageBoxes() {
    timer_.stop();
    EXPECT_EQ(next_, answers_.size()) << "a message expected was not shown";
  }
  TAnswerMessageBoxes(const TAnswerMessageBoxes&) = delete;
  TAnswerMessageBoxes& operator=(const TAnswerMessageBoxes&) = delete;

 private:
  std::vector<std::pair<std::string, QMessageBox::StandardButton>> answers_;
  size_t next_ = 0;
  QTimer timer_;
};

class ShopRoadQt : public screen_tests::TScreenCompanyTest {
 protected:
  void SetUp() override {
    TScreenCompanyTest::SetUp();
    AsAfterLogin();
    schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR);
    previousException_ = ui::Application().OnException;
    ui::Application().OnException = [](ui::TComponent*, const std::exception& e) {
      ADD_FAILURE() << "raised: " << e.what();
    };
  }
  void TearDown() override {
    ui::Application().OnException = previousException_;
    TScreenCompanyTest::TearDown();
    jobs::TMJDefaultSettingsObj::FreeCurrent();
  }

  // A new make job of the item's bill, numbered as the company numbers its jobs.
  std::string MakeJob(const std::string& item, double quantity) {
    jobs::TJobInfoRec request;
    jobs::TMakeJob::InitJobInfo(request);
    request.JobType = "MJ";
    request.ItemCode = item;
    request.Quantity = quantity;
    request.StartDate = core::GetServerDate();
    request.FinishDate = request.StartDate + 5.0;
    request.NeedDate = request.FinishDate;
    request.DateType = jobs::jdtFixed;
    jobs::TMakeJob job;
    job.BuildFromJobInfo(request);
    job.SaveJob();
    EXPECT_FALSE(job.GetJobNo().empty());
    return job.GetJobNo();
  }
  // The job released from the control panel, its warning ignored and no traveler printed.
  void Release(const std::string& job) {
    jobs::TFrmJobCtrlPnl::ShowPanel("");
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->dxNewJobs.Locate("JOBNO", base::Variant(job)));
    testing_support::TModalScript warning;
    warning.On<jobs::TfrmJobReleaseWarning>([](jobs::TfrmJobReleaseWarning& form) {
      form.rbRelease->UserClick();
      form.btnOK->Click();
    });
    panel->grdNewJobs->SetFocusedColumn(panel->grdNewJobs->ColumnByFieldName("CHANGE_STATUS"));
    panel->grdNewJobs->UserToggleCheck();
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrNo);
    panel->btnUpdateNew->Click();
    panel->Free();
    ASSERT_EQ(Status(job), "RELEASED");
  }

  // Job Issues opened on the job typed into its Job edit, four belts typed into the belt's line and Update
  // clicked.
  jobs::TFrmJobIssues& IssueFourBelts(const std::string& job) {
    jobs::TFrmJobIssues::ShowIssues("");
    jobs::TFrmJobIssues& form = jobs::TFrmJobIssues::Instance();
    EnterInto(form.edtLookupJob, job);
    EXPECT_EQ(form.Number(), job);
    const int row = RowShowing(form.grdLines, "REFID", "BELT-50");
    if (row < 0) {
      ADD_FAILURE() << "no belt line";
      return form;
    }
    EXPECT_EQ(Shown(form.grdLines, row, "LOCATION"), "MAIN");
    TypeInCell(form.grdLines, row, "PICKED_QTY", "4");
    TScriptedDialogs none;
    Click(form.btnUpdate);
    return form;
  }
  std::string Status(const std::string& job) {
    return base::Trim(Text("select JOBSTATS from JOBS where JOBNO = :P1", {job}));
  }
  // The panel's action of the caption clicked ("Close Jobs" lists the finished jobs).
  void ClickAction(jobs::TFrmJobCtrlPnl& panel, const std::string& caption) {
    QList<QRadioButton*> actions = WidgetOf(panel.rgpAction)->findChildren<QRadioButton*>();
    auto button = std::find_if(actions.begin(), actions.end(),
                               [&](QRadioButton* b) { return b->text().toStdString() == caption; });
    ASSERT_NE(button, actions.end()) << caption;
    QTest::mouseClick(*button, Qt::LeftButton);
    Flush();
  }
  void ClickCloseJobs(jobs::TFrmJobCtrlPnl& panel) { ClickAction(panel, "Close Jobs"); }
  // A finished job's Close ticked on the panel, the question about its short lines answered Yes.
  void TickShortJobForClosing(jobs::TFrmJobCtrlPnl& panel, int row) {
    TAnswerMessageBoxes answers(
        {{"There are Job lines where the Act Qty is less than the Order Qty", QMessageBox::Yes}});
    ClickCell(panel.grdFinishedJobs, row, "CHANGE_STATUS");
  }

 private:
  std::function<void(ui::TComponent*, const std::exception&)> previousException_;
};

// The new job's tick in the Release Jobs list brings up the shortage warning; "Ignore warning" and OK keep the
// tick, and Update releases the job.
TEST_F(ShopRoadQt, ATickedJobWithItsWarningIgnoredIsReleasedByUpdate) {
  const std::string job = MakeJob("CONV-1M", 2);
  ASSERT_EQ(Status(job), "NEW");
  jobs::TFrmJobCtrlPnl::ShowPanel("");
  jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
  ASSERT_NE(panel, nullptr);
  const int row = RowShowing(panel->grdNewJobs, "JOBNO", job);
  ASSERT_GE(row, 0);
  {
    TAnswerModal<jobs::TfrmJobReleaseWarning> warning([](jobs::TfrmJobReleaseWarning& form) {
      Click(form.rbRelease);
      Click(form.btnOK);
    });
    ClickCell(panel->grdNewJobs, row, "CHANGE_STATUS");
    EXPECT_EQ(warning.Shown, 1);
  }
  ASSERT_TRUE(panel->dxNewJobs.Locate("JOBNO", base::Variant(job)));
  EXPECT_EQ(panel->dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), "T");
  EXPECT_EQ(Status(job), "NEW") << "the tick alone releases nothing";
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrNo);
    Click(panel->btnUpdateNew);
  }
  EXPECT_EQ(Status(job), "RELEASED");
  EXPECT_EQ(RowShowing(panel->grdNewJobs, "JOBNO", job), -1);
}

// Job Issues opened on a job number typed into its Job edit: four belts typed into the belt's line and Update
// take them from stock, and the line's Transactions page lists the issue.
TEST_F(ShopRoadQt, BeltsTypedIntoTheirLineAreIssuedByUpdateAndListedInTheLinesTransactions) {
  const std::string job = MakeJob("CONV-1M", 2);
  Release(job);
  jobs::TFrmJobIssues& form = IssueFourBelts(job);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'BELT-50' and TYPES = 'ISSUE'"), -4);
  EXPECT_DOUBLE_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'BELT-50'"), 91);
  EXPECT_DOUBLE_EQ(Number("select ACTQTY from JOBDETL where JOBNO = :P1 and REFID = 'BELT-50'", {job}), 4);
  ASSERT_FALSE(form.Changed());

  const int posted = RowShowing(form.grdLines, "REFID", "BELT-50");
  ASSERT_GE(posted, 0);
  ClickCell(form.grdLines, posted, "REFID");
  ClickTab(form.pgcLine, form.tbsTrans);
  QTableView* transactions = ViewOf(form.grdTrans);
  ASSERT_NE(transactions, nullptr);
  ASSERT_EQ(transactions->model()->rowCount(), 1);
  EXPECT_EQ(Shown(form.grdTrans, 0, "QTY"), "4");
  EXPECT_EQ(Shown(form.grdTrans, 0, "LOCATION"), "MAIN");
  EXPECT_EQ(form.edtTransTotal->Text(), "4");
}

// The issued belts go back to stock with the Transactions page's Return button: the return dialog offers the
// four, and afterwards both rows read red and the button takes no more clicks.
TEST_F(ShopRoadQt, IssuedBeltsAreReturnedWithTheReturnButtonOfTheTransactionsPage) {
  const std::string job = MakeJob("CONV-1M", 2);
  Release(job);
  jobs::TFrmJobIssues& form = IssueFourBelts(job);
  ASSERT_FALSE(HasFatalFailure());
  const int row = RowShowing(form.grdLines, "REFID", "BELT-50");
  ASSERT_GE(row, 0);
  ClickCell(form.grdLines, row, "REFID");
  ClickTab(form.pgcLine, form.tbsTrans);
  EXPECT_EQ(form.edtTransLineType->Text(), "Stock");
  EXPECT_EQ(form.edtTransRefId->Text(), "BELT-50");
  {
    TAnswerModal<jobs::TFrmJobLnIssReturn> dialog([](jobs::TFrmJobLnIssReturn& returning) {
      EXPECT_EQ(returning.Caption(), "Return Job Issue");
      EXPECT_DOUBLE_EQ(returning.ItemInv().LineValue("TRXN_QTY"), 4);
      Click(returning.btnUpdate);
    });
    Click(form.btnReturn);
    EXPECT_EQ(dialog.Shown, 1);
  }
  EXPECT_DOUBLE_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'BELT-50'"), 95);
  EXPECT_DOUBLE_EQ(Number("select ACTQTY from JOBDETL where JOBNO = :P1 and REFID = 'BELT-50'", {job}), 0);
  QTableView* transactions = ViewOf(form.grdTrans);
  ASSERT_NE(transactions, nullptr);
  ASSERT_EQ(transactions->model()->rowCount(), 2);
  for (int r : {0, 1})
    EXPECT_EQ(CellOf(form.grdTrans, r, "DESCRIPT").data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red))
        << "row " << r;
  EXPECT_FALSE(WidgetOf(form.btnReturn)->isEnabled());
}

// A negative line of a released job takes its returns into stock: the Add and Delete buttons below its rows are
// shown for it alone, and a person adds and deletes a row with them.
TEST_F(ShopRoadQt, ANegativeJobLinesReturnRowsAreAddedAndDeletedWithTheButtonsBelowThem) {
  const std::string job = MakeJob("CONV-1M", 2);
  Release(job);
  Exec("update JOBDETL set QTY = -2 where JOBNO = ? and REFID = 'BELT-50'", {job});
  jobs::TFrmJobIssues::ShowIssues(job);
  jobs::TFrmJobIssues& form = jobs::TFrmJobIssues::Instance();
  ASSERT_EQ(form.Number(), job);
  const int stockRow = RowShowing(form.grdLines, "REFID", "ROLLER-50");
  const int row = RowShowing(form.grdLines, "REFID", "BELT-50");
  ASSERT_GE(row, 0);
  ASSERT_GE(stockRow, 0);
  ClickCell(form.grdLines, stockRow, "REFID");
  EXPECT_FALSE(WidgetOf(form.btnAddReceipt)->isVisible()) << "an issue line takes its rows from the stock there is";
  ClickCell(form.grdLines, row, "REFID");
  ASSERT_TRUE(WidgetOf(form.btnAddReceipt)->isVisible());
  jobs::TDmJbLnTrxn* module = form.GetLineModule();
  ASSERT_NE(module, nullptr);
  const int rows = module->GetLineCount();
  Click(form.btnAddReceipt);
  ASSERT_EQ(module->GetLineCount(), rows + 1);
  EXPECT_DOUBLE_EQ(module->LineValue("AVGCOST"), Number("select AVGCOST from ITEM where ITEMCODE = 'BELT-50'"));
  Click(form.btnDelReceipt);
  EXPECT_EQ(module->GetLineCount(), rows);
}

// Job Labor on the released job: a worker taken from the worker drop-down and two hours typed for the first
// sequence are posted by Update.
TEST_F(ShopRoadQt, TwoHoursOfAWorkerArePostedOnTheJobsFirstSequence) {
  const std::string job = MakeJob("CONV-1M", 2);
  Release(job);
  jobs::TfrmJobTrackLabor::ShowLabor(job, false, "");
  jobs::TfrmJobTrackLabor* form = jobs::TfrmJobTrackLabor::Instance();
  ASSERT_NE(form, nullptr);
  ClickTab(form->pgcMain, form->tbsActual);
  PickFirstFromDropDown(form->edtLaborWorker, [form] { return GridOf(form->WorkerDropDown); });
  EXPECT_EQ(form->edtLaborWorker->Text(), "1000");
  ASSERT_TRUE(form->grdLabor->Visible());
  const int row = RowShowing(form->grdLabor, "STAGE", "10 WELD");
  ASSERT_GE(row, 0);
  EnterInCell(form->grdLabor, row, "NEW_HOURS", "2");
  ASSERT_TRUE(form->btnLaborUpdate->Enabled());
  {
    TScriptedDialogs none;
    Click(form->btnLaborUpdate);
  }
  EXPECT_DOUBLE_EQ(Number("select sum(LABORHOUR) from LABORENTRY where JOBNO = :P1 and EMPNO = 1000", {job}), 2);
  EXPECT_EQ(form->dxActual.FieldByName("NEW_HOURS").AsFloat(), 0) << "the entry is cleared once posted";
}

// Job Receipts on the released job: two conveyors typed as the receipt and Update put them in stock; the job,
// its material and sequences still open, stays released.
TEST_F(ShopRoadQt, TwoConveyorsReceivedFromAnOpenJobGoIntoStock) {
  const std::string job = MakeJob("CONV-1M", 2);
  Release(job);
  jobs::TFrmJobReceipts::ShowReceipts(job);
  jobs::TFrmJobReceipts* form = jobs::TFrmJobReceipts::Instance();
  ASSERT_NE(form, nullptr);
  EnterInto(form->edtReceiptQty, "2");
  ASSERT_TRUE(form->btnUpdate->Enabled()) << "the quantity entered makes a change to update";
  // Before the posting the WIP Balance is what the job would hold after it: its actual cost (nothing issued
  // yet) less the two conveyors at their estimated cost.
  db::TDataSet& outputs = form->dxOutputs;
  const double receiptCost = outputs.FieldByName("TOT_RECEIPT_COST").AsFloat();
  EXPECT_GT(receiptCost, 0);
  EXPECT_NEAR(outputs.FieldByName("WIP_VAR").AsFloat(), -receiptCost, 0.005);
  EXPECT_TRUE(form->pnlWipBalance->Visible());
  {
    TScriptedDialogs none;
    Click(form->btnUpdate);
  }
  EXPECT_FALSE(form->pnlWipBalance->Visible()) << "no receipt entered, no balance to show";
  EXPECT_NEAR(outputs.FieldByName("ACT_RATIO_BALANCE").AsFloat(), -receiptCost, 0.005)
      << "the job's WIP less what it has put into stock";
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'CONV-1M' and TYPES = 'JOBREC'"), 2);
  EXPECT_DOUBLE_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'CONV-1M'"), 3);
  EXPECT_DOUBLE_EQ(Number("select ACTQTY from JOBDETL where JOBNO = :P1 and INOUT = 'Output'", {job}), 2);
  EXPECT_EQ(Status(job), "RELEASED");
}

// A job of side brackets worked to its end through the screens: its plate and paint issued with Pre-Fill, its
// two sequences finished with their hours, then all four brackets received: the job finishes by itself, the
// Close Jobs list offers it, and ticked there and updated it is closed.
TEST_F(ShopRoadQt, AJobWorkedToItsEndFinishesOnItsLastReceiptAndIsClosedFromThePanel) {
  const std::string job = MakeJob("BRACKET-A", 4);
  Release(job);
  {
    jobs::TFrmJobIssues::ShowIssues(job);
    jobs::TFrmJobIssues& issues = jobs::TFrmJobIssues::Instance();
    {
      // Pre-Fill asks for the output quantity to issue for, proposing the job's four.
      TAnswerModal<coreui::TVyxNumDialog> quantity([](coreui::TVyxNumDialog& dialog) {
        EXPECT_EQ(dialog.Spin()->Value(), 4);
        Click(dialog.btnOk);
      });
      Click(issues.btnPrefill);
      EXPECT_EQ(quantity.Shown, 1);
    }
    TScriptedDialogs none;
    Click(issues.btnUpdate);
  }
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'PLATE-3' and TYPES = 'ISSUE'"), -1);
  EXPECT_NEAR(Number("select sum(QTY) from ITEMH where ITEMCODE = 'PAINT-GRY' and TYPES = 'ISSUE'"), -0.4, 1e-9);
  {
    jobs::TfrmJobTrackLabor::ShowLabor(job, false, "");
    jobs::TfrmJobTrackLabor* labour = jobs::TfrmJobTrackLabor::Instance();
    ASSERT_NE(labour, nullptr);
    PickFirstFromDropDown(labour->edtLaborWorker, [labour] { return GridOf(labour->WorkerDropDown); });
    // One sequence after the other: the second has its quantity to finish once the first has passed it on.
    for (const char* sequence : {"10 CUT", "20 PAINT"}) {
      SCOPED_TRACE(sequence);
      const int row = RowShowing(labour->grdLabor, "STAGE", sequence);
      ASSERT_GE(row, 0);
      EnterInCell(labour->grdLabor, row, "NEW_HOURS", "1");
      ClickCell(labour->grdLabor, row, "FINISHED_FLAG");
      TScriptedDialogs none;
      Click(labour->btnLaborUpdate);
      EXPECT_EQ(Text("select SATAUS from STAGE where JOBNO = :P1 and STAGE = :P2", {job, sequence}), "Closed");
    }
  }
  EXPECT_EQ(Number("select count(*) from STAGE where JOBNO = :P1 and SATAUS <> 'Closed'", {job}), 0);
  {
    jobs::TFrmJobReceipts::ShowReceipts(job);
    jobs::TFrmJobReceipts* receipts = jobs::TFrmJobReceipts::Instance();
    ASSERT_NE(receipts, nullptr);
    EnterInto(receipts->edtReceiptQty, "4");
    EXPECT_TRUE(receipts->chkFinalReceipt->Checked()) << "receiving the rest is the final receipt";
    TScriptedDialogs none;
    Click(receipts->btnUpdate);
  }
  EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = 'BRACKET-A' and TYPES = 'JOBREC'"), 4);
  ASSERT_EQ(Status(job), "FINISHED");

  jobs::TFrmJobCtrlPnl::ShowPanel("");
  jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
  ASSERT_NE(panel, nullptr);
  ClickCloseJobs(*panel);
  ASSERT_EQ(panel->Action(), jobs::jcpFinished);
  const int row = RowShowing(panel->grdFinishedJobs, "JOBNO", job);
  ASSERT_GE(row, 0) << "the finished job is offered for closing";
  ClickCell(panel->grdFinishedJobs, row, "CHANGE_STATUS");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Close the selected jobs?", ui::mrYes);
    Click(panel->btnUpdateFinished);
  }
  EXPECT_EQ(Status(job), "CLOSED");
  EXPECT_EQ(RowShowing(panel->grdFinishedJobs, "JOBNO", job), -1);
}


// A shaft job's bar lies in the yard and in the main store, and the company fills issues from one location only
// when the person chooses it: Pre-Fill leaves the bar's line empty and says so, with what to do instead.
TEST_F(ShopRoadQt, PreFillTellsWhyTheLineOfStockInTwoLocationsIsLeftEmpty) {
  const std::string job = MakeJob("SHAFT-20", 2);
  Release(job);
  jobs::TFrmJobIssues::ShowIssues(job);
  jobs::TFrmJobIssues& issues = jobs::TFrmJobIssues::Instance();
  {
    TAnswerModal<coreui::TVyxNumDialog> quantity([](coreui::TVyxNumDialog& dialog) { Click(dialog.btnOk); });
    TAnswerMessageBoxes told({{"STEEL-20: its stock is in more than one location; choose the location in its stock rows",
                               QMessageBox::Ok}});
    Click(issues.btnPrefill);
  }
  const int row = RowShowing(issues.grdLines, "REFID", "STEEL-20");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(issues.grdLines, row, "PICKED_QTY"), "");
}

// The sample's order SO1001 wants two conveyors and one is in stock: Pre-Fill says why it left the line.
TEST_F(ShopRoadQt, OrderPickingsPreFillTellsWhyALineShortOfStockIsLeftEmpty) {
  jobs::TFrmJobSOPicking::ShowPicking("SO1001", false);
  jobs::TFrmJobSOPicking& picking = jobs::TFrmJobSOPicking::Instance();
  ASSERT_EQ(picking.Number(), "SO1001");
  const int row = RowShowing(picking.grdLines, "REFID", "CONV-1M");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(picking.grdLines, row, "ALLOCATEDQTY"), "1");
  {
    TAnswerMessageBoxes told({{"Line 1 CONV-1M: only 1 free of the 2 to fill", QMessageBox::Ok}});
    Click(picking.btnPrefill);
  }
  EXPECT_EQ(Shown(picking.grdLines, row, "PICKED_QTY"), "");
}


// A quantity typed into the pick detail beyond what is left of the order line is refused by its warning alone:
// no error box follows it, and the line keeps nothing picked.
TEST_F(ShopRoadQt, APickDetailPastTheOrderLinesRemainingQtyIsRefusedByItsWarningAlone) {
  Exec("update ITEMH set QTY = 5, CHARQTY = 5 where ITEMCODE = 'CONV-1M'");
  Exec("update ITEM set QTYONHAND = 5 where ITEMCODE = 'CONV-1M'");
  jobs::TFrmJobSOPicking::ShowPicking("SO1001", false);
  jobs::TFrmJobSOPicking& picking = jobs::TFrmJobSOPicking::Instance();
  ASSERT_EQ(picking.Number(), "SO1001");
  const int row = RowShowing(picking.grdLines, "REFID", "CONV-1M");
  ASSERT_GE(row, 0);
  ClickCell(picking.grdLines, row, "REFID");
  jobs::TDmJbLnTrxn* module = picking.GetLineModule();
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->HiddenGrid(), nullptr);
  const int stockRow = RowShowing(module->HiddenGrid(), "ITEMLOC", "MAIN");
  ASSERT_GE(stockRow, 0);
  {
    TAnswerMessageBoxes told({{"Picked Qty (3) cannot exceed Remaining Qty (2).", QMessageBox::Ok}});
    EnterInCell(module->HiddenGrid(), stockRow, "TRXN_QTY", "3");
  }
  EXPECT_EQ(Shown(picking.grdLines, row, "PICKED_QTY"), "");
  EXPECT_DOUBLE_EQ(module->LineValue("TRXN_QTY"), 0);
}

// A finished job whose lines fall short of their order: its Close tick asks about the short lines, and Yes keeps
// the tick, so the one Update that follows (with its own question) closes the job. Both questions are real
// message boxes, answered in their modal loops as a person answers them.
TEST_F(ShopRoadQt, AShortJobTickedForClosingIsClosedByTheOneUpdateAfterYes) {
  const std::string job = MakeJob("BRACKET-A", 4);
  Release(job);
  Exec("update JOBS set JOBSTATS = 'FINISHED', FINIDATE = CURRENT_TIMESTAMP where JOBNO = ?", {job});
  jobs::TFrmJobCtrlPnl::ShowPanel("");
  jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
  ASSERT_NE(panel, nullptr);
  ClickCloseJobs(*panel);
  const int row = RowShowing(panel->grdFinishedJobs, "JOBNO", job);
  ASSERT_GE(row, 0);
  TickShortJobForClosing(*panel, row);
  EXPECT_EQ(CellOf(panel->grdFinishedJobs, row, "CHANGE_STATUS").data(Qt::CheckStateRole).toInt(), Qt::Checked)
      << "Yes keeps the tick";
  EXPECT_EQ(Status(job), "FINISHED") << "the tick alone closes nothing";
  {
    TAnswerMessageBoxes answers({{"Are you sure you wish to Close the selected jobs?", QMessageBox::Yes}});
    Click(panel->btnUpdateFinished);
  }
  EXPECT_EQ(Status(job), "CLOSED");
  EXPECT_EQ(RowShowing(panel->grdFinishedJobs, "JOBNO", job), -1);
}

// The person's way to a short job's close: one belt issued, the released job finished by hand from the Work in
// Process page's status flag ("Finish Incomplete"), then on the same panel ticked under Close Jobs, Yes to the
// short lines, and the one Update with its Yes closes it.
TEST_F(ShopRoadQt, AJobFinishedByHandOnThePanelIsClosedThereByTheOneUpdateAfterYes) {
  const std::string job = MakeJob("CONV-1M", 1);
  // The panel stays open behind the other screens, as the person left it.
  jobs::TFrmJobCtrlPnl::ShowPanel("");
  jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
  ASSERT_NE(panel, nullptr);
  {
    TAnswerModal<jobs::TfrmJobReleaseWarning> warning([](jobs::TfrmJobReleaseWarning& form) {
      Click(form.rbRelease);
      Click(form.btnOK);
    });
    ClickCell(panel->grdNewJobs, RowShowing(panel->grdNewJobs, "JOBNO", job), "CHANGE_STATUS");
    TAnswerMessageBoxes answers({{"print a traveler", QMessageBox::No}});
    Click(panel->btnUpdateNew);
  }
  ASSERT_EQ(Status(job), "RELEASED");
  {
    jobs::TFrmJobIssues::ShowIssues(job);
    jobs::TFrmJobIssues& issues = jobs::TFrmJobIssues::Instance();
    const int belt = RowShowing(issues.grdLines, "REFID", "BELT-50");
    ASSERT_GE(belt, 0);
    TypeInCell(issues.grdLines, belt, "PICKED_QTY", "1");
    TScriptedDialogs none;
    Click(issues.btnUpdate);
  }
  {
    jobs::TFrmJobReceipts::ShowReceipts(job);
    jobs::TFrmJobReceipts* receipts = jobs::TFrmJobReceipts::Instance();
    ASSERT_NE(receipts, nullptr);
    EnterInto(receipts->edtReceiptQty, "1");
    TScriptedDialogs none;
    Click(receipts->btnUpdate);
  }
  ASSERT_EQ(Status(job), "RELEASED") << "its sequences are still open";
  ClickAction(*panel, "Work in Process");
  Click(panel->btnRefreshReleased);
  const int released = RowShowing(panel->grdReleasedJobs, "JOBNO", job);
  ASSERT_GE(released, 0);
  {
    TAnswerModal<jobs::TfrmJCPJobStatusChangePopup> override([](jobs::TfrmJCPJobStatusChangePopup& dialog) {
      EXPECT_EQ(dialog.rbReleasedToFinished->Caption(), "Finish Incomplete (not recommended)");
      Click(dialog.btnOK);
    });
    ClickCell(panel->grdReleasedJobs, released, "STATUSOVERRIDE");
    EXPECT_EQ(override.Shown, 1);
  }
  ASSERT_EQ(Status(job), "FINISHED");
  ClickCloseJobs(*panel);
  const int row = RowShowing(panel->grdFinishedJobs, "JOBNO", job);
  ASSERT_GE(row, 0);
  TickShortJobForClosing(*panel, row);
  {
    TAnswerMessageBoxes answers({{"Are you sure you wish to Close the selected jobs?", QMessageBox::Yes}});
    Click(panel->btnUpdateFinished);
  }
  EXPECT_EQ(Status(job), "CLOSED");
  EXPECT_EQ(RowShowing(panel->grdFinishedJobs, "JOBNO", job), -1);
  EXPECT_TRUE(panel->ActionsEnabled());
}

// New Stock Item on the sample company: a purchased item's Default Supplier drops down the company's suppliers
// by its button, and the supplier clicked in the list is taken.
// Job Cost for a job, its cost classes chosen as a person chooses them: "Some", then Include or Exclude and the
// classes ticked in the list by their check boxes, then "&Print". The classes the user means are the ticked ones
// under Include and the unticked ones under Exclude; with none of them the report prints no cost at all.
TEST_F(ShopRoadQt, JobCostPrintsTheCostClassesTheUserLeftInUnderIncludeOrExclude) {
  const std::string job = MakeJob("CONV-1M", 1);
  const std::string pdf = Dbs().Folder() + "/jobcost-qt.pdf";
  jobs::JobReportPrinting() = [&](rpt::TppReport& report) {
    report.DeviceType = "PDFFile";
    report.SetTextFileName(pdf);
  };
  const struct TCase {
    bool some, exclude;
    std::vector<std::string> ticked;
    bool material;  // the job's material lines print
  } cases[] = {
      {false, false, {}, true},
      {true, true, {"Material", "Setup", "Labor", "Subcontract", "Mfg OH", "Misc", "Ship"}, false},
      {true, false, {}, false},
      {true, true, {"Setup", "Labor", "Subcontract", "Mfg OH", "Misc", "Ship"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ticked) + (c.exclude ? " excluded" : " included"));
    std::remove(pdf.c_str());
    TAnswerModal<jobs::TfrmJobCostProfit> screen([&](jobs::TfrmJobCostProfit& form) {
      if (c.some) {
        Click(form.gbCostClass->Radio[jobs::trSome]);
        Click(c.exclude ? form.CostClasses->rbExclude : form.CostClasses->rbInclude);
        auto* list = qobject_cast<QListWidget*>(WidgetOf(form.CostClasses->List));
        ASSERT_TRUE(list && list->isVisible()) << "the Some list did not show";
        for (const std::string& name : c.ticked) {
          const QList<QListWidgetItem*> items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
          ASSERT_EQ(items.size(), 1) << name;
          const QRect row = list->visualItemRect(items[0]);
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                            QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
          Flush();
          ASSERT_TRUE(form.CostClasses->List->Checked(form.CostClasses->List->Items().IndexOf(name))) << name;
        }
      }
      // The job makes to stock: Print first asks for the report type, and Total Costs is taken with OK.
      TAnswerModal<ui::TForm> reportType([](ui::TForm& dialog) {
        EXPECT_EQ(dialog.Caption(), "Report Options");
        Click(dynamic_cast<ui::TButton*>(dialog.FindComponent("btnOK")));
      });
      Click(form.BitBtn1);
      EXPECT_EQ(reportType.Shown, 1);
      Click(form.BitBtn2);
    });
    ASSERT_TRUE(jobs::TfrmJobCostProfit::ShowJobCostProfit(job, 0, 1));
    ASSERT_EQ(screen.Shown, 1);
    const std::string text = testing_support::PdfText(pdf);
    ASSERT_NE(text.find("Cost Summary:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Material") != std::string::npos, c.material) << text;
    EXPECT_EQ(text.find("BELT-50") != std::string::npos, c.material) << text;
  }
  jobs::JobReportPrinting() = {};
}

TEST_F(ShopRoadQt, ThePurchasedNewItemsDefaultSupplierDropsDownTheSuppliersByItsButton) {
  bool answered = false;
  std::string supplier;
  TAnswerModal<items::TFrmNewStockItem> newItem([&](items::TFrmNewStockItem& dialog) {
    Click(dialog.rbPurchased);
    ASSERT_TRUE(dialog.pnlSupplierID->Visible() && dialog.pnlSupplierID->Height() > 0);
    PickFirstFromDropDown(dialog.edtSupplier, [] {
      // The lookup drops down inside its host window.
      for (int i = 0; i < ui::Application().FormCount(); ++i)
        if (auto* lookup = dynamic_cast<coreui::TFrmPopDrpSuppLook*>(ui::Application().Forms(i)); lookup && lookup->InHost())
          return lookup->grdList;
      return static_cast<ui::TDBGrid*>(nullptr);
    }, true);
    supplier = dialog.edtSupplier->Text();
    answered = true;
    Click(dialog.btnCancel);
  });
  std::string code;
  EXPECT_FALSE(items::ShowNewStockItem(code));
  EXPECT_TRUE(answered);
  EXPECT_EQ(supplier, "Acme Bearings") << "the first of the suppliers in name order";
}

// Screens without a Save button save what was typed when the user leaves the Detail page or closes the screen:
// a new common text and a new customer typed and closed are there when the screen opens again.
TEST_F(ShopRoadQt, ANewCommonTextIsSavedByClosingTheScreen) {
  service::ShowCommonTexts();
  auto* form = coreui::TVyxForm::FindInstance<service::TfrmCommonText>();
  ASSERT_NE(form, nullptr);
  Click(form->bbnNew);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  TypeInto(form->edtID, "WARRANTY");
  TypeInto(form->edtDescription, "Conveyor warranty");
  TypeInto(form->memBody, "Twelve months on parts and labour.");
  {
    TScriptedDialogs none;
    Click(form->bbnClose);
  }
  Flush();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<service::TfrmCommonText>(), nullptr);
  EXPECT_EQ(Text("select COMTEXT from COMMONTEXT where COMTEXTID = 'WARRANTY'"), "Twelve months on parts and labour.");
}

TEST_F(ShopRoadQt, ANewCustomerIsSavedByClosingTheScreen) {
  sales::TfrmCust::ShowCustomers("", "");
  auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(form, nullptr);
  Click(form->bbnAdd);
  TypeInto(form->edtCustName, "Quay Chandlers");
  {
    TScriptedDialogs none;
    Click(form->bbnOk);
  }
  Flush();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<sales::TfrmCust>(), nullptr);
  EXPECT_EQ(Number("select count(*) from CUST where CUSTNAME = 'Quay Chandlers'"), 1);
}

}  // namespace
