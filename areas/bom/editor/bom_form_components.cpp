// The actions of the editor's Components and Outputs tabs: stock, descriptor and speed-entry lines, the
// swap of a line's item, secondary outputs, renumbering, the drill-down to a line's own bill, the Sequence
// pick list, the key filters of the quantity cells and the drawing of the Type, Fixed Qty and Usage cells.
#include <algorithm>
#include <memory>

#include "areas/bom/editor/bom_form.h"
#include "areas/items/master/speed_entry.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/dlg_vyx_msg.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/trees/tree_node_loader.h"
#include "core/data/settings/bom_settings_obj.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using L = TBomLevel;

namespace {

using coreui::TBomImageKind;
using coreui::TBomImages;
using coreui::TBomUtils;

// Digits and the decimal separator only: no sign, no letters, no Backspace.
bool IsQuantityChar(char32_t key) {
  // The test against 128 comes before the cast because a cast to char keeps only the low byte:
  // U+0131 would shrink to 0x31 and pass for the digit 1.
  return key < 128 && core::TVyxNumChr::IsDigitOrDecimalSeparator(static_cast<char>(key));
}

// What a typed-in quantity keeps of its text.
std::string QuantityCharsOf(const std::string &text) {
  // Works byte by byte, so bytes of 128 and above drop out along with letters and signs: "-12 kg"
  // keeps "12".
  std::string kept;
  for (char c : text)
    if (IsQuantityChar(static_cast<unsigned char>(c))) kept += c;
  return kept;
}

// Cleans the whole text after a change, which also covers text that arrives without key presses,
// such as a paste. The text is set only when something was stripped, so a change event raised by
// SetText itself finds nothing more to do and ends there.
void FilterQuantityEditor(ui::TGridColumn &column) {
  column.OnEditorChange = [](ui::TGridColumn &, ui::TCustomEdit &editor) {
    const std::string text = editor.Text(), kept = QuantityCharsOf(text);
    if (kept != text) editor.SetText(kept);
  };
}

// Null, empty and zero all count as no bill; the cell drawing and the hand cursor both rely on
// this one test.
bool HasSubBom(const base::Variant &subBomLno) { return !subBomLno.IsNullOrEmpty() && subBomLno.AsFloat() != 0; }

// The Type cell: the kind of line, and for a stock line with a bill that bill's type.
void ComponentTypeCell(const std::string &invType, const std::string &morp, const base::Variant &subBomLno,
                       const std::string &subBomType, std::string &text, int &image) {
  // Only the first letter counts, whatever its case and leading blanks, so " stock" is read as
  // "S".
  const std::string kind = base::UpperCase(base::Trim(invType)).substr(0, 1);
  if (kind == "S") {
    text = "Item";
    // A line whose MORP is not exactly "M" keeps the purchased-item image even if a bill number is
    // present. An M line without a bill changes only the image, one whose bill has no type takes
    // the standard bill image but still reads "Item", and one with a type shows that type's name
    // instead.
    if (morp != "M")
      image = TBomImages::ImageIndexOf(TBomImageKind::PITEMBMP);
    else if (!HasSubBom(subBomLno))
      image = TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP);
    else if (base::Trim(subBomType).empty())
      image = TBomImages::BomTypeImageIndex(coreui::TBomType::bmtBom, false);
    else {
      const coreui::TBomType type = TBomUtils::BomTypeOfCode(base::Trim(subBomType));
      text = TBomUtils::BomTypeName(type);
      image = TBomImages::BomTypeImageIndex(type, false);
    }
  } else if (kind == "D") {
    text = "Descriptor";
    image = TBomImages::ImageIndexOf(TBomImageKind::DESCRIPTORBMP);
  } else {
    // An empty or unknown kind stays visible as a question mark instead of passing for an item.
    text = "?";
    image = TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP);
  }
}

}  // namespace

// ---- Actions

