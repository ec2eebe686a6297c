#pragma once
// How far a job has come, as small coloured indicators: routing sequences closed, labour posted, input lines
// issued (subcontract-eligible and other) and outputs received. The receipts, labour and control-panel
// screens share the counting queries, the rule that turns counts into a status and the way it is drawn; the
// indicators also gate a job's final receipt.
#include <cstdint>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/model/control.h"

namespace ui {
class TGroupBox;
class TLabel;
}  // namespace ui

namespace jobs {

enum TJobProgressStatus : uint8_t { psHidden = 0, psNone = 1, psSome = 2, psReview = 3, psAll = 4 };

struct TJobProgressStatuses {
  TJobProgressStatus Receipts = psHidden;
  TJobProgressStatus Issues = psHidden;         // inputs that are not subcontract-eligible
  TJobProgressStatus SubconIssues = psHidden;   // subcontract-eligible inputs
  TJobProgressStatus Hours = psHidden;
  TJobProgressStatus Closed = psHidden;
};

struct TProgressStatusLook {
  bool Visible = false;
  std::string Caption;
  ui::TColor Background = ui::clWindow;
  ui::TColor TextColour = ui::clWindowText;
};

// One-row counting queries, parameter JOBNO (the inputs query also SUBCON 'T' or 'F').
std::string GetReceiptsStatusSQL();
std::string GetLaborSeqStatusSQL();
std::string GetInsideSeqStatusSQL();
std::string GetInputsStatusSQL();

TJobProgressStatus ClassifyProgressCounts(int total, int any, int all);
TJobProgressStatus ClassifyReceiptCounts(int total, int receipts, int complete, int flagged);
// Reads the two named counts and TOTAL of the open query.
TJobProgressStatus ClassifyQueryCounts(db::TQuery& query, const std::string& anyField, const std::string& allField);

// Runs the queries for the job and closes each after reading it. Without a receipts query the receipts
// status of `statuses` stays as it was; an empty job number hides everything without a query.
void ReadJobProgressStatuses(const std::string& jobNo, db::TQuery& laborQuery, db::TQuery* receiptsQuery,
                             db::TQuery& inputsQuery, db::TQuery& closedQuery, TJobProgressStatuses& statuses);

TProgressStatusLook GetProgressStatusLook(TJobProgressStatus status);
void ShowProgressStatus(ui::TGroupBox& box, ui::TLabel& label, TJobProgressStatus status);

}  // namespace jobs
