/*
 * Receives the outputs of a released make job into stock, and shows and reverses earlier receipts.
 * LoadJob reads the header, then copies the output rows into the in-memory dxOutputs with one
 * stock line editor per row in editors_. Field handlers on dxOutputs keep quantity, suggested
 * cost, total, WIP balance and detail lines in step, while the counters loading_ and syncing_ stop
 * them from answering the screen's own writes. PostReceipts turns the rows into one TTrxJob batch,
 * may then finish the job, and reloads the outputs. changed_ marks entries not yet posted, so that
 * opening another job or closing asks first.
 */
#include "areas/jobs/material/job_receipts.h"

#include <cmath>

#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/inquiry/progress_boxes.h"
#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/material/job_ln_issue.h"
#include "areas/jobs/material/material_numbers.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_status_rules.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/count_bracket.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Stored in SUGG_REASON and compared again in UpdateEntryState to show btnBalancingCost, so both
// uses need this same text. It must fit the VARCHAR(30) of that column.
const char* const kBalancing = "(Balancing Cost)";

// Amounts at two decimals, ratios at two decimals with a per cent sign.
std::string Money(double value) { return base::FormatFloat("0.00", value); }
// Takes a value that is already a percentage: 12.5 gives "12.50%". ShowCostComparison therefore
// multiplies its ratio by 100 before the call.
std::string Percent(double value) { return base::FormatFloat("0.00", value) + "%"; }
std::string CostText(double value) { return base::FloatToStr(RoundCost(value)); }
std::string QtyText(double value) { return base::FloatToStr(RoundQty(value)); }

// Declared ahead of its definition further down because the constructor's draw handler for the
// history grid uses it.
bool ReceiptRowIsRed(const base::Variant& returnedFrom, const base::Variant& charChanged, double qty,
                     double returnedQty);

// Holds the one open screen. The destructor sets it back to null, so ShowReceipts creates a new
// form after the old one was closed and freed.
TFrmJobReceipts*& TheInstance() {
  static TFrmJobReceipts* instance = nullptr;
  return instance;
}

// Creates a caption and a box bound to one column of the source. The caption's name is "lbl" plus
// the box's name without its first three letters, so "edtItemId" gets "lblItemId"; the
// FindComponent calls below rely on this.
ui::TDBEdit* BoundEdit(ui::TComponent* owner, ui::TWinControl* parent, db::TDataSource& source,
                       const std::string& name, const std::string& field, const std::string& caption, int left,
                       int top, bool readOnly = true) {
  coreui::MakeLabel(owner, parent, "lbl" + name.substr(3), caption, left, top - 16, 100);
  auto* edit = shell::PlaceControl<ui::TDBEdit>(owner, parent, name, left, top, 100, 22);
  edit->SetDataSource(&source);
  edit->SetDataField(field);
  // Display boxes leave the tab order and take the face colour, so that Tab goes to the fields the
  // user can fill.
  if (readOnly) {
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    edit->SetColor(ui::clBtnFace);
  }
  return edit;
}

// Shared by the check made before a job is opened and by the refusal at posting, so the user reads
// the same words in both cases.
std::string NotReleasedJobText(const std::string& jobNo) {
  return "Sorry - " + core::SqlStr(jobNo) + " is not a " + "RELEASED" + " job.";
}

// The job was RELEASED when the screen loaded it; the posting reads its status again.
void RequireReleasedAtSave(inventory::TTrxJob& batch) {
  batch.StatusCondition = "J.JOBSTATS = 'RELEASED'";
  batch.StatusRefusal = NotReleasedJobText(batch.JobNo);
}

}  // namespace

// ---- the queries and checks

std::string GetJobOutputsSQL(bool oneLine) {
  // The CAST columns have no stored value behind them. They give dxOutputs typed fields for what
  // the user enters and what the handlers work out. FINAL_RECEIPT_PER_USER starts as 'T' for an
  // output that already has a final receipt date, else 'F'.
  std::string sql =
      "SELECT JD.SORTNO, JO.REFID, JO.DESCRIPT, JO.UNIT, JO.ACT_QTY_REM REMAINING, "
      "(JO.QTY + JO.QTY_OVERUNDER) - JO.ACTQTY DISP_REMAINING, JO.QTY, JO.ACTQTY, JO.QTY_OVERUNDER, JO.COSTRATIO, "
      "JO.UNIT_EST_COST, JO.PRIMOUT, JO.JOBNO, JO.JOBDETNO, JO.JOB_ACT_COST, "
      "JO.JOB_ACT_COST * JO.COSTRATIO / 100 RATIO_JOB_ACT_COST, JO.ACT_EXT_COST, JO.ACT_RATIO_BALANCE, "
      "JD.FINAL_RECEIPT, CAST(NULL AS DOUBLE PRECISION) RECEIPT_QTY, CAST(NULL AS DOUBLE PRECISION) RECEIPT_COST, "
      "CAST(NULL AS DOUBLE PRECISION) SUGG_COST, CAST(0 AS DOUBLE PRECISION) TOT_RECEIPT_COST, "
      "CAST(0 AS DOUBLE PRECISION) WIP_VAR, CAST(NULL AS VARCHAR(30)) SUGG_REASON, "
      "CAST(CASE WHEN JD.FINAL_RECEIPT IS NULL THEN 'F' ELSE 'T' END AS CHAR(1)) FINAL_RECEIPT_PER_USER "
      "FROM SP_MAKE_JOB_OUTPUTS(:JOBNO) JO JOIN JOBDETL JD ON (JO.JOBDETNO = JD.JOBDETNO)";
  // The one-line form needs :JOBDETNO as well as :JOBNO; RefreshOutput sets both.
  if (oneLine) sql += " WHERE JD.JOBDETNO = :JOBDETNO";
  // PRIMOUT is 'T' for a primary output, and descending order puts 'T' ahead of 'F', so the
  // primary output becomes the first row and the one shown after loading.
  return sql + " ORDER BY JO.PRIMOUT DESC, JD.SORTNO";
}

