/*
 * Shows an item and, level by level, the components that determine its lead days. LoadItem gets
 * the root node from the manager, and AddRow walks the nodes recursively and writes one row per
 * visited link into the memory table mdTree, which the tree control reads through dsTree. The
 * control is detached while the table is refilled and attached again once the columns are set up.
 * Nodes stay in the manager for the life of the form, so a further load reuses those already read.
 */
#include "areas/mrp/settings/mrp_lead_days.h"

#include <algorithm>

#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// Lead days and contributions are both rounded this way before they are compared, so tiny
// floating-point differences do not drop a component from the tree.
double Round5(double value) { return core::MathUtils().RoundHalfAway(5, value); }

coreui::TBomImageKind KindImage(int kind) {
  switch (kind) {
    case 0: return coreui::TBomImageKind::BOMBOMBMP;
    case 1: return coreui::TBomImageKind::MITEMBMP;
    default: return coreui::TBomImageKind::PITEMBMP;
  }
}

}  // namespace

TfrmMRPLeadDays::TfrmMRPLeadDays(ui::TComponent* owner)
    : coreui::TVyxForm(owner), manager_(std::make_unique<TMRPLDNodeMgr>()) {
  SetName("frmMRPLeadDays");
  SetCaption("Lead Days Inquiry");
  SetBounds(0, 0, 860, 520);
  SetPosition(ui::TPosition::poScreenCenter);
  edtItemID = CaptionedReadOnlyEdit(this, this, "edtItemID", "Item ID", 8, 8, 160);
  edtDescription = CaptionedReadOnlyEdit(this, this, "edtDescription", "Description", 176, 8, 340);
  edtLeadDays = CaptionedReadOnlyEdit(this, this, "edtLeadDays", "Lead Days", 524, 8, 80);
  btnMultiLevel = coreui::MakeButton(this, this, "btnMultiLevel", "&Multi-Level", "", 8, 56, 96);
  btnSingleLevel = coreui::MakeButton(this, this, "btnSingleLevel", "&Single Level", "", 110, 56, 96);
  btnShowGrid = coreui::MakeButton(this, this, "btnShowGrid", "Show &Grid", "", 212, 56, 96);
  btnClose = coreui::MakeButton(this, this, "btnClose", "Close", "", 764, 56, 84);
  btnClose->SetModalResult(ui::mrCancel);
  btnClose->SetCancel(true);
  btnMultiLevel->OnClick = [this](ui::TComponent*) { btnMultiLevelClick(); };
  btnSingleLevel->OnClick = [this](ui::TComponent*) { btnSingleLevelClick(); };
  btnShowGrid->OnClick = [this](ui::TComponent*) { btnShowGridClick(); };
  btnClose->OnClick = [this](ui::TComponent*) {
    // A modal form is ended by the button's modal result; only a form shown without ShowModal has
    // to be closed here.
    if (!IsModal()) Close();
  };

  // The fields must be defined before CreateDataSet builds the table from them.
  mdTree.FieldDefs.Add("ID", db::TFieldType::ftInteger);
  mdTree.FieldDefs.Add("ParentID", db::TFieldType::ftInteger);
  mdTree.FieldDefs.Add("ImgID", db::TFieldType::ftInteger);
  mdTree.FieldDefs.Add("ItemCode", db::TFieldType::ftString, 30);
  mdTree.FieldDefs.Add("Description", db::TFieldType::ftString, 100);
  mdTree.FieldDefs.Add("PhantomItemCode", db::TFieldType::ftString, 30);
  mdTree.FieldDefs.Add("LeadDays", db::TFieldType::ftFloat);
  mdTree.FieldDefs.Add("JobDays", db::TFieldType::ftFloat);
  mdTree.FieldDefs.Add("Contrib", db::TFieldType::ftFloat);
  mdTree.CreateDataSet();
  dsTree.SetDataSet(&mdTree);

  tlLeadDays = shell::PlaceControl<ui::TTreeList>(this, this, "tlLeadDays", 8, 90, 844, 420);
  tlLeadDays->SetAlign(ui::TAlign::alBottom);
  tlLeadDays->KeyField = "ID";
  tlLeadDays->ParentField = "ParentID";
  tlLeadDays->Images = &coreui::TBomImages::GetImageList();
  tlLeadDays->AddColumn("Item ID", "ItemCode", 160);
  tlLeadDays->AddColumn("Description", "Description", 260);
  tlLeadDays->AddColumn("Phantom", "PhantomItemCode", 120);
  tlLeadDays->AddColumn("Lead Days", "LeadDays", 80);
  tlLeadDays->AddColumn("Job Days", "JobDays", 80);
  tlLeadDays->AddColumn("Contribution", "Contrib", 90);
  // This hidden column only carries the picture number to OnGetNodeImageIndex, which reads it as
  // value 6. Other code also uses fixed positions (2 for the phantom, 3 to 5 for the numbers), so
  // a column added or moved means changing those too.
  tlLeadDays->AddColumn("ImgID", "ImgID", 0);
  for (int c = 3; c <= 5; ++c) {
    tlLeadDays->Columns[static_cast<size_t>(c)].Alignment = ui::TAlignment::taRightJustify;
    tlLeadDays->Columns[static_cast<size_t>(c)].DisplayFormat = "0.#####";
  }
  tlLeadDays->Columns[6].Visible = false;
  for (auto& column : tlLeadDays->Columns) column.ReadOnly = true;
  tlLeadDays->ColumnsChanged();
  tlLeadDays->OnCustomDrawCell = [this](ui::TTreeList&, ui::TCanvas& canvas, ui::TTreeListNode*, int,
                                        const ui::TRect& rect, bool&) {
    // The flag is read at each paint, so the button only has to flip it and repaint.
    if (!gridShown_) return;
    // The cell's bottom and right edges, over the default drawing.
    canvas.Pen.Color = ui::clSilver;
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 1, rect.Top - 1);
  };
  tlLeadDays->OnGetNodeImageIndex = [](ui::TTreeList&, ui::TTreeListNode* node, bool selected, int& imageIndex) {
    const base::Variant image = node->Values(6);
    // The picture for a selected node is taken from the index right after the normal one.
    if (!image.IsNullOrEmpty()) imageIndex = image.AsInteger() + (selected ? 1 : 0);
  };
}

