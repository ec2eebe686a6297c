/*
 * Ties each stored-procedure component to its procedure on the server and tracks which module is
 * current. Constructing a module makes it current and remembers the one before; destroying it
 * brings that one back. DataSpc hands out the current module, or creates one for the whole process
 * when there is none.
 */
#include "core/data/modules/data_spc.h"

#include "core/data/modules/program_state.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/ui/model/application.h"

namespace core {

namespace {

// Returns a reference to the static pointer, so callers both read and replace the current module
// through it.
TDataSpc*& Live() {
  static TDataSpc* live = nullptr;
  return live;
}

void Name(db::TStoredProc& proc, const char* procedure) { proc.StoredProcName = procedure; }

}  // namespace

TDataSpc::TDataSpc()
    : spcUNumber("spcUNumber"),
      spcLogUser("spcLogUser"),
      spcLogin("spcLogin"),
      spcLogout("spcLogout"),
      spcGetTax("spcGetTax"),
      SPCFdate("SPCFdate"),
      SpcJobTotal("SpcJobTotal"),
      SpcJOBACTTOTAL("SpcJOBACTTOTAL"),
      SpcGetNoOfPayment("SpcGetNoOfPayment"),
      spcUserCount("spcUserCount"),
      spcgetuserid("spcgetuserid"),
      SpcUpdateJobDate("SpcUpdateJobDate"),
      spcBilling("spcBilling"),
      SpcGetInvno("SpcGetInvno"),
      SpcNextCustItemNo("SpcNextCustItemNo"),
      spcNextJEBatchNo("spcNextJEBatchNo") {
  Name(spcUNumber, "ZNUM2");
  Name(spcLogUser, "LOG_USER4");
  Name(spcLogin, "USLOGIN3");
  Name(spcLogout, "USLOGOUT2");
  Name(spcGetTax, "GETTAXRATE2");
  Name(SPCFdate, "CHECKFDATE");
  Name(SpcJobTotal, "GETJOBTOTAL2");
  Name(SpcJOBACTTOTAL, "GETACTJOBTOTAL2");
  Name(SpcGetNoOfPayment, "GETNOPAYMENT");
  Name(spcUserCount, "USERCOUNT");
  Name(spcgetuserid, "GETUSERID");
  Name(SpcUpdateJobDate, "UPDATEJOBDATE");
  Name(spcBilling, "GETBILADD2");
  Name(SpcGetInvno, "GETNXINVNO");
  Name(SpcNextCustItemNo, "NEXTCUSTITEMNO");
  Name(spcNextJEBatchNo, "NEXTBATCHNO");
  // The old module must be saved before the pointer is overwritten. If B is built while A is
  // current, destroying B makes A current again.
  previous_ = Live();
  Live() = this;
}

TDataSpc::~TDataSpc() {
  if (Live() == this) Live() = previous_;
}

void TDataSpc::SetParamsByPosition(db::TStoredProc& proc, const std::vector<base::Variant>& values) {
  proc.Prepare();
  // Fewer values than parameters are allowed, and the remaining parameters are left as they are.
  if (static_cast<int>(values.size()) > proc.Params.Count())
    throw db::EDatabaseError("Stored procedure " + proc.StoredProcName + " takes " +
                             std::to_string(proc.Params.Count()) + " parameters, not " +
                             std::to_string(values.size()));
  for (size_t i = 0; i < values.size(); ++i) proc.Params[static_cast<int>(i)].Value = values[i];
}

void TDataSpc::LogUserEvent(const std::string& moduleName, const std::string& description) {
  const double user = CurrentUserNum();
  try {
    SetParamsByPosition(spcLogUser, {user, ui::Application().Now(), moduleName, description});
    spcLogUser.ExecProc();
  } catch (...) {
    // The procedure is unprepared on failure as well as success, so the next event starts by
    // preparing it afresh.
    spcLogUser.Unprepare();
    throw;
  }
  spcLogUser.Unprepare();
}

TDataSpc& DataSpc() {
  if (Live()) return *Live();
  db::Session();  // the session outlives the module's procedures
  static TDataSpc module;
  return Live() ? *Live() : module;
}

}  // namespace core
