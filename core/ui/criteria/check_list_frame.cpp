/*
 * Keeps a set of choices twice, as a list of items and as rows of a check-list box. Clicks and
 * menu commands change the box alone, so GetCheckedNames and its like call ReadBox first, while
 * calls that set marks by name or value change the list and then call FillBox. The Exclude choice
 * turns the marks round on the way in and out. The drop-down copies the marks before it shows and
 * puts them back on closing unless btnOkClick ran.
 */
#include "core/ui/criteria/check_list_frame.h"

#include <cmath>

#include "core/ui/criteria/check_list_box.h"
#include "core/ui/screens/text_extent.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace coreui {

namespace {

ui::TRadioButton* NewRadio(ui::TComponent* owner, ui::TControl* parent, const std::string& caption, int left,
                           int width, int tabOrder) {
  auto* radio = new ui::TRadioButton(owner);
  radio->SetName("rdo" + caption);
  radio->SetParent(parent);
  radio->SetCaption(caption);
  radio->SetBounds(left, 3, width, 16);
  radio->SetTabOrder(tabOrder);
  return radio;
}

// Makes a borderless strip along the top with a 2-pixel line at its lower edge. The caption is
// blanked after the name is set, so that no name can show in the strip.
ui::TPanel* NewChoicePanel(ui::TComponent* owner, ui::TControl* parent, const std::string& name) {
  auto* panel = new ui::TPanel(owner);
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetAlign(ui::TAlign::alTop);
  panel->SetHeight(25);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->BevelInner = ui::TBevelCut::bvNone;
  panel->SetCaption("");
  panel->SetTabOrder(0);
  auto* bevel = new ui::TBevel(owner);
  bevel->SetParent(panel);
  bevel->SetAlign(ui::TAlign::alBottom);
  bevel->SetHeight(2);
  return panel;
}

// Rows are 1.75 lines of the font high.
int ChoiceRowHeight(const ui::TFont& font) {
  // Rounds to the nearest pixel: a text height of 16 gives 28, and one of 13 gives 22.75 and so
  // 23, which the callers raise to their minimum of 25.
  return static_cast<int>(std::lround(1.75 * TextHeightPx(font)));
}

}  // namespace

// ---- TFraChxLst -------------------------------------------------------------------------------------

TFraChxLst::TFraChxLst(ui::TComponent* owner) : ui::TPanel(owner), items_(std::make_unique<core::TNamValChkList>()) {
  BevelOuter = ui::TBevelCut::bvNone;
  popChxLst = new ui::TPopupMenu(this);
  popChxLst->OnPopup = [this](ui::TComponent*) { popChxLstPopup(); };
  miCheckAll = popChxLst->Items()->AddItem("Check All", [this](ui::TComponent*) { SetAllChecked(true); }, "miCheckAll");
  miUnCheckAll =
      popChxLst->Items()->AddItem("Uncheck All", [this](ui::TComponent*) { SetAllChecked(false); }, "miUnCheckAll");
  miReverseChecks =
      popChxLst->Items()->AddItem("Reverse Checks", [this](ui::TComponent*) { miReverseChecksClick(); }, "miReverseChecks");
  chxLstItems = new ui::TCheckListBox(this);
  chxLstItems->SetName("chxLstItems");
  chxLstItems->SetParent(this);
  chxLstItems->SetAlign(ui::TAlign::alClient);
  chxLstItems->SetPopupMenu(popChxLst);
  chxLstItems->OnKeyDown = [this](ui::TComponent* sender, int& key, ui::TShiftState) {
    if (OnListKeyDown) OnListKeyDown(sender, key);
  };
  chxLstItems->OnClickCheck = [this](ui::TComponent*) { chxLstItemsClickCheck(); };
}

// Row i and item i are taken to be the same choice, so both must be filled in the same order. The
// lower of the two counts ends the loop.
void TFraChxLst::ReadBox() {
  for (int i = 0; i < chxLstItems->Items().Count() && i < items_->Count(); ++i)
    items_->SetChecked(i, chxLstItems->Checked(i));
}

// The lines keep the enabled state they had at their places.
void TFraChxLst::FillBox() {
  // The enabled flags are taken before the refill because that clears the rows. With three old
  // rows and five new ones, rows 0 to 2 get the old flags and the last two keep what the refill
  // gave them.
  std::vector<bool> enabled;
  for (int i = 0; i < chxLstItems->Items().Count(); ++i) enabled.push_back(chxLstItems->ItemEnabled(i));
  FillCheckListBox(*items_, *chxLstItems);
  for (int i = 0; i < chxLstItems->Items().Count() && i < static_cast<int>(enabled.size()); ++i)
    chxLstItems->SetItemEnabled(i, enabled[static_cast<size_t>(i)]);
}

