/*
 * Runs the forms wizard against a temporary folder with shipped sets and templates in use, and
 * checks the files, the ini entries and the exit code it leaves. The Brulforms fixture writes the
 * folder before a test and deletes it afterwards, and Start creates the form on it with the given
 * switches. Dialogs are answered by scripts, so an expected message has to be registered before
 * the call that shows it. Command line parsing and the progress window are tested without the
 * folder.
 */
#include "apps/brulforms/brulforms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/brulforms/frm_object.h"
#include "platform/base/ini_file.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace brulforms_test {

namespace fs = std::filesystem;
using brulforms::TfrmMain;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Root, band and label are the smallest tree that shows a merge at depth. The caption must bring
// its own quotes, since it is inserted as the raw property value. The default differs from the
// 'Total due' of the shipped packing list, so a test can tell whose caption survived.
std::string Template(const std::string& root, const std::string& labelLeft, const std::string& caption = "'Total'") {
  return "object " + root + ": TppReport\r\n  PrintSetup.PaperName = 'Letter'\r\n"
         "  object ppDetailBand1: TppDetailBand\r\n    mmHeight = 5000\r\n"
         "    object ppTotal: TppLabel\r\n      Caption = " + caption + "\r\n      mmLeft = " + labelLeft +
         "\r\n    end\r\n  end\r\nend\r\n";
}

// Binary mode keeps the \r\n line ends, so comparing two results compares the files byte for byte.
// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The temporary stream is closed at the end of the statement, so the content is on file before
  // the next step reads it.
  std::ofstream(p, std::ios::binary) << text;
}

struct Brulforms : ::testing::Test {
  // The paths are initialised in the order declared, and each builds on the one before, so they
  // must stay in this order.
  fs::path folder = testing_support::MakeTempFolder("brulforms");
  fs::path reports = folder / "Reports";
  fs::path letter = reports / "CurrentLetter";

  Brulforms() {
    Write(letter / "rptPack.rtm", Template("rptPack", "1000", "'Total due'"));
    Write(letter / "RPTGL.RTM", Template("rptGL", "1000"));
    // Two shipped files share the root name rptInvoice and differ in mmLeft, so MyInvoice.rtm,
    // with the same root name, cannot be matched without asking the user.
    Write(letter / "rptInvA.rtm", Template("rptInvoice", "1000"));
    Write(letter / "rptInvB.rtm", Template("rptInvoice", "2000"));
    Write(reports / "CurrentA4" / "rptPack.rtm", Template("rptPack", "900"));
    // In use: the packing list moved by the user, the ledger report changed, and a copy of the invoice under a
    // name of its own.
    Write(reports / "rptPack.rtm", Template("rptPack", "7000"));
    Write(reports / "RPTGL.RTM", Template("rptGL", "7000"));
    Write(reports / "MyInvoice.rtm", Template("rptInvoice", "5000"));
  }
  ~Brulforms() override { fs::remove_all(folder); }

  TfrmMain* Start(const std::vector<std::string>& args) {
    // The new form is created before reset destroys the old one. A test that starts a second run
    // and needs the first form gone calls form.reset() beforehand.
    form.reset(ui::Create<TfrmMain>(args, folder.string()));
    form->Start();
    return form.get();
  }
  std::string Mapping(const std::string& entry) {
    base::TIniFile ini((folder / "Reports.ini").string());
    // The empty default keeps a missing entry apart from the "NONE" that the wizard writes for an
    // unmapped template.
    return ini.ReadString("MAPPED_REPORTS", entry, "");
  }
  ui::TOwned<TfrmMain> form;
};

TEST(BrulformsCommandLine, SwitchCombinations) {
  struct Case {
    std::vector<std::string> args;
    bool valid, switches, a4, restore, noBackup, noClose;
  } cases[] = {
      {{}, true, false, false, false, false, false},
      {{"/NOCLOSE"}, true, false, false, false, false, true},
      {{"/letter", "/restore", "/nobackup"}, true, true, false, true, true, false},
      {{"/A4", "/CUSTOM", "/NOCLOSE"}, true, true, true, false, false, true},
      {{"/A4", "/LETTER", "/CUSTOM"}, false, false, true, false, false, false},
      {{"/A4", "/CUSTOM", "/RESTORE"}, false, false, true, true, false, false},
      {{"/A4", "/NOBACKUP"}, false, false, true, false, true, false},
      {{"/CUSTOM"}, true, false, false, false, false, false},  // one argument: switches are not read
  };
  for (const Case& c : cases) {
    brulforms::TCommandLine l = brulforms::ParseCommandLine(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args.front() + "...";
    EXPECT_EQ(l.Valid, c.valid) << what;
    EXPECT_EQ(l.Switches, c.switches) << what;
    // Paper and mode are compared for valid command lines only; for the rejected ones the test
    // leaves their values open.
    if (c.valid) {
      EXPECT_EQ(l.A4, c.a4) << what;
      EXPECT_EQ(l.Restore, c.restore) << what;
    }
    EXPECT_EQ(l.NoBackup, c.noBackup) << what;
    EXPECT_EQ(l.NoClose, c.noClose) << what;
  }
}

TEST_F(Brulforms, InvalidSwitchesEndWithTheMessage) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Invalid command line parameters sent to brulforms", ui::mrOk);
  TfrmMain* f = Start({"/A4", "/LETTER", "/CUSTOM"});
  EXPECT_TRUE(f->Ended());
  EXPECT_EQ(f->ExitCode(), 255);
}

