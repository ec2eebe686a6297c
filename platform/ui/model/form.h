#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/model/control.h"
#include "platform/ui/controls/picture.h"

namespace ui {

class TMainMenu;
class TMenuItem;
class TCanvas;
class TButton;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum class TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// The buttons of the title bar; the close box goes with the system menu.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
constexpr TBorderIcons kDefaultBorderIcons = biSystemMenu | biMinimize | biMaximize;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TShortCutEvent = std::function<void(int key, TShiftState shift, bool& handled)>;

struct TSizeConstraints {
  int MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;
};

// A window. Screens derive from it and build their controls in the constructor; OnCreate runs from
// AfterConstruction (ui::Create, Application().CreateForm) or, at the latest, before the first Show.
// A form given a parent is embedded in that control (its border is not shown) and shares the focus of the
// host form.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TPosition Position() const { return position_; }
  void SetPosition(TPosition p);
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TSizeConstraints Constraints;
  bool KeyPreview = false;
  // Escape that nothing else takes closes the form (a screen without a Cancel or Close button of its own).
  bool EscapeCloses = false;
  // A modal form that marks no default or cancel button has its buttons captioned OK and Cancel for the Enter and
  // Escape that its controls leave, as the window system's dialogs have; off for forms with key rules of their own.
  bool DialogButtonsByCaption = true;

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);  // OnExit of the old one (may raise and keep focus), OnEnter of the new
  // While the exits of a focus change run, the control taking the focus; else null.
  TControl* FocusTarget() const { return focusTarget_; }
  void SelectNext(TControl* current, bool forward = true);

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  bool IsModal() const { return modal_; }
  bool Active() const;

  void SetVisible(bool visible) override;
  // A top-level form grows to what its controls need and stays inside the screen; showing it does this.
  void FitToScreen();
  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form, lets the application's modal runner drive it until a modal result is set and the
  // form agrees to close, hides it and returns the result.
  TModalResult ShowModal();
  // Closes as the toolkit does: a modal form gets mrCancel; otherwise OnCloseQuery may refuse and OnClose
  // picks hide (default), free (deferred to the next ProcessMessages) or nothing.
  void Close();
  bool CloseQuery();
  void Release();  // frees the form from the message loop, after the current handler returns
  void Activate();  // brings it to the front and makes it the active form
  void Paint();     // the renderer (or a test) paints: OnPaint, drawing on Canvas (which starts empty)
  TCanvas& Canvas();
  TPicture Icon;  // the window's own icon (else the application's); call Invalidate after changing it

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint, OnDestroy;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TShortCutEvent OnShortCut;

  // User actions on the window frame.
  void UserClose();      // the close box, Alt+F4
  void UserActivate();   // the user clicks into the window
  void UserMinimize() { SetWindowState(TWindowState::wsMinimized); }
  void UserMaximize() { SetWindowState(TWindowState::wsMaximized); }
  void UserRestore() { SetWindowState(TWindowState::wsNormal); }

  // Key routing for a control of this form: shortcuts of the menu, pop-up menus and actions first, then
  // the form's dialog keys (Tab, Enter for the default button, Esc for the cancel button), then with
  // KeyPreview the form's OnKeyDown, then the control's, and last Alt with the letter or digit a caption marks
  // with '&' (DialogChar). Returns true when the key was consumed.
  void RouteKeyDown(TControl* target, int& key, TShiftState shift);
  // Alt with the letter or digit the caption of a main-menu entry marks, when no control's caption marks it:
  // that entry drops down (MenuDropDown). True when one did.
  bool DropDownMenuByKey(int key);
  // The program's answer to a key that went down in a form and that no handler, control or anything before it
  // took (a handler takes a key by setting it to 0): keys every screen shares.
  static std::function<void(TForm& form, int& key, TShiftState shift)>& UnhandledKeyDown();
  void RouteKeyPress(TControl* target, char32_t& key);
  bool IsShortCut(int key, TShiftState shift);
  // The buttons Enter and Escape press: the shown, enabled one marked Default (Cancel); on a modal form that
  // marks none, its button captioned OK (Cancel) (see DialogButtonsByCaption). Null when there is none.
  TButton* DefaultButton();
  TButton* CancelButton();

  // Internal.
  // Set by the renderer of a window: how far the client area lies from the window's Left and Top (the frame the
  // window system draws and the menu bar). ClientToScreen adds it; without it the two are taken to coincide.
  std::function<TPoint()> ClientOffsetInWindow;
  // Set by the renderer of a window with a menu bar: drops down (or, for an entry without items, chooses) a
  // top-level entry of the main menu, as the keyboard opens it. False when the bar does not show the entry.
  std::function<bool(TMenuItem& item)> MenuDropDown;
  void DoActivate();
  void DoDeactivate();
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  bool DialogKey(TControl* target, int key, TShiftState shift);
  // The shown, enabled control whose caption marks the key (a letter or digit) acts as a click on it would: a
  // button, check box or radio button is clicked, a page's tab chosen, a label's focus control focused.
  bool DialogChar(int key);

 private:
  void FocusFirst();
  TPosition position_ = TPosition::poDesigned;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = kDefaultBorderIcons;
  TMainMenu* menu_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
  TControl* activeControl_ = nullptr;
  TControl* focusTarget_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false, created_ = false, destroyed_ = false, released_ = false, showing_ = false;
};

}  // namespace ui
