#include "scenarios/user/document_mix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/inventory/posting/po_rec_trxn.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/inventory/views/item_trans_list.h"
#include "areas/purchasing/payables/supp_expense_entry.h"
#include "areas/receivables/pay_with_deposit.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/sales/invoice_status.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/sql/next_number.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"
#include "platform/db/db_error.h"
#include "platform/ui/model/dialogs.h"
#include "scenarios/books.h"
#include "scenarios/user/user_lines.h"

namespace scenarios {

namespace {

constexpr double StockAtStart = 1000000, Cost = 4, Price = 40, SupplierNett = 100, TaxRate = 10;
constexpr const char *Customer = "ACME", *Supplier = "Acme";

std::string JobOf(int user) { return "LJ" + std::to_string(user); }
std::string OrderOf(int user) { return "LS" + std::to_string(user); }
// The user's job line issuing (or receiving) shared item k (0..3), and the order line selling it.
double JobLine(int user, int k, bool receipt) { return 100000 + user * 100 + (receipt ? 10 : 0) + k; }
double OrderLine(int user, int k) { return 100000 + user * 100 + 20 + k; }
std::string PurchaseOrderOf(int user) { return "LP" + std::to_string(user); }
double PurchaseLine(int user, int k) { return 100000 + user * 100 + 30 + k; }
// The shared order's line selling shared item k (0 or 1).
double SharedOrderLine(int k) { return 90000 + k; }

// The boxes an object shows on its own (a supplier invoice's save says why it failed in one), kept to be said.
class TKeptMessages : public ui::IDialogs {
 public:
  std::string last;
  bool confirm = false;  // a question is answered yes while a screen asks before it saves
  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override {
    last = request.Text;
    return confirm && request.Type == ui::TMsgDlgType::mtConfirmation ? ui::mrYes : ui::mrOk;
  }
  void ShowMessage(const std::string& text) override { last = text; }
  bool InputQuery(const std::string&, const std::string&, std::string&, bool) override { return false; }
  bool FileDialog(ui::TFileDialogRequest&) override { return false; }
  bool SelectFolder(const std::string&, std::string&) override { return false; }
  bool SelectColor(ui::TColor&) override { return false; }
  bool PrinterSetup(ui::TPrinterSettings&) override { return false; }
};

// The failure of an object that says it in a box rather than raising it.
class EShownFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMixUser {
 public:
  TMixUser(db::TDatabase& company, std::string user, int userNo)
      : company_(company), user_(std::move(user)), userNo_(userNo), random_(std::random_device{}()) {}
  ~TMixUser() {
    core::SetErrorBoxHandler(previousErrorBox_);
    ui::InstallDialogs(previous_);
  }
  TMixUser(const TMixUser&) = delete;
  TMixUser& operator=(const TMixUser&) = delete;

  // Whether a document was posted: a customer payment has nothing to pay until the user has printed an invoice.
  bool Post(TMixKind kind, const std::vector<int>& items) {
    switch (kind) {
      case TMixKind::StockReceipt:
        StockList(items, false);
        break;
      case TMixKind::Transfer:
        StockList(items, true);
        break;
      case TMixKind::PurchaseReceipt:
        PurchaseReceipt(items);
        break;
      case TMixKind::JobIssue:
        JobPosting(JobOf(userNo_), items, 0);
        break;
      case TMixKind::JobReceipt:
        JobPosting(JobOf(userNo_), items, 1);
        break;
      case TMixKind::Sale:
        Sale(items);
        break;
      case TMixKind::SupplierInvoice:
        SupplierInvoice();
        break;
      case TMixKind::CustomerPayment:
        return CustomerPayment();
      case TMixKind::Shipment:
        Shipment();
        break;
    }
    return true;
  }
  // Two of the shared items, in an order of their own.
  std::vector<int> TwoItems() {
    std::vector<int> items = {0, 1, 2, 3};
    std::shuffle(items.begin(), items.end(), random_);
    items.resize(2);
    return items;
  }

