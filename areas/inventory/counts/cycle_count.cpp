/*
 * Lists cycle count codes and the items belonging to the current one, and starts stock counts from
 * them. InitScreen has to follow construction: it fixes the mode and loads the first list through
 * LoadCodeList. LoadMemberPage then copies the current code into cycleId_, cycleCode_ and
 * cycleDesc_, on which the item actions and titles rely. Saving a code and adding or deleting a
 * member run in a company transaction. Outside maintenance mode the screen runs modally, and
 * SelectCycleCountCode hands back the chosen record. A second, small dialog collects what a new
 * stock count needs.
 */
#include "areas/inventory/counts/cycle_count.h"

#include "areas/inventory/counts/cycle_count_edit.h"
#include "areas/inventory/counts/cycle_count_search.h"
#include "areas/inventory/counts/stock_count_hist.h"
#include "areas/inventory/views/item_proj_qty.h"
#include "areas/inventory/views/list_helpers.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/item_history.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/member_lists.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// Returns a reference so that callers can both read and replace the pointer. It does not own the
// form: the destructor sets it back to null, and null means no screen is open.
TfrmCycleCount*& Open() {
  static TfrmCycleCount* open = nullptr;
  return open;
}

// The Links column's pictures by link value: none, a count in process (a count sheet being ticked off),
// a count that can start (a green start mark).
void AddLinkGlyphs(ui::TImageList& images) {
  using coreui::Rgb;
  // The blank picture is needed as a place holder. The link value is used directly as the image
  // index, so none must be 0, in process 1 and start 2, the numbers the list query produces.
  coreui::TGlyphRaster none, inProcess, start;
  inProcess.Box(2, 1, 12, 14, Rgb(0xFAFAF4), Rgb(0x303030));
  // Three text lines on the sheet, at rows 4, 7 and 10.
  for (int row = 4; row <= 10; row += 3) inProcess.Line(4, row, 10, row, Rgb(0x8090A0));
  inProcess.Disc(11, 11, 3, Rgb(0xE8B820));
  inProcess.Line(11, 9, 11, 11, Rgb(0x303030));
  // Builds a triangle pointing right from six upright strokes, each two pixels shorter than the
  // one before: the first runs from row 2 to 13 at column 4, the last from row 7 to 8 at column 9.
  for (int i = 0; i < 6; ++i) start.Line(4 + i, 2 + i, 4 + i, 13 - i, Rgb(0x2E9445));
  // The order of this list sets the image indexes, so a new picture belongs at the end, with a
  // matching value in the list query.
  for (const coreui::TGlyphRaster* glyph : {&none, &inProcess, &start}) glyph->AddTo(images);
}

}  // namespace

TfrmCycleCount::TfrmCycleCount(ui::TComponent* owner)
    : coreui::TfrmCodeMembers(owner, {"Cycle Count Code", "trnCycleCount", "STCYCLE_ID", "STCYCLE_ITEM_ID",
                                      "STCYCLE_ITEM_ITEMCODE", "SP_CYCLE_ITEM_PAGELIST", "CYCLE_ID"}) {
  SetName("frmCycleCount");
  SetBounds(0, 0, 760, 520);
  // Read once for the life of the screen. Drawing, hints and clicks all use this one value, so a
  // link that looks clickable also reacts to the click.
  countLinks_ = StockCountsAllowed();
  // The images have to exist before BuildLayout, which hands this pointer to the Links column.
  linkImages_ = ui::Create<ui::TImageList>(this);
  AddLinkGlyphs(*linkImages_);
  BuildLayout();
}

// Clears the shared pointer only if it still refers to this form, so that destroying one instance
// cannot drop the registration of another.
TfrmCycleCount::~TfrmCycleCount() {
  if (Open() == this) Open() = nullptr;
}

TfrmCycleCount* TfrmCycleCount::Instance() { return Open(); }

