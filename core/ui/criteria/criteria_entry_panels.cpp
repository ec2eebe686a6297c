/*
 * Lays out one search criterion on a panel: a check box that switches it on, a label, an editor,
 * an index box and a clear button. AfterConstruction makes them and asks CreateEditor for the part
 * that differs, such as a text box, radio buttons, a pick list or a check list in a drop-down.
 * Edits go through EditorChanged, which SuppressChange can mute, while the check boxes go through
 * CheckChanged. For the kinds with choices, GetText and SetText deal in values and GetEditorText
 * and SetEditorText in the names shown. The query-backed kinds load their rows when first needed.
 */
#include "core/ui/criteria/criteria_entry_panels.h"

#include <cmath>
#include <functional>

#include "core/ui/screens/text_extent.h"
#include "platform/base/strings.h"

namespace coreui {

namespace {

// The rows of a one- or two-column list query: the shown name first, the value second (or the name again).
void ForEachNameValue(db::TQuery& query, const std::string& sql,
                      const std::function<void(const std::string& name, const std::string& value)>& add) {
  // Closed first because the SQL is replaced on a query that may still be open from earlier use.
  // The query stays open while the rows are handed over, so the add callback must not use the same
  // query.
  query.Close();
  query.SQL = sql;
  query.Open();
  const bool twoColumns = query.FieldCount() > 1;
  while (!query.Eof()) {
    const std::string name = query.Fields(0).AsString();
    add(name, twoColumns ? query.Fields(1).AsString() : name);
    query.Next();
  }
  query.Close();
}

// Gives the top at which a control of ownHeight sits midway on another: for one at 2 that is 20
// high and an own height of 13, 2 + 10 - 6.5 = 5.5, rounded to 6.
int Centred(const ui::TControl& on, int ownHeight) {
  return static_cast<int>(std::lround(on.Top() + on.Height() / 2.0 - ownHeight / 2.0));
}

}  // namespace

// ---- TCritPnlEnt ------------------------------------------------------------------------------------

TCritPnlEnt::TCritPnlEnt(ui::TComponent* owner) : TCritPnl(owner) {}

// The parts are made here rather than in the constructor because CreateEditor is virtual and the
// base constructor would not reach a derived override. EnableBox comes first and ClearButton last,
// and the layout methods test these two for null to tell how far the set-up has come.
void TCritPnlEnt::AfterConstruction() {
  TCritPnl::AfterConstruction();
  EnableBox = new TCheckBoxSilent(this);
  EnableBox->Tag = 0;
  EnableBox->ui::TControl::SetParent(this);
  EnableBox->OnClick = [this](ui::TComponent*) { CheckChanged(); };
  LabelCtl = new ui::TLabel(this);
  LabelCtl->Tag = 1;
  LabelCtl->AutoSize = false;
  LabelCtl->SetCaption("");
  LabelCtl->ui::TControl::SetParent(this);
  Editor = CreateEditor();
  Editor->Tag = 2;
  Editor->ui::TControl::SetParent(this);
  IndexBox = new TCheckBoxSilent(this);
  IndexBox->Tag = 3;
  IndexBox->SetCaption("Index");
  IndexBox->SetWidth(0);
  IndexBox->Hide();
  IndexBox->ui::TControl::SetParent(this);
  IndexBox->OnClick = [this](ui::TComponent*) { CheckChanged(); };
  ClearButton = new ui::TSpeedButton(this);
  ClearButton->Tag = 4;
  ClearButton->SetHint("Clear");
  ClearButton->ShowHint = true;
  ClearButton->OnClick = [this](ui::TComponent*) { ClearClick(); };
  ClearButton->Hide();
  ClearButton->ui::TControl::SetParent(this);
}

void TCritPnlEnt::SetClearGlyph(const ui::TPicture& bitmap) {
  ClearButton->SetBounds(ClearButton->Left(), ClearButton->Top(), bitmap.Width(), bitmap.Height());
  ClearButton->Show();
}

void TCritPnlEnt::UpdateLabel() {
  if (LabelMode)
    LabelCtl->SetCaption(LabelText + ":");
  else
    EnableBox->SetCaption("Search " + LabelText);
}

void TCritPnlEnt::CheckChanged() {
  if (Change() && OnCheckChanged) OnCheckChanged(this);
}

void TCritPnlEnt::SetLabel(const std::string& text) {
  LabelText = text;
  if (Parent()) UpdateLayout();
}

void TCritPnlEnt::SetLabelWidth(int pixels) {
  LabelWidth = pixels;
  if (Parent()) UpdateLayout();
}

void TCritPnlEnt::SetIndexCaption(const std::string& text) {
  IndexBox->SetCaption(text);
  if (Parent()) UpdateLayout();
}

// Refreshes the caption before measuring, so a label text just changed is measured in its new
// form. Answers 0 without a parent.
int TCritPnlEnt::NeededLabelWidth() {
  if (!Parent()) return 0;
  UpdateLabel();
  return TextWidth(LabelCtl->Caption());
}

void TCritPnlEnt::SetSearchChecked(bool value) {
  if (EnableBox->Checked() != value) EnableBox->SetCheckedSilently(value);
}

void TCritPnlEnt::SetIndexChecked(bool value) {
  if (ShowIndexBox) IndexBox->SetCheckedSilently(value);
}

void TCritPnlEnt::EditorChanged() {
  if (!SuppressChange) Change();
}

void TCritPnlEnt::UpdateLayout() {
  TCritPnl::UpdateLayout();
  if (!EnableBox) return;  // still being set up
  UpdateLabel();
  const int rowH = RowHeight() + 6;
  if (LabelMode) {
    int x = 0;
    if (HideEnableBox) {
      EnableBox->Hide();
    } else {
      EnableBox->Show();
      EnableBox->SetLeft(2);
      EnableBox->AutoWidth();
      x = EnableBox->Left() + EnableBox->Width();
    }
    LabelCtl->Alignment = ui::TAlignment::taRightJustify;
    LabelCtl->AutoSize = false;
    LabelCtl->SetBounds(x + 2, LabelCtl->Top(), LabelWidth, TextHeight());
    LabelCtl->Show();
    // The right-hand controls are placed from the right edge inwards and the editor takes what is
    // left. With a width of 300, a 16-pixel clear button, a 50-pixel index box, a LabelWidth of 80
    // and the check box hidden, they start at 282 and 230, and the editor runs from 84 for 230 -
    // 84 - 2 = 144 pixels.
    ClearButton->SetLeft(Width() - ClearButton->Width() - 2);
    ClearButton->SetAnchors(ui::akTop | ui::akRight);
    int r = ClearButton->Left();
    if (ShowIndexBox) {
      IndexBox->Show();
      IndexBox->AutoWidth();
      IndexBox->SetHeight(rowH);
      IndexBox->SetLeft(ClearButton->Left() - IndexBox->Width() - 2);
      IndexBox->SetAnchors(ui::akTop | ui::akRight);
      r = IndexBox->Left();
    } else {
      IndexBox->Hide();
    }
    const int left = x + LabelWidth + 4;
    Editor->SetBounds(left, 2, r - left - 2, static_cast<int>(std::lround(TextHeight() * 1.5)));
    Editor->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
    Editor->Show();
    // Centring reads the editor's top and height, so it has to come after the editor's bounds are
    // set.
    for (ui::TControl* c : {static_cast<ui::TControl*>(EnableBox), static_cast<ui::TControl*>(LabelCtl),
                            static_cast<ui::TControl*>(ClearButton), static_cast<ui::TControl*>(IndexBox)})
      c->SetTop(Centred(*Editor, c->Height()));
    SetHeight(Editor->Top() + Editor->Height() + 2);
  } else {
    LabelCtl->Hide();
    Editor->Hide();
    ClearButton->Hide();
    EnableBox->Show();
    EnableBox->SetBounds(2, 0, EnableBox->Width(), rowH);
    EnableBox->AutoWidth();
    if (ShowIndexBox) {
      IndexBox->Show();
      IndexBox->AutoWidth();
      IndexBox->SetBounds(Width() - IndexBox->Width() - 2, EnableBox->Top(), IndexBox->Width(), EnableBox->Height());
      IndexBox->SetAnchors(ui::akTop | ui::akRight);
    } else {
      IndexBox->Hide();
    }
    SetHeight(EnableBox->Top() + EnableBox->Height());
  }
}

// ---- TCritPnlTxtEnt ---------------------------------------------------------------------------------

TCritPnlTxtEnt::TCritPnlTxtEnt(ui::TComponent* owner) : TCritPnlEnt(owner) { DrawFrame = false; }

ui::TControl* TCritPnlTxtEnt::CreateEditor() {
  auto* edit = new TEditFlat(this);
  edit->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  return edit;
}

void TCritPnlTxtEnt::SetActiveLook(bool active) {
  const ui::TColor colour = active ? ui::clWindowText : ui::clGrayText;
  LabelCtl->SetFontColor(colour);
  Editor->SetFontColor(colour);
}

// ---- TCritPnlRdoEnt ---------------------------------------------------------------------------------

ui::TControl* TCritPnlRdoEnt::CreateEditor() {
  auto* panel = new ui::TPanel(this);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetCaption("");
  return panel;
}

void TCritPnlRdoEnt::AddChoice(const std::string& caption, const std::string& value) {
  Choices.AddValue(caption, value);
  auto* radio = new ui::TRadioButton(this);
  radio->ui::TControl::SetParent(Editor);
  radio->SetCaption(caption);
  Radios.push_back(radio);
  // InitialChoice counts from 1, as the size is taken after the radio is added: 2 checks the
  // second one. The check comes before OnClick is attached, so it does not run RadioClick.
  if (InitialChoice == static_cast<int>(Radios.size())) radio->SetChecked(true);
  radio->OnClick = [this](ui::TComponent*) { RadioClick(); };
  ArrangeRadios();
}

int TCritPnlRdoEnt::SelectedIndex() const {
  for (size_t i = 0; i < Radios.size(); ++i)
    if (Radios[i]->Checked()) return static_cast<int>(i);
  return -1;
}

void TCritPnlRdoEnt::Select(int index) {
  if (Radios.empty()) return;
  // An index out of range picks the first radio, so an unknown name or value passed to
  // SetEditorText or SetText ends on choice 0 and not on none.
  if (index < 0 || index >= static_cast<int>(Radios.size())) index = 0;
  Radios[static_cast<size_t>(index)]->SetChecked(true);
}

std::string TCritPnlRdoEnt::GetEditorText() {
  int i = SelectedIndex();
  return i < 0 ? std::string() : Choices.GetName(i);
}

void TCritPnlRdoEnt::SetEditorText(const std::string& text) { Select(Choices.IndexOfNameExact(text)); }

std::string TCritPnlRdoEnt::GetText() {
  int i = SelectedIndex();
  return i < 0 ? std::string() : Choices.GetItemValue(i);
}

void TCritPnlRdoEnt::SetText(const std::string& value) { Select(Choices.IndexOfValue(value)); }

void TCritPnlRdoEnt::SetClearGlyph(const ui::TPicture&) { ClearButton->Hide(); }

void TCritPnlRdoEnt::UpdateLayout() {
  TCritPnlEnt::UpdateLayout();
  // ClearButton is the last part AfterConstruction makes, so before it exists there may be no
  // editor to arrange.
  if (!ClearButton) return;
  ClearButton->Hide();
  ArrangeRadios();
}

void TCritPnlRdoEnt::RadioClick() {
  EditorChanged();
  // Raised even while SuppressChange mutes the change itself.
  if (OnRadioClick) OnRadioClick(this);
}

void TCritPnlRdoEnt::ArrangeRadios() {
  if (Radios.empty()) return;
  int x = 10;
  for (size_t i = 0; i < Radios.size(); ++i) {
    ui::TRadioButton* radio = Radios[i];
    radio->SetCaption(Choices.GetName(static_cast<int>(i)));
    int width = radio->Width();
    if (Parent()) width = static_cast<int>(std::lround(TextWidth(radio->Caption()) + CheckGlyphWidth2 * 1.5));
    // The radios sit in Editor while the label sits on the panel, so the editor's top is taken off
    // to line them up: a label at 6 and an editor at 2 give 4.
    radio->SetBounds(x, LabelCtl->Top() - Editor->Top(), width, LabelCtl->Height());
    x = radio->Left() + radio->Width() + 2;
  }
}

// ---- TCritPnlRdoTxtSrch -----------------------------------------------------------------------------

TCritPnlRdoTxtSrch::TCritPnlRdoTxtSrch(ui::TComponent* owner) : TCritPnlRdoEnt(owner) {}

void TCritPnlRdoTxtSrch::AfterConstruction() {
  TCritPnlRdoEnt::AfterConstruction();
  SetFontStyle(LabelCtl->Font().Style | ui::fsBold);
  LabelText = "Search Mode";
  AddChoiceText("General        ");
  AddChoiceText("Detailed");
  Select(0);
  SaveValue();
}

void TCritPnlRdoTxtSrch::UpdateLayout() {
  // The field is set directly, since SetLabelWidth would call UpdateLayout again and never end.
  // The label exists only once AfterConstruction has made it, hence the test.
  if (LabelCtl && Parent()) LabelWidth = NeededLabelWidth() + 10;
  TCritPnlRdoEnt::UpdateLayout();
}

// ---- TCritPnlDrpLstEnt ------------------------------------------------------------------------------

ui::TControl* TCritPnlDrpLstEnt::CreateEditor() {
  auto* pick = new ui::TComboBox(this);
  pick->SetStyle(ui::TComboBoxStyle::csDropDownList);
  pick->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  pick->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    // The list style lets no text be typed or deleted, so the Delete key is made to empty the
    // choice.
    if (key == ui::vk::Delete) ClearClick();
  };
  return pick;
}

