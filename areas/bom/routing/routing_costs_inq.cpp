/*
 * Shows the rows of a stored procedure in a read-only grid with footer sums and runs it again when
 * the user changes an option. ShowRoutingCosts creates the form, stores item, revision and
 * quantity in it, runs the inquiry, loads the run size and then shows the window. RunInquiry is
 * the common path: it passes the stored values and the state of the option controls to the
 * procedure, then fills the header through LoadBomInfo or blanks it. jobQty_ is the quantity in
 * force; a number typed in the box counts once Change Qty has taken it over.
 */
#include "areas/bom/routing/routing_costs_inq.h"

#include <cmath>
#include <utility>

#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace bom {

namespace {

struct TRoutingCostColumn {
  const char *field, *caption;
};

// The procedure's columns in their order; STAGE_UID is the key and shows no column.
const TRoutingCostColumn kRoutingCostColumns[] = {
    {"ITEMCODE", "BOM Parent ID"},       {"METHOD", "Revision"},
    {"PARENT_DESCRIPT", "Parent Description"}, {"BOM_DESCRIPT", "BOM Description"},
    {"STAGE", "Sequence"},               {"PROCESS_ID", "Process ID"},
    {"WORKCENTER_NAME", "Work Center"},  {"JOB_QTY", "Job Qty"},
    {"IS_OUTSIDE", "Subcon Seq"},        {"UTILIZATION", "Items/Proc"},
    {"HOURS_PER_PART", "Hours/Proc"},    {"PARTS_PER_HOUR", "Proc/Hour"},
    {"SETUP_HOURS", "Setup Hours"},      {"HOURS_PER_ITEM", "Labor Hours/Item"},
    {"LABOR_HOURS", "Total Labor Hours"}, {"SETUP_COST", "Setup"},
    {"LABOR_COST", "Labor"},             {"OH_COST", "Mfg OH"},
    {"SUBCON_COST", "Subcon"},           {"TOTAL_COST", "Total Routing Cost"},
    {"SHOP_LABOR_RATE", "Shop Labor Rate"}, {"SHOP_OH_RATE", "Shop Mfg OH Rate"},
    {"SETUP_FACTOR", "Setup Factor"},    {"LABOR_FACTOR", "Labor Factor"},
    {"OH_FACTOR", "Mfg OH Factor"},      {"SETUP_RATE", "WC Setup Rate"},
    {"LABOR_RATE", "WC Labor Rate"},     {"OH_RATE", "WC Mfg OH Rate"}};

// Totalled in the footer. BuildGrid uses the looked-up column without a null test, so a name
// listed here or below must also stand in kRoutingCostColumns.
const char* const kRoutingHourFields[] = {"SETUP_HOURS", "LABOR_HOURS"};
const char* const kRoutingCostFields[] = {"SETUP_COST", "LABOR_COST", "OH_COST", "SUBCON_COST", "TOTAL_COST"};
const char* const kRoutingRateFields[] = {"SHOP_LABOR_RATE", "SHOP_OH_RATE", "SETUP_RATE", "LABOR_RATE", "OH_RATE"};
// The two hour totals stand here again because this list sets the number format, while
// kRoutingHourFields sets the footer sums.
const char* const kRoutingPlainFields[] = {"SETUP_HOURS", "LABOR_HOURS", "UTILIZATION", "HOURS_PER_PART",
                                           "PARTS_PER_HOUR"};

// Turns blank text into a bare NULL. After an equals sign this matches no row, so an empty
// revision gives METHOD = NULL and an empty result rather than a syntax error. The trim serves the
// test only; other text is quoted with its spaces.
std::string RoutingSqlText(const std::string& text) {
  return base::Trim(text).empty() ? std::string("NULL") : core::SqlStr(text);
}

ui::TLabel* HeaderCaption(ui::TForm* form, ui::TWinControl* parent, const char* name, const char* caption, int left,
                          int width) {
  ui::TLabel* label = coreui::MakeLabel(form, parent, name, caption, left, 8, width);
  label->SetFontStyle(ui::fsBold);
  return label;
}

}  // namespace

