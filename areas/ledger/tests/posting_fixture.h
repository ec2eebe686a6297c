#pragma once
// A company ready for batch posting: every assignment type is assigned the account of its own name (so a GL
// row's account names its type), the bank CHQ on BANK1000, a service and a made job type, a period around
// today, the beginning-balance types set and the "GLPOST" lock held by the test's user.
#include <string>

#include "areas/ledger/posting/generate_gl.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"

namespace ledger_tests {

using ledger::TGenerateGL;

const char* const kTypes[] = {"JOBVARIANCEEXP", "INVTWIPASSET", "INVTFINASSET", "INVTSEMIASSET", "INVTRAWASSET",
                              "INVTADJEXP", "PICKNOTINVCASSET", "SALESMISCEXP", "SVCJOBLABOREXP", "JOBMISCEXP",
                              "JOBSUBCONEXP", "JOBLABOREXP", "JOBFOHEXP", "PORNILIAB", "MISCPURCHEXP", "POSHIPEXP",
                              "APLIAB", "APTRANSFER", "APTAXPORTIONLIAB", "POTAXEXP", "POVARIANCEEXP",
                              "APDISCTAKENCONEXP", "COGSEXP", "ARASSET", "ARTRANSFER", "ARTAXPORTIONASSET",
                              "SALESINCOME", "SALESSHIPINCOME", "SALESSHIPEXP", "SALESTAXLIAB", "ARDISCTAKENCONINC",
                              "CUSTDEPOSITLIAB"};

inline constexpr double kUser = 41;

class PostingTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION, MAPSALESCOGSBY, GLACCT_OLD_BANKCLEAR, AA30DONE, "
         "JOBTYPE, PAYTYPE, TRANSTYPE, INCOMETYPE) values (1, 'G', 'F', 'C', 'OLDCLEAR', 'T', 'BBJOB', 'BBPAY', "
         "'BBTRANS', 'BBINC')");
    int n = 0;
    for (const char* t : kTypes) {
      Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (?, ?, ?)", {++n, t, t});
      Account(t);
    }
    for (const char* a : {"OLDCLEAR", "BANK1000", "EXC-DESC", "OWNACCT"}) Account(a);
    Exec("insert into BANKACCS (BANKCODE, GLACCOUNT) values ('CHQ', 'BANK1000')");
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('SVC', 'Service Jobs', 'Standard')");
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('MAKE', 'Manufacturing', 'Standard')");
    today_ = core::GetServerDate();
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 400});
    Period("200701", today_ - 10, today_ + 10);
    shell::TLoginUtils::SetCurrentUserNum(kUser);
    TGenerateGL lock;
    ASSERT_EQ(lock.TakeLock(), TGenerateGL::TLock::Held);
  }
  void TearDown() override {
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  void Account(const std::string& a) {
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) values (?, 'Assets')", {a});
  }
  void Period(const std::string& id, base::TDateTime start, base::TDateTime end) {
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
         {id, id.substr(4), id.substr(0, 4), start, end});
  }
  void Row(double unid, const std::string& type, double amount, double sourceId = 0, double dayOffset = 0,
           const std::string& fullAccount = {}, const std::string& refId2 = {}) {
    Exec("insert into LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, SOURCEID, DATETRANS, DATECREATE, FULL_ACCOUNT, REFID2, "
         "REFID1, OTHERREF) values (?, ?, ?, ?, ?, ?, ?, ?, 'R1', 'OTHER')",
         {unid, type, amount, sourceId, today_ + dayOffset + 0.5, today_, fullAccount, refId2});
  }
  std::string Comment(double unid) {
    return Text("select POSTINGCOMMENTGL1 from LEDGERTRANS where UNID = :P1", {unid});
  }
  std::string Posted(double unid) { return Text("select TRANSPOSTED from LEDGERTRANS where UNID = :P1", {unid}); }
  // Debit less credit of an account over the posted GL rows.
  double Balance(const std::string& account) {
    return Number("select sum(DEBIT) - sum(CREDIT) from GLFILE where ACCOTNO = :P1", {account});
  }
  // Pre-processes and posts everything unposted, as the batch posting's two steps do.
  TGenerateGL PostAll() {
    TGenerateGL gl;
    gl.Open();
    EXPECT_TRUE(gl.PreProcess()) << gl.Message;
    if (!gl.NothingToPost) {
      EXPECT_TRUE(gl.Post()) << gl.Message;
    }
    return gl;
  }
  base::TDateTime today_;
};

}  // namespace ledger_tests
