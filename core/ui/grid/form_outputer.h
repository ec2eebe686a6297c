#pragma once
// A screen's output button: a pop-up menu of output kinds for the grid (or tree list) current on the screen:
// spreadsheet, HTML and text files, or a print preview.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/preview.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

enum TDxOutputType { dxoExcel = 0, dxoHtml = 1, dxoText = 2, dxoPrinter = 3 };

// Where a print preview is shown: the renderer installs its preview window; headless nothing is shown (the outputer
// keeps the preview for a look afterwards).
using TPrintPreviewHandler = std::function<void(rpt::TppPreview& preview)>;
TPrintPreviewHandler SetPrintPreviewHandler(TPrintPreviewHandler handler);
// Shows the pages where the renderer shows previews (the window returns when the person closes it).
void ShowPrintPreview(rpt::TppPreview& preview);

class TFormOutputer : public ui::TComponent {
 public:
  explicit TFormOutputer(ui::TComponent* owner);
  ~TFormOutputer() override;

  ui::TControl* CtrlClickOutput() const { return ctrlClickOutput_; }
  void SetCtrlClickOutput(ui::TControl* control);
  std::string Delimiter, Encloser;
  std::string DefaultTitle;  // names files when no title is given

  int AddGrid(ui::TControl* control);
  int IndexOfGrid(const ui::TControl* control) const;
  int GridCount() const { return static_cast<int>(controls_.size()); }
  ui::TControl* Grids(int index) const { return controls_.at(static_cast<size_t>(index)); }
  void SetButtonAndGrids(ui::TControl* button, const std::vector<ui::TControl*>& grids);
  void ShowMenuFor(ui::TControl* button, const std::vector<ui::TTreeList*>& treeLists);
  void ShowOutputMenu(ui::TComponent* sender = nullptr);
  void PrintGrid(ui::TControl* control);
  bool Output(ui::TControl* control, int kind, std::string fileName, bool askFileName, std::string title);

  // The registered control shown on the screen: the focused one, else the last shown one, else none.
  ui::TControl* CurrentControl() const;

  static std::string getDescrForDXCtrlOutputType(int kind);
  static std::string getCodeForDXCtrlOutputType(int kind);
  static int getDxOutputTypeForCode(char code);

  ui::TPopupMenu* OutputMenu() const { return menu_; }
  ui::TSaveDialog* SaveDialog() const { return saveDialog_; }
  ui::TMenuItem* MenuItem(int kind) const;
  const rpt::TppPreview* LastPreview() const { return preview_.get(); }

  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  void MenuClick(ui::TComponent* sender);
  void DetachButton();
  ui::TControl* ctrlClickOutput_ = nullptr;
  std::vector<ui::TControl*> controls_;  // not owned; a freed one leaves the list
  ui::TPopupMenu* menu_ = nullptr;
  ui::TSaveDialog* saveDialog_ = nullptr;
  std::unique_ptr<rpt::TppPreview> preview_;
};

}  // namespace coreui
