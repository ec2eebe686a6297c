/*
 * Loads, creates and saves the keys of a hierarchical registry kept in database tables, with their
 * grants and sub-keys. A path or id is first resolved to a stored row, then one level or a whole
 * tree is read into memory; edits stay there until SaveUnder writes them, parent before child, in
 * one transaction. Each key object shares two queries among its methods, so a result must be
 * finished with before its query is used again. Two derived classes build on these loaders: one
 * gathers the grants found below a key, the other holds on to the grant of a single audience.
 */
#include "core/data/registry/vyx_registry.h"

#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

namespace {

// How many key names one call of the lookup procedures takes. NameArguments pads to this count and
// the path loops step by it, so it has to agree with the parameter lists of SP_VYX_REGI_LOOKUP and
// SP_VYX_REGI_LASTKEY.
constexpr size_t kLookupBatch = 10;

// An absent column and a NULL both become -1, the mark for "no id" that the loaders and SaveKey
// test for.
double FloatOrNone(const db::TField* f) { return !f || f->IsNull() ? -1 : f->AsFloat(); }

// Builds the name arguments that follow the parent id in a procedure call, hence the comma before
// each. With 12 names and offset 10 the result holds the last two names and then eight NULLs.
std::string NameArguments(const std::vector<std::string>& names, size_t offset) {
  std::string args;
  for (size_t i = 0; i < kLookupBatch; ++i)
    args += ", " + (offset + i < names.size() ? SqlStr(names[offset + i]) : std::string("NULL"));
  return args;
}

// Opens the query on the text; a failure closes it and passes on.
void OpenQuery(db::TQuery& q, const std::string& sql) {
  q.Close();
  // The query objects are shared, so parameters left by an earlier statement are dropped before
  // the new text is set.
  q.Params.Clear();
  q.SQL.SetText(sql);
  try {
    q.Open();
  } catch (...) {
    q.Close();
    throw;
  }
}

}  // namespace

std::string JoinRegistryPath(const std::string& parentPath, const std::string& name) {
  std::string parent = base::UpperCase(base::Trim(parentPath)), child = base::UpperCase(base::Trim(name));
  if (parent.empty() || child.empty()) return {};
  if (parent.back() != '\\') parent += '\\';
  return parent + child;
}

// ---- sub-keys ---------------------------------------------------------------------------------

void TRegiSubKey::SetObject(std::unique_ptr<TVyxRegiKey> object) { object_ = std::move(object); }

// Each entry is a heap object of its own, so the returned reference stays good when later
// additions make the list grow.
TRegiSubKey& TRegiSubKeys::Add(const TRegiKeyInfo& info) {
  items_.push_back(std::make_unique<TRegiSubKey>(info));
  return *items_.back();
}

// Trims and upper-cases the name asked for, but compares the stored KeyName as it is, so stored
// names have to be upper case to be found. The result is a borrowed pointer, or null.
TRegiSubKey* TRegiSubKeys::Find(const std::string& name) const {
  std::string key = base::UpperCase(base::Trim(name));
  for (const auto& s : items_)
    if (s->Info.KeyName == key) return s.get();
  return nullptr;
}

// ---- TVyxRegiKey ------------------------------------------------------------------------------

TVyxRegiKey::TVyxRegiKey() { Clear(); }

TVyxRegiKey::~TVyxRegiKey() = default;

// Returns the object to the unset state but keeps the database pointer and the queries for the
// next load. GrantsReplaced comes after the grants are cleared so that a derived class can drop
// pointers into them.
void TVyxRegiKey::Clear() {
  state_ = TRegiKeyState::rksUnset;
  info_ = TRegiKeyInfo();
  path_.clear();
  grants_.Clear();
  subKeys_.Clear();
  GrantsReplaced();
}

db::TDatabase& TVyxRegiKey::SystemDatabase() {
  // Looked up at first use and kept as a borrowed pointer.
  if (!database_) database_ = &db::Session().DatabaseByName("SystemDB");
  return *database_;
}

// Serves the short reads: path lookups, sub-key lists, new ids. Its callers here close it before
// they return or reopen it.
db::TQuery& TVyxRegiKey::LookupQuery() {
  if (!lookupQuery_) {
    lookupQuery_ = std::make_unique<db::TQuery>();
    lookupQuery_->DatabaseName = "SystemDB";
    lookupQuery_->SetDatabase(&SystemDatabase());
  }
  return *lookupQuery_;
}

// Carries the tree rows while they are being read, and the statements of a save. Nothing called
// during a tree load may reopen this key's work query, or the rows still to come are lost.
db::TQuery& TVyxRegiKey::WorkQuery() {
  if (!workQuery_) {
    workQuery_ = std::make_unique<db::TQuery>();
    workQuery_->DatabaseName = "SystemDB";
    workQuery_->SetDatabase(&SystemDatabase());
  }
  return *workQuery_;
}

// Does not return; callers such as ParsePath count on that and go on as if the name were valid.
void TVyxRegiKey::RaiseKeyName(const std::string& what, const std::string& text) const {
  throw EVyxRegiError("Invalid " + ClassName() + what + "\r\"" + text + "\"");
}