// A name already present gets the new value instead of a second row. The names are assigned again
// in the order of Choices, because the getters read row i of the box as choice i.
void TCritPnlDrpLstEnt::AddChoice(const std::string& name, const std::string& value) {
  int i = Choices.IndexOfNameExact(name);
  if (i >= 0)
    Choices.SetItemValue(i, value);
  else
    Choices.AddValue(name, value);
  std::vector<std::string> names;
  for (int n = 0; n < Choices.Count(); ++n) names.push_back(Choices.GetName(n));
  PickEdit()->Items().Assign(names);
}

std::string TCritPnlDrpLstEnt::GetEditorText() {
  int i = PickEdit()->ItemIndex();
  return i < 0 || i >= Choices.Count() ? std::string() : Choices.GetName(i);
}

void TCritPnlDrpLstEnt::SetEditorText(const std::string& text) {
  // An unknown name gives -1 and so empties the pick, unlike the radios, which fall back to the
  // first choice.
  PickEdit()->SetItemIndex(PickEdit()->Items().IndexOf(text));
}

std::string TCritPnlDrpLstEnt::GetText() {
  int i = PickEdit()->ItemIndex();
  return i < 0 || i >= Choices.Count() ? std::string() : Choices.GetItemValue(i);
}

void TCritPnlDrpLstEnt::SetText(const std::string& value) { PickEdit()->SetItemIndex(Choices.IndexOfValue(value)); }