void TfrmCycleCount::BuildLayout() {
  lblStatus = coreui::MakeLabel(this, pnlListTop, "lblStatus", "Status:", 380, 8, 40);
  chxActive = shell::PlaceControl<ui::TCheckBox>(this, pnlListTop, "chxActive", 424, 6, 70, 20);
  chxActive->SetCaption("Active");
  chxActive->SetChecked(true);
  chxInactive = shell::PlaceControl<ui::TCheckBox>(this, pnlListTop, "chxInactive", 500, 6, 80, 20);
  chxInactive->SetCaption("Inactive");
  for (ui::TCheckBox* box : {chxActive, chxInactive}) {
    // The box pointer is captured by value, which gives each of the two handlers its own check box
    // after the loop has ended.
    box->OnMouseDown = [this, box](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
      chxStatusMouseDown(*box);
    };
    box->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxStatusMouseUp(); };
    // Keys do not change the filter.
    box->OnKeyPress = [](ui::TComponent*, char32_t& key) { key = 0; };
  }
  btnAddMaster = AddButton(pnlListButtons, "btnAddMaster", "&Add", "Add a new " + Noun + " (Alt-A)",
                           [this] { actAddMasterExecute(); });
  btnEditMaster = AddButton(pnlListButtons, "btnEditMaster", "&Edit", "Edit this " + Noun + " (Alt-E)",
                            [this] { actEditMasterExecute(); });
  btnDeleteMaster = AddButton(pnlListButtons, "btnDeleteMaster", "&Delete", "Delete this " + Noun + " (Alt-D)",
                              [this] { actDeleteMasterExecute(); });
  btnSearch = AddButton(pnlListButtons, "btnSearch", "&Search", "Item Search options  (Alt-S)",
                        [this] { actSearchExecute(); });
  btnHistoryMaster = AddButton(pnlListButtons, "btnHistoryMaster", "&History",
                               "Stock Count history for this " + Noun + " (Alt-H)", [this] { actHistoryMasterExecute(); });
  btnOutputMaster = AddButton(pnlListButtons, "btnOutputMaster", "&Output", "Output the list (Alt-O)",
                              [this] { actOutputMasterExecute(); });
  btnRefreshMaster = AddButton(pnlListButtons, "btnRefreshMaster", "&Refresh", "Refresh the data in the list (Alt-R)",
                               [this] { actRefreshMasterExecute(); });
  btnClose = AddButton(pnlListButtons, "btnClose", "&Close", "Close this screen (Alt-C)", [this] { Close(); });
  ui::TGridColumn* links = grdCodes->CreateColumn("ACTION_IMG_IDX", "Links");
  links->ReadOnly = true;
  links->Images = linkImages_;
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"STCYCLE_CODE", "Cycle Code"},
           {"STCYCLE_DESC", "Description"},
           {"STCYCLE_FREQ_DISP", "Frequency"},
           {"STCYCLE_LASTCOUNT", "Last Count"},
           {"STCYCLE_NEXTCOUNT", "Next Count"},
           {"STCYCLE_ACTIVE", "Active"}})
    grdCodes->CreateColumn(field, caption)->ReadOnly = true;
  grdCodes->CreateColumn("STCYCLE_ID", "STCYCLE_ID")->SetVisible(false);
  // The cell's value is a number from the query. Its text is cleared so that the number does not
  // show beside or instead of the picture, and null counts as no link.
  grdCodes->ColumnByFieldName("ACTION_IMG_IDX")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const int value = info.Value.IsNull() ? lnNone : info.Value.AsInteger();
    info.Text.clear();
    // The start-a-count image is a link, shown only in mode 0 to a user who may open stock counts.
    if (value == lnInProcess || (value == lnStartCount && mode_ == cmMaintain && countLinks_)) info.ImageIndex = value;
  };
  // The date is read through this at drawing time, not when the handler is set, so the cells
  // follow the current value of serverDate_.
  grdCodes->ColumnByFieldName("STCYCLE_NEXTCOUNT")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    coreui::DrawDueDate(info, serverDate_);
  };
  grdCodes->ColumnByFieldName("STCYCLE_ACTIVE")->Kind = ui::TColumnKind::ckCheck;
  grdCodes->OnClick = [this](ui::TComponent*) { LinksClick(); };
  // Hint and cursor are worked out afresh on every move, so both fall back to empty and default
  // once the mouse leaves the Links column. The value comes from the cell under the mouse, as the
  // current record of qryCodes may be another row.
  grdCodes->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    bool hand = false;
    std::string hint;
    if (grdCodes->CellAt(x, y, row, column) && column && base::UpperCase(column->FieldName()) == "ACTION_IMG_IDX") {
      const base::Variant value = grdCodes->DrawCell(row, column).Value;
      hint = LinkHint(value.IsNull() ? lnNone : value.AsInteger(), hand);
    }
    grdCodes->SetHint(hint);
    grdCodes->SetCursor(hand ? ui::crHandPoint : ui::crDefault);
  };
  grdCodes->OnDblClick = [this](ui::TComponent*) { CodeChosen(); };
  // Setting the key to 0 marks it as handled. Return opens or picks the code when the list has
  // rows; Escape cancels only where the screen was opened to pick a code.
  grdCodes->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return && codeCount_ > 0) {
      key = 0;
      CodeChosen();
    } else if (key == ui::vk::Escape && mode_ != cmMaintain) {
      key = 0;
      SetModalResult(ui::mrCancel);
    }
  };

  btnAddDetail = AddButton(pnlItemButtons, "btnAddDetail", "&Add", "Add a new Item (Ins or Alt-A)",
                           [this] { actAddDetailExecute(); });
  btnDeleteDetail = AddButton(pnlItemButtons, "btnDeleteDetail", "&Delete", "Delete this Item (Del or Alt-D)",
                              [this] { actDeleteDetailExecute(); });
  btnStatusDetail = AddButton(pnlItemButtons, "btnStatusDetail", "S&tatus", "View Stock Status for this item (Alt-S)",
                              [this] { actStockStatusDetailExecute(); });
  btnHistoryDetail = AddButton(pnlItemButtons, "btnHistoryDetail", "&History",
                               "View transaction history for this item (Alt-H)", [this] { actItemHistoryDetailExecute(); });
  btnOutputDetail = AddButton(pnlItemButtons, "btnOutputDetail", "&Output", "Output the list (Alt-O)",
                              [this] { actOutputDetailExecute(); });
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"STCYCLE_ITEM_ITEMCODE", "Item ID"}, {"DESCRIPT", "Description"}, {"CATEGORY", "Category"},
           {"MORP", "M/P"}, {"STCYCLE_CODE", "Cycle Code"}, {"STCYCLE_ITEM_ID", "STCYCLE_ITEM_ID"}})
    grdItems->CreateColumn(field, caption)->ReadOnly = true;
  // The cycle code is the same for all rows of the page, so it stays hidden here;
  // actOutputDetailExecute shows it while the output runs.
  for (const char* hidden : {"STCYCLE_CODE", "STCYCLE_ITEM_ID"}) grdItems->ColumnByFieldName(hidden)->SetVisible(false);
}

