#pragma once
#include <QDialog>
#include <QTimer>
#include <string>

#include "platform/report/page_stream.h"
#include "platform/report/preview.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolBar;

namespace qtui {

class TPageView;

// The print preview over a preview model: the page being looked at, drawn as the printer draws it, the zoom,
// moving between pages, print, save to the file devices, find. A report still being made shows its first page at
// once; the window makes further pages while it waits for the person, and any page asked for at once. A report
// whose generation failed shows the error where the pages would be.
class TPreviewWindow : public QDialog {
 public:
  explicit TPreviewWindow(rpt::TppPreview& preview, QWidget* parent = nullptr);
  ~TPreviewWindow() override;

  rpt::TppPreview& Preview() const { return preview_; }
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  void GotoTypedPage();  // the number in the page box
  void ZoomWholePage();
  void ZoomPageWidth();
  void ZoomPercent(int percent);
  void Print();
  // Whether the report lets its preview be printed or saved.
  bool CanOutput() const;
  // Asks for a file name and exports there; false when the person cancelled or the export failed (said so).
  bool SaveAs(const std::string& deviceName);
  // The next page (from the current one) that holds the text, without regard to case; false when none.
  bool FindText(const QString& text);

  // What the window shows.
  int ShownPage() const;
  double PageScale() const;  // pixels a millimetre of the page drawn
  bool ShowsError() const;
  QString ErrorText() const;
  QLineEdit* PageBox() const { return pageBox_; }
  QLineEdit* FindBox() const { return findBox_; }
  QLabel* PageCountLabel() const { return countLabel_; }
  QWidget* PageView() const;
  QToolBar* ToolBar() const { return toolBar_; }
  QComboBox* ZoomBox() const { return zoomBox_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refresh();
  void MakeMorePages();
  void ShowZoomPercent();  // the zoom box on the preview's percentage, added to its list when missing
  rpt::TppPreview& preview_;
  QToolBar* toolBar_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  TPageView* view_ = nullptr;
  QTimer maker_;
  QString found_;
};

// "Screen" in the Qt program: the report's pages in the preview window, which opens maximised or normal as the
// preview model says (OnPreviewFormCreate sets it) and is modal: Print returns once it is closed, so the report's
// data stay as they were while pages are made.
class TQtScreenDevice : public rpt::TppOnDemandDevice {
 public:
  std::string DeviceName() const override { return "Screen"; }
  void Present(rpt::TppReport& report) override;
};

// Registers the Qt "Screen" and "Printer" devices and the print dialog with the report engine.
void InstallReportDevices();

}  // namespace qtui
