#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/window_messages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  isForm_ = true;
  TControl::SetVisible(false);
  SetBounds(0, 0, 640, 480);
  Application().AddForm(this);
}

TForm::~TForm() {
  // A plain delete: the derived part is gone, so none of the form's handlers may run (OnDestroy, OnDeactivate);
  // the end is still announced while this is a form, so that its window and peers go before their model does.
  destroyed_ = true;
  if (!IsDestroying()) TWinControl::BeforeDestruction();
  Application().RemoveForm(this);
  // What is left of it is a bare control.
  isForm_ = false;
}

void TForm::AfterConstruction() {
  if (!created_) DoCreate();
}

void TForm::BeforeDestruction() {
  if (!destroyed_) {
    destroyed_ = true;
    if (Application().ActiveForm() == this) Application().SetActiveForm(nullptr);
    if (OnDestroy) OnDestroy(this);
  }
  TWinControl::BeforeDestruction();
}

void TForm::DoCreate() {
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TForm::SetPosition(TPosition p) {
  if (p == position_) return;
  position_ = p;
  Changed(TProp::Position);
}

void TForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  Changed(TProp::WindowState);
}

void TForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  Changed(TProp::FormStyle);
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  Changed(TProp::BorderStyle);
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  Changed(TProp::BorderStyle);
}

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  menu_ = menu;
  if (menu) menu->FreeNotification(this);
  Changed(TProp::Menu);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component == menu_) menu_ = nullptr;
  TWinControl::Notification(component, operation);
}

namespace {
// Set when an exit handler puts the focus back on the control being left (a failed check on its field): the
// change under way then stops and the focus stays, as the toolkit does.
bool focusKeptByExit = false;
}  // namespace

void TForm::SetActiveControl(TControl* control) {
  if (Parent() && TopForm() != this) {
    TopForm()->SetActiveControl(control);
    return;
  }
  if (control == activeControl_) {
    if (focusTarget_ && control != focusTarget_) focusKeptByExit = true;
    return;
  }
  TControl* old = activeControl_;
  // Containers (group boxes, panels, pages) hear of the focus coming into or leaving what they hold: the
  // ones around the old control but not the new one exit, inner first, after the control itself; the ones
  // around the new control but not the old one enter, outer first, before it.
  auto holds = [](TControl* container, TControl* c) {
    for (; c; c = c->Parent())
      if (c == container) return true;
    return false;
  };
  auto containers = [this, &holds](TControl* c, TControl* other) {
    std::vector<TControl*> list;
    for (TControl* p = c ? c->Parent() : nullptr; p && p != this && !p->IsForm(); p = p->Parent())
      if (!holds(p, other) && !p->IsDestroying()) list.push_back(p);
    return list;
  };
  // An OnExit that raises keeps the focus where it is, as the toolkit does. A control whose own child takes
  // the focus (a grid's cell editor) keeps it as far as its exit and enter go, both ways.
  if (old && !old->IsDestroying()) {
    struct TTarget {
      TControl*& slot;
      ~TTarget() { slot = nullptr; }
    } target{focusTarget_ = control};
    focusKeptByExit = false;
    if (!holds(old, control)) old->DoExit();
    for (TControl* p : containers(old, control)) {
      if (focusKeptByExit) break;
      p->DoExit();
    }
    if (focusKeptByExit) {
      focusKeptByExit = false;
      return;
    }
  }
  activeControl_ = control;
  if (old && !old->IsDestroying()) old->Changed(TProp::Focus);
  Changed(TProp::Focus, control);
  if (control) {
    control->Changed(TProp::Focus);
    auto entered = containers(control, old && !old->IsDestroying() ? old : nullptr);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) (*it)->DoEnter();
    if (!old || old->IsDestroying() || !holds(control, old)) control->DoEnter();
  }
}

void TForm::FocusFirst() {
  for (TControl* c : TabOrderList(this))
    if (c->CanFocus()) {
      SetActiveControl(c);
      return;
    }
}

