#pragma once
// Address and shipping labels from the template files of the Reports folder: for one record, or for the rows of
// the list a screen shows (its query and its filter row), or a shipment's labels with their number.
#include <string>

#include "core/data/tables/mem_table.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

struct TLabelKind {
  std::string Kind, Table, KeyColumn, Template;
  bool Inventory = false;
};
// The table, key column and template of a record kind; false for a kind labels do not know.
bool FindLabelKind(const std::string& kind, TLabelKind& found);

// Where the keyword stands in text as a word (case aside): after a blank, ")" or line break and before a blank,
// "(" or line break. The index of the character before it; npos when absent.
size_t FindKeyword(const std::string& text, const std::string& keyword);
// The label rows of the kind's table after the caller's list query (empty: the whole table), with the key
// condition (parameter KeyVal) when withKey.
std::string LabelQuerySql(const TLabelKind& kind, const std::string& listSql, bool withKey);

class TfrmPrtLbls : public coreui::TVyxForm {
 public:
  explicit TfrmPrtLbls(ui::TComponent* owner = nullptr);
  ~TfrmPrtLbls() override;

  ui::TGroupBox* gbOptions;
  ui::TLabel* lblNumber;
  ui::TSpinEdit* sedtLabels;
  ui::TButton *btnEdit, *btnPrint, *btnClose;
  ui::TCheckBox* cbPreview;
  db::TQuery qryMain_{"qryMain_"};
  rpt::TppDBPipeline ppMain{"ppMain", &qryMain_};
  core::TMemTable tbItemChar_{"tbItemChar_"};
  rpt::TppDBPipeline ppItemChar{"ppItemChar", &tbItemChar_};
  rpt::TppReport Labels;

  // What the window shows for the request: the label rows opened, the number of labels, the controls the kind
  // uses. copy: the request's rows copied, positioned on its record, or none.
  void Prepare(const coreui::TPrintLabelsRequest& request, const TLabelKind& kind, db::TDataSet* copy);
  const TLabelKind& Kind() const { return kind_; }
  void PrintClick();
  void EditClick();

 private:
  void BuildLayout();
  void OpenLabelRows(const coreui::TPrintLabelsRequest& request);
  TLabelKind kind_;
};

// Opens the window for the request (or, design only, the designer on the kind's template); a kind labels do
// not know does nothing.
void PrintLabels(const coreui::TPrintLabelsRequest& request);
// Installs PrintLabels behind coreui::PrintLabels and the shipment label's design command.
void InstallPrintLabels();

}  // namespace reports
