/*
 * Lets the user choose which panels and line columns of a job form are visible for one job type,
 * and stores the choice as text in JOBTYPE.CTLFIL. Setup must run first: it reads the current
 * visibility from the form into inspector rows and remembers the job type and class group that
 * both buttons use. Saving writes the rows as text and keeps that text as the result, while going
 * back to the default leaves the result empty.
 */
#include "core/ui/sales/jt_scr_config.h"

#include <exception>
#include <set>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/sales/job_type_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

struct TScrConfigPanel {
  const char* caption;
  const char* name;
};
constexpr TScrConfigPanel kScrConfigPanels[] = {
    {"TaxandService", "Taxandservicepanel"}, {"Customer", "GroupBox2"},        {"Tax Only", "taxpanel"},
    {"Service Only", "ServicePanel"},        {"Costs & Profit", "profitPanel"}, {"Price & tax", "pricePanel"},
    {"Both Prices & Costs", "valuesPanel"},  {"Fixed Pricing", "gbFixedPrice"}};

bool IsForeignCurrencyColumn(const std::string& name) {
  return name == "dbJobDetlColumnFXUNITPRCE" || name == "dbJobDetlColumnFXEXTPRICE" || name == "dbJobDetlColumnFXTAX";
}

// The value is the text "True" or "False", not a boolean, because it has to equal CheckedValue or
// UncheckedValue and ConfigText compares it as text.
ui::TInspectorRow ObjectRow(const std::string& name, const std::string& caption, bool visible) {
  ui::TInspectorRow row;
  row.Name = name;
  row.Caption = caption;
  row.Kind = ui::TInspectorRowKind::irCheck;
  row.CheckedValue = "True";
  row.UncheckedValue = "False";
  row.Value = base::Variant(std::string(visible ? "True" : "False"));
  return row;
}

ui::TInspectorRow CategoryRow(const std::string& caption) {
  ui::TInspectorRow row;
  row.Name = caption;
  row.Caption = caption;
  row.Kind = ui::TInspectorRowKind::irCategory;
  return row;
}

}  // namespace

TfrmJTScrConfig::TfrmJTScrConfig(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmJTScrConfig");
  SetCaption("Job Type Screen Configuration");
  SetBounds(0, 0, 420, 560);
  SetPosition(ui::TPosition::poMainFormCenter);
  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnDefault = MakeButton(this, pnlButtons, "btnDefault", "Set to &Default", "", 8, 8, 120);
  btnSave = MakeButton(this, pnlButtons, "btnSave", "&Save && Close", "", 286, 8, 120);
  inspector = ui::Create<ui::TInspector>(this);
  inspector->SetName("inspector");
  inspector->SetParent(this);
  inspector->SetAlign(ui::TAlign::alClient);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnDefault->OnClick = [this](ui::TComponent*) { btnDefaultClick(); };
}

void TfrmJTScrConfig::Setup(TfrmJobsBase& form, ui::TDBGrid& lines, const std::string& jobType) {
  jobType_ = jobType;
  result_.clear();
  const std::string current = core::RoutineFirstText("SELECT CTLFIL FROM JOBTYPE WHERE JOBTYPE = :t", {{"t", jobType}});
  // Going back to the default is offered only when the job type has a stored configuration.
  btnDefault->SetVisible(!current.empty());
  inspector->ClearRows();
  inspector->AddRow(CategoryRow("Job Header"));
  for (const TScrConfigPanel& panel : kScrConfigPanels) {
    auto* control = dynamic_cast<ui::TControl*>(form.FindComponent(panel.name));
    // A panel the form does not have gives a null control; its row is still added, unticked.
    inspector->AddRow(ObjectRow(panel.name, panel.caption, control && control->Visible()));
  }
  inspector->AddRow(CategoryRow("Job Detail"));
  for (int i = 0; i < lines.ColumnCount(); ++i) {
    ui::TGridColumn* column = lines.Columns(i);
    // A column skipped here gets no row, so it is missing from the saved text too.
    if (IsForeignCurrencyColumn(column->Name())) continue;
    inspector->AddRow(ObjectRow(column->Name(), column->DisplayCaption(), column->Visible()));
  }
  classGroup_ = core::TJobUtils::GetJobTypeClassGroup(jobType);
  // Locked objects take the value fixed for the class group, whatever the form shows now. Their
  // rows are hidden but not removed, so ConfigText still writes them with that value.
  for (int i = 0; i < inspector->RowCount(); ++i) {
    ui::TInspectorRow& row = inspector->Rows(i);
    if (row.Kind == ui::TInspectorRowKind::irCategory) continue;
    if (!core::TJobTypeUtils::IsScreenObjectLocked(classGroup_, row.Name)) continue;
    const bool value = core::TJobTypeUtils::LockedObjectValue(classGroup_, row.Name);
    row.Value = base::Variant(std::string(value ? "True" : "False"));
    row.Visible = false;
  }
}

