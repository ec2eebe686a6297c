#pragma once
// "PO Invoices Data View": the lines of supplier invoices entered against purchase orders, one grid row per
// invoice line with its order line, in the home and in the supplier's currency. The lists follow each other
// from the invoice dates down: suppliers invoicing in the dates, the orders they invoiced, then the invoices.
#include <string>

#include "areas/analysis/operations/po_dv_crit.h"
#include "areas/analysis/operations/po_invoice_look.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

namespace po_inv_dv {

// The invoice-date, supplier and purchase-order conditions, as far as the criteria's level reaches, written as
// literals; supplierColumn names the supplier of the rows listed.
void AddInvoiceConditions(core::TSelectBuilder& b, const po_dv::TPODVRefs& refs, const std::string& supplierColumn,
                          bool withSupplier, bool withPO);

class TSuppDVCrit : public po_dv::TPODVListCritOf<TSuppDVCrit, coreui::TSupplierCrit> {
 public:
  void DefineColumns() override;
  void AddFrom() override;
  virtual void AddWhere();
  std::vector<std::string> ListColumns() const { return {"SI.SUPPNAME", "S.TRADINGNAME"}; }
  std::string KeyCondition(const std::string& key) const;
};

class TPODVCrit : public po_dv::TPOListCritOf<TPODVCrit> {
 public:
  void AddFrom() override;
  virtual void AddWhere();
};

class TPOInvoiceDVCrit : public po_dv::TPODVCritOf<TPOInvoiceDVCrit, TPOInvoiceCrit> {
 public:
  void AddWhere() override;
};

class TFrmPopDrpSuppDVLook : public po_dv::TPODVLook<TSuppDVCrit, coreui::TFrmPopDrpSuppLook> {
 public:
  explicit TFrmPopDrpSuppDVLook(ui::TComponent* owner = nullptr);
};

class TFrmPopDrpPODVLook : public po_dv::TPOLookOf<TPODVCrit> {
 public:
  using TPOLookOf::TPOLookOf;

 protected:
  void Prepare(TPODVCrit& c) override;
};

class TFrmPopDrpPOInvoiceDVLook : public po_dv::TPODVLook<TPOInvoiceDVCrit, TFrmPopDrpPOInvoiceLook> {
 public:
  explicit TFrmPopDrpPOInvoiceDVLook(ui::TComponent* owner = nullptr);
};

}  // namespace po_inv_dv

class TfrmPOInvoicesDV : public coreui::TVyxForm {
 public:
  explicit TfrmPOInvoicesDV(ui::TComponent* owner = nullptr);
  ~TfrmPOInvoicesDV() override;
  static void ShowPOInvoicesDV();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void OnCtrlClick() { UpdateVisibility(); }
  void gbRecDateExit();
  void gbSupplierExit();
  void gbPOExit();
  void gbPOInvoiceExit();

  bool ValidateCriteria();
  void ResetCriteria();
  void UpdateVisibility();
  void RefreshSupplierList();
  void RefreshPOList();
  void RefreshInvoiceList();
  void DefineFields(coreui::TDVDef& def);
  void BuildQuery(coreui::TDVSQL& sql);

  coreui::TDVDateGroup Date;
  coreui::TDVValueGroup Supplier, PO, POInvoice;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls DateRec, SupplierRec, PORec, POInvoiceRec;
  po_inv_dv::TFrmPopDrpSuppDVLook* SuppLookup = nullptr;
  po_inv_dv::TFrmPopDrpPODVLook* POLookup = nullptr;
  po_inv_dv::TFrmPopDrpPOInvoiceDVLook* POInvoiceLookup = nullptr;
};

}  // namespace analysis
