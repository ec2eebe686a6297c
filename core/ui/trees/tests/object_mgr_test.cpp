/*
 * Tests TObjectMgr, which keeps a fixed number of slots, each with a class and an object made on
 * first use. The first test counts living objects to show when one is made, kept or freed. The
 * second compares the messages for slots out of range or of the wrong kind. The last one needs the
 * test database and checks that a query slot is prepared with its SQL, also after that SQL
 * changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ui/trees/object_mgr.h"
#include "platform/db/fields.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

int gLiving = 0;

// Constructor and destructor keep gLiving equal to the number of live objects; TOtherCounted
// shares the count by inheritance.
class TCounted : public core::TObject {
 public:
  TCounted() { ++gLiving; }
  ~TCounted() override { --gLiving; }
};
class TOtherCounted : public TCounted {};

class TCountedComponent : public ui::TComponent {
 public:
  explicit TCountedComponent(ui::TComponent* owner = nullptr) : ui::TComponent(owner) { ++gLiving; }
  ~TCountedComponent() override { --gLiving; }
};

class TNamedQuery : public db::TQuery {};

enum TSwapRole { prsPpDrpWrkPrc, prsPpDrpSubPrc, prsPpDrpWrkPrcRepl, prsPpDrpSubPrcRepl };

// Passes the last enum value, 3, and the test expects 4 slots, 0 to 3. TObjectMgr(2) further down
// gets 2 slots, as a plain number is the count itself.
class TSwapObjects : public TObjectMgr {
 public:
  TSwapObjects() : TObjectMgr(prsPpDrpSubPrcRepl) {}
};

// Gives "(none)" when nothing was raised, so a missing refusal shows up as a plain text mismatch.
std::string RefusalOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const base::Exception& e) {
    return e.Message();
  }
  return "(none)";
}

TEST(ObjectMgr, SlotsMadeOnFirstUseAndFreedWhenTheirClassChanges) {
  gLiving = 0;
  {
    TSwapObjects slots;
    EXPECT_EQ(slots.SlotCount(), 4);
    slots.SetSlotClass(prsPpDrpWrkPrc, &SlotClassOf<TCounted>());
    slots.SetSlotClass(prsPpDrpSubPrcRepl, &SlotClassOf<TCountedComponent>());
    EXPECT_EQ(slots.PeekObject<TCounted>(prsPpDrpWrkPrc), nullptr);  // nothing made by looking
    EXPECT_FALSE(slots.HasObject(prsPpDrpWrkPrc));
    EXPECT_EQ(gLiving, 0);

    TCounted* first = slots.GetObject<TCounted>(prsPpDrpWrkPrc);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slots.GetObject<TCounted>(prsPpDrpWrkPrc), first);
    slots.SetSlotClass(prsPpDrpWrkPrc, &SlotClassOf<TCounted>());  // the same class keeps the object
    EXPECT_EQ(slots.PeekObject<TCounted>(prsPpDrpWrkPrc), first);
    EXPECT_EQ(gLiving, 1);
    // A derived class is still another class: the old object is freed at once, and the new one is
    // made by the GetObject call below.
    slots.SetSlotClass(prsPpDrpWrkPrc, &SlotClassOf<TOtherCounted>());
    EXPECT_EQ(gLiving, 0);
    EXPECT_NE(slots.GetObject<TOtherCounted>(prsPpDrpWrkPrc), nullptr);

    auto* component = slots.GetObject<TCountedComponent>(prsPpDrpSubPrcRepl);
    ASSERT_NE(component, nullptr);
    // Without an owner no other component frees it, so the final count of 0 depends on the
    // manager.
    EXPECT_EQ(component->Owner(), nullptr);
    EXPECT_EQ(slots.GetObject<TCounted>(prsPpDrpSubPrc), nullptr);  // no class: none
    EXPECT_EQ(gLiving, 2);
  }
  EXPECT_EQ(gLiving, 0);  // freed with the manager
}

TEST(ObjectMgr, SlotsOutsideTheManagerAreRefused) {
  TSwapObjects slots;
  TObjectMgr plain(2);
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string refusal;
  } cases[] = {
      {"slot n of n", [&] { slots.GetObject<TCounted>(4); }, "TSwapObjects can only have 4 classes defined."},
      {"class of slot n", [&] { plain.SetSlotClass(2, &SlotClassOf<TCounted>()); },
       "TObjectMgr can only have 2 classes defined."},
      {"sql of slot n", [&] { plain.SetSlotSql(2, "SELECT 1 FROM RDB$DATABASE"); },
       "TObjectMgr can only have 2 classes defined."},
      {"peek below 0", [&] { plain.PeekObject<TCounted>(-1); }, "TObjectMgr can only have 2 classes defined."},
      {"query of a slot without a class", [&] { plain.GetQuery(0); },
       "TObjectMgr attempted to retrieve an object that is not defined as a TQuery."},
      {"query of a plain slot",
       [&] {
         // Gives the slot a class that is no query; without it this would repeat the case above.
         plain.SetSlotClass(1, &SlotClassOf<TCounted>());
         plain.PeekQuery(1);
       },
       "TObjectMgr attempted to retrieve an object that is not defined as a TQuery."},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.action), c.refusal) << c.what;
}

class ObjectMgrQueries : public testing_support::DbTest {};

TEST_F(ObjectMgrQueries, QueriesArePreparedWithTheirSlotsSql) {
  auto value = [](db::TQuery& q) {
    // Closes the query after reading, so that new SQL does not meet an open result.
    q.Open();
    std::string v = q.Fields(0).AsString();
    q.Close();
    return v;
  };
  TObjectMgr slots(2);
  slots.DefineQuery(1, "SELECT 'before' FROM RDB$DATABASE");  // used when the query is first made
  slots.DefineQuery<TNamedQuery>(0, "SELECT 'one' FROM RDB$DATABASE");
  EXPECT_EQ(slots.PeekQuery(0), nullptr);
  db::TQuery& q = slots.GetQuery(0);
  EXPECT_NE(dynamic_cast<TNamedQuery*>(&q), nullptr);
  EXPECT_TRUE(q.Prepared());
  EXPECT_EQ(q.DatabaseName, "JOBDATA2");
  EXPECT_EQ(value(q), "one");

  slots.DefineQuery<TNamedQuery>(0, "SELECT 'two' FROM RDB$DATABASE");  // the same query, prepared again
  EXPECT_EQ(&slots.GetQuery(0), &q);
  EXPECT_TRUE(q.Prepared());
  EXPECT_EQ(value(q), "two");
  // The first use of slot 1, so its query is made here with the SQL given at the start.
  EXPECT_EQ(value(slots.GetQuery(1)), "before");
  // The query of slot 1 exists by now, so the bad SQL fails in this call and not at a later
  // GetQuery.
  EXPECT_THROW(slots.SetSlotSql(1, "SELECT FROM NOWHERE"), std::exception);  // the server's error passes on
}

}  // namespace
