/*
 * Checks the two message windows: the memo dialog, which shows longer text with a chosen set of
 * buttons, and the question whether to save, lose or cancel. Layout tests create a form, call Fill
 * or Setup, and then measure its controls without showing it. Modal tests register a handler in a
 * TModalScript and compare the value returned by the static call with the button the handler
 * clicked. The printing test also needs scripted printer dialogs and a spool folder named in the
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/screens/text_extent.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

TEST(MemoDlgTest, DefaultAndCancelButtonsFollowWhatWasAskedFor) {
  // An empty name means that no button has the role, as with Abort, Retry and Ignore, where
  // nothing stands for cancel. In the last case OK takes both roles, and the order is the dialog's
  // own: Help comes last although it is named before YesToAll in the mask.
  struct Case {
    ui::TMsgDlgButtons buttons;
    const char* defaultButton;
    const char* cancelButton;
    std::vector<std::string> order;
  } cases[] = {
      {ui::mbYesNoCancel, "Yes", "Cancel", {"Yes", "No", "Cancel"}},
      {ui::mbYesNo, "Yes", "No", {"Yes", "No"}},
      {ui::mbOKCancel, "OK", "Cancel", {"OK", "Cancel"}},
      {ui::mbAbortRetryIgnore, "Retry", "", {"Abort", "Retry", "Ignore"}},
      {ui::mbOK | ui::mbHelp | ui::mbYesToAll, "OK", "OK", {"OK", "YesToAll", "Help"}},
  };
  for (const auto& c : cases) {
    ui::TOwned<TfrmMemoDlg> dlg(ui::Create<TfrmMemoDlg>(nullptr));
    dlg->Fill("Three lines\r\nof\r\nproblems", ui::TMsgDlgType::mtWarning, c.buttons);
    std::vector<std::string> names;
    // Starts below zero so that a first button at the left edge passes; after that each button
    // must lie further right than the one before.
    int lastLeft = -1;
    for (int i = 0; i < dlg->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<ui::TButton*>(dlg->Components(i))) {
        names.push_back(b->Name());
        EXPECT_GT(b->Left(), lastLeft);
        lastLeft = b->Left();
        EXPECT_EQ(b->Default(), b->Name() == c.defaultButton) << b->Name();
        EXPECT_EQ(b->Cancel(), b->Name() == c.cancelButton) << b->Name();
        EXPECT_LE(b->Left() + b->Width(), dlg->ClientWidth());
      }
    // The list must match exactly, so this also shows that no other component of the form was
    // picked up as an answer button.
    EXPECT_EQ(names, c.order);
    EXPECT_EQ(dlg->FirstButton()->Name(), c.order.front());
  }
}

TEST(MemoDlgTest, ShownModallyWithTheTypesCaptionAndResult) {
  std::string caption, body;
  {
    // The block ends the first script before the second one registers its own handler for the same
    // form.
    TModalScript modal;
    modal.On<TfrmMemoDlg>([&](TfrmMemoDlg& dlg) {
      caption = dlg.Caption();
      body = dlg.RichEdit1->Text();
      EXPECT_EQ(dlg.Icon(), TMsgIcon::Question);
      EXPECT_EQ(dlg.ActiveControl(), dlg.FirstButton());
      dlg.ButtonNamed("No")->Click();
    });
    EXPECT_EQ(TfrmMemoDlg::MemoMessageDlg("Post these 12 lines?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo),
              ui::mrNo);
    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(body, "Post these 12 lines?");
  }
  TModalScript modal;
  modal.On<TfrmMemoDlg>([&](TfrmMemoDlg& dlg) {
    body = dlg.RichEdit1->Text();
    dlg.ButtonNamed("OK")->Click();
  });
  // A value the dialog should replace: a null list has to arrive as empty text, and an "x" left
  // over would mean the handler did not run.
  body = "x";
  EXPECT_EQ(TfrmMemoDlg::MemoMessageDlgList(nullptr, ui::TMsgDlgType::mtError, ui::mbOK), ui::mrOk);
  EXPECT_EQ(body, "");
}

TEST(MemoDlgTest, NarrowDialogGrowsToHoldItsButtons) {
  ui::TOwned<TfrmMemoDlg> dlg(ui::Create<TfrmMemoDlg>(nullptr));
  // The mask has bits 0 to 10 set, one for each button.
  dlg->Fill("x", ui::TMsgDlgType::mtCustom, 0x7FF);  // all eleven buttons
  EXPECT_GT(dlg->ClientWidth(), 421);
  EXPECT_EQ(dlg->Caption(), "");
  ui::TButton* last = dlg->ButtonNamed("Help");
  // Help is the rightmost button, so when its right edge fits in the window, the others fit too.
  EXPECT_LE(last->Left() + last->Width(), dlg->ClientWidth());
}

TEST(MemoDlgTest, CopyAndPrint) {
  ui::TOwned<TfrmMemoDlg> dlg(ui::Create<TfrmMemoDlg>(nullptr));
  dlg->Fill("Line one\r\nLine two", ui::TMsgDlgType::mtInformation, ui::mbOK);
  dlg->SpeedButton2->Click();
  EXPECT_EQ(ui::Clipboard().AsText(), "Line one\r\nLine two");
  // Copying must not leave the text selected.
  EXPECT_EQ(dlg->RichEdit1->SelLength(), 0);

  const std::string spool = testing_support::MakeTempFolder("brul-memo-print");
  // Set before the first print click so that the jobs land in this test's folder as files. The
  // variable belongs to the process, so it is removed again at the end.
  setenv("BRUL_SPOOL_DIR", spool.c_str(), 1);
  TScriptedDialogs dialogs;
  // The answers are used in order: the first click on print is cancelled and must leave the folder
  // empty, the second goes through.
  dialogs.ExpectPrinterSetup(false);
  dialogs.ExpectPrinterSetup(true);
  dlg->SpeedButton1->Click();  // cancelled
  EXPECT_TRUE(std::filesystem::is_empty(spool));
  dlg->PrintDialog1->Settings.Copies = 2;
  dlg->SpeedButton1->Click();
  int jobs = 0;
  // The comparison adds 1 for each PDF file and 0 for anything else.
  for (const auto& entry : std::filesystem::directory_iterator(spool)) jobs += entry.path().extension() == ".pdf";
  EXPECT_EQ(jobs, 2);  // one job per copy
  unsetenv("BRUL_SPOOL_DIR");
  std::filesystem::remove_all(spool);
}

// Both windows show the picture of their message type, as a message box does, and the memo dialog's print and copy
// buttons show what they do (they are flat: without a picture nothing of them shows).
TEST(MemoDlgTest, EachTypeShowsItsIconAndThePrintAndCopyButtonsTheirPictures) {
  struct Case {
    ui::TMsgDlgType type;
    const char* icon;  // the theme's icon; empty: none
  } cases[] = {
      {ui::TMsgDlgType::mtWarning, "dialog-warning"},
      {ui::TMsgDlgType::mtError, "dialog-error"},
      {ui::TMsgDlgType::mtInformation, "dialog-information"},
      {ui::TMsgDlgType::mtConfirmation, "dialog-question"},
      {ui::TMsgDlgType::mtCustom, ""},
  };
  for (const auto& c : cases) {
    ui::TOwned<TfrmMemoDlg> memo(ui::Create<TfrmMemoDlg>(nullptr));
    memo->Fill("Two lines\r\nof problems", c.type, ui::mbOK);
    // The dialog has an Icon member of its own that hides the one of the base form, so the base is
    // named here to reach the window's picture.
    EXPECT_EQ(memo->ui::TForm::Icon.IconName(), c.icon);
    EXPECT_FALSE(memo->SpeedButton1->Glyph.Empty());
    EXPECT_FALSE(memo->SpeedButton2->Glyph.Empty());
    // Guards against both buttons having been given the same picture.
    EXPECT_NE(memo->SpeedButton1->Glyph, memo->SpeedButton2->Glyph);
    if (c.type == ui::TMsgDlgType::mtCustom) continue;  // not a type the save question is asked with
    ui::TOwned<TDlgSaveLoseCanc> ask(ui::Create<TDlgSaveLoseCanc>(nullptr));
    ask->Setup("Save the changes to order 1042?", 0, c.type, "");
    EXPECT_EQ(ask->Image1->Picture().IconName(), c.icon);
  }
}

TEST(SaveLoseCancelTest, ModesShowTheirButtons) {
  // Mode 0 shows all the buttons, mode 1 drops save and mode 2 drops lose. The word is trimmed
  // before use: " Exit " gives "Do &Not Exit", while one made only of blanks counts as none and
  // leaves "&Cancel".
  struct Case {
    int mode;
    std::string word;
    bool save, lose;
    std::string cancel;
  } cases[] = {
      {0, "", true, true, "&Cancel"},
      {1, "  ", false, true, "&Cancel"},
      {2, " Exit ", true, false, "Do &Not Exit"},
  };
  for (const auto& c : cases) {
    ui::TOwned<TDlgSaveLoseCanc> dlg(ui::Create<TDlgSaveLoseCanc>(nullptr));
    dlg->Setup("Save the changes to order 1042?", c.mode, ui::TMsgDlgType::mtWarning, c.word);
    EXPECT_EQ(dlg->btnSave->Visible(), c.save) << c.mode;
    EXPECT_EQ(dlg->btnLose->Visible(), c.lose) << c.mode;
    EXPECT_EQ(dlg->btnSave->Caption(), "&Save Changes");
    EXPECT_EQ(dlg->btnCancel->Caption(), c.cancel);
    EXPECT_EQ(dlg->Caption(), "Warning");
    // Visible buttons 20 pixels apart, on one line, inside the window.
    std::vector<ui::TButton*> shown;
    // The list is in the expected order from left to right, so the gaps below are measured between
    // true neighbours even when a button is hidden.
    for (ui::TButton* b : {dlg->btnSave, dlg->btnLose, dlg->btnCancel})
      if (b->Visible()) shown.push_back(b);
    for (size_t i = 1; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i]->Left(), shown[i - 1]->Left() + shown[i - 1]->Width() + 20);
      EXPECT_EQ(shown[i]->Top(), shown[0]->Top());
    }
    EXPECT_LE(shown.back()->Left() + shown.back()->Width(), dlg->ClientWidth());
  }
}

TEST(SaveLoseCancelTest, LongMessageWrapsInHalfTheScreen) {
  std::string message;
  // Sixty times 16 characters make 960, far too long for one line in half a screen.
  for (int i = 0; i < 60; ++i) message += "unsaved changes ";
  ui::TOwned<TDlgSaveLoseCanc> dlg(ui::Create<TDlgSaveLoseCanc>(nullptr));
  dlg->Setup(message, 0, ui::TMsgDlgType::mtConfirmation, "");
  EXPECT_LE(dlg->lblMsg->Width(), ui::Screen().Width / 2);
  // A label more than three lines high shows that the text was wrapped and not cut at the width
  // limit.
  EXPECT_GT(dlg->lblMsg->Height(), 3 * TextHeightPx(dlg->Font()));
  // The text panel must end 20 pixels before the right edge of the window, so the window takes its
  // width from the text here. The buttons start below the panel.
  EXPECT_EQ(dlg->pnlTextBorder->Left() + dlg->pnlTextBorder->Width(), dlg->ClientWidth() - 20);
  EXPECT_GE(dlg->btnSave->Top(), dlg->pnlTextBorder->Top() + dlg->pnlTextBorder->Height());
}

TEST(SaveLoseCancelTest, AnswersComeBackAndEnterPressesNothing) {
  {
    TModalScript modal;
    modal.On<TDlgSaveLoseCanc>([](TDlgSaveLoseCanc& dlg) {
      // The focus starts on the text panel and not on a button, so a Return pressed out of habit
      // answers nothing and the dialog stays open until lose is clicked.
      EXPECT_EQ(dlg.ActiveControl(), dlg.pnlTextBorder);
      dlg.pnlTextBorder->UserKey(ui::vk::Return);
      EXPECT_EQ(dlg.ModalResult(), ui::mrNone);
      dlg.btnLose->Click();
    });
    // Losing the changes is reported as mrNo, which is the value callers have to test for.
    EXPECT_EQ(TDlgSaveLoseCanc::AskSaveLoseCancel("Save?", ui::TMsgDlgType::mtWarning), ui::mrNo);
  }
  TModalScript modal;
  modal.On<TDlgSaveLoseCanc>([](TDlgSaveLoseCanc& dlg) {
    // This call offers no saving, so only lose and cancel are left to answer with.
    EXPECT_FALSE(dlg.btnSave->Visible());
    dlg.btnCancel->Click();
  });
  EXPECT_EQ(TDlgSaveLoseCanc::AskLoseCancel("Lose?", ui::TMsgDlgType::mtWarning, "Close"), ui::mrCancel);
}

}  // namespace
