// Generating the levels of a session: gathering demand and supply, netting them item by item, dating the
// planned jobs and purchases on the shop calendar and writing the plan lines and their pegs.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "areas/mrp/engine/mrp_guarded.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"

namespace mrp {

namespace {

// A null date becomes the zero date, which the netting reads as "no date": it never counts as
// after a period end, and CreatePlanRecord writes it back as null.
base::TDateTime DateOrZero(const db::TField& field) { return field.IsNull() ? base::TDateTime{} : field.AsDateTime(); }
// Five decimals, halves away from zero, so 0.333333 becomes 0.33333. The job days rounded here are
// part of a memo key, where tiny differences would cause needless misses.
double Round5(double value) { return std::round(value * 100000.0) / 100000.0; }

// Puts the text in front of a failure's message, as Guarded does, but starts no transaction: the
// work belongs to the one its caller has open.
template <class Body>
auto Wrapped(const char* text, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    throw core::EVyxError(std::string(text) + "\r\n" + e.what());
  }
}

// Signed remaining quantities as demand (below zero, kept as its magnitude) and supply.
std::vector<std::pair<TMRPDemandRec, bool>> Classified(std::vector<std::pair<TMRPDemandRec, bool>>& rows) {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  std::vector<std::pair<TMRPDemandRec, bool>> result;
  result.reserve(rows.size());
  for (auto& [rec, isDemand] : rows) {
    // Works on a copy, so the caller's rows keep their signs. The incoming flag is ignored;
    // WalkItems only fills its place.
    TMRPDemandRec r = rec;
    // A remainder that compares equal to zero goes to the supply side. For example, -3 comes out
    // as 3 with the flag true, and 5 as 5 with the flag false.
    const bool demand = decimals.CompareInvQuantities(rec.Qty, 0) < 0;
    r.Qty = decimals.RoundInvQuantity(demand ? -rec.Qty : rec.Qty);
    result.emplace_back(r, demand);
  }
  return result;
}

// The two dates kept for the key, if any.
template <class Key>
bool Recall(const std::map<Key, std::pair<base::TDateTime, base::TDateTime>>* memo, const Key& key,
            base::TDateTime& first, base::TDateTime& second) {
  // There is no memo outside a TDateMemoScope. GenerateCTOLevel opens none, so each of its date
  // lookups goes to the server.
  if (!memo) return false;
  auto known = memo->find(key);
  if (known == memo->end()) return false;
  first = known->second.first;
  second = known->second.second;
  return true;
}

// The queries reach bomlist through an outer join, so an item without a row there has a null type.
// Without the coalesce the "not in" test would be unknown for it and the item would drop out.
constexpr const char* kBomTypeCondition = " and coalesce(bl.bom_type, '') not in ('P', 'S')";
// The quantity check calls a procedure; naming the line's item in it keeps the engine from calling it before
// the item has been joined, for the lines of every other level too. Quantities more than 1 apart compare by
// their difference alone, as the procedure compares them, so it runs only for the lines whose remainder is
// within 1 of 0.
constexpr const char* kOpenLineCondition =
    " and (coalesce(jd.qty, 0) - coalesce(jd.actqty, 0) > 1 or (coalesce(jd.qty, 0) - coalesce(jd.actqty, 0) >= -1 "
    "and (select c.compare_result from compare_inv_qty(jd.qty, jd.actqty) c where i.itemcode = jd.refid) > 0))";

}  // namespace

// One item's planning figures as ReadNetItem fills them, with quantities already rounded to the
// inventory decimals. IsInteger, Supplier and Manufacturer are read for purchased items only,
// JobDays for made items only.
struct TMRPObj::TNetItem {
  std::string Code;
  double OnHand = 0, Rol = 0, Roq = 0, OMulti = 0, Spare = 0, JobDays = 0;
  int LeadDays = 0, Review = 0;
  bool IsInteger = true;
  std::string Supplier, Manufacturer;
};

// Keeps the dates of one generator's run; the next run asks the server again.
class TMRPObj::TDateMemoScope {
 public:
  // Starts with an empty memo, so dates from an earlier run cannot be picked up.
  explicit TDateMemoScope(TMRPObj& obj) : obj_(obj) { obj_.dateMemo_ = std::make_unique<TDateMemo>(); }
  // Also runs when the generator fails, so a broken run leaves no dates behind.
  ~TDateMemoScope() { obj_.dateMemo_.reset(); }
  TDateMemoScope(const TDateMemoScope&) = delete;
  TDateMemoScope& operator=(const TDateMemoScope&) = delete;

 private:
  TMRPObj& obj_;
};

// The decimals are read once as each level is generated (GenerateNextLevel), not for every quantity.
double TMRPObj::RoundQty(double value) const { return core::GetDecimalSettings().RoundInvQuantity(value); }
int TMRPObj::CompareQty(double a, double b) const { return core::GetDecimalSettings().CompareInvQuantities(a, b); }

