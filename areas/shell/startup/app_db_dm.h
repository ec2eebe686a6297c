#pragma once
// The company-database module: at start-up it picks the company alias, keeps the limit of program
// instances on this computer, connects and checks the System database, connects the company database
// twice (JOBDATA2 and the connection module's second connection) and checks its build and the optimiser
// state. Every refusal shows its message, asks the
// application to end and gives false.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/os/instance_lock.h"

namespace shell {

// The build's aliases.
std::string LiveAlias(bool isBeta);
std::string DemoAlias(bool isBeta);

// The alias the command line asks for: "DEMO" first picks the demonstration alias; an alias
// specification "a;b;c;" (three non-empty fields, each ended by ';') overrides it: its first field, or
// with "DEMO" first its second field in the argument after it.
void ChooseCompanyAlias(const std::vector<std::string>& args, bool isBeta, std::string& alias, bool& demoMode);

// The n-th field (from 1) of a text whose fields are each ended by ';'; empty when there are fewer.
std::string GetDelimitedField(const std::string& text, int n);

// The company database build this program works with.
inline const std::string ExpectedDatabaseBuild = "769";
// How many programs may run on one computer.
constexpr int MaxInstances = 3;

class TdmAppDb {
 public:
  // The company database component is the module's own unless the caller hands one over (named JOBDATA2).
  explicit TdmAppDb(db::TDatabase* companyDatabase = nullptr);
  virtual ~TdmAppDb();
  TdmAppDb(const TdmAppDb&) = delete;
  TdmAppDb& operator=(const TdmAppDb&) = delete;

  db::TDatabase& JOBDATABASE2() { return *company_; }

  // The update utility; the program's sibling "bruldbupd" unless set.
  std::string UpdateUtilityPath;

  bool OpenCompanyDatabase();  // on the program's command line
  bool OpenCompanyDatabase(const std::vector<std::string>& args);
  bool CheckDbOptimizerState();
  bool IsBetaUpgradedDatabase();
  // The programs connected to the company database, this one included (its own connections count once).
  virtual int CompanyConnectionCount();
  // The instance slot this program holds (1 to MaxInstances), 0 before the open.
  int InstanceSlot() const { return slot_; }

 private:
  bool Refuse();
  bool ClaimInstanceSlot();
  void StartUpdateUtility(const std::vector<std::string>& args);
  bool CheckSystemDatabase();
  bool ConnectCompanyDatabase(const std::string& alias);
  bool ConnectSecondConnection();
  bool CheckBuild();
  std::string ReadBuildNo();

  std::unique_ptr<db::TDatabase> own_;
  db::TDatabase* company_;
  os::TNamedLock instanceLock_;
  int slot_ = 0;
  std::string reachedLocation_;  // the company database as this computer reaches it
};

// Whether another instance of the program runs on this computer: one holds an instance slot besides the
// slot of this program.
bool OtherInstanceRunsHere();

// The next unique record number (the company database's ZNUM2).
double GetNextUniqueNo();

// Where a location on this computer is reached: through the local server when one listens, else on the
// embedded engine (the path alone). Other locations stay as they are.
std::string ConnectableLocation(const std::string& location);

// The support address of the connection messages: [Help] SupportAddress of the settings file.
std::string SupportAddress();

}  // namespace shell
