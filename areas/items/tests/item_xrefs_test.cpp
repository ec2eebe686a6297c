/*
 * Covers the links between an item and its suppliers, manufacturers and customers: line cards in
 * XITEMCODES, prices in SUPPITEM and the default source of an item. The first fixture adds two
 * suppliers, a currency and item X-1, and gives helpers for dated prices and for the price finder
 * procedure. The second fixture adds a competing connection, so that a save can meet a row changed
 * since it was read. Those tests follow one order: read the card, let the other user act, save
 * with the loaded values, then compare the refusal and the stored row.
 */
#include <gtest/gtest.h>

#include "areas/items/master/item_utils.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "platform/base/datetime.h"
#include "platform/base/format_float.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using items::TItemUtils;
using items_test::ItemsDbTest;

namespace {

class ItemXrefs : public ItemsDbTest {
protected:
  void SetUp() override {
    // The base set-up has to come first, since the inserts below need the company database.
    ItemsDbTest::SetUp();
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL) VALUES "
         "('USD', 'Y', '$')");
    for (const char *name : {"A-Supp", "B-Supp"})
      Exec("INSERT INTO SUPPLIER (SUPPNAME, FCURRENCY) VALUES (?, 'USD')",
           {name});
    AddItem("X-1");
  }
  // A price row relative to today: from and to in days, the end open for a
  // missing value.
  void AddPrice(int id, const char *supplier, int fromDays, int *toDays,
                bool formula, double price) {
    // Dates are counted from the application's own today, so a row stays current or expired
    // whatever day the tests run.
    const base::TDateTime today = ui::Application().Today();
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE, "
         "USEFORMULA, PFORMULA) VALUES (?, ?, 'X-1', ?, ?, ?, ?, ?)",
         {id, supplier, price, today + fromDays,
          toDays ? base::Variant(today + *toDays) : base::Variant::Null(),
          formula ? "T" : "F",
          formula ? base::Variant("COST * 2") : base::Variant::Null()});
  }
  // The price origin and the price, "origin/price".
  std::string Finder(int includeExpired) {
    // The procedure is queried once per column, and the price is reformatted so that padding zeros
    // of the database text do not matter: 9.25 reads "9.25" and zero reads "0".
    const std::string sql = "FROM SP_SUPP_PRICE_FINDER('X-1', 'A-Supp', ?)";
    return Value("SELECT PRICE_ORIGIN " + sql, {includeExpired}) + "/" +
           base::FormatFloat("0.##",
                             std::stod(Value("SELECT PRICE " + sql,
                                             {includeExpired})));
  }
};

