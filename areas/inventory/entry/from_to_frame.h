#pragma once
// The frame a stock screen drops on its form to show a from/to grid: three column sections with header
// panels and horizontal scroll bars over one owner-drawn grid. The frame owns the screen's type list.
#include <functional>
#include <memory>
#include <string>

#include "areas/inventory/entry/from_to_grid.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/draw_grid.h"

namespace inventory {

// One grid column per section; the type list paints each cell and places the in-place editor.
class TFrToGrid : public ui::TDrawGrid {
 public:
  explicit TFrToGrid(ui::TComponent* owner = nullptr);
  TTypeList* TypeList = nullptr;
  // Repaints the visible cells of the section's column.
  void InvalidateColumn(int section);
  // The list measured its text again (the renderer's fonts replaced the headless measures).
  ui::TNotifyEvent OnMetricsChanged;

 protected:
  void BeforePaint() override;

 private:
  void DrawCell(ui::TCanvas& canvas, int col, int row, const ui::TRect& rect);
  void EndVertScroll();
};

using TTypeListFactory = std::function<std::unique_ptr<TTypeList>()>;

class TFraItemFromTo : public ui::TPanel {
 public:
  explicit TFraItemFromTo(ui::TComponent* owner = nullptr);
  ~TFraItemFromTo() override;
  void BeforeDestruction() override;

  ui::TPanel* pnlHeaders;
  ui::TPanel *pnlHdrLeft, *pnlHdrMid, *pnlHdrRight;
  ui::TSplitter *Splitter1, *Splitter2;
  ui::TPanel* pnlScrollBars;
  ui::TScrollBar *ScrollBarLeft, *ScrollBarMid, *ScrollBarRight;
  TFrToGrid* Grid;
  TTypeList* TypeList() const { return typeList_.get(); }
  template <class T>
  T* TypeListAs() const {
    return dynamic_cast<T*>(typeList_.get());
  }

  // A list made by `factory`; a list of another class is cleared and replaced.
  template <class T>
  void SetTypeListClass() {
    SetTypeListClass(typeid(T).name(), [] { return std::unique_ptr<TTypeList>(new T()); });
  }
  void SetTypeListClass(const std::string& className, const TTypeListFactory& factory);
  void RefreshTypes();
  void BeginLoad();
  void EndLoad();
  void SetSectionCaption(int section, const std::string& text);
  void FrameEnter();
  void FrameExit();

  // Section sizes and scrolling.
  void pnlHdrLeftResize();
  void pnlHdrMidResize();
  void pnlHdrRightResize();
  void resizeSectLeft();
  void resizeSectMid();
  void resizeSectRight();
  void resizeSect(ui::TScrollBar* bar, int left, int section, int width);
  void resizeScroll(ui::TScrollBar* bar, int section);
  void ColResized(TTypeList* sender, int section);
  void ScrollBarChange(ui::TScrollBar* bar, int section);
  void ScrollBarScroll(ui::TScrollBar* bar, ui::TScrollCode code, int& pos);
  ui::TScrollBar* SectionBar(int section) const;

 private:
  void HookForm();
  void SizeSections();
  std::unique_ptr<TTypeList> typeList_;
  std::string listClass_;
  ui::TNotifyEvent prevActivate_, prevDeactivate_;
};

}  // namespace inventory
