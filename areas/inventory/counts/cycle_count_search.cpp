/*
 * Lets the user pick one of three cycle count searches and shows the result as a read-only list.
 * AskCycleCountSearchOptions runs the modal dialog and copies out its Answer record, which a Show
 * function then hands to the matching list through Start. Each list supplies a statement body
 * without the leading select keyword, and grid columns that refer to its fields by name. Statement
 * and DefineColumns must therefore change together, including the aliases made by the two shared
 * CASE texts.
 */
#include "areas/inventory/counts/cycle_count_search.h"

#include "areas/inventory/views/list_helpers.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// Expects STCYCLE under the alias S. The numbers match the fq constants of
// TfrmCycleCountEditPopup, so a stored 2 shows as Quarterly. There is no ELSE, so a value outside
// 0 to 4 comes back as null.
const char* const kFrequencyText =
    "CASE S.STCYCLE_FREQ WHEN 0 THEN 'Weekly' WHEN 1 THEN 'Monthly' WHEN 2 THEN 'Quarterly' WHEN 3 THEN 'Yearly' "
    "WHEN 4 THEN 'Custom' END STCYCLE_FREQ_DISP";
// Expects ITEM under the alias I. Null and unlisted values both fall through to Unassigned.
const char* const kOrderPolicyText =
    "CASE I.ITEM_ORDERPOLICY WHEN 0 THEN 'To Order' WHEN 1 THEN 'Stocking Demand' WHEN 2 THEN 'Stocking Manual' "
    "WHEN 3 THEN 'Stocking Safety' ELSE 'Unassigned' END ITEM_ORDERPOLICY_TXT";

// The caller varies only the top; btnOkClick relies on exactly one button of the group being
// checked.
ui::TRadioButton* Radio(ui::TForm* form, ui::TGroupBox* parent, const std::string& name, const std::string& caption,
                        int top) {
  auto* radio = shell::PlaceControl<ui::TRadioButton>(form, parent, name, 12, top, 300, 20);
  radio->SetCaption(caption);
  return radio;
}

}  // namespace

// ---- The options dialog ------------------------------------------------------------------------------------

TfrmCycleCountSearchOptions::TfrmCycleCountSearchOptions(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCycleCountSearchOptions");
  SetCaption("Cycle Count Search Options");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(220);
  gbOptions = shell::PlaceControl<ui::TGroupBox>(this, this, "gbOptions", 8, 8, 344, 96);
  gbOptions->SetCaption(" Search Options ");
  rbCodesForItem = Radio(this, gbOptions, "rbCodesForItem", "Display all Codes for an Item", 20);
  rbItemsWithCodes = Radio(this, gbOptions, "rbItemsWithCodes", "Display all Items that have active Codes", 44);
  rbItemsWithoutCodes =
      Radio(this, gbOptions, "rbItemsWithoutCodes", "Display all Items that do not have active Codes", 68);
  // Checked before the OnClick handlers are attached, so OptionClick cannot run yet: it uses
  // gbItem, edtItem and lkpItem, which are created further down.
  rbCodesForItem->SetChecked(true);
  for (ui::TRadioButton* radio : {rbCodesForItem, rbItemsWithCodes, rbItemsWithoutCodes})
    radio->OnClick = [this](ui::TComponent*) { OptionClick(); };
  gbItem = shell::PlaceControl<ui::TGroupBox>(this, this, "gbItem", 8, 110, 344, 60);
  gbItem->SetCaption("Select the Item ID");
  edtItem = shell::PlaceControl<ui::TEdit>(this, gbItem, "edtItem", 12, 24, 200, 24);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&OK", "", 184, 184, 80);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 272, 184, 80);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  lkpItem = ui::Create<coreui::TFrmPopDrpItemLookup>(this);
  lkpItem->BindEdit(edtItem);
  lkpItem->SetDropDownOnNoMatch(true);
}

// Leaving the first option clears both the lookup's search and the text, so an item typed earlier
// does not reappear when the user switches back.
void TfrmCycleCountSearchOptions::OptionClick() {
  const bool forItem = rbCodesForItem->Checked();
  gbItem->SetVisible(forItem);
  if (!forItem) {
    lkpItem->ClearSearch();
    edtItem->SetText("");
  }
}

// The item test comes before Answer is touched: a refused click leaves Answer.Ok false and sets no
// modal result.
void TfrmCycleCountSearchOptions::btnOkClick() {
  if (rbCodesForItem->Checked() && base::Trim(edtItem->Text()).empty())
    throw core::EVyxError("An Item ID must be specified.");
  Answer.Ok = true;
  // The third option is the fallback: with rbItemsWithCodes checked the result is 1, and with
  // neither of the first two checked it is 2. ItemCode is filled for option 0 alone.
  Answer.SearchOption = rbCodesForItem->Checked() ? 0 : rbItemsWithCodes->Checked() ? 1 : 2;
  Answer.ItemCode = Answer.SearchOption == 0 ? edtItem->Text() : std::string();
  SetModalResult(ui::mrOk);
}

