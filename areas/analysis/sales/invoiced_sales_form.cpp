/*
 * Runs the common print path of the invoiced-sales forms and gives their reports shared layout
 * pieces. PrintChosen asks Problem() for a refusal, copies the dates, has the derived form rebuild
 * its queries and prints the chosen report. The helpers register named handlers while a report is
 * laid out; these run later, during printing, and read the criteria and copied dates at that
 * moment. What a handler refers to, such as a grand total, must therefore live as long as the
 * report can print.
 */
#include "areas/analysis/sales/invoiced_sales_form.h"

#include "core/ui/reports/print_layout.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "core/ui/screens/form_placement.h"
#include "platform/ui/model/dialogs.h"

namespace analysis {

using coreui::layout::Label;
using coreui::layout::Put;

TInvoicedSalesForm::TInvoicedSalesForm(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : TSalesReportForm(owner, name, caption) {
  // A larger window caption must not cut the criteria.
  coreui::FitFormHeightToCaption(this);
}

void TInvoicedSalesForm::MakeDateGroup(ui::TWinControl* parent) {
  DateGroup =
      std::make_unique<TDateGroup>(this, parent, TGroupNames{"gbSalesDates", "AsofaDate", "TwoDates", "AllDates"},
                                   "Sales Dates", "dtpStartDte", "dtpEndDte");
  // Today is read once, so both ends of the range derive from the same day even if midnight passes
  // meanwhile.
  const base::TDateTime today = base::Date();
  DateGroup->Start->SetDate(base::IncMonth(today, -1));
  DateGroup->End->SetDate(today);
  DateGroup->SetMode(kModeSome);
}

bool TInvoicedSalesForm::PrintChosen() {
  // The check comes before anything is changed: a refused print leaves StartDate, EndDate and the
  // queries as they were.
  if (const std::string problem = Problem(); !problem.empty()) {
    ui::ShowMessage(problem);
    return false;
  }
  // A form without a date group skips the copy. With one, the copy must precede printing, because
  // EchoDates prints these two fields and not the edits.
  if (DateGroup) {
    StartDate = DateGroup->Start->Date();
    EndDate = DateGroup->End->Date();
  }
  BuildQueries();
  coreui::PrintOwnReport(ChosenReport());
  return true;
}

void TInvoicedSalesForm::RegisterPrint(rpt::TppReport& report, const std::string& name,
                                       std::function<void(rpt::TppVariable&)> handler) {
  // The handler is copied into the lambda, so the caller's own function object may go away. A
  // component that is not a TppVariable is passed over.
  report.Handlers.Register(name, rpt::TppNotifyEvent([handler](rpt::TppPersistent& p) {
                             if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) handler(*v);
                           }));
}

void TInvoicedSalesForm::RegisterNotify(rpt::TppReport& report, const std::string& name,
                                        std::function<void()> handler) {
  report.Handlers.Register(name, rpt::TppNotifyEvent([handler](rpt::TppPersistent&) { handler(); }));
}

void TInvoicedSalesForm::ShowComponents(rpt::TppCustomReport& report, std::initializer_list<const char*> names,
                                        bool visible) {
  for (const char* n : names)
    if (rpt::TppComponent* c = report.FindComponent(n)) c->Visible = visible;
}

void TInvoicedSalesForm::EchoDates(rpt::TppCustomReport& report, const std::string& label, const std::string& start,
                                   const std::string& toLabel, const std::string& end,
                                   const std::string& allText) const {
  // Unlike PrintChosen, this needs an existing DateGroup.
  const std::string mode = DateGroup->Mode();
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent(label))) {
    // The report is kept between prints, so every choice sets its own caption.
    if (mode == kModeOne) l->Caption = "As of:";
    if (mode == kModeSome) l->Caption = "From:";
    if (mode == kModeAll) l->Caption = allText;
  }
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(start))) {
    v->SetValue(base::Variant(base::ShortDateText(StartDate)));
    v->Visible = mode != kModeAll;
  }
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(end))) {
    v->SetValue(base::Variant(base::ShortDateText(EndDate)));
    v->Visible = mode == kModeSome;
  }
  ShowComponents(report, {toLabel.c_str()}, mode == kModeSome);
}

std::string TickedText(const TCheckListGroup& group) {
  std::string text;
  // With the first and third of A, B and C ticked the result is "A, C"; with none ticked it is
  // empty.
  for (int i = 0; i < group.List->Items().Count(); ++i)
    if (group.List->Checked(i)) text += (text.empty() ? "" : ", ") + group.List->Items()[i];
  return text;
}

void AddGrandTotal(rpt::TppReport& report, rpt::TppBand& band, const std::string& name, int left, int width,
                   TGrandTotal& total, const std::string& subTotalHandler) {
  auto& v = Put<rpt::TppVariable>(band, name, left, 1, width);
  v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  v.DisplayFormat = kMoneyFormat;
  total.Bind(&v);
  // The sub-total must name subTotalHandler as its OnPrint event, or nothing reaches the total.
  // The lambda keeps a reference to total, not a copy.
  report.Handlers.Register(subTotalHandler, rpt::TppNotifyEvent([&total](rpt::TppPersistent& p) {
                             if (auto* t = dynamic_cast<rpt::TppCustomText*>(&p)) total.AddPrinted(*t);
                           }));
}

void AddEchoRow(rpt::TppBand& band, int top, const TEchoRow& row) {
  Label(band, row.Label + "Title", row.Title, 0, top, 20);
  // Room for the longest caption, "Descriptor:", before the first value.
  Label(band, row.Label, row.Caption, 21, top, 18);
  // At the default width of 30 the first value starts at 40, "To:" at 71 and the second value at
  // 80; a width of 60 moves the last two to 101 and 110. The caller must register each name +
  // "Print" handler.
  auto value = [&](const std::string& name, bool prints, int left) {
    auto& v = Put<rpt::TppVariable>(band, name, left, top, row.Width);
    if (prints) v.SetEventName("OnPrint", name + "Print");
  };
  value(row.First, row.FirstPrints, 40);
  Label(band, row.ToLabel, "To:", 41 + row.Width, top, 8);
  value(row.Second, row.SecondPrints, 50 + row.Width);
}

}  // namespace analysis
