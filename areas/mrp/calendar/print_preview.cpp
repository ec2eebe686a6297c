#include "areas/mrp/calendar/print_preview.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"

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
        text.Width = (c.Rect.Right - at.X) * sx;
        text.Height = (c.Rect.Bottom - at.Y) * sy;
        text.Font.Name = c.Font.Name;
        text.Font.Size = c.Font.Size;
        text.Font.Style = c.Font.Style;
        text.Font.Color = PaperColor(c.Font.Color);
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

TfrmPrintPreview::TfrmPrintPreview(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPrintPreview");
  SetCaption("Print Preview");
  SetBounds(0, 0, 640, 720);
  btnFirst = coreui::MakeButton(this, this, "btnFirst", "", "First Page", 8, 8, 28);
  btnPrior = coreui::MakeButton(this, this, "btnPrior", "", "Previous Page", 40, 8, 28);
  btnNext = coreui::MakeButton(this, this, "btnNext", "", "Next Page", 72, 8, 28);
  btnLast = coreui::MakeButton(this, this, "btnLast", "", "Last Page", 104, 8, 28);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "Print", "", 448, 8, 80);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 536, 8, 80);
  lblStatus = coreui::MakeLabel(this, this, "lblStatus", "", 8, 696, 300);
  Page = shell::PlaceControl<ui::TPaintBox>(this, this, "imgPage", 20, 40, 600, 640);
  Page->OnPaint = [this](ui::TComponent*) {
    if (OnDrawPage && currentPage_ > 0) OnDrawPage(Page->Canvas(), Page->Height(), pageCount_, currentPage_, Page->Width());
  };
  btnFirst->OnClick = [this](ui::TComponent*) { btnFirstClick(); };
  btnPrior->OnClick = [this](ui::TComponent*) { btnPriorClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnLast->OnClick = [this](ui::TComponent*) { btnLastClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { IsModal() ? SetModalResult(ui::mrYes) : Close(); };
  DeviceFactory = [] { return rpt::CreateDevice("Printer"); };
  UpdatePage();
}

void TfrmPrintPreview::SetPageCount(int count) {
  pageCount_ = std::max(0, count);
  if (pageCount_ > 0 && currentPage_ == 0) currentPage_ = 1;
  if (currentPage_ > pageCount_) currentPage_ = pageCount_;
  UpdatePage();
}

void TfrmPrintPreview::SetCurrentPage(int page) {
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
  to = std::clamp(to, from, pageCount_);
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    std::unique_ptr<rpt::TppDevice> device = DeviceFactory();
    rpt::TppJobInfo job;
    job.DocumentName = Caption();
    device->StartJob(job);
    for (int page = from; page <= to; ++page) {
      ui::TCanvas canvas;
      OnDrawPage(canvas, PrintHeight, pageCount_, page, PrintWidth);
      rpt::TppPage printed = CanvasToPage(canvas, PrintWidth, PrintHeight);
      printed.AbsolutePageNo = page;
      device->ReceivePage(printed);
    }
    device->EndJob();
  }
}

void TfrmPrintPreview::btnPrintClick() {
  PrintPages(currentPage_, currentPage_, 1);
}

}  // namespace mrp
