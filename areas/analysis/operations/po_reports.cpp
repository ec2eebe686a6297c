/*
 * Holds three report forms for purchase orders: received against invoiced value, an order listing
 * and a receipts report. Each constructor creates the criteria controls, fills them in FormCreate
 * and builds the print layout in code, once per form. The print button then turns the criteria
 * into SQL with bound values, opens the queries and prints. What depends on the criteria is set
 * during printing by handlers that find report components by name, so the names in BuildLayout and
 * in the handlers must stay the same. The functions at the end show each form modally, one
 * instance per form type.
 */
#include "areas/analysis/operations/po_reports.h"

#include <memory>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// The part after the semicolon formats negative values, so -40 prints as ($40.00).
const char* const kBracketMoney = "$#,0.00;($#,0.00)";

// A print event of the report under its handler name.
void OnPrint(rpt::TppReport& report, rpt::TppPersistent& component, const char* event, const std::string& handler,
             std::function<void(rpt::TppPersistent&)> action) {
  // The component keeps only the handler's name, so the name registered and the name set on the
  // event must be the same text.
  report.Handlers.Register(handler, rpt::TppNotifyEvent(std::move(action)));
  component.SetEventName(event, handler);
}

rpt::TppVariable& TextVariable(rpt::TppBand& band, const std::string& name, int left, int top, int width) {
  return Put<rpt::TppVariable>(band, name, left, top, width);
}

ui::TLabel* AddCaption(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                       int top) {
  auto* l = ui::Create<ui::TLabel>(&form);
  l->SetName(name);
  l->SetParent(parent);
  // Lowering the label by 3 centres its height of 16 on the 22 of the edit beside it.
  l->SetBounds(8, top + 3, 110, 16);
  l->SetCaption(caption);
  return l;
}

// A pick of blanks only comes out empty and so counts as no pick.
std::string Trimmed(const ui::TComboBox& c) { return base::Trim(c.Text()); }

// The supplier and the PO range picked, each condition led by lead ("and" and the order table's alias); a blank
// pick leaves its condition out.
void AddSupplierPOConditions(TReportSql& sql, const std::string& lead, const ui::TComboBox& supplier,
                             const ui::TComboBox& poFrom, const ui::TComboBox& poTo) {
  // With the lead "AND A." and a first order of 1000 the text added is "AND A.PONUM >= :POFROM ",
  // with 1000 bound and never written into the SQL. Both ends of the range are included, and
  // either can be given alone.
  if (const std::string s = Trimmed(supplier); !s.empty()) sql.Add(lead + "SUPPNAME = :SUPPNAME ").Bind("SUPPNAME", s);
  if (const std::string s = Trimmed(poFrom); !s.empty()) sql.Add(lead + "PONUM >= :POFROM ").Bind("POFROM", s);
  if (const std::string s = Trimmed(poTo); !s.empty()) sql.Add(lead + "PONUM <= :POTO ").Bind("POTO", s);
}

}  // namespace

// Cuts the receipt time down to the day. The text ends in a comma because it stands in the middle
// of a select list, and it relies on that statement using the alias C for the receipts table.
const char* const kReceiptDaySql =
    "CAST((EXTRACT(YEAR FROM C.RDATE)||'/'||EXTRACT(MONTH FROM C.RDATE)||'/'||EXTRACT(DAY FROM C.RDATE)) AS "
    "TIMESTAMP) RDATE, ";

void ShowReportComponent(rpt::TppReport& report, const std::string& name, bool shown) {
  // A name the report does not have is passed over silently, so a renamed component simply stops
  // being switched.
  if (rpt::TppComponent* c = report.FindComponent(name)) c->Visible = shown;
}

void SetReportText(rpt::TppReport& report, const std::string& name, const std::string& text) {
  rpt::TppComponent* c = report.FindComponent(name);
  // The text may go to a label's caption or a variable's value, as fits the component; a missing
  // component or one of another type is left alone, since the cast then gives null.
  if (auto* l = dynamic_cast<rpt::TppLabel*>(c)) l->Caption = text;
  if (auto* v = dynamic_cast<rpt::TppVariable*>(c)) v->SetValue(base::Variant(text));
}

