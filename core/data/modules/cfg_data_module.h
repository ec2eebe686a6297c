#pragma once
// The model-database module: a second connection, "MODELDATA", to the company database in use.
#include "platform/db/database.h"

namespace core {

class TcfgDataModule {
 public:
  TcfgDataModule();  // DataModuleCreate
  ~TcfgDataModule();  // DataModuleDestroy
  TcfgDataModule(const TcfgDataModule&) = delete;
  TcfgDataModule& operator=(const TcfgDataModule&) = delete;

  db::TDatabase MODELDATABASE{"MODELDATA"};

  // Disconnects and takes the alias of the company database chosen at start-up (CompanyAliasName).
  void DataModuleCreate();
  void DataModuleDestroy();
};

}  // namespace core
