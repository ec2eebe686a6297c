/*
 * Checks the BOM helpers in two groups. The first works on plain values, in-memory datasets and
 * SQL makers; the second runs the built SQL against a company database that its fixture seeds
 * before each test. Much of the input carries an apostrophe, so a value that reaches the SQL text
 * unquoted would break the statement. Server rows are compared as strings with a bar between
 * columns. The fixture frees the shared BOM settings before and after a test, so that one test's
 * defaults do not reach the next.
 */
#include "core/ui/bom/bom_utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/company_rows.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace coreui;
using L = TBomLevel;
using T = TBomType;
using S = TBomMethodStatus;

namespace {

// The field has to be defined before CreateDataSet, and each row is posted before the next is
// appended. With no codes the dataset is left open and empty. The cursor is not moved back, so a
// caller that needs the first row must call First.
db::TMemData& Stages(db::TMemData& m, const std::vector<std::string>& codes) {
  m.FieldDefs.Add("STAGE", db::TFieldType::ftString, 30);
  m.CreateDataSet();
  for (const std::string& c : codes) {
    m.Append();
    m.FieldByName("STAGE").SetAsString(c);
    m.Post();
  }
  return m;
}

TEST(BomUtils, CodesAreReadFromTheFirstCharacterOfTheTrimmedTextAndCaseCounts) {
  // Lower-case f is not the code F and falls back to bmtBom, as the empty text and the unknown X
  // do. "Fx" is a formula because its second character is not looked at.
  for (auto [text, type] : {std::pair{"f", T::bmtBom}, {" P ", T::bmtPhantom}, {"", T::bmtBom}, {"Fx", T::bmtFormula},
                            {"S", T::bmtSecondary}, {"X", T::bmtBom}, {" C", T::bmtCustom}})
    EXPECT_EQ(TBomUtils::BomTypeOfCode(text), type) << "'" << text << "'";
  // Empty, lower-case and unknown codes all fall back to pending here, unlike the SQL status
  // expressions tested further down, which give null for a status they do not know.
  for (auto [text, status] : {std::pair{"", S::bmsPending}, {"A", S::bmsArchived}, {" C ", S::bmsCurrent},
                              {"c", S::bmsPending}, {"Z", S::bmsPending}})
    EXPECT_EQ(TBomUtils::MethodStatusOfCode(text), status) << "'" << text << "'";
  EXPECT_EQ(TBomUtils::BomTypeName(T::bmtCustom), "One-Off");
  EXPECT_EQ(TBomUtils::MethodStatusName(S::bmsArchived), "Archived");
}

TEST(BomUtils, SqlListsGiveCodesOrNamesInOrdinalOrderAndAnEmptyLiteralForNone) {
  // Phantom is put in first on purpose: a set is only bits, so the list must still begin with the
  // BOM type.
  const TSetOfBomType bomAndPhantom = BomTypeBit(T::bmtPhantom) | BomTypeBit(T::bmtBom);
  EXPECT_EQ(TBomUtils::BomTypesToSqlList(bomAndPhantom, false), "'BOM', 'Phantom'");
  EXPECT_EQ(TBomUtils::BomTypesToSqlList(bomAndPhantom, true), "'B', 'P'");
  // An empty set gives a quoted empty text, because IN () with nothing between the brackets is not
  // valid SQL.
  EXPECT_EQ(TBomUtils::BomTypesToSqlList(0, false), "''");
  EXPECT_EQ(TBomUtils::BomTypesToSqlList(AllBomTypes, false), "'BOM', 'Batch', 'One-Off', 'Phantom', 'Secondary'");
  EXPECT_EQ(TBomUtils::MethodStatusesToSqlList(AllMethodStatuses, true), "'C', 'P', 'A'");
  EXPECT_EQ(TBomUtils::MethodStatusesToSqlList(MethodStatusBit(S::bmsArchived), false), "'Archived'");
  EXPECT_EQ(TBomUtils::MethodStatusesToSqlList(0, true), "''");
}

TEST(BomUtils, CaptionsComeFromTheLevelsOwnListByExactName) {
  struct Case {
    L level;
    const char* column;
    const char* caption;
  };
  // The same column reads differently by level: USAGE is "Usage Qty" on a component and "Output
  // Qty" on an output. A name in the wrong case, or one that belongs to another level such as
  // QTYDAYS on the bill, gives an empty caption instead of an error.
  for (const Case& c : std::vector<Case>{{L::blStage, "QTYDAYS", "Days to Next"},
                                         {L::blStage, "LEADTIME", "Days to Next"},
                                         {L::blStage, "BACKFLUSHOFTHEDAY", "Hours Type"},
                                         {L::blComponent, "usage", ""},
                                         {L::blComponent, "USAGE", "Usage Qty"},
                                         {L::blOutput, "USAGE", "Output Qty"},
                                         {L::blOutput, "CITEMCODE", "Secondary Output"},
                                         {L::blBom, "DEFAULTMETHOD", "Current Revision"},
                                         {L::blMethod, "METHOD_IS_DEFAULT", "Current"},
                                         {L::blTask, "TASKNO", "Order"},
                                         {L::blReference, "QTY", "Qty"},
                                         {L::blBom, "QTYDAYS", ""}})
    EXPECT_EQ(TBomUtils::GetFieldCaption(c.level, c.column), c.caption) << c.column;
}

TEST(BomUtils, RatesBelowOneAtNoDecimalsTakeSixDecimals) {
  // What counts is the value rounded to a whole number: 0.499 rounds to 0 and takes six decimals,
  // while 0.6 rounds to 1 and takes two. Zero itself takes six.
  for (auto [value, decimals] : {std::pair{0.4, 6}, {0.6, 2}, {25.0, 2}, {0.0, 6}, {0.499, 6}, {1.0, 2}})
    EXPECT_EQ(TBomUtils::RateDecimals(value), decimals) << value;
  // The decimals are an upper limit, since trailing zeros are dropped: 0.125 may use six and
  // prints three, 1234.5 may use two and prints one.
  EXPECT_EQ(TBomUtils::FormatRate(0.125), "0.125");
  EXPECT_EQ(TBomUtils::FormatRate(1234.5), "1,234.5");
}

TEST(BomUtils, TypeRulesFollowTheShapeOfTheBill) {
  // The flags fill TBomShape by position, so their order must stay that of its fields; being all
  // bool, a swapped pair would still compile.
  auto shape = [](bool custom, bool ones, bool stages, bool comps, bool outs) {
    return TBomShape{custom, ones, stages, comps, outs};
  };
  const TSetOfBomType bom = BomTypeBit(T::bmtBom), batch = BomTypeBit(T::bmtFormula), oneOff = BomTypeBit(T::bmtCustom),
                      phantom = BomTypeBit(T::bmtPhantom), secondary = BomTypeBit(T::bmtSecondary);
  // A custom bill can change to the BOM type alone, and without the second flag to nothing at all.
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(true, true, false, false, false)), bom);
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(true, false, false, false, false)), 0);
  // From here the shape is not custom, and its contents narrow the choice: components rule out
  // secondary, stages rule out phantom as well, and without the second flag batch alone is left.
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(false, true, false, false, false)), bom | batch | phantom | secondary);
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(false, true, false, true, false)), bom | batch | phantom);
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(false, true, true, true, false)), bom | batch);
  EXPECT_EQ(TBomUtils::ChangeTargetTypes(shape(false, false, false, false, false)), batch);
  // Copying differs from changing: the shape that had no change target above can still be copied
  // as a one-off. In the next case outputs alone are enough to rule out phantom and secondary.
  EXPECT_EQ(TBomUtils::CopyTargetTypes(shape(true, false, false, false, false)), oneOff);
  EXPECT_EQ(TBomUtils::CopyTargetTypes(shape(false, true, false, false, true)), bom | batch | oneOff);
}

