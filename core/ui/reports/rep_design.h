#pragma once
// The report-design module: the end-user designer of report templates.
#include <functional>
#include <memory>
#include <string>

#include "platform/report/designer.h"
#include "platform/ui/model/component.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"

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
  // When set, the designer's File > Save calls this in place of writing a template file (a template store).
  std::function<void(rpt::TppDesigner&)> OnCustomSaveDoc;
  // A holder's menu the window shows in its menu bar, its "File" in place of the window's own.
  ui::TMenu* MergedMenu = nullptr;
  // The window's own File commands ("Page Setup...", "Save", "Close"), set by the window while it is open.
  std::function<void(const std::string& command)> FileCommand;
};

using TReportDesignerWindow = std::function<void(TDMRepDesign& module)>;
void SetReportDesignerWindow(TReportDesignerWindow window);
// The designer's Page Setup dialog over a report's paper and margins, without the designer's window; false when
// cancelled. Installed by the screen layer; headless there is none and the page stays as it is.
using TReportPageSetupDialog = std::function<bool(rpt::TppReport& report)>;
void SetReportPageSetupDialog(TReportPageSetupDialog dialog);

class TDMRepDesign : public ui::TComponent {
 public:
  explicit TDMRepDesign(ui::TComponent* owner = nullptr);
  TReportDesignerComponent ReportDesigner;
  ui::TImageList* ImageList1;

  // Gives the designer the report and shows it until the user closes it.
  void ShowDesigner(rpt::TppReport& report);
  void ReportDesignerActivate();
  // The Page Setup dialog on the report; false when cancelled or without a dialog.
  bool PageSetup(rpt::TppReport& report);
  // One of the designer's own File commands; without a window Page Setup and Save act on the report and
  // Close does nothing.
  void DesignerFileCommand(const std::string& command);
  // "Appicon.ico" of the program's folder as the designer's icon; false when missing or not an icon.
  bool LoadReportIcon();
};

}  // namespace coreui