// The result of ShowModal is not needed, because Answer.Ok turns true only in btnOkClick.
// Cancelling or closing the window returns false and overwrites the caller's answer with the
// default record.
bool AskCycleCountSearchOptions(const std::string& proposedItem, TCycleCountSearchOptionRec& answer) {
  ui::TOwned<TfrmCycleCountSearchOptions> dialog(ui::Create<TfrmCycleCountSearchOptions>(nullptr));
  dialog->edtItem->SetText(proposedItem);
  dialog->ShowModal();
  answer = dialog->Answer;
  return answer.Ok;
}

// ---- The lists ------------------------------------------------------------------------------------------

void TfrmCycleCountSearchList::AddItemColumns() {
  // Both item statements have to select these seven fields under exactly these names;
  // ITEM_ORDERPOLICY_TXT is the alias made by kOrderPolicyText.
  AddColumn("MORP", "M/P");
  AddColumn("CATEGORY", "Item Category");
  AddColumn("ITEM_ORDERPOLICY_TXT", "Order Policy");
  AddColumn("JOBDAYS", "Job Days");
  AddColumn("LEADTIME", "Lead Days");
  AddColumn("MAKETOORDER", "CTO", true);
  AddColumn("SUPPLIER", "Supplier");
}

void TfrmCycleCountSearchList::Start(const TCycleCountSearchOptionRec& search) {
  fprintf(stderr, "DBG Start this=%p search=%s offs=%ld\n", (void*)this, search.ItemCode.c_str(), (long)((char*)&Search - (char*)this));
  // Stored before Begin, because the band text and the parameter of the codes-for-item list are
  // read from Search.
  Search = search;
  Begin();
}

void TfrmCycleCountSearchList::OutputExclusions(base::TStringList& excluded) const {
  // The grid hides this key column, and the exclusion keeps it out of the output too. The list of
  // items without codes selects no such field and turns this off through HidesItemId.
  if (HidesItemId()) excluded.Add("STCYCLE_ITEM_ID");
}

TfrmCycleCountCodesForItem::TfrmCycleCountCodesForItem(ui::TComponent* owner) : TfrmCycleCountSearchList(owner) {
  SetName("frmCycleCountCodesForItem");
  SetCaption("Cycle Count Codes for Item");
  PageSize = 5000;
}

// Inactive codes are listed as well, which is why this list shows an Active column without
// filtering on it. The inner joins drop an assignment whose code or item row is missing. An item
// with three codes gives three rows.
std::string TfrmCycleCountCodesForItem::StatementBody() const {
  return std::string(
             "I.ITEMCODE, I.DESCRIPT, SI.STCYCLE_ITEM_ID, S.STCYCLE_CODE, S.STCYCLE_DESC, "
             "S.STCYCLE_LASTCOUNT, S.STCYCLE_NEXTCOUNT, ") +
         kFrequencyText +
         ", S.STCYCLE_ACTIVE from STCYCLE_ITEM SI join STCYCLE S on S.STCYCLE_ID = SI.STCYCLE_ITEM_CYCID join ITEM I "
         "on I.ITEMCODE = SI.STCYCLE_ITEM_ITEMCODE where SI.STCYCLE_ITEM_ITEMCODE = :ITEMID order by "
         "S.STCYCLE_CODE ASC";
}

// Of the three statements this is the one with a parameter, so the other lists do not override
// BindParams.
void TfrmCycleCountCodesForItem::BindParams(db::TQuery& q) { q.ParamByName("ITEMID").SetAsString(Search.ItemCode); }

void TfrmCycleCountCodesForItem::DefineColumns() {
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddColumn("STCYCLE_CODE", "Cycle Code");
  AddColumn("STCYCLE_DESC", "Cycle Description");
  AddColumn("STCYCLE_FREQ_DISP", "Frequency");
  AddColumn("STCYCLE_LASTCOUNT", "Last Count");
  AddColumn("STCYCLE_NEXTCOUNT", "Next Count");
  AddColumn("STCYCLE_ACTIVE", "Active", true);
  AddColumn("STCYCLE_ITEM_ID", "");
  grdList->ColumnByFieldName("STCYCLE_ITEM_ID")->SetVisible(false);
}

TfrmCycleCountItemsWithCodes::TfrmCycleCountItemsWithCodes(ui::TComponent* owner) : TfrmCycleCountSearchList(owner) {
  SetName("frmCycleCountItemsWithCodes");
  SetCaption("Cycle Counts - All Items that have Codes");
}

