/*
 * Checks how the grants on registry sub-keys are sorted by audience, shown as a tree and picked,
 * first on grants built in memory and then on stored keys with real controls. The current user and
 * company decide whether a grant is the user's own, a system default, another user's or another
 * company's. In the first half Classify has to run before BuildTree; in the second LoadByPath
 * fills the form. A pick goes from mouse or key input to the selected grant and on to the callback
 * when the drop-down closes.
 */
#include <gtest/gtest.h>

#include "core/data/registry/vyx_regi_grants.h"
#include "core/ui/dialogs/regi_subkey_picker.h"
#include "core/ui/screens/form_placement.h"

using namespace coreui;

namespace {

class SubKeyPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<TFrmSubKeyGrants>(nullptr);
    // The grants are judged from the side of ANN in company 7. An empty user with company -1 is a
    // system default.
    form_->CurrentGrant.UserID = "ANN";
    form_->CurrentGrant.DBRegID = 7;
    Add(11, "WIDE", "ANN", 7, "Acme");
    Add(11, "WIDE", "", -1, "");
    Add(12, "O'NEIL", "BOB", 7, "Acme");
    Add(12, "O'NEIL", "CAT", 9, "Other Co");
    Add(13, "NARROW", "ANN", 7, "Acme");
  }
  void TearDown() override {
    form_->Free();
  }
  // A name that is already there gets a further grant instead of a second sub-key, so WIDE ends up
  // with two. The key number counts only when the sub-key is first added.
  void Add(double keyID, const std::string& name, const std::string& user, double company,
           const std::string& companyName) {
    core::TRegiSubKeys& subs = form_->Key().SubKeys();
    core::TRegiSubKey* sub = subs.Find(name);
    if (!sub) sub = &subs.Add({keyID, 1, name});
    core::TVyxRegiGrant* grant =
        sub->KeyObject<core::TVyxRegiKey>().Grants().AddStoredGrant(core::TVyxRegiGrant::MakeGrantInfo(user, company));
    grant->CompanyName = companyName;
  }
  // Flattens the tree depth first with two spaces for each level, so one comparison covers texts,
  // order and nesting.
  static std::vector<std::string> Texts(const std::vector<std::unique_ptr<TFrmSubKeyGrants::TKeyNode>>& nodes,
                                        const std::string& indent = "") {
    std::vector<std::string> out;
    for (const auto& node : nodes) {
      out.push_back(indent + node->Text);
      for (const auto& line : Texts(node->Children, indent + "  ")) out.push_back(line);
    }
    return out;
  }
  TFrmSubKeyGrants* form_ = nullptr;
};

TEST_F(SubKeyPickerTest, GrantsAreGroupedByAudience) {
  form_->Classify();
  EXPECT_EQ(form_->CategoryCount(TFrmSubKeyGrants::kcOwn), 2);
  EXPECT_EQ(form_->CategoryCount(TFrmSubKeyGrants::kcSystem), 1);
  EXPECT_EQ(form_->CategoryCount(TFrmSubKeyGrants::kcOtherUsers), 1);
  EXPECT_EQ(form_->CategoryCount(TFrmSubKeyGrants::kcOtherCompanies), 1);
  EXPECT_EQ(form_->Count(), 5);
  // The argument is a set of bits: 1 for own and 2 for system defaults, so 3 counts 2 + 1 = 3
  // grants.
  EXPECT_EQ(form_->CountIn(3), 3);
  form_->UserNodePrefix = "User ";
  form_->LeafSuffix = " Format";
  form_->BuildTree();
  // Names are sorted inside a group, so NARROW comes before WIDE although it was added last.
  // Grants of others sit one level deeper, under company and then user, and a quote inside a name
  // is doubled.
  const std::vector<std::string> expected = {
      "User 'ANN'",     "  'NARROW' Format", "  'WIDE' Format", "System Default", "  'WIDE' Format",
      "'Acme'",         "  User 'BOB'",      "    'O''NEIL' Format", "'Other Co'", "  User 'CAT'",
      "    'O''NEIL' Format"};
  EXPECT_EQ(Texts(form_->Roots()), expected);

  form_->SetCategories(2);
  form_->BuildTree();
  EXPECT_EQ(Texts(form_->Roots()), (std::vector<std::string>{"System Default", "  'WIDE' Format"}));
}