 private:
  // Receipts of 2 at MAIN, or transfers of 1 from MAIN to DOCK, one list in one transaction.
  void StockList(const std::vector<int>& items, bool transfer) {
    ui::TOwned<inventory::TItemTransList> list(ui::Create<inventory::TItemTransList>(nullptr, &company_));
    auto add = [&](int k, const char* loc, double qty, inventory::TItemHistTransType type) {
      inventory::TItemTransObj* t = list->AddTrans()->Trans.get();
      t->SetItemCd(MixItems()[k]);
      t->SetItemLoc(loc);
      t->SetTransRef(user_);
      t->TransType = type;
      t->TransQty = qty;
      t->TransCost = Cost;
      t->UpdateItemAvgCost = !transfer;
    };
    for (int k : items) {
      if (transfer) {
        add(k, "MAIN", -1, inventory::ihtTransfer);
        add(k, "DOCK", 1, inventory::ihtTransfer);
      } else {
        add(k, "MAIN", 2, inventory::ihtStkAdj);
      }
    }
    list->PostAll();
  }

  // One of each item received on the user's purchase order at MAIN, the receipt's batch tree in one transaction.
  void PurchaseReceipt(const std::vector<int>& items) {
    inventory::TPORecTrxn receipt;
    receipt.PONum = PurchaseOrderOf(userNo_);
    receipt.DocRef = user_;
    receipt.UserName = user_;
    receipt.CurCode = "USD";
    for (int k : items) {
      inventory::TPODetlTrxn* line = receipt.AddDetl();
      line->Uniqu = PurchaseLine(userNo_, k);
      line->Reference = MixItems()[k];
      line->IsStock = true;
      line->Price = Cost;
      line->Unit = "EA";
      line->TransRef = "Received for PO: " + receipt.PONum;
      inventory::TPORecsTrxn* row = line->AddRecs();
      row->QtyR = 1;
      inventory::TPOItemTrxn* item = row->AddItem();
      item->Qty = 1;
      item->CharQty = 1;
      item->Location = "MAIN";
    }
    receipt.Execute(1, &company_);
  }

  // One job posting of 1 of each item: issues to the job's input lines, receipts from its output lines, or picks of the
  // sales order's lines.
  void JobPosting(const std::string& jobNo, const std::vector<int>& items, uint8_t mode, bool pick = false) {
    ui::TOwned<inventory::TTrxJob> job(ui::Create<inventory::TTrxJob>(nullptr, jobNo, &company_, user_));
    for (int k : items) {
      inventory::TTrxJobLnTran* line = job->AddLine(mode);
      line->JobDetNo = !pick ? JobLine(userNo_, k, mode == 1) : jobNo == SharedOrder ? SharedOrderLine(k)
                                                                                      : OrderLine(userNo_, k);
      line->RefId = MixItems()[k];
      line->IsStock = true;
      line->UNumber = core::GetNextUniqueRefNo(company_.DatabaseName);
      line->Unit = "EA";
      line->Description = user_;
      inventory::TItemHTran* move = line->AddItemLine();
      move->Qty = mode == 1 ? 1 : -1;
      move->CharQty = move->Qty;
      move->Cost = Cost;
      move->Location = "MAIN";
      move->TransType = pick ? inventory::ihtPick : mode == 1 ? inventory::ihtJobRec : inventory::ihtIssue;
      move->Reference = user_;
    }
    job->Post();
  }

  // The order's lines picked, everything picked and not yet invoiced invoiced, and the invoice printed (given its
  // number). A step that failed is taken up again by the next sale, so nothing picked stays uninvoiced.
  void Sale(const std::vector<int>& items) {
    if (saleStep_ == 0) {
      JobPosting(OrderOf(userNo_), items, 0, true);
      saleStep_ = 1;
    }
    if (saleStep_ == 1) {
      core::TSalesInvoice invoice;
      invoice.LoadOrderInvoice(OrderOf(userNo_), Customer, base::Date());
      invoice.Save();
      invoiceSerNo_ = invoice.SerNo;
      saleStep_ = 2;
    }
    messages_.last.clear();
    if (!core::SetInvoiceStatus(OrderOf(userNo_), "Printed", invoiceSerNo_)) throw EShownFailure(messages_.last);
    saleStep_ = 0;
  }

