/*
 * Holds the pages of a print and makes more of them from a page stream as they are asked for.
 * Page, GotoPage, LastPage and printing go through MakePages, which appends to pages_ and drops
 * source_ at the end of the report or at the first error. Printing first finishes the report, then
 * sends the kept pages to a device. The screen device collects pages itself and hands them to the
 * report as a new preview when its job ends.
 */
#include "platform/report/preview.h"

#include <algorithm>

#include "platform/report/archive_device.h"
#include "platform/report/page_stream.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"

namespace rpt {

TppPreview::TppPreview(std::vector<TppPage> pages, std::string documentName, TppReport* report)
    : pages_(std::move(pages)), documentName_(std::move(documentName)), report_(report) {}

TppPreview::TppPreview(std::unique_ptr<TppPageStream> source, std::string documentName, TppReport* report)
    : source_(std::move(source)), documentName_(std::move(documentName)), report_(report) {}

TppPreview::~TppPreview() = default;

// Const because reading a page may have to make it; the members it changes are mutable. An
// exception is kept in error_ and ends the generation, so viewing goes on with the pages made,
// while Generated raises it for printing.
bool TppPreview::MakePages(int count) const {
  while (source_ && PageCount() < count) {
    TppPage page;
    bool more = false;
    try {
      more = source_->Next(page);
    } catch (const std::exception& e) {
      error_ = e.what();
      if (error_.empty()) error_ = "The report could not be generated";
    } catch (...) {
      error_ = "The report could not be generated";
    }
    if (!more) {
      source_.reset();
      break;
    }
    pages_.push_back(std::move(page));
  }
  return PageCount() >= count;
}

void TppPreview::StopGeneration() { source_.reset(); }

void TppPreview::Generated() const {
  MakeAllPages();
  if (!error_.empty()) throw ERptError("The report could not be generated: " + error_);
}

void TppPreview::LastPage() {
  MakeAllPages();
  GotoPage(PageCount());
}

std::unique_ptr<TppPreview> TppPreview::FromArchiveFile(const std::string& path) {
  TppArchive a = ReadArchiveFile(path);
  return std::make_unique<TppPreview>(std::move(a.Pages), a.DocumentName, nullptr);
}

const TppPage& TppPreview::Page(int pageNo) const {
  MakePages(pageNo);
  if (pageNo < 1 || pageNo > PageCount())
    throw ERptError("The preview has no page " + std::to_string(pageNo) + " (pages 1 to " + std::to_string(PageCount()) + ")");
  return pages_[static_cast<size_t>(pageNo - 1)];
}

void TppPreview::GotoPage(int pageNo) {
  MakePages(pageNo);
  // The inner max keeps the upper bound at 1 when there are no pages, as clamp needs. In a report
  // of 5 pages, asking for 9 makes them all and goes to 5.
  int target = std::clamp(pageNo, 1, std::max(1, PageCount()));
  if (target == current_) return;
  current_ = target;
  if (OnPageChange) OnPageChange(*this);
}

void TppPreview::SetZoomPercentage(int percent) {
  zoom_ = std::clamp(percent, 10, 800);
  ZoomSetting = TppZoomSetting::zsPercentage;
}

double TppPreview::Scale(double viewWidthPx, double viewHeightPx) const {
  constexpr double kPxPerMm = 96.0 / 25.4;
  if (pages_.empty()) return kPxPerMm * zoom_ / 100.0;
  const TppPage& p = pages_[static_cast<size_t>(current_ - 1)];
  switch (ZoomSetting) {
    // A page of 210 by 297 mm in a view of 840 by 594 pixels gives min(4, 2) = 2, so that both
    // sides fit.
    case TppZoomSetting::zsWholePage: return std::min(viewWidthPx / p.WidthMm, viewHeightPx / p.HeightMm);
    case TppZoomSetting::zsPageWidth: return viewWidthPx / p.WidthMm;
    default: return kPxPerMm * zoom_ / 100.0;
  }
}

void TppPreview::PrintToDevice(TppDevice& device) {
  // A print or export of a failed report would be a file or job that looks whole and is not.
  Generated();
  TppJobInfo job;
  job.DocumentName = documentName_;
  job.Report = report_;
  // A preview read from an archive has no report, and its job keeps the defaults of TppJobInfo.
  if (report_) {
    job.Copies = report_->PrintSetup.Copies;
    job.Collation = report_->PrintSetup.Collation;
    job.PrintDateTime = report_->PrintDateTime();
  }
  device.StartJob(job);
  for (const auto& p : pages_) device.ReceivePage(p);
  device.EndJob();
}

void TppPreview::Print() {
  // Printed to a file from the print dialog: the pages go through the PDF device into it, this once.
  std::string toFile;
  // The swap empties the report's file name, so the next print goes to the printer again.
  if (report_ && report_->AllowPrintToFile) std::swap(toFile, report_->PrintToFileName);
  if (!toFile.empty()) {
    Export("PDFFile", toFile);
  } else {
    auto device = CreateDevice("Printer");
    PrintToDevice(*device);
  }
  if (OnPrint) OnPrint(*this);
}

void TppPreview::Export(const std::string& deviceName, const std::string& fileName) {
  auto device = CreateDevice(deviceName);
  device->FileName = fileName;
  PrintToDevice(*device);
}

void TppScreenDevice::StartJob(const TppJobInfo& job) {
  TppDevice::StartJob(job);
  pages_.clear();
}

void TppScreenDevice::EndJob() {
  auto preview = std::make_unique<TppPreview>(std::move(pages_), Job().DocumentName, Job().Report);
  pages_.clear();
  if (Job().Report) Job().Report->SetPreview(std::move(preview));
}

}  // namespace rpt
