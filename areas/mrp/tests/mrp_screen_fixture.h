#pragma once
// A company with MRP activated, a home currency with a rate and an active supplier, the user 42 logged in;
// helpers that write a session in progress and its plan lines.
#include <string>

#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/model/application.h"

namespace mrp_test {

class MRPScreenTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserNum(42);
    previousErrorBox_ = core::UseDialogsForErrorBox();
    Exec("INSERT INTO MRPACTIVATION (INTROVIDEO, LEADDAYSP, JOBDAYSM, CTOREMOVAL, TOORDER, MRPINTERVAL, ACTIVATELDG, "
         "LEADDAYSM, LONGLEADDAYS, ROLNOFORECAST, ACTIVATED) VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TMK', 'Make Jobs')");
    for (const char* s : {"SUPA", "SUPB"})
      Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES (?, 'Active', 'USD')", {std::string(s)});
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::SetErrorBoxHandler(previousErrorBox_);
    JobsDbTest::TearDown();
  }
  // A purchased or made item of the default supplier SUPA; rol above onHand plans a purchase for stock.
  void PlanItem(const std::string& code, const std::string& morp, double rol = 0, double onHand = 0) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL, ROL, ROQ, OMULTI, "
         "ITEM_SPARESTOCK, QTYONHAND, ISINTEGER, SUPPLIER, UOM) VALUES (?, ?, ?, 'F', 0, ?, 0, 1, 0, ?, 'F', 'SUPA', "
         "'EA')",
         {code, code + " part", morp, rol, onHand});
  }
  // A made item with a bill of one bought-in component.
  void MadeItem(const std::string& code) {
    PlanItem(code, "M");
    const double method = Bill(code);
    Item(code + "-C");
    Line(method, "Input", code + "-C", 1, 10);
  }
  // A session in progress at the status (1 Net Demand at the level, 2 PO) started hoursAgo hours before now,
  // its open level 900.
  void InProgress(int status, int level = 0, double hoursAgo = 1, double interval = 0) {
    Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_USERID, MRPBATCH_START, MRPBATCH_CURRSTATUS, MRPBATCH_CURRLEVEL, "
         "MRPBATCH_INTERVAL) VALUES (GEN_ID(MRPBATCH_GEN, 1), 42, DATEADD(? MINUTE TO CURRENT_TIMESTAMP), ?, ?, ?)",
         {-hoursAgo * 60, status, level, interval});
    Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (900, "
         "(SELECT MAX(MRPBATCH_ID) FROM MRPBATCH), ?, ?)",
         {status, level});
  }
  // A purchase when a supplier is given (dated by its due date), else a job (dated by its start and finish).
  void PlanLine(double id, const std::string& item, int group, double qty, int tick, const std::string& supplier = {},
            const std::string& jobType = {}) {
    const std::string po = supplier.empty() ? "NULL" : "CURRENT_DATE", job = supplier.empty() ? "CURRENT_DATE" : "NULL";
    Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
         "MRPPLAN_ACTQTY, MRPPLAN_REQUIRED, MRPPLAN_SUPPLIER, MRPPLAN_GROUPNO, MRPPLAN_JOBTYPE, "
         "MRPPLAN_USERPOLINEDATE, MRPPLAN_POLINEDATE, MRPPLAN_USERJOBSTART, MRPPLAN_USERJOBFINISH, MRPPLAN_JOBSTART, "
         "MRPPLAN_JOBFINISH) VALUES (?, 900, ?, ?, ?, ?, CURRENT_DATE, ?, ?, ?, " +
             po + ", " + po + ", " + job + ", " + job + ", " + job + ", " + job + ")",
         {id, item, tick, qty, qty, supplier.empty() ? base::Variant() : base::Variant(supplier), group,
          jobType.empty() ? base::Variant() : base::Variant(jobType)});
  }
  core::TErrorBoxHandler previousErrorBox_;
};

}  // namespace mrp_test