  // One of each of the shared order's lines picked, then a shipment of the order as the order screen makes it:
  // its lines, the lines marked shipped and its header, in one transaction. The other users' picks and shipments
  // of the order come in between. A step that failed is taken up again by the next shipment.
  void Shipment() {
    if (shipStep_ == 0) {
      JobPosting(SharedOrder, {0, 1}, 0, true);
      shipStep_ = 1;
    }
    company_.StartTransaction();
    try {
      const double key = core::GetDMVyx().GetNextUNumber();
      if (core::CreateShipmentDetails(SharedOrder, key)) {
        core::MarkJobFullyShipped(SharedOrder);
        for (int attempt = 1;; ++attempt) {
          const double shipNo = core::GetNextShipNo(SharedOrder);
          try {
            company_.Execute("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPNOKEY, SHIPDATE, SHIPPED, SHIPREF) "
                             "VALUES (?, ?, ?, ?, CURRENT_DATE, 'F', ?)",
                             {key, std::string(SharedOrder), shipNo,
                              std::string(SharedOrder) + "-" + std::to_string(static_cast<long>(shipNo)), user_});
            break;
          } catch (const std::exception& e) {
            if (attempt >= 5 || !core::IsDuplicateIn(e, "UX_SHIPMASTER_JOBNO_SHIPNO")) throw;
          }
        }
      }
      company_.Commit();
    } catch (...) {
      if (company_.InTransaction()) company_.Rollback();
      throw;
    }
    shipStep_ = 0;
  }

  void SupplierInvoice() {
    purchasing::TSuppExpenseEntry e;
    messages_.last.clear();
    e.NewInvoice();
    if (!e.SelectSupplier(Supplier)) throw EShownFailure("the supplier was not found: " + messages_.last);
    e.SetInvoiceNo(user_ + "-" + std::to_string(++supplierInvoices_));
    e.SetNett(SupplierNett);
    if (!e.NewLine()) throw EShownFailure(messages_.last);
    e.PostLine();
    if (!e.Save()) throw EShownFailure(messages_.last);
  }

  // The user's first unpaid printed invoice paid in whole by cheque on the customer payments screen, as a clerk pays
  // it: the receipt begun for the customer, the invoice's row paid by its Pay button, the receipt saved. The customer
  // is shared, so the other users' invoices are on the list too and are left to them.
  bool CustomerPayment() {
    ui::TOwned<receivables::TfrmPayWithDeposit> pay(ui::Create<receivables::TfrmPayWithDeposit>(nullptr));
    pay->DefaultBankAccount = "BANK";
    pay->DefaultPayType = "CHQ";
    messages_.last.clear();
    pay->StartReceipt(Customer);
    db::TMemData& rows = pay->mdInvoices;
    for (rows.First(); !rows.Eof() && rows.FieldByName("Jobno").AsString() != OrderOf(userNo_);) rows.Next();
    if (rows.IsEmpty() || rows.Eof()) return false;
    pay->edtAmount->SetValue(pay->mdInvoices.FieldByName("Balance").AsFloat());
    pay->edtAmountEntered();
    pay->edtPayRef->SetText(user_ + "-" + std::to_string(++payments_));
    pay->PayRow();
    messages_.last.clear();
    messages_.confirm = true;
    pay->btnUpdateClick();
    messages_.confirm = false;
    // A saved receipt empties the screen's invoice rows; a refusal keeps them and says why.
    if (!pay->mdInvoices.IsEmpty()) throw EShownFailure("the payment was not saved: " + messages_.last);
    return true;
  }