namespace {

// A criteria edit with its caption on the left.
template <class T>
T* AddCaptionedEdit(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                    int top) {
  // The label takes the edit's name with "lbl" in front, such as lblPOFrom. It ends at 118, just
  // before the edit starts at 120.
  AddCaption(form, parent, "lbl" + name, caption, top);
  auto* edit = ui::Create<T>(&form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(120, top, 180, 22);
  return edit;
}

}  // namespace

ui::TComboBox* AddPickList(ui::TForm& form, ui::TWinControl* parent, const std::string& name,
                           const std::string& caption, int top) {
  return AddCaptionedEdit<ui::TComboBox>(form, parent, name, caption, top);
}

ui::TDateTimePicker* AddDateEdit(ui::TForm& form, ui::TWinControl* parent, const std::string& name,
                                 const std::string& caption, int top) {
  return AddCaptionedEdit<ui::TDateTimePicker>(form, parent, name, caption, top);
}

void FillPickList(ui::TComboBox& list, db::TQuery& query, bool keepText) {
  // The text is read before the items are replaced, so that it can be put back if keepText is set;
  // otherwise the box ends up blank. The first column of the query supplies the items, and the
  // query is left closed, ready for new SQL or a second list.
  const std::string text = list.Text();
  std::vector<std::string> items;
  query.Open();
  for (; !query.Eof(); query.Next()) items.push_back(query.Fields(0).AsString());
  query.Close();
  list.Items().Assign(items);
  list.SetText(keepText ? text : std::string());
}

// ---------------------------------------------------------------------------------------------------------
// Received not invoiced

TfrmPORNIRecon::TfrmPORNIRecon(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmPORNIRecon", "Received Not Invoiced Listing", "&Print", "Button1", "&Cancel",
                       "btnCancel") {
  handlesKeys_ = false;
  AddQuery(qryLists);
  AddQuery(qryLines);
  SupplierName = AddPickList(*this, pnlLeft, "SupplierName", "Supplier Name", 10);
  POFrom = AddPickList(*this, pnlLeft, "POFrom", "PO  From", 40);
  POTo = AddPickList(*this, pnlLeft, "POTo", "To", 70);
  // Has to follow the three AddPickList calls, because it fills those lists through their
  // pointers.
  FormCreate();
  BuildLayout();
}

void TfrmPORNIRecon::FormCreate() {
  qryLists.SQL = "select SUPPNAME from SUPPLIER order by SUPPNAME";
  FillPickList(*SupplierName, qryLists);
  // Only the choice offered leaves out closed orders. The report's own query tests the CLOSED mark
  // of the order line and not the status of the order.
  qryLists.SQL = "select PONUM from PORDER where STATUS <> 'Closed' order by PONUM";
  FillPickList(*POFrom, qryLists);
  qryLists.SQL = "select PONUM from PORDER where STATUS <> 'Closed' order by PONUM";
  FillPickList(*POTo, qryLists);
}

// Works out the report's rows in a table of its own: one query fetches the open order lines with
// both sums, and the lines whose sums differ are copied over with the difference. The table is
// closed and created anew on each run, so a second print does not add to the rows of the first.
void TfrmPORNIRecon::BuildRNITable() {
  tblRNI.Close();
  tblRNI.FieldDefs.Clear();
  tblRNI.FieldDefs.Add("PONum", db::TFieldType::ftString, 20);
  tblRNI.FieldDefs.Add("Supplier", db::TFieldType::ftString, 50);
  tblRNI.FieldDefs.Add("RefID", db::TFieldType::ftString, 30);
  // BuildLayout refers to these field names in its detail and summary rows, so both places must
  // change together.
  for (const char* f : {"PORecsTotal", "POInvTotal", "RNITotal"}) tblRNI.FieldDefs.Add(f, db::TFieldType::ftFloat);
  tblRNI.CreateDataSet();
  // Both sums of a line come with it; a line without receipts or invoices has 0.
  TReportSql sql;
  // Freight is left out in two forms: lines of type SHIP, and Descriptor lines whose DESCRIPT
  // entry has the type SHIP. The coalesce calls keep lines with a null CLOSED or TYPES, which a
  // bare comparison with null would drop.
  sql.Add(
      "select a.PONUM, a.REFERENCE, a.UNIQU_, b.SUPPNAME,\n"
      "  coalesce((select sum(price * qtyr) from porecs r where r.uniqu_ = a.UNIQU_), 0) PORecsSum,\n"
      "  coalesce((select sum(uprice * invqty) from suppinvdel i where i.luno = a.UNIQU_), 0) POInvSum\n"
      "from PODETL a join PORDER b on b.PONUM = a.PONUM\n"
      "where coalesce(a.CLOSED, 'F') <> 'T' and coalesce(a.TYPES, '') <> 'SHIP'\n"
      "  and not (coalesce(a.TYPES, '') = 'Descriptor' and exists (select 1 from DESCRIPT c where c.ID = "
      "a.REFERENCE and c.TYPES = 'SHIP'))\n");
  AddSupplierPOConditions(sql, "  and b.", *SupplierName, *POFrom, *POTo);
  sql.Add("order by B.SUPPNAME, B.PONUM, A.REFERENCE ");
  sql.ApplyTo(qryLines);
  qryLines.Open();
  for (; !qryLines.Eof(); qryLines.Next()) {
    const double received = qryLines.FieldByName("PORECSSUM").AsFloat();
    const double invoiced = qryLines.FieldByName("POINVSUM").AsFloat();
    // The sums are floating-point, so they are compared at 2 decimals; an exact test would list
    // lines that differ only by a tiny remainder.
    if (core::CompareAtDecimals(received, invoiced, 2) == 0) continue;
    tblRNI.Append();
    tblRNI.FieldByName("PONum").SetAsString(qryLines.FieldByName("PONUM").AsString());
    tblRNI.FieldByName("Supplier").SetAsString(qryLines.FieldByName("SUPPNAME").AsString());
    tblRNI.FieldByName("RefID").SetAsString(qryLines.FieldByName("REFERENCE").AsString());
    tblRNI.FieldByName("PORecsTotal").SetAsFloat(received);
    tblRNI.FieldByName("POInvTotal").SetAsFloat(invoiced);
    // Received 120.00 and invoiced 80.00 gives 40.00 still to be invoiced; invoiced ahead of
    // receipt, 80.00 against 120.00, gives -40.00.
    tblRNI.FieldByName("RNITotal").SetAsFloat(received - invoiced);
    tblRNI.Post();
  }
  qryLines.Close();
  // Appending leaves the table at its last row, so it is moved back to the start for printing.
  tblRNI.First();
}

void TfrmPORNIRecon::Button1Click() {
  BuildRNITable();
  coreui::PrintOwnReport(ppPORNIRecon);
}

// Writes the criteria into the footer and hides the parts not picked. The first PO slot serves for
// whichever end is given: with only a To of 2000 it reads "PO To" and 2000, and the second slot is
// hidden. With both ends given, the two slots show From and To.
void TfrmPORNIRecon::ppLblPOPrint() {
  rpt::TppReport& r = ppPORNIRecon;
  const std::string supplier = Trimmed(*SupplierName), from = Trimmed(*POFrom), to = Trimmed(*POTo);
  ShowReportComponent(r, "ppLblSupplier", !supplier.empty());
  ShowReportComponent(r, "ppSupplierValue", !supplier.empty());
  SetReportText(r, "ppSupplierValue", supplier);
  const bool any = !from.empty() || !to.empty(), both = !from.empty() && !to.empty();
  for (const char* name : {"ppLblPOs", "ppLblPOFrom", "ppPOFromValue"}) ShowReportComponent(r, name, any);
  ShowReportComponent(r, "ppLblPOTo", both);
  ShowReportComponent(r, "ppPOToValue", both);
  SetReportText(r, "ppLblPOFrom", from.empty() && any ? "PO To" : "PO From");
  SetReportText(r, "ppPOFromValue", from.empty() ? to : from);
  SetReportText(r, "ppPOToValue", to);
}

void TfrmPORNIRecon::BuildLayout() {
  rpt::TppReport& r = ppPORNIRecon;
  rpt::TppBand& h = SetUpTitledReport(r, "ppPORNIRecon", ppRNIPipeline, true, "Received Not Invoiced", 20,
                                      TPageCaption::PageSetDescription);
  // The title label must exist under this name in the band set up above, as the result of the cast
  // is used without a test.
  dynamic_cast<rpt::TppLabel*>(r.FindComponent("ppLblTitle"))->TextAlignment = static_cast<int>(rpt::TppTextAlignment::taCentered);
  const std::vector<TColumnLabel> heads = {{"ppLblPONo", "PO No", 0, 25},        {"ppLblSupplierHead", "Supplier", 26, 70},
                                           {"ppLblRefID", "Reference ID", 97, 40}, {"ppLblRcvd", "Rcvd TD", 138, 30},
                                           {"ppLblInv", "Inv TD", 169, 30},      {"ppLblRNI", "RNI Total", 200, 30}};
  AddColumnLabels(h, 14, heads);
  rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
  // Each field repeats the left edge and width of its heading, such as 138 and 30 for the received
  // total, so a column has to be moved in the headings, here and in the sum row.
  AddFieldRow(d, ppRNIPipeline, 0,
              {{"ppPONum", "PONum", 0, 25},
               {"ppSupplier", "Supplier", 26, 70},
               {"ppRefID", "RefID", 97, 40},
               {"ppPORecsTotal", "PORecsTotal", 138, 30, kBracketMoney},
               {"ppPOInvTotal", "POInvTotal", 169, 30, kBracketMoney},
               {"ppRNITotal", "RNITotal", 200, 30, kBracketMoney}});
  rpt::TppBand& s = SizedBand(r.SummaryBand(), 6);
  AddSumRow(s, ppRNIPipeline, 1,
            {{"ppSumPORecsTotal", "PORecsTotal", 138, 30, kBracketMoney},
             {"ppSumPOInvTotal", "POInvTotal", 169, 30, kBracketMoney},
             {"ppSumRNITotal", "RNITotal", 200, 30, kBracketMoney}});
  rpt::TppBand& f = SizedBand(r.FooterBand(), 6);
  // The entries with an empty caption are places for values, filled by ppLblPOPrint while
  // printing.
  AddColumnLabels(f, 0,
                  {{"ppLblPOs", "PO #s", 0, 16},
                   {"ppLblPOFrom", "PO From", 17, 18},
                   {"ppPOFromValue", "", 36, 25},
                   {"ppLblPOTo", "PO To", 62, 14},
                   {"ppPOToValue", "", 77, 25},
                   {"ppLblSupplier", "Supplier", 110, 18},
                   {"ppSupplierValue", "", 129, 70}});
  // One handler serves the whole footer. It hangs on ppLblPOs, the first component put into the
  // band, and sets the others from there.
  OnPrint(r, *r.FindComponent("ppLblPOs"), "OnPrint", "ppLblPOPrint", [this](rpt::TppPersistent&) { ppLblPOPrint(); });
}

// ---------------------------------------------------------------------------------------------------------
// PO listing

TfrmPOList::TfrmPOList(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmPOList", "PO Listing", "&Ok", "btnPrint", "&Cancel", "btnExit") {
  handlesKeys_ = false;
  AddQuery(qryLists);
  AddQuery(qryPOrder);
  AddQuery(qryPODetl);
  AddQuery(qrySupplier);
  FromDate = AddDateEdit(*this, pnlLeft, "FromDate", "Date Range", 10);
  Todate = AddDateEdit(*this, pnlLeft, "Todate", "To", 40);
  Todate->Kind = FromDate->Kind = ui::TDateTimeKind::dtkDate;
  fromSupplier = AddPickList(*this, pnlLeft, "fromSupplier", "Supplier Range", 80);
  ToSupplier = AddPickList(*this, pnlLeft, "ToSupplier", "To", 110);
  RgStyle = ui::Create<ui::TRadioGroup>(this);
  RgStyle->SetName("RgStyle");
  RgStyle->SetParent(pnlRight);
  RgStyle->SetBounds(8, 10, 200, 60);
  RgStyle->SetCaption("Level");
  RgStyle->Items().Assign({"Summary", "Detail"});
  FormCreate();
  // The change handlers are attached after FormCreate, so that setting the first dates and filling
  // the lists cannot set them off.
  FromDate->OnChange = Todate->OnChange = [this](ui::TComponent*) { FromDateChange(); };
  fromSupplier->OnChange = ToSupplier->OnChange = [this](ui::TComponent*) { ToSupplierChange(); };
  BuildLayout();
}

void TfrmPOList::FormCreate() {
  qryLists.SQL = "select Suppname from supplier order by suppname";
  FillPickList(*fromSupplier, qryLists);
  // The same query serves twice, since FillPickList opens it and closes it again.
  FillPickList(*ToSupplier, qryLists);
  // The To edit holds the moment the screen opened; orders raised later that day are not listed.
  const base::TDateTime now = base::Now();
  // The range first offered runs from one month ago to now.
  FromDate->SetDateTime(base::IncMonth(now, -1));
  Todate->SetDateTime(now);
  RgStyle->SetItemIndex(0);
}

void TfrmPOList::FromDateChange() {
  // Runs for a change of either date and moves only the To date: with From at 10 May, a To of 3
  // May becomes 10 May. Once they are equal the test fails, so a change event raised by this call
  // does nothing more.
  if (Todate->DateTime() < FromDate->DateTime()) Todate->SetDateTime(FromDate->DateTime());
}

void TfrmPOList::ToSupplierChange() {
  // Setting the text below may raise the change event again; the flag makes that inner call return
  // at once.
  if (adjusting_) return;
  // The list is sorted by supplier name, so positions can stand for the order of names. A From
  // that is not in the list gives -1 and changes nothing; a To that is blank or unknown also gives
  // -1, lies below any valid From and is therefore set to it.
  const int from = fromSupplier->Items().IndexOf(fromSupplier->Text());
  const int to = ToSupplier->Items().IndexOf(ToSupplier->Text());
  if (from >= 0 && to < from) {
    adjusting_ = true;
    ToSupplier->SetText(fromSupplier->Text());
    adjusting_ = false;
  }
}

void TfrmPOList::btnPrintClick() {
  // Tested again before the query, so that a reversed range is reported and not printed as an
  // empty list.
  if (Todate->DateTime() < FromDate->DateTime()) {
    coreui::ShowCenteredMessageDlg("Sorry - From Date is later than To Date", ui::TMsgDlgType::mtInformation,
                                   ui::mbOK);
    return;
  }
  TReportSql sql;
  // Both limits are included and are bound from DateTime, so the time held in each edit counts as
  // well as its day.
  sql.Add("Select * from POrder ").Add("Where raisdate >= :FromDate and raisDate <= :ToDate ");
  sql.BindDate("FromDate", FromDate->DateTime()).BindDate("ToDate", Todate->DateTime());
  // The supplier condition is added only if at least one of the boxes is filled; with both blank,
  // orders of all suppliers are listed.
  if (!base::Trim(fromSupplier->Text()).empty() || !base::Trim(ToSupplier->Text()).empty())
    sql.Add("and Suppname >= :FromSupp and Suppname <= :ToSupp ")
        .Bind("FromSupp", fromSupplier->Text())
        .Bind("ToSupp", ToSupplier->Text());
  sql.Add("order by PONUM");
  sql.ApplyTo(qryPOrder);
  qryPOrder.Open();
  // Stops before the lines and suppliers are fetched, and closes the query so that no empty result
  // stays open.
  if (qryPOrder.IsEmpty()) {
    qryPOrder.Close();
    coreui::ShowCenteredMessageDlg("No Purchase Orders to List", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  // The lines and suppliers of the listed orders; the pipelines follow the current order.
  TReportSql lines;
  // The lines are picked by the date range alone, so lines of orders outside the supplier range
  // may be loaded too. They do not print, because the pipeline link on PONUM shows only those of
  // the current order. Sorting by PONUM keeps them in the sequence of the orders, which the link
  // needs.
  lines.Add("select * from podetl where PONum in (select PONUM from POrder where raisdate >= :FromDate and raisDate "
            "<= :ToDate) order by PONUM, UNIQU_");
  lines.BindDate("FromDate", FromDate->DateTime()).BindDate("ToDate", Todate->DateTime());
  lines.ApplyTo(qryPODetl);
  qryPODetl.Open();
  qrySupplier.Close();
  qrySupplier.SQL = "select SUPPNAME, SUPPID, TRADINGNAME from SUPPLIER order by SUPPNAME";
  qrySupplier.Open();
  coreui::PrintOwnReport(ppReportList);
}

// Adds up the extended prices of the order now being printed by going through all the loaded
// lines: two lines of 40 and 60 give 100, an order without lines gives 0. It moves the cursor of
// the query behind the line details, hence the return to the first row at the end.
double TfrmPOList::OrderValue() {
  const std::string poNum = ppPOrder.GetFieldAsString("PONUM");
  double total = 0;
  for (qryPODetl.First(); !qryPODetl.Eof(); qryPODetl.Next())
    if (qryPODetl.FieldByName("PONUM").AsString() == poNum) total += qryPODetl.FieldByName("EXTPRICE").AsFloat();
  qryPODetl.First();
  return total;
}

void TfrmPOList::BuildLayout() {
  rpt::TppReport& r = ppReportList;
  SetUpReport(r, "ppReportList", ppPOrder, true);
  r.AddPipeline(&ppPODetl);
  r.AddPipeline(&ppSupplier);
  // The links make the lines and the supplier follow the order being printed; without them the
  // child report would not be limited to one order.
  ppPODetl.MasterDataPipeline = &ppPOrder;
  ppPODetl.MasterFieldLinks = {{"PONUM", "PONUM"}};
  ppSupplier.MasterDataPipeline = &ppPOrder;
  ppSupplier.MasterFieldLinks = {{"SUPPNAME", "SUPPNAME"}};
  rpt::TppBand& h = AddTitleBand(r, "Purchase Order Listing", 30, TPageCaption::LabelledStamp);
  Label(h, "ppLblSelections", "Selections", 0, 16, 30);
  Label(h, "ppLblFrom", "From:", 0, 22, 12);
  auto& fromDate = TextVariable(h, "ppVariable1", 13, 22, 30);
  Label(h, "ppLblTo", "To:", 45, 22, 10);
  auto& toDate = TextVariable(h, "ppVariable2", 56, 22, 30);
  auto& fromSupp = TextVariable(h, "ppVariable3", 90, 22, 60);
  auto& toSupp = TextVariable(h, "ppVariable4", 152, 22, 60);
  // The criteria are read when the variable prints. The layout is built once in the constructor,
  // before the user has picked anything, so values put in here directly would be out of date.
  OnPrint(r, fromDate, "OnPrint", "ppVariable1Print",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppVariable&>(p).SetValue(base::ShortDateText(FromDate->DateTime())); });
  OnPrint(r, toDate, "OnPrint", "ppVariable2Print",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppVariable&>(p).SetValue(base::ShortDateText(Todate->DateTime())); });
  OnPrint(r, fromSupp, "OnPrint", "ppVariable3Print",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppVariable&>(p).SetValue(fromSupplier->Text()); });
  OnPrint(r, toSupp, "OnPrint", "ppVariable4Print",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppVariable&>(p).SetValue(ToSupplier->Text()); });
  // The group starts anew whenever PONUM changes, so the headings appear above each order. It
  // relies on the order query being sorted by PONUM.
  rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupPONum", "PONUM", 6);
  rpt::TppBand& gh = g.HeaderBand();
  AddColumnLabels(gh, 0,
                  {{"ppLblPurchaseNumber", "Purchase Number", 0, 30},
                   {"ppLblSupplierName", "Supplier Name", 31, 60},
                   {"ppLblDate", "Date", 92, 25},
                   {"ppLblOrderValue", "Order Value", 118, 30},
                   {"ppLblStatus", "Status", 149, 25}});
  rpt::TppBand& d = SizedBand(r.DetailBand(), 16);
  AddFieldRow(d, ppPOrder, 0,
              {{"ppPONUM", "PONUM", 0, 30},
               {"ppSUPPNAME", "SUPPNAME", 31, 60},
               {"ppRAISDATE", "RAISDATE", 92, 25, base::ShortDateMask().c_str()}});
  // The order's value is a variable and not a field, because it is summed from the lines by
  // OrderValue at print time.
  auto& value = Put<rpt::TppVariable>(d, "OrderValue", 118, 0, 30);
  value.DataType = static_cast<int>(rpt::TppDataType::dtCurrency);
  value.DisplayFormat = kMoneyFormat;
  OnPrint(r, value, "OnPrint", "OrderValuePrint",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppVariable&>(p).SetValue(OrderValue()); });
  AddFieldRow(d, ppPOrder, 0, {{"ppSTATUS", "STATUS", 149, 25}});
  Label(d, "ppLblNotes", "Notes", 0, 5, 14);
  Field(d, "ppNOTE", ppPOrder, "NOTE", 15, 5, 200);
  auto& sub = Put<rpt::TppSubReport>(d, "ppSubDetail", 0, 10, 250);
  sub.ShiftRelativeTo = "";
  rpt::TppChildReport& child = sub.ChildReport();
  child.SetDataPipeline(&ppPODetl);
  // Index 1 is "Detail" in the level choice; at "Summary" the subreport is hidden and each order
  // prints without its lines.
  OnPrint(r, sub, "OnPrint", "ppSubDetailPrint",
          [this](rpt::TppPersistent& p) { static_cast<rpt::TppSubReport&>(p).Visible = RgStyle->ItemIndex() == 1; });
  rpt::TppBand& ch = SizedBand(child.TitleBand(), 5);
  AddColumnLabels(ch, 0,
                  {{"ppLblReference", "Reference", 10, 30},
                   {"ppLblDescription", "Description", 41, 80},
                   {"ppLblQuantity", "Quantity", 122, 22},
                   {"ppLblExtPrice", "Extended Price", 145, 28}});
  auto& tax = Label(ch, "ppLabel12", "GST", 174, 0, 24);
  // The printed heading is "Tax": this handler replaces the caption given when the label was
  // created.
  OnPrint(r, tax, "OnPrint", "ppLabel12Print", [](rpt::TppPersistent& p) { static_cast<rpt::TppLabel&>(p).Caption = "Tax"; });
  rpt::TppBand& cd = SizedBand(child.DetailBand(), 10);
  AddFieldRow(cd, ppPODetl, 0,
              {{"ppREFERENCE", "REFERENCE", 10, 30},
               {"ppDESCRIPT", "DESCRIPT", 41, 80},
               {"ppQTY", "QTY", 122, 22},
               {"ppEXTPRICE", "EXTPRICE", 145, 28, kMoneyFormat},
               {"ppGST", "GST", 174, 24, kMoneyFormat}});
  Label(cd, "ppLblLineNotes", "Notes", 10, 5, 14);
  Field(cd, "ppLineNOTE", ppPODetl, "NOTE", 25, 5, 200);
}

