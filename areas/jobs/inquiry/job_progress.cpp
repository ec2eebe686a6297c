/*
 * Measures how far a job has come in labor, closed sequences, issues and receipts, and turns each
 * measure into a status with a caption and colours. The SQL builders return one-row queries with a
 * TOTAL and several counts; ReadJobProgressStatuses binds and runs them, the Classify functions
 * compare the counts, and ShowProgressStatus displays a result. Callers supply queries that
 * already hold matching SQL, because the counts are read by field name.
 */
#include "areas/jobs/inquiry/job_progress.h"

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

namespace {

// SUM over no rows is null, so COALESCE turns it into 0 and an empty job still reads as whole
// numbers. A condition that evaluates to null counts as not met.
std::string Count(const std::string& condition, const std::string& name) {
  return "COALESCE(SUM(CASE WHEN " + condition + " THEN 1 ELSE 0 END), 0) AS " + name;
}

const char* const kReceived = "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(JO.ACTQTY, 0, 6)) <> 0";
// Full means equal to the target, or past it in the direction of QTY's sign. For QTY 10 with no
// over/under, comparing 0 with 10 gives -1; an actual of 12 also gives -1 and counts, while 8
// gives 1 and does not. For QTY -10 the signs reverse, so -12 counts.
const char* const kReceivedFull =
    "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES((JO.QTY + JO.QTY_OVERUNDER), JO.ACTQTY, 6)) IN (0, "
    "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(0, JO.QTY, 0)))";

// ALL_LABOR counts sequences whose hours have reached the estimate, so one with a zero estimate
// counts even without any labor.
std::string SequenceCounts(const std::string& where) {
  return "SELECT " + Count("(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(S.LABORHOUR, 0, 6)) > 0", "ANY_LABOR") +
         ", " + Count("(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(S.LABORHOUR, S.EST_LHOURS, 6)) > -1", "ALL_LABOR") +
         ", " + Count("S.SATAUS = 'Closed'", "CLOSED") + ", COUNT(*) AS TOTAL FROM STAGE S WHERE " + where;
}

// Closed before binding so that Open runs afresh for this job, and closed again once the counts
// have been read.
TJobProgressStatus ReadCounts(db::TQuery& query, const std::string& jobNo, const std::string& anyField,
                              const std::string& allField) {
  query.Close();
  query.ParamByName("JOBNO").SetAsString(jobNo);
  query.Open();
  const TJobProgressStatus status = ClassifyQueryCounts(query, anyField, allField);
  query.Close();
  return status;
}

}  // namespace

std::string GetReceiptsStatusSQL() {
  return "SELECT " + Count(kReceived, "RECEIPTS") + ", " + Count(kReceivedFull, "RECEIPTS_FULL") + ", " +
         Count(std::string(kReceived) + " AND JO.FINAL_RECEIPT IS NOT NULL", "RECEIPTS_FLAGGEDFINAL") + ", " +
         Count(std::string(kReceivedFull) + " AND JO.FINAL_RECEIPT IS NOT NULL", "COMPLETE") +
         ", COUNT(*) AS TOTAL FROM SP_MAKE_JOB_OUTPUTS(:JOBNO) JO";
}

// Leaves out sequences without estimated hours, which would otherwise count as fully worked.
std::string GetLaborSeqStatusSQL() {
  return SequenceCounts(
      "S.JOBNO = :JOBNO AND S.ISOUTSIDE = 'F' AND (SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(S.EST_LHOURS, 0, 6)) > 0");
}

std::string GetInsideSeqStatusSQL() { return SequenceCounts("S.JOBNO = :JOBNO AND S.ISOUTSIDE = 'F'"); }

// SUBCON splits the lines into subcontract-eligible and other ones, so one query serves both
// statuses. Lines with a zero JI.QTY are left out; if none remain, TOTAL is 0 and the status is
// hidden.
std::string GetInputsStatusSQL() {
  return "SELECT " + Count("(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(JD.ACTQTY, 0, 6)) <> 0", "ISSUES") + ", " +
         Count("(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(JD.QTY, JD.ACTQTY, 6)) IN (0, "
               "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(0, JD.QTY, 0)))",
               "COMPLETE") +
         ", COUNT(*) AS TOTAL FROM SP_JOB_INPUTS(:JOBNO) JI JOIN JOBDETL JD ON (JI.JOBDETNO = JD.JOBDETNO AND "
         "JD.SUBCON_SERV_ELIGIBLE = :SUBCON) WHERE (SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(JI.QTY, 0, 6)) <> 0";
}

