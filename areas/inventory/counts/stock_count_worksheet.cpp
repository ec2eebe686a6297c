/*
 * Asks which kinds of stock count lines to print, gathers those lines and prints them grouped by
 * location. PrintWorksheet reads the count's master row, opens the dialog, turns the answers into
 * a query and copies the lines into a memory table that feeds the report. Updated counts carry
 * stored error codes, so the query itself can sort their lines; for other counts the codes are
 * worked out line by line during the copy. PrepareWorksheet runs as a hook once the layout is
 * built and finds components by name, so the names it looks for must match those the layout gives.
 */
#include "areas/inventory/counts/stock_count_worksheet.h"

#include "areas/inventory/counts/stock_count.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"

namespace inventory {

// ---- The options dialog ------------------------------------------------------------------------------------

TfrmStockCountRptPopup::TfrmStockCountRptPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmStockCountRptPopup");
  SetCaption("Print Stock Count Worksheet");
  SetBounds(0, 0, 420, 360);
  lblCountNo = coreui::MakeLabel(this, this, "lblCountNo", "", 8, 8, 400);
  lblDescription = coreui::MakeLabel(this, this, "lblDescription", "", 8, 28, 400);
  lblStatus = coreui::MakeLabel(this, this, "lblStatus", "", 8, 48, 400);
  gbxInclude = shell::PlaceControl<ui::TGroupBox>(this, this, "gbxInclude", 8, 70, 400, 170);
  gbxInclude->SetCaption(" Items to Include ");
  // Makes a box that starts ticked, so pressing Print straight away includes every kind of line.
  // Setup may still untick the costs box.
  auto box = [&](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int top) {
    auto* b = shell::PlaceControl<ui::TCheckBox>(this, parent, name, left, top, 360, 20);
    b->SetCaption(caption);
    b->SetChecked(true);
    return b;
  };
  chxUncounted = box(gbxInclude, "chxUncounted", "Uncounted", 10, 20);
  coreui::MakeLabel(this, gbxInclude, "lblCountedUnposted", "Counted but unposted:", 10, 46, 200);
  chxPostable = box(gbxInclude, "chxPostable", "Postable (count qty <> frozen qty, no errors)", 26, 66);
  chxNoQtyDiff = box(gbxInclude, "chxNoQtyDiff", "Non-postable (count qty = frozen qty)", 26, 88);
  chxErrors = box(gbxInclude, "chxErrors", "Non-postable due to errors", 26, 110);
  chxPosted = box(gbxInclude, "chxPosted", "Posted", 10, 140);
  chxCharDetail = box(this, "chxCharDetail", "Print Characteristic Details", 16, 248);
  chxCosts = box(this, "chxCosts", "Print Unit Cost and Value Change Columns", 16, 272);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 230, 304, 84);
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 322, 304, 84);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Has to run before the dialog is shown: besides the captions it settles the costs box, whose
// state btnPrintClick copies even while the box is disabled.
void TfrmStockCountRptPopup::Setup(const std::string& description, bool updated, double stno) {
  lblCountNo->SetCaption("Count No.  " + base::FormatFloat("0", stno));
  lblDescription->SetCaption("Description  " + description);
  lblStatus->SetCaption(std::string("Status  ") + (updated ? "Updated" : "New"));
  // A count not yet posted has no value change to show.
  if (!updated) {
    chxCosts->SetChecked(false);
    chxCosts->SetEnabled(false);
  }
}

void TfrmStockCountRptPopup::btnPrintClick() {
  if (!chxUncounted->Checked() && !chxPostable->Checked() && !chxNoQtyDiff->Checked() && !chxErrors->Checked() &&
      !chxPosted->Checked())
    throw core::EVyxError("You have chosen to not include any items.");
  // Reached only when at least one kind of line is ticked. Cancel never comes here, so Options
  // then keeps its defaults, with Confirmed false.
  Options.Confirmed = true;
  Options.Uncounted = chxUncounted->Checked();
  Options.Postable = chxPostable->Checked();
  Options.NoQtyDiff = chxNoQtyDiff->Checked();
  Options.Errors = chxErrors->Checked();
  Options.Posted = chxPosted->Checked();
  Options.CharDetail = chxCharDetail->Checked();
  Options.Costs = chxCosts->Checked();
  SetModalResult(ui::mrOk);
}

