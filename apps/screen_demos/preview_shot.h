#pragma once
// What the demos of printed forms share: run the printing, accept the dialogs it asks (the print dialog), and
// save the preview window it opens as a PNG, closing it afterwards.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "platform/qt/report/report_preview.h"
#include "platform/ui/model/application.h"

namespace screen_demo {

// True when the preview was saved; a failure of the printing is written to stderr.
inline bool SavePreviewWhilePrinting(const std::function<void()>& print, const std::string& output, int width,
                                     int height) {
  bool saved = false;
  QTimer poll;
  int waited = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* window = dynamic_cast<qtui::TPreviewWindow*>(modal)) {
      poll.stop();
      window->resize(width, height);
      QTimer::singleShot(600, [&saved, window, output] {
        saved = window->grab().save(QString::fromStdString(output), "PNG");
        window->reject();
      });
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->accept();
    } else if (++waited > 100) {
      poll.stop();
    }
  });
  poll.start(300);
  try {
    print();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return saved;
}

}  // namespace screen_demo