std::string TFraChxLst::GetCheckedNames() {
  ReadBox();
  return items_->GetCheckedNamesText();
}

std::string TFraChxLst::GetCheckedValuesQuoted() {
  ReadBox();
  return items_->GetCheckedValuesQuoted();
}

void TFraChxLst::CheckItemsIn(const core::TNameValueList* list, bool byValue) {
  items_->ClearChecks();
  items_->CheckItemsIn(list, byValue);
  FillBox();
}

void TFraChxLst::CheckName(const std::string& name) {
  items_->SetCheckedByName(name, true);
  FillBox();
}

void TFraChxLst::CheckValue(const std::string& value) {
  int i = items_->IndexOfValue(value);
  if (i >= 0) items_->SetChecked(i, true);
  FillBox();
}

void TFraChxLst::CopyItemsTo(core::TNameValueList& list, bool valuesOnly, bool state) {
  ReadBox();
  items_->CopyItemsByCheckTo(list, valuesOnly, state);
}

void TFraChxLst::SetItems(const core::TNamValChkList* source) {
  if (!source) return;
  // The source must not be this frame's own list, since that is emptied before the copying starts.
  // The box still refers to the old items at this point, so FillBox has to follow.
  items_->Clear();
  for (int i = 0; i < source->Count(); ++i)
    items_->AddChecked(source->GetName(i), source->GetItemValue(i), source->IsChecked(i)).Number =
        source->GetItemNumber(i);
  FillBox();
}

void TFraChxLst::Clear() {
  items_->Clear();
  chxLstItems->Items().Clear();
}

void TFraChxLst::AddItemEx(const std::string& name, const std::string& value, bool enabled, bool checked) {
  auto& item = items_->AddChecked(name, value, checked);
  int row = chxLstItems->Items().Add(name, &item);
  chxLstItems->SetChecked(row, checked);
  chxLstItems->SetItemEnabled(row, enabled);
}

void TFraChxLst::SetAllChecked(bool checked) {
  bool changed = false;
  // Disabled rows keep their marks. The change event comes once after the loop, and only if a mark
  // moved.
  for (int i = 0; i < chxLstItems->Items().Count(); ++i)
    if (chxLstItems->ItemEnabled(i) && chxLstItems->Checked(i) != checked) {
      chxLstItems->SetChecked(i, checked);
      changed = true;
    }
  if (changed) ChecksChanged();
}

int TFraChxLst::CheckedCount() const {
  int n = 0;
  for (int i = 0; i < chxLstItems->Items().Count(); ++i) n += chxLstItems->Checked(i);
  return n;
}

bool TFraChxLst::FindNameOfValue(const std::string& value, std::string& name) const {
  return items_->FindNameOfValue(value, name);
}

void TFraChxLst::SaveItemsTo(core::TNamValChkList* list) const {
  if (!list) return;
  list->Clear();
  for (int i = 0; i < items_->Count(); ++i)
    list->AddChecked(items_->GetName(i), items_->GetItemValue(i), items_->IsChecked(i)).Number =
        items_->GetItemNumber(i);
}

void TFraChxLst::popChxLstPopup() {
  const bool any = chxLstItems->Items().Count() > 0;
  miCheckAll->SetEnabled(any);
  miUnCheckAll->SetEnabled(any);
  // Reversing with nothing marked would mark every enabled row, so the command needs at least one
  // mark.
  miReverseChecks->SetEnabled(any && CheckedCount() > 0);
}

void TFraChxLst::miReverseChecksClick() {
  const int n = chxLstItems->Items().Count();
  for (int i = 0; i < n; ++i)
    if (chxLstItems->ItemEnabled(i)) chxLstItems->SetChecked(i, !chxLstItems->Checked(i));
  if (n > 0) ChecksChanged();
}

// A click never leaves every row checked: that would filter nothing, and "Check All" says so more plainly.
void TFraChxLst::chxLstItemsClickCheck() {
  const int n = chxLstItems->Items().Count();
  // With three rows and two marked, a click on the third makes the count 3 of 3, so the selected
  // row is unmarked again and two stay marked. The menu's Check All goes through SetAllChecked and
  // is not held to this.
  if (n > 0 && CheckedCount() == n && chxLstItems->ItemIndex() >= 0)
    chxLstItems->SetChecked(chxLstItems->ItemIndex(), false);
  ChecksChanged();
}

// ---- TFraChxLstIncl ---------------------------------------------------------------------------------