TFrmBomRoutingCostsInquiry::TFrmBomRoutingCostsInquiry(ui::TComponent* owner)
    : ui::TForm(owner), qryRoutingCosts_("qryRoutingCosts_"), qryBomInfo("qryBomInfo") {
  SetName("FrmBomRoutingCostsInquiry");
  SetCaption("Routing Costs Inquiry");
  SetBounds(0, 0, 1000, 480);
  SetPosition(ui::TPosition::poScreenCenter);
  coreui::FormCreateHook(this);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  for (db::TQuery* q : {&qryRoutingCosts_, &qryBomInfo}) q->SetDatabase(database);
  qryRoutingCosts_.SQL.SetText(
      "select * from SP_ROUTING_COST_SUMMARY(:ITEMCODE, :REVISION, :JOB_QTY, :INCLUDE_SUBCON, :AS_UNIT_COSTS)");
  dsRoutingCosts_.SetDataSet(&qryRoutingCosts_);
  dsBomInfo.SetDataSet(&qryBomInfo);

  ui::TPanel* header = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 32);
  auto image = [this, header](const char* name, int left) {
    auto* img = ui::Create<ui::TImage>(this);
    img->SetName(name);
    img->SetParent(header);
    img->SetBounds(left, 8, 16, 16);
    return img;
  };
  HeaderCaption(this, header, "lblBom", " BOM", 4, 40);
  imgBomNav = image("imgBomNav", 44);
  txtBomDescr = coreui::MakeLabel(this, header, "txtBomDescr", "", 64, 8, 300);
  HeaderCaption(this, header, "lblRevision", " Revision", 370, 64);
  imgMethodNav = image("imgMethodNav", 436);
  txtMethod = coreui::MakeLabel(this, header, "txtMethod", "", 456, 8, 100);
  HeaderCaption(this, header, "lblType", "Type", 562, 36);
  txtBomType = coreui::MakeLabel(this, header, "txtBomType", "", 600, 8, 80);
  HeaderCaption(this, header, "lblStatus", "Status", 684, 44);
  txtMethodStatus = coreui::MakeLabel(this, header, "txtMethodStatus", "", 730, 8, 80);
  auto speedButton = [this](ui::TWinControl* parent, const char* name, const char* caption, const char* hint,
                            int left, int top, int width) {
    auto* b = ui::Create<ui::TSpeedButton>(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetHint(hint);
    // Reads the first character, so callers pass an empty string for no hint, never a null
    // pointer.
    b->ShowHint = hint[0] != 0;
    b->SetBounds(left, top, width, 24);
    return b;
  };
  btnClose = speedButton(header, "btnClose", "&Close", "", 910, 4, 80);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  ui::TPanel* controls = coreui::MakePanel(this, this, "pnlControls", ui::TAlign::alTop, 34);
  coreui::MakeLabel(this, controls, "lblJobQty", "Job Qty", 8, 10, 50);
  edtJobQty = ui::Create<ui::TCurrencyEdit>(this);
  edtJobQty->SetName("edtJobQty");
  edtJobQty->SetParent(controls);
  edtJobQty->SetBounds(60, 6, 90, 21);
  SpeedButton1 = speedButton(controls, "SpeedButton1", "Change Qty", "", 154, 5, 84);
  SpeedButton1->OnClick = [this](ui::TComponent*) { SpeedButton1Click(); };
  coreui::MakeLabel(this, controls, "lblRunSize", "Run Size", 252, 10, 54);
  edtRunSize = ui::Create<ui::TCurrencyEdit>(this);
  edtRunSize->SetName("edtRunSize");
  edtRunSize->SetParent(controls);
  edtRunSize->SetBounds(308, 6, 90, 21);
  edtRunSize->SetReadOnly(true);
  edtRunSize->SetColor(core::TVyxUtils::ReadOnlyColor);
  edtRunSize->SetTabStop(false);
  chxSubCon = ui::Create<ui::TCheckBox>(this);
  chxSubCon->SetName("chxSubCon");
  chxSubCon->SetParent(controls);
  chxSubCon->SetCaption("Display Subcon");
  chxSubCon->SetBounds(414, 8, 110, 18);
  chxSubCon->SetChecked(true);
  chxSubCon->OnClick = [this](ui::TComponent*) {
    if (!building_) chxSubConClick();
  };
  auto radio = [this, controls](const char* name, const char* caption, int left) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetParent(controls);
    r->SetCaption(caption);
    r->SetBounds(left, 8, 90, 18);
    r->OnClick = [this](ui::TComponent*) {
      if (!building_) rbUnitCostsClick();
    };
    return r;
  };
  rbUnitCosts = radio("rbUnitCosts", "Unit Costs", 536);
  rbTotalCosts = radio("rbTotalCosts", "Total Costs", 630);
  // The radio handler is already attached, so if checking raises a click, building_ is still true
  // and keeps the query from running without an item.
  rbTotalCosts->SetChecked(true);
  btnGridOutput = speedButton(controls, "btnGridOutput", "Output", "Output Grid", 730, 5, 70);
  btnGridOutput->OnClick = [this](ui::TComponent*) { btnGridOutputClick(); };

  // The grid gets no number formats yet; ApplyGridFormats sets those after each opening of the
  // query. building_ falls last, once nothing more is set from code.
  BuildGrid();
  ApplyFormats();
  building_ = false;
}

TFrmBomRoutingCostsInquiry::~TFrmBomRoutingCostsInquiry() {
  // Both close while the data sources and the grid bound to them still exist, since members and
  // owned controls go after this body.
  qryRoutingCosts_.Close();
  qryBomInfo.Close();
}

