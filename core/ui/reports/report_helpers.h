#pragma once
// Showing and hiding report components safely while a report runs, the e-mail-or-preview question, and the
// print options (JOBPRINTTXT) of a job line: which of its feature, options and price texts print.
#include <string>

namespace db {
class TDataSet;
class TQuery;
}  // namespace db
namespace rpt {
class TppComponent;
class TppDBPipeline;
class TppSubReport;
}  // namespace rpt

namespace coreui {

// Where the helpers' complaints go; nothing keeps them.
void LogReportMessage(const std::string& message);

// Visible of a label, data text, variable, line, shape, memo, image or sub-report; false (and a log line) for a
// missing component or another kind.
bool SafeReportComponentShowOrHide(rpt::TppComponent* component, bool visible);

// "email" or "preview".
std::string AskEmailOrPreview();

// On each move of the job-line pipeline: reopens the print-text query for the line and shows each title only when
// some print option of the line asks for it. Components given as null are left alone.
void ApplyJobPrintTextVisibility(rpt::TppDBPipeline* printTextPipeline, rpt::TppDBPipeline* jobLinePipeline,
                                 db::TQuery* printTextQuery, rpt::TppComponent* priceTitle,
                                 rpt::TppComponent* optionsTitle, rpt::TppComponent* groupText,
                                 rpt::TppSubReport* printTextSubReport);

// Before a print-text row's band prints: the row's PrintOpt decides which of the texts show.
void ApplyPrintOptVisibility(db::TDataSet* printTextQuery, rpt::TppComponent* featureLabel,
                             rpt::TppComponent* optionsTitle, rpt::TppComponent* priceTitle,
                             rpt::TppComponent* groupText, rpt::TppComponent* optionsText,
                             rpt::TppComponent* pricesText);

}  // namespace coreui
