#include "areas/analysis/operations/item_sources_dv.h"

#include <initializer_list>
#include <limits>
#include <memory>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/application.h"

namespace analysis {

namespace item_src_dv {

using coreui::GroupCondition;
using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::TDVFilterMode;
using core::SqlStr;

const char* const kSuppJoin = "(XS.CORSNAME = S.SUPPNAME) and (XS.XTYPE = 'Supplier')";
const char* const kDefaultOnly =
    "exists (select I.ITEMCODE from ITEM I where ((I.ITEMCODE = XS.LINKCODE) and (I.SUPPLIER = XS.CORSNAME)))";

bool TItemSrcRefs::DefaultSuppliersOnly() const { return DefaultOnly && DefaultOnly->Checked(); }

std::string TItemSrcRefs::CurrencyCondition() const {
  if (!Currency || base::Trim(Currency->Text()).empty()) return {};
  return "S.FCURRENCY = " + SqlStr(Currency->Text());
}

std::string TItemSrcRefs::StatusCondition() const {
  const bool active = Active && Active->Checked(), inactive = Inactive && Inactive->Checked();
  if (active && !inactive) return "I.ITEMSTATUS = 'Active'";
  if (inactive && !active) return "I.ITEMSTATUS = 'In-Active'";
  return {};
}

void TItemSrcRefs::AddConditions(core::TSelectBuilder& b, const std::string& supplierColumn, bool withMfgr) const {
  for (const std::string& c : {GroupCondition(supplierColumn, Supplier),
                               withMfgr ? GroupCondition("I.MANUFACTURER", Mfgr) : std::string(),
                               DefaultSuppliersOnly() ? std::string(kDefaultOnly) : std::string(), CurrencyCondition()})
    if (!c.empty()) b.AddWhere(c);
}

// ---- suppliers

void TSuppDVCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
}

void TSuppDVCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPLIER S");
  b.AddJoin("XITEMCODES XS", kSuppJoin, "JOIN");
}

void TSuppDVCrit::AddWhere() {
  if (Mode == smContains)
    AddContainsWhere();
  else
    TSupplierCrit::AddKeyWhere();
  auto& b = Builder();
  if (Refs.DefaultSuppliersOnly()) b.AddWhere(kDefaultOnly);
  const std::string currency = Refs.CurrencyCondition();
  if (!currency.empty()) b.AddWhere(currency);
}

std::string TSuppDVCrit::KeyCondition(const std::string& key) const {
  return "S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key));
}

TFrmPopDrpSuppDVLook::TFrmPopDrpSuppDVLook(ui::TComponent* owner) : TPODVLook(owner) { ShowStatusBoxes(false); }

// ---- manufacturers

void TMfgrDVCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPLIER S");
  b.AddJoin("XITEMCODES XS", kSuppJoin, "JOIN");
  b.AddJoin("ITEM I", "I.ITEMCODE = XS.LINKCODE", "JOIN");
  b.AddJoin("MANUFACTURERS M", "M.MANUNAME = I.MANUFACTURER", "LEFT JOIN");
}

// Typed text does not narrow the list: the manufacturers of the matching sources are few.
void TMfgrDVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  Refs.AddConditions(b, "S.SUPPNAME", false);
  const TDVFilterMode own = ReadDVFilter(Refs.Mfgr).Mode;
  if (own == TDVFilterMode::fmOne || IsSome(own)) b.AddWhere("(coalesce(M.MANUNAME,'') <> '')");
  if (NamedOnly) b.AddWhere("(trim(coalesce(M.MANUNAME,'')) <> '')");
}

// ---- items

void TItemDVCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPLIER S");
  b.AddJoin("XITEMCODES XS", kSuppJoin, "JOIN");
  b.AddJoin("ITEM I", "I.ITEMCODE = XS.LINKCODE", "JOIN");
}