TEST_F(ItemXrefs, SavingALineCardTwiceKeepsOneRowWithTheFirstNumber) {
  TItemUtils::SaveSupplierLineCard("X-1", "A-Supp", "AC-1", "BOX", "First",
                                   10, false);
  // Remembered to show that the second save updates the row in place. A delete followed by an
  // insert could pass the row count but would change the number.
  const std::string unum = Value("SELECT UNUM FROM XITEMCODES");
  TItemUtils::SaveSupplierLineCard("X-1", "A-Supp", "AC-2", "EA", "Second", 1,
                                   false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES"), 1);
  EXPECT_EQ(Value("SELECT UNUM FROM XITEMCODES"), unum);
  EXPECT_EQ(Value("SELECT REFCODE || '|' || UOM || '|' || DESCRIPT || '|' || "
                  "XTYPE FROM XITEMCODES"),
            "AC-2|EA|Second|Supplier");
  EXPECT_EQ(std::stod(Value("SELECT XQTY FROM XITEMCODES")), 1);
  // Neither call asked for the default, and the first source took it.
  EXPECT_EQ(TItemUtils::GetSupplier("X-1"), "");
  // Passing false declines the default for this supplier, but an item without a default still
  // takes its only source.
  TItemUtils::SetDefaultSupplier("X-1", "A-Supp", false);
  EXPECT_EQ(TItemUtils::GetSupplier("X-1"), "A-Supp");
  TItemUtils::SaveSupplierLineCard("X-1", "B-Supp", "B-1", "EA", "B", 1,
                                   false);
  // B-Supp is not the default, so declining it changes nothing and A-Supp keeps the place.
  TItemUtils::SetDefaultSupplier("X-1", "B-Supp", false);
  EXPECT_EQ(TItemUtils::GetSupplier("X-1"), "A-Supp");
}

TEST_F(ItemXrefs, TheDefaultGoingAwayHandsOverToTheFirstOtherSource) {
  TItemUtils::SaveSupplierLineCard("X-1", "B-Supp", "B-1", "EA", "", 1, true);
  TItemUtils::SaveSupplierLineCard("X-1", "A-Supp", "A-1", "EA", "", 1, false);
  ASSERT_EQ(TItemUtils::GetSupplier("X-1"), "B-Supp");
  // Declining the current default is what passes it on, here to A-Supp as the other source.
  TItemUtils::SetDefaultSupplier("X-1", "B-Supp", false);
  EXPECT_EQ(TItemUtils::GetSupplier("X-1"), "A-Supp");

  // With the only source left, the default stays.
  Exec("DELETE FROM XITEMCODES WHERE CORSNAME = 'B-Supp'");
  TItemUtils::SetDefaultSupplier("X-1", "A-Supp", false);
  EXPECT_EQ(TItemUtils::GetSupplier("X-1"), "A-Supp");

  std::string name;
  // The second argument names the supplier to leave out. Leaving out the only source yields an
  // empty name, and leaving out nobody yields A-Supp.
  TItemUtils::GetEligibleDefaultSupplier("X-1", "A-Supp", name);
  EXPECT_EQ(name, "");
  TItemUtils::GetEligibleDefaultSupplier("X-1", "", name);
  EXPECT_EQ(name, "A-Supp");
}

TEST_F(ItemXrefs, ManufacturerSourcesFollowTheSameRules) {
  TItemUtils::SaveManufacturerLineCard("X-1", "Maker B", "MB-1", true);
  TItemUtils::SaveManufacturerLineCard("X-1", "Maker A", "MA-1", false);
  // Saving the same maker again replaces the part number, so two sources remain after three saves.
  TItemUtils::SaveManufacturerLineCard("X-1", "Maker A", "MA-2", false);
  EXPECT_EQ(TItemUtils::GetManufacturerPartNo("X-1", "Maker A"), "MA-2");
  EXPECT_EQ(TItemUtils::CountItemXRefsbyType("X-1", "Manufacturer"), 2);
  // The sources are appended to the caller's list, which is not cleared: one old entry and two
  // makers make three.
  std::vector<std::string> list{"kept"};
  TItemUtils::GetItemMfgrSources("X-1", list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "kept");
  TItemUtils::SetDefaultMfg("X-1", "Maker B", false);
  EXPECT_EQ(TItemUtils::GetDefaultManufacture("X-1"), "Maker A");
}

// The origin tells which kind of row won: 0 for none, 1 for a current fixed price, 3 for a current
// formula and 4 for an expired row.
TEST_F(ItemXrefs, TheFinderGivesCurrentPricesAndExpiredOnesOnlyWhenAsked) {
  int yesterday = -1;
  AddPrice(1, "A-Supp", -30, &yesterday, true, 0);
  EXPECT_EQ(Finder(0), "0/0");
  EXPECT_EQ(Finder(1), "4/0");
  AddPrice(2, "A-Supp", -60, &yesterday, false, 7.5);
  // This moves the end of row 2 back to six days ago, so row 1, which ended yesterday, is the
  // later of the two expired rows.
  Exec("UPDATE SUPPITEM SET TODATE = TODATE - 5 WHERE ID = 2");
  EXPECT_EQ(Finder(1).substr(0, 2), "4/"); // the latest expired row
  // The row starts today and has no end, so the first day already counts as current and it is
  // found without asking for expired rows.
  AddPrice(3, "A-Supp", 0, nullptr, false, 9.25);
  EXPECT_EQ(Finder(0), "1/9.25");
  Exec("UPDATE SUPPITEM SET USEFORMULA = 'T', PFORMULA = 'COST' WHERE ID = 3");
  EXPECT_EQ(Finder(0).substr(0, 2), "3/");
}

// Price and source come from different tables and are reported separately by HasPrice and
// HasSource. Text fields that belong to the source keep the caller's value when there is none.
TEST_F(ItemXrefs, ALineCardWithoutSourceStillCarriesAFormulaPrice) {
  AddPrice(1, "A-Supp", -1, nullptr, true, 0);
  items::TSupplierLineCardRec rec;
  rec.SuppPartNo = "unchanged";
  TItemUtils::GetSupplierLineCard("X-1", "A-Supp", 0, rec);
  EXPECT_FALSE(rec.HasSource);
  EXPECT_TRUE(rec.HasPrice);
  EXPECT_TRUE(rec.IsFormula);
  EXPECT_EQ(rec.PriceType, 3);
  EXPECT_EQ(rec.Formula, "COST * 2");
  EXPECT_EQ(rec.Currency, "USD");
  EXPECT_EQ(rec.CurrencySymbol, "$");
  EXPECT_EQ(rec.SuppPartNo, "unchanged");

  TItemUtils::SaveSupplierLineCard("X-1", "A-Supp", "AC-9", "BOX", "Box", 0,
                                   true);
  // A blank quantity must read as a multiplier of 1, so that it leaves amounts unchanged.
  Exec("UPDATE XITEMCODES SET XQTY = NULL");
  TItemUtils::GetSupplierLineCard("X-1", "A-Supp", 0, rec);
  EXPECT_TRUE(rec.HasSource);
  EXPECT_TRUE(rec.IsDefaultSupplier);
  EXPECT_EQ(rec.SuppPartNo, "AC-9");
  EXPECT_EQ(rec.Multiplier, 1);

  items::TSupplierLineCardRec none;
  // A supplier with neither source nor price leaves even the numbers of the record alone, so
  // callers must look at the two flags first.
  none.FixedPrice = 3;
  TItemUtils::GetSupplierLineCard("X-1", "No Such", 1, none);
  EXPECT_FALSE(none.HasSource);
  EXPECT_FALSE(none.HasPrice);
  EXPECT_EQ(none.FixedPrice, 3);
}

TEST_F(ItemXrefs, ACustomerWithoutCrossReferenceLeavesTheTexts) {
  items::TCustomerLineCardRec rec;
  rec.CustPartNo = "before";
  // Preset to true, so that the check below proves the call clears it when nothing is found.
  rec.Found = true;
  TItemUtils::GetCustomerLineCard("X-1", "Cust", rec);
  EXPECT_FALSE(rec.Found);
  EXPECT_EQ(rec.CustPartNo, "before");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, "
       "UOM, DESCRIPT) VALUES (1, 'X-1', 'Customer', 'Cust', 'C-1', 'EA', "
       "'Theirs')");
  TItemUtils::GetCustomerLineCard("X-1", "Cust", rec);
  EXPECT_TRUE(rec.Found);
  EXPECT_EQ(rec.CustPartNo, "C-1");
  EXPECT_EQ(rec.Description, "Theirs");
}

