/*
 * Keeps the grants of one registry key in memory and moves them to and from the database. Load
 * clears the list, runs the SQL built by GrantQuerySql and turns the rows into stored grants with
 * their values. Callers then add, find or delete grants in memory, and Save acts on the state each
 * grant carries: it issues deletes and inserts, passes the values on and drops removed grants from
 * the list. In memory a company of -1 and an empty user stand for NULL in the table.
 */
#include "core/data/registry/vyx_regi_grants.h"

#include <algorithm>

#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

// ---- TVyxRegiGrant ------------------------------------------------------------------------------

TVyxRegiGrant::TVyxRegiGrant(TVyxRegiGrants* grants) : grants_(grants) {}

// Trims and upper-cases the user, so " clerk " becomes "CLERK". Find and the SQL filter compare
// the text exactly and rely on this form.
TRegiGrantInfo TVyxRegiGrant::MakeGrantInfo(const std::string& userID, bool systemDefined, double dbRegID,
                                            double grantID) {
  TRegiGrantInfo info;
  info.GrantID = grantID;
  info.DBRegID = dbRegID;
  info.UserID = base::UpperCase(base::Trim(userID));
  info.SystemDefined = systemDefined;
  CheckGrantInfo(info);
  return info;
}

TRegiGrantInfo TVyxRegiGrant::InitCurrentUserGrant() {
  TRegiGrantInfo info;
  info.DBRegID = GetSysDBObj().GetDBRegID();
  info.UserID = base::UpperCase(base::Trim(CurrentUserName()));
  return info;
}

// A company of -1 means none. An empty user with -1 passes as the system default, an empty user
// with company 5 is that company's grant, and user CLERK with -1 throws.
void TVyxRegiGrant::CheckGrantInfo(const TRegiGrantInfo& info) {
  if (!info.UserID.empty() && info.DBRegID == -1)
    throw EVyxRegiError("Sorry - Permission cannot be set for a User  without specifying a Company.");
}

void TVyxRegiGrant::SetGrantInfo(const TRegiGrantInfo& info) {
  // The check comes before the copy, so a refused info leaves the old one in place.
  CheckGrantInfo(info);
  info_ = info;
}

// Setting the state already held does nothing, so the values are marked once. Moving on from
// Deleted does not bring the values back.
void TVyxRegiGrant::SetState(TRegiGrantState state) {
  if (state_ == state) return;
  state_ = state;
  if (state == TRegiGrantState::rgsDeleted) values_.DeleteAll();
}

void TVyxRegiGrant::MarkInserted(double grantID) {
  info_.GrantID = grantID;
  state_ = TRegiGrantState::rgsStored;
}

// ---- TVyxRegiGrants -----------------------------------------------------------------------------

void TVyxRegiGrants::Clear() {
  // Destroys the grants, so pointers obtained earlier from AddGrant, Items or Find must not be
  // used after this.
  items_.clear();
  GrantMode = TRegiGrantMode::rgmNone;
  DBRegID = -1;
  UserID.clear();
}

TVyxRegiGrant* TVyxRegiGrants::AddGrant(const std::string& userID, double dbRegID) {
  return AddNewGrant(TVyxRegiGrant::MakeGrantInfo(userID, dbRegID));
}

// The info is checked before the grant joins the list, so a refused one adds nothing. The list
// holds pointers, so the returned address stays valid while the list grows, until the grant is
// erased. Duplicates are not looked for here.
TVyxRegiGrant* TVyxRegiGrants::AddGrantWithState(const TRegiGrantInfo& info, TRegiGrantState state) {
  auto grant = std::make_unique<TVyxRegiGrant>(this);
  grant->SetGrantInfo(info);
  grant->state_ = state;
  items_.push_back(std::move(grant));
  return items_.back().get();
}

// Deleted grants are found as well, since the state is not looked at.
TVyxRegiGrant* TVyxRegiGrants::Find(const TRegiGrantInfo& info) const {
  for (const auto& g : items_) {
    if (info.GrantID != -1 ? g->info_.GrantID == info.GrantID
                           : g->info_.DBRegID == info.DBRegID && g->info_.UserID == info.UserID)
      return g.get();
  }
  return nullptr;
}

