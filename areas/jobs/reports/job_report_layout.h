#pragma once
// What the job report layouts built in code share: the heading's title and print stamp, rows of captions,
// fields and sums, and a block of its own in a band of the main report (a sub-report over a pipeline).
#include <string>
#include <vector>

#include "core/ui/reports/print_layout.h"
#include "platform/report/report.h"

namespace jobs::layout {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

struct TColumn {
  std::string Name;     // the component's name
  std::string Text;     // caption, or the field of a field or sum row
  int Left, Width;
  const char* Format = nullptr;
};

// A caption and the field beside it.
struct TLabelled {
  const char *LabelName, *Caption, *FieldName, *Field;
  int Left, Top;
};
void LabelledFields(rpt::TppBand& band, rpt::TppDBPipeline& pipe, const std::vector<TLabelled>& items, int width);

void Captions(rpt::TppBand& band, int top, const std::vector<TColumn>& columns);
void Fields(rpt::TppBand& band, rpt::TppDBPipeline& pipe, int top, const std::vector<TColumn>& columns);
void Sums(rpt::TppBand& band, rpt::TppDBPipeline& pipe, int top, const std::vector<TColumn>& columns);
// The title at the left and "Print Date:", "Print Time:" and "Page:" n "of" m at the right.
void PageHeading(rpt::TppBand& band, const std::string& title, int stampLeft);
// A sub-report at the top of the band, over the pipeline.
rpt::TppChildReport& Block(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe, int width,
                             int top = 0);
// A number the named handler sets as the component prints.
rpt::TppVariable& PrintedNumber(rpt::TppBand& band, const std::string& name, const std::string& handler, int left,
                                int top, int width, const char* format);

}  // namespace jobs::layout
