/*
 * Drives the stock count screen against a company database: rows go in by SQL, the screen is
 * opened, its controls are worked as a user would work them, and the outcome is read back from the
 * screen and from STMASTER, STDETAIL and the characteristic set tables. Tests of the whole screen
 * open it through the static Show routines and fetch it with TfrmStockCount::Instance, while tests
 * of single routines take a screen from NewScreen. Answers to dialogs have to be registered before
 * the click that raises them. Rows that a test changes by SQL while a screen is open stand for the
 * work of another user.
 */
#include "areas/inventory/counts/stock_count.h"

#include <gtest/gtest.h>

#include "areas/inventory/counts/stock_count_select.h"
#include "areas/inventory/tests/stock_count_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "testing/item_hist_chars.h"
#include "testing/ui/ui_script.h"

using inventory::TfrmStockCount;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

// Adds to the shared database fixture the steps that several of these tests repeat: opening the
// list, pressing a box, reading the listed rows and preparing two stocked items.
class StockCounts : public StockCountDbTest {
 protected:
  // A fatal ASSERT cannot be used in a function that returns a value, so a missing form is only
  // noted here and a null pointer may be returned. That is why callers repeat the check with
  // ASSERT_NE before they use the form.
  TfrmStockCount* OpenList() {
    TfrmStockCount::ShowStockCounts();
    TfrmStockCount* form = TfrmStockCount::Instance();
    EXPECT_NE(form, nullptr);
    return form;
  }
  // Plays the whole mouse sequence of down, click and up instead of setting Checked, so that the
  // handlers run as they do for a user.
  static void Press(ui::TCheckBox& box) {
    box.UserMouseDown(ui::TMouseButton::mbLeft, 0, 2, 2);
    box.UserClick();
    box.UserMouseUp(ui::TMouseButton::mbLeft, 0, 2, 2);
  }
  // Walks the form's own query and so leaves its cursor at the end. A test that needs a current
  // row afterwards has to locate it again. An entry reads like "103 New".
  std::vector<std::string> ListedNumbers(TfrmStockCount& form) {
    std::vector<std::string> numbers;
    for (form.qryList.First(); !form.qryList.Eof(); form.qryList.Next())
      numbers.push_back(form.qryList.FieldByName("STNO").AsString() + " " +
                        form.qryList.FieldByName("STSTATUS").AsString());
    return numbers;
  }
  // Item A at MAIN and WH2; item B with a COLOR characteristic in three combinations at MAIN, one of which
  // sums to zero.
  void TwoItems() {
    // Two decimals for both settings, so that the ledger's 3.33333 must be frozen as 3.33 and the
    // average cost 1.23456 as 1.23.
    Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2, DECIMAL_UNIT_COST = 2");
    // Has to follow the UPDATE, so that decimal settings read earlier are not used for the new
    // count.
    core::FreeDecimalSettings();
    AddItem("A", ", UOM, AVGCOST, QTYONHAND", ", 'EA', 1.23456, 8");
    AddItem("B", ", UOM, AVGCOST, QTYONHAND", ", 'KG', 2.5, 5");
    // The two ledger rows of A add up to its QTYONHAND: 3.33333 + 4.66667 = 8.
    Ledger("A", "MAIN", 3.33333);
    Ledger("A", "WH2", 4.66667);
    // The ledger needs its COLOR column before the Ledger calls for B can name it.
    testing_support::AddItemHistCharColumn(Company(), "COLOR", false);
    Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
    // The flag 'F' makes COLOR a characteristic of B; with 'T' it would be a fixed attribute and B
    // would get no sets.
    Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('B', 'COLOR', 'F')");
    Ledger("B", "MAIN", 2, ", COLOR", ", 'RED'");
    Ledger("B", "MAIN", 3, ", COLOR", ", 'BLUE'");
    Ledger("B", "MAIN", 1, ", COLOR", ", 'GREEN'");
    // Cancels the GREEN row above. GREEN then has ledger rows but a sum of 0, and B's total stays
    // 2 + 3 + 1 - 1 = 5.
    Ledger("B", "MAIN", -1, ", COLOR", ", 'GREEN'");
  }
  // The custom list's dialog answered with the description and its defaults.
  void AnswerSelection(TModalScript& modals, const std::string& description) {
    // The description is captured by copy because the lambda runs later, inside the menu click,
    // when a temporary string passed by the caller is already gone.
    modals.On<inventory::TFrmStkCntSelect>([description](inventory::TFrmStkCntSelect& dialog) {
      dialog.edtDescription->SetText(description);
      dialog.btnOk->UserClick();
    });
  }
};