// Overwrites the caller's options whether the dialog was confirmed or cancelled, so the caller
// must test Confirmed before it reads the other flags.
void TfrmStockCountRptPopup::Execute(const std::string& description, bool updated, TWorksheetOptions& options,
                                     double stno) {
  ui::TOwned<TfrmStockCountRptPopup> dialog(ui::Create<TfrmStockCountRptPopup>(&ui::Application()));
  dialog->Setup(description, updated, stno);
  dialog->ShowModal();
  options = dialog->Options;
}

// ---- The worksheet -----------------------------------------------------------------------------------------

namespace {

// The master values of one count, kept for use after the query is closed. Unum stays 0 when no row
// was read, which PrintWorksheet takes as not found.
struct TMaster {
  double Unum = 0, Stno = 0;
  base::TDateTime Stdate{};
  std::string Description;
  bool Updated = false;
};

}  // namespace

// Sums difference times unit cost over the posted lines, rounding each factor to its own decimals
// first and only the finished sum to 2. Printed lines are rounded one by one and may add up
// differently: with three cost decimals, three lines of 1 at 0.333 print 0.33 each, 0.99 together,
// while the sum 0.999 gives 1.00.
double TfrmStockCount::GetTotPostedValueChange(double unum) {
  return InTransaction("An error occurred in GetTotPostedValueChange.\r\n", [&] {
    const core::TDecimalSettingsObj& dec = core::GetDecimalSettings();
    db::TQuery& q = Statement(
        qryWork_,
        "select D_RESULT from ROUND_NUM((select sum((select D_RESULT from ROUND_NUM(SD.QTYDIFF, :QTY_DECIMALS)) * "
        "(select D_RESULT from ROUND_NUM(SD.COST, :COST_DECIMALS))) from STDETAIL SD where SD.STNUM = :STNUM and "
        "SD.STDETAIL_POSTED = 1), 2)");
    q.ParamByName("QTY_DECIMALS").SetAsInteger(dec.GetInvQtyDecimals());
    q.ParamByName("COST_DECIMALS").SetAsInteger(dec.GetUnitCostDecimals());
    q.ParamByName("STNUM").SetAsFloat(unum);
    q.Open();
    // A sum over no rows comes back as one row holding null, so it is the null test that gives 0
    // for a count without posted lines.
    const double total = q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
    q.Close();
    return total;
  });
}