  db::TDatabase& company_;
  std::string user_;
  int userNo_;
  std::mt19937 random_;
  int saleStep_ = 0;  // 1: picked, 2: invoiced
  int shipStep_ = 0;  // 1: picked
  double invoiceSerNo_ = 0;
  long supplierInvoices_ = 0, payments_ = 0;
  TKeptMessages messages_;
  ui::IDialogs* previous_ = ui::InstallDialogs(&messages_);
  // The data layer's error boxes through the dialogs, as the program has them.
  core::TErrorBoxHandler previousErrorBox_ = core::UseDialogsForErrorBox();
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

const char* MixKindName(TMixKind kind) {
  static const char* const names[MixKinds] = {"stock-receipt", "transfer",         "purchase-receipt",
                                              "job-issue",     "job-receipt",      "sale-and-invoice",
                                              "supplier-invoice", "customer-payment", "shipment"};
  return names[static_cast<int>(kind)];
}

long TMixCounts::Documents() const {
  long n = 0;
  for (long p : posted) n += p;
  return n;
}

std::string TMixCounts::Line() const {
  std::string line = "done " + std::to_string(Documents()) + " conflicts " + std::to_string(conflicts) + " failures " +
                     std::to_string(failures) + " slowest " + std::to_string(slowestMs) + " " +
                     MixKindName(slowestKind) + " posted";
  for (long p : posted) line += " " + std::to_string(p);
  return line;
}

bool TMixCounts::Read(const std::string& line) {
  std::istringstream in(line);
  std::string done, c, f, s, kind, p;
  long documents = 0;
  if (!(in >> done >> documents >> c >> conflicts >> f >> failures >> s >> slowestMs >> kind >> p) || done != "done" ||
      p != "posted")
    return false;
  for (int k = 0; k < MixKinds; ++k) {
    if (MixKindName(static_cast<TMixKind>(k)) == kind) slowestKind = static_cast<TMixKind>(k);
    if (!(in >> posted[k])) return false;
  }
  return Documents() == documents;
}

void TMixCounts::Add(const TMixCounts& other) {
  for (int k = 0; k < MixKinds; ++k) posted[k] += other.posted[k];
  conflicts += other.conflicts;
  failures += other.failures;
  if (other.slowestMs > slowestMs) {
    slowestMs = other.slowestMs;
    slowestKind = other.slowestKind;
  }
}

std::vector<std::string> MixItems() { return {"SH1", "SH2", "SH3", "SH4"}; }

void SeedMixCompany(db::TDatabase& company, int users) {
  auto exec = [&company](const std::string& sql, const std::vector<base::Variant>& values = {}) {
    company.Execute(sql, values);
  };
  const base::TDateTime today = base::Date();
  for (const char* loc : {"MAIN", "DOCK"}) exec("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {std::string(loc)});
  for (const std::string& item : MixItems()) {
    exec(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, AVGCOST, LASTCOST, COST, PRICE, QTYONHAND) "
        "VALUES (?, 'Shared part', 'EA', 'MAIN', 'MAIN', ?, ?, ?, ?, ?)",
        {item, Cost, Cost, Cost, Price, StockAtStart});
    exec(
        "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, "
        "'MAIN', 'BEGBAL', CURRENT_TIMESTAMP, ?, ?)",
        {item, StockAtStart, Cost});
  }
  // The home currency, tax, the period and the GL date rule, the customer and how it is invoiced, the supplier.
  exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
  exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
  exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 'GST', ?, 'F', 'T')",
       {TaxRate});
  exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', ?, 1)", {TaxRate});
  exec("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 400});
  exec(
      "INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES ('209901', '01', '2099', ?, "
      "?)",
      {today - 20, today + 20});
  exec("INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION) VALUES (1, '5000', 'Expenses')");
  exec("INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES (?, '30 days', 30, 'F')", {std::string(Customer)});
  exec("INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION) VALUES (2, '1000', 'Bank')");
  exec("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, GLACCOUNT) VALUES ('BANK', 'Cheques', 'B', '1000')");
  exec("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('CHQ', 'Cheque', 'CHECK')");
  exec(
      "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, USESHIPPING, INVOICEF) VALUES ('SO', 'Sales Orders', 'T', 'Actual "
      "Qty')");
  exec("UPDATE SETUP SET INVPREFX = 'INV', NXINVNO = 1000, DEFETAC = 'GST'");
  exec(
      "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES, TERMSDESC, FULL_ACCOUNT) VALUES (?, 'Active', "
      "'USD', 'General', '30 Days', '5000')",
      {std::string(Supplier)});
  // The order every user picks and ships, a line for each of two shared items.
  exec(
      "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME, FCURRENCY, CURRATE) VALUES "
      "(?, 'SO', 'ORDERED', 'F', ?, ?, 'Shared', 'USD', 1)",
      {std::string(SharedOrder), std::string(Customer), std::string(Customer)});
  for (int k = 0; k < 2; ++k)
    exec(
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, INOUT, REFID, DESCRIPT, QTY, ACTQTY, SHIPQTY, "
        "UNITPRCE, UNIT) VALUES (?, ?, ?, 'Stock', 'Stock', 'Input', ?, 'Shared part', ?, 0, 0, ?, 'EA')",
        {SharedOrderLine(k), std::string(SharedOrder), k + 1, MixItems()[k], StockAtStart, Price});
  // Each user's job, with a line issuing and one receiving each shared item, and sales order, a line each.
  for (int u = 0; u < users; ++u) {
    exec("INSERT INTO JOBS (JOBNO) VALUES (?)", {JobOf(u)});
    exec(
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME, FCURRENCY, CURRATE) VALUES "
        "(?, 'SO', 'ORDERED', 'F', ?, ?, 'Parts', 'USD', 1)",
        {OrderOf(u), std::string(Customer), std::string(Customer)});
    exec("INSERT INTO PORDER (PONUM, STATUS, SUPPNAME, DESCRIPT) VALUES (?, 'Opened', ?, 'Parts')",
         {PurchaseOrderOf(u), std::string(Supplier)});
    for (int k = 0; k < 4; ++k) {
      const std::string item = MixItems()[k];
      for (bool receipt : {false, true})
        exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT) VALUES (?, ?, ?, ?)",
             {JobLine(u, k, receipt), JobOf(u), item, std::string(receipt ? "Output" : "Input")});
      exec(
          "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, INOUT, REFID, DESCRIPT, QTY, ACTQTY, "
          "INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST, UNIT, REQDATE, "
          "SUBCON_SERV_ELIGIBLE) VALUES (?, ?, ?, 'Stock', 'Stock', 'Input', ?, 'Shared part', ?, 0, 0, ?, ?, 0, 0, 0, "
          "0, 'GST', ?, 'EA', ?, 'F')",
          {OrderLine(u, k), OrderOf(u), k + 1, item, StockAtStart, Price, Price, std::string(Customer), today});
      exec(
          "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT, SUPPUM, MULTIPLIER, "
          "EXRATE, TAXACTC, CLOSED, FINALDELI, MATCHED) VALUES (?, ?, ?, 'Stock', ?, 'Shared part', ?, ?, 'EA', 'EA', "
          "1, 1, 'GST', 'F', 'F', 0)",
          {PurchaseLine(u, k), PurchaseOrderOf(u), k + 1, item, StockAtStart, Cost});
    }
  }
}

