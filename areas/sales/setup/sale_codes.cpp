/*
 * Edits commission codes and, under each, how its commission is shared among the sales reps. The
 * lower table follows the upper one by CODE, and an allocation is inserted only after its code is
 * stored. Shares must add up to 100, or to 0, before the user moves to another code or closes the
 * form; balanceChecked_ suspends the test on moving while the form opens, deletes a code or shuts
 * down. focusedGrid_ remembers the grid last entered, which tells the buttons what to act on, and
 * entering the other grid first posts the row left behind.
 */
#include "areas/sales/setup/sale_codes.h"

#include "areas/sales/button_row.h"

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// Sums the stored shares, so a pending allocation must be posted before this is asked. Shares of
// 60 and 40 pass; 60 and 30 give 90 and fail. A total of 0 passes too, which lets a new code stand
// before a share is given.
bool CommissionCodeBalanced(const std::string& code) {
  const double sum =
      core::RoutineFirstFloat("select sum(PERCENTAGE) from REPCOMMISSION where CODE = :CODE", {{"CODE", code}});
  return sum == 0 || sum == 100;
}

namespace sale_codes_screen {

ui::TDBGrid* MakeCodeGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, ui::TAlign align,
                          int height) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  if (height > 0) grid->SetHeight(height);
  return grid;
}

}  // namespace sale_codes_screen

namespace scs = sale_codes_screen;

TfrmSaleCode::TfrmSaleCode(ui::TComponent* owner)
    : TVyxForm(owner), tblSaleCode("tblSaleCode"), tblRepCommission("tblRepCommission"), qryPayTime("qryPayTime"),
      qryReps("qryReps") {
  SetName("frmSaleCode");
  SetCaption("Commission Codes");
  SetBounds(0, 0, 700, 480);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  tblSaleCode.SetDatabase(database);
  tblSaleCode.TableName = "SALECODE";
  tblSaleCode.IndexFieldNames = "CODE";
  dsSaleCode.SetDataSet(&tblSaleCode);
  tblRepCommission.SetDatabase(database);
  tblRepCommission.TableName = "REPCOMMISSION";
  // The index starts with CODE because the master link finds a code's allocations through it;
  // REPSID then orders them.
  tblRepCommission.IndexFieldNames = "CODE;REPSID";
  tblRepCommission.MasterFields = "CODE";
  tblRepCommission.SetMasterSource(&dsSaleCode);
  dsRepCommission.SetDataSet(&tblRepCommission);
  qryPayTime.SetDatabase(database);
  qryPayTime.SQL = "select PAYTIME from SALESPAYTIME order by PAYTIME";
  qryReps.SetDatabase(database);
  qryReps.SQL = "select RepsID, Descript, REPTYPE  from Reps order by Repsid";

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  const auto buttons = MakeButtonRow(this, pnlButtons,
                                     {{"btnNew", "&New"}, {"btnDelete", "&Delete"}, {"btnCancel", "&Cancel"},
                                      {"btnOutput", "Out&put"}, {"btnClose", "Cl&ose"}},
                                     8, 8, 86);
  btnNew = buttons[0];
  btnDelete = buttons[1];
  btnCancel = buttons[2];
  btnOutput = buttons[3];
  btnClose = buttons[4];
  dbgSaleCode = scs::MakeCodeGrid(this, this, "dbgSaleCode", ui::TAlign::alTop, 200);
  dbgSaleCode->CreateColumn("CODE", "Commission Code", "dbgSaleCodeCODE")->SetWidth(140);
  dbgSaleCode->CreateColumn("DESCRIPT", "Description", "dbgSaleCodeDESCRIPT")->SetWidth(320);
  dbgRepCommission = scs::MakeCodeGrid(this, this, "dbgRepCommission", ui::TAlign::alClient, 0);
  ui::TGridColumn* rep = dbgRepCommission->CreateColumn("REPSID", "Rep ID", "dbgRepCommissionREPSID");
  rep->Kind = ui::TColumnKind::ckPickList;
  rep->SetWidth(120);
  for (const char* field : {"DESCRIPT", "REPTYPE"}) {
    ui::TGridColumn* copied = dbgRepCommission->CreateColumn(field, field == std::string("DESCRIPT") ? "Description" : "Type",
                                                             std::string("dbgRepCommission") + field);
    copied->ReadOnly = true;
    copied->SetWidth(field == std::string("DESCRIPT") ? 240 : 100);
  }
  // Shows 50 as "50" and 12.5 as "12.5".
  dbgRepCommission->CreateColumn("PERCENTAGE", "Share (%)", "dbgRepCommissionPERCENTAGE")->DisplayFormat = "0.##";

  tblSaleCode.OnNewRecord = [this](db::TDataSet& d) {
    // An empty old code makes SaleCodeBeforePost treat the new row's code as changed, so it is
    // tested for a duplicate.
    codeAtEdit_.clear();
    d.FieldByName("PAYTIME").SetAsString("INVOICING");
  };
  tblSaleCode.BeforeEdit = [this](db::TDataSet& d) { codeAtEdit_ = d.FieldByName("CODE").AsString(); };
  tblSaleCode.BeforePost = [this](db::TDataSet& d) { SaleCodeBeforePost(d); };
  // Moving off a code whose shares do not add up is refused.
  tblSaleCode.BeforeScroll = [this](db::TDataSet& d) {
    // The test waits for browse state, when no edit of the code row is pending, and skips an empty
    // table.
    if (!balanceChecked_ || d.State() != db::TDataSetState::dsBrowse || d.IsEmpty()) return;
    if (!CommissionCodeBalanced(d.FieldByName("CODE").AsString()))
      throw core::EVyxError("Allocation Percentage are not balance");
  };
  // Posts a pending code first; if that fails or there is no code at all, Abort stops the insert
  // without a further message.
  tblRepCommission.BeforeInsert = [this](db::TDataSet&) {
    // An allocation belongs to a stored code.
    if (!coreui::PostShowingError(tblSaleCode) || tblSaleCode.IsEmpty()) base::Abort();
  };
  tblRepCommission.OnNewRecord = [this](db::TDataSet& d) {
    repAtEdit_.clear();
    d.FieldByName("UNIQID").SetAsFloat(shell::GetNextUniqueNo());
    // The link value is copied from the current code row. The share starts at 0, which leaves the
    // code's total as it was until a figure is entered.
    d.FieldByName("CODE").SetAsString(tblSaleCode.FieldByName("CODE").AsString());
    d.FieldByName("PERCENTAGE").SetAsFloat(0);
  };
  tblRepCommission.BeforeEdit = [this](db::TDataSet& d) { repAtEdit_ = d.FieldByName("REPSID").AsString(); };
  tblRepCommission.BeforePost = [this](db::TDataSet& d) { RepCommissionBeforePost(d); };
  tblRepCommission.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("REPSID").OnChange = [this](db::TField& f) { RepChosen(f); };
  };

  for (ui::TDBGrid* grid : {dbgSaleCode, dbgRepCommission})
    grid->OnEnter = [this, grid](ui::TComponent*) { EnterGrid(grid); };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // Closing stays refused until each test is passed. The allocation and the code are posted before
  // the balance test, since that test reads stored rows: a pending 40 beside a stored 60 counts
  // only once posted.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = false;
    if (!coreui::PostShowingError(tblRepCommission) || !coreui::PostShowingError(tblSaleCode)) {
      EnterGrid(dbgSaleCode);
      return;
    }
    if (tblSaleCode.Active() && !tblSaleCode.IsEmpty() &&
        !CommissionCodeBalanced(tblSaleCode.FieldByName("CODE").AsString())) {
      ui::WarningBox("Allocation shares are not balance");
      EnterGrid(dbgSaleCode);
      return;
    }
    canClose = true;
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    balanceChecked_ = false;
    dbgSaleCode->SetDataSource(nullptr);
    dbgRepCommission->SetDataSource(nullptr);
    tblRepCommission.Close();
    tblSaleCode.Close();
  };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };

  // Opening: the codes first, the balance rule once they stand.
  tblSaleCode.Open();
  balanceChecked_ = true;
  tblRepCommission.Open();
  qryPayTime.Open();
  qryReps.Open();
  // Fields(0) is RepsID, the first column of the select, so the pick list depends on the column
  // order there.
  for (qryReps.First(); !qryReps.Eof(); qryReps.Next()) rep->PickList.push_back(qryReps.Fields(0).AsString());
  dbgSaleCode->SetDataSource(&dsSaleCode);
  dbgRepCommission->SetDataSource(&dsRepCommission);
}

