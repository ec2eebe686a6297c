/*
 * Works out price, cost and profit for each line of a job and prints them with job totals. Prepare
 * opens the lines and the job, derives the invoice basis from the job type and adds up the totals
 * in one pass over the lines. The report then runs on named handlers set up in BuildLayout: the
 * detail ones recalculate the current row through CurrentLine and JobProfitLine, the summary ones
 * read the stored totals. FixedPrice, ActualBasis and the totals are form state that must be set
 * before the report starts. An extra block compares the job's fixed price with the total cost.
 */
#include "areas/reports/forms/job_profit_rep.h"

#include "areas/reports/forms/job_report_layout.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/report/preview.h"

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::kMoneyFormat;
using coreui::layout::Label;
using coreui::layout::Put;

bool Empty(const base::Variant& v) { return v.IsNullOrEmpty(); }
double Num(const base::Variant& v) { return Empty(v) ? 0.0 : v.AsFloat(); }

}  // namespace

// Profit as a percentage of price: a price of 200 with a profit of 50 gives 200 / 50 = 4 and 100 /
// 4 = 25, and a loss of 50 gives -25. The two tests keep both divisions away from zero, and a
// negative price also yields 0.
double ProfitPercent(double price, double profit) { return price > 0 && profit != 0 ? 100 / (price / profit) : 0; }

// Takes the printed price from the unit price, but on the order basis the profit from the stored
// extended price. With qty 5, unit price 10, extended price 45, unit cost 6 and no actual figures,
// Price is 50, ProfitPrice 45, Cost 30 and Profit 15; Percent is measured against Price, 100 / (50
// / 15) = 30.
TProfitLine JobProfitLine(bool actualBasis, const base::Variant& qty, const base::Variant& actQty,
                          const base::Variant& unitPrice, const base::Variant& extPrice, const base::Variant& unitCost,
                          const base::Variant& actCost) {
  TProfitLine line;
  if (actualBasis) {
    // On the actual basis both prices are unit price times actual quantity, and a line with no
    // actual quantity yet counts 0 whatever was ordered.
    line.Price = Empty(actQty) ? 0 : Num(unitPrice) * Num(actQty);
    line.ProfitPrice = Empty(actQty) || Empty(unitPrice) ? 0 : Num(unitPrice) * Num(actQty);
  } else {
    line.Price = Num(unitPrice) == 0 ? 0 : Num(unitPrice) * Num(qty);
    line.ProfitPrice = Num(extPrice);
  }
  // A positive actual quantity is costed on either basis. The ordered quantity steps in just on
  // the order basis and when no actual one is entered: an entered 0 gives no cost, so an
  // order-basis line with qty 5 and actual 0 keeps its price but costs nothing.
  double costQty = 0;
  if (!Empty(actQty) && Num(actQty) > 0)
    costQty = Num(actQty);
  else if (!actualBasis && Empty(actQty))
    costQty = Num(qty);
  // Unlike the quantity, an actual cost of 0 is treated as not entered and falls back to the unit
  // cost.
  double cost = 0;
  if (!Empty(actCost) && Num(actCost) > 0)
    cost = Num(actCost);
  else if (Empty(actCost) || Num(actCost) == 0)
    cost = Num(unitCost);
  // a negative actual cost counts nothing
  line.Cost = cost * costQty;
  line.Profit = line.ProfitPrice - line.Cost;
  line.Percent = ProfitPercent(line.Price, line.Profit);
  return line;
}

TfrmJobProfitRep::TfrmJobProfitRep(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJobProfitRep");
  ppBDEJobHeader.CurrentRecordOnly = true;
  ppBDEJobDetail.MasterDataPipeline = &ppBDEJobHeader;
  ppBDEJobDetail.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  ppJobDetProfit.Name = "ppJobDetProfit";
  ppJobDetProfit.PassSetting = 1;
  ppJobDetProfit.PrintSetup.PaperName = "A4";
  ppJobDetProfit.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  BuildLayout();
}

