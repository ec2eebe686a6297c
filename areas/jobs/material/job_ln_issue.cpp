/*
 * Lets a person enter issued or returned quantities against the lines of a job, posts them as one
 * batch, and returns earlier transactions. The lines are copied from SQL into dxLines, and a stock
 * line gets its own TDmJbLnTrxn, which spreads its quantity over stock locations. A quantity
 * travels both ways: typed on the line it is pushed into the module's row, typed in the module it
 * is summed back to PICKED_QTY, and applying_ stops the one from setting off the other.
 * refreshCount_ marks walks over dxLines during which the screen must not react. Many helpers read
 * the current row of dxLines or qryTrans, so callers must position the cursor first. Posting and
 * returning both build batch_ through NewJobTrxn, and Post on that batch comes last.
 */
#include "areas/jobs/material/job_ln_issue.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "areas/items/chars/char_sql_builders.h"
#include "areas/jobs/material/material_numbers.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_status_rules.h"
#include "core/data/modules/error_log.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

std::string Num(double value) { return base::FloatToStr(value); }

using TBracket = base::TCountBracket;

// The expression rounded in SQL at the inventory-quantity or the unit-cost decimals.
std::string R(const std::string& x) {
  // The decimals are written into the SQL as a number when the text is built, so a statement has
  // to be rebuilt to follow a changed setting. The wrapper is a scalar subselect, which lets it
  // nest, as in the REMAINING column.
  return "(select D_RESULT from ROUND_NUM(" + x + "," + std::to_string(Decimals().GetInvQtyDecimals()) + "))";
}
std::string RC(const std::string& x) {
  return "(select D_RESULT from ROUND_NUM(" + x + "," + std::to_string(Decimals().GetUnitCostDecimals()) + "))";
}

}  // namespace

// The type column's name is spliced into the text, so it must name a column of JOBDETL and must
// not come from user input. With oneItem the statement has a second parameter, REFID, which the
// caller must set beside JOBNO. The NULL and zero columns give the in-memory copy fields that the
// screen fills itself.
std::string BuildJobLinesSql(const std::string& t, bool oneItem) {
  const std::string q = std::to_string(Decimals().GetInvQtyDecimals());
  auto CMP = [&](const std::string& a, const std::string& b) {
    return "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(" + a + "," + b + "," + q + "))";
  };
  auto CMP0 = [&](const std::string& a, const std::string& b) {
    return "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(" + a + "," + b + ",0))";
  };
  const std::string jt = "JD." + t;
  std::string sql = "SELECT CAST(NULL AS DOUBLE PRECISION) AS PICKED_QTY, JD.JOBNO, JD.JOBDETNO, JD.SORTNO, JD.REFID, ";
  // Both quantities are rounded before the subtraction and the difference is rounded again, so
  // REMAINING agrees with the two rounded figures displayed next to it and carries no stray digits
  // into later comparisons.
  sql += R("JD.QTY") + " QTY, " + R("JD.ACTQTY") + " ACTQTY, " + R(R("JD.QTY") + " - " + R("JD.ACTQTY")) +
         " REMAINING, ";
  sql += jt + ", JD.UNIT, JD.DESCRIPT, CASE " + jt + " WHEN 'Stock' THEN " + jt + " ELSE 'Non-Stock' END STOCK, ";
  sql += "CASE " + jt + " WHEN 'Stock' THEN " + RC("I.AVGCOST") + " ELSE " + RC("D.UNITCOST") + " END TRX_COST, ";
  sql += "CASE " + jt + " WHEN 'Stock' THEN CASE I.ISINTEGER WHEN 'T' THEN I.ISINTEGER ELSE 'F' END ELSE 'F' END "
         "ISINTEGER, ";
  // Stock on hand is summed from the item's ledger, giving 0 for an item without ledger rows. A
  // line that is not stock gets NULL, which leaves the cell blank and tells it apart from a stock
  // item that has run out.
  sql += "CASE " + jt + " WHEN 'Stock' THEN " + R("(SELECT COALESCE(SUM(QTY),0) FROM ITEMH WHERE ITEMCODE = JD.REFID)") +
         " ELSE NULL END QTYOH, ";
  // A line with a quantity above zero takes LOCATION from the item; a zero or negative one, which
  // is a return, takes LOCATIONR.
  sql += "CASE WHEN (" + CMP("JD.QTY", "0") + " > 0) THEN I.LOCATION ELSE I.LOCATIONR END LOCATION, I.LOCCLASS, ";
  // SUM over no rows is NULL, so an item without characteristics gives NULL, while one whose
  // characteristics are all without the SERIALC mark gives 0. CanEditPickedQty and
  // LoadLineTransactions test for NULL to learn whether the item has characteristics; wrapping
  // this in COALESCE would break both.
  sql += "( SELECT SUM(CASE IC.SERIALC WHEN 'T' THEN 1 ELSE 0 END) FROM ITEM I JOIN ITEMUDF IU ON I.ITEMCODE = "
         "IU.ITEMCODE JOIN ITEMCHAR IC ON (IU.UDFNAME = IC.CHARNAME) WHERE I.ITEMCODE = JD.REFID ) CHAR_COUNT, ";
  sql += "CAST(NULL AS INTEGER) AS AVAIL_ROWS, JD.REQDATE, JD.LINETYPE, II.ITEMCODE, JD.STAGEID, S.WORKCENTERNAME, ";
  // Lines that are not stock and return lines count as ready at once. For other lines the open
  // quantity is compared with the stock on hand: with QTY 10 and ACTQTY 4 the open 6 is ready at 6
  // on hand and not at 5.
  sql += "CASE WHEN (JD.LINETYPE <> 'Stock') THEN 1 WHEN (" + CMP("JD.QTY", "0") + " < 0) THEN 1 ELSE CASE WHEN (" +
         CMP("(" + R("JD.QTY") + " - " + R("JD.ACTQTY") + ")",
             "(SELECT COALESCE(QTYONHAND,0) FROM ITEM WHERE ITEMCODE = JD.REFID)") +
         " <= 0) THEN 1 ELSE 0 END END READY, ";
  // The list holds 0 for an exact match and the comparison result that means "more than ordered"
  // for the line's sign. For QTY 10 and ACTQTY 12 the first comparison gives -1 and so does 0
  // against 10, so the line is complete. For QTY -5 and ACTQTY -6 both give 1, so an overdone
  // return is complete too.
  sql += "CASE WHEN (" + CMP("JD.QTY", "JD.ACTQTY") + " IN (0, " + CMP0("0", "JD.QTY") +
         ")) THEN 1 ELSE 0 END COMPLETE, ";
  sql += "0 INT_LINE_NO, CAST(0 as DOUBLE PRECISION) ALLOCATEDQTY ";
  // The inner join limits the result to the detail rows SP_JOB_INPUTS yields for the job, less
  // those marked SUBCON_SERV_ELIGIBLE. The other joins are left joins, so a line whose REFID is no
  // item, or which has no stage, still appears. The order by SORTNO is the order in which
  // LoadLines numbers the lines.
  sql += "FROM SP_JOB_INPUTS(:JOBNO) JI JOIN JOBDETL JD ON (JI.JOBDETNO = JD.JOBDETNO ";
  if (oneItem) sql += "AND JD.REFID = :REFID ";
  sql += "AND JD.SUBCON_SERV_ELIGIBLE = 'F') LEFT JOIN ITEM I ON (JD.REFID = I.ITEMCODE) LEFT JOIN DESCRIPT D ON "
         "(JD.REFID = D.ID) LEFT JOIN ITEM II ON (II.ITEMCODE = JD.REFID) LEFT JOIN STAGE S ON (JD.JOBNO = S.JOBNO "
         "AND JD.STAGEID = S.STAGE) ORDER BY JD.SORTNO";
  return sql;
}

// ---- TDmJbLnTrxn

TDmJbLnTrxn::TDmJbLnTrxn() {
  BlockTransitoryRows = true;
  // The callback asks for the mode at the moment a column is created, so SetMode has to come
  // before CreateGrid. The average cost column is meant for mode 1, the return lines.
  OnColumnCreated = [this](ui::TGridColumn& column, bool) {
    if (column.FieldName() == "PROJ_QTY") column.SetVisible(false);
    if (column.FieldName() == "AVGCOST") column.SetVisible(Mode() == 1);
  };
}