// Call once per instance, before the form is shown. The changes for the picking modes are not
// undone by a later call, and the column widths would shift by another 30 each time.
void TfrmCycleCount::InitScreen(int mode) {
  mode_ = mode;
  if (mode == cmMaintain) {
    SetCaption(Noun + "s");
  } else {
    SetCaption(mode == cmLookup ? Noun + " Lookup" : "Stock Count - Cycle Code Selection");
    SetHeight(382);
    SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblStatus, chxActive, chxInactive, btnAddMaster,
                                                                btnEditMaster, btnDeleteMaster, btnSearch,
                                                                btnOutputMaster})
      c->SetVisible(false);
    // The hidden check boxes still steer LoadCodeList, so they are set here to restrict the
    // picking modes to active codes. This has to happen before the list is loaded below.
    chxActive->SetChecked(true);
    chxInactive->SetChecked(false);
    ui::TGridColumn* links = grdCodes->ColumnByFieldName("ACTION_IMG_IDX");
    // The longer caption needs 30 more pixels, taken from the description column so that the total
    // width stays the same.
    links->SetCaption("In Process");
    links->SetWidth(links->Width() + 30);
    ui::TGridColumn* desc = grdCodes->ColumnByFieldName("STCYCLE_DESC");
    desc->SetWidth(desc->Width() - 30);
  }
  pgcMain->SetActivePage(tsList);
  LoadCodeList(0);
}

// ---- Checks ------------------------------------------------------------------------------------------------

bool TfrmCycleCount::CountsExist(double cycleId) {
  return !FirstValue("CountsExist", "select first 1 UNUM from STMASTER where STMASTER_STCYCLE_ID = :CYCLEID",
                     {{"CYCLEID", cycleId}})
              .IsNull();
}

// Returns the number of a count with status 'New' for the code, or 0 if there is none. The list
// query uses the same status for link value 1, so the two conditions must change together. With
// several such counts, which one is returned is left to the database.
double TfrmCycleCount::GetActiveCountSTNOforCycle(double cycleId) {
  const base::Variant stno =
      FirstValue("GetActiveCountSTNOforCycle",
                 "select first 1 STNO from STMASTER where STMASTER_STCYCLE_ID = :CYCLEID and STSTATUS = 'New'",
                 {{"CYCLEID", cycleId}});
  return stno.IsNull() ? 0 : stno.AsFloat();
}