// Without names the path is the root, a single backslash; the names A and B give \A\B.
std::string TVyxRegiKey::GetPath() const {
  std::string p;
  for (const std::string& n : path_) p += "\\" + n;
  return p.empty() ? "\\" : p;
}

// Leaves out the last name: A, B, C give \A\B and a single name gives the root. The root has no
// parent, so its result is empty.
std::string TVyxRegiKey::GetParentPath() const {
  if (path_.empty()) return {};
  if (path_.size() == 1) return "\\";
  std::string p;
  for (size_t i = 0; i + 1 < path_.size(); ++i) p += "\\" + path_[i];
  return p;
}

std::vector<std::string> TVyxRegiKey::ParsePath(const std::string& path) const {
  std::string s = base::Trim(path);
  if (s == "\\") return {};
  if (!s.empty() && s.front() == '\\') s.erase(0, 1);
  if (!s.empty() && s.back() == '\\') s.pop_back();
  std::vector<std::string> names;
  for (const std::string& piece : base::SplitString(s, "\\")) {
    std::string name = base::UpperCase(base::Trim(piece));
    if (name.empty()) RaiseKeyName(" Key Name: Key name cannot be blank.", path);
    names.push_back(name);
  }
  if (names.empty()) RaiseKeyName(" Key Name: Key name cannot be blank.", path);
  return names;
}

// Prepares a key in memory; the row is inserted when it is saved. The path, if given, includes the
// key's own name at its end. It must not be this object's own list, because Clear empties that
// before the copy. Bad names raise instead of returning false.
bool TVyxRegiKey::CreateNewKey(const std::string& name, const std::vector<std::string>* path) {
  std::string n = base::Trim(name);
  if (n.empty() || n == "\\") RaiseKeyName(" Create New Key Name: ", name);
  Clear();
  info_.KeyName = base::UpperCase(n);
  if (path) path_ = *path;
  state_ = TRegiKeyState::rksNew;
  return state_ == TRegiKeyState::rksNew;
}

bool TVyxRegiKey::CreateKeyByPath(const std::string& path) {
  std::string p = base::Trim(path);
  if (p.empty() || p == "\\") RaiseKeyName(" Create Key Name: ", path);
  std::vector<std::string> names = ParsePath(path);
  return CreateNewKey(names.back(), &names);
}

// ---- loading ----------------------------------------------------------------------------------

TRegiKeyInfo TVyxRegiKey::ReadKeyInfo(const db::TDataSet& rows) {
  // Columns are looked up leniently, so an absent id column yields -1 and an absent name leaves
  // the default.
  TRegiKeyInfo info;
  info.KeyID = FloatOrNone(rows.FindField("KEY_ID"));
  info.ParentID = FloatOrNone(rows.FindField("PARENT_ID"));
  if (const db::TField* n = rows.FindField("KEY_NAME")) info.KeyName = n->AsString();
  return info;
}

// USERID and SYSTEM_DEFINED are fetched by FieldByName and so belong in each grant query; the two
// ids may be absent or NULL and then become -1. Only the text T counts as system defined.
TRegiGrantInfo TVyxRegiKey::ReadGrantInfo(const db::TDataSet& rows) {
  TRegiGrantInfo info;
  info.GrantID = FloatOrNone(rows.FindField("GRANT_ID"));
  info.DBRegID = FloatOrNone(rows.FindField("DBREG_ID"));
  info.UserID = rows.FieldByName("USERID").AsString();
  info.SystemDefined = rows.FieldByName("SYSTEM_DEFINED").AsString() == "T";
  return info;
}

// Walks the path from the root in batches, each starting at the key the one before it ended on.
// Twelve names take two calls: ten names under parent 0, then two under the id just found. A batch
// without a row means the path does not exist, and what was found so far is discarded.
bool TVyxRegiKey::LookupPath(const std::vector<std::string>& names, TRegiKeyInfo& found) {
  found = TRegiKeyInfo();
  double parent = 0;
  db::TQuery& q = LookupQuery();
  for (size_t offset = 0; offset < names.size(); offset += kLookupBatch) {
    OpenQuery(q, "SELECT KEY_ID, KEY_NAME, PARENT_ID FROM SP_VYX_REGI_LOOKUP(" + SqlFloat(parent) +
                     NameArguments(names, offset) + ")");
    if (q.IsEmpty()) {
      q.Close();
      found = TRegiKeyInfo();
      return false;
    }
    found = ReadKeyInfo(q);
    parent = found.KeyID;
    q.Close();
  }
  return found.KeyID != -1;
}

// Reads one level below the key, as plain information without key objects. It needs info_.KeyID to
// be set. The test on KEY_ID keeps the root row from being listed as a sub-key, whatever parent it
// is stored with.
void TVyxRegiKey::LoadSubKeys() {
  subKeys_.Clear();
  db::TQuery& q = LookupQuery();
  OpenQuery(q, "SELECT KEY_ID, PARENT_ID, KEY_NAME FROM VYX_REGISTRY WHERE PARENT_ID = " + SqlFloat(info_.KeyID) +
                   " AND KEY_ID <> 0 ORDER BY KEY_NAME");
  for (; !q.Eof(); q.Next()) subKeys_.Add(ReadKeyInfo(q));
  q.Close();
  subKeys_.Loaded = true;
}

