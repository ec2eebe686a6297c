/*
 * Runs the currency table: a screen listing the active or inactive currencies with their rates,
 * and a dialog that edits one of them. ShowCurrencyTable first makes sure a home currency exists,
 * then LoadList opens the query that ModeQuery keeps for the current mode, and the actions work on
 * its current row. An action that changes data checks the record, writes it through TFXUtils in a
 * transaction on the job database, sends failures to FailAction and reloads the list. The edit
 * dialog writes nothing itself; it returns a record whose Modified flag tells the caller to save.
 */
#include "areas/ledger/currency/fx_currency.h"

#include <cmath>

#include "areas/ledger/currency/fx_lists.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

const std::string kBreak = "\r\n";

// The error box of a failed action, and the rollback of the transaction the action started.
void FailAction(const std::string& lead, const std::exception& cause, db::TDatabase& database, bool started) {
  // The cause is shown before the rollback, and the rollback has its own try, so a second failure
  // adds a box of its own and does not hide the first or escape to the caller. The started flag is
  // still false when the action failed before opening a transaction, for example on a missing
  // currency.
  ui::ErrorBox(lead + kBreak + cause.what());
  try {
    core::RollbackIfStarted(database, started);
  } catch (const std::exception& e) {
    ui::ErrorBox(std::string("Transaction Rollback Error: ") + e.what());
  }
}

db::TDatabase& JobDatabase() { return *core::TDMVyx::GetJobDatabase(); }

// A record read for an action, refused when it is missing.
core::TCurrencyRec ReadExisting(const std::string& code) {
  core::TCurrencyRec rec;
  rec.Code = code;
  core::TFXUtils::GetCurrencyRecByCode(code, rec);
  if (!rec.Found) throw base::Exception("Currency " + code + " does not exist.");
  return rec;
}

// The rate is in foreign units per one home unit, the direction of ForeignPerHome; the home
// currency itself is saved with 1.0.
void SaveRate(const std::string& code, double rate) {
  core::TCurrencyRateRec rateRec;
  rateRec.Code = code;
  rateRec.Rate = rate;
  core::TFXUtils::SaveNewExchangeRate(rateRec);
}

}  // namespace

// ---- the currency table

