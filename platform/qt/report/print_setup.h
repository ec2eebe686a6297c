#pragma once
// What a report's printer set-up asks of one print job beyond its paper: copies, collation, two-sided printing
// and the paper bin, given to the job the print system (CUPS) runs.
#include <QPrinter>
#include <string>

#include "platform/report/report.h"

namespace qtui {

// Copies (at least one), collation, two-sided printing (the set-up's Duplex: 1 flips on the short edge, 2 on
// the long edge) and the bin. The bin is looked up among the queue's own bins (its driver's input slots, or
// the media sources the print system lists), by keyword, text or standard name, and goes to the job as that
// option; a printer that lists none, or a file, takes the standard names Qt knows. "Default" leaves the
// printer's choice.
void ApplyPrintSetup(QPrinter& printer, const rpt::TppPrintSetup& setup, int copies, bool collation);

// A job option of a printer of the print system, as its name and value; the same name again replaces it.
void SetPrintJobOption(QPrinter& printer, const std::string& name, const std::string& value);

}  // namespace qtui
