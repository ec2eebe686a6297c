/*
 * Checks the cost roll-up, which builds a made item's cost from its routing and components, stores
 * it by cost class in ITEMCOST and carries the total into ITEM. The tests write small bills
 * through the fixture's helpers, run a single or a batch roll-up and compare the tables with
 * figures worked out by hand or with the result of a second way of computing them. Costing comes
 * before the update that carries totals into the items, and comparing two ways means putting costs
 * and stamps back between the runs. The detail and breakdown forms, the progress hooks and the
 * timing texts are covered as well.
 */
#include "areas/bom/rollup/bom_rollup.h"
#include "areas/bom/rollup/bom_rollup_batch.h"
#include "areas/bom/rollup/bom_rollup_detail.h"

#include <gtest/gtest.h>

#include "areas/bom/bom_commands.h"
#include "core/ui/lookups/neighbour_services.h"
#include "testing/ui/ui_script.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data/jobs/stage_cost_element.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/chart.h"
#include "testing/db_fixture.h"

namespace {

using bom::RunBatchRollup;
using bom::RunSingleRollup;

// SetUp leaves only the shop rates and one work centre, WELD. Each database test adds the items
// and bills it needs, so its expected figures can be followed from its own lines.
class BomRollupTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Labour 30 x 2 = 60, set-up 30 x 0.5 = 15, overhead 12 x 1 = 12 an hour.
    Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES (1, 30, 12)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_OH) "
         "VALUES ('WELD', 2, 0.5, 1)");
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  // The run size is the number of units that set-up time and fixed lines are spread over. A run
  // size of 0 counts as 1 in the roll-up.
  void Item(const std::string& code, const char* morp, double cost = 0, double runSize = 1) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, COST, STDCOSTQTY) VALUES (?, ?, ?, ?, ?)",
         {code, code, morp, cost, runSize});
  }
  // A bill with one revision; BOMMNO = BOMLNO + 1000.
  void Bill(double no, const std::string& parent, const std::string& method, double batch) {
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (?, ?, ?)", {no, parent, method});
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (?, ?, ?, ?, ?)",
         {no + 1000, no, method, parent, batch});
  }
  // A variable usage is meant per batch of the parent, a fixed one per run, and scrap is a
  // percentage added to it. With invType D the child is a descriptor, priced from DESCRIPT,
  // instead of a stock item.
  void Line(double bomNo, const std::string& parent, const std::string& child, const char* fixOrVar, double usage,
            double scrap = 0, const char* invType = "S", const char* inOut = "Input", double ratio = 0) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, FIXORVAR, "
         "SCRPERCE, COSTRATIO) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {bomNo + 1000, parent, child, invType, inOut, ++line_, usage, fixOrVar, scrap, ratio});
  }
  // Parts per hour and utilization together give the run hours: a run of 10 at 4 an hour and 0.5
  // takes 10 / (4 x 0.5) = 5 hours. An outside stage brings a cost per unit instead of hours.
  void Stage(double bomNo, const char* stage, double setupHours, double utilization, double partsHour,
             const char* outside = "F", double cost = 0) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, ISOUTSIDE, SETUPHOURS, UTILIZATION, "
         "PARTSHOUR, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, 'WELD', ?, ?, ?, ?, ?)",
         {bomNo + 1000, stage, outside, setupHours, utilization, partsHour, cost});
  }
  // Values are bound by position to P1, P2 and so on. A missing row and a null both read as 0, so
  // an expected 0 cannot tell them from a stored zero.
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    db::TQuery q;
    q.SQL = sql;
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    q.Open();
    const double v = q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
    q.Close();
    return v;
  }
  // Class code -> (THISLEVEL, ROLLEDUP).
  std::map<std::string, std::pair<double, double>> Costs(const std::string& item) {
    // Reading an absent class through operator[] gives 0 and 0, which is why the number of classes
    // in SUB is checked separately.
    std::map<std::string, std::pair<double, double>> costs;
    db::TQuery q;
    q.SQL = "SELECT COSTTYPE, THISLEVEL, ROLLEDUP FROM ITEMCOST WHERE ITEMCODE = :P1";
    q.ParamByName("P1").Value = item;
    q.Open();
    for (; !q.Eof(); q.Next())
      costs[q.Fields(0).AsString()] = {q.Fields(1).AsFloat(), q.Fields(2).AsFloat()};
    q.Close();
    return costs;
  }
  // TOP (run size 10, batch 0) <- 2 x SUB per unit, 5 BOLT per run, 1 SHIP descriptor; outputs of 20% and 30%.
  // SUB (run size 0, batch 2) <- 4 LEAF per batch with 10% scrap. Both have a sequence at WELD; TOP also an
  // outside one costing 7.
  void ThreeLevels() {
    Item("TOP", "M", 0, 10);
    Item("SUB", "M", 0, 0);
    Item("LEAF", "P", 3);
    Item("BOLT", "P", 0.5);
    Item("OUT1", "P");
    Item("OUT2", "P");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNITCOST) VALUES ('FREIGHT', 'Freight', 'SHIP', 5)");
    // TOP's batch of 0 counts as 1, so its usage of 2 SUB means 2 for each unit. SUB's batch of 2
    // halves its usage instead: 4 LEAF make two SUB.
    Bill(1, "TOP", "R1", 0);
    Bill(2, "SUB", "A", 2);
    Line(1, "TOP", "SUB", "V", 2);
    Line(1, "TOP", "BOLT", "F", 5);
    Line(1, "TOP", "FREIGHT", "V", 1, 0, "D");
    Line(1, "TOP", "OUT1", "V", 1, 0, "S", "Output", 20);
    Line(1, "TOP", "OUT2", "V", 1, 0, "S", "Output", 30);
    Line(2, "SUB", "LEAF", "V", 4, 10);
    Stage(1, "10", 2, 0.5, 4);
    Stage(1, "20", 0, 0, 0, "T", 7);
    Stage(2, "10", 1, 1, 4);
  }
  int line_ = 0;
};

