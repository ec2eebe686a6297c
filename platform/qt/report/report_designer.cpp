#include "platform/qt/report/report_designer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/base/strings.h"
#include "platform/qt/report/page_painter.h"
#include "platform/report/bands.h"
#include "platform/report/device.h"
#include "platform/report/components.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace qtui {

// Not in the anonymous namespace, as the canvas named in the header captures it.
struct TBandPlace {
  rpt::TppBand* Band;
  int Top;     // of the caption strip
  int Height;  // of the band's area below it
};

namespace {

constexpr int kBandCaption = 18;  // the strip naming a band, pixels
constexpr int kHandle = 6;        // the sizing handle at a selected component's bottom-right corner

std::string BandCaption(const rpt::TppBand& band) {
  switch (band.BandType()) {
    case rpt::TppBandType::btTitle: return "Title";
    case rpt::TppBandType::btHeader: return "Header";
    case rpt::TppBandType::btDetail: return "Detail";
    case rpt::TppBandType::btFooter: return "Footer";
    case rpt::TppBandType::btSummary: return "Summary";
    case rpt::TppBandType::btGroupHeader: return "Group Header: " + band.Name;
    case rpt::TppBandType::btGroupFooter: return "Group Footer: " + band.Name;
    default: return band.Name;
  }
}

// The bands in printing order: title, header, group headers outermost first, detail, group footers innermost
// first, footer, summary.
std::vector<rpt::TppBand*> BandsInOrder(const rpt::TppCustomReport& r) {
  std::vector<rpt::TppBand*> out;
  auto add = [&](rpt::TppBandType t) {
    if (auto* b = r.FindBand(t)) out.push_back(b);
  };
  add(rpt::TppBandType::btTitle);
  add(rpt::TppBandType::btHeader);
  for (const auto& g : r.Groups()) out.push_back(&g->HeaderBand());
  add(rpt::TppBandType::btDetail);
  for (auto it = r.Groups().rbegin(); it != r.Groups().rend(); ++it) out.push_back(&(*it)->FooterBand());
  add(rpt::TppBandType::btFooter);
  add(rpt::TppBandType::btSummary);
  return out;
}


}  // namespace

class TDesignCanvas : public QWidget {
 public:
  explicit TDesignCanvas(TDesignerWindow& w) : w_(w) {
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
  }

  std::vector<TBandPlace> Layout() const {
    std::vector<TBandPlace> out;
    int y = 0;
    for (rpt::TppBand* b : BandsInOrder(w_.designer_.Current())) {
      int h = std::max(4, static_cast<int>(std::lround(b->mmHeight / 1000.0 * TDesignerWindow::kPxPerMm)));
      out.push_back({b, y, h});
      y += kBandCaption + h;
    }
    return out;
  }

  int PageWidthPx() const {
    return static_cast<int>(std::lround(w_.designer_.Report().PrintSetup.PageWidthMm() * TDesignerWindow::kPxPerMm));
  }

  QRect RectOf(const rpt::TppComponent& c) const {
    // What a region holds is placed from the region's corner.
    int left = c.mmLeft, top = c.mmTop;
    for (auto* r = dynamic_cast<const rpt::TppRegion*>(c.Parent); r; r = dynamic_cast<const rpt::TppRegion*>(r->Parent)) {
      left += r->mmLeft;
      top += r->mmTop;
    }
    for (const TBandPlace& p : Layout())
      if (p.Band == c.Band()) {
        const double s = TDesignerWindow::kPxPerMm;
        return QRect(static_cast<int>(std::lround(left / 1000.0 * s)),
                     p.Top + kBandCaption + static_cast<int>(std::lround(top / 1000.0 * s)),
                     std::max(2, static_cast<int>(std::lround(c.mmWidth / 1000.0 * s))),
                     std::max(2, static_cast<int>(std::lround(c.mmHeight / 1000.0 * s))));
      }
    return {};
  }