// ---------------------------------------------------------------------------------------------------------
// PO receipts

TfrmPOReceivedRpt::TfrmPOReceivedRpt(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmPOReceivedRpt", "PO Receipts Report", "&Ok", "btnOk", "&Cancel", "btnCancel") {
  handlesKeys_ = false;
  AddQuery(qryLists);
  AddQuery(qryReceived);
  AddQuery(qrySupplier);
  DateFrom = AddDateEdit(*this, pnlLeft, "DateFrom", "Receipt Date From", 10);
  DateTo = AddDateEdit(*this, pnlLeft, "DateTo", "To", 40);
  POFrom = AddPickList(*this, pnlLeft, "POFrom", "PO  From", 80);
  POTo = AddPickList(*this, pnlLeft, "POTo", "To", 110);
  SupplierName = AddPickList(*this, pnlLeft, "SupplierName", "Supplier Name", 150);
  FormCreate();
  // Attached only now, so that filling the lists in FormCreate does not start a second round of
  // list queries.
  SupplierName->OnChange = [this](ui::TComponent*) { SupplierNameChange(); };
  POFrom->OnChange = POTo->OnChange = [this](ui::TComponent*) { POFromChange(); };
  BuildLayout();
}

void TfrmPOReceivedRpt::FormCreate() {
  // Both dates start as today, which covers the whole of today because btnOkClick counts the To
  // day in full.
  DateFrom->SetDateTime(base::Date());
  DateTo->SetDateTime(base::Date());
  qryLists.SQL = "select PONUM  from PORDER order by PONUM";
  FillPickList(*POFrom, qryLists);
  FillPickList(*POTo, qryLists);
  qryLists.SQL = "select SUPPNAME  from SUPPLIER order by SUPPNAME";
  FillPickList(*SupplierName, qryLists);
}

