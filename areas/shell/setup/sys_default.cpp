/*
 * Builds and runs a dialog that edits the SYSTEMDEF record through data-bound controls, so changes
 * gather in the edit buffer of tblSysDef and no code here copies values between controls and
 * fields. The constructor creates and binds the controls; FormCreate, wired to OnCreate, then
 * opens the datasets and attaches the drop-down lists and the two account lookups. Entering an
 * account box narrows its lookup to the kinds that suit the payment type now in the buffer. Saving
 * checks the buffered accounts against the payment types and posts when no rule is broken, while
 * closing with an edit still pending cancels it in FormClose.
 */
#include "areas/shell/setup/sys_default.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/purchasing/supp_pay_method.h"
#include "core/data/receivables/cust_utils.h"
#include "core/ui/dialogs/table_edit.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"

namespace shell {

namespace {

const char* const StatusHint = "Either select from the drop down list or 'Double Click' for editing of the list";

// The account kinds a bank-account lookup offers for the payment method of the chosen payment type.
std::string AccountKindsFor(const std::string& method, const char* whenNone, const char* whenCard) {
  // The letters are the ones CheckAccounts compares: B for a regular bank account, M for a
  // merchant account, C for a credit card account. Without a known method the caller's wide set is
  // offered. For a customer, an empty method gives "BM", "CCARD" gives "M" and another method such
  // as "CHECK" gives "B".
  if (method.empty()) return whenNone;
  return method == "CCARD" ? whenCard : "B";
}

}  // namespace

// Datasets are configured but not opened here; FormCreate opens them. Every control is created in
// this constructor and owned by the form, so the handlers can use the pointers without null
// checks.
TfrmSysDefault::TfrmSysDefault(ui::TComponent* owner)
    : ui::TForm(owner), tblSysDef("tblSysDef"), qryPayTypes("qryPayTypes"), qryPayTypeAR("qryPayTypeAR"),
      qryItype("qryItype") {
  SetName("frmSysDefault");
  SetCaption("System Defaults");
  SetClientWidth(560);
  SetClientHeight(420);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  KeyPreview = true;
  tblSysDef.TableName = "SYSTEMDEF";
  dsSysDef.SetDataSet(&tblSysDef);
  qryPayTypes.SQL.SetText("select * from paytypes");
  qryPayTypeAR.SQL.SetText("select * from PAYTYPE_AR");
  qryItype.SQL.SetText("Select *  from Itype order by types");
  dsPayTypes.SetDataSet(&qryPayTypes);
  dsPayTypeAR.SetDataSet(&qryPayTypeAR);

  pcMain = PlaceControl<ui::TPageControl>(this, this, "pcMain", 6, 6, 440, 408);
  tsValues = pcMain->AddPage("Default Values", "tsValues");
  tsScreens = pcMain->AddPage("Default Screen Sizes", "tsScreens");
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save && Close", "Save the defaults and close", 456, 30, 96);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "Close without saving", 456, 62, 96);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  auto label = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                      int width = 190) { return coreui::MakeLabel(this, parent, name, caption, left, top, width); };
  // Binds just the storing side, the SYSTEMDEF field. The list side must follow separately: the
  // payment type combos get key and list fields below and a list source in FormCreate, the status
  // combos get theirs from SetupLookupEditQuery.
  auto lookupCombo = [this](ui::TWinControl* parent, const std::string& name, const std::string& field, int top) {
    auto* combo = PlaceControl<ui::TDBLookupComboBox>(this, parent, name, 200, top, 200, 23);
    combo->SetDataSource(&dsSysDef);
    combo->SetDataField(field);
    return combo;
  };
  label(tsValues, "lblCustStatus", "Customer Status", 8, 14);
  dxDBLookupCustStatus = lookupCombo(tsValues, "dxDBLookupCustStatus", "CUSTSTATUS", 10);
  dxDBLookupCustStatus->OnDropDown = [this](ui::TComponent*) { dxDBLookupCustStatusDropDown(); };
  label(tsValues, "lblSuppStatus", "Supplier Status", 8, 44);
  dxDBLookupSuppStatus = lookupCombo(tsValues, "dxDBLookupSuppStatus", "SUPPSTATUS", 40);
  dxDBLookupSuppStatus->OnDropDown = [this](ui::TComponent*) { dxDBLookupSuppStatusDropDown(); };
  for (ui::TDBLookupComboBox* status : {dxDBLookupCustStatus, dxDBLookupSuppStatus}) {
    status->SetHint(StatusHint);
    status->ShowHint = true;
  }
  // The flag picks the table to edit: false for customer statuses, true for supplier statuses.
  dxDBLookupCustStatus->OnDblClick = [this](ui::TComponent*) { EditStatusList(false); };
  dxDBLookupSuppStatus->OnDblClick = [this](ui::TComponent*) { EditStatusList(true); };
  label(tsValues, "lblPOLineType", "Purchase Order Line Type", 8, 74);
  cboPOLineType = PlaceControl<ui::TDBComboBox>(this, tsValues, "cboPOLineType", 200, 70, 200, 23);
  // The list style rules out free typing, so this control can put just these three words into
  // POLINETYPE.
  cboPOLineType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* type : {"Stock", "Descriptor", "Catalog"}) cboPOLineType->Items().Add(type);
  cboPOLineType->SetDataSource(&dsSysDef);
  cboPOLineType->SetDataField("POLINETYPE");

