/*
 * Checks how item characteristics become SQL statements, database columns, item assignments and
 * value editors. A TCharRec describes a characteristic, the TCharSpec builders turn one record or
 * an old and new pair into a statement list, and RunCharStatements executes such a list as a unit.
 * The statement tests compare the text and in part run it and count the columns and rows that
 * result. The later tests load an item's specifications through TCharSpecs, which needs the
 * characteristic defined, the item added and the two assigned, in that order.
 */
#include "areas/items/chars/char_specs.h"

#include <gtest/gtest.h>

#include "areas/items/chars/char_definitions.h"
#include "areas/items/tests/char_test_support.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"

namespace {

using items::TCharRec;
using items::TCharSpec;
using items::TCharType;

// The statement makers' spacing is no part of what is tested.
std::string Squeezed(const std::string& sql) {
  std::string out;
  // A space is kept only after a character that is not a space, which drops leading spaces and
  // shrinks runs to one. A single trailing space can remain, and Trim removes it.
  for (char c : sql)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return base::Trim(out);
}

// Adds helpers for counting columns, for a sample table characteristic and for collecting ID
// problems as one text.
class CharSpecsTest : public items_test::CharsDbTest {
 protected:
  // Counts over all tables of the database, so the result is the number of tables that have the
  // column. Firebird stores unquoted names in upper case, so pass the name that way.
  int ColumnCount(const std::string& column) {
    return Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = '" + column + "'");
  }
  TCharRec SizeRec() {
    TCharRec rec;
    rec.Name = "SIZE";
    // The spaces around the caption are deliberate: the stored description is expected without
    // them.
    rec.Caption = " Size ";
    rec.CharType = TCharType::ctTable;
    rec.TableOptions = {{"S", 1}, {"XL", 2.5}};
    return rec;
  }
  // Joins all problems with a bar after each, so one comparison covers their number, text and
  // order. An empty result means the ID is accepted.
  std::string Problems(const std::string& id, TCharType type = TCharType::ctText) {
    base::TStringList problems;
    items::ValidateNewCharId(id, type, problems);
    std::string text;
    for (int i = 0; i < problems.Count(); ++i) text += problems[i] + "|";
    return text;
  }
};

// The 17 statements are two columns for each of seven value tables, which makes 14, then one
// ITEMCHAR row and one ITEMUOM row for each of the two options. The columns come table by table,
// so index 0 and 1 belong to ITEMH and index 13 is the lookup column of the seventh table,
// PICKCHAR.
TEST_F(CharSpecsTest, TableCharacteristicGetsTwoColumnsInEachValueTableThenItsRows) {
  base::TStringList statements;
  TCharSpec::BuildCreateStatements(SizeRec(), statements);
  ASSERT_EQ(statements.Count(), 17);
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(base::StartsStr("ALTER TABLE ", statements[i])) << statements[i];
  EXPECT_EQ(statements[0], "ALTER TABLE ITEMH ADD SIZE VARCHAR(20)");
  EXPECT_EQ(statements[1], "ALTER TABLE ITEMH ADD SIZE_LKUP VARCHAR(20)");
  EXPECT_EQ(statements[13], "ALTER TABLE PICKCHAR ADD SIZE_LKUP VARCHAR(20)");
  EXPECT_TRUE(base::StartsStr("INSERT INTO ITEMCHAR", statements[14])) << statements[14];
  EXPECT_TRUE(base::StartsStr("INSERT INTO ITEMUOM", statements[15])) << statements[15];

  items::RunCharStatements(statements);
  EXPECT_EQ(ColumnCount("SIZE"), 7);
  EXPECT_EQ(ColumnCount("SIZE_LKUP"), 7);
  EXPECT_EQ(Value("SELECT DESCRIPT || '/' || CTYPE || '/' || STATUS || '/' || FIXED FROM ITEMCHAR"), "Size/Table/A/F");
  EXPECT_EQ(Value("SELECT QFACTOR FROM ITEMUOM WHERE COPTION = 'XL'"), "2.5");
}

// The failing statement is put last so that the new columns and rows have already been made when
// it fails. Firebird runs such table changes inside the transaction, so the rollback has to take
// the columns away too and leave no transaction open.
TEST_F(CharSpecsTest, CreationWhoseLastStatementFailsLeavesNothing) {
  base::TStringList statements;
  TCharSpec::BuildCreateStatements(SizeRec(), statements);
  statements.Add(statements[statements.Count() - 1]);  // the same option twice: a key violation
  EXPECT_ANY_THROW(items::RunCharStatements(statements));
  EXPECT_EQ(ColumnCount("SIZE"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMCHAR"), 0);
  EXPECT_FALSE(Company().InTransaction());
}

// Begins with an ID that passes, then breaks one rule after another. LOT is defined first so that
// there is something to collide with.
TEST_F(CharSpecsTest, NewIdsAreRefusedForEachRule) {
  DefineChar("LOT", TCharType::ctText);
  EXPECT_EQ(Problems("COLOUR"), "");
  EXPECT_EQ(Problems("QTY"), "'QTY' is a reserved field name.|");
  // The duplicate check ignores case, so lot collides with LOT. The text is searched, not compared
  // whole, which leaves room for other problems with the same ID.
  EXPECT_NE(Problems("lot").find("'lot' is a duplicate ID|"), std::string::npos) << Problems("lot");
  EXPECT_EQ(Problems("1ST"), "The first character of the ID may not be a number.|");
  EXPECT_EQ(Problems("A,B"), "ID contains reserved character ','.|");
  EXPECT_EQ(Problems("A`B"), "ID contains reserved character '`'.|");
  EXPECT_EQ(Problems("A_B"), "ID contains reserved character '_'.|");
  // The umlaut takes two bytes in UTF-8 and must be reported as one whole character, not as half
  // of one.
  EXPECT_EQ(Problems("M\xC3\x9CLLER"), "ID contains reserved character '\xC3\x9C'.|");
  EXPECT_NE(Problems("SELECT").find("ID is a reserved word. ('SELECT')"), std::string::npos) << Problems("SELECT");
  // Fifteen letters, one over the limit for the table type. The 31 letters below are one over the
  // general limit of 30.
  EXPECT_EQ(Problems("ABCDEFGHIJKLMNO", TCharType::ctTable),
            "Table type characteristics cannot have an ID exceding 14 characters in length.|");
  EXPECT_EQ(Problems(std::string(31, 'A')), "Characteristics cannot have an ID exceeding 30 characters in length.|");
}

// Puts each characteristic to a different use: LOT has a value in a stock entry, GRADE in a
// CHARBOM row, COLOUR is only assigned to an item and FREE is not used at all. The first two give
// the same history message, and the message names the caption passed in, not the ID.
TEST_F(CharSpecsTest, UsedCharacteristicsAreNotDeleted) {
  DefineChar("LOT", TCharType::ctText);
  DefineChar("GRADE", TCharType::ctText);
  DefineChar("COLOUR", TCharType::ctText);
  DefineChar("FREE", TCharType::ctText);
  AddItem("PUMP");
  AddStock("PUMP", "A", 1, {{"LOT", "'L1'"}});
  Exec("INSERT INTO CHARBOM (CHARBOM_ID, ITEMCODE, GRADE) VALUES (1, 'PUMP', 'G1')");
  Assign("PUMP", "COLOUR");
  const std::string history = " cannot be deleted because it has item transaction history records.";
  EXPECT_EQ(items::CharDeleteRefusal("LOT", "Lot No"), "Sorry - Characteristic 'Lot No'" + history);
  EXPECT_EQ(items::CharDeleteRefusal("GRADE", "Grade"), "Sorry - Characteristic 'Grade'" + history);
  EXPECT_EQ(items::CharDeleteRefusal("COLOUR", "Colour"),
            "Sorry - Characteristic 'Colour' cannot be deleted because it is assigned to at least one Stock Item.");
  EXPECT_EQ(TCharSpec::GetUsage("FREE"), items::cuNoUse);
  EXPECT_EQ(items::CharDeleteRefusal("FREE", "Free"), "");

  items::DeleteCharacteristic("FREE", "Free");
  EXPECT_EQ(ColumnCount("FREE"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMCHAR WHERE CHARNAME = 'FREE'"), 0);
}

// The row is inserted directly, so no value table has a GHOST column. The builder must then give
// no statement that drops columns, only four deletes, with the ITEMCHAR row itself last.
TEST_F(CharSpecsTest, DeletingACharacteristicWithoutColumnsOnlyDeletesItsRows) {
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE, STATUS) VALUES ('GHOST', 'Ghost', 'Text', 'A')");
  base::TStringList statements;
  TCharSpec::BuildDeleteStatements("GHOST", "Ghost", statements);
  ASSERT_EQ(statements.Count(), 4);
  EXPECT_EQ(statements[0], "DELETE FROM ITEM_CHAR_DEF_HIST WHERE CHARNAME = 'GHOST'");
  EXPECT_EQ(statements[3], "DELETE FROM ITEMCHAR WHERE CHARNAME = 'GHOST'");
  // The usage check must also cope with the missing columns instead of failing on a query that
  // names them.
  EXPECT_EQ(TCharSpec::GetUsage("GHOST"), items::cuNoUse);
}

// Assigning creates a serial format row with automatic numbering off and a history row with a
// start but no end.
TEST_F(CharSpecsTest, AssigningAndRemovingKeepsHistoryAndTheSerialFormat) {
  DefineChar("SERIAL", TCharType::ctText, true);
  AddItem("PUMP");
  Assign("PUMP", "SERIAL");
  EXPECT_EQ(Value("SELECT AUTO_GEN FROM CHAR_ITEM_SERIAL WHERE ITEMCODE = 'PUMP' AND CHARNAME = 'SERIAL'"), "F");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE ITEMCODE = 'PUMP' AND START_DT IS NOT NULL "
                  "AND END_DT IS NULL"),
            "1");
  // Removing the assignment with a bare delete is enough: the serial format row goes, while the
  // history row stays and gets its end date.
  Exec("DELETE FROM ITEMUDF WHERE ITEMCODE = 'PUMP'");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CHAR_ITEM_SERIAL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE END_DT IS NOT NULL"), 1);
}

// Compares an old and a new record and expects statements for the differences only, with none and
// a false result when the two are equal.
TEST_F(CharSpecsTest, UpdatesNameOnlyWhatChanged) {
  TCharRec oldRec = SizeRec();
  oldRec.Serialized = false;
  TCharRec newRec = oldRec;
  base::TStringList none;
  EXPECT_FALSE(TCharSpec::BuildUpdateStatements(oldRec, newRec, none));
  newRec.Caption = "Sizes";
  // Against S 1 and XL 2.5 this drops S, changes the factor of XL and adds M. With the new caption
  // that makes four statements, in the order caption, delete, update, insert.
  newRec.TableOptions = {{"XL", 3}, {"M", 1}};
  base::TStringList statements;
  ASSERT_TRUE(TCharSpec::BuildUpdateStatements(oldRec, newRec, statements));
  ASSERT_EQ(statements.Count(), 4);
  EXPECT_EQ(Squeezed(statements[0]), "UPDATE ITEMCHAR SET DESCRIPT = 'Sizes' WHERE CHARNAME = 'SIZE'");
  EXPECT_TRUE(base::StartsStr("DELETE FROM ITEMUOM", statements[1])) << statements[1];
  EXPECT_NE(statements[1].find("COPTION = 'S'"), std::string::npos) << statements[1];
  EXPECT_TRUE(base::StartsStr("UPDATE ITEMUOM SET QFACTOR = 3", statements[2])) << statements[2];
  EXPECT_TRUE(base::StartsStr("INSERT INTO ITEMUOM", statements[3])) << statements[3];

  TCharRec serOld;
  serOld.Name = "SERIAL";
  serOld.Serialized = true;
  serOld.SerialItems = {{"PUMP", "SERIAL", "Serial", true, 8, 5, 5, "SN", ""}};
  TCharRec serNew = serOld;
  // Turning automatic numbering off also empties the prefix, counter and suffix, so the SN and the
  // counter set above do not linger for the item.
  serNew.SerialItems[0].AutoGenerate = false;
  base::TStringList ser;
  ASSERT_TRUE(TCharSpec::BuildUpdateStatements(serOld, serNew, ser));
  ASSERT_EQ(ser.Count(), 1);
  EXPECT_EQ(Squeezed(ser[0]),
            "UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'F', SER_PREFIX = NULL, SER_COUNTER = NULL, SER_SUFFIX = NULL "
            "WHERE CHARNAME = 'SERIAL' AND ITEMCODE = 'PUMP'");
}

// Loads two assigned characteristics and asks them for captions, the next serial number and option
// factors. LOT is defined but not assigned, so the count is 2.
TEST_F(CharSpecsTest, LoadsAnItemsSpecificationsWithTheirSerialNumbering) {
  DefineChar("SIZE", TCharType::ctTable, false, {{"S", 1}, {"XL", 2}});
  DefineChar("SERIAL", TCharType::ctText, true);
  DefineChar("LOT", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "SIZE");
  Assign("PUMP", "SERIAL");
  Exec("UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'T', SER_DESCRIPT = 'Pump No', SER_LENGTH = 6, SER_COUNTER = 7, "
       "SER_PREFIX = 'P' WHERE ITEMCODE = 'PUMP'");
  items::TCharSpecs specs;
  db::TQuery q;
  bool factor, serialized, manual, automatic;
  ASSERT_EQ(specs.Load("PUMP", q, factor, serialized, manual, automatic), 2);
  // The factor flag comes from the table characteristic SIZE and the serialized flag from SERIAL.
  // As SERIAL numbers itself for this item, the automatic flag is set and the manual one is not.
  EXPECT_TRUE(factor);
  EXPECT_TRUE(serialized);
  EXPECT_FALSE(manual);
  EXPECT_TRUE(automatic);
  // The serialized characteristic leads, although SIZE was assigned first.
  EXPECT_EQ(specs.GetLeadCharName(), "SERIAL");
  TCharSpec* serial = specs.FindByName("SERIAL");
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->GetItemCaption("PUMP"), "Pump No");
  // VALVE has no serial description of its own, so the caption of the characteristic is used.
  EXPECT_EQ(serial->GetItemCaption("VALVE"), "SERIAL label");
  base::Variant next;
  ASSERT_TRUE(serial->PeekAutoValue("PUMP", next));
  // The length of 6 includes the prefix: P takes one place and the counter 7 is padded to five
  // digits.
  EXPECT_EQ(next.AsString(), "P00007");
  TCharSpec* size = specs.FindByName("SIZE");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->GetLookupColumn(), "SIZE_LKUP");
  // The order matters here. A value set before the options are read is not taken, asking for a
  // factor reads them, and the same value set again afterwards is kept.
  size->SetValue("XL");
  EXPECT_TRUE(size->GetValue().AsString().empty());  // options not read yet
  // An empty option counts as factor 1, and the lookup below finds XL whatever the case.
  EXPECT_EQ(size->GetTableFactor(""), 1);
  EXPECT_EQ(size->GetTableFactor("xl"), 2);
  size->SetValue("XL");
  EXPECT_EQ(size->GetValue().AsString(), "XL");
  // A table characteristic cannot be serialized.
  EXPECT_THROW(size->SetSerialized(true), items::ECharacteristicException);
}

