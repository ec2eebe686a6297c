#pragma once
#include <functional>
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
  // Property values as template text ("Caption" = "'Total'", "mmLeft" = "2000", "Font.Style" = "[fsBold]").
  std::string GetProperty(const std::string& name) const;  // of the first selected
  void SetProperty(const std::string& name, const std::string& value);  // on every selected
  std::vector<std::string> PropertyNames() const;

  bool Modified() const { return modified_; }
  void SaveToFile(const std::string& path);
  std::string SaveToText();
  std::function<void(TppDesigner&)> OnChange;

 private:
  void Changed();
  TppReport& report_;
  std::vector<TppComponent*> selection_;
  bool modified_ = false;
};

}  // namespace rpt