// Expected cost of one stage for one unit: the planned cost of the whole run divided by the run
// size. The rates 15, 60 and 12 repeat what SetUp's shop rates and factors give, so the two have
// to be changed together.
double PerUnit(int kind, double setupHours, double runSize, double utilization, double partsHour) {
  const double rate = kind == core::ckSetup ? 15 : kind == core::ckLabor ? 60 : 12;
  return core::CalcCostElement(kind, rate, setupHours, 0, runSize, utilization, partsHour).PlannedCost / runSize;
}

TEST_F(BomRollupTest, ASingleRollupCostsEachLevelAndCarriesTheTotalsIntoTheItems) {
  ThreeLevels();
  RunSingleRollup("TOP", "R1");

  // SUB: run size 1; 4 per batch of 2 with 10% scrap = 2.2 LEAF at 3.
  const double subSetup = PerUnit(core::ckSetup, 1, 1, 1, 4), subLabor = PerUnit(core::ckLabor, 1, 1, 1, 4),
               subOh = PerUnit(core::ckFixedOverhead, 1, 1, 1, 4);
  EXPECT_DOUBLE_EQ(subSetup, 15);  // 1 h x 15
  EXPECT_DOUBLE_EQ(subLabor, 15);  // 1 / 4 h x 60
  EXPECT_DOUBLE_EQ(subOh, 15);     // (0.25 + 1) h x 12
  auto sub = Costs("SUB");
  EXPECT_EQ(sub.size(), 7u);
  EXPECT_DOUBLE_EQ(sub["Setup."].first, subSetup);
  EXPECT_DOUBLE_EQ(sub["Labor."].first, subLabor);
  EXPECT_DOUBLE_EQ(sub["FixOH."].first, subOh);
  EXPECT_DOUBLE_EQ(sub["Mat."].second, 2.2 * 3);
  // 45 is set-up, labour and overhead at 15 each, and 6.6 is the material. SUB has no outputs, so
  // the full 51.6 becomes its cost.
  const double subTotal = 45 + 6.6;
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'SUB'"), subTotal);

  // TOP per unit of its run of 10: 10 / 2 = 5 run hours; 2 SUB a unit, 5 BOLT a run, one freight a unit.
  auto top = Costs("TOP");
  EXPECT_DOUBLE_EQ(top["Setup."].first, PerUnit(core::ckSetup, 2, 10, 0.5, 4));
  EXPECT_DOUBLE_EQ(top["Setup."].first, 2 * 15 / 10.0);
  EXPECT_DOUBLE_EQ(top["Labor."].first, 5 * 60 / 10.0);
  EXPECT_DOUBLE_EQ(top["FixOH."].first, (5 + 2) * 12 / 10.0);
  // The outside stage costs 7 for each unit and is not divided by the run of 10.
  EXPECT_DOUBLE_EQ(top["Subcon."].first, 7);
  EXPECT_DOUBLE_EQ(top["Setup."].second, 2 * subSetup);
  EXPECT_DOUBLE_EQ(top["Labor."].second, 2 * subLabor);
  EXPECT_DOUBLE_EQ(top["FixOH."].second, 2 * subOh);
  // The 5 BOLT are used once for the whole run, so each unit bears 5 x 0.5 / 10 = 0.25.
  EXPECT_DOUBLE_EQ(top["Mat."].second, 2 * 6.6 + 5 * 0.5 / 10);
  EXPECT_DOUBLE_EQ(top["Ship."].second, 5);
  EXPECT_DOUBLE_EQ(top["Misc."].first + top["Misc."].second, 0);
  double topTotal = 0;
  for (const auto& [type, c] : top) topTotal += c.first + c.second;
  // TOP's own routing gives 48.4, two SUB add 103.2, and bolts and freight 5.25, which makes
  // 156.85; the item then receives half of that. The tolerance allows for rounding when the parts
  // are added in a different order.
  EXPECT_NEAR(topTotal, 3 + 30 + 8.4 + 7 + 2 * subTotal + 0.25 + 5, 1e-9);
  // The primary output keeps 100 - 20 - 30 per cent.
  EXPECT_NEAR(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'TOP'"), topTotal * 0.5, 1e-9);
  // Rolling up TOP stamps SUB's revision too, since SUB is costed on the way.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM BOMMASTER WHERE ROLL_UPD_DATE IS NOT NULL"), 2);

  // The detail lists the same elements the breakdown sums.
  EXPECT_NEAR(Number("SELECT SUM(THISLEVEL + ROLLEDUP) FROM SP_ROLLUP_BASE('TOP', 'R1', 0)"), topTotal, 1e-9);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SP_ROLLUP_BASE('TOP', 'R1', 0) WHERE BOMELEMENT = 'ROUTING' AND "
                   "SUBELEMENT = '20' AND COSTTYPE = 'Subcon.'"),
            1);
}