// The first call inserts a row with an open end and the second updates that same row. Once the row
// uses a formula, the call changes nothing, adds no second row and raises no error.
TEST_F(ItemXrefs, SettingASupplierPriceUpdatesInsertsOrLeavesAFormula) {
  TItemUtils::SetSuppPrice("X-1", "A-Supp", 4.5);
  EXPECT_EQ(std::stod(Value("SELECT FIXPRICE FROM SUPPITEM")), 4.5);
  EXPECT_EQ(Value("SELECT TODATE FROM SUPPITEM"), "<null>");
  EXPECT_TRUE(TItemUtils::CurrentSuppItemPriceExists("X-1", "A-Supp"));
  TItemUtils::SetSuppPrice("X-1", "A-Supp", 5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPITEM"), 1);
  EXPECT_EQ(std::stod(Value("SELECT FIXPRICE FROM SUPPITEM")), 5);
  Exec("UPDATE SUPPITEM SET USEFORMULA = 'T'");
  EXPECT_TRUE(TItemUtils::SuppPriceIsFormula("X-1", "A-Supp"));
  TItemUtils::SetSuppPrice("X-1", "A-Supp", 6);
  EXPECT_EQ(std::stod(Value("SELECT FIXPRICE FROM SUPPITEM")), 5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPITEM"), 1);
}

// Two users on the run's server (the embedded engine without one): the other
// user changes the card on a connection of his own between this user's
// reading of it and the save.
class ItemXrefsTwoUsers : public ItemXrefs {
protected:
  std::string CompanyServer() const override {
    return testing_support::TestServerOrNone();
  }
  void Theirs(const std::string &sql) {
    // An empty statement stands for a case in which the other user does nothing.
    if (!sql.empty())
      Dbs().OpenOtherUser()->Execute(sql);
  }
};

// A save conflicts only over fields that this user changed. When one user edits the part number
// and the other the description, both edits survive as "MINE|Theirs".
TEST_F(ItemXrefsTwoUsers, ALineCardSaveNeverOverwritesAnotherUsersChange) {
  constexpr const char *kChanged = "Record not found or changed by another user";
  const struct {
    const char *field; // what this user changes: part number or multiplier
    const char *theirs;
    const char *refusal;
    const char *stored; // REFCODE|DESCRIPT|XQTY afterwards
  } cases[] = {
      {"part", "UPDATE XITEMCODES SET REFCODE = 'THEIRS'", kChanged,
       "THEIRS|First|-"},
      {"part", "UPDATE XITEMCODES SET DESCRIPT = 'Theirs'", "",
       "MINE|Theirs|-"},
      {"multiplier", "", "", "AC-1|First|2"}, // read as 1 from a blank XQTY
      {"multiplier", "UPDATE XITEMCODES SET XQTY = 5", kChanged,
       "AC-1|First|5"},
      {"part", "DELETE FROM XITEMCODES", kChanged, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.field) + " after " + c.theirs);
    Exec("DELETE FROM XITEMCODES");
    // XQTY is left out and stays null. It loads as multiplier 1, and the stored "-" shows that a
    // save of the part number alone does not write that 1 back.
    Exec("INSERT INTO XITEMCODES (UNUM, CORSNAME, LINKCODE, XTYPE, REFCODE, "
         "DESCRIPT, UOM) VALUES (1, 'A-Supp', 'X-1', 'Supplier', 'AC-1', "
         "'First', 'BOX')");
    items::TSupplierLineCardRec loaded;
    TItemUtils::GetSupplierLineCard("X-1", "A-Supp", 0, loaded);
    Theirs(c.theirs);
    // The case changes one field and passes the others back as they were loaded, which marks them
    // as unedited.
    const bool part = std::string(c.field) == "part";
    EXPECT_EQ(testing_support::DatabaseRefusal([&] {
                TItemUtils::SaveSupplierLineCard(
                    "X-1", "A-Supp", part ? "MINE" : loaded.SuppPartNo,
                    loaded.SuppUOM, loaded.Description,
                    part ? loaded.Multiplier : 2, false, &loaded);
              }),
              c.refusal);
    // After the DELETE case this finds no row and gives an empty text, so a refused save must not
    // bring the card back.
    EXPECT_EQ(Value("SELECT REFCODE || '|' || DESCRIPT || '|' || "
                    "COALESCE(CAST(XQTY AS INTEGER), '-') FROM XITEMCODES"),
              c.stored);
  }
}

TEST_F(ItemXrefsTwoUsers, ACardReadAsNewIsRefusedWhenAnotherUserAddedIt) {
  items::TSupplierLineCardRec loaded;
  TItemUtils::GetSupplierLineCard("X-1", "A-Supp", 0, loaded);
  // The loaded record says there was no card, so the save expects to insert. A row that has
  // appeared since then is a conflict, not something to update.
  ASSERT_FALSE(loaded.HasSource);
  Theirs("INSERT INTO XITEMCODES (UNUM, CORSNAME, LINKCODE, XTYPE, REFCODE) "
         "VALUES (1, 'A-Supp', 'X-1', 'Supplier', 'THEIRS')");
  EXPECT_EQ(testing_support::DatabaseRefusal([&] {
              TItemUtils::SaveSupplierLineCard("X-1", "A-Supp", "MINE", "EA",
                                               "", 1, false, &loaded);
            }),
            "Record not found or changed by another user");
  // LIST joins the codes of all rows, so a second card would show up here as well as an
  // overwritten one.
  EXPECT_EQ(Value("SELECT LIST(REFCODE) FROM XITEMCODES"), "THEIRS");
}

TEST_F(ItemXrefsTwoUsers, AManufacturerCardSaveKeepsAnotherUsersPartNumber) {
  TItemUtils::SaveManufacturerLineCard("X-1", "Maker A", "MA-1", false);
  const std::string loaded =
      TItemUtils::GetManufacturerPartNo("X-1", "Maker A");
  Theirs("UPDATE XITEMCODES SET REFCODE = 'THEIRS'");
  EXPECT_EQ(testing_support::DatabaseRefusal([&] {
              TItemUtils::SaveManufacturerLineCard("X-1", "Maker A", "MINE",
                                                   false, &loaded);
            }),
            "Record not found or changed by another user");
  EXPECT_EQ(TItemUtils::GetManufacturerPartNo("X-1", "Maker A"), "THEIRS");
  // With the current value given as the loaded one, the same save goes through. The refusal
  // depends on that comparison, not on who wrote last.
  const std::string again = "THEIRS";
  EXPECT_EQ(testing_support::DatabaseRefusal([&] {
              TItemUtils::SaveManufacturerLineCard("X-1", "Maker A", "MINE",
                                                   false, &again);
            }),
            "");
  EXPECT_EQ(TItemUtils::GetManufacturerPartNo("X-1", "Maker A"), "MINE");
}

} // namespace