void TFrmBomRoutingCostsInquiry::BuildGrid() {
  gridRoutingCosts_ = ui::Create<ui::TDBGrid>(this);
  gridRoutingCosts_->SetName("gridRoutingCosts_");
  gridRoutingCosts_->SetParent(this);
  gridRoutingCosts_->SetAlign(ui::TAlign::alClient);
  gridRoutingCosts_->ReadOnly = true;
  gridRoutingCosts_->ShowFooter = true;
  gridRoutingCosts_->KeyFieldName = "STAGE_UID";
  gridRoutingCosts_->AddBand("Routing Costs Inquiry");
  for (const TRoutingCostColumn& c : kRoutingCostColumns) {
    ui::TGridColumn* column = gridRoutingCosts_->CreateColumn(c.field, c.caption, std::string("col") + c.field);
    // The field holds T or F, which the check column maps to ticked and unticked.
    if (std::string(c.field) == "IS_OUTSIDE") {
      column->Kind = ui::TColumnKind::ckCheck;
      column->CheckedValue = "T";
      column->UncheckedValue = "F";
    }
  }
  for (const char* field : kRoutingHourFields)
    gridRoutingCosts_->ColumnByFieldName(field)->FooterKind = ui::TSummaryKind::skSum;
  for (const char* field : kRoutingCostFields)
    gridRoutingCosts_->ColumnByFieldName(field)->FooterKind = ui::TSummaryKind::skSum;
  gridRoutingCosts_->SetDataSource(&dsRoutingCosts_);
}

// The settings are read again when the screen opens; the grid's formats go on the procedure's fields,
// each time they are made.
void TFrmBomRoutingCostsInquiry::ApplyFormats() {
  core::LoadDecimalSettings();
  core::ApplyInvQtyFormat(edtJobQty);
  core::ApplyInvQtyFormat(edtRunSize);
}

// Hours and factors as plain numbers; costs at the unit-cost decimals and rates at two, with the home
// currency's symbol.
void TFrmBomRoutingCostsInquiry::ApplyGridFormats() {
  core::TDecimalSettingsObj& settings = core::GetDecimalSettings();
  auto column = [this](const char* field) { return gridRoutingCosts_->ColumnByFieldName(field); };
  for (const char* field : kRoutingPlainFields) core::SetNumberDisplayFormat(column(field), 2, false, false);
  // The unit-cost decimals hold in both modes: the radio buttons change what the procedure
  // returns, not the format.
  for (const char* field : kRoutingCostFields)
    core::SetCurrencyDisplayFormat(column(field), settings.GetUnitCostDecimals(), true, {});
  for (const char* field : kRoutingRateFields) core::SetCurrencyDisplayFormat(column(field), 2, true, {});
}

// Stores the values without running anything; RunInquiry must follow to show them.
void TFrmBomRoutingCostsInquiry::SetInquiry(const std::string& itemCode, const std::string& revision, double jobQty) {
  itemCode_ = itemCode;
  revision_ = revision;
  jobQty_ = jobQty;
}

// Shared by the first load, the check box, the radio buttons and Change Qty. Item, revision and
// quantity come from the stored members, the two options straight from the controls.
void TFrmBomRoutingCostsInquiry::RunInquiry() {
  qryBomInfo.Close();
  // Writes the quantity in force back into the box, so a typed but unconfirmed number is lost:
  // with jobQty_ at 10 and 50 typed, clicking Display Subcon runs for 10 and shows 10 again.
  edtJobQty->SetValue(jobQty_);
  qryRoutingCosts_.Close();
  qryRoutingCosts_.ParamByName("ITEMCODE").SetAsString(itemCode_);
  qryRoutingCosts_.ParamByName("REVISION").SetAsString(revision_);
  qryRoutingCosts_.ParamByName("JOB_QTY").SetAsFloat(jobQty_);
  qryRoutingCosts_.ParamByName("INCLUDE_SUBCON").SetAsInteger(chxSubCon->Checked() ? 1 : 0);
  qryRoutingCosts_.ParamByName("AS_UNIT_COSTS").SetAsInteger(rbUnitCosts->Checked() ? 1 : 0);
  qryRoutingCosts_.Open();
  ApplyGridFormats();
  // No sequences means no header either: the labels and images of an earlier run are wiped and the
  // bill is not looked up. The run size stays.
  if (qryRoutingCosts_.IsEmpty()) {
    for (ui::TLabel* l : {txtBomDescr, txtMethod, txtBomType, txtMethodStatus}) l->SetCaption("");
    imgBomNav->ClearPicture();
    imgMethodNav->ClearPicture();
    return;
  }
  LoadBomInfo();
}