TEST(BomUtils, AllowedLevelsWalkInAscendingOrder) {
  std::vector<L> walked;
  // The enumerator starts before the first level, so MoveNext has to succeed before Current is
  // read. For an empty set the first MoveNext is already false, as checked at the end.
  for (TBdtEnumer e(TBomUtils::AllowedLevels(T::bmtPhantom)); e.MoveNext();) walked.push_back(e.Current());
  EXPECT_EQ(walked, (std::vector<L>{L::blBom, L::blMethod, L::blComponent, L::blReference}));
  EXPECT_EQ(TBomUtils::AllowedLevels(T::bmtCustom), AllBomLevels & ~BomLevelBit(L::blMethod));
  EXPECT_EQ(TBomUtils::AllowedLevels(T::bmtSecondary), BomLevelBit(L::blBom));
  EXPECT_EQ(TBomUtils::AllowedLevels(T::bmtFormula), AllBomLevels);
  TBdtEnumer none(0);
  EXPECT_FALSE(none.MoveNext());
}

TEST(BomUtils, SequenceNamesInBothStylesKeepTheCallersRow) {
  struct Case {
    std::vector<std::string> existing;
    const char* numbered;
    const char* text;
    const char* sequenced;
  };
  // The numbered style goes to the next multiple of ten above the leading number: 95 gives 100,
  // 123 gives 130, and 0005 keeps its four digits as 0010. The sequenced style adds one to the
  // first two characters read as a number: 020 gives 03, 123 gives 13, 0005 gives 01. A10 starts
  // with a letter and counts for neither.
  for (const Case& c : std::vector<Case>{{{}, "010", "Weld", "01-Weld"},
                                         {{"010", "020"}, "030", "Weld", "03-Weld"},
                                         {{"95"}, "100", "", "96-"},
                                         {{"0005"}, "0010", "Cut", "01-Cut"},
                                         {{"A10"}, "010", "Weld", "01-Weld"},
                                         {{"09-Cut"}, "010", "Weld", "10-Weld"},
                                         {{"123"}, "130", "X", "13-X"},
                                         {{"12-Paint"}, "020", "", "13-"}}) {
    db::TMemData m;
    Stages(m, c.existing);
    // The cursor goes to the first row so that, with two rows, a walk that ended on the last one
    // would show as a changed RecNo. An empty dataset has no row to go to.
    if (!c.existing.empty()) m.First();
    const int row = m.RecNo();
    EXPECT_EQ(TBomUtils::NextNumericStageName(m), c.numbered) << c.numbered;
    EXPECT_EQ(TBomUtils::NextSequenceStageName(m, c.text), c.sequenced) << c.sequenced;
    EXPECT_EQ(m.RecNo(), row);
    // The controls must be enabled again after the walk, or grids bound to the dataset would stop
    // following it.
    EXPECT_FALSE(m.ControlsDisabled());
  }
  // A dataset that was never opened is treated like an empty one and raises no error.
  db::TMemData closed;
  EXPECT_EQ(TBomUtils::NextNumericStageName(closed), "010");
  EXPECT_EQ(TBomUtils::MaxStageSequencePrefix(closed), 0);
  // The width is a minimum: a number with more digits is not cut.
  EXPECT_EQ(TBomUtils::ZeroPadNumber(12345, 3), "12345");
}

