/*
 * Takes the program from its command line to open and checked database connections, or ends it.
 * OpenCompanyDatabase chooses an alias, claims an instance slot, checks the system database,
 * connects the company database and a second connection to it, and then checks build number,
 * optimizer state and beta mark. The order is fixed, since the later checks query the connection
 * made before them, and the first step that fails ends the application through Refuse. The steps
 * share two locations: CompanyDatabaseLocation as configured, and reachedLocation_ as really used,
 * which differ when a local server is not listening.
 */
#include "areas/shell/startup/app_db_dm.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/host.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

const char* const CR = "\r";

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }
void WarningBox(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

const std::string& MissingUpdateUtilityText() {
  // Shared by the two failures of StartUpdateUtility: no executable at the path, and an executable
  // that does not start.
  static const std::string text =
      "Could not find the database update utility, BRULDBUPD.EXE,\r\nwhich is necessary to put the application and "
      "the database\r\nin sync with each other.  Please contact support.";
  return text;
}

std::string AliasServerName(const std::string& alias) {
  db::TConnectionParams params = db::Session().AliasParams(alias);
  auto it = params.find("SERVER NAME");
  // An alias without this entry gives an empty string, not an error.
  return it == params.end() ? std::string() : it->second;
}

bool IsLocalServer(const std::string& server) {
  // The server may carry a port after a slash, which is cut off before comparing: "localhost/3051"
  // is compared as "localhost". Without a slash the whole text is the host.
  std::string host = server.substr(0, server.find('/'));
  return base::SameText(host, "localhost") || host == "127.0.0.1" || base::SameText(host, core::LocalComputerName());
}

// Whether something accepts connections on the port of this computer (within a short wait).
bool LocalPortListens(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Non-blocking, so that connect returns at once and the wait is bounded by the poll below.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool listens = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  // EINPROGRESS means that the attempt is still open. The socket turns writable on failure as well
  // as on success, so SO_ERROR has to tell them apart. No answer within 300 milliseconds counts as
  // not listening.
  if (!listens && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t len = sizeof error;
    listens = poll(&p, 1, 300) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
  }
  close(fd);
  return listens;
}

// The slot this process holds, so that it does not count itself as another instance.
int heldSlot = 0;

}  // namespace

bool OtherInstanceRunsHere() {
  for (int slot = 1; slot <= MaxInstances; ++slot) {
    // This process already holds its own slot's lock, so probing it could report the program as
    // its own rival. For the other slots, a lock that cannot be taken is read as another running
    // instance.
    if (slot == heldSlot) continue;
    os::TNamedLock probe;
    if (!probe.TryAcquire(ApplicationTitle + "#" + std::to_string(slot))) return true;
  }
  return false;
}

std::string LiveAlias(bool isBeta) { return isBeta ? "VRDBLIVEBETA" : "VRDBLIVE"; }
std::string DemoAlias(bool isBeta) { return isBeta ? "VRDBDEMOBETA" : "VRDBDEMO"; }