// Emptying by code raises no change of the pick edit, so the protocol is run here.
void TCritPnlDrpLstEnt::ClearClick() {
  PickEdit()->SetItemIndex(-1);
  PickEdit()->ui::TCustomEdit::SetText("");
  EditorChanged();
}

// ---- TCritPnlDrpSqlEnt ------------------------------------------------------------------------------

TCritPnlDrpSqlEnt::TCritPnlDrpSqlEnt(ui::TComponent* owner, std::string listSql)
    : TCritPnlDrpLstEnt(owner), Query(std::make_unique<db::TQuery>()), ListSql(std::move(listSql)) {}

ui::TControl* TCritPnlDrpSqlEnt::CreateEditor() {
  ui::TControl* editor = TCritPnlDrpLstEnt::CreateEditor();
  dynamic_cast<ui::TComboBox*>(editor)->OnDropDown = [this](ui::TComponent*) {
    if (ReloadOnDropDown || !Loaded) LoadChoices();
  };
  return editor;
}

void TCritPnlDrpSqlEnt::LoadChoices() {
  // The position is noted before the rows are cleared and put back by place: 2 stays 2 after a
  // reload with five rows, but with only two rows nothing is picked. Loaded is set last, so a
  // first load that throws is tried again at the next drop-down.
  const int selected = PickEdit()->ItemIndex();
  PickEdit()->Items().Clear();
  Choices.Clear();
  ForEachNameValue(*Query, ListSql, [this](const std::string& name, const std::string& value) { AddChoice(name, value); });
  if (selected >= 0 && selected < PickEdit()->Items().Count()) PickEdit()->SetItemIndex(selected);
  Loaded = true;
}