TEST(BomUtils, ASubcontractedSequenceRefusesBadSupplierValuesAndAnInHouseOneTakesThem) {
  db::TMemData m;
  m.FieldDefs.Add("ISOUTSIDE", db::TFieldType::ftString, 1);
  m.FieldDefs.Add("SUPPUOM", db::TFieldType::ftString, 8);
  m.FieldDefs.Add("SUPPPRICE", db::TFieldType::ftFloat);
  m.FieldDefs.Add("SUPPMULTIPLIER", db::TFieldType::ftFloat);
  m.CreateDataSet();
  // The validator hangs on the three supplier fields and not on ISOUTSIDE, so changing that flag
  // does not check the supplier values already in the row.
  for (const char* f : {"SUPPUOM", "SUPPPRICE", "SUPPMULTIPLIER"})
    m.FieldByName(f).OnValidate = [](db::TField& field) { TBomUtils::ValidateStageField(field); };
  m.Append();
  // A lower-case t counts as subcontracted too, since the refusals below depend on it. The unit
  // and multiplier set next are valid, which gives the refused assignments a value to keep.
  m.FieldByName("ISOUTSIDE").SetAsString("t");
  m.FieldByName("SUPPUOM").SetAsString("EA");
  m.FieldByName("SUPPMULTIPLIER").SetAsFloat(2);
  struct Case {
    const char* field;
    base::Variant value;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"SUPPUOM", std::string("  "), "Supp UM cannot be blank."},
                                         {"SUPPMULTIPLIER", 0.0, "Multiplier must be greater than zero."},
                                         {"SUPPPRICE", -0.5, "Supp Price cannot be less than zero."}}) {
    // A refused assignment must leave the old value in place: the unit stays EA, the multiplier 2,
    // and the price, which was never set, null.
    const base::Variant before = m.FieldByName(c.field).Value();
    try {
      m.FieldByName(c.field).SetValue(c.value);
      ADD_FAILURE() << c.field << " took a refused value";
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(m.FieldByName(c.field).Value(), before) << c.field;
  }
  // Once the flag is F, the same validators let through an empty unit, a zero multiplier and a
  // negative price, and the row can be posted.
  m.FieldByName("ISOUTSIDE").SetAsString("F");
  m.FieldByName("SUPPUOM").SetAsString("");
  m.FieldByName("SUPPMULTIPLIER").SetAsFloat(0);
  m.FieldByName("SUPPPRICE").SetAsFloat(-1);
  EXPECT_EQ(m.FieldByName("SUPPMULTIPLIER").AsFloat(), 0);
  m.Post();
}