// The inner join on the make job types means that a job of another type is reported as not valid,
// just like an unknown number. Each refusal shows its own message, so callers need not add one.
bool CheckReleasedMakeJob(const std::string& jobNo) {
  db::TQuery& q = core::OpenSqlQuery("SELECT JO.JOBNO, JO.JOBSTATS  FROM JOBS JO JOIN SP_JOB_TYPE_MAKE JT ON "
                                     "(JO.JOBTYPE = JT.JOBTYPE) WHERE JO.JOBNO = " + core::SqlStr(jobNo));
  if (q.Eof()) {
    ui::MessageDlg("Sorry - " + core::SqlStr(jobNo) + " is not a valid Job No.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (base::Trim(q.FieldByName("JOBSTATS").AsString()) != "RELEASED") {
    ui::MessageDlg(NotReleasedJobText(jobNo), ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  return true;
}

// True when no output lacks a final receipt date. A job without outputs also gives true, because
// the query then returns no row; PostReceipts asks only after it has posted at least one line.
bool AllOutputsFinalReceived(const std::string& jobNo) {
  return core::OpenSqlQuery("SELECT JOBDETNO FROM SP_MAKE_JOB_OUTPUTS(" + core::SqlStr(jobNo) + ") JO" +
                            " WHERE JO.FINAL_RECEIPT is null")
      .Eof();
}

// Empty for a job that is not found.
std::string GetJobStatusText(const std::string& jobNo) {
  db::TQuery& q = core::OpenSqlQuery("SELECT JOBSTATS FROM JOBS WHERE JOBNO = " + core::SqlStr(jobNo));
  return q.Eof() ? std::string() : base::Trim(q.FieldByName("JOBSTATS").AsString());
}

// ---- TDmOutputTrxn

void TDmOutputTrxn::GridKeyDown(int& key, unsigned shift) {
  // The inherited handler gets the key by reference and works on the same line data, so the test
  // for Tab (9) during an edit is made before it runs.
  const bool tab = key == 9 && dxItemInv.IsEditing();
  TDmInvGrdSrc::GridKeyDown(key, shift);
  // Tab out of an edited cell posts the line, which raises OnLinePosted and so brings Receipt Qty
  // up to date without waiting for the user to leave the row.
  if (tab) PostPendingEdit();
}

void TDmOutputTrxn::ApplyDefaultLocation() {
  // Serialized items get their lines from the serial dialogs instead. The test for an empty line
  // set makes a second call harmless: it adds nothing.
  if (HasSerial || !dxItemInv.Active() || !dxItemInv.IsEmpty()) return;
  const std::string location = base::Trim(GetReceiptLocation());
  // A line is added even when the item has no receipt location; it then starts without one and the
  // user has to fill it in.
  AppendLine();
  if (!location.empty()) SetLineLocation(location);
  PostPendingEdit();
}

void TDmOutputTrxn::SetAllLinesCost(double cost) {
  if (!dxItemInv.Active()) return;
  // A line still being edited is posted first, because First moves away from it.
  PostPendingEdit();
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next()) {
    SetLineCost(cost);
    // Posted inside the loop so that the cost is stored on this line before Next moves on.
    PostPendingEdit();
  }
}

// ---- TFrmRecLookup

void TFrmRecLookup::InitForm() {
  // The inherited setup runs first, so the settings below are made on top of it.
  TFrmPopDrpGenSQLLookup::InitForm();
  SetCaption("Select Job For Issuing");
  ColumnMode = 1;
  core::TSelectBuilder& base = GetCriteria().BaseSql();
  // Lists a job once even if the join matches it more than once.
  base.Distinct = true;
  base.AddColumn("J.JOBNO");
  base.AddColumn("J.JOBNAME");
  base.AddFrom("JOBS", "J");
  base.AddJoin("SP_JOB_TYPE_MAKE MK", "J.JOBTYPE = MK.JOBTYPE", "JOIN");
  // Together with the join this is the same condition as in CheckReleasedMakeJob and qryHeader, so
  // a job picked here can be loaded unless its status changes in between.
  base.AddWhere("J.JOBSTATS = 'RELEASED'");
  // The position in the select list, which is J.JOBNO.
  base.AddOrderBy("1");
  GetCriteria().AddColumn("JOBNO", "Job No").Width = 100;
  GetCriteria().AddColumn("JOBNAME", "Job Name").Width = 200;
}

std::string TFrmRecLookup::GetJobNo() {
  // Stays empty if GetKeyValue sets nothing; edtJobNoButtonClick takes an empty number as no
  // choice.
  std::string key;
  GetKeyValue(key);
  return base::Trim(key);
}

// ---- T2ColPopDrp

T2ColPopDrp::T2ColPopDrp(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("T2ColPopDrp");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  lblTitle = coreui::MakeLabel(this, this, "lblTitle", "", 8, 6, 200);
  lblTitle->SetFontStyle(ui::fsBold);
}

void T2ColPopDrp::ShowPairs(const std::string& title, const std::vector<std::string>& captions,
                            const std::vector<std::string>& values) {
  // The labels of the previous call are freed before the lists are cleared, as the same popup
  // serves all the drill-downs with different numbers of rows.
  for (ui::TLabel* label : Captions) label->Free();
  for (ui::TLabel* label : Values) label->Free();
  Captions.clear();
  Values.clear();
  lblTitle->SetCaption(title);
  const int rowHeight = 20;  // one and a half lines of text
  size_t captionWidth = 0, valueWidth = 0;
  for (const std::string& c : captions) captionWidth = std::max(captionWidth, c.size());
  // The 2 stands for the blank put before and after each value below.
  for (const std::string& v : values) valueWidth = std::max(valueWidth, v.size() + 2);
  // Widths allow 7 pixels a character plus 10. The longest caption of the WIP popup, "(-) Total
  // Receipt Cost", has 22 characters and so gets 22 * 7 + 10 = 164.
  const int cw = static_cast<int>(captionWidth) * 7 + 10, vw = static_cast<int>(valueWidth) * 7 + 10;
  int top = 28;
  for (size_t i = 0; i < captions.size(); ++i) {
    Captions.push_back(coreui::MakeLabel(this, this, "", captions[i], 8, top, cw));
    // Where there are fewer values than captions, the remaining rows show a blank value instead of
    // reading past the end.
    ui::TLabel* value = coreui::MakeLabel(this, this, "", " " + (i < values.size() ? values[i] : "") + " ", 8 + cw + 10,
                                          top, vw);
    // Read while the labels are built, so callers set ValueAlignment before they call ShowPairs.
    value->Alignment = ValueAlignment;
    value->SetColor(ui::clWindow);
    Values.push_back(value);
    top += rowHeight;
  }
  // From the left: margin 8, captions, gap 10, values, margin 8.
  SetClientWidth(8 + cw + 10 + vw + 8);
  // The title takes the first 28 pixels. Six rows end at 28 + 6 * 20 = 148, which makes the form
  // 156 high.
  SetClientHeight(top + 8);
}

// Gives the value without its padding blanks. An unknown caption and a blank value both give an
// empty string.
std::string T2ColPopDrp::ValueOf(const std::string& caption) const {
  for (size_t i = 0; i < Captions.size(); ++i)
    if (Captions[i]->Caption() == caption) return base::Trim(Values[i]->Caption());
  return {};
}

// ---- TFrmJobReceipts

TFrmJobReceipts::TFrmJobReceipts(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      qryHeader("qryHeader"),
      qryOutputs("qryOutputs"),
      qryRefresh("qryRefresh"),
      qryHistory("qryHistory"),
      dxOutputs("dxOutputs"),
      labSettings_("JOBDATA2"),
      qryLabor_("qryLabor"),
      qryInputs_("qryInputs"),
      qryClosed_("qryClosed") {
  SetName("FrmJobReceipts");
  SetCaption("Job Receipts");
  EscapeCloses = true;  // it has no Close button: Escape and the close box close it
  SetBounds(0, 0, 820, 620);
  // All the queries read the same database; the posting and the unique numbers later take its name
  // from qryHeader.
  for (db::TQuery* q : {&qryHeader, &qryOutputs, &qryRefresh, &qryHistory, &qryLabor_, &qryInputs_, &qryClosed_})
    q->DatabaseName = core::GetDatabaseName();
  // Finds released make jobs only, so an empty result can mean an unknown number, another job type
  // or another status. PEGGED_MAKE and PEGGED_SALES are null unless the job in PEGGEDTO is of that
  // kind, and MAX keeps each subquery to a single value.
  qryHeader.SQL =
      "SELECT J.JOBNO, J.JOBNAME, J.JOBSTATS, J.PEGGEDTO, J.PEGGLINEID, J.NEEDDATE, "
      "(SELECT MAX(P.JOBTYPE) FROM JOBS P JOIN SP_JOB_TYPE_MAKE PM ON (P.JOBTYPE = PM.JOBTYPE) WHERE P.JOBNO = "
      "J.PEGGEDTO) PEGGED_MAKE, "
      "(SELECT MAX(P.JOBTYPE) FROM JOBS P JOIN SP_JOB_TYPE_SALES PS ON (P.JOBTYPE = PS.JOBTYPE) WHERE P.JOBNO = "
      "J.PEGGEDTO) PEGGED_SALES "
      "FROM JOBS J JOIN SP_JOB_TYPE_MAKE MK ON (J.JOBTYPE = MK.JOBTYPE) WHERE J.JOBSTATS = 'RELEASED' AND "
      "J.JOBNO = :JOBNO";
  // These three queries are opened by ReadJobProgressStatuses and supply the status boxes, which
  // in turn decide whether a final receipt is allowed.
  qryLabor_.SQL = GetLaborSeqStatusSQL();
  qryInputs_.SQL = GetInputsStatusSQL();
  qryClosed_.SQL = GetInsideSeqStatusSQL();
  dsOutputs.SetDataSet(&dxOutputs);
  dsHistory.SetDataSet(&qryHistory);

  coreui::MakeLabel(this, this, "lblJobNo", "Job No", 8, 8, 50);
  edtJobNo = shell::PlaceControl<ui::TButtonEdit>(this, this, "edtJobNo", 60, 6, 90, 22);
  edtJobNo->OnButtonClick = [this](ui::TComponent*, int) { edtJobNoButtonClick(); };
  // The first function supplies the number now loaded, the second tries a typed one. Its chain
  // stops at the first refusal, so the user is asked about losing entries only when the typed job
  // can be opened.
  coreui::TakeTypedNumber(
      edtJobNo, [this] { return jobNo_; },
      [this](const std::string& typed) {
        return CheckReleasedMakeJob(typed) && ConfirmLoseChanges("open Job No " + typed, "Change") && LoadJob(typed);
      });
  JobLookup = ui::Create<TFrmRecLookup>(this);
  coreui::MakeLabel(this, this, "lblJobName", "Job Name", 160, 8, 60);
  edtJobName = shell::PlaceControl<ui::TEdit>(this, this, "edtJobName", 222, 6, 220, 22);
  edtJobName->SetReadOnly(true);
  edtStatus = shell::PlaceControl<ui::TEdit>(this, this, "edtStatus", 450, 6, 90, 22);
  edtStatus->SetReadOnly(true);
  lblFinishedMessage = coreui::MakeLabel(this, this, "lblFinishedMessage", "", 8, 82, 700);
  lblFinishedMessage->SetFontColor(ui::clRed);
  // Returns the member at the time of the call, so the progress boxes follow the job that is
  // loaded then, not the empty number of construction time.
  const auto jobNo = [this] { return jobNo_; };
  MakeProgressBox(this, this, "Issues", " Issues Status ", 8, TProgressList::OtherInputs, jobNo, gbIssues, lblIssues,
                  btnIssuesStatus);
  MakeProgressBox(this, this, "Seq", " Seq Status ", 112, TProgressList::ClosedSequences, jobNo, gbSeq, lblSeq,
                  btnSeqStatus);
  MakeProgressBox(this, this, "Hours", " Hours Status ", 216, TProgressList::Hours, jobNo, gbHours, lblHours,
                  btnHoursStatus);
  MakeProgressBox(this, this, "Subcon", " Subcon Status ", 320, TProgressList::SubconInputs, jobNo, gbSubcon, lblSubcon,
                  btnSubconStatus);
  gbRequiredBy = shell::PlaceControl<ui::TGroupBox>(this, this, "gbRequiredBy", 430, 36, 200, 40);
  gbRequiredBy->SetCaption(" Required By ");
  edtRequiredBy = shell::PlaceControl<ui::TEdit>(this, gbRequiredBy, "edtRequiredBy", 6, 14, 120, 22);
  edtRequiredBy->SetReadOnly(true);
  btnRequiredBy = coreui::MakeButton(this, gbRequiredBy, "btnRequiredBy", "...", "", 130, 14, 24, 22);
  btnRequiredBy->OnClick = [this](ui::TComponent*) { ShowRequiredBy(); };

  pgcMain = ui::Create<ui::TPageControl>(this);
  pgcMain->SetName("pgcMain");
  pgcMain->SetParent(this);
  pgcMain->SetBounds(0, 100, 820, 520);
  tbsReceipts = pgcMain->AddPage("&Receipts", "tbsReceipts");
  tbsBatchHistory = pgcMain->AddPage("&Batch History", "tbsBatchHistory");
  ui::TWinControl* r = tbsReceipts;
  BoundEdit(this, r, dsOutputs, "edtItemId", "REFID", "Item ID", 8, 20);
  BoundEdit(this, r, dsOutputs, "edtDescription", "DESCRIPT", "Description", 112, 20);
  BoundEdit(this, r, dsOutputs, "edtUM", "UNIT", "UM", 216, 20);
  BoundEdit(this, r, dsOutputs, "edtJobQty", "QTY", "Job Qty", 320, 20);
  BoundEdit(this, r, dsOutputs, "edtReceivedTD", "ACTQTY", "Received TD", 424, 20);
  BoundEdit(this, r, dsOutputs, "edtRemaining", "DISP_REMAINING", "Remaining Qty", 528, 20);
  edtOverUnder = BoundEdit(this, r, dsOutputs, "edtOverUnder", "QTY_OVERUNDER", "Over/Under", 632, 20);
  BoundEdit(this, r, dsOutputs, "edtCostRatio", "COSTRATIO", "Cost Ratio", 8, 62);
  BoundEdit(this, r, dsOutputs, "edtEstJobCost", "UNIT_EST_COST", "Est Job Cost", 112, 62);
  // This caption also supplies the reason text shown beside a suggested cost that comes from the
  // estimate.
  lblEstJobCost = dynamic_cast<ui::TLabel*>(FindComponent("lblEstJobCost"));
  edtSuggCost = BoundEdit(this, r, dsOutputs, "edtSuggCost", "SUGG_COST", "Suggested Cost", 216, 62);
  edtSuggReason = BoundEdit(this, r, dsOutputs, "edtSuggReason", "SUGG_REASON", "", 320, 62);
  edtTotalCost = BoundEdit(this, r, dsOutputs, "edtTotalCost", "TOT_RECEIPT_COST", "Total Cost", 424, 62);
  edtFinalReceiptDate = BoundEdit(this, r, dsOutputs, "edtFinalReceiptDate", "FINAL_RECEIPT", "Final Receipt", 528, 62);
  lblFinalReceiptDate = dynamic_cast<ui::TLabel*>(FindComponent("lblFinalReceiptDate"));
  // On the second row, under the Over/Under box, its caption and box in line with the row's.
  pnlWipBalance = shell::PlaceControl<ui::TPanel>(this, r, "pnlWipBalance", 632, 42, 140, 46);
  // The box, its caption and its button sit on one panel so that UpdateEntryState can show or hide
  // them together.
  edtWipBalance = BoundEdit(this, pnlWipBalance, dsOutputs, "edtWipBalance", "WIP_VAR", "WIP Balance", 4, 20);
  btnWipBalance = coreui::MakeButton(this, pnlWipBalance, "btnWipBalance", "...", "View Balancing Cost Calculation",
                                     108, 20, 24, 22);
  btnWipBalance->OnClick = [this](ui::TComponent*) { ShowWipBalance(); };
  btnBalancingCost = coreui::MakeButton(this, r, "btnBalancingCost", "...", "View Balancing Cost Calculation", 424,
                                        86, 24, 22);
  btnBalancingCost->OnClick = [this](ui::TComponent*) { ShowBalancingCost(); };
  btnCostComparison = coreui::MakeButton(this, r, "btnCostComparison", "...", "View Cost Comparison", 452, 86, 24, 22);
  btnCostComparison->OnClick = [this](ui::TComponent*) { ShowCostComparison(); };
  edtReceiptQty = BoundEdit(this, r, dsOutputs, "edtReceiptQty", "RECEIPT_QTY", "Receipt Qty", 8, 128, false);
  edtReceiptCost = BoundEdit(this, r, dsOutputs, "edtReceiptCost", "RECEIPT_COST", "Unit Cost", 112, 128, false);
  // Looked up under the name BoundEdit derived from "edtReceiptCost" and renamed afterwards. Once
  // renamed it is no longer found as "lblReceiptCost", so the lookup has to come first.
  lblUnitCost = dynamic_cast<ui::TLabel*>(FindComponent("lblReceiptCost"));
  if (lblUnitCost) lblUnitCost->SetName("lblUnitCost");
  // Lies over the plain quantity box: the panel starts at 4, 110 and its box at 4, 18 inside it,
  // which is 8, 128 on the page, the place of edtReceiptQty. UpdateEntryState shows one of the
  // two, depending on whether the item is serialized.
  pnlSerial = shell::PlaceControl<ui::TPanel>(this, r, "pnlSerial", 4, 110, 104, 42);
  pnlSerial->BevelOuter = ui::TBevelCut::bvNone;
  lblSerQty = coreui::MakeLabel(this, pnlSerial, "lblSerQty", "  Receipt Qty", 0, 2, 100);
  edtSerQty = shell::PlaceControl<ui::TButtonEdit>(this, pnlSerial, "edtSerQty", 4, 18, 96, 22);
  edtSerQty->SetHint("Serialized Receipt Qty");
  edtSerQty->SetText("0");
  edtSerQty->OnKeyPress = [this](ui::TComponent*, char32_t& key) { SerQtyKeyPress(key); };
  edtSerQty->OnButtonClick = [this](ui::TComponent*, int) { SerQtyButtonClick(); };
  pnlSerial->SetVisible(false);
  // Drops the minus sign and the exponent letter, so a negative receipt cannot be typed. Taking
  // stock back goes through ReverseReceipt.
  edtReceiptQty->OnKeyPress = [](ui::TComponent*, char32_t& key) {
    if (key == U'-' || key == U'E' || key == U'e') key = 0;
  };
  edtReceiptCost->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    // Control characters such as Backspace (8) and characters above 126 pass unchecked. What
    // remains is printable ASCII, so the cast to char below loses nothing.
    if (key < 32 || key > 126) return;
    if (!core::TVyxNumChr::IsValidNumericKey(static_cast<char>(key), edtReceiptCost->Text(), false,
                                             Decimals().GetUnitCostDecimals(), edtReceiptCost->SelStart(),
                                             edtReceiptCost->SelLength()))
      key = 0;
  };
  for (ui::TDBEdit* edit : {edtReceiptQty, edtReceiptCost})
    edit->OnKeyDown = [this, edit](ui::TComponent*, int& key, ui::TShiftState) {
      // Enter (13) stores the entry. Outside an edit there is nothing to post, so the key is left
      // alone.
      if (key != 13 || !dxOutputs.Active() || !dxOutputs.IsEditing()) return;
      // Moves the typed text into the field, and so runs its handlers, before the row is posted.
      edit->DataLink().UpdateRecord();
      dxOutputs.Post();
    };
  chkFinalReceipt = shell::PlaceControl<ui::TDBCheckBox>(this, r, "chkFinalReceipt", 216, 128, 110, 22);
  chkFinalReceipt->SetCaption("Final Receipt");
  chkFinalReceipt->SetDataSource(&dsOutputs);
  chkFinalReceipt->SetDataField("FINAL_RECEIPT_PER_USER");
  btnPreFill = coreui::MakeButton(this, r, "btnPreFill", "Pre-Fill", "Pre-Fill Receipt Qty", 340, 126);
  btnPreFill->OnClick = [this](ui::TComponent*) { PreFill(); };
  btnUpdate = coreui::MakeButton(this, r, "btnUpdate", "&Update", "Update Receipts", 430, 126);
  btnUpdate->OnClick = [this](ui::TComponent*) { PostReceipts(); };
  btnStockStatus = coreui::MakeButton(this, r, "btnStockStatus", "View Stock Status", "", 520, 126, 120);
  btnStockStatus->OnClick = [this](ui::TComponent*) {
    if (dxOutputs.Active() && !dxOutputs.IsEmpty()) {
      double level = 0;
      // A null level counts as 0, which passes 5 to the stock status below; any other level passes
      // 6.
      core::SelectFloat("SELECT COALESCE(ITEM_MAXBOMLEVEL, 0) L FROM ITEM WHERE ITEMCODE = " +
                            core::SqlStr(Str("REFID")),
                        "L", level);
      coreui::ShowStockStatus(Str("REFID"), level != 0 ? 6 : 5, 0, -1);
    }
  };
  lblMultipleOutputs = coreui::MakeLabel(this, r, "lblMultipleOutputs", "  Multiple Outputs", 8, 160, 200);
  grdOutputs = shell::PlaceControl<ui::TDBGrid>(this, r, "grdOutputs", 8, 176, 790, 100);
  grdOutputs->SetDataSource(&dsOutputs);
  grdOutputs->ReadOnly = true;
  // PRIMOUT, JOBNO and JOBDETNO get columns too, but these stay hidden.
  for (const auto& [field, caption] : std::vector<std::pair<std::string, std::string>>{
           {"REFID", "Item ID"}, {"DESCRIPT", "Description"}, {"UNIT", "UM"}, {"REMAINING", "Remaining"},
           {"QTY", "Orig Qty"}, {"COSTRATIO", "Cost Ratio"}, {"SORTNO", "Line No"}, {"RECEIPT_QTY", "Receipt Qty"},
           {"RECEIPT_COST", "Cost"}, {"PRIMOUT", "PRIMOUT"}, {"JOBNO", "JOBNO"}, {"JOBDETNO", "JOBDETNO"}})
    grdOutputs->CreateColumn(field, caption)->SetVisible(field != "PRIMOUT" && field != "JOBNO" && field != "JOBDETNO");
  pgcDetail = ui::Create<ui::TPageControl>(this);
  pgcDetail->SetName("pgcDetail");
  pgcDetail->SetParent(r);
  pgcDetail->SetBounds(8, 280, 790, 200);
  tbsDetails = pgcDetail->AddPage("Receipt Details", "tbsDetails");
  tbsTransactions = pgcDetail->AddPage("Transactions", "tbsTransactions");
  ui::TPanel* pnlLineButtons = coreui::MakePanel(this, tbsDetails, "pnlLineButtons", ui::TAlign::alRight, 90);
  btnAddLine = coreui::MakeButton(this, pnlLineButtons, "btnAddLine", "&Add", "Add a receipt line", 4, 4, 80);
  btnAddLine->OnClick = [this](ui::TComponent*) { AddDetailLine(); };
  btnDeleteLine = coreui::MakeButton(this, pnlLineButtons, "btnDeleteLine", "&Delete", "Delete the receipt line", 4,
                                     34, 80);
  btnDeleteLine->OnClick = [this](ui::TComponent*) { DeleteDetailLine(); };
  grdHistory = ui::Create<ui::TDBGrid>(this);
  grdHistory->SetName("grdHistory");
  grdHistory->SetParent(tbsTransactions);
  grdHistory->SetAlign(ui::TAlign::alClient);
  grdHistory->SetDataSource(&dsHistory);
  grdHistory->ReadOnly = true;
  // Takes the values of the row being drawn from info, because the grid paints rows other than the
  // current record of qryHistory. Null quantities count as 0.
  grdHistory->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const base::Variant qty = info.ValueOf("QTY"), returned = info.ValueOf("RETURNED_QTY");
    if (ReceiptRowIsRed(info.ValueOf("RETURNED_FROM"), info.ValueOf("CHAR_CHANGED"), qty.IsNull() ? 0 : qty.AsFloat(),
                        returned.IsNull() ? 0 : returned.AsFloat()))
      info.FontColor = ui::clRed;
  };
  btnReverse = coreui::MakeButton(this, tbsTransactions, "btnReverse", "&Reverse", "", 700, 4);
  btnReverse->SetAlign(ui::TAlign::alBottom);
  btnReverse->OnClick = [this](ui::TComponent*) { ReverseReceipt(); };
  // The details page cannot be left while a line is incomplete. The same test guards moving to
  // another output and posting.
  pgcDetail->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (TDmOutputTrxn* editor = CurrentEditor(); editor && pgcDetail->ActivePage() == tbsDetails &&
                                                  editor->HasIncompleteLines())
      allow = false;
  };
  // The history is queried when its page opens, since LoadTransactionHistory does nothing but
  // close the query while another page is active.
  pgcDetail->OnChange = [this](ui::TComponent*) { LoadTransactionHistory(); };
  FrmBatchHistory = TFrmJobNoRecPrint::CreateForJobs(this);
  FrmBatchHistory->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  FrmBatchHistory->SetParent(tbsBatchHistory);
  FrmBatchHistory->SetAlign(ui::TAlign::alClient);
  FrmBatchHistory->SetVisible(true);
  // Loads the batch history on the first visit for a job. LoadOutputs clears it while the other
  // page is up, and comparing the numbers saves a reload on later visits.
  pgcMain->OnChange = [this](ui::TComponent*) {
    if (pgcMain->ActivePage() == tbsBatchHistory && dxOutputs.Active() && FrmBatchHistory->Number() != jobNo_)
      FrmBatchHistory->SetNumber(jobNo_);
  };
  PopDrp = ui::Create<T2ColPopDrp>(this);
  PopDrp->SetVisible(false);
  // Read again whenever the screen is activated, so that a setting changed meanwhile applies to
  // the next quantity entered.
  OnActivate = [this](ui::TComponent*) { ReadCostBasis(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = ConfirmLoseChanges("close the " + Caption() + " screen", "Close");
  };
  // Closing destroys the form, and the destructor then clears the shared instance.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  ReadCostBasis();
  ShowJobStatus();
  gbRequiredBy->SetVisible(false);
  for (ui::TGroupBox* box : {gbIssues, gbSeq, gbHours, gbSubcon}) box->SetVisible(false);
  // Without a loaded job this disables the entry fields and buttons.
  UpdateEntryState();
}

TFrmJobReceipts::~TFrmJobReceipts() {
  // The data sources let go of their data sets first, so that bound controls do not follow them
  // while the form is torn down.
  dsOutputs.SetDataSet(nullptr);
  dsHistory.SetDataSet(nullptr);
  // The editors go while tbsDetails, the parent of their grids, still exists.
  editors_.clear();
  // Cleared only if it points to this form, so that destroying some other instance leaves the open
  // screen registered.
  if (TheInstance() == this) TheInstance() = nullptr;
}

TFrmJobReceipts* TFrmJobReceipts::Instance() { return TheInstance(); }

// Opens the one screen, creating it if need be. Without a number it comes up as it stands on the
// Receipts page. If the user declines to lose entries, it still shows, with the old job.
void TFrmJobReceipts::ShowReceipts(const std::string& jobNo) {
  TFrmJobReceipts*& form = TheInstance();
  if (!form) form = ui::Create<TFrmJobReceipts>(&ui::Application());
  const std::string number = base::Trim(jobNo);
  if (number.empty()) {
    form->pgcMain->SetActivePage(form->tbsReceipts);
    form->Show();
    return;
  }
  if (!CheckReleasedMakeJob(number)) return;
  if (form->ConfirmLoseChanges("open Job No " + number, "Change")) form->LoadJob(number);
  form->Show();
}

// "A" is the value that permits the balancing cost. It is also the fallback when the settings
// cannot be read or hold a blank, so a failure here does not keep the screen from opening.
void TFrmJobReceipts::ReadCostBasis() {
  try {
    TMJDefaultSettingsObj& settings = TMJDefaultSettingsObj::GetCurrent();
    settings.Load();
    costBasis_ = base::Trim(settings.ReceiptCostBasis());
  } catch (const std::exception&) {
    costBasis_ = "A";
  }
  if (costBasis_.empty()) costBasis_ = "A";
}

// Closed table, missing column and null all give 0. Code that must tell null from 0, such as the
// cost tests in UpdateEntryState, asks the field itself.
double TFrmJobReceipts::Float(const std::string& field) const {
  const db::TField* f = dxOutputs.Active() ? dxOutputs.FindField(field) : nullptr;
  return !f || f->IsNull() ? 0 : f->AsFloat();
}

std::string TFrmJobReceipts::Str(const std::string& field) const {
  const db::TField* f = dxOutputs.Active() ? dxOutputs.FindField(field) : nullptr;
  return f && !f->IsNull() ? base::Trim(f->AsString()) : std::string();
}

// Makes repeated field writes possible without posting in between: the first one opens the edit,
// the others join it.
void TFrmJobReceipts::EditRow() {
  if (!dxOutputs.IsEditing()) dxOutputs.Edit();
}

// The write raises the field's handlers. Setting RECEIPT_COST thus also updates TOT_RECEIPT_COST
// and, through that, WIP_VAR. The row stays in edit mode; posting is left to the caller.
void TFrmJobReceipts::SetField(const std::string& field, double value) {
  EditRow();
  dxOutputs.FieldByName(field).SetAsFloat(value);
}

// Null instead of 0 leaves the box blank and lets UpdateEntryState see that no cost is set.
void TFrmJobReceipts::ClearField(const std::string& field) {
  EditRow();
  dxOutputs.FieldByName(field).SetValue(base::Variant::Null());
}

// Open means that no final receipt date is stored. The user's tick in FINAL_RECEIPT_PER_USER does
// not count here.
bool TFrmJobReceipts::OutputOpen() const { return dxOutputs.FieldByName("FINAL_RECEIPT").IsNull(); }

bool TFrmJobReceipts::LoadJob(const std::string& jobNo) {
  // Unposted entries are not asked about here; callers go through ConfirmLoseChanges first.
  if (base::Trim(jobNo).empty()) return false;
  qryHeader.Close();
  qryHeader.ParamByName("JOBNO").SetAsString(jobNo);
  qryHeader.Open();
  // The job is not a released make job, so the screen is emptied and no part of the previous job
  // remains on it.
  if (qryHeader.Eof()) {
    qryHeader.Close();
    jobNo_.clear();
    status_.clear();
    edtJobNo->SetText("");
    edtJobName->SetText("");
    ShowJobStatus();
    for (ui::TGroupBox* box : {gbIssues, gbSeq, gbHours, gbSubcon, gbRequiredBy}) box->SetVisible(false);
    editors_.clear();
    dxOutputs.Close();
    UpdateEntryState();
    // Called for its message, which tells an invalid number from a job in another status.
    CheckReleasedMakeJob(jobNo);
    return false;
  }
  jobNo_ = base::Trim(qryHeader.FieldByName("JOBNO").AsString());
  status_ = base::Trim(qryHeader.FieldByName("JOBSTATS").AsString());
  edtJobNo->SetText(jobNo_);
  edtJobName->SetText(qryHeader.FieldByName("JOBNAME").AsString());
  ShowJobStatus();
  // Comes before LoadOutputs, because that ends in UpdateEntryState, which needs the new statuses
  // to decide on the Final Receipt box.
  RefreshStatusIndicators();
  LoadOutputs(jobNo_, true, 0);
  if (edtReceiptQty->Enabled() && edtReceiptQty->CanFocus()) edtReceiptQty->SetFocus();
  return true;
}

void TFrmJobReceipts::ShowJobStatus() {
  edtStatus->SetText(status_);
  // A job can become FINISHED while it is on screen, when its last final receipt is posted. The
  // red status and the message then explain why entry is closed.
  const bool finished = status_ == "FINISHED";
  edtStatus->SetFontStyle(finished ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{0});
  edtStatus->SetFontColor(finished ? ui::clRed : ui::clWindowText);
  lblFinishedMessage->SetCaption(finished ? "This Job is in FINISHED status.  Receipt functions can only be "
                                            "performed on Jobs in RELEASED status."
                                          : "");
  lblFinishedMessage->SetVisible(finished);
}

void TFrmJobReceipts::RefreshStatusIndicators() {
  ReadJobProgressStatuses(jobNo_, qryLabor_, nullptr, qryInputs_, qryClosed_, statuses_);
  ShowProgressStatus(*gbSeq, *lblSeq, statuses_.Closed);
  ShowProgressStatus(*gbHours, *lblHours, statuses_.Hours);
  ShowProgressStatus(*gbSubcon, *lblSubcon, statuses_.SubconIssues);
  ShowProgressStatus(*gbIssues, *lblIssues, statuses_.Issues);
  // The part below needs the current record of the header.
  if (!qryHeader.Active()) return;
  const std::string pegged = base::Trim(qryHeader.FieldByName("PEGGEDTO").AsString());
  gbRequiredBy->SetVisible(!pegged.empty());
  edtRequiredBy->SetText(pegged);
  // Make is tested before sales. If PEGGEDTO is neither, the number is still shown, but without
  // the button, as there is nothing to look up.
  const bool make = !qryHeader.FieldByName("PEGGED_MAKE").IsNull();
  const bool sales = !make && !qryHeader.FieldByName("PEGGED_SALES").IsNull();
  gbRequiredBy->SetCaption(make ? " Required By Job No " : sales ? " Required By SO No " : " Required By ");
  btnRequiredBy->SetVisible(make || sales);
  btnRequiredBy->SetHint(make ? "View Required By Job Information" : sales ? "View Required By SO Information" : "");
}

// All four statuses must agree. A hidden box does not block; psReview and psAll pass, and any
// other status refuses the final receipt, and with it the balancing cost.
bool TFrmJobReceipts::StatusesAllowFinalReceipt() const {
  for (TJobProgressStatus s : {statuses_.Closed, statuses_.Hours, statuses_.SubconIssues, statuses_.Issues})
    if (s != psHidden && s != psReview && s != psAll) return false;
  return true;
}

// The handlers hang on the field objects of dxOutputs, so LoadOutputs calls this once the rows
// have been copied. The chain runs from RECEIPT_QTY to RECEIPT_COST, TOT_RECEIPT_COST and WIP_VAR.
void TFrmJobReceipts::AttachValidators() {
  dxOutputs.FieldByName("RECEIPT_QTY").OnChange = [this](db::TField& f) { ReceiptQtyValidate(f); };
  dxOutputs.FieldByName("FINAL_RECEIPT_PER_USER").OnChange = [this](db::TField& f) { FinalReceiptValidate(f); };
  // Throwing here refuses the value, so a cost above the limit does not reach the calculations
  // below.
  dxOutputs.FieldByName("RECEIPT_COST").OnValidate = [this](db::TField& f) {
    if (!f.IsNull() && f.AsFloat() > kMaxReceiptUnitCost)
      throw core::EVyxError(std::string("Unit Cost") + " cannot exceed " + base::FormatFloat("#,##0.00", kMaxReceiptUnitCost) +
                            "." + "\r" + "Press Esc to clear.");
  };
  // Example: a cost of 2.5 for a quantity of 4 gives a total of 10, and with an ACT_RATIO_BALANCE
  // of 12 the next handler sets WIP_VAR to 2.
  dxOutputs.FieldByName("RECEIPT_COST").OnChange = [this](db::TField&) {
    if (loading_ > 0) return;
    SetField("TOT_RECEIPT_COST", Float("RECEIPT_COST") * Float("RECEIPT_QTY"));
  };
  dxOutputs.FieldByName("TOT_RECEIPT_COST").OnChange = [this](db::TField&) {
    if (loading_ > 0) return;
    SetField("WIP_VAR", Float("ACT_RATIO_BALANCE") - Float("TOT_RECEIPT_COST"));
  };
}

void TFrmJobReceipts::LoadOutputs(const std::string& jobNo, bool force, double sortNo) {
  // Without force, the rows already loaded for the same job are kept together with their entries.
  if (!force && dxOutputs.Active() && jobNo_ == jobNo) return;
  // Silences the field and line handlers until this method returns, so that filling the rows does
  // not count as user entry.
  base::TCountBracket bracket(loading_);
  // Otherwise the copying and the loop below would refresh the editor grid and history at each
  // row.
  dxOutputs.AfterScroll = nullptr;
  editors_.clear();
  qryOutputs.Close();
  qryOutputs.SQL = GetJobOutputsSQL(false);
  qryOutputs.ParamByName("JOBNO").SetAsString(jobNo);
  qryOutputs.Open();
  core::TDMVyx::CopyToMemDataOnly(qryOutputs, dxOutputs);
  qryOutputs.Close();
  bool anyOverUnder = false;
  // The rows are visited one by one because MakeEditor takes its item from the current row.
  for (dxOutputs.First(); !dxOutputs.Eof(); dxOutputs.Next()) {
    MakeEditor();
    // Rounded to quantity precision first, so that a tiny remainder does not bring up the
    // Over/Under box.
    if (RoundQty(Float("QTY_OVERUNDER")) != 0) anyOverUnder = true;
  }
  const bool showOverUnder = labSettings_.CompletionsMode || anyOverUnder;
  edtOverUnder->SetVisible(showOverUnder);
  if (ui::TComponent* label = FindComponent("lblOverUnder")) static_cast<ui::TControl*>(label)->SetVisible(showOverUnder);
  for (const char* name : {"UNIT_EST_COST", "RECEIPT_COST", "SUGG_COST", "TOT_RECEIPT_COST"})
    Decimals().SetUnitCostDisplayFormat(&dxOutputs.FieldByName(name));
  for (const char* name : {"RECEIPT_QTY", "QTY", "ACTQTY", "REMAINING", "DISP_REMAINING", "QTY_OVERUNDER"})
    Decimals().SetInvQtyDisplayFormat(&dxOutputs.FieldByName(name));
  dxOutputs.FieldByName("WIP_VAR").DisplayFormat = "#,##0.00";
  dxOutputs.FieldByName("COSTRATIO").DisplayFormat = "#.##%";
  AttachValidators();
  const int rows = dxOutputs.RecordCount();
  // A single output is fully shown in the boxes above, so the list appears from two rows on.
  grdOutputs->SetVisible(rows > 1);
  lblMultipleOutputs->SetVisible(rows > 1);
  // 20 for the header, 18 a row and 9 spare, at most 150: two rows give 65, while seven would give
  // 155 and are cut to 150, from where the grid scrolls.
  grdOutputs->SetHeight(std::min(150, 20 + rows * 18 + 9));
  // 0 asks for the first row. A line that is no longer among the outputs also ends on the first
  // row.
  if (sortNo == 0 || !dxOutputs.Locate("SORTNO", {base::Variant(sortNo)})) dxOutputs.First();
  if (pgcMain->ActivePage() == tbsBatchHistory) FrmBatchHistory->SetNumber(jobNo);
  else FrmBatchHistory->Clear();
  // Set after the cursor is in place, so the single OutputScrolled call at the end does the work
  // once.
  dxOutputs.AfterScroll = [this](db::TDataSet&) { OutputScrolled(); };
  // The exception stops the move, so an output cannot be left while one of its detail lines is
  // incomplete.
  dxOutputs.BeforeScroll = [this](db::TDataSet&) {
    if (TDmOutputTrxn* editor = CurrentEditor(); editor && editor->HasIncompleteLines()) throw base::EAbort();
  };
  // The default location lines added by MakeEditor are no entries of the user, so a fresh load
  // counts as unchanged.
  changed_ = false;
  jobNo_ = jobNo;
  OutputScrolled();
}

// Builds the stock line editor for the current row of dxOutputs. An editor already kept under the
// same line key is replaced and destroyed, which RefreshOutput uses to start over.
void TFrmJobReceipts::MakeEditor() {
  auto editor = std::make_unique<TDmOutputTrxn>();
  editor->SetMode(1);
  editor->SetItemCode(Str("REFID"));
  editor->Prepare(true);
  editor->Noun = editor->Verb = "Receipt";
  editor->Past = "Received";
  editor->Gerund = "Receiving";
  if (!editor->HasSerial) editor->ApplyDefaultLocation();
  editor->CreateHiddenGrid(tbsDetails);
  // Each output has its own grid on the same page, so they start hidden until ShowCurrentEditor
  // shows one.
  if (ui::TDBGrid* grid = editor->HiddenGrid()) grid->SetVisible(false);
  // Enables Update as soon as the user starts editing a line, before there is anything to sum.
  editor->OnLineEdit = [this] {
    if (loading_ > 0) return;
    changed_ = true;
    btnUpdate->SetEnabled(CanUpdate());
  };
  editor->OnLinePosted = [this] {
    if (loading_ > 0) return;
    changed_ = true;
    // While syncing_ is up the lines are being written from Receipt Qty. Summing them then would
    // overwrite the typed quantity with a half-written total.
    if (syncing_ == 0) SumLinesToReceiptQty();
  };
  editors_[JobLineKey(Float("JOBDETNO"))] = std::move(editor);
}

// Null for a line without an editor; callers check for that.
TDmOutputTrxn* TFrmJobReceipts::EditorOf(double jobDetNo) const {
  auto found = editors_.find(JobLineKey(jobDetNo));
  return found == editors_.end() ? nullptr : found->second.get();
}

// Follows the cursor of dxOutputs, so in a loop over the rows each step gets the editor of its own
// row.
TDmOutputTrxn* TFrmJobReceipts::CurrentEditor() const {
  if (!dxOutputs.Active() || dxOutputs.IsEmpty()) return nullptr;
  return EditorOf(Float("JOBDETNO"));
}

// Shows the grid of the current output and hides the others. With no current row they are all
// hidden.
void TFrmJobReceipts::ShowCurrentEditor() {
  TDmOutputTrxn* current = CurrentEditor();
  for (auto& [key, editor] : editors_)
    if (ui::TDBGrid* grid = editor->HiddenGrid()) grid->SetVisible(editor.get() == current);
}

void TFrmJobReceipts::OutputScrolled() {
  ShowCurrentEditor();
  UpdateEntryState();
  LoadTransactionHistory();
}

// Detail lines to header: lines of 3 and 2 give a Receipt Qty of 5. The handlers still work out
// costs and the final tick, but syncing_ keeps ReceiptQtyValidate from writing the 5 back onto the
// lines.
void TFrmJobReceipts::SumLinesToReceiptQty() {
  TDmOutputTrxn* editor = CurrentEditor();
  if (!editor) return;
  base::TCountBracket bracket(syncing_);
  const double total = RoundQty(editor->GetTotalQty());
  // No quantity is stored as null, which leaves the box blank.
  if (total == 0) ClearField("RECEIPT_QTY");
  else SetField("RECEIPT_QTY", total);
}

// q must be above 0, as both callers check, because the balancing cost divides by it.
void TFrmJobReceipts::ApplySuggestedCost(double q, bool balancing) {
  const std::string estReason =
      "(" + base::Trim(lblEstJobCost ? lblEstJobCost->Caption() : std::string("Est Job Cost")) + ")";
  // Balancing spreads what is left of the job's cost over this receipt: a balance of 100 for 8
  // pieces suggests 12.5 each. Otherwise the estimated unit cost is suggested.
  const double suggested = balancing ? Float("ACT_RATIO_BALANCE") / q : Float("UNIT_EST_COST");
  EditRow();
  dxOutputs.FieldByName("SUGG_REASON").SetAsString(balancing ? kBalancing : estReason);
  SetField("SUGG_COST", suggested);
  // A suggestion of zero or less is shown but not used. A balance of -20 for 4 pieces suggests -5,
  // and the unit cost falls back to the estimate.
  SetField("RECEIPT_COST", RoundCost(suggested > 0 ? suggested : Float("UNIT_EST_COST")));
}

// Runs on every change of Receipt Qty, whether typed, pre-filled or summed from the lines, and
// derives cost, final tick, total and detail lines from it.
void TFrmJobReceipts::ReceiptQtyValidate(db::TField& field) {
  if (loading_ > 0) return;
  const double q = field.IsNull() ? 0 : field.AsFloat();
  const bool open = OutputOpen();
  if (q > 0) {
    // Compared at inventory precision. With 10 remaining, a quantity of 10 or 12 covers the output
    // and 9 does not.
    const bool covers = Decimals().CompareInvQuantities(q, Float("REMAINING")) >= 0;
    // The balancing cost needs cost basis "A", finished progress statuses, an output still open
    // and a quantity that covers the rest. If one is missing, the estimate is used.
    ApplySuggestedCost(q, costBasis_ == "A" && StatusesAllowFinalReceipt() && open && covers);
    // Raises FinalReceiptValidate, which reaches the same cost choice, since the tick now equals
    // covers. For an output already closed the stored tick is left alone.
    if (open) dxOutputs.FieldByName("FINAL_RECEIPT_PER_USER").SetAsString(covers ? "T" : "F");
  } else {
    // Without a quantity there is nothing to cost, so suggestion, reason and unit cost go blank
    // and an open output loses its final tick.
    EditRow();
    for (const char* name : {"SUGG_REASON", "SUGG_COST", "RECEIPT_COST"}) ClearField(name);
    if (open) dxOutputs.FieldByName("FINAL_RECEIPT_PER_USER").SetAsString("F");
  }
  // Needed besides the handler of RECEIPT_COST, because the total also changes when only the
  // quantity does.
  SetField("TOT_RECEIPT_COST", Float("RECEIPT_COST") * Float("RECEIPT_QTY"));
  // Skipped when the quantity came from the lines themselves.
  if (syncing_ == 0) SyncDetailLines(q);
  UpdateEntryState();
}

// Here the user's tick decides and not the quantity. Ticking a partial receipt as final moves the
// whole remaining balance onto it; unticking returns to the estimate.
void TFrmJobReceipts::FinalReceiptValidate(db::TField& field) {
  if (loading_ > 0) return;
  const double q = Float("RECEIPT_QTY");
  if (q > 0) {
    ApplySuggestedCost(q, costBasis_ == "A" && StatusesAllowFinalReceipt() && OutputOpen() && field.AsString() == "T");
  } else {
    for (const char* name : {"SUGG_REASON", "SUGG_COST", "RECEIPT_COST"}) ClearField(name);
  }
  SetField("TOT_RECEIPT_COST", Float("RECEIPT_COST") * Float("RECEIPT_QTY"));
  UpdateEntryState();
}

void TFrmJobReceipts::SyncDetailLines(double q) {
  TDmOutputTrxn* editor = CurrentEditor();
  // For items with characteristics the lines carry more than a quantity, so they are the source
  // and are not written from the header.
  if (!editor || editor->HasChars()) return;
  // Keeps the OnLinePosted calls raised below from summing half-written lines back into Receipt
  // Qty.
  base::TCountBracket bracket(syncing_);
  // An output without lines gets one at the default location. Existing lines have their quantities
  // cleared, which is also all that happens when q is 0.
  if (q > 0 && editor->GetLineCount() == 0) editor->ApplyDefaultLocation();
  else editor->ClearAllQty();
  if (q > 0) {
    // With several lines the full quantity goes to one of them, chosen by LocateReceiptLocation.
    // Lines of 4 and 6 with 12 typed end up with 12 on that line and nothing on the other.
    if (editor->GetLineCount() > 1) editor->LocateReceiptLocation();
    editor->SetLineQty(q);
    editor->PostPendingEdit();
  }
  changed_ = true;
}

namespace {

// Serialized stock is counted in whole pieces, so the text carries no decimals.
std::string WholeQtyText(double qty) { return std::to_string(static_cast<long long>(std::llround(qty))); }

}  // namespace

// The serial receipt dialog generates the lines; meanwhile nothing else may post or fill them.
void TFrmJobReceipts::RunSerialReceipt(const std::function<int(TDmOutputTrxn&)>& dialog) {
  TDmOutputTrxn* editor = CurrentEditor();
  if (!editor || !IsReleased()) return;
  // pnlSerial is held as well, so that a further key in the quantity box cannot start a second
  // dialog.
  const std::vector<ui::TControl*> held = {btnUpdate, btnPreFill, pnlSerial};
  for (ui::TControl* c : held) c->SetEnabled(false);
  btnUpdate->SetVisible(false);
  btnPreFill->SetVisible(false);
  int result = ui::mrCancel;
  try {
    result = dialog(*editor);
  } catch (...) {
    // Visibility has to be restored by hand on this path too, while UpdateEntryState sets the
    // enabled state of Update and Pre-Fill afresh.
    btnUpdate->SetVisible(true);
    btnPreFill->SetVisible(true);
    pnlSerial->SetEnabled(true);
    UpdateEntryState();
    throw;
  }
  btnUpdate->SetVisible(true);
  btnPreFill->SetVisible(true);
  pnlSerial->SetEnabled(true);
  // After any other result Receipt Qty is not summed again and changed_ stays as it was.
  if (result == ui::mrOk) {
    changed_ = true;
    SumLinesToReceiptQty();
  }
  // The box shows the total of the editor's lines, so after a cancelled dialog a typed number does
  // not stay behind.
  edtSerQty->SetText(WholeQtyText(editor->GetTotalQty()));
  edtSerQty->SetSelStart(static_cast<int>(edtSerQty->Text().size()));
  edtSerQty->SetSelLength(0);
  UpdateEntryState();
}

void TFrmJobReceipts::SerQtyKeyPress(char32_t& key) {
  const char32_t typed = key;
  // The key is always swallowed. The box does not take the character itself; SerialQtyAfterKey
  // works out the quantity and caret the key would have produced, and the dialog starts from
  // those.
  key = 0;
  int qty = 0, caret = 0;
  if (!inventory::SerialQtyAfterKey(*edtSerQty, typed, qty, caret)) return;
  RunSerialReceipt([&](TDmOutputTrxn& editor) { return inventory::ShowSerCharReceipt(editor, qty, caret); });
}

void TFrmJobReceipts::SerQtyButtonClick() {
  // A blank or non-numeric text opens the dialog with 0.
  const int qty = base::StrToIntDef(base::Trim(edtSerQty->Text()), 0);
  RunSerialReceipt([&](TDmOutputTrxn& editor) { return inventory::ShowSerCharReceipt(editor, qty, 0); });
}

void TFrmJobReceipts::AddDetailLine() {
  TDmOutputTrxn* editor = CurrentEditor();
  if (!editor || !IsReleased()) return;
  // A serial number entered by hand needs its own dialog, one piece at a time.
  if (editor->HasSerial && editor->HasManualSerial) {
    RunSerialReceipt([](TDmOutputTrxn& e) { return inventory::ShowSerCharReceiptSingle(e); });
    return;
  }
  // The first line takes the default receipt location; further lines start blank, as they are
  // meant for other places.
  if (editor->GetLineCount() == 0) editor->ApplyDefaultLocation();
  else {
    editor->AppendLine();
    editor->PostPendingEdit();
  }
  changed_ = true;
  UpdateEntryState();
}

void TFrmJobReceipts::DeleteDetailLine() {
  TDmOutputTrxn* editor = CurrentEditor();
  if (!editor || !IsReleased() || editor->GetLineCount() == 0) return;
  editor->DeleteLine();
  changed_ = true;
  // Header and lines must agree after the deletion. When the last line goes, Receipt Qty becomes
  // null and the cost fields are cleared with it.
  SumLinesToReceiptQty();
  if (editor->HasSerial) edtSerQty->SetText(WholeQtyText(editor->GetTotalQty()));
  UpdateEntryState();
}

// Sets what can be used and seen from the current row, the job status, the progress statuses,
// changed_ and the editor's lines. Call it after changing one of these, as nothing here is bound
// to them.
void TFrmJobReceipts::UpdateEntryState() {
  const bool rows = dxOutputs.Active() && !dxOutputs.IsEmpty();
  TDmOutputTrxn* editor = CurrentEditor();
  const bool released = IsReleased();
  // With characteristics the quantity is the sum of the lines, so it cannot be typed here.
  edtReceiptQty->SetEnabled(rows && released && editor && !editor->HasChars());
  edtReceiptCost->SetEnabled(rows && released);
  const bool open = rows && OutputOpen();
  // A final receipt can be chosen only while the output is open and the progress statuses allow
  // it.
  chkFinalReceipt->SetEnabled(rows && released && open && StatusesAllowFinalReceipt());
  btnUpdate->SetEnabled(CanUpdate());
  btnPreFill->SetEnabled(rows && released && editor && !editor->HasChars());
  btnStockStatus->SetEnabled(rows);
  btnAddLine->SetEnabled(rows && released);
  btnDeleteLine->SetEnabled(rows && released && editor && editor->GetLineCount() > 0);
  // Serial items whose numbers are not entered by hand get their lines from the quantity dialog
  // alone, so Add and Delete are hidden for them.
  const bool manualLines = !editor || !editor->HasSerial || editor->HasManualSerial;
  btnAddLine->SetVisible(manualLines);
  btnDeleteLine->SetVisible(manualLines);
  const bool serial = editor && editor->HasSerial;
  pnlSerial->SetVisible(serial);
  edtReceiptQty->SetVisible(!serial);
  if (serial && pnlSerial->Enabled() != (rows && released)) pnlSerial->SetEnabled(rows && released);
  // Left alone while it has the focus, so that the text does not change under the user's caret.
  if (serial && !edtSerQty->Focused()) edtSerQty->SetText(WholeQtyText(editor->GetTotalQty()));
  btnReverse->SetEnabled(CanReverse());
  // While rows are being loaded, or when there are none, the cost values mean nothing yet, so
  // their drill-downs are hidden and the tests below are skipped.
  if (loading_ > 0 || !rows) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{btnBalancingCost, btnCostComparison, pnlWipBalance})
      c->SetVisible(false);
    return;
  }
  const bool suggSet = !dxOutputs.FieldByName("SUGG_COST").IsNull();
  // Red marks a suggestion of zero or less, for which ApplySuggestedCost put the estimate into the
  // unit cost instead.
  edtSuggCost->SetFontColor(suggSet && Decimals().CompareInvQuantities(Float("SUGG_COST"), 0) <= 0 ? ui::clRed
                                                                                                  : ui::clWindowText);
  btnBalancingCost->SetVisible(Str("SUGG_REASON") == kBalancing);
  const double qty = Float("RECEIPT_QTY");
  // Shown for any balance that does not round to zero. A final receipt shows it even at zero, so
  // the user can see that the job's cost comes out even.
  pnlWipBalance->SetVisible(RoundCost(Float("WIP_VAR")) != 0 ||
                            (qty > 0 && (Str("FINAL_RECEIPT_PER_USER") == "T" || !open)));
  const bool costSet = !dxOutputs.FieldByName("RECEIPT_COST").IsNull();
  // Compared in whole cents: 2.504 against 2.50 is 250 on both sides and shows no button, while
  // 2.51 does.
  btnCostComparison->SetVisible(costSet && std::round(Float("RECEIPT_COST") * 100) !=
                                               std::round(Float("UNIT_EST_COST") * 100));
  // The date exists only for an output that was already received as final.
  if (lblFinalReceiptDate) lblFinalReceiptDate->SetVisible(!open);
  edtFinalReceiptDate->SetVisible(!open);
}

