/*
 * A dialog for choosing which fields a master pick list shows, under which labels, and how many
 * records it may load before filtering and sorting are switched off. The constructor reads the
 * stored list and merges in the table's other columns; from then on rows_ holds the truth and the
 * grid only displays and edits it. Editor changes go into rows_ at once, leaving the editor or the
 * page validates the row, and saving validates all rows before one MASTERLISTS row is written.
 */
#include "core/ui/grid/grid_fields.h"

#include <algorithm>

#include "core/data/modules/error_box.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

// The order matters: the table must be known before Fill can add its columns, and the controls
// must exist before the grid is filled and measured. For a list other than CUSTOMER and SUPPLIER
// table_ stays empty, so only the stored fields are offered and no column check is made on saving.
TfrmGridFields::TfrmGridFields(ui::TComponent* owner, const std::string& listName)
    : ui::TForm(owner), listName_(listName) {
  SetCaption("Opening List Configuration");
  std::string fieldList;
  ReadMasterListFields(listName_, RecBuffer, fieldList);
  const std::string upper = base::UpperCase(listName_);
  if (upper == "CUSTOMER") {
    SetCaption("Customers - List Tab");
    table_ = "CUST";
    primaryField_ = "CUSTNAME";
  } else if (upper == "SUPPLIER") {
    SetCaption("Suppliers - List Tab");
    table_ = "SUPPLIER";
    primaryField_ = "SUPPNAME";
  }
  BuildControls();
  Fill(fieldList);
  RefreshGrid();
  FitColumns();
  seRecBuffer->SetValue(RecBuffer);
}

// Every field name and label readable in full: the two text columns as wide as their widest text.
void TfrmGridFields::FitColumns() {
  // Both widths start from the heading, so an empty list still shows it in full. The label column
  // is never narrower than 162: a widest label of 90 is raised to 150, and 12 is added as a
  // margin.
  int name = TextWidthForFont(grdFields->Font(), colFieldName->Caption());
  int label = std::max(150, TextWidthForFont(grdFields->Font(), colDisplayLabel->Caption()));
  for (const TFieldRow& row : rows_) {
    name = std::max(name, TextWidthForFont(grdFields->Font(), row.FieldName));
    label = std::max(label, TextWidthForFont(grdFields->Font(), row.DisplayLabel));
  }
  colFieldName->SetWidth(name + 12);
  colDisplayLabel->SetWidth(label + 12);
}

