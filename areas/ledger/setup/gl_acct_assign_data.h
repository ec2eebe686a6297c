#pragma once
// What the account assignments keep: the default account of each of the 34 assignment types (GLACCTASSIGN),
// the sales, COGS and purchase exceptions (GLEXCEPTION), the GL accounts of the bank, credit-card and
// merchant accounts (BANKACCS) and the settings of GLSETUP; read, checked before a save and written whole.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ledger {

struct TGLAssignType {
  const char* glType;
  const char* field;  // the edit of the screen
  const char* title;
  bool absorbed;      // MFG_ABSORBED_COST
};

// In the order the save writes them.
extern const std::array<TGLAssignType, 34> GLAssignTypes;
const TGLAssignType* FindGLAssignType(const std::string& field);

// Asked before unsaved bank account settings are dropped by showing or hiding the inactive accounts.
extern const char* const kToggleInactiveBanksQuestion;

struct TSalesException {
  std::string key, keyDesc, sales, salesDesc, cogs, cogsDesc;
};
struct TPurchaseException {
  std::string refId, descDesc, account, glDesc;
};
struct TBankAccounts {
  std::string bankCode, active, glAccount, interest, fees, merchFees;
};

// Which parts of the screen the accounting configuration shows; a hidden part is neither shown nor required.
struct TAcctAssignLayout {
  bool arTab = true, apTab = true, transferTab = true, bankingTab = true, creditCards = true, merchants = true,
       reducedBanks = false, arTransferPanel = true;
  static TAcctAssignLayout For(const std::string& ledgerType, const std::string& arOption);
};

// The first reason a save stops, with the page to show; ok when nothing stops it.
struct TAcctAssignRefusal {
  enum Kind { rkNone, rkWarning, rkError, rkDeclined } kind = rkNone;  // declined: the user said No
  std::string message;
  std::string page;
  bool ok() const { return kind == rkNone; }
};

// Where the report runner's window of the same settings differs from the ledger's screen.
struct TAcctAssignOptions {
  bool invoiceTransferTitles = false;     // "AR Invoice Transfers (Asset)", "PO Invoice Transfers (Liability)"
  bool oneExceptionPerDescriptor = true;  // two rows of one descriptor stop the save
  bool reducedBanksAssetOnly = false;     // the reduced bank list asks for its one visible account only
};

class TAcctAssignData {
 public:
  TAcctAssignOptions Options;
  std::map<std::string, std::string> Accounts;  // by field name
  std::map<std::string, std::string> Labels;    // description (type), or "no account selected"
  std::string MapBy = "I";                       // "I" item category, "C" customer type
  std::string LedgerType, ArOption, Aa30Done;
  std::vector<TSalesException> Sales;
  std::vector<TPurchaseException> Purchases;
  std::vector<TBankAccounts> Banks, CreditCards, Merchants;

  std::string& Account(const std::string& field) { return Accounts[field]; }
  // The caption of a setting, also in the save's list of missing settings.
  std::string Title(const std::string& field) const;
  TAcctAssignLayout Layout() const { return TAcctAssignLayout::For(LedgerType, ArOption); }

  // GLSETUP, the 34 accounts (trimmed), the exceptions and the bank lists.
  void Load(bool includeInactive);
  void LoadPurchaseExceptions();
  void LoadSalesExceptions(const std::string& code);
  void LoadBankLists(bool includeInactive);

  // The checks of a save in their order; askIncomplete answers the question about incomplete purchase
  // exceptions (false stops the save without a message).
  TAcctAssignRefusal CheckForSave(const std::function<bool(const std::string&)>& askIncomplete);
  // Writes everything in one transaction; raises on failure after rolling back.
  void Write();

 private:
  std::string Trimmed(const std::string& field) const;
};

}  // namespace ledger
