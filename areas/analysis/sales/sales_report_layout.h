#pragma once
// The layouts the sales report forms build in code: the report's set-up, its header, rows of column labels,
// data fields and sums, in millimetres from the band's corner.
#include <string>
#include <vector>

#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace analysis {

// Named, two-pass, over its one pipeline (which it lists); portrait unless landscape.
void SetUpReport(rpt::TppReport& report, const std::string& name, rpt::TppDBPipeline& pipeline, bool landscape);
// How the heading names the page: "Page:" beside n "of" m, the one text "Page n of m", or "Page:" under the
// labelled "Print Date:" and "Print Time:".
enum class TPageCaption { PageColon, PageSetDescription, LabelledStamp };
// The title, the print date and time and the page.
void AddReportHeader(rpt::TppBand& header, const std::string& title,
                     TPageCaption page = TPageCaption::PageColon);
// The band, made heightMm high.
rpt::TppBand& SizedBand(rpt::TppBand& band, int heightMm);
// The report's header band, heightMm high, with that header.
rpt::TppBand& AddTitleBand(rpt::TppReport& report, const std::string& title, int heightMm,
                           TPageCaption page = TPageCaption::PageColon);
// SetUpReport, then the title band.
rpt::TppBand& SetUpTitledReport(rpt::TppReport& report, const std::string& name, rpt::TppDBPipeline& pipeline,
                                bool landscape, const std::string& title, int headerMm,
                                TPageCaption page = TPageCaption::PageColon);
// A group on one field whose header band is headerMm high.
rpt::TppGroup& AddHeadedGroup(rpt::TppReport& report, const std::string& name, const std::string& field,
                              int headerMm);

struct TColumnLabel {
  const char* Name;
  const char* Caption;
  int Left, Width;
};
void AddColumnLabels(rpt::TppBand& band, int top, const std::vector<TColumnLabel>& labels);

// A data field of the pipeline; an empty format leaves the value as it comes.
struct TColumnField {
  const char* Name;
  const char* Field;
  int Left, Width;
  const char* Format = "";
};
void AddFieldRow(rpt::TppBand& band, rpt::TppDBPipeline& pipeline, int top, const std::vector<TColumnField>& fields);
// A group's heading: each caption with its field after it on the first row, the column labels 6 mm under it.
struct TCaptionedField {
  TColumnLabel Caption;
  TColumnField Value;
};
void AddGroupHeading(rpt::TppBand& header, rpt::TppDBPipeline& pipeline, const std::vector<TCaptionedField>& captions,
                     const std::vector<TColumnLabel>& columns);
// Sums of the fields, reset by the group (the whole report without one).
void AddSumRow(rpt::TppBand& band, rpt::TppDBPipeline& pipeline, int top, const std::vector<TColumnField>& sums,
               const std::string& resetGroup = {});

}  // namespace analysis
