/*
 * Shows a paged report in a modal window and registers the Qt output devices with the report
 * engine. The preview model holds the pages, the current page number and the zoom; the window's
 * commands change the model first and then call Refresh, which carries its state into the widgets.
 * Pages are made as needed: the constructor asks for those up to the current one, and a timer
 * makes the rest in short slices between events. The page widget draws from a pointer into the
 * model, so the model has to outlive the window. Present keeps that order by closing the window
 * before it stops generation.
 */
#include "platform/qt/report/report_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/base/strings.h"
#include "platform/qt/form_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/page_painter.h"
#include "platform/qt/report/report_printer.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/foreign_window.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace qtui {

namespace {

constexpr int kViewMargin = 24;  // grey around the page, pixels

// One entry of the Save As menu: the name the report engine knows the file device by, the menu
// text, and the file dialog's filter as description and patterns parted by a bar.
struct TFileKind {
  const char* Device;
  const char* Caption;
  const char* Filter;
};
// SaveAs looks its device up here as well, so a device missing from this table cannot be saved
// from the preview.
constexpr TFileKind kFileKinds[] = {
    {"PDFFile", "PDF File...", "PDF files (*.pdf)|*.pdf"},
    {"ArchiveFile", "Archive File...", "Report archive files (*.raf)|*.raf"},
    {"RTFFile", "RTF File...", "Rich text files (*.rtf)|*.rtf"},
    {"TEXTFile", "Text File...", "Text files (*.txt)|*.txt"},
    {"EXCELFile", "Excel File...", "Spreadsheet files (*.xlsx;*.xls)|*.xlsx;*.xls"},
    {"HTMLFile", "HTML File...", "HTML files (*.htm;*.html)|*.htm;*.html"},
};

}  // namespace

// The page drawn at the window's scale, with the text found marked.
class TPageView : public QWidget {
 public:
  // Without a focus policy a click on the page leaves the keyboard with the control that has it.
  explicit TPageView(TPreviewWindow& w) : window_(w) { setFocusPolicy(Qt::NoFocus); }
  // Borrowed from the preview model, never deleted here; Refresh points it at the current page and
  // sets it to null when no page exists.
  const rpt::TppPage* Page = nullptr;
  // Pixels to a millimetre.
  double Scale = 1;
  QRectF Mark;  // millimetres; empty for none

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!Page) return;
    // The sheet starts inside the grey margin: an A4 page of 210 by 297 mm at scale 4 covers 840
    // by 1188 pixels from the point 24, 24.
    QRectF sheet(kViewMargin, kViewMargin, Page->WidthMm * Scale, Page->HeightMm * Scale);
    p.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(sheet, Qt::white);
    // From here the origin is the sheet's corner, so millimetres times Scale are painter
    // coordinates. The clip keeps anything that runs over the paper's edge off the grey.
    p.translate(kViewMargin, kViewMargin);
    p.setClipRect(QRectF(0, 0, sheet.width(), sheet.height()));
    PaintPage(p, *Page, Scale);
    // Drawn after the page and half transparent, so the found text stays readable under the
    // yellow.
    if (!Mark.isEmpty()) {
      QRectF r(Mark.left() * Scale, Mark.top() * Scale, Mark.width() * Scale, Mark.height() * Scale);
      p.fillRect(r, QColor(255, 255, 0, 90));
      p.setPen(QPen(QColor(200, 0, 0), 1));
      p.drawRect(r);
    }
  }

 private:
  TPreviewWindow& window_;
};