  void Relayout() {
    auto places = Layout();
    int h = places.empty() ? 100 : places.back().Top + kBandCaption + places.back().Height + 20;
    setFixedSize(PageWidthPx() + 20, h);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 160));
    const int width = PageWidthPx();
    const double s = TDesignerWindow::kPxPerMm;
    const auto& selection = w_.designer_.Selection();
    for (const TBandPlace& place : Layout()) {
      p.fillRect(QRect(0, place.Top, width, kBandCaption), QColor(220, 220, 230));
      p.setPen(Qt::black);
      p.drawText(QRect(4, place.Top, width - 8, kBandCaption), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromStdString(BandCaption(*place.Band)));
      QRect area(0, place.Top + kBandCaption, width, place.Height);
      p.fillRect(area, Qt::white);
      p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
      for (int x = 0; x < width; x += static_cast<int>(10 * s)) p.drawLine(x, area.top(), x, area.bottom());
      w_.designer_.Current().ForEachOwnComponent([&](rpt::TppComponent& c) {
        if (c.Band() != place.Band) return;
        QRect r = RectOf(c);
        if (dragging_ && std::find(selection.begin(), selection.end(), &c) != selection.end()) {
          if (sizing_) r.setSize(QSize(std::max(2, r.width() + delta_.x()), std::max(2, r.height() + delta_.y())));
          else r.translate(delta_);
        }
        p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (auto* text = dynamic_cast<rpt::TppCustomText*>(&c)) {
          p.setFont(ReportFont(text->Font, s));
          p.setPen(ReportColor(text->Font.Color));
          int align = text->Alignment() == rpt::TppTextAlignment::taCentered       ? Qt::AlignHCenter
                      : text->Alignment() == rpt::TppTextAlignment::taRightJustified ? Qt::AlignRight
                                                                                     : Qt::AlignLeft;
          p.drawText(r, align | Qt::AlignTop, QString::fromStdString(w_.designer_.ComponentText(c)));
        } else {
          p.setPen(QColor(90, 90, 90));
          p.setFont(QFont());
          p.drawText(r, Qt::AlignCenter, QString::fromStdString(c.ClassName().substr(3)));
        }
        if (std::find(selection.begin(), selection.end(), &c) != selection.end()) {
          p.setPen(QPen(QColor(0, 90, 200), 2));
          p.drawRect(r.adjusted(0, 0, -1, -1));
          p.fillRect(QRect(r.right() - kHandle + 1, r.bottom() - kHandle + 1, kHandle, kHandle), QColor(0, 90, 200));
        }
      });
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    QPoint at = e->position().toPoint();
    rpt::TppComponent* hit = nullptr;
    w_.designer_.Current().ForEachOwnComponent([&](rpt::TppComponent& c) {
      if (RectOf(c).contains(at)) hit = &c;  // the last drawn is on top
    });
    const auto& sel = w_.designer_.Selection();
    bool wasSelected = hit && std::find(sel.begin(), sel.end(), hit) != sel.end();
    if (!hit) w_.designer_.ClearSelection();
    else if (!wasSelected) w_.designer_.Select(hit, e->modifiers() & Qt::ControlModifier);
    if (hit) {
      QRect r = RectOf(*hit);
      sizing_ = QRect(r.right() - kHandle + 1, r.bottom() - kHandle + 1, kHandle, kHandle).contains(at);
      dragging_ = true;
      start_ = at;
      delta_ = {};
      sizeStart_ = r.size();
    }
    w_.FillInspector();
    update();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    delta_ = e->position().toPoint() - start_;
    update();
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    delta_ = e->position().toPoint() - start_;
    dragging_ = false;
    const double s = TDesignerWindow::kPxPerMm;
    if (!delta_.isNull()) {
      w_.RememberForUndo();
      try {
        if (sizing_) {
          const rpt::TppComponent* first = w_.designer_.Selection().front();
          w_.designer_.ResizeTo(std::max(0.5, first->mmWidth / 1000.0 + delta_.x() / s),
                                std::max(0.0, first->mmHeight / 1000.0 + delta_.y() / s));
        } else {
          w_.designer_.MoveBy(delta_.x() / s, delta_.y() / s);
        }
      } catch (const std::exception& ex) {
        ui::ErrorBox(ex.what());
      }
      w_.Changed();
    }
    delta_ = {};
    update();
  }

 private:
  TDesignerWindow& w_;
  bool dragging_ = false, sizing_ = false;
  QPoint start_, delta_;
  QSize sizeStart_;
};

