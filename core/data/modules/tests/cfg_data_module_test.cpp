/*
 * Checks on a test database that the model database takes its alias from CompanyAliasName when the
 * module is built and again in DataModuleCreate, which also disconnects it.
 */
#include "core/data/modules/cfg_data_module.h"

#include <gtest/gtest.h>

#include "core/data/modules/program_state.h"
#include "testing/db_fixture.h"

namespace {

class ModelDatabase : public testing_support::DbTest {};

TEST_F(ModelDatabase, TakesTheCompanyAliasChosenAtStartUpAndStartsDisconnected) {
  const std::string kept = core::CompanyAliasName;
  core::CompanyAliasName = "VRDBLIVE";
  {
    core::TcfgDataModule module;
    EXPECT_EQ(module.MODELDATABASE.DatabaseName, "MODELDATA");
    EXPECT_EQ(module.MODELDATABASE.AliasName, "VRDBLIVE");
    // The database is opened by its path instead of an alias, to have a live connection that
    // DataModuleCreate must drop.
    module.MODELDATABASE.AliasName.clear();
    module.MODELDATABASE.Location = Dbs().CompanyPath();
    module.MODELDATABASE.Open();
    ASSERT_TRUE(module.MODELDATABASE.Connected());
    core::CompanyAliasName = "VRDBDEMO";
    module.DataModuleCreate();
    EXPECT_FALSE(module.MODELDATABASE.Connected());
    EXPECT_EQ(module.MODELDATABASE.AliasName, "VRDBDEMO");
  }
  core::CompanyAliasName = kept;
}

}  // namespace