TEST_F(BomRollupTest, AManufacturedComponentIsCostedOncePerRunAndABatchReplacesEveryBreakdown) {
  ThreeLevels();
  Item("OLD", "P", 9);
  // OLD is in no bill, so nothing writes a new breakdown for it. Its row can disappear only
  // because the batch clears all of ITEMCOST.
  Exec("INSERT INTO ITEMCOST (UNIQNUM, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) VALUES (1, 'OLD', 'Mat.', 9, 0)");
  RunBatchRollup();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST WHERE ITEMCODE = 'OLD'"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST WHERE ITEMCODE = 'SUB'"), 7);
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'SUB'"), 51.6);
  EXPECT_GT(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'TOP'"), 51.6);
}

TEST_F(BomRollupTest, ACircularStructureFailsNamingAnItemAndLeavesTheBreakdownsAsTheyWere) {
  Item("A", "M");
  Item("B", "M");
  Bill(1, "A", "R", 1);
  Bill(2, "B", "R", 1);
  Line(1, "A", "B", "V", 1);
  Line(2, "B", "A", "V", 1);
  // A breakdown from an earlier run. It has to survive both failures, which shows that a failed
  // run undoes whatever it had already changed.
  Exec("INSERT INTO ITEMCOST (UNIQNUM, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) VALUES (1, 'A', 'Mat.', 4, 0)");
  // The plus sign turns each lambda into a plain function pointer; two lambdas have different
  // types and could not share one braced list.
  for (auto run : {+[] { RunSingleRollup("A", "R"); }, +[] { RunBatchRollup(); }}) {
    try {
      run();
      ADD_FAILURE() << "no error";
    } catch (const core::EVyxError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Unexpected BOM Rollup error: ", 0), 0u) << message;
      EXPECT_NE(message.find("Circular bill of material at item A"), std::string::npos) << message;
    }
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST"), 1);
    EXPECT_EQ(Number("SELECT THISLEVEL FROM ITEMCOST WHERE ITEMCODE = 'A'"), 4);
    // A transaction left open by the first failure would take in the second run as well.
    EXPECT_FALSE(Company().InTransaction());
  }
}

