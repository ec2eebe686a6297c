/*
 * Drives the roll-up form as a user would, with scripted answers for the dialogs it opens, and
 * checks what appears on screen, what is stored and what other screens are told. The tests create
 * the form, set its defaults and load the tree, in that order, before they click anything. Notices
 * pass through a shared messenger and are collected in the fixture from the moment a test starts
 * listening. Scripts for modal dialogs are registered before the click that opens them. The
 * progress window is also tested by itself, without a database.
 */
#include "areas/bom/rollup/bom_rollup_form.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "areas/bom/rollup/bom_rollup.h"
#include "areas/bom/rollup/bom_rollup_detail.h"
#include "areas/bom/prog_msg.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/date_text.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

// TOP is made from one LEAF and has outputs of 20% and 30%, so it keeps 50% itself. Every item
// starts with a cost of 4, and a roll-up brings TOP to 4 x 0.5 = 2; reading 2 therefore proves
// that the new cost was written.
class BomRollupFormTest : public testing_support::DbTest {
 protected:
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  void SetUp() override {
    DbTest::SetUp();
    for (const char* item : {"TOP", "O1", "O2", "LEAF"})
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, COST) VALUES (?, ?, ?, 4)",
           {std::string(item), std::string(item), std::string(item) == "TOP" ? "M" : "P"});
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (1, 'TOP', 'R1')");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (11, 1, 'R1', 'TOP', 1)");
    int line = 0;
    for (auto [child, inOut, ratio] : {std::tuple{"LEAF", "Input", 0}, std::tuple{"O1", "Output", 20},
                                       std::tuple{"O2", "Output", 30}})
      Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, COSTRATIO) "
           "VALUES (GEN_ID(NEXTUNIID, 1), 11, 'TOP', ?, 'S', ?, ?, 1, ?)",
           {std::string(child), std::string(inOut), ++line, ratio});
  }
  void TearDown() override {
    // The callback from Listen points back to this fixture, so it must leave the shared messenger
    // before the fixture is destroyed. Tests that do not listen have nothing to remove, hence the
    // check.
    if (coreui::GetMessengerSvc().IsSubscribed(coreui::ptItemCostsRolledUp, this))
      coreui::GetMessengerSvc().Unsubscribe(coreui::ptItemCostsRolledUp, this);
    DbTest::TearDown();
  }
  // From now on every roll-up notice to the open screens is kept in Notices.
  void Listen() {
    coreui::GetMessengerSvc().Subscribe(coreui::ptItemCostsRolledUp, this,
                                        [this](coreui::TStringObject& notice) { Notices.push_back(notice.Text); });
  }
  double Cost(const std::string& item) {
    db::TQuery q;
    q.SQL = "SELECT COST FROM ITEM WHERE ITEMCODE = :ITEM";
    q.ParamByName("ITEM").SetAsString(item);
    q.Open();
    return q.Fields(0).AsFloat();
  }
  std::vector<std::string> Notices;
};

