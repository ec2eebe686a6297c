/*
 * Tests how the costs of a stage are worked out, first the pure calculation of one cost element
 * and then the refresh of stored cost rows. The refresh has two separate steps:
 * UpdateStageCostRates writes the rates of the work centre into COSTRATES, and
 * UpdateStagePlannedCosts multiplies whatever rate it finds there by the hours of the stage. The
 * fixture seeds the cost rows with a rate of 7, which makes visible which step has touched a row.
 */
#include "core/data/jobs/stage_cost_element.h"

#include <gtest/gtest.h>

#include "core/data/jobs/job_stages.h"
#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

TEST(CalcCostElementTest, EachKindPlansItsShareOfQuantityAndSetup) {
  struct Case {
    int kind;
    const char *refId, *types;
    double qtyCost, qtyTimeCost, setupCost;
  };
  // Rate 12, 2 set-up hours, 4 made of 10 ordered, 0.5 x 5 = 2.5 an hour.
  const Case cases[] = {{ckSetup, "Setup", "SETUP", 0, 0, 24},
                        {ckLabor, "Labor", "LABOR", 4 / 2.5 * 12, 10 / 2.5 * 12, 0},
                        {ckFixedOverhead, "Mfg OH", "FIXOH", 4 / 2.5 * 12, 10 / 2.5 * 12, 24},
                        {ckVariableOverhead, "Variable OH", "VAROH", 4 / 2.5 * 12, 10 / 2.5 * 12, 24}};
  for (const Case& c : cases) {
    // Four made at 2.5 an hour take 1.6 hours, or 19.2 at rate 12. Ten ordered take 4 hours, or
    // 48, and 2 set-up hours cost 24. An overhead element is therefore planned at 72, labour at 48
    // and set-up at 24.
    const TCostElement e = CalcCostElement(c.kind, 12, 2, 4, 10, 0.5, 5);
    EXPECT_EQ(e.RefId, c.refId);
    EXPECT_EQ(e.Types, c.types);
    EXPECT_DOUBLE_EQ(e.QtyCost, c.qtyCost) << c.types;
    EXPECT_DOUBLE_EQ(e.Cost, c.qtyCost) << c.types;
    EXPECT_DOUBLE_EQ(e.QtyTimeCost, c.qtyTimeCost) << c.types;
    EXPECT_DOUBLE_EQ(e.SetupCost, c.setupCost) << c.types;
    // The plan uses the time for the ordered quantity, while Cost above follows the quantity made.
    EXPECT_DOUBLE_EQ(e.PlannedCost, c.qtyTimeCost + c.setupCost) << c.types;
    EXPECT_EQ(e.HourCost, 0);
  }
  EXPECT_EQ(CalcCostElement(ckFixedOverhead, 12, 2, 4, 10, 0.5, 5).Descript, "Mfg Overhead");
}

TEST(CalcCostElementTest, WithoutARateOfWorkOnlyTheSetupIsPlanned) {
  // Utilization times parts per hour is the divisor, so a 0 in either one has to be caught. What
  // remains is the set-up of 3 hours at 10.
  for (auto [utilization, partsPerHour] : {std::pair{0.0, 5.0}, std::pair{1.0, 0.0}}) {
    const TCostElement e = CalcCostElement(ckFixedOverhead, 10, 3, 4, 10, utilization, partsPerHour);
    EXPECT_EQ(e.QtyCost, 0);
    EXPECT_EQ(e.QtyTimeCost, 0);
    EXPECT_DOUBLE_EQ(e.PlannedCost, 30);
  }
}

class StageCostRefreshTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES (1, 30, 12)");
    // With the shop rates 30 and 12 this gives labour 30 x 2 = 60 and set-up 30 x 0.5 = 15. No
    // overhead factor is given, and the overhead rate stays at 12.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP) VALUES ('WELD', 2, 0.5)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
  }
  // Each stage has 20 ordered and 2 set-up hours, and by default makes 4 parts an hour.
  void Stage(double ref, const char* wc, double utilization = 1, double partsPerHour = 4) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ORDERQTY, SETUPHOURS, UTILIZATION, PARTSHOUR) "
         "VALUES (?, 'J1', '01-A', ?, 20, 2, ?, ?)",
         {ref, wc, utilization, partsPerHour});
    for (const char* type : {"SETUP", "LABOR", "FIXOH", "VAROH"})
      Exec("INSERT INTO STAGECOST (UNIID, REFNO, JOBNO, TYPES, COSTRATES) VALUES (GEN_ID(NEXTUNIID, 1), ?, 'J1', ?, 7)",
           {ref, type});
  }
  // The inner query sorts by type and the cast fixes two decimals, so that the list can be
  // compared as one text.
  std::string Rates(double ref) {
    return Text("SELECT LIST(TYPES || '=' || CAST(COSTRATES AS NUMERIC(9,2)), ',') FROM (SELECT TYPES, COSTRATES "
                "FROM STAGECOST WHERE REFNO = :P1 ORDER BY TYPES)",
                {ref});
  }
  double Planned(double ref, const char* type) {
    return Number("SELECT PLANNEDCOST FROM STAGECOST WHERE REFNO = :P1 AND TYPES = :P2", {ref, type});
  }
};

