/*
 * Turns a set of declared rules into dataset event handlers that can stop a post or a delete. The
 * constructor wires the handlers; edit, scroll, post and insert events keep the remembered old key
 * current, and BeforePost compares the edited key with it to decide which tests run. The check
 * makers build closures that answer "is this code in use?", and a yes ends in Refuse, which leaves
 * by exception and so keeps the dataset from going on. The module class owns the guards and finds
 * them by dataset address.
 */
#include "core/data/tables/code_table_guard.h"

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace core {

// Neither branch returns: one throws the error, the other aborts after the box. Callers rely on
// this, as nothing after a refusal may run.
void Refuse(TRefusal refusal, const std::string& message) {
  if (refusal == TRefusal::Error) throw EVyxError(message);
  ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
  base::Abort();
}

namespace {

// Finds "count(" in any case and anywhere in the text. "select Count(*) from X" matches, while
// "count (*)" with a space is treated as a row query.
bool IsCountStatement(const std::string& sql) { return base::Pos("COUNT(", base::UpperCase(sql)) > 0; }

}  // namespace

// The kind of statement is settled once, when the check is built, and the closure keeps its own
// copy of the SQL.
TCodeCheck SqlCheck(const std::string& sql, const std::string& message, TRefusal refusal, bool upperParam) {
  const bool byCount = IsCountStatement(sql);
  return {[sql, byCount, upperParam](const std::string& code, db::TDataSet&) {
            base::Variant id = upperParam ? base::UpperCase(code) : code;
            // A count query gives a row even when it counts nothing, so its number must be read; a
            // row test would refuse every code.
            if (byCount) return RoutineFirstFloat(sql, {{"id", id}}) > 0;
            return RoutineHasRow(sql, {{"id", id}});
          },
          message, refusal};
}

TCodeCheck UsedByCheck(const std::string& table, const std::string& column, const std::string& message,
                       TRefusal refusal) {
  return {[table, column](const std::string& code, db::TDataSet&) { return FindRowByUpperValue(column, code, table); },
          message, refusal};
}

TCodeCheck UsedExactlyByCheck(const std::string& table, const std::string& column, const std::string& message,
                              TRefusal refusal) {
  // Table and column names cannot be bound as parameters, so they are joined into the text; the
  // code itself is bound as :id.
  const std::string sql = "select " + column + " from " + table + " where " + column + " = :id";
  return {[sql](const std::string& code, db::TDataSet&) { return RoutineHasRow(sql, {{"id", code}}); }, message,
          refusal};
}

TCodeCheck DuplicateElsewhereCheck(const std::string& table, const std::string& column, const std::string& idColumn,
                                   const std::string& message, TRefusal refusal) {
  return {[table, column, idColumn](const std::string& code, db::TDataSet& data) {
            db::TField& id = data.FieldByName(idColumn);
            // The posted row's own number goes along so that the row does not count as its own
            // duplicate. A row without a number passes 0.
            return DuplicateValueExists(table, column, idColumn, id.IsNull() ? 0.0 : id.AsFloat(), code);
          },
          message, refusal};
}

TCodeTableGuard::TCodeTableGuard(db::TDataSet& data, TCodeTableRules rules) : rules_(std::move(rules)) {
  // Read from rules_, because the parameter has already been moved from.
  const unsigned take = rules_.takeOldKey, clear = rules_.clearOldKey;
  // Clearing comes before taking, so an event named in both masks ends with the current row's key
  // remembered.
  auto when = [this](unsigned event) {
    return [this, event](db::TDataSet& d) {
      if (rules_.clearOldKey & event) oldKey_.clear();
      if (rules_.takeOldKey & event) TakeOldKey(d);
    };
  };
  // A handler is set only for events the rules name; the dataset's other handlers of this group
  // stay as they were.
  if ((take | clear) & okBeforeEdit) data.BeforeEdit = when(okBeforeEdit);
  if ((take | clear) & okAfterEdit) data.AfterEdit = when(okAfterEdit);
  if ((take | clear) & okAfterScroll) data.AfterScroll = when(okAfterScroll);
  if ((take | clear) & okAfterPost) data.AfterPost = when(okAfterPost);
  if ((take | clear) & okAfterInsert) data.AfterInsert = when(okAfterInsert);
  // Defaults and unique numbers are filled in when the row begins, so the tests at post time
  // already find them.
  data.OnNewRecord = [this](db::TDataSet& d) {
    if (rules_.clearOldKey & okNewRecord) oldKey_.clear();
    for (const auto& [field, value] : rules_.newRowValues) d.FieldByName(field).SetAsString(value);
    for (const std::string& field : rules_.newRowUniqueNumbers)
      d.FieldByName(field).SetAsFloat(GetDMVyx().GetNextUNumber());
  };
  data.BeforePost = [this](db::TDataSet& d) { BeforePost(d); };
  data.BeforeDelete = [this](db::TDataSet& d) {
    // The key is taken before the delete checks, so it is remembered even when one of them
    // refuses.
    if (rules_.takeOldKey & okBeforeDelete) TakeOldKey(d);
    BeforeDelete(d);
  };
  if (!rules_.labels.empty() || !rules_.lookups.empty()) {
    data.AfterOpen = [this](db::TDataSet& d) {
      // Labels and lookups wait for the open, when the fields can be found. A name without a field
      // is passed over.
      for (const auto& [field, label] : rules_.labels)
        if (db::TField* f = d.FindField(field)) f->DisplayLabel = label;
      for (const TCodeLookup& lookup : rules_.lookups) {
        db::TField* f = d.FindField(lookup.field);
        if (!f || !lookup.list) continue;
        // Only an open TTable is left as it is. A query, open or not, is closed and reopened to
        // give current values, and a closed table is opened.
        if (!dynamic_cast<db::TTable*>(lookup.list) || !lookup.list->Active()) {
          lookup.list->Close();
          lookup.list->Open();
        }
        f->LookupDataSet = lookup.list;
        f->LookupResultField = lookup.listField;
      }
    };
  }
}

// An empty dataset or a missing key field gives an empty old key, which BeforePost treats as no
// old key.
void TCodeTableGuard::TakeOldKey(db::TDataSet& data) {
  db::TField* key = data.FindField(rules_.keyField);
  oldKey_ = (key && !data.IsEmpty()) ? key->AsString() : std::string();
}

void TCodeTableGuard::ReplaceQuotes(db::TDataSet& data) {
  db::TField& key = data.FieldByName(rules_.keyField);
  std::string replaced = TVyxUtils::ReplaceQuotesWithBackquote(key.AsString());
  // The field is written only when the replacement changed something.
  if (replaced != key.AsString()) key.SetAsString(replaced);
}

void TCodeTableGuard::Check(const TCodeCheck& check, const std::string& code, db::TDataSet& data) {
  // A check without a question passes, which is how a table without a duplicate test is described.
  if (check.uses && check.uses(code, data)) Refuse(check.refusal, check.message);
}

// Runs the tests in a fixed order, and the first refusal ends the post. Renaming "AB" to "CD" asks
// renameChecks about "AB", the duplicate test about "CD", then renameChecksAfter about "AB", and
// replaces quotes last unless the rules want it first.
void TCodeTableGuard::BeforePost(db::TDataSet& data) {
  db::TField& keyField = data.FieldByName(rules_.keyField);
  // Trimming comes first so that the required test and the key comparison see the trimmed key.
  if (rules_.trimKeyFirst) keyField.SetAsString(base::Trim(keyField.AsString()));

  for (const TRequiredValue& req : rules_.required) {
    db::TField& f = data.FieldByName(req.field);
    const std::string value = f.IsNull() ? std::string() : f.AsString();
    if ((req.trim ? base::Trim(value) : value).empty()) Refuse(rules_.requiredRefusal, req.message);
  }

  // The stored form is what the key is compared with, here and in the duplicate test.
  if (rules_.quotes == TQuoteReplacement::First) ReplaceQuotes(data);
  // A new row has no old key: whatever a previous row left behind must not spare it the tests.
  const bool editing = data.State() == db::TDataSetState::dsEdit;
  const std::string key = keyField.AsString();
  bool unchanged = false;
  // With old key "AB" and new key "AB ", Equal sees a change and goes on to the tests, while
  // TrimmedEqual sees none and stops.
  switch (rules_.unchanged) {
    case TUnchangedKey::Never: break;
    case TUnchangedKey::Equal: unchanged = editing && key == oldKey_; break;
    case TUnchangedKey::TrimmedEqual: unchanged = editing && base::Trim(key) == base::Trim(oldKey_); break;
  }
  if (unchanged) {
    if (rules_.quotes == TQuoteReplacement::Always) ReplaceQuotes(data);
    return;
  }

  const std::string oldKey = editing ? oldKey_ : std::string();
  if (!oldKey.empty())
    for (const TCodeCheck& check : rules_.renameChecks) Check(check, oldKey, data);

  Check(rules_.duplicate, keyField.AsString(), data);

  // The inequality matters under TUnchangedKey::Never, where an edited row with the same key also
  // gets this far.
  if (!base::Trim(oldKey).empty() && oldKey != keyField.AsString())
    for (const TCodeCheck& check : rules_.renameChecksAfter) Check(check, oldKey, data);

  if (rules_.quotes == TQuoteReplacement::AfterTests || rules_.quotes == TQuoteReplacement::Always)
    ReplaceQuotes(data);
}

void TCodeTableGuard::BeforeDelete(db::TDataSet& data) {
  db::TField& keyField = data.FieldByName(rules_.keyField);
  // The checks get the trimmed key; the field itself is not changed.
  const std::string key = base::Trim(keyField.AsString());
  for (const TCodeCheck& check : rules_.deleteChecks) Check(check, key, data);
}

}  // namespace core

namespace core {

TCodeTableGuard& TCodeTableModule::Guard(db::TDataSet& table) {
  for (auto& [data, guard] : guards_)
    if (data == &table) return *guard;
  throw EVyxError("No code-table guard for " + table.Name);
}

void TCodeTableModule::Attach(db::TTable& table, const std::string& tableName, TCodeTableRules rules) {
  table.TableName = tableName;
  // The key name is read here, before the rules are moved on in the next call.
  table.IndexFieldNames = rules.keyField;
  Attach(static_cast<db::TDataSet&>(table), std::move(rules));
}

void TCodeTableModule::Attach(db::TDataSet& data, TCodeTableRules rules) {
  // Each guard lives on the heap because its handlers hold its address; growing the vector moves
  // the pointers, not the guards.
  guards_.emplace_back(&data, std::make_unique<TCodeTableGuard>(data, std::move(rules)));
}

}  // namespace core