TEST_F(BomRollupTest, CancellingTheBatchCommitsTheParentsRolledSoFar) {
  for (const char* p : {"R1", "R2", "R3"}) Item(p, "M", 0, 1);
  Item("LEAF", "P", 2);
  double no = 0;
  for (const char* p : {"R1", "R2", "R3"}) {
    Bill(++no, p, "A", 1);
    Line(no, p, "LEAF", "V", no);
  }
  int maximum = -1;
  std::vector<std::string> texts;
  bom::TBatchRollupHooks hooks;
  hooks.Started = [&](int total) { maximum = total; };
  // Step receives the number of parents finished and returns whether to go on. It returns true at
  // 0 and false at 1, so R1 is completed and R2 and R3 are not costed.
  hooks.Step = [&](int done, const std::string& text) {
    texts.push_back(text);
    return done < 1;  // cancel after the first parent
  };
  const bom::TBatchRollupResult result = bom::RunBatchRollupWithProgress(hooks);
  EXPECT_EQ(maximum, 3);
  EXPECT_TRUE(result.Canceled);
  EXPECT_EQ(result.Done, 1);
  EXPECT_EQ(result.Text.rfind("ROLLUP CANCELED ...\r\n\r\nStarted: ", 0), 0u) << result.Text;
  EXPECT_NE(result.Text.find("\r\n\r\nCanceled: "), std::string::npos);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().rfind("Rolling up R1\r\n\r\nStarted: ", 0), 0u) << texts.front();
  // Committed, and carried into the items by the update of all.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'R1'"), 2);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST WHERE ITEMCODE IN ('R2', 'R3')"), 0);
  EXPECT_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'R2'"), 0);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(BomRollupTest, ABatchWithoutTopLevelParentsStartsNothing) {
  bool stepped = false;
  bom::TBatchRollupHooks hooks;
  // The assignment doubles as the return value, so a single call would set the flag and also let
  // the batch continue.
  hooks.Step = [&](int, const std::string&) { return stepped = true; };
  const bom::TBatchRollupResult result = bom::RunBatchRollupWithProgress(hooks);
  EXPECT_EQ(result.Total, 0);
  EXPECT_FALSE(stepped);
  EXPECT_TRUE(result.Text.empty());
}

TEST_F(BomRollupTest, TheDetailListsTheDefaultRevisionsCostElementsAndFocusesWhatWasAskedFor) {
  ThreeLevels();
  RunSingleRollup("TOP", "R1");
  auto* detail = ui::Create<bom::TfrmBomRollupDetail>(&ui::Application());
  // A blank revision stands for the item's default, which the next check finds to be R1.
  detail->LoadRows("TOP", " ");
  EXPECT_EQ(detail->Revision(), "R1");
  db::TQuery& q = detail->qryRollupBase;
  int rows = 0;
  for (q.First(); !q.Eof(); q.Next(), ++rows) {
    EXPECT_FALSE(q.FieldByName("THISLEVEL").AsFloat() == 0 && q.FieldByName("ROLLEDUP").AsFloat() == 0)
        << q.FieldByName("SUBELEMENT").AsString() << " " << q.FieldByName("COSTTYPE").AsString();
  }
  // Outside sequence 20 has no set-up, labour or overhead rows; SUB brings its four classes, BOLT and FREIGHT one.
  EXPECT_EQ(rows, 3 + 1 + 4 + 1 + 1);
  EXPECT_FALSE(detail->lblBatch->Visible());  // batch 0

  detail->Position(bom::rdmComponents, "BOLT");
  EXPECT_EQ(q.FieldByName("SUBELEMENT").AsString(), "BOLT");
  // A component that is not in the list moves the cursor from BOLT to the first row and raises no
  // error.
  detail->Position(bom::rdmComponents, "NOSUCH");
  EXPECT_EQ(q.RecNo(), 1);
  // The class is asked for without the full stop that ends its stored code, and FREIGHT is the
  // component that carries it.
  detail->Position(bom::rdmCostClass, "Ship");
  EXPECT_EQ(q.FieldByName("SUBELEMENT").AsString(), "FREIGHT");
  EXPECT_EQ(detail->grdBOMCosts->GroupedColumns().size(), 1u);

  try {
    detail->LoadRows("  ", "R1");
    ADD_FAILURE();
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "BOM Rollup Detail attempted to display details for a blank Item ID");
  }
  detail->Free();
}