// Builds one serial number for each status. S1 is received and still in stock, S2 is received and
// issued again so its quantities cancel out, S9 is only typed in this entry and S3 is unknown.
TEST_F(CharSpecsTest, SerialValuesOfOneEntryAndOfTheLedger) {
  DefineChar("SERIAL", TCharType::ctText, true);
  AddItem("PUMP");
  Assign("PUMP", "SERIAL");
  AddStock("PUMP", "A", 1, {{"SERIAL", "'S1'"}});
  AddStock("PUMP", "A", 1, {{"SERIAL", "'S2'"}});
  AddStock("PUMP", "A", -1, {{"SERIAL", "'S2'"}});
  items::TCharSpecs specs;
  db::TQuery q;
  specs.LoadForItem("PUMP", q);
  TCharSpec& s = specs.GetItem(0);
  s.AddSerialValue("S9");
  EXPECT_THROW(s.AddSerialValue("S9"), items::ECharacteristicException);
  // The results are 1 for a value already in this entry, 2 for one in stock, 3 for one that has
  // been in stock and left, and 0 for an unknown or empty value.
  EXPECT_EQ(s.SerialValueStatus("S9", "PUMP"), 1);
  EXPECT_EQ(s.SerialValueStatus("S1", "PUMP"), 2);
  EXPECT_EQ(s.SerialValueStatus("S2", "PUMP"), 3);
  EXPECT_EQ(s.SerialValueStatus("S3", "PUMP"), 0);
  EXPECT_EQ(s.SerialValueStatus("", "PUMP"), 0);

  TCharSpec number;
  number.SetCharType(TCharType::ctNumber);
  number.SetSerialized(true);
  // For a number, 0 stands for no value, so it is accepted without an error but not remembered.
  number.AddSerialValue(0.0);
  EXPECT_FALSE(number.HasSerialValue(0.0));
  number.SetValue(41.0);
  ASSERT_TRUE(number.CanIncrement());
  EXPECT_EQ(number.IncrementValue().AsFloat(), 42);
  TCharSpec text;
  text.SetSerialized(true);
  // Only the digits at the end of a text are counted up, and they may grow: LOT9 becomes LOT10.
  text.SetValue(std::string("LOT9"));
  ASSERT_TRUE(text.CanIncrement());
  EXPECT_EQ(text.IncrementValue().AsString(), "LOT10");
}

