/*
 * Runs one editing session of the report designer from adding components to saving, then loads the
 * saved text into a second report and edits that. The steps build on each other, since moving,
 * resizing, setting a property and deleting act on the selection left by the step before.
 */
#include <gtest/gtest.h>

#include "platform/report/designer.h"
#include "platform/report/report_error.h"

using namespace rpt;

TEST(Designer, EditsComponentsAndSavesTheTemplate) {
  TppReport r;
  r.Name = "ppLabels";
  TppDesigner d(r);
  int changes = 0;
  d.OnChange = [&](TppDesigner&) { ++changes; };
  TppComponent& a = d.AddComponent("TppLabel", r.DetailBand(), 10, 5);
  TppComponent& b = d.AddComponent("TppLabel", r.DetailBand(), 10, 15);
  EXPECT_EQ(a.Name, "ppLabel1");
  EXPECT_EQ(b.Name, "ppLabel2");
  EXPECT_EQ(d.Selection(), std::vector<TppComponent*>{&b});
  d.Select(&a, true);
  // Both labels are selected: their left goes from 10 to 12.5 mm, and the tops, 5 and 15, stop at
  // 0.
  d.MoveBy(2.5, -20);  // cannot leave the band's top
  EXPECT_EQ(a.mmLeft, 12500);
  EXPECT_EQ(a.mmTop, 0);
  EXPECT_EQ(b.mmTop, 0);
  // The name is found without its "pp" as well.
  d.SelectByName("Label2");
  d.ResizeTo(40, 6);
  d.SetProperty("Caption", "'Total'");
  d.SetProperty("Font.Style", "[fsBold]");
  EXPECT_EQ(d.GetProperty("Caption"), "'Total'");
  EXPECT_THROW(d.SetProperty("NoSuchThing", "1"), ERptError);
  EXPECT_THROW(d.AddComponent("TppWidget", r.DetailBand(), 0, 0), ERptError);
  auto names = d.PropertyNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "mmWidth"), names.end());
  d.SelectByName("ppLabel1");
  d.DeleteSelection();
  EXPECT_EQ(r.FindComponent("ppLabel1"), nullptr);
  EXPECT_TRUE(d.Modified());
  // Two additions, a move, a resize, two properties and a deletion make seven.
  EXPECT_EQ(changes, 7);  // the refused property changed nothing
  std::string text = d.SaveToText();
  EXPECT_FALSE(d.Modified());
  TppReport loaded;
  loaded.Name = "ppLabels";
  loaded.LoadFromText(text);
  auto* label = dynamic_cast<TppLabel*>(loaded.FindComponent("ppLabel2"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption, "Total");
  EXPECT_EQ(label->mmWidth, 40000);
  EXPECT_EQ(label->Font.Style, unsigned(fsBold));
  // A new component takes a name no object of the report uses, also after a deletion.
  TppDesigner again(loaded);
  // ppLabel1 was deleted before saving, so that name is free again.
  EXPECT_EQ(again.AddComponent("TppLabel", loaded.DetailBand(), 0, 0).Name, "ppLabel1");
  EXPECT_EQ(again.AddComponent("TppSubReport", loaded.DetailBand(), 0, 0).Name, "ppSubReport1");
}
