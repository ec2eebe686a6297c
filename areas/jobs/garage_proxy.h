#pragma once
// The window the order and job form is shown in: it takes the form's main panel and shows it as make jobs,
// sales orders or quotes, on a given number when one is asked for.
#include <string>

#include "core/ui/screens/vyx_form.h"

namespace jobs {

class TfrmGarageProxy : public coreui::TVyxForm {
 public:
  explicit TfrmGarageProxy(ui::TComponent* owner = nullptr);
  ~TfrmGarageProxy() override;

  static void ShowMakeJobs(const std::string& number = {});
  static void ShowSalesOrders(const std::string& number = {});
  static void ShowQuotes(const std::string& number = {});
  // The one proxy window, once made.
  static TfrmGarageProxy* Instance();

 private:
  static void ShowMode(const std::string& mode, const std::string& title, const std::string& number);
};

}  // namespace jobs
