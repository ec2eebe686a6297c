/*
 * Shows one characteristic definition and turns the controls back into a TCharRec; saving is left
 * to the caller. LoadChar fills the controls, an in-memory option table and a list of serial rows
 * per item; StoreSerialControls and RefreshSerialPanel move the current serial row between list
 * and panel. While loading_ is on, filling a control doesn't count as a change.
 * UpdateControlStates derives what is visible and editable from mode, type and the serialized box.
 * The Execute functions set Mode before LoadChar, then read the result with GetCharRec; the view
 * variant is embedded without buttons.
 */
#include "areas/items/chars/char_definition_form.h"

#include "areas/items/chars/char_definitions.h"
#include "areas/items/chars/char_sql_builders.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {
ui::TLabel* FieldLabel(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& text,
                    int left, int top) {
  return coreui::MakeLabel(form, parent, name, text, left, top, 105);
}

// The height is fixed at 22, so taller controls such as the group boxes need a second SetBounds.
template <class T>
T* Make(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* c = ui::Create<T>(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, 22);
  return c;
}

// Read-only controls are drawn flat with the grey caption colour, editable ones with the window text.
void SetEditable(ui::TCustomEdit* edit, bool editable) {
  edit->SetReadOnly(!editable);
  edit->SetFontColor(editable ? ui::clWindowText : ui::clGrayText);
}
void SetEditable(ui::TCheckBox* box, bool editable) {
  box->SetReadOnly(!editable);
  box->SetFontColor(editable ? ui::clWindowText : ui::clGrayText);
}
}  // namespace

