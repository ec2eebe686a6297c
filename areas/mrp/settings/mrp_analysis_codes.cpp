/*
 * Maintains analysis codes, the items under each, and the recurring analyses run on them. The list
 * page shows the codes by next analysis date; choosing one opens the items page, which
 * LoadMemberPage fills from the selected row. A click in the action column reads the code afresh
 * into work_, then starts an analysis or offers to continue, cancel or complete the running one.
 * Status 1 means in progress. Changes are written inside company transactions through TItemUtils,
 * and the lists are reloaded afterwards so that the screen follows the database.
 */
#include "areas/mrp/settings/mrp_analysis_codes.h"

#include <tuple>

#include "areas/inventory/views/item_proj_qty.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/item_history.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/settings/mrp_analysis_lists.h"
#include "areas/mrp/settings/mrp_analysis_popups.h"
#include "areas/mrp/settings/mrp_analysis_texts.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/screen_steps.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/member_lists.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

const std::string kNoun = kAnalysisNoun;

// Loading the lists and writing a code fail as ordinary errors, which the exception manager reports as
// unexpected; the analysis and item steps as the program's own.
template <class F>
void InCodeTransaction(const std::string& prefix, F&& work) {
  // Only the exception type changes; the message is passed on as it was. Exceptions of other types
  // go through untouched.
  try {
    core::InCompanyTransaction(prefix, std::forward<F>(work));
  } catch (const core::EVyxError& e) {
    throw base::Exception(e.what());
  }
}

}  // namespace

// Hands the shared code and member screen the table, key and procedure names it works with, then
// adds the columns, buttons and menu specific to analyses. BuildLayout relies on the pages, grids
// and panels that the base class provides.
TfrmMRPAnalysisCodes::TfrmMRPAnalysisCodes(ui::TComponent* owner)
    : coreui::TfrmCodeMembers(owner, {kAnalysisNoun, "trnMRPAnalysis", "MRPSETAN_ID", "MRPSETAN_ITEM_ID",
                                      "MRPSETAN_ITEM_ITEMCODE", "SP_MRPSETAN_ITEM_PAGELIST", "MASTID"}) {
  SetName("frmMRPAnalysisCodes");
  SetCaption("MRP Analysis Codes");
  SetBounds(0, 0, 900, 560);
  SetPosition(ui::TPosition::poScreenCenter);
  allRecordsWhenOnePage_ = true;
  BuildLayout();
}

// Makes list failures ordinary exceptions, the same kind that InCodeTransaction ends in.
void TfrmMRPAnalysisCodes::RaiseListError(const std::string& message) { throw base::Exception(message); }

TfrmMRPAnalysisCodes* TfrmMRPAnalysisCodes::Instance() { return FindInstance<TfrmMRPAnalysisCodes>(); }

// Keeps one instance: if the screen is already open it is activated and nothing is reloaded.
// Otherwise the list is chosen and loaded before the form is shown.
void TfrmMRPAnalysisCodes::ShowCodes() {
  if (ActivateInstance<TfrmMRPAnalysisCodes>()) return;
  auto* form = CreateSingleInstance<TfrmMRPAnalysisCodes>();
  // The form is not owned by a local variable here, so it has to free itself on closing.
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->pgcMain->SetActivePage(form->tsList);
  form->LoadCodeList(0);
  form->Show();
}