// changed_ is what separates a row with entries from one just loaded, so code that changes lines
// or quantities has to set it before this is asked.
bool TFrmJobReceipts::CanUpdate() const {
  return dxOutputs.Active() && !dxOutputs.IsEmpty() && changed_ && status_ == "RELEASED";
}

void TFrmJobReceipts::PreFill() {
  if (!dxOutputs.Active() || dxOutputs.IsEmpty()) return;
  // The loop moves the cursor, so the row in edit is posted first.
  if (dxOutputs.IsEditing()) dxOutputs.Post();
  const double sortNo = Float("SORTNO");
  for (dxOutputs.First(); !dxOutputs.Eof(); dxOutputs.Next()) {
    TDmOutputTrxn* editor = CurrentEditor();
    // Items with characteristics need details from the user and are passed over.
    if (!editor || editor->HasChars()) continue;
    // An output received beyond its quantity has a negative remainder: -2 becomes 0, and the row
    // is left blank.
    const double remaining = std::max(RoundQty(Float("REMAINING")), 0.0);
    EditRow();
    // The write runs ReceiptQtyValidate, so cost, final tick and detail lines are filled along
    // with the quantity.
    if (remaining == 0) ClearField("RECEIPT_QTY");
    else SetField("RECEIPT_QTY", remaining);
    dxOutputs.Post();
  }
  if (!dxOutputs.Locate("SORTNO", {base::Variant(sortNo)})) dxOutputs.First();
}