TEST(BomUtils, NewSequenceDefaultsGoToTheFieldsTheRowHas) {
  db::TMemData m;
  m.FieldDefs.Add("ISOUTSIDE", db::TFieldType::ftString, 1);
  m.FieldDefs.Add("UTILIZATION", db::TFieldType::ftFloat);
  m.FieldDefs.Add("SUPPMULTIPLIER", db::TFieldType::ftFloat);
  // The result is the number of fields filled. Neither a closed dataset nor an open one without
  // rows has a row to fill, so both give 0.
  EXPECT_EQ(TBomUtils::ApplyNewStageDefaults(m), 0);
  m.CreateDataSet();
  EXPECT_EQ(TBomUtils::ApplyNewStageDefaults(m), 0);
  m.Append();
  m.Post();
  // The row was posted just before, so the call has to put it into edit mode itself. It leaves it
  // there, and posting remains the caller's task.
  EXPECT_EQ(TBomUtils::ApplyNewStageDefaults(m), 3);
  EXPECT_TRUE(m.IsEditing());
  EXPECT_EQ(m.FieldByName("ISOUTSIDE").AsString(), "F");
  EXPECT_EQ(m.FieldByName("UTILIZATION").AsFloat(), 1);
  EXPECT_EQ(m.FieldByName("SUPPMULTIPLIER").AsFloat(), 1);
}