void TForm::SelectNext(TControl* current, bool forward) {
  auto list = TabOrderList(this);
  std::erase_if(list, [](TControl* c) { return !c->CanFocus(); });
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), current);
  int n = static_cast<int>(list.size());
  int i = it == list.end() ? (forward ? -1 : 0) : static_cast<int>(it - list.begin());
  i = ((forward ? i + 1 : i - 1) % n + n) % n;
  SetActiveControl(list[static_cast<size_t>(i)]);
}

void TForm::SetModalResult(TModalResult result) {
  if (result == modalResult_) return;
  modalResult_ = result;
  Changed(TProp::ModalResult);
}

bool TForm::Active() const { return Application().ActiveForm() == this; }

namespace {

// What the children of a control need of its client area for all of them to show whole: fixed children
// their right (bottom) edge, anchored ones their margin, stretching and aligned ones what their own children
// need. Scrolling controls need nothing of their contents.
bool FormFitScrolls(const TControl& c) {
  return dynamic_cast<const TScrollBox*>(&c) || dynamic_cast<const TDBGrid*>(&c);
}

int FormFitNeed(const TControl& c, bool across);

int FormFitOuter(const TControl& child, bool across) {
  const int frame = across ? child.Width() - child.ClientWidth() : child.Height() - child.ClientHeight();
  return frame + FormFitNeed(child, across);
}

int FormFitNeed(const TControl& c, bool across) {
  if (FormFitScrolls(c)) return 0;
  const int clientSize = across ? c.ClientWidth() : c.ClientHeight();
  int fixed = 0, sides = 0, spans = 0, client = 0;
  for (int i = 0; i < c.ControlCount(); ++i) {
    const TControl& ch = *c.Controls(i);
    const bool sheet = dynamic_cast<const TTabSheet*>(&ch) != nullptr;
    if (!ch.Visible() && !sheet) continue;
    const TAlign align = ch.Align();
    if (sheet || align == TAlign::alClient) {
      client = std::max(client, FormFitOuter(ch, across));
      continue;
    }
    const bool spanning = across ? align == TAlign::alTop || align == TAlign::alBottom
                                 : align == TAlign::alLeft || align == TAlign::alRight;
    const bool stacked = across ? align == TAlign::alLeft || align == TAlign::alRight
                                : align == TAlign::alTop || align == TAlign::alBottom;
    if (spanning) {
      spans = std::max(spans, FormFitOuter(ch, across));
      continue;
    }
    if (stacked) {
      sides += across ? ch.Width() : ch.Height();
      continue;
    }
    const int pos = across ? ch.Left() : ch.Top();
    const int size = across ? ch.Width() : ch.Height();
    const bool nearAnchor = ch.Anchors() & (across ? akLeft : akTop);
    const bool farAnchor = ch.Anchors() & (across ? akRight : akBottom);
    const int margin = std::max(0, clientSize - pos - size);
    if (nearAnchor && farAnchor) fixed = std::max(fixed, pos + FormFitOuter(ch, across) + margin);
    else if (farAnchor) fixed = std::max(fixed, size + margin);
    else fixed = std::max(fixed, pos + size);
  }
  return std::max({fixed, spans, sides + client});
}

}  // namespace

void TForm::FitToScreen() {
  const int frameW = Width() - ClientWidth(), frameH = Height() - ClientHeight();
  // The title bar and a menu take some of the screen's height besides the form's own frame.
  const int maxW = std::max(100, Screen().Width - frameW), maxH = std::max(100, Screen().Height - frameH - 60);
  int w = std::min(std::max(ClientWidth(), FormFitNeed(*this, true)), maxW);
  int h = std::min(std::max(ClientHeight(), FormFitNeed(*this, false)), maxH);
  // A form with a largest size never fits itself beyond it.
  if (Constraints.MaxWidth > 0) w = std::min(w, std::max(ClientWidth(), Constraints.MaxWidth));
  if (Constraints.MaxHeight > 0) h = std::min(h, std::max(ClientHeight(), Constraints.MaxHeight));
  if (w != ClientWidth() || h != ClientHeight()) SetBounds(Left(), Top(), w + frameW, h + frameH);
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    if (!created_) DoCreate();
    if (!Parent()) FitToScreen();
    TControl::SetVisible(true);
    DoShow();
    if (!Parent()) Activate();
  } else {
    DoHide();
    TControl::SetVisible(false);
    if (Application().ActiveForm() == this) {
      // Activation passes to the most recently created visible window, as the window manager would.
      TForm* next = nullptr;
      for (int i = Application().FormCount() - 1; i >= 0; --i) {
        TForm* f = Application().Forms(i);
        if (f != this && f->Visible() && !f->Parent()) {
          next = f;
          break;
        }
      }
      Application().SetActiveForm(next);
    }
  }
}

