/*
 * Shows the rows of one query in a read-only grid and lets the user pick one. The button and a
 * double-click both go through Select(), which has the derived class copy the row in TakeRow and
 * then answers OK. The constructor sets the query's text without opening it, so qryRows must be
 * opened before a row can be picked.
 */
#include "apps/brulrpt/pick_dialog.h"

#include "apps/brulrpt/rpt_controls.h"

namespace brulrpt {

TPickDialog::TPickDialog(db::TDatabase& database, const std::string& name, const std::string& caption,
                         const std::string& sql, const std::vector<std::pair<std::string, std::string>>& columns,
                         int width, int height, ui::TComponent* owner)
    : ui::TForm(owner) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(width);
  SetClientHeight(height);
  qryRows.SetDatabase(&database);
  qryRows.SQL.SetText(sql);
  dsRows.SetDataSet(&qryRows);
  grdRows = controls::Make<ui::TDBGrid>(this, this, "grdRows", 8, 8, width - 16, height - 50);
  grdRows->SetDataSource(&dsRows);
  grdRows->ReadOnly = true;
  for (const auto& [field, title] : columns) grdRows->CreateColumn(field, title);
  grdRows->OnDblClick = [this](ui::TComponent*) { Select(); };
  btnSelect = controls::MakeCaptioned<ui::TButton>(this, this, "btnSelect", "Select", width - 164, height - 34, 75, 25);
  btnSelect->SetHint("Select the highlighted record");
  btnSelect->OnClick = [this](ui::TComponent*) { Select(); };
  btnCancel = controls::MakeCaptioned<ui::TButton>(this, this, "btnCancel", "Cancel", width - 83, height - 34, 75, 25);
  btnCancel->SetHint("Exit without making a selection");
  // Cancelling ends the dialog through the button's own result, so TakeRow is not called.
  btnCancel->SetModalResult(ui::mrCancel);
}

// With a closed or empty query nothing happens and the dialog stays open, so TakeRow can count on
// a current row.
void TPickDialog::Select() {
  if (!qryRows.Active() || qryRows.IsEmpty()) return;
  TakeRow();
  SetModalResult(ui::mrOk);
}

}  // namespace brulrpt
