#include "areas/analysis/operations/inventory_list_dv.h"

#include "areas/analysis/operations/stock_view_sql.h"
#include "areas/items/master/item_cat_look.h"
#include "areas/reports/dataviews/inventory_dv_defs.h"
#include "areas/shell/mainwin/place_control.h"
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
using coreui::UnbindLookups;

TfrmInventoryListDataView::TfrmInventoryListDataView(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmInventoryListDataView");
  SetCaption("Stock Item List Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 500);
  const auto click = [this] { RadioButtonClick(); };
  Buttons = MakeDVButtons(this, this, true, "btnView");
  Item = MakeValueGroup(this, this, {"gbItem", "rbItemAll", "rbItemOne", "edtItem", "", "", "", "", ""}, "Item",
                        8, 8, 400, click);
  Cat = MakeValueGroup(this, this,
                       {"gbCategory", "rbCatAll", "rbCatOne", "edtCat", "rbCatSome", "pnlCatSome", "chklstCat",
                        "rbCatInclude", "rbCatExclude"},
                       "Category", 8, 90, 400, click);
  auto morp = MakeChoiceGroup(this, this, "gbMorP", "M or P",
                              {{"rbMorPBoth", "Both"}, {"rbMORPMfg", "Manufactured"}, {"rbMORPPurch", "Purchased"}},
                              8, 286, 400, click);
  rbMorPBoth = morp[0], rbMORPMfg = morp[1], rbMORPPurch = morp[2];
  auto* gbCustom = shell::PlaceControl<ui::TGroupBox>(this, this, "gbCustom", 8, 340, 400, 48);
  gbCustom->SetCaption("Custom Items");
  chkIncludeCustom = shell::PlaceControl<ui::TCheckBox>(this, gbCustom, "chkIncludeCustom", 10, 20, 200, 20);
  chkIncludeCustom->SetCaption("Include Custom Items");
  auto status = MakeChoiceGroup(this, this, "gbStatus", "Status",
                                {{"rbActive", "Active"}, {"rbInactive", "Inactive"}, {"rbActiveBoth", "Both"}}, 8,
                                394, 400, click);
  rbActive = status[0], rbInactive = status[1], rbActiveBoth = status[2];
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  LoadCategoryList();
  itemLookup_ = MakeBoundLookup<coreui::TFrmPopDrpItemLookup>(this, Item.edt);
  catLookup_ = MakeBoundLookup<items::TFrmPopDrpItemCatLook>(this, Cat.edt);
  ResetCriteria();
}

TfrmInventoryListDataView::~TfrmInventoryListDataView() { UnbindLookups({itemLookup_, catLookup_}); }

void TfrmInventoryListDataView::ShowInventoryListDataView() {
  ui::TOwned<TfrmInventoryListDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmInventoryListDataView>());
  form->ShowModal();
}

void TfrmInventoryListDataView::LoadCategoryList() {
  core::FillCheckListFromTable("ICATEG", "CATEGORY", *Cat.chkList);
}

void TfrmInventoryListDataView::ResetCriteria() {
  Item.Reset(false, true);
  Cat.Reset(false, true);
  rbMorPBoth->SetChecked(true);
  chkIncludeCustom->SetChecked(false);
  rbActive->SetChecked(true);
  UpdateCriteriaVisibility();
}

void TfrmInventoryListDataView::UpdateCriteriaVisibility() {
  Item.UpdateVisibility();
  Cat.UpdateVisibility();
}

bool TfrmInventoryListDataView::ValidateCriteria() {
  if (Item.Filter().Mode == TDVFilterMode::fmOne && Item.edt->Text().empty())
    return DVCritError("An Item must be selected.");
  if (Cat.Filter().Mode == TDVFilterMode::fmOne && Cat.edt->Text().empty())
    return DVCritError("An Item Category must be selected.");
  TDVCritValidator some;
  some.CheckSome(Cat.Controls(), "Item Category");
  if (some.Failed()) return DVCritError("At least one Item Category must be selected.");
  return true;
}

void TfrmInventoryListDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  RunDataView(Sessions, nullptr, [this] {
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<reports::TInventoryListDVDef>(),
                                                        [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
  });
}

void TfrmInventoryListDataView::BuildQuery(coreui::TDVSQL& sql) {
  for (const char* c : {"I.itemcode", "I.descript", "I.Category", "coalesce(I.price,0) PRICE",
                        "coalesce(I.cost,0) COST", "I.rol", "I.roq", "I.QTYONHAND", "I.UOM", "I.CREATEDATE",
                        "I.ITEMSTATUS", "coalesce(I.AVGCOST,0) AVGCOST", "coalesce(I.LASTCOST,0) LASTCOST",
                        "I.LOCATION", "I.LOCATIONR", "I.OMULTI", "I.MORP", "I.JOBDAYS", "I.STDCOSTQTY",
                        "I.UNITWEIGHT", "I.UNITVOLUME", "I.STDPACK"})
    sql.AddColumn(c);
  AddItemUserColumns(sql, "I");
  for (const char* c :
       {"x.corsname DEFAULTSUPP", "x.refcode SUPPPARTNO", "x.descript SUPPDESCRIPT", "x.uom SUPPUM",
        "coalesce(I.LEADTIME,0) LEADTIME", "I.LOCCLASS", "I.DRAWINGNO", "I.MTITLE", "I.BARCODE", "I.MANUFACTURER",
        "z.refcode MFGR_PARTNO", "case coalesce(i.maketoorder,'F') when 'T' then 'Yes' else '' end MAKETOORDER",
        "case coalesce(i.isinteger,'F') when 'T' then 'Yes' else '' end ISINTEGER"})
    sql.AddColumn(c);
  sql.AddFrom("ITEM I");
  AddItemXrefJoins(sql);
  const TStockGroups groups{&Item, &Cat, nullptr, rbMORPMfg, rbMORPPurch, rbActive, rbInactive};
  AddStockGroupWhere(sql, Sessions, groups);
  if (!chkIncludeCustom->Checked()) sql.AddWhere("i.custmade <> 'T'");
  for (const char* c : {"I.itemcode", "I.descript", "I.Category", "I.price", "I.cost", "I.rol", "I.roq",
                        "I.QTYONHAND", "I.UOM", "I.CREATEDATE", "I.ITEMSTATUS", "I.AVGCOST", "I.LASTCOST",
                        "I.LOCATION", "I.LOCATIONR", "I.OMULTI", "I.MORP", "I.JOBDAYS", "I.STDCOSTQTY",
                        "I.UNITWEIGHT", "I.UNITVOLUME", "I.STDPACK"})
    sql.AddGroupBy(c);
  for (int n = 1; n <= 6; ++n) sql.AddGroupBy("I.ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddGroupBy("I.ADDATE" + std::to_string(n));
  for (const char* c : {"x.corsname", "x.refcode", "x.descript", "x.uom", "I.LEADTIME", "I.LOCCLASS", "I.DRAWINGNO",
                        "I.MTITLE", "I.BARCODE", "I.MANUFACTURER", "z.refcode", "I.MAKETOORDER", "I.ISINTEGER"})
    sql.AddGroupBy(c);
  sql.AddOrderBy("I.itemcode");
  SetStockGroupParams(sql, groups);
}

}  // namespace analysis
