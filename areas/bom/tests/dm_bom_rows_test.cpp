/*
 * Edits single rows of a bill in the in-memory level datasets and checks what the data module
 * refuses, corrects or fills in when a row is appended or posted. The tests seed the company
 * database first, then open bill 1 with the levels they need, because later SQL would not show in
 * rows already loaded. From there AppendRow or Edit opens a row, Set types values and PostError
 * posts, turning a refusal into text that can be compared. The cost split is read from
 * dxmBomExtra, which follows the posted outputs. Most tests stop at the post; the one about notes
 * goes on to SaveLevel and the database.
 */
#include <gtest/gtest.h>

#include <functional>

#include "areas/bom/bom_errors.h"
#include "areas/bom/editor/dm_bom.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/data/tables/dataset_utils.h"
#include "platform/db/fields.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using namespace bom_testing;

namespace {

// The helpers keep no state of their own. They work on dm_, which is empty until OpenFirst has
// run, so they must come after it.
class DmBomRows : public DmBomFixture {
 protected:
  db::TMemData &Rows(L level) { return dm_->GetDataSet(level); }
  // The message of the refused post; empty when the post went through.
  std::string PostError(L level) {
    // Just the validation exception counts as a refusal. Another exception type leaves the helper
    // and fails the test, so a database error cannot pass for a message to the user.
    try {
      Rows(level).Post();
    } catch (const EVyxBomFldValErr &e) {
      return e.what();
    }
    return {};
  }
  void Set(L level, const std::string &column, const base::Variant &value) {
    // A row that is already open stays as it is, so values typed earlier survive. That lets a test
    // correct one field after a refused post and post the same row again.
    core::EditIfNotEditing(Rows(level));
    Rows(level).FieldByName(column).SetValue(value);
  }
  // A valid new component on sequence 10 with the given item.
  void NewComponent(const std::string &item) {
    // A failed ASSERT_TRUE returns from this helper alone; the calling test is marked as failed
    // but runs on.
    ASSERT_TRUE(dm_->AppendRow(L::blComponent));
    Set(L::blComponent, "CITEMCODE", item);
    Set(L::blComponent, "COMPONENT_DESCRIPT", "Part");
    Set(L::blComponent, "UOM", "EA");
    Set(L::blComponent, "USAGE", 2.0);
  }
  // Unlike a component, an output gets no description or unit here, and its post goes through
  // without them.
  void NewOutput(const std::string &item, double ratio) {
    ASSERT_TRUE(dm_->AppendRow(L::blOutput));
    Set(L::blOutput, "CITEMCODE", item);
    Set(L::blOutput, "USAGE", 1.0);
    Set(L::blOutput, "COSTRATIO", ratio);
  }
  // The subcontract flag is typed as given, so a case can try "t" as well as "T"; both bring the
  // supplier checks into play.
  void NewStage(const std::string &outside) {
    ASSERT_TRUE(dm_->AppendRow(L::blStage));
    Set(L::blStage, "STAGE", "30");
    Set(L::blStage, "WORKCENTERNAME", "WC1");
    Set(L::blStage, "PROCESS_ID", "CUT");
    Set(L::blStage, "ISOUTSIDE", outside);
  }
  double Ratio(const char *column) { return dm_->dxmBomExtra.FieldByName(column).AsFloat(); }
};

TEST_F(DmBomRows, AFailingCheckRefusesThePostAndKeepsTheRowInEditWithTheUsersValues) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blComponent) | BomLevelBit(L::blOutput));
  struct Case {
    L level;
    // Deferred until the case's turn, because the edit needs the row state left by the case before
    // it.
    std::function<void()> edit;
    // The field the message is about, whose typed value has to survive the refusal.
    const char *column;
    std::string message;
  };
  // A post reports one message, so the rest of the row must pass. The usage of -1 is therefore
  // tried with C3 rather than P01, and the cost of -2 after the supplier unit has been filled in.
  const std::vector<Case> cases{
      {L::blComponent, [&] { NewComponent("P01"); }, "CITEMCODE",
       "Sorry - You have entered a Component ID that has the same code as the parent"},
      {L::blOutput, [&] { NewOutput("P01", 5); }, "CITEMCODE",
       "Sorry - You have entered a Secondary Output that has the same code as the BOM Parent.\r\nThe BOM Parent is "
       "the Primary Output and does not need to be entered on this screen. Only bi-products and co-products are to "
       "be entered as additional Outputs."},
      {L::blBom, [&] { Set(L::blBom, "PITEMCODE", "  "); }, "PITEMCODE", "Sorry - BOM Parent requires a value."},
      {L::blMethod, [&] { Set(L::blMethod, "COMPBATCH", 0.0); }, "COMPBATCH",
       "Sorry - Batch Size must be greater(>) than 0."},
      {L::blComponent, [&] { NewComponent("C3"), Set(L::blComponent, "USAGE", -1.0); }, "USAGE",
       "Sorry - Usage Qty must be greater(>) than 0."},
      {L::blStage, [&] { NewStage("T"); }, "SUPPUOM", "Sorry - Supp UM requires a value."},
      {L::blStage, [&] { NewStage("t"), Set(L::blStage, "SUPPUOM", "BOX"), Set(L::blStage, "COST", -2.0); }, "COST",
       "Sorry - Est Cost cannot be less(<) than zero(0)."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    c.edit();
    // Taken after typing and before posting, so the comparison below shows that the refusal left
    // the field alone.
    const base::Variant typed = Rows(c.level).FieldByName(c.column).Value();
    EXPECT_EQ(PostError(c.level), c.message);
    EXPECT_TRUE(Rows(c.level).IsEditing());
    EXPECT_EQ(Rows(c.level).FieldByName(c.column).Value(), typed);
    // The refused row is still in edit; dropping it lets the next case start from a closed row.
    Rows(c.level).Cancel();
  }
}

