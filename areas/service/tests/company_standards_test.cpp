// Company standard documents: the groups a user sees by his grants, groups without documents, the group nodes,
// a path that is not there, and rows of the set-up that lack a group or a description.
#include "areas/service/company_standards.h"

#include <gtest/gtest.h>

#include "areas/service/tests/asset_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/program_state.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmCompanyStandards;
using service::TfrmCompStds;
using testing_support::TScriptedDialogs;

// Checks the tree of company standard documents and the form that maintains its rows. SetUp seeds
// groups, documents and user grants, and the tests then create a form, read its nodes or press its
// buttons, and free it. What the tree shows depends on the current user name and admin level,
// which are shared by the whole program, so they have to be set before the form is created and are
// put back after each test.
class CompanyStandards : public asset_test::AssetDb {
 protected:
  void SetUp() override {
    AssetDb::SetUp();
    Exec("INSERT INTO DOCGROUPS (GROUPID, GROUPNAME) VALUES ('ENG', 'Engineering')");
    Exec("INSERT INTO DOCGROUPS (GROUPID, GROUPNAME) VALUES ('QA', 'Quality')");
    Exec("INSERT INTO DOCGROUPS (GROUPID, GROUPNAME) VALUES ('HR', 'People')");
    Exec("INSERT INTO COMPSTDS (UID, COMPSTDSID, DESCRIPT, DIREC) VALUES (-1, 'ENG', 'Drawing rules', "
         "'/nowhere/rules.doc')");
    Exec("INSERT INTO COMPSTDS (UID, COMPSTDSID, DESCRIPT, DIREC) VALUES (-2, 'QA', 'Audit plan', '/nowhere/a.doc')");
    Exec("INSERT INTO COMPSTDS (UID, COMPSTDSID, DESCRIPT, DIREC) VALUES (-3, 'ENG', 'Tolerances', '/nowhere/t.doc')");
    Exec("INSERT INTO UGROUP (UNIID, USNAME, GROUPID, TYPEGROUP) VALUES (1, 'CLERK', 'QA', 'Company Standard')");
    // CLERK is granted HR, but no document belongs to it, so the group must not appear in his
    // tree.
    Exec("INSERT INTO UGROUP (UNIID, USNAME, GROUPID, TYPEGROUP) VALUES (2, 'CLERK', 'HR', 'Company Standard')");
    // This grant has another TYPEGROUP, so it must not open ENG to CLERK among the company
    // standards.
    Exec("INSERT INTO UGROUP (UNIID, USNAME, GROUPID, TYPEGROUP) VALUES (3, 'CLERK', 'ENG', 'KPI')");
    // Remembered before a test changes them, because TearDown restores both for the tests that
    // follow.
    previousUser_ = shell::TLoginUtils::GetCurrentUserName();
    previousLevel_ = core::CurrentUserAdminLevel;
  }
  void TearDown() override {
    shell::TLoginUtils::SetCurrentUserName(previousUser_);
    core::CurrentUserAdminLevel = previousLevel_;
    AssetDb::TearDown();
  }
  // The groups of the tree, each with its documents: "QA:Audit plan".
  std::vector<std::string> Tree(const std::string& user, const std::string& adminLevel) {
    // User and level come first because the tree is read straight after creation, with no refresh
    // in between.
    shell::TLoginUtils::SetCurrentUserName(user);
    core::CurrentUserAdminLevel = adminLevel;
    auto* form = ui::Create<TfrmCompanyStandards>(&ui::Application());
    std::vector<std::string> lines;
    for (int i = 0; i < form->dxDBTreeList1->TopCount(); ++i) {
      ui::TTreeListNode* group = form->dxDBTreeList1->TopNodes(i);
      std::string line = group->Texts(0) + ":";
      // Only the second and later documents get a comma in front, giving "ENG:Drawing
      // rules,Tolerances".
      for (int d = 0; d < group->Count(); ++d) line += (d ? "," : "") + group->Items(d)->Texts(0);
      lines.push_back(line);
    }
    form->Free();
    // Sorting makes the order of the groups irrelevant. Documents inside a line keep the tree's
    // order, so the expected text depends on it.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::string previousUser_, previousLevel_;
};

TEST_F(CompanyStandards, AUserSeesTheGrantedGroupsThatHaveDocumentsAndAnAdministratorEveryOne) {
  EXPECT_EQ(Tree("CLERK", "F"), std::vector<std::string>{"QA:Audit plan"});
  EXPECT_EQ(Tree("NOBODY", "F"), std::vector<std::string>{});
  // BOSS has no grants at all, so both groups come from the admin level "T". HR is still absent,
  // having no documents.
  EXPECT_EQ(Tree("BOSS", "T"), (std::vector<std::string>{"ENG:Drawing rules,Tolerances", "QA:Audit plan"}));
}

TEST_F(CompanyStandards, EveryNodeShowsItsDocumentGroupAsPreview) {
  core::CurrentUserAdminLevel = "T";
  auto* form = ui::Create<TfrmCompanyStandards>(&ui::Application());
  ui::TTreeList& tree = *form->dxDBTreeList1;
  EXPECT_TRUE(tree.ShowPreview);
  std::vector<std::string> lines;
  // Group nodes are included as well as documents, so two groups and three documents give five
  // lines. A group shows its own id as preview, as in "QA|QA".
  for (ui::TTreeListNode* node : tree.AllNodes()) lines.push_back(node->Texts(0) + "|" + node->PreviewText);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Audit plan|QA", "Drawing rules|ENG", "ENG|ENG", "QA|QA",
                                             "Tolerances|ENG"}));
  form->Free();
}

