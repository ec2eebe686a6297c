/*
 * Builds the goods received note in code, with no template involved. The report is bound to the
 * pipeline first, then the header band receives the order's captions and values plus the column
 * headings, and the detail band receives one line of item fields. Headings and detail fields are
 * tied together only by equal left positions and widths.
 */
#include "areas/purchasing/po_rec_label.h"

#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace purchasing {

namespace {

using coreui::layout::Label;
using coreui::layout::Put;

// Derives the component name from the field, so PONUM becomes ppDBPONUM; placing one field twice
// would repeat a name.
rpt::TppDBText& Field(rpt::TppBand& band, rpt::TppDBPipeline& pipe, const std::string& field, int left, int top,
                      int width) {
  return coreui::layout::Field(band, "ppDB" + field, pipe, field, left, top, width);
}

}  // namespace

void BuildGoodsReceivedNoteLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline) {
  report.SetDataPipeline(&pipeline);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 34000;
  Label(h, "ppLblTitle", "Goods Received Note", 0, 0, 90).Font.Size = 14;
  Label(h, "ppLblSupplier", "Supplier:", 0, 10, 25);
  Field(h, pipeline, "TRADINGNAME", 26, 10, 80);
  Label(h, "ppLblPONum", "PO No:", 120, 10, 25);
  Field(h, pipeline, "PONUM", 146, 10, 40);
  Label(h, "ppLblBatch", "Receipt No:", 120, 16, 25);
  Field(h, pipeline, "PORECEIPTNO", 146, 16, 40);
  Label(h, "ppLblDocRef", "Document No:", 0, 16, 25);
  Field(h, pipeline, "DOCREF", 26, 16, 80);
  Label(h, "ppLblItem", "Reference ID", 0, 28, 30);
  Label(h, "ppLblDescript", "Description", 32, 28, 70);
  Label(h, "ppLblQty", "Qty", 104, 28, 18);
  Label(h, "ppLblUnit", "UM", 124, 28, 12);
  Label(h, "ppLblPrice", "Unit Cost", 138, 28, 20);
  Label(h, "ppLblTotal", "Total", 160, 28, 20);
  Label(h, "ppLblLocation", "Location", 182, 28, 20);
  rpt::TppBand& d = report.DetailBand();
  // Lefts and widths repeat the heading row above: Qty sits at 104, width 18, and so does QTYR.
  // Move both together.
  d.mmHeight = 5000;
  Field(d, pipeline, "REFERENCE", 0, 0, 30);
  Field(d, pipeline, "DESCRIPT", 32, 0, 70);
  Field(d, pipeline, "QTYR", 104, 0, 18);
  Field(d, pipeline, "UNIT", 124, 0, 12);
  Field(d, pipeline, "RPRICE", 138, 0, 20);
  Field(d, pipeline, "TRPRICE", 160, 0, 20);
  Field(d, pipeline, "LOCATION", 182, 0, 20);
}

}  // namespace purchasing