// Expects a combo box for a table, an edit for text and a spin edit for a number. The form is the
// owner of every editor, so none is freed by hand, and the parent may be null.
TEST_F(CharSpecsTest, ValueEditorsFollowTheType) {
  DefineChar("SIZE", TCharType::ctTable, false, {{"S", 1}, {"XL", 2}});
  DefineChar("SERIAL", TCharType::ctText, true);
  AddItem("PUMP");
  Assign("PUMP", "SIZE");
  Assign("PUMP", "SERIAL");
  Exec("UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'T' WHERE ITEMCODE = 'PUMP'");
  items::TCharSpecs specs;
  db::TQuery q;
  specs.LoadForItem("PUMP", q);
  ui::TForm owner;
  auto* combo = dynamic_cast<ui::TComboBox*>(
      items::TCharUtil::CreateValueEditor(*specs.FindByName("SIZE"), &owner, &owner, "PUMP"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Parent(), &owner);
  EXPECT_EQ(combo->Items().Count(), 2);
  auto* serial = dynamic_cast<ui::TEdit*>(
      items::TCharUtil::CreateValueEditor(*specs.FindByName("SERIAL"), &owner, nullptr, "PUMP"));
  ASSERT_NE(serial, nullptr);
  EXPECT_TRUE(serial->ReadOnly());  // numbered automatically for this item
  EXPECT_EQ(serial->CharCase(), ui::TEditCharCase::ecUpperCase);
  // The same specification gives an editable field for VALVE, because read-only depends on the
  // numbering set up for the item and not on the characteristic.
  auto* other = dynamic_cast<ui::TEdit*>(
      items::TCharUtil::CreateValueEditor(*specs.FindByName("SERIAL"), &owner, nullptr, "VALVE"));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->ReadOnly());
  TCharSpec number;
  number.SetCharType(TCharType::ctNumber);
  EXPECT_NE(dynamic_cast<ui::TSpinEdit*>(items::TCharUtil::CreateValueEditor(number, &owner, nullptr, "PUMP")),
            nullptr);
}

// A statement prepared before a column is added would not return that column. Defining LOT must
// therefore empty the holder's cache, and asking for the same key and text again prepares a new
// query that has the LOT field.
TEST_F(CharSpecsTest, StatementsPreparedOverTheValueTablesArePreparedAgainAfterAChange) {
  core::TVyxQueryObj holder;
  holder.PreparedQuery("ALLH", "select * from ITEMH");
  ASSERT_EQ(holder.QueryCount(), 1);
  DefineChar("LOT", TCharType::ctText);
  EXPECT_EQ(holder.QueryCount(), 0);
  db::TQuery& again = holder.PreparedQuery("ALLH", "select * from ITEMH");
  again.Open();
  EXPECT_NE(again.FindField("LOT"), nullptr);
  again.Close();
}

}  // namespace
