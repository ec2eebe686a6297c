// The editor's controls beside the grids, each bound to one level: the note memos, the primary-output and
// batch-size edits, the cost ratios and the stage details frame under the routing grid. They follow the
// current row of their level and take the level's read-only state.
#include "areas/bom/editor/bom_form.h"

#include <algorithm>

#include "areas/bom/routing/stage_details.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/grids/db_controls.h"

namespace bom {

using L = TBomLevel;

namespace {

template <class T>
T *Bound(ui::TComponent *owner, ui::TWinControl *parent, const std::string &name, db::TDataSource *source,
         const std::string &field) {
  auto *c = ui::Create<T>(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetDataSource(source);
  c->SetDataField(field);
  return c;
}

ui::TDBMemo *NoteMemo(ui::TComponent *owner, ui::TWinControl *parent, const std::string &name,
                      db::TDataSource *source, const std::string &label, int height) {
  auto *panel = coreui::MakePanel(owner, parent, "pnl" + name, height ? ui::TAlign::alBottom : ui::TAlign::alClient,
                                  height);
  // A memo filling its page leaves its caption a strip of its own above it.
  ui::TWinControl *above = height ? panel : coreui::MakePanel(owner, panel, "pnlCap" + name, ui::TAlign::alTop, 20);
  coreui::MakeLabel(owner, above, "lbl" + name, label, 4, 2, 200);
  auto *memo = Bound<ui::TDBMemo>(owner, panel, name, source, "NOTES");
  memo->SetBounds(4, 20, 600, std::max(40, height - 24));
  if (!height) memo->SetAlign(ui::TAlign::alClient);
  return memo;
}

ui::TCustomEdit *AsEdit(ui::TControl *c) { return dynamic_cast<ui::TCustomEdit *>(c); }

}  // namespace

void TfrmBOM::BuildLevelControls() {
  auto source = [this](L level) { return &dm_->GetDataSource(level); };
  memBLNote = NoteMemo(this, tbsBomList, "memBLNote", source(L::blBom), "BOM Parent Notes", 90);
  memMethNote = NoteMemo(this, tbsMethod, "memMethNote", source(L::blMethod), "Notes", 90);
  memTaskNotes = NoteMemo(this, tbsStageTask, "memTaskNotes", source(L::blTask), "Notes", 70);
  memCompNotes = NoteMemo(this, tbsCompNotes, "memCompNotes", source(L::blComponent), "Job Notes", 0);
  memOutPutNotes = NoteMemo(this, tbsOutput, "memOutPutNotes", source(L::blOutput), " Job Notes", 80);

  // The primary output is the bill's parent; the cost ratios split the revision's cost between outputs.
  auto *outTop = coreui::MakePanel(this, tbsOutput, "pnlPrimOut", ui::TAlign::alTop, 56);
  coreui::MakeLabel(this, outTop, "lblPrimOut", "Primary Output", 4, 6, 100);
  edtPrimOut = Bound<ui::TDBEdit>(this, outTop, "edtPrimOut", source(L::blBom), "PITEMCODE");
  edtPrimOut->SetBounds(108, 4, 140, 21);
  coreui::MakeLabel(this, outTop, "lblOutDescr", "Description", 256, 6, 70);
  edtOutDescr = Bound<ui::TDBEdit>(this, outTop, "edtOutDescr", source(L::blBom), "ITEM_DESCRIPT");
  edtOutDescr->SetBounds(328, 4, 260, 21);
  for (ui::TDBEdit *e : {edtPrimOut, edtOutDescr}) {
    e->SetReadOnly(true);
    e->SetColor(core::TVyxUtils::ReadOnlyColor);
  }
  coreui::MakeLabel(this, outTop, "lblCostRatio", "Cost Ratio", 600, 6, 70);
  edtCostRatio = Bound<ui::TDBEdit>(this, outTop, "edtCostRatio", &dm_->dsBomExtra, "PRIMARY_RATIO");
  edtCostRatio->SetBounds(672, 4, 60, 21);
  coreui::MakeLabel(this, outTop, "lblSecRatio", "Secondary Ratios", 600, 32, 110);
  edtSecRatio = Bound<ui::TDBEdit>(this, outTop, "edtSecRatio", &dm_->dsBomExtra, "SECONDARY_RATIO");
  edtSecRatio->SetBounds(712, 30, 60, 21);
  coreui::MakeLabel(this, outTop, "lblOutBatchSize", "Batch Size ", 4, 32, 100);
  edtTavikWantOutBS = Bound<ui::TDBEdit>(this, outTop, "edtTavikWantOutBS", source(L::blMethod), "COMPBATCH");
  edtTavikWantOutBS->SetBounds(108, 30, 80, 21);

  auto *compBar = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tbsComponent->Name()));
  coreui::MakeLabel(this, compBar, "lblBatchSize", "Batch Size ", 200, 8, 70);
  edtTavikWantBS = Bound<ui::TDBEdit>(this, compBar, "edtTavikWantBS", source(L::blMethod), "COMPBATCH");
  edtTavikWantBS->SetBounds(272, 5, 80, 21);