std::string TfrmJTScrConfig::ConfigText() {
  std::string text;
  for (int i = 0; i < inspector->RowCount(); ++i) {
    const ui::TInspectorRow& row = inspector->Rows(i);
    if (row.Kind == ui::TInspectorRowKind::irCategory) continue;
    // A grey tick counts as unticked.
    const std::string value = inspector->RowValue(i).AsString() == "True" ? "True" : "False";
    // Each object becomes its name and value, closed by a carriage return: a ticked Customer row
    // gives "GroupBox2;True;" and then \r.
    text += row.Name + ";" + value + ";\r";
  }
  return text;
}

void TfrmJTScrConfig::btnSaveClick() {
  const std::string text = ConfigText();
  // The result and the modal result are set only after the update, so an exception here leaves the
  // dialog without a new result.
  core::ExecRoutineSql("update JOBTYPE set CTLFIL = :Filter where JOBTYPE = :PKey",
                       {{"Filter", text}, {"PKey", jobType_}});
  ui::InformationBox("Screen Configuration saved");
  result_ = text;
  SetModalResult(ui::mrOk);
}

void TfrmJTScrConfig::btnDefaultClick() {
  if (ui::MessageDlg("Are you sure you wish to return to the default setting?", ui::TMsgDlgType::mtInformation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  base::TStringList defaults;
  core::TJobTypeUtils::GetJobtypeDefaultObjStrList(classGroup_, defaults);
  if (!defaults.IsEmpty()) {
    try {
      const std::string text = defaults.Text();
      // A list of nothing but blank lines passes the IsEmpty test yet trims to nothing, and is
      // then stored as NULL instead of as line breaks.
      core::ExecRoutineSql("update JOBTYPE set CTLFIL = :CTLFIL where JOBTYPE = :JOBTYPE ",
                           {{"CTLFIL", base::Trim(text).empty() ? base::Variant::Null() : base::Variant(text)},
                            {"JOBTYPE", jobType_}});
    } catch (const std::exception& e) {
      core::ShowErrorBox(std::string("Error while setting default object visibility: ") + "\r\r" + e.what());
      // After a failed update the dialog stays open, with the configuration rows as they were.
      return;
    }
  }
  // ShowJTScrConfig then returns empty text, the same as when the dialog is closed without saving.
  result_.clear();
  SetModalResult(ui::mrCancel);
}

std::string ShowJTScrConfig(TfrmJobsBase& form, ui::TDBGrid& lines, const std::string& jobType) {
  // The dialog has no owner, so both the normal path and the catch have to free it. The result is
  // copied out first because it is lost with the dialog.
  auto* dialog = ui::Create<TfrmJTScrConfig>(nullptr);
  std::string result;
  try {
    dialog->Setup(form, lines, jobType);
    dialog->ShowModal();
    result = dialog->Result();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  return result;
}

}  // namespace coreui