// Common end of the single-key loaders. Clear comes first, so info and path must not refer to this
// object's own members; the id is set before the sub-keys and grants, which are read by it.
void TVyxRegiKey::LoadFound(const TRegiKeyInfo& info, const std::vector<std::string>& path, TRegiGrantMode mode,
                            bool withValues, const std::string& userID, double dbRegID) {
  Clear();
  state_ = TRegiKeyState::rksStored;
  info_ = info;
  path_ = path;
  LoadSubKeys();
  grants_.Load(LookupQuery(), mode, withValues, userID, dbRegID, info_.KeyID);
  // The grant list has just been filled anew, so derived classes are told once more.
  GrantsReplaced();
}

bool TVyxRegiKey::LoadByPath(const std::string& path, bool createIfMissing, bool withValues,
                             const std::string& userID, double dbRegID) {
  return LoadByPathEx(path, createIfMissing, withValues, userID, dbRegID, TRegiGrantMode::rgmOneGrant);
}

bool TVyxRegiKey::LoadByPathEx(const std::string& path, bool createIfMissing, bool withValues,
                               const std::string& userID, double dbRegID, TRegiGrantMode mode) {
  // A blank path empties the key before raising, so a caller that catches the exception does not
  // go on with the old content.
  if (base::Trim(path).empty()) {
    Clear();
    RaiseKeyName(" Key Name: ", path);
  }
  // The root has no names to look up. It is loaded by its id 0 with values and all grants,
  // whatever mode and audience the caller passed.
  if (base::Trim(path) == "\\") return LoadByID(TRegiGrantMode::rgmAllGrants, true, 0);
  std::vector<std::string> names = ParsePath(path);
  TRegiKeyInfo found;
  if (LookupPath(names, found)) {
    LoadFound(found, names, mode, withValues, userID, dbRegID);
    return true;
  }
  // The missing key is made in memory and the result is true; State tells a new key from a stored
  // one. Ancestors that are missing as well are inserted by DBInsertNewKeyByPath on saving.
  if (createIfMissing) {
    CreateNewKey(names.back(), &names);
    return true;
  }
  Clear();
  return false;
}

// There is no audience to pick one grant by, so that mode is widened to all grants. Values are
// dropped when no grants are asked for.
bool TVyxRegiKey::LoadByID(TRegiGrantMode mode, bool withValues, double keyID) {
  if (mode == TRegiGrantMode::rgmOneGrant) mode = TRegiGrantMode::rgmAllGrants;
  return LoadByIDEx(mode, {}, withValues && mode != TRegiGrantMode::rgmNone, -1, keyID);
}

bool TVyxRegiKey::LoadByIDForGrant(const std::string& userID, bool withValues, double dbRegID, double keyID) {
  return LoadByIDEx(TRegiGrantMode::rgmOneGrant, userID, withValues, dbRegID, keyID);
}

bool TVyxRegiKey::ReadRoot(TRegiKeyInfo& root) {
  db::TQuery& q = LookupQuery();
  OpenQuery(q, "SELECT KEY_ID, PARENT_ID, KEY_NAME FROM VYX_REGISTRY WHERE KEY_ID = 0 ORDER BY KEY_NAME");
  bool found = !q.IsEmpty();
  if (found) root = ReadKeyInfo(q);
  q.Close();
  return found;
}

// Collects the names from the top down and leaves the last row in key. The query does not sort, so
// it relies on the procedure returning the ancestors first and the key itself last. An unknown id
// gives an empty path and leaves key untouched.
std::vector<std::string> TVyxRegiKey::ReadKeyPath(double keyID, TRegiKeyInfo& key) {
  std::vector<std::string> path;
  db::TQuery& q = LookupQuery();
  OpenQuery(q, "SELECT KEY_ID, PARENT_ID, KEY_NAME, PATH_ORD FROM SP_VYX_REGI_KEY_PATH(" + SqlFloat(keyID) + ")");
  for (; !q.Eof(); q.Next()) {
    key = ReadKeyInfo(q);
    path.push_back(key.KeyName);
  }
  q.Close();
  return path;
}

bool TVyxRegiKey::LoadByIDEx(TRegiGrantMode mode, const std::string& userID, bool withValues, double dbRegID,
                             double keyID) {
  TRegiKeyInfo found;
  std::vector<std::string> path;
  bool exists = false;
  // The root's path is empty, so its existence is judged by its row; for other ids an empty path
  // means there is no such key. The id -1 is not looked up at all.
  if (keyID == 0) {
    exists = ReadRoot(found);
  } else if (keyID != -1) {
    path = ReadKeyPath(keyID, found);
    exists = !path.empty();
  }
  if (!exists) {
    Clear();
    return false;
  }
  LoadFound(found, path, mode, withValues, userID, dbRegID);
  return true;
}

// Builds the key id, one-grant flag, DBREG_ID and user for the tree procedure. Id 42 with
// registration 7 and user bob passes 42, 1, 7 and BOB. A registration of -1 passes NULL for the
// user too, so the user name is ignored then.
std::string TVyxRegiKey::TreeArguments(double keyID, TRegiGrantMode mode, const std::string& userID,
                                       double dbRegID) const {
  std::string id = SqlFloat(keyID);
  if (mode != TRegiGrantMode::rgmOneGrant) return id + ", NULL, NULL, NULL";
  if (dbRegID == -1) return id + ", 1, NULL, NULL";
  return id + ", 1, " + SqlFloat(dbRegID) + ", " + SqlStrOrNull(base::UpperCase(base::Trim(userID)));
}