TEST_F(StageCostRefreshTest, TheWorkCentreRatesComeFromTheShopRatesTimesItsFactors) {
  EXPECT_EQ(Text("SELECT WORKCENTERNAME || '|' || WC_LABOR_RATE || '|' || WC_SETUP_RATE || '|' || WC_OH_RATE "
                 "FROM SP_WC_RATES('WELD')"),
            "WELD|60.00000000000000|15.00000000000000|12.00000000000000");
  // An unknown work centre gives no row at all, not a row of zeros.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SP_WC_RATES('NOSUCH')"), 0);

  // The order form plans a sequence with the same rates; an unknown work centre plans nothing.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (50, 'J2', '01-A')");
  InsertStageCost("01-A", "J2", "WELD", 50, 2, 20, 0, 4, 1);
  // Set-up is 2 x 15 = 30, labour 5 hours x 60 = 300, and overhead 5 x 12 + 2 x 12 = 84, together
  // 414.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM STAGE WHERE REFNO = 50"), 2 * 15 + 20 / 4.0 * 60 + 20 / 4.0 * 12 + 2 * 12);
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (51, 'J2', '02-B')");
  InsertStageCost("02-B", "J2", "NOSUCH", 51, 2, 20, 0, 4, 1);
  EXPECT_EQ(Number("SELECT COST FROM STAGE WHERE REFNO = 51"), 0);
}

TEST_F(StageCostRefreshTest, RatesFollowTheWorkCentreAndOutsideOnesChargeOne) {
  Stage(1, "WELD");
  Stage(2, "PLATER");
  Stage(3, "NOSUCH");
  UpdateStageCostRates("", 1);
  UpdateStageCostRates("", 2);
  UpdateStageCostRates("", 3);
  // The refresh leaves variable overhead alone, so that row keeps its 7 in all three stages.
  EXPECT_EQ(Rates(1), "FIXOH=12.00,LABOR=60.00,SETUP=15.00,VAROH=7.00");
  EXPECT_EQ(Rates(2), "FIXOH=1.00,LABOR=1.00,SETUP=1.00,VAROH=7.00");
  // An unknown work centre sets the rates to 0 and does not leave the old 7 standing.
  EXPECT_EQ(Rates(3), "FIXOH=0.00,LABOR=0.00,SETUP=0.00,VAROH=7.00");
}

TEST_F(StageCostRefreshTest, PlannedCostsFollowTheQuantityRateOfWorkAndSetup) {
  Stage(1, "WELD");        // 20 / (1 x 4) = 5 hours; rates 7 until refreshed
  Stage(2, "WELD", 0, 4);  // no rate of work
  // The rates were not refreshed, so the seeded 7 must be used and not the rates of WELD.
  UpdateStagePlannedCosts("", 1);
  UpdateStagePlannedCosts("", 2);
  EXPECT_DOUBLE_EQ(Planned(1, "SETUP"), 2 * 7);
  EXPECT_DOUBLE_EQ(Planned(1, "LABOR"), 5 * 7);
  EXPECT_DOUBLE_EQ(Planned(1, "FIXOH"), 5 * 7 + 2 * 7);
  EXPECT_DOUBLE_EQ(Planned(1, "VAROH"), 5 * 7 + 2 * 7);
  // The set-up row also gets the quantity-time cost of 5 x 7 = 35, but its planned cost above
  // counts the 2 set-up hours alone.
  EXPECT_DOUBLE_EQ(Number("SELECT QTYTIMECOST FROM STAGECOST WHERE REFNO = 1 AND TYPES = 'SETUP'"), 5 * 7);
  EXPECT_DOUBLE_EQ(Planned(2, "LABOR"), 0);
  // Without a rate of work the overhead keeps its set-up part of 14, while labour drops to 0.
  EXPECT_DOUBLE_EQ(Planned(2, "FIXOH"), 2 * 7);
  EXPECT_EQ(Number("SELECT SUM(QTYTIMECOST) FROM STAGECOST WHERE REFNO = 2"), 0);
}

}  // namespace