// One row per item and active code. The item is left-joined, so an assignment whose item row is
// missing still appears; the item ID is therefore taken from the assignment and not from ITEM.
std::string TfrmCycleCountItemsWithCodes::StatementBody() const {
  return std::string(
             "SI.STCYCLE_ITEM_ITEMCODE, I.DESCRIPT, SI.STCYCLE_ITEM_ID, S.STCYCLE_CODE, S.STCYCLE_DESC, "
             "S.STCYCLE_LASTCOUNT, S.STCYCLE_NEXTCOUNT, ") +
         kFrequencyText + ", S.STCYCLE_ACTIVE, I.MORP, I.CATEGORY, " + kOrderPolicyText +
         ", I.JOBDAYS, I.LEADTIME, I.MAKETOORDER, I.SUPPLIER from STCYCLE_ITEM SI join STCYCLE S on S.STCYCLE_ID = "
         "SI.STCYCLE_ITEM_CYCID left join ITEM I on I.ITEMCODE = SI.STCYCLE_ITEM_ITEMCODE where S.STCYCLE_ACTIVE = "
         "'T' order by I.ITEMCODE, S.STCYCLE_CODE ASC";
}

void TfrmCycleCountItemsWithCodes::DefineColumns() {
  AddColumn("STCYCLE_ITEM_ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddColumn("STCYCLE_CODE", "Cycle Code");
  AddColumn("STCYCLE_DESC", "Cycle Description");
  AddColumn("STCYCLE_ACTIVE", "Active", true);
  AddColumn("STCYCLE_FREQ_DISP", "Frequency");
  AddColumn("STCYCLE_LASTCOUNT", "Last Count");
  AddColumn("STCYCLE_NEXTCOUNT", "Next Count");
  AddItemColumns();
  AddColumn("STCYCLE_ITEM_ID", "");
  grdList->ColumnByFieldName("STCYCLE_ITEM_ID")->SetVisible(false);
}

TfrmCycleCountItemsWithoutCodes::TfrmCycleCountItemsWithoutCodes(ui::TComponent* owner)
    : TfrmCycleCountSearchList(owner) {
  SetName("frmCycleCountItemsWithoutCodes");
  SetCaption("Cycle Counts - All Items that do not have Codes");
}

// The subquery looks for one assignment with an active code, and the item is kept when it finds
// none. An item with only inactive codes is listed; one with an inactive and an active code is
// not. The bill of materials is joined for items with MORP 'M' only, so other items get a null
// BOM_TYPE and pass that test. NULLIF leaves zero days blank.
std::string TfrmCycleCountItemsWithoutCodes::StatementBody() const {
  return std::string("I.ITEMCODE, I.DESCRIPT, I.MORP, I.CATEGORY, ") + kOrderPolicyText +
         ", NULLIF(I.JOBDAYS, 0) JOBDAYS, NULLIF(I.LEADTIME, 0) LEADTIME, I.MAKETOORDER, I.SUPPLIER from ITEM I left "
         "join BOMLIST BL on BL.PITEMCODE = I.ITEMCODE and I.MORP = 'M' where I.ITEMSTATUS = 'Active' and I.CUSTMADE "
         "= 'F' and (BL.BOM_TYPE is null or BL.BOM_TYPE <> 'P') and (select first 1 SI.STCYCLE_ITEM_ID from "
         "STCYCLE_ITEM SI where SI.STCYCLE_ITEM_ITEMCODE = I.ITEMCODE and (select S.STCYCLE_ACTIVE from STCYCLE S "
         "where S.STCYCLE_ID = SI.STCYCLE_ITEM_CYCID) = 'T') is null order by I.ITEMCODE ASC";
}

void TfrmCycleCountItemsWithoutCodes::DefineColumns() {
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddItemColumns();
}

namespace {

// T is one of the list classes, all of which inherit Start. The search is captured by reference,
// so the callback is valid only while this call runs.
template <class T>
void ShowSearchList(const TCycleCountSearchOptionRec& search) {
  coreui::ShowListInPlaceOfOpenOne<T>([&search](T& list) { list.Start(search); });
}

}  // namespace

void ShowCycleCountCodesForItem(const TCycleCountSearchOptionRec& search) {
  ShowSearchList<TfrmCycleCountCodesForItem>(search);
}

void ShowCycleCountItemsWithCodes(const TCycleCountSearchOptionRec& search) {
  ShowSearchList<TfrmCycleCountItemsWithCodes>(search);
}

void ShowCycleCountItemsWithoutCodes(const TCycleCountSearchOptionRec& search) {
  ShowSearchList<TfrmCycleCountItemsWithoutCodes>(search);
}

}  // namespace inventory
