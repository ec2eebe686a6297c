/*
 * Drives the main window and the screens around it against a test company database, and checks
 * what a person would notice: items and buttons shown, dialogs raised, rows stored. A typical test
 * writes its settings to the database, creates the window, logs a user in, calls the method that
 * applies rights or settings, and then reads the menu back. The logged-in user, the command
 * registry, the error box handler and the application's list of forms are shared by the whole
 * process, so the fixture resets them around each test. Freeing the window and making another one
 * stands for a restart of the program: only what was stored in the database carries over.
 */
#include "areas/shell/mainwin/app_main.h"
#include "core/ui/dialogs/add_fields.h"

#include "areas/shell/startup/cipher.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/menu_control.h"
#include "areas/shell/mainwin/report_runner.h"
#include "areas/shell/mainwin/user_defined_menu.h"
#include "areas/shell/users/user_object.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/error_box.h"
#include "core/ui/dialogs/table_edit.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/db/mem_data.h"
#include "platform/ui/drawing/canvas.h"
#include "shell_fixture.h"
#include "testing/stand_in_report_runner.h"

namespace {

using shell::TfrmAppMain;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class MainWindow : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // The call installs the dialog-based handler and returns the one it replaces. Errors then
    // arrive as dialogs, which a test can script and check.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    shell::ClearMenuCommands();
    shell::ResetUserObject();
  }
  // Forms go first, while the commands, the user object and the database are still there for
  // anything their destruction touches. The loop takes form 0 each time instead of counting up,
  // because freeing a form shortens the list and can take owned forms with it.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().SetMainForm(nullptr);
    shell::ClearMenuCommands();
    shell::ResetUserObject();
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }

  // Logs the user in as the login would: name, number, level.
  void LogIn(const std::string& name, const std::string& level) {
    shell::TLoginUtils::SetCurrentUserName(name);
    // The number is read from UNAMES, so the user's row has to exist before the login; std::stod
    // throws if the text is no number. Tests call AddUser first for CLERK, while ADMIN is used
    // without it.
    shell::TLoginUtils::SetCurrentUserNum(
        std::stod(Text(Company(), "select UNAM_UNIQNO from UNAMES where USERNAME = '" + name + "'")));
    // The tests use "T" for an administrator and "F" for a limited user.
    shell::CurrentUserLevel = level;
  }
  // Stores the list as the program expects to read it: enciphered under a key made from a
  // passphrase that depends on the user name. The same name must therefore go into the key and the
  // where clause. This is an update, so the user's row must already exist.
  void SetMenuList(const std::string& user, const std::string& commaText) {
    Exec(Company(), "update UNAMES set MENUOPT = ? where USERNAME = ?",
         {shell::CipherText(commaText, shell::MakeCipherKey(shell::MenuListPassPhrase(user)), true), user});
  }
  // Replaces main_ with the newest window and makes it the application's main form. It doesn't
  // free an earlier window; tests that want a restart do that themselves before calling it again.
  TfrmAppMain* MakeMain() {
    main_ = ui::Application().CreateForm<TfrmAppMain>();
    ui::Application().SetMainForm(main_);
    return main_;
  }
  bool Shown(const std::string& item) { return shell::IsMenuItemShown(main_->MenuItem(item)); }
  // Opens the connection module's own connection on the same company database. The tests that
  // create the user-defined menu screen call this first.
  void ConnectSecond() {
    connectionModule_->ConfigureConnection("", Dbs().CompanyPath());
    connectionModule_->IB_Vyx_Connection.Connect();
  }

  // Not owned here. After a test frees the window this pointer dangles until MakeMain is called
  // again, and Shown must not be used in between.
  TfrmAppMain* main_ = nullptr;
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(MainWindow, LimitedUserWithoutStockItemsLosesTheItemAndItsButtonWithoutAGap) {
  AddUser("CLERK", "pw");
  SetMenuList("CLERK", "MnuInventory, mnuEditDesc, MnuBOM, BillofMaterial1, MnuSales, OrderScreen1");
  MakeMain();
  // Measured before the rights are applied, because hiding a button moves the ones after it. If
  // tbnInvent starts at 0 and tbnDesc is 60 wide, tbnDesc must end at 0 and tbnBOM at 60.
  const int itemLeft = main_->tbnInvent->Left(), descWidth = main_->tbnDesc->Width();
  LogIn("CLERK", "F");
  main_->ApplyUserMenuRights("F");
  EXPECT_TRUE(Shown("MnuInventory"));
  EXPECT_FALSE(Shown("mnustock"));
  EXPECT_TRUE(Shown("mnuEditDesc"));
  EXPECT_FALSE(Shown("mnuManager"));
  EXPECT_FALSE(main_->tbnInvent->Visible());
  ASSERT_TRUE(main_->tbnDesc->Visible());
  EXPECT_EQ(main_->tbnDesc->Left(), itemLeft);
  EXPECT_EQ(main_->tbnBOM->Left(), itemLeft + descWidth);
  EXPECT_FALSE(main_->tbnMake->Visible());

  // The toolbar reaches the command directly: a hidden Stock Items item keeps it from running.
  int runs = 0;
  shell::RegisterMenuCommand("mnustock", [&runs] { ++runs; });
  main_->RunMenuCommand("mnustock", main_->tbnInvent);
  EXPECT_EQ(runs, 0);
}

