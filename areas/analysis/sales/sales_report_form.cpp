/*
 * Builds the common window of the sales report forms and looks after the queries they register.
 * The constructor lays out the panels and buttons; derived forms add their criteria and supply
 * Print. Queries passed through AddQuery or OpenList are kept as pointers and closed together by
 * FormClose, which also runs just before destruction. The rest serves the printed report: texts
 * that repeat the criteria, and a grand total accumulated in a report variable.
 */
#include "areas/analysis/sales/sales_report_form.h"

#include "core/data/modules/vyx_dm.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace analysis {

TSalesReportForm::TSalesReportForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                                   const std::string& printCaption, const std::string& printName,
                                   const std::string& exitCaption, const std::string& exitName)
    : ui::TForm(owner) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  // With KeyPreview the form sees keys before the focused control, so Shift+F9 works wherever the
  // focus is.
  KeyPreview = true;
  SetBounds(0, 0, 640, 480);
  auto panel = [this](const char* panelName, int left, int width, int height, ui::TAlign align) {
    auto* p = ui::Create<ui::TPanel>(this);
    p->SetName(panelName);
    p->SetParent(this);
    p->SetBounds(left, 0, width, height);
    p->SetAlign(align);
    return p;
  };
  pnlButtons = panel("pnlButtons", 0, 640, 40, ui::TAlign::alBottom);
  pnlLeft = panel("pnlLeft", 0, 316, 440, ui::TAlign::alLeft);
  // alClient takes the room the bottom and left panels leave, so its given size is only a starting
  // value.
  pnlRight = panel("pnlRight", 316, 316, 440, ui::TAlign::alClient);
  auto button = [this](const std::string& buttonName, const std::string& text, int left) {
    auto* b = ui::Create<ui::TButton>(this);
    b->SetName(buttonName);
    b->SetParent(pnlButtons);
    b->SetCaption(text);
    b->SetBounds(left, 8, 84, 25);
    return b;
  };
  btnPrint = button(printName, printCaption, 440);
  // Print is pure virtual here; calling it from the click handler, never from this constructor,
  // lets it reach the derived form.
  btnPrint->OnClick = [this](ui::TComponent*) { Print(); };
  btnExit = button(exitName, exitCaption, 536);
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
}

// The queries are members of the derived forms, gone by the time this destructor runs: they are closed before.
TSalesReportForm::~TSalesReportForm() {
  if (OnForget) OnForget();
}

// Runs while the derived form and its query members are still whole. After a normal close, OnClose
// has already called FormClose, so that method must stand being called twice.
void TSalesReportForm::BeforeDestruction() {
  FormClose();
  ui::TForm::BeforeDestruction();
}

void TSalesReportForm::FormKeyDown(int& key, ui::TShiftState shift) {
  // 120 is the key code of F9. Shift must be the only modifier, so Ctrl+Shift+F9 passes through
  // untouched.
  if (!handlesKeys_ || key != 120 || shift != ui::ssShift) return;
  if (coreui::ScreenHooks().ShowPopMenuNow) coreui::ScreenHooks().ShowPopMenuNow(*this);
  // Zeroing the key marks it as handled, even when no help hook is installed.
  key = 0;
}

void TSalesReportForm::FormClose() { coreui::CloseOwnedDataSets(datasets_); }

// Only the address is stored, so the query must stay in place until the form has closed it.
db::TQuery& TSalesReportForm::AddQuery(db::TQuery& query) {
  query.SetDatabase(core::TDMVyx::GetJobDatabase());
  datasets_.push_back(&query);
  return query;
}

db::TDataSource* TSalesReportForm::OpenList(db::TQuery& query, db::TDataSource& source, const std::string& sql) {
  // The database must be set before the query opens, and registering it first means FormClose
  // covers it even if Open throws.
  AddQuery(query);
  query.Close();
  query.SQL = sql;
  query.Open();
  source.SetDataSet(&query);
  return &source;
}

// One date uses only start; end is ignored. A mode other than One or Some reads as all dates.
std::string DateEchoText(const std::string& mode, base::TDateTime start, base::TDateTime end) {
  if (mode == kModeOne) return "As of: " + base::ShortDateText(start);
  if (mode == kModeSome) return "From: " + base::ShortDateText(start) + " To: " + base::ShortDateText(end);
  return "All Dates";
}

std::string RangeEchoText(const std::string& label, const std::string& mode, const std::string& from,
                          const std::string& thru) {
  if (mode == kModeOne) return label + " " + from;
  if (mode == kModeSome) return label + " From: " + from + " To: " + thru;
  if (mode == kModeNone) return label + " None Item";
  return label + " ALL";
}

void TGrandTotal::Reset() {
  if (total_ != nullptr) total_->SetValue(base::Variant(0.0));
}

// Takes the value the sub-total shows: a total of 100.00 and a printed 25.50 give 125.50. A blank
// sub-total adds 0, and without a bound variable nothing happens.
void TGrandTotal::AddPrinted(rpt::TppCustomText& subTotal) {
  if (total_ == nullptr) return;
  const base::Variant printed = subTotal.Value();
  const double add = printed.IsNullOrEmpty() ? 0.0 : printed.AsFloat();
  total_->SetValue(base::Variant(Value() + add));
}

// An unbound or still empty variable reads as 0, so the first addition works even without a Reset.
double TGrandTotal::Value() const {
  if (total_ == nullptr) return 0.0;
  const base::Variant v = total_->Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace analysis