void TfrmBOM::BuildComponentActions() {
  auto run = [this](const char *name, std::function<void()> body) { RunOn(name, std::move(body)); };
  run("actBOMCompAdd", [this] { ShowDropMenu("btnBOMCompAdd"); });
  run("actBOMCompRemove", [this] { ShowDropMenu("btnBOMCompRemove"); });
  run("actBOMCompAddItem", [this] { AddStockComponent(); });
  run("actBOMCompAddDescr", [this] { AddDescriptorComponent(); });
  run("actBOMCompAddSpeed", [this] { AddSpeedEntryComponents(); });
  run("actBOMCompSwap", [this] { SwapComponent(); });
  run("actBomCompResequence", [this] { RenumberComponents(); });
  run("actBOMCompSubBom", [this] { ViewComponentSubBom(); });
  run("actBOMOutputAdd", [this] { AddSecondaryOutput(); });
  RevertOn("actBOMCompCancel", L::blComponent);
  RevertOn("actBOMCompRefCancel", L::blReference);
  RevertOn("actBOMOutputCancel", L::blOutput);
  run("actBOMCompRefAdd", [this] {
    AppendLevelRow(L::blReference);
    ui::TDBGrid *g = Grids[static_cast<size_t>(L::blReference)];
    if (g->CanFocus()) g->SetFocus();
    if (ui::TGridColumn *c = g->ColumnByFieldName("REFERENCEID")) g->SetFocusedColumn(c);
  });

  ui::TDBGrid *components = Grids[static_cast<size_t>(L::blComponent)];
  // The key handlers take the key by reference; setting it to 0 is how they keep it from the grid.
  components->OnKeyPress = [this](ui::TComponent *, char32_t &key) { ComponentKeyPress(key); };
  components->OnKeyDown = [this](ui::TComponent *, int &key, ui::TShiftState) { ComponentKeyDown(key); };
  components->OnDblClick = [this, components](ui::TComponent *) {
    ui::TGridColumn *c = components->FocusedColumn();
    if (!c || !base::SameText(c->FieldName(), "INVTYPE")) return;
    // Brings the actions up to date with the row just clicked before the drill-down is run through
    // its action.
    UpdateActions();
    Action("actBOMCompSubBom").Execute();
  };
  components->OnMouseMove = [this, components](ui::TComponent *, ui::TShiftState, int x, int y) {
    // The bill number is read from the row under the mouse, not from the current row. The cursor
    // is set on every move, so it falls back to the default as soon as the mouse leaves a Type
    // cell with a bill.
    int row = -1;
    ui::TGridColumn *c = nullptr;
    bool hand = false;
    if (components->CellAt(x, y, row, c) && c && base::SameText(c->FieldName(), "INVTYPE"))
      if (ui::TGridColumn *sub = components->ColumnByFieldName("SUB_BOMLNO"))
        hand = HasSubBom(components->CellValue(row, sub));
    components->SetCursor(hand ? ui::crHandPoint : ui::crDefault);
  };
  Grids[static_cast<size_t>(L::blOutput)]->OnKeyPress = [this](ui::TComponent *, char32_t &key) {
    OutputKeyPress(key);
  };

}

// After the editor's own module hooks.
void TfrmBOM::HookStageCopy() {
  // The copy of the routing goes whenever the routing may change, so its next use copies it afresh.
  auto rowChanging = dm_->OnRowChanging;
  // The handler found here is captured by copy and called after the routing copy is dropped, so
  // earlier hooks keep working. A handler assigned later without the same chaining would cut this
  // one off and leave the pick list with old stages.
  dm_->OnRowChanging = [this, rowChanging](TDmBom &dm, L level) {
    if (level == L::blStage) CloseStageLookup();
    if (rowChanging) rowChanging(dm, level);
  };
  auto levelClosed = dm_->OnLevelClosed;
  dm_->OnLevelClosed = [this, levelClosed](TDmBom &dm, L level) {
    if (level == L::blStage) CloseStageLookup();
    if (levelClosed) levelClosed(dm, level);
  };
  auto beforeRevert = dm_->BeforeRevert;
  dm_->BeforeRevert = [this, beforeRevert](TDmBom &dm, L level) {
    // Runs for a revert of whichever level, unlike the two hooks above, which react to the routing
    // level alone.
    CloseStageLookup();
    if (beforeRevert) beforeRevert(dm, level);
  };
}