// Fetches the end of the item's planning period and its replenish date from the server, or from
// the memo when one is open.
void TMRPObj::GetPeriodEnd(const std::string& item, int leadDays, double jobDays, base::TDateTime& periodEnd,
                           base::TDateTime& replenish) {
  // The item code goes to the procedure but is not part of the key, so within one run items with
  // the same lead time and job days share the first answer.
  const std::pair<int, double> key{leadDays, jobDays};
  if (Recall(dateMemo_ ? &dateMemo_->periods : nullptr, key, periodEnd, replenish)) return;
  Wrapped("An error occurred in GetPeriodEnd.", [&] {
    db::TQuery& q = Statement("PlanningPeriod",
                              "select END_DATE, replenish_date from SP_PLANNING_PERIOD(:ITEMCODE, :LEADDAYS, :JOBDAYS, "
                              ":openmonday, :opentuesday, :openwednesday, :openthursday, :openfriday, :opensaturday, "
                              ":opensunday)");
    q.ParamByName("ITEMCODE").SetAsString(item);
    q.ParamByName("LEADDAYS").SetAsInteger(leadDays);
    q.ParamByName("JOBDAYS").SetAsFloat(jobDays);
    workDays_->BindFlags(q);
    q.Open();
    // Without a row both dates are zero, and any demand or supply with a date then counts as after
    // the period.
    periodEnd = q.Eof() ? base::TDateTime{} : DateOrZero(q.Fields(0));
    replenish = q.Eof() ? base::TDateTime{} : DateOrZero(q.Fields(1));
    q.Close();
  });
  // Reached only when the query succeeded, since Wrapped throws otherwise; a failure is never
  // remembered.
  if (dateMemo_) dateMemo_->periods[key] = {periodEnd, replenish};
}

// Works out a job's start and finish from one known date: with fixedFinish the date is the finish,
// otherwise it is the start.
void TMRPObj::GetJobDates(const std::string& item, int leadDays, double jobDays, base::TDateTime date,
                          bool fixedFinish, base::TDateTime& start, base::TDateTime& finish) {
  // Part days count as whole ones, away from zero: 2.25 becomes 3 and -0.5 becomes -1. The key
  // holds the rounded number, so 2.25 and 3 days share one entry.
  const int wholeDays = static_cast<int>(jobDays >= 0 ? std::ceil(jobDays) : std::floor(jobDays));
  const std::tuple<bool, double, int, int> key{fixedFinish, date.value, leadDays, wholeDays};
  if (Recall(dateMemo_ ? &dateMemo_->jobDates : nullptr, key, start, finish)) return;
  Wrapped("An error occurred in GetJobDates.", [&] {
    const std::string tail =
        ":ITEMCODE, :LEADDAYS, :JOBDAYS, CURRENT_TIMESTAMP, :openmonday, :opentuesday, :openwednesday, "
        ":openthursday, :openfriday, :opensaturday, :opensunday)";
    // The fixed date takes a different argument place in each form, with null in the other.
    // Statement keeps the first SQL it is given for a key, so the two forms need two keys.
    db::TQuery& q = fixedFinish
                        ? Statement("JobDatesFinish", "select * from SP_JOB_DATES(null, :FIXEDDATE," + tail)
                        : Statement("JobDatesStart", "select * from SP_JOB_DATES(:FIXEDDATE, null," + tail);
    q.ParamByName("FIXEDDATE").SetAsDateTime(date);
    q.ParamByName("ITEMCODE").SetAsString(item);
    q.ParamByName("LEADDAYS").SetAsInteger(leadDays);
    q.ParamByName("JOBDAYS").SetAsInteger(wholeDays);
    workDays_->BindFlags(q);
    q.Open();
    start = q.Eof() ? base::TDateTime{} : DateOrZero(q.FieldByName("JOB_START_DT"));
    finish = q.Eof() ? base::TDateTime{} : DateOrZero(q.FieldByName("JOB_FINISH_DT"));
    q.Close();
  });
  if (dateMemo_) dateMemo_->jobDates[key] = {start, finish};
}

