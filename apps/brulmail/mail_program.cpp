/*
 * Turns the command line into a checked database session and runs the compose window on it.
 * EmailClientProgramBody calls Start and goes on to Run only when Start returns true; the two
 * share the parsed arguments and the Database connection. Start compares the launch token before
 * it opens anything, because the later session check has to query the open connection. Both ways
 * out after opening release the queries and close the connection.
 */
#include "apps/brulmail/mail_program.h"

#include "apps/brulmail/mail_client.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"
#include "platform/os/host.h"
#include "platform/os/terminal_client.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulmail {

namespace {

std::string Arg(const std::vector<std::string>& args, size_t i) {
  // An argument left off the end of the command line reads as empty text, so callers need no
  // length check.
  return i < args.size() ? base::Trim(args[i]) : std::string();
}

void Refuse() { ui::MessageDlg(kNotFromMainProgram, ui::TMsgDlgType::mtError, ui::mbOK); }

// The computer's name as the main program's login records it.
std::string ThisComputer() {
  const os::TTerminalClientInfo& terminal = os::TerminalClientInfo();
  // In a terminal session the client machine's name is used, not that of the host the program runs
  // on.
  if (terminal.Present) return terminal.ClientName;
  std::string host, address, error;
  os::GetHostNameAndAddress(host, address, error);
  return host;
}

}  // namespace

TMailArgs ReadMailArgs(const std::vector<std::string>& args) {
  TMailArgs a;
  a.Database = Arg(args, 1);
  a.UserName = Arg(args, 2);
  a.Recipient = Arg(args, 3);
  a.AttachmentFolder = Arg(args, 4);
  a.Name = Arg(args, 5);
  const std::string kind = base::UpperCase(Arg(args, 6));
  // Any other word, or a missing argument, gives 0.
  a.LinkType = kind == "CUST" ? 1 : kind == "SUPP" ? 2 : 0;
  return a;
}

bool UserHasSessionHere(const std::string& userName) {
  if (base::Trim(userName).empty()) return false;
  const double userNumber = shell::TLoginUtils::GetUserIDByName(userName);
  if (userNumber <= 0) return false;
  // The coalesce lets a row without a host name compare as empty text instead of dropping out as
  // null.
  auto q = core::OpenRoutineQuery(
      "select count(*) from CURUSERS where USID = :USID and coalesce(HOSTNAMES, '') = :HOST",
      {{"USID", userNumber}, {"HOST", ThisComputer()}});
  return !q->Eof() && q->Fields(0).AsInteger() > 0;
}

bool TEmailClientRun::Start(const std::vector<std::string>& args) {
  ui::Application().SetTitle("Vyx Email");
  if (args.empty() || args[0] != shell::EmailProgramToken()) {
    Refuse();
    return false;
  }
  args_ = ReadMailArgs(args);
  Database.Location = args_.Database;
  const db::ServerCredentials admin = db::InstallationCredentials();
  // Credentials are set for a remote location only, and before Open, which needs them; Location
  // must already be assigned for this test.
  if (Database.IsRemote()) {
    Database.Params["USER NAME"] = admin.user.empty() ? "SYSDBA" : admin.user;
    Database.Params["PASSWORD"] = admin.password;
  }
  Database.Open();
  // The launch token is no secret of the main program's alone: only a signed-in user of this computer
  // may send as that user.
  if (!UserHasSessionHere(args_.UserName)) {
    core::TVyxQueryObj::ReleaseAllQueries();
    Database.Close();
    Refuse();
    return false;
  }
  return true;
}

void TEmailClientRun::Run() {
  ShowEmailClient(args_.UserName, args_.Recipient, args_.LinkType, args_.Name, args_.AttachmentFolder);
  core::TVyxQueryObj::ReleaseAllQueries();
  Database.Close();
  ui::Application().SetTitle("Vyx Email Client");
}

int EmailClientProgramBody(const std::vector<std::string>& args) {
  TEmailClientRun run;
  if (!run.Start(args)) return 1;
  run.Run();
  return 0;
}

}  // namespace brulmail
