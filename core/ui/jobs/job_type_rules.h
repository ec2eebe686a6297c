#pragma once
// What the job-type screens share: the checks of a JOBTYPE row before it is posted, the prefix key filter,
// the screen configuration a new type starts with, and the way to the type's screen configuration on the
// order and job form.
#include <string>

namespace db {
class TDataSet;
}

namespace coreui {

// The first rule the row breaks, empty when none: a type and a description, the operations flag, not
// operations with stages, (configWithStages: not the configurator with stages), not the configurator with
// To-Stock invoicing.
std::string JobTypeRowError(db::TDataSet& row, bool configWithStages);
// For a row whose ID is new (an insert, or an edit that changed it): quotes in the ID become backquotes; true
// when a type of any class, deleted ones too, already has that ID in any letter case.
bool StoreJobTypeIdAndCheckTaken(db::TDataSet& row);
// The key filter of "Prefix": quotes, backquotes and commas beep and go no further.
void RefuseQuoteKey(char32_t& key);
// A new type's CTLFIL: the default configuration of its class group (nothing when there is none); a failure
// to write it is shown.
void SetDefaultTypeVisibility(db::TDataSet& row, const std::string& classGroup);
// The order and job form shown with the default configuration and then the type's, and the configuration
// dialog opened on it for the type; false without the form.
bool EditJobTypeScreenConfig(const std::string& jobType, const std::string& typeConfig);
// The order and job form's line view back to its first choice for the job's type.
void RefreshJobsLineView();

}  // namespace coreui
