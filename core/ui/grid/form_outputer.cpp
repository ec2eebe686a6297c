/*
 * Runs a screen's output button. Controls are registered in a list; a click on the button opens
 * the menu, MenuClick picks the control current at that moment, and Output sends it to a file
 * export or to a print preview. The menu, dialog, button and listed controls belong to others, so
 * the outputer asks to be notified when they are freed and drops its pointers in Notification. The
 * preview handler is shared by all outputers in the program.
 */
#include "core/ui/grid/form_outputer.h"

#include "core/ui/grid/export_grid.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

namespace {

// Built on first use, so a handler can be installed even during static initialisation.
TPrintPreviewHandler& PreviewHandler() {
  static TPrintPreviewHandler handler;
  return handler;
}

// The control types whose OnClick the outputer takes over. Any other control just marks where the
// menu opens.
bool IsButton(ui::TControl* c) {
  return dynamic_cast<ui::TButton*>(c) || dynamic_cast<ui::TToolButton*>(c) || dynamic_cast<ui::TSpeedButton*>(c);
}

struct TKindInfo {
  const char* name;
  const char* description;
};
// Indexed by TDxOutputType, so the order must match the enum. The names also become the menu
// items' component names.
constexpr TKindInfo kKinds[] = {{"Excel", "Excel"}, {"Html", "HTML"}, {"Text", "Text"}, {"Printer", "Printer"}};

}  // namespace

// Hands back the previous handler, so a caller can put it back later.
TPrintPreviewHandler SetPrintPreviewHandler(TPrintPreviewHandler handler) {
  TPrintPreviewHandler old = std::move(PreviewHandler());
  PreviewHandler() = std::move(handler);
  return old;
}

void ShowPrintPreview(rpt::TppPreview& preview) {
  if (PreviewHandler()) PreviewHandler()(preview);
}

TFormOutputer::TFormOutputer(ui::TComponent* owner) : ui::TComponent(owner) {
  // The screen owns the menu and dialog when there is one, which makes the items findable by name
  // there. It may free them before this object, hence the FreeNotification calls.
  ui::TComponent* menuOwner = owner != nullptr ? owner : this;
  menu_ = new ui::TPopupMenu(menuOwner);
  menu_->FreeNotification(this);
  // The menu's order differs from the enum's. The Tag carries the kind, so an item's position has
  // no meaning.
  for (int kind : {dxoExcel, dxoText, dxoHtml, dxoPrinter}) {
    const std::string name = kKinds[kind].name;
    // A second outputer on the same screen leaves its items unnamed rather than clash.
    const bool free = menuOwner->FindComponent(name) == nullptr;
    ui::TMenuItem* item = menu_->Items()->AddItem(
        "Output to " + name, [this](ui::TComponent* sender) { MenuClick(sender); }, free ? name : std::string(),
        menuOwner);
    item->Tag = kind;
  }
  saveDialog_ = new ui::TSaveDialog(menuOwner);
  saveDialog_->FreeNotification(this);
}

// The button's handler captures this object and must not outlive it.
TFormOutputer::~TFormOutputer() { DetachButton(); }

// Returns null once the menu is gone or when no item has that kind.
ui::TMenuItem* TFormOutputer::MenuItem(int kind) const {
  if (menu_ == nullptr) return nullptr;
  for (int i = 0; i < menu_->Items()->Count(); ++i)
    if (menu_->Items()->Items(i)->Tag == kind) return menu_->Items()->Items(i);
  return nullptr;
}

// Clears the click handler but keeps the pointer; callers that switch buttons set the new one
// themselves.
void TFormOutputer::DetachButton() {
  if (ctrlClickOutput_ != nullptr && IsButton(ctrlClickOutput_)) ctrlClickOutput_->OnClick = {};
}

// Takes over the OnClick of a button, replacing the handler it had. Null just lets go of the old
// button.
void TFormOutputer::SetCtrlClickOutput(ui::TControl* control) {
  if (control == ctrlClickOutput_) return;
  DetachButton();
  ctrlClickOutput_ = control;
  if (control == nullptr) return;
  control->FreeNotification(this);
  if (IsButton(control)) control->OnClick = [this](ui::TComponent* sender) { ShowOutputMenu(sender); };
}

int TFormOutputer::IndexOfGrid(const ui::TControl* control) const {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == control) return static_cast<int>(i);
  return -1;
}

// Adding a control twice returns its existing index. The control must not be null. Indexes are not
// permanent: when an earlier control is freed, the later ones move down by one.
int TFormOutputer::AddGrid(ui::TControl* control) {
  if (int index = IndexOfGrid(control); index >= 0) return index;
  controls_.push_back(control);
  control->FreeNotification(this);
  return static_cast<int>(controls_.size()) - 1;
}

// Adds to the controls already registered, whereas ShowMenuFor replaces the list.
void TFormOutputer::SetButtonAndGrids(ui::TControl* button, const std::vector<ui::TControl*>& grids) {
  SetCtrlClickOutput(button);
  for (ui::TControl* grid : grids) AddGrid(grid);
}

// Opens the menu at once for the given trees. The new button's OnClick is left alone, so a screen
// can call this from its own click handler.
void TFormOutputer::ShowMenuFor(ui::TControl* button, const std::vector<ui::TTreeList*>& treeLists) {
  if (button != ctrlClickOutput_) {
    DetachButton();
    ctrlClickOutput_ = button;
    if (button != nullptr) button->FreeNotification(this);
  }
  controls_.clear();
  for (ui::TTreeList* tree : treeLists) AddGrid(tree);
  ShowOutputMenu(button);
}