TEST_F(SubKeyPickerTest, PickingAndFinding) {
  form_->Classify();
  form_->BuildTree();
  EXPECT_EQ(form_->FindOwnGrant("NARROW")->Info().UserID, "ANN");
  EXPECT_EQ(form_->FindSystemGrant("NARROW"), nullptr);
  ASSERT_TRUE(form_->SelectGrant("CAT", 9, 12));
  EXPECT_EQ(form_->SelectedGrant()->CompanyName, "Other Co");
  // User, company and key number must all match: CAT has a grant on key 12 but none on 11. The
  // failed call leaves the earlier selection alone, as the check after the group pick relies on.
  EXPECT_FALSE(form_->SelectGrant("CAT", 9, 11));

  form_->AcceptOnPick = false;
  form_->UserPick(form_->Roots()[0].get());  // a group node picks nothing
  EXPECT_EQ(form_->SelectedGrant()->CompanyName, "Other Co");
  // The second root is the system group, so hovering its only leaf is enough to move the selection
  // to the grant with company -1.
  form_->UserHover(form_->Roots()[1]->Children[0].get());
  EXPECT_EQ(form_->SelectedGrant()->Info().DBRegID, -1);
}

}  // namespace

// ---- Against the System database, with the pick and define form and the drop-down at a button.

#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/dialogs/pick_or_define_key.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/canvas.h"

