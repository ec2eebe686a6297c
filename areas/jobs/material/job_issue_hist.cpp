/*
 * Shows the batches issued, picked or received for jobs or sales orders, with the transactions of
 * the chosen batches below. RefreshView drives the loading: LoadBatches fills the upper grid and
 * goes on to LoadTransactions, while with the batch list switched off the transactions are loaded
 * directly by number. Query results are copied into memory datasets, so ticks are made there and
 * not in the database. Sets of ticked keys run alongside the ticks and decide what is loaded and
 * printed. Derived classes supply the number condition, the sort orders and the ticking modes.
 * Reports are called through procedures installed from outside.
 */
#include "areas/jobs/material/job_issue_hist.h"

#include <vector>

#include "areas/items/chars/char_sql_builders.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Shared by all instances of the screen. Being a local static, it is constructed on first use, so
// it can be installed at any point of program start-up.
TFrmJobIssueHist::TDispatchReportProc& DispatchReport() {
  static TFrmJobIssueHist::TDispatchReportProc proc;
  return proc;
}
TFrmJobIssueHist::TReceiptLabelProc& ReceiptLabel() {
  static TFrmJobIssueHist::TReceiptLabelProc proc;
  return proc;
}

// Ticked keys are kept as text. Storing and looking up must both go through this conversion, or
// the same number could be missed in the set.
std::string NumberText(const db::TField& field) { return base::FloatToStr(field.AsFloat()); }

// Produces a list for SQL when quoted, or a plain one for the report, such as 101,102. The set
// orders its values as text, so "10" comes before "9". An empty set gives an empty text, which
// LoadTransactions rules out before it builds an IN list.
std::string Joined(const std::set<std::string>& values, bool quoted) {
  std::string text;
  for (const std::string& v : values) {
    if (!text.empty()) text += quoted ? ", " : ",";
    text += quoted ? core::SqlStr(v) : v;
  }
  return text;
}

void SetTick(db::TDataSet& rows, bool tick) {
  rows.Edit();
  rows.FieldByName("CHECKED").SetAsString(tick ? "T" : "F");
  rows.Post();
}

// Flips the current row's tick and keeps the set of ticked keys with it; false without a row.
bool ToggleTick(db::TDataSet& rows, const std::string& keyField, std::set<std::string>& ticked) {
  if (!rows.Active() || rows.IsEmpty()) return false;
  const std::string key = NumberText(rows.FieldByName(keyField));
  // A value other than "T" counts as unticked, so the first click ticks the row.
  const bool tick = rows.FieldByName("CHECKED").AsString() != "T";
  SetTick(rows, tick);
  if (tick) ticked.insert(key);
  else ticked.erase(key);
  return true;
}

// Without an installed hook the notice is silently dropped.
void Notice(const std::string& caption, const std::string& screen) {
  if (auto& notice = coreui::TVyxFormLinker::Hooks().showNotice) notice(caption, screen);
}

}  // namespace

void TFrmJobIssueHist::SetDispatchReport(TDispatchReportProc proc) { DispatchReport() = std::move(proc); }
void TFrmJobIssueHist::SetReceiptLabel(TReceiptLabelProc proc) { ReceiptLabel() = std::move(proc); }
bool TFrmJobIssueHist::DispatchReportInstalled() { return bool(DispatchReport()); }
bool TFrmJobIssueHist::ReceiptLabelInstalled() { return bool(ReceiptLabel()); }