// Writes one plan line and returns its number for the pegs. Quantity, dates, lead time and job
// days go in twice, once as the planned value and once in the second column that starts out equal
// to it.
double TMRPObj::CreatePlanRecord(const TMRPPlanValues& v) {
  return Wrapped("An error occurred while creating a Planned record.", [&] {
    db::TQuery& q = Statement(
        "InsertPlan",
        "insert into mrpplan (mrpplan_id, mrpplan_levelid, mrpplan_itemid, mrpplan_convert, mrpplan_converted, "
        "mrpplan_planqty, mrpplan_actqty, mrpplan_futuresupply, mrpplan_futuredemand, mrpplan_jobstart, "
        "mrpplan_userjobstart, mrpplan_jobfinish, mrpplan_userjobfinish, mrpplan_polinedate, "
        "mrpplan_userpolinedate, mrpplan_periodend, mrpplan_required, mrpplan_leadtime, mrpplan_userleadtime, "
        "mrpplan_jobdays, mrpplan_userjobdays, mrpplan_rol, mrpplan_omulti, mrpplan_roq, mrpplan_supplier, "
        "mrpplan_manufacturer, mrpplan_sodetno, mrpplan_cto_planqty, mrpplan_suppprice, "
        "mrpplan_suppprice_override, mrpplan_review, mrpplan_groupno, mrpplan_jobtype) values (:id, :levelid, "
        ":itemid, 0, 0, :planqty, :planqty2, :futuresupply, :futuredemand, :jobstart, :jobstart2, :jobfinish, "
        ":jobfinish2, :podate, :podate2, :periodend, :required, :leadtime, :leadtime2, :jobdays, :jobdays2, :rol, "
        ":omulti, :roq, :supplier, :manufacturer, :sodetno, :ctoqty, null, 0, :review, :groupno, :jobtype)");
    const double id = NextUniqNo();
    // The statement is reused from line to line, so a parameter with nothing to hold must be
    // cleared, or it would carry the value of the line before. A zero date counts as nothing.
    auto date = [&](const char* name, base::TDateTime value, bool set) {
      if (set && value.value != 0)
        q.ParamByName(name).SetAsDateTime(value);
      else
        q.ParamByName(name).Clear();
    };
    // Clears for the same reason; an empty text is stored as null.
    auto text = [&](const char* name, const std::string& value, bool set) {
      if (set && !value.empty())
        q.ParamByName(name).SetAsString(value);
      else
        q.ParamByName(name).Clear();
    };
    q.ParamByName("ID").SetAsFloat(id);
    q.ParamByName("LEVELID").SetAsFloat(v.LevelId);
    q.ParamByName("ITEMID").SetAsString(v.Item);
    q.ParamByName("PLANQTY").SetAsFloat(v.PlanQty);
    q.ParamByName("PLANQTY2").SetAsFloat(v.PlanQty);
    q.ParamByName("FUTURESUPPLY").SetAsFloat(v.FutureSupply);
    q.ParamByName("FUTUREDEMAND").SetAsFloat(v.FutureDemand);
    // A plan line is either a job or a purchase. Jobs fill the start and finish columns; purchases
    // leave those null and put Finish into the purchase line date below.
    date("JOBSTART", v.Start, !v.PoLevel);
    date("JOBSTART2", v.Start, !v.PoLevel);
    date("JOBFINISH", v.Finish, !v.PoLevel);
    date("JOBFINISH2", v.Finish, !v.PoLevel);
    date("PODATE", v.Finish, v.PoLevel);
    date("PODATE2", v.Finish, v.PoLevel);
    date("PERIODEND", v.PeriodEnd, true);
    date("REQUIRED", v.Required, true);
    q.ParamByName("LEADTIME").SetAsInteger(v.LeadDays);
    q.ParamByName("LEADTIME2").SetAsInteger(v.LeadDays);
    q.ParamByName("JOBDAYS").SetAsFloat(v.JobDays);
    q.ParamByName("JOBDAYS2").SetAsFloat(v.JobDays);
    q.ParamByName("ROL").SetAsFloat(v.Rol);
    q.ParamByName("OMULTI").SetAsFloat(v.OMulti);
    q.ParamByName("ROQ").SetAsFloat(v.Roq);
    text("SUPPLIER", v.Supplier, v.PoLevel);
    text("MANUFACTURER", v.Manufacturer, v.PoLevel);
    // Zero or above ties the line to the sales line it was made for; a negative number means there
    // is none, and the CTO quantity is then 0.
    if (v.SoDetNo >= 0)
      q.ParamByName("SODETNO").SetAsFloat(v.SoDetNo);
    else
      q.ParamByName("SODETNO").Clear();
    q.ParamByName("CTOQTY").SetAsFloat(v.SoDetNo >= 0 ? v.CtoPlanQty : 0);
    q.ParamByName("REVIEW").SetAsInteger(v.Review);
    q.ParamByName("GROUPNO").SetAsInteger(v.GroupNo);
    text("JOBTYPE", v.JobType, !v.PoLevel);
    q.ExecSQL();
    return id;
  });
}

// Links a plan line to the demand line it supplies. A detailNo of -1 stores null, which marks
// quantity that goes to stock and not to a particular line.
double TMRPObj::CreatePegRecord(double planId, double detailNo) {
  return Wrapped("An error occurred while creating a Peg record.", [&] {
    db::TQuery& q = Statement("InsertPeg",
                              "insert into mrpplanpeg (mrpplanpeg_id, mrpplanpeg_planid, mrpplanpeg_supplies) values "
                              "(:id, :planid, :supplies)");
    const double id = NextUniqNo();
    q.ParamByName("ID").SetAsFloat(id);
    q.ParamByName("PLANID").SetAsFloat(planId);
    if (detailNo == -1)
      q.ParamByName("SUPPLIES").Clear();
    else
      q.ParamByName("SUPPLIES").SetAsFloat(detailNo);
    q.ExecSQL();
    return id;
  });
}

