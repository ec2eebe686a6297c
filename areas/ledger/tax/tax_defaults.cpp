/*
 * Holds two dialogs over the tax settings. The first edits the defaults as a set: FormCreate
 * copies the settings into the controls, Changed compares the two, and saving happens inside
 * FormCloseQuery, with CloseMode telling it how the close was started. The second asks before a
 * single default code is replaced and lists the customer records that use the new code;
 * ConfirmTaxDefaultChange drives it and needs SetKind before SetNewCode. It writes nothing itself,
 * so the caller saves on a true result.
 */
#include "areas/ledger/tax/tax_defaults.h"

#include <memory>

#include "areas/ledger/tax/tax_parts.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The form owns the control while the parent, usually a group box, displays it, so left and top
// count from the parent's corner.
template <class T>
T* DefaultsControl(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, 22);
  return c;
}

// The code between double quotes, then why it is refused.
std::string NotValidCode(const std::string& code) {
  return "\"" + code + "\" is not a valid Tax Code.  It may have\r\nbeen deleted by another user.";
}

}  // namespace

// ---- Tax Defaults

TfrmTaxDefaults::TfrmTaxDefaults(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmTaxDefaults");
  SetCaption("Tax Defaults");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 560, 330);

  gbSales = MakeGroupBox(this, this, "gbSales", "Sales", 8, 8, 268, 110);
  coreui::MakeLabel(this, gbSales, "lblSales", "Sales Tax Code:", 10, 26, 100);
  edtSales = DefaultsControl<ui::TButtonEdit>(this, gbSales, "edtSales", 116, 22, 140);
  // Ten characters is also the width of the TaxCode field in the tax code list, so a code from
  // there fits.
  edtSales->SetMaxLength(10);
  coreui::MakeLabel(this, gbSales, "lblBasis", "Sales Tax Basis:", 10, 58, 100);
  rbDelivery = DefaultsControl<ui::TRadioButton>(this, gbSales, "rbDelivery", 116, 56, 80);
  rbDelivery->SetCaption("Delivery");
  rbBilling = DefaultsControl<ui::TRadioButton>(this, gbSales, "rbBilling", 116, 80, 80);
  rbBilling->SetCaption("Billing");

  gbForms = MakeGroupBox(this, this, "gbForms", "Forms Printing", 8, 124, 268, 86);
  coreui::MakeLabel(this, gbForms, "lblTaxName", "Your Tax Name:", 10, 26, 100);
  edtTaxName = DefaultsControl<ui::TEdit>(this, gbForms, "edtTaxName", 116, 22, 140);
  edtTaxName->SetMaxLength(15);
  coreui::MakeLabel(this, gbForms, "lblTaxIDNo", "Tax ID Number:", 10, 56, 100);
  edtTaxIDNo = DefaultsControl<ui::TEdit>(this, gbForms, "edtTaxIDNo", 116, 52, 140);
  edtTaxIDNo->SetMaxLength(20);

  gbOptions = MakeGroupBox(this, this, "gbOptions", "Options", 8, 216, 268, 56);
  chkMatrix = DefaultsControl<ui::TCheckBox>(this, gbOptions, "chkMatrix", 10, 24, 200);
  chkMatrix->SetCaption("Tax Group Matrix");

  gbPurchase = MakeGroupBox(this, this, "gbPurchase", "Purchase", 284, 8, 262, 60);
  coreui::MakeLabel(this, gbPurchase, "lblPurch", "Purchase Tax Code:", 10, 26, 110);
  edtPurch = DefaultsControl<ui::TButtonEdit>(this, gbPurchase, "edtPurch", 124, 22, 126);
  edtPurch->SetMaxLength(10);

  gbShipping = MakeGroupBox(this, this, "gbShipping", "Shipping", 284, 74, 262, 60);
  coreui::MakeLabel(this, gbShipping, "lblNonTaxShip", "Non-Tax Code:", 10, 26, 110);
  edtNonTaxShip = DefaultsControl<ui::TButtonEdit>(this, gbShipping, "edtNonTaxShip", 124, 22, 126);
  edtNonTaxShip->SetMaxLength(10);

  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 376, 284, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 466, 284, 80);
  btnCancel->SetCancel(true);

  // The list names its base type because it mixes button edits with plain edits, and the compiler
  // could not deduce a common type for them.
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{edtSales, edtPurch, edtNonTaxShip, edtTaxName,
                                                                    edtTaxIDNo}) {
    e->OnChange = [this](ui::TComponent*) { UpdateSaveButton(); };
    e->OnExit = [this](ui::TComponent*) { UpdateSaveButton(); };
    e->OnKeyPress = [this](ui::TComponent*, char32_t&) { UpdateSaveButton(); };
  }
  chkMatrix->OnClick = [this](ui::TComponent*) { UpdateSaveButton(); };
  rbDelivery->OnClick = [this](ui::TComponent*) { UpdateSaveButton(); };
  rbBilling->OnClick = [this](ui::TComponent*) { UpdateSaveButton(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };
  // Comes last because filling the controls can fire the handlers above, and UpdateSaveButton then
  // reads every group of controls through Changed.
  FormCreate();
}