bool ReadMixKinds(const std::string& text, std::vector<TMixKind>& kinds) {
  kinds.clear();
  if (text == "all") {
    for (int k = 0; k < MonthKinds; ++k) kinds.push_back(static_cast<TMixKind>(k));
    return true;
  }
  std::istringstream in(text);
  for (std::string name; std::getline(in, name, ',');) {
    int k = 0;
    while (k < MixKinds && name != MixKindName(static_cast<TMixKind>(k))) ++k;
    if (k == MixKinds) return false;
    kinds.push_back(static_cast<TMixKind>(k));
  }
  return !kinds.empty();
}

TMixCounts PostMix(db::TDatabase& company, const std::string& user, int userNo, double seconds,
                   const std::vector<TMixKind>& kinds) {
  std::vector<TMixKind> turns = kinds;
  if (turns.empty()) ReadMixKinds("all", turns);
  TMixUser mix(company, user, userNo);
  TMixCounts counts;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (long i = 0; std::chrono::steady_clock::now() < end; ++i) {
    const TMixKind kind = turns[static_cast<size_t>(userNo + i) % turns.size()];
    const std::vector<int> items = mix.TwoItems();
    const auto started = std::chrono::steady_clock::now();
    for (int attempt = 0;; ++attempt) {
      try {
        if (mix.Post(kind, items)) ++counts.posted[static_cast<int>(kind)];
        break;
      } catch (const std::exception& e) {
        if (!IsConflict(e) || attempt >= 50) {
          ++counts.failures;
          Say(std::string("error: ") + MixKindName(kind) + ": " + e.what());
          break;
        }
        ++counts.conflicts;
        Say(std::string("conflict: ") + e.what());
      }
    }
    const long ms = static_cast<long>(Ms(std::chrono::steady_clock::now() - started));
    if (ms > counts.slowestMs) {
      counts.slowestMs = ms;
      counts.slowestKind = kind;
    }
  }
  Say(counts.Line());
  return counts;
}

