#pragma once
// An item with open supply and demand of each kind, dated a number of days from today on a shop that works
// every day, so that the projection's dates are the documents' own.
#include <string>

#include "areas/inventory/tests/inventory_fixture.h"

namespace inventory_test {

class ProjQtyTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    Exec("UPDATE CALENDARS SET BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T', "
         "BSAT = 'T' WHERE CALENDARNAME = 'DEFAULT'");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  }
  static std::string Day(int offset) { return "DATEADD(" + std::to_string(offset) + " DAY TO CURRENT_DATE)"; }
  void PoLine(double id, const std::string& item, double qty, int day, double received = 0,
              const std::string& status = "Printed") {
    const std::string po = "P" + std::to_string(static_cast<int>(id));
    if (Value("SELECT PONUM FROM PORDER WHERE PONUM = ?", {po}).empty())
      Exec("INSERT INTO PORDER (PONUM, STATUS, SUPPNAME) VALUES (?, ?, 'ACME')", {po, status});
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, QTY, QTYR, PODETL_EXPDATE) VALUES (?, ?, 'Stock', ?, "
         "?, ?, " + Day(day) + ")",
         {id, po, item, qty, received});
  }
  void Job(const std::string& jobNo, const std::string& type, const std::string& status, int start, int finish,
           const std::string& customer = {}) {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, CUSTNAME) VALUES (?, ?, ?, ?, " +
             Day(start) + ", " + Day(finish) + ", ?)",
         {jobNo, "Job " + jobNo, type, status, customer});
  }
  void JobLine(double id, const std::string& jobNo, const std::string& item, const std::string& inout, double qty,
               double done = 0, int required = 0, const std::string& linkedJob = {}) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, INOUT, QTY, ACTQTY, REQDATE, USDF1) VALUES (?, ?, ?, "
         "'Stock', ?, ?, ?, " + Day(required) + ", ?)",
         {id, jobNo, item, inout, qty, done, linkedJob.empty() ? base::Variant::Null() : base::Variant(linkedJob)});
  }
  // An unconverted planned order of the MRP session in progress: status 1 a planned job, 2 a planned PO.
  void Planned(double id, const std::string& item, double qty, int day, int levelStatus) {
    if (Value("SELECT MRPBATCH_ID FROM MRPBATCH WHERE MRPBATCH_ID = 1").empty())
      Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (1, 1)");
    if (Value("SELECT MRPLEVEL_ID FROM MRPLEVEL WHERE MRPLEVEL_ID = ?", {levelStatus}).empty())
      Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (?, 1, ?, ?)",
           {levelStatus, levelStatus, levelStatus == 1 ? base::Variant(0) : base::Variant::Null()});
    Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_ACTQTY, MRPPLAN_JOBFINISH, "
         "MRPPLAN_POLINEDATE, MRPPLAN_SUPPLIER) VALUES (?, ?, ?, ?, " + Day(day) + ", " + Day(day) + ", 'PLANCO')",
         {id, levelStatus, item, qty});
  }
  // Item WIDGET, 4 on hand: a PO line of 5 in 2 days, a sales-order line of 3 in 4 days and a job input of 2
  // in 6 days.
  void Widget(const std::string& morp = "P", const std::string& cto = "F") {
    AddItem("WIDGET", ", MORP, MAKETOORDER, UOM", ", '" + morp + "', '" + cto + "', 'EA'");
    SetStock("WIDGET", 4, 1);
    PoLine(501, "WIDGET", 5, 2);
    Job("S100", "SO", "ORDERED", 0, 0, "Best Customer");
    JobLine(601, "S100", "WIDGET", "Input", 3, 0, 4);
    Job("J200", "MAKE", "RELEASED", 6, 9);
    JobLine(701, "J200", "WIDGET", "Input", 2);
  }
};

}  // namespace inventory_test
