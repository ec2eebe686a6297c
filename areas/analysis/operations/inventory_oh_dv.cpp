#include "areas/analysis/operations/inventory_oh_dv.h"

#include "areas/analysis/operations/stock_view_sql.h"
#include "areas/items/master/item_cat_look.h"
#include "areas/reports/dataviews/inventory_dv_defs.h"
#include "core/data/sql/session_lists.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/query.h"

namespace analysis {

using coreui::DVCritError;
using coreui::MakeBoundLookup;
using coreui::MakeChoiceGroup;
using coreui::MakeDVButtons;
using coreui::MakeValueGroup;
using coreui::RunDataView;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;
using coreui::TDVValueGroup;
using coreui::UnbindLookups;

TfrmInventoryOHDataView::TfrmInventoryOHDataView(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmInventoryOHDataView");
  SetCaption("Stock On Hand Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 760);
  const auto click = [this] { RadioButtonClick(); };
  Buttons = MakeDVButtons(this, this, true, "btnView");
  auto cols = MakeChoiceGroup(this, this, "gbColumns", "Report Columns",
                              {{"rbBasicColumns", "Basic Fields"},
                               {"rbAllColumns", "All Fields (report may take time to load)"}},
                              8, 8, 400, click);
  rbBasicColumns = cols[0], rbAllColumns = cols[1];
  Item = MakeValueGroup(this, this, {"gbItem", "rbItemAll", "rbItemOne", "edtItem", "", "", "", "", ""}, "Item",
                        8, 60, 400, click);
  Cat = MakeValueGroup(this, this,
                       {"gbCategory", "rbCatAll", "rbCatOne", "edtCat", "rbCatSome", "pnlCatSome", "chklstCat",
                        "rbCatInclude", "rbCatExclude"},
                       "Category", 8, 140, 400, click);
  auto morp = MakeChoiceGroup(this, this, "gbMorP", "M or P",
                              {{"rbMORPBoth", "Both"}, {"rbMORPMfg", "Manufactured"}, {"rbMORPPurch", "Purchased"}},
                              8, 334, 400, click);
  rbMORPBoth = morp[0], rbMORPMfg = morp[1], rbMORPPurch = morp[2];
  Loc = MakeValueGroup(this, this,
                       {"gbLocation", "rbLocAll", "rbLocOne", "edtLoc", "rbLocSome", "pnlLocSome", "chkLstLoc",
                        "rbLocInclude", "rbLocExclude"},
                       "Location", 8, 386, 400, click);
  auto status = MakeChoiceGroup(this, this, "gbStatus", "Status",
                                {{"rbActive", "Active"}, {"rbInactive", "Inactive"}, {"rbActiveBoth", "Both"}}, 8,
                                580, 400, click);
  rbActive = status[0], rbInactive = status[1], rbActiveBoth = status[2];
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  core::FillCheckListFromTable("ICATEG", "CATEGORY", *Cat.chkList);
  core::FillCheckListFromTable("LOCATIONS", "LOCID", *Loc.chkList);
  itemLookup_ = MakeBoundLookup<coreui::TFrmPopDrpItemLookup>(this, Item.edt);
  catLookup_ = MakeBoundLookup<items::TFrmPopDrpItemCatLook>(this, Cat.edt);
  locLookup_ = MakeBoundLookup<coreui::TFrmPopDrpLocationLook>(this, Loc.edt);
  ResetCriteria();
}

TfrmInventoryOHDataView::~TfrmInventoryOHDataView() { UnbindLookups({itemLookup_, catLookup_, locLookup_}); }

void TfrmInventoryOHDataView::ShowInventoryOHDataView() {
  ui::TOwned<TfrmInventoryOHDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmInventoryOHDataView>());
  form->ShowModal();
}

void TfrmInventoryOHDataView::ResetCriteria() {
  rbAllColumns->SetChecked(true);
  Item.Reset(false, true);
  Cat.Reset(false, true);
  Loc.Reset(false, true);
  rbMORPBoth->SetChecked(true);
  rbActive->SetChecked(true);
  UpdateCriteriaVisibility();
}

void TfrmInventoryOHDataView::UpdateCriteriaVisibility() {
  Item.UpdateVisibility();
  Cat.UpdateVisibility();
  Loc.UpdateVisibility();
}

bool TfrmInventoryOHDataView::ValidateCriteria() {
  const auto someEmpty = [](const TDVValueGroup& g) {
    TDVCritValidator v;
    v.CheckSome(g.Controls(), "");
    return v.Failed();
  };
  const auto oneEmpty = [](const TDVValueGroup& g) {
    return g.Filter().Mode == TDVFilterMode::fmOne && g.edt->Text().empty();
  };
  if (oneEmpty(Item)) return DVCritError("An Item must be selected.");
  if (oneEmpty(Cat)) return DVCritError("An Item Category must be selected.");
  if (someEmpty(Cat)) return DVCritError("At least one Item Category must be selected.");
  if (oneEmpty(Loc)) return DVCritError("A Location must be selected.");
  if (someEmpty(Loc)) return DVCritError("At least one Location must be selected.");
  return true;
}

void TfrmInventoryOHDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  RunDataView(Sessions, nullptr, [this] {
    if (rbAllColumns->Checked())
      coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<reports::TInventoryOHDVDef>(),
                                                          [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
    else
      coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<reports::TInventoryOHBasicDVDef>(),
                                                          [this](coreui::TDVSQL& sql) { BuildBasicQuery(sql); });
  });
}

TStockGroups TfrmInventoryOHDataView::Groups() const {
  return {&Item, &Cat, &Loc, rbMORPMfg, rbMORPPurch, rbActive, rbInactive};
}

void TfrmInventoryOHDataView::AddWhereAndHaving(coreui::TDVSQL& sql) {
  sql.AddWhere("(select D_RESULT from ROUND_NUM(i.qtyonhand,6)) <> 0");
  AddStockGroupWhere(sql, Sessions, Groups());
  sql.AddHaving(kNonZeroStockHaving);
}

void TfrmInventoryOHDataView::BuildQuery(coreui::TDVSQL& sql) {
  sql.AddColumn("I.itemcode");
  sql.AddColumn("I.descript");
  sql.AddColumn(kItemIdAndDescript);
  AddOnHandItemColumnsHead(sql);
  sql.AddColumn("H.itemloc");
  AddOnHandItemColumnsTail(sql);
  sql.AddFrom("ITEM I");
  AddItemXrefJoins(sql);
  sql.AddJoin("ITEMH H", "H.itemcode = I.itemcode", "left join");
  AddWhereAndHaving(sql);
  sql.AddGroupBy("I.itemcode");
  sql.AddGroupBy("H.itemloc");
  AddOnHandItemGroupBy(sql);
  SetStockGroupParams(sql, Groups());
}

void TfrmInventoryOHDataView::BuildBasicQuery(coreui::TDVSQL& sql) {
  for (const char* c : {"I.itemcode", "I.descript", "sum(H.qty) LocateQty", "I.UOM", "H.itemloc", "I.MORP",
                        "I.Category"})
    sql.AddColumn(c);
  sql.AddColumn(kItemIdAndDescript);
  sql.AddFrom("ITEM I");
  sql.AddJoin("ITEMH H", "H.itemcode = I.itemcode", "left join");
  AddWhereAndHaving(sql);
  for (const char* c : {"I.itemcode", "I.descript", "I.UOM", "H.itemloc", "I.MORP", "I.Category"})
    sql.AddGroupBy(c);
  SetStockGroupParams(sql, Groups());
}

}  // namespace analysis