TEST_F(MainWindow, AdministratorKeepsEveryItemAndTheAdminMenu) {
  // A list holding only the sales menu would hide nearly everything from a limited user. For level
  // "T" it must make no difference.
  SetMenuList("ADMIN", "MnuSales");
  MakeMain();
  LogIn("ADMIN", "T");
  // Hidden beforehand so that the check below proves the rights call switches the item on, and
  // doesn't merely leave it as it was.
  main_->MenuItem("mnuManager")->SetVisible(false);
  main_->ApplyUserMenuRights("T");
  EXPECT_TRUE(Shown("mnustock"));
  EXPECT_TRUE(Shown("mnuManager"));
  EXPECT_TRUE(Shown("mnuSetup"));
  int runs = 0;
  shell::RegisterMenuCommand("mnustock", [&runs] { ++runs; });
  // Takes the whole path from button to menu item to registered command, as a click by a person
  // would.
  main_->tbnInvent->Click();
  EXPECT_EQ(runs, 1);
}

TEST_F(MainWindow, AccountingConfigurationDecidesTheLedgerMenus) {
  // One row per configuration: the two stored settings, then whether each menu should show. The
  // option matters only with ledger type M, where "F" hides receivables and bank and offers the
  // voucher transfer, and "T" keeps both and offers the bank deposit transfer instead.
  struct TCase {
    const char *LedgerType, *ArOption;
    bool Receivables, Payables, Bank, Transfer, ArVoucher, BankDepositTransfer;
  };
  const TCase cases[] = {
      {"M", "F", false, false, false, true, true, false},  // configuration 0
      {"M", "T", true, false, true, true, false, true},    // configuration 1
      {"G", "F", true, true, true, false, false, false},   // configuration 2
  };
  // The other columns already hold values the load accepts, 'A' and '0' being what it corrects to
  // elsewhere, so only the two settings under test vary.
  Exec(Company(), "insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, POSTINGSETUP, ADDLEDGERS) values (1, 12, 'A', '0')");
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.LedgerType) + c.ArOption);
    Exec(Company(), "update GLSETUP set LEDGERTYPE = ?, ML_AR_OPTION = ?", {c.LedgerType, c.ArOption});
    // A new window for each case, freed at the end of the loop, so that no item keeps the
    // visibility the previous case gave it.
    MakeMain();
    LogIn("ADMIN", "T");
    // This one call both reads the settings and applies them to the menus; nothing else is called
    // before the checks.
    main_->LoadLedgerSettings();
    EXPECT_EQ(Shown("MnuCustomers"), c.Receivables);
    EXPECT_EQ(Shown("MnuSuppliers"), c.Payables);
    EXPECT_EQ(Shown("MnuBusiness"), c.Bank);
    EXPECT_EQ(Shown("mnuML"), c.Transfer);
    EXPECT_EQ(Shown("mnuARTransfer"), c.ArVoucher);
    EXPECT_EQ(Shown("BankDepositTransfer1"), c.BankDepositTransfer);
    main_->Free();
  }
}

TEST_F(MainWindow, TheMenusReadTheLedgerSettingsAsTheSettingsObjectDoes) {
  MakeMain();
  LogIn("ADMIN", "T");
  // No GLSETUP row: legacy financials, and the chart counts as converted.
  main_->ApplyLedgerMenuVisibility();
  EXPECT_TRUE(Shown("MnuSuppliers"));
  EXPECT_FALSE(Shown("mnuML"));
  EXPECT_FALSE(Shown("mnuCOAConversion"));
  // Here the settings may be null. A null option with type M acts like "F", so the voucher
  // transfer shows, and a null conversion flag counts as converted, so the conversion item stays
  // hidden.
  struct TCase {
    base::Variant LedgerType, ArOption, Converted;
    bool Payables, ArVoucher, BankDepositTransfer, Conversion;
  };
  const TCase cases[] = {
      {"M", base::Variant::Null(), "T", false, true, false, false},  // configuration 0
      {"M", "T", "F", false, false, true, true},                     // configuration 1
      {"G", "T", base::Variant::Null(), true, false, false, false},  // configuration 2
  };
  Exec(Company(), "insert into GLSETUP (GLSETUP_ID) values (1)");
  // One window serves all the cases, so each call must also undo the one before: MnuSuppliers
  // starts shown, is hidden for both M rows and has to come back for G.
  for (const TCase& c : cases) {
    Exec(Company(), "update GLSETUP set LEDGERTYPE = ?, ML_AR_OPTION = ?, COA_CONVERTED = ?",
         {c.LedgerType, c.ArOption, c.Converted});
    main_->ApplyLedgerMenuVisibility();
    EXPECT_EQ(Shown("MnuSuppliers"), c.Payables);
    EXPECT_EQ(Shown("mnuARTransfer"), c.ArVoucher);
    EXPECT_EQ(Shown("BankDepositTransfer1"), c.BankDepositTransfer);
    EXPECT_EQ(Shown("mnuCOAConversion"), c.Conversion);
  }
}