std::string TCritPnlDrpSqlEnt::GetEditorText() {
  LoadOnce();
  return TCritPnlDrpLstEnt::GetEditorText();
}

void TCritPnlDrpSqlEnt::SetEditorText(const std::string& text) {
  // The rows have to be there first, as a name looked up in an empty list would leave nothing
  // picked.
  LoadOnce();
  TCritPnlDrpLstEnt::SetEditorText(text);
}

std::string TCritPnlDrpSqlEnt::GetText() {
  LoadOnce();
  return TCritPnlDrpLstEnt::GetText();
}

void TCritPnlDrpSqlEnt::SetText(const std::string& value) {
  LoadOnce();
  TCritPnlDrpLstEnt::SetText(value);
}

// ---- TCritPnlBtnEnt ---------------------------------------------------------------------------------

TCritPnlBtnEnt::TCritPnlBtnEnt(ui::TComponent* owner) : TCritPnlEnt(owner) { DrawFrame = false; }

ui::TControl* TCritPnlBtnEnt::CreateEditor() {
  auto* edit = new ui::TButtonEdit(this);
  edit->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  return edit;
}

// ---- TCritPnlChxLstEnt ------------------------------------------------------------------------------

TCritPnlChxLstEnt::TCritPnlChxLstEnt(ui::TComponent* owner) : TCritPnlBtnEnt(owner) {}

