/*
 * Places the standard parts of a sales report in code: page set-up, title band, groups, column
 * labels, fields and sums. SetUpReport ties the report to its pipeline and fixes the orientation,
 * which AddReportHeader later reads to decide where the date and page go. The row helpers turn
 * small tables of names, positions and formats into report components on a band. Positions are
 * whole millimetres, while band heights and margins are held in thousandths.
 */
#include "areas/analysis/sales/sales_report_layout.h"

#include <algorithm>

#include "areas/reports/forms/job_report_layout.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/strings.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

void SetUpReport(rpt::TppReport& report, const std::string& name, rpt::TppDBPipeline& pipeline, bool landscape) {
  report.Name = name;
  // Two passes let the heading print a page total, which is known only after the whole report has
  // been laid out once.
  report.PassSetting = 1;
  // Portrait writes nothing, so the orientation the report already has stays.
  if (landscape) report.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report.AddPipeline(&pipeline);
  report.SetDataPipeline(&pipeline);
}

void AddReportHeader(rpt::TppBand& header, const std::string& title, TPageCaption page) {
  constexpr int kStampWidth = 60;
  // The date and page stand at the right, inside the margins on a portrait page too. A page laid out on A4 or
  // Letter prints on the company's paper, either of the two, so they fit the narrower.
  int left = 200;
  // A band that belongs to no report gives no paper to measure, and the stamp stays at 200 mm.
  if (const rpt::TppCustomReport* report = header.Report()) {
    const rpt::TppPrintSetup& paper = report->PrintSetup;
    double width = paper.PageWidthMm();
    if (base::SameText(paper.PaperName, "A4") || base::SameText(paper.PaperName, "Letter")) {
      const bool landscape = paper.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape);
      for (const char* name : {"A4", "Letter"}) {
        int w = 0, h = 0;
        // PaperSize gives thousandths of a millimetre for the upright sheet, so landscape takes
        // the height as width. Portrait yields A4's 210 mm, landscape Letter's 279.4 mm.
        if (rpt::PaperSize(name, w, h)) width = std::min(width, (landscape ? h : w) / 1000.0);
      }
    }
    const double printable = width - (paper.mmMarginLeft + paper.mmMarginRight) / 1000.0;
    // With margins of 6.35 mm a side, portrait gives 210 - 12.7 = 197.3, cut to 197, less 60 =
    // 137. Landscape gives 266 - 60 = 206, so the limit of 200 holds.
    left = std::min(left, static_cast<int>(printable) - kStampWidth);
  }
  Label(header, "ppLblTitle", title, 0, 0, 120).Font.Size = 14;
  if (page == TPageCaption::LabelledStamp) {
    // The labelled stamp starts 10 mm further left and brings its own date, time and page, hence
    // the early return.
    reports::PrintStamp(header, left - 10);
    return;
  }
  auto& date = Put<rpt::TppSystemVariable>(header, "ppPrintDate", left, 0, kStampWidth);
  date.VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  if (page == TPageCaption::PageSetDescription) {
    Put<rpt::TppSystemVariable>(header, "ppPageDesc", left, 5, kStampWidth).VarType =
        static_cast<int>(rpt::TppVarType::vtPageSetDesc);
    return;
  }
  Label(header, "ppLblPage", "Page:", left, 5, 14);
  // The value begins 15 mm in and is 15 mm narrower, so label and number together keep to the
  // stamp's 60 mm.
  Put<rpt::TppSystemVariable>(header, "ppPageNo", left + 15, 5, kStampWidth - 15).VarType =
      static_cast<int>(rpt::TppVarType::vtPageSet);
}

rpt::TppBand& SizedBand(rpt::TppBand& band, int heightMm) {
  // A height of 25 mm is stored as 25000.
  band.mmHeight = heightMm * 1000;
  return band;
}

rpt::TppBand& AddTitleBand(rpt::TppReport& report, const std::string& title, int heightMm, TPageCaption page) {
  rpt::TppBand& header = SizedBand(report.HeaderBand(), heightMm);
  AddReportHeader(header, title, page);
  return header;
}

rpt::TppBand& SetUpTitledReport(rpt::TppReport& report, const std::string& name, rpt::TppDBPipeline& pipeline,
                                bool landscape, const std::string& title, int headerMm, TPageCaption page) {
  // Must come before the title band, because the header's position depends on the orientation set
  // here.
  SetUpReport(report, name, pipeline, landscape);
  return AddTitleBand(report, title, headerMm, page);
}

rpt::TppGroup& AddHeadedGroup(rpt::TppReport& report, const std::string& name, const std::string& field,
                              int headerMm) {
  rpt::TppGroup& group = report.AddGroup(name, field);
  SizedBand(group.HeaderBand(), headerMm);
  return group;
}

void AddColumnLabels(rpt::TppBand& band, int top, const std::vector<TColumnLabel>& labels) {
  for (const TColumnLabel& l : labels) Label(band, l.Name, l.Caption, l.Left, top, l.Width);
}

void AddFieldRow(rpt::TppBand& band, rpt::TppDBPipeline& pipeline, int top, const std::vector<TColumnField>& fields) {
  // Field returns the new component, so the format can be set on it directly.
  for (const TColumnField& f : fields)
    Field(band, f.Name, pipeline, f.Field, f.Left, top, f.Width).DisplayFormat = f.Format;
}

void AddGroupHeading(rpt::TppBand& header, rpt::TppDBPipeline& pipeline, const std::vector<TCaptionedField>& captions,
                     const std::vector<TColumnLabel>& columns) {
  // Captions and values share the top row of the band; the caller chooses the left positions so
  // that they do not overlap.
  for (const auto& [caption, value] : captions) {
    Label(header, caption.Name, caption.Caption, caption.Left, 0, caption.Width);
    Field(header, value.Name, pipeline, value.Field, value.Left, 0, value.Width).DisplayFormat = value.Format;
  }
  AddColumnLabels(header, 6, columns);
}

void AddSumRow(rpt::TppBand& band, rpt::TppDBPipeline& pipeline, int top, const std::vector<TColumnField>& sums,
               const std::string& resetGroup) {
  for (const TColumnField& s : sums) {
    // Each sum is calculated by the report engine as it prints; the band it sits on decides where
    // the result appears, resetGroup when it starts again from zero.
    auto& calc = Put<rpt::TppDBCalc>(band, s.Name, s.Left, top, s.Width);
    calc.DataPipeline = &pipeline;
    calc.DataPipelineName = pipeline.Name;
    calc.DataField = s.Field;
    calc.ResetGroup = resetGroup;
    calc.DisplayFormat = s.Format;
  }
}

}  // namespace analysis
