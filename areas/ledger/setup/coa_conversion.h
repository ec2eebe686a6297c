#pragma once
// The conversion of a company's own chart of accounts to the standard chart, without the screen: the two lists
// of the conversion (the existing accounts with what becomes of each, the standard accounts with the existing
// ones assigned to them), the saved session, and the posting that rebuilds the chart in one transaction.
#include <functional>
#include <string>
#include <vector>

namespace ledger {

// What becomes of an existing account: "Assigned", "Added", "Deleted", or blank while undecided.
struct TCOAExistingLine {
  std::string Account, Description, Type, Class, Group;
  std::string Status, NewAcct, XRef;
  bool CanDelete = false;  // nothing but the chart and the assignments refers to it
  double UniqueNo = 0;
};

struct TCOAOldAccount {
  std::string Account, Description;
};

// A standard account (or one added from the existing chart, Added): the existing accounts assigned to it, the
// first on the line itself and each further one as a child line; an added line holds the account it came from
// and counts none.
struct TCOAStandardLine {
  std::string Account, Description, Type, Class, Group;
  std::vector<TCOAOldAccount> Olds;
  bool Added = false;
  int OldCount() const { return Added ? 0 : static_cast<int>(Olds.size()); }
};

// The type, class and group combinations an added account may take.
struct TCOATypeClassGroup {
  std::string Type, Class, Group;
};

class TCOAConversion {
 public:
  std::vector<TCOAExistingLine> Existing;  // in code order
  std::vector<TCOAStandardLine> Standard;  // in code order

  int Total() const { return static_cast<int>(Existing.size()); }
  int Processed() const;
  bool CanUpdate() const { return Existing.empty() || Processed() == Total(); }

  // Both lists from the chart and the standard chart; every status cleared.
  void Load();
  int FindExisting(const std::string& account) const;
  int FindStandard(const std::string& account) const;

  // Each returns "" once done, else the warning that refused it.
  std::string Assign(int existing, int standard, bool onChildLine);
  std::string Add(int existing, const std::string& account, const std::string& description,
                  const TCOATypeClassGroup& kind);
  std::string MarkDeleted(int existing);
  std::string Undo(int existing);
  std::string CancelAdded(int standard);
  // The warning for an action on an existing line that already has a status ("add", "delete").
  static std::string StatusRefusal(const TCOAExistingLine& line, const std::string& action);
  static std::string Heading(const std::string& account);
  static std::vector<TCOATypeClassGroup> TypeClassGroups();

  // The session: every existing line with a status written again in one transaction, so a failure keeps the
  // session saved before; resuming applies the saved rows that still fit the lists.
  static bool SessionSaved();
  void SaveSession() const;
  void ResumeSession();

  // The posting: one transaction that installs the standard chart, classes, groups and assignments, adds the
  // added accounts, writes the history and moves every reference; any failure rolls it all back and raises.
  // Progress texts go to onStep, row counts to onCount.
  std::function<void(const std::string&)> OnStep;
  std::function<void(long long)> OnCount;
  void Post();
  // The account list of the chart read again: accounts added meanwhile by others, none when no one did.
  int AddAccountsAddedMeanwhile();
};

}  // namespace ledger