// The status sorts before the number: 103 and 101 are New and lead in falling order, and 102
// follows although its number is higher than 101.
TEST_F(StockCounts, StatusBoxesNeverEndBothUncheckedAndNewCountsComeFirstNewestFirst) {
  AddCount(1, 101, "New");
  AddCount(2, 102, "Updated");
  AddCount(3, 103, "New");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ListedNumbers(*form), (std::vector<std::string>{"103 New", "101 New", "102 Updated"}));
  Press(*form->chxUpdated);
  EXPECT_FALSE(form->chxUpdated->Checked());
  EXPECT_EQ(ListedNumbers(*form), (std::vector<std::string>{"103 New", "101 New"}));
  // New is the only box still ticked here. Unticking it would leave no status to list, so the
  // screen ends with both ticked and all three counts are back.
  Press(*form->chxNew);
  EXPECT_TRUE(form->chxNew->Checked());
  EXPECT_TRUE(form->chxUpdated->Checked());
  EXPECT_EQ(form->ListCount(), 3);
  EXPECT_NE(form->lblListBand->Caption().find("New and Updated Stock Counts"), std::string::npos);
  // A typed space leaves New ticked, although Updated is ticked as well and the rule against two
  // empty boxes would not stand in the way.
  form->chxNew->UserKeyPress(U' ');
  EXPECT_TRUE(form->chxNew->Checked());
}

// Each change of a date reloads the list at once, so ListCount is checked after every step. The
// count is added after the screen has opened and can only appear through such a reload.
TEST_F(StockCounts, ThruBeforeFromLoadsNothingAndThruYesterdayLeavesTodaysCountOut) {
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ListCount(), 0);
  AddCount(1, 101, "New");
  // The day comes from the server's date with the time cut off, so the bounds do not depend on the
  // clock of the machine that runs the test.
  const base::TDateTime today = base::DateOf(core::GetServerDate());
  {
    TErrorBoxes errors;
    // Tomorrow lies after the Thru date the screen opened with. The change must raise the message
    // and leave the list empty, even though a count exists by now.
    form->dtpFrom->UserSetDateTime(base::IncDay(today, 1));
    EXPECT_EQ(errors.Shown,
              (std::vector<std::string>{"The \"From\" Creation Date must come before the \"Thru\" date"}));
  }
  EXPECT_EQ(form->ListCount(), 0);
  form->dtpFrom->UserSetDateTime(base::IncDay(today, -2));
  EXPECT_EQ(form->ListCount(), 1);
  form->dtpThru->UserSetDateTime(base::IncDay(today, -1));
  EXPECT_EQ(form->ListCount(), 0);
  // Thru now holds midnight at the start of today, and the count was made later than that. It is
  // listed only because the bound covers the whole day.
  form->dtpThru->UserSetDateTime(today);
  EXPECT_EQ(form->ListCount(), 1) << "the Thru day counts as a whole";
}

// ShowStockCounts consults the shell gate on each call, so the test changes one flag between two
// calls and compares the results.
TEST_F(StockCounts, BeforeTheStartUpSetUpIsReleasedTheScreenIsNotAvailableOutsideBetaBuilds) {
  int notices = 0;
  core::ShellGate().isBetaBuild = false;
  // The start-up mode stays at 1 for both calls, so the second one opens the screen on account of
  // isBetaBuild alone.
  core::ShellGate().getStartupMode = [] { return 1; };
  core::ShellGate().showScreenNotAvailable = [&notices] { ++notices; };
  TfrmStockCount::ShowStockCounts();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(TfrmStockCount::Instance(), nullptr);
  core::ShellGate().isBetaBuild = true;
  TfrmStockCount::ShowStockCounts();
  // Still 1: the second call opened the screen without giving the notice again.
  EXPECT_EQ(notices, 1);
  EXPECT_NE(TfrmStockCount::Instance(), nullptr);
}

