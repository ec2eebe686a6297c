/*
 * Runs the Stock Items screen, where a searchable list selects an item and the other pages
 * maintain it. The constructor builds the controls and ends with FormCreate, which restores the
 * stored criteria; the list itself is first read on the first paint. Moving in the list only sets
 * ItemLoadPending, and the item is loaded when another page is shown. Searches go through the
 * criteria object, and a copy of the criteria last queried tells whether a new read is needed.
 * Page changes and closing both save pending edits first and are refused when a save fails.
 */
#include "areas/items/stockitems/stock_mang.h"

#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/stockitems/item_docs.h"
#include "areas/items/locations/item_locations.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/users/user_object.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/dialogs.h"

namespace items {

// One string shared by the whole program: ShowStockItemsScreen sets it, the first paint reads it
// and FormClose empties it.
std::string& StockItemToShow() {
  static std::string code;
  return code;
}

// ---- criteria -----------------------------------------------------------------------------------------

TItemCritStockMang::TItemCritStockMang() : TItemCriteriaObj(kListTextSearchChoices) { TItemCritStockMang::Clear(); }

// The flag is set after the base reset so that the reset cannot undo it. The constructor calls
// this too, so a new object and a cleared one start alike.
void TItemCritStockMang::Clear() {
  TItemCriteriaObj::Clear();
  SimpleTextSearch = true;
}

// Gives the frame this screen's criteria type, so clearing the frame's criteria goes through the
// override above.
std::unique_ptr<core::TCriteriaObj> TfraItemCritStockMang::CreateCriteriaObj() {
  return std::make_unique<TItemCritStockMang>();
}

void TfraItemCritStockMang::InitSearchMode() {
  TfraItemCrit::InitSearchMode();
  // Assigned after the base call, so this list replaces whatever the base put there.
  CopyKinds = {icMorP, icStatus, icOneOff};
}

// ---- screen -------------------------------------------------------------------------------------------

TfrmStockManager::TfrmStockManager(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmStockManager");
  SetCaption("Stock Items");
  SetBounds(0, 0, 900, 600);
  // The pages are laid out for at least this size.
  Constraints.MinWidth = 764;
  Constraints.MinHeight = 546;
  OnResize = [this](ui::TComponent*) {
    if (Width() < 764) SetBounds(Left(), Top(), 764, 542);
  };
  auto panel = [this](ui::TWinControl* parent, const std::string& name, ui::TAlign align, int size) {
    return coreui::MakePanel(this, parent, name, align, size);
  };
  StatusBar1 = ui::Create<ui::TStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  // WriteStatusBar addresses these panels by index: 0 holds the item ID and 1 the description.
  StatusBar1->AddPanel({}, 200);
  StatusBar1->AddPanel({}, 400);

  pnlButtons = panel(this, "pnlButtons", ui::TAlign::alRight, 90);
  // The lambda below advances this by 30 for each button, so the creation order is the order on
  // screen: the first sits at 8 and the eleventh, Close, at 308.
  int top = 8;
  auto barButton = [&](const std::string& name, const std::string& caption, const std::string& hint) {
    auto* b = coreui::MakeButton(this, pnlButtons, name, caption, hint, 6, top, 78);
    top += 30;
    return b;
  };
  btnOutput = barButton("btnOutput", "Out&put", "Output from the List");
  btnDelete = barButton("btnDelete", "&Delete", "Delete the selected record");
  btnCancel = barButton("btnCancel", "&Cancel", "");
  btnNew = barButton("btnNew", "&New", "Create a new record");
  btnNotes = barButton("btnNotes", "No&tes", "Activity Notes Screen");
  btnAvailQty = barButton("btnAvailQty", "Stoc&k Status", "Show Quantity Available Detail");
  btnHist = barButton("btnHist", "&History", "Item History Screen");
  btnLink = barButton("btnLink", "&Links", "");
  btnLabels = barButton("btnLabels", "&Labels", "Print labels");
  btnCopy = barButton("btnCopy", "Cop&y", "Copy an existing Item");
  btnClose = barButton("btnClose", "Cl&ose", "");
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCopy->OnClick = [this](ui::TComponent*) { btnCopyClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnNotes->OnClick = [this](ui::TComponent*) { btnNotesClick(); };
  btnAvailQty->OnClick = [this](ui::TComponent*) { btnAvailQtyClick(); };
  btnHist->OnClick = [this](ui::TComponent*) { btnHistClick(); };
  btnLink->OnClick = [this](ui::TComponent*) { btnLinkClick(); };
  btnLabels->OnClick = [this](ui::TComponent*) { btnLabelsClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  PageControlStocks = coreui::MakePageControl(this, this, "PageControlStocks");
  tsList = PageControlStocks->AddPage("List", "tsList");
  tsDetail = PageControlStocks->AddPage("Detail", "tsDetail");
  tsLocations = PageControlStocks->AddPage("Locations", "tsLocations");
  tsSources = PageControlStocks->AddPage("Sources", "tsSources");
  tsLotSerial = PageControlStocks->AddPage("Lot/Serial", "tsLotSerial");
  tsAdditional = PageControlStocks->AddPage("Additional", "tsAdditional");
  tsDocuments = PageControlStocks->AddPage("Documents", "tsDocuments");
  // Runs before the page changes; leaving allow false keeps the user where they are. Each page
  // saves its own edits here, so an item or panel that cannot be saved holds its page open.
  PageControlStocks->OnChanging = [this](ui::TComponent*, bool& allow) {
    ui::TTabSheet* page = PageControlStocks->ActivePage();
    // Detail posts the item unless a cross-reference page is showing, whose rows are posted by the
    // next step instead.
    if ((page == tsDetail && !OnXRefPage()) || page == tsAdditional) allow = PostItem();
    if (allow && OnXRefPage()) allow = PostXRefs();
    // The List page cannot be left without an item to work on.
    if (page == tsList) allow = qryItemList_->Active() && !qryItemList_->IsEmpty();
    if (page == tsLocations && ItemLocations) {
      allow = allow && ItemLocations->SaveIfChanged();
      // Saving locations may change figures of the item, so it is marked to be loaded again for
      // the next page.
      if (allow) ItemLoadPending = true;
    }
    // ItemChars is null until the Lot/Serial page has been shown, and then there is nothing to
    // save.
    if (page == tsLotSerial && ItemChars) allow = allow && ItemChars->SaveIfChanged();
  };
  PageControlStocks->OnChange = [this](ui::TComponent*) { PageControlStocksChange(); };

  pnlListTools = panel(tsList, "pnlListTools", ui::TAlign::alTop, 30);
  btnCustomizeGrid = ui::Create<ui::TButton>(this);
  btnCustomizeGrid->SetName("btnCustomizeGrid");
  btnCustomizeGrid->SetCaption("Customize Grid");
  btnCustomizeGrid->SetParent(pnlListTools);
  btnCustomizeGrid->SetBounds(4, 3, 110, 24);
  btnCustomizeGrid->OnClick = [this](ui::TComponent*) { btnCustomizeGridClick(); };
  btnResetGrid = ui::Create<ui::TButton>(this);
  btnResetGrid->SetName("btnResetGrid");
  btnResetGrid->SetCaption("Reset Grid Customizations");
  btnResetGrid->SetParent(pnlListTools);
  btnResetGrid->SetBounds(120, 3, 160, 24);
  btnResetGrid->OnClick = [this](ui::TComponent*) { btnResetGridClick(); };

  pnlSearchBar = panel(tsList, "pnlSearchBar", ui::TAlign::alBottom, 30);
  auto* pnlReset = panel(pnlSearchBar, "pnlReset", ui::TAlign::alRight, 26);
  btnCriteriaReset = ui::Create<ui::TSpeedButton>(this);
  btnCriteriaReset->SetName("btnCriteriaReset");
  btnCriteriaReset->SetHint("Reset List Lookup Criteria");
  btnCriteriaReset->SetParent(pnlReset);
  btnCriteriaReset->SetBounds(1, 2, 24, 24);
  btnCriteriaReset->Glyph = ui::StockGlyph(ui::TStockGlyph::Undo);
  btnCriteriaReset->OnClick = [this](ui::TComponent*) { btnCriteriaResetClick(); };
  pnlCriteria = panel(pnlSearchBar, "pnlCriteria", ui::TAlign::alRight, 28);
  btnCriteriaDropdown = ui::Create<ui::TSpeedButton>(this);
  btnCriteriaDropdown->SetName("btnCriteriaDropdown");
  btnCriteriaDropdown->SetHint("Define List Lookup Criteria");
  btnCriteriaDropdown->ShowHint = true;
  btnCriteriaDropdown->SetParent(pnlCriteria);
  btnCriteriaDropdown->SetBounds(2, 2, 24, 24);
  btnCriteriaDropdown->Glyph = ui::TPicture::ThemeIcon("document-properties");
  btnCriteriaDropdown->OnClick = [this](ui::TComponent*) { btnCriteriaDropdownClick(); };
  auto* pnlFilter = panel(pnlSearchBar, "pnlFilter", ui::TAlign::alClient, 0);
  // Left empty here; FormCreate has the criteria frame place its check panels in this strip, next
  // to the search edit.
  pnlCheckStrip = panel(pnlFilter, "pnlCheckStrip", ui::TAlign::alNone, 0);
  pnlCheckStrip->SetBounds(0, 0, 10, 24);
  edtTextSearch = ui::Create<ui::TButtonEdit>(this);
  edtTextSearch->SetName("edtTextSearch");
  edtTextSearch->SetParent(pnlFilter);
  edtTextSearch->SetBounds(12, 3, 300, 24);
  // Button 0 searches, button 1 clears and searches.
  edtTextSearch->ClearButtons();
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Search, "Search"));
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  edtTextSearch->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtTextSearchKeyPress(key); };
  edtTextSearch->OnButtonClick = [this](ui::TComponent*, int index) { edtTextSearchButtonClick(index); };

