#pragma once
// A company database with the second connection (the material allocation reads through it), the sales-order
// type SO and a make-job type, and helpers that write stocked items, orders and their lines; days count
// from the server's date.
#include <string>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/sql/sql_utils.h"
#include "platform/ui/model/application.h"

namespace sales_test {

class PickingDbTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    today_ = core::GetServerDate();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, USESHIPPING, INVOICEF) VALUES ('SO', 'Sales Orders', 'T', "
         "'Actual Qty')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs')");
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    JobsDbTest::TearDown();
  }
  base::TDateTime Day(int offset) const { return today_ + offset; }
  // morp "M" for a made item.
  void Stocked(const std::string& code, double onHand, const std::string& morp = "P") {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, QTYONHAND, MORP) VALUES (?, ?, 'EA', ?, ?)",
         {code, code + " part", onHand, morp});
  }
  void Order(const std::string& no, const std::string& customer, const std::string& status = "ORDERED",
             const std::string& type = "SO") {
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME) VALUES (?, ?, ?, 'F', ?, "
         "?, ?)",
         {no, type, status, customer, customer, no + " order"});
  }
  double OrderLine(const std::string& job, const std::string& item, double qty, double actQty, int reqDay,
                   const std::string& lineType = "Stock") {
    const double no = ++line_;
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, DESCRIPT, QTY, ACTQTY, REQDATE) "
         "VALUES (?, ?, ?, ?, 'Input', ?, ?, ?, ?, ?)",
         {no, job, no - 7000, lineType, item, item + " line", qty, actQty, Day(reqDay)});
    return no;
  }

  base::TDateTime today_;
  double line_ = 7000;
};

}  // namespace sales_test