// Calculates whatever row qryjobdetl stands on, under the basis held in ActualBasis. Prepare's
// loop and the detail handlers share it, so printed lines and totals follow the same rules.
TProfitLine TfrmJobProfitRep::CurrentLine() {
  auto v = [this](const char* f) { return qryjobdetl.FieldByName(f).Value(); };
  return JobProfitLine(ActualBasis, v("QTY"), v("ACTQTY"), v("UNITPRCE"), v("EXTPRICE"), v("UNITCOST"), v("ACTCOST"));
}

// FIXEDDISC is a percentage: 1000 with a discount of 5 gives 1000 - 1000 * 5 / 100 = 950. An empty
// discount takes nothing off.
double TfrmJobProfitRep::NetFixedPrice() {
  const double price = Num(qryJobs.FieldByName("FIXEDPRICE").Value());
  return price - price * Num(qryJobs.FieldByName("FIXEDDISC").Value()) / 100;
}

void TfrmJobProfitRep::BuildLayout() {
  rpt::TppReport& r = ppJobDetProfit;
  r.AddPipeline(&ppBDEJobHeader);
  r.AddPipeline(&ppBDEJobDetail);
  // The registered handlers keep their own copy of fn, since these two helper lambdas are gone by
  // the time the report runs.
  auto calc = [&r](const char* name, std::function<base::Variant()> fn) {
    r.Handlers.Register(name, rpt::TppCalcEvent([fn](rpt::TppVariable&, base::Variant& value) { value = fn(); }));
  };
  auto print = [&r](const char* name, std::function<base::Variant()> fn) {
    r.Handlers.Register(name, rpt::TppNotifyEvent([fn](rpt::TppPersistent& s) {
                          if (auto* v = dynamic_cast<rpt::TppVariable*>(&s)) v->SetValue(fn());
                          if (auto* c = dynamic_cast<rpt::TppDBCalc*>(&s)) c->SetValue(fn());
                        }));
  };
  r.Handlers.Register("ppJobDetProfitBeforePrint", rpt::TppNotifyEvent([](rpt::TppPersistent&) {}));
  calc("ppVariable1Calc", [this] { return CurrentLine().Price; });
  calc("ppVariable4Calc", [this] { return CurrentLine().Cost; });
  calc("ppVariable11Calc", [this] { return CurrentLine().Profit; });
  calc("ppVariable14Calc", [this] { return CurrentLine().Percent; });
  calc("ppVariable7Calc", [this] { return TotalPrice; });
  calc("ppVariable17Calc", [this] { return TotalPrice - TotalCost; });
  calc("ppVariable21Calc", [this] { return ProfitPercent(TotalPrice, TotalPrice - TotalCost); });
  calc("ppVariable46Calc", [] {
    const core::TCurrencyRec home = core::TFXUtils::GetHomeCurrencyRec();
    return base::Variant(home.Found ? home.Symbol : core::RegionalFormats().CurrencyString);
  });
  // The cost total shown is the calculated one, which replaces the sum of the EXTCOST column that
  // ppDBCalc5 is bound to.
  print("ppDBCalc5Print", [this] { return TotalCost; });
  print("ppSumExtPrint", [this] { return TotalCost; });
  print("ppFixedPricePrint", [this] { return NetFixedPrice(); });
  print("ppProfitPrint", [this] { return NetFixedPrice() - TotalCost; });
  print("pppercentPrint", [this] {
    const double net = NetFixedPrice();
    // The cast cuts the fraction off: a net price of 950 and a cost of 700 give 26.3, returned as
    // 26. A net price of 0 would divide by zero, so it gives 0.
    return base::Variant(net != 0 ? static_cast<int>(100 * (net - TotalCost) / net) : 0);
  });
  // One handler, on the rule above the block, switches the whole fixed-price block by the flag
  // passed to Print.
  r.Handlers.Register("ppLine18Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
                        for (const char* name : {"ppLine18", "ppLblFixedPrice", "ppSumExt", "ppFixedPrice", "ppProfit",
                                                 "pppercent"})
                          if (rpt::TppComponent* c = ppJobDetProfit.FindComponent(name))
                            coreui::SafeReportComponentShowOrHide(c, FixedPrice);
                      }));
  r.SetEventName("BeforePrint", "ppJobDetProfitBeforePrint");
  r.SetDataPipeline(&ppBDEJobHeader);

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 16000;
  Label(h, "ppLblTitle", "Job Profit Report", 0, 0, 120).Font.Size = 14;
  PrintStamp(h, 220);

  auto var = [](rpt::TppBand& band, const std::string& name, const std::string& handler, int left, int width,
                const char* format, const char* event) -> rpt::TppVariable& {
    return HandlerVariable(band, name, handler, left, width, format, event);
  };
  const TJobLinesLayout layout = JobLinesSubReport(r, ppBDEJobHeader, ppBDEJobDetail, 280);
  rpt::TppChildReport& lines = layout.Lines;
  rpt::TppGroup& job = layout.Job;
  rpt::TppBand& jh = job.HeaderBand();
  auto& symbol = Put<rpt::TppVariable>(jh, "ppVariable46", 200, 0, 20);
  symbol.SetEventName("OnCalc", "ppVariable46Calc");
  ColumnCaptions(jh, {{"ppLblTypes", "Item Type", 0, 18},          {"ppLblRef", "Ref ID / Description", 19, 45},
                  {"ppLblQty", "Order Qty", 65, 16},           {"ppLblActQty", "Actual Qty", 82, 16},
                  {"ppLblUnitPrice", "Unit Price", 99, 20},    {"ppLblUnitCost", "Order Unit Cost", 120, 22},
                  {"ppLblActCost", "Actual Unit Cost", 143, 22}, {"ppLblExtCost", "Extended Cost", 166, 22},
                  {"ppLblExtPrice", "Extended Price", 189, 22}, {"ppLblProfit", "Profit", 212, 22},
                  {"ppLblPercent", "Profit %", 235, 18}}, 8);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 10000;
  Field(ld, "ppTYPES", ppBDEJobDetail, "TYPES", 0, 0, 18);
  Field(ld, "ppREFID", ppBDEJobDetail, "REFID", 19, 0, 45);
  Field(ld, "ppDESCRIPT", ppBDEJobDetail, "DESCRIPT", 19, 5, 120);
  Field(ld, "ppQTY", ppBDEJobDetail, "QTY", 65, 0, 16);
  Field(ld, "ppACTQTY", ppBDEJobDetail, "ACTQTY", 82, 0, 16);
  Field(ld, "ppUNITPRCE", ppBDEJobDetail, "UNITPRCE", 99, 0, 20).DisplayFormat = kMoneyFormat;
  Field(ld, "ppUNITCOST", ppBDEJobDetail, "UNITCOST", 120, 0, 22).DisplayFormat = kMoneyFormat;
  Field(ld, "ppACTCOST", ppBDEJobDetail, "ACTCOST", 143, 0, 22).DisplayFormat = kMoneyFormat;
  Field(ld, "ppEXTCOST", ppBDEJobDetail, "EXTCOST", 166, 0, 22).DisplayFormat = kMoneyFormat;
  Field(ld, "ppEXTPRICE", ppBDEJobDetail, "EXTPRICE", 189, 0, 22).DisplayFormat = kMoneyFormat;
  // HandlerVariable places its variable at the top of the band, so mmTop moves this one down to
  // the second 5 mm row.
  var(ld, "ppVariable1", "ppVariable1Calc", 245, 22, kMoneyFormat, "OnCalc").mmTop = 5000;
  var(ld, "ppVariable4", "ppVariable4Calc", 166, 22, kMoneyFormat, "OnCalc").mmTop = 5000;
  var(ld, "ppVariable11", "ppVariable11Calc", 212, 22, kMoneyFormat, "OnCalc");
  var(ld, "ppVariable14", "ppVariable14Calc", 235, 18, "0 %", "OnCalc");

  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 24000;
  auto& sumPrice = Put<rpt::TppDBCalc>(s, "ppDBCalc4", 189, 0, 22);
  sumPrice.DataPipeline = &ppBDEJobDetail;
  sumPrice.DataPipelineName = ppBDEJobDetail.Name;
  sumPrice.DataField = "EXTPRICE";
  sumPrice.DisplayFormat = "#,0.00;-#,0.00";
  auto& sumCost = Put<rpt::TppDBCalc>(s, "ppDBCalc5", 166, 0, 22);
  sumCost.DataPipeline = &ppBDEJobDetail;
  sumCost.DataPipelineName = ppBDEJobDetail.Name;
  sumCost.DataField = "EXTCOST";
  sumCost.DisplayFormat = "#,0.00;-#,0.00";
  sumCost.SetEventName("OnPrint", "ppDBCalc5Print");
  var(s, "ppVariable7", "ppVariable7Calc", 245, 22, kMoneyFormat, "OnCalc").mmTop = 5000;
  var(s, "ppVariable17", "ppVariable17Calc", 212, 22, kMoneyFormat, "OnCalc");
  var(s, "ppVariable21", "ppVariable21Calc", 235, 18, "0 %", "OnCalc");
  auto& line = Put<rpt::TppLine>(s, "ppLine18", 120, 11, 140);
  line.mmHeight = 300;
  line.SetEventName("OnPrint", "ppLine18Print");
  auto& caption = Label(s, "ppLblFixedPrice", "Fixed Price ", 120, 13, 40);
  caption.mmTop = 13000;
  var(s, "ppSumExt", "ppSumExtPrint", 166, 22, kMoneyFormat, "OnPrint").mmTop = 13000;
  var(s, "ppFixedPrice", "ppFixedPricePrint", 189, 22, kMoneyFormat, "OnPrint").mmTop = 13000;
  var(s, "ppProfit", "ppProfitPrint", 212, 22, kMoneyFormat, "OnPrint").mmTop = 13000;
  auto& percent = var(s, "pppercent", "pppercentPrint", 235, 18, "0 %", "OnPrint");
  percent.mmTop = 13000;
  // HandlerVariable sets a double type, while this variable's handler supplies an int.
  percent.DataType = static_cast<int>(rpt::TppDataType::dtInteger);
}