// Adds the current row of dxOutputs to the batch and returns false if it has no quantity, which is
// how PostReceipts counts the lines.
bool TFrmJobReceipts::AddReceiptLine(inventory::TTrxJob& batch) {
  const double q = RoundQty(Float("RECEIPT_QTY"));
  if (q == 0) return false;
  TDmOutputTrxn* editor = CurrentEditor();
  inventory::TTrxJobLnTran* line = batch.AddLine(1);
  line->JobDetNo = Float("JOBDETNO");
  line->RefId = Str("REFID");
  line->Unit = Str("UNIT");
  line->Qty = q;
  line->Cost = RoundCost(Float("RECEIPT_COST"));
  line->IsStock = true;
  line->Description = "Received for " + jobNo_;
  line->FinalReceipt = Str("FINAL_RECEIPT_PER_USER") == "T";
  // Each receipt gets a number of its own, which its history row and a later reversal refer to.
  line->UNumber = core::GetNextUniqueRefNo(qryHeader.DatabaseName);
  if (editor) {
    // Setting the cost posts the lines one after another; the bracket keeps that from changing the
    // Receipt Qty being posted.
    base::TCountBracket bracket(syncing_);
    // Comes before the lines are copied into the batch, so that they carry the same rounded unit
    // cost as the receipt itself.
    editor->SetAllLinesCost(line->Cost);
    inventory::AddItemInvLinesToJobTrxn(*editor, *line, inventory::ihtJobRec, "Received for Job " + jobNo_);
  }
  return true;
}

