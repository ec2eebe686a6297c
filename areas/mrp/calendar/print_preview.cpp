/*
 * Previews and prints pages that a callback draws. OnDrawPage draws a page on a recording canvas
 * at printer size; from there DrawScaled replays it on the screen's paint box, and CanvasToPage
 * turns it into millimetres for the printer device. SetPaper sets the page size in printer pixels
 * that both paths share, and ApplyZoom derives zoom_ from it for the screen. A change of paper
 * therefore has to be followed by ApplyZoom before the preview matches.
 */
#include "areas/mrp/calendar/print_preview.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// System colours in their usual desktop values, as paper has no theme.
rpt::TColor PaperColor(ui::TColor color) {
  if ((color & ui::clSystemColor) == 0) return static_cast<rpt::TColor>(color & 0xFFFFFF);
  switch (color) {
    case ui::clWindow: return 0xFFFFFF;
    case ui::clWindowText: return 0x000000;
    case ui::clHighlight: return 0x800000;
    case ui::clBackground: return 0x808000;
    default: return 0xC0C0C0;
  }
}

}  // namespace

// Scales coordinates by millimetres per pixel: with 794 pixels for 210 mm, x = 397 lands at 105
// mm. A width or height of zero gives scale 0 instead of a division by zero.
rpt::TppPage CanvasToPage(const ui::TCanvas& canvas, int width, int height, double pageWidthMm, double pageHeightMm) {
  rpt::TppPage page;
  page.WidthMm = pageWidthMm;
  page.HeightMm = pageHeightMm;
  const double sx = width > 0 ? pageWidthMm / width : 0, sy = height > 0 ? pageHeightMm / height : 0;
  for (const ui::TCanvasCommand& c : canvas.Commands()) {
    switch (c.Op) {
      case ui::TCanvasOp::Rectangle:
      case ui::TCanvasOp::FillRect: {
        rpt::TDrawShape shape;
        shape.Left = c.Rect.Left * sx;
        shape.Top = c.Rect.Top * sy;
        shape.Width = c.Rect.Width() * sx;
        shape.Height = c.Rect.Height() * sy;
        shape.BrushColor = PaperColor(c.Brush.Color);
        shape.PenColor = PaperColor(c.Pen.Color);
        if (c.Op == ui::TCanvasOp::FillRect) shape.PenStyle = rpt::TppPenStyle::psClear;
        page.Commands.emplace_back(shape);
        break;
      }
      case ui::TCanvasOp::Line: {
        if (c.Points.size() < 2) break;
        rpt::TDrawLine line;
        line.X1 = c.Points[0].X * sx;
        line.Y1 = c.Points[0].Y * sy;
        line.X2 = c.Points[1].X * sx;
        line.Y2 = c.Points[1].Y * sy;
        line.Color = PaperColor(c.Pen.Color);
        page.Commands.emplace_back(line);
        break;
      }
      case ui::TCanvasOp::TextRect: {
        rpt::TDrawText text;
        const ui::TPoint at = c.Points.empty() ? ui::TPoint{c.Rect.Left, c.Rect.Top} : c.Points[0];
        text.Left = at.X * sx;
        text.Top = at.Y * sy;
        // Measured from the text's origin, not the rectangle's left: an origin at 14 in a
        // rectangle from 10 to 110 leaves 96 pixels.
        text.Width = (c.Rect.Right - at.X) * sx;
        text.Height = (c.Rect.Bottom - at.Y) * sy;
        text.Font.Name = c.Font.Name;
        text.Font.Size = c.Font.Size;
        text.Font.Style = c.Font.Style;
        text.Font.Color = PaperColor(c.Font.Color);
        // A point is 25.4 / 72 = 0.3528 mm, so the line sits one font size below the top: 3.528 mm
        // for 10 points.
        text.Lines.push_back({text.Left, text.Top + c.Font.Size * 0.3528, text.Width, c.Text});
        page.Commands.emplace_back(text);
        break;
      }
      default:
        break;
    }
  }
  return page;
}

