/*
 * Writes one value into a registry kept in a temporary folder and checks under which root, key and
 * name it is found again.
 */
#include <gtest/gtest.h>

#include "platform/os/registry.h"
#include "test_support.h"

namespace {

TEST(RegistryTest, ValuesKeepTheirRootAndKey) {
  os_test::TTempFolder tmp;
  os::SetRegistryFolder(tmp.File("config/brul"));  // made on the first write
  // A failed read must leave the caller's string alone.
  std::string value = "untouched";
  EXPECT_FALSE(os::ReadRegistryString(os::TRegistryRoot::LocalMachine, "\\SOFTWARE\\A\\", "When", value));
  EXPECT_EQ(value, "untouched");

  os::WriteRegistryString(os::TRegistryRoot::LocalMachine, "\\SOFTWARE\\A\\", "When", "03/15/2025");
  // The outer backslashes and the name's letter case make no difference.
  ASSERT_TRUE(os::ReadRegistryString(os::TRegistryRoot::LocalMachine, "SOFTWARE\\A", "when", value));
  EXPECT_EQ(value, "03/15/2025");
  EXPECT_FALSE(os::ReadRegistryString(os::TRegistryRoot::CurrentUser, "SOFTWARE\\A", "When", value));
  EXPECT_FALSE(os::ReadRegistryString(os::TRegistryRoot::LocalMachine, "SOFTWARE\\B", "When", value));
  os::SetRegistryFolder("");
}

}  // namespace