// The grid starts out invisible because modules are made for many lines while a job loads, all
// with grids in the same panel. ShowLineDetail later shows the one that belongs to the current
// line.
void TDmJbLnTrxn::CreateGrid(ui::TControl* parent) {
  CreateHiddenGrid(parent);
  if (HiddenGrid()) HiddenGrid()->SetVisible(false);
}

// Whether Delete was pressed on the quantity column is settled before the base handler runs, so
// the answer rests on the focus at the time of the key. Posting straight away sends the emptied
// quantity through OnLinePosted, and the line's total follows without the person leaving the row.
void TDmJbLnTrxn::GridKeyDown(int& key, unsigned shift) {
  const bool deleteOnQty = key == 46 && QtyColumn() && Grid() && Grid()->FocusedColumn() == QtyColumn();
  TDmInvGrdSrc::GridKeyDown(key, shift);
  if (deleteOnQty) PostPendingEdit();
}

// A row counts when it is not marked NON_ISSUE, has stock above zero and names a location;
// atPrimary receives how many of those are at the primary location. The pending edit is posted
// first because the walk moves the cursor, and the bookmark then puts the cursor back.
int TDmJbLnTrxn::CountIssuableRows(int& atPrimary) {
  atPrimary = 0;
  int count = 0;
  if (!dxItemInv.Active() || dxItemInv.IsEmpty()) return 0;
  PostPendingEdit();
  const db::TBookmark mark = dxItemInv.GetBookmark();
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next()) {
    if (dxItemInv.FieldByName("NON_ISSUE").AsString() == "T") continue;
    if (LineValue("QTYOH") <= 0 || base::Trim(dxItemInv.FieldByName("ITEMLOC").AsString()).empty()) continue;
    ++count;
    if (dxItemInv.FieldByName("PRIM_LOC").AsString() == "T") ++atPrimary;
  }
  if (mark && dxItemInv.BookmarkValid(mark)) dxItemInv.GotoBookmark(mark);
  return count;
}

// Gives a return line its first row at the receipt location so that a quantity can be entered
// directly. Nothing is added when rows exist already, when the item is serial, or when there is no
// receipt location.
void TDmJbLnTrxn::ApplyDefaultLocation() {
  if (HasSerial || !dxItemInv.Active() || !dxItemInv.IsEmpty()) return;
  const std::string location = base::Trim(GetReceiptLocation());
  if (location.empty()) return;
  AppendLine();
  SetLineLocation(location);
  PostPendingEdit();
}

// Returns the stock of the one row that may take a quantity typed on the line, and leaves the
// cursor on that row for ApplyStockPickedQty to write to. With AvailRows at 1 it is the first
// issuable row; otherwise it is the primary row, and just for items without characteristics. With
// 5 at a secondary and 3 at the primary location the answer is 3, not 8. When no row fits, the
// cursor goes to the first row and the answer is 0.
double TDmJbLnTrxn::AvailableForTyping() {
  if (!dxItemInv.Active() || dxItemInv.IsEmpty()) return 0;
  PostPendingEdit();
  double qty = 0;
  bool found = false;
  for (dxItemInv.First(); !dxItemInv.Eof() && !found; dxItemInv.Next()) {
    const bool issuable = dxItemInv.FieldByName("NON_ISSUE").AsString() != "T";
    if (AvailRows == 1 ? issuable
                       : !HasChars() && issuable && dxItemInv.FieldByName("PRIM_LOC").AsString() == "T") {
      found = true;
      qty = LineValue("QTYOH");
      // Leaving by break skips the loop's Next, which would move the cursor off the row just
      // found.
      break;
    }
  }
  if (!found) dxItemInv.First();
  return RoundQty(std::max(qty, 0.0));
}

bool TDmJbLnTrxn::CurrentRowIsPrimary() {
  return dxItemInv.Active() && !dxItemInv.IsEmpty() && dxItemInv.FieldByName("PRIM_LOC").AsString() == "T";
}

// ForEachQtyLine offers no early way out here, so the flag keeps LineHasStock from being called
// again after the first row that falls short.
bool TDmJbLnTrxn::CheckSufficientQty() {
  bool sufficient = true;
  ForEachQtyLine([&] {
    if (sufficient && !LineHasStock(true)) sufficient = false;
  });
  return sufficient;
}

// ---- TFrmJobLnIssue

TFrmJobLnIssue::TFrmJobLnIssue(ui::TComponent* owner, const TJobLnIssueVariant& variant)
    : coreui::TVyxForm(owner),
      qryHeader("qryHeader"),
      qryLines("qryLines"),
      qryRefresh("qryRefresh"),
      qryTrans("qryTrans"),
      dxLines("dxLines"),
      variant_(variant) {
  SetName("FrmJobLnIssue");
  SetCaption(variant_.DocWord + " " + variant_.ActionWord + "s");
  for (db::TQuery* q : {&qryHeader, &qryLines, &qryRefresh, &qryTrans}) q->DatabaseName = core::GetDatabaseName();
  // The job type and status conditions are part of the query, so a job that exists but has the
  // wrong type or status comes back as no row, and LoadJob reports it just like an unknown number.
  qryHeader.SQL = "SELECT J.JOBNO, J.JOBNAME, J.JOBSTATS, J.JOBTYPE FROM JOBS J JOIN " + variant_.JobTypeProc +
                  " MK ON J.JOBTYPE = MK.JOBTYPE WHERE J.JOBNO = :JOBNO AND " + variant_.StatusCondition;
  pnlLines = coreui::MakePanel(this, this, "pnlLines", ui::TAlign::alClient, 300);
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(pnlLines);
  grdLines->SetAlign(ui::TAlign::alClient);
  pgcLine = coreui::MakePageControl(this, this, "pgcLine", ui::TAlign::alBottom);
  tbsAvail = pgcLine->AddPage(variant_.ActionWord + " Detail", "tbsAvail");
  tbsTrans = pgcLine->AddPage("Transactions", "tbsTrans");
  tbsHistory = pgcLine->AddPage("Batch History", "tbsHistory");
  pnlReceiptBott = coreui::MakePanel(this, tbsAvail, "pnlReceiptBott", ui::TAlign::alBottom, 30);
  btnAddReceipt = coreui::MakeButton(this, pnlReceiptBott, "btnAddReceipt", "&Add", "Add Receipt Row", 4, 3, 80);
  btnAddReceipt->OnClick = [this](ui::TComponent*) { AddReceiptRow(); };
  btnDelReceipt =
      coreui::MakeButton(this, pnlReceiptBott, "btnDelReceipt", "&Delete", "Delete Receipt Row", 90, 3, 80);
  btnDelReceipt->OnClick = [this](ui::TComponent*) { DeleteReceiptRow(); };
  pnlReceiptBott->SetVisible(false);
  pnlAvail = coreui::MakePanel(this, tbsAvail, "pnlAvail", ui::TAlign::alClient, 100);
  grdTrans = ui::Create<ui::TDBGrid>(this);
  grdTrans->SetName("grdTrans");
  grdTrans->SetParent(tbsTrans);
  grdTrans->SetAlign(ui::TAlign::alClient);
  grdTrans->ReadOnly = true;
  grdTrans->ShowFooter = true;
  grdTrans->KeyFieldName = "KEYNO";
  CreateTransColumns({}, "");
  dsTrans.SetDataSet(&qryTrans);
  grdTrans->SetDataSource(&dsTrans);
  auto* transBottom = coreui::MakePanel(this, tbsTrans, "pnlTransBottom", ui::TAlign::alBottom, 30);
  auto readOnlyEdit = [this](ui::TWinControl* parent, const std::string& name, int left, int width) {
    return MakeReadOnlyEdit(parent, name, left, 4, width);
  };
  btnReturn = coreui::MakeButton(this, transBottom, "btnReturn", "Return", "", 4, 3, 80);
  btnReturn->OnClick = [this](ui::TComponent*) { ReturnClick(); };
  btnReturn->SetEnabled(false);
  coreui::MakeLabel(this, transBottom, "lblTotTransQty", "Tot Trans Qty", 96, 8, 80);
  edtTransTotal = readOnlyEdit(transBottom, "edtTransTotal", 180, 90);
  coreui::MakeLabel(this, transBottom, "lblTransLineType", "Line Type", 282, 8, 60);
  edtTransLineType = readOnlyEdit(transBottom, "edtTransLineType", 344, 80);
  coreui::MakeLabel(this, transBottom, "lblTransLineNo", "Line No:", 436, 8, 50);
  edtTransLineNo = readOnlyEdit(transBottom, "edtTransLineNo", 488, 60);
  coreui::MakeLabel(this, transBottom, "lblTransRefId", "Ref ID:", 560, 8, 45);
  edtTransRefId = readOnlyEdit(transBottom, "edtTransRefId", 607, 160);
  // Whether a return is possible depends on the transaction under the cursor, so the button is set
  // again at each move in the query.
  qryTrans.AfterScroll = [this](db::TDataSet&) { btnReturn->SetEnabled(CanReturnTransaction()); };
  grdTrans->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { grdJobTransCustomDrawCell(info); };
  FrmHistory = variant_.OrderMode ? static_cast<TFrmJobNoIssHist*>(TFrmJobNoIssPrint::CreateForOrders(this))
                                  : TFrmJobNoIssPrint::CreateForJobs(this);
  FrmHistory->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  FrmHistory->SetParent(tbsHistory);
  FrmHistory->SetAlign(ui::TAlign::alClient);
  FrmHistory->SetVisible(true);
  pgcLine->OnChange = [this](ui::TComponent*) { pgcLineChange(); };
  // Leaving the detail page is refused while the current line has unfinished rows. Both other
  // pages are outside this test, since entries are made on the detail page.
  pgcLine->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (pgcLine->ActivePage() == tbsAvail && CurrentLineIncomplete()) allow = false;
  };
}