TCritPnlChxLstEnt::~TCritPnlChxLstEnt() = default;

ui::TControl* TCritPnlChxLstEnt::CreateEditor() {
  DropDown = ui::Create<TFrmDrpDwnChxLstIncl>(this);
  auto* edit = new ui::TButtonEdit(this);
  edit->SetReadOnly(true);
  edit->ShowHint = true;
  ui::TEditButton down;
  down.Kind = ui::TEditButtonKind::bkDown;
  edit->AddButton(down);
  edit->OnButtonClick = [this](ui::TComponent*, int) { DropDownList(); };
  edit->OnDblClick = [this](ui::TComponent*) { DropDownList(); };
  edit->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { EditKeyDown(key); };
  return edit;
}

void TCritPnlChxLstEnt::EditKeyDown(int key) {
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90) || (key >= 97 && key <= 122) || key == 32 || key == 40)
    DropDownList();
}

void TCritPnlChxLstEnt::MarkCurrentItems() {
  core::TNameValueList names;
  for (int i = 0; i < CurrentItems.Count(); ++i) names.AddValue(CurrentItems.GetName(i), CurrentItems.GetItemValue(i));
  // Matches by name and goes through the Include frame, so under Exclude it is the items not in
  // CurrentItems that get the marks.
  DropDown->CheckItemsIn(&names, false);
}

void TCritPnlChxLstEnt::DropDownList() {
  // Marking comes before the window is placed, so the copy it keeps for a cancelled drop-down
  // holds the items currently chosen.
  MarkCurrentItems();
  DropDown->SetWidth(Editor->Width());
  DropDown->DropDownUnder(*Editor, [this](TfrmDropDown*) { DropDownAccepted(); });
}

void TCritPnlChxLstEnt::DropDownAccepted() {
  // The old choice is kept before ReadFromDropDown overwrites it, since ItemsChanged compares the
  // two.
  PreviousItems.Assign(CurrentItems);
  ReadFromDropDown();
}

