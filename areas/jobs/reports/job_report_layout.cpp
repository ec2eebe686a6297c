/*
 * Puts labels, pipeline fields, sums and sub-reports on report bands, so a layout can be given as
 * lists of columns. Captions, fields and sums take the same column shape, but the first prints its
 * Text while the other two use Text as a field name. The sums keep the pipeline's address, so a
 * pipeline has to outlive the report that prints it.
 */
#include "areas/jobs/reports/job_report_layout.h"

#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace jobs::layout {

// The caption is 24 wide and the field starts 25 further right: an item at Left 10 has its caption
// from 10 to 34 and its field from 35.
void LabelledFields(rpt::TppBand& band, rpt::TppDBPipeline& pipe, const std::vector<TLabelled>& items, int width) {
  for (const TLabelled& i : items) {
    Label(band, i.LabelName, i.Caption, i.Left, i.Top, 24);
    Field(band, i.FieldName, pipe, i.Field, i.Left + 25, i.Top, width);
  }
}

void Captions(rpt::TppBand& band, int top, const std::vector<TColumn>& columns) {
  for (const TColumn& c : columns) Label(band, c.Name, c.Text, c.Left, top, c.Width).Font.Style |= rpt::fsBold;
}

void Fields(rpt::TppBand& band, rpt::TppDBPipeline& pipe, int top, const std::vector<TColumn>& columns) {
  for (const TColumn& c : columns) {
    auto& f = Field(band, c.Name, pipe, c.Text, c.Left, top, c.Width);
    if (c.Format) f.DisplayFormat = c.Format;
  }
}

// A column without a Format keeps the component's own display format.
void Sums(rpt::TppBand& band, rpt::TppDBPipeline& pipe, int top, const std::vector<TColumn>& columns) {
  for (const TColumn& c : columns) {
    auto& s = Put<rpt::TppDBCalc>(band, c.Name, c.Left, top, c.Width);
    s.DataPipeline = &pipe;
    s.DataPipelineName = pipe.Name;
    s.DataField = c.Text;
    if (c.Format) s.DisplayFormat = c.Format;
  }
}

// The stamp needs 43 to the right of stampLeft: at 210 the date and time run from 223 to 253,
// while "of" stands at 232 and the page count at 238.
void PageHeading(rpt::TppBand& band, const std::string& title, int stampLeft) {
  auto& t = Label(band, "ppLblTitle", title, 0, 0, 120);
  t.Font.Size = 14;
  t.Font.Style |= rpt::fsBold;
  Label(band, "ppLblPrintDate", "Date:", stampLeft, 0, 12);
  Put<rpt::TppSystemVariable>(band, "ppPrintDate", stampLeft + 13, 0, 30).VarType =
      static_cast<int>(rpt::TppVarType::vtDate);
  Label(band, "ppLblPrintTime", "Time:", stampLeft, 5, 12);
  Put<rpt::TppSystemVariable>(band, "ppPrintTime", stampLeft + 13, 5, 30).VarType =
      static_cast<int>(rpt::TppVarType::vtTime);
  Label(band, "ppLblPage", "Page:", stampLeft, 10, 12);
  Put<rpt::TppSystemVariable>(band, "ppPageNo", stampLeft + 13, 10, 8).VarType =
      static_cast<int>(rpt::TppVarType::vtPageNo);
  Label(band, "ppLblPageOf", "of", stampLeft + 22, 10, 5);
  Put<rpt::TppSystemVariable>(band, "ppPageCount", stampLeft + 28, 10, 8).VarType =
      static_cast<int>(rpt::TppVarType::vtPageCount);
}

rpt::TppChildReport& Block(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe, int width, int top) {
  rpt::TppChildReport& child = Put<rpt::TppSubReport>(band, name, 0, top, width).ChildReport();
  child.SetDataPipeline(&pipe);
  return child;
}

// It has no pipeline or field; the handler is attached by its name alone, so the two must agree.
rpt::TppVariable& PrintedNumber(rpt::TppBand& band, const std::string& name, const std::string& handler, int left,
                                int top, int width, const char* format) {
  auto& v = Put<rpt::TppVariable>(band, name, left, top, width);
  v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  v.DisplayFormat = format;
  v.SetEventName("OnPrint", handler);
  return v;
}

}  // namespace jobs::layout
