#pragma once
// Grants of a registry key: the audience a set of values is for. A grant is a system default (every company
// and user), a company's (all its users) or one user's of one company.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/vyx_regi_types.h"
#include "core/data/registry/vyx_regi_values.h"

namespace db {
class TQuery;
}

namespace core {

class TVyxRegiGrants;
class TVyxRegiKey;

enum class TRegiGrantState : uint8_t { rgsStored = 0, rgsNew = 1, rgsDeleted = 2, rgsUnset = 3 };
enum class TRegiGrantMode : uint8_t { rgmNone = 0, rgmOneGrant = 1, rgmAllGrants = 2 };

class TVyxRegiGrant {
 public:
  explicit TVyxRegiGrant(TVyxRegiGrants* grants = nullptr);
  TVyxRegiGrant(const TVyxRegiGrant&) = delete;
  TVyxRegiGrant& operator=(const TVyxRegiGrant&) = delete;

  static TRegiGrantInfo MakeGrantInfo(const std::string& userID, bool systemDefined, double dbRegID, double grantID);
  static TRegiGrantInfo MakeGrantInfo(const std::string& userID, double dbRegID, double grantID = -1) {
    return MakeGrantInfo(userID, false, dbRegID, grantID);
  }
  // The company and user of the current login.
  static TRegiGrantInfo InitCurrentUserGrant();
  // A user without a company is refused.
  static void CheckGrantInfo(const TRegiGrantInfo& info);

  const TRegiGrantInfo& Info() const { return info_; }
  void SetGrantInfo(const TRegiGrantInfo& info);
  TRegiGrantState State() const { return state_; }
  // Deleted also marks every value for deletion.
  void SetState(TRegiGrantState state);
  void MarkInserted(double grantID);
  TVyxRegiGrants* GetGrants() const { return grants_; }
  TVyxRegiVals& Values() { return values_; }
  const TVyxRegiVals& Values() const { return values_; }
  std::string CompanyName;

 private:
  friend class TVyxRegiGrants;
  TVyxRegiGrants* grants_;
  TRegiGrantInfo info_;
  TRegiGrantState state_ = TRegiGrantState::rgsUnset;
  TVyxRegiVals values_{this};
};

class TVyxRegiGrants {
 public:
  explicit TVyxRegiGrants(TVyxRegiKey* key = nullptr) : key_(key) {}
  TVyxRegiGrants(const TVyxRegiGrants&) = delete;
  TVyxRegiGrants& operator=(const TVyxRegiGrants&) = delete;

  TRegiGrantMode GrantMode = TRegiGrantMode::rgmNone;
  double DBRegID = -1;
  std::string UserID;
  TVyxRegiKey* Key() const { return key_; }

  int Count() const { return static_cast<int>(items_.size()); }
  TVyxRegiGrant* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  void Clear();
  TVyxRegiGrant* AddGrant(const std::string& userID, double dbRegID);
  TVyxRegiGrant* AddNewGrant(const TRegiGrantInfo& info) { return AddGrantWithState(info, TRegiGrantState::rgsNew); }
  TVyxRegiGrant* AddStoredGrant(const TRegiGrantInfo& info) {
    return AddGrantWithState(info, TRegiGrantState::rgsStored);
  }
  TVyxRegiGrant* AddGrantWithState(const TRegiGrantInfo& info, TRegiGrantState state);
  // By GrantID when Info has one, else by company and user.
  TVyxRegiGrant* Find(const TRegiGrantInfo& info) const;
  // A stored grant is kept as Deleted until saved; a grant that never reached the database is freed at once
  // and the pointer set to null.
  void DeleteGrant(TVyxRegiGrant*& grant);
  int LiveCount() const;
  bool Contains(const TVyxRegiGrant* grant) const;

  // Reads the grants of a key (one audience exactly, or all) and, when asked, their values.
  int Load(db::TQuery& query, TRegiGrantMode mode, bool withValues, const std::string& userID, double dbRegID,
           double keyID);
  // Writes the grants and their values; deleted grants leave the list afterwards.
  void Save(db::TQuery& lookupQuery, db::TQuery& workQuery, double keyID);

  // The grant query of Load.
  static std::string GrantQuerySql(TRegiGrantMode mode, bool withValues, const TRegiGrantInfo& filter, double keyID);

 private:
  TVyxRegiKey* key_;
  std::vector<std::unique_ptr<TVyxRegiGrant>> items_;
};

}  // namespace core
