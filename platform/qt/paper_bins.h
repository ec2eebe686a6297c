#pragma once
// Paper bins by the names printer set-ups store ("Upper", "Manual" ...) and Qt's paper sources.
#include <QPrinter>
#include <string>

#include "platform/base/strings.h"

namespace qtui {

struct TPaperBin {
  const char* Name;
  QPrinter::PaperSource Source;
};

inline constexpr TPaperBin kPaperBins[] = {
    {"Upper", QPrinter::Upper},         {"OnlyOne", QPrinter::OnlyOne},
    {"Lower", QPrinter::Lower},         {"Middle", QPrinter::Middle},
    {"Manual", QPrinter::Manual},       {"Envelope", QPrinter::Envelope},
    {"EnvelopeManual", QPrinter::EnvelopeManual}, {"Auto", QPrinter::Auto},
    {"Tractor", QPrinter::Tractor},     {"SmallFormat", QPrinter::SmallFormat},
    {"LargeFormat", QPrinter::LargeFormat}, {"LargeCapacity", QPrinter::LargeCapacity},
    {"Cassette", QPrinter::Cassette},   {"FormSource", QPrinter::FormSource}};

// Sets the bin a name gives; "Default" and unknown names leave the printer's own choice.
inline void SetPaperBin(QPrinter& printer, const std::string& name) {
  const std::string bin = base::Trim(name);
  if (base::SameText(bin, "Default")) return;
  for (const TPaperBin& b : kPaperBins)
    if (base::SameText(b.Name, bin)) printer.setPaperSource(b.Source);
}

// The name of the printer's bin; "Default" when it is the printer's own choice.
inline std::string PaperBinName(const QPrinter& printer) {
  for (const TPaperBin& b : kPaperBins)
    if (b.Source == printer.paperSource() && b.Source != QPrinter::Auto) return b.Name;
  return "Default";
}

}  // namespace qtui
