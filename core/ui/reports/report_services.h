#pragma once
// What the main data module and the query tools need of the report framework: closing a module's datasets, and
// the grid print module with its four links, their paper setting and print preview.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/component.h"

namespace db {
class TDataSet;
}
namespace ui {
class TChart;
class TcxSpreadSheetBook;
class TDBGrid;
class TTreeList;
}

namespace coreui {

// Closes every open dataset of the list, last first; stops at the first error without raising it.
void CloseOwnedDataSets(const std::vector<db::TDataSet*>& dataSets);

// The kinds of control the print module prints.
enum class TPrintLinkKind { plGrid, plSpreadSheet, plChart, plTreeList };

// A print link: its control, its paper (9 A4, 1 Letter), margins and fonts of its pages.
struct TGridPrintLink {
  std::string Name;
  TPrintLinkKind Kind = TPrintLinkKind::plGrid;
  ui::TDBGrid* Grid = nullptr;
  ui::TcxSpreadSheetBook* Book = nullptr;
  ui::TChart* Chart = nullptr;
  ui::TTreeList* TreeList = nullptr;
  int PaperNumber = 9;
  std::string ReportTitle;
  double MarginMm = 12.7, HeaderMm = 6.35, FooterMm = 6.35;
  std::string PageHeaderFooterFont = "Tahoma", TitleFont = "Times New Roman", RowFont = "Arial";
  // The control's pages in the print layer's preview: the grid's as a grid report, the book's cells and the tree
  // list's nodes as rows of one, the chart on a page of its own.
  void Preview();
};

// The component printer: its current link, previewed modally.
struct TComponentPrinter {
  TGridPrintLink* CurrentLink = nullptr;
  void Preview();
};

// Where the preview of a print link goes instead of the print layer (tests look at the link there); none
// installed: the link's own preview.
using TGridPrintPreview = std::function<void(TGridPrintLink& link)>;
void SetGridPrintPreview(TGridPrintPreview preview);

// The grid print module: created by its caller for one preview, which frees it.
class TVCLPrintDm : public ui::TComponent {
 public:
  explicit TVCLPrintDm(ui::TComponent* owner = nullptr);
  TComponentPrinter PrintListControl;
  TGridPrintLink PrintListControlLink1, PrintListControlLink2, PrintListControlLinkChart, DBTreeListLink;
  std::vector<TGridPrintLink*> Links() { return {&PrintListControlLink1, &PrintListControlLink2, &PrintListControlLinkChart, &DBTreeListLink}; }
  // SETUP.GLOBALPAPERSIZE, trimmed and upper-cased: "A4" puts every link on A4 (9), "LETTER" on Letter (1); any
  // other value keeps the design papers (the grid link A4, the others Letter).
  void ApplyPaperSize();
};

}  // namespace coreui