TPreviewWindow::TPreviewWindow(rpt::TppPreview& preview, QWidget* parent) : QDialog(parent), preview_(preview) {
  setWindowTitle(QString::fromStdString(preview.DocumentName().empty() ? "Print Preview" : preview.DocumentName()));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  resize(900, 700);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar_ = new QToolBar(this);
  layout->addWidget(toolBar_);
  // The tool bar's glyphs come from the icon theme, each beside its caption.
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->setIconSize(QSize(16, 16));
  const auto glyph = [](ui::TStockGlyph g) { return QIcon::fromTheme(ui::StockIconName(g)); };
  // Read once for the buttons. Print and SaveAs ask again themselves, since Ctrl+P and direct
  // calls do not pass through these buttons.
  const bool output = CanOutput();
  QAction* print = toolBar_->addAction(glyph(ui::TStockGlyph::Print), "Print", [this] { Print(); });
  print->setToolTip("Print (Ctrl+P)");
  print->setEnabled(output);
  auto* save = new QToolButton(toolBar_);
  save->setText("Save As");
  save->setIcon(glyph(ui::TStockGlyph::Save));
  save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  save->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(save);
  for (const TFileKind& k : kFileKinds) {
    std::string device = k.Device;
    menu->addAction(k.Caption, [this, device] { SaveAs(device); });
  }
  save->setMenu(menu);
  save->setEnabled(output);
  toolBar_->addWidget(save);
  toolBar_->addSeparator();
  zoomBox_ = new QComboBox(toolBar_);
  zoomBox_->addItems({"Whole Page", "Page Width", "50%", "75%", "100%", "150%", "200%"});
  zoomBox_->setEditable(false);
  toolBar_->addWidget(zoomBox_);
  // The activated signal comes from a person's choice only, so the setCurrentIndex calls elsewhere
  // do not come back here. From index 2 on the percentage is read from the entry's text, "150%"
  // becoming 150, which also serves entries that ShowZoomPercent added later.
  QObject::connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    if (index == 0) ZoomWholePage();
    else if (index == 1) ZoomPageWidth();
    else ZoomPercent(zoomBox_->itemText(index).chopped(1).toInt());
  });
  toolBar_->addSeparator();
  toolBar_->addAction(glyph(ui::TStockGlyph::First), "First", [this] { FirstPage(); });
  toolBar_->addAction(glyph(ui::TStockGlyph::Prior), "Prior", [this] { PriorPage(); });
  pageBox_ = new QLineEdit(toolBar_);
  pageBox_->setFixedWidth(60);
  pageBox_->setAlignment(Qt::AlignRight);
  toolBar_->addWidget(pageBox_);
  QObject::connect(pageBox_, &QLineEdit::returnPressed, this, [this] { GotoTypedPage(); });
  countLabel_ = new QLabel(toolBar_);
  countLabel_->setMinimumWidth(70);
  toolBar_->addWidget(countLabel_);
  toolBar_->addAction(glyph(ui::TStockGlyph::Next), "Next", [this] { NextPage(); });
  toolBar_->addAction(glyph(ui::TStockGlyph::Last), "Last", [this] { LastPage(); });
  toolBar_->addSeparator();
  findBox_ = new QLineEdit(toolBar_);
  findBox_->setPlaceholderText("Find text");
  findBox_->setFixedWidth(140);
  toolBar_->addWidget(findBox_);
  QObject::connect(findBox_, &QLineEdit::returnPressed, this, [this] { FindText(findBox_->text()); });
  toolBar_->addAction(glyph(ui::TStockGlyph::Search), "Find", [this] { FindText(findBox_->text()); });
  toolBar_->addSeparator();
  toolBar_->addAction(glyph(ui::TStockGlyph::Close), "Close", [this] { reject(); });
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_, 1);
  scroll_ = new QScrollArea(stack_);
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette grey = scroll_->viewport()->palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  scroll_->viewport()->setPalette(grey);
  scroll_->viewport()->setAutoFillBackground(true);
  view_ = new TPageView(*this);
  scroll_->setWidget(view_);
  // The scroll area is watched for the page keys, its viewport for changes of size. A viewport
  // event can arrive before errorLabel_ exists, which is why eventFilter tests that label before
  // it calls Refresh.
  scroll_->installEventFilter(this);
  scroll_->viewport()->installEventFilter(this);
  stack_->addWidget(scroll_);
  errorLabel_ = new QLabel(stack_);
  errorLabel_->setAlignment(Qt::AlignCenter);
  errorLabel_->setWordWrap(true);
  errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stack_->addWidget(errorLabel_);
  statusLabel_ = new QLabel(this);
  statusLabel_->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(statusLabel_);
  switch (preview.ZoomSetting) {
    case rpt::TppZoomSetting::zsWholePage: zoomBox_->setCurrentIndex(0); break;
    case rpt::TppZoomSetting::zsPageWidth: zoomBox_->setCurrentIndex(1); break;
    default: ShowZoomPercent(); break;  // the box tells the zoom the page is drawn at
  }
  if (preview.WindowState == rpt::TppWindowState::wsMaximized) setWindowState(Qt::WindowMaximized);
  // The first page now; the rest a little at a time while the person looks at it.
  preview_.MakePages(std::max(1, preview_.CurrentPage()));
  // An interval of zero fires whenever the event loop has nothing else waiting, so pages are made
  // between paints and clicks.
  maker_.setInterval(0);
  QObject::connect(&maker_, &QTimer::timeout, this, [this] { MakeMorePages(); });
  if (!preview_.Complete()) maker_.start();
  Refresh();
}

