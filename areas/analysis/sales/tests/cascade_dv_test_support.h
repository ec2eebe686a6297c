#pragma once
// What the tests of the cascading criteria screens share: check-list entries and ticks by exact text, leaving a
// group, and the rows of the grid screen a view opens.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "areas/analysis/sales/cascade_dv_frame.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace cascade_dv_test {

using Names = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

inline Names ListOf(const ui::TCheckListBox& list, bool tickedOnly = false) {
  Names names;
  for (int i = 0; i < list.Items().Count(); ++i)
    if (!tickedOnly || list.Checked(i)) names.push_back(list.Items().Strings(i));
  return names;
}

// Ticks the entry of exactly this text.
inline void Tick(ui::TCheckListBox& list, const std::string& entry) {
  for (int i = 0; i < list.Items().Count(); ++i)
    if (list.Items().Strings(i) == entry) return list.SetChecked(i, true);
  ADD_FAILURE() << "no entry " << entry;
}

// Moves the focus into the group and out of it again.
inline void Leave(analysis::TfrmCascadeDVFrame& f, ui::TWinControl* inside, ui::TWinControl* outside) {
  f.SetActiveControl(inside);
  f.SetActiveControl(outside);
}

inline void Detail(analysis::TfrmCascadeDVFrame& f) {
  f.rbDetail->SetChecked(true);
  f.btnNext->Click();
}

// Answers the grid screens a view opens with their rows, each field by its upper-cased name.
class TViewRows {
 public:
  explicit TViewRows(testing_support::TModalScript& modal) : modal_(modal) {}
  std::vector<Row> View(analysis::TfrmCascadeDVFrame& f) {
    rows_.clear();
    if (!answering_)
      modal_.On<coreui::TfrmDataViewGridScreen>([this](coreui::TfrmDataViewGridScreen& g) {
        viewName = g.Def()->Name;
        fieldNames.clear();
        for (int i = 0; i < g.Def()->GetFieldDefCount(); ++i) fieldNames.push_back(g.Def()->GetFieldDefs(i)->FieldName);
        columns.clear();
        for (int i = 0; i < g.qryDataView_.FieldCount(); ++i)
          columns.insert(base::UpperCase(g.qryDataView_.Fields(i).FieldName));
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next()) {
          Row r;
          for (int i = 0; i < g.qryDataView_.FieldCount(); ++i)
            r[base::UpperCase(g.qryDataView_.Fields(i).FieldName)] = g.qryDataView_.Fields(i).AsString();
          rows_.push_back(r);
        }
        g.btnClose->Click();
      });
    answering_ = true;
    f.btnView->Click();
    return rows_;
  }
  // Every field of the last definition is a column of its statement.
  void ExpectFieldsSelected() const {
    ASSERT_FALSE(fieldNames.empty());
    for (const std::string& f : fieldNames) EXPECT_TRUE(columns.count(base::UpperCase(f))) << viewName << " " << f;
  }

  std::string viewName;
  Names fieldNames;
  std::set<std::string> columns;

 private:
  testing_support::TModalScript& modal_;
  std::vector<Row> rows_;
  bool answering_ = false;
};

inline Names Column(const std::vector<Row>& rows, const std::string& field) {
  Names values;
  for (const Row& r : rows) values.push_back(r.at(field));
  return values;
}
inline double Num(const Row& r, const std::string& field) { return std::stod(r.at(field)); }
inline const Row& RowOf(const std::vector<Row>& rows, const std::string& field, const std::string& value) {
  for (const Row& r : rows)
    if (r.at(field) == value) return r;
  static const Row none;
  ADD_FAILURE() << "no row with " << field << " " << value;
  return none;
}

}  // namespace cascade_dv_test