TFrmCharDefinition::TFrmCharDefinition(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmCharDefinition");
  SetCaption("Characteristic");
  SetBounds(0, 0, 430, 230);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnSave = coreui::MakeButton(this, pnlBottom, "btnSave", "&Save", "", 140, 6);
  // btnOK lies on the same spot as btnSave and runs the same action. It stays hidden until
  // TFrmCharEditNewItem swaps the two.
  btnOK = coreui::MakeButton(this, pnlBottom, "btnOK", "&OK", "", 140, 6);
  btnOK->SetVisible(false);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 230, 6);
  btnSave->OnClick = [this](ui::TComponent*) { actSaveExecute(); };
  btnOK->OnClick = [this](ui::TComponent*) { actSaveExecute(); };
  btnClose->OnClick = [this](ui::TComponent*) { actCloseExecute(); };

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 110);
  FieldLabel(this, pnlTop, "lblID", "ID", 8, 10);
  edtID = Make<ui::TEdit>(this, pnlTop, "edtID", 115, 8, 200);
  edtID->SetCharCase(ui::TEditCharCase::ecUpperCase);
  edtID->SetMaxLength(30);
  edtID->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtIDKeyPress(key); };
  FieldLabel(this, pnlTop, "lblDescription", "Description", 8, 36);
  edtDescription = Make<ui::TEdit>(this, pnlTop, "edtDescription", 115, 34, 300);
  edtDescription->SetMaxLength(60);
  FieldLabel(this, pnlTop, "lblType", "Type", 8, 62);
  cbxType = Make<ui::TComboBox>(this, pnlTop, "cbxType", 115, 60, 120);
  cbxType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  chxSerialized = Make<ui::TCheckBox>(this, pnlTop, "chxSerialized", 115, 86, 90);
  chxSerialized->SetCaption("Serialized");
  chxActive = Make<ui::TCheckBox>(this, pnlTop, "chxActive", 215, 86, 80);
  chxActive->SetCaption("Active");
  chxQtyFactor = Make<ui::TCheckBox>(this, pnlTop, "chxQtyFactor", 305, 86, 120);
  chxQtyFactor->SetCaption("Quantity Factor");
  // Changed is set only while loading_ is off, but the buttons are brought up to date in either
  // case.
  auto changed = [this](ui::TComponent*) {
    if (!loading_) Changed = true;
    UpdateActions();
  };
  edtID->OnChange = changed;
  edtDescription->OnChange = changed;
  chxActive->OnClick = changed;
  chxQtyFactor->OnClick = changed;
  cbxType->OnChange = [this, changed](ui::TComponent* s) {
    changed(s);
    cbxTypeChange();
  };
  chxSerialized->OnClick = [this, changed](ui::TComponent* s) {
    changed(s);
    if (!loading_) UpdateControlStates();
  };

  pnlSerial = coreui::MakePanel(this, this, "pnlSerial", ui::TAlign::alClient, 0);
  pnlSerialItem = coreui::MakePanel(this, pnlSerial, "pnlSerialItem", ui::TAlign::alTop, 100);
  FieldLabel(this, pnlSerialItem, "lblItemID", "Item ID", 8, 6);
  cbxItemID = Make<ui::TComboBox>(this, pnlSerialItem, "cbxItemID", 115, 4, 140);
  cbxItemID->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxItemID->OnSelect = [this](ui::TComponent*) { SelectSerial(cbxItemID->ItemIndex()); };
  lblItemDescript = coreui::MakeLabel(this, pnlSerialItem, "lblItemDescript", "", 265, 6, 150);
  FieldLabel(this, pnlSerialItem, "lblSerLabel", "Serialized Label", 8, 32);
  edtSerLabel = Make<ui::TEdit>(this, pnlSerialItem, "edtSerLabel", 115, 30, 200);
  edtSerLabel->OnChange = changed;
  auto* grpMethod = Make<ui::TGroupBox>(this, pnlSerialItem, "grpMethod", 115, 54, 200);
  grpMethod->SetCaption(" Method ");
  grpMethod->SetBounds(115, 54, 220, 42);
  rbManual = Make<ui::TRadioButton>(this, grpMethod, "rbManual", 8, 16, 80);
  rbManual->SetCaption("Manual");
  rbAutomatic = Make<ui::TRadioButton>(this, grpMethod, "rbAutomatic", 100, 16, 100);
  rbAutomatic->SetCaption("Automatic");
  rbManual->OnClick = [this](ui::TComponent*) { SerializeMethodClick(false); };
  rbAutomatic->OnClick = [this](ui::TComponent*) { SerializeMethodClick(true); };
  pnlSerialFormat = coreui::MakePanel(this, pnlSerial, "pnlSerialFormat", ui::TAlign::alClient, 0);
  grpFormat = Make<ui::TGroupBox>(this, pnlSerialFormat, "grpFormat", 4, 0, 404);
  grpFormat->SetCaption(" Automatic Formatting ");
  grpFormat->SetBounds(4, 0, 404, 86);
  FieldLabel(this, grpFormat, "lblPrefix", "Prefix", 8, 16);
  edtPrefix = Make<ui::TEdit>(this, grpFormat, "edtPrefix", 8, 34, 70);
  edtPrefix->SetCharCase(ui::TEditCharCase::ecUpperCase);
  FieldLabel(this, grpFormat, "lblCounter", "Counter", 84, 16);
  spnCounter = Make<ui::TSpinEdit>(this, grpFormat, "spnCounter", 84, 34, 110);
  // The counter can go up to 1e18, far beyond a 32-bit integer, so the control works in float mode
  // and is read with Value, while the length uses IntValue.
  spnCounter->MaxValue = 1e18;
  spnCounter->ValueType = ui::TSpinValueType::vtFloat;
  FieldLabel(this, grpFormat, "lblSuffix", "Suffix", 200, 16);
  edtSuffix = Make<ui::TEdit>(this, grpFormat, "edtSuffix", 200, 34, 70);
  edtSuffix->SetCharCase(ui::TEditCharCase::ecUpperCase);
  FieldLabel(this, grpFormat, "lblLength", "Length", 276, 16);
  spnLength = Make<ui::TSpinEdit>(this, grpFormat, "spnLength", 276, 34, 80);
  FieldLabel(this, grpFormat, "lblSample", "Sample Serial No", 8, 62);
  edtSample = Make<ui::TEdit>(this, grpFormat, "edtSample", 120, 60, 160);
  edtSample->SetReadOnly(true);
  // The fields are stored before the panel is redrawn, so the sample is built from what was just
  // typed. The redraw sets the same controls again, with loading_ on, so this handler then returns
  // early instead of calling itself without end.
  auto formatChanged = [this, changed](ui::TComponent* s) {
    changed(s);
    if (loading_) return;
    StoreSerialControls();
    RefreshSerialPanel();
  };
  edtPrefix->OnChange = formatChanged;
  spnCounter->OnChange = formatChanged;
  edtSuffix->OnChange = formatChanged;
  spnLength->OnChange = formatChanged;

  pnlTable = coreui::MakePanel(this, this, "pnlTable", ui::TAlign::alClient, 0);
  auto* pnlOptionButtons = coreui::MakePanel(this, pnlTable, "pnlOptionButtons", ui::TAlign::alRight, 36);
  btnAddOption = coreui::MakeButton(this, pnlOptionButtons, "btnAddOption", "+", "Add table option", 4, 4, 28);
  btnDelOption = coreui::MakeButton(this, pnlOptionButtons, "btnDelOption", "-", "Remove table option", 4, 32, 28);
  btnAddOption->OnClick = [this](ui::TComponent*) { actAddOptionExecute(); };
  btnDelOption->OnClick = [this](ui::TComponent*) { actDelOptionExecute(); };
  memOptions = std::make_unique<db::TMemData>("memOptions");
  memOptions->FieldDefs.Add("COPTION", db::TFieldType::ftString, 20);
  memOptions->FieldDefs.Add("QFACTOR", db::TFieldType::ftFloat);
  memOptions->CreateDataSet();
  // Rows that LoadChar appends are posted with loading_ on and so don't count as a change.
  memOptions->AfterPost = [this](db::TDataSet&) {
    if (!loading_) Changed = true;
  };
  memOptions->AfterDelete = memOptions->AfterPost;
  // A row added in the grid starts with a factor of 1, the same value the load query puts in place
  // of a NULL.
  memOptions->AfterInsert = [this](db::TDataSet& d) {
    if (!loading_) d.FieldByName("QFACTOR").SetAsFloat(1);
  };
  dsOptions = std::make_unique<db::TDataSource>();
  dsOptions->SetDataSet(memOptions.get());
  gridOptions = ui::Create<ui::TDBGrid>(this);
  gridOptions->SetName("gridOptions");
  gridOptions->SetParent(pnlTable);
  gridOptions->SetAlign(ui::TAlign::alClient);
  gridOptions->CreateColumn("COPTION", "Option", "colOption");
  ui::TGridColumn* factor = gridOptions->CreateColumn("QFACTOR", "Qty Factor", "colQFactor");
  factor->Kind = ui::TColumnKind::ckSpin;
  gridOptions->SetDataSource(dsOptions.get());
  OnActivate = [this](ui::TComponent*) { FocusFirst(); };
  InitForm();
}

