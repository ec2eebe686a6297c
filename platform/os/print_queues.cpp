/*
 * Lists the paper bins of a CUPS queue and finds the one a stored name means. PrinterPaperBins
 * reads the queue's PPD first and asks for the IPP attributes only when that yields no bins; each
 * bin carries the job option its keyword belongs to. MatchPaperBin works on such a list alone,
 * without contacting the print system.
 */
#include "platform/os/print_queues.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <cctype>
#include <initializer_list>

#include "platform/base/strings.h"

namespace os {

namespace {

// The driver description (PPD) of the queue; its reading functions are marked as going away in a later
// version of the print system, and are what it offers today for a driver's own texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::vector<TPaperBin> DriverBins(const std::string& queue) {
  std::vector<TPaperBin> bins;
  // cupsGetPPD leaves the description in a temporary file that the caller has to delete, hence the
  // unlink below even when it cannot be parsed.
  const char* file = cupsGetPPD(queue.c_str());
  if (!file) return bins;
  if (ppd_file_t* ppd = ppdOpenFile(file)) {
    if (ppd_option_t* slot = ppdFindOption(ppd, "InputSlot"))
      for (int i = 0; i < slot->num_choices; ++i) {
        const ppd_choice_t& choice = slot->choices[i];
        bins.push_back({"InputSlot", choice.choice, choice.text[0] ? choice.text : choice.choice});
      }
    ppdClose(ppd);
  }
  unlink(file);
  return bins;
}
#pragma GCC diagnostic pop

std::vector<TPaperBin> IppBins(const std::string& queue) {
  std::vector<TPaperBin> bins;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) return bins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t* sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
      for (int i = 0; i < ippGetCount(sources); ++i) {
        const char* keyword = ippGetString(sources, i, nullptr);
        // Null for a value that is not a string, which leaves no keyword to offer.
        if (!keyword) continue;
        const char* text = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
        bins.push_back({"media-source", keyword, text && *text ? text : keyword});
      }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return bins;
}

// Reduces a name to a comparable form: "Manual Feed" and "manual_feed" both become "manualfeed".
std::string LettersAndDigits(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  return out;
}

// Standard bin names with the keywords (letters and digits only) drivers and the print system give them.
struct TStandardBin {
  const char* Name;
  std::initializer_list<const char*> Keywords;
};
// Keywords are compared with what LettersAndDigits returns, so they must be lower case without
// blanks or signs. One may stand in several rows, as "auto" does, because the row is chosen by its
// name.
const TStandardBin kStandardBins[] = {
    {"Upper", {"upper", "top"}},
    {"OnlyOne", {"onlyone", "main", "auto"}},
    {"Lower", {"lower", "bottom"}},
    {"Middle", {"middle", "center"}},
    {"Manual", {"manual", "manualfeed", "bypasstray", "multipurpose", "mptray"}},
    {"Envelope", {"envelope", "envelopefeeder"}},
    {"EnvelopeManual", {"envelopemanual", "manualenvelope", "envmanual"}},
    {"Auto", {"auto", "automatic", "autoselect"}},
    {"Tractor", {"tractor", "tractorfeed"}},
    {"SmallFormat", {"smallformat"}},
    {"LargeFormat", {"largeformat"}},
    {"LargeCapacity", {"largecapacity", "highcapacity", "lcf"}},
    {"Cassette", {"cassette", "cassette1"}},
    {"FormSource", {"formsource"}},
};

}  // namespace

std::vector<TPaperBin> PrinterPaperBins(const std::string& queue) {
  if (base::Trim(queue).empty()) return {};
  std::vector<TPaperBin> bins = DriverBins(queue);
  return bins.empty() ? IppBins(queue) : bins;
}

std::optional<TPaperBin> MatchPaperBin(const std::vector<TPaperBin>& bins, const std::string& name) {
  const std::string wanted = base::Trim(name);
  if (wanted.empty() || base::SameText(wanted, "Default")) return std::nullopt;
  // Each pass covers the whole list before a looser one starts, so an exact match late in the list
  // beats a loose one early in it.
  for (const TPaperBin& bin : bins)
    if (base::SameText(bin.Keyword, wanted) || base::SameText(bin.Text, wanted)) return bin;
  const std::string plain = LettersAndDigits(wanted);
  // A name of signs alone, such as "--", would otherwise equal a bin whose text also reduces to
  // nothing.
  if (plain.empty()) return std::nullopt;
  for (const TPaperBin& bin : bins)
    if (LettersAndDigits(bin.Keyword) == plain || LettersAndDigits(bin.Text) == plain) return bin;
  for (const TStandardBin& standard : kStandardBins) {
    if (LettersAndDigits(standard.Name) != plain) continue;
    // Keyword order outranks bin order: for "LargeCapacity" and the bins "LCF", "HighCapacity" the
    // second is chosen, as "highcapacity" stands before "lcf".
    for (const char* keyword : standard.Keywords)
      for (const TPaperBin& bin : bins)
        if (LettersAndDigits(bin.Keyword) == keyword) return bin;
  }
  return std::nullopt;
}

}  // namespace os
