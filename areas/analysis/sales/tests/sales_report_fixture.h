#pragma once
// A fresh company database with a program folder of its own, the report preview as the output, and the
// texts a printed report shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/db/dataset.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"

namespace analysis_tests {

class SalesReportTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    DbTest::TearDown();
  }
  void Exec(std::initializer_list<const char*> statements) {
    for (const char* sql : statements) Company().ExecuteImmediate(sql);
  }
  static std::vector<std::string> Column(db::TDataSet& data, const std::string& field) {
    std::vector<std::string> values;
    for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(field).AsString());
    data.First();
    return values;
  }
  static std::vector<double> Numbers(db::TDataSet& data, const std::string& field) {
    std::vector<double> values;
    for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(field).AsFloat());
    data.First();
    return values;
  }
  static std::vector<std::string> PrintedTexts(rpt::TppReport& report) {
    std::vector<std::string> texts;
    if (report.Preview() == nullptr) return texts;
    report.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : report.Preview()->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    return texts;
  }
  // The right edge of the farthest-reaching component of the report's bands below its heading, its groups' bands and
  // its sub-reports' bands, in millimetres from the left margin: a column ending past the margins cuts long values.
  static double BodyRightMm(const rpt::TppCustomReport& report, bool withHeading = false) {
    double right = 0;
    auto band = [&right](const rpt::TppBand& b) {
      for (const auto& c : b.Components()) {
        right = std::max(right, (c->mmLeft + c->mmWidth) / 1000.0);
        if (const auto* sub = dynamic_cast<const rpt::TppSubReport*>(c.get()))
          right = std::max(right, BodyRightMm(sub->ChildReport(), true));
      }
    };
    for (const auto& b : report.Bands())
      if (withHeading || b->BandType() != rpt::TppBandType::btHeader) band(*b);
    for (const auto& g : report.Groups()) {
      band(g->HeaderBand());
      band(g->FooterBand());
    }
    return right;
  }
  static double PrintableWidthMm(const rpt::TppReport& report) {
    const rpt::TppPrintSetup& paper = report.PrintSetup;
    return paper.PageWidthMm() - (paper.mmMarginLeft + paper.mmMarginRight) / 1000.0;
  }
  // How far the farthest-reaching printed text of any page lies past the page's right margin, in millimetres (0 or
  // less: every text ends inside it). The report must have been printed to the preview.
  static double PrintedPastRightMarginMm(rpt::TppReport& report) {
    double past = -1e9;
    if (report.Preview() == nullptr) {
      ADD_FAILURE() << report.Name << " was not printed";
      return 1e9;
    }
    report.Preview()->MakeAllPages();
    const double margin = report.PrintSetup.mmMarginRight / 1000.0;
    for (const rpt::TppPage& p : report.Preview()->Pages())
      for (const rpt::TDrawCommand& c : p.Commands)
        if (const auto* text = std::get_if<rpt::TDrawText>(&c))
          for (const rpt::TDrawTextLine& line : text->Lines)
            if (!line.Text.empty()) past = std::max(past, line.Left + line.Width - (p.WidthMm - margin));
    return past;
  }
  // Texts printed on one line that run into each other or stand less than 1 mm apart, as "left|right", over every
  // page.
  static std::vector<std::string> PrintedOverlaps(rpt::TppReport& report) {
    std::vector<std::string> overlaps;
    if (report.Preview() == nullptr) {
      ADD_FAILURE() << report.Name << " was not printed";
      return overlaps;
    }
    report.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : report.Preview()->Pages()) {
      std::vector<const rpt::TDrawTextLine*> lines;
      for (const rpt::TDrawCommand& c : p.Commands)
        if (const auto* text = std::get_if<rpt::TDrawText>(&c))
          for (const rpt::TDrawTextLine& line : text->Lines)
            if (!line.Text.empty()) lines.push_back(&line);
      for (const auto* a : lines)
        for (const auto* b : lines)
          if (a != b && std::abs(a->Baseline - b->Baseline) < 1.0 && a->Left <= b->Left &&
              a->Left + a->Width + 1.0 > b->Left)
            overlaps.push_back(a->Text + "|" + b->Text);
    }
    return overlaps;
  }
  // Three values of each line by ITEMHUNO (quantity, price and tax unless named).
  using Values = std::map<int, std::tuple<double, double, double>>;
  static Values ByLine(db::TDataSet& q, const char* first = "QTY", const char* second = "EXTPRICE",
                       const char* third = "TAX") {
    Values v;
    for (q.First(); !q.Eof(); q.Next())
      v[q.FieldByName("ITEMHUNO").AsInteger()] = {q.FieldByName(first).AsFloat(), q.FieldByName(second).AsFloat(),
                                                  q.FieldByName(third).AsFloat()};
    return v;
  }
  static void ExpectValues(const Values& got, const Values& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [line, values] : want) {
      ASSERT_TRUE(got.count(line)) << "line " << line;
      EXPECT_NEAR(std::get<0>(got.at(line)), std::get<0>(values), 1e-9) << "first value of line " << line;
      EXPECT_NEAR(std::get<1>(got.at(line)), std::get<1>(values), 1e-9) << "second value of line " << line;
      EXPECT_NEAR(std::get<2>(got.at(line)), std::get<2>(values), 1e-9) << "third value of line " << line;
    }
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  coreui_tests::TProgramFolder prog;
};

}  // namespace analysis_tests
