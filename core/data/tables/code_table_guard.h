#pragma once
// The rules of a simple code table, enforced from its dataset's events: required values, the unchanged-key
// shortcut, renames and deletions of codes still in use, duplicate codes and quote characters in codes.
// The code-table data modules describe each table with a TCodeTableRules and attach a TCodeTableGuard.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/table.h"

namespace core {

// Box: a warning box, then a silent abort (the row stays in edit). Error: an EVyxError with the text.
enum class TRefusal { Box, Error };

// A question about the code; true refuses with the text. `uses` gets the code to test (the old key for
// renames, the new key for duplicates, the trimmed key for deletions) and the dataset being posted.
struct TCodeCheck {
  std::function<bool(const std::string& code, db::TDataSet& data)> uses;
  std::string message;
  TRefusal refusal = TRefusal::Box;
};

struct TRequiredValue {
  std::string field;
  std::string message;
  bool trim = true;  // blank after trimming; false: only an empty value
};

// When the remembered old key is taken and cleared.
enum TOldKeyEvent : unsigned {
  okBeforeEdit = 1, okAfterEdit = 2, okAfterScroll = 4, okBeforeDelete = 8,
  okNewRecord = 16, okAfterPost = 32, okAfterInsert = 64
};

// When an edited row skips the tests because its key did not change. A new row never skips them.
enum class TUnchangedKey {
  Never,        // every post goes through all tests
  Equal,        // the key equals the old key
  TrimmedEqual  // the trimmed keys are equal
};

enum class TQuoteReplacement {
  None,
  AfterTests,  // once the tests passed
  Always,      // also when the unchanged key stops the tests
  First        // before any test: the unchanged-key and duplicate tests see the stored form
};

// A column whose values come from another table: the grid offers the list's values to pick from. A list
// that is not a table kept open (a query) is read again whenever the code table opens.
struct TCodeLookup {
  std::string field;
  db::TDataSet* list = nullptr;
  std::string listField;
};

struct TCodeTableRules {
  std::string keyField;
  bool trimKeyFirst = false;
  std::vector<TRequiredValue> required;
  TRefusal requiredRefusal = TRefusal::Error;
  TUnchangedKey unchanged = TUnchangedKey::Equal;
  std::vector<TCodeCheck> renameChecks;       // before the duplicate test
  std::vector<TCodeCheck> renameChecksAfter;  // after it; only for a non-blank old key
  TCodeCheck duplicate;                        // none when `uses` is empty
  TQuoteReplacement quotes = TQuoteReplacement::AfterTests;
  std::vector<TCodeCheck> deleteChecks;
  unsigned takeOldKey = 0, clearOldKey = 0;
  // Field values of a new row; numbers from the unique-number generator for the fields named.
  std::vector<std::pair<std::string, std::string>> newRowValues;
  std::vector<std::string> newRowUniqueNumbers;
  std::vector<std::pair<std::string, std::string>> labels;  // field, grid label
  std::vector<TCodeLookup> lookups;
};

class TCodeTableGuard {
 public:
  TCodeTableGuard(db::TDataSet& data, TCodeTableRules rules);
  TCodeTableGuard(const TCodeTableGuard&) = delete;
  TCodeTableGuard& operator=(const TCodeTableGuard&) = delete;

  const std::string& OldKey() const { return oldKey_; }
  const TCodeTableRules& Rules() const { return rules_; }

  void BeforePost(db::TDataSet& data);
  void BeforeDelete(db::TDataSet& data);

 private:
  void TakeOldKey(db::TDataSet& data);
  void ReplaceQuotes(db::TDataSet& data);
  void Check(const TCodeCheck& check, const std::string& code, db::TDataSet& data);
  TCodeTableRules rules_;
  std::string oldKey_;
};

// What both code-table modules share: the guards of their tables.
class TCodeTableModule {
 public:
  TCodeTableModule() = default;
  virtual ~TCodeTableModule() = default;
  TCodeTableModule(const TCodeTableModule&) = delete;
  TCodeTableModule& operator=(const TCodeTableModule&) = delete;
  TCodeTableGuard& Guard(db::TDataSet& table);  // raises EVyxError for a table without one

 protected:
  // The table component on JOBDATA2 in key order, guarded by the rules.
  void Attach(db::TTable& table, const std::string& tableName, TCodeTableRules rules);
  void Attach(db::TDataSet& data, TCodeTableRules rules);

 private:
  std::vector<std::pair<db::TDataSet*, std::unique_ptr<TCodeTableGuard>>> guards_;
};

[[noreturn]] void Refuse(TRefusal refusal, const std::string& message);

// Ready-made questions. `sql` has one parameter :id, the code (in upper case with upperParam); "count"
// statements refuse when the count is above 0, the others when they give a row.
TCodeCheck SqlCheck(const std::string& sql, const std::string& message, TRefusal refusal = TRefusal::Box,
                    bool upperParam = false);
// The table has a row whose column equals the code without regard to case.
TCodeCheck UsedByCheck(const std::string& table, const std::string& column, const std::string& message,
                       TRefusal refusal = TRefusal::Box);
// The table has a row whose column equals the code exactly.
TCodeCheck UsedExactlyByCheck(const std::string& table, const std::string& column, const std::string& message,
                              TRefusal refusal = TRefusal::Box);
// Another row (its unique-number column other than the posted row's) has the code, any case.
TCodeCheck DuplicateElsewhereCheck(const std::string& table, const std::string& column, const std::string& idColumn,
                                   const std::string& message, TRefusal refusal = TRefusal::Error);

}  // namespace core
