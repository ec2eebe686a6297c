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

  void WorkCentre(const std::string& name, double totalHoursDay, double jobHoursDay = 8) {
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY) VALUES (?, ?, ?, ?)",
         {name, name + " centre", totalHoursDay, jobHoursDay});
  }
  // A routing sequence whose remaining hours are its set-up hours and labour hours (nothing booked yet);
  // its REFNO.
  double Sequence(const std::string& job, const std::string& stage, const std::string& wc, const std::string& status,
                  double setupHours, double laborHours, double qtyDays = 0, bool outside = false,
                  double leadTime = 0) {
    const double refNo = ++line_;
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
         "UTILIZATION, PARTSHOUR, QTYDAYS, ISOUTSIDE, LEADTIME, BACKFLUSH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, 'F')",
         {refNo, job, stage, wc, "P-" + stage, status, setupHours, laborHours, qtyDays, outside ? "T" : "F", leadTime});
    return refNo;
  }

  base::TDateTime today_;
  double line_ = 100;

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

}  // namespace mat_alloc_test