// The Preview page: the report's pages one under the other, as they print.
class TDesignPreview : public QWidget {
 public:
  static constexpr double kPxPerMm = 2.0;
  void SetPages(std::vector<rpt::TppPage> pages) {
    pages_ = std::move(pages);
    int w = 100, h = 10;
    for (const auto& p : pages_) {
      w = std::max(w, static_cast<int>(p.WidthMm * kPxPerMm) + 20);
      h += static_cast<int>(p.HeightMm * kPxPerMm) + 10;
    }
    setFixedSize(w, h);
    update();
  }
  const std::vector<rpt::TppPage>& Pages() const { return pages_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    int top = 10;
    for (const auto& page : pages_) {
      const QRect sheet(10, top, static_cast<int>(page.WidthMm * kPxPerMm), static_cast<int>(page.HeightMm * kPxPerMm));
      p.fillRect(sheet, Qt::white);
      p.save();
      p.translate(sheet.topLeft());
      PaintPage(p, page, kPxPerMm);
      p.restore();
      top += sheet.height() + 10;
    }
  }

 private:
  std::vector<rpt::TppPage> pages_;
};

TDesignerWindow::TDesignerWindow(rpt::TppDesigner& designer, QWidget* parent) : QDialog(parent), designer_(designer) {
  const std::string& file = designer.Report().TemplateFileName;
  setWindowTitle(QString::fromStdString("Report Designer - " + (file.empty() ? designer.Report().Name : file)));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  resize(1100, 720);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);
  MergeMenu(nullptr);
  toolBar_ = new QToolBar(this);
  layout->addWidget(toolBar_);
  toolBar_->addAction("Save", [this] { Save(); });
  toolBar_->addAction("Page Setup", [this] { PageSetup(); });
  toolBar_->addAction("Print", [this] { Print(); });
  toolBar_->addSeparator();
  auto* add = new QToolButton(toolBar_);
  add->setText("Add");
  add->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(add);
  for (const char* cls :
       {"TppLabel", "TppDBText", "TppSystemVariable", "TppShape", "TppLine", "TppImage", "TppRegion", "TppSubReport"}) {
    std::string name = cls;
    menu->addAction(QString::fromStdString(name.substr(3)), [this, name] { AddComponent(name); });
  }
  add->setMenu(menu);
  toolBar_->addWidget(add);
  toolBar_->addAction("Delete", [this] { DeleteSelection(); });
  toolBar_->addAction("Undo", [this] { Undo(); });
  toolBar_->addSeparator();
  // The main report or one of its sub-reports, whose bands the canvas shows.
  reports_ = new QComboBox(toolBar_);
  reports_->setObjectName("reports");
  reports_->setMinimumContentsLength(18);
  toolBar_->addWidget(reports_);
  FillReportList();
  QObject::connect(reports_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const auto subs = designer_.SubReports();
    DesignSubReport(index > 0 && index <= static_cast<int>(subs.size()) ? subs[static_cast<size_t>(index - 1)] : nullptr);
  });
  toolBar_->addSeparator();
  toolBar_->addAction("Close", [this] { accept(); });
  showData_ = toolBar_->addAction("Show Data");
  showData_->setCheckable(true);
  showData_->setChecked(designer_.ShowData);
  QObject::connect(showData_, &QAction::toggled, this, [this](bool on) {
    designer_.ShowData = on;
    canvas_->update();
  });
  // Design and Preview pages; the model's page index and the tabs follow each other.
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_, 1);
  auto* split = new QSplitter(tabs_);
  tabs_->addTab(split, "Design");
  previewScroll_ = new QScrollArea(tabs_);
  previewScroll_->setBackgroundRole(QPalette::Dark);
  preview_ = new TDesignPreview();
  previewScroll_->setWidget(preview_);
  tabs_->addTab(previewScroll_, "Preview");
  tabs_->setCurrentIndex(designer_.TabIndex());
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == designer_.TabIndex()) return;
    designer_.SetTabIndex(index);
  });
  designer_.OnTabChange = [this](rpt::TppDesigner& d) {
    if (d.TabIndex() == rpt::TppDesigner::kPreviewTab) RefreshPreview();
    if (tabs_->currentIndex() != d.TabIndex()) tabs_->setCurrentIndex(d.TabIndex());
  };
  if (designer_.TabIndex() == rpt::TppDesigner::kPreviewTab) RefreshPreview();
  scroll_ = new QScrollArea(split);
  scroll_->setBackgroundRole(QPalette::Dark);
  canvas_ = new TDesignCanvas(*this);
  scroll_->setWidget(canvas_);
  split->addWidget(scroll_);
  inspector_ = new QTableWidget(0, 2, split);
  inspector_->setHorizontalHeaderLabels({"Property", "Value"});
  inspector_->horizontalHeader()->setStretchLastSection(true);
  inspector_->verticalHeader()->hide();
  split->addWidget(inspector_);
  split->setSizes({780, 320});
  QObject::connect(inspector_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != 1) return;
    std::string name = inspector_->item(item->row(), 0)->text().toStdString();
    SetPropertyText(name, item->text().toStdString());
  });
  canvas_->Relayout();
  FillInspector();
}