void DrawScaled(const ui::TCanvas& from, double scale, ui::TCanvas& to) {
  auto at = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  auto point = [&](const ui::TPoint& p) { return ui::TPoint{at(p.X), at(p.Y)}; };
  // Scales edges rather than widths, so neighbours sharing an edge still meet after rounding: at
  // 0.5 an edge at 101 becomes 51 for both.
  auto rect = [&](const ui::TRect& r) { return ui::TRect{at(r.Left), at(r.Top), at(r.Right), at(r.Bottom)}; };
  for (const ui::TCanvasCommand& c : from.Commands()) {
    to.Pen = c.Pen;
    // At scale 0.25 a pen of width 1 rounds to 0; the minimum of 1 keeps the line visible.
    to.Pen.Width = std::max(1, at(c.Pen.Width));
    to.Brush = c.Brush;
    to.Font = c.Font;
    to.Font.Size = std::max(1, at(c.Font.Size));
    std::vector<ui::TPoint> points;
    for (const ui::TPoint& p : c.Points) points.push_back(point(p));
    switch (c.Op) {
      case ui::TCanvasOp::Polygon: to.Polygon(points); break;
      case ui::TCanvasOp::Polyline: to.Polyline(points); break;
      case ui::TCanvasOp::Rectangle: to.Rectangle(rect(c.Rect)); break;
      case ui::TCanvasOp::FillRect: to.FillRect(rect(c.Rect)); break;
      case ui::TCanvasOp::Line:
        if (points.size() < 2) break;
        to.MoveTo(points[0].X, points[0].Y);
        to.LineTo(points[1].X, points[1].Y);
        break;
      case ui::TCanvasOp::TextRect: {
        // The points are already scaled, but the fallback corner comes from the raw rectangle and
        // has to be scaled here.
        const ui::TPoint origin = points.empty() ? ui::TPoint{at(c.Rect.Left), at(c.Rect.Top)} : points[0];
        to.TextRect(rect(c.Rect), origin.X, origin.Y, c.Text);
        break;
      }
      case ui::TCanvasOp::Draw:
        if (!points.empty()) to.Draw(points[0].X, points[0].Y, c.Picture);
        break;
    }
  }
}

// The order matters: ApplyZoom's kPercent table runs parallel to this list, and the three speed
// buttons use indexes 0, 1 and 5.
const std::vector<std::string>& TfrmPrintPreview::ZoomItems() {
  static const std::vector<std::string> items{"Fit To Page", "Fit To Width", "25%",  "50%",  "75%", "100%",
                                              "125%",        "150%",         "200%", "300%", "400%"};
  return items;
}

