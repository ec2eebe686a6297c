/*
 * Loads the bill tree from a small test database and checks which links and rows appear, how they
 * are captioned, how quantities multiply down the levels and how the display settings change all
 * this. Rows and links alternate: a row owns links, and a link holds the rows of one kind, so the
 * tests walk down with Bill, LinkOf and RowOf in turn. Settings count when a tree is loaded, so
 * they are set before LoadTree or followed by another load. The last tests drive the
 * components-only tree and the drop-down that edits the settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/editor/bom_tree_frames.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/ui/bom/bom_images.h"
#include "platform/ui/model/form.h"

using namespace bom;

namespace {

// Bills P01..P25 (revision A each). P01 revision A (batch 4): C1 (usage 3, references R1 x2 and R0 x0),
// C2, P02 (a sub-bill); a second revision B; a routing of one sequence and an output C3.
// P02: C2 only, no routing. P03 is a Phantom bill, P04 a Secondary bill, both with a sequence, a component
// and an output; BAD is a bill whose default revision does not exist.
class BomTreeTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    // Has to come first, since the statements below update these bills or point at their keys:
    // bill n has BOMLNO 900000 + n and BOMMNO 910000 + n.
    Bills(25);
    Exec("UPDATE BOMMASTER SET COMPBATCH = 4 WHERE BOMMNO = 910001");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
         "VALUES (911001, 900001, 'B', 'P', 1, 'P01', 'Rev B')");
    Line(940001, 910001, "P01", "C1", "Input", 10, 3);
    Line(940002, 910001, "P01", "C2", "Input", 20, 1);
    Line(940003, 910001, "P01", "P02", "Input", 30, 2);
    Line(940004, 910001, "P01", "C3", "Output", 150, 1);
    Exec("INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES (950001, 940001, 'R1', 2)");
    Exec("INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES (950002, 940001, 'R0', 0)");
    Stage(920001, 910001);
    Line(940011, 910002, "P02", "C2", "Input", 10, 5);
    // The factor of 10 keeps the keys of the two bills apart: bill 3 gets sequence 920030,
    // component 941030 and output 941031, bill 4 gets 920040, 941040 and 941041.
    for (int bill : {3, 4}) {
      const std::string mno = std::to_string(910000 + bill), p = bill == 3 ? "P03" : "P04";
      Exec(std::string("UPDATE BOMLIST SET BOM_TYPE = '") + (bill == 3 ? "P" : "S") + "' WHERE BOMLNO = " +
           std::to_string(900000 + bill));
      Stage(920000 + bill * 10, 910000 + bill);
      Line(941000 + bill * 10, 910000 + bill, p.c_str(), "C1", "Input", 10, 1);
      Line(941001 + bill * 10, 910000 + bill, p.c_str(), "C3", "Output", 20, 1);
    }
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('BAD', 'No default', 'EA', 'M')");
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (909999, 'BAD', 'x', 'Z', 'B')");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
         "VALUES (919999, 909999, 'A', 'C', 1, 'BAD', 'Rev A')");
  }
  void TearDown() override {
    // The frame goes before the fixture that supplied its data is torn down.
    frame_.reset();
    DmBomFixture::TearDown();
  }
  // Each line is written for method A, so revision B of P01 stays without children. The numbers go
  // through std::to_string, which writes six decimals, such as 940001.000000.
  void Line(double dno, double mno, const char* parent, const char* item, const char* inout, int line, double usage) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES (" +
         std::to_string(dno) + ", " + std::to_string(mno) + ", '" + parent + "', 'A', '" + item + "', 'S', '" +
         inout + "', " + std::to_string(line) + ", " + std::to_string(usage) + ")");
  }
  void Stage(double uid, double mno) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES (" +
         std::to_string(uid) + ", " + std::to_string(mno) + ", '10', 'WC1', 'CUT')");
  }
  // A tree with every kind of child, all revisions or the current ones only.
  TFraBomTree& Tree(bool currentOnly) {
    // The frame of an earlier call is released here, so row pointers taken from it must not be
    // used after another call to Tree.
    frame_.reset(ui::Create<TFraBomTree>(nullptr));
    frame_->TreeSettings()->CurrentRevisionsOnly = currentOnly;
    frame_->LoadTree();
    return *frame_;
  }
  TBomTreeRow* Bill(const std::string& code) {
    coreui::TObjNode& root = *frame_->RootLink();
    // Searches the top rows only, which LoadTree has already brought in; nullptr means the bill is
    // not listed.
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* row = dynamic_cast<TBomRow*>(root.GetChild(i)); row && row->BomObj().ItemCode == code) return row;
    return nullptr;
  }
  // The link of a class among a row's links, its rows loaded.
  template <class TLink>
  TLink* LinkOf(coreui::TObjNode* row) {
    // The row must not be null and must be a member node, or the reference cast throws
    // std::bad_cast. A row without a link of the wanted class gives nullptr.
    coreui::TRelationNodeList& links = dynamic_cast<coreui::TMemberNode&>(*row).GetRelations();
    for (int i = 0; i < links.Count(); ++i)
      if (auto* link = dynamic_cast<TLink*>(links.GetRelation(i))) {
        // RowOf only looks at children that are already there, so the link is loaded before it is
        // handed out.
        link->LoadChildren();
        return link;
      }
    return nullptr;
  }
  // Lists the captions in link order, so a comparison checks order and presence as well as text.
  // Nothing is loaded here, yet the expected captions carry counts.
  static std::vector<std::string> LinkCaptions(coreui::TObjNode* row) {
    std::vector<std::string> out;
    coreui::TRelationNodeList& links = dynamic_cast<coreui::TMemberNode&>(*row).GetRelations();
    for (int i = 0; i < links.Count(); ++i) out.push_back(links.GetRelation(i)->GetDisplayName());
    return out;
  }
  // A null link, an index past the end and a row of another class all give nullptr. The result of
  // a LinkOf call can thus be passed in unchecked, but the row that comes out needs a check before
  // it goes into LinkOf again.
  template <class TRow = TBomTreeRow>
  static TRow* RowOf(coreui::TObjNode* link, int index) {
    return link && index < link->ChildCount() ? dynamic_cast<TRow*>(link->GetChild(index)) : nullptr;
  }
  ui::TOwned<TFraBomTree> frame_;
};

TEST_F(BomTreeTest, LinksAreCaptionedByTheirRowTypeAndCount) {
  Tree(false);
  // BAD names a revision that does not exist: it is not listed.
  EXPECT_EQ(frame_->RootLink()->GetDisplayName(), "BOMs (25)");
  EXPECT_EQ(Bill("BAD"), nullptr);
  TBomTreeRow* p01 = Bill("P01");
  ASSERT_NE(p01, nullptr);
  EXPECT_EQ(p01->GetDisplayName(), "P01 - Product 1");
  // The default revision first, whatever its name.
  TMethodLink* revisions = LinkOf<TMethodLink>(p01);
  ASSERT_NE(revisions, nullptr);
  EXPECT_EQ(revisions->GetDisplayName(), "Revisions (2)");
  TMethodRow* a = RowOf<TMethodRow>(revisions, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetDisplayName(), "A - Rev A");
  // The output line C3 is counted by its own link and not among the components, which leaves
  // three. A count of exactly 1 takes the singular, while 0 takes the plural, as in "Outputs (0)"
  // below.
  EXPECT_EQ(LinkCaptions(a), (std::vector<std::string>{"Routing (1)", "Components (3)", "Output (1)"}));

  TCompLink* comps = LinkOf<TCompLink>(a);
  EXPECT_EQ(RowOf(comps, 0)->GetDisplayName(), "[10] C1 - Bolt");
  auto* sub = RowOf<TSubBomCompRow>(comps, 2);
  ASSERT_NE(sub, nullptr) << "a manufactured component with a bill opens into that bill";
  TMethodLink* subRevisions = LinkOf<TMethodLink>(sub);
  TMethodRow* subA = RowOf<TMethodRow>(subRevisions, 0);
  ASSERT_NE(subA, nullptr);
  // P02 has neither sequences nor outputs, but its links for them stay and show 0. Compare the
  // phantom bill further down, where such links are missing altogether.
  EXPECT_EQ(LinkCaptions(subA), (std::vector<std::string>{"Routing (0)", "Component (1)", "Outputs (0)"}));
}

TEST_F(BomTreeTest, ReferencesShowTheirQuantityAndExtendIt) {
  Tree(false);
  // Walks from the bill through its revisions to revision A, the holder of the components.
  TMethodRow* a = RowOf<TMethodRow>(LinkOf<TMethodLink>(Bill("P01")), 0);
  TCompRow* c1 = RowOf<TCompRow>(LinkOf<TCompLink>(a), 0);
  ASSERT_NE(c1, nullptr);
  TRefLink* refs = LinkOf<TRefLink>(c1);
  ASSERT_NE(refs, nullptr);
  TRefRow* r1 = RowOf<TRefRow>(refs, 0);
  TRefRow* r0 = RowOf<TRefRow>(refs, 1);
  ASSERT_TRUE(r1 && r0);
  EXPECT_EQ(r1->GetDisplayName(), "R1 (2)");
  // A quantity of 0 is left out of the caption, parentheses included.
  EXPECT_EQ(r0->GetDisplayName(), "R0");
  // Usage 3 under a batch of 4.
  EXPECT_DOUBLE_EQ(r1->CalcExtendedQuantity(), 12);
  // A reference takes its factor from the component above it, 4 x 3 = 12, and its own quantity of
  // 2 does not enter. The component takes its factor from the revision's batch, 4.
  EXPECT_DOUBLE_EQ(r1->CalcParentQuantity(), 12);
  EXPECT_DOUBLE_EQ(c1->CalcParentQuantity(), 4);
  EXPECT_EQ(r1->GetComponentNo(), 940001);
  // The search upwards passes over the component and the links and stops at the revision.
  EXPECT_EQ(r1->FindMethodRow(), a);
}

TEST_F(BomTreeTest, CurrentRevisionsOnlyHangsTheRevisionsChildrenUnderTheBill) {
  Tree(true);
  TBomTreeRow* p01 = Bill("P01");
  ASSERT_NE(p01, nullptr);
  // There is no link for revisions here: the bill row directly carries what revision A carried in
  // the full tree.
  EXPECT_EQ(LinkCaptions(p01), (std::vector<std::string>{"Routing (1)", "Components (3)", "Output (1)"}));
  TCompRow* c2 = RowOf<TCompRow>(LinkOf<TCompLink>(p01), 1);
  ASSERT_NE(c2, nullptr);
  // The bill row plays both parts, so the two searches upwards end at the same node.
  EXPECT_EQ(c2->FindMethodRow(), p01);
  EXPECT_EQ(c2->FindBomRow(), p01);
  TMethodData method;
  // The bill answers with the data of its default revision, A, and not with B, which was added to
  // it in SetUp.
  ASSERT_TRUE(c2->FindMethodRow()->TryGetMethodData(method));
  EXPECT_EQ(method.BomMno, 910001);
  EXPECT_EQ(method.Method, "A");
  // Without revisions the bill's batch is the factor.
  EXPECT_DOUBLE_EQ(c2->CalcExtendedQuantity(), 4);
  // A sub-bill opens straight into its own children too.
  auto* sub = RowOf<TSubBomCompRow>(LinkOf<TCompLink>(p01), 2);
  ASSERT_NE(sub, nullptr);
  // The sub-bill is a bill and a component at once, so a link for its own references follows those
  // of its default revision.
  EXPECT_EQ(LinkCaptions(sub),
            (std::vector<std::string>{"Routing (0)", "Component (1)", "Outputs (0)", "References (0)"}));
  TCompRow* underSub = RowOf<TCompRow>(LinkOf<TCompLink>(sub), 0);
  ASSERT_NE(underSub, nullptr);
  // The nearest holder of a revision wins: it is the sub-bill and not P01 at the top.
  EXPECT_EQ(underSub->FindMethodRow(), sub);
  // Each level multiplies: P01's batch of 4, then 2 of P02, then 5 of C2 in each, which makes 40.
  EXPECT_DOUBLE_EQ(underSub->CalcExtendedQuantity(), 4 * 2 * 5);
}

TEST_F(BomTreeTest, PhantomAndSecondaryBillsDropTheChildrenTheirTypeCannotHave) {
  // The rule has to hold wherever the children hang, under a revision or directly under the bill.
  for (bool currentOnly : {false, true}) {
    SCOPED_TRACE(currentOnly ? "current revisions only" : "all revisions");
    Tree(currentOnly);
    TBomTreeRow* phantom = Bill("P03");
    TBomTreeRow* secondary = Bill("P04");
    ASSERT_TRUE(phantom && secondary);
    // Not even a link for revisions is left, although P04 has a revision, a sequence, a component
    // and an output stored.
    EXPECT_TRUE(LinkCaptions(secondary).empty());
    coreui::TObjNode* phantomHolder = phantom;
    if (!currentOnly) {
      EXPECT_EQ(LinkCaptions(phantom), (std::vector<std::string>{"Revision (1)"}));
      // With all revisions shown, the children are one level lower, under the phantom's single
      // revision.
      phantomHolder = RowOf(LinkOf<TMethodLink>(phantom), 0);
      ASSERT_NE(phantomHolder, nullptr);
    }
    // The sequence and the output of P03 exist in the database, so their links are dropped by the
    // bill's type and not for want of rows.
    EXPECT_EQ(LinkCaptions(phantomHolder), (std::vector<std::string>{"Component (1)"}));
  }
}

TEST_F(BomTreeTest, SettingsDescribeWhatTheyShow) {
  TBomTreeSettingsObj settings;
  // New settings show every kind of child and all revisions. The lines are joined by line breaks,
  // with none after the last.
  EXPECT_EQ(settings.GetDescription(),
            "Display Components\r\nDisplay References\r\nDisplay Routings\r\nDisplay Tasks\r\nDisplay Outputs");
  settings.CurrentRevisionsOnly = true;
  settings.DisplayComponents = false;
  settings.DisplayRoutings = false;
  // References depend on components and tasks on routings. DisplayReferences and DisplayTasks were
  // not touched, yet both count as off and disappear from the description.
  EXPECT_FALSE(settings.ShowReferences());
  EXPECT_FALSE(settings.ShowTasks());
  EXPECT_EQ(settings.GetDescription(), "Current Revisions Only\r\nDisplay Outputs");
}

// ---- The frames and the display drop-down

TEST_F(BomTreeTest, ComponentsOnlyTreeHangsComponentsDirectlyUnderTheirBills) {
  ui::TOwned<TFraBomCompsOnlyTree> tree(ui::Create<TFraBomCompsOnlyTree>(nullptr));
  // The hook adds its condition to the query for the top rows, so it has to be set before the tree
  // is loaded.
  tree->SetRootFilterHook([](TBomsRootLink&, core::TSelectBuilder& b) { b.AddWhere("BOMLIST.PITEMCODE = 'P01'"); });
  tree->LoadTree();
  coreui::TTreeViewNdClss* view = tree->TreeView();
  ASSERT_EQ(view->TopCount(), 1);
  ui::TTreeNode* p01 = view->TopItem(0);
  EXPECT_EQ(p01->Text(), "P01 - Product 1");
  view->UserExpand(p01);
  std::vector<std::string> children;
  for (int i = 0; i < p01->Count(); ++i) children.push_back(p01->Item(i)->Text());
  // The components are direct children of the bill, with no link nodes between, and the output C3
  // is not among them.
  EXPECT_EQ(children, (std::vector<std::string>{"[10] C1 - Bolt", "[20] C2 - Nut", "[30] P02 - Product 2"}));
  ui::TTreeNode* sub = p01->Item(2);
  view->UserExpand(sub);
  // The sub-bill opens in the same way into the single line of P02.
  ASSERT_EQ(sub->Count(), 1);
  EXPECT_EQ(sub->Item(0)->Text(), "[10] C2 - Nut");
  // The glyphs follow the row kind: the sub-bill shows its bill's type, a purchased item its own.
  EXPECT_EQ(p01->Item(0)->ImageIndex, coreui::TBomImages::ImageIndexOf(coreui::TBomImageKind::PITEMBMP));
  EXPECT_EQ(sub->ImageIndex, coreui::TBomImages::BomTypeImageIndex(coreui::TBomType::bmtBom, false));
}

TEST_F(BomTreeTest, ATreeWithoutAHookListsEveryBillByItemCode) {
  TFraBomTree& tree = Tree(false);
  coreui::TTreeViewNdClss* view = tree.TreeView();
  ASSERT_EQ(view->TopCount(), 25);
  EXPECT_EQ(view->TopItem(0)->Text(), "P01 - Product 1");
  // The codes are padded to two digits, so sorting them as text gives the numeric order.
  EXPECT_EQ(view->TopItem(24)->Text(), "P25 - Product 25");
  // Clearing empties the view as well as the nodes behind it, while the root link itself remains.
  tree.ClearTree();
  EXPECT_EQ(view->Count(), 0);
  EXPECT_EQ(tree.RootLink()->ChildCount(), 0);
}

TEST_F(BomTreeTest, ADisplayMasterRowRulesItsDependent) {
  ui::TOwned<TDrpDwnBomTreeDisp> drop(ui::Create<TDrpDwnBomTreeDisp>(nullptr));
  TBomTreeSettingsObj settings;
  drop->LoadSettings(&settings);
  using R = TDrpDwnBomTreeDisp;
  EXPECT_TRUE(drop->RowChecked(R::rwDisplayTasks));
  EXPECT_FALSE(drop->RowReadOnly(R::rwDisplayTasks));

  // Unchecking the master clears the dependent row too and locks it, with its caption greyed.
  drop->SetRowChecked(R::rwDisplayRoutings, false);
  EXPECT_FALSE(drop->RowChecked(R::rwDisplayTasks));
  EXPECT_TRUE(drop->RowReadOnly(R::rwDisplayTasks));
  EXPECT_EQ(drop->inspDisplay->Rows(R::rwDisplayTasks).CaptionColor, ui::clGrayText);
  // The edits reach the settings object only through this call.
  drop->SaveSettings(&settings);
  EXPECT_FALSE(settings.DisplayRoutings);
  EXPECT_FALSE(settings.DisplayTasks);

  // Checking the master again unlocks the dependent row but does not bring back its lost check
  // mark.
  drop->SetRowChecked(R::rwDisplayRoutings, true);
  EXPECT_FALSE(drop->RowChecked(R::rwDisplayTasks));
  EXPECT_FALSE(drop->RowReadOnly(R::rwDisplayTasks));
  // The other pair, and a stored dependent loaded after its unchecked master stays read-only.
  settings.DisplayComponents = false;
  // Loading differs from a change by hand: the dependent keeps its stored check mark and is only
  // locked.
  settings.DisplayReferences = true;
  drop->LoadSettings(&settings);
  EXPECT_TRUE(drop->RowReadOnly(R::rwDisplayReferences));
  EXPECT_TRUE(drop->RowChecked(R::rwDisplayReferences));
  // Tasks are locked again because the settings still hold DisplayRoutings = false from the save
  // above.
  EXPECT_TRUE(drop->RowReadOnly(R::rwDisplayTasks));
}

TEST_F(BomTreeTest, CancelNeverCallsTheHostAndAcceptCallsTheLatestCallback) {
  TFraBomTree& tree = Tree(false);
  ui::TOwned<ui::TButton> button(ui::Create<ui::TButton>(nullptr));
  std::vector<std::string> calls;
  tree.ShowDisplaySettings(*button, [&](TFraBomTree&) { calls.push_back("first"); });
  TDrpDwnBomTreeDisp* drop = tree.DisplayDropDown();
  ASSERT_NE(drop, nullptr);
  drop->SetRowChecked(TDrpDwnBomTreeDisp::rwDisplayOutputs, false);
  // Cancelling discards the unchecked outputs row: the tree's settings keep their value and the
  // callback stays silent.
  drop->CancelDropDown();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(tree.TreeSettings()->DisplayOutputs);

  tree.ShowDisplaySettings(*button, [&](TFraBomTree&) { calls.push_back("second"); });
  // The second call shows the same drop-down object again, now with the second callback in place
  // of the first.
  EXPECT_EQ(tree.DisplayDropDown(), drop);
  drop->SetRowChecked(TDrpDwnBomTreeDisp::rwDisplayRoutings, false);
  drop->AcceptDropDown();
  // One accept makes exactly one call, and the callback of the cancelled round does not come back.
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_FALSE(tree.TreeSettings()->DisplayRoutings);
  // Only routings were unchecked; tasks followed through the rule between master and dependent.
  EXPECT_FALSE(tree.TreeSettings()->DisplayTasks);
  // The settings take effect at the next load.
  tree.LoadTree();
  EXPECT_EQ(LinkCaptions(RowOf(LinkOf<TMethodLink>(Bill("P01")), 0)),
            (std::vector<std::string>{"Components (3)", "Output (1)"}));
}

}  // namespace
