/*
 * Checks how stored grants are sorted into audiences, shown as a tree and picked. The fixture
 * plays user ANN in company 7 and adds five grants on three subkeys, chosen so that each audience
 * gets at least one. Classify has to run before counting or BuildTree, and the tree has to be
 * built before a test reaches for its nodes.
 */
#include <gtest/gtest.h>

#include "core/data/vyx_regi_grants.h"
#include "core/ui/regi_subkey_picker.h"

using namespace coreui;

namespace {

class SubKeyPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<TFrmSubKeyGrants>(nullptr);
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
  void Add(double keyID, const std::string& name, const std::string& user, double company,
           const std::string& companyName) {
    core::TRegiSubKeys& subs = form_->Key().SubKeys();
    core::TRegiSubKey* sub = subs.Find(name);
    // A name already present is reused, so the two calls for WIDE put two grants on one subkey.
    // The keyID counts only when the subkey is new.
    if (!sub) sub = &subs.Add({keyID, 1, name});
    core::TVyxRegiGrant* grant =
        sub->KeyObject<core::TVyxRegiKey>().Grants().AddStoredGrant(core::TVyxRegiGrant::MakeGrantInfo(user, company));
    grant->CompanyName = companyName;
  }
  // Flattens the tree with each parent before its children and two more blanks per level, so one
  // list comparison covers text, order and nesting.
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
  // The argument is a set of bits: 3 joins own grants (2) and system grants (1), which makes 3.
  // The value 2 passed to SetCategories below leaves the system grants alone.
  EXPECT_EQ(form_->CountIn(3), 3);
  form_->UserNodePrefix = "User ";
  form_->LeafSuffix = " Format";
  form_->BuildTree();
  // Keys are in name order, so NARROW precedes WIDE although it was added later. Names are quoted
  // with inner quotes doubled, and grants of other users sit one level deeper, below company and
  // user.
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
  // User, company and key must all match; CAT has a grant on key 12 but none on 11. The failed
  // search leaves the earlier selection in place, as the check after the group pick confirms.
  EXPECT_FALSE(form_->SelectGrant("CAT", 9, 11));

  form_->AcceptOnPick = false;
  form_->UserPick(form_->Roots()[0].get());  // a group node picks nothing
  EXPECT_EQ(form_->SelectedGrant()->CompanyName, "Other Co");
  // The second root is the system group, so hovering over its first leaf selects the WIDE grant
  // with company -1.
  form_->UserHover(form_->Roots()[1]->Children[0].get());
  EXPECT_EQ(form_->SelectedGrant()->Info().DBRegID, -1);
}

}  // namespace
