/*
 * Checks how a bill of materials becomes a job in memory, before anything is saved. A test stores
 * items, bills, lines and stages through the fixture, passes a request to BuildFromJobInfo and
 * then reads the outputs, inputs and stages of the builder. The bill has to be complete before the
 * build, which reads it from the database. Many expectations concern numbering, because inputs and
 * outside stages share numbers that are settled only after phantoms are exploded. Others cover
 * cost ratios, text limits, planned costs and the errors that stop a build.
 */
#include "areas/jobs/job/make_job.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "testing/ui/ui_script.h"

using namespace jobs;

namespace {

class MakeJobTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Item("PUMP", "Pump");
    // The two factors differ so that labour and set-up rates can't be confused: the planning test
    // expects 60 and 15, the same 4 to 1 as 2 to 0.5.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP) VALUES ('WELD', 2, 0.5)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
  }
  // An empty method leaves the choice to the builder, which takes the item's own method, as the
  // header test shows with REV B.
  TJobInfoRec Request(const std::string& item = "PUMP", double qty = 10, const std::string& method = "") {
    TJobInfoRec rec;
    TMakeJob::InitJobInfo(rec);
    rec.ItemCode = item;
    rec.Quantity = qty;
    rec.Revision = method;
    return rec;
  }
  // "code@sort" of the lines to write.
  static std::string Lines(const TMakeJob& job) {
    std::string text;
    // Code and FreeformText are simply joined: a stock line fills the first and a service line the
    // second, so whichever is set gets printed.
    for (const TJobInput* input : job.InputsList())
      text += (text.empty() ? "" : ",") + input->Code + input->FreeformText + "@" +
              std::to_string(static_cast<int>(input->SortNo));
    return text;
  }
  static std::string StageCodes(const TMakeJob& job) {
    std::string text;
    for (const TJobStage* stage : job.StagesList())
      text += (text.empty() ? "" : ",") + stage->Code + "@" + std::to_string(static_cast<int>(stage->LineNo));
    return text;
  }
  void SequenceStyle(bool on) {
    Exec("UPDATE BOMDEFAULT SET ZQJOBSEQUENCE = ?", {on ? "T" : "F"});
    // The BOM settings are kept in memory once read, so they are dropped here; otherwise the next
    // build would still use the old style.
    core::FreeBomSettings();
  }
};

TEST_F(MakeJobTest, TheHeaderTakesTheDefaultsOfTheItemAndTheCompany) {
  Bill("PUMP", "REV B");
  TMakeJob job;
  TJobInfoRec rec = Request("PUMP", 2.5);
  // The sales line alone turns the date type into jdtLinked; the request sets neither a date type
  // nor a status.
  rec.SalesLineId = 77;
  job.BuildFromJobInfo(rec);
  EXPECT_EQ(job.Revision(), "REV B");
  EXPECT_EQ(job.Info().Status, "NEW");
  EXPECT_EQ(job.Info().DateType, jdtLinked);
  EXPECT_EQ(job.JobName(), "PUMP - 2.5 - Pump");
  EXPECT_EQ(job.CurrencyRate(), 1.0);
  EXPECT_GT(job.CreateDate().value, 0);
  ASSERT_EQ(job.OutputsList().size(), 1u);
  EXPECT_EQ(job.OutputsList()[0]->Method, "REV B");
  EXPECT_EQ(job.OutputsList()[0]->Notes, "Method notes");
}

// The job name (50) and a stage's description (40) are cut by characters: an accented description is never split.
TEST_F(MakeJobTest, TheJobNameAndStageDescriptionsAreCutByCharacters) {
  std::string accents;
  // Each accented letter takes two bytes, and 45 of them exceed both limits. Cutting the job name
  // at 50 bytes would leave 39 bytes after the 11 of "GEAR - 1 - " and so split a letter, which is
  // why characters must be counted.
  for (int i = 0; i < 45; ++i) accents += "\xC3\xA9";
  Item("GEAR", accents);
  const double master = Bill("GEAR");
  Stage(master, "10-CUT", "WELD");
  Exec("UPDATE BOMSTAGES SET DESCRIPT = ? WHERE BOMMNO = ?", {accents, master});
  TMakeJob job;
  job.BuildFromJobInfo(Request("GEAR", 1));
  EXPECT_EQ(job.JobName(), "GEAR - 1 - " + accents.substr(0, 39 * 2));  // 11 + 39 characters
  ASSERT_EQ(job.StagesList().size(), 1u);
  EXPECT_EQ(job.StagesList()[0]->Description, accents.substr(0, 40 * 2));
}