// Writes one plan line and one peg for each open sales line of a made-to-order item, without
// netting against stock. Returns the number of lines; on 0 GenerateNextLevel converts the empty
// level and moves on.
int TMRPObj::GenerateCTOLevel(const TMRPSessionRec& session, const TMRPProgressEvent& progress) {
  return Guarded("An error occurred while generating the CTO level.", [&] {
    const std::string caption = "Generating CTO ...";
    if (progress) progress(0, 0, caption, 1);
    const std::string jobType = core::GetSetupString("DEFJOBTYPE");
    // The level row is written before it is known whether any line will follow, so an empty level
    // has a row as well.
    const double levelId = CreateLevel(msCTO, -1, session.Id);
    // The remainder here is ordered less done, so demand is positive, the opposite of the sign in
    // the net demand and purchase queries. The order by refid is needed because the loop below
    // takes each run of equal codes as one item.
    auto q = NewQuery(
        "select jd.jobdetno, coalesce(jd.qty, 0) - coalesce(jd.actqty, 0) as REMAIN_QTY, jd.refid, jd.reqdate, "
        "i.jobdays, i.leadtime, i.rol, i.omulti, i.roq, i.item_mrpreview from jobdetl jd "
        "join jobs j on j.jobno = jd.jobno and j.jobstats in ('ORDERED', 'INVOICED') "
        "join jobtype jt on jt.jobtype = j.jobtype join item i on i.itemcode = jd.refid "
        "where jt.classgroup = 'Sales Orders' and jd.linetype = 'Stock' and coalesce(jd.USDF1, '') = '' "
        "and coalesce(jd.inout,  'Input') = 'Input' "
        "and j.jobstats in ('ORDERED', 'INVOICED') and i.morp = 'M' "
        "and (select i.maketoorder from item i where i.itemcode = jd.refid) = 'T'" +
        std::string(kOpenLineCondition) + " order by jd.refid");
    q->Open();
    // The cursor is read whole first: its row count is the progress maximum.
    struct Row {
      TMRPDemandRec demand;
      std::string item;
      double jobDays, rol, omulti, roq;
      int lead, review;
    };
    std::vector<Row> rows;
    for (; !q->Eof(); q->Next()) {
      Row r;
      r.demand.DetailNo = q->Fields(0).AsFloat();
      r.demand.Qty = RoundQty(q->Fields(1).AsFloat());
      r.item = q->Fields(2).AsString();
      r.demand.DueDate = DateOrZero(q->Fields(3));
      r.jobDays = Round5(q->Fields(4).AsFloat());
      r.lead = q->Fields(5).AsInteger();
      r.rol = RoundQty(q->Fields(6).AsFloat());
      r.omulti = RoundQty(q->Fields(7).AsFloat());
      r.roq = RoundQty(q->Fields(8).AsFloat());
      r.review = q->Fields(9).AsInteger();
      rows.push_back(r);
    }
    q->Close();
    int written = 0;
    // Each pass handles the rows from first up to, but not including, end, all of one item. Period
    // dates are therefore asked once per item, from its first row.
    for (size_t first = 0; first < rows.size();) {
      size_t end = first;
      while (end < rows.size() && rows[end].item == rows[first].item) ++end;
      const Row& head = rows[first];
      base::TDateTime pe, rd;
      GetPeriodEnd(head.item, head.lead, head.jobDays, pe, rd);
      // These totals must be complete before the first line is written, because every line of the
      // item carries them. That is why the rows are gone through twice.
      double futureDemand = 0, futureSupply = 0;
      std::vector<const Row*> kept;
      for (size_t i = first; i < end; ++i) {
        const Row& r = rows[i];
        // A remainder below zero gets no plan line, but after the period end it still adds to the
        // future supply. The pointers stay valid because rows no longer changes.
        if (CompareQty(r.demand.Qty, 0) >= 0) kept.push_back(&r);
        if (r.demand.DueDate.value > pe.value) {
          if (r.demand.Qty >= 0)
            futureDemand = RoundQty(futureDemand + r.demand.Qty);
          else
            futureSupply = RoundQty(futureSupply - r.demand.Qty);
        }
      }
      for (const Row* r : kept) {
        TMRPPlanValues v;
        // The job must finish for the sales line's date, so the start is worked back from it.
        GetJobDates(r->item, r->lead, r->jobDays, r->demand.DueDate, true, v.Start, v.Finish);
        // A line due on the period end itself is still inside. One of 10 due later is written with
        // plan quantity 0, CTO quantity 10 and group 1, which HasCurrentDemand does not count.
        const bool beyond = r->demand.DueDate.value > pe.value;
        v.LevelId = levelId;
        v.Item = r->item;
        v.PlanQty = beyond ? 0 : r->demand.Qty;
        v.FutureSupply = futureSupply;
        v.FutureDemand = futureDemand;
        v.PeriodEnd = pe;
        v.Required = r->demand.DueDate;
        v.LeadDays = r->lead;
        v.JobDays = r->jobDays;
        v.Rol = r->rol;
        v.OMulti = r->omulti;
        v.Roq = r->roq;
        v.Review = r->review;
        v.GroupNo = beyond ? 1 : 0;
        v.JobType = jobType;
        v.SoDetNo = r->demand.DetailNo;
        v.CtoPlanQty = r->demand.Qty;
        const double planId = CreatePlanRecord(v);
        CreatePegRecord(planId, r->demand.DetailNo);
        ++written;
        if (progress) progress(written, 0, caption, static_cast<int>(rows.size()));
      }
      first = end;
    }
    return written;
  });
}