// Follows one custom selection from the dialog to the stored rows. The count must keep rounded
// copies of quantity and cost on its lines, and one set for each characteristic combination that
// has stock.
TEST_F(StockCounts, ACustomCountFreezesLinesCostsAndCharacteristicSets) {
  TwoItems();
  Exec("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES ('SPARE', 'ACTIVE')");
  // SPARE gets stock of its own, so that its absence from the count can only come from the
  // selection and not from an empty location.
  Ledger("A", "SPARE", 1);
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TModalScript modals;
  // Two of the three active locations, handed over as a session list.
  modals.On<inventory::TFrmStkCntSelect>([](inventory::TFrmStkCntSelect& dialog) {
    dialog.edtDescription->SetText("Year end");
    dialog.fraLocation->rdoSome->UserClick();
    // Ticks MAIN and WH2. UserToggle flips an entry, so the loop relies on the list starting with
    // nothing ticked.
    for (int i = 0; i < dialog.fraLocation->chxLstItems->Items().Count(); ++i)
      if (dialog.fraLocation->chxLstItems->Items().Strings(i) != "SPARE")
        dialog.fraLocation->chxLstItems->UserToggle(i);
    dialog.btnOk->UserClick();
  });
  TScriptedDialogs dialogs;
  // The three combinations are A at MAIN, A at WH2 and B at MAIN. The four ledger rows of B fold
  // into one line, as sets do not count as combinations.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "3 Item/Location combinations were processed.", ui::mrOk);
  form->miCustomList->Click();
  // The cycle code stays null because the count comes from a custom selection; a count made from a
  // cycle code stores its id there.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER WHERE STSTATUS = 'New' AND DESCRIPT = 'Year end' AND "
                  "STMASTER_STCYCLE_ID IS NULL"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL"), 3);
  EXPECT_DOUBLE_EQ(Number("SELECT QTYONHAND FROM STDETAIL WHERE ITEMCODE = 'A' AND LOCATION = 'MAIN'"), 3.33);
  EXPECT_DOUBLE_EQ(Number("SELECT QTYONHAND FROM STDETAIL WHERE ITEMCODE = 'A' AND LOCATION = 'WH2'"), 4.67);
  // The highest and the lowest cost are both 1.23, which proves that both lines of A carry the
  // rounded cost.
  EXPECT_DOUBLE_EQ(Number("SELECT MAX(COST) FROM STDETAIL WHERE ITEMCODE = 'A'"), 1.23);
  EXPECT_DOUBLE_EQ(Number("SELECT MIN(COST) FROM STDETAIL WHERE ITEMCODE = 'A'"), 1.23);
  // A fresh line has no counted quantity and no difference. They are null rather than 0, since 0
  // would read as a count that was made.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL WHERE QTYCOUNT IS NULL AND QTYDIFF IS NULL AND "
                  "STDETAIL_POSTED = 0 AND STDETAIL_ERROR_CODE = 0"),
            3);
  EXPECT_EQ(Value("SELECT STDETAIL_HASCHARS FROM STDETAIL WHERE ITEMCODE = 'B'"), "1");
  // RED gives 2 and BLUE gives 3; GREEN sums to 0 and gets no set. The inner ORDER BY fixes the
  // order in which LIST joins the values.
  EXPECT_EQ(Value("SELECT LIST(STD_CHARSET_QTY, ',') FROM (SELECT S.STD_CHARSET_QTY FROM STDETAIL_CHARSET S "
                  "JOIN STDETAIL D ON D.UNINUM = S.STDETAIL_UNINUM ORDER BY 1)"),
            "2.000000000000000,3.000000000000000");
  // A text characteristic fills only STDCSD_VALUE_S, while the N and D value columns stay null.
  EXPECT_EQ(Value("SELECT LIST(STDCSD_VALUE_S, ',') FROM (SELECT STDCSD_VALUE_S FROM STDETAIL_CHARSET_DET "
                  "WHERE STDCSD_UDFNAME = 'COLOR' AND STDCSD_TYPE = 'S' AND STDCSD_VALUE_N IS NULL AND "
                  "STDCSD_VALUE_D IS NULL ORDER BY 1)"),
            "BLUE,RED");
  const std::string note = Value("SELECT CHARDETAILS FROM STDETAIL WHERE ITEMCODE = 'B'");
  // With a start position of 0, rfind can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(note.rfind("Characteristic Details :\r", 0), 0u) << note;
  EXPECT_NE(note.find("QTY = 2; COLOR = RED\r\n"), std::string::npos) << note;
  EXPECT_EQ(note.find("GREEN"), std::string::npos) << note;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL WHERE LOCATION = 'SPARE'"), 0);
  // The list shows the new count, and TEMPDATA keeps nothing of the selection.
  EXPECT_EQ(form->ListCount(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TEMPDATA"), 0);
}

// The whole count is one transaction: when B fails after A has been written, the header, the lines
// and the sets of A must go as well.
TEST_F(StockCounts, AFailureOnTheSecondItemLeavesNoRows) {
  TwoItems();
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_B 'B is not countable'");
  // Refuses only lines of B, so the failure comes in the middle of the build and not at its first
  // insert.
  Company().ExecuteImmediate(
      "CREATE TRIGGER STDETAIL_NO_B FOR STDETAIL BEFORE INSERT AS BEGIN IF (NEW.ITEMCODE = 'B') THEN "
      "EXCEPTION E_NO_B; END");
  auto form = NewScreen();
  form->InitScreen(TfrmStockCount::smList, 0);
  inventory::TNewSCfromCycleCountRec all;
  // The order by item code puts A before B. If B came first, there would be no line of A for the
  // rollback to undo.
  form->ItemSql = "SELECT I.ITEMCODE, I.DESCRIPT, I.UOM, I.AVGCOST FROM ITEM I ORDER BY I.ITEMCODE";
  form->LocationSql = TfrmStockCount::CycleCodeLocationSql(all);
  try {
    form->BuildStockCount("Failing", 0);
    FAIL() << "no error";
  } catch (const core::EVyxError& e) {
    const std::string text = e.what();
    // The message names the routine and the item in hand, and the database's own text follows
    // after that.
    EXPECT_EQ(text.rfind("An error occurred in BuildStockCount.\r\n\r\nItem: B\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("B is not countable"), std::string::npos) << text;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL_CHARSET"), 0);
  // The failed build must also end its transaction, or the screen would go on holding it open.
  EXPECT_FALSE(form->Transaction().Started());
}

// The number must be drawn only once there is something to count, because a generator is not set
// back by a rollback and a number drawn early would leave a gap.
TEST_F(StockCounts, ASelectionWithoutStockCreatesNoCountAndDrawsNoNumber) {
  AddItem("C", ", QTYONHAND", ", 4");  // on hand, yet no ledger rows
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  // GEN_ID with a step of 0 reads the generator without moving it, so the check itself uses up no
  // number.
  const double numberBefore = Number("SELECT GEN_ID(STOCKCOUNT_GEN, 0) FROM RDB$DATABASE");
  TModalScript modals;
  AnswerSelection(modals, "Nothing");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "a new stock count has NOT been created", ui::mrOk);
  form->miCustomList->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER"), 0);
  EXPECT_EQ(Number("SELECT GEN_ID(STOCKCOUNT_GEN, 0) FROM RDB$DATABASE"), numberBefore);
}

// Builds two counts from the same cycle code, first without and then with zero quantities, so that
// the only difference between them is InclZeroQty.
TEST_F(StockCounts, CycleCodeCountsLeaveOutZeroSumsUnlessIncludedAndRecordTheirCode) {
  AddItem("Z", ", QTYONHAND", ", 0");
  AddItem("P", ", QTYONHAND", ", 2");
  Ledger("Z", "MAIN", 1);
  // Z has ledger rows at MAIN that cancel out, 1 - 1 = 0. It therefore has a location to be listed
  // at, unlike an item with no ledger rows.
  Ledger("Z", "MAIN", -1);
  Ledger("P", "MAIN", 2);
  Ledger("P", "OLD", 5);  // a location that is not active
  Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC) VALUES (9, 'FAST', 'Fast')");
  for (const char* item : {"Z", "P"})
    Exec(
        "INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES "
        "(GEN_ID(NEXTUNIID, 1), 9, ?)",
        {item});
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("Generation is complete.", ui::mrOk).Times(2);
  // The last member is InclZeroQty, off for the first count and switched on below for the second.
  inventory::TNewSCfromCycleCountRec rec{9, "FAST", "Fast count", false};
  const double first = form->NewCountFromCycleCode(rec);
  EXPECT_NE(first, 0);
  // Only one count exists so far, so all of STDETAIL can be read. Z is left out for its zero sum
  // and P at OLD for its inactive location.
  EXPECT_EQ(Value("SELECT LIST(ITEMCODE || '@' || LOCATION) FROM STDETAIL"), "P@MAIN");
  EXPECT_EQ(Value("SELECT STMASTER_STCYCLE_ID FROM STMASTER WHERE STNO = ?", {first}), "9");
  rec.InclZeroQty = true;
  const double second = form->NewCountFromCycleCode(rec);
  // STDETAIL now holds the lines of both counts, so the join narrows it to the second one by its
  // number.
  EXPECT_EQ(Value("SELECT QTYONHAND FROM STDETAIL D JOIN STMASTER M ON M.UNUM = D.STNUM WHERE M.STNO = ? AND "
                  "D.ITEMCODE = 'Z'",
                  {second}),
            "0");
  EXPECT_EQ(form->qryList.FieldByName("STNO").AsFloat(), second) << "the list sits on the new count";
  EXPECT_EQ(form->qryList.FieldByName("STCYCLE_CODE").AsString(), "FAST");
}