TEST_F(BomRollupTest, TheBreakdownShowsEachClassAsASliceAndNothingForAnItemCostingNothing) {
  ThreeLevels();
  RunSingleRollup("TOP", "R1");
  auto* breakdown = ui::Create<bom::TfrmFixedCostBD>(&ui::Application());
  breakdown->LoadItem("SUB");
  EXPECT_EQ(breakdown->Caption(), "Fixed Cost Breakdown for : SUB");
  EXPECT_EQ(breakdown->chtCost->Series(0)->Count(), 7);
  // The slices are shares of one total and must add up to 100. Classes that cost nothing, such as
  // subcontracting for SUB, still count among the seven.
  double percent = 0;
  for (breakdown->qryCost.First(); !breakdown->qryCost.Eof(); breakdown->qryCost.Next())
    percent += breakdown->qryCost.FieldByName("TOTALCPER").AsFloat();
  EXPECT_NEAR(percent, 100, 1e-9);
  // Only the item's cost is cleared; its seven ITEMCOST rows stay. The empty result therefore
  // comes from the cost of 0, which leaves no total to take shares of.
  Exec("UPDATE ITEM SET COST = 0 WHERE ITEMCODE = 'SUB'");
  breakdown->LoadItem("SUB");
  EXPECT_TRUE(breakdown->qryCost.IsEmpty());
  EXPECT_EQ(breakdown->chtCost->Series(0)->Count(), 0);
  breakdown->Free();
}

