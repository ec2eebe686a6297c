/*
 * Checks routing costs at three levels that must agree: the stored procedure
 * SP_ROUTING_COST_SUMMARY, the cost roll-up, and the inquiry screen with its grid footers. One
 * bill with three sequences is seeded for all the tests, and the expected figures are worked out
 * by hand from its hours, rates and factors. The screen tests inherit that data and add a form,
 * which is given its revision and quantity before the inquiry runs. A change to the seeded numbers
 * therefore alters expectations throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/routing/routing_costs_inq.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "platform/db/query.h"
#include "testing/ui/ui_script.h"

using namespace bom;

namespace {

// Bill P01 revision A: sequence 10 in house (2 set-up hours, 4 parts an hour at 80 %), 20 subcontracted
// (7.50 a part), 30 in house without a rate of work (1 set-up hour). Shop rates 40 labour and 10 overhead;
// WC1 has factors 1.5 set-up, 1 labour, 2 overhead, so it costs 60, 40 and 20 an hour.
class RoutingCostsTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    Bills(1);
    // Written as an upsert on the key, so the rates are set whether or not the defaults row
    // already exists. The hourly rates of a work centre are these times its factors: 40 x 1.5 = 60
    // for set-up, 40 x 1 = 40 for labour, 10 x 2 = 20 for overhead.
    Exec("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
         "VALUES (1, 40, 10) MATCHING (BOMDEFAULT_ID)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_LABOR, "
         "WC_COSTFACTOR_OH) VALUES ('WC1', 'F', 'T', 1.5, 1, 2)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_LABOR, "
         "WC_COSTFACTOR_OH) VALUES ('PLATER', 'T', 'T', 0, 0, 0)");
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, SETUPHOURS, "
         "PARTSHOUR, UTILIZATION) VALUES (920001, 910001, '10', 'WC1', 'CUT', 'F', 2, 4, 0.8)");
    // A subcontracted sequence is given a cost per part and no hours; the tests expect its hours
    // to come back as 0.
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, COST) VALUES "
         "(920002, 910001, '20', 'PLATER', 'ZINC', 'T', 7.5)");
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, SETUPHOURS, "
         "PARTSHOUR, UTILIZATION) VALUES (920003, 910001, '30', 'WC1', 'PACK', 'F', 1, 0, 1)");
  }
  using TRow = std::map<std::string, double>;
  // Returns the procedure's rows keyed by sequence, with their figures as doubles. A subcon of 1
  // includes the subcontracted sequences, and a unit of 1 asks for costs per part instead of for
  // the whole job. Two rows of the same sequence would fall together, so the size of the map
  // counts distinct sequences.
  std::map<std::string, TRow> Summary(double qty, int subcon, int unit) {
    db::TQuery q;
    q.DatabaseName = core::GetDatabaseName();
    q.SQL.SetText("SELECT * FROM SP_ROUTING_COST_SUMMARY('P01', 'A', :Q, :S, :U)");
    q.ParamByName("Q").SetAsFloat(qty);
    q.ParamByName("S").SetAsInteger(subcon);
    q.ParamByName("U").SetAsInteger(unit);
    q.Open();
    std::map<std::string, TRow> out;
    for (; !q.Eof(); q.Next()) {
      TRow &row = out[q.FieldByName("STAGE").AsString()];
      for (const char *f : {"JOB_QTY", "UTILIZATION", "HOURS_PER_PART", "PARTS_PER_HOUR", "SETUP_HOURS",
                            "HOURS_PER_ITEM", "LABOR_HOURS", "SETUP_COST", "LABOR_COST", "OH_COST", "SUBCON_COST",
                            "TOTAL_COST", "SHOP_LABOR_RATE", "SHOP_OH_RATE", "SETUP_FACTOR", "LABOR_FACTOR",
                            "OH_FACTOR", "SETUP_RATE", "LABOR_RATE", "OH_RATE", "STAGE_UID"})
        row[f] = q.FieldByName(f).AsFloat();
      // The flag is stored as 1 or 0 to fit the map of doubles.
      row["IS_OUTSIDE"] = q.FieldByName("IS_OUTSIDE").AsString() == "T";
    }
    return out;
  }
};

TEST_F(RoutingCostsTest, EachSequenceIsCostedByTheRuleInTotalAndPerUnit) {
  // Expected figures of one sequence for the whole job; the costs are divided by the quantity for
  // the per unit pass. For sequence 10, set-up is 2 x 60 = 120, labour 3.125 x 40 = 125, and
  // overhead (2 + 3.125) x 20 = 102.5, as overhead is charged on set-up and labour hours alike.
  struct Case {
    std::string stage;
    double hoursPerPart, hoursPerItem, laborHours, setupCost, laborCost, ohCost, subconCost;
  };
  // For 10 parts: sequence 10 works 10 x 0.25 / 0.8 = 3.125 hours; 30 has no rate of work, so only its set-up
  // and the overhead on it; 20 costs 10 x 7.50 and no shop hours.
  const std::vector<Case> cases = {{"10", 0.25, 0.3125, 3.125, 120, 125, 102.5, 0},
                                   {"20", 0, 0, 0, 0, 0, 0, 75},
                                   {"30", 0, 0, 0, 60, 0, 20, 0}};
  for (int unit : {0, 1}) {
    const auto rows = Summary(10, 1, unit);
    // Stops the test here if a sequence is missing, before the lookups with at() below would
    // throw.
    ASSERT_EQ(rows.size(), 3u);
    const double per = unit ? 10 : 1;
    for (const Case &c : cases) {
      SCOPED_TRACE("sequence " + c.stage + (unit ? " per unit" : " in total"));
      const TRow &r = rows.at(c.stage);
      EXPECT_EQ(r.at("JOB_QTY"), 10);
      EXPECT_DOUBLE_EQ(r.at("HOURS_PER_PART"), c.hoursPerPart);
      EXPECT_DOUBLE_EQ(r.at("HOURS_PER_ITEM"), c.hoursPerItem);
      EXPECT_DOUBLE_EQ(r.at("LABOR_HOURS"), c.laborHours);  // hours stay totals in both modes
      EXPECT_DOUBLE_EQ(r.at("SETUP_COST"), c.setupCost / per);
      EXPECT_DOUBLE_EQ(r.at("LABOR_COST"), c.laborCost / per);
      EXPECT_DOUBLE_EQ(r.at("OH_COST"), c.ohCost / per);
      EXPECT_DOUBLE_EQ(r.at("SUBCON_COST"), c.subconCost / per);
      EXPECT_DOUBLE_EQ(r.at("TOTAL_COST"), (c.setupCost + c.laborCost + c.ohCost + c.subconCost) / per);
      EXPECT_EQ(r.at("IS_OUTSIDE"), c.stage == "20");
      EXPECT_EQ(r.at("SHOP_LABOR_RATE"), 40);
      EXPECT_EQ(r.at("SHOP_OH_RATE"), 10);
    }
  }
  const auto summary = Summary(10, 1, 0);
  const TRow &inHouse = summary.at("10");
  EXPECT_EQ(inHouse.at("SETUP_FACTOR"), 1.5);
  EXPECT_EQ(inHouse.at("LABOR_FACTOR"), 1);
  EXPECT_EQ(inHouse.at("OH_FACTOR"), 2);
  EXPECT_EQ(inHouse.at("SETUP_RATE"), 60);
  EXPECT_EQ(inHouse.at("LABOR_RATE"), 40);
  EXPECT_EQ(inHouse.at("OH_RATE"), 20);
  EXPECT_EQ(inHouse.at("PARTS_PER_HOUR"), 4);
  EXPECT_EQ(inHouse.at("UTILIZATION"), 0.8);
  EXPECT_EQ(inHouse.at("SETUP_HOURS"), 2);
  EXPECT_EQ(inHouse.at("STAGE_UID"), 920001);
}

TEST_F(RoutingCostsTest, SubcontractedSequencesNeedTheFlagAndAQuantityOfZeroDividesByOne) {
  const auto inHouse = Summary(10, 0, 0);
  EXPECT_EQ(inHouse.size(), 2u);
  EXPECT_EQ(inHouse.count("20"), 0u);
  // Unit costs are asked for on purpose: with no parts the divisor becomes 1, so the full set-up
  // cost and the overhead on its 2 hours come back, 120 + 40 = 160.
  const auto none = Summary(0, 1, 1);
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none.at("10").at("LABOR_HOURS"), 0);
  EXPECT_DOUBLE_EQ(none.at("10").at("SETUP_COST"), 120);  // the set-up is spent for no parts as well
  EXPECT_DOUBLE_EQ(none.at("10").at("TOTAL_COST"), 120 + 2 * 20);
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL.SetText("SELECT COUNT(*) N FROM SP_ROUTING_COST_SUMMARY('P01', 'NOPE', 10, 1, 0)");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

// The roll-up's routing elements are the summary's unit costs at the item's run size.
TEST_F(RoutingCostsTest, TheRollUpCostsTheRoutingByTheSameRule) {
  // Gives the roll-up a run size of 8, the quantity passed to the summary below. Set-up is spread
  // over the run, so differing quantities would give differing unit costs.
  Exec("UPDATE ITEM SET STDCOSTQTY = 8 WHERE ITEMCODE = 'P01'");
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL.SetText("SELECT COSTTYPE, SUM(THISLEVEL) V FROM SP_ROLLUP_BASE('P01', 'A', 0) WHERE BOMELEMENT = 'ROUTING' "
           "GROUP BY COSTTYPE");
  q.Open();
  std::map<std::string, double> rollup;
  // The cost types are trimmed so that padding cannot keep them from matching the literals below.
  for (; !q.Eof(); q.Next()) rollup[base::Trim(q.FieldByName("COSTTYPE").AsString())] = q.FieldByName("V").AsFloat();
  const auto rows = Summary(8, 1, 1);
  double setup = 0, labor = 0, oh = 0, subcon = 0;
  for (const auto &[stage, r] : rows) {
    setup += r.at("SETUP_COST");
    labor += r.at("LABOR_COST");
    oh += r.at("OH_COST");
    subcon += r.at("SUBCON_COST");
  }
  // A cost type the roll-up did not return reads as 0 through operator[] and fails against the
  // sum, here (120 + 60) / 8 = 22.5.
  EXPECT_NEAR(rollup["Setup."], setup, 1e-9);
  EXPECT_NEAR(rollup["Labor."], labor, 1e-9);
  EXPECT_NEAR(rollup["FixOH."], oh, 1e-9);
  EXPECT_NEAR(rollup["Subcon."], subcon, 1e-9);
  // Pins labour to a figure worked out independently, 12.5 a part, so that the two procedures
  // cannot agree on a wrong value.
  EXPECT_NEAR(rollup["Labor."], 8 * 0.3125 * 40 / 8, 1e-9);
}

// ---- The screen

class RoutingCostsScreenTest : public RoutingCostsTest {
 protected:
  void SetUp() override {
    RoutingCostsTest::SetUp();
    // Created after the base set-up, which puts the bill in place.
    form_ = ui::Create<TFrmBomRoutingCostsInquiry>(&ui::Application());
  }
  void TearDown() override {
    // The pointer is null when a test has already freed the form itself.
    if (form_) form_->Free();
    RoutingCostsTest::TearDown();
  }
  // The revision and quantity must be set before the inquiry runs. The run size is loaded by a
  // separate call and does not replace the job quantity.
  void Run(double qty) {
    form_->SetInquiry("P01", "A", qty);
    form_->RunInquiry();
    form_->LoadRunSize();
  }
  double Footer(const char *field) {
    return form_->gridRoutingCosts_->FooterValue(form_->gridRoutingCosts_->ColumnByFieldName(field)).AsFloat();
  }
  // A closed query counts as no rows, so 0 does not tell a closed query from an empty result.
  int Rows() { return form_->qryRoutingCosts_.Active() ? form_->qryRoutingCosts_.RecordCount() : 0; }
  TFrmBomRoutingCostsInquiry *form_ = nullptr;
};

TEST_F(RoutingCostsScreenTest, TheHeaderDescribesTheRevisionAndTheFooterSumsHoursAndCosts) {
  Exec("UPDATE ITEM SET STDCOSTQTY = 25 WHERE ITEMCODE = 'P01'");
  Run(10);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(form_->txtBomDescr->Caption(), "P01 - Product 1");
  EXPECT_EQ(form_->txtMethod->Caption(), "A");
  EXPECT_EQ(form_->txtBomType->Caption(), "BOM");
  EXPECT_EQ(form_->txtMethodStatus->Caption(), "Current");
  EXPECT_FALSE(form_->imgBomNav->Picture().Empty());
  // The item's run size and the quantity being costed are deliberately different here, to show
  // that neither overwrites the other.
  EXPECT_EQ(form_->edtRunSize->Value(), 25);
  EXPECT_EQ(form_->edtJobQty->Value(), 10);
  EXPECT_DOUBLE_EQ(Footer("SETUP_HOURS"), 3);
  EXPECT_DOUBLE_EQ(Footer("LABOR_HOURS"), 3.125);
  EXPECT_DOUBLE_EQ(Footer("SETUP_COST"), 180);
  EXPECT_DOUBLE_EQ(Footer("LABOR_COST"), 125);
  EXPECT_DOUBLE_EQ(Footer("OH_COST"), 122.5);
  EXPECT_DOUBLE_EQ(Footer("SUBCON_COST"), 75);
  // The sequences add up as 347.5 for 10, 75 for 20 and 80 for 30.
  EXPECT_DOUBLE_EQ(Footer("TOTAL_COST"), 502.5);
  // Rates and quantities are not summed.
  EXPECT_TRUE(form_->gridRoutingCosts_->FooterValue(form_->gridRoutingCosts_->ColumnByFieldName("LABOR_RATE"))
                  .IsNullOrEmpty());
  EXPECT_EQ(form_->gridRoutingCosts_->ColumnByFieldName("SETUP_COST")->Caption(), "Setup");
  EXPECT_EQ(form_->gridRoutingCosts_->ColumnByFieldName("IS_OUTSIDE")->Kind, ui::TColumnKind::ckCheck);
}

TEST_F(RoutingCostsScreenTest, TheFlagsRerunWithTheSameQuantityAndAnUnchangedQuantityDoesNothing) {
  Run(10);
  EXPECT_TRUE(form_->chxSubCon->Checked());
  EXPECT_TRUE(form_->rbTotalCosts->Checked());
  form_->chxSubCon->UserClick();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(form_->JobQty(), 10);
  // Without the subcontracted 75, 502.5 falls to 427.5; the per unit view below divides that by
  // 10.
  EXPECT_DOUBLE_EQ(Footer("TOTAL_COST"), 427.5);
  form_->rbUnitCosts->UserClick();
  EXPECT_DOUBLE_EQ(Footer("TOTAL_COST"), 42.75);
  // Switching to unit costs changes the divisor of the costs, not the job quantity.
  EXPECT_EQ(form_->qryRoutingCosts_.FieldByName("JOB_QTY").AsFloat(), 10);
  form_->chxSubCon->UserClick();
  EXPECT_EQ(Rows(), 3);
  EXPECT_DOUBLE_EQ(Footer("TOTAL_COST"), 50.25);
  // The costing changes underneath: the same quantity shows what was read, a new one reads again.
  Exec("UPDATE BOMSTAGES SET COST = 100 WHERE STAGEUID = 920002");
  form_->SpeedButton1->Click();
  // Still the old price, 75 / 10, as the unit view is on.
  EXPECT_DOUBLE_EQ(Footer("SUBCON_COST"), 7.5);
  form_->edtJobQty->SetValue(20);
  form_->SpeedButton1->Click();
  EXPECT_EQ(form_->JobQty(), 20);
  // The new price per part, 20 x 100 / 20, shows that the query ran again.
  EXPECT_DOUBLE_EQ(Footer("SUBCON_COST"), 100);
}

TEST_F(RoutingCostsScreenTest, ARevisionWithoutRowsLeavesTheGridAndTheHeaderEmpty) {
  // Fills the grid and header first, so the empty values below show that the failed inquiry clears
  // them.
  Run(10);
  form_->SetInquiry("P01", "NOPE", 10);
  form_->RunInquiry();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(form_->txtBomDescr->Caption(), "");
  EXPECT_EQ(form_->txtMethodStatus->Caption(), "");
  EXPECT_TRUE(form_->imgBomNav->Picture().Empty());
}

TEST_F(RoutingCostsScreenTest, TheEditorsInquiryOpensOnTheRevisionForTheRunSize) {
  Exec("UPDATE ITEM SET STDCOSTQTY = 5 WHERE ITEMCODE = 'P01'");
  form_->Free();  // the editor makes its own
  // Keeps TearDown from freeing the form a second time.
  form_ = nullptr;
  testing_support::TModalScript modal;
  // Starting values that no inquiry yields, so the checks at the end fail if the handler never
  // ran.
  double qty = -1;
  int rows = -1;
  // Runs when the editor opens the inquiry. The figures are copied out while the form is open, and
  // the click on its close button then ends it.
  modal.On<TFrmBomRoutingCostsInquiry>([&](TFrmBomRoutingCostsInquiry &f) {
    qty = f.JobQty();
    rows = f.qryRoutingCosts_.RecordCount();
    f.btnClose->Click();
  });
  TfrmBOM editor;
  ASSERT_TRUE(editor.LoadForItem("P01"));
  editor.ShowTab(editor.tbsStage);
  // Refreshes the action states for the tab just shown before the inquiry action is tested.
  editor.UpdateActions();
  ASSERT_TRUE(editor.Action("actBomStageCostInq").Enabled());
  editor.Action("actBomStageCostInq").Execute();
  // The quantity comes from the item's run size, as the test itself passes none.
  EXPECT_EQ(qty, 5);
  EXPECT_EQ(rows, 3);
}

}  // namespace
