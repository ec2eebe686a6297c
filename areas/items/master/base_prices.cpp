/*
 * Keeps the list of item base prices and the quantity breaks below each of them. LoadBasePrices
 * reads BREAKPRICE joined with ITEM into the in-memory memBase_, and the dataset events carry each
 * edit back: BeforePost checks the row, AfterPost writes it, BeforeDelete removes it with its
 * breaks. The flag loading_ mutes most of those events while code, not the user, changes rows. A
 * price moves in two steps: it is entered or calculated as NEXTPRICE, then an update shifts
 * CURPRICE to LASTPRICE and NEXTPRICE to CURPRICE. tblQuantity_ works directly on BREAKQUANTITY as
 * the detail of the current row.
 */
#include "areas/items/master/base_prices.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "areas/items/master/item_utils.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/format_float.h"
#include "platform/db/as_loaded.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {

// Returns a reference, so callers can both read the pointer to the one open screen and assign it.
// It is null while no screen is open.
TfrmBreakPrice *&OpenScreen() {
  static TfrmBreakPrice *screen = nullptr;
  return screen;
}

// The subquery refers to the alias I, so it fits only statements that select from ITEM under that
// alias.
const char *const kNoBasePrice =
    "NOT EXISTS (SELECT BP.ITEMCODE FROM BREAKPRICE BP WHERE BP.ITEMCODE = "
    "I.ITEMCODE)";

// Any answer other than OK counts as a refusal.
bool Confirm(const std::string &text, ui::TMsgDlgType type) {
  return ui::MessageDlg(text, type, ui::mbOKCancel) == ui::mrOk;
}

// A number as an SQL literal that reads back as the same double.
std::string NumberLiteral(double value) {
  // to_chars without a format writes the shortest text that reads back exactly, at most 24
  // characters for a double, so 32 are enough. It may choose the exponent form: 12 gives "12" and
  // becomes "12.0", 100000 gives "1e+05" and becomes "1.0e+05", and 0.25 stays as it is.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string literal(text, result.ptr);
  // Without a decimal point or exponent the engine would read an integer.
  if (literal.find_first_of(".e") == std::string::npos)
    literal += ".0";
  else if (literal.find('e') != std::string::npos &&
           literal.find('.') == std::string::npos)
    literal.insert(literal.find('e'), ".0");
  return literal;
}

// Binds a query to the job database and gives it its text; parameters are set by the caller
// afterwards, since they belong to that text.
void SetStatement(db::TQuery &q, const std::string &sql) {
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL.SetText(sql);
}

} // namespace

// ---- lookup -------------------------------------------------------------

TItemNoBPLookCrit::TItemNoBPLookCrit() { ComputeDefaultWhere(); }

// Adds the condition to the inherited filter, so the lookup lists just those items that do not
// have a BREAKPRICE row yet.
void TItemNoBPLookCrit::AddFilterWhere() {
  coreui::TItemLookCrit::AddFilterWhere();
  Builder().AddWhere(kNoBasePrice);
}

// The key search needs the same condition as the filter, or a typed code could match an item that
// the list itself leaves out.
void TItemNoBPLookCrit::AddVariantKeyWhere() {
  coreui::TItemLookCrit::AddVariantKeyWhere();
  Builder().AddWhere(kNoBasePrice);
}

// ---- mass change dialog -------------------------------------------------