TEST_F(BomRollupFormTest, ARevisionWithOutputsGetsAColumnPerShareAndTheRollupShowsInThePanel) {
  // Runs before the form loads, so that the panel has an update time and a cost breakdown to show.
  bom::RunSingleRollup("TOP", "R1");
  base::SetShortDateMask("m/d/yyyy");
  // Clears the shared date mask when the test ends, even if an ASSERT returns early; later tests
  // would otherwise inherit it.
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  // The roll-up's time, in the regional short date form.
  const std::string updated = "Last Update " + base::FormatDateMask("m/d/yyyy", base::Date()) + " ";
  // Only the start of the caption is compared, because the time of day that follows the date
  // differs from run to run.
  EXPECT_EQ(form->lblLastUpdate->Caption().substr(0, updated.size()), updated) << form->lblLastUpdate->Caption();
  ASSERT_EQ(form->trLstBom->TopCount(), 1);
  // The header rows title the other columns for the rows below them.
  std::vector<std::string> titles;
  for (const ui::TTreeListColumn& column : form->trLstBom->Columns) titles.push_back(column.Caption);
  EXPECT_EQ(titles, (std::vector<std::string>{"BOM Element", "Description", "", "", "", "", "Est Cost", ""}));
  EXPECT_EQ(form->sbStatus->Panels(0).Text, "Item: TOP");
  ASSERT_EQ(form->OutputColumnCount(), 3);
  ASSERT_EQ(form->grdCostElements->BandCount(), 1);
  EXPECT_EQ(form->grdCostElements->Bands(0).Caption, "Cost Class Breakdown");
  // The share columns are the last in the grid, so they are found by counting back from the end:
  // one for the primary and one for each output. The primary's share is what the outputs leave,
  // 100 - 20 - 30 = 50.
  const int first = form->grdCostElements->ColumnCount() - 3;
  EXPECT_EQ(form->grdCostElements->Columns(first)->Caption(), "Primary = 50%");
  EXPECT_EQ(form->grdCostElements->Columns(first + 1)->Caption(), "Output #1 = 20%");
  EXPECT_EQ(form->grdCostElements->Columns(first + 2)->Caption(), "Output #2 = 30%");
  EXPECT_EQ(form->grdCostElements->ColumnByFieldName("THISLEVEL")->Width(), 90);
  // LEAF: one at 4 a unit; the parent keeps half.
  double material = 0, primary = 0;
  // Both figures start at 0, so a breakdown without a material row fails the two checks after the
  // loop.
  for (form->qryItemCost.First(); !form->qryItemCost.Eof(); form->qryItemCost.Next())
    if (form->qryItemCost.FieldByName("COSTTYPE").AsString() == "Mat.") {
      material = form->qryItemCost.FieldByName("TOTAL_COST").AsFloat();
      primary = form->qryItemCost.FieldByName("PRIMARYOUTPUT").AsFloat();
    }
  EXPECT_DOUBLE_EQ(material, 4);
  EXPECT_DOUBLE_EQ(primary, 2);
  EXPECT_TRUE(form->btnSingleRollup->Enabled());

  // The revision row opens at once; its "Components" header leaves the panel without outputs of its own.
  form->trLstBom->UserExpand(form->trLstBom->TopNodes(0));
  ASSERT_EQ(form->trLstBom->TopNodes(0)->Count(), 1);
  EXPECT_TRUE(form->trLstBom->TopNodes(0)->Items(0)->Expanded());
  form->Free();
}

// The roll-up tells the open screens (Stock Items) which item it rolled up; a cancelled one tells nothing.
TEST_F(BomRollupFormTest, TheSingleRollupAsksFirstAndUpdatesTheItem) {
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  Listen();
  // Cancel comes first, so the count has to stay at 0 for it and reach 1 only after Yes.
  for (ui::TModalResult answer : {ui::mrCancel, ui::mrYes}) {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "all other M items in the  product structure? ", answer);
    form->btnSingleRollupClick();
    EXPECT_EQ(Notices.size(), answer == ui::mrYes ? 1u : 0u);
  }
  EXPECT_EQ(Notices, std::vector<std::string>{"TOP"});
  EXPECT_DOUBLE_EQ(Cost("TOP"), 2);
  form->Free();
}

// A batch that ends tells the open screens that every made item may have a new cost: the notice names none.
TEST_F(BomRollupFormTest, AFinishedBatchTellsTheOpenScreens) {
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  Listen();
  testing_support::TModalScript modals;
  // The handler is registered before the click, because the dialog is answered while the click is
  // still running. UserClick toggles the box, so it is used only when the box is checked.
  modals.On<coreui::TVyxChxDialog>([](coreui::TVyxChxDialog& d) {
    if (d.CheckBox()->Checked()) d.CheckBox()->UserClick();  // without the progress window
    d.btnOk->UserClick();
  });
  form->btnBatchRollupClick();
  EXPECT_EQ(Notices, std::vector<std::string>{""});
  EXPECT_DOUBLE_EQ(Cost("TOP"), 2);
  form->Free();
}