TEST_F(MainWindow, LedgerSettingsAreMadeAndNormalisedAtTheFirstStart) {
  MakeMain();
  LogIn("ADMIN", "T");
  // With no row in GLSETUP the load inserts one with defaults: 12 periods, type G and BEGBAL in
  // the four type columns.
  main_->LoadLedgerSettings();
  EXPECT_EQ(Text(Company(), "select count(*) || '/' || max(NOOFPERIODS) || '/' || max(LEDGERTYPE) from GLSETUP"),
            "1/12/G");
  EXPECT_EQ(Text(Company(), "select JOBTYPE || '/' || PAYTYPE || '/' || TRANSTYPE || '/' || INCOMETYPE from GLSETUP"),
            "BEGBAL/BEGBAL/BEGBAL/BEGBAL");
  // Every value here gets corrected: X is no known type and becomes G, T becomes F because the
  // option is kept only with type M, B becomes A and 2 becomes 0. Read together that gives "GFA0".
  Exec(Company(), "update GLSETUP set LEDGERTYPE = 'X', ML_AR_OPTION = 'T', POSTINGSETUP = 'B', ADDLEDGERS = '2'");
  main_->LoadLedgerSettings();
  EXPECT_EQ(Text(Company(), "select LEDGERTYPE || ML_AR_OPTION || POSTINGSETUP || ADDLEDGERS from GLSETUP"), "GFA0");
  // The globals must hold the corrected values and not the ones first read, since they would
  // otherwise disagree with the row just written.
  EXPECT_EQ(shell::GLLedgerType, "G");
  EXPECT_EQ(shell::GLArOption, "F");
  // A financial transfer with receivables kept stays as it is.
  Exec(Company(), "update GLSETUP set LEDGERTYPE = 'M', ML_AR_OPTION = 'T'");
  main_->LoadLedgerSettings();
  EXPECT_EQ(Text(Company(), "select LEDGERTYPE || ML_AR_OPTION from GLSETUP"), "MT");
}

TEST_F(MainWindow, NeverActivatedMenusOpenTheActivationWindowForTheAdministrator) {
  core::TDataSpc spc;
  MakeMain();
  LogIn("ADMIN", "T");
  shell::TfrmMenuControl* control = shell::CreateMenuControl(main_);
  // The first start stores a tree with every module ticked, without the modules the build does not offer.
  EXPECT_EQ(Count(Company(), "select count(*) from SETUP where CONFIGMNU1 is not null"), 1);
  EXPECT_NE(control->tvModules->FindNode("Jobs Module"), nullptr);
  for (const char* gone : {"Operations", "Product Matrix", "Project Jobs", "Master Projects", "Point of Sale"})
    EXPECT_EQ(control->tvModules->FindNode(gone), nullptr) << gone;
  EXPECT_FALSE(control->Visible());
  TScriptedDialogs dialogs;
  // Scripted before Show, because the warning comes up while the window is being shown.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before you can use the system, you must configure it by activating",
                 ui::mrOk);
  main_->Show();
  EXPECT_TRUE(control->Visible());
  EXPECT_EQ(control->FormStyle(), ui::TFormStyle::fsStayOnTop);
  // Showing the window also enters the user in the table of current users.
  EXPECT_EQ(Text(Company(), "select USNAME from CURUSERS"), "ADMIN");
}

TEST_F(MainWindow, ALimitedUserIsNotAskedToActivateTheMenus) {
  core::TDataSpc spc;
  AddUser("CLERK", "pw");
  MakeMain();
  LogIn("CLERK", "F");
  shell::CreateMenuControl(main_);
  // Nothing is expected of this script, so an empty list afterwards means that no activation
  // warning came up for level "F".
  TScriptedDialogs noDialogs;
  main_->Show();
  EXPECT_TRUE(noDialogs.Shown().empty());
}

