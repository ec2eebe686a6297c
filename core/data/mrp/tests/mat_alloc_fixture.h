#pragma once
// A company database with the second connection pointed at it, the two job classes, and helpers that write
// the items, jobs and job lines a material allocation reads; days count from the server's date.
#include <memory>
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"

namespace mat_alloc_test {

class MatAllocDbTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeDecimalSettings();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    today_ = core::GetServerDate();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs')");
  }
  void TearDown() override {
    core::FreeDecimalSettings();
    ibo_.reset();  // its attachments go before the database files
    CodesTest::TearDown();
  }
  core::TdmVyx_IBO& Ibo() { return *ibo_; }
  base::TDateTime Day(int offset) const { return today_ + offset; }

  void Stock(const std::string& code, double onHand, bool makeToOrder = false) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND, MAKETOORDER) VALUES (?, ?, 'EA', 'P', ?, ?)",
         {code, code + " part", onHand, makeToOrder ? "T" : "F"});
  }
  void Job(const std::string& no, const std::string& type, const std::string& status, int start, int end,
           int need = 30) {
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE, CUSTNAME, SCUSTNAME, JOBNAME) "
         "VALUES (?, ?, ?, ?, ?, ?, 'ACME', 'ACME', ?)",
         {no, type, status, Day(start), Day(end), Day(need), no + " name"});
  }
  // A stock input line; its JOBDETNO.
  double Input(const std::string& job, const std::string& item, double qty, int reqDay = 0, double actQty = 0,
               double sortNo = 0) {
    const double no = ++line_;
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, DESCRIPT, QTY, ACTQTY, REQDATE) "
         "VALUES (?, ?, ?, 'Stock', 'Input', ?, ?, ?, ?, ?)",
         {no, job, sortNo ? sortNo : no, item, item + " part", qty, actQty, Day(reqDay)});
    return no;
  }

  base::TDateTime today_;
  double line_ = 100;

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

}  // namespace mat_alloc_test
