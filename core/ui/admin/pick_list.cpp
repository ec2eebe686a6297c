/*
 * Lets the user pick one row of a caller's table and hands back that row's key text.
 * PickFromLookupTable first moves the table to the initial key, then runs TfrmPick1 modally over
 * the same table. Grid, search edit and Delete button work on that one cursor, so the chosen row
 * is wherever the table stands when the form closes with mrOk. The table's former index is put
 * back once the form is gone.
 */
#include "core/ui/admin/pick_list.h"

#include <optional>

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

TfrmPick1::TfrmPick1(ui::TComponent* owner, db::TTable& table) : ui::TForm(owner), table_(table) {
  SetName("frmPick1");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBorderIcons(ui::biSystemMenu);
  SetBounds(0, 0, 460, 340);

  pnlSearch = MakePanel(this, this, "pnlSearch", ui::TAlign::alTop, 34);
  lblSearch = MakeLabel(this, pnlSearch, "lblSearch", "&Search", 8, 10, 50);
  edtSearch = PlaceControl<ui::TEdit>(this, pnlSearch, "edtSearch", 62, 6, 220, 22);
  lblSearch->FocusControl = edtSearch;
  pnlSearch->SetVisible(false);

  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 92);
  btnOK = MakeButton(this, pnlButtons, "btnOK", "&OK", "", 8, 8, 75);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(ui::mrOk);
  btnCancel = MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 8, 40, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  btnHelp = MakeButton(this, pnlButtons, "btnHelp", "&Help", "", 8, 72, 75);
  btnHelp->SetVisible(false);
  btnDelete = MakeButton(this, pnlButtons, "btnDelete", "&Delete", "", 8, 104, 75);

  grdPick = new ui::TDBGrid(this);
  grdPick->SetName("grdPick");
  grdPick->SetParent(this);
  grdPick->SetAlign(ui::TAlign::alClient);
  grdPick->ReadOnly = true;
  grdPick->ShowIndicator = false;
  grdPick->LoadAllRecords = false;
  grdPick->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) { DrawGridCellBevel(*this, grid, info); };
  grdPick->OnDblClick = [this](ui::TComponent*) { grdPickDblClick(); };
  dsTable.SetDataSet(&table_);
  grdPick->SetDataSource(&dsTable);

  edtSearch->OnChange = [this](ui::TComponent*) { edtSearchChange(); };
  btnHelp->OnClick = [this](ui::TComponent*) { btnHelpClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

// dsTable is a member and goes before the base class that owns the grid, so the grid must let go
// of it first; the table belongs to the caller and lives on.
TfrmPick1::~TfrmPick1() {
  grdPick->SetDataSource(nullptr);
  dsTable.SetDataSet(nullptr);
}

TfrmPick1* TfrmPick1::CreateForDataSet(ui::TComponent* owner, db::TTable& table) {
  auto* form = ui::Create<TfrmPick1>(owner, table);
  FitFormToGrid(*form, *form->grdPick);
  PlacePickFormTopCenter(form);
  return form;
}

void TfrmPick1::FormShow() { FitFormHeightToCaption(this); }

void TfrmPick1::edtSearchChange() {
  const std::string text = edtSearch->Text();
  // Clearing the edit leaves the list on its current row instead of jumping to the top.
  if (text.empty() || SearchField.empty()) return;
  // The index comes first because the key being built belongs to the current index. GotoNearest
  // then lands on the first row not below the text, so typing "SM" moves to the first entry from
  // "SM" on.
  table_.SetIndexName(SearchIndex);
  table_.SetKey();
  table_.SetKeyValue(SearchField, text);
  table_.GotoNearest();
}

// Counts as "&OK": the modal result ends ShowModal, and the row under the cursor is the choice.
void TfrmPick1::grdPickDblClick() { SetModalResult(ui::mrOk); }

void TfrmPick1::btnHelpClick() {
  if (ScreenHooks().ShowHelpContext) ScreenHooks().ShowHelpContext(HelpContext);
}

void TfrmPick1::btnDeleteClick() {
  if (ui::MessageDlg("Are you sure you want to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // Works on the caller's table itself; PickFromLookupTable does not bring the row back when the
  // list is then cancelled.
  if (!table_.IsEmpty()) table_.Delete();
}

namespace {

// What the search needs of a field, read before the table's fields are made again.
struct TKeyField {
  std::string Name;
  bool RightAligned = false;
  int Size = 0;
  // Only a text field aligned right gets padded keys; a right-aligned number keeps its key as
  // given. With a size of 11, the key "123" becomes seven blanks and "123", 10 characters wide.
  explicit TKeyField(const db::TField& field)
      : Name(field.FieldName),
        RightAligned(field.DataType() == db::TFieldType::ftString &&
                     field.Alignment == db::TField::TAlignment::taRightJustify),
        Size(field.Size()) {}
  // A right-aligned text key is stored padded with blanks on the left to one less than the field's size.
  std::string Key(const std::string& key) const { return RightAligned ? PadLeftToWidth(key, Size - 1) : key; }
};

}  // namespace

std::string PickFromLookupTable(const std::string& initialKey, const std::string& keyIndexName,
                                const std::string& searchIndexName, int helpContext, db::TField* searchField,
                                db::TField& keyField, const std::string& caption) {
  // The cast also gives null for a field that has no dataset, so both cases end in the error.
  auto* table = dynamic_cast<db::TTable*>(keyField.DataSet());
  if (!table) throw core::EVyxError("The pick list needs a table: " + keyField.FieldName + " is not a field of one");
  const TKeyField key(keyField);
  const std::optional<TKeyField> search = searchField ? std::optional<TKeyField>(TKeyField(*searchField)) : std::nullopt;
  std::string result;
  const std::string savedIndex = table->IndexName();
  try {
    if (!keyIndexName.empty()) table->SetIndexName(keyIndexName);
    // EditKey goes on with a key the caller has already begun, where SetKey would start an empty
    // one.
    if (table->InKeyState())
      table->EditKey();
    else
      table->SetKey();
    table->SetKeyValue(key.Name, key.Key(initialKey));
    bool found = true;
    // With a search field an exact hit is asked for, since a miss must be known to try the search
    // index next. Without one the nearest row is the final position and found stays true.
    if (search)
      found = table->GotoKey();
    else
      table->GotoNearest();
    if (!searchIndexName.empty() && search && !found) {
      table->SetIndexName(searchIndexName);
      table->SetKey();
      table->SetKeyValue(search->Name, search->Key(initialKey));
      table->GotoNearest();
    }
    // The form lives inside the try block, so it is destroyed, and its grid detached, before the
    // index is put back on either way out.
    ui::TOwned<TfrmPick1> form(TfrmPick1::CreateForDataSet(&ui::Application(), *table));
    form->SetCaption(caption);
    if (!searchIndexName.empty()) {
      form->pnlSearch->SetVisible(true);
      form->SearchIndex = searchIndexName;
      form->SearchField = search ? search->Name : std::string();
    }
    form->HelpContext = helpContext;
    // The field is looked up again by name because the index changes may have replaced keyField. A
    // chosen row with an empty key gives the same result as a cancel. The cut at 255 counts bytes.
    if (form->ShowModal() == ui::mrOk) result = table->FieldByName(key.Name).AsString().substr(0, 255);
  } catch (...) {
    table->SetIndexName(savedIndex);
    throw;
  }
  table->SetIndexName(savedIndex);
  return result;
}

}  // namespace coreui
