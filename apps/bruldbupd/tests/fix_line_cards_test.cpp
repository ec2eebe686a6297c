/*
 * Drives the form that repairs line cards whose supplier or manufacturer name has no master row,
 * with scripted message boxes and a scripted modal handler standing in for the user. Each test
 * seeds items and cards, registers the dialogs it expects before it calls Run, and edits the
 * form's list inside the handler. Run makes a supplier pass and, once that is saved, a
 * manufacturer pass where one is needed. Afterwards the cards and the item defaults are read back
 * from the database, because a repair has to change both together.
 */
#include "apps/bruldbupd/fix_line_cards.h"
#include "apps/bruldbupd/line_card_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/bruldbupd/fix_queries.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using dbupd::TfrmFixInvalidLineCards;

// The names seeded in SetUp are the valid ones. Names such as GONE or OLDMAKER are invalid simply
// because no master row is ever inserted for them.
class FixLineCards : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPNAME_UPPER) VALUES ('GOOD', 'GOOD')");
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPNAME_UPPER) VALUES ('ALSO', 'ALSO')");
    Company().Execute("INSERT INTO MANUFACTURERS (MANUNAME) VALUES ('MAKER')");
  }
  void Item(const std::string& code, const base::Variant& supplier, const base::Variant& maker = base::Variant::Null()) {
    Company().Execute("INSERT INTO ITEM (ITEMCODE, SUPPLIER, MANUFACTURER) VALUES (?, ?, ?)", {code, supplier, maker});
  }
  void Card(const std::string& item, const std::string& name, const std::string& type = "Supplier") {
    // The counter is raised before use, so the first card gets UNUM 900001 and two cards of one
    // test can't share a key.
    Company().Execute("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (?, ?, ?, ?)",
                      {++unum_, item, type, name});
  }
  // "ITEM:NAME" of every card of the type, and "ITEM=DEFAULT" of every item.
  std::vector<std::string> Cards(const std::string& type = "Supplier") {
    return Rows("select LINKCODE || ':' || CORSNAME from XITEMCODES where XTYPE = '" + type +
                "' order by LINKCODE, CORSNAME");
  }
  std::vector<std::string> Defaults(const std::string& column = "SUPPLIER") {
    // In SQL a null joined to text makes the whole text null, so coalesce is needed to keep items
    // without a default readable, as in "WASHER=null".
    return Rows("select ITEMCODE || '=' || coalesce(" + column + ", 'null') from ITEM order by ITEMCODE");
  }
  std::vector<std::string> Rows(const std::string& sql) { return dbupd::SelectTexts(Company(), sql); }
  // "INVALID/ITEM" of the listed rows of the current pass.
  static std::vector<std::string> Listed(TfrmFixInvalidLineCards& f) {
    std::vector<std::string> rows;
    db::TMemData& list = f.List();
    for (list.First(); !list.Eof(); list.Next())
      rows.push_back(list.Fields(1).AsString() + "/" + list.FieldByName("ITEMID").AsString());
    // The loop ends at Eof, so the cursor goes back to the first row to leave the form on a real
    // record for the steps that follow.
    list.First();
    return rows;
  }
  // Picks a valid name as a user would. Record numbers start at 1, field 0 holds the valid name
  // and field 1 the invalid one. The edit has to be posted to reach the list, and the cursor stays
  // on the row, which matters to a mass change that works from the current row.
  static void Choose(TfrmFixInvalidLineCards& f, int recNo, const std::string& valid) {
    db::TMemData& list = f.List();
    list.SetRecNo(recNo);
    list.Edit();
    list.Fields(0).SetAsString(valid);
    list.Post();
  }
  double unum_ = 900000;  // above what the generator gives
};

// Row 1 gets a choice and rows 2 and 3 stay blank. BOLT has only a default, yet it is listed and
// ends with a GOOD card. NUT loses GONE2 and its default falls back to ALSO, the card it has left.
// WASHER has no card left, so its default becomes null. No maker is invalid here, so no second
// warning is scripted.
TEST_F(FixLineCards, DefaultsGetCardsAndAChoiceOrABlankRepairsCardAndDefault) {
  Item("BOLT", std::string("GONE"));  // a deleted supplier without a card
  Item("NUT", std::string("GONE2"));
  Card("NUT", "GONE2");
  Card("NUT", "ALSO");
  Card("NUT", "");  // an empty card goes unseen
  Item("WASHER", std::string("GONE3"));
  Card("WASHER", "GONE3");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Supplier line cards were found", ui::mrOk);
  testing_support::TModalScript modals;
  modals.On<TfrmFixInvalidLineCards>([](TfrmFixInvalidLineCards& f) {
    EXPECT_EQ(Listed(f), (std::vector<std::string>{"GONE/BOLT", "GONE2/NUT", "GONE3/WASHER"}));
    f.List().SetRecNo(2);
    EXPECT_EQ(f.lkpSupplier->ItemCode, "NUT");  // the lookup offers what the row's item lacks
    Choose(f, 1, "GOOD");
    f.btnSave->Click();
  });
  EXPECT_TRUE(TfrmFixInvalidLineCards::Run(&Company()));
  EXPECT_EQ(Cards(), (std::vector<std::string>{"BOLT:GOOD", "NUT:ALSO"}));
  EXPECT_EQ(Defaults(), (std::vector<std::string>{"BOLT=GOOD", "NUT=ALSO", "WASHER=null"}));
}

