#pragma once
// brulmail's start-up: the command line brulmain's e-mail launcher builds (launch token, database, user,
// recipient, attachment sub-folder, customer or supplier name, "CUST" / "SUPP"), the connection, the check
// that the user is signed in on this computer, then the compose window. The program ends with the window.
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace brulmail {

constexpr const char* kNotFromMainProgram =
    "The Vyx Email application can only be run from the Vyx Manufacturing application";

struct TMailArgs {
  std::string Database, UserName, Recipient, AttachmentFolder, Name;
  int LinkType = 0;  // 1 customer, 2 supplier, 0 neither
};
// Arguments 2 to 7 (the token not included), trimmed; "CUST" and "SUPP" after upper-casing.
TMailArgs ReadMailArgs(const std::vector<std::string>& args);

// True when the user has a session of the main program from this computer (a CURUSERS row of the user's
// number with this computer's name).
bool UserHasSessionHere(const std::string& userName);

class TEmailClientRun {
 public:
  // Token, connection and session; false, after the error box, when the run ends here.
  bool Start(const std::vector<std::string>& args);
  // The notice, the settings and the compose window; the connection closes after it.
  void Run();
  const TMailArgs& Args() const { return args_; }
  db::TDatabase Database{"JOBDATA2"};

 private:
  TMailArgs args_;
};

// The whole run: `args` without the program name; the process's exit code.
int EmailClientProgramBody(const std::vector<std::string>& args);

}  // namespace brulmail