TEST(BomUtils, SettersPutEachValueInItsOwnColumn) {
  core::TSQLUpdateMaker maker;
  maker.TableName = "BOMSTAGES";
  TBomUtils::SetInHouseProcessKeys(maker, "WC1", "PR1", "Cut", "M9");
  // The numbers differ from one another, so two swapped arguments would show in the SQL. The order
  // of arguments is not that of the columns: the leading "T" ends up in BACKFLUSH, behind the
  // three values that follow it.
  TBomUtils::SetInHouseProcessValues(maker, "T", 1.5, 4, 2, 3);
  TBomUtils::SetSubconProcessValues(maker, "Acme", 9.5, 10, "BOX", 7, 6);
  maker.AddKeyFloat("STAGEUID", 1);
  std::string sql = maker.GetSQL();
  // Runs of spaces are cut one at a time until no pair is left, so the comparison does not depend
  // on how the maker lays out its text.
  for (size_t at; (at = sql.find("  ")) != std::string::npos;) sql.erase(at, 1);
  EXPECT_EQ(base::Trim(sql),
            "UPDATE BOMSTAGES SET WORKCENTERNAME = 'WC1', PROCESS_ID = 'PR1', DESCRIPT = 'Cut', MACHINESID = 'M9', "
            "SETUPHOURS = 1.5, PARTSHOUR = 4, UTILIZATION = 2, BACKFLUSH = 'T', QTYDAYS = 3, SUPPNAME = 'Acme', "
            "SUPPPRICE = 9.5, SUPPMULTIPLIER = 10, SUPPUOM = 'BOX', COST = 7, LEADTIME = 6 WHERE STAGEUID = 1");

  db::TMemData row;
  row.FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
  row.FieldDefs.Add("PONOTES", db::TFieldType::ftMemo);
  row.CreateDataSet();
  row.Append();
  // A null variant must clear the memo to null and not to an empty text.
  TBomUtils::SetSubconNotes(row, std::string("Traveller"), base::Variant::Null());
  EXPECT_EQ(row.FieldByName("NOTES").AsString(), "Traveller");
  EXPECT_TRUE(row.FieldByName("PONOTES").IsNull());
}

TEST(BomUtils, SqlFragmentsQuoteTheirCodesAndAliases) {
  EXPECT_EQ(TBomUtils::BomTypeCondition(T::bmtPhantom), "BOM_TYPE = 'P'");
  EXPECT_EQ(TBomUtils::BomTypeCondition(T::bmtFormula, "BOM_TYPE", "BL"), "BL.BOM_TYPE = 'F'");
  // The empty second argument adds no column alias, and a code outside the five falls to ELSE
  // NULL.
  EXPECT_EQ(TBomUtils::BomTypeCaseSql("BL.BOM_TYPE", ""),
            "CASE BL.BOM_TYPE WHEN 'B' THEN 'BOM' WHEN 'F' THEN 'Batch' WHEN 'C' THEN 'One-Off' WHEN 'P' THEN "
            "'Phantom' WHEN 'S' THEN 'Secondary' ELSE NULL END");
  // An empty process is not compared as an empty text; the statement keeps a PROCESS_ID parameter,
  // which the caller must fill before opening it. The work center is written in as a literal, with
  // its apostrophe doubled.
  const std::string tasks = TBomUtils::BuildProcessTasksSql("O'Hara", "");
  EXPECT_NE(tasks.find("WORKCENTERNAME = 'O''Hara'"), std::string::npos) << tasks;
  EXPECT_NE(tasks.find("PROCESS_ID = :PROCESS_ID"), std::string::npos) << tasks;
  EXPECT_NE(tasks.find("ORDER BY TASKNO,TASKTYPE"), std::string::npos) << tasks;
}