// Nets one item and writes at most one plan line with its pegs; returns 1 if it wrote a line, else
// 0. Demand is taken in the order given, which must be by date, as the queries sort it. Two
// balances run side by side: headroom, the stock above the reorder level, decides whether and how
// much to plan; projected, the stock itself, decides when it is needed and which demand is pegged.
int TMRPObj::NetItem(const TNetItem& item, const std::vector<std::pair<TMRPDemandRec, bool>>& rows, double levelId,
                     const std::string& jobType, bool poLevel, base::TDateTime today) {
  double projected = item.OnHand, planQty = 0, futureDemand = 0, futureSupply = 0;
  // The date required, the date headroom first falls below zero and the date projected stock first
  // does. Zero means it has not happened.
  base::TDateTime reqDate, shortDate, negDate;
  int pegStart = -1;
  base::TDateTime pe, rd;
  GetPeriodEnd(item.Code, item.LeadDays, item.JobDays, pe, rd);
  // Jobs are planned in whole units; purchases only for items flagged as integer.
  const bool wholeUnits = !poLevel || item.IsInteger;
  // Raises the quantity to the reorder quantity, then to a full multiple, then to whole units: 7
  // with a reorder quantity of 10 and a multiple of 4 gives 10, then 12. Multiples of 1 or less
  // are skipped, which also avoids dividing by zero. Rounding before the last ceil keeps
  // floating-point residue from adding a unit.
  auto finish = [&](double qty) {
    if (CompareQty(qty, item.Roq) < 0) qty = item.Roq;
    if (item.OMulti > 1) qty = RoundQty(std::ceil(qty / item.OMulti) * item.OMulti);
    if (wholeUnits) qty = std::ceil(RoundQty(qty));
    return qty;
  };
  TMRPPlanValues v;
  v.LevelId = levelId;
  v.Item = item.Code;
  v.PeriodEnd = pe;
  v.LeadDays = item.LeadDays;
  v.JobDays = poLevel ? 0 : item.JobDays;
  v.Rol = item.Rol;
  v.OMulti = item.OMulti;
  v.Roq = item.Roq;
  v.Review = item.Review;
  v.PoLevel = poLevel;
  if (poLevel) {
    v.Supplier = item.Supplier;
    v.Manufacturer = item.Manufacturer;
  } else {
    v.JobType = jobType;
  }
  // Call this after reqDate is set and before the line is written. A purchase is dated forward
  // from today by its lead time, whatever the required date, and its start is dropped; a job is
  // dated back from the required date.
  auto date = [&] {
    if (poLevel) {
      base::TDateTime start;
      GetJobDates(item.Code, item.LeadDays, 0, today, false, start, v.Finish);
    } else {
      GetJobDates(item.Code, item.LeadDays, item.JobDays, reqDate, true, v.Start, v.Finish);
    }
  };

  // With no open lines, only the reorder level can call for stock: level 20 with 5 on hand asks
  // for 15 by the replenish date. Spare stock is not added on this path.
  if (rows.empty()) {
    if (CompareQty(item.Rol - item.OnHand, 0) > 0) {
      planQty = RoundQty(item.Rol - item.OnHand);
      reqDate = rd;
    }
    if (CompareQty(planQty, 0) <= 0) return 0;
    v.PlanQty = finish(planQty);
    v.Required = reqDate;
    date();
    // No demand line stands behind this quantity, so its only peg is to stock.
    CreatePegRecord(CreatePlanRecord(v), -1);
    return 1;
  }

  // One pass sets the opening balance and collects the demand, still in date order. The future
  // totals are only reported on the plan line; they do not change the planned quantity.
  std::vector<TMRPDemandRec> demands;
  for (const auto& [row, isDemand] : rows) {
    const bool after = row.DueDate.value > pe.value;
    if (isDemand) {
      if (after) futureDemand = RoundQty(futureDemand + row.Qty);
      demands.push_back(row);
    } else {
      if (after) futureSupply = RoundQty(futureSupply + row.Qty);
      // Supply counts in full from the start, whatever its date, so a late receipt also covers
      // earlier demand.
      projected = RoundQty(projected + row.Qty);
    }
  }
  // If stock and supply already lie below the reorder level, the item is short from today: 5
  // against a level of 8 gives headroom -3 and a first plan quantity of 3.
  double headroom = RoundQty(projected - item.Rol);
  if (CompareQty(headroom, 0) < 0) {
    shortDate = today;
    planQty = -headroom;
  }
  // Example with 10 on hand, reorder level 4 and demands of 3, 5 and 4 inside the period. Headroom
  // goes 6, 3, -2, so the second demand starts the shortage with plan quantity 2. The third adds
  // its full 4, making 6, and takes projected stock from 2 to -2, so pegging starts there. Ending
  // stock is 10 - 12 + 6 = 4, the reorder level.
  for (int p = 0; p < static_cast<int>(demands.size()); ++p) {
    const TMRPDemandRec& d = demands[p];
    if (d.DueDate.value > pe.value) {
      // A shortage inside the period is already planned for, and by date order only later demand
      // follows, so nothing more is to be learned. Without one, the walk goes on just to find the
      // date of the first future shortage; no quantity is planned for it.
      if (shortDate.value != 0) break;
      headroom = RoundQty(headroom - d.Qty);
      if (CompareQty(headroom, 0) < 0) {
        shortDate = d.DueDate;
        break;
      }
    } else if (shortDate.value != 0) {
      // Headroom is used up by now, so each further demand inside the period must be planned in
      // full.
      planQty = RoundQty(planQty + d.Qty);
      projected = RoundQty(projected - d.Qty);
      if (negDate.value == 0 && CompareQty(projected, 0) < 0) {
        negDate = d.DueDate;
        pegStart = p;
      }
    } else {
      headroom = RoundQty(headroom - d.Qty);
      projected = RoundQty(projected - d.Qty);
      if (CompareQty(headroom, 0) < 0) {
        shortDate = d.DueDate;
        planQty = -headroom;
        if (CompareQty(projected, 0) < 0) {
          negDate = d.DueDate;
          pegStart = p;
        }
      }
    }
  }
  // Inside the period, stock is needed on the day it would go below zero; if it only dips under
  // the reorder level, the replenish date will do. A shortage after the period keeps its own date,
  // and with no shortage the date stays zero.
  if (shortDate.value > 0 && shortDate.value <= pe.value)
    reqDate = negDate.value != 0 && negDate.value <= pe.value ? negDate : rd;
  else if (shortDate.value > pe.value)
    reqDate = shortDate;

  v.FutureSupply = futureSupply;
  v.FutureDemand = futureDemand;
  v.Required = reqDate;
  if (CompareQty(planQty, 0) > 0) {
    // Spare stock goes on before the minimum and the multiple: a shortage of 6 with spare 2,
    // reorder quantity 5 and multiple 5 gives 8, then 10.
    planQty = RoundQty(planQty + item.Spare);
    if (CompareQty(planQty, item.Roq) < 0) planQty = item.Roq;
    // Must come after the reorder quantity, which would otherwise raise the zero again.
    if (poLevel && reqDate.value > pe.value) planQty = 0;
    if (item.OMulti > 1) planQty = RoundQty(std::ceil(planQty / item.OMulti) * item.OMulti);
    if (wholeUnits) planQty = std::ceil(RoundQty(planQty));
    v.PlanQty = planQty;
    date();
    const double planId = CreatePlanRecord(v);
    // The line is already written, so planQty now serves as what is left to peg. Demand before
    // pegStart was met from stock and gets no peg. In the example above, 6 less the third demand's
    // 4 leaves 2.
    if (pegStart >= 0) {
      for (size_t p = pegStart; p < demands.size(); ++p) {
        if (demands[p].DueDate.value > pe.value) continue;
        CreatePegRecord(planId, demands[p].DetailNo);
        planQty = RoundQty(planQty - demands[p].Qty);
      }
    }
    // What the demand lines do not take, such as that 2, is pegged to stock.
    if (CompareQty(planQty, 0) > 0) CreatePegRecord(planId, -1);
    return 1;
  }
  // Nothing is needed now, but demand after the period causes a shortage: headroom 6 against a
  // later demand of 9, for instance. It is shown as a line with quantity 0 in group 1 and without
  // pegs. It still counts as written, so GenerateNextLevel stops at this level.
  if (CompareQty(futureDemand, 0) > 0 && reqDate.value > 0) {
    date();
    v.PlanQty = 0;
    v.GroupNo = 1;
    v.Review = 0;
    CreatePlanRecord(v);
    return 1;
  }
  return 0;
}

