/*
 * Keeps the price levels and the discount codes, each as one grid over one table. The shared base
 * form sets up the table and buttons, the derived constructor adds its columns and calls
 * FinishForm, and then sets its own BeforePost checks. Those checks throw to refuse a row, and
 * PostPending reports the failure as false, which stops a new row or the closing of the screen.
 * Rows are identified by UNIQNUM, so the code itself can be changed.
 */
#include "areas/sales/prices/price_codes.h"

#include "areas/sales/button_row.h"

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// Leaves the table closed and the grid without a data source. The derived constructor must make
// its columns and then call FinishForm, which does the rest.
TCodeGridForm::TCodeGridForm(ui::TComponent* owner, const std::string& tableName, const std::string& keyField)
    : TVyxForm(owner), tbl("tbl" + tableName), keyField_(keyField) {
  SetBounds(0, 0, 620, 380);
  SetPosition(ui::TPosition::poMainFormCenter);
  tbl.SetDatabase(core::TDMVyx::GetJobDatabase());
  tbl.TableName = tableName;
  tbl.IndexFieldNames = keyField;
  ds.SetDataSet(&tbl);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  const auto buttons = MakeButtonRow(
      this, pnlButtons, {{"btnNew", "&New"}, {"btnDelete", "&Delete"}, {"btnCancel", "&Cancel"}, {"btnClose", "Cl&ose"}},
      8, 8, 86);
  btnNew = buttons[0];
  btnDelete = buttons[1];
  btnCancel = buttons[2];
  btnClose = buttons[3];
  grid = ui::Create<ui::TDBGrid>(this);
  grid->SetName("grid");
  grid->SetParent(this);
  grid->SetAlign(ui::TAlign::alClient);
  grid->AllowInserting = true;
}

// The table and data source are members and go before the base form, so the grid is detached
// first. The state handler uses a button and is removed for the same reason.
TCodeGridForm::~TCodeGridForm() {
  grid->SetDataSource(nullptr);
  ds.OnStateChange = nullptr;
}

void TCodeGridForm::FinishForm() {
  // A derived screen that needs more defaults replaces this handler after FinishForm, and must
  // then set UNIQNUM itself.
  tbl.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo()); };
  tbl.Open();
  grid->SetDataSource(&ds);
  ds.OnStateChange = [this](db::TDataSource&) { btnCancel->SetEnabled(tbl.IsEditing()); };
  btnCancel->SetEnabled(false);
  btnNew->OnClick = [this](ui::TComponent*) {
    // The current row has to be stored before another is appended; if it is refused, the user
    // stays on it.
    if (!PostPending()) return;
    tbl.Append();
    grid->SetFocusedColumn(grid->ColumnByFieldName(keyField_));
  };
  btnCancel->OnClick = [this](ui::TComponent*) {
    if (tbl.IsEditing()) tbl.Cancel();
  };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
}

bool TCodeGridForm::PostPending() { return coreui::PostShowingError(tbl); }

// The row's own UNIQNUM is left out, so changing just the description of code A1 does not clash
// with itself. The typed code is trimmed, so " A1 " is looked up as "A1". Table and field names
// come from the derived constructors, while the values go in as parameters.
bool TCodeGridForm::CodeTakenElsewhere() const {
  return core::RoutineHasRow("select UNIQNUM from " + tbl.TableName + " where " + keyField_ + " = :CODE and UNIQNUM <> :ID",
                             {{"CODE", base::Trim(tbl.FieldByName(keyField_).AsString())},
                              {"ID", tbl.FieldByName("UNIQNUM").AsFloat()}});
}

// ---- Price Levels

