#pragma once
// The rows a data view's grid screen opens on, each as "FIELD=value" pairs, with the statement; the screen is
// closed once read.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/ui_script.h"

namespace analysis_tests {

struct TGridRows {
  std::vector<std::string> Rows;
  std::string Sql;
  int Views = 0;

  // Answers every grid screen; more, when given, reads the screen's query before it closes.
  void Capture(testing_support::TModalScript& modal, const std::vector<std::string>& fields,
               std::function<void(db::TQuery&)> more = {}) {
    modal.On<coreui::TfrmDataViewGridScreen>([this, fields, more](coreui::TfrmDataViewGridScreen& g) {
      ++Views;
      Rows.clear();
      Sql = g.qryDataView_.SQL.Text();
      for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next()) {
        std::string row;
        for (const std::string& f : fields)
          row += (row.empty() ? "" : " ") + f + "=" + g.qryDataView_.FieldByName(f).AsString();
        Rows.push_back(row);
      }
      if (more) more(g.qryDataView_);
      g.btnClose->Click();
    });
  }
};

}  // namespace analysis_tests
