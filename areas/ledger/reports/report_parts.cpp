/*
 * Supplies period selection and money formatting to ledger report screens. The choosers are filled
 * from GLPERIODS and linked so that the range stays in order; on OK a screen passes each chooser
 * to CheckChosenPeriod, which reads the period's dates or tells the user what is wrong. The
 * remaining helpers reach into a built report by component name, and printed fields and computed
 * amounts take the same currency symbol and decimals.
 */
#include "areas/ledger/reports/report_parts.h"

#include <algorithm>

#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/ui/screens/control_makers.h"
#include "core/data/settings/number_display_formats.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

TGLPeriod ReadGLPeriod(const std::string& id) {
  TGLPeriod p;
  // A blank id returns the default period, with Found false, without querying.
  if (base::Trim(id).empty()) return p;
  db::TQuery q("qryGLPeriod");
  q.SQL = "select PERIODID, STARTDATE, ENDDATE, PERIODYEAR, PERIODNO from GLPERIODS where PERIODID = :PERIODID";
  q.ParamByName("PERIODID").SetAsString(base::Trim(id));
  q.Open();
  if (q.Eof()) return p;
  p.Found = true;
  p.Id = q.FieldByName("PERIODID").AsString();
  p.Start = q.FieldByName("STARTDATE").AsDateTime();
  p.End = q.FieldByName("ENDDATE").AsDateTime();
  // Trimmed because the balance sheet appends "01" to the year to form a period id; a trailing
  // blank would break that lookup.
  p.Year = base::Trim(q.FieldByName("PERIODYEAR").AsString());
  p.No = base::Trim(q.FieldByName("PERIODNO").AsString());
  return p;
}

ui::TComboBox* MakePeriodChooser(ui::TForm& form, ui::TWinControl* parent, const std::string& name, int left,
                                 int top) {
  auto* c = new ui::TComboBox(&form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, 110, 22);
  db::TQuery q("qryPeriods");
  q.SQL = "select PERIODID, STARTDATE, ENDDATE, PERIODYEAR, PERIODNO from GLPERIODS order by PERIODID";
  for (q.Open(); !q.Eof(); q.Next()) c->Items().Add(q.FieldByName("PERIODID").AsString());
  // Dropped down on the last completed period, a list of a few rows would end there: the current month and the
  // periods after it would lie out of sight below.
  c->DropDownCount = std::max(c->DropDownCount, c->Items().Count());
  return c;
}

void LinkPeriodChoosers(ui::TComboBox* from, ui::TComboBox* to) {
  const auto keep = [from, to](ui::TComboBox* changed) {
    const std::string first = base::Trim(from->Text()), last = base::Trim(to->Text());
    // Ids are compared as text, which matches time order while they all have the same length, as
    // in "202612" < "202701". An empty chooser leaves the other alone.
    if (first.empty() || last.empty() || last >= first) return;
    // A period still being typed ("2" on the way to "202612") is no choice yet: the other stays.
    if (changed->Items().IndexOf(base::Trim(changed->Text())) < 0) return;
    (changed == from ? to : from)->SetText(changed->Text());
  };
  // The handlers copy keep and the pointers, because they run long after this function has
  // returned.
  from->OnChange = [keep, from](ui::TComponent*) { keep(from); };
  to->OnChange = [keep, to](ui::TComponent*) { keep(to); };
}

TPeriodRangeControls MakePeriodRangeControls(ui::TForm& form, bool withInclZero) {
  TPeriodRangeControls c;
  coreui::MakeLabel(&form, &form, "lblFrom", "From Period:", 12, 16, 80);
  c.From = MakePeriodChooser(form, &form, "edtPeriodFrom", 96, 12);
  coreui::MakeLabel(&form, &form, "lblTo", "To Period:", 12, 46, 80);
  c.To = MakePeriodChooser(form, &form, "edtPeriodTo", 96, 42);
  int top = 80;
  if (withInclZero) {
    c.InclZero = new ui::TCheckBox(&form);
    c.InclZero->SetName("ckInclZero");
    c.InclZero->SetParent(&form);
    c.InclZero->SetCaption(" Include zero-value accounts");
    c.InclZero->SetBounds(12, 76, 250, 20);
    top = 106;
  }
  c.Ok = coreui::MakeButton(&form, &form, "btnOk", "&Ok", "", 220, top, 80);
  c.Cancel = coreui::MakeButton(&form, &form, "btnCancel", "&Cancel", "", 308, top, 80);
  c.Cancel->SetCancel(true);
  c.Cancel->OnClick = [&form](ui::TComponent*) { form.Close(); };
  // The height follows the button row: 110 without the box, 136 with it.
  form.SetClientHeight(top + 25 + 5);
  LinkPeriodChoosers(c.From, c.To);
  const std::string last = core::LastCompletedGlPeriod();
  // The choosers are already linked, but To is still empty at this point, so setting From moves
  // nothing.
  c.From->SetText(last);
  c.To->SetText(last);
  return c;
}

// A blank chooser leaves period untouched, while an unknown id overwrites it with an empty one, so
// callers should use it only after true.
bool CheckChosenPeriod(ui::TComboBox* chooser, bool starting, TGLPeriod& period) {
  if (base::Trim(chooser->Text()).empty()) {
    InformBox(starting ? "Please enter the starting Period." : "Please enter the ending Period.");
    return false;
  }
  period = ReadGLPeriod(chooser->Text());
  if (!period.Found) {
    InformBox(starting ? "The starting Period is not valid." : "The ending Period is not valid.");
    return false;
  }
  return true;
}

std::string PeriodRangeText(base::TDateTime start, base::TDateTime end) {
  return "For the period " + base::ShortDateText(start) + " - " + base::ShortDateText(end);
}

namespace {
std::string HomeSymbol() { return core::TFXUtils::GetCurSymbol(core::TFXUtils::GetDefaultCurrencyCode()); }
}  // namespace

void ApplyHomeMoneyFormat(rpt::TppReport& report, const std::vector<std::string>& components) {
  const std::string symbol = HomeSymbol();
  for (const std::string& name : components)
    if (rpt::TppComponent* c = report.FindComponent(name)) core::SetCurrencyDisplayFormat(c, 2, true, symbol);
}

std::string HomeMoneyText(double amount) { return core::FormatAmount(2, true, HomeSymbol(), amount); }

void SetReportLabel(rpt::TppReport& report, const std::string& name, const std::string& caption) {
  // The cast gives null both for a missing component and for one that is not a label; either way
  // nothing is changed.
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent(name))) l->Caption = caption;
}

void InformBox(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }

}  // namespace ledger
