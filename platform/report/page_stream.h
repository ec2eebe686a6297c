#pragma once
#include <memory>

#include "platform/report/device.h"

namespace rpt {

class TppReport;

// A report's pages one at a time, each made when it is asked for: generation runs on a stack of its own and stops
// after every page until the next is wanted, on the caller's thread (event handlers and data access stay where
// they always run). The report and its data must stay as they are while the stream lives. Dropping an unfinished
// stream unwinds the generation, as a cancelled print would.
class TppPageStream {
 public:
  explicit TppPageStream(TppReport& report);
  ~TppPageStream();
  TppPageStream(const TppPageStream&) = delete;
  TppPageStream& operator=(const TppPageStream&) = delete;

  // The next page; false when the report has no more. Raises what generation raised (once; then it is finished).
  bool Next(TppPage& page);
  bool Finished() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// A device the report hands itself to instead of pushing pages: the Qt preview window, which pulls its pages
// through a stream while it is open. Print returns when the device is done with the report.
class TppOnDemandDevice : public TppDevice {
 public:
  void ReceivePage(const TppPage&) override {}
  virtual void Present(TppReport& report) = 0;
};

}  // namespace rpt