TPreviewWindow::~TPreviewWindow() = default;

// One timer tick makes pages for about 20 ms and then gives the event loop its turn. The clock is
// read only between pages, so a single slow page runs past that. The closing Refresh lets the page
// count grow as the person watches, and stops the timer if the model reports a generation error.
void TPreviewWindow::MakeMorePages() {
  QElapsedTimer clock;
  clock.start();
  while (!preview_.Complete() && clock.elapsed() < 20) preview_.MakePages(preview_.PageCount() + 1);
  if (preview_.Complete()) maker_.stop();
  Refresh();
}

QWidget* TPreviewWindow::PageView() const { return view_; }

// Taken from the page on the view, not from the model's current page; 0 while none is drawn.
int TPreviewWindow::ShownPage() const { return view_->Page ? view_->Page->AbsolutePageNo : 0; }
double TPreviewWindow::PageScale() const { return view_->Scale; }
bool TPreviewWindow::ShowsError() const { return stack_->currentWidget() == errorLabel_; }
QString TPreviewWindow::ErrorText() const { return errorLabel_->text(); }

// Ends in one of three states: the error text in place of the pages, an empty grey view while
// there is no page yet, or the current page at a freshly computed scale. It runs on every timer
// tick as well as after commands, so it must not disturb what the person is doing.
void TPreviewWindow::Refresh() {
  if (!preview_.GenerationError().empty()) {
    maker_.stop();
    errorLabel_->setText(QString::fromStdString("The report could not be generated:\n\n" + preview_.GenerationError()));
    stack_->setCurrentWidget(errorLabel_);
    countLabel_->setText({});
    return;
  }
  stack_->setCurrentWidget(scroll_);
  int count = preview_.PageCount();
  // Reads "of 12+" while more pages may follow and "of 12" once the report is complete.
  countLabel_->setText(QString("of %1%2").arg(count).arg(preview_.Complete() ? "" : "+"));
  if (count == 0) {
    view_->Page = nullptr;
    view_->resize(scroll_->viewport()->size());
    view_->update();
    return;
  }
  const rpt::TppPage& page = preview_.Page(preview_.CurrentPage());
  // A mark holds the coordinates of one page only, so it goes when another page comes up. FindText
  // therefore sets its mark after calling Refresh.
  if (view_->Page != &page) view_->Mark = {};
  view_->Page = &page;
  QSize area = scroll_->viewport()->size();
  // The margin comes off both sides first: a viewport 900 pixels wide leaves 852 for the page. The
  // floor of 50 keeps a tiny or not yet laid out window from handing over a size of zero or less.
  double s = preview_.Scale(std::max(50, area.width() - 2 * kViewMargin), std::max(50, area.height() - 2 * kViewMargin));
  view_->Scale = s;
  // Rounded up so the page's last part of a pixel still fits: a width of 699.3 pixels gives 700,
  // and 748 with both margins.
  view_->resize(static_cast<int>(std::ceil(page.WidthMm * s)) + 2 * kViewMargin,
                static_cast<int>(std::ceil(page.HeightMm * s)) + 2 * kViewMargin);
  // A number being typed survives the refreshes of the timer. The page commands clear the box
  // beforehand, which lets the new number in even while the box has the focus.
  if (!pageBox_->hasFocus() || pageBox_->text().isEmpty()) pageBox_->setText(QString::number(preview_.CurrentPage()));
  view_->update();
}

void TPreviewWindow::FirstPage() {
  preview_.FirstPage();
  pageBox_->clear();
  Refresh();
}
void TPreviewWindow::PriorPage() {
  preview_.PriorPage();
  pageBox_->clear();
  Refresh();
}
void TPreviewWindow::NextPage() {
  preview_.NextPage();
  pageBox_->clear();
  Refresh();
}
// Getting to the last page can mean making all those before it, hence the wait cursor.
void TPreviewWindow::LastPage() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  preview_.LastPage();
  QApplication::restoreOverrideCursor();
  pageBox_->clear();
  Refresh();
}

// Text that is no number leaves the page where it was. The box is written here because Refresh
// would leave a focused box with text alone, and it gets the page the model settled on, not the
// number typed.
void TPreviewWindow::GotoTypedPage() {
  bool ok = false;
  int n = pageBox_->text().trimmed().toInt(&ok);
  if (ok) preview_.GotoPage(n);
  pageBox_->setText(QString::number(preview_.CurrentPage()));
  Refresh();
}