TEST_F(BomRollupFormTest, FullExpandOfACircularStructureStopsWithThePathTopFirst) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('A', 'A', 'M')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('B', 'B', 'M')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (2, 'A', 'R')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (3, 'B', 'R')");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (12, 2, 'R', 'A', 1)");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (13, 3, 'R', 'B', 1)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, LINNO, USAGE) VALUES (1, 12, 'A', 'B', 'S', 1, 1)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, LINNO, USAGE) VALUES (2, 13, 'B', 'A', 'S', 1, 1)");
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  // A and B use each other, so neither is a root. They appear as top rows only with the roots
  // filter switched off.
  form->chxRoots->SetChecked(false);
  form->LoadTree();
  ASSERT_EQ(form->trLstBom->TopNodes(0)->Texts(0), "A");
  form->trLstBom->SetFocusedNode(form->trLstBom->TopNodes(0));
  {
    testing_support::TScriptedDialogs dialogs;
    // The path is given by item code from the top down: A, its component B, then A again, which
    // shows where the loop closes.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry, full expand is limited to 21 levels deep.\r\n\r\nA\r\nB\r\nA\r\n",
                   ui::mrOk);
    form->miFullExpandClick();
  }
  form->Free();
}

TEST(ProgMsgTest, ThePercentageReadsZeroWithoutAMaximumAndBothEndsFireTheStop) {
  auto* prog = ui::Create<bom::TfrmProgMsg>(&ui::Application());
  int stops = 0;
  prog->OnStop = [&] { ++stops; };
  // With a maximum of 0 there is nothing to divide by, and the percentage reads a plain 0. Once
  // the maximum is 8, position 2 gives 2 / 8, shown with two decimals as 25.00.
  prog->Start("BOM Batch Rollup", "Retreiving BOM information from the database ...", 0, 0);
  EXPECT_EQ(prog->lblPercent->Caption(), "0");
  EXPECT_TRUE(prog->btnCancel->Visible());
  prog->SetMax(8);
  prog->SetPosition(2);
  EXPECT_EQ(prog->lblPercent->Caption(), "25.00");
  EXPECT_EQ(prog->lblMax->Caption(), "8");
  // Cancel swaps the Cancel button for Close and fires OnStop. Finish fires it again even after a
  // cancel, so a handler has to cope with two calls.
  prog->Cancel();
  EXPECT_FALSE(prog->btnCancel->Visible());
  EXPECT_TRUE(prog->btnClose->Visible());
  prog->Finish();
  EXPECT_EQ(stops, 2);
  prog->Free();
}

}  // namespace