  DBGridItemList = ui::Create<ui::TDBGrid>(this);
  DBGridItemList->SetName("DBGridItemList");
  DBGridItemList->SetParent(tsList);
  DBGridItemList->SetAlign(ui::TAlign::alClient);
  DBGridItemList->ReadOnly = true;
  DBGridItemList->Bands(0).Caption = "Item Listing";
  DBGridItemList->OnDblClick = [this](ui::TComponent*) { DBGridItemListDblClick(); };
  qryItemList_ = std::make_unique<db::TQuery>("qryItemList_");
  dsItemList = std::make_unique<db::TDataSource>();
  dsItemList->SetDataSet(qryItemList_.get());
  // Opening the query can raise this event as well as moving the cursor, hence the tests at the
  // top of the handler.
  qryItemList_->AfterScroll = [this](db::TDataSet&) { qryItemList_AfterScroll(); };
  // These pages must exist before FormCreate runs and before the first UpdateControls, which
  // touches their grids, edits and queries.
  BuildDetailPage();
  BuildSourcesPage();
  BuildDocumentsPage();
  BuildAdditionalPage();

  OnPaint = [this](ui::TComponent*) { FormPaint(); };
  // The home currency may have changed while another screen was in front.
  OnActivate = [this](ui::TComponent*) { ApplyCostPriceFormats(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // Lets the form see keys before the focused control does, so the function keys work from any
  // field.
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  FormCreate();
}

// A double click on an item opens it on the next page, Detail, ready for its description.
void TfrmStockManager::DBGridItemListDblClick() {
  PageControlStocks->SelectNextPage(true);
  // The page change can be refused, for example on an empty list, so the focus moves only if
  // Detail really came up.
  if (PageControlStocks->ActivePage() == tsDetail && DBEditDesc->CanFocus()) DBEditDesc->SetFocus();
}

void TfrmStockManager::FormKeyDown(int& key, ui::TShiftState shift) {
  // F9 is "Show Me" unless Shift alone is held with it, which asks for the field-help menu.
  const coreui::TScreenHooks& hooks = coreui::ScreenHooks();
  // Runs the hook if one is installed and consumes the key either way, so the focused control does
  // not see these function keys.
  const auto run = [this, &key](const std::function<void(ui::TForm&)>& hook) {
    if (hook) hook(*this);
    key = 0;
  };
  switch (key) {
    case ui::vk::F9: run(shift == ui::ssShift ? hooks.ShowPopMenuNow : hooks.ShowMeNow); break;
    case ui::vk::F6: run(hooks.SpellCheckActiveControl); break;
    case ui::vk::F7: run(hooks.RunThesaurus); break;
    case ui::vk::F8: run(hooks.SpeakActiveControl); break;
    default: break;
  }
}

TfrmStockManager::~TfrmStockManager() {
  // The subscribed callback captures this form, so it has to be removed before the form goes away.
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptItemCostsRolledUp, this);
  // The list query and its source are members and are destroyed before the owned grids, so each
  // grid is detached while both still exist.
  DBGridItemList->SetDataSource(nullptr);
  for (ui::TDBGrid* grid : {dbgSuppParent, dbgMfgParent, dxDBGridA, dxDBGrid3, gridItemDocs}) grid->SetDataSource(nullptr);
  dsItemDocs->SetDataSet(nullptr);
}

// Fills the table that drives both the select list and the grid's captions and initial visibility.
// The list query is also read by name for ITEMCODE, DESCRIPT and MORP, so those entries must stay.
// The first entry's column carries the row count footer. A hidden column is still selected, so the
// user can turn it on without a new query.
void TfrmStockManager::BuildDefaultListFields() {
  DefaultListFields = {{"itemcode", "Item ID", true},         {"descript", "Description", true},
                       {"uom", "UM", true},                    {"category", "Category", true},
                       {"price", "Price", true},               {"qtyonhand", "Qty OH", true},
                       {"morp", "M or P", true},               {"cost", "Est Cost", true},
                       {"avgcost", "Inv Cost", true},          {"lastcost", "Last Cost", false},
                       {"createdate", "Creation Date", false}, {"itemstatus", "Status", false},
                       {"location", "Primary Location", false}, {"locationr", "Receipt Location", false},
                       {"supplier", "Default Supplier", false}, {"manufacturer", "Default Manufacturer", false}};
  db::TQuery& q = core::OpenSqlQuery("select * from addfields where addmodule = 'Items'");
  if (!q.Eof()) {
    // At most six additional fields are taken, whatever number the row states.
    const int count = std::min(6, q.FieldByName("NOOFADDFIELDS").AsInteger());
    for (int n = 1; n <= count; ++n) {
      const std::string k = std::to_string(n);
      db::TField& type = q.FieldByName("ADDFTYPE" + k);
      // A type that is null or "T" selects ADFIELDn and any other type ADDATEn: field 2 with type
      // "T" gives ADFIELD2, with another type ADDATE2. They start hidden under the user's own
      // label.
      const bool isDate = !type.IsNull() && type.AsString() != "T";
      DefaultListFields.push_back({(isDate ? "ADDATE" : "ADFIELD") + k, q.FieldByName("ADDFLABEL" + k).AsString(), false});
    }
  }
  q.Close();
}

// Prepares state, criteria and the search bar without reading the list. The stored criteria are
// loaded before the check panels are placed and the text is copied out, so the bar starts with the
// user's last search.
void TfrmStockManager::FormCreate() {
  firstPaint_ = false;
  // Registered here and removed in the destructor; the callback can arrive before the list exists,
  // which CostsRolledUp allows for.
  coreui::GetMessengerSvc().Subscribe(coreui::ptItemCostsRolledUp, this,
                                      [this](coreui::TStringObject&) { CostsRolledUp(); });
  BuildDefaultListFields();
  core::LoadDecimalSettings();
  updating_ = false;
  // The row limit that ApplyListLoadMode compares the list against; zero or less keeps the
  // full-load mode off.
  ListSortLimit = core::GetInventorySettingsLoaded().MaxSortRecords();
  PageControlStocks->SetActivePage(tsList);
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("mnustock")) item->SetChecked(true);
  core::TSysDefUtils::ApplyWindowState("SCREENITEM", *this);
  CriteriaDropDown = ui::Create<TfrmDrpDwnItmCritStockMang>(this);
  CriteriaDropDown->GetCritFrame()->LoadStoredCriteria(*this);
  // Each check panel copied into the bar starts a search when its state changes, through the same
  // RunSearch as the text box.
  CriteriaDropDown->GetCritFrame()->PlaceCheckPanelsIn(
      pnlCheckStrip, edtTextSearch,
      [this](void*, coreui::TCritPnlChx* clone) { clone->OnChanged = [this](ui::TComponent*) { RunSearch(); }; },
      nullptr);
  std::string text;
  // The frame writes its check states to the strip and returns the search text, which is then put
  // in the edit.
  CriteriaDropDown->GetCritFrame()->SaveToPanel(pnlCheckStrip, text);
  edtTextSearch->SetText(text);
  coreui::ApplyReadOnlyEditLook(*this);
}

