/*
 * Drives the characteristic definition screen and its dialogs as a user would, then compares the
 * database with what the controls show. Modal forms are answered by handlers registered on a
 * TModalScript and message boxes by expectations on TScriptedDialogs, so both must be set up
 * before the action that opens them. Definitions come from the CharsDbTest helpers, and the screen
 * is opened after them so that its list already holds them. Some tests leave the main screen out
 * and work directly on an insert form, the per-item dialog, the item lookup criteria or the
 * assignment history grid.
 */
#include "areas/items/chars/define_chars.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/tests/char_test_support.h"
#include "areas/shell/startup/startup_wiz.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using items::TCharType;
using items::TFrmCharInsert;
using items::TFrmDefineChars;

class DefineCharsTest : public items_test::CharsDbTest {
 protected:
  // The screen goes first and pending messages are processed while the fixture is still up; the
  // base teardown comes last because the form works on the fixture's database.
  void TearDown() override {
    if (auto* open = coreui::TVyxForm::FindInstance<TFrmDefineChars>()) open->Free();
    ui::Application().ProcessMessages();
    CharsDbTest::TearDown();
  }
  // Returns the instance found after ShowDefineChars. The null check is an EXPECT, since a
  // function returning a reference cannot use ASSERT, so the form must really be open before the
  // caller goes on.
  TFrmDefineChars& Open() {
    items::ShowDefineChars();
    auto* form = coreui::TVyxForm::FindInstance<TFrmDefineChars>();
    EXPECT_NE(form, nullptr);
    return *form;
  }
  // RDB$RELATION_FIELDS is Firebird's system table with one row per table column, so the result is
  // the number of tables and views that have a column of this name. Names are stored in upper case
  // unless quoted, and the argument must match that.
  int Columns(const std::string& name) {
    return Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = '" + name + "'");
  }
};

TEST_F(DefineCharsTest, NewCharacteristicIsCreatedWithItsColumnsAndSelected) {
  TFrmDefineChars& form = Open();
  EXPECT_FALSE(form.pnlDefinition->Visible());  // no characteristic yet
  testing_support::TModalScript modals;
  // The handler runs while actAddCharExecute is waiting on the modal form, so it has to fill in
  // the form and also close it.
  modals.On<TFrmCharInsert>([](TFrmCharInsert& f) {
    EXPECT_EQ(f.Caption(), "Define New Characteristic");
    EXPECT_FALSE(f.edtID->ReadOnly());
    f.edtID->SetText("COLOUR");
    f.edtDescription->SetText("Colour");
    f.btnSave->Click();
  });
  form.actAddCharExecute();
  // One column in each of seven relations, which shows that creation reaches beyond the definition
  // row.
  EXPECT_EQ(Columns("COLOUR"), 7);
  // The joined text reads as type Text, status A and serialized F, the values a new characteristic
  // gets when only the ID and description are typed.
  EXPECT_EQ(Value("SELECT CTYPE || STATUS || SERIALC FROM ITEMCHAR WHERE CHARNAME = 'COLOUR'"), "TextAF");
  EXPECT_EQ(form.CurrentChar(), "COLOUR");
  EXPECT_TRUE(form.pnlDefinition->Visible());
  EXPECT_EQ(form.View->edtDescription->Text(), "Colour");
  EXPECT_TRUE(form.btnDelChar->Enabled());
}

TEST_F(DefineCharsTest, RefusedIdKeepsTheFormOpenWithTheProblems) {
  TFrmDefineChars& form = Open();
  testing_support::TModalScript modals;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Sorry - The new Characteristic creation because of the following problem:\r"
                 "The first character of the ID may not be a number.",
                 ui::mrOk);
  modals.On<TFrmCharInsert>([](TFrmCharInsert& f) {
    f.edtID->SetText("1ST");
    f.edtDescription->SetText("First");
    f.btnSave->Click();
    // mrNone means the refused save did not close the form, so the handler must press Close itself
    // or the modal call would not end.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnClose->Click();
  });
  form.actAddCharExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMCHAR"), 0);
}

