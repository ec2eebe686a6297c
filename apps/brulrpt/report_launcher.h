#pragma once
// The report launcher (code PORPT and the developer entry): a company data location and a menu that opens
// each report window of brulrpt modally, one after the other.
#include <string>

#include "apps/brulrpt/rpt_frame.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace brulrpt {

class TfrmMainPORPT : public TfrmReportWindow {
 public:
  explicit TfrmMainPORPT(ui::TComponent* owner = nullptr);
  ~TfrmMainPORPT() override;
  // The menu, built on the first use, popped up at the window's corner.
  void PrintReport() override;
  void BrowseDatabase();
  // Opens the window of a menu item modally; false for an unknown code.
  bool OpenReport(const std::string& code);

  ui::TLabel* lblLocation;
  ui::TButtonEdit* edtLocation;
  ui::TPopupMenu* mnuReports = nullptr;

 protected:
  void SetUpWindow() override;
};

void RegisterReportLauncherWindow();

}  // namespace brulrpt
