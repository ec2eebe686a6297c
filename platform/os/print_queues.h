#pragma once
// The paper bins of a print queue as the print system (CUPS) lists them, and the option of a print job that
// takes the paper from a bin named as printer set-ups store it ("Tray 2", "Manual Feed", "Upper").
#include <optional>
#include <string>
#include <vector>

namespace os {

struct TPaperBin {
  std::string Option;   // the job option that chooses it: the driver's "InputSlot", or "media-source"
  std::string Keyword;  // the option's value
  std::string Text;     // what the driver shows for it; the keyword when it shows nothing else
};

// The bins of the queue; empty when the print system is not there or does not know the queue.
std::vector<TPaperBin> PrinterPaperBins(const std::string& queue);

// The bin of `bins` a stored name means: the same keyword or text, letter case aside; then the same letters
// and digits ("Tray 2" is "tray-2"); then a standard name ("Upper", "Manual", "LargeCapacity" ...) by the
// keywords drivers give it. None for "Default", an empty name or a name that is none of them.
std::optional<TPaperBin> MatchPaperBin(const std::vector<TPaperBin>& bins, const std::string& name);

}  // namespace os