TfrmFXCurrency::TfrmFXCurrency(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmFXCurrency");
  SetBounds(0, 0, 720, 420);
  SetPosition(ui::TPosition::poScreenCenter);
  core::TFXUtils::GetHomeCurrencyRec(HomeRec);

  alMain = ui::Create<ui::TActionList>(this);
  const auto action = [this](const std::string& name, const std::string& caption, const std::string& hint,
                             std::function<void()> run) {
    auto* a = ui::Create<ui::TAction>(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetHint(hint);
    a->SetActionList(alMain);
    a->OnExecute = [run](ui::TComponent*) { run(); };
    return a;
  };
  actAddMaster = action("actAddMaster", "&Activate", "Activate a new " + SingularCaption + " (Alt-A)",
                        [this] { actAddMasterExecute(); });
  actEditMaster = action("actEditMaster", "&Edit", "Update the " + SingularCaption + " and exchange rate (Alt-E)",
                         [this] { actEditMasterExecute(); });
  actDeleteMaster = action("actDeleteMaster", "&Remove", "Remove this " + SingularCaption + " (Alt-D)",
                           [this] { actDeleteMasterExecute(); });
  actHistoryMaster = action("actHistoryMaster", "&History", "History for this " + SingularCaption + " (Alt-H)",
                            [this] { actHistoryMasterExecute(); });
  actUsedByMaster =
      action("actUsedByMaster", "&Used By", "List customers and suppliers that use this " + SingularCaption + " (Alt-U)",
             [this] { actUsedByMasterExecute(); });
  actClose = action("actClose", "&Close", "Close this screen (Alt-C)", [this] { actCloseExecute(); });

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  int top = 8;
  // Places a button and ties it to its action, so that enabling or disabling the action does the
  // same to the button. Each call moves top down by 32: the first five sit at 8, 40, 72, 104 and
  // 136, and the extra 16 before Close puts it at 184.
  const auto button = [this, &top](const std::string& name, ui::TAction* a) {
    ui::TButton* b = coreui::MakeButton(this, pnlButtons, name, a->Caption(), a->Hint(), 8, top, 84);
    b->SetAction(a);
    b->ShowHint = true;
    top += 32;
    return b;
  };
  btnAdd = button("btnAdd", actAddMaster);
  btnEdit = button("btnEdit", actEditMaster);
  btnDelete = button("btnDelete", actDeleteMaster);
  btnHistory = button("btnHistory", actHistoryMaster);
  btnUsedBy = button("btnUsedBy", actUsedByMaster);
  top += 16;
  btnClose = button("btnClose", actClose);
  btnClose->SetCancel(true);

  popUsedBy = ui::Create<ui::TPopupMenu>(this);
  popUsedBy->SetName("popUsedBy");
  miCustomers = popUsedBy->Items()->AddItem(
      "Customers", [this](ui::TComponent*) { miUsedByClick("CUST"); }, "miCustomers", this);
  miSuppliers = popUsedBy->Items()->AddItem(
      "Suppliers", [this](ui::TComponent*) { miUsedByClick("SUPP"); }, "miSuppliers", this);

  pnlHome = coreui::MakePanel(this, this, "pnlHome", ui::TAlign::alBottom, 28);
  lblHome = coreui::MakeLabel(this, pnlHome, "lblHome", "", 8, 6, 500);

  gridMast_ = new ui::TDBGrid(this);
  gridMast_->SetName("gridMast_");
  gridMast_->SetParent(this);
  gridMast_->SetAlign(ui::TAlign::alClient);
  gridMast_->AddBand(PluralCaption);
  gridMast_->SetDataSource(&dsMast);
  gridMast_->ReadOnly = true;
  gridMast_->KeyFieldName = "UID";
  colUid = gridMast_->CreateColumn("UID", "UID", "colUid");
  colUid->SetVisible(false);
  colCode = gridMast_->CreateColumn("CURCODE", "Currency Code", "colCode");
  colDescript = gridMast_->CreateColumn("DESCRIPT", "Description", "colDescript");
  colDescript->SetWidth(180);
  colAction = gridMast_->CreateColumn("ACTION_IMG_IDX", " ", "colAction");
  colAction->SetWidth(24);
  colAction->Sizable = false;
  colForeignPerHome = gridMast_->CreateColumn("FOREIGN_PER_HOME", "", "colForeignPerHome");
  colForeignPerHome->DisplayFormat = "0.########";
  colForeignPerHome->SetWidth(110);
  colHomePerForeign = gridMast_->CreateColumn("HOME_PER_FOREIGN", "", "colHomePerForeign");
  // The mask belongs with HomePerForeignDecimals, the precision LoadList asks the query to round
  // this column to.
  colHomePerForeign->DisplayFormat = "0." + core::HomePerForeignMask;
  colHomePerForeign->SetWidth(110);
  colDefault = gridMast_->CreateColumn("DEFAULTCUR", "", "colDefault");
  colDefault->SetVisible(false);
  // The action column shows the edit picture (value 1) and the hand over it.
  colAction->OnGetText = [](ui::TGridColumn&, int, std::string& text) { text = text == "1" ? "..." : ""; };
  colAction->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Alignment = ui::TAlignment::taCenter; };
  // The home currency stands out in bold blue.
  gridMast_->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const base::Variant home = info.ValueOf("DEFAULTCUR");
    if (home.IsNullOrEmpty() || base::Trim(home.AsString()) != "Y") return;
    info.FontStyle |= ui::fsBold;
    if (!info.Selected) info.FontColor = ui::clBlue;
  };
  gridMast_->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { gridMast_KeyDown(key, shift); };
  // Only a left press on the action column opens the edit; the edit then works on the dataset's
  // current row, which is why the pressed cell is focused first.
  gridMast_->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton mouseButton, ui::TShiftState, int x, int y) {
    if (mouseButton != ui::TMouseButton::mbLeft) return;
    if (coreui::TDxGridUtil::FocusPressedCell(*gridMast_, x, y) == colAction) gridMast_ActionClick();
  };
  gridMast_->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    const bool onAction = gridMast_->CellAt(x, y, row, column) && column == colAction;
    gridMast_->SetCursor(onAction ? ui::crHandPoint : ui::crDefault);
    gridMast_->SetHint(onAction ? "Update the currency and exchange rate." : "");
    gridMast_->ShowHint = onAction;
  };

  Progress = ui::Create<coreui::TfrmProgressBar>(this);
  ShowHomeCaptions();
  // SetMode comes last because it uses the band, the data source and the actions made above. It
  // attaches the query without opening it; rows arrive with LoadList.
  SetMode(0);
}