bool TFrmJobReceipts::PostReceipts() {
  if (loading_ > 0 || !dxOutputs.Active() || dxOutputs.IsEmpty()) return false;
  if (TDmOutputTrxn* editor = CurrentEditor(); editor && editor->HasIncompleteLines()) return false;
  if (dxOutputs.IsEditing()) dxOutputs.Post();
  // Kept so that the same job and row can be shown again after the reload.
  const std::string jobNo = jobNo_;
  const double sortNo = Float("SORTNO");
  // Owned here, so the batch is released on each way out of the method, exceptions included.
  ui::TOwned<inventory::TTrxJob> batch(
      ui::Create<inventory::TTrxJob>(nullptr, jobNo, &db::Session().DatabaseByName(qryHeader.DatabaseName),
                                     shell::TLoginUtils::GetCurrentUserName()));
  RequireReleasedAtSave(*batch);
  int lines = 0;
  {
    // The walk over the rows must neither recalculate entries nor reload the history, so the
    // handlers are silenced and the scroll events taken off.
    base::TCountBracket bracket(loading_);
    dxOutputs.AfterScroll = nullptr;
    dxOutputs.BeforeScroll = nullptr;
    for (dxOutputs.First(); !dxOutputs.Eof(); dxOutputs.Next())
      if (AddReceiptLine(*batch)) ++lines;
  }
  // No row had a quantity, so there is nothing to post and nothing to lose; changed_ is cleared
  // and Update goes grey.
  if (lines == 0) {
    changed_ = false;
    dxOutputs.AfterScroll = [this](db::TDataSet&) { OutputScrolled(); };
    if (!dxOutputs.Locate("SORTNO", {base::Variant(sortNo)})) dxOutputs.First();
    UpdateEntryState();
    return false;
  }
  // The batch rolled back; the entries stay to be posted again.
  const auto keepEntries = [&] {
    dxOutputs.AfterScroll = [this](db::TDataSet&) { OutputScrolled(); };
    if (!dxOutputs.Locate("SORTNO", {base::Variant(sortNo)})) dxOutputs.First();
    changed_ = true;
  };
  try {
    batch->Post();
  } catch (const core::EJobStatusRefused& e) {
    // The entries are put back before the message, so the screen behind it is already usable
    // again.
    keepEntries();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  } catch (...) {
    keepEntries();
    throw;
  }
  // Read again because the job may have moved on since it was loaded, and the next test relies on
  // these statuses.
  RefreshStatusIndicators();
  // The job is finished only when the progress statuses have nothing outstanding and the last open
  // output has got its final receipt date.
  if (StatusesAllowFinalReceipt() && AllOutputsFinalReceived(jobNo)) FinishJobAfterFinalReceipt();
  // Forced, because the job number is unchanged and the rows would otherwise be kept. It also
  // clears changed_ and builds new editors.
  LoadOutputs(jobNo, true, sortNo);
  return true;
}

