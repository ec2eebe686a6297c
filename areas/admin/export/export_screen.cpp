/*
 * A two-page wizard that lets the user pick a master-data export, look at its rows and write them
 * to an Excel or CSV file. The tree selection is kept in currentNode_, whose entry number chooses
 * the export class. Next builds that export, binds its rows to the grid through dsPreview_ and
 * shows the second page; there the same button writes the grid to a file. The grid works on an
 * in-memory table owned by either export_ or copy_, with preview_ as a plain pointer to it, so
 * grid and data source must be detached before either owner is reset.
 */
#include "areas/admin/export/export_screen.h"

#include <cstdint>
#include <exception>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/export_grid.h"
#include "core/ui/screens/control_makers.h"
#include "platform/os/file_in_use.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/dialogs.h"

namespace admin {

namespace {

struct TExportGroup {
  const char* Caption;
  std::vector<const char*> Entries;
};

// The order here is tied to the case numbers in NewExport: entries are numbered from 1 straight
// through the groups. Item Suppliers comes after 3 + 2 + 5 entries, so it is 11, which is
// TExportSupplierSources. Inserting or moving an entry means renumbering the cases.
const std::vector<TExportGroup>& ExportGroups() {
  static const std::vector<TExportGroup> groups = {
      {"Customers", {"Customers", "Customer Contacts", "Delivery Addresses"}},
      {"Suppliers", {"Suppliers", "Supplier Contacts"}},
      {"Stock Items",
       {"Locations", "Item Categories", "Stock Items", "MRP Settings - M Items", "MRP Settings - P Items"}},
      {"Item Sources", {"Item Suppliers", "Manufactures", "Mfgr Part Numbers"}},
      {"Selling Prices", {"Base Prices", "Qty Breaks by Price", "Qty Breaks by Percent"}},
      {"BOM", {"BOM Routings", "BOM Components", "BOM References"}},
  };
  return groups;
}

std::unique_ptr<TExportObj> NewExport(int entry) {
  switch (entry) {
    case 1: return std::make_unique<TExportCustomers>();
    case 2: return std::make_unique<TExportCustomerContacts>();
    case 3: return std::make_unique<TExportCustomerDel>();
    case 4: return std::make_unique<TExportSuppliers>();
    case 5: return std::make_unique<TExportSupplierContacts>();
    case 6: return std::make_unique<TExportItemLocations>();
    case 7: return std::make_unique<TExportItemCategories>();
    case 8: return std::make_unique<TExportItems>();
    case 9: return std::make_unique<TExportItemMRPMfg>();
    case 10: return std::make_unique<TExportItemMRPPurch>();
    case 11: return std::make_unique<TExportSupplierSources>();
    case 12: return std::make_unique<TExportManufacturers>();
    case 13: return std::make_unique<TExportManufacturerSources>();
    case 14: return std::make_unique<TExportBasePrices>();
    case 15: return std::make_unique<TExportQtyBreaksByPrice>();
    case 16: return std::make_unique<TExportQtyBreaksByPercent>();
    case 17: return std::make_unique<TExportBOMRoutings>();
    case 18: return std::make_unique<TExportBOMComponents>();
    case 19: return std::make_unique<TExportBOMReferences>();
    default: return nullptr;
  }
}

// The entry number is stored in the node's Data pointer itself, not in memory it points to. A
// group or no node gives 0, for which NewExport returns null.
int EntryOf(const ui::TTreeNode* node) {
  return node && node->Parent() ? static_cast<int>(reinterpret_cast<intptr_t>(node->Data)) : 0;
}

}  // namespace

TfrmExport::TfrmExport(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetCaption("Vyx Export");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 720, 520);

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 42);
  pnlBottom->SetColor(ui::clBtnFace);
  btnBack = coreui::MakeButton(this, pnlBottom, "btnBack", "&Back", "", 420, 9, 80);
  btnNext = coreui::MakeButton(this, pnlBottom, "btnNext", "&Next", "", 506, 9, 80);
  btnCancel = coreui::MakeButton(this, pnlBottom, "btnCancel", "&Cancel", "", 612, 9, 80);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsSource = pcMain->AddPage("Source", "tsSource");
  tsPreview = pcMain->AddPage("Preview", "tsPreview");

  lblSource = coreui::MakeLabel(this, tsSource, "lblSource", "Export Source:", 16, 12, 200);
  tvExportList = new ui::TTreeView(this);
  tvExportList->SetName("tvExportList");
  tvExportList->SetParent(tsSource);
  tvExportList->SetBounds(16, 32, 300, 390);
  tvExportList->ReadOnly = true;
  tvExportList->HideSelection = false;
  tvExportList->OnChange = [this](ui::TComponent*, ui::TTreeNode* node) { tvExportListChange(node); };
  tvExportList->OnCollapsed = [this](ui::TComponent*, ui::TTreeNode* node) { tvExportListCollapsed(node); };
  tvExportList->OnCustomDrawItem = [this](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
    tvExportListCustomDrawItem(canvas, node, defaultDraw);
  };
  lblFormat = coreui::MakeLabel(this, tsSource, "lblFormat", "Export Format:", 340, 12, 200);
  auto radio = [this](const std::string& name, const std::string& caption, int top) {
    auto* r = new ui::TRadioButton(this);
    r->SetName(name);
    r->SetParent(tsSource);
    r->SetCaption(caption);
    r->SetBounds(356, top, 120, 20);
    return r;
  };
  rbExcel = radio("rbExcel", "Excel", 34);
  rbCSV = radio("rbCSV", "CSV", 58);
  rbCSV->SetChecked(true);

  grdPreview = new ui::TDBGrid(this);
  grdPreview->SetName("grdPreview");
  grdPreview->SetParent(tsPreview);
  grdPreview->SetAlign(ui::TAlign::alClient);
  // Sorting, inserting and deleting act on the in-memory table behind the grid, so the user can
  // trim the rows before output without touching the database.
  grdPreview->AllowSort = true;
  grdPreview->AllowInserting = true;
  grdPreview->AllowDeleting = true;
  grdPreview->ConfirmDelete = true;
  grdPreview->LoadAllRecords = true;

  FormCreate();
}