TfrmFXCurrency::~TfrmFXCurrency() {
  // The data source lets go of its query before the queries are destroyed, so that the grid is not
  // left pointing at a freed dataset.
  dsMast.SetDataSet(nullptr);
  qryActive_.reset();
  qryInactive_.reset();
}

void TfrmFXCurrency::ShowHomeCaptions() {
  colForeignPerHome->SetCaption("Units per " + HomeRec.Code);
  colHomePerForeign->SetCaption(HomeRec.Code + " per Unit");
  lblHome->SetCaption("Home Currency:  " + HomeRec.Code + "  " + HomeRec.Description);
}

// Mode 1 shows the inactive currencies, mode 0 the active ones. mode_ is stored first because
// ModeQuery picks its query by it. The list is not loaded here, so LoadList has to follow.
void TfrmFXCurrency::SetMode(int mode) {
  mode_ = mode;
  SetCaption(mode == 1 ? "Inactive Currencies" : "Currency Table");
  gridMast_->Bands(0).Caption = mode == 1 ? "Inactive " + PluralCaption : PluralCaption;
  dsMast.SetDataSet(&ModeQuery());
  UpdateActions();
}

// Builds the query of the current mode on first use and hands back the same object afterwards. The
// shared text ends in an open where, to which each mode adds its condition. The left join on 1 = 1
// keeps a currency whose exchange rate lookup gives no row, with null rates, and the constant
// ACTION_IMG_IDX of 1 gives each row its edit mark.
db::TQuery& TfrmFXCurrency::ModeQuery() {
  if (listSql_.empty())
    listSql_ =
        "select CC.CURCODE, CC.DESCRIPT, CC.UID, CC.DEFAULTCUR, CC.CURSYMBOL, CC.CURCODES_ACTIVE, CC.CURCODES_GROUP, "
        "SPFX.FOREIGN_PER_HOME, (select D_RESULT from ROUND_NUM(SPFX.HOME_PER_FOREIGN, :HPF_DECIMALS)) "
        "HOME_PER_FOREIGN, 1 ACTION_IMG_IDX from CURCODES CC left join SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, null) SPFX "
        "on 1 = 1 where ";
  std::unique_ptr<db::TQuery>& q = mode_ == 1 ? qryInactive_ : qryActive_;
  if (!q) {
    q = std::make_unique<db::TQuery>(mode_ == 1 ? "qryInactive" : "qryActive");
    q->SQL = listSql_ + (mode_ == 1 ? "CC.CURCODES_ACTIVE <> 'T'" : "CC.CURCODES_ACTIVE = 'T'") +
             " order by CC.CURCODE";
  }
  return *q;
}