// Kind 1 stands for receipts and other kinds for issues; source 1 stands for sales orders and
// other sources for jobs. The constructor builds the controls and handlers but loads no data,
// since the number condition comes from a derived class that is not constructed yet.
TFrmJobIssueHist::TFrmJobIssueHist(ui::TComponent* owner, int kind, int source)
    : ui::TForm(owner),
      Kind(kind),
      Source(source),
      qryBatches("qryBatches"),
      qryTrans("qryTrans"),
      dxBatches("dxBatches"),
      dxTrans("dxTrans") {
  SetName("FrmJobIssueHist");
  // Kind 0 with source 0 gives "Job Issue History" and "Return"; kind 0 with source 1 gives "SO
  // Pick History" and "Return"; kind 1 with source 0 gives "Job Receipt History" and "Reverse".
  // The action and reverse words also appear as the transaction type of each loaded line.
  DocWord = source == 1 ? "SO" : "Job";
  ActionWord = kind == 1 ? "Receipt" : source == 1 ? "Pick" : "Issue";
  ReverseWord = kind == 1 && source == 0 ? "Reverse" : "Return";
  SetCaption(DocWord + " " + ActionWord + " History");
  for (db::TQuery* q : {&qryBatches, &qryTrans}) q->DatabaseName = core::GetDatabaseName();

  pnlBatches = coreui::MakePanel(this, this, "pnlBatches", ui::TAlign::alTop, batchPanelHeight_);
  pnlCheck = coreui::MakePanel(this, pnlBatches, "pnlCheck", ui::TAlign::alTop, 30);
  chxIssueList = ui::Create<ui::TCheckBox>(this);
  chxIssueList->SetName("chxIssueList");
  chxIssueList->SetParent(pnlCheck);
  chxIssueList->SetCaption("Display Batch History");
  chxIssueList->SetChecked(true);
  chxIssueList->OnClick = [this](ui::TComponent*) { chxIssueListClick(); };
  btnPrintDispatch = coreui::MakeButton(this, pnlCheck, "btnPrintDispatch", "&Dispatch", "Print Dispatch List", 200, 2);
  btnPrintDispatch->OnClick = [this](ui::TComponent*) { btnPrintDispatchClick(); };
  grdJobIssList = ui::Create<ui::TDBGrid>(this);
  grdJobIssList->SetName("grdJobIssList");
  grdJobIssList->SetParent(pnlBatches);
  grdJobIssList->SetAlign(ui::TAlign::alClient);
  grdJobIssList->CreateColumn("CHECKED", "Select", "grdJobIssListCHECKED");
  grdJobIssList->CreateColumn("JOBNO", DocWord + " No", "grdJobIssListJOBNO");
  grdJobIssList->CreateColumn("JOBNAME", DocWord + " Name", "grdJobIssListJOBNAME");
  grdJobIssList->CreateColumn("JOB_ISSUE_NUM", "Batch No", "grdJobIssListJOB_ISSUE_NUM");
  grdJobIssList->CreateColumn("JOB_ISSUE_DT", "Batch Date", "grdJobIssListJOB_ISSUE_DT");
  grdJobIssList->CreateColumn("DISPATCH_PRINTED", "Dispatch Printed", "grdJobIssListDISPATCH_PRINTED");
  grdJobIssList->CreateColumn("USERNAME", "User", "grdJobIssListUSERNAME");

  pnlTrans = coreui::MakePanel(this, this, "pnlTrans", ui::TAlign::alClient, 200);
  pnlTransButtons = coreui::MakePanel(this, pnlTrans, "pnlTransButtons", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, pnlTransButtons, "lblBatchTrans", "Batch Transactions", 8, 8, 120);
  btnPrintLabel = coreui::MakeButton(this, pnlTransButtons, "btnPrintLabel", "&Label", "Print Item Label", 200, 2);
  btnPrintLabel->OnClick = [this](ui::TComponent*) { btnPrintLabelClick(); };
  // Labels belong to receipts, so the button is hidden for issues and picks.
  btnPrintLabel->SetVisible(kind == 1);
  btnOutput = coreui::MakeButton(this, pnlTransButtons, "btnOutput", "&Output", "Output Batch Transactions Grid", 290, 2);
  grdJobIssTrans = ui::Create<ui::TDBGrid>(this);
  grdJobIssTrans->SetName("grdJobIssTrans");
  grdJobIssTrans->SetParent(pnlTrans);
  grdJobIssTrans->SetAlign(ui::TAlign::alClient);
  auto* outputer = new coreui::TFormOutputer(this);
  outputer->DefaultTitle = "Batch Transactions";
  outputer->AddGrid(grdJobIssTrans);
  btnOutput->OnClick = [this, outputer](ui::TComponent*) { outputer->ShowOutputMenu(btnOutput); };
  const std::vector<std::pair<const char*, std::string>> columns = {
      {"CHECKED", "Select"},    {"JOBNO", DocWord + " No"},   {"JOB_ISSUE_NUM", "Batch No"},
      {"JOB_ISSUE_DT", "Batch Date"}, {"TRXN", "Trxn"},       {"SORTNO", "Line No "},
      {"LINETYPE", "Line Type"}, {"REFID", "Reference ID"},    {"LINE_DESCRIPT", "Description"},
      {"COST", "Unit Cost "},   {"QTY", "Qty "},              {"LOCATION", "Location"}};
  for (const auto& [field, caption] : columns)
    grdJobIssTrans->CreateColumn(field, caption, std::string("grdJobIssTrans") + field);
  // The ticks read as check boxes; a click on one goes through the screen's own ticking, which keeps the
  // ticked batches and lines.
  for (ui::TDBGrid* grid : {grdJobIssList, grdJobIssTrans}) {
    ui::TGridColumn* tick = grid->ColumnByFieldName("CHECKED");
    tick->Kind = ui::TColumnKind::ckCheck;
    tick->ReadOnly = true;
  }
  grdJobIssList->OnClick = [this](ui::TComponent*) {
    if (grdJobIssList->FocusedColumn() == grdJobIssList->ColumnByFieldName("CHECKED")) grdJobIssListCHECKEDToggleClick();
  };
  grdJobIssTrans->OnClick = [this](ui::TComponent*) {
    if (grdJobIssTrans->FocusedColumn() == grdJobIssTrans->ColumnByFieldName("CHECKED"))
      grdJobIssTransCHECKEDToggleClick();
  };
  for (const char* hidden : {"ITEMHUNO", "CHARQTY", "UNUMBER", "LINE_QTY", "JOBDETNO", "USERNAME", "KEYNO"})
    grdJobIssTrans->CreateColumn(hidden, hidden, std::string("grdJobIssTrans") + hidden)->SetVisible(false);
  // When batches are ticked, the ticks choose the transactions and moving the cursor must not
  // reload them. Without ticking, the current batch is the choice and a scroll loads its lines.
  // The flag is read when the event fires, so derived constructors can still set it after this
  // handler is attached.
  dxBatches.AfterScroll = [this](db::TDataSet&) {
    if (!batchTicking_ && BatchListShown()) LoadTransactions();
    UpdateButtons();
  };
  dxTrans.AfterScroll = [this](db::TDataSet&) { UpdateButtons(); };
  UpdateButtons();
}