// The data source and the option table are destroyed as members before the base class frees the
// grid, so the grid has to let go of them here.
TFrmCharDefinition::~TFrmCharDefinition() { gridOptions->SetDataSource(nullptr); }

// Offers three types. Table is missing from them and is added by LoadChar when a stored definition
// has it, so it can't be picked for a new characteristic.
void TFrmCharDefinition::InitForm() {
  name_.clear();
  Mode = cfmView;
  Changed = false;
  cbxType->Items().Clear();
  for (const char* t : {"Date", "Number", "Text"}) cbxType->Items().Add(t);
  pnlSerial->SetVisible(false);
  pnlTable->SetVisible(false);
}

// Tries the serial label, the ID and the description in that order and takes the first that is
// visible and not read-only. If none qualifies, the focus stays where it is.
void TFrmCharDefinition::FocusFirst() {
  for (ui::TCustomEdit* e : {static_cast<ui::TCustomEdit*>(edtSerLabel), static_cast<ui::TCustomEdit*>(edtID),
                             static_cast<ui::TCustomEdit*>(edtDescription)})
    if (e->Visible() && !e->ReadOnly()) {
      SetActiveControl(e);
      return;
    }
}

TCharType TFrmCharDefinition::CurrentType() const {
  return TCharSpec::CharTypeOfNameOrText(cbxType->Text());
}