void TfrmTaxDefaults::FormCreate() {
  // Reloads first, so the dialog starts from the stored settings, and Changed, which reads them
  // through GetTaxSettings, has the same values to compare with.
  const core::TTaxSettingsObj& s = core::ReloadTaxSettings();
  CloseMode = cmNone;
  edtSales->SetText(s.DefaultSalesTaxCode());
  edtPurch->SetText(s.DefaultPurchaseTaxCode());
  edtNonTaxShip->SetText(s.NonTaxShippingTaxCode());
  edtTaxName->SetText(s.GetColumnString(core::TTaxSettingsObj::colTaxName));
  edtTaxIDNo->SetText(s.GetColumnString(core::TTaxSettingsObj::colTaxNo));
  chkMatrix->SetChecked(s.GetColumnBoolean(core::TTaxSettingsObj::colTaxMatrix));
  rbDelivery->SetChecked(s.IsTaxBasisDelivery());
  rbBilling->SetChecked(s.IsTaxBasisBilling());
  const auto bind = [this](ui::TButtonEdit* edit) {
    auto* lookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
    lookup->BindEdit(edit);
    lookup->SetDropDownOnNoMatch(true);
    return lookup;
  };
  lkpSales = bind(edtSales);
  lkpPurch = bind(edtPurch);
  lkpNonTaxShip = bind(edtNonTaxShip);
  // Only the shipping field is narrowed to non-taxable codes; the sales and purchase lookups offer
  // the others too.
  lkpNonTaxShip->SetNonTaxableOnly(true);
  // While the fields were being filled, the form differed from the settings and Save may have been
  // switched on. With all of them set, this settles the button.
  UpdateSaveButton();
}

bool TfrmTaxDefaults::Changed() const {
  const core::TTaxSettingsObj& s = core::GetTaxSettings();
  // The comparison is exact, so a trailing blank or a change of case counts as a change. Typing
  // the old value back makes the form unchanged again and closes Save. Of the two basis buttons
  // only Delivery is compared, as the pair expresses one choice.
  return edtSales->Text() != s.DefaultSalesTaxCode() || edtPurch->Text() != s.DefaultPurchaseTaxCode() ||
         edtTaxName->Text() != s.GetColumnString(core::TTaxSettingsObj::colTaxName) ||
         edtTaxIDNo->Text() != s.GetColumnString(core::TTaxSettingsObj::colTaxNo) ||
         chkMatrix->Checked() != s.GetColumnBoolean(core::TTaxSettingsObj::colTaxMatrix) ||
         rbDelivery->Checked() != s.IsTaxBasisDelivery() || edtNonTaxShip->Text() != s.NonTaxShippingTaxCode();
}