// Runs once from the constructor. Column field names must match the column names and aliases in
// the queries of LoadCodeList and LoadMemberPage, or the cells have nothing to show.
void TfrmMRPAnalysisCodes::BuildLayout() {
  tsList->SetCaption("&List");
  lblListBand->SetCaption(kNoun + "s");
  // Shortens the calls below, which differ only in panel, texts and action.
  auto button = [this](ui::TPanel* panel, const std::string& name, const std::string& caption,
                       const std::string& hint, std::function<void()> action) {
    return AddButton(panel, name, caption, hint, std::move(action));
  };
  btnAddMaster = button(pnlListButtons, "btnAddMaster", "&Add", "Add a new " + kNoun + " (Alt-A)",
                        [this] { actAddMasterExecute(); });
  btnEditMaster = button(pnlListButtons, "btnEditMaster", "&Edit", "Edit this " + kNoun + " (Alt-E)",
                         [this] { actEditMasterExecute(); });
  btnDeleteMaster = button(pnlListButtons, "btnDeleteMaster", "&Delete", "Delete this " + kNoun + " (Alt-D)",
                           [this] { actDeleteMasterExecute(); });
  btnSearchMaster = button(pnlListButtons, "btnSearchMaster", "&Search", "Item Search options  (Alt-S)",
                           [this] { actSearchExecute(); });
  btnHistoryMaster = button(pnlListButtons, "btnHistoryMaster", "&History", "History for this " + kNoun + " (Alt-H)",
                            [this] { actHistoryMasterExecute(); });
  btnOutputMaster = button(pnlListButtons, "btnOutputMaster", "&Output", "Output the list (Alt-O)",
                           [this] { actOutputMasterExecute(); });
  btnRefreshMaster = button(pnlListButtons, "btnRefreshMaster", "&Refresh", "Refresh the data in the list (Alt-R)",
                            [this] { actRefreshMasterExecute(); });
  btnCloseMaster = button(pnlListButtons, "btnCloseMaster", "&Close", "Close this screen (Alt-C)", [this] { Close(); });

  // Holds no text of its own: the query fills this field with the status, and the image callback
  // below turns it into a picture.
  grdCodes->CreateColumn("ACTION_IMG_IDX", "Action")->SetWidth(48);
  for (const auto& [field, caption, width] : std::initializer_list<std::tuple<const char*, const char*, int>>{
           {"MRPSETAN_CODE", "Analysis Code", 120},
           {"MRPSETAN_DESC", "Description", 240},
           {"MRPSETAN_MORP", "Mfg or Purch", 90},
           {"MRPSETAN_FREQ_DISP", "Frequency", 80},
           {"MRPSETAN_LASTDATE", "Last Analysis", 100},
           {"MRPSETAN_NEXTDATE", "Next Analysis", 100},
           {"MRPSETAN_STATUS_DISP", "Status", 90}})
    grdCodes->CreateColumn(field, caption)->SetWidth(width);
  // Kept in the grid but out of sight, as the key of the row.
  grdCodes->CreateColumn("MRPSETAN_ID", "MRPSETAN_ID")->SetVisible(false);
  // Status 1 shows the continue image and any other value the start image, the same split that
  // ActionHint and ActionClick make.
  ShowImageColumn(grdCodes->ColumnByFieldName("ACTION_IMG_IDX"), [](int status) {
    return TMrpImages::Index(status == 1 ? TMrpImage::Continue : TMrpImage::Start);
  });
  // The next analysis date is drawn in relation to the server's date, so a wrong clock on the
  // workstation doesn't affect it.
  grdCodes->ColumnByFieldName("MRPSETAN_NEXTDATE")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    coreui::DrawDueDate(info, serverDate_);
  };
  // Fires for a click on any cell; ActionClick itself ignores columns other than the action one.
  grdCodes->OnClick = [this](ui::TComponent*) { ActionClick(); };
  grdCodes->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int mx, int my) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    bool hand = false;
    std::string hint;
    // Remembered on each move because the click event carries no position. ActionClick opens the
    // popup menu at this point.
    mouse_ = {mx, my};
    if (grdCodes->CellAt(mx, my, row, column) && column && column->FieldName() == "ACTION_IMG_IDX") {
      const base::Variant value = grdCodes->DrawCell(row, column).Value;
      // A null cell counts as status 0 and so gets the hint for starting an analysis.
      hint = ActionHint(value.IsNull() ? 0 : value.AsInteger(), hand);
    }
    // Set on every move, also outside the action column, so that the hint and the hand cursor
    // disappear when the mouse leaves it.
    grdCodes->SetHint(hint);
    grdCodes->SetCursor(hand ? ui::crHandPoint : ui::crDefault);
  };
  grdCodes->OnDblClick = [this](ui::TComponent*) { CodeChosen(); };
  grdCodes->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return && codeCount_ > 0) {
      // Clearing the key marks Return as handled, so the grid doesn't act on it as well.
      key = 0;
      CodeChosen();
    }
  };
  // Opened only by ActionClick, after work_ has been read and found in progress. The three
  // handlers rely on that and don't read the code again.
  popAnalysis = ui::Create<ui::TPopupMenu>(this);
  popAnalysis->SetName("popAnalysis");
  miContinue = popAnalysis->Items()->AddItem(
      "Continue Analysis", [this](ui::TComponent*) { ContinueAnalysis(); }, "miContinue", this);
  miCancel = popAnalysis->Items()->AddItem(
      "Cancel Analysis", [this](ui::TComponent*) { CancelAnalysis(); }, "miCancel", this);
  miComplete = popAnalysis->Items()->AddItem(
      "Complete Analysis", [this](ui::TComponent*) { CompleteAnalysis(); }, "miComplete", this);

  btnAddDetail = button(pnlItemButtons, "btnAddDetail", "&Add", "Add a new Item (Ins or Alt-A)",
                        [this] { actAddDetailExecute(); });
  btnDeleteDetail = button(pnlItemButtons, "btnDeleteDetail", "&Delete", "Delete this Item (Del or Alt-D)",
                           [this] { actDeleteDetailExecute(); });
  btnMRPDetail = button(pnlItemButtons, "btnMRPDetail", "&MRP", "MRP Settings for this item (Alt-M)",
                        [this] { actMRPDetailExecute(); });
  btnStatusDetail = button(pnlItemButtons, "btnStatusDetail", "S&tatus", "View Stock Status for this item",
                           [this] { actStockStatusDetailExecute(); });
  btnHistoryDetail = button(pnlItemButtons, "btnHistoryDetail", "&History", "View transaction history for this item",
                            [this] { actItemHistoryDetailExecute(); });
  btnSearchDetail = button(pnlItemButtons, "btnSearchDetail", "&Search", "Item Search options  (Alt-S)",
                           [this] { actSearchExecute(); });
  btnOutputDetail = button(pnlItemButtons, "btnOutputDetail", "&Output", "Output the list (Alt-O)",
                           [this] { actOutputDetailExecute(); });
  btnCloseDetail = button(pnlItemButtons, "btnCloseDetail", "&Close", "Close this screen (Alt-C)", [this] { Close(); });
  btnPrev->SetCaption("&Prev");
  btnNext->SetCaption("&Next");
  lblPage->SetCaption("Page #");
  for (const auto& [field, caption, width] : std::initializer_list<std::tuple<const char*, const char*, int>>{
           {"MRPSETAN_ITEM_ITEMCODE", "Item ID", 140},
           {"DESCRIPT", "Description", 280},
           {"MORP", "M/P", 40},
           {"ITEM_ORDERPOLICY_TXT", "Order Policy", 130},
           {"MRPSETAN_CODE", "Cycle Code", 120},
           {"MRPSETAN_ITEM_COMPLETE", "Analysis Complete", 120},
           {"MRPSETAN_ITEM_ID", "MRPSETAN_ITEM_ID", 64}})
    grdItems->CreateColumn(field, caption)->SetWidth(width);
  // The field holds 1 or 0, so it is shown as a check box, with the two values given as text.
  ui::TGridColumn* complete = grdItems->ColumnByFieldName("MRPSETAN_ITEM_COMPLETE");
  complete->Kind = ui::TColumnKind::ckCheck;
  complete->CheckedValue = "1";
  complete->UncheckedValue = "0";
  // These columns are hidden rather than left out. LoadMemberPage shows the completion column
  // while an analysis runs, and actOutputDetailExecute shows the code column for the length of an
  // output.
  for (const char* hidden : {"MRPSETAN_CODE", "MRPSETAN_ITEM_COMPLETE", "MRPSETAN_ITEM_ID"})
    grdItems->ColumnByFieldName(hidden)->SetVisible(false);
  UpdateActions();
}

