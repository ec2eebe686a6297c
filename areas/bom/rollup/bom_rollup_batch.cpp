#include "areas/bom/rollup/bom_rollup_batch.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "areas/bom/bill_quantity.h"
#include "platform/db/query.h"

namespace bom {

namespace {

// The cost classes in the order of their names, as ITEMCOST's rows of an item are read and written.
constexpr int kClasses = 7;
const char* const kClassCodes[kClasses] = {"FixOH.", "Labor.", "Mat.", "Misc.", "Setup.", "Ship.", "Subcon."};
enum { kFixOH = 0, kLabor = 1, kMat = 2, kMisc = 3, kSetup = 4, kShip = 5, kSubcon = 6 };

// A procedure call nests no deeper than the engine allows; a deeper structure is left to the procedures.
constexpr int kDeepest = 900;

struct TStageRow {
  bool outside;
  double utilization, partsHour, setupHours, cost, setupRate, laborRate, ohRate;
};

struct TLineRow {
  int direction;  // 1 an input, 2 an output, 0 neither
  std::string child;
  double usage;
  bool variable, descriptor, made;
  double itemCost;
  int descClass;
  double descCost, costRatio;
};

struct TRevision {
  double batch = 1, run = 1;
  std::vector<TStageRow> stages;
  std::vector<TLineRow> lines;
  // The part of the cost the primary output keeps: 100 less the outputs' cost ratios, in hundredths.
  double Share() const {
    double ratios = 0;
    for (const TLineRow& l : lines)
      if (l.direction == 2) ratios += l.costRatio;
    return (100 - ratios) / 100;
  }
};

struct TBill {
  bool rolled = false;         // a made item with a default revision named: the batch rolls it
  TRevision* revision = nullptr;  // its default revision, when the bill has it
};

using TBreakdown = std::array<std::pair<double, double>, kClasses>;  // THISLEVEL, ROLLEDUP

struct TStructure {
  std::map<std::string, TBill> bills;  // by item, in item order
  std::unordered_map<double, TRevision> revisions;  // the bills' default revisions by BOMMNO
};

template <class TRow>
void ForEachRow(db::TDatabase& database, const std::string& sql, const TRow& row) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = sql;
  for (q.Open(); !q.Eof(); q.Next()) row(q);
  q.Close();
}

bool IsSimple(db::TDatabase& database) {
  bool simple = false;
  ForEachRow(database,
             "SELECT CASE WHEN EXISTS (SELECT L.PITEMCODE FROM BOMLIST L GROUP BY L.PITEMCODE HAVING COUNT(*) > 1) "
             "OR EXISTS (SELECT M.BOMLNO FROM BOMMASTER M GROUP BY M.BOMLNO, M.METHOD HAVING COUNT(*) > 1) "
             "THEN 0 ELSE 1 END FROM RDB$DATABASE",
             [&](db::TQuery& q) { simple = q.Fields(0).AsInteger() == 1; });
  return simple;
}

// The default revision a row's first column (BOMMNO) belongs to; none for another revision.
TRevision* RevisionOfRow(TStructure& s, db::TQuery& q) {
  auto rev = s.revisions.find(q.Fields(0).AsFloat());
  return rev == s.revisions.end() ? nullptr : &rev->second;
}

// Reads the rows the procedures read, one statement each; the comparisons of codes stay in SQL so that
// they mean what they mean there.
TStructure ReadStructure(db::TDatabase& database) {
  TStructure s;
  ForEachRow(database,
             "SELECT L.PITEMCODE, CASE WHEN I.MORP = 'M' AND L.DEFAULTMETHOD IS NOT NULL THEN 1 ELSE 0 END, "
             "M.BOMMNO, COALESCE(M.COMPBATCH, 0), COALESCE(I.STDCOSTQTY, 0) FROM BOMLIST L "
             "LEFT JOIN BOMMASTER M ON (M.BOMLNO = L.BOMLNO AND M.METHOD = L.DEFAULTMETHOD) "
             "LEFT JOIN ITEM I ON (I.ITEMCODE = L.PITEMCODE)",
             [&](db::TQuery& q) {
               TBill& bill = s.bills[q.Fields(0).AsString()];
               bill.rolled = q.Fields(1).AsInteger() == 1;
               if (q.Fields(2).IsNull()) return;
               TRevision& rev = s.revisions[q.Fields(2).AsFloat()];
               rev.batch = q.Fields(3).AsFloat() <= 0 ? 1 : q.Fields(3).AsFloat();
               rev.run = q.Fields(4).AsFloat() <= 0 ? 1 : q.Fields(4).AsFloat();
               bill.revision = &rev;
             });
  // The work centre's rates as SP_WC_RATES gives them: none without the work centre.
  ForEachRow(database,
             "SELECT S.BOMMNO, CASE WHEN COALESCE(S.ISOUTSIDE, 'F') = 'T' THEN 1 ELSE 0 END, "
             "COALESCE(S.UTILIZATION, 0), COALESCE(S.PARTSHOUR, 0), COALESCE(S.SETUPHOURS, 0), COALESCE(S.COST, 0), "
             "CASE WHEN W.WORKCENTERNAME IS NULL THEN 0 ELSE "
             "COALESCE(D.BOMDEF_SHOPRATE_LABOR, 0) * COALESCE(W.WC_COSTFACTOR_SETUP, 0) END, "
             "CASE WHEN W.WORKCENTERNAME IS NULL THEN 0 ELSE "
             "COALESCE(D.BOMDEF_SHOPRATE_LABOR, 0) * COALESCE(W.WC_COSTFACTOR_LABOR, 0) END, "
             "CASE WHEN W.WORKCENTERNAME IS NULL THEN 0 ELSE "
             "COALESCE(D.BOMDEF_SHOPRATE_OH, 0) * COALESCE(W.WC_COSTFACTOR_OH, 0) END "
             "FROM BOMSTAGES S LEFT JOIN WORKCENTER W ON (W.WORKCENTERNAME = S.WORKCENTERNAME) "
             "LEFT JOIN BOMDEFAULT D ON (D.BOMDEFAULT_ID = 1) ORDER BY S.BOMMNO, S.STAGE, S.STAGEUID",
             [&](db::TQuery& q) {
               TRevision* rev = RevisionOfRow(s, q);
               if (!rev) return;
               rev->stages.push_back({q.Fields(1).AsInteger() == 1, q.Fields(2).AsFloat(), q.Fields(3).AsFloat(),
                                             q.Fields(4).AsFloat(), q.Fields(5).AsFloat(), q.Fields(6).AsFloat(),
                                             q.Fields(7).AsFloat(), q.Fields(8).AsFloat()});
             });
  ForEachRow(
      database,
      "SELECT D.BOMMNO, CASE WHEN COALESCE(D.INOUT, 'Input') = 'Input' THEN 1 WHEN D.INOUT = 'Output' THEN 2 ELSE 0 END, "
      "D.CITEMCODE, COALESCE(D.USAGE, 0), CASE WHEN COALESCE(D.FIXORVAR, 'V') <> 'F' THEN 1 ELSE 0 END, "
      "CASE WHEN COALESCE(D.INVTYPE, 'S') <> 'S' THEN 1 ELSE 0 END, CASE WHEN I.MORP = 'M' THEN 1 ELSE 0 END, "
      "COALESCE(I.COST, 0), "
      "CASE WHEN COALESCE(D.INVTYPE, 'S') <> 'S' THEN CASE UPPER(TRIM(COALESCE((SELECT X.TYPES FROM DESCRIPT X "
      "WHERE X.ID = D.CITEMCODE), D.DESCTYPE, ''))) WHEN 'LABOR' THEN 1 WHEN 'SETUP' THEN 4 WHEN 'FIXOH' THEN 0 "
      "WHEN 'VAROH' THEN 0 WHEN 'MFGOH' THEN 0 WHEN 'SHIP' THEN 5 WHEN 'SUBCON' THEN 6 WHEN 'MAT' THEN 2 "
      "WHEN 'STOCK' THEN 2 WHEN 'MATERIAL' THEN 2 ELSE 3 END ELSE 3 END, "
      "CASE WHEN COALESCE(D.INVTYPE, 'S') <> 'S' THEN COALESCE((SELECT X.UNITCOST FROM DESCRIPT X "
      "WHERE X.ID = D.CITEMCODE), 0) ELSE 0 END, D.COSTRATIO, "
      "COALESCE(D.SCRPERCE, 0) "
      "FROM BOMDEL D LEFT JOIN ITEM I ON (I.ITEMCODE = D.CITEMCODE) ORDER BY D.BOMMNO, D.LINNO",
      [&](db::TQuery& q) {
        TRevision* rev = RevisionOfRow(s, q);
        if (!rev) return;
        TLineRow l;
        l.direction = q.Fields(1).AsInteger();
        l.child = q.Fields(2).AsString();
        l.variable = q.Fields(4).AsInteger() == 1;
        l.descriptor = q.Fields(5).AsInteger() == 1;
        l.made = q.Fields(6).AsInteger() == 1;
        l.itemCost = q.Fields(7).AsFloat();
        l.descClass = q.Fields(8).AsInteger();
        l.descCost = q.Fields(9).AsFloat();
        l.costRatio = q.Fields(10).IsNull() ? 0 : q.Fields(10).AsFloat();
        // The line's usage with scrap for the run, per unit of the run.
        const TRevision& r = *rev;
        l.usage = BillLineQuantity(!l.variable, q.Fields(3).AsFloat(), r.run, r.batch, q.Fields(11).AsFloat()) / r.run;
        rev->lines.push_back(std::move(l));
      });
  return s;
}

// SP_ROLLUP_BASE's elements of one revision summed by class, in the order the procedure gives them.
TBreakdown CostRevision(const TStructure& s, const TRevision& rev, const std::map<std::string, TBreakdown>& done) {
  TBreakdown sums{};
  auto add = [&](int type, double thisLevel, double rolledUp) {
    sums[type].first += thisLevel;
    sums[type].second += rolledUp;
  };
  const double run = rev.run;  // the routing's job quantity and its divisor
  for (const TStageRow& st : rev.stages) {
    if (st.outside) {
      add(kSubcon, st.cost * run / run, 0);
      continue;
    }
    const double hoursPerPart = st.partsHour != 0 ? 1 / st.partsHour : 0;
    const double hoursPerItem = st.utilization != 0 ? hoursPerPart / st.utilization : 0;
    const double laborHours = run * hoursPerItem;
    add(kSetup, st.setupHours * st.setupRate / run, 0);
    add(kLabor, laborHours * st.laborRate / run, 0);
    add(kFixOH, (st.setupHours + laborHours) * st.ohRate / run, 0);
  }
  for (const TLineRow& l : rev.lines) {
    if (l.direction != 1) continue;
    if (l.descriptor) {
      add(l.descClass, 0, l.usage * l.descCost);
      continue;
    }
    const TRevision* child = nullptr;
    if (l.made)
      if (auto b = s.bills.find(l.child); b != s.bills.end()) child = b->second.revision;
    if (!child) {
      add(kMat, 0, l.usage * l.itemCost);
      continue;
    }
    const double share = child->Share();
    const TBreakdown& costs = done.at(l.child);
    for (int k = 0; k < kClasses; ++k) add(k, 0, l.usage * (costs[k].first + costs[k].second) * share);
  }
  return sums;
}

}  // namespace