void TfrmGridFields::BuildControls() {
  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsColumns = pcMain->AddPage("Columns", "tsColumns");
  tsAdvanced = pcMain->AddPage("Advanced", "tsAdvanced");
  grdFields = new ui::TDBGrid(this);
  grdFields->SetName("grdFields");
  grdFields->SetParent(tsColumns);
  grdFields->SetAlign(ui::TAlign::alClient);
  // Grid row i stands for rows_[i]. Sorting in the grid would break that link, and the editor
  // handlers would write into the wrong row.
  grdFields->AllowSort = false;
  colFieldName = grdFields->CreateColumn("FieldName", "Field Name", "colFieldName");
  colFieldName->ReadOnly = true;
  colDisplayLabel = grdFields->CreateColumn("DisplayLabel", "Display Label", "colDisplayLabel");
  colVisible = grdFields->CreateColumn("Visible", "Visible", "colVisible");
  colVisible->Kind = ui::TColumnKind::ckPickList;
  colVisible->PickList = {"Yes", "No"};
  colVisible->PropertiesChanged();
  // Typing goes straight into the row, as the rows are what is validated and saved.
  colDisplayLabel->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit& editor) {
    // The focused row can be outside the list, for example when there are no rows, so the index is
    // checked before use.
    const int row = grdFields->FocusedDataRow();
    if (row >= 0 && row < RowCount()) rows_[static_cast<size_t>(row)].DisplayLabel = editor.Text();
  };
  colVisible->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit& editor) {
    const int row = grdFields->FocusedDataRow();
    if (row >= 0 && row < RowCount()) rows_[static_cast<size_t>(row)].Visible = editor.Text();
  };
  lblRecBuffer = new ui::TLabel(this);
  lblRecBuffer->SetName("lblRecBuffer");
  lblRecBuffer->SetParent(tsAdvanced);
  lblRecBuffer->SetCaption("Max number of records before filtering && sorting is switched off");
  lblRecBuffer->SetBounds(8, 12, 320, 16);
  seRecBuffer = new ui::TSpinEdit(this);
  seRecBuffer->SetName("seRecBuffer");
  seRecBuffer->SetParent(tsAdvanced);
  seRecBuffer->SetBounds(8, 32, 100, 21);
  seRecBuffer->Increment = 100;
  // Keeps RecBuffer in step with the spin edit; Write stores the member, not the control's value.
  seRecBuffer->OnChange = [this](ui::TComponent*) { RecBuffer = seRecBuffer->IntValue(); };
  pnlButtons = new ui::TPanel(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetParent(this);
  pnlButtons->SetBounds(0, 0, Width(), 36);
  pnlButtons->SetAlign(ui::TAlign::alBottom);
  btnSaveClose = new ui::TButton(this);
  btnSaveClose->SetName("btnSaveClose");
  btnSaveClose->SetParent(pnlButtons);
  btnSaveClose->SetCaption("&Save && Close");
  btnSaveClose->SetBounds(8, 6, 100, 25);
  btnClose = new ui::TButton(this);
  btnClose->SetName("btnClose");
  btnClose->SetParent(pnlButtons);
  btnClose->SetCaption("&Close");
  btnClose->SetBounds(114, 6, 75, 25);
  btnSaveClose->OnClick = [this](ui::TComponent*) { UserSaveAndClose(); };
  btnClose->OnClick = [this](ui::TComponent*) { UserClose(); };
  // An invalid pending edit vetoes the page change, so the user stays on the row that needs
  // correcting.
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { allow = StorePendingEdit(); };
}

// Copies from rows_ to the grid only; call it after changing rows_ in code.
void TfrmGridFields::RefreshGrid() {
  grdFields->SetRowCount(RowCount());
  for (int i = 0; i < RowCount(); ++i) {
    const TFieldRow& row = rows_[static_cast<size_t>(i)];
    grdFields->SetValue(i, colFieldName, row.FieldName);
    grdFields->SetValue(i, colDisplayLabel, row.DisplayLabel);
    grdFields->SetValue(i, colVisible, row.Visible);
  }
}

// The editor is tested before HideEditor, since afterwards there is nothing left to tell that a
// cell was being edited. The typed text is already in rows_, so this only validates it; after a
// failure the bad value stays there for the user to correct. Returns false when the caller must
// not go on.
bool TfrmGridFields::StorePendingEdit() {
  const bool editing = grdFields->InplaceEditor() != nullptr;
  grdFields->HideEditor();
  if (!editing) return true;
  const int row = grdFields->FocusedDataRow();
  if (row < 0 || row >= RowCount()) return true;
  try {
    ValidateRow(row);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  return true;
}

int TfrmGridFields::FindRow(const std::string& fieldName) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (base::SameText(rows_[i].FieldName, fieldName)) return static_cast<int>(i);
  return -1;
}

// Stored fields come first, in their stored order, and are visible. The table's remaining columns
// follow in table order with a blank label and "No". If the list holds only CUSTNAME, that row is
// "Yes" and every other offered column of CUST is "No".
void TfrmGridFields::Fill(const std::string& fieldList) {
  for (auto& [field, caption] : SplitMasterListFields(fieldList)) rows_.push_back({field, caption, "Yes"});
  if (table_.empty()) return;
  for (const std::string& column : TableColumnNames(table_)) {
    // These columns are not offered for adding, but one that is already in the stored list keeps
    // its row.
    if (column == "CUSTID" || column == "SUPPID" || column == "CURCODE" || column == "FCURRENCY") continue;
    if (FindRow(column) < 0) rows_.push_back({column, "", "No"});
  }
}

