/*
 * Implements the visual control: its place in the parent tree, its layout, its focus and the input
 * a person gives it. Setters leave early on an equal value, then store, report through Changed
 * and, where the layout depends on it, have the parent realign. SetBounds and Realign call each
 * other down the tree, held in check by the aligning_ flag. The User... methods are the entry
 * points for input; they run inside the application's RunUserAction, so that handler exceptions
 * end in one place, and pass keys through the outermost form when there is one. The UTF-8 helpers
 * at the end serve typed text.
 */
#include "platform/ui/model/control.h"
#include "platform/ui/model/window_messages.h"

#include <algorithm>

#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/menus.h"

namespace ui {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // A plain delete skipped Free: the end is announced here, while observers (a renderer walking the children)
  // still meet a whole control, not the bare component ~TComponent would leave them.
  if (!IsDestroying()) TControl::BeforeDestruction();
  // The toolkit frees child controls with their parent, whoever owns them.
  while (!controls_.empty()) controls_.back()->Free();
  // This also ends the loop above: each freed child gets here and takes itself out of its parent's
  // list.
  if (parent_) SetParent(nullptr);
}

void TControl::BeforeDestruction() {
  // The focus goes first, while this control is not yet marked as being destroyed and EventsLive
  // can still be true.
  if (TForm* form = TopForm(); form && form != this && form->ActiveControl() == this) form->SetActiveControl(nullptr);
  TComponent::BeforeDestruction();
}

bool TControl::EventsLive() const {
  // Each step up the parents also checks that parent's chain of owners, so a dying form silences
  // controls it holds but does not own.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->TComponent::EventsLive()) return false;
  return true;
}

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    TControl* old = parent_;
    // The form must be looked up while parent_ is still set. The focus is dropped when it is on
    // this control or anywhere inside it.
    if (TForm* form = TopForm()) {
      for (TControl* c = form->ActiveControl(); c; c = c->parent_)
        if (c == this) {
          form->SetActiveControl(nullptr);
          break;
        }
    }
    auto it = std::find(old->controls_.begin(), old->controls_.end(), this);
    // The position is taken before the erase, because ChildRemoved reports where the child was.
    int index = static_cast<int>(it - old->controls_.begin());
    if (it != old->controls_.end()) old->controls_.erase(it);
    parent_ = nullptr;
    old->Changed(TProp::ChildRemoved, this, index);
    old->Realign();
  }
  if (parent) {
    if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
    parent_ = parent;
    parent->controls_.push_back(this);
    // Beside siblings with orders 0, 1 and 4 the newcomer gets 5; a first child gets 0.
    int order = 0;  // a control joining a parent goes last in its tab order
    for (TControl* c : parent->controls_)
      if (c != this) order = std::max(order, c->tabOrder_ + 1);
    tabOrder_ = order;
    parent->Changed(TProp::ChildAdded, this, static_cast<int>(parent->controls_.size()) - 1);
    parent->Realign();
  }
  // The bounds are reported even with unchanged numbers, since they now count from another
  // parent's corner.
  Changed(TProp::Bounds);
}

TForm* TControl::ParentForm() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->IsForm()) return static_cast<TForm*>(const_cast<TControl*>(c));
  return nullptr;
}

// Differs from ParentForm when a form sits inside another: that one stops at the nearest form,
// this one goes on to the outermost, whose ActiveControl holds the focus for the whole tree.
TForm* TControl::TopForm() const {
  TForm* top = nullptr;
  for (const TControl* c = this; c; c = c->parent_)
    if (c->IsForm()) top = static_cast<TForm*>(const_cast<TControl*>(c));
  return top;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(TProp::Visible);
  if (parent_) {
    parent_->ChildVisibilityChanged(this);
    // Hidden children take no part in alignment, so their siblings have to share the space anew.
    parent_->Realign();
  }
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

// Changes this control's own flag alone; children keep theirs, and EnabledChain combines them when
// input arrives.
void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  ReportWindowMessage(this, wm::Enable, enabled ? 1 : 0);
  Changed(TProp::Enabled);
}

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(TProp::Caption);
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed(TProp::Hint);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Taken before the fields are overwritten; the anchored children are moved by these differences.
  int dw = width - width_, dh = height - height_;
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Changed(TProp::Bounds);
  if (dw || dh) {
    // Anchored children move first, then aligned ones fill what the new size leaves, so Resized
    // and OnResize find the children already in place.
    AdjustAnchored(dw, dh);
    Realign();
    Resized();
    if (OnResize && EventsLive()) OnResize(this);
  }
  // An aligned control does not keep bounds of its own choosing: the parent lays it out again.
  // When the parent's Realign is itself the caller, its aligning_ flag makes this call return at
  // once.
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

