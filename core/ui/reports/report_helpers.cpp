/*
 * Sets the visibility of report components and decides from PRINTOPT which texts of a job line
 * print. One routine works per job line and asks the database whether some row matches; the other
 * works per print-text row and searches that row's own text. Both change components through
 * ShowIf, which passes over null ones before the checked setter can log them.
 */
#include "core/ui/reports/report_helpers.h"

#include <exception>
#include <memory>

#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

void LogReportMessage(const std::string&) {}

bool SafeReportComponentShowOrHide(rpt::TppComponent* component, bool visible) {
  if (component == nullptr) {
    LogReportMessage("Component was not assigned");
    return false;
  }
  // The casts accept classes derived from these kinds as well.
  const bool known = dynamic_cast<rpt::TppLabel*>(component) || dynamic_cast<rpt::TppDBText*>(component) ||
                     dynamic_cast<rpt::TppVariable*>(component) || dynamic_cast<rpt::TppLine*>(component) ||
                     dynamic_cast<rpt::TppShape*>(component) || dynamic_cast<rpt::TppDBMemo*>(component) ||
                     dynamic_cast<rpt::TppImage*>(component) || dynamic_cast<rpt::TppSubReport*>(component);
  if (!known) {
    LogReportMessage(component->ClassName() + " type not alloted in SafeReportComponentShowOrHide");
    return false;
  }
  try {
    component->Visible = visible;
  } catch (const std::exception&) {
    LogReportMessage(component->Name + " componenent does not exist on report");
    return false;
  }
  return true;
}

// Any answer other than Yes, such as closing the box, gives "preview".
std::string AskEmailOrPreview() {
  return ui::MessageDlg("Yes for Email, No for Preview", ui::TMsgDlgType::mtInformation, ui::mbYesNo) ==
                 ui::mrYes
             ? "email"
             : "preview";
}

namespace {

void ShowIf(rpt::TppComponent* component, bool visible) {
  if (component != nullptr) SafeReportComponentShowOrHide(component, visible);
}

}  // namespace

void ApplyJobPrintTextVisibility(rpt::TppDBPipeline* printTextPipeline, rpt::TppDBPipeline* jobLinePipeline,
                                 db::TQuery* printTextQuery, rpt::TppComponent* priceTitle,
                                 rpt::TppComponent* optionsTitle, rpt::TppComponent* groupText,
                                 rpt::TppSubReport* printTextSubReport) {
  // These three are required; the components may each be null.
  if (printTextPipeline == nullptr || jobLinePipeline == nullptr || printTextQuery == nullptr) return;
  const base::Variant lineNo = jobLinePipeline->GetFieldValue("jobdetno");
  // Skips the reopening when the query's current row already belongs to this line. An empty result
  // has no row to compare, so it is fetched again on each call.
  const bool sameLine = printTextQuery->Active() && !printTextQuery->IsEmpty() &&
                        printTextQuery->FieldByName("jobdetno").Value() == lineNo;
  if (!sameLine) {
    // The query is closed first so that the new line number takes effect when it opens; the
    // pipeline is opened after it, once the rows are there.
    printTextQuery->Close();
    printTextQuery->ParamByName("jobdetno").SetAsFloat(lineNo.AsFloat());
    printTextQuery->Open();
    printTextPipeline->Open();
  }
  // Without rows only the sub-report is hidden; the titles keep the state they had.
  if (printTextQuery->IsEmpty()) {
    ShowIf(printTextSubReport, false);
    return;
  }
  ShowIf(printTextSubReport, true);
  // A separate query looks at all rows of the line without moving the cursor of printTextQuery.
  db::TQuery visible("qryJobPrintTxtVisible");
  visible.DatabaseName = core::GetDatabaseName();
  visible.SQL.SetText(
      "select * from JOBPRINTTXT where JOBNO = :jobno and JOBDETNO = :jobdetno and PRINTOPT like :PrintoptContains");
  // The percent signs match the word anywhere in PRINTOPT. If one row holds "Options" and another
  // "Prices", both titles show, though no single row has both words.
  auto matches = [&](const std::string& pattern) {
    visible.Close();
    visible.ParamByName("jobno").SetAsString(printTextQuery->FieldByName("JOBNO").AsString());
    visible.ParamByName("jobdetno").SetAsFloat(printTextQuery->FieldByName("JOBDETNO").AsFloat());
    visible.ParamByName("PrintoptContains").SetAsString(pattern);
    visible.Open();
    return !visible.IsEmpty();
  };
  // The null test comes first so that no query runs for a missing component; "Group" is queried
  // only when "Feature" finds nothing.
  if (groupText != nullptr) ShowIf(groupText, matches("%Feature%") || matches("%Group%"));
  if (optionsTitle != nullptr) ShowIf(optionsTitle, matches("%Options%"));
  if (priceTitle != nullptr) ShowIf(priceTitle, matches("%Prices%"));
}

// Judges the current row only, by case-sensitive search. "Options, Prices" shows the options and
// price components and hides the feature label and group text. The prices text is touched only
// when a price title is given.
void ApplyPrintOptVisibility(db::TDataSet* printTextQuery, rpt::TppComponent* featureLabel,
                             rpt::TppComponent* optionsTitle, rpt::TppComponent* priceTitle,
                             rpt::TppComponent* groupText, rpt::TppComponent* optionsText,
                             rpt::TppComponent* pricesText) {
  if (printTextQuery == nullptr) return;
  const std::string p = printTextQuery->FieldByName("PRINTOPT").AsString();
  auto has = [&](const char* word) { return p.find(word) != std::string::npos; };
  // Needs the exact text, unlike the word searches below.
  if (p == "Do Not Print") {
    ShowIf(featureLabel, false);
    ShowIf(groupText, false);
    ShowIf(optionsTitle, false);
    ShowIf(optionsText, false);
    if (priceTitle != nullptr) {
      ShowIf(priceTitle, false);
      ShowIf(pricesText, false);
    }
    return;
  }
  const bool feature = has("Feature") || has("Group");
  ShowIf(featureLabel, feature);
  ShowIf(groupText, feature);
  ShowIf(optionsTitle, has("Options"));
  ShowIf(optionsText, has("Options"));
  if (priceTitle != nullptr) {
    ShowIf(priceTitle, has("Prices"));
    ShowIf(pricesText, has("Prices"));
  }
}

}  // namespace coreui
