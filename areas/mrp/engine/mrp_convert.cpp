// Converting the ticked lines of a level into jobs, all in the session's transaction.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/job/make_job.h"
#include "areas/mrp/engine/mrp_guarded.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "areas/mrp/engine/mrp_plan_check.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/purchasing/purch_ord.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"

namespace mrp {

namespace {

// Turns a null date into a default date value, so the row structs need no separate null flag for
// dates.
base::TDateTime DateOf(db::TQuery& q, const char* name) {
  const db::TField& f = q.FieldByName(name);
  return f.IsNull() ? base::TDateTime{} : f.AsDateTime();
}

// The columns both kinds of level convert from.
struct TConvertRow {
  double id = 0, qty = 0;
  std::string item, notes;
  // Tells null notes from empty ones: null notes are not passed on to the job or order line, while
  // an empty text is.
  bool hasNotes = false;
  int review = 0;
  base::TDateTime required;
};

constexpr const char* kConvertJobError = "An error occurred while converting a job.";

// Reads the query's current row by column name, so the select of a job level and that of a
// purchase level must both return all of these columns.
void ReadConvertRow(db::TQuery& q, TConvertRow& r) {
  r.id = q.FieldByName("MRPPLAN_ID").AsFloat();
  r.item = q.FieldByName("MRPPLAN_ITEMID").AsString();
  r.qty = q.FieldByName("MRPPLAN_ACTQTY").AsFloat();
  r.required = DateOf(q, "MRPPLAN_REQUIRED");
  r.hasNotes = !q.FieldByName("MRPPLAN_NOTES").IsNull();
  r.notes = q.FieldByName("MRPPLAN_NOTES").AsString();
  r.review = q.FieldByName("MRPPLAN_REVIEW").AsInteger();
}

}  // namespace

// Asks the database whether a plan line can be converted. Zero means no objection, and so does an
// empty result; otherwise the code is a set of bits, which GetLevelErrorCount counts one by one.
int TMRPObj::GetPlanErrorCode(const std::string& item, int levelStatus, const std::string& supplier, int review,
                              double qty) {
  return Guarded("An error occurred in GetPlanErrorCode.", [&] {
    db::TQuery& q = Statement("IsConvertable",
                              "select success from SP_MRPPLAN_IS_CONVERTABLE(:ITEMID, :MRPLEVELSTATUS, :ACTQTY, "
                              ":REVIEW, :SUPPLIER)");
    q.ParamByName("ITEMID").SetAsString(item);
    q.ParamByName("MRPLEVELSTATUS").SetAsInteger(levelStatus);
    q.ParamByName("ACTQTY").SetAsFloat(qty);
    q.ParamByName("REVIEW").SetAsInteger(review);
    // An empty supplier goes in as null, not as an empty string, so the procedure sees that there
    // is none.
    if (supplier.empty())
      q.ParamByName("SUPPLIER").Clear();
    else
      q.ParamByName("SUPPLIER").SetAsString(supplier);
    q.Open();
    const int code = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return code;
  });
}

// Sets the converted flag of a single line and leaves its tick alone. ConvertJob uses it, while
// the level conversions mark their lines together through MarkLevelConverted.
void TMRPObj::MarkPlanConverted(double planId) {
  Guarded("An error occurred in MarkPlanConverted.", [&] {
    db::TQuery& q = Statement("MarkConverted", "update mrpplan set mrpplan_converted = 1 where mrpplan_id = :ID");
    q.ParamByName("ID").SetAsFloat(planId);
    q.ExecSQL();
  });
}

// Counts problems, not lines, among the level's unconverted lines, ticked or not. An empty
// supplier means the whole level.
int TMRPObj::GetLevelErrorCount(const TMRPSessionRec& session, const std::string& supplier) {
  return Guarded("An error occurred in GetLevelErrorCount.", [&] {
    const bool bySupplier = !supplier.empty();
    auto q = NewQuery(std::string("select (select success from SP_MRPPLAN_IS_CONVERTABLE(p.mrpplan_itemid, "
                                  "l.mrplevel_status, p.mrpplan_actqty, p.mrpplan_review, p.mrpplan_supplier)) as "
                                  "error_code from mrplevel l join mrpplan p on p.mrpplan_levelid = l.mrplevel_id "
                                  "where l.mrplevel_id = :levelid and p.mrpplan_converted = 0") +
                      (bySupplier ? " and p.mrpplan_supplier = :SUPPLIER" : ""));
    q->ParamByName("LEVELID").SetAsFloat(CurrentLevel(session));
    if (bySupplier) q->ParamByName("SUPPLIER").SetAsString(supplier);
    int count = 0;
    q->Open();
    for (; !q->Eof(); q->Next()) {
      const int code = q->Fields(0).AsInteger();
      // Each of the low seven bits that is set counts as one error, so code 5 (bits 0 and 2) adds
      // two and code 0 adds none.
      for (int bit = 0; bit < 7; ++bit)
        if (code & (1 << bit)) ++count;
    }
    q->Close();
    return count;
  });
}

// Clears the tick of lines that fail the check, in a single update. A later level conversion stops
// at the first ticked line with an error code, so this lets the valid lines go through without the
// others. Lines already converted keep their tick.
void TMRPObj::UnselectInvalid(const TMRPSessionRec& session) {
  Guarded("An error occurred while unselecting invalid selections in the MRP level.", [&] {
    auto q = NewQuery(
        "update mrpplan p set p.mrpplan_convert = 0 where p.mrpplan_levelid = :levelid and p.mrpplan_convert = 1 "
        "and p.mrpplan_converted = 0 and " +
        PlanCheckSql(session.Status, ":STATUS", "p.mrpplan_supplier") + " <> 0");
    q->ParamByName("LEVELID").SetAsFloat(CurrentLevel(session));
    q->ParamByName("STATUS").SetAsInteger(session.Status);
    q->ExecSQL();
  });
}

// Marks the ticked, unconverted lines of a level in one update. Its conditions must match those of
// the selects that read the lines, or lines would be marked without having been handled. Ticked
// lines with no quantity are marked too, though they produce no job or order line. It has no guard
// of its own, so a failure is reported by the calling method's guard.
void TMRPObj::MarkLevelConverted(double levelId, const std::string& supplier) {
  const bool bySupplier = !supplier.empty();
  // The two forms differ in their SQL and parameters, so each has its own statement name.
  db::TQuery& q = Statement(bySupplier ? "MarkLevelSupplierConverted" : "MarkLevelConverted",
                            std::string("update mrpplan set mrpplan_converted = 1 where mrpplan_levelid = :LEVELID "
                                        "and mrpplan_convert = 1 and mrpplan_converted = 0") +
                                (bySupplier ? " and mrpplan_supplier = :SUPPLIER" : ""));
  q.ParamByName("LEVELID").SetAsFloat(levelId);
  if (bySupplier) q.ParamByName("SUPPLIER").SetAsString(supplier);
  q.ExecSQL();
}

// Converts one line by itself: it looks up the item's default method, saves the job and then marks
// the line. The job comes first, so a failure in saving it leaves the line unmarked.
// ConvertJobLevel goes to SaveLineJob directly, because it has already read the methods and marks
// its lines at the end.
void TMRPObj::ConvertJob(const std::string& jobType, const std::string& item, const std::string* notes,
                         double soDetNo, double jobDays, base::TDateTime required, base::TDateTime finish,
                         base::TDateTime start, double qty, double planId, double sessionId) {
  Guarded(kConvertJobError, [&] {
    SaveLineJob(jobType, item, coreui::TBomUtils::GetDefaultMethod(item), notes, soDetNo, jobDays, required, finish,
                start, qty, planId, sessionId);
    MarkPlanConverted(planId);
  });
}

// Builds and saves one job from the values of a plan line, but does not mark the line; that is
// left to the caller. A null notes pointer means the job takes no notes from the plan. The plan
// and session ids are stored with the job, which ties it back to the line and run it came from.
void TMRPObj::SaveLineJob(const std::string& jobType, const std::string& item, const std::string& method,
                          const std::string* notes, double soDetNo, double jobDays, base::TDateTime required,
                          base::TDateTime finish, base::TDateTime start, double qty, double planId,
                          double sessionId) {
  jobs::TJobInfoRec rec;
  jobs::TMakeJob::InitJobInfo(rec);
  rec.JobType = jobType;
  rec.Status = "NEW";
  rec.ItemCode = item;
  rec.Revision = method;
  rec.Quantity = qty;
  rec.StartDate = start;
  rec.FinishDate = finish;
  rec.NeedDate = required;
  rec.DateType = 1;
  rec.SalesLineId = soDetNo;
  rec.JobDays = jobDays;
  rec.UseNotes = notes != nullptr;
  if (notes) rec.Notes = *notes;
  rec.Source = 1;
  // Each job keeps the server's time of its own creation.
  rec.CreateTime = ServerMoment("select current_timestamp from rdb$database");
  rec.MrpPlanId = planId;
  rec.MrpBatchId = sessionId;
  jobs::TMakeJob job;
  // The shared job module, the transaction and the run's defaults are set before the job is built,
  // so that building and saving work in the session's transaction. The defaults are there during
  // ConvertJobLevel, which clears the pointer when it ends.
  job.SetDMJobUtil(jobUtil_.get());
  job.SetTransaction(&transaction_);
  job.SetRunDefaults(runDefaults_);
  job.BuildFromJobInfo(rec);
  // When jobs are not numbered automatically, the next number for the job type is fetched here and
  // set before the save.
  if (!job.AutoJobNumbers()) {
    const std::string jobNo = core::TDBUtils::NextJobNo(jobType);
    job.SetJobNo(jobNo);
    job.SetManualJobNo(jobNo);
  }
  job.SaveJob();
}

// Converts the ticked lines of a job level in three steps: it reads all rows into memory, saves a
// job for each row with a quantity, then marks the lines and moves the batch to its next stage. A
// line with an error code stops the run by exception, possibly after jobs for earlier lines were
// saved, so the caller has to undo the transaction when this throws.
void TMRPObj::ConvertJobLevel(const TMRPSessionRec& session, const TMRPProgressEvent& progress) {
  Guarded("An error occurred in ConvertJobLevel.", [&] {
    const double levelId = CurrentLevel(session);
    // The join gives one row for each split of a line, or a single row when it has none. A line of
    // 100 split into 60 and 40 comes back twice under the same plan id and becomes two jobs. The
    // order keeps the splits of a line together.
    auto q = NewQuery(
        "select p.mrpplan_id, p.mrpplan_itemid, p.mrpplan_convert, p.mrpplan_actqty, p.mrpplan_userjobstart, "
        "p.mrpplan_userjobfinish, p.mrpplan_polinedate, p.mrpplan_required, p.mrpplan_userleadtime, "
        "p.mrpplan_userjobdays, p.mrpplan_rol, p.mrpplan_omulti, p.mrpplan_roq, p.mrpplan_sodetno, p.mrpplan_notes, "
        "p.mrpplan_review, p.mrpplan_jobtype, s.mrpsplit_qty, " +
        PlanCheckSql(session.Status, ":STATUS", "null") +
        " as error_code, (select first 1 b.defaultmethod from bomlist b where b.pitemcode = p.mrpplan_itemid) as "
        "default_method from mrpplan p left join mrpsplit s on s.mrpsplit_planid = p.mrpplan_id where mrpplan_levelid "
        "= :LEVELID and mrpplan_converted = 0 and mrpplan_convert = 1 order by p.mrpplan_id, s.mrpsplit_id");
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    // Each line's check and its bill's default method read with the lines, in one statement: converting a line
    // writes jobs, not the items, bills or plan columns they come from, so the answers are the ones they would
    // give at the line's turn.
    q->ParamByName("STATUS").SetAsInteger(session.Status);
    struct Row : TConvertRow {
      double soDetNo = 0, jobDays = 0, split = 0;
      int errorCode = 0;
      bool hasSplit = false;
      std::string jobType, method;
      base::TDateTime start, finish;
    };
    // The rows are copied and the query closed before the first job is written, so no cursor stays
    // open on the plan during the saves.
    std::vector<Row> rows;
    q->Open();
    for (; !q->Eof(); q->Next()) {
      Row r;
      ReadConvertRow(*q, r);
      r.start = DateOf(*q, "MRPPLAN_USERJOBSTART");
      r.finish = DateOf(*q, "MRPPLAN_USERJOBFINISH");
      r.jobDays = q->FieldByName("MRPPLAN_USERJOBDAYS").AsFloat();
      r.soDetNo = q->FieldByName("MRPPLAN_SODETNO").IsNull() ? 0 : q->FieldByName("MRPPLAN_SODETNO").AsFloat();
      r.jobType = q->FieldByName("MRPPLAN_JOBTYPE").AsString();
      // A null split quantity usually means the line has no split, and the job then takes the
      // plan's own quantity.
      r.hasSplit = !q->FieldByName("MRPSPLIT_QTY").IsNull();
      r.split = r.hasSplit ? q->FieldByName("MRPSPLIT_QTY").AsFloat() : 0;
      r.errorCode = q->FieldByName("ERROR_CODE").IsNull() ? 0 : q->FieldByName("ERROR_CODE").AsInteger();
      r.method = q->FieldByName("DEFAULT_METHOD").AsString();
      rows.push_back(r);
    }
    q->Close();
    const std::string caption = session.Status == msCTO ? std::string("Converting CTO Jobs ...")
                                                         : "Converting Net Demand Level " +
                                                               std::to_string(session.Level) + " Jobs ...";
    int number = 0;
    // The level's jobs are built one after another in one transaction: they read the settings once.
    jobs::TJobRunDefaults defaults;
    // The bills are read just when some row will become a job. The key query repeats the
    // conditions of the line query and adds the quantity test, so it covers the same items; a
    // change to one select belongs in the other as well.
    if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.qty > 0; })) {
      // The bills of the level's jobs in one read: converting writes no bill row.
      auto bills = std::make_shared<jobs::TJobBills>();
      bills->Read(transaction_,
                  "select p.mrpplan_itemid itemid, coalesce((select first 1 b.defaultmethod from bomlist b where "
                  "b.pitemcode = p.mrpplan_itemid), '') method from mrpplan p where p.mrpplan_levelid = :LEVELID and "
                  "p.mrpplan_converted = 0 and p.mrpplan_convert = 1 and p.mrpplan_actqty > 0",
                  [&](db::TQuery& keys) { keys.ParamByName("LEVELID").SetAsFloat(levelId); });
      defaults.Bills = std::move(bills);
    }
    runDefaults_ = &defaults;
    // The member points at a local variable, so it must be reset on every way out, including an
    // exception. This guard is declared after the defaults and is therefore destroyed before them,
    // which leaves no moment with a dangling pointer.
    struct TForget {
      jobs::TJobRunDefaults*& slot;
      ~TForget() { slot = nullptr; }
    } forget{runDefaults_};
    for (const Row& r : rows) {
      // The check comes before the quantity test, so even a line with nothing to make stops the
      // level when it has an error.
      if (r.errorCode != 0)
        throw core::EVyxError("Errors exist for Item ID \"" + r.item + "\".  Unable to complete conversion.");
      if (r.qty > 0)
        Guarded(kConvertJobError, [&] {
          SaveLineJob(r.jobType, r.item, r.method, r.hasNotes ? &r.notes : nullptr, r.soDetNo, r.jobDays,
                      r.required, r.finish, r.start, r.hasSplit ? r.split : r.qty, r.id, session.Id);
        });
      // Progress counts rows, so a line with two splits advances it by two, and rows without a
      // quantity count as well.
      if (progress) progress(++number, 0, caption, static_cast<int>(rows.size()));
    }
    // Every line read is converted or the level's transaction is undone, so they are marked together.
    MarkLevelConverted(levelId, {});
    FinishLevel(levelId);
    // The next stage depends on the highest level to manufacture. After the CTO stage the batch
    // goes to net demand level 0, or straight to purchasing when that maximum is negative. With a
    // maximum of 3, finishing level 2 leads to level 3, and finishing level 3 leads to purchasing,
    // where -1 is passed as the level.
    const int max = MaxBOMLevelMfg();
    if (session.Status == msCTO) {
      if (max >= 0)
        SetBatchStatus(session.Id, msNetDemand, 0);
      else
        SetBatchStatus(session.Id, msPO, -1);
    } else if (session.Level >= max) {
      SetBatchStatus(session.Id, msPO, -1);
    } else {
      SetBatchStatus(session.Id, msNetDemand, session.Level + 1);
    }
  });
}

