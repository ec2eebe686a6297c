#include "areas/purchasing/po_rec_label.h"

#include "areas/purchasing/po_rec_hist.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace purchasing {

namespace {

using coreui::layout::Label;
using coreui::layout::Put;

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
  d.mmHeight = 5000;
  Field(d, pipeline, "REFERENCE", 0, 0, 30);
  Field(d, pipeline, "DESCRIPT", 32, 0, 70);
  Field(d, pipeline, "QTYR", 104, 0, 18);
  Field(d, pipeline, "UNIT", 124, 0, 12);
  Field(d, pipeline, "RPRICE", 138, 0, 20);
  Field(d, pipeline, "TRPRICE", 160, 0, 20);
  Field(d, pipeline, "LOCATION", 182, 0, 20);
}

TRptPORecLabel::TRptPORecLabel(ui::TComponent* owner) : ui::TForm(owner), plLabel("plPORecLabel", &qryLabel) {
  SetName("RptPORecLabel");
  ppPORecLabel.Name = "ppPORecLabel";
  ppPORecLabel.AddPipeline(&plLabel);
  ppPORecLabel.SetDataPipeline(&plLabel);
  rpt::TppBand& d = ppPORecLabel.DetailBand();
  d.mmHeight = 30000;
  Field(d, plLabel, "ITEMCODE", 2, 2, 60).Font.Size = 14;
  Field(d, plLabel, "DESCRIPT", 2, 10, 80);
  Label(d, "ppLblQty", "Qty:", 2, 16, 12);
  Field(d, plLabel, "QTY", 15, 16, 25);
  Label(d, "ppLblLocation", "Location:", 42, 16, 18);
  Field(d, plLabel, "ITEMLOC", 61, 16, 25);
  Field(d, plLabel, "DAT_", 2, 22, 40);
  Field(d, plLabel, "REFERENCE", 42, 22, 45);
}

bool TRptPORecLabel::OpenReceipt(double itemHUno) {
  qryLabel.Close();
  qryLabel.SQL.SetText("SELECT H.ITEMHUNO, H.ITEMCODE, I.DESCRIPT, H.ITEMLOC, H.QTY, H.DAT_, H.REFERENCE, "
                       "H.UNIQFORREC FROM ITEMH H LEFT JOIN ITEM I ON (I.ITEMCODE = H.ITEMCODE) WHERE H.ITEMHUNO = " +
                       core::SqlFloat(itemHUno));
  qryLabel.Open();
  return !qryLabel.Eof();
}

void TRptPORecLabel::ShowForReceipt(double itemHUno) {
  auto* form = ui::Create<TRptPORecLabel>(&ui::Application());
  try {
    if (form->OpenReceipt(itemHUno)) coreui::PrintReportTemplate(form->ppPORecLabel, "", {}, form);
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace purchasing
