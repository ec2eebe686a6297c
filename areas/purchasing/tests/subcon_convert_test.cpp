/*
 * Checks how subcontracted job lines become purchase orders, first through the functions that work
 * on rows and then through the screen. Candidates are loaded from the job lines and their stages,
 * edited in memory, and handed to the conversion. That writes price edits back, asks for
 * confirmation and a PO type, makes one order per supplier and drops the converted rows. The
 * screen tests push the same rules through dataset fields and the Convert button. Dialog answers
 * must be queued before the call that raises them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/purchasing/subcon/multi_po_from_job.h"
#include "areas/purchasing/subcon/subcon_convert.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// J1 is released and J2 is not, so each test can set a job that qualifies against one that does
// not. Acme and Best allow orders to be split by supplier.
class SubconConvert : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    ConnectPOWriter();
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM, FUNCTIONS) VALUES ('PO', 'Orders', 'S', 'T', 'Order')");
    // With a default type set, the scripts below can press OK in the type dialog without choosing
    // one.
    Exec("UPDATE SETUP SET DEFPOTYPE = 'PO'");
    AddSupplier("Acme");
    AddSupplier("Best");
    Exec("INSERT INTO JOBS (JOBNO, JOBSTATS, STARDATE) VALUES ('J1', 'RELEASED', CURRENT_DATE - 5)");
    Exec("INSERT INTO JOBS (JOBNO, JOBSTATS, STARDATE) VALUES ('J2', 'NEW', CURRENT_DATE - 5)");
  }
  void TearDown() override {
    // The screens are closed while the state prepared by the base fixture still exists.
    CloseScreens();
    PurchScreenTest::TearDown();
  }
  // A routing sequence bought from the supplier: its job line and its stage.
  void AddSubcon(double id, const std::string& job, const std::string& ref, const std::string& supplier,
                 double leadDays = 0, double suppPrice = 2, double multiplier = 4) {
    // The line and its stage are tied by the stage name, "S" plus the reference, so PLATE belongs
    // to SPLATE. They also share one id. The default price 2 times multiplier 4 equals the unit
    // cost of 8; other arguments start the row with prices out of step.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, LINETYPE, REFID, DESCRIPT, UNIT, QTY, ACTQTY, UNITCOST, "
         "SUPPNAME, STAGEID, SUBCON_SERV_ELIGIBLE) VALUES (?, ?, 'SUBCON', 'Freeform', ?, 'Plating', 'EA', 5, 0, 8, ?, ?, 'T')",
         {id, job, ref, supplier, "S" + ref});
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, STARTQTY, LEADTIME, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, SUPPNAME) "
         "VALUES (?, ?, ?, 5, ?, ?, 'LOT', ?, ?)",
         {id, job, "S" + ref, leadDays, suppPrice, multiplier, supplier});
  }
};

TEST_F(SubconConvert, OnlyAReleasedJobOpensTheScreen) {
  // The job number is trimmed before the check, and J2 is refused by its status, not by its
  // spaces.
  EXPECT_EQ(CheckSubconJob(" J2 "), "The job status must be RELEASED.");
  EXPECT_EQ(CheckSubconJob("J1"), "");
  EXPECT_EQ(CheckSubconJob(""), "");  // all released jobs
}

TEST_F(SubconConvert, CandidatesAreEligibleOpenLinesOfReleasedJobsWithoutAPO) {
  AddSubcon(1, "J1", "PLATE", "Acme", 3);
  AddSubcon(2, "J2", "PAINT", "Acme");  // job not released
  AddSubcon(3, "J1", "GRIND", "Acme");
  // A PO name on the line means it has already been ordered, which takes GRIND out although its
  // job is released.
  Exec("UPDATE JOBDETL SET PONAME = 'S0001' WHERE JOBDETNO = 3");
  std::vector<TSubconRow> rows = LoadSubconCandidates({}, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].RefId, "PLATE");
  EXPECT_EQ(rows[0].Qty, 5);
  EXPECT_EQ(rows[0].SuppUOM, "LOT");
  // The date may fall later than three days from now when it is moved to a work day, so only the
  // lower bound is checked.
  EXPECT_GE(rows[0].DueDate.value, base::Date().value + 3);  // the lead time, on a work day
  // With the flag set only the given job is loaded, so a blank job gives no rows. Without it, as
  // above, all released jobs are read.
  EXPECT_TRUE(LoadSubconCandidates(" ", true).empty());
}

// Here the job line is not written by the test but by the call that adds a sequence on the order,
// so the test shows that such a line carries what the candidate query looks for.
TEST_F(SubconConvert, TheLineOfAnOutsideSequenceAddedOnTheOrderIsACandidate) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT, PRIMOUT, OPERUNIID) VALUES (1, 'J1', 'BRACKET', 'Output', "
       "'T', 50)");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, STARTQTY, ISOUTSIDE, WORKCENTERNAME, SUPPPRICE, SUPPUOM, "
       "SUPPMULTIPLIER, SUPPNAME, LINENO) VALUES (7, 'J1', '03-Plate', 5, 'T', 'PLATER', 2, 'LOT', 4, 'Acme', 0)");
  // The 50 matches the output line's OPERUNIID and the 7 the stage's REFNO. The new line gets the
  // number 7 and is named after the output, "Service - BRACKET".
  core::InsertJobDetailLine("03-Plate", "J1", "PLATER", "Plating", "EA", 50, 5, 7, 8, "", "Acme");
  std::vector<TSubconRow> rows = LoadSubconCandidates("J1", true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].JobDetNo, 7);
  EXPECT_EQ(rows[0].RefId, "Service - BRACKET");
  EXPECT_EQ(rows[0].SuppName, "Acme");
  EXPECT_EQ(rows[0].Qty, 5);
  EXPECT_EQ(rows[0].SuppUOM, "LOT");
}

TEST_F(SubconConvert, EditsOfARowKeepItsPricesInStepAndRefuseBadValues) {
  TSubconRow row;
  row.UnitCost = 8;
  row.SuppMultiplier = 4;
  // A new supplier price changes the unit cost: 3 times the multiplier 4 gives 12. Both the job
  // line and the stage are flagged to be written back.
  SetSubconSuppPrice(row, 3);
  EXPECT_EQ(row.UnitCost, 12);
  EXPECT_TRUE(row.NeedUpdateJob && row.NeedUpdateStage);
  // A new multiplier keeps the unit cost and changes the supplier price: 12 divided by 6 gives 2.
  SetSubconMultiplier(row, 6);
  EXPECT_EQ(row.SuppPrice, 2);
  struct Case {
    std::function<void(TSubconRow&)> edit;
    std::string refusal;
  } cases[] = {
      {[](TSubconRow& r) { SetSubconUnitCost(r, -1); }, "The estimated unit cost cannot be less than zero"},
      {[](TSubconRow& r) { SetSubconSuppPrice(r, -1); }, "Supplier Price cannot be less than zero."},
      {[](TSubconRow& r) { SetSubconMultiplier(r, 0); }, "Supplier multiplier must be greater than zero."},
      {[](TSubconRow& r) { SetSubconConvert(r, true); }, "This line does not have a supplier and so cannot be converted."},
      {[](TSubconRow& r) { SetSubconDueDate(r, base::Date() - 9); }, "The due date cannot be before the job start date."},
      {[](TSubconRow& r) { SetSubconDueDate(r, base::TDateTime()); }, "Please specify a due date for this line."},
  };
  for (const Case& c : cases) {
    TSubconRow r;
    // The job started five days ago, so the date nine days ago in the table is refused. The rows
    // are otherwise blank, which is what makes tagging one fail for want of a supplier.
    r.StartDate = base::Date() - 5;
    try {
      c.edit(r);
      // Reached only if the edit was accepted, so a missing refusal fails the test and does not
      // pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.refusal;
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
  }
  // The rule holds from both sides: a row without a supplier cannot be tagged, and a tagged row
  // cannot lose its supplier.
  TSubconRow tagged;
  tagged.SuppName = "Acme";
  SetSubconConvert(tagged, true);
  EXPECT_THROW(SetSubconSupplier(tagged, ""), core::EVyxError);
}

TEST_F(SubconConvert, OneOrderPerSupplierRequiredByItsEarliestLine) {
  AddSubcon(1, "J1", "PLATE", "Acme");
  AddSubcon(2, "J1", "POLISH", "Acme");
  AddSubcon(3, "J1", "WELD", "Best");
  std::vector<TSubconRow> rows = LoadSubconCandidates("J1", true);
  ASSERT_EQ(rows.size(), 3u);
  for (TSubconRow& r : rows) {
    SetSubconConvert(r, true);
    // Acme's two lines are due in 10 and 5 days. The order takes the earlier date, 5, while the
    // PLATE line keeps its own 10.
    SetSubconDueDate(r, base::Date() + (r.RefId == "PLATE" ? 10 : 5));
  }
  TModalScript modal;
  // One handler answers the type dialog for both suppliers.
  modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.btnOK->Click(); });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to create POs?", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "were created", ui::mrOk);
  const TSubconResult result = ConvertSubconRows(rows);
  ASSERT_EQ(result.PONumbers.size(), 2u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER"), 2);
  EXPECT_EQ(Value("SELECT CAST(REQDATE AS DATE) - CURRENT_DATE FROM PORDER WHERE SUPPNAME = 'Acme'"), "5");
  EXPECT_EQ(Value("SELECT CAST(PODETL_REQDATE AS DATE) - CURRENT_DATE FROM PODETL WHERE REFERENCE = 'PLATE'"), "10");
  EXPECT_EQ(Value("SELECT PONUM FROM PORDER WHERE SUPPNAME = 'Acme'"), result.PONumbers[0]);
  // The message is built from the returned numbers, joined by a comma without a space.
  EXPECT_EQ(dialogs.Texts().back(), "Purchase order(s) " + result.PONumbers[0] + "," + result.PONumbers[1] + " were created");
  EXPECT_TRUE(rows.empty());  // every converted line left the candidates
  EXPECT_TRUE(LoadSubconCandidates("J1", true).empty());
}

TEST_F(SubconConvert, APriceEditReachesTheJobLineAndTheStageBeforeAnyOrder) {
  AddSubcon(1, "J1", "PLATE", "Acme", 0, 2, 4);
  std::vector<TSubconRow> rows = LoadSubconCandidates("J1", true);
  ASSERT_EQ(rows.size(), 1u);
  SetSubconSuppPrice(rows[0], 3);
  SetSubconConvert(rows[0], true);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to create POs?", ui::mrCancel);
  // Declining the confirmation stops the conversion, but the price edits have been written by
  // then. They stay even though no order is made.
  EXPECT_TRUE(ConvertSubconRows(rows).Stopped);
  EXPECT_EQ(Value("SELECT UNITCOST FROM JOBDETL WHERE JOBDETNO = 1"), "12");
  // The extended cost follows the new unit cost: 5 pieces at 12 make 60.
  EXPECT_EQ(Value("SELECT EXTCOST FROM JOBDETL WHERE JOBDETNO = 1"), "60");
  EXPECT_EQ(Value("SELECT SUPPPRICE FROM STAGE WHERE REFNO = 1"), "3");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(SubconConvert, ASupplierWhosePOTypeIsNotChosenKeepsItsLines) {
  AddSubcon(1, "J1", "PLATE", "Acme");
  std::vector<TSubconRow> rows = LoadSubconCandidates("J1", true);
  SetSubconConvert(rows[0], true);
  TModalScript modal;
  // The dialog is closed without OK, so no type is chosen, the supplier is passed over and its
  // line stays among the candidates.
  modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.Close(); });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to create POs?", ui::mrOk);
  // The closing message comes even with no order made. Its list of numbers is empty, hence the two
  // spaces in the text.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Purchase order(s)  were created", ui::mrOk);
  EXPECT_TRUE(ConvertSubconRows(rows).PONumbers.empty());
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(SubconConvert, SelectReadyTagsReadySequencesWithAllMaterialIssued) {
  AddSubcon(1, "J1", "PLATE", "Acme");
  AddSubcon(2, "J1", "PAINT", "Acme");
  AddSubcon(3, "J1", "WELD", "Acme");
  // All three stages are made ready, so only the issued material decides which is selected.
  Exec("UPDATE STAGE SET SATAUS = 'Ready'");
  // PLATE's stage has all its material, PAINT's some, WELD's none is needed (status 0).
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, INOUT, REFID, QTY, ACTQTY, STAGEID) "
       "VALUES (11, 'J1', 'Stock', 'Input', 'BOLT', 4, 4, 'SPLATE')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, INOUT, REFID, QTY, ACTQTY, STAGEID) "
       "VALUES (12, 'J1', 'Stock', 'Input', 'BOLT', 4, 1, 'SPAINT')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, INOUT, REFID, QTY, ACTQTY, STAGEID) "
       "VALUES (13, 'J1', 'Stock', 'Input', 'NUT', 4, 0, 'SPAINT')");
  std::vector<TSubconRow> rows = LoadSubconCandidates("J1", true);
  ASSERT_EQ(rows.size(), 3u);
  std::map<std::string, int> status;
  for (const TSubconRow& r : rows) status[r.RefId] = r.IssueStatus;
  // PLATE has 4 of 4 issued and gets 3. PAINT has 1 of 4 bolts and no nuts and gets 2. WELD has no
  // material lines and gets 0. Only status 3 is selected, so WELD is left out although nothing is
  // missing.
  EXPECT_EQ(status, (std::map<std::string, int>{{"PAINT", 2}, {"PLATE", 3}, {"WELD", 0}}));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Select all 'Ready' sequences that have all material issued?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "1 sequence was selected.", ui::mrOk);
  EXPECT_EQ(SelectReadySubconRows(rows), 1);
  for (const TSubconRow& r : rows) EXPECT_EQ(r.Convert, r.RefId == "PLATE");
}

TEST_F(SubconConvert, OtherScreensLinkToTheJobsSubcontracting) {
  AddSubcon(1, "J1", "PLATE", "Acme", 0, 2, 4);
  // Puts in place the link that other screens call. The call answers true when it opens the screen
  // and false when the screen was already there.
  InstallSubcontractingCommands();
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobSubcontracting("J1"));
  auto* form = coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->mtLines->RecordCount(), 1);
  // A second link brings the open screen to the front and makes no other.
  EXPECT_FALSE(coreui::TVyxFormLinker::ShowJobSubcontracting("J1"));
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>(), form);
  // The link is held outside the fixture, so it is taken out again to keep it from later tests.
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobSubcontracting);
}

TEST_F(SubconConvert, TheScreenOpensOnlyForAReleasedJobAndConvertsItsTaggedRows) {
  AddSubcon(1, "J1", "PLATE", "Acme", 0, 2, 4);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "The job status must be RELEASED.", ui::mrOk);
    // J2 is not released, so the warning comes and no form is made. The dialog script ends with
    // this block and does not reach the steps below.
    ShowMultiPOFromJob("J2");
    EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>(), nullptr);
  }
  ShowMultiPOFromJob(" J1 ");
  auto* form = coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->rbOneJob->Checked());
  db::TDataSet& grid = *form->mtLines;
  ASSERT_EQ(grid.RecordCount(), 1);
  grid.Edit();
  // Setting the field runs the same rule as the row functions: 3 times 4 makes the unit cost 12 at
  // once, before the row is posted.
  grid.FieldByName("SUPPPRICE").SetAsFloat(3);
  EXPECT_EQ(grid.FieldByName("unitcost").AsFloat(), 12);
  // The refusal comes from the field assignment itself, and the row stays in edit with its new
  // price.
  EXPECT_THROW(grid.FieldByName("SUPPMULTIPLIER").SetAsFloat(0), core::EVyxError);
  EXPECT_EQ(grid.FieldByName("MATERIAL").AsString(), "N/A");  // the stage has no material
  grid.FieldByName("sorder").SetAsString("T");
  TModalScript modal;
  modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.btnOK->Click(); });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to create POs?", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "were created", ui::mrOk);
  // The test does not post the row first, so the click has to pick up the tag and price still in
  // edit.
  form->btnConvert->Click();
  EXPECT_EQ(Value("SELECT UNITCOST FROM JOBDETL WHERE JOBDETNO = 1"), "12");
  EXPECT_EQ(Value("SELECT SUPPPRICE FROM STAGE WHERE REFNO = 1"), "3");
  // The order line holds both prices: the cost per own unit, 12, and the supplier's price, 3.
  EXPECT_EQ(Value("SELECT PRICE FROM PODETL"), "12");
  EXPECT_EQ(Value("SELECT FXPRICE FROM PODETL"), "3");
}

TEST_F(SubconConvert, TheGridShowsMaterialPicturesAndPicksSuppliersFromItsLookup) {
  AddSubcon(1, "J1", "PLATE", "Acme");
  AddSubcon(2, "J1", "PAINT", "Acme");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, INOUT, REFID, QTY, ACTQTY, STAGEID) "
       "VALUES (11, 'J1', 'Stock', 'Input', 'BOLT', 4, 4, 'SPLATE')");
  // A stock line to buy: its supplier comes from the suppliers that source its item.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, LINETYPE, REFID, DESCRIPT, UNIT, QTY, ACTQTY, UNITCOST, "
       "SUPPNAME, SUBCON_SERV_ELIGIBLE) VALUES (3, 'J1', 'Stock', 'Stock', 'WASHER', 'Washer', 'EA', 9, 0, 1, 'Acme', 'T')");
  // Links WASHER to Best alone, which is what narrows the supplier lookup to one row further down.
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, CORSNAME, XTYPE) VALUES (1, 'WASHER', 'Best', 'Supplier')");
  ShowMultiPOFromJob("J1");
  auto* form = coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>();
  ASSERT_NE(form, nullptr);
  ui::TDBGrid& grid = *form->grdLines;
  ASSERT_EQ(grid.DataRowCount(), 3);
  ui::TGridColumn* material = grid.ColumnByFieldName("MATERIAL");
  ASSERT_NE(material->Images, nullptr);
  std::map<std::string, std::string> cells;
  for (int row = 0; row < grid.DataRowCount(); ++row) {
    const ui::TCellDrawInfo info = grid.DrawCell(row, material);
    // A negative index means that the cell has no picture. Any other index must lead to a real
    // image in the column's list.
    if (info.ImageIndex >= 0) { EXPECT_FALSE(material->Images->Images(info.ImageIndex).Empty()); }
    cells[grid.DrawCell(row, grid.ColumnByFieldName("refid")).Text] = info.Text + "/" + std::to_string(info.ImageIndex);
    // Fixed columns in the read-only colour; the descriptions take edits.
    EXPECT_EQ(grid.DrawCell(row, grid.ColumnByFieldName("JobNo")).Color, core::TVyxUtils::ReadOnlyColor);
    EXPECT_NE(grid.DrawCell(row, grid.ColumnByFieldName("descript")).Color, core::TVyxUtils::ReadOnlyColor);
  }
  // Each entry is the cell's text and its picture index. Rows are keyed by reference, so their
  // order in the grid does not matter.
  EXPECT_EQ(cells, (std::map<std::string, std::string>{{"PAINT", "N/A/0"}, {"PLATE", "All/3"}, {"WASHER", "N/A/0"}}));
  EXPECT_FALSE(grid.ColumnByFieldName("LINETYPE")->Visible());

  // The supplier cannot be typed; its button drops the lookup down, and the choice goes into the row.
  EXPECT_TRUE(grid.ColumnByFieldName("suppname")->ReadOnly);
  ASSERT_TRUE(form->mtLines->Locate("refid", std::string("PLATE")));
  grid.SetFocusedColumn(grid.ColumnByFieldName("suppname"));
  grid.UserClickCellButton(0);
  coreui::TPopDrpSuppSrcItmLook& lookup = *form->SupplierLookup;
  ASSERT_TRUE(lookup.InHost());
  // PLATE is a free line and not a stock item, so the lookup has no item to filter by and Best can
  // be chosen although nothing links it to PLATE.
  EXPECT_EQ(dynamic_cast<coreui::TSuppSrcItmCrit&>(lookup.Criteria()).SourceItem, "");
  ASSERT_TRUE(lookup.qryList.Locate("SUPPNAME", std::string("Best")));
  // Return takes the lookup's current row and puts its supplier into the grid row.
  lookup.grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(form->mtLines->FieldByName("suppname").AsString(), "Best");
  ASSERT_TRUE(form->mtLines->Locate("refid", std::string("WASHER")));
  // The supplier column still has the focus from before; only the row has changed, and the lookup
  // must take its item from the new row.
  grid.UserClickCellButton(0);
  ASSERT_TRUE(lookup.InHost());
  EXPECT_EQ(dynamic_cast<coreui::TSuppSrcItmCrit&>(lookup.Criteria()).SourceItem, "WASHER");
  EXPECT_EQ(lookup.RowCount(), 1);
  // Escape closes the lookup without a choice, so Acme stays although the list offered only Best.
  lookup.grdList->UserKey(ui::vk::Escape);
  EXPECT_EQ(form->mtLines->FieldByName("suppname").AsString(), "Acme");
}

}  // namespace
}  // namespace purch_test