// The master is still New, but one of its lines is already posted. That line alone has to block
// the deletion.
TEST_F(StockCounts, ACountWithASettledCharacteristicLineIsNotDeleted) {
  AddCount(1, 101, "New");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, STDETAIL_POSTED) VALUES (11, 1, 'X', 1)");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  // The button does not show the block in advance; the refusal comes only after the click.
  EXPECT_TRUE(form->btnDelete->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This stock count cannot be deleted.\r\n\r\nIt has items with characteristics whose count has "
                 "already been posted.",
                 ui::mrOk);
  form->btnDelete->UserClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER"), 1);
}

TEST_F(StockCounts, DeletingACountTakesItsLinesAndSetsAndACountDeletedElsewhereIsReported) {
  AddCount(1, 101, "New");
  AddCount(2, 102, "New");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE) VALUES (11, 1, 'X')");
  Exec("INSERT INTO STDETAIL_CHARSET (STD_CHARSET_IDNO, STDETAIL_UNINUM, STD_CHARSET_QTY) VALUES (21, 11, 1)");
  Exec(
      "INSERT INTO STDETAIL_CHARSET_DET (STDCSD_IDNO, STDCSD_PARENT_IDNO, STDCSD_UDFNAME, STDCSD_TYPE) VALUES "
      "(31, 21, 'COLOR', 'S')");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  // Deletion acts on the current row of the list, so the cursor is put on 101 first.
  ASSERT_TRUE(form->qryList.Locate("STNO", base::Variant(101.0)));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete 101 - Count 101?", ui::mrYes);
    form->btnDelete->UserClick();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER"), 1);
  // Only count 1 had lines and sets, so the three tables must be empty as a whole.
  for (const char* table : {"STDETAIL", "STDETAIL_CHARSET", "STDETAIL_CHARSET_DET"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  EXPECT_EQ(form->ListCount(), 1);

  // Removes the row behind the screen's back. The list still shows 102, so the user is asked first
  // and only then told that the count is gone.
  Exec("DELETE FROM STMASTER WHERE UNUM = 2");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete 102", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This stock count has been deleted, and can no longer be edited, deleted, or posted.", ui::mrOk);
  form->btnDelete->UserClick();
  EXPECT_EQ(form->ListCount(), 0);
}

