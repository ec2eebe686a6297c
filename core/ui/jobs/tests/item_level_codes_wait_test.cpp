/*
 * Checks that rebuilding the item level codes leaves no wait window behind, whether it succeeds or
 * throws, and that a cycle in BOMDEL keeps the earlier codes.
 */
#include "core/ui/jobs/item_level_codes_wait.h"

#include <gtest/gtest.h>

#include "core/data/jobs/item_level_codes.h"
#include "core/ui/dialogs/progress_windows.h"
#include "testing/db_fixture.h"

namespace {

class ItemLevelCodesWaitTest : public testing_support::DbTest {};

TEST_F(ItemLevelCodesWaitTest, TheWaitWindowIsGoneAfterTheRebuildAndACycleIsReported) {
  Company().Execute("INSERT INTO ITEM (ITEMCODE) VALUES ('A')");
  Company().Execute("INSERT INTO ITEM (ITEMCODE) VALUES ('B')");
  Company().Execute("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) VALUES (1, 'A', 'B', 'S')");
  coreui::GenerateItemLevelCodesWithWait();
  // B is a component of A, which puts it one level down.
  EXPECT_EQ(core::GetItemLevelCode("B"), 1);
  EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr);

  // With B now also a parent of A, the chain A, B, A never ends, so the rebuild must throw.
  Company().Execute("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) VALUES (2, 'B', 'A', 'S')");
  EXPECT_THROW(coreui::GenerateItemLevelCodesWithWait(), core::EBomCycleError);
  EXPECT_EQ(core::GetItemLevelCode("B"), 1);  // the codes of the last good rebuild stay
  EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr);
}

}  // namespace