// Columns are made again whenever the level's grid is set up.
void TfrmBOM::AttachComponentColumns(L level) {
  ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
  // The output grid needs only the quantity filter; the sequence button, the Type drawing and the
  // cell colours below are for the component lines.
  if (level == L::blOutput) {
    if (ui::TGridColumn *c = g->ColumnByFieldName("USAGE")) FilterQuantityEditor(*c);
    return;
  }
  for (const char *field : {"USAGE", "SCRPERCE"})
    if (ui::TGridColumn *c = g->ColumnByFieldName(field)) FilterQuantityEditor(*c);
  if (ui::TGridColumn *c = g->ColumnByFieldName("STAGEID")) {
    c->Kind = ui::TColumnKind::ckButton;
    // Assigning a list of exactly one button keeps repeated set-ups from piling up buttons.
    c->Buttons.assign(1, ui::TEditButton{});
    c->OnButtonClick = [this](ui::TGridColumn &, int) {
      // The list opens on the sequence the line already has, where a typed key opens it on the
      // first match for that character.
      ShowSequencePickList(dm_->GetString(L::blComponent, "STAGEID"));
    };
  }
  // The Sequence cell takes no typing: a key opens the pick list.
  g->OnEditing = [](ui::TDBGrid &, ui::TGridColumn *column, bool &allow) {
    if (column && base::SameText(column->FieldName(), "STAGEID")) allow = false;
  };
  if (ui::TGridColumn *c = g->ColumnByFieldName("INVTYPE")) {
    c->Images = &TBomImages::GetImageList();
    // The field holds one letter; the cell shows a glyph and a word.
    std::vector<std::string> words = BomTypeNames();
    // With the bill type names these are the words ComponentTypeCell can show besides the question
    // mark. A new word there belongs here too, or the column may be too narrow for it.
    words.insert(words.end(), {"Item", "Descriptor"});
    WidenForGlyphAndWords(*c, words);
    // ValueOf reads the other fields of the row being painted, so each row is drawn from its own
    // MORP and bill fields and not from those of the current line.
    c->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
      ComponentTypeCell(info.Value.AsString(), base::Trim(info.ValueOf("MORP").AsString()),
                        info.ValueOf("SUB_BOMLNO"), info.ValueOf("SUB_BOM_TYPE").AsString(), info.Text,
                        info.ImageIndex);
    };
  }
  if (ui::TGridColumn *c = g->ColumnByFieldName("FIXORVAR"))
    c->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
      // This changes only the look of the cell on M lines; it does not itself refuse an edit.
      if (base::Trim(info.ValueOf("MORP").AsString()) == "M") info.Color = core::TVyxUtils::ReadOnlyColor;
    };
  if (ui::TGridColumn *c = g->ColumnByFieldName("USAGE"))
    c->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
      // Blank cells are left alone, so a missing quantity is not drawn as a zero. Only the shown
      // text changes, the stored value keeps its precision.
      if (!info.Text.empty() && !info.Value.IsNullOrEmpty())
        info.Text = coreui::TdxTreeNodeLoader::FormatDecimals(8, info.Value.AsFloat());
    };
}

// ---- Lookups

coreui::TFrmPopDrpItemBomLNo *TfrmBOM::StockLookup() {
  // Made on first use with the form as owner, then kept. Adding and swapping share this one
  // window, so whatever one showing leaves behind must be set again before the next.
  if (!stockLookup_) {
    stockLookup_ = ui::Create<coreui::TFrmPopDrpItemBomLNo>(this);
    stockLookup_->SetCaption("Add Stock Component");
    stockLookup_->ExcludeMakeToOrder = true;
  }
  return stockLookup_;
}

coreui::TFrmPopDrpSecOutLookup *TfrmBOM::OutputLookup() {
  if (!outputLookup_) {
    outputLookup_ = ui::Create<coreui::TFrmPopDrpSecOutLookup>(this);
    outputLookup_->SetCaption("Secondary Outputs");
  }
  return outputLookup_;
}

coreui::TFrmPopDrpDescriptorActiveOnly *TfrmBOM::DescriptorLookup() {
  if (!descriptorLookup_) {
    descriptorLookup_ = ui::Create<coreui::TFrmPopDrpDescriptorActiveOnly>(this);
    descriptorLookup_->SetCaption("Add Descriptor Component");
    descriptorLookup_->SetExcludeKitSets(true);
  }
  return descriptorLookup_;
}