// A line's reference keeps at most 30 characters, whatever their bytes: an accented one is never split in a letter.
TEST_F(MakeJobTest, ALinesReferenceIsCutByCharacters) {
  std::string accents;
  for (int i = 0; i < 35; ++i) accents += "\xC3\xA9";
  // Each kind keeps its reference in a different field, and the limit of 30 covers the whole text:
  // "Service - " uses 10 characters and leaves 20 letters, "X" uses 1 and leaves 29.
  const struct {
    TJobInputKind kind;
    std::string ref, expected;
  } cases[] = {{ikStock, std::string(35, 'A'), std::string(30, 'A')},
               {ikFreeform, "Service - " + accents, "Service - " + accents.substr(0, 20 * 2)},
               {ikDescriptor, "X" + accents, "X" + accents.substr(0, 29 * 2)}};
  for (const auto& c : cases) {
    // No parent job is needed here, since the reference is made from the line's own fields.
    TJobInput input(nullptr);
    input.Kind = c.kind;
    (c.kind == ikStock ? input.Code : c.kind == ikDescriptor ? input.DescriptorId : input.FreeformText) = c.ref;
    EXPECT_EQ(input.GetRefId(), c.expected) << c.ref;
  }
}

TEST_F(MakeJobTest, SecondaryOutputsTakeTheirRatioFromThePrimary) {
  struct Case {
    std::vector<double> ratios;
    const char* error;  // empty: builds
    double primary;
  };
  // The primary gets what the secondaries leave: 100 - 25 = 75 and 100 - (30 + 20) = 50. A single
  // ratio of 100 and a total of 100 (60 + 40) are both refused, each with its own message, as the
  // primary would be left with nothing.
  const Case cases[] = {{{25}, "", 75},
                        {{30, 20}, "", 50},
                        {{100}, "a secondary output cannot have a cost ratio > 100%.", 0},
                        {{60, 40}, "Total of all secondary outputs ratios cannot exceed > 100%.", 0}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own parent item, so the outputs of one bill can't add to the ratios of the
    // next.
    const std::string parent = "P" + std::to_string(++n);
    Item(parent);
    const double master = Bill(parent);
    int line = 0;
    for (double ratio : c.ratios) {
      const std::string by = parent + "-BY" + std::to_string(++line);
      Item(by);
      Line(master, "Output", by, 1, line * 10, "", ratio);
    }
    TMakeJob job;
    if (*c.error) {
      try {
        job.BuildFromJobInfo(Request(parent));
        ADD_FAILURE() << parent << " built";
      } catch (const EMakeJobException& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      continue;
    }
    job.BuildFromJobInfo(Request(parent));
    EXPECT_DOUBLE_EQ(job.Outputs().GetPrimary().CostRatio(), c.primary);
    ASSERT_EQ(job.OutputsList().size(), c.ratios.size() + 1);
    EXPECT_TRUE(job.OutputsList()[0]->Primary());
    EXPECT_DOUBLE_EQ(job.OutputsList()[1]->CostRatio(), c.ratios[0]);
    // The primary's share follows from the secondaries, and setting it to 90 beside them must
    // raise.
    EXPECT_THROW(job.Outputs().GetPrimary().SetCostRatio(90), EMakeJobException);
  }
}

TEST_F(MakeJobTest, AnUnknownItemRaisesAndAnItemWithoutTheMethodMakesOnlyItself) {
  TMakeJob job;
  try {
    job.BuildFromJobInfo(Request("NOSUCH"));
    ADD_FAILURE() << "built";
  } catch (const EMakeJobException& e) {
    EXPECT_STREQ(e.what(), "Invalid BOM Item ID 'NOSUCH' and method '' trying to create Job Outputs.");
  }
  // This STD bill is a decoy: its batch of 4 and its input line would show up below if the unknown
  // method OTHER fell back to it. Instead the job has one output at 100%, a batch of 1 and no
  // inputs or stages.
  const double master = Bill("PUMP", "STD", "B", 4);
  Line(master, "Input", "PUMP", 1, 10);
  // The same builder is used again after a failed build, so a new build must not depend on what
  // the last one left behind.
  job.BuildFromJobInfo(Request("PUMP", 10, "OTHER"));
  ASSERT_EQ(job.OutputsList().size(), 1u);
  EXPECT_EQ(job.OutputsList()[0]->CostRatio(), 100);
  EXPECT_EQ(job.BatchSize(), 1);
  EXPECT_TRUE(job.InputsList().empty());
  EXPECT_TRUE(job.StagesList().empty());
}

TEST_F(MakeJobTest, AnItemOutsideABuilderHasNoJob) {
  // The output has no owner, and SetCostRatio needs the job, so it raises instead of storing the
  // value.
  TJobOutput loose(nullptr);
  try {
    loose.SetCostRatio(10);
    ADD_FAILURE();
  } catch (const EMakeJobException& e) {
    EXPECT_STREQ(e.what(), "Job detail does not have parent Make Job.");
  }
}

TEST_F(MakeJobTest, InputsAreOrderedByLineNumberAndNumberedInTens) {
  const double master = Bill("PUMP", "STD", "B", 0);  // a batch of 0 counts as 1
  for (const char* code : {"A20", "B0", "C10", "D0"}) Item(code);
  Item("BOLT", "Bolt", true);
  // Lines numbered 0 go after the numbered ones and keep their order of entry, B0 before D0. The
  // result is then renumbered 10, 20, 30, 40, so the bill's own numbers decide only the order.
  Line(master, "Input", "A20", 1, 20);
  Line(master, "Input", "B0", 1, 0);
  Line(master, "Input", "C10", 1, 10);
  Line(master, "Input", "D0", 1, 0);
  Item("BY");
  Line(master, "Output", "BY", 2, 10, "", 10);
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  EXPECT_EQ(Lines(job), "C10@10,A20@20,B0@30,D0@40");
  EXPECT_DOUBLE_EQ(job.InputsList()[0]->Quantity, 10);
  EXPECT_EQ(job.BatchSize(), 1);
  ASSERT_EQ(job.OutputsList().size(), 2u);
  // A secondary output scales like an input: 2 for each unit x 10 made = 20.
  EXPECT_DOUBLE_EQ(job.OutputsList()[1]->Quantity, 20);

  Item("CASE");
  const double integer = Bill("CASE", "STD", "B", 10);
  // BOLT was created as an item counted in whole units, so the 2.1 needed is rounded up to 3;
  // rounding to the nearest would leave the job short.
  Line(integer, "Input", "BOLT", 0.7, 10);  // 0.7 x 30 / 10 = 2.1
  // This is the builder's second build, and the single input shows that the four of the first were
  // cleared.
  job.BuildFromJobInfo(Request("CASE", 30));
  ASSERT_EQ(job.InputsList().size(), 1u);
  EXPECT_EQ(job.InputsList()[0]->Quantity, 3);
}

TEST_F(MakeJobTest, PhantomBillsAreExplodedOneLevel) {
  for (const char* code : {"FIRST", "LAST", "PH", "PH-EMPTY", "P1", "P2", "INNER", "I1"}) Item(code);
  const double master = Bill("PUMP");
  Line(master, "Input", "FIRST", 1, 10);
  Line(master, "Input", "PH", 2, 20);
  Line(master, "Input", "PH-EMPTY", 1, 30);
  Line(master, "Input", "LAST", 1, 40);
  const double phantom = Bill("PH", "STD", "P");
  Line(phantom, "Input", "P1", 3, 10);
  Line(phantom, "Input", "INNER", 1, 20);
  Line(phantom, "Input", "P2", 1, 30);
  // A phantom without lines disappears: it leaves neither itself nor a gap in the numbering.
  Bill("PH-EMPTY", "STD", "P");
  const double inner = Bill("INNER", "STD", "P");
  Line(inner, "Input", "I1", 1, 10);

  TMakeJob job;
  job.BuildFromJobInfo(Request("PUMP", 10));
  // The components of PH take its place between FIRST and LAST, and the numbers are given
  // afterwards. INNER is a phantom inside a phantom, so it stays as a line and I1 never appears.
  EXPECT_EQ(Lines(job), "FIRST@10,P1@20,INNER@30,P2@40,LAST@50");
  EXPECT_DOUBLE_EQ(job.InputsList()[1]->Quantity, 3 * 20);  // the phantom's quantity, 2 x 10
  EXPECT_TRUE(job.InputsList()[2]->IsPhantom());
}

TEST_F(MakeJobTest, APhantomBillThatHoldsItselfStopsTheBuildNamingIt) {
  for (const char* code : {"PH", "QH", "P1"}) Item(code);
  // Lines are exploded only one level, yet the check looks deeper: under PUMP the path is PH, QH,
  // PH, and the loop lies below the level that would become lines. In a job of PH itself the path
  // is QH, PH, QH, because the job's own item is not counted as a phantom met.
  Line(Bill("PUMP"), "Input", "PH", 1, 10);
  const double ph = Bill("PH", "STD", "P");
  Line(ph, "Input", "P1", 1, 10);
  Line(ph, "Input", "QH", 1, 20);
  Line(Bill("QH", "STD", "P"), "Input", "PH", 1, 10);  // PH holds QH, which holds PH
  // The first phantom met again is named: PH under a pump, QH under a job of PH itself.
  for (auto [item, named] : {std::pair{"PUMP", "PH"}, std::pair{"PH", "QH"}}) {
    TMakeJob job;
    try {
      job.BuildFromJobInfo(Request(item, 1));
      ADD_FAILURE() << item << " built";
    } catch (const EMakeJobException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("The phantom bill of ") + named + " contains itself.") << item;
    }
  }
}