TEST_F(CompanyStandards, AGroupNodeOpensNothingAndAMissingDocumentSaysSo) {
  // The folder is there, the file is not.
  Exec("UPDATE COMPSTDS SET DIREC = ?", {base::Variant(Dbs().Folder() + "/missing.doc")});
  core::CurrentUserAdminLevel = "T";
  auto* form = ui::Create<TfrmCompanyStandards>(&ui::Application());
  // Every document now points to the missing file, so it does not matter which group comes first.
  ui::TTreeListNode* group = form->dxDBTreeList1->TopNodes(0);
  form->dxDBTreeList1->SetFocusedNode(group);
  {
    // Nothing is scripted here, because viewing a group node should raise no dialog.
    TScriptedDialogs none;
    form->bbnViewClick();
  }
  // The first child always exists here, since groups without documents are left out of the tree.
  form->dxDBTreeList1->SetFocusedNode(group->Items(0));
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("File not found, make sure the file path is correct.", ui::mrOk);
    form->bbnViewClick();
  }
  form->Free();
}

TEST_F(CompanyStandards, ASetUpRowWithoutGroupOrDescriptionIsDroppedWithoutAWord) {
  auto* form = ui::Create<TfrmCompStds>(&ui::Application());
  const std::pair<const char*, const char*> cases[] = {{"", "No group"}, {"QA", " "}, {"QA", "Checklist"}};
  TScriptedDialogs none;
  for (const auto& [group, description] : cases) {
    form->bbnNewClick();
    form->tblCompStds.FieldByName("COMPSTDSID").SetAsString(group);
    form->tblCompStds.FieldByName("DESCRIPT").SetAsString(description);
    // A rejected Post may end in EAbort, the exception that stops an action without a message.
    // Catching it lets the loop go on to the next case, and the query at the end decides which
    // rows were stored.
    try {
      form->tblCompStds.Post();
    } catch (const base::EAbort&) {
    }
  }
  // The seeded rows have UIDs -1 to -3, so the condition leaves only rows added through the form.
  // Of the three attempts, just "Checklist" may remain.
  EXPECT_EQ(Value("SELECT LIST(DESCRIPT) FROM COMPSTDS WHERE UID > 0"), "Checklist");
  form->Free();
}

}  // namespace