// The paths upward name the parent itself only when it has parents; a bill that is used nowhere must not
// take itself either.
const base::TStringList &TfrmBOM::RefreshAncestors() {
  // The paths have to be loaded before the items are read from them. For a bill C used in B, which
  // is used in A, the list ends up with A, B and C, so no choice can make a bill contain itself.
  // Callers get a reference to the member, which the next call fills again.
  dm_->LoadAncestorsOfParent();
  dm_->GetAncestorItems(ancestors_);
  if (const std::string parent = dm_->GetParentItemCode(); !parent.empty()) ancestors_.Add(parent);
  return ancestors_;
}

// The search starts afresh and leaves out the bill's ancestors; OK gives true.
static bool ShowStockLookup(coreui::TFrmPopDrpItemBomLNo &lookup, const base::TStringList &ancestors) {
  lookup.ResetCriteriaAndControls();
  // The reset clears the flag along with the search; a bill never takes a make-to-order item.
  lookup.ExcludeMakeToOrder = true;
  // Passed in at each showing, because the window is reused while the bill in the editor may have
  // changed.
  lookup.SetExcludedItems(ancestors);
  return lookup.Popup() == ui::mrOk;
}

// ---- The default sequence and the Sequence pick list

void TfrmBOM::AddDefaultSequence(core::TFieldNameVals &values) {
  // Gives a new line the sequence of the lowest grid row that has one. If there are lines but none
  // has a sequence, nothing is added; the first stage of the routing is used only while the bill
  // has no component lines at all.
  db::TMemData &m = dm_->GetDataSet(L::blComponent);
  ui::TDBGrid *g = Grids[static_cast<size_t>(L::blComponent)];
  if (core::DataSetIsOpenWithRecords(m)) {
    ui::TGridColumn *stage = g->ColumnByFieldName("STAGEID"), *wc = g->ColumnByFieldName("STAGEWC");
    if (!stage) return;
    // Finds the last row by probing upward from row 1; with a single row it stays 0 and the loop
    // below looks at that row alone.
    int last = 0;
    while (g->RowExists(last + 1)) ++last;
    // Walks up in the order the grid shows: with sequences 10, 20 and a blank from top to bottom,
    // the new line gets 20. Rows that stand for no data record are passed over.
    for (int row = last; row >= 0; --row) {
      if (g->DataRowOf(row) < 0) continue;
      const std::string code = base::Trim(g->CellValue(row, stage).AsString());
      if (code.empty()) continue;
      core::AddFieldNameValue(values, "STAGEID", code);
      core::AddFieldNameValue(values, "STAGEWC", wc ? base::Trim(g->CellValue(row, wc).AsString()) : std::string());
      return;
    }
    return;
  }
  // Without a routing level, or with an empty routing, no sequence is added and the line starts
  // without one.
  if (OpenStageLookup() && !dxStageLookup.IsEmpty()) {
    dxStageLookup.First();
    core::AddFieldNameValue(values, "STAGEID", dxStageLookup.FieldByName("STAGE").AsString());
    core::AddFieldNameValue(values, "STAGEWC", dxStageLookup.FieldByName("WORKCENTERNAME").AsString());
  }
}

bool TfrmBOM::FillStageCopy(db::TMemData &copy) {
  // False means there is no routing level, and the target is then left untouched. A routing that
  // is merely not loaded still gives true with an open, empty copy, so callers must check for rows
  // themselves.
  if (!HasBomLevel(dm_->ActiveLevels(), L::blStage)) return false;
  if (copy.FieldDefs.Count() == 0) items::TFrmSpeedEntItemStage::DefineStageLookupFields(copy);
  // The copy starts from nothing here, since the rows are appended further down and would
  // otherwise be added to those of an earlier copy.
  copy.Close();
  copy.Open();
  db::TMemData &stages = dm_->GetDataSet(L::blStage);
  if (stages.Active()) {
    // Declared before the restorer and so destroyed after it: the routing is back on its old row,
    // with its controls enabled, before the guard is released.
    TDmBom::TUpdateGuard busy(*dm_);
    stages.DisableControls();
    const db::TBookmark mark = stages.GetBookmark();
    // Puts the routing back on its row and turns its controls on again even if the copying throws.
    // The bookmark is checked first, as an empty routing has no row to return to.
    struct TRestoreStages {
      db::TMemData &stages;
      db::TBookmark mark;
      ~TRestoreStages() {
        if (mark && stages.BookmarkValid(mark)) stages.GotoBookmark(mark);
        stages.EnableControls();
      }
    } restore{stages, mark};
    core::TDMVyx::AppendDataSetRows(copy, stages);
  }
  copy.First();
  return true;
}

