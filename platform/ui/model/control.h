#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/model/component.h"

namespace ui {

class TForm;
class TPopupMenu;
class TAction;
class TActionLink;

// Colours as the toolkit stores them: 0x00BBGGRR, or a system colour (high byte 0xFF) the renderer resolves.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clCream = 0xF0FBFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5, clWindowText = clSystemColor | 8, clBtnFace = clSystemColor | 15,
                 clBtnText = clSystemColor | 18, clHighlight = clSystemColor | 13,
                 clHighlightText = clSystemColor | 14, clGrayText = clSystemColor | 17, clInfoBk = clSystemColor | 24,
                 clBackground = clSystemColor | 1, clCaptionText = clSystemColor | 9,
                 clBtnShadow = clSystemColor | 16, clScrollBar = clSystemColor | 0,
                 clAppWorkSpace = clSystemColor | 12,
                 clDefault = 0x20000000, clNone = 0x1FFFFFFF;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TFont {
  std::string Name = "Arial";
  int Size = 8;  // points
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  bool operator==(const TFont&) const = default;
};

// Cursor numbers of the toolkit, so that saved settings and renderers agree.
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes as the desktop toolkit numbers them; letters and digits are their upper-case ASCII codes.
namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Escape = 27,
              Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118,
              F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123;
}

// A shortcut as the toolkit packs it: the virtual key with modifier bits.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(int key, TShiftState shift);
std::string ShortCutToText(TShortCut shortCut);     // "Ctrl+S", "F3", "Shift+Del"
TShortCut TextToShortCut(const std::string& text);  // 0 for text it cannot read

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};
inline bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// The overlap of two rectangles; an empty rectangle where they do not overlap.
inline TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  return IsEmpty(r) ? TRect{} : r;
}

using TKeyEvent = std::function<void(TComponent* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char32_t& key)>;
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TContextPopupEvent = std::function<void(TComponent* sender, TPoint mousePos, bool& handled)>;

// Dragging between controls: the target's OnDragOver decides whether a drop is allowed at x,y (its client
// coordinates), OnDragDrop takes the drop, and the source's OnEndDrag hears where it ended (target null: nowhere).
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent = std::function<void(TComponent* sender, TComponent* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TComponent* sender, TComponent* source, int x, int y)>;
using TEndDragEvent = std::function<void(TComponent* sender, TComponent* target, int x, int y)>;

// A visual element: a place in the parent's children, geometry, appearance and the events every control has.
// Setters report what changed; the user-action methods (User...) are how a person (or a test standing in for
// one) acts on the control: they fire the events in the toolkit's order and hand handler exceptions to
// the application's exception hook.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;
  void BeforeDestruction() override;
  bool EventsLive() const override;

  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
  // The nearest form up the parent chain (an embedded form's host form is further up: TopForm).
  TForm* ParentForm() const;
  TForm* TopForm() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Showing() const;  // visible together with every parent
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool EnabledChain() const;  // enabled together with every parent

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint = false;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientWidth(int w) { SetWidth(w + width_ - ClientWidth()); }
  void SetClientHeight(int h) { SetHeight(h + height_ - ClientHeight()); }
  TPoint ClientToScreen(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetFontStyle(TFontStyles style);
  void SetFontColor(TColor color);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Focus. Only windowed controls (TWinControl) take focus.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  virtual bool IsFocusable() const { return false; }
  bool CanFocus() const;  // focusable, visible and enabled up to its form
  bool Focused() const;
  void SetFocus();  // raises EInvalidOperation for a hidden or disabled control

  // A linked action supplies caption, hint, enabled and visible state, and runs on click.
  TAction* Action() const;
  void SetAction(TAction* action);

  void BringToFront();
  void SendToBack();
  void Invalidate() { Changed(TProp::Other); }
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }

  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnResize;
  // The mouse pointer came over the control, or left it.
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TContextPopupEvent OnContextPopup;

  // Programmatic click: fires OnClick (buttons: also their action and modal result).
  virtual void Click();

  // User actions.
  virtual void UserClick();
  virtual void UserDblClick();
  void UserKey(int key, TShiftState shift = 0);  // a key going down (and up)
  void UserKeyPress(char32_t key);               // a character typed
  void UserType(const std::string& text);        // characters typed one after another (UTF-8)
  void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void UserMouseMove(TShiftState shift, int x, int y);
  void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void UserMouseEnter();
  void UserMouseLeave();
  void UserContextPopup(int x, int y);  // right click: OnContextPopup, then the pop-up menu
  void UserResize(int width, int height);

  // The key routing steps, public for forms and renderers that replay them.
  void DoEnter();
  void DoExit();
  virtual bool WantsKey(int key, TShiftState shift) const { return false; }  // keeps Tab/Enter/Esc/arrows from the form
  // Whether this is a form, as a type test would say, also while it is made and taken down: the walks up
  // the parents ask it at every level.
  bool IsForm() const { return isForm_; }

 protected:
  friend class TForm;
  virtual void KeyDown(int& key, TShiftState shift) {}   // the control's own handling after OnKeyDown
  virtual void KeyPress(char32_t& key) {}                // the control's own handling after OnKeyPress
  virtual void DoEnterDefault() {}
  virtual void DoExitDefault() {}
  virtual void Resized() {}
  virtual void AlignChanged(TAlign previous) { (void)previous; }  // before the parent realigns
  // The part of the client area aligned children share.
  virtual TRect AlignArea() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  void FocusForUser();  // focuses when it can; an OnExit that raises stops the action
  void Realign();
  void AdjustAnchored(int dw, int dh);
  virtual void ChildVisibilityChanged(TControl* child) {}
  virtual void ActionChange(TAction& action);

 private:
  TControl* parent_ = nullptr;
  std::vector<TControl*> controls_;
  bool visible_ = true, enabled_ = true, tabStop_ = false;
  std::string caption_, hint_;
  int left_ = 0, top_ = 0, width_ = 75, height_ = 25;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  TColor color_ = clBtnFace;
  TFont font_;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  std::unique_ptr<TActionLink> actionLink_;
  int tabOrder_ = -1;
  bool aligning_ = false;
  bool isForm_ = false;
};

// A control that takes focus and keys.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  bool IsFocusable() const override { return true; }
};

using TCustomControl = TWinControl;
using TGraphicControl = TControl;

// Bookkeeping a renderer or test walks: the form's focusable controls in tab order.
std::vector<TControl*> TabOrderList(TControl* root);

// UTF-8 helpers for the text controls.
std::vector<char32_t> Utf8Decode(const std::string& text);
std::string Utf8Encode(char32_t c);
std::string Utf8Encode(const std::vector<char32_t>& text);
int Utf8Length(const std::string& text);

}  // namespace ui
