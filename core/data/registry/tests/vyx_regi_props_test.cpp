/*
 * Checks that a property set stores only what differs from a defaults set and that loading lays
 * the stored values over those defaults. The test classes publish their fields through TClassInfo;
 * nested sets and list items are stored in sub-keys of their own. NewSet hands out sets with one
 * address and the defaults' values, and the tests change a few fields, save them, and then count
 * rows or load into another set. A set needs its key, company and user before it is loaded or
 * saved, with the company ahead of the user.
 */
#include "core/data/registry/vyx_regi_props.h"

#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "core/data/tests/regi_login_fixture.h"
#include "testing/db_fixture.h"

using namespace core;
using base::TClassInfo;
using base::TTypeKind;

namespace {

class TTestColProps : public TVyxRegiProps {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = [] {
      // The lambda runs once, on the first call, so the property is already published when a
      // caller first sees the info.
      TClassInfo i{"TTestColProps", &TVyxRegiProps::StaticClassInfo(), {}, [] { return std::make_unique<TTestColProps>(); }};
      base::TPropListBuilder<TTestColProps>(i).Int("Width", &TTestColProps::Width);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Width = 0;
};

class TTestColItem : public TVyxRegiListItem {
 public:
  // Every item of a TTestList gets a TTestColProps, which is what makes the static_casts of
  // PropertySet() in With and in the tests valid.
  std::unique_ptr<TVyxRegiProps> CreateItemProps() const override { return std::make_unique<TTestColProps>(); }
};

class TTestList : public TVyxRegiPropList {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info{"TTestList", &TVyxRegiPropList::StaticClassInfo(), {},
                                 [] { return std::make_unique<TTestList>(); }};
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<TVyxRegiListItem> NewItem() const override { return std::make_unique<TTestColItem>(); }
  // Returns the list itself so that calls can be chained; the order of the calls is the order of
  // the items, which the tests use as indexes.
  TTestList& With(const std::string& name, int width) {
    static_cast<TTestColProps*>(Add(name).PropertySet())->Width = width;
    return *this;
  }
};

class TTestProps : public TVyxRegiProps {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = [] {
      TClassInfo i{"TTestProps", &TVyxRegiProps::StaticClassInfo(), {}, [] { return std::make_unique<TTestProps>(); }};
      using C = TTestProps;
      // Lines is held by value while Font and Cols sit in unique_ptrs, so it is published through
      // a getter that returns its address. The const_cast lets that getter hand out a writable
      // list from a const set.
      base::TPropListBuilder<C>(i)
          .Int("Width", &C::Width)
          .Float("Scale", &C::Scale)
          .Str("Caption", &C::Caption)
          .Bool("Visible", &C::Visible)
          .ObjFn("Lines", &base::TStrings::StaticClassInfo, [](const C& c) { return &const_cast<C&>(c).Lines; })
          .Obj("Font", &C::Font)
          .Obj("Cols", &C::Cols);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // The fixture's Defaults keeps these four initial values, so an expected 10, 1.5 or "Items" in a
  // test can come from the constructor as well as from the defaults.
  int Width = 10;
  double Scale = 1.5;
  std::string Caption = "Items";
  bool Visible = true;
  base::TStrings Lines;
  std::unique_ptr<TVyxRegiFont> Font = std::make_unique<TVyxRegiFont>();
  std::unique_ptr<TTestList> Cols = std::make_unique<TTestList>();
};

// A live object with the same published names, not a set.
class TLive : public base::TPersistent {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = [] {
      TClassInfo i{"TLive", &base::TPersistent::StaticClassInfo(), {}, nullptr};
      // Only these two names are shared with TTestProps, so a CopyTo from a set can reach no more
      // than Width and Caption.
      base::TPropListBuilder<TLive>(i).Int("Width", &TLive::Width).Str("Caption", &TLive::Caption);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Width = 0;
  std::string Caption = "live";
};

class RegiProps : public testing_support::DbTest {
 protected:
  // Gives Defaults the parts that the class leaves empty. Later tests rely on the order and the
  // numbers: item 0 is CODE with width 60, item 1 is QTY with width 40.
  void SetUp() override {
    DbTest::SetUp();
    Defaults.Font->Name = "Arial";
    Defaults.Font->Size = 8;
    Defaults.Lines.List.SetText("a\nb\n");
    Defaults.Cols->With("CODE", 60).With("QTY", 40);
  }
  // A set addressed for ANN of company 5, holding the defaults' values.
  std::unique_ptr<TTestProps> NewSet(const std::string& user = "ANN") {
    auto set = std::make_unique<TTestProps>();
    set->SetParentPath("\\T");
    set->SetKeyName("Props");
    // The company has to be set before the user, because SetUserID throws while the company is -1.
    set->SetDBRegID(5);
    set->SetUserID(user);
    // Starting from equal values means that a save straight after NewSet finds no difference; each
    // test then changes just the fields it wants stored.
    set->CopyFrom(&Defaults);
    return set;
  }
  int Count(const std::string& sql) { return core_test::CountRows(System(), sql); }
  std::string StoredValues() { return core_test::StoredValues(System()); }
  TTestProps Defaults;
};

TEST_F(RegiProps, OnlyDifferencesFromTheDefaultsAreStored) {
  auto set = NewSet();
  EXPECT_EQ(set->SaveWithDefaults(&Defaults), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGISTRY"), 1);  // the root alone

  set->Width = 99;
  EXPECT_EQ(set->SaveWithDefaults(&Defaults), 1);
  EXPECT_EQ(StoredValues(), "PROPS.WIDTH");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_NUM WHERE VAL_NAME = 'WIDTH' AND NUM_VAL = 99"), 1);

  // Nested sets and lists: only the differing values, each in the sub-key of its property or item.
  set->Font->Size = 14;
  // Item 1 is QTY, so its width goes from 40 to 55 while CODE keeps the default 60 and stores
  // nothing.
  static_cast<TTestColProps*>(set->Cols->Items(1).PropertySet())->Width = 55;
  set->SaveWithDefaults(&Defaults);
  // An entry is the key's own name, a dot and the value name, without the full path. Width is
  // listed again because it still differs, 99 against 10.
  EXPECT_EQ(StoredValues(), "FONT.SIZE,PROPS.WIDTH,QTY.WIDTH");

  // Back to the defaults: the values and the grants go.
  auto again = NewSet();
  // This set was never loaded, yet its save removes the three values that the other set wrote, so
  // a save also deals with rows it has not read before.
  again->SaveWithDefaults(&Defaults);
  EXPECT_EQ(StoredValues(), "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);
}

TEST_F(RegiProps, LoadingGivesTheDefaultsOverlaidWithTheStoredDifferences) {
  auto writer = NewSet();
  writer->Width = 99;
  writer->Caption = "Stock";
  writer->Font->Size = 14;
  writer->Lines.List.SetText("x\n");
  static_cast<TTestColProps*>(writer->Cols->Items(0).PropertySet())->Width = 75;
  writer->SaveWithDefaults(&Defaults);

  TTestProps fresh;
  fresh.SetParentPath("\\T");
  // The name and the user are written in another case than in NewSet and must still reach the same
  // key and grant.
  fresh.SetKeyName("PROPS");
  fresh.SetDBRegID(5);
  fresh.SetUserID("ann");
  fresh.Scale = 7;  // not stored: taken from the defaults
  EXPECT_GT(fresh.LoadWithDefaults(&Defaults), 0);
  EXPECT_EQ(fresh.Width, 99);
  EXPECT_EQ(fresh.Caption, "Stock");
  EXPECT_EQ(fresh.Scale, 1.5);
  EXPECT_EQ(fresh.Lines.List.Text(), "x\n");
  ASSERT_TRUE(fresh.Font);
  EXPECT_EQ(fresh.Font->Size, 14);
  // Only the size was stored under FONT, so the name has to come from the defaults' font.
  EXPECT_EQ(fresh.Font->Name, "Arial");
  // The new set starts without columns. Both items come from the defaults' list, and then the
  // stored 75 replaces CODE's 60.
  ASSERT_EQ(fresh.Cols->Count(), 2);
  TVyxRegiListItem* code = nullptr;
  ASSERT_TRUE(fresh.Cols->FindItem("CODE", code));
  EXPECT_EQ(static_cast<TTestColProps*>(code->PropertySet())->Width, 75);
  EXPECT_TRUE(fresh.SameAs(writer.get()));

  // Another user sees none of it.
  TTestProps other;
  other.SetParentPath("\\T");
  other.SetKeyName("PROPS");
  other.SetDBRegID(5);
  other.SetUserID("BOB");
  // Without a defaults set there is nothing to overlay, so a load that finds no values returns 0
  // and leaves Width at its constructor value.
  EXPECT_EQ(other.Load(), 0);
  EXPECT_EQ(other.Width, 10);
}

TEST_F(RegiProps, NameFilterCopiesOnlyWhatTheLoadSet) {
  auto writer = NewSet();
  writer->Width = 99;
  writer->SaveWithDefaults(&Defaults);

  TTestProps loaded;
  loaded.SetParentPath("\\T");
  loaded.SetKeyName("PROPS");
  loaded.SetDBRegID(5);
  loaded.SetUserID("ANN");
  loaded.Caption = "not stored";
  // One value is stored, so the load returns 1. Caption has no stored value and keeps the text
  // assigned above, as no defaults are given.
  EXPECT_EQ(loaded.Load(), 1);
  // The name is stored as WIDTH and asked for in lower case, so the lookup must ignore case.
  EXPECT_TRUE(loaded.LoadedNames().Contains("width"));
  TLive live;
  // With the filter on, CopyTo passes on only the names that the load has set. Width arrives as 99
  // and the live caption stays, although the set holds another one.
  loaded.SetUseNameFilter(true);
  loaded.CopyTo(&live);
  EXPECT_EQ(live.Width, 99);
  EXPECT_EQ(live.Caption, "live");
  loaded.SetUseNameFilter(false);
  loaded.CopyTo(&live);
  EXPECT_EQ(live.Caption, "not stored");
}

TEST_F(RegiProps, StoredValueOfTheWrongKindIsDropped) {
  TRegiKeyOneGrant key;
  key.OpenByPathForGrant("\\T\\PROPS", "ANN", 5);
  // Width is an integer property and gets a text here; Caption is a string property and gets a
  // number below.
  key.SetText("WIDTH", "wide");
  key.AddNum("CAPTION")->SetValue(3);
  key.Save();

  TTestProps set;
  set.SetParentPath("\\T");
  set.SetKeyName("PROPS");
  set.SetDBRegID(5);
  set.SetUserID("ANN");
  set.LoadWithDefaults(&Defaults);
  EXPECT_EQ(set.Width, 10);
  EXPECT_EQ(set.Caption, "Items");
  // The load only marks the mismatched value as deleted in memory. Its row goes with the following
  // save, and as both properties now equal the defaults, nothing is written in its place.
  EXPECT_EQ(set.Key().FindValue("WIDTH")->State(), TRegiValState::rvsDeleted);
  set.SaveWithDefaults(&Defaults);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 0);
}

TEST_F(RegiProps, ValuesNoPropertyWroteArePrunedAndAStoredKeyIsFoundNotDoubled) {
  TRegiKeyOneGrant key;
  key.OpenByPathForGrant("\\T\\PROPS", "ANN", 5);
  key.SetText("OBSOLETE", "left by an older layout");
  key.Save();
  auto set = NewSet();
  set->Load();
  // No property is called OBSOLETE, so the save treats the value as a leftover and deletes it.
  set->SaveWithDefaults(&Defaults);
  EXPECT_EQ(StoredValues(), "");

  // Sets saved without loading first: the second finds the first's key and grant.
  auto first = NewSet();
  first->Width = 99;
  first->SaveWithDefaults(&Defaults);
  auto second = NewSet();
  second->Width = 50;
  second->SaveWithDefaults(&Defaults);
  // The second set must reuse the key and the grant, and its 50 must replace the 99; a second row
  // in either table would mean that the save did not look for existing ones.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS WHERE USERID = 'ANN'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGISTRY WHERE KEY_NAME = 'PROPS'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_NUM WHERE NUM_VAL = 50"), 1);
  EXPECT_EQ(StoredValues(), "PROPS.WIDTH");
}

TEST_F(RegiProps, StringListsAreStoredAsBinaryValuesUnlessEqualOrEmpty) {
  auto set = NewSet();
  set->Lines.List.SetText("line 1\nline 2\n");
  set->SaveWithDefaults(&Defaults);
  EXPECT_EQ(StoredValues(), "PROPS.LINES");

  auto back = NewSet();
  // NewSet filled the list with a and b, so the stored lines must replace that content and not be
  // added to it.
  back->Load();
  EXPECT_EQ(back->Lines.List.Text(), "line 1\nline 2\n");
  back->Lines.List.SetText("a\nb\n");  // the defaults' list again
  back->SaveWithDefaults(&Defaults);
  EXPECT_EQ(StoredValues(), "");

  auto empty = NewSet("BOB");
  empty->Lines.List.Clear();
  empty->Save();  // no defaults: everything is written, but an empty list is no value
  std::string stored = StoredValues();
  EXPECT_EQ(stored.find("LINES"), std::string::npos) << stored;
  EXPECT_NE(stored.find("PROPS.WIDTH"), std::string::npos) << stored;
}

TEST_F(RegiProps, ListsDifferWhenEitherSideHasAnItemTheOtherLacks) {
  TTestList a, b;
  a.With("CODE", 10);
  b.With("CODE", 10).With("QTY", 5);
  // Both directions are checked because a comparison that walks only the left list would miss the
  // QTY that b has and a lacks.
  EXPECT_FALSE(a.SameItems(&b));
  EXPECT_FALSE(b.SameItems(&a));
  a.With("QTY", 5);
  EXPECT_TRUE(a.SameItems(&b));
  EXPECT_FALSE(a.SameItems(nullptr));

  auto x = NewSet(), y = NewSet();
  EXPECT_TRUE(x->SameAs(y.get()));
  y->Cols->With("EXTRA", 1);
  EXPECT_FALSE(x->SameAs(y.get()));
  EXPECT_FALSE(y->SameAs(x.get()));

  // Copying a list makes the items follow the source: missing ones added, extra ones freed.
  TTestList copy;
  copy.With("OLD", 1).With("CODE", 3);
  // The first argument is the source. OLD goes, CODE changes from 3 to 10 and QTY is added, which
  // leaves two items.
  TVyxRegiPropList::CopyItems(b, copy);
  ASSERT_EQ(copy.Count(), 2);
  TVyxRegiListItem* item = nullptr;
  EXPECT_FALSE(copy.FindItem("OLD", item));
  ASSERT_TRUE(copy.FindItem("CODE", item));
  EXPECT_EQ(static_cast<TTestColProps*>(item->PropertySet())->Width, 10);
}

TEST_F(RegiProps, AddressFormsStayApart) {
  TTestProps set;
  set.SetParentPath("\\t");
  set.SetKeyName(" props ");
  EXPECT_EQ(set.Info().ParentPath, "\\T");
  EXPECT_EQ(set.Info().KeyName, "PROPS");
  // A key is addressed either by id or by name, so setting the id clears the name; the parent's id
  // and path exclude each other in the same way below.
  set.SetKeyID(12);
  EXPECT_EQ(set.Info().KeyName, "");
  set.SetParentID(3);
  EXPECT_EQ(set.Info().ParentPath, "");
  set.SetDBRegID(5);
  set.SetUserID("ann");
  EXPECT_EQ(set.GetUserID(), "ANN");
  // A user belongs to a company, so taking the company away with -1 also clears the user, and
  // setting one again is refused.
  set.SetDBRegID(-1);
  EXPECT_EQ(set.GetUserID(), "");
  EXPECT_THROW(set.SetUserID("ann"), EVyxRegiError);
  EXPECT_EQ(set.Label(), "TTestProps");
}

}  // namespace
