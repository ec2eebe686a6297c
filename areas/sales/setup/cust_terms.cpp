/*
 * Edits the customer payment terms in a grid, with a strip below for the merchant account and
 * payment type of card terms. A change of row, of focused column or of the card tick refreshes the
 * card state, and a post first passes the checks in BeforePost. The company default is stored by
 * description, so renaming the default row also updates SETUP in a transaction opened before the
 * post. AfterPost commits it, while a post error, a cancel, the next post or the form's end rolls
 * it back.
 */
#include "areas/sales/setup/cust_terms.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

const char* const kTermColumns[] = {"TERMDAYS", "EOM", "DISCPERCENT", "DISCDAYS"};

std::string TermText(db::TDataSet& data, const std::string& field) { return data.FieldByName(field).AsString(); }

}  // namespace

TfrmCustTerms::TfrmCustTerms(ui::TComponent* owner) : TSetupTableForm(owner), tblTerms("tblTerms") {
  SetName("frmCustTerms");
  SetCaption("Customer Terms");
  tblTerms.SetDatabase(core::TDMVyx::GetJobDatabase());
  tblTerms.TableName = "CUSTTERMS";
  tblTerms.IndexFieldNames = "DESCRIPT";
  BuildFrame("Default Terms:", tblTerms, nullptr);
  btnClose->SetCaption("Cl&ose");
  pnlCreditCard = coreui::MakePanel(this, this, "pnlCreditCard", ui::TAlign::alBottom, 36);
  coreui::MakeLabel(this, pnlCreditCard, "lblBankCode", "Merchant Account", 8, 10, 120);
  edtBankCode = ui::Create<ui::TDBEdit>(this);
  edtBankCode->SetName("edtBankCode");
  edtBankCode->SetParent(pnlCreditCard);
  edtBankCode->SetBounds(130, 6, 180, 24);
  edtBankCode->SetDataSource(&ds);
  edtBankCode->SetDataField("CTERMS_BANKCODE");
  coreui::MakeLabel(this, pnlCreditCard, "lblPayType", "Default Payment Type", 320, 10, 130);
  cboPayType = ui::Create<ui::TDBComboBox>(this);
  cboPayType->SetName("cboPayType");
  cboPayType->SetParent(pnlCreditCard);
  cboPayType->SetBounds(452, 6, 180, 24);
  for (auto rows = core::OpenRoutineQuery("select * from PAYTYPE_AR where PTAR_METHOD = 'CCARD'"); !rows->Eof();
       rows->Next())
    cboPayType->Items().Add(rows->FieldByName("PTAR_PTYPE").AsString());
  cboPayType->SetDataSource(&ds);
  cboPayType->SetDataField("CTERMS_PTYPE");
  bankLookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  // The lookup is held to account type M, the same type BeforePost demands of the code in the row.
  bankLookup->SetAllowedAccountTypes("M");
  bankLookup->SetAccountTypes("M");
  bankLookup->BindEdit(edtBankCode);

  tblTerms.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("TERMID").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("DISCPERCENT").SetAsFloat(0);
    d.FieldByName("DISCDAYS").SetAsInteger(0);
    d.FieldByName("CTERMS_CCARD").SetAsString("F");
    d.FieldByName("EOM").SetAsString("F");
    NewRow = true;
  };
  tblTerms.BeforeEdit = [this](db::TDataSet& d) { oldDescript_ = TermText(d, "DESCRIPT"); };
  tblTerms.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  // The SETUP update came before the row's own post, so a failed post must take it back too.
  tblTerms.OnPostError = [this](db::TDataSet&, db::EDatabaseError&, bool&) { EndDefaultRename(false); };
  tblTerms.AfterCancel = [this](db::TDataSet&) {
    EndDefaultRename(false);
    NewRow = false;
    RefreshCreditCardState();
  };
  tblTerms.AfterPost = [this](db::TDataSet& d) {
    EndDefaultRename(true);
    NewRow = false;
    // Rows may share a description, so the posted row is found again by its number.
    const double id = d.FieldByName("TERMID").AsFloat();
    // The number is read before this, as a closed table has no current row; reopening loads the
    // rows afresh in DESCRIPT order.
    d.Close();
    d.Open();
    d.Locate("TERMID", base::Variant(id));
    // The posted row may have been the default under a new name, so the caption is read again.
    lblDefault->SetCaption(ReadDefault("DEFCUSTTERMS"));
    RefreshCreditCardState();
  };
  tblTerms.AfterScroll = [this](db::TDataSet&) { RefreshCreditCardState(); };
  // Set on each opening, including the reopening in AfterPost, so that a tick in the grid and a
  // call of SetCreditCard both reach CreditCardChanged.
  tblTerms.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("CTERMS_CCARD").OnChange = [this](db::TField& f) { CreditCardChanged(f.AsString() == "T"); };
  };
  tblTerms.Open();
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  ui::TGridColumn* card = grid->CreateColumn("CTERMS_CCARD", "Credit Card?", "colCTERMS_CCARD");
  card->Kind = ui::TColumnKind::ckCheck;
  card->SetVisible(core::GetLedgerSettings().GetAccountingConfig() != 0);
  grid->CreateColumn("TERMDAYS", "Days Due", "colTERMDAYS");
  grid->CreateColumn("EOM", "From End of Month", "colEOM")->Kind = ui::TColumnKind::ckCheck;
  grid->CreateColumn("DISCPERCENT", "Discount %", "colDISCPERCENT");
  grid->CreateColumn("DISCDAYS", "Discount Days", "colDISCDAYS");
  for (const char* field : kTermColumns)
    grid->ColumnByFieldName(field)->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      if (info.ValueOf("CTERMS_CCARD").AsString() == "T") info.Color = core::TVyxUtils::ReadOnlyColor;
    };
  grid->OnFocusedColumnChanged = [this](ui::TComponent*) { RefreshCreditCardState(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  FinishFrame("DEFCUSTTERMS");
  RefreshCreditCardState();
}

// Rolls back a default rename still open, then unhooks the controls and the events that refresh
// them. tblTerms is a member and is destroyed before the base class part, so by then nothing on
// the form may still read through it or be called by it.
TfrmCustTerms::~TfrmCustTerms() {
  EndDefaultRename(false);
  grid->SetDataSource(nullptr);
  edtBankCode->SetDataSource(nullptr);
  cboPayType->SetDataSource(nullptr);
  tblTerms.AfterScroll = nullptr;
  tblTerms.AfterCancel = nullptr;
}

std::string TfrmCustTerms::CurrentKey() const {
  auto& t = const_cast<db::TTable&>(tblTerms);
  return t.Active() && !t.IsEmpty() ? TermText(t, "DESCRIPT") : std::string();
}

bool TfrmCustTerms::IsCreditCardRow() const {
  auto& t = const_cast<db::TTable&>(tblTerms);
  return t.Active() && !t.IsEmpty() && TermText(t, "CTERMS_CCARD") != "F";
}

void TfrmCustTerms::SetCreditCard(bool on) {
  // A field can be set only in edit or insert state; a row being inserted is already in one, so
  // Edit is not called on it.
  if (!tblTerms.IsEditing()) tblTerms.Edit();
  tblTerms.FieldByName("CTERMS_CCARD").SetAsString(on ? "T" : "F");  // the tick box of the grid does the same
}

void TfrmCustTerms::CreditCardChanged(bool on) {
  coreui::ApplyCardTermsTick(tblTerms, "CTERMS_", on);
  RefreshCreditCardState();
}

void TfrmCustTerms::RefreshCreditCardState() { coreui::ShowCardTermsState(*grid, *pnlCreditCard, IsCreditCardRow()); }

// Throwing here stops the post. The refusals come before the SETUP update, so that a refused row
// opens no transaction. Card rows need a merchant account and a payment type, both trimmed before
// they are looked up.
void TfrmCustTerms::BeforePost() {
  EndDefaultRename(false);  // a post refused after its start left nothing behind
  auto refuse = [](const std::string& text) { throw core::EVyxError(text); };
  if (base::Trim(TermText(tblTerms, "DESCRIPT")).empty()) refuse("Please enter a terms description");
  if (TermText(tblTerms, "CTERMS_CCARD") == "T") {
    const std::string bank = base::Trim(TermText(tblTerms, "CTERMS_BANKCODE"));
    const std::string payType = base::Trim(TermText(tblTerms, "CTERMS_PTYPE"));
    if (bank.empty()) refuse("You must select a Merchant Account) for credit card terms.");
    if (payType.empty()) refuse("You must select a default payment type for credit card terms.");
    if (core::TCustUtils::GetPayMethodFromCustPayType(payType) != "CCARD")
      refuse("The payment type must be of credit card type.");
    if (core::TCustUtils::GetBankAcctType(bank) != "M")
      refuse("The banking account specified must be a Merchant Account.");
  }
  const std::string descript = TermText(tblTerms, "DESCRIPT");
  // Only a new row is tested; it is not stored yet, so a hit is another row.
  if (tblTerms.State() == db::TDataSetState::dsInsert &&
      core::RoutineHasRow("select DESCRIPT from CUSTTERMS where DESCRIPT = :d", {{"d", descript}}))
    refuse("Sorry - This is a Duplicate Term");
  // The default is named by its description: a rename of it moves the default along, in one transaction.
  if (tblTerms.State() == db::TDataSetState::dsEdit && descript != oldDescript_ &&
      !oldDescript_.empty() && oldDescript_ == ReadDefault("DEFCUSTTERMS")) {
    db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
    // The flag is true only when the transaction was started here; one already open is left to
    // whoever began it. It is set before the update, so a failing update can still be rolled back.
    // Renaming the default from "Net 30" to "Net 45" writes "Net 45" to SETUP first, then the row
    // posts, then AfterPost commits both.
    renamingDefault_ = core::StartTransactionIfNone(database);
    core::ExecRoutineSql("update SETUP set DEFCUSTTERMS = :v", {{"v", descript}});
  }
}

void TfrmCustTerms::EndDefaultRename(bool commit) {
  // Without a rename under way this does nothing, so the events can call it each time; clearing
  // the flag first makes a second call harmless.
  if (!renamingDefault_) return;
  renamingDefault_ = false;
  db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
  if (commit) core::CommitIfStarted(database, true);
  else core::RollbackIfStarted(database, true);
}

void TfrmCustTerms::btnDeleteClick() {
  // SETUP holds the default by its text alone, so deleting that row would leave the default naming
  // a term that is gone.
  if (IsDefault("DEFCUSTTERMS")) {
    ui::WarningBox("This is set as a default, please change the default before you delete.");
    return;
  }
  if (tblTerms.Active() && !tblTerms.IsEmpty() &&
      ui::MessageDlg("Delete the Current Customer Term?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) ==
          ui::mrYes)
    tblTerms.Delete();
}

void ShowCustomerTerms() {
  auto* form = ui::Create<TfrmCustTerms>(nullptr);
  form->ShowModal();
  form->Free();
}

}  // namespace sales