TEST_F(DmBomRows, TheHostsCaptionComesFirstAndIsPutInAsPlainText) {
  Bills(1);
  OpenFirst(0);
  std::string asked;
  // The caption is filled in for the revision level alone. For the bill level it stays untouched,
  // and the message falls back on the table's caption.
  dm_->OnGetFieldCaption = [&](L level, db::TField &field, std::string &caption) {
    asked = field.FieldName;
    // Used as a format string, this caption would have its percent signs read as codes; the
    // message must show them unchanged.
    if (level == L::blMethod) caption = "Lot %s 100%d";
  };
  Set(L::blMethod, "METHOD", "");
  EXPECT_EQ(PostError(L::blMethod), "Sorry - Lot %s 100%d requires a value.");
  EXPECT_EQ(asked, "METHOD");
  Rows(L::blMethod).Cancel();
  Set(L::blBom, "DEFAULTMETHOD", "");
  EXPECT_EQ(PostError(L::blBom), "Sorry - Current Revision requires a value.");  // the table's caption
}

TEST_F(DmBomRows, TheSubcontractChecksSkipAnInHouseSequence) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  NewStage("F");
  Set(L::blStage, "SUPPUOM", "");
  Set(L::blStage, "SUPPMULTIPLIER", 0.0);
  Set(L::blStage, "COST", -1.0);
  Set(L::blStage, "UTILIZATION", 0.0);
  EXPECT_EQ(PostError(L::blStage), "");
  // A utilization of 0 does not stop the post; the row holds 1 afterwards.
  EXPECT_EQ(dm_->GetFloat(L::blStage, "UTILIZATION"), 1);
  // The fields refuse such values as they are typed on a subcontract sequence; the post checks them again
  // when the sequence turns into one afterwards.
  NewStage("F");
  // With a unit present, the multiplier is the value the post complains about.
  Set(L::blStage, "SUPPUOM", "BOX");
  Set(L::blStage, "SUPPMULTIPLIER", 0.0);
  Set(L::blStage, "ISOUTSIDE", "T");
  EXPECT_EQ(PostError(L::blStage), "Sorry - Multiplier must be greater(>) than 0.");
}

