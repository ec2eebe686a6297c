#include <gtest/gtest.h>

#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/template_text.h"
#include "testing/bounded_run.h"

using namespace rpt;

namespace {

// A report with one of most kinds of component, built in code.
std::unique_ptr<TppReport> BuildSample() {
  auto r = std::make_unique<TppReport>();
  r->Name = "ppSample";
  r->PrintSetup.SetPaperName("Letter");
  r->PrintSetup.Orientation = static_cast<int>(TppOrientation::poLandscape);
  r->DataPipelineName = "ppBDEMain";
  r->Columns = 3;
  r->ColumnPositions = {"6.35", "72.144", "137.938"};
  auto& l = r->HeaderBand().Add<TppLabel>("ppLabel1");
  l.UserName = "Label1";
  l.Caption = "It's a \"title\" with an \xC3\xA9 and a long tail that goes on past the sixty-four characters of a piece";
  l.Font.Style = fsBold | fsItalic;
  l.mmLeft = 2646;
  l.SetEventName("OnPrint", "ppLabel1Print");
  auto& m = r->DetailBand().Add<TppMemo>("ppMemo1");
  m.Lines = {"Total (net)", "", "second) line"};
  m.TabStopPositions = {"20", "40"};
  auto& v = r->DetailBand().Add<TppVariable>("ppVariable1");
  v.DataType = static_cast<int>(TppDataType::dtCurrency);
  v.SetEventName("OnCalc", "ppVariable1Calc");
  auto& b = r->FooterBand().Add<TppBarCode>("ppBarCode1");
  b.Data = "JOB123";
  auto& region = r->SummaryBand().Add<TppRegion>("ppRegion1");
  auto& inner = region.Add(std::make_unique<TppDBText>());
  inner.Name = "ppDBText1";
  static_cast<TppDBText&>(inner).DataField = "NOTES";
  auto& sub = r->SummaryBand().Add<TppSubReport>("ppSubReport1");
  sub.ChildReport().Name = "ppChildReport1";
  sub.ChildReport().DetailBand().Add<TppLine>("ppLine1").Weight = 1.5;
  TppGroup& g = r->AddGroup("ppGroup1", "JOBNO");
  g.KeepTogether = true;
  g.HeaderBand().Add<TppShape>("ppShape1").Shape = static_cast<int>(TppShapeType::stRoundRect);
  return r;
}

TEST(TemplateText, SavedLoadedAndSavedAgainIsByteIdentical) {
  auto original = BuildSample();
  std::string first = original->SaveToText();
  TppReport loaded;
  loaded.Name = "ppSample";
  loaded.LoadFromText(first);
  EXPECT_EQ(loaded.SaveToText(), first);
  // And what was loaded is what was saved.
  auto* label = static_cast<TppLabel*>(loaded.FindComponent("ppLabel1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption, static_cast<TppLabel*>(original->FindComponent("ppLabel1"))->Caption);
  EXPECT_EQ(label->Font.Style, fsBold | fsItalic);
  EXPECT_EQ(label->EventName("OnPrint"), "ppLabel1Print");
  EXPECT_EQ(static_cast<TppMemo*>(loaded.FindComponent("ppMemo1"))->Lines,
            (std::vector<std::string>{"Total (net)", "", "second) line"}));
  EXPECT_EQ(loaded.PrintSetup.PaperName, "Letter");
  EXPECT_DOUBLE_EQ(loaded.PrintSetup.PageWidthMm(), 279.4);
  EXPECT_EQ(loaded.ColumnPositions.size(), 3u);
  EXPECT_NE(loaded.FindComponent("ppDBText1"), nullptr);  // inside the region
  EXPECT_NE(loaded.FindComponent("ppLine1"), nullptr);    // inside the sub-report
  ASSERT_EQ(loaded.Groups().size(), 1u);
  EXPECT_TRUE(loaded.Groups()[0]->KeepTogether);
}

TEST(TemplateText, FollowsTheObjectBlockLayout) {
  auto r = BuildSample();
  std::string t = r->SaveToText();
  EXPECT_EQ(t.rfind("object ppSample: TppReport\r\n", 0), 0u);
  EXPECT_NE(t.find("\r\n  PrintSetup.PaperName = 'Letter'\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\n  object ppHeaderBand1: TppHeaderBand\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\n    object ppLabel1: TppLabel\r\n      UserName = 'Label1'\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("      mmLeft = 2646\r\n"), std::string::npos);
  EXPECT_NE(t.find("      Font.Style = [fsBold, fsItalic]\r\n"), std::string::npos);
  EXPECT_NE(t.find("      OnPrint = ppLabel1Print\r\n"), std::string::npos);
  // A long caption continues on lines four deeper than the object, each piece but the last ending in '+'.
  EXPECT_NE(t.find("      Caption = \r\n        'It''s a \"title\" with an '#233' and a long tail"), std::string::npos) << t;
  EXPECT_NE(t.find("' +\r\n        'ixty-four characters of a piece'\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("      Lines.Strings = (\r\n        'Total (net)'\r\n        ''\r\n        'second) line')\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("\r\n    end\r\n  end\r\n"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 5), "end\r\n");
  EXPECT_EQ(t.find('\t'), std::string::npos);
  // No line ends with a bare LF.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\n') continue;
    ASSERT_EQ(t[i - 1], '\r') << "at " << i;
  }
}

// A label of 200,000 properties the program does not know, among known ones, is saved as it was read, in one
// pass over them (a search per property took minutes).
TEST(TemplateText, ALabelOfManyUnknownPropertiesSavesAsItWasRead) {
  std::string text = "object ppReport1: TppReport\r\n  object ppDetailBand1: TppDetailBand\r\n"
                     "    object ppLabel1: TppLabel\r\n      Caption = 'x'\r\n";
  for (int i = 0; i < 200000; ++i) {
    text += "      Future" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    if (i == 100000) text += "      mmLeft = 1000\r\n";
  }
  const std::string properties = text.substr(text.find("      Future0 "));
  text += "    end\r\n  end\r\nend\r\n";
  EXPECT_EQ(testing_support::RunBounded(
                [&] {
                  TppReport r;
                  r.LoadFromText(text);
                  EXPECT_TRUE(r.SaveToText().find(properties) != std::string::npos);
                },
                20, 1024),
            "finished");
}

TEST(TemplateText, UnknownPropertiesAndClassesSurviveARoundTrip) {
  std::string text =
      "object ppReport1: TppReport\r\n"
      "  AutoStop = False\r\n"
      "  PrintSetup.PaperName = 'A4'\r\n"
      "  SomeFutureList = (\r\n"
      "    'a'\r\n"
      "    'b')\r\n"
      "  object ppDetailBand1: TppDetailBand\r\n"
      "    mmHeight = 5000\r\n"
      "    object ppLabel1: TppLabel\r\n"
      "      Caption = 'x'\r\n"
      "      Gradient.Style = gsVertical\r\n"
      "      mmLeft = 1000\r\n"
      "    end\r\n"
      "    object ppCrossTab1: TppCrossTab\r\n"
      "      Style = 'Standard'\r\n"
      "      Picture.Data = {\r\n"
      "        0A54\r\n"
      "        FF00}\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object raCodeModule1: TraCodeModule\r\n"
      "  end\r\n"
      "end\r\n";
  TppReport r;
  r.LoadFromText(text);
  std::string once = r.SaveToText();
  for (const char* kept : {"  AutoStop = False\r\n", "  SomeFutureList = (\r\n    'a'\r\n    'b')\r\n",
                           "      Gradient.Style = gsVertical\r\n", "    object ppCrossTab1: TppCrossTab\r\n",
                           "      Picture.Data = {\r\n        0A54\r\n        FF00}\r\n",
                           "  object raCodeModule1: TraCodeModule\r\n  end\r\n"})
    EXPECT_NE(once.find(kept), std::string::npos) << kept << "\n" << once;
  // Property order is kept: the unknown Gradient.Style stays between Caption and mmLeft.
  EXPECT_LT(once.find("Caption = 'x'"), once.find("Gradient.Style"));
  EXPECT_LT(once.find("Gradient.Style"), once.find("mmLeft = 1000"));
  TppReport again;
  again.LoadFromText(once);
  EXPECT_EQ(again.SaveToText(), once);
}

TEST(TemplateText, MalformedTextsFailWithTheLine) {
  struct Case {
    const char* Text;
    const char* Says;
  } cases[] = {
      {"", "empty"},
      {"thing ppReport1: TppReport\r\nend\r\n", "line 1"},
      {"object ppReport1: TppReport\r\n  Caption 'x'\r\nend\r\n", "line 2"},
      {"object ppReport1: TppReport\r\n  object ppLabel1: TppLabel\r\n", "missing"},
      {"object ppReport1: TppReport\r\n  Lines = (\r\n  'a'\r\n", "past the end"},
      {"object Form1: TForm\r\nend\r\n", "not a report"},
      {"object ppReport1: TppReport\r\n  Columns = many\r\nend\r\n", "Columns"},
      // Saved without its name it would read as another object: ": :TppLabel" lost a colon a save.
      {"object ppReport1: TppReport\r\n  object : :TppLabel\r\n  end\r\nend\r\n", "line 2: an object's class may not hold \":\""},
  };
  for (const auto& c : cases) {
    TppReport r;
    try {
      r.LoadFromText(c.Text);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const ERptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
}

// 30,000 nested objects (600 KB) overflowed the stack while reading, writing and freeing the tree.
TEST(TemplateText, NestingIsBoundedWhenReadingAndWriting) {
  // Indented as the writer does up to the limit; past it without indents, as 30,000 levels are 600 KB.
  auto nested = [](int depth) {
    auto pad = [depth](int i) { return std::string(depth <= kMaxTemplateDepth ? static_cast<size_t>(i) * 2 : 0, ' '); };
    std::string text;
    for (int i = 0; i < depth; ++i) text += pad(i) + "object o" + std::to_string(i) + ": TppRegion\r\n";
    for (int i = depth; i-- > 0;) text += pad(i) + "end\r\n";
    return text;
  };
  auto deepest = TTemplateNode::Parse(nested(kMaxTemplateDepth));
  EXPECT_EQ(deepest->ToText(), nested(kMaxTemplateDepth));
  for (int depth : {kMaxTemplateDepth + 1, 30000}) {
    try {
      TTemplateNode::Parse(nested(depth));
      ADD_FAILURE() << depth << " levels read";
    } catch (const ERptError& e) {
      EXPECT_EQ(std::string(e.what()), "Template text, line 101: objects nested more than 100 deep") << depth;
    }
  }
  // A tree built deeper than the reader takes is refused by the writer too, and freed without recursion.
  TTemplateNode root;
  root.ClassName = "TppReport";
  TTemplateNode* at = &root;
  for (int i = 0; i < 100000; ++i) at = &at->AddChild("", "TppRegion");
  EXPECT_THROW(root.ToText(), ERptError);
}

// What the writer writes reads back as it was; what it could not, the reader refuses and the writer too.
TEST(TemplateText, PropertiesReadBackAsTheyWereWritten) {
  for (const char* name : {"object", "Inherited", "INLINE"}) {
    const std::string text = std::string("object ppReport1: TppReport\r\n  ") + name + "=d\r\nend\r\n";
    try {
      TTemplateNode::Parse(text);
      ADD_FAILURE() << name << " read";
    } catch (const ERptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Template text, line 2: a property may not be named \"") + name + "\"");
    }
    TTemplateNode node;
    node.ClassName = "TppReport";
    node.SetProp(name, "d");
    EXPECT_THROW(node.ToText(), ERptError) << name;
  }
  TTemplateNode empty;
  empty.ClassName = "TppReport";
  empty.SetProp("Caption", "");
  EXPECT_THROW(empty.ToText(), ERptError);
  // Names that only look alike stay properties.
  const std::string alike = "object ppReport1: TppReport\r\n  objects = 1\r\n  end = 2\r\n  inline.x = 3\r\nend\r\n";
  EXPECT_EQ(TTemplateNode::Parse(alike)->ToText(), alike);
}

// A paper width of 0 saved as 0 came back as the paper's 210000: the paper name, which sets the size, was
// written after it. Every property of the print set-up keeps its value over a save and a load.
TEST(TemplateText, PrintSetupSurvivesSaveAndLoad) {
  for (const char* given : {"PrintSetup.mmPaperWidth = 0", "PrintSetup.mmPaperHeight = 1000",
                            "PrintSetup.PaperName = 'Letter'\r\n  PrintSetup.mmPaperWidth = 100000"}) {
    SCOPED_TRACE(given);
    TppReport r;
    r.LoadFromText(std::string("object ppReport1: TppReport\r\n  ") + given + "\r\nend\r\n");
    const TppPrintSetup before = r.PrintSetup;
    const std::string saved = r.SaveToText();
    TppReport back;
    back.LoadFromText(saved);
    EXPECT_EQ(back.PrintSetup.mmPaperWidth, before.mmPaperWidth);
    EXPECT_EQ(back.PrintSetup.mmPaperHeight, before.mmPaperHeight);
    EXPECT_EQ(back.PrintSetup.PaperName, before.PaperName);
    EXPECT_EQ(back.SaveToText(), saved);
  }
}

TEST(TemplateText, ValueForms) {
  EXPECT_EQ(EncodeString("It's"), "'It''s'");
  EXPECT_EQ(EncodeString("a\r\nb"), "'a'#13#10'b'");
  EXPECT_EQ(EncodeString(""), "''");
  EXPECT_EQ(DecodeString("'a'#13#10'b' +\n'c'"), "a\r\nbc");
  EXPECT_EQ(DecodeString("#233"), "\xC3\xA9");
  EXPECT_THROW(DecodeString("'open"), ERptError);
  EXPECT_EQ(DecodeStringList("(\n'x'\n'y (z)')"), (std::vector<std::string>{"x", "y (z)"}));
  EXPECT_EQ(DecodeStringList("()"), std::vector<std::string>{});
  std::string bytes("\x00\xFF\x10", 3);
  EXPECT_EQ(DecodeBinary(EncodeBinary(bytes)), bytes);
  EXPECT_EQ(DecodeSet("[fsBold, fsUnderline]"), (std::vector<std::string>{"fsBold", "fsUnderline"}));
  std::string longText(200, 'q');
  EXPECT_EQ(DecodeString(EncodeString(longText)), longText);
  EXPECT_EQ(DecodeStringList(EncodeStringList({longText, "b"})), (std::vector<std::string>{longText, "b"}));
}

TEST(TemplateText, LoadKeepsTheReportsNameAndDefaultsWhatTheTemplateLeavesOut) {
  TppReport r;
  r.Name = "ppJobsheet";
  r.Columns = 4;
  r.PageLimit = 9;
  r.LoadFromText("object Whatever: TppReport\r\n  PrintSetup.PaperName = 'Legal'\r\nend\r\n");
  EXPECT_EQ(r.Name, "ppJobsheet");
  EXPECT_EQ(r.Columns, 1);
  EXPECT_EQ(r.PageLimit, 0);
  EXPECT_EQ(r.PrintSetup.mmPaperHeight, 355600);
}

TEST(TemplateText, FileNamesFromATemplateStayInTheOutputFolder) {
  TppReport r;
  r.OutputFolder = "/tmp/out";
  for (const char* bad : {"../x.pdf", "/etc/passwd", "a/../../x.pdf", "C:\\x.pdf", "..\\x.pdf"}) {
    r.LoadFromText(std::string("object ppReport1: TppReport\r\n  TextFileName = ") + EncodeString(bad) + "\r\nend\r\n");
    EXPECT_THROW(r.OutputFileName(), ERptError) << bad;
  }
  r.LoadFromText("object ppReport1: TppReport\r\n  TextFileName = 'quote.pdf'\r\nend\r\n");
  EXPECT_EQ(r.OutputFileName(), "/tmp/out/quote.pdf");
  r.SetTextFileName("/var/tmp/chosen.pdf");  // a name given by code is the caller's choice
  EXPECT_EQ(r.OutputFileName(), "/var/tmp/chosen.pdf");
}

}  // namespace

namespace {

// The rich-text component prints the text of the HTML the editor gives, as it prints that of RTF.
TEST(RichTextComponent, PrintsThePlainTextOfHtmlOrRtf) {
  TppRichText rich;
  rich.RichText = "<p>Dear <b>Customer</b>,</p><ul><li>first &amp; second</li></ul><p><a href=\"https://x\">terms</a></p>";
  EXPECT_EQ(rich.Text(), "Dear Customer,\n* first & second\nterms");
  rich.RichText = "{\\rtf1\\ansi {\\b bold}\\par next}";
  EXPECT_EQ(rich.Text(), "bold\nnext");
  // Plain text that merely starts with a bracket is no HTML.
  EXPECT_EQ(RichTextToPlainText("<none> given"), "<none> given");
}

}  // namespace
