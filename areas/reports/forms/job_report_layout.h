#pragma once
// The parts the print forms' layouts share: the print stamp of the heading, a row of column captions and a
// calculated variable.
#include <string>
#include <vector>

#include "core/ui/reports/print_layout.h"

namespace reports {

struct TColumnCaption {
  const char* Name;
  const char* Caption;
  int Left, Width;
};

// "Print Date:", "Print Time:" and "Page:" n "of" m, one under the other from the left edge given.
inline void PrintStamp(rpt::TppBand& band, int left) {
  using coreui::layout::Label;
  using coreui::layout::Put;
  const struct {
    const char *label, *caption, *name;
    rpt::TppVarType type;
  } rows[] = {{"ppLblPrintDate", "Print Date:", "ppPrintDate", rpt::TppVarType::vtDate},
              {"ppLblPrintTime", "Print Time:", "ppPrintTime", rpt::TppVarType::vtTime},
              {"ppLblPage", "Page:", "ppPageNo", rpt::TppVarType::vtPageSet}};
  int top = 0;
  for (const auto& r : rows) {
    Label(band, r.label, r.caption, left, top, 25);
    Put<rpt::TppSystemVariable>(band, r.name, left + 26, top, 40).VarType = static_cast<int>(r.type);
    top += 5;
  }
}

// "Page" n "of" m in a row from the left edge given.
inline void PageOfPages(rpt::TppBand& band, int left, int top, const char* caption = "Page") {
  using coreui::layout::Label;
  using coreui::layout::Put;
  Label(band, "ppLblPage", caption, left, top, 10);
  Put<rpt::TppSystemVariable>(band, "ppPageNo", left + 11, top, 10).VarType = static_cast<int>(rpt::TppVarType::vtPageNo);
  Label(band, "ppLblOf", "of", left + 22, top, 6);
  Put<rpt::TppSystemVariable>(band, "ppPageCount", left + 29, top, 10).VarType =
      static_cast<int>(rpt::TppVarType::vtPageCount);
}

inline void ColumnCaptions(rpt::TppBand& band, const std::vector<TColumnCaption>& captions, int top) {
  for (const TColumnCaption& c : captions) coreui::layout::Label(band, c.Name, c.Caption, c.Left, top, c.Width);
}

// A number variable whose value the named handler gives on the event (OnCalc or OnPrint).
inline rpt::TppVariable& HandlerVariable(rpt::TppBand& band, const std::string& name, const std::string& handler,
                                         int left, int width, const char* format, const char* event = "OnCalc") {
  auto& v = coreui::layout::Put<rpt::TppVariable>(band, name, left, 0, width);
  v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  v.DisplayFormat = format;
  v.SetEventName(event, handler);
  return v;
}

struct TJobLinesLayout {
  rpt::TppChildReport& Lines;
  rpt::TppGroup& Job;
};

// The detail band's sub-report over the job lines with a group per job whose header names the job.
inline TJobLinesLayout JobLinesSubReport(rpt::TppReport& report, rpt::TppDBPipeline& jobs, rpt::TppDBPipeline& lines,
                                         int width) {
  using coreui::layout::Field;
  using coreui::layout::Label;
  rpt::TppBand& d = report.DetailBand();
  d.mmHeight = 8000;
  rpt::TppChildReport& child = coreui::layout::Put<rpt::TppSubReport>(d, "ppSubReport1", 0, 0, width).ChildReport();
  child.SetDataPipeline(&lines);
  rpt::TppGroup& job = child.AddGroup("ppGroupJob", "JOBNO");
  rpt::TppBand& jh = job.HeaderBand();
  jh.mmHeight = 16000;
  Label(jh, "ppLblJobNo", "Job No:", 0, 0, 18);
  Field(jh, "ppJOBNO", jobs, "JOBNO", 20, 0, 30);
  Label(jh, "ppLblJobName", "Job Name:", 55, 0, 22);
  Field(jh, "ppJOBNAME", jobs, "JOBNAME", 78, 0, 120);
  return {child, job};
}

}  // namespace reports