TfrmBasePriceMassChange::TfrmBasePriceMassChange(ui::TComponent *owner)
    : ui::TForm(owner) {
  // Neither radio group gets a preset choice here and the percentage starts at 0, so btnApplyClick
  // has to check that all three were given.
  SetName("frmBasePriceMassChange");
  SetCaption("Mass Price Change");
  SetBounds(0, 0, 360, 250);
  auto group = [this](const std::string &name, const std::string &caption,
                      int top) {
    auto *g = ui::Create<ui::TGroupBox>(this);
    g->SetName(name);
    g->SetCaption(caption);
    g->SetParent(this);
    g->SetBounds(8, top, 340, 50);
    return g;
  };
  auto radio = [this](ui::TGroupBox *parent, const std::string &name,
                      const std::string &caption, int left) {
    auto *r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(parent);
    r->SetBounds(left, 20, 150, 20);
    return r;
  };
  gbDirection = group("gbDirection", "Calculate new base prices by:", 8);
  rbIncreasing = radio(gbDirection, "rbIncreasing", "Increasing", 10);
  rbDecreasing = radio(gbDirection, "rbDecreasing", "Decreasing", 170);
  gbBase = group("gbBase", "The value of:", 64);
  rbCurrentBase = radio(gbBase, "rbCurrentBase", "Current Base Price", 10);
  rbEstCost = radio(gbBase, "rbEstCost", "Current Estimated Cost", 170);
  lblPercent = ui::Create<ui::TLabel>(this);
  lblPercent->SetName("lblPercent");
  lblPercent->SetCaption("By this percentage:");
  lblPercent->SetParent(this);
  lblPercent->SetBounds(8, 128, 130, 20);
  cePercent = ui::Create<ui::TCurrencyEdit>(this);
  cePercent->SetName("cePercent");
  cePercent->SetParent(this);
  cePercent->DisplayFormat = "0.00%;-0.00%";
  cePercent->SetBounds(150, 124, 100, 24);
  cePercent->SetValue(0);
  btnApply = ui::Create<ui::TButton>(this);
  btnApply->SetName("btnApply");
  btnApply->SetCaption("Apply");
  btnApply->SetHint("Apply new prices to the Next Base column of the list");
  btnApply->ShowHint = true;
  btnApply->SetParent(this);
  btnApply->SetBounds(170, 180, 80, 25);
  btnApply->OnClick = [this](ui::TComponent *) { btnApplyClick(); };
  btnCancel = ui::Create<ui::TButton>(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetCaption("Cancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(260, 180, 80, 25);
  btnCancel->OnClick = [this](ui::TComponent *) {
    SetModalResult(ui::mrCancel);
  };
}

// Reports the first problem found and stays open; the modal result is set to mrOk only once the
// input passes and the user confirms. The caller reads the choices from the dialog's controls
// after that.
void TfrmBasePriceMassChange::btnApplyClick() {
  const double percent = Percentage();
  std::string error;
  // A decrease stops at 100 because more would push prices below zero: 20.00 less 100% is 0. An
  // increase may reach 1,000, which turns 20.00 into 220.00.
  if (percent == 0)
    error = "Please specify the percentage change.";
  else if (percent < 0)
    error = "The percentage change must be greater than 0.";
  else if (Decreasing() && percent > 100)
    error = "The percentage decrease must be 100 or less.";
  else if (!Decreasing() && percent > 1000)
    error = "The percentage increase must be 1,000 or less.";
  else if (!rbCurrentBase->Checked() && !rbEstCost->Checked())
    error = "Please indicate whether to use Current Base Price or Current "
            "Estimated Cost.";
  else if (!rbIncreasing->Checked() && !rbDecreasing->Checked())
    error = "Please indicate whether to increase or decrease.";
  if (!error.empty()) {
    core::ShowErrorBox(error);
    return;
  }
  const std::string text =
      std::string("Please comfirm:\r\rChange the Next Base Price for all items "
                  "in the list by ") +
      (Decreasing() ? "decreasing" : "increasing") + " the " +
      (UseEstimatedCost() ? "current estimated cost" : "current base price") +
      " by " + base::FormatFloat("###0.00", percent) + "%" + "?";
  if (Confirm(text, ui::TMsgDlgType::mtConfirmation))
    SetModalResult(ui::mrOk);
}

// ---- screen -------------------------------------------------------------

TfrmBreakPrice::TfrmBreakPrice(ui::TComponent *owner)
    : ui::TForm(owner), memBase_("memBase_"), tblQuantity_("tblQuantity_") {
  // The order of the steps matters: the fields exist before the grid is bound to them, the
  // controls before the handlers that use them, and the first load comes last.
  SetName("frmBreakPrice");
  SetCaption("Base Prices");
  SetBounds(0, 0, 900, 560);
  DefineBaseFields();
  BuildLayout();

  // Rows copied in by a load keep the UNIQNUM they have in BREAKPRICE; a row started by the user
  // draws a new number at once, so that its breaks and its insert can refer to it.
  memBase_.OnNewRecord = [this](db::TDataSet &) {
    if (!loading_)
      memBase_.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo());
  };
  memBase_.AfterInsert = [this](db::TDataSet &) {
    if (loading_)
      return;
    // Remembered here because the dataset has left the insert state by the time AfterPost runs,
    // and SaveBasePriceRow must still know whether to insert or update.
    inserting_ = true;
    grdBase->SetFocusedColumn(grdBase->ColumnByFieldName("ITEMCODE"));
    UpdateBasePriceButtons();
  };
  memBase_.AfterEdit = [this](db::TDataSet &) {
    if (loading_)
      return;
    inserting_ = false;
    UpdateBasePriceButtons();
  };
  // An exception thrown from this handler stops the post, so a row that fails the checks stays in
  // edit and does not reach the database.
  memBase_.BeforePost = [this](db::TDataSet &) {
    if (!loading_)
      memBase_BeforePost();
  };
  memBase_.AfterPost = [this](db::TDataSet &) {
    if (loading_)
      return;
    SaveBasePriceRow();
    UpdateBasePriceButtons();
  };
  memBase_.AfterCancel = [this](db::TDataSet &) {
    if (!loading_)
      UpdateBasePriceButtons();
  };
  memBase_.BeforeDelete = [this](db::TDataSet &) { DeleteBasePriceRow(); };
  memBase_.AfterDelete = [this](db::TDataSet &) { UpdateBasePriceButtons(); };
  // Moving through the list refreshes the header of the breaks page. It is skipped during a load,
  // which calls ShowBreakHeader itself at the end.
  memBase_.AfterScroll = [this](db::TDataSet &) {
    if (!loading_)
      ShowBreakHeader();
  };

  // Master and detail are linked by UNIQNUM to MUNIQNUM, so the table shows the breaks of the
  // current base price row, and the second index field sorts them by quantity.
  tblQuantity_.SetDatabase(core::TDMVyx::GetJobDatabase());
  tblQuantity_.TableName = "BREAKQUANTITY";
  tblQuantity_.IndexFieldNames = "MUNIQNUM;QUANTITY";
  tblQuantity_.MasterFields = "UNIQNUM";
  tblQuantity_.SetMasterSource(&dsBase);
  dsQuantity.SetDataSet(&tblQuantity_);
  // A new break gets its own number and takes the number and item code of the base price row it
  // hangs on, so that row must be the current one.
  tblQuantity_.OnNewRecord = [this](db::TDataSet &) {
    tblQuantity_.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo());
    tblQuantity_.FieldByName("MUNIQNUM")
        .SetAsFloat(memBase_.FieldByName("UNIQNUM").AsFloat());
    tblQuantity_.FieldByName("ITEMCODE")
        .SetAsString(memBase_.FieldByName("ITEMCODE").AsString());
  };
  tblQuantity_.BeforePost = [this](db::TDataSet &) { tblQuantity_BeforePost(); };
  // A break holds a percentage or a price, never both.
  tblQuantity_.AfterOpen = [this](db::TDataSet &) {
    // Writing the zero runs the other field's handler in turn; the test for a nonzero value ends
    // it there. With PERCENTBASE at 90, entering PRICE 12.50 sets PERCENTBASE to 0, and that
    // change leaves PRICE alone. The handlers are attached on every open, as loads and list walks
    // close the table and open it again.
    auto keepOnly = [this](const char *set, const char *cleared) {
      tblQuantity_.FieldByName(set).OnChange = [this, cleared](db::TField &f) {
        if (!f.IsNull() && f.AsFloat() != 0)
          tblQuantity_.FieldByName(cleared).SetAsFloat(0);
      };
    };
    keepOnly("PRICE", "PERCENTBASE");
    keepOnly("PERCENTBASE", "PRICE");
  };
  // Cancel serves both pages. While the breaks page is shown UpdateBasePriceButtons leaves the
  // button alone, so these events switch it for the breaks.
  auto breakEditing = [this](bool on) { btnCancel->SetEnabled(on); };
  tblQuantity_.AfterInsert = [breakEditing](db::TDataSet &) {
    breakEditing(true);
  };
  tblQuantity_.AfterEdit = [breakEditing](db::TDataSet &) {
    breakEditing(true);
  };
  tblQuantity_.AfterPost = [breakEditing](db::TDataSet &) {
    breakEditing(false);
  };
  tblQuantity_.AfterCancel = [breakEditing](db::TDataSet &) {
    breakEditing(false);
  };

  // Bound to the Item ID column, which accepts input only while a new row is being inserted; see
  // UpdateBasePriceButtons.
  ItemLookup = ui::Create<TFrmPopDrpItemNoBPLookup>(this);
  ItemLookup->SetDropDownOnNoMatch(true);
  ItemLookup->BindGridColumn(grdBase->ColumnByFieldName("ITEMCODE"));
  ItemLookup->OnCloseCallback = [this](coreui::TFrmPopOrDrop &,
                                       uint8_t result) {
    ItemLookupClosed(result);
  };

  core::TSysDefUtils::ApplyWindowState("SCREENBASEPRICES", *this);
  ApplyBasePriceFormats();
  pnlCategory->SetVisible(false);
  LoadBasePriceCategories();
  allCategories_ = chxIAllCateg->Checked();
  filtered_ = false;
  OnActivate = [this](ui::TComponent *) { FormActivate(); };
  OnClose = [this](ui::TComponent *, ui::TCloseAction &action) {
    FormClose(action);
  };
  // Comes last because the load uses the category boxes, the grid, the breaks table and
  // ItemLookup, all of which are set up above.
  LoadBasePrices();
}

// The data sources and datasets are members and are destroyed before the base class part of the
// form, which owns the grids. The grids are detached first so that they do not refer to members
// that are gone.
TfrmBreakPrice::~TfrmBreakPrice() {
  grdBase->SetDataSource(nullptr);
  grdQuantity->SetDataSource(nullptr);
  tblQuantity_.SetMasterSource(nullptr);
  if (OpenScreen() == this)
    OpenScreen() = nullptr;
}

// The list holds the BREAKPRICE fields together with UOM, DESCRIPT, CATEGORY and COST from ITEM.
// The latter are for display and calculation; SaveBasePriceRow does not write them.
void TfrmBreakPrice::DefineBaseFields() {
  auto &defs = memBase_.FieldDefs;
  defs.Add("UNIQNUM", db::TFieldType::ftFloat);
  defs.Add("ITEMCODE", db::TFieldType::ftString, 30);
  defs.Add("CURPRICE", db::TFieldType::ftFloat);
  defs.Add("LASTPRICE", db::TFieldType::ftFloat);
  defs.Add("NEXTPRICE", db::TFieldType::ftFloat);
  defs.Add("CHANGEDATE", db::TFieldType::ftDate);
  defs.Add("UOM", db::TFieldType::ftString, 8);
  defs.Add("CATEGORY", db::TFieldType::ftString, 20);
  defs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  defs.Add("COST", db::TFieldType::ftFloat);
  memBase_.CreateDataSet();
  dsBase.SetDataSet(&memBase_);
}