bool TfrmCycleCount::DetailRecExists(const std::string& itemCode, double cycleId) {
  return !FirstValue("DetailRecExists",
                     "select first 1 STCYCLE_ITEM_ID from STCYCLE_ITEM where STCYCLE_ITEM_ITEMCODE = :ITEMCODE and "
                     "STCYCLE_ITEM_CYCID = :CYCLEID",
                     {{"ITEMCODE", itemCode}, {"CYCLEID", cycleId}})
              .IsNull();
}

// ---- Lists -------------------------------------------------------------------------------------------------

double TfrmCycleCount::SelectedCycleId() {
  // 0 stands for no selection. The checks come first because the field can be read only from an
  // open query with a current row.
  if (codeCount_ == 0 || !qryCodes.Active() || qryCodes.IsEmpty()) return 0;
  return qryCodes.FieldByName("STCYCLE_ID").AsFloat();
}

void TfrmCycleCount::LoadCodeList(double keepCycleId) {
  // Both boxes checked means no filter at all. The same flag decides on the where clause and on
  // its parameter, since the parameter exists only when the clause was added.
  const bool both = chxActive->Checked() && chxInactive->Checked();
  LoadCodes(
      [&] {
        // The order of the cases in ACTION_IMG_IDX matters: a code with a 'New' count gives 1 even
        // if it is inactive. Without such a count an active code gives 2 and an inactive one 0. A
        // frequency outside 0 to 4 leaves STCYCLE_FREQ_DISP null.
        std::string sql =
            "select STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_ACTIVE, STCYCLE_LASTCOUNT, STCYCLE_NEXTCOUNT, "
            "case STCYCLE_FREQ when 0 then 'Weekly' when 1 then 'Monthly' when 2 then 'Quarterly' when 3 then "
            "'Yearly' when 4 then 'Custom' end STCYCLE_FREQ_DISP, STCYCLE_FREQ_DAYS, case when exists (select 1 from "
            "STMASTER SM where SM.STMASTER_STCYCLE_ID = STCYCLE.STCYCLE_ID and SM.STSTATUS = 'New') then 1 when "
            "STCYCLE_ACTIVE = 'T' then 2 else 0 end ACTION_IMG_IDX from STCYCLE";
        if (!both) sql += " where STCYCLE_ACTIVE = :THISSTATUS";
        qryCodes.SQL.SetText(sql + " order by STCYCLE_NEXTCOUNT");
        // One box is checked at this point: Active gives 'T', otherwise 'F'. chxStatusMouseDown
        // keeps the boxes from both being cleared by the mouse.
        if (!both) qryCodes.ParamByName("THISSTATUS").SetAsString(chxActive->Checked() ? "T" : "F");
      },
      keepCycleId);
  lblListBand->SetCaption(std::string(both ? "Active and Inactive" : chxActive->Checked() ? "Active" : "Inactive") +
                          " " + Noun + "s");
}

void TfrmCycleCount::LoadMemberPage(const std::string& keepItem) {
  // With an empty code list there is no row to read, so the three fields keep their earlier
  // values.
  if (codeCount_ > 0) {
    cycleId_ = qryCodes.FieldByName("STCYCLE_ID").AsFloat();
    cycleCode_ = qryCodes.FieldByName("STCYCLE_CODE").AsString();
    cycleDesc_ = qryCodes.FieldByName("STCYCLE_DESC").AsString();
  }
  LoadMembers(
      cycleId_,
      [this] {
        // The paging clause has to stand directly after select. Sorting by item code gives the
        // pages a steady order, and the inner joins leave out members whose item has no ITEM row.
        qryItems.SQL.SetText("select " + paging_.FirstSkip() +
                             "STCYCLE_ITEM_ID, STCYCLE_ITEM_ITEMCODE, I.DESCRIPT, I.CATEGORY, I.MORP, SC.STCYCLE_CODE "
                             "from STCYCLE_ITEM SCI join STCYCLE SC on SC.STCYCLE_ID = SCI.STCYCLE_ITEM_CYCID join "
                             "ITEM I on I.ITEMCODE = SCI.STCYCLE_ITEM_ITEMCODE where SCI.STCYCLE_ITEM_CYCID = "
                             ":THIS_CYCID order by STCYCLE_ITEM_ITEMCODE");
        qryItems.ParamByName("THIS_CYCID").SetAsFloat(cycleId_);
      },
      keepItem);
  lblItemsBand->SetCaption("Items for Cycle Count " + cycleCode_ + " - " + cycleDesc_);
}