TEST_F(DmBomRows, CostRatiosOfOutputsKeepAShareForThePrimaryOutput) {
  Bills(1);
  Routing();  // an output with 10
  OpenFirst(BomLevelBit(L::blOutput));
  // The primary output gets what the others leave: 100 - 10 = 90.
  EXPECT_EQ(Ratio("PRIMARY_RATIO"), 90);
  NewOutput("C1", 50);
  EXPECT_EQ(PostError(L::blOutput), "");
  EXPECT_EQ(Ratio("PRIMARY_RATIO"), 40);
  // 10 + 50 + 40 makes exactly 100 and is refused, as nothing would remain for the primary output.
  NewOutput("C2", 40);
  EXPECT_EQ(PostError(L::blOutput), "Sorry - The sum of the Cost Ratios entered cannot exceed 100.");
  // The refused row is still open, so changing its ratio is enough: 10 + 50 + 39.99 = 99.99.
  Set(L::blOutput, "COSTRATIO", 39.99);
  EXPECT_EQ(PostError(L::blOutput), "");
  // 39.99 has no exact binary form, hence a tolerance.
  EXPECT_NEAR(Ratio("PRIMARY_RATIO"), 0.01, 1e-9);
  Rows(L::blOutput).Edit();
  // The other outputs add up to 60, so -70 brings the sum to -10. The limit is on the sum, not on
  // the single ratio.
  Set(L::blOutput, "COSTRATIO", -70.0);
  EXPECT_EQ(PostError(L::blOutput), "Sorry - The sum of the Cost Ratios entered cannot be less than 0.");
  // 60 - 60 = 0 is allowed: the lower limit is included, the upper one is not.
  Set(L::blOutput, "COSTRATIO", -60.0);
  EXPECT_EQ(PostError(L::blOutput), "");
  EXPECT_EQ(Ratio("SECONDARY_RATIO"), 0);
  EXPECT_EQ(Ratio("PRIMARY_RATIO"), 100);
}

TEST_F(DmBomRows, AnOutputWhoseRatioDidNotChangeIsNotCheckedAgain) {
  Bills(1);
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO, USAGE, COSTRATIO) VALUES "
      "(940010, 910001, 'P01', 'A', 'C1', 'Output', 10, 1, 70)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO, USAGE, COSTRATIO) VALUES "
      "(940011, 910001, 'P01', 'A', 'C2', 'Output', 20, 1, 40)");
  // Written by SQL, the two ratios bypass the post checks and load with a sum of 110.
  OpenFirst(BomLevelBit(L::blOutput));
  ASSERT_TRUE(dm_->LocateOutput(940011));
  Rows(L::blOutput).Edit();
  // The ratio stays at 40, so the post accepts the row although the primary share is 100 - 110 =
  // -10.
  Set(L::blOutput, "USAGE", 3.0);
  EXPECT_EQ(PostError(L::blOutput), "");
  EXPECT_EQ(Ratio("PRIMARY_RATIO"), -10);
  Rows(L::blOutput).Edit();
  // A changed ratio brings the check back: 70 + 35 = 105 is refused even though it is lower than
  // before.
  Set(L::blOutput, "COSTRATIO", 35.0);
  EXPECT_EQ(PostError(L::blOutput), "Sorry - The sum of the Cost Ratios entered cannot exceed 100.");
}

TEST_F(DmBomRows, AnOverageOutsideZeroToAHundredIsCorrectedAfterAWarning) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blComponent));
  struct Case {
    base::Variant typed;
    const char *warning;
    double stored;
  };
  for (const Case &c : std::vector<Case>{
           {150.0, "The Overage % entered was over 100%. The Overage % will be set to 100%.", 100},
           {-5.0, "The Overage % entered was less than 0. The Overage % will be set to 0%.", 0},
           {base::Variant::Null(), nullptr, 0},
           {12.5, nullptr, 12.5},
       }) {
    // Made anew for each case, so an expected warning belongs to the one post that follows.
    testing_support::TScriptedDialogs dialogs;
    if (c.warning) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.warning, ui::mrOk);
    NewComponent("C3");
    Set(L::blComponent, "SCRPERCE", c.typed);
    EXPECT_EQ(PostError(L::blComponent), "");
    // Checked apart from the number below, since a null could also read as 0.
    EXPECT_FALSE(dm_->GetVariant(L::blComponent, "SCRPERCE").IsNull());
    EXPECT_EQ(dm_->GetFloat(L::blComponent, "SCRPERCE"), c.stored);
  }
}

TEST_F(DmBomRows, ABlankSequenceOfAComponentIsPostedAsNull) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blComponent));
  NewComponent("C3");
  Set(L::blComponent, "STAGEID", "  ");
  EXPECT_EQ(PostError(L::blComponent), "");
  EXPECT_TRUE(dm_->GetVariant(L::blComponent, "STAGEID").IsNull());
}

TEST_F(DmBomRows, ARowMarkedDeletedPostsUnchecked) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blComponent));
  ASSERT_TRUE(dm_->LocateComponent(940002));
  Rows(L::blComponent).Edit();
  Set(L::blComponent, "USAGE", 0.0);
  // The mark has to be in the row before the post, which otherwise refuses a usage that is not
  // above 0.
  TDmBom::SetRowState(Rows(L::blComponent), brsDeleted);
  EXPECT_EQ(PostError(L::blComponent), "");
}