TEST_F(BomRollupTest, TheStockItemsEstimatedCostDetailIsTheBreakdownBroughtToTheFrontWhenOpen) {
  ThreeLevels();
  RunSingleRollup("TOP", "R1");
  bom::InstallBomCommands();
  testing_support::TModalScript modals;
  std::vector<std::string> shown;
  // Runs while the form is open. If the call inside opened a second window, this handler would run
  // again and add another caption to the list.
  modals.On<bom::TfrmFixedCostBD>([&](bom::TfrmFixedCostBD& form) {
    shown.push_back(form.Caption());
    EXPECT_EQ(form.chtCost->Series(0)->Count(), 7);
    EXPECT_EQ(bom::TfrmFixedCostBD::Instance(), &form);
    // A second click while it is up opens no second window.
    EXPECT_TRUE(coreui::ShowEstCostDetail("SUB"));
    form.SetModalResult(ui::mrCancel);
  });
  EXPECT_TRUE(coreui::ShowEstCostDetail("SUB"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Est Cost Detail for : SUB"}));
  EXPECT_EQ(bom::TfrmFixedCostBD::Instance(), nullptr);
  // The installed procedure outlives the test unless it is removed, so it is replaced by an empty
  // one.
  coreui::SetShowEstCostDetailProc({});
}

// What a batch leaves behind: each item's cost and breakdown, exactly, and the revisions it stamped.
struct TRollupResult {
  std::map<std::string, double> costs;
  std::map<std::pair<std::string, std::string>, std::pair<double, double>> breakdowns;
  std::set<double> stamped;
  // Compares the numbers exactly, without a tolerance: two ways of computing a batch must store
  // equal values, not merely close ones.
  bool operator==(const TRollupResult&) const = default;
};

TRollupResult ReadRollupResult(db::TDatabase& company) {
  TRollupResult r;
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = "SELECT ITEMCODE, COST FROM ITEM";
  // A null cost is kept as -1, so that it does not compare equal to a cost of 0.
  for (q.Open(); !q.Eof(); q.Next()) r.costs[q.Fields(0).AsString()] = q.Fields(1).IsNull() ? -1 : q.Fields(1).AsFloat();
  q.Close();
  q.SQL = "SELECT ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP FROM ITEMCOST";
  for (q.Open(); !q.Eof(); q.Next())
    r.breakdowns[{q.Fields(0).AsString(), q.Fields(1).AsString()}] = {q.Fields(2).AsFloat(), q.Fields(3).AsFloat()};
  q.Close();
  q.SQL = "SELECT BOMMNO FROM BOMMASTER WHERE ROLL_UPD_DATE IS NOT NULL";
  for (q.Open(); !q.Eof(); q.Next()) r.stamped.insert(q.Fields(0).AsFloat());
  q.Close();
  return r;
}

TEST_F(BomRollupTest, TheUpdateOfAllCarriesWhatWalkingTheStructuresAgainWouldCarry) {
  ThreeLevels();
  // A second parent of SUB, and a made component whose bill names no revision of its own (costed at its cost).
  Item("TOP2", "M", 0, 4);
  Item("NOREV", "M", 1.5);
  Bill(3, "TOP2", "A", 3);
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (4, 'NOREV', 'GONE')");
  Line(3, "TOP2", "SUB", "V", 2, 5);
  Line(3, "TOP2", "NOREV", "F", 2);
  Line(3, "TOP2", "OUT1", "V", 1, 0, "S", "Output", 10);
  Stage(3, "10", 0.5, 1, 2);
  // The long way: the same batch, with the update walking every structure again.
  Company().StartTransaction();
  Exec("DELETE FROM ITEMCOST");
  Exec("EXECUTE PROCEDURE SP_ROLLUP_ALL");
  // A USER_TRANSACTION variable lasts only as long as its transaction. It must be set in the one
  // that runs the update, and it is gone by the time the normal batch starts.
  Exec("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'BOM_ROLLUP_OTHER_REVISION', '1') FROM RDB$DATABASE");
  Exec("EXECUTE PROCEDURE SP_ROLL_UPD_ALL");
  Company().Commit();
  const TRollupResult walked = ReadRollupResult(Company());
  ASSERT_EQ(walked.stamped.size(), 3u);
  // Wipes what the first run stored, so the second cannot pass on leftovers. NOREV keeps its 1.5,
  // because that cost is an input to TOP2 and not a result.
  Exec("UPDATE ITEM SET COST = 0 WHERE MORP = 'M' AND ITEMCODE <> 'NOREV'");
  Exec("UPDATE BOMMASTER SET ROLL_UPD_DATE = NULL");
  RunBatchRollup();
  EXPECT_TRUE(ReadRollupResult(Company()) == walked);
  // OUT1 takes 10% of TOP2, so the item itself keeps 0.9 of its breakdown.
  EXPECT_NEAR(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'TOP2'"),
              Number("SELECT SUM(THISLEVEL + ROLLEDUP) FROM ITEMCOST WHERE ITEMCODE = 'TOP2'") * 0.9, 1e-9);
}

TEST_F(BomRollupTest, AnotherRevisionRolledInTheTransactionLeavesTheUpdateOfAllToFindTheLoop) {
  // A's default revision R uses B and B's uses A; A's revision X uses nothing.
  Item("A", "M");
  Item("B", "M");
  Bill(1, "A", "R", 1);
  Bill(2, "B", "R", 1);
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (1101, 1, 'X', 'A', 1)");
  Line(1, "A", "B", "V", 1);
  Line(2, "B", "A", "V", 1);
  Company().StartTransaction();
  // The calls share one transaction. A is costed by X, which uses nothing, so B then takes A as
  // done and meets no loop. Only the update, which follows the default revisions, goes from A to B
  // and back to A.
  Exec("EXECUTE PROCEDURE SP_ROLLUP_ITEMCOST('A', 'X', 1, NULL)");
  Exec("EXECUTE PROCEDURE SP_ROLLUP_ITEMCOST('B', 'R', 1, NULL)");  // A counts as done
  try {
    Exec("EXECUTE PROCEDURE SP_ROLL_UPD_ALL");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Circular bill of material at item A"), std::string::npos) << e.what();
  }
  Company().Rollback();
}

TEST_F(BomRollupTest, ABatchCarriesAnItemByOneRevisionWhenItHasTwoBillsOrTwoRevisionsOfOneName) {
  // The first case gives P a second bill with revision B; the second adds another revision called
  // A to the same bill.
  const std::vector<std::vector<std::string>> extra = {
      {"INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (2, 'P', 'B')",
       "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (1002, 2, 'B', 'P', 1)"},
      {"INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (1101, 1, 'A', 'P', 1)"}};
  for (const std::vector<std::string>& statements : extra) {
    Exec("DELETE FROM BOMDEL");
    Exec("DELETE FROM BOMMASTER");
    Exec("DELETE FROM BOMLIST");
    Exec("DELETE FROM ITEM");
    Item("P", "M");
    Item("LEAF", "P", 2);
    Bill(1, "P", "A", 1);
    for (const std::string& sql : statements) Exec(sql);
    Line(1, "P", "LEAF", "V", 1);
    // MAX(BOMMNO) picks the revision added by the case, 1002 or 1101. Its output of 50% makes it
    // cost differently from the first revision, so it matters that only one of the two is used and
    // stamped.
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, COSTRATIO) VALUES "
         "(GEN_ID(NEXTUNIID, 1), (SELECT MAX(BOMMNO) FROM BOMMASTER), 'P', 'LEAF', 'S', 'Output', 9, 1, 50)");
    RunBatchRollup();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM BOMMASTER WHERE ROLL_UPD_DATE IS NOT NULL"), 1) << statements.back();
  }
}