void TPreviewWindow::ZoomWholePage() {
  // The model's setting decides the scale; the index below only has to agree with the order of the
  // zoom box's entries.
  preview_.ZoomSetting = rpt::TppZoomSetting::zsWholePage;
  zoomBox_->setCurrentIndex(0);
  Refresh();
}
void TPreviewWindow::ZoomPageWidth() {
  preview_.ZoomSetting = rpt::TppZoomSetting::zsPageWidth;
  zoomBox_->setCurrentIndex(1);
  Refresh();
}
// The box is then set from the percentage the model reports back, not from the argument.
void TPreviewWindow::ZoomPercent(int percent) {
  preview_.SetZoomPercentage(percent);
  ShowZoomPercent();
  Refresh();
}
// With 125 the built-in list has no match, so "125%" is appended and selected; the next call with
// 125 finds it and adds nothing.
void TPreviewWindow::ShowZoomPercent() {
  const QString text = QString("%1%").arg(preview_.ZoomPercentage());
  int index = zoomBox_->findText(text);
  if (index < 0) {
    zoomBox_->addItem(text);
    index = zoomBox_->count() - 1;
  }
  zoomBox_->setCurrentIndex(index);
}

// A person who asks a preview to print chooses the printer, the pages and the copies: the print dialog opens
// whatever the report's own switch says, unless that switch had it answered before this preview. With no printer
// set up, the pages are offered as a PDF file, which then counts as their print.
bool TPreviewWindow::CanOutput() const {
  // A preview with no report behind it has nobody to forbid output, so it is allowed.
  const rpt::TppReport* report = preview_.Report();
  return !report || report->PreviewCanOutput;
}

void TPreviewWindow::Print() {
  if (!CanOutput()) return;
  rpt::TppReport* report = preview_.Report();
  const std::string range = report ? report->PrintSetup.PageRange : "";
  try {
    // Answered before the preview, the dialog is not asked again, printer or none: the print says so itself.
    if (report && report->PrinterChosen()) {
      preview_.Print();
    } else if (report && report->PrintDialogHook) {
      if (report->PrintDialogHook(*report)) preview_.Print();
    } else if (!HaveAnyPrinter() || !report) {
      // This way prints from finished pages instead of running through the report, so all of them
      // must exist first. The set-up is a copy: what the person picks in the dialog does not reach
      // the report.
      preview_.MakeAllPages();
      rpt::TppPrintSetup setup;
      if (report) setup = report->PrintSetup;
      setup.DocumentName = preview_.DocumentName();
      // The callback runs only when the pages went to a printer or a file, not after a cancel.
      if (PrintPagesWithChoice(preview_.Pages(), setup, this) && preview_.OnPrint) preview_.OnPrint(preview_);
    } else if (ShowReportPrintDialog(*report)) {
      preview_.Print();
    }
  } catch (const std::exception& e) {
    // Errors end here as a message, so the page range below is put back after a failed print too.
    ui::ErrorBox(e.what());
  }
  if (report) report->PrintSetup.PageRange = range;  // a range chosen in the dialog is for this print
  Refresh();
}

// The device name is matched without regard to case, and one that is not in the table returns
// false before any dialog opens.
bool TPreviewWindow::SaveAs(const std::string& deviceName) {
  if (!CanOutput()) return false;
  const TFileKind* kind = nullptr;
  for (const TFileKind& k : kFileKinds)
    if (base::SameText(k.Device, deviceName)) kind = &k;
  if (!kind) return false;
  ui::TFileDialogRequest request;
  request.Save = true;
  request.Title = "Save As";
  request.Filter = kind->Filter;
  request.DefaultExt = base::LowerCase(rpt::DeviceFileExtension(deviceName));
  request.OverwritePrompt = true;
  if (!ui::Dialogs().FileDialog(request) || request.FileName.empty()) return false;
  try {
    preview_.Export(deviceName, request.FileName);
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    // Pages may have been made before the export failed, so the count or a generation error is
    // brought up to date.
    Refresh();
    return false;
  }
  statusLabel_->setText(QString::fromStdString("Saved " + request.FileName));
  Refresh();
  return true;
}

