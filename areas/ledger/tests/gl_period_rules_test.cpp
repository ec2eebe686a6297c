// The rules of accounting periods and the financial cut-off date.
#include "areas/ledger/setup/gl_period_rules.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"

namespace {

using namespace ledger;
using base::EncodeDate;

// Tests the period rules at three levels: functions that propose the next period and build its
// identifier, the check of a period row against GLPERIODS, and the check of a cut-off date against
// the stored periods. The first two tests need no fixture; the others start from one stored
// period, January 2007, which the cut-off test replaces. Refusals are compared by their full
// message, and an empty string means the input passed. Dates are compared as text without zero
// padding, such as 2007-8-1.
std::string Day(base::TDateTime d) {
  const base::DateParts p = base::DecodeDate(d);
  return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day);
}

TEST(PeriodRules, NewProposesTheNextPeriodOfTheYearOrTheFirstOfTheNext) {
  // Number and dates are worked out separately: after 200712 a 13-period year goes on to 2007/13,
  // though its dates already fall in January 2008. The start is the day after lastEnd and the end
  // is a day short of one month later. From 2008-1-31 that month is cut to 2008-2-29, so the
  // period ends on 2008-2-28.
  struct Case {
    const char* highest;
    base::TDateTime lastEnd;
    int perYear;
    const char *year, *no, *start, *end;
  } cases[] = {
      {"200707", EncodeDate(2007, 7, 31), 12, "2007", "08", "2007-8-1", "2007-8-31"},
      {"200712", EncodeDate(2007, 12, 31), 12, "2008", "01", "2008-1-1", "2008-1-31"},
      {"200712", EncodeDate(2007, 12, 31), 13, "2007", "13", "2008-1-1", "2008-1-31"},
      {"200801", EncodeDate(2008, 1, 31), 12, "2008", "02", "2008-2-1", "2008-2-29"},
      {"200801", EncodeDate(2008, 1, 30), 12, "2008", "02", "2008-1-31", "2008-2-28"},  // a shorter month
  };
  for (const Case& c : cases) {
    const TProposedPeriod next = ProposeNextPeriod(c.highest, c.lastEnd, c.perYear);
    EXPECT_EQ(next.PeriodYear + "/" + next.PeriodNo + " " + Day(next.StartDate) + " " + Day(next.EndDate),
              std::string(c.year) + "/" + c.no + " " + c.start + " " + c.end)
        << c.highest << " " << c.perYear;
  }
}

TEST(PeriodRules, NumberAndYearArePaddedIntoTheIdentifier) {
  // The number is padded to two digits and the year is filled up from 2000, so 7 gives 2007 and
  // 123 gives 2123. An empty number becomes 00 rather than an error.
  struct Case {
    const char *no, *year, *id;
  } cases[] = {{"3", "7", "200703"}, {"11", "12", "201211"}, {"01", "123", "212301"}, {"", "2007", "200700"}};
  for (const Case& c : cases) {
    // NormalisePeriod rewrites both arguments in place, so it needs variables; the second
    // expectation checks that the padded parts joined together equal the returned identifier.
    std::string no = c.no, year = c.year;
    EXPECT_EQ(NormalisePeriod(no, year), c.id);
    EXPECT_EQ(year + no, c.id);
  }
}

class PeriodChecks : public core_tests::CodesTest {
 protected:
  // The base set-up runs first because the insert needs its database. The overlap cases are all
  // measured against this one January.
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', '2007-01-01', '2007-01-31')");
  }
  // The message of the refusal; empty when the row passes.
  std::string Check(const std::string& no, const std::string& year, std::optional<base::TDateTime> start,
                    std::optional<base::TDateTime> end,
                    std::optional<std::string> storedId = std::nullopt, int perYear = 12) {
    // Without storedId the row counts as new; with it, the check leaves out the stored row of that
    // identifier. Another exception type than EVyxError is not caught here and fails the test.
    TPeriodRow row{no, year, start, end, storedId};
    try {
      CheckPeriodRow(row, perYear);
      return {};
    } catch (const core::EVyxError& e) {
      return e.what();
    }
  }
};

