/*
 * Feeds the shared aging screen with the payables case. The constructor hands the base class a
 * descriptor of the supplier's names, table, database procedure and view definitions. The two
 * query overrides then build the detail grid by invoice and the summary grid by supplier. Both
 * read the aging rows under alias A and the supplier under alias S, and they share one list of
 * supplier columns.
 */
#include "areas/purchasing/payables/ap_aging_dv.h"

#include "core/ui/dataviews/aging_dv_defs.h"

namespace purchasing {

using coreui::AddDVColumns;
using coreui::DVDefKindOf;

namespace {

coreui::TAgingParty Suppliers() {
  coreui::TAgingParty p;
  p.Word = "Supplier";
  p.Stem = "Supp";
  p.Edit = "edtSupp2";
  p.Table = "SUPPLIER";
  p.Column = "SUPPNAME";
  p.Procedure = "AP_AGING_DETAIL";
  p.PartyParam = "THISSUPP";
  // The periods stay at 30, 60 and 90 days.
  p.PeriodsShown = false;
  p.DetByInvDate = DVDefKindOf<coreui::TAPAgingDetByInvDateDVDef>();
  p.DetByDueDate = DVDefKindOf<coreui::TAPAgingDetByDueDateDVDef>();
  p.DetByDueDatePastDue = DVDefKindOf<coreui::TAPAgingDetByDueDatePastDueDVDef>();
  p.SummByInvDate = DVDefKindOf<coreui::TAPAgingSummByInvDateDVDef>();
  p.SummByDueDate = DVDefKindOf<coreui::TAPAgingSummByDueDateDVDef>();
  return p;
}

}  // namespace

TfrmAPAgingDataView::TfrmAPAgingDataView(ui::TComponent* owner) : TfrmAgingDataView(owner, Suppliers()) {
  SetName("frmAPAgingDataView");
  SetCaption("Supplier Aging Data View");
}

void TfrmAPAgingDataView::ShowSupplierAging() {
  ui::TOwned<TfrmAPAgingDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmAPAgingDataView>());
  form->ShowModal();
}

void TfrmAPAgingDataView::AddSupplierColumns(coreui::TDVSQL& sql, bool detail) {
  // The summary groups its rows, so a supplier column that is not aggregated must stand in the
  // GROUP BY as well; the flag tells the helpers which case they serve.
  const bool grouped = !detail;
  AddDVColumns(sql, "S",
               {"SUPPADD1", "SUPPADD2", "SUPPADD3", "SUPPSTATE", "SUPPACODE", "SUPPADD4", "CONTACT", "EMAIL", "FAX",
                "MOBILE", "WEB"},
               grouped);
  if (detail) sql.AddColumn("S.NOTES");
  AddDVColumns(sql, "S",
               {"BANKACCOUNTNO", "BANKNAME", "CODES", "CONTRACTID", "CREATEDATE", "SUPPSTATUS", "REGION", "SHIPMETHOD",
                "TAXCODE", "TAXMATRIX", "TAXREFERENCE"},
               grouped);
  // The column is renamed, so it is added by hand, and the grouping names the source column and
  // not the alias.
  sql.AddColumnAs("S.TERMSDESC", "SUPPLIER_TERMSDESC");
  if (grouped) sql.AddGroupBy("S.TERMSDESC");
  AddDVColumns(sql, "S", {"TYPES"}, grouped);
  coreui::AddDVUserColumns(sql, "S", {}, grouped);
}

void TfrmAPAgingDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddDetailAgingColumns(sql, "EXPENSENO");
  sql.AddColumn("H.REF");
  AddSupplierColumns(sql, true);
  AddAgingFrom(sql);
  // Outer joins keep an aging row whose header or supplier record is not found; an inner join
  // would drop its amount from the view.
  sql.AddJoin("EXPENSEHEAD H", "H.EXPENSENO = A.EXPENSENO", "LEFT OUTER JOIN");
  sql.AddJoin("SUPPLIER S", "S.SUPPNAME = A.SUPPNAME", "LEFT OUTER JOIN");
  AddMinimumDays(sql);
  for (const char* o : {"A.SUPPNAME", "A.INVDATE", "A.INVOICE_NO"}) sql.AddOrderBy(o);
  SetAgingParams(sql);
}

void TfrmAPAgingDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  AddSummaryAgingColumns(sql);
  AddSupplierColumns(sql, false);
  AddAgingFrom(sql);
  sql.AddJoin("SUPPLIER S", "S.SUPPNAME = A.SUPPNAME", "LEFT OUTER JOIN");
  sql.AddOrderBy("A.SUPPNAME");
  SetAgingParams(sql);
}

}  // namespace purchasing
