#include "areas/purchasing/po_rec_label.h"

#include "areas/purchasing/po_rec_hist.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace purchasing {

namespace {

// Millimetres from the band's corner.
template <class T>
T& Put(rpt::TppBand& band, const std::string& name, int left, int top, int width) {
  T& c = band.Add<T>(name);
  c.mmLeft = left * 1000;
  c.mmTop = top * 1000;
  c.mmWidth = width * 1000;
  c.mmHeight = 4500;
  return c;
}

rpt::TppLabel& Text(rpt::TppBand& band, const std::string& name, const std::string& caption, int left, int top,
                    int width) {
  auto& l = Put<rpt::TppLabel>(band, name, left, top, width);
  l.Caption = caption;
  return l;
}

rpt::TppDBText& Field(rpt::TppBand& band, rpt::TppDBPipeline& pipe, const std::string& field, int left, int top,
                      int width) {
  auto& t = Put<rpt::TppDBText>(band, "ppDB" + field, left, top, width);
  t.SetDataPipeline(&pipe);
  t.DataPipelineName = pipe.Name;
  t.DataField = field;
  return t;
}

}  // namespace

void BuildGoodsReceivedNoteLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline) {
  report.SetDataPipeline(&pipeline);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 34000;
  Text(h, "ppLblTitle", "Goods Received Note", 0, 0, 90).Font.Size = 14;
  Text(h, "ppLblSupplier", "Supplier:", 0, 10, 25);
  Field(h, pipeline, "TRADINGNAME", 26, 10, 80);
  Text(h, "ppLblPONum", "PO No:", 120, 10, 25);
  Field(h, pipeline, "PONUM", 146, 10, 40);
  Text(h, "ppLblBatch", "Receipt No:", 120, 16, 25);
  Field(h, pipeline, "PORECEIPTNO", 146, 16, 40);
  Text(h, "ppLblDocRef", "Document No:", 0, 16, 25);
  Field(h, pipeline, "DOCREF", 26, 16, 80);
  Text(h, "ppLblItem", "Reference ID", 0, 28, 30);
  Text(h, "ppLblDescript", "Description", 32, 28, 70);
  Text(h, "ppLblQty", "Qty", 104, 28, 18);
  Text(h, "ppLblUnit", "UM", 124, 28, 12);
  Text(h, "ppLblPrice", "Unit Cost", 138, 28, 20);
  Text(h, "ppLblTotal", "Total", 160, 28, 20);
  Text(h, "ppLblLocation", "Location", 182, 28, 20);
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
  Text(d, "ppLblQty", "Qty:", 2, 16, 12);
  Field(d, plLabel, "QTY", 15, 16, 25);
  Text(d, "ppLblLocation", "Location:", 42, 16, 18);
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
