/*
 * Defines the fields, captions and formats of the ageing views and of the customer payments view.
 * Each constructor sets the view's identity through Head, then most add the shown fields, the
 * hidden ones and last the formats, which refer to fields by name. One flag, ageing by due date or
 * not, travels from the constructor through the shared helpers, so that the "Current" bucket is
 * added and formatted together or not at all. The past-due views lean on their parent's
 * constructor for everything but their identity.
 */
#include "core/ui/dataviews/aging_dv_defs.h"

namespace coreui {

namespace {

// These are plain assignments, so a derived constructor may call it again and replace what its
// parent set.
void Head(TDVDef& def, const char* name, const char* keyFieldName, const char* caption) {
  def.Name = name;
  def.KeyFieldName = keyFieldName;
  def.Caption = caption;
}

// The buckets of an ageing by invoice date, or by due date with "Current" in front.
void AddBuckets(TDVDef& def, bool byDueDate) {
  // Ageing by due date needs this extra bucket because its first numbered one starts at day 1: an
  // invoice that is not yet past due has no other place. By invoice date, day 0 already falls into
  // "0-30 Days".
  if (byDueDate) def.AddField("AGEDAMT_CURRENT", "Current", true);
  AddDVFields(def,
              {{"AGEDAMT_1", byDueDate ? "1-30 Days" : "0-30 Days"},
               {"AGEDAMT_2", "31-60 Days"},
               {"AGEDAMT_3", "61-90 Days"},
               {"AGEDAMT_4", "91+ Days"},
               {"OPENAMOUNT", "Total"}},
              true);
}

// Has to name the same fields as AddBuckets for the same flag. A bucket added there but left out
// here would show without currency format and without a total.
void FormatBuckets(TDVDef& def, bool byDueDate) {
  if (byDueDate) FormatDVFields(def, {"AGEDAMT_CURRENT"}, dfCurrency, ui::TSummaryKind::skSum);
  FormatDVFields(def, {"AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4", "OPENAMOUNT"}, dfCurrency,
                 ui::TSummaryKind::skSum);
}

// The shown columns of a detail view: the party, the invoice, its age and buckets, trading name and phone.
void DetailHead(TDVDef& def, const char* party, const char* partyCaption, bool byDueDate) {
  // The party field is passed in because receivables and payables differ only in that column here.
  // The AGE field stays the same in both ways of ageing and only its caption changes.
  AddDVFields(def,
              {{party, partyCaption},
               {"INVOICE_NO", "Invoice No."},
               {"INVDATE", "Invoice Date"},
               {"DUEDATE", "Due Date"},
               {"AGE", byDueDate ? "Days Past Due" : "Age"},
               {"TERMSDESC", "Terms"}},
              true);
  // Called between the two lists so that the amounts come after the terms and before the trading
  // name and phone.
  AddBuckets(def, byDueDate);
  AddDVFields(def, {{"TRADINGNAME", "Trading Name"}, {"PHONE", "Phone"}}, true);
}

// Leaves out invoice number, dates, age and terms, because a summary row stands for many invoices
// of one party and has no single value for them.
void SummaryHead(TDVDef& def, const char* party, const char* partyCaption, bool byDueDate) {
  def.AddField(party, partyCaption, true);
  AddBuckets(def, byDueDate);
  AddDVFields(def, {{"TRADINGNAME", "Trading Name"}, {"PHONE", "Phone"}}, true);
}

// ---- receivables

void ARDetail(TDVDef& def, bool byDueDate) {
  DetailHead(def, "CUSTNAME", "Customer Name", byDueDate);
  // The false at the end marks these fields as hidden at first, in contrast to the true in
  // DetailHead.
  AddDVFields(def,
              {{"JOBNO", "SO No"},
               {"UFIELD2", "Comm Code"},
               {"PRICECODE", "Price Level"},
               {"DISCCODE", "Discount Code"},
               {"UFIELD1", "Sales Region"},
               {"UFIELD3", "Lead Source"},
               {"LASTNAME", "Created by Last"},
               {"FIRSTNAME", "Created by First"},
               {"CONTRACT", "Contract ID"},
               {"PONUMBER", "Cust PO No"},
               {"JOBNAME", "SO Description"}},
              false);
  AddDVSoldShipFields(def, false);
  AddDVBillToFields(def, false);
  def.AddField("TAXACTC", "SO Tax Code", false);
  AddDVUserFields(def, "Jobs", "");
  // The user fields of two tables meet in this view, so those of the customers carry a "C" to tell
  // them from those of the jobs. ARSummary holds only the customers' set and does without it.
  AddDVUserFields(def, "Customers", "C");
  FormatBuckets(def, byDueDate);
}

void ARSummary(TDVDef& def, bool byDueDate) {
  SummaryHead(def, "CUSTNAME", "Customer Name", byDueDate);
  // Some captions are the same as in ARDetail but stand on other fields: Sales Region is REF1 here
  // and UFIELD1 there, Comm Code REF2 and UFIELD2, Lead Source LEADID and UFIELD3. A query written
  // for one view therefore does not fit the other.
  AddDVFields(def,
              {{"CUSTADD1", "Address 1"},
               {"CUSTADD2", "Address 2"},
               {"CUSTADD3", "City"},
               {"CUSTSTATE", "State"},
               {"CUSTACODE", "Code"},
               {"CUSTADD4", "Country"},
               {"FAX", "Fax"},
               {"EMAIL", "Email"},
               {"MOBILE", "Mobile"},
               {"WEB", "Web"},
               {"TAXCODE", "Tax Code"},
               {"TYPES", "Customer Type"},
               {"REF1", "Sales Region"},
               {"REF2", "Comm Code"},
               {"LEADID", "Lead Source"},
               {"CREDITLIMIT", "Credit Limit"},
               {"PRICECODE", "Price Level"},
               {"DISCCODE", "Discount Code"},
               {"TAXREFERENCE", "Tax Ref No"},
               {"BANKNAME", "Bank Name"},
               {"BANKACCOUNTNO", "Bank Acct No"},
               {"XREF_CODE", "X-Ref Code"},
               {"CONTACT", "Main Contact"}},
              false);
  AddDVUserFields(def, "Customers", "");
  FormatBuckets(def, byDueDate);
}

// ---- payables

// The supplier's hidden columns; the detail views add the pay reference in front and the notes.
void SupplierColumns(TDVDef& def, bool detail) {
  if (detail) def.AddField("REF", "Pay Reference", false);
  AddDVFields(def,
              {{"SUPPADD1", "Address 1"},
               {"SUPPADD2", "Address 2"},
               {"SUPPADD3", "City"},
               {"SUPPSTATE", "State"},
               {"SUPPACODE", "Postal Code"},
               {"SUPPADD4", "Country"},
               {"CONTACT", "Main Contact Name"},
               {"EMAIL", "Email"},
               {"FAX", "Fax"},
               {"MOBILE", "Mobile"},
               {"WEB", "Web"}},
              false);
  if (detail) def.AddField("NOTES", "Notes", false);
  // The supplier's own terms are named SUPPLIER_TERMSDESC because DetailHead has already used
  // TERMSDESC for the terms of the invoice, and the detail view holds both.
  AddDVFields(def,
              {{"BANKACCOUNTNO", "Bank Account Number"},
               {"BANKNAME", "Bank Name"},
               {"CODES", "Supplier Code"},
               {"CONTRACTID", "Default Supplier Contract"},
               {"CREATEDATE", "Supplier Creation Date"},
               {"SUPPSTATUS", "Supplier Status"},
               {"REGION", "Sales Region"},
               {"SHIPMETHOD", "Ship Method"},
               {"TAXCODE", "Tax Code"},
               {"TAXMATRIX", "Matrix Tax Group"},
               {"TAXREFERENCE", "Tax Reference Number"},
               {"SUPPLIER_TERMSDESC", "Default Payment Terms"},
               {"TYPES", "Supplier Type"}},
              false);
  AddDVUserFields(def, "Suppliers", "");
}

// Runs in the same order as ARDetail: shown fields, hidden fields, formats. The true asks
// SupplierColumns for the pay reference and the notes, which APSummary leaves out.
void APDetail(TDVDef& def, bool byDueDate) {
  DetailHead(def, "SUPPNAME", "Supplier Name", byDueDate);
  SupplierColumns(def, true);
  FormatBuckets(def, byDueDate);
}

void APSummary(TDVDef& def, bool byDueDate) {
  SummaryHead(def, "SUPPNAME", "Supplier Name", byDueDate);
  SupplierColumns(def, false);
  FormatBuckets(def, byDueDate);
}

}  // namespace

// The name given to Head is also the key of the stored layouts, so renaming a view cuts it off
// from the layouts saved under the old name.
TARAgingDetByInvDateDVDef::TARAgingDetByInvDateDVDef() {
  Head(*this, "ARAgingDetByInvDate", "invoice_no", "AR Detail Aging (Aged by Invoice Date)");
  ARDetail(*this, false);
}

TARAgingDetByDueDateDVDef::TARAgingDetByDueDateDVDef() {
  Head(*this, "ARAgingDetByDueDate", "invoice_no", "AR Detail Aging (Aged by Due Date)");
  ARDetail(*this, true);
}

// The parent's constructor has already run and added every field with its format. Calling ARDetail
// here as well would add them all a second time, so only name, key and caption are set anew.
TARAgingDetByDueDatePastDueDVDef::TARAgingDetByDueDatePastDueDVDef() {
  Head(*this, "ARAgingDetByDueDatePastDue", "invoice_no", "AR Detail Past-Due Aging (Aged by Due Date)");
}

// A summary has one row per customer, so the key is the customer name instead of the invoice
// number.
TARAgingSummByInvDateDVDef::TARAgingSummByInvDateDVDef() {
  Head(*this, "ARAgingSummByInvDate", "custname", "AR Summary Aging (Aged by Invoice Date)");
  ARSummary(*this, false);
}

TARAgingSummByDueDateDVDef::TARAgingSummByDueDateDVDef() {
  Head(*this, "ARAgingSummByDueDate", "custname", "AR Summary Aging (Aged by Due Date)");
  ARSummary(*this, true);
}

TAPAgingDetByInvDateDVDef::TAPAgingDetByInvDateDVDef() {
  Head(*this, "APAgingDetByInvDate", "invoice_no", "AP Detail Aging (Aged by Invoice Date)");
  APDetail(*this, false);
}

TAPAgingDetByDueDateDVDef::TAPAgingDetByDueDateDVDef() {
  Head(*this, "APAgingDetByDueDate", "invoice_no", "AP Detail Aging (Aged by Due Date)");
  APDetail(*this, true);
}

// As with the receivables, the fields come from the parent's constructor and only the identity is
// replaced.
TAPAgingDetByDueDatePastDueDVDef::TAPAgingDetByDueDatePastDueDVDef() {
  Head(*this, "APAgingDetByDueDatePastDue", "invoice_no", "AP Detail Past-Due Aging (Aged by Due Date)");
}

TAPAgingSummByInvDateDVDef::TAPAgingSummByInvDateDVDef() {
  Head(*this, "APAgingSummByInvDate", "suppname", "AP Summary Aging (Aged by Invoice Date)");
  APSummary(*this, false);
}

TAPAgingSummByDueDateDVDef::TAPAgingSummByDueDateDVDef() {
  Head(*this, "APAgingSummByDueDate", "suppname", "AP Summary Aging (Aged by Due Date)");
  APSummary(*this, true);
}

TCustPaymentsDetailDVDef::TCustPaymentsDetailDVDef() {
  Head(*this, "CustPaymentsDetail", "paymastno", "Customer Payments Detail");
  AddDVFields(*this,
              {{"paymastno", "Payment No"},
               {"custname", "Customer Name"},
               {"tradingname", "Customer Trading Name"},
               {"invunino", "Invoice No"},
               {"jobno", "SO No"},
               {"paydate", "Pay Date"},
               {"paid_amount", "Pay Amt"},
               {"pmt_status", "Status"},
               {"trxn_type", "Trxn Type"},
               {"payment_type", "Payment Type"},
               {"bank_code", "Banking Account"},
               {"bank_deposit_ref", "Bank Deposit Ref"},
               {"payref", "Pay Ref"}},
              true);
  // The second list is hidden at first; it holds details of the invoice, its order and the
  // customer behind the payment.
  AddDVFields(*this,
              {{"invdate", "Invoice Date"},
               {"invoice_amount", "Invoice Total"},
               {"duedate", "Due Date"},
               {"days_to_pay", "Days to Pay"},
               {"days_late", "Days Late"},
               {"ponumber", "Customer PO No"},
               {"ufield2", "Comm Code"},
               {"pricecode", "Price Level"},
               {"disccode", "Discount Code"},
               {"ufield1", "Sales Region"},
               {"ufield3", "Lead Source"},
               {"jobtype", "SO Type"},
               {"custtype", "Customer Type"}},
              false);
  AddDVUserFields(*this, "Jobs", "");
  AddDVUserFields(*this, "Customers", "C");
  FormatDVFields(*this, {"paid_amount", "invoice_amount"}, dfCurrency, ui::TSummaryKind::skSum);
  // Days are averaged because their sum would say nothing: payments after 10 and 30 days give 20,
  // not 40. The days late get a number format but no summary.
  FormatDVFields(*this, {"days_to_pay"}, dfNumber, ui::TSummaryKind::skAverage);
  FormatDVFields(*this, {"days_late"}, dfNumber);
}

}  // namespace coreui