TfrmExport::~TfrmExport() {
  // The grid lets go of the rows before they are freed.
  grdPreview->SetDataSource(nullptr);
  // The data source refers to rows owned by export_ or copy_, so it has to let go as well.
  dsPreview_.SetDataSet(nullptr);
}

void TfrmExport::FormCreate() {
  export_.reset();
  copy_.reset();
  preview_ = nullptr;
  currentNode_ = nullptr;
  // With the tabs hidden the user can change page through Back and Next alone, which ensures that
  // the preview has been prepared before it is shown.
  for (int i = 0; i < pcMain->PageCount(); ++i) pcMain->Pages(i)->SetTabVisible(false);
  pcMain->SetActivePage(tsSource);
  BuildExportList();
  UpdateButtons();
}

void TfrmExport::BuildExportList() {
  tvExportList->BeginUpdate();
  tvExportList->Clear();
  groups_.clear();
  entries_.clear();
  int entry = 0;
  for (const TExportGroup& group : ExportGroups()) {
    ui::TTreeNode* node = tvExportList->AddChild(nullptr, group.Caption);
    groups_.push_back(node);
    // The number is raised before use, so the first export gets 1 and 0 stays free to mean no
    // export.
    for (const char* caption : group.Entries)
      entries_.push_back(
          tvExportList->AddChild(node, caption, reinterpret_cast<void*>(static_cast<intptr_t>(++entry))));
  }
  tvExportList->FullExpand();
  tvExportList->EndUpdate();
  // The first node is the Customers group, so the change handler moves the selection on to its
  // first export and sets currentNode_.
  tvExportList->SetSelected(tvExportList->GetFirstNode());
}

void TfrmExport::tvExportListChange(ui::TTreeNode* node) {
  if (!node || changing_) return;
  if (node->Parent() == nullptr) {
    // A group never stays selected: its first export is, unless the user moved up from that very export; then
    // the last export of the group above.
    ui::TTreeNode* target = node->GetFirstChild();
    const int index = node->Index();
    // Example: with the first entry of Suppliers current, moving up reaches the Suppliers group at
    // index 1, and the selection goes to Delivery Addresses, the last entry of Customers. Coming
    // down from Delivery Addresses reaches the same group, but currentNode_ differs, so its first
    // entry is taken. At index 0 there is no group above and the first entry is selected again.
    if (index > 0 && currentNode_ == node->GetFirstChild()) {
      ui::TTreeNode* above = groups_.at(static_cast<size_t>(index - 1));
      target = above->Item(above->Count() - 1);
    }
    // Selecting the target can call this handler again. The flag makes that inner call return at
    // once, which is why currentNode_ is set by hand afterwards.
    changing_ = true;
    tvExportList->SetSelected(target);
    changing_ = false;
    currentNode_ = target;
    return;
  }
  currentNode_ = node;
}

// Collapsing is undone at once, so the entries stay in view and the selected one cannot be hidden.
void TfrmExport::tvExportListCollapsed(ui::TTreeNode*) { tvExportList->FullExpand(); }

void TfrmExport::tvExportListCustomDrawItem(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
  defaultDraw = true;
  if (node != currentNode_) return;
  canvas.Brush.Color = tvExportList->Focused() ? ui::clBlue : ui::clHighlight;
  canvas.Font.Color = ui::clWhite;
}

