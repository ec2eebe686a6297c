#pragma once
// The progress window of a long run: its message, a bar with "position of maximum" and the percentage, and
// "&Cancel" while busy, "Close" once done. Finish and Cancel both end the busy state and fire OnStop.
#include <functional>
#include <string>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace bom {

class TfrmProgMsg : public ui::TForm {
 public:
  explicit TfrmProgMsg(ui::TComponent* owner);

  ui::TMemo* memMessage;
  ui::TProgressBar* pbProgress;
  ui::TLabel *lblPosition, *lblOf, *lblMax, *lblPercent;
  ui::TButton *btnCancel, *btnClose;
  std::function<void()> OnStop;

  void Start(const std::string& caption, const std::string& text, int position, int maximum);
  void Finish();
  void Cancel();
  int GetMax() const { return pbProgress->Max(); }
  void SetMax(int maximum);
  int GetPosition() const { return pbProgress->Position(); }
  void SetPosition(int position);
  void SetMessage(const std::string& text);
  void RefreshState();
  bool Busy() const { return busy_; }

 private:
  void Stop();
  bool busy_ = false;
};

}  // namespace bom