std::string TFrmJobIssueHist::AddBatchOrder() { return "JD.JOBNO, JI.JOB_ISSUE_DT, JI.JOB_ISSUE_NUM"; }

// The job type restriction is joined in only without the batch list, because LoadBatches has
// already applied it to the batches on display. Both left joins keep entries that have no match: a
// missing JOB_DETL_RET row means the entry is not a return, and a missing ITEMH row means it has
// no ledger record.
std::string TFrmJobIssueHist::AddTransFrom() {
  return "FROM JOBS J " + (BatchListShown() ? std::string() : JobTypeJoin()) +
         "JOIN JOBDETL JD ON J.JOBNO = JD.JOBNO JOIN DETLENTR DE ON JD.JOBNO = DE.JOBNO AND JD.JOBDETNO = DE.JOBDETNO "
         "JOIN JOB_ISSUES JI ON DE.JOB_ISSUE_NUM = JI.JOB_ISSUE_NUM LEFT JOIN JOB_DETL_RET JDR ON DE.UNUMBER = "
         "JDR.DETL_RET_UNO LEFT JOIN ITEMH H ON DE.UNUMBER = H.UNIQFORREC ";
}

std::string TFrmJobIssueHist::AddTransOrder() {
  return "JD.JOBNO, JI.JOB_ISSUE_DT, JI.JOB_ISSUE_NUM, DE.UNUMBER, H.ITEMHUNO";
}

std::string TFrmJobIssueHist::JobTypeJoin() const {
  return Source == 1 ? "JOIN SP_JOB_TYPE_SALES ST ON J.JOBTYPE = ST.JOBTYPE "
                     : "JOIN SP_JOB_TYPE_MAKE MK ON J.JOBTYPE = MK.JOBTYPE ";
}

