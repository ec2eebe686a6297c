/*
 * Builds the check layouts and runs two reports, the checks themselves and a register of the run.
 * A layout holds names rather than pointers: its fields name a pipeline and a column, and its
 * events name handlers that the TCheckPrint constructor registers. Before a check prints, the stub
 * and supplier queries must be pointed at one supplier, MemSumPayment must stand on that
 * supplier's row, and PrepareLayout must have set formats and line counts. While pages print,
 * ppRegion1Print and DollarstrPrint fill or hide the check face. TCheckRegister shares none of
 * this state and reads the session's work rows through its own query.
 */
#include "areas/purchasing/payables/check_report.h"

#include <memory>
#include <tuple>

#include "areas/purchasing/payables/check_words.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace purchasing {

using coreui::layout::Label;
using coreui::layout::Put;

namespace {

constexpr int kSectionMm = 90;  // a third of a letter page: one check or one stub

// Takes whole millimetres and stores thousandths, so a left of 150 becomes 150000 and the fixed
// height of 4500 is 4.5 mm. The region takes ownership of the new component; the returned
// reference serves only for further settings.
template <class T>
T& InRegion(rpt::TppRegion& region, const std::string& name, int left, int top, int width) {
  auto c = std::make_unique<T>();
  c->Name = name;
  c->mmLeft = left * 1000;
  c->mmTop = top * 1000;
  c->mmWidth = width * 1000;
  c->mmHeight = 4500;
  return static_cast<T&>(region.Add(std::move(c)));
}

rpt::TppDBText& RegionField(rpt::TppRegion& region, const std::string& name, const std::string& pipe,
                            const std::string& field, int left, int top, int width) {
  auto& t = InRegion<rpt::TppDBText>(region, name, left, top, width);
  t.DataPipelineName = pipe;
  t.DataField = field;
  return t;
}

// The counterpart of RegionField for components that sit directly on a band. The pipeline is given
// by name, so the data can be repointed without touching the layout.
rpt::TppDBText& Text(rpt::TppBand& band, const std::string& name, const std::string& pipe, const std::string& field,
                     int left, int top, int width) {
  auto& t = Put<rpt::TppDBText>(band, name, left, top, width);
  t.DataPipelineName = pipe;
  t.DataField = field;
  return t;
}

// Everything inside the region is placed by offsets within the face, without adding `top`; the
// "Pay to the order of" label goes on the band itself and therefore needs top + 40. Being outside
// the region, that label is also not among the components ppRegion1Print switches.
void CheckFace(rpt::TppBand& band, int top) {
  auto& face = Put<rpt::TppRegion>(band, "ppRegion1", 0, top, 203);
  face.mmHeight = (kSectionMm - 2) * 1000;
  face.SetEventName("OnPrint", "ppRegion1Print");
  const std::string line = "ppCheckLine", supp = "ppSupplier";
  // The date comes from the stub rows, since the check line in MemSumPayment has no date field.
  auto& date = RegionField(face, "ppCheckDate", "ppBDEPipeline", "PDDATE", 150, 12, 30);
  date.DisplayFormat = "mm/dd/yyyy";
  auto& number = RegionField(face, "ppCheckNo", line, "CheckNo", 175, 2, 25);
  number.DisplayFormat = "0";
  // Despite its name this field shows PayAmount. CheckAmountFields and ppRegion1Print both look it
  // up as "Paydate", so a rename has to be made in all three places.
  auto& amount = RegionField(face, "Paydate", line, "PayAmount", 165, 24, 35);
  amount.DisplayFormat = "$0.00;-$0.00";
  amount.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  auto& words = InRegion<rpt::TppVariable>(face, "Dollarstr", 10, 34, 185);
  words.SetEventName("OnPrint", "DollarstrPrint");
  RegionField(face, "suppName", supp, "TRADINGNAME", 20, 46, 120);
  for (int i = 1; i <= 4; ++i)
    RegionField(face, "addr" + std::to_string(i), supp, "SUPPADD" + std::to_string(i), 20, 46 + 5 * i, 120);
  // Shares the face with the amount and the words but is never meant to show with them:
  // ppRegion1Print shows it on the pages before the last and hides the others there.
  auto& voidLabel = InRegion<rpt::TppLabel>(face, "InVoidCheck", 70, 24, 70);
  voidLabel.Caption = "***Void Cheque***";
  voidLabel.Font.Size = 14;
  voidLabel.Font.Style = rpt::fsBold;
  Label(band, "ppLblPay", "Pay to the order of", 2, top + 40, 40);
}

// Index 1 is the first stub from the top and any other value the second. Each has its own pipeline
// and its own component names, because PrepareLayout finds the detail bands and amount fields by
// those names.
void Stub(rpt::TppBand& band, int top, int height, int index) {
  const bool first = index == 1;
  const std::string pipe = first ? "ppBDEPipeline" : "ppBDEPipelineCopy";
  const std::string p = first ? "S1" : "S2";
  const int cols[] = {0, 35, 65, 110, 140, 170};
  const char* heads[] = {"Invoice #", "Invoice Date", "Reference", "Invoice Total", "Disc Taken", "Amount to Pay"};
  // The headings stand on the outer band and the values in the sub-report below, both using
  // `cols`; they line up because the sub-report starts at left 0.
  for (int i = 0; i < 6; ++i) Label(band, "ppLbl" + p + std::to_string(i), heads[i], cols[i], top, i == 2 ? 44 : 30);
  auto& sub = Put<rpt::TppSubReport>(band, first ? "ppSubReport1" : "ppSubReport2", 0, top + 6, 203);
  sub.PrintBehavior = static_cast<int>(rpt::TppPrintBehavior::pbFixed);
  sub.mmHeight = (height - 8) * 1000;
  rpt::TppChildReport& stub = sub.ChildReport();
  stub.DataPipelineName = pipe;
  rpt::TppDetailBand& detail = stub.DetailBand();
  detail.Name = first ? "ppDetailBand2" : "ppDetailBand3";
  detail.mmHeight = 4500;
  // A starting value that PrepareLayout replaces with LinesPerStub. Nine rows of 4.5 mm take 40.5
  // mm and the summary 12 mm, which fits the 82 mm sub-report of a three-part layout.
  detail.PrintCount = 9;
  // The names are fixed because CheckAmountFields lists them: 18, 3 and 4 belong to the first
  // stub, 16, 5 and 6 to the second.
  const char* amounts[2][3] = {{"ppDBText18", "ppDBText3", "ppDBText4"}, {"ppDBText16", "ppDBText5", "ppDBText6"}};
  Text(detail, "ppInv" + p, pipe, "SINVOICENO", cols[0], 0, 33);
  Text(detail, "ppDate" + p, pipe, "ORDDATE", cols[1], 0, 28).DisplayFormat = "mm/dd/yyyy";
  Text(detail, "ppRef" + p, pipe, "PAYREF", cols[2], 0, 44);
  const char* fields[] = {"SELECTAMT", "PDISCOUNT", "TOTAL"};
  for (int i = 0; i < 3; ++i) {
    auto& t = Text(detail, amounts[first ? 0 : 1][i], pipe, fields[i], cols[3 + i], 0, 30);
    t.DisplayFormat = "$#,0.00;-$#,0.00";
    t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  rpt::TppSummaryBand& foot = stub.SummaryBand();
  foot.mmHeight = 12000;
  Label(foot, "ppLblNet" + p, "Net Paid for this Vendor :", 110, 1, 58);
  auto& total = Put<rpt::TppDBCalc>(foot, first ? "ppDBCalc1" : "ppDBCalc2", 170, 1, 30);
  total.DataPipelineName = pipe;
  total.DataField = "TOTAL";
  total.DisplayFormat = "$#,0.00;-$#,0.00";
  total.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  Label(foot, "ppLblPayDate" + p, "Payment Date", 0, 6, 25);
  Text(foot, "ppPayDate" + p, pipe, "PDDATE", 26, 6, 30).DisplayFormat = "mm/dd/yyyy";
  Label(foot, "ppLblCheck" + p, "Check #", 60, 6, 16);
  Text(foot, "ppCheck" + p, "ppCheckLine", "CheckNo", 77, 6, 25).DisplayFormat = "0";
}

}  // namespace

const std::vector<std::string>& StandardCheckLayouts() {
  static const std::vector<std::string> names = {"ch-Stub-Check-Stub", "ch-Stub-Stub-Check", "ch-Check-Stub-Stub",
                                                 "ch-Stub-Check", "ch-Check-Stub"};
  return names;
}

// The name must start with a three-character prefix such as "ch-", which is cut off before
// splitting, and the parts are compared with case: anything other than "Check" becomes a stub.
// Pipelines must already be added to the report, since ppCheckLine is looked up here by name.
void BuildCheckLayout(rpt::TppReport& report, const std::string& layoutName) {
  report.ClearLayout();
  report.PrintSetup.SetPaperName("Letter");
  report.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  // The outer report runs over the check line, while the stubs run over the invoice rows through
  // their own pipelines.
  report.DataPipelineName = "ppCheckLine";
  report.DataPipeline = report.FindPipeline("ppCheckLine");
  rpt::TppDetailBand& band = report.DetailBand();
  band.Name = "ppDetailBand1";
  band.mmHeight = 3 * kSectionMm * 1000 - 5000;
  // The sections from the top, as the name lists them.
  std::vector<std::string> parts = base::SplitString(layoutName.substr(3), "-");
  // With two parts the lone stub takes the space of two sections. For "ch-Stub-Check" the stub is
  // 2 * 90 - 5 = 175 mm high and the check starts at 175, ending at 265 mm, exactly the height of
  // the band.
  const bool single = parts.size() == 2;
  int top = 0, stub = 0;
  for (const std::string& part : parts) {
    const int height = part == "Check" ? kSectionMm : (single ? 2 * kSectionMm - 5 : kSectionMm);
    if (part == "Check")
      CheckFace(band, top);
    else
      Stub(band, top, height, ++stub);
    top += height;
  }
}

// Gives five names for a layout with one stub and nine for one with two. An unknown name gives an
// empty list, so PrepareLayout then leaves the formats as the layout has them.
std::vector<std::string> CheckAmountFields(const std::string& layoutName) {
  const std::string name = base::UpperCase(base::Trim(layoutName));
  std::vector<std::string> fields = {"Paydate", "ppDBText18", "ppDBText3", "ppDBText4", "ppDBCalc1"};
  if (name == "CH-STUB-CHECK" || name == "CH-CHECK-STUB") return fields;
  if (name == "CH-STUB-CHECK-STUB" || name == "CH-CHECK-STUB-STUB" || name == "CH-STUB-STUB-CHECK") {
    for (const char* f : {"ppDBText16", "ppDBText5", "ppDBText6", "ppDBCalc2"}) fields.push_back(f);
    return fields;
  }
  return {};
}

// ---- The check report

TCheckPrint::TCheckPrint() : MemSumPayment("MemSumPayment") {
  using FT = db::TFieldType;
  MemSumPayment.FieldDefs.Add("RecId", FT::ftInteger);
  MemSumPayment.FieldDefs.Add("CheckNo", FT::ftFloat);
  MemSumPayment.FieldDefs.Add("Supplier", FT::ftString, 50);
  MemSumPayment.FieldDefs.Add("PayAmount", FT::ftFloat);
  MemSumPayment.FieldDefs.Add("posted", FT::ftBoolean);
  MemSumPayment.FieldDefs.Add("Lines", FT::ftSmallint);
  MemSumPayment.CreateDataSet();
  // Limits the outer report to the row MemSumPayment stands on, so one print run produces one
  // supplier's check and not the whole list.
  ppCheckLine.CurrentRecordOnly = true;
  qrySupplier.SQL = "select * from SUPPLIER where SUPPNAME = :SUPP";
  ppCheckPrint.Name = "ppCheckPrint";
  for (rpt::TppDBPipeline* p : {&ppCheckLine, &ppSupplier, &ppBDEPipeline, &ppBDEPipelineCopy})
    ppCheckPrint.AddPipeline(p);
  // The names must match those CheckFace sets with SetEventName, as they are the only link between
  // a layout and this code.
  ppCheckPrint.Handlers.Register("ppRegion1Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppRegion1Print(); }));
  ppCheckPrint.Handlers.Register("DollarstrPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { DollarstrPrint(); }));
  // Comes after AddPipeline because BuildCheckLayout searches the report for ppCheckLine.
  BuildCheckLayout(ppCheckPrint, "ch-Stub-Check-Stub");
}

TCheckPrint::~TCheckPrint() {
  for (db::TDataSet* d : std::initializer_list<db::TDataSet*>{&qrySupplier, &qryStub, &qryStubCopy}) d->Close();
}

// Both stubs show the same rows but through separate queries, so each sub-report moves through its
// own cursor. Each query is closed before its text changes and is left open for printing.
void TCheckPrint::PointStubs(const std::string& sql, const std::vector<std::pair<std::string, base::Variant>>& params) {
  for (db::TQuery* q : {&qryStub, &qryStubCopy}) {
    q->Close();
    q->SQL = sql;
    for (const auto& [name, value] : params) q->ParamByName(name).Value = value;
    q->Open();
  }
}

// The supplier name is the key for both the work rows and the address row. Ordering by SINVOICENO
// fixes the order of the invoices on the stubs.
void TCheckPrint::PointAtWorkRows(const std::string& supplier, double sessionNo) {
  PointStubs("select * from EXPENSEPAID_TEMP where SUPPLIER = :SUPP and SESSIONID = :S order by SUPPLIER, SINVOICENO",
             {{"SUPP", supplier}, {"S", sessionNo}});
  qrySupplier.Close();
  qrySupplier.ParamByName("SUPP").SetAsString(supplier);
  qrySupplier.Open();
}

void TCheckPrint::PointAtPayments(const std::string& supplier) {
  PointStubs("select * from EXPENSEPAID where SUPPLIER = :SUPP and PAID = 'T' order by SUPPLIER, SINVOICENO",
             {{"SUPP", supplier}});
  qrySupplier.Close();
  qrySupplier.ParamByName("SUPP").SetAsString(supplier);
  qrySupplier.Open();
}

// Must run again when the layout, the currency symbol or LinesPerStub changes, because the values
// are written into the components. With "$" the format becomes "$#,0.00;-$#,0.00", the second half
// being used for negative amounts.
void TCheckPrint::PrepareLayout(const std::string& layoutName) {
  ppCheckPrint.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  const std::string format = CurrencySymbol + "#,0.00;-" + CurrencySymbol + "#,0.00";
  for (const std::string& name : CheckAmountFields(layoutName))
    if (auto* t = dynamic_cast<rpt::TppCustomText*>(ppCheckPrint.FindComponent(name))) t->DisplayFormat = format;
  // A layout without a second stub has no ppDetailBand3; its line count is simply not set.
  auto setCount = [this](const std::string& bandName) {
    // The bands are found through their sub-reports, by detail band name without regard to case,
    // so both stubs get the same count.
    ppCheckPrint.ForEachComponent([&](rpt::TppComponent& c) {
      auto* sub = dynamic_cast<rpt::TppSubReport*>(&c);
      if (!sub) return;
      if (rpt::TppBand* detail = sub->ChildReport().FindBand(rpt::TppBandType::btDetail);
          detail && base::SameText(detail->Name, bandName))
        static_cast<rpt::TppDetailBand*>(detail)->PrintCount = LinesPerStub;
    });
  };
  setCount("ppDetailBand2");
  setCount("ppDetailBand3");
}

// Shows the face on the last page and the void label on those before it. With three pages, pages 1
// and 2 show the label and page 3 the amount, number and address, which agrees with NumberChecks
// giving a check the number of its last page. The page count is why the report needs two passes.
void TCheckPrint::ppRegion1Print() {
  static const char* const face[] = {"Paydate", "ppCheckNo", "Dollarstr", "suppName", "addr1",
                                     "addr2",   "addr3",     "addr4",     "InVoidCheck"};
  // The layout's own visibility is noted before the first change below, since this handler
  // overwrites Visible on each page. A component the layout hides thus stays hidden on all pages.
  // After ForgetFaceVisibility the flags are read anew from the components as they then stand.
  if (!faceKnown_) {
    faceVisible_.clear();
    for (const char* name : face)
      if (rpt::TppComponent* c = ppCheckPrint.FindComponent(name)) faceVisible_.push_back({name, c->Visible});
    faceKnown_ = true;
  }
  const bool last = ppCheckPrint.PageNo() == ppCheckPrint.PageCount();
  for (const auto& [name, visible] : faceVisible_)
    if (rpt::TppComponent* c = ppCheckPrint.FindComponent(name))
      c->Visible = name == "InVoidCheck" ? visible && !last : visible && last;
}

// Takes the amount from the current row of MemSumPayment, so the list must not move while a check
// prints.
void TCheckPrint::DollarstrPrint() {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(ppCheckPrint.FindComponent("Dollarstr")))
    v->SetValue(AmountToCheckWords(CurrencyWord, MemSumPayment.FieldByName("PayAmount").AsFloat()));
}

// ---- The check register

TCheckRegister::TCheckRegister() {
  ppCheckRegister.Name = "ppCheckRegister";
  ppCheckRegister.AddPipeline(&ppBDEPipeline);
  ppCheckRegister.SetDataPipeline(&ppBDEPipeline);
  ppCheckRegister.PrintSetup.SetPaperName("Letter");
  // The label is built empty and gets its caption at print time, because the bank code is not
  // known until Print is called.
  ppCheckRegister.Handlers.Register("ppBankCodePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& sender) {
    if (auto* l = dynamic_cast<rpt::TppLabel*>(&sender)) l->Caption = bankCode_;
  }));
  const char* money = "$#,0.00;-$#,0.00";
  rpt::TppBand& h = ppCheckRegister.HeaderBand();
  h.mmHeight = 22000;
  Label(h, "ppTitle", "Check Register List", 0, 0, 80).Font.Size = 14;
  Label(h, "ppLblBank", "CashBook Account", 0, 9, 35);
  Label(h, "ppBankCode", "", 36, 9, 60).SetEventName("OnPrint", "ppBankCodePrint");
  Label(h, "ppLblVendor", "Vendor Name", 0, 16, 40);
  Label(h, "ppLblInvoice", "Invoice #", 60, 16, 30);
  Label(h, "ppLblDisc", "Disc Taken", 110, 16, 30);
  Label(h, "ppLblPay", "Amount to Pay", 150, 16, 40);
  // A group breaks when SUPPLIER changes from one row to the next, so the rows must arrive sorted
  // by supplier, as the query in Print does.
  rpt::TppGroup& group = ppCheckRegister.AddGroup("ppGroupSupplier", "SUPPLIER");
  group.DataPipelineName = "ppBDEPipeline";
  group.HeaderBand().mmHeight = 6000;
  Text(group.HeaderBand(), "ppSupplier", "ppBDEPipeline", "SUPPLIER", 0, 1, 100);
  rpt::TppBand& d = ppCheckRegister.DetailBand();
  d.mmHeight = 5000;
  Text(d, "ppInvoice", "ppBDEPipeline", "SINVOICENO", 60, 0, 45);
  for (auto [name, field, left] : {std::tuple{"ppDisc", "PDISCOUNT", 110}, std::tuple{"ppPay", "TOTAL", 150}}) {
    auto& t = Text(d, name, "ppBDEPipeline", field, left, 0, 40);
    t.DisplayFormat = money;
    t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  group.FooterBand().mmHeight = 8000;
  Label(group.FooterBand(), "ppLblVendorTotal", "Net Paid for this Vendor :", 90, 1, 58);
  auto& vendorTotal = Put<rpt::TppDBCalc>(group.FooterBand(), "ppVendorTotal", 150, 1, 40);
  vendorTotal.DataPipelineName = "ppBDEPipeline";
  vendorTotal.DataField = "TOTAL";
  // Restarts the sum for each supplier; ppTotal in the summary has no reset group and runs over
  // the whole register.
  vendorTotal.ResetGroup = "ppGroupSupplier";
  vendorTotal.DisplayFormat = money;
  vendorTotal.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  rpt::TppBand& s = ppCheckRegister.SummaryBand();
  s.mmHeight = 10000;
  Label(s, "ppLblTotal", "Total Amount to be Paid :", 90, 2, 58);
  auto& total = Put<rpt::TppDBCalc>(s, "ppTotal", 150, 2, 40);
  total.DataPipelineName = "ppBDEPipeline";
  total.DataField = "TOTAL";
  total.DisplayFormat = money;
  total.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
}

void TCheckRegister::Print(double sessionNo, const std::string& bankCode) {
  // Set before printing because the header's handler reads it. The query stays open until
  // PrintOwnReport returns and is then closed.
  bankCode_ = bankCode;
  qryRegister.Close();
  qryRegister.SQL = "select * from EXPENSEPAID_TEMP where SESSIONID = :S order by SUPPLIER, SINVOICENO";
  qryRegister.ParamByName("S").Value = sessionNo;
  qryRegister.Open();
  coreui::PrintOwnReport(ppCheckRegister);
  qryRegister.Close();
}

}  // namespace purchasing
