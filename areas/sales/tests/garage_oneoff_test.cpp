/*
 * Tests the dialogs of the order form that work from bills of materials: the generator of one-off
 * items, its bill lookup and the insertion of phantoms. The fixture writes four made items with
 * their bills. In the generator a bill is searched in the lookup, BomChosen fills the entries from
 * it, and Generate writes the item, the customer's cross-reference and a copy of the bill, or
 * nothing if one of these fails. The tests then read the tables, and one compares that copy with
 * the result of the shared copy routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/sales/orderform/bom_mtype_lookup.h"
#include "areas/sales/orderform/one_off_item.h"
#include "areas/sales/orderform/phantom_copy.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/bom/bom_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace sales;
using testing_support::TScriptedDialogs;
using Names = std::vector<std::string>;

// Made items with bills: FRAME made to order (current STD as default, current NEW, pending ALT), OLDONE a one-off,
// SLEEPY inactive, PLAIN a standard item; and the customer ACME's own part number of FRAME.
class OneOffItemTest : public shell_test::ShellDbTest {
 protected:
  // Rows go in after those they point at: items after their category, revisions after their bill,
  // then stages, tasks, components and references by the keys 11, 21 and 51.
  void SetUp() override {
    ShellDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    Exec(Company(), "set generator NEXTUNIID to 100000");  // clear of the keys written below
    Exec(Company(), "insert into LOCATIONS (LOCID, DESCRIPT) values ('MAIN', 'Main store')");
    Exec(Company(), "update SYSTEMDEF set LOCATIONI = 'MAIN', LOCATIONR = 'MAIN'");
    Exec(Company(), "insert into ICATEG (CATEGORY, DESCRIPT) values ('FAB', 'Fabrications')");
    Exec(Company(), "insert into ICATEG (CATEGORY, DESCRIPT) values ('Z-CUSTOM', 'One-off items')");
    // The two flags are MAKETOORDER and CUSTMADE, in that order: FRAME is made to order without
    // being a one-off, while OLDONE is both.
    Item("FRAME", "T", "F", "Active");
    Item("OLDONE", "T", "T", "Active");
    Item("SLEEPY", "T", "F", "In-Active");
    Item("PLAIN", "F", "F", "Active");
    // Key 11, the default STD, is the revision that the copies below start from. FRAME has three
    // so that a copy of all of them would be noticed.
    Bill(1, "FRAME", "STD", {{11, "STD", "C"}, {12, "ALT", "P"}, {13, "NEW", "C"}});
    Bill(2, "OLDONE", "STD", {{14, "STD", "C"}});
    Bill(3, "SLEEPY", "STD", {{15, "STD", "C"}});
    Bill(4, "PLAIN", "STD", {{16, "STD", "C"}});
    Exec(Company(), "insert into BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME) values (21, 11, '10', 'SAW')");
    Exec(Company(), "insert into BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) values (31, 21, '1', 'Cut')");
    // Leaves INOUT out, which reads as Input in the copy. This row and the next both carry a scrap
    // percentage and a cost ratio, although a copy keeps just one of the two, depending on the
    // direction.
    Exec(Company(),
         "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, USAGE, STAGEID, SCRPERCE, COSTRATIO) "
         "values (51, 11, 'FRAME', 'STD', 'TUBE', 3, '10', 5, 0.5)");
    Exec(Company(),
         "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, USAGE, SCRPERCE, COSTRATIO) "
         "values (52, 11, 'FRAME', 'STD', 'OFFCUT', 'Output', 1, 5, 0.25)");
    Exec(Company(), "insert into BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) values (41, 51, 'R1', 3)");
    Exec(Company(),
         "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT, UOM) values (61, "
         "'FRAME', 'Customer', 'ACME', 'ACME-77', 'Their frame', 'EA')");
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }
  // Lead time is 4 and job days 2.5 for all items; the lead time comes back in the generator's
  // entries.
  void Item(const std::string& code, const std::string& toOrder, const std::string& oneOff, const std::string& status) {
    Exec(Company(),
         "insert into ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, MAKETOORDER, CUSTMADE, ITEMSTATUS, LEADTIME, "
         "JOBDAYS) values (?, ?, 'EA', 'FAB', 'M', ?, ?, ?, 4, 2.5)",
         {code, code + " item", toOrder, oneOff, status});
  }
  // One revision of a bill: key becomes BOMMNO, and status is C for current or P for pending.
  struct TMethod {
    int key;
    const char* method;
    const char* status;
  };
  // Writes the head of the bill and one revision per method, joined by BOMLNO. The batch of 5 is
  // the order quantity expected in the generator once the bill is chosen.
  void Bill(int key, const std::string& item, const std::string& defaultMethod, std::vector<TMethod> methods) {
    Exec(Company(),
         "insert into BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, UOM, DEFAULTMETHOD, BOM_TYPE) values (?, ?, ?, 'EA', ?, "
         "'B')",
         {key, item, item + " bill", defaultMethod});
    for (const TMethod& m : methods)
      Exec(Company(),
           "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) values (?, ?, ?, ?, "
           "5, ?)",
           {m.key, key, m.method, m.status, item});
  }
  // Walks the lookup's own query and so moves its current row; it returns to the first row at the
  // end so that the lookup is left on a definite choice.
  static Names Rows(TFrmPopDrpBOMLookByMItemType& lookup) {
    Names rows;
    for (lookup.qryList.First(); !lookup.qryList.Eof(); lookup.qryList.Next())
      rows.push_back(lookup.qryList.FieldByName("ITEMCODE").AsString() + "|" +
                     lookup.qryList.FieldByName("METHOD").AsString());
    lookup.qryList.First();
    return rows;
  }
  // The query must yield a number, because std::stoi throws on other text.
  int Count(const std::string& sql) { return std::stoi(Text(Company(), sql)); }
  // The generator for ACME with a description and a job day, on BOM Copy of FRAME's default method or from
  // scratch.
  ui::TOwned<TfrmCreateCustomerItem> Generator(bool fromBom) {
    ui::TOwned<TfrmCreateCustomerItem> form(ui::Create<TfrmCreateCustomerItem>(nullptr));
    form->ShipToCustomer = "ACME";
    if (fromBom) {
      // Two matches are FRAME's current revisions STD and NEW. The default is listed first, so
      // BomChosen works on STD.
      EXPECT_EQ(form->BomLookup->SearchKey("FRAME"), 2);
      form->BomChosen();
    } else {
      // Without a bill nothing fills the entries, so those that Generate insists on are typed in:
      // description, unit, and a quantity and job days above zero.
      form->rbScratch->SetChecked(true);
      form->edtDescription->SetText("Special bracket");
      form->edtUM->SetText("EA");
      form->edtOrderQty->SetText("2");
      form->edtJobDays->SetText("1");
    }
    return form;
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(OneOffItemTest, TheGeneratorsLookupListsCurrentBillsOfActiveMadeToOrderItemsDefaultFirst) {
  ui::TOwned<TfrmCreateCustomerItem> form(ui::Create<TfrmCreateCustomerItem>(nullptr));
  TFrmPopDrpBOMLookByMItemType& lookup = *form->BomLookup;
  lookup.SearchContains("");
  // Four things are missing: ALT is pending, SLEEPY inactive, OLDONE a one-off and PLAIN a
  // standard item.
  EXPECT_EQ(Rows(lookup), (Names{"FRAME|STD", "FRAME|NEW"}));
  // Inside the generator these two boxes are locked, so its user cannot widen the list to one-offs
  // or inactive items.
  EXPECT_FALSE(lookup.chkOneOff->Enabled());
  EXPECT_FALSE(lookup.chkInActive->Enabled());

  lookup.chkStandard->SetChecked(true);
  // The box is set from code, so its handler is called explicitly to have the list read again.
  lookup.CheckBoxClicked(lookup.chkStandard);
  EXPECT_EQ(Rows(lookup), (Names{"FRAME|STD", "FRAME|NEW", "PLAIN|STD"}));
  // The lower-case text finds PLAIN, so the search ignores case.
  EXPECT_EQ(lookup.SearchContains("plai"), 1);  // a contains search on the code or the description
}

TEST_F(OneOffItemTest, UntickingTheOnlyKindTicksAnotherAgain) {
  ui::TOwned<TFrmPopDrpBOMLookByMItemType> lookup(ui::Create<TFrmPopDrpBOMLookByMItemType>(nullptr));
  // With a single kind ticked, taking it off would leave none; the lookup then ticks Standard by
  // itself, and the list changes from FRAME to PLAIN.
  lookup->SetKindsChecked(kKindCTO);
  lookup->chkCTO->SetChecked(false);
  lookup->CheckBoxClicked(lookup->chkCTO);
  EXPECT_TRUE(lookup->chkStandard->Checked());
  EXPECT_EQ(Rows(*lookup), (Names{"PLAIN|STD"}));
  // One-offs are told by CUSTMADE, while Standard on its own is told by MAKETOORDER. With no kind
  // ticked the condition asks for MAKETOORDER to be both T and F, which no row can meet, so the
  // list stays empty instead of showing everything.
  const struct {
    bool oneOff, cto, standard;
    const char* condition;
  } kinds[] = {{true, true, true, ""},
               {true, false, false, "(I.CUSTMADE = 'T') "},
               {false, true, true, "(I.CUSTMADE = 'F') "},
               {false, false, true, "(I.MAKETOORDER = 'F') "},
               {false, false, false, "((I.MAKETOORDER = 'T') and (I.MAKETOORDER = 'F')) "}};
  for (const auto& k : kinds) {
    TBOMByMTypeCrit crit;
    crit.OneOff = k.oneOff;
    crit.CTO = k.cto;
    crit.Standard = k.standard;
    EXPECT_EQ(crit.KindCondition(), k.condition);
  }
}

TEST_F(OneOffItemTest, AChosenBillFillsTheGeneratorAndItsCopyIsACustomBill) {
  auto form = Generator(true);
  // The entries come from several tables: this text from the bill and not from the item, the
  // category and lead days from ITEM, and the part number from ACME's cross-reference.
  EXPECT_EQ(form->edtDescription->Text(), "FRAME bill");
  EXPECT_EQ(form->edtOrderQty->Text(), "5");
  EXPECT_EQ(form->cboCategory->Text(), "FAB");
  EXPECT_EQ(form->seLeadDays->IntValue(), 4);
  EXPECT_EQ(form->edtCustPartNo->Text(), "ACME-77");
  // Kept before generating, since the queries below find the new rows by it.
  const std::string id = form->edtItemId->Text();
  EXPECT_EQ(id.substr(0, 1), "Z");
  form->btnGenerate->UserClick();
  EXPECT_EQ(form->ModalResult(), ui::mrOk);
  // The new item is marked as custom made as well as made to order, although FRAME has F for the
  // first.
  EXPECT_EQ(Text(Company(), "select CUSTMADE || MAKETOORDER from ITEM where ITEMCODE = '" + id + "'"), "TT");
  // The type changes from the source's B to C, and the default method stays STD.
  EXPECT_EQ(Text(Company(), "select BOM_TYPE || DEFAULTMETHOD from BOMLIST where PITEMCODE = '" + id + "'"), "CSTD");
  // Only the chosen revision is copied, not all three of FRAME.
  EXPECT_EQ(
      Count("select count(*) from BOMMASTER M join BOMLIST L on L.BOMLNO = M.BOMLNO where L.PITEMCODE = '" + id + "'"),
      1);
  // The component brings its reference along: TUBE, usage 3, R1. OFFCUT has no reference, so the
  // join leaves it out and a single row remains.
  EXPECT_EQ(Text(Company(),
                 "select D.CITEMCODE || cast(D.USAGE as integer) || R.REFERENCEID from BOMDEL D join BOMREFERENCE R on "
                 "R.BOMDNO = D.BOMDNO where D.PITEMCODE = '" +
                     id + "'"),
            "TUBE3R1");
  // Follows the new keys from task to stage to revision; a copied task still tied to stage 21
  // would not be counted.
  EXPECT_EQ(Count("select count(*) from BOMTASKS T join BOMSTAGES S on S.STAGEUID = T.STAGEUID join BOMMASTER M on "
                  "M.BOMMNO = S.BOMMNO where M.PITEMCODE = '" +
                  id + "'"),
            1);
  EXPECT_EQ(Text(Company(),
                 "select CORSNAME || '/' || REFCODE from XITEMCODES where XTYPE = 'Customer' and LINKCODE "
                 "= '" +
                     id + "'"),
            "ACME/ACME-77");
  EXPECT_EQ(Count("select count(*) from BOMDEL where PITEMCODE = 'FRAME'"), 2);  // the source is untouched
}

TEST_F(OneOffItemTest, TheGeneratorsBomCopyWritesTheRowsOfTheSharedBillCopy) {
  // The operation row made for the copied revision takes its name from this setting, hence Weld in
  // the text below.
  Exec(Company(), "update SETUP set DEFOPERATION = 'Weld'");
  auto form = Generator(true);
  const std::string id = form->edtItemId->Text();
  form->btnGenerate->UserClick();
  ASSERT_EQ(form->ModalResult(), ui::mrOk);
  // The copy routine is run inside a transaction that its caller starts and ends.
  Company().StartTransaction();
  coreui::TBomUtils::CopyBomToItem("TWIN", "", "C", 11);
  Company().Commit();
  // Everything but the new keys and the parent item.
  const auto bill = [&](const std::string& item) {
    // Turns each component, with its head and operation, into one text. Nulls are replaced by
    // words because one null would make the whole concatenation null and list would skip the row.
    // A component not tied to the revision's operation adds "other operation".
    return Text(Company(),
                "select cast(list(R, '/') as varchar(2000)) from (select L.BOM_TYPE || L.DEFAULTMETHOD || "
                "M.METHOD_STATUS || O.OPERNAME || O.SQUENCES || cast(O.RATEFAC as integer) || '|' || D.CITEMCODE || "
                "D.INOUT || coalesce(cast(cast(D.SCRPERCE as numeric(9, 2)) as varchar(20)), 'no scrap') || "
                "coalesce(cast(cast(D.COSTRATIO as numeric(9, 2)) as varchar(20)), 'no ratio') || "
                "trim(iif(D.OPERUNIID = O.UNIID, '', 'other operation')) as R "
                "from BOMLIST L join BOMMASTER M on M.BOMLNO = L.BOMLNO join OPERATIONBOM O on O.BOMMNO = M.BOMMNO "
                "join BOMDEL D on D.BOMMNO = M.BOMMNO where L.PITEMCODE = '" +
                    item + "' order by D.CITEMCODE)");
  };
  EXPECT_EQ(bill(id), bill("TWIN"));
  // Equal copies could still share a mistake, so the text is also spelled out. After type C,
  // method STD, status C and operation Weld, 10, 1, the output OFFCUT keeps its ratio 0.25 but no
  // scrap, and the input TUBE keeps its scrap 5.00 but no ratio.
  EXPECT_EQ(bill(id), "CSTDCWeld101|OFFCUTOutputno scrap0.25/CSTDCWeld101|TUBEInput5.00no ratio");
  // One operation row per copied revision, and no second bill for an item that has one.
  EXPECT_EQ(Count("select count(*) from OPERATIONBOM O join BOMMASTER M on M.BOMMNO = O.BOMMNO where M.PITEMCODE = '" +
                  id + "'"),
            1);
  Company().StartTransaction();
  // The generated item already has a bill, so the copy is refused with an exception, and ending
  // the transaction is left to the caller.
  EXPECT_THROW(coreui::TBomUtils::CopyBomToItem(id, "", "C", 11), core::EVyxError);
  Company().Rollback();
}

TEST_F(OneOffItemTest, AnIdTakenMeanwhileGivesTheNextFreeOneAndScratchWritesNoBill) {
  auto form = Generator(false);
  const std::string proposed = form->edtItemId->Text();
  // Takes the id after the form has proposed it, as another user might, so the clash comes to
  // light only at Generate.
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT) values (?, 'Taken')", {proposed});
  TScriptedDialogs dialogs;
  // The new id is not known yet, so the expected text stops before it; the WasShown check below
  // supplies the rest.
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "Item ID " + proposed +
                     " already exists (another user may have just created it).  Your new Item ID "
                     "will instead be ",
                 ui::mrOk);
  form->btnGenerate->UserClick();
  const std::string id = form->edtItemId->Text();
  EXPECT_NE(id, proposed);
  EXPECT_TRUE(dialogs.WasShown("will instead be " + id + "."));
  EXPECT_EQ(Text(Company(), "select DESCRIPT from ITEM where ITEMCODE = '" + id + "'"), "Special bracket");
  EXPECT_EQ(Count("select count(*) from BOMLIST where PITEMCODE = '" + id + "'"), 0);
}

TEST_F(OneOffItemTest, AFailingBillCopyLeavesNeitherItemNorCrossReference) {
  Exec(Company(), "create exception E_BILL_REFUSED 'bill refused'");
  // Refuses only bills of type C, so the one-off's copy fails while bills of other types could
  // still be written.
  Exec(Company(),
       "create trigger T_BILL_REFUSED for BOMLIST before insert as begin if (new.BOM_TYPE = 'C') then "
       "exception E_BILL_REFUSED; end");
  auto form = Generator(true);
  const std::string id = form->edtItemId->Text();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "An unexpected error caused the creation of the One-Off Item to fail.\r\n\r\n", ui::mrOk);
  form->btnGenerate->UserClick();
  // A failed creation closes the dialog as cancelled, so its caller does not go on with an item
  // that does not exist. Refused entries give mrNone instead.
  EXPECT_EQ(form->ModalResult(), ui::mrCancel);
  EXPECT_EQ(Count("select count(*) from ITEM where ITEMCODE = '" + id + "'"), 0);
  EXPECT_EQ(Count("select count(*) from XITEMCODES where LINKCODE = '" + id + "'"), 0);
}

TEST_F(OneOffItemTest, BomCopyOpensOnTheBomEditAndOnlyScratchAsksForLeadDays) {
  testing_support::TModalScript modal;
  std::vector<std::string> seen;
  // Puts the visible state into words: focus on the BOM edit, the edit itself, the lead days and
  // their label. The scratch state reads "lead days captioned"; back on BOM Copy the text is "BOM"
  // without "focus", as the edit is shown but does not hold the focus.
  const auto look = [&seen](TfrmCreateCustomerItem& d) {
    seen.push_back(std::string(d.ActiveControl() == d.edtBom ? "focus " : "") + (d.edtBom->Visible() ? "BOM" : "") +
                   (d.seLeadDays->Visible() ? "lead days" : "") +
                   (d.Find<ui::TControl>("seLeadDaysLabel")->Visible() ? " captioned" : ""));
  };
  modal.On<TfrmCreateCustomerItem>([&look](TfrmCreateCustomerItem& d) {
    look(d);
    d.rbScratch->UserClick();
    look(d);
    d.rbBomCopy->UserClick();
    look(d);
    d.btnCancel->UserClick();
  });
  TOneOffItemResult result;
  // Blocks until the script above has cancelled the dialog, which makes it return false.
  EXPECT_FALSE(TfrmCreateCustomerItem::Execute("ACME", result));
  EXPECT_EQ(seen, (Names{"focus BOM", "lead days captioned", "BOM"}));
}

TEST_F(OneOffItemTest, GenerateRefusesIncompleteEntriesInTheirOrder) {
  // Each row spoils one entry and keeps the others valid, so the message can have only one cause.
  // The second row stays on BOM Copy, where no bill has been chosen.
  const struct {
    bool bomCopy;
    const char* description;
    const char* qty;
    const char* jobDays;
    const char* refusal;
  } cases[] = {{false, "", "2", "1", "Please enter a Description and UM"},
               {true, "Bracket", "2", "1", "Please select the BOM from which to copy"},
               {false, "Bracket", "0", "1", "Order Qty must be greater than 0"},
               {false, "Bracket", "2", "0", "Job Days must be greater than 0"}};
  for (const auto& c : cases) {
    // A new form for each case, so no entry or result carries over from the one before.
    ui::TOwned<TfrmCreateCustomerItem> form(ui::Create<TfrmCreateCustomerItem>(nullptr));
    if (!c.bomCopy) form->rbScratch->SetChecked(true);
    form->edtDescription->SetText(c.description);
    form->edtUM->SetText("EA");
    form->edtOrderQty->SetText(c.qty);
    form->edtJobDays->SetText(c.jobDays);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.refusal, ui::mrOk);
    form->btnGenerate->UserClick();
    EXPECT_EQ(form->ModalResult(), ui::mrNone) << c.refusal;
  }
  EXPECT_EQ(Count("select count(*) from ITEM where CUSTMADE = 'T'"), 1);  // only OLDONE
}

TEST_F(OneOffItemTest, AWholeNumberPhantomTakesNoFractionalMultiplier) {
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('J1', 'MJ', 'NEW')");
  // The job's output of 1.5 is what the multiplier starts from, a value only a divisible phantom
  // can take.
  Exec(Company(),
       "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, QTY, INOUT, PRIMOUT) values (9001, 'J1', 10, "
       "'FRAME', 1.5, 'Output', 'T')");
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, ISINTEGER, MORP) values ('PH-WHOLE', 'Whole', 'T', 'M')");
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, ISINTEGER, MORP) values ('PH-PART', 'Part', 'F', 'M')");
  // Type P makes these bills phantoms, unlike the fixture's B bills. Their revisions get the
  // bill's key plus 100, so 107 and 108.
  for (auto [key, item] : {std::pair{7, "PH-PART"}, {8, "PH-WHOLE"}}) {
    Exec(Company(), "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (?, ?, 'STD', 'P')",
         {key, item});
    Exec(Company(), "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS) values (?, ?, 'STD', 'C')",
         {key + 100, key});
  }
  ui::TOwned<TfrmInsertPhant> form(ui::Create<TfrmInsertPhant>(nullptr));
  form->Load("J1", nullptr);
  ASSERT_EQ(form->qryPhantoms.RecordCount(), 2);       // the other bills are no phantoms
  EXPECT_DOUBLE_EQ(form->seMultiplier->Value(), 1.5);  // the job's quantity, a part phantom first
  EXPECT_DOUBLE_EQ(form->seMultiplier->MinValue, 0.0001);
  // Moving to PH-WHOLE, whose ISINTEGER is T, must adjust the multiplier at once: 1.5 gives way to
  // 1, the minimum rises from 0.0001 to 1, and the field takes whole numbers only.
  form->qryPhantoms.Next();
  EXPECT_DOUBLE_EQ(form->seMultiplier->Value(), 1);
  EXPECT_DOUBLE_EQ(form->seMultiplier->MinValue, 1);
  EXPECT_EQ(form->seMultiplier->ValueType, ui::TSpinValueType::vtInteger);
}

}  // namespace
