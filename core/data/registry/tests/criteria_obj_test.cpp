/*
 * Checks how search criteria turn into FROM and WHERE texts, how two criteria compare, and how a
 * user's last criteria are kept between screens. A small derived class adds its tables and
 * conditions through the builder, and the base assembles the clauses from them. It also names a
 * parallel property set, whose class name becomes part of the stored key's path. The storage tests
 * follow the order a screen would: load, change, mark as changed, save, then load again into a
 * fresh object.
 */
#include "core/data/registry/criteria_obj.h"

#include <gtest/gtest.h>

#include "core/data/sql/sql_utils.h"
#include "core/data/tests/regi_login_fixture.h"

using namespace core;
using base::TClassInfo;

namespace {

// An area's criteria as they derive from the base: a category chosen from a list and an active flag.
class TItemCrit : public TCriteriaObj {
 public:
  static const TClassInfo& StaticClassInfo() {
    // Built once, on the first call; the lambda lets the property list be filled before the record
    // becomes const.
    static const TClassInfo info = [] {
      TClassInfo i{"TItemCrit", &TCriteriaObj::StaticClassInfo(), {}, [] { return std::make_unique<TItemCrit>(); }};
      // Members of the base come through the parent class info, so just the two added here are
      // listed. The Category getter receives a const object but must return a changeable one,
      // hence the const_cast.
      base::TPropListBuilder<TItemCrit>(i)
          .ObjFn("Category", &TTextOrList::StaticClassInfo,
                 [](const TItemCrit& c) -> base::TPersistent* { return &const_cast<TItemCrit&>(c).Category; })
          .Bool("ActiveOnly", &TItemCrit::ActiveOnly);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TTextOrList Category;
  bool ActiveOnly = false;

  // The inherited fields are reset by the base call; a field added to this class must be reset
  // here as well, or it would carry over into the next search.
  void Clear() override {
    TCriteriaObj::Clear();
    Category.Clear();
    ActiveOnly = false;
  }
  // The join is added under the same test that AddWhere uses for its C.CATEGORY condition. Keep
  // the two in step: a condition on alias C without the join would name a table that is not in the
  // FROM text.
  void AddFrom() override {
    Builder().AddFrom("ITEM", "I");
    if (Category.HasValue()) Builder().AddJoin("CATEGORY C", "C.CATEGORY = I.CATEGORY", "JOIN");
  }
  // Each call to the builder adds one condition, and the builder puts AND between them. A list
  // becomes IN ('PAINT', 'O''NEIL'), a single text an equality; both forms double embedded quotes.
  void AddWhere() override {
    if (SimpleTextSearch && !SearchText.empty()) Builder().AddWhere("I.DESCRIPT CONTAINING " + SqlStr(SearchText));
    if (Category.HasValue())
      Builder().AddWhere(Category.GetIsList() ? "C.CATEGORY IN (" + Category.GetQuotedList() + ")"
                                              : "C.CATEGORY = " + SqlStr(Category.Text));
    if (ActiveOnly) Builder().AddWhere("I.SATAUS = 'A'");
  }
  // The cast is unchecked, so the other object must already be known to be a TItemCrit. The SameAs
  // test expects a plain base object to be turned down as different.
  bool SameDetailSearch(const TCriteriaObj& other) const override {
    auto& o = static_cast<const TItemCrit&>(other);
    return Category.SameAs(o.Category) && ActiveOnly == o.ActiveOnly;
  }
  const TClassInfo* GetRegiPropsClass() const override;
};

// What is stored for TItemCrit. ActiveOnly has no counterpart here, so it does not survive a save
// and a load.
class TRegiPropsItemCrit : public TRegiPropsCriteria {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = [] {
      TClassInfo i{"TRegiPropsItemCrit", &TRegiPropsCriteria::StaticClassInfo(), {},
                   [] { return std::make_unique<TRegiPropsItemCrit>(); }};
      base::TPropListBuilder<TRegiPropsItemCrit>(i).Obj("Category", &TRegiPropsItemCrit::Category);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<TRegiPropsTextOrList> Category;
};

// Defined after TRegiPropsItemCrit because it needs the complete class.
const TClassInfo* TItemCrit::GetRegiPropsClass() const { return &TRegiPropsItemCrit::StaticClassInfo(); }

// A new value starts in list mode. Switching the mode empties what the other mode held: going to
// text drops the two names, going back to a list drops "abc".
TEST(TextOrList, ModesAndValues) {
  TTextOrList v;
  EXPECT_TRUE(v.GetIsList());
  EXPECT_FALSE(v.HasValue());
  v.List.Add("O'Brien");
  v.List.Add("x");
  EXPECT_TRUE(v.HasValue());
  EXPECT_EQ(v.GetQuotedList(), "'O''Brien', 'x'");
  v.SetIsList(false);
  EXPECT_EQ(v.List.Count(), 0);
  EXPECT_EQ(v.GetQuotedList(), "");
  v.Text = "abc";
  EXPECT_TRUE(v.HasValue());
  v.SetIsList(true);
  EXPECT_EQ(v.Text, "");

  // Order and letter case both count, and so does the mode: in the last row both values are empty,
  // yet they differ because one is a list and the other a text.
  struct Case {
    bool listA;
    std::vector<std::string> a;
    bool listB;
    std::vector<std::string> b;
    bool same;
  } cases[] = {
      {true, {"A", "B"}, true, {"A", "B"}, true},
      {true, {"A", "B"}, true, {"B", "A"}, false},
      {true, {"A"}, true, {"a"}, false},
      {false, {"abc"}, false, {"abc"}, true},
      {false, {"abc"}, false, {"ABC"}, false},
      {true, {}, false, {}, false},
  };
  for (const Case& c : cases) {
    TTextOrList a, b;
    // The mode is set before the items, since switching it discards content. The void casts give
    // both branches of the conditional one type.
    auto fill = [](TTextOrList& t, bool list, const std::vector<std::string>& items) {
      t.SetIsList(list);
      for (const std::string& s : items) list ? (void)t.List.Add(s) : (void)(t.Text = s);
    };
    fill(a, c.listA, c.a);
    fill(b, c.listB, c.b);
    EXPECT_EQ(a.SameAs(b), c.same);
  }
  TTextOrList copy;
  copy.Assign(v);
  EXPECT_TRUE(copy.SameAs(v));
}

// Without tables the FROM keyword still appears, while an empty condition text drops WHERE
// altogether.
TEST(CriteriaObj, FromAndWhereTexts) {
  TCriteriaObj base;
  EXPECT_EQ(base.GetWhereClause(), "");
  EXPECT_EQ(base.GetFromClause(), "FROM ");

  TItemCrit crit;
  EXPECT_EQ(crit.GetFromClause(), "FROM ITEM I");
  EXPECT_EQ(crit.GetWhereClause(), "");
  crit.Category.List.Add("PAINT");
  crit.Category.List.Add("O'NEIL");
  crit.ActiveOnly = true;
  EXPECT_EQ(crit.GetFromText(), "ITEM I JOIN CATEGORY C ON (C.CATEGORY = I.CATEGORY)");
  EXPECT_EQ(crit.GetWhereClause(), "WHERE C.CATEGORY IN ('PAINT', 'O''NEIL') AND I.SATAUS = 'A'");
  // Each call starts over: the texts do not pile up.
  EXPECT_EQ(crit.GetWhereText(), "C.CATEGORY IN ('PAINT', 'O''NEIL') AND I.SATAUS = 'A'");
  // Clearing also removes the category, so the join is gone from the FROM text below.
  crit.Clear();
  crit.SimpleTextSearch = true;
  crit.SearchText = "it's";
  EXPECT_EQ(crit.GetWhereClause(), "WHERE I.DESCRIPT CONTAINING 'it''s'");
  EXPECT_EQ(crit.GetFromText(), "ITEM I");
  EXPECT_EQ(crit.GetDescription(), "Search Text = 'it''s'");
  crit.SimpleTextSearch = false;
  EXPECT_EQ(crit.GetDescription(), "Detail Search");
}

// Search texts compare without surrounding blanks and without regard to case, so " bolt " equals
// "BOLT"; a different search mode makes the criteria differ.
TEST(CriteriaObj, SameAs) {
  TCriteriaObj a, b;
  a.SimpleTextSearch = b.SimpleTextSearch = true;
  a.SearchText = " bolt ";
  b.SearchText = "BOLT";
  EXPECT_TRUE(a.SameAs(&b));
  b.SimpleTextSearch = false;
  EXPECT_FALSE(a.SameAs(&b));

  TItemCrit derived;
  TCriteriaObj plain;
  EXPECT_TRUE(plain.SameAs(&derived));   // a derived object is one of the base class
  EXPECT_FALSE(derived.SameAs(&plain));  // but not the other way
  TItemCrit other;
  other.Category.List.Add("X");
  EXPECT_FALSE(derived.SameAs(&other));
}

class StoredCriteria : public core_test::RegiLoginTest {};

TEST_F(StoredCriteria, EachUserGetsTheCriteriaTheyLeft) {
  {
    TItemCrit crit;  // as the screen sets it up
    crit.LoadStored("frmItems");
    ASSERT_NE(crit.StoredSets(), nullptr);
    crit.SimpleTextSearch = true;
    crit.Category.SetIsList(false);
    crit.Category.Text = "PAINT";
    // SaveStored writes nothing unless the criteria were marked as changed.
    crit.SetChanged(true);
    crit.SaveStored();
    EXPECT_EQ(crit.StoredSets(), nullptr);
  }
  TRegiKeyOneGrant key;
  // The path is built from the form name and the property set's class name, in upper case.
  ASSERT_TRUE(key.LoadByPathForGrant("\\VYX_FORM\\FRMITEMS\\TREGIPROPSITEMCRIT", false, "ANN", CompanyID));
  ASSERT_NE(key.FindNum("SIMPLETEXTSEARCH"), nullptr);

  TItemCrit again;
  again.ActiveOnly = true;  // not stored: cleared when the stored set is applied
  again.LoadStored("frmItems");
  EXPECT_TRUE(again.SimpleTextSearch);
  EXPECT_FALSE(again.Category.GetIsList());
  EXPECT_EQ(again.Category.Text, "PAINT");
  EXPECT_FALSE(again.ActiveOnly);

  // Criteria belong to a user: BOB opens the same form and gets the defaults, not ANN's choice.
  User = "BOB";
  TItemCrit bob;
  bob.LoadStored("frmItems");
  EXPECT_FALSE(bob.SimpleTextSearch);
  EXPECT_TRUE(bob.Category.GetIsList());
  EXPECT_EQ(bob.Category.Text, "");
}

// Two separate reasons for not writing: the mark is not set, or it is set but the values equal the
// defaults.
TEST_F(StoredCriteria, NothingIsSavedWithoutAChange) {
  TItemCrit crit;
  crit.LoadStored("frmItems");
  crit.SimpleTextSearch = true;  // changed, but the frame never said so
  crit.SaveStored();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);

  TCriteriaObj plain;
  plain.LoadStored("frmPlain");
  plain.SetChanged(true);  // marked, but equal to the defaults
  plain.SaveStored();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 0);
}

}  // namespace