// Adds up the offsets to the top. Point (5, 5) of a control at (10, 20) on a form at (100, 100)
// with a client offset of (4, 23) gives (119, 148).
TPoint TControl::ClientToScreen(TPoint p) const {
  for (const TControl* c = this; c; c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
    // A window's Left and Top are its frame's corner; its client area lies inside the frame and under its menu.
    if (!c->parent_)
      if (auto* form = dynamic_cast<const TForm*>(c); form && form->ClientOffsetInWindow) {
        const TPoint offset = form->ClientOffsetInWindow();
        p.X += offset.X;
        p.Y += offset.Y;
      }
  }
  return p;
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  const TAlign previous = align_;
  align_ = align;
  Changed(TProp::Align);
  AlignChanged(previous);
  // Needed for a change to alNone too, as the space given up goes to the remaining aligned
  // children.
  if (parent_) parent_->Realign();
}

// Nothing moves now; the new anchors count from the parent's next change of size.
void TControl::SetAnchors(TAnchors anchors) {
  if (anchors == anchors_) return;
  anchors_ = anchors;
  Changed(TProp::Anchors);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed(TProp::Color);
}

void TControl::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Changed(TProp::Font);
}

// Works on a copy and goes through SetFont, which compares the whole font and reports a real
// change.
void TControl::SetFontStyle(TFontStyles style) {
  TFont f = font_;
  f.Style = style;
  SetFont(f);
}

void TControl::SetFontColor(TColor color) {
  TFont f = font_;
  f.Color = color;
  SetFont(f);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Changed(TProp::Cursor);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  popupMenu_ = menu;
  // The menu can be freed before this control, which is then told through Notification.
  if (menu) menu->FreeNotification(this);
  Changed(TProp::Popup);
}

void TControl::SetTabOrder(int order) {
  if (order == tabOrder_) return;
  if (parent_) {
    // Keep the siblings' orders a permutation: the others shift around the new place.
    std::vector<TControl*> sorted(parent_->controls_);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->tabOrder_ < b->tabOrder_; });
    std::erase(sorted, this);
    // The list no longer holds this control, so its size is the last valid place. With A, B, C at
    // 0, 1, 2, moving C to 0 gives C, A, B and three reports; moving C to 99 is clamped to 2 and
    // reports nothing.
    order = std::clamp(order, 0, static_cast<int>(sorted.size()));
    sorted.insert(sorted.begin() + order, this);
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
      if (sorted[i]->tabOrder_ != i) {
        sorted[i]->tabOrder_ = i;
        sorted[i]->Changed(TProp::TabOrder);
      }
  } else {
    tabOrder_ = order;
    Changed(TProp::TabOrder);
  }
}

bool TControl::CanFocus() const {
  if (!IsFocusable()) return false;
  // Up to the form: the form itself may still be hidden (focus set before Show takes effect on Show).
  for (const TControl* c = this; c; c = c->parent_) {
    // Just the outermost form is exempt; a form placed inside a parent must be visible and enabled
    // like other controls.
    if (c->IsForm() && !c->parent_) break;
    if (!c->visible_ || !c->enabled_) return false;
  }
  return true;
}

bool TControl::Focused() const {
  TForm* form = TopForm();
  return form && form->ActiveControl() == this;
}

void TControl::SetFocus() {
  // A top-level window has no form above it to hold the focus, so it is activated instead.
  if (IsForm() && !parent_) {
    static_cast<TForm*>(this)->Activate();
    return;
  }
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (TForm* form = TopForm()) form->SetActiveControl(this);
}