  auto* grpFinancial = PlaceControl<ui::TGroupBox>(this, tsValues, "grpFinancial", 8, 110, 420, 150);
  grpFinancial->SetCaption("Financial Values");
  label(grpFinancial, "lblCustPayType", "Customer Payment Type", 10, 24);
  cboCustPayType = lookupCombo(grpFinancial, "cboCustPayType", "CUSTPAYTYPE", 20);
  // Key and display column are the same, so the text the user sees is the text stored in
  // CUSTPAYTYPE. The supplier combo works alike, but on the differently named column of its own
  // table.
  cboCustPayType->KeyField = "PTAR_PTYPE";
  cboCustPayType->ListField = "PTAR_PTYPE";
  label(grpFinancial, "lblCustBankAcc", "Customer Payment Bank Account", 10, 54);
  edtCUSTBANKACC = PlaceControl<ui::TDBEdit>(this, grpFinancial, "edtCUSTBANKACC", 200, 50, 200, 23);
  label(grpFinancial, "lblSuppPayType", "Supplier Payment Type", 10, 84);
  cboSuppPayType = lookupCombo(grpFinancial, "cboSuppPayType", "SUPPPAYTYPE", 80);
  cboSuppPayType->KeyField = "PTYPE";
  cboSuppPayType->ListField = "PTYPE";
  label(grpFinancial, "lblSuppBankAcc", "Supplier Payments Bank Account ", 10, 114);
  edtSUPPBANKACC = PlaceControl<ui::TDBEdit>(this, grpFinancial, "edtSUPPBANKACC", 200, 110, 200, 23);
  for (auto [edit, field] : {std::pair{edtCUSTBANKACC, "CUSTBANKACC"}, std::pair{edtSUPPBANKACC, "SUPPBANKACC"}}) {
    edit->SetDataSource(&dsSysDef);
    edit->SetDataField(field);
    edit->SetMaxLength(30);
  }
  // The kinds are worked out on entry rather than once, because the payment type may have been
  // changed since the box was last used.
  edtCUSTBANKACC->OnEnter = [this](ui::TComponent*) { edtCUSTBANKACCEnter(); };
  edtSUPPBANKACC->OnEnter = [this](ui::TComponent*) { edtSUPPBANKACCEnter(); };

  struct TScreen {
    const char *Field, *Caption;
  };
  // Each Field string serves twice: as the bound SYSTEMDEF column and as the suffix of the label
  // and combo names. A new entry therefore needs a column of exactly that name.
  const TScreen screens[] = {
      {"SCREENITEM", "Stock Items"},        {"SCREENDESC", "Descriptors"},         {"SCREENBOM", "BOM"},
      {"SCREENBASEPRICES", "Base Prices"},  {"SCREENCUST", "Customers"},           {"SCREENMRPSETTINGS", "MRP Settings"},
      {"SCREENMRP", "MRP"},                 {"SCREENSHOPCTRLPNL", "Shop Ctrl Pnl"}, {"SCREENJOBCTRLPNL", "Job Ctrl Pnl"},
      {"SCREENJOBSUBCON", "Job Subcon"},    {"SCREENJOBSCHEDULE", "Job Schedule"}, {"SCREENSUPP", "Suppliers"},
      {"SCREENPO", "PO"},                   {"SCREENPOSCHEDULE", "PO Schedule"},   {"SCREENCOA", "Chart of Accounts"},
      {"SCREENJE", "Journal Entry"},
  };
  int index = 0;
  for (const TScreen& screen : screens) {
    // Fills eight rows per column. Index 8 gives column 1, row 0, so its label stands at left 218,
    // top 14 and its combo at left 320, top 10. The sixteen entries fill both columns; a
    // seventeenth would put its combo at left 530, outside the page control, which is 440 wide.
    const int column = index / 8, row = index % 8;
    label(tsScreens, std::string("lbl") + screen.Field, screen.Caption, 8 + column * 210, 14 + row * 30, 100);
    auto* combo = PlaceControl<ui::TDBComboBox>(this, tsScreens, std::string("cbo") + screen.Field,
                                                110 + column * 210, 10 + row * 30, 100, 23);
    combo->SetStyle(ui::TComboBoxStyle::csDropDownList);
    combo->Items().Add("Normal");
    combo->Items().Add("Maximized");
    combo->SetDataSource(&dsSysDef);
    combo->SetDataField(screen.Field);
    ++index;
  }

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // KeyPreview lets the form see keys before the focused control does. Zeroing a handled key keeps
  // that control from acting on it as well.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
}