TEST_F(MainWindow, UntickingTheJobsModuleHidesItsItemsUntilClosedWithoutSaving) {
  MakeMain();
  LogIn("ADMIN", "T");
  shell::TfrmMenuControl* control = shell::CreateMenuControl(main_);
  ui::TTreeNode* jobs = control->tvModules->FindNode("Jobs Module");
  ui::TTreeNode* makeJobs = control->tvModules->FindNode("Make Jobs");
  // Unticking a module reaches down the tree and out to the window: its child modules become
  // inactive, and its menu items and toolbar button disappear at once, before anything is saved.
  control->tvModulesClickNode(jobs);
  EXPECT_FALSE(main_->MenuItem("MnuJobs")->Visible());
  EXPECT_FALSE(main_->MenuItem("ManufacturingJobs1")->Visible());
  EXPECT_FALSE(main_->tbnMake->Visible());
  EXPECT_FALSE(control->ModuleActive("Make Jobs"));
  EXPECT_FALSE(control->ModuleActive("Service Jobs"));
  control->tvModulesClickNode(makeJobs);  // under an inactive module: stays off
  EXPECT_FALSE(control->ModuleActive("Make Jobs"));

  // Closing without saving goes back to the stored tree and reapplies it to the menus. The control
  // itself stays usable and is clicked again below.
  control->btnCloseClick();
  EXPECT_TRUE(control->ModuleActive("Jobs Module"));
  EXPECT_TRUE(main_->MenuItem("MnuJobs")->Visible());

  // The node is looked up again instead of reusing the earlier pointer, since the close has just
  // restored the tree and its nodes might not have survived that.
  control->tvModulesClickNode(control->tvModules->FindNode("Jobs Module"));
  control->btnSaveCloseClick();
  control->Free();
  main_->Free();
  MakeMain();
  // The stored tree takes effect on the new window through this call, so the visibility checks
  // have to follow it.
  shell::CreateMenuControl(main_);
  EXPECT_FALSE(main_->MenuItem("MnuJobs")->Visible());
  EXPECT_TRUE(main_->MenuItem("MnuInventory")->Visible());
}

TEST_F(MainWindow, AHiddenDetailItemIsStoredAndHiddenAtTheNextStart) {
  MakeMain();
  LogIn("ADMIN", "T");
  shell::TfrmMenuControl* control = shell::CreateMenuControl(main_);
  control->pcMain->UserSelectPage(control->tsDetail);
  ui::TTreeNode* node = nullptr;
  // Matched by the menu item the node points to and not by its caption, which several items could
  // share.
  for (ui::TTreeNode* n : control->tvDetail->AllNodes())
    if (n->Data == main_->MenuItem("mnuEditDesc")) node = n;
  ASSERT_NE(node, nullptr);
  control->tvDetailClickNode(node);
  EXPECT_FALSE(main_->MenuItem("mnuEditDesc")->Visible());
  EXPECT_FALSE(main_->tbnDesc->Visible());
  control->btnSaveCloseClick();
  // Hidden items are stored by name, one to a line. Including the line break in the search rules
  // out a longer name that merely starts with mnuEditDesc.
  EXPECT_NE(Text(Company(), "select CONFIGMNU2 from SETUP").find("mnuEditDesc\r\n"), std::string::npos);
  control->Free();
  main_->Free();
  MakeMain();
  shell::CreateMenuControl(main_);
  EXPECT_FALSE(main_->MenuItem("mnuEditDesc")->Visible());
  EXPECT_FALSE(main_->tbnDesc->Visible());
}

// In the detail tree an item a person cannot reach is grey while it can be switched, and red when its module
// keeps it off.
TEST_F(MainWindow, TheDetailTreeGreysUnreachableItemsAndRedsThoseOfInactiveModules) {
  MakeMain();
  LogIn("ADMIN", "T");
  shell::TfrmMenuControl* control = shell::CreateMenuControl(main_);
  for (ui::TTreeNode* module : control->tvModules->AllNodes())
    if (module->Text() == "Purchasing") control->tvModulesClickNode(module);
  ui::TMenuItem* item = main_->MenuItem("mnuEditDesc");
  ASSERT_NE(item, nullptr);
  // Hides only the parent menu. The item's own flag is untouched, so it can still be switched but
  // can't be reached, which is the grey case.
  item->Parent()->SetVisible(false);
  control->pcMain->UserSelectPage(control->tsDetail);
  // Draws the node on a fresh canvas and returns the font colour the handler left there, so one
  // node's colour can't leak into the next reading.
  auto colour = [&](ui::TTreeNode* node) {
    ui::TCanvas canvas;
    control->tvDetail->CustomDrawItem(node, canvas);
    return canvas.Font.Color;
  };
  // The colour of an untouched canvas. A node drawn in it was given no special colour and counts
  // as shown.
  const ui::TColor plain = [] { return ui::TCanvas().Font.Color; }();
  int red = 0, grey = 0, shown = 0;
  for (ui::TTreeNode* n : control->tvDetail->AllNodes()) {
    // Nodes without a menu item behind them have no state to colour.
    if (!n->Data) continue;
    const ui::TColor c = colour(n);
    // A node whose check box is disabled is held off by its module. These are counted when red and
    // then skipped, so the last check of the loop applies only to nodes that can be switched, none
    // of which may be red.
    if (!n->CheckEnabled) {
      red += c == ui::clRed;
      continue;
    }
    if (n->Data == item) EXPECT_EQ(c, ui::clGray) << "its menu is hidden";
    if (c == ui::clGray) ++grey;
    if (c == plain) ++shown;
    EXPECT_NE(c, ui::clRed);
  }
  // The counts keep the loop from passing on a tree that lacks one of the three kinds of node.
  EXPECT_GT(red, 0) << "the purchasing module's items";
  EXPECT_GT(grey, 0);
  EXPECT_GT(shown, 0);
  control->Free();
}

