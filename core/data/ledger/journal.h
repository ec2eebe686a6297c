#pragma once
// A GL journal built in memory by program code and written in one piece: its header to BATCHTTL, its lines
// to BATCHDET and, when posted at once, GLFILE rows and, for lines on a bank account, BANKTRANSFER rows.
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/datetime.h"

namespace core {

class TJournal;
class TJournalDetails;

enum TJournalStatus { jsOpen, jsBalanced, jsPrinted, jsPosted };
enum TJournalBatchType { jbtBB, jbtGJ, jbtPR };

std::string JournalStatusText(int status);
std::string JournalBatchTypeText(int batchType);

class TJournalDetail {
 public:
  TJournalDetail() = default;
  TJournalDetail(const TJournalDetail&) = delete;
  TJournalDetail& operator=(const TJournalDetail&) = delete;

  double Debit = 0;
  double Credit = 0;
  std::string Description;
  std::string Reversing = "F";
  std::string Account;
  double ID = 0;
  std::string Notes;
  std::string BankCode;
  std::string Converted = "F";
  std::string CheckNo;
  std::string Payee;
  std::vector<std::string> Errors;

  // Raises EVyxError when the line belongs to no journal.
  TJournal& GetJournal() const;
  void Validate(bool raiseOnFirst);
  bool IsValid();
  void PostToGL();
  void PostBankTransfer();

 private:
  friend class TJournalDetails;
  void AddError(const std::string& message, bool raiseOnFirst);
  TJournal* journal_ = nullptr;
  TSQLInsertMaker maker_;
};

// The lines of one journal, owned by it.
class TJournalDetails {
 public:
  explicit TJournalDetails(TJournal& owner) : owner_(owner) {}
  TJournalDetail& Add();
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TJournalDetail& Items(int index) { return *items_.at(static_cast<size_t>(index)); }
  TJournal& Owner() const { return owner_; }

 private:
  TJournal& owner_;
  std::vector<std::unique_ptr<TJournalDetail>> items_;
};

class TJournal {
 public:
  TJournal();
  TJournal(const TJournal&) = delete;
  TJournal& operator=(const TJournal&) = delete;

  TJournalDetails Lines;
  base::TDateTime Date{0};
  std::string BatchNo;
  int Status = jsOpen;
  std::string Description;
  int BatchType = jbtGJ;
  std::string Notes;
  std::string UserName = "ADMIN";
  bool OwnTransaction = true;
  std::vector<std::string> Errors;

  bool PostNow() const { return postNow_; }
  bool MustBalance() const { return mustBalance_; }
  void SetPostNow(bool value);
  void SetMustBalance(bool value) { mustBalance_ = value; }

  void Reset();
  void Setup(const std::string& description, int batchType, bool postNow, bool mustBalance, base::TDateTime date,
             const std::string& notes, bool ownTransaction);
  TJournalDetail& NewDetail() { return Lines.Add(); }
  TJournalDetail& AddLine(const std::string& account, const std::string& description, double debit, double credit,
                          const std::string& notes = {}, const std::string& checkNo = {},
                          const std::string& payee = {}, const std::string& bankCode = {});
  void Validate(bool raiseOnFirst);
  bool IsValid();
  bool IsBalanced() const;
  // Raises EVyxError "New Journal creation error:" ... "THE JOURNAL ENTRY WILL NOT BE CREATED." on failure.
  void Save();
  std::string NewBatchNo();
  std::string BatchTypeCode() const { return JournalBatchTypeText(BatchType); }

  TDMVyx& DataModule() { return dm_; }

 private:
  void AddError(const std::string& message, bool raiseOnFirst);
  void WriteHeader();
  void WriteLine(TJournalDetail& line);

  bool postNow_ = false;
  bool mustBalance_ = false;
  TDMVyx dm_;
  TSQLInsertMaker maker_;
};

}  // namespace core
