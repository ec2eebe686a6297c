/*
 * Puts a chart on a single page and sends it to an output device. Pages builds the page from the
 * optional title and the commands of ChartCommands, and the public print, preview and export calls
 * all go through PrintToDevice.
 */
#include "platform/report/chart_link.h"

#include <algorithm>

#include "platform/report/chart_component.h"
#include "platform/report/report_error.h"

namespace rpt {

std::vector<TppPage> TChartLink::Pages() const {
  if (!Component) throw ERptError("The chart link has no chart to print");
  TppPage page;
  // The orientation decides, whichever way round the paper size is given: 210 by 297 in landscape
  // becomes 297 wide and 210 high.
  page.WidthMm = Landscape ? std::max(PaperWidthMm, PaperHeightMm) : std::min(PaperWidthMm, PaperHeightMm);
  page.HeightMm = Landscape ? std::min(PaperWidthMm, PaperHeightMm) : std::max(PaperWidthMm, PaperHeightMm);
  double left = MarginMm, top = MarginMm, width = page.WidthMm - 2 * MarginMm, height = page.HeightMm - 2 * MarginMm;
  if (!ReportTitle.empty()) {
    TDrawText title;
    title.Font.Size = 14;
    title.Font.Style = fsBold;
    title.Left = left;
    title.Top = top;
    title.Width = width;
    title.Height = LineHeightMm(title.Font);
    title.Alignment = TppTextAlignment::taCentered;
    TDrawTextLine line;
    line.Text = ReportTitle;
    line.Width = TextWidthMm(title.Font, ReportTitle);
    line.Left = left + (width - line.Width) / 2;
    line.Baseline = top + AscentMm(title.Font);
    title.Lines.push_back(line);
    page.Commands.push_back(title);
    top += title.Height + 4;
    // The chart starts 4 mm below the title and loses that same height, so its bottom edge stays
    // on the margin.
    height -= title.Height + 4;
  }
  // At least 1 mm of height is kept when the margins and title use up the page.
  for (auto& c : ChartCommands(*Component, left, top, width, std::max(1.0, height), Component->Name()))
    page.Commands.push_back(std::move(c));
  return {page};
}

void TChartLink::PrintToDevice(TppDevice& device) const {
  // Building the pages first means that a missing chart raises before a job is started and before
  // Component is used below.
  std::vector<TppPage> pages = Pages();
  TppJobInfo job;
  job.DocumentName = ReportTitle.empty() ? Component->Title.Text : ReportTitle;
  job.PrintDateTime = base::Now();
  device.StartJob(job);
  for (const auto& p : pages) device.ReceivePage(p);
  device.EndJob();
}

void TChartLink::Preview() const { PrintToDevice(*CreateDevice("Screen")); }

void TChartLink::Print() const { PrintToDevice(*CreateDevice("Printer")); }

void TChartLink::ExportToFile(const std::string& deviceName, const std::string& fileName) const {
  auto device = CreateDevice(deviceName);
  device->FileName = fileName;
  PrintToDevice(*device);
}

}  // namespace rpt
