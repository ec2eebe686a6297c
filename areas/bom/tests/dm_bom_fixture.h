#pragma once
// A company with bills P01.. and, on the first, a routing with components, an output and a reference.
#include <memory>
#include <string>
#include <vector>

#include "areas/bom/editor/dm_bom.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace bom_testing {

using bom::TDmBom;
using coreui::BomLevelBit;
using coreui::TBomLevels;
using L = coreui::TBomLevel;

// Bills P01.. with one revision "A" each (BOMLNO 900000+n, BOMMNO 910000+n).
// Bill 1 also has sequences 10 and 20 with a task each, components C1 and C2 on
// sequence 10 (C1 with a reference) and an output on line 150.
class DmBomFixture : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C1', "
        "'Bolt', 'EA', 'P')");
    Exec(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C2', "
        "'Nut', 'EA', 'P')");
    Exec(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C3', "
        "'Scrap', 'KG', 'P')");
  }
  void Exec(const std::string &sql) { Company().Execute(sql); }
  double Count(const std::string &sql) {
    double v = 0;
    core::SelectFloat(sql, "N", v);
    return v;
  }
  // The first column of the first row as text; "<none>" without a row.
  std::string Text(const std::string &sql) {
    db::TQuery q;
    q.SQL.SetText(sql);
    q.Open();
    const std::string text = q.Eof() ? "<none>" : q.Fields(0).AsString();
    q.Close();
    return text;
  }
  void Bills(int n) {
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(n) +
         ") DO BEGIN "
         "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P' || "
         "LPAD(:I, 2, '0'), 'Product ' || :I, "
         "'EA', 'M'); "
         "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, "
         "BOM_TYPE) VALUES (900000 + :I, "
         "'P' || LPAD(:I, 2, '0'), 'Bill ' || :I, 'A', 'B'); "
         "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, "
         "COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
         "(910000 + :I, 900000 + :I, 'A', 'C', 1, 'P' || LPAD(:I, 2, '0'), "
         "'Rev A'); "
         "I = I + 1; END END");
  }
  void Routing() {
    Exec(
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, "
        "PROCESS_ID, PARTSHOUR) VALUES "
        "(920001, 910001, '10', 'WC1', 'CUT', 4)");
    Exec(
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, "
        "PROCESS_ID, PARTSHOUR) VALUES "
        "(920002, 910001, '20', 'WC2', 'WELD', 0)");
    Exec(
        "INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) VALUES "
        "(930001, 920001, '010', 'Saw')");
    Exec(
        "INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) VALUES "
        "(930002, 920002, '010', 'Tack')");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, "
        "STAGEID, INOUT, LINNO, USAGE) VALUES "
        "(940001, 910001, 'P01', 'A', 'C1', '10', 'Input', 10, 2)");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, "
        "STAGEID, INOUT, LINNO, USAGE) VALUES "
        "(940002, 910001, 'P01', 'A', 'C2', '10', 'Input', 20, 1)");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, "
        "INOUT, LINNO, USAGE, COSTRATIO) VALUES "
        "(940003, 910001, 'P01', 'A', 'C3', 'Output', 150, 1, 10)");
    Exec(
        "INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES "
        "(950001, 940001, 'R1', 1)");
  }
  // Bill 1 open with the given levels active.
  void OpenFirst(TBomLevels levels) {
    dm_ = std::make_unique<TDmBom>();
    dm_->OpenBoms();
    dm_->SetActiveLevels(levels | BomLevelBit(L::blBom) | BomLevelBit(L::blMethod));
    ASSERT_TRUE(dm_->LocateBom(900001));
  }
  // The output windows keep their layouts in the registry of the system database; freed with the guard.
  struct TSystemDbGuard {
    ~TSystemDbGuard() { core::FreeSysDBObj(); }
  };
  [[nodiscard]] std::unique_ptr<TSystemDbGuard> ConnectSystemDb() {
    core::FreeSysDBObj();
    core::TSysDBObj &sys = core::GetSysDBObj();
    EXPECT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    return std::make_unique<TSystemDbGuard>();
  }
  std::vector<std::string> Statements(const std::string &prefix) {
    std::vector<std::string> out;
    for (const auto &s : dm_->LastStatements())
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  std::unique_ptr<TDmBom> dm_;
};

}  // namespace bom_testing