// Does part of the closing work again for a form destroyed without OnClose. BeforeScroll is
// cleared because its handler would reach into the form while its members are being destroyed.
TfrmSaleCode::~TfrmSaleCode() {
  balanceChecked_ = false;
  dbgSaleCode->SetDataSource(nullptr);
  dbgRepCommission->SetDataSource(nullptr);
  tblSaleCode.BeforeScroll = nullptr;
  tblRepCommission.Close();
}

void TfrmSaleCode::SaleCodeBeforePost(db::TDataSet& code) {
  const std::string value = code.FieldByName("CODE").AsString();
  if (base::Trim(value).empty()) throw core::EVyxError("Sale Code can not be blank");
  if (base::Trim(code.FieldByName("PAYTIME").AsString()).empty()) throw core::EVyxError("PayTime can not be blank");
  // An unchanged code skips the query, which would find the row itself.
  if (value == codeAtEdit_) return;
  if (core::RoutineHasRow("select CODE from SALECODE where CODE = :CODE", {{"CODE", value}}))
    throw core::EVyxError("Duplicate Sale Code");
}

void TfrmSaleCode::RepCommissionBeforePost(db::TDataSet& allocation) {
  const std::string rep = allocation.FieldByName("REPSID").AsString();
  if (base::Trim(rep).empty()) throw core::EVyxError("Please enter the Rep Name");
  // The same rep may serve several codes; only the pair of CODE and REPSID must be unique. An
  // unchanged rep skips the query, which would find this very row.
  if (rep == repAtEdit_) return;
  if (core::RoutineHasRow("select UNIQID from REPCOMMISSION where CODE = :CODE and REPSID = :REPSID",
                          {{"CODE", allocation.FieldByName("CODE").AsString()}, {"REPSID", rep}}))
    throw core::EVyxError("Duplicate Rep name");
}

