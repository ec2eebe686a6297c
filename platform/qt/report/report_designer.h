#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/designer.h"
#include "platform/ui/controls/menus.h"

class QAction;
class QComboBox;
class QTabWidget;
class QTableWidget;
class QScrollArea;
class QToolBar;
class QMenuBar;

namespace qtui {

class TDesignCanvas;
class TDesignPreview;

// The report designer over the designer model: the bands one under the other with their components where they
// print, selected, moved and sized with the mouse; the selected component's properties in the inspector; adding
// and deleting components, undo, page set-up, saving the template and printing it. Enough to change a layout, not
// a drawing program.
class TDesignerWindow : public QDialog {
 public:
  explicit TDesignerWindow(rpt::TppDesigner& designer, QWidget* parent = nullptr);
  ~TDesignerWindow() override;

  rpt::TppDesigner& Designer() const { return designer_; }
  // Where the template goes: this when set (a template store), else the file it came from, else a file asked for.
  std::function<void(rpt::TppDesigner&)> OnSave;

  // Into the selected region, else the selected component's band, else the designed report's detail band.
  void AddComponent(const std::string& className);
  // Shows and edits a sub-report's bands (null: the main report's), as the report list above the canvas does.
  void DesignSubReport(rpt::TppSubReport* subReport);
  QComboBox* ReportList() const { return reports_; }
  // The Design and Preview pages (the model's TabIndex), and the pages the preview shows.
  QTabWidget* Tabs() const { return tabs_; }
  int PreviewPageCount() const;
  QAction* ShowDataAction() const { return showData_; }
  void DeleteSelection();
  void Undo();
  bool CanUndo() const { return !undo_.empty(); }
  bool Save();
  void Print();
  bool PageSetup();  // a dialog of paper, orientation and margins
  // The menu bar: the window's own File menu, or the merged menu's entries in its place.
  void MergeMenu(ui::TMenu* menu);

  // The canvas's scale and where a component is drawn on it (for tests and the mouse).
  static constexpr double kPxPerMm = 4.0;
  QWidget* Canvas() const;
  QRect ComponentRect(const rpt::TppComponent& component) const;
  QTableWidget* Inspector() const { return inspector_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // Sets a property of the selection as the inspector does (false and a message when refused).
  bool SetPropertyText(const std::string& name, const std::string& value);

 private:
  friend class TDesignCanvas;
  void RememberForUndo();
  void Changed();
  void FillInspector();
  void FillReportList();
  void RefreshPreview();
  rpt::TppDesigner& designer_;
  QComboBox* reports_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QScrollArea* previewScroll_ = nullptr;
  TDesignPreview* preview_ = nullptr;
  QAction* showData_ = nullptr;
  std::vector<std::string> undo_;
  TDesignCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QTableWidget* inspector_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  bool filling_ = false;
};

// The Page Setup dialog over a report's paper, orientation and margins; beforeChange runs once the user
// accepted, before the set-up changes. False when cancelled.
bool EditPageSetup(rpt::TppPrintSetup& setup, QWidget* parent, const std::function<void()>& beforeChange = {});

// Runs one of the window's File commands: "Page Setup...", "Save" or "Close".
void RunDesignerFileCommand(TDesignerWindow& window, const std::string& command);

// Shows the designer window for a designer model until it is closed. A merged menu goes into the window's
// menu bar, its "File" in place of the window's own; `opened` is told the window's File commands while it is
// open (and an empty function when it closes).
void ShowReportDesigner(rpt::TppDesigner& designer, std::function<void(rpt::TppDesigner&)> onSave = {},
                        ui::TMenu* mergedMenu = nullptr,
                        const std::function<void(std::function<void(const std::string&)>)>& opened = {});

}  // namespace qtui
