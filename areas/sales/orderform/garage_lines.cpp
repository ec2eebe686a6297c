// The lines page of the order and job form: adding, filling, checking and saving lines, their prices,
// discounts, margins, currency prices, tax codes and amounts, and the uninvoiced totals of the open order.
#include <algorithm>
#include <cmath>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/jobs/job/garage_jr.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/sales/orderform/flag_scope.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/one_off_item.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/round_cents.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/text_metrics.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// The date cells' button: a calendar leaf with its rings and a day marked.
coreui::TGlyphRaster DateButtonGlyph() {
  using coreui::Rgb;
  // Order of drawing matters here: the page is laid down first, and the header, rings, days and
  // marked day are painted over it.
  coreui::TGlyphRaster r;
  const coreui::TRgba ink = Rgb(0x404040);
  r.Box(1, 3, 14, 14, Rgb(0xFFFFFF), ink);
  r.Fill(2, 4, 13, 6, Rgb(0xC62828));
  r.Fill(4, 1, 4, 4, ink), r.Fill(11, 1, 11, 4, ink);
  // Four columns at x 3, 6, 9 and 12 in three rows at y 8, 10 and 12, two pixels wide per day.
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) r.Fill(x, y, x + 1, y, Rgb(0x808080));
  // Painted last because it covers one of the grey days, the one at x 9 and y 10.
  r.Fill(9, 10, 10, 12, Rgb(0x1C6ED8));
  return r;
}

// Keeps the unit price and the foreign price from recomputing each other while one of them is written.
bool currencyGuard = false;

using core::RoundCents;
// The company's settings are asked for at each call and not kept here, so a changed number of
// decimals takes effect at once.
double RoundUnitPrice(double value) { return core::GetDecimalSettings().RoundUnitPrice(value); }
// For roundings with a fixed number of decimals, where the company's price setting must not
// decide.
double At(int decimals, double value) { return core::MathUtils().RoundHalfAway(decimals, value); }


// Sets the flag around one write and clears it afterwards, whatever it was before.
template <class F>
void WithFlagCleared(bool& flag, F&& write) {
  // While the flag is up, the change handlers that test it return early, so the write does not
  // start a recalculation in the opposite direction. Because the flag ends up down and is not
  // restored, the next price write after this one is free to recompute the discount;
  // PriceStockLineForCustomer relies on that.
  flag = true;
  try {
    write();
  } catch (...) {
    // A handler behind the write may throw or abort. Were the flag left up, later edits of the
    // same fields would be taken for internal writes and ignored.
    flag = false;
    throw;
  }
  flag = false;
}

// Groups thousands and shows up to six decimals without padding zeros, so 1234.5 appears as
// 1,234.5 in the quantity messages.
std::string FormatQty(double value) { return base::FormatFloat("#,0.######", value); }

}  // namespace

// ---- Helpers

bool TfrmJobs::IsSalesOrQuote() const {
  // Templates pass this test too. Rules that must spare templates use IsSalesOrderNotTemplate
  // instead.
  return core::CurrentJobListMode == "SalesJobs" || core::CurrentJobListMode == "QuoteJobs";
}

// The credit block, the AmountChanged mark and the check of the linked job hang on this test, so
// templates and quotes escape them.
bool TfrmJobs::IsSalesOrderNotTemplate() const { return core::CurrentJobListMode == "SalesJobs" && !IsTemplate(); }

std::string TfrmJobs::JobStatus() const {
  // The const is cast away just to reach the table's accessors; nothing is written through this
  // reference.
  auto& jobs = const_cast<db::TTable&>(tblJobs);
  // With no job open the result is an empty string, so a comparison with a named status simply
  // fails.
  return jobs.Active() && !jobs.IsEmpty() ? jobs.FieldByName("JOBSTATS").AsString() : std::string();
}

void TfrmJobs::RefreshEntryBlockedFlags() {
  // Both flags go down before the early return, so a former customer's block cannot linger when
  // another list mode is shown or the job table is empty.
  SOEntryBlocked = SOCreditFlag = false;
  if (!tblJobs.Active() || tblJobs.IsEmpty() || core::CurrentJobListMode != "SalesJobs") return;
  const std::string customer = tblJobs.FieldByName("CUSTNAME").AsString();
  const core::TCustCreditSettings settings = core::TCustUtils::GetCustCreditSettings(customer);
  SOEntryBlocked = settings.SOBlocked;
  // This flag goes no further than the text shown by ShowSOEntryBlocked. On this page it is
  // SOEntryBlocked that decides whether a line is refused.
  SOCreditFlag = !core::TCustUtils::CreditWithinLimit(customer, AccountingConfig(), settings);
}

// Takes the values that later steps compare with or go back to: QTYChange restores the quantity,
// and BeforePost compares the actual quantity and the amount. It runs after each scroll and again
// before an edit, so it must be called before the first field of the line changes.
void TfrmJobs::RememberEditStartValues() {
  if (!tblJobdet.Active() || tblJobdet.IsEmpty()) return;
  editStartQty_ = tblJobdet.FieldByName("QTY").AsFloat();
  editStartActQty_ = tblJobdet.FieldByName("ACTQTY").AsFloat();
  // Price and tax are rounded to cents separately before they are added, in the same way as in
  // BeforePost. Rounding the sum alone could differ by a cent and make an untouched line look
  // changed.
  editStartAmount_ =
      RoundCents(tblJobdet.FieldByName("EXTPRICE").AsFloat()) + RoundCents(tblJobdet.FieldByName("TAX").AsFloat());
}

// Just these two names are known; a call with another name does nothing.
void TfrmJobs::SetToolButtonEnabled(const std::string& name, bool enabled) {
  if (name == "bbnDelete") bbnDelete->SetEnabled(enabled);
  else if (name == "bbnCancel") bbnCancel->SetEnabled(enabled);
}

// Runs from the AfterOpen event of the lines, because the fields are looked up by name and need
// the open table. The change handlers take no argument and read the current line themselves.
void TfrmJobs::AttachLineFieldEvents() {
  auto on = [this](const char* field, void (TfrmJobs::*handler)()) {
    tblJobdet.FieldByName(field).OnChange = [this, handler](db::TField&) { (this->*handler)(); };
  };
  // A validate handler refuses the new value by throwing or aborting.
  auto validate = [this](const char* field, void (TfrmJobs::*handler)()) {
    tblJobdet.FieldByName(field).OnValidate = [this, handler](db::TField&) { (this->*handler)(); };
  };
  on("LINETYPE", &TfrmJobs::tblJobdet_LINETYPEChange);
  on("REFID", &TfrmJobs::tblJobdet_REFIDChange);
  on("STAGEID", &TfrmJobs::tblJobdet_STAGEIDChange);
  on("QTY", &TfrmJobs::tblJobdet_QTYChange);
  on("ACTQTY", &TfrmJobs::tblJobdet_ACTQTYChange);
  on("COMPLETED", &TfrmJobs::tblJobdet_COMPLETEDChange);
  on("SUPPNAME", &TfrmJobs::tblJobdet_SUPPNAMEChange);
  on("EXTCOST", &TfrmJobs::tblJobdet_EXTCOSTChange);
  on("OLDPRICE", &TfrmJobs::tblJobdet_OLDPRICEChange);
  on("DISCOUNTPRICE", &TfrmJobs::tblJobdet_DISCOUNTPRICEChange);
  on("UNITPRCE", &TfrmJobs::tblJobdet_UNITPRCEChange);
  on("UNITCOST", &TfrmJobs::tblJobdet_UNITCOSTChange);
  on("FXUNITPRCE", &TfrmJobs::tblJobdet_FXUNITPRCEChange);
  on("CURRATE", &TfrmJobs::tblJobdet_CURRATEChange);
  on("TAXACTC", &TfrmJobs::tblJobdet_TAXACTCChange);
  on("TAX", &TfrmJobs::tblJobdet_TAXChange);
  validate("REFID", &TfrmJobs::tblJobdet_REFIDValidate);
  validate("QTY", &TfrmJobs::tblJobdet_QTYValidate);
  validate("ACTCOST", &TfrmJobs::tblJobdet_ACTCOSTValidate);
  validate("COSTRATIO", &TfrmJobs::tblJobdet_COSTRATIOValidate);
  // The grid's pick list and a value set from code meet in the same check. It is handed the new
  // text, and its Abort is what keeps a refused type out of the line.
  tblJobdet.FieldByName("LINETYPE").OnValidate = [this](db::TField& f) { dbJobDetlLINETYPECloseUp(f.AsString()); };
  AttachFormulaFieldEvents();

  ApplyLineDecimalFormats();
  for (const char* amount : {"EXTPRICE", "EXTCOST", "TAX", "POTAX", "FXEXTPRICE", "FXTAX"})
    tblJobdet.FieldByName(amount).DisplayFormat = "#,0.00";
  // Both fields hold percent figures and not fractions: 25 stands for 25 percent, and the price
  // handlers divide by 100.
  tblJobdet.FieldByName("MARGIN").DisplayFormat = "####0.0%";
  tblJobdet.FieldByName("DISCOUNTPRICE").DisplayFormat = "0.##,%;-0.##,%";
}

// The company's decimals as last read: at each showing of the form and each opening of the lines.
void TfrmJobs::ApplyLineDecimalFormats() {
  if (!tblJobdet.Active()) return;
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  // Goes through the column's own field name, so column and field cannot drift apart in the lists
  // below.
  auto field = [this](ui::TGridColumn* column) { return &tblJobdet.FieldByName(column->FieldName()); };
  for (ui::TGridColumn* price : {dbJobDetlOLDPRICE, dbJobDetlUNITPRCE, dbJobDetlColumnFXUNITPRCE})
    decimals.SetUnitPriceDisplayFormat(field(price));
  for (ui::TGridColumn* cost : {dbJobDetlUNITCOST, dbJobDetlACTCOST}) decimals.SetUnitCostDisplayFormat(field(cost));
  decimals.SetInvQtyDisplayFormat(field(dbJobDetlQTY));
  // The details page's rows keep formats of their own.
  for (ui::TGridColumn* shown : {dbJobDetlOLDPRICE, dbJobDetlUNITPRCE, dbJobDetlColumnFXUNITPRCE, dbJobDetlUNITCOST,
                                 dbJobDetlACTCOST, dbJobDetlQTY}) {
    shown->PropertiesChanged();
    // The row is found by the column's name with "Row" added, as BuildLinesPage names it. If
    // either name changes, the row is no longer found and keeps its old format without an error.
    if (ui::TInspectorRow* row = dbJobDetlInspector->FindRow(shown->Name() + "Row"))
      row->DisplayFormat = field(shown)->DisplayFormat;
  }
  dbJobDetlInspector->Invalidate();
}

// ---- The page

