#include "areas/analysis/operations/po_invoices_dv.h"

#include <initializer_list>
#include <utility>

#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace analysis {

namespace po_inv_dv {

using coreui::DateGroupConditions;
using coreui::GroupCondition;
using core::SqlStr;

void AddInvoiceConditions(core::TSelectBuilder& b, const po_dv::TPODVRefs& refs, const std::string& supplierColumn,
                          bool withSupplier, bool withPO) {
  for (const std::string& c : DateGroupConditions("SI.INVDATE", refs.Date)) b.AddWhere(c);
  if (withSupplier) {
    const std::string c = GroupCondition(supplierColumn, refs.Supplier);
    if (!c.empty()) b.AddWhere(c);
  }
  if (withPO) {
    // Whole invoices: an invoice with a line on a chosen order keeps its lines on other orders.
    const std::string c = GroupCondition("SD2.PONUM", refs.PO);
    if (!c.empty()) b.AddWhere("SD.UNO in (select distinct SD2.UNO from SUPPINVDEL SD2 where " + c + ")");
  }
}

// ---- suppliers

void TSuppDVCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
}

void TSuppDVCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPINV SI");
  b.AddJoin("SUPPLIER S", "S.SUPPNAME = SI.SUPPNAME", "JOIN");
}

void TSuppDVCrit::AddWhere() {
  if (Mode == smContains)
    AddContainsWhere();
  else
    TSupplierCrit::AddKeyWhere();
  AddInvoiceConditions(Builder(), Refs, "SI.SUPPNAME", false, false);
}

std::string TSuppDVCrit::KeyCondition(const std::string& key) const {
  return "S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key));
}

TFrmPopDrpSuppDVLook::TFrmPopDrpSuppDVLook(ui::TComponent* owner) : TPODVLook(owner) { ShowStatusBoxes(false); }

// ---- purchase orders

void TPODVCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPINV SI");
  b.AddJoin("SUPPINVDEL SD", "(SD.UNO = SI.UNO)", "LEFT JOIN");
  b.AddJoin("PORDER PO", "PO.PONUM = SD.PONUM", "JOIN");
  b.AddJoin("SUPPLIER S", "(S.SUPPNAME = SI.SUPPNAME)", "JOIN");
}

void TPODVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  AddInvoiceConditions(b, Refs, "PO.SUPPNAME", true, false);
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TFrmPopDrpPODVLook::Prepare(TPODVCrit& c) {
  c.ClosedOffered = true;
  c.Closed = true;
}

// ---- invoices

void TPOInvoiceDVCrit::AddWhere() {
  TPOInvoiceCrit::AddWhere();
  AddInvoiceConditions(Builder(), Refs, "SI.SUPPNAME", true, true);
}

TFrmPopDrpPOInvoiceDVLook::TFrmPopDrpPOInvoiceDVLook(ui::TComponent* owner) : TPODVLook(owner) {
  SetCaption("PO Invoice Lookup");
}

}  // namespace po_inv_dv

using coreui::DateGroupBounds;
using coreui::IsSome;
using coreui::MakeBoundLookup;
using coreui::ReadDVFilter;
using coreui::RefillPickList;
using coreui::SomeEntriesSqlList;
using coreui::TDVCritControls;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;
using coreui::TDVValueGroup;

namespace {
constexpr int kInvColWidth = 400, kInvGap = 6;
}  // namespace