// ---- Lists -------------------------------------------------------------------------------------------------

double TfrmMRPAnalysisCodes::SelectedCodeId() {
  // Returns 0 when there is no row to read, which spares callers from touching a closed or empty
  // query.
  if (codeCount_ == 0 || !qryCodes.Active() || qryCodes.IsEmpty()) return 0;
  return qryCodes.FieldByName("MRPSETAN_ID").AsFloat();
}

// keepId is the code to return to after loading. Callers pass 0 when there is none, as on opening
// or after a delete.
void TfrmMRPAnalysisCodes::LoadCodeList(double keepId) {
  LoadCodes(
      [this] {
        // The text never changes, so it is set on the first load and reused by later ones.
        if (!qryCodes.SQL.Empty()) return;
        // Sorted with the earliest next analysis first. The status is selected twice: as display
        // text, and as a number with null turned into 0 for the action image.
        qryCodes.SQL.SetText("select MSA.MRPSETAN_ID, MSA.MRPSETAN_CODE, MSA.MRPSETAN_DESC, MSA.MRPSETAN_LASTDATE, "
                             "MSA.MRPSETAN_NEXTDATE, " +
                             FrequencyTextSql("MSA.MRPSETAN_FREQ") +
                             " MRPSETAN_FREQ_DISP, MSA.MRPSETAN_FREQ_DAYS, MSA.MRPSETAN_MORP, MSA.MRPSETAN_STATUS, " +
                             AnalysisStatusTextSql("MSA.MRPSETAN_STATUS") +
                             " MRPSETAN_STATUS_DISP, coalesce(MSA.MRPSETAN_STATUS, 0) ACTION_IMG_IDX from MRPSETAN MSA "
                             "order by MSA.MRPSETAN_NEXTDATE ASC");
      },
      keepId);
}