// Looks the module up without creating one: a line that has no module has no rows that could be
// incomplete.
bool TFrmJobLnIssue::CurrentLineIncomplete() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return false;
  TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"));
  return module && module->HasIncompleteLines();
}

// Builds the transaction columns anew for an item, as the characteristic columns differ from item
// to item. The hidden columns carry values the screen works with but does not display, among them
// those that decide the red colour. The footer sum has to be set again here because ClearColumns
// drops the column that held it.
void TFrmJobLnIssue::CreateTransColumns(const std::vector<items::TCharSpec*>& chars, const std::string& itemCode) {
  grdTrans->ClearColumns();
  for (auto [field, caption, width] :
       {std::tuple{"DATEENTR", "Date", 140}, {"COST", "Unit Cost ", 90}, {"DESCRIPT", "Description", 220},
        {"QTY", "Qty ", 80}, {"CHARQTY", "Char Qty", 80}, {"LOCATION", "Location", 100}})
    grdTrans->CreateColumn(field, caption, std::string("grdTrans") + field)->SetWidth(width);
  grdTrans->ColumnByFieldName("QTY")->FooterKind = ui::TSummaryKind::skSum;
  for (const items::TCharSpec* spec : chars) {
    const std::string field = items::CharColumnName(spec->GetName());
    grdTrans->CreateColumn(field, spec->GetItemCaption(itemCode), "grdTrans" + field)->SetWidth(100);
  }
  for (const char* hidden : {"JOBDETNO", "UNUMBER", "RETURNED_QTY", "RETURNED_FROM", "CHAR_CHANGED"})
    grdTrans->CreateColumn(hidden, hidden, std::string("grdTrans") + hidden)->SetVisible(false);
}

// A row that can no longer be returned reads red: a return itself, one whose item's characteristics were
// redefined since, and one returned in full.
void TFrmJobLnIssue::grdJobTransCustomDrawCell(ui::TCellDrawInfo& info) {
  // These are the tests CanReturnTransaction makes, so colour and button agree, and the two must
  // be changed together. A QTY of 5 with RETURNED_QTY 5 reads red, with 3 it does not. An empty
  // value on either side does not count as returned in full.
  const base::Variant qty = info.ValueOf("QTY"), returned = info.ValueOf("RETURNED_QTY");
  const bool fullyReturned = !qty.IsNullOrEmpty() && !returned.IsNullOrEmpty() &&
                             Decimals().CompareInvQuantities(qty.AsFloat(), returned.AsFloat()) == 0;
  if (!info.ValueOf("RETURNED_FROM").IsNullOrEmpty() || !info.ValueOf("CHAR_CHANGED").IsNullOrEmpty() ||
      fullyReturned)
    info.FontColor = ui::clRed;
}

ui::TEdit* TFrmJobLnIssue::MakeReadOnlyEdit(ui::TWinControl* parent, const std::string& name, int left, int top,
                                            int width) {
  auto* e = ui::Create<ui::TEdit>(this);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 21);
  e->SetReadOnly(true);
  e->SetColor(0xE9ECED);
  return e;
}

// The history and transaction pages load when they are opened, so moving through the lines on the
// detail page costs no queries for them.
void TFrmJobLnIssue::pgcLineChange() {
  ShowHistory();
  if (pgcLine->ActivePage() == tbsTrans) LoadLineTransactions();
}

void TFrmJobLnIssue::ShowHistory() {
  // Comparing with the form's own number avoids a reload, and with it the loss of the person's
  // ticks, when the page is opened again for the same job.
  if (pgcLine->ActivePage() != tbsHistory || number_.empty() || FrmHistory->Number() == number_) return;
  FrmHistory->SetNumber(number_);
  FrmHistory->SelectUndispatched();  // the batches whose dispatch list is still to print, with their transactions
}

// Releasing these in the body fixes the order: the batch goes first, then the line modules, while
// the form's other members and its controls still exist.
TFrmJobLnIssue::~TFrmJobLnIssue() {
  batch_.reset();
  modules_.clear();
}

std::string TFrmJobLnIssue::LineKey() const { return JobLineKey(LineFloat("JOBDETNO")); }

// A closed dataset, a missing field and a NULL all read as 0. Code that has to tell NULL from
// zero, as with CHAR_COUNT and AVAIL_ROWS, must look at the field itself.
double TFrmJobLnIssue::LineFloat(const std::string& field) const {
  const db::TField* f = dxLines.Active() ? dxLines.FindField(field) : nullptr;
  return !f || f->IsNull() ? 0 : f->AsFloat();
}

// The trimming matters to callers, which compare the result with fixed words such as "Stock" and
// pass it on as an item code.
std::string TFrmJobLnIssue::LineText(const std::string& field) const {
  const db::TField* f = dxLines.Active() ? dxLines.FindField(field) : nullptr;
  return f ? base::Trim(f->AsString()) : std::string();
}

