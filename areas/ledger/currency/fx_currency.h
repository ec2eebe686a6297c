#pragma once
// The currency table: the active currencies with their current rates, the choice of the home currency, the
// activation of a further currency with its first rate, updating a currency and its rate, and removing
// (deactivating) one nobody active uses; with the "Update Currency" dialog that takes the rate.
#include <memory>
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"

namespace ledger {

class TfrmFXCurrency : public coreui::TVyxForm {
 public:
  explicit TfrmFXCurrency(ui::TComponent* owner = nullptr);
  ~TfrmFXCurrency() override;

  // The menu command: asks for the home currency first while there is none.
  static void ShowCurrencyTable();
  // Chooses the home currency (with its rate 1); false when cancelled or refused.
  static bool SelectHomeCurrency();

  // 0 active currencies, 1 inactive ones, 2 as 0.
  void SetMode(int mode);
  int Mode() const { return mode_; }
  // Reads the list again, on the row of the UID (the first row when it is not there or 0).
  void LoadList(double uid = 0);
  int RowsLoaded() const { return rowCount_; }

  void actAddMasterExecute();
  void actEditMasterExecute();
  void actDeleteMasterExecute();
  void actHistoryMasterExecute();
  void actUsedByMasterExecute();
  void miUsedByClick(const std::string& kind);
  void actCloseExecute() { Close(); }
  void gridMast_KeyDown(int& key, ui::TShiftState shift);
  void gridMast_ActionClick();

  ui::TActionList* alMain;
  ui::TAction *actAddMaster, *actEditMaster, *actDeleteMaster, *actHistoryMaster, *actUsedByMaster, *actClose;
  ui::TPanel *pnlButtons, *pnlHome;
  ui::TButton *btnAdd, *btnEdit, *btnDelete, *btnHistory, *btnUsedBy, *btnClose;
  ui::TLabel* lblHome;
  ui::TPopupMenu* popUsedBy;
  ui::TMenuItem *miCustomers, *miSuppliers;
  ui::TDBGrid* gridMast_;
  ui::TGridColumn *colUid, *colCode, *colDescript, *colAction, *colForeignPerHome, *colHomePerForeign, *colDefault;
  db::TDataSource dsMast;
  coreui::TfrmProgressBar* Progress;

  const std::string SingularCaption = "Currency", PluralCaption = "Currencies";
  core::TCurrencyRec HomeRec;

 private:
  db::TQuery& ModeQuery();
  void UpdateActions();
  double SelectedUid();
  std::string SelectedCode();
  void ShowHomeCaptions();

  int mode_ = 0;
  int rowCount_ = 0;
  bool loading_ = false;
  std::string listSql_;
  std::unique_ptr<db::TQuery> qryActive_, qryInactive_;
};

// "Update Currency": the rate of one home unit in the currency, and (in update mode) its description, symbol
// and how printed forms show its amounts. Activation mode takes only the rate.
class TfrmFXCurrencyEditPopup : public coreui::TVyxForm {
 public:
  explicit TfrmFXCurrencyEditPopup(ui::TComponent* owner = nullptr);

  // The record's Modified flag tells whether the user pressed Update.
  static core::TCurrencyRec Execute(const std::string& code, bool activation);

  // False (after the error box) when the currency does not exist.
  bool Setup(const std::string& code, bool activation);
  void ControlChange();
  void btnUpdateClick();
  void btnCancelClick();

  ui::TGroupBox *gbRate, *gbInfo, *gbDisplay;
  ui::TLabel *lblOne, *lblHome, *lblEquals, *lblCurrency, *lblHomeNote, *lblSymbol, *lblDescript;
  ui::TCurrencyEdit* edtRate;
  ui::TEdit *edtSymbol, *edtDescript;
  ui::TRadioButton *rbSymbol, *rbCode;
  ui::TButton *btnUpdate, *btnCancel;

  core::TCurrencyRec Result;

 private:
  int DisplayChoice() const { return rbSymbol->Checked() ? 0 : 1; }
  core::TCurrencyRec rec_;
  std::string code_;
  bool activation_ = false;
  bool filling_ = false;
};

}  // namespace ledger