// Fits the finished layout to the answers just before printing. A component that is not found is
// passed over. OnWorksheetPrinting comes last, so its handler sees these changes already made and
// can override them.
void TfrmStockCount::PrepareWorksheet(rpt::TppReport& report, bool updated, bool costs, bool charDetail) {
  if (auto* cost = dynamic_cast<rpt::TppDBText*>(report.FindComponent("ppCOST"))) {
    // With 4 cost decimals the format becomes #,0.0000, which shows trailing zeros, unlike the
    // quantity columns.
    const int decimals = core::GetDecimalSettings().GetUnitCostDecimals();
    cost->DisplayFormat = "#,0." + std::string(static_cast<size_t>(decimals), '0');
  }
  // Only the standard caption is replaced, so a title that reads otherwise is kept.
  if (auto* title = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLblTitle")))
    if (updated && title->Caption == "Stock Count Worksheet") title->Caption = "Updated Stock Count";
  for (const char* name : {"ppLblUnitCost", "ppLblChange", "ppCOST", "ppCHANGE", "ppLblTotalChange", "ppTotalChange",
                           "ppLineTotal"})
    if (rpt::TppComponent* c = report.FindComponent(name)) c->Visible = costs;
  if (rpt::TppComponent* memo = report.FindComponent("ppCHARDETAILS")) memo->Visible = charDetail;
  if (OnWorksheetPrinting) OnWorksheetPrinting(report);
}

void TfrmStockCount::PrintWorksheet(double unum) {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  pgcStockCount->SetEnabled(false);
  // The destructor enables the pages again on each way out of the method, early returns and
  // exceptions included.
  struct TEnableAgain {
    ui::TPageControl* pages;
    ~TEnableAgain() { pages->SetEnabled(true); }
  } enableAgain{pgcStockCount};

  TMaster master;
  InTransaction("An error occurred in PrintWorksheet.\r\n", [&] {
    db::TQuery& q = Statement(qryWork_, "select UNUM, STNO, STDATE, DESCRIPT, STSTATUS from STMASTER where UNUM = :UNUM");
    q.ParamByName("UNUM").SetAsFloat(unum);
    q.Open();
    if (!q.Eof()) {
      master.Unum = q.FieldByName("UNUM").AsFloat();
      master.Stno = q.FieldByName("STNO").AsFloat();
      master.Stdate = q.FieldByName("STDATE").AsDateTime();
      master.Description = q.FieldByName("DESCRIPT").AsString();
      // Trimmed because a status padded with blanks would fail the comparison, and the count would
      // then be handled as a new one.
      master.Updated = base::Trim(q.FieldByName("STSTATUS").AsString()) == "Updated";
    }
    q.Close();
  });
  if (master.Unum == 0) {
    core::ShowErrorBox("Unable to find the master record for this stock count.");
    return;
  }
  TWorksheetOptions options;
  TfrmStockCountRptPopup::Execute(master.Description, master.Updated, options, master.Stno);
  if (!options.Confirmed) return;

  std::string sql =
      "select SD.STNUM, SD.UNINUM, SD.LOCATION, SD.ITEMCODE, SD.DESCRIPT, SD.UOM, SD.QTYONHAND, SD.QTYCOUNT, "
      "SD.QTYDIFF, SD.COST, SD.CHARDETAILS, SD.STDETAIL_HASCHARS, SD.STDETAIL_ERROR_CODE, SD.STDETAIL_POSTED from "
      "STDETAIL SD where SD.STNUM = :STNUM ";
  // The null test matters here. For an uncounted line QTYDIFF = 0 is unknown, and negating unknown
  // would drop the line; with "is not null" false the whole bracket is false, its negation true,
  // and the line stays.
  const std::string noDiff =
      "  and not ((STDETAIL_POSTED = 0) and (STDETAIL_ERROR_CODE = 0) and (QTYDIFF is not null) and (QTYDIFF = 0)) ";
  if (!options.Uncounted) sql += "  and (QTYDIFF is not null) ";
  if (!options.Posted) sql += "  and (STDETAIL_POSTED = 0) ";
  // The stored error code decides only for an updated count. For a new count the Errors and
  // Postable choices wait for the copy loop below, where the codes are calculated.
  if (master.Updated) {
    if (!options.Errors) sql += "  and (STDETAIL_ERROR_CODE = 0) ";
    if (!options.NoQtyDiff) sql += noDiff;
    if (!options.Postable)
      sql += "  and not ((STDETAIL_POSTED = 0) and (STDETAIL_ERROR_CODE = 0) and (QTYDIFF is not null) and "
             "(QTYDIFF <> 0)) ";
  } else if (!options.NoQtyDiff) {
    sql += noDiff;
  }
  // The report starts a group when LOCATION changes, so the rows must arrive sorted by location
  // first, or a location would be printed in several pieces.
  sql += "order by LOCATION, ITEMCODE";

  // The printed rows with their calculated fields; rows a "New" count leaves out per line are not copied.
  const core::TDecimalSettingsObj& dec = core::GetDecimalSettings();
  const int qtyDec = dec.GetInvQtyDecimals(), costDec = dec.GetUnitCostDecimals();
  db::TMemData rows;
  {
    using db::TFieldType;
    auto& defs = rows.FieldDefs;
    for (const char* name : {"LOCATION", "ITEMCODE", "DESCRIPT", "UOM"}) defs.Add(name, TFieldType::ftString, 100);
    for (const char* name : {"QTYONHAND", "QTYCOUNT", "QTYDIFF", "COST", "CHANGE"}) defs.Add(name, TFieldType::ftFloat);
    defs.Add("CHARDETAILS", TFieldType::ftString, 4000);
    defs.Add("ERROR_TEXT", TFieldType::ftString, 75);
    defs.Add("STAT_TEXT", TFieldType::ftString, 6);
    rows.CreateDataSet();
  }
  InTransaction("An error occurred in PrintWorksheet.\r\n", [&] {
    db::TQuery& q = Statement(qryDetail, sql);
    q.ParamByName("STNUM").SetAsFloat(unum);
    for (q.Open(); !q.Eof(); q.Next()) {
      // A null difference means not counted yet, which is not the same as a counted line whose
      // difference is 0. AsFloat alone could not tell the two apart.
      const bool counted = !q.FieldByName("QTYDIFF").IsNull();
      const double diff = core::MathUtils().RoundHalfAway(qtyDec, q.FieldByName("QTYDIFF").AsFloat());
      const bool posted = q.FieldByName("STDETAIL_POSTED").AsInteger() == 1;
      int flags = 0;
      // An updated count shows the code saved with the line. A new count calculates it, but only
      // for counted lines with a rounded difference other than 0 and STDETAIL_HASCHARS not 1; the
      // others keep 0, no error.
      if (master.Updated)
        flags = q.FieldByName("STDETAIL_ERROR_CODE").AsInteger();
      else if (counted && diff != 0 && q.FieldByName("STDETAIL_HASCHARS").AsInteger() != 1)
        flags = CalcLineErrors(base::Trim(q.FieldByName("ITEMCODE").AsString()), master.Stdate, unum,
                               q.FieldByName("UNINUM").AsFloat(), q.FieldByName("COST").AsFloat(),
                               q.FieldByName("QTYDIFF").AsFloat());
      if (!master.Updated) {
        // These two tests do for a new count what the query did for an updated one. A line is
        // postable here when it is counted, unposted, without error flags and has a difference.
        if (flags != 0 && !options.Errors) continue;
        if (!options.Postable && !posted && flags == 0 && counted && diff != 0) continue;
      }
      rows.Append();
      for (const char* name : {"LOCATION", "ITEMCODE", "DESCRIPT", "UOM", "QTYONHAND", "QTYCOUNT", "QTYDIFF", "COST",
                               "CHARDETAILS"})
        rows.FieldByName(name).SetValue(q.FieldByName(name).Value());
      // Cut to 75 characters, the size given to ERROR_TEXT above.
      rows.FieldByName("ERROR_TEXT").SetAsString(flags != 0 ? ("Errors: " + ErrorFlagsShortText(flags)).substr(0, 75)
                                                            : std::string());
      // An error takes precedence over the posted mark. The same "ERR" text switches on the grey
      // shape behind the line, so the two places must agree.
      rows.FieldByName("STAT_TEXT").SetAsString(flags != 0 ? "ERR" : posted ? "Posted" : "");
      const double cost = core::MathUtils().RoundHalfAway(costDec, q.FieldByName("COST").AsFloat());
      // Only posted lines have changed any value, so the rest show 0. A posted difference of -3 at
      // a cost of 2.25 gives -6.75.
      rows.FieldByName("CHANGE").SetAsFloat(posted ? core::MathUtils().Round2(static_cast<long double>(diff) * cost)
                                                   : 0.0);
      rows.Post();
    }
    q.Close();
  });
  // Lines a "New" count sorts out one by one count as not found too.
  if (rows.RecordCount() == 0) {
    core::ShowErrorBox("No detail records were found for this stock count.");
    return;
  }
  // Appending left the cursor on the last row, so it goes back to the first before the report
  // reads the table.
  rows.First();
  // Without posted lines on the paper each CHANGE is 0, and the total stays 0 to match. With costs
  // off the total is hidden anyway, so the query is spared.
  const double total =
      master.Updated && options.Posted && options.Costs ? GetTotPostedValueChange(unum) : 0.0;

  // The pipeline and the report refer to rows, so they are declared after it and destroyed before
  // it.
  rpt::TppDBPipeline pipe("ppDetail", &rows);
  rpt::TppReport report;
  report.Name = "ppReportStockTake";
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 40000;
  Label(h, "ppLblTitle", "Stock Count Worksheet", 0, 0, 100).Font.Size = 14;
  Label(h, "ppLblPrintDate", "Print Date:  " + base::ShortDateText(base::Now()), 140, 0, 60);
  Label(h, "ppLblPrintTime", "Print Time:  " + base::TimeToStr(base::Now()), 140, 5, 60);
  Label(h, "ppLblCountNo", "Count No  " + base::FormatFloat("0", master.Stno), 0, 10, 80);
  Label(h, "ppLblDescription", "Description  " + master.Description, 0, 15, 180);
  Label(h, "ppLblCreated", "Creation Date & Time  " + base::ShortDateTimeText(master.Stdate), 0, 20, 120);
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageNo", 170, 10, 30);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // Each entry holds component name, caption and left edge. The left edges repeat those of the
  // detail fields below, so a column is moved by changing both.
  const std::pair<const char*, std::pair<const char*, int>> heads[] = {
      {"ppLblItem", {"Item ID  /  Description", 0}}, {"ppLblStockQty", {"Stock Qty", 70}},
      {"ppLblCountQty", {"Count Qty", 90}},         {"ppLblVariance", {"Variance", 110}},
      {"ppLblUM", {"UM", 130}},                     {"ppLblUnitCost", {"Unit Cost", 142}},
      {"ppLblChange", {"Change", 162}},             {"ppLblStat", {"Stat", 182}}};
  for (const auto& [name, text] : heads) Label(h, name, text.first, text.second, 32, 18);
  rpt::TppGroup& group = report.AddGroup("ppGroupLocation", "LOCATION");
  group.HeaderBand().mmHeight = 6000;
  Label(group.HeaderBand(), "ppLblLocation", "Location", 0, 1, 18);
  Field(group.HeaderBand(), "ppLOCATION", pipe, "LOCATION", 19, 1, 60);
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 15000;
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  auto& shape = Put<rpt::TppShape>(d, "ppShapeError", 0, 0, 200);
  shape.mmHeight = 10000;
  shape.Brush.Color = ui::clSilver;
  shape.Pen.Style = 5;
  // Sets the visibility for each line in both directions, otherwise the shading of one faulty line
  // would carry over to the next. It reads the row on which the table's cursor stands.
  shape.BindEvent("BeforePrint", rpt::TppNotifyEvent([&rows](rpt::TppPersistent& sender) {
    static_cast<rpt::TppComponent&>(sender).Visible = rows.FieldByName("STAT_TEXT").AsString() == "ERR";
  }));
  Field(d, "ppITEMCODE", pipe, "ITEMCODE", 0, 0, 68);
  Field(d, "ppDESCRIPT", pipe, "DESCRIPT", 0, 5, 68);
  // With 2 quantity decimals the format is #,0.##, so 12.5 prints without a trailing zero.
  const std::string qtyFormat = "#,0." + std::string(static_cast<size_t>(qtyDec), '#');
  for (const auto& [name, field, left] : {std::tuple{"ppQTYONHAND", "QTYONHAND", 70}, {"ppQTYCOUNT", "QTYCOUNT", 90},
                                          {"ppQTYDIFF", "QTYDIFF", 110}})
    Field(d, name, pipe, field, left, 0, 19).DisplayFormat = qtyFormat;
  Field(d, "ppUOM", pipe, "UOM", 130, 0, 11);
  Field(d, "ppCOST", pipe, "COST", 142, 0, 19);
  Field(d, "ppCHANGE", pipe, "CHANGE", 162, 0, 19).DisplayFormat = "#,0.00";
  Field(d, "ppSTAT_TEXT", pipe, "STAT_TEXT", 182, 0, 18);
  Field(d, "ppERROR_TEXT", pipe, "ERROR_TEXT", 70, 5, 130);
  // The memo sits below the two text lines and grows with its content; the detail band's dynamic
  // height lets the line grow with it.
  auto& memo = Put<rpt::TppDBMemo>(d, "ppCHARDETAILS", 4, 10, 190);
  memo.DataPipeline = &pipe;
  memo.DataPipelineName = pipe.Name;
  memo.DataField = "CHARDETAILS";
  memo.Stretch = true;
  rpt::TppBand& s = report.SummaryBand();
  s.mmHeight = 10000;
  Put<rpt::TppLine>(s, "ppLineTotal", 120, 1, 80);
  Label(s, "ppLblTotalChange", "Total Posted Value Change", 110, 3, 50);
  Label(s, "ppTotalChange", base::FormatFloat("#,0.00", total), 162, 3, 30);
  // The hook holds references to local variables, so it may be called only while this method is
  // still running.
  coreui::PrintReportWithHook(
      report,
      [this, &master, &options](ui::TForm*, rpt::TppReport& r) {
        PrepareWorksheet(r, master.Updated, options.Costs, options.CharDetail);
      },
      this);
}

}  // namespace inventory