// Derives the button states from the page, the mode and the row counts. History on the code list
// works in every mode, while Search needs maintenance mode but works on both pages. The execute
// methods that need a row mostly test for it again themselves.
void TfrmCycleCount::UpdateActions() {
  const bool enabled = pgcMain->Enabled();
  const bool list = pgcMain->ActivePage() == tsList, items = pgcMain->ActivePage() == tsItems;
  const bool maintain = mode_ == cmMaintain, codes = codeCount_ > 0;
  btnAddMaster->SetEnabled(enabled && list && maintain);
  for (ui::TButton* b : {btnEditMaster, btnDeleteMaster, btnOutputMaster}) b->SetEnabled(enabled && list && maintain && codes);
  btnHistoryMaster->SetEnabled(enabled && list && codes);
  btnSearch->SetEnabled(enabled && maintain);
  btnAddDetail->SetEnabled(enabled && items && maintain);
  for (ui::TButton* b : {btnDeleteDetail, btnOutputDetail, btnStatusDetail, btnHistoryDetail})
    b->SetEnabled(enabled && items && memberRows_ && maintain);
  for (ui::TButton* b : {btnAddDetail, btnDeleteDetail, btnOutputDetail, btnStatusDetail, btnHistoryDetail})
    b->SetVisible(maintain);
}

// Returns the hint for a link value and reports through hand whether a click does anything. hand
// is cleared first so that each path leaves it defined. A running count still gets a hint when it
// cannot be opened, but without the hand cursor.
std::string TfrmCycleCount::LinkHint(int linkValue, bool& hand) const {
  hand = false;
  if (linkValue == lnInProcess) {
    if (mode_ == cmMaintain && countLinks_) {
      hand = true;
      return "Click to go to to the stock count currently in process for this Cycle Code.";
    }
    return "A stock count is currently in progress for this Cycle Code.";
  }
  if (linkValue == lnStartCount && mode_ == cmMaintain && countLinks_) {
    hand = true;
    return "Start a new stock count for this Cycle Code.";
  }
  return {};
}

// Runs before the click changes the pressed box. If that box is the only one checked, the other is
// checked first, so the filter never ends up empty: with Active alone checked, pressing Active
// turns Inactive on, and the click then clears Active.
void TfrmCycleCount::chxStatusMouseDown(ui::TCheckBox& pressed) {
  ui::TCheckBox& other = &pressed == chxActive ? *chxInactive : *chxActive;
  if (pressed.Checked() && !other.Checked()) other.SetChecked(true);
}

// ---- Membership --------------------------------------------------------------------------------------------

std::string TfrmCycleCount::MemberRefusal(const std::string& itemCode) {
  // An empty result means the item may be added. The tests stop at the first match, so an inactive
  // phantom item is reported as inactive.
  if (items::TItemUtils::GetItemStatus(itemCode) == 1) return itemCode + " is inactive and cannot be added to a Cycle Code.";
  if (items::TItemUtils::GetCustMade(itemCode)) return itemCode + " is a One-Off item and cannot be added to a Cycle Code.";
  if (items::TItemUtils::GetBOMTypeStrCached(itemCode) == "P")
    return itemCode + " is a Phantom item and cannot be added to a Cycle Code.";
  return {};
}

// Adds to the code held in cycleId_, so LoadMemberPage must have run for that code. A duplicate is
// reported and returns false before a transaction is started.
bool TfrmCycleCount::AddMember(const std::string& itemCode) {
  if (DetailRecExists(itemCode, cycleId_)) {
    core::ShowErrorBox("A record already exists for item " + itemCode + " for this " + Noun);
    return false;
  }
  InCompanyTransaction("An error occurred while adding the detail record.\r\n",
                       [&] { items::TItemUtils::InsertCycleCountItem(itemCode, cycleId_); });
  return true;
}

void TfrmCycleCount::DeleteMember(double memberId) {
  InCompanyTransaction("An error occurred while deleting the detail record.\r\n",
                       [&] { items::TItemUtils::DeleteCycleCountItem(memberId); });
}

void TfrmCycleCount::actAddDetailExecute() {
  // Created on first use and kept, with this form as its owner, so later calls reuse the same
  // lookup.
  if (!ItemLookup) {
    ItemLookup = ui::Create<coreui::TFrmPopDrpRepeaterItemLookup>(this);
    ItemLookup->SetCaption("Add Items to Cycle Code");
  }
  // The result tells the lookup whether the item was added. A refusal or a duplicate has already
  // been shown to the user by then. After a success the page is loaded again around the new item.
  coreui::AddItemsThroughLookup(*ItemLookup, [this](const std::string& item) {
    const std::string refusal = MemberRefusal(item);
    if (!refusal.empty()) {
      ui::WarningBox(refusal);
      return false;
    }
    if (!AddMember(item)) return false;
    LoadMemberPage(item);
    return true;
  });
}