TDesignerWindow::~TDesignerWindow() { designer_.OnTabChange = nullptr; }

void TDesignerWindow::RefreshPreview() {
  struct TCollect : rpt::TppDevice {
    std::vector<rpt::TppPage> Pages;
    std::string DeviceName() const override { return "Collect"; }
    void ReceivePage(const rpt::TppPage& p) override { Pages.push_back(p); }
  } pages;
  try {
    designer_.Report().PrintToDevice(pages);
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
  }
  preview_->SetPages(std::move(pages.Pages));
}

int TDesignerWindow::PreviewPageCount() const { return static_cast<int>(preview_->Pages().size()); }

QWidget* TDesignerWindow::Canvas() const { return canvas_; }
QRect TDesignerWindow::ComponentRect(const rpt::TppComponent& c) const { return canvas_->RectOf(c); }

void TDesignerWindow::RememberForUndo() { undo_.push_back(designer_.Report().SaveToText()); }

void TDesignerWindow::Changed() {
  FillReportList();  // sub-reports added, deleted or read back
  canvas_->Relayout();
  FillInspector();
}

void TDesignerWindow::FillInspector() {
  filling_ = true;
  inspector_->setRowCount(0);
  if (!designer_.Selection().empty()) {
    for (const std::string& name : designer_.PropertyNames()) {
      int row = inspector_->rowCount();
      inspector_->insertRow(row);
      auto* key = new QTableWidgetItem(QString::fromStdString(name));
      key->setFlags(key->flags() & ~Qt::ItemIsEditable);
      inspector_->setItem(row, 0, key);
      std::string value;
      try {
        value = designer_.GetProperty(name);
      } catch (const std::exception&) {
      }
      auto* item = new QTableWidgetItem(QString::fromStdString(value));
      if (base::SameText(name, "Name")) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      inspector_->setItem(row, 1, item);
    }
  }
  filling_ = false;
}

bool TDesignerWindow::SetPropertyText(const std::string& name, const std::string& value) {
  RememberForUndo();
  bool ok = true;
  try {
    designer_.SetProperty(name, value);
  } catch (const std::exception& e) {
    undo_.pop_back();
    ui::ErrorBox(e.what());
    ok = false;
  }
  Changed();
  return ok;
}