// Sets the defaults first (type Text, active, not serialized), then overwrites them from three
// queries: the definition, its options and its serial rows. An empty name skips the queries and
// leaves a blank definition; a name that isn't found throws EVyxError.
void TFrmCharDefinition::LoadChar(const std::string& name) {
  loading_ = true;
  name_ = name;
  serialRows_.clear();
  // Reset together with the rows. A stale index would make the next SelectSerial store the
  // controls into a row of the old list.
  currentSerial_ = -1;
  memOptions->EmptyTable();
  Assigned = false;
  edtID->SetText(name);
  edtDescription->SetText("");
  cbxType->SetText("Text");
  chxSerialized->SetChecked(false);
  chxActive->SetChecked(true);
  chxQtyFactor->SetChecked(false);
  bool found = false;
  if (!name.empty()) {
    // ASSIGNED is 1 when at least one ITEMUDF row uses the characteristic and NULL otherwise.
    // RDB$DATABASE is Firebird's one-row table, so the subselect gives a single value however many
    // items use it.
    auto q = OpenCharQuery(
        "SELECT IC.CHARNAME, IC.DESCRIPT, IC.CTYPE, IC.FIXED, IC.QTYFACTOR, IC.SERIALC, IC.UNIID, IC.DEFAULTOPTION, "
        "IC.DEFAULTVALUE, IC.STATUS, (SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT * FROM ITEMUDF CI WHERE "
        "CI.UDFNAME = IC.CHARNAME)) ASSIGNED FROM ITEMCHAR IC WHERE CHARNAME = " +
        core::SqlStr(name));
    if (q->Eof()) {
      // Reset before the throw, because a form left with loading_ on would ignore the user's
      // edits.
      loading_ = false;
      throw core::EVyxError(name + " is not a valid Characteristic ID.");
    }
    found = true;
    edtID->SetText(base::Trim(q->FieldByName("CHARNAME").AsString()));
    edtDescription->SetText(q->FieldByName("DESCRIPT").AsString());
    const std::string type = q->FieldByName("CTYPE").AsString();
    // A csDropDownList box can show only text from its list, so Table has to be added before
    // SetText.
    if (type == "Table" && cbxType->Items().IndexOf("Table") < 0) cbxType->Items().Add("Table");
    cbxType->SetText(type);
    chxSerialized->SetChecked(q->FieldByName("SERIALC").AsString() == "T");
    chxActive->SetChecked(q->FieldByName("STATUS").AsString() == "A");
    chxQtyFactor->SetChecked(q->FieldByName("QTYFACTOR").AsString() == "T");
    Assigned = !q->FieldByName("ASSIGNED").IsNull() && q->FieldByName("ASSIGNED").AsInteger() == 1;
    auto options = OpenCharQuery("SELECT COPTION, COALESCE(QFACTOR, 1) QFACTOR FROM ITEMUOM WHERE CHARNAME = " +
                                 core::SqlStr(name));
    for (; !options->Eof(); options->Next()) {
      memOptions->Append();
      memOptions->FieldByName("COPTION").SetAsString(options->FieldByName("COPTION").AsString());
      memOptions->FieldByName("QFACTOR").SetAsFloat(options->FieldByName("QFACTOR").AsFloat());
      memOptions->Post();
    }
    auto serial = OpenCharQuery(
        "SELECT CIS.CHARNAME, CIS.ITEMCODE, CIS.AUTO_GEN, CIS.SER_DESCRIPT, CIS.SER_LENGTH, CIS.SER_PREFIX, "
        "CIS.SER_COUNTER, CIS.SER_SUFFIX, I.DESCRIPT ITEM_DESCRIPT FROM CHAR_ITEM_SERIAL CIS JOIN ITEM I ON "
        "(I.ITEMCODE = CIS.ITEMCODE) WHERE CIS.CHARNAME = " +
        core::SqlStr(name) + " ORDER BY CIS.ITEMCODE");
    for (; !serial->Eof(); serial->Next()) {
      TSerialRow row;
      row.Item.CharName = name;
      row.Item.ItemCode = serial->FieldByName("ITEMCODE").AsString();
      row.Item.AutoGenerate = serial->FieldByName("AUTO_GEN").AsString() == "T";
      row.Item.Description = serial->FieldByName("SER_DESCRIPT").AsString();
      row.Item.Length = serial->FieldByName("SER_LENGTH").AsInteger();
      row.Item.Prefix = serial->FieldByName("SER_PREFIX").AsString();
      row.Item.Counter = serial->FieldByName("SER_COUNTER").AsFloat();
      row.Item.SavedCounter = row.Item.Counter;
      row.Item.Suffix = serial->FieldByName("SER_SUFFIX").AsString();
      row.ItemDescript = serial->FieldByName("ITEM_DESCRIPT").AsString();
      serialRows_.push_back(row);
    }
  }
  memOptions->First();
  cbxItemID->Items().Clear();
  for (const TSerialRow& r : serialRows_) cbxItemID->Items().Add(r.Item.ItemCode);
  loading_ = false;
  if (!serialRows_.empty()) SelectSerial(0);
  // Each load ends as unchanged, so a caller that wants Save enabled from the start has to set
  // Changed afterwards, as TFrmCharInsert does.
  Changed = false;
  // A blank definition skips this step, so TFrmCharInsert calls UpdateControlStates itself.
  if (found) UpdateControlStates();
  UpdateActions();
}

// Stores the controls into the old row before switching, so edits survive a change of item. An
// index outside the rows, such as -1, or 3 when there are 3 rows, becomes -1, and the refresh then
// hides both serial panels.
void TFrmCharDefinition::SelectSerial(int index) {
  StoreSerialControls();
  currentSerial_ = index >= 0 && index < static_cast<int>(serialRows_.size()) ? index : -1;
  RefreshSerialPanel();
}

