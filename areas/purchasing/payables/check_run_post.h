#pragma once
// The check run without its screens: the run's values as they pass from screen to screen, the supplier list
// with its check numbers, and the posting of the run into EXPENSEPAID and the invoices.
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace purchasing {

// What one screen of the run hands the next.
struct TCheckRunValues {
  std::string BankCode;
  std::string Method;   // "PRINT", "MANUAL", "FILE", "CCARD" or "No found"
  std::string PayType;
  double SessionNo = 0;
  base::TDateTime PayDate;
  double FirstCheckNo = 0;   // 0 outside "PRINT"
  bool UpdateCounter = false;
  double NextCheckNo = 0;    // after the run
  int LinesPerStub = 9;      // of the preview's bank account
  bool Printing() const { return Method == "PRINT"; }
};

// One supplier of the run (a row of "Print Checks" and "Post Checks").
struct TCheckLine {
  double CheckNo = 0;
  std::string Supplier;
  double PayAmount = 0;
  bool Posted = false;
  int Lines = 0;
};

// A work row of the run: its supplier and amount, in the preview's order.
struct TCheckRunRow {
  std::string Supplier;
  double Total = 0;
};

// LINESOFPAPER, with 0 (or less) taken as 9.
int LinesPerStub(double linesOfPaper);
// The work rows of the session, by supplier and invoice number.
std::vector<TCheckRunRow> ReadCheckRunRows(double sessionNo);
// One line per supplier in the rows' order; in "PRINT" mode numbered one after another from firstNo.
std::vector<TCheckLine> BuildCheckLines(const std::vector<TCheckRunRow>& rows, bool printing, double firstNo);
// Each supplier takes ceiling(Lines / linesPerStub) check forms and the number of the last of them; the number
// after the last form is returned (the run's next check number).
double NumberChecks(std::vector<TCheckLine>& lines, double firstNo, int linesPerStub);
// "Post thru Check No": every line numbered up to it is posted, the others not; 0 changes nothing.
void PostThruCheckNo(std::vector<TCheckLine>& lines, double checkNo);

// Writes the posted lines' payments, adds them to their invoices, advances the bank account's next check number
// (when asked and printing) and deletes the session's work rows, in one transaction; raises EVyxError "There is
// currently a pending transaction." when one is active, and rolls back and raises again on any failure.
void PostCheckRunData(const TCheckRunValues& run, const std::vector<TCheckLine>& lines);

}  // namespace purchasing
