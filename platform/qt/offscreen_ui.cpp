/*
 * Starts a Qt application for a program that has none, keeps it in hidden state for the object's
 * life, and passes event handling and form drawing on to it.
 */
#include "platform/qt/offscreen_ui.h"

#include <QImage>
#include <cstdlib>

#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"

namespace qtui {

struct TOffscreenUi::TImpl {
  // QApplication needs argc and argv as long as it lives; declared before app, they are destroyed
  // after it.
  int argc = 1;
  char name[16] = "brul";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TQtApplication> app;
};

TOffscreenUi::TOffscreenUi() : impl_(std::make_unique<TImpl>()) {
  // Qt reads the platform's name as the application is made, so this comes first.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  impl_->app = std::make_unique<TQtApplication>(impl_->argc, impl_->argv);
}

TOffscreenUi::~TOffscreenUi() = default;

void TOffscreenUi::Flush() { TQtApplication::Flush(); }

long long TOffscreenUi::Paint(const std::vector<ui::TForm*>& forms) {
  const QImage image = GrabForms(impl_->app->Renderer(), forms);
  return image.isNull() ? 0 : static_cast<long long>(image.width()) * image.height();
}

}  // namespace qtui