void TfrmJobs::BuildLinesPage() {
  // The order of the parts matters: columns come before the inspector, which makes its rows from
  // them, and the tables are wired last. There is no call to open a table in here, so the events
  // first run when the lines are opened later.
  Panel24 = MakeControl<ui::TPanel>(tbsDetail, "Panel24");
  Panel24->SetAlign(ui::TAlign::alTop);
  Panel24->SetHeight(34);
  Panel24->SetCaption("");
  bbnAddLine = MakeControl<ui::TButton>(Panel24, "bbnAddLine", "Ne&w Line");
  bbnAddLine->SetHint("Create a new line");
  bbnAddLine->SetBounds(4, 4, 90, 26);
  bbnCancel = MakeControl<ui::TButton>(Panel24, "bbnCancel", "Cancel");
  bbnCancel->SetBounds(98, 4, 90, 26);
  // Stays off until AfterInsert or AfterEdit reports a line in progress; AfterPost and AfterCancel
  // switch it off again.
  bbnCancel->SetEnabled(false);
  nfBtn9 = MakeControl<ui::TButton>(Panel24, "nfBtn9", "Availability");
  nfBtn9->SetBounds(192, 4, 90, 26);
  bbnAddLine->OnClick = [this](ui::TComponent*) { bbnAddLineClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  pnlDetailCurrency = MakeControl<ui::TPanel>(Panel24, "pnlDetailCurrency");
  pnlDetailCurrency->SetBounds(300, 0, 560, 34);
  pnlDetailCurrency->SetCaption("");
  // ShowDetailCurrencyPanel hands these six on by position, so their order must match the order of
  // arguments there.
  const char* fxNames[] = {"lblDetailFXCode", "lblDetailFXDescription", "lblDetailFXRate", "lblDetailFXInverse",
                           "lblDetailFXNote", "shpDetailFX"};
  for (int i = 0; i < 6; ++i) {
    lblDetailFX[i] = MakeControl<ui::TLabel>(pnlDetailCurrency, fxNames[i]);
    // The last label starts at 4 + 92 * 5 = 464 and ends at 552, just inside the panel's width of
    // 560. A seventh would need a wider panel.
    lblDetailFX[i]->SetBounds(4 + 92 * i, 10, 88, 15);
  }
  // Shown once a line or order with a currency is current; ShowDetailCurrencyPanel decides.
  pnlDetailCurrency->SetVisible(false);

  dbJobDetl->AddBand("Job Details Listing");
  // The name given here is more than a label: it is also the stem of the inspector row's name.
  auto column = [this](const char* field, const char* caption, const std::string& name) {
    ui::TGridColumn* c = dbJobDetl->CreateColumn(field, caption, name);
    c->SetWidth(70);
    return c;
  };
  dbJobDetlJOBNO = column("JOBNO", "Job No", "dbJobDetlJOBNO");
  dbJobDetlJOBNO->SetVisible(false);
  dbJobDetlSORTNO = column("SORTNO", "Line No", "dbJobDetlSORTNO");
  dbJobDetlSORTNO->SetWidth(50);
  dbJobDetlLINETYPE = column("LINETYPE", "Line Type", "dbJobDetlLINETYPE");
  dbJobDetlLINETYPE->Kind = ui::TColumnKind::ckPickList;
  // The type can be changed on a new line alone. NewRecord opens the column, and finding the
  // reference, posting, cancelling or deleting closes it again.
  dbJobDetlLINETYPE->ReadOnly = true;
  dbJobDetlREFID = column("REFID", "Reference ID", "dbJobDetlREFID");
  dbJobDetlREFID->SetWidth(110);
  dbJobDetlDESCRIPT = column("DESCRIPT", "Description", "dbJobDetlDESCRIPT");
  dbJobDetlDESCRIPT->SetWidth(200);
  dbJobDetlDESCRIPT->FooterKind = ui::TSummaryKind::skCount;
  dbJobDetlTYPEs = column("TYPES", "Cost Class", "dbJobDetlTYPEs");
  dbJobDetlUNIT = column("UNIT", "UM", "dbJobDetlUNIT");
  dbJobDetlUNIT->SetWidth(40);
  // Opened by AfterScroll and by the choice of the line type for freeform lines of orders and
  // quotes; elsewhere the unit comes from the item or descriptor.
  dbJobDetlUNIT->ReadOnly = true;
  dbJobDetlColumnINOUT = column("INOUT", "In/Out", "dbJobDetlColumnINOUT");
  dbJobDetlColumn39 = column("COSTRATIO", "Cost Ratio", "dbJobDetlColumn39");
  dbJobDetlQTY = column("QTY", "Qty", "dbJobDetlQTY");
  dbJobDetlACTQTY = column("ACTQTY", "Act Qty", "dbJobDetlACTQTY");
  dbJobDetlQLENGTH = column("QLENGTH", "Length", "dbJobDetlQLENGTH");
  dbJobDetlQWIDTH = column("QWIDTH", "Width", "dbJobDetlQWIDTH");
  dbJobDetlCFACTOR = column("CFACTOR", "Factor", "dbJobDetlCFACTOR");
  dbJobDetlCONSTANT = column("CONSTANT", "Proportion", "dbJobDetlCONSTANT");
  dbJobDetlOLDPRICE = column("OLDPRICE", "Reference Price", "dbJobDetlOLDPRICE");
  dbJobDetlDISCOUNTPRICE = column("DISCOUNTPRICE", "Discount", "dbJobDetlDISCOUNTPRICE");
  dbJobDetlUNITPRCE = column("UNITPRCE", "Price", "dbJobDetlUNITPRCE");
  dbJobDetlUNITCOST = column("UNITCOST", "Est Cost", "dbJobDetlUNITCOST");
  // The caption is chosen once, when the page is built, by the same setting that RecalcLineMargin
  // and the button of this column ask at each use.
  dbJobDetlMARGIN = column("MARGIN", core::IsMarginPricing() ? "Margin" : "Markup", "dbJobDetlMARGIN");
  // Typing into this column is swallowed by dbJobDetlKeyPress. The button is the way in, and it
  // changes the price from which the percentage follows.
  dbJobDetlMARGIN->Kind = ui::TColumnKind::ckButton;
  dbJobDetlEXTPRICE = column("EXTPRICE", "Total Price", "dbJobDetlEXTPRICE");
  dbJobDetlEXTPRICE->FooterKind = ui::TSummaryKind::skSum;
  dbJobDetlEXTCOST = column("EXTCOST", "Total Cost", "dbJobDetlEXTCOST");
  dbJobDetlEXTCOST->FooterKind = ui::TSummaryKind::skSum;
  dbJobDetltaxactlookup = column("TAXACTC", "Tax Code", "dbJobDetltaxactlookup");
  dbJobDetltaxactlookup->Kind = ui::TColumnKind::ckButton;
  // A calculated field without a place in the table; tblJobdet_CalcFields turns the stored origin
  // number into text.
  dbJobDetlTaxOriginStr = column("TAXORIGIN_STR", "Tax Source", "dbJobDetlTaxOriginStr");
  dbJobDetlTAX = column("TAX", "Sales", "dbJobDetlTAX");
  dbJobDetlPOTAX = column("POTAX", "Purchase Tax", "dbJobDetlPOTAX");
  dbJobDetlColumn34 = column("REQDATE", "Required", "dbJobDetlColumn34");
  dbJobDetlColumn34->Kind = ui::TColumnKind::ckDate;
  dbJobDetlJOBDETL_EXPECTED_SHIP_DATE =
      column("JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship", "dbJobDetlJOBDETL_EXPECTED_SHIP_DATE");
  dbJobDetlJOBDETL_EXPECTED_SHIP_DATE->Kind = ui::TColumnKind::ckDate;
  ilGarage = ui::Create<ui::TImageList>(this);
  ilGarage->SetName("ilGarage");
  ilGarage->Width = ilGarage->Height = coreui::TGlyphRaster::kSize;
  DateButtonGlyph().AddTo(*ilGarage);
  dbJobDetlColumn34->Images = dbJobDetlJOBDETL_EXPECTED_SHIP_DATE->Images = ilGarage;
  // Room for a whole date beside the button.
  const int dateWidth = ui::TextWidthPx(dbJobDetl->Font(), base::ShortDateText(base::TDateTime(47482))) + kDateButtonWidth + 12;
  // Takes the larger width, so a short date format cannot make the columns narrower than the
  // default.
  for (ui::TGridColumn* c : {dbJobDetlColumn34, dbJobDetlJOBDETL_EXPECTED_SHIP_DATE})
    c->SetWidth(std::max(c->Width(), dateWidth));
  dbJobDetlStage = column("STAGEID", "Sequence", "dbJobDetlStage");
  dbJobDetlStageWC = column("StageWC", "Work Centre", "dbJobDetlStageWC");
  dbJobDetlSUPPNAME = column("SUPPNAME", "Subcon Supplier", "dbJobDetlSUPPNAME");
  dbJobDetlSUPPNAME->Kind = ui::TColumnKind::ckButton;
  dbJobDetlPONAME = column("PONAME", "Subcon PO", "dbJobDetlPONAME");
  dbJobDetllookwarr = column("WARRCODE", "Warranty", "dbJobDetllookwarr");
  dbJobDetlColumn40 = column("BILLCUST", "Billing Customer", "dbJobDetlColumn40");
  dbJobDetlCOMPLETED = column("COMPLETED", "Completed", "dbJobDetlCOMPLETED");
  dbJobDetlCOMPLETED->Kind = ui::TColumnKind::ckCheck;
  dbJobDetlACTCOST = column("ACTCOST", "Actual Cost", "dbJobDetlACTCOST");
  dbJobDetlREFDATE = column("REFDATE", "Ref Date", "dbJobDetlREFDATE");
  dbJobDetlREFCODE = column("REFCODE", "Ref Code", "dbJobDetlREFCODE");
  dbJobDetlISPHANTOM = column("ISPHANTOM", "Phantom", "dbJobDetlISPHANTOM");
  dbJobDetlBOMMETHOD = column("BOMMETHOD", "Revision", "dbJobDetlBOMMETHOD");
  dbJobDetlUSDF1 = column("USDF1", "CTO Job", "dbJobDetlUSDF1");
  dbJobDetlColumnFXUNITPRCE = column("FXUNITPRCE", "Foreign Price", "dbJobDetlColumnFXUNITPRCE");
  dbJobDetlColumnFXUNITPRCE->FooterKind = ui::TSummaryKind::skAverage;
  dbJobDetlColumnFXEXTPRICE = column("FXEXTPRICE", "Foreign Total", "dbJobDetlColumnFXEXTPRICE");
  dbJobDetlColumnFXEXTPRICE->FooterKind = ui::TSummaryKind::skSum;
  dbJobDetlColumnFXTAX = column("FXTAX", "Foreign Tax", "dbJobDetlColumnFXTAX");
  // Hidden as designed: the screen configuration of the job type shows what its class group needs.
  for (ui::TGridColumn* hidden :
       {dbJobDetlColumnINOUT, dbJobDetlColumn39, dbJobDetlQLENGTH, dbJobDetlQWIDTH, dbJobDetlCFACTOR,
        dbJobDetlCONSTANT, dbJobDetlPOTAX, dbJobDetlStage, dbJobDetlStageWC, dbJobDetlREFDATE, dbJobDetlREFCODE,
        dbJobDetlISPHANTOM, dbJobDetlBOMMETHOD, dbJobDetlColumn40, dbJobDetlACTCOST, dbJobDetlCOMPLETED})
    hidden->SetVisible(false);
  dbJobDetl->ShowFooter = true;
  // Tab out of the reference fills the line and stays on it, as the grid's cells are entered in turn.
  dbJobDetl->TabMovesColumns = true;

  // The grid on the first sub-page, an inspector over the same line on "Details".
  pgDetail = MakeControl<ui::TPageControl>(tbsDetail, "pgDetail");
  pgDetail->SetAlign(ui::TAlign::alClient);
  auto subPage = [this](const char* name, const char* caption) {
    auto* sheet = new ui::TTabSheet(this);
    sheet->SetName(name);
    sheet->SetPageControl(pgDetail);
    sheet->SetCaption(caption);
    return sheet;
  };
  tbsDetailLines = subPage("tbsDetailLines", "Lines");
  tbsDetailInspector = subPage("tbsDetailInspector", "Details");
  pgDetail->SetActivePage(tbsDetailLines);
  // The grid exists before this page is built and is moved here onto the first sub-page.
  dbJobDetl->SetParent(tbsDetailLines);
  dbJobDetl->SetAlign(ui::TAlign::alClient);
  dbJobDetlInspector = MakeControl<ui::TInspector>(tbsDetailInspector, "dbJobDetlInspector");
  dbJobDetlInspector->SetAlign(ui::TAlign::alClient);
  // Hidden grid columns get a row as well, so the details page can show values that the grid
  // leaves out for the job type.
  for (int i = 0; i < dbJobDetl->ColumnCount(); ++i) {
    ui::TGridColumn* c = dbJobDetl->Columns(i);
    if (c == dbJobDetlJOBNO) continue;
    ui::TInspectorRow row;
    row.Name = c->Name() + "Row";
    row.FieldName = c->FieldName();
    row.Caption = c == dbJobDetlOLDPRICE ? std::string("Base Price") : c->Caption();
    // The tax source and the work centre are calculated, and the margin follows from price and
    // cost, so typing into these rows would have nothing to store.
    row.ReadOnly = c == dbJobDetlTaxOriginStr || c == dbJobDetlStageWC || c == dbJobDetlMARGIN;
    dbJobDetlInspector->AddRow(row);
  }
  dbJobDetlInspector->SetDataSource(&dsJobdet);

  // This event is what fills a line: leaving the reference column starts the lookup of the item or
  // descriptor.
  dbJobDetl->OnFocusedColumnChanged = [this](ui::TComponent*) { dbJobDetlChangeColumn(dbJobDetl->FocusedColumn()); };
  dbJobDetl->OnFocusedRowChanged = [this](ui::TComponent*) { dbJobDetlChangeNode(); };
  dbJobDetl->OnEnter = [this](ui::TComponent*) { dbJobDetlEnter(); };
  dbJobDetl->OnExit = [this](ui::TComponent*) { dbJobDetlExit(); };
  dbJobDetl->OnKeyPress = [this](ui::TComponent*, char32_t& key) { dbJobDetlKeyPress(key); };
  dbJobDetl->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    dbJobDetlMouseDown(button, shift, x, y);
  };
  dbJobDetl->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { dbJobDetlCustomDrawCell(info); };
  dbJobDetlMARGIN->OnButtonClick = [this](ui::TGridColumn&, int) { dbJobDetlMARGINButtonClick(); };
  dbJobDetlSUPPNAME->OnButtonClick = [this](ui::TGridColumn&, int) { dbJobDetlSUPPNAMEButtonClick(); };
  // Must exist before the lines are opened, because AfterScroll and several change handlers pass
  // the shipping flag to it without a null test.
  TaxCodeLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  TaxCodeLookup->BindGridColumn(dbJobDetltaxactlookup);

  // The job's operations, and the lines of the current one.
  tblOperations.TableName = "OPERATIONS";
  // Two master links in a row: the job selects its operations by JOBNO, and the current operation
  // selects its lines by UNIID. The grid therefore shows the lines of one operation, while the
  // totals at the end of the code query the whole job.
  tblOperations.IndexFieldNames = "JOBNO";
  tblOperations.MasterFields = "JOBNO";
  tblOperations.SetMasterSource(&dsJobs);
  dsOperations.SetDataSet(&tblOperations);
  tblJobdet.Name = "tblJobdet_";
  // OPERUNIID has to come first, as it is the field matched with the master's UNIID. SORTNO then
  // gives the order on screen, and JOBDETNO settles lines with equal numbers.
  tblJobdet.IndexFieldNames = "OPERUNIID;SORTNO;JOBDETNO";
  tblJobdet.MasterFields = "UNIID";
  tblJobdet.SetMasterSource(&dsOperations);
  tblJobdet.AddCalcField("TAXORIGIN_STR", db::TFieldType::ftString, 40);
  tblJobdet.AddCalcField("StageWC", db::TFieldType::ftString, 30);
  dsJobdet.SetDataSet(&tblJobdet);
  // The lines depend on a current operation, so the operations are opened first; without an open
  // job there is nothing to open them for.
  tblJobdet.BeforeOpen = [this](db::TDataSet&) {
    if (!tblOperations.Active() && tblJobs.Active()) tblOperations.Open();
  };
  // Field events are attached at each opening, and the display formats are applied in the same
  // call.
  tblJobdet.AfterOpen = [this](db::TDataSet&) { AttachLineFieldEvents(); };
  tblJobdet.OnNewRecord = [this](db::TDataSet&) { tblJobdet_NewRecord(); };
  tblJobdet.BeforeInsert = [this](db::TDataSet&) { tblJobdet_BeforeInsert(); };
  tblJobdet.AfterInsert = [this](db::TDataSet&) { tblJobdet_AfterInsert(); };
  tblJobdet.BeforeEdit = [this](db::TDataSet&) { tblJobdet_BeforeEdit(); };
  tblJobdet.AfterEdit = [this](db::TDataSet&) { tblJobdet_AfterEdit(); };
  tblJobdet.BeforePost = [this](db::TDataSet&) { tblJobdet_BeforePost(); };
  // A bulk copy writes its lines without the check for a closed job; a write of a single line goes
  // through it.
  tblJobdet.BeforeWrite = [this](db::TDataSet& line) {
    if (!bulkCopy_) RefuseEditOfClosedJob(line);
  };
  tblJobdet.AfterPost = [this](db::TDataSet&) { tblJobdet_AfterPost(); };
  tblJobdet.AfterCancel = [this](db::TDataSet&) { tblJobdet_AfterCancel(); };
  tblJobdet.BeforeDelete = [this](db::TDataSet&) { tblJobdet_BeforeDelete(); };
  tblJobdet.AfterDelete = [this](db::TDataSet&) { tblJobdet_AfterDelete(); };
  tblJobdet.AfterScroll = [this](db::TDataSet&) { tblJobdet_AfterScroll(); };
  tblJobdet.BeforeScroll = [this](db::TDataSet&) { tblJobdet_BeforeScroll(); };
  tblJobdet.OnCalcFields = [this](db::TDataSet&) { tblJobdet_CalcFields(); };
}

