/*
 * Edits the PAYTYPE_AR table in a grid over one live query. The constructor hooks the query's
 * events: AfterEdit remembers the code being edited in editType_, BeforePost checks the row before
 * it is stored, and AfterPost reloads the list. New, Delete and closing the form call
 * CheckBrowseMode first, so a pending row is settled before they go on. Deletion also searches the
 * tables that refer to a type.
 */
#include "areas/receivables/ar_payment_types.h"

#include "areas/receivables/ar_screen_parts.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace receivables {

TfrmARPaymentTypes::TfrmARPaymentTypes(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmARPaymentTypes");
  SetCaption("AR Payment Types");
  SetBounds(0, 0, 560, 360);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnNew = buttons.Add("btnNew", "&New", "", [this] { btnNewClick(); });
  btnDelete = buttons.Add("btnDelete", "&Delete", "", [this] { btnDeleteClick(); });
  btnCancel = buttons.Add("btnCancel", "&Cancel", "", [this] { btnCancelClick(); });
  btnClose = buttons.Add("btnClose", "Cl&ose", "", [this] { Close(); });

  qryPayTypes.SQL = "select * from PAYTYPE_AR order by PTAR_PTYPE";
  qryPayTypes.RequestLive = true;
  qryPayTypes.UpdateTable = "PAYTYPE_AR";
  dsPayTypes.SetDataSet(&qryPayTypes);
  gridMain = MakeDataGrid(*this, this, "gridMain", "Payment Types", &dsPayTypes);
  gridMain->CreateColumn("PTAR_PTYPE", "Payment Type", "colPType")->SetWidth(120);
  gridMain->CreateColumn("PTAR_DESCRIP", "Description", "colDescrip")->SetWidth(200);
  ui::TGridColumn* method = gridMain->CreateColumn("PTAR_METHOD", "Method", "colMethod");
  method->SetWidth(90);
  method->Kind = ui::TColumnKind::ckPickList;
  // BankAccountRefusesMethod and PayRefCaption compare methods with the literals CCARD and CHECK,
  // so a changed spelling here has to be matched there.
  method->PickList = {"CHECK", "CCARD", "FILE", "CASH"};

  // Trimmed because BeforePost compares it with a trimmed value; padding alone must not count as a
  // changed code.
  qryPayTypes.AfterEdit = [this](db::TDataSet& d) { editType_ = base::Trim(d.FieldByName("PTAR_PTYPE").AsString()); };
  // A new row starts with a method, so the Method check in BeforePost fails only if the user
  // clears it.
  qryPayTypes.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("PTAR_METHOD").SetAsString("CHECK"); };
  qryPayTypes.BeforePost = [this](db::TDataSet& d) { BeforePost(d); };
  qryPayTypes.AfterPost = [this](db::TDataSet& d) { AfterPost(d); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  qryPayTypes.Open();
}

TfrmARPaymentTypes::~TfrmARPaymentTypes() {
  // AfterPost closes and reopens the query, which must not happen during teardown. CloseDataSets
  // then cancels an unfinished edit rather than storing it.
  qryPayTypes.AfterPost = nullptr;
  CloseDataSets({&qryPayTypes});
}

// Refuses a row by throwing, with the message meant for the user. The three required fields are
// tested after trimming, so blanks count as empty.
void TfrmARPaymentTypes::BeforePost(db::TDataSet& d) {
  const std::string type = base::Trim(d.FieldByName("PTAR_PTYPE").AsString());
  if (type.empty()) throw core::EVyxError("Please enter the Payment Type");
  if (base::Trim(d.FieldByName("PTAR_DESCRIP").AsString()).empty()) throw core::EVyxError("Please enter the Description");
  if (base::Trim(d.FieldByName("PTAR_METHOD").AsString()).empty()) throw core::EVyxError("Please enter the Method");
  // An edited row must keep its code: with editType_ "VISA", "VISA " passes, while "VISA2" and
  // "Visa" are refused. The duplicate search is left to new rows, because an edited row would find
  // itself.
  if (d.State() == db::TDataSetState::dsEdit) {
    if (type != editType_) throw core::EVyxError("An existing Payment Type may not be changed.");
  } else if (core::RoutineHasRow("select PTAR_PTYPE from PAYTYPE_AR where PTAR_PTYPE = :PTYPE", {{"PTYPE", type}})) {
    throw core::EVyxError("This Payment Type already exists.");
  }
}

void TfrmARPaymentTypes::AfterPost(db::TDataSet& d) {
  // Read before Close, while the current row is still there. Reopening runs the ORDER BY again, so
  // a new type moves to its sorted place, and Locate brings the cursor back to it.
  const base::Variant key = d.FieldByName("PTAR_PTYPE").Value();
  d.Close();
  d.Open();
  d.Locate("PTAR_PTYPE", key);
}

void TfrmARPaymentTypes::btnNewClick() {
  // If this throws, for example because BeforePost refuses the pending row, Append is not reached
  // and the user stays with that row.
  qryPayTypes.CheckBrowseMode();
  qryPayTypes.Append();
}

void TfrmARPaymentTypes::btnDeleteClick() {
  qryPayTypes.CheckBrowseMode();
  if (qryPayTypes.IsEmpty()) return;
  const std::string type = qryPayTypes.FieldByName("PTAR_PTYPE").AsString();
  struct TUse {
    const char* sql;
    const char* refusal;
  };
  // Each query needs one :PTYPE parameter and asks for a single row, since only existence matters.
  // The first hit shows its refusal and ends the deletion before the user is asked to confirm. A
  // further table that stores payment types needs an entry here.
  static const TUse uses[] = {
      {"select first 1 PAYMENTNO from PAYMENT where TYPES = :PTYPE",
       "Cannot delete: There are existing customer payments with this Payment Type"},
      {"select first 1 PAYMASTNO from PAYMASTER where PTYPE = :PTYPE",
       "Cannot delete: There are existing customer payments with this Payment Type"},
      {"select first 1 UNIID from CUSTDEPOSIT where TYPES = :PTYPE",
       "Cannot delete: There are existing customer deposits with this Payment Type"},
      {"select first 1 DESCRIPT from CUSTTERMS where CTERMS_PTYPE = :PTYPE",
       "Cannot delete: There are Customer Terms with this Payment Type"},
  };
  for (const TUse& use : uses) {
    if (core::RoutineHasRow(use.sql, {{"PTYPE", type}})) {
      coreui::ShowCenteredMessageDlg(use.refusal, ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
  }
  if (!Ask("Delete this Payment Type?")) return;
  qryPayTypes.Delete();
}

void TfrmARPaymentTypes::btnCancelClick() {
  if (qryPayTypes.IsEditing()) qryPayTypes.Cancel();
}

void TfrmARPaymentTypes::FormCloseQuery(bool& canClose) {
  // An exception here skips the assignment below, so closing is approved only once the pending row
  // is settled.
  qryPayTypes.CheckBrowseMode();
  canClose = true;
}

void ShowARPaymentTypes() {
  ui::TOwned<TfrmARPaymentTypes> form(ui::Create<TfrmARPaymentTypes>(&ui::Application()));
  form->ShowModal();
}

}  // namespace receivables
