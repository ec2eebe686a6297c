/*
 * Maintains the AP payment types in a grid over an in-memory copy of PAYTYPES, and supplies the
 * criteria and popup for looking them up elsewhere. Reread fills the copy; posting a row runs
 * SaveRow, which checks it and writes it to the database, and then rereads the table. The
 * rereading_ flag keeps the posts made by Reread from being taken for the user's own. Deleting
 * goes straight to the database, once no payment or supplier terms use the type.
 */
#include "areas/purchasing/payables/payment_types.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

// These are the choices in the grid's Method column; the default set for a new row must be one of
// them.
const char* const kPayMethods[4] = {"MANUAL", "PRINT", "FILE", "CCARD"};

TfrmPaymentTypes::TfrmPaymentTypes(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPaymentTypes");
  SetCaption("AP Payment Types");
  SetBounds(0, 0, 560, 420);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnNew = coreui::MakeButton(this, buttons, "btnNew", "&New", "", 8, 8);
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete = coreui::MakeButton(this, buttons, "btnDelete", "&Delete", "", 100, 8);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "", 192, 8);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "Cl&ose", "", 460, 8);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  memTypes.FieldDefs.Add("PTYPE", db::TFieldType::ftString, 30);
  memTypes.FieldDefs.Add("DESCRIP", db::TFieldType::ftString, 60);
  memTypes.FieldDefs.Add("METHOD", db::TFieldType::ftString, 10);
  // Holds the code as it was read, which lets SaveRow notice a changed code and find the stored
  // row.
  memTypes.FieldDefs.Add("OLD_PTYPE", db::TFieldType::ftString, 30);
  memTypes.CreateDataSet();
  memTypes.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("METHOD").SetAsString("MANUAL"); };
  // Saving before the post means that an error thrown by SaveRow stops it: the row stays in edit
  // and AfterPost does not run.
  memTypes.BeforePost = [this](db::TDataSet&) {
    if (!rereading_) SaveRow();
  };
  // The reread puts the row in its sorted place, so it is located again by its code.
  memTypes.AfterPost = [this](db::TDataSet& d) {
    if (!rereading_) Reread(d.FieldByName("PTYPE").AsString());
  };
  grdTypes = MakeClientGrid(this, this, "grdTypes", dsTypes, memTypes);
  grdTypes->CreateColumn("PTYPE", "Payment Type")->SetWidth(120);
  grdTypes->CreateColumn("DESCRIP", "Description")->SetWidth(260);
  ui::TGridColumn* method = grdTypes->CreateColumn("METHOD", "Method");
  method->SetWidth(100);
  method->Kind = ui::TColumnKind::ckPickList;
  method->PickList.assign(std::begin(kPayMethods), std::end(kPayMethods));
  Reread();
}

// The grid belongs to the form and is freed after the form's data members, so it must let go of
// the data source first.
TfrmPaymentTypes::~TfrmPaymentTypes() { grdTypes->SetDataSource(nullptr); }

void TfrmPaymentTypes::ShowPaymentTypes() {
  ShowModalFreed(new TfrmPaymentTypes());
}

void TfrmPaymentTypes::Reread(const std::string& locateCode) {
  // Without the flag, each Post below would call SaveRow, which would reject the code as already
  // existing, and AfterPost would start another reread inside this one.
  rereading_ = true;
  // An edit still open is dropped, not saved.
  if (memTypes.IsEditing()) memTypes.Cancel();
  memTypes.EmptyTable();
  auto q = core::OpenRoutineQuery("select PTYPE, DESCRIP, METHOD from PAYTYPES order by PTYPE");
  for (; !q->Eof(); q->Next()) {
    memTypes.Append();
    for (const char* f : {"PTYPE", "DESCRIP", "METHOD"}) memTypes.FieldByName(f).SetValue(q->FieldByName(f).Value());
    memTypes.FieldByName("OLD_PTYPE").SetValue(q->FieldByName("PTYPE").Value());
    memTypes.Post();
  }
  q->Close();
  memTypes.First();
  // With no code given, the first row stays current.
  if (!locateCode.empty()) memTypes.Locate("PTYPE", base::Trim(locateCode), db::loCaseInsensitive);
  rereading_ = false;
}

