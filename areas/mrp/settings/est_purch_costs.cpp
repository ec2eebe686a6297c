/*
 * Lets the user set new estimated costs for purchased items. The selection panel decides what the
 * list query reads, LoadItems copies the result into the in-memory mdItems, costs are typed or
 * mass-filled into NEWCOST there, and PostChanges writes them to ITEM.COST in one transaction. A
 * changed selection only marks the list stale; it must be loaded again before rows can be edited.
 * The dataset events keep unposted_, the count of rows with a new cost, and RefreshControls
 * derives the state of the controls from it. Work the screen does itself runs through Quietly, so
 * that handlers testing guard_ stay silent.
 */
#include "areas/mrp/settings/est_purch_costs.h"

#include <exception>

#include "areas/items/master/item_records.h"
#include "areas/items/master/item_utils.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/plan/mrp_line_card_popups.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/list_dialog.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

const char* const kStaleText = "The filters have been changed since the last time the item list was loaded.\r\n\r\n";
// These amounts share one display mask, which ApplyCostFormats puts on both the dataset field and
// the grid column.
const char* const kCostFields[] = {"AVGCOST", "LASTCOST", "VYX_UNIT_COST", "COST", "NEWCOST"};

// The common head of the questions in ClearAll and FormCloseQuery: a count of 3 gives "THERE ARE 3
// UNPOSTED CHANGES.", a blank line and then the tail.
std::string UnpostedQuestion(int count, const std::string& tail) {
  return "THERE ARE " + std::to_string(count) + " UNPOSTED CHANGES." + "\r\r" + tail;
}

// Shown for the length of one operation, whatever way it ends.
class TProgress {
 public:
  explicit TProgress(const std::string& text) {
    bar_.SetMessage(text);
    bar_.Show();
  }
  // Hiding in the destructor also covers exceptions. Callers limit the object to an inner block or
  // a try, so the bar is gone before the closing message appears.
  ~TProgress() { bar_.Hide(); }
  void Say(const std::string& text) { bar_.SetMessage(text); }
  void Step(int position, int count) {
    // An empty list would give a maximum of 0, so the range is at least 1.
    bar_.SetMaxValue(count > 0 ? count : 1);
    bar_.SetProgress(position);
    // Pumping messages lets the bar repaint during a long loop. It also lets waiting input
    // through, so the loops that call Step run with the panels disabled.
    ui::Application().ProcessMessages();
  }

 private:
  coreui::TfrmProgressBar bar_;
};

}  // namespace

// The order matters: the fields come before the grid is bound to them, and the layout before the
// category list, lookups and stale mark, which need its controls. The initial radio buttons are
// set last, when everything their handlers touch exists.
TfrmEstimatedPurchaseCosts::TfrmEstimatedPurchaseCosts(ui::TComponent* owner)
    : coreui::TVyxForm(owner), mdItems("mdItems"), mdErrors("mdErrors"), qryList("qryList") {
  SetName("frmEstimatedPurchaseCosts");
  SetCaption("Estimated Purchase Costs");
  SetBounds(0, 0, 1180, 680);
  SetPosition(ui::TPosition::poScreenCenter);
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  DefineFields();
  BuildLayout();
  DefineColumns();
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  // Without a default currency the symbol stays empty and costs are shown as plain numbers.
  if (!home.empty()) homeSymbol_ = core::TFXUtils::GetCurrencyRecByCode(home).Symbol;
  core::FillCheckListFromTable("ICATEG", "CATEGORY", *clbCategories);

  ItemLookup = ui::Create<coreui::TFrmPopDrpItemPLookup>(this);
  auto itemChosen = [this](coreui::TFrmPopDrpSQLLookup& lookup) {
    if (auto* items = dynamic_cast<coreui::TFrmPopDrpItemPLookup*>(&lookup)) ItemChosen(items->GetItemCode());
  };
  // Both callbacks lead to ItemChosen, one when the lookup reports a match, the other when it ends
  // with mrOk; any other outcome leaves the selection as it was.
  ItemLookup->BindControl(
      edtItem, [itemChosen](coreui::TFrmPopDrpSQLLookup& l, bool found) { if (found) itemChosen(l); },
      [itemChosen](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) { if (result == ui::mrOk) itemChosen(l); });
  SupplierLookup = ui::Create<TFrmPopDrpSuppDVLook>(this);
  auto supplierChosen = [this](coreui::TFrmPopDrpSQLLookup& lookup) {
    if (auto* supp = dynamic_cast<TFrmPopDrpSuppDVLook*>(&lookup)) SupplierChosen(supp->GetSupplierName());
  };
  SupplierLookup->BindControl(
      edtSupplier, [supplierChosen](coreui::TFrmPopDrpSQLLookup& l, bool found) { if (found) supplierChosen(l); },
      [supplierChosen](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) {
        if (result == ui::mrOk) supplierChosen(l);
      });

  stale_ = std::make_unique<coreui::TStaleListMark>(this, btnLoad, lblStale, TMrpImages::RefreshPictures());
  // Run quietly, because ticking these defaults would otherwise count as the user changing the
  // selection.
  Quietly([this] {
    rbItemAll->SetChecked(true);
    rbSuppAll->SetChecked(true);
    rbCatAll->SetChecked(true);
    rbInclude->SetChecked(true);
  });
  stale_->SetStale(true);  // nothing is loaded until "&Load Items"
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // The form frees itself on closing, so nobody who opened it may keep a pointer to it.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  RefreshControls();
}

// The datasets are members and are destroyed before the base class part of the form. An error list
// still open and the grid are therefore detached first, or they would be left pointing at dead
// data.
TfrmEstimatedPurchaseCosts::~TfrmEstimatedPurchaseCosts() {
  if (auto* list = FindInstance<TfrmErrorList>()) list->SetSource(nullptr);
  grdItems->SetDataSource(nullptr);
}

// At most one screen is open through this call: an existing one is brought forward, and only
// without one is a new one created.
void TfrmEstimatedPurchaseCosts::ShowEstimatedPurchaseCosts() {
  if (ActivateInstance<TfrmEstimatedPurchaseCosts>()) return;
  CreateSingleInstance<TfrmEstimatedPurchaseCosts>()->Show();
}

