#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

class TppReport;
class TppPageStream;

enum class TppZoomSetting { zsWholePage, zsPageWidth, zsPercentage };
enum class TppWindowState { wsNormal, wsMinimized, wsMaximized };

// What the preview window shows: the pages of a print to "Screen" or of an archive file, the page being looked at,
// the zoom, and printing or exporting them again. The window itself comes with platform/qt; it reads this model
// and calls its operations.
class TppPreview {
 public:
  TppPreview(std::vector<TppPage> pages, std::string documentName, TppReport* report = nullptr);
  // Pages made as they are asked for: the first can be looked at before the last is made.
  TppPreview(std::unique_ptr<TppPageStream> source, std::string documentName, TppReport* report);
  ~TppPreview();
  static std::unique_ptr<TppPreview> FromArchiveFile(const std::string& path);

  // The pages made so far; all of them once Complete.
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const TppPage& Page(int pageNo) const;  // from 1, made when needed; raises ERptError outside the pages
  const std::vector<TppPage>& Pages() const { return pages_; }
  // Makes pages until `count` exist or the report ends; true when there are that many.
  bool MakePages(int count) const;
  void MakeAllPages() const { MakePages(INT32_MAX); }
  bool Complete() const { return !source_; }
  // Why generation stopped before its end (empty when it did not fail); the pages made before stay.
  const std::string& GenerationError() const { return error_; }
  // Stops making pages (the window closed); the report and its data may change afterwards.
  void StopGeneration();
  const std::string& DocumentName() const { return documentName_; }
  TppReport* Report() const { return report_; }

  int CurrentPage() const { return current_; }
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(current_ - 1); }
  void NextPage() { GotoPage(current_ + 1); }
  void LastPage();
  void GotoPage(int pageNo);  // held to the first and last page

  TppZoomSetting ZoomSetting = TppZoomSetting::zsWholePage;
  int ZoomPercentage() const { return zoom_; }
  void SetZoomPercentage(int percent);  // 10 to 800; switches to zsPercentage
  void ZoomIn() { SetZoomPercentage(zoom_ + 25); }
  void ZoomOut() { SetZoomPercentage(zoom_ - 25); }
  // Pixels per millimetre for a view of the given size at the zoom setting (96 pixels an inch at 100 %).
  double Scale(double viewWidthPx, double viewHeightPx) const;

  TppWindowState WindowState = TppWindowState::wsNormal;
  std::function<void(TppPreview&)> OnPageChange;

  // Printing from the preview sends the same pages to the printer (no new generation) with the report's copies.
  void Print();
  // Fired once Print has sent the pages to the printer; exports and other devices do not fire it.
  std::function<void(TppPreview&)> OnPrint;
  void PrintToDevice(TppDevice& device);
  void Export(const std::string& deviceName, const std::string& fileName);
  bool Closed() const { return closed_; }
  void Close() { closed_ = true; }

 private:
  void Generated() const;
  mutable std::vector<TppPage> pages_;
  mutable std::unique_ptr<TppPageStream> source_;
  mutable std::string error_;
  std::string documentName_;
  TppReport* report_;
  int current_ = 1;
  int zoom_ = 100;
  bool closed_ = false;
};

// "Screen": keeps the pages and gives the report its preview when the job ends (the report then fires
// OnPreviewFormCreate, where forms maximise it).
class TppScreenDevice : public TppDevice {
 public:
  std::string DeviceName() const override { return "Screen"; }
  void StartJob(const TppJobInfo& job) override;
  void ReceivePage(const TppPage& page) override { pages_.push_back(page); }
  void TakePage(TppPage&& page) override { pages_.push_back(std::move(page)); }
  void EndJob() override;

 private:
  std::vector<TppPage> pages_;
};

}  // namespace rpt