// Turns the ticked lines into purchase orders, one for each run of lines with the same supplier.
// An empty supplier takes all of them. It returns true while the level still has demand, in which
// case the level and the batch stay open for another call.
bool TMRPObj::ConvertPOLevel(const TMRPSessionRec& session, const std::string& supplier,
                             const TMRPProgressEvent& progress, const std::string& poType) {
  return Guarded("An error occurred in ConvertPOLevel.", [&] {
    const base::TDateTime today = core::GetServerTimestamp("JOBDATA2");
    const double levelId = CurrentLevel(session);
    // All orders of the call share this helper and hold a pointer to it. It is declared before the
    // order so that it outlives it.
    core::TDMPoUtil poUtil;
    poUtil.SetTransaction(&transaction_);
    const bool bySupplier = !supplier.empty();
    // Sorting by supplier first is what the grouping below relies on; unsorted lines would open
    // several orders for one supplier. The 7 in the order clause is the position of sortkey, the
    // supplier's item code or else the item id, so a column added before it would change the sort.
    auto q = NewQuery(
        std::string("select mrpplan_id, mrpplan_itemid, mrpplan_actqty, mrpplan_userpolinedate, mrpplan_required, "
                    "mrpplan_supplier, case when coalesce(s.refcode, '') <> '' then s.refcode else "
                    "p.mrpplan_itemid end as sortkey, mrpplan_manufacturer, mrpplan_notes, mrpplan_suppprice, "
                    "mrpplan_suppprice_override, mrpplan_suppqty, mrpplan_review, (select success from "
                    "SP_MRPPLAN_IS_CONVERTABLE(p.mrpplan_itemid, :STATUS, p.mrpplan_actqty, p.mrpplan_review, "
                    "p.mrpplan_supplier)) as error_code from mrpplan p left join xitemcodes "
                    "s on s.linkcode = p.mrpplan_itemid and s.xtype = 'Supplier' and s.corsname = p.mrpplan_supplier "
                    "where mrpplan_levelid = :LEVELID and p.mrpplan_convert = 1 and p.mrpplan_converted = 0") +
        (bySupplier ? " and p.mrpplan_supplier = :SUPPLIER" : "") +
        " order by mrpplan_supplier, mrpplan_userpolinedate, 7");
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    if (bySupplier) q->ParamByName("SUPPLIER").SetAsString(supplier);
    // The check read with the lines, as on a job level: ordering writes no item, supplier or plan column it reads.
    q->ParamByName("STATUS").SetAsInteger(session.Status);
    struct Row : TConvertRow {
      int errorCode = 0;
      double price = 0, suppQty = 0;
      bool hasManufacturer = false, priceOverride = false, hasSuppQty = false;
      std::string supplier, manufacturer;
      base::TDateTime poDate;
    };
    std::vector<Row> rows;
    q->Open();
    for (; !q->Eof(); q->Next()) {
      Row r;
      ReadConvertRow(*q, r);
      r.poDate = DateOf(*q, "MRPPLAN_USERPOLINEDATE");
      r.supplier = q->FieldByName("MRPPLAN_SUPPLIER").AsString();
      r.hasManufacturer = !q->FieldByName("MRPPLAN_MANUFACTURER").IsNull();
      r.manufacturer = q->FieldByName("MRPPLAN_MANUFACTURER").AsString();
      r.price = q->FieldByName("MRPPLAN_SUPPPRICE").AsFloat();
      // The plan's price goes to the order line when this flag is 1; otherwise the line is not
      // given a price here.
      r.priceOverride = q->FieldByName("MRPPLAN_SUPPPRICE_OVERRIDE").AsInteger() == 1;
      r.hasSuppQty = !q->FieldByName("MRPPLAN_SUPPQTY").IsNull();
      r.suppQty = q->FieldByName("MRPPLAN_SUPPQTY").AsFloat();
      r.errorCode = q->FieldByName("ERROR_CODE").IsNull() ? 0 : q->FieldByName("ERROR_CODE").AsInteger();
      rows.push_back(r);
    }
    q->Close();
    std::unique_ptr<core::TPurchOrd> order;
    std::string current, lastItem;
    int number = 0;
    for (const Row& r : rows) {
      try {
        if (r.errorCode != 0)
          throw core::EVyxError("Errors exist for Item ID \"" + r.item + "\".  Unable to complete conversion.");
        // A line without a quantity adds nothing to an order, but it still counts as progress and
        // is marked with the rest.
        if (r.qty > 0) {
          // The finished order is saved when the supplier changes. Lines for A, A and B give two
          // orders: A's is saved on reaching B, and B's after the loop.
          if (r.supplier != current && order) {
            order->Save();
            order.reset();
          }
          // The test for a missing order matters on the first line: with an empty supplier it
          // would equal the initial empty value, and no order would be opened.
          if (r.supplier != current || !order) {
            current = r.supplier;
            std::string type = poType;
            // The order type comes from the caller, then from the setup, and falls back to PO when
            // both are empty.
            if (type.empty()) type = core::GetSetupString("DEFPOTYPE");
            if (type.empty()) type = "PO";
            order = std::make_unique<core::TPurchOrd>();
            order->SetTransaction(&transaction_);
            order->SetDMPoUtil(&poUtil);
            core::TPoInfoRec info;
            info.POType = type;
            // The session id is a double; the cast drops the decimals, so session 42 reads "From
            // MRP 42" and not "From MRP 42.000000".
            info.Description = "From MRP " + std::to_string(static_cast<long long>(session.Id));
            info.Supplier = r.supplier;
            info.ReqDate = today;
            order->LoadFromInfo(info);
            order->ForceAutoNumber();
            order->MrpLevelID = levelId;
            order->Source = 1;
          }
          core::TPurchOrdDetail& line = order->AddDetail();
          // A quantity in the supplier's terms takes precedence when the plan has one, even if it
          // is zero; the plan quantity is used when it is null.
          if (r.hasSuppQty)
            line.SetSuppQty(r.suppQty);
          else
            line.SetQty(r.qty);
          line.ReqDate = r.required;
          line.DueDate = r.poDate;
          line.ExpDate = r.poDate;
          if (r.hasNotes) line.SetNote(r.notes);
          if (r.hasManufacturer) line.SetManufacturer(r.manufacturer);
          if (r.priceOverride) line.SetSuppPrice(r.price);
          line.MrpPlanID = r.id;
          line.Source = 1;
          // Noted before the item is set, so that an error raised while setting it is reported
          // under this item.
          lastItem = r.item;
          line.SetItemID(r.item);
        }
        if (progress) progress(++number, 0, "Converting POs ...", static_cast<int>(rows.size()));
      } catch (const std::exception& e) {
        throw core::EVyxError("Error on " + current + " " + lastItem + "\r\nError: " + e.what());
      }
    }
    // The loop saves an order when the next supplier begins, so the last one is still unsaved
    // here. There is none when no line had a quantity.
    if (order) order->Save();
    order.reset();
    // Marking waits until the orders are saved and comes before the question about remaining
    // demand, so that the lines just converted already carry their flag. It takes the same
    // supplier filter as the select.
    MarkLevelConverted(levelId, supplier);
    const bool remaining = HasCurrentDemand(session, {});
    // The batch is closed when nothing is left: its level is set to null and its finish time comes
    // from the database clock.
    if (!remaining) {
      FinishLevel(levelId);
      auto u = NewQuery("update mrpbatch set mrpbatch_currstatus = :status, mrpbatch_currlevel  = :level, "
                        "mrpbatch_finish = CURRENT_TIMESTAMP where mrpbatch_id = :id");
      u->ParamByName("STATUS").SetAsInteger(msFinished);
      u->ParamByName("LEVEL").Clear();
      u->ParamByName("ID").SetAsFloat(session.Id);
      u->ExecSQL();
    }
    return remaining;
  });
}

}  // namespace mrp