bool TfrmBOM::OpenStageLookup() {
  if (!HasBomLevel(dm_->ActiveLevels(), L::blStage)) return false;
  // An open copy is used as it stands. This is correct only because the hooks set in HookStageCopy
  // drop it when the routing may change.
  if (dxStageLookup.Active()) return true;
  return FillStageCopy(dxStageLookup);
}

// A read-only revision keeps its sequences: the list does not open on it.
void TfrmBOM::ShowSequencePickList(const std::string &startText) {
  // The copy is opened last in this chain, so the routing is not copied when one of the other
  // conditions already forbids the list.
  if (!editable_ || !Loaded(L::blComponent) || IsLevelReadOnly(L::blComponent) || !OpenStageLookup()) return;
  if (!stageList_) {
    stageList_ = ui::Create<coreui::TFrmPopDrpDSetList>(this);
    // The list stays bound to the same data set object, so a fresh copy of the routing shows up in
    // it without rebuilding the window.
    stageList_->SetDataSet(&dxStageLookup);
    coreui::TGridColDefs defs;
    dm_->DefineLevelColumns(L::blStage, &defs, &core::TBomSettingsObj::GetCurrent());
    stageList_->ApplyColumnDefs(defs);
    stageList_->MainGrid->KeyFieldName = "STAGEUID";
    stageList_->MainGrid->BestFitAll();
    if (ui::TGridColumn *c = stageList_->MainGrid->ColumnByFieldName("STAGE"))
      c->SetSortOrder(ui::TSortOrder::soAscending);
    stageList_->OnSelect = [this](coreui::TFrmPopDrpDSetList &, db::TDataSet *stages) {
      if (!stages || stages->IsEmpty()) return;
      // Sequence and work centre are written together; setting only one would leave the line with
      // the work centre of another stage.
      dm_->SetString(L::blComponent, "STAGEID", stages->FieldByName("STAGE").AsString());
      dm_->SetString(L::blComponent, "STAGEWC", stages->FieldByName("WORKCENTERNAME").AsString());
    };
  }
  if (!dxStageLookup.IsEmpty()) {
    bool found = false;
    // Moves on only while nothing matches, so the cursor rests on the hit: with stages 10, 20 and
    // 25, a typed 2 stops on 20. Without a match, the list opens on its first row.
    for (dxStageLookup.First(); !dxStageLookup.Eof() && !found; ) {
      found = base::StartsText(startText, dxStageLookup.FieldByName("STAGE").AsString());
      if (!found) dxStageLookup.Next();
    }
    if (!found) dxStageLookup.First();
  }
  ui::TDBGrid *g = Grids[static_cast<size_t>(L::blComponent)];
  if (ui::TGridColumn *c = g->ColumnByFieldName("STAGEID")) stageList_->DropDownAtColumn(c);
}

// ---- Keys

void TfrmBOM::ComponentKeyPress(char32_t &key) {
  ui::TGridColumn *c = Grids[static_cast<size_t>(L::blComponent)]->FocusedColumn();
  if (!c) return;
  if (base::SameText(c->FieldName(), "STAGEID")) {
    // Tab is let through so the user can leave the cell by keyboard.
    if (key == U'\t') return;
    // Printable ASCII characters become the start text; other keys, such as Enter, open the list
    // without one.
    const std::string text = key >= 32 && key < 127 ? std::string(1, static_cast<char>(key)) : std::string();
    key = 0;
    ShowSequencePickList(text);
    return;
  }
  // Stops unwanted characters as they are typed; the change filter from FilterQuantityEditor deals
  // with text that comes in some other way.
  if ((base::SameText(c->FieldName(), "USAGE") || base::SameText(c->FieldName(), "SCRPERCE")) && !IsQuantityChar(key))
    key = 0;
}

