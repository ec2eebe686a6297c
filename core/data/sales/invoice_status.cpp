/*
 * Reads and sets the status of INVOICE rows and numbers an invoice on its first print.
 * SetInvoiceStatus drives the rest: it compares the stored status, opens or joins a transaction,
 * and has DrawNextInvoiceNumber take values from the server's counter until InvoiceNumberExists
 * finds one unused. The draw and the update must stay in that one transaction.
 * GetNextInvoiceNumberText previews from the set-up and leaves the counter alone.
 */
#include "core/data/sales/invoice_status.h"

#include "core/data/modules/data_spc.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/error_log.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"

namespace core {

namespace {

std::string InvoiceNumberText(const std::string& prefix, double number) { return prefix + base::FloatToStr(number); }

double DrawFromCounter() { return ExecProcForNumber(DataSpc().SpcGetInvno, "NEXTINVNO"); }

}  // namespace

std::string GetInvoiceStatus(const std::string& jobNo, double serialNo) {
  base::Variant v = RoutineFirstValue("select STATUS from INVOICE where JOBNO = :JOBNO and SERNO = :SERNO",
                                      {{"JOBNO", jobNo}, {"SERNO", serialNo}});
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string LockedInvoiceStatus(double refNo) {
  base::Variant v = RoutineFirstValue("select STATUS from INVOICE where REFNO = :REFNO with lock", {{"REFNO", refNo}});
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

bool InvoiceHasNoLines(const std::string& jobNo, double serialNo) {
  return !RoutineHasRow("select INVDETLNO from INVDETL where JOBNO = :JOBNO and SERNO = :SERNO",
                        {{"JOBNO", jobNo}, {"SERNO", serialNo}});
}

// The number given at printing can differ, since this neither asks the counter nor checks whether
// an invoice already has the number.
std::string GetNextInvoiceNumberText() {
  double number = GetSetupDouble("NXINVNO");
  if (number == 0) number = 1;
  return InvoiceNumberText(GetSetupString("INVPREFX"), number);
}

bool InvoiceNumberExists(const std::string& invoiceNo) {
  return RoutineHasRow("select JOBNO from INVOICE where INVUNINO = :INVUNINO", {{"INVUNINO", invoiceNo}});
}

std::string DrawNextInvoiceNumber() {
  const std::string prefix = GetSetupString("INVPREFX");
  // A counter set far behind the numbers in use would otherwise draw for ever.
  for (int draw = 0; draw < kMaxInvoiceNumberDraws; ++draw) {
    // With prefix INV and counter values 41 and 42, an INV41 already on an invoice is passed over
    // and INV42 is returned.
    std::string candidate = InvoiceNumberText(prefix, DrawFromCounter());
    if (!InvoiceNumberExists(candidate)) return candidate;
  }
  throw EVyxError("No free invoice number was found in " + std::to_string(kMaxInvoiceNumberDraws) +
                  " numbers; please check the next invoice number of the company set-up.");
}

bool SetInvoiceStatus(const std::string& jobNo, const std::string& status, double serialNo) {
  if (base::SameText(GetInvoiceStatus(jobNo, serialNo), status)) return false;

  // Stays null when getDatabase itself throws, so the handler knows there is nothing to roll back.
  db::TDatabase* database = nullptr;
  bool started = false;
  try {
    database = &getDatabase(nullptr);
    started = StartTransactionIfNone(*database);
    auto current = OpenRoutineQuery("select INVUNINO from INVOICE where JOBNO = :JOBNO and SERNO = :SERNO",
                                    {{"JOBNO", jobNo}, {"SERNO", serialNo}});
    bool exists = !current->Eof();
    // Trimmed so that a number column holding only blanks counts as not numbered yet.
    std::string invoiceNo = exists ? base::Trim(current->Fields(0).AsString()) : std::string();
    current->Close();
    if (!exists) {  // nothing to number: draw no number for it
      RollbackIfStarted(*database, started);
      return false;
    }

    int64_t updated = 0;
    // An invoice that already has a number keeps it when printed again; just the status changes
    // then.
    if (invoiceNo.empty() && base::SameText(status, "Printed")) {
      updated = ExecRoutineSql(
          "update INVOICE set STATUS = :STATUS, INVUNINO = :INVUNINO where JOBNO = :JOBNO and SERNO = :SERNO",
          {{"STATUS", status}, {"INVUNINO", DrawNextInvoiceNumber()}, {"JOBNO", jobNo}, {"SERNO", serialNo}});
    } else {
      updated = ExecRoutineSql("update INVOICE set STATUS = :STATUS where JOBNO = :JOBNO and SERNO = :SERNO",
                               {{"STATUS", status}, {"JOBNO", jobNo}, {"SERNO", serialNo}});
    }
    CommitIfStarted(*database, started);
    return updated > 0;
  } catch (const std::exception& e) {
    // A transaction the caller had open is not ended here; that stays with the caller.
    if (database) RollbackIfStarted(*database, started);
    ShowErrorBox(std::string("An error occured while updating invoice status, therefore the status was not updated") +
                 "\r" + UserErrorText(e));
    return false;
  }
}

}  // namespace core
