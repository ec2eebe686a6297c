/*
 * Tests the record search that calls a test function on each row, over an in-memory table of the
 * codes A to D. Its result is 1 for found, 2 for not found and 0 for a closed dataset. The
 * fixture's callback counts its calls, which shows how far the walk went.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui/screens/dataset_search.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"

using namespace coreui;

namespace {

class FindRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    rows_.CreateDataSet();
    for (const char* code : {"A", "B", "C", "D"}) {
      rows_.Append();
      rows_.FieldByName("CODE").SetAsString(code);
      rows_.Post();
    }
    // Starting on the second record makes a return to it distinct from a stop on the first or
    // last.
    rows_.SetRecNo(2);
  }
  TRecordTest Code(const std::string& wanted) {
    return [this, wanted](db::TDataSet& d, bool& found) {
      ++visits_;
      found = d.FieldByName("CODE").AsString() == wanted;
    };
  }
  db::TMemData rows_;
  int visits_ = 0;
};

TEST_F(FindRecord, ItStaysOnTheRecordItFoundUnlessToldToGoBack) {
  struct Case {
    const char* what;
    std::string wanted;
    bool restore;
    int result, recNo, visits;
  } cases[] = {
      {"found, stays", "C", false, 1, 3, 3},
      {"found, goes back", "C", true, 1, 2, 3},
      {"not found, goes back", "X", false, 2, 2, 4},
  };
  // Finding C takes 3 visits although the cursor stands on B, so the walk starts at the first
  // record. X takes 4 visits and returns to record 2 even without the restore flag.
  for (const auto& c : cases) {
    rows_.SetRecNo(2);
    visits_ = 0;
    EXPECT_EQ(FindRecordByCallback(rows_, c.restore, Code(c.wanted)), c.result) << c.what;
    EXPECT_EQ(rows_.RecNo(), c.recNo) << c.what;
    EXPECT_EQ(visits_, c.visits) << c.what;
    EXPECT_FALSE(rows_.ControlsDisabled()) << c.what;
  }
}

TEST_F(FindRecord, AClosedDatasetIsNotWalked) {
  rows_.Close();
  EXPECT_EQ(FindRecordByCallback(rows_, false, Code("A")), 0);
  EXPECT_EQ(visits_, 0);
}

TEST_F(FindRecord, TheControlsComeBackWhenTheTestFails) {
  // The callback's exception must reach the caller, with the controls enabled again on the way.
  EXPECT_THROW(FindRecordByCallback(rows_, false, [](db::TDataSet&, bool&) { throw base::Exception("bad"); }),
               base::Exception);
  EXPECT_FALSE(rows_.ControlsDisabled());
}

}  // namespace