// The screen's status boxes decide the status, in place of the look-up's own filter.
void TItemDVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  Refs.AddConditions(b, "S.SUPPNAME", true);
  const std::string status = Refs.StatusCondition();
  if (!status.empty()) b.AddWhere(status);
  StatusFilter = 2;
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

}  // namespace item_src_dv

using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::RefillPickList;
using coreui::SomeEntriesSqlList;
using coreui::TDVCritControls;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;
using coreui::TDVValueGroup;
using core::SqlStr;

namespace {
constexpr int kSrcColWidth = 400, kSrcGap = 6;
const char* const kBlankAll = "(blank = all)";
}  // namespace

TfrmItemSourcesDV::TfrmItemSourcesDV(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmItemSourcesDV");
  SetCaption("Item Sources Data View");
  SetPosition(ui::TPosition::poScreenCenter);
  const auto click = [this] { OnCtrlClick(); };
  Buttons = coreui::MakeDVButtons(this, this, false, "btnView");
  auto group = [&](const std::string& key, const std::string& list, const std::string& caption, int left, int top) {
    return coreui::MakeValueGroup(this, this,
                                  {"gb" + key, "rb" + key + "All", "rb" + key + "One", "edt" + key + "One",
                                   "rb" + key + "Some", "pnl" + key + "Some", list, "", ""},
                                  caption, left, top, kSrcColWidth, click);
  };
  Supplier = group("Supplier", "chklstSupplier", "Supplier", 8, 8);
  // The supplier group's extras go below its list.
  int top = Supplier.gb->Height();
  Supplier.gb->SetHeight(top + 76);
  chkDefaultSuppOnly = shell::PlaceControl<ui::TCheckBox>(this, Supplier.gb, "chkDefaultSuppOnly", 10, top, 220, 20);
  chkDefaultSuppOnly->SetCaption("Show only default suppliers");
  lblCurrency = coreui::MakeLabel(this, Supplier.gb, "lblCurrency", "Supplier Currency", 10, top + 30, 110);
  edtCurrency = shell::PlaceControl<ui::TButtonEdit>(this, Supplier.gb, "edtCurrency", 124, top + 26, 130, 24);
  edtCurrency->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  lblCurrencyDesc = coreui::MakeLabel(this, Supplier.gb, "lblCurrencyDesc", kBlankAll, 262, top + 30, 130);
  Mfgr = group("Mfgr", "chklstMfgr", "Default Manufacturers", 8, Supplier.gb->Top() + Supplier.gb->Height() + kSrcGap);
  auto* gbStatus = shell::PlaceControl<ui::TGroupBox>(this, this, "gbItemStatus", 16 + kSrcColWidth, 8, kSrcColWidth, 48);
  gbStatus->SetCaption("Item Status");
  chkItemActive = shell::PlaceControl<ui::TCheckBox>(this, gbStatus, "chkItemActive", 10, 20, 90, 20);
  chkItemActive->SetCaption("Active");
  chkItemInactive = shell::PlaceControl<ui::TCheckBox>(this, gbStatus, "chkItemInactive", 110, 20, 90, 20);
  chkItemInactive->SetCaption("Inactive");
  Item = group("Item", "chklstItemSome", "Item", 16 + kSrcColWidth, 8 + 48 + kSrcGap);
  MfgrPartNo = group("MfgrPartNo", "chklstMfgrPartNo", "Mfg Part Number", 16 + kSrcColWidth,
                     Item.gb->Top() + Item.gb->Height() + kSrcGap);
  MfgrPartNo.edt->SetReadOnly(true);
  SetBounds(0, 0, 2 * kSrcColWidth + 40,
            std::max(Mfgr.gb->Top() + Mfgr.gb->Height(), MfgrPartNo.gb->Top() + MfgrPartNo.gb->Height()) + 90);

  MfgrPartNo.edt->OnButtonClick = [this](ui::TComponent*, int) { edtMfgrPartNoOneButtonClick(); };
  chkDefaultSuppOnly->OnClick = [this](ui::TComponent*) { chkDefaultSuppOnlyClick(); };
  for (ui::TCheckBox* box : {chkItemActive, chkItemInactive})
    box->OnClick = [this](ui::TComponent*) {
      if (!resetting_) chkItemStatusClick();
    };
  edtCurrency->OnChange = [this](ui::TComponent*) { edtCurrencyChange(); };
  Supplier.gb->OnExit = coreui::DVGroupExit([this] { gbSupplierExit(); });
  Mfgr.gb->OnExit = coreui::DVGroupExit([this] { gbMfgrExit(); });
  Item.gb->OnExit = coreui::DVGroupExit([this] { gbItemExit(); });
  MfgrPartNo.gb->OnExit = coreui::DVGroupExit([this] { gbMfgrPartNoExit(); });
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  SupplierRec = Supplier.Controls();
  MfgrRec = Mfgr.Controls();
  ItemRec = Item.Controls();
  MfgrPartNoRec = MfgrPartNo.Controls();
  MultiCurrency = core::TFXUtils::IsMultiCurrency();
  core::LoadDecimalSettings();
  SuppLookup = coreui::MakeBoundLookup<item_src_dv::TFrmPopDrpSuppDVLook>(this, Supplier.edt);
  SuppLookup->SetRefs(Refs(false));
  MfgrLookup = coreui::MakeBoundLookup<item_src_dv::TFrmPopDrpMfgrDVLook>(this, Mfgr.edt);
  MfgrLookup->SetRefs(Refs(false));
  ItemLookup = coreui::MakeBoundLookup<item_src_dv::TfrmPopDrpItemDVLook>(this, Item.edt);
  ItemLookup->SetRefs(Refs(true));
  CurrencyLookup = ui::Create<coreui::TFrmPopDrpCurrencyActiveOnly>(this);
  CurrencyLookup->AutoColumnWidth = false;
  CurrencyLookup->SetDropDownOnNoMatch(true);
  const auto chosen = [this](coreui::TFrmPopDrpSQLLookup& l) {
    std::string code;
    l.GetFieldText("CURCODE", code);
    CurrencyChosen(code);
  };
  CurrencyLookup->BindControl(
      edtCurrency,
      [chosen](coreui::TFrmPopDrpSQLLookup& l, bool found) {
        if (found) chosen(l);
      },
      [chosen](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) {
        if (result == coreui::prAccepted) chosen(l);
      });
  // The clear button follows the look-up's own.
  edtCurrency->OnButtonClick = [this, lookUp = edtCurrency->OnButtonClick](ui::TComponent* sender, int button) {
    if (button == edtCurrency->ButtonCount() - 1)
      edtCurrencyButtonClick(button);
    else if (lookUp)
      lookUp(sender, button);
  };
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblCurrency, edtCurrency, lblCurrencyDesc})
    c->SetVisible(MultiCurrency);
  instance_ = this;
  ResetCriteria();
  RefreshSupplierList();
  UpdateVisibility();
}