void TfrmSysDefault::FormCreate() {
  tblSysDef.Open();
  qryPayTypes.Open();
  qryPayTypeAR.Open();
  qryItype.Open();
  // The two lists are not interchangeable: customer types come from PAYTYPE_AR, supplier types
  // from paytypes, and the key fields set in the constructor exist under those names in their own
  // table.
  cboCustPayType->SetListSource(&dsPayTypeAR);
  cboSuppPayType->SetListSource(&dsPayTypes);
  dxDBLookupCustStatusDropDown();
  dxDBLookupSuppStatusDropDown();
  // The form owns the created lookup, so nothing deletes it by hand. The allowed kinds are set
  // just once, to the widest set for that side; the OnEnter handlers later change the account
  // types within it.
  auto makeLookup = [this](ui::TDBEdit* edit, const char* kinds) {
    auto* lookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
    lookup->SetActiveOnly(true);
    lookup->SetAllowedAccountTypes(kinds);
    lookup->SetAccountTypes(kinds);
    lookup->SetDropDownOnNoMatch(true);
    lookup->BindEdit(edit);
    return lookup;
  };
  custBankLookup = makeLookup(edtCUSTBANKACC, "BM");
  suppBankLookup = makeLookup(edtSUPPBANKACC, "BC");
}

// The status table in the table editor, modally; the list shows what it holds afterwards.
void TfrmSysDefault::EditStatusList(bool supplier) {
  // The editor works on this local table, so it has to be gone before the table is closed. The
  // inner block sees to that: the owned form is destroyed at its end, ahead of table.Close().
  db::TTable table(supplier ? "tblSuppStatus" : "tblCustStatus");
  table.DatabaseName = "JOBDATA2";
  table.TableName = supplier ? "SUPPSTATUS" : "CUSTSTATUS";
  coreui::TfrmTableEdit* editor = nullptr;
  {
    ui::TOwned<coreui::TfrmTableEdit> form(coreui::TfrmTableEdit::CreateForTable(
        nullptr, 0, &editor, supplier ? "Supplier Status" : "Customer Status", table));
    form->ShowModal();
  }
  table.Close();
  // Sets the combo's list up again, so that it takes in rows added, changed or removed in the
  // editor.
  if (supplier) dxDBLookupSuppStatusDropDown();
  else dxDBLookupCustStatusDropDown();
}

// Runs at form creation, at each drop-down and after the status editor, so the list is prepared
// the same way in all three cases.
void TfrmSysDefault::dxDBLookupCustStatusDropDown() {
  coreui::SetupLookupEditQuery("CUSTSTATUS", "CSTATUS,DESCRIPT", "CSTATUS", "CSTATUS", dxDBLookupCustStatus);
}

void TfrmSysDefault::dxDBLookupSuppStatusDropDown() {
  coreui::SetupLookupEditQuery("SUPPSTATUS", "SSTATUS,DESCRIPT", "SSTATUS", "SSTATUS", dxDBLookupSuppStatus);
}

void TfrmSysDefault::edtCUSTBANKACCEnter() {
  // Reads the payment type from the edit buffer, so a choice that is not yet posted already
  // counts. With a card type chosen, the lookup offers merchant accounts alone.
  const std::string method =
      core::TCustUtils::GetPayMethodFromCustPayType(tblSysDef.FieldByName("CUSTPAYTYPE").AsString());
  custBankLookup->SetAccountTypes(AccountKindsFor(method, "BM", "M"));
}

void TfrmSysDefault::edtSUPPBANKACCEnter() {
  // Supplier types have their own method lookup, and a card type leads to credit card accounts,
  // "C", where the customer side has "M".
  const std::string method = core::GetPayMethodFromSuppPayType(tblSysDef.FieldByName("SUPPPAYTYPE").AsString());
  suppBankLookup->SetAccountTypes(AccountKindsFor(method, "BC", "C"));
}