void TDesignerWindow::AddComponent(const std::string& className) {
  rpt::TppComponent* selected = designer_.Selection().empty() ? nullptr : designer_.Selection().front();
  rpt::TppBand* band = selected ? selected->Band() : nullptr;
  if (!band) band = &designer_.Current().DetailBand();
  RememberForUndo();
  try {
    // A selected region takes the new component inside it.
    if (auto* region = dynamic_cast<rpt::TppRegion*>(selected)) designer_.AddComponent(className, *region, 2, 1);
    else designer_.AddComponent(className, *band, 2, 1);
  } catch (const std::exception& e) {
    undo_.pop_back();
    ui::ErrorBox(e.what());
  }
  Changed();
}

void TDesignerWindow::DeleteSelection() {
  if (designer_.Selection().empty()) return;
  RememberForUndo();
  designer_.DeleteSelection();
  Changed();
}

void TDesignerWindow::Undo() {
  if (undo_.empty()) return;
  // The selection points into the layout being replaced.
  designer_.ClearSelection();
  // The sub-report being designed is found again by name in the layout read back.
  const std::string designed = designer_.DesignedSubReport() ? designer_.DesignedSubReport()->Name : std::string();
  designer_.Design(nullptr);
  designer_.Report().LoadFromText(undo_.back());
  undo_.pop_back();
  if (!designed.empty()) DesignSubReport(dynamic_cast<rpt::TppSubReport*>(designer_.Report().FindComponent(designed)));
  FillReportList();
  Changed();
}

void TDesignerWindow::DesignSubReport(rpt::TppSubReport* subReport) {
  designer_.Design(subReport);
  const auto subs = designer_.SubReports();
  const auto at = std::find(subs.begin(), subs.end(), subReport);
  if (reports_) {
    const bool was = reports_->blockSignals(true);
    reports_->setCurrentIndex(subReport && at != subs.end() ? static_cast<int>(at - subs.begin()) + 1 : 0);
    reports_->blockSignals(was);
  }
  Changed();
}

void TDesignerWindow::FillReportList() {
  if (!reports_) return;
  const bool was = reports_->blockSignals(true);
  reports_->clear();
  reports_->addItem("Main");
  for (rpt::TppSubReport* sub : designer_.SubReports())
    reports_->addItem(QString::fromStdString(sub->UserName.empty() ? sub->Name : sub->UserName));
  const auto subs = designer_.SubReports();
  const auto at = std::find(subs.begin(), subs.end(), designer_.DesignedSubReport());
  reports_->setCurrentIndex(at == subs.end() ? 0 : static_cast<int>(at - subs.begin()) + 1);
  reports_->blockSignals(was);
}