void TfrmTaxDefaults::UpdateSaveButton() { btnSave->SetEnabled(Changed()); }

void TfrmTaxDefaults::btnSaveClick() {
  // Must be set before Close, which leads to FormCloseQuery; there cmSave skips the question and
  // goes straight to saving.
  CloseMode = cmSave;
  Close();
}

void TfrmTaxDefaults::btnCancelClick() {
  // Tells FormCloseQuery to let the form go without asking, even if fields were changed.
  CloseMode = cmCancel;
  Close();
}

void TfrmTaxDefaults::FormCloseQuery(bool& canClose) {
  // Entered only when the form is closed by other means than its two buttons and something has
  // changed. An answer other than Yes or No leaves CloseMode at cmNone, so the question comes up
  // again. With nothing changed the loop is skipped and the form closes without a write.
  while (CloseMode == cmNone && Changed()) {
    const ui::TModalResult answer = ui::MessageDlg(
        "Tax Defaults settings have changed.  Would you like \r\nto save these changes?",
        ui::TMsgDlgType::mtConfirmation, ui::mbYesNo);
    if (answer == ui::mrYes) CloseMode = cmSave;
    else if (answer == ui::mrNo) CloseMode = cmCancel;
  }
  if (CloseMode != cmSave) return;
  if (!SaveSettings()) {
    // A failed save keeps the form open with the user's entries. CloseMode goes back to cmNone,
    // because a leftover cmSave would make the next close from the window frame save without
    // asking.
    canClose = false;
    CloseMode = cmNone;
  }
}