// Copies the panel into the current row. The format fields are copied in automatic mode only, so a
// row switched to manual keeps its prefix, counter, suffix and length, and they reappear when it's
// switched back. Nothing is stored during a load, when the controls may not yet hold the row's
// values.
void TFrmCharDefinition::StoreSerialControls() {
  if (loading_ || currentSerial_ < 0) return;
  TCharSerItm& s = serialRows_[static_cast<size_t>(currentSerial_)].Item;
  s.Description = edtSerLabel->Text();
  s.AutoGenerate = rbAutomatic->Checked();
  if (s.AutoGenerate) {
    s.Prefix = edtPrefix->Text();
    s.Counter = spnCounter->Value();
    s.Suffix = edtSuffix->Text();
    s.Length = spnLength->IntValue();
  }
}

// The counterpart of StoreSerialControls: shows the current row and sets what can be edited in the
// present mode. Without a current row it hides the panels and leaves the controls alone.
void TFrmCharDefinition::RefreshSerialPanel() {
  const bool hasRow = currentSerial_ >= 0;
  pnlSerialItem->SetVisible(hasRow);
  pnlSerialFormat->SetVisible(hasRow);
  if (!hasRow) return;
  // The old value is restored at the end instead of false, because UpdateControlStates calls this
  // with the flag already on and still needs it.
  const bool wasLoading = loading_;
  loading_ = true;
  const TSerialRow& row = serialRows_[static_cast<size_t>(currentSerial_)];
  cbxItemID->SetItemIndex(currentSerial_);
  lblItemDescript->SetCaption(row.ItemDescript);
  edtSerLabel->SetText(row.Item.Description);
  rbAutomatic->SetChecked(row.Item.AutoGenerate);
  rbManual->SetChecked(!row.Item.AutoGenerate);
  grpFormat->SetVisible(row.Item.AutoGenerate);
  edtPrefix->SetText(row.Item.Prefix);
  spnCounter->SetValue(row.Item.Counter);
  edtSuffix->SetText(row.Item.Suffix);
  spnLength->SetValue(row.Item.Length);
  // The sample uses the row's present counter; a manual row has no format to show, so the field is
  // emptied.
  edtSample->SetText(row.Item.AutoGenerate ? TSerCharFormat::FormatSerial(row.Item.Length, row.Item.Prefix,
                                                                           row.Item.Counter, row.Item.Suffix)
                                           : std::string());
  const bool editable = Mode == cfmNew || Mode == cfmEdit;
  // Another item can be chosen only while AllItems is on. TFrmCharEdit turns it off when it's
  // opened for one item, which ties the panel to that row.
  cbxItemID->SetEnabled(editable && AllItems);
  SetEditable(edtSerLabel, editable);
  rbManual->SetEnabled(editable);
  rbAutomatic->SetEnabled(editable);
  for (ui::TCustomEdit* e : {static_cast<ui::TCustomEdit*>(edtPrefix), static_cast<ui::TCustomEdit*>(spnCounter),
                             static_cast<ui::TCustomEdit*>(edtSuffix), static_cast<ui::TCustomEdit*>(spnLength)})
    SetEditable(e, editable);
  loading_ = wasLoading;
}

// Returns false for a blank definition, one that isn't serialized or an item without a row; the
// current row then stays selected.
bool TFrmCharDefinition::LocateSerialItem(const std::string& itemCode) {
  if (name_.empty() || !chxSerialized->Checked() || serialRows_.empty()) return false;
  for (size_t i = 0; i < serialRows_.size(); ++i)
    if (serialRows_[i].Item.ItemCode == itemCode) {
      SelectSerial(static_cast<int>(i));
      return true;
    }
  return false;
}

