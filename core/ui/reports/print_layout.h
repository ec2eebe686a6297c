#pragma once
// Placing the components of the layouts the print forms build in code (millimetres from the band's corner).
#include <initializer_list>
#include <string>

#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"

namespace coreui::layout {

// Money amounts as the printed forms show them.
inline constexpr const char* kMoneyFormat = "$#,0.00;-$#,0.00";

template <class T>
T& Put(rpt::TppBand& band, const std::string& name, int left, int top, int width) {
  T& c = band.Add<T>(name);
  c.mmLeft = left * 1000;
  c.mmTop = top * 1000;
  c.mmWidth = width * 1000;
  c.mmHeight = 4500;
  return c;
}

inline rpt::TppLabel& Label(rpt::TppBand& band, const std::string& name, const std::string& caption, int left,
                            int top, int width) {
  auto& l = Put<rpt::TppLabel>(band, name, left, top, width);
  l.Caption = caption;
  return l;
}

inline rpt::TppDBText& Field(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe,
                             const std::string& field, int left, int top, int width) {
  auto& t = Put<rpt::TppDBText>(band, name, left, top, width);
  t.DataPipeline = &pipe;
  t.DataPipelineName = pipe.Name;
  t.DataField = field;
  return t;
}

// Fields one under the other (an address block), each named prefix + field; returns the top below the last.
inline int FieldColumn(rpt::TppBand& band, const std::string& prefix, rpt::TppDBPipeline& pipe,
                       std::initializer_list<const char*> fields, int left, int top, int width, int step = 4) {
  for (const char* f : fields) {
    Field(band, prefix + f, pipe, f, left, top, width);
    top += step;
  }
  return top;
}

}  // namespace coreui::layout