// The members, dsTree and mdTree among them, are destroyed before the base class, so the tree is
// detached first and is not left pointing at a source that is gone.
TfrmMRPLeadDays::~TfrmMRPLeadDays() { tlLeadDays->SetDataSource(nullptr); }

void TfrmMRPLeadDays::LoadItem(const std::string& itemCode) {
  // Detached so that the tree does not follow the table while it is emptied and refilled.
  tlLeadDays->SetDataSource(nullptr);
  mdTree.EmptyTable();
  counter_ = 0;
  phantomFlag_ = false;
  TMRPLDNode* root = manager_->FindNode(itemCode);
  if (!root) root = manager_->AddNode(itemCode);
  AddRow(root, nullptr, -1);
  // AddRow has set the flag by now if a row came through a phantom. This must precede FitColumns,
  // which sizes only visible columns.
  tlLeadDays->Columns[2].Visible = phantomFlag_;
  FitColumns();
  tlLeadDays->ColumnsChanged();
  tlLeadDays->SetDataSource(&dsTree);
  edtItemID->SetText(root->ItemCode);
  edtDescription->SetText(root->Description);
  edtLeadDays->SetText(std::to_string(core::MathUtils().RoundUpAway(5, root->CalcLeadDays)));
}

// Writes the node's row and then, depth first, the rows of its components. An item reached by two
// routes gets a row for each, which is why the tree is keyed by a running number and not by the
// item code.
void TfrmMRPLeadDays::AddRow(TMRPLDNode* node, TMRPLDNodeComp* link, int parentId) {
  const int id = counter_++;
  mdTree.Append();
  mdTree.FieldByName("ID").SetAsInteger(id);
  // The root is passed -1 and keeps an empty ParentID, which makes it the top of the tree.
  if (parentId >= 0) mdTree.FieldByName("ParentID").SetAsInteger(parentId);
  mdTree.FieldByName("ImgID").SetAsInteger(coreui::TBomImages::ImageIndexOf(KindImage(node->Kind)));
  mdTree.FieldByName("ItemCode").SetAsString(node->ItemCode);
  mdTree.FieldByName("Description").SetAsString(node->Description);
  const std::string phantom = link ? link->PhantomItemCode : std::string();
  mdTree.FieldByName("PhantomItemCode").SetAsString(phantom);
  if (!phantom.empty()) phantomFlag_ = true;
  mdTree.FieldByName("LeadDays").SetAsFloat(Round5(node->LeadDays()));
  mdTree.FieldByName("JobDays").SetAsFloat(node->JobDays);
  mdTree.FieldByName("Contrib").SetAsFloat(link ? Round5(link->Contribution) : 0);
  // Posted before the recursion, since the rows below are appended to the same table.
  mdTree.Post();
  // Only the components that set this item's lead days; ties all show.
  const double leadDays = Round5(node->LeadDays());
  for (int i = 0; i < node->CompCount(); ++i) {
    TMRPLDNodeComp* comp = node->GetComp(i);
    // With lead days of 17 and contributions of 17, 17 and 12, the first two are shown and the
    // third is left out. The reorder point test is needed when the lead days are 0: a stocked
    // component contributes 0 and would otherwise match.
    if (Round5(comp->Contribution) == leadDays && comp->Node->ReorderPoint == 0) AddRow(comp->Node, comp, id);
  }
}