// ---- Adding a line

bool TfrmJobs::CanAddLines() {
  if (tnJobs->ActivePage() != tbsDetail) return false;  // the routing and invoicing pages add their own rows
  // A line carries the UNIID of its operation, which NewRecord copies, so without a current
  // operation it would belong nowhere.
  if (!tblOperations.Active() || tblOperations.IsEmpty()) return false;
  if (tblOperations.FieldByName("STATUS").AsString() == "Completed") return false;
  const std::string status = JobStatus();
  const std::string& mode = core::CurrentJobListMode;
  if (status == "FINISHED" || status == "CLOSED") {
    // Two modes get an explanation. In others, quotes among them, the new line is refused without
    // a message.
    if (mode == "SalesJobs")
      ui::MessageDlg("You cannot create a new line when the SO status is FINISHED or CLOSED. To be able to create a "
                     "new line, change the SO status to ORDERED.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    else if (mode == "MakeJobs")
      ui::MessageDlg("You cannot create a new line when the job status is FINISHED or CLOSED.  To be able to create "
                     "a new line, change the job status to RELEASED.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  // Asked here so that the refusal comes before views are switched or a pending line is posted.
  // BeforeInsert repeats the test for insertions that do not start at the button.
  if (IsSalesOrderNotTemplate() && SOEntryBlocked) {
    core::TCustUtils::ShowSOEntryBlocked("INSERT", SOEntryBlocked, SOCreditFlag);
    return false;
  }
  return true;
}

void TfrmJobs::bbnAddLineClick() {
  if (!CanAddLines()) return;
  const std::string& mode = core::CurrentJobListMode;
  // A narrowed view may hide the columns a new line is typed into.
  for (ui::TRadioGroup* view : {RadioGroupNormal, RadioGroupSale})
    if (view->Visible()) view->SetItemIndex(0);
  if (!tblJobdet.Active()) tblJobdet.Open();
  std::string stage;
  if (mode == "MakeJobs") {
    std::string workCentre;
    // Asked before Append, while the form still stands on the line that was current; the answer is
    // kept in a local and written afterwards.
    jobs::TGarageJr::Instance().GetDefaultLineStage(*this, stage, workCentre);
  } else if (tblJobdet.IsEditing()) {
    // Saves the line in progress first. If BeforePost refuses it, Append is not reached and the
    // user stays on the line to be corrected.
    tblJobdet.Post();
  }
  tblJobdet.Append();
  // NewRecord clears STAGEID during Append, so a default written earlier would be lost.
  if (!stage.empty()) tblJobdet.FieldByName("STAGEID").SetAsString(stage);
  // The button took the focus from the grid: what the user types next belongs in the new line's reference.
  if (dbJobDetl->CanFocus()) dbJobDetl->SetFocus();
  dbJobDetl->SetFocusedColumn(dbJobDetlREFID);
  // Set by hand because the reference may already have been the focused column, in which case no
  // column change reports the visit. Without it, leaving the column would not fill the line.
  refVisited_ = true;
  // Added while the outputs are shown, the line is an output (else the view would hide it); the operation's
  // first one is its primary output.
  if (mode == "MakeJobs" && IOPanel->Visible() && RadioGroup1->ItemIndex() == 1) {
    // Asks the stored lines and not the grid: the new line is already in the data set but not yet
    // in the table, so it does not count itself. In an empty operation the result is "T", in
    // others "F".
    const bool hasLines = core::RoutineHasRow("select 1 from JOBDETL where OPERUNIID = :OPERUNIID",
                                              {{"OPERUNIID", tblOperations.FieldByName("UNIID").AsFloat()}});
    tblJobdet.FieldByName("INOUT").SetAsString("Output");
    tblJobdet.FieldByName("COSTRATIO").SetAsFloat(0);
    tblJobdet.FieldByName("PRIMOUT").SetAsString(hasLines ? "F" : "T");
  }
}

void TfrmJobs::tblJobdet_NewRecord() {
  // Lines of a bulk copy get none of these defaults.
  if (bulkCopy_) return;
  db::TTable& line = tblJobdet;
  // Keeps the handlers that test filling_ quiet, so setting defaults raises no question, stage
  // update or recalculation.
  TFlagScope fill(filling_);
  line.FieldByName("JOBNO").SetValue(tblJobs.FieldByName("JOBNO").Value());
  line.FieldByName("OPERUNIID").SetValue(tblOperations.FieldByName("UNIID").Value());
  line.FieldByName("CONSTANT").SetAsFloat(1);
  line.FieldByName("STAGEID").Clear();
  line.FieldByName("SHIPQTY").SetAsFloat(0);
  line.FieldByName("INOUT").SetAsString("Input");
  // The number is drawn now and not at posting, because stage links made while the line is still
  // being typed already refer to it.
  line.FieldByName("JOBDETNO").SetAsFloat(shell::GetNextUniqueNo());
  line.FieldByName("BILLCUST").SetValue(tblJobs.FieldByName("CUSTNAME").Value());
  line.FieldByName("LINETYPE").SetAsString("Stock");
  // The one place that opens the type column; the default above can be changed until the reference
  // has been found.
  dbJobDetlLINETYPE->ReadOnly = false;
  line.FieldByName("SORTNO").SetAsFloat(core::TJobUtils::GetNextJobDetlSortNo(tblOperations.FieldByName("UNIID").AsFloat()));
  // Lines outside the "Make Jobs" class group start with the order's date as both required and
  // expected ship date. The time of day is dropped, so a need date at 14:30 gives plain midnight
  // of that day.
  if (core::TJobUtils::GetJobTypeClassGroup(tblJobs.FieldByName("JOBTYPE").AsString()) != "Make Jobs" &&
      !tblJobs.FieldByName("NEEDDATE").IsNull()) {
    const base::TDateTime need = base::DateOf(tblJobs.FieldByName("NEEDDATE").AsDateTime());
    line.FieldByName("REQDATE").SetAsDateTime(need);
    line.FieldByName("JOBDETL_EXPECTED_SHIP_DATE").SetAsDateTime(need);
  }
  // A new line has no stored actual quantity, so BeforePost sees whatever is entered as a change
  // and supplies the actual cost.
  editStartActQty_ = 0;
  const std::string currency = tblJobs.FieldByName("FCURRENCY").AsString();
  // An order without a currency counts as being in the home currency.
  line.FieldByName("CURCODE").SetAsString(currency.empty() ? core::TFXUtils::GetDefaultCurrencyCode() : currency);
  const double rate = tblJobs.FieldByName("CURRATE").AsFloat();
  // A missing or zero rate becomes 1, which makes foreign and home prices equal and gives
  // FXUNITPRCEChange a usable divisor.
  line.FieldByName("CURRATE").SetAsFloat(rate != 0 ? rate : 1);
  line.FieldByName("ACTQTY").SetAsFloat(0);
  line.FieldByName("SUBCON_SERV_ELIGIBLE").SetAsString("F");
  line.FieldByName("JOBDETL_SOURCE").SetAsInteger(0);
  // One reading serves both fields, so time and date cannot fall on different sides of midnight.
  const base::TDateTime now = core::GetServerTimestamp();
  line.FieldByName("JOBDETL_CREATETIME").SetAsDateTime(now);
  line.FieldByName("JOBDETL_CREATEDATE").SetAsDateTime(base::DateOf(now));
  line.FieldByName("JOBDETL_UNAMESID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
}

void TfrmJobs::tblJobdet_BeforeInsert() {
  // Guards insertions that reach the data set without passing CanAddLines. Abort stops the insert
  // before a record exists.
  if (IsSalesOrderNotTemplate() && !bulkCopy_ && SOEntryBlocked) {
    core::TCustUtils::ShowSOEntryBlocked("INSERT", SOEntryBlocked, SOCreditFlag);
    base::Abort();
  }
}

void TfrmJobs::tblJobdet_AfterInsert() {
  if (bulkCopy_) return;
  if (IsSalesOrderNotTemplate()) AmountChanged = true;
  SetToolButtonEnabled("bbnCancel", true);
  // Moves the cursor just when the grid already has the focus; bbnAddLineClick takes care of the
  // other case itself.
  if (ActiveControl() == dbJobDetl) dbJobDetl->SetFocusedColumn(dbJobDetlREFID);
}

// ---- Line type and reference

void TfrmJobs::dbJobDetlLINETYPECloseUp(const std::string& value) {
  // Writes made by the program skip the whole check, including the "One-Off" written further down,
  // which would otherwise start the dialog a second time.
  if (filling_) return;
  // Sets the unit column for the type being chosen now; AfterScroll applies the same rule when the
  // user moves to another line.
  dbJobDetlUNIT->ReadOnly = !(value == "Freeform" && IsSalesOrQuote());
  if (value != "One-Off") return;
  // Given in sales orders alone. Any answer but Ignore aborts and leaves the former type in place.
  if (core::CurrentJobListMode == "SalesJobs" &&
      ui::MessageDlg("The recommended process for BOM customization is to generate the One-Off item and BOM within a "
                     "Quote, which is not subject to CTO job generation in MRP.  You can then customize the One-Off "
                     "BOM as needed.  When customization is completed, convert the Quote to a Sales Order to update "
                     "the Required date and subject the SO line to CTO job generation.",
                     ui::TMsgDlgType::mtWarning, ui::mbCancel | ui::mbIgnore) != ui::mrIgnore)
    base::Abort();
  db::TTable& line = tblJobdet;
  if (line.State() == db::TDataSetState::dsBrowse) line.Edit();
  TOneOffItemResult item;
  {
    // The line shows "One-Off" while the dialog is open; the scope ends before the dialog, so
    // filling_ is not held up during it.
    TFlagScope fill(filling_);
    line.FieldByName("LINETYPE").SetAsString("One-Off");
  }
  const bool made = TfrmCreateCustomerItem::Execute(base::Trim(tblJobs.FieldByName("SCUSTNAME").AsString()), item);
  {
    TFlagScope fill(filling_);
    // Goes back to "Stock" whether or not an item was made. After a cancelled dialog the line is
    // thus an ordinary stock line with its former reference, which LINETYPEChange clears if it is
    // not a valid item.
    line.FieldByName("LINETYPE").SetAsString("Stock");
    if (made) {
      line.FieldByName("REFID").SetAsString(item.itemId);
      line.FieldByName("DESCRIPT").SetAsString(item.description);
    }
  }
  if (made) {
    // The reference was written quietly, so REFIDChange did not set this mark. It is raised by
    // hand for the required date and lowered again after the line is filled.
    refChanged_ = true;
    if (IsSalesOrQuote()) jobs::TGarageJr::Instance().SetLineRequiredDate(*this, refChanged_);
    // Comes before the quantity: the write of QTY below runs QTYChange, which prices the line and
    // works out the amounts and needs the item's cost and unit price in place.
    FillLineFromStockItem();
    line.FieldByName("QTY").SetAsFloat(item.orderQty);
    refChanged_ = false;
    core::TTaxInfo tax;
    // Last, because the tax amount is worked out from the quantity and price that the steps above
    // have settled.
    SetLineTaxFromRules(tax);
  }
  // The pick list's "One-Off" is never kept: the line already says "Stock".
  base::Abort();
}

void TfrmJobs::tblJobdet_LINETYPEChange() {
  db::TField& refId = tblJobdet.FieldByName("REFID");
  const std::string type = tblJobdet.FieldByName("LINETYPE").AsString();
  const std::string ref = base::Trim(refId.AsString());
  // Freeform lines may carry a reference unknown to the item and descriptor lists, so theirs is
  // kept and just the cost class is set.
  if (type == "Freeform") {
    tblJobdet.FieldByName("TYPES").SetAsString("MISC");
  } else if (type == "Stock" && !ref.empty() && !items::TItemUtils::Exists(ref)) {
    // Cleared quietly, so that losing a reference that does not suit the new type runs neither the
    // reference check nor the tax rules.
    TFlagScope fill(filling_);
    refId.Clear();
  } else if (type == "Descriptor" && !ref.empty() && !items::TDescUtils::Exists(ref)) {
    TFlagScope fill(filling_);
    refId.Clear();
  }
  UpdateTaxLookupShippingFlag();
}

void TfrmJobs::tblJobdet_REFIDValidate() {
  // References written while a line is being filled come from the item or descriptor record itself
  // and need no second check.
  if (filling_) return;
  const std::string ref = base::Trim(tblJobdet.FieldByName("REFID").AsString());
  const std::string type = tblJobdet.FieldByName("LINETYPE").AsString();
  // This value in USDF3 marks a configured line. The reference is locked, and QTYChange keeps such
  // a line's price instead of looking it up.
  if (tblJobdet.FieldByName("USDF3").AsString() == "Freeform") {
    coreui::ShowCenteredMessageDlg("Sorry - This line has been configured, it can not be modified",
                                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  }
  if (tblJobdet.FieldByName("INOUT").AsString() == "Output" && !items::TItemUtils::Exists(ref)) {
    coreui::ShowCenteredMessageDlg("Sorry - Output Reference ID must be a valid Stock Item.",
                                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  }
  // An empty reference passes here, so the user can clear the cell; BeforePost is where a missing
  // one is refused.
  if (type == "Stock" && !ref.empty() && !items::TItemUtils::Exists(ref))
    throw core::EVyxError("Sorry - " + ref + " is not a valid Stock Item.");
  if (type == "Descriptor" && !ref.empty() && !items::TDescUtils::Exists(ref))
    throw core::EVyxError("Sorry - " + ref + " is not a valid Descriptor.");
  // The tax code may depend on the item or descriptor, so it is determined again with each
  // accepted reference.
  if (IsSalesOrQuote()) {
    core::TTaxInfo info;
    SetLineTaxFromRules(info);
  }
}

void TfrmJobs::tblJobdet_REFIDChange() {
  if (filling_) return;
  // Stays up until the required date is worked out: on leaving the column, before a scroll or on
  // leaving the grid, whichever comes first.
  refChanged_ = true;
  tblJobdet.FieldByName("USDF3").Clear();
  // The link to an outside stage depends on the stage and on the reference, so a change of either
  // runs the same handler.
  tblJobdet_STAGEIDChange();
  UpdateTaxLookupShippingFlag();
}

void TfrmJobs::tblJobdet_STAGEIDChange() {
  if (filling_) return;
  db::TTable& line = tblJobdet;
  const std::string stage = line.FieldByName("STAGEID").AsString();
  const std::string ref = base::Trim(line.FieldByName("REFID").AsString());
  // Stage, reference and the freeform type must come together before there is something to link.
  // While one is missing the handler does nothing, and the change of the missing field calls it
  // again.
  if (line.FieldByName("LINETYPE").AsString() != "Freeform" || base::Trim(stage).empty() || ref.empty()) return;
  const std::string jobNo = line.FieldByName("JOBNO").AsString();
  // Links to a stage that exists already and creates none; the line's supplier, number and cost go
  // along.
  if (core::OutsideStageExists(jobNo, stage, ref))
    core::LinkOutsideStageToPO(jobNo, stage, ref, line.FieldByName("SUPPNAME").AsString(),
                               line.FieldByName("JOBDETNO").AsFloat(), line.FieldByName("SORTNO").AsFloat(),
                               line.FieldByName("EXTCOST").AsFloat());
}

// Works on leaving a column as much as on entering one: entering the reference just sets
// refVisited_, and the next move to another column does the filling.
void TfrmJobs::dbJobDetlChangeColumn(ui::TGridColumn* column) {
  focusedLineField_ = column ? column->FieldName() : std::string();
  // The job discount is offered on the price column alone.
  dbJobDetl->SetPopupMenu(column == dbJobDetlUNITPRCE ? JobDisc : nullptr);
  // Whether these two columns accept typing depends on the type and cost class of the line, which
  // may have changed since the row was entered, so it is settled again on entering them.
  if (column == dbJobDetlSUPPNAME) UpdateSupplierColumnEditing();
  if (column == dbJobDetlDESCRIPT) UpdateDescriptionColumnEditing();
  if (column == dbJobDetlREFID) {
    refVisited_ = true;
    return;
  }
  // Going to the line type does not fill the line, since the user may be about to choose another
  // type for the same reference.
  if (refVisited_ && column != dbJobDetlLINETYPE) FillLineFromReference();
  if (refVisited_ && refChanged_ && IsSalesOrQuote()) jobs::TGarageJr::Instance().SetLineRequiredDate(*this, refChanged_);
  refVisited_ = false;
}

void TfrmJobs::FillLineFromReference() {
  db::TTable& line = tblJobdet;
  // A new line in an empty operation counts as empty too, yet must be filled; being in edit tells
  // it apart from having no line.
  if (!line.Active() || (line.IsEmpty() && !line.IsEditing())) return;
  const std::string type = line.FieldByName("LINETYPE").AsString();
  if (type != "Catalog" && line.FieldByName("REFID").AsString().empty()) {
    refNotFound_ = true;
    return;
  }
  // A line with a quantity keeps its description, price and cost. Filling it again would overwrite
  // what has been typed or agreed since.
  if (line.FieldByName("QTY").AsFloat() != 0 || line.FieldByName("ACTQTY").AsFloat() != 0) return;
  core::LastLineReference = base::Trim(line.FieldByName("REFID").AsString());
  if (type == "Stock") {
    FillLineFromStockItem();
    // Once the reference is found, type and reference belong together, so the type is locked.
    if (!refNotFound_) dbJobDetlLINETYPE->ReadOnly = true;
  } else if (type == "Descriptor") {
    FillLineFromDescriptor();
    if (!refNotFound_) dbJobDetlLINETYPE->ReadOnly = true;
  }
  db::TField& oldPrice = line.FieldByName("OLDPRICE");
  // A base price that is null or rounds to zero cents is left out, as the discount divides by it.
  if (line.IsEditing() && !oldPrice.IsNull() && RoundCents(oldPrice.AsFloat()) != 0) {
    const double base = RoundUnitPrice(oldPrice.AsFloat());
    const double unit = RoundUnitPrice(line.FieldByName("UNITPRCE").AsFloat());
    // The discount follows from the two prices here. With the guard up, DISCOUNTPRICEChange does
    // not turn around and write the unit price again.
    WithFlagCleared(discountGuard_, [&] {
      // The small deduction sends exact halves down. A base of 200 and a price of 133.33 give
      // 33.335, then 33.334999, stored as 33.33. Ordinary results are not touched: 80 and 60 give
      // 24.999999, stored as 25.00.
      line.FieldByName("DISCOUNTPRICE").SetAsFloat(At(2, (1 - unit / base) * 100 - 0.000001));
    });
  }
}

// Expects filling_ to be up, as in FillLineFromStockItem; otherwise the write of REFID would be
// checked and marked as a change by the user.
void TfrmJobs::CopyItemFieldsToLine(db::TDataSet& item) {
  db::TTable& line = tblJobdet;
  const std::string code = item.FieldByName("ITEMCODE").AsString();
  line.FieldByName("REFID").SetAsString(code);
  line.FieldByName("DESCRIPT").SetValue(item.FieldByName("DESCRIPT").Value());
  line.FieldByName("UNIT").SetValue(item.FieldByName("UOM").Value());
  // OLDPRICEChange does not test filling_, so this write may set the unit price from the list
  // price. The caller writes the customer's price afterwards, and that order must stay.
  line.FieldByName("OLDPRICE").SetAsFloat(RoundUnitPrice(item.FieldByName("PRICE").AsFloat()));
  // The cost is worked out by the item code and not copied from a field of the record as the
  // neighbouring values are.
  line.FieldByName("UNITCOST").SetAsFloat(items::TItemUtils::GetEstCost(code));
  line.FieldByName("TYPES").SetAsString("Stock");
  line.FieldByName("NOTES").SetValue(item.FieldByName("NOTE").Value());
  line.FieldByName("FLENGTH").SetValue(item.FieldByName("FIXLEN").Value());
  line.FieldByName("FWIDTH").SetValue(item.FieldByName("FIXWID").Value());
  line.FieldByName("CFACTOR").SetValue(item.FieldByName("DIMCONV").Value());
  line.FieldByName("CONSTANT").SetValue(item.FieldByName("FIXCON").Value());
  line.FieldByName("ITEMGRP").SetValue(item.FieldByName("TAXGRP").Value());
  line.FieldByName("WARRCODE").SetValue(item.FieldByName("WARRCODE").Value());
  // The item's category decides: if its type is 'LOANFROMSUPP', the line is marked as consignment
  // in the purchase order name, and no real order is looked up.
  if (core::RoutineHasRow("select CATEGORY from ICATEG where CATEGORY = :CATEGORY and CATTYPE = 'LOANFROMSUPP'",
                          {{"CATEGORY", item.FieldByName("CATEGORY").AsString()}}))
    line.FieldByName("PONAME").SetAsString("Consignment");
}

bool TfrmJobs::LocatePricingCustomer(std::string& customer) {
  // Emptied first, so that a false result leaves no name from an earlier call behind.
  customer.clear();
  const std::string orderCustomer = tblJobs.FieldByName("CUSTNAME").AsString();
  auto lead = core::OpenRoutineQuery("select CUSTNAME, LEADID from CUST where CUSTNAME = :CUSTNAME",
                                     {{"CUSTNAME", orderCustomer}});
  if (lead->Eof()) return false;
  customer = lead->Fields(0).AsString();
  // This setting of the ordering customer moves pricing to the delivery customer. If the delivery
  // name is not a customer of its own, the ordering customer's prices stay in force.
  if (lead->Fields(1).AsString() == "DelPricing") {
    const std::string delivery = tblJobs.FieldByName("CUSTDELNAME").AsString();
    if (core::RoutineHasRow("select CUSTNAME from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", delivery}}))
      customer = delivery;
  }
  return true;
}

void TfrmJobs::FillLineFromStockItem() {
  db::TTable& line = tblJobdet;
  auto item = core::OpenRoutineQuery("select * from ITEM where ITEMCODE = :ITEMCODE",
                                     {{"ITEMCODE", line.FieldByName("REFID").AsString()}});
  if (item->Eof()) {
    // The line is left as it was, and refNotFound_ tells FillLineFromReference to keep the type
    // open for a correction.
    refNotFound_ = true;
    return;
  }
  {
    // Covers the copy and the pricing, so UNITPRCEChange and UNITCOSTChange leave the amounts
    // alone. They are worked out when a quantity is entered.
    TFlagScope fill(filling_);
    if (!line.IsEditing()) line.Edit();
    CopyItemFieldsToLine(*item);
    std::string customer;
    if (LocatePricingCustomer(customer))
      PriceStockLineForCustomer(customer);
    else
      line.FieldByName("UNITPRCE").SetAsFloat(RoundUnitPrice(item->FieldByName("PRICE").AsFloat()));
    // With the reference settled, the quantity is the next value to be typed.
    dbJobDetl->SetFocusedColumn(dbJobDetlQTY);
    // Called outright, because the price handler recalculates the margin only for a price typed by
    // the user.
    RecalcLineMargin();
  }
  refNotFound_ = false;
}

void TfrmJobs::FillLineFromDescriptor() {
  db::TTable& line = tblJobdet;
  auto desc = core::OpenRoutineQuery("select * from DESCRIPT where ID = :ID",
                                     {{"ID", line.FieldByName("REFID").AsString()}});
  if (desc->Eof()) {
    refNotFound_ = true;
    return;
  }
  // A descriptor without a cost class copies nothing, but still counts as found.
  if (!desc->FieldByName("TYPES").AsString().empty()) {
    TFlagScope fill(filling_);
    if (!line.IsEditing()) line.Edit();
    auto copy = [&](const char* to, const char* from) { line.FieldByName(to).SetValue(desc->FieldByName(from).Value()); };
    copy("REFID", "ID");
    copy("DESCRIPT", "DESCRIPT");
    copy("UNITCOST", "UNITCOST");
    // Not copied with the helper, because the price has to be rounded to the company's decimals
    // first.
    line.FieldByName("OLDPRICE").SetAsFloat(RoundUnitPrice(desc->FieldByName("UNITPRCE").AsFloat()));
    copy("SUPPNAME", "SUPPLIER");
    copy("TYPES", "TYPES");
    copy("NOTES", "DNOTES");
    copy("CFACTOR", "DIMCONV");
    copy("FLENGTH", "FIXLEN");
    copy("FWIDTH", "FIXWID");
    copy("UNIT", "UNIT");
    copy("CONSTANT", "FIXCON");
    copy("WARRCODE", "WARRCODE");
    copy("ITEMGRP", "TAXGRP");
    // Comes after the factors and dimensions have been copied, and before the pricing, which reads
    // the line's QTY.
    ApplyDescriptorQtyFormula();
    std::string customer;
    if (LocatePricingCustomer(customer))
      PriceDescriptorLineForCustomer(customer);
    else
      line.FieldByName("UNITPRCE").SetAsFloat(RoundUnitPrice(desc->FieldByName("UNITPRCE").AsFloat()));
    dbJobDetl->SetFocusedColumn(dbJobDetlQTY);
    RecalcLineMargin();
  }
  refNotFound_ = false;
}

// ---- Editing rules of the grid

void TfrmJobs::dbJobDetlKeyPress(char32_t& key) {
  if (!tblJobdet.Active()) return;
  if (!CharacteristicKeyRule(key)) return;
  db::TTable& line = tblJobdet;
  const std::string& field = focusedLineField_;
  const std::string type = line.FieldByName("LINETYPE").AsString();
  const std::string types = line.FieldByName("TYPES").AsString();
  // Freeform shipping lines accept no typing in the grid, whichever column has the focus.
  if (type == "Freeform" && (types == "SHIP" || types == "Shipping")) {
    key = 0;
    return;
  }
  if (field == "QTY") {
    // Characters outside ASCII become 0 and so count as not numeric, which keeps the narrowing to
    // char from producing a false digit.
    const char c = key < 128 ? static_cast<char>(key) : 0;
    const bool numeric = c != 0 && (core::TVyxNumChr::IsDigitOrBackspace(c) ||
                                    core::TVyxNumChr::GetSeparatorChars().find(c) != std::string::npos);
    // Without a reference there is nothing to price, so the quantity has to wait for it.
    if (base::Trim(line.FieldByName("REFID").AsString()).empty() || !numeric) key = 0;
  } else if (field == "REFID") {
    // The same limit as in FillLineFromReference: once there is a quantity the line would not be
    // filled again, so a new reference would keep the old item's price. Freeform lines are not
    // filled and stay open.
    if (type != "Freeform" && (line.FieldByName("QTY").AsFloat() != 0 || line.FieldByName("ACTQTY").AsFloat() != 0))
      key = 0;
  } else if (field == "TYPES" || field == "MARGIN" || field == "ACTCOST") {
    key = 0;
  } else if (field == "UNITPRCE" || field == "OLDPRICE" || field == "DISCOUNTPRICE") {
    // OLDPRICEChange and DISCOUNTPRICEChange leave the guard up when they finish. A key typed in
    // one of the three price columns lowers it, so that the user's own change is worked through to
    // the other two.
    discountGuard_ = false;
  }
}

void TfrmJobs::UpdateSupplierColumnEditing() {
  if (!dbJobDetlSUPPNAME->Visible() || !tblJobdet.Active()) return;
  const std::string type = base::Trim(tblJobdet.FieldByName("LINETYPE").AsString());
  const std::string types = base::Trim(tblJobdet.FieldByName("TYPES").AsString());
  bool editable = false;
  // The supplier is closed for stock lines and for lines that already name a purchase order.
  // Freeform lines need the class SUBCON; descriptors may also be SHIP or MISC. Other types stay
  // closed.
  if (type == "Stock" || !base::Trim(tblJobdet.FieldByName("PONAME").AsString()).empty())
    editable = false;
  else if (type == "Freeform")
    editable = types == "SUBCON";
  else if (type == "Descriptor")
    editable = types == "SUBCON" || types == "SHIP" || types == "MISC";
  dbJobDetlSUPPNAME->ReadOnly = !editable;
}

void TfrmJobs::UpdateDescriptionColumnEditing() {
  if (!dbJobDetlDESCRIPT->Visible() || !tblJobdet.Active()) return;
  dbJobDetlDESCRIPT->ReadOnly = base::Trim(tblJobdet.FieldByName("LINETYPE").AsString()) == "Freeform" &&
                                base::Trim(tblJobdet.FieldByName("TYPES").AsString()) == "SHIP";
}

void TfrmJobs::ShowDetailCurrencyPanel(const std::string& currency, double rate) {
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  // Make jobs carry no sales currency, and without a home or a line currency there are no two
  // sides to compare, so the panel disappears instead of showing half a rate.
  if (core::CurrentJobListMode == "MakeJobs" || home.empty() || base::Trim(currency).empty()) {
    pnlDetailCurrency->SetVisible(false);
    return;
  }
  core::TFXUtils::ShowFXInfoPanel(base::Trim(currency), home, rate, "(rates when SO created)", pnlDetailCurrency,
                                  lblDetailFX[0], lblDetailFX[1], lblDetailFX[2], lblDetailFX[3], lblDetailFX[4],
                                  lblDetailFX[5]);
}

void TfrmJobs::dbJobDetlChangeNode() {
  UpdateSupplierColumnEditing();
  UpdateDescriptionColumnEditing();
}

void TfrmJobs::tblJobdet_AfterScroll() {
  if (!tblJobdet.Active()) return;
  const bool empty = tblJobdet.IsEmpty();
  nfBtn9->SetVisible(!empty && tblJobdet.FieldByName("LINETYPE").AsString() == "Stock");
  // The primary output's line number, reference, cost ratio and quantity are locked in the grid.
  const bool primary = !empty && tblJobdet.FieldByName("PRIMOUT").AsString() == "T";
  for (ui::TGridColumn* column : {dbJobDetlSORTNO, dbJobDetlREFID, dbJobDetlColumn39, dbJobDetlQTY})
    column->ReadOnly = primary;
  dbJobDetlUNIT->ReadOnly = !(IsSalesOrQuote() && !empty && tblJobdet.FieldByName("LINETYPE").AsString() == "Freeform");
  // The lookup is shared by the lines, so what it offers has to be set again for each one that
  // becomes current.
  UpdateTaxLookupShippingFlag();
  // At the end of the lines (none in the operation) the order's own currency is shown.
  if (empty || tblJobdet.Eof())
    ShowDetailCurrencyPanel(tblJobs.FieldByName("FCURRENCY").AsString(), tblJobs.FieldByName("CURRATE").AsFloat());
  else
    ShowDetailCurrencyPanel(tblJobdet.FieldByName("CURCODE").AsString(), tblJobdet.FieldByName("CURRATE").AsFloat());
  // Last here, and needed even for lines that are just looked at: the next edit is measured
  // against these values.
  RememberEditStartValues();
}

void TfrmJobs::tblJobdet_BeforeScroll() {
  // The last moment at which the changed line is still the current one and can take its required
  // date.
  if (refChanged_ && IsSalesOrQuote() && tblJobdet.IsEditing())
    jobs::TGarageJr::Instance().SetLineRequiredDate(*this, refChanged_);
}

void TfrmJobs::dbJobDetlEnter() {
  SetToolButtonEnabled("bbnDelete", true);
  Panel24->SetColor(ui::clWindow);
}

void TfrmJobs::dbJobDetlExit() {
  // Must come before the Post below, while the line can still be written to.
  if (refChanged_ && IsSalesOrQuote() && tblJobdet.Active() && tblJobdet.IsEditing())
    jobs::TGarageJr::Instance().SetLineRequiredDate(*this, refChanged_);
  SetToolButtonEnabled("bbnDelete", false);
  // Leaving the grid saves the line, with the full set of checks in BeforePost.
  if (tblJobdet.Active() && tblJobdet.IsEditing()) tblJobdet.Post();
  Panel24->SetColor(ui::clBtnFace);
}

void TfrmJobs::tblJobdet_BeforeEdit() {
  // Such bracket lines are refused before the edit starts, so no field of theirs can be changed
  // even for a moment.
  if (tblJobdet.FieldByName("USDF3").AsString() == "PorO")
    throw core::EVyxError(
        "Sorry - This Freeform line is a Line Item Bracket used to mark the start or end of a set of Phantom or Sales "
        "Kit components or Options and cannot be changed or hold prices or costs.");
  RememberEditStartValues();
}

void TfrmJobs::tblJobdet_AfterEdit() {
  if (!bulkCopy_) SetToolButtonEnabled("bbnCancel", true);
}

void TfrmJobs::dbJobDetlSUPPNAMEButtonClick() {
  db::TTable& line = tblJobdet;
  if (!line.Active() || (line.IsEmpty() && !line.IsEditing())) return;
  auto allSuppliers = [](const std::string& caption) {
    return coreui::ShowQueryLookup("SUPPLIER",
                                   "SUPPNAME,TRADINGNAME,CONTACT,PHONE,FAX,EMAIL,TYPES,REGION,SUPPACODE,SUPPID",
                                   "TTTTTTTTTT",
                                   "Supplier Name,Trading Name,Contact,Phone,Fax,Email,Supplier Type,Region,Postal "
                                   "Code,Supplier ID,",
                                   "SUPPNAME", "SUPPNAME", caption, "", "", "SUPPNAME", 0, "");
  };
  std::string supplier;
  // A stock item may have suppliers of its own, so the choice of scope is offered for stock lines
  // alone; others go straight to the full list.
  if (line.FieldByName("LINETYPE").AsString() != "Stock") {
    if (!line.IsEditing()) line.Edit();
    supplier = allSuppliers("Select a Supplier");
  } else {
    const int scope = coreui::SupplierScopeDialog("Supplier Lookup Options", "Supplier Lookup Options");
    if (scope == 0) {
      supplier = allSuppliers("All Suppliers");
    } else if (scope == 1) {
      // The item code is quoted as a literal: it is the only outside text in the condition.
      supplier = coreui::ShowQueryLookup(
          "XITEMCODES", "CORSNAME,REFCODE,DESCRIPT", "TTT", "Supplier,Mfgr Part No,Description,", "CORSNAME",
          "CORSNAME", "This Item's Supplier", "",
          "XTYPE = 'Supplier' and LINKCODE = " + core::SqlStr(line.FieldByName("REFID").AsString()), "CORSNAME", 0, "");
    } else {
      return;
    }
  }
  // Nothing was chosen, so the supplier already in the line stays.
  if (supplier.empty()) return;
  if (!line.IsEditing()) line.Edit();
  // The write runs SUPPNAMEChange, which passes the supplier on to the stage that belongs to the
  // line.
  line.FieldByName("SUPPNAME").SetAsString(supplier);
}

// ---- Quantities and other field rules

void TfrmJobs::tblJobdet_QTYChange() {
  if (filling_) return;
  db::TTable& line = tblJobdet;
  // A filled USDF1 names the job made for this line, whose quantity does not follow by itself.
  if (!base::Trim(line.FieldByName("USDF1").AsString()).empty()) {
    if (ui::MessageDlg("This line item has a Linked Job.  If you change the Qty, the sales order Qty and job Qty "
                       "will differ.  Do you wish to change the Qty anyway?",
                       ui::TMsgDlgType::mtWarning, ui::mbOK | ui::mbCancel, ui::mbCancel) != ui::mrOk) {
      // Puts the old quantity back quietly; otherwise this write would come back here and ask the
      // same question again.
      TFlagScope fill(filling_);
      line.FieldByName("QTY").SetAsFloat(editStartQty_);
      return;
    }
  }
  // The amounts are brought up to date with the present price first. If the lookup below writes
  // another price, UNITPRCEChange works them out once more; if it is skipped, they are already
  // right.
  CalcLineAmounts();
  const std::string type = line.FieldByName("LINETYPE").AsString();
  if (line.FieldByName("USDF3").AsString() == "Freeform") {
    CalcLineAmounts();
  } else {
    const std::string ref = line.FieldByName("REFID").AsString();
    // Under this contract the agreed prices stay as they are and do not follow the quantity.
    if (tblJobs.FieldByName("CONTRACT").AsString() != "SpecialPricing") {
      std::string customer;
      const bool found = LocatePricingCustomer(customer);
      // The new quantity is passed to the price lookup, so a price that depends on it can change
      // here.
      if (found && type == "Stock" && items::TItemUtils::Exists(ref)) PriceStockLineForCustomer(customer);
      if (found && type == "Descriptor" && items::TDescUtils::Exists(ref)) PriceDescriptorLineForCustomer(customer);
    }
    if (type != "Stock" && type != "Descriptor")
      line.FieldByName("OLDPRICE").SetAsFloat(0);
    else if (type == "Descriptor")
      line.FieldByName("OLDPRICE").SetAsFloat(RoundUnitPrice(items::TDescUtils::GetUnitPrice(ref)));
  }
  // A finished job whose quantity changes is no longer finished: make jobs go back to RELEASED,
  // other modes to INVOICED. The job record is put into edit here but not posted.
  if (JobStatus() == "FINISHED") {
    if (!tblJobs.IsEditing()) tblJobs.Edit();
    tblJobs.FieldByName("JOBSTATS").SetAsString(core::CurrentJobListMode == "MakeJobs" ? "RELEASED" : "INVOICED");
  }
}

void TfrmJobs::tblJobdet_QTYValidate() {
  if (filling_) return;
  db::TTable& line = tblJobdet;
  const double actQty = line.FieldByName("ACTQTY").AsFloat();
  const double qty = line.FieldByName("QTY").AsFloat();
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  // With no actual quantity there is no lower bound, and the quantity may take either sign.
  if (decimals.CompareInvQuantities(actQty, 0) == 0) return;
  std::string word;
  // The quantity may not fall short of what has been moved, and returns mirror the rule. With 5
  // actual, 4 is refused as less; with -5 actual, -4 is refused as greater while -6 passes. Both
  // are compared at the company's quantity decimals, so smaller differences do not count.
  if (actQty > 0 && decimals.CompareInvQuantities(qty, actQty) < 0) word = "less";
  if (actQty < 0 && decimals.CompareInvQuantities(qty, actQty) > 0) word = "greater";
  if (word.empty()) return;
  throw core::EVyxError("Qty (" + FormatQty(qty) + ") cannot be " + word + " than Act Qty (" + FormatQty(actQty) +
                        "): " + "\r" + "Line No: " + line.FieldByName("SORTNO").AsString() + "\r" + "Item ID: " +
                        line.FieldByName("REFID").AsString());
}

void TfrmJobs::tblJobdet_ACTCOSTValidate() {
  if (!filling_ && tblJobdet.FieldByName("ACTCOST").AsFloat() < 0) throw core::EVyxError("Negative not allowed.");
}

void TfrmJobs::tblJobdet_COSTRATIOValidate() {
  // The ratio has meaning for outputs alone. A single line may hold 0 up to just under 100; the
  // sum over the job's outputs is checked at posting.
  if (tblJobdet.FieldByName("INOUT").AsString() != "Output") return;
  const double ratio = tblJobdet.FieldByName("COSTRATIO").AsFloat();
  if (ratio < 0 || ratio >= 100) throw core::EVyxError("Sorry - The Cost Ratio must be positive and less than 100");
}

void TfrmJobs::tblJobdet_ACTQTYChange() {
  if (filling_) return;
  db::TTable& line = tblJobdet;
  const std::string stage = base::Trim(line.FieldByName("STAGEID").AsString());
  // A quantity set back to zero or a line without a stage changes nothing in the routing.
  if (line.FieldByName("ACTQTY").AsFloat() == 0 || stage.empty()) return;
  const std::string jobNo = line.FieldByName("JOBNO").AsString();
  // The stage is started first, then the one after it is marked, and then the completed quantity
  // is recorded against this line's number.
  core::StartJobStage(jobNo, stage);
  core::MarkNextStage(jobNo, stage);
  core::SetStageCompletedQty(line.FieldByName("JOBDETNO").AsFloat(), line.FieldByName("ACTQTY").AsFloat());
}

void TfrmJobs::tblJobdet_EXTCOSTChange() {
  if (filling_) return;
  const double lineNo = tblJobdet.FieldByName("JOBDETNO").AsFloat();
  // Keeps the stage's cost in step with the line, where a stage refers to this line number;
  // CalcLineAmounts brings it here with each recalculated cost.
  if (core::StageRefExists(lineNo)) core::SetStageCost(lineNo, tblJobdet.FieldByName("EXTCOST").AsFloat());
}

void TfrmJobs::tblJobdet_SUPPNAMEChange() {
  if (filling_) return;
  const double lineNo = tblJobdet.FieldByName("JOBDETNO").AsFloat();
  // The same arrangement as for the cost: the line is where the supplier is edited, and the stage
  // follows.
  if (core::StageRefExists(lineNo)) core::SetStageSupplier(tblJobdet.FieldByName("SUPPNAME").AsString(), lineNo);
}

void TfrmJobs::tblJobdet_COMPLETEDChange() {
  // Daily loading is removed here for resource lines alone, and not once the operation itself is
  // completed.
  if (filling_ || tblJobdet.FieldByName("LINETYPE").AsString() != "Resource") return;
  if (tblOperations.Active() && !tblOperations.IsEmpty() &&
      tblOperations.FieldByName("STATUS").AsString() == "Completed")
    return;
  if (tblJobdet.FieldByName("COMPLETED").AsString() == "T" &&
      ui::MessageDlg("Are you sure you wish to complete this line", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
          ui::mrYes)
    core::DeleteJobLineDailyLoading(tblJobdet.FieldByName("JOBDETNO").AsFloat());
}

// ---- Saving and deleting

void TfrmJobs::tblJobdet_BeforePost() {
  db::TTable& line = tblJobdet;
  const std::string& mode = core::CurrentJobListMode;
  // Read at the start, since several rules below treat new and existing lines differently.
  const bool inserting = line.State() == db::TDataSetState::dsInsert;
  if (IsSalesOrderNotTemplate() && !bulkCopy_ && !inserting) {
    const double amount =
        RoundCents(RoundCents(line.FieldByName("EXTPRICE").AsFloat()) + RoundCents(line.FieldByName("TAX").AsFloat()));
    // A blocked customer's line may still be edited as long as the money stays the same. From
    // 100.00 plus 8.25 tax, a new description passes at 108.25, while 110.00 plus 9.08 gives
    // 119.08 and is refused.
    if (amount != RoundCents(editStartAmount_)) {
      if (SOEntryBlocked) {
        core::TCustUtils::ShowSOEntryBlocked("EDIT", SOEntryBlocked, SOCreditFlag);
        // Drops the edit first and aborts second; with the abort alone the line would stay in edit
        // with the refused values.
        line.Cancel();
        base::Abort();
      }
      AmountChanged = true;
    }
  }
  // Ends in Abort, so the checks after a refused one do not run and the user sees one message at a
  // time.
  auto refuse = [](const std::string& text) {
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  };
  const std::string type = line.FieldByName("LINETYPE").AsString();
  const bool output = line.FieldByName("INOUT").AsString() == "Output";
  const double qty = line.FieldByName("QTY").AsFloat();
  // Freeform lines can stand on their description alone.
  if (base::Trim(line.FieldByName("REFID").AsString()).empty() && type != "Freeform")
    refuse("Sorry - You must have a Reference ID");
  if (base::Trim(type).empty()) refuse("Sorry - You must have a Line Type");
  // Compared at six decimals, so a tiny negative remainder from arithmetic counts as zero and not
  // as a negative quantity.
  if (mode == "MakeJobs" && core::CompareAtDecimals(qty, 0, 6) < 0) refuse("Quantity cannot be negative");
  if (mode == "MakeJobs" && output && core::CompareAtDecimals(qty, 0, 6) == 0) refuse("Output quantity cannot be zero");
  // Applies to new lines, copied ones included. An existing line may be brought down to zero.
  if (inserting && core::GetDecimalSettings().CompareInvQuantities(qty, 0) == 0)
    throw core::EVyxError("Line item quantity cannot be zero.");
  if (mode == "MakeJobs" && inserting && output && !bulkCopy_ &&
      line.FieldByName("REFID").AsString() == core::TJobUtils::GetJobPrimaryOutput(line.FieldByName("JOBNO").AsString()))
    throw core::EVyxError("You may not add an output that is already the primary output of this job.");
  {
    // These few values are put right for copied lines too, which is why the block stands before
    // the return for bulk copies. TAXChange does not test filling_, so the write of TAX also
    // renews the foreign tax.
    TFlagScope fill(filling_);
    if (line.FieldByName("SORTNO").IsNull()) line.FieldByName("SORTNO").SetAsFloat(0);
    line.FieldByName("TAX").SetAsFloat(RoundCents(line.FieldByName("TAX").AsFloat()));
    line.FieldByName("EXTPRICE").SetAsFloat(RoundCents(line.FieldByName("EXTPRICE").AsFloat()));
  }
  // From here on a copied line is stored with the values the copy gave it.
  if (bulkCopy_) return;
  TFlagScope fill(filling_);
  if (line.FieldByName("JOBDETNO").IsNull()) line.FieldByName("JOBDETNO").SetAsFloat(shell::GetNextUniqueNo());
  // A stage of blanks is stored as null, so "no stage" has a single form in the table.
  if (base::Trim(line.FieldByName("STAGEID").AsString()).empty()) line.FieldByName("STAGEID").Clear();
  // An output carries no estimated cost of its own; it takes part through its cost ratio.
  if (output) line.FieldByName("UNITCOST").SetAsFloat(0);
  // If the actual quantity has changed and no actual cost was given, the estimate is taken over. A
  // cost already entered is kept.
  if (line.FieldByName("ACTQTY").AsFloat() != editStartActQty_ && line.FieldByName("ACTCOST").IsNull())
    line.FieldByName("ACTCOST").SetValue(line.FieldByName("UNITCOST").Value());
  line.FieldByName("FXEXTPRICE").SetAsFloat(RoundCents(line.FieldByName("FXEXTPRICE").AsFloat()));
  line.FieldByName("FXTAX").SetAsFloat(RoundCents(line.FieldByName("FXTAX").AsFloat()));
  // The line's own number goes along with its new ratio, because the stored row still holds the
  // former one.
  if (output)
    core::CheckCostRatioSum(line.FieldByName("JOBNO").AsString(), line.FieldByName("COSTRATIO").AsFloat(),
                            line.FieldByName("JOBDETNO").AsFloat());
  if (line.FieldByName("JOBDETL_UNAMESID").IsNull())
    line.FieldByName("JOBDETL_UNAMESID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
  if (IsSalesOrderNotTemplate() && !inserting) {
    // The link to a make job is the job creation's to write: the stored value wins over an edited one.
    const core::TLinkedJobInfo linked = core::TJobUtils::GetLinkedCTOJobNo(line.FieldByName("JOBDETNO").AsFloat());
    db::TField& usdf1 = line.FieldByName("USDF1");
    // Three outcomes: no stored row leaves the field alone, a stored row without a link clears it,
    // and a stored link that differs replaces what is in the edit.
    if (linked.found && linked.empty)
      usdf1.Clear();
    else if (linked.found && usdf1.AsString() != linked.jobNo)
      usdf1.SetAsString(linked.jobNo);
  }
}

void TfrmJobs::tblJobdet_AfterPost() {
  if (bulkCopy_) return;
  SetToolButtonEnabled("bbnCancel", false);
  dbJobDetlLINETYPE->ReadOnly = true;
  // Must precede the Refresh, which brings the new ratios into the grid.
  core::RecalcJobLineCostRatio(tblJobs.FieldByName("JOBNO").AsString());
  tblJobdet.Refresh();  // the ratios just written, and what the server keeps
  // After the refresh, so that the totals are loaded from what is now stored.
  LoadJobTotals();
}

void TfrmJobs::tblJobdet_AfterCancel() {
  SetToolButtonEnabled("bbnCancel", false);
  // A cancelled new line leaves the type column open from NewRecord, so it is closed here for the
  // line that becomes current.
  dbJobDetlLINETYPE->ReadOnly = true;
}

void TfrmJobs::tblJobdet_BeforeDelete() {
  // The number has to be read while the line is still current. Both clean-ups use it as their key
  // and could not find their rows after the deletion.
  const double lineNo = tblJobdet.FieldByName("JOBDETNO").AsFloat();
  core::DeleteJobLineDailyLoading(lineNo);
  core::ClearStageSupplierLink(lineNo);
}

void TfrmJobs::tblJobdet_AfterDelete() {
  dbJobDetlLINETYPE->ReadOnly = true;
  // Runs before the test for an empty operation, since deleting the last line changes the job's
  // totals too.
  LoadJobTotals();
  if (tblJobdet.IsEmpty()) return;
  core::RecalcJobLineCostRatio(tblJobs.FieldByName("JOBNO").AsString());
  tblJobdet.Refresh();
}

void TfrmJobs::tblJobdet_CalcFields() {
  tblJobdet.FieldByName("TAXORIGIN_STR")
      .SetAsString(core::TTaxObj::OriginToStr(tblJobdet.FieldByName("TAXORIGIN_ID").AsInteger()));
  const std::string stage = base::Trim(tblJobdet.FieldByName("STAGEID").AsString());
  // A blank stage skips the query; a line with a stage runs one each time its calculated fields
  // are needed.
  tblJobdet.FieldByName("StageWC")
      .SetAsString(stage.empty() ? std::string()
                                 : core::RoutineFirstText(
                                       "select WORKCENTERNAME from STAGE where JOBNO = :JOBNO and STAGE = :STAGE",
                                       {{"JOBNO", tblJobdet.FieldByName("JOBNO").AsString()}, {"STAGE", stage}}));
}

// ---- Prices

void TfrmJobs::RecalcLineMargin() {
  // Margin relates the profit to the price and markup relates it to the cost: a cost of 60 and a
  // price of 80 make a margin of 25 percent or a markup of 33.3 percent.
  const double price = tblJobdet.FieldByName("UNITPRCE").AsFloat();
  const double cost = tblJobdet.FieldByName("UNITCOST").AsFloat();
  tblJobdet.FieldByName("MARGIN").SetAsFloat(core::IsMarginPricing() ? core::CalcMarginPercent(cost, price)
                                                                     : core::CalcMarkupPercent(cost, price));
}

void TfrmJobs::PriceStockLineForCustomer(const std::string& customer) {
  db::TTable& line = tblJobdet;
  double basePrice = 0;
  // One call yields two prices: the customer's price as the result, and the base price through the
  // third argument.
  const double unitPrice = jobs::TJobUtils::GetStockLinePrice(
      customer, line.FieldByName("REFID").AsString(), basePrice, line.FieldByName("QTY").AsFloat(),
      tblJobs.FieldByName("CUSTDISC").AsFloat(), tblJobs.FieldByName("DISCCODE").AsString(),
      tblJobs.FieldByName("PRICECODE").AsString(), line.FieldByName("KITSPRICE").AsString());
  // With the guard up, the new base price does not overwrite the unit price through
  // OLDPRICEChange. The guard is down again for the next write, from which UNITPRCEChange derives
  // the discount: a base of 50 and a price of 45 give 10 percent. The two writes must not change
  // places.
  WithFlagCleared(discountGuard_, [&] { line.FieldByName("OLDPRICE").SetAsFloat(basePrice); });
  line.FieldByName("UNITPRCE").SetAsFloat(unitPrice);
}

void TfrmJobs::PriceDescriptorLineForCustomer(const std::string& customer) {
  db::TTable& line = tblJobdet;
  double listPrice = 0;
  // Unlike the stock lookup, this one takes neither the order's discount code nor its price code.
  const double price = jobs::TJobUtils::GetDescriptorLinePrice(
      customer, line.FieldByName("REFID").AsString(), listPrice, line.FieldByName("QTY").AsFloat(),
      tblJobs.FieldByName("CUSTDISC").AsFloat(), line.FieldByName("KITSPRICE").AsString());
  line.FieldByName("UNITPRCE").SetAsFloat(price);
  line.FieldByName("OLDPRICE").SetAsFloat(price);
}

void TfrmJobs::tblJobdet_OLDPRICEChange() {
  // A base price written by the pricing code must not disturb the unit price that belongs to it.
  if (discountGuard_) return;
  db::TTable& line = tblJobdet;
  const double base = RoundUnitPrice(line.FieldByName("OLDPRICE").AsFloat());
  // Without a discount the unit price simply follows the reference price.
  if (line.FieldByName("DISCOUNTPRICE").IsNull()) {
    line.FieldByName("UNITPRCE").SetAsFloat(base);
    return;
  }
  // The discount stays fixed and the price gives way: 200 with 15 percent becomes 170. The guard
  // keeps UNITPRCEChange from deriving the discount again out of the rounded price. It stays up
  // afterwards, until a key in a price column or a guarded write lowers it.
  discountGuard_ = true;
  line.FieldByName("UNITPRCE")
      .SetAsFloat(RoundUnitPrice((1 - line.FieldByName("DISCOUNTPRICE").AsFloat() / 100) * base));
}

void TfrmJobs::tblJobdet_DISCOUNTPRICEChange() {
  if (discountGuard_) return;
  db::TTable& line = tblJobdet;
  db::TField& oldPrice = line.FieldByName("OLDPRICE");
  db::TField& discount = line.FieldByName("DISCOUNTPRICE");
  if (oldPrice.IsNull() || oldPrice.AsFloat() == 0) {
    // Raised before the 0 is written, as that write would otherwise enter this handler again and
    // repeat the message.
    discountGuard_ = true;
    ui::MessageDlg("Sorry - The Original Price is Zero", ui::TMsgDlgType::mtWarning, ui::mbOK);
    discount.SetAsFloat(0);
  }
  // A cleared discount is no instruction to change the price.
  if (discount.IsNull()) return;
  // The unit price below is the result of this discount and must not recompute it: 80 less 25
  // percent gives 60, and the discount remains exactly as typed.
  discountGuard_ = true;
  line.FieldByName("UNITPRCE")
      .SetAsFloat(RoundUnitPrice((1 - discount.AsFloat() / 100) * RoundUnitPrice(oldPrice.AsFloat())));
  // Needed here because the cursor stands on the discount column, and UNITPRCEChange renews the
  // margin just for a price typed in its own column.
  RecalcLineMargin();
}

void TfrmJobs::tblJobdet_UNITPRCEChange() {
  db::TTable& line = tblJobdet;
  // The foreign price is renewed unless the change came from there. For example, 80 at a rate of
  // 1.25 gives 100. It comes before the amounts, since CalcLineAmounts multiplies the foreign
  // price by the quantity.
  if (!currencyGuard) {
    TFlagScope guard(currencyGuard);
    line.FieldByName("FXUNITPRCE")
        .SetAsFloat(RoundUnitPrice(line.FieldByName("UNITPRCE").AsFloat() * tblJobs.FieldByName("CURRATE").AsFloat()));
  }
  // While a line is being filled the amounts wait. The margin is renewed for a typed price, and
  // code that sets the price calls RecalcLineMargin where it wants it.
  if (!filling_) {
    if (focusedLineField_ == "UNITPRCE") RecalcLineMargin();
    CalcLineAmounts();
  }
  // Derives the discount from the two prices, unless the price itself came from the discount. A
  // base that rounds to zero is left out, as it is the divisor.
  if (!discountGuard_) {
    db::TField& oldPrice = line.FieldByName("OLDPRICE");
    if (!oldPrice.IsNull() && RoundUnitPrice(oldPrice.AsFloat()) != 0) {
      const double discount = RoundCents(
          (1 - RoundUnitPrice(line.FieldByName("UNITPRCE").AsFloat()) / RoundUnitPrice(oldPrice.AsFloat())) * 100);
      WithFlagCleared(discountGuard_, [&] { line.FieldByName("DISCOUNTPRICE").SetAsFloat(discount); });
    }
  }
}

void TfrmJobs::tblJobdet_UNITCOSTChange() {
  if (filling_) return;
  // Typed costs renew the margin at once; the amounts are renewed for costs set from code as well.
  if (focusedLineField_ == "UNITCOST") RecalcLineMargin();
  CalcLineAmounts();
}

void TfrmJobs::tblJobdet_FXUNITPRCEChange() {
  db::TTable& line = tblJobdet;
  if (!currencyGuard) {
    // Held while the home price is written, so UNITPRCEChange does not convert it back and replace
    // the typed foreign price with a rounded one.
    TFlagScope guard(currencyGuard);
    const db::TField& rate = line.FieldByName("CURRATE");
    // A rate that is missing or zero at eight decimals cannot be divided by, so the home price
    // becomes 0. Otherwise 110 at a rate of 1.25 gives 88.
    if (rate.IsNull() || At(8, rate.AsFloat()) == 0)
      line.FieldByName("UNITPRCE").SetAsFloat(0);
    else
      line.FieldByName("UNITPRCE")
          .SetAsFloat(RoundUnitPrice(RoundUnitPrice(line.FieldByName("FXUNITPRCE").AsFloat()) / rate.AsFloat()));
  }
  // Stands outside the guard, so the foreign total follows no matter which of the two prices was
  // changed first.
  line.FieldByName("FXEXTPRICE")
      .SetAsFloat(RoundCents(line.FieldByName("QTY").AsFloat() * line.FieldByName("FXUNITPRCE").AsFloat()));
}

void TfrmJobs::tblJobdet_CURRATEChange() {
  if (filling_) return;
  // The home price stands and the foreign price gives way. Without the guard, FXUNITPRCEChange
  // would recompute the home price from the new foreign one.
  TFlagScope guard(currencyGuard);
  tblJobdet.FieldByName("FXUNITPRCE")
      .SetAsFloat(RoundUnitPrice(tblJobdet.FieldByName("UNITPRCE").AsFloat() * tblJobs.FieldByName("CURRATE").AsFloat()));
}

void TfrmJobs::dbJobDetlMARGINButtonClick() {
  db::TTable& line = tblJobdet;
  const bool margin = core::IsMarginPricing();
  const std::string word = margin ? "Margin" : "Markup";
  const double cost = line.FieldByName("UNITCOST").AsFloat();
  // With no cost there is no basis for a price, whatever percentage is entered.
  if (At(6, cost) == 0) {
    ui::MessageDlg("When the Estimated Cost is zero, the " + word + " is always \r\nconcidered to be 100%.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  const double p = At(6, coreui::InputFloatDialog("Change price based on " + word, "Select the " + word + " percent",
                                                  line.FieldByName("MARGIN").AsFloat()));
  // A margin of 100 would divide by zero in the formula below, and a larger one would make the
  // price negative.
  if (margin && p >= 100) {
    ui::MessageDlg("The Margin may never be equal to or greater than 100%.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // A markup of -100 gives a price of zero; anything lower would turn it negative.
  if (!margin && p < -100) {
    ui::MessageDlg("The Markup may never be less than -100%.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (!line.IsEditing()) line.Edit();
  // Margin is a share of the price and markup an addition to the cost. For a cost of 60, 25
  // percent gives 60 / 0.75 = 80 as a margin and 60 * 1.25 = 75 as a markup.
  line.FieldByName("UNITPRCE").SetAsFloat(margin ? At(6, cost / (1 - p / 100)) : At(6, cost * (1 + p / 100)));
  // Works the stored percentage out of the price just written, so the column agrees with the
  // price. The focus is on the margin column, so UNITPRCEChange does not do it.
  RecalcLineMargin();
}

// ---- Tax codes

void TfrmJobs::SetLineTaxFromRules(core::TTaxInfo& info) {
  db::TTable& line = tblJobdet;
  // Tells TAXACTCChange that the rules are setting the code; otherwise it would reset the origin
  // as for a code picked by the user.
  TFlagScope setting(taxSetting_);
  const std::string type = line.FieldByName("LINETYPE").AsString();
  const int kind = type == "Stock" ? core::tlkStock : type == "Descriptor" ? core::tlkDescriptor : core::tlkOther;
  core::TTaxObj::GetSalesLineTaxInfo(tblJobs.FieldByName("SCUSTNAME").AsString(),
                                     tblJobs.FieldByName("TAXACTC").AsString(), info, kind,
                                     line.FieldByName("REFID").AsString());
  if (!line.IsEditing()) line.Edit();
  // Comes before the tax amount, because this write runs TAXACTCChange, which computes a tax from
  // EXTPRICE.
  line.FieldByName("TAXACTC").SetAsString(info.Code);
  line.FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
  // Replaces that tax with one based on quantity and unit price. At 8.25 percent, 3 at 19.99 make
  // 59.97, and the tax of 4.947525 is stored as 4.95.
  line.FieldByName("TAX").SetAsFloat(RoundCents(
      info.Rate / 100 * RoundCents(line.FieldByName("QTY").AsFloat() * line.FieldByName("UNITPRCE").AsFloat())));
}

void TfrmJobs::UpdateTaxLookupShippingFlag() {
  bool shipping = false;
  // A new line in an empty operation is accepted through its edit state, for which IsEmpty alone
  // would not be enough.
  if (IsSalesOrQuote() && tblJobdet.Active() && (tblJobdet.IsEditing() || !tblJobdet.IsEmpty())) {
    const std::string type = tblJobdet.FieldByName("LINETYPE").AsString();
    // A shipping line is recognised in two ways: a descriptor by its cost class, a freeform line
    // by its reference.
    shipping = (type == "Descriptor" && tblJobdet.FieldByName("TYPES").AsString() == "SHIP") ||
               (type == "Freeform" && tblJobdet.FieldByName("REFID").AsString() == "Shipping");
  }
  // Called with false as well, so the restriction is lifted on moving from a shipping line to
  // another.
  TaxCodeLookup->SetShippingOnly(shipping);
}

void TfrmJobs::tblJobdet_TAXACTCChange() {
  db::TTable& line = tblJobdet;
  // The rate comes as a percentage and is turned into a fraction once, for both taxes.
  const double rate = core::TTaxObj::GetTaxCodeRate(line.FieldByName("TAXACTC").AsString()) / 100;
  line.FieldByName("TAX").SetAsFloat(RoundCents(line.FieldByName("EXTPRICE").AsFloat() * rate));
  // Must follow the write of TAX, whose handler sets the foreign tax by the currency rate. The
  // figure taken from the foreign total is the one that stays.
  line.FieldByName("FXTAX").SetAsFloat(RoundCents(rate * line.FieldByName("FXEXTPRICE").AsFloat()));
  // Outside the tax rules the code counts as chosen by hand, and its origin goes back to 0.
  if (!taxSetting_) line.FieldByName("TAXORIGIN_ID").SetAsInteger(0);
}

void TfrmJobs::tblJobdet_TAXChange() {
  // Converts by the rate kept in the line, not by the order's.
  tblJobdet.FieldByName("FXTAX").SetAsFloat(
      RoundCents(tblJobdet.FieldByName("CURRATE").AsFloat() * tblJobdet.FieldByName("TAX").AsFloat()));
}

// ---- Amounts and totals

void TfrmJobs::CalcLineAmounts() {
  db::TTable& line = tblJobdet;
  core::TTaxInfo info;
  core::TTaxObj::GetTaxCodeInfo(line.FieldByName("TAXACTC").AsString(), info);
  const double qty = line.FieldByName("QTY").AsFloat();
  // Rounded before the tax is taken, so the tax rests on the amount the customer sees: 7 at 1.43
  // make 10.01, and 6 percent of that is 0.6006, stored as 0.60.
  const double net = RoundCents(qty * line.FieldByName("UNITPRCE").AsFloat());
  line.FieldByName("TAX").SetAsFloat(RoundCents(info.Rate / 100 * net));
  line.FieldByName("EXTPRICE").SetAsFloat(RoundCents(net));
  const double cost = RoundCents(qty * line.FieldByName("UNITCOST").AsFloat());
  // The purchase tax rate is used as a fraction already, unlike the sales rate above, which is
  // divided by 100.
  line.FieldByName("POTAX").SetAsFloat(RoundCents(core::GetDefaultPurchaseTaxRate() * cost));
  // This write runs EXTCOSTChange, which passes the cost on to the stage that belongs to the line.
  line.FieldByName("EXTCOST").SetAsFloat(RoundCents(cost));
  line.FieldByName("FXEXTPRICE").SetAsFloat(RoundCents(qty * line.FieldByName("FXUNITPRCE").AsFloat()));
}

double TfrmJobs::CalcUninvoicedTotals() {
  double net = 0, tax = 0, total = 0;
  // Reads the stored lines of the whole job, across its operations. An edit in the grid that has
  // not been posted is therefore not counted.
  auto lines = core::OpenRoutineQuery(
      "select UNITPRCE, QTY, INVOICEQTY, TAX, ACTQTY, TAXACTC from JOBDETL where JOBNO = :JOBNO",
      {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  for (; !lines->Eof(); lines->Next()) {
    const double price = lines->Fields(0).AsFloat();
    const db::TField& qty = lines->Fields(1);
    // What is still to be invoiced is the actual quantity less the invoiced one: 10 actual and 4
    // invoiced leave 6. More invoiced than actual gives a negative amount, which lowers the
    // totals.
    const double open = lines->Fields(4).AsFloat() - lines->Fields(2).AsFloat();
    double lineTax = 0;
    // Without an ordered quantity the stored tax cannot be shared out, so the tax is worked out
    // from the code's rate on the open amount.
    if (qty.IsNull() || qty.AsFloat() == 0) {
      core::TTaxInfo info;
      core::TTaxObj::GetTaxCodeInfo(lines->Fields(5).AsString(), info);
      lineTax = open * price * info.Rate / 100;
    } else if (!lines->Fields(3).IsNull() && !lines->Fields(4).IsNull() && !lines->Fields(2).IsNull()) {
      // Takes the open share of the stored tax, so a corrected tax amount is respected: 8.00 on a
      // quantity of 10 with 6 open gives 4.80. If one of the three values is null, the line adds
      // no tax.
      lineTax = lines->Fields(3).AsFloat() * open / qty.AsFloat();
    }
    // Each line is rounded before it is added, so the totals agree with the sum of the line
    // amounts in cents.
    lineTax = RoundCents(lineTax);
    const double lineNet = RoundCents(open * price);
    net += lineNet;
    tax += lineTax;
    total += lineNet + lineTax;
  }
  JobTotals.tax = tax;
  JobTotals.net = net;
  JobTotals.total = total;
  // The tax as a fraction of the net: 108 on 100 gives 0.08. With a net of zero the ratio is set
  // to 0 instead of dividing.
  JobTotals.taxRatio = net != 0 ? total / net - 1 : 0;
  // The caller gets the net alone; tax, total and ratio are left in JobTotals.
  return net;
}

void TfrmJobs::NormaliseInvoiceFields() {
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // Lines with no quantity or a zero one are left out, as the division would fail; their UNITTAX
  // keeps its value.
  core::ExecRoutineSql("update JOBDETL set UNITTAX = TAX / QTY where JOBNO = :JOBNO and QTY is not null and QTY <> 0",
                       {{"JOBNO", jobNo}});
  // CalcUninvoicedTotals leaves out the tax of a line whose invoiced quantity is null, so "nothing
  // invoiced yet" has to be stored as 0.
  core::ExecRoutineSql("update JOBDETL set INVOICEQTY = 0 where JOBNO = :JOBNO and INVOICEQTY is null",
                       {{"JOBNO", jobNo}});
}

}  // namespace sales