bool TVyxRegiKey::LoadTreeByPath(const std::string& path, const std::string& userID, double dbRegID) {
  return LoadTreeByPathEx(path, userID, dbRegID, TRegiGrantMode::rgmOneGrant);
}

bool TVyxRegiKey::LoadTreeByID(const std::string& userID, double dbRegID, double keyID) {
  return LoadTreeByIDEx(userID, dbRegID, keyID, TRegiGrantMode::rgmOneGrant);
}

bool TVyxRegiKey::LoadTreeByPathEx(const std::string& path, const std::string& userID, double dbRegID,
                                   TRegiGrantMode mode) {
  if (base::Trim(path).empty()) RaiseKeyName(" Key Name: ", path);
  if (base::Trim(path) == "\\") throw EVyxRegiError("Root Key cannot have all subs loaded");
  TRegiKeyInfo found;
  if (!LookupPath(ParsePath(path), found)) return false;
  return LoadTreeByIDEx(userID, dbRegID, found.KeyID, mode);
}

// Loads the key and everything below it from one ordered result. Each return of false comes before
// AssignTreeRows, so the key then keeps its former content, unlike LoadByIDEx, which clears it.
bool TVyxRegiKey::LoadTreeByIDEx(const std::string& userID, double dbRegID, double keyID, TRegiGrantMode mode) {
  if (keyID == 0) throw EVyxRegiError("Root Key cannot have all subs loaded");
  if (keyID == -1) return false;
  TRegiKeyInfo found;
  std::vector<std::string> path = ReadKeyPath(keyID, found);
  if (path.empty()) return false;
  db::TQuery& rows = WorkQuery();
  OpenQuery(rows,
            "SELECT KEY_LEVEL, PARENT_ID, KEY_ID, KEY_NAME, GRANT_ID, DBREG_ID, COMPANY, USERID, SYSTEM_DEFINED, "
            "VAL_NAME, NUM_VAL, TEXT_VAL, BOOL_VAL, DATE_VAL, BLOB_VAL FROM SP_VYX_REGI_VALUE_TREE(" +
                TreeArguments(keyID, mode, userID, dbRegID) + ") ORDER BY TREE_ORDER");
  if (rows.IsEmpty()) {
    rows.Close();
    return false;
  }
  try {
    // The first row describes the top key, so its info is read before the cursor moves. The path
    // comes from ReadKeyPath because the tree rows start at this key and not at the root.
    AssignTreeRows(rows, ReadKeyInfo(rows), path, mode, userID, dbRegID);
  } catch (...) {
    rows.Close();
    throw;
  }
  rows.Close();
  return true;
}

// Fills this key from the current row on and leaves the cursor at the first row outside its
// subtree. Take rows for keys 5, 5, 8, 9, 6, where 9 lies under 8 and the others under 5: key 5
// uses two rows, its child 8 uses one and hands 9 to a child of its own, then key 5 goes on with
// 6. TREE_ORDER has to keep each subtree together.
void TVyxRegiKey::AssignTreeRows(db::TDataSet& rows, const TRegiKeyInfo& info, const std::vector<std::string>& path,
                                 TRegiGrantMode mode, const std::string& userID, double dbRegID) {
  Clear();
  state_ = TRegiKeyState::rksStored;
  info_ = info;
  path_ = path;
  grants_.GrantMode = mode;
  grants_.DBRegID = dbRegID;
  grants_.UserID = base::UpperCase(base::Trim(userID));
  // The rows cover each level below, so the list counts as loaded even when no child follows.
  subKeys_.Loaded = true;
  TVyxRegiGrant* grant = nullptr;
  double previousGrant = -1;
  while (!rows.Eof() && FloatOrNone(rows.FindField("KEY_ID")) == info_.KeyID) {
    const db::TField& grantField = rows.FieldByName("GRANT_ID");
    // There is one row per value, so a grant repeats over several rows and is added when its id
    // changes. This needs the rows of one grant to be adjacent.
    if (!grantField.IsNull() && grantField.AsFloat() != previousGrant) {
      grant = grants_.AddStoredGrant(ReadGrantInfo(rows));
      grant->Values().ValuesLoaded = true;
      grant->CompanyName = rows.FieldByName("COMPANY").AsString();
      previousGrant = grantField.AsFloat();
    }
    // A grant without values still has a row, with a NULL name; it adds the grant and no value.
    if (grant && !rows.FieldByName("VAL_NAME").IsNull()) grant->Values().LoadRow(rows, TRegiValState::rvsStored);
    rows.Next();
  }
  // There is no Next in this loop: the recursive call consumes at least the child's own row and
  // then its descendants.
  while (!rows.Eof() && FloatOrNone(rows.FindField("PARENT_ID")) == info_.KeyID) {
    TRegiKeyInfo child = ReadKeyInfo(rows);
    TRegiSubKey& sub = subKeys_.Add(child);
    std::unique_ptr<TVyxRegiKey> object = NewInstance();
    // The sub-key entry takes over ownership, so the plain pointer is kept for the recursive call.
    TVyxRegiKey* raw = object.get();
    sub.SetObject(std::move(object));
    std::vector<std::string> childPath = path;
    childPath.push_back(child.KeyName);
    raw->AssignTreeRows(rows, child, childPath, mode, userID, dbRegID);
  }
  GrantsReplaced();
}

