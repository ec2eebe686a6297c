#pragma once
// The bank-account lookups (bank, credit-card and merchant accounts, optionally of one GL account) and the GL
// account lookup of the chart of accounts.
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// ---- Bank accounts

class TBankAcctCrit : public TLookupCriteriaOf<TBankAcctCrit, TKeyedLookupCrit> {
 public:
  TBankAcctCrit();
  bool ShowBank = true, ShowCreditCard = true, ShowMerchant = true;
  bool ShowActive = true, ShowInactive = false;

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;

 protected:
  // The kind and activity filters do not bind an exact key.
  void AddContainsFilters() override;
};

class TBankAcctByGLCrit : public TLookupCriteriaOf<TBankAcctByGLCrit, TBankAcctCrit> {
 public:
  std::string GLAccount;
  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;

 protected:
  void AddContainsFilters() override;
};

class TFrmPopDrpBankAcctLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpBankAcctLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  ui::TCheckBox *cbBankAcct, *cbCrCard, *cbMerchant, *chkActive, *chkInActive;

  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyCriteriaToControls() override;
  void SetAccountTypes(const std::string& letters);
  void SetAllowedAccountTypes(const std::string& letters);
  void SetActiveOnly(bool value);
  const std::string& AccountTypes() const { return accountTypes_; }
  const std::string& AllowedAccountTypes() const { return allowedAccountTypes_; }
  bool ActiveOnly() const { return activeOnly_; }
  std::string GetBankCode();

  void cbKindChange();
  void chkActiveClick();
  void chkInActiveClick();

 protected:
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  void RerunForFilter();

 private:
  std::string accountTypes_ = "BCM", allowedAccountTypes_ = "BCM";
  bool activeOnly_ = false;
  bool settingBoxes_ = false;
};

class TFrmPopDrpBankAcctLookByGL : public TFrmPopDrpBankAcctLook {
 public:
  using TFrmPopDrpBankAcctLook::TFrmPopDrpBankAcctLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  void SetGLAccount(const std::string& account);
  const std::string& GLAccount() const { return glAccount_; }

 private:
  std::string glAccount_;
};

// ---- GL accounts

class TGLCodeCrit : public TLookupCriteriaOf<TGLCodeCrit, TKeyedLookupCrit> {
 public:
  TGLCodeCrit();
  bool AllTypes = true, Assets = false, Liabilities = false, Equity = false, Income = false, CostOfSales = false,
       Expenses = false;
  bool ExcludeEarnings = false;
  std::string AccountType;  // A, L, O, I, C, E or empty

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  // The seven type flags from AccountType: empty all types, a known letter its type, any other none.
  void SetTypeFlagsFromAccountType();

 protected:
  void AddContainsFilters() override;
  // The earnings accounts stay out of every statement, the exact-key count too.
  void AddKeyFilters() override;
};

class TFrmPopDrpGLCodeLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpGLCodeLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  ui::TRadioButton *rbAll, *rbAsset, *rbLiability, *rbEquity, *rbIncome, *rbCOGS, *rbExpense;
  std::string AccountType;
  bool ExcludeEarnings = false;

  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyCriteriaToControls() override;
  void SetAccountType(const std::string& letter);
  void SetExcludeEarningsAccounts(bool value);
  std::string GetGLAccount();
  std::string GetAccountType();
  std::string GetDescription();
  void rbTypeClick();

 private:
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  bool settingButtons_ = false;
};

}  // namespace coreui