// A blank number empties the screen. Any other number has to pass the header query first, and
// loading the job already on screen keeps the entries, since LoadLines is called without force.
void TFrmJobLnIssue::LoadJob(const std::string& number) {
  if (base::Trim(number).empty()) {
    ClearLines();
    dxLines.Close();
    number_.clear();
    return;
  }
  qryHeader.Close();
  qryHeader.ParamByName("JOBNO").SetAsString(number);
  qryHeader.Open();
  // At this point the lines and number_ have not been touched, so after the warning the job loaded
  // before stays on screen with its entries.
  if (qryHeader.Eof()) {
    ui::MessageDlg("'" + number + "'" + " is not valid number", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  LoadLines(number, false);
}

void TFrmJobLnIssue::LoadLines(const std::string& number, bool force) {
  // Asking again for the job that is loaded does nothing, which protects typed quantities.
  // PostEntries passes force because after a posting the same job must be read anew.
  if (!force && dxLines.Active() && !dxLines.IsEmpty() && number_ == number) return;
  // Modules are found by JOBDETNO, so old ones have to go before the rows are read; otherwise
  // GetLineModule would hand out a module with the earlier stock figures and entries.
  ClearLines();
  TBracket bracket(refreshCount_);
  number_ = number;
  LoadLineRows(number);
  int position = 0;
  for (dxLines.First(); !dxLines.Eof(); dxLines.Next()) PrepareLine(++position);
  dxLines.First();
  // This handler can raise changed_ but not lower it: clearing one quantity says nothing about the
  // other lines. RecomputeChanged walks them to find out.
  dxLines.FieldByName("PICKED_QTY").OnChange = [this](db::TField& field) {
    if (refreshCount_ > 0) return;
    if (!field.IsNull() && RoundQty(field.AsFloat()) != 0) changed_ = true;
  };
  // A quantity typed into the lines grid goes through the rules of a typed quantity.
  dxLines.FieldByName("PICKED_QTY").OnSetText = [this](db::TField&, const std::string& text) {
    EnterPickedQtyText(text);
  };
  Decimals().SetUnitCostDisplayFormat(&dxLines.FieldByName("TRX_COST"));
  for (const char* name : {"PICKED_QTY", "QTY", "REMAINING", "QTYOH", "ALLOCATEDQTY"})
    Decimals().SetInvQtyDisplayFormat(&dxLines.FieldByName(name));
  ClearHistory();
  // Cleared after the lines are prepared, so that nothing done while building and counting the
  // modules passes for an entry by the person.
  changed_ = false;
  ShowLineDetail();
}

void TFrmJobLnIssue::ClearLines() { modules_.clear(); }

// The rows are copied into memory and the query is closed, so edits to PICKED_QTY, costs and
// counts stay on the screen until a batch is posted.
void TFrmJobLnIssue::LoadLineRows(const std::string& number) {
  qryLines.Close();
  qryLines.SQL = BuildJobLinesSql(variant_.TypeColumn, false);
  qryLines.ParamByName("JOBNO").SetAsString(number);
  qryLines.Open();
  core::TDMVyx::CopyToMemDataOnly(qryLines, dxLines);
  qryLines.Close();
}

void TFrmJobLnIssue::PrepareLine(int position) {
  dxLines.Edit();
  dxLines.FieldByName("INT_LINE_NO").SetAsInteger(position);
  dxLines.Post();
  // Later lines are counted when they become visible.
  if (position < 50) SetAvailRows();
}

// A line that is not stock gets 1, so it is not held back for want of stock. For a stock line the
// figure is 0 when no issuable row is at the primary location, even if others have stock: three
// rows elsewhere give 0, and two of them plus one at the primary give 3.
void TFrmJobLnIssue::SetAvailRows() {
  int rows = 1;
  if (LineText(variant_.TypeColumn) == "Stock") {
    rows = 0;
    if (TDmJbLnTrxn* module = GetLineModule()) {
      int atPrimary = 0;
      const int count = module->CountIssuableRows(atPrimary);
      // The first count is kept for the life of the module, so later entries in its rows do not
      // change which typing rule applies. Freeing the module, as RefreshItemLines does, is what
      // brings about a new count.
      if (!module->AvailCounted) {
        module->AvailRows = count;
        module->AvailCounted = true;
      }
      rows = atPrimary == 0 ? 0 : module->AvailRows;
    }
  }
  // A row that is already being edited is left in that state, so the caller's edit is not posted
  // halfway.
  const bool editing = dxLines.IsEditing();
  if (!editing) dxLines.Edit();
  dxLines.FieldByName("AVAIL_ROWS").SetAsInteger(rows);
  if (!editing) dxLines.Post();
}

TDmJbLnTrxn* TFrmJobLnIssue::FindLineModule(double jobDetNo) const {
  auto found = modules_.find(JobLineKey(jobDetNo));
  return found == modules_.end() ? nullptr : found->second.get();
}

// Creates the module at first need from the current row of dxLines, so the cursor must be on the
// wanted line. Use FindLineModule where a missing module should stay missing.
TDmJbLnTrxn* TFrmJobLnIssue::GetLineModule() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return nullptr;
  if (TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"))) return module;
  return CreateLineModule(LineText("REFID"), RoundQty(LineFloat("QTY")), LineFloat("JOBDETNO"));
}

// Builds the stock rows for one line and replaces any module the line had. The sign of the
// quantity decides the mode: zero or more issues (0), below zero returns (1). Mode and item are
// set before Prepare, and the grid comes after both because its columns depend on the mode.
TDmJbLnTrxn* TFrmJobLnIssue::CreateLineModule(const std::string& itemCode, double qty, double jobDetNo) {
  modules_.erase(JobLineKey(jobDetNo));
  auto module = std::make_unique<TDmJbLnTrxn>();
  module->SetMode(qty >= 0 ? 0 : 1);
  module->TypedCharValues = qty < 0;
  module->SetItemCode(itemCode);
  module->Prepare(true);
  // A return line starts with a row at the receipt location, valued at the item's average cost.
  // GetLineCount is tested because ApplyDefaultLocation may have added nothing, and then there is
  // no row to take a cost.
  if (qty < 0) {
    module->ApplyDefaultLocation();
    if (module->GetLineCount() > 0) {
      module->SetLineCost(module->ItemAvgCost());
      module->PostPendingEdit();
    }
    module->Noun = module->Verb = "Return";
    module->Past = "Returned";
    module->Gerund = "Returning";
  } else {
    // The stock rows speak the screen's words: a pick is written and shown as picked, not issued.
    module->Noun = module->Verb = variant_.ActionWord;
    module->Past = variant_.PastWord;
    module->Gerund = variant_.ProgressiveWord;
  }
  module->CreateGrid(pnlAvail);
  // The callbacks are attached last, so the default row posted above neither marks the form as
  // changed nor sums into a line. OnLinePosted stays silent while applying_ is raised, which is
  // when the code itself writes to the rows. The sum goes to the current line of dxLines, so rows
  // should be edited just while their line is current.
  module->OnLineEdit = [this] { changed_ = true; };
  module->OnLinePosted = [this] {
    if (applying_ > 0) return;
    changed_ = true;
    SumModuleToPickedQty();
  };
  TDmJbLnTrxn* raw = module.get();
  modules_[JobLineKey(jobDetNo)] = std::move(module);
  return raw;
}

// Goes by item and not by line, because several lines may draw on the same stock and a movement on
// one makes the figures of the others stale. erase returns the next iterator, so the loop steps
// forward itself only when it keeps an entry.
void TFrmJobLnIssue::FreeModules(const std::string& itemCode) {
  for (auto it = modules_.begin(); it != modules_.end();)
    if (it->second->GetItemCode() == itemCode) it = modules_.erase(it);
    else ++it;
}

// Decides whether a quantity may be typed on the line itself. Descriptor lines depend on what
// remains, and other lines that are not stock are free. Stock lines need a quantity that is not
// negative and a countable row; returns are entered in the receipt rows instead.
bool TFrmJobLnIssue::CanEditPickedQty() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return false;
  const std::string type = LineText(variant_.TypeColumn);
  const double remaining = RoundQty(LineFloat("REMAINING"));
  if (type == "Descriptor") return RemainingAllowsPick(remaining);
  if (type != "Stock") return true;
  const double qty = RoundQty(LineFloat("QTY"));
  if (!QtyAllowsPick(qty) || qty < 0 || !RemainingAllowsPick(remaining)) return false;
  const db::TField& avail = dxLines.FieldByName("AVAIL_ROWS");
  const int rows = avail.IsNull() ? 0 : avail.AsInteger();
  // Without characteristics the primary row can take the typed quantity, so one or more rows will
  // do. With characteristics a bare number does not say which row is meant unless there is exactly
  // one, the same split AvailableForTyping makes.
  if (dxLines.FieldByName("CHAR_COUNT").IsNull()) return rows > 0;
  return rows == 1;
}

// Zero is stored as NULL so that a line without an entry shows blank. Readers use LineFloat, which
// turns it back into 0.
void TFrmJobLnIssue::SetLinePickedQty(double qty) {
  const bool editing = dxLines.IsEditing();
  if (!editing) dxLines.Edit();
  db::TField& field = dxLines.FieldByName("PICKED_QTY");
  if (qty == 0) field.SetValue(base::Variant::Null());
  else field.SetAsFloat(qty);
  if (!editing) dxLines.Post();
  ShowBalance();
}

// The display fields are treated as one set: when edtTotPickQty does not exist, nothing is shown.
// With 10 remaining and 4 picked the balance is 6, and on a return line with -5 remaining and -2
// picked it is -3.
void TFrmJobLnIssue::ShowBalance() {
  if (!edtTotPickQty) return;
  const bool lines = dxLines.Active() && !dxLines.IsEmpty();
  const double picked = lines ? RoundQty(LineFloat("PICKED_QTY")) : 0;
  const double remaining = lines ? RoundQty(LineFloat("REMAINING")) : 0;
  edtAvailLineNo->SetText(lines ? LineText("SORTNO") : "");
  edtAvailRefId->SetText(lines ? LineText("REFID") : "");
  edtTotPickQty->SetText(Decimals().FormatInvQuantity(picked));
  edtLnRemaining->SetText(Decimals().FormatInvQuantity(remaining));
  edtBalanceQty->SetText(Decimals().FormatInvQuantity(RoundQty(remaining - picked)));
}

// What ends up on the line can be less than what was typed. Stock lines store what
// ApplyStockPickedQty could place, and Descriptor lines throw when the limit is passed, so the
// value is not stored. Lines of other types take the rounded number as it is.
void TFrmJobLnIssue::EnterPickedQty(double typed) {
  double x = RoundQty(typed);
  const std::string type = LineText(variant_.TypeColumn);
  if (type == "Stock") {
    x = ApplyStockPickedQty(x);
  } else if (type == "Descriptor") {
    std::string refusal;
    if (!CheckRemaining(x, false, &refusal)) throw core::EVyxError(refusal);
  }
  SetLinePickedQty(x);
}

void TFrmJobLnIssue::EnterPickedQtyText(const std::string& text) {
  // Blank text passes as 0 and so clears the entry; text that is not a number throws before
  // anything is changed.
  const std::string typed = base::Trim(text);
  double value = 0;
  if (!typed.empty() && !core::TryReadTypedNumber(typed, value))
    throw core::EVyxError("'" + text + "' is not a valid floating point value");
  EnterPickedQty(value);
}

// Fits the lower pages to the current line. It does nothing while refreshCount_ is raised, since
// the cursor then moves for the code's sake, and building a module and querying at each step would
// be wasted.
void TFrmJobLnIssue::ShowLineDetail() {
  if (refreshCount_ > 0) return;
  const bool lines = dxLines.Active() && !dxLines.IsEmpty();
  const bool stock = lines && LineText(variant_.TypeColumn) == "Stock";
  TDmJbLnTrxn* current = stock ? GetLineModule() : nullptr;
  // Only the current line's availability grid shows, and not for a quantity no pick may take.
  if (current && !QtyAllowsPick(RoundQty(LineFloat("QTY")))) current = nullptr;
  // The module grids share one panel, so the grids of other lines have to be hidden when one is
  // shown. The add and delete buttons follow the same module and appear for return lines only.
  for (auto& [key, module] : modules_)
    if (ui::TDBGrid* grid = module->HiddenGrid()) grid->SetVisible(module.get() == current);
  pnlReceiptBott->SetVisible(current && current->Mode() == 1);
  const bool wasAvail = pgcLine->ActivePage() == tbsAvail;
  // A line that is not stock has no stock detail, so its tab is hidden, and when that page was
  // open the transactions page takes its place. With no lines the tab stays visible.
  tbsAvail->SetTabVisible(!lines || stock);
  if (stock && wasAvail) pgcLine->SetActivePage(tbsAvail);
  if (!tbsAvail->TabVisible() && pgcLine->ActivePage() == tbsAvail) pgcLine->SetActivePage(tbsTrans);
  ShowBalance();
  LoadLineTransactions();
}

// The new row starts at the item's average cost, like the first row CreateLineModule makes. A line
// without a module is left alone, as is one where AppendLine refuses.
void TFrmJobLnIssue::AddReceiptRow() {
  if (refreshCount_ > 0 || !dxLines.Active() || dxLines.IsEmpty()) return;
  TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"));
  if (!module || !module->AppendLine()) return;
  module->SetLineCost(module->ItemAvgCost());
  module->PostPendingEdit();
}

void TFrmJobLnIssue::DeleteReceiptRow() {
  if (refreshCount_ > 0 || !dxLines.Active() || dxLines.IsEmpty()) return;
  TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"));
  if (!module || !module->DeleteLine()) return;
  // The total is taken again explicitly, so the line drops the quantity of the row just deleted.
  SumModuleToPickedQty();
}

// Cost can be typed on Freeform and Descriptor lines alone. A stock cost typed here would not
// last, because RefreshStockCosts reads the average again at posting.
bool TFrmJobLnIssue::CanEditLineColumn(const ui::TGridColumn* column) {
  if (!column || !dxLines.Active() || dxLines.IsEmpty()) return false;
  if (column->FieldName() == "PICKED_QTY") return CanEditPickedQty();
  if (column->FieldName() == "TRX_COST") {
    const std::string type = LineText("LINETYPE");
    return type == "Freeform" || type == "Descriptor";
  }
  return false;
}

// Places a typed quantity in the module's rows and returns what was accepted, which may be 0.
// Existing row quantities are cleared first, so a new number replaces the old distribution instead
// of adding to it. applying_ is raised throughout, or the posts made here would come back through
// SumModuleToPickedQty.
double TFrmJobLnIssue::ApplyStockPickedQty(double qty) {
  double x = RoundQty(qty);
  TBracket applying(applying_);
  TDmJbLnTrxn* module = GetLineModule();
  if (module) module->ClearAllQty();
  if (x == 0) return 0;
  if (!module || module->GetLineCount() == 0) {
    ui::MessageDlg("Sorry - there is no available stock.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return 0;
  }
  if (!CheckRemaining(x, true)) return 0;
  if (tbsAvail->TabVisible()) pgcLine->SetActivePage(tbsAvail);
  // This call also positions the module on the row to fill. The location named in the warning and
  // the SetLineQty below both rely on that row staying current. With 8 typed and 5 available, the
  // person is told of the 5, and 5 is written and returned.
  const double available = module->AvailableForTyping();
  if (x > available) {
    x = available;
    std::string text = available == 0 ? "There is no stock" : "There is only a qty of " + Num(available);
    text += " available at the";
    if (module->CurrentRowIsPrimary()) text += " primary";
    else if (module->AnyTransitory) text += " non-transitory";
    else text += " only";
    ui::MessageDlg(text + " location.", ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  if (x > 0) {
    module->SetLineQty(x);
    module->PostPendingEdit();
  }
  return x;
}

// Sizes are compared without sign so that one rule serves issues and returns: 3 against 5 passes,
// -3 against -5 passes, and -6 against -5 is refused. Variants without LimitToRemaining pass any
// quantity. The text goes to refusal whether or not a warning is shown, so that a caller can throw
// it instead.
bool TFrmJobLnIssue::CheckRemaining(double qty, bool warn, std::string* refusal) {
  if (!variant_.LimitToRemaining) return true;
  const double remaining = RoundQty(LineFloat("REMAINING"));
  if (Decimals().CompareInvQuantities(std::fabs(qty), std::fabs(remaining)) <= 0) return true;
  const std::string text = variant_.PastWord + " Qty (" + Num(qty) + ") cannot exceed Remaining Qty (" +
                           Num(remaining) + ").";
  if (refusal) *refusal = text;
  if (warn) ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

void TFrmJobLnIssue::SumModuleToPickedQty() {
  TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"));
  if (!module) return;
  // The rows count stock movements, so the sign is turned to get the line's view: a total of -5
  // leaving stock becomes a pick of 5, and 2 coming in becomes -2.
  const double q = RoundQty(-module->GetTotalMultiQty());
  if (!CheckRemaining(q, true)) {
    TBracket applying(applying_);
    module->SetLineQty(0);
    module->PostPendingEdit();
    base::Abort();  // the warning was the answer: no error box follows it
  }
  SetLinePickedQty(q);
}

// The other handlers mostly raise changed_; here it can fall back to false once the last quantity
// is cleared. The walk ends at the first line with a quantity.
void TFrmJobLnIssue::RecomputeChanged() {
  changed_ = false;
  if (!dxLines.Active()) return;
  TBracket bracket(refreshCount_);  // a walk over the lines, back to the line it started on
  const db::TBookmark mark = dxLines.GetBookmark();
  for (dxLines.First(); !dxLines.Eof() && !changed_; dxLines.Next())
    if (RoundQty(LineFloat("PICKED_QTY")) != 0) changed_ = true;
  if (mark && dxLines.BookmarkValid(mark)) dxLines.GotoBookmark(mark);
}

// When the history page is open it is filled again at once; otherwise it waits until the page is
// next shown.
void TFrmJobLnIssue::ClearHistory() {
  FrmHistory->Clear();
  ShowHistory();
}

// Starts a fresh batch, dropping one that may be left over, together with the stock totals that
// AddLineIssue gathers across lines. Totals from an earlier attempt would count its quantities
// twice.
void TFrmJobLnIssue::NewJobTrxn() {
  batch_.reset(ui::Create<inventory::TTrxJob>(nullptr, number_, &qryHeader.Database(),
                                               shell::TLoginUtils::GetCurrentUserName()));
  // The status the screen read when the job was loaded may have changed since: the posting reads it again.
  batch_->StatusCondition = variant_.StatusCondition;
  batch_->StatusRefusal = WrongStatusText(number_);
  totals_.clear();
}

// The average cost may have moved since the job was loaded, so it is read again just before
// posting and handed to the line and to its module's rows. This moves the cursor of dxLines and
// does not restore it, so the caller must hold refreshCount_ and position the dataset afterwards.
void TFrmJobLnIssue::RefreshStockCosts() {
  db::TQuery cost("qryStockCost");
  cost.DatabaseName = qryHeader.DatabaseName;
  cost.SQL = "select " + RC("i.AVGCOST") + " as TRX_COST from item i where i.itemcode = :REFID";
  for (dxLines.First(); !dxLines.Eof(); dxLines.Next()) {
    if (LineText(variant_.TypeColumn) != "Stock") continue;
    cost.Close();
    cost.ParamByName("REFID").SetAsString(LineText("REFID"));
    cost.Open();
    if (cost.Eof()) continue;
    const double value = cost.FieldByName("TRX_COST").AsFloat();
    dxLines.Edit();
    dxLines.FieldByName("TRX_COST").SetAsFloat(value);
    dxLines.Post();
    if (TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO")); module && module->GetLineCount() > 0) {
      TBracket applying(applying_);
      module->SetLineCost(value);
      module->PostPendingEdit();
    }
  }
  cost.Close();
}

bool TFrmJobLnIssue::PostEntries() {
  if (refreshCount_ > 0 || !dxLines.Active()) return false;
  // An unfinished row or an edit still open would be missed by the walk over the lines, so the
  // first stops the posting and the second is posted before anything is counted.
  if (CurrentLineIncomplete()) return false;
  if (dxLines.IsEditing()) dxLines.Post();
  // Nothing entered on any line: no empty batch is written and nobody is told of one.
  RecomputeChanged();
  if (!changed_) return false;
  // Kept because the forced reload refills dxLines and puts the cursor on the first line; the
  // person is then taken back to the line they were on.
  const double sortNo = LineFloat("SORTNO");
  const bool posted = PostNewIssues();
  // A refusal for the job's status ends here, after PostNewIssues has told the person, and leaves
  // lines and history as they are.
  if (statusRefused_) return false;
  coreui::GetMessengerSvc().PublishText(coreui::ptJobMaterialIssued, number_);
  // A posting that wrote nothing leaves the modal window open with the entries as typed, for another Update.
  if (Modal && posted) {
    dxLines.Close();
    SetModalResult(ui::mrOk);
    return posted;
  }
  if (posted) {
    LoadLines(number_, true);
    if (!dxLines.Locate("SORTNO", base::Variant(sortNo))) dxLines.First();
  }
  RecomputeChanged();
  ClearHistory();
  return posted;
}

// Gathers the lines into one batch and posts it once they have all been accepted. The batch and
// totals are dropped on success and failure alike, so another attempt starts clean from the
// entries still on the lines. statusRefused_ tells PostEntries which kind of failure it was.
bool TFrmJobLnIssue::PostNewIssues() {
  bool accepted = true;
  statusRefused_ = false;
  try {
    NewJobTrxn();
    TBracket bracket(refreshCount_);
    RefreshStockCosts();
    // Leaving at the refused line keeps dxLines on it, so the person sees which entry to correct.
    for (dxLines.First(); !dxLines.Eof(); dxLines.Next())
      if (!AddLineIssue()) {
        accepted = false;
        break;
      }
    if (accepted) batch_->Post();
  } catch (const core::EJobStatusRefused& e) {
    accepted = false;
    statusRefused_ = true;
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, ui::mbOK);
  } catch (const std::exception& e) {
    // The batch is rolled back: nothing was posted, and the person tries again with the entries as typed (a record
    // another user holds, or the server gone away, is told in plain words).
    accepted = false;
    if (const std::string plain = core::PlainDatabaseFailure(e); !plain.empty())
      ui::MessageDlg(plain, ui::TMsgDlgType::mtError, ui::mbOK);
    else
      ui::MessageDlg(std::string("An error occurred in updateNewIssues:") + "\r" + e.what(), ui::TMsgDlgType::mtError,
                     ui::mbOK);
  }
  batch_.reset();
  totals_.clear();
  return accepted;
}

// A line the checks or an error refuse stops the whole posting: nothing is written and the line stays current.
bool TFrmJobLnIssue::AddLineIssue() {
  try {
    const double f = RoundQty(LineFloat("PICKED_QTY"));
    if (f == 0) return true;
    const double c = RoundQty(LineFloat("QTY"));
    // On a return line both numbers are negative, so "more" means smaller: with -5 ordered, -6 is
    // refused and -3 passes. Zero quantities have left the method already.
    if (c < 0 && f < c) {
      ui::MessageDlg("Sorry - Line No " + Num(LineFloat("SORTNO")) + " has a return qty (" + Num(f) +
                         ") that exceeds the order qty (" + Num(c) + ").",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
    const bool stock = LineText(variant_.TypeColumn) == "Stock";
    TDmJbLnTrxn* module = nullptr;
    if (stock) {
      module = FindLineModule(LineFloat("JOBDETNO"));
      if (!module) return true;
      const inventory::TItemInvQtys qtys = module->getItemInvQtys();
      // The first stock line supplies the starting totals. Later ones are added to them, since two
      // lines can each fit the stock alone and still overdraw it together.
      if (totals_.empty()) totals_ = qtys;
      else if (!AccumulateItemInvQtys(qtys)) return false;
      if (!module->CheckSufficientQty()) return false;
    }
    inventory::TTrxJobLnTran* line = batch_->AddLine(0);
    line->JobDetNo = LineFloat("JOBDETNO");
    line->RefId = LineText("REFID");
    line->Unit = LineText("UNIT");
    line->Qty = f;
    line->Cost = RoundCost(LineFloat("TRX_COST"));
    line->IsStock = stock;
    line->Description = variant_.PastWord + " for " + number_;
    // This number ties the entry to its stock ledger rows; LoadLineTransactions joins UNUMBER to
    // UNIQFORREC to bring them together again.
    line->UNumber = core::GetNextUniqueRefNo(qryHeader.DatabaseName);
    if (stock)
      inventory::AddItemInvLinesToJobTrxn(*module, *line, variant_.TransType,
                                          module->Past + " for " + variant_.DocWord + " " + number_);
    return true;
  } catch (const std::exception& e) {
    if (const std::string plain = core::PlainDatabaseFailure(e); !plain.empty())
      ui::MessageDlg(plain, ui::TMsgDlgType::mtError, ui::mbOK);
    else
      ui::MessageDlg(std::string("An error occurred in updateLineIssue:") + "\r" + e.what(), ui::TMsgDlgType::mtError,
                     ui::mbOK);
    return false;
  }
}

// Keeps a running projection for each stock position across the lines of a posting. Say a position
// holds 10 and two lines take 6 each: the first leaves ProjQty at 4, the second adds its TrxnQty
// of -6 and arrives at -2, so it is refused although it would fit alone.
bool TFrmJobLnIssue::AccumulateItemInvQtys(const inventory::TItemInvQtys& qtys) {
  try {
    for (const inventory::TItemInvQty& rec : qtys) {
      const int index = inventory::TDmItemInv::IndexOfInvQty(totals_, rec);
      if (index < 0) totals_.push_back(rec);
      else totals_[index].ProjQty = RoundQty(RoundQty(totals_[index].ProjQty) + RoundQty(rec.TrxnQty));
      inventory::TItemInvQty& total = index < 0 ? totals_.back() : totals_[index];
      if (RoundQty(total.ProjQty) >= 0) continue;
      // The description names the stock the line would leave.
      inventory::TItemInvQty shown = total;
      shown.TrxnQty = total.ProjQty;
      ui::MessageDlg("Sorry - Line No " + Num(LineFloat("SORTNO")) + " " + variant_.ActionWord +
                         " will cause a negative Stock Qty:" + "\r" + inventory::TDmItemInv::InvQtyToText(shown),
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      // The refused movement is taken out again: a position new to the totals is removed, a known
      // one gets its quantity back, 4 in the example above.
      if (index < 0) totals_.pop_back();
      else totals_[index].ProjQty = RoundQty(totals_[index].ProjQty - RoundQty(rec.TrxnQty));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An error occurred in UpdateItemInvQtys:") + "\r" + e.what(), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
}

// ---- transactions and returns

void TFrmJobLnIssue::LoadLineTransactions() {
  // The old result is closed before anything else, so a line change cannot leave another line's
  // transactions open to a return. The caption fields are filled even when the page is not
  // showing, but the query runs only for the open page.
  qryTrans.Close();
  btnReturn->SetEnabled(false);
  const bool lines = dxLines.Active() && !dxLines.IsEmpty();
  edtTransLineType->SetText(lines ? LineText("STOCK") : "");
  edtTransLineNo->SetText(lines ? LineText("SORTNO") : "");
  edtTransRefId->SetText(lines ? LineText("REFID") : "");
  if (pgcLine->ActivePage() != tbsTrans || !lines) {
    edtTransTotal->SetText("0");
    return;
  }
  // Picks between the job entry's value and the stock ledger's, depending on whether a ledger row
  // was joined. Ledger quantities have the opposite sign, so an issue of 4 is held there as -4 and
  // is multiplied by -1 to show as 4.
  auto CW = [](const std::string& a, const std::string& b, const std::string& name) {
    return inventory::CaseWhenNoItemHistory(a, b, name, "H.");
  };
  const bool hasChars = !dxLines.FieldByName("CHAR_COUNT").IsNull();
  std::string sql = "SELECT DE.JOBDETNO, DE.UNUMBER, DE.DATEENTR, DE.DESCRIPT, DE.NOTES, H.ITEMCODE, H.ITEMHUNO, ";
  // Return entries carry negative quantities, so the sum is turned positive: returns of -2 and -1
  // give 3, which can be compared with QTY directly. A link that names a ledger row counts for
  // that row alone; one without counts for the whole entry.
  sql += "(SELECT COALESCE(SUM(" + R("DER.QTY") +
         "),0) * -1 FROM JOB_DETL_RET JDR2 JOIN DETLENTR DER ON (JDR2.DETL_RET_UNO = DER.UNUMBER) WHERE "
         "JDR2.DETL_RET_FROM = DE.UNUMBER AND (JDR2.ITEMHUNO IS NULL OR JDR2.ITEMHUNO = H.ITEMHUNO)) RETURNED_QTY, ";
  sql += "JDR.DETL_RET_FROM RETURNED_FROM, ";
  // Gives 1 when a characteristic definition of the item started or ended after the ledger row's
  // date, and NULL otherwise. RDB$DATABASE serves as Firebird's one-row table, and the readers
  // test for NULL, not for a value.
  sql += "(SELECT 1 FROM RDB$DATABASE WHERE EXISTS ( SELECT CH.CHARNAME FROM ITEM_CHAR_DEF_HIST CH WHERE "
         "CH.ITEMCODE = H.ITEMCODE AND ((CH.START_DT > H.DAT_) OR (CH.END_DT > H.DAT_)))) CHAR_CHANGED, ";
  // One job entry can join to several ledger rows, and UNUMBER then repeats. KEYNO takes the
  // ledger row's number in that case, so the grid has a distinct key for each row.
  sql += CW("DE.UNUMBER", "H.ITEMHUNO", "KEYNO") + ", " + CW(R("DE.QTY"), "(" + R("H.QTY") + " * -1)", "QTY") + ", " +
         CW(RC("DE.COST"), RC("H.COST"), "COST") + ", " + CW("DE.LOCATION", "H.ITEMLOC", "LOCATION") + ", ";
  sql += CW(R("DE.QTY"), "(" + R(hasChars ? "H.CHARQTY" : "H.QTY") + " * -1)", "CHARQTY");
  std::vector<items::TCharSpec*> chars;
  // The same characteristics supply the grid columns and the selected ledger columns, in one pass,
  // so the two lists cannot drift apart.
  if (hasChars)
    if (TDmJbLnTrxn* module = GetLineModule())
      for (items::TCharSpec* spec : module->LineCharSpecs()) {
        chars.push_back(spec);
        sql += ", H." + items::CharColumnName(spec->GetName());
      }
  CreateTransColumns(chars, LineText("REFID"));
  sql += " FROM DETLENTR DE LEFT JOIN ITEMH H ON DE.UNUMBER = H.UNIQFORREC LEFT JOIN JOB_DETL_RET JDR ON "
         "DE.UNUMBER = JDR.DETL_RET_UNO WHERE DE.JOBDETNO = " + core::SqlFloat(LineFloat("JOBDETNO")) +
         " ORDER BY DE.DATEENTR, DE.UNUMBER";
  if (hasChars) sql += ", H.ITEMHUNO";
  qryTrans.SQL = sql;
  qryTrans.Open();
  double total = 0;
  // Adding up moves the cursor to the end, hence the First that follows; without it
  // CanReturnTransaction would see Eof and leave the button disabled.
  for (qryTrans.First(); !qryTrans.Eof(); qryTrans.Next()) total += qryTrans.FieldByName("QTY").AsFloat();
  qryTrans.First();
  edtTransTotal->SetText(Num(RoundQty(total)));
  btnReturn->SetEnabled(CanReturnTransaction());
}

// A partly returned row stays open: 5 issued with 3 returned may be returned further, 5 with 5 may
// not. Rows that are returns themselves, or whose item definitions have changed since, are ruled
// out before the comparison.
bool TFrmJobLnIssue::CanReturnTransaction() {
  if (!variant_.ReturnsAllowed || !qryTrans.Active() || qryTrans.Eof()) return false;
  if (!qryTrans.FieldByName("RETURNED_FROM").IsNull() || !qryTrans.FieldByName("CHAR_CHANGED").IsNull()) return false;
  return Decimals().CompareInvQuantities(qryTrans.FieldByName("QTY").AsFloat(),
                                         qryTrans.FieldByName("RETURNED_QTY").AsFloat()) != 0;
}

// Finds the stock ledger row of an entry that no UNIQFORREC links, by matching item, location,
// date and the opposite quantity, leaving out reversed rows. The first match is taken. Without a
// match the two outputs are left untouched, so callers must initialise them.
bool TFrmJobLnIssue::FindLegacyStockRow(double uNumber, double& itemHUno, std::string& itemCode) {
  db::TQuery legacy("qryLegacyStockRow");
  legacy.DatabaseName = qryHeader.DatabaseName;
  legacy.SQL = "SELECT IH.ITEMHUNO, IH.ITEMCODE FROM DETLENTR DE JOIN JOBDETL JD ON (DE.JOBDETNO = JD.JOBDETNO) JOIN "
               "ITEMH IH ON (IH.ITEMCODE = JD.REFID AND IH.ITEMLOC = DE.LOCATION AND IH.QTY = (DE.QTY*-1) AND "
               "IH.DAT_ = DE.DATEENTR AND IH.UNIQFORREC IS NULL AND (IH.REVERSED <> 'T' OR IH.REVERSED IS NULL)) "
               "WHERE DE.UNUMBER = :UNUMBER";
  legacy.ParamByName("UNUMBER").SetAsFloat(uNumber);
  legacy.Open();
  if (legacy.Eof()) return false;
  itemHUno = legacy.FieldByName("ITEMHUNO").AsFloat();
  itemCode = legacy.FieldByName("ITEMCODE").AsString();
  return true;
}

// Collects the person's choice for a return, with stock rows written into the given line, and says
// whether to go on. Freeform and Descriptor lines have no stock to put back, so a confirmation is
// enough for them.
bool TFrmJobLnIssue::PrepareReturn(inventory::TTrxJobLnTranReturn& line, double charQty, double qty) {
  const std::string lineType = LineText("LINETYPE");
  if (lineType == "Freeform" || lineType == "Descriptor")
    return ui::MessageDlg("Are you sure you want to return a Qty of " + Num(qty) + "?",
                          ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) == ui::mrYes;
  std::string itemCode = base::Trim(qryTrans.FieldByName("ITEMCODE").AsString());
  if (itemCode.empty()) {
    double itemHUno = 0;
    FindLegacyStockRow(qryTrans.FieldByName("UNUMBER").AsFloat(), itemHUno, itemCode);
  }
  const double returned = RoundQty(qryTrans.FieldByName("RETURNED_QTY").AsFloat());
  const double open = RoundQty(qty - returned);
  // Converts the open quantity into the unit of CHARQTY. With QTY 10, CHARQTY 5 and 4 returned, 6
  // is open, the ratio is 2 and the limit becomes 3. Equal quantities, or a CHARQTY of zero, use a
  // ratio of 1.
  const double ratio = charQty != qty && charQty != 0 ? qty / charQty : 1;
  const double openChars = RoundQty(open / ratio);
  const double cost = RoundCost(qryTrans.FieldByName("COST").AsFloat());
  const std::string doc = variant_.DocWord, action = variant_.ActionWord;
  // A quantity that is not positive brought stock in, so undoing it takes stock out again and
  // needs the other dialog, at the original location. Its open amount is negative, say -4, and is
  // turned to 4 to serve as the limit.
  if (charQty <= 0)
    return TFrmJobLnRmaReverse::Execute(line, "Reverse " + doc + " " + action, qryTrans,
                                        "Reversed for " + doc + " " + number_, variant_.TransType, cost, -open,
                                        itemCode, qryTrans.FieldByName("LOCATION").AsString());
  return TFrmJobLnIssReturn::Execute(line, "Return " + doc + " " + action, qryTrans,
                                     "Returned for " + doc + " " + number_, variant_.TransType, cost, openChars,
                                     itemCode);
}

bool TFrmJobLnIssue::ReturnTransaction() {
  if (!CanReturnTransaction()) return false;
  try {
    const double c = RoundQty(qryTrans.FieldByName("CHARQTY").AsFloat());
    const double q = RoundQty(qryTrans.FieldByName("QTY").AsFloat());
    // The batch has to exist before the dialog opens, because PrepareReturn writes its rows
    // straight into the batch's line. Cancelling therefore drops the whole batch, and Post is not
    // reached.
    NewJobTrxn();
    inventory::TTrxJobLnTranReturn* line = batch_->AddReturnLine(2);
    const bool stock = LineText(variant_.TypeColumn) == "Stock";
    if (!PrepareReturn(*line, c, q)) {
      batch_.reset();
      return false;
    }
    line->JobDetNo = LineFloat("JOBDETNO");
    line->RefId = LineText("REFID");
    line->IsStock = stock;
    line->Unit = LineText("UNIT");
    line->Description = "Returned for " + variant_.DocWord + " " + number_;
    line->UNumber = core::GetNextUniqueRefNo(qryHeader.DatabaseName);
    line->Qty = RoundQty(-q);
    line->Cost = RoundCost(qryTrans.FieldByName("COST").AsFloat());
    line->ReturnedFrom = qryTrans.FieldByName("UNUMBER").AsFloat();
    if (stock) {
      // The return names the ledger row it undoes. When the transaction has none joined, it is
      // searched for by its details, and the value stays 0 if that finds nothing.
      const db::TField& ledger = qryTrans.FieldByName("ITEMHUNO");
      double itemHUno = ledger.IsNull() ? 0 : ledger.AsFloat();
      std::string itemCode;
      if (itemHUno == 0) FindLegacyStockRow(line->ReturnedFrom, itemHUno, itemCode);
      line->SourceLedgerRow = itemHUno;
    }
    batch_->Post();
    batch_.reset();
    coreui::GetMessengerSvc().PublishText(coreui::ptJobMaterialIssued, number_);
    return true;
  } catch (const core::EJobStatusRefused& e) {
    batch_.reset();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  } catch (const std::exception& e) {
    batch_.reset();
    ui::MessageDlg(std::string("An error occured while returning: ") + e.what() + "\r\n" + "No changes were posted.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

// After a return the stock of the item has changed, so the lines that use it are read again before
// the transactions. These are sorted by date, and going to the last one shows the newest entry.
bool TFrmJobLnIssue::ReturnClick() {
  const bool returned = ReturnTransaction();
  if (returned) {
    RefreshItemLines(number_, LineText("REFID"));
    LoadLineTransactions();
    if (qryTrans.Active()) qryTrans.Last();
  }
  RecomputeChanged();
  ClearHistory();
  return returned;
}

// Reads again the lines of one item without reloading the job, so entries on other lines are kept.
// The modules go first, so that SetAvailRows builds new ones and counts the stock as it now
// stands.
void TFrmJobLnIssue::RefreshItemLines(const std::string& number, const std::string& itemCode) {
  FreeModules(itemCode);
  TBracket bracket(refreshCount_);
  qryRefresh.Close();
  qryRefresh.SQL = BuildJobLinesSql(variant_.TypeColumn, true);
  qryRefresh.ParamByName("JOBNO").SetAsString(number);
  qryRefresh.ParamByName("REFID").SetAsString(itemCode);
  qryRefresh.Open();
  const db::TBookmark mark = dxLines.GetBookmark();
  for (; !qryRefresh.Eof(); qryRefresh.Next()) {
    // A line that is not on the screen, for instance one added to the job since it was loaded, is
    // passed over; a full load brings it in.
    if (!dxLines.Locate("JOBDETNO", qryRefresh.FieldByName("JOBDETNO").Value())) continue;
    dxLines.Edit();
    // The query delivers these two columns as NULL and 0, and CopyMatchingFields would write that
    // over the typed quantity and the line's position, so both are set aside and put back.
    const base::Variant picked = dxLines.FieldByName("PICKED_QTY").Value();
    const base::Variant position = dxLines.FieldByName("INT_LINE_NO").Value();
    core::TDMVyx::CopyMatchingFields(dxLines, qryRefresh);
    dxLines.FieldByName("PICKED_QTY").SetValue(picked);
    dxLines.FieldByName("INT_LINE_NO").SetValue(position);
    dxLines.Post();
    SetAvailRows();
  }
  qryRefresh.Close();
  if (mark && dxLines.BookmarkValid(mark)) dxLines.GotoBookmark(mark);
}

// ---- the return dialogs

namespace {

// Shows the dialog for the item with the row's cost fixed and the limit set; on OK its rows join the line.
template <class D>
bool RunReturnDialog(inventory::TTrxJobLnTran& line, const std::string& caption, db::TDataSet& transactions,
                     const std::string& reference, inventory::TItemHistTransType type, double cost, double limit,
                     const std::string& itemCode, int height, const std::function<void(D&)>& prepare) {
  // The owner wrapper frees the dialog on each way out, after its rows have been added to the
  // line.
  ui::TOwned<D> dialog(ui::Create<D>(nullptr, reference, type));
  dialog->SetCaption(caption);
  dialog->ItemInv().FixedReference = reference;
  // The cost comes from the transaction being undone, so the dialog's cost fields are hidden below
  // and the person cannot value the movement differently.
  dialog->ItemInv().SetFixedCost(cost);
  dialog->MaxQty = limit;
  // The dialog holds a pointer to the caller's dataset, not a copy, so the dataset must stay open
  // and on the same row until the dialog has closed.
  dialog->SourceRow = &transactions;
  dialog->lblCost->SetVisible(false);
  dialog->edtCost->SetVisible(false);
  dialog->pnlEdit->SetVisible(false);
  dialog->btnUpdate->SetCaption("&Return");
  dialog->SetClientHeight(height);
  prepare(*dialog);
  if (dialog->ExecuteForItem(itemCode) != ui::mrOk) return false;
  // Confirming without any row to add counts as not returned, so the caller drops its batch
  // instead of posting an empty movement.
  return inventory::AddItemInvLinesToJobTrxn(dialog->ItemInv(), line, type, reference) > 0;
}

}  // namespace

TFrmJobLnIssReturn::TFrmJobLnIssReturn(ui::TComponent* owner, const std::string& reference,
                                       inventory::TItemHistTransType type)
    : inventory::TFrmInvReceiptReturn(owner, reference, type) {
  SetName("FrmJobLnIssReturn");
}

bool TFrmJobLnIssReturn::Execute(inventory::TTrxJobLnTran& line, const std::string& caption,
                                 db::TDataSet& transactions, const std::string& reference,
                                 inventory::TItemHistTransType type, double cost, double limit,
                                 const std::string& itemCode) {
  // The panel for adding and removing rows is hidden in this dialog, so the person works with the
  // rows it offers for the transaction.
  return RunReturnDialog<TFrmJobLnIssReturn>(line, caption, transactions, reference, type, cost, limit, itemCode, 300,
                                             [](TFrmJobLnIssReturn& d) { d.pnlAddRemove->SetVisible(false); });
}

TFrmJobLnRmaReverse::TFrmJobLnRmaReverse(ui::TComponent* owner, const std::string& reference,
                                         inventory::TItemHistTransType type)
    : inventory::TFrmInvIssueReturn(owner, reference, type) {
  SetName("FrmJobLnRmaReverse");
}

bool TFrmJobLnRmaReverse::Execute(inventory::TTrxJobLnTran& line, const std::string& caption,
                                  db::TDataSet& transactions, const std::string& reference,
                                  inventory::TItemHistTransType type, double cost, double limit,
                                  const std::string& itemCode, const std::string& location) {
  // The location is set in the prepare step because that runs before ExecuteForItem, once the
  // dialog exists. Capturing by reference is sound here, as the function is called before
  // RunReturnDialog returns.
  return RunReturnDialog<TFrmJobLnRmaReverse>(line, caption, transactions, reference, type, cost, limit, itemCode,
                                              400, [&](TFrmJobLnRmaReverse& d) { d.PresetLocation = location; });
}

}  // namespace jobs
