#pragma once
// The audit trail of jobs and order lines: job events (JOBAUDIT), deleted jobs with the facts of their creation
// (JOBDELAUDIT) and changes of an order line's required date (JOBDETL_AUDIT). The engine writers run in whatever
// transaction JOBDATA2 is in; the second-connection writers run in the transaction they are given, so an event
// commits or rolls back with the work it records.
#include <memory>
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"

namespace jobs {

struct TJobDeleteInfo {
  bool Found = false;
  std::string JobName, ItemId, Description, Revision;
  double JobQty = 0;
  double MrpBatchId = -1;     // -1: none
  double CreatedByUser = -1;  // -1: none
  base::TDateTime CreateTime;
};

class TJobAudit {
 public:
  TJobAudit();  // the logged-in user's number, taken now
  virtual ~TJobAudit() = default;
  TJobAudit(const TJobAudit&) = delete;
  TJobAudit& operator=(const TJobAudit&) = delete;

  // A batch id below 0 is written as NULL.
  virtual void WriteEvent(int eventId, const std::string& jobNo, double mrpBatchId = -1) = 0;
  virtual void WriteDeletedJob(const std::string& jobNo, const TJobDeleteInfo& info) = 0;
  virtual void DeleteJobRows(const std::string& jobNo) = 0;
  virtual TJobDeleteInfo ReadJobInfo(const std::string& jobNo) = 0;

  void LogCreatedByMrp(const std::string& jobNo, double batchId) { WriteEvent(0, jobNo, batchId); }
  void LogCreated(const std::string& jobNo) { WriteEvent(1, jobNo); }
  void LogReleasedAlloc1(const std::string& jobNo) { WriteEvent(2, jobNo); }
  void LogReleasedAlloc2(const std::string& jobNo) { WriteEvent(3, jobNo); }
  void LogReleasedAlloc3(const std::string& jobNo) { WriteEvent(12, jobNo); }
  void LogReleasedAllocOther(const std::string& jobNo) { WriteEvent(13, jobNo); }
  void LogOverrideBackToNew(const std::string& jobNo) { WriteEvent(4, jobNo); }
  void LogOverrideFinish2(const std::string& jobNo) { WriteEvent(6, jobNo); }
  void LogOverrideFinish3(const std::string& jobNo) { WriteEvent(7, jobNo); }
  void LogOverrideFinish4(const std::string& jobNo) { WriteEvent(11, jobNo); }
  void LogBackToReleased(const std::string& jobNo) { WriteEvent(8, jobNo); }
  void LogClosed(const std::string& jobNo) { WriteEvent(9, jobNo); }
  void LogFinishedByReceipt(const std::string& jobNo) { WriteEvent(5, jobNo); }
  void LogReopened(const std::string& jobNo) { WriteEvent(10, jobNo); }
  // Before a job is deleted: its creation facts go to JOBDELAUDIT and its audit rows go. A job without a
  // creation event writes and deletes nothing.
  void LogDeleted(const std::string& jobNo);

  double UserNum() const { return userNum_; }

 private:
  double userNum_;
};

// The five statements of a job audit writer, prepared once on the cursors its descendant binds.
class TJobAuditWriter : public TJobAudit {
 public:
  void WriteEvent(int eventId, const std::string& jobNo, double mrpBatchId = -1) override;
  void WriteDeletedJob(const std::string& jobNo, const TJobDeleteInfo& info) override;
  void DeleteJobRows(const std::string& jobNo) override;
  TJobDeleteInfo ReadJobInfo(const std::string& jobNo) override;

 protected:
  explicit TJobAuditWriter(core::TIB_Transaction* transaction);

 private:
  db::TQuery event_, readInfo_, deleteEvents_, deleteLineEvents_, deleted_;
};

class TJobAuditBDE : public TJobAuditWriter {
 public:
  TJobAuditBDE() : TJobAuditWriter(nullptr) {}
};

class TJobAuditIBO : public TJobAuditWriter {
 public:
  explicit TJobAuditIBO(core::TIB_Transaction& transaction) : TJobAuditWriter(&transaction) {}
};

class TJobDetlAudit {
 public:
  TJobDetlAudit();
  virtual ~TJobDetlAudit() = default;
  TJobDetlAudit(const TJobDetlAudit&) = delete;
  TJobDetlAudit& operator=(const TJobDetlAudit&) = delete;

  // A date below 0 is written as NULL.
  virtual void WriteEvent(int eventId, const std::string& jobNo, double lineId, base::TDateTime oldDate,
                          base::TDateTime newDate) = 0;

  // The requested date lies after the earliest promise date and becomes the required date.
  void LogEarlyReqDate(const std::string& jobNo, double lineId, base::TDateTime oldDate, base::TDateTime newDate) {
    WriteEvent(15, jobNo, lineId, oldDate, newDate);
  }
  void LogQuoteToOrderDates(const std::string& jobNo, double lineId, base::TDateTime oldDate,
                            base::TDateTime newDate) {
    WriteEvent(16, jobNo, lineId, oldDate, newDate);
  }
  // One event for a required date changed by hand, by whether the line is new today and where the new date
  // lies against the promise date and the old one; none when it did not move.
  void LogReqDateChange(const std::string& jobNo, base::TDateTime promiseDate, base::TDateTime newDate,
                        base::TDateTime oldDate, base::TDateTime lineCreated, double lineId);
  // The event LogReqDateChange writes, -1 for none.
  static int ReqDateChangeEvent(base::TDateTime today, base::TDateTime promiseDate, base::TDateTime newDate,
                                base::TDateTime oldDate, base::TDateTime lineCreated);

  double UserNum() const { return userNum_; }

 private:
  double userNum_;
};

// The one statement of an order-line audit writer, prepared on the cursor its descendant binds.
class TJobDetlAuditWriter : public TJobDetlAudit {
 public:
  void WriteEvent(int eventId, const std::string& jobNo, double lineId, base::TDateTime oldDate,
                  base::TDateTime newDate) override;

 protected:
  explicit TJobDetlAuditWriter(core::TIB_Transaction* transaction);

 private:
  db::TQuery event_;
};

class TJobDetlAuditBDE : public TJobDetlAuditWriter {
 public:
  TJobDetlAuditBDE() : TJobDetlAuditWriter(nullptr) {}
};

class TJobDetlAuditIBO : public TJobDetlAuditWriter {
 public:
  explicit TJobDetlAuditIBO(core::TIB_Transaction& transaction) : TJobDetlAuditWriter(&transaction) {}
};

// Routes the job routines' early-date events (core::TJobDetlAudit) to the engine writer.
void InstallJobAuditLog();

}  // namespace jobs
