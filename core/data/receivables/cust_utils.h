#pragma once
// The customer query holder: what order entry, picking, the customer screens, the ledger's banking screens and
// the data tools ask about customers, payment terms, delivery addresses, deposits and bank accounts; the
// customer-wide updates (default contact and address, dependent rows, renaming everywhere); and the credit
// check with the receivables totals it rests on. One instance per process holds the prepared queries.
#include <functional>
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace core {

class TProgressCallback;

struct TCustBillingAddrInfo {
  std::string Addr1, Addr2, Addr3, State, PostCode, Addr4;
};

struct TCustTermsInfo {
  std::string TermsDesc;
  int Days = 0;
  std::string EOM;
};

// CHECK_CREDIT_LIMIT, BLOCK_SO, BLOCK_PICK and WARN_SO; an unknown customer has all off.
struct TCustCreditSettings {
  bool CheckCreditLimit = false;
  bool SOBlocked = false;
  bool PickBlocked = false;
  bool WarnSO = false;
};

// Modes of the credit status window.
enum TCreditStatusMode : unsigned char {
  csmStatus = 0,
  csmCreditLimitExceeded = 1,
  csmCreditWarning = 2,
  csmPickBlocked = 3,
  csmSOEntryBlocked = 4,
};

// Codes of TCustUtils::CheckCustomerCredit.
enum TCreditCheckResult : int {
  ccrPassed = 0,
  ccrWarning = 1,
  ccrSOBlocked = 2,
  ccrPickBlocked = 4,
  ccrOverLimit = 8,
};

class TCustUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TCustUtils"; }
  static TCustUtils& Instance();

  // ---- Customer facts (trimmed texts; empty, 0 or false when the customer is missing)
  static std::string GetCustCurrency(const std::string& customer);
  static std::string GetBillingCust(const std::string& customer);
  static std::string GetEmail(const std::string& customer);  // CUST.EMAIL
  static void GetBillingAddrInfo(const std::string& customer, TCustBillingAddrInfo& info);  // unchanged when missing
  static void GetCustTermsInfo(const std::string& customer, TCustTermsInfo& info);          // unchanged when missing
  static std::string GetType(const std::string& customer);
  static std::string GetCustType(const std::string& customer) { return GetType(customer); }
  static std::string GetCustID(const std::string& customer);
  // 0 "Active", 1 "Non-Active", 2 any other status, 3 no such customer.
  static int GetCustStatus(const std::string& customer);
  // The same for the customer UpperExists finds: the name matched without regard to case or leading spaces.
  static int GetCustStatusUpper(const std::string& customer);
  static bool Exists(const std::string& customer);
  static bool UpperExists(const std::string& customer);  // without regard to case, leading blanks ignored
  static bool IsBillingCust(const std::string& customer);

  // ---- Existence tests
  static bool JobsExist(const std::string& customer);
  static bool JobsExistSoldToShipTo(const std::string& customer);
  static bool HasInvoices(const std::string& customer);
  static bool HasDeposits(const std::string& customer);
  static bool HasAssets(const std::string& customer);
  static bool ContactExists(const std::string& customer, const std::string& contact);
  static bool DeliveryAddrExists(const std::string& customer, const std::string& delName);
  // Unreversed deposits with something open (each amount rounded to 2 decimals first).
  static bool SOHasOpenDeposits(const std::string& orderNo);
  static bool CustHasOpenUnassignedDeposits(const std::string& customer);

  // ---- Discounts: the customer's CUSTDISC, else its type's CUSTTYPEDISC, else 0 (percent)
  static double GetDiscount(const std::string& customer);
  static double GetDiscountFromCustOrType(const std::string& customer, const std::string& custType);

  // ---- Payment terms (by CUSTTERMS.DESCRIPT) and defaults
  static bool CustTermsAreCreditCard(const std::string& terms);
  static std::string GetBankAcctFromCustTerms(const std::string& terms);
  static std::string GetPayTypeFromCustTerms(const std::string& terms);
  static std::string GetTermsEOMByTerm(const std::string& terms);
  static int GetTermsDaysByTerm(const std::string& terms);
  static std::string GetDefaultTermsDesc();
  static std::string GetDefaultTermsEOM();
  static int GetDefaultTermsDays();
  static std::string GetDefaultCustomerType();
  static std::string GetDefaultCustPayType();
  static std::string GetDefaultBankAccount();
  static std::string GetPayMethodFromCustPayType(const std::string& payType);

  // ---- Contacts and delivery addresses
  static void SetDefaultContact(const std::string& customer, const std::string& contact);
  static bool HasDefaultCustDel(const std::string& customer);
  static double GetDefaultDelID(const std::string& customer);                             // -1 when none
  static double GetDelIDByName(const std::string& customer, const std::string& delName);  // -1 when none
  static void ClearDefaultCustDel(const std::string& customer);
  static void SetDefaultDel(double delId);
  static void DeleteCustDel(const std::string& customer, double delId);

  // ---- Bank accounts
  static std::string GetBankAcctType(const std::string& bankCode);
  static std::string GetBankAcctTypeDesc(const std::string& acctType);
  // kind "A" GLACCOUNT, "I" GLACCT_INTEREST, "F" GLACCT_FEES, "M" GLACCT_MERCHFEES, any other GLACCOUNT.
  static std::string GetBankAcctGLAccount(const std::string& bankCode, const std::string& kind);
  static std::string GetBankDescription(const std::string& bankCode);
  static bool IsBankAcctActive(const std::string& bankCode);
  static std::string GetMerchAcctTransferTo(const std::string& bankCode);
  static int CountOfBanksUsingGL(const std::string& glAccount);
  static std::string GetBankDepositSlipLayout(const std::string& bankCode);
  static double GetLastReconciledBalance(const std::string& bankCode);
  // Unposted money in (transfers, customer deposits and payments) less unposted money out (card charges,
  // transfers, supplier payments).
  static double GetUnpostedBankMovement(const std::string& bankCode);

  // ---- Customer-wide updates (in the caller's transaction)
  // Empty when the rename may go ahead, else why not.
  static std::string ValidateRename(const std::string& oldName, const std::string& newName);
  // False, changing nothing, when ValidateRename refuses. A failing statement raises; the caller rolls back.
  // The progress steps once per statement, 28 of them, 29 with the trading name.
  static bool Rename(const std::string& oldName, const std::string& newName, bool alsoTradingName,
                     TProgressCallback* progress = nullptr);
  static void DeleteCustomerDetails(const std::string& customer);

  // ---- Credit
  static TCustCreditSettings GetCustCreditSettings(const std::string& customer);
  static double GetOpenSOTotal(const std::string& customer);
  static double GetUnpaidInvoicesTotal(const std::string& customer);
  static double GetOpenDepositsTotal(const std::string& customer);
  static double GetAvailableCredit(const std::string& customer);
  // The limit counts only under accounting configuration 1 or 2 and the customer's check setting; an
  // available credit of exactly 0 is within it.
  static bool CreditWithinLimit(const std::string& customer, int accountingConfig, const TCustCreditSettings& settings);
  // The first check that applies shows the credit status window in its mode and gives its code (a
  // TCreditCheckResult); 0 when none applies.
  static int CheckCustomerCredit(const std::string& customer, int accountingConfig, bool checkSOBlock,
                                 bool checkWarning, bool checkCreditLimit, bool checkPickBlock);
  // mode "INSERT" or "EDIT" names what the order refuses; nothing is shown unless soBlocked.
  static void ShowSOEntryBlocked(const std::string& mode, bool soBlocked, bool overLimit);

  // The credit status window, which receivables installs at start-up; without it the check shows nothing.
  using TCreditStatusProc = std::function<void(const std::string& customer, unsigned char mode)>;
  static void SetCreditStatusProc(TCreditStatusProc proc);
  static void ShowCreditStatus(const std::string& customer, unsigned char mode);
};

}  // namespace core