// Does the first load once, on the first paint; later paints return at once.
void TfrmStockManager::FormPaint() {
  if (firstPaint_) return;
  // Set before the load, so a paint that arrives during it does not start a second one. It also
  // lets the scroll handler act from here on.
  firstPaint_ = true;
  BuildItemList();
  ShowCriteriaHint();
  // Keeps the column names as the data set reports them, joined as "itemcode, descript, ...".
  // RefreshItemList selects exactly these, so the fields still fit the grid's columns after a
  // refresh.
  ListColumnList.clear();
  for (int i = 0; i < qryItemList_->FieldCount(); ++i)
    ListColumnList += (i ? ", " : "") + qryItemList_->Fields(i).FieldName;
  WriteStatusBar();
  ItemLoadPending = true;
  // Moves to the requested item. Without one, the cursor stays on the row where opening the query
  // left it.
  if (!StockItemToShow().empty()) qryItemList_->Locate("ITEMCODE", base::Variant(StockItemToShow()));
  UpdateControls();
}

// Reads the list for the first time and creates the grid columns from the result. Later reads go
// through RefreshItemList, which keeps the columns and with them the user's layout.
void TfrmStockManager::BuildItemList() {
  qryItemList_->Close();
  std::string sql = "select ";
  // The separator depends on the position: a comma follows each field but the last, which gets a
  // space before "from".
  for (size_t i = 0; i < DefaultListFields.size(); ++i)
    sql += " " + DefaultListFields[i].FieldName + (i + 1 < DefaultListFields.size() ? ", " : " ");
  TItemCriteriaObj& crit = Criteria();
  sql += " from " + crit.GetFromText();
  const std::string where = base::Trim(crit.GetWhereText());
  // Criteria that select nothing in particular give an empty text, and the where keyword must then
  // be left out.
  if (!where.empty()) sql += " where " + where;
  sql += " order by ITEMCODE";
  qryItemList_->SQL = sql;
  qryItemList_->Open();
  ++listQueries_;
  // A copy, not a reference, because the live criteria change as the user edits them; RunSearch
  // compares the two.
  lastQueried_ = std::make_unique<TItemCritStockMang>();
  lastQueried_->Assign(crit);

  DBGridItemList->BeginUpdate();
  // The grid is detached while its columns are replaced, and BeginUpdate holds back repainting
  // until they are complete.
  DBGridItemList->SetDataSource(nullptr);
  DBGridItemList->ClearColumns();
  // Each data set field gets a column. The match with the default fields ignores case, since the
  // database may report names in another case; a field without a match keeps its own name as
  // caption.
  for (int i = 0; i < qryItemList_->FieldCount(); ++i) {
    const std::string name = qryItemList_->Fields(i).FieldName;
    ui::TGridColumn* column = DBGridItemList->CreateColumn(name, name, "col" + name);
    for (const TDefaultItemListFld& f : DefaultListFields)
      if (base::UpperCase(f.FieldName) == base::UpperCase(name)) {
        column->SetCaption(f.Caption);
        column->SetVisible(f.Visible);
      }
    // Counts the rows, but it is seen only when ApplyListLoadMode turns the footer on.
    if (i == 0) column->FooterKind = ui::TSummaryKind::skCount;
    if (qryItemList_->Fields(i).IsNumeric()) column->Alignment = column->HeaderAlignment = ui::TAlignment::taRightJustify;
  }
  DBGridItemList->SetDataSource(dsItemList.get());
  // Widths fit the first rows as shown; a layout the user saved overrides them below.
  AttachCellTextHandlers();
  DBGridItemList->BestFitAll();
  DBGridItemList->EndUpdate();
  // Made once, after the columns exist. From then on a change of sort marks the layout as
  // modified, and FormClose saves it.
  if (!GridLayout) {
    GridLayout = std::make_unique<core::TGridDeltaProps>(*this, *DBGridItemList);
    DBGridItemList->OnSortChanged = [this](ui::TDBGrid&, ui::TGridColumn*) { GridLayout->Modified = true; };
  }
  GridLayout->LoadChanges();
  ApplyListLoadMode();
  // Done again now that the saved layout has been applied; setting the same handler twice has no
  // further effect.
  AttachCellTextHandlers();
}

