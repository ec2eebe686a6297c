/*
 * Builds the common frame of a code-table screen and keeps one chosen key in a column of SETUP. A
 * derived screen calls BuildFrame first, which creates the controls and ties the data source to
 * its dataset, then FinishFrame, which binds the grid and wires the remaining handlers. New, Set
 * As Default and closing go through PostPending, so a refused post stops them. The free functions
 * at the end serve payment-terms tables with card columns.
 */
#include "core/ui/screens/setup_table_form.h"

#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

TSetupTableForm::TSetupTableForm(ui::TComponent* owner) : TVyxForm(owner) {
  SetBounds(0, 0, 720, 420);
  SetPosition(ui::TPosition::poMainFormCenter);
}

void TSetupTableForm::BuildFrame(const std::string& defaultCaption, db::TDataSet& data, ui::TWinControl* gridParent) {
  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  lblDefaultCaption = MakeLabel(this, pnlButtons, "lblDefaultCaption", defaultCaption, 8, 12, 140);
  lblDefault = MakeLabel(this, pnlButtons, "lblDefault", "", 150, 12, 100);
  int left = 256;
  // Places the buttons 90 apart and 86 wide: they start at 256, 346, 436, 526 and 616, so the last
  // ends at 702, inside the form's 720.
  auto button = [&](const std::string& name, const std::string& caption) {
    auto* b = MakeButton(this, pnlButtons, name, caption, "", left, 8, 86);
    left += 90;
    return b;
  };
  btnNew = button("btnNew", "&New");
  btnCancel = button("btnCancel", "&Cancel");
  btnDelete = button("btnDelete", "&Delete");
  btnSetDefault = button("btnSetDefault", "&Set As Default");
  btnClose = button("btnClose", "&Close");
  ds.SetDataSet(&data);
  grid = ui::Create<ui::TDBGrid>(this);
  grid->SetName("grid");
  grid->SetParent(gridParent ? gridParent : this);
  grid->SetAlign(ui::TAlign::alClient);
  // The New and Cancel handlers hold a reference to the dataset, so it must live as long as they
  // can be clicked.
  btnNew->OnClick = [this, &data](ui::TComponent*) {
    if (PostPending()) data.Append();
  };
  btnCancel->OnClick = [&data](ui::TComponent*) {
    if (data.IsEditing()) data.Cancel();
  };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
}

void TSetupTableForm::btnSetDefaultClick() {
  // The post comes before the key is read, so a row just typed in is stored before SETUP refers to
  // it.
  if (defaultColumn_.empty() || !PostPending() || CurrentKey().empty()) return;
  WriteDefault(defaultColumn_, CurrentKey());
}

void TSetupTableForm::FinishFrame(const std::string& defaultColumn) {
  defaultColumn_ = defaultColumn;
  grid->SetDataSource(&ds);
  if (!defaultColumn.empty()) lblDefault->SetCaption(ReadDefault(defaultColumn));
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnSetDefault->OnClick = [this](ui::TComponent*) { btnSetDefaultClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };
}

bool TSetupTableForm::PostPending() {
  db::TDataSet* data = ds.DataSet();
  // A data source without a dataset has nothing pending and counts as posted, so the screen can
  // still close.
  return !data || PostShowingError(*data);
}

std::string TSetupTableForm::ReadDefault(const std::string& column) const {
  // A column name cannot be a SQL parameter, so it is joined into the text; WriteDefault does the
  // same and binds just the value.
  return core::RoutineFirstText("SELECT " + column + " FROM SETUP");
}

bool TSetupTableForm::IsDefault(const std::string& column) const {
  const std::string key = base::Trim(CurrentKey());
  // Blanks around either text do not matter, and an empty key is no default even when the SETUP
  // column is empty too.
  return !key.empty() && key == base::Trim(ReadDefault(column));
}

void TSetupTableForm::WriteDefault(const std::string& column, const std::string& value) {
  core::ExecRoutineSql("UPDATE SETUP SET " + column + " = :v", {{"v", value}});
  lblDefault->SetCaption(value);
}

// Changes field values without calling Edit or Post; both are left to the caller.
void ApplyCardTermsTick(db::TDataSet& terms, const std::string& prefix, bool on) {
  if (on) {
    terms.FieldByName("TERMDAYS").SetAsInteger(0);
    terms.FieldByName("EOM").SetAsString("F");
    terms.FieldByName("DISCPERCENT").SetAsFloat(0);
    terms.FieldByName("DISCDAYS").SetAsInteger(0);
  } else {
    terms.FieldByName(prefix + "BANKCODE").Clear();
    terms.FieldByName(prefix + "PTYPE").Clear();
  }
}

void ShowCardTermsState(ui::TDBGrid& grid, ui::TControl& cardPanel, bool card) {
  for (const char* field : {"TERMDAYS", "EOM", "DISCPERCENT", "DISCDAYS"})
    if (ui::TGridColumn* column = grid.ColumnByFieldName(field)) column->ReadOnly = card;
  cardPanel.SetVisible(card);
}

}  // namespace coreui
