/*
 * Exercises the where-used window, which shows the bills using an item or descriptor as direct
 * uses, as whole paths and as a tree, along with the places the window is opened from. The fixture
 * writes a chain of bills, and the tests read the answers from the window's data sets and tree
 * nodes. Show opens the shared window for an item and ShowPage brings up one of its pages, so the
 * paths, tree and kits are read after ShowPage. The where-used procedures, linker targets and menu
 * commands are shared between tests, which is why TearDown takes them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/bom/bom_commands.h"
#include "areas/bom/editor/bom_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/usage/where_used_bom.h"
#include "areas/items/descriptors/descriptors.h"
#include "areas/items/descriptors/sales_kits.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/notes_context.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/item_lookups.h"
#include "platform/ui/controls/extra_controls.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TModalScript;

namespace {

// X is a purchased part in A, A in B, B in C (revision A of each, current). D's current revision does not
// use X, its archived revision OLD does. K is only in the sales kit KIT1; Z is used nowhere.
class WhereUsedTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    for (const char* item : {"X", "K", "Z"}) Item(item, "P");
    // Bill n gets BOMLNO 800000 + n and its revision A gets BOMMNO 810000 + n, so A's revision is
    // 810001 and C's is 810003. The Line calls below rely on these numbers.
    int n = 0;
    for (const char* bill : {"A", "B", "C", "D"}) {
      Item(bill, "M");
      ++n;
      Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (" +
           std::to_string(800000 + n) + ", '" + bill + "', 'Bill " + bill + "', 'A', 'B')");
      Revision(810000 + n, 800000 + n, bill, "A", "C");
    }
    // The last argument is the status, so A means archived here, while OLD is the method. In the
    // loop above, A is the method and C the status, current. D's current revision 810004 gets no
    // lines at all.
    Revision(811004, 800004, "D", "OLD", "A");
    // The line numbers differ from bill to bill, so a LINNO in a result tells which line it was
    // read from.
    Line(1001, 810001, "A", "A", "X", 10);
    Line(1002, 810002, "B", "A", "A", 20);
    Line(1003, 810003, "C", "A", "B", 30);
    Line(1004, 811004, "D", "OLD", "X", 40);
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('KIT1', 'Kit one', 'EA')");
    // K's one use: it is the REFCODE of a KitSet row whose LINKCODE is the kit.
    Exec("INSERT INTO XREFCODES (UNUM, LINKCODE, REFCODE, ITEMORDESC, XTYPE, XQTY) VALUES "
         "(1, 'KIT1', 'K', 'Stock', 'KitSet', 2)");
  }
  // Runs after each test, whichever windows that test opened, hence the null checks. The windows
  // go first, then the procedures and commands that open them, and the base fixture last.
  void TearDown() override {
    if (TFrmWhereUsedBom* open = TFrmWhereUsedBom::Instance()) open->Free();
    if (TFrmBOMPersist* bom = TFrmBOMPersist::Instance()) bom->Free();
    coreui::SetWhereUsedProcs({});
    coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::Bom);
    coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::WhereUsed);
    // The linker test uses this hook to take a right away; left in place, it would do the same to
    // the tests that follow.
    coreui::TVyxFormLinker::Hooks().menuItemShown = nullptr;
    shell::UnregisterMenuCommand("WhereUsedInquiry1");
    shell::UnregisterMenuCommand("BillofMaterial1");
    DmBomFixture::TearDown();
  }
  void Item(const char* code, const char* morp) {
    Exec(std::string("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS) VALUES ('") + code + "', 'Item " +
         code + "', 'EA', '" + morp + "', 'Active')");
  }
  // The keys are doubles, so std::to_string writes 810001 as 810001.000000, which is still a plain
  // number in the SQL text.
  void Revision(double mno, double lno, const char* parent, const char* method, const char* status) {
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES (" +
         std::to_string(mno) + ", " + std::to_string(lno) + ", '" + method + "', '" + status + "', 1, '" + parent +
         "', 'Rev " + method + "')");
  }
  // BOMMNO puts the line on one revision. The parent and method repeat that revision's bill and
  // method as text, so a caller has to pass values that agree with mno.
  void Line(double dno, double mno, const char* parent, const char* method, const char* item, int line) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, DESCRIPT) "
         "VALUES (" + std::to_string(dno) + ", " + std::to_string(mno) + ", '" + parent + "', '" + method + "', '" +
         item + "', 'S', 'Input', " + std::to_string(line) + ", 1, 'Line of " + item + "')");
  }
  // Returns the shared window after asking it for the item. The check is an EXPECT because ASSERT
  // can stand only in a function that returns void.
  TFrmWhereUsedBom& Show(const std::string& item) {
    TFrmWhereUsedBom::ShowForItem(WhereUsedClassOf<TFrmWhereUsedBomPickable>(), item);
    TFrmWhereUsedBom* form = TFrmWhereUsedBom::Instance();
    EXPECT_NE(form, nullptr);
    return *form;
  }
  // Setting the page and telling the window about it are two steps here, and the tests read a
  // page's contents after both.
  static void ShowPage(TFrmWhereUsedBom& form, ui::TTabSheet* page) {
    form.pgcWhereUsed->SetActivePage(page);
    form.PageChanged();
  }
  static std::vector<std::string> Column(db::TDataSet& data, const char* field) {
    std::vector<std::string> out;
    // A closed data set counts as empty, so a check for no rows holds for a view that was not
    // opened as well as for one that found nothing.
    if (!data.Active()) return out;
    for (data.First(); !data.Eof(); data.Next()) out.push_back(data.FieldByName(field).AsString());
    return out;
  }
  // Climbs from the selected node to its top node and puts each code in front of the path: for X
  // under A under B it builds X, then A/X, then B/A/X. With nothing selected the path is empty.
  static std::string SelectedPath(TFraBomWhereUsed& tree) {
    std::string path;
    for (ui::TTreeNode* n = tree.TreeView()->Selected(); n; n = n->Parent())
      path = TFraBomWhereUsed::NodeCode(n) + (path.empty() ? "" : "/" + path);
    return path;
  }
};

TEST_F(WhereUsedTest, AnItemUsedThreeLevelsDeepFillsGroupsOneToThreeOfOnePath) {
  TFrmWhereUsedBom& form = Show("X");
  EXPECT_EQ(form.Caption(), "Item Where Used");
  EXPECT_EQ(form.edtDESCRIPT->Text(), "Item X");
  // The direct uses: the current revision of A only; no Status column while current revisions are shown.
  EXPECT_EQ(Column(form.dxOneLevel, "PITEMCODE"), std::vector<std::string>{"A"});
  EXPECT_EQ(Column(form.dxOneLevel, "LINNO"), std::vector<std::string>{"10"});
  EXPECT_FALSE(form.grdOneLevel->ColumnByFieldName("METH_STAT_CUR_DESCR")->Visible());

  ShowPage(form, form.tbsMultiLevel);
  db::TMemData& paths = form.dxMultiLevelView;
  ASSERT_TRUE(paths.Active());
  // A and B give no rows of their own: their uses of X are stretches of the one path that ends in
  // C.
  ASSERT_EQ(paths.RecordCount(), 1);
  paths.First();
  EXPECT_EQ(paths.FieldByName("BOM_PARENT").AsString(), "C");
  EXPECT_EQ(paths.FieldByName("PARENT_DESCR").AsString(), "Item C");
  const std::vector<std::string> components{"B", "A", "X"}, lines{"30", "20", "10"};
  for (int g = 1; g <= 3; ++g) {
    const std::string s = std::to_string(g);
    EXPECT_EQ(paths.FieldByName("COMPONENT" + s).AsString(), components[static_cast<size_t>(g - 1)]) << g;
    EXPECT_EQ(paths.FieldByName("LINNO" + s).AsString(), lines[static_cast<size_t>(g - 1)]) << g;
    EXPECT_EQ(paths.FieldByName("METHOD" + s).AsString(), "A") << g;
  }
  // A component's text comes from its bill line, while PARENT_DESCR above comes from the item.
  EXPECT_EQ(paths.FieldByName("COMP_DESCR3").AsString(), "Line of X");
  // Three levels give three groups, with no empty fourth one.
  EXPECT_EQ(paths.FindField("COMPONENT4"), nullptr);
  EXPECT_EQ(form.grdMultiLevelView->ColumnByFieldName("METH_STAT_CUR_DESCR1"), nullptr);
}

TEST_F(WhereUsedTest, ArchivedRevisionsCountOnlyWhenAllRevisionsAndArchivedAreAsked) {
  TFrmWhereUsedBom& form = Show("X");
  EXPECT_FALSE(form.chxIncludeArchived->Visible());
  // The box starts ticked, so this click asks for all revisions.
  form.chxActiveRevision->UserClick();
  EXPECT_TRUE(form.chxIncludeArchived->Visible());
  EXPECT_FALSE(form.chxIncludeArchived->Checked());
  EXPECT_TRUE(form.grdOneLevel->ColumnByFieldName("METH_STAT_CUR_DESCR")->Visible());
  // All revisions: D's archived OLD is still left out.
  EXPECT_EQ(Column(form.dxOneLevel, "PITEMCODE"), std::vector<std::string>{"A"});
  form.chxIncludeArchived->UserClick();
  std::vector<std::string> uses;
  for (form.dxOneLevel.First(); !form.dxOneLevel.Eof(); form.dxOneLevel.Next())
    uses.push_back(form.dxOneLevel.FieldByName("PITEMCODE").AsString() + ":" +
                   form.dxOneLevel.FieldByName("METHOD").AsString() + ":" +
                   form.dxOneLevel.FieldByName("METH_STAT_CUR_DESCR").AsString());
  // Sorted because the check is about which revisions are listed, not about their order.
  std::sort(uses.begin(), uses.end());
  EXPECT_EQ(uses, (std::vector<std::string>{"A:A:Current", "D:OLD:Archived"}));
  // Current revisions again: the archived box goes and so does the revision.
  form.chxActiveRevision->UserClick();
  EXPECT_FALSE(form.chxIncludeArchived->Visible());
  EXPECT_EQ(Column(form.dxOneLevel, "PITEMCODE"), std::vector<std::string>{"A"});
}

// With archived revisions left out, a path through one is left out whole: no view and no tree shows the bill
// above it; with them in, it is there. The structure is exploded once for the three views and the tree.
TEST_F(WhereUsedTest, APathThroughAnArchivedRevisionIsLeftOutWholeAndTheStructureIsExplodedOnce) {
  // E uses A only in its archived revision OLD, so E and what stands above it use X only through it.
  Item("E", "M");
  Item("F", "M");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (800005, 'E', 'Bill E', "
       "'A', 'B')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (800006, 'F', 'Bill F', "
       "'A', 'B')");
  Revision(810005, 800005, "E", "A", "C");
  Revision(811005, 800005, "E", "OLD", "A");
  Revision(810006, 800006, "F", "A", "C");
  Line(1005, 811005, "E", "OLD", "A", 50);
  // F uses E in F's current revision, so the break lies one level further down, in E's OLD. A
  // filter that looked just at F's own line would keep F.
  Line(1008, 810006, "F", "A", "E", 60);
  TFrmWhereUsedBom& form = Show("X");
  form.chxActiveRevision->UserClick();  // all revisions, archived ones left out
  ASSERT_FALSE(form.chxIncludeArchived->Checked());
  ShowPage(form, form.tbsMultiLevel);
  EXPECT_EQ(Column(form.dxMultiLevelView, "BOM_PARENT"), std::vector<std::string>{"C"});
  ShowPage(form, form.tbsTreeView);
  coreui::TTreeViewNdClss* view = form.FraWhereUsed->TreeView();
  std::vector<std::string> tops;
  for (int i = 0; i < view->TopCount(); ++i) tops.push_back(TFraBomWhereUsed::NodeCode(view->TopItem(i)));
  // The tree has a top node for each bill that uses X at whatever depth, so A and B stand beside
  // C. The paths view above lists C alone, as the end of the path.
  EXPECT_EQ(tops, (std::vector<std::string>{"A", "B", "C"}));
  // The views read the rows of one explosion; the tree's bills and lines read them too.
  EXPECT_EQ(form.qryBomChildLevels.SQL.Text().find("SP_BOM_CHILD_LEVEL"), std::string::npos);
  auto* access = dynamic_cast<TWhereUsedSqlAccess*>(form.FraWhereUsed->AccessObject());
  ASSERT_NE(access, nullptr);
  // On an empty list the loop below would pass without having checked anything.
  ASSERT_FALSE(access->Statements().empty());
  for (const std::string& sql : access->Statements())
    EXPECT_EQ(sql.find("SP_BOM_CHILD_LEVEL"), std::string::npos) << sql;

  form.chxIncludeArchived->UserClick();
  ShowPage(form, form.tbsMultiLevel);
  std::vector<std::string> parents = Column(form.dxMultiLevelView, "BOM_PARENT");
  std::sort(parents.begin(), parents.end());
  // D comes in through its own OLD revision and F through E's. E is not a parent here because F
  // uses it, so the path goes on to F.
  EXPECT_EQ(parents, (std::vector<std::string>{"C", "D", "F"}));
}

TEST_F(WhereUsedTest, AnItemUsedNowhereLeavesTheThreeViewsEmpty) {
  TFrmWhereUsedBom& form = Show("Z");
  EXPECT_TRUE(Column(form.dxOneLevel, "PITEMCODE").empty());
  ShowPage(form, form.tbsMultiLevel);
  EXPECT_TRUE(Column(form.dxMultiLevelView, "BOM_PARENT").empty());
  ShowPage(form, form.tbsTreeView);
  EXPECT_EQ(form.FraWhereUsed->TreeView()->Count(), 0);
  EXPECT_FALSE(form.btnTreeNext->Enabled());
  // A bill of its own (C is the top product) does not make an unused item used.
  TFrmWhereUsedBom& top = Show("C");
  EXPECT_TRUE(Column(top.dxOneLevel, "PITEMCODE").empty());
  // C was a top node in the trees for X, but asked for itself it has no user and the tree stays
  // empty.
  ShowPage(top, top.tbsTreeView);
  EXPECT_EQ(top.FraWhereUsed->TreeView()->Count(), 0);
}

TEST_F(WhereUsedTest, TheTreeOpensOnTheFirstUseAndNextWrapsRoundItsUses) {
  // A descriptor line after B on C's bill: the sets keep their lines in order.
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('DX', 'Paint', 'L')");
  // INVTYPE D marks the line as a descriptor. The line has no description of its own, so the text
  // Paint expected in the tree comes from DESCRIPT.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(1006, 810003, 'C', 'A', 'DX', 'D', 'Input', 35, 1)");
  TFrmWhereUsedBom& form = Show("X");
  ShowPage(form, form.tbsTreeView);
  TFraBomWhereUsed& tree = *form.FraWhereUsed;
  coreui::TTreeViewNdClss* view = tree.TreeView();
  ASSERT_EQ(view->TopCount(), 3);
  EXPECT_EQ(view->TopItem(0)->Text(), "A - Item A");
  EXPECT_TRUE(form.btnTreeNext->Enabled());
  EXPECT_EQ(SelectedPath(tree), "A/X");
  // The bills' lines were read by one statement besides the root's; each set came from it.
  auto* access = dynamic_cast<TWhereUsedSqlAccess*>(tree.AccessObject());
  ASSERT_NE(access, nullptr);
  // The three sets are the lines of A, B and C. Reading them bill by bill would push the statement
  // count above 2.
  EXPECT_EQ(access->CachedSets(), 3);
  EXPECT_EQ(access->StatementsRun(), 2);
  ui::TTreeNode* c = view->TopItem(2);
  ASSERT_EQ(c->Count(), 2);
  EXPECT_EQ(c->Item(0)->Text(), "[30] B - Item B");
  EXPECT_EQ(c->Item(1)->Text(), "[35] DX - Paint");
  // X stands once below each top node, one level deeper each time, so Next goes from A/X to B/A/X
  // and on to C/B/A/X.
  form.btnTreeNext->Click();
  EXPECT_EQ(SelectedPath(tree), "B/A/X");
  form.btnTreeNext->Click();
  EXPECT_EQ(SelectedPath(tree), "C/B/A/X");
  form.btnTreeNext->Click();
  EXPECT_EQ(SelectedPath(tree), "A/X") << "wraps round to the first";
  form.btnTreePrev->Click();
  EXPECT_EQ(SelectedPath(tree), "C/B/A/X");
  // Changing a filter leaves the tree as it was built.
  ui::TTreeNode* selected = view->Selected();
  form.chxExcludeInactive->UserClick();
  ShowPage(form, form.tbsTreeView);
  // Compares the node pointer and not just the path it stands for, since a rebuilt tree could show
  // the same path.
  EXPECT_EQ(view->Selected(), selected);
}

// The tree's bills are joined to the rows the views read, so they follow the same filters; a code that
// needs quoting in a statement is no different.
TEST_F(WhereUsedTest, TheTreeListsTheBillsOfTheRowsTheViewsRead) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS) VALUES ('Q''1', 'Item Q', 'EA', 'P', 'Active')");
  // The doubled quote is SQL for a single one, so the code is Q'1, as the last case spells it. It
  // stands on A's current revision beside X and is therefore used by A, B and C, but not by D.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(1007, 810001, 'A', 'A', 'Q''1', 'S', 'Input', 15, 1)");
  struct Case {
    const char* item;
    bool allRevisions, archived;
    std::vector<std::string> tops;
    const char* selected;
  };
  const std::vector<Case> cases = {
      {"X", false, false, {"A", "B", "C"}, "A/X"},
      {"X", true, false, {"A", "B", "C"}, "A/X"},  // D uses X only in its archived revision
      {"X", true, true, {"A", "B", "C", "D"}, "A/X"},
      {"Q'1", false, false, {"A", "B", "C"}, "A/Q'1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.allRevisions ? " all" : "") + (c.archived ? " archived" : ""));
    TFrmWhereUsedBom& form = Show(c.item);
    // The box means current revisions only, the opposite of allRevisions, so equal values call for
    // a click. A new window has it ticked: with allRevisions true it is clicked off, with false it
    // is left alone.
    if (form.chxActiveRevision->Checked() == c.allRevisions) form.chxActiveRevision->UserClick();
    // Comes after the step above because the archived box is shown only while all revisions are
    // asked for.
    if (c.archived && !form.chxIncludeArchived->Checked()) form.chxIncludeArchived->UserClick();
    // A tree once built is kept when a filter changes, so it is cleared to make ShowPage build it
    // with this case's filters.
    form.FraWhereUsed->ClearTree();
    ShowPage(form, form.tbsTreeView);
    coreui::TTreeViewNdClss* view = form.FraWhereUsed->TreeView();
    std::vector<std::string> tops;
    for (int i = 0; i < view->TopCount(); ++i) tops.push_back(TFraBomWhereUsed::NodeCode(view->TopItem(i)));
    EXPECT_EQ(tops, c.tops);
    EXPECT_EQ(SelectedPath(*form.FraWhereUsed), c.selected);
    // The next case then starts from a new window with its filters at their defaults.
    form.Free();
  }
}

TEST_F(WhereUsedTest, NextWithoutANodeOfTheItemLeavesTheSelection) {
  // The frame runs without its window here, so the test sets the item and the list of bill codes
  // that the window would otherwise supply.
  ui::TOwned<TFraBomWhereUsed> tree(ui::Create<TFraBomWhereUsed>(nullptr));
  tree->ItemCode = "X";
  tree->ItemCodes().Add("B");
  tree->LoadTree();
  coreui::TTreeViewNdClss* view = tree->TreeView();
  ASSERT_EQ(view->TopCount(), 1);
  // Opens B by one level, which brings up A. A itself is not opened, and the tree is expected to
  // hold no node of X.
  view->UserExpand(view->TopItem(0));
  ui::TTreeNode* component = view->TopItem(0)->Item(0);
  EXPECT_EQ(TFraBomWhereUsed::NodeCode(component), "A");
  view->SetSelected(component);
  // Tried with both values of the argument: as there is no X to go to, the selection has to stay
  // on A.
  tree->SelectNextMatch(true);
  EXPECT_EQ(view->Selected(), component);
  tree->SelectNextMatch(false);
  EXPECT_EQ(view->Selected(), component);
  // An empty code list lists no bill at all.
  tree->ClearTree();
  tree->LoadTree();
  // B was in the code list and gave one bill before, so ClearTree has emptied the list as well as
  // the tree.
  EXPECT_EQ(view->Count(), 0);
}

// The message picks its page by where the item is used: X is on a bill line, K in a sales kit
// alone.
TEST_F(WhereUsedTest, ARefusedStatusChangeNamesTheBillsOrTheSalesKits) {
  InstallBomCommands();
  struct Case {
    const char* item;
    bool onKitPage;
    const char* last;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"X", false, "is used as a component in the following BOMs:", {"A"}},
      {"K", true, "is used in the following Sales Kits:", {"KIT1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TModalScript modal;
    // Set by the handler, so a call that returns true without showing the message still fails.
    bool shown = false;
    modal.On<TFrmWhereUsedMsg>([&](TFrmWhereUsedMsg& msg) {
      shown = true;
      // Compares two booleans, which covers both cases: K has to be on the kit page and X must not
      // be.
      EXPECT_EQ(msg.pgcWhereUsed->ActivePage() == msg.tbsKitSet, c.onKitPage);
      EXPECT_EQ(msg.lblMsg->Caption(),
                std::string("Sorry - \rThe Status cannot be changed because this Stock Item\r") + c.last);
      EXPECT_TRUE(msg.lblMsg->Visible());
      EXPECT_FALSE(msg.chxActiveRevision->Visible());
      EXPECT_EQ(msg.btnClose->Caption(), "&OK");
      EXPECT_EQ(c.onKitPage ? Column(msg.qrySalesKits, "LINKCODE") : Column(msg.dxOneLevel, "PITEMCODE"), c.listed);
      // This click has to end the modal window, as ShowWhereUsedStatusBlocked returns only after
      // that.
      msg.btnClose->Click();
    });
    EXPECT_TRUE(coreui::ShowWhereUsedStatusBlocked(c.item));
    EXPECT_TRUE(shown);
    EXPECT_EQ(TFrmWhereUsedBom::Instance(), nullptr) << "the message never becomes the shared window";
  }
}

// ---- Where the window is opened from

TEST_F(WhereUsedTest, TheMainMenuAsksTheKindAndTheItem) {
  InstallBomCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("WhereUsedInquiry1");
  ASSERT_NE(command, nullptr);
  TModalScript modal;
  std::vector<std::string> kinds;
  // The question about the kind is a plain TForm, so the script matches it by class name and finds
  // its parts by component name and caption.
  modal.OnClass("TForm", [&](ui::TForm& window) {
    EXPECT_EQ(window.Caption(), "Where Used");
    auto* group = window.Find<ui::TRadioGroup>("lScrlBx");
    ASSERT_NE(group, nullptr);
    kinds = group->Items().ToVector();
    for (int i = 0; i < window.ComponentCount(); ++i)
      if (auto* b = dynamic_cast<ui::TButton*>(window.Components(i)); b && b->Caption() == "&OK") b->UserClick();
  });
  // The script leaves the kind as it comes up, and an item lookup follows, so Stock Item is the
  // preset choice.
  modal.On<coreui::TFrmPopDrpItemLookup>([](coreui::TFrmPopDrpItemLookup& lookup) {
    ASSERT_TRUE(lookup.qryList.Locate("ITEMCODE", std::string("X")));
    lookup.btnOK->Click();
  });
  (*command)(nullptr);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Stock Item", "Descriptor"}));
  TFrmWhereUsedBom* form = TFrmWhereUsedBom::Instance();
  ASSERT_NE(form, nullptr);
  // The menu opens the variant whose component can be changed in place, hence the visible button
  // in edtCOMPONENT.
  EXPECT_NE(dynamic_cast<TFrmWhereUsedBomPickable*>(form), nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Component(), "X");
  ASSERT_EQ(form->edtCOMPONENT->ButtonCount(), 1);
  EXPECT_TRUE(form->edtCOMPONENT->Buttons(0).Visible);
}

TEST_F(WhereUsedTest, TheEditorsActionsAskForTheBillAndForTheLine) {
  TfrmBOM editor;
  ASSERT_TRUE(editor.LoadForItem("B"));
  // This action asks for the bill being edited, B. The one further down asks for the component on
  // the current line.
  editor.Action("actBomListWhere").Execute();
  TFrmWhereUsedBom* form = TFrmWhereUsedBom::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Component(), "B");
  EXPECT_EQ(Column(form->dxOneLevel, "PITEMCODE"), std::vector<std::string>{"C"});
  // Opened again from the component line it keeps its page and filters and takes the new component.
  form->chxActiveRevision->UserClick();
  ShowPage(*form, form->tbsMultiLevel);
  // 1002 is the line for A on B's revision 810002, so the editor still shows bill B while the
  // component asked for changes to A.
  ASSERT_TRUE(editor.LoadAtComponent(1002, 810002));
  editor.Action("actBOMCompWhere").Execute();
  EXPECT_EQ(TFrmWhereUsedBom::Instance(), form);
  EXPECT_EQ(form->Component(), "A");
  EXPECT_EQ(form->pgcWhereUsed->ActivePage(), form->tbsMultiLevel);
  EXPECT_FALSE(form->chxActiveRevision->Checked());
  // A is used in B and B in C, so the one path still ends in C, with all revisions asked for.
  EXPECT_EQ(Column(form->dxMultiLevelView, "BOM_PARENT"), std::vector<std::string>{"C"});
}

TEST_F(WhereUsedTest, TheLinkerOpensTheWindowAndTheBillReadOnlyWithoutTheRight) {
  InstallBomCommands();
  bool notice = false;
  // TearDown resets menuItemShown but not showNotice, so the test keeps the old one and puts it
  // back at the end. The replacement refers to the local notice and must not outlive it.
  auto previousNotice = coreui::TVyxFormLinker::Hooks().showNotice;
  coreui::TVyxFormLinker::Hooks().showNotice = [&](const std::string&, const std::string&) { notice = true; };
  // Stock Items and MRP Settings link to the inquiry.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowWhereUsed("X"));
  ASSERT_NE(TFrmWhereUsedBom::Instance(), nullptr);
  EXPECT_EQ(TFrmWhereUsedBom::Instance()->Component(), "X");
  EXPECT_TRUE(TFrmWhereUsedBom::Instance()->Visible());
  // Screen 10 with the right: the main editor on the bill.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowScreen(10, coreui::TLinkArgs::ForKey("A")));
  ASSERT_NE(TFrmBOMPersist::Instance(), nullptr);
  EXPECT_TRUE(TFrmBOMPersist::Instance()->Visible());
  EXPECT_TRUE(TFrmBOMPersist::Instance()->Editable());
  // Without it: a read-only view of the bill.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& item) { return item != "BillofMaterial1"; };
  TModalScript modal;
  bool viewed = false;
  modal.On<TfrmBOM>([&](TfrmBOM& bill) {
    viewed = true;
    // The main editor is a TfrmBOM too, so the cast tells them apart: the view has to be a
    // separate window and not the editor still open on A.
    EXPECT_EQ(dynamic_cast<TFrmBOMPersist*>(&bill), nullptr);
    EXPECT_FALSE(bill.Editable());
    EXPECT_EQ(bill.Dm().GetParentItemCode(), "B");
    bill.SetModalResult(ui::mrCancel);
  });
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowScreen(10, coreui::TLinkArgs::ForKey("B")));
  EXPECT_TRUE(viewed);
  // The missing right leads to a read-only view and not to a refusal with a message.
  EXPECT_FALSE(notice);
  coreui::TVyxFormLinker::Hooks().showNotice = previousNotice;
}

TEST_F(WhereUsedTest, TheDescriptorScreenAsksForItsDescriptor) {
  InstallBomCommands();
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('LAB', 'Labour', 'HR')");
  // The descriptor goes straight onto C's current revision, and C is used nowhere, so C is the one
  // bill to list.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, DESCRIPT) "
       "VALUES (1005, 810003, 'C', 'A', 'LAB', 'D', 'Input', 50, 1, 'Labour')");
  items::ShowDescriptorScreen("LAB");
  items::TfrmDesc* screen = items::OpenDescriptorScreen();
  ASSERT_NE(screen, nullptr);
  // The screen belongs to another area and reaches the where-used window through what
  // InstallBomCommands sets up, so that call has to come first.
  screen->btnWhereUsedClick();
  TFrmWhereUsedBom* form = TFrmWhereUsedBom::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsItem());
  EXPECT_EQ(form->Component(), "LAB");
  EXPECT_EQ(form->Caption(), "Descriptor Where Used");
  EXPECT_EQ(form->lblComponent->Caption(), "Descriptor ID:");
  EXPECT_FALSE(form->edtSTATUS->Visible());
  EXPECT_EQ(form->edtDESCRIPT->Text(), "Labour");
  EXPECT_EQ(Column(form->dxOneLevel, "PITEMCODE"), std::vector<std::string>{"C"});
  // The TearDown above does not deal with the descriptor screen or with these shared objects, so
  // the test frees them itself, the screen first.
  screen->Free();
  core::FreeTaxSettings();
  core::ClearNotesContext();
}

TEST_F(WhereUsedTest, ASalesKitOpensModallyForItsDescriptor) {
  TFrmWhereUsedBom& form = Show("K");
  ShowPage(form, form.tbsKitSet);
  ASSERT_EQ(Column(form.qrySalesKits, "LINKCODE"), std::vector<std::string>{"KIT1"});
  ui::TDBGrid* grid = form.grdSalesKits;
  ui::TGridColumn* kit = grid->ColumnByFieldName("LINKCODE");
  // Row 0 is KIT1. The offset of 2 puts the mouse inside the cell and not on its edge.
  const ui::TRect cell = grid->CellRect(0, kit);
  grid->UserMouseMove({}, cell.Left + 2, cell.Top + 2);
  EXPECT_EQ(grid->Cursor(), ui::crHandPoint);
  TModalScript modal;
  std::string opened;
  // The ID is copied while the kit window exists and compared after it has closed; mrCancel lets
  // the double click return.
  modal.On<items::TfrmDescXRefKitset>([&](items::TfrmDescXRefKitset& screen) {
    opened = screen.DescriptorId;
    screen.SetModalResult(ui::mrCancel);
  });
  form.grdSalesKitsDblClick();
  EXPECT_EQ(opened, "KIT1");
}

}  // namespace