// The arguments are the new status, the status the count is expected to have, and its UNUM. The
// change succeeds only while the stored status is still the expected one, so the second screen
// gets false and changes nothing.
TEST_F(StockCounts, OfTwoScreensChangingOneCountFromNewOnlyOneSucceeds) {
  AddCount(1, 101, "New");
  auto mine = NewScreen();
  auto theirs = NewScreen();
  EXPECT_TRUE(mine->ChangeCountStatus("Updated", "New", 1));
  EXPECT_FALSE(theirs->ChangeCountStatus("Updated", "New", 1));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER WHERE STSTATUS = 'Updated' AND STMASTER_UPDATE_DATE IS NOT NULL"), 1);
  // MasterRecStatus gives 0 for New, 1 for Updated and -1 when there is no such count.
  EXPECT_EQ(theirs->MasterRecStatus(1), 1);
  EXPECT_TRUE(theirs->ChangeCountStatus("New", "Updated", 1));
  // Going back to New clears the update date that the change to Updated had set; Value renders a
  // null as "<null>".
  EXPECT_EQ(Value("SELECT STMASTER_UPDATE_DATE FROM STMASTER"), "<null>");
  EXPECT_EQ(mine->MasterRecStatus(1), 0);
  EXPECT_EQ(mine->MasterRecStatus(99), -1);
}