// ---- layout ---------------------------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::DefineFields() {
  using db::TFieldType;
  // The fields repeat the select list of BuildListSql by name and order, since LoadItems copies
  // that result in here. A column added to one has to be added to the other.
  auto& defs = mdItems.FieldDefs;
  defs.Add("ITEMCODE", TFieldType::ftString, 30);
  defs.Add("DESCRIPT", TFieldType::ftString, 60);
  defs.Add("CATEGORY", TFieldType::ftString, 20);
  defs.Add("UOM", TFieldType::ftString, 8);
  for (const char* f : {"AVGCOST", "COST", "LASTCOST"}) defs.Add(f, TFieldType::ftFloat);
  defs.Add("SUPPLIER", TFieldType::ftString, 50);
  defs.Add("NEWCOST", TFieldType::ftFloat);
  defs.Add("LASTPORECEIPT", TFieldType::ftDate);
  defs.Add("VYX_UNIT_COST", TFieldType::ftFloat);
  mdItems.CreateDataSet();
  dsItems.SetDataSet(&mdItems);
  // The rows PostChanges could not write are collected here. The text is a memo because database
  // messages can be long.
  mdErrors.FieldDefs.Add("ITEMID", TFieldType::ftString, 60);
  mdErrors.FieldDefs.Add("ERRORTEXT", TFieldType::ftMemo);
  mdErrors.CreateDataSet();

  // Rows come from the load alone, which runs guarded. An insert from the grid is stopped by
  // EAbort, and with a stale list the user is told why first.
  mdItems.BeforeInsert = [this](db::TDataSet&) {
    if (guard_) return;
    if (Stale()) ui::InformationBox(std::string(kStaleText) + "Please reload the list before adding an item.");
    throw base::EAbort();
  };
  // A stale list no longer matches the selection shown, so editing it is refused. Otherwise the
  // state of NEWCOST before the edit is remembered, which AfterPost needs for its count.
  mdItems.BeforeEdit = [this](db::TDataSet& d) {
    if (guard_) return;
    if (Stale()) {
      ui::InformationBox(std::string(kStaleText) + "Please reload the list before editing items.");
      throw base::EAbort();
    }
    wasEmpty_ = d.FieldByName("NEWCOST").IsNull();
  };
  // An empty cost means no change and zero is a valid new cost; only a negative one is refused.
  // The exception keeps the row in edit and reaches whoever called Post.
  mdItems.BeforePost = [this](db::TDataSet& d) {
    if (guard_) return;
    const db::TField& cost = d.FieldByName("NEWCOST");
    if (!cost.IsNull() && core::GetDecimalSettings().CompareUnitCosts(cost.AsFloat(), 0) < 0)
      throw core::EVyxError("New Est Cost cannot be less than 0.");
  };
  // Counts rows holding a new cost, not edits. Entering 5 in an empty row adds 1, changing it to 6
  // adds nothing, and clearing it takes 1 away. Guarded posts are skipped here, so code that
  // writes NEWCOST under guard_ must set unposted_ itself.
  mdItems.AfterPost = [this](db::TDataSet& d) {
    if (guard_) return;
    const bool empty = d.FieldByName("NEWCOST").IsNull();
    if (wasEmpty_ && !empty) ++unposted_;
    if (!wasEmpty_ && empty) --unposted_;
    wasEmpty_ = empty;
    RefreshControls();
  };
  // Being in edit locks the selection and enables Cancel and Update, so the controls are renewed
  // on entering the edit and again on cancelling it.
  mdItems.AfterEdit = [this](db::TDataSet&) {
    if (!guard_) RefreshControls();
  };
  mdItems.AfterCancel = [this](db::TDataSet&) {
    if (!guard_) RefreshControls();
  };
  // Whether the Purch Cost cell has a button depends on the current row, so it is decided again on
  // each move.
  mdItems.AfterScroll = [this](db::TDataSet&) {
    if (!guard_) ShowPurchCostButton();
  };
}