TfrmPrintPreview::TfrmPrintPreview(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPrintPreview");
  SetCaption("Print Preview");
  SetBounds(0, 0, 800, 720);
  pnlTools = coreui::MakePanel(this, this, "pnlTools", ui::TAlign::alTop, 38);
  btnFirst = coreui::MakeButton(this, pnlTools, "btnFirst", "|<", "First Page", 8, 7, 28);
  btnPrior = coreui::MakeButton(this, pnlTools, "btnPrior", "<", "Previous Page", 40, 7, 28);
  btnNext = coreui::MakeButton(this, pnlTools, "btnNext", ">", "Next Page", 72, 7, 28);
  btnLast = coreui::MakeButton(this, pnlTools, "btnLast", ">|", "Last Page", 104, 7, 28);
  cboZoom = shell::PlaceControl<ui::TComboBox>(this, pnlTools, "cboZoom", 142, 8, 104, 22);
  cboZoom->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cboZoom->DropDownCount = static_cast<int>(ZoomItems().size());
  for (const std::string& item : ZoomItems()) cboZoom->Items().Add(item);
  cboZoom->OnSelect = [this](ui::TComponent*) { ApplyZoom(); };
  // Clearing the key keeps the arrow keys from changing the zoom.
  cboZoom->OnKeyDown = [](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Up || key == ui::vk::Down) key = 0;
  };
  int left = 252;
  // The last value is an index into ZoomItems. The buttons share a group that allows all of them
  // up, since a zoom such as 75% matches none.
  for (auto [button, name, caption, hint, zoom] :
       {std::tuple{&btnFitPage, "btnFitPage", "Fit to Page", "Fit To Page", 0},
        std::tuple{&btnFitWidth, "btnFitWidth", "Fit to Width", "Fit To Width", 1},
        std::tuple{&btn100, "btn100", "100 %", "100%", 5}}) {
    const int width = zoom == 5 ? 48 : 84;
    *button = shell::PlaceControl<ui::TSpeedButton>(this, pnlTools, name, left, 7, width, 25);
    (*button)->SetCaption(caption);
    (*button)->SetHint(hint);
    (*button)->GroupIndex = 1;
    (*button)->AllowAllUp = true;
    (*button)->Flat = false;
    // A lambda could not capture a structured binding before C++20, hence the plain copy.
    const int index = zoom;
    (*button)->OnClick = [this, index](ui::TComponent*) { SetZoom(index); };
    left += width + 4;
  }
  btnPrinterSetup = coreui::MakeButton(this, pnlTools, "btnPrinterSetup", "Printer Setup", "Printer Setup", 480, 7, 96);
  btnPrint = coreui::MakeButton(this, pnlTools, "btnPrint", "Print", "", 580, 7, 80);
  btnClose = coreui::MakeButton(this, pnlTools, "btnClose", "&Close", "", 664, 7, 80);
  pnlStatus = coreui::MakePanel(this, this, "pnlStatus", ui::TAlign::alBottom, 22);
  lblStatus = coreui::MakeLabel(this, pnlStatus, "lblStatus", "", 8, 4, 300);
  sbPage = shell::PlaceControl<ui::TScrollBox>(this, this, "sbPage", 0, 38, 800, 660);
  sbPage->SetAlign(ui::TAlign::alClient);
  sbPage->SetColor(ui::clAppWorkSpace);
  pnlPage = shell::PlaceControl<ui::TPanel>(this, sbPage, "pnlPage", 20, 20, 600, 640);
  pnlPage->SetCaption("");
  pnlPage->SetColor(ui::clWhite);
  Page = shell::PlaceControl<ui::TPaintBox>(this, pnlPage, "imgPage", 0, 0, 600, 640);
  Page->SetAlign(ui::TAlign::alClient);
  Page->OnPaint = [this](ui::TComponent*) { DrawCurrentPage(); };
  btnFirst->OnClick = [this](ui::TComponent*) { btnFirstClick(); };
  btnPrior->OnClick = [this](ui::TComponent*) { btnPriorClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnLast->OnClick = [this](ui::TComponent*) { btnLastClick(); };
  btnPrinterSetup->OnClick = [this](ui::TComponent*) { btnPrinterSetupClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { IsModal() ? SetModalResult(ui::mrYes) : Close(); };
  dlgPrinterSetup = ui::Create<ui::TPrinterSetupDialog>(this);
  dlgPrint = ui::Create<ui::TPrintDialog>(this);
  tmrResize = ui::Create<ui::TTimer>(this);
  tmrResize->SetInterval(200);
  tmrResize->SetEnabled(false);
  // Turns itself off first, so it fires once per wait. The two fits depend on the scroll box's
  // size and need a new scale; a fixed percentage only needs its page placed again.
  tmrResize->OnTimer = [this](ui::TComponent*) {
    tmrResize->SetEnabled(false);
    if (ZoomIndex() <= 1)
      ApplyZoom();
    else
      PlacePage();
  };
  OnResize = [this](ui::TComponent*) { tmrResize->SetEnabled(true); };
  DeviceFactory = [] { return rpt::CreateDevice("Printer"); };
  SetPaper("A4", false);
  cboZoom->SetItemIndex(0);
  ApplyZoom();
  UpdatePage();
}

// Changes only the paper and its pixel size, not the screen; the callers run ApplyZoom afterwards.
// A blank name changes the orientation alone.
void TfrmPrintPreview::SetPaper(const std::string& paperName, bool landscape) {
  // A paper the engine does not know keeps the size it had, so the page never collapses to nothing.
  if (!base::Trim(paperName).empty()) Paper.SetPaperName(paperName);
  Paper.Orientation =
      static_cast<int>(landscape ? rpt::TppOrientation::poLandscape : rpt::TppOrientation::poPortrait);
  // Reads the size after the orientation is set. Portrait A4 at 96 per inch gives 210 / 25.4 * 96
  // = 793.7, so 794, by 1122.5, so 1123.
  PrintWidth = static_cast<int>(std::lround(Paper.PageWidthMm() / 25.4 * PrinterPixelsPerInch));
  PrintHeight = static_cast<int>(std::lround(Paper.PageHeightMm() / 25.4 * PrinterPixelsPerInch));
}

void TfrmPrintPreview::SetZoom(int index) {
  cboZoom->SetItemIndex(std::clamp(index, 0, static_cast<int>(ZoomItems().size()) - 1));
  ApplyZoom();
}

void TfrmPrintPreview::ApplyZoom() {
  static const double kPercent[] = {0, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};
  // With nothing selected the index is -1, which would read before the table, so it falls back to
  // Fit To Page.
  const int index = std::max(0, ZoomIndex());
  btnFitPage->SetDown(index == 0);
  btnFitWidth->SetDown(index == 1);
  btn100->SetDown(index == 5);
  const double screenWidth = PrintWidth * static_cast<double>(ScreenPixelsPerInch) / PrinterPixelsPerInch;
  const double screenHeight = PrintHeight * static_cast<double>(ScreenPixelsPerInch) / PrinterPixelsPerInch;
  double scale = kPercent[index];
  // The 40 leaves 20 pixels on each side. A client height of 660 and a page 1123 high give 620 /
  // 1123 = 0.552.
  if (index == 0) scale = screenHeight > 0 ? (sbPage->ClientHeight() - 40) / screenHeight : 0;
  if (index == 1) scale = screenWidth > 0 ? (sbPage->ClientWidth() - 40) / screenWidth : 0;
  // A scroll box smaller than the margins gives a negative scale; the floor keeps it positive.
  scale = std::max(scale, 0.01);
  pnlPage->SetBounds(pnlPage->Left(), pnlPage->Top(), static_cast<int>(screenWidth * scale),
                     static_cast<int>(screenHeight * scale));
  // Counts per printer pixel: at 600 printer and 96 screen pixels per inch, scale 1 gives 0.16. It
  // has to be set before Paint, as DrawCurrentPage reads it.
  zoom_ = scale * ScreenPixelsPerInch / PrinterPixelsPerInch;
  Page->Paint();
  PlacePage();
}

void TfrmPrintPreview::PlacePage() {
  const int width = pnlPage->Width(), height = pnlPage->Height();
  const int roomX = sbPage->ClientWidth(), roomY = sbPage->ClientHeight();
  // With 800 pixels of room a page 500 wide is centred at 150, while one 790 wide would need 810
  // and so starts at 20.
  const int left = roomX < width + 20 ? 20 : (roomX - width) / 2;
  const int top = roomY < height + 20 ? 20 : (roomY - height) / 2;
  sbPage->ScrollTo(0, 0);
  pnlPage->SetBounds(left, top, width, height);
}

void TfrmPrintPreview::DrawCurrentPage() {
  if (!OnDrawPage || currentPage_ <= 0) return;
  // The page is drawn at printer size and shown at the zoom, so that what is measured and placed on it is
  // what the printer gets.
  ui::TCanvas page;
  // Starts from the paint box's font, so a callback that sets none records that one.
  page.Font = Page->Canvas().Font;
  OnDrawPage(page, PrintHeight, pageCount_, currentPage_, PrintWidth);
  DrawScaled(page, zoom_, Page->Canvas());
}

// Keeps currentPage_ at 0 exactly when there are no pages, and within 1 to pageCount_ otherwise.
// Going from 0 pages to 5 selects page 1; shrinking from 7 to 5 while on page 7 selects page 5.
void TfrmPrintPreview::SetPageCount(int count) {
  pageCount_ = std::max(0, count);
  if (pageCount_ > 0 && currentPage_ == 0) currentPage_ = 1;
  if (currentPage_ > pageCount_) currentPage_ = pageCount_;
  UpdatePage();
}

void TfrmPrintPreview::SetCurrentPage(int page) {
  // The previous and next buttons pass the current page minus or plus one unchecked and rely on
  // this clamp.
  page = std::clamp(page, pageCount_ > 0 ? 1 : 0, pageCount_);
  if (page == currentPage_) return;
  currentPage_ = page;
  UpdatePage();
}

void TfrmPrintPreview::UpdatePage() {
  lblStatus->SetCaption("Page " + std::to_string(currentPage_) + " of " + std::to_string(pageCount_));
  btnFirst->SetEnabled(pageCount_ >= 2 && currentPage_ > 1);
  btnPrior->SetEnabled(currentPage_ > 1);
  btnNext->SetEnabled(pageCount_ >= 2 && currentPage_ < pageCount_);
  btnLast->SetEnabled(pageCount_ >= 2 && currentPage_ < pageCount_);
  Page->Paint();
}

void TfrmPrintPreview::PrintPages(int from, int to, int copies) {
  if (!OnDrawPage || pageCount_ <= 0) return;
  if (PrintRange != TPrintRange::prPageNums) {
    from = 1;
    to = pageCount_;
  }
  from = std::clamp(from, 1, pageCount_);
  // Uses the corrected from as its lower limit, so a reversed range such as 4 to 2 prints page 4
  // alone.
  to = std::clamp(to, from, pageCount_);
  // A failing page drops its document: the device prints only what reaches the end of the job.
  const ui::TCursorGuard hourglass;
  // The printer takes its paper and orientation from the job's set-up.
  rpt::TppReport setup;
  setup.PrintSetup = Paper;
  setup.PrintSetup.PrinterName = PrinterName;
  setup.PrintSetup.DocumentName = Caption();
  // Each copy redraws its pages for a new device, and a count of 0 or less still prints one.
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    std::unique_ptr<rpt::TppDevice> device = DeviceFactory();
    rpt::TppJobInfo job;
    job.DocumentName = Caption();
    job.PrinterName = PrinterName;
    // The job only points at setup, which is declared outside the loop and so outlives each job.
    job.Report = &setup;
    device->StartJob(job);
    for (int page = from; page <= to; ++page) {
      ui::TCanvas canvas;
      OnDrawPage(canvas, PrintHeight, pageCount_, page, PrintWidth);
      rpt::TppPage printed = CanvasToPage(canvas, PrintWidth, PrintHeight, Paper.PageWidthMm(), Paper.PageHeightMm());
      // The page's number in the whole document: when printing 3 to 5, the first page sent is 3.
      printed.AbsolutePageNo = page;
      device->ReceivePage(printed);
    }
    device->EndJob();
  }
}