TfrmItemSourcesDV::~TfrmItemSourcesDV() {
  if (instance_ == this) instance_ = nullptr;
  coreui::UnbindLookups({SuppLookup, MfgrLookup, ItemLookup, CurrencyLookup, MfgrPartNoLookup});
}

item_src_dv::TItemSrcRefs TfrmItemSourcesDV::Refs(bool withMfgr) const {
  item_src_dv::TItemSrcRefs r;
  r.Supplier = SupplierRec;
  if (withMfgr) r.Mfgr = MfgrRec;
  r.DefaultOnly = chkDefaultSuppOnly;
  r.Active = chkItemActive;
  r.Inactive = chkItemInactive;
  r.Currency = edtCurrency;
  return r;
}

void TfrmItemSourcesDV::ShowItemSourcesDV() {
  if (instance_) {
    coreui::RestoreAndBringToFront(instance_);
    return;
  }
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  auto* form = ui::Create<TfrmItemSourcesDV>(&ui::Application());
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
}

void TfrmItemSourcesDV::ResetCriteria() {
  // The boxes and the currency edit set here would each refill the lists as they change.
  resetting_ = true;
  for (const TDVValueGroup* g : {&Supplier, &Mfgr, &Item, &MfgrPartNo}) g->Reset(true, false);
  chkDefaultSuppOnly->SetChecked(true);
  edtCurrency->SetText({});
  Currency = {};
  lblCurrencyDesc->SetCaption(kBlankAll);
  chkItemActive->SetChecked(true);
  chkItemInactive->SetChecked(false);
  resetting_ = false;
  UpdateVisibility();
}