// Builds the controls and connects their events. The button column is stacked by the running value
// top: pnlLoad sits at 8, the step of 39 puts Update at 47, and steps of 31 put Cancel at 78 and
// so on. Load lies inside pnlLoad and so does not advance top.
void TfrmEstimatedPurchaseCosts::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 120);
  int top = 8;
  auto button = [&](ui::TWinControl* parent, const std::string& name, const std::string& caption,
                    const std::string& hint) {
    ui::TButton* b = coreui::MakeButton(this, parent, name, caption, hint, parent == pnlButtons ? 8 : 4,
                                        parent == pnlButtons ? top : 4, 100);
    if (parent == pnlButtons) top += 31;
    return b;
  };
  pnlLoad = coreui::PlaceControl<ui::TPanel>(this, pnlButtons, "pnlLoad", 4, top, 110, 33);
  top += 39;
  btnLoad = button(pnlLoad, "btnLoad", "&Load Items", "Reload the list (Alt-L)");
  btnUpdate = button(pnlButtons, "btnUpdate", "&Update", "Post all unposted changes (Alt-U)");
  btnCancel = button(pnlButtons, "btnCancel", "Ca&ncel", "Cancel the latest change (Alt-N)");
  btnMassReplace = button(pnlButtons, "btnMassReplace", "&Mass Replace",
                          "Sets the New Est Cost value of all items in the list to your choice of Last Cost, "
                          "Inventory Cost, or Supplier Cost (Alt-M)");
  btnClearAll = button(pnlButtons, "btnClearAll", "Clear &All",
                       "Clears unposted New Est Cost value for all items in the list without reloading the list "
                       "(Alt-A)");
  btnOutput = button(pnlButtons, "btnOutput", "&Output", "Output the list (Alt-O)");
  btnCollapse = button(pnlButtons, "btnCollapse", "Collap&se", "Collapse all groups (Alt-S)");
  btnExpand = button(pnlButtons, "btnExpand", "&Expand", "Expand all groups (Alt-E)");
  btnClose = button(pnlButtons, "btnClose", "&Close", "Close this screen (Alt-C)");
  btnLoad->OnClick = [this](ui::TComponent*) { LoadItems(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { PostChanges(true); };
  btnCancel->OnClick = [this](ui::TComponent*) { CancelEdit(); };
  btnMassReplace->OnClick = [this](ui::TComponent*) { MassReplace(); };
  btnClearAll->OnClick = [this](ui::TComponent*) { ClearAll(); };
  btnOutput->OnClick = [this](ui::TComponent*) { Output(); };
  btnCollapse->OnClick = [this](ui::TComponent*) { grdItems->FullCollapse(); };
  btnExpand->OnClick = [this](ui::TComponent*) { grdItems->FullExpand(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  tmrMassReplace = ui::Create<ui::TTimer>(this);
  tmrMassReplace->SetName("tmrMassReplace");
  // Stays off until MassReplace starts it; its handler switches it off again, which makes it a
  // single tick after two seconds.
  tmrMassReplace->SetEnabled(false);
  tmrMassReplace->SetInterval(2000);
  tmrMassReplace->OnTimer = [this](ui::TComponent*) { MassReplaceContinue(); };

  pnlSelections = coreui::MakePanel(this, this, "pnlSelections", ui::TAlign::alTop, 96);
  auto group = [this](const std::string& name, const std::string& caption, int left, int width) {
    auto* g = coreui::PlaceControl<ui::TGroupBox>(this, pnlSelections, name, left, 4, width, 88);
    g->SetCaption(caption);
    return g;
  };
  auto radio = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                      int t) {
    auto* r = coreui::PlaceControl<ui::TRadioButton>(this, parent, name, left, t, 70, 20);
    r->SetCaption(caption);
    return r;
  };
  gbItems = group("gbItems", " Items ", 4, 440);
  rbItemAll = radio(gbItems, "rbItemAll", "All", 8, 20);
  rbItemOne = radio(gbItems, "rbItemOne", "One", 80, 20);
  rbItemFilter = radio(gbItems, "rbItemFilter", "Filter", 152, 20);
  edtItem = coreui::PlaceControl<ui::TEdit>(this, gbItems, "edtItem", 8, 50, 220, 22);
  lblFilter = coreui::MakeLabel(this, gbItems, "lblFilter", "No Filter", 8, 54, 240);
  btnSetFilter = coreui::MakeButton(this, gbItems, "btnSetFilter", "Set &Filter", "", 250, 48, 84);
  btnClearFilter = coreui::MakeButton(this, gbItems, "btnClearFilter", "Clea&r Filter", "", 340, 48, 90);
  // The buttons of a group share one handler, which reads the checked states itself rather than
  // looking at the sender.
  for (ui::TRadioButton* r : {rbItemAll, rbItemOne, rbItemFilter})
    r->OnClick = [this](ui::TComponent*) { ItemSelectionClick(); };
  btnSetFilter->OnClick = [this](ui::TComponent*) { btnSetFilterClick(); };
  btnClearFilter->OnClick = [this](ui::TComponent*) { btnClearFilterClick(); };

  gbSupplier = group("gbSupplier", " Default Supplier ", 448, 240);
  rbSuppAll = radio(gbSupplier, "rbSuppAll", "All", 8, 20);
  rbSuppOne = radio(gbSupplier, "rbSuppOne", "One", 80, 20);
  edtSupplier = coreui::PlaceControl<ui::TEdit>(this, gbSupplier, "edtSupplier", 8, 50, 220, 22);
  for (ui::TRadioButton* r : {rbSuppAll, rbSuppOne}) r->OnClick = [this](ui::TComponent*) { SupplierSelectionClick(); };

  gbCategory = group("gbCategory", " Item Category ", 692, 200);
  rbCatAll = radio(gbCategory, "rbCatAll", "All", 8, 20);
  rbCatSome = radio(gbCategory, "rbCatSome", "Some", 80, 20);
  // Radio buttons exclude each other within one parent. Include and Exclude need a panel of their
  // own, or choosing one would clear All or Some.
  auto* includePanel = coreui::PlaceControl<ui::TPanel>(this, gbCategory, "pnlIncludeExclude", 4, 48, 180, 26);
  rbInclude = radio(includePanel, "rbInclude", "Include", 4, 2);
  rbExclude = radio(includePanel, "rbExclude", "Exclude", 90, 2);
  for (ui::TRadioButton* r : {rbCatAll, rbCatSome, rbInclude, rbExclude})
    r->OnClick = [this](ui::TComponent*) { CategorySelectionClick(); };

  lblStale = coreui::MakeLabel(this, pnlSelections, "lblStale", "", 900, 40, 260);

  pnlCategories = coreui::MakePanel(this, this, "pnlCategories", ui::TAlign::alLeft, 180);
  clbCategories = coreui::PlaceControl<ui::TCheckListBox>(this, pnlCategories, "clbCategories", 0, 0, 180, 400);
  clbCategories->SetAlign(ui::TAlign::alClient);
  clbCategories->OnClickCheck = [this](ui::TComponent*) { MarkStale(); };

  pnlCounts = coreui::MakePanel(this, this, "pnlCounts", ui::TAlign::alBottom, 28);
  lblItemCount = coreui::MakeLabel(this, pnlCounts, "lblItemCount", "0 items", 8, 6, 160);
  lblUnposted = coreui::MakeLabel(this, pnlCounts, "lblUnposted", "0 unposted changes", 180, 6, 220);

  grdItems = ui::Create<ui::TDBGrid>(this);
  grdItems->SetName("grdItems");
  grdItems->SetParent(this);
  grdItems->SetAlign(ui::TAlign::alClient);
  grdItems->KeyFieldName = "ITEMCODE";
  grdItems->ShowGroupPanel = true;
  // The whole grid is shown as read-only; DefineColumns paints NEWCOST in the window colour to
  // mark it as the column for entry.
  grdItems->SetColor(core::TVyxUtils::ReadOnlyColor);
  grdItems->OnGroupingChanged = [this](ui::TComponent*) { RefreshControls(); };
  // Search by typing is on only in the text columns. In the others, above all NEWCOST, keystrokes
  // must not move the row.
  grdItems->OnFocusedColumnChanged = [this](ui::TComponent*) {
    ui::TGridColumn* c = grdItems->FocusedColumn();
    const std::string f = c ? c->FieldName() : std::string();
    grdItems->IncSearch = f == "ITEMCODE" || f == "DESCRIPT" || f == "SUPPLIER" || f == "CATEGORY";
  };
  // Checks keys typed into NEWCOST against the text already in the editor. Setting key to 0
  // swallows a refused character, so it does not reach the cell.
  grdItems->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    ui::TGridColumn* c = grdItems->FocusedColumn();
    if (!c || c->FieldName() != "NEWCOST" || key > 127) return;
    ui::TCustomEdit* editor = grdItems->InplaceEditor();
    if (!core::TVyxNumChr::IsPositiveNumberKey(static_cast<char>(key), editor ? editor->Text() : std::string())) {
      ui::Beep();
      key = 0;
    }
  };
}

void TfrmEstimatedPurchaseCosts::DefineColumns() {
  struct TCol {
    const char* field;
    const char* caption;
  };
  const TCol cols[] = {{"ITEMCODE", "Item ID"},         {"DESCRIPT", "Description"},
                       {"UOM", "UM"},                   {"AVGCOST", "Inv Cost"},
                       {"LASTCOST", "Last Cost"},       {"VYX_UNIT_COST", "Purch Cost"},
                       {"COST", "Est Cost"},            {"NEWCOST", "New Est Cost"},
                       {"LASTPORECEIPT", "Last Receipt"}, {"SUPPLIER", "Default Supplier"},
                       {"CATEGORY", "Item Category"}};
  for (const TCol& c : cols) {
    ui::TGridColumn* column = grdItems->CreateColumn(c.field, c.caption, std::string("col") + c.field);
    // Entry is limited to NEWCOST. The Purch Cost cell is changed through its button and
    // EditPurchCost instead.
    column->ReadOnly = std::string(c.field) != "NEWCOST";
  }
  ui::TGridColumn* newCost = grdItems->ColumnByFieldName("NEWCOST");
  newCost->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = ui::clWindow; };
  ui::TGridColumn* purch = grdItems->ColumnByFieldName("VYX_UNIT_COST");
  purch->Kind = ui::TColumnKind::ckButton;
  purch->OnButtonClick = [this](ui::TGridColumn&, int) { EditPurchCost(); };
  grdItems->SetDataSource(&dsItems);  // after the columns: an open dataset would give the grid default ones
}