TEST_F(Brulforms, RestoreFromTheCommandLineRunsHiddenWithoutBackup) {
  TScriptedDialogs dialogs;
  TfrmMain* f = Start({"/LETTER", "/RESTORE", "/NOBACKUP"});
  EXPECT_FALSE(f->Visible());
  EXPECT_TRUE(f->Done());
  EXPECT_EQ(f->ExitCode(), 0);
  EXPECT_FALSE(fs::exists(reports / "RestoreRTMBackup"));
  // A restore copies the shipped file unchanged: the user's mmLeft of 7000 is gone, unlike after
  // an update.
  EXPECT_EQ(Read(reports / "rptPack.rtm"), Read(letter / "rptPack.rtm"));
  EXPECT_EQ(Read(reports / "RPTGL.RTM"), Read(letter / "RPTGL.RTM"));
  EXPECT_TRUE(fs::exists(reports / "MyInvoice.rtm"));  // not in the set: left alone
  base::TIniFile ini((folder / "Reports.ini").string());
  EXPECT_EQ(ini.ReadString("SETTINGS", "PAPER", ""), "LETTER");
}

TEST_F(Brulforms, RestoreBacksUpFirst) {
  TScriptedDialogs dialogs;
  // Read before Start, because the restore runs inside it and overwrites the file.
  const std::string before = Read(reports / "rptPack.rtm");
  Start({"/A4", "/RESTORE"});
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_EQ(Read(reports / "RestoreRTMBackup" / "rptPack.rtm"), before);
  EXPECT_EQ(Read(reports / "rptPack.rtm"), Read(reports / "CurrentA4" / "rptPack.rtm"));
}

TEST_F(Brulforms, AMissingCurrentSetEndsTheRun) {
  fs::remove_all(reports / "CurrentA4");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Could not find the current RTMs folder: ", ui::mrOk);
  Start({"/A4", "/RESTORE"});
  EXPECT_TRUE(dialogs.WasShown((reports / "CurrentA4").string()));
  EXPECT_EQ(form->ExitCode(), 255);
}

TEST_F(Brulforms, UpdateMergesReplacesAndMapsWhatTheUserChose) {
  TScriptedDialogs dialogs;
  TModalScript modals;
  const std::string mine = (reports / "MyInvoice.rtm").string();
  // The custom-named invoice matches two shipped invoices by its root name: the user takes the second.
  modals.On<brulforms::TfrmSelectRtm>([mine](brulforms::TfrmSelectRtm& pick) {
    EXPECT_EQ(pick.Caption(), "Select the RTM to map to " + mine);
    // The candidates are rptInvA.rtm and rptInvB.rtm, so index 1 below is rptInvB.rtm, the path
    // expected in the mapping later on.
    ASSERT_EQ(pick.lstRtms->Items().Count(), 2);
    pick.lstRtms->SetItemIndex(1);
    pick.btnOK->Click();
  });
  Start({"/LETTER", "/CUSTOM"});
  // Stops the test here if the run has already ended, since the lines below work with the form's
  // list.
  ASSERT_FALSE(form->Ended());
  // Only the custom-named template is listed; the packing list and the ledger report carry shipped names.
  ASSERT_EQ(form->lstCustom->Items().Count(), 1);
  EXPECT_EQ(form->lstCustom->Items().Strings(0), mine);
  EXPECT_FALSE(form->lstCustom->Checked(0));
  EXPECT_EQ(Mapping(mine), "NONE");
  form->lstCustom->SetItemIndex(0);
  // Ticking the row opens TfrmSelectRtm, which the modal script above answers before this call
  // returns.
  form->lstCustom->UserToggle(0);
  const std::string chosen = (letter / "rptInvB.rtm").string();
  EXPECT_EQ(form->edtOriginal->Text(), chosen);
  // The choice is already in the ini before the update is started.
  EXPECT_EQ(Mapping(mine), chosen);

  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Forms Updated.", ui::mrOk);
  form->btnNext->Click();
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_EQ(form->sbStatus->SimpleText(), "Updating Done.");
  // The ledger report is replaced although it was changed.
  EXPECT_EQ(Read(reports / "RPTGL.RTM"), Read(letter / "RPTGL.RTM"));
  // The packing list takes the new caption and keeps its place; the invoice keeps its place in the second layout.
  brulforms::TFrmObject pack;
  pack.LoadFromText(Read(reports / "rptPack.rtm"));
  // The user's 7000 wins over the shipped 1000 because mmLeft is among the TppLabel layout
  // properties.
  EXPECT_EQ(pack.FindByName("ppTotal", true)->GetProp("mmLeft"), "7000");
  // Caption is in that list as well, so the customised file's 'Total' replaces the shipped 'Total
  // due'.
  EXPECT_EQ(pack.FindByName("ppTotal", true)->GetProp("Caption"), "'Total'");
  EXPECT_TRUE(fs::exists(reports / "RTMRepairBackup" / "rptPack.rtm"));
  brulforms::TFrmObject invoice;
  invoice.LoadFromText(Read(reports / "MyInvoice.rtm"));
  // The user's 5000 replaces the 2000 of rptInvB.rtm, the template chosen above.
  EXPECT_EQ(invoice.FindByName("ppTotal", true)->GetProp("mmLeft"), "5000");

  // The answer is kept: the next run lists it checked, with its mapping.
  form.reset();
  Start({"/LETTER", "/CUSTOM"});
  ASSERT_EQ(form->lstCustom->Items().Count(), 1);
  EXPECT_TRUE(form->lstCustom->Checked(0));
  EXPECT_EQ(form->edtOriginal->Text(), chosen);
}