// Beside the three levels: a second parent of SUB with a run size of 0, batch 0 and the same item twice, a made
// component without a revision and one without a default revision named, a missing component, a descriptor
// known only by its line's type and one of an unknown class, sequences at a missing work centre and without
// rates, an output without a ratio, and a made item that nothing uses.
TEST_F(BomRollupTest, TheBatchComputedAtOnceWritesWhatTheProceduresWrite) {
  ThreeLevels();
  Item("TOP2", "M", 0, 0);
  Item("NOREV", "M", 1.5);
  Item("NODEF", "M", 2.5);
  Item("LONE", "M", 0, 3);
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNITCOST) VALUES ('ODD', 'Odd', 'Other', 4)");
  Bill(3, "TOP2", "A", 0);
  Bill(5, "LONE", "L", 4);
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (4, 'NOREV', 'GONE')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (6, 'NODEF')");
  Line(3, "TOP2", "SUB", "V", 2, 5);
  Line(3, "TOP2", "SUB", "F", 1.5, 2);
  Line(3, "TOP2", "NOREV", "F", 2);
  Line(3, "TOP2", "NODEF", "V", 3);
  Line(3, "TOP2", "GHOST", "V", 1);
  Line(3, "TOP2", "LABOURHIRE", "V", 0.5, 0, "D");
  Line(3, "TOP2", "ODD", "V", 2, 10, "D");
  Line(3, "TOP2", "OUT1", "V", 1, 0, "S", "Output", 10);
  Line(3, "TOP2", "OUT2", "V", 1, 0, "S", "Output");
  Line(5, "LONE", "LEAF", "V", 7, 3);
  // The helper cannot write these two states: a class given on the line for a descriptor that has
  // no DESCRIPT record, and a ratio that is null instead of 0.
  Exec("UPDATE BOMDEL SET DESCTYPE = 'labor' WHERE CITEMCODE = 'LABOURHIRE'");
  Exec("UPDATE BOMDEL SET COSTRATIO = NULL WHERE CITEMCODE = 'OUT2' AND PITEMCODE = 'TOP2'");
  Stage(3, "10", 0.5, 1, 2);
  Stage(3, "05", 1, 0, 0);
  Stage(3, "30", 0, 0, 0, "T", 3);
  // Inserted by hand because Stage places everything at WELD. 1005 is the revision of LONE.
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, SETUPHOURS, UTILIZATION, PARTSHOUR) "
       "VALUES (GEN_ID(NEXTUNIID, 1), 1005, '10', 'NOWHERE', 2, 1, 5)");
  Stage(5, "20", 0.25, 0.8, 6);
  // Keeps the starting costs, because they are also input: a made component without a usable
  // revision is costed at the cost it already has.
  const TRollupResult before = ReadRollupResult(Company());

  Company().StartTransaction();
  Exec("DELETE FROM ITEMCOST");
  Exec("EXECUTE PROCEDURE SP_ROLLUP_ALL");
  Exec("EXECUTE PROCEDURE SP_ROLL_UPD_ALL");
  Company().Commit();
  const TRollupResult byProcedures = ReadRollupResult(Company());
  // TOP, SUB, TOP2 and LONE have a default revision that can be stamped; NOREV and NODEF have
  // none.
  ASSERT_EQ(byProcedures.stamped.size(), 4u);
  // Both runs have to start from the same costs. The -1 used for null is not written back here,
  // because Item gives every item a cost.
  for (const auto& [item, cost] : before.costs) Exec("UPDATE ITEM SET COST = ? WHERE ITEMCODE = ?", {cost, item});
  Exec("UPDATE BOMMASTER SET ROLL_UPD_DATE = NULL");

  // Opening the transaction, clearing the old breakdowns and committing are left to the caller,
  // just as in the run with the procedures.
  Company().StartTransaction();
  Exec("DELETE FROM ITEMCOST");
  EXPECT_TRUE(bom::RollUpAllItemsAtOnce(Company()));
  Company().Commit();
  const TRollupResult atOnce = ReadRollupResult(Company());
  EXPECT_EQ(atOnce.costs, byProcedures.costs);
  EXPECT_EQ(atOnce.breakdowns, byProcedures.breakdowns);
  EXPECT_EQ(atOnce.stamped, byProcedures.stamped);
  // Five items with seven classes each need 35 different numbers, and UNIID has to repeat UNIQNUM.
  // IS DISTINCT FROM also counts a row in which only one of the two is null.
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT UNIQNUM) FROM ITEMCOST"), 5 * 7);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST WHERE UNIID IS DISTINCT FROM UNIQNUM"), 0);
}