// Checks and stores trimmed values, so " CASH " is saved as "CASH"; the grid shows the trimmed
// form after the reread.
void TfrmPaymentTypes::SaveRow() {
  const std::string code = base::Trim(memTypes.FieldByName("PTYPE").AsString());
  const std::string descrip = base::Trim(memTypes.FieldByName("DESCRIP").AsString());
  const std::string method = base::Trim(memTypes.FieldByName("METHOD").AsString());
  if (code.empty()) throw core::EVyxError("Please enter the Payment Type");
  if (descrip.empty()) throw core::EVyxError("Please enter the Description");
  if (method.empty()) throw core::EVyxError("Please enter the Method");
  const bool inserting = memTypes.State() == db::TDataSetState::dsInsert;
  const std::string old = base::Trim(memTypes.FieldByName("OLD_PTYPE").AsString());
  // Payments and supplier terms hold the code itself, so a rename would leave them naming a type
  // that no longer exists. The comparison is exact: changing "Cash" to "CASH" is refused too.
  if (!inserting && code != old) throw core::EVyxError("An existing Payment Type may not be changed.");
  if (inserting) {
    // Needed only for a new row, as an existing one cannot change its code.
    if (core::RoutineHasRow("select 1 from PAYTYPES where PTYPE = :PTYPE", {{"PTYPE", code}}))
      throw core::EVyxError("This Payment Type already exists.");
    core::ExecRoutineSql("insert into PAYTYPES (PTYPE, DESCRIP, METHOD) values (:PTYPE, :DESCRIP, :METHOD)",
                         {{"PTYPE", code}, {"DESCRIP", descrip}, {"METHOD", method}});
  } else {
    core::ExecRoutineSql("update PAYTYPES set DESCRIP = :DESCRIP, METHOD = :METHOD where PTYPE = :PTYPE",
                         {{"PTYPE", old}, {"DESCRIP", descrip}, {"METHOD", method}});
  }
}

void TfrmPaymentTypes::btnNewClick() {
  // Settles a row still being edited; if that posts it and SaveRow objects, the error leaves here
  // before a new row is added.
  memTypes.CheckBrowseMode();
  memTypes.Append();
}

void TfrmPaymentTypes::btnDeleteClick() {
  // Settles any open edit first, so that the code read below belongs to a finished row.
  memTypes.CheckBrowseMode();
  if (memTypes.IsEmpty()) return;
  const std::string code = memTypes.FieldByName("PTYPE").AsString();
  // Voided payments still name the type: the check ignores REVERSED.
  if (core::RoutineHasRow("select first 1 1 from EXPENSEPAID where substring(PAYTYPE from 1 for 10) = :PTYPE",
                          {{"PTYPE", code}})) {
    ui::MessageDlg("Cannot delete: There are existing supplier payments with this Payment Type",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Supplier terms can name a type that no payment has used yet, so they are checked separately.
  if (core::RoutineHasRow("select first 1 1 from SUPPTERMS where STERMS_PTYPE = :PTYPE", {{"PTYPE", code}})) {
    ui::MessageDlg("Cannot delete: There are Supplier Terms with this Payment Type", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Delete this Payment Type?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // The row is removed from the table itself and the grid follows through the reread, which ends
  // on the first row.
  core::ExecRoutineSql("delete from PAYTYPES where PTYPE = :PTYPE", {{"PTYPE", code}});
  Reread();
}

// Drops only the edit in progress; rows posted earlier are already in the database.
void TfrmPaymentTypes::btnCancelClick() {
  if (memTypes.IsEditing()) memTypes.Cancel();
}

void TfrmPaymentTypes::btnCloseClick() {
  // If a pending row fails its checks here, the error skips Close and the form stays open with the
  // row.
  memTypes.CheckBrowseMode();
  Close();
}

// ---- Lookup

static const coreui::TKeyedLookupTable paymentTypeTable{
    "PAYTYPES", "PT", "PT.PTYPE", "PT.DESCRIP", {"PT.PTYPE", "PT.DESCRIP", "PT.METHOD"}};

TPaymentTypeAPCrit::TPaymentTypeAPCrit() : TLookupCriteriaOf(paymentTypeTable) {}

// The names match the columns listed in paymentTypeTable. The payment details view derives its own
// criteria from this class and inherits these columns.
void TPaymentTypeAPCrit::DefineColumns() {
  AddColumn("PTYPE", "Payment Type").Width = 100;
  AddColumn("DESCRIP", "Description").Width = 220;
  AddColumn("METHOD", "Method").Width = 80;
}

TFrmPopDrpPaymentTypeAPLook::TFrmPopDrpPaymentTypeAPLook(ui::TComponent* owner) : coreui::TFrmPopDrpSQLLookup(owner) {
  SetCaption("Payment Type Lookup");
}

}  // namespace purchasing