// Reruns the query and puts the cursor back on uid. Zero, or a uid that is not in the list,
// selects the first row: an activation that was cancelled passes a currency that is still
// inactive, so Locate fails on the active list. While it runs, loading_ and the disabled form keep
// the user from starting an action.
void TfrmFXCurrency::LoadList(double uid) {
  db::TQuery& q = ModeQuery();
  loading_ = true;
  SetEnabled(false);
  Progress->Reset();
  Progress->SetMessage("Loading " + PluralCaption + " ...");
  Progress->Show();
  try {
    q.Close();
    q.ParamByName("HPF_DECIMALS").SetAsInteger(core::HomePerForeignDecimals);
    q.Open();
    rowCount_ = q.RecordCount();
    if (uid == 0 || !q.Locate("UID", uid)) q.First();
    Progress->SetMessage("Loading of " + PluralCaption + " is complete.");
  } catch (const std::exception& e) {
    // Undoes the progress box, the disabled form and loading_ before throwing, otherwise the
    // screen would stay locked after a failed load.
    Progress->Hide();
    SetEnabled(true);
    loading_ = false;
    UpdateActions();
    throw base::Exception("An error occurred while loading " + SingularCaption + " master records." + kBreak +
                          e.what());
  }
  Progress->Hide();
  SetEnabled(true);
  loading_ = false;
  UpdateActions();
}

// Activating needs no row, so it stays possible on an empty list; the four actions in the loop
// need one. Close is not touched here.
void TfrmFXCurrency::UpdateActions() {
  const bool rows = !loading_ && rowCount_ > 0;
  actAddMaster->SetEnabled(!loading_);
  for (ui::TAction* a : {actEditMaster, actDeleteMaster, actHistoryMaster, actUsedByMaster}) a->SetEnabled(rows);
}

// Zero means no row, for a query not open yet as well as an empty one, and LoadList reads zero the
// same way.
double TfrmFXCurrency::SelectedUid() {
  db::TQuery& q = ModeQuery();
  return q.Active() && !q.IsEmpty() ? q.FieldByName("UID").AsFloat() : 0;
}

std::string TfrmFXCurrency::SelectedCode() {
  db::TQuery& q = ModeQuery();
  return q.Active() && !q.IsEmpty() ? base::Trim(q.FieldByName("CURCODE").AsString()) : std::string();
}

// Without a home currency the table cannot be used: an already open one is freed, since it read
// its home record when it was created, and the user has to pick a home currency first. Cancelling
// or failing there opens nothing. After that an existing instance is activated, or a new one is
// loaded and run modally until closed.
void TfrmFXCurrency::ShowCurrencyTable() {
  if (core::TFXUtils::GetDefaultCurrencyCode().empty()) {
    if (TfrmFXCurrency* open = FindInstance<TfrmFXCurrency>()) open->Free();
    if (!SelectHomeCurrency()) return;
  }
  if (ActivateInstance<TfrmFXCurrency>()) return;
  ui::TOwned<TfrmFXCurrency> form(CreateSingleInstance<TfrmFXCurrency>());
  coreui::ApplyReadOnlyEditLook(*form);
  form->LoadList();
  form->ShowModal();
}

// Lets the user pick the home currency and returns true only once it is committed. The record is
// made active and home and gets the rate 1.0 in the same transaction, because one unit of home
// currency is worth exactly one of itself.
bool TfrmFXCurrency::SelectHomeCurrency() {
  std::string code;
  {
    ui::TOwned<coreui::TFrmPopDrpCurrencyHomeSelector> lookup(ui::Create<coreui::TFrmPopDrpCurrencyHomeSelector>(nullptr));
    if (lookup->Popup() != ui::mrOk || !lookup->HasRows()) return false;
    code = lookup->GetCurrencyCode();
  }
  db::TDatabase& database = JobDatabase();
  bool started = false;
  try {
    core::TCurrencyRec rec = ReadExisting(code);
    if (rec.IsHome) throw base::Exception("Currency " + code + " is already the Home Currency.");
    if (core::TFXUtils::CurrencyRelatedTrxnsExist())
      throw base::Exception("Currency-dependent transactions (SOs, POs, invoices) already exist.");
    started = core::StartTransactionIfNone(database);
    rec.Modified = true;
    rec.Active = true;
    rec.IsHome = true;
    rec.DisplayFormat = 0;
    core::TFXUtils::SaveCurrencyRec(rec, false);
    SaveRate(code, 1.0);
    core::CommitIfStarted(database, started);
    // Set after the commit, so a failed save leaves the session's currency symbol as it was.
    core::RegionalFormats().CurrencyString = rec.Symbol;
    return true;
  } catch (const std::exception& e) {
    FailAction("An error occurred while activating the new Home Currency:", e, database, started);
    return false;
  }
}

