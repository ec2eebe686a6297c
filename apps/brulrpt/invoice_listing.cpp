/*
 * Turns the choices of an option window into one query on INVOICE and lays its rows out as a
 * landscape report for preview. PrintReport goes from reading the two date ranges through the SQL,
 * its parameters and the bands to PreviewReport. The query and the listing built over it stay in
 * the window afterwards, so Report() can hand out the last one. Because the listing refers to the
 * query, it is released first wherever the two are dropped.
 */
#include "apps/brulrpt/invoice_listing.h"

#include "apps/brulrpt/date_choice.h"
#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_line_report.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;
using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Two sections, for positive and negative amounts: 1234.5 reads $1,234.50 and -1234.5 reads
// ($1,234.50). PrintReport passes it through CurrencySymbolMask before use.
constexpr const char* kMoney = "$#,0.00;($#,0.00)";

}  // namespace

TfrmMainPEI::TfrmMainPEI(ui::TComponent* owner) : TfrmReportWindow("TfrmMainPEI", "Invoice Listing", owner) {
  SetClientWidth(520);
  SetClientHeight(300);
  InvoiceDates = MakeDateChoice(this, "InvDate", "Invoice Dates ", 8, false);
  DueDates = MakeDateChoice(this, "DueDate", "Due Dates ", 116, true);
  // Each handler copies the pointer c, which points at a member of this window and so stays valid
  // after the loop. The direct ShowBoxes call brings the boxes in line with the initial choice
  // before the first click.
  for (TDateChoice* c : {&InvoiceDates, &DueDates}) {
    for (ui::TRadioButton* rb : {c->One, c->Some, c->All}) rb->OnClick = [c](ui::TComponent*) { c->ShowBoxes(); };
    c->ShowBoxes();
  }
  rgSort = MakeCaptioned<ui::TRadioGroup>(this, this, "rgSort", "Sort Report By ", 316, 8, 196, 130);
  // The order of these items must match kOrders in PrintReport, which is indexed by the selected
  // position.
  for (const char* item : {"Invoice Date", "Due Date", "Invoice Number", "Customer", "Amount"})
    rgSort->Items().Add(item);
  rgSort->SetItemIndex(0);
  btnPrint->SetHint("Print the report");
  btnExit->SetHint("Exit");
}

// Defined here because the header only declares TDataSetListing, and the unique_ptr needs the full
// type to delete it.
TfrmMainPEI::~TfrmMainPEI() = default;

rpt::TppReport* TfrmMainPEI::Report() const { return printed_ ? &printed_->Report : nullptr; }

void TfrmMainPEI::FreeWindowData() {
  printed_.reset();
  query_.reset();
}

