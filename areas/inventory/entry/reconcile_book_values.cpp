/*
 * Finds items whose units times average cost disagree with the book value summed from their
 * ledger, and posts movements that bring the two together without changing quantities.
 * ShowReconcileBookValues prepares the form through InitForm, and activation runs LoadList, which
 * copies the discrepancies into the in-memory dSetReconcile so that rows can be ticked without
 * touching the database. btnUpdateClick passes each ticked row to ReconcileItem, which posts the
 * movements through the shared trans_ object in one transaction per item. An item that fails is
 * rolled back and logged while the others go on, and then the list is loaded again.
 */
#include "areas/inventory/entry/reconcile_book_values.h"

#include <cmath>
#include <string>

#include "areas/inventory/entry/change_inv_cost.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// Whether two amounts differ at cents, as COMPARE_CURRENCY finds them (its result not 0): more than 1 apart,
// or apart once each is scaled to cents and rounded half away from zero after a nudge of 0.001.
std::string DiffersAtCents(const std::string& a, const std::string& b) {
  // A null amount counts as 0; otherwise the comparison would itself be null and the row would
  // drop out of the list.
  const std::string x = "COALESCE(" + a + ", 0)", y = "COALESCE(" + b + ", 0)";
  const auto cents = [](const std::string& v) {
    // The rounding works on the absolute value and the sign is put back: 12.345 gives FLOOR(1234.5
    // + 0.501) = 1235, and -12.345 gives -1235. The nudge lifts 1.23499 to 124 as well, while
    // 1.234 stays at 123.
    return "SIGN(" + v + ") * FLOOR(ABS(" + v + " * POWER(10, 2)) + 0.001 + 0.5)";
  };
  // The list query uses this twice, on the two amounts and on their difference against 0. Amounts
  // of 10.004 and 10.006 round to 1000 and 1001 cents and pass the first test, but their
  // difference of 0.002 rounds to 0 and fails the second, so the item is not listed.
  return "(ABS(" + x + " - " + y + ") > 1 OR " + cents(x) + " <> " + cents(y) + ")";
}

}  // namespace