std::string TfrmSysDefault::CheckAccounts(ui::TControl*& focus) {
  // Works on the buffered values, before anything is posted. Account kinds and payment methods are
  // fetched once here, so the rules below are plain comparisons apart from the two active checks.
  const std::string custAccount = tblSysDef.FieldByName("CUSTBANKACC").AsString();
  const std::string suppAccount = tblSysDef.FieldByName("SUPPBANKACC").AsString();
  const std::string custType = core::TCustUtils::GetBankAcctType(custAccount);
  const std::string suppType = core::TCustUtils::GetBankAcctType(suppAccount);
  const bool custCard =
      core::TCustUtils::GetPayMethodFromCustPayType(tblSysDef.FieldByName("CUSTPAYTYPE").AsString()) == "CCARD";
  const bool suppCard = core::GetPayMethodFromSuppPayType(tblSysDef.FieldByName("SUPPPAYTYPE").AsString()) == "CCARD";
  struct TRule {
    bool Broken;
    ui::TControl* Focus;
    const char* Message;
  };
  // Order matters, because just the first broken rule is reported: customer before supplier, and
  // on each side the kind before the active state. Where another payment type could cure the
  // mismatch, the focus goes to the payment type. A "C" account for customers or an "M" account
  // for suppliers is wrong with any payment type, so there it goes to the account box.
  const TRule rules[] = {
      {custType == "M" && !custCard, cboCustPayType,
       "Customer Payment Type:\rOnly credit card payment types can be used with a Merchant Account."},
      {custType == "B" && custCard, cboCustPayType,
       "Customer Payment Type:\rCredit card payment types can not be used with a regular Bank Account."},
      {custType == "C", edtCUSTBANKACC, "Customer Payment Bank Account:\rCredit card accounts cannot be specified here."},
      {!core::TCustUtils::IsBankAcctActive(custAccount), edtCUSTBANKACC,
       "Customer Payment Bank Account:\rThis must be an ACTIVE account."},
      {suppType == "C" && !suppCard, cboSuppPayType,
       "Supplier Payment Type:\rOnly credit card payment types can be used with a Credit Card Account."},
      {suppType == "B" && suppCard, cboSuppPayType,
       "Supplier Payment Type:\rCredit card payment types can not be used with a regular Bank Account."},
      {suppType == "M", edtSUPPBANKACC, "Supplier Payments Bank Account:\rMerchant accounts cannot be specified here."},
      {!core::TCustUtils::IsBankAcctActive(suppAccount), edtSUPPBANKACC,
       "Supplier Payments Bank Account:\rThis must be an ACTIVE account."},
  };
  // For example, a merchant account "M" with a payment type that is not "CCARD" breaks the first
  // rule, and the customer payment type gets the focus.
  for (const TRule& rule : rules)
    if (rule.Broken) {
      focus = rule.Focus;
      return rule.Message;
    }
  // An empty result means that all rules hold; the focus is then null and must not be used.
  focus = nullptr;
  return {};
}

void TfrmSysDefault::btnSaveClick() {
  ui::TControl* focus = nullptr;
  const std::string failure = CheckAccounts(focus);
  // On a broken rule the window stays open with the edit still pending, so the user can correct
  // the value and save again.
  if (!failure.empty()) {
    core::ShowErrorBox(failure);
    coreui::SetFocusIfPossible(focus);
    return;
  }
  // Without a change the table is not in edit state and there is nothing to post. Posting ends the
  // edit state, which is why the Cancel in FormClose does not undo a successful save.
  if (tblSysDef.IsEditing()) tblSysDef.Post();
  Close();
}

// Discards by way of FormClose, which cancels a pending edit.
void TfrmSysDefault::btnCloseClick() { Close(); }

void TfrmSysDefault::FormClose(ui::TCloseAction& action) {
  // Every way of closing passes here, so an edit still pending at this point was not saved and is
  // dropped before the table closes.
  if (tblSysDef.IsEditing()) tblSysDef.Cancel();
  tblSysDef.Close();
  qryPayTypes.Close();
  qryPayTypeAR.Close();
  qryItype.Close();
  coreui::FreeLookupEditSources(*this);
  // Hides rather than frees the form, because ShowSystemDefaults owns it and destroys it after
  // ShowModal returns.
  action = ui::TCloseAction::caHide;
}

void ShowSystemDefaults() {
  // Looks for a visible instance first, so that two windows do not edit the same row. A hidden
  // form is passed over and a new one is made.
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* open = dynamic_cast<TfrmSysDefault*>(ui::Application().Forms(i)); open && open->Visible()) {
      coreui::RestoreAndBringToFront(open);
      return;
    }
  ui::TOwned<TfrmSysDefault> form(ui::Create<TfrmSysDefault>(&ui::Application()));
  form->ShowModal();
}

}  // namespace shell