void TForm::DoShow() {
  if (OnShow && EventsLive()) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide && EventsLive()) OnHide(this);
}

void TForm::Show() {
  SetVisible(true);
  if (!Parent()) Activate();
}

void TForm::Activate() {
  if (Parent()) {
    if (TForm* top = TopForm(); top && top != this) top->Activate();
    return;
  }
  Application().SetActiveForm(this);
}

void TForm::DoActivate() {
  if (OnActivate && EventsLive()) OnActivate(this);
  if (!activeControl_) FocusFirst();
}

void TForm::DoDeactivate() {
  if (OnDeactivate && EventsLive()) OnDeactivate(this);
}

TModalResult TForm::ShowModal() {
  if (Visible()) throw EInvalidOperation("Cannot make a visible window modal");
  TForm* previous = Application().ActiveForm();
  modal_ = true;
  modalResult_ = mrNone;
  TCloseAction action = TCloseAction::caHide;
  // A handler inside the loop may free the form: the loop then ends, and nothing here may touch it again.
  auto freed = std::make_shared<bool>(false);
  const int watch = Subscribe([freed](TComponent&, const TChange& change) {
    if (change.prop == TProp::Destroying) *freed = true;
  });
  try {
    Show();
    // Closes refused one after another with no person acting in between: a program's loop, stopped.
    for (int programRefusals = 0;;) {
      const uint64_t inputs = Application().PersonInputs();
      if (modalResult_ == mrNone) {
        if (!Application().ModalRunner)
          throw EInvalidOperation("No modal loop is installed to run the form " + ClassName());
        Application().ModalRunner(*this);
        if (*freed) return mrCancel;
      }
      if (modalResult_ == mrNone)
        throw EInvalidOperation("The modal form " + ClassName() + " was left without a modal result");
      action = TCloseAction::caHide;
      bool canClose = CloseQuery();
      if (canClose) DoClose(action);
      if (canClose && action != TCloseAction::caNone) break;
      SetModalResult(mrNone);
      programRefusals = Application().PersonInputs() == inputs ? programRefusals + 1 : 0;
      if (programRefusals > 50) throw EInvalidOperation("The modal form " + ClassName() + " refuses to close");
    }
  } catch (...) {
    if (*freed) throw;
    Unsubscribe(watch);
    modal_ = false;
    if (Visible()) SetVisible(false);
    throw;
  }
  Unsubscribe(watch);
  TModalResult result = modalResult_;
  modal_ = false;
  SetVisible(false);
  if (previous && previous != this && previous->Visible()) Application().SetActiveForm(previous);
  if (action == TCloseAction::caFree) Release();
  return result;
}

static bool EmbeddedCloseQuery(TControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->IsForm()) {
      if (!static_cast<TForm*>(c)->CloseQuery()) return false;
    } else if (!EmbeddedCloseQuery(c)) {
      return false;
    }
  }
  return true;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  // Embedded forms are asked too: a screen hosted in a panel may refuse its host's closing.
  if (!EmbeddedCloseQuery(this)) return false;
  if (OnCloseQuery && EventsLive()) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose && EventsLive()) OnClose(this, action);
}

void TForm::Close() {
  ReportWindowMessage(this, wm::Close);
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  if (Application().MainForm() == this) {
    // Closing the main form ends the program.
    SetVisible(false);
    Application().Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caHide: SetVisible(false); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    case TCloseAction::caFree:
      SetVisible(false);
      Release();
      break;
    default: break;
  }
}

