/*
 * Drives the new stock item dialog, the item writer beneath it and the related one-off item and
 * category lookup code against a company database. Most tests fill the dialog with a valid
 * purchased item, change what the case is about, press OK and then count or read the rows in ITEM,
 * XITEMCODES and SUPPITEM. A refused entry must leave those tables as they were and ModalResult at
 * mrNone. Error boxes and modal questions are answered by scripts, which have to be set up before
 * the click that raises them.
 */
#include "areas/items/master/new_stock_item.h"

#include <gtest/gtest.h>

#include "areas/items/master/custom_item_defaults.h"
#include "areas/items/master/item_cat_look.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/master/stock_item.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "testing/ui/ui_script.h"

using namespace items;
using items_test::ItemsDbTest;

namespace {

// A company with a category, a location, a home-currency supplier, a foreign
// one, a manufacturer and a descriptor; error boxes go through the scripted
// dialogs.
class NewItems : public ItemsDbTest {
protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('RAW', 'Raw "
         "material')");
    Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('MAIN', 'Main "
         "store')");
    // These defaults must be stored before the dialog is created below, because it shows them from
    // the start: the unit EA and the purchased kind.
    Exec("UPDATE SYSTEMDEF SET LOCATIONI = 'MAIN', LOCATIONR = 'MAIN', ITEMUM "
         "= 'EA', ITEMMORP = 'P'");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL) VALUES ('USD', "
         "'Y', '$')");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL) VALUES ('EUR', "
         "'N', 'E')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, FCURRENCY) VALUES ('Acme', 'USD')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, FCURRENCY) VALUES ('Euro Parts', "
         "'EUR')");
    Exec("INSERT INTO MANUFACTURERS (MANUNAME) VALUES ('Maker')");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('LABOUR', 'Labour')");
    // Keeps the handler that was active before, so that TearDown can put it back and later tests
    // aren't affected by the redirection.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    dialog_ = ui::Create<TFrmNewStockItem>(&ui::Application());
  }
  void TearDown() override {
    dialog_->Free();
    // Messages still queued after the dialog is freed are handled while error boxes are redirected
    // and the database fixture is still up.
    ui::Application().ProcessMessages();
    core::SetErrorBoxHandler(previousErrorBox_);
    ItemsDbTest::TearDown();
  }
  // Resets every field that the refusal cases spoil, including the purchased choice, so one dialog
  // can serve a whole loop of cases. Manufacturer and job days are left alone. The multiplier
  // arrives as text with six decimals, so 0.25 is typed as 0.250000.
  void FillPurchased(const std::string &code, const std::string &supplier,
                     double price, double multiplier) {
    dialog_->edtItemID->SetText(code);
    dialog_->edtDescription->SetText("Bolt M8");
    dialog_->edtCategory->SetText("RAW");
    dialog_->rbPurchased->SetChecked(true);
    dialog_->seLeadDays->SetValue(5);
    dialog_->edtSupplier->SetText(supplier);
    dialog_->edtSuppPartNo->SetText("AC-8");
    dialog_->edtMultiplier->SetText(std::to_string(multiplier));
    dialog_->cedSuppPrice->SetValue(price);
  }
  int Rows(const std::string &table) {
    return Count("SELECT COUNT(*) FROM " + table);
  }

  TFrmNewStockItem *dialog_ = nullptr;
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(NewItems, TheDialogStartsWithTheInventoryDefaults) {
  EXPECT_TRUE(dialog_->rbPurchased->Checked());
  EXPECT_EQ(dialog_->edtUM->Text(), "EA");
  EXPECT_EQ(dialog_->edtMultiplier->Text(), "1");
  EXPECT_FALSE(dialog_->seJobDays->Visible());
  EXPECT_TRUE(dialog_->pnlSupplierID->Visible());
  // The supplier's details stay hidden until a supplier is named, and switching to manufactured
  // hides the supplier panel and shows the job days instead.
  EXPECT_FALSE(dialog_->pnlSupplierInfo->Visible()); // no supplier yet
  dialog_->edtSupplier->SetText("Acme");
  EXPECT_TRUE(dialog_->pnlSupplierInfo->Visible());
  EXPECT_EQ(dialog_->edtSuppUM->Text(), "EA");
  dialog_->rbManufactured->SetChecked(true);
  EXPECT_TRUE(dialog_->seJobDays->Visible());
  EXPECT_FALSE(dialog_->pnlSupplierID->Visible());
}

