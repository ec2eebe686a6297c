#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// Our archive file (.RAF): the generated pages as they are, compressed, so that a printed document can be shown
// and printed again later without the data it came from.
struct TppArchive {
  std::string DocumentName;
  std::vector<TppPage> Pages;
};
std::string EncodeArchive(const TppArchive& archive);
TppArchive DecodeArchive(const std::string& bytes);  // raises ERptError for a file that is not an archive
TppArchive ReadArchiveFile(const std::string& path);

class TppArchiveDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "ArchiveFile"; }

 protected:
  std::string Render(const std::vector<TppPage>& pages) override;
};

}  // namespace rpt