// Reads only what the matching items query selects: the purchase query has no job days, and the
// net demand query has no supplier, manufacturer or integer flag.
TMRPObj::TNetItem TMRPObj::ReadNetItem(db::TQuery& r, bool poLevel) const {
  TNetItem it;
  it.Code = r.FieldByName("ITEMCODE").AsString();
  it.JobDays = poLevel ? 0 : Round5(r.FieldByName("JOBDAYS").AsFloat());
  it.LeadDays = r.FieldByName("LEADTIME").AsInteger();
  it.Rol = RoundQty(r.FieldByName("ROL").AsFloat());
  it.OMulti = RoundQty(r.FieldByName("OMULTI").AsFloat());
  it.Roq = RoundQty(r.FieldByName("ROQ").AsFloat());
  it.OnHand = RoundQty(r.FieldByName("QTYONHAND").AsFloat());
  it.Review = r.FieldByName("ITEM_MRPREVIEW").AsInteger();
  it.Spare = RoundQty(r.FieldByName("ITEM_SPARESTOCK").AsFloat());
  if (poLevel) {
    it.Supplier = r.FieldByName("SUPPLIER").AsString();
    it.Manufacturer = r.FieldByName("MANUFACTURER").AsString();
    it.IsInteger = r.FieldByName("ISINTEGER").AsString() == "T";
  }
  return it;
}