void TForm::Release() {
  if (released_) return;
  released_ = true;
  ReportWindowMessage(this, wm::CmRelease);
  Application().ReleaseLater(this);
}

void TForm::Paint() {
  Application().RunUserAction(this, [this] {
    Canvas().Clear();
    if (OnPaint && EventsLive()) OnPaint(this);
  });
}

TCanvas& TForm::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  return *canvas_;
}

void TForm::UserClose() {
  Application().RunUserAction(this, [this] { Close(); });
}

void TForm::UserActivate() {
  Application().RunUserAction(this, [this] { Activate(); });
}

bool TForm::IsShortCut(int key, TShiftState shift) {
  if (OnShortCut && EventsLive()) {
    bool handled = false;
    OnShortCut(key, shift, handled);
    if (handled) return true;
  }
  if (menu_ && menu_->IsShortCut(key, shift)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TActionList*>(Components(i)); list && list->IsShortCut(key, shift)) return true;
  return false;
}

static TButton* FindButton(TControl* root, bool cancel) {
  for (int i = 0; i < root->ControlCount(); ++i) {
    TControl* c = root->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c); b && (cancel ? b->Cancel() : b->Default()) && b->Showing() &&
                                             b->EnabledChain())
      return b;
    if (TButton* inner = FindButton(c, cancel)) return inner;
  }
  return nullptr;
}

// A button, shown and enabled, whose caption reads `wanted` once its '&' marks are taken out, letter case aside.
static TButton* FindButtonCaptioned(TControl* root, std::string_view wanted) {
  for (int i = 0; i < root->ControlCount(); ++i) {
    TControl* c = root->Controls(i);
    if (!c->Showing()) continue;
    if (auto* b = dynamic_cast<TButton*>(c); b && b->EnabledChain()) {
      std::string plain;
      for (char ch : b->Caption())
        if (ch != '&') plain += ch;
      if (base::SameText(base::Trim(plain), wanted)) return b;
    }
    if (TButton* inner = FindButtonCaptioned(c, wanted)) return inner;
  }
  return nullptr;
}

// A modal form that names no default or cancel button has its OK and Cancel buttons for Enter and Escape, as
// the window system's dialogs have theirs.
TButton* TForm::DefaultButton() {
  if (TButton* b = FindButton(this, false)) return b;
  return modal_ && DialogButtonsByCaption ? FindButtonCaptioned(this, "OK") : nullptr;
}

TButton* TForm::CancelButton() {
  if (TButton* b = FindButton(this, true)) return b;
  return modal_ && DialogButtonsByCaption ? FindButtonCaptioned(this, "Cancel") : nullptr;
}

// The letter or digit a caption marks with '&' ("Ne&w Line": 'W'), as its key code; 0 when it marks none.
static int AcceleratorKey(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char c = caption[i + 1];
    if (c == '&') {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

// The first control under root, in the order of its children, that the key's caption mark names.
static bool ActOnAccelerator(TControl* root, int key) {
  for (int i = 0; i < root->ControlCount(); ++i) {
    TControl* c = root->Controls(i);
    if (!c->Showing()) continue;
    if (auto* pages = dynamic_cast<TPageControl*>(c); pages && pages->EnabledChain()) {
      for (int p = 0; p < pages->PageCount(); ++p) {
        TTabSheet* page = pages->Pages(p);
        if (page->TabVisible() && AcceleratorKey(page->Caption()) == key) {
          if (page != pages->ActivePage()) pages->UserSelectPage(page);
          return true;
        }
      }
    }
    if (c->EnabledChain() && AcceleratorKey(c->Caption()) == key) {
      if (dynamic_cast<TButton*>(c) || dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c) ||
          dynamic_cast<TSpeedButton*>(c)) {
        c->UserClick();
        return true;
      }
      if (auto* label = dynamic_cast<TLabel*>(c); label && label->FocusControl && label->FocusControl->CanFocus()) {
        label->FocusControl->SetFocus();
        return true;
      }
    }
    if (ActOnAccelerator(c, key)) return true;
  }
  return false;
}

bool TForm::DialogChar(int key) { return ActOnAccelerator(this, key); }

bool TForm::DropDownMenuByKey(int key) {
  if (!menu_ || !MenuDropDown) return false;
  TMenuItem* root = menu_->Items();
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (item->Visible() && item->Enabled() && AcceleratorKey(item->Caption()) == key) return MenuDropDown(*item);
  }
  return false;
}

