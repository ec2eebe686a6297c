#pragma once
// The lookups of the MRP plan screen: make-job types, the suppliers on the open lines of a level, the
// suppliers with a line card for a line's item (with their prices), and the item's manufacturers.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

// ---- Make-job types

class TJobTypeCrit : public coreui::TLookupCriteriaOf<TJobTypeCrit> {
 public:
  bool ShowActive = true;
  bool ShowInactive = false;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  void ResetSearch() override;
  void Clear() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  void AddWhere();  // by search mode, into an emptied WHERE
};

class TFrmPopDrpJobTypeLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpJobTypeLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilter;
  ui::TCheckBox *chxActive, *chxInactive;

  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetActiveOnly(bool on);
  void chxActiveClick();
  void chxInactiveClick();
};

// ---- Suppliers on the open lines of a level (group 0 planned, 1 no action needed)

// Supplier lookups over a join of other tables: the list (distinct names), its count and the key check share
// one FROM part, and the WHERE part of the list and count takes the search's own conditions first.
class TSuppJoinedCrit : public coreui::TSupplierCrit {
 public:
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;

 protected:
  virtual void AddJoinedFrom() = 0;
  virtual void AddJoinedWhere() = 0;
};

class TSuppMRPCrit : public coreui::TLookupCriteriaOf<TSuppMRPCrit, TSuppJoinedCrit> {
 public:
  double LevelId = -1;
  int Group = 0;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddPlanFrom();
  virtual void AddPlanWhere();
  virtual void AddPlanContainsWhere() { TSupplierCrit::AddContainsWhere(); }
  virtual void AddPlanKeyWhere() { TSupplierCrit::AddKeyWhere(); }

 protected:
  void AddJoinedFrom() override { AddPlanFrom(); }
  void AddJoinedWhere() override { AddPlanWhere(); }
};

class TFrmPopDrpSuppMRPLook : public coreui::TFrmPopDrpSuppLook {
 public:
  using coreui::TFrmPopDrpSuppLook::TFrmPopDrpSuppLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  int RunSearch() override;  // always queries afresh: the plan lines change under it
  void SetLevelId(double levelId);
  void SetGroup(int group);

 private:
  double levelId_ = -1;
  int group_ = 0;
};

// ---- Suppliers with a line card for the line's item

// The Supp Price cell of a line-card row: nothing without a price, "Formula" for a formula price, else the
// price at the unit-cost decimals in the card's currency, which stands out (dark green, bold) when foreign.
struct TSuppPriceCell {
  std::string Text;
  bool Foreign = false;
};
TSuppPriceCell SuppPriceCell(int priceType, double price, const std::string& currency, const std::string& symbol,
                             bool showCode, bool homeCurrency, int decimals);

class TSuppMRPLineCrit : public coreui::TLookupCriteriaOf<TSuppMRPLineCrit, coreui::TSupplierCrit> {
 public:
  std::string ItemCode;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddLineCardFrom();
  virtual void AddLineCardWhere();
  virtual void AddLineCardContainsWhere() { TSupplierCrit::AddContainsWhere(); }
  virtual void AddLineCardKeyWhere() { TSupplierCrit::AddKeyWhere(); }
};

class TFrmPopDrpSuppMRPLineLook : public coreui::TFrmPopDrpSuppLook {
 public:
  explicit TFrmPopDrpSuppMRPLineLook(ui::TComponent* owner = nullptr);
  void InitForm() override;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  int RunSearch() override;
  void SetItem(const std::string& itemCode);

 private:
  std::string itemCode_;
};

// ---- Manufacturers cross-referenced to the line's item

class TMfgMRPLineCrit : public coreui::TLookupCriteriaOf<TMfgMRPLineCrit> {
 public:
  std::string ItemCode;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddContainsWhere() {}  // the list holds the item's own manufacturers only
  virtual void AddKeyWhere();
};

class TFrmPopDrpMfgMRPLineLook : public coreui::TFrmPopDrpMfgLook {
 public:
  using coreui::TFrmPopDrpMfgLook::TFrmPopDrpMfgLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetItem(const std::string& itemCode);

 private:
  std::string itemCode_;
};

}  // namespace mrp