namespace {

// Walks the item cursor and the demand cursor side by side, both in the binary order of the item code, and
// hands each item its rows.
template <class ReadItem, class Net>
int WalkItems(db::TQuery& items, db::TQuery& rows, ReadItem readItem, Net net, const TMRPProgressEvent& progress,
              const std::string& caption) {
  // The items are read once: their count is the progress maximum, and netting writes no item.
  std::vector<decltype(readItem(items))> all;
  for (items.Open(); !items.Eof(); items.Next()) all.push_back(readItem(items));
  items.Close();
  rows.Open();
  const int count = static_cast<int>(all.size());
  int written = 0, number = 0;
  std::vector<std::pair<TMRPDemandRec, bool>> itemRows;
  // The comparisons below go byte by byte, so an order by with another collation would make the
  // skipping loop run past rows that belong to later items.
  for (const auto& item : all) {
    // Rows of codes below the item's belong to no planned item (another kind or BOM type) and are passed.
    while (!rows.Eof() && rows.FieldByName("REFID").AsString() < item.Code) rows.Next();
    itemRows.clear();
    // Stops on the first row of another code and leaves the cursor there for the next item.
    for (; !rows.Eof() && rows.FieldByName("REFID").AsString() == item.Code; rows.Next()) {
      TMRPDemandRec rec;
      const double remain = rows.FieldByName("REMAIN_QTY").AsFloat();
      // Taken by position because the two queries name this column differently; the line number
      // must stay first in both.
      rec.DetailNo = rows.Fields(0).AsFloat();
      rec.DueDate = DateOrZero(rows.FieldByName("QTY_DATE"));
      rec.Qty = remain;
      itemRows.emplace_back(rec, false);
    }
    // Items without rows are netted too, since they may still be below their reorder level.
    written += net(item, itemRows);
    ++number;
    if (progress) progress(number, 0, caption, count);
  }
  rows.Close();
  return written;
}

}  // namespace

