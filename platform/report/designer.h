#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report.h"

namespace rpt {

// The end-user designer without its window: a selection of components of one report, the edits a user makes
// (add, move, resize, delete, property values) and saving the template. Every edit marks the design modified and
// tells OnChange; the window of platform/qt draws the bands and components and calls these operations.
class TppDesigner {
 public:
  explicit TppDesigner(TppReport& report);

  TppReport& Report() const { return report_; }

  // The report whose bands the design shows: the main report, or the child report of one of its sub-reports
  // (at any depth). Designing another one clears the selection.
  TppCustomReport& Current() const { return current_ ? *current_ : static_cast<TppCustomReport&>(report_); }
  void Design(TppSubReport* subReport);  // null: the main report
  TppSubReport* DesignedSubReport() const { return current_ ? current_->Owner() : nullptr; }
  // Every sub-report of the main report and of its sub-reports, in band order.
  std::vector<TppSubReport*> SubReports() const;

  // Selection.
  void Select(TppComponent* component, bool addToSelection = false);
  void SelectByName(const std::string& name, bool addToSelection = false);  // raises ERptError when not found
  void ClearSelection() { selection_.clear(); }
  const std::vector<TppComponent*>& Selection() const { return selection_; }

  // Edits on the selection; lengths in millimetres. Components never move above or left of their band's origin.
  void MoveBy(double dxMm, double dyMm);
  void ResizeTo(double widthMm, double heightMm);
  void DeleteSelection();
  // A new component of a class ("TppLabel") in a band, named like the designer names them ("ppLabel3"); it is
  // selected.
  TppComponent& AddComponent(const std::string& className, TppBand& band, double leftMm, double topMm,
                             double widthMm = 20, double heightMm = 5);
  // The same inside a region, placed from the region's corner.
  TppComponent& AddComponent(const std::string& className, TppRegion& region, double leftMm, double topMm,
                             double widthMm = 20, double heightMm = 5);
  // Property values as template text ("Caption" = "'Total'", "mmLeft" = "2000", "Font.Style" = "[fsBold]").
  std::string GetProperty(const std::string& name) const;  // of the first selected
  void SetProperty(const std::string& name, const std::string& value);  // on every selected
  std::vector<std::string> PropertyNames() const;

  // The designer's pages: the layout (Design) and the report printed from its data (Preview). Changing the
  // page tells OnTabChange; an index outside the pages raises ERptError.
  static constexpr int kDesignTab = 0, kPreviewTab = 1;
  int TabIndex() const { return tab_; }
  void SetTabIndex(int index);
  std::function<void(TppDesigner&)> OnTabChange;
  // The layout shows the data's values in place of the field names of data-aware components.
  bool ShowData = false;
  // What the layout writes in a component: a label's caption, a data field's name, or its value with ShowData.
  std::string ComponentText(const TppComponent& component) const;

  bool Modified() const { return modified_; }
  void SaveToFile(const std::string& path);
  std::string SaveToText();
  std::function<void(TppDesigner&)> OnChange;

 private:
  void Changed();
  std::unique_ptr<TppComponent> MakeComponent(const std::string& className, double left, double top, double w,
                                             double h) const;
  TppComponent& Added(TppComponent& added);
  TppReport& report_;
  TppCustomReport* current_ = nullptr;
  int tab_ = kDesignTab;
  std::vector<TppComponent*> selection_;
  bool modified_ = false;
};

}  // namespace rpt