bool RollUpAllItemsAtOnce(db::TDatabase& database) {
  if (!IsSimple(database)) return false;
  const TStructure s = ReadStructure(database);
  // Children first, each once, in the order the procedures reach them; a loop is theirs to report.
  std::map<std::string, TBreakdown> done;
  std::vector<const std::string*> order;
  std::map<std::string, bool> working;
  std::function<bool(const std::string&, const TBill&, int)> roll = [&](const std::string& item, const TBill& bill,
                                                                        int depth) {
    if (done.count(item)) return true;
    if (working.count(item) || depth > kDeepest) return false;
    working[item] = true;
    if (bill.revision) {
      std::map<std::string, const TBill*> children;
      for (const TLineRow& l : bill.revision->lines)
        if (l.direction == 1 && !l.descriptor && l.made)
          if (auto b = s.bills.find(l.child); b != s.bills.end() && b->second.rolled)
            children.emplace(b->first, &b->second);
      for (const auto& [code, child] : children)
        if (!roll(code, *child, depth + 1)) return false;
    }
    auto at = done.emplace(item, bill.revision ? CostRevision(s, *bill.revision, done) : TBreakdown{}).first;
    order.push_back(&at->first);
    working.erase(item);
    return true;
  };
  for (const auto& [item, bill] : s.bills)
    if (bill.rolled && !roll(item, bill, 0)) return false;

  if (!order.empty()) {
    const double rows = static_cast<double>(order.size()) * kClasses;
    double id = 0;
    ForEachRow(database, "SELECT GEN_ID(NEXTUNIID, " + std::to_string(static_cast<long long>(rows)) + ") FROM RDB$DATABASE",
               [&](db::TQuery& q) { id = q.Fields(0).AsFloat() - rows; });
    // An item's seven rows in one call, numbered on from its first.
    std::string block = "EXECUTE BLOCK (ID DOUBLE PRECISION = ?, ITEM VARCHAR(30) = ?";
    std::string inserts;
    for (int k = 0; k < kClasses; ++k) {
      const std::string n = std::to_string(k);
      block += ", T" + n + " DOUBLE PRECISION = ?, R" + n + " DOUBLE PRECISION = ?";
      inserts += " INSERT INTO ITEMCOST (UNIQNUM, UNIID, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) VALUES (:ID + " + n +
                 ", :ID + " + n + ", :ITEM, '" + kClassCodes[k] + "', :T" + n + ", :R" + n + ");";
    }
    block += ") AS BEGIN" + inserts + " END";
    std::vector<base::Variant> values(2 + 2 * kClasses);
    for (const std::string* item : order) {
      const TBreakdown& costs = done.at(*item);
      values[0] = id + 1;
      values[1] = *item;
      for (int k = 0; k < kClasses; ++k) {
        values[2 + 2 * k] = costs[k].first;
        values[3 + 2 * k] = costs[k].second;
      }
      database.Execute(block, values);
      id += kClasses;
    }
  }
  database.Execute("EXECUTE PROCEDURE SP_ROLL_UPD_EVERY_ITEM");
  return true;
}

}  // namespace bom