// The lenient counterpart of SetFocus: a click on a control that cannot take the focus leaves it
// where it is and raises nothing.
void TControl::FocusForUser() {
  if (!CanFocus() || Focused()) return;
  if (TForm* form = TopForm()) form->SetActiveControl(this);
}

void TControl::BringToFront() {
  if (!parent_) return;
  // The order of controls_ is the stacking order, last in front. Tab order is kept apart in
  // tabOrder_ and does not change, but aligned children with equal edges are laid out in this
  // order.
  auto& v = parent_->controls_;
  std::erase(v, this);
  v.push_back(this);
  parent_->Changed(TProp::Layout, this);
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& v = parent_->controls_;
  std::erase(v, this);
  v.insert(v.begin(), this);
  parent_->Changed(TProp::Layout, this);
}

TAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TAction* action) {
  // Made on first use. The callback holds this, which works because the control owns the link.
  if (!actionLink_) actionLink_ = std::make_unique<TActionLink>([this](TAction& a) { ActionChange(a); });
  actionLink_->SetAction(action);
  Changed(TProp::Action);
}

// The setters ignore equal values, so observers hear just of the properties that really differ
// from the action's.
void TControl::ActionChange(TAction& action) {
  SetCaption(action.Caption());
  SetHint(action.Hint());
  SetEnabled(action.Enabled());
  SetVisible(action.Visible());
}

void TControl::Click() {
  // An OnClick set on top of an action wins, as the toolkit does.
  if (OnClick && EventsLive()) OnClick(this);
  else if (TAction* a = Action()) a->Execute();
}

namespace {
// The focus is on the control or inside it (a grid's cell editor).
bool HoldsFocus(const TControl& control) {
  TForm* form = control.TopForm();
  for (TControl* c = form ? form->ActiveControl() : nullptr; c; c = c->Parent())
    if (c == &control) return true;
  return false;
}
}  // namespace

void TControl::UserClick() {
  Application().RunUserAction(this, [this] {
    if (!EnabledChain()) return;
    // Must be worked out before FocusForUser, after which Focused() may already be true. A control
    // that had the focus, or cannot take it, goes straight to the click.
    const bool takesFocus = TopForm() && CanFocus() && !Focused();
    FocusForUser();
    // A handler of the focus change that put the focus elsewhere (a check's error box sending it back to the
    // field) ends the press, as the desktop's modal box takes the mouse from the button: no click follows.
    if (takesFocus && !HoldsFocus(*this)) return;
    Click();
  });
}

namespace {
// The desktop's button-state flags of a mouse message, from the shift state and the button that changed.
uint32_t ButtonState(TShiftState shift, TMouseButton changed, bool down) {
  uint32_t state = 0;
  if (shift & ssCtrl) state |= wm::MkControl;
  if (shift & ssShift) state |= wm::MkShift;
  if (shift & ssLeft) state |= wm::MkLButton;
  if (shift & ssRight) state |= wm::MkRButton;
  if (shift & ssMiddle) state |= wm::MkMButton;
  const uint32_t flag = changed == TMouseButton::mbLeft    ? wm::MkLButton
                        : changed == TMouseButton::mbRight ? wm::MkRButton
                                                           : wm::MkMButton;
  // The shift state may or may not include the button that changed, so its flag is forced: set on
  // a press, cleared on a release. Releasing the left button with ssCtrl and ssLeft given leaves
  // MkControl alone.
  return down ? state | flag : state & ~flag;
}
uint32_t MouseMessage(TMouseButton button, uint32_t leftCode) {
  // Relies on the codes for left, right and middle lying three apart for the same event, so it
  // serves presses and releases alike.
  return leftCode + (button == TMouseButton::mbLeft ? 0 : button == TMouseButton::mbRight ? 3 : 6);
}
void ReportMouse(TControl* target, uint32_t message, uint32_t state, int x, int y) {
  // The message carries the point in the control's own coordinates, and the screen point goes
  // beside it.
  const TPoint screen = target->ClientToScreen({x, y});
  ReportWindowMessage(target, message, static_cast<int32_t>(state), MakeMousePos(x, y), screen.X, screen.Y);
}
}  // namespace