TFraChxLstIncl::TFraChxLstIncl(ui::TComponent* owner) : TFraChxLst(owner) {
  PanelRdoInclExcl = NewChoicePanel(this, this, "PanelRdoInclExcl");
  rdoInclude = NewRadio(this, PanelRdoInclExcl, "Include", 9, 56, 0);
  rdoInclude->SetTabStop(true);
  rdoExclude = NewRadio(this, PanelRdoInclExcl, "Exclude", 80, 65, 1);
  rdoInclude->SetChecked(true);
  for (auto* radio : {rdoInclude, rdoExclude}) {
    radio->OnClick = [this](ui::TComponent*) {
      if (OnInclExclChange) OnInclExclChange(this);
    };
    radio->OnKeyDown = [this](ui::TComponent* sender, int& key, ui::TShiftState) {
      if (OnListKeyDown) OnListKeyDown(sender, key);
    };
  }
  miCheckAll->SetVisible(false);
  PanelRdoInclExcl->SetHeight(std::max(25, ChoiceRowHeight(Font())));
}

// The marks stay as they are and only their reading turns: with A marked among A, B and C, Include
// answers A and Exclude answers B and C.
void TFraChxLstIncl::SetInclude(bool include) { (include ? rdoInclude : rdoExclude)->SetChecked(true); }

std::string TFraChxLstIncl::GetCheckedNames() {
  ReadBox();
  // With Exclude and nothing marked this lists every name, whereas GetCheckedValuesQuoted then
  // answers an empty text.
  return IsInclude() ? items_->GetCheckedNamesText() : items_->GetUncheckedNamesText();
}

// With Exclude and nothing marked nothing is left out: no filter, not a list of every value.
std::string TFraChxLstIncl::GetCheckedValuesQuoted() {
  ReadBox();
  if (IsInclude()) return items_->GetCheckedValuesQuoted();
  if (items_->GetCheckedCount() == 0) return {};
  return items_->GetUncheckedValuesQuoted();
}

void TFraChxLstIncl::CheckItemsIn(const core::TNameValueList* list, bool byValue) {
  if (IsInclude()) {
    TFraChxLst::CheckItemsIn(list, byValue);
    return;
  }
  // Exclude stores the complement, so everything is marked first and the listed items are then
  // unmarked: including A out of A, B and C leaves marks on B and C.
  items_->SetAllChecked(true);
  items_->UncheckItemsIn(list, byValue);
  FillBox();
}

void TFraChxLstIncl::CheckName(const std::string& name) {
  items_->SetCheckedByName(name, IsInclude());
  FillBox();
}

void TFraChxLstIncl::CheckValue(const std::string& value) {
  int i = items_->IndexOfValue(value);
  if (i >= 0) items_->SetChecked(i, IsInclude());
  FillBox();
}

void TFraChxLstIncl::CopyItemsTo(core::TNameValueList& list, bool valuesOnly, bool state) {
  // The state asked for means included or not, so Exclude flips it: asking for the included items
  // copies the unmarked ones.
  TFraChxLst::CopyItemsTo(list, valuesOnly, IsInclude() ? state : !state);
}

void TFraChxLstIncl::SetItems(const core::TNamValChkList* source) {
  if (!source || IsInclude()) {
    TFraChxLst::SetItems(source);
    return;
  }
  // Source marks mean included, so a temporary list with each mark turned goes to the base. The
  // base copies the items one by one, so the temporary can end with this call.
  core::TNamValChkList inverted;
  for (int i = 0; i < source->Count(); ++i)
    inverted.AddChecked(source->GetName(i), source->GetItemValue(i), !source->IsChecked(i)).Number =
        source->GetItemNumber(i);
  TFraChxLst::SetItems(&inverted);
}

// ---- TFraChxLstAllSome ------------------------------------------------------------------------------

TFraChxLstAllSome::TFraChxLstAllSome(ui::TComponent* owner) : TFraChxLstIncl(owner) {
  PanelAll = new ui::TPanel(this);
  PanelAll->SetName("PanelAll");
  PanelAll->SetParent(this);
  PanelAll->SetAlign(ui::TAlign::alClient);
  PanelAll->BevelOuter = ui::TBevelCut::bvNone;
  // The Include strip and the list move into PanelAll so that AllSomeClick can show or hide both
  // at once, while the All and Some radios stay on the frame itself.
  PanelRdoInclExcl->SetParent(PanelAll);
  chxLstItems->SetParent(PanelAll);
  PanelRdoAllSome = NewChoicePanel(this, this, "PanelRdoAllSome");
  rdoAll = NewRadio(this, PanelRdoAllSome, "All", 9, 56, 0);
  rdoAll->SetTabStop(true);
  rdoSome = NewRadio(this, PanelRdoAllSome, "Some", 80, 65, 1);
  rdoAll->SetChecked(true);
  for (auto* radio : {rdoAll, rdoSome}) radio->OnClick = [this](ui::TComponent*) { AllSomeClick(); };
  PanelRdoAllSome->SetHeight(std::max(25, ChoiceRowHeight(Font())));
  // All was checked before the handlers were attached, so the first hiding of PanelAll is done by
  // this direct call.
  AllSomeClick();
}

