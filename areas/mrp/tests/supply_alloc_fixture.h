#pragma once
// A company database with the second connection, the two job types, and helpers that write the items, jobs,
// job lines and PO lines a supply allocation reads; days count from the server's date.
#include <cstdio>
#include <string>

#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/mrp/schedule/supply_alloc.h"
#include "core/data/sql/sql_utils.h"

namespace mrp_test {

using mrp::TSupplyAlloc;

class SupplyAllocDbTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    today_ = core::GetServerDate();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs')");
  }
  base::TDateTime Day(int offset) const { return today_ + offset; }
  void Stock(const std::string& code, double onHand, bool makeToOrder = false) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND, MAKETOORDER) VALUES (?, ?, ?, ?)",
         {code, code + " part", onHand, makeToOrder ? "T" : "F"});
  }
  void Job(const std::string& no, const std::string& type, const std::string& status, int start, int end,
           int need = 30) {
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE, CUSTNAME, JOBNAME, JOBS_JOBDAYS) "
         "VALUES (?, ?, ?, ?, ?, ?, 'ACME', ?, 2)",
         {no, type, status, Day(start), Day(end), Day(need), no + " name"});
  }
  // A demand (Input) or supply (Output) line; its JOBDETNO.
  double Line(const std::string& job, const std::string& inOut, const std::string& item, double qty, int reqDay,
              double actQty = 0, const std::string& linked = "", double sortNo = 1) {
    const double no = ++line_;
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, PRIMOUT, REFID, QTY, ACTQTY, REQDATE, USDF1) "
         "VALUES (?, ?, ?, 'Stock', ?, 'T', ?, ?, ?, ?, ?)",
         {no, job, sortNo, inOut, item, qty, actQty, Day(reqDay), linked.empty() ? base::Variant::Null() : base::Variant(linked)});
    return no;
  }
  void PO(const std::string& no, const std::string& status = "Opened") {
    Exec("INSERT INTO PORDER (PONUM, STATUS, SUPPNAME) VALUES (?, ?, 'STEELCO')", {no, status});
  }
  void POLine(const std::string& po, double line, const std::string& item, double qty, int expDay, int reqDay = 30) {
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, QTYR, PODETL_EXPDATE, PODETL_REQDATE) "
         "VALUES (?, ?, ?, 'Stock', ?, ?, 0, ?, ?)",
         {++line_, po, line, item, qty, Day(expDay), Day(reqDay)});
  }
  int DaysFromToday(const std::string& sql) { return static_cast<int>(Number(sql) - today_.value + 0.5); }

  static std::string Dump(const TSupplyAlloc& alloc, const std::string& item = {}) {
    std::string text;
    for (int i = 0; i < alloc.Records.Count(); ++i) {
      const mrp::TSupplyRec& r = *alloc.Records[i];
      if (!item.empty() && r.ItemCode != item) continue;
      char qty[32];
      std::snprintf(qty, sizeof qty, "%g", r.Qty);
      text += (text.empty() ? "" : ";") + std::string(r.IsPO ? "PO " : "JOB ") + r.HeaderRef + ">" +
              (r.DemandJobNo.empty() ? "-" : r.DemandJobNo) + " " + qty;
    }
    return text;
  }

  base::TDateTime today_;
  double line_ = 5000;
};

}  // namespace mrp_test
