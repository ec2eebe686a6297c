/*
 * Declares the filter object and the drop-down form of the purchase order lookup. The form creates
 * the criteria, fills them from its controls through CopyFlagsTo and reads them back through
 * CopyCriteriaToControls; the criteria produce the SQL. Derived lookups can change the tables or
 * the conditions by overriding the virtual Add methods.
 */
#pragma once
// Picking the purchase order to receive against: by number, supplier and status. The purchasing data views
// derive their own PO lookups from these two classes.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/timer.h"

namespace purchasing {

class TPOCrit : public coreui::TLookupCriteriaOf<TPOCrit> {
 public:
  TPOCrit();

  bool Opened = true;
  bool Printed = true;
  bool Closed = false;
  // Decides whether the form shows the Closed box; without it, Opened and Printed cannot both be
  // unticked by clicking.
  bool ClosedOffered = false;
  std::string SupplierText;
  // Working list for the status condition, refilled from the three flags at each build.
  base::TStringList StatusList;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override;
  void BuildListSql() override;
  void BuildKeyListSql() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  void Clear() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  // Used by the list and the counts alike, so an override must keep the aliases PO and S that the
  // columns and conditions refer to.
  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();

  // The PO-number filter.
  const std::string& GetPONumText() const { return ContainsText; }
  // The number filter lives in ContainsText, which AddContainsWhere applies only in contains mode.
  void SetPONumText(const std::string& text) { ContainsText = text; }

 private:
  void AddModeWhere();
  void BuildList();
};

class TFrmPopDrpPORecLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpPORecLook(ui::TComponent* owner = nullptr);

  ui::TPanel* pnlCrit;
  ui::TButtonEdit *edtPONum, *edtSuppName;  // button 0 clears
  ui::TCheckBox *chxOpened, *chxPrinted, *chxClosed;
  // Delays the search until typing pauses; restarted by each accepted change.
  ui::TTimer* timEditChange;

  void InitForm() override;
  void BeforePopup() override;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TPOCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyFlagsTo(coreui::TLookupCriteria& criteria) const override;
  void CopyCriteriaToControls() override;

  // Drops the list under the control with every PO of the default statuses; the rows listed.
  int DropDownUnder(const ui::TControl& control, coreui::TPopDrpCloseEvent onClose);
  std::string GetPONumber();

  // ---- Handlers
  void EditChange();
  void timEditChangeTimer();
  void EditKeyDown(int& key, ui::TShiftState shift);
  void chxOpenedClick() { StatusBoxClick(chxOpened, chxPrinted); }
  void chxPrintedClick() { StatusBoxClick(chxPrinted, chxOpened); }
  void chxClosedClick();

 protected:
  void DoShow() override;

 private:
  void ResetControls();
  void StatusBoxClick(ui::TCheckBox* clicked, ui::TCheckBox* other);
  void Rerun();
  // True while code, not the user, sets the controls; the change and click handlers then return at
  // once.
  bool settingControls_ = false;
};

}  // namespace purchasing