void TfrmCycleCount::actStockStatusDetailExecute() {
  if (memberRows_) ShowStockStatus(CurrentMemberItem(), TfrmItemProjQty::pgStock, 0, -1);
}

void TfrmCycleCount::actItemHistoryDetailExecute() {
  if (memberRows_) items::ShowItemHistory(CurrentMemberItem(), true);
}

void TfrmCycleCount::actOutputDetailExecute() {
  base::TStringList hidden;
  hidden.Add("STCYCLE_ITEM_ID");
  // Visible just for the output, then hidden again, because the column is of no use on a page that
  // shows a single code.
  grdItems->ColumnByFieldName("STCYCLE_CODE")->SetVisible(true);
  coreui::TFrmGridOutput::Execute(grdItems, "Cycle Count " + cycleCode_ + " - " + cycleDesc_, &hidden);
  grdItems->ColumnByFieldName("STCYCLE_CODE")->SetVisible(false);
}

// ---- Codes -------------------------------------------------------------------------------------------------

void TfrmCycleCount::SaveCode(const items::TCycleCountRec& rec, bool insert) {
  // Serves both adding and editing; insert selects the error text and is passed on to the save.
  // The list is loaded again afterwards because it is sorted by next count date, so a saved change
  // can move the row.
  InCompanyTransaction(insert ? "An error occurred while adding the Cycle Count Code information.\r\n"
                              : "An error occurred while saving changes to the Cycle Count Code information.\r\n",
                       [&] { items::TItemUtils::SaveCycleCountRec(rec, insert); });
  LoadCodeList(rec.Id);
}

void TfrmCycleCount::actAddMasterExecute() {
  // ID 0 opens the popup for a new code, where editing passes the selected ID. Cancelling leaves
  // Accepted false, and nothing is saved or reloaded.
  const items::TCycleCountRec rec = TfrmCycleCountEditPopup::Execute(0);
  if (rec.Accepted) SaveCode(rec, true);
}

void TfrmCycleCount::actEditMasterExecute() {
  if (codeCount_ == 0) return;
  const items::TCycleCountRec rec = TfrmCycleCountEditPopup::Execute(SelectedCycleId());
  if (rec.Accepted) SaveCode(rec, false);
}

void TfrmCycleCount::actDeleteMasterExecute() {
  if (codeCount_ == 0) return;
  const double id = SelectedCycleId();
  // Counts of any status block the deletion, not just those in process, because STMASTER rows
  // refer to the code by its ID.
  if (CountsExist(id)) {
    ui::WarningBox("A Cycle Code with actual stock counts cannot be deleted.  Instead, use Edit to inactivate the Cycle Code.");
    return;
  }
  // If the user declines, the list stays as it is. If the deletion fails, the list is loaded again
  // before the error travels on, so the screen shows what the database holds.
  try {
    if (!DeleteSelectedCode("STCYCLE", "STCYCLE_CODE", "STCYCLE_DESC")) return;
  } catch (...) {
    LoadCodeList(0);
    throw;
  }
  LoadCodeList(0);
}

void TfrmCycleCount::actSearchExecute() {
  TCycleCountSearchOptionRec search;
  // Only the items page has a current item to propose; from the code list the search starts blank.
  const std::string proposed = pgcMain->ActivePage() == tsItems ? CurrentMemberItem() : std::string();
  if (!AskCycleCountSearchOptions(proposed, search) || !search.Ok) return;
  switch (search.SearchOption) {
    case 0: ShowCycleCountCodesForItem(search); break;
    case 1: ShowCycleCountItemsWithCodes(search); break;
    default: ShowCycleCountItemsWithoutCodes(search); break;
  }
}

void TfrmCycleCount::actHistoryMasterExecute() {
  if (codeCount_ > 0) TfrmStockCountHist::ShowHistory(0, 0, SelectedCycleId());
}

void TfrmCycleCount::actOutputMasterExecute() {
  base::TStringList hidden;
  hidden.Add("STCYCLE_ID");
  coreui::TFrmGridOutput::Execute(grdCodes, Noun + "s", &hidden);
}

