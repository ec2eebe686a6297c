/*
 * Declares the subcontractor screen as a set of overrides that the general table screen calls
 * during set-up, binding, action updates and saving, plus typed access to its table objects.
 */
#pragma once
// "Subcontractors": the outside work centres, each tied to a supplier, with their subcontract processes.
#include <memory>
#include <string>

#include "areas/bom/workcentres/table_obj_form.h"
#include "core/ui/lookups/supplier_lookups.h"

namespace bom {

class TFrmSubCntr : public TFrmTableObj {
 public:
  explicit TFrmSubCntr(ui::TComponent* owner = nullptr);
  ~TFrmSubCntr() override;
  // Holds the open screen, or null; the destructor resets it.
  static TFrmSubCntr*& Instance();
  static TFrmSubCntr* ShowSubcontractors() { return ShowTableObjScreen<TFrmSubCntr>(); }

  ui::TTabSheet* tbsProcess;
  ui::TPanel *pnlProcessTools, *pnlNotes, *pnlTravNotes, *pnlPoNotes;
  ui::TDBGrid* grdProcess;
  ui::TDBMemo *memTravNotes, *memPoNotes;
  ui::TDBEdit *edtNavSupplier, *edtNavTradingName;
  ui::TButton *btnSubWhrUsd, *btnAddProcess, *btnDelProcess, *btnOutpProcess, *btnPrcsWhrUsd, *btnPrcsSwap;
  ui::TAction *actSubWhrUsd, *actAddProcess, *actDelProcess, *actOutpProcess, *actSubPrcsWhrUsd, *actSubPrcsSwap;
  // Created at the first AddMainRow and reused after that.
  coreui::TFrmPopDrpSuppNotSubCntr* SupplierLookup = nullptr;
  // The index given by RegisterSubPage, -1 until DefineSubPages has run. BindSubPage compares
  // against it.
  int ProcessPage = -1;
  // The suppliers made subcontractors since the last save or cancel: not offered again meanwhile.
  const base::TStringList& AddedSuppliers() const { return added_; }

  // The cast is unchecked and relies on CreateTableObj making a TSubCntrTableObj. Not to be called
  // before InitForm has created it.
  TSubCntrTableObj& Subcontractors() { return static_cast<TSubCntrTableObj&>(TableObj()); }
  TSubCntrPrcsTblObj* Processes(bool create);

  void InitForm() override;
  void DoneForm() override;
  void SetNames() override;
  std::unique_ptr<core::TTableEditObj> CreateTableObj() override;
  void DefineSubPages() override;
  void SetupMainGrid() override;
  void SetupSubGrids() override;
  void SetupNavPanel() override;
  void SetupDetail() override;
  void SetupOtherActions() override;
  void BindSubPage(int index) override;
  void UpdateAction(ui::TAction* action, bool& handled) override;
  bool SaveChanges() override;
  void CancelChanges() override;
  void AddMainRow() override;
  void DeleteMainRow() override;
  void CreateOutputExclusions(base::TStringList& list) override;

  void MultiplierButtonClick();
  void UpdateProcessActions();

 private:
  base::TStringList added_;
  // True once the process grid's key cells are registered, which must happen once per InitForm
  // because each registration adds another layer of handlers.
  bool processGridRegistered_ = false;
};

}  // namespace bom