// Has to run after each change of mode, type or serialized box. ID, type, serialized box and
// quantity factor can be edited in cfmNew only; description and active box also in cfmEdit, unless
// NewItemMode is on.
void TFrmCharDefinition::UpdateControlStates() {
  const bool wasLoading = loading_;
  loading_ = true;
  const bool editing = Mode == cfmNew || Mode == cfmEdit;
  const bool serialized = chxSerialized->Checked();
  // Ticking Serialized on a new Number characteristic turns its type into Text. This comes before
  // the type is read below, so the panels follow the corrected type.
  if (serialized && Mode == cfmNew && CurrentType() != TCharType::ctText) cbxType->SetText("Text");
  const TCharType type = CurrentType();
  SetEditable(edtID, Mode == cfmNew);
  SetEditable(edtDescription, editing && !NewItemMode);
  // When items already use the characteristic, a ticked Active box is locked, so it can't be
  // deactivated here; one that is inactive can still be activated.
  SetEditable(chxActive, editing && !NewItemMode && (!Assigned || !chxActive->Checked()));
  SetEditable(chxSerialized, Mode == cfmNew);
  cbxType->SetEnabled(!serialized);
  cbxType->SetReadOnly(Mode != cfmNew);
  chxQtyFactor->SetVisible(type == TCharType::ctNumber && !serialized);
  SetEditable(chxQtyFactor, Mode == cfmNew);
  // Both panels fill the same client area, so the two conditions must exclude each other: a
  // serialized characteristic doesn't show the option table.
  pnlSerial->SetVisible(serialized);
  pnlTable->SetVisible(!serialized && type == TCharType::ctTable);
  gridOptions->ReadOnly = !editing;
  if (serialized) RefreshSerialPanel();
  loading_ = wasLoading;
  UpdateActions();
}

// The extra height for a Table type makes room for the option grid: a minimum height of 200 gives
// 325 for Table and 210 for the others.
int TFrmCharDefinition::GetPreferredHeight() const {
  return Constraints.MinHeight + (CurrentType() == TCharType::ctTable ? 125 : 10);
}

void TFrmCharDefinition::cbxTypeChange() {
  if (loading_) return;
  UpdateControlStates();
  if (CurrentType() == TCharType::ctTable) {
    SetActiveControl(gridOptions);
    // The window only grows here; one that is already taller keeps its height.
    if (Height() < GetPreferredHeight()) SetBounds(Left(), Top(), Width(), GetPreferredHeight());
  }
}

// Both radio buttons end here, and loading_ keeps the SetChecked calls of RefreshSerialPanel from
// counting as clicks. The controls are stored before AutoGenerate is set, because
// StoreSerialControls takes that flag from the radio button and the argument has to win.
void TFrmCharDefinition::SerializeMethodClick(bool automatic) {
  if (loading_ || currentSerial_ < 0) return;
  TCharSerItm& s = serialRows_[static_cast<size_t>(currentSerial_)].Item;
  StoreSerialControls();
  s.AutoGenerate = automatic;
  // An automatic number needs a length: a row with 0 gets 10, while one with 6 keeps 6.
  if (automatic && s.Length <= 0) s.Length = 10;
  Changed = true;
  RefreshSerialPanel();
  UpdateActions();
}

// Setting the key to 0 drops the character. Codes below 32 pass, so backspace and the like keep
// working; codes above 127, such as accented letters, are refused, and the rest is up to
// IsReservedIdChar.
void TFrmCharDefinition::edtIDKeyPress(char32_t& key) {
  if (key < 32 || key == 8) return;  // editing keys
  if (key > 127 || IsReservedIdChar(static_cast<unsigned char>(key))) key = 0;
}

// The new row stays in insert state so that the user can type the option in the grid.
// CheckBrowseMode in GetCharRec or SaveCheck ends that state later.
void TFrmCharDefinition::actAddOptionExecute() {
  memOptions->Append();
  memOptions->FieldByName("QFACTOR").SetAsFloat(1);
  SetActiveControl(gridOptions);
}

void TFrmCharDefinition::actDelOptionExecute() {
  if (memOptions->Active() && !memOptions->IsEmpty()) memOptions->Delete();
}

// The change handlers and the load both end here, so the captions and enabled states follow
// Changed, the type and the mode. Deleting needs an existing row as well as the conditions for
// adding.
void TFrmCharDefinition::UpdateActions() {
  btnClose->SetCaption(Changed ? "&Cancel" : "&Close");
  btnSave->SetEnabled(Changed);
  btnOK->SetEnabled(Changed);
  const bool canAdd = CurrentType() == TCharType::ctTable && (Mode == cfmNew || Mode == cfmEdit);
  btnAddOption->SetEnabled(canAdd);
  btnDelOption->SetEnabled(canAdd && memOptions->Active() && !memOptions->IsEmpty());
}

// A modal form ends through its modal result, which ShowModal returns to Execute. A form that
// isn't modal is just closed, and the result is dropped.
void TFrmCharDefinition::CloseWith(ui::TModalResult result) {
  if (IsModal())
    SetModalResult(result);
  else
    Close();
}