void TfrmBOM::ComponentKeyDown(int &key) {
  ui::TGridColumn *c = Grids[static_cast<size_t>(L::blComponent)]->FocusedColumn();
  if (!c || !base::SameText(c->FieldName(), "STAGEID") || (key != ui::vk::Back && key != ui::vk::Delete)) return;
  // The key is swallowed before the read-only test, so it has no effect in the cell even when the
  // sequence may not be cleared.
  key = 0;
  if (!Loaded(L::blComponent) || IsLevelReadOnly(L::blComponent)) return;
  dm_->SetString(L::blComponent, "STAGEID", "");
  dm_->SetString(L::blComponent, "STAGEWC", "");
}

void TfrmBOM::OutputKeyPress(char32_t &key) {
  ui::TGridColumn *c = Grids[static_cast<size_t>(L::blOutput)]->FocusedColumn();
  if (c && base::SameText(c->FieldName(), "USAGE") && !IsQuantityChar(key)) key = 0;
}

// ---- Adding and swapping lines

// Stock and descriptor adds end on the Usage cell, whether a line was added or not.
static void FocusUsage(ui::TDBGrid &grid, const char *field = "USAGE") {
  if (grid.CanFocus()) grid.SetFocus();
  if (ui::TGridColumn *c = grid.ColumnByFieldName(field)) grid.SetFocusedColumn(c);
}

void TfrmBOM::AddStockComponent() {
  // The ancestors and the window are fetched before the row is begun. The callback holds
  // references to these locals, so it may run only while this method is still active.
  const base::TStringList &ancestors = RefreshAncestors();
  coreui::TFrmPopDrpItemBomLNo &lookup = *StockLookup();
  AppendLevelRow(L::blComponent, [&](core::TFieldNameVals &values, bool &cancel) {
    if (!ShowStockLookup(lookup, ancestors)) {
      cancel = true;
      return;
    }
    core::AddFieldNameValue(values, "LINNO", dm_->NextComponentLine());
    lookup.FillLineValues(values);
    core::AddFieldNameValue(values, "MORP", lookup.GetMakeOrPurchase());
    core::AddFieldNameValue(values, "COMPONENT_DESCRIPT", lookup.GetDescription());
    double subBom = 0;
    // Stays empty for an item without a bill, which lets such an item pass the Phantom test below.
    std::string subType;
    if (lookup.GetItemBom(subBom, subType)) {
      core::AddFieldNameValue(values, "SUB_BOMLNO", subBom);
      core::AddFieldNameValue(values, "SUB_BOM_TYPE", subType);
    }
    // The sequence must be among the values before the duplicate test, which looks for the same
    // component on the same sequence.
    AddDefaultSequence(values);
    if (dm_->HasComponentOnStage(values) &&
        coreui::TDlgVyxMsg::Execute("Warning",
                                    "Another line with this Component has already been assigned to this Sequence.  "
                                    "Are you sure you wish to add a duplicate Component?",
                                    "Yes", "No", false) != ui::mrOk) {
      cancel = true;
      return;
    }
    // The type code is trimmed before the comparison, so padding in the stored code does not let a
    // Phantom component through. The refusal cancels the new line although its values are already
    // collected.
    if (dm_->GetBomType() == TBomType::bmtPhantom &&
        base::Trim(subType) == std::string(1, TBomUtils::BomTypeCode(TBomType::bmtPhantom))) {
      ui::ShowMessage("You cannot add a Phantom component to a Phantom BOM.");
      cancel = true;
    }
  });
  FocusUsage(*Grids[static_cast<size_t>(L::blComponent)]);
}

void TfrmBOM::AddDescriptorComponent() {
  coreui::TFrmPopDrpDescriptorActiveOnly &lookup = *DescriptorLookup();
  // Follows the stock add, but without the ancestor list, the duplicate question or the Phantom
  // test. The default sequence is filled in the same way.
  AppendLevelRow(L::blComponent, [&](core::TFieldNameVals &values, bool &cancel) {
    lookup.ResetCriteriaAndControls();
    if (lookup.Popup() != ui::mrOk) {
      cancel = true;
      return;
    }
    core::AddFieldNameValue(values, "LINNO", dm_->NextComponentLine());
    lookup.FillLineValues(values);
    core::AddFieldNameValue(values, "COMPONENT_DESCRIPT", lookup.GetDescription());
    AddDefaultSequence(values);
  });
  FocusUsage(*Grids[static_cast<size_t>(L::blComponent)]);
}