void TfrmFXCurrency::actAddMasterExecute() {
  const int config = core::GetLedgerSettings().GetAccountingConfig();
  // In accounting configurations 1 and 2 a second currency is refused. The count is 1 as long as
  // just one currency is active; where more are active already, another can still be added.
  if ((config == 1 || config == 2) && core::TFXUtils::GetActiveCurrencyCount() == 1) {
    Inform(
        "Multi-currency functions are not supported in Vyx Financials.  You should explore the Financial "
        "Transfer Accounting Configuration option.");
    return;
  }
  std::string code;
  {
    ui::TOwned<coreui::TFrmPopDrpCurrencyActivator> lookup(ui::Create<coreui::TFrmPopDrpCurrencyActivator>(nullptr));
    if (lookup->Popup() != ui::mrOk || !lookup->HasRows()) return;
    code = lookup->GetCurrencyCode();
  }
  db::TDatabase& database = JobDatabase();
  bool started = false;
  double uid = 0;
  try {
    core::TCurrencyRec rec = ReadExisting(code);
    uid = rec.Uid;
    if (rec.Active) throw base::Exception("Currency " + code + " is already active.");
    started = core::StartTransactionIfNone(database);
    rec.Modified = true;
    rec.Active = true;
    core::TFXUtils::SaveCurrencyRec(rec, false);
    Inform("Currency " + code + " (" + rec.Description +
           ") has been activated.  On the next screen, please enter the current exchange rate for this currency.");
    // The activation is already saved but not committed while the rate is asked for. Cancelling
    // throws, which sends the activation to the rollback, so a currency does not become active
    // here without a rate.
    const core::TCurrencyRec entered = TfrmFXCurrencyEditPopup::Execute(code, true);
    if (!entered.Modified) throw base::Exception("The currency must have a current exchange rate in order to be activated.");
    SaveRate(code, entered.ForeignPerHome);
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    FailAction("An error occurred while activating the currency:", e, database, started);
  }
  LoadList(uid);
}

// The dialog runs before the transaction, and the record is then read again, so the entries are
// compared with what is stored now and not with what the dialog was filled from.
void TfrmFXCurrency::actEditMasterExecute() {
  const double uid = SelectedUid();
  const std::string code = SelectedCode();
  if (code.empty()) return;
  const core::TCurrencyRec entered = TfrmFXCurrencyEditPopup::Execute(code, false);
  if (!entered.Modified) return;
  db::TDatabase& database = JobDatabase();
  bool started = false;
  try {
    core::TCurrencyRec rec;
    rec.Code = code;
    core::TFXUtils::GetCurrencyRecByCode(code, rec);
    if (!rec.Found) throw base::Exception("The currency was not found.");
    started = core::StartTransactionIfNone(database);
    // Compared at 8 decimals, as many as the rate field holds: 1.25 against 1.250000001 counts as
    // equal and saves no new rate.
    if (core::CompareAtDecimals(entered.ForeignPerHome, rec.ForeignPerHome, 8) != 0) SaveRate(code, entered.ForeignPerHome);
    if (rec.IsHome && entered.Symbol != rec.Symbol) core::RegionalFormats().CurrencyString = entered.Symbol;
    // The currency record is written only when a text or the display choice differs, so a change
    // of rate alone goes no further than SaveRate.
    if (entered.Description != rec.Description || entered.Symbol != rec.Symbol ||
        entered.DisplayFormat != rec.DisplayFormat) {
      rec.Description = entered.Description;
      rec.Symbol = entered.Symbol;
      rec.DisplayFormat = entered.DisplayFormat;
      rec.Modified = true;
      core::TFXUtils::SaveCurrencyRec(rec, false);
      if (rec.IsHome) HomeRec = rec;
    }
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    FailAction("An error occurred while updating the currency:", e, database, started);
  }
  ShowHomeCaptions();
  LoadList(uid);
}