// Builds the mask from the home currency symbol and the unit cost decimals: "$" with 4 decimals
// gives "$,0.0000". LoadItems calls it each time, so a changed decimals setting shows after the
// next load.
void TfrmEstimatedPurchaseCosts::ApplyCostFormats() {
  const int decimals = core::GetDecimalSettings().GetUnitCostDecimals();
  const std::string mask = homeSymbol_ + ",0." + std::string(static_cast<size_t>(decimals), '0');
  for (const char* f : kCostFields) {
    if (db::TField* field = mdItems.FindField(f)) field->DisplayFormat = mask;
    if (ui::TGridColumn* c = grdItems->ColumnByFieldName(f)) c->DisplayFormat = mask;
  }
}

// ---- selections -----------------------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::MarkStale() {
  // Does not load anything. Until the next successful load, BeforeEdit refuses changes and Mass
  // Replace stays disabled.
  if (guard_) return;
  stale_->SetStale(true);
  RefreshControls();
}

// One item makes the other selections pointless, so supplier and category go back to All. Other
// choices drop the item text. The programmatic changes are quiet, and the list is marked stale
// once, at the end.
void TfrmEstimatedPurchaseCosts::ItemSelectionClick() {
  if (guard_) return;
  if (!rbItemOne->Checked()) {
    Quietly([this] { edtItem->SetText(""); });
  } else {
    Quietly([this] {
      rbSuppAll->SetChecked(true);
      edtSupplier->SetText("");
      rbCatAll->SetChecked(true);
    });
  }
  MarkStale();
  // Choosing Filter opens its dialog at once. The list is already marked stale, so it stays so
  // even when the dialog is cancelled.
  if (rbItemFilter->Checked()) btnSetFilterClick();
}

// Going back to All drops the supplier's name, so an old name does not return when One is chosen
// again.
void TfrmEstimatedPurchaseCosts::SupplierSelectionClick() {
  if (guard_) return;
  if (rbSuppAll->Checked()) Quietly([this] { edtSupplier->SetText(""); });
  MarkStale();
}

void TfrmEstimatedPurchaseCosts::CategorySelectionClick() {
  if (guard_) return;
  MarkStale();
}

// A chosen item completes the selection, so the list is loaded straight away; a chosen supplier
// only marks it stale, as a category may still follow.
void TfrmEstimatedPurchaseCosts::ItemChosen(const std::string& itemCode) {
  Quietly([&] { edtItem->SetText(itemCode); });
  MarkStale();
  LoadItems();
}

void TfrmEstimatedPurchaseCosts::SupplierChosen(const std::string& supplier) {
  Quietly([&] { edtSupplier->SetText(supplier); });
  MarkStale();
}

// The dialog starts from the confirmed filter, or else from match mode 1 ("contains") with empty
// text. Cancelling it leaves the present filter in force.
void TfrmEstimatedPurchaseCosts::btnSetFilterClick() {
  const coreui::TRenameFilterPopupRec chosen = coreui::TfrmRenameFilterPopup::Execute(
      "Item ID or description", filter.Confirmed ? filter.MatchMode : 1, filter.Confirmed ? filter.SearchValue : "",
      "Set Item List Filter", 30);
  if (chosen.Confirmed) {
    filter = chosen;
    MarkStale();
  }
  RefreshControls();
}

// Without a filter the Filter choice would be refused by CheckSelection, so the selection goes
// back to All. This is done quietly to mark the list stale only once.
void TfrmEstimatedPurchaseCosts::btnClearFilterClick() {
  filter = {};
  Quietly([this] { rbItemAll->SetChecked(true); });
  MarkStale();
}

// Match mode 0 with the value AB reads: the field description, then starts with "AB"; any other
// mode reads contains.
std::string TfrmEstimatedPurchaseCosts::FilterLabel() const {
  if (!filter.Confirmed) return "No Filter";
  return filter.FieldDescription + " " + (filter.MatchMode == 0 ? "starts with" : "contains") + " \"" +
         filter.SearchValue + "\"";
}