// Plans the made items of one BOM level. The query gives demand a negative remainder and supply a
// positive one: a sales line of 10 with 4 done reads -6, a job output of 10 with 4 done reads 6.
// Classified turns the sign into the flag NetItem works with.
int TMRPObj::GenerateNetDemand(const TMRPSessionRec& session, int level, const TMRPProgressEvent& progress) {
  return Guarded("An error occurred in GenerateNetDemand.", [&] {
    const TDateMemoScope memo(*this);
    const std::string caption = "Generating Net Demand Level " + std::to_string(level) + " ...";
    if (progress) progress(0, 0, caption, 1);
    const std::string jobType = core::GetSetupString("DEFJOBTYPE");
    const double levelId = CreateLevel(msNetDemand, level, session.Id);
    const base::TDateTime today = core::GetServerDate("JOBDATA2");
    // Read from the level's items through the item index of the lines: the outer joins keep that order (the
    // conditions below drop the rows they would add), where the engine would otherwise start from the jobs
    // by status and walk every line of every open job at each level. Lines of one item and date come in the
    // order of their numbers, whatever order the engine finds them in.
    auto rows = NewQuery(
        std::string("select jd.jobdetno, case when jt.classgroup = 'Sales Orders' then coalesce(jd.actqty, 0) - "
                    "coalesce(jd.qty, 0) when jd.inout = 'Output' then coalesce(jd.qty, 0) - coalesce(jd.actqty, 0) "
                    "else coalesce(jd.actqty, 0) - coalesce(jd.qty, 0) end as REMAIN_QTY, jd.refid, "
                    "case when jt.classgroup = 'Sales Orders' then jd.reqdate when jd.inout = 'Output' then "
                    "j.enddate else j.stardate end as qty_date from item i "
                    "left join jobdetl jd on jd.refid = i.itemcode left join jobs j on j.jobno = jd.jobno "
                    "left join jobtype jt on jt.jobtype = j.jobtype left join bomlist bl on bl.pitemcode = jd.refid "
                    "where jt.classgroup in ('Sales Orders', 'Make Jobs') and i.item_maxbomlevel = :LEVEL "
                    "and jd.linetype = 'Stock' and coalesce(jd.inout,  'Input') in ('Input', 'Output') "
                    "and j.jobstats in ('ORDERED', 'INVOICED', 'NEW', 'RELEASED') and i.morp = 'M' "
                    "and (select i.maketoorder from item i where i.itemcode = jd.refid) <> 'T'") +
        kBomTypeCondition + kOpenLineCondition + " order by jd.refid, 4, jd.jobdetno");
    // Uses the same level and item conditions as the rows, but does not ask for open lines, so
    // that items at rest are checked against their reorder level as well.
    auto items = NewQuery(std::string("select i.itemcode, i.jobdays, i.leadtime, i.rol, i.omulti, i.roq, "
                                      "i.qtyonhand, i.item_mrpreview, i.item_sparestock from item i "
                                      "left join bomlist bl on bl.pitemcode = i.itemcode "
                                      "where i.item_maxbomlevel = :LEVEL and i.morp = 'M' and i.maketoorder <> 'T'") +
                          kBomTypeCondition + " order by i.itemcode");
    rows->ParamByName("LEVEL").SetAsInteger(level);
    items->ParamByName("LEVEL").SetAsInteger(level);
    return WalkItems(
        *items, *rows,
        [&](db::TQuery& r) { return ReadNetItem(r, false); },
        [&](const TNetItem& it, std::vector<std::pair<TMRPDemandRec, bool>>& itemRows) {
          return NetItem(it, Classified(itemRows), levelId, jobType, false, today);
        },
        progress, caption);
  });
}

// Plans all purchased items in one level without a number. Sales and job lines come in as negative
// remainders and open purchase order lines as positive ones: 50 ordered with 20 received is a
// supply of 30. The union is sorted as a whole by item and date, which both WalkItems and NetItem
// rely on.
int TMRPObj::GeneratePO(const TMRPSessionRec& session, const TMRPProgressEvent& progress) {
  return Guarded("An error occurred in GeneratePO.", [&] {
    const TDateMemoScope memo(*this);
    const std::string caption = "Generating POs ...";
    if (progress) progress(0, 0, caption, 1);
    const base::TDateTime today = core::GetServerDate("JOBDATA2");
    const double levelId = CreateLevel(msPO, -1, session.Id);
    auto rows = NewQuery(
        "select jd.jobdetno as detno, coalesce(jd.actqty, 0) - coalesce(jd.qty, 0) as REMAIN_QTY, jd.refid, "
        "case when jt.classgroup = 'Sales Orders' then jd.reqdate else j.stardate end as qty_date "
        "from jobdetl jd join jobs j on j.jobno = jd.jobno join jobtype jt on jt.jobtype = j.jobtype "
        "join item i on i.itemcode = jd.refid where jt.classgroup in ('Sales Orders', 'Make Jobs') "
        "and jd.linetype = 'Stock' and j.jobstats in ('ORDERED', 'INVOICED', 'NEW', 'RELEASED') and i.morp = 'P'" +
        std::string(kOpenLineCondition) +
        " union all select pd.UNIQU_ as detno, coalesce(pd.qty, 0) - coalesce(pd.qtyr, 0) as REMAIN_QTY, "
        "pd.reference as refid, pd.podetl_expdate as qty_date from podetl pd join porder p on p.ponum = pd.ponum "
        "join item i on i.itemcode = pd.reference where pd.types = 'Stock' and coalesce(pd.closed, '') <> 'T' "
        "and coalesce(pd.finaldeli, 'F') <> 'T' and p.status in ('Printed', 'Opened') and i.morp = 'P' "
        "order by 3, 4");
    auto items = NewQuery(
        "select i.itemcode, i.leadtime, i.rol, i.omulti, i.roq, i.qtyonhand, i.supplier, i.manufacturer, "
        "i.isinteger, i.item_mrpreview, i.item_sparestock from item i where i.morp = 'P' order by i.itemcode");
    return WalkItems(
        *items, *rows,
        [&](db::TQuery& r) { return ReadNetItem(r, true); },
        [&](const TNetItem& it, std::vector<std::pair<TMRPDemandRec, bool>>& itemRows) {
          // The job type stays empty, as a purchase line stores none.
          return NetItem(it, Classified(itemRows), levelId, {}, true, today);
        },
        progress, caption);
  });
}

}  // namespace mrp