void TControl::UserDblClick() {
  // Reported ahead of the enabled check, so a disabled control's double click is reported as well.
  // The caller gives no position, hence (0, 0).
  ReportMouse(this, wm::LButtonDblClk, wm::MkLButton, 0, 0);
  Application().RunUserAction(this, [this] {
    if (!EnabledChain()) return;
    FocusForUser();
    // A double click also counts as a click: OnClick or the action runs before OnDblClick.
    Click();
    if (OnDblClick && EventsLive()) OnDblClick(this);
  });
}

void TControl::DoEnter() {
  // The control's own part comes before the handler, which thus sees its result; DoExit keeps the
  // same order.
  DoEnterDefault();
  if (OnEnter && EventsLive()) OnEnter(this);
}

void TControl::DoExit() {
  DoExitDefault();
  if (OnExit && EventsLive()) OnExit(this);
}

void TControl::UserKey(int key, TShiftState shift) {
  TApplication& app = Application();
  const bool hooked = app.KeyHooksRan;
  // Read and cleared before any handler runs: the mark belongs to this one key, and a key sent
  // from inside a handler must go through the hooks again.
  app.KeyHooksRan = false;
  ReportWindowMessage(this, wm::KeyDown, key, MakeKeyData(false));
  app.RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    int k = key;
    // The application's hooks come first, unless the renderer ran them already for this key; a key a hook
    // takes reaches neither the form nor the control (its key-up still does).
    if (!hooked && app.RunKeyHooks(key, shift)) k = 0;
    if (!k) {
      // taken by a hook
    } else if (TForm* form = TopForm()) {
      form->RouteKeyDown(this, k, shift);
    } else {
      if (OnKeyDown && EventsLive()) OnKeyDown(this, k, shift);
      // OnKeyDown can set k to zero to keep the key from the control's own handling.
      if (k) KeyDown(k, shift);
    }
    // Keys that type a character go on as a key press, as the toolkit's message translation does.
    char32_t ch = 0;
    if (k == vk::Return) ch = U'\r';
    else if (k == vk::Escape) ch = 27;
    else if (k == vk::Back) ch = 8;
    if (ch) {
      if (TForm* form = TopForm()) form->RouteKeyPress(this, ch);
      else {
        if (OnKeyPress && EventsLive()) OnKeyPress(this, ch);
        if (ch) KeyPress(ch);
      }
    }
    // Works from the original key, so the release is raised even where a hook or handler took the
    // press.
    if (OnKeyUp && EventsLive()) {
      int up = key;
      OnKeyUp(this, up, shift);
    }
  });
  // Outside the action, so leaving it early, as for a disabled control, does not suppress this
  // report.
  ReportWindowMessage(this, wm::KeyUp, key, MakeKeyData(true));
}

namespace {
// The key that goes down to type a character, as the hooks see it: letters as their capitals (with Shift for a
// capital), digits and the space bar; 0 for characters without a key of their own.
int KeyOfTypedChar(char32_t c, TShiftState& shift) {
  shift = 0;
  // Both 'q' and 'Q' give the key 'Q' (81), the second with ssShift; a letter such as 'é' gives 0.
  if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a' + U'A');
  if (c >= U'A' && c <= U'Z') {
    shift = ssShift;
    return static_cast<int>(c);
  }
  if ((c >= U'0' && c <= U'9') || c == U' ') return static_cast<int>(c);
  return 0;
}
}  // namespace

void TControl::UserKeyPress(char32_t key) {
  TApplication& app = Application();
  const bool hooked = app.KeyHooksRan;
  app.KeyHooksRan = false;
  app.RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    // The application's hooks see the key that types it first, as they see every key going down.
    TShiftState shift = 0;
    const int down = KeyOfTypedChar(key, shift);
    // A hook that takes the key stops the character altogether. Characters without a key of their
    // own skip the hooks.
    if (!hooked && down && app.RunKeyHooks(down, shift)) return;
    char32_t k = key;
    if (TForm* form = TopForm()) form->RouteKeyPress(this, k);
    else {
      if (OnKeyPress && EventsLive()) OnKeyPress(this, k);
      if (k) KeyPress(k);
    }
  });
}