// Both invalid cards of BOLT are pointed at GOOD, which would give the item two cards for one
// supplier. OLDMAKER would give the manufacturer pass a row to list, so a single shown form proves
// that cancelling the first pass ends the run.
TEST_F(FixLineCards, OneSupplierTwiceForAnItemIsRefusedAndCancellingSkipsTheManufacturers) {
  Item("BOLT", base::Variant::Null(), std::string("OLDMAKER"));
  Card("BOLT", "GONE");
  Card("BOLT", "GONE2");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Supplier line cards were found", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Supplier \"GOOD\" has already been selected for Item \"BOLT\".  A given Supplier may only have one "
                 "line card assigned per Item.",
                 ui::mrOk);
  testing_support::TModalScript modals;
  modals.On<TfrmFixInvalidLineCards>([](TfrmFixInvalidLineCards& f) {
    Choose(f, 1, "GOOD");
    Choose(f, 2, "GOOD");
    f.btnSave->Click();
    // mrNone means that the refused save left the form open, so the handler has to press Cancel to
    // let Run return.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnCancel->Click();
  });
  EXPECT_FALSE(TfrmFixInvalidLineCards::Run(&Company()));
  EXPECT_EQ(modals.Shown().size(), 1u);
  EXPECT_EQ(Cards(), (std::vector<std::string>{"BOLT:GONE", "BOLT:GONE2"}));
  EXPECT_TRUE(Cards("Manufacturer").empty());
}

// BOLT already has a GOOD card, so turning its GONE card into GOOD must end with one card and not
// two. NUT starts without a default and gets GOOD from its repaired card.
TEST_F(FixLineCards, AMassChangeOntoAnExistingCardLeavesOneAndTheManufacturerPassFollows) {
  Item("BOLT", std::string("GOOD"), std::string("OLDMAKER"));
  Card("BOLT", "GOOD");
  Card("BOLT", "GONE");
  Card("NUT", "GONE");
  Item("NUT", base::Variant::Null());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Supplier line cards were found", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Change the valid supplier for all instances of invalid supplier GONE\rto GOOD?", ui::mrYes);
  // Both rows hold GONE, but Choose has already set row 2 to GOOD, so the mass change counts only
  // row 1.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "1 records were changed.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Manufacturer line cards were found", ui::mrOk);
  testing_support::TModalScript modals;
  // One handler serves both passes, and this counter tells them apart: 0 is the supplier pass,
  // anything later the manufacturer pass.
  int pass = 0;
  modals.On<TfrmFixInvalidLineCards>([&pass](TfrmFixInvalidLineCards& f) {
    if (pass++ == 0) {
      EXPECT_EQ(Listed(f), (std::vector<std::string>{"GONE/BOLT", "GONE/NUT"}));
      Choose(f, 2, "GOOD");
      f.btnSuppMassChange->Click();
      // The mass change must leave the cursor on the row it was started from.
      EXPECT_EQ(f.List().RecNo(), 2);
    } else {
      // No manufacturer card was seeded, so this row comes from the MANUFACTURER default of BOLT
      // alone.
      EXPECT_EQ(Listed(f), (std::vector<std::string>{"OLDMAKER/BOLT"}));
      Choose(f, 1, "MAKER");
    }
    f.btnSave->Click();
  });
  EXPECT_TRUE(TfrmFixInvalidLineCards::Run(&Company()));
  EXPECT_EQ(Cards(), (std::vector<std::string>{"BOLT:GOOD", "NUT:GOOD"}));
  EXPECT_EQ(Defaults(), (std::vector<std::string>{"BOLT=GOOD", "NUT=GOOD"}));
  EXPECT_EQ(Cards("Manufacturer"), (std::vector<std::string>{"BOLT:MAKER"}));
  EXPECT_EQ(Defaults("MANUFACTURER"), (std::vector<std::string>{"BOLT=MAKER", "NUT=null"}));
}

}  // namespace