// The number column of the transactions is needed when no batch list above tells which job or
// order they belong to.
void TFrmJobIssueHist::ShowColumns() {
  grdJobIssList->ColumnByFieldName("CHECKED")->SetVisible(batchTicking_);
  grdJobIssTrans->ColumnByFieldName("CHECKED")->SetVisible(transTicking_);
  grdJobIssTrans->ColumnByFieldName("JOBNO")->SetVisible(!BatchListShown());
}

void TFrmJobIssueHist::RefreshView() {
  if (BatchListShown()) {
    LoadBatches();
    // The list gets back the height it had before it was hidden, but at least twice that of the
    // check box panel. With a check box panel of 30, the result is 60 or more, which leaves room
    // for the grid.
    pnlBatches->SetHeight(std::max(batchPanelHeight_, 2 * pnlCheck->Height()));
    grdJobIssList->SetVisible(true);
    btnPrintDispatch->SetVisible(true);
  } else {
    dxBatches.Close();
    tickedBatches_.clear();
    LoadTransactions();
    // The height has to be remembered before the panel is shrunk to its check box row below.
    batchPanelHeight_ = pnlBatches->Height();
    grdJobIssList->SetVisible(false);
    pnlBatches->SetHeight(pnlCheck->Height());
    btnPrintDispatch->SetVisible(false);
  }
  ShowColumns();
  UpdateButtons();
}

// Reloading starts with no ticks, in the rows as well as in both sets, and ends by loading the
// matching transactions.
void TFrmJobIssueHist::LoadBatches() {
  tickedBatches_.clear();
  tickedKeys_.clear();
  // A batch is listed if at least one of its lines is an output of the job for receipts, or an
  // input of the job for issues.
  const std::string lines =
      Kind == 1 ? "EXISTS (SELECT OUT.JOBDETNO FROM SP_JOB_OUTPUTS(J.JOBNO) OUT WHERE OUT.JOBDETNO = JD.JOBDETNO)"
                : "EXISTS (SELECT INP.JOBDETNO FROM SP_JOB_INPUTS(J.JOBNO) INP WHERE INP.JOBDETNO = JD.JOBDETNO)";
  qryBatches.Close();
  // The constant 'F' gives the memory copy a CHECKED column to tick. DISTINCT folds the many
  // detail entries of a batch into one row.
  qryBatches.SQL = "SELECT DISTINCT 'F' CHECKED, J.JOBNO, J.JOBNAME, JI.JOB_ISSUE_DT, JI.JOB_ISSUE_NUM, "
                   "JI.DISPATCH_PRINTED, JI.USERNAME FROM JOBS J " + JobTypeJoin() +
                   "JOIN JOBDETL JD ON J.JOBNO = JD.JOBNO JOIN DETLENTR DE ON JD.JOBNO = DE.JOBNO AND JD.JOBDETNO = "
                   "DE.JOBDETNO JOIN JOB_ISSUES JI ON DE.JOB_ISSUE_NUM = JI.JOB_ISSUE_NUM WHERE " + lines +
                   " AND " + AddNumberCondition() + " ORDER BY " + AddBatchOrder();
  qryBatches.Open();
  // The scroll handler is taken off while the rows are copied, since it could otherwise query the
  // transactions row after row. They are loaded once at the end instead.
  auto scroll = dxBatches.AfterScroll;
  dxBatches.AfterScroll = nullptr;
  core::TDMVyx::CopyToMemDataOnly(qryBatches, dxBatches);
  qryBatches.Close();
  dxBatches.First();
  dxBatches.AfterScroll = scroll;
  LoadTransactions();
}