// Reads the rows again with the current criteria while leaving the grid's columns alone. It relies
// on ListColumnList, so the first paint must have run.
void TfrmStockManager::RefreshItemList() {
  // Reopening can fire the scroll handler; the flag makes its UpdateControls call return early,
  // and one call is made at the end instead.
  updating_ = true;
  qryItemList_->Close();
  TItemCriteriaObj& crit = Criteria();
  qryItemList_->SQL.Clear();
  qryItemList_->SQL.Add("SELECT " + ListColumnList);
  qryItemList_->SQL.Add(crit.GetFromClause());
  qryItemList_->SQL.Add(crit.GetWhereClause());
  qryItemList_->SQL.Add("ORDER BY ITEMCODE");
  ShowCriteriaHint();
  qryItemList_->Open();
  ++listQueries_;
  lastQueried_ = std::make_unique<TItemCritStockMang>();
  lastQueried_->Assign(crit);
  ApplyListLoadMode();
  updating_ = false;
  UpdateControls();
  AttachCellTextHandlers();
}

// Moves the search bar into the criteria and reads the list only when they differ from those last
// queried. Pressing Enter twice on the same text therefore costs one query.
void TfrmStockManager::RunSearch() {
  CriteriaDropDown->GetCritFrame()->LoadFromPanel(pnlCheckStrip, edtTextSearch->Text());
  if (lastQueried_ && Criteria().SameAs(lastQueried_.get())) return;
  RefreshItemList();
}

