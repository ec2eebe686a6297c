/*
 * Reads and edits the ADDFIELDS table, which holds for a module how many extra fields it has and
 * the label, type and value list of each. ReadAddFields returns one module's settings;
 * TfrmAddFields shows all modules in a grid and edits the current row below it. Most controls are
 * bound to the data source, but the count is not: seNoOfFieldsChange writes it to the row and
 * dsAddFieldsDataChange reads it back, with loading_ keeping the second from setting off a write.
 * UpdateFieldLines then shows the lines that apply.
 */
#include "core/ui/dialogs/add_fields.h"

#include <algorithm>

#include "core/ui/dialogs/list_edit.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {

// Numbers start at 1, so Numbered("LISTF", 3) gives "LISTF3". It serves for column names and
// control names alike.
std::string Numbered(const char* column, int n) { return column + std::to_string(n); }

}  // namespace

// A module without a row gives a definition with the module name and no fields, not an error.
TAddFieldsDef ReadAddFields(const std::string& module) {
  TAddFieldsDef def;
  def.Module = module;
  db::TQuery query;
  query.SQL = "select * from addfields where addmodule = :MODULE";
  query.ParamByName("MODULE").SetAsString(module);
  query.Open();
  if (!query.IsEmpty()) {
    // The clamp keeps the loop within the numbered columns: a larger stored count is cut to
    // MaxAddFields, and a negative one becomes 0 and reads nothing.
    int count = std::clamp(query.FieldByName("NOOFADDFIELDS").AsInteger(), 0, MaxAddFields);
    for (int n = 1; n <= count; ++n) {
      TAddFieldDef field;
      field.Label = query.FieldByName(Numbered("ADDFLABEL", n)).AsString();
      // Only a "D", after trimming, makes a date field; an empty or other type counts as text.
      field.IsDate = base::Trim(query.FieldByName(Numbered("ADDFTYPE", n)).AsString()) == "D";
      field.Validated = base::Trim(query.FieldByName(Numbered("VALIDATEF", n)).AsString()) == "T";
      base::TStringList values;
      // The list is stored in one column as comma text and split into separate values here.
      values.SetCommaText(query.FieldByName(Numbered("LISTF", n)).AsString());
      field.Values = values.ToVector();
      def.Fields.push_back(std::move(field));
    }
  }
  query.Close();
  return def;
}

