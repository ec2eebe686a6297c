#pragma once
// The window the order and job form is seen in, in one of its three modes (make jobs, sales orders, quotes).
// The window is made on first use and kept for the rest of the run; closing it only hides it.
#include <functional>
#include <string>

#include "platform/ui/model/form.h"

namespace coreui {

class TfrmJobsBase;

class TfrmGarageProxy : public ui::TForm {
 public:
  explicit TfrmGarageProxy(ui::TComponent* owner = nullptr);
  ~TfrmGarageProxy() override;

  static bool ShowMakeJobs(const std::string& number);
  static void ShowSalesOrders(const std::string& number);
  static void ShowQuotes(const std::string& number);
  // False for a mode that is not one of the three and for a number not in the form's job list.
  static bool ShowMode(const std::string& mode, const std::string& caption, const std::string& number);
  void FormClose();

  // The window, null before its first use.
  static TfrmGarageProxy* Instance();
  // What the areas above provide: the order and job form when none exists yet (the sales area), and the form's
  // one-time preparation (the jobs area's routing and speed-entry object).
  static void SetJobsFormFactory(std::function<TfrmJobsBase*()> factory);
  static void SetFirstPreparation(std::function<void(TfrmJobsBase& form)> prepare);
  // Frees the window and forgets the remembered mode and number and the preparation (end of run, tests).
  static void Finalize();
};

}  // namespace coreui
