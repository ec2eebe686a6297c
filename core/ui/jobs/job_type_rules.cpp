/*
 * Checks and fills job-type rows for their screens and passes layout changes on to the open order
 * and job form. The row functions work on the dataset handed in and leave posting to the caller;
 * the form functions look the form up on each call and do nothing without one.
 */
#include "core/ui/jobs/job_type_rules.h"

#include <exception>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sales/job_type_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/ui/sales/jt_scr_config.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {
// Trimming makes a value of blanks count as empty and lets a padded flag still compare equal to
// "T".
std::string RowText(db::TDataSet& row, const char* name) { return base::Trim(row.FieldByName(name).AsString()); }
}  // namespace

std::string JobTypeRowError(db::TDataSet& row, bool configWithStages) {
  if (RowText(row, "JOBTYPE").empty()) return "Please enter the Job Type";
  if (RowText(row, "DESCRIPT").empty()) return "Please enter the Type Description";
  const std::string operation = RowText(row, "USEOPERATION"), stage = RowText(row, "USESTAGE"),
                    config = RowText(row, "USECONFIG");
  if (operation.empty()) return "Please select whether operations are used or not";
  if (operation == "T" && stage == "T") return "Sorry - Both operations and stages can not be selected together";
  if (configWithStages && config == "T" && stage == "T")
    return "Sorry - Both configurator and stages can not be selected together";
  if (config == "T" && RowText(row, "INVOICEF") == "To-Stock")
    return "Sorry - Both configurator and Invoice Type To-Stock is not allowed";
  return {};
}

bool StoreJobTypeIdAndCheckTaken(db::TDataSet& row) {
  db::TField& id = row.FieldByName("JOBTYPE");
  const std::string stored = core::TVyxUtils::ReplaceQuotesWithBackquote(id.AsString());
  // Written back only when a quote was replaced, so an unchanged ID does not touch the row. The
  // query below uses the replaced text, the same value the row now holds.
  if (stored != id.AsString()) id.SetAsString(stored);
  return core::RoutineHasRow("SELECT JOBTYPE FROM JOBTYPE WHERE UPPER(TRIM(JOBTYPE)) = UPPER(TRIM(:t))",
                             {{"t", stored}});
}

void RefuseQuoteKey(char32_t& key) {
  // The range test comes before the cast: character 0x127 cut down to one byte would become 0x27,
  // the apostrophe, and be refused by mistake.
  if (key < 128 && key != 0 && core::TVyxUtils::GetQuoteChars().find(static_cast<char>(key)) != std::string::npos) {
    ui::Beep();
    key = 0;
  }
}

void SetDefaultTypeVisibility(db::TDataSet& row, const std::string& classGroup) {
  base::TStringList defaults;
  core::TJobTypeUtils::GetJobtypeDefaultObjStrList(classGroup, defaults);
  // With no defaults for the class group, CTLFIL keeps what it has.
  if (defaults.IsEmpty()) return;
  try {
    row.FieldByName("CTLFIL").SetAsString(defaults.Text());
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("Error while setting default object visibility: ") + "\r\r" + e.what());
  }
}

bool EditJobTypeScreenConfig(const std::string& jobType, const std::string& typeConfig) {
  TfrmJobsBase* jobs = JobsForm();
  if (!jobs) return false;
  jobs->RefreshJobTypeList();
  std::string defaults;
  GetDefaultJobsScreenConfig(*jobs, defaults);
  // The defaults go on first and the type's own text second, so where both set the same thing the
  // type wins.
  ApplyJobsScreenConfig(*jobs, defaults);
  ApplyJobsScreenConfig(*jobs, typeConfig);
  ShowJTScrConfig(*jobs, *jobs->dbJobDetl, jobType);
  return true;
}

void RefreshJobsLineView() {
  if (TfrmJobsBase* jobs = JobsForm()) jobs->ResetOrderDetailView();
}

}  // namespace coreui