namespace {

class SubKeyPickerDbTest : public core_test::RegiLoginTest {
 protected:
  void SetUp() override {
    RegiLoginTest::SetUp();
    // One key for each audience the pickers tell apart here: the user's own, a system default and
    // another user of the same company.
    Store("\\FMT\\WIDE", "ANN", CompanyID);
    Store("\\FMT\\STD", "", -1);
    Store("\\FMT\\BOBS", "BOB", CompanyID);
    screen_ = ui::Create<ui::TForm>(&ui::Application());
    screen_->SetBounds(100, 100, 600, 400);
    screen_->Show();
    button_ = new ui::TButton(screen_);
    button_->SetParent(screen_);
    button_->SetBounds(20, 30, 75, 25);
  }
  void TearDown() override {
    // The pickers are created with the screen as owner and go with it. Pending messages run before
    // the login is torn down, so nothing left in the queue meets a closed database.
    screen_->Free();
    ui::Application().ProcessMessages();
    RegiLoginTest::TearDown();
  }
  static void Store(const std::string& path, const std::string& user, double company) {
    core::TRegiKeyOneGrant key;
    key.OpenByPathForGrant(path, user, company);
    key.SetText("V", "x");
    key.Save();
  }
  // Where a click lands on the row of the tree node.
  static ui::TPoint RowPoint(ui::TTreeView& tree, ui::TTreeNode* node) {
    // Two pixels inside the corner of the node's own rectangle, so the point hits this row and not
    // its neighbour.
    const ui::TRect r = tree.DisplayRect(node, true);
    return {r.Left + 2, r.Top + 2};
  }
  std::vector<std::string> RowTexts(ui::TTreeView& tree) {
    std::vector<std::string> out;
    for (ui::TTreeNode* n : tree.AllNodes()) out.push_back(std::string(n->Level() * 2, ' ') + n->Text());
    return out;
  }
  ui::TForm* screen_ = nullptr;
  ui::TButton* button_ = nullptr;
};

TEST_F(SubKeyPickerDbTest, DefiningPickerOffersOwnAndSystemNames) {
  auto* form = ui::Create<TFrmPickOrDefineKey>(screen_);
  form->SetKeyKind("Format");
  EXPECT_EQ(form->Caption(), "Select Format");
  EXPECT_EQ(form->lblKeyName->Caption(), " Format ");
  ASSERT_TRUE(form->LoadByPath("\\FMT", true));
  // 3 is own plus system, so BOB's key is loaded from the same path but not listed.
  EXPECT_EQ(form->Categories(), 3);
  EXPECT_EQ(RowTexts(*form->tvKeys),
            (std::vector<std::string>{"'ANN'", "  'WIDE'", "System Default", "  'STD'"}));
  EXPECT_TRUE(form->pnlBott->Visible());
  EXPECT_FALSE(form->btnOK->Enabled());

  // Picking a system default shows its name and ticks the box; picking does not accept by itself.
  ui::TTreeNode* standard = form->tvKeys->FindNode("'STD'");
  form->tvKeys->UserSelect(standard);
  EXPECT_EQ(form->edtKeyName->Text(), "STD");
  EXPECT_TRUE(form->IsSystemDefault());
  EXPECT_TRUE(form->btnOK->Enabled());
  form->tvKeys->UserSelect(form->tvKeys->FindNode("'WIDE'"));
  EXPECT_FALSE(form->IsSystemDefault());

  // A typed name, upper-cased and trimmed; a blank one leaves OK disabled.
  form->edtKeyName->UserReplaceText("   ");
  EXPECT_FALSE(form->btnOK->Enabled());
  form->edtKeyName->UserReplaceText(" narrow ");
  EXPECT_TRUE(form->btnOK->Enabled());
  EXPECT_EQ(form->GetKeyName(), "NARROW");

  // A group row clears the edit.
  form->tvKeys->UserSelect(form->tvKeys->FindNode("'ANN'"));
  EXPECT_EQ(form->GetKeyName(), "");
  EXPECT_EQ(form->SelectedGrant(), nullptr);

  // The label shows its whole text at the strip's left, the edit right after it.
  form->SetLabelText("Save Format As");
  EXPECT_EQ(form->lblKeyName->Caption(), " Save Format As ");
  EXPECT_GE(form->lblKeyName->Width(), TextWidthForFont(form->Font(), " Save Format As "));
  EXPECT_GE(form->edtKeyName->Left(), form->lblKeyName->Left() + form->lblKeyName->Width());

  // The tree keeps its rows until BuildTree is called again; only then does the system group drop
  // out.
  form->SetAllowSystemDefault(false);
  form->BuildTree();
  EXPECT_FALSE(form->pnlSystemDefault->Visible());
  EXPECT_EQ(RowTexts(*form->tvKeys), (std::vector<std::string>{"'ANN'", "  'WIDE'"}));
  // 15 sets four audience bits, of which the form keeps 1 + 2 = 3.
  form->SetCategories(15);  // other audiences cannot be defined here
  EXPECT_EQ(form->Categories(), 3);
}

TEST_F(SubKeyPickerDbTest, DoubleClickOnANameAcceptsTheDefiningPicker) {
  auto* form = ui::Create<TFrmPickOrDefineKey>(screen_);
  form->LoadByPath("\\FMT", true);
  std::vector<std::string> picked;
  // The callback is given with the accept-only flag on, so the single entry in the list proves
  // both that the double click accepted and that it reported once.
  form->ShowForButton(*button_, true, [&](TFrmSubKeyGrants&, core::TVyxRegiGrant* grant, void*) {
    picked.push_back(grant ? grant->Info().UserID : "(none)");
  });
  ASSERT_TRUE(form->InHost());
  form->tvKeys->UserDblClickNode(form->tvKeys->FindNode("'WIDE'"));
  EXPECT_EQ(form->Result(), prAccepted);
  EXPECT_EQ(picked, std::vector<std::string>{"ANN"});
  EXPECT_EQ(form->GetKeyName(), "WIDE");
}

TEST_F(SubKeyPickerDbTest, PickerAtAButtonReportsThePickOnClose) {
  auto* form = ui::Create<TFrmSubKeyGrants>(screen_);
  form->CompanyNodePrefix = "Company ";
  ASSERT_TRUE(form->LoadByPath("\\FMT", true));
  // The plain picker counts all three keys, including BOB's, which the defining picker leaves out.
  EXPECT_EQ(form->Count(), 3);
  EXPECT_EQ(form->CategoryCount(TFrmSubKeyGrants::kcOtherUsers), 1);
  // Only the address matters: it must come back unchanged as the callback's data pointer.
  int marker = 0;
  std::vector<std::pair<std::string, void*>> calls;
  auto callback = [&](TFrmSubKeyGrants& sender, core::TVyxRegiGrant* grant, void* data) {
    EXPECT_EQ(&sender, form);
    // The company number is a double, so it is cast first; otherwise -1 would read "-1.000000" and
    // not match "@-1".
    calls.emplace_back(grant ? grant->Info().UserID + "@" + std::to_string(static_cast<int>(grant->Info().DBRegID)) : "(none)", data);
  };

  form->ShowForButton(*button_, false, callback, &marker);
  ASSERT_TRUE(form->InHost());
  const ui::TRect at = TfrmDropDown::GetControlScreenRect(*button_);
  EXPECT_EQ(form->Host()->Top(), at.Bottom);  // dropped under the button
  EXPECT_EQ(form->Host()->Left(), at.Left);

  // Collapsing a group by the mouse does not pick the row that moves under it.
  ui::TTreeView& tree = *form->tvKeys;
  ui::TTreeNode* own = tree.TopItem(0);
  // The point has to be taken before the collapse, while the row is still shown. Afterwards the
  // same spot belongs to whatever moved up.
  const ui::TPoint ownRow = RowPoint(tree, tree.FindNode("'WIDE'"));
  tree.UserCollapse(own);
  tree.UserMouseDown(ui::TMouseButton::mbLeft, 0, ownRow.X, ownRow.Y);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(form->InHost());
  // Hovering selects; a click on a name accepts at once.
  const ui::TPoint standard = RowPoint(tree, tree.FindNode("'STD'"));
  tree.UserMouseMove(0, standard.X, standard.Y);
  EXPECT_EQ(form->SelectedGrant()->Info().DBRegID, -1);
  tree.UserMouseDown(ui::TMouseButton::mbLeft, 0, standard.X, standard.Y);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "@-1");
  EXPECT_EQ(calls[0].second, &marker);
  // The host is hidden, not freed, so the same form can be shown again below.
  EXPECT_FALSE(form->Host()->Visible());