void TCritPnlChxLstEnt::ReadFromDropDown() {
  CurrentItems.Clear();
  DropDown->CopyCheckedTo(CurrentItems);
  const std::string names = DropDown->GetCheckedNames();
  GetEdit()->SetText(names);
  GetEdit()->SetHint(names);
  if (ItemsChanged()) EditorChanged();
}

bool TCritPnlChxLstEnt::ItemsChanged() const {
  // The counts are compared first, so the loop can use one index for both lists. Order matters and
  // values are not looked at: A, B against B, A is a change.
  if (PreviousItems.Count() != CurrentItems.Count()) return true;
  for (int i = 0; i < CurrentItems.Count(); ++i)
    if (PreviousItems.GetName(i) != CurrentItems.GetName(i)) return true;
  return false;
}

std::string TCritPnlChxLstEnt::GetText() {
  base::TStringList values;
  for (int i = 0; i < CurrentItems.Count(); ++i) values.Add(CurrentItems.GetItemValue(i));
  return values.CommaText();
}

void TCritPnlChxLstEnt::SetText(const std::string& commaText) {
  base::TStringList values;
  values.SetCommaText(commaText);
  CurrentItems.Clear();
  // A value the list does not hold is passed over by CheckValue and so does not reach
  // CurrentItems.
  for (int i = 0; i < values.Count(); ++i) DropDown->CheckValue(values[i]);
  ReadFromDropDown();
}

void TCritPnlChxLstEnt::SetEditorText(const std::string& text) {
  core::TStringParser parser;
  parser.SetDelimiter(",");
  parser.SetText(text);
  CurrentItems.Clear();
  std::string name;
  while (parser.NextToken(name)) DropDown->CheckName(name);
  ReadFromDropDown();
}

void TCritPnlChxLstEnt::ClearClick() {
  // With nothing chosen both lists are empty afterwards, so clearing again reports no change.
  PreviousItems.Assign(CurrentItems);
  DropDown->SetAllChecked(false);
  CurrentItems.Clear();
  GetEdit()->SetText("");
  if (ItemsChanged()) EditorChanged();
}

void TCritPnlChxLstEnt::AddItemEx(const std::string& name, const std::string& value, bool enabled, bool checked) {
  DropDown->AddItemEx(name, value, enabled, checked);
}

// ---- TCritPnlChxSqlEnt ------------------------------------------------------------------------------

TCritPnlChxSqlEnt::TCritPnlChxSqlEnt(ui::TComponent* owner, std::string listSql, std::string countSql)
    : TCritPnlChxLstEnt(owner), Query(std::make_unique<db::TQuery>()), ListSql(std::move(listSql)),
      CountSql(std::move(countSql)) {}

ui::TControl* TCritPnlChxSqlEnt::CreateEditor() {
  ui::TControl* editor = TCritPnlChxLstEnt::CreateEditor();
  // The size is checked after the base has built its editor, and FreeText then turns that editor
  // into a plain text box. List mode needs no OnChange, since ReadFromDropDown and ClearClick
  // report the change themselves; free text has only the typing to go by, so the handler is
  // attached here.
  CheckListSize();
  if (FreeText) {
    auto* edit = dynamic_cast<ui::TButtonEdit*>(editor);
    edit->Buttons(0).Visible = false;
    edit->ButtonsChanged();
    edit->ShowHint = false;
    edit->SetReadOnly(false);
    edit->OnButtonClick = nullptr;
    edit->OnDblClick = nullptr;
    edit->OnKeyDown = nullptr;
    edit->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  }
  return editor;
}

void TCritPnlChxSqlEnt::CheckListSize() {
  if (CountSql.empty()) return;
  Query->Close();
  Query->SQL = CountSql;
  Query->Open();
  if (!Query->Eof() && Query->FieldCount() > 0) {
    const std::string text = base::Trim(Query->Fields(0).AsString());
    char* end = nullptr;
    const double count = std::strtod(text.c_str(), &end);
    // Only text that is a number through to its end decides; anything else leaves FreeText as it
    // was. With a MaxCheckListSize of 500, a count of 500 keeps the list, while 501 and 0 turn to
    // free text.
    if (!text.empty() && end && *end == '\0') FreeText = count <= 0 || count > MaxCheckListSize;
  }
  Query->Close();
}

