#include <gtest/gtest.h>

#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report_error.h"
#include "testing/db_fixture.h"

using namespace rpt;

namespace {

class PipelineTest : public testing_support::DbTest {};

TEST_F(PipelineTest, DetailRowsFollowTheMastersLinkFieldsOverAQuery) {
  Company().ExecuteImmediate("CREATE TABLE PL_HEAD (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))");
  Company().ExecuteImmediate("CREATE TABLE PL_DETL (HEADID INTEGER, LNO INTEGER, TXT VARCHAR(10))");
  for (int h = 1; h <= 3; ++h) Company().Execute("INSERT INTO PL_HEAD VALUES (?, ?)", {h, "H" + std::to_string(h)});
  for (auto [h, n] : {std::pair{1, 1}, {1, 2}, {3, 1}, {1, 3}})
    Company().Execute("INSERT INTO PL_DETL VALUES (?, ?, ?)", {h, n, "D" + std::to_string(h) + std::to_string(n)});
  db::TQuery head, detl;
  head.SQL = "SELECT ID, NAME FROM PL_HEAD ORDER BY ID";
  detl.SQL = "SELECT HEADID, LNO, TXT FROM PL_DETL ORDER BY HEADID, LNO";
  TppDBPipeline master("ppHead", &head), detail("ppDetl", &detl);
  detail.MasterDataPipeline = &master;
  detail.MasterFieldLinks = {{"ID", "HEADID"}};
  detail.AddField("TXT", "Detail Text");
  std::string seen;
  for (master.StartTraversal(); !master.Eof(); master.Next()) {
    seen += master.GetFieldAsString("NAME") + ":";
    for (detail.StartTraversal(); !detail.Eof(); detail.Next()) seen += detail.GetFieldAsString("Detail Text") + ",";
    seen += detail.RecordCount() == 0 ? "none;" : ";";
  }
  EXPECT_EQ(seen, "H1:D11,D12,D13,;H2:none;H3:D31,;");
  EXPECT_EQ(detail.FieldAlias("TXT"), "Detail Text");
  EXPECT_EQ(detail.FieldNameForAlias("detail text"), "TXT");
  EXPECT_EQ(detail.GetFieldDataType("LNO"), TppDataType::dtInteger);
  EXPECT_THROW(detail.GetFieldValue("MISSING"), ERptError);
  // The dataset really moves, so forms reading it directly see the same row.
  master.StartTraversal();
  master.Next();
  EXPECT_EQ(head.FieldByName("NAME").AsString(), "H2");
  EXPECT_EQ(master.PeekFieldValue("NAME").AsString(), "H3");
  EXPECT_EQ(detail.CountForMaster(), 0);
}

// What a pipeline reads by name follows the dataset when its fields are made again, renamed or aliased, and
// when the pipeline is given another dataset.
TEST_F(PipelineTest, FieldsFoundByNameFollowTheDatasetsFieldsAndAliases) {
  auto made = [](db::TMemData& d, std::initializer_list<const char*> names, const char* value) {
    d.Close();
    d.FieldDefs.Clear();
    for (const char* n : names) d.FieldDefs.Add(n, db::TFieldType::ftString, 10);
    d.CreateDataSet();
    d.Append();
    for (const char* n : names) d.FieldByName(n).SetAsString(std::string(value) + n);
    d.Post();
  };
  db::TMemData one, two;
  made(one, {"A", "B"}, "1");
  TppDBPipeline pipe("ppOne", &one);
  EXPECT_EQ(pipe.GetFieldAsString("B"), "1B");
  EXPECT_FALSE(pipe.HasField("C"));
  EXPECT_EQ(pipe.GetFieldAsString("b"), "1B");  // names in any case, as the dataset finds them

  made(one, {"C", "B"}, "2");  // made again: B is another field, C is new
  EXPECT_EQ(pipe.GetFieldAsString("B"), "2B");
  EXPECT_EQ(pipe.GetFieldAsString("C"), "2C");
  EXPECT_THROW(pipe.GetFieldValue("A"), ERptError);

  pipe.AddField("C", "Code");  // an alias given after a look-up by it that found nothing
  EXPECT_FALSE(pipe.HasField("Name"));
  pipe.AddField("B", "Name");
  EXPECT_EQ(pipe.GetFieldAsString("Name"), "2B");

  EXPECT_EQ(pipe.GetFieldAsString("C"), "2C");
  one.FieldByName("C").FieldName = "D";  // renamed in place, after C was found
  EXPECT_FALSE(pipe.HasField("C"));
  EXPECT_EQ(pipe.GetFieldAsString("D"), "2C");

  made(two, {"B"}, "3");
  pipe.DataSet = &two;
  EXPECT_EQ(pipe.GetFieldAsString("B"), "3B");
  EXPECT_FALSE(pipe.HasField("D"));
}

// The detail rows each master row reaches: by the link values as the pipeline compares them (numbers as numbers,
// other values as texts without trailing blanks, empty never), and read again when the detail rows change.
TEST_F(PipelineTest, DetailRowsByTheLinkValuesFollowChangesOfTheDetail) {
  db::TMemData head, detl;
  head.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  head.FieldDefs.Add("NO", db::TFieldType::ftInteger);
  head.CreateDataSet();
  detl.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  detl.FieldDefs.Add("NO", db::TFieldType::ftFloat);
  detl.FieldDefs.Add("TXT", db::TFieldType::ftString, 10);
  detl.CreateDataSet();
  auto row = [](db::TMemData& d, const char* code, const base::Variant& no, const char* txt) {
    d.Append();
    if (code) d.FieldByName("CODE").SetAsString(code);
    if (!no.IsNullOrEmpty()) d.FieldByName("NO").SetValue(no);
    if (txt) d.FieldByName("TXT").SetAsString(txt);
    d.Post();
  };
  row(head, "A", 1, nullptr);
  row(head, "A  ", 2, nullptr);
  row(head, "B", 1, nullptr);
  row(head, nullptr, 1, nullptr);
  row(detl, "A", 1.0, "a1");
  row(detl, "B", 1.0, "b1");
  row(detl, "A ", 2.0, "a2");
  row(detl, "A", 1.0, "a1bis");
  row(detl, nullptr, 1.0, "none");
  row(detl, "A", 2.5, "a25");
  TppDBPipeline master("ppHead", &head), detail("ppDetl", &detl);
  detail.MasterDataPipeline = &master;
  detail.MasterFieldLinks = {{"CODE", "CODE"}, {"NO", "NO"}};
  auto seen = [&] {
    std::string out;
    for (master.StartTraversal(); !master.Eof(); master.Next()) {
      out += "|";
      for (detail.StartTraversal(); !detail.Eof(); detail.Next()) out += detail.GetFieldAsString("TXT") + ",";
    }
    return out;
  };
  EXPECT_EQ(seen(), "|a1,a1bis,|a2,|b1,|");
  row(detl, "B", 1.0, "b1bis");
  detl.First();
  detl.Edit();
  detl.FieldByName("CODE").SetAsString("B");
  detl.Post();
  EXPECT_EQ(seen(), "|a1bis,|a2,|a1,b1,b1bis,|");
}

}  // namespace