bool TDesignerWindow::Save() {
  try {
    if (OnSave) {
      OnSave(designer_);
      return true;
    }
    std::string path = designer_.Report().TemplateFileName;
    if (path.empty()) {
      ui::TFileDialogRequest request;
      request.Save = true;
      request.Title = "Save Report";
      request.Filter = "Report templates (*.rtm)|*.rtm";
      request.DefaultExt = "rtm";
      if (!ui::Dialogs().FileDialog(request) || request.FileName.empty()) return false;
      path = request.FileName;
    }
    designer_.SaveToFile(path);
    setWindowTitle(QString::fromStdString("Report Designer - " + path));
    return true;
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
}

void TDesignerWindow::Print() {
  try {
    designer_.Report().Print();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
  }
}

bool TDesignerWindow::PageSetup() {
  if (!EditPageSetup(designer_.Report().PrintSetup, this, [this] { RememberForUndo(); })) return false;
  Changed();
  return true;
}

bool EditPageSetup(rpt::TppPrintSetup& ps, QWidget* parent, const std::function<void()>& beforeChange) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Page Setup");
  auto* form = new QFormLayout(&dialog);
  auto* paper = new QComboBox(&dialog);
  paper->addItems({"A4", "Letter", "Legal", "A3", "A5", "B5", "Executive", "Tabloid"});
  if (paper->findText(QString::fromStdString(ps.PaperName)) < 0) paper->addItem(QString::fromStdString(ps.PaperName));
  paper->setCurrentText(QString::fromStdString(ps.PaperName));
  form->addRow("Paper", paper);
  auto* orientation = new QComboBox(&dialog);
  orientation->addItems({"Portrait", "Landscape"});
  orientation->setCurrentIndex(ps.Orientation);
  form->addRow("Orientation", orientation);
  auto margin = [&](const char* caption, int microns) {
    auto* box = new QDoubleSpinBox(&dialog);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSuffix(" mm");
    box->setValue(microns / 1000.0);
    form->addRow(caption, box);
    return box;
  };
  auto* top = margin("Top margin", ps.mmMarginTop);
  auto* bottom = margin("Bottom margin", ps.mmMarginBottom);
  auto* left = margin("Left margin", ps.mmMarginLeft);
  auto* right = margin("Right margin", ps.mmMarginRight);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (beforeChange) beforeChange();
  ps.SetPaperName(paper->currentText().toStdString());
  ps.Orientation = orientation->currentIndex();
  auto microns = [](QDoubleSpinBox* b) { return static_cast<int>(std::lround(b->value() * 1000)); };
  ps.mmMarginTop = microns(top);
  ps.mmMarginBottom = microns(bottom);
  ps.mmMarginLeft = microns(left);
  ps.mmMarginRight = microns(right);
  return true;
}

namespace {

void FillFromModel(QMenu* menu, ui::TMenuItem* item) {
  for (int i = 0; i < item->Count(); ++i) {
    ui::TMenuItem* sub = item->Items(i);
    if (!sub->Visible()) continue;
    if (sub->IsSeparator()) {
      menu->addSeparator();
    } else if (sub->Count() > 0) {
      FillFromModel(menu->addMenu(QString::fromStdString(sub->Caption())), sub);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(sub->Caption()), [sub] { sub->UserClick(); });
      action->setEnabled(sub->Enabled());
      if (sub->ShortCut())
        action->setShortcut(QKeySequence(QString::fromStdString(ui::ShortCutToText(sub->ShortCut()))));
    }
  }
}

}  // namespace

void TDesignerWindow::MergeMenu(ui::TMenu* menu) {
  menuBar_->clear();
  bool ownFile = true;
  if (menu)
    for (int i = 0; i < menu->Items()->Count(); ++i) {
      ui::TMenuItem* top = menu->Items()->Items(i);
      if (!top->Visible()) continue;
      if (base::SameText(base::StringReplace(top->Caption(), "&", ""), "File")) ownFile = false;
      FillFromModel(menuBar_->addMenu(QString::fromStdString(top->Caption())), top);
    }
  if (!ownFile) return;
  QMenu* file = new QMenu("&File", menuBar_);
  menuBar_->insertMenu(menuBar_->actions().isEmpty() ? nullptr : menuBar_->actions().constFirst(), file);
  file->addAction("Page Setup...", [this] { PageSetup(); });
  file->addAction("Save", [this] { Save(); })->setShortcut(QKeySequence::Save);
  file->addSeparator();
  file->addAction("Close", [this] { accept(); });
}

void RunDesignerFileCommand(TDesignerWindow& window, const std::string& command) {
  if (command == "Page Setup...")
    window.PageSetup();
  else if (command == "Save")
    window.Save();
  else if (command == "Close")
    window.accept();
}

void ShowReportDesigner(rpt::TppDesigner& designer, std::function<void(rpt::TppDesigner&)> onSave,
                        ui::TMenu* mergedMenu,
                        const std::function<void(std::function<void(const std::string&)>)>& opened) {
  TDesignerWindow window(designer, QApplication::activeWindow());
  window.OnSave = std::move(onSave);
  if (mergedMenu) window.MergeMenu(mergedMenu);
  if (opened) opened([&window](const std::string& command) { RunDesignerFileCommand(window, command); });
  window.exec();
  if (opened) opened({});
}

}  // namespace qtui
