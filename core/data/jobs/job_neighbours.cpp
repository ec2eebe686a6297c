#include "core/data/jobs/job_neighbours.h"

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace core {

namespace {
TJobUtils::TPriceRule& PriceRule() {
  static TJobUtils::TPriceRule rule;
  return rule;
}
TJobUtils::TReqDateRule& ReqDateRule() {
  static TJobUtils::TReqDateRule rule;
  return rule;
}
TJobDetlAudit::TLogProc& AuditLog() {
  static TJobDetlAudit::TLogProc proc;
  return proc;
}
TMRPObj::TSessionProc& MrpSessionProc() {
  static TMRPObj::TSessionProc proc;
  return proc;
}
TWorkDaysUtils::TWorkDayRule& WorkDayRule() {
  static TWorkDaysUtils::TWorkDayRule rule;
  return rule;
}
std::string JobText(const std::string& column, const std::string& jobNo) {
  return RoutineFirstText("select " + column + " from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
}  // namespace

void TJobUtils::SetPriceRule(TPriceRule rule) { PriceRule() = std::move(rule); }
void TJobUtils::SetReqDateRule(TReqDateRule rule) { ReqDateRule() = std::move(rule); }

void TJobUtils::CalcDetailLinePrices(const TJobLinePriceArgs& args, TJobLinePrices& prices) {
  if (PriceRule()) return PriceRule()(args, prices);
  prices = TJobLinePrices{};
  prices.oldPrice = args.oldPrice;
  prices.unitPrice = args.unitPrice;
  prices.discountPrice = args.unitPrice;
  prices.unitCost = args.unitCost;
  prices.extPrice = args.quantity * args.unitPrice;
  prices.extCost = args.quantity * args.unitCost;
  prices.taxCode = args.taxCode;
  prices.fxUnitPrice = args.unitPrice;
  prices.fxExtPrice = prices.extPrice;
  prices.curCode = GetJobCurCode(args.jobNo);
  prices.curRate = GetJobCurRate(args.jobNo);
}

void TJobUtils::GetSODetlReqDate(const std::string& itemCode, int mode, base::TDateTime promiseDate,
                                 TReqDateResult& result) {
  if (ReqDateRule()) return ReqDateRule()(itemCode, mode, promiseDate, result);
  result.reqDate = promiseDate;
  result.early = 0;
}

double TJobUtils::GetCustDisc(const std::string& jobNo) {
  return RoutineFirstFloat("select CUSTDISC from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
double TJobUtils::GetJobCurRate(const std::string& jobNo) {
  double rate = RoutineFirstFloat("select CURRATE from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  return rate == 0 ? 1 : rate;
}
std::string TJobUtils::GetJobCurCode(const std::string& jobNo) { return JobText("FCURRENCY", jobNo); }
std::string TJobUtils::GetJobCust(const std::string& jobNo) { return JobText("SCUSTNAME", jobNo); }
std::string TJobUtils::GetSOBillingCust(const std::string& jobNo) { return JobText("CUSTNAME", jobNo); }
std::string TJobUtils::GetPriceCode(const std::string& jobNo) { return JobText("PRICECODE", jobNo); }
std::string TJobUtils::GetDiscCode(const std::string& jobNo) { return JobText("DISCCODE", jobNo); }

std::string TJobUtils::GetJobPrimaryOutput(const std::string& jobNo) {
  return RoutineFirstText(
      "select first 1 REFID from JOBDETL where JOBNO = :JOBNO and PRIMOUT = 'T' and INOUT = 'Output'",
      {{"JOBNO", jobNo}});
}

bool TJobUtils::JobNoExists(const std::string& jobNo) {
  return RoutineHasRow("select JOBNO from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

double TJobUtils::GetNextJobDetlSortNo(double operationId) {
  return RoutineFirstFloat("select max(SORTNO) from JOBDETL where OPERUNIID = :OPER", {{"OPER", operationId}}, 0) +
         10;
}

int TJobUtils::GetNextOperationSeqNo(const std::string& jobNo) {
  return static_cast<int>(
             RoutineFirstFloat("select max(SQUENCES) from OPERATIONS where JOBNO = :JOBNO", {{"JOBNO", jobNo}}, 0)) +
         10;
}

double TJobUtils::GetNextStageLineNo(const std::string& jobNo) {
  return RoutineFirstFloat("select max(LINENO) from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}}, 0) + 10;
}

bool TJobUtils::JobTypeUsesStages(const std::string& jobType) {
  return RoutineFirstText("select USESTAGE from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}}) == "T";
}

bool TJobUtils::UseMargin() { return RoutineFirstText("select first 1 MARGIN from SETUP") == "T"; }

void TJobDetlAudit::SetLogProc(TLogProc proc) { AuditLog() = std::move(proc); }
void TJobDetlAudit::LogEarlyReqDate(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                                    base::TDateTime promiseDate) {
  if (AuditLog()) AuditLog()(jobNo, lineNo, reqDate, promiseDate);
}

std::string GetJobTaxCode(const std::string& jobNo) { return TTaxObj::GetJobTaxCode(jobNo); }

double GetDefaultPurchaseTaxRate() { return GetTaxSettings().GetDefaultPurchaseTaxRate(); }

std::string GetDescriptorSupplier(const std::string& descriptorId) {
  return RoutineFirstText("select SUPPLIER from DESCRIPT where ID = :ID", {{"ID", descriptorId}});
}

bool IsMarginPricing() {
  auto q = OpenRoutineQuery("select first 1 MARGIN from SETUP");
  bool margin = q->Eof() || base::Trim(q->Fields(0).AsString()) == "T";
  q->Close();
  return margin;
}

void TWorkDaysUtils::SetWorkDayRule(TWorkDayRule rule) { WorkDayRule() = std::move(rule); }
base::TDateTime TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(base::TDateTime date) {
  return WorkDayRule() ? WorkDayRule()(date) : base::DateOf(date);
}

TShellGate& ShellGate() {
  static TShellGate gate;
  return gate;
}
int GetStartupMode() { return ShellGate().getStartupMode ? ShellGate().getStartupMode() : 2; }
bool GetUserFilterDefault(const std::string& key, const std::string& filter, bool defaultValue) {
  return ShellGate().getUserFilterDefault ? ShellGate().getUserFilterDefault(key, filter, defaultValue)
                                          : defaultValue;
}
void ShowScreenNotAvailable() {
  if (ShellGate().showScreenNotAvailable) ShellGate().showScreenNotAvailable();
}

void TMRPObj::SetSessionProc(TSessionProc proc) { MrpSessionProc() = std::move(proc); }

void TMRPObj::GetCurrentSession(TMRPSessionRec& session) {
  session = TMRPSessionRec{};
  if (MrpSessionProc()) MrpSessionProc()(session);
}

bool TMRPObj::IsItemInLevel(const std::string& itemCode, double levelId) {
  try {
    return RoutineHasRow("select first 1 MRPPLAN_ID from MRPPLAN where MRPPLAN_ITEMID = :ITEM and MRPPLAN_LEVELID = :LEVELID",
                         {{"ITEM", itemCode}, {"LEVELID", levelId}});
  } catch (const std::exception& e) {
    throw EVyxError(std::string("An error occurred in IsItemInLevel.") + "\r" + e.what());
  }
}

}  // namespace core