TEST(BomUtils, StageColumnSetsTakeTheSequenceCaptions) {
  TGridColDefs defs;
  TBomUtils::AddInHouseStageUsageColumns(defs);
  EXPECT_EQ(defs.KeyFieldName, "STAGEUID");
  EXPECT_EQ(defs.FindColumn("PITEMCODE")->Caption, "BOM Parent");
  EXPECT_EQ(defs.FindColumn("ITEM_DESCRIPT")->Caption, "Parent Description");
  EXPECT_EQ(defs.FindColumn("METH_STAT_CUR_DESCR")->ColWidth, 70);
  // The image index and the raw BACKFLUSH value are in the column set but hidden; the readable
  // columns beside them, METH_STAT_CUR_DESCR and BACKFLUSHOFTHEDAY, carry what the user reads.
  EXPECT_FALSE(defs.FindColumn("METH_STAT_CUR_BOMIDX")->Visible);
  EXPECT_FALSE(defs.FindColumn("BACKFLUSH")->Visible);
  EXPECT_EQ(defs.FindColumn("BACKFLUSHOFTHEDAY")->Caption, "Hours Type");
  EXPECT_EQ(defs.FindColumn("HOURSPART")->Caption, "Hours/Process");
  EXPECT_EQ(defs.FindColumn("STDCOSTQTY")->Caption, "Parent Run Size");
}

// ---- On the server

