#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"

namespace ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };

class TCanvas;

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner = nullptr);
  TBevelCut BevelOuter = TBevelCut::bvRaised, BevelInner = TBevelCut::bvNone;
  TBorderStyle BorderStyle = TBorderStyle::bsNone;
  TAlignment Alignment = TAlignment::taCenter;
  bool IsFocusable() const override { return false; }
  // Drawn over the panel's face and caption (the canvas's origin at the client area's top left), as a
  // panel that paints itself does.
  std::function<void(const TPanel& panel, TCanvas& canvas)> OnPaint;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner = nullptr);
  bool IsFocusable() const override { return false; }

 protected:
  // Inside its frame and under its title, as the toolkit's group box gives its aligned children.
  TRect AlignArea() const override;
};

struct TScrollBarState {
  int Position = 0;
  int Range = 0;  // the extent of the contents; 0 means no scrolling
};

// A panel whose contents scroll; the range follows the children's extent.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner = nullptr);
  bool IsFocusable() const override { return false; }
  TScrollBarState HorzScrollBar() const;
  TScrollBarState VertScrollBar() const;
  void ScrollTo(int x, int y);
  void ScrollInView(TControl* control);
  TNotifyEvent OnScroll;
  void UserScroll(int x, int y);

 private:
  int x_ = 0, y_ = 0;
};

enum class TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// Sits between an aligned control and the rest; dragging it resizes that control.
class TSplitter : public TControl {
 public:
  explicit TSplitter(TComponent* owner = nullptr);
  int MinSize = 30;
  TResizeStyle ResizeStyle = TResizeStyle::rsPattern;
  std::function<void(TComponent* sender, int& newSize, bool& accept)> OnCanResize;
  TNotifyEvent OnMoved;
  TControl* ResizedControl() const;  // the neighbour on the splitter's aligned side
  // Drags the splitter by `delta` pixels (towards right/bottom when positive).
  void UserDrag(int delta);

 protected:
  void AlignChanged(TAlign previous) override;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner = nullptr);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* pc);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  int PageIndex() const;
  int ImageIndex = -1;
  bool IsFocusable() const override { return false; }
  TNotifyEvent OnShow, OnHide;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

// Tabbed pages. Setting ActivePage by code fires no events; a user's choice of tab fires OnChanging
// (which may refuse) then OnChange. Pages whose tab is hidden cannot be chosen by the user.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner = nullptr);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // Tabs as the user sees them: only pages with a visible tab.
  int TabCount() const;
  TTabSheet* TabPage(int tabIndex) const;
  int TabIndex() const;
  TTabSheet* AddPage(const std::string& caption, const std::string& name = {});
  bool MultiLine = false;

  std::function<void(TComponent* sender, bool& allowChange)> OnChanging;
  TNotifyEvent OnChange;

  void UserSelectPage(TTabSheet* page);
  void UserSelectTab(int tabIndex);
  void SelectNextPage(bool forward);

  // The pages fill the area inside the tab strip and the border, so that what is anchored to a page's
  // bottom or right edge shows. A renderer sets the margins its tab strip and frame take.
  int ClientWidth() const override { return std::max(0, Width() - margins_.Left - margins_.Right); }
  int ClientHeight() const override { return std::max(0, Height() - margins_.Top - margins_.Bottom); }
  const TRect& PageMargins() const { return margins_; }
  void SetPageMargins(const TRect& margins);
  bool WantsKey(int key, TShiftState shift) const override { return key == vk::Left || key == vk::Right; }

 protected:
  void KeyDown(int& key, TShiftState shift) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ShowPage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  TRect margins_{4, 24, 4, 4};  // left, top, right, bottom
};

}  // namespace ui
