#pragma once
// One customer invoice written as an INVOICE row and its INVDETL rows in one transaction, with what invoicing
// does to the order: the invoiced quantity of each order line, the shipments and characteristic picks the
// invoice covers, and, for a credit memo, the invoice it reverses. Order entry invoices an order and reverses
// a printed invoice through it; the AR beginning balances record an opening balance through it.
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/datetime.h"

namespace core {

class TDMVyx;
class TSalesInvoice;
class TSalesInvoiceDetails;

enum TSalesInvoiceType : unsigned char { sitNotSet = 0, sitOrder = 1, sitCreditMemo = 2, sitMisc = 3 };

class TSalesInvoiceDetail {
 public:
  explicit TSalesInvoiceDetail(TSalesInvoiceDetails* collection) : collection_(collection) {}

  TSQLInsertMaker InsertMaker;
  std::string JOBNO;
  double SERNO = 0;
  std::string SUBNO;
  std::string REFID, DESCRIPT;
  double UNITPRCE = 0, UNITCOST = 0;
  std::string LINETYPE, UNIT, TYPES, NOTES;
  base::TDateTime DATEENTR;
  std::string INVNOTES;
  double ACTQTY = 0, MARGIN = 0;
  std::string PONAME, SUPPNAME;
  double QLENGTH = 0, QWIDTH = 0, FLENGTH = 0, FWIDTH = 0, CFACTOR = 0;
  std::string STAGEID;
  base::TDateTime REFDATE;
  std::string REFCODE;
  double CONSTANT = 0, INVDETLNO = 0, ITEMHUNO = 0;
  std::string TAXACTC;
  double DISCOUNTPRICE = 0, SORTNO = 0;
  std::vector<std::string> Errors;
  double FXUNITPRCE = 0, FXTAX = 0, FXEXTPRICE = 0, QTY = 0, TAX = 0, EXTCOST = 0, POTAX = 0, EXTPRICE = 0, ACTCOST = 0,
         OLDPRICE = 0;
  // The order line the invoice line comes from.
  double JobLineQty = 0, JobLineTax = 0, JobLineFXTax = 0, JobLinePOTax = 0, JobLineActCost = 0;
  bool JobLineActCostIsNull = false;
  // The stored values of an invoice line being reversed, negated except the actual cost.
  double RevActCost = 0, RevTax = 0, RevFXTax = 0, RevExtPrice = 0, RevFXExtPrice = 0, RevPOTax = 0, RevExtCost = 0;
  base::TDateTime INVDETL_EXPECTED_SHIP_DATE;

  TSalesInvoice& GetInvoice() const;
  // The line rules; each failure is added to Errors (cleared first) and, with raiseAtFirst, raised at once.
  void Validate(bool raiseAtFirst);
  // The line's amounts by the invoice type (quantities, prices and costs rounded, extended values, tax).
  void CalcAmounts();
  double CalcUnitActCost();
  // The cost a stock line of an order invoice takes off the picked-not-invoiced account: the value its picks
  // booked for the units invoiced, the whole of what is left once every picked unit is invoiced. False for a
  // line without picks.
  bool CalcPickedCost(double& cost);
  bool HasVariableChars(const std::string& itemCode);
  void UpdatePickChars();
  void AddInvoicedQty();
  std::string BuildInsertSQL();

 private:
  TSalesInvoiceDetails* collection_;
};

class TSalesInvoiceDetails {
 public:
  explicit TSalesInvoiceDetails(TSalesInvoice* invoice) : invoice_(invoice) {}
  TSalesInvoiceDetail& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TSalesInvoiceDetail& Items(int index) { return *items_.at(index); }
  const TSalesInvoiceDetail& Items(int index) const { return *items_.at(index); }
  void Clear() { items_.clear(); }
  TSalesInvoice* Invoice() const { return invoice_; }

 private:
  TSalesInvoice* invoice_;
  std::vector<std::unique_ptr<TSalesInvoiceDetail>> items_;
};

class TSalesInvoice {
 public:
  TSalesInvoice();
  ~TSalesInvoice();
  TSalesInvoice(const TSalesInvoice&) = delete;
  TSalesInvoice& operator=(const TSalesInvoice&) = delete;

  TSalesInvoiceDetails Details{this};
  TSQLInsertMaker InsertMaker;
  std::vector<std::string> Errors;
  unsigned char InvoiceType = sitNotSet;
  std::string JobNo;
  double SerNo = 0;
  std::string SubNo;
  base::TDateTime InvDate;
  double Amount = 0, Tax = 0, Nett = 0;
  std::string CustName, SCustName, CustAdd1, CustAdd2, CustAdd3, CustAdd4, CustACode, CustState, Contact, Notes;
  std::string CustStAmt;
  double Percent = 100, ActPerc = 100;
  base::TDateTime DueDate;
  double RefNo = 0, Deposits = 0, NetAmount = 0;
  std::string LabelDeposit, LabelDue;
  unsigned char StatusCode = 0;  // 1 "Printed", 2 "Credited"
  std::string Reversed, InvUniNo;
  double FXNett = 0, FXTax = 0, FXAmount = 0;
  std::string ReversedSubNo, ReversedNotes, FromMisc, PType;
  bool OwnTransaction = true;
  bool UseJobLineActCost = false;
  std::string JobCustName;
  double CurRate = 0;
  std::string CurCode, TermsDesc;
  int TermsDays = 0;
  std::string TermsEOM;
  double ReversedLink = 0;

  void Clear();
  // Raises EVyxError on an unknown order or an order type that cannot be invoiced this way.
  void SetJobNo(const std::string& jobNo);
  TSalesInvoiceDetail& AddDetail() { return Details.Add(); }
  // Computes, checks and writes the invoice; every failure rolls back what the save started and raises one
  // EVyxError beginning "New Invoice creation error:".
  void Save();
  void Validate(bool raiseAtFirst);
  void LoadReversal(double refNo);
  void LoadMiscInvoice(const std::string& jobNo, double amount, base::TDateTime dueDate, base::TDateTime invDate);
  // The "Actual Qty" invoice of an order for one billing customer: the header from the order and one line per
  // order line of that customer whose shipped quantity is not all invoiced, with the totals of those lines.
  void LoadOrderInvoice(const std::string& jobNo, const std::string& billingCustomer, base::TDateTime invDate);

  base::TDateTime CalcDueDate() const;
  double NextSerNo();
  std::string NewInvoiceNumber();
  std::string BuildInsertSQL();
  void UpdateShipments();
  void MarkReversedInvoice();
  void LoadReversalLines(const std::string& jobNo, const std::string& subNo);
  void LoadJobLines(const std::string& jobNo);

  TDMVyx& DataModule();

 private:
  void ReadJobFacts(const std::string& jobNo);
  std::unique_ptr<TDMVyx> dataModule_;
};

// "New Invoice creation error:", the reason and "THE NEW INVOICE WILL NOT BE CREATED.", as the save raises it.
std::string NewInvoiceErrorText(const std::string& reason);

}  // namespace core