void TfrmItemSourcesDV::UpdateVisibility() {
  for (const TDVValueGroup* g : {&Supplier, &Mfgr, &Item, &MfgrPartNo}) g->UpdateVisibility();
}

bool TfrmItemSourcesDV::ValidateCriteria() {
  TDVCritValidator v;
  v.CheckSome(SupplierRec, "Supplier");
  v.CheckOne(SupplierRec, "Supplier");
  v.CheckSome(MfgrRec, "Manufacturer");
  v.CheckOne(MfgrRec, "Manufacturer");
  if (!chkItemActive->Checked() && !chkItemInactive->Checked())
    v.Fail("Please choose at least one Item Status", chkItemActive);
  v.CheckSome(ItemRec, "Item");
  v.CheckOne(ItemRec, "Item");
  v.CheckSome(MfgrPartNoRec, "Manufacturer Part Number");
  v.CheckOne(MfgrPartNoRec, "Manufacturer Part Number");
  return v.Report();
}

// ---- dependent pick lists

void TfrmItemSourcesDV::RefreshSupplierList() {
  if (!ValidateCriteria()) return;
  RefillPickList(SupplierRec, *SuppLookup);
  RefreshMfgrList();
}

void TfrmItemSourcesDV::RefreshMfgrList() {
  if (!ValidateCriteria()) return;
  std::unique_ptr<coreui::TLookupCriteria> c = MfgrLookup->CreateCriteria();
  dynamic_cast<item_src_dv::TMfgrDVCrit&>(*c).NamedOnly = true;
  RefillPickList(MfgrRec, MfgrLookup, *c);
  RefreshItemList();
}

void TfrmItemSourcesDV::RefreshItemList() {
  if (!ValidateCriteria()) return;
  std::unique_ptr<coreui::TLookupCriteria> c = ItemLookup->CreateCriteria();
  const bool active = chkItemActive->Checked(), inactive = chkItemInactive->Checked();
  dynamic_cast<coreui::TItemLookCrit&>(*c).SetStatusChoice(active && inactive ? 2 : (active ? 0 : 1));
  RefillPickList(ItemRec, ItemLookup, *c);
  RefreshPartNoList();
}

void TfrmItemSourcesDV::RefreshPartNoList() {
  if (!ValidateCriteria()) return;
  auto c = coreui::NewCriteria<coreui::TGenSQLLookCrit>();
  BuildPartNoSelect(c->BaseSql());
  c->PageSize = std::numeric_limits<int>::max();
  RefillPickList(MfgrPartNoRec, MfgrPartNoLookup, *c);
}

void TfrmItemSourcesDV::gbSupplierExit() { RefreshMfgrList(); }
void TfrmItemSourcesDV::gbMfgrExit() { RefreshItemList(); }
void TfrmItemSourcesDV::gbItemExit() { RefreshPartNoList(); }
void TfrmItemSourcesDV::gbMfgrPartNoExit() { ValidateCriteria(); }

void TfrmItemSourcesDV::chkDefaultSuppOnlyClick() {
  if (resetting_) return;
  Supplier.rbAll->SetChecked(true);
  RefreshSupplierList();
  UpdateVisibility();
}