void TFraChxLstAllSome::AllSomeClick() {
  PanelAll->SetVisible(IsSome());
  if (OnAllSomeChange) OnAllSomeChange(this);
}

std::string TFraChxLstAllSome::GetCheckedValuesQuoted() {
  return IsSome() ? TFraChxLstIncl::GetCheckedValuesQuoted() : std::string();
}

// ---- TFrmDrpDwnChxLst -------------------------------------------------------------------------------

TFrmDrpDwnChxLst::TFrmDrpDwnChxLst(ui::TComponent* owner)
    : TfrmDropDownSize(owner), revert_(std::make_unique<TNamValChkListRevert>()) {
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  pnlBotSpace = new ui::TPanel(this);
  pnlBotSpace->SetName("pnlBotSpace");
  pnlBotSpace->SetParent(this);
  pnlBotSpace->SetAlign(ui::TAlign::alBottom);
  pnlBotSpace->SetHeight(28);
  Bevel1 = new ui::TBevel(this);
  Bevel1->SetParent(pnlBotSpace);
  Bevel1->SetAlign(ui::TAlign::alTop);
  Bevel1->SetHeight(2);
  pnlButtons = new ui::TPanel(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetParent(pnlBotSpace);
  pnlButtons->BevelOuter = ui::TBevelCut::bvNone;
  // OK and Cancel side by side at the right of the bottom strip, under the bevel, staying there as it resizes.
  constexpr int kButton = 23, kGap = 2;
  pnlButtons->SetBounds(pnlBotSpace->ClientWidth() - 2 * kButton - 2 * kGap, Bevel1->Height() + 1,
                        2 * kButton + kGap, kButton);
  pnlButtons->SetAnchors(ui::akRight | ui::akBottom);
  btnOk = new ui::TSpeedButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(pnlButtons);
  btnOk->SetBounds(0, 0, kButton, kButton);
  btnOk->Glyph = ui::StockGlyph(ui::TStockGlyph::Ok);
  btnOk->SetHint("OK");
  btnOk->ShowHint = true;
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = new ui::TSpeedButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(pnlButtons);
  btnCancel->SetBounds(kButton + kGap, 0, kButton, kButton);
  btnCancel->Glyph = ui::StockGlyph(ui::TStockGlyph::Cancel);
  btnCancel->SetHint("Cancel");
  btnCancel->ShowHint = true;
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

TFraChxLst* TFrmDrpDwnChxLst::CreateCheckListFrame() { return new TFraChxLst(this); }

void TFrmDrpDwnChxLst::DoCreate() {
  TfrmDropDownSize::DoCreate();
  // The frame is made here and not in the constructor because CreateCheckListFrame is virtual:
  // during the base constructor a derived override would not be reached.
  Frame = CreateCheckListFrame();
  Frame->SetParent(this);
  Frame->SetAlign(ui::TAlign::alClient);
  Frame->SetTabOrder(0);
  Frame->OnListKeyDown = [this](ui::TComponent*, int& key) {
    if (key == 13) btnOkClick();
    else if (key == 27) btnCancelClick();
  };
  revert_->RevertPending = false;
}

void TFrmDrpDwnChxLst::BeforePlace() {
  TfrmDropDownSize::BeforePlace();
  // ReadBox comes first so that the copy holds what the box shows at this moment. SaveItemsTo
  // stores the raw marks, not turned round for Exclude, and RevertPending tells DoClose to put
  // them back.
  Frame->ReadBox();
  Frame->SaveItemsTo(revert_.get());
  revert_->RevertPending = true;
}

void TFrmDrpDwnChxLst::btnOkClick() {
  // The flag is dropped before the window is accepted, since DoClose would otherwise restore the
  // old marks.
  revert_->RevertPending = false;
  AcceptDropDown();
}

// Clicking elsewhere keeps what the user marked: the accept callback reads it before the marks go back.
void TFrmDrpDwnChxLst::CloseIfInactive() {
  if (closing_ || !Visible() || AnySubFormActive()) return;
  AcceptDropDown();
}

void TFrmDrpDwnChxLst::DoClose(ui::TCloseAction& action) {
  TfrmDropDownSize::DoClose(action);
  if (!revert_->RevertPending) return;
  // The guard drops the flag on every way out, so a throwing SetItems cannot leave a revert
  // waiting for the next close.
  struct Clear {
    TNamValChkListRevert& r;
    ~Clear() { r.RevertPending = false; }
  } clear{*revert_};
  // The copy holds raw marks, so the base SetItems is named outright; the virtual call would turn
  // them round under Exclude, and a mark on B alone would come back on A and C.
  Frame->TFraChxLst::SetItems(revert_.get());
}

TFraChxLst* TFrmDrpDwnChxLstIncl::CreateCheckListFrame() { return new TFraChxLstIncl(this); }

}  // namespace coreui
