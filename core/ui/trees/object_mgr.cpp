/*
 * Creates objects on demand by slot number and keeps them for reuse. Classes, SQL texts and
 * objects sit in three vectors with the same index; the first has its full size from the start,
 * the other two grow when a higher slot is used. A request goes through EnsureObject to the
 * virtual CreateSlotObject, which picks the creation method by the kind of class. A slot needs its
 * class, and a query its SQL, before the first request, because a query is prepared as it is made.
 */
#include "core/ui/trees/object_mgr.h"

namespace coreui {

TObjectMgr::TObjectMgr(int slotCount)
    : slotCount_(static_cast<uint16_t>(slotCount)), slotClasses_(static_cast<uint16_t>(slotCount), nullptr) {}

TObjectMgr::~TObjectMgr() = default;

void TObjectMgr::CheckSlot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slotClasses_.size()))
    throw base::Exception(ClassName() + " can only have " + std::to_string(slotCount_) + " classes defined.");
}

// A slot without a class is refused in the same way as one holding another kind, so the callers
// can rely on a query class.
void TObjectMgr::CheckQuerySlot(int slot) const {
  CheckSlot(slot);
  const TSlotClass* slotClass = slotClasses_[static_cast<size_t>(slot)];
  if (!slotClass || !slotClass->IsQueryClass())
    throw base::Exception(ClassName() + " attempted to retrieve an object" + " that is not defined as a " +
                          SlotClassOf<db::TQuery>().ClassName() + ".");
}

void TObjectMgr::SetSlotClass(int slot, const TSlotClass* slotClass) {
  CheckSlot(slot);
  const TSlotClass*& current = slotClasses_[static_cast<size_t>(slot)];
  // SlotClassOf gives one reference object per type, so equal pointers mean the same class and the
  // existing object stays.
  if (current == slotClass) return;
  // Emptying the slot frees the old object, so pointers obtained from it earlier become invalid.
  // The slot's SQL text is kept.
  if (static_cast<size_t>(slot) < objects_.size()) objects_[static_cast<size_t>(slot)] = TSlotObject();
  current = slotClass;
}

const TSlotClass* TObjectMgr::SlotClass(int slot) const {
  CheckSlot(slot);
  return slotClasses_[static_cast<size_t>(slot)];
}

void TObjectMgr::PrepareQuery(db::TQuery& query, int slot) const {
  // An open result belongs to the old statement, so the query is closed before its SQL is replaced
  // and prepared again.
  query.Close();
  query.SQL = SlotSql(slot);
  query.Prepare();
}

void TObjectMgr::SetSlotSql(int slot, const std::string& sql) {
  CheckSlot(slot);
  if (slotSql_.size() <= static_cast<size_t>(slot)) slotSql_.resize(static_cast<size_t>(slot) + 1);
  slotSql_[static_cast<size_t>(slot)] = sql;
  // Peeking avoids creating a query just to give it its text. An existing one is prepared anew at
  // once; a later one reads the stored text in CreateSlotQuery.
  if (db::TQuery* query = PeekObject<db::TQuery>(slot)) PrepareQuery(*query, slot);
}

std::string TObjectMgr::SlotSql(int slot) const {
  CheckSlot(slot);
  return static_cast<size_t>(slot) < slotSql_.size() ? slotSql_[static_cast<size_t>(slot)] : std::string();
}

std::unique_ptr<core::TObject> TObjectMgr::CreatePlainObject(int, const TSlotClass& slotClass) {
  return slotClass.NewPlainObject();
}

ui::TComponent* TObjectMgr::CreateComponent(int, const TSlotClass& slotClass) { return slotClass.NewComponent(); }

std::unique_ptr<db::TQuery> TObjectMgr::CreateSlotQuery(int slot, const TSlotClass& slotClass) {
  std::unique_ptr<db::TQuery> query = slotClass.NewQuery();
  query->DatabaseName = DatabaseName;
  PrepareQuery(*query, slot);
  return query;
}

TSlotObject TObjectMgr::CreateSlotObject(int slot) {
  TSlotObject object;
  const TSlotClass* slotClass = slotClasses_[static_cast<size_t>(slot)];
  if (!slotClass) return object;
  switch (slotClass->Kind()) {
    case TSlotClass::TKind::skQuery: object.Query = CreateSlotQuery(slot, *slotClass); break;
    // The component is made without an owner, so the slot takes over the raw pointer and frees it.
    case TSlotClass::TKind::skComponent: object.Component.reset(CreateComponent(slot, *slotClass)); break;
    case TSlotClass::TKind::skPlain: object.Plain = CreatePlainObject(slot, *slotClass); break;
  }
  return object;
}

TSlotObject& TObjectMgr::EnsureObject(int slot) {
  CheckSlot(slot);
  // Asking for slot 4 first makes the list five long with slots 0 to 3 empty. Growth may move the
  // entries but not the objects they point to, so pointers handed out earlier stay good.
  if (objects_.size() <= static_cast<size_t>(slot)) objects_.resize(static_cast<size_t>(slot) + 1);
  TSlotObject& object = objects_[static_cast<size_t>(slot)];
  // A slot without a class stays empty, so the next request tries again and succeeds once a class
  // has been set.
  if (object.Empty()) object = CreateSlotObject(slot);
  return object;
}

db::TQuery& TObjectMgr::GetQuery(int slot) {
  CheckQuerySlot(slot);
  return *GetObject<db::TQuery>(slot);
}

db::TQuery* TObjectMgr::PeekQuery(int slot) const {
  CheckQuerySlot(slot);
  return PeekObject<db::TQuery>(slot);
}

bool TObjectMgr::HasObject(int slot) const {
  CheckSlot(slot);
  return static_cast<size_t>(slot) < objects_.size() && !objects_[static_cast<size_t>(slot)].Empty();
}

}  // namespace coreui