TEST_F(MainWindow, UserDefinedMenusGoUnderTheirMainMenu) {
  Exec(Company(), "insert into CUSTMENU (MENUNO, PMENU, MENUNAME, DIREC) values (901, 'Sales', 'Calculator', '/bin/true')");
  // No main menu matches 'Ledger', so this entry must be left out without disturbing the other.
  Exec(Company(), "insert into CUSTMENU (MENUNO, PMENU, MENUNAME, DIREC) values (902, 'Ledger', 'Nowhere', '/bin/true')");
  MakeMain();
  ui::TMenuItem* sales = main_->MenuItem("MnuSales");
  const int before = sales->Count();
  main_->LoadUserDefinedMenus();
  // Two items are added however many entries there are: a separator and one "User Defined" submenu
  // that holds them.
  ASSERT_EQ(sales->Count(), before + 2);
  EXPECT_EQ(sales->Items(before)->Name(), "USERDEFSEP_Sales");
  EXPECT_TRUE(sales->Items(before)->IsSeparator());
  ui::TMenuItem* userDefined = sales->Items(before + 1);
  EXPECT_EQ(userDefined->Caption(), "User Defined");
  ASSERT_EQ(userDefined->Count(), 1);
  EXPECT_EQ(userDefined->Items(0)->Name(), "USERDEF901");
  EXPECT_EQ(userDefined->Items(0)->Hint(), "/bin/true");
  EXPECT_EQ(main_->FindComponent("USERDEF902"), nullptr);

  Exec(Company(), "insert into CUSTMENU (MENUNO, PMENU, MENUNAME, DIREC) values (903, 'Sales', 'Editor', '/bin/true')");
  // Removes both added items, which brings the menu back to its first count. Loading again adds
  // two, and the submenu now holds 901 and 903.
  main_->MenuItem("USERDEFPARENT_Sales")->Free();
  main_->MenuItem("USERDEFSEP_Sales")->Free();
  main_->LoadUserDefinedMenus();
  EXPECT_EQ(sales->Count(), before + 2);
  EXPECT_EQ(main_->MenuItem("USERDEFPARENT_Sales")->Count(), 2);
}

TEST_F(MainWindow, UserDefinedMenuNamesAreUniqueUnderTheirParent) {
  ConnectSecond();
  MakeMain();
  TScriptedDialogs dialogs;
  auto* setup = ui::Create<shell::TfrmUserDefinedMenu>(&ui::Application());
  // A refused save shows its dialog and then throws EAbort. That is swallowed here so the caller
  // can go on to count the stored rows.
  auto add = [&](const std::string& parent) {
    setup->btnNewClick();
    setup->mtMenus.FieldByName("PMENU").SetAsString(parent);
    setup->mtMenus.FieldByName("MENUNAME").SetAsString("Calculator");
    setup->mtMenus.FieldByName("DIREC").SetAsString("/usr/bin/calc");
    try {
      setup->btnSaveClick();
    } catch (const base::EAbort&) {
    }
  };
  add("Utilities");
  EXPECT_EQ(Count(Company(), "select count(*) from CUSTMENU"), 1);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Menu Name already exists", ui::mrOk);
  add("Utilities");
  EXPECT_EQ(Count(Company(), "select count(*) from CUSTMENU"), 1);
  // The refused row is still being edited, so it's dropped before another one is started.
  setup->btnCancelClick();
  // The same name under another parent is accepted: the pair of parent and name has to be unique,
  // not the name alone.
  add("Admin");
  EXPECT_EQ(Count(Company(), "select count(*) from CUSTMENU"), 2);
  // The list is positioned on the new row.
  EXPECT_EQ(setup->mtMenus.FieldByName("PMENU").AsString(), "Admin");
  EXPECT_EQ(setup->mtMenus.FieldByName("MENUNO").AsString(),
            Text(Company(), "select MENUNO from CUSTMENU where PMENU = 'Admin'"));

  dialogs.Expect(ui::TMsgDlgType::mtError, "Parent Menu and Menu Name are required", ui::mrOk);
  setup->btnNewClick();
  // A parent of one blank counts as missing, and the name isn't filled in either.
  setup->mtMenus.FieldByName("PMENU").SetAsString(" ");
  EXPECT_THROW(setup->btnSaveClick(), base::EAbort);
  setup->btnCancelClick();

  // Closing rebuilds the main window's entries.
  setup->Close();
  // Closing a form can leave work queued, so pending messages are run before the main window's
  // entries are checked.
  ui::Application().ProcessMessages();
  EXPECT_NE(main_->MenuItem("USERDEFPARENT_Utilities"), nullptr);
  EXPECT_NE(main_->MenuItem("USERDEFPARENT_Admin"), nullptr);
}