// The order of the tests decides. With total 4: any 0 is None even if all is 4, all 4 is All, any
// 4 with all 2 is Review, and any 3 with all 2 is Some.
TJobProgressStatus ClassifyProgressCounts(int total, int any, int all) {
  if (total == 0) return psHidden;
  if (any == 0) return psNone;
  if (total == all) return psAll;
  if (total == any) return psReview;
  return psSome;
}

// Review here means that each output is flagged final but not all are full: of 3 outputs, 3
// flagged and 2 complete give Review, 2 flagged give Some.
TJobProgressStatus ClassifyReceiptCounts(int total, int receipts, int complete, int flagged) {
  if (total == 0) return psHidden;
  if (receipts == 0) return psNone;
  if (total == complete) return psAll;
  if (total == flagged) return psReview;
  return psSome;
}

TJobProgressStatus ClassifyQueryCounts(db::TQuery& query, const std::string& anyField, const std::string& allField) {
  return ClassifyProgressCounts(query.FieldByName("TOTAL").AsInteger(), query.FieldByName(anyField).AsInteger(),
                                query.FieldByName(allField).AsInteger());
}

void ReadJobProgressStatuses(const std::string& jobNo, db::TQuery& laborQuery, db::TQuery* receiptsQuery,
                             db::TQuery& inputsQuery, db::TQuery& closedQuery, TJobProgressStatuses& statuses) {
  if (jobNo.empty()) {
    statuses = TJobProgressStatuses{};
    return;
  }
  statuses.Hours = ReadCounts(laborQuery, jobNo, "ANY_LABOR", "ALL_LABOR");
  // With one field used for both counts, Review cannot occur: the result is None, Some, All or
  // hidden.
  statuses.Closed = ReadCounts(closedQuery, jobNo, "CLOSED", "CLOSED");
  // ReadCounts binds just JOBNO, so SUBCON has to be set before each of the two runs.
  inputsQuery.ParamByName("SUBCON").SetAsString("T");
  statuses.SubconIssues = ReadCounts(inputsQuery, jobNo, "ISSUES", "COMPLETE");
  inputsQuery.ParamByName("SUBCON").SetAsString("F");
  statuses.Issues = ReadCounts(inputsQuery, jobNo, "ISSUES", "COMPLETE");
  // Without a receipts query, statuses.Receipts keeps the value it came in with.
  if (receiptsQuery) {
    db::TQuery& q = *receiptsQuery;
    q.Close();
    q.ParamByName("JOBNO").SetAsString(jobNo);
    q.Open();
    statuses.Receipts = ClassifyReceiptCounts(q.FieldByName("TOTAL").AsInteger(), q.FieldByName("RECEIPTS").AsInteger(),
                                              q.FieldByName("COMPLETE").AsInteger(),
                                              q.FieldByName("RECEIPTS_FLAGGEDFINAL").AsInteger());
    q.Close();
  }
}

// Review and All share their colours, so the caption alone tells them apart.
TProgressStatusLook GetProgressStatusLook(TJobProgressStatus status) {
  switch (status) {
    case psNone:
      return {true, "None", ui::clRed, ui::clWindow};
    case psSome:
      return {true, "Some", ui::clYellow, ui::clWindowText};
    case psReview:
      return {true, "Review", ui::clGreen, ui::clWindow};
    case psAll:
      return {true, "All", ui::clGreen, ui::clWindow};
    case psHidden:
      break;
  }
  return {};
}

void ShowProgressStatus(ui::TGroupBox& box, ui::TLabel& label, TJobProgressStatus status) {
  const TProgressStatusLook look = GetProgressStatusLook(status);
  box.SetVisible(look.Visible);
  // A hidden box keeps its old label; the next visible status overwrites caption and both colours.
  if (!look.Visible) return;
  label.SetCaption(look.Caption);
  label.SetColor(look.Background);
  label.SetFontColor(look.TextColour);
}

}  // namespace jobs