void TVyxRegiGrants::DeleteGrant(TVyxRegiGrant*& grant) {
  if (!grant) return;
  if (grant->State() == TRegiGrantState::rgsStored || grant->State() == TRegiGrantState::rgsDeleted) {
    // Save still needs the GrantID to remove the row, so the object stays in the list and the
    // caller's pointer stays set.
    grant->SetState(TRegiGrantState::rgsDeleted);
    return;
  }
  const TVyxRegiGrant* doomed = grant;
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& g) { return g.get() == doomed; }),
               items_.end());
  grant = nullptr;
}

int TVyxRegiGrants::LiveCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& g) {
    return g->State() == TRegiGrantState::rgsStored || g->State() == TRegiGrantState::rgsNew;
  }));
}

// The pointer is compared but not followed.
bool TVyxRegiGrants::Contains(const TVyxRegiGrant* grant) const {
  return std::any_of(items_.begin(), items_.end(), [&](const auto& g) { return g.get() == grant; });
}

// A key ID takes precedence over a grant ID. The company and user conditions are added just for
// one grant without a grant ID; there -1 and an empty user become IS NULL, because "= NULL"
// matches no row.
std::string TVyxRegiGrants::GrantQuerySql(TRegiGrantMode mode, bool withValues, const TRegiGrantInfo& filter,
                                          double keyID) {
  TSelectBuilder b;
  b.AddColumn("G.GRANT_ID");
  b.AddColumn("G.DBREG_ID");
  b.AddColumn("G.USERID");
  b.AddColumn("G.SYSTEM_DEFINED");
  b.AddFrom("VYX_REGI_GRANTS", "G");
  if (keyID != -1)
    b.AddWhere("G.KEY_ID = " + SqlFloat(keyID));
  else if (filter.GrantID != -1)
    b.AddWhere("G.GRANT_ID = " + SqlFloat(filter.GrantID));
  if (mode == TRegiGrantMode::rgmOneGrant && filter.GrantID == -1) {
    b.AddWhere(filter.DBRegID == -1 ? "G.DBREG_ID IS NULL" : "G.DBREG_ID = " + SqlFloat(filter.DBRegID));
    b.AddWhere(filter.UserID.empty() ? "G.USERID IS NULL" : "G.USERID = " + SqlStr(filter.UserID));
  }
  // NULLS FIRST puts the system default first, then each company's own grant ahead of its users.
  // Load relies on the rows of one grant arriving together.
  b.AddOrderBy("G.DBREG_ID NULLS FIRST");
  b.AddOrderBy("G.USERID NULLS FIRST");
  if (withValues) {
    b.AddColumn("V.VAL_NAME");
    struct Kind {
      const char* column;
      const char* table;
    } kinds[] = {{"NUM_VAL", "VYX_REGI_VAL_NUM"},
                 {"TEXT_VAL", "VYX_REGI_VAL_TEXT"},
                 {"BOOL_VAL", "VYX_REGI_VAL_BOOL"},
                 {"DATE_VAL", "VYX_REGI_VAL_DATE"}};
    // MAX makes each subquery return exactly one row, NULL when the value is of another kind, so
    // one result row carries all kinds side by side.
    for (const Kind& k : kinds)
      b.AddColumnAs(SqlParenthesize(std::string("SELECT MAX(") + k.column + ") FROM " + k.table +
                                    " WHERE GRANT_ID = V.GRANT_ID AND VAL_NAME = V.VAL_NAME"),
                    k.column);
    // Tells whether a blob exists without fetching its content.
    b.AddColumnAs(SqlCaseBoolIf(SqlParenthesize("SELECT GRANT_ID FROM VYX_REGI_VAL_BLOB WHERE GRANT_ID = "
                                                "V.GRANT_ID AND VAL_NAME = V.VAL_NAME") +
                                " IS NOT NULL"),
                  "HAS_BLOB");
    // The left join keeps a grant that has no values; an inner join would lose it.
    b.AddJoin("VYX_REGI_VALUES V", "G.GRANT_ID = V.GRANT_ID", "LEFT JOIN");
    b.AddOrderBy("V.VAL_NAME");
  }
  return b.GetSQL();
}