// ---- currency

void TfrmItemSourcesDV::edtCurrencyChange() {
  if (resetting_ || !base::Trim(edtCurrency->Text()).empty()) return;
  ShowCurrencyDescription();
  RefreshSupplierList();
  UpdateVisibility();
}

void TfrmItemSourcesDV::edtCurrencyButtonClick(int) { edtCurrency->SetText({}); }

void TfrmItemSourcesDV::CurrencyChosen(const std::string& code) {
  SelectCurrency(code);
  RefreshSupplierList();
  UpdateVisibility();
}

void TfrmItemSourcesDV::SelectCurrency(const std::string& code) {
  core::TFXUtils::GetCurrencyRecByCode(code, Currency);
  try {
    core::TFXUtils::CheckCurrency(Currency, true, true, true, false);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Error while selecting the currency:\r\n\r\n") + e.what(), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return;
  }
  ShowCurrencyDescription();
}

void TfrmItemSourcesDV::ShowCurrencyDescription() {
  lblCurrencyDesc->SetCaption(base::Trim(edtCurrency->Text()).empty() ? std::string(kBlankAll) : Currency.Description);
}

// ---- part numbers

void TfrmItemSourcesDV::edtMfgrPartNoOneButtonClick() {
  DropMfgrPartNoLook(this, MfgrPartNoLookup, MfgrPartNo, [this](core::TSelectBuilder& b) { BuildPartNoSelect(b); });
}

void TfrmItemSourcesDV::AddGroup(core::TSelectBuilder& b, const std::string& column, const TDVCritControls& rec) {
  const std::string c = coreui::GroupCondition(column, rec);
  if (!c.empty()) b.AddWhere(c);
}

void TfrmItemSourcesDV::BuildPartNoSelect(core::TSelectBuilder& b) {
  b.Distinct = true;
  b.AddColumn("XSM.REFCODE MANUPARTNO");
  b.AddFrom("SUPPLIER S");
  b.AddJoin("XITEMCODES XS", "(XS.CORSNAME = S.SUPPNAME) and (XS.XTYPE = 'Supplier')", "JOIN");
  b.AddJoin("ITEM I",
            chkDefaultSuppOnly->Checked() ? "(I.ITEMCODE = XS.LINKCODE) and (I.SUPPLIER = XS.CORSNAME)"
                                          : "I.ITEMCODE = XS.LINKCODE",
            "JOIN");
  b.AddJoin("XITEMCODES XSM",
            "(XSM.LINKCODE = I.ITEMCODE) and (XSM.CORSNAME = I.MANUFACTURER) and (XSM.XTYPE = 'Manufacturer')",
            "LEFT JOIN");
  b.AddWhere("XSM.REFCODE <> '' ");
  AddGroup(b, "S.SUPPNAME", SupplierRec);
  const std::string currency = Refs(false).CurrencyCondition();
  if (!currency.empty()) b.AddWhere(currency);
  AddGroup(b, "I.MANUFACTURER", MfgrRec);
  AddGroup(b, "I.itemcode", ItemRec);
  const std::string status = Refs(false).StatusCondition();
  if (!status.empty()) b.AddWhere(status);
  b.AddOrderBy("1");
}

// ---- the view