TEST_F(MakeJobTest, InputsFollowTheirStagesAndPhantomsTheirLinesStage) {
  for (const char* code : {"A", "B", "PH", "P1"}) Item(code);
  const double master = Bill("PUMP");
  Stage(master, "10-CUT", "WELD");
  Line(master, "Input", "A", 1, 10, "10-CUT");
  // No stage of the bill has this code, so the input is kept but loses its stage code instead of
  // pointing at nothing.
  Line(master, "Input", "B", 1, 20, "99-GONE");
  Line(master, "Input", "PH", 1, 30, "10-CUT");
  const double phantom = Bill("PH", "STD", "P");
  Line(phantom, "Input", "P1", 1, 10, "10-CUT");
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  ASSERT_EQ(job.InputsList().size(), 3u);
  EXPECT_EQ(job.InputsList()[0]->GetStageId(), "10-CUT");
  EXPECT_EQ(job.InputsList()[1]->StageCode, "");
  EXPECT_EQ(job.InputsList()[1]->GetStageId(), "");
  // A phantom's component has no stage object linked, and its stage ID still comes out as 10-CUT,
  // so GetStageId must not rely on LinkedStage alone.
  EXPECT_EQ(job.InputsList()[2]->LinkedStage, nullptr);
  EXPECT_EQ(job.InputsList()[2]->GetStageId(), "10-CUT");
}