int TVyxRegiGrants::Load(db::TQuery& query, TRegiGrantMode mode, bool withValues, const std::string& userID,
                         double dbRegID, double keyID) {
  Clear();
  GrantMode = mode;
  DBRegID = dbRegID;
  UserID = base::UpperCase(base::Trim(userID));
  // Mode none stops here with the list empty and the audience recorded. Otherwise a user without a
  // company throws below, before the query is touched.
  if (mode == TRegiGrantMode::rgmNone) return 0;
  TRegiGrantInfo filter = TVyxRegiGrant::MakeGrantInfo(userID, dbRegID);
  query.Close();
  query.Params.Clear();
  query.SQL.SetText(GrantQuerySql(mode, withValues, filter, keyID));
  try {
    query.Open();
    TVyxRegiGrant* current = nullptr;
    double previousID = -1;
    for (; !query.Eof(); query.Next()) {
      const db::TField& idField = query.FieldByName("GRANT_ID");
      double id = idField.IsNull() ? -1 : idField.AsFloat();
      // With values there is one row per value, so rows with IDs 7, 7, 9 make two grants. The test
      // for a null current is needed because a NULL ID reads as -1, which equals the starting
      // previousID.
      if (!current || id != previousID) {
        const db::TField& dbreg = query.FieldByName("DBREG_ID");
        TRegiGrantInfo info;
        info.GrantID = id;
        info.DBRegID = dbreg.IsNull() ? -1 : dbreg.AsFloat();
        info.UserID = query.FieldByName("USERID").AsString();
        info.SystemDefined = query.FieldByName("SYSTEM_DEFINED").AsString() == "T";
        current = AddStoredGrant(info);
        current->Values().ValuesLoaded = withValues;
        previousID = id;
      }
      if (withValues) current->Values().LoadRow(query, TRegiValState::rvsStored);
    }
  } catch (...) {
    query.Close();
    throw;
  }
  query.Close();
  return Count();
}

void TVyxRegiGrants::Save(db::TQuery& lookupQuery, db::TQuery& workQuery, double keyID) {
  std::vector<const TVyxRegiGrant*> removed;
  for (const auto& item : items_) {
    TVyxRegiGrant& g = *item;
    switch (g.State()) {
      case TRegiGrantState::rgsDeleted:
      case TRegiGrantState::rgsUnset:
        if (g.Info().GrantID != -1) {
          TSQLDeleteMaker del;
          del.TableName = "VYX_REGI_GRANTS";
          del.AddKeyFloat("GRANT_ID", g.Info().GrantID);
          ExecStatement(workQuery, del.GetSQL());
        }
        // Erasing here would invalidate the loop over items_, so the grant is noted and erased
        // after the loop.
        removed.push_back(&g);
        break;
      case TRegiGrantState::rgsNew: {
        lookupQuery.Close();
        lookupQuery.Params.Clear();
        lookupQuery.SQL.SetText("SELECT GEN_ID(VYX_REGISTRY_GEN, 1) NEXTKEYID FROM RDB$DATABASE");
        lookupQuery.Open();
        double id = lookupQuery.FieldByName("NEXTKEYID").AsFloat();
        lookupQuery.Close();
        // The ID is set before the values are saved, since their rows refer to it.
        g.MarkInserted(id);
        TSQLInsertMaker ins;
        ins.TableName = "VYX_REGI_GRANTS";
        ins.AddFloatValue("GRANT_ID", id);
        ins.AddFloatValue("KEY_ID", keyID);
        ins.AddFloatOrNull("DBREG_ID", g.Info().DBRegID, -1);
        ins.AddStringOrNull("USERID", g.Info().UserID);
        ExecStatement(workQuery, ins.GetSQL());
        g.Values().Save(workQuery, id);
        break;
      }
      case TRegiGrantState::rgsStored:
        // The grant's own row is not rewritten; the call goes to its values.
        g.Values().Save(workQuery, g.Info().GrantID);
        break;
    }
  }
  for (const TVyxRegiGrant* g : removed)
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == g; }),
                 items_.end());
}

}  // namespace core
