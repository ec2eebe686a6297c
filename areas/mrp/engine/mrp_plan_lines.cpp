// The plan screen's and the split screen's access to the lines of the current level.
#include <cmath>
#include <string>

#include "areas/mrp/engine/mrp_guarded.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "areas/mrp/engine/mrp_plan_check.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/mem_data.h"

namespace mrp {

namespace {

// Shared by every level's query. The text ends without a comma, since whatever LevelDatasetSQL
// appends next starts with one.
constexpr const char* kPlanColumns =
    "select p.mrpplan_id, p.mrpplan_itemid, p.mrpplan_convert, p.mrpplan_planqty, p.mrpplan_actqty, "
    "p.mrpplan_periodend, p.mrpplan_jobstart, p.mrpplan_jobfinish, p.mrpplan_userjobstart, p.mrpplan_userjobfinish, "
    "p.mrpplan_polinedate, p.mrpplan_userpolinedate, p.mrpplan_required, p.mrpplan_leadtime, "
    "p.mrpplan_userleadtime, p.mrpplan_jobdays, p.mrpplan_userjobdays, p.mrpplan_rol, p.mrpplan_omulti, "
    "p.mrpplan_roq, p.mrpplan_futuredemand, p.mrpplan_futuresupply, p.mrpplan_supplier, p.mrpplan_manufacturer, "
    "p.mrpplan_notes, p.mrpplan_suppprice, p.mrpplan_suppprice_override, p.mrpplan_suppqty, p.mrpplan_review, "
    "p.mrpplan_groupno";

// NULL for a NULL or empty text.
void SetTextOrNull(db::TParam& param, const db::TField& field) {
  // The null test and the empty test lead to the same result, so a supplier or manufacturer
  // blanked on the screen is stored as NULL, not as an empty name.
  if (field.IsNull() || field.AsString().empty())
    param.Clear();
  else
    param.SetAsString(field.AsString());
}

// A zero date stands for "no date": GetJobDates gives it when the server returns no row, and
// UpdatePlanRecord passes it for a NULL field. It is stored as NULL, not as day zero.
void SetDateOrNull(db::TParam& param, base::TDateTime value) {
  if (value.value == 0)
    param.Clear();
  else
    param.SetAsDateTime(value);
}

// The dataset's counterpart of SetDateOrNull; using the same zero rule on both sides keeps the row
// on screen equal to the stored line.
void SetFieldDate(db::TField& field, base::TDateTime value) {
  if (value.value == 0)
    field.Clear();
  else
    field.SetAsDateTime(value);
}

// Rounds to five decimals, halves away from zero: 1.234567 becomes 123456.7, then 123457, then
// 1.23457.
double Round5Places(double value) { return std::round(value * 100000.0) / 100000.0; }

// Empties the dataset and appends the cursor's rows by field name; a dataset without fields of its own takes
// the cursor's.
void FillFromCursor(db::TMemData& data, db::TQuery& q) {
  // The cursor is opened before the dataset is touched, so a statement that fails to open leaves
  // the dataset's old rows in place.
  q.Open();
  try {
    data.Close();
    if (data.FieldDefs.Count() == 0) data.CopyStructure(q);
    data.Open();
    core::TDMVyx::CopyCursorToMemData(data, q);
  } catch (...) {
    // The cursor is closed on failure too, and the error goes on to the caller's Guarded, which
    // needs it to roll back.
    q.Close();
    throw;
  }
  q.Close();
  // Appending leaves the dataset away from its first row, so it is put back there for the caller.
  data.First();
}

// Takes over the query, which must have a LEVELID parameter and give the count in its first
// column. Without a current level it is bound to -1.
int CountLines(TMRPObj& obj, std::unique_ptr<db::TQuery> q, const TMRPSessionRec& session) {
  q->ParamByName("LEVELID").SetAsFloat(obj.CurrentLevel(session));
  q->Open();
  const int count = q->Eof() ? 0 : q->Fields(0).AsInteger();
  q->Close();
  return count;
}

}  // namespace

// Builds the text only and binds nothing: the caller sets LEVELID, and SUPPLIER only when
// hasSupplier is true. The columns vary with the status, so code that reads the dataset must look
// up the level-specific ones with FindField, as UpdatePlanRecord does for MRPPLAN_JOBTYPE.
std::string TMRPObj::LevelDatasetSQL(int status, bool hasSupplier, const std::string& orderBy, int group) {
  // Any status other than these two gets the purchase form of the query.
  const bool jobLevel = status == msCTO || status == msNetDemand;
  std::string sql = kPlanColumns;
  if (jobLevel) sql += ", p.mrpplan_jobtype";
  if (status == msCTO) sql += ", p.mrpplan_cto_planqty";
  sql += ", i.uom, i.descript, i.itemstatus, i.category, i.item_mrpreview, ";
  // Lateness of a job is counted in shop days by the server procedure, that of a purchase in
  // calendar days: required on a Friday and expected the Monday after gives 3. A line finishing
  // before its required date gives 0 without the calculation.
  if (jobLevel)
    sql += "cast(case when p.mrpplan_userjobfinish < p.mrpplan_required then 0 else (select shopdays from "
           "SP_CALC_SHOPDAYS(p.mrpplan_required, p.mrpplan_userjobfinish, null, null, null, null, null, null, null)) "
           "end as integer) DAYSLATE, ";
  else
    sql += "cast(case when p.mrpplan_userpolinedate < p.mrpplan_required then 0 else "
           "datediff(day from p.mrpplan_required to p.mrpplan_userpolinedate) end as integer) DAYSLATE, ";
  // A CTO level still selects the column, as a constant 0, so the dataset has the same field on
  // every level. Elsewhere it is 1 only for a group-0 line with future demand or supply.
  if (status == msCTO)
    sql += "0 DEMANDIMGIDX, ";
  else
    sql += "case when (p.mrpplan_futuredemand > 0 or p.mrpplan_futuresupply > 0) and p.mrpplan_groupno = 0 then 1 "
           "else 0 end DEMANDIMGIDX, ";
  // The group number itself serves as the MOVEIMGIDX value. A supplier without a cross-reference
  // row for the item gets a multiplier of 1.
  sql +=
      "p.mrpplan_groupno MOVEIMGIDX, i.LASTCOST, i.COST, "
      "case I.ITEM_ORDERPOLICY when 0 then 'To Order' when 1 then 'Stocking Demand' when 2 then 'Stocking Manual' "
      "when 3 then 'Stocking Safety' else 'Unassigned' end ITEM_ORDERPOLICY_TXT, "
      "sp.price_origin pricetype, sp.price fixprice, sp.formula pformula, s.fcurrency, "
      "coalesce(x.xqty, 1) suppmultiplier, x.uom suppuom, x.refcode supppartno, xm.refcode mfgpartno, cc.cursymbol, "
      "SPFX.FOREIGN_PER_HOME currate, ";
  // An exists test rather than a join, because a line with several splits would otherwise appear
  // once per split.
  if (status == msNetDemand)
    sql += "case when exists (select 1 from mrpsplit ms where ms.mrpsplit_planid = p.mrpplan_id) then 1 else 0 end "
           "hassplits, ";
  // Only the item is required; the left joins keep lines that have no supplier, manufacturer or
  // sales order. The two procedures are joined on 1=1 because their arguments already tie them to
  // the line.
  sql +=
      "i.note ITEM_NOTES, jd.notes SO_NOTES, jd.jobno SO_NUM from mrpplan p "
      "join item i on i.itemcode = p.mrpplan_itemid "
      "left join xitemcodes x on x.xtype = 'Supplier' and x.corsname = p.mrpplan_supplier and "
      "x.linkcode = p.mrpplan_itemid "
      "left join xitemcodes xm on xm.xtype = 'Manufacturer' and xm.corsname = p.mrpplan_manufacturer and "
      "xm.linkcode = p.mrpplan_itemid "
      "left join supplier s on s.suppname = p.mrpplan_supplier "
      "left join SP_SUPP_PRICE_FINDER(p.mrpplan_itemid, p.mrpplan_supplier, 1) SP on 1=1 "
      "left join curcodes cc on cc.curcode = s.fcurrency "
      "left join SP_FX_GET_EXCHANGE_RATE(s.fcurrency, null) SPFX on 1=1 "
      "left join jobdetl jd on jd.jobdetno = p.mrpplan_sodetno "
      "where p.mrpplan_levelid = :LEVELID and p.mrpplan_converted = 0";
  if (group == 0) sql += " and (p.mrpplan_groupno = 0)";
  if (group == 1) sql += " and (p.mrpplan_groupno = 1)";
  if (hasSupplier) sql += " and p.mrpplan_supplier = :SUPPLIER";
  // The order is pasted in as SQL text, so it has to be a column list valid for this query,
  // without the words "order by".
  if (!orderBy.empty()) sql += " order by " + orderBy;
  return sql;
}

void TMRPObj::LoadLevelDataset(db::TMemData& data, const TMRPSessionRec& session, const std::string& supplier,
                               const std::string& orderBy, int group) {
  Guarded("An error occurred in LoadLevelDataset.", [&] {
    const double levelId = CurrentLevel(session);
    // A one-call query instead of a kept Statement, as the text changes with status, supplier,
    // order and group. The supplier test here must match the one before the binding below, or the
    // parameter and its value would not go together.
    auto q = NewQuery(LevelDatasetSQL(session.Status, !supplier.empty(), orderBy, group));
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    if (!supplier.empty()) q->ParamByName("SUPPLIER").SetAsString(supplier);
    FillFromCursor(data, *q);
  });
}

// Saves the row in two places at once: rounded quantities and recalculated dates go into the
// dataset's fields as well as the parameters, so the screen shows what was stored. The try
// surrounds Guarded, so the row's edit is cancelled after Guarded has dealt with the transaction.
void TMRPObj::UpdatePlanRecord(db::TDataSet& row) {
  try {
    Guarded("An error occurred while updating the MRP plan record.", [&] {
      row.Edit();
      // The statement is kept and used again for other lines, so every branch below either sets or
      // clears its parameters; one left out could carry over a value from the line saved before.
      db::TQuery& q = Statement(
          "UpdatePlanRecord",
          "update mrpplan set mrpplan_convert = :CONVERT, mrpplan_userjobdays = :JOBDAYS, "
          "mrpplan_userleadtime = :LEADTIME, mrpplan_userjobstart = :USERJOBSTART, "
          "mrpplan_userjobfinish = :USERJOBFINISH, mrpplan_userpolinedate = :POLINEDATE, mrpplan_actqty = :ACTQTY, "
          "mrpplan_notes = :NOTES, mrpplan_supplier = :SUPPLIER, mrpplan_manufacturer = :MANUFACTURER, "
          "mrpplan_suppprice = :SUPPPRICE, mrpplan_suppprice_override = :SUPPPRICE_OVERRIDE, "
          "mrpplan_suppqty = :SUPPQTY, mrpplan_review = :REVIEW, mrpplan_groupno = :GROUPNO, "
          "mrpplan_jobstart = :JOBSTART, mrpplan_jobfinish = :JOBFINISH, mrpplan_jobtype = :JOBTYPE "
          "where mrpplan_id = :ID");
      core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
      const std::string item = row.FieldByName("MRPPLAN_ITEMID").AsString();
      // Null when the dataset has no such field; the lateness is then not recalculated.
      db::TField* daysLate = row.FindField("DAYSLATE");

      q.ParamByName("ID").SetAsFloat(row.FieldByName("MRPPLAN_ID").AsFloat());
      q.ParamByName("CONVERT").SetAsInteger(row.FieldByName("MRPPLAN_CONVERT").AsInteger());
      q.ParamByName("JOBDAYS").SetAsFloat(Round5Places(row.FieldByName("MRPPLAN_USERJOBDAYS").AsFloat()));
      q.ParamByName("LEADTIME").SetAsInteger(row.FieldByName("MRPPLAN_USERLEADTIME").AsInteger());
      db::TField& actQty = row.FieldByName("MRPPLAN_ACTQTY");
      actQty.SetAsFloat(decimals.RoundInvQuantity(actQty.AsFloat()));
      q.ParamByName("ACTQTY").SetAsFloat(actQty.AsFloat());
      // Unlike supplier and manufacturer, an empty note is kept as empty text; only a NULL note is
      // stored as NULL.
      const db::TField& notes = row.FieldByName("MRPPLAN_NOTES");
      if (notes.IsNull())
        q.ParamByName("NOTES").Clear();
      else
        q.ParamByName("NOTES").SetAsString(notes.AsString());
      SetTextOrNull(q.ParamByName("SUPPLIER"), row.FieldByName("MRPPLAN_SUPPLIER"));
      SetTextOrNull(q.ParamByName("MANUFACTURER"), row.FieldByName("MRPPLAN_MANUFACTURER"));
      // The PO level's query does not select this column, so a purchase line arrives without the
      // field and its job type is stored as NULL.
      if (db::TField* jobType = row.FindField("MRPPLAN_JOBTYPE"))
        SetTextOrNull(q.ParamByName("JOBTYPE"), *jobType);
      else
        q.ParamByName("JOBTYPE").Clear();

      // A purchase is dated by its lead days counted from today.
      if (!row.FieldByName("MRPPLAN_POLINEDATE").IsNull()) {
        // With a fixed start of today and no job days, the finish that comes back is the expected
        // date; the returned start is not used.
        base::TDateTime start, expected;
        GetJobDates(item, row.FieldByName("MRPPLAN_USERLEADTIME").AsInteger(), 0, ServerToday(), false, start,
                    expected);
        db::TField& userDate = row.FieldByName("MRPPLAN_USERPOLINEDATE");
        // Must be worked out before the field is overwritten below, otherwise the old date would
        // be lost and the lateness never refreshed.
        const bool changed = userDate.IsNull() || userDate.AsDateTime().value != expected.value;
        SetDateOrNull(q.ParamByName("POLINEDATE"), expected);
        SetFieldDate(userDate, expected);
        if (changed && daysLate) {
          // Part of a day counts as a whole one: 3.5 days past the required date gives 4, and an
          // early date gives 0.
          const double late = std::ceil(expected.value - row.FieldByName("MRPPLAN_REQUIRED").AsDateTime().value);
          daysLate->SetAsInteger(late < 0 ? 0 : static_cast<int>(late));
        }
      } else {
        q.ParamByName("POLINEDATE").Clear();
      }

      // A job keeps its planned start; its job days move the finish.
      if (!row.FieldByName("MRPPLAN_USERJOBSTART").IsNull()) {
        db::TField& userJobDays = row.FieldByName("MRPPLAN_USERJOBDAYS");
        // Rounded before the dates are requested, so that they follow from the same job days that
        // are stored.
        userJobDays.SetAsFloat(Round5Places(userJobDays.AsFloat()));
        base::TDateTime start, finish;
        // Counts from the planned MRPPLAN_JOBSTART, not from the user's start, so saving a line
        // repeatedly does not move its dates further each time.
        GetJobDates(item, row.FieldByName("MRPPLAN_LEADTIME").AsInteger(), userJobDays.AsFloat(),
                    row.FieldByName("MRPPLAN_JOBSTART").AsDateTime(), false, start, finish);
        db::TField& userFinish = row.FieldByName("MRPPLAN_USERJOBFINISH");
        const bool changed = userFinish.IsNull() || userFinish.AsDateTime().value != finish.value;
        SetDateOrNull(q.ParamByName("USERJOBSTART"), start);
        SetDateOrNull(q.ParamByName("USERJOBFINISH"), finish);
        SetFieldDate(row.FieldByName("MRPPLAN_USERJOBSTART"), start);
        SetFieldDate(userFinish, finish);
        const db::TField& jobStart = row.FieldByName("MRPPLAN_JOBSTART");
        const db::TField& jobFinish = row.FieldByName("MRPPLAN_JOBFINISH");
        // The planned dates are written back as they were; a NULL field passes through as a zero
        // date and becomes NULL again.
        SetDateOrNull(q.ParamByName("JOBSTART"), jobStart.IsNull() ? base::TDateTime{} : jobStart.AsDateTime());
        SetDateOrNull(q.ParamByName("JOBFINISH"), jobFinish.IsNull() ? base::TDateTime{} : jobFinish.AsDateTime());
        if (changed && daysLate) {
          // Uses shop days, like the job form of DAYSLATE in LevelDatasetSQL; a negative count is
          // shown as 0.
          const int late = CalcShopDaysInRange(row.FieldByName("MRPPLAN_REQUIRED").AsDateTime(), finish);
          daysLate->SetAsInteger(late < 0 ? 0 : late);
        }
      } else {
        // A line without a user job start has all four job dates cleared, the planned ones
        // included.
        for (const char* name : {"USERJOBSTART", "USERJOBFINISH", "JOBSTART", "JOBFINISH"})
          q.ParamByName(name).Clear();
      }

      const int priceOverride = row.FieldByName("MRPPLAN_SUPPPRICE_OVERRIDE").AsInteger();
      // A price is stored only when the user has overridden it; otherwise the column becomes NULL
      // while the row's own field keeps its value.
      if (priceOverride == 1) {
        db::TField& price = row.FieldByName("MRPPLAN_SUPPPRICE");
        price.SetAsFloat(decimals.RoundUnitCost(price.AsFloat()));
        q.ParamByName("SUPPPRICE").SetAsFloat(price.AsFloat());
      } else {
        q.ParamByName("SUPPPRICE").Clear();
      }
      q.ParamByName("SUPPPRICE_OVERRIDE").SetAsInteger(priceOverride);

      // LevelDatasetSQL does not select this field, so it counts only if the dataset defines it
      // itself. The supplier quantity is stored when the flag is 1 and a supplier is named; in all
      // other cases it is stored as NULL.
      const db::TField* qtyOverride = row.FindField("SUPPQTY_OVERRIDE");
      const db::TField& supplier = row.FieldByName("MRPPLAN_SUPPLIER");
      if (qtyOverride && !qtyOverride->IsNull() && qtyOverride->AsInteger() == 1 && !supplier.IsNull() &&
          !supplier.AsString().empty()) {
        db::TField& suppQty = row.FieldByName("MRPPLAN_SUPPQTY");
        suppQty.SetAsFloat(decimals.RoundInvQuantity(suppQty.AsFloat()));
        q.ParamByName("SUPPQTY").SetAsFloat(suppQty.AsFloat());
      } else {
        q.ParamByName("SUPPQTY").Clear();
      }

      q.ParamByName("REVIEW").SetAsInteger(row.FieldByName("MRPPLAN_REVIEW").AsInteger());
      q.ParamByName("GROUPNO").SetAsInteger(row.FieldByName("MRPPLAN_GROUPNO").AsInteger());
      // The table is updated before the row is posted, so a failed update leaves the row in edit
      // state and the handler below can still cancel it.
      q.ExecSQL();
      row.Post();
    });
  } catch (...) {
    // The failure may come before Edit or after Post, when there is no edit to cancel.
    if (row.IsEditing()) row.Cancel();
    throw;
  }
}

// Takes the day from the database's clock, so that workstations with different clocks date a
// purchase alike.
base::TDateTime TMRPObj::ServerToday() { return ServerMoment("select current_date from rdb$database"); }

base::TDateTime TMRPObj::ServerMoment(const std::string& sql) {
  // The SQL text is its own key, so each different moment query is prepared once. A statement
  // given here must return a row, because the first field is read without an Eof test;
  // rdb$database always holds exactly one.
  db::TQuery& q = Statement(sql, sql);
  q.Open();
  const base::TDateTime moment = q.Fields(0).AsDateTime();
  q.Close();
  return moment;
}

// Ticking is selective and unticking is not: only lines with a conversion code of 0 are ticked,
// while unticking takes every unconverted line, both within the supplier when one is given.
void TMRPObj::SelectAllPlanLines(const TMRPSessionRec& session, bool tick, const std::string& supplier) {
  Guarded("An error occurred while selecting all MRP plan lines for conversion.", [&] {
    const double levelId = CurrentLevel(session);
    std::unique_ptr<db::TQuery> q;
    if (tick) {
      // The update below only sets ticks, so a line ticked earlier that no longer passes the check
      // would stay ticked without this step. It takes no supplier and therefore covers the whole
      // level.
      UnselectInvalid(session);
      // The alias p is needed by PlanCheckSql, which refers to the line by it. The check gets the
      // line's own supplier column, so it works whether or not the update is limited to one
      // supplier.
      q = NewQuery(
          "update mrpplan p set p.mrpplan_convert = 1 where p.mrpplan_levelid = :LEVELID and p.mrpplan_converted = 0" +
          std::string(supplier.empty() ? "" : " and p.mrpplan_supplier = :SUPPLIER") + " and " +
          PlanCheckSql(session.Status, ":STATUS", "p.mrpplan_supplier") + " = 0");
      q->ParamByName("STATUS").SetAsInteger(session.Status);
    } else {
      // No conversion check here, hence no STATUS parameter; that is why it is bound only in the
      // other branch.
      q = NewQuery("update mrpplan set mrpplan_convert = 0 where mrpplan_levelid = :LEVELID and mrpplan_converted = 0" +
                   std::string(supplier.empty() ? "" : " and mrpplan_supplier = :SUPPLIER"));
    }
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    if (!supplier.empty()) q->ParamByName("SUPPLIER").SetAsString(supplier);
    q->ExecSQL();
  });
}

int TMRPObj::SelectedCount(const TMRPSessionRec& session) {
  return Guarded("An error occurred in SelectedCount.", [&] { return CountTicked(session, true); });
}

int TMRPObj::UnSelected(const TMRPSessionRec& session) {
  return Guarded("An error occurred in UnSelected.", [&] { return CountTicked(session, false); });
}

// Lines moved to group 1 are left out of both counts, and a line whose tick is NULL falls in
// neither.
int TMRPObj::CountTicked(const TMRPSessionRec& session, bool ticked) {
  return CountLines(*this,
                    NewQuery(std::string("select count(*) from mrpplan p where p.mrpplan_levelid = :LEVELID and "
                                         "p.mrpplan_converted = 0 and p.mrpplan_groupno = 0 and p.mrpplan_convert = ") +
                             (ticked ? "1" : "0")),
                    session);
}

void TMRPObj::LoadItemSplitsDataset(db::TMemData& data, double planId) {
  Guarded("An error occurred in LoadItemSplitsDataset.", [&] {
    // The alias gives the field the name QTY, under which SaveItemSplits reads the rows back.
    auto q = NewQuery("select mrpsplit_qty qty from mrpsplit where mrpsplit_planid = :planid order by mrpsplit_id");
    q->ParamByName("PLANID").SetAsFloat(planId);
    FillFromCursor(data, *q);
  });
}

// Quantities are stored as given, neither rounded nor compared with the line's quantity. An empty
// dataset simply leaves the line without splits.
void TMRPObj::SaveItemSplits(db::TDataSet& data, double planId) {
  Guarded("An error occurred while updating job splits.", [&] {
    // Runs inside the transaction already active here, so it does not commit on its own: if an
    // insert fails, the removal of the old splits can be rolled back with it.
    DeleteItemSplits(planId);
    db::TQuery& q = Statement("InsertSplit",
                              "insert into mrpsplit (mrpsplit_id, mrpsplit_planid, mrpsplit_qty) values (:ID, "
                              ":PLANID, :QTY)");
    // Fetched once before the loop; the field gives the value of whichever row the dataset stands
    // on.
    const db::TField& qty = data.FieldByName("QTY");
    for (data.First(); !data.Eof(); data.Next()) {
      q.ParamByName("ID").SetAsFloat(NextUniqNo());
      q.ParamByName("PLANID").SetAsFloat(planId);
      q.ParamByName("QTY").SetAsFloat(qty.AsFloat());
      q.ExecSQL();
    }
  });
}

void TMRPObj::DeleteItemSplits(double planId) {
  Guarded("An error occurred while deleting job splits.", [&] {
    db::TQuery& q = Statement("DeleteSplits", "delete from mrpsplit where mrpsplit_planid = :planid");
    q.ParamByName("PLANID").SetAsFloat(planId);
    q.ExecSQL();
  });
}

bool TMRPObj::HasSplits(double planId) {
  return Guarded("An error occurred in HasSplits.", [&] {
    // Reads "first 1" as the row limit and the second 1 as the selected constant: one row is
    // enough to answer, however many splits there are.
    db::TQuery& q = Statement("HasSplits", "select first 1 1 from mrpsplit where mrpsplit_planid = :planid");
    q.ParamByName("PLANID").SetAsFloat(planId);
    q.Open();
    const bool has = !q.Eof();
    // Closed before returning because the kept statement is opened again on the next call.
    q.Close();
    return has;
  });
}

}  // namespace mrp