// The one place where control states are worked out, from the edit state, unposted_, staleness and
// panelsEnabled_. Call it after changing any of these. It sets everything afresh, so calling it
// too often does no harm.
void TfrmEstimatedPurchaseCosts::RefreshControls() {
  const bool editing = mdItems.IsEditing();
  const bool hasRows = mdItems.Active() && !mdItems.IsEmpty();
  // An open edit or an unposted cost locks the selection and Load, because loading replaces the
  // rows and would lose the new costs. Update or Clear All releases the lock.
  const bool locked = editing || unposted_ > 0;
  const bool on = panelsEnabled_;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbItemAll, rbItemOne, rbItemFilter, rbSuppAll,
                                                              rbSuppOne, rbCatAll, rbCatSome, rbInclude, rbExclude,
                                                              edtItem, edtSupplier, btnSetFilter, clbCategories})
    c->SetEnabled(on && !locked);
  btnClearFilter->SetEnabled(on && !locked && filter.Confirmed);
  const bool itemOne = rbItemOne->Checked(), itemFilter = rbItemFilter->Checked();
  edtItem->SetVisible(itemOne);
  lblFilter->SetVisible(itemFilter);
  lblFilter->SetCaption(FilterLabel());
  btnSetFilter->SetVisible(itemFilter);
  btnClearFilter->SetVisible(itemFilter);
  // Must follow the general loop above, which has just enabled these buttons: with One item
  // chosen, supplier and category do not apply.
  if (itemOne)
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbSuppAll, rbSuppOne, rbCatAll, rbCatSome})
      c->SetEnabled(false);
  edtSupplier->SetVisible(rbSuppOne->Checked());
  pnlCategories->SetVisible(rbCatSome->Checked());
  const bool grouped = !grdItems->GroupedColumns().empty();
  btnOutput->SetEnabled(on && hasRows);
  btnCollapse->SetEnabled(on && hasRows && grouped);
  btnExpand->SetEnabled(on && hasRows && grouped);
  btnCancel->SetEnabled(on && editing);
  btnClose->SetEnabled(on);
  btnUpdate->SetEnabled(on && (editing || unposted_ > 0));
  btnLoad->SetEnabled(on && !locked);
  // Mass Replace overwrites NEWCOST throughout the list, so it needs current rows and no unposted
  // costs that could be lost.
  btnMassReplace->SetEnabled(on && hasRows && !Stale() && !locked);
  btnClearAll->SetEnabled(on && unposted_ > 0);
  lblItemCount->SetCaption(std::to_string(itemCount_) + " items");
  lblUnposted->SetCaption(std::to_string(unposted_) + " unposted changes");
}

// Brackets long work. It is a plain flag and does not count nested calls: LoadItems leaves the
// panels enabled, so a caller with more to do has to disable them again afterwards.
void TfrmEstimatedPurchaseCosts::SetPanelsEnabled(bool enabled) {
  panelsEnabled_ = enabled;
  pnlSelections->SetEnabled(enabled);
  pnlCategories->SetEnabled(enabled);
  RefreshControls();
}

// ---- loading --------------------------------------------------------------------------------------

std::string TfrmEstimatedPurchaseCosts::BuildListSql() const {
  // LASTPORECEIPT is the latest POREC date in ITEMH, null when there is none. VYX_UNIT_COST is
  // null without a current SUPPITEM row and is the price as stored when a formula applies. A rate
  // of 0 gives 0, which avoids the division; otherwise it is quantity times price over rate: 12 *
  // 2.50 / 1.25 = 24. The default currency, or none, divides by 1, and a missing quantity counts
  // as 1.
  std::string sql =
      "select I.ITEMCODE, I.DESCRIPT, I.CATEGORY, I.UOM, "
      "(select D_RESULT from ROUND_NUM_NULLOK(I.AVGCOST, :COST_DECIMALS)) AVGCOST, "
      "(select D_RESULT from ROUND_NUM_NULLOK(I.COST, :COST_DECIMALS)) COST, "
      "(select D_RESULT from ROUND_NUM_NULLOK(I.LASTCOST, :COST_DECIMALS)) LASTCOST, "
      "I.SUPPLIER, CAST(NULL AS DOUBLE PRECISION) NEWCOST, "
      "(select ONLY_DATE from SP_DATE_ONLY_NULLOK((select max(H.DAT_) from ITEMH H where H.ITEMCODE = I.ITEMCODE "
      "and H.TYPES = 'POREC'))) LASTPORECEIPT, "
      "CASE WHEN SP.AITEM IS NULL THEN SP.FIXPRICE WHEN SP.USEFORMULA = 'T' THEN SP.FIXPRICE "
      "WHEN CU.CURRATE = 0 THEN 0 "
      "ELSE (select D_RESULT from ROUND_NUM(COALESCE(XS.XQTY, 1) * COALESCE(SP.FIXPRICE, 0) / "
      "(CASE WHEN CC.CURCODE IS NULL OR CC.DEFAULTCUR = 'Y' THEN 1 ELSE COALESCE(CU.CURRATE, 1) END), "
      ":COST_DECIMALS)) END VYX_UNIT_COST "
      "from ITEM I "
      "left join XITEMCODES XS on XS.LINKCODE = I.ITEMCODE and XS.CORSNAME = I.SUPPLIER and XS.XTYPE = 'Supplier' "
      "left join SUPPITEM SP on SP.ASUPP = I.SUPPLIER and SP.AITEM = I.ITEMCODE and SP.FROMDATE <= CURRENT_TIMESTAMP "
      "and (SP.TODATE >= CURRENT_TIMESTAMP or SP.TODATE is null) "
      "left join SUPPLIER S on S.SUPPNAME = I.SUPPLIER "
      "left join CURCODES CC on CC.CURCODE = S.FCURRENCY "
      "left join CURTABLE CU on CU.CURCODE = S.FCURRENCY and CU.FROMDATE <= CURRENT_TIMESTAMP "
      "and (CU.TODATE >= CURRENT_TIMESTAMP or CU.TODATE is null) "
      "where (I.MORP = 'P')";
  // One parameter serves both columns. They hold upper-case text, so LoadItems converts the
  // pattern to upper case before the search; '^' makes a following wildcard literal.
  if (rbItemFilter->Checked())
    sql += " and (I.ITEMCODE_UPPER like :SEARCH_VALUE escape '^' or I.ITEM_DESCRIPT_UPPER like :SEARCH_VALUE "
           "escape '^')";
  if (rbItemOne->Checked()) sql += " and (I.ITEMCODE = :ITEMCODE)";
  if (rbSuppOne->Checked()) sql += " and (I.SUPPLIER = :SUPPLIER)";
  // The categories travel through TEMPDATA under a session number, so a list of any length needs
  // one parameter. The SQL is the same for Include and Exclude; that choice is passed to
  // SaveListToTempData.
  if (rbCatSome->Checked()) sql += " and (I.CATEGORY in (select LISTDATA from TEMPDATA where SESSIONID = :CATSESSION))";
  return sql + " order by I.ITEMCODE";
}

// Stops at the first missing entry and reports it, so the query is not run with an empty item,
// filter, supplier or category list.
bool TfrmEstimatedPurchaseCosts::CheckSelection() {
  auto refuse = [](const std::string& text, ui::TWinControl* focus) {
    core::ShowErrorBox(text);
    if (focus && focus->CanFocus()) focus->SetFocus();
    return false;
  };
  if (rbItemOne->Checked() && base::Trim(edtItem->Text()).empty()) return refuse("A valid Item ID is required", edtItem);
  if (rbItemFilter->Checked() && !filter.Confirmed) return refuse("An Item Filter is required", btnSetFilter);
  if (rbSuppOne->Checked() && base::Trim(edtSupplier->Text()).empty())
    return refuse("A valid Default Supplier is required", edtSupplier);
  if (rbCatSome->Checked()) {
    bool any = false;
    // At least one tick is required with Exclude as well as with Include.
    for (int i = 0; i < clbCategories->Items().Count(); ++i) any = any || clbCategories->Checked(i);
    if (!any) return refuse("At least one Item Category must be selected", clbCategories);
  }
  return true;
}

