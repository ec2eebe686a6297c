#pragma once
// "Item Sources Data View": one row per supplier source of an item, with the supplier's current price and
// currency, the item's default manufacturer and part number, and the unit cost in the home currency. The
// lists follow each other from supplier down to part number; one window at a time, modeless.
#include <string>
#include <vector>

#include "areas/analysis/operations/mfgr_part_no_look.h"
#include "areas/analysis/operations/po_dv_crit.h"
#include "core/data/ledger/fx_utils.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace analysis {

namespace item_src_dv {

// What the look-ups read from the screen: the groups above them, "Show only default suppliers", the
// currency and the item status.
struct TItemSrcRefs {
  coreui::TDVCritControls Supplier, Mfgr;
  ui::TCheckBox *DefaultOnly = nullptr, *Active = nullptr, *Inactive = nullptr;
  ui::TCustomEdit* Currency = nullptr;

  bool DefaultSuppliersOnly() const;
  // "S.FCURRENCY = " the quoted code; empty without a code.
  std::string CurrencyCondition() const;
  // The item-status condition on I; empty for both boxes.
  std::string StatusCondition() const;
  // The supplier (on supplierColumn), default-supplier and currency conditions; the manufacturer's on
  // I.MANUFACTURER when withMfgr.
  void AddConditions(core::TSelectBuilder& b, const std::string& supplierColumn, bool withMfgr) const;
};

class TSuppDVCrit : public po_dv::TPODVListCritOf<TSuppDVCrit, coreui::TSupplierCrit, TItemSrcRefs> {
 public:
  void DefineColumns() override;
  void AddFrom() override;
  virtual void AddWhere();
  std::vector<std::string> ListColumns() const { return {"S.SUPPNAME", "S.TRADINGNAME"}; }
  std::string KeyCondition(const std::string& key) const;
};

class TMfgrDVCrit : public po_dv::TMfgrListCritOf<TMfgrDVCrit, TItemSrcRefs> {
 public:
  virtual void AddFrom();
  virtual void AddWhere();
};

class TItemDVCrit : public po_dv::TItemListCritOf<TItemDVCrit, TItemSrcRefs> {
 public:
  void AddFrom() override;
  void AddWhere() override;
};

class TFrmPopDrpSuppDVLook : public po_dv::TPODVLook<TSuppDVCrit, coreui::TFrmPopDrpSuppLook> {
 public:
  explicit TFrmPopDrpSuppDVLook(ui::TComponent* owner = nullptr);
};

class TFrmPopDrpMfgrDVLook : public po_dv::TPODVLook<TMfgrDVCrit, coreui::TFrmPopDrpMfgLook> {
 public:
  using TPODVLook::TPODVLook;
};

class TfrmPopDrpItemDVLook : public po_dv::TPODVLook<TItemDVCrit, coreui::TFrmPopDrpItemLookup> {
 public:
  using TPODVLook::TPODVLook;
};

}  // namespace item_src_dv

class TfrmItemSourcesDV : public coreui::TVyxForm {
 public:
  explicit TfrmItemSourcesDV(ui::TComponent* owner = nullptr);
  ~TfrmItemSourcesDV() override;
  static void ShowItemSourcesDV();
  static TfrmItemSourcesDV* Instance() { return instance_; }

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void OnCtrlClick() { UpdateVisibility(); }
  void chkDefaultSuppOnlyClick();
  void chkItemStatusClick() { RefreshItemList(); }
  void edtCurrencyChange();
  void edtCurrencyButtonClick(int button);
  void edtMfgrPartNoOneButtonClick();
  void gbSupplierExit();
  void gbMfgrExit();
  void gbItemExit();
  void gbMfgrPartNoExit();
  // A currency chosen in the pop-up or found by its type-ahead search.
  void CurrencyChosen(const std::string& code);

  void ResetCriteria();
  void UpdateVisibility();
  bool ValidateCriteria();
  void RefreshSupplierList();
  void RefreshMfgrList();
  void RefreshItemList();
  void RefreshPartNoList();
  void BuildPartNoSelect(core::TSelectBuilder& b);
  void SelectCurrency(const std::string& code);
  void ShowCurrencyDescription();
  void DefineFields(coreui::TDVDef& def);
  void BuildQuery(coreui::TDVSQL& sql);

  coreui::TDVValueGroup Supplier, Mfgr, Item, MfgrPartNo;
  ui::TCheckBox *chkDefaultSuppOnly = nullptr, *chkItemActive = nullptr, *chkItemInactive = nullptr;
  ui::TLabel *lblCurrency = nullptr, *lblCurrencyDesc = nullptr;
  ui::TButtonEdit* edtCurrency = nullptr;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls SupplierRec, MfgrRec, ItemRec, MfgrPartNoRec;
  core::TCurrencyRec Currency;
  bool MultiCurrency = false;
  item_src_dv::TFrmPopDrpSuppDVLook* SuppLookup = nullptr;
  item_src_dv::TFrmPopDrpMfgrDVLook* MfgrLookup = nullptr;
  item_src_dv::TfrmPopDrpItemDVLook* ItemLookup = nullptr;
  coreui::TFrmPopDrpCurrencyActiveOnly* CurrencyLookup = nullptr;
  TFrmMfgrPartNoLook* MfgrPartNoLookup = nullptr;

 private:
  item_src_dv::TItemSrcRefs Refs(bool withMfgr) const;
  // The "Some" or "One" condition of a group on column, the "One" value quoted.
  static void AddGroup(core::TSelectBuilder& b, const std::string& column, const coreui::TDVCritControls& rec);
  static inline TfrmItemSourcesDV* instance_ = nullptr;
  bool resetting_ = false;
};

}  // namespace analysis
