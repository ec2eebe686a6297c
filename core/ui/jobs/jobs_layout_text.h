#pragma once
// Which panels of the order and job form and which columns of its job-line grid are shown, as a small text:
// a line per control, "<name>;True;" or "<name>;False;", each ended by a carriage return.
#include <string>

namespace coreui {

class TfrmJobsBase;

void GetDefaultJobsScreenConfig(std::string& text);
void GetDefaultJobsScreenConfig(TfrmJobsBase& form, std::string& text);
// Records the visibility of the job-line grid's columns, which the default text then carries.
void BuildJobsGridColumnConfig();
void BuildJobsGridColumnConfig(TfrmJobsBase& form);
const std::string& RecordedJobsColumnConfig();
void ApplyJobsScreenConfig(const std::string& text);
void ApplyJobsScreenConfig(TfrmJobsBase& form, const std::string& text);

}  // namespace coreui
