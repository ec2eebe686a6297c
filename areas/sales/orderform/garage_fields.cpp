// The user-defined fields of orders and jobs on the order and job form: the header's slots and the list's
// columns laid out from the "Jobs" row of ADDFIELDS, and the pick-list check of restricted text fields.
#include "areas/sales/orderform/garage.h"

#include <algorithm>

#include "core/data/sql/table_lookup.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

namespace sales {

void TfrmJobs::ChangeLabels() {
  qryDisplayAddFields.Close();
  qryDisplayAddFields.Open();
  addFieldCount_ = core::GetAddFieldCount("Jobs");
  // Nothing shown here is hidden again: once hidden for a company without fields, the panel stays hidden.
  if (addFieldCount_ == 0) AFPanel->SetVisible(false);
  if (qryDisplayAddFields.IsEmpty()) return;
  const int slots = std::min(addFieldCount_, 6);
  for (int n = 1; n <= slots; ++n) {
    const std::string slot = std::to_string(n);
    const std::string label = qryDisplayAddFields.FieldByName("ADDFLABEL" + slot).AsString();
    lblAdditional[n - 1]->SetCaption(label);
    lblAdditional[n - 1]->SetVisible(true);
    const db::TField& type = qryDisplayAddFields.FieldByName("ADDFTYPE" + slot);
    if (!type.IsNull() && type.AsString() != "T") {
      dbDateF[n - 1]->SetVisible(true);
      grdBrowseADDATE[n - 1]->SetCaption(label);
      grdBrowseADDATE[n - 1]->SetVisible(true);
      continue;
    }
    if (qryDisplayAddFields.FieldByName("VALIDATEF" + slot).AsString() != "T") {
      dbeAdditional[n - 1]->SetVisible(true);
    } else {
      dbcValid[n - 1]->SetVisible(true);
      base::TStringList values;
      values.SetCommaText(qryDisplayAddFields.FieldByName("LISTF" + slot).AsString());
      dbcValid[n - 1]->Items().Clear();
      for (int i = 0; i < values.Count(); ++i) dbcValid[n - 1]->Items().Add(values[i]);
    }
    grdBrowseADFIELD[n - 1]->SetCaption(label);
    grdBrowseADFIELD[n - 1]->SetVisible(true);
  }
}

void TfrmJobs::dbcValid6Validate(TValidatedDBComboBox& editor, std::string& text, std::string& error, bool& accept) {
  text = base::Trim(text);
  if (text.empty() || editor.Items().IndexOf(text) >= 0) {
    accept = true;
    return;
  }
  accept = false;
  error = "\"" + text + "\"" + " is an invalid selection.  Pick a choice " + "from the list.";
}

}  // namespace sales
