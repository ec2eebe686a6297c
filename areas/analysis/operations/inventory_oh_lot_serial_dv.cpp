#include "areas/analysis/operations/inventory_oh_lot_serial_dv.h"

#include <algorithm>

#include "areas/analysis/operations/char_lookups.h"
#include "areas/analysis/operations/stock_view_sql.h"
#include "areas/items/master/item_cat_look.h"
#include "areas/reports/dataviews/inventory_dv_defs.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_lookup_crit.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/location_lookups.h"
#include "platform/base/strings.h"

namespace analysis {

using coreui::DVCharacteristicNames;
using coreui::IsSome;
using coreui::MakeBoundLookup;
using coreui::MakeChoiceGroup;
using coreui::MakeDVButtons;
using coreui::MakeValueGroup;
using coreui::RefillPickList;
using coreui::RunDataView;
using coreui::TDVCodeCrit;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;
using coreui::TDVItemCrit;
using coreui::TDVLook;
using coreui::TDVValueGroup;
using coreui::TDVValueGroupNames;
using coreui::UnbindLookups;

namespace lot_serial_dv {

// Inactive characteristics are offered too.
class TCharIDDVCrit : public TDVCodeCrit<TCharIDDVCrit, TCHarIDCrit> {
 public:
  void AddFrom() override { AddDVFrom(); }

 protected:
  void AddDVFrom() override { Builder().AddFrom("ITEMCHAR IC"); }
  std::string CodeColumn() const override { return "IC.CHARNAME"; }
  std::string DescriptColumn() const override { return "IC.DESCRIPT"; }
};

class TItemDVCrit : public TDVItemCrit<TItemDVCrit> {
 public:
  void AddFrom() override {
    TItemLookCrit::AddFrom();
    Builder().AddJoin("ITEMUDF IU", "IU.ITEMCODE = I.ITEMCODE", "JOIN");
    Builder().AddJoin("ITEMCHAR IC", "IC.CHARNAME = IU.UDFNAME", "JOIN");
  }
};

class TItemCatDVCrit : public TDVCodeCrit<TItemCatDVCrit, items::TItemCatCrit> {
 protected:
  void AddDVFrom() override {
    Builder().AddFrom("ICATEG IC");
    Builder().AddJoin("ITEM IM", "IM.CATEGORY = IC.CATEGORY", "JOIN");
    Builder().AddJoin("ITEMUDF IU", "IU.ITEMCODE = IM.ITEMCODE", "JOIN");
  }
  std::string CodeColumn() const override { return "IC.CATEGORY"; }
  std::string DescriptColumn() const override { return "IC.DESCRIPT"; }
};

class TLocationDVCrit : public TDVCodeCrit<TLocationDVCrit, coreui::TLocationCrit> {
 public:
  void AddFrom() override { AddDVFrom(); }

