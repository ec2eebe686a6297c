#pragma once
// A PO invoice being entered: the supplier's received-but-uninvoiced purchase-order lines as working lines,
// their arithmetic, matching against the typed invoice amounts, the PO filter and added shipping lines; and the
// two writes of the PO Invoices screen, the update (the invoice, its lines, the PO line changes and the payable)
// and the reversal. The screen (TfrmPOINV) shows this state; the logic lives here so that it runs headless.
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace purchasing {

struct TPOInvLine {
  std::string PONUM, REFERENCE, DESCRIPT, TYPES, SUPPPARTNO;
  double UNO = 0;  // the PODETL line; 0 on a shipping line not yet on its order
  double ORDQTY = 0, RECDQTY = 0, OSQTY = 0, QTYR = 0, MULTIPLIER = 1;
  double SUPPRECDQTY = 0, SUPPINVQTY = 0;
  std::string UNIT;
  double EXRATE = 1;
  double FCRPRICE = 0, FCUPRICE = 0, FCPRICE = 0, FCTAX = 0;
  double UPRICE = 0, RPRICE = 0, PRICE = 0, TAX = 0, UNITCOST = 0;
  std::string BAC, CLOSED = "F", FINALDELI, JOB_PRIMOUT, compgrp, ITEMGRP;
  bool Posted = false;    // matched to this invoice
  bool Shipping = false;  // counts to the shipping totals
};

// The SUPPINV row of the invoice being entered.
struct TPOInvHeader {
  double UNO = 0;
  std::string SUPPNAME, INVNO, DESCRIPT;
  base::TDateTime INVDATE, DUEDATE, GLPOSTDATE, CREATEDATE;  // 0 = empty
  std::string TERMSDESC, EOM;
  int TERMDAYS = 0;
  double DISCPERCENT = 0, DISCDAYS = 0;
  bool HasTerms = false;     // a SUPPTERMS row gave the terms
  bool TermDaysSet = false;  // the days typed on the invoice
  std::string CURCODE;
  double CURRATE = 1;  // SUPPINV_CURRATE, foreign units per home unit
  double FCNETT = 0, FCTAX = 0, FCSHIP = 0, FCAMOUNT = 0;
  double NETT = 0, TAX = 0, SHIP = 0, AMOUNT = 0;
};

// The quantity taken to 3 decimals, ties to even, as quantities are passed to the database.
double Qty3(double value);

class TPOInvoiceEntry {
 public:
  TPOInvHeader Header;
  std::vector<TPOInvLine> Lines;   // the working lines shown
  std::vector<TPOInvLine> Parked;  // lines of other orders while the PO filter names one
  std::vector<std::string> POList;  // the PO filter's entries
  std::string POFilter;
  // Matched totals in the invoice currency.
  double MatchedNett = 0, MatchedTax = 0, MatchedShip = 0, MatchedTotal = 0;
  int MatchedCount = 0;

  // A new invoice for the supplier at its currency and rate: the header reset (terms from the supplier's terms
  // description) and the lines loaded.
  void Start(double uno, const std::string& supplier, const std::string& currency, double rate,
             const std::string& termsDesc);
  void LoadSupplierLines();
  void SetTyped(double fcNett, double fcTax, double fcShip);
  // The due date follows from the terms; the GL post date becomes the invoice date (today when emptied).
  void SetInvoiceDate(base::TDateTime date);
  // The terms of the SUPPTERMS row of that description, with the due date they give from the invoice date;
  // false (nothing changed) when there is no such row.
  bool SetTerms(const std::string& termsDesc);
  // The days the invoice is due in: the due date follows (from the month end when the terms say so).
  void SetTermDays(int days);

  // Ticks or clears Match; false when it already was so.
  bool SetMatched(size_t line, bool matched);
  // The Update rule: the typed amounts within 0.01 of the matched ones and a line matched.
  bool CanUpdate() const;

  enum class TField { SUPPINVQTY, SUPPRECDQTY, FCUPRICE, FCPRICE, FCTAX };
  // A typed change with its follow-on arithmetic; false (with the message shown) when refused.
  bool EditLine(size_t line, TField field, double value);

  void SetPOFilter(const std::string& poNumber);
  // A matched shipping line on the order; false when the order does not exist.
  bool AddShippingLine(const std::string& poNumber, double charge, double tax, const std::string& taxCode);

  // The header-totals check: one text line per home total that differs from the matched lines; empty when none.
  std::string HeaderMismatchText() const;
  // Stores the invoice in one transaction, asking the questions of the update; false when it stopped or
  // failed (nothing written then). A refusal or failure is shown.
  bool Update();

  // Reverses the stored invoice after its checks and the question; false when it stopped or failed.
  static bool Reverse(double uno);

  // The closing rule of a matched line: its new CLOSED flag.
  static std::string ClosedAfterMatch(const TPOInvLine& line);

 private:
  void ApplyToMatched(const TPOInvLine& l, int sign);
  void LineTaxFromCode(TPOInvLine& l) const;
  void LineHomeAmounts(TPOInvLine& l) const;
  double InsertShippingPOLine(const TPOInvLine& l) const;
  void Write(std::vector<std::string>& closedPOs, double& expenseNo);
};

// The list of stored PO invoices (SUPPINV with its payable and live payments) for the screen's filters.
// statusBits: 1 non-paid, 2 partially paid, 4 fully paid (ledger type "G" only).
std::string BuildPOInvoiceListSql(bool ledgerTypeG, int statusBits, bool transferred, bool untransferred,
                                  const std::string& searchText, const std::string& homeCurrency);

}  // namespace purchasing