// Creates the controls and wires their clicks. Nothing here reads the database, so the category
// list stays empty until LoadBasePriceCategories fills it.
void TfrmBreakPrice::BuildLayout() {
  auto panel = [this](ui::TWinControl *parent, const std::string &name,
                      ui::TAlign align, int size) {
    return coreui::MakePanel(this, parent, name, align, size);
  };
  pnlButtons = panel(this, "pnlButtons", ui::TAlign::alRight, 100);
  int top = 8;
  // Holds top by reference, and every call moves it down by 31: the first five buttons land at 8,
  // 39, 70, 101 and 132. The extra 20 added below then puts Update at 183, as the start of a
  // second group.
  auto button = [&](const std::string &name, const std::string &caption,
                    const std::string &hint) {
    ui::TButton *b =
        coreui::MakeButton(this, pnlButtons, name, caption, hint, 8, top);
    top += 31;
    return b;
  };
  btnOutput = button("btnOutput", "Out&put", "Output from List");
  btnDelete = button("btnDelete", "&Delete", "Delete selected record");
  btnNew = button("btnNew", "&New", "New Record");
  btnCancel = button("btnCancel", "&Cancel", "");
  BitBtnClose = button("BitBtnClose", "&Close", "");
  top += 20;
  btnUpdate = button("btnUpdate", "&Update", "");
  btnMassUpdate = button("btnMassUpdate", "&Mass Update", "");
  btnMassChange = button("btnMassChange", "Mass C&hange",
                         "Mass change these base prices using a percentage");
  btnOutput->OnClick = [this](ui::TComponent *) { btnOutputClick(); };
  btnDelete->OnClick = [this](ui::TComponent *) { btnDeleteClick(); };
  btnNew->OnClick = [this](ui::TComponent *) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent *) { btnCancelClick(); };
  BitBtnClose->OnClick = [this](ui::TComponent *) { Close(); };
  btnUpdate->OnClick = [this](ui::TComponent *) { btnUpdateClick(); };
  btnMassUpdate->OnClick = [this](ui::TComponent *) { btnMassUpdateClick(); };
  btnMassChange->OnClick = [this](ui::TComponent *) { btnMassChangeClick(); };

  // Under the list, for the Base Price page only.
  pnlSearch = panel(this, "pnlSearch", ui::TAlign::alBottom, 34);
  lblSearch = ui::Create<ui::TLabel>(this);
  lblSearch->SetName("lblSearch");
  lblSearch->SetCaption("Search for Item ID:");
  lblSearch->SetParent(pnlSearch);
  lblSearch->SetBounds(8, 9, 110, 18);
  feSearchText = ui::Create<ui::TEdit>(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlSearch);
  feSearchText->SetBounds(120, 5, 150, 24);
  feSearchText->OnKeyPress = [this](ui::TComponent *, char32_t &key) {
    feSearchTextKeyPress(key);
  };
  btnRefresh = ui::Create<ui::TButton>(this);
  btnRefresh->SetName("btnRefresh");
  btnRefresh->SetCaption("&Refresh");
  btnRefresh->SetParent(pnlSearch);
  btnRefresh->SetBounds(276, 5, 75, 24);
  btnRefresh->OnClick = [this](ui::TComponent *) { btnRefreshClick(); };
  lblCategory = ui::Create<ui::TLabel>(this);
  lblCategory->SetName("lblCategory");
  lblCategory->SetCaption("Category Filter");
  lblCategory->SetParent(pnlSearch);
  lblCategory->SetBounds(366, 9, 90, 18);
  dxPopupEditCATEGORY = ui::Create<ui::TButtonEdit>(this);
  dxPopupEditCATEGORY->SetName("dxPopupEditCATEGORY");
  dxPopupEditCATEGORY->SetParent(pnlSearch);
  dxPopupEditCATEGORY->SetBounds(460, 5, 220, 24);
  // The text is a summary written by code, so it cannot be typed over; the choice is made in the
  // panel that the button opens.
  dxPopupEditCATEGORY->SetReadOnly(true);
  dxPopupEditCATEGORY->ClearButtons();
  dxPopupEditCATEGORY->AddButton({"", ui::TEditButtonKind::bkDown});
  dxPopupEditCATEGORY->ButtonsChanged();
  dxPopupEditCATEGORY->SetText("All Categories");
  // A second click on the button while the panel is open closes it as a cancel, and the ticks go
  // back to what they were.
  dxPopupEditCATEGORY->OnButtonClick = [this](ui::TComponent *, int) {
    if (pnlCategory->Visible())
      dxPopupEditCATEGORYCloseUp(false);
    else
      dxPopupEditCATEGORYInitPopup();
  };

  pgControl = coreui::MakePageControl(this, this, "pgControl");
  tsBasePrice = pgControl->AddPage("Base Price", "tsBasePrice");
  tsQtyBreaks = pgControl->AddPage("Qty Breaks", "tsQtyBreaks");
  pgControl->OnChanging = [this](ui::TComponent *, bool &allow) {
    pgControlChanging(allow);
  };
  // Runs after the page has changed. The search panel belongs to the price list alone, and the
  // buttons depend on which page is active.
  pgControl->OnChange = [this](ui::TComponent *) { 
    pnlSearch->SetVisible(!OnBreaksPage());
    UpdateBasePriceButtons();
  };
  // The category drop-down.
  pnlCategory = ui::Create<ui::TPanel>(this);
  pnlCategory->SetName("pnlCategory");
  pnlCategory->SetCaption("");
  pnlCategory->SetParent(tsBasePrice);
  pnlCategory->SetBounds(460, 200, 220, 260);
  chxIAllCateg = ui::Create<ui::TCheckBox>(this);
  chxIAllCateg->SetName("chxIAllCateg");
  chxIAllCateg->SetCaption("Select All Categories");
  chxIAllCateg->SetParent(pnlCategory);
  chxIAllCateg->SetBounds(6, 4, 200, 20);
  // The tick is set before OnClick is attached, so it cannot run chxIAllCategClick, which uses the
  // list box created further down. The list box starts disabled to match the tick.
  chxIAllCateg->SetChecked(true);
  chxIAllCateg->OnClick = [this](ui::TComponent *) { chxIAllCategClick(); };
  clbCategories = ui::Create<ui::TCheckListBox>(this);
  clbCategories->SetName("clbCategories");
  clbCategories->SetParent(pnlCategory);
  clbCategories->SetBounds(6, 28, 208, 194);
  clbCategories->SetEnabled(false);
  btnCategoryOK = ui::Create<ui::TButton>(this);
  btnCategoryOK->SetName("btnCategoryOK");
  btnCategoryOK->SetCaption("OK");
  btnCategoryOK->SetParent(pnlCategory);
  btnCategoryOK->SetBounds(54, 228, 75, 25);
  btnCategoryOK->OnClick = [this](ui::TComponent *) {
    dxPopupEditCATEGORYCloseUp(true);
  };
  btnCategoryCancel = ui::Create<ui::TButton>(this);
  btnCategoryCancel->SetName("btnCategoryCancel");
  btnCategoryCancel->SetCaption("Cancel");
  btnCategoryCancel->SetParent(pnlCategory);
  btnCategoryCancel->SetBounds(136, 228, 75, 25);
  btnCategoryCancel->OnClick = [this](ui::TComponent *) {
    dxPopupEditCATEGORYCloseUp(false);
  };

  grdBase = ui::Create<ui::TDBGrid>(this);
  grdBase->SetName("grdBase");
  grdBase->SetParent(tsBasePrice);
  grdBase->SetAlign(ui::TAlign::alClient);
  grdBase->KeyFieldName = "UNIQNUM";
  const struct {
    const char *Field, *Caption;
  } columns[] = {{"ITEMCODE", "Item ID"},       {"DESCRIPT", "Item Description"},
                 {"UOM", "UM"},                 {"CURPRICE", "Current Base"},
                 {"NEXTPRICE", "Next Base"},    {"CHANGEDATE", "Last Update"},
                 {"LASTPRICE", "Last Base"},    {"COST", "Est Cost"},
                 {"CATEGORY", "Item Category"}, {"UNIQNUM", "UNIQNUM"}};
  for (const auto &c : columns) {
    ui::TGridColumn *column = grdBase->CreateColumn(
        c.Field, c.Caption, std::string("grdBase") + c.Field);
    // Next Base is the one column open to editing in an existing row; the other prices change
    // through the update buttons. The Item ID column is opened later, for the time of an insert.
    const bool editable = std::string(c.Field) == "NEXTPRICE";
    column->ReadOnly = !editable;
    // Selected cells keep the grid's own colours, so the selection stays visible on read-only
    // columns too.
    if (!editable)
      column->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
        if (!info.Selected) {
          info.Color = core::TVyxUtils::ReadOnlyColor;
          info.FontColor = ui::clWindowText;
        }
      };
  }
  grdBase->ColumnByFieldName("ITEMCODE")->Kind = ui::TColumnKind::ckButton;
  // The key stays as a hidden column because KeyFieldName identifies the rows by it.
  grdBase->ColumnByFieldName("UNIQNUM")->SetVisible(false);
  grdBase->SetDataSource(&dsBase);

  pnlBreakHeader = panel(tsQtyBreaks, "pnlBreakHeader", ui::TAlign::alTop, 30);
  auto headerLabel = [&](const std::string &name, int left, int width) {
    auto *l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetParent(pnlBreakHeader);
    l->SetBounds(left, 7, width, 18);
    return l;
  };
  lblItemID = headerLabel("lblItemID", 8, 200);
  lblDescription = headerLabel("lblDescription", 216, 320);
  lblUOM = headerLabel("lblUOM", 544, 100);
  grdQuantity = ui::Create<ui::TDBGrid>(this);
  grdQuantity->SetName("grdQuantity");
  grdQuantity->SetParent(tsQtyBreaks);
  grdQuantity->SetAlign(ui::TAlign::alClient);
  // These formats show two to four decimals: 12.5 appears as 12.50 and 1.2345 in full.
  const struct {
    const char *Field, *Caption, *Format;
  } breaks[] = {{"QUANTITY", "Break Qty", ",0.00##;-,0.00##"},
                {"PERCENTBASE", "% of Base", ",0.00##%;-,0.00##%"},
                {"PRICE", "Price", "$,0.00##;-$,0.00##"}};
  for (const auto &b : breaks)
    grdQuantity
        ->CreateColumn(b.Field, b.Caption, std::string("grdQuantity") + b.Field)
        ->DisplayFormat = b.Format;
  grdQuantity->SetDataSource(&dsQuantity);
}