TfrmPriceCode::TfrmPriceCode(ui::TComponent* owner) : TCodeGridForm(owner, "PRICECODE", "PRICECODE") {
  SetName("frmPriceCode");
  SetCaption("Price Levels");
  grid->CreateColumn("PRICECODE", "Price Level ID", "colPRICECODE")->SetWidth(110);
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(220);
  grid->CreateColumn("PERCENTBASE", "% of Base", "colPERCENTBASE")->DisplayFormat = "0.##%";
  grid->CreateColumn("ROUNDTO", "Round to", "colROUNDTO")->DisplayFormat = "0.####";
  FinishForm();
  // Replaces the handler from FinishForm, so UNIQNUM is assigned here again. The rounding step
  // starts at 0.01, that is, to the cent in a currency with hundredths.
  tbl.OnNewRecord = [](db::TDataSet& d) {
    d.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("ROUNDTO").SetAsFloat(0.01);
  };
  // The cheap checks come first and the database is asked last. A percentage of 0 is refused, and
  // since a null field normally reads as 0, one left empty is refused too.
  tbl.BeforePost = [this](db::TDataSet& d) {
    if (base::Trim(d.FieldByName("PRICECODE").AsString()).empty()) throw core::EVyxError("Please enter a price code");
    if (d.FieldByName("PERCENTBASE").AsFloat() == 0) throw core::EVyxError("Please enter a discount number");
    if (CodeTakenElsewhere()) throw core::EVyxError("Sorry - This is a Duplicate price code");
  };
}

void TfrmPriceCode::btnDeleteClick() {
  if (!tbl.Active() || tbl.IsEmpty()) return;
  if (ui::MessageDlg("Delete the Current Price Code?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) ==
      ui::mrYes)
    tbl.Delete();
}

// ---- Discount Codes

void EnsureDiscountBases() {
  // One existing row is enough to leave the table alone, so bases changed later are kept. The word
  // 'Price' is also compared literally by the Discounts screen when it chooses the format of break
  // quantities.
  if (core::RoutineHasRow("select first 1 UNIQNUM from DISCBASIS")) return;
  core::ExecRoutineSql("insert into DISCBASIS (UNIQNUM, DISCBASIS) values (1, 'Price')");
  core::ExecRoutineSql("insert into DISCBASIS (UNIQNUM, DISCBASIS) values (2, 'Units')");
}

TfrmDiscCode::TfrmDiscCode(ui::TComponent* owner) : TCodeGridForm(owner, "DISCCODE", "DISCCODE") {
  SetName("frmDiscCode");
  SetCaption("Discount Codes");
  // Must come before the pick list is read below, or a new database would offer no basis to choose
  // and BeforePost would refuse every code.
  EnsureDiscountBases();
  grid->CreateColumn("DISCCODE", "Discount Code", "colDISCCODE")->SetWidth(110);
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(240);
  ui::TGridColumn* basis = grid->CreateColumn("DISCBASIS", "Discount Basis", "colDISCBASIS");
  basis->Kind = ui::TColumnKind::ckPickList;
  // The list is read once, in UNIQNUM order, so the default rows appear as Price, then Units.
  for (auto q = core::OpenRoutineQuery("select DISCBASIS from DISCBASIS order by UNIQNUM"); !q->Eof(); q->Next())
    basis->PickList.push_back(q->Fields(0).AsString());
  basis->SetWidth(110);
  FinishForm();
  tbl.BeforePost = [this](db::TDataSet& d) {
    if (base::Trim(d.FieldByName("DISCCODE").AsString()).empty()) throw core::EVyxError("Please enter a discount code");
    if (base::Trim(d.FieldByName("DISCBASIS").AsString()).empty())
      throw core::EVyxError("Please enter a discount basis");
    if (CodeTakenElsewhere()) throw core::EVyxError("Sorry - This is a Duplicate Discount Code");
  };
}

void TfrmDiscCode::btnDeleteClick() {
  if (!tbl.Active() || tbl.IsEmpty()) return;
  const core::TSqlParams code{{"CODE", tbl.FieldByName("DISCCODE").AsString()}};
  // A code used by a line or a break may not go, as those rows hold the code by value and would be
  // left pointing at nothing. This is asked before the confirmation, so the user is not asked to
  // confirm a delete that is then refused.
  if (core::RoutineHasRow("select first 1 UNIQNUM from ITEMCODEDISC where DISCCODE = :CODE", code) ||
      core::RoutineHasRow("select first 1 UNIQNUM from ITEMCATDISC where DISCCODE = :CODE", code)) {
    ui::InformationBox("It cannot be delete because it exists in discount records.");
    return;
  }
  if (ui::MessageDlg("Delete the Current Discount Code?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) ==
      ui::mrYes)
    tbl.Delete();
}

void ShowPriceLevels() { shell::OpenSingleModal<TfrmPriceCode>(); }
void ShowDiscountCodes() { shell::OpenSingleModal<TfrmDiscCode>(); }

}  // namespace sales
