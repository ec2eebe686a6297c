/*
 * Supplies a complete small lookup for tests, from criteria to form to database. The form asks
 * CreateCriteria for a TPartCrit, whose overrides write their statements through one shared
 * builder, and OnSql stores what is sent in Sent. LookupDbTest creates the table and the owning
 * screen, so a test calls NewLookup, works the form and then compares keys or counts statements.
 */
#pragma once
// A lookup over a small PART table the tests create in their own database copy: the shape every master-data
// lookup has (key column, contains search on code and description, begins-with search on the code, a fixed
// filter on ACTIVE), and a record of every statement it sends.
#include <string>
#include <vector>

#include "core/data/sql/sql_utils.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace lookup_tests {

class TPartCrit : public coreui::TLookupCriteriaOf<TPartCrit> {
 public:
  bool ActiveOnly = true;

  // The base part is copied first. ActiveOnly follows only when the target is a TPartCrit too;
  // another kind of criteria keeps its own filters.
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    TLookupCriteria::AssignTo(dest);
    if (auto* d = dynamic_cast<TPartCrit*>(&dest)) d->ActiveOnly = ActiveOnly;
  }
  // Compares the fixed filter alone, not the search texts, and criteria of another type never
  // count as the same.
  bool SameFilters(const coreui::TLookupCriteria& other) const override {
    auto* o = dynamic_cast<const TPartCrit*>(&other);
    return o && o->ActiveOnly == ActiveOnly;
  }
  void DefineColumns() override {
    AddColumn("CODE", "Code").Width = 80;
    AddColumn("DESCRIPT", "Description");
  }
  // The two list builders drop the returned text and leave the statement in the builder. The count
  // versions hand theirs out through sql, but they too overwrite what the builder held.
  void BuildListSql() override { Build(true, false); }
  void BuildKeyListSql() override { Build(false, false); }
  void BuildListCountSql(std::string& sql) override { sql = Build(true, true); }
  void BuildKeyListCountSql(std::string& sql) override { sql = Build(false, true); }
  // Counts exact matches and ignores both search texts. The active filter still applies, so
  // BRK-030 counts 0 while ActiveOnly is set and 1 without it.
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = Builder();
    b.Clear();
    b.AddColumn("COUNT(*)");
    b.AddFrom("PART", "P");
    b.SetWhereText({});
    b.AddWhere("P.CODE = " + core::SqlStr(key));
    if (ActiveOnly) b.AddWhere("P.ACTIVE = 'T'");
    sql = b.GetSQL();
  }

 private:
  // One routine serves list and count, so both share the same conditions and a count agrees with
  // the rows its list would return. An empty search text adds no condition.
  std::string Build(bool contains, bool count) {
    auto& b = Builder();
    b.Clear();
    if (count) {
      b.AddColumn("COUNT(*)");
    } else {
      b.AddColumn("P.CODE");
      b.AddColumn("P.DESCRIPT");
    }
    b.AddFrom("PART", "P");
    b.SetWhereText({});
    // The parentheses hold the two alternatives together, so that the ACTIVE condition applies to
    // a match on the code as well as on the description.
    if (contains && !GetContainsText().empty())
      b.AddWhere("(" + coreui::ContainingCondition("P.CODE", GetContainsText()) + " OR " +
                 coreui::ContainingCondition("P.DESCRIPT", GetContainsText()) + ")");
    if (!contains && !GetKeyText().empty()) b.AddWhere(coreui::BeginsWithCondition("P.CODE", GetKeyText()));
    if (ActiveOnly) b.AddWhere("P.ACTIVE = 'T'");
    // A count returns a single row, so ordering by P.CODE has no place in it.
    if (!count) b.AddOrderBy("P.CODE");
    return b.GetSQL();
  }
};

class TFrmPartLookup : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPartLookup(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
    OnSql = [this](coreui::TFrmPopDrpSQLLookup&, const std::string& sql) { Sent.push_back(sql); };
  }
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TPartCrit>(); }
  // The cast is to a reference, so criteria of another type raise std::bad_cast instead of giving
  // a null pointer.
  TPartCrit& Crit() { return dynamic_cast<TPartCrit&>(Criteria()); }

  std::vector<std::string> Sent;
  int Counts() const {
    int n = 0;
    // Each comparison adds 0 or 1. The statement must begin with exactly this text, as Build and
    // BuildKeyCountSql produce it.
    for (const auto& s : Sent) n += s.starts_with("SELECT COUNT(*)");
    return n;
  }
  std::string SelectedKey() {
    std::string key;
    GetKeyValue(key);
    return key;
  }
};

// The PART rows, in key order; BRK-030 is inactive.
inline const std::vector<std::vector<std::string>>& PartRows() {
  static const std::vector<std::vector<std::string>> rows = {
      {"ABC-100", "Bracket, small", "T"}, {"ABC-200", "Bracket, large", "T"}, {"ABD-300", "Bolt M8", "T"},
      {"BRK-010", "Brake pad", "T"},      {"BRK-020", "Brake disc", "T"},      {"BRK-030", "Brake drum", "F"},
      {"CAP-001", "Cap, red", "T"},       {"O'NEIL", "Hinge O'Neil", "T"}};
  return rows;
}

// A fresh company database with PART, and a shown screen that owns the lookup.
class LookupDbTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE PART (CODE VARCHAR(20) NOT NULL PRIMARY KEY, DESCRIPT VARCHAR(40), ACTIVE CHAR(1))");
    // The values travel as parameters, so the quote in O'NEIL needs no doubling here.
    for (const auto& r : PartRows()) Company().Execute("INSERT INTO PART VALUES (?, ?, ?)", {r[0], r[1], r[2]});
    screen_ = ui::Create<ui::TForm>(&ui::Application());
    screen_->SetBounds(100, 100, 600, 400);
    screen_->Show();
  }
  void TearDown() override {
    // The order matters: the screen goes with the lookups it owns, waiting messages are then
    // handled, and the settings objects are released while their database still exists.
    screen_->Free();
    ui::Application().ProcessMessages();
    core::FreeVyxSystemSettings();
    DbTest::TearDown();
  }
  TFrmPartLookup* NewLookup() { return ui::Create<TFrmPartLookup>(screen_); }
  ui::TForm* screen_ = nullptr;
};

}  // namespace lookup_tests