// Posting runs BeforePost, so a negative cost throws here. It also brings unposted_ up to date,
// which is why methods that save, replace, clear or close call this before looking at the count.
void TfrmEstimatedPurchaseCosts::PostRowInEdit() {
  if (mdItems.IsEditing()) mdItems.Post();
}

// An item that is no longer in the list gives the first row instead. The move is quiet, so
// AfterScroll does not set the cost button; it is set once afterwards.
void TfrmEstimatedPurchaseCosts::ReselectItem(const std::string& itemCode) {
  Quietly([&] {
    if (itemCode.empty() || !mdItems.Locate("ITEMCODE", base::Variant(itemCode))) mdItems.First();
  });
  ShowPurchCostButton();
}

// Replaces the whole list and with it any new costs not yet written, since NEWCOST comes back
// null. Returns false when the selection is refused, leaving the old rows, or when the query
// fails, leaving an empty and stale list.
bool TfrmEstimatedPurchaseCosts::LoadItems() {
  PostRowInEdit();
  // Taken before the rows are replaced, so that the same item can be selected again after the
  // load.
  const std::string current =
      mdItems.Active() && !mdItems.IsEmpty() ? mdItems.FieldByName("ITEMCODE").AsString() : std::string();
  grdItems->IncSearch = false;
  SetPanelsEnabled(false);
  if (!CheckSelection()) {
    SetPanelsEnabled(true);
    return false;
  }
  bool loaded = false;
  double session = 0;
  {
    TProgress progress("Loading Items ...");
    try {
      const std::string sql = BuildListSql();
      // The SQL text depends only on which options are chosen. Another item or supplier changes
      // just a parameter, and the prepared query is used again.
      if (sql != preparedFor_) {
        qryList.Close();
        qryList.SQL.SetText(sql);
        qryList.Prepare();
        // Set only after Prepare succeeded, so a statement that failed is prepared again on the
        // next attempt.
        preparedFor_ = sql;
      }
      qryList.Close();
      qryList.ParamByName("COST_DECIMALS").SetAsInteger(core::GetDecimalSettings().GetUnitCostDecimals());
      if (rbItemFilter->Checked()) qryList.ParamByName("SEARCH_VALUE").SetAsString(base::UpperCase(filter.LikePattern));
      if (rbItemOne->Checked()) qryList.ParamByName("ITEMCODE").SetAsString(base::Trim(edtItem->Text()));
      if (rbSuppOne->Checked()) qryList.ParamByName("SUPPLIER").SetAsString(base::Trim(edtSupplier->Text()));
      if (rbCatSome->Checked()) {
        session = core::SaveListToTempData(*clbCategories, false, rbInclude->Checked());
        qryList.ParamByName("CATSESSION").SetAsFloat(session);
      }
      qryList.Open();
      // Copying inserts rows, which BeforeInsert would abort if the handlers were not silenced.
      Quietly([&] {
        core::TDMVyx::CopyToMemDataSource(qryList, mdItems, &dsItems);
        qryList.Close();
      });
      itemCount_ = mdItems.RecordCount();
      unposted_ = 0;
      stale_->SetStale(false);
      progress.Say("Loading of Items is complete.");
      loaded = true;
    } catch (const std::exception& e) {
      // After a failure partly copied rows must not stay on view, so the list is emptied, its
      // counts reset and the mark set to stale.
      qryList.Close();
      core::ShowErrorBox(std::string("Error while loading Item records:\r\r") + e.what());
      Quietly([&] {
        if (!mdItems.Active()) mdItems.CreateDataSet();
        mdItems.EmptyTable();
      });
      itemCount_ = 0;
      unposted_ = 0;
      stale_->SetStale(true);
    }
    // A session other than 0 means a category list was saved. It is removed after success and
    // failure alike, and an error in doing so is ignored because it does not affect the items
    // loaded.
    if (session != 0) {
      try {
        core::ClearTempData(session);
      } catch (const std::exception&) {
      }
    }
  }
  if (loaded) ReselectItem(current);
  ApplyCostFormats();
  SetPanelsEnabled(true);
  if (grdItems->CanFocus()) grdItems->SetFocus();
  ShowPurchCostButton();
  return loaded;
}

// The kind belongs to the whole column but follows the current row: a button when there is a
// purchase price to edit, plain text when it is null or the list is empty. Call it after changes
// the silenced events did not see.
void TfrmEstimatedPurchaseCosts::ShowPurchCostButton() {
  ui::TGridColumn* purch = grdItems->ColumnByFieldName("VYX_UNIT_COST");
  const bool price = mdItems.Active() && !mdItems.IsEmpty() && !mdItems.FieldByName("VYX_UNIT_COST").IsNull();
  purch->Kind = price ? ui::TColumnKind::ckButton : ui::TColumnKind::ckText;
  purch->PropertiesChanged();
}

// ---- posting --------------------------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::AddError(const std::string& itemCode, const std::string& text) {
  // PostChanges empties this list at its start, so it holds the failures of the latest update
  // only.
  if (!mdErrors.Active()) mdErrors.CreateDataSet();
  mdErrors.Append();
  mdErrors.FieldByName("ITEMID").SetAsString(itemCode);
  mdErrors.FieldByName("ERRORTEXT").SetAsString(text);
  mdErrors.Post();
}

