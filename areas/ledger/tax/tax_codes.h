#pragma once
// "Tax Codes": the codes with their rates (the sum of their authority lines), whether they are taxable, tax
// shipping and are active; on the Authorities page the lines of the code chosen; and the buttons that make a
// code the default sales or purchase code. Each posted row is written at once through the tax service.
#include <string>

#include "core/ui/lookups/tax_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

// A plain form a screen can be embedded from; it adds nothing of its own.
class TEmbeddable : public ui::TForm {
 public:
  using ui::TForm::TForm;
};

class TfrmTaxCodes : public TEmbeddable {
 public:
  explicit TfrmTaxCodes(ui::TComponent* owner = nullptr);
  ~TfrmTaxCodes() override;

  // Modal: shown and freed here (nullptr returned); otherwise shown and returned, freed when closed.
  static TfrmTaxCodes* ShowTaxCodes(bool modal);

  // The list, on the code (without regard to case) or else the current row's code.
  void LoadList(const std::string& code = {});
  // The lines of the list row's code, on the UID or else the first line.
  void LoadAuth(double uid = 0);
  void UpdateStates();

  void pcMainChanging(bool& allow);
  void pcMainChange();
  void btnNewClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnRefreshClick();
  void btnDefaultSalesClick() { SetAsDefault(false); }
  void btnDefaultPurchClick() { SetAsDefault(true); }
  void chkActiveClick() { FilterClick(chkActive, chkInActive); }
  void chkInActiveClick() { FilterClick(chkInActive, chkActive); }
  // A click in a row's Non-Taxable cell switches the code between taxable and not.
  void gridListMouseDown(int x, int y);
  void ToggleNonTaxable();
  void memList_BeforePost();
  void memAuth_BeforePost();
  void memAuth_AfterPost();

  // The screen's state as the buttons read it.
  bool List() const { return pcMain->ActivePage() == tsList; }
  bool Auth() const { return pcMain->ActivePage() == tsAuth; }
  bool BAS() const { return pcMain->ActivePage() == tsBAS; }
  bool Browse() const;
  bool Edit() const;
  bool Ins() const;
  bool Empty() const;
  bool IsActive();

  ui::TPanel *pnlTop, *pnlButtons, *pnlFilter, *pnlAuthHead;
  ui::TLabel *lblPurchCaption, *lblSalesCaption, *lblDefaultPurch, *lblDefaultSales;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsAuth, *tsBAS;
  ui::TDBGrid *gridList, *gridAuth;
  ui::TGridColumn *colTaxCode, *colDescript, *colTaxRate, *colNonTax, *colTaxShip, *colActive;
  ui::TGridColumn *colAuthTaxAuth, *colAuthTaxRateR, *colAuthTaxOnTax, *colAuthTaxRate, *colAuthUID,
      *colAuthProportion, *colAuthLinOrder;
  ui::TCheckBox *chkActive, *chkInActive;
  ui::TDBEdit *edtAuthCode, *edtAuthDescript;
  ui::TDBCheckBox* chkAuthNonTax;
  ui::TButton *btnNew, *btnSave, *btnCancel, *btnDelete, *btnRefresh, *btnClose;
  ui::TGroupBox* gbDefault;
  ui::TButton *btnDefaultSales, *btnDefaultPurch;
  coreui::TFrmPopDrpTaxAuthLook* AuthLookup;
  db::TMemData memList{"memList"}, memAuth{"memAuth"};
  db::TDataSource dsList, dsAuth;

 private:
  db::TMemData& ActiveTable() { return Auth() ? memAuth : memList; }
  const db::TMemData& ActiveTable() const { return Auth() ? memAuth : memList; }
  std::string CurrentCode();
  void SetAsDefault(bool purchase);
  void FilterClick(ui::TCheckBox* clicked, ui::TCheckBox* other);
  void ShowDefaults();
  bool loading_ = false;
};

// The menu command.
void ShowTaxCodes();

}  // namespace ledger