// Shows the items of the selected code. keepItem names the item to return to, for example one just
// added.
void TfrmMRPAnalysisCodes::LoadMemberPage(const std::string& keepItem) {
  // Copies the selected code into fields that the rest of the items page uses, such as kind_ for
  // the add rules and status_ for the completion column. With no codes the earlier values stay as
  // they are.
  if (codeCount_ > 0) {
    codeId_ = qryCodes.FieldByName("MRPSETAN_ID").AsFloat();
    code_ = qryCodes.FieldByName("MRPSETAN_CODE").AsString();
    description_ = qryCodes.FieldByName("MRPSETAN_DESC").AsString();
    kind_ = qryCodes.FieldByName("MRPSETAN_MORP").AsString();
    status_ = qryCodes.FieldByName("MRPSETAN_STATUS").AsInteger();
  }
  LoadMembers(
      codeId_,
      [this] {
        // Rebuilt for each load because FirstSkip puts the current page's row range into the text.
        // The join to ITEM means that a member without an item record is not listed.
        qryItems.SQL.SetText("select " + paging_.FirstSkip() +
                             "MSAI.MRPSETAN_ITEM_ID, MSAI.MRPSETAN_ITEM_ITEMCODE, I.DESCRIPT, I.MORP, " +
                             OrderPolicyTextSql("I.ITEM_ORDERPOLICY") +
                             " ITEM_ORDERPOLICY_TXT, MSA.MRPSETAN_CODE, MSAI.MRPSETAN_ITEM_COMPLETE from MRPSETAN_ITEM "
                             "MSAI join MRPSETAN MSA on MSA.MRPSETAN_ID = MSAI.MRPSETAN_ITEM_MASTID join ITEM I on "
                             "I.ITEMCODE = MSAI.MRPSETAN_ITEM_ITEMCODE where MSAI.MRPSETAN_ITEM_MASTID = :THIS_MASTID "
                             "order by MSAI.MRPSETAN_ITEM_ITEMCODE");
        // Must follow the SQL text, which defines the parameter.
        qryItems.ParamByName("THIS_MASTID").SetAsFloat(codeId_);
      },
      keepItem);
  lblItemsBand->SetCaption("Items (" + kind_ + ") for Analysis Code " + code_ + " - " + description_);
  // Completion marks have meaning only during an analysis; cancelling and completing both reset
  // them.
  grdItems->ColumnByFieldName("MRPSETAN_ITEM_COMPLETE")->SetVisible(status_ == 1);
  // A control that can't take the focus, for instance on a hidden page, must not be given it.
  if (grdItems->CanFocus()) grdItems->SetFocus();
}

