#pragma once
// The built-in layouts of the receiving forms: what prints when the Reports folder holds no template of that
// name.
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace purchasing {

// The goods received note laid out over the pipeline's PORECEIPTNO, PONUM, TRADINGNAME, REFERENCE, DESCRIPT,
// QTYR, UNIT, RPRICE, TRPRICE, LOCATION and DOCREF fields.
void BuildGoodsReceivedNoteLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline);

}  // namespace purchasing