TEST_F(MakeJobTest, StageCodesFollowTheSequenceStyle) {
  struct Case {
    bool numbered;
    std::vector<const char*> codes;  // in code order
    const char* expected;
  };
  // Stage codes hold 10 characters. In the numbered style a two-digit position replaces an old
  // prefix, so 05-WELD in third place becomes 03-WELD, and LONGNAMED loses two letters to make
  // room for "04-". Otherwise only repeats change: GRINDSTONE is cut to 8 letters so that "-2"
  // fits, while PAINT-2 needs no cut.
  const Case cases[] = {{true, {"WELD", "X"}, "01-WELD@10,02-X@20"},
                        {true, {"01-CUT", "02-BEND", "05-WELD", "LONGNAMED"}, "01-CUT@10,02-BEND@20,03-WELD@30,"
                                                                               "04-LONGNAM@40"},
                        {false, {"GRINDSTONE", "GRINDSTONE"}, "GRINDSTONE@10,GRINDSTO-2@20"},
                        {false, {"PAINT", "PAINT", "PAINT"}, "PAINT@10,PAINT-2@20,PAINT-3@30"}};
  int n = 0;
  for (const Case& c : cases) {
    // The style has to be set before the build, because the codes are worked out there.
    SequenceStyle(c.numbered);
    const std::string parent = "S" + std::to_string(++n);
    Item(parent);
    const double master = Bill(parent);
    for (const char* code : c.codes) Stage(master, code, "WELD");
    TMakeJob job;
    job.BuildFromJobInfo(Request(parent));
    EXPECT_EQ(StageCodes(job), c.expected);
  }
}