// Derives each button's state from the active page and the rows present. Edit, for example, needs
// the list page and at least one code, while Search works on both pages.
void TfrmMRPAnalysisCodes::UpdateActions() {
  const bool enabled = pgcMain->Enabled();
  const bool list = pgcMain->ActivePage() == tsList, items = pgcMain->ActivePage() == tsItems;
  const bool codes = codeCount_ > 0;
  btnAddMaster->SetEnabled(enabled && list);
  for (ui::TButton* b : {btnEditMaster, btnDeleteMaster, btnHistoryMaster, btnOutputMaster})
    b->SetEnabled(enabled && list && codes);
  for (ui::TButton* b : {btnSearchMaster, btnSearchDetail}) b->SetEnabled(enabled);
  btnAddDetail->SetEnabled(enabled && items);
  for (ui::TButton* b : {btnDeleteDetail, btnMRPDetail, btnStatusDetail, btnHistoryDetail, btnOutputDetail})
    b->SetEnabled(enabled && items && memberRows_);
}

// Sets hand to true for either status, since an action cell can always be clicked. The caller
// starts with false, so other cells keep the normal cursor.
std::string TfrmMRPAnalysisCodes::ActionHint(int status, bool& hand) {
  hand = true;
  return status == 1 ? "Click to continue, cancel, or complete the analysis currently in progress."
                     : "Click to start a new analysis.";
}

void TfrmMRPAnalysisCodes::CodeChosen() {
  if (codeCount_ == 0) return;
  pgcMain->SetActivePage(tsItems);
  // Called directly so that the items page is loaded even though the page was changed by code and
  // not by a click on its tab.
  pgcMainChange();
}

// ---- Items -------------------------------------------------------------------------------------------------

bool TfrmMRPAnalysisCodes::DetailRecExists(double codeId, const std::string& itemCode) {
  // A null first value means that no row matched, so the item is not yet under this code. The same
  // item may still belong to other codes.
  return !FirstValue("DetailRecExists",
                     "select first 1 MRPSETAN_ITEM_ID from MRPSETAN_ITEM where MRPSETAN_ITEM_MASTID = :THIS_MASTID and "
                     "MRPSETAN_ITEM_ITEMCODE = :THIS_ITEMCODE",
                     {{"THIS_MASTID", codeId}, {"THIS_ITEMCODE", itemCode}})
              .IsNull();
}

// Returns the reason an item can't be added, or an empty text when it can. It depends on kind_, so
// LoadMemberPage must have run for the current code.
std::string TfrmMRPAnalysisCodes::ItemRefusal(const std::string& itemCode) const {
  // Inactive items are refused for both kinds of code. The two tests further down concern
  // manufactured items only, so a P code returns before them.
  if (items::TItemUtils::GetItemStatus(itemCode) == 1)
    return itemCode + " is inactive and cannot be added to an Analysis Code.";
  if (kind_ != "M") return {};
  if (items::TItemUtils::GetCustMade(itemCode))
    return itemCode + " is a One-Off item and cannot be added to an Analysis Code.";
  if (items::TItemUtils::GetBOMTypeStrCached(itemCode) == "P")
    return itemCode + " is a Phantom item and cannot be added to an Analysis Code.";
  return {};
}