void TCritPnlChxSqlEnt::LoadItems() {
  DropDown->ClearItems();
  ForEachNameValue(*Query, ListSql,
                   [this](const std::string& name, const std::string& value) { DropDown->AddItemEx(name, value, true, false); });
  // The fresh rows come in unmarked, so the current items are marked again by name.
  MarkCurrentItems();
  Loaded = true;
}

void TCritPnlChxSqlEnt::DropDownList() {
  if (ReloadOnDropDown || !Loaded) LoadItems();
  TCritPnlChxLstEnt::DropDownList();
}

std::string TCritPnlChxSqlEnt::GetText() { return FreeText ? GetEdit()->Text() : TCritPnlChxLstEnt::GetText(); }

void TCritPnlChxSqlEnt::SetText(const std::string& text) {
  if (FreeText) {
    GetEdit()->SetText(text);
    return;
  }
  // Values can be matched only against loaded rows, so the query runs first; an empty text needs
  // no rows and is spared the query.
  if (!Loaded && !text.empty()) LoadItems();
  TCritPnlChxLstEnt::SetText(text);
}

void TCritPnlChxSqlEnt::SetEditorText(const std::string& text) {
  if (FreeText) {
    GetEdit()->SetText(text);
    return;
  }
  if (!Loaded && !text.empty()) LoadItems();
  TCritPnlChxLstEnt::SetEditorText(text);
}

void TCritPnlChxSqlEnt::SaveToTextOrList(core::TTextOrList& value) {
  value.SetIsList(!FreeText);
  if (FreeText) {
    value.Text = GetEdit()->Text();
    return;
  }
  for (int i = 0; i < CurrentItems.Count(); ++i) value.List.Add(CurrentItems.GetItemValue(i));
}

void TCritPnlChxSqlEnt::LoadFromTextOrList(const core::TTextOrList& value) {
  if (FreeText) {
    GetEdit()->SetText(value.Text);
    return;
  }
  CurrentItems.Clear();
  if (value.List.Count() > 0 && !Loaded) LoadItems();
  for (int i = 0; i < value.List.Count(); ++i) {
    std::string name;
    // A value without a row is dropped: with rows for 10 and 20, stored values 10 and 99 leave
    // just 10. ReadFromDropDown then builds CurrentItems anew from the marks.
    if (DropDown->FindNameOfValue(value.List[i], name)) CurrentItems.AddChecked(name, value.List[i], true);
  }
  MarkCurrentItems();
  ReadFromDropDown();
}

void TCritPnlChxSqlEnt::LoadFromTextOrListQuiet(const core::TTextOrList& value, bool searchChecked,
                                                 bool indexChecked) {
  // The former setting is put back, not simply false, so a caller that had already muted changes
  // stays muted; the catch does the same when loading throws.
  const bool suppress = SuppressChange;
  SuppressChange = true;
  try {
    LoadFromTextOrList(value);
    SetSearchChecked(searchChecked);
    SetIndexChecked(indexChecked);
  } catch (...) {
    SuppressChange = suppress;
    throw;
  }
  SuppressChange = suppress;
}

// ---- TCritPnlPopDrpEnt ------------------------------------------------------------------------------

TCritPnlPopDrpEnt::~TCritPnlPopDrpEnt() {
  // A lookup owned by this panel is freed along with it, so only one with another owner or none is
  // freed here.
  if (Lookup && Lookup->Owner() != this) Lookup->Free();
}

ui::TControl* TCritPnlPopDrpEnt::CreateEditor() {
  Lookup = CreateLookup();
  ui::TControl* editor = TCritPnlBtnEnt::CreateEditor();
  auto* edit = dynamic_cast<ui::TButtonEdit*>(editor);
  if (edit->ButtonCount() == 0) edit->AddButton({});
  // The first button, added above if the edit had none, becomes a down button. ButtonsChanged
  // follows because the button's field was set directly.
  edit->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
  edit->ButtonsChanged();
  Lookup->BindEdit(edit);
  Lookup->SetDropDownOnNoMatch(true);
  return editor;
}

}  // namespace coreui
