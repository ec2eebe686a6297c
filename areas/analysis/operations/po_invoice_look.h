#pragma once
// "PO Invoice Lookup": the supplier invoices by a part of their number and of the supplier's name or trading
// name, searched again 300 ms after the typing in either edit stops. The supplier invoices view draws its
// invoice list from the same criteria.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"

namespace analysis {

class TPOInvoiceCrit : public coreui::TLookupCriteriaOf<TPOInvoiceCrit> {
 public:
  std::string SupplierText;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  void DefineColumns() override;
  void BuildListSql() override { BuildList(false); }
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddFilterWhere();
  virtual void AddKeyWhere();

  // The invoice-number filter is the search text.
  const std::string& GetPOInvoiceNumText() const { return ContainsText; }
  void SetPOInvoiceNumText(const std::string& text) { ContainsText = text; }

 private:
  void BuildList(bool count);
};

class TFrmPopDrpPOInvoiceLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpPOInvoiceLook(ui::TComponent* owner = nullptr);

  ui::TPanel* pnlControls;
  ui::TButtonEdit *edtPOInvoiceNum, *edtSuppName;  // button 0 clears
  ui::TTimer* timEditChange;

  void InitForm() override;
  void BeforePopup() override;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TPOInvoiceCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

  void edtButtonClick(ui::TButtonEdit* edit) { edit->SetText({}); }
  void edtChange();
  void timEditChangeTimer();
  void edtKeyDown(int& key, ui::TShiftState shift);

 protected:
  void DoShow() override;
  void FocusDroppedDown() override;

 private:
  bool settingControls_ = false;
};

}  // namespace analysis