// Returns true only when the row was inserted. The refusal rules come first, then the duplicate
// test, and each shows its own message before giving up.
bool TfrmMRPAnalysisCodes::AddItem(const std::string& itemCode) {
  const std::string refusal = ItemRefusal(itemCode);
  if (!refusal.empty()) {
    ui::WarningBox(refusal);
    return false;
  }
  if (DetailRecExists(codeId_, itemCode)) {
    core::ShowErrorBox("A record already exists for item " + itemCode + " for this " + kNoun);
    return false;
  }
  // Uses the company transaction directly, so a failure here keeps the program's own error type,
  // unlike in SaveCode.
  core::InCompanyTransaction("An error occurred while adding the detail record.\r\n",
                                  [&] { items::TItemUtils::InsertMRPSetAnCodeItem(itemCode, codeId_); });
  return true;
}

void TfrmMRPAnalysisCodes::actAddDetailExecute() {
  // A reference to the member pointer, not a copy: the window created below is stored in the form
  // and reused the next time. M and P codes each keep their own lookup.
  coreui::TFrmPopDrpRepeaterItemLookup*& lookup = kind_ == "M" ? MItemLookup : PItemLookup;
  if (!lookup) {
    if (kind_ == "M") {
      lookup = ui::Create<coreui::TFrmPopDrpRepeaterItemMLookup>(this);
      lookup->SetCaption("Add M Items to Analysis Code");
    } else {
      lookup = ui::Create<coreui::TFrmPopDrpRepeaterItemPLookup>(this);
      lookup->SetCaption("Add P Items to Analysis Code");
    }
  }
  // The page is reloaded after each accepted item, with that item as the one to return to. A false
  // result tells the lookup that nothing was added.
  coreui::AddItemsThroughLookup(*lookup, [this](const std::string& item) {
    if (!AddItem(item)) return false;
    LoadMemberPage(item);
    return true;
  });
}

// Takes the key of the membership row, not of the code or the item. It leaves the reloading of the
// page to its caller.
void TfrmMRPAnalysisCodes::DeleteMember(double memberId) {
  core::InCompanyTransaction("An error occurred while deleting the detail record.\r\n",
                             [&] { items::TItemUtils::DeleteMRPSetAnCodeItem(memberId); });
}

void TfrmMRPAnalysisCodes::actMRPDetailExecute() {
  if (!memberRows_) return;
  // Taken before the settings screen opens, because the reload afterwards needs the item and
  // replaces the rows it is read from.
  const std::string item = CurrentMemberItem();
  items::TMRPSetAnRec rec;
  items::TItemUtils::GetMRPSetAnRec(codeId_, rec);
  TfrmMRPSetup::ShowForAnalysisCode(rec, item);
  // The settings may have changed what this page shows, such as the order policy, so the row is
  // read again.
  LoadMemberPage(item);
}

void TfrmMRPAnalysisCodes::actStockStatusDetailExecute() {
  if (memberRows_) inventory::ShowStockStatus(CurrentMemberItem(), inventory::TfrmItemProjQty::pgStock, 0, -1);
}

void TfrmMRPAnalysisCodes::actItemHistoryDetailExecute() {
  if (memberRows_) items::ShowItemHistory(CurrentMemberItem(), true);
}

void TfrmMRPAnalysisCodes::actOutputDetailExecute() {
  base::TStringList hidden;
  hidden.Add("MRPSETAN_ITEM_ID");
  // Outside an analysis the completion column is hidden on screen and is kept out of the output
  // too.
  if (status_ != 1) hidden.Add("MRPSETAN_ITEM_COMPLETE");
  ui::TGridColumn* code = grdItems->ColumnByFieldName("MRPSETAN_CODE");
  // The code is the same on every row and so hidden on screen, but an output stands on its own and
  // should carry it. The column is hidden again once the output is done.
  code->SetVisible(true);
  coreui::TFrmGridOutput::Execute(grdItems, kNoun + " " + code_ + " - " + description_, &hidden);
  code->SetVisible(false);
}

// ---- Codes -------------------------------------------------------------------------------------------------

void TfrmMRPAnalysisCodes::SaveCode(const items::TMRPSetAnRec& rec, bool insert) {
  // Adding and editing share this path and differ only in the insert flag and the message prefix.
  // The list is reloaded after the transaction, so a failed save leaves it as it was.
  InCodeTransaction(insert ? "An error occurred while adding the Analysis Code information.\r\n"
                           : "An error occurred while saving changes to the Analysis Code information.\r\n",
                    [&] { items::TItemUtils::SaveMRPSetAnRec(rec, insert); });
  LoadCodeList(rec.Id);
}