// Adds a grid column and a select field for each characteristic of the items in the selection. It
// takes the same FROM and WHERE text as the main query, so the columns match the items that query
// will return.
void TFrmJobIssueHist::AddCharColumns(const std::string& fromAndWhere, std::string& select) {
  db::TQuery items("qryHistItems");
  items.DatabaseName = qryTrans.DatabaseName;
  items.SQL = "SELECT DISTINCT IU.UDFNAME FROM ITEMUDF IU WHERE IU.ITEMCODE IN (SELECT DISTINCT JD.REFID " +
              fromAndWhere + ") ORDER BY IU.UDFNAME";
  items.Open();
  for (; !items.Eof(); items.Next()) {
    const std::string name = base::Trim(items.Fields(0).AsString());
    const std::string column = items::CharColumnName(name);
    // The insert succeeds only the first time a column name turns up, so a grid column is created
    // once and merely shown again on later loads.
    if (charColumns_.insert(column).second) {
      ui::TGridColumn* made = grdJobIssTrans->CreateColumn(column, name, "grdJobIssTrans" + column);
      made->ReadOnly = true;
    }
    grdJobIssTrans->ColumnByFieldName(column)->SetVisible(true);
    select += ", H." + column;
  }
}

// Rebuilds the lower grid from the current choice of batches, or from the number alone when the
// batch list is off. OnTransactionsLoaded is called in both outcomes, with rows or with a closed
// dataset.
void TFrmJobIssueHist::LoadTransactions() {
  dxTrans.Close();
  // Columns from an earlier selection are hidden first, because the new result may not contain
  // their fields. AddCharColumns shows the ones that are needed.
  for (const std::string& column : charColumns_)
    if (ui::TGridColumn* c = grdJobIssTrans->ColumnByFieldName(column)) c->SetVisible(false);
  std::string where;
  // The job number is taken from the current batch row and applies to the ticked batches as well,
  // so these have to belong to the same job.
  if (BatchListShown()) {
    // With no batch to go by, dxTrans stays closed and the grid is empty. The check for an empty
    // tick set also prevents an IN list without values.
    if (!dxBatches.Active() || dxBatches.IsEmpty() || (batchTicking_ && tickedBatches_.empty())) {
      if (OnTransactionsLoaded) OnTransactionsLoaded();
      return;
    }
    where = "J.JOBNO = " + core::SqlStr(dxBatches.FieldByName("JOBNO").AsString()) + " AND JI.JOB_ISSUE_NUM " +
            (batchTicking_ ? "IN (" + Joined(tickedBatches_, true) + ")"
                           : "= " + core::SqlFloat(dxBatches.FieldByName("JOB_ISSUE_NUM").AsFloat()));
  } else {
    where = AddNumberCondition();
  }
  const std::string fromAndWhere = AddTransFrom() + "WHERE " + where;
  // Issues are held as negative quantities in the item ledger and are turned round for display: a
  // ledger quantity of -5 reads as 5. Quantities taken from DETLENTR are shown with the sign they
  // have.
  const std::string sign = Kind == 1 ? "" : " * -1";
  std::string select =
      "SELECT DISTINCT 'F' CHECKED, JD.JOBNO, JI.JOB_ISSUE_DT, JI.JOB_ISSUE_NUM, JI.USERNAME, JD.JOBDETNO, JD.SORTNO, "
      "JD.REFID, JD.LINETYPE, JD.DESCRIPT LINE_DESCRIPT, JD.QTY LINE_QTY, DE.UNUMBER, H.ITEMHUNO";
  AddCharColumns(fromAndWhere, select);
  // Identifies a line for ticking: the ledger number where there is a ledger row, otherwise the
  // number of the detail entry.
  select += ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.UNUMBER ELSE H.ITEMHUNO END KEYNO";
  select += Kind == 1 ? ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.QTY ELSE (H.QTY) END QTY"
                      : ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.QTY ELSE (H.QTY * -1) END QTY";
  // A characteristic quantity of 0 counts as not given and falls back to the normal quantity. For
  // an issue, CHARQTY 0 with QTY -4 gives 4, while CHARQTY -12 gives 12.
  select += ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.QTY ELSE (COALESCE(NULLIF(H.CHARQTY,0), H.QTY)" + sign +
            ") END CHARQTY";
  select += ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.COST ELSE H.COST END COST";
  select += ", CASE WHEN H.ITEMHUNO IS NULL THEN DE.LOCATION ELSE H.ITEMLOC END LOCATION";
  // Stock lines take their description from the item, other lines from the description table. MAX
  // makes sure that each subquery returns a single value.
  select += ", CASE JD.LINETYPE WHEN 'Stock' THEN (SELECT MAX(I.DESCRIPT) FROM ITEM I WHERE I.ITEMCODE = JD.REFID) "
            "ELSE (SELECT MAX(D.DESCRIPT) FROM DESCRIPT D WHERE D.ID = JD.REFID) END DE_DESCRIPT";
  // Every return row reads the reverse word, the return of a non-stock line (no ledger row) included.
  select += ", CASE WHEN (JDR.DETL_RET_UNO IS NULL) THEN " + core::SqlStr(ActionWord) + " ELSE " +
            core::SqlStr(ReverseWord) + " END TRXN ";
  qryTrans.Close();
  // The parts join without a separator here because the select text ends in a space and
  // AddTransFrom begins with FROM.
  qryTrans.SQL = select + fromAndWhere + " ORDER BY " + AddTransOrder();
  qryTrans.Open();
  core::TDMVyx::CopyToMemDataOnly(qryTrans, dxTrans);
  qryTrans.Close();
  // Freshly loaded rows come back unticked, so the remembered keys are used to tick them again.
  // Line ticks thus survive a change of batch, until LoadBatches or Clear empties the set.
  if (transTicking_)
    for (dxTrans.First(); !dxTrans.Eof(); dxTrans.Next())
      if (tickedKeys_.count(NumberText(dxTrans.FieldByName("KEYNO")))) SetTick(dxTrans, true);
  dxTrans.First();
  if (OnTransactionsLoaded) OnTransactionsLoaded();
}

// Ticks the batches whose dispatch list has not been printed yet, in addition to those ticked
// before.
void TFrmJobIssueHist::SelectUndispatched() {
  if (!dxBatches.Active()) return;
  // Detached because the loop scrolls through all rows; the transactions are loaded once after it.
  auto scroll = dxBatches.AfterScroll;
  dxBatches.AfterScroll = nullptr;
  for (dxBatches.First(); !dxBatches.Eof(); dxBatches.Next()) {
    if (!dxBatches.FieldByName("DISPATCH_PRINTED").IsNull()) continue;
    SetTick(dxBatches, true);
    tickedBatches_.insert(NumberText(dxBatches.FieldByName("JOB_ISSUE_NUM")));
  }
  // The cursor goes to the first ticked batch, or to the first row if none is ticked, so that
  // LoadTransactions finds a sensible current row.
  if (!dxBatches.Locate("CHECKED", base::Variant(std::string("T")))) dxBatches.First();
  dxBatches.AfterScroll = scroll;
  LoadTransactions();
  UpdateButtons();
}

void TFrmJobIssueHist::Clear() {
  qryBatches.Close();
  qryTrans.Close();
  dxBatches.Close();
  dxTrans.Close();
  tickedBatches_.clear();
  tickedKeys_.clear();
  UpdateButtons();
}

std::string TFrmJobIssueHist::DispatchReportClass() const {
  return Source == 1 ? "TFrmDispatchSO" : "TFrmDispatchJobIss";
}

// Hands the report the ticked batch numbers and a callback. Batches are marked as printed only if
// the report calls it. The callback holds a pointer to this form, so the form must still exist at
// that time. Without an installed report nothing happens.
void TFrmJobIssueHist::PrintDispatch() {
  const std::string keys = Joined(tickedBatches_, false);
  if (!DispatchReport()) return;
  DispatchReport()(DispatchReportClass(), keys, [this] { MarkDispatchPrinted(); });
}

void TFrmJobIssueHist::PrintLabel() {}

// Stamps the ticked batches in the grid and in the database. A single server time is used for the
// whole run, so batches printed together carry the same stamp.
void TFrmJobIssueHist::MarkDispatchPrinted() {
  if (!dxBatches.Active()) return;
  const base::TDateTime stamp = core::GetServerTimestamp(qryBatches.DatabaseName);
  std::vector<std::string> statements;
  const db::TBookmark mark = dxBatches.GetBookmark();
  auto scroll = dxBatches.AfterScroll;
  dxBatches.AfterScroll = nullptr;
  try {
    for (dxBatches.First(); !dxBatches.Eof(); dxBatches.Next()) {
      if (!tickedBatches_.count(NumberText(dxBatches.FieldByName("JOB_ISSUE_NUM")))) continue;
      // A batch that was printed before keeps its first stamp.
      if (!dxBatches.FieldByName("DISPATCH_PRINTED").IsNull()) continue;
      dxBatches.Edit();
      dxBatches.FieldByName("DISPATCH_PRINTED").SetAsDateTime(stamp);
      dxBatches.Post();
      // Collected only after the row in memory has been posted, so a statement exists just for
      // rows that show the stamp. The updates are run after the loop.
      statements.push_back("UPDATE JOB_ISSUES SET DISPATCH_PRINTED = " + core::SqlDateTime(stamp) +
                           " WHERE JOB_ISSUE_NUM = " + core::SqlFloat(dxBatches.FieldByName("JOB_ISSUE_NUM").AsFloat()));
    }
  } catch (...) {
    // The stamps collected so far are still written.
  }
  // The position is restored while the scroll handler is still off, so going back does not reload
  // the transactions.
  if (mark && dxBatches.BookmarkValid(mark)) dxBatches.GotoBookmark(mark);
  dxBatches.AfterScroll = scroll;
  db::TDatabase& database = qryBatches.Database();
  for (const std::string& sql : statements) database.ExecuteImmediate(sql);
}

// Dispatch needs a visible batch list and at least one tick. A label needs a current line with a
// ledger number; the active and empty checks come first so that the field is not read without a
// row.
void TFrmJobIssueHist::UpdateButtons() {
  btnPrintDispatch->SetEnabled(BatchListShown() && dxBatches.Active() && !dxBatches.IsEmpty() &&
                               !tickedBatches_.empty());
  btnPrintLabel->SetEnabled(dxTrans.Active() && !dxTrans.IsEmpty() && !dxTrans.FieldByName("ITEMHUNO").IsNull());
}

void TFrmJobIssueHist::chxIssueListClick() { RefreshView(); }

void TFrmJobIssueHist::btnPrintDispatchClick() {
  // A row still being edited is posted first, so that the list is settled before the report marks
  // batches in it.
  if (dxBatches.Active() && dxBatches.IsEditing()) dxBatches.Post();
  if (tickedBatches_.empty()) {
    ui::MessageDlg("Please select a batch.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  PrintDispatch();
}

void TFrmJobIssueHist::btnPrintLabelClick() { PrintLabel(); }

void TFrmJobIssueHist::grdJobIssListCHECKEDToggleClick() {
  // The ticks determine which lines are shown, so a changed tick reloads them. ToggleTick returns
  // false without a row, and nothing is reloaded then.
  if (!batchTicking_ || !ToggleTick(dxBatches, "JOB_ISSUE_NUM", tickedBatches_)) return;
  LoadTransactions();
  UpdateButtons();
}

void TFrmJobIssueHist::grdJobIssTransCHECKEDToggleClick() {
  // Line ticks do not affect what is loaded, so no reload follows.
  if (transTicking_) ToggleTick(dxTrans, "KEYNO", tickedKeys_);
}

// Ticks all batches if none is ticked, otherwise clears them all. With 3 of 5 ticked, the first
// click leaves none and the second ticks all 5.
void TFrmJobIssueHist::grdJobIssListCheckedHeaderClick() {
  if (!batchTicking_ || !dxBatches.Active()) return;
  // Has to be decided before the set is cleared in the next step.
  const bool tickAll = tickedBatches_.empty();
  tickedBatches_.clear();
  const db::TBookmark mark = dxBatches.GetBookmark();
  auto scroll = dxBatches.AfterScroll;
  dxBatches.AfterScroll = nullptr;
  for (dxBatches.First(); !dxBatches.Eof(); dxBatches.Next()) {
    SetTick(dxBatches, tickAll);
    if (tickAll) tickedBatches_.insert(NumberText(dxBatches.FieldByName("JOB_ISSUE_NUM")));
  }
  if (mark && dxBatches.BookmarkValid(mark)) dxBatches.GotoBookmark(mark);
  dxBatches.AfterScroll = scroll;
  LoadTransactions();
  UpdateButtons();
}

// ---- one number

TFrmJobNoIssHist::TFrmJobNoIssHist(ui::TComponent* owner, int kind, int source)
    : TFrmJobIssueHist(owner, kind, source) {
  // Both modes are switched on here; the printing classes below turn line ticking off again in
  // their own constructors.
  batchTicking_ = true;
  transTicking_ = true;
}

void TFrmJobNoIssHist::SetNumber(const std::string& number) {
  number_ = number;
  RefreshView();
}

std::string TFrmJobNoIssHist::AddNumberCondition() { return "J.JOBNO = " + core::SqlStr(number_); }

// For a single number the newest batches come first, unlike the ascending order of the base class.
std::string TFrmJobNoIssHist::AddBatchOrder() { return "JI.JOB_ISSUE_DT DESC, JI.JOB_ISSUE_NUM DESC"; }

std::string TFrmJobNoIssHist::AddTransOrder() {
  return "JI.JOB_ISSUE_DT DESC, JI.JOB_ISSUE_NUM DESC, DE.UNUMBER DESC, H.ITEMHUNO DESC";
}

void TFrmJobNoIssHist::LoadBatches() {
  // With a blank number there is nothing to look up, so the query is not run and the lists keep
  // their contents. Clear is the way to empty them.
  if (base::Trim(number_).empty()) return;
  TFrmJobIssueHist::LoadBatches();
}

// The number is dropped as well, so a later refresh of the batch list does not bring the old one
// back.
void TFrmJobNoIssHist::Clear() {
  TFrmJobIssueHist::Clear();
  number_.clear();
}

TFrmJobNoIssPrint::TFrmJobNoIssPrint(ui::TComponent* owner, int kind, int source)
    : TFrmJobNoIssHist(owner, kind, source) {
  // Printing works on whole batches, so ticks on single lines are not offered. The number and name
  // columns are hidden because the rows all belong to the one number that was set.
  transTicking_ = false;
  grdJobIssList->ColumnByFieldName("JOBNO")->SetVisible(false);
  grdJobIssList->ColumnByFieldName("JOBNAME")->SetVisible(false);
  grdJobIssTrans->ColumnByFieldName("JOBNO")->SetVisible(false);
}

TFrmJobNoIssPrint* TFrmJobNoIssPrint::CreateForJobs(ui::TComponent* owner) {
  return ui::Create<TFrmJobNoIssPrint>(owner, 0, 0);
}

TFrmJobNoIssPrint* TFrmJobNoIssPrint::CreateForOrders(ui::TComponent* owner) {
  return ui::Create<TFrmJobNoIssPrint>(owner, 0, 1);
}

// Kind and source are fixed to job receipts, which gives the captions "Receipt" and "Reverse" and
// makes the label button visible.
TFrmJobNoRecPrint::TFrmJobNoRecPrint(ui::TComponent* owner) : TFrmJobNoIssHist(owner, 1, 0) {
  transTicking_ = false;
  grdJobIssList->ColumnByFieldName("JOBNO")->SetVisible(false);
  grdJobIssList->ColumnByFieldName("JOBNAME")->SetVisible(false);
  grdJobIssTrans->ColumnByFieldName("LINETYPE")->SetVisible(false);
  grdJobIssTrans->ColumnByFieldName("JOBNO")->SetVisible(false);
}

TFrmJobNoRecPrint* TFrmJobNoRecPrint::CreateForJobs(ui::TComponent* owner) {
  return ui::Create<TFrmJobNoRecPrint>(owner);
}

// Prints the label for the current transaction line, identified by its ledger number. A line
// without one is skipped silently, as UpdateButtons disables the button for it too.
void TFrmJobNoRecPrint::PrintLabel() {
  if (!dxTrans.Active() || dxTrans.IsEmpty() || dxTrans.FieldByName("ITEMHUNO").IsNull()) return;
  const double itemHUno = dxTrans.FieldByName("ITEMHUNO").AsFloat();
  // With no label report installed, the user gets the notice, provided its hook is set.
  if (!ReceiptLabel()) {
    Notice("Job Receipt Label", "TRptJobRecLabel");
    return;
  }
  ReceiptLabel()(itemHUno);
}

}  // namespace jobs
