/*
 * Tests how a form's text is read into a tree of TFrmObject nodes, searched, edited, merged and
 * written back. Small forms are built in memory by Lines, turned into trees by Load and compared
 * with the text that SaveToText gives. In the merge tests the customised form is the receiver and
 * the new template the argument, so the outcome is read from the customised tree. Node pointers
 * are used while the owner that Load returned is still held in the test.
 */
#include "apps/brulforms/frm_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "apps/brulforms/brulforms.h"
#include "testing/bounded_run.h"

// Given by the build (brul_build_paths).
extern const char* const BRULFORMS_SHIPPED_DIR;

namespace frm_object_test {

using brulforms::TFrmObject;

// Ends each line with CR LF, the last one included. The round-trip tests compare whole strings, so
// a fixture with other line ends would not match what SaveToText writes.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// A report with a named and an unnamed object, a string continued over lines, a picture, a collection followed by
// a property of the same object, and a band with a label.
const std::string kFixture = Lines({
    "object ppReport1: TppReport",
    "  PrintSetup.PaperName = 'Letter'",
    "  PrintSetup.mmPaperHeight = 279400",
    "  Units = utMMThousandths",
    "  object ppDBPipeline1: TppDBPipeline",
    "    object TppField",
    "      FieldAlias = 'JOBNO'",
    "    end",
    "  end",
    "  object ppTitleBand1: TppTitleBand",
    "    mmHeight = 13229",
    "    object ppLabel1: TppLabel",
    "      Caption = ",
    "        'A long title that the form splits over more than one line of the' +",
    "        ' file'",
    "      Font.Name = 'Arial'",
    "      mmLeft = 1000",
    "      mmTop = 2000",
    "      OnPrint = ppLabel1Print",
    "    end",
    "    object ppImage1: TppImage",
    "      Picture.Data = {",
    "        0A54504E474F626A656374",
    "        89504E47}",
    "      mmLeft = 500",
    "    end",
    "    object ppCrossTab1: TppCrossTab",
    "      Columns = <",
    "        item",
    "          Width = 10",
    "        end>",
    "      mmTop = 300",
    "    end",
    "  end",
    "end",
});

// Hands the root to the caller as a unique_ptr. Tests that keep pointers to inner nodes hold it in
// a local first.
std::unique_ptr<TFrmObject> Load(const std::string& text) {
  auto o = std::make_unique<TFrmObject>();
  o->LoadFromText(text);
  return o;
}

// Binary mode keeps the line ends as they are on disk, which the byte comparison depends on. A
// file that can't be opened gives an empty string.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FrmObject, ReadsAndWritesTheTextBackByteForByte) {
  auto loaded = Load(kFixture);
  TFrmObject& root = *loaded;
  EXPECT_EQ(root.SaveToText(), kFixture);
  EXPECT_EQ(root.Name, "ppReport1");
  EXPECT_EQ(root.ClassName, "TppReport");
  // The field has no name in the fixture, so its class identifies it. It lies below ppDBPipeline1,
  // not directly under the root, hence the deep search.
  TFrmObject* field = root.FindChild("", "TppField", true);
  ASSERT_NE(field, nullptr);
  // Level is not the plain distance from the root: the field is two objects down, and 4 is
  // expected.
  EXPECT_EQ(field->Level, 4);
  EXPECT_EQ(field->Parent->Name, "ppDBPipeline1");
  TFrmObject* label = root.FindByName("ppLabel1", true);
  ASSERT_NE(label, nullptr);
  // A value that starts on the line after the equals sign keeps that break as a leading \n. The CR
  // and the indentation of the continued lines are not part of the value, yet SaveToText above has
  // to restore both.
  EXPECT_EQ(label->GetProp("Caption"),
            "\n'A long title that the form splits over more than one line of the' +\n' file'");
  // The property after the collection is kept.
  EXPECT_EQ(root.FindByName("ppCrossTab1", true)->GetProp("mmTop"), "300");
}

