/*
 * Holds the building blocks that the read-only inquiry screens share: controls, a memory table
 * tied to grid columns, SQL for a subcontracted sequence, the sequence panel and grid output. A
 * screen makes its grid with ReadOnlyGrid, defines fields and columns together with DefineRows,
 * then fills rows with AppendFields and posts them itself. ShowSequencePanel reads a row whose
 * columns carry the same prefix that its query was built with.
 */
#include "areas/mrp/schedule/inquiry_rows.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_output.h"
#include "platform/base/format_float.h"

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"

namespace mrp {

ui::TEdit* ReadOnlyEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  // The parent's owner also owns the edit, so it is found by name on the form; a parent without an
  // owner takes that part itself.
  ui::TComponent* owner = parent->Owner() ? parent->Owner() : parent;
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, parent, name, left, top, width, 22);
  edit->SetReadOnly(true);
  return edit;
}

// The size comes from the owner's present width and height, so the form's bounds must be set
// first.
ui::TDBGrid* ReadOnlyGrid(ui::TForm* owner, const std::string& name, db::TDataSource& source, int top,
                          const std::string& keyField) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(owner);
  grid->SetBounds(8, top, owner->Width() - 16, owner->Height() - top - 8);
  grid->ReadOnly = true;
  grid->KeyFieldName = keyField;
  grid->SetDataSource(&source);
  return grid;
}

ui::TButton* CloseButton(ui::TForm* form, const std::string& caption, int left) {
  ui::TButton* button = coreui::MakeButton(form, form, "btnClose", caption, "", left, 8, 80);
  // A modal form ends through its modal result, another one through Close.
  button->OnClick = [form](ui::TComponent*) { form->IsModal() ? form->SetModalResult(ui::mrCancel) : form->Close(); };
  return button;
}

void DefineRows(db::TMemData& data, ui::TDBGrid& grid, std::initializer_list<TRowColumnDef> columns) {
  // Noted before the table opens, because opening may itself add columns. Columns that a grid
  // already had are kept and the new ones are added after them.
  const bool ownColumnsOnly = grid.ColumnCount() == 0;
  for (const TRowColumnDef& c : columns) data.FieldDefs.Add(c.field, c.type, c.size);
  data.CreateDataSet();
  // Opening the table gives a bound grid a column per field; the defined columns take their place.
  if (ownColumnsOnly) grid.ClearColumns();
  for (const TRowColumnDef& c : columns)
    grid.CreateColumn(c.field, c.caption ? c.caption : c.field)->SetVisible(c.caption != nullptr);
}

// The new row is left open so that the caller can set further fields, and the caller must post it.
// Each name must exist in both tables.
void AppendFields(db::TMemData& data, db::TDataSet& source, std::initializer_list<const char*> fields) {
  data.Append();
  for (const char* f : fields) data.FieldByName(f).SetAsVariant(source.FieldByName(f).Value());
}

double NumOrZero(db::TDataSet& data, const char* field) {
  db::TField& f = data.FieldByName(field);
  return f.IsNull() ? 0 : f.AsFloat();
}

// The prefix becomes part of the column names, so "FIRSTSEQ_" yields FIRSTSEQ_STAGE; it is not
// quoted and must be plain identifier text. The ordering with "first 1" takes the job's lowest
// STAGE. A sequence without a jobdetl row drops out through the inner join, so the result can be
// empty.
std::string SubconSequenceSql(const std::string& prefix, const std::string& jobNo) {
  return "select first 1 jd.suppname SUPPNAME, coalesce(S.STAGE,'') " + prefix + "STAGE, coalesce(S.PROCESS_ID,'') " +
         prefix + "PROCESS_ID, coalesce(S.WORKCENTERNAME,'') " + prefix +
         "WORKCENTERNAME from   STAGE S left outer join   WORKCENTER WC on (WC.WORKCENTERNAME = S.WORKCENTERNAME) "
         "join jobdetl jd on jd.jobdetno = s.refno where   S.JOBNO = " +
         core::SqlStr(jobNo) + " order by S.STAGE";
}

TfrmSequencePanel::TfrmSequencePanel(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSequencePanel");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  OnDeactivate = [this](ui::TComponent*) { Close(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    action = ui::TCloseAction::caFree;
    // Grid is set only after construction, hence the null test.
    if (Grid && Grid->CanFocus()) Grid->SetFocus();
  };
}

TfrmSequencePanel* ShowSequencePanel(ui::TForm* owner, ui::TGridColumn* column, const std::string& title,
                                     db::TDataSet& sequence, const std::string& prefix, bool subcontracted) {
  auto text = [&](const std::string& field) { return sequence.FieldByName(field).AsString(); };
  std::vector<std::pair<std::string, std::string>> values;
  bool queueFull = false;
  if (subcontracted) {
    values = {{"Sequence", text(prefix + "STAGE")},
              {"Process ID", text(prefix + "PROCESS_ID")},
              {"Subcon ID", text(prefix + "WORKCENTERNAME")},
              {"Supplier", text("SUPPNAME")}};
  } else {
    const double buffer = NumOrZero(sequence, (prefix + "WC_BUFFERDAYS").c_str());
    const double queue = NumOrZero(sequence, (prefix + "WC_Q_TOT_DAYS").c_str());
    // A buffer equal to the queue already counts as full: 2 against 2 turns red, 3 against 2 does
    // not. Anything but "F" in WC_QCONTROL, blank included, means the queue is controlled.
    queueFull = text(prefix + "WC_QCONTROL") != "F" && !(buffer > queue);
    values = {{"Sequence", text(prefix + "STAGE")},
              {"Process ID", text(prefix + "PROCESS_ID")},
              {"Work Center", text(prefix + "WORKCENTERNAME")},
              {"Buffer Days", base::FormatFloat("##0.00", buffer)},
              {"Queue Days", base::FormatFloat("##0.00", queue)}};
  }
  // A panel still closing gives up its name to the next one.
  if (ui::TComponent* closing = owner->FindComponent("frmSequencePanel")) closing->SetName("");
  auto* panel = ui::Create<TfrmSequencePanel>(owner);
  panel->Grid = column->Grid();
  panel->SetCaption(title);
  coreui::MakeLabel(panel, panel, "lblTitle", title, 8, 4, 200);
  int top = 26;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string n = std::to_string(i);
    panel->Captions.push_back(coreui::MakeLabel(panel, panel, "lblValue" + n, values[i].first, 8, top + 3, 80));
    panel->Values.push_back(ReadOnlyEdit(panel, panel, "edtValue" + n, 92, top, 180));
    panel->Values.back()->SetText(values[i].second);
    top += 26;
  }
  // Relies on Queue Days being the last value of the in-house list; a value added after it would
  // take the red instead.
  if (queueFull) panel->Values.back()->SetFontColor(ui::clRed);
  // 284 is the edits' right edge, 92 + 180, plus a margin of 12. The height follows the rows: five
  // give 26 + 5 x 26 + 6 = 162.
  const ui::TPoint at = UnderCell(column, 284);
  panel->SetBounds(at.X, at.Y, 284, top + 6);
  panel->Show();
  return panel;
}

// Works by exclusion: the named fields and the hidden columns are gathered in one list that the
// output leaves out.
void OutputVisibleColumns(ui::TDBGrid& grid, const std::string& title, std::initializer_list<const char*> leftOut) {
  base::TStringList excluded;
  for (const char* field : leftOut) excluded.Add(field);
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (!grid.Columns(i)->Visible()) excluded.Add(grid.Columns(i)->FieldName());
  coreui::TFrmGridOutput::Execute(&grid, title, &excluded);
}

}  // namespace mrp