TEST_F(DefineCharsTest, KeyFilterDropsReservedCharacters) {
  TFrmCharInsert insert;
  // The filter takes the key by reference and drops it by setting it to zero. The list includes a
  // letter outside ASCII, so being a letter is not enough to pass.
  for (char32_t c : {U',', U'_', U' ', U'`', U'~', U'\u00DC'}) {
    char32_t key = c;
    insert.edtIDKeyPress(key);
    EXPECT_EQ(key, 0u) << static_cast<unsigned>(c);
  }
  char32_t letter = U'a';
  insert.edtIDKeyPress(letter);
  EXPECT_EQ(letter, U'a');
}

TEST_F(DefineCharsTest, DeletionIsRefusedForUsedCharacteristicsAndConfirmedOtherwise) {
  DefineChar("COLOUR", TCharType::ctText);
  DefineChar("LOT", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "COLOUR");
  TFrmDefineChars& form = Open();
  ASSERT_EQ(form.CurrentChar(), "COLOUR");
  EXPECT_FALSE(form.btnDelChar->Enabled());
  EXPECT_EQ(form.ItemList->GetFieldText("ITEMCODE"), "PUMP");
  // The item list shows the characteristic's caption and not its name; DefineChar builds that
  // caption as the name plus " label".
  EXPECT_EQ(form.ItemList->GetFieldText("CHAR0"), "COLOUR label");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError,
                   "Sorry - Characteristic 'COLOUR label' cannot be deleted because it is assigned to at least one "
                   "Stock Item.",
                   ui::mrOk);
    // The action is called directly although its button is disabled, which proves that the refusal
    // does not depend on the button state alone.
    form.actDelCharExecute();
  }
  // LOT is assigned to no item, so the same action now asks for confirmation and deletes.
  form.SelectChar("LOT");
  EXPECT_TRUE(form.btnDelChar->Enabled());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you want to delete Characteristic 'LOT label'?",
                 ui::mrYes);
  form.actDelCharExecute();
  // Deleting takes the value columns away together with the definition row; the one definition
  // left is COLOUR.
  EXPECT_EQ(Columns("LOT"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMCHAR"), 1);
}

TEST_F(DefineCharsTest, EditingChangesTheDefinitionAndInactiveOnesLeaveTheList) {
  DefineChar("COLOUR", TCharType::ctText);
  TFrmDefineChars& form = Open();
  testing_support::TModalScript modals;
  modals.On<items::TFrmCharEdit>([](items::TFrmCharEdit& f) {
    EXPECT_TRUE(f.edtID->ReadOnly());
    EXPECT_FALSE(f.chxActive->ReadOnly());  // not assigned: may be made inactive
    f.edtDescription->SetText("Shade");
    f.chxActive->SetChecked(false);
    f.btnSave->Click();
  });
  form.actEditCharExecute();
  EXPECT_EQ(Value("SELECT DESCRIPT || STATUS FROM ITEMCHAR"), "ShadeI");
  // The only characteristic is now inactive and the list hides inactive ones by default, so it is
  // empty until the box below is ticked.
  EXPECT_FALSE(form.CharList->HasRecords());
  form.chxInclInactive->SetChecked(true);
  EXPECT_EQ(form.CurrentChar(), "COLOUR");
}

TEST_F(DefineCharsTest, AnAssignedActiveCharacteristicCannotBeMadeInactive) {
  DefineChar("COLOUR", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "COLOUR");
  TFrmDefineChars& form = Open();
  testing_support::TModalScript modals;
  modals.On<items::TFrmCharEdit>([](items::TFrmCharEdit& f) {
    EXPECT_TRUE(f.chxActive->ReadOnly());
    f.btnClose->Click();
  });
  form.actEditCharExecute();
  // Confirms that the edit form was shown once; without this the expectations inside the handler
  // could be skipped unnoticed.
  ASSERT_EQ(modals.Shown().size(), 1u);
}

TEST_F(DefineCharsTest, SerializedMakesANewCharacteristicText) {
  items::TFrmCharInsert f;
  // The mode is set before LoadChar, and the empty name loads no existing characteristic.
  f.Mode = items::cfmNew;
  f.LoadChar("");
  f.cbxType->SetText("Number");
  f.chxSerialized->SetChecked(true);
  // Called by hand to apply the rule: serialized forces the type from Number back to Text, shows
  // the serial panel and hides the quantity factor box.
  f.UpdateControlStates();
  EXPECT_EQ(f.cbxType->Text(), "Text");
  EXPECT_TRUE(f.pnlSerial->Visible());
  EXPECT_FALSE(f.chxQtyFactor->Visible());
}

TEST_F(DefineCharsTest, PerItemDefinitionOfAPlainCharacteristicReturnsAtOnce) {
  DefineChar("COLOUR", TCharType::ctText);
  AddItem("PUMP");
  testing_support::TModalScript modals;  // a form shown would fail the test
  items::TCharRec oldRec, newRec;
  // With nothing to define per item, Execute answers mrOk without a form, yet still fills newRec
  // so the caller can use it the same way in both cases.
  EXPECT_EQ(items::TFrmCharEditNewItem::Execute("COLOUR", "PUMP", oldRec, newRec), ui::mrOk);
  EXPECT_EQ(newRec.Name, "COLOUR");
  EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(DefineCharsTest, PerItemDefinitionOfASerialCharacteristicGivesTheItemsFormat) {
  DefineChar("SERIAL", TCharType::ctText, true);
  AddItem("PUMP");
  testing_support::TModalScript modals;
  modals.On<items::TFrmCharEditNewItem>([](items::TFrmCharEditNewItem& f) {
    EXPECT_TRUE(f.edtDescription->ReadOnly());
    EXPECT_EQ(f.cbxItemID->Text(), "PUMP");
    f.edtSerLabel->SetText("Pump No");
    f.rbAutomatic->SetChecked(true);
    f.edtPrefix->SetText("P");
    f.spnLength->SetValue(6);
    f.spnCounter->SetValue(5);
    // The length of 6 includes the prefix: "P" takes one place and the counter 5 is padded with
    // zeros to the other five.
    EXPECT_EQ(f.edtSample->Text(), "P00005");
    f.btnOK->Click();
  });
  items::TCharRec oldRec, newRec;
  ASSERT_EQ(items::TFrmCharEditNewItem::Execute("SERIAL", "PUMP", oldRec, newRec), ui::mrOk);
  ASSERT_EQ(newRec.SerialItems.size(), 1u);
  base::TStringList statements;
  // The two records from Execute are compared to build the statements, and the test runs these
  // itself to store the item's format.
  ASSERT_TRUE(items::TCharSpec::BuildUpdateStatements(oldRec, newRec, statements));
  Assign("PUMP", "SERIAL");
  for (int i = 0; i < statements.Count(); ++i) Exec(statements[i]);
  // The pieces in order are label "Pump No", automatic T, prefix P, length 6 and counter 5.
  EXPECT_EQ(Value("SELECT SER_DESCRIPT || AUTO_GEN || SER_PREFIX || SER_LENGTH || CAST(SER_COUNTER AS INTEGER) "
                  "FROM CHAR_ITEM_SERIAL"),
            "Pump NoTP65");
}

TEST_F(DefineCharsTest, StartUpModeZeroRefusesTheScreen) {
  Exec("insert into IMPPHASE (IMPPHASE_ID, IMPPHASE_NAME, IMPPHASE_SORT) values (1, 'Setup', 10)");
  Exec("insert into IMPTASK (IMPTASK_ID, IMPTASK_PHASEID, IMPTASK_NAME, IMPTASK_SORT) values (14, 1, 'Day', 40)");
  Exec("insert into IMPSETUP (IMPSETUP_ID, IMPSETUP_STARTUPDAYID, IMPSETUP_ACTIVATIONID) values (1, 14, 14)");
  // Guards the setup: if the three rows above did not give mode zero, the refusal below would
  // prove nothing.
  ASSERT_EQ(shell::GetStartupMode(), 0);
  testing_support::TModalScript modals;
  modals.On<shell::TfrmStartupWizDenialMsg>([](shell::TfrmStartupWizDenialMsg& f) { f.SetModalResult(ui::mrOk); });
  items::ShowDefineChars();
  ui::Application().ProcessMessages();
  EXPECT_EQ(modals.Shown().size(), 1u);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TFrmDefineChars>(), nullptr);
}

TEST_F(DefineCharsTest, ItemLookupLeavesOutItemsThatCarryTheCharacteristic) {
  DefineChar("COLOUR", TCharType::ctText);
  // The two extra arguments extend the column list and the value list of the insert, so they must
  // stay in step.
  AddItem("PUMP", ", ITEMSTATUS", ", 'Active'");
  AddItem("VALVE", ", ITEMSTATUS", ", 'Active'");
  Assign("PUMP", "COLOUR");
  items::TItemExclCharCrit crit;
  crit.CharName = "COLOUR";
  std::string sql;
  crit.BuildKeyCountSql("PUMP", sql);
  // PUMP already carries COLOUR, so the count for its key is 0 and the lookup does not accept it;
  // VALVE counts 1.
  EXPECT_EQ(Value(sql), "0");
  crit.BuildKeyCountSql("VALVE", sql);
  EXPECT_EQ(Value(sql), "1");
  items::TItemExclCharCrit other;
  other.CharName = "LOT";
  // Criteria that differ in CharName must not compare as equal, since they leave out different
  // items.
  EXPECT_FALSE(crit.SameFilters(other));
}

TEST_F(DefineCharsTest, AssignmentHistoryListsWhenEachCharacteristicCameAndWent) {
  DefineChar("LOT", TCharType::ctText);
  DefineChar("COLOUR", TCharType::ctText);
  AddItem("PUMP");
  AddItem("VALVE");
  Assign("PUMP", "LOT");
  Assign("PUMP", "COLOUR");
  Assign("VALVE", "LOT");
  // Removing the assignment must leave a history entry with an end date, not erase the entry.
  // VALVE's LOT is there to show that the history keeps to one item.
  Exec("DELETE FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'");
  ui::TForm host;
  auto* panel = ui::Create<ui::TPanel>(&host);
  panel->SetParent(&host);
  auto* history = coreui::TFrmSqlGrid::CreateInControl<items::TItemSQLGrdFrm>(panel);
  // The criteria must be set before RefreshData, which reads the rows for them.
  history->HistCriteria().ItemCode = "PUMP";
  history->RefreshData();
  db::TQuery& q = history->Query();
  std::vector<std::string> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.push_back(q.FieldByName("CHARNAME").AsString() + (q.FieldByName("END_DT").IsNull() ? "" : " removed"));
  // Sorted here so that the test does not depend on the order of the grid's rows.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"COLOUR", "LOT removed"}));
  EXPECT_EQ(history->Grid1->Columns(1)->DisplayCaption(), "Descritpion");
}

TEST_F(DefineCharsTest, ViewItemInventoryOpensTheInstalledItemView) {
  DefineChar("COLOUR", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "COLOUR");
  std::vector<std::string> shown;
  coreui::SetShowItemInventoryProc([&shown](const std::string& item) { shown.push_back(item); });
  TFrmDefineChars& form = Open();
  ASSERT_EQ(form.CurrentItem(), "PUMP");
  form.actViewInventoryExecute();
  // The installed callback refers to the local vector, so it is removed before that vector goes
  // out of scope.
  coreui::SetShowItemInventoryProc(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"PUMP"}));
}

}  // namespace