// With A, B and C showing and B focused, the loop stops at B; with none focused it runs on to C.
ui::TControl* TFormOutputer::CurrentControl() const {
  ui::TControl* current = nullptr;
  for (ui::TControl* c : controls_) {
    if (!c->Showing()) continue;
    current = c;
    if (c->Focused()) break;
  }
  return current;
}

void TFormOutputer::ShowOutputMenu(ui::TComponent*) {
  ui::TControl* current = CurrentControl();
  if (ctrlClickOutput_ == nullptr || current == nullptr || menu_ == nullptr) return;
  const bool grid = dynamic_cast<ui::TDBGrid*>(current) != nullptr;
  // File outputs exist for grids alone; a tree list can only be printed.
  for (int kind : {dxoExcel, dxoText, dxoHtml}) MenuItem(kind)->SetEnabled(grid);
  MenuItem(dxoPrinter)->SetEnabled(true);
  const ui::TPoint origin = ctrlClickOutput_->ClientToScreen({0, 0});
  // Opens 3 pixels above the button's bottom edge: for a button 25 high, 22 below its top.
  menu_->Popup(origin.X, origin.Y + ctrlClickOutput_->Height() - 3);
}

// The first band's caption serves as the title. Without bands the title stays empty and Output
// falls back on DefaultTitle.
void TFormOutputer::MenuClick(ui::TComponent* sender) {
  ui::TControl* current = CurrentControl();
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (current == nullptr || item == nullptr) return;
  std::string title;
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(current); grid != nullptr && grid->BandCount() > 0)
    title = grid->Bands(0).Caption;
  Output(current, item->Tag, "", true, title);
}

// The control must have been registered, otherwise Output returns false and no preview appears.
void TFormOutputer::PrintGrid(ui::TControl* control) { Output(control, dxoPrinter, "", false, ""); }

// Returns true once a file is written or a preview made, and false when the dialog is cancelled or
// the control and kind don't go together. Exceptions from the exports pass through.
bool TFormOutputer::Output(ui::TControl* control, int kind, std::string fileName, bool askFileName, std::string title) {
  auto* grid = dynamic_cast<ui::TDBGrid*>(control);
  if (kind != dxoPrinter && grid != nullptr && askFileName) {
    const char* ext = kind == dxoExcel ? "xls" : kind == dxoHtml ? "htm" : "txt";
    saveDialog_->DefaultExt = ext;
    saveDialog_->Filter = kind == dxoExcel  ? "Microsoft Excel Worksheet (*.xls)|*.xls"
                          : kind == dxoHtml ? "HTML File (*.htm; *.html)|*.htm"
                                            : "Text File (*.txt)|*.txt";
    // The fallback also goes on to the spreadsheet and HTML exports as their page title.
    if (title.empty()) title = DefaultTitle;
    // Cuts to 20 characters first, then drops slashes and spaces: "Open orders 2024/05 list" is
    // proposed as Openorders202405.
    std::string proposed;
    for (char c : title.substr(0, 20))
      if (c != '/' && c != ' ') proposed += c;
    saveDialog_->FileName = proposed + "." + ext;
    if (!saveDialog_->Execute()) return false;
    fileName = saveDialog_->FileName;
  }
  // Relies on the three file kinds being numbered 0 to 2. A grid need not be registered for these,
  // unlike for printing.
  if (grid != nullptr && kind >= dxoExcel && kind <= dxoText) {
    if (kind == dxoExcel)
      ExportGridToSpreadsheet(*grid, fileName, title);
    else if (kind == dxoHtml)
      ExportGridToHtml(*grid, fileName, title);
    else
      ExportGridToText(*grid, fileName, Delimiter, Encloser);
    return true;
  }
  if (kind == dxoPrinter && control != nullptr && IndexOfGrid(control) >= 0) {
    std::vector<rpt::TppPage> pages;
    if (grid != nullptr)
      pages = GridToPages(*grid, title);
    else if (auto* tree = dynamic_cast<ui::TTreeList*>(control))
      pages = TreeListToPages(*tree, title);
    else
      return false;
    // Kept after the handler returns, so LastPreview can show it; the next print replaces it and
    // makes the old pointer invalid. An empty title leaves the pages without a title line, but the
    // preview still gets DefaultTitle.
    preview_ = std::make_unique<rpt::TppPreview>(std::move(pages), title.empty() ? DefaultTitle : title);
    ShowPrintPreview(*preview_);
    return true;
  }
  return false;
}

std::string TFormOutputer::getDescrForDXCtrlOutputType(int kind) {
  if (kind < dxoExcel || kind > dxoPrinter) return {};
  return kKinds[kind].description;
}

// The first letter of the description: E, H, T or P, or empty for an unknown kind.
std::string TFormOutputer::getCodeForDXCtrlOutputType(int kind) {
  const std::string d = getDescrForDXCtrlOutputType(kind);
  return d.empty() ? std::string() : d.substr(0, 1);
}

// Reverses getCodeForDXCtrlOutputType. P has no case of its own: it reaches the printer through
// the default, as does any unknown or lower-case letter.
int TFormOutputer::getDxOutputTypeForCode(char code) {
  switch (code) {
    case 'E':
      return dxoExcel;
    case 'H':
      return dxoHtml;
    case 'T':
      return dxoText;
    default:
      return dxoPrinter;
  }
}

// The component is being removed, so only its address is compared. With the button or menu gone,
// ShowOutputMenu does nothing.
void TFormOutputer::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation != ui::TOperation::opRemove) return;
  std::erase(controls_, component);
  if (component == ctrlClickOutput_) ctrlClickOutput_ = nullptr;
  if (component == menu_) menu_ = nullptr;
  if (component == saveDialog_) saveDialog_ = nullptr;
}

}  // namespace coreui