TEST_F(MakeJobTest, AnOutsideStageSharesTheFinalNumberOfItsSubcontractLine) {
  for (const char* code : {"PH", "P1", "P2", "P3", "A"}) Item(code);
  const double master = Bill("PUMP");
  Line(master, "Input", "PH", 1, 10);
  Line(master, "Input", "A", 1, 20);
  const double phantom = Bill("PH", "STD", "P");
  // The three components push A from 20 to 40 and the service line to 50. A stage number taken
  // before the explosion would be out of step with its line.
  for (int i = 1; i <= 3; ++i) Line(phantom, "Input", "P" + std::to_string(i), 1, i * 10);
  Stage(master, "10-CUT", "WELD");
  Stage(master, "20-PLATE", "PLATER", 0, 1, 1, true);
  Stage(master, "30-PACK", "WELD");

  TMakeJob job;
  job.BuildFromJobInfo(Request("PUMP", 6));
  EXPECT_EQ(Lines(job), "P1@10,P2@20,P3@30,A@40,Service - PUMP@50");
  // The outside stage takes the 50 of its service line, and the inside stages go on after the last
  // input with 60 and 70. Stage numbers therefore don't rise in list order.
  EXPECT_EQ(StageCodes(job), "10-CUT@60,20-PLATE@50,30-PACK@70");
  const TJobInput& service = *job.InputsList().back();
  EXPECT_EQ(service.Kind, ikFreeform);
  EXPECT_EQ(service.CostClass, "SUBCON");
  EXPECT_EQ(service.Quantity, 6);
  EXPECT_EQ(service.Unit, "EA");  // the primary output's
  EXPECT_EQ(service.UnitCost, 4);
  EXPECT_EQ(service.Supplier, "PLATING CO");
  EXPECT_EQ(service.GetStageId(), "20-PLATE");
}

TEST_F(MakeJobTest, ASubcontractLineStaysWithItsStageWhenCodesRepeat) {
  const double master = Bill("PUMP");
  Stage(master, "PAINT", "WELD");
  Stage(master, "PAINT", "PLATER", 0, 1, 1, true);
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  ASSERT_EQ(job.StagesList().size(), 2u);
  // The two stages have equal codes in the bill, so the test doesn't assume which comes first and
  // finds the outside one by its flag.
  const TJobStage* outside = job.StagesList()[0]->Outside ? job.StagesList()[0] : job.StagesList()[1];
  const TJobStage* inside = outside == job.StagesList()[0] ? job.StagesList()[1] : job.StagesList()[0];
  EXPECT_EQ(outside->LineNo, 10);
  EXPECT_EQ(inside->LineNo, 20);
  ASSERT_EQ(job.InputsList().size(), 1u);
  // One PAINT gets renamed to keep the codes apart, and the service line must follow its own stage
  // through that change, not the first stage with the old code.
  EXPECT_EQ(job.InputsList()[0]->GetStageId(), outside->Code);
  EXPECT_NE(outside->Code, inside->Code);
}