void TfrmMainPEI::PrintReport() {
  bool invRanged = false, dueRanged = false;
  base::TDateTime invFrom, invThru, dueFrom, dueThru;
  // A false answer ends the printing before the previous listing and query are touched.
  if (!ReadRange(InvoiceDates, "Invoice Date", invRanged, invFrom, invThru)) return;
  if (!ReadRange(DueDates, "Due Date", dueRanged, dueFrom, dueThru)) return;
  // INVUNINO as the second key keeps rows with equal dates or customers in a steady order. The
  // amount order puts the largest first.
  static const char* const kOrders[] = {"INVDATE, INVUNINO", "DUEDATE, INVUNINO", "INVUNINO", "CUSTNAME, INVUNINO",
                                        "AMOUNT desc"};
  // An index outside 0 to 4, such as -1 for no selection, falls back to the invoice date order.
  const int sort = rgSort->ItemIndex() >= 0 && rgSort->ItemIndex() < 5 ? rgSort->ItemIndex() : 0;
  // A blank INVUNINO becomes null through nullif, so INVNO falls back to job and sub number: job
  // 1234 with sub 1 reads 1234-1, and a null sub leaves 1234-. Invoices whose STATUS is null or
  // empty are left out.
  std::string sql =
      "select JOBNO, SUBNO, INVDATE, STATUS, AMOUNT, TAX, NETT, CUSTNAME, TERMSDESC, INVUNINO, DUEDATE,"
      " coalesce(nullif(trim(INVUNINO), ''), trim(JOBNO) || '-' || coalesce(trim(SUBNO), '')) as INVNO"
      " from INVOICE where coalesce(STATUS, '') <> ''";
  // Both ends of a range are included. A row with a null date drops out once its range is active,
  // since between is not true for null.
  if (invRanged) sql += " and INVDATE between :SINVDATE and :EINVDATE";
  if (dueRanged) sql += " and DUEDATE between :SDUEDATE and :EDUEDATE";
  sql += std::string(" order by ") + kOrders[sort];
  // The old listing goes before query_ is replaced, because the assignment below destroys the
  // query it was built on.
  printed_.reset();
  query_ = std::make_unique<db::TQuery>();
  query_->SetDatabase(&Database);
  query_->SQL.SetText(sql);
  // The parameters exist only when their clause was added above, so they are set under the same
  // conditions.
  if (invRanged) {
    query_->ParamByName("SINVDATE").SetAsDate(invFrom);
    query_->ParamByName("EINVDATE").SetAsDate(invThru);
  }
  if (dueRanged) {
    query_->ParamByName("SDUEDATE").SetAsDate(dueFrom);
    query_->ParamByName("EDUEDATE").SetAsDate(dueThru);
  }
  query_->Open();
  // With no rows the method stops while printed_ is still empty, so Report() answers null.
  if (query_->Eof()) {
    ui::InformationBox("No invoices match these parameters.");
    return;
  }
  printed_ = std::make_unique<TDataSetListing>(*query_, "plInvoices");
  TDataSetListing& p = *printed_;
  rpt::TppReport& r = p.Report;
  r.Name = "ppInvoiceListing";
  const std::string paper = GetGlobalPaperSize(Database);
  if (!paper.empty()) r.PrintSetup.SetPaperName(paper);
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  const std::string money = CurrencySymbolMask(kMoney);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 26000;
  AddListingHeading(h, CompanyName(), "INVOICE LISTING", 266);
  // Caption, field, left edge, width and optional mask. Each column starts one unit after the
  // previous one ends (0 + 22 + 1 = 23), and the last ends at 244 + 22 = 266, the width also used
  // for the heading and the shading. A changed width means moving every column after it.
  const std::vector<TListingColumn> columns = {{"invoice date", "INVDATE", 0, 22},
                                               {"due date", "DUEDATE", 23, 22},
                                               {"invoice no.", "INVNO", 46, 28},
                                               {"status", "STATUS", 75, 18},
                                               {"job no.", "JOBNO", 94, 18},
                                               {"customer", "CUSTNAME", 113, 50},
                                               {"payment terms", "TERMSDESC", 164, 35},
                                               {"subtotal", "NETT", 200, 22, money},
                                               {"tax", "TAX", 223, 20, money},
                                               {"total", "AMOUNT", 244, 22, money}};
  AddColumnHeadings(h, columns, 20);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  ShadeAlternateLines(d, 266, p.Line);
  ShowShortDates(AddColumnFields(d, p.Pipe, columns), {"INVDATE", "DUEDATE"});
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Report Totals", 164, 2, 35);
  // The mask doubles as the mark of a column to total: only subtotal, tax and total carry one.
  for (const TListingColumn& c : columns)
    if (!c.Mask.empty()) AddColumnSum(s, "ppSum" + c.Field, p.Pipe, c, 2);
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 11000;
  Label(f, "ppLblInvoiceDates", "Invoice Dates: " + RangeText(invRanged, InvoiceDates.One->Checked(), invFrom, invThru),
        0, 1, 200);
  Label(f, "ppLblDueDates", "Due Dates: " + RangeText(dueRanged, DueDates.One->Checked(), dueFrom, dueThru), 0, 6, 200);
  query_->First();
  PreviewReport(r);
}

void RegisterInvoiceListingWindow() {
  RegisterReportWindow("TfrmMainPEI", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainPEI>(owner);
  });
}

}  // namespace brulrpt