void TfrmMRPAnalysisCodes::actAddMasterExecute() {
  // An id of 0 asks the popup for a new code; actEditMasterExecute passes the selected one
  // instead. Without Accepted nothing is written.
  const items::TMRPSetAnRec rec = TfrmMRPAnalysisEditPopup::Execute(0);
  if (rec.Accepted) SaveCode(rec, true);
}

void TfrmMRPAnalysisCodes::actEditMasterExecute() {
  if (codeCount_ == 0) return;
  const items::TMRPSetAnRec rec = TfrmMRPAnalysisEditPopup::Execute(SelectedCodeId());
  if (rec.Accepted) SaveCode(rec, false);
}

void TfrmMRPAnalysisCodes::actDeleteMasterExecute() {
  if (codeCount_ == 0) return;
  // The code's items and history go with it in the database.
  if (DeleteSelectedCode("MRPSETAN", "MRPSETAN_CODE", "MRPSETAN_DESC")) LoadCodeList(0);
}

void TfrmMRPAnalysisCodes::actSearchExecute() {
  // An item is suggested only from the items page, where one is selected. The kind comes from the
  // selected code and stays empty when there are no codes.
  const std::string item = pgcMain->ActivePage() == tsItems ? CurrentMemberItem() : std::string();
  const std::string kind = codeCount_ > 0 ? qryCodes.FieldByName("MRPSETAN_MORP").AsString() : std::string();
  const TMRPSetAnSearchOptionRec search = TfrmMRPAnalysisSearchPopup::Execute(item, kind);
  if (!search.Accepted) return;
  // Option 0 lists the codes of one item and 1 the items that have codes. Any other value lists
  // the items without codes.
  switch (search.Option) {
    case 0: TfrmMRPAnalysisCodesForItem::ShowForItem(search); break;
    case 1: TfrmMRPAnalysisItemsWithCodes::ShowList(search); break;
    default: TfrmMRPAnalysisItemsWithoutCodes::ShowList(search); break;
  }
}

void TfrmMRPAnalysisCodes::actHistoryMasterExecute() {
  if (codeCount_ > 0) TfrmMRPAnalysisHist::ShowHistory(0, 0, SelectedCodeId());
}

void TfrmMRPAnalysisCodes::actOutputMasterExecute() {
  // The key and the action image are of no use in an output, so both are left out.
  base::TStringList hidden;
  hidden.Add("MRPSETAN_ID");
  hidden.Add("ACTION_IMG_IDX");
  coreui::TFrmGridOutput::Execute(grdCodes, kNoun + "s", &hidden);
}

// ---- Analyses ----------------------------------------------------------------------------------------------

bool TfrmMRPAnalysisCodes::ReadWorkingCode() {
  // Reads the code from the database rather than the grid, whose rows may be out of date when
  // several users work on the same codes. Returns false after telling the user and reloading the
  // list if the code is gone.
  const double id = SelectedCodeId();
  // Cleared first so that a Found left over from the previous code can't pass for this one.
  work_ = items::TMRPSetAnRec();
  items::TItemUtils::GetMRPSetAnRec(id, work_);
  if (work_.Found) return true;
  ui::InformationBox("The analysis code was not found (another user may have deleted it).");
  LoadCodeList(0);
  return false;
}

