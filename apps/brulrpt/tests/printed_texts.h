#pragma once
// The texts a report put on its preview pages, in drawing order, for the brulrpt report tests; and small
// pictures for the reports to print.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/docs/doc_store.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"

namespace brulrpt_test {

inline std::vector<std::string> Printed(rpt::TppReport& r) {
  std::vector<std::string> texts;
  if (r.Preview() == nullptr) return texts;
  r.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : r.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

inline bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The preview's pages, all made.
inline const std::vector<rpt::TppPage>& Pages(rpt::TppReport& r) {
  static const std::vector<rpt::TppPage> none;
  if (r.Preview() == nullptr) return none;
  r.Preview()->MakeAllPages();
  return r.Preview()->Pages();
}

// The index of the first page that shows the text; -1 for none.
inline int PageOf(const std::vector<rpt::TppPage>& pages, const std::string& text) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (Has(pages[i].Texts(), text)) return static_cast<int>(i);
  return -1;
}

// A grey PNG picture of 3 x 3 or 5 x 5 pixels written to `path`.
inline void WritePng(const std::string& path, int size) {
  static const char kThree[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x03\x08\x02\x00"
      "\x00\x00\xd9\x4a\x22\xe8\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\x68\x80\x01\x06\x2c\x2c\x00\xca\x9e\x0d"
      "\x81\xe3\x1c\x89\x02\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  static const char kFive[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x05\x08\x02\x00"
      "\x00\x00\x02\x0d\xb1\xb2\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\x68\x40\x05\x0c\x14\xf2\x01\xdc\x9b\x25"
      "\x81\xf7\xb3\x11\xbf\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  std::ofstream(path, std::ios::binary).write(size == 5 ? kFive : kThree, 71);
}

// A picture whose header gives it `width` x `height` pixels, which is all a report's layout reads of it; its
// pixels are the 5 x 5 picture's, so only the layout, not a decoder, may be given it.
inline void WriteSizedPng(const std::string& path, int width, int height) {
  WritePng(path, 5);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  const char size[8] = {static_cast<char>(width >> 24),  static_cast<char>(width >> 16),
                        static_cast<char>(width >> 8),   static_cast<char>(width),
                        static_cast<char>(height >> 24), static_cast<char>(height >> 16),
                        static_cast<char>(height >> 8),  static_cast<char>(height)};
  f.seekp(16);
  f.write(size, 8);
}

// A folder holding three.png (3 x 3 pixels) and five.png (5 x 5), removed with the document store's cache.
struct TPictureFolder {
  TPictureFolder() : Path(testing_support::MakeTempFolder("brulrpt-pictures")) {
    WritePng(Path + "/three.png", 3);
    WritePng(Path + "/five.png", 5);
    core::TDocStoreCache::GetInstance().Clear();
  }
  ~TPictureFolder() {
    core::TDocStoreCache::GetInstance().Clear();
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  // The picture of the folder stored in the document store; its row's id.
  double Store(const std::string& name, const std::string& description) {
    core::TFileSystem files;
    core::TDocStoreRecord stored(files);
    stored.SetDescription(description);
    stored.SetSourceFile(Path + "/" + name);
    stored.Save();
    return stored.Id();
  }
  std::string Path;
};

}  // namespace brulrpt_test