void TFrmCharDefinition::actCloseExecute() { CloseWith(ui::mrCancel); }

// Ends a pending grid edit and stores the serial panel first, or the values typed last would be
// missing from the record. For a Table type the loop also leaves memOptions at its end, so the
// grid's current row moves.
TCharRec TFrmCharDefinition::GetCharRec() {
  memOptions->CheckBrowseMode();
  StoreSerialControls();
  TCharRec rec;
  rec.Name = base::Trim(edtID->Text());
  rec.Caption = edtDescription->Text();
  rec.Active = chxActive->Checked();
  rec.CharType = CurrentType();
  rec.QtyFactor = chxQtyFactor->Checked();
  rec.Serialized = chxSerialized->Checked();
  if (rec.CharType == TCharType::ctTable)
    for (memOptions->First(); !memOptions->Eof(); memOptions->Next()) {
      const double factor = memOptions->FieldByName("QFACTOR").AsFloat();
      // A factor of 0 or below becomes 1, so 0 gives 1 and 2.5 stays 2.5.
      rec.TableOptions.push_back({memOptions->FieldByName("COPTION").AsString(), factor > 0 ? factor : 1});
    }
  if (rec.Serialized) {
    // Copies field by field, so a manual item carries no format values even if its row still holds
    // some from an earlier automatic setting. CharName comes from the ID edit and not from the
    // row.
    auto add = [&rec](const TCharSerItm& s) {
      TCharSerItm e;
      e.ItemCode = s.ItemCode;
      e.CharName = rec.Name;
      e.Description = s.Description;
      e.AutoGenerate = s.AutoGenerate;
      if (s.AutoGenerate) {
        e.Length = s.Length;
        e.Counter = s.Counter;
        e.SavedCounter = s.Counter;
        e.Prefix = s.Prefix;
        e.Suffix = s.Suffix;
      }
      rec.SerialItems.push_back(e);
    };
    // With AllItems off, the record holds the current item's row alone. Callers that compare or
    // save it get nothing about the other items.
    if (AllItems)
      for (const TSerialRow& r : serialRows_) add(r.Item);
    else if (currentSerial_ >= 0)
      add(serialRows_[static_cast<size_t>(currentSerial_)].Item);
  }
  return rec;
}

// Checks the record as GetCharRec builds it, so the rules see the trimmed name and the corrected
// factors, not the raw controls.
void TFrmCharDefinition::Validate(base::TStringList& problems, std::string& operation) {
  (void)operation;
  ValidateCharRec(GetCharRec(), problems);
}

void TFrmCharDefinition::Accept() { CloseWith(ui::mrOk); }