  // Under the routing grid; bound when the routing level loads.
  FraStageDtlsBom = ui::Create<TFraStageDtlsBom>(this);
  FraStageDtlsBom->SetName("FraStageDtlsBom");
  auto *stageTop = static_cast<ui::TPanel *>(FindComponent("pnlStage"));
  FraStageDtlsBom->SetParent(stageTop);
  FraStageDtlsBom->SetAlign(ui::TAlign::alBottom);
  FraStageDtlsBom->SetHeight(120);
  FraStageDtlsBom->AddAlwaysReadOnlyField("SUPPNAME");
  FraStageDtlsBom->AddAlwaysReadOnlyField("UOM");
  FraStageDtlsBom->SetEditable(true);
  // Every field in view; the routing grid above keeps the room it had.
  const int details = std::max(120, FraStageDtlsBom->FieldsHeight());
  stageTop->SetHeight(stageTop->Height() + details - 120);
  FraStageDtlsBom->SetHeight(details);

  auto add = [this](L level, std::initializer_list<ui::TControl *> controls) {
    TCompsArray &list = levelControls_[static_cast<size_t>(level)];
    list.push_back(Grids[static_cast<size_t>(level)]);
    list.insert(list.end(), controls);
  };
  add(L::blBom, {memBLNote, edtPrimOut, edtOutDescr});
  add(L::blMethod, {memMethNote, edtTavikWantBS, edtTavikWantOutBS});
  add(L::blStage, {});
  add(L::blComponent, {memCompNotes});
  add(L::blOutput, {memOutPutNotes});
  add(L::blTask, {memTaskNotes});
  add(L::blReference, {});
}

// Notes and edits take the level's colour and refuse typing while it is read-only; a control that was
// read-only already stays so when the level turns editable again.
void TfrmBOM::SetControlsReadOnly(L level, bool readOnly) {
  for (ui::TControl *c : levelControls_[static_cast<size_t>(level)]) {
    ui::TCustomEdit *edit = AsEdit(c);
    if (!edit) continue;
    if (readOnly) {
      if (edit->ReadOnly()) {
        rememberedControls_.push_back(c);
        continue;
      }
      edit->SetReadOnly(true);
      edit->SetColor(core::TVyxUtils::ReadOnlyColor);
    } else if (auto it = std::find(rememberedControls_.begin(), rememberedControls_.end(), c);
               it != rememberedControls_.end()) {
      rememberedControls_.erase(it);
    } else {
      edit->SetReadOnly(false);
      edit->SetColor(ui::clWindow);
    }
  }
  if (level == L::blStage) FraStageDtlsBom->SetEditable(!readOnly);
}

void TfrmBOM::DetachLevelControls(TBomLevels levels) {
  coreui::TBdtEnumer e(levels);
  while (e.MoveNext())
    for (ui::TControl *c : levelControls_[static_cast<size_t>(e.Current())])
      if (auto *aware = dynamic_cast<ui::TDataAware *>(c)) aware->SetDataSource(nullptr);
}

void TfrmBOM::AttachLevelControls(TBomLevels levels) {
  coreui::TBdtEnumer e(levels);
  while (e.MoveNext())
    for (ui::TControl *c : levelControls_[static_cast<size_t>(e.Current())])
      if (auto *aware = dynamic_cast<ui::TDataAware *>(c)) aware->SetDataSource(&dm_->GetDataSource(e.Current()));
}

}  // namespace bom