void TfrmStockManager::ApplyListLoadMode() {
  // Fewer rows than the limit: fetching one row past the last wanted row tells without reading the rest.
  ListLoadsAll = ListSortLimit > 0 && !qryItemList_->FetchTo(ListSortLimit - 1);
  // A row count or a sort over a partly read list would be misleading, so both are offered only
  // when all rows are in.
  DBGridItemList->ShowFooter = ListLoadsAll;
  DBGridItemList->AllowSort = ListLoadsAll;
  DBGridItemList->ReadOnly = true;
}

bool TfrmStockManager::CriteriaNarrowList() const { return Criteria().HasCriteria(); }

void TfrmStockManager::ShowCriteriaHint() {
  // The hint spells out the criteria, and red behind the button warns that the list is narrowed.
  btnCriteriaDropdown->SetHint(Criteria().GetDescription());
  pnlCriteria->SetColor(CriteriaNarrowList() ? ui::clRed : ui::clBtnFace);
}

// Sets the state of buttons, tabs and detail fields from the active page, the list row and the
// loaded item. It changes no data, so it can be called after any step that may affect them.
void TfrmStockManager::UpdateControls() {
  if (updating_) return;
  ui::TTabSheet* page = PageControlStocks->ActivePage();
  const bool onList = page == tsList;
  const bool onXRefs = OnXRefPage();
  const bool hasRows = qryItemList_->Active() && !qryItemList_->IsEmpty();
  const bool xrefRows = onXRefs && qryXRef_->Active() && !qryXRef_->IsEmpty();
  const bool itemEditing = qryItem->IsEditing(), xrefEditing = onXRefs && qryXRef_->IsEditing();
  const std::string xref = XRefType();
  // The same pages for which btnOutputClick finds a grid; an item still being inserted blocks
  // output.
  btnOutput->SetEnabled((onList || xref == "Alternate" || xref == "Customer" || xref == "Manufacturer") &&
                        qryItem->State() != db::TDataSetState::dsInsert);
  btnDelete->SetEnabled((onList && hasRows) || (xrefRows && !xrefEditing));
  // On a cross-reference page Cancel applies to the reference row, elsewhere to the item.
  btnCancel->SetEnabled(onXRefs ? xrefEditing : itemEditing);
  btnNew->SetEnabled(onList || (onXRefs && !xrefEditing));
  btnNotes->SetEnabled(hasRows);
  btnAvailQty->SetEnabled(hasRows);
  btnHist->SetEnabled(hasRows);
  btnLabels->SetEnabled(hasRows);
  btnCopy->SetEnabled(hasRows);
  // Sources are offered for items whose MORP is "P". This reads the list row, so the tab is right
  // even before the item is loaded.
  tsSources->SetTabVisible(hasRows && qryItemList_->FieldByName("MORP").AsString() == "P");
  // A source's name is chosen when its row is added and stays with the row.
  const bool inserting = qryXRef_->Active() && qryXRef_->State() == db::TDataSetState::dsInsert;
  for (ui::TDBGrid* grid : {dbgSuppParent, dbgMfgParent})
    if (ui::TGridColumn* name = grid->ColumnByFieldName("CORSNAME")) name->ReadOnly = !inserting;
  const bool item = qryItem->Active() && !qryItem->IsEmpty();
  // The settings below come from the item's own fields, so without a loaded item they keep their
  // last state.
  if (!item) return;
  db::TQuery& q = *qryItem;
  const std::string morp = q.FieldByName("MORP").AsString();
  // One-off means both MORP "M" and CUSTMADE "T"; the flag alone does not count on other items.
  const bool mfg = morp == "M", oneOff = mfg && q.FieldByName("CUSTMADE").AsString() == "T";
  const int policy = q.FieldByName("ITEM_ORDERPOLICY").AsInteger();
  const bool cto = q.FieldByName("MAKETOORDER").AsString() == "T";
  btnMRPSettings->SetVisible(page == tsDetail && !oneOff);
  miMRPSettings->SetVisible(page == tsDetail && !oneOff);
  if (page == tsDetail) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblRevision, edtRevision, lblBomType, edtBomType})
      c->SetVisible(mfg);
    if (mfg) ShowMfgHeader();
  }
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblJobDays, DBEditJobDays, lblRunSize, DBEditRunSize})
    c->SetVisible(mfg);
  // Job days are shown for all "M" items but can be typed only for one-off ones.
  DBEditJobDays->SetReadOnly(!oneOff);
  // The order policy decides what shows. An "M" item with policy 0 and MAKETOORDER "T" shows the
  // CTO box but hides spare stock and the ROL, ROQ and multiple fields; with policy 1 the supply
  // days appear and the CTO box goes.
  lblCTO->SetVisible(mfg && policy == 0);
  chkCTO->SetVisible(mfg && policy == 0);
  lblSupplyDays->SetVisible(policy == 1 || policy == 3);
  DBEditSupplyDays->SetVisible(policy == 1 || policy == 3);
  lblSpareStock->SetVisible(policy == 0 && !cto);
  DBEditSpareStock->SetVisible(policy == 0 && !cto);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblROL, DBEditROL, lblROQ, DBEditROQ, lblOMulti, DBEditOMulti})
    c->SetVisible(!cto);
  btnEditLast->SetVisible(morp == "P");
  DBEditTaxCode->SetVisible(rbExceptionTax->Checked());
  chkTaxGroup->SetVisible(TaxMatrixOn);
  // The tax group needs both the program-wide switch and the item's own TAXMATRIX flag.
  DBEditTaxGrp->SetVisible(TaxMatrixOn && q.FieldByName("TAXMATRIX").AsString() == "T");
  lblRounding->SetCaption(morp == "P" ? "Job/PO" : "Job");
  edtOrderPolicy->SetText(q.FieldByName("ITEM_ORDERPOLICY_TXT").AsString());
  // Each caption carries a fresh count, as in "Alternates (3)". The counts are taken only while
  // Detail is showing, which spares the work when scrolling the list.
  if (page == tsDetail && hasRows) {
    const std::string code = CurrentItemCode();
    tsAlternates->SetCaption("Alternates (" + std::to_string(TItemUtils::CountItemXRefsbyType(code, "Alternate")) + ")");
    tsCustomers->SetCaption("Customers (" + std::to_string(TItemUtils::CountItemXRefsbyType(code, "Customer")) + ")");
  }
}