// The order matters: the basis needs the job row, and the totals need the basis because
// CurrentLine reads ActualBasis.
void TfrmJobProfitRep::Prepare(const std::string& jobNo) {
  qryjobdetl.Close();
  qryjobdetl.SQL = "select * from jobdetl \nWhere JobNO = :JOBNO";
  qryjobdetl.ParamByName("JOBNO").SetAsString(jobNo);
  qryjobdetl.Open();
  qryJobs.Close();
  qryJobs.SQL = "select * from jobs \nWhere JobNO = :JOBNO";
  qryJobs.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobs.Open();
  base::Variant basis;
  core::LookupFieldValue("JOBTYPE", "INVOICEF", qryJobs.FieldByName("JOBTYPE").Value(), "JOBTYPE", basis);
  // Exactly the text Actual Qty, blanks around it aside, selects the actual basis; any other text,
  // or a value that is not a string, means the order basis.
  ActualBasis = basis.Type() == base::VarType::String && base::Trim(basis.AsString()) == "Actual Qty";
  // The totals are taken once from the lines: a report printed in two passes calculates its variables twice.
  TotalPrice = TotalCost = 0;
  for (qryjobdetl.First(); !qryjobdetl.Eof(); qryjobdetl.Next()) {
    const TProfitLine line = CurrentLine();
    TotalPrice += line.Price;
    TotalCost += line.Cost;
  }
  // The loop ends past the last row; go back so that the print starts on the first line again.
  qryjobdetl.First();
}

void TfrmJobProfitRep::Print(bool design, const std::string& jobNo, bool fixedPrice) {
  FixedPrice = fixedPrice;
  Prepare(jobNo);
  if (design)
    coreui::DesignReport(ppJobDetProfit, "");
  else
    coreui::PrintOwnReport(ppJobDetProfit);
}

void TfrmJobProfitRep::FormClose() {
  qryJobs.Close();
  qryjobdetl.Close();
}

// The queries are closed on failure as well, and the error still reaches the caller.
void PrintJobProfitReport(bool design, const std::string& jobNo, bool fixedPrice) {
  TfrmJobProfitRep form;
  try {
    form.Print(design, jobNo, fixedPrice);
  } catch (...) {
    form.FormClose();
    throw;
  }
  form.FormClose();
}

}  // namespace reports