// ---- saving -----------------------------------------------------------------------------------

void TVyxRegiKey::SaveUnder(double parentKeyID) {
  db::TDatabase& database = SystemDatabase();
  // The save commits or rolls back as a whole, which it could not do inside a transaction begun by
  // someone else.
  if (database.InTransaction()) throw base::Exception("There is currently a pending transaction.");
  database.StartTransaction();
  try {
    SaveKey(parentKeyID);
    if (database.InTransaction()) database.Commit();
  } catch (...) {
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

void TVyxRegiKey::SaveKey(double parentKeyID) {
  // A key without an id is deleted by parent and name; with neither, nothing is sent. The object
  // is cleared once a row was really removed and otherwise stays Deleted.
  if (state_ == TRegiKeyState::rksDeleted) {
    std::string sql;
    if (info_.KeyID != -1)
      sql = "DELETE FROM VYX_REGISTRY WHERE KEY_ID = " + SqlFloat(info_.KeyID);
    else if (info_.ParentID != -1 && !base::Trim(info_.KeyName).empty())
      sql = "DELETE FROM VYX_REGISTRY WHERE PARENT_ID = " + SqlFloat(info_.ParentID) + " AND KEY_NAME = " +
            SqlStr(info_.KeyName);
    if (!sql.empty()) {
      ExecStatement(WorkQuery(), sql);
      if (WorkQuery().RowsAffected() > 0) Clear();
    }
    return;
  }
  // Must precede the grants and sub-keys, which are saved under the id assigned here. A known
  // parent saves the path lookup; -1 means the place has to be found from the names.
  if (state_ == TRegiKeyState::rksNew) {
    if (parentKeyID != -1)
      DBInsertNewKeyAsChild(parentKeyID);
    else
      DBInsertNewKeyByPath();
  }
  // Returning here skips the sub-keys as well, so NeedsSave also has to answer true when the only
  // change lies further down.
  if (!NeedsSave(parentKeyID)) return;
  grants_.Save(LookupQuery(), WorkQuery(), info_.KeyID);
  // Saving may have removed grants, so a derived class gets the chance to replace its pointer.
  GrantsSaved();
  for (int i = 0; i < subKeys_.Count(); ++i) {
    TRegiSubKey& sub = subKeys_.Items(i);
    // Entries without an object are plain information from LoadSubKeys and have nothing to save.
    if (!sub.Object()) continue;
    sub.Object()->SaveKey(info_.KeyID);
    // A new child has received its id by now; the entry in the list is brought in line with it.
    if (sub.Object()->State() == TRegiKeyState::rksStored) sub.Info = sub.Object()->KeyInfo();
  }
}

// Draws the id from the generator before the insert, so it can be returned and used as the parent
// of the next level. Generators stand outside transactions, so a rollback leaves a gap in the ids.
double TVyxRegiKey::InsertKeyRow(double parentID, const std::string& name) {
  db::TQuery& q = LookupQuery();
  OpenQuery(q, "SELECT GEN_ID(VYX_REGISTRY_GEN, 1) NEXTKEYID FROM RDB$DATABASE");
  double id = q.FieldByName("NEXTKEYID").AsFloat();
  q.Close();
  TSQLInsertMaker ins;
  ins.TableName = "VYX_REGISTRY";
  ins.AddFloatValue("KEY_ID", id);
  ins.AddFloatValue("PARENT_ID", parentID);
  ins.AddStringOrNull("KEY_NAME", name);
  ExecStatement(WorkQuery(), ins.GetSQL());
  return id;
}

// Finds how much of the path is already stored, inserts the missing ancestors and then the key
// itself. With four names of which two exist, existing is 2: the loop inserts the third name and
// the key's own row goes below it.
void TVyxRegiKey::DBInsertNewKeyByPath() {
  std::vector<std::string> names = path_;
  // A key created without a path has its name alone and so ends up directly under the root.
  if (names.empty() && !info_.KeyName.empty()) names.push_back(info_.KeyName);
  const std::string ownName = info_.KeyName.empty() && !names.empty() ? names.back() : info_.KeyName;

  TRegiKeyInfo last;
  size_t existing = 0;
  bool any = false;
  double parent = 0;
  db::TQuery& q = LookupQuery();
  for (size_t offset = 0; offset < names.size(); offset += kLookupBatch) {
    OpenQuery(q, "SELECT KEY_ID, PARENT_ID, KEY_NAME, PATH_ORD FROM SP_VYX_REGI_LASTKEY(" + SqlFloat(parent) +
                     NameArguments(names, offset) + ")");
    // Nothing from this batch exists; what an earlier batch found still stands.
    if (q.IsEmpty()) {
      q.Close();
      break;
    }
    last = ReadKeyInfo(q);
    size_t ord = static_cast<size_t>(q.FieldByName("PATH_ORD").AsInteger());
    q.Close();
    any = true;
    existing = offset + ord;  // PATH_ORD counts within its batch
    parent = last.KeyID;
    // Fewer matches than a full batch means the deepest stored key is reached. If all ten match,
    // the next batch goes on below the tenth.
    if (ord < kLookupBatch) break;
  }
  // Not even the first name is stored, so the chain starts at the root, whose row has to exist.
  if (!any) {
    TRegiKeyInfo root;
    if (!ReadRoot(root))
      throw EVyxRegiError("DBInsertNewKeyByPath failed for " + ClassName() +
                          " because the Vyx Registry Root Key (0) is missing.");
    parent = 0;
    existing = 0;
  }
  if (existing >= names.size() && any) {
    // Someone stored the key since it was looked up: use it rather than a second row of the same name.
    info_ = last;
    state_ = TRegiKeyState::rksStored;
    return;
  }
  try {
    // Stops before the last name, which belongs to the key itself; each new id becomes the parent
    // of the next row.
    for (size_t i = existing; i + 1 < names.size(); ++i) parent = InsertKeyRow(parent, names[i]);
    info_.KeyID = InsertKeyRow(parent, ownName);
    info_.ParentID = parent;
    info_.KeyName = ownName;
  } catch (const std::exception& e) {
    throw EVyxRegiError("DBInsertNewKeyByPath failed for " + ClassName() + " because of an unexpected error.\r" +
                        e.what());
  }
  // Set after the inserts, so a key whose insert failed stays New.
  state_ = TRegiKeyState::rksStored;
}

// Used when the parent's id is known, as for the sub-keys of a key just saved; no path has to be
// searched.
void TVyxRegiKey::DBInsertNewKeyAsChild(double parentKeyID) {
  try {
    info_.KeyID = InsertKeyRow(parentKeyID, info_.KeyName);
    info_.ParentID = parentKeyID;
  } catch (const std::exception& e) {
    throw EVyxRegiError("DBInsertNewKeyAsChild failed for " + ClassName() + " because of an unexpected error.\r" +
                        e.what());
  }
  state_ = TRegiKeyState::rksStored;
}

// Runs the procedure at once, not at the next save, and starts no transaction of its own. The id
// -1 does nothing.
void TVyxRegiKey::CleanTree(bool deleteGrant, const std::string& userID, double dbRegID, double keyID) {
  if (keyID == -1) return;
  if (!cleanTreeProc_) {
    cleanTreeProc_ = std::make_unique<db::TStoredProc>();
    cleanTreeProc_->DatabaseName = "SystemDB";
    cleanTreeProc_->SetDatabase(&SystemDatabase());
    cleanTreeProc_->StoredProcName = "SP_VYX_REGI_CLEAN_TREE";
    cleanTreeProc_->Prepare();
  }
  db::TStoredProc& sp = *cleanTreeProc_;
  sp.ParamByName("A_KEY_ID").SetAsFloat(keyID);
  std::string user = base::UpperCase(base::Trim(userID));
  // The prepared procedure is reused and its parameters keep their last values, so both branches
  // set or clear each of the three.
  if (deleteGrant) {
    sp.ParamByName("A_DELETE_GRANT").SetAsInteger(1);
    if (dbRegID == -1)
      sp.ParamByName("A_DBREG_ID").Clear();
    else
      sp.ParamByName("A_DBREG_ID").SetAsFloat(dbRegID);
    if (user.empty())
      sp.ParamByName("A_USERID").Clear();
    else
      sp.ParamByName("A_USERID").SetAsString(user);
  } else {
    sp.ParamByName("A_DELETE_GRANT").Clear();
    sp.ParamByName("A_DBREG_ID").Clear();
    sp.ParamByName("A_USERID").Clear();
  }
  sp.ExecProc();
}

// ---- TRegiKeySubGrants ------------------------------------------------------------------------

bool TRegiKeySubGrants::LoadGrantTreeByPath(const std::string& path) {
  if (base::Trim(path).empty()) RaiseKeyName(" Key Name: ", path);
  if (base::Trim(path) == "\\") throw EVyxRegiError("Root Key cannot have all subs loaded");
  TRegiKeyInfo found;
  if (!LookupPath(ParsePath(path), found)) return false;
  return LoadGrantTree(found.KeyID);
}

bool TRegiKeySubGrants::LoadGrantTreeByID(double keyID) {
  if (keyID == 0) throw EVyxRegiError("Root Key cannot have all subs loaded");
  if (keyID == -1) return false;
  return LoadGrantTree(keyID);
}

// Builds an overview of grants without values: this key collects those of the whole subtree, and
// each direct sub-key those of its own branch. Deeper keys get no object. If the key is not found,
// the former content stays.
bool TRegiKeySubGrants::LoadGrantTree(double keyID) {
  TRegiKeyInfo found;
  std::vector<std::string> path = ReadKeyPath(keyID, found);
  if (path.empty()) return false;
  db::TQuery& rows = WorkQuery();
  OpenQuery(rows,
            "SELECT KEY_LEVEL, PARENT_ID, KEY_ID, KEY_NAME, GRANT_ID, DBREG_ID, COMPANY, USERID, SYSTEM_DEFINED "
            "FROM SP_VYX_REGI_GRANT_TREE(" +
                SqlFloat(keyID) + ", NULL,NULL,NULL) ORDER BY TREE_ORDER");
  if (rows.IsEmpty()) {
    rows.Close();
    return false;
  }
  try {
    Clear();
    SetState(TRegiKeyState::rksStored);
    SetKeyInfo(ReadKeyInfo(rows));
    SetPath(path);
    SubKeys().Loaded = true;
    TRegiSubKey* current = nullptr;
    // Adds a grant unless it is already listed. The second search carries -1 in place of the grant
    // id and leaves the audience to go by, as several keys below may grant the same audience under
    // different ids.
    auto ensure = [&](TVyxRegiKey& target, const TRegiGrantInfo& info, const std::string& company) {
      TRegiGrantInfo byAudience = info;
      byAudience.GrantID = -1;
      if (target.Grants().Find(info) || target.Grants().Find(byAudience)) return;
      TVyxRegiGrant* g = target.Grants().AddGrantWithState(info, TRegiGrantState::rgsUnset);
      g->Values().ValuesLoaded = false;
      g->CompanyName = company;
    };
    for (; !rows.Eof(); rows.Next()) {
      TRegiKeyInfo rowKey = ReadKeyInfo(rows);
      // A new direct sub-key begins here. Under key 5 with child 8, a row for key 9 has parent 8,
      // so current stays at 8 and the grants of 9 are credited to both 8 and 5.
      if (rowKey.ParentID == KeyID() && (!current || rowKey.KeyID != current->Info.KeyID)) {
        current = &SubKeys().Add(rowKey);
        std::unique_ptr<TVyxRegiKey> child = NewInstance();
        // The unchecked cast requires NewInstance to create this same class.
        auto* sub = static_cast<TRegiKeySubGrants*>(child.get());
        sub->SetKeyInfo(rowKey);
        std::vector<std::string> childPath = path;
        childPath.push_back(rowKey.KeyName);
        sub->SetPath(childPath);
        sub->SetState(TRegiKeyState::rksStored);
        current->SetObject(std::move(child));
      }
      // Tested after the sub-key was added, so that a sub-key without grants is listed too.
      if (rows.FieldByName("GRANT_ID").IsNull()) continue;
      TRegiGrantInfo info = ReadGrantInfo(rows);
      std::string company = rows.FieldByName("COMPANY").AsString();
      // Rows of the top key come first, while current is still null, and count for this key alone.
      if (current) ensure(*current->Object(), info, company);
      ensure(*this, info, company);
    }
    Grants().GrantMode = TRegiGrantMode::rgmAllGrants;
  } catch (...) {
    rows.Close();
    throw;
  }
  rows.Close();
  return true;
}

// ---- TRegiKeyOneGrant -------------------------------------------------------------------------

void TRegiKeyOneGrant::Clear() {
  TVyxRegiKey::Clear();
  oneGrant_ = nullptr;
}

// oneGrant_ is a borrowed pointer into Grants and would dangle once the list is refilled.
void TRegiKeyOneGrant::GrantsReplaced() { oneGrant_ = nullptr; }

void TRegiKeyOneGrant::GrantsSaved() {
  if (!oneGrant_ || Grants().Contains(oneGrant_)) return;
  // The selected grant was deleted by the save: the audience gets a fresh one.
  oneGrant_ = nullptr;
  // Uses the remembered audience, because the old grant can no longer be asked for it.
  if (selected_) SelectOwnGrant(selectedUser_, selectedDBRegID_);
}

// Takes the first grant in the list without comparing its audience, so the list should already be
// that of the audience. If it is empty a new grant is added. Audience and user are remembered for
// GrantsSaved.
void TRegiKeyOneGrant::SelectOwnGrant(const std::string& userID, double dbRegID) {
  Grants().GrantMode = TRegiGrantMode::rgmOneGrant;
  Grants().DBRegID = dbRegID;
  Grants().UserID = base::UpperCase(base::Trim(userID));
  oneGrant_ = Grants().Count() > 0 ? Grants().Items(0) : Grants().AddGrant(userID, dbRegID);
  selected_ = true;
  selectedUser_ = Grants().UserID;
  selectedDBRegID_ = dbRegID;
}

// Selects the same audience through the loaded tree. Entries without a key object, or with one of
// another class, are passed over.
void TRegiKeyOneGrant::SelectOneGrant(const std::string& userID, double dbRegID) {
  SelectOwnGrant(userID, dbRegID);
  for (int i = 0; i < SubKeys().Count(); ++i)
    if (auto* sub = dynamic_cast<TRegiKeyOneGrant*>(SubKeys().Items(i).Object())) sub->SelectOneGrant(userID, dbRegID);
}

// Selection follows the load, because loading drops the earlier one through GrantsReplaced. A key
// made by createIfMissing has no grants, so it receives a fresh one.
bool TRegiKeyOneGrant::LoadByPathForGrant(const std::string& path, bool createIfMissing, const std::string& userID,
                                          double dbRegID) {
  if (!LoadByPathEx(path, createIfMissing, true, userID, dbRegID, TRegiGrantMode::rgmOneGrant)) return false;
  SelectOneGrant(userID, dbRegID);
  return true;
}

bool TRegiKeyOneGrant::LoadByPathForCurrentUser(const std::string& path, bool createIfMissing) {
  TRegiGrantInfo info = TVyxRegiGrant::InitCurrentUserGrant();
  return LoadByPathForGrant(path, createIfMissing, info.UserID, info.DBRegID);
}

bool TRegiKeyOneGrant::LoadByIDForOneGrant(const std::string& userID, double dbRegID, double keyID) {
  if (!LoadByIDEx(TRegiGrantMode::rgmOneGrant, userID, true, dbRegID, keyID)) return false;
  SelectOneGrant(userID, dbRegID);
  return true;
}

// When nothing is found the earlier content and selection both remain, since the tree loaders
// return before clearing.
bool TRegiKeyOneGrant::LoadTreeByPathForGrant(const std::string& path, const std::string& userID, double dbRegID) {
  if (!LoadTreeByPathEx(path, userID, dbRegID, TRegiGrantMode::rgmOneGrant)) return false;
  SelectOneGrant(userID, dbRegID);
  return true;
}

bool TRegiKeyOneGrant::LoadTreeByIDForGrant(const std::string& userID, double dbRegID, double keyID) {
  if (!LoadTreeByIDEx(userID, dbRegID, keyID, TRegiGrantMode::rgmOneGrant)) return false;
  SelectOneGrant(userID, dbRegID);
  return true;
}

// The new key starts with an empty grant list, so selecting adds a grant for the audience.
bool TRegiKeyOneGrant::CreateKeyByPathForGrant(const std::string& path, const std::string& userID, double dbRegID) {
  if (!CreateKeyByPath(path)) return false;
  SelectOneGrant(userID, dbRegID);
  return true;
}

// This and the following accessors work on the selected grant. Without one they give 0, null or
// false instead of raising, so callers have to check the pointers they get.
int TRegiKeyOneGrant::ValueCount() const { return oneGrant_ ? oneGrant_->Values().Count() : 0; }
TVyxRegiVal* TRegiKeyOneGrant::ValueAt(int index) const {
  // With a grant selected, an index out of range, negative ones included, throws from the list's
  // checked access.
  return oneGrant_ ? oneGrant_->Values().Items(index) : nullptr;
}
TVyxRegiVal* TRegiKeyOneGrant::FindValue(const std::string& name) const {
  return oneGrant_ ? oneGrant_->Values().Find(name) : nullptr;
}
// Null also when a value of that name exists but is of another kind; the same goes for FindTxt and
// FindBlob.
TVyxRegiValNum* TRegiKeyOneGrant::FindNum(const std::string& name) const {
  return oneGrant_ ? oneGrant_->Values().FindNum(name) : nullptr;
}
TVyxRegiValTxt* TRegiKeyOneGrant::FindTxt(const std::string& name) const {
  return oneGrant_ ? oneGrant_->Values().FindTxt(name) : nullptr;
}
TVyxRegiValBLb* TRegiKeyOneGrant::FindBlob(const std::string& name) const {
  return oneGrant_ ? oneGrant_->Values().FindBlob(name) : nullptr;
}
// Appends without looking for the name, as do AddTxt and AddBlob, so search first where a name
// must occur once.
TVyxRegiValNum* TRegiKeyOneGrant::AddNum(const std::string& name) {
  return oneGrant_ ? oneGrant_->Values().AddNum(name) : nullptr;
}
TVyxRegiValTxt* TRegiKeyOneGrant::AddTxt(const std::string& name) {
  return oneGrant_ ? oneGrant_->Values().AddTxt(name) : nullptr;
}
TVyxRegiValBLb* TRegiKeyOneGrant::AddBlob(const std::string& name) {
  return oneGrant_ ? oneGrant_->Values().AddBlob(name) : nullptr;
}
TVyxRegiValTxt* TRegiKeyOneGrant::SetText(const std::string& name, const std::string& text) {
  return oneGrant_ ? oneGrant_->Values().SetText(name, text) : nullptr;
}
bool TRegiKeyOneGrant::DeleteValueByName(const std::string& name) {
  return oneGrant_ ? oneGrant_->Values().DeleteByName(name) : false;
}
bool TRegiKeyOneGrant::DeleteValue(TVyxRegiVal*& value) {
  return oneGrant_ ? oneGrant_->Values().DeleteValue(value) : false;
}

void TRegiKeyOneGrant::DeleteOneGrant() {
  if (oneGrant_) Grants().DeleteGrant(oneGrant_);
}

void TRegiKeyOneGrant::CleanTreeForOneGrant() {
  // The audience is read from the grant, so this has to come before ResetGrants frees it.
  if (oneGrant_) CleanTree(true, oneGrant_->Info().UserID, oneGrant_->Info().DBRegID, KeyID());
  ResetGrants();
}

// Empties the grants in memory down the loaded tree, because the procedure changed the database
// behind them. Afterwards no grant is selected, and the value accessors return nothing until one
// is chosen again.
void TRegiKeyOneGrant::ResetGrants() {
  Grants().Clear();
  oneGrant_ = nullptr;
  for (int i = 0; i < SubKeys().Count(); ++i)
    if (auto* sub = dynamic_cast<TRegiKeyOneGrant*>(SubKeys().Items(i).Object())) sub->ResetGrants();
}

}  // namespace core
