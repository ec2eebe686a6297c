#pragma once
// The least of the report framework that the main data module needs until that framework lands: closing a
// module's datasets, and the grid print module with its paper setting and print preview.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/component.h"

namespace db {
class TDataSet;
}
namespace ui {
class TDBGrid;
}

namespace coreui {

// Closes every open dataset of the list, last first; stops at the first error without raising it.
void CloseOwnedDataSets(const std::vector<db::TDataSet*>& dataSets);

// A print link of a grid: the grid and its paper (9 A4, 1 Letter, 0 as the printer has it).
struct TGridPrintLink {
  std::string Name;
  ui::TDBGrid* Grid = nullptr;
  int PaperNumber = 0;
};

// The component printer: its current link, previewed modally by the print layer.
struct TComponentPrinter {
  TGridPrintLink* CurrentLink = nullptr;
  void Preview();
};

// Where the preview of a print link goes: the print layer installs it; headless none is installed and the
// preview does nothing.
using TGridPrintPreview = std::function<void(TGridPrintLink& link)>;
void SetGridPrintPreview(TGridPrintPreview preview);

// The grid print module: created by its caller, which frees it.
class TVCLPrintDm : public ui::TComponent {
 public:
  explicit TVCLPrintDm(ui::TComponent* owner = nullptr);
  TComponentPrinter PrintListControl;
  TGridPrintLink PrintListControlLink1{"PrintListControlLink1"};
  // The paper of every grid print link from SETUP.GLOBALPAPERSIZE: A4 is 9, LETTER is 1.
  void ApplyPaperSize();
};

}  // namespace coreui