// With no row the labels remain and the values are blank.
void TfrmStockManager::WriteStatusBar() {
  const bool row = qryItemList_->Active() && !qryItemList_->IsEmpty();
  StatusBar1->SetPanelText(0, "Item ID: " + (row ? qryItemList_->FieldByName("ITEMCODE").AsString() : ""));
  StatusBar1->SetPanelText(1, "Description: " + (row ? qryItemList_->FieldByName("DESCRIPT").AsString() : ""));
}

// Marks the item as stale instead of loading it, so scrolling through many rows stays quick; the
// load follows when another page is shown. Before the first paint it does nothing.
void TfrmStockManager::qryItemList_AfterScroll() {
  if (!firstPaint_) return;
  WriteStatusBar();
  ItemLoadPending = true;
  UpdateControls();
}

void TfrmStockManager::edtTextSearchKeyPress(char32_t& key) {
  if (key != U'\r') return;
  // Consumes the Enter so that the edit does not handle it as well.
  key = 0;
  RunSearch();
}

void TfrmStockManager::edtTextSearchButtonClick(int buttonIndex) {
  if (buttonIndex == 1) edtTextSearch->SetText("");
  RunSearch();
}

// Loads the bar into the frame first, so the drop-down opens with what the user has typed and
// checked. The callback takes the opposite way, from frame to bar, and reads the list only if the
// criteria changed.
void TfrmStockManager::btnCriteriaDropdownClick() {
  TfraItemCrit* frame = CriteriaDropDown->GetCritFrame();
  frame->LoadFromPanel(pnlCheckStrip, edtTextSearch->Text());
  CriteriaDropDown->DropDownUnder(*pnlSearchBar, [this, frame](coreui::TfrmDropDown*) {
    std::string text;
    frame->SaveToPanel(pnlCheckStrip, text);
    edtTextSearch->SetText(text);
    if (!lastQueried_ || !Criteria().SameAs(lastQueried_.get())) RefreshItemList();
  });
}

