#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"
#include "platform/ui/drawing/chart.h"

namespace rpt {

// Prints a screen's chart on a page of its own, as it shows on screen: an optional report title over it and the
// chart filling the printable area. Preview goes to the "Screen" device, Print to the "Printer".
class TChartLink {
 public:
  ui::TChart* Component = nullptr;
  std::string ReportTitle;
  bool Landscape = true;
  double PaperWidthMm = 210, PaperHeightMm = 297, MarginMm = 12.7;

  std::vector<TppPage> Pages() const;  // raises ERptError without a chart
  void PrintToDevice(TppDevice& device) const;
  void Preview() const;
  void Print() const;
  void ExportToFile(const std::string& deviceName, const std::string& fileName) const;
};

}  // namespace rpt