// Compares what the grid shows with what the database says before acting. If they agree, status 0
// leads to a new analysis and status 1 to the menu. If they differ, another user got there first,
// so the user is told and the list reloaded.
void TfrmMRPAnalysisCodes::ActionClick() {
  ui::TGridColumn* column = grdCodes->FocusedColumn();
  if (codeCount_ == 0 || !column || column->FieldName() != "ACTION_IMG_IDX") return;
  // Read before ReadWorkingCode, which may reload the list and with it the current row.
  const bool shownInProgress = qryCodes.FieldByName("ACTION_IMG_IDX").AsInteger() == 1;
  if (!ReadWorkingCode()) return;
  if (!shownInProgress) {
    if (work_.Status == 1) {
      ui::InformationBox("An analysis is already in progress for this Code (another user may have initiated it).");
      LoadCodeList(work_.Id);
      return;
    }
    StartAnalysis();
    return;
  }
  if (work_.Status != 1) {
    ui::InformationBox("The analysis that had been in progress for this Code has now been completed or canceled "
                       "(probably by another user).");
    LoadCodeList(work_.Id);
    return;
  }
  // The mouse position was stored relative to the grid, while the menu needs screen coordinates.
  const ui::TPoint at = grdCodes->ClientToScreen(mouse_);
  popAnalysis->Popup(at.X, at.Y);
}

// Expects work_ to have been read just before and found not in progress. Returns false if the user
// declines.
bool TfrmMRPAnalysisCodes::StartAnalysis() {
  if (ui::MessageDlg("Start a new analysis for " + work_.Code + "?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return false;
  // The new status is saved before the settings screen opens, so other users see the analysis as
  // running while the items are worked through.
  work_.Status = 1;
  core::InCompanyTransaction("An error occurred while updating the master " + kNoun + " record.\r\n",
                                  [&] { items::TItemUtils::SaveMRPSetAnRec(work_, false); });
  TfrmMRPSetup::ShowForAnalysisCode(work_, "");
  LoadCodeList(work_.Id);
  return true;
}

// Writes nothing: the code stays at status 1, and the settings screen opens for it as it did at
// the start.
void TfrmMRPAnalysisCodes::ContinueAnalysis() { TfrmMRPSetup::ShowForAnalysisCode(work_, ""); }

bool TfrmMRPAnalysisCodes::CancelAnalysis() {
  if (ui::MessageDlg("Cancel the analysis for " + work_.Code + "?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return false;
  // Works on a copy, so that work_ still matches the database if the transaction fails.
  items::TMRPSetAnRec cancelled = work_;
  cancelled.Status = 0;
  // Both writes belong together: a code set back to 0 while its items kept their completion marks
  // would begin the next analysis with items already ticked. The last and next dates stay as they
  // were, and no history is written.
  core::InCompanyTransaction("An error occurred while cancelling the analysis.\r\n", [&] {
    items::TItemUtils::SaveMRPSetAnRec(cancelled, false);
    items::TItemUtils::UpdateAllMRPSetAnItemsCompletionStatus(0, cancelled.Id);
  });
  work_ = cancelled;
  LoadCodeList(work_.Id);
  return true;
}

// Closes the analysis as done: unlike a cancel, it records history and moves the dates on to the
// next round. All writes share one transaction, so a failure can't leave history without the
// matching dates.
bool TfrmMRPAnalysisCodes::CompleteAnalysis() {
  if (ui::MessageDlg("Complete the analysis for " + work_.Code + "?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return false;
  items::TMRPSetAnRec completed = work_;
  core::InCompanyTransaction("An error occurred while completing the analysis.\r\n", [&] {
    // Must come before the changes below, so that the history is written from the record as it
    // stood during the analysis, with its old dates and status 1.
    items::TItemUtils::InsertMRPSetAnCodeHistRec(completed, shell::TLoginUtils::GetCurrentUserNum());
    completed.Status = 0;
    completed.LastDate = core::GetServerDate();
    // The next date comes from the code's frequency and its number of days. The list is sorted by
    // this date, so a completed code usually moves down.
    completed.NextDate = items::TItemUtils::CalcNextCycleCountDate(completed.Frequency, completed.FrequencyDays);
    items::TItemUtils::SaveMRPSetAnRec(completed, false);
    // Clears the marks of all items under the code, ready for the next analysis.
    items::TItemUtils::UpdateAllMRPSetAnItemsCompletionStatus(0, completed.Id);
  });
  // Reached only if the transaction succeeded, as with a cancel.
  work_ = completed;
  LoadCodeList(work_.Id);
  return true;
}

}  // namespace mrp