// DetailRecStatus gives 0 for an open line, 1 for a posted one and -1 when there is none, and the
// later part makes its query fail.
TEST_F(StockCounts, StatusRoutinesReadTheRowsAndRaiseWithTheirPrefix) {
  AddCount(1, 101, "New");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, STDETAIL_POSTED) VALUES (11, 1, 'X', 0)");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, STDETAIL_POSTED) VALUES (12, 1, 'Y', 1)");
  auto form = NewScreen();
  EXPECT_EQ(form->DetailRecStatus(11), 0);
  EXPECT_EQ(form->DetailRecStatus(12), 1);
  EXPECT_EQ(form->DetailRecStatus(13), -1);
  EXPECT_TRUE(form->BatchHasCharsTransferred(1));
  const double a = form->NextUniqNo(), b = form->NextUniqNo();
  EXPECT_GT(b, a);
  // Without this column the status query cannot run, which brings on a database error inside the
  // routine.
  Company().ExecuteImmediate("ALTER TABLE STDETAIL DROP STDETAIL_POSTED");
  auto later = NewScreen();
  try {
    later->DetailRecStatus(11);
    FAIL() << "no error";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred in DetailRecStatus.\r\n", 0), 0u) << e.what();
  }
  // The transaction must be closed on the error path too.
  EXPECT_FALSE(later->Transaction().Started());
}

// A characteristic becomes a set column only if the item has it without the fixed flag and the
// ledger has a column of that name that can stand unquoted in SQL.
TEST_F(StockCounts, OnlyPlainCharacteristicColumnsOfTheLedgerBecomeSetColumns) {
  AddItem("B");
  testing_support::AddItemHistCharColumn(Company(), "COLOR", false);
  testing_support::AddItemHistCharColumn(Company(), "BATCHDATE", false, "TIMESTAMP");
  testing_support::AddItemHistCharColumn(Company(), "LEN", false, "DOUBLE PRECISION");
  // The column exists, but its name contains a space and would need quotes, so it must be passed
  // over.
  Company().ExecuteImmediate("ALTER TABLE ITEMH ADD \"ODD NAME\" VARCHAR(10)");
  for (const char* name : {"COLOR", "BATCHDATE", "LEN", "ODD NAME", "NOCOLUMN", "FIXEDONE"}) {
    Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT) VALUES (?, ?)", {name, std::string("C ") + name});
    // FIXEDONE has no ledger column either and would drop out in any case; the effect of the flag
    // alone is tested by the cases further down.
    Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('B', ?, ?)",
         {name, std::string(name) == "FIXEDONE" ? "T" : "F"});
  }
  auto form = NewScreen();
  EXPECT_TRUE(form->ItemHasChars("B"));
  form->LoadCharStrucs("B");
  std::vector<std::string> columns;
  for (const inventory::TCharStruc& c : form->CharStrucs()) columns.push_back(c.FieldName + ":" + c.FieldType);
  EXPECT_EQ(columns, (std::vector<std::string>{"COLOR:VARCHAR", "BATCHDATE:TIMESTAMP", "LEN:DOUBLE"}));
  EXPECT_EQ(
      TfrmStockCount::CharSetSql(form->CharStrucs()).find("GROUP BY COLOR, BATCHDATE, LEN HAVING") != std::string::npos,
      true);
  // Only a fixed attribute ('T') is no characteristic: a row with no flag, or another flag, is one.
  struct Case {
    const char* item;
    base::Variant flag;
    bool counts;
  };
  // COLOR has a ledger column, so here the flag alone decides. A null flag counts as a
  // characteristic, just as 'V' does.
  for (const Case& c : {Case{"F", base::Variant("T"), false}, Case{"N", base::Variant(), true},
                        Case{"V", base::Variant("V"), true}}) {
    SCOPED_TRACE(c.item);
    AddItem(c.item);
    Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES (?, 'COLOR', ?)", {c.item, c.flag});
    EXPECT_EQ(form->ItemHasChars(c.item), c.counts);
    // Loading replaces the structures of the item before, so the size is 1 or 0 and does not grow
    // from case to case.
    form->LoadCharStrucs(c.item);
    EXPECT_EQ(form->CharStrucs().size(), c.counts ? 1u : 0u);
  }
}

