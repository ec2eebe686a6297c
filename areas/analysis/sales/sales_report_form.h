#pragma once
// The sales report form: a fixed window that stays on top with its criteria groups in two columns, Print and
// Exit buttons and its own report; one instance per form class, brought back to the front when opened again.
// Also the echo of the criteria in a report's footer, the grand totals made of printed sub-totals and the
// display formats of the report layouts.
#include <functional>
#include <string>
#include <vector>

#include "areas/analysis/sales/report_criteria_groups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/components.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace analysis {

using coreui::layout::kMoneyFormat;
inline constexpr const char* kOpenOrderQtyFormat = "#,0.00;-#,0.00";
inline constexpr const char* kPercentFormat = "#,0.##%;-#,0.##%";

class TSalesReportForm : public ui::TForm {
 public:
  // The caption is the report's name; the buttons' captions and names are the form's.
  TSalesReportForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                   const std::string& printCaption = "&Print", const std::string& printName = "BitBtn1",
                   const std::string& exitCaption = "E&xit", const std::string& exitName = "BitBtn2");
  ~TSalesReportForm() override;
  void BeforeDestruction() override;

  ui::TPanel *pnlLeft, *pnlRight, *pnlButtons;
  ui::TButton *btnPrint, *btnExit;

  // Shift+F9: the field help of the control under the mouse.
  void FormKeyDown(int& key, ui::TShiftState shift);
  // Prints the report the criteria build; the same work on every press.
  virtual void Print() = 0;
  void BitBtn1Click() { Print(); }
  void BitBtn2Click() { Close(); }
  // The report the design flag opens in the designer.
  virtual rpt::TppReport& OwnReport() = 0;
  // Closes the list queries and data queries the form registered.
  void FormClose();
  // Called when the form goes, however it is freed: the single-instance reference forgets it.
  std::function<void()> OnForget;

 protected:
  // A query on the company database that the form closes when it closes.
  db::TQuery& AddQuery(db::TQuery& query);
  // A list query and its data source, opened over the SQL text (a program constant).
  db::TDataSource* OpenList(db::TQuery& query, db::TDataSource& source, const std::string& sql);
  bool handlesKeys_ = true;

 private:
  std::vector<db::TDataSet*> datasets_;
};

// Opens the form class's one instance: an open one is restored and brought to the front; a new one is shown,
// or with design opened in the report designer on its report and closed.
template <class T>
T*& OpenReportForm() {
  static T* open = nullptr;
  return open;
}

template <class T>
void ShowReportForm(bool design) {
  T*& open = OpenReportForm<T>();
  if (open != nullptr) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  T* form = ui::Create<T>(&ui::Application());
  open = form;
  form->OnClose = [form](ui::TComponent*, ui::TCloseAction& action) {
    form->FormClose();
    action = ui::TCloseAction::caFree;
    OpenReportForm<T>() = nullptr;
  };
  form->OnForget = [form] {
    if (OpenReportForm<T>() == form) OpenReportForm<T>() = nullptr;
  };
  if (design) {
    coreui::DesignReport(form->OwnReport(), "");
    form->Close();
  } else {
    form->Show();
  }
}

// The echo texts of a report's footer: "As of: <date>", "From: <start> To: <end>" or "All Dates"; and
// "<label> ALL", "<label> <value>" or "<label> From: <first> To: <last>".
std::string DateEchoText(const std::string& mode, base::TDateTime start, base::TDateTime end);
std::string RangeEchoText(const std::string& label, const std::string& mode, const std::string& from,
                          const std::string& thru);

// A grand total in a summary band: reset at the report's start, it adds the value each sub-total prints.
class TGrandTotal {
 public:
  explicit TGrandTotal(rpt::TppVariable* total = nullptr) : total_(total) {}
  void Bind(rpt::TppVariable* total) { total_ = total; }
  void Reset();
  void AddPrinted(rpt::TppCustomText& subTotal);
  double Value() const;

 private:
  rpt::TppVariable* total_;
};

}  // namespace analysis
