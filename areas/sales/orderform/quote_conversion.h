#pragma once
// A quote and the sales order made from it are one JOBS row: the conversion and the way back change its status,
// flags, source and dates and re-date or re-mark its lines; nothing is copied and no number is drawn. Each runs in
// one transaction and leaves the row as it was when a statement fails (the error passes to the caller).
#include <string>

#include "core/data/jobs/job_status_rules.h"

namespace sales {

// "ORDERED", ISQUOTE 'F', QUOTEOUT 0, source 2 and the server's date as the conversion, order and creation dates;
// every line re-dated from the later of its required date and that date, with an audit event for each line whose
// required date moved.
void ConvertQuoteToOrder(const std::string& jobNo);
// "QUOTED", ISQUOTE 'T', the company's default letter style, source 0 and no conversion dates; lines source 0.
void ConvertOrderToQuote(const std::string& jobNo);
// Whether material was issued to the job or quantities completed on it (DETLENTR rows): the jobs' own rule.
using core::JobHasDetlEntrRecs;

}  // namespace sales
