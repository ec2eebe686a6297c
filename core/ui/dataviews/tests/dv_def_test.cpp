/*
 * Checks view definitions: the ordered field list and its lookups, the hidden fields that
 * FormatAddFields derives from an ADDFIELDS row, and the characteristic fields taken from
 * ITEMCHAR. The plain tests build a definition in memory, while the DVDefDbTest ones first write
 * rows to the company database and then let a fresh TDVDef read them.
 */
#include "core/ui/dataviews/dv_def.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/tests/dv_test_support.h"
#include "platform/db/query.h"
#include "testing/item_hist_chars.h"

using namespace coreui;
using coreui_tests::ErrorOf;

namespace {

class TOpenOrdersDef : public TDVDef {
 public:
  TOpenOrdersDef() {
    Name = "SalesOrderOpenSummary";
    KeyFieldName = "jobno";
    Caption = "Open Sales Order Summary";
    AddField("jobno", "Job No", true);
    AddField("custname", "Customer", true);
    AddField("total", "", false);
    FieldDefByFieldName("TOTAL")->FormatKind = dfCurrency;
  }
};

// The names come back in list order, so comparing them checks the order of the fields as well as
// their presence.
std::vector<std::string> FieldNames(const TDVDef& def) {
  std::vector<std::string> names;
  for (int i = 0; i < def.GetFieldDefCount(); ++i) names.push_back(def.GetFieldDefs(i)->FieldName);
  return names;
}

TEST(DVDefTest, FieldsAreFoundWithoutRegardToCaseAndAnUnknownNameNamesTheView) {
  std::unique_ptr<TDVDef> def = DVDefKindOf<TOpenOrdersDef>()();
  // Pointers are compared, so the lookup must hand out the definition's own entry and not a copy.
  EXPECT_EQ(def->FieldDefByFieldName("JOBNO"), def->GetFieldDefs(0));
  EXPECT_EQ(def->FieldDefByFieldName("Total")->FormatKind, dfCurrency);
  EXPECT_EQ(def->GetFieldDefs(1)->SummaryKind, ui::TSummaryKind::skNone);
  EXPECT_FALSE(def->GetFieldDefs(2)->Visible);
  EXPECT_EQ(ErrorOf([&] { def->FieldDefByFieldName("NOPE"); }),
            "TDVDef.FieldDefByFieldName could not find field \"NOPE\" in \"SalesOrderOpenSummary\".");
}

TEST(DVDefTest, AnIndexOutsideTheListRaises) {
  TOpenOrdersDef def;
  // With three fields the indexes tried are -1 and 3, the nearest ones on either side of the valid
  // 0 to 2.
  for (int index : {-1, def.GetFieldDefCount()})
    EXPECT_EQ(ErrorOf([&] { def.GetFieldDefs(index); }), "Error in TDVDef.GetFieldDefs, index out of bounds") << index;
  auto own = std::make_unique<TDVFieldDef>();
  own->FieldName = "qty";
  // Ownership moves to the definition; the returned raw pointer serves for further setup and
  // equals the entry appended at index 3.
  TDVFieldDef* added = def.AddFieldDef(std::move(own));
  EXPECT_EQ(def.GetFieldDefs(3), added);
}

class DVDefDbTest : public core_tests::QueryHolderTest {
 protected:
  // An empty type2 is written as SQL null. ADDFTYPE3 is left out of the insert, so the third field
  // is tested without a given type.
  void AddFieldsRow(const std::string& module, int count, const std::optional<std::string>& type2) {
    Company().Execute(
        "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFLABEL2, ADDFLABEL3, ADDFLABEL4, ADDFTYPE1, "
        "ADDFTYPE2) values (?, ?, 'Colour', 'Due', 'Grade', 'Unused', 'T', ?)",
        {base::Variant(module), base::Variant(count), type2 ? base::Variant(*type2) : base::Variant::Null()});
  }
};

TEST_F(DVDefDbTest, UserDefinedFieldsInUseAddHiddenFieldsOnTheColumnTheirTypePicks) {
  struct Case {
    std::optional<std::string> type2;
    std::string field2;
  };
  // The comparison minds case: "T" and null pick the text column, while "D" and also the small "t"
  // pick the date column.
  const Case cases[] = {{"D", "ADDATE2"}, {std::nullopt, "ADFIELD2"}, {"t", "ADDATE2"}, {"T", "ADFIELD2"}};
  for (const Case& c : cases) {
    // All cases share one database, so the row of the case before must go first.
    Company().Execute("delete from ADDFIELDS");
    AddFieldsRow("Jobs", 3, c.type2);
    TDVDef def;
    // Six calls against a count of 3: numbers 4 to 6 add nothing, even though field 4 has the
    // label "Unused".
    for (int n = 1; n <= 6; ++n)
      def.FormatAddFields("Jobs", "ADFIELD" + std::to_string(n), "ADDATE" + std::to_string(n), n);
    ASSERT_EQ(def.GetFieldDefCount(), 3) << c.field2;
    EXPECT_EQ(FieldNames(def), (std::vector<std::string>{"ADFIELD1", c.field2, "ADFIELD3"}));
    EXPECT_EQ(def.GetFieldDefs(1)->Caption, "Due");
    EXPECT_EQ(def.GetFieldDefs(2)->Caption, "Grade");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(def.GetFieldDefs(i)->Visible);
  }
}

TEST_F(DVDefDbTest, AModuleWithoutARowAddsNothingAndAFieldNumberOutsideOneToSixRaises) {
  AddFieldsRow("Jobs", 3, "T");
  TDVDef def;
  def.FormatAddFields("Customers", "CADFIELD1", "CADDATE1", 1);
  EXPECT_EQ(def.GetFieldDefCount(), 0);
  for (int n : {0, 7})
    EXPECT_EQ(ErrorOf([&] { def.FormatAddFields("Jobs", "ADFIELD1", "ADDATE1", n); }),
              "TDVDef.FormatAddFields invalid field count");
  // Neither refused call may leave a half-added field behind.
  EXPECT_EQ(def.GetFieldDefCount(), 0);
}

TEST_F(DVDefDbTest, CharacteristicFieldsAreTheCharacteristicsThatAreStockLedgerColumns) {
  for (const char* name : {"COLOUR", "SIZE", "GRADE"}) testing_support::AddItemHistCharColumn(Company(), name, false);
  // The last two cannot stand as a column of the view's query.
  for (const char* row : {"'COLOUR', 'Colour', 'F'", "'SIZE', 'Size', 'T'", "'GRADE', 'Grade', 'F'",
                          "'NOT THERE', 'Spaced', 'T'", "'MISSING', 'No column', 'T'"})
    Company().Execute(std::string("insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC) values (") + row + ")");

  // The expected order is read through the same statement the code uses, so the test does not
  // depend on how the server sorts names.
  db::TQuery serverOrder;
  serverOrder.SQL = CharacteristicListSql(false);
  serverOrder.Open();
  std::vector<std::string> expected;
  for (; !serverOrder.Eof(); serverOrder.Next())
    if (IsCharacteristicColumn(serverOrder.FieldByName("CHARNAME").AsString()))
      expected.push_back(serverOrder.FieldByName("CHARNAME").AsString());
  serverOrder.Close();
  // Without this count, two equally empty lists would pass the comparison below.
  ASSERT_EQ(expected.size(), 3u);

  TDVDef def;
  def.AddField("ITEMCODE", "Item", true);
  AddCharacteristicFieldDefs(def, false, true);
  std::vector<std::string> names = FieldNames(def);
  // The first name is skipped because ITEMCODE was added by hand before the characteristics.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), expected);
  EXPECT_EQ(def.FieldDefByFieldName("SIZE")->Caption, "Size");

  // Passing true second brings the characteristic with SERIALC 'T' to the front but still adds all
  // three; passing false last makes them hidden.
  TDVDef bySerial;
  AddCharacteristicFieldDefs(bySerial, true, false);
  ASSERT_EQ(bySerial.GetFieldDefCount(), 3);
  EXPECT_EQ(bySerial.GetFieldDefs(0)->FieldName, "SIZE");
  EXPECT_FALSE(bySerial.GetFieldDefs(0)->Visible);
}

}  // namespace
