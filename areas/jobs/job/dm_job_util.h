#pragma once
// The data modules of the job builder: the bill-of-material reads and the job inserts as statements
// prepared once on the builder's transaction of the second connection, and small lookups on JOBDATA2.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/data/jobs/job_doc_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/unique_numbers.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace jobs {

// The JOBDETL insert of input lines, with a reference to each parameter taken once at preparation.
class TJobInputInsQry {
 public:
  explicit TJobInputInsQry(core::TIB_Transaction& transaction);
  db::TQuery& Query() { return query_; }
  void Execute() { query_.ExecSQL(); }

  db::TParam *JOBNO, *JOBDETNO, *SORTNO, *REFID, *DESCRIPT, *QTY, *UNIT, *BOMDNO, *OPERUNIID, *NOTES, *CURCODE,
      *CURRATE, *UNITCOST, *EXTCOST, *SUPPNAME, *POTAX, *STAGEID, *LINETYPE, *BOMMETHOD, *INOUT, *ISPHANTOM,
      *TYPES, *USDF3, *PRIMOUT, *COSTRATIO, *BILLCUST, *DISCOUNTPRICE, *UNITPRCE, *OLDPRICE, *EXTPRICE, *TAX,
      *FXUNITPRCE, *FXEXTPRICE, *FXTAX, *ACTQTY, *SHIPQTY, *INVNOTES, *PONAME, *QLENGTH, *QWIDTH, *FLENGTH,
      *FWIDTH, *CFACTOR, *REFCODE, *CONSTANT, *ORDERTYPE, *MARGIN, *WARRCODE, *ITEMGRP, *QTYISS, *USDF4,
      *JOBDETL_CREATETIME, *JOBDETL_SOURCE, *JOBDETL_UNAMESID;

 private:
  core::TIB_Transaction& transaction_;
  db::TQuery query_;
};

class TDMJobUtil : public core::TDMVyx {
 public:
  TDMJobUtil();
  ~TDMJobUtil() override;

  // Statements made afterwards run in the given transaction (the module does not own it).
  void SetTransaction(core::TIB_Transaction* transaction);
  core::TIB_Transaction& GetTransaction();  // its own, made on first use, when none was set

  // The prepared reads; the caller binds the parameters (named after their columns) and opens them.
  db::TQuery& OutputsQuery();
  db::TQuery& InputsQuery();
  db::TQuery& InputReferencesQuery();
  db::TQuery& StagesQuery();
  db::TQuery& StageTasksQuery();
  // The prepared inserts, their parameters named after the columns.
  db::TQuery& StageInsert();
  db::TQuery& JobInsert();
  db::TQuery& OperationInsert();
  db::TQuery& JobStatusInsert();
  db::TQuery& OutputInsert();
  TJobInputInsQry& InputInsert();
  db::TQuery& JobReferenceInsert();
  db::TQuery& StageCostInsert();
  db::TQuery& TaskInsert();

  // The next of the numbers ZNUM2 gives, in the module's transaction: one at a time, or a block at a time for
  // a run that saves many jobs (see core::TUniqueNumbers).
  double GetNextUniqNo();
  void TakeUniqueNumbersInBlocks(int blockSize);
  // The next free job number after the prefix, and the next operation sequence of a job, read in the module's
  // transaction: the job's own rows are written on this connection, and reading them through JOBDATA2 would
  // move each page written between the two connections.
  std::string NextJobNo(const std::string& prefix);
  int NextOperationSeqNo(const std::string& jobNo);
  bool JobNoExists(const std::string& jobNo);
  // The date a line's job needs the made item: a make job's start, a sales order line's required date; 0
  // when there is none.
  double GetLinkReqDate(double lineId);
  std::string GetSalesLineField(const std::string& column, double lineId);
  std::string GetSalesLineNotes(double lineId) { return GetSalesLineField("NOTES", lineId); }
  std::string GetSalesLineBillCust(double lineId) { return GetSalesLineField("BILLCUST", lineId); }
  std::string GetSalesLinePoName(double lineId) { return GetSalesLineField("PONAME", lineId); }
  std::string GetSalesLineJobNo(double lineId) { return GetSalesLineField("JOBNO", lineId); }
  std::string GetDefaultStatus(const std::string& jobType) const;
  void RefreshJobDocuments(const std::string& jobNo);
  bool NewJobsInheritNone(const std::string& jobNo);  // see core::TJobDocUtilsDM

 private:
  db::TQuery& Statement(std::unique_ptr<db::TQuery>& slot, const std::string& sql);
  db::TQuery& NamedStatement(const std::string& name, const std::string& sql);
  core::TJobDocUtilsDM& JobDocs();

  core::TIB_Transaction* transaction_ = nullptr;
  std::unique_ptr<core::TIB_Transaction> ownTransaction_;
  std::unique_ptr<core::TJobDocUtilsDM> jobDocs_;
  std::unique_ptr<db::TQuery> outputs_, inputs_, inputRefs_, stages_, stageTasks_;
  std::unique_ptr<db::TQuery> stageIns_, jobIns_, operationIns_, jobStatusIns_, outputIns_, jobRefIns_,
      stageCostIns_, taskIns_;
  std::unique_ptr<TJobInputInsQry> inputIns_;
  std::map<std::string, std::unique_ptr<db::TQuery>> named_;
  std::unique_ptr<core::TUniqueNumbers> numbers_ = std::make_unique<core::TUniqueNumbers>(1);
};

class TDMItemUtil : public core::TDMVyx {
 public:
  std::string GetItemField(const std::string& column, const std::string& itemCode);
  std::string GetItemDescription(const std::string& itemCode) { return GetItemField("DESCRIPT", itemCode); }
  // DESCRIPT and CUSTMADE in one read; empty texts without the item.
  std::pair<std::string, std::string> GetItemDescriptionAndCustMade(const std::string& itemCode);
  std::string GetDefaultMethod(const std::string& itemCode);  // empty when the item has no bill
};

}  // namespace jobs
