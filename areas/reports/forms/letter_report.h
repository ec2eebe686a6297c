#pragma once
// The set-up the criteria dialogs give the report they print: named (its template file's name), two passes,
// Letter paper, over its main pipeline.
#include <string>

#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace reports {

inline void SetUpLetterReport(rpt::TppReport& report, const std::string& name, rpt::TppDBPipeline& pipeline) {
  report.Name = name;
  report.PassSetting = 1;
  report.PrintSetup.SetPaperName("Letter");
  report.AddPipeline(&pipeline);
  report.SetDataPipeline(&pipeline);
}

}  // namespace reports