TEST_F(MainWindow, AUserMenuTheDatabaseRefusesIsReportedAndNotStored) {
  ConnectSecond();
  Exec(Company(), "CREATE EXCEPTION E_MENUS_CLOSED 'user menus are closed'");
  // Makes the database itself refuse the insert, so the failure comes from the server after the
  // screen's own checks have passed.
  Exec(Company(), "CREATE TRIGGER CUSTMENU_CLOSED FOR CUSTMENU BEFORE INSERT AS BEGIN EXCEPTION E_MENUS_CLOSED; END");
  // Opened again so that what follows runs on a connection made after the trigger existed.
  Company().Close();
  Company().Open();
  MakeMain();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "user menus are closed", ui::mrOk);
  auto* setup = ui::Create<shell::TfrmUserDefinedMenu>(&ui::Application());
  setup->btnNewClick();
  setup->mtMenus.FieldByName("MENUNAME").SetAsString("Calculator");
  EXPECT_THROW(setup->btnSaveClick(), base::EAbort);
  // The dataset is still inserting after the failure, so what was typed isn't lost and can be
  // saved again or cancelled.
  EXPECT_EQ(setup->mtMenus.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(Count(Company(), "select count(*) from CUSTMENU"), 0);
}

TEST_F(MainWindow, ClosingAsksBeforeTheProgramEnds) {
  MakeMain();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to exit Vyx Manufacturing?", ui::mrNo);
  EXPECT_FALSE(main_->CloseQuery());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to exit Vyx Manufacturing?", ui::mrYes);
  EXPECT_TRUE(main_->CloseQuery());
  // With this flag set the window closes without a question, so no further answer is scripted.
  shell::LoginAttemptsExceeded = true;
  EXPECT_TRUE(main_->CloseQuery());
}

// The Window menu lists the screens a person switches between as it drops down: shown, top-level and not waiting
// as a dialog for its answer; its item brings that screen to the front.
TEST_F(MainWindow, TheWindowMenuListsTheOpenScreensAndActivatesTheOneChosen) {
  MakeMain();
  auto screen = [](const std::string& caption) {
    auto* form = ui::Create<ui::TForm>(&ui::Application());
    form->SetCaption(caption);
    return form;
  };
  ui::TForm* orders = screen("Sales Orders");
  ui::TForm* items = screen("Stock Items");
  ui::TForm* hidden = screen("Hidden");
  ui::TForm* inside = screen("Inside");
  orders->Show();
  items->Show();
  // Given a parent, this form is part of another screen and must not be listed, although it's
  // shown.
  inside->SetParent(items);
  inside->Show();
  ui::TMenuItem* windows = main_->MenuItem("mnuWindows");
  // The list is built when the menu drops down, so each reading clicks the menu first. Separators
  // are left out of the result.
  auto listed = [&] {
    windows->Click();
    std::vector<std::string> captions;
    for (int i = 0; i < windows->Count(); ++i)
      if (!windows->Items(i)->IsSeparator()) captions.push_back(windows->Items(i)->Caption());
    return captions;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"Sales Orders", "Stock Items"}));
  EXPECT_EQ(listed().size(), 2u) << "built again, not added to";
  // The two screens come last in the menu, so the second item from the end is the first screen.
  // Stock Items was shown after it, so the click has to change the active form.
  windows->Items(windows->Count() - 2)->Click();  // Sales Orders
  EXPECT_EQ(ui::Application().ActiveForm(), orders);

  // A dialog up over the screens is no screen to switch to.
  ui::TForm* dialog = screen("Question");
  TModalScript modal;
  std::vector<std::string> whileModal;
  // Runs while ShowModal is waiting, the only time the dialog could wrongly appear in the list.
  // Setting the result then ends the dialog; without it ShowModal would not return.
  modal.OnClass("TForm", [&](ui::TForm& form) {
    whileModal = listed();
    form.SetModalResult(ui::mrOk);
  });
  dialog->ShowModal();
  EXPECT_EQ(whileModal, (std::vector<std::string>{"Sales Orders", "Stock Items"}));
  (void)hidden;
}

TEST_F(MainWindow, CommandsWithoutTheirScreenShowANoticeUntilAnAreaInstallsThem) {
  MakeMain();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "TfrmEditUsers", ui::mrOk);
    main_->MenuItem("mnuEditUsers")->Click();
  }
  ui::TComponent* sender = nullptr;
  // A registered command replaces the notice and receives the clicked menu item as its sender.
  shell::RegisterMenuCommand("mnuEditUsers", shell::TMenuCommand([&sender](ui::TComponent* s) { sender = s; }));
  main_->MenuItem("mnuEditUsers")->Click();
  EXPECT_EQ(sender, main_->MenuItem("mnuEditUsers"));
}