void TfrmStockManager::btnCriteriaResetClick() {
  // The list is read again without comparing criteria first.
  CriteriaDropDown->GetCritFrame()->ClearCriteria();
  RefreshItemList();
}

void TfrmStockManager::btnCustomizeGridClick() {
  coreui::ShowGridColumnSettings(*this, *DBGridItemList);
  // Set whether or not the user changed something in the dialog, so the layout is saved on close.
  if (GridLayout) GridLayout->Modified = true;
}

void TfrmStockManager::btnResetGridClick() {
  if (ui::MessageDlg("Are you sure you wish to reset the grid customization to the default?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  if (GridLayout) GridLayout->RestoreDefaults();
}

// Picks the grid from the active page, or from the cross-reference type when the list is not
// showing. UpdateControls disables the button where no case applies.
void TfrmStockManager::btnOutputClick() {
  // The grid of the page shown, the heading its printout carries and the file name an export offers.
  ui::TDBGrid* grid = nullptr;
  std::string heading, fileName;
  const std::string xref = XRefType();
  if (PageControlStocks->ActivePage() == tsList) {
    grid = DBGridItemList;
    fileName = "ItemList";
  } else if (xref == "Alternate") {
    grid = dxDBGridA;
    heading = "Alternates for ";
    fileName = "Alternate Reference Codes";
  } else if (xref == "Customer") {
    grid = dxDBGrid3;
    heading = "Customer Codes for ";
    fileName = "Customer Reference Codes";
  } else if (xref == "Manufacturer") {
    grid = dbgMfgParent;
    heading = "Manufacturers for ";
    fileName = "Manufacturers";
  }
  // The list has no heading of its own and keeps its "Item Listing" band. For the others the band
  // is added if missing, because the caption needs one to be written to.
  if (grid && !heading.empty()) {
    if (grid->BandCount() == 0) grid->AddBand({});
    grid->Bands(0).Caption = heading + ItemCode();
  }
  coreui::ShowGridOutputMenu(fileName, grid, btnOutput);
}

// Returns an empty string when the list is closed or has no rows, which callers test instead of
// the query.
std::string TfrmStockManager::CurrentItemCode() const {
  return qryItemList_->Active() && !qryItemList_->IsEmpty() ? qryItemList_->FieldByName("ITEMCODE").AsString()
                                                             : std::string();
}

// Brings the screen up to date after costs were rolled up, as far as the current page allows. The
// pending flag is set first and cleared only where the list is really read.
void TfrmStockManager::CostsRolledUp() {
  // An item being edited keeps what the user typed; the list follows when it is shown again.
  listRefreshPending_ = true;
  if (!firstPaint_ || (qryItem->Active() && qryItem->IsEditing())) return;
  // Away from the list only the item is loaded again; the flag stays set, so the list is read when
  // its page comes back.
  if (PageControlStocks->ActivePage() != tsList) {
    LoadCurrentItem();
    UpdateControls();
    return;
  }
  listRefreshPending_ = false;
  // The code is taken before the refresh because reopening loses the cursor's place.
  const std::string code = CurrentItemCode();
  RefreshItemList();
  if (!base::Trim(code).empty()) qryItemList_->Locate("ITEMCODE", base::Variant(code));
  ItemLoadPending = true;
}

// Runs after the page has changed and fills the new page. The item is loaded first, so the page
// steps below work on the row selected in the list.
void TfrmStockManager::PageControlStocksChange() {
  // Held for the whole fill and cleared on both the normal and the failing path, so an exception
  // cannot leave it set.
  pageLoading_ = true;
  ui::TTabSheet* page = PageControlStocks->ActivePage();
  try {
    if (page != tsList && ItemLoadPending) LoadCurrentItem();
    if (page == tsList) {
      // Catches up on a cost roll-up that arrived while another page was showing.
      if (listRefreshPending_) {
        listRefreshPending_ = false;
        RefreshItemList();
      }
      // Puts the list cursor back on the item just worked on, which also finds it again after the
      // refresh above.
      const std::string code = qryItem->Active() && !qryItem->IsEmpty() ? qryItem->FieldByName("ITEMCODE").AsString() : "";
      if (!base::Trim(code).empty()) qryItemList_->Locate("ITEMCODE", base::Variant(code));
    } else if (page == tsDetail) {
      // Detail opens on the MRP page each time, whichever inner page was used last.
      PageControlMRP->SetActivePage(tsMRP);
      PrepareDetailLookups();
      if (DBEditDesc->CanFocus()) DBEditDesc->SetFocus();
    } else if (page == tsAdditional) {
      ShowUserFields();
      PostItem();
      ShowItemPicture();
    }
    // Cross-references are open only while one of their pages is showing; moving to any other page
    // closes them.
    if (page == tsSources)
      OpenXRefs(XRefType());
    else if (!OnXRefPage())
      CloseXRefs();
    // The panel pointer is passed along with the current item code and the page that hosts the
    // panel.
    if (page == tsLocations) ShowItemLocationsInPanel(ItemLocations, CurrentItemCode(), tsLocations);
    if (page == tsLotSerial) TFrmDisplayItemChars::ShowInPanel(ItemChars, CurrentItemCode(), tsLotSerial);
    if (page == tsDocuments) BindItemDocuments();
  } catch (...) {
    pageLoading_ = false;
    throw;
  }
  pageLoading_ = false;
  UpdateControls();
}

// Saves in steps and refuses to close at the first failure by setting caNone. The grid layout is
// written before the item is posted, so it is kept even when the item then holds the screen open.
void TfrmStockManager::FormClose(ui::TCloseAction& action) {
  if ((ItemLocations && !ItemLocations->SaveIfChanged()) || (ItemChars && !ItemChars->SaveIfChanged())) {
    action = ui::TCloseAction::caNone;
    return;
  }
  if (GridLayout && GridLayout->Modified) GridLayout->SaveChanges();
  if (!PostItem() || !PostXRefs()) {
    action = ui::TCloseAction::caNone;
    return;
  }
  // Reached only once the close is certain: the criteria are stored for the next opening and the
  // requested item code is emptied.
  CriteriaDropDown->GetCritFrame()->SaveStoredCriteria();
  StockItemToShow().clear();
  coreui::FreeLookupEditSources(*this);
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("mnustock")) item->SetChecked(false);
  action = ui::TCloseAction::caFree;
}

// Gives the number behind a cell for the text handlers. A column without a field, a null or empty
// value, and a value that does not convert all count as 0.
double TfrmStockManager::CellNumber(ui::TGridColumn& column, int dataRow) {
  db::TField* field = column.Field();
  if (!field) return 0;
  // Reads the value for the row being drawn, which is usually not the row the cursor is on, so
  // FieldByName would not do.
  base::Variant v = qryItemList_->ValueAt(dataRow, *field);
  if (v.IsNullOrEmpty()) return 0;
  try {
    return v.AsFloat();
  } catch (const std::exception&) {
    return 0;  // shown as zero in the column's format
  }
}

// The cost handlers replace the cell's text and leave the data alone; a null cost therefore reads
// as a formatted zero.
void TfrmStockManager::DBGridItemListAvgCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text) {
  text = core::FormatCostWithCurrency(CellNumber(column, dataRow));
}
void TfrmStockManager::DBGridItemListCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text) {
  text = core::FormatCostWithCurrency(CellNumber(column, dataRow));
}
void TfrmStockManager::DBGridItemListLastCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text) {
  text = core::FormatCostWithCurrency(CellNumber(column, dataRow));
}
// Uses the price format, which is separate from the cost format of the handlers above.
void TfrmStockManager::DBGridItemListPriceCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text) {
  text = core::FormatPriceWithCurrency(CellNumber(column, dataRow));
}
void TfrmStockManager::DBGridItemListQtyOnHandCustomDrawCell(ui::TGridColumn& column, int dataRow,
                                                             std::string& text) {
  // Shows at most three decimals and no trailing zeros, so 12.50 reads 12.5.
  text = base::FormatFloat("#.###", CellNumber(column, dataRow));
}

// Ties each numeric column to its handler by field name. Columns missing from the grid are
// skipped, so it can run at any point after the columns are made.
void TfrmStockManager::AttachCellTextHandlers() {
  using Handler = void (TfrmStockManager::*)(ui::TGridColumn&, int, std::string&);
  const std::pair<const char*, Handler> handlers[] = {
      {"AVGCOST", &TfrmStockManager::DBGridItemListAvgCostCustomDrawCell},
      {"LASTCOST", &TfrmStockManager::DBGridItemListLastCostCustomDrawCell},
      {"COST", &TfrmStockManager::DBGridItemListCostCustomDrawCell},
      {"PRICE", &TfrmStockManager::DBGridItemListPriceCustomDrawCell},
      {"QTYONHAND", &TfrmStockManager::DBGridItemListQtyOnHandCustomDrawCell}};
  for (const auto& [field, handler] : handlers)
    if (ui::TGridColumn* column = DBGridItemList->ColumnByFieldName(field))
      column->OnGetText = [this, handler](ui::TGridColumn& c, int row, std::string& text) {
        (this->*handler)(c, row, text);
      };
}

// The item code is stored before the form is created, because the form itself takes no item and
// reads the code on its first paint.
void ShowStockItemsScreen(const std::string& itemCode, bool modal) {
  StockItemToShow() = itemCode;
  if (shell::TfrmAppMain* main = shell::AppMain()) {
    ui::TMenuItem* item = main->MenuItem("mnustock");
    // A menu item that is missing or hidden means the screen is not available to this user, and
    // nothing opens.
    if (!item || !shell::IsMenuItemShown(item)) return;
  }
  if (coreui::TVyxForm::ActivateInstance<TfrmStockManager>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmStockManager>();
  // Neither branch frees the form, as FormClose asks for caFree in both.
  if (modal)
    form->ShowModal();
  else
    form->Show();
}

}  // namespace items