TEST_F(Brulforms, AFolderThatCannotBeSearchedEndsTheRunWithTheSearchsMessage) {
  struct Case {
    fs::path unreadable;  // made a plain file, which cannot be listed
    std::string message;
  } cases[] = {
      {letter, "Error attempting to find file " + (letter / "MyInvoice.rtm").string()},
      {reports, "Error attempting to find next file with the pattern " + (reports / "*.RTM").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The folder has to go first, since a file cannot be created under the name of an existing
    // folder. The case for `reports` comes last because removing it takes the shipped sets along.
    fs::remove_all(c.unreadable);
    Write(c.unreadable, "not a folder");
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.message, ui::mrOk);
    Start({});
    // Index 0 is the mode for customised forms, the one that searches these folders.
    form->rgMode->SetItemIndex(0);
    form->btnNext->Click();
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(form->ExitCode(), 255);
    fs::remove(c.unreadable);
  }
}

TEST_F(Brulforms, AFailedMergeKeepsTheTemplateAndGoesOn) {
  // The text does not parse as a template, so the merge for this file fails while the ledger
  // report, which is replaced and not merged, is unaffected.
  Write(letter / "rptPack.rtm", "this is no template\r\n");
  fs::remove(reports / "MyInvoice.rtm");  // else the shipped set is read, and that read ends the program
  const std::string before = Read(reports / "rptPack.rtm");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Converting rptPack.rtm failed", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Forms Updated.", ui::mrOk);
  Start({"/LETTER", "/CUSTOM"});
  form->btnNext->Click();
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_EQ(Read(reports / "rptPack.rtm"), before);
  EXPECT_EQ(Read(reports / "RPTGL.RTM"), Read(letter / "RPTGL.RTM"));  // the run went on
}

TEST_F(Brulforms, NoCloseRefusesToCloseBeforeTheWorkIsDone) {
  TScriptedDialogs dialogs;
  Start({"/NOCLOSE"});
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You must finish updating your forms before closing this utility",
                 ui::mrOk);
  EXPECT_FALSE(form->CloseQuery());
  // Interactively: No, then Restore.
  form->rgMode->SetItemIndex(1);
  // The first click moves to the restore page and renames the button; the restore itself runs on
  // the second click.
  form->btnNextClick();
  EXPECT_EQ(form->btnNext->Caption(), "Restore");
  EXPECT_EQ(form->Caption(), "brulforms - Restore Default Forms");
  form->btnNextClick();
  EXPECT_TRUE(form->Done());
  EXPECT_TRUE(form->CloseQuery());
}

TEST_F(Brulforms, TheWizardRemembersPaperAndMode) {
  TScriptedDialogs dialogs;
  Start({});
  form->rgPaper->SetItemIndex(1);
  form->rgMode->SetItemIndex(0);
  // The ini is read before Next is clicked, which shows that changing a selection is enough to
  // store it.
  base::TIniFile ini((folder / "Reports.ini").string());
  EXPECT_EQ(ini.ReadString("SETTINGS", "PAPER", ""), "A4");
  EXPECT_EQ(ini.ReadString("SETTINGS", "CUSTOMIZED", ""), "TRUE");
  EXPECT_EQ(form->CurrentSetFolder(), (reports / "CurrentA4").string());
  form->btnNextClick();
  EXPECT_EQ(form->Caption(), "brulforms - Update Customized Forms");
  form->btnBackClick();
  EXPECT_EQ(form->Caption(), "brulforms");
  EXPECT_FALSE(form->btnBack->Enabled());
}

TEST(BrulformsRestoring, TheBarLoops) {
  ui::TOwned<brulforms::TfrmRestoring> w(ui::Create<brulforms::TfrmRestoring>());
  EXPECT_EQ(w->pbRestore->Max(), 90);
  for (int i = 0; i < 90; ++i) w->tmrLoop->Fire();
  EXPECT_EQ(w->pbRestore->Position(), 90);
  // The full bar stays for one tick: 90 ticks bring it to 90, and the 91st sets it back to 0.
  w->tmrLoop->Fire();
  EXPECT_EQ(w->pbRestore->Position(), 0);
}

}  // namespace brulforms_test