void TfrmBOM::AddSpeedEntryComponents() {
  if (!HasBomLevel(dm_->ActiveLevels(), L::blStage)) return;
  auto *window = ui::Create<items::TFrmSpeedEntItemBom>(this);
  // Frees the window on every way out, including Cancel and an exception, and closes its copy of
  // the routing first.
  struct TFreeSpeedEntry {
    items::TFrmSpeedEntItemBom *window;
    ~TFreeSpeedEntry() {
      window->dxStageLookup.Close();
      window->Free();
    }
  } freeWindow{window};
  if (dm_->GetBomType() == TBomType::bmtPhantom) window->SetExcludePhantomBoms();
  // The window gets a copy of its own, so moving through its stages does not disturb the one
  // behind the Sequence pick list.
  FillStageCopy(window->dxStageLookup);
  // Both values start blank and are replaced only if AddDefaultSequence finds a sequence.
  window->SetStageId("");
  window->SetStageWorkCentre("");
  core::TFieldNameVals sequence;
  AddDefaultSequence(sequence);
  for (const auto &v : sequence) {
    if (v.FieldName == "STAGEID") window->SetStageId(v.Value.AsString());
    if (v.FieldName == "STAGEWC") window->SetStageWorkCentre(v.Value.AsString());
  }
  window->SetExcludedItems(RefreshAncestors());
  if (window->ShowModal() != ui::mrOk) return;
  db::TMemData &m = dm_->GetDataSet(L::blComponent);
  db::TMemData &entries = window->dxEntries;
  // Asked for once and then raised by 10 for each entry: if the next number is 40, three entries
  // get 40, 50 and 60.
  int line = dm_->NextComponentLine();
  // Settles an edit still open on a line before new lines are appended to the same data set.
  dm_->PostPendingEdits(L::blComponent);
  for (entries.First(); !entries.Eof(); entries.Next()) {
    const std::string item = entries.FieldByName("ITEMCD").AsString();
    std::string uom = base::Trim(entries.FieldByName("UM").AsString());
    // An entry without a unit takes the one from the item master. If the item is not found there
    // either, the unit field is simply not written.
    if (uom.empty()) {
      db::TQuery &q = core::OpenSqlQuery("select UOM from ITEM where ITEMCODE = " + core::SqlStr(item));
      if (!q.IsEmpty()) uom = q.FieldByName("UOM").AsString();
      q.Close();
    }
    m.Append();
    core::SetFieldIntegerIfExists(m, "LINNO", line);
    line += 10;
    core::SetFieldTextIfExists(m, "INVTYPE", "S");
    core::SetFieldTextIfExists(m, "DESCTYPE", "Stock");
    core::SetFieldTextIfExists(m, "FIXORVAR", "V");
    core::SetFieldTextIfExists(m, "CITEMCODE", item);
    core::SetFieldTextIfExists(m, "DESCRIPT", entries.FieldByName("DESCRIPTION").AsString());
    core::SetFieldTextIfExists(m, "COMPONENT_DESCRIPT", entries.FieldByName("DESCRIPTION").AsString());
    core::SetFieldTextIfExists(m, "MORP", entries.FieldByName("MORP").AsString());
    if (!uom.empty()) core::SetFieldTextIfExists(m, "UOM", uom);
    core::SetFieldValueIfExists(m, "USAGE", entries.FieldByName("QTY").Value());
    // Each entry brings its own sequence, which may differ from the default the window was opened
    // with.
    core::SetFieldValueIfExists(m, "STAGEID", entries.FieldByName("STAGEID").Value());
    core::SetFieldValueIfExists(m, "STAGEWC", entries.FieldByName("STAGEWC").Value());
    core::SetFieldValueIfExists(m, "SUB_BOMLNO", entries.FieldByName("SUB_BOMLNO").Value());
    core::SetFieldValueIfExists(m, "SUB_BOM_TYPE", entries.FieldByName("SUB_BOM_TYPE").Value());
    core::SetFieldIntegerIfExists(m, "STAGEID_UPDATED", 0);
    m.Post();
  }
  window->ClearAll();
  // These lines go straight into the data set and not through AppendLevelRow, so the form has to
  // take over the pending levels and refresh its buttons and tab captions itself.
  pending_ = dm_->GetPendingLevels();
  EnableTabControls();
  RefreshTabCaptions();
}