void TControl::UserType(const std::string& text) {
  // One action covers the whole text, so an exception raised on one character drops those after
  // it. The hooks are not run here, and each character goes to this control even if a handler
  // moves the focus.
  Application().RunUserAction(this, [&] {
    FocusForUser();
    for (char32_t c : Utf8Decode(text)) {
      char32_t k = c;
      if (TForm* form = TopForm()) form->RouteKeyPress(this, k);
      else {
        if (OnKeyPress && EventsLive()) OnKeyPress(this, k);
        if (k) KeyPress(k);
      }
    }
  });
}

void TControl::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  ReportMouse(this, MouseMessage(button, wm::LButtonDown), ButtonState(shift, button, true), x, y);
  Application().RunUserAction(this, [&] {
    // Other buttons leave the focus alone.
    if (button == TMouseButton::mbLeft) FocusForUser();
    if (OnMouseDown && EventsLive()) OnMouseDown(this, button, shift, x, y);
  });
}

void TControl::UserMouseMove(TShiftState shift, int x, int y) {
  // Moves raise the event without reporting a window message, unlike presses and releases.
  Application().RunUserAction(this, [&] {
    if (OnMouseMove && EventsLive()) OnMouseMove(this, shift, x, y);
  });
}

void TControl::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  ReportMouse(this, MouseMessage(button, wm::LButtonUp), ButtonState(shift, button, false), x, y);
  Application().RunUserAction(this, [&] {
    if (OnMouseUp && EventsLive()) OnMouseUp(this, button, shift, x, y);
  });
}

void TControl::UserMouseEnter() {
  Application().RunUserAction(this, [this] {
    if (OnMouseEnter && EventsLive()) OnMouseEnter(this);
  });
}

void TControl::UserMouseLeave() {
  Application().RunUserAction(this, [this] {
    if (OnMouseLeave && EventsLive()) OnMouseLeave(this);
  });
}

void TControl::UserContextPopup(int x, int y) {
  Application().RunUserAction(this, [&] {
    bool handled = false;
    if (OnContextPopup && EventsLive()) OnContextPopup(this, TPoint{x, y}, handled);
    if (handled) return;
    // The nearest menu wins, starting with this control's own. The menu is told of the control
    // that was clicked, not the parent it was found on, and opens at the clicked point in screen
    // coordinates.
    for (TControl* c = this; c; c = c->parent_)
      if (c->popupMenu_) {
        c->popupMenu_->SetPopupComponent(this);
        TPoint p = ClientToScreen({x, y});
        c->popupMenu_->Popup(p.X, p.Y);
        return;
      }
  });
}

void TControl::UserResize(int width, int height) {
  // Run as a user action because SetBounds can call OnResize handlers here and in child controls.
  Application().RunUserAction(this, [&] { SetBounds(left_, top_, width, height); });
}

void TControl::AdjustAnchored(int dw, int dh) {
  for (TControl* c : controls_) {
    // Realign places the aligned ones.
    if (c->align_ != TAlign::alNone) continue;
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    // With dw = 50, a child at left 10 and width 100 grows to 150 when anchored left and right,
    // moves to left 60 when anchored right alone, and stays put without akRight. Height follows
    // the same rule with akTop and akBottom.
    if (c->anchors_ & akRight) {
      if (c->anchors_ & akLeft) w += dw;
      else l += dw;
    }
    if (c->anchors_ & akBottom) {
      if (c->anchors_ & akTop) h += dh;
      else t += dh;
    }
    c->SetBounds(l, t, w, h);
  }
}

