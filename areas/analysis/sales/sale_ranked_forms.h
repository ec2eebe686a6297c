#pragma once
// "Sales Ranked By Customer": one line per customer with the total of its printed invoices, largest first.
// "Sales By Item" and "Sales Ranked By Item": the invoiced lines of the chosen items and descriptors, grouped
// by reference ID, or one line per reference ID ranked by its total.
#include <memory>
#include <string>

#include "areas/analysis/sales/invoiced_sales_form.h"
#include "core/data/tables/mem_table.h"

namespace analysis {

class TfrmSaleRankedByCust : public TInvoicedSalesForm {
 public:
  explicit TfrmSaleRankedByCust(ui::TComponent* owner = nullptr);
  db::TQuery qryCustList{"qryCustList"}, qryCustomer{"qryCustomer"}, qryCustInv{"qryCustInv"};
  db::TDataSource dsCustList;
  rpt::TppDBPipeline BDECustInv{"BDECustInv", &qryCustInv}, BDECustomer{"BDECustomer", &qryCustomer};
  rpt::TppReport ppSaleRankedByCust;
  std::unique_ptr<TRangeGroup> CustGroup;
  std::unique_ptr<TFilterGroup> Filters;

  std::string Problem() const override;
  TReportSql CustomerSql() const;
  TReportSql RankingSql() const;
  void BuildQueries() override;
  rpt::TppReport& OwnReport() override { return ppSaleRankedByCust; }
  void OneCustClick() { CustGroup->SetMode(kModeOne); }
  void SomeCustClick() { CustGroup->SetMode(kModeSome); }
  void AllCustClick() { CustGroup->SetMode(kModeAll); }
  void ppSaleRankedByCustStartPage();

 private:
  void BuildLayout();
};

class TSaleByItemDescriptorForm : public TInvoicedSalesForm {
 public:
  TSaleByItemDescriptorForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                            bool withInvoiceNo);
  db::TQuery qryItem{"qryItem"}, qryDescript{"qryDescript"}, qryLines{"qryLines"};
  db::TDataSource dsItem, dsDescript;
  std::unique_ptr<TRangeGroup> ItemGroup, DescGroup;

  // Items and descriptors both "None": nothing to select.
  bool NothingChosen() const { return ItemGroup->IsNone() && DescGroup->IsNone(); }
  TSalesLinesUnion LinesUnion() const;
  TReportSql LinesSql() const { return BuildSalesLinesUnion(LinesUnion()); }
  // Opens the lines, or closes them when nothing is chosen.
  void OpenLines();
  // What the report reads when nothing is chosen: no rows (the pipeline would reopen the last lines).
  core::TMemTable memNoLines{"memNoLines"};
  void dxLookupcustFDblClick() { LookupIntoEdit(*ItemGroup->From, kItemLookup); }
  void dxLookupcustTDblClick();

 protected:
  // The footer's item and descriptor echo and the date echo.
  void AddFooter(rpt::TppReport& report);
  void RegisterFooterHandlers(rpt::TppReport& report);

 private:
  bool withInvoiceNo_;
};

class TfrmSaleByItemDescriptor : public TSaleByItemDescriptorForm {
 public:
  explicit TfrmSaleByItemDescriptor(ui::TComponent* owner = nullptr);
  rpt::TppDBPipeline BDECustInv{"BDECustInv", &qryLines};
  rpt::TppReport ppSaleByItemDescriptor;
  TGrandTotal TotalAll;
  void BuildQueries() override;
  rpt::TppReport& OwnReport() override { return ppSaleByItemDescriptor; }
};

class TfrmSaleRankedByItemDescriptor : public TSaleByItemDescriptorForm {
 public:
  explicit TfrmSaleRankedByItemDescriptor(ui::TComponent* owner = nullptr);
  core::TMemTable memRanked{"memRanked"};
  rpt::TppDBPipeline BDECustInv{"BDECustInv", &memRanked};
  rpt::TppReport ppSaleRankedByItemDescriptor;
  // The lines' EXTPRICE summed per REFID, largest first.
  void FillRanking();
  void BuildQueries() override;
  rpt::TppReport& OwnReport() override { return ppSaleRankedByItemDescriptor; }
};

void ShowSalesRankedByCustomer(bool design);
void ShowSaleByItemDescriptor(bool design);
void ShowSaleRankedByItemDescriptor(bool design);

}  // namespace analysis
