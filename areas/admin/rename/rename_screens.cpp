/*
 * Fits one common change screen to five kinds of key. A menu routine either brings the open screen
 * to the front or creates one, runs it modally and frees it. While it is set up, a screen takes
 * its texts and limits, binds a lookup to the old-ID edit and names its history table. The
 * inherited change sequence then calls back into the overrides to validate, confirm, prepare and
 * rename. The renames themselves belong to utility classes; those for customers and suppliers
 * report back through the progress object the screen holds.
 */
#include "areas/admin/rename/rename_screens.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "areas/admin/rename/rename_where_used.h"
#include "areas/admin/rename/wc_rename_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/receivables/cust_utils.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "platform/db/query.h"

namespace admin {

namespace {

template <class T>
void ShowRename() {
  if (coreui::TVyxForm::ActivateInstance<T>()) return;
  // The pointer frees the form through Free once ShowModal returns, and also when it throws, so
  // the next menu call finds no stale instance to activate.
  TScreenPtr<T> form(TfrmRenameGUI::Create<T>());
  form->ShowModal();
}

}  // namespace

// ---- Shared by the five screens

void TRenameProgress::Start(const std::string& text, int steps) {
  Text = text;
  Steps = steps;
  // One object serves every rename made on a screen, so the counters of the previous rename must
  // go back to 0 here.
  Stepped = Position = 0;
  screen_.Progress().Reset();
  screen_.Progress().Show();
  screen_.ShowProgress(0, 0, text, steps);
}

// Stepped counts every call, while Position stops at Steps so the gauge cannot run past its end:
// with Steps = 28, a 29th call gives Stepped 29 and Position 28.
void TRenameProgress::Step() {
  ++Stepped;
  screen_.ShowProgress(Position = std::min(Stepped, Steps), 0, Text, Steps);
}

// Fills the gauge whatever the step count was and leaves Stepped alone. A rename announced with 29
// steps that made 28 ends with Position 29 and Stepped 28.
void TRenameProgress::Finish(const std::string& text) {
  Text = text;
  screen_.ShowProgress(Position = Steps, 0, text, Steps);
}

TfrmRenameScreen::~TfrmRenameScreen() {
  // Runs before the base destructor, so the lookup lets go of the old-ID edit while that edit
  // still exists. Lookup is null if setup never reached BindLookup.
  if (Lookup) Lookup->BindEdit(nullptr);
}

void TfrmRenameScreen::ApplyTexts(const TTexts& texts) {
  Title = texts.Title;
  SetCaption(Title);
  grdHistory->Bands(0).Caption = Title + " History";
  lblOldId->SetCaption(texts.OldLabel);
  lblNewId->SetCaption(texts.NewLabel);
  // The length and case rules are just stored here. Initialise applies them to the new-ID edit
  // after SetupScreen, so they must be set by then.
  MaxIdLength = texts.MaxLength;
  UpperCaseIds = texts.UpperCase;
  // A null caption hides the box and leaves its text as it was; the test on the next line keeps
  // the null away from SetCaption.
  chkTradingName->SetVisible(texts.TradingName != nullptr);
  if (texts.TradingName) chkTradingName->SetCaption(texts.TradingName);
  colOldId->SetCaption(texts.OldCaption);
  colNewId->SetCaption(texts.NewCaption);
}

// Keeps a plain pointer: the callers create the lookup with the screen as its owner. The pointer
// must stay valid until the destructor unbinds it.
void TfrmRenameScreen::BindLookup(coreui::TFrmPopDrpSQLLookup* lookup) {
  Lookup = lookup;
  Lookup->BindEdit(edtOldId);
  Lookup->SetDropDownOnNoMatch(true);
}

void TfrmRenameScreen::ResetInput() {
  if (Lookup) Lookup->ClearSearch();
  TfrmRenameGUI::ResetInput();
}

// ---- Customers

TfrmRenameCustomer::TfrmRenameCustomer(ui::TComponent* owner) : TfrmRenameScreen(owner) {
  SetName("frmRenameCustomer");
}

void TfrmRenameCustomer::SetupScreen() {
  TfrmRenameGUI::SetupScreen();
  ApplyTexts({"Customer Name Change", "Old Customer Name:", "New Customer Name:", 50, false,
              "Set Trading Name same as New Customer Name", "Old Name", "New Name"});
  BindLookup(ui::Create<coreui::TFrmPopDrpCustLook>(this));
  // The last two columns are the ones the history filter compares. They hold the names in upper
  // case, so the filter can ignore case while the grid shows the names as they were typed.
  SetHistorySource("CUSTRENAMEHIST", "CUSTRENAMEHIST_ID", "CUSTRENAMEHIST_OLDCUSTNAME", "CUSTRENAMEHIST_NEWCUSTNAME",
                   "CUSTRENAMEHIST_TIME", "CUSTRENAMEHIST_USERNUM", "CUSTRENAMEHIST_OLDNAME_UPPER",
                   "CUSTRENAMEHIST_NEWNAME_UPPER");
}

// An empty result means the rename may go on; other text is the message for the user.
std::string TfrmRenameCustomer::ValidateRename(const std::string& oldId, const std::string& newId) {
  return core::TCustUtils::ValidateRename(oldId, newId);
}

bool TfrmRenameCustomer::Rename(const std::string& oldId, const std::string& newId) {
  return core::TCustUtils::Rename(oldId, newId, chkTradingName->Checked(), &RenameProgress);
}

// ---- Suppliers

TfrmRenameSupplier::TfrmRenameSupplier(ui::TComponent* owner) : TfrmRenameScreen(owner) {
  SetName("frmRenameSupplier");
}

void TfrmRenameSupplier::SetupScreen() {
  TfrmRenameGUI::SetupScreen();
  ApplyTexts({"Supplier Name Change", "Old Supplier Name:", "New Supplier Name:", 50, false,
              "Set Trading Name same as New Supplier Name", "Old Name", "New Name"});
  BindLookup(ui::Create<coreui::TFrmPopDrpSuppLook>(this));
  SetHistorySource("SUPPRENAMEHIST", "SUPPRENAMEHIST_ID", "SUPPRENAMEHIST_OLDSUPPNAME", "SUPPRENAMEHIST_NEWSUPPNAME",
                   "SUPPRENAMEHIST_TIME", "SUPPRENAMEHIST_USERNUM", "SUPPRENAMEHIST_OLDNAME_UPPER",
                   "SUPPRENAMEHIST_NEWNAME_UPPER");
}

std::string TfrmRenameSupplier::ValidateRename(const std::string& oldId, const std::string& newId) {
  std::string message;
  // The answer comes back through the message parameter, so a message left empty counts as valid.
  purchasing::TSuppUtils::ValidateRename(oldId, newId, message);
  return message;
}

bool TfrmRenameSupplier::Rename(const std::string& oldId, const std::string& newId) {
  return purchasing::TSuppUtils::Rename(oldId, newId, chkTradingName->Checked(), &RenameProgress);
}

// ---- Items

TfrmRenameItem::TfrmRenameItem(ui::TComponent* owner) : TfrmRenameScreen(owner) { SetName("frmRenameItem"); }

void TfrmRenameItem::SetupScreen() {
  TfrmRenameGUI::SetupScreen();
  ApplyTexts({"Item ID Change", "Old Item ID:", "New Item ID:", 30, false, nullptr, "Old ID", "New ID"});
  BindLookup(ui::Create<coreui::TFrmPopDrpItemLookup>(this));
  SetHistorySource("ITEMRENAMEHIST", "ITEMRENAMEHIST_ID", "ITEMRENAMEHIST_OLDITEMID", "ITEMRENAMEHIST_NEWITEMID",
                   "ITEMRENAMEHIST_TIME", "ITEMRENAMEHIST_USERNUM", "ITEMRENAMEHIST_OLDID_UPPER",
                   "ITEMRENAMEHIST_NEWID_UPPER");
}

std::string TfrmRenameItem::ValidateRename(const std::string& oldId, const std::string& newId) {
  std::string message;
  items::TItemUtils::ValidateRename(oldId, newId, message);
  return message;
}

bool TfrmRenameItem::ConfirmWhereUsed(const std::string& oldId) { return TfrmRenameItemWhereUsed::Confirm(oldId); }

// Sets a context variable in Firebird's USER_TRANSACTION namespace, which lives and dies with the
// current transaction. The trigger itself is not altered, so other connections still have it
// working, and a commit or rollback removes the flag without any clean-up.
bool TfrmRenameItem::PrepareTransaction() {
  bool set = false;
  try {
    db::TQuery q;
    q.SetDatabase(core::TDMVyx::GetJobDatabase());
    q.SQL.SetText("select RDB$SET_CONTEXT('USER_TRANSACTION', 'BRUL_ITEM_RENAME', 'T') from RDB$DATABASE");
    q.Open();
    q.Close();
    // Reading the flag back proves it is set in the transaction the rename will use. An unset
    // variable reads as null, which does not equal "T", and the change is then refused.
    q.SQL.SetText("select RDB$GET_CONTEXT('USER_TRANSACTION', 'BRUL_ITEM_RENAME') from RDB$DATABASE");
    q.Open();
    set = !q.Eof() && q.Fields(0).AsString() == "T";
    q.Close();
  } catch (const std::exception& e) {
    // A database error becomes a message and a false result, which makes the change sequence roll
    // back instead of renaming with the trigger still active.
    core::ShowErrorBox(std::string("Could not inactivate the ITEMUDF trigger:\r\r") + e.what());
    return false;
  }
  if (!set) core::ShowErrorBox("Could not inactivate the ITEMUDF trigger.  This Item ID cannot be changed.");
  return set;
}

bool TfrmRenameItem::Rename(const std::string& oldId, const std::string& newId) {
  // No progress object is passed, so RenameProgress keeps its initial values on this screen.
  return items::TItemUtils::Rename(oldId, newId);
}

// ---- Work centres

bool TfrmRenameWorkcenterKind::ConfirmWhereUsed(const std::string& oldId) {
  return TfrmRenameWorkcenterWhereUsed::Confirm(oldId);
}

TfrmRenameWorkcenter::TfrmRenameWorkcenter(ui::TComponent* owner) : TfrmRenameWorkcenterKind(owner) {
  SetName("frmRenameWorkcenter");
}

void TfrmRenameWorkcenter::SetupScreen() {
  TfrmRenameGUI::SetupScreen();
  ApplyTexts({"Work Center ID Change", "Old Work Center ID:", "New Work Center ID:", 12, true, nullptr, "Old ID",
              "New ID"});
  BindLookup(ui::Create<coreui::TFrmPopDrpWCWrkCent>(this));
  // Work centre IDs are kept in upper case, so the ID columns serve as filter columns too and no
  // separate upper-case pair is named.
  SetHistorySource("WCRENAMEHIST", "WCRENAMEHIST_ID", "WCRENAMEHIST_OLDWCNAME", "WCRENAMEHIST_NEWWCNAME",
                   "WCRENAMEHIST_TIME", "WCRENAMEHIST_USERID", "WCRENAMEHIST_OLDWCNAME", "WCRENAMEHIST_NEWWCNAME");
}

std::string TfrmRenameWorkcenter::ValidateRename(const std::string& oldId, const std::string& newId) {
  return TWorkcenterUtils::ValidateRename(oldId, newId);
}

bool TfrmRenameWorkcenter::Rename(const std::string& oldId, const std::string& newId) {
  return TWorkcenterUtils::Rename(oldId, newId);
}

// ---- Subcontractors

TfrmRenameSubcon::TfrmRenameSubcon(ui::TComponent* owner) : TfrmRenameWorkcenterKind(owner) { SetName("frmRenameSubcon"); }

void TfrmRenameSubcon::SetupScreen() {
  TfrmRenameGUI::SetupScreen();
  ApplyTexts({"Subcontractor ID Change", "Old Subcontractor ID:", "New Subcontractor ID:", 12, true, nullptr,
              "Old ID", "New ID"});
  BindLookup(ui::Create<coreui::TFrmPopDrpWCSubCntr>(this));
  // As for work centres, the ID columns are named twice: once for display and once for the filter.
  SetHistorySource("SUBCONRENAMEHIST", "SUBCONRENAMEHIST_ID", "SUBCONRENAMEHIST_OLDSUBCONID",
                   "SUBCONRENAMEHIST_NEWSUBCONID", "SUBCONRENAMEHIST_TIME", "SUBCONRENAMEHIST_USERID",
                   "SUBCONRENAMEHIST_OLDSUBCONID", "SUBCONRENAMEHIST_NEWSUBCONID");
}

std::string TfrmRenameSubcon::ValidateRename(const std::string& oldId, const std::string& newId) {
  return TSubconUtils::ValidateRename(oldId, newId);
}

bool TfrmRenameSubcon::Rename(const std::string& oldId, const std::string& newId) {
  return TSubconUtils::Rename(oldId, newId);
}

void ShowRenameCustomer() { ShowRename<TfrmRenameCustomer>(); }
void ShowRenameSupplier() { ShowRename<TfrmRenameSupplier>(); }
void ShowRenameItem() { ShowRename<TfrmRenameItem>(); }
void ShowRenameWorkcenter() { ShowRename<TfrmRenameWorkcenter>(); }
void ShowRenameSubcon() { ShowRename<TfrmRenameSubcon>(); }

}  // namespace admin
