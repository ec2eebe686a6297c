/*
 * Builds and applies the text that says which panels of the jobs form and which columns of its
 * job-line grid are visible. Recording stores the grid columns' lines in one text shared by the
 * whole program. The default text joins fixed panel lines, that recording, and lines worked out
 * from the form's job type and dimension setting. Applying a text goes through its lines in order,
 * so a later line for the same name wins. Record first, or the default text has no recorded
 * columns.
 */
#include "core/ui/jobs/jobs_layout_text.h"

#include <set>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "platform/base/string_list.h"

namespace coreui {

namespace {
std::string& RecordedColumns() {
  static std::string text;
  return text;
}
std::string Line(const std::string& name, bool visible) {
  return name + ";" + (visible ? "True" : "False") + ";\r";
}
}  // namespace

const std::string& RecordedJobsColumnConfig() { return RecordedColumns(); }

void GetDefaultJobsScreenConfig(TfrmJobsBase& form, std::string& text) {
  text.clear();
  for (const char* panel : {"Taxandservicepanel", "GroupBox2", "taxpanel", "ServicePanel", "profitPanel",
                            "pricePanel", "valuesPanel", "gbFixedPrice"})
    text += Line(panel, true);
  text += Line("dbJobDetlJOBNO", false);
  // Placed after the fixed JOBNO line, so a recorded state of that column overrides the False, and
  // before the computed lines, which win over a recorded dbJobDetlCONSTANT.
  text += RecordedColumns();
  const bool stages = core::TJobUtils::JobTypeUsesStages(form.ShownJobType());
  text += Line("dbJobDetlStage", stages) + Line("dbJobDetlStageWC", stages);
  const bool dims = form.UseDimsValue() == "T";
  text += Line("dbJobDetlQLENGTH", dims) + Line("dbJobDetlQWIDTH", dims) + Line("dbJobDetlCONSTANT", dims);
}

// Without a form the caller's text is left as it was, not cleared.
void GetDefaultJobsScreenConfig(std::string& text) {
  if (TfrmJobsBase* form = JobsForm()) GetDefaultJobsScreenConfig(*form, text);
}

void BuildJobsGridColumnConfig(TfrmJobsBase& form) {
  // The stage, width and length columns get computed lines in the default text instead; the three
  // FX columns get none, so applying the default leaves them alone.
  static const std::set<std::string> left = {"dbJobDetlQWIDTH",          "dbJobDetlQLENGTH",
                                             "dbJobDetlStage",           "dbJobDetlStageWC",
                                             "dbJobDetlColumnFXUNITPRCE", "dbJobDetlColumnFXEXTPRICE",
                                             "dbJobDetlColumnFXTAX"};
  std::string& text = RecordedColumns();
  text.clear();
  for (int i = 0; i < form.dbJobDetl->ColumnCount(); ++i) {
    ui::TGridColumn* column = form.dbJobDetl->Columns(i);
    if (!left.count(column->Name())) text += Line(column->Name(), column->Visible());
  }
}

void BuildJobsGridColumnConfig() {
  if (TfrmJobsBase* form = JobsForm()) BuildJobsGridColumnConfig(*form);
}

void ApplyJobsScreenConfig(TfrmJobsBase& form, const std::string& text) {
  if (text.empty()) return;
  base::TStringList lines;
  lines.SetText(text);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const std::string name = core::TVyxUtils::GetDelimitedField(line, 1);
    // The comparison is exact: "true", "1" or a missing second field hides the component.
    const bool visible = core::TVyxUtils::GetDelimitedField(line, 2) == "True";
    if (name.empty()) continue;
    ui::TComponent* component = form.FindComponent(name);
    if (!component) component = form.dbJobDetl->FindColumn(name);
    if (!component) continue;
    if (IsDataGridColumnClass(component->ClassName())) {
      static_cast<ui::TGridColumn*>(component)->SetVisible(visible);
    } else if (auto* control = dynamic_cast<ui::TControl*>(component)) {
      control->SetVisible(visible);
    }
  }
}

void ApplyJobsScreenConfig(const std::string& text) {
  if (TfrmJobsBase* form = JobsForm()) ApplyJobsScreenConfig(*form, text);
}

}  // namespace coreui