// Searches from the current page to the end without starting over at the front. Each text command
// is tested by itself, so a phrase split over two commands is not found.
bool TPreviewWindow::FindText(const QString& text) {
  if (text.isEmpty()) return false;
  std::string wanted = base::UpperCase(text.toStdString());
  // After the mark on the current page, then the following pages, made as the search reaches them.
  int startPage = preview_.CurrentPage();
  // Repeating the same text goes on behind the mark; a different text, or a page without a mark,
  // starts at the top of the current page.
  bool afterMark = !view_->Mark.isEmpty() && found_ == text;
  QRectF mark = view_->Mark;
  for (int n = startPage; preview_.MakePages(n); ++n) {
    const rpt::TppPage& page = preview_.Page(n);
    bool passed = !(afterMark && n == startPage);
    for (const auto& cmd : page.Commands) {
      auto* t = std::get_if<rpt::TDrawText>(&cmd);
      if (!t) continue;
      QRectF box(t->Left, t->Top, t->Width, t->Height);
      // Skips everything up to and including the marked command. With hits in the second and fifth
      // commands and the mark on the second, the fifth is the next one found.
      if (!passed) {
        if (box == mark) passed = true;
        continue;
      }
      if (base::UpperCase(t->FullText()).find(wanted) == std::string::npos) continue;
      preview_.GotoPage(n);
      found_ = text;
      pageBox_->clear();
      // Has to come before the mark is set, since it drops the mark on a change of page, and
      // before the scrolling, which needs the new scale.
      Refresh();
      view_->Mark = box;
      view_->update();
      // From page millimetres to view pixels: a centre 50 mm across at scale 4 lies at 200, plus
      // the margin of 24 makes 224.
      scroll_->ensureVisible(static_cast<int>(box.center().x() * view_->Scale) + kViewMargin,
                             static_cast<int>(box.center().y() * view_->Scale) + kViewMargin);
      statusLabel_->clear();
      return true;
    }
  }
  statusLabel_->setText("\"" + text + "\" was not found");
  // The page stays the same, but the search may have made many more, so the count is renewed.
  Refresh();
  return false;
}

// The page keys work with or without modifiers, while P needs Ctrl. Everything else goes on to
// QDialog, which keeps Escape closing the window.
void TPreviewWindow::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_PageDown: NextPage(); return;
    case Qt::Key_PageUp: PriorPage(); return;
    case Qt::Key_Home: FirstPage(); return;
    case Qt::Key_End: LastPage(); return;
    case Qt::Key_P:
      if (ctrl) {
        Print();
        return;
      }
      break;
    default: break;
  }
  QDialog::keyPressEvent(event);
}

bool TPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  // The page area gets its size after the window's own resize when the window first shows: the whole page and
  // the page width are worked out again from the size it has now.
  if (event->type() == QEvent::Resize && watched == scroll_->viewport() && errorLabel_) Refresh();
  // The scroll area would take the page keys for scrolling; here they turn pages.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_PageDown:
      case Qt::Key_PageUp:
      case Qt::Key_Home:
      case Qt::Key_End:
        keyPressEvent(key);
        // Ends the event here, so one key press does not turn the page and scroll it as well.
        return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The whole-page and page-width zooms depend on the window's size, so the scale is worked out
// again each time.
void TPreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Refresh();
}

// The report takes ownership of the model, which is why it is fetched back as a reference. The
// window lives in an inner block so that it and its timer are gone before generation is stopped;
// no tick can then ask for another page.
void TQtScreenDevice::Present(rpt::TppReport& report) {
  report.SetPreview(std::make_unique<rpt::TppPreview>(std::make_unique<rpt::TppPageStream>(report),
                                                      report.PrintSetup.DocumentName, &report));
  rpt::TppPreview& preview = *report.Preview();
  {
    TPreviewWindow window(preview, QApplication::activeWindow());
    window.setModal(true);
    // Over the main window it opens where the screens open, maximised or not, clear of the menu and tool bar.
    if (TQtApplication* app = TQtApplication::Instance()) {
      PlaceInMainWorkArea(app->Renderer(), window, preview.WindowState == rpt::TppWindowState::wsMaximized);
      KeepInMainWorkAreaOnceFramed(app->Renderer(), window);
    }
    window.exec();
  }
  // The data may change once Print returns: pages not made by now are not made.
  preview.StopGeneration();
}

// Has to run before a report asks for either device by name. The factories build a new device on
// each call, so no state passes from one to the next.
void InstallReportDevices() {
  rpt::RegisterDeviceClass("Screen", [] { return std::make_unique<TQtScreenDevice>(); });
  rpt::RegisterDeviceClass("Printer", [] { return std::make_unique<TQtPrinterDevice>(); });
  rpt::SetDefaultPrintDialog(ShowReportPrintDialog);
  // The preview is a window of its own: F1 there asks for the preview's topic, not the report window's.
  ui::ActiveForeignWindowClass() = [] {
    return dynamic_cast<TPreviewWindow*>(QApplication::activeWindow()) ? std::string("TppPrintPreview") : std::string();
  };
}

}  // namespace qtui