TfrmPOInvoicesDV::TfrmPOInvoicesDV(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPOInvoicesDV");
  SetCaption("PO Invoices Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  const auto click = [this] { OnCtrlClick(); };
  Buttons = coreui::MakeDVButtons(this, this, false, "btnView");
  Date = coreui::MakeDateGroup(this, this,
                               {"gbRecDate", "", "rbRecDateOne", "rbRecDateRange", "lblRecDateFrom", "edtRecDateFrom",
                                "lblRecDateTo", "edtRecDateTo"},
                               "Invoice Date", 8, 8, kInvColWidth, click);
  int top = 8 + 76 + kInvGap;
  auto group = [&](const std::string& key, const std::string& caption) {
    TDVValueGroup g = coreui::MakeValueGroup(this, this,
                                             {"gb" + key, "rb" + key + "All", "rb" + key + "One", "edt" + key + "One",
                                              "rb" + key + "Some", "pnl" + key + "Some", "chklst" + key, "", ""},
                                             caption, 8, top, kInvColWidth, click);
    top += g.gb->Height() + kInvGap;
    return g;
  };
  Supplier = group("Supplier", "Supplier");
  PO = group("PO", "PO Number");
  POInvoice = group("POInvoice", "PO Invoice Number");
  SetBounds(0, 0, kInvColWidth + 32, top + 90);
  Date.gb->OnExit = [this](ui::TComponent*) { gbRecDateExit(); };
  Supplier.gb->OnExit = [this](ui::TComponent*) { gbSupplierExit(); };
  PO.gb->OnExit = [this](ui::TComponent*) { gbPOExit(); };
  POInvoice.gb->OnExit = [this](ui::TComponent*) { gbPOInvoiceExit(); };
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  DateRec = Date.Controls();
  SupplierRec = Supplier.Controls();
  PORec = PO.Controls();
  POInvoiceRec = POInvoice.Controls();
  po_dv::TPODVRefs dateOnly, abovePO, all;
  dateOnly.Date = abovePO.Date = all.Date = DateRec;
  abovePO.Supplier = all.Supplier = SupplierRec;
  all.PO = PORec;
  SuppLookup = MakeBoundLookup<po_inv_dv::TFrmPopDrpSuppDVLook>(this, Supplier.edt);
  SuppLookup->SetRefs(dateOnly);
  POLookup = MakeBoundLookup<po_inv_dv::TFrmPopDrpPODVLook>(this, PO.edt);
  POLookup->SetRefs(abovePO);
  POInvoiceLookup = MakeBoundLookup<po_inv_dv::TFrmPopDrpPOInvoiceDVLook>(this, POInvoice.edt);
  POInvoiceLookup->SetRefs(all);
  ResetCriteria();
  RefreshSupplierList();
  UpdateVisibility();
}

TfrmPOInvoicesDV::~TfrmPOInvoicesDV() { coreui::UnbindLookups({SuppLookup, POLookup, POInvoiceLookup}); }

void TfrmPOInvoicesDV::ShowPOInvoicesDV() {
  ui::TOwned<TfrmPOInvoicesDV> form(coreui::TVyxForm::CreateSingleInstance<TfrmPOInvoicesDV>());
  form->ShowModal();
}

void TfrmPOInvoicesDV::ResetCriteria() {
  Date.Reset();
  for (const TDVValueGroup* g : {&Supplier, &PO, &POInvoice}) g->Reset(true, false);
  UpdateVisibility();
}

void TfrmPOInvoicesDV::UpdateVisibility() {
  Date.UpdateVisibility();
  for (const TDVValueGroup* g : {&Supplier, &PO, &POInvoice}) g->UpdateVisibility();
}

bool TfrmPOInvoicesDV::ValidateCriteria() {
  TDVCritValidator v;
  v.CheckDates(DateRec, "Invoice Date", "From", "Thru");
  for (const auto& [rec, name] : {std::pair{&SupplierRec, "Supplier"}, std::pair{&PORec, "PO Number"},
                                  std::pair{&POInvoiceRec, "PO Invoice Number"}}) {
    v.CheckSome(*rec, name);
    v.CheckOne(*rec, name);
  }
  return v.Report();
}

void TfrmPOInvoicesDV::RefreshSupplierList() {
  if (!ValidateCriteria()) return;
  RefillPickList(SupplierRec, *SuppLookup);
  RefreshPOList();
}

void TfrmPOInvoicesDV::RefreshPOList() {
  if (!ValidateCriteria()) return;
  std::unique_ptr<coreui::TLookupCriteria> c = POLookup->CreateCriteria();
  auto& po = dynamic_cast<po_inv_dv::TPODVCrit&>(*c);
  po.Opened = po.Printed = po.Closed = true;
  po.ClosedOffered = true;
  RefillPickList(PORec, POLookup, *c);
  RefreshInvoiceList();
}

void TfrmPOInvoicesDV::RefreshInvoiceList() {
  if (ValidateCriteria()) RefillPickList(POInvoiceRec, *POInvoiceLookup);
}

void TfrmPOInvoicesDV::gbRecDateExit() {
  if (!TDVCritValidator::MovingFocus()) RefreshSupplierList();
}
void TfrmPOInvoicesDV::gbSupplierExit() {
  if (!TDVCritValidator::MovingFocus()) RefreshPOList();
}
void TfrmPOInvoicesDV::gbPOExit() {
  if (!TDVCritValidator::MovingFocus()) RefreshInvoiceList();
}
void TfrmPOInvoicesDV::gbPOInvoiceExit() {
  if (!TDVCritValidator::MovingFocus()) ValidateCriteria();
}

void TfrmPOInvoicesDV::btnViewClick() {
  if (!ValidateCriteria()) return;
  coreui::RunDataView(Sessions, Buttons.btnView, [this] {
    coreui::TfrmDataViewGridScreen::ShowCustomDataView([this](coreui::TDVDef& d) { DefineFields(d); },
                                                       [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
  });
  UpdateVisibility();
}

void TfrmPOInvoicesDV::DefineFields(coreui::TDVDef& def) {
  def.Name = "POInvoices";
  def.KeyFieldName = "UIID";
  def.Caption = "PO Invoices";
  coreui::AddDVFields(def,
                      {{"INVDATE", "Invoice Date"},
                       {"INVNO", "Invoice Number"},
                       {"SUPPNAME", "Supplier"},
                       {"SUPP_TYPE", "Supplier Type"},
                       {"PONUM", "PO Number"},
                       {"LINE", "Line No"},
                       {"TYPES", "Line Type"},
                       {"REFERENCE", "Reference ID"},
                       {"DESCRIPT", "Description"},
                       {"REFERENCE_DESCRIPT", "Ref ID - Description"},
                       {"ITEM_CATEGORY", "Item Category"},
                       {"INVOICED_QTY", "Inv Qty"},
                       {"INVOICED_UNIT_COST", "Inv Unit Cost"},
                       {"TOTAL_COST", "Inv Net Amt"},
                       {"LINE_STATUS", "Line Status"},
                       {"TAX_CODE", "Tax Code"},
                       {"TAX_TOTAL", "Tax Total"},
                       {"INV_LINE_TOTAL", "Inv Line Total"},
                       {"DUEDATE", "Due Date"},
                       {"GLPOSTDATE", "GL Post Date"}},
                      true);
  coreui::AddDVFields(def,
                      {{"CURCODE", "Supp Currency"},
                       {"EXRATE", "Supp Exch Rate"},
                       {"SUPP_MULTIPLIER", "Supp Multiplier"},
                       {"SUPPINVQTY", "Supp Inv Qty"},
                       {"SUPP_INV_UNIT_COST", "Supp Inv Unit Price"},
                       {"SUPP_INV_TOTAL_COST", "Supp Inv Net Price"},
                       {"SUPP_TAX_TOTAL", "Supp Tax Total"},
                       {"SUPP_INV_LINE_TOTAL", "Supp Inv Line Total"}},
                      false);
  for (int n = 1; n <= 6; ++n)
    def.FormatAddFields("Suppliers", "ADFIELD" + std::to_string(n), "ADDATE" + std::to_string(n), n);
  coreui::FormatDVFields(def, {"INVOICED_QTY", "SUPPINVQTY"}, coreui::dfInvQty);
  coreui::FormatDVFields(def, {"INVOICED_UNIT_COST"}, coreui::dfUnitCost);
  coreui::FormatDVFields(def, {"TOTAL_COST", "TAX_TOTAL", "INV_LINE_TOTAL"}, coreui::dfCurrency,
                         ui::TSummaryKind::skSum);
  coreui::FormatDVFields(def, {"SUPP_MULTIPLIER"}, coreui::dfNumber, ui::TSummaryKind::skNone, 6);
  coreui::FormatDVFields(def, {"SUPP_INV_UNIT_COST"}, coreui::dfNumber, ui::TSummaryKind::skNone, 4);
  coreui::FormatDVFields(def, {"SUPP_INV_TOTAL_COST", "SUPP_TAX_TOTAL", "SUPP_INV_LINE_TOTAL"}, coreui::dfNumber,
                         ui::TSummaryKind::skSum, 2);
}

void TfrmPOInvoicesDV::BuildQuery(coreui::TDVSQL& sql) {
  const std::string u = "(select coalesce(SETUP.DECIMAL_UNIT_COST,4) from SETUP)";
  const std::string q = "(select coalesce(SETUP.DECIMAL_INV_QTY,6) from SETUP)";
  auto rnd = [](const std::string& x, const std::string& n) {
    return "(select D_RESULT from ROUND_NUM(" + x + ", " + n + "))";
  };
  const std::string net = rnd("(" + rnd("SD.UPRICE", u) + " * " + rnd("SD.INVQTY", q) + " )", "2");
  const std::string tax = rnd("SD.TAX", "2");
  const std::string fcNet = rnd("(" + rnd("SD.FCUPRICE", u) + " * " + rnd("SD.SUPPINVQTY", q) + " )", "2");
  const std::string fcTax = rnd("SD.FCTAX", "2");
  for (const std::string& c : std::initializer_list<std::string>{
           "SD.UIID", "SI.INVDATE", "SI.INVNO", "SI.SUPPNAME", "S.TYPES SUPP_TYPE", "SD.PONUM", "PD.LINE", "PD.TYPES",
           "SD.REFERENCE", "SD.DESCRIPT",
           "coalesce(sd.reference,'') || ' - ' || coalesce(sd.descript,'') reference_descript",
           "CASE PD.TYPES WHEN 'Stock' THEN I.CATEGORY WHEN 'Descriptor' THEN D.CATEGORY WHEN 'SHIP' THEN 'SHIP' WHEN "
           "'SUBCON' THEN 'SUBCON' END ITEM_CATEGORY",
           rnd("SD.INVQTY", q) + " INVOICED_QTY", rnd("SD.UPRICE", u) + " INVOICED_UNIT_COST", net + " TOTAL_COST",
           "case coalesce(PD.CLOSED,'F') when 'T' then 'Closed' else 'Open' end LINE_STATUS", "SD.BAC TAX_CODE",
           tax + " TAX_TOTAL", net + " + " + tax + " INV_LINE_TOTAL", "SI.DUEDATE", "SI.GLPOSTDATE", "SI.CURCODE",
           "SD.EXRATE",
           rnd("  case   coalesce(SD.INVQTY,0)  when 0 then 0  else   (SD.SUPPINVQTY / SD.INVQTY)  end", " 6") +
               " SUPP_MULTIPLIER",
           "SD.SUPPINVQTY", rnd("SD.FCUPRICE", u) + " SUPP_INV_UNIT_COST", fcNet + " SUPP_INV_TOTAL_COST",
           fcTax + " SUPP_TAX_TOTAL", fcNet + " + " + fcTax + " SUPP_INV_LINE_TOTAL"})
    sql.AddColumn(c);
  for (int n = 1; n <= 6; ++n) sql.AddColumn("S.ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddColumn("S.ADDATE" + std::to_string(n));
  sql.AddFrom("SUPPINV SI");
  sql.AddJoin("SUPPLIER S", "S.SUPPNAME = SI.SUPPNAME", "JOIN");
  sql.AddJoin("SUPPINVDEL SD", "SD.UNO = SI.UNO", "JOIN");
  sql.AddJoin("PODETL PD", "PD.UNIQU_ = SD.LUNO", "JOIN");
  sql.AddJoin("ITEM I", "I.ITEMCODE = PD.REFERENCE and PD.TYPES = 'Stock'", "LEFT JOIN");
  sql.AddJoin("DESCRIPT D", "D.ID = PD.REFERENCE and PD.TYPES = 'Descriptor'", "LEFT JOIN");
  sql.AddWhere("SI.INVDATE >= :DATEFROM");
  sql.AddWhere("SI.INVDATE <  :DATETO");
  const auto value = [&sql](const TDVCritControls& rec, const std::string& column, const std::string& param,
                            const std::string& wrapOpen, const std::string& wrapClose) {
    const TDVFilterMode mode = ReadDVFilter(rec).Mode;
    if (IsSome(mode)) sql.AddWhere(wrapOpen + column + " in (" + SomeEntriesSqlList(rec) + ")" + wrapClose);
    if (mode == TDVFilterMode::fmOne) sql.AddWhere(wrapOpen + column + " = :" + param + wrapClose);
  };
  value(SupplierRec, "SI.SUPPNAME", "SUPPNAME", "", "");
  value(PORec, "SD2.PONUM", "THIS_PO", "SD.UNO in (select distinct SD2.UNO from SUPPINVDEL SD2 where ", ")");
  value(POInvoiceRec, "SI.INVNO", "THIS_INVOICE", "", "");
  for (const char* o : {"SI.SUPPNAME", "SI.INVNO", "SD.PONUM", "PD.LINE"}) sql.AddOrderBy(o);
  base::TDateTime from, after;
  DateGroupBounds(DateRec, from, after);
  sql.ParamByName("DATEFROM").SetAsDateTime(from);
  sql.ParamByName("DATETO").SetAsDateTime(after);
  for (const auto& [rec, param] : {std::pair{&SupplierRec, "SUPPNAME"}, std::pair{&PORec, "THIS_PO"},
                                   std::pair{&POInvoiceRec, "THIS_INVOICE"}})
    if (ReadDVFilter(*rec).Mode == TDVFilterMode::fmOne) sql.ParamByName(param).SetAsString(rec->edtOne->Text());
}

}  // namespace analysis