void TfrmPrintPreview::btnPrintClick() {
  if (!OnDrawPage || pageCount_ <= 0) return;
  ui::TPrintRequest& request = dlgPrint->Request;
  request.Printer.PrinterName = PrinterName;
  request.Printer.Copies = 1;
  request.Printer.PaperName = Paper.PaperName;
  request.Printer.Landscape = Paper.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape);
  request.MinPage = 1;
  request.MaxPage = pageCount_;
  request.FromPage = request.ToPage = currentPage_;
  request.PageNumbers = PrintRange == TPrintRange::prPageNums;
  if (!dlgPrint->Execute()) return;
  PrinterName = request.Printer.PrinterName.empty() ? std::string("Default") : request.Printer.PrinterName;
  SetPaper(request.Printer.PaperName, request.Printer.Landscape);
  ApplyZoom();
  // PrintPages reads PrintRange, so the dialog's choice is set for this job only. The destructor
  // of restore puts the preset back even when a page throws.
  const TPrintRange preset = PrintRange;
  PrintRange = request.PageNumbers ? TPrintRange::prPageNums : TPrintRange::prAllPages;
  struct TRestore {
    TfrmPrintPreview& form;
    TPrintRange range;
    ~TRestore() { form.PrintRange = range; }
  } restore{*this, preset};
  PrintPages(request.FromPage, request.ToPage, request.Printer.Copies);
}

void TfrmPrintPreview::btnPrinterSetupClick() {
  ui::TPrinterSettings& settings = dlgPrinterSetup->Settings;
  settings.PrinterName = PrinterName;
  settings.PaperName = Paper.PaperName;
  settings.Landscape = Paper.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape);
  if (!dlgPrinterSetup->Execute()) return;
  // An empty name keeps the current printer here, while btnPrintClick falls back to "Default".
  if (!settings.PrinterName.empty()) PrinterName = settings.PrinterName;
  SetPaper(settings.PaperName, settings.Landscape);
  ApplyZoom();
}

}  // namespace mrp