TEST_F(DmBomRows, NewRowsTakeTheirLevelsDefaults) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blComponent) | BomLevelBit(L::blOutput) |
            BomLevelBit(L::blTask));
  ASSERT_TRUE(dm_->AppendRow(L::blMethod));
  // The description is put together from the bill's item code and its own description, P01 and
  // "Bill 1".
  for (auto [column, value] : std::vector<std::pair<const char *, std::string>>{
           {"METHOD_STATUS", "P"},
           {"METH_STAT_CUR_DESCR", "Pending"},
           {"COMPBATCH", "1"},
           {"PITEMCODE", "P01"},
           {"UOM", "EA"},
           {"DESCRIPT", "P01 - Bill 1"},
           {"BOM_ROW_STATE", "2"}})
    EXPECT_EQ(dm_->GetString(L::blMethod, column), value) << column;
  // A new row carries a negative placeholder key until it is saved.
  EXPECT_EQ(dm_->GetMethodKey(), -1);
  // Back on the loaded revision, so the sequence appended next takes 910001 as its BOMMNO.
  Rows(L::blMethod).Cancel();

  ASSERT_TRUE(dm_->AppendRow(L::blStage));
  for (auto [column, value] : std::vector<std::pair<const char *, std::string>>{
           {"ISOUTSIDE", "F"}, {"BACKFLUSH", "F"}, {"UTILIZATION", "1"}, {"SUPPPRICE", "0"}, {"SUPPMULTIPLIER", "1"},
           {"BOMMNO", "910001"}})
    EXPECT_EQ(dm_->GetString(L::blStage, column), value) << column;
  Rows(L::blStage).Cancel();

  for (L level : {L::blComponent, L::blOutput}) {
    ASSERT_TRUE(dm_->AppendRow(level));
    for (auto [column, value] : std::vector<std::pair<const char *, std::string>>{
             {"PITEMCODE", "P01"}, {"INVTYPE", "S"}, {"METHOD", "A"}, {"FIXORVAR", "V"}, {"STAGEID_UPDATED", "0"}})
      EXPECT_EQ(dm_->GetString(level, column), value) << column;
    EXPECT_EQ(dm_->GetString(level, "INOUT"), level == L::blComponent ? "Input" : "Output");
    Rows(level).Cancel();
  }
  EXPECT_EQ(dm_->GetString(L::blOutput, "COSTRATIO"), "10");  // the loaded output again
  ASSERT_TRUE(dm_->AppendRow(L::blOutput));
  EXPECT_EQ(dm_->GetString(L::blOutput, "COSTRATIO"), "0");
  Rows(L::blOutput).Cancel();
}

TEST_F(DmBomRows, TasksOfANewSequenceAreNumberedInTens) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blTask));
  NewStage("F");
  ASSERT_EQ(PostError(L::blStage), "");
  std::vector<std::string> numbers;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(dm_->AppendRow(L::blTask));
    numbers.push_back(dm_->GetString(L::blTask, "TASKNO"));
    // Posted before the next append, so that the following number can build on this row.
    Rows(L::blTask).Post();
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"010", "020", "030", "040"}));
}

TEST_F(DmBomRows, AChangedNoteOfASequenceIsSaved) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  ASSERT_TRUE(dm_->LocateStage(920001));
  Rows(L::blStage).Edit();
  Set(L::blStage, "NOTES", "Deburr both ends");
  ASSERT_EQ(PostError(L::blStage), "");
  // The changed note brings BLOBS_STATE to 3; on sequence 20 below, where just the description
  // changes, it is 1.
  EXPECT_EQ(dm_->GetInteger(L::blStage, "BLOBS_STATE"), 3);
  dm_->SaveLevel(L::blStage);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGEUID = 920001 AND NOTES = 'Deburr both ends'"), 1);
  ASSERT_TRUE(dm_->LocateStage(920002));
  Rows(L::blStage).Edit();
  Set(L::blStage, "DESCRIPT", "Weld");
  ASSERT_EQ(PostError(L::blStage), "");
  EXPECT_EQ(dm_->GetInteger(L::blStage, "BLOBS_STATE"), 1);
}

}  // namespace