// Aligned children share the client area in the toolkit's order: top, bottom, left, right, then client.
void TControl::Realign() {
  // Every SetBounds on an aligned child below calls back into this method; without the flag the
  // layout would restart from within itself.
  if (aligning_) return;
  // Each control added to a parent realigns it, and most parents hold no aligned child.
  auto aligned = [](const TControl* c) { return c->visible_ && c->align_ != TAlign::alNone; };
  if (std::none_of(controls_.begin(), controls_.end(), aligned)) return;
  aligning_ = true;
  TRect area = AlignArea();
  std::vector<TControl*> list;
  list.reserve(controls_.size());
  auto pass = [&](TAlign which) {
    // The child nearest the edge it clings to goes first: smallest top for alTop, largest bottom
    // edge for alBottom, and likewise for the sides.
    auto before = [which](const TControl* a, const TControl* b) {
      switch (which) {
        case TAlign::alTop: return a->top_ < b->top_;
        case TAlign::alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case TAlign::alLeft: return a->left_ < b->left_;
        case TAlign::alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    };
    // In place and stable: a parent's aligned children are few.
    list.clear();
    for (TControl* c : controls_) {
      if (!c->visible_ || c->align_ != which) continue;
      list.push_back(c);
      // Swaps on a strict difference, so children with equal edges keep their order in controls_.
      for (size_t j = list.size() - 1; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
    }
    for (TControl* c : list) {
      switch (which) {
        case TAlign::alTop:
          c->SetBounds(area.Left, area.Top, area.Width(), c->height_);
          // The height is read again after SetBounds, whose resize handling may have changed it,
          // so the strip taken is the child's real size.
          area.Top += c->height_;
          break;
        case TAlign::alBottom:
          c->SetBounds(area.Left, area.Bottom - c->height_, area.Width(), c->height_);
          area.Bottom -= c->height_;
          break;
        case TAlign::alLeft:
          c->SetBounds(area.Left, area.Top, c->width_, area.Height());
          area.Left += c->width_;
          break;
        case TAlign::alRight:
          c->SetBounds(area.Right - c->width_, area.Top, c->width_, area.Height());
          area.Right -= c->width_;
          break;
        case TAlign::alClient:
          // The area is not reduced, so several alClient children get the same rectangle. The
          // clamp covers strips that together exceed the area.
          c->SetBounds(area.Left, area.Top, std::max(0, area.Width()), std::max(0, area.Height()));
          break;
        default: break;
      }
    }
  };
  // Earlier passes take their strips at full length. In an area of 200 by 100 with top 20, bottom
  // 10 and left 30, the left child gets (0, 20) sized 30 by 70 and the client child (30, 20) sized
  // 170 by 70.
  pass(TAlign::alTop);
  pass(TAlign::alBottom);
  pass(TAlign::alLeft);
  pass(TAlign::alRight);
  pass(TAlign::alClient);
  aligning_ = false;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { SetTabStop(true); }

// Walks depth first: a control comes before its children, and tab orders are compared among
// siblings alone. Children of a control that is no tab stop are still visited. Visibility and
// enabled state are not tested here; CanFocus does that.
static void CollectTabOrder(TControl* root, std::vector<TControl*>& out) {
  // Sorting a copy leaves the parent's stacking order untouched.
  std::vector<TControl*> children;
  for (int i = 0; i < root->ControlCount(); ++i) children.push_back(root->Controls(i));
  std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
  for (TControl* c : children) {
    if (c->IsFocusable() && c->TabStop()) out.push_back(c);
    CollectTabOrder(c, out);
  }
}

// The root itself is not in the list, and a null root gives an empty one.
std::vector<TControl*> TabOrderList(TControl* root) {
  std::vector<TControl*> out;
  if (root) CollectTabOrder(root, out);
  return out;
}

std::vector<char32_t> Utf8Decode(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    int extra = 0;
    // The lead byte tells how many bytes follow and which of its bits count. For C3 A9, C3 leaves
    // 3 with one byte to come, and 3 * 64 + 41 = 233, 'é'.
    if (b >= 0xF0) { c = b & 0x07; extra = 3; }
    else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
    else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
    ++i;
    // A sequence cut off by the end of the text yields the bits read so far.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    out.push_back(c);
  }
  return out;
}

std::string Utf8Encode(char32_t c) {
  std::string s;
  // The limits are what 7, 11 and 16 bits can hold, for one, two and three bytes. 0x20AC takes
  // three: E2 82 AC.
  if (c < 0x80) s += static_cast<char>(c);
  else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string Utf8Encode(const std::vector<char32_t>& text) {
  std::string s;
  for (char32_t c : text) s += Utf8Encode(c);
  return s;
}

// Counts characters without decoding, by skipping continuation bytes (binary 10xxxxxx): C3 A9
// counts as one.
int Utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace ui
