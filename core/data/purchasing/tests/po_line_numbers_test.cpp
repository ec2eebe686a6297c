#include "core/data/purchasing/po_line_numbers.h"

#include <gtest/gtest.h>

#include "core/data/sql/routine_sql.h"
#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class POLineNumbersTest : public core_tests::CodesTest {};

// Another user stores the number drawn first, between the draw and the insert: the line takes the next number, and
// another refusal than the line number's passes as it came.
TEST_F(POLineNumbersTest, ANumberAnotherUserStoredFirstIsDrawnAgain) {
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (1, 'P1', 10)");
  std::vector<double> tried;
  InsertWithNextPOLine("P1", [&](double line) {
    if (tried.empty()) Dbs().ExecAsAnotherUser("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (2, 'P1', 20)");
    tried.push_back(line);
    ExecRoutineSql("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (3, 'P1', :LINE)", {{"LINE", line}});
  });
  EXPECT_EQ(tried, (std::vector<double>{20, 30}));
  EXPECT_EQ(RoutineFirstFloat("SELECT LINE FROM PODETL WHERE UNIQU_ = 3"), 30);
  EXPECT_THROW(InsertWithNextPOLine("P1", [](double line) {
                 ExecRoutineSql("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (1, 'P1', :LINE)", {{"LINE", line}});
               }),
               db::EDatabaseError);  // the key of the row, not its number
  EXPECT_EQ(RoutineFirstFloat("SELECT COUNT(*) FROM PODETL"), 3);
}

}  // namespace