bool TfrmTaxDefaults::SaveSettings() {
  try {
    // The trimmed texts go back into the boxes, so what the user sees after a refused save is what
    // the next attempt will store.
    edtTaxName->SetText(base::Trim(edtTaxName->Text()));
    edtTaxIDNo->SetText(base::Trim(edtTaxIDNo->Text()));
    const std::string sales = edtSales->Text(), purchase = edtPurch->Text(), nonTaxShip = edtNonTaxShip->Text();
    // All checks come before the settings object is created, so a missing or unknown code leaves
    // the stored settings as they were. The first failure ends the attempt, and its message is
    // shown by the handler below.
    if (sales.empty()) throw base::Exception("A Sales Tax Code must be specified.");
    if (purchase.empty()) throw base::Exception("A Purchase Tax Code must be specified.");
    if (nonTaxShip.empty()) throw base::Exception("A Non-Tax Ship Tax Code must be specified.");
    // Codes can be typed freely and may have been deleted since they were looked up, so each is
    // checked again just before the write, in the order sales, purchase, shipping.
    for (const std::string& code : {sales, purchase, nonTaxShip})
      if (!core::TTaxObj::TaxCodeExists(code, false)) throw base::Exception(NotValidCode(code));
    auto settings = core::TTableRowObj::Create<core::TTaxSettingsObj>();
    using S = core::TTaxSettingsObj;
    settings->SetColumnString(S::colDefETac, purchase);
    settings->SetColumnString(S::colDefJTac, sales);
    settings->SetColumnString(S::colTaxName, edtTaxName->Text());
    settings->SetColumnString(S::colTaxNo, edtTaxIDNo->Text());
    settings->SetColumnBoolean(S::colTaxMatrix, chkMatrix->Checked());
    // True selects delivery as the basis and false billing, so the Billing button need not be
    // read.
    settings->SetTaxBasis(rbDelivery->Checked());
    settings->SetColumnString(S::colNonTaxShipTaxCode, nonTaxShip);
    // A false result has the same effect as an exception here: FormCloseQuery keeps the form open.
    return settings->Save();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
}

void TfrmTaxDefaults::FormClose() {
  // Runs after a cancel too. The reload comes first so that the menu rights applied next can rely
  // on the settings as stored.
  core::ReloadTaxSettings();
  if (shell::TfrmAppMain* main = shell::AppMain()) main->ApplyJobsMenuRights();
}

void ShowTaxDefaults() {
  {
    // The inner block frees the dialog before the order form's captions are refreshed.
    ui::TOwned<TfrmTaxDefaults> form(coreui::TVyxForm::CreateSingleInstance<TfrmTaxDefaults>());
    form->ShowModal();
  }
  // The cast gives null both when no jobs form is open and when the open one is of another kind,
  // and in either case there are no captions to change.
  if (auto* jobs = dynamic_cast<sales::TfrmJobs*>(coreui::JobsForm())) jobs->ApplyTaxCaptions();
}

// ---- Changing Tax Default

TfrmTaxDefaultChange::TfrmTaxDefaultChange(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmTaxDefaultChange");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 460, 210);
  lblText = coreui::MakeLabel(
      this, this, "lblText",
      "Changing this default will have an affect on some Tax Code exceptions.  Tax Code \"exceptions\" will now be "
      "marked as \"default\" if the Tax Code in question is now considered the default Tax Code.",
      8, 8, 436);
  lblText->WordWrap = true;
  lblText->SetHeight(44);
  lblDefault = coreui::MakeLabel(this, this, "lblDefault", "Tax Default:", 8, 60, 90);
  lblKind = coreui::MakeLabel(this, this, "lblKind", "", 100, 60, 200);
  lblFrom = coreui::MakeLabel(this, this, "lblFrom", "From:", 8, 78, 90);
  lblFromCode = coreui::MakeLabel(this, this, "lblFromCode", "", 100, 78, 200);
  lblTo = coreui::MakeLabel(this, this, "lblTo", "To:", 8, 96, 90);
  lblToCode = coreui::MakeLabel(this, this, "lblToCode", "", 100, 96, 200);
  lblQuestion = coreui::MakeLabel(this, this, "lblQuestion",
                                  "Are you sure you would like change this tax default at this time?", 8, 120, 436);
  btnDetails = coreui::MakeButton(this, this, "btnDetails", "Show Details >>", "", 8, 144, 120);
  btnYes = coreui::MakeButton(this, this, "btnYes", "&Yes", "", 274, 144, 80);
  btnNo = coreui::MakeButton(this, this, "btnNo", "&No", "", 364, 144, 80);
  lblRecords = coreui::MakeLabel(this, this, "lblRecords", "Records to be changed:", 8, 180, 200);

  memRecords.FieldDefs.Add("TableChanged", db::TFieldType::ftString, 30);
  memRecords.FieldDefs.Add("RecordID", db::TFieldType::ftString, 30);
  memRecords.CreateDataSet();
  dsRecords.SetDataSet(&memRecords);
  gridDetails = new ui::TDBGrid(this);
  gridDetails->SetName("gridDetails");
  gridDetails->SetParent(this);
  gridDetails->SetBounds(8, 200, 436, 196);
  gridDetails->ReadOnly = true;
  gridDetails->CreateColumn("TableChanged", "Table Changed", "colTableChanged")->SetWidth(180);
  gridDetails->CreateColumn("RecordID", "Record ID", "colRecordID")->SetWidth(230);
  gridDetails->SetDataSource(&dsRecords);
  gridDetails->ShowHeader = false;

  btnDetails->OnClick = [this](ui::TComponent*) { btnDetailsClick(); };
  btnYes->OnClick = [this](ui::TComponent*) { btnYesClick(); };
  btnNo->OnClick = [this](ui::TComponent*) { btnNoClick(); };
  // Puts the dialog into its folded state at the start, so caption, height and visibility are set
  // in one place for both states.
  ShowDetails(false);
}

void TfrmTaxDefaultChange::ShowDetails(bool shown) {
  detailsShown_ = shown;
  // The grid begins at 200 and is 196 high, so it ends at 396 and needs the taller form; at 210
  // the dialog stops just below the buttons.
  SetHeight(shown ? 440 : 210);
  btnDetails->SetCaption(shown ? "Hide Details <<" : "Show Details >>");
  lblRecords->SetVisible(shown);
  gridDetails->SetVisible(shown);
}

void TfrmTaxDefaultChange::SetKind(bool purchase) {
  // SetNewCode reads this to decide whether there are records to list, so it has to be set first.
  Purchase = purchase;
  const core::TTaxSettingsObj& s = core::GetTaxSettings();
  lblKind->SetCaption(purchase ? "Default Purchase Tax Code" : "Default Sales Tax Code");
  // Shows the default still in force. The dialog runs before the new one is saved, so the settings
  // give the old code.
  lblFromCode->SetCaption(purchase ? s.DefaultPurchaseTaxCode() : s.DefaultSalesTaxCode());
  SetCaption("Changing " + lblKind->Caption());
}

void TfrmTaxDefaultChange::SetNewCode(const std::string& code) {
  lblToCode->SetCaption(code);
  // Rows and count are cleared together; ConfirmTaxDefaultChange relies on Count matching the
  // listed rows.
  memRecords.EmptyTable();
  Count = 0;
  // A new purchase default lists no customer records, so Count stays 0 and the change is confirmed
  // without a question.
  if (Purchase) return;
  // Runs one query and adds its first column as record names under the given table label. The code
  // is bound as a parameter, so quotes in it do no harm to the SQL.
  const auto add = [this](const char* table, const std::string& sql, const std::string& newCode) {
    db::TQuery q("qryRecords");
    q.SQL = sql;
    q.ParamByName("CODE").SetAsString(newCode);
    for (q.Open(); !q.Eof(); q.Next()) {
      memRecords.Append();
      memRecords.FieldByName("TableChanged").SetAsString(table);
      memRecords.FieldByName("RecordID").SetAsString(q.Fields(0).AsString());
      memRecords.Post();
      ++Count;
    }
  };
  // Finds customers whose own code equals the new default: these are the exceptions that turn into
  // defaults.
  add("Customer", "select CUSTNAME from CUST where TAXCODE is not null and TAXCODE = :CODE order by CUSTNAME", code);
  // Delivery records count only where the customer has no code of its own. The distinct keeps a
  // customer with three matching delivery records to one row, which adds 1 to Count and not 3.
  add("Customer Delivery",
      "select distinct D.CUSTNAME from CUSTDEL D join CUST C on C.CUSTNAME = D.CUSTNAME where D.TAXCODE is not null "
      "and D.TAXCODE = :CODE and C.TAXCODE is null order by D.CUSTNAME",
      code);
  memRecords.SortOn("TableChanged");
  memRecords.First();
}

void TfrmTaxDefaultChange::btnYesClick() {
  // The answer is kept apart from the modal result, so ConfirmTaxDefaultChange can tell a pressed
  // button from a window that was merely closed.
  Answer = anYes;
  SetModalResult(ui::mrYes);
}

void TfrmTaxDefaultChange::btnNoClick() {
  Answer = anNo;
  SetModalResult(ui::mrNo);
}

bool TfrmTaxDefaultChange::ConfirmTaxDefaultChange(bool purchase, const std::string& newCode) {
  ui::TOwned<TfrmTaxDefaultChange> form(ui::Create<TfrmTaxDefaultChange>(nullptr));
  form->SetKind(purchase);
  form->SetNewCode(newCode);
  // With no records affected there is nothing to warn about, and the change goes ahead without the
  // dialog being shown. Otherwise it is shown again until Yes or No is pressed, since closing the
  // window leaves Answer at anNone.
  if (form->Count == 0) return true;
  while (form->Answer == anNone) form->ShowModal();
  return form->Answer == anYes;
}

}  // namespace ledger
