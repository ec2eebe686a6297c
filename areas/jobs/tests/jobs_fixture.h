/*
 * Gives each jobs test its own company database, a second connection to it and one row of
 * bill-of-material defaults. Tests build a bill from the top down: Bill returns the key of the
 * method, which Line and Stage take to attach components and operations to it. The helpers only
 * insert rows, with no checks of their own, and share one counter for their keys.
 */
#pragma once
// A fresh company database per test with the second connection pointed at it, and helpers that write the
// bill-of-material rows a job is built from.
#include <memory>
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/tests/codes_fixture.h"

namespace jobs_test {

class JobsDbTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Settings held from an earlier test are dropped here and again in TearDown, so that the row
    // written below is the one in use.
    core::FreeBomSettings();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    // The rates are 30 for labour and 12 for overhead; the expected costs in the labour tests are
    // worked out from them.
    Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
         "VALUES (1, 'STD', 'F', 30, 12)");
  }
  void TearDown() override {
    core::FreeBomSettings();
    ibo_.reset();  // its attachments go before the database files
    CodesTest::TearDown();
  }
  core::TdmVyx_IBO& Ibo() { return *ibo_; }

  // Without a description the item gets its code plus " part", so GEAR becomes "GEAR part". Flags
  // are stored as the letters T and F.
  void Item(const std::string& code, const std::string& descript = "", bool isInteger = false, double cost = 0,
            double price = 0) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, ISINTEGER, COST, PRICE) VALUES (?, ?, 'EA', ?, ?, ?)",
         {code, descript.empty() ? code + " part" : descript, isInteger ? "T" : "F", cost, price});
  }
  // A bill with one method; the method's id. A phantom bill has type "P".
  double Bill(const std::string& parent, const std::string& method = "STD", const std::string& type = "B",
              double batch = 1) {
    // Takes two keys, the list first: the first bill of a test has list 1000 and master 1001, and
    // 1001 is returned.
    const double list = next_++, master = next_++;
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (?, ?, ?, ?)",
         {list, parent, method, type});
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH, NOTES) VALUES (?, ?, ?, ?, ?, "
         "'Method notes')",
         {master, list, method, parent, batch});
    return master;
  }
  // The parent item is looked up from the master row, so the bill has to be written before its
  // lines.
  double Line(double master, const std::string& inOut, const std::string& component, double usage, int lineNo,
              const std::string& stageId = "", double costRatio = 0, const std::string& invType = "S",
              const std::string& costClass = "MAT") {
    const double no = next_++;
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, STAGEID, COSTRATIO, "
         "INVTYPE, DESCTYPE, UOM) VALUES (?, ?, (SELECT PITEMCODE FROM BOMMASTER WHERE BOMMNO = ?), ?, ?, ?, ?, ?, "
         "?, ?, ?, 'EA')",
         {no, master, master, component, inOut, usage, lineNo, stageId, costRatio, invType, costClass});
    return no;
  }
  // The supplier, its unit and the cost of 4 are written for inside stages too; only ISOUTSIDE
  // tells the two kinds apart.
  double Stage(double master, const std::string& code, const std::string& workCentre, double setupHours = 0,
               double utilization = 1, double partsPerHour = 1, bool outside = false) {
    const double uid = next_++;
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, SETUPHOURS, UTILIZATION, "
         "PARTSHOUR, ISOUTSIDE, SUPPNAME, SUPPUOM, COST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PLATING CO', 'LOT', 4)",
         {uid, master, code, code + " stage", workCentre, setupHours, utilization, partsPerHour,
          outside ? "T" : "F"});
    return uid;
  }

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
  // Shared by the bills, lines and stages, so that no two rows made by these helpers have the same
  // key. Keys that a test writes by hand should stay below 1000.
  double next_ = 1000;
};

}  // namespace jobs_test