std::string GetDelimitedField(const std::string& text, int n) {
  // Fields count from 1 and must be closed by a semicolon: in "A;B;C" field 3 is empty, in
  // "A;B;C;" it is "C". A number below 1 also gives an empty string.
  size_t start = 0;
  for (int field = 1; field <= n; ++field) {
    const size_t end = text.find(';', start);
    if (end == std::string::npos) return {};
    if (field == n) return text.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

void ChooseCompanyAlias(const std::vector<std::string>& args, bool isBeta, std::string& alias, bool& demoMode) {
  // The word DEMO, in any case, moves the company specification from the first argument to the
  // second.
  const bool demo = !args.empty() && base::UpperCase(args[0]) == "DEMO";
  alias = demo ? DemoAlias(isBeta) : LiveAlias(isBeta);
  demoMode = demo;
  const size_t specIndex = demo ? 1 : 0;
  if (specIndex >= args.size()) return;
  const std::string& spec = args[specIndex];
  // The specification replaces the default alias just when its first three fields are all filled
  // and closed. "X;Y;Z;" alone selects X, the same text after DEMO selects Y, and "X;Y;Z" leaves
  // the default in place.
  for (int n = 1; n <= 3; ++n)
    if (GetDelimitedField(spec, n).empty()) return;
  alias = base::Trim(GetDelimitedField(spec, demo ? 2 : 1));
}

std::string ConnectableLocation(const std::string& location) {
  std::string server, path;
  core::SplitServerPath(location, server, path);
  // Locations on other computers are returned as they are, without a probe.
  if (server.empty() || !IsLocalServer(server)) return location;
  // A server "localhost/3051" is probed on port 3051; without a port, or with one that is not a
  // number, 3050 is used. If nothing listens there, the bare path is returned, which carries no
  // server name.
  int port = 3050;
  if (size_t slash = server.find('/'); slash != std::string::npos) port = base::StrToIntDef(server.substr(slash + 1), 3050);
  return LocalPortListens(port) ? location : path;
}

std::string SupportAddress() {
  auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  auto it = sections.find("Help");
  // A blank setting counts as missing, so the built-in address is used then too.
  if (it != sections.end())
    if (auto v = it->second.find("SupportAddress"); v != it->second.end() && !base::Trim(v->second).empty())
      return base::Trim(v->second);
  return "support@vyx.example";
}

double GetNextUniqueNo() {
  db::TStoredProc& proc = core::DataSpc().spcUNumber;
  double number = 0;
  try {
    proc.Prepare();
    proc.ExecProc();
    number = proc.ParamByName("NEXTUNUMBER").AsFloat();
  } catch (...) {
    proc.Unprepare();
    throw;
  }
  proc.Unprepare();
  return number;
}

TdmAppDb::TdmAppDb(db::TDatabase* companyDatabase) : company_(companyDatabase) {
  // A database handed in stays the caller's; without one the object creates and owns its own.
  // Either way company_ is set from here on and needs no null check.
  if (!company_) {
    own_ = std::make_unique<db::TDatabase>("JOBDATA2");
    company_ = own_.get();
  }
  UpdateUtilityPath = os::ProgramPath("bruldbupd");
}

TdmAppDb::~TdmAppDb() {
  // Clears the process-wide mark just when it names this object's slot, so destroying an object
  // without that slot leaves the mark alone.
  if (slot_ == heldSlot) heldSlot = 0;
}

bool TdmAppDb::Refuse() {
  // The messages are processed at once so that the termination takes effect without waiting for
  // the main loop. The result is false in every case, which lets callers write "return Refuse()".
  ui::Application().Terminate();
  ui::Application().ProcessMessages();
  return false;
}

void TdmAppDb::StartUpdateUtility(const std::vector<std::string>& args) {
  // Failures are shown but not returned. The callers give up the login in either case, so the
  // application also closes when the utility did not start.
  if (!os::IsExecutableFile(UpdateUtilityPath)) {
    ErrorBox(MissingUpdateUtilityText());
    return;
  }
  os::TStartResult started = os::StartProgram(UpdateUtilityPath, args);
  if (!started.Started) ErrorBox(MissingUpdateUtilityText() + "\r\n\r\n" + started.Error);
}

bool TdmAppDb::OpenCompanyDatabase() { return OpenCompanyDatabase(CommandLineArgs); }

bool TdmAppDb::OpenCompanyDatabase(const std::vector<std::string>& args) {
  // Closing first allows another call on the same object, which may choose a different alias. The
  // instance slot from the earlier call is kept.
  company_->Close();
  std::string alias;
  ChooseCompanyAlias(args, IsBetaBuild, alias, DemoMode);
  CompanyAliasName = alias;

  std::string serverName;
  try {
    if (!db::Session().AliasExists(alias)) {
      ErrorBox("BDE database alias - " + alias + " was not found");
      return Refuse();
    }
    serverName = AliasServerName(alias);
  } catch (const std::exception& e) {
    ErrorBox(std::string("A database initialisation error has occured") + CR + "The system error returned was:" + CR +
             e.what());
    return Refuse();
  }
  // Comes before the connections, so an instance the user decides against opens no database.
  if (!ClaimInstanceSlot()) return Refuse();

  // Keeps the configured location, which the build messages show and the update utility receives,
  // even when the connection itself uses reachedLocation_.
  CompanyDatabaseLocation = serverName;
  std::string server, path;
  core::SplitServerPath(CompanyDatabaseLocation, server, path);
  TLoginUtils::SetServerName(server);
  core::TDBUtils::SetServerName(server);
  // A local location without a running server is opened on the embedded engine, and so is its System database.
  reachedLocation_ = ConnectableLocation(CompanyDatabaseLocation);
  std::string reachedServer, reachedPath;
  core::SplitServerPath(reachedLocation_, reachedServer, reachedPath);
  core::GetSysDBObj().ServerName = reachedServer;

  // The system database goes first because it tells whether the company database is locked for
  // backup or restore, which must be known before connecting to it.
  if (!CheckSystemDatabase()) return Refuse();
  if (!ConnectCompanyDatabase(alias)) return Refuse();
  if (!ConnectSecondConnection()) return Refuse();
  if (!CheckBuild()) return Refuse();
  if (!CheckDbOptimizerState()) return Refuse();
  // Applies to public builds alone; a beta build opens such a database.
  if (!IsBetaBuild && IsBetaUpgradedDatabase()) {
    ErrorBox(
        "This database has previously been upgraded though a Beta version install and may not be used in Public "
        "release.");
    return Refuse();
  }
  return true;
}

// Each running program holds one of the numbered instance locks (the private directories of the engine the
// program once had); the operating system frees a lock when its program ends, also after a crash.
bool TdmAppDb::ClaimInstanceSlot() {
  // One slot per object: a repeated opening neither claims a second one nor asks again.
  if (slot_ > 0) return true;
  // The first slot taken means that another instance runs.
  const int slot = os::AcquireInstanceSlot(ApplicationTitle, MaxInstances, instanceLock_);
  // Slot 0 means that none was free. It takes this branch too, so the user is asked first and
  // learns of the limit after answering yes.
  if (slot != 1) {
    const std::string question = std::string("Opening multiple sessions of Vyx Manufacturing") + CR +
                                 "May use up a lot of your systems memory" + CR + "do you wish to continue?";
    if (ui::MessageDlg(question, ui::TMsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes) {
      // Without the release, the number would stay taken although this session is not going to
      // run.
      instanceLock_.Release();
      return false;
    }
  }
  if (slot == 0) {
    // A lock ends with its program, so there is nothing left behind to delete: only running sessions count.
    ErrorBox(std::string("You cannot run more sessions (Max of 3)") + CR +
             "Please close one of the running sessions and try again" + CR +
             "(the sessions hold their locks in " + os::LockFolder() + ")");
    return false;
  }
  // Both are set together: slot_ for this object's own checks, heldSlot for OtherInstanceRunsHere,
  // which has no object to ask.
  slot_ = heldSlot = slot;
  return true;
}

bool TdmAppDb::CheckSystemDatabase() {
  core::TSysDBObj& sys = core::GetSysDBObj();
  try {
    // An open connection is reused.
    if (!sys.Connected() && !sys.ConnectSystemDB("", true)) return false;
    if (!sys.IsCurrentSysDBBuild()) {
      const std::string question = std::string("The system database is out of sync with the application") + CR +
                                   sys.GetSystemDBPath() + CR + CR + "Application expects system database version - " +
                                   core::CurrentSysDBBuild + CR + "System database version found was - " +
                                   base::UpperCase(base::Trim(sys.GetSysDBBuildNo())) + CR + CR +
                                   "Do you wish to upgrade this system database (YES)," + CR +
                                   "or exit application (CANCEL)?";
      // Both answers end the login. YES starts the utility first, and the application has to be
      // started again after the upgrade.
      if (ui::MessageDlg(question, ui::TMsgDlgType::mtError, ui::mbYes | ui::mbCancel) == ui::mrYes)
        StartUpdateUtility({"/syncsys"});
      return false;
    }
    if (sys.Locked(CompanyAliasName)) {
      ErrorBox(
          "This database has been temporarily locked for database backup or restore.  Please contact your system "
          "administrator if you feel that you received this message in error.");
      return false;
    }
  } catch (const std::exception& e) {
    ErrorBox(core::TSysDBObj::ConnectionMessage(e.what()));
    return false;
  }
  return true;
}

bool TdmAppDb::ConnectCompanyDatabase(const std::string& alias) {
  try {
    company_->AliasName = alias;
    // An empty Location means that the alias's own location applies; it is filled just when the
    // reached location differs. ConnectSecondConnection relies on this convention.
    company_->Location = reachedLocation_ == CompanyDatabaseLocation ? std::string() : reachedLocation_;
    core::GetSysDBObj().ConnectMainDatabase(*company_);
  } catch (const std::exception& e) {
    ErrorBox(
        "Unable to connect to the database.\r\n\r\nPossible causes include:\r\n    1. Windows file permissions\r\n    "
        "2. Firewall settings\r\n    3. Database update in progress\r\n    4. Missing database file\r\n    5. Firebird "
        "Database Server not running\r\n\r\nIf none of these address your issue, please submit a support "
        "ticket.\r\n\r\nThe system error returned was:\r\n" +
        std::string(e.what()));
    return false;
  }
  return true;
}

bool TdmAppDb::ConnectSecondConnection() {
  try {
    std::string server, path;
    // Must reach the same database as the first connection, so an overriding Location wins over
    // the configured one. It therefore runs after ConnectCompanyDatabase, which sets that
    // property.
    core::SplitServerPath(company_->Location.empty() ? CompanyDatabaseLocation : company_->Location, server, path);
    core::TdmVyx_IBO& module = core::DmVyx_IBO();
    module.ConfigureConnection(server, path);
    module.IB_Vyx_Connection.Connect();
  } catch (const std::exception& e) {
    const std::string message = e.what();
    // The error code is searched for in the message text, and its presence selects the advice to
    // restart the computer.
    if (message.find("335544648") != std::string::npos)
      ErrorBox("Unable to connect to the IBO database.\r\n\r\nYou will need to restart your computer to resolve "
               "this\r\nerror. Please contact " +
               SupportAddress() +
               " and\r\nprovide a screenshot of the error message.\r\n\r\nThe system error returned was:\r\n" + message);
    else
      ErrorBox("Unable to connect to the IBO database.\r\n\r\nPlease submit a support ticket.\r\n\r\nThe system error "
               "returned was:\r\n" +
               message);
    return false;
  }
  return true;
}

std::string TdmAppDb::ReadBuildNo() {
  db::TQuery q;
  q.SetDatabase(company_);
  q.SQL.SetText("select BUILDNO from SETUP");
  q.Open();
  // A SETUP table without rows gives an empty string, which CheckBuild then rejects as not being a
  // number.
  return q.IsEmpty() ? std::string() : q.FieldByName("BUILDNO").AsString();
}

bool TdmAppDb::CheckBuild() {
  if (!company_->Connected()) return true;
  const std::string found = base::UpperCase(base::Trim(ReadBuildNo()));
  // An equal build passes as text, before any conversion. Otherwise the numbers decide: with 120
  // expected, 130 is refused outright, while 110 leads to the upgrade question.
  if (found == ExpectedDatabaseBuild) return true;
  int32_t foundNumber = 0;
  if (!base::TryStrToInt(found, foundNumber)) {
    ErrorBox("'" + found + "' is not a valid integer value");
    return false;
  }
  const std::string head = std::string("The database is out of sync with the application") + CR +
                           CompanyDatabaseLocation + CR + CR + "Application expects database version - " +
                           ExpectedDatabaseBuild + CR + "Database version found was - " + found + CR + CR;
  if (foundNumber > base::StrToInt(ExpectedDatabaseBuild)) {
    ErrorBox(head + "You cannot go backwards with database upgrades.  The application will now close.");
    return false;
  }
  ui::TModalResult answer;
  if (IsBetaBuild) {
    answer = ui::MessageDlg(head + "Do you wish to upgrade this database (YES)," + CR + "or exit application (CANCEL)?",
                            ui::TMsgDlgType::mtError, ui::mbYes | ui::mbCancel);
  } else {
    answer = ui::MessageDlg(head + "Continuing may cause errors, Do you wish to upgrade this database (YES)," + CR +
                                "continue with no upgrade (NO), or exit application (CANCEL)?",
                            ui::TMsgDlgType::mtError, ui::mbYesNoCancel);
    // The one way to go on with an older database, and it exists in public builds alone; a beta
    // build offers just upgrade or exit.
    if (answer == ui::mrNo) return true;
  }
  // The login ends even after YES, because the utility is to change the database this program has
  // open.
  if (answer == ui::mrYes) StartUpdateUtility({"/synccompany", CompanyDatabaseLocation});
  return false;
}

// One is added to the user count, so the test for more than one in CheckDbOptimizerState is met as
// soon as DBUserCount reports a single user.
int TdmAppDb::CompanyConnectionCount() { return 1 + core::TVyxUtils::DBUserCount(*company_); }

bool TdmAppDb::CheckDbOptimizerState() {
  db::TQuery q;
  q.SetDatabase(company_);
  q.SQL.SetText("select dboptimizer from setup");
  q.Open();
  std::string state = q.IsEmpty() ? std::string() : base::UpperCase(base::Trim(q.FieldByName("DBOPTIMIZER").AsString()));
  q.Close();
  // A database that never saw the optimiser has no state: it is idle.
  if (state.empty() || state == "F") return true;
  const std::string interrupted =
      "WARNING - The Database Optimizer did not complete its processing.  To avoid database problems, YOU MUST RUN IT "
      "AGAIN all the way through completion.  ";
  // These states are left by a run that is either still going or was broken off, and the
  // connection count decides which. With other connections the login is refused.
  if (state == "TC" || state == "TR") {
    if (CompanyConnectionCount() > 1) {
      WarningBox(
          "Sorry - You cannot log into Vyx while the Database Optimizer is running.  Your System Administrator can "
          "inform you when the system is available for login.");
      return false;
    }
    // Alone on the database, the program takes the run as broken off and records that: "TC"
    // becomes "XC", "TR" becomes "XR". The new state is stored, so later logins go straight to the
    // warning below.
    state = state == "TC" ? "XC" : "XR";
    db::TQuery u;
    u.SetDatabase(company_);
    u.SQL.SetText("update setup set dboptimizer = :val");
    u.ParamByName("val").SetAsString(state);
    u.ExecSQL();
  }
  // Reached both by a state found in the database and by one just changed above. The user is
  // warned but may continue.
  if (state == "XC" || state == "XR") {
    WarningBox(interrupted);
    return true;
  }
  ErrorBox("The database optimizer state '" + state +
           "' of this database is not known, so the application cannot start.  Please contact your system "
           "administrator.");
  return false;
}

bool TdmAppDb::IsBetaUpgradedDatabase() {
  db::TQuery q;
  q.SetDatabase(company_);
  q.SQL.SetText("select rdb$description from RDB$FIELDS where RDB$Field_name = 'RDB$SECURITY_CLASS'");
  q.Open();
  // The mark is a lone "@" in the description of one of Firebird's own system fields, so it needs
  // no table of the application. A missing row or another text means that there is no mark.
  return !q.IsEmpty() && base::Trim(q.Fields(0).AsString()) == "@";
}

}  // namespace shell