class BomUtilsDb : public testing_support::DbTest {
 protected:
  // The revisions are stored without a parent item, so a query can find it only through the bill.
  // WH-1 gets no job days or run size, which lets the tests see the values used in their place.
  // The statuses carry their own quotes so that NULL can go in unquoted.
  void SetUp() override {
    DbTest::SetUp();
    core::FreeBomSettings();
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, JOBDAYS, STDCOSTQTY) VALUES ('FR''1', 'Frame', 'M', 3, 10)");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('WH-1', 'Wheel', 'M')");
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (1, 'FR''1', 'REV-B', 'F')");
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (2, 'WH-1', 'R1', 'B')");
    // FR'1: the default REV-B is stored archived; REV-A pending, REV-C without, REV-D of an unknown status.
    for (auto [no, bill, method, status] :
         {std::tuple{10, 1, "REV-A", "'P'"}, {11, 1, "REV-B", "'A'"}, {12, 1, "REV-C", "NULL"}, {13, 1, "REV-D", "'X'"},
          {14, 1, "REV-E", "'A'"}, {20, 2, "R1", "'P'"}, {21, 2, "R2", "'C'"}})
      Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, PITEMCODE, METHOD, METHOD_STATUS) VALUES (" + std::to_string(no) +
           ", " + std::to_string(bill) + ", NULL, '" + method + "', " + status + ")");
  }
  // The settings are freed before the base class tears down, the reverse of the order in SetUp.
  void TearDown() override {
    core::FreeBomSettings();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  // The method argument is the revision key BOMMNO, not the revision's name. Texts pass through
  // SqlStr because WELD'S would otherwise end its literal early.
  void AddStage(double uid, int method, const std::string& stage, const std::string& wc, const std::string& process,
                double partsHour) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, PARTSHOUR) VALUES (" +
         core::SqlFloat(uid) + ", " + std::to_string(method) + ", " + core::SqlStr(stage) + ", " + core::SqlStr(wc) +
         ", " + core::SqlStr(process) + ", " + core::SqlFloat(partsHour) + ")");
  }
  // Uses a query of its own and reads columns by name, so the order in a result string is that of
  // the list passed in. A null prints as "null" and can be told from an empty text.
  std::vector<std::string> Rows(const std::string& sql, const std::vector<std::string>& columns) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next()) {
      std::string row;
      for (const std::string& c : columns) {
        if (!row.empty()) row += "|";
        row += q.FieldByName(c).IsNull() ? "null" : q.FieldByName(c).AsString();
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(BomUtilsDb, TheDefaultRevisionReadsCurrentAndAnUnknownStatusReadsNull) {
  // REV-B is stored archived but is the bill's default, so it reads Current with image 14, while
  // REV-E with the same stored status reads Archived with image 12. The images are the normal
  // glyphs, not the highlighted ones.
  const std::string sql = "SELECT BM.METHOD, " + TBomUtils::GetMethodStatusSql("BL", "BM") + " DESCR, " +
                          TBomUtils::GetMethodStatusImageSql("BL", "BM") +
                          " IDX FROM BOMMASTER BM JOIN BOMLIST BL ON BL.BOMLNO = BM.BOMLNO WHERE BL.BOMLNO = 1 "
                          "ORDER BY BM.METHOD";
  EXPECT_EQ(Rows(sql, {"METHOD", "DESCR", "IDX"}),
            (std::vector<std::string>{"REV-A|Pending|16", "REV-B|Current|14", "REV-C|null|null", "REV-D|null|null",
                                      "REV-E|Archived|12"}));
}

TEST_F(BomUtilsDb, StageUsageWithDefaultOnlyListsDefaultRevisionsOfStatusCurrent) {
  // REV-B was seeded archived; listing default revisions also requires the stored status to be C,
  // so without this update the first query would return nothing.
  Exec("UPDATE BOMMASTER SET METHOD_STATUS = 'C' WHERE BOMMNO = 11");
  AddStage(100, 11, "010", "WELD'S", "TIG", 4);  // FR'1 default, current
  AddStage(101, 10, "010", "WELD'S", "TIG", 0);  // FR'1 REV-A, pending
  AddStage(102, 20, "010", "WELD'S", "MIG", 2);  // WH-1 default, but pending
  AddStage(103, 21, "020", "WELD'S", "TIG", 1);  // WH-1 R2, current, not default
  AddStage(104, 11, "020", "PAINT", "TIG", 1);
  const std::vector<std::string> cols{"PITEMCODE", "METHOD", "METH_STAT_CUR_DESCR", "METH_STAT_CUR_BOMIDX", "STAGEUID"};
  {
    core::TSelectBuilder b;
    const auto pending = MethodStatusBit(S::bmsPending);
    // Pending is asked for, but the default-only switch takes precedence and a current revision
    // comes back. Stage 102 drops out because its default revision is pending, and 103 because R2
    // is not the default.
    EXPECT_EQ(Rows(TBomUtils::BuildStageUsageSql(b, "BL", "BM", "BS", "WELD'S", "", pending, true), cols),
              (std::vector<std::string>{"FR'1|REV-B|Current|14|100"}));
  }
  {
    core::TSelectBuilder b;
    // An empty status set filters nothing, so pending REV-A is listed as well. Stage 102 is
    // missing because its process is MIG.
    EXPECT_EQ(Rows(TBomUtils::BuildStageUsageSql(b, "BL", "BM", "BS", "WELD'S", "TIG", 0, false), cols),
              (std::vector<std::string>{"FR'1|REV-B|Current|14|100", "FR'1|REV-A|Pending|16|101",
                                        "WH-1|R2|Current|14|103"}));
  }
  {
    core::TSelectBuilder b;
    const std::string sql = TBomUtils::BuildInHouseStageUsageSql(b, "BL", "BM", "BS", "WELD'S", "TIG",
                                                                 MethodStatusBit(S::bmsCurrent), false);
    // Hours per part are the inverse of parts per hour: 1 / 4 = 0.25 for stage 100. WH-1 has no
    // job days or run size and reads 0 and 1, and the utilization that was never set reads 1.
    EXPECT_EQ(Rows(sql, {"STAGEUID", "HOURSPART", "UTILIZATION", "BACKFLUSHOFTHEDAY", "JOBDAYS", "STDCOSTQTY"}),
              (std::vector<std::string>{"100|0.25|1|Actual|3|10", "103|1|1|Actual|0|1"}));
  }
  {
    core::TSelectBuilder b;
    const std::string sql = TBomUtils::BuildSubconStageUsageSql(b, "BL", "BM", "BS", "PAINT", "", 0, false);
    // An empty process does not filter, so the TIG stage in PAINT is found. Its unset multiplier
    // reads 1 and its unset cost 0.
    EXPECT_EQ(Rows(sql, {"STAGEUID", "SUPPMULTIPLIER", "COST"}), (std::vector<std::string>{"104|1|0"}));
  }
}

TEST_F(BomUtilsDb, LookupsByParentItemAndProcessTasks) {
  EXPECT_EQ(TBomUtils::GetItemBomTypeCode("FR'1"), "F");
  EXPECT_EQ(TBomUtils::GetDefaultMethod("FR'1"), "REV-B");
  EXPECT_EQ(TBomUtils::GetItemBomTypeCode("NONE"), "");
  EXPECT_EQ(TBomUtils::GetDefaultMethod(std::string(31, 'F')), "");  // longer than any item code
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('O''HARA', 'F')");
  Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PARTSHOUR) VALUES ('O''HARA', 'P1', 4)");
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) "
       "VALUES ('O''HARA', 'P1', '020', 'Check', 'Second')");
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) "
       "VALUES ('O''HARA', 'P1', '010', 'Setup', 'First')");
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT, TASK_ACTIVE) "
       "VALUES ('O''HARA', 'P1', '005', 'Deburr', 'Retired', 'F')");  // an inactive task is never copied
  // The target has no TASKTYPE field, and the tasks must load all the same.
  db::TMemData tasks;
  tasks.FieldDefs.Add("TASKNO", db::TFieldType::ftString, 10);
  tasks.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  tasks.CreateDataSet();
  // A caller walking the shared query meanwhile keeps its rows.
  db::TQuery &shared = core::OpenSqlQuery("SELECT WORKCENTERNAME FROM WORKCENTER");
  EXPECT_EQ(TBomUtils::LoadProcessTasks("O'HARA", "P1", tasks), 2);
  ASSERT_TRUE(shared.Active());
  EXPECT_EQ(shared.FieldByName("WORKCENTERNAME").AsString(), "O'HARA");
  shared.Close();
  EXPECT_FALSE(tasks.IsEditing());
  // Task 010 was inserted after 020, so finding it first shows that the rows follow the task
  // number.
  tasks.First();
  EXPECT_EQ(tasks.FieldByName("DESCRIPT").AsString(), "First");

  db::TQuery q;  // the screen's own query: the blank process comes in as a parameter
  q.SetDatabase(&Company());
  EXPECT_EQ(TBomUtils::LoadProcessTasksWith("O'HARA", "", &q, tasks), 0);
  EXPECT_FALSE(q.Active());
  q.SQL.Clear();
  EXPECT_EQ(TBomUtils::LoadProcessTasksWith("O'HARA", "P1", &q, tasks), 2);
  // Loading appends: the two tasks from the earlier call are still there, and 2 + 2 = 4.
  EXPECT_EQ(tasks.RecordCount(), 4);

  core::TSelectBuilder b;
  q.SQL = TBomUtils::BuildWorkCenterProcessSql("W", "P", b);
  // A parameter value goes in as it is, without doubling the apostrophe.
  q.ParamByName("WORKCENTERNAME").SetAsString("O'HARA");
  q.Open();
  EXPECT_EQ(q.FieldByName("HOURSPART").AsFloat(), 0.25);
  EXPECT_EQ(q.FieldByName("UTILIZATION").AsFloat(), 1);
}

TEST_F(BomUtilsDb, NextStageNameFollowsTheStyleOfTheSavedDefaults) {
  db::TMemData stages;
  Stages(stages, {"010"});
  // No defaults are saved yet, so the numbered style applies and the text "Weld" is not used.
  EXPECT_EQ(TBomUtils::NextStageName(stages, "Weld"), "020");
  Exec("INSERT INTO BOMDEFAULT (METHOD, ZQJOBSEQUENCE) VALUES ('A', 'T')");
  // The settings are not freed between the two calls, so the saved style has to take effect
  // without that. The code 010 now counts as sequence 1, which makes the next one 02.
  EXPECT_EQ(TBomUtils::NextStageName(stages, "Weld"), "02-Weld");
}

}  // namespace