TEST(FrmObject, TheShippedTemplatesComeBackAsTheyWere) {
  // Counts the templates compared, so that a folder without any fails the test instead of passing
  // with an empty loop.
  int seen = 0;
  for (const std::string& file : brulforms::TemplateFiles(BRULFORMS_SHIPPED_DIR)) {
    const std::string text = Read(file);
    EXPECT_EQ(Load(text)->SaveToText(), text) << file;
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

TEST(FrmObject, PropertiesAndLookups) {
  auto loaded = Load(kFixture);
  TFrmObject& root = *loaded;
  TFrmObject* band = root.FindByName("ppTitleBand1", false);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(root.FindByName("ppLabel1", false), nullptr);  // not a direct child
  // The fixture's band has no Visible, so this adds the property. The next line reads it back in
  // lower case, which shows that property names match without regard to case.
  band->SetProp("Visible", "False");
  EXPECT_EQ(band->GetProp("visible"), "False");
  band->SetProp("Visible", "");
  // FindProp returns nullptr for a property that isn't there, so this shows that the second
  // SetProp took the entry out.
  EXPECT_EQ(band->FindProp("Visible"), nullptr);
  TFrmObject& added = band->AddChild("ppLabel9", "TppLabel");
  EXPECT_EQ(added.Level, 4);
  // A null start means from the beginning of the tree. The walk follows document order: ppLabel1,
  // past the image and the cross tab, then ppLabel9, which AddChild put at the end of the band.
  // After the last label comes nullptr, with no wrap to the start.
  EXPECT_EQ(root.FindNextOfClass("TppLabel", nullptr)->Name, "ppLabel1");
  EXPECT_EQ(root.FindNextOfClass("TppLabel", root.FindByName("ppLabel1", true))->Name, "ppLabel9");
  EXPECT_EQ(root.FindNextOfClass("TppLabel", &added), nullptr);
}

// The new template of the merge test. PrintSetup.mmMarginTop and the title's Transparent are
// present here and absent from kCustomised, so they show whether a missing property is carried
// over as a removal.
const std::string kShipped = Lines({
    "object ppReport1: TppReport",
    "  PrintSetup.PaperName = 'Letter'",
    "  PrintSetup.mmMarginTop = 6350",
    "  object ppHeaderBand1: TppHeaderBand",
    "    mmHeight = 20000",
    "    object ppTitle: TppLabel",
    "      Caption = 'Packing List'",
    "      Font.Name = 'Arial'",
    "      Font.Size = 14",
    "      mmLeft = 1000",
    "      mmTop = 1000",
    "      Transparent = True",
    "    end",
    "    object ppGauge: TppGauge",
    "      Kind = gkPie",
    "      mmLeft = 100",
    "    end",
    "  end",
    "end",
});

// The user's version of the same report. It differs from kShipped in root name, paper, band
// height, title position and gauge, and adds ppOurNote with a nested shape. Both added objects
// have an OnPrint, so the removal of handlers is tested at two depths.
const std::string kCustomised = Lines({
    "object rptPackList: TppReport",
    "  PrintSetup.PaperName = 'A4'",
    "  object ppHeaderBand1: TppHeaderBand",
    "    mmHeight = 25000",
    "    object ppTitle: TppLabel",
    "      Caption = 'Packing List'",
    "      Font.Name = 'Arial'",
    "      Font.Size = 14",
    "      mmLeft = 5000",
    "      mmTop = 3000",
    "    end",
    "    object ppGauge: TppGauge",
    "      Kind = gkNeedle",
    "      mmLeft = 900",
    "    end",
    "    object ppOurNote: TppLabel",
    "      Caption = 'Handle with care'",
    "      mmLeft = 40000",
    "      mmTop = 2000",
    "      OnPrint = ppOurNotePrint",
    "      object ppOurInner: TppShape",
    "        OnPrint = ppInnerPrint",
    "        Shape = stRectangle",
    "      end",
    "    end",
    "  end",
    "end",
});

TEST(FrmObject, MergeCarriesTheUsersLayoutIntoTheNewTemplate) {
  auto loaded = Load(kCustomised);
  TFrmObject& custom = *loaded;
  // The argument is a temporary that is destroyed at the end of this statement, so the checks
  // below also need a merged tree that doesn't point into the template.
  custom.MergeFrom(*Load(kShipped));
  EXPECT_EQ(custom.Name, "rptPackList");
  // Report settings: the customised paper, and a margin the customised report lacks removed.
  EXPECT_EQ(custom.GetProp("PrintSetup.PaperName"), "'A4'");
  // The template's 6350 must not come back, because a property the user's report lacks counts as a
  // choice too.
  EXPECT_EQ(custom.FindProp("PrintSetup.mmMarginTop"), nullptr);
  TFrmObject* title = custom.FindByName("ppTitle", true);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetProp("mmLeft"), "5000");  // moved by the user
  EXPECT_EQ(title->GetProp("mmTop"), "3000");
  EXPECT_EQ(title->FindProp("Transparent"), nullptr);  // carried, and the customised label has none
  EXPECT_EQ(custom.FindByName("ppHeaderBand1", true)->GetProp("mmHeight"), "25000");
  // A class outside the table keeps the new template's properties.
  EXPECT_EQ(custom.FindByName("ppGauge", true)->GetProp("Kind"), "gkPie");
  // Position is no exception for such a class: the user's 900 gives way to the template's 100.
  EXPECT_EQ(custom.FindByName("ppGauge", true)->GetProp("mmLeft"), "100");
  // The label the user added: under the band of the same name, its position and caption, no handlers, its
  // subtree with it.
  TFrmObject* note = custom.FindByName("ppOurNote", true);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Parent->Name, "ppHeaderBand1");
  EXPECT_EQ(note->GetProp("Caption"), "'Handle with care'");
  EXPECT_EQ(note->GetProp("mmLeft"), "40000");
  EXPECT_EQ(note->FindProp("OnPrint"), nullptr);
  TFrmObject* inner = note->FindByName("ppOurInner", false);
  ASSERT_NE(inner, nullptr);
  // Handlers are dropped throughout the added subtree, while ordinary properties such as Shape
  // stay.
  EXPECT_EQ(inner->FindProp("OnPrint"), nullptr);
  EXPECT_EQ(inner->GetProp("Shape"), "stRectangle");
  // The result is a well-formed template again.
  EXPECT_EQ(Load(custom.SaveToText())->SaveToText(), custom.SaveToText());
}

