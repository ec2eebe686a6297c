/*
 * Asks for items, categories, make-or-purchase, price basis and currency, then shows the matching
 * selling prices in a data view grid. The constructor builds the controls and binds the look-ups;
 * leaving a group validates the criteria, and leaving the item group also refills the category
 * list. btnNextClick validates once more and calls ShowView, which hands DefineFields and
 * BuildQuery to the grid screen. Those two take the same price level and foreign flags and must
 * agree on the columns, since the fields are matched to the query by name.
 */
#include "areas/analysis/sales/selling_prices_dv.h"

#include <vector>

#include "areas/items/master/item_cat_look.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_lookup_crit.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace analysis {

using coreui::PlaceControl;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;

// Other screens declare look-ups of the same names with other content.
namespace selling_prices_dv {

// Items that have a price row.
class TItemDVCrit : public coreui::TDVItemCrit<TItemDVCrit> {
 public:
  // The base call comes first because the join refers to its alias I. As an inner join it drops
  // items without a BREAKPRICE row.
  void AddFrom() override {
    TItemLookCrit::AddFrom();
    Builder().AddJoin("BREAKPRICE BP", "BP.ITEMCODE = I.ITEMCODE", "JOIN");
  }
};

// The categories of the items, of the one item when the item group says One.
class TItemCatDVCrit : public coreui::TDVCodeCrit<TItemCatDVCrit, items::TItemCatCrit> {
 public:
  void DefineColumns() override {
    AddColumn("CATEGORY", "Item Category");
    AddColumn("DESCRIPT", "Description");
  }

 protected:
  // The inner join to ITEM leaves out categories no item uses, and its alias IM is what the
  // constructor's item filter refers to.
  void AddDVFrom() override {
    Builder().AddFrom("ICATEG", "IC");
    Builder().AddJoin("ITEM IM", "IM.CATEGORY = IC.CATEGORY", "JOIN");
  }
  std::string CodeColumn() const override { return "IC.CATEGORY"; }
  std::string DescriptColumn() const override { return "IC.DESCRIPT"; }
};

// The two look-up classes pair a criteria class above with the drop-down that shows its rows; they
// add nothing but the inherited constructors.
class TfrmPopDrpItemDVLook : public coreui::TDVLook<TItemDVCrit, coreui::TFrmPopDrpItemLookup> {
  using TDVLook::TDVLook;
};
class TfrmPopDrpItemCatDVLook : public coreui::TDVLook<TItemCatDVCrit, items::TFrmPopDrpItemCatLook> {
  using TDVLook::TDVLook;
};

// Serves two purposes: an empty result means the level does not exist, and a row supplies the
// description.
const char* const kPriceLevelSql = "select PRICECODE, DESCRIPT from PRICECODE where PRICECODE = :PRICECODE";
const char* const kSelectPriceLevel = "Select a Price Level";
const char* const kSelectCurrency = "Select a Currency";

// Left 8 and width 400 leave an equal margin of 8 in the form's client width of 416.
ui::TGroupBox* Group(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int top, int height) {
  auto* gb = PlaceControl<ui::TGroupBox>(owner, parent, name, 8, top, 400, height);
  gb->SetCaption(caption);
  return gb;
}

ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top) {
  auto* rb = PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, 110, 20);
  rb->SetCaption(caption);
  return rb;
}

ui::TButtonEdit* LookupEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int top) {
  auto* edt = PlaceControl<ui::TButtonEdit>(owner, parent, name, 10, top, 160, 24);
  edt->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"});
  return edt;
}

}  // namespace selling_prices_dv

using namespace selling_prices_dv;

