#pragma once
// The stored procedures the areas call by component: unique and document numbers, login and logout
// records, the user activity log, tax rates, job totals and others. Each component names its procedure
// on JOBDATA2; callers set its parameters, execute it and read its outputs.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/table.h"

namespace core {

class TDataSpc {
 public:
  TDataSpc();  // becomes the module DataSpc gives while it lives
  virtual ~TDataSpc();
  TDataSpc(const TDataSpc&) = delete;
  TDataSpc& operator=(const TDataSpc&) = delete;

  db::TStoredProc spcUNumber;          // ZNUM2: out NEXTUNUMBER
  db::TStoredProc spcLogUser;          // LOG_USER4, by position: USLOG_USERNUM, TRDATE, MONAME, DESCRIPT
  db::TStoredProc spcLogin;            // USLOGIN3, by position: USNAME, USID, LOGINTIME, LOCALIP, HOSTNAMES,
                                       //   ISTERMI, SESSID, POSSIONID, SERVERIP
  db::TStoredProc spcLogout;           // USLOGOUT2, by position: USID
  db::TStoredProc spcGetTax;           // GETTAXRATE2, by position: ITEMGRP, COMPGRP; out BUSACTC, TAXRATE
  db::TStoredProc SPCFdate;            // CHECKFDATE: out CUTOFFDATE
  db::TStoredProc SpcJobTotal;         // GETJOBTOTAL2, by position: PASSJOBNO; out TAXAMOUNT, JOBAMOUNT
  db::TStoredProc SpcJOBACTTOTAL;      // GETACTJOBTOTAL2: PASSJOBNO; out ACTTAXAMOUNT, ACTJOBAMOUNT
  db::TStoredProc SpcGetNoOfPayment;   // GETNOPAYMENT: REFNO; out PAYCOUNT
  db::TStoredProc spcUserCount;        // USERCOUNT: out UCOUNT
  db::TStoredProc spcgetuserid;        // GETUSERID: USID; out UCOUNT
  db::TStoredProc SpcUpdateJobDate;    // UPDATEJOBDATE, by position: JOBNO
  db::TStoredProc spcBilling;          // GETBILADD2: CUSTNAME; out ADDL1, ADDL2, ADDL3, ADDSTATE, ADDCODE, ADDL4
  db::TStoredProc SpcGetInvno;         // GETNXINVNO: out NEXTINVNO
  db::TStoredProc SpcNextCustItemNo;   // NEXTCUSTITEMNO: out NEXTUNUMBER
  db::TStoredProc spcNextJEBatchNo;    // NEXTBATCHNO: out NEXTUNUMBER

  // Records a user event through LOG_USER4: the current user's number (core::CurrentUserNum, 0 before a
  // login), the client's date and time, the module and the description.
  void LogUserEvent(const std::string& moduleName, const std::string& description);

  // Sets the first parameters of a procedure, in the order the server declares its inputs, to the values;
  // the procedure is prepared first, so its parameter list is the server's.
  static void SetParamsByPosition(db::TStoredProc& proc, const std::vector<base::Variant>& values);

 private:
  TDataSpc* previous_ = nullptr;
};

// The live stored-procedure module, else one made on first use for the process.
TDataSpc& DataSpc();

}  // namespace core
