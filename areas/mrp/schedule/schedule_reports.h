#pragma once
// What the printed shop schedules share: the landscape Letter page with its header (title, print date and
// time, "Page:" n "of" m), the column heads over their fields, and the printing itself.
#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/reports/report_groups.h"

#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace rpt {
class TppBand;
class TppLabel;
}
namespace ui {
class TCheckBox;
class TComponent;
class TForm;
class TGroupBox;
class TRadioButton;
class TWinControl;
}

namespace mrp {

inline constexpr const char* kScheduleHours = "0.00;-0.00";
inline constexpr const char* kScheduleQty = "0.##;-0.##";
inline constexpr const char* kScheduleDate = "mm/dd/yyyy";

// One column of a schedule: its field, head, place and width in millimetres, and the format of a number.
struct TScheduleColumn {
  const char* field;
  const char* caption;
  int left, width;
  const char* format = nullptr;  // a number's or kScheduleDate
};

// Landscape Letter on the pipeline, with the header: the title label (named ppTitle), "Print Date:", "Print
// Time:" and "Page:" n "of" m at the right. The header is headHeight millimetres high.
void PlaceScheduleHeader(rpt::TppReport& report, rpt::TppDBPipeline& pipeline, const std::string& title,
                         int headHeight);
// The heads of the columns at `top` in the band, and their fields in the detail band; numbers right-aligned.
void PlaceScheduleColumns(rpt::TppBand& heads, int top, rpt::TppBand& detail, rpt::TppDBPipeline& pipeline,
                          const std::vector<TScheduleColumn>& columns);
// The caption of the report's label of that name, when its layout has one.
void SetReportLabel(rpt::TppReport& report, const std::string& name, const std::string& caption);
void ShowReportComponent(rpt::TppReport& report, const std::string& name, bool visible);
// The selection screens' framed groups and the boxes and radios in them (20 pixels high).
ui::TGroupBox* SelectionGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                              const std::string& caption, int left, int top, int width, int height);
ui::TCheckBox* GroupCheck(ui::TComponent* owner, ui::TGroupBox* group, const std::string& name,
                          const std::string& caption, int left, int top, int width);
ui::TRadioButton* GroupRadio(ui::TComponent* owner, ui::TGroupBox* group, const std::string& name,
                             const std::string& caption, int left, int top, int width);
// The " Sort Option " of the sequence schedules: "By Job Start Date" (chosen) or "By Job Finish Date".
struct TJobDateSort {
  ui::TGroupBox* Box;
  ui::TRadioButton *ByStart, *ByFinish;
};
TJobDateSort MakeJobDateSort(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption, int top);

// The " Job Status " of the sequence schedules: "Some" of NEW, QUOTED, ORDERED, RELEASED, FINISHED and
// INVOICED, or "All" of them.
struct TJobStatusChoice {
  std::unique_ptr<jobs::TModeRadios> Group;
  std::unique_ptr<jobs::TCheckListPart> List;
};
TJobStatusChoice MakeJobStatusChoice(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption,
                                     int left, int top);
// " and A.JOBSTATS in( ... )" of the statuses chosen.
std::string JobStatusCondition(const jobs::TModeRadios& group, jobs::TCheckListPart& list);

// The first column of every row of the statement, as text: the lists the selections offer.
std::vector<std::string> ColumnTexts(const std::string& sql);
// Prints through the report's own template when Reports holds one, else its built-in layout.
void PrintSchedule(rpt::TppReport& report, ui::TForm* screen);

}  // namespace mrp