// Reads the bill and its revision, with the type and status codes turned into names by CASE
// expressions in the SQL. Item and revision go in as literals through RoutingSqlText, so a blank
// one finds no row and clears the header.
void TFrmBomRoutingCostsInquiry::LoadBomInfo() {
  using coreui::TBomUtils;
  qryBomInfo.Close();
  qryBomInfo.SQL.SetText("SELECT L.PITEMCODE, I.DESCRIPT, L.PITEMCODE || ' - ' || I.DESCRIPT as BOM_DESCRIPTION, L.BOM_TYPE, " +
                    TBomUtils::BomTypeCaseSql("L.BOM_TYPE", "") + " as BOM_TYPE_DESCR, M.METHOD, M.METHOD_STATUS, " +
                    TBomUtils::MethodStatusNameCaseSql("M.METHOD_STATUS") +
                    " as METHOD_STATUS_DESCR FROM BOMLIST L JOIN ITEM I ON (L.PITEMCODE = I.ITEMCODE) JOIN BOMMASTER M "
                    "ON (L.PITEMCODE = M.PITEMCODE) WHERE L.PITEMCODE = " +
                    RoutingSqlText(itemCode_) + " AND M.METHOD = " + RoutingSqlText(revision_));
  qryBomInfo.Open();
  // Gives empty text when no row was found, which lets the four captions below clear without a
  // separate branch.
  auto text = [this](const char* field) { return qryBomInfo.IsEmpty() ? std::string() : qryBomInfo.FieldByName(field).AsString(); };
  txtBomDescr->SetCaption(text("BOM_DESCRIPTION"));
  txtMethod->SetCaption(text("METHOD"));
  txtBomType->SetCaption(text("BOM_TYPE_DESCR"));
  txtMethodStatus->SetCaption(text("METHOD_STATUS_DESCR"));
  if (qryBomInfo.IsEmpty()) {
    imgBomNav->ClearPicture();
    imgMethodNav->ClearPicture();
    return;
  }
  // The code becomes a type, the type an image index, and the index the PNG bytes of a glyph.
  // Trimming removes padding that could keep the code from matching.
  imgBomNav->LoadFromBytes(coreui::TBomImages::GlyphPng(static_cast<coreui::TBomImageKind>(
      coreui::TBomImages::BomTypeImageIndex(TBomUtils::BomTypeOfCode(base::Trim(text("BOM_TYPE"))), false))));
  imgMethodNav->LoadFromBytes(coreui::TBomImages::GlyphPng(static_cast<coreui::TBomImageKind>(
      coreui::TBomImages::MethodStatusImageIndex(TBomUtils::MethodStatusOfCode(text("METHOD_STATUS")), false))));
}

// Fetches the item's STDCOSTQTY, or 0 when the item is not found. The helper returns a query by
// reference, so it is closed here and not destroyed.
void TFrmBomRoutingCostsInquiry::LoadRunSize() {
  db::TQuery& q = core::OpenSqlQuery("select   I.STDCOSTQTY RUN_SIZE from   ITEM I where   I.ITEMCODE = " +
                                     RoutingSqlText(itemCode_));
  edtRunSize->SetValue(q.IsEmpty() ? 0 : q.FieldByName("RUN_SIZE").AsFloat());
  q.Close();
}

// Takes the typed quantity over. An unchanged number runs no query, and jobQty_ must be set before
// RunInquiry, which would otherwise write the old number back into the box.
void TFrmBomRoutingCostsInquiry::SpeedButton1Click() {
  const double entered = edtJobQty->Value();
  if (entered == jobQty_) return;
  jobQty_ = entered;
  RunInquiry();
  LoadRunSize();
}

void TFrmBomRoutingCostsInquiry::btnGridOutputClick() {
  if (gridRoutingCosts_->CanFocus()) gridRoutingCosts_->SetFocus();
  gridRoutingCosts_->BeginUpdate();
  // Ends the update when the method is left, also by an exception, so the grid cannot stay frozen.
  struct TEndGridUpdate {
    ui::TDBGrid* grid;
    ~TEndGridUpdate() { grid->EndUpdate(); }
  } endUpdate{gridRoutingCosts_};
  coreui::TFrmGridOutput::ExecuteNoTitle(gridRoutingCosts_, &options_);
}

// The inquiry runs before ShowModal, so the window opens filled. A failure at any step frees the
// form and passes the error on; without that the form would live on until the application, its
// owner, goes.
void TFrmBomRoutingCostsInquiry::ShowRoutingCosts(const std::string& itemCode, const std::string& revision,
                                                  double jobQty) {
  auto* form = ui::Create<TFrmBomRoutingCostsInquiry>(&ui::Application());
  try {
    form->SetInquiry(itemCode, revision, jobQty);
    form->RunInquiry();
    form->LoadRunSize();
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace bom
