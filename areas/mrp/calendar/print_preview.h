#pragma once
// A print preview for page-drawing callbacks: the callback draws a page on a canvas of a given size, on
// screen for the preview and on paper (through the report engine's printer device) for printing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/report/device.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/paint_box.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/timer.h"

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
  // The print dialog (pages 1 to the count, from and to on the current page, the preset range); on OK the
  // pages it gives in the copies it gives, on the printer chosen there.
  void btnPrintClick();
  // The printer set-up dialog; on OK the zoom is applied again.
  void btnPrinterSetupClick();

  // The zoom list's items, in order: the two fits, then the percentages.
  static const std::vector<std::string>& ZoomItems();
  void SetZoom(int index);  // an item of the zoom list, applied
  int ZoomIndex() const { return cboZoom->ItemIndex(); }
  // Scales the page to the zoom chosen, draws the current page on it and places it.
  void ApplyZoom();
  // Places the page 20 pixels in from the scroll box's edges, or centred when there is room to spare.
  void PlacePage();
  double Zoom() const { return zoom_; }  // screen pixels of the page per printer pixel

  ui::TPanel *pnlTools, *pnlStatus;
  ui::TButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnPrinterSetup, *btnPrint, *btnClose;
  ui::TComboBox* cboZoom;
  ui::TSpeedButton *btnFitPage, *btnFitWidth, *btn100;
  ui::TLabel* lblStatus;
  ui::TScrollBox* sbPage;
  ui::TPanel* pnlPage;  // the white page the picture fills
  ui::TPaintBox* Page;
  ui::TPrinterSetupDialog* dlgPrinterSetup;
  ui::TPrintDialog* dlgPrint;
  ui::TTimer* tmrResize;  // a resize settles for 200 ms before the page follows it
  // Where printed documents go; the engine's "Printer" device unless a test sets its own.
  std::function<std::unique_ptr<rpt::TppDevice>()> DeviceFactory;
  int PrintWidth = 794, PrintHeight = 1123;  // the page in device pixels (A4 at 96 per inch)
  int PrinterPixelsPerInch = 96, ScreenPixelsPerInch = 96;
  std::string PrinterName = "Default";  // as the printer dialogs last chose it
  // The paper and orientation the printer dialogs last chose; pages are laid out on it and printed on it.
  rpt::TppPrintSetup Paper;
  // Takes a paper and orientation: the page in device pixels follows them.
  void SetPaper(const std::string& paperName, bool landscape);

 private:
  void UpdatePage();
  void DrawCurrentPage();
  int pageCount_ = 0, currentPage_ = 0;
  double zoom_ = 1;
};

// The drawing of a canvas redrawn on another at a scale: positions, sizes and font sizes scaled, so a page
// drawn at printer size keeps its proportions on a smaller or larger picture.
void DrawScaled(const ui::TCanvas& from, double scale, ui::TCanvas& to);

// The drawing of a canvas as a report page: pixels of a width x height area become millimetres of the page.
rpt::TppPage CanvasToPage(const ui::TCanvas& canvas, int width, int height, double pageWidthMm = 210,
                          double pageHeightMm = 297);

}  // namespace mrp
