/*
 * Exercises the progress gauge, the please-wait window and its temporary variant on the
 * application object that the tests share. Each test shows windows, reads their state back and
 * takes them down again, as a leftover would disturb the form counts and current windows checked
 * elsewhere. Posted work and released windows are dealt with when a test calls ProcessMessages, so
 * the place of those calls matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ui/dialogs/progress_windows.h"
#include "platform/ui/model/application.h"

using namespace coreui;

namespace {

TEST(ProgressWindows, TheGaugeKeepsItsRangeAndResetEmptiesIt) {
  auto* owner = ui::Create<ui::TForm>(&ui::Application());
  auto* progress = new TfrmProgressBar(owner);
  TfrmProgressBarBase* form = progress->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Owner(), owner);
  EXPECT_EQ(form->Caption(), "");
  EXPECT_EQ(form->ClientWidth(), 372);
  EXPECT_EQ(form->BorderIcons(), 0u) << "no title-bar buttons";
  progress->SetMaxValue(35);
  // 50 lies above the maximum of 35, so the bar stops at 35.
  progress->SetProgress(50);
  EXPECT_EQ(form->bar->Position(), 35);
  progress->SetMessage("Changing Item ID ...");
  EXPECT_EQ(progress->GetMessage(), "Changing Item ID ...");
  progress->Show();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsStayOnTop);
  progress->Hide();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsNormal);
  progress->Reset();
  EXPECT_EQ(form->bar->Min(), 0);
  EXPECT_EQ(form->bar->Max(), 100);
  EXPECT_EQ(form->bar->Position(), 0);
  owner->Free();  // the owner frees the window first; the progress object must not free it again
}

// A long operation that steps the gauge and lets pending messages run stays responsive: work posted from
// another thread runs inside the loop, not after it.
TEST(ProgressWindows, ALongLoopKeepsTheInterfaceResponsive) {
  TfrmProgressBar progress;
  progress.Reset();
  progress.SetMaxValue(2000);
  progress.Show();
  std::atomic<bool> posted{false};
  int ranAtStep = -1, step = 0;
  std::thread worker([&] {
    ui::Application().Queue([&] { ranAtStep = step; });
    posted = true;
  });
  for (step = 0; step < 2000; ++step) {
    // The flag is set after the work is queued, so once it is seen the work is waiting and the
    // ProcessMessages call of step 1000 runs it at the latest. Without this wait a slow thread
    // could post after the loop had ended.
    if (step == 1000) {
      while (!posted) std::this_thread::yield();
    }
    progress.SetProgress(step);
    ui::Application().ProcessMessages();
  }
  worker.join();
  progress.Hide();
  EXPECT_GE(ranAtStep, 0);
  EXPECT_LE(ranAtStep, 1000);
  EXPECT_EQ(progress.Form()->bar->Position(), 1999);
}

TEST(ProgressWindows, ThePleaseWaitWindowKeepsItsFirstCaption) {
  HidePleaseWait();  // nothing shown: harmless
  ui::Application().SetTitle("Brul");
  ShowPleaseWait("Loading Data...");
  ShowPleaseWait("Generating Level Code 1 for BOMs...", "Other caption");
  ASSERT_NE(PleaseWaitWindow(), nullptr);
  // No caption was given at first, so the application title was used; the second call changes the
  // message of the open window but not its caption.
  EXPECT_EQ(PleaseWaitWindow()->Caption(), "Brul");
  EXPECT_EQ(PleaseWaitWindow()->lblStatus->Caption(), "Generating Level Code 1 for BOMs...");
  EXPECT_TRUE(PleaseWaitWindow()->Visible());
  ShowPleaseWait(std::string(300, 'x'));
  EXPECT_EQ(PleaseWaitWindow()->lblStatus->Caption().size(), 255u);
  HidePleaseWait();
  EXPECT_EQ(PleaseWaitWindow(), nullptr);
  ShowPleaseWait("Loading Data...", "Stock Count History");
  EXPECT_EQ(PleaseWaitWindow()->Caption(), "Stock Count History");
  HidePleaseWait();
}

TEST(ProgressWindows, TheTemporaryWindowGoesWhenTheUserTurnsAway) {
  auto* screen = ui::Create<ui::TForm>(&ui::Application());
  screen->Show();
  TfrmPlsWaitTemp::ShowWait("Working");
  TfrmPlsWaitTemp* window = TfrmPlsWaitTemp::Current();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "Please Wait ...");
  EXPECT_TRUE(window->Active());
  screen->UserActivate();
  EXPECT_EQ(TfrmPlsWaitTemp::Current(), nullptr);
  TfrmPlsWaitTemp::HideWait();  // already gone: nothing to do
  // Taken while the released window still counts as a form, hence one less after the messages have
  // run.
  const int forms = ui::Application().FormCount();
  ui::Application().ProcessMessages();  // the released window is freed here
  EXPECT_EQ(ui::Application().FormCount(), forms - 1);

  TfrmPlsWaitTemp::ShowWait("Working", "Copying");
  EXPECT_EQ(TfrmPlsWaitTemp::Current()->Caption(), "Copying");
  TfrmPlsWaitTemp::HideWait();
  EXPECT_EQ(TfrmPlsWaitTemp::Current(), nullptr);
  // HideWait frees its window at once: the count is already down without another ProcessMessages,
  // unlike after the release above.
  EXPECT_EQ(ui::Application().FormCount(), forms - 1);
  screen->Free();
}

}  // namespace