TfrmSellingPricesDV::TfrmSellingPricesDV(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSellingPricesDV");
  SetCaption("Selling Prices Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  const auto click = [this] { OnCtrlClick(); };
  Buttons = coreui::MakeDVButtons(this, this, false, "btnNext");
  // Items offer All or One only: the names are empty where the category group below names its
  // controls for Some.
  Item = coreui::MakeValueGroup(this, this, {"gbItem", "rbItemAll", "rbItemOne", "edtItemOne", "", "", "", "", ""},
                                "Item ID", 8, 8, 400, click);
  Cat = coreui::MakeValueGroup(this, this,
                               {"gbCat", "rbCatAll", "rbCatOne", "edtCat", "rbCatSome", "pnlCatSome", "chklstCat",
                                "rbCatInclude", "rbCatExclude"},
                               "Category", 8, 90, 400, click);
  const auto morp = coreui::MakeChoiceGroup(
      this, this, "gbMORP", "M or P",
      {{"rbMORPBoth", "Both"}, {"rbMORPMfg", "Manufactured"}, {"rbMORPPurch", "Purchased"}}, 8, 286, 400, click);
  // The buttons come back in the order the choices were listed, so reordering that list means
  // reordering these three lines.
  rbMORPBoth = morp[0];
  rbMORPMfg = morp[1];
  rbMORPPurch = morp[2];
  gbPriceBasis = Group(this, this, "gbPriceBasis", "Price Basis", 340, 80);
  rbBasePrice = Radio(this, gbPriceBasis, "rbBasePrice", "Base Price", 10, 20);
  rbPriceLevel = Radio(this, gbPriceBasis, "rbPriceLevel", "Price Level", 130, 20);
  edtPriceLevel = LookupEdit(this, gbPriceBasis, "edtPriceLevel", 46);
  lblPriceLevel = coreui::MakeLabel(this, gbPriceBasis, "lblPriceLevel", kSelectPriceLevel, 180, 50, 210);
  gbCurrency = Group(this, this, "gbCurrency", "Currency", 426, 80);
  chkShowForeign = PlaceControl<ui::TCheckBox>(this, gbCurrency, "chkShowForeign", 10, 20, 200, 20);
  chkShowForeign->SetCaption("Show Foreign Prices");
  edtCurrency = LookupEdit(this, gbCurrency, "edtCurrency", 46);
  lblCurrencyDesc = coreui::MakeLabel(this, gbCurrency, "lblCurrencyDesc", kSelectCurrency, 180, 50, 210);
  SetClientWidth(416);
  // The last group ends at 426 + 80 = 506; 6 more for the gap makes 512, and the button panel goes
  // under it.
  SetClientHeight(512 + Buttons.pnl->Height());

  // Taken once the groups exist, because the category filter, the validation and the query all
  // work from these two records.
  ItemRec = Item.Controls();
  CatRec = Cat.Controls();
  core::GetDecimalSettings();
  MultiCurrency = core::TFXUtils::IsMultiCurrency();
  // One currency offers nothing to convert into.
  if (!MultiCurrency) {
    gbCurrency->SetVisible(false);
    // The currency group is the lowest, so nothing has to move up: 512 - 80 - 6 = 426, which is 6
    // below the price basis group.
    SetClientHeight(ClientHeight() - gbCurrency->Height() - 6);
  }
  // Only existence matters, so one row is enough. The result decides whether UpdateControls
  // enables the price basis buttons.
  db::TQuery& q = core::OpenSqlQuery("select first 1 PRICECODE from PRICECODE ");
  PriceLevelsExist = !q.Eof();
  q.Close();

  ItemLookup = coreui::MakeBoundLookup<TfrmPopDrpItemDVLook>(this, Item.edt);
  auto* catLookup = coreui::MakeBoundLookup<TfrmPopDrpItemCatDVLook>(this, Cat.edt);
  // This filter ties the category list to the item group: with one item chosen, only that item's
  // category is offered.
  catLookup->Filters = {"", {}, {{"IM.ITEMCODE", ItemRec}}};
  CatLookup = catLookup;
  auto* currency = ui::Create<coreui::TFrmPopDrpCurrencyActiveOnly>(this);
  currency->AutoColumnWidth = false;
  currency->SetDropDownOnNoMatch(true);
  // Both callbacks below end here. A search without a match, or a result other than accepted,
  // leaves the currency as it was.
  const auto chosen = [this](coreui::TFrmPopDrpSQLLookup& l) {
    std::string code;
    l.GetFieldText("CURCODE", code);
    SelectCurrency(code);
  };
  currency->BindControl(
      edtCurrency,
      [chosen](coreui::TFrmPopDrpSQLLookup& l, bool found) {
        if (found) chosen(l);
      },
      [chosen](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) {
        if (result == coreui::prAccepted) chosen(l);
      });
  CurrencyLookup = currency;

  for (ui::TRadioButton* rb : {rbBasePrice, rbPriceLevel}) rb->OnClick = [this](ui::TComponent*) { OnCtrlClick(); };
  chkShowForeign->OnClick = [this](ui::TComponent*) { chkShowForeignClick(); };
  edtPriceLevel->OnButtonClick = [this](ui::TComponent*, int) { edtPriceLevelButtonClick(); };
  // Only the item group refills the category list, since the categories on offer depend on the
  // item; the other groups just validate.
  Item.gb->OnExit = coreui::DVGroupExit([this] {
    if (ValidateCriteria()) RefreshCategoryList();
  });
  for (ui::TGroupBox* gb : {Cat.gb, gbPriceBasis, gbCurrency})
    gb->OnExit = coreui::DVGroupExit([this] { ValidateCriteria(); });
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  rbBasePrice->SetChecked(true);
  // Defaults go in before RefreshItemCriteria, which validates first and would leave the category
  // list unfilled if the criteria failed.
  SetDefaults();
  RefreshItemCriteria();
  UpdateControls();
}

// Runs ahead of the base destructor, so the look-ups are released while the edits they are bound
// to still exist.
TfrmSellingPricesDV::~TfrmSellingPricesDV() { coreui::UnbindLookups({ItemLookup, CatLookup, CurrencyLookup}); }

// ShowModal returns when the dialog is closed, and the TOwned holder then frees the form.
void TfrmSellingPricesDV::ShowSellingPricesDV() {
  ui::TOwned<TfrmSellingPricesDV> form(coreui::TVyxForm::CreateSingleInstance<TfrmSellingPricesDV>());
  form->ShowModal();
}

void TfrmSellingPricesDV::SetDefaults() {
  Item.rbAll->SetChecked(true);
  Item.edt->SetText({});
  Cat.rbAll->SetChecked(true);
  Cat.edt->SetText({});
  // The price level edit needs no line here: checking Base Price unchecks Price Level, and
  // UpdateControls then empties the edit and restores its caption.
  rbBasePrice->SetChecked(true);
  chkShowForeign->SetChecked(false);
  edtCurrency->SetText({});
  lblCurrencyDesc->SetCaption(kSelectCurrency);
  Currency = {};
  UpdateControls();
}

void TfrmSellingPricesDV::btnResetClick() { SetDefaults(); }

void TfrmSellingPricesDV::UpdateControls() {
  Item.UpdateVisibility();
  Cat.UpdateVisibility();
  // Without price levels in the database both buttons are disabled, and the choice stays on Base
  // Price.
  rbBasePrice->SetEnabled(PriceLevelsExist);
  rbPriceLevel->SetEnabled(PriceLevelsExist);
  const bool level = rbPriceLevel->Checked();
  edtPriceLevel->SetVisible(level);
  lblPriceLevel->SetVisible(level);
  // Emptied as well as hidden, so an old code does not return when Price Level is checked again.
  if (!level) {
    edtPriceLevel->SetText({});
    lblPriceLevel->SetCaption(kSelectPriceLevel);
  }
  // The currency edit is only hidden here, not emptied; validation and the query go by the check
  // box, not by the text.
  const bool foreign = chkShowForeign->Checked();
  edtCurrency->SetVisible(foreign);
  lblCurrencyDesc->SetVisible(foreign);
}

// Returns false after reporting a failure, with the message already shown. True can also mean that
// the user is on the way to Close or Reset and nothing was checked. Both the active control and
// the focus target are examined, because group exits run while the focus is moving.
bool TfrmSellingPricesDV::ValidateCriteria() {
  // Leaving a group for Close or Reset says nothing.
  for (ui::TControl* c : {ActiveControl(), FocusTarget()})
    if (c && (c == Buttons.btnClose || c == Buttons.btnReset)) return true;
  // Item and category problems are collected and reported together; the checks after them stop at
  // the first failure.
  TDVCritValidator v;
  v.CheckOne(ItemRec, "Item");
  v.CheckGroup(CatRec, "Item Category");
  if (!v.Report()) return false;
  // The first failure of these speaks, with the focus on its edit.
  const auto fail = [](const std::string& text, ui::TWinControl* control) {
    // A fresh validator holding one failure makes Report return false, so the callers can return
    // the result of fail directly.
    TDVCritValidator first;
    first.Fail(text, control);
    return first.Report();
  };
  if (rbPriceLevel->Checked()) {
    const std::string code = base::Trim(edtPriceLevel->Text());
    if (code.empty()) return fail("Please select a Price Level.", edtPriceLevel);
    // The level is looked up again because its code can be typed by hand, and an unknown one would
    // leave the query without rows.
    if (core::OpenRoutineQuery(kPriceLevelSql, {{"PRICECODE", code}})->Eof())
      return fail("Price Level " + code + " does not exist.", edtPriceLevel);
  }
  // Only an empty edit is caught here; the currency itself is checked in SelectCurrency when it is
  // chosen.
  if (chkShowForeign->Checked() && base::Trim(edtCurrency->Text()).empty())
    return fail("Please select a Currency.", edtCurrency);
  return true;
}

// Drops the item look-up's previous search before the categories are rebuilt, and does neither
// while the criteria are invalid.
void TfrmSellingPricesDV::RefreshItemCriteria() {
  if (!ValidateCriteria()) return;
  ItemLookup->ClearSearch();
  RefreshCategoryList();
}

void TfrmSellingPricesDV::RefreshCategoryList() {
  // Validates for itself because it is called from more than one place; a failed check leaves the
  // present list standing.
  if (ValidateCriteria()) coreui::RefillPickList(CatRec, *CatLookup);
}

void TfrmSellingPricesDV::edtPriceLevelButtonClick() {
  const std::string code = base::Trim(coreui::ShowQueryLookup(
      "PRICECODE", "PRICECODE,DESCRIPT,PERCENTBASE", "T,T,T", "Price Level,Description,Percentage Basis", "PRICECODE",
      "PRICECODE", kSelectPriceLevel, edtPriceLevel->Text(), "", "PRICECODE", 0, ""));
  const auto reset = [this] {
    edtPriceLevel->SetText({});
    lblPriceLevel->SetCaption(kSelectPriceLevel);
  };
  // An empty result clears the earlier level instead of keeping it.
  if (code.empty()) return reset();
  // The look-up returns just the code, so the description for the label is read here.
  const std::unique_ptr<db::TQuery> q = core::OpenRoutineQuery(kPriceLevelSql, {{"PRICECODE", code}});
  const bool found = !q->Eof();
  const std::string descript = found ? q->FieldByName("DESCRIPT").AsString() : std::string();
  if (!found) {
    coreui::DVCritError("Price Level " + code + " does not exist.");
    return reset();
  }
  edtPriceLevel->SetText(code);
  lblPriceLevel->SetCaption(descript);
}

// CheckCurrency signals an unusable currency by throwing. The message is then shown and false
// returned, while Currency and its label keep the last one accepted; both change only after the
// check has passed.
bool TfrmSellingPricesDV::SelectCurrency(const std::string& code) {
  core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
  try {
    core::TFXUtils::CheckCurrency(rec, true, true, true, true);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Error while selecting the currency:\r\n\r\n") + e.what(), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
  Currency = rec;
  lblCurrencyDesc->SetCaption(rec.Description);
  return true;
}

void TfrmSellingPricesDV::btnNextClick() {
  if (!ValidateCriteria()) return;
  ShowView();
  UpdateControls();
}

void TfrmSellingPricesDV::ShowView() {
  // The flags are read once and captured by value, so the field definitions and the query are
  // built for the same combination even though they run in separate callbacks.
  const bool level = rbPriceLevel->Checked(), foreign = chkShowForeign->Checked();
  coreui::RunDataView(Sessions, Buttons.btnView, [this, level, foreign] {
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(
        [level, foreign](coreui::TDVDef& def) { DefineFields(def, level, foreign); },
        [this, level, foreign](coreui::TDVSQL& sql) { BuildQuery(sql, level, foreign); });
  });
}

void TfrmSellingPricesDV::DefineFields(coreui::TDVDef& def, bool priceLevel, bool foreign) {
  // Each of the four combinations has its own set of fields and so its own name, for example
  // SellingPricesFXPriceLevel or SellingPricesBasePrice.
  def.Name = std::string("SellingPrices") + (foreign ? "FX" : "") + (priceLevel ? "PriceLevel" : "BasePrice");
  def.KeyFieldName = "itemcode";
  def.Caption = "Selling Prices";
  // These names must match the columns and aliases in BuildQuery apart from case: baseprice, for
  // instance, is CURPRICE under the alias BASEPRICE.
  coreui::AddDVFields(
      def, {{"itemcode", "Item ID"}, {"descript", "Item Description"}, {"uom", "UM"}, {"baseprice", "Base Price"}},
      true);
  if (priceLevel) coreui::AddDVFields(def, {{"pl_price", "PL Price"}, {"pricecode", "Price Level ID"}}, true);
  if (foreign)
    coreui::AddDVFields(def,
                        {{"curcode", "Currency"},
                         {"fx_price", "FX Price"},
                         {"foreign_per_home", "Exch Rate"},
                         {"home_per_foreign", "Inv Exch Rate"}},
                        true);
  coreui::AddDVFields(def,
                      {{"category", "Item Category"},
                       {"morp", "M or P"},
                       {"estcost", "Est Cost"},
                       {"avgcost", "Inv Cost"},
                       {"lastcost", "Last Cost"}},
                      false);
  coreui::AddDVUserFields(def, "Items", "");
  // The count on the item column gives the number of rows in the view.
  coreui::FormatDVFields(def, {"itemcode"}, coreui::dfNone, ui::TSummaryKind::skCount);
  coreui::FormatDVFields(def, {"baseprice"}, coreui::dfUnitPrice);
  if (priceLevel) coreui::FormatDVFields(def, {"pl_price"}, coreui::dfUnitPrice);
  coreui::FormatDVFields(def, {"estcost", "avgcost", "lastcost"}, coreui::dfUnitCost);
  if (foreign) {
    coreui::FormatDVFields(def, {"fx_price"}, coreui::dfNumber, ui::TSummaryKind::skNone,
                           core::GetDecimalSettings().GetUnitPriceDecimals());
    coreui::FormatDVFields(def, {"foreign_per_home"}, coreui::dfNumber, ui::TSummaryKind::skNone, 8);
    // Five decimals, the same as BuildQuery rounds HOME_PER_FOREIGN to; the opposite rate is not
    // rounded there and shows eight.
    coreui::FormatDVFields(def, {"home_per_foreign"}, coreui::dfNumber, ui::TSummaryKind::skNone, 5);
  }
}

void TfrmSellingPricesDV::BuildQuery(coreui::TDVSQL& sql, bool priceLevel, bool foreign) {
  // The price level's price by the order-entry rule.
  const std::string levelPrice =
      "(select R.ROUNDED_PRICE from SP_SO_ITEM_PRICE_ROUNDTO(BP.CURPRICE * (PC.PERCENTBASE / 100.0000), PC.ROUNDTO, "
      ":PRECISION) R)";
  sql.AddColumn("BP.ITEMCODE");
  sql.AddColumnAs("BP.CURPRICE", "BASEPRICE");
  coreui::AddDVColumns(sql, "SPIR", {"DESCRIPT", "UOM", "CATEGORY", "MORP"});
  // Missing costs show as 0, also when the left join below finds no item record.
  sql.AddCoalesceColumn("SPIR.COST", "0", "ESTCOST");
  sql.AddCoalesceColumn("SPIR.AVGCOST", "0", "AVGCOST");
  sql.AddCoalesceColumn("SPIR.LASTCOST", "0", "LASTCOST");
  coreui::AddDVUserColumns(sql, "SPIR");
  if (priceLevel) {
    sql.AddColumn("PC.PRICECODE");
    sql.AddColumnAs(levelPrice, "PL_PRICE");
  }
  if (foreign) {
    coreui::AddDVColumns(sql, "SPFX", {"CURCODE", "FOREIGN_PER_HOME"});
    sql.AddColumnAs("(select N.D_RESULT from ROUND_NUM(SPFX.HOME_PER_FOREIGN, 5) N)", "HOME_PER_FOREIGN");
    // The level's rounded price is what converts, not the base price.
    const std::string price = priceLevel ? levelPrice : "BP.CURPRICE";
    // With a level price of 17.00 and 1.25 foreign units per home unit the result is 21.25. The
    // level expression is repeated in full because a select column cannot use the alias PL_PRICE.
    sql.AddColumnAs("(select F.D_RESULT from ROUND_NUM(" + price + " * SPFX.FOREIGN_PER_HOME, :PRECISION) F)",
                    "FX_PRICE");
  }
  sql.AddFrom("BREAKPRICE", "BP");
  // The condition names no BP column: the one chosen level is paired with each price row. Being an
  // inner join, an unknown code would give an empty view.
  if (priceLevel) sql.AddJoin("PRICECODE PC", "PC.PRICECODE = :PRICECODE", "JOIN");
  // The procedure gets its input as arguments, so there is nothing left to join on, and 1=1 merely
  // completes the syntax.
  if (foreign) sql.AddJoin("SP_FX_GET_EXCHANGE_RATE(:CURRENCY, null) SPFX", "1=1", "JOIN");
  // A left join, so a price row stays in the view even if the procedure returns nothing for its
  // item. A category or M or P condition below still removes such a row.
  sql.AddJoin("SP_ITEM_RECORD(BP.ITEMCODE) SPIR", "1=1", "LEFT JOIN");
  const TDVFilterMode item = coreui::ReadDVFilter(ItemRec).Mode, cat = coreui::ReadDVFilter(CatRec).Mode;
  if (item == TDVFilterMode::fmOne) sql.AddWhere("BP.ITEMCODE = :ITEMCODE");
  if (cat == TDVFilterMode::fmOne) sql.AddWhere("SPIR.CATEGORY = :CATEGORY");
  if (coreui::IsSome(cat)) sql.AddWhere(Sessions.SomeInCondition("SPIR.CATEGORY", CatRec));
  // Both adds no condition, so items with another or no MORP value are kept too.
  if (rbMORPMfg->Checked()) sql.AddWhere("SPIR.MORP = 'M'");
  if (rbMORPPurch->Checked()) sql.AddWhere("SPIR.MORP = 'P'");
  // Each parameter is set under the same test that put its name into the statement; change the two
  // together.
  if (item == TDVFilterMode::fmOne) sql.ParamByName("ITEMCODE").SetAsString(Item.edt->Text());
  if (cat == TDVFilterMode::fmOne) sql.ParamByName("CATEGORY").SetAsString(Cat.edt->Text());
  if (priceLevel) sql.ParamByName("PRICECODE").SetAsString(base::Trim(edtPriceLevel->Text()));
  if (foreign) sql.ParamByName("CURRENCY").SetAsString(base::Trim(edtCurrency->Text()));
  // PRECISION can occur several times, in the level price and in the conversion, but as a named
  // parameter it is set once.
  if (priceLevel || foreign)
    sql.ParamByName("PRECISION").SetAsInteger(core::GetDecimalSettings().GetUnitPriceDecimals());
}

}  // namespace analysis
