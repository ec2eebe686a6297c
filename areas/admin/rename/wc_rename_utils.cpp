#include "areas/admin/rename/wc_rename_utils.h"

#include <exception>
#include <vector>

#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/ui/model/application.h"

namespace admin {

namespace {

// What tells the two kinds apart: the texts, the history table and whether the ledger rows follow.
struct TWCKind {
  const char* Outside;
  const char* NewRequired;
  const char* OwnExists;
  const char* OtherExists;
  const char* OldRequired;
  const char* OldMissing;
  bool LengthCheck;
  const char* Changing;
  const char* LastChanging;
  const char* Complete;
  const char* HistorySql;
  bool MovesLedgerRows;
};

const TWCKind kWorkcenter = {
    "F",
    "New Work Center ID required",
    "A Work Center already exists with that ID",
    "An Subcontractor already exists with that ID",
    "Old Work Center ID required",
    "Old Work Center ID does not exist",
    true,
    "Changing Work Center ID ...",
    "Changing Work Center ID ...",
    "Work Center ID change is complete.",
    "insert into WCRENAMEHIST (WCRENAMEHIST_ID, WCRENAMEHIST_OLDWCNAME, WCRENAMEHIST_NEWWCNAME, "
    "WCRENAMEHIST_USERID, WCRENAMEHIST_TIME) values (:ID, :OLD, :NEW, :USERID, :TIME)",
    true};

const TWCKind kSubcon = {
    "T",
    "New Subcontractor required",
    "A Subcontractor already exists with that ID",
    "An Work Center already exists with that ID",
    "Old Subcontractor ID required",
    "Old Subcontractor ID does not exist",
    false,
    "Changing Subcontractor ID ...",
    "Changing Subcontractor ...",
    "Subcontractor ID change is complete.",
    "insert into SUBCONRENAMEHIST (SUBCONRENAMEHIST_ID, SUBCONRENAMEHIST_OLDSUBCONID, "
    "SUBCONRENAMEHIST_NEWSUBCONID, SUBCONRENAMEHIST_USERID, SUBCONRENAMEHIST_TIME) values "
    "(:ID, :OLD, :NEW, :USERID, :TIME)",
    false};

constexpr int kMaxWorkcenterLength = 12;

bool ExistsOfKind(core::TVyxQueryObj& holder, const TWCKind& kind, const std::string& name) {
  db::TQuery& q = holder.PreparedQuery(
      "Exists", std::string("Select WORKCENTERNAME from WORKCENTER where WORKCENTERNAME = :WORKCENTERNAME and "
                            "ISOUTSIDE = '") +
                    kind.Outside + "'");
  q.ParamByName("WORKCENTERNAME").SetAsString(name);
  q.Open();
  const bool found = !q.Eof();
  q.Close();
  return found;
}

std::string Validate(const TWCKind& kind, bool (*ownExists)(const std::string&),
                     bool (*otherExists)(const std::string&), const std::string& oldId, const std::string& newId) {
  const std::string id = base::Trim(newId);
  if (id.empty()) return kind.NewRequired;
  if (ownExists(id)) return kind.OwnExists;
  if (otherExists(id)) return kind.OtherExists;
  if (oldId.empty()) return kind.OldRequired;
  if (!ownExists(oldId)) return kind.OldMissing;
  if (kind.LengthCheck && static_cast<int>(base::Utf8Length(id)) > kMaxWorkcenterLength)
    return "Work Center ID cannot be longer than 12 characters";
  return {};
}

// One statement of a rename: the column moves from the old key to the new one; Extra narrows the rows.
struct TKeyColumn {
  std::string Table;
  std::string Column;
  std::string Extra;
};

const TKeyColumn kLedgerColumns[] = {
    {"LEDGERTRANS", "REFID1", " AND REFTYPE1 = 'WORK CENTER'"},
    {"GLFILE", "REFID1", " and sourceref = 'JobLabor'"},
};

void RunKeyUpdate(const std::string& databaseName, const TKeyColumn& c, const std::string& oldId,
                  const std::string& newId) {
  db::TQuery q;
  q.DatabaseName = databaseName;
  q.SQL.SetText("UPDATE\r\n  " + c.Table + "\r\nSET\r\n  " + c.Column + " = :NEWWCNAME\r\nwhere\r\n  " + c.Column +
                " = :OLDWCNAME" + c.Extra);
  q.ParamByName("OLDWCNAME").SetAsString(oldId);
  q.ParamByName("NEWWCNAME").SetAsString(newId);
  q.ExecSQL();
}

bool RenameOfKind(core::TVyxQueryObj& holder, const TWCKind& kind, const std::string& validation,
                  const std::string& oldId, const std::string& newId) {
  db::TQuery& hist = holder.PreparedQuery("Rename", kind.HistorySql);
  if (!validation.empty()) return false;
  const std::string id = base::Trim(newId);
  std::vector<TKeyColumn> columns;
  for (const TWorkcenterKeyColumn& c : WorkcenterKeyColumns()) columns.push_back({c.Table, c.Column, ""});
  if (kind.MovesLedgerRows) columns.insert(columns.end(), std::begin(kLedgerColumns), std::end(kLedgerColumns));
  const int total = static_cast<int>(columns.size()) + 1;
  coreui::TfrmProgressBar progress;
  progress.Reset();
  progress.Show();
  auto show = [&](int position, const std::string& text) {
    progress.SetMinValue(0);
    progress.SetMaxValue(total);
    progress.SetProgress(position);
    progress.SetMessage(text);
    ui::Application().ProcessMessages();
  };
  show(0, kind.Changing);
  int done = 0;
  bool ok = false;
  try {
    for (const TKeyColumn& c : columns) {
      try {
        RunKeyUpdate(holder.DatabaseName(), c, oldId, id);
      } catch (...) {
        show(++done, kind.Changing);
        throw;
      }
      show(++done, kind.Changing);
    }
    hist.ParamByName("ID").SetAsFloat(core::TDBUtils::GetNextRefNo());
    hist.ParamByName("OLD").SetAsString(oldId);
    hist.ParamByName("NEW").SetAsString(id);
    hist.ParamByName("USERID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
    hist.ParamByName("TIME").SetAsDateTime(core::GetServerTimestamp(holder.DatabaseName()));
    hist.ExecSQL();
    show(++done, kind.LastChanging);
    ok = true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("Error changing Work Center ID:\r\n\r\n") + e.what());
  }
  show(total, kind.Complete);
  progress.Hide();
  return ok;
}

// Columns that hold a work-centre key under another name.
const TWorkcenterKeyColumn kOtherKeyColumns[] = {
    {"BOM_PROCESS_SWAP", "SWAP_WC_NAME"},  // the replacement process's work centre
};

}  // namespace

std::vector<TWorkcenterKeyColumn> WorkcenterKeyColumns() {
  db::TQuery q;
  q.DatabaseName = TWorkcenterUtils::Instance().DatabaseName();
  q.SQL.SetText(
      "select trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF join RDB$RELATIONS R "
      "on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME where R.RDB$VIEW_BLR is null and coalesce(R.RDB$SYSTEM_FLAG, 0) "
      "= 0 and coalesce(R.RDB$RELATION_TYPE, 0) = 0 and (RF.RDB$FIELD_NAME = 'WORKCENTERNAME' or "
      "trim(RF.RDB$RELATION_NAME) || '.' || trim(RF.RDB$FIELD_NAME) in (" +
      [] {
        std::string list;
        for (const TWorkcenterKeyColumn& c : kOtherKeyColumns)
          list += (list.empty() ? "" : ", ") + core::SqlStr(c.Table + "." + c.Column);
        return list;
      }() +
      ")) order by 1, 2");
  std::vector<TWorkcenterKeyColumn> table, others;
  for (q.Open(); !q.Eof(); q.Next()) {
    TWorkcenterKeyColumn c{q.Fields(0).AsString(), q.Fields(1).AsString()};
    // The names go into statements as they are: only plain ones are taken.
    if (!core::IsPlainIdentifier(c.Table) || !core::IsPlainIdentifier(c.Column)) continue;
    if (c.Table == "WORKCENTER")
      table.insert(table.begin(), c);
    else
      (c.Column == "WORKCENTERNAME" ? table : others).push_back(c);
  }
  q.Close();
  table.insert(table.end(), others.begin(), others.end());
  return table;
}

TWorkcenterUtils& TWorkcenterUtils::Instance() {
  static TWorkcenterUtils instance;
  return instance;
}

bool TWorkcenterUtils::Exists(const std::string& name) { return ExistsOfKind(Instance(), kWorkcenter, name); }

std::string TWorkcenterUtils::ValidateRename(const std::string& oldId, const std::string& newId) {
  return Validate(kWorkcenter, &TWorkcenterUtils::Exists, &TSubconUtils::Exists, oldId, newId);
}

bool TWorkcenterUtils::Rename(const std::string& oldId, const std::string& newId) {
  return RenameOfKind(Instance(), kWorkcenter, ValidateRename(oldId, newId), oldId, newId);
}

TSubconUtils& TSubconUtils::Instance() {
  static TSubconUtils instance;
  return instance;
}

bool TSubconUtils::Exists(const std::string& name) { return ExistsOfKind(Instance(), kSubcon, name); }

std::string TSubconUtils::ValidateRename(const std::string& oldId, const std::string& newId) {
  return Validate(kSubcon, &TSubconUtils::Exists, &TWorkcenterUtils::Exists, oldId, newId);
}

bool TSubconUtils::Rename(const std::string& oldId, const std::string& newId) {
  return RenameOfKind(Instance(), kSubcon, ValidateRename(oldId, newId), oldId, newId);
}

}  // namespace admin