  // Only an accept reaches the callback with acceptOnlyOK; the callback is used once.
  calls.clear();
  form->ShowAt({10, 10, 50, 30}, true, callback);
  EXPECT_EQ(form->Host()->Top(), 30);
  form->tvKeys->UserKey(ui::vk::Escape);
  EXPECT_EQ(form->Result(), prCancelled);
  EXPECT_TRUE(calls.empty());
  // With the flag off a cancel is reported too, so Escape now adds one call.
  form->ShowAt({10, 10, 50, 30}, false, callback);
  form->tvKeys->UserKey(ui::vk::Escape);
  ASSERT_EQ(calls.size(), 1u);
  // Showing without a callback must not fall back on the earlier one, so the count stays at 1
  // after the cancel.
  form->ShowAt({10, 10, 50, 30}, false, nullptr);
  form->Cancel();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SubKeyPickerDbTest, GroupRowsAreDrawnAsBarsAndLeavesByDefault) {
  auto* form = ui::Create<TFrmSubKeyGrants>(screen_);
  form->LoadByPath("\\FMT", true);
  ui::TCanvas canvas;
  ui::TTreeNode* group = form->tvKeys->TopItem(0);
  // False means the form has drawn the row itself, and true, as for the leaf below, leaves it to
  // the tree. The recorded canvas commands are searched for the group's text to see that it was
  // drawn in bold.
  EXPECT_FALSE(form->tvKeys->CustomDrawItem(group, canvas));
  bool boldText = false;
  for (const ui::TCanvasCommand& c : canvas.Commands())
    if (c.Op == ui::TCanvasOp::TextRect && c.Text == group->Text()) boldText = (c.Font.Style & ui::fsBold) != 0;
  EXPECT_TRUE(boldText);
  EXPECT_TRUE(form->tvKeys->CustomDrawItem(group->GetFirstChild(), canvas));
}

}  // namespace
