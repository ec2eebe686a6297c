/*
 * Lets a user enter item search criteria on a frame of check and entry panels and keeps them in
 * step with a criteria object. InitSearchMode settles which criteria appear, the Create methods
 * build their panels through ItemCritPanelMaker, and the CriterionId given to a panel is the key
 * for finding it again. Edits pass through PanelChanged to SaveCriterion, SaveToCriteria writes
 * all criteria at once, and LoadFromCriteria goes the other way. A derived frame adds BOM type and
 * revision panels, and a drop-down dialog hosts the frame above its buttons.
 */
#include "areas/items/master/item_crit_frame.h"

#include <algorithm>

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/db/query.h"

namespace items {

using coreui::TCritPnl;
using coreui::TCritPnlChx;
using coreui::TCritPnlEnt;
using coreui::TCritPnlTriValChx;

// ---- panels -------------------------------------------------------------------------------------------

TSetOfBomType TCritPnlBomType::GetBomTypes() const {
  // Bit k stands for check box k, so with boxes 0 and 2 ticked the result is 1 | 4 = 5.
  // SetBomTypes reads the same layout.
  TSetOfBomType types = 0;
  for (int k = 0; k < GetCount(); ++k)
    if (GetCheckBox(k)->Checked()) types |= static_cast<TSetOfBomType>(1u << k);
  return types;
}

void TCritPnlBomType::SetBomTypes(TSetOfBomType types) {
  // Set silently, so that loading stored types is not taken for an edit by the user. Bits beyond
  // the last box are ignored.
  for (int k = 0; k < GetCount(); ++k) GetCheckBox(k)->SetCheckedSilently((types >> k) & 1u);
  SaveValue();
}

void TCritPnlItemTxt::AfterConstruction() {
  coreui::TCritPnlTxtEnt::AfterConstruction();
  GetEdit()->SetMaxLength(maxLength_);
}

TCritPnlUdfTxt::TCritPnlUdfTxt(ui::TComponent* owner, int criterion)
    : coreui::TCritPnlChxSqlEnt(owner, {}, {}), Criterion(criterion) {
  ReloadOnDropDown = false;
}

// Reads the label, validation flag and value list of one user field and decides whether its panel
// takes free text. It does when the field is not validated, when its list is empty, and when the
// list has more than MaxCheckListSize values, in which case the list is dropped.
void TCritPnlUdfTxt::CheckListSize() {
  // The column suffix is the criterion number less 14, so criterion 15 reads ADDFLABEL1,
  // VALIDATEF1 and LISTF1.
  const std::string k = std::to_string(Criterion - 14);
  Query->Close();
  Query->SQL = "SELECT ADDFLABEL" + k + ", VALIDATEF" + k + ", LISTF" + k +
               " FROM ADDFIELDS WHERE ADDMODULE = 'Items'";
  Query->Open();
  FreeText = true;
  Values.Clear();
  if (!Query->Eof()) {
    FieldLabel = Query->Fields(0).AsString();
    if (Query->Fields(1).AsString() == "T") {
      Values.SetCommaText(Query->Fields(2).AsString());
      if (Values.Count() > MaxCheckListSize) Values.Clear();
      FreeText = Values.Count() == 0;
    }
  }
  Query->Close();
}

// Fills the drop-down from Values, which CheckListSize must have read before; no query runs here.
// The current choices can be marked only once the items exist.
void TCritPnlUdfTxt::LoadItems() {
  DropDown->ClearItems();
  for (int i = 0; i < Values.Count(); ++i) DropDown->AddItemEx(Values[i], Values[i], true, false);
  MarkCurrentItems();
  Loaded = true;
}

coreui::TFrmPopDrpSQLLookup* TCritPnlSupplier::CreateLookup() { return ui::Create<coreui::TFrmPopDrpSuppLook>(this); }
coreui::TFrmPopDrpSQLLookup* TCritPnlManufacturer::CreateLookup() {
  return ui::Create<coreui::TFrmPopDrpMfgLook>(this);
}
coreui::TFrmPopDrpSQLLookup* TCritPnlCustomer::CreateLookup() { return ui::Create<coreui::TFrmPopDrpCustLook>(this); }

// Pairs a criterion number with the panel type that edits it; the numbers given to TCritPnlItemTxt
// are length limits for its edit. A number without a case and outside the user fields gets a
// TCritPnlMorP, so a new criterion left out here would show that panel.
coreui::TCritPnlMaker ItemCritPanelMaker(int criterion) {
  using coreui::PanelOf;
  switch (criterion) {
    case icStatus: return PanelOf<TCritPnlStatus>();
    case icOneOff: return PanelOf<TCritPnlCustom>();
    case icSale: return PanelOf<TCritPnlForSale>();
    case icItemId: return PanelOf<TCritPnlItemTxt>(30);
    case icDescription: return PanelOf<TCritPnlItemTxt>(60);
    case icUom: return PanelOf<TCritPnlItemTxt>(8);
    case icCategory: return PanelOf<TCritPnlCategory>();
    case icSupplier: return PanelOf<TCritPnlSupplier>();
    case icSuppPartNo: return PanelOf<TCritPnlItemTxt>(30);
    case icSuppPartDesc: return PanelOf<TCritPnlItemTxt>(60);
    case icManufacturer: return PanelOf<TCritPnlManufacturer>();
    case icMfgPartNo: return PanelOf<TCritPnlItemTxt>(30);
    case icCustomer: return PanelOf<TCritPnlCustomer>();
    case icCustPartNo: return PanelOf<TCritPnlItemTxt>(30);
    default:
      if (criterion >= icUdf1 && criterion <= icUdf6) return PanelOf<TCritPnlUdfTxt>(criterion);
      return PanelOf<TCritPnlMorP>();
  }
}

// ---- TfraItemCrit -------------------------------------------------------------------------------------

TfraItemCrit::TfraItemCrit(ui::TComponent* owner) : coreui::TfraCriteria(owner) {}

std::unique_ptr<core::TCriteriaObj> TfraItemCrit::CreateCriteriaObj() { return std::make_unique<TItemCriteriaObj>(); }

// The panel lists are defined here rather than in the constructor so that a derived frame's definitions
// are the ones used; a derived InitSearchMode may narrow the copy set afterwards.
void TfraItemCrit::InitSearchMode() {
  // A negative count means that ADDFIELDS has not been read, so each initialisation picks up
  // changed field definitions. The kind lists must be complete before panels are created from
  // them, hence the inherited call at the end.
  NoOfAddFields = -1;
  UdfIsText.fill(false);
  CopyKinds.clear();
  CheckKinds.clear();
  EntryKinds.clear();
  DefineCheckPanels();
  DefineEntryPanels();
  coreui::TfraCriteria::InitSearchMode();
}

void TfraItemCrit::DefineCheckPanels() {
  for (int n = icMorP; n <= icSale; ++n) {
    AddCheckKind(n);
    CopyKinds.insert(n);
  }
}

void TfraItemCrit::DefineEntryPanels() {
  for (int n = icItemId; n <= icUdf6; ++n) AddEntryKind(n);
}

// Refuses a user field that is not a text field in use, so no panel is made for it. The result
// tells whether the criterion was added.
bool TfraItemCrit::AddEntryKind(int n) {
  if (n >= icUdf1 && n <= icUdf6 && !IsUdfTextField(n)) return false;
  EntryKinds.push_back(n);
  return true;
}

// Reads ADDFIELDS once and then answers from the cached count and types. With NOOFADDFIELDS 3,
// criterion 16 is field 2 and qualifies if ADDFTYPE2 is "T", while criterion 18 is field 4 and is
// refused. Without a row for Items the count stays negative, the answer is false and the next call
// queries again.
bool TfraItemCrit::IsUdfTextField(int n) {
  if (NoOfAddFields < 0) {
    db::TQuery& q = core::OpenSqlQuery(
        "SELECT NOOFADDFIELDS, ADDFTYPE1, ADDFTYPE2, ADDFTYPE3, ADDFTYPE4, ADDFTYPE5, ADDFTYPE6 FROM ADDFIELDS "
        "WHERE ADDMODULE = 'Items'");
    if (!q.Eof()) {
      NoOfAddFields = q.Fields(0).AsInteger();
      for (int k = 1; k <= 6; ++k)
        UdfIsText[static_cast<size_t>(k - 1)] = k <= NoOfAddFields && q.Fields(k).AsString() == "T";
    }
    q.Close();
  }
  const int k = n - 14;
  return NoOfAddFields >= 0 && k >= 1 && k <= 6 && NoOfAddFields >= k && UdfIsText[static_cast<size_t>(k - 1)];
}

void TfraItemCrit::CreateCheckPanels() {
  coreui::TfraCriteria::CreateCheckPanels();
  for (int n : CheckKinds) AddCheckPanel(ItemCritPanelMaker(n))->SetCriterionId(static_cast<short>(n));
}

void TfraItemCrit::CreateEntryPanels() {
  coreui::TfraCriteria::CreateEntryPanels();
  CreateCriterionEntryPanels();
}

// Separate from CreateEntryPanels so that TfraBomItemCrit can put its revision panel ahead of
// these. The at call throws if a criterion has no label.
void TfraItemCrit::CreateCriterionEntryPanels() {
  const auto& labels = CriterionLabels();
  for (int n : EntryKinds) {
    TCritPnlEnt* panel = AddEntryPanel(ItemCritPanelMaker(n));
    panel->SetCriterionId(static_cast<short>(n));
    panel->SetLabel(labels.at(static_cast<size_t>(n)));
    if (n == icItemId) {
      panel->ShowIndexBox = true;
      panel->SetIndexCaption("Starts With");
    }
  }
}

// With both sets empty every panel is copied. Otherwise a panel qualifies by its criterion id in
// CopyKinds or, if it has no such id, by its pointer in CopyOnly.
bool TfraItemCrit::ShouldCopyPanel(TCritPnlChx* panel) const {
  if (CopyKinds.empty() && CopyOnly.empty()) return true;
  if (CopyKinds.count(panel->CriterionId)) return true;
  return std::find(CopyOnly.begin(), CopyOnly.end(), panel) != CopyOnly.end();
}

// DefaultSearchChoices is a bit set indexed by criterion number: 48 has bits 4 and 5 set and ticks
// the panels with those ids. With no bit set the inherited choice applies. False means that none
// of the chosen criteria has a panel here.
bool TfraItemCrit::SelectDefaultEntry() {
  const TSearchChoices defaults = GetItemCriteria().DefaultSearchChoices;
  if (defaults == 0) return coreui::TfraCriteria::SelectDefaultEntry();
  bool any = false;
  for (size_t i = FirstAreaEntry(); i < EntryPanels.size(); ++i) {
    const int n = EntryPanels[i]->CriterionId;
    if (n >= 0 && n < 32 && ((defaults >> n) & 1u)) {
      EntryPanels[i]->EnableBox->SetCheckedSilently(true);
      any = true;
    }
  }
  return any;
}

TCritPnlTriValChx* TfraItemCrit::CheckPanel(int n) const {
  for (TCritPnlChx* panel : CheckPanels)
    if (panel->CriterionId == n) return dynamic_cast<TCritPnlTriValChx*>(panel);
  return nullptr;
}

TCritPnlEnt* TfraItemCrit::EntryPanel(int n) const {
  for (size_t i = FirstAreaEntry(); i < EntryPanels.size(); ++i)
    if (EntryPanels[i]->CriterionId == n) return EntryPanels[i];
  return nullptr;
}

// A criterion without a tri-value panel reads as 2, so SaveCriterion stores 2 for it.
int TfraItemCrit::GetCheckValue(int n) const {
  TCritPnlTriValChx* panel = CheckPanel(n);
  return panel ? panel->GetTriValue() : 2;
}

void TfraItemCrit::SetCheckValue(int n, int value) {
  if (TCritPnlTriValChx* panel = CheckPanel(n)) {
    panel->SetTriValue(value);
    panel->SaveValue();
  }
}

std::string TfraItemCrit::GetEntryText(int n) const {
  TCritPnlEnt* panel = EntryPanel(n);
  return panel ? panel->GetText() : std::string();
}

bool TfraItemCrit::IsEntryTicked(int n) const {
  TCritPnlEnt* panel = EntryPanel(n);
  return panel && panel->EnableBox->Checked();
}

bool TfraItemCrit::IsStartsWithTicked(int n) const {
  TCritPnlEnt* panel = EntryPanel(n);
  return panel && panel->IsIndexChecked();
}

void TfraItemCrit::SetEntry(int n, const std::string& text, bool startsWith, bool ticked) {
  TCritPnlEnt* panel = EntryPanel(n);
  if (!panel) return;
  // The earlier state is put back at the end instead of false, so a caller that already suppresses
  // changes keeps them suppressed.
  const bool suppress = panel->SuppressChange;
  panel->SuppressChange = true;
  panel->SetText(text);
  panel->SetIndexChecked(startsWith);
  panel->SetSearchChecked(ticked);
  panel->SaveValue();
  panel->SuppressChange = suppress;
}

void TfraItemCrit::SetEntryTextOrList(int n, const core::TTextOrList& value, bool ticked) {
  if (auto* panel = dynamic_cast<coreui::TCritPnlChxSqlEnt*>(EntryPanel(n)))
    panel->LoadFromTextOrListQuiet(value, ticked, false);
}

void TfraItemCrit::GetEntryTextOrList(int n, core::TTextOrList& value) const {
  value.Clear();
  if (auto* panel = dynamic_cast<coreui::TCritPnlChxSqlEnt*>(EntryPanel(n))) panel->SaveToTextOrList(value);
}

// Maps a criterion to the member that holds its text, so that saving and loading share one
// mapping. The pointer leads into the live criteria object. Null means that the criterion is not
// plain text; TextOrListCriterion covers the category and the user fields.
std::string* TfraItemCrit::TextCriterion(int n) const {
  TItemCriteriaObj& c = GetItemCriteria();
  switch (n) {
    case icItemId: return &c.ItemCd;
    case icDescription: return &c.Description;
    case icUom: return &c.Uom;
    case icSupplier: return &c.Supplier;
    case icSuppPartNo: return &c.SuppPartNo;
    case icSuppPartDesc: return &c.SuppPartDesc;
    case icManufacturer: return &c.Manufacturer;
    case icMfgPartNo: return &c.MfgPartNo;
    case icCustomer: return &c.Customer;
    case icCustPartNo: return &c.CustPartNo;
    default: return nullptr;
  }
}

core::TTextOrList* TfraItemCrit::TextOrListCriterion(int n) const {
  TItemCriteriaObj& c = GetItemCriteria();
  if (n == icCategory) return &c.Category;
  if (n >= icUdf1 && n <= icUdf6) return &c.UdfTxt[static_cast<size_t>(n - icUdf1)];
  return nullptr;
}

// Check criteria are stored in either search mode. In a text search only the ticks of the entries
// are recorded, as search choices, and their separate texts are left as they were; otherwise the
// text or list is stored and the ticks are not.
void TfraItemCrit::SaveCriterion(int n) {
  TItemCriteriaObj& c = GetItemCriteria();
  switch (n) {
    case icMorP: c.SetMorP(static_cast<uint8_t>(GetCheckValue(n))); return;
    case icStatus: c.ItemStatus = static_cast<uint8_t>(GetCheckValue(n)); return;
    case icOneOff: c.CustomItem = static_cast<uint8_t>(GetCheckValue(n)); return;
    case icSale: c.ForSaleItem = static_cast<uint8_t>(GetCheckValue(n)); return;
    default: break;
  }
  if (n < icItemId || n > icUdf6) return;
  if (IsTextSearch()) {
    if (IsEntryTicked(n)) {
      c.IncludeSearchChoice(n);
      if (n == icItemId) c.UseItemCdIndex = IsStartsWithTicked(n);
    } else {
      c.ExcludeSearchChoice(n);
    }
    return;
  }
  if (std::string* text = TextCriterion(n)) {
    *text = GetEntryText(n);
    if (n == icItemId) c.UseItemCdIndex = IsStartsWithTicked(n);
  } else if (core::TTextOrList* value = TextOrListCriterion(n)) {
    GetEntryTextOrList(n, *value);
  }
}

bool TfraItemCrit::PanelChanged(TCritPnl* panel) {
  if (!coreui::TfraCriteria::PanelChanged(panel)) return false;
  // While LoadFromCriteria fills the panels, their changes must not be saved back, or panels not
  // yet filled could overwrite the criteria still to be loaded.
  if (loading_) return true;
  if (panel->CriterionId >= icMorP && panel->CriterionId <= icUdf6) SaveCriterion(panel->CriterionId);
  return true;
}

bool TfraItemCrit::SaveToCriteria() {
  if (!coreui::TfraCriteria::SaveToCriteria()) return false;
  for (int n = icMorP; n <= icUdf6; ++n) SaveCriterion(n);
  return true;
}

bool TfraItemCrit::LoadFromCriteria() {
  loading_ = true;
  // Clears the flag on every way out, including the early return and an exception; if it stayed
  // set, PanelChanged would no longer save edits.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loading_};
  if (!coreui::TfraCriteria::LoadFromCriteria()) return false;
  const TItemCriteriaObj& c = GetItemCriteria();
  SetCheckValue(icMorP, c.MorP);
  SetCheckValue(icStatus, c.ItemStatus);
  SetCheckValue(icOneOff, c.CustomItem);
  SetCheckValue(icSale, c.ForSaleItem);
  for (int n = icItemId; n <= icUdf6; ++n) {
    if (const std::string* text = TextCriterion(n))
      SetEntry(n, *text, n == icItemId && c.UseItemCdIndex, c.HasSearchChoice(n));
    else if (const core::TTextOrList* value = TextOrListCriterion(n))
      SetEntryTextOrList(n, *value, c.HasSearchChoice(n));
  }
  return true;
}

// ---- TfraBomItemCrit ----------------------------------------------------------------------------------

std::unique_ptr<core::TCriteriaObj> TfraBomItemCrit::CreateCriteriaObj() {
  return std::make_unique<TBomItemCritObj>();
}

// Calls the TfraCriteria version directly so that the BOM type panel comes before the other check
// panels; TfraItemCrit's version would create those first. The panel gets no criterion id here, so
// CopyOnly holds it by pointer for ShouldCopyPanel.
void TfraBomItemCrit::CreateCheckPanels() {
  coreui::TfraCriteria::CreateCheckPanels();
  BomTypePanel = dynamic_cast<TCritPnlBomType*>(AddCheckPanel(coreui::PanelOf<TCritPnlBomType>()));
  for (int n : CheckKinds) AddCheckPanel(ItemCritPanelMaker(n))->SetCriterionId(static_cast<short>(n));
  CopyOnly.push_back(BomTypePanel);
}

void TfraBomItemCrit::CreateCriterionEntryPanels() {
  MethodPanel = dynamic_cast<TCritPnlMethod*>(AddEntryPanel(coreui::PanelOf<TCritPnlMethod>()));
  MethodPanel->SetLabel("Revision");
  TfraItemCrit::CreateCriterionEntryPanels();
}

bool TfraBomItemCrit::PanelChanged(TCritPnl* panel) {
  if (!TfraItemCrit::PanelChanged(panel)) return false;
  // Repeated here because the inherited method also returns true while loading. The two extra
  // panels are then recognised by pointer, as SaveCriterion does not handle them.
  if (loading_) return true;
  TBomItemCritObj& c = GetBomCriteria();
  if (panel == MethodPanel) {
    c.Method = MethodPanel->GetText();
    c.TextSearchMethod = MethodPanel->EnableBox->Checked();
  } else if (panel == BomTypePanel) {
    c.BomTypes = BomTypePanel->GetBomTypes();
  }
  return true;
}

bool TfraBomItemCrit::SaveToCriteria() {
  if (!TfraItemCrit::SaveToCriteria()) return false;
  TBomItemCritObj& c = GetBomCriteria();
  if (MethodPanel) {
    c.Method = MethodPanel->GetText();
    c.TextSearchMethod = MethodPanel->EnableBox->Checked();
  }
  if (BomTypePanel) c.BomTypes = BomTypePanel->GetBomTypes();
  return true;
}

bool TfraBomItemCrit::LoadFromCriteria() {
  if (!TfraItemCrit::LoadFromCriteria()) return false;
  const TBomItemCritObj& c = GetBomCriteria();
  if (MethodPanel) {
    // The inherited load has already cleared loading_ by now, so the revision panel needs this
    // guard of its own.
    MethodPanel->SuppressChange = true;
    MethodPanel->SetText(c.Method);
    MethodPanel->SetSearchChecked(c.TextSearchMethod);
    MethodPanel->SaveValue();
    MethodPanel->SuppressChange = false;
  }
  if (BomTypePanel) BomTypePanel->SetBomTypes(c.BomTypes);
  return true;
}

// ---- TfrmDrpDwnItemCrit2 ------------------------------------------------------------------------------

TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2(ui::TComponent* owner) : coreui::TfrmDropDownSize(owner) {
  SetName("frmDrpDwnItemCrit2");
  SetCaption("Item Lookup Criteria");
}

// The button row takes 33 pixels at the bottom and the frame fills the rest. A button 25 high at
// top 4 leaves 4 below it, and Search, ending at 160 + 75 = 235, leaves 5 before Cancel.
void TfrmDrpDwnItemCrit2::AfterConstruction() {
  coreui::TfrmDropDownSize::AfterConstruction();
  frame_ = CreateCritFrame();
  frame_->SetParent(this);
  frame_->SetAlign(ui::TAlign::alClient);
  frame_->SetTabOrder(0);
  pnlButtons = ui::Create<ui::TPanel>(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetCaption("");
  pnlButtons->SetParent(this);
  pnlButtons->SetAlign(ui::TAlign::alBottom);
  pnlButtons->SetHeight(33);
  auto button = [this](const std::string& name, const std::string& caption, int left) {
    auto* b = ui::Create<ui::TButton>(this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(pnlButtons);
    b->SetBounds(left, 4, 75, 25);
    return b;
  };
  btnReset = button("btnReset", "&Reset", 4);
  btnOK = button("btnOK", "&Search", 160);
  btnCancel = button("btnCancel", "&Cancel", 240);
  btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

TfraItemCrit* TfrmDrpDwnItemCrit2::CreateCritFrame() { return ui::Create<TfraItemCrit>(this); }

void TfrmDrpDwnItemCrit2::btnResetClick() { frame_->ClearCriteria(); }

void TfrmDrpDwnItemCrit2::DoShow() {
  coreui::TfrmDropDownSize::DoShow();
  // Moves the frame back to the top left corner after the inherited show code has run, keeping its
  // size.
  frame_->SetBounds(0, 0, frame_->Width(), frame_->Height());
}

}  // namespace items