// Narrows both order lists to the supplier picked, or brings back all orders when the supplier is
// cleared. The query is run once for each list, as FillPickList reads it to the end and closes it.
void TfrmPOReceivedRpt::SupplierNameChange() {
  const std::string supplier = Trimmed(*SupplierName);
  for (ui::TComboBox* list : {POFrom, POTo}) {
    qryLists.Close();
    if (supplier.empty()) {
      qryLists.SQL = "select PONUM  from PORDER order by PONUM";
    } else {
      qryLists.SQL = "select PONUM from PORDER where SUPPNAME = :SUPPNAME order by PONUM";
      // The parameter exists only in the SQL with the supplier condition, so it is set in this
      // branch after the text is assigned.
      qryLists.ParamByName("SUPPNAME").SetAsString(supplier);
    }
    FillPickList(*list, qryLists);
  }
}

void TfrmPOReceivedRpt::POFromChange() {
  const std::string from = Trimmed(*POFrom), to = Trimmed(*POTo);
  // The numbers are compared as text, character by character. If From lies above To, it is From
  // that gives way: PO0200 to PO0150 becomes PO0150 to PO0150, whichever box was changed. A blank
  // end leaves the range open and is not touched.
  if (!from.empty() && !to.empty() && from > to) POFrom->SetText(POTo->Text());
}

