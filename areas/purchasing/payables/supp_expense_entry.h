#pragma once
// A supplier invoice without an order as the Supplier Invoices screen edits it: the EXPENSEHEAD row, its lines
// over GL accounts with the running totals that payment relies on (APPROAMT, PAYHOLDAMT, UNMATCHAMT, UNTAXAMT),
// the checks and the writing. The screen shows this state; the rules live here so that they run headless.
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace purchasing {

struct TSuppExpHeader {
  double EXPENSENO = 0, SUPPINVUNO = 0;
  std::string SUPPLIER, SINVOICENO, REF, TAXACTC, TERMSDESC, EOM, BEGBAL = "F";
  std::string NOTES;  // the invoice's notes, editable with its terms
  int TAXORIGIN_ID = 0, TERMDAYS = 0, DISCDAYS = 0;
  base::TDateTime ORDDATE, GLPOSTDATE, DUEDATE;  // 0 = empty
  double NETT = 0, TAX = 0, TOTAL = 0, DISCPERCENT = 0;
  double APPROAMT = 0, PAYHOLDAMT = 0, PAYHOLDTAX = 0, UNMATCHAMT = 0, UNTAXAMT = 0, TAXRATIO = 0;
  double AMOUNTPAID = 0, FINALPAID = 0, PDISCOUNT = 0;
  bool FullyPaid = false;
};

struct TSuppExpLine {
  double EXPENSENO = 0, EXPENSEHEADNO = 0, EXPQTY = 0;
  std::string FULL_ACCOUNT, GLDESC, TAXACTC, NOTES, APPRO = "T", REFID, JOBNO, PONAME, EXDT_BANKCODE;
  double NETT = 0, TAX = 0, TOTAL = 0;
};

// The list's filters.
struct TSuppExpListFilter {
  bool NonPaid = true, PartlyPaid = true, FullyPaid = false, POInvoices = true;
  std::string SearchText;
};
// Every invoice; the filters are joined to it by AND.
extern const char* const kSuppExpenseBaseSql;
// The list's statement, ordered by invoice date, latest first; the search text, when given, is the parameter
// :SEARCH (matched case-sensitively as it stands).
std::string BuildSuppExpenseListSql(const std::string& baseSql, const TSuppExpListFilter& filter);

class TSuppExpenseEntry {
 public:
  TSuppExpHeader Header;
  std::vector<TSuppExpLine> Lines;
  int Mode = 0;         // 0 view, 1 edit of a stored invoice, 2 new invoice
  bool BegBal = false;  // the beginning-balance screen
  int EditLine = -1;    // the line being edited

  // A new invoice with its defaults and a new number.
  void NewInvoice();
  // A stored invoice and its lines, in view (0) or edit (1) mode; false when there is no such invoice.
  bool Load(double expenseNo, int mode);

  // False (with the warning shown) when the typed number already exists for the supplier.
  // Raises for a name that is no supplier.
  bool SelectSupplier(const std::string& supplier);
  static bool SupplierExists(const std::string& supplier);
  // Raises EVyxError for a number the supplier already has.
  void SetInvoiceNo(const std::string& number);
  void SetTerms(const std::string& termsDesc);
  void SetInvoiceDate(base::TDateTime date);
  void SetTermDays(int days);
  void SetEOM(const std::string& eom);
  // The ledger check (not on the beginning-balance screen); false with the message shown and today set.
  bool SetGLPostDate(base::TDateTime date);

  void SetNett(double nett);
  void SetTax(double tax);
  void SetTotal(double total);
  void SetTaxCode(const std::string& code, bool fromSupplier = false);
  double TaxRate() const;  // of the header's code, percent

  // The Update rule.
  bool CanUpdate() const;

  // Lines. NewLine posts a line in edit first; false (message shown) when it cannot add one.
  bool NewLine();
  void BeginLineEdit(int line);
  // Raises EVyxError for an account GLSTRUCTURE lacks.
  void SetLineAccount(const std::string& account);
  void SetLineNett(double nett);
  void SetLineTax(double tax);
  void SetLineTotal(double total);
  void SetLinePayHold(int line, bool hold);
  // The checks before a line is posted (EVyxError), then the header's untaxed amount follows.
  void PostLine();
  void CancelLine();
  void DeleteLine(int line);

  // The checks and the writing in one transaction; false (the error shown) when refused or failed, nothing
  // written then. Asks nothing: the screen asks "Save this invoice?".
  bool Save();
  // The share of tax in what is still unpaid.
  static double NextTaxRatio(double tax, double total, double amountPaid, double storedRatio);

  // Whether the invoice in the list may be reversed: not a PO invoice and nothing paid.
  static bool CanReverse(double expenseNo);
  // The ledger-date check (not on the beginning-balance screen), the question, then the delete; false when
  // it stopped or failed.
  static bool Reverse(double expenseNo, bool begBalScreen);

 private:
  bool guard_ = false;
  bool lineIsNew_ = false;
  TSuppExpLine lineAtStart_;
  double bookedTotal_ = 0;
  void Recalc();  // UNMATCHAMT
  void RecalcUntaxed();
  void DueDateFromTerms();
  void BookLineTotal();
  void Validate();
  void Write();
};

}  // namespace purchasing
