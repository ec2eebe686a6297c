/*
 * Reads one item by its code into a TItemObj and writes back its MRP note. The other loaded fields
 * are not saved here. SaveMRPNote finds the row by the object's ItemCode, so that must be set
 * first.
 */
#include "areas/items/master/item_obj.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace items {

std::unique_ptr<TItemObj> TItemObj::Load(const std::string &itemCode) {
  db::TQuery q;
  q.SQL = "select descript, uom, morp, item_mrpnote from item where itemcode = "
          ":ITEMID";
  q.ParamByName("ITEMID").SetAsString(itemCode);
  q.Open();
  if (q.Eof())
    return nullptr;
  auto item = std::make_unique<TItemObj>();
  // IsNew starts as true, so a loaded item has to clear it.
  item->IsNew = false;
  item->ItemCode = itemCode;
  item->Description = q.FieldByName("DESCRIPT").AsString();
  item->UOM = q.FieldByName("UOM").AsString();
  item->MakeOrBuy = q.FieldByName("MORP").AsString();
  item->MRPNote = q.FieldByName("ITEM_MRPNOTE").AsString();
  return item;
}

void TItemObj::SaveMRPNote() {
  db::TQuery q;
  db::TDatabase &database = core::getDatabase(&q);
  // Commit and rollback both receive this flag, so a caller's own transaction is left for the
  // caller to end after the exception.
  const bool started = core::StartTransactionIfNone(database);
  try {
    q.SQL = "update item set item_mrpnote = :MRPNOTE where itemcode = :ITEMID";
    q.ParamByName("ITEMID").SetAsString(ItemCode);
    if (!base::Trim(MRPNote).empty()) {
      q.ParamByName("MRPNOTE").SetAsBlob(MRPNote);
    } else {
      db::TParam &note = q.ParamByName("MRPNOTE");
      // A note of spaces counts as blank too.
      note.Value = base::Variant::Null();
      note.DataType = db::TFieldType::ftBlob;
    }
    q.ExecSQL();
    core::CommitIfStarted(database, started);
  } catch (const std::exception &e) {
    core::RollbackIfStarted(database, started);
    throw base::Exception(
        std::string("An error occurred while updating the Item record.\r\n") +
        e.what());
  }
}

} // namespace items
