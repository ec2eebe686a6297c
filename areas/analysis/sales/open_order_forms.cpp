/*
 * Builds the criteria of the open-order reports and turns them into SQL conditions with bound
 * parameters. The constructors open the pick lists and then make the range groups over them, each
 * starting at All. At print time OpenReport asks the derived form for its statement, which calls
 * back into the condition methods here. Those methods add text that begins with "and", so the
 * statement must already have its where clause.
 */
#include "areas/analysis/sales/open_order_forms.h"

#include "core/ui/screens/form_placement.h"

namespace analysis {

TOpenOrderForm::TOpenOrderForm(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : TSalesReportForm(owner, name, caption) {
  // A larger window caption must not cut the criteria.
  coreui::FitFormHeightToCaption(this);
  OpenStatusList = kOpenStatusList;
  // The pick lists read only the column they list: whole rows of years of orders and items take seconds.
  OpenList(QryJobs, dsJobs, kOpenSalesOrdersSql);
  OpenList(qryCust, dsCust, "select CUSTNAME from CUST order by CUSTNAME");
  OrderGroup =
      std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbSalesOrder", "OneItem", "SomeItem", "allItem"},
                                    "Sales Order No", "ItemFrom", "Itemthru", &dsJobs, "JOBNO", nullptr);
  CustGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbCustomer", "OneCust", "SomeCust", "AllCust"},
                                            "Customer", "CustFrom", "CustThru", &dsCust, "CUSTNAME", &kCustomerLookup);
  OrderGroup->SetMode(kModeAll);
  CustGroup->SetMode(kModeAll);
}

void TOpenOrderForm::AddOrderAndCustomerConditions(TReportSql& sql, const std::string& alias,
                                                   const std::string& custFrom, const std::string& custThru) const {
  // Only All filters by job type. A chosen order number or range stands alone, whatever type those
  // jobs have.
  if (OrderGroup->IsAll())
    sql.Add("and " + SalesJobTypeCondition(alias + ".JOBTYPE"));
  else
    AddRangeCondition(sql, *OrderGroup, alias + ".JOBNO", "JOBNO", "JOBNOF", "JOBNOT");
  AddRangeCondition(sql, *CustGroup, alias + ".SCUSTNAME", "CUSTNAME", custFrom, custThru);
}

TOpenOrderLinesForm::TOpenOrderLinesForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                                         bool itemLookup)
    : TOpenOrderForm(owner, name, caption) {
  AddQuery(qryReport);
  OpenList(qryItem, dsItem, "select ITEMCODE from ITEM order by ITEMCODE");
  OpenList(qryDescript, dsDescript, "select ID from DESCRIPT order by ID");
  ItemGroup = std::make_unique<TRangeGroup>(this, pnlRight, TGroupNames{"gbItem", "ItemOne", "ItemSome", "ItemAll"},
                                            "Item ID", "dxLookupcustF", "dxLookupcustT", &dsItem, "ITEMCODE",
                                            itemLookup ? &kItemLookup : nullptr);
  DescGroup =
      std::make_unique<TRangeGroup>(this, pnlRight, TGroupNames{"gbDescriptor", "OneDesc", "SomeDesc", "AllDesc"},
                                    "Descriptor ID", "DescriptForm", "DescriptTo", &dsDescript, "ID", nullptr);
  ItemGroup->SetMode(kModeAll);
  DescGroup->SetMode(kModeAll);
}

void TOpenOrderLinesForm::AddOrderLineConditions(TReportSql& sql) const {
  // The customer range takes DESCF1 and DESCT1 because the item part below uses CUSTF and CUSTT
  // and the descriptor part DESCF and DESCT. A shared name would make two conditions compare with
  // one value.
  AddOrderAndCustomerConditions(sql, "A", "DESCF1", "DESCT1");
  AddItemDescriptorCondition(sql, *ItemGroup, *DescGroup);
}

void TOpenOrderLinesForm::OpenReport() {
  // ReportSql is pure virtual here, so this must not run before the derived form is constructed.
  ReportSql().ApplyTo(qryReport);
  qryReport.Open();
}

void AddItemDescriptorCondition(TReportSql& sql, const TRangeGroup& items, const TRangeGroup& descriptors) {
  // Each group limits only its own kind of line, as the two parts are joined by "or". Item One
  // "X1" with descriptors at All gives the stock lines of X1 and also all the descriptor lines.
  std::string stock = "B.TYPES = 'Stock'";
  if (items.IsOne())
    stock += " and B.REFID = :CUSTF";
  else if (items.IsSome())
    stock += " and B.REFID >= :CUSTF and B.REFID <= :CUSTT";
  std::string descriptor = "B.LINETYPE = 'Descriptor'";
  if (descriptors.IsOne())
    descriptor += " and B.REFID = :DESCF";
  else if (descriptors.IsSome())
    descriptor += " and B.REFID >= :DESCF and B.REFID <= :DESCT";
  else if (items.IsAll())
    descriptor = "B.LINETYPE = 'Descriptor' or B.LINETYPE = 'Freeform'";
  // The inner parentheses keep the descriptor part whole when it holds an "or" of its own; the
  // outer pair keeps the disjunction from undoing the conditions before it.
  sql.Add("and ((" + stock + ") or (" + descriptor + "))");
  // These cases mirror the ones that built the text, so a parameter is bound exactly when the
  // statement names it. Change both together.
  if (items.IsOne())
    sql.Bind("CUSTF", items.FromText());
  else if (items.IsSome())
    sql.Bind("CUSTF", items.FromText()).Bind("CUSTT", items.ThruText());
  if (descriptors.IsOne())
    sql.Bind("DESCF", descriptors.FromText());
  else if (descriptors.IsSome())
    sql.Bind("DESCF", descriptors.FromText()).Bind("DESCT", descriptors.ThruText());
}

}  // namespace analysis
