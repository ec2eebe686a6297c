/*
 * Looks up meanings and synonyms in a MyThes index and data pair. Open takes the first UTF-8 pair
 * it finds, and Lookup copies the library's C arrays into TMeaning values that the caller owns.
 * Until an Open succeeds, Lookup returns nothing.
 */
#include "platform/text/thesaurus.h"

#include <mythes.hxx>

#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace text {

struct TThesaurus::Impl {
  Impl(const std::string& idx, const std::string& dat) : thes(idx.c_str(), dat.c_str()) {}
  MyThes thes;
};

TThesaurus::TThesaurus() = default;
TThesaurus::~TThesaurus() = default;

bool TThesaurus::Open(const std::vector<std::string>& folders, const std::string& name) {
  impl_.reset();
  std::vector<std::string> all = folders;
  all.push_back("/usr/share/mythes");
  for (std::string folder : all) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string idx = folder + name + ".idx", dat = folder + name + ".dat";
    if (!os::FileExists(idx) || !os::FileExists(dat)) continue;
    auto impl = std::make_unique<Impl>(idx, dat);
    const char* encoding = impl->thes.get_th_encoding();
    // A pair in another encoding is passed over, since its strings would be handed out
    // unconverted; the next folder may still hold a fitting one.
    if (encoding == nullptr || !base::SameText(encoding, "UTF-8")) continue;
    impl_ = std::move(impl);
    return true;
  }
  return false;
}

std::vector<TMeaning> TThesaurus::Lookup(const std::string& word) const {
  std::vector<TMeaning> meanings;
  if (impl_ == nullptr || word.empty()) return meanings;
  const std::string key = base::LowerCase(base::Trim(word));
  mentry* entries = nullptr;
  const int count = impl_->thes.Lookup(key.c_str(), static_cast<int>(key.size()), &entries);
  for (int i = 0; i < count; ++i) {
    TMeaning m;
    if (entries[i].defn != nullptr) m.Definition = entries[i].defn;
    for (int s = 0; s < entries[i].count; ++s)
      if (entries[i].psyns[s] != nullptr) m.Synonyms.emplace_back(entries[i].psyns[s]);
    meanings.push_back(std::move(m));
  }
  // Must come after the copying: it frees the entries and the strings they point to.
  if (count > 0) impl_->thes.CleanUpAfterLookup(&entries, count);
  return meanings;
}

}  // namespace text