// Prices and cost follow the unit price and unit cost settings, shown with the home currency
// symbol. FormActivate calls this again, so a change of those settings shows when the user returns
// to the window.
void TfrmBreakPrice::ApplyBasePriceFormats() {
  const std::string symbol = core::TFXUtils::GetHomeCurrencyRec().Symbol;
  for (const char *name : {"CURPRICE", "NEXTPRICE", "LASTPRICE"})
    core::ApplyUnitPriceFormatWithSymbol(&memBase_.FieldByName(name), symbol);
  core::ApplyUnitCostFormatWithSymbol(&memBase_.FieldByName("COST"), symbol);
}

void TfrmBreakPrice::FormActivate() { ApplyBasePriceFormats(); }

// Returns true when nothing is left to post: the dataset is closed, not in edit, or its post went
// through. A failed post is shown to the user and returns false, and callers then give up what
// they were about to do.
bool TfrmBreakPrice::PostPending(db::TDataSet &dataSet) {
  if (!dataSet.Active())
    return true;
  const db::TDataSetState state = dataSet.State();
  if (state != db::TDataSetState::dsEdit &&
      state != db::TDataSetState::dsInsert)
    return true;
  try {
    dataSet.Post();
    return true;
  } catch (const std::exception &e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

// Closing is refused while an unfinished row cannot be posted; the user has to correct or cancel
// it first. The base price row goes first because a break belongs to it.
void TfrmBreakPrice::FormClose(ui::TCloseAction &action) {
  if (!PostPending(memBase_) || !PostPending(tblQuantity_)) {
    action = ui::TCloseAction::caNone;
    return;
  }
  tblQuantity_.Close();
  memBase_.Close();
  // ShowBasePrices frees the window once its modal run ends.
  (void)action;
}

void TfrmBreakPrice::LoadBasePriceCategories() {
  clbCategories->Items().Clear();
  db::TQuery q;
  SetStatement(q, "select CATEGORY from ICATEG order by CATEGORY");
  q.Open();
  for (; !q.Eof(); q.Next())
    clbCategories->Items().Add(q.Fields(0).AsString());
  q.Close();
}

void TfrmBreakPrice::UncheckBasePriceCategories() {
  for (int i = 0; i < clbCategories->Items().Count(); ++i)
    clbCategories->SetChecked(i, false);
}

// Names at most two categories and shows dots for the rest: with A, B and C ticked the result is
// "A, B, ....". If none is ticked the text is empty.
std::string TfrmBreakPrice::GetCategoryFilterText() const {
  if (chxIAllCateg->Checked())
    return "All Categories";
  std::string text;
  int shown = 0;
  for (int i = 0; i < clbCategories->Items().Count(); ++i) {
    if (!clbCategories->Checked(i))
      continue;
    if (shown == 2)
      return text + ", " + "....";
    if (shown > 0)
      text += ", ";
    text += base::Trim(clbCategories->Items()[i]);
    ++shown;
  }
  return text;
}

// Reads the list anew under the current category and search filters and returns to the item that
// was selected, or to the first row if it is no longer there. A pending edit is posted first; if
// that fails the list stays as it is.
void TfrmBreakPrice::LoadBasePrices() {
  std::string current;
  if (memBase_.Active() && !memBase_.IsEmpty())
    current = memBase_.FieldByName("ITEMCODE").AsString();
  if (!PostPending(memBase_))
    return;
  // Without the flag each copied row would run the handlers meant for user input: new numbers
  // would be drawn and the rows written back to the database. Both exits below reset it.
  loading_ = true;
  memBase_.DisableControls();
  try {
    // Closed for the time of the load, so the breaks are not read for every row that passes; it
    // opens again once the list stands on its final row.
    tblQuantity_.Close();
    memBase_.EmptyTable();
    std::string sql = "select B.*, I.UOM, I.DESCRIPT, I.CATEGORY, I.COST "
                      " from BREAKPRICE B, ITEM I where I.ITEMCODE = "
                      "B.ITEMCODE";
    // With no category ticked the list stays empty and no condition is added, because IN () is not
    // valid SQL.
    if (!chxIAllCateg->Checked()) {
      std::string list;
      for (int i = 0; i < clbCategories->Items().Count(); ++i)
        if (clbCategories->Checked(i))
          list += (list.empty() ? "" : ", ") +
                  core::SqlStr(clbCategories->Items()[i]);
      if (!list.empty())
        sql += " and I.CATEGORY IN (" + list + ") ";
    }
    // A trimmed text of "A" is ignored, while "AB" searches for %AB% and so finds it anywhere in
    // the item code. The text is passed as a parameter, so quotes in it need no escaping.
    const std::string search = base::Trim(feSearchText->Text());
    const bool bySearch = search.size() > 1;
    if (bySearch)
      sql += " and B.ITEMCODE LIKE :SEARCH";
    sql += " order by itemcode";
    db::TQuery q;
  SetStatement(q, sql);
    if (bySearch)
      q.ParamByName("SEARCH").SetAsString("%" + search + "%");
    q.Open();
    // GetMasterListFields receives the buffer size by reference and may change it. All rows are
    // loaded in any case; the size decides whether the grid may sort. If it stays at 1000, a list
    // of 999 rows can be sorted and one of 1000 cannot.
    int recordBuffer = 1000;
    std::string fieldList;
    coreui::GetMasterListFields("ITEM", recordBuffer, fieldList);
    memBase_.CopyFrom(q, false);
    q.Close();
    const bool loadAll = memBase_.RecordCount() < recordBuffer;
    grdBase->AllowSort = loadAll;
    grdBase->SetFilterRowVisible(false);
    if (current.empty() || !memBase_.Locate("ITEMCODE", base::Variant(current)))
      memBase_.First();
    tblQuantity_.Open();
    // Tells btnMassUpdateClick whether the list may lack some base prices. Any accepted choice
    // other than all categories counts as filtered, and so does an active search. If this were
    // false for a partial list, a mass update would also change rows the user cannot see.
    filtered_ = allCategories_ ? bySearch : true;
  } catch (...) {
    // The flag and the controls must be restored on this path too, or later edits would pass
    // unchecked and unsaved.
    memBase_.EnableControls();
    loading_ = false;
    throw;
  }
  memBase_.EnableControls();
  loading_ = false;
  ItemLookup->ClearSearch();
  ShowBreakHeader();
  UpdateBasePriceButtons();
  grdBase->BestFitAll();
}

// Shows the labels without values when the list is empty, so the header does not keep the item of
// an earlier row.
void TfrmBreakPrice::ShowBreakHeader() {
  const bool any = memBase_.Active() && !memBase_.IsEmpty();
  lblItemID->SetCaption(
      "Item ID: " + (any ? memBase_.FieldByName("ITEMCODE").AsString() : ""));
  lblDescription->SetCaption(
      "Description: " +
      (any ? memBase_.FieldByName("DESCRIPT").AsString() : ""));
  lblUOM->SetCaption("UM: " +
                     (any ? memBase_.FieldByName("UOM").AsString() : ""));
}

// Sets buttons and the Item ID column from the state of memBase_ and the active page. It has to be
// called after each change of either, which the dataset and page events do.
void TfrmBreakPrice::UpdateBasePriceButtons() {
  const db::TDataSetState state = memBase_.State();
  const bool editing = state == db::TDataSetState::dsEdit ||
                       state == db::TDataSetState::dsInsert;
  const bool insertingRow = state == db::TDataSetState::dsInsert;
  const bool rows = memBase_.Active() && !memBase_.IsEmpty();
  const bool basePage = !OnBreaksPage();
  // On the breaks page the button follows the state of tblQuantity_ through that table's own
  // events, so it is not touched here.
  if (basePage)
    btnCancel->SetEnabled(editing);
  btnDelete->SetEnabled(rows && !insertingRow);
  // Off during an insert, because a row that has not been posted is not in BREAKPRICE yet and has
  // nothing to promote.
  btnUpdate->SetEnabled(basePage && rows && !insertingRow);
  btnMassUpdate->SetEnabled(basePage && rows && !insertingRow);
  btnOutput->SetEnabled(basePage && rows);
  // The item code can be chosen while the row is new and is fixed afterwards. The draw handler
  // holds a copy of the flag, so it is replaced on every call to keep the colour in step.
  ui::TGridColumn *item = grdBase->ColumnByFieldName("ITEMCODE");
  item->ReadOnly = !insertingRow;
  item->OnCustomDrawCell = [insertingRow](ui::TDBGrid &,
                                          ui::TCellDrawInfo &info) {
    if (!info.Selected) {
      info.Color = insertingRow ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
      info.FontColor = ui::clWindowText;
    }
  };
}

bool TfrmBreakPrice::BasePriceItemExists(const std::string &itemCode) {
  return TItemUtils::Exists(itemCode);
}

// Fills a new price row for the given item, or the row already being edited, as when the lookup
// closes during an insert. The prices start at zero, so the user must enter a Next Base before the
// row can be posted.
void TfrmBreakPrice::StartBasePriceEntry(const std::string &itemCode) {
  const db::TDataSetState state = memBase_.State();
  if (state != db::TDataSetState::dsEdit &&
      state != db::TDataSetState::dsInsert)
    memBase_.Append();
  memBase_.FieldByName("ITEMCODE").SetAsString(itemCode);
  memBase_.FieldByName("CURPRICE").SetAsFloat(0);
  memBase_.FieldByName("LASTPRICE").SetAsFloat(0);
  memBase_.FieldByName("NEXTPRICE").SetAsFloat(0);
  memBase_.FieldByName("CHANGEDATE").SetAsDateTime(ui::Application().Today());
  FillItemDetails();
  // Done last because Append has just moved the focus to the Item ID column through AfterInsert.
  grdBase->SetFocusedColumn(grdBase->ColumnByFieldName("NEXTPRICE"));
}

// Copies the descriptive fields of the item into the row being edited; if the item is not found
// they stay as they were.
void TfrmBreakPrice::FillItemDetails() {
  db::TQuery q;
  SetStatement(q, 
      "select UOM, DESCRIPT, CATEGORY from ITEM where ITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE")
      .SetAsString(memBase_.FieldByName("ITEMCODE").AsString());
  q.Open();
  if (!q.Eof())
    for (const char *name : {"UOM", "DESCRIPT", "CATEGORY"})
      memBase_.FieldByName(name).SetAsString(q.FieldByName(name).AsString());
  q.Close();
}

// Result 1 is the one that takes the chosen item; any other leaves the row untouched.
void TfrmBreakPrice::ItemLookupClosed(uint8_t result) {
  if (result != 1)
    return;
  StartBasePriceEntry(ItemLookup->GetItemCode());
}

// Checks a row and prepares it for SaveBasePriceRow. Each exception keeps the row in edit, so the
// assignments at the end are reached only by a row that passed.
void TfrmBreakPrice::memBase_BeforePost() {
  const std::string code = base::Trim(memBase_.FieldByName("ITEMCODE").AsString());
  const double next = memBase_.FieldByName("NEXTPRICE").AsFloat();
  const bool isNew = memBase_.State() == db::TDataSetState::dsInsert;
  if (code.empty())
    throw core::EVyxError("The Item Code is blank");
  if (next < 0)
    throw core::EVyxError("The Next Base cannot be negative");
  // Zero is accepted in an existing row, where it means that no new price is waiting.
  if (next == 0 && isNew)
    throw core::EVyxError("The Next Base must be given a positive value for "
                          "new Base Price entries");
  // The row's own number is excluded, so posting an edit does not report the row as a duplicate of
  // itself. The query object is shared, which is why it is closed before the exception is thrown.
  db::TQuery &dup = TItemUtils::Instance().PreparedQuery(
      "BasePriceDuplicated", "select itemcode from breakprice "
                             "where itemcode = :item and UNIQNUM <> :num");
  dup.ParamByName("item").SetAsString(code);
  dup.ParamByName("num").SetAsFloat(memBase_.FieldByName("UNIQNUM").AsFloat());
  dup.Open();
  const bool duplicate = !dup.Eof();
  dup.Close();
  if (duplicate)
    throw core::EVyxError("The Item Code is duplicate");
  // The value the field had before this edit; SaveBasePriceRow compares it with the database to
  // notice a change by another user.
  loadedNext_ = memBase_.FieldByName("NEXTPRICE").OldValue();
  // A new item has no earlier price to keep, so the entered value takes effect at once: 12.50
  // typed as Next Base is stored as CURPRICE 12.50, with LASTPRICE and NEXTPRICE at 0.
  if (isNew) {
    memBase_.FieldByName("CURPRICE").SetAsFloat(next);
    memBase_.FieldByName("LASTPRICE").SetAsFloat(0);
    memBase_.FieldByName("NEXTPRICE").SetAsFloat(0);
  }
}

// Runs after the post in memory and writes the row to BREAKPRICE. A new row goes in whole; an edit
// writes NEXTPRICE alone, the one price field the grid lets the user change. An exception travels
// on to whoever posted the row, such as PostPending, which displays it.
void TfrmBreakPrice::SaveBasePriceRow() {
  if (inserting_) {
    TItemUtils::InsBasePrice(memBase_.FieldByName("ITEMCODE").AsString(),
                             memBase_.FieldByName("UNIQNUM").AsFloat(),
                             memBase_.FieldByName("CURPRICE").AsFloat(),
                             memBase_.FieldByName("LASTPRICE").AsFloat(),
                             memBase_.FieldByName("NEXTPRICE").AsFloat());
    // A later post of the row is an edit.
    inserting_ = false;
  } else {
    // Only while the next price is still the one the list read: another
    // user's change of it is not overwritten unseen.
    const base::Variant id = memBase_.FieldByName("UNIQNUM").Value();
    try {
      db::UpdateAsLoaded(
          *core::TDMVyx::GetJobDatabase(), "BREAKPRICE", {{"UNIQNUM", id}},
          {{"NEXTPRICE", loadedNext_,
            base::Variant(memBase_.FieldByName("NEXTPRICE").AsFloat())}});
    } catch (...) {
      // The list shows the row as the database has it now.
      LoadBasePrices();
      memBase_.Locate("UNIQNUM", id);
      throw;
    }
  }
  ItemLookup->ClearSearch();
}

// Runs before the row leaves the list, while its UNIQNUM can still be read. If a statement fails,
// the exception stops the delete and the row stays both in the list and in the database.
void TfrmBreakPrice::DeleteBasePriceRow() {
  // The breaks go with their base price, or they would keep pricing the item.
  db::TDatabase &database = *core::TDMVyx::GetJobDatabase();
  // Joins a transaction that is already running. In that case the commit and rollback helpers
  // below leave the outcome to the code that started it.
  const bool started = core::StartTransactionIfNone(database);
  try {
    const double id = memBase_.FieldByName("UNIQNUM").AsFloat();
    db::TQuery base;
  SetStatement(base, "delete from BREAKPRICE where UNIQNUM = :UNIQNUM");
    base.ParamByName("UNIQNUM").SetAsFloat(id);
    base.ExecSQL();
    db::TQuery breaks;
  SetStatement(breaks, "delete from BREAKQUANTITY where MUNIQNUM = :UNIQNUM");
    breaks.ParamByName("UNIQNUM").SetAsFloat(id);
    breaks.ExecSQL();
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    throw;
  }
  UpdateBasePriceButtons();
}

// Enter applies the search. Setting the key to 0 consumes it, so the edit does not process it
// further.
void TfrmBreakPrice::feSearchTextKeyPress(char32_t &key) {
  if (key == U'\r') {
    key = 0;
    LoadBasePrices();
  }
}

// Adds to the table of the active page: a break for the current base price, or a base price.
void TfrmBreakPrice::btnNewClick() {
  if (OnBreaksPage())
    tblQuantity_.Append();
  else {
    pgControl->SetActivePage(tsBasePrice);
    memBase_.Append();
  }
}

// Drops the unfinished edit on the active page and leaves the other page's table alone.
void TfrmBreakPrice::btnCancelClick() {
  db::TDataSet &set = OnBreaksPage() ? static_cast<db::TDataSet &>(tblQuantity_)
                                     : static_cast<db::TDataSet &>(memBase_);
  const db::TDataSetState state = set.State();
  if (state == db::TDataSetState::dsEdit || state == db::TDataSetState::dsInsert)
    set.Cancel();
}

// On the base price page Delete runs DeleteBasePriceRow through BeforeDelete, which also removes
// the breaks; on the other page just the current break goes.
void TfrmBreakPrice::btnDeleteClick() {
  if (!OnBreaksPage()) {
    if (memBase_.IsEmpty())
      return;
    if (Confirm("Are you sure you wish to delete this record and set the base "
                "price to zero?",
                ui::TMsgDlgType::mtWarning))
      memBase_.Delete();
    return;
  }
  if (tblQuantity_.Active() && !tblQuantity_.IsEmpty() &&
      Confirm("Are you sure you wish to delete this record?",
              ui::TMsgDlgType::mtWarning))
    tblQuantity_.Delete();
}

// Calls visit once for each row of the list, with that row as the current one, and ends on the
// first row. visit may edit the row but must not reload the list or move in it, since the loop
// continues from the current position.
void TfrmBreakPrice::WalkList(const std::function<void()> &visit) {
  // The breaks would read again for every row passed, and the writes of the
  // rows go in one transaction: all of them or, after a failure, none.
  const bool breaksOpen = tblQuantity_.Active();
  tblQuantity_.Close();
  db::TDatabase &database = *core::TDMVyx::GetJobDatabase();
  const bool started = core::StartTransactionIfNone(database);
  memBase_.DisableControls();
  try {
    for (memBase_.First(); !memBase_.Eof(); memBase_.Next())
      visit();
    core::CommitIfStarted(database, started);
  } catch (...) {
    // A half-changed row is cancelled first, because LoadBasePrices would otherwise try to post
    // it. The reload also opens the breaks table again.
    if (memBase_.IsEditing())
      memBase_.Cancel();
    core::RollbackIfStarted(database, started);
    memBase_.EnableControls();
    LoadBasePrices(); // the list as the database has it again
    throw;
  }
  memBase_.First();
  memBase_.EnableControls();
  if (breaksOpen)
    tblQuantity_.Open();
}

// Moves the prices of the current row one step on, first in BREAKPRICE and then in the list. With
// 10.00 as current and 12.00 as next, the row ends with last 10.00, current 12.00 and next 0. The
// row must be posted beforehand, as the shown values are compared with the stored ones.
void TfrmBreakPrice::PromoteNextPrice() {
  const base::TDateTime today = ui::Application().Today();
  // The prices moved are the ones the list shows: after another user's change
  // of them the row is refused, and the list reads it again.
  db::TQuery &q = TItemUtils::Instance().PreparedQuery(
      "PromoteNextPrice",
      "update BREAKPRICE set LASTPRICE = CURPRICE, CURPRICE = NEXTPRICE, "
      "NEXTPRICE = 0, CHANGEDATE = :CHANGEDATE where UNIQNUM = :UNIQNUM and "
      "NEXTPRICE is not distinct from :SHOWNNEXT and CURPRICE is not distinct "
      "from :SHOWNCUR");
  q.ParamByName("CHANGEDATE").SetAsDate(today);
  q.ParamByName("UNIQNUM").SetAsFloat(memBase_.FieldByName("UNIQNUM").AsFloat());
  // Passed as variants so that an empty price stays NULL, which "is not distinct from" matches and
  // "=" would not.
  q.ParamByName("SHOWNNEXT").Value = memBase_.FieldByName("NEXTPRICE").Value();
  q.ParamByName("SHOWNCUR").Value = memBase_.FieldByName("CURPRICE").Value();
  q.ExecSQL();
  if (q.RowsAffected() == 0) {
    const base::Variant id = memBase_.FieldByName("UNIQNUM").Value();
    // Within a transaction, as during a mass update, the reload is left to WalkList: it must
    // follow the rollback, and it would replace the rows under the running loop.
    if (!core::TDMVyx::GetJobDatabase()->InTransaction()) {
      LoadBasePrices();
      memBase_.Locate("UNIQNUM", id);
    }
    db::RaiseRecordChanged(q.SQL.Text(), "BREAKPRICE");
  }
  // The row is already written, so BeforePost and AfterPost have to stay quiet; otherwise the post
  // would try to save NEXTPRICE a second time against a value that has just changed.
  loading_ = true;
  try {
    memBase_.Edit();
    // The order matters here: each field is read before it is overwritten. Copying NEXTPRICE first
    // would lose the old current price.
    memBase_.FieldByName("LASTPRICE")
        .SetAsFloat(memBase_.FieldByName("CURPRICE").AsFloat());
    memBase_.FieldByName("CURPRICE")
        .SetAsFloat(memBase_.FieldByName("NEXTPRICE").AsFloat());
    memBase_.FieldByName("NEXTPRICE").SetAsFloat(0);
    memBase_.FieldByName("CHANGEDATE").SetAsDateTime(today);
    memBase_.Post();
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  UpdateBasePriceButtons();
}

// Promotes the price of the selected row after confirmation. A next price of zero means nothing is
// waiting, and promoting it would set the current price to zero.
void TfrmBreakPrice::btnUpdateClick() {
  if (memBase_.IsEmpty())
    return;
  if (memBase_.FieldByName("NEXTPRICE").AsFloat() == 0) {
    core::ShowErrorBox("Cannot update a zero price.  If you wish to set the "
                       "price to zero, use the delete button.");
    return;
  }
  // An edit of the next price must reach the database first, since PromoteNextPrice compares the
  // stored value with the one shown.
  if (!PostPending(memBase_))
    return;
  if (!Confirm("Update Item Price?", ui::TMsgDlgType::mtConfirmation))
    return;
  PromoteNextPrice();
}

// Works in one of two ways: a filtered list is promoted row by row, so hidden items stay as they
// are, while a full list is handled by two statements over the whole tables. Those also reach base
// prices added by others since the list was read.
void TfrmBreakPrice::btnMassUpdateClick() {
  if (memBase_.IsEmpty()) {
    core::ShowErrorBox("There are no base prices in the list.");
    return;
  }
  if (!PostPending(memBase_))
    return;
  if (IsListFiltered()) {
    if (!Confirm("The list is currently filtered and does not display ALL "
                 "base prices.\r\rThis mass update will only update base "
                 "prices of those items currently displayed in the list.  "
                 "Items not shown will NOT be updated.\r\rOK to update these "
                 "Item Prices?",
                 ui::TMsgDlgType::mtConfirmation))
      return;
    // Rows without a waiting price are passed over. All promotions share the transaction of
    // WalkList, so one refused row undoes the others.
    WalkList([this] {
      if (memBase_.FieldByName("NEXTPRICE").AsFloat() > 0)
        PromoteNextPrice();
    });
    LoadBasePrices();
    return;
  }
  if (!Confirm("Update all Item Prices?", ui::TMsgDlgType::mtConfirmation))
    return;
  // Must run before the update of BREAKPRICE, which sets nextprice to 0: the item price is taken
  // from nextprice. Both statements choose their rows by the same comparison with 0, so items
  // without a waiting price keep theirs.
  db::TQuery items;
  SetStatement(items, 
      "update ITEM a set a.price = (select b.nextprice from BREAKPRICE b "
      "where b.itemcode = a.itemcode) where exists (select b.itemcode from "
      "BREAKPRICE b where b.itemcode = a.itemcode and (select COMPARE_RESULT "
      "from COMPARE_CURRENCY(b.nextprice, 0)) in (-1, 1))");
  items.ExecSQL();
  // All right-hand sides use the values from before the update, so lastprice receives the old
  // curprice although curprice changes in the same statement.
  db::TQuery prices;
  SetStatement(prices, 
      "update BREAKPRICE a set lastprice = curprice, curprice = nextprice, "
      "nextprice = 0, changedate = :TODAY where (select COMPARE_RESULT from "
      "COMPARE_CURRENCY(a.nextprice, 0)) in (-1, 1)");
  prices.ParamByName("TODAY").SetAsDateTime(ui::Application().Now());
  prices.ExecSQL();
  LoadBasePrices();
}

// Stores the calculated next prices in BREAKPRICE, all of them or none. After a failure the list
// is read again, because it already shows the new values.
void TfrmBreakPrice::WriteNextPrices(
    const std::vector<TNextPriceChange> &changes) {
  // Blocks of updates with the numbers as literals, the way a large list is
  // written in a few round trips; none of the values comes from typed text.
  // Each row is written only while its next price is still the one the list
  // read (or already the new one); a block counts the rows it missed.
  constexpr size_t kPerBlock = 100; // the engine allows 256 table contexts a statement
  db::TDatabase &database = *core::TDMVyx::GetJobDatabase();
  const bool started = core::StartTransactionIfNone(database);
  try {
    // 250 changes go out as blocks of 100, 100 and 50. An empty list runs no statement.
    for (size_t first = 0; first < changes.size(); first += kPerBlock) {
      std::string block =
          "EXECUTE BLOCK RETURNS (MISSED INTEGER) AS BEGIN\nMISSED = 0;\n";
      const size_t end = std::min(changes.size(), first + kPerBlock);
      for (size_t i = first; i < end; ++i) {
        const TNextPriceChange &c = changes[i];
        // For a row with id 345, loaded price 10 and new price 12 the condition reads UNIQNUM =
        // 345.0 AND (NEXTPRICE IS NOT DISTINCT FROM 10.0 OR NEXTPRICE = 12.0). An empty loaded
        // price is compared with NULL.
        const std::string price = NumberLiteral(c.Price);
        block += "UPDATE BREAKPRICE SET NEXTPRICE = " + price +
                 " WHERE UNIQNUM = " + NumberLiteral(c.Id) +
                 " AND (NEXTPRICE IS NOT DISTINCT FROM " +
                 (c.Loaded.IsNullOrEmpty() ? std::string("NULL")
                                           : NumberLiteral(c.Loaded.AsFloat())) +
                 " OR NEXTPRICE = " + price +
                 ");\nIF (ROW_COUNT = 0) THEN MISSED = MISSED + 1;\n";
      }
      // SUSPEND hands back the one result row holding MISSED, which is why the block is run with
      // Open rather than ExecSQL.
      block += "SUSPEND;\nEND";
      db::TQuery q;
      q.SetDatabase(&database);
      q.SQL = block;
      q.Open();
      const int missed = q.Fields(0).AsInteger();
      q.Close();
      // One missed row is enough to raise the error, and the handler below then rolls back the
      // earlier blocks as well.
      if (missed > 0)
        db::RaiseRecordChanged("", "BREAKPRICE");
    }
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    LoadBasePrices(); // the list as the database has it again
    throw;
  }
}

// Calculates NEXTPRICE for the listed rows from the current price or the estimated cost. The
// current prices stay unchanged until one of the update buttons is used, as the closing message
// says.
void TfrmBreakPrice::btnMassChangeClick() {
  if (memBase_.IsEmpty()) {
    core::ShowErrorBox("There are no base prices in the list.");
    return;
  }
  if (!PostPending(memBase_))
    return;
  auto *dialog = ui::Create<TfrmBasePriceMassChange>(this);
  const bool ok = dialog->ShowModal() == ui::mrOk;
  // A signed fraction: 10 percent gives 0.1 for an increase and -0.1 for a decrease. It is read
  // before Free, since the dialog's controls go with it.
  const double factor =
      dialog->Percentage() / 100 * (dialog->Decreasing() ? -1 : 1);
  const bool useCost = dialog->UseEstimatedCost();
  dialog->Free();
  if (!ok)
    return;
  db::TField &baseField = memBase_.FieldByName(useCost ? "COST" : "CURPRICE");
  db::TField &next = memBase_.FieldByName("NEXTPRICE");
  db::TField &id = memBase_.FieldByName("UNIQNUM");
  // The rows change in the list first and reach BREAKPRICE together: an edit
  // of the next price alone passes the row checks whatever it is (the code
  // stays, and the base and factor keep it from going below 0).
  std::vector<TNextPriceChange> changes;
  // Mutes the row events, so the posts in the walk change the list alone and do not write to the
  // database one at a time.
  loading_ = true;
  try {
    WalkList([&] {
      const double base = baseField.AsFloat();
      // Rows without a positive price or cost have nothing to calculate from; they keep their next
      // price and are not written.
      if (base <= 0)
        return;
      // Rounded to two decimals, halves away from zero: 19.99 less 10% is 17.991 and becomes
      // 17.99.
      const double price = core::MathUtils().RoundHalfAway(
          2, static_cast<long double>(base) + base * factor);
      // Taken before the new price is set, because WriteNextPrices needs the value the list had
      // read to recognise a change by another user.
      const base::Variant loaded = next.Value();
      memBase_.Edit();
      next.SetAsFloat(price);
      memBase_.Post();
      changes.push_back({id.AsFloat(), loaded, price});
    });
  } catch (...) {
    loading_ = false;
    throw;
  }
  // Reset before the write: if WriteNextPrices fails, the user must be left with working row
  // events.
  loading_ = false;
  WriteNextPrices(changes);
  ui::MessageDlg("The Next Base prices have been calculated.\r\rPlease "
                 "remember to use the Update buttons to save the changes.",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Posts a pending edit first, so the output matches what is stored.
void TfrmBreakPrice::btnOutputClick() {
  if (!PostPending(memBase_))
    return;
  grdBase->Bands(0).Caption = "Item Base Price List";
  coreui::ShowGridOutputMenu("Item Base Price", grdBase, btnOutput);
}

// Both tables must be free of unfinished rows before the page changes, since the buttons then act
// on the other table. The breaks page also needs a base price row to belong to, so an empty list
// keeps the user where he is.
void TfrmBreakPrice::pgControlChanging(bool &allow) {
  if (!PostPending(memBase_) || !PostPending(tblQuantity_)) {
    allow = false;
    return;
  }
  allow = !memBase_.IsEmpty();
}

// Each exception keeps the break in edit. A break needs a quantity and either a percentage or a
// price; the handlers set in AfterOpen see to it that entering one clears the other.
void TfrmBreakPrice::tblQuantity_BeforePost() {
  const double quantity = tblQuantity_.FieldByName("QUANTITY").AsFloat();
  if (quantity == 0)
    throw core::EVyxError("The quantity is zero");
  if (tblQuantity_.FieldByName("PERCENTBASE").AsFloat() == 0 &&
      tblQuantity_.FieldByName("PRICE").AsFloat() == 0)
    throw core::EVyxError("The percentage number is zero");
  // A quantity may occur once for a base price, while other items can have the same one: the
  // search is limited to MUNIQNUM and leaves out the break itself.
  db::TQuery &dup = TItemUtils::Instance().PreparedQuery(
      "BreakQuantityDuplicated",
      "select itemcode from BREAKQUANTITY where QUANTITY = :item and MUNIQNUM "
      "= :num and  UNIQNUM <> :M");
  dup.ParamByName("item").SetAsFloat(quantity);
  dup.ParamByName("num").SetAsFloat(tblQuantity_.FieldByName("MUNIQNUM").AsFloat());
  dup.ParamByName("M").SetAsFloat(tblQuantity_.FieldByName("UNIQNUM").AsFloat());
  dup.Open();
  const bool duplicate = !dup.Eof();
  dup.Close();
  if (duplicate)
    throw core::EVyxError("The quantity is duplicate");
}

// Keeps a copy of the ticks so that closing the panel without OK can restore them.
void TfrmBreakPrice::dxPopupEditCATEGORYInitPopup() {
  popupAll_ = chxIAllCateg->Checked();
  popupChecks_.clear();
  for (int i = 0; i < clbCategories->Items().Count(); ++i)
    popupChecks_.push_back(clbCategories->Checked(i));
  pnlCategory->BringToFront();  // it drops down over the price list, made after it
  pnlCategory->SetVisible(true);
}

// Choosing all categories clears the single ticks and locks the list, so the two kinds of choice
// cannot be mixed.
void TfrmBreakPrice::chxIAllCategClick() {
  if (chxIAllCateg->Checked()) {
    UncheckBasePriceCategories();
    clbCategories->SetEnabled(false);
  } else {
    clbCategories->SetEnabled(true);
  }
}

// Closes the category panel. With OK the choice takes effect and the list is read again; otherwise
// the ticks return to the copy made on opening and the list stays unchanged.
void TfrmBreakPrice::dxPopupEditCATEGORYCloseUp(bool accepted) {
  pnlCategory->SetVisible(false);
  if (accepted) {
    // Set before the reload, which uses it to decide whether the list counts as filtered.
    allCategories_ = chxIAllCateg->Checked();
    dxPopupEditCATEGORY->SetText(GetCategoryFilterText());
    LoadBasePrices();
  } else {
    // Restored ahead of the single boxes: should this run chxIAllCategClick, any ticks that it
    // clears are put back by the loop below.
    chxIAllCateg->SetChecked(popupAll_);
    for (int i = 0; i < clbCategories->Items().Count() &&
                    i < static_cast<int>(popupChecks_.size());
         ++i)
      clbCategories->SetChecked(i, popupChecks_[static_cast<size_t>(i)]);
  }
  if (grdBase->CanFocus())
    grdBase->SetFocus();
}

// ---- opening ------------------------------------------------------------

TfrmBreakPrice *OpenBasePrices() { return OpenScreen(); }

// Opens the screen modally, optionally at one item. If it is open already, that window comes to
// the front and itemCode is not used.
void ShowBasePrices(const std::string &itemCode) {
  if (TfrmBreakPrice *open = OpenScreen()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto *screen = ui::Create<TfrmBreakPrice>(&ui::Application());
  OpenScreen() = screen;
  const std::string code = base::Trim(itemCode);
  bool show = true;
  // A new screen starts with all categories and no search text, so an item missing from the list
  // has no base price entry. The user may then create one; refusing, or a code that is not an
  // item, ends without showing the screen.
  if (!code.empty()) {
    if (screen->memBase_.Locate("ITEMCODE", base::Variant(code))) {
      screen->grdBase->SetFocusedColumn(
          screen->grdBase->ColumnByFieldName("NEXTPRICE"));
    } else if (ui::MessageDlg("Item ID \"" + code +
                                  "\" does not currently have a Base Price "
                                  "entry.\r\nWould you like to create one at "
                                  "this time?",
                              ui::TMsgDlgType::mtWarning, ui::mbYesNo) ==
               ui::mrYes) {
      if (screen->BasePriceItemExists(code)) {
        screen->StartBasePriceEntry(code);
      } else {
        core::ShowErrorBox("Item ID \"" + code +
                           "\" not found.  If this is a new item you must "
                           "first\r\nsave the record before assigning a Base "
                           "Price.");
        show = false;
      }
    } else {
      show = false;
    }
  }
  if (show)
    screen->ShowModal();
  // Cleared before the screen is freed, so OpenBasePrices does not return a window that is being
  // destroyed. This also runs when the screen was not shown.
  OpenScreen() = nullptr;
  screen->Free();
}

} // namespace items