void TfrmExport::UpdateButtons() {
  const bool preview = pcMain->ActivePage() == tsPreview;
  btnBack->SetEnabled(preview);
  btnNext->SetCaption(preview ? "&Output" : "&Next");
}

void TfrmExport::btnBackClick() {
  pcMain->SetActivePage(tsSource);
  UpdateButtons();
}

void TfrmExport::btnCancelClick() { Close(); }

void TfrmExport::btnNextClick() {
  if (pcMain->ActivePage() == tsSource) {
    // The page changes after the preview is ready, so an error while building it leaves the user
    // on the source page. Going Back and Next again rebuilds the rows and drops changes made in
    // the grid.
    PreparePreview();
    pcMain->SetActivePage(tsPreview);
    UpdateButtons();
  } else {
    WriteOutput();
  }
}

std::unique_ptr<TExportObj> TfrmExport::ExportClassOfSelection() const { return NewExport(EntryOf(currentNode_)); }

void TfrmExport::CreateSelectedExport() {
  export_.reset();
  export_ = ExportClassOfSelection();
  if (!export_) throw core::EVyxError("Unable to find selected Export dataset");
  export_->Refresh();
  // Dataset is set by this point because each Build ends by opening its rows or, for the completed
  // ones, opens them in memory before filling them in.
  export_->Dataset->First();
}

void TfrmExport::PreparePreview() {
  // The grid and the data source are released first, since the next steps free the tables they may
  // still refer to.
  grdPreview->SetDataSource(nullptr);
  dsPreview_.SetDataSet(nullptr);
  preview_ = nullptr;
  copy_.reset();
  CreateSelectedExport();
  // An export that completed its rows already holds an in-memory table with RecId, and that one is
  // used directly. The others hold an open query, which is copied so that the grid has a RecId key
  // and rows it can change.
  if (auto* rows = dynamic_cast<db::TMemData*>(export_->Dataset.get())) {
    preview_ = rows;
  } else {
    copy_ = CopyToMemory(*export_->Dataset);
    preview_ = copy_.get();
  }
  dsPreview_.SetDataSet(preview_);
  grdPreview->KeyFieldName = "RecId";
  grdPreview->SetDataSource(&dsPreview_);
  grdPreview->ClearColumns();
  grdPreview->CreateDefaultColumns();
  for (int i = 0; i < grdPreview->ColumnCount(); ++i) {
    ui::TGridColumn* column = grdPreview->Columns(i);
    const std::string field = column->FieldName();
    // RecId is the grid's key and not part of the export, so it has no definition. Another field
    // without one is an error, as its column would have no proper heading.
    if (field == "RecId") continue;
    coreui::TGridColDef* def = export_->ColDefs->FindColumn(field);
    if (!def) throw core::EVyxError("Unable to find column definition for field \"" + field + "\"");
    column->SetCaption(def->Caption);
  }
}

std::string TfrmExport::AskFileName() {
  ui::TFileDialogRequest request;
  request.Save = true;
  request.InitialDir = os::ProgramFolder();
  request.FileName = export_ ? export_->ExportName : std::string();
  if (rbExcel->Checked()) {
    request.DefaultExt = "XLSX";
    request.Filter = "Excel files (*.xlsx)|*.XLSX";
  } else {
    request.DefaultExt = "CSV";
    request.Filter = "CSV only (*.csv)|*.CSV";
  }
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return {};
  return request.Files.front();
}

void TfrmExport::WriteOutput() {
  const std::string file = AskFileName();
  if (file.empty()) {
    Close();
    return;
  }
  std::string reason;
  // Tested before writing, so a file held open by another program gives a clear message. The
  // preview stays and the user can try again.
  if (os::FileInUse(file, reason)) {
    core::ShowErrorBox("A file with this filename may already exist and be in use.\r\n\r\nActual Error:\r\n" + reason);
    return;
  }
  try {
    // Both writers are given the grid and not the export, so the output comes from what the
    // preview holds, including the user's changes.
    if (rbExcel->Checked())
      coreui::ExportGridToXlsx(*grdPreview, file);
    else
      coreui::TExportGrid::ExportToCsv(*grdPreview, file);
  } catch (const std::exception& e) {
    // The preview stays, so the user can choose another name.
    core::ShowErrorBox(e.what());
    return;
  }
  os::OpenDocument(file);  // a desktop without an opener for the file leaves it written
  Close();
}

void ShowExport() {
  ui::TOwned<TfrmExport> form(coreui::TVyxForm::CreateSingleInstance<TfrmExport>());
  form->ShowModal();
}

}  // namespace admin