bool TForm::DialogKey(TControl* target, int key, TShiftState shift) {
  switch (key) {
    case vk::Tab:
      if (shift & ssAlt) return false;
      // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the page control the focus is on or in.
      if (shift & ssCtrl) {
        for (TControl* c = target; c; c = c->Parent())
          if (auto* pages = dynamic_cast<TPageControl*>(c)) {
            pages->SelectNextPage(!(shift & ssShift));
            return true;
          }
        return false;
      }
      SelectNext(target, !(shift & ssShift));
      return true;
    case vk::Return: {
      auto* focusedButton = dynamic_cast<TButton*>(target);
      TButton* b = focusedButton ? focusedButton : FindButton(this, false);
      if (!b) return false;
      b->Click();
      return true;
    }
    case vk::Escape: {
      TButton* b = FindButton(this, true);
      if (!b) return false;
      b->Click();
      return true;
    }
    case vk::Left:
    case vk::Up:
    case vk::Right:
    case vk::Down:
      if (target == this) return false;
      SelectNext(target, key == vk::Right || key == vk::Down);
      return true;
    default: return false;
  }
}

void TForm::RouteKeyDown(TControl* target, int& key, TShiftState shift) {
  if (IsShortCut(key, shift)) {
    key = 0;
    return;
  }
  for (TControl* c = target; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(key, shift)) {
      key = 0;
      return;
    }
  if (!target->WantsKey(key, shift) && DialogKey(target, key, shift)) {
    key = 0;
    return;
  }
  if (KeyPreview && target != this && OnKeyDown && EventsLive()) {
    OnKeyDown(this, key, shift);
    if (!key) return;
  }
  if (target->OnKeyDown && target->EventsLive()) {
    target->OnKeyDown(target, key, shift);
    if (!key) return;
  }
  target->KeyDown(key, shift);
  // Alt with a letter or digit that nothing took: the control whose caption marks it.
  const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (key && letterOrDigit && (shift & ssAlt) && !(shift & ssCtrl) && (DialogChar(key) || DropDownMenuByKey(key)))
    key = 0;
  // Enter and Escape that neither the control nor the form's handlers took: the dialog's OK or Cancel by its
  // caption, or the close of a screen that Escape closes.
  if ((key == vk::Return || key == vk::Escape) && !(shift & (ssCtrl | ssAlt)) && !target->WantsKey(key, shift)) {
    if (TButton* b = key == vk::Return ? DefaultButton() : CancelButton()) {
      // A control that hears typed characters gets its Enter or Escape first, as it would in a dialog without such
      // buttons (a search box searches on Enter); only what it leaves presses the button.
      const bool heard = (target->OnKeyPress && target->EventsLive()) ||
                         (KeyPreview && target != this && OnKeyPress && EventsLive());
      char32_t ch = key == vk::Return ? U'\r' : 27;
      if (heard) RouteKeyPress(target, ch);
      if (ch) b->Click();
      key = 0;
    } else if (key == vk::Escape && EscapeCloses) {
      Close();
      key = 0;
    }
  }
  // The program's answer follows whatever handler saw the key and left it.
  if (key && UnhandledKeyDown()) UnhandledKeyDown()(*this, key, shift);
}

std::function<void(TForm& form, int& key, TShiftState shift)>& TForm::UnhandledKeyDown() {
  static std::function<void(TForm&, int&, TShiftState)> handler;
  return handler;
}

void TForm::RouteKeyPress(TControl* target, char32_t& key) {
  if (KeyPreview && target != this && OnKeyPress && EventsLive()) {
    OnKeyPress(this, key);
    if (!key) return;
  }
  if (target->OnKeyPress && target->EventsLive()) {
    target->OnKeyPress(target, key);
    if (!key) return;
  }
  target->KeyPress(key);
}

}  // namespace ui
