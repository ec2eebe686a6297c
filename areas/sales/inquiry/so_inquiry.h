#pragma once
// The "Sales Order Inquiry": one sales order read-only, its header and currency, and pages with the status of
// its lines, its shipments, its invoices, its pick batches and its documents. Opened from the menu without an
// order (the user picks one by number or by invoice), or by other screens for one order, to which it then
// stays fixed. One inquiry exists at most.
#include <memory>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFrmPopDrpSOLook;
class TfrmJobDoc;
}  // namespace coreui

namespace jobs {
class TFrmJobNoIssPrint;
}

namespace sales {

class TFrmPopDrpInvoiceLook;
class TfrmStatusSOLines;
class TfrmShipmenttab;
class TfrmInvoice;

class TfrmSalesOrderInquiry : public ui::TForm {
 public:
  explicit TfrmSalesOrderInquiry(ui::TComponent* owner = nullptr);
  ~TfrmSalesOrderInquiry() override;

  // Makes the inquiry when there is none, brings it to the front and shows the order (none: nothing loaded).
  static TfrmSalesOrderInquiry* ShowInquiry(const std::string& orderNo);
  static TfrmSalesOrderInquiry* Instance();

  // Reopens the order list; a given number fixes the inquiry to that order (the read-only copy of the number
  // edit lies over the lookup edit).
  void SetOrderNo(const std::string& orderNo);
  // An empty number hides the pages and the header; a number outside the list says so and shows nothing.
  void LoadOrder(const std::string& orderNo);
  std::string LoadedOrderNo() const { return loaded_; }

  void nfBtn1Click() { Close(); }
  void btnLinkClick();
  void SalesOrders1Click();
  void OrderPicking1Click();
  void PageControl4Change();
  void btnLoadClick();
  void btnLookupByInvoiceClick();
  void btnViewDocClick();

  db::TQuery qryJobs_;
  db::TDataSource dsJobs;
  ui::TPanel *pnlHeader, *pnlButtons, *pnlFX;
  ui::TLabel *lblFXCode, *lblFXDescription, *lblFXRate, *lblFXInverse, *lblFXNote;
  ui::TEdit *edtOrderNo, *edtOrderNoRO;
  ui::TButton *btnLoad, *btnLookupByInvoice, *nfBtn1, *btnLinks, *btnViewDoc;
  ui::TDBEdit *edtCustomer, *edtOrderName, *edtStatus, *edtPONumber;
  ui::TPageControl *PageControl4, *pgcJobCosts;
  ui::TTabSheet *tsStatus, *tsOutputs, *tsRouting, *tsShipments, *tsInvoices, *tsBatchHistory, *tsJobCosts,
      *tsDocuments;
  ui::TPanel *pnlStatus, *pnlShipments, *pnlInvoices;
  ui::TDBGrid* gridJobDocs;
  ui::TPopupMenu* pmLinks;
  ui::TMenuItem *SalesOrders1, *OrderPicking1;
  coreui::TFrmPopDrpSOLook* OrderLookup;
  TFrmPopDrpInvoiceLook* InvoiceLookup;
  TfrmStatusSOLines* StatusTab = nullptr;
  TfrmShipmenttab* ShipmentTab = nullptr;
  TfrmInvoice* InvoiceTab = nullptr;
  jobs::TFrmJobNoIssPrint* BatchHistory = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  void ShowHeaderAndPages(bool shown);
  std::string CurrentListOrderNo();
  template <class T>
  T* DockedTab(T*& tab, ui::TPanel* panel);
  void ShowTab(ui::TTabSheet* sheet);
  void LoadDocuments();

  std::unique_ptr<coreui::TfrmJobDoc> docs_;
  db::TDataSource dsDocs_;
  std::string loaded_;
};

}  // namespace sales
