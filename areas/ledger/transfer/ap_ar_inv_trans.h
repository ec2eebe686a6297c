#pragma once
// "AP Voucher Transfer", "AR Voucher Transfer" and "Bank Deposit Transfer": the documents ready to hand to the
// outside accounting system (or those handed over in a date range), exported through the grid output into
// the transfer folder; after exporting the ready list the listed documents are stamped transferred.
#include <memory>
#include <string>

#include "areas/ledger/transfer/gl_trf_settings.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"

namespace ledger {

class TfrmAPARInvTrans : public coreui::TVyxForm {
 public:
  enum TFilter { fiInvoices, fiCreditMemos, fiAll };

  explicit TfrmAPARInvTrans(ui::TComponent* owner = nullptr);
  ~TfrmAPARInvTrans() override;

  // One screen of each kind at a time: made when none is open, set up when not showing, shown.
  template <class T>
  static T* ShowScreen() {
    T*& screen = T::Instance;
    if (!screen) screen = ui::Create<T>(&ui::Application());
    const bool showing = screen->Visible();
    if (!showing) screen->SetupScreen();
    screen->Show();
    if (showing) screen->Activate();
    return screen;
  }

  virtual void rgInvoiceCMFilterClick();
  virtual std::string GetWhereSQL();
  virtual std::string GetSelectSQL() = 0;
  virtual std::string GetOrderSQL() = 0;
  virtual std::string GetFlagSQL(const std::string& key) = 0;
  virtual void ClearInstance() = 0;
  virtual void SaveTransferOptions() {}
  virtual std::string GetSecondFlagSQL(const std::string&) { return {}; }
  virtual void SetupScreen();

  void LoadList();
  void rbtReadyClick();
  void rbtTransferredClick();
  void btnRefreshClick() { LoadList(); }
  void btnOutputClick();
  void btnCloseClick() { Close(); }
  void FormClose(ui::TCloseAction& action);

  bool ListsTransferred() const { return rbtTransferred->Checked(); }
  TFilter Filter() const;
  // What the export proposes and the columns it leaves out, as the output window receives them.
  std::string ExportTitle() const;
  std::string ExportFile() const;
  base::TStringList ExportExcludedFields() const;
  ui::TGridColumn* Column(const std::string& field) const { return grdSuppInv->ColumnByFieldName(field); }

  std::string DocumentWord, FileWord, GLAccount, GLXref, LineItemID, TransferFolder;

  db::TQuery qryTrans;
  db::TDataSource dsTrans;
  ui::TPanel *pnlTop, *pnlButtons;
  ui::TRadioButton *rbtReady, *rbtTransferred;
  ui::TLabel *lblFromDate, *lblThruDate;
  ui::TDateEdit *dtFromDate, *dtThruDate;
  ui::TRadioGroup* rgInvoiceCMFilter;
  ui::TButton *btnRefresh, *btnOutput, *btnClose;
  ui::TDBGrid* grdSuppInv;

 protected:
  // The account assigned to the GL type and its cross-reference; a warning when the type has none.
  void LookupTransferAccounts(const std::string& glType);
  // The common text of a list row's constant columns and the amount of the current filter.
  std::string TextColumn(const std::string& text, const std::string& alias) const;
  std::string AmountColumn(const std::string& expression, const std::string& alias) const;
  static std::string InverseRateColumn(const std::string& rate);
  void ShowAddressColumns(bool show);

  std::unique_ptr<TGLTrfSettingsObj> settings_;

 private:
  void Export();
  bool settingUp_ = false;
};

class TfrmAPInvTrans : public TfrmAPARInvTrans {
 public:
  explicit TfrmAPInvTrans(ui::TComponent* owner = nullptr);
  ~TfrmAPInvTrans() override {
    if (Instance == this) Instance = nullptr;
  }
  static inline TfrmAPInvTrans* Instance = nullptr;
  void rgInvoiceCMFilterClick() override;
  std::string GetSelectSQL() override;
  std::string GetOrderSQL() override { return " ORDER BY 2"; }
  std::string GetFlagSQL(const std::string& key) override;
  std::string GetSecondFlagSQL(const std::string& key) override;
  void ClearInstance() override { Instance = nullptr; }
  void SaveTransferOptions() override;
  void SetupScreen() override;

 private:
  std::string HalfSQL(const std::string& table, const std::string& rateColumn);
};

class TfrmARInvTrans : public TfrmAPARInvTrans {
 public:
  explicit TfrmARInvTrans(ui::TComponent* owner = nullptr);
  ~TfrmARInvTrans() override {
    if (Instance == this) Instance = nullptr;
  }
  static inline TfrmARInvTrans* Instance = nullptr;
  void rgInvoiceCMFilterClick() override;
  std::string GetWhereSQL() override;
  std::string GetSelectSQL() override;
  std::string GetOrderSQL() override { return " ORDER BY I.INVDATE"; }
  std::string GetFlagSQL(const std::string& key) override;
  void ClearInstance() override { Instance = nullptr; }
  void SaveTransferOptions() override;
  void SetupScreen() override;
};

class TfrmBankDepTrans : public TfrmAPARInvTrans {
 public:
  explicit TfrmBankDepTrans(ui::TComponent* owner = nullptr);
  ~TfrmBankDepTrans() override {
    if (Instance == this) Instance = nullptr;
  }
  static inline TfrmBankDepTrans* Instance = nullptr;
  std::string GetSelectSQL() override;
  std::string GetOrderSQL() override { return " ORDER BY I.PAYDATE"; }
  std::string GetFlagSQL(const std::string& key) override;
  void ClearInstance() override { Instance = nullptr; }
  void SetupScreen() override;
};

// The AR invoice number of INVOICE (alias I) as the transfer and the conversion lists show it: JOBNO-SUBNO
// when SETUP.DEFAULTINV is "F", else INVUNINO (JOBNO-SUBNO while it has none).
std::string ArInvoiceNumberSql();

// The menu commands.
void ShowAPVoucherTransfer();
void ShowARVoucherTransfer();
void ShowBankDepositTransfer();

}  // namespace ledger
