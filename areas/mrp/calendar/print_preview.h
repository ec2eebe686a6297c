#pragma once
// A print preview for page-drawing callbacks: the callback draws a page on a canvas of a given size, on
// screen for the preview and on paper (through the report engine's printer device) for printing.
#include <functional>
#include <memory>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/report/device.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/paint_box.h"

namespace mrp {

// canvas, height, page count, page number, width
using TDrawPageEvent = std::function<void(ui::TCanvas& canvas, int height, int pageCount, int page, int width)>;

enum class TPrintRange { prAllPages, prPageNums };

class TfrmPrintPreview : public coreui::TVyxForm {
 public:
  explicit TfrmPrintPreview(ui::TComponent* owner = nullptr);

  void SetPageCount(int count);
  int PageCount() const { return pageCount_; }
  void SetCurrentPage(int page);
  int CurrentPage() const { return currentPage_; }
  TDrawPageEvent OnDrawPage;
  TPrintRange PrintRange = TPrintRange::prAllPages;

  void btnFirstClick() { SetCurrentPage(pageCount_ > 0 ? 1 : 0); }
  void btnPriorClick() { SetCurrentPage(currentPage_ - 1); }
  void btnNextClick() { SetCurrentPage(currentPage_ + 1); }
  void btnLastClick() { SetCurrentPage(pageCount_); }
  // Prints pages from..to (all pages unless the range is page numbers) in that many copies, each copy one
  // printer document.
  void PrintPages(int from, int to, int copies);
  void btnPrintClick();

  ui::TButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnPrint, *btnClose;
  ui::TLabel* lblStatus;
  ui::TPaintBox* Page;
  // Where printed documents go; the engine's "Printer" device unless a test sets its own.
  std::function<std::unique_ptr<rpt::TppDevice>()> DeviceFactory;
  int PrintWidth = 794, PrintHeight = 1123;  // the page in device pixels (A4 at 96 per inch)

 private:
  void UpdatePage();
  int pageCount_ = 0, currentPage_ = 0;
};

// The drawing of a canvas as a report page: pixels of a width x height area become millimetres of the page.
rpt::TppPage CanvasToPage(const ui::TCanvas& canvas, int width, int height, double pageWidthMm = 210,
                          double pageHeightMm = 297);

}  // namespace mrp
