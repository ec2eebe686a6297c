// brul_make_company: makes the company and System databases of a data folder from the template databases
// when they are missing, gives the new company's administrator its password, registers the company under
// the live alias and writes DBPath.txt beside the programs.
//
//   brul_make_company --data DIR --templates DIR --aliases FILE --programs DIR [--sample | --template]
//                     [--admin-password-stdin] [--sysdef DIR]
//
// A new company needs --admin-password-stdin: the password is read from the first line of standard input
// (never from the command line, where other users of the computer could read it). Without --sample the
// company is an empty one with the start-up plan its wizard leads through; with --template it is the bare
// template, without the plan (it counts as activated); with --sample it is the sample company, registered
// under the sample alias as well, and its shipped copy is put where the sample restore takes it from
// (CurrentSampleCo/Data/bruldb.fdb beside the programs). A new System database gets the shipped report
// templates of --sysdef (the update utility's folder, with SysDefRpts/ReportConfig.ini) by the load the update
// utility runs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/login_utils.h"
#include "apps/bruldbupd/sys_data.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/ini_file.h"
#include "platform/db/database.h"
#include "platform/os/registry.h"
#include "schema/tool/script_runner.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "brul_make_company: %s\n", message.c_str());
  return 1;
}

bool CopyTemplate(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::copy_file(from, to, ec);
  if (ec) error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  bool passwordFromStdin = false, sample = false, bare = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--admin-password-stdin")
      passwordFromStdin = true;
    else if (arg == "--sample")
      sample = true;
    else if (arg == "--template")
      bare = true;
    else if (arg.rfind("--", 0) == 0 && i + 1 < argc)
      options[arg.substr(2)] = argv[++i];
    else
      return Fail("unknown argument " + arg);
  }
  if (sample && bare) return Fail("--sample and --template exclude each other");
  for (const char* required : {"data", "templates", "aliases", "programs"})
    if (options[required].empty()) return Fail(std::string("--") + required + " is required");

  const fs::path data = fs::absolute(options["data"]), templates = fs::absolute(options["templates"]);
  const fs::path programs = fs::absolute(options["programs"]);
  const fs::path companyTemplate = sample ? templates / "sample" / "company.fdb" : templates / "company.fdb";
  const fs::path company = data / "company.fdb", system = data / "System.fdb";
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) return Fail("cannot create " + data.string() + ": " + ec.message());

  std::string error;
  if (!fs::exists(company)) {
    std::string password;
    if (passwordFromStdin) std::getline(std::cin, password);
    password = shell::LoginPasswordText(password);
    if (password.empty()) return Fail("a new company needs a password for its administrator (--admin-password-stdin)");
    if (!CopyTemplate(companyTemplate, company, error)) return Fail(error);
    try {
      db::TDatabase database("JOBDATA2");
      database.Location = company.string();
      database.Open();
      // A real company goes through the start-up wizard; the sample and the bare template count as activated.
      if (!sample && !bare) schema::RunScriptFile(database, (templates / "startup_plan.sql").string());
      const bool set = shell::SetUserPassword("ADMIN", password);
      core::TVyxQueryObj::ReleaseAllQueries();
      if (!set) throw std::runtime_error("the company has no ADMIN user");
    } catch (const std::exception& e) {
      fs::remove(company, ec);
      return Fail(std::string("cannot set the administrator's password: ") + e.what());
    }
    std::printf("made %s (log in as ADMIN)\n", company.c_str());
  }
  if (!fs::exists(system)) {
    if (!CopyTemplate(templates / "system.fdb", system, error)) return Fail(error);
    if (!options["sysdef"].empty()) {
      try {
        dbupd::TRptUpdater((fs::absolute(options["sysdef"]) / "SysDefRpts" / "ReportConfig.ini").string(),
                           system.string())
            .Run();
        core::TVyxQueryObj::ReleaseAllQueries();
        core::FreeSysDBObj();
      } catch (const std::exception& e) {
        core::TVyxQueryObj::ReleaseAllQueries();
        core::FreeSysDBObj();
        fs::remove(system, ec);
        return Fail(std::string("cannot load the shipped report templates: ") + e.what());
      }
    }
    std::printf("made %s\n", system.c_str());
  }

  try {
    const fs::path aliases = fs::absolute(options["aliases"]);
    fs::create_directories(aliases.parent_path(), ec);
    base::TIniFile ini(aliases.string());
    ini.WriteString(shell::LiveAlias(shell::BuildIsBeta), "SERVER NAME", company.string());
    if (sample) ini.WriteString(shell::DemoAlias(shell::BuildIsBeta), "SERVER NAME", company.string());
    ini.UpdateFile();
  } catch (const std::exception& e) {
    return Fail(std::string("cannot register the alias: ") + e.what());
  }
  if (sample) {
    // The restore puts back the sample as this build made it.
    const fs::path shipped = programs / "CurrentSampleCo" / "Data" / "bruldb.fdb";
    fs::create_directories(shipped.parent_path(), ec);
    if (!ec) fs::copy_file(companyTemplate, shipped, fs::copy_options::update_existing, ec);
    if (ec) return Fail("cannot place the shipped sample company at " + shipped.string() + ": " + ec.message());
    // The restore finds the programs' folder where an installation records it.
    try {
      os::WriteRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "AppPath",
                              fs::absolute(programs).string());
    } catch (const std::exception& e) {
      return Fail(std::string("cannot record the programs' folder: ") + e.what());
    }
  }
  const fs::path dbpath = programs / "DBPath.txt";
  std::FILE* out = std::fopen(dbpath.c_str(), "w");
  if (!out) return Fail("cannot write " + dbpath.string());
  std::fprintf(out, "%s\n", data.c_str());
  std::fclose(out);
  return 0;
}