TEST_F(MakeJobTest, StagesArePlannedAtTheirWorkCentresRates) {
  const double master = Bill("PUMP");
  Stage(master, "10-WELD", "WELD", 2, 1, 4);   // 20 / 4 = 5 hours at 60, 2 set-up hours at 15, overhead 12
  Stage(master, "20-IDLE", "WELD", 2, 0, 4);   // no rate of work: set-up only
  // No work centre has this name, so the stage is kept but has no rates and costs nothing, despite
  // its set-up and labour times.
  Stage(master, "30-NONE", "NOSUCH", 2, 1, 4);
  TMakeJob job;
  job.BuildFromJobInfo(Request("PUMP", 20));
  ASSERT_EQ(job.StagesList().size(), 3u);
  const TJobStage& weld = *job.StagesList()[0];
  EXPECT_EQ(weld.LaborRate, 60);
  EXPECT_EQ(weld.SetupRate, 15);
  EXPECT_EQ(weld.OverheadRate, 12);
  EXPECT_DOUBLE_EQ(weld.Setup.PlannedCost, 30);
  EXPECT_DOUBLE_EQ(weld.Labor.PlannedCost, 300);
  // Overhead is charged on labour and set-up hours alike: 60 + 24 = 84.
  EXPECT_DOUBLE_EQ(weld.Overhead.PlannedCost, 5 * 12 + 2 * 12);
  const TJobStage& idle = *job.StagesList()[1];
  // Without a rate of work there are no labour hours, and no division by zero either; what remains
  // is 2 hours of set-up at 15 and of overhead at 12, so 54.
  EXPECT_DOUBLE_EQ(idle.PlannedCost(), 30 + 24);
  EXPECT_EQ(idle.Labor.QtyTimeCost, 0);
  EXPECT_EQ(job.StagesList()[2]->PlannedCost(), 0);
}

TEST_F(MakeJobTest, ABuildInTheCallersTransactionSeesItsRows) {
  core::TIB_Transaction transaction("Mrp");
  transaction.SetConnection(&Ibo().IB_Vyx_Connection);
  db::TQuery cursor;
  Ibo().BindCursor(cursor, transaction);
  Ibo().StartTransaction(transaction);
  const double master = Bill("PUMP");
  Item("LATE");
  // The line is inserted through a cursor bound to the open transaction, so until a commit only
  // that transaction can see it.
  cursor.SQL = "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE) VALUES "
               "(1, :M, 'PUMP', 'LATE', 'Input', 1, 10, 'S')";
  cursor.ParamByName("M").SetAsFloat(master);
  cursor.ExecSQL();
  {
    TMakeJob job;
    job.SetTransaction(&transaction);
    job.BuildFromJobInfo(Request());
    EXPECT_EQ(Lines(job), "LATE@10");
  }
  // The rollback removes the line but not the bill, so the next job, built without the
  // transaction, succeeds with no inputs.
  Ibo().Rollback(transaction);
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  EXPECT_EQ(Lines(job), "");
}

TEST_F(MakeJobTest, TheDiagnosticDisplayShowsEveryPartOfTheJob) {
  Item("A");
  const double master = Bill("PUMP");
  Line(master, "Input", "A", 1, 10);
  Stage(master, "10-CUT", "WELD");
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectShowMessage("").Always();
  job.Display();
  const std::vector<std::string> texts = dialogs.Texts();
  // Seven messages fit one for the job plus a heading and a single item for each of outputs,
  // inputs and stages. Another line or stage in the bill would change the count and the positions
  // read below.
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0].rfind("TMakeJob.display ", 0), 0u);
  EXPECT_EQ(texts[5], "TJobStages.display begin");
  EXPECT_EQ(texts[6].rfind("TJobStage.display 10-CUT", 0), 0u);
}

}  // namespace