// Returns true once the transaction is committed, even when single items were refused; those are
// listed for the user. False means nothing was written and the new costs are still in the list.
// FormCloseQuery passes reload as false because the screen is about to close.
bool TfrmEstimatedPurchaseCosts::PostChanges(bool reload) {
  try {
    PostRowInEdit();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  const std::string current =
      mdItems.Active() && !mdItems.IsEmpty() ? mdItems.FieldByName("ITEMCODE").AsString() : std::string();
  SetPanelsEnabled(false);
  if (!mdErrors.Active()) mdErrors.CreateDataSet();
  mdErrors.EmptyTable();
  int updated = 0;
  // These two tell the cases apart afterwards: started says whether there is a transaction to roll
  // back, committed whether the costs were written.
  bool started = false, committed = false;
  {
    TProgress progress("Updating estimated cost changes ...");
    db::TQuery update;
    update.SetDatabase(core::TDMVyx::GetJobDatabase());
    update.SQL.SetText("UPDATE ITEM SET COST = :NEWCOST WHERE ITEMCODE = :ITEMCODE");
    const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
    try {
      core::BeginQueryTransaction(&update);
      started = true;
      grdItems->BeginUpdate();
      int position = 0;
      Quietly([&] {
        for (mdItems.First(); !mdItems.Eof(); mdItems.Next()) {
          progress.Step(++position, itemCount_);
          const db::TField& cost = mdItems.FieldByName("NEWCOST");
          // Rows without a new cost are passed over, but still move the progress bar.
          if (cost.IsNull()) continue;
          const std::string item = mdItems.FieldByName("ITEMCODE").AsString();
          // An UPDATE for an item code that is gone changes no rows and raises no error, so it
          // would be counted as updated without this check.
          if (!items::TItemUtils::Exists(item)) {
            AddError(item, "Item does not exist.  Another user may have deleted or renamed it.");
            continue;
          }
          // A database error on one item is noted and the loop goes on. Any other exception leaves
          // the loop and undoes the whole update. With 10 new costs and one deleted item, 9 are
          // updated and 1 is listed.
          try {
            update.ParamByName("NEWCOST").SetAsFloat(decimals.RoundUnitCost(cost.AsFloat()));
            update.ParamByName("ITEMCODE").SetAsString(item);
            update.ExecSQL();
            ++updated;
          } catch (const db::EDatabaseError& e) {
            AddError(item, e.what());
          }
        }
      });
      grdItems->EndUpdate();
      progress.Say("Update complete, committing changes ...");
      core::CommitQueryTransaction(&update);
      committed = true;
      // Only after the commit: if that fails, the count must survive so that the controls and the
      // closing question still treat the costs as unposted.
      unposted_ = 0;
    } catch (const std::exception& e) {
      grdItems->EndUpdate();
      core::ShowErrorBox(std::string("Error while updating Item records:\r\r") + e.what() + "\r\r" +
                         "No portion of this update will be posted.");
      progress.Say("Reverting changes ...");
      if (started) {
        // The original error has been shown already, so a failing rollback is not reported on top
        // of it.
        try {
          core::RollbackQueryTransaction(&update);
        } catch (const std::exception&) {
        }
      }
    }
  }
  ReselectItem(current);
  SetPanelsEnabled(true);
  if (!committed) return false;
  const int errors = mdErrors.RecordCount();
  ui::InformationBox("ESTIMATED COST UPDATE IS COMPLETE \r\n\r\n Items updated:  " + std::to_string(updated) +
                     "\r\n\r\n" + " Items with errors:  " + std::to_string(errors));
  if (errors > 0 &&
      ui::MessageDlg(std::to_string(errors) + " items could not be updated due to errors." + "\r\r" +
                         "Would you like to see a list of the items that did not update?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    ShowErrorList(mdErrors, 0, 0);
  // The reload brings the written costs into Est Cost and empties New Est Cost.
  if (reload) LoadItems();
  return true;
}

// ---- mass replace and clearing ---------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::MassReplace() {
  // First half of the replacement: asks for the source and starts the timer. MassReplaceContinue
  // does the work when it ticks.
  try {
    PostRowInEdit();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  // Kept in a member because the reload and the loop both move the current row before the second
  // half can return to it.
  massItem_ = mdItems.Active() && !mdItems.IsEmpty() ? mdItems.FieldByName("ITEMCODE").AsString() : std::string();
  // The panels stay disabled through the dialog and the pause, so no other action can start before
  // the timer ticks.
  SetPanelsEnabled(false);
  const int choice = coreui::ShowRadioListDialog("Mass Replace", "Replace Estimated Cost with:",
                                                 {"Default Supplier Price", "Last Cost", "Inventory Cost"}, 0);
  if (choice < 0) {
    SetPanelsEnabled(true);
    return;
  }
  massChoice = choice;
  lblStale->SetCaption("Reloading dataset to reflect latest costs ...");
  // The pause lets the user read what happens next; the timer's one tick goes on with the work.
  tmrMassReplace->SetEnabled(true);
}

// Second half of the replacement. The timer is stopped first, because the reload and the message
// boxes may last longer than its interval and it must not tick again.
void TfrmEstimatedPurchaseCosts::MassReplaceContinue() {
  tmrMassReplace->SetEnabled(false);
  lblStale->SetCaption("");
  SetPanelsEnabled(true);
  LoadItems();
  // A failed query leaves the list empty, so it ends here as well.
  if (!mdItems.Active() || mdItems.IsEmpty()) {
    core::ShowErrorBox("No items were reloaded.  Cannot run Mass Replace.");
    return;
  }
  // Indexed by the dialog's answer, so the order must match the choices in MassReplace: 0 is the
  // supplier price, 1 the last cost and 2 the inventory cost.
  static const char* const sources[] = {"VYX_UNIT_COST", "LASTCOST", "AVGCOST"};
  const char* source = sources[massChoice];
  // Needed again, as LoadItems enabled the panels on its way out.
  SetPanelsEnabled(false);
  int changed = 0;
  try {
    TProgress progress("Calculating new estimated cost for all items ...");
    const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
    grdItems->BeginUpdate();
    int position = 0;
    Quietly([&] {
      for (mdItems.First(); !mdItems.Eof(); mdItems.Next()) {
        progress.Step(++position, itemCount_);
        const db::TField& from = mdItems.FieldByName(source);
        // A missing, zero or negative source gives no new cost, so the present estimate is kept.
        // Sources of 4.50, null and 0 change one item.
        if (from.IsNull() || decimals.CompareUnitCosts(from.AsFloat(), 0) <= 0) continue;
        mdItems.Edit();
        mdItems.FieldByName("NEWCOST").SetAsFloat(from.AsFloat());
        mdItems.Post();
        ++changed;
      }
    });
    grdItems->EndUpdate();
  } catch (const std::exception& e) {
    grdItems->EndUpdate();
    core::ShowErrorBox(std::string("Error while calculating estimated cost of all items:\r\r") + e.what() + "\r\r" +
                       "The item list will be reloaded instead.");
    // The reload discards rows filled before the error, so a half-done replacement cannot be
    // posted.
    SetPanelsEnabled(true);
    LoadItems();
    return;
  }
  // The guarded posts above were not counted by AfterPost. The reload had emptied NEWCOST, so the
  // number changed is the full count.
  unposted_ = changed;
  ReselectItem(massItem_);
  SetPanelsEnabled(true);
  ui::InformationBox("NEW ESTIMATED COSTS CALCULATION COMPLETE\r\rItems changed: " + std::to_string(changed));
}

// Empties New Est Cost in the list without touching the database or reading it again. Posting the
// open row first makes sure its cost is included in the count shown to the user.
void TfrmEstimatedPurchaseCosts::ClearAll() {
  try {
    PostRowInEdit();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  if (unposted_ == 0) {
    ui::InformationBox("There are no unposted items to be cleared.");
    return;
  }
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskLoseCancel(
      UnpostedQuestion(unposted_, std::string("This will clear the New Est Cost value of ALL items, and you will lose ") +
                                      "all unposted changes." + "\r\r" + "OK to lose all these changes?"),
      ui::TMsgDlgType::mtWarning);
  // Only the answer 7 goes on to clear; any other leaves the new costs in place.
  if (answer != 7) return;
  const std::string current = mdItems.FieldByName("ITEMCODE").AsString();
  SetPanelsEnabled(false);
  int cleared = 0;
  try {
    TProgress progress("Clearing all unposted items ...");
    grdItems->BeginUpdate();
    Quietly([&] {
      for (mdItems.First(); !mdItems.Eof(); mdItems.Next()) {
        if (mdItems.FieldByName("NEWCOST").IsNull()) continue;
        mdItems.Edit();
        mdItems.FieldByName("NEWCOST").Clear();
        mdItems.Post();
        ++cleared;
      }
    });
    grdItems->EndUpdate();
  } catch (const std::exception& e) {
    grdItems->EndUpdate();
    core::ShowErrorBox(std::string("Error while clearing all unposted items:\r\r") + e.what() + "\r\r" +
                       "The item list will be reloaded instead.");
    SetPanelsEnabled(true);
    unposted_ = 0;
    LoadItems();
    return;
  }
  // AfterPost was silent during the loop, so the count is reset here, before SetPanelsEnabled
  // reads it to release the selection.
  unposted_ = 0;
  ReselectItem(current);
  SetPanelsEnabled(true);
  ui::InformationBox("CLEARING OF ALL UNPOSTED ITEMS IS COMPLETE\r\rItems cleared: " + std::to_string(cleared));
}

// Undoes only the row being edited. New costs already posted to the list stay and need Clear All.
void TfrmEstimatedPurchaseCosts::CancelEdit() {
  if (mdItems.IsEditing()) mdItems.Cancel();
  RefreshControls();
}

void TfrmEstimatedPurchaseCosts::Output() {
  base::TStringList excluded;
  excluded.Add("RecID");
  coreui::TFrmGridOutput::Execute(grdItems, "Estimated Purchase Costs", &excluded);
}

// ---- the supplier line card -----------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::EditPurchCost() {
  // Edits the supplier price of the current row in a pop-up, saves it, then refreshes that one
  // cell without reloading the list. Unposted new costs in other rows are therefore kept.
  if (!mdItems.Active() || mdItems.IsEmpty() || mdItems.FieldByName("VYX_UNIT_COST").IsNull()) return;
  if (shell::TfrmAppMain* main = shell::AppMain()) {
    // Access follows the main menu: when the mnustock item is missing or hidden, the price cannot
    // be edited here.
    ui::TMenuItem* stock = main->MenuItem("mnustock");
    if (!stock || !shell::IsMenuItemShown(stock)) {
      ui::WarningBox("This user does not have module security access to this function.");
      return;
    }
  }
  const std::string item = mdItems.FieldByName("ITEMCODE").AsString();
  const std::string supplier = mdItems.FieldByName("SUPPLIER").AsString();
  TMRPSupplierLineCard card;
  TfrmMRPSupplierLineCardPopup::EditLineCardPrice(item, supplier, card, mdItems.FieldByName("UOM").AsString());
  if (!card.saved) return;
  db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
  // Joins a transaction that is already running, or else starts one. Commit and rollback below act
  // only on one started here, leaving an outer one to its owner.
  const bool started = core::StartTransactionIfNone(database);
  try {
    // The line card and the price are saved within the same transaction. A supplier left empty in
    // the pop-up means the item's default supplier.
    items::TItemUtils::SaveSupplierLineCard(item, card.supplier.empty() ? supplier : card.supplier, card.partNo,
                                            card.UM, card.description, card.multiplier, card.isDefault, &card.loaded);
    if (card.priceEntered)
      items::TItemUtils::SetSuppPrice(item, card.supplier.empty() ? supplier : card.supplier, card.price);
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    throw core::EVyxError(std::string("An error occurred while updating the Supplier line card information.\r\n") +
                          e.what());
  }
  // Read back for the supplier of the list row, not the one chosen in the pop-up, because the
  // column shows the default supplier's price.
  items::TSupplierLineCardRec rec;
  items::TItemUtils::GetSupplierLineCard(item, supplier, 0, rec);
  base::Variant price;
  // A fixed price is converted as in the list query: 2.50 * 12 / 1.25 = 24, and a rate of 0 gives
  // 0. Without a price, or with a formula, the value stays null and the cell loses its button.
  if (rec.HasSource && rec.HasPrice && !rec.IsFormula) {
    price = rec.ExchangeRate == 0
                ? 0.0
                : core::GetDecimalSettings().RoundUnitCost(rec.FixedPrice * rec.Multiplier / rec.ExchangeRate);
  }
  // Quiet, so that a stale list does not refuse the edit and the post is not taken for a new cost.
  Quietly([&] {
    mdItems.Edit();
    mdItems.FieldByName("VYX_UNIT_COST").SetValue(price);
    mdItems.Post();
  });
  ShowPurchCostButton();
}

// ---- closing --------------------------------------------------------------------------------------

void TfrmEstimatedPurchaseCosts::FormCloseQuery(bool& canClose) {
  // The open row is posted first, so a cost just typed counts as unposted. If it is refused, the
  // screen stays open for the user to correct it.
  try {
    PostRowInEdit();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    canClose = false;
    return;
  }
  if (unposted_ == 0) return;
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      UnpostedQuestion(unposted_, "Do you want to save your changes before exiting?"), ui::TMsgDlgType::mtWarning);
  // Answer 6 saves and closes only if the update was committed, 7 closes without the new costs,
  // and any other answer keeps the screen open.
  if (answer == 6) {
    canClose = PostChanges(false);
  } else if (answer != 7) {
    canClose = false;
    if (grdItems->CanFocus()) grdItems->SetFocus();
  }
}

}  // namespace mrp
