/*
 * Takes back a posted labour entry by adding a second LABORENTRY row with opposite amounts, so the
 * original row stays as it was, and supplies two windows around that work. The date dialog is
 * filled by Prepare, run modally by Execute and confirmed only when its button handler accepts the
 * day; it writes nothing to the database. The worker window is read-only and not modal, and a
 * shared static pointer lets a later call refill the open window instead of adding another.
 */
#include "areas/jobs/labor/labor_reversal.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Returns a reference to the pointer itself, so the window's constructor can set it and its
// destructor can clear it. It is null while no such window exists.
TfrmWorkerTransactionsPopup*& WorkerTrxnsInstance() {
  static TfrmWorkerTransactionsPopup* instance = nullptr;
  return instance;
}

}  // namespace

double ReverseLaborEntry(double uniid, base::TDateTime reversalDate) {
  db::TQuery q("qryReverseLabor");
  q.DatabaseName = core::GetDatabaseName();
  db::TDatabase& database = q.Database();
  // The function commits on its own. Joining a transaction already open would commit that caller's
  // pending work as well, so it refuses before anything starts.
  if (database.InTransaction()) throw core::EVyxError("There is currently a pending transaction.");
  database.StartTransaction();
  try {
    // REVERSED_UNIID links a reversal to its original. The row's own value tells whether it is a
    // reversal, and the subquery looks for another row pointing back at it, so an entry can be
    // neither reversed twice nor have its reversal reversed.
    q.SQL =
        "SELECT L.JOBNO, L.REVERSED_UNIID, (SELECT FIRST 1 R.UNIID FROM LABORENTRY R WHERE R.REVERSED_UNIID = "
        "L.UNIID) REVERSED_BY FROM LABORENTRY L WHERE L.UNIID = :UNIID";
    q.ParamByName("UNIID").SetAsFloat(uniid);
    q.Open();
    if (q.IsEmpty()) throw core::EVyxError("This entry no longer exists - another user may have deleted it.");
    if (!q.FieldByName("REVERSED_UNIID").IsNull()) throw core::EVyxError("This entry is a reversal.");
    if (!q.FieldByName("REVERSED_BY").IsNull()) throw core::EVyxError("This entry is already reversed.");
    // The job number is copied out before Close, because the same query object is given new SQL
    // below.
    const std::string jobNo = q.FieldByName("JOBNO").AsString();
    q.Close();
    double newId = 0;
    // The number is drawn before the insert so that it can be returned. Generator values are not
    // rolled back in Firebird, so a failed reversal leaves a gap in the numbering.
    core::SelectFloat("SELECT GEN_ID(NEXTUNIID, 1) ID FROM RDB$DATABASE", "ID", newId);
    // Hours, quantities and costs change sign while the descriptive columns are copied: 3.5 labour
    // hours become -3.5, and the pair sums to zero. BCOMPLETE is kept, so the worker window lists
    // both rows under the same hours type. Start and stop times are not carried over. A column
    // added later that takes part in totals must be negated here too.
    q.SQL =
        "INSERT INTO LABORENTRY (UNIID, REVERSED_UNIID, WORKDATE, LABORHOUR, LSETUPHOUR, COMPQTY, SCRAPQTY, "
        "LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST, EMPNO, JOBNO, STAGE, REFNO, WORKCENTERNAME, PAYRATETYPE, "
        "FIRSTSET, JOBNAME, BCOMPLETE, LABR_PARTIAL_WORKER) SELECT :NEWID, UNIID, :WORKDATE, -LABORHOUR, "
        "-LSETUPHOUR, -COMPQTY, -SCRAPQTY, -LABORCOST, -SETUPCOST, -FIXOHCOST, -VAROHCOST, EMPNO, JOBNO, STAGE, "
        "REFNO, WORKCENTERNAME, PAYRATETYPE, FIRSTSET, JOBNAME, BCOMPLETE, LABR_PARTIAL_WORKER FROM LABORENTRY "
        "WHERE UNIID = :UNIID";
    q.ParamByName("NEWID").SetAsFloat(newId);
    q.ParamByName("WORKDATE").SetAsDateTime(reversalDate);
    q.ParamByName("UNIID").SetAsFloat(uniid);
    q.ExecSQL();
    // Runs after the insert and before the commit, so the recalculation sees the negated row and
    // an error in it undoes the row as well. An entry with a blank job number has no job to
    // recalculate.
    if (!base::Trim(jobNo).empty()) core::ExecSqlQuery("EXECUTE PROCEDURE CALCJOBSTGSTATUS " + core::SqlStr(jobNo));
    database.Commit();
    return newId;
  } catch (...) {
    // The check avoids a rollback when the transaction has already ended. The exception goes on to
    // the caller, who learns why nothing was reversed.
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

// ---- the reversal date

TfrmReverseLabEntry::TfrmReverseLabEntry(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmReverseLabEntry");
  SetCaption("Labor Entry Reversal Date");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 330, 140);
  coreui::MakeLabel(this, this, "lblOrigDate", "Original Trxn Date", 12, 16, 120);
  edtOrigDate = shell::PlaceControl<ui::TEdit>(this, this, "edtOrigDate", 140, 12, 110, 22);
  edtOrigDate->SetReadOnly(true);
  edtOrigDate->SetColor(static_cast<ui::TColor>(0xE9ECED));
  coreui::MakeLabel(this, this, "lblReversalDate", "Reversal Date ", 12, 46, 120);
  dtpReversalDate = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpReversalDate", 140, 42, 110, 22);
  btnReverse = coreui::MakeButton(this, this, "btnReverse", "&Reverse Transaction", "", 60, 84, 140);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 210, 84);
  // The button leads to the date checks instead of setting a modal result directly, so a refused
  // date leaves the dialog open for another try.
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Must run before the dialog is shown: it stores the date that btnReverseClick compares against
// and proposes the entry's own day as the reversal date.
void TfrmReverseLabEntry::Prepare(base::TDateTime entryDate) {
  entryDate_ = entryDate;
  edtOrigDate->SetText(base::ShortDateText(base::DateOf(entryDate)));
  dtpReversalDate->SetDateTime(base::DateOf(entryDate));
}

void TfrmReverseLabEntry::btnReverseClick() {
  const base::TDateTime chosen = dtpReversalDate->Date();
  // The entry's time of day does not count: a reversal on the entry's own day is allowed.
  if (base::DateOf(entryDate_).value > chosen.value) {
    ui::MessageDlg("The reversal date cannot be earlier than the original transaction date.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Any result other than 0 counts as a refused ledger date and keeps the dialog open.
  if (core::IsGlTrxnDateValid(true, chosen) != 0) return;
  SetModalResult(ui::mrOk);
}

// The date serves as input and output, and is overwritten only after mrOk. The form is freed on
// the normal path and on an exception alike, so it does not linger until its owner, the
// application, goes away.
bool TfrmReverseLabEntry::Execute(base::TDateTime& date) {
  TfrmReverseLabEntry* form = ui::Create<TfrmReverseLabEntry>(&ui::Application());
  bool confirmed = false;
  try {
    form->Prepare(date);
    confirmed = form->ShowModal() == ui::mrOk;
    if (confirmed) date = form->dtpReversalDate->Date();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return confirmed;
}

// ---- one worker's entries

TfrmWorkerTransactionsPopup::TfrmWorkerTransactionsPopup(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryTrxns("qryTrxns") {
  SetName("frmWorkerTransactionsPopup");
  SetCaption("Worker Transactions");
  SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
  SetBounds(0, 0, 900, 320);
  qryTrxns.DatabaseName = core::GetDatabaseName();
  // The left joins keep entries whose sequence or primary job output is not found; those columns
  // are then empty. The upper date limit is exclusive at the day after THRUDATE, so an entry at
  // 17:00 on the last day is still listed.
  qryTrxns.SQL =
      "SELECT LE.WORKDATE, LE.LABR_START_TIME, LE.LABR_STOP_TIME, LE.LABR_PARTIAL_WORKER, LE.LABR_BREAK_HOURS, "
      "LE.LSETUPHOUR, LE.LABORHOUR, CASE WHEN LE.BCOMPLETE = 'T' THEN 'Standard' ELSE 'Actual' END HOURSTYPE, "
      "LE.COMPQTY, LE.SCRAPQTY, LE.WORKCENTERNAME, LE.STAGE, S.PROCESS_ID, LE.JOBNO, JO.REFID, JO.DESCRIPT, "
      "LE.UNIID FROM LABORENTRY LE LEFT JOIN STAGE S ON (S.REFNO = LE.REFNO) LEFT JOIN SP_JOB_OUTPUTS(LE.JOBNO) JO "
      "ON (JO.JOBNO = LE.JOBNO AND JO.PRIMOUT = 'T') WHERE LE.EMPNO = :EMPNO AND LE.WORKDATE >= :FROMDATE AND "
      "LE.WORKDATE < (:THRUDATE + 1) ORDER BY LE.WORKDATE DESC, LE.LABR_START_TIME";
  dsTrxns.SetDataSet(&qryTrxns);
  grdTrxns = shell::PlaceControl<ui::TDBGrid>(this, this, "grdTrxns", 0, 0, 900, 320);
  grdTrxns->SetAlign(ui::TAlign::alClient);
  grdTrxns->SetDataSource(&dsTrxns);
  grdTrxns->ReadOnly = true;
  grdTrxns->SetColor(static_cast<ui::TColor>(0xE9ECED));
  grdTrxns->ShowFooter = true;
  struct TColumnSpec {
    const char *field, *caption;
    bool sum;
  };
  for (const TColumnSpec& c : {TColumnSpec{"WORKDATE", "Work Date", false}, {"LABR_START_TIME", "Start Time", false},
                               {"LABR_STOP_TIME", "End Time", false}, {"LABR_PARTIAL_WORKER", "Multi-Clockin", false},
                               {"LABR_BREAK_HOURS", "Break Hrs", true}, {"LSETUPHOUR", "Setup Hrs", true},
                               {"LABORHOUR", "Labor Hrs", true}, {"HOURSTYPE", "Hrs Type", false},
                               {"COMPQTY", "Completed", true}, {"SCRAPQTY", "Scrapped", true},
                               {"WORKCENTERNAME", "Work Center", false}, {"STAGE", "Sequence", false},
                               {"PROCESS_ID", "Process ID", false}, {"JOBNO", "Job No", false},
                               {"REFID", "Output ID", false}, {"DESCRIPT", "Description", false},
                               {"UNIID", "UNIID", false}}) {
    // Columns marked for summing get a footer total. A reversal's negative values enter it too, so
    // a reversed entry cancels out when both rows fall in the date range.
    ui::TGridColumn* column = grdTrxns->CreateColumn(c.field, c.caption, std::string("grdTrxns") + c.field);
    if (c.sum) column->FooterKind = ui::TSummaryKind::skSum;
  }
  grdTrxns->ColumnByFieldName("SCRAPQTY")->SetVisible(false);
  grdTrxns->ColumnByFieldName("UNIID")->SetVisible(false);
  // Closing frees the form rather than hiding it; the destructor then clears the shared pointer,
  // and the next ShowForWorker call builds a new window.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryTrxns.Close();
    action = ui::TCloseAction::caFree;
  };
  WorkerTrxnsInstance() = this;
}

TfrmWorkerTransactionsPopup::~TfrmWorkerTransactionsPopup() {
  // Clears the pointer only if it still refers to this window, so that destroying an older one
  // does not lose a newer one.
  if (WorkerTrxnsInstance() == this) WorkerTrxnsInstance() = nullptr;
}

TfrmWorkerTransactionsPopup* TfrmWorkerTransactionsPopup::Instance() { return WorkerTrxnsInstance(); }

void TfrmWorkerTransactionsPopup::ShowForWorker(const std::string& workerName, base::TDateTime thruDate,
                                                base::TDateTime fromDate, int workerNo) {
  TfrmWorkerTransactionsPopup* form = WorkerTrxnsInstance();
  if (!form) form = ui::Create<TfrmWorkerTransactionsPopup>(&ui::Application());
  const std::string band = base::ShortDateTimeText(fromDate) + "  " + workerName;
  // The band is added once per window; on reuse only its caption changes.
  if (form->grdTrxns->BandCount() == 0) form->grdTrxns->AddBand(band);
  form->grdTrxns->Bands(0).Caption = band;
  // The query is closed before its parameters change and reopened afterwards, which replaces the
  // previous worker's rows.
  form->qryTrxns.Close();
  form->qryTrxns.ParamByName("EMPNO").SetAsInteger(workerNo);
  form->qryTrxns.ParamByName("FROMDATE").SetAsDateTime(base::DateOf(fromDate));
  // The time of day is cut off because the SQL adds a whole day: a value of 15:00 would otherwise
  // let in entries up to 15:00 of the next day.
  form->qryTrxns.ParamByName("THRUDATE").SetAsDateTime(base::DateOf(thruDate));
  form->qryTrxns.Open();
  form->Show();
}

}  // namespace jobs