 protected:
  void AddDVFrom() override { Builder().AddFrom("LOCATIONS L"); }
  std::string CodeColumn() const override { return "L.LOCID"; }
  std::string DescriptColumn() const override { return "L.DESCRIPT"; }
};

class TfrmPopDrpCharIDDVLook : public TDVLook<TCharIDDVCrit, TFrmPopDrpCharIDLook> {
  using TDVLook::TDVLook;
};
class TfrmPopDrpItemDVLook : public TDVLook<TItemDVCrit, coreui::TFrmPopDrpItemLookup> {
  using TDVLook::TDVLook;
};
class TfrmPopDrpItemCatDVLook : public TDVLook<TItemCatDVCrit, items::TFrmPopDrpItemCatLook> {
  using TDVLook::TDVLook;
};
class TfrmPopDrpLocationDVLook : public TDVLook<TLocationDVCrit, coreui::TFrmPopDrpLocationLook> {
  using TDVLook::TDVLook;
};

}  // namespace lot_serial_dv

using namespace lot_serial_dv;

TfrmInventoryOHLotSerialDV::TfrmInventoryOHLotSerialDV(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmInventoryOHLotSerialDV");
  SetCaption("Stock on Hand Lot/Serial Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 860, 580);
  const auto click = [this] { OnCtrlClick(); };
  Buttons = MakeDVButtons(this, this, false, "btnNext");
  auto cols = MakeChoiceGroup(this, this, "gbColumns", "Report Columns",
                              {{"rbBasicColumns", "Basic Fields"},
                               {"rbAllColumns", "All Fields (report may take time to load)"}},
                              8, 8, 812, click);
  rbBasicColumns = cols[0], rbAllColumns = cols[1];
  const auto names = [](const std::string& box, const std::string& p, const std::string& edit,
                        const std::string& list) {
    return TDVValueGroupNames{box, "rb" + p + "All", "rb" + p + "One", edit, "rb" + p + "Some", "pnl" + p + "Some",
                              list, "rb" + p + "Include", "rb" + p + "Exclude"};
  };
  CharID = MakeValueGroup(this, this, names("gbCharID", "CharID", "edtCharID", "chklstCharID"), "Lot/Serial", 8, 62,
                          400, click);
  Item = MakeValueGroup(this, this, names("gbItem", "Item", "edtItemOne", "chklstItemSome"), "Item ID", 8, 258, 400,
                        click);
  Cat = MakeValueGroup(this, this, names("gbCat", "Cat", "edtCat", "chklstCat"), "Category", 420, 62, 400, click);
  auto morp = MakeChoiceGroup(this, this, "gbMorP", "M or P",
                              {{"rbMORPBoth", "Both"}, {"rbMORPMfg", "Manufactured"}, {"rbMORPPurch", "Purchased"}},
                              8, 454, 400, click);
  rbMORPBoth = morp[0], rbMORPMfg = morp[1], rbMORPPurch = morp[2];
  Loc = MakeValueGroup(this, this, names("gbLocation", "Loc", "edtLoc", "chkLstLoc"), "Location", 420, 258, 400,
                       click);
  auto status = MakeChoiceGroup(this, this, "gbStatus", "Status",
                                {{"rbActive", "Active"}, {"rbInactive", "Inactive"}, {"rbActiveBoth", "Both"}}, 420,
                                454, 400, click);
  rbActive = status[0], rbInactive = status[1], rbActiveBoth = status[2];
  CharID.gb->OnExit = [this](ui::TComponent*) { gbCharIDExit(); };
  Item.gb->OnExit = [this](ui::TComponent*) { gbItemExit(); };
  Cat.gb->OnExit = [this](ui::TComponent*) { gbCatExit(); };
  Loc.gb->OnExit = [this](ui::TComponent*) { gbLocationExit(); };
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  CharIDRec = CharID.Controls();
  ItemRec = Item.Controls();
  CatRec = Cat.Controls();
  LocRec = Loc.Controls();
  charLookup_ = MakeBoundLookup<lot_serial_dv::TfrmPopDrpCharIDDVLook>(this, CharID.edt);
  itemLookup_ = MakeBoundLookup<lot_serial_dv::TfrmPopDrpItemDVLook>(this, Item.edt);
  itemLookup_->Filters.Groups = {{"IC.CHARNAME", CharIDRec}};
  catLookup_ = MakeBoundLookup<lot_serial_dv::TfrmPopDrpItemCatDVLook>(this, Cat.edt);
  catLookup_->Filters.Groups = {{"IU.UDFNAME", CharIDRec}, {"IM.ITEMCODE", ItemRec}};
  locLookup_ = MakeBoundLookup<lot_serial_dv::TfrmPopDrpLocationDVLook>(this, Loc.edt);
  ResetCriteria();
  RefillCharIDs();
  UpdateCriteriaVisibility();
}

TfrmInventoryOHLotSerialDV::~TfrmInventoryOHLotSerialDV() {
  UnbindLookups({charLookup_, itemLookup_, catLookup_, locLookup_});
}

void TfrmInventoryOHLotSerialDV::ShowInventoryOHLotSerialDV() {
  ui::TOwned<TfrmInventoryOHLotSerialDV> form(coreui::TVyxForm::CreateSingleInstance<TfrmInventoryOHLotSerialDV>());
  form->ShowModal();
}

void TfrmInventoryOHLotSerialDV::ResetCriteria() {
  rbAllColumns->SetChecked(true);
  for (const TDVValueGroup* g : {&CharID, &Item, &Cat, &Loc}) {
    g->rbAll->SetChecked(true);
    g->edt->SetText({});
  }
  UpdateCriteriaVisibility();
}

void TfrmInventoryOHLotSerialDV::UpdateCriteriaVisibility() {
  for (const TDVValueGroup* g : {&CharID, &Item, &Cat, &Loc}) g->UpdateVisibility();
}

std::string TfrmInventoryOHLotSerialDV::ListedCharID() const {
  const int index = CharID.chkList->Items().IndexOf(base::Trim(CharID.edt->Text()));
  return index < 0 ? std::string() : CharID.chkList->Items().Strings(index);
}

bool TfrmInventoryOHLotSerialDV::ValidateCriteria() {
  TDVCritValidator v;
  v.CheckSome(CharIDRec, "Characteristic ID");
  v.CheckOne(CharIDRec, "Characteristic ID");
  if (CharID.Filter().Mode == TDVFilterMode::fmOne && !base::Trim(CharID.edt->Text()).empty() &&
      ListedCharID().empty())
    v.Fail("A Characteristic ID must be selected", CharID.edt);
  for (const auto& [rec, name] : {std::pair{&ItemRec, "Item"}, std::pair{&CatRec, "Item Category"},
                                  std::pair{&LocRec, "Location"}}) {
    v.CheckSome(*rec, name);
    v.CheckOne(*rec, name);
  }
  return v.Report();
}

void TfrmInventoryOHLotSerialDV::RefillCharIDs() {
  if (!ValidateCriteria()) return;
  RefillPickList(CharIDRec, *charLookup_);
  RefillItems();
}

void TfrmInventoryOHLotSerialDV::RefillItems() {
  if (!ValidateCriteria()) return;
  RefillPickList(ItemRec, *itemLookup_);
  RefillCategories();
}

void TfrmInventoryOHLotSerialDV::RefillCategories() {
  if (!ValidateCriteria()) return;
  RefillPickList(CatRec, *catLookup_);
  RefillLocations();
}

void TfrmInventoryOHLotSerialDV::RefillLocations() {
  if (ValidateCriteria()) RefillPickList(LocRec, *locLookup_);
}

void TfrmInventoryOHLotSerialDV::gbCharIDExit() {
  if (TDVCritValidator::MovingFocus()) return;
  RefillItems();
}
void TfrmInventoryOHLotSerialDV::gbItemExit() {
  if (TDVCritValidator::MovingFocus()) return;
  RefillCategories();
}
void TfrmInventoryOHLotSerialDV::gbCatExit() {
  if (TDVCritValidator::MovingFocus()) return;
  RefillLocations();
}
void TfrmInventoryOHLotSerialDV::gbLocationExit() {
  if (TDVCritValidator::MovingFocus()) return;
  ValidateCriteria();
}

void TfrmInventoryOHLotSerialDV::btnNextClick() {
  if (!ValidateCriteria()) return;
  RunDataView(Sessions, Buttons.btnView, [this] {
    if (rbAllColumns->Checked())
      coreui::TfrmDataViewGridScreen::ShowCustomDataView([this](coreui::TDVDef& d) { DefineFields(d); },
                                                         [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
    else
      coreui::TfrmDataViewGridScreen::ShowCustomDataView([this](coreui::TDVDef& d) { DefineBasicFields(d); },
                                                         [this](coreui::TDVSQL& sql) { BuildBasicQuery(sql); });
  });
  UpdateCriteriaVisibility();
}

void TfrmInventoryOHLotSerialDV::DefineFields(coreui::TDVDef& def) {
  def.Name = "InventoryOHLotSerial";
  def.KeyFieldName = "itemcode";
  def.Caption = "Stock On Hand";
  for (const auto& [n, c] : {std::pair{"itemcode", "Item ID"}, {"descript", "Description"},
                             {"itemid_and_descript", "Item ID - Description"}, {"category", "Item Category"},
                             {"itemloc", "Item Location"}, {"locateqty", "Stock Qty"}})
    def.AddField(n, c, true);
  coreui::AddCharacteristicFieldDefs(def, true, true);
  for (const auto& [n, c] :
       {std::pair{"uom", "UM"}, {"avgcost", "Inv Cost"}, {"lastcost", "Last Cost"}, {"cost", "Est Cost"},
        {"price", "Base Price"}, {"morp", "M or P"}, {"createdate", "Creation Date"}, {"itemstatus", "Status"},
        {"location", "Primary Location"}, {"locationr", "Receipt Location"}, {"qtyonhand", "Total QOH"},
        {"rol", "Reorder Level"}, {"roq", "Min Order"}, {"omulti", "Order Multiple"}, {"leadtime", "Lead Days"},
        {"jobdays", "Job Days (M)"}, {"stdcostqty", "Run Size"}, {"unitweight", "Unit Wt"},
        {"unitvolume", "Unit Vol"}, {"stdpack", "Std Pack"}, {"defaultsupp", "Default Supplier"},
        {"supppartno", "Supp Part No"}, {"suppdescript", "Supp Description"}, {"suppum", "Supp UM"},
        {"manufacturer", "Default Mfgr"}, {"mfgr_partno", "Mfgr Part No"}, {"drawingno", "Drawing No"},
        {"mtitle", "Drawing Title"}, {"barcode", "Bar Code"}})
    def.AddField(n, c, true);
  reports::AddItemUserFields(def);
  for (const char* n : {"cost", "lastcost", "avgcost"}) def.FieldDefByFieldName(n)->FormatKind = coreui::dfUnitCost;
  def.FieldDefByFieldName("price")->FormatKind = coreui::dfUnitPrice;
  for (const char* n : {"locateqty", "qtyonhand", "rol", "roq", "omulti", "stdcostqty"})
    def.FieldDefByFieldName(n)->FormatKind = coreui::dfInvQty;
  def.FieldDefByFieldName("locateqty")->SummaryKind = ui::TSummaryKind::skSum;
  def.FieldDefByFieldName("itemcode")->SummaryKind = ui::TSummaryKind::skCount;
}

void TfrmInventoryOHLotSerialDV::DefineBasicFields(coreui::TDVDef& def) {
  def.Name = "InventoryOHLotSerialBasic";
  def.KeyFieldName = "itemcode";
  def.Caption = "Stock On Hand";
  for (const auto& [n, c] : {std::pair{"itemcode", "Item ID"}, {"descript", "Description"},
                             {"locateqty", "Stock Qty"}, {"uom", "UM"}, {"itemloc", "Item Location"}})
    def.AddField(n, c, true);
  coreui::AddCharacteristicFieldDefs(def, true, true);
  for (const auto& [n, c] : {std::pair{"morp", "M or P"}, {"category", "Item Category"},
                             {"itemid_and_descript", "Item ID - Description"}})
    def.AddField(n, c, true);
  def.FieldDefByFieldName("locateqty")->FormatKind = coreui::dfInvQty;
  def.FieldDefByFieldName("locateqty")->SummaryKind = ui::TSummaryKind::skSum;
  def.FieldDefByFieldName("itemcode")->SummaryKind = ui::TSummaryKind::skCount;
}

void TfrmInventoryOHLotSerialDV::AddWhereAndHaving(coreui::TDVSQL& sql) {
  // Only characteristics that are columns of ITEMH become tests, under the spelling ITEMCHAR gives them.
  const std::vector<std::string> admitted = DVCharacteristicNames();
  const auto admittedName = [&admitted](const std::string& name) {
    for (const std::string& a : admitted)
      if (base::SameText(a, base::Trim(name))) return a;
    return std::string();
  };
  std::vector<std::string> tests;
  const TDVFilterMode chars = CharID.Filter().Mode;
  if (chars == TDVFilterMode::fmOne) {
    const std::string name = admittedName(ListedCharID());
    sql.AddWhere(name.empty() ? "1 = 0" : "H." + name + " is not null");
  } else {
    if (IsSome(chars)) {
      const bool include = CharID.rbInclude->Checked();
      for (int i = 0; i < CharID.chkList->Items().Count(); ++i)
        if (CharID.chkList->Checked(i) == include) {
          const std::string name = admittedName(CharID.chkList->Items().Strings(i));
          if (!name.empty()) tests.push_back(name);
        }
    } else {
      tests = admitted;
    }
    std::string any;
    for (const std::string& t : tests) any += (any.empty() ? "" : " or ") + ("(H." + t + " is not null)");
    if (!any.empty()) sql.AddWhere("( " + any + " )");
  }
  AddStockGroupWhere(sql, Sessions, {&Item, &Cat, &Loc, rbMORPMfg, rbMORPPurch, rbActive, rbInactive});
  sql.AddHaving(kNonZeroStockHaving);
}

void TfrmInventoryOHLotSerialDV::SetParams(coreui::TDVSQL& sql) {
  SetStockGroupParams(sql, {&Item, &Cat, &Loc, rbMORPMfg, rbMORPPurch, rbActive, rbInactive});
}

void TfrmInventoryOHLotSerialDV::BuildQuery(coreui::TDVSQL& sql) {
  sql.AddColumn("I.itemcode");
  sql.AddColumn("I.descript");
  sql.AddColumn(kItemIdAndDescript);
  AddOnHandItemColumnsHead(sql);
  sql.AddColumn("H.itemloc");
  coreui::AddCharacteristicColumns(sql, "H", true);
  AddOnHandItemColumnsTail(sql);
  sql.AddFrom("ITEM I");
  sql.AddJoin("ITEMH H", "H.itemcode = I.itemcode", "left join");
  AddItemXrefJoins(sql);
  AddWhereAndHaving(sql);
  sql.AddGroupBy("I.itemcode");
  sql.AddGroupBy("H.itemloc");
  coreui::AddCharacteristicGroupBy(sql, "H");
  AddOnHandItemGroupBy(sql);
  SetParams(sql);
}

void TfrmInventoryOHLotSerialDV::BuildBasicQuery(coreui::TDVSQL& sql) {
  for (const char* c : {"I.itemcode", "I.descript", "sum(H.qty) LocateQty", "I.UOM", "H.itemloc"}) sql.AddColumn(c);
  coreui::AddCharacteristicColumns(sql, "H", true);
  for (const char* c : {"I.MORP", "I.Category"}) sql.AddColumn(c);
  sql.AddColumn(kItemIdAndDescript);
  sql.AddFrom("ITEM I");
  sql.AddJoin("ITEMH H", "H.itemcode = I.itemcode", "left join");
  AddWhereAndHaving(sql);
  for (const char* c : {"I.itemcode", "I.descript", "I.UOM", "H.itemloc"}) sql.AddGroupBy(c);
  coreui::AddCharacteristicGroupBy(sql, "H");
  for (const char* c : {"I.MORP", "I.Category"}) sql.AddGroupBy(c);
  SetParams(sql);
}

}  // namespace analysis