TfrmAddFields::TfrmAddFields(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAddFields");
  SetCaption("User-Defined Fields");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(640);
  SetClientHeight(430);

  qryAddFields.SQL = "select * from addfields";
  // The form writes through this query, so it asks for an editable result set.
  qryAddFields.RequestLive = true;
  qryAddFields.BeforePost = [this](db::TDataSet&) { qryAddFieldsBeforePost(); };
  dsAddFields.SetDataSet(&qryAddFields);
  dsAddFields.OnDataChange = [this](db::TDataSource&, db::TField* field) { dsAddFieldsDataChange(field); };

  grdModules = new ui::TDBGrid(this);
  grdModules->SetName("grdModules");
  grdModules->SetParent(this);
  grdModules->SetBounds(8, 8, 624, 150);
  grdModules->SetHint("Select Name of Module");
  grdModules->ShowHint = true;
  grdModules->CreateColumn("ADDMODULE", "Module", "colModule");
  grdModules->CreateColumn("NOOFADDFIELDS", "No of Fields", "colNoOfFields");
  for (int n = 1; n <= MaxAddFields; ++n)
    grdModules->CreateColumn(Numbered("ADDFLABEL", n), "Additional Field " + std::to_string(n),
                             Numbered("colAddField", n));
  grdModules->SetDataSource(&dsAddFields);

  gbFields = new ui::TGroupBox(this);
  gbFields->SetName("gbFields");
  gbFields->SetParent(this);
  gbFields->SetCaption("Additional Fields");
  gbFields->SetBounds(8, 166, 624, 220);

  lblNoOfFields = new ui::TLabel(this);
  lblNoOfFields->SetName("lblNoOfFields");
  lblNoOfFields->SetParent(gbFields);
  lblNoOfFields->SetCaption("Number of Additional Fields");
  lblNoOfFields->SetBounds(12, 22, 150, 13);
  seNoOfFields = new ui::TSpinEdit(this);
  seNoOfFields->SetName("seNoOfFields");
  seNoOfFields->SetParent(gbFields);
  seNoOfFields->SetBounds(170, 18, 50, 21);
  seNoOfFields->MinValue = 0;
  seNoOfFields->MaxValue = MaxAddFields;
  seNoOfFields->OnChange = [this](ui::TComponent*) { seNoOfFieldsChange(); };

  for (int n = 1; n <= MaxAddFields; ++n) {
    TFieldLine& line = Lines[static_cast<size_t>(n - 1)];
    // Lines are 28 apart, so the first starts at 48 and the second at 76.
    const int top = 20 + n * 28;
    line.lblName = new ui::TLabel(this);
    line.lblName->SetName(Numbered("lblField", n));
    line.lblName->SetParent(gbFields);
    line.lblName->SetCaption("Additional Field " + std::to_string(n) + " Name");
    line.lblName->SetBounds(12, top + 4, 150, 13);
    line.edtName = new ui::TDBEdit(this);
    line.edtName->SetName(Numbered("edtField", n));
    line.edtName->SetParent(gbFields);
    line.edtName->SetBounds(170, top, 200, 21);
    line.edtName->SetDataSource(&dsAddFields);
    line.edtName->SetDataField(Numbered("ADDFLABEL", n));
    line.chkDate = new ui::TDBCheckBox(this);
    line.chkDate->SetName(Numbered("chkDate", n));
    line.chkDate->SetParent(gbFields);
    line.chkDate->SetCaption("Date Field");
    line.chkDate->SetHint("Select for Date Type or Unselect for Text Type");
    line.chkDate->ShowHint = true;
    line.chkDate->SetBounds(380, top + 2, 80, 17);
    // "D" is the value ReadAddFields tests for, so the two must stay the same.
    line.chkDate->ValueChecked = "D";
    line.chkDate->ValueUnchecked = "T";
    line.chkDate->NullUnchecked = true;  // a field never set is a text field
    line.chkDate->SetDataSource(&dsAddFields);
    line.chkDate->SetDataField(Numbered("ADDFTYPE", n));
    line.chkDate->OnClick = [this](ui::TComponent*) { UpdateFieldLines(); };
    line.chkValidate = new ui::TDBCheckBox(this);
    line.chkValidate->SetName(Numbered("chkValidate", n));
    line.chkValidate->SetParent(gbFields);
    line.chkValidate->SetCaption("Validate");
    line.chkValidate->SetHint("Is the Field Validated from a List");
    line.chkValidate->ShowHint = true;
    line.chkValidate->SetBounds(466, top + 2, 70, 17);
    line.chkValidate->SetDataSource(&dsAddFields);
    line.chkValidate->NullUnchecked = true;
    line.chkValidate->SetDataField(Numbered("VALIDATEF", n));
    line.chkValidate->OnClick = [this](ui::TComponent*) { UpdateFieldLines(); };
    line.btnList = new ui::TButton(this);
    line.btnList->SetName(Numbered("btnList", n));
    line.btnList->SetParent(gbFields);
    line.btnList->SetCaption("List");
    // All the List buttons share one handler, which finds its field number in the Tag.
    line.btnList->Tag = n;
    line.btnList->SetBounds(544, top, 60, 23);
    line.btnList->OnClick = [this](ui::TComponent* sender) { btnListClick(sender); };
  }

  btnOk = new ui::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("&Ok");
  btnOk->SetBounds(476, 396, 75, 25);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetBounds(557, 396, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // The query is not open yet; this settles which lines are visible before the form is first
  // shown.
  UpdateFieldLines();
}

// The handler uses this form and its controls, so it is detached before the members are destroyed
// and a late change can no longer reach it.
TfrmAddFields::~TfrmAddFields() { dsAddFields.OnDataChange = nullptr; }

// At most one window is wanted: if the form is already open it is brought forward. Otherwise a new
// one runs modally and is freed when ShowModal returns.
void TfrmAddFields::ShowAddFields() {
  if (auto* open = dynamic_cast<TfrmAddFields*>(ui::Application().FindForm("TfrmAddFields"))) {
    RestoreAndBringToFrontHook(open);
    return;
  }
  ui::TOwned<TfrmAddFields> form(ui::Create<TfrmAddFields>(&ui::Application()));
  form->ShowModal();
}

void TfrmAddFields::FormShow() {
  if (!qryAddFields.Active()) qryAddFields.Open();
  UpdateFieldLines();
}

void TfrmAddFields::FormClose(ui::TCloseAction&) { qryAddFields.Close(); }

void TfrmAddFields::btnOkClick() {
  // Post runs qryAddFieldsBeforePost first. If it raises, the modal result is never set and the
  // edit is not given up.
  if (qryAddFields.IsEditing()) qryAddFields.Post();
  qryAddFields.Close();
  SetModalResult(ui::mrOk);
}

void TfrmAddFields::btnCancelClick() {
  // Only the pending edit is undone; rows posted earlier keep their new values.
  if (qryAddFields.IsEditing()) qryAddFields.Cancel();
  qryAddFields.Close();
  SetModalResult(ui::mrCancel);
}

void TfrmAddFields::btnListClick(ui::TComponent* sender) {
  const int n = sender ? sender->Tag : 0;
  // A missing sender counts as 0 and is turned away here, together with tags outside the range and
  // a closed query.
  if (n < 1 || n > MaxAddFields || !qryAddFields.Active()) return;
  if (!qryAddFields.IsEditing()) qryAddFields.Edit();
  db::TField& list = qryAddFields.FieldByName(Numbered("LISTF", n));
  // The edited list goes into the row's pending edit, so it is saved or dropped with the rest of
  // the row.
  list.SetAsString(EditListValues(list.AsString()));
}

// The clamp covers a number typed into the box beyond its limits.
int TfrmAddFields::FieldCount() const { return std::clamp(seNoOfFields->IntValue(), 0, MaxAddFields); }

void TfrmAddFields::seNoOfFieldsChange() {
  // While loading_ is set the number comes from the row itself, and writing it back would put a
  // row into edit that the user only moved to.
  if (!loading_ && qryAddFields.Active()) {
    const int count = FieldCount();  // read first: going into edit shows the row's stored count again
    if (!qryAddFields.IsEditing()) qryAddFields.Edit();
    // Say the row holds 2 and the user picks 4: Edit puts 2 back into the box, and this write
    // stores the 4 read above, which brings the box to 4 again.
    qryAddFields.FieldByName("NOOFADDFIELDS").SetAsInteger(count);
  }
  UpdateFieldLines();
}

void TfrmAddFields::qryAddFieldsBeforePost() {
  // Runs over all the lines, hidden ones too, and fills nulls only. The values are those the
  // unchecked boxes already show: text type, not validated.
  for (int n = 1; n <= MaxAddFields; ++n) {
    db::TField& type = qryAddFields.FieldByName(Numbered("ADDFTYPE", n));
    if (type.IsNull()) type.SetAsString("T");
    db::TField& validate = qryAddFields.FieldByName(Numbered("VALIDATEF", n));
    if (validate.IsNull()) validate.SetAsString("F");
  }
}

void TfrmAddFields::dsAddFieldsDataChange(db::TField* field) {
  // No field means the row as a whole changed, so the count is read again; a change to another
  // single field does not affect it.
  if (field && !base::SameText(field->FieldName, "NOOFADDFIELDS")) return;
  loading_ = true;
  try {
    db::TField* count = qryAddFields.Active() ? qryAddFields.FindField("NOOFADDFIELDS") : nullptr;
    // A closed query, a missing column or a null count shows as 0, which hides the lines.
    seNoOfFields->SetValue(count && !count->IsNull() ? count->AsInteger() : 0);
  } catch (...) {
    // Cleared on failure as well, since otherwise later changes to the count would no longer be
    // written to the row.
    loading_ = false;
    throw;
  }
  loading_ = false;
  UpdateFieldLines();
}

void TfrmAddFields::UpdateFieldLines() {
  const int count = FieldCount();
  for (int n = 1; n <= MaxAddFields; ++n) {
    TFieldLine& line = Lines[static_cast<size_t>(n - 1)];
    if (!line.btnList) continue;  // the line is still being built
    const bool shown = n <= count;
    const bool text = shown && !line.chkDate->Checked();
    line.lblName->SetVisible(shown);
    line.edtName->SetVisible(shown);
    line.chkDate->SetVisible(shown);
    line.chkValidate->SetVisible(text);
    line.btnList->SetVisible(text && line.chkValidate->Checked());
  }
}

}  // namespace coreui