TEST_F(StockCounts, TheDetailOnlyModeOfAMissingCountSaysSoAndCloses) {
  TErrorBoxes errors;
  // The third argument is the stock count number the user knows, not the UNUM of the row.
  TfrmStockCount::ShowStockCountDetail(0, 0, 555);
  EXPECT_EQ(errors.Shown, (std::vector<std::string>{"Unable to find Stock Count No. 555"}));
  EXPECT_EQ(TfrmStockCount::Instance(), nullptr);
}

// Count 1 is twenty years old and Updated, to show that opening by number does not depend on the
// dates or the status that narrow the list.
TEST_F(StockCounts, TheDetailOnlyModeShowsTheLinesOfOneCountOfAnyAge) {
  AddCount(1, 101, "Updated", "DATEADD(-20 YEAR TO CURRENT_TIMESTAMP)");
  AddCount(2, 102, "New");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, LOCATION) VALUES (11, 1, 'X', 'MAIN')");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, LOCATION) VALUES (12, 1, 'Y', 'MAIN')");
  // The first argument becomes the top edge of the form, as the check for 40 below shows.
  TfrmStockCount::ShowStockCountDetail(40, 50, 101);
  TfrmStockCount* form = TfrmStockCount::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Stock Count Detail");
  EXPECT_FALSE(form->tsList->TabVisible());
  EXPECT_EQ(form->pgcStockCount->ActivePage(), form->tsDetail);
  EXPECT_EQ(form->DetailCount(), 2);
  EXPECT_EQ(form->OpenStno(), 101);
  EXPECT_FALSE(form->OpenIsNew());
  EXPECT_EQ(form->Top(), 40);
  EXPECT_EQ(form->lblListBand->Caption(), " Stock Count No. 101");
  // The list tab is hidden in this mode, and even a direct attempt to select it must leave the
  // lines in front.
  form->pgcStockCount->UserSelectPage(form->tsList);
  EXPECT_EQ(form->pgcStockCount->ActivePage(), form->tsDetail) << "the detail-only mode stays on its lines";
}

// Changing to the detail page looks the count up again, as the row in the list may be out of date.
// If it is gone, the screen warns and stays on the list.
TEST_F(StockCounts, TheLinesOfACountDeletedElsewhereAreNotOpened) {
  AddCount(1, 101, "New");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  Exec("DELETE FROM STMASTER");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This stock count has been deleted", ui::mrOk);
  form->pgcStockCount->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->pgcStockCount->ActivePage(), form->tsList);
}

TEST_F(StockCounts, ProgressRepeatsAtMostOnceASecondUnlessItsTextChanges) {
  // The test moves this clock itself, so the one-second limit can be checked without waiting.
  testing_support::TTestClock clock;
  auto form = NewScreen();
  coreui::TfrmProgressBar* progress = nullptr;
  // The progress window is found among the components the form owns, by its type.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* p = dynamic_cast<coreui::TfrmProgressBar*>(form->Components(i))) progress = p;
  ASSERT_NE(progress, nullptr);
  form->ShowProgress(1, 0, "Generating Stock Count ...", 10);
  EXPECT_EQ(progress->Form()->bar->Position(), 1);
  clock.Advance(300);
  // Only 300 ms have passed and the text is the same, so the call is dropped and the bar stays at
  // 1.
  form->ShowProgress(2, 0, "Generating Stock Count ...", 10);
  EXPECT_EQ(progress->Form()->bar->Position(), 1);
  // No time has passed since the call before, but a new text is shown at once and takes its
  // position 3 with it.
  form->ShowProgress(3, 0, "Other text", 10);
  EXPECT_EQ(progress->Form()->bar->Position(), 3);
  clock.Advance(1000);
  form->ShowProgress(4, 0, "Other text", 10);
  EXPECT_EQ(progress->Form()->bar->Position(), 4);
}

}  // namespace
}  // namespace inventory_test
