/*
 * Checks that grid layouts survive closing and reopening a screen, by running a small form with
 * two grids against an ini file in a test program folder. The form's constructor loads the layout
 * and its close handler saves it, so the tests drive everything by opening, changing and closing
 * forms. Who is signed in and whether that user may define grids come from two hooks that the
 * fixture sets and clears. They must be set before a form opens or closes, since they decide the
 * file's folder and whether it is written.
 */
#include "core/ui/grid/grid_layout_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/data/modules/program_state.h"
#include "platform/base/ini_file.h"
#include "platform/ui/grids/grid.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
namespace fs = std::filesystem;

namespace {

// A list screen with two grids that loads its layouts when created and saves them when closed.
class TfrmPartList : public ui::TForm {
 public:
  explicit TfrmPartList(ui::TComponent* owner = nullptr) : ui::TForm(owner) {
    // The form's name and each grid's name make up the section names in the file, as in
    // frmPartList_grdParts, so they are set before the layout is loaded.
    SetName("frmPartList");
    grdParts = new ui::TDBGrid(this);
    grdParts->SetName("grdParts");
    grdParts->AddBand("Part");
    grdParts->AddBand("Stock");
    for (const char* name : {"colCode", "colName", "colQty"}) grdParts->CreateColumn({}, name, name);
    grdParts->FindColumn("colQty")->BandIndex = 1;
    grdSources = new ui::TDBGrid(this);
    grdSources->SetName("grdSources");
    for (const char* name : {"colCode", "colSupplier"}) grdSources->CreateColumn({}, name, name);
    // Columns and bands must exist by now, because stored sections for ones the grid lacks are
    // ignored.
    LoadGridLayout(*this);
    OnClose = [this](ui::TComponent*, ui::TCloseAction&) { SaveGridLayout(*this); };
  }
  ui::TDBGrid *grdParts, *grdSources;
  // Lists the names in display order, which is what SetIndex changes.
  std::vector<std::string> PartColumns() const {
    std::vector<std::string> names;
    for (int i = 0; i < grdParts->ColumnCount(); ++i) names.push_back(grdParts->Columns(i)->Name());
    return names;
  }
};

using TOwnedList = ui::TOwned<TfrmPartList>;
TOwnedList OpenList() { return TOwnedList(ui::Create<TfrmPartList>()); }

// Reads raw bytes, so two results can be compared for any change; a file that cannot be opened
// gives an empty string.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class GridLayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SignIn("ALICE", true);
  }
  void TearDown() override {
    // The hooks outlive a single test, so both are emptied for the next one.
    core::SetCurrentUserNameSource({});
    SetGridLayoutRightCheck({});
  }
  void SignIn(const std::string& user, bool mayDefineGrids) {
    core::SetCurrentUserNameSource([user] { return user; });
    SetGridLayoutRightCheck([mayDefineGrids] { return mayDefineGrids; });
  }
  // Rearranges the first grid as a user would and closes the screen.
  void RearrangeAndClose() {
    // Nothing reaches the file until Close runs the form's handler.
    auto list = OpenList();
    ui::TDBGrid& g = *list->grdParts;
    g.FindColumn("colQty")->SetIndex(0);
    g.FindColumn("colName")->SetWidth(140);
    g.FindColumn("colName")->SetVisible(false);
    g.FindColumn("colCode")->SetSortOrder(ui::TSortOrder::soDescending);
    g.Bands(1).Visible = false;
    g.RowHeight = 24;
    list->grdSources->FindColumn("colSupplier")->SetWidth(200);
    list->Close();
  }
  coreui_tests::TProgramFolder prog;
};

TEST_F(GridLayoutFile, ARearrangedScreenOpensAsItWasLeft) {
  RearrangeAndClose();
  auto list = OpenList();
  ui::TDBGrid& g = *list->grdParts;
  EXPECT_EQ(list->PartColumns(), (std::vector<std::string>{"colQty", "colCode", "colName"}));
  EXPECT_EQ(g.FindColumn("colName")->Width(), 140);
  EXPECT_FALSE(g.FindColumn("colName")->Visible());
  EXPECT_EQ(g.FindColumn("colCode")->SortOrder(), ui::TSortOrder::soDescending);
  EXPECT_FALSE(g.Bands(1).Visible);
  EXPECT_EQ(g.FindColumn("colQty")->BandIndex, 1);
  EXPECT_EQ(g.RowHeight, 24);
  // The second grid has a section family of its own.
  EXPECT_EQ(list->grdSources->FindColumn("colSupplier")->Width(), 200);
  // This column was not resized, so it keeps the width of 64 it was created with.
  EXPECT_EQ(list->grdSources->FindColumn("colCode")->Width(), 64);
  base::TIniFile ini(prog.Path("ALICE/BRULGRID.BGF"));
  EXPECT_TRUE(ini.SectionExists("\\frmPartList_grdParts"));
  EXPECT_TRUE(ini.SectionExists("\\frmPartList_grdParts\\Band\\Band1"));
  EXPECT_TRUE(ini.SectionExists("\\frmPartList_grdParts\\Columns\\colQty"));
  EXPECT_TRUE(ini.SectionExists("\\frmPartList_grdSources\\Columns\\colSupplier"));
  EXPECT_EQ(ini.ReadString("\\frmPartList_grdParts\\Columns\\colCode", "Sorted", ""), "2");
  EXPECT_EQ(ini.ReadString("\\frmPartList_grdParts\\Columns\\colName", "Visible", ""), "0");
  EXPECT_EQ(ini.ReadString("\\frmPartList_grdParts", "HeaderPanelRowCount", ""), "-1");
}

