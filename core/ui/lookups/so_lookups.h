#pragma once
// The sales-order lookups: orders by number, customer or customer PO number filtered by status, type and
// customer (with a variant for order picking), and the quote and order-template lookups of the new-order
// dialog. TStackPanel lines up the visible filter controls under a lookup's list.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TStackPanel {
 public:
  explicit TStackPanel(ui::TWinControl* panel);  // records the panel's children with their left positions
  // Every recorded control back at its first left, then the visible ones side by side from startLeft.
  void Arrange(int startLeft, int gap);

 private:
  std::vector<std::pair<ui::TControl*, int>> entries_;
};

// ---- Sales orders

// The statements both order lookups share: the list columns and the conditions of the mode over the FROM
// clause, ordered by number, and the count of the list or of one number.
class TSOJobsCrit : public TLookupCriteria {
 public:
  TSOJobsCrit();
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 protected:
  virtual std::vector<std::string> ListColumns() const = 0;
  // list: the statement of a page (not a count).
  virtual void AddFromClause(bool list) = 0;
  virtual void AddModeWhere() = 0;
  virtual void AddListOrder();
  void Build(bool count);
};

class TSOCrit : public TLookupCriteriaOf<TSOCrit, TSOJobsCrit> {
 public:
  bool Ordered = true, Invoiced = true, Finished = true, Closed = true;
  std::string Customer;  // not blank: orders of customers whose names begin with it
  std::string SOType;    // not blank: orders of that type

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;

 protected:
  std::vector<std::string> ListColumns() const override;
  void AddFromClause(bool list) override;
  void AddModeWhere() override;
  // The columns whose beginning the contains-mode text matches, and the one the key text begins.
  virtual std::vector<std::string> SearchColumns() const { return {"SO.JOBNO", "SO.SCUSTNAME", "SO.PONUMBER"}; }
  virtual std::string KeyColumn() const { return "SO.JOBNO"; }
};

// The picking lookup's criteria start without finished and closed orders.
class TSOOrderPickingCrit : public TLookupCriteriaOf<TSOOrderPickingCrit, TSOCrit> {
 public:
  TSOOrderPickingCrit() { Finished = Closed = false; }
};

class TFrmPopDrpSOLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpSOLook(ui::TComponent* owner = nullptr);
  ~TFrmPopDrpSOLook() override;
  ui::TPanel* pnlCtrls;
  ui::TLabel* lblSOType;
  ui::TComboBox* cbxSOTypes;
  ui::TCheckBox *chkOrdered, *chkInvoiced, *chkFinished, *chkClosed, *chkCustomer;

  void InitForm() override;
  void BeforePopup() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSOCrit>(); }
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  void CopyCriteriaToControls() override;
  void ResetCriteria() override;

  void SetCustomer(const std::string& customer);
  void SetCustomerFilter(bool on);
  std::string GetSelectedCustomer();
  std::string GetSelectedContract();
  std::string GetSelectedPONumber();
  std::string GetSelectedOrderNo();
  void FilterClick();
  void ArrangeFilters();

 protected:
  // The statuses ticked before each pop-up; the picking variant leaves finished orders out.
  virtual void TickStatusesBeforePopup();
  void ApplyCustomerFilter();
  std::string SelectedText(const char* field);
  std::unique_ptr<TStackPanel> stack_;
  std::string customer_;
  bool customerFilter_ = false;
};

class TFrmPopDrpSOOrderPickingLook : public TFrmPopDrpSOLook {
 public:
  using TFrmPopDrpSOLook::TFrmPopDrpSOLook;
  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSOOrderPickingCrit>(); }

 protected:
  void TickStatusesBeforePopup() override;
};

// ---- Quotes and templates

class TSOQuoteCrit : public TLookupCriteriaOf<TSOQuoteCrit, TSOJobsCrit> {
 public:
  bool Quoted = true, ClosedQuotes = true;
  std::string Customer;

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;

 protected:
  std::vector<std::string> ListColumns() const override;
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  void AddFromClause(bool list) override;
  void AddModeWhere() override;
};

class TSOTemplateCrit : public TLookupCriteriaOf<TSOTemplateCrit, TSOQuoteCrit> {
 public:
  void AssignTo(TLookupCriteria& dest) const override { TLookupCriteria::AssignTo(dest); }
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;

 protected:
  std::vector<std::string> ListColumns() const override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
};

class TFrmPopDrpSOQuoteLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpSOQuoteLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlCtrls;
  ui::TCheckBox *chkQuoted, *chkClosed, *chkCustomer;

  void InitForm() override;
  void BeforePopup() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSOQuoteCrit>(); }
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  void CopyCriteriaToControls() override;
  void ResetCriteria() override;
  void SetCustomer(const std::string& customer);
  void SetCustomerFilter(bool on);
  void ApplyCustomerFilter();
  void FilterMouseUp(ui::TCheckBox* box);

 private:
  std::string customer_;
  bool customerFilter_ = false;
};

class TFrmPopDrpSOTemplateLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpSOTemplateLook(ui::TComponent* owner = nullptr);
  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSOTemplateCrit>(); }
};

}  // namespace coreui
