#include "areas/mrp/schedule/schedule_reports.h"

#include "areas/jobs/reports/report_groups.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

void PlaceScheduleHeader(rpt::TppReport& r, rpt::TppDBPipeline& pipeline, const std::string& title,
                         int headHeight) {
  r.AddPipeline(&pipeline);
  r.SetDataPipeline(&pipeline);
  r.PrintSetup.SetPaperName("Letter");
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = headHeight * 1000;
  Label(h, "ppTitle", title, 0, 0, 150).Font.Size = 14;
  const std::pair<const char*, rpt::TppVarType> stamps[] = {{"Print Date:", rpt::TppVarType::vtDate},
                                                           {"Print Time:", rpt::TppVarType::vtTime},
                                                           {"Page:", rpt::TppVarType::vtPageSet}};
  int top = 0;
  for (const auto& [caption, kind] : stamps) {
    const std::string name = kind == rpt::TppVarType::vtDate   ? "PrintDate"
                             : kind == rpt::TppVarType::vtTime ? "PrintTime"
                                                               : "Page";
    Label(h, "ppLbl" + name, caption, 200, top, 22);
    Put<rpt::TppSystemVariable>(h, "pp" + name, 224, top, 30).VarType = static_cast<int>(kind);
    top += 5;
  }
}

void PlaceScheduleColumns(rpt::TppBand& heads, int top, rpt::TppBand& detail, rpt::TppDBPipeline& pipeline,
                          const std::vector<TScheduleColumn>& columns) {
  for (const TScheduleColumn& c : columns) {
    auto& head = Label(heads, std::string("ppLbl") + c.field, c.caption, c.left, top, c.width);
    auto& text = Field(detail, std::string("pp") + c.field, pipeline, c.field, c.left, 0, c.width);
    if (!c.format) continue;
    text.DisplayFormat = c.format;
    if (std::string(c.format) != kScheduleDate)
      text.TextAlignment = head.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
}

void SetReportLabel(rpt::TppReport& report, const std::string& name, const std::string& caption) {
  if (auto* label = dynamic_cast<rpt::TppLabel*>(report.FindComponent(name))) label->Caption = caption;
}

void ShowReportComponent(rpt::TppReport& report, const std::string& name, bool visible) {
  if (rpt::TppComponent* c = report.FindComponent(name)) c->Visible = visible;
}

ui::TGroupBox* SelectionGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                              const std::string& caption, int left, int top, int width, int height) {
  auto* group = ui::Create<ui::TGroupBox>(owner);
  group->SetName(name);
  group->SetParent(parent);
  group->SetCaption(caption);
  group->SetBounds(left, top, width, height);
  return group;
}

namespace {

template <class T>
T* InGroup(ui::TComponent* owner, ui::TGroupBox* group, const std::string& name, const std::string& caption, int left,
           int top, int width) {
  auto* control = ui::Create<T>(owner);
  control->SetName(name);
  control->SetParent(group);
  control->SetCaption(caption);
  control->SetBounds(left, top, width, 20);
  return control;
}

}  // namespace

ui::TCheckBox* GroupCheck(ui::TComponent* owner, ui::TGroupBox* group, const std::string& name,
                          const std::string& caption, int left, int top, int width) {
  return InGroup<ui::TCheckBox>(owner, group, name, caption, left, top, width);
}

ui::TRadioButton* GroupRadio(ui::TComponent* owner, ui::TGroupBox* group, const std::string& name,
                             const std::string& caption, int left, int top, int width) {
  return InGroup<ui::TRadioButton>(owner, group, name, caption, left, top, width);
}

TJobDateSort MakeJobDateSort(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption, int top) {
  TJobDateSort sort;
  sort.Box = SelectionGroup(owner, parent, "gbSort", caption, 8, top, 548, 50);
  sort.ByStart = GroupRadio(owner, sort.Box, "rbJobStart", "By Job Start Date", 12, 20, 160);
  sort.ByFinish = GroupRadio(owner, sort.Box, "rbJobFinish", "By Job Finish Date", 200, 20, 160);
  sort.ByStart->SetChecked(true);
  return sort;
}

TJobStatusChoice MakeJobStatusChoice(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption,
                                     int left, int top) {
  TJobStatusChoice choice;
  choice.Group = std::make_unique<jobs::TModeRadios>(owner, parent, "gbJobStatus", caption, "rbJobStatus",
                                                     std::vector<jobs::TTrxnRange>{jobs::trSome, jobs::trAll}, left,
                                                     top, 270, 220);
  choice.List = std::make_unique<jobs::TCheckListPart>(owner, *choice.Group, "cklJobStatus", "rbStatusInclude",
                                                       "rbStatusExclude");
  choice.List->Fill({"NEW", "QUOTED", "ORDERED", "RELEASED", "FINISHED", "INVOICED"});
  jobs::TCheckListPart* list = choice.List.get();
  choice.Group->OnChange = [list](jobs::TTrxnRange mode) { list->Panel->SetVisible(mode == jobs::trSome); };
  return choice;
}

std::string JobStatusCondition(const jobs::TModeRadios& group, jobs::TCheckListPart& list) {
  if (group.Mode() == jobs::trSome) return " and A.JOBSTATS in( " + list.SqlList() + " )";
  return " and A.JOBSTATS in ('NEW', 'QUOTED', 'RELEASED', 'FINISHED', 'INVOICED', 'ORDERED')";
}

std::vector<std::string> ColumnTexts(const std::string& sql) {
  std::vector<std::string> texts;
  for (auto q = core::OpenRoutineQuery(sql); !q->Eof(); q->Next()) texts.push_back(q->Fields(0).AsString());
  return texts;
}

void PrintSchedule(rpt::TppReport& report, ui::TForm* screen) { jobs::PrintJobReport(report, screen); }

}  // namespace mrp