TEST_F(MainWindow, ADoubleClickOrEnterOnAUserDefinedMenusPathBrowsesForIt) {
  Exec(Company(), "insert into CUSTMENU (MENUNO, PMENU, MENUNAME, DIREC) values (901, 'Sales', 'Calculator', '/bin/true')");
  ConnectSecond();
  MakeMain();
  auto* setup = ui::Create<shell::TfrmUserDefinedMenu>(&ui::Application());
  setup->Show();
  ui::TDBGrid& grid = *setup->grdMenus;
  grid.SetFocus();
  TScriptedDialogs dialogs;
  dialogs.ExpectOpenFile({"/usr/bin/calc"});
  grid.UserDblClickCell(grid.FocusedRow(), grid.ColumnByFieldName("DIREC"));
  EXPECT_EQ(setup->mtMenus.FieldByName("DIREC").AsString(), "/usr/bin/calc");
  dialogs.ExpectOpenFile({"/usr/bin/xcalc"});
  // No cell is chosen again: Enter acts where the double click left the focus, on the path column.
  grid.UserKey(ui::vk::Return);
  EXPECT_EQ(setup->mtMenus.FieldByName("DIREC").AsString(), "/usr/bin/xcalc");
  // Elsewhere in the row a double click browses for nothing.
  grid.UserDblClickCell(grid.FocusedRow(), grid.ColumnByFieldName("MENUNAME"));
  setup->btnCancelClick();
  setup->Free();
}

TEST_F(MainWindow, UserDefinedFieldsOpensItsScreenModally) {
  MakeMain();
  TModalScript modal;
  // The screen is cancelled as soon as it opens, so the click that is waiting on it can return.
  modal.On<coreui::TfrmAddFields>([](coreui::TfrmAddFields& form) { form.SetModalResult(ui::mrCancel); });
  main_->MenuItem("AdditionalFields1")->Click();
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TfrmAddFields"});
}

TEST_F(MainWindow, EachCodeTableKeepsOneEditorThatBothOfItsCommandsBringForward) {
  db::TMemData contactTypes("contactTypes");
  contactTypes.FieldDefs.Add("CONTYPE", db::TFieldType::ftString, 30);
  contactTypes.CreateDataSet();
  // The source returns a reference to the same dataset on each call. Both menu items are expected
  // to arrive at this one table, and through it at one editor.
  shell::RegisterCodeTable("CONTYPES", [&contactTypes]() -> db::TDataSet& { return contactTypes; });
  MakeMain();
  // Counts the open editors by type over all forms of the application, so a second window would be
  // found whichever command had opened it.
  auto editors = [] {
    int n = 0;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (dynamic_cast<coreui::TfrmTableEdit*>(ui::Application().Forms(i))) ++n;
    return n;
  };
  main_->MenuItem("ContactTypes1")->Click();
  main_->MenuItem("ContactTypes1")->Click();
  EXPECT_EQ(editors(), 1);
  // The purchasing menu's Contact Types edits the same table: its command brings the same window forward.
  main_->MenuItem("ContactTypes2")->Click();
  EXPECT_EQ(editors(), 1);
}

// The order and job form's own entries of job commands show only for a user whose menu has the command.
TEST_F(MainWindow, TheJobFormsCopiesOfJobCommandsFollowTheUsersMenuRights) {
  // A small jobs form with two menu items of its own, each paired with the name of the main menu
  // command it copies. ApplyJobsMenuRights uses these pairs to decide what to show.
  class TJobsForm : public coreui::TfrmJobsBase {
   public:
    TJobsForm() {
      inquiry = new ui::TMenuItem(this);
      picking = new ui::TMenuItem(this);
    }
    std::vector<std::pair<ui::TMenuItem*, std::string>> MainMenuCommandCopies() override {
      return {{inquiry, "JobInquiry1"}, {picking, "SalesOrderPicking1"}};
    }
    ui::TMenuItem *inquiry, *picking;
  };
  AddUser("CLERK", "pw");
  SetMenuList("CLERK", "MnuJobs, JobInquiry1");
  // Created before the rights are applied and never handed to the main window, which has to find
  // the open form by itself.
  ui::TOwned<TJobsForm> jobs(new TJobsForm());
  MakeMain();
  LogIn("CLERK", "F");
  main_->ApplyJobsMenuRights();
  EXPECT_TRUE(jobs->inquiry->Visible());
  EXPECT_FALSE(jobs->picking->Visible());
  // The same form is used again, so the call must bring a hidden copy back and not only hide
  // copies.
  LogIn("ADMIN", "T");
  main_->ApplyJobsMenuRights();
  EXPECT_TRUE(jobs->picking->Visible());
}

// A report of the report runner that cannot run says so, as the imports do, instead of doing nothing.
TEST_F(MainWindow, AMissingReportRunnerIsReportedByTheReportsAndTheImports) {
  MakeMain();
  TScriptedDialogs dialogs;
  // The expected text is only part of the message, which begins with the path of the program that
  // was looked for.
  dialogs.Expect(ui::TMsgDlgType::mtError, "does not exist, so the report cannot be printed.", ui::mrOk);
  main_->MenuItem("InventoryValue1")->Click();
  dialogs.Expect(ui::TMsgDlgType::mtError, "does not exist, so BOM Import failed.", ui::mrOk);
  main_->MenuItem("mnuBOMRoutings")->Click();
}