// The receipts are committed by now; the finish is its own change, all of it or none, and a finish that
// cannot be made leaves the job as it was and says why.
void TFrmJobReceipts::FinishJobAfterFinalReceipt() {
  const std::string jobNo = jobNo_;
  db::TDatabase& database = db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
  // Tells whether this method opened the transaction. It starts as false so that a failure while
  // starting does not roll back one that belongs to a caller.
  bool started = false;
  try {
    started = core::StartTransactionIfNone(database);
    // Status, audit entry and removal of the daily loading are committed together, so no finished
    // job is left without its audit entry.
    if (core::TJobUtils::UpdateJobStatus(jobNo, "FINISHED")) {
      TJobAuditBDE audit;
      audit.LogFinishedByReceipt(jobNo);
      core::DeleteJobDailyLoading(jobNo);
      core::CommitIfStarted(database, started);
    } else {
      // The status change showed its own failure; a job finished meanwhile is told here.
      core::RollbackIfStarted(database, started);
      // Someone else may have finished the job in the meantime; the user is told that the receipts
      // went in all the same.
      if (base::UpperCase(GetJobStatusText(jobNo)) == "FINISHED")
        ui::MessageDlg("Job " + jobNo + " is already in FINISHED status; the receipts were posted.",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
    }
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    ui::MessageDlg("The receipts were posted, but Job " + jobNo + " could not be set to FINISHED status:\n" +
                       e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // Read back from the database instead of assumed, so the screen shows the true status after a
  // failure as well. Once it is no longer RELEASED, CanUpdate and CanReverse refuse.
  status_ = GetJobStatusText(jobNo);
  ShowJobStatus();
}

bool TFrmJobReceipts::edtJobNoButtonClick() {
  // Asked before the lookup opens, because LoadJob replaces the entries without asking.
  if (!ConfirmLoseChanges("select another job", "Change")) return false;
  if (JobLookup->Popup() != ui::mrOk) return false;
  const std::string jobNo = JobLookup->GetJobNo();
  return !jobNo.empty() && LoadJob(jobNo);
}

bool TFrmJobReceipts::ConfirmLoseChanges(const std::string& action, const std::string& title) {
  // The open row is posted first, so the question concerns a settled row and the caller can go on
  // to reload.
  if (dxOutputs.Active() && dxOutputs.IsEditing()) dxOutputs.Post();
  if (!changed_) return true;
  // mrNo is the answer that gives up the changes. Any other answer returns false, and the caller
  // stays where it is.
  return coreui::TDlgSaveLoseCanc::AskLoseCancel("CAUTION: You have not updated your Job Receipt entries.\r\r"
                                                 "Are you sure you wish to " + action + " and lose your changes?",
                                                 ui::TMsgDlgType::mtWarning, title) == ui::mrNo;
}

// ---- receipt history and reversal

void TFrmJobReceipts::LoadTransactionHistory() {
  // Closed first in every case, so that CanReverse cannot act on the history of the previous
  // output.
  qryHistory.Close();
  if (!dxOutputs.Active() || dxOutputs.IsEmpty() || pgcDetail->ActivePage() != tbsTransactions) {
    btnReverse->SetEnabled(false);
    return;
  }
  TDmOutputTrxn* editor = CurrentEditor();
  if (!editor) return;
  // ITEMH is joined with LEFT JOIN, so a receipt may have no row there. Each shown value is
  // therefore passed as a pair, the DETLENTR column and its ITEMH counterpart.
  auto CW = [](const std::string& a, const std::string& b, const std::string& name) {
    return inventory::CaseWhenNoItemHistory(a, b, name, "H.");
  };
  const bool chars = editor->HasChars();
  std::string sql = "SELECT DE.JOBDETNO, DE.UNUMBER, DE.DATEENTR, DE.DESCRIPT, DE.NOTES, H.ITEMCODE, H.ITEMHUNO, ";
  // Returns are stored as negative quantities and -1 turns their sum round: a receipt of 10 with a
  // return of -4 shows 4 returned. A return linked to one stock row counts for that row, an
  // unlinked one for every row of the receipt.
  sql += "(SELECT COALESCE(SUM(DER.QTY),0) * -1 FROM JOB_DETL_RET JDR2 JOIN DETLENTR DER ON (JDR2.DETL_RET_UNO = "
         "DER.UNUMBER) WHERE JDR2.DETL_RET_FROM = DE.UNUMBER AND (JDR2.ITEMHUNO IS NULL OR JDR2.ITEMHUNO = "
         "H.ITEMHUNO)) RETURNED_QTY, JDR.DETL_RET_FROM RETURNED_FROM, ";
  // Gives 1 when a characteristic definition of the item began or ended after the date of the
  // receipt, else null.
  sql += "(SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT CH.CHARNAME FROM ITEM_CHAR_DEF_HIST CH WHERE CH.ITEMCODE = "
         "H.ITEMCODE AND ((CH.START_DT > H.DAT_) OR (CH.END_DT > H.DAT_)))) CHAR_CHANGED, ";
  sql += CW("DE.UNUMBER", "H.ITEMHUNO", "KEYNO") + ", " + CW("DE.QTY", "H.QTY", "QTY") + ", " +
         CW("DE.COST", "H.COST", "COST") + ", " + CW("DE.LOCATION", "H.ITEMLOC", "LOCATION") + ", " +
         CW("DE.QTY", chars ? "H.CHARQTY" : "H.QTY", "CHARQTY");
  // Adds one column for each characteristic of the item, which is why the SQL and the grid columns
  // are built anew for every output.
  if (chars)
    for (items::TCharSpec* spec : editor->LineCharSpecs()) sql += ", H." + items::CharColumnName(spec->GetName());
  sql += " FROM DETLENTR DE LEFT JOIN ITEMH H ON DE.UNUMBER = H.UNIQFORREC LEFT JOIN JOB_DETL_RET JDR ON "
         "DE.UNUMBER = JDR.DETL_RET_UNO WHERE DE.JOBDETNO = " + core::SqlFloat(Float("JOBDETNO")) +
         " ORDER BY DE.DATEENTR, DE.UNUMBER";
  if (chars) sql += ", H.ITEMHUNO";
  qryHistory.SQL = sql;
  qryHistory.Open();
  grdHistory->ClearColumns();
  const auto column = [this](const std::string& field, const std::string& caption, bool visible = true) {
    ui::TGridColumn* c = grdHistory->CreateColumn(field, caption);
    c->SetVisible(visible);
    return c;
  };
  column("KEYNO", "KEYNO", false);
  column("DATEENTR", "Date");
  Decimals().SetUnitCostDisplayFormat(&qryHistory.FieldByName("COST"));
  column("COST", "Unit Cost");
  column("DESCRIPT", "Description");
  column("QTY", "Qty");
  if (chars) column("CHARQTY", "Char Qty");
  column("LOCATION", "Location");
  if (chars)
    for (items::TCharSpec* spec : editor->LineCharSpecs())
      column(items::CharColumnName(spec->GetName()), spec->GetName());
  // These three stay hidden but must exist, because the draw handler reads them to decide on the
  // red colour.
  column("RETURNED_FROM", "Ret From", false);
  column("RETURNED_QTY", "Ret Qty", false);
  column("CHAR_CHANGED", "Char Change", false);
  btnReverse->SetEnabled(CanReverse());
}

namespace {

// A reversal, a receipt whose item's characteristic definitions changed after it, and one reversed in full.
bool ReceiptRowIsRed(const base::Variant& returnedFrom, const base::Variant& charChanged, double qty,
                     double returnedQty) {
  // With 10 received and 10 returned the row is red; with 4 returned this test does not mark it.
  // Quantities are compared at inventory precision.
  return !returnedFrom.IsNull() || !charChanged.IsNull() || Decimals().CompareInvQuantities(qty, returnedQty) == 0;
}

}  // namespace

// Applies the test used for drawing to the current record, so the rows shown in red are exactly
// those that cannot be reversed.
bool TFrmJobReceipts::HistoryRowIsRed() {
  if (!qryHistory.Active() || qryHistory.IsEmpty()) return false;
  return ReceiptRowIsRed(qryHistory.FieldByName("RETURNED_FROM").Value(), qryHistory.FieldByName("CHAR_CHANGED").Value(),
                         qryHistory.FieldByName("QTY").AsFloat(), qryHistory.FieldByName("RETURNED_QTY").AsFloat());
}

bool TFrmJobReceipts::CanReverse() {
  if (status_ != "RELEASED" || !qryHistory.Active() || qryHistory.IsEmpty()) return false;
  return !HistoryRowIsRed();
}

// Finds the stock row of a receipt that is not linked through UNIQFORREC, by matching item,
// location, quantity and date among unlinked rows that are not yet reversed. On failure it returns
// 0 and an empty item code, and ReverseReceipt falls back on the item of the output.
bool TFrmJobReceipts::FindReceiptStockRow(double uNumber, double& itemHUno, std::string& itemCode) {
  db::TQuery q("qryReceiptStockRow");
  q.DatabaseName = qryHeader.DatabaseName;
  q.SQL = "SELECT IH.ITEMHUNO, IH.ITEMCODE FROM DETLENTR DE JOIN JOBDETL JD ON (DE.JOBDETNO = JD.JOBDETNO) JOIN ITEMH "
          "IH ON (IH.ITEMCODE = JD.REFID AND IH.ITEMLOC = DE.LOCATION AND IH.QTY = DE.QTY AND IH.DAT_ = DE.DATEENTR "
          "AND IH.UNIQFORREC IS NULL AND (IH.REVERSED <> 'T' OR IH.REVERSED IS NULL)) WHERE DE.UNUMBER = :UNUMBER";
  q.ParamByName("UNUMBER").SetAsFloat(uNumber);
  q.Open();
  itemHUno = 0;
  itemCode.clear();
  if (q.Eof()) return false;
  itemHUno = q.FieldByName("ITEMHUNO").AsFloat();
  itemCode = base::Trim(q.FieldByName("ITEMCODE").AsString());
  return true;
}

bool TFrmJobReceipts::ReverseReceipt() {
  if (!CanReverse()) return false;
  const double jobDetNo = Float("JOBDETNO");
  try {
    ui::TOwned<inventory::TTrxJob> batch(
        ui::Create<inventory::TTrxJob>(nullptr, jobNo_, &db::Session().DatabaseByName(qryHeader.DatabaseName),
                                       shell::TLoginUtils::GetCurrentUserName()));
    RequireReleasedAtSave(*batch);
    // Receipt mode keeps the sign of the stock that leaves: the reversal books a negative receipt.
    inventory::TTrxJobLnTranReturn* line = batch->AddReturnLine(1);
    std::string itemCode = base::Trim(qryHistory.FieldByName("ITEMCODE").AsString());
    const db::TField& ledger = qryHistory.FieldByName("ITEMHUNO");
    double itemHUno = ledger.IsNull() ? 0 : ledger.AsFloat();
    const double uNumber = qryHistory.FieldByName("UNUMBER").AsFloat();
    // The LEFT JOIN found no linked stock row, so it is searched for by its values.
    if (ledger.IsNull()) FindReceiptStockRow(uNumber, itemHUno, itemCode);
    if (itemCode.empty()) itemCode = Str("REFID");
    const double qty = RoundQty(qryHistory.FieldByName("QTY").AsFloat());
    // What is still to be taken back: 10 received and 4 returned leave 6 for the dialog.
    const double open = RoundQty(qty - RoundQty(qryHistory.FieldByName("RETURNED_QTY").AsFloat()));
    const double cost = RoundCost(qryHistory.FieldByName("COST").AsFloat());
    const std::string reference = "Reversed for Job " + jobNo_;
    // When the dialog is not confirmed, the batch is dropped before Post.
    if (!TFrmJobLnRmaReverse::Execute(*line, "Reverse Job Receipt", qryHistory, reference, inventory::ihtJobRec, cost,
                                      open, itemCode, qryHistory.FieldByName("LOCATION").AsString()))
      return false;
    line->JobDetNo = jobDetNo;
    line->RefId = Str("REFID");
    line->IsStock = true;
    line->Unit = Str("UNIT");
    line->Description = "Reversed for Job  " + jobNo_;
    line->UNumber = core::GetNextUniqueRefNo(qryHeader.DatabaseName);
    line->Qty = -qty;
    line->Cost = cost;
    // Ties the reversal to the receipt it undoes. SourceLedgerRow names the stock row and is 0
    // when none was found.
    line->ReturnedFrom = uNumber;
    line->SourceLedgerRow = itemHUno;
    batch->Post();
  } catch (const core::EJobStatusRefused& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An error occured while reversing: ") + e.what() + "\r\n" + "No changes were posted.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // Reads only this output again, so entries on the other rows survive the reversal.
  RefreshOutput(jobDetNo);
  LoadTransactionHistory();
  return true;
}

void TFrmJobReceipts::RefreshOutput(double jobDetNo) {
  // The copied values are no user entry, so the handlers stay silent while the row is overwritten.
  base::TCountBracket bracket(loading_);
  qryRefresh.Close();
  qryRefresh.SQL = GetJobOutputsSQL(true);
  qryRefresh.ParamByName("JOBNO").SetAsString(jobNo_);
  qryRefresh.ParamByName("JOBDETNO").SetAsFloat(jobDetNo);
  qryRefresh.Open();
  // Locate also makes the output the current row, which MakeEditor below depends on.
  if (!qryRefresh.Eof() && dxOutputs.Locate("JOBDETNO", {base::Variant(jobDetNo)})) {
    dxOutputs.Edit();
    core::TDMVyx::CopyMatchingFields(dxOutputs, qryRefresh);
    dxOutputs.Post();
    // Replaces the editor of this output, so its detail lines start again like those of a freshly
    // loaded row.
    MakeEditor();
  }
  qryRefresh.Close();
  ShowCurrentEditor();
}

// ---- drill-downs

void TFrmJobReceipts::ShowBalancingCost() {
  // The rows read as one calculation: job costs of 500 at a ratio of 40% are 200, less 80 already
  // received leaves 120, and a receipt of 10 gives a balancing cost of 12. Without a quantity the
  // last line stays blank, which avoids dividing by 0.
  const double qty = Float("RECEIPT_QTY");
  PopDrp->ValueAlignment = ui::TAlignment::taRightJustify;
  PopDrp->ShowPairs("Balancing Cost",
                    {"(+) Job Costs", "(*) Cost Ratio", "(-) Receipts TD", "(=) WIP Balance", "(/) Receipt Qty",
                     "(=) Balancing Cost"},
                    {CostText(Float("JOB_ACT_COST")), Percent(Float("COSTRATIO")), CostText(Float("ACT_EXT_COST")),
                     Money(Float("ACT_RATIO_BALANCE")), QtyText(qty),
                     qty == 0 ? std::string() : CostText(Float("ACT_RATIO_BALANCE") / qty)});
  PopDrp->Show();
}

void TFrmJobReceipts::ShowWipBalance() {
  // Uses the same first four rows as the balancing cost, then takes off this receipt: a balance of
  // 120 and a receipt total of 100 leave a net balance of 20, the value in WIP_VAR.
  PopDrp->ValueAlignment = ui::TAlignment::taRightJustify;
  PopDrp->ShowPairs("WIP Balance",
                    {"(+) Job Costs", "(*) Cost Ratio", "(-) Receipts TD", "(=) WIP Balance", "(-) Total Receipt Cost",
                     "(=) Net WIP Balance"},
                    {CostText(Float("JOB_ACT_COST")), Percent(Float("COSTRATIO")), CostText(Float("ACT_EXT_COST")),
                     Money(Float("ACT_RATIO_BALANCE")), CostText(Float("TOT_RECEIPT_COST")), Money(Float("WIP_VAR"))});
  PopDrp->Show();
}

void TFrmJobReceipts::ShowCostComparison() {
  // Example: an actual cost of 12 against an estimate of 10 is a variance of 2, or 20%. With an
  // estimate of 0 the percentage is shown as 0, since it cannot be worked out.
  const double actual = Float("RECEIPT_COST"), estimate = Float("UNIT_EST_COST");
  const double variance = actual - estimate;
  PopDrp->ValueAlignment = ui::TAlignment::taRightJustify;
  PopDrp->ShowPairs("Unit Cost Variance", {"(+) Act Receipt Cost", "(-) Est Job Cost", "(=) Variance", "(%) Variance"},
                    {CostText(actual), CostText(estimate), CostText(variance),
                     Percent(estimate == 0 ? 0 : variance / estimate * 100)});
  PopDrp->Show();
}

void TFrmJobReceipts::ShowRequiredBy() {
  // What is shown depends on the job in PEGGEDTO: for a make job its primary output, for a sales
  // order the line in PEGGLINEID. If it is neither, or the row is gone, no popup appears.
  if (!qryHeader.Active() || qryHeader.Eof()) return;
  PopDrp->ValueAlignment = ui::TAlignment::taLeftJustify;
  if (!qryHeader.FieldByName("PEGGED_MAKE").IsNull()) {
    db::TQuery& q = core::OpenSqlQuery("SELECT JOBNO, SORTNO, REFID, DESCRIPT FROM JOBDETL WHERE JOBNO = " +
                                       core::SqlStr(qryHeader.FieldByName("PEGGEDTO").AsString()) +
                                       " AND PRIMOUT = 'T'");
    if (q.Eof()) return;
    PopDrp->ShowPairs("Required By", {"Job No", "Line No", "Required", "Output ID", "Description"},
                      {q.FieldByName("JOBNO").AsString(), q.FieldByName("SORTNO").AsString(),
                       qryHeader.FieldByName("NEEDDATE").AsString(), q.FieldByName("REFID").AsString(),
                       q.FieldByName("DESCRIPT").AsString()});
  } else if (!qryHeader.FieldByName("PEGGED_SALES").IsNull()) {
    db::TQuery& q = core::OpenSqlQuery("SELECT JOBNO, SORTNO, REQDATE, BILLCUST FROM JOBDETL WHERE JOBDETNO = " +
                                       core::SqlFloat(qryHeader.FieldByName("PEGGLINEID").AsFloat()));
    if (q.Eof()) return;
    PopDrp->ShowPairs("Required By", {"SO No", "Line No", "Required", "Customer"},
                      {q.FieldByName("JOBNO").AsString(), q.FieldByName("SORTNO").AsString(),
                       q.FieldByName("REQDATE").AsString(), q.FieldByName("BILLCUST").AsString()});
  } else {
    return;
  }
  PopDrp->Show();
}

}  // namespace jobs
