/*
 * Exercises state that the core library keeps for the whole process: the time format, the company
 * and user values, the grid chosen for output, the menu names a user gets and the date of the next
 * update check. Much of it sits in globals or replaceable hooks that outlive a single test, so the
 * hooks, the main form and the admin level are reset after use. The menu tests share a fixture
 * that puts a small menu on a form and makes that form the application's main form, because the
 * name lists take no menu argument and are read from there. The update check runs against a
 * registry kept in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "core/data/modules/program_state.h"
#include "platform/os/registry.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "testing/db_fixture.h"

namespace {

using core::TTimeFormat;

// Initialising swaps the regional time format for a fixed 24-hour one, and finalising puts back
// the format found at the start and empties the company alias and admin level. The format must
// therefore be set before InitializeRoutineUnit, or there would be nothing distinctive to restore.
TEST(ProgramStateTest, TimesAreHhMmSsFromStartToEnd) {
  const TTimeFormat regional{"h.nn.ss AMPM", '.'};
  core::TimeFormat() = regional;
  const base::TDateTime afternoon = base::EncodeTime(14, 5, 9, 0);
  EXPECT_EQ(core::FormatLongTime(afternoon), "2.05.09 PM");

  core::InitializeRoutineUnit();
  // The mm after hh is read as minutes, not months: 14:05:09 comes out with 05 in the middle.
  EXPECT_EQ(core::TimeFormat(), (TTimeFormat{"hh:mm:ss", ':'}));
  EXPECT_EQ(core::FormatLongTime(afternoon), "14:05:09");
  EXPECT_EQ(core::FormatLongTime(base::EncodeTime(0, 0, 0, 0)), "00:00:00");
  core::CompanyAliasName = "JOBS";
  core::CurrentUserAdminLevel = "T";

  core::FinalizeRoutineUnit();
  EXPECT_EQ(core::TimeFormat(), regional);
  EXPECT_EQ(core::FormatLongTime(afternoon), "2.05.09 PM");
  EXPECT_TRUE(core::CompanyAliasName.empty());
  EXPECT_TRUE(core::CurrentUserAdminLevel.empty());
}

TEST(ProgramStateTest, TimeFormats) {
  // Seven minutes past midnight with 45 milliseconds tests the edges: hour 0 is 12 AM on the
  // 12-hour clock, single digits show whether padding is applied, and zzz must pad 45 to 045.
  const base::TDateTime t = base::EncodeTime(0, 7, 3, 45);
  struct Case {
    TTimeFormat format;
    // A colon in the format stands for the separator held beside it, so hh:mm:ss with '.' gives
    // 00.07.03. Single letters do not pad, so h:n gives 0:7.
    const char* expected;
  } cases[] = {
      {{"hh:nn:ss", ':'}, "00:07:03"},         {{"hh:mm:ss", '.'}, "00.07.03"}, {{"h:mm:ss AMPM", ':'}, "12:07:03 AM"},
      {{"hh:nn:ss.zzz", ':'}, "00:07:03.045"}, {{"h:n", ':'}, "0:7"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::FormatTime(t, c.format), c.expected) << c.format.LongTimeFormat;
  // Whatever the locale says, its format must read back a time.
  EXPECT_FALSE(core::FormatTime(t, core::RegionalTimeFormat()).empty());
}

TEST(ProgramStateTest, BoolToTF) {
  EXPECT_EQ(core::BoolToTF(false), "F");
  EXPECT_EQ(core::BoolToTF(true), "T");
}

// The global holds a watched reference: freeing the grid turns it to null instead of leaving a
// dangling pointer. Assigning another grid moves the watch, so freeing the earlier one must not
// clear the new one.
TEST(ProgramStateTest, OutputGridForgetsAFreedGrid) {
  auto* grid = ui::Create<ui::TDBGrid>(nullptr);
  core::GridOutputGrid = grid;
  EXPECT_EQ(core::GridOutputGrid.Get(), grid);
  grid->Free();
  EXPECT_EQ(core::GridOutputGrid.Get(), nullptr);

  auto* a = ui::Create<ui::TDBGrid>(nullptr);
  auto* b = ui::Create<ui::TDBGrid>(nullptr);
  core::GridOutputGrid = a;
  core::GridOutputGrid = b;
  a->Free();  // no longer watched
  EXPECT_EQ(core::GridOutputGrid.Get(), b);
  // Let go before the free, so the global holds no grid when the test ends.
  core::GridOutputGrid = nullptr;
  b->Free();
}

// A main window with File (New, hidden Purge), hidden Admin (Users), Help (About (hidden Detail)).
class MainMenuTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The form is given as owner to the menu and to each item, and TearDown frees just the form.
    form_ = ui::Create<ui::TForm>(nullptr);
    menu_ = new ui::TMainMenu(form_);
    form_->SetMenu(menu_);
    auto* file = menu_->Items()->AddItem("&File", {}, "mnuFile", form_);
    file->AddItem("&New", {}, "mnuNew", form_);
    file->AddItem("Purge", {}, "mnuPurge", form_)->SetVisible(false);
    auto* admin = menu_->Items()->AddItem("Admin", {}, "mnuAdmin", form_);
    admin->SetVisible(false);
    users_ = admin->AddItem("Users", {}, "mnuUsers", form_);
    auto* help = menu_->Items()->AddItem("Help", {}, "mnuHelp", form_);
    auto* about = help->AddItem("About", {}, "mnuAbout", form_);
    about->AddItem("Detail", {}, "mnuDetail", form_)->SetVisible(false);
    // Kept so that TearDown can give the application back the main form it had before.
    previous_ = ui::Application().MainForm();
    ui::Application().SetMainForm(form_);
  }
  void TearDown() override {
    // The main form is replaced before the test's form is freed, so the application never points
    // at a dead form.
    ui::Application().SetMainForm(previous_);
    form_->Free();
    core::CurrentUserAdminLevel.clear();
    DbTest::TearDown();
  }
  ui::TForm* form_ = nullptr;
  ui::TForm* previous_ = nullptr;
  ui::TMainMenu* menu_ = nullptr;
  ui::TMenuItem* users_ = nullptr;
};

TEST_F(MainMenuTest, VisibleItemsAndNameLists) {
  EXPECT_FALSE(core::IsMenuItemVisible(users_));  // visible under a hidden parent
  EXPECT_TRUE(core::IsMenuItemVisible(menu_->FindItem("mnuAbout")));
  EXPECT_FALSE(core::IsMenuItemVisible(nullptr));
  // With true, an item needs to be visible along with its parents. Purge and Detail drop out for
  // their own flag, Users for its parent's.
  EXPECT_EQ(core::BuildMenuNameList(true), "mnuFile, mnuNew, mnuHelp, mnuAbout");
  // With false, hidden items below a visible top menu are named too, which adds Purge and Detail.
  // The hidden top menu Admin still stays out together with its Users.
  EXPECT_EQ(core::BuildMenuNameList(false), "mnuFile, mnuNew, mnuPurge, mnuHelp, mnuAbout, mnuDetail");
}

TEST_F(MainMenuTest, AdministratorsMenuListIsEveryVisibleItem) {
  core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
  // This decipher hook can only throw, so a list that comes back here cannot have been deciphered:
  // level T gets its names from the menu itself.
  core::SetMenuListDecipher(
      [](const std::string&, const std::string&) -> std::string { throw std::runtime_error("x"); });
  core::CurrentUserAdminLevel = "T";
  EXPECT_EQ(core::GetUserMenuList(), "mnuFile, mnuNew, mnuHelp, mnuAbout");
  core::CurrentUserAdminLevel = "U";
  EXPECT_EQ(core::GetUserMenuList(), "");  // no stored list that can be read
  // The hooks are global, so they are cleared before the next test runs.
  core::SetCurrentUserNameSource({});
  core::SetMenuListDecipher({});
}

// For a user below administrator level the list comes from the MENUOPT column of the user's UNAMES
// row. It is handed to the decipher hook with the user name, and the hook's answer is returned as
// it stands.
TEST_F(MainMenuTest, UsersStoredMenuListIsDeciphered) {
  Company().Execute(
      "INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, ADLEVEL, "
      "MENUOPT) VALUES (7, 'ANNE', 'F', 'enciphered list')");
  core::SetCurrentUserNameSource([] { return std::string("ANNE"); });
  std::string seenUser, seenStored;
  core::SetMenuListDecipher([&](const std::string& user, const std::string& stored) {
    seenUser = user;
    seenStored = stored;
    return std::string("mnuFile, mnuNew");
  });
  core::CurrentUserAdminLevel = "F";
  EXPECT_EQ(core::GetUserMenuList(), "mnuFile, mnuNew");
  EXPECT_EQ(seenUser, "ANNE");
  EXPECT_EQ(seenStored, "enciphered list");
  // There is no row for this name, so the result is empty although the hook would still return two
  // names.
  core::SetCurrentUserNameSource([] { return std::string("NOBODY"); });
  EXPECT_EQ(core::GetUserMenuList(), "");
  core::SetCurrentUserNameSource({});
  // The hook refers to local strings of this test, so it must be gone before they are.
  core::SetMenuListDecipher({});
}

TEST(UpdateCheckTest, DueAfterTheStoredDateOrWhenItCannotBeRead) {
  const std::string folder = testing_support::MakeTempFolder("brul-registry");
  // Redirects registry reads and writes to the temporary folder, so the machine's own settings are
  // neither used nor changed.
  os::SetRegistryFolder(folder);
  EXPECT_TRUE(core::IsUpdateCheckDue());  // no value: the 2003 default has passed
  const base::DateParts today = base::DecodeDate(base::Date());
  struct Case {
    std::string value;
    bool due;
  } cases[] = {
      {fmt::format("{:02}/{:02}/{}", today.month, today.day, today.year + 1), false},
      {fmt::format("{:02}/{:02}/{}", today.month, today.day, today.year), false},  // not after today
      {fmt::format("{:02}/{:02}/{}", today.month, today.day, today.year - 1), true},
      {"not a date", true},
      {"13/45/2099", true},
  };
  for (const auto& c : cases) {
    os::WriteRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "NextUpdateCheck", c.value);
    EXPECT_EQ(core::IsUpdateCheckDue(), c.due) << c.value;
  }
  // The registry leaves the folder before the folder is deleted.
  os::SetRegistryFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace
