/*
 * Works out what a shipment's freight costs and keeps it on a job line. CalcShipmentWeightVolume
 * sums the stock lines, CalcFreightFromShipMethod turns shipment values into a charge, and the
 * create and update functions store a home charge on the JOBDETL row tied to the shipment. Both of
 * these go through FreightValues, which gives the charge and its tax in home and order currency by
 * the job's rate and tax code. Each reads the job and writes the line in one transaction.
 */
#include "core/data/sales/shipment_freight.h"

#include <cmath>

#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"

namespace core {

namespace {

double Round2(double value) { return MathUtils().Round2(value); }

// Runs the work in the caller's transaction, or in one of its own when none is open.
template <class F>
void InTransaction(F&& work) {
  // Failed work is rolled back here if the transaction was started here. The exception goes on
  // either way, so a caller with its own transaction can end it.
  db::TDatabase& database = getDatabase(nullptr);
  bool started = StartTransactionIfNone(database);
  try {
    work();
    CommitIfStarted(database, started);
  } catch (...) {
    RollbackIfStarted(database, started);
    throw;
  }
}

struct TFreightLineValues {
  double unitPrice, tax, fxUnitPrice, fxTax, curRate;
  std::string curCode, taxCode;
};

// The freight line's amounts for a home charge on the shipment's job.
TFreightLineValues FreightValues(double homeCharge, const std::string& jobNo) {
  // Without a job row the codes stay empty and the rate becomes 1, so the order amount is the home
  // charge rounded to cents.
  auto job = OpenRoutineQuery("select FCURRENCY, CURRATE, TAXACTC from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  TFreightLineValues v{};
  if (!job->Eof()) {
    v.curCode = job->FieldByName("FCURRENCY").AsString();
    v.curRate = job->FieldByName("CURRATE").AsFloat();
    v.taxCode = job->FieldByName("TAXACTC").AsString();
  }
  job->Close();
  if (v.curRate == 0) v.curRate = 1;
  const bool taxed = TTaxObj::IsShippingTaxable(v.taxCode);
  // A home charge of 100 at rate 1.25 with 10 percent tax gives tax 10 here and 125 in the order's
  // currency. The second split taxes that 125 afresh, giving 12.5, so the order's tax is worked
  // out on its own amount and not converted.
  const TFreightAmounts home = SplitFreightCharge(homeCharge, true, v.curRate, taxed, TTaxObj::GetTaxCodeRate(v.taxCode));
  const TFreightAmounts fx =
      SplitFreightCharge(home.otherCharge, false, v.curRate, taxed, TTaxObj::GetTaxCodeRate(v.taxCode));
  v.unitPrice = home.charge;
  v.tax = home.tax;
  v.fxUnitPrice = fx.charge;
  v.fxTax = fx.tax;
  return v;
}

std::string ShipmentJob(double shipmentKey) {
  return RoutineFirstText("select JOBNO from SHIPMASTER where UNIID = :KEY", {{"KEY", shipmentKey}});
}

}  // namespace

bool CalcShipmentWeightVolume(double shipmentKey, TShipmentMeasures& measures) {
  measures = {};
  auto lines = OpenRoutineQuery(
      "select S.SHIPQTY, I.UNITWEIGHT, I.UNITVOLUME, I.STDPACK from SHIPDETL S "
      "join JOBDETL J on J.JOBDETNO = S.JOBDETNO join ITEM I on I.ITEMCODE = J.REFID "
      "where S.SHIPUNIID = :KEY and J.TYPES = 'Stock'",
      {{"KEY", shipmentKey}});
  for (; !lines->Eof(); lines->Next()) {
    const double qty = lines->FieldByName("SHIPQTY").AsFloat();
    const double pack = lines->FieldByName("STDPACK").AsFloat();
    measures.weight += lines->FieldByName("UNITWEIGHT").AsFloat() * qty;
    measures.volume += lines->FieldByName("UNITVOLUME").AsFloat() * qty;
    // Part packs count as whole ones: 25 in packs of 10 gives 2.5 + 0.9999, cut to 3, while 20
    // gives 2.9999, cut to 2. Adding a full 1 would give complete packs one too many.
    measures.packs += pack != 0 ? std::trunc(qty / pack + 0.9999) : qty;
  }
  lines->Close();
  // Packs alone do not count, so items without unit weight and volume give false although packs is
  // filled.
  return measures.weight != 0 || measures.volume != 0;
}

double TFreightFormula::Evaluate(const std::string& formula, const TFreightFormulaValues& values) {
  formula_.ClearWords();
  // A blank zone fails a formula that names SHIPZONE, while a blank weight or volume counts as 0.
  formula_.SetWordText("SHIPZONE", values.zone, false);
  formula_.SetWordText("SHIPWEIGHT", values.weight, true);
  formula_.SetWordText("SHIPVOLUME", values.volume, true);
  formula_.SetWord("SHIPPIECES", values.pieces);
  return formula_.Evaluate(formula);
}

TShipMethodFreight CalcFreightFromShipMethod(const std::string& shipMethod, const TFreightFormulaValues& values) {
  TShipMethodFreight result;
  std::string formula;
  // Reading the method and evaluating its formula fail differently, hence two try blocks: the
  // first leaves found false, the second gives found with freight 0 and the error text.
  try {
    auto method = OpenRoutineQuery("Select * from SHIPMETHODS where SHIPMETHOD = :SHIPMETHOD ",
                                   {{"SHIPMETHOD", shipMethod}});
    if (method->Eof()) return result;
    if (method->FieldByName("FREIGHTRULES").AsString() != "T") {
      result.found = true;
      result.freight = Round2(method->FieldByName("FIXEDAMOUNT").AsFloat());
      return result;
    }
    formula = method->FieldByName("CALCRULES").AsString();
    method->Close();
  } catch (const std::exception&) {
    return result;  // the method could not be read: the freight stays as it was
  }
  result.found = true;
  try {
    static TFreightFormula evaluator;
    result.freight = Round2(evaluator.Evaluate(formula, values));
  } catch (const std::exception& e) {
    result.freight = 0;
    result.error = e.what();
  }
  return result;
}

TFreightAmounts SplitFreightCharge(double charge, bool fromHome, double rate, bool shippingTaxed, double taxRate) {
  // A rate of 0 would spoil the division below and turn a home charge into 0, so it counts as 1.
  if (rate == 0) rate = 1;
  TFreightAmounts a;
  a.charge = charge;
  // The total is rounded first and the tax is the difference, so a charge in whole cents and its
  // tax add up to the total: 19.99 at 7 percent gives 21.39 and 1.40.
  a.total = shippingTaxed ? Round2(charge * (1 + taxRate / 100)) : charge;
  a.tax = Round2(a.total - charge);
  a.otherCharge = fromHome ? Round2(rate * charge) : Round2(charge / rate);
  return a;
}

bool ShipmentHasFreightLine(double shipmentKey) {
  return RoutineHasRow("select JOBDETNO from JOBDETL where SHIPUNIID = :KEY", {{"KEY", shipmentKey}});
}

bool GetShipmentFreightInfo(double shipmentKey, TJobDetlFreightInfo& info) {
  // Cleared so that a shipment without a freight line shows no values of an earlier call.
  info = {};
  auto line = OpenRoutineQuery(
      "select JOBDETNO, UNITPRCE, TAX, EXTPRICE, FXUNITPRCE, FXTAX, FXEXTPRICE, CURCODE, CURRATE from JOBDETL "
      "where SHIPUNIID = :KEY",
      {{"KEY", shipmentKey}});
  const bool found = !line->Eof();
  if (found) {
    info.jobLineNo = line->FieldByName("JOBDETNO").AsFloat();
    info.unitPrice = line->FieldByName("UNITPRCE").AsFloat();
    info.tax = line->FieldByName("TAX").AsFloat();
    info.extPrice = line->FieldByName("EXTPRICE").AsFloat();
    info.fxUnitPrice = line->FieldByName("FXUNITPRCE").AsFloat();
    info.fxTax = line->FieldByName("FXTAX").AsFloat();
    info.fxExtPrice = line->FieldByName("FXEXTPRICE").AsFloat();
    info.curCode = line->FieldByName("CURCODE").AsString();
    info.curRate = line->FieldByName("CURRATE").AsFloat();
  }
  line->Close();
  return found;
}

void CreateShipmentFreightLine(double homeCharge, double shipmentKey) {
  InTransaction([&] {
    const std::string jobNo = ShipmentJob(shipmentKey);
    const TFreightLineValues v = FreightValues(homeCharge, jobNo);
    // One past the highest SORTNO puts the freight last; a job without lines starts at 1.
    const double sortNo =
        RoutineFirstFloat("select COALESCE(MAX(SORTNO), 0) + 1 from JOBDETL where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
    const std::string refId = GetSetupString("SHIPAME");
    // The extended prices reuse the unit prices' parameters, which holds only while the quantity
    // is fixed at 1.
    ExecRoutineSql(
        "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, QTY, ACTQTY, SHIPQTY, "
        "UNITPRCE, EXTPRICE, TAX, TAXACTC, CURCODE, CURRATE, FXUNITPRCE, FXEXTPRICE, FXTAX, SHIPUNIID) values "
        "(:JOBDETNO, :JOBNO, :SORTNO, 'Freeform', :REFID, :DESCRIPT, 'SHIP', 1, 1, 1, :UNITPRCE, :UNITPRCE, :TAX, "
        ":TAXACTC, :CURCODE, :CURRATE, :FXUNITPRCE, :FXUNITPRCE, :FXTAX, :SHIPUNIID)",
        {{"JOBDETNO", GetDMVyx().GetNextUNumber()},
         {"JOBNO", jobNo},
         {"SORTNO", sortNo},
         {"REFID", refId},
         {"DESCRIPT", refId},
         {"UNITPRCE", v.unitPrice},
         {"TAX", v.tax},
         {"TAXACTC", v.taxCode},
         {"CURCODE", v.curCode},
         {"CURRATE", v.curRate},
         {"FXUNITPRCE", v.fxUnitPrice},
         {"FXTAX", v.fxTax},
         {"SHIPUNIID", shipmentKey}});
  });
}

void UpdateShipmentFreightLine(double homeCharge, double shipmentKey) {
  InTransaction([&] {
    const TFreightLineValues v = FreightValues(homeCharge, ShipmentJob(shipmentKey));
    // Finds the line by shipment key and adds none, so a shipment without a freight line stays
    // without one.
    ExecRoutineSql(
        "update JOBDETL set UNITPRCE = :UNITPRCE, EXTPRICE = :UNITPRCE, TAX = :TAX, CURRATE = :CURRATE, "
        "FXUNITPRCE = :FXUNITPRCE, FXEXTPRICE = :FXUNITPRCE, FXTAX = :FXTAX where SHIPUNIID = :SHIPUNIID",
        {{"UNITPRCE", v.unitPrice},
         {"TAX", v.tax},
         {"CURRATE", v.curRate},
         {"FXUNITPRCE", v.fxUnitPrice},
         {"FXTAX", v.fxTax},
         {"SHIPUNIID", shipmentKey}});
  });
}

void DeleteShipmentFreightLine(double shipmentKey) {
  ExecRoutineSql("Delete from Jobdetl where SHIPUNIID = :SHIPUNIID", {{"SHIPUNIID", shipmentKey}});
}

}  // namespace core