// Sizes each visible column to its longest text, caption included, at a fixed width per character.
// A longest text of 12 characters gives 12 * 7 + 16 = 100, and the first column gets 60 more, so
// 160. The pass over mdTree moves its cursor to the end, so it has to run while the tree is
// detached.
void TfrmMRPLeadDays::FitColumns() {
  constexpr int kCharWidth = 7, kPadding = 16;
  std::vector<size_t> widest(tlLeadDays->Columns.size());
  for (size_t c = 0; c < tlLeadDays->Columns.size(); ++c) widest[c] = tlLeadDays->Columns[c].Caption.size();
  for (mdTree.First(); !mdTree.Eof(); mdTree.Next())
    for (size_t c = 0; c < tlLeadDays->Columns.size(); ++c) {
      const std::string& field = tlLeadDays->Columns[c].FieldName;
      widest[c] = std::max(widest[c], mdTree.FieldByName(field).AsString().size());
    }
  for (size_t c = 0; c < tlLeadDays->Columns.size(); ++c)
    if (tlLeadDays->Columns[c].Visible)
      tlLeadDays->Columns[c].Width = static_cast<int>(widest[c]) * kCharWidth + kPadding + (c == 0 ? 60 : 0);
}

void TfrmMRPLeadDays::btnMultiLevelClick() { tlLeadDays->FullExpand(); }

void TfrmMRPLeadDays::btnSingleLevelClick() {
  tlLeadDays->FullCollapse();
  // After the full collapse only the root is opened, which leaves its direct components in view.
  // The count check covers an empty tree.
  if (tlLeadDays->TopCount() > 0) tlLeadDays->TopNodes(0)->Expand(false);
}

void TfrmMRPLeadDays::btnShowGridClick() {
  gridShown_ = !gridShown_;
  btnShowGrid->SetCaption(gridShown_ ? "Hide &Grid" : "Show &Grid");
  // The lines are drawn by the cell handler, so the new setting shows only after a repaint.
  tlLeadDays->Invalidate();
}

void TfrmMRPLeadDays::ShowLeadDays(const std::string& itemCode) {
  // The handle frees the form after the modal call, and the manager with its loaded nodes goes
  // with it.
  ui::TOwned<TfrmMRPLeadDays> form(CreateSingleInstance<TfrmMRPLeadDays>());
  form->LoadItem(itemCode);
  form->ShowModal();
}

}  // namespace mrp