TEST_F(NewItems, APurchasedItemWithItsSupplierRowsInOneSave) {
  FillPurchased("BOLT-8", "Acme", 10, 0.25);
  ASSERT_TRUE(dialog_->chkUseAsEstCost->Visible());
  dialog_->btnOKClick();
  EXPECT_EQ(dialog_->ModalResult(), ui::mrOk);
  // The cost per stock unit is the supplier price times the multiplier: 10 * 0.25 = 2.5. On a new
  // item the average and last cost start at the same figure, while SUPPITEM keeps the undivided
  // price of 10.
  EXPECT_EQ(Value("SELECT COST FROM ITEM WHERE ITEMCODE = 'BOLT-8'"), "2.5");
  EXPECT_EQ(Value("SELECT AVGCOST FROM ITEM"), "2.5");
  EXPECT_EQ(Value("SELECT LASTCOST FROM ITEM"), "2.5");
  // Joining the columns checks them in one go; in SQL a NULL in any of them makes the whole result
  // NULL, so a column left unset fails the test too.
  EXPECT_EQ(Value("SELECT MORP || SUPPLIER || LEADTIME FROM ITEM"), "PAcme5");
  EXPECT_EQ(Value("SELECT JOBDAYS FROM ITEM"), "0");
  EXPECT_EQ(Value("SELECT XTYPE || CORSNAME || REFCODE || UOM FROM XITEMCODES"),
            "SupplierAcmeAC-8EA");
  EXPECT_EQ(Value("SELECT XQTY FROM XITEMCODES"), "0.25");
  EXPECT_EQ(Value("SELECT ASUPP || AITEM FROM SUPPITEM"), "AcmeBOLT-8");
  EXPECT_EQ(Value("SELECT FIXPRICE FROM SUPPITEM"), "10");
  // Both dates come from the database, so the comparison doesn't depend on the clock of the
  // machine running the test.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SUPPITEM WHERE FROMDATE = (SELECT "
                  "CAST(CREATEDATE AS DATE) FROM ITEM)"),
            "1");
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(NewItems, AFailingPriceRowTakesTheItemAndItsCrossReferenceBack) {
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_PRICES 'no prices today'");
  // The trigger makes the database itself refuse the price row, a failure that the dialog's own
  // checks can't foresee. The item and its cross reference must then be absent as well, which
  // holds when the three inserts share one transaction. The exception has to exist before the
  // trigger that names it.
  Company().ExecuteImmediate(
      "CREATE TRIGGER SUPPITEM_REFUSE FOR SUPPITEM BEFORE INSERT AS BEGIN "
      "EXCEPTION E_NO_PRICES; END");
  FillPurchased("BOLT-8", "Acme", 10, 1);
  dialog_->edtManufacturer->SetText("Maker");
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny(
      "An unexpected error caused posting of the new item to fail.", ui::mrOk);
  dialog_->btnOKClick();
  EXPECT_EQ(dialog_->ModalResult(), ui::mrNone);
  EXPECT_TRUE(dialogs.WasShown("no prices today"));
  EXPECT_EQ(Rows("ITEM"), 0);
  EXPECT_EQ(Rows("XITEMCODES"), 0);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(NewItems, AZeroSupplierPriceAsksWhatToWrite) {
  struct Case {
    const char *what;
    ui::TModalResult (*press)(TfrmNewStockItemZeroPriceDlg &);
    // Expected row counts after the answer. A blank price still creates the item but no SUPPITEM
    // row, a zero price stores a row with 0, and cancel writes nothing.
    int items, suppItems;
  } cases[] = {
      {"blank price",
       [](TfrmNewStockItemZeroPriceDlg &d) {
         d.btnBlankPrice->Click();
         return 0;
       },
       1, 0},
      {"zero price",
       [](TfrmNewStockItemZeroPriceDlg &d) {
         d.btnZeroPrice->Click();
         return 0;
       },
       1, 1},
      {"cancel",
       [](TfrmNewStockItemZeroPriceDlg &d) {
         d.btnCancel->Click();
         return 0;
       },
       0, 0},
  };
  for (const auto &c : cases) {
    Exec("DELETE FROM SUPPITEM");
    Exec("DELETE FROM XITEMCODES");
    Exec("DELETE FROM ITEM");
    // The dialog is shared by the cases, so without this reset the mrOk of an accepted case would
    // still be there when the cancel case expects mrNone.
    dialog_->SetModalResult(ui::mrNone);
    FillPurchased("NUT-8", "Acme", 0, 1);
    testing_support::TModalScript modal;
    auto press = c.press;
    // The handler drops the value that press returns; the outcome comes from the button click
    // alone.
    modal.On<TfrmNewStockItemZeroPriceDlg>(
        [press](TfrmNewStockItemZeroPriceDlg &d) { press(d); });
    dialog_->btnOKClick();
    EXPECT_EQ(Rows("ITEM"), c.items) << c.what;
    EXPECT_EQ(Rows("XITEMCODES"), c.items) << c.what;
    EXPECT_EQ(Rows("SUPPITEM"), c.suppItems) << c.what;
    EXPECT_EQ(dialog_->ModalResult(), c.items ? ui::mrOk : ui::mrNone)
        << c.what;
    if (c.suppItems) {
      EXPECT_EQ(Value("SELECT FIXPRICE FROM SUPPITEM"), "0");
    }
  }
}

TEST_F(NewItems, RefusedItemIdsAndEntries) {
  // This item supplies the code for the duplicate check and is the one ITEM row expected after
  // each refusal.
  AddItem("BOLT-8");
  struct Case {
    const char *what;
    std::function<void(TFrmNewStockItem &)> change;
    const char *message;
  } cases[] = {
      {"another case",
       [](TFrmNewStockItem &d) { d.edtItemID->SetText("bolt-8"); },
       "The Item ID already exists."},
      {"a descriptor",
       [](TFrmNewStockItem &d) { d.edtItemID->SetText("labour"); },
       "The Item ID already exists as a Descriptor."},
      {"a quote", [](TFrmNewStockItem &d) { d.edtItemID->SetText("NUT'8"); },
       "Quote characters are not allowed in the item ID."},
      {"no category row",
       [](TFrmNewStockItem &d) { d.edtCategory->SetText("RAW2"); },
       "The Item Category is not valid."},
      {"blank id", [](TFrmNewStockItem &d) { d.edtItemID->SetText("  "); },
       "Item ID is blank"},
      {"no lead days", [](TFrmNewStockItem &d) { d.seLeadDays->SetValue(0); },
       "Please enter a Lead Days allocation"},
      {"negative price",
       [](TFrmNewStockItem &d) { d.cedSuppPrice->SetValue(-1); },
       "Supplier Price cannot be negative"},
      {"bad multiplier",
       [](TFrmNewStockItem &d) { d.edtMultiplier->SetText("x"); },
       "Supplier Multiplier is not valid"},
      {"zero multiplier",
       [](TFrmNewStockItem &d) { d.edtMultiplier->SetText("0"); },
       "Supplier Multiplier must be greater than 0"},
      {"manufactured without job days",
       [](TFrmNewStockItem &d) {
         d.rbManufactured->SetChecked(true);
         d.seJobDays->SetValue(0);
       },
       "Please enter a Job Days allocation"},
  };
  for (const auto &c : cases) {
    // Starts each case from valid entries, so the change that follows is the sole reason for
    // refusal and its message can be matched exactly. The dialog script is made anew per case, so
    // an answer for one message can't serve another.
    FillPurchased("NUT-8", "Acme", 1, 1);
    c.change(*dialog_);
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny(c.message, ui::mrOk);
    dialog_->btnOKClick();
    EXPECT_EQ(dialog_->ModalResult(), ui::mrNone) << c.what;
    EXPECT_EQ(Rows("ITEM"), 1) << c.what;
    EXPECT_EQ(Rows("XITEMCODES"), 0) << c.what;
  }
}

TEST_F(NewItems, AForeignSupplierKeepsTheEstimatedCostAtZero) {
  FillPurchased("NUT-9", "Euro Parts", 10, 1);
  EXPECT_FALSE(dialog_->chkUseAsEstCost->Visible());
  EXPECT_FALSE(dialog_->chkUseAsEstCost->Checked());
  dialog_->btnOKClick();
  EXPECT_EQ(dialog_->ModalResult(), ui::mrOk);
  // The supplier is priced in EUR while the home currency is USD, so 10 isn't taken over as a
  // cost; the supplier's own price row still records it.
  EXPECT_EQ(Value("SELECT COST FROM ITEM"), "0");
  EXPECT_EQ(Value("SELECT FIXPRICE FROM SUPPITEM"), "10");
}

TEST_F(NewItems, TheWriterChecksJobDaysByKind) {
  TStockItem item;
  item.ITEMCODE = "P-1";
  item.DESCRIPT = "Purchased";
  item.CATEGORY = "RAW";
  item.UOM = "EA";
  item.Manufactured = false;
  item.LEADTIME = 3;
  // JOBDAYS hasn't been assigned yet, and its initial value doesn't pass as zero: code that writes
  // a purchased item has to set it explicitly. FAIL returns from the test and isn't caught by the
  // handler below.
  try {
    item.Insert();
    FAIL() << "inserted";
  } catch (const core::EVyxError &e) {
    EXPECT_EQ(std::string(e.what()),
              "New Stock Item creation error:\r\rThe Job Days must be "
              "zero.\r\rTHE NEW STOCK ITEM WILL NOT BE CREATED.");
  }
  ASSERT_EQ(item.Errors.size(), 1u);
  item.JOBDAYS = 0;
  // The same object can be inserted again once the value is corrected; the error recorded by the
  // first attempt doesn't block the second.
  item.Insert();
  // None of these columns except the code was set above, so the writer fills them in; MAIN is the
  // location stored in SYSTEMDEF.
  EXPECT_EQ(Value("SELECT ITEMCODE_UPPER || ITEMSTATUS || CUSTMADE || LOCATION "
                  "|| ORDERPOLICY FROM ITEM"),
            "P-1ActiveFMAINMake-To-Order");
  EXPECT_EQ(Value("SELECT NOTE FROM ITEM"), "<null>");
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(NewItems, AOneOffItemIsRefusedWhenItsCodeIsTakenInAnyCase) {
  AddItem("Z100");
  // The first code differs from an existing item just by case, the second from the LABOUR
  // descriptor. The message repeats the code as it was passed, not in upper case.
  for (const char *code : {"z100", "Labour"}) {
    try {
      TItemUtils::CreateCustomItem(code, "One-off", "EA", "RAW", 0, 2, 5);
      FAIL() << code;
    } catch (const core::EVyxError &e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Item ID ") + code + " already exists.");
    }
  }
  // Here the caller opens and commits the transaction around the creation, whereas the dialog and
  // TStockItem tests above rely on the code under test to finish its own.
  Company().StartTransaction();
  TItemUtils::CreateCustomItem("Z101", "One-off", "EA", "RAW", 0, 2, 5);
  Company().Commit();
  EXPECT_EQ(Value("SELECT MORP || CUSTMADE || MAKETOORDER FROM ITEM WHERE "
                  "ITEMCODE = 'Z101'"),
            "MTT");
  // The last two arguments end up as job days (2) and standard cost quantity (5).
  EXPECT_EQ(Value("SELECT STDCOSTQTY FROM ITEM WHERE ITEMCODE = 'Z101'"), "5");
  EXPECT_EQ(Value("SELECT JOBDAYS FROM ITEM WHERE ITEMCODE = 'Z101'"), "2");
  EXPECT_EQ(Value("SELECT LEVELCODE FROM ITEMLEVELCODES WHERE ITEMCODE = 'Z101'"), "0")
      << "planning finds the new item without a rebuild";
}

TEST_F(NewItems, TheOneOffItemNumberIsNeverLowered) {
  Exec("SET GENERATOR CUST_ITEM_NO_GEN TO 500");
  auto *defaults = ui::Create<TfrmCustomItemDefaults>(&ui::Application());
  EXPECT_EQ(defaults->seNextIDNo->Value(), 500);
  EXPECT_EQ(defaults->edtPrefix->Text(), "Z");
  EXPECT_EQ(Value("SELECT CATEGORY FROM DEFAULTMJ"), "Z-CUSTOM");
  // 100 is below the current 500, so the number stays at 500, yet the rest of the form is saved,
  // as the new unit shows. The later 900 is higher and is accepted.
  defaults->seNextIDNo->SetValue(100);
  defaults->edtUM->SetText("PC");
  defaults->btnOKClick();
  EXPECT_EQ(TfrmCustomItemDefaults::PeekCustomerItemNo(), 500);
  EXPECT_EQ(Value("SELECT DUM FROM DEFAULTMJ"), "PC");
  defaults->seNextIDNo->SetValue(900);
  defaults->btnOKClick();
  EXPECT_EQ(TfrmCustomItemDefaults::PeekCustomerItemNo(), 900);
  defaults->Free();
}

TEST_F(NewItems, TheCategoryLookup) {
  Exec(
      "INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('PAINT', 'Spray cans')");
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('FRAME', 'Frames')");
  TFrmPopDrpItemCatLook *lookup = dialog_->CategoryLookup();
  EXPECT_EQ(lookup->SearchContains("ra"),
            3); // RAW, FRAME by code and PAINT by "Spray"
  // Unlike the search above, this one matches the start of the code, so FRAME, with RA in the
  // middle, and PAINT, found by its description, drop out.
  EXPECT_EQ(lookup->SearchKey("ra"), 1); // codes beginning with RA
  std::string sql;
  lookup->Criteria().BuildKeyCountSql("RAW", sql);
  // Counting a key compares the whole upper-cased code, so a category such as RAW2 wouldn't be
  // counted for RAW.
  EXPECT_EQ(sql,
            "SELECT COUNT(*) FROM ICATEG IC WHERE UPPER(IC.CATEGORY) = 'RAW'");
}

// Each lookup edit has the one drop-down button its lookup opens by.
TEST_F(NewItems, TheLookupEditsDropDownByTheirOneButton) {
  dialog_->Show();
  for (ui::TButtonEdit *edit : {dialog_->edtCategory, dialog_->edtSupplier, dialog_->edtManufacturer}) {
    // Has to stop the test on failure, because the next line reads button 0 and needs it to exist.
    ASSERT_EQ(edit->ButtonCount(), 1) << edit->Name();
    EXPECT_EQ(edit->Buttons(0).Kind, ui::TEditButtonKind::bkDown) << edit->Name();
  }
  dialog_->edtCategory->UserClickButton(0);
  EXPECT_TRUE(dialog_->CategoryLookup()->InHost());
}

} // namespace