TEST_F(PeriodChecks, APeriodMayNotOverlapAnother) {
  const std::string covered = "Time period is already covered by another period";
  // Both ends of a period are inclusive: ending on 2007-1-1 collides with January, while starting
  // on 2007-2-1 does not.
  struct Case {
    base::TDateTime start, end;
    std::string result;
  } cases[] = {
      {EncodeDate(2007, 1, 15), EncodeDate(2007, 2, 14), covered},   // starts inside
      {EncodeDate(2006, 12, 15), EncodeDate(2007, 2, 15), covered},  // encloses it
      {EncodeDate(2007, 1, 1), EncodeDate(2007, 1, 31), covered},    // the same dates
      {EncodeDate(2006, 12, 1), EncodeDate(2007, 1, 1), covered},    // ends on its first day
      {EncodeDate(2007, 1, 10), EncodeDate(2007, 1, 12), covered},   // inside it
      {EncodeDate(2007, 2, 1), EncodeDate(2007, 2, 28), ""},
      {EncodeDate(2006, 12, 1), EncodeDate(2006, 12, 31), ""},
  };
  // Number 2 gives 200702, which is not stored, so the duplicate check cannot answer in place of
  // the overlap check.
  for (const Case& c : cases) EXPECT_EQ(Check("2", "2007", c.start, c.end), c.result) << Day(c.start) << Day(c.end);
  // The stored row itself is left out when it is saved again, also with new dates.
  EXPECT_EQ(Check("1", "2007", EncodeDate(2007, 1, 1), EncodeDate(2007, 1, 31), "200701"), "");
  // 20 December to 3 February covers the whole stored January, so this passes just because row
  // 200701 is left out of the comparison.
  EXPECT_EQ(Check("1", "2007", EncodeDate(2006, 12, 20), EncodeDate(2007, 2, 3), "200701"), "");
}

TEST_F(PeriodChecks, TheChecksInTheirOrder) {
  const base::TDateTime feb1 = EncodeDate(2007, 2, 1), feb28 = EncodeDate(2007, 2, 28);
  // A number of blanks counts as missing.
  EXPECT_EQ(Check(" ", "2007", feb1, feb28), "Please enter the Period Number");
  EXPECT_EQ(Check("2", "", feb1, feb28), "Please enter the period year");
  EXPECT_EQ(Check("2", "2007", std::nullopt, feb28), "Please enter the start date");
  EXPECT_EQ(Check("2", "2007", feb1, std::nullopt), "Please enter the End date");
  EXPECT_EQ(Check("2", "2007", feb28, feb1), "The End date Should be greater than Start Date");
  EXPECT_EQ(Check("2", "2007", feb1, feb1), "");  // one day
  // 1 and 7 are normalised to 200701 before the comparison, so the duplicate is found despite the
  // short input.
  EXPECT_EQ(Check("1", "7", feb1, feb28), "Duplicate period Id");
  // Leaving out the row's own 200702 does not hide the clash with 200701.
  EXPECT_EQ(Check("1", "2007", feb1, feb28, "200702"), "Duplicate period Id");  // renumbered onto another
  // The limit is the perYear argument: 13 is refused with 12 periods and accepted with 13.
  EXPECT_EQ(Check("13", "2007", feb1, feb28), "Period number is greater than the No. of Periods per Year");
  EXPECT_EQ(Check("13", "2007", feb1, feb28, std::nullopt, 13), "");
}

TEST_F(PeriodChecks, TheCutoffMustLieWithinThePeriodsAndToday) {
  const base::TDateTime today = core::GetServerDate();
  // Without the January row the stored range runs exactly from 40 days ago to 5 days ahead, and
  // the calls below probe each edge and the day beyond it.
  Exec("delete from GLPERIODS");
  Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
       "'2007', ?, ?)",
       {today - 40, today + 5});
  EXPECT_EQ(CheckCutoffSave(today, 5), "");  // today, and forward days ending on the last day
  EXPECT_EQ(CheckCutoffSave(today - 40, 0), "");
  EXPECT_EQ(CheckCutoffSave(today, 6),
            "Unable to save.  The Forward Cutoff Days extends beyond your last accounting period.");
  EXPECT_EQ(CheckCutoffSave(today - 41, 0),
            "Unable to save.  The Financial Cutoff Date is before your earliest accounting period.");
  EXPECT_EQ(CheckCutoffSave(today + 1, 0), "Unable to save.  The Financial Cutoff Date is after today's date.");
  EXPECT_EQ(CheckCutoffSave(today, -1), "Unable to save.  The Forward Cutoff Days cannot be less than zero.");
  // A period without its end beside a complete one.
  Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE) values ('200702', '02', '2007', ?)",
       {today + 6});
  // The complete period covers today, yet one incomplete period is enough to refuse the save.
  EXPECT_EQ(CheckCutoffSave(today, 0),
            "Unable to save.  One of your accounting periods is missing its start or end date.");
  Exec("delete from GLPERIODS");
  // An empty table has its own message, distinct from the one for an incomplete period beside a
  // complete one.
  EXPECT_EQ(CheckCutoffSave(today, 0),
            "Unable to save.  No accounting periods have been set up, or there is an accounting period that is "
            "missing its start or end date.");
}

}  // namespace
