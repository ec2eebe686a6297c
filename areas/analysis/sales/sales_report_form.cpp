#include "areas/analysis/sales/sales_report_form.h"

#include "core/data/modules/vyx_dm.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"

namespace analysis {

TSalesReportForm::TSalesReportForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                                   const std::string& printCaption, const std::string& printName,
                                   const std::string& exitCaption, const std::string& exitName)
    : ui::TForm(owner) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  KeyPreview = true;
  SetBounds(0, 0, 640, 480);
  pnlButtons = ui::Create<ui::TPanel>(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetParent(this);
  pnlButtons->SetBounds(0, 0, 640, 40);
  pnlButtons->SetAlign(ui::TAlign::alBottom);
  pnlLeft = ui::Create<ui::TPanel>(this);
  pnlLeft->SetName("pnlLeft");
  pnlLeft->SetParent(this);
  pnlLeft->SetBounds(0, 0, 316, 440);
  pnlLeft->SetAlign(ui::TAlign::alLeft);
  pnlRight = ui::Create<ui::TPanel>(this);
  pnlRight->SetName("pnlRight");
  pnlRight->SetParent(this);
  pnlRight->SetBounds(316, 0, 316, 440);
  pnlRight->SetAlign(ui::TAlign::alClient);
  btnPrint = ui::Create<ui::TButton>(this);
  btnPrint->SetName(printName);
  btnPrint->SetParent(pnlButtons);
  btnPrint->SetCaption(printCaption);
  btnPrint->SetBounds(440, 8, 84, 25);
  btnPrint->OnClick = [this](ui::TComponent*) { Print(); };
  btnExit = ui::Create<ui::TButton>(this);
  btnExit->SetName(exitName);
  btnExit->SetParent(pnlButtons);
  btnExit->SetCaption(exitCaption);
  btnExit->SetBounds(536, 8, 84, 25);
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
}

TSalesReportForm::~TSalesReportForm() {
  if (OnForget) OnForget();
  FormClose();
}

void TSalesReportForm::FormKeyDown(int& key, ui::TShiftState shift) {
  if (!handlesKeys_ || key != 120 || shift != ui::ssShift) return;
  if (coreui::ScreenHooks().ShowPopMenuNow) coreui::ScreenHooks().ShowPopMenuNow(*this);
}

void TSalesReportForm::FormClose() { coreui::CloseOwnedDataSets(datasets_); }

db::TQuery& TSalesReportForm::AddQuery(db::TQuery& query) {
  query.SetDatabase(core::TDMVyx::GetJobDatabase());
  datasets_.push_back(&query);
  return query;
}

db::TDataSource* TSalesReportForm::OpenList(db::TQuery& query, db::TDataSource& source, const std::string& sql) {
  AddQuery(query);
  query.Close();
  query.SQL = sql;
  query.Open();
  source.SetDataSet(&query);
  return &source;
}

std::string DateEchoText(const std::string& mode, base::TDateTime start, base::TDateTime end) {
  if (mode == kModeOne) return "As of: " + base::DateToStr(start);
  if (mode == kModeSome) return "From: " + base::DateToStr(start) + " To: " + base::DateToStr(end);
  return "All Dates";
}

std::string RangeEchoText(const std::string& label, const std::string& mode, const std::string& from,
                          const std::string& thru) {
  if (mode == kModeOne) return label + " " + from;
  if (mode == kModeSome) return label + " From: " + from + " To: " + thru;
  if (mode == kModeNone) return label + " None Item";
  return label + " ALL";
}

void AddReportHeader(rpt::TppBand& header, const std::string& title) {
  using coreui::layout::Label;
  using coreui::layout::Put;
  Label(header, "ppLblTitle", title, 0, 0, 120).Font.Size = 14;
  auto& date = Put<rpt::TppSystemVariable>(header, "ppPrintDate", 200, 0, 60);
  date.VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  auto& page = Put<rpt::TppSystemVariable>(header, "ppPageDesc", 200, 5, 60);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
}

void AddColumnLabels(rpt::TppBand& band, int top, const std::vector<TColumnLabel>& labels) {
  for (const TColumnLabel& l : labels) coreui::layout::Label(band, l.Name, l.Caption, l.Left, top, l.Width);
}

void TGrandTotal::Reset() {
  if (total_ != nullptr) total_->SetValue(base::Variant(0.0));
}

void TGrandTotal::AddPrinted(rpt::TppCustomText& subTotal) {
  if (total_ == nullptr) return;
  const base::Variant printed = subTotal.Value();
  const double add = printed.IsNullOrEmpty() ? 0.0 : printed.AsFloat();
  total_->SetValue(base::Variant(Value() + add));
}

double TGrandTotal::Value() const {
  if (total_ == nullptr) return 0.0;
  const base::Variant v = total_->Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace analysis