// Builds the receipts query from the criteria, opens the supplier query used for the trading
// names, and prints with a hook that sets the decimals of costs and quantities. Reversed receipts
// are left out; a null REVERSE counts as not reversed.
void TfrmPOReceivedRpt::btnOkClick() {
  TReportSql sql;
  sql.Add(
      "select distinct A.SUPPNAME, A.PONUM, B.TYPES, B.REFERENCE, B.DESCRIPT, B.PRICE, B.QTY, B.UNIT, C.UNIQFORREC, ");
  sql.Add(kReceiptDaySql);
  sql.Add(
      "C.QTYR, C.PRICE RPRICE, C.QTYR * C.PRICE TRPRICE, C.LOCATION\n"
      "from PORDER A, PODETL B, PORECS C\n"
      "where A.PONUM = B.PONUM and B.UNIQU_ = C.UNIQU_ and coalesce(C.REVERSE, 'F') <> 'T'\n");
  AddSupplierPOConditions(sql, "AND A.", *SupplierName, *POFrom, *POTo);
  // The condition uses the stored time, not the day shown, so the upper limit is the start of the
  // day after To and is itself excluded: for 5 March a receipt at 16:45 is below 6 March 00:00 and
  // is listed.
  sql.Add("AND  C.RDATE >= :DFrom ").BindDate("DFrom", DateFrom->Date());
  sql.Add("AND  C.RDATE < :DTo ").BindDate("DTo", DateTo->Date() + 1);
  // Supplier, order and reference come in the same sequence as the groups in BuildLayout; in
  // another order a group would break and start again for rows that belong together.
  sql.Add("order by A.SUPPNAME, A.PONUM, B.REFERENCE, B.TYPES ");
  sql.ApplyTo(qryReceived);
  qryReceived.Open();
  qrySupplier.Close();
  qrySupplier.SQL = "select SUPPNAME, TRADINGNAME from SUPPLIER order by SUPPNAME";
  qrySupplier.Open();
  coreui::PrintReportWithHook(
      ppPOReceived,
      [this](ui::TForm*, rpt::TppReport& report) {
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        // The formatting runs in two passes over the same object, first the two price fields and
        // then the two quantity fields, with report and pipeline set before each pass.
        format.Report = &report;
        format.Pipeline = &ppReceived;
        format.AddField("PRICE");
        format.AddField("RPRICE");
        format.ApplyCostFormat();
        format.Report = &report;
        format.Pipeline = &ppReceived;
        format.AddField("QTY");
        format.AddField("QTYR");
        format.ApplyQtyFormat(true);
      },
      this);
  // Closed only after the print call returns, since the supplier heading looks up its trading name
  // in this query while printing.
  qrySupplier.Close();
}