void TfrmItemSourcesDV::btnViewClick() {
  if (!ValidateCriteria()) return;
  coreui::RunDataView(Sessions, Buttons.btnView, [this] {
    coreui::TfrmDataViewGridScreen::ShowCustomDataView([this](coreui::TDVDef& d) { DefineFields(d); },
                                                       [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
  });
  UpdateVisibility();
}

void TfrmItemSourcesDV::DefineFields(coreui::TDVDef& def) {
  def.Name = "ItemSources";
  def.KeyFieldName = "XITEMCODES_UNUM";
  def.Caption = "Item Sources";
  coreui::AddDVFields(def,
                      {{"ITEMCODE", "Vyx Item ID"},
                       {"DESCRIPT", "Vyx Item Description"},
                       {"SUPPLIER", "Supplier"},
                       {"SUPP_IS_DEFAULT", "Default?"},
                       {"SUPP_PARTNO", "Supplier Part No"},
                       {"SUPP_DESCRIPT", "Supplier Description"},
                       {"SUPP_UM", "Supplier UM"},
                       {"SUPP_MULTIPLIER", "UM Multiplier"},
                       {"SUPP_PRICE", "Supplier Price"}},
                      true);
  coreui::AddDVFields(def, {{"SUPP_CURRENCY", "Currency"}, {"FX_RATE", "Exch Rate"}}, false);
  coreui::AddDVFields(def,
                      {{"PRICE_IS_FORMULA", "Formula?"}, {"MANUFACTURER", "Manufacturer"}, {"MFGR_PARTNO", "Mfgr Part No"}},
                      true);
  coreui::AddDVFields(def,
                      {{"ITEMID_DESCRIPT", "Vyx Item ID - Description"},
                       {"Vyx_UM", "Vyx UM"},
                       {"ITEM_CATEGORY", "Item Category"},
                       {"ITEM_STATUS", "Item Status"},
                       {"UNIT_COST", "Vyx Unit Cost"}},
                      false);
  for (int n = 1; n <= 6; ++n)
    def.FormatAddFields("Items", "ADFIELD" + std::to_string(n), "ADDATE" + std::to_string(n), n);
  coreui::FormatDVFields(def, {"SUPP_PRICE"}, coreui::dfNumber, ui::TSummaryKind::skNone,
                         core::LoadDecimalSettings().GetUnitCostDecimals());
  coreui::FormatDVFields(def, {"FX_RATE"}, coreui::dfNumber, ui::TSummaryKind::skNone, 3);
  coreui::FormatDVFields(def, {"UNIT_COST"}, coreui::dfUnitCost);
}

void TfrmItemSourcesDV::BuildQuery(coreui::TDVSQL& sql) {
  const char* const unitCost =
      "case coalesce(SP.ASUPP, '')  when '' then SP.FIXPRICE  else    case coalesce(SP.USEFORMULA,'F')     when 'T' "
      "then SP.FIXPRICE     else       case coalesce(CU.CURRATE,1)        when 0 then 0        else          (select "
      "D_RESULT from ROUND_NUM           (            (             (coalesce(XS.XQTY, 1) * "
      "coalesce(SP.FIXPRICE,0))             /             (case coalesce(CC.DEFAULTCUR,'Y') when 'Y' then 1 else "
      "coalesce(CU.CURRATE,1) end)            ),            (select coalesce(SETUP.DECIMAL_UNIT_COST,4) from SETUP)  "
      "         )          )       end    end end UNIT_COST";
  for (const char* c :
       {"XS.UNUM XITEMCODES_UNUM", "I.ITEMCODE", "I.DESCRIPT", "XS.CORSNAME SUPPLIER",
        "case XS.CORSNAME when I.supplier then 'Default' else '' end SUPP_IS_DEFAULT", "XS.REFCODE SUPP_PARTNO",
        "XS.DESCRIPT SUPP_DESCRIPT", "XS.UOM SUPP_UM", "XS.XQTY SUPP_MULTIPLIER",
        "case coalesce(SP.USEFORMULA,'F')  when 'T' then 0.00  else SP.FIXPRICE end SUPP_PRICE",
        "case coalesce(SP.ASUPP, '')  when '' then '' else S.FCURRENCY end SUPP_CURRENCY",
        "case coalesce(SP.ASUPP, '')  when '' then null  else (case coalesce(CC.DEFAULTCUR,'Y') when 'Y' then null "
        "else CU.CURRATE end) end FX_RATE",
        "case coalesce(SP.USEFORMULA,'F')  when 'T' then 'Formula'  else '' end PRICE_IS_FORMULA", "I.MANUFACTURER",
        "XSM.REFCODE MFGR_PARTNO", "coalesce(I.ITEMCODE,'') || ' - ' || coalesce(I.DESCRIPT,'') ITEMID_DESCRIPT",
        "I.UOM Vyx_UM", "I.CATEGORY ITEM_CATEGORY", "I.ITEMSTATUS ITEM_STATUS", unitCost})
    sql.AddColumn(c);
  for (int n = 1; n <= 6; ++n) sql.AddColumn("I.ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddColumn("I.ADDATE" + std::to_string(n));
  sql.AddFrom("XITEMCODES XS");
  sql.AddJoin("ITEM I",
              chkDefaultSuppOnly->Checked() ? "(I.ITEMCODE = XS.LINKCODE) and (I.SUPPLIER = XS.CORSNAME)"
                                            : "I.ITEMCODE = XS.LINKCODE",
              "JOIN");
  const std::string currency = Refs(false).CurrencyCondition();
  sql.AddJoin("SUPPLIER S", "S.SUPPNAME = XS.CORSNAME" + (currency.empty() ? "" : " and " + currency), "JOIN");
  sql.AddJoin("XITEMCODES XSM",
              "(XSM.LINKCODE = I.ITEMCODE) and (XSM.CORSNAME = I.MANUFACTURER) and (XSM.XTYPE = 'Manufacturer')",
              "LEFT JOIN");
  // The validity columns are dates: a price or rate ending today still holds all day.
  sql.AddJoin("SUPPITEM SP",
              "(SP.ASUPP = XS.CORSNAME) and (SP.AITEM = I.ITEMCODE) and (SP.FROMDATE <= CURRENT_DATE) and ((SP.TODATE "
              ">= CURRENT_DATE) or (SP.TODATE is null))",
              "LEFT JOIN");
  sql.AddJoin("CURCODES CC", "CC.CURCODE = S.FCURRENCY", "LEFT JOIN");
  sql.AddJoin("CURTABLE CU",
              "(CU.CURCODE = S.FCURRENCY) and (CU.FROMDATE <= CURRENT_DATE) and ((CU.TODATE >= CURRENT_DATE) or "
              "(CU.TODATE is null))",
              "LEFT JOIN");
  sql.AddWhere("XS.XTYPE = 'Supplier' ");
  const std::string status = Refs(false).StatusCondition();
  if (!status.empty()) sql.AddWhere(status);
  const auto value = [&sql](const TDVCritControls& rec, const std::string& column, const std::string& param) {
    const TDVFilterMode mode = ReadDVFilter(rec).Mode;
    if (IsSome(mode)) sql.AddWhere(column + " in (" + SomeEntriesSqlList(rec) + ")");
    if (mode == TDVFilterMode::fmOne) sql.AddWhere(column + " = :" + param);
  };
  value(SupplierRec, "XS.CORSNAME", "SUPPNAME");
  value(MfgrRec, "I.MANUFACTURER", "MFGR");
  value(ItemRec, "I.itemcode", "ITEMCODE");
  value(MfgrPartNoRec, "XSM.REFCODE", "MFGRPARTNO");
  sql.AddOrderBy("XS.CORSNAME");
  sql.AddOrderBy("I.ITEMCODE");
  for (const auto& [rec, param] : {std::pair{&SupplierRec, "SUPPNAME"}, std::pair{&MfgrRec, "MFGR"},
                                   std::pair{&ItemRec, "ITEMCODE"}, std::pair{&MfgrPartNoRec, "MFGRPARTNO"}})
    if (ReadDVFilter(*rec).Mode == TDVFilterMode::fmOne) sql.ParamByName(param).SetAsString(rec->edtOne->Text());
}

}  // namespace analysis
