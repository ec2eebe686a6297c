/*
 * Runs the component and output actions of the bill editor, with lookups and message boxes
 * answered by scripted handlers. A test seeds the tables, registers its handlers, opens the editor
 * on a tab, executes an action by name and checks the lines held in the editor's datasets. The
 * handlers work on the test's local variables, so a test can change its answer between two actions
 * and read afterwards what a window showed. Added and swapped lines are not saved here, so a
 * second editor on the same bill starts again from the table rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/items/master/item_list.h"
#include "areas/items/master/speed_entry.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/dialogs/dlg_vyx_msg.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Reading the codes runs the lookup's cursor to the end, so a caller has to locate its row again
// before it presses OK.
std::vector<std::string> ListedCodes(coreui::TFrmPopDrpSQLLookup &lookup) {
  std::vector<std::string> out;
  for (lookup.qryList.First(); !lookup.qryList.Eof(); lookup.qryList.Next())
    out.push_back(lookup.qryList.FieldByName("ITEMCODE").AsString());
  return out;
}

bool Has(const std::vector<std::string> &codes, const std::string &code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Answers every showing of a lookup with the item *key names then (an empty one cancels); *offered gets
// the codes it listed.
template <class TLookup>
void Pick(TModalScript &modal, const std::string *key, std::vector<std::string> *offered = nullptr,
          const char *field = "ITEMCODE") {
  // The lambda keeps the pointers, not the strings, so key and offered must live as long as the
  // handler can be called.
  modal.On<TLookup>([key, field, offered](TLookup &f) {
    // The codes are taken before either button is pressed, so a cancelled lookup reports its offer
    // as well.
    if (offered) *offered = ListedCodes(f);
    if (key->empty()) return f.btnCancel->Click();
    // ASSERT_TRUE leaves just the lambda: a code that is not offered fails the test and neither
    // button is pressed.
    ASSERT_TRUE(f.qryList.Locate(field, *key)) << *key;
    f.btnOK->Click();
  });
}

// Bill P01 (lines C1 and C2 on sequence 10, output C3) with the work centres of its routing; P02 and P03
// without lines; C4 a further bought item, S1..S3 items with Secondary bills.
class BomComponentsTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    Bills(3);
    Routing();
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('WC1', 'F', 'T')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('WC2', 'F', 'T')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C4', 'Washer', 'BOX', 'P')");
    // Comes after the fixture's lines exist and makes all of them stock lines. Lines that a test
    // inserts later state their own INVTYPE.
    Exec("UPDATE BOMDEL SET INVTYPE = 'S'");
  }
  // Item S1 gets bill 900101 and revision 910101, S2 gets 900102 and 910102, and so on. The digit
  // is appended as text, so the scheme holds for one digit. The archived revision test uses 910101
  // for a revision of its own, so the two sets of rows do not go together.
  void SecondaryBills() {
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('S" + n + "', 'Offcut " + n + "', 'KG', 'M')");
      Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (90010" + n + ", 'S" +
           n + "', 'Offcut', 'A', 'S')");
      Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES (91010" + n +
           ", 90010" + n + ", 'A', 'C', 1, 'S" + n + "')");
    }
  }
  // The editor on the bill's Components tab.
  std::unique_ptr<TfrmBOM> Open(const std::string &item = "P01", ui::TTabSheet *TfrmBOM::*tab = &TfrmBOM::tbsComponent) {
    // The tab is passed as a pointer to member because the tab sheets do not exist until the form
    // is built here.
    auto form = std::make_unique<TfrmBOM>();
    // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this helper has to
    // return the form.
    EXPECT_TRUE(form->LoadForItem(item));
    form->ShowTab((*form).*tab);
    // The action states are refreshed by hand once the tab is showing, before a test executes an
    // action.
    form->UpdateActions();
    return form;
  }
  // The component lines as LINNO:CITEMCODE:STAGEID:STAGEWC, in the dataset's order.
  std::vector<std::string> Lines(TfrmBOM &form, L level = L::blComponent) {
    std::vector<std::string> out;
    db::TMemData &m = form.Dm().GetDataSet(level);
    // The current row is remembered and restored, because tests call this between an add and their
    // checks on the added line.
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next()) {
      std::string line = m.FieldByName("LINNO").AsString() + ":" + m.FieldByName("CITEMCODE").AsString();
      // Component lines read like 140:C4:10:WC1. Output lines carry no sequence here and read like
      // 300:S2.
      if (level == L::blComponent)
        line += ":" + m.FieldByName("STAGEID").AsString() + ":" + m.FieldByName("STAGEWC").AsString();
      out.push_back(line);
    }
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
    return out;
  }
  // The quantity the user types after an add; the line is posted with it.
  void Usage(TfrmBOM &form, double qty, L level = L::blComponent) {
    // Works on the current line, so it has to follow the add directly. Posting ends the edit
    // before the next action adds another line.
    form.Dm().SetFloat(level, "USAGE", qty);
    form.Dm().PostPendingEdits(level);
  }
  ui::TDBGrid &ComponentGrid(TfrmBOM &form) { return *form.Grids[static_cast<size_t>(L::blComponent)]; }
};

TEST_F(BomComponentsTest, NewLinesTakeTheNextTenAndOutputsTheNextHundred) {
  Exec("UPDATE BOMDEL SET LINNO = 25 WHERE BOMDNO = 940002");
  // The lines are now 10, 25 and 130, so the next number is 130 + 10 = 140.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940004, 910001, 'P01', 'A', 'C3', 'S', 'Input', 130, 1)");
  TModalScript modal;
  const std::string item = "C4", output = "S2";
  Pick<coreui::TFrmPopDrpItemBomLNo>(modal, &item);
  Pick<coreui::TFrmPopDrpSecOutLookup>(modal, &output);
  auto form = Open();
  form->Action("actBOMCompAddItem").Execute();
  EXPECT_EQ(ComponentGrid(*form).FocusedColumn()->FieldName(), "USAGE");
  Usage(*form, 1);
  // The last line has no sequence, so the new one takes that of the line before it.
  EXPECT_EQ(Lines(*form).back(), "140:C4:10:WC1");
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "DESCTYPE"), "Stock");
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "UOM"), "BOX");

  // The first form's C4 line was not saved, so this form again starts from 130 and gives 140 to
  // its first entry.
  auto speed = Open();
  std::string running;
  int stages = 0;
  bool offersItself = true;
  // The values are collected inside the handler and checked after the action, because the window's
  // datasets belong to the window.
  modal.On<items::TFrmSpeedEntItemBom>([&](items::TFrmSpeedEntItemBom &f) {
    running = f.StageDialog().edtSequence->Text() + "/" + f.StageDialog().edtWorkCenter->Text();
    stages = f.dxStageLookup.RecordCount();
    offersItself = f.ItemList->LocateItem("P01");
    // C1 is already on the bill, but on sequence 10. These entries go to sequence 20, so no
    // question about a duplicate is expected.
    for (const char *entry : {"C4", "C1"}) {
      f.dxEntries.Append();
      f.dxEntries.FieldByName("ITEMCD").SetAsString(entry);
      f.dxEntries.FieldByName("DESCRIPTION").SetAsString(std::string("entry ") + entry);
      f.dxEntries.FieldByName("QTY").SetAsFloat(3);
      f.dxEntries.FieldByName("STAGEID").SetAsString("20");
      f.dxEntries.FieldByName("STAGEWC").SetAsString("WC2");
      f.dxEntries.FieldByName("MORP").SetAsString("P");
      f.dxEntries.Post();
    }
    // Setting the result stands in for the OK button, and the two posted entries then become
    // lines.
    f.SetModalResult(ui::mrOk);
  });
  speed->Action("actBOMCompAddSpeed").Execute();
  EXPECT_EQ(running, "10/WC1");  // the default sequence of a new line
  EXPECT_EQ(stages, 2);          // the window's own copy of the routing
  EXPECT_FALSE(offersItself);
  std::vector<std::string> lines = Lines(*speed);
  // Three lines from the table and two entries; the size is asserted because the next checks index
  // up to 4.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "140:C4:20:WC2");
  EXPECT_EQ(lines[4], "150:C1:20:WC2");
  // Without a unit in the entry the item's own is read.
  EXPECT_EQ(speed->Dm().GetString(L::blComponent, "UOM"), "EA");
  EXPECT_EQ(speed->Dm().GetFloat(L::blComponent, "USAGE"), 3);

  SecondaryBills();
  Exec("UPDATE BOMDEL SET LINNO = 100 WHERE BOMDNO = 940003");
  // The outputs now stand at 100 and 250. The next full hundred is 300, not 250 + 100.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940005, 910001, 'P01', 'A', 'S1', 'S', 'Output', 250, 1)");
  auto outputs = Open("P01", &TfrmBOM::tbsOutput);
  outputs->Action("actBOMOutputAdd").Execute();
  Usage(*outputs, 1, L::blOutput);
  EXPECT_EQ(Lines(*outputs, L::blOutput).back(), "300:S2");
  // The description comes from the item, 'Offcut 2'; the bill of S2 says just 'Offcut'.
  EXPECT_EQ(outputs->Dm().GetString(L::blOutput, "ITEM_DESCRIPT"), "Offcut 2");
}

TEST_F(BomComponentsTest, WithoutLinesTheFirstSequenceOfTheRoutingIsTaken) {
  // Sequence 20 goes in first and with the lower STAGEUID, so the expected 10 shows that the
  // choice follows the sequence and not the order of insertion.
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME) VALUES (920011, 910002, '20', 'WC2')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME) VALUES (920012, 910002, '10', 'WC1')");
  TModalScript modal;
  const std::string item = "C1";
  Pick<coreui::TFrmPopDrpItemBomLNo>(modal, &item);
  auto form = Open("P02");
  form->Action("actBOMCompAddItem").Execute();
  Usage(*form, 1);
  EXPECT_EQ(Lines(*form), std::vector<std::string>{"10:C1:10:WC1"});
}

TEST_F(BomComponentsTest, ASecondLineOfAnItemOnASequenceAsksFirstAndNoAddsNothing) {
  TModalScript modal;
  const std::string item = "C1";
  Pick<coreui::TFrmPopDrpItemBomLNo>(modal, &item);
  std::vector<std::string> asked;
  // The handler reads this at each showing, so one handler answers No the first time and Yes the
  // second.
  bool yes = false;
  modal.On<coreui::TDlgVyxMsg>([&](coreui::TDlgVyxMsg &d) {
    asked.push_back(d.Caption() + "|" + d.Message + "|" + d.btnOK->Caption() + "|" + d.btnCancel->Caption());
    (yes ? d.btnOK : d.btnCancel)->Click();
  });
  auto form = Open();
  form->Action("actBOMCompAddItem").Execute();
  // Exactly one question, asserted because its text is indexed next.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "Warning|Another line with this Component has already been assigned to this Sequence.  Are you sure you "
            "wish to add a duplicate Component?|Yes|No");
  EXPECT_EQ(Lines(*form).size(), 2u);
  // The focus is on the quantity column even after the answer No.
  EXPECT_EQ(ComponentGrid(*form).FocusedColumn()->FieldName(), "USAGE");
  yes = true;
  form->Action("actBOMCompAddItem").Execute();
  Usage(*form, 1);
  // The new line is 30, the next ten after 20, so the refused add used up no number.
  EXPECT_EQ(Lines(*form).back(), "30:C1:10:WC1");
}

TEST_F(BomComponentsTest, ASetupDescriptorIsAddedAsAFixedQuantity) {
  // The two descriptors differ in TYPES, and that decides the outcome: SETUP gives a fixed
  // quantity, LABOR a variable one.
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNIT, DESCRIPT_STATUS) VALUES ('SET1', 'Machine set-up', 'SETUP', "
       "'HR', 0)");
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNIT, DESCRIPT_STATUS) VALUES ('LAB1', 'Fitting', 'LABOR', "
       "'HR', 0)");
  TModalScript modal;
  std::string pick = "SET1";
  // The lookup is keyed by ID and not by ITEMCODE. The pick is captured by reference, so changing
  // it to LAB1 below changes the second answer.
  modal.On<coreui::TFrmPopDrpDescriptorActiveOnly>([&](coreui::TFrmPopDrpDescriptorActiveOnly &f) {
    EXPECT_EQ(f.Caption(), "Add Descriptor Component");
    ASSERT_TRUE(f.qryList.Locate("ID", pick));
    f.btnOK->Click();
  });
  auto form = Open();
  form->Action("actBOMCompAddDescr").Execute();
  TDmBom &dm = form->Dm();
  EXPECT_EQ(dm.GetString(L::blComponent, "CITEMCODE"), "SET1");
  EXPECT_EQ(dm.GetString(L::blComponent, "INVTYPE"), "D");
  EXPECT_EQ(dm.GetString(L::blComponent, "FIXORVAR"), "F");
  EXPECT_EQ(dm.GetString(L::blComponent, "COMPONENT_DESCRIPT"), "Machine set-up");
  EXPECT_EQ(dm.GetString(L::blComponent, "UOM"), "HR");
  EXPECT_EQ(dm.GetInteger(L::blComponent, "LINNO"), 30);
  // The set-up line is posted before the second add, so the checks after it read the labour line.
  Usage(*form, 1);
  pick = "LAB1";
  form->Action("actBOMCompAddDescr").Execute();
  EXPECT_EQ(dm.GetString(L::blComponent, "FIXORVAR"), "V");
}

TEST_F(BomComponentsTest, APhantomBillRefusesPhantomComponentsAndSpeedEntryDoesNotOfferThem) {
  // Both the open bill and the component P03 become phantoms, since the refusal depends on the two
  // together.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE PITEMCODE IN ('P01', 'P03')");
  TModalScript modal;
  TScriptedDialogs dialogs;
  // One message is expected. The later add of P02 must pass without it.
  dialogs.ExpectShowMessage("You cannot add a Phantom component to a Phantom BOM.");
  std::string item = "P03";
  Pick<coreui::TFrmPopDrpItemBomLNo>(modal, &item);
  auto form = Open();
  form->Action("actBOMCompAddItem").Execute();
  // The refused component leaves the two original lines, so P02 takes number 30 next.
  EXPECT_EQ(Lines(*form).size(), 2u);
  // A bill of another type is taken, with its bill.
  item = "P02";
  form->Action("actBOMCompAddItem").Execute();
  Usage(*form, 1);
  EXPECT_EQ(Lines(*form).back(), "30:P02:10:WC1");
  // The line carries the number and type of the component's own bill: 900002 is the bill of P02.
  EXPECT_EQ(form->Dm().GetFloat(L::blComponent, "SUB_BOMLNO"), 900002);
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "SUB_BOM_TYPE"), "B");

  std::vector<bool> offered;
  modal.On<items::TFrmSpeedEntItemBom>([&](items::TFrmSpeedEntItemBom &f) {
    offered.push_back(f.ItemList->LocateItem("P03"));
    // C4 is the control: finding it shows that the list was filled and P03 was left out on
    // purpose.
    offered.push_back(f.ItemList->LocateItem("C4"));
    f.SetModalResult(ui::mrCancel);
  });
  form->Action("actBOMCompAddSpeed").Execute();
  EXPECT_EQ(offered, (std::vector<bool>{false, true}));
  // P03 stays a phantom and only P01 changes back, so P03 must be offered again. The type is
  // changed in the table, hence the newly opened form.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'B' WHERE PITEMCODE = 'P01'");
  offered.clear();
  auto plain = Open();
  plain->Action("actBOMCompAddSpeed").Execute();
  EXPECT_EQ(offered, (std::vector<bool>{true, true}));
}

TEST_F(BomComponentsTest, TheStockLookupNeverOffersTheBillsAncestors) {
  // P01 is a component of P02, which is a component of P03.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940011, 910002, 'P02', 'A', 'P01', 'S', 'Input', 10, 1)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940012, 910003, 'P03', 'A', 'P02', 'S', 'Input', 10, 1)");
  // MTO1 is no ancestor of P01; the lookup leaves it out because it is made to order.
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER) VALUES ('MTO1', 'Made to order', 'EA', 'M', "
       "'T')");
  TModalScript modal;
  std::vector<std::string> offered;
  // An empty key cancels the lookup, so the same offer can be read repeatedly without adding a
  // line.
  const std::string none;
  Pick<coreui::TFrmPopDrpItemBomLNo>(modal, &none, &offered);
  auto form = Open();
  // The lookup is shown twice, because the exclusions have to hold on a repeated use as well as on
  // the first.
  for (int use = 0; use < 2; ++use) {
    offered.clear();
    form->Action("actBOMCompAddItem").Execute();
    // Since the codes were cleared before the action, finding C4 also proves that the lookup was
    // shown this time.
    EXPECT_TRUE(Has(offered, "C4")) << use;
    EXPECT_FALSE(Has(offered, "P02")) << use;
    EXPECT_FALSE(Has(offered, "P03")) << use;
    EXPECT_FALSE(Has(offered, "MTO1")) << use;
    EXPECT_FALSE(Has(offered, "P01")) << use;
  }
  // The swap leaves them out as well; P03 has none, so P01 is offered to it.
  offered.clear();
  form->Action("actBOMCompSwap").Execute();
  EXPECT_FALSE(Has(offered, "P03"));
  auto top = Open("P03");
  offered.clear();
  top->Action("actBOMCompAddItem").Execute();
  EXPECT_TRUE(Has(offered, "P01"));
  EXPECT_FALSE(Has(offered, "P03"));  // nor itself, though it has no parents
  // All lookups were cancelled, so the bill still has its two lines.
  EXPECT_EQ(Lines(*form).size(), 2u);
}

TEST_F(BomComponentsTest, ASwapKeepsLineSequenceAndUsageAndUnticksFixedQty) {
  // The fixed flag and the scrap of 5 are set to tell apart what a swap resets and what it keeps:
  // FIXORVAR goes back to V, SCRPERCE stays 5.
  Exec("UPDATE BOMDEL SET FIXORVAR = 'F', SCRPERCE = 5 WHERE BOMDNO = 940001");
  TModalScript modal;
  std::string caption;
  modal.On<coreui::TFrmPopDrpItemBomLNo>([&](coreui::TFrmPopDrpItemBomLNo &f) {
    caption = f.Caption();
    ASSERT_TRUE(f.qryList.Locate("ITEMCODE", std::string("C4")));
    f.btnOK->Click();
  });
  auto form = Open();
  // The swap acts on the current line, so the C1 line is located first. It has number 10, sequence
  // 10 and usage 2.
  ASSERT_TRUE(form->Dm().LocateComponent(940001));
  form->Action("actBOMCompSwap").Execute();
  TDmBom &dm = form->Dm();
  EXPECT_EQ(caption, "Add Stock Component");
  EXPECT_EQ(dm.GetString(L::blComponent, "CITEMCODE"), "C4");
  EXPECT_EQ(dm.GetString(L::blComponent, "COMPONENT_DESCRIPT"), "Washer");
  EXPECT_EQ(dm.GetString(L::blComponent, "UOM"), "BOX");
  EXPECT_EQ(dm.GetString(L::blComponent, "FIXORVAR"), "V");
  EXPECT_EQ(dm.GetInteger(L::blComponent, "LINNO"), 10);
  EXPECT_EQ(dm.GetString(L::blComponent, "STAGEID"), "10");
  EXPECT_EQ(dm.GetFloat(L::blComponent, "USAGE"), 2);
  EXPECT_EQ(dm.GetFloat(L::blComponent, "SCRPERCE"), 5);
  // The change so far lives in the editor's dataset, so the component level has to report itself
  // as unsaved.
  EXPECT_TRUE(dm.AnyLevelDirty(coreui::BomLevelBit(L::blComponent)));
}

TEST_F(BomComponentsTest, TheOutputLookupOffersNoSavedOutputNorOneAddedSinceTheSave) {
  SecondaryBills();
  // S1 is already an output of the bill in the table, which leaves S2 and S3 to offer.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940005, 910001, 'P01', 'A', 'S1', 'S', 'Output', 250, 1)");
  TModalScript modal;
  std::vector<std::string> offered;
  std::string pick = "S2";
  modal.On<coreui::TFrmPopDrpSecOutLookup>([&](coreui::TFrmPopDrpSecOutLookup &f) {
    offered = ListedCodes(f);
    if (pick.empty()) return f.btnCancel->Click();
    ASSERT_TRUE(f.qryList.Locate("ITEMCODE", pick));
    f.btnOK->Click();
  });
  auto form = Open("P01", &TfrmBOM::tbsOutput);
  form->Action("actBOMOutputAdd").Execute();
  EXPECT_EQ(offered, (std::vector<std::string>{"S2", "S3"}));  // only Secondary bills, S1 saved already
  // Posts S2 as a line of the dataset without saving it to the table.
  Usage(*form, 1, L::blOutput);
  pick.clear();
  form->Action("actBOMOutputAdd").Execute();
  // S2 is missing now although the table does not hold it yet, so the offer depends on the unsaved
  // lines as well as the saved ones.
  EXPECT_EQ(offered, std::vector<std::string>{"S3"});
  // The outputs are C3, S1 and the added S2. The cancelled second lookup added none.
  EXPECT_EQ(Lines(*form, L::blOutput).size(), 3u);
}

TEST_F(BomComponentsTest, TheSequenceCellOpensThePickListAndBackspaceClearsIt) {
  auto form = Open();
  ui::TDBGrid &grid = ComponentGrid(*form);
  ASSERT_TRUE(form->Dm().LocateComponent(940002));
  grid.SetFocusedColumn(grid.ColumnByFieldName("STAGEID"));
  // The typed 2 opens the list standing on the first sequence that begins with it, 20.
  grid.UserKeyPress(U'2');
  coreui::TFrmPopDrpDSetList *list = form->SequencePickList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(form->dxStageLookup.FieldByName("STAGE").AsString(), "20");
  EXPECT_EQ(form->dxStageLookup.RecordCount(), 2);
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "STAGEID"), "10");  // typing alone changes nothing
  // Accepting writes the sequence and its work centre together, so the pair on the line keeps
  // matching the routing.
  list->Accept();
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "STAGEID"), "20");
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "STAGEWC"), "WC2");
  // No match: the first sequence.
  grid.UserKeyPress(U'9');
  EXPECT_EQ(form->dxStageLookup.FieldByName("STAGE").AsString(), "10");
  // Cancelling leaves 20 and WC2 on the line, so the empty values below come from the Backspace
  // key.
  list->Cancel();
  grid.UserKey(ui::vk::Back);
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "STAGEID"), "");
  EXPECT_EQ(form->Dm().GetString(L::blComponent, "STAGEWC"), "");
  // A routing row about to change drops the copy, so the next use reads the routing again.
  EXPECT_TRUE(form->dxStageLookup.Active());
  form->ShowTab(form->tbsStage);
  // Setting a routing field is enough to close the copy; nothing has been posted or saved at that
  // point.
  form->Dm().SetString(L::blStage, "STAGE", "15");
  EXPECT_FALSE(form->dxStageLookup.Active());
}

TEST_F(BomComponentsTest, AnArchivedRevisionKeepsItsSequences) {
  // The first 'B' is the revision and the 'A' after it is the status archived, not revision A.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES "
       "(910101, 900001, 'B', 'A', 1, 'P01')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME) VALUES (920101, 910101, '10', 'WC1')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME) VALUES (920102, 910101, '20', 'WC2')");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, STAGEID, INVTYPE, INOUT, LINNO, USAGE) "
       "VALUES (940101, 910101, 'P01', 'B', 'C1', '10', 'S', 'Input', 10, 2)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, STAGEID, INVTYPE, INOUT, LINNO, USAGE) "
       "VALUES (940102, 910101, 'P01', 'B', 'C2', '10', 'S', 'Input', 20, 1)");
  auto form = Open("P01", &TfrmBOM::tbsMethod);
  // The archived revision has to be current before the Components tab is shown, so that the tab
  // holds its lines and is read-only.
  ASSERT_TRUE(form->Dm().LocateMethod(910101));
  form->ShowTab(form->tbsComponent);
  ASSERT_TRUE(form->IsLevelReadOnly(L::blComponent));
  ui::TDBGrid &grid = ComponentGrid(*form);
  grid.SetFocusedColumn(grid.ColumnByFieldName("STAGEID"));
  grid.UserKeyPress(U'2');
  grid.UserKey(ui::vk::Back);
  // Neither key may reach the line: the 2 opens no pick list, and Backspace leaves both sequences
  // at 10.
  EXPECT_EQ(form->SequencePickList(), nullptr);
  EXPECT_EQ(Lines(*form), (std::vector<std::string>{"10:C1:10:WC1", "20:C2:10:WC1"}));
  EXPECT_FALSE(form->Dm().AnyLevelDirty(coreui::BomLevelBit(L::blComponent)));
}

TEST_F(BomComponentsTest, TheQuantityCellsTakeOnlyDigitsAndTheDecimalSeparator) {
  auto form = Open();
  ui::TDBGrid &grid = ComponentGrid(*form);
  for (const char *field : {"USAGE", "SCRPERCE"}) {
    grid.SetFocusedColumn(grid.ColumnByFieldName(field));
    for (char32_t key : {U'a', U'-', U'\b'}) {
      // The handler takes the key by reference and sets it to zero to swallow it, so each key is
      // passed in a variable.
      char32_t k = key;
      form->ComponentKeyPress(k);
      EXPECT_EQ(k, 0u) << field;
    }
    char32_t digit = U'7';
    form->ComponentKeyPress(digit);
    // An accepted key comes back unchanged.
    EXPECT_EQ(digit, U'7');
    // The same rule is tried through the grid's own editor. The check asks which characters got
    // through, not for one exact text.
    grid.UserTypeInCell("x-1.5");
    ASSERT_NE(grid.InplaceEditor(), nullptr) << field;
    EXPECT_EQ(grid.InplaceEditor()->Text().find_first_not_of("0123456789.,"), std::string::npos)
        << grid.InplaceEditor()->Text();
  }
}

TEST_F(BomComponentsTest, ALineWithABatchBillReadsBatchAndOpensItReadOnly) {
  // C2 becomes a made item with a bill of type F, while C1 stays a bought item without a bill. Row
  // 0 and row 1 below are these two.
  Exec("UPDATE ITEM SET MORP = 'M' WHERE ITEMCODE = 'C2'");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (900050, 'C2', 'Nut mix', "
       "'A', 'F')");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES (910050, 900050, "
       "'A', 'C', 1, 'C2')");
  // A quantity above a thousand with a fraction shows both separators in the drawn cell: 1,234.5.
  Exec("UPDATE BOMDEL SET USAGE = 1234.5 WHERE BOMDNO = 940002");
  auto form = Open();
  ui::TDBGrid &grid = ComponentGrid(*form);
  ui::TGridColumn *type = grid.ColumnByFieldName("INVTYPE");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> texts;
  std::vector<int> images;
  for (int row = 0; row < 2; ++row) {
    const ui::TCellDrawInfo info = grid.DrawCell(row, type);
    texts.push_back(info.Text);
    images.push_back(info.ImageIndex);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Item", "Batch"}));
  EXPECT_EQ(images[0], coreui::TBomImages::ImageIndexOf(coreui::TBomImageKind::PITEMBMP));
  EXPECT_EQ(images[1], coreui::TBomImages::BomTypeImageIndex(coreui::TBomType::bmtFormula, false));
  // The fixed or variable cell is drawn as read-only on the batch line, and the same cell of the
  // ordinary item is not.
  EXPECT_EQ(grid.DrawCell(1, grid.ColumnByFieldName("FIXORVAR")).Color, core::TVyxUtils::ReadOnlyColor);
  EXPECT_NE(grid.DrawCell(0, grid.ColumnByFieldName("FIXORVAR")).Color, core::TVyxUtils::ReadOnlyColor);
  EXPECT_EQ(grid.DrawCell(1, grid.ColumnByFieldName("USAGE")).Text, "1,234.5");
  // The hand shows over the Type cell of a line with a bill only.
  for (int row : {0, 1}) {
    const ui::TRect cell = grid.CellRect(row, type);
    // Two pixels inside the corner, so the mouse is over the cell itself and not on its edge.
    grid.UserMouseMove(0, cell.Left + 2, cell.Top + 2);
    EXPECT_EQ(grid.Cursor(), row == 1 ? ui::crHandPoint : ui::crDefault) << row;
  }

  TModalScript modal;
  std::vector<std::string> opened;
  // The nested editor is shown modally from inside the double click, so the handler has to close
  // it for the test to go on.
  modal.On<TfrmBOM>([&](TfrmBOM &sub) {
    opened.push_back(sub.Dm().GetParentItemCode() + (sub.Editable() ? " editable" : " read-only"));
    sub.Close();
  });
  grid.UserDblClickCell(0, type);  // a bought item has no bill to open
  EXPECT_TRUE(opened.empty());
  grid.UserDblClickCell(1, type);
  EXPECT_EQ(opened, std::vector<std::string>{"C2 read-only"});
}

TEST_F(BomComponentsTest, RenumberingAsksAndNumbersTheLinesInTens) {
  Exec("UPDATE BOMDEL SET LINNO = 7 WHERE BOMDNO = 940001");
  Exec("UPDATE BOMDEL SET LINNO = 33 WHERE BOMDNO = 940002");
  TScriptedDialogs dialogs;
  // The two answers are used in order: No for the first run of the action, Yes for the second.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "renumber all Component Line Nos in increments of 10", ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "renumber all Component Line Nos in increments of 10", ui::mrYes);
  auto form = Open();
  form->Action("actBomCompResequence").Execute();
  // After No the uneven numbers 7 and 33 are still there.
  EXPECT_EQ(Lines(*form), (std::vector<std::string>{"7:C1:10:WC1", "33:C2:10:WC1"}));
  form->Action("actBomCompResequence").Execute();
  // After Yes 7 becomes 10 and 33 becomes 20: the lines keep their order, and their sequences and
  // work centres are untouched.
  EXPECT_EQ(Lines(*form), (std::vector<std::string>{"10:C1:10:WC1", "20:C2:10:WC1"}));
}

}  // namespace