// Runs for a click anywhere in the grid, so the focused column decides whether the link was meant.
// The guards match those in LinkHint: maintenance mode and the right to open stock counts.
void TfrmCycleCount::LinksClick() {
  ui::TGridColumn* column = grdCodes->FocusedColumn();
  if (mode_ != cmMaintain || !countLinks_ || codeCount_ == 0 || !column ||
      base::UpperCase(column->FieldName()) != "ACTION_IMG_IDX")
    return;
  const int value = qryCodes.FieldByName("ACTION_IMG_IDX").AsInteger();
  if (value == lnNone) return;
  const double id = SelectedCycleId();
  // The list may be out of date, so the code is read again before acting on the link. If it is
  // gone, the list is loaded without trying to keep that row.
  items::TCycleCountRec rec;
  items::TItemUtils::GetCycleCountRec(id, rec);
  if (!rec.Found) {
    ui::WarningBox("The cycle code was not found (another user may have deleted it).");
    LoadCodeList(0);
    return;
  }
  if (value == lnInProcess) {
    // The link value dates from the last load, so the count is looked up again. 0 means it is no
    // longer 'New'; the reload then corrects the row's link.
    const double stno = GetActiveCountSTNOforCycle(id);
    if (stno != 0) {
      TfrmStockCount::ShowStockCountNo(stno);
    } else {
      ui::WarningBox("The stock count that had been in process for this cycle code appears to have been posted or deleted by "
           "another user.");
      LoadCodeList(id);
    }
    return;
  }
  TNewSCfromCycleCountRec request;
  if (AskNewStockCountFromCycleCode(rec, request, false) != ui::mrOk) return;
  // A result other than 0 means a count was created, and the reload lets the row's link change
  // from start to in process.
  if (TfrmStockCount::CreateFromCycleCode(request) != 0) LoadCodeList(id);
}

void TfrmCycleCount::CodeChosen() {
  if (codeCount_ == 0) return;
  if (mode_ == cmMaintain) {
    pgcMain->SetActivePage(tsItems);
    // Called directly after the switch, so that the page change is handled when it comes from code
    // as well.
    pgcMainChange();
    return;
  }
  // Only picking a code for a new count refuses one with a count in process; the plain lookup
  // accepts it.
  if (mode_ == cmSelectForCount && qryCodes.FieldByName("ACTION_IMG_IDX").AsInteger() == lnInProcess) {
    ui::WarningBox("A stock count is already in progress for this Cycle Code.");
    return;
  }
  SetModalResult(ui::mrOk);
}

// ---- Entry points ------------------------------------------------------------------------------------------

void ShowCycleCountCodes() {
  // A maintenance screen that is already open is brought forward. One opened for picking is freed
  // first, and its destructor clears the pointer before the new form is registered below.
  if (TfrmCycleCount* open = Open()) {
    if (open->Mode() == TfrmCycleCount::cmMaintain) {
      open->Show();
      open->BringToFront();
      return;
    }
    open->Free();
  }
  auto* form = ui::Create<TfrmCycleCount>(&ui::Application());
  Open() = form;
  // Closing destroys the form, which in turn clears the shared pointer, so the next call builds a
  // new screen.
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->InitScreen(TfrmCycleCount::cmMaintain);
  form->Show();
}

// Returns 1 with rec filled when a code was picked, 0 if a screen in the same mode is already
// open, and otherwise the modal result. Callers should compare with 1, and also test rec.Found, as
// the code may have been deleted meanwhile.
int SelectCycleCountCode(int mode, items::TCycleCountRec& rec) {
  if (TfrmCycleCount* open = Open()) {
    if (open->Mode() == mode) {
      open->BringToFront();
      return 0;
    }
    open->Free();
  }
  // The form lives until this function returns, so its selected row can still be read after
  // ShowModal has ended.
  ui::TOwned<TfrmCycleCount> form(ui::Create<TfrmCycleCount>(&ui::Application()));
  Open() = form.get();
  form->InitScreen(mode);
  const ui::TModalResult result = form->ShowModal();
  if (result == ui::mrOk) items::TItemUtils::GetCycleCountRec(form->SelectedCycleId(), rec);
  return result == ui::mrOk ? 1 : static_cast<int>(result);
}

// ---- The new-count dialog ----------------------------------------------------------------------------------

