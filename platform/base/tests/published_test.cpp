/*
 * Checks the property tables that let code find, copy and compare an object's fields by name at
 * run time. Two small classes describe their fields through TPropListBuilder, and the tests reach
 * those tables through ClassInfo. Simple values move with CopySimpleProp when name and kind both
 * match, letter case in the name aside, while object properties hand over ownership through
 * SetObj.
 */
#include "platform/base/published.h"

#include <gtest/gtest.h>

#include "platform/base/exception.h"

using namespace base;

namespace {

class TShape : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo() {
    // The table is built once, on the first call. Asking the parent for its info inside the
    // builder means the parent's table exists first, whatever order the program's statics start
    // in.
    static const TClassInfo info = [] {
      TClassInfo i{"TShape", &TPersistent::StaticClassInfo(), {}, [] { return std::make_unique<TShape>(); }};
      TPropListBuilder<TShape>(i)
          .Int("Width", &TShape::Width)
          .Bool("Visible", &TShape::Visible)
          .Float("Scale", &TShape::Scale)
          .Str("Caption", &TShape::Caption)
          .Obj("Inner", &TShape::Inner);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Width = 0;
  bool Visible = false;
  double Scale = 1;
  std::string Caption;
  // The property's class is the class being described. Its info must be fetched only when
  // PropClass is called, since entering StaticClassInfo again while its static is still being
  // built is undefined behaviour.
  std::unique_ptr<TShape> Inner;
};

// Same names as TShape, but Width is a string and Visible a number: no property of these corresponds.
class TOther : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = [] {
      // With nullptr as its last member this table has no function to create an object, unlike
      // TShape's.
      TClassInfo i{"TOther", &TPersistent::StaticClassInfo(), {}, nullptr};
      TPropListBuilder<TOther>(i).Str("Width", &TOther::Width).Int("visible", &TOther::Visible).Str("CAPTION", &TOther::Caption);
      return i;
    }();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::string Width, Caption;
  int Visible = 0;
};

TEST(Published, PropertiesAreListedParentFirstAndFoundWithoutRegardToCase) {
  TShape s;
  std::vector<std::string> names;
  for (const TPropInfo* p : s.ClassInfo().Props()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Width", "Visible", "Scale", "Caption", "Inner"}));
  ASSERT_NE(s.ClassInfo().FindProp("caption"), nullptr);
  EXPECT_EQ(s.ClassInfo().FindProp("INNER")->PropClass(), &TShape::StaticClassInfo());
  EXPECT_TRUE(s.InheritsFrom(TPersistent::StaticClassInfo()));
  EXPECT_FALSE(s.InheritsFrom(TOther::StaticClassInfo()));
  EXPECT_EQ(s.ClassName(), "TShape");
}

TEST(Published, CopyAndCompareGoByNameAndKind) {
  TShape a, b;
  a.Width = 40;
  a.Visible = true;
  a.Scale = 2.5;
  a.Caption = "Qty";
  for (const char* name : {"Width", "Visible", "Scale", "Caption"}) {
    // Asking before and after the copy shows that the copy itself made the values equal; a
    // comparison that always said yes would fail here.
    EXPECT_FALSE(SameSimpleProp(a, b, name)) << name;
    EXPECT_TRUE(CopySimpleProp(a, b, name)) << name;
    EXPECT_TRUE(SameSimpleProp(a, b, name)) << name;
  }
  EXPECT_EQ(b.Width, 40);
  EXPECT_TRUE(b.Visible);
  EXPECT_EQ(b.Scale, 2.5);
  b.Caption = "qty";
  EXPECT_FALSE(SameSimpleProp(a, b, "Caption"));  // case counts
  EXPECT_FALSE(CopySimpleProp(a, b, "Inner"));     // objects are not simple
  EXPECT_FALSE(CopySimpleProp(a, b, "Missing"));

  TOther o;
  EXPECT_FALSE(CopySimpleProp(a, o, "Width"));
  EXPECT_FALSE(CopySimpleProp(a, o, "Visible"));
  EXPECT_TRUE(CopySimpleProp(a, o, "Caption"));
  EXPECT_EQ(o.Caption, "Qty");
  // A refused copy returns false and leaves the target as it was, with no conversion of 40 to
  // "40".
  EXPECT_TRUE(o.Width.empty());
  EXPECT_EQ(o.Visible, 0);
}

TEST(Published, ObjectPropertiesTakeAndFreeTheirObjects) {
  TShape s;
  const TPropInfo* inner = s.ClassInfo().FindProp("Inner");
  // SetObj takes over the created object, so s.Inner becomes its owner and GetObj returns only a
  // borrowed pointer.
  inner->SetObj(s, inner->PropClass()->Create());
  ASSERT_NE(s.Inner, nullptr);
  EXPECT_EQ(inner->GetObj(s), s.Inner.get());
  inner->SetObj(s, std::make_unique<TStrings>());  // not a TShape: the property stays empty
  EXPECT_EQ(s.Inner, nullptr);

  TStrings list;
  list.List.SetText("a\nb\n");
  TStrings copy;
  copy.Assign(list);
  EXPECT_EQ(copy.List, list.List);
  TMemoryStream stream;
  // A stream has no way to take over a string list, and Assign must say so by raising rather than
  // leave the stream silently unchanged.
  EXPECT_THROW(stream.Assign(list), EConvertError);
}

}  // namespace