void TfrmBOM::SwapComponent() {
  if (!Loaded(L::blComponent)) return;
  coreui::TFrmPopDrpItemBomLNo &lookup = *StockLookup();
  // Cancelling leaves before the line is put into edit mode, so nothing becomes pending.
  if (!ShowStockLookup(lookup, RefreshAncestors())) return;
  db::TMemData &m = dm_->GetDataSet(L::blComponent);
  // The current line is changed in place: its number, quantity and sequence are not written here.
  // Whatever it was before, a descriptor included, it becomes a stock line with the variable
  // setting.
  core::EditIfNotEditing(m);
  core::SetFieldTextIfExists(m, "INVTYPE", "S");
  core::SetFieldTextIfExists(m, "DESCTYPE", "Stock");
  core::SetFieldTextIfExists(m, "FIXORVAR", "V");
  core::SetFieldTextIfExists(m, "CITEMCODE", lookup.GetItemCode());
  core::SetFieldTextIfExists(m, "UOM", lookup.GetUom());
  core::SetFieldTextIfExists(m, "DESCRIPT", lookup.GetDescription());
  core::SetFieldTextIfExists(m, "COMPONENT_DESCRIPT", lookup.GetDescription());
  m.Post();
  pending_ = dm_->GetPendingLevels();
}

void TfrmBOM::AddSecondaryOutput() {
  coreui::TFrmPopDrpSecOutLookup &lookup = *OutputLookup();
  AppendLevelRow(L::blOutput, [&](core::TFieldNameVals &values, bool &cancel) {
    lookup.ResetCriteriaAndControls();
    base::TStringList excluded;
    for (const std::string &item : newParents_) excluded.Add(item);
    base::TStringList added;
    if (dm_->AnyLevelDirty(coreui::BomLevelBit(L::blOutput)) && dm_->GetNewOutputItems(added)) excluded.Assign(added);
    // Set after the reset and afresh at each showing, since the window is kept between uses.
    lookup.SetExcludedItems(excluded);
    lookup.SetParentItemCode(dm_->GetParentItemCode());
    if (lookup.Popup() != ui::mrOk) {
      cancel = true;
      return;
    }
    core::AddFieldNameValue(values, "LINNO", dm_->NextOutputLine());
    core::AddFieldNameValue(values, "INVTYPE", std::string("S"));
    core::AddFieldNameValue(values, "DESCTYPE", std::string("Stock"));
    core::AddFieldNameValue(values, "CITEMCODE", lookup.GetItemCode());
    core::AddFieldNameValue(values, "ITEM_DESCRIPT", lookup.GetDescription());
    core::AddFieldNameValue(values, "UOM", lookup.GetUom());
  });
  FocusUsage(*Grids[static_cast<size_t>(L::blOutput)]);
}

void TfrmBOM::RenumberComponents() {
  if (ui::MessageDlg("Do you wish to renumber all Component Line Nos in increments of 10 and preserve the existing "
                     "sort order?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  RenumberLevel(L::blComponent, "LINNO", "BOMDNO");
}

// ---- Drill-down

void TfrmBOM::ViewComponentSubBom() {
  // Does nothing for a line without a bill number, so the bill loaded next comes from a field that
  // has a value.
  if (!Loaded(L::blComponent) || !dm_->FieldHasValue(L::blComponent, "SUB_BOMLNO")) return;
  ViewSubBom(dm_->GetFloat(L::blComponent, "SUB_BOMLNO"));
}

bool TfrmBOM::ViewSubBom(double bomLno) {
  auto form = std::make_unique<TfrmBOM>();
  // Set before the load, so the bill is opened for viewing from the start.
  form->SetViewOnly();
  // When the bill cannot be loaded, no window appears and the caller gets false. Otherwise the
  // call returns once the window is closed, and the second editor is freed with the pointer.
  if (!form->LoadByBomLno(bomLno)) return false;
  form->ShowModal();
  return true;
}

}  // namespace bom
