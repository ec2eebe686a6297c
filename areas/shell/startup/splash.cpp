/*
 * Shows a splash window while the program starts and a small progress window while it closes. One
 * splash lives at a time, held by a file-local pointer: ShowSplash makes it, and
 * CloseSplashWhenDone pumps messages until the window's three-second timer has run, then frees it.
 * The timer stops itself on its first tick, and that stopped state is what the wait looks at.
 */
#include "areas/shell/startup/splash.h"

#include <chrono>
#include <thread>

#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/form_placement.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"

namespace shell {

namespace {

TfrmSplash* splash = nullptr;

}  // namespace

TfrmSpl::TfrmSpl(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSpl");
  SetCaption("Splash");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetColor(ui::clWhite);
  SetPosition(ui::TPosition::poScreenCenter);
  Image1 = PlaceControl<ui::TImage>(this, this, "Image1", 0, 0, 433, 290);
  Image1->SetCursor(ui::crHourGlass);
  Image1->Stretch = true;
  Image1->Transparent = true;
  Label1 = PlaceControl<ui::TLabel>(this, this, "Label1", 8, 230, 417, 16);
  Label2 = PlaceControl<ui::TLabel>(this, this, "Label2", 8, 248, 417, 16);
  Label3 = PlaceControl<ui::TLabel>(this, this, "Label3", 8, 266, 417, 16);
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
}

void TfrmSpl::FormCreate() { SetFont(ui::TFont{}); }

TfrmSplash::TfrmSplash(ui::TComponent* owner) : TfrmSpl(owner) {
  SetName("frmSplash");
  SetColor(ui::clSilver);
  SetClientWidth(433);
  SetClientHeight(290);
  Image1->SetVisible(false);
  Timer = new ui::TTimer(this);
  Timer->SetName("Timer");
  Timer->SetInterval(3000);
  Timer->OnTimer = [this](ui::TComponent*) { TimerTimer(); };
  Timer->SetEnabled(true);
  // Takes the place of the handler the base constructor set, so FormCreate calls
  // TfrmSpl::FormCreate itself to keep the font reset.
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
}

void TfrmSplash::FormCreate() {
  TfrmSpl::FormCreate();
  const std::string picture = os::ProgramFolderFile("Splash.jpg");
  if (os::FileExists(picture)) {
    try {
      Image1->LoadFromFile(picture);
      Image1->SetVisible(true);
      Image1->Refresh();
    } catch (const std::exception&) {
      // Without its picture the splash stays a plain grey window.
    }
  }
  coreui::CenterFormOnMainForm(this);
  for (ui::TLabel* label : {Label1, Label2, Label3}) label->SetVisible(false);
}

void TfrmSplash::TimerTimer() { Timer->SetEnabled(false); }

TfrmSplash* SplashWindow() { return splash; }

void ShowSplash() {
  if (!splash) {
    splash = ui::Create<TfrmSplash>(&ui::Application());
    splash->SetCaption(ui::Application().Title());
  }
  splash->Show();
  // Draws the window at once instead of leaving it to a message loop that start-up work may hold
  // up.
  splash->Repaint();
}

void CloseSplashWhenDone() {
  if (!splash) return;
  // Headless, nothing runs the timer and nobody sees the window: there is nothing to wait for.
  while (splash->Timer->Enabled() && ui::Application().OnProcessMessages) {
    // The tick arrives through the message queue, so without pumping here the timer would stay
    // enabled and the loop would not end.
    ui::Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  TfrmSplash* window = splash;
  // Cleared before the window goes, so SplashWindow cannot hand out one that is being freed.
  splash = nullptr;
  window->Free();
}

TfrmCloseVyx::TfrmCloseVyx(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCloseVyx");
  SetCaption("Closing Vyx Manufacturing");
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetClientWidth(320);
  SetClientHeight(70);
  Label1 = PlaceControl<ui::TLabel>(this, this, "Label1", 16, 12, 288, 17);
  Label1->SetCaption("Closing, Please Wait.......");
  CloseProgress = PlaceControl<ui::TProgressBar>(this, this, "CloseProgress", 0, 50, 320, 20);
  CloseProgress->SetAlign(ui::TAlign::alBottom);
  CloseProgress->SetMin(0);
  // From 0 with a step of 1, the bar is full after 56 calls of StepCloseProgress.
  CloseProgress->SetMax(56);
  CloseProgress->Step = 1;
}

void StepCloseProgress(TfrmCloseVyx& window) { window.CloseProgress->StepIt(); }

}  // namespace shell