TfrmReconcileBookValues::TfrmReconcileBookValues(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryBookDiscrep("qryBookDiscrep"), qryItemLocQty("qryItemLocQty"),
      dSetReconcile("dSetReconcile"), trans_(ui::Create<TItemTransObj>(nullptr, &core::getDatabase(nullptr))) {
  SetName("frmReconcileBookValues");
  SetCaption("Reconcile Book Values");
  SetClientWidth(860);
  SetClientHeight(520);
  lblMsg = coreui::MakeLabel(this, this, "lblMsg", "", 8, 10, 600);
  lblTransDt = coreui::MakeLabel(this, this, "lblTransDt", "", 620, 10, 220);
  chxAll = shell::PlaceControl<ui::TCheckBox>(this, this, "chxAll", 8, 34, 24, 20);
  chxAll->SetHint("Check to set all rows");
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Reconcile", "", 40, 32);
  txtRows = coreui::MakeLabel(this, this, "txtRows", "", 140, 36, 120);
  lblErr = coreui::MakeLabel(this, this, "lblErr",
                             "An error caused the reconcile process to abort.  See the log for details.", 280, 36, 500);
  lblErr->SetFontColor(ui::clRed);
  pgcMain = shell::PlaceControl<ui::TPageControl>(this, this, "pgcMain", 8, 62, 844, 410);
  tsItems = pgcMain->AddPage("Item List", "tsItems");
  tsLog = pgcMain->AddPage("Log", "tsLog");
  grdReconcile = ui::Create<ui::TDBGrid>(this);
  grdReconcile->SetName("grdReconcile");
  grdReconcile->SetParent(tsItems);
  grdReconcile->SetAlign(ui::TAlign::alClient);
  memLog = ui::Create<ui::TMemo>(this);
  memLog->SetName("memLog");
  memLog->SetParent(tsLog);
  memLog->SetAlign(ui::TAlign::alClient);
  memLog->SetReadOnly(true);
  btnClose = coreui::MakeButton(this, this, "btnClose", "Cl&ose", "", 768, 484);

  // The ledger is summed per item before the join, in one pass over the table and a sort: walking an index
  // over it would read a page for nearly every row. Grouped by the column itself, the sort carries the code
  // once; the two comparisons at cents are COMPARE_CURRENCY's written out, a procedure call each per item.
  qryBookDiscrep.SQL.SetText(
      "SELECT D.* FROM (SELECT I.ITEMCODE, I.DESCRIPT, I.AVGCOST, H.QTY, H.QTY * I.AVGCOST UNITXINVCOST, "
      "H.BOOKVALUE, 1 RECONCILE FROM (SELECT H.ITEMCODE, SUM(H.QTY) QTY, COALESCE(SUM(H.COST * H.QTY), 0) BOOKVALUE "
      "FROM ITEMH H GROUP BY H.ITEMCODE PLAN SORT (H NATURAL)) H JOIN ITEM I ON I.ITEMCODE = H.ITEMCODE) D WHERE " +
      DiffersAtCents("D.UNITXINVCOST", "D.BOOKVALUE") + " AND " + DiffersAtCents("D.UNITXINVCOST - D.BOOKVALUE", "0") +
      " ORDER BY D.ITEMCODE");
  // Gives the stock of one item per location. Locations that net to zero are left out, since there
  // is no quantity to move out and back in.
  qryItemLocQty.SQL.SetText(
      "SELECT H.ITEMCODE, H.ITEMLOC, I.AVGCOST, SUM(H.QTY) LOCQTY FROM ITEMH H JOIN ITEM I ON I.ITEMCODE = "
      "H.ITEMCODE WHERE H.ITEMCODE = :ITEMCODE GROUP BY H.ITEMCODE, H.ITEMLOC, I.AVGCOST HAVING SUM(H.QTY) <> 0 "
      "ORDER BY H.ITEMCODE, H.ITEMLOC");
  dsReconcile.SetDataSet(&dSetReconcile);
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ITEMCODE", "Item ID"},
           {"DESCRIPT", "Description"},
           {"AVGCOST", "Inv Cost"},
           {"QTY", "Units"},
           {"UNITXINVCOST", "Units * Cost"},
           {"BOOKVALUE", "Book Value"}})
    grdReconcile->CreateColumn(field, caption)->ReadOnly = true;
  // The tick is the RECONCILE field itself, which the query delivers as 1, so rows start out
  // ticked. TickedCount and btnUpdateClick test for that same 1.
  ui::TGridColumn* tick = grdReconcile->CreateColumn("RECONCILE", "Reconcile");
  tick->Kind = ui::TColumnKind::ckCheck;
  tick->CheckedValue = "1";
  tick->UncheckedValue = "0";

  // Lines reported by the transaction object go to the log page, which is shown as soon as it has
  // content.
  trans_->OnAddLogEntry = [this](ui::TComponent*, const std::string& line, base::TStringList&) {
    memLog->AddLine(line);
    UpdateLogPage();
  };
  chxAll->OnClick = [this](ui::TComponent*) { chxAllClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  OnActivate = [this](ui::TComponent*) { LoadList(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // After an aborted run the form may close without the question, although rows may still be
    // ticked.
    if (lblErr->Visible()) return;
    if (TickedCount() > 0)
      canClose = ui::MessageDlg("There are currently un-reconciled discrepancies. Are you sure you want to exit?",
                                ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) == ui::mrYes;
  };
}

TfrmReconcileBookValues::~TfrmReconcileBookValues() {
  // The grid lets go of its data source before the data sets are closed and destroyed.
  grdReconcile->SetDataSource(nullptr);
  qryBookDiscrep.Close();
  qryItemLocQty.Close();
}

// Prepares a session. The posting date is taken from the server once, so the movements of a
// session share the date shown in the label, and the item type is ensured before anything is
// posted.
void TfrmReconcileBookValues::InitForm() {
  lblErr->SetVisible(false);
  EnsureItemType("VALCHG", Reference);
  postingDate_ = core::GetServerTimestamp();
  lblTransDt->SetCaption("Posting Date: " + PostingDateText(postingDate_));
  memLog->SetLines({});
  UpdateLogPage();
}

void TfrmReconcileBookValues::UpdateLogPage() { tsLog->SetTabVisible(!memLog->Lines().empty()); }

void TfrmReconcileBookValues::EnableList(bool on) {
  chxAll->SetEnabled(on);
  btnUpdate->SetEnabled(on);
  grdReconcile->SetEnabled(on);
  grdReconcile->SetColor(on ? ui::clWindow : ui::clBtnFace);
}

void TfrmReconcileBookValues::LoadList() {
  // Every item's ledger is summed: seconds on a company of years.
  const ui::TCursorGuard hourGlass;
  // The grid is detached while its data set is closed and refilled, and attached again once the
  // formats are set and the cursor is on the first row.
  grdReconcile->SetDataSource(nullptr);
  dSetReconcile.Close();
  qryBookDiscrep.Close();
  qryBookDiscrep.Open();
  dSetReconcile.CopyFrom(qryBookDiscrep, true);
  qryBookDiscrep.Close();
  dSetReconcile.FieldByName("QTY").DisplayFormat = "0.########";
  core::GetDecimalSettings().SetUnitCostDisplayFormat(&dSetReconcile.FieldByName("AVGCOST"));
  dSetReconcile.First();
  grdReconcile->SetDataSource(&dsReconcile);
  // The rows arrive ticked, so the box is only brought into line. The flag keeps chxAllClick from
  // writing to every row again.
  settingAll_ = true;
  chxAll->SetChecked(true);
  settingAll_ = false;
  const int rows = dSetReconcile.RecordCount();
  txtRows->SetCaption("Rows: " + std::to_string(rows));
  lblMsg->SetCaption(rows == 0 ? "There are currently no book value discrepancies."
                               : "Please select the items that you wish to adjust and click the 'Reconcile' button.");
  EnableList(rows > 0);
}

void TfrmReconcileBookValues::chxAllClick() {
  if (settingAll_ || !dSetReconcile.Active()) return;
  const int value = chxAll->Checked() ? 1 : 0;
  // The grid is frozen during the walk so that it does not follow the cursor, and the bookmark
  // returns the user to the same row.
  dSetReconcile.DisableControls();
  const auto mark = dSetReconcile.GetBookmark();
  for (dSetReconcile.First(); !dSetReconcile.Eof(); dSetReconcile.Next()) {
    dSetReconcile.Edit();
    dSetReconcile.FieldByName("RECONCILE").SetAsInteger(value);
    dSetReconcile.Post();
  }
  if (dSetReconcile.BookmarkValid(mark)) dSetReconcile.GotoBookmark(mark);
  dSetReconcile.EnableControls();
}

int TfrmReconcileBookValues::TickedCount() {
  if (!dSetReconcile.Active()) return 0;
  // A tick that is still being edited is posted first, or it would not be counted. The cursor
  // returns to where it was.
  if (dSetReconcile.IsEditing()) dSetReconcile.Post();
  int ticked = 0;
  const auto mark = dSetReconcile.GetBookmark();
  dSetReconcile.DisableControls();
  for (dSetReconcile.First(); !dSetReconcile.Eof(); dSetReconcile.Next())
    if (dSetReconcile.FieldByName("RECONCILE").AsInteger() == 1) ++ticked;
  if (dSetReconcile.BookmarkValid(mark)) dSetReconcile.GotoBookmark(mark);
  dSetReconcile.EnableControls();
  return ticked;
}

bool TfrmReconcileBookValues::btnUpdateClick() {
  if (TickedCount() == 0) {
    ui::MessageDlg("Sorry - there are no items selected.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Reconcile all selected items?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) !=
      ui::mrYes)
    return false;
  // The list stays locked during the run. On the normal path LoadList unlocks it again if
  // discrepancies are left.
  EnableList(false);
  try {
    dSetReconcile.DisableControls();
    for (dSetReconcile.First(); !dSetReconcile.Eof(); dSetReconcile.Next())
      if (dSetReconcile.FieldByName("RECONCILE").AsInteger() == 1)
        ReconcileItem(dSetReconcile.FieldByName("ITEMCODE").AsString(), dSetReconcile.FieldByName("QTY").AsFloat(),
                      dSetReconcile.FieldByName("BOOKVALUE").AsFloat());
    dSetReconcile.EnableControls();
  } catch (const std::exception& e) {
    dSetReconcile.EnableControls();
    lblErr->SetVisible(true);
    memLog->AddLine(std::string("An error occured to halt the process: ") + e.what());
    UpdateLogPage();
    throw;
  }
  UpdateLogPage();
  LoadList();
  return true;
}

void TfrmReconcileBookValues::ReconcileMovement(const std::string& item, const std::string& location, double qty,
                                                double cost) {
  TItemTransObj& t = *trans_;
  // The object is reused for every movement, so it is cleared before the new values go in. The
  // caller must have a transaction open, as this posts one half of a pair.
  t.Clear();
  // Both updates of the item's own costs are switched off: the average cost is what the ledger is
  // being brought to, so it must not move.
  t.UpdateItemAvgCost = false;
  t.UpdateItemLastCost = false;
  t.SetItemCd(item);
  t.SetItemLoc(location);
  t.TransDt = postingDate_;
  t.TransType = ihtValChg;
  t.SetTransRef(Reference);
  t.TransQty = qty;
  t.TransCost = cost;
  t.Post();
}

// Moves the stock out at its book cost and back in at the average cost. With 10 units, a book
// value of 120 and an average cost of 10, locations of 6 and 4 go out at 12 (-120) and return at
// 10 (+100). The quantities are as before and the book value is 100, which is 10 times 10.
bool TfrmReconcileBookValues::ReconcileItem(const std::string& item, double qty, double bookValue) {
  TItemTransObj& t = *trans_;
  try {
    t.BeginTrans();
    // A quantity that is zero at two decimals, such as 0.004, takes the other branch, which also
    // keeps a zero out of the division.
    if (core::CompareAtDecimals(qty, 0, 2) != 0) {
      const double unitBook = bookValue / qty;
      struct TLocRow {
        std::string Location;
        double AvgCost, Qty;
      };
      std::vector<TLocRow> rows;
      qryItemLocQty.Close();
      qryItemLocQty.ParamByName("ITEMCODE").SetAsString(item);
      for (qryItemLocQty.Open(); !qryItemLocQty.Eof(); qryItemLocQty.Next())
        rows.push_back({qryItemLocQty.FieldByName("ITEMLOC").AsString(), qryItemLocQty.FieldByName("AVGCOST").AsFloat(),
                        qryItemLocQty.FieldByName("LOCQTY").AsFloat()});
      // The rows are gathered and the query closed before posting starts, because the movements
      // change the ledger that it sums.
      qryItemLocQty.Close();
      for (const TLocRow& r : rows) ReconcileMovement(item, r.Location, -r.Qty, unitBook);
      for (const TLocRow& r : rows) ReconcileMovement(item, r.Location, r.Qty, r.AvgCost);
    } else {
      const std::string location = items::TItemUtils::GetReceiptLocation(item);
      // Without units there is no unit cost, so a single unit carries the value. A book value of
      // 25 is cleared by -1 at 25 and +1 at 0; a value of -25 by +1 at 25 and -1 at 0. Either way
      // the quantity nets to zero.
      const double first = bookValue > 0 ? -1 : 1;
      ReconcileMovement(item, location, first, std::fabs(bookValue));
      ReconcileMovement(item, location, -first, 0);
    }
    t.CommitTrans();
    return true;
  } catch (const std::exception& e) {
    qryItemLocQty.Close();
    memLog->AddLine("An error occured while reconciling item \"" + item + "\": " + e.what() + "\r\n" +
                    "No changes were posted for item \"" + item + "\"");
    UpdateLogPage();
    // The rollback takes back every movement of this item, so it can't be left with stock moved
    // out and not returned. Items committed earlier in the run keep their changes.
    t.RollbackTrans();
    return false;
  }
}

void ShowReconcileBookValues() {
  TfrmReconcileBookValues* form = coreui::TVyxForm::FindInstance<TfrmReconcileBookValues>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TfrmReconcileBookValues>();
  // Only a form that is not yet visible is prepared. Calling again while it is open keeps its log
  // and posting date and just brings it up.
  if (!form->Visible()) form->InitForm();
  form->Show();
}

}  // namespace inventory