// What the procedures' short way does not hold for is left to them, with nothing written.
TEST_F(BomRollupTest, TheBatchAtOnceLeavesLoopsAndSecondBillsToTheProcedures) {
  // In turn, B uses A and closes a loop, A gets a second bill, and A gets a second revision that
  // is also called R.
  const std::vector<std::vector<std::string>> cases = {
      {"INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(9001, 1002, 'B', 'A', 'S', 'Input', 1, 1)"},
      {"INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (3, 'A', 'R')"},
      {"INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (1101, 1, 'R', 'A', 1)"}};
  for (const std::vector<std::string>& statements : cases) {
    for (const char* table : {"ITEMCOST", "BOMDEL", "BOMMASTER", "BOMLIST", "ITEM"})
      Exec(std::string("DELETE FROM ") + table);
    Item("A", "M");
    Item("B", "M");
    Bill(1, "A", "R", 1);
    Bill(2, "B", "R", 1);
    Line(1, "A", "B", "V", 1);
    for (const std::string& sql : statements) Exec(sql);
    Company().StartTransaction();
    // A false return means the caller must use the procedures. The counts are read before the
    // rollback, which would otherwise hide rows that had been written.
    EXPECT_FALSE(bom::RollUpAllItemsAtOnce(Company())) << statements.front();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMCOST"), 0);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM BOMMASTER WHERE ROLL_UPD_DATE IS NOT NULL"), 0);
    Company().Rollback();
  }
}

TEST(BomRollupTexts, DurationsUseSingularAndPluralWords) {
  const double second = 1.0 / 86400;
  struct Case {
    double days;
    // A part that is exactly 1 loses its digit and keeps only the singular word: 3660.5 seconds
    // are 1 hour, 1 minute and 0.50 seconds, and blanks stand where the two ones would be. Seconds
    // keep their number, with two decimals.
    const char* text;
  } cases[] = {{3660.5 * second, " Hr  Min 0.50 Sec"},
               {(2 * 3600 + 3 * 60 + 4) * second, "2 Hrs 3 Mins 4.00 Secs"},
               {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(bom::FormatDuration(c.days), c.text) << c.days;
}

TEST(BomRollupTexts, TimingShowsOnlyPositiveParts) {
  const base::TDateTime start(46000.5);
  // With equal times nothing has elapsed, so that part is left out instead of being shown as zero.
  EXPECT_EQ(bom::BuildTimingText(4, 0, start, start).find("Elapsed"), std::string::npos);
  // 60 seconds for 2 of 4 parents make an average of 30, and the 2 still to do need another 60.
  // The estimate is therefore one minute, written as the bare singular word.
  const std::string text = bom::BuildTimingText(4, 2, start + 60.0 / 86400, start);
  EXPECT_NE(text.find("\r\n\r\nElapsed:  Min "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nAverage: 30.00 Secs"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nEstimate:  Min "), std::string::npos) << text;
}

}  // namespace