std::vector<std::string> MixFaults(db::TDatabase& company, const TMixCounts& counts) {
  auto number = [&company](const std::string& sql, const std::vector<base::Variant>& values = {}) {
    return Number(company, sql, values);
  };
  auto posted = [&counts](TMixKind kind) { return static_cast<double>(counts.posted[static_cast<int>(kind)]); };
  std::vector<std::string> faults = BookFaults(company);
  auto expect = [&faults](double actual, double expected, const std::string& what) {
    if (std::abs(actual - expected) > 0.005)
      faults.push_back(what + ": " + std::to_string(actual) + ", expected " + std::to_string(expected));
  };
  const double receipts = posted(TMixKind::StockReceipt), transfers = posted(TMixKind::Transfer),
               purchaseReceipts = posted(TMixKind::PurchaseReceipt), issues = posted(TMixKind::JobIssue),
               jobReceipts = posted(TMixKind::JobReceipt), sales = posted(TMixKind::Sale),
               supplierInvoices = posted(TMixKind::SupplierInvoice), shipments = posted(TMixKind::Shipment);
  // Every document whole and once: two items each, a transfer two rows an item; a shipment's pick is a job posting.
  const double jobPostings = issues + jobReceipts + sales + shipments;
  expect(number("select count(*) from ITEMH where TYPES <> 'BEGBAL'"),
         2 * receipts + 4 * transfers + 2 * purchaseReceipts + 2 * jobPostings, "stock ledger rows");
  expect(number("select count(*) from DETLENTR"), 2 * jobPostings, "job entries");
  expect(number("select count(*) from JOB_ISSUES"), jobPostings, "job postings");
  expect(number("select coalesce(sum(QTY), 0) from ITEMH where ITEMLOC = 'DOCK'"), 2 * transfers, "stock at DOCK");
  expect(number("select coalesce(sum(QTY), 0) from ITEMH where ITEMLOC = 'MAIN'"),
         4 * StockAtStart + 4 * receipts - 2 * transfers + 2 * purchaseReceipts - 2 * issues + 2 * jobReceipts -
             2 * sales - 2 * shipments,
         "stock at MAIN");
  // The shared order: each shipment picked one of each line; a line is shipped as much as its shipments' lines hold,
  // and never more than was picked.
  const std::vector<base::Variant> shared = {std::string(SharedOrder)};
  expect(number("select coalesce(sum(ACTQTY), 0) from JOBDETL where JOBNO = :P1", shared), 2 * shipments,
         "picked on the shared order");
  expect(number("select count(*) from JOBDETL J where J.JOBNO = :P1 and (coalesce(J.SHIPQTY, 0) <> (select "
                "coalesce(sum(S.SHIPQTY), 0) from SHIPDETL S where S.JOBDETNO = J.JOBDETNO) or coalesce(J.SHIPQTY, 0) "
                "> coalesce(J.ACTQTY, 0))",
                shared),
         0, "shared order lines shipped other than their shipments' lines");
  expect(number("select count(*) from SHIPDETL D where not exists (select 1 from SHIPMASTER M where M.UNIID = "
                "D.SHIPUNIID)"),
         0, "shipment lines without their shipment");
  // Purchase receipts: a row a line, the lines' received quantities theirs.
  expect(number("select count(*) from PO_RECEIPTS"), purchaseReceipts, "purchase receipts");
  expect(number("select count(*) from PORECS"), 2 * purchaseReceipts, "purchase receipt rows");
  expect(number("select coalesce(sum(QTYR), 0) from PODETL"), 2 * purchaseReceipts, "received on the orders");
  expect(number("select count(*) from PODETL D where coalesce(D.QTYR, 0) <> (select coalesce(sum(R.QTYR), 0) from "
                "PORECS R where R.UNIQU_ = D.UNIQU_)"),
         0, "purchase lines whose received quantity is not their rows'");
  expect(number("select count(*) from (select UNIQFORREC from ITEMH where UNIQFORREC is not null group by UNIQFORREC "
                "having count(*) <> 1)"),
         0, "job entries with other than one stock row");
  // The jobs' cost: each line's quantity and cost are its entries'.
  expect(number("select count(*) from JOBDETL D where abs(coalesce(D.ACTQTY, 0) - coalesce((select sum(E.QTY) from "
                "DETLENTR E where E.JOBDETNO = D.JOBDETNO), 0)) > 0.000001 or abs(coalesce(D.ACTQTY * D.ACTCOST, 0) - "
                "coalesce((select sum(E.QTY * E.COST) from DETLENTR E where E.JOBDETNO = D.JOBDETNO), 0)) > 0.005"),
         0, "job lines whose quantity or cost is not their entries'");
  expect(number("select coalesce(sum(E.QTY * E.COST), 0) from DETLENTR E join JOBDETL D on D.JOBDETNO = E.JOBDETNO "
                "where D.JOBNO starting with 'LJ' and D.INOUT = 'Input'") -
             number("select coalesce(sum(E.QTY * E.COST), 0) from DETLENTR E join JOBDETL D on D.JOBDETNO = E.JOBDETNO "
                    "where D.JOBNO starting with 'LJ' and D.INOUT = 'Output'"),
         2 * Cost * (issues - jobReceipts), "the jobs' cost, issues less receipts");
  // Sales: everything picked is invoiced, once, at the order's price; the customer owes the invoices.
  expect(number("select coalesce(sum(INVOICEQTY), 0) from JOBDETL where JOBNO starting with 'LS'"), 2 * sales,
         "invoiced quantity");
  expect(number("select coalesce(sum(ACTQTY), 0) from JOBDETL where JOBNO starting with 'LS'"), 2 * sales,
         "picked quantity");
  expect(number("select count(*) from INVOICE"), sales, "invoices");
  // Receivables: a receipt a payment, each paying one invoice in whole; what was received is what the paid invoices
  // came to.
  const double payments = posted(TMixKind::CustomerPayment);
  expect(number("select count(*) from PAYMASTER"), payments, "customer receipts");
  expect(number("select count(*) from PAYMENT"), payments, "customer payment rows");
  expect(number("select count(*) from INVOICE I where exists (select 1 from PAYMENT P where P.REFNO = I.REFNO) and "
                "abs(I.AMOUNT - (select sum(P.AMOUNT) from PAYMENT P where P.REFNO = I.REFNO)) > 0.005"),
         0, "invoices paid in part or more than once");
  expect(number("select coalesce(sum(AMOUNT), 0) from PAYMASTER"),
         number("select coalesce(sum(AMOUNT), 0) from INVOICE I where exists (select 1 from PAYMENT P where P.REFNO = "
                "I.REFNO)"),
         "received against the paid invoices");
  expect(number("select coalesce(sum(NETT), 0) from INVOICE"), 2 * Price * sales, "the invoices' nett");
  // Payables: each invoice once, whole, and owed.
  expect(number("select count(*) from EXPENSEHEAD"), supplierInvoices, "supplier invoices");
  expect(number("select count(*) from (select SINVOICENO from EXPENSEHEAD group by SINVOICENO having count(*) > 1)"), 0,
         "supplier invoices entered twice");
  expect(number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD"),
         supplierInvoices * SupplierNett * (1 + TaxRate / 100), "the supplier invoices' total");
  expect(number("select coalesce(sum(APPROAMT - coalesce(AMOUNTPAID, 0)), 0) from EXPENSEHEAD where SUPPLIER = 'Acme'"),
         supplierInvoices * SupplierNett * (1 + TaxRate / 100), "the supplier's balance");
  return faults;
}

}  // namespace scenarios