void TfrmFXCurrency::actDeleteMasterExecute() {
  if (rowCount_ <= 0) return;
  const std::string code = SelectedCode();
  const bool isHome = base::Trim(ModeQuery().FieldByName("DEFAULTCUR").AsString()) == "Y";
  if (isHome) {
    ui::WarningBox("The Home Currency can not be removed.");
    return;
  }
  // Who uses it, at most 100 of each kind, customers first.
  {
    db::TQuery usage("qryUsage");
    core::TFXUtils::AddCurrencyUsedBySelect(usage);
    usage.SQL.Add("order by 2,1");
    usage.ParamByName("N").SetAsInteger(100);
    usage.ParamByName("CURCODE").SetAsString(code);
    usage.Open();
    if (!usage.Eof()) {
      std::string text = "Currency " + code + " cannot be removed." + kBreak +
                         "It is used by the following active customers and suppliers:";
      std::string kind;
      for (; !usage.Eof(); usage.Next()) {
        const std::string type = usage.FieldByName("CTYPE").AsString();
        // The rows come sorted by type and then code, so a heading is due when the type changes;
        // kind starts empty, which gives the first row its heading. Two customers followed by one
        // supplier produce two headings and three codes.
        if (type != kind) {
          kind = type;
          text += kBreak + kBreak + (type == "C" ? "Customers:" : "Suppliers:") + kBreak + std::string(42, '=');
        }
        text += kBreak + usage.FieldByName("CCODE").AsString();
      }
      usage.Close();
      coreui::TfrmMemoDlg::MemoMessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
  }
  const std::string description = ModeQuery().FieldByName("DESCRIPT").AsString();
  if (ui::MessageDlg("Remove currency " + code + " (" + description + ")?  It can be reactivated later if needed.",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  db::TDatabase& database = JobDatabase();
  bool started = false;
  try {
    core::TCurrencyRec rec = ReadExisting(code);
    if (!rec.Active) throw base::Exception("Currency " + code + " is already not active.");
    // Asked again after the confirmation, because a customer or supplier may have taken up the
    // currency while the question was open.
    if (core::TFXUtils::CurrencyUsedByCustSupp(code))
      throw base::Exception("Currency " + code + " cannot be removed.  It is currently used by active customers or suppliers.");
    started = core::StartTransactionIfNone(database);
    rec.Modified = true;
    rec.Active = false;
    core::TFXUtils::SaveCurrencyRec(rec, false);
    core::CommitIfStarted(database, started);
    Inform("Currency " + code + " (" + rec.Description + ") has been removed.");
  } catch (const std::exception& e) {
    FailAction("An error occurred while removing the currency:", e, database, started);
  }
  LoadList();
}

void TfrmFXCurrency::actHistoryMasterExecute() {
  const std::string code = SelectedCode();
  if (code.empty()) return;
  if (base::Trim(ModeQuery().FieldByName("DEFAULTCUR").AsString()) == "Y") {
    Inform("This is your home currency and the exchange rate is always 1");
    return;
  }
  TfrmFXRateHist::ShowHistory(0, 0, code);
}

void TfrmFXCurrency::actUsedByMasterExecute() {
  const ui::TPoint at = coreui::DmModule().Hooks.CursorPos ? coreui::DmModule().Hooks.CursorPos() : ui::TPoint{};
  popUsedBy->Popup(at.X, at.Y);
}

void TfrmFXCurrency::miUsedByClick(const std::string& kind) {
  const std::string code = SelectedCode();
  if (!code.empty()) TfrmFXUsedBy::ShowUsage(code, kind, 0, 0);
}

void TfrmFXCurrency::gridMast_KeyDown(int& key, ui::TShiftState shift) {
  // Plain Enter opens the edit, and only on the active list. Setting key to 0 marks it as handled
  // so that the grid does not act on it too.
  if (key != ui::vk::Return || shift != 0 || mode_ != 0) return;
  key = 0;
  if (SelectedUid() != 0) actEditMaster->Execute();
}

void TfrmFXCurrency::gridMast_ActionClick() {
  if (SelectedUid() != 0) actEditMaster->Execute();
}

// ---- the update dialog

TfrmFXCurrencyEditPopup::TfrmFXCurrencyEditPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmFXCurrencyEditPopup");
  SetCaption("Update Currency");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 470, 290);

  gbRate = new ui::TGroupBox(this);
  gbRate->SetName("gbRate");
  gbRate->SetParent(this);
  gbRate->SetCaption(" Exchange Rate ");
  gbRate->SetBounds(8, 8, 446, 86);
  lblOne = coreui::MakeLabel(this, gbRate, "lblOne", "1", 12, 26, 10);
  lblHome = coreui::MakeLabel(this, gbRate, "lblHome", "", 26, 26, 150);
  lblEquals = coreui::MakeLabel(this, gbRate, "lblEquals", "=", 180, 26, 12);
  edtRate = new ui::TCurrencyEdit(this);
  edtRate->SetName("edtRate");
  edtRate->SetParent(gbRate);
  edtRate->SetBounds(196, 22, 100, 22);
  edtRate->DisplayFormat = "0.########";
  edtRate->DecimalPlaces = 8;
  lblCurrency = coreui::MakeLabel(this, gbRate, "lblCurrency", "", 302, 26, 140);
  lblHomeNote = coreui::MakeLabel(this, gbRate, "lblHomeNote",
                                  "The Home Currency exchange rate can not be updated.  It must always be 1.00.", 12,
                                  56, 420);
  lblHomeNote->SetVisible(false);

  gbInfo = new ui::TGroupBox(this);
  gbInfo->SetName("gbInfo");
  gbInfo->SetParent(this);
  gbInfo->SetCaption(" Currency Info ");
  gbInfo->SetBounds(8, 100, 446, 110);
  lblSymbol = coreui::MakeLabel(this, gbInfo, "lblSymbol", "Symbol:", 12, 26, 70);
  edtSymbol = new ui::TEdit(this);
  edtSymbol->SetName("edtSymbol");
  edtSymbol->SetParent(gbInfo);
  edtSymbol->SetBounds(90, 22, 60, 22);
  edtSymbol->SetMaxLength(10);
  lblDescript = coreui::MakeLabel(this, gbInfo, "lblDescript", "Description:", 12, 56, 70);
  edtDescript = new ui::TEdit(this);
  edtDescript->SetName("edtDescript");
  edtDescript->SetParent(gbInfo);
  edtDescript->SetBounds(90, 52, 200, 22);
  edtDescript->SetMaxLength(100);
  gbDisplay = new ui::TGroupBox(this);
  gbDisplay->SetName("gbDisplay");
  gbDisplay->SetParent(gbInfo);
  gbDisplay->SetCaption(" Forms Display ");
  gbDisplay->SetBounds(300, 16, 136, 76);
  rbSymbol = new ui::TRadioButton(this);
  rbSymbol->SetName("rbSymbol");
  rbSymbol->SetParent(gbDisplay);
  rbSymbol->SetCaption("Symbol");
  rbSymbol->SetBounds(10, 20, 110, 20);
  rbCode = new ui::TRadioButton(this);
  rbCode->SetName("rbCode");
  rbCode->SetParent(gbDisplay);
  rbCode->SetCaption("Currency Code");
  rbCode->SetBounds(10, 46, 110, 20);

  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Update", "", 284, 222, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 374, 222, 80);
  btnCancel->SetCancel(true);

  edtRate->OnChange = [this](ui::TComponent*) { ControlChange(); };
  edtSymbol->OnChange = [this](ui::TComponent*) { ControlChange(); };
  edtDescript->OnChange = [this](ui::TComponent*) { ControlChange(); };
  rbSymbol->OnClick = [this](ui::TComponent*) { ControlChange(); };
  rbCode->OnClick = [this](ui::TComponent*) { ControlChange(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

// Loads the record and fills the dialog; false, after an error box, when the code is unknown. In
// an activation just the rate can be typed, and the rate of the home currency is locked in either
// case.
bool TfrmFXCurrencyEditPopup::Setup(const std::string& code, bool activation) {
  code_ = code;
  activation_ = activation;
  rec_ = {};
  rec_.Code = code;
  core::TFXUtils::GetCurrencyRecByCode(code, rec_);
  if (!rec_.Found) {
    ui::ErrorBox("Currency " + code + " does not exist.");
    return false;
  }
  const core::TCurrencyRec home = core::TFXUtils::GetHomeCurrencyRec();
  // Each assignment below can fire ControlChange, which would compare half-filled fields with
  // rec_; filling_ holds it back until the last one is done.
  filling_ = true;
  lblHome->SetCaption(home.Code + " " + home.Description);
  lblCurrency->SetCaption(rec_.Code + " " + rec_.Description);
  edtRate->SetValue(rec_.ForeignPerHome);
  edtSymbol->SetText(rec_.Symbol);
  edtDescript->SetText(rec_.Description);
  (rec_.DisplayFormat == 0 ? rbSymbol : rbCode)->SetChecked(true);
  filling_ = false;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtSymbol, edtDescript, rbSymbol, rbCode})
    c->SetEnabled(!activation);
  edtRate->SetEnabled(!rec_.IsHome);
  lblHomeNote->SetVisible(rec_.IsHome);
  btnUpdate->SetEnabled(activation);
  // Works out the first state of Update by hand, as the events were held back. An activation whose
  // stored rate is already above zero can be confirmed at once, while an unchanged edit starts
  // disabled.
  ControlChange();
  return true;
}

// Update is enabled when there is something to save. For an edit that means a difference from
// rec_; for an activation a rate above zero is enough, even the stored one, because the rate
// itself has to be confirmed.
void TfrmFXCurrencyEditPopup::ControlChange() {
  if (filling_) return;
  const bool othersChanged = edtSymbol->Text() != rec_.Symbol || edtDescript->Text() != rec_.Description ||
                             DisplayChoice() != rec_.DisplayFormat;
  const bool rateChanged = core::CompareAtDecimals(edtRate->Value(), rec_.ForeignPerHome, 8) != 0;
  btnUpdate->SetEnabled(othersChanged || (activation_ ? edtRate->Value() > 0 : rateChanged));
}

// Checks the input and builds Result; a throw leaves the modal result unset, so the dialog stays
// open.
void TfrmFXCurrencyEditPopup::btnUpdateClick() {
  const double rate = edtRate->Value();
  // The negated test also refuses NaN, which rate <= 0 would let through.
  if (!(rate > 0)) throw core::EVyxError("The exchange rate must be greater than zero.");
  if (!activation_ && base::Trim(edtDescript->Text()).empty()) throw core::EVyxError("The description cannot be blank.");
  // Starting from rec_ keeps the fields the dialog does not edit, such as Uid and IsHome. In an
  // activation the description, symbol and display choice keep their stored values too.
  Result = rec_;
  Result.Modified = true;
  Result.Code = code_;
  Result.ForeignPerHome = rate;
  if (!activation_) {
    Result.Description = base::Trim(edtDescript->Text());
    Result.Symbol = edtSymbol->Text();
    Result.DisplayFormat = DisplayChoice();
  }
  SetModalResult(ui::mrOk);
}

void TfrmFXCurrencyEditPopup::btnCancelClick() { SetModalResult(ui::mrCancel); }

// Modified is set in btnUpdateClick alone, so a failed Setup and a cancelled dialog both come back
// as a record without it, and callers need to test nothing else. Result is returned by value
// because the form is released on the way out.
core::TCurrencyRec TfrmFXCurrencyEditPopup::Execute(const std::string& code, bool activation) {
  ui::TOwned<TfrmFXCurrencyEditPopup> form(CreateSingleInstance<TfrmFXCurrencyEditPopup>());
  if (!form->Setup(code, activation)) return {};
  form->ShowModal();
  return form->Result;
}

}  // namespace ledger
