/*
 * Builds the criteria panels, switches them between detailed and general search, mirrors changes
 * in the criteria object and lays everything out. A panel's notification reaches PanelNotify,
 * which refreshes the look of the search text and passes the panel to PanelChanged, where the
 * criteria object is updated and marked as changed. A click on the mode panel goes to ModeChanged
 * instead, which adapts labels and layout. The entry list is positional: with text search on, the
 * mode and search-text panels hold indexes 0 and 1 and the area's own panels start at 2.
 */
#include "core/ui/criteria/criteria_frame.h"

#include <algorithm>
#include <cmath>

namespace coreui {

TfraCriteria::TfraCriteria(ui::TComponent* owner) : ui::TPanel(owner) {
  BevelOuter = ui::TBevelCut::bvNone;
  SetColor(ui::clBtnFace);
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  // Kept hidden: its picture is the glyph AddEntryPanel hands to the entry panels, and its Top is
  // where ArrangePanels puts the upper host.
  imgClear = new ui::TImage(this);
  imgClear->SetName("imgClear");
  imgClear->SetParent(this);
  imgClear->SetBounds(0, 0, 12, 12);
  imgClear->Hide();
  timResize = new ui::TTimer(this);
  // A resize can come before CreatePanels has made the hosts, so ArrangePanels tests both for
  // null.
  OnResize = [this](ui::TComponent*) { ArrangePanels(); };
}

TfraCriteria::~TfraCriteria() = default;

// The virtual steps run here because a constructor would not reach a subclass's overrides. Their
// order matters: InitSearchMode reads the criteria object, the panels start from InitialGeneral,
// loading sets the mode that ApplySearchMode is given, and arranging needs the heights and
// visibility which that leaves behind.
void TfraCriteria::AfterConstruction() {
  ui::TPanel::AfterConstruction();
  LastPanelId = 0;
  criteria_ = CreateCriteriaObj();
  InitSearchMode();
  CreatePanels();
  LoadFromCriteria();
  ApplySearchMode(IsTextSearch());
  ArrangePanels();
}

std::unique_ptr<core::TCriteriaObj> TfraCriteria::CreateCriteriaObj() { return std::make_unique<core::TCriteriaObj>(); }

void TfraCriteria::InitSearchMode() {
  CheckPanelsFirst = true;
  EnableTextSearch(true);
  InitialGeneral = criteria_ && criteria_->SimpleTextSearch;
}

// Switching off also clears the flag in the criteria object, which would otherwise ask for a mode
// that has no panel. Switching on leaves the flag as it was.
void TfraCriteria::EnableTextSearch(bool value) {
  TextSearchEnabled = value;
  if (!value && criteria_) criteria_->SimpleTextSearch = false;
}

void TfraCriteria::CreatePanels() {
  auto host = [this] {
    auto* panel = new ui::TPanel(this);
    panel->BevelOuter = ui::TBevelCut::bvNone;
    panel->SetCaption("");
    panel->SetParent(this);
    panel->Hide();
    return panel;
  };
  // Each host must exist before its panels are created, since CreatePanel parents them to it. Both
  // stay hidden until ArrangePanels has placed them.
  CheckHost = host();
  CreateCheckPanels();
  EntryHost = host();
  CreateEntryPanels();
}

void TfraCriteria::CreateCheckPanels() { CheckPanels.clear(); }

// Adds the two head panels first, so an override should call this before adding its own. Without
// text search ModePanel stays null and FirstAreaEntry answers 0.
void TfraCriteria::CreateEntryPanels() {
  EntryPanels.clear();
  if (!TextSearchEnabled) {
    if (criteria_) criteria_->SimpleTextSearch = false;
    return;
  }
  ModePanel = dynamic_cast<TCritPnlRdoTxtSrch*>(AddEntryPanel(PanelOf<TCritPnlRdoTxtSrch>()));
  ModePanel->SetLabelWidth(ModePanel->NeededLabelWidth());
  ModePanel->UpdateLayout();
  ModePanel->SetGeneral(InitialGeneral);
  ModePanel->SaveValue();
  // Attached after SetGeneral, so choosing the initial mode cannot run ModeChanged while the
  // search-text panel is still to be made.
  ModePanel->OnRadioClick = [this](ui::TComponent* sender) { ModeChanged(sender); };
  SearchTextPanel = dynamic_cast<TCritPnlTxtEnt*>(AddEntryPanel(PanelOf<TCritPnlTxtEnt>()));
  SearchTextPanel->LabelMode = true;
  SearchTextPanel->SetLabel("Search Text");
  SearchTextPanel->SetLabelWidth(SearchTextPanel->NeededLabelWidth());
  SearchTextPanel->DrawFrame = true;
  SearchTextPanel->UpdateLayout();
  SearchTextPanel->SetVisible(IsTextSearch());
}

// Check and entry panels share one run of ids starting at 1: after two check panels the mode panel
// gets 3. CopyChecks matches by these ids, so the order of creation must stay stable. The
// notification is attached last, so the panel's own set-up is not reported as a change.
TCritPnl* TfraCriteria::CreatePanel(const TCritPnlMaker& make, ui::TControl* parent) {
  ++LastPanelId;
  TCritPnl* panel = make(this);
  panel->Id = LastPanelId;
  panel->SetParent(parent);
  panel->OnFrameNotify = [this](ui::TComponent* sender) { PanelNotify(sender); };
  return panel;
}

TCritPnlChx* TfraCriteria::AddCheckPanel(const TCritPnlMaker& make) {
  auto* panel = dynamic_cast<TCritPnlChx*>(CreatePanel(make, CheckHost));
  CheckPanels.push_back(panel);
  return panel;
}

TCritPnlEnt* TfraCriteria::AddEntryPanel(const TCritPnlMaker& make) {
  auto* panel = dynamic_cast<TCritPnlEnt*>(CreatePanel(make, EntryHost));
  panel->SetClearGlyph(imgClear->Picture());
  EntryPanels.push_back(panel);
  return panel;
}

// False until the mode panel exists, so it can be asked at any point of the set-up.
bool TfraCriteria::IsTextSearch() const { return TextSearchEnabled && ModePanel && ModePanel->IsGeneral(); }

void TfraCriteria::SelectGeneral(bool general) {
  if (TextSearchEnabled && ModePanel) ModePanel->SetGeneral(general);
}

std::string TfraCriteria::GetSearchText() const {
  if (!TextSearchEnabled || !IsTextSearch() || !SearchTextPanel) return {};
  return SearchTextPanel->GetEditorText();
}

// Ignored in detailed search, so callers select the mode first.
void TfraCriteria::SetSearchText(const std::string& text) {
  if (TextSearchEnabled && IsTextSearch() && SearchTextPanel) SearchTextPanel->SetEditorText(text);
}

bool TfraCriteria::AnyEntrySearchChecked() const {
  for (size_t i = FirstAreaEntry(); i < EntryPanels.size(); ++i)
    if (EntryPanels[i]->IsSearchChecked()) return true;
  return false;
}

// Index 2 is the first panel after the two head panels. False means the area has no panel to tick,
// and ApplySearchMode then shows the search text as inactive.
bool TfraCriteria::SelectDefaultEntry() {
  if (EntryPanels.size() < 3) return false;
  EntryPanels[2]->EnableBox->SetCheckedSilently(true);
  return true;
}

// Needs two passes, because the widest label must be known before any panel is laid out: needs of
// 40, 65 and 50 pixels give all three panels 65.
void TfraCriteria::ApplySearchMode(bool general) {
  if (SearchTextPanel) SearchTextPanel->SetVisible(IsTextSearch());
  int width = 0;
  for (size_t i = FirstAreaEntry(); i < EntryPanels.size(); ++i) {
    EntryPanels[i]->LabelMode = !general;
    width = std::max(width, EntryPanels[i]->NeededLabelWidth());
  }
  bool anyChecked = false;
  for (size_t i = FirstAreaEntry(); i < EntryPanels.size(); ++i) {
    EntryPanels[i]->SetLabelWidth(width);
    EntryPanels[i]->UpdateLayout();
    anyChecked = anyChecked || EntryPanels[i]->IsSearchChecked();
  }
  if (!TextSearchEnabled) return;
  // Stays true in detailed search and when a panel is already ticked. Only a general search with
  // nothing ticked falls back on the default entry.
  bool active = true;
  if (general && !anyChecked && EntryPanels.size() >= 2) active = SelectDefaultEntry();
  if (SearchTextPanel) SearchTextPanel->SetActiveLook(active);
}

void TfraCriteria::ModeChanged(ui::TComponent* sender) {
  if (auto* mode = dynamic_cast<TCritPnlRdoTxtSrch*>(sender))
    ApplySearchMode(mode->IsGeneral());
  else if (auto* entry = dynamic_cast<TCritPnlEnt*>(sender))
    ApplySearchMode(entry->EnableBox->Checked());
  // With the check panels on top, a change in the entry stack moves nothing above it. In the other
  // order the check host lies below and has to move too.
  if (CheckPanelsFirst)
    ArrangeEntryPanels();
  else
    ArrangePanels();
}

void TfraCriteria::PanelNotify(ui::TComponent* sender) {
  auto* panel = dynamic_cast<TCritPnl*>(sender);
  if (!panel) return;
  auto* entry = dynamic_cast<TCritPnlEnt*>(panel);
  // Clearing one of two ticked panels keeps the search text active, as the remaining panels are
  // asked as well. Head panels have no say in this.
  if (TextSearchEnabled && IsTextSearch() && entry && !IsHeadPanel(entry) && SearchTextPanel &&
      std::find(EntryPanels.begin(), EntryPanels.end(), entry) != EntryPanels.end())
    SearchTextPanel->SetActiveLook(entry->IsSearchChecked() || AnyEntrySearchChecked());
  PanelChanged(panel);
}

// Stores only the head panels' values; an override has to store those of its own panels. The
// changed flag is set for any panel.
bool TfraCriteria::PanelChanged(TCritPnl* panel) {
  if (!criteria_) return false;
  if (panel == ModePanel) criteria_->SimpleTextSearch = IsTextSearch();
  if (panel == SearchTextPanel) criteria_->SearchText = GetSearchText();
  criteria_->SetChanged(true);
  return true;
}

bool TfraCriteria::LoadFromCriteria() {
  if (!criteria_) return false;
  // The mode goes first, because SetSearchText drops the text while the frame is in detailed
  // search.
  SelectGeneral(criteria_->SimpleTextSearch);
  SetSearchText(criteria_->SearchText);
  return true;
}

bool TfraCriteria::SaveToCriteria() {
  if (!criteria_) return false;
  criteria_->SimpleTextSearch = IsTextSearch();
  return true;
}

void TfraCriteria::ClearCriteria() {
  criteria_->Clear();
  LoadFromCriteria();
  // Set after loading, so the flag ends up true whatever the two calls before did to it.
  criteria_->SetChanged(true);
  if (SearchTextPanel) SearchTextPanel->SetActiveLook(AnyEntrySearchChecked());
}

void TfraCriteria::AssignCriteria(const core::TCriteriaObj& source) {
  criteria_->Assign(source);
  LoadFromCriteria();
  criteria_->SetChanged(true);
}

void TfraCriteria::LoadStoredCriteria(const ui::TComponent& form) {
  criteria_->LoadStored(form);
  LoadFromCriteria();
}

void TfraCriteria::SaveStoredCriteria() { criteria_->SaveStored(); }

// An empty CopyOnly means no restriction: every check panel is copied.
bool TfraCriteria::ShouldCopyPanel(TCritPnlChx* panel) const {
  return CopyOnly.empty() || std::find(CopyOnly.begin(), CopyOnly.end(), panel) != CopyOnly.end();
}

// Sets the clones side by side without overlap: widths 80 and 60 land at 0 and 80 and make the bar
// 140 wide. The bar takes the height of the last clone; with no clones it keeps its height and
// gets width 0.
void TfraCriteria::PlaceCheckPanelsIn(ui::TControl* toolBar, ui::TControl* searchEdit,
                                      const TClonePlacedEvent& callback, void* data) {
  int x = 0, height = toolBar->Height();
  for (TCritPnlChx* panel : CheckPanels) {
    if (!ShouldCopyPanel(panel)) continue;
    TCritPnlChx* clone = panel->CloneInto(this, toolBar);
    clone->SetBounds(x, 0, clone->Width(), clone->Height());
    clone->Show();
    x = clone->Left() + clone->Width();
    height = clone->Height();
    if (callback) callback(data, clone);
  }
  toolBar->SetHeight(height);
  toolBar->SetWidth(x);
  if (toolBar->Parent())
    toolBar->SetTop(static_cast<int>(std::lround(toolBar->Parent()->Height() / 2.0 - toolBar->Height() / 2.0)));
  if (searchEdit) {
    searchEdit->SetLeft(toolBar->Left() + toolBar->Width() + 1);
    if (searchEdit->Parent()) searchEdit->SetWidth(searchEdit->Parent()->Width() - searchEdit->Left());
  }
}

void TfraCriteria::CopyChecks(ui::TControl* toolBar, bool intoFrame) {
  if (!toolBar) return;
  for (TCritPnlChx* panel : CheckPanels)
    for (int i = 0; i < toolBar->ControlCount(); ++i) {
      auto* clone = dynamic_cast<TCritPnlChx*>(toolBar->Controls(i));
      // The bar may hold other controls, so a clone must match in exact class as well as id.
      if (!clone || typeid(*clone) != typeid(*panel) || clone->Id != panel->Id) continue;
      if (intoFrame) {
        // Equal sets are skipped, so reading back an untouched bar does not mark the criteria as
        // changed.
        if (clone->GetCheckedSet() == panel->GetCheckedSet()) continue;
        panel->SetCheckedSet(clone->GetCheckedSet());
        panel->SaveValue();
        PanelChanged(panel);
      } else {
        clone->SetCheckedSet(panel->GetCheckedSet());
        clone->SaveValue();
      }
    }
}

void TfraCriteria::LoadFromPanel(ui::TControl* toolBar, const std::string& text) {
  CopyChecks(toolBar, true);
  if (!TextSearchEnabled) return;
  // Text from outside forces general search. Empty text leaves the mode alone and only empties the
  // search box if general search is already on.
  if (!text.empty()) SelectGeneral(true);
  SetSearchText(text);
}

void TfraCriteria::SaveToPanel(ui::TControl* toolBar, std::string& text) {
  CopyChecks(toolBar, false);
  // In detailed search the caller's text is left untouched.
  if (IsTextSearch()) text = GetSearchText();
}

// Registers only the panels present at this moment, so the frame must be set up before it is
// placed. A parent that is no drop-down, directly or through its Host, gets just the inherited
// behaviour.
void TfraCriteria::SetParent(ui::TControl* parent) {
  ui::TPanel::SetParent(parent);
  TfrmDropDown* host = dynamic_cast<TfrmDropDownSize*>(parent);
  if (!host)
    if (auto* pop = dynamic_cast<TFrmPopOrDrop*>(parent)) host = pop->Host();
  if (!host) return;
  for (TCritPnlEnt* panel : EntryPanels) {
    if (auto* lookup = dynamic_cast<TCritPnlPopDrpEnt*>(panel); lookup && lookup->Lookup)
      host->RegisterSubForm(lookup->Lookup->Host());
    if (auto* list = dynamic_cast<TCritPnlChxLstEnt*>(panel)) host->RegisterSubForm(list->DropDown);
  }
}

// Widths come first, since they decide how the check panels wrap and so how high their host is.
// Only then can the lower host be put one pixel below the upper one.
void TfraCriteria::ArrangePanels() {
  if (CheckHost) {
    CheckHost->SetBounds(0, CheckHost->Top(), ClientWidth(), CheckHost->Height());
    ArrangeCheckPanels();
  }
  if (EntryHost) {
    EntryHost->SetBounds(0, EntryHost->Top(), ClientWidth(), EntryHost->Height());
    ArrangeEntryPanels();
  }
  ui::TPanel* first = CheckPanelsFirst ? CheckHost : EntryHost;
  ui::TPanel* second = CheckPanelsFirst ? EntryHost : CheckHost;
  if (first) first->SetTop(imgClear->Top());
  if (first && second) second->SetTop(first->Top() + first->Height() + 1);
  if (CheckHost) CheckHost->Show();
  if (EntryHost) EntryHost->Show();
}

// Neighbours overlap by one pixel so that their outlines coincide.
void TfraCriteria::ArrangeCheckPanels() {
  int y = 1, x = 0, step = 0, order = 0;
  for (TCritPnlChx* panel : CheckPanels) {
    // With a client width of 200, panels 120 and 90 wide do not share a row: the second would
    // start at 119 and reach 209. The test on x keeps a panel wider than the frame from leaving an
    // empty row above it.
    if (x != 0 && panel->Width() + x >= ClientWidth()) {
      y += step;
      x = 0;
    }
    panel->SetBounds(x, y, panel->Width(), panel->Height());
    panel->SetTabOrder(order++);
    step = panel->Height() - 1;
    x = panel->Left() + panel->Width() - 1;
  }
  if (CheckHost) CheckHost->SetHeight(y + step);
}

// Hidden panels take no room, so the search-text panel leaves no gap in detailed search. Two
// visible panels of height 24 get tops 0 and 25, and the host becomes 51 high.
void TfraCriteria::ArrangeEntryPanels() {
  int y = 0;
  for (TCritPnlEnt* panel : EntryPanels) {
    if (!panel->Visible()) continue;
    panel->SetBounds(0, y, EntryHost->ClientWidth(), panel->Height());
    y = panel->Top() + panel->Height() + 1;
  }
  EntryHost->SetHeight(y + 1);
}

}  // namespace coreui
