// Converting the ticked lines of a level into jobs, all in the session's transaction.
#include <string>

#include "areas/jobs/make_job.h"
#include "areas/mrp/mrp_guarded.h"
#include "areas/mrp/mrp_obj.h"
#include "areas/shell/login_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"

namespace mrp {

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

void TMRPObj::MarkPlanConverted(double planId) {
  Guarded("An error occurred in MarkPlanConverted.", [&] {
    db::TQuery& q = Statement("MarkConverted", "update mrpplan set mrpplan_converted = 1 where mrpplan_id = :ID");
    q.ParamByName("ID").SetAsFloat(planId);
    q.ExecSQL();
  });
}

void TMRPObj::ConvertJob(const std::string& jobType, const std::string& item, const std::string* notes,
                         double soDetNo, double jobDays, base::TDateTime required, base::TDateTime finish,
                         base::TDateTime start, double qty, double planId, double sessionId) {
  Guarded("An error occurred while converting a job.", [&] {
    jobs::TJobInfoRec rec;
    jobs::TMakeJob::InitJobInfo(rec);
    rec.JobType = jobType;
    rec.Status = "NEW";
    rec.ItemCode = item;
    rec.Revision = coreui::TBomUtils::GetDefaultMethod(item);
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
    rec.CreateTime = core::GetServerTimestamp();
    rec.MrpPlanId = planId;
    rec.MrpBatchId = sessionId;
    jobs::TMakeJob job;
    job.SetDMJobUtil(jobUtil_.get());
    job.SetTransaction(&transaction_);
    job.BuildFromJobInfo(rec);
    if (!core::TSetupUtils::GetAutoJob()) {
      const std::string jobNo = core::TDBUtils::NextJobNo(jobType);
      job.SetJobNo(jobNo);
      job.SetManualJobNo(jobNo);
    }
    job.SaveJob();
    MarkPlanConverted(planId);
  });
}

void TMRPObj::ConvertJobLevel(const TMRPSessionRec& session, const TMRPProgressEvent& progress) {
  Guarded("An error occurred in ConvertJobLevel.", [&] {
    const double levelId = CurrentLevel(session);
    auto q = NewQuery(
        "select p.mrpplan_id, p.mrpplan_itemid, p.mrpplan_convert, p.mrpplan_actqty, p.mrpplan_userjobstart, "
        "p.mrpplan_userjobfinish, p.mrpplan_polinedate, p.mrpplan_required, p.mrpplan_userleadtime, "
        "p.mrpplan_userjobdays, p.mrpplan_rol, p.mrpplan_omulti, p.mrpplan_roq, p.mrpplan_sodetno, p.mrpplan_notes, "
        "p.mrpplan_review, p.mrpplan_jobtype, s.mrpsplit_qty from mrpplan p left join mrpsplit s on "
        "s.mrpsplit_planid = p.mrpplan_id where mrpplan_levelid = :LEVELID and mrpplan_converted = 0 and "
        "mrpplan_convert = 1 order by p.mrpplan_id, s.mrpsplit_id");
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    struct Row {
      double id, qty, soDetNo, jobDays, split;
      bool hasSplit, hasNotes;
      std::string item, notes, jobType;
      int review;
      base::TDateTime start, finish, required;
    };
    std::vector<Row> rows;
    q->Open();
    auto date = [&](const char* name) {
      const db::TField& f = q->FieldByName(name);
      return f.IsNull() ? base::TDateTime{} : f.AsDateTime();
    };
    for (; !q->Eof(); q->Next()) {
      Row r;
      r.id = q->FieldByName("MRPPLAN_ID").AsFloat();
      r.item = q->FieldByName("MRPPLAN_ITEMID").AsString();
      r.qty = q->FieldByName("MRPPLAN_ACTQTY").AsFloat();
      r.start = date("MRPPLAN_USERJOBSTART");
      r.finish = date("MRPPLAN_USERJOBFINISH");
      r.required = date("MRPPLAN_REQUIRED");
      r.jobDays = q->FieldByName("MRPPLAN_USERJOBDAYS").AsFloat();
      r.soDetNo = q->FieldByName("MRPPLAN_SODETNO").IsNull() ? 0 : q->FieldByName("MRPPLAN_SODETNO").AsFloat();
      r.hasNotes = !q->FieldByName("MRPPLAN_NOTES").IsNull();
      r.notes = q->FieldByName("MRPPLAN_NOTES").AsString();
      r.review = q->FieldByName("MRPPLAN_REVIEW").AsInteger();
      r.jobType = q->FieldByName("MRPPLAN_JOBTYPE").AsString();
      r.hasSplit = !q->FieldByName("MRPSPLIT_QTY").IsNull();
      r.split = r.hasSplit ? q->FieldByName("MRPSPLIT_QTY").AsFloat() : 0;
      rows.push_back(r);
    }
    q->Close();
    const std::string caption = session.Status == msCTO ? std::string("Converting CTO Jobs ...")
                                                         : "Converting Net Demand Level " +
                                                               std::to_string(session.Level) + " Jobs ...";
    int number = 0;
    for (const Row& r : rows) {
      if (GetPlanErrorCode(r.item, session.Status, {}, r.review, r.qty) != 0)
        throw core::EVyxError("Errors exist for Item ID \"" + r.item + "\".  Unable to complete conversion.");
      if (r.qty > 0)
        ConvertJob(r.jobType, r.item, r.hasNotes ? &r.notes : nullptr, r.soDetNo, r.jobDays, r.required, r.finish,
                   r.start, r.hasSplit ? r.split : r.qty, r.id, session.Id);
      else
        MarkPlanConverted(r.id);
      if (progress) progress(++number, 0, caption, static_cast<int>(rows.size()));
    }
    FinishLevel(levelId);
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

}  // namespace mrp
