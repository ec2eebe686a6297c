/*
 * Tests the BOM settings screen, which edits the revision name and sequence style held in
 * BOMDEFAULT, and the guidelines wizard with its page navigation and video button. The settings
 * screen is created on the first call of Form(), so a test must arrange what the screen should
 * find, such as an open editor, before that call. The wizard tests create their own form and leave
 * the settings row alone.
 */
#include "areas/bom/bom_settings_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/sql/routine_sql.h"
#include "platform/os/launch.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TScriptedDialogs;

namespace {

class BomSettingsFormTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    Exec("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE) VALUES (1, 'A', 'F') "
         "MATCHING (BOMDEFAULT_ID)");
  }
  // The editor is reached through a static instance and would outlive a test that stopped early,
  // so it is closed and deleted here. A test that deletes it itself relies on Instance() returning
  // null afterwards.
  void TearDown() override {
    if (form_) form_->Free();
    if (TFrmBOMPersist* editor = TFrmBOMPersist::Instance()) {
      editor->Close();
      delete editor;
    }
    DmBomFixture::TearDown();
  }
  // Activation runs only when the screen is created. A test that changes the surroundings later
  // must call FormActivate itself to have them noticed.
  TFrmBomSettings& Form() {
    if (!form_) {
      form_ = dynamic_cast<TFrmBomSettings*>(coreui::ShowSettingsForm<TFrmBomSettings>(nullptr));
      form_->FormActivate();
    }
    return *form_;
  }
  std::string Row() { return core::RoutineFirstText("SELECT METHOD || '/' || ZQJOBSEQUENCE FROM BOMDEFAULT"); }
  TFrmBomSettings* form_ = nullptr;
};

TEST_F(BomSettingsFormTest, TheFieldsShowTheRowAndSaveOnlyAfterAChange) {
  EXPECT_EQ(Form().edtMethod->Text(), "A");
  // The stored flag runs opposite to the index: F selects item 1, the new style, and T selects
  // item 0, so choosing item 0 below saves T.
  EXPECT_EQ(Form().rgSequence->ItemIndex(), 1);
  EXPECT_EQ(Form().rgSequence->Items()[0], "Old Style (Seq-Stage)");
  EXPECT_EQ(Form().rgSequence->Items()[1], "New Style (010, 020)  ");
  EXPECT_EQ(Form().gbxRevisions->Caption(), " BOM Revisions ");
  EXPECT_FALSE(Form().btnSave->Enabled());
  Form().edtMethod->SetText("REV1");
  Form().rgSequence->UserSelect(0);
  EXPECT_TRUE(Form().btnSave->Enabled());
  Form().btnSaveClick();
  EXPECT_EQ(Row(), "REV1/T");
  EXPECT_FALSE(Form().btnSave->Enabled()) << "a modeless screen keeps Save only while changes remain";
}

// Two spaces count as blank. The refusal must stop the whole save, so the row still reads A/F.
TEST_F(BomSettingsFormTest, ABlankRevisionNameIsRefused) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Revision requies a value", ui::mrOk);
  Form().edtMethod->SetText("  ");
  Form().btnSaveClick();
  EXPECT_EQ(Row(), "A/F");
}

TEST_F(BomSettingsFormTest, WithTheEditorOpenNothingCanBeEdited) {
  auto system = ConnectSystemDb();
  // The editor is opened before the first Form() call, so the activation inside it already finds
  // the editor and locks the fields.
  TFrmBOMPersist::ShowBomScreen();
  ASSERT_TRUE(TFrmBOMPersist::IsBomScreenShowing());
  const std::string caption = TFrmBOMPersist::GetBomScreenCaption();
  EXPECT_EQ(Form().lblMsg->Caption(), "Sorry - \rThe " + caption + " form is open.\rPlease close the " + caption +
                                          " form before editing.");
  EXPECT_EQ(Form().pnlMsg->Height(), 50);
  EXPECT_FALSE(Form().edtMethod->Enabled());
  EXPECT_FALSE(Form().rgSequence->Enabled());
  EXPECT_FALSE(Form().btnSave->Enabled());
  // Closed, the next activation frees the fields.
  TFrmBOMPersist::Instance()->Close();
  Form().FormActivate();
  EXPECT_EQ(Form().lblMsg->Caption(), "");
  EXPECT_TRUE(Form().edtMethod->Enabled());
  delete TFrmBOMPersist::Instance();
}

TEST_F(BomSettingsFormTest, TheGuidelinesPageFromIntroductionToRoutings) {
  TfrmBOMWiz guide;
  EXPECT_EQ(guide.pcGuidelines->ActivePageIndex(), 0);
  EXPECT_EQ(guide.pcGuidelines->ActivePage()->Caption(), "Introduction");
  EXPECT_FALSE(guide.btnBack->Enabled());
  EXPECT_TRUE(guide.btnNext->Enabled());
  EXPECT_EQ(guide.PageCaptions[0]->Font().Color, ui::clBlue);
  // The pages run from 0 to 6, so six clicks reach the last one, where Next switches off. The
  // current page's caption is blue and the others go back to black.
  for (int i = 0; i < 6; ++i) guide.btnNext->Click();
  EXPECT_EQ(guide.pcGuidelines->ActivePage()->Caption(), "Routings");
  EXPECT_FALSE(guide.btnNext->Enabled());
  EXPECT_TRUE(guide.btnBack->Enabled());
  EXPECT_EQ(guide.PageCaptions[6]->Font().Color, ui::clBlue);
  EXPECT_EQ(guide.PageCaptions[0]->Font().Color, ui::clBlack);
  guide.btnBack->Click();
  EXPECT_EQ(guide.pcGuidelines->ActivePage()->Caption(), "Revisions");
}

TEST_F(BomSettingsFormTest, TheRevisionsVideoOpensItsPageUnderTheLinkServer) {
  char dir[] = "/tmp/bomvideoXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/arg";
  // The shell takes the output path as $0 and the opened address, appended by the launcher, as $1.
  // Writing to a temporary name and renaming it keeps the loop below from reading a half-written
  // file.
  os::SetDocumentOpener({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out});
  TfrmBOMWiz guide;
  guide.ShowPage(5);
  guide.VideoButtons[5]->Click();
  std::string got;
  // The opener runs as a separate process, so the result is polled for up to 100 times 20 ms,
  // about two seconds.
  for (int i = 0; i < 100 && got.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::getline(in, got);
  }
  os::SetDocumentOpener({});
  std::remove(out.c_str());
  rmdir(dir);
  std::string server = shell::LinkServerAddress();
  // A slash is added only to a non-empty address that lacks one, so the page name is joined with
  // exactly one.
  if (!server.empty() && server.back() != '/') server += '/';
  EXPECT_EQ(got, server + "bomwizrevisions/");
}

}  // namespace