// Collects the problems and shows them in one message, after which the form stays open with its
// contents. The operation text is preset here, and Validate may replace it to suit the variant.
bool TFrmCharDefinition::SaveCheck() {
  memOptions->CheckBrowseMode();
  StoreSerialControls();
  base::TStringList problems;
  std::string operation = "Saving failed";
  Validate(problems, operation);
  if (problems.Count() > 0) {
    ui::MessageDlg(DescribeProblems(operation, problems), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

void TFrmCharDefinition::actSaveExecute() {
  if (SaveCheck()) Accept();
}

// The row starts with manual numbering and is selected at once through the last index: 1 when
// there are now two rows. The combo box must get its entry at the same position, because its item
// index is used as the row index.
void TFrmCharDefinition::AddSerialRowForItem(const std::string& itemCode, const std::string& description) {
  TSerialRow row;
  row.Item.CharName = name_;
  row.Item.ItemCode = itemCode;
  row.Item.AutoGenerate = false;
  row.ItemDescript = description;
  serialRows_.push_back(row);
  cbxItemID->Items().Add(itemCode);
  Changed = true;
  SelectSerial(static_cast<int>(serialRows_.size()) - 1);
}

// ---- variants

void TFrmCharInsert::Validate(base::TStringList& problems, std::string& operation) {
  // The general checks run first, so their problems come before those about the new ID. The
  // operation text changes if either set found something.
  TFrmCharDefinition::Validate(problems, operation);
  const int before = problems.Count();
  ValidateNewCharId(edtID->Text(), CurrentType(), problems);
  if (problems.Count() > 0) operation = "The new Characteristic creation";
  (void)before;
}

ui::TModalResult TFrmCharInsert::Execute(TCharRec& rec) {
  auto* form = ui::Create<TFrmCharInsert>(nullptr);
  form->Mode = cfmNew;
  form->LoadChar("");
  // Has to follow LoadChar, which resets it. With it set, UpdateControlStates enables Save before
  // anything has been typed.
  form->Changed = true;
  form->UpdateControlStates();
  form->SetCaption("Define New Characteristic");
  form->SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
  form->SetBounds(form->Left(), form->Top(), form->Width(), std::max(form->Height(), form->GetPreferredHeight()));
  const ui::TModalResult result = form->ShowModal();
  // The caller's record is written after mrOk only, so cancelling leaves it as it was. It has to
  // be read before Free, since it comes from the controls.
  if (result == ui::mrOk) rec = form->GetCharRec();
  form->Free();
  return result;
}

// An item that has a row narrows the edit to that row; an empty or unknown code leaves AllItems
// on. AllItems is set before SelectSerial because the refresh uses it to enable or lock the item
// box.
void TFrmCharEdit::SelectItem(const std::string& itemCode) {
  AllItems = true;
  if (itemCode.empty()) return;
  for (size_t i = 0; i < serialRows_.size(); ++i)
    if (serialRows_[i].Item.ItemCode == itemCode) {
      AllItems = false;
      SelectSerial(static_cast<int>(i));
      return;
    }
}

ui::TModalResult TFrmCharEdit::Execute(const std::string& name, const std::string& itemCode, TCharRec& oldRec,
                                       TCharRec& newRec) {
  auto* form = ui::Create<TFrmCharEdit>(nullptr);
  form->Mode = cfmEdit;
  ui::TModalResult result = ui::mrCancel;
  // LoadChar throws for an unknown name, and the form has no owner that would free it, so the
  // catch block frees it before rethrowing.
  try {
    form->LoadChar(name);
    form->SetCaption("Edit Characteristic Definition");
    form->SelectItem(itemCode);
    form->UpdateControlStates();
    form->SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
    // Taken after SelectItem, so it covers the same serial rows as newRec, and before the form is
    // shown, so it holds the values from before the user's edits.
    oldRec = form->GetCharRec();
    SetEditable(form->edtID, false);
    form->cbxType->SetReadOnly(true);
    result = form->ShowModal();
    if (result == ui::mrOk) newRec = form->GetCharRec();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

// Asks for the serial settings of one item. A characteristic that isn't serialized needs no input:
// the form isn't shown, newRec becomes a copy of oldRec and the result is mrOk.
ui::TModalResult TFrmCharEditNewItem::Execute(const std::string& name, const std::string& itemCode, TCharRec& oldRec,
                                              TCharRec& newRec) {
  auto* form = ui::Create<TFrmCharEditNewItem>(nullptr);
  ui::TModalResult result = ui::mrOk;
  try {
    form->NewItemMode = true;
    form->Mode = cfmEdit;
    form->btnSave->SetVisible(false);
    form->btnOK->SetVisible(true);
    form->LoadChar(name);
    form->SetCaption("Define Item Characteristic Definition");
    const bool serialized = !form->CharName().empty() && form->chxSerialized->Checked();
    if (serialized) {
      auto q = OpenCharQuery("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = " + core::SqlStr(itemCode));
      if (q->Eof()) {
        ui::MessageDlg("Sorry - " + itemCode + " is not a valid Item ID.", ui::TMsgDlgType::mtWarning, ui::mbOK);
      } else {
        // Only the item's row is handled; the rows of other items stay as they are.
        form->serialRows_.clear();
        form->cbxItemID->Items().Clear();
        form->AddSerialRowForItem(itemCode, q->FieldByName("DESCRIPT").AsString());
      }
    }
    // Limits the record to the current row and locks the item box once UpdateControlStates
    // refreshes the panel.
    form->AllItems = false;
    form->UpdateControlStates();
    // When the item was found, its new row is already in oldRec with its starting values, so
    // newRec differs from it by what the user enters.
    oldRec = form->GetCharRec();
    if (serialized) {
      result = form->ShowModal();
      if (result == ui::mrOk) newRec = form->GetCharRec();
    } else {
      newRec = oldRec;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

// The form belongs to the panel's owner, which frees it. InitForm has set cfmView and nothing here
// changes it, so a later LoadChar shows a stored definition with its fields locked.
TFrmCharView* TFrmCharView::CreateEmbedded(ui::TWinControl* panel) {
  auto* form = ui::Create<TFrmCharView>(panel->Owner());
  form->SetParent(panel);
  form->pnlBottom->SetVisible(false);
  form->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  form->SetAlign(ui::TAlign::alClient);
  form->SetVisible(true);
  return form;
}

}  // namespace items
