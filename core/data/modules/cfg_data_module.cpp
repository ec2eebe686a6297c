/*
 * Prepares a connection to the company database without opening it: construction fills in the
 * alias and credentials, and destruction closes whatever was opened since.
 */
#include "core/data/modules/cfg_data_module.h"

#include "core/data/modules/program_state.h"

namespace core {

TcfgDataModule::TcfgDataModule() { DataModuleCreate(); }
TcfgDataModule::~TcfgDataModule() { DataModuleDestroy(); }

void TcfgDataModule::DataModuleCreate() {
  if (MODELDATABASE.Connected()) MODELDATABASE.Close();
  MODELDATABASE.AliasName = CompanyAliasName;
  // The server's administrator comes from the installation's settings; the embedded engine needs none.
  const db::ServerCredentials credentials = db::InstallationCredentials();
  if (!credentials.user.empty()) {
    MODELDATABASE.Params["USER NAME"] = credentials.user;
    MODELDATABASE.Params["PASSWORD"] = credentials.password;
  }
}

void TcfgDataModule::DataModuleDestroy() {
  // Runs from the destructor, where an escaping exception would end the program, so a failed close
  // is dropped.
  try {
    if (MODELDATABASE.Connected()) MODELDATABASE.Close();
  } catch (...) {
  }
}

}  // namespace core