TfrmCycleCountCreateNewStockCount::TfrmCycleCountCreateNewStockCount(ui::TComponent* owner)
    : coreui::TVyxForm(owner) {
  SetName("frmCycleCountCreateNewStockCount");
  SetCaption("Create New Stock Count from Cycle Code");
  SetBounds(0, 0, 440, 220);
  gbxCycleCode = shell::PlaceControl<ui::TGroupBox>(this, this, "gbxCycleCode", 8, 8, 420, 70);
  gbxCycleCode->SetCaption(" Cycle Code ");
  lblCode = coreui::MakeLabel(this, gbxCycleCode, "lblCode", "", 10, 20, 200);
  lblDescription = coreui::MakeLabel(this, gbxCycleCode, "lblDescription", "", 10, 42, 300);
  btnLookup = coreui::MakeButton(this, gbxCycleCode, "btnLookup", "&Lookup", "", 320, 18, 84);
  btnLookup->OnClick = [this](ui::TComponent*) { btnLookupClick(); };
  // Hidden by default; AskNewStockCountFromCycleCode decides for each call whether the code may be
  // changed.
  btnLookup->SetVisible(false);
  coreui::MakeLabel(this, this, "lblNewDescription", "Description", 8, 92, 80);
  edtDescription = shell::PlaceControl<ui::TEdit>(this, this, "edtDescription", 90, 88, 338, 21);
  chxZeroQty = shell::PlaceControl<ui::TCheckBox>(this, this, "chxZeroQty", 90, 116, 250, 20);
  chxZeroQty->SetCaption("Include Locations with zero Qty");
  btnCreate = coreui::MakeButton(this, this, "btnCreate", "&Create", "", 250, 150, 84);
  btnCreate->OnClick = [this](ui::TComponent*) { btnCreateClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "C&ancel", "", 344, 150, 84);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  SetActiveControl(edtDescription);
}

// Also replaces the description, including text already typed: choosing code A1 sets it to "Cycle
// Code: A1".
void TfrmCycleCountCreateNewStockCount::SetCycle(const items::TCycleCountRec& rec) {
  cycleId_ = rec.Id;
  lblCode->SetCaption(rec.Code);
  lblDescription->SetCaption(rec.Description);
  edtDescription->SetText("Cycle Code: " + rec.Code);
}

void TfrmCycleCountCreateNewStockCount::btnLookupClick() {
  items::TCycleCountRec rec;
  // Cancelling the selection, or picking a code that is no longer found, leaves the present code
  // in place.
  if (SelectCycleCountCode(TfrmCycleCount::cmSelectForCount, rec) == 1 && rec.Found) SetCycle(rec);
}

void TfrmCycleCountCreateNewStockCount::btnCreateClick() {
  // A description of blanks counts as empty. The exception leaves the modal result unset, so the
  // dialog stays open. Trimming serves this test only; the text is passed on as typed.
  if (base::Trim(edtDescription->Text()).empty())
    throw core::EVyxError("A Description for the new Stock Count must be specified.");
  SetModalResult(ui::mrOk);
}

// Returns 1 when accepted. LinksClick compares the result with mrOk while InstallCycleCounts
// compares it with 1, so the two values have to agree. On cancel, out is left untouched.
int AskNewStockCountFromCycleCode(const items::TCycleCountRec& rec, TNewSCfromCycleCountRec& out, bool showLookup) {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmCycleCountCreateNewStockCount>()) open->Free();
  ui::TOwned<TfrmCycleCountCreateNewStockCount> dialog(
      ui::Create<TfrmCycleCountCreateNewStockCount>(&ui::Application()));
  dialog->btnLookup->SetVisible(showLookup);
  dialog->SetCycle(rec);
  if (dialog->ShowModal() != ui::mrOk) return static_cast<int>(ui::mrCancel);
  // Read again by the dialog's own ID, because the Lookup button may have replaced the code the
  // dialog started with.
  items::TCycleCountRec again;
  items::TItemUtils::GetCycleCountRec(dialog->CycleId(), again);
  out.CycleId = dialog->CycleId();
  out.CycleCode = again.Found ? again.Code : rec.Code;
  out.Description = dialog->edtDescription->Text();
  out.InclZeroQty = dialog->chxZeroQty->Checked();
  return 1;
}

// Has to run before the stock count screen offers a count from a cycle code, as that screen
// reaches these dialogs through this handler. The handler captures nothing, so it can stay in
// place for as long as the program runs.
void InstallCycleCounts() {
  TfrmStockCount::OnNewFromCycleCode() = [](TfrmStockCount& screen) {
    items::TCycleCountRec rec;
    // Leaving either dialog, or picking a code that no longer exists, ends here with the stock
    // count screen unchanged.
    if (SelectCycleCountCode(TfrmCycleCount::cmSelectForCount, rec) != 1 || !rec.Found) return;
    TNewSCfromCycleCountRec request;
    if (AskNewStockCountFromCycleCode(rec, request, false) != 1) return;
    screen.NewCountFromCycleCode(request);
  };
}

}  // namespace inventory