namespace {

TEST_F(BomRollupFormTest, AFailingBatchShowsTheWholeErrorInTheProgressWindow) {
  // The trigger refers to the exception by name, so the exception is created first. It refuses
  // every insert into ITEMCOST, which makes the batch fail as soon as it stores a cost.
  Exec("CREATE EXCEPTION E_COST_REFUSED 'cost refused'");
  Exec("CREATE TRIGGER T_COST_REFUSED FOR ITEMCOST BEFORE INSERT AS BEGIN EXCEPTION E_COST_REFUSED; END");
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  testing_support::TModalScript modals;
  modals.On<coreui::TVyxChxDialog>([](coreui::TVyxChxDialog& d) {
    if (!d.CheckBox()->Checked()) d.CheckBox()->UserClick();  // with the progress window
    d.btnOk->UserClick();
  });
  // Stays empty if the click raises nothing, and then the first check on it fails.
  std::string raised;
  try {
    form->btnBatchRollupClick();
  } catch (const core::EVyxError& e) {
    raised = e.what();
  }
  EXPECT_NE(raised.find("Unexpected BOM Rollup error: "), std::string::npos);
  EXPECT_NE(raised.find("\r\n(Item Code: TOP)"), std::string::npos) << raised;
  // The error takes two routes. The caller gets an exception that names the item; the progress
  // window, still there afterwards, shows the database's own message followed by the cancel note
  // and the hint about a circular bill.
  const std::string shown = form->Progress()->memMessage->Text();
  EXPECT_EQ(shown.rfind("An unexpected BOM Rollup error has occurred: ", 0), 0u) << shown;
  EXPECT_NE(shown.find("cost refused"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\nThe Rollup has been canceled.\r\nPlease check for a circular BOM for Item Code: TOP"),
            std::string::npos)
      << shown;
  EXPECT_TRUE(form->btnBatchRollup->Enabled());
  form->Free();
}

}  // namespace

namespace {

TEST_F(BomRollupFormTest, TheTreeMenuOffersWhatFitsTheRowAndTheCostGridItsClassDetails) {
  bom::RunSingleRollup("TOP", "R1");
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  ui::TTreeList& tree = *form->trLstBom;
  tree.SetFocusedNode(tree.TopNodes(0));
  // The right click prepares and opens the menu for the focused row. Further down, PrepareTreeMenu
  // is called directly, which sets up the menu entries without opening anything.
  tree.UserMouseDown(ui::TMouseButton::mbRight, {}, 10, 10);
  EXPECT_TRUE(form->pmTree->IsOpen());
  EXPECT_TRUE(form->miFullExpand->Visible());
  EXPECT_EQ(form->miFullExpand->Caption(), "Expand all TOP's sub-items");
  EXPECT_FALSE(form->miFullCollapse->Visible());
  EXPECT_TRUE(form->miFullDetails->Visible());
  EXPECT_EQ(form->miFullDetails->Caption(), "Cost details of item TOP");
  EXPECT_FALSE(form->miComponentDetails->Visible());
  EXPECT_FALSE(form->miRevisionDetails->Visible());
  EXPECT_TRUE(form->miPrintTree->Visible());
  form->pmTree->CloseUp();

  tree.UserExpand(tree.TopNodes(0));
  // The revision row opened together with its item, so collapsing is offered for it, while the
  // closed TOP row above offered only expanding.
  ui::TTreeListNode* revision = tree.TopNodes(0)->Items(0);
  tree.SetFocusedNode(revision);
  form->PrepareTreeMenu();
  EXPECT_TRUE(form->miRevisionDetails->Visible());
  EXPECT_EQ(form->miRevisionDetails->Caption(), "Cost details of revision R1");
  EXPECT_TRUE(form->miFullCollapse->Visible());
  EXPECT_FALSE(form->miFullDetails->Visible());
  ASSERT_GT(revision->Count(), 0);
  for (int i = 0; i < revision->Count(); ++i) {
    tree.SetFocusedNode(revision->Items(i));
    form->PrepareTreeMenu();
    if (revision->Items(i)->Texts(0) == "Components") {
      EXPECT_TRUE(form->miComponentDetails->Visible());
      EXPECT_EQ(form->miComponentDetails->Caption().rfind("Component cost details of ", 0), 0u);
    }
  }

  // The cost grid's menu names the class of its row and opens its detail.
  tree.SetFocusedNode(tree.TopNodes(0));
  // The query holds the short class code, and the menu caption has to turn it into the full word.
  ASSERT_TRUE(form->qryItemCost.Locate("COSTTYPE", base::Variant(std::string("Mat."))));
  form->PrepareCostGridMenu();
  EXPECT_TRUE(form->miViewCostClass->Visible());
  EXPECT_EQ(form->miViewCostClass->Caption(), "Cost class details for 'Material'");
  testing_support::TModalScript modals;
  std::vector<std::string> details;
  // Notes what the detail was opened for and closes it again. The focused row is the item, not a
  // revision, and the detail still opens with R1, the item's default.
  modals.On<bom::TfrmBomRollupDetail>([&](bom::TfrmBomRollupDetail& d) {
    details.push_back(d.ItemCode() + "/" + d.Revision());
    d.SetModalResult(ui::mrCancel);
  });
  form->miViewCostClass->Click();
  EXPECT_EQ(details, (std::vector<std::string>{"TOP/R1"}));
  form->Free();
}

TEST_F(BomRollupFormTest, RunSizeWritesTheItemsRunSizeAndReloadsThePanel) {
  auto* form = ui::Create<bom::TfrmBomRollup>(&ui::Application());
  form->SetDefaults();
  form->LoadTree();
  testing_support::TModalScript modals;
  // The number entered here must reach two places: the label on the form and the item's
  // STDCOSTQTY, which is read back with a separate query.
  modals.On<coreui::TVyxPosNumDialog>([](coreui::TVyxPosNumDialog& d) {
    EXPECT_EQ(d.Caption(), "Item Run Size");
    d.SetValue(25);
    d.btnOk->UserClick();
  });
  form->edtRunSize->Click();
  EXPECT_EQ(form->lblRunSize->Caption(), "Run Size: 25");
  db::TQuery q;
  q.SQL = "SELECT STDCOSTQTY FROM ITEM WHERE ITEMCODE = 'TOP'";
  q.Open();
  EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 25);
  q.Close();
  form->Free();
}

}  // namespace