TEST_F(GridLayoutFile, LayoutsOfTwoUsersDoNotMix) {
  RearrangeAndClose();
  SignIn("BOB", true);
  auto list = OpenList();
  EXPECT_EQ(list->PartColumns(), (std::vector<std::string>{"colCode", "colName", "colQty"}));
  // A width that only BOB stores: ALICE must still get 64 below.
  list->grdParts->FindColumn("colCode")->SetWidth(33);
  list->Close();
  EXPECT_TRUE(fs::exists(prog.Path("BOB/BRULGRID.BGF")));
  SignIn("ALICE", true);
  auto again = OpenList();
  EXPECT_EQ(again->PartColumns(), (std::vector<std::string>{"colQty", "colCode", "colName"}));
  EXPECT_EQ(again->grdParts->FindColumn("colCode")->Width(), 64);
}

TEST_F(GridLayoutFile, AReadOnlyFileWarnsOnEveryCloseAndTheScreenStillOpens) {
  RearrangeAndClose();
  const std::string file = prog.Path("ALICE/BRULGRID.BGF");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadFileText(file);
  testing_support::TScriptedDialogs dialogs;
  // One warning for each of the two closes below.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Grid setting file is read only, settings will not be saved", ui::mrOk)
      .Times(2);
  for (int round = 0; round < 2; ++round) {
    auto list = OpenList();
    EXPECT_EQ(list->PartColumns(), (std::vector<std::string>{"colQty", "colCode", "colName"}));
    // The width differs from the stored one in both rounds, so there is a change to save whenever
    // the form closes.
    list->grdParts->FindColumn("colCode")->SetWidth(10 + round);
    list->Close();
  }
  EXPECT_EQ(ReadFileText(file), before);
  fs::permissions(file, fs::perms::owner_all);
}

TEST_F(GridLayoutFile, WithoutTheGridRightNothingIsSavedButTheEarlierLayoutLoads) {
  RearrangeAndClose();
  const std::string before = ReadFileText(prog.Path("ALICE/BRULGRID.BGF"));
  SignIn("ALICE", false);
  {
    auto list = OpenList();
    // Moves a column so that a save, if one happened, would change the file.
    list->grdParts->FindColumn("colQty")->SetIndex(2);
    list->Close();
  }
  EXPECT_EQ(ReadFileText(prog.Path("ALICE/BRULGRID.BGF")), before);
  auto list = OpenList();
  EXPECT_EQ(list->PartColumns(), (std::vector<std::string>{"colQty", "colCode", "colName"}));
  // Nobody signed in: nothing is written anywhere.
  SignIn("", true);
  // The right is granted again here, so the empty name alone must stop the save.
  list->Close();
  EXPECT_FALSE(fs::exists(prog.Path("_/BRULGRID.BGF")));
}

TEST_F(GridLayoutFile, SectionsOfColumnsAndBandsTheGridNoLongerHasAreIgnored) {
  fs::create_directories(prog.Path("ALICE"));
  {
    base::TIniFile ini(prog.Path("ALICE/BRULGRID.BGF"));
    ini.WriteInteger("\\frmPartList_grdParts\\Columns\\colGone", "Index", 0);
    // Index 5 lies past the last place, 2, so the column goes to the end: colCode, colQty,
    // colName.
    ini.WriteInteger("\\frmPartList_grdParts\\Columns\\colName", "Index", 5);
    // The band is matched by its stored ID and not by the number in the section name, so the
    // hidden flag below must not reach band 0.
    ini.WriteInteger("\\frmPartList_grdParts\\Band\\Band0", "ID", 7);  // no band has that identity
    ini.WriteBool("\\frmPartList_grdParts\\Band\\Band0", "Visible", false);
  }
  auto list = OpenList();
  EXPECT_EQ(list->PartColumns(), (std::vector<std::string>{"colCode", "colQty", "colName"}));
  EXPECT_TRUE(list->grdParts->Bands(0).Visible);
}

TEST_F(GridLayoutFile, TheUserNameCannotLeadOutOfTheProgramFolder) {
  struct Case {
    const char* user;
    const char* folder;
  };
  // Outer blanks are trimmed, slashes become underscores and so does a leading dot, while the dots
  // further on stay; a name of two dots alone becomes two underscores.
  const Case cases[] = {{"..", "__"}, {"../../tmp", "_._.._tmp"}, {"a/b", "a_b"}, {" Carol ", "Carol"}};
  for (const Case& c : cases) {
    SignIn(c.user, true);
    EXPECT_EQ(GridLayoutFilePath(), prog.Path(std::string(c.folder) + "/BRULGRID.BGF")) << c.user;
  }
  SignIn("../../x", true);
  RearrangeAndClose();
  EXPECT_TRUE(fs::exists(prog.Path("_._.._x/BRULGRID.BGF")));
}

}  // namespace
