#pragma once
// "Purchase Prices" (one stock item of one supplier, SUPPITEM) and "Purchase Prices - Descriptors" (SUPPDESC):
// price rows with validity periods, checked on saving by CheckSuppPriceRow.
#include <memory>
#include <string>

#include "areas/purchasing/prices/supp_prices.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace purchasing {

// What the two screens share: the table of one supplier's rows, the buttons and the checks on saving.
class TfrmSuppPriceBase : public coreui::TVyxForm {
 public:
  TfrmSuppPriceBase(ui::TComponent* owner, TSuppPriceList list);
  ~TfrmSuppPriceBase() override;

  ui::TDBGrid* grdPrices;
  ui::TDBMemo* memFormula;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnOK, *btnOutput;
  std::unique_ptr<db::TQuery> qryPrices;
  std::unique_ptr<db::TDataSource> dsPrices;
  std::string Supplier, Key;  // ASUPP and AITEM or ADESC

  virtual void UpdateButtons();
  void btnNewClick();
  void btnDeleteClick();
  void btnOKClick();
  virtual void btnOutputClick() = 0;

 protected:
  void OpenPrices(const std::string& sql, const core::TSqlParams& params);
  // Asks the question; OK appends a row for the pair. False on Cancel.
  bool OfferNewRow(const std::string& question);
  virtual void NewRecord(db::TDataSet& d);
  virtual void BindFields(db::TDataSet& d);
  const TSuppPriceList list_;
  const char* keyField_;
};

class TfrmsuppItem : public TfrmSuppPriceBase {
 public:
  explicit TfrmsuppItem(ui::TComponent* owner = nullptr);
  ui::TButton* btnFormula;
  ui::TLabel *lblItem, *lblDescript, *lblSupplier;
  ui::TPanel* pnlFX;
  ui::TLabel* lblFX[6];  // code, description, rate, inverse, note, frame
  bool ForeignCurrency = false;
  std::string PriceFormat;  // "Supp Price": the supplier's currency at the unit-cost decimals
  // The supplier's currency against the home currency; false after "Currency error in SetupFXDisplay:".
  bool SetupFXDisplay(const std::string& supplier);

  // Shown modally; nothing happens while it is open already.
  static void ShowPrices(const std::string& supplier, const std::string& item);
  // Builds the screen for the pair; false when the user declined a first price.
  bool Setup(const std::string& supplier, const std::string& item);
  void UpdateButtons() override;
  void btnFormulaClick();
  // The grid output window over the prices, with the item and the supplier shown for it.
  void btnOutputClick() override;

 protected:
  void NewRecord(db::TDataSet& d) override;
  void BindFields(db::TDataSet& d) override;
};

class TfrmSuppdesc : public TfrmSuppPriceBase {
 public:
  explicit TfrmSuppdesc(ui::TComponent* owner = nullptr);
  ~TfrmSuppdesc() override;  // the main-menu item loses its check mark

  // Mode "SUPP" limits the screen to the supplier.
  static void ShowPrices(const std::string& mode, const std::string& supplier, const std::string& descriptor, bool modal);
  bool Setup(const std::string& mode, const std::string& supplier, const std::string& descriptor);
  void btnOutputClick() override;  // the shared output menu

 protected:
  void BindFields(db::TDataSet& d) override;
};

}  // namespace purchasing