void TfrmPOReceivedRpt::ppPOReceivedBeforePrint() {
  rpt::TppReport& r = ppPOReceived;
  // The three arrays run in parallel: position 2, for example, is the first order with its label
  // and its value. An entry added to one needs its partner in the others and a higher loop limit.
  // A blank order number hides both its label and its value.
  const std::string texts[] = {base::ShortDateText(DateFrom->Date()), base::ShortDateText(DateTo->Date()), Trimmed(*POFrom),
                               Trimmed(*POTo)};
  const char* labels[] = {"ppLblDateFrom", "ppLblDateTo", "ppLblPOFrom", "ppLblPOTo"};
  const char* values[] = {"ppDateFromValue", "ppDateToValue", "ppPOFromValue", "ppPOToValue"};
  for (int i = 0; i < 4; ++i) {
    SetReportText(r, values[i], texts[i]);
    ShowReportComponent(r, labels[i], !texts[i].empty());
    ShowReportComponent(r, values[i], !texts[i].empty());
  }
}

void TfrmPOReceivedRpt::BuildLayout() {
  rpt::TppReport& r = ppPOReceived;
  SetUpReport(r, "ppPOReceived", ppReceived, true);
  r.AddPipeline(&ppSupplier);
  ppSupplier.MasterDataPipeline = &ppReceived;
  ppSupplier.MasterFieldLinks = {{"SUPPNAME", "SUPPNAME"}};
  // Attached to the report itself and not to a component, so the footer texts are set before
  // printing begins.
  OnPrint(r, r, "BeforePrint", "ppPOReceivedBeforePrint", [this](rpt::TppPersistent&) { ppPOReceivedBeforePrint(); });
  AddTitleBand(r, "PO Receiving Report", 16, TPageCaption::LabelledStamp);
  rpt::TppGroup& gs = AddHeadedGroup(r, "ppGroupSupplier", "SUPPNAME", 6);
  Label(gs.HeaderBand(), "ppLblSupplierName", "Supplier Name", 0, 0, 30);
  // The supplier query is read by name: a header band does not move a linked pipeline.
  auto& trading = TextVariable(gs.HeaderBand(), "ppTRADINGNAME", 31, 0, 100);
  OnPrint(r, trading, "OnPrint", "ppTRADINGNAMEPrint", [this](rpt::TppPersistent& p) {
    // Looks up the supplier of the current receipt row; if the query is closed or has no such
    // name, the heading stays blank.
    const bool found = qrySupplier.Active() &&
                       qrySupplier.Locate("SUPPNAME", base::Variant(ppReceived.GetFieldAsString("SUPPNAME")));
    static_cast<rpt::TppVariable&>(p).SetValue(found ? qrySupplier.FieldByName("TRADINGNAME").AsString() : "");
  });
  rpt::TppGroup& gp = AddHeadedGroup(r, "ppGroupPONum", "PONUM", 12);
  AddGroupHeading(gp.HeaderBand(), ppReceived, {{{"ppLblPO", "PO #", 0, 12}, {"ppGrpPONUM", "PONUM", 13, 30}}},
                  {{"ppLblType", "Type /", 0, 16},
                   {"ppLblRefDesc", "Reference / Description", 17, 60},
                   {"ppLblLocation", "Location", 78, 22},
                   {"ppLblUOM", "UOM", 101, 10},
                   {"ppLblOrderQty", "Order Qty", 112, 18},
                   {"ppLblOrderPrice", "Order Price", 131, 20},
                   {"ppLblReceipt", "Receipt", 152, 14},
                   {"ppLblReceivedDate", "Received Date", 167, 22},
                   {"ppLblReceiptQty", "Receipt Qty", 190, 18},
                   {"ppLblReceiptPrice", "Receipt Price", 209, 20},
                   {"ppLblExtPrice", "Ext Price", 230, 22}});
  // This group gets no heading of its own here; it breaks on REFERENCE within an order.
  r.AddGroup("ppGroupReference", "REFERENCE");
  rpt::TppBand& d = SizedBand(r.DetailBand(), 10);
  AddFieldRow(d, ppReceived, 0,
              {{"ppTYPES", "TYPES", 0, 16},
               {"ppREFERENCE", "REFERENCE", 17, 60},
               {"ppLOCATION", "LOCATION", 78, 22},
               {"ppUNIT", "UNIT", 101, 10},
               {"ppQTY", "QTY", 112, 18},
               {"ppPRICE", "PRICE", 131, 20, kBracketMoney},
               {"ppRDATE", "RDATE", 167, 22, base::ShortDateMask().c_str()},
               {"ppQTYR", "QTYR", 190, 18},
               {"ppRPRICE", "RPRICE", 209, 20, kBracketMoney},
               {"ppTRPRICE", "TRPRICE", 230, 22, kBracketMoney}});
  // The description goes on a second line of the band, under the reference and starting at the
  // same left edge of 17.
  Field(d, "ppDESCRIPT", ppReceived, "DESCRIPT", 17, 5, 120);
  rpt::TppBand& f = SizedBand(r.FooterBand(), 6);
  // The empty captions are filled by ppPOReceivedBeforePrint, which finds them by these names.
  AddColumnLabels(f, 0,
                  {{"ppLblDateFrom", "Date From ", 0, 20},
                   {"ppDateFromValue", "", 21, 25},
                   {"ppLblDateTo", "Date To", 50, 16},
                   {"ppDateToValue", "", 67, 25},
                   {"ppLblPOFrom", "PO From", 100, 18},
                   {"ppPOFromValue", "", 119, 25},
                   {"ppLblPOTo", "PO To", 150, 14},
                   {"ppPOToValue", "", 165, 25}});
}

namespace {

// The one instance: an open one comes to the front; a new one is shown modally and released when it closes.
template <class T>
void ShowModalReportForm() {
  // A reference to the pointer kept for this form type, so the assignment below is seen by later
  // calls.
  T*& open = OpenReportForm<T>();
  if (open != nullptr) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  std::unique_ptr<T> form(ui::Create<T>(nullptr));
  open = form.get();
  // Clears the kept pointer when the form is given up; otherwise a later call would try to bring a
  // deleted form to the front.
  form->OnForget = [] { OpenReportForm<T>() = nullptr; };
  form->ShowModal();
  // Runs after the modal loop has ended but while the form still exists; the unique_ptr deletes it
  // at the end of the function.
  form->FormClose();
}

}  // namespace

// The form type given here selects the kept pointer, so each report has one instance independent
// of the other two.
void ShowPORNIRecon() { ShowModalReportForm<TfrmPORNIRecon>(); }
void ShowPOList() { ShowModalReportForm<TfrmPOList>(); }
void ShowPOReceivedRpt() { ShowModalReportForm<TfrmPOReceivedRpt>(); }

}  // namespace analysis
