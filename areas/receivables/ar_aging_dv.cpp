/*
 * Fits the shared aging screen to customers. Customers() fills a descriptor with the table,
 * procedure, parameter and column-set kinds, and the base class receives it at construction. The
 * two Build methods collect columns, source, joins, order and parameters in the TDVSQL they are
 * given, without running anything themselves. Detail rows reach job data through their invoice,
 * while the summary joins nothing but the customer record.
 */
#include "areas/receivables/ar_aging_dv.h"

#include "core/ui/dataviews/aging_dv_defs.h"

namespace receivables {

using coreui::AddDVColumns;
using coreui::AddDVUserColumns;
using coreui::DVDefKindOf;

namespace {

// The result is an argument to the base constructor, so this runs before the form is built and
// must not depend on any form state.
coreui::TAgingParty Customers() {
  coreui::TAgingParty p;
  p.Word = "Customer";
  p.Stem = "Cust";
  p.Edit = "edtCust2";
  p.Table = "CUST";
  p.Column = "CUSTNAME";
  p.Procedure = "AR_AGING_DETAIL";
  p.PartyParam = "THISCUST";
  p.PeriodsShown = true;
  p.DetByInvDate = DVDefKindOf<coreui::TARAgingDetByInvDateDVDef>();
  p.DetByDueDate = DVDefKindOf<coreui::TARAgingDetByDueDateDVDef>();
  p.DetByDueDatePastDue = DVDefKindOf<coreui::TARAgingDetByDueDatePastDueDVDef>();
  p.SummByInvDate = DVDefKindOf<coreui::TARAgingSummByInvDateDVDef>();
  p.SummByDueDate = DVDefKindOf<coreui::TARAgingSummByDueDateDVDef>();
  return p;
}

}  // namespace

TfrmARAgingDataView::TfrmARAgingDataView(ui::TComponent* owner) : TfrmAgingDataView(owner, Customers()) {
  SetName("frmARAgingDataView");
  SetCaption("Customer Aging Data View");
}

void TfrmARAgingDataView::ShowARAgingDataView() {
  ui::TOwned<TfrmARAgingDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmARAgingDataView>());
  form->ShowModal();
}

void TfrmARAgingDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddDetailAgingColumns(sql, "REFNO");
  sql.AddColumn("I.JOBNO");
  AddDVColumns(sql, "J", {"UFIELD2",   "PRICECODE",  "DISCCODE",    "UFIELD1",   "UFIELD3",    "LASTNAME",
                          "FIRSTNAME", "CONTRACT",   "PONUMBER",    "JOBNAME",   "SCUSTADD1",  "SCUSTADD2",
                          "SCUSTADD3", "SCUSTSTATE", "SCUSTACODE",  "SCUSTADD4", "CONTACT",    "CUSTPHO",
                          "CUSTFAX",   "EMAIL",      "CUSTDELNAME", "DELADD1",   "DELADD2",    "DELADD3",
                          "DELSTATE",  "DELACODE",   "DELADD4",     "SOCONTACT", "SHIPMETHOD", "CUSTADD1",
                          "CUSTADD2",  "CUSTADD3",   "CUSTSTATE",   "CUSTACODE", "CUSTADD4",   "TAXACTC"});
  AddDVUserColumns(sql, "J");
  AddDVUserColumns(sql, "C", "C");
  AddAgingFrom(sql);
  sql.AddJoin("INVOICE I", "I.REFNO = A.REFNO", "LEFT OUTER JOIN");
  sql.AddJoin("JOBS J", "J.JOBNO = I.JOBNO", "LEFT OUTER JOIN");
  sql.AddJoin("CUST C", "C.CUSTNAME = A.CUSTNAME", "LEFT OUTER JOIN");
  AddMinimumDays(sql);
  // Keeps the invoices of one customer together in date order, with INVOICE_NO settling ties on
  // the same date.
  for (const char* o : {"A.CUSTNAME", "A.INVDATE", "A.INVOICE_NO"}) sql.AddOrderBy(o);
  SetAgingParams(sql);
}

void TfrmARAgingDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  AddSummaryAgingColumns(sql);
  AddDVColumns(sql, "C", {"CUSTADD1",     "CUSTADD2", "CUSTADD3",      "CUSTSTATE",   "CUSTACODE", "CUSTADD4",
                          "FAX",          "EMAIL",    "MOBILE",        "WEB",         "TAXCODE",   "TYPES",
                          "REF1",         "REF2",     "LEADID",        "CREDITLIMIT", "PRICECODE", "DISCCODE",
                          "TAXREFERENCE", "BANKNAME", "BANKACCOUNTNO", "XREF_CODE",   "CONTACT"},
               true);
  AddDVUserColumns(sql, "C", {}, true);
  AddAgingFrom(sql);
  // An outer join, so a balance whose CUSTNAME has no CUST record is still listed, with the C
  // columns empty.
  sql.AddJoin("CUST C", "C.CUSTNAME = A.CUSTNAME", "LEFT OUTER JOIN");
  sql.AddOrderBy("A.CUSTNAME");
  SetAgingParams(sql);
}

}  // namespace receivables
