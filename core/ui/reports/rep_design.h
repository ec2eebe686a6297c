#pragma once
// The report-design module: the end-user designer of report templates.
#include <functional>
#include <memory>
#include <string>

#include "platform/report/designer.h"
#include "platform/ui/component.h"
#include "platform/ui/extra_controls.h"

namespace coreui {

class TDMRepDesign;

// The designer component: the report it edits and how its window looks. The window itself comes from the
// screen layer, which installs SetReportDesignerWindow; headless the window only activates and closes.
struct TReportDesignerComponent {
  std::string Caption = "ReportBuilder";
  bool ScreenCentered = true;
  std::string DataSettings = "Session, local SQL";
  std::string IconBytes;   // the application icon, when it could be loaded
  int IconImageIndex = -1;  // else this picture of the module's image list
  rpt::TppReport* Report = nullptr;
  std::unique_ptr<rpt::TppDesigner> Designer;
};

using TReportDesignerWindow = std::function<void(TDMRepDesign& module)>;
void SetReportDesignerWindow(TReportDesignerWindow window);

class TDMRepDesign : public ui::TComponent {
 public:
  explicit TDMRepDesign(ui::TComponent* owner = nullptr);
  TReportDesignerComponent ReportDesigner;
  ui::TImageList* ImageList1;

  // Gives the designer the report and shows it until the user closes it.
  void ShowDesigner(rpt::TppReport& report);
  void ReportDesignerActivate();
  // "Appicon.ico" of the program's folder as the designer's icon; false when missing or not an icon.
  bool LoadReportIcon();
};

}  // namespace coreui