TEST_F(MainWindow, OtherScreensReachAJobOnlyWhenTheUserSeesJobsAndItsMenu) {
  AddUser("CLERK", "pw");
  const std::string warning = "This user does not have module security access to this function.";
  struct TCase {
    const char* menuList;
    bool allowed;
  };
  // Both names are needed: the item itself and the menu above it. Each refused case leaves out one
  // of the two.
  const TCase cases[] = {{"MnuJobs, ManufacturingJobs1", true},
                         {"MnuJobs, PrintShopTravelers1", false},     // Jobs hidden
                         {"ManufacturingJobs1, MnuSales", false}};    // its parent menu hidden
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.menuList);
    SetMenuList("CLERK", c.menuList);
    MakeMain();
    LogIn("CLERK", "F");
    main_->ApplyUserMenuRights("F");
    TScriptedDialogs dialogs;
    if (c.allowed)  // the order and job form is not part of this program: its notice
      dialogs.Expect(ui::TMsgDlgType::mtInformation, "opens the screen TfrmJobs", ui::mrOk);
    else
      dialogs.Expect(ui::TMsgDlgType::mtWarning, warning, ui::mrOk);
    // False in the allowed case too, because a notice came up in place of the form. The dialog is
    // what tells the cases apart.
    EXPECT_FALSE(coreui::TVyxFormLinker::ShowJobs("J1"));
    // This request is refused with the same warning in all three cases, even where the job itself
    // could be opened.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, warning, ui::mrOk);
    EXPECT_FALSE(coreui::TVyxFormLinker::ShowScreen(22, coreui::TLinkArgs::ForKey("J1")));
    main_->Free();
  }
}

TEST_F(MainWindow, TheJobTravellerStartsTheReportRunnerWithTheJobAsItsOwnArgument) {
  const std::string savedAlias = shell::CompanyAliasName;
  shell::CompanyAliasName = "VRDBLIVE";
  // The runner is given the database path stored under the alias and not the alias name, so the
  // alias must exist for the check on the arguments.
  AddAlias("VRDBLIVE", "shop-server:/data/company.fdb");
  MakeMain();
  LogIn("ADMIN", "T");
  main_->ApplyUserMenuRights("T");
  {
    // Stands in for the real program only within this block; after it the runner is missing again,
    // which the second half needs.
    testing_support::StandInReportRunner runner;
    ASSERT_TRUE(coreui::TVyxFormLinker::PrintJobTraveler("J1"));
    EXPECT_EQ(runner.Args(), (std::vector<std::string>{shell::ReportRunnerToken(), "shop-server:/data/company.fdb",
                                                       "TRAV", "J1"}));
  }
  // Without the report runner nothing starts, and the user is told why nothing prints.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "/brulrpt\" does not exist, so the report cannot be printed.", ui::mrOk);
  // True again although nothing was printed, so the result doesn't tell whether the runner
  // started.
  EXPECT_TRUE(coreui::TVyxFormLinker::PrintJobTraveler("J1"));
  shell::CompanyAliasName = savedAlias;
}

TEST_F(MainWindow, FilterDefaultsAreStoredOnFirstReadAndKeptAfterwards) {
  LogIn("ADMIN", "T");
  // No value is stored yet, so the default passed in is returned and also written as 'T'.
  EXPECT_TRUE(shell::GetUserFilterDefault("TfrmPurchase", "OPEN", true));
  EXPECT_EQ(Text(Company(), "select UFD_VALUE from UFILTERDEFAULTS"), "T");
  shell::SetUserFilterDefault("TfrmPurchase", "OPEN", false);
  // The stored value wins over the default of true. The count below shows that the change updated
  // the existing row and added no second one.
  EXPECT_FALSE(shell::GetUserFilterDefault("TfrmPurchase", "OPEN", true));
  EXPECT_EQ(Count(Company(), "select count(*) from UFILTERDEFAULTS"), 1);
}

TEST(OutlineBlob, AStoredTreeOfAnotherShapeIsNotApplied) {
  ui::TTreeView stored, current;
  ui::TTreeNode* root = stored.AddChild(nullptr, "Main");
  stored.AddChild(root, "A")->StateIndex = shell::imgUnticked;
  stored.AddChild(root, "B")->StateIndex = shell::imgTicked;
  const std::string stream = shell::OutlineStream(stored);
  ui::TTreeNode* other = current.AddChild(nullptr, "Main");
  // Lower case on purpose: captions that differ only in case still count as the same node.
  current.AddChild(other, "a")->StateIndex = shell::imgTicked;
  // The stored tree has two children under its root and this one has one, so it's refused. Once
  // "b" is added the shapes agree, and the stored unticked state replaces the ticked one.
  EXPECT_FALSE(shell::ReadOutlineStream(stream, current));
  current.AddChild(other, "b")->StateIndex = shell::imgTicked;
  ASSERT_TRUE(shell::ReadOutlineStream(stream, current));
  EXPECT_EQ(current.FindNode("A")->StateIndex, shell::imgUnticked);
  // A stream cut short by two bytes must be refused as well, even though the tree it was made from
  // fits.
  EXPECT_FALSE(shell::ReadOutlineStream(stream.substr(0, stream.size() - 2), current));
}

}  // namespace