// Forms of 30,000 components each: the user's 30,000 labels, moved, go into the new template's 30,000 and the
// user's own 30,000 added ones go under their band, each found in one step (a search of the tree per component
// took minutes).
TEST(FrmObject, MergingFormsOfManyComponentsFindsEachInOneStep) {
  // Builds one band with 30,000 labels at the given mmLeft. With added set, a ppOwn label follows
  // each of them, so the user's own objects alternate with the template's: ppLabel0, ppOwn0,
  // ppLabel1 and so on.
  auto form = [](int left, bool added) {
    std::string text = "object rptBig: TppReport\r\n  object ppDetailBand1: TppDetailBand\r\n";
    for (int i = 0; i < 30000; ++i) {
      text += "    object ppLabel" + std::to_string(i) + ": TppLabel\r\n      mmLeft = " + std::to_string(left) +
              "\r\n    end\r\n";
      if (added)
        text += "    object ppOwn" + std::to_string(i) + ": TppLabel\r\n      Caption = 'own'\r\n    end\r\n";
    }
    return text + "  end\r\nend\r\n";
  };
  // Both texts are built before the bounded run, so its limits apply to loading, merging and
  // checking alone.
  const std::string shipped = form(100, false), customised = form(700, true);
  EXPECT_EQ(testing_support::RunBounded(
                [&] {
                  auto custom = Load(customised);
                  custom->MergeFrom(*Load(shipped));
                  TFrmObject* band = custom->FindByName("ppDetailBand1", false);
                  // A failed ASSERT leaves just this lambda, not the test, and still marks the
                  // test as failed.
                  ASSERT_NE(band, nullptr);
                  ASSERT_EQ(band->Children.size(), 60000u);
                  // The alternating order of the customised form is not kept: the template's
                  // labels take indexes 0 to 29999 and the user's own follow in their order, so
                  // ppOwn29999 is at 30000 + 29999 = 59999.
                  EXPECT_EQ(band->Children[29999]->Name, "ppLabel29999");
                  EXPECT_EQ(band->Children[29999]->GetProp("mmLeft"), "700");
                  EXPECT_EQ(band->Children[59999]->Name, "ppOwn29999");
                  EXPECT_EQ(band->Children[59999]->GetProp("Caption"), "'own'");
                },
                20, 1024),
            "finished");
}

}  // namespace frm_object_test