void TfrmSaleCode::RepChosen(db::TField& repsId) {
  db::TDataSet& allocation = *repsId.DataSet();
  const std::string rep = base::Trim(repsId.AsString());
  if (rep.empty()) {
    allocation.FieldByName("DESCRIPT").Clear();
    allocation.FieldByName("REPTYPE").Clear();
  } else if (qryReps.Locate("REPSID", base::Variant(rep))) {
    allocation.FieldByName("DESCRIPT").SetValue(qryReps.FieldByName("DESCRIPT").Value());
    allocation.FieldByName("REPTYPE").SetValue(qryReps.FieldByName("REPTYPE").Value());
  }
}

void TfrmSaleCode::LeaveGrid(ui::TDBGrid* grid) {
  db::TDataSet& data = grid == dbgSaleCode ? static_cast<db::TDataSet&>(tblSaleCode) : tblRepCommission;
  if (coreui::PostShowingError(data)) return;
  // The row could not be posted, so the focus goes back to its grid and the abort tells EnterGrid
  // not to accept the move.
  if (grid->CanFocus()) grid->SetFocus();
  base::Abort();
}

void TfrmSaleCode::EnterGrid(ui::TDBGrid* grid) {
  // Coming back to the same grid posts nothing. When LeaveGrid returns the focus to the old grid,
  // focusedGrid_ still names it, so an OnEnter raised by that does not try the failed post again.
  if (focusedGrid_ && focusedGrid_ != grid) {
    try {
      LeaveGrid(focusedGrid_);
    } catch (const base::EAbort&) {
      return;  // stays in the grid it could not leave
    }
  }
  focusedGrid_ = grid;
}

void TfrmSaleCode::btnNewClick() {
  coreui::TNewRecordOptions options;
  options.Captions[0] = "Commission Code";
  options.Controls[0] = dbgSaleCode;
  options.Captions[1] = "Sales Rep";
  options.Controls[1] = dbgRepCommission;
  coreui::TdmModule& module = coreui::DmModule();
  if (module.BuildNewRecordMenu(options, *this)) coreui::PopupMenuBelowControl(btnNew, module.PopupMenu);
}

void TfrmSaleCode::btnDeleteClick() {
  auto confirmed = [] {
    return ui::MessageDlg("Are you sure you wish to Delete this record?", ui::TMsgDlgType::mtWarning,
                          ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  if (focusedGrid_ == dbgRepCommission) {
    if (tblRepCommission.Active() && !tblRepCommission.IsEmpty() && confirmed()) tblRepCommission.Delete();
    return;
  }
  if (focusedGrid_ != dbgSaleCode || !tblSaleCode.Active() || tblSaleCode.IsEmpty()) return;
  const std::string code = tblSaleCode.FieldByName("CODE").AsString();
  // A code is kept while commissions or customers still refer to it; customers hold it in REF2.
  // These tests come before the question, so the user is not asked about a delete that will be
  // refused.
  if (core::RoutineHasRow("select first 1 COMMISSIONID from COMMISSION where SALECODE = :CODE", {{"CODE", code}})) {
    coreui::CenteredMessageDlg("Sorry - There are existing Commission with this", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (core::RoutineHasRow("select first 1 CUSTNAME from CUST where REF2 = :CODE", {{"CODE", code}})) {
    coreui::CenteredMessageDlg("Sorry - There are existing Customer with this", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!confirmed()) return;
  // The allocations go before their code, so that none is left without a parent.
  core::ExecSqlWithErrorBox({"delete from REPCOMMISSION where CODE = " + core::SqlStr(code)});
  balanceChecked_ = false;
  // The balance rule is off while the cursor leaves the deleted row. It must come back on failure
  // too, or later moves would go unchecked.
  try {
    tblSaleCode.Delete();
  } catch (...) {
    balanceChecked_ = true;
    throw;
  }
  balanceChecked_ = true;
}

void TfrmSaleCode::btnCancelClick() {
  // Acts on the last entered grid alone: a pending row in the other one was posted when that grid
  // was left.
  if (focusedGrid_ == dbgRepCommission && tblRepCommission.IsEditing()) tblRepCommission.Cancel();
  else if (focusedGrid_ == dbgSaleCode && tblSaleCode.IsEditing()) tblSaleCode.Cancel();
}

void TfrmSaleCode::btnOutputClick() {
  if (focusedGrid_ == dbgSaleCode) coreui::ShowGridOutputMenu("Commission Code List", dbgSaleCode, btnOutput);
  else if (focusedGrid_ == dbgRepCommission) coreui::ShowGridOutputMenu("Rep Allocation List", dbgRepCommission, btnOutput);
  else coreui::ShowGridOutputMenu("", nullptr, btnOutput);
}

void ShowCommissionCodes() { shell::OpenSingleModal<TfrmSaleCode>(); }

}  // namespace sales