// Compares trimmed, upper-cased text, so "no" and " NO " are treated alike. The label rule applies
// to visible rows only, which is why the blank labels Fill gives to unused columns pass.
void TfrmGridFields::ValidateRow(int index) const {
  const TFieldRow& row = rows_.at(static_cast<size_t>(index));
  const std::string field = base::UpperCase(base::Trim(row.FieldName));
  const std::string visible = base::UpperCase(base::Trim(row.Visible));
  if (field == primaryField_ && visible == "NO")
    throw core::EVyxError("Field Name " + row.FieldName + ": This is the primary ID for the " +
                          base::UpperCase(listName_) + " list and must always be visible.");
  if (visible == "YES" && base::Trim(row.DisplayLabel).empty())
    throw core::EVyxError("Field Name " + row.FieldName +
                          ": The Display Label cannot be blank if the column is visible.");
}

// Each visible row becomes one item such as CUSTNAME;Customer;, and the items are joined as comma
// text, the form Fill reads back. Hidden rows are left out together with their labels, so a column
// hidden and saved returns with a blank label next time.
std::string TfrmGridFields::BuildFieldList() const {
  base::TStringList items;
  for (const TFieldRow& row : rows_)
    if (base::UpperCase(base::Trim(row.Visible)) == "YES") items.Add(row.FieldName + ";" + row.DisplayLabel + ";");
  return items.CommaText();
}

void TfrmGridFields::Write(const std::string& fieldList) {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  // The two statements differ in how they name the list; FIELDLIST and RECBUFFER are parameters of
  // both and are set once after the branch.
  if (core::ValueExistsInTable("MASTERLISTS", "MASTERLIST", listName_, false)) {
    // The same case-blind match as the existence test, so an existing row is never duplicated.
    q.SQL.SetText(
        "update masterlists set FIELDLIST=:FIELDLIST, RECBUFFER=:RECBUFFER where upper(MASTERLIST)=:UPPERNAME");
    q.ParamByName("UPPERNAME").SetAsString(base::UpperCase(listName_));
  } else {
    q.SQL.SetText(
        "insert into masterlists (MASTERLIST, FIELDLIST, RECBUFFER) values(:MASTERLIST, :FIELDLIST, :RECBUFFER)");
    q.ParamByName("MASTERLIST").SetAsString(listName_);
  }
  q.ParamByName("FIELDLIST").SetAsString(fieldList);
  q.ParamByName("RECBUFFER").SetAsInteger(RecBuffer);
  q.ExecSQL();
}

// Nothing is written until the pending edit, every row and the column names have passed. Any
// exception, including one from the database, is shown and leaves the dialog open with the edits
// intact.
bool TfrmGridFields::UserSaveAndClose() {
  if (!StorePendingEdit()) return false;
  try {
    std::vector<std::string> visibleFields;
    for (int i = 0; i < RowCount(); ++i) {
      // StorePendingEdit looked only at the focused row, and only if its editor was open, so all
      // rows are checked again here.
      ValidateRow(i);
      if (base::UpperCase(base::Trim(rows_[static_cast<size_t>(i)].Visible)) == "YES")
        visibleFields.push_back(rows_[static_cast<size_t>(i)].FieldName);
    }
    // The list screens put these names into their SELECT: only real columns of the table may go there.
    if (!table_.empty()) CheckFieldsAreColumns(table_, visibleFields);
    Write(BuildFieldList());
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  SetModalResult(ui::mrOk);
  Close();
  return true;
}

// Closing without saving still refuses while the cell being edited is invalid. Other changes in
// rows_ are discarded with the form.
void TfrmGridFields::UserClose() {
  if (!StorePendingEdit()) return;
  SetModalResult(ui::mrCancel);
  Close();
}

// The form is created without an owner, so nothing else would free it: it must be released here
// once the modal loop has ended.
bool ShowListFieldEditor(const std::string& listName) {
  auto* form = ui::Create<TfrmGridFields>(nullptr, listName);
  form->ShowModal();
  form->Release();
  return true;
}

}  // namespace coreui
