#pragma once
// Qt for a program without windows of its own (the screen benchmarks): made once, on the offscreen platform unless
// QT_QPA_PLATFORM names another, it gives every form shown a Qt window as the program does, and paints shown forms
// as a person's screen would show them. Its header needs no Qt, so that such a program need not include it.
#include <memory>
#include <vector>

#include "platform/ui/model/form.h"

namespace qtui {

class TOffscreenUi {
 public:
  TOffscreenUi();
  ~TOffscreenUi();
  TOffscreenUi(const TOffscreenUi&) = delete;
  TOffscreenUi& operator=(const TOffscreenUi&) = delete;

  // Handles Qt's pending events: layouts, shows, paints.
  void Flush();
  // Draws the windows of the forms shown, each whole, as GrabForms does; the pixels drawn, 0 when none was shown.
  long long Paint(const std::vector<ui::TForm*>& forms);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace qtui
