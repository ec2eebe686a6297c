#pragma once
// What the GL report screens share: the accounting periods they choose from, the check of a chosen period,
// the choosers that never let the last period stand before the first, the range texts, and the money
// formats of printed amounts in the home currency.
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

struct TGLPeriod {
  bool Found = false;
  std::string Id, Year, No;
  base::TDateTime Start, End;
};
// The GLPERIODS row of the id; Found false when it has none.
TGLPeriod ReadGLPeriod(const std::string& id);

// A period chooser (a combo of the period ids in order) of the form, on its parent.
ui::TComboBox* MakePeriodChooser(ui::TForm& form, ui::TWinControl* parent, const std::string& name, int left, int top);
// The two choosers keep their order: a last period chosen before the first, or a first after the last, moves
// the other to the same period; a text that is no period of the list (one being typed) moves nothing.
void LinkPeriodChoosers(ui::TComboBox* from, ui::TComboBox* to);

// The period range of a report screen: "From Period:" and "To Period:" on the last completed period, linked,
// the " Include zero-value accounts" box when asked, "&Ok" and "&Cancel" (which closes).
struct TPeriodRangeControls {
  ui::TComboBox *From = nullptr, *To = nullptr;
  ui::TCheckBox* InclZero = nullptr;
  ui::TButton *Ok = nullptr, *Cancel = nullptr;
};
TPeriodRangeControls MakePeriodRangeControls(ui::TForm& form, bool withInclZero);

// The chosen period when it is given and exists; otherwise false after the information box of its kind
// ("Please enter the starting Period." / "The starting Period is not valid.", and the ending ones).
bool CheckChosenPeriod(ui::TComboBox* chooser, bool starting, TGLPeriod& period);

// "For the period " + start + " - " + end, short dates.
std::string PeriodRangeText(base::TDateTime start, base::TDateTime end);

// Every amount component named in the list gets the home currency's money format with 2 decimals.
void ApplyHomeMoneyFormat(rpt::TppReport& report, const std::vector<std::string>& components);
// An amount worked out in code (a statement's gross profit or closing total) in that same format.
std::string HomeMoneyText(double amount);

// A label of the report, when the layout has it.
void SetReportLabel(rpt::TppReport& report, const std::string& name, const std::string& caption);

void InformBox(const std::string& text);

}  // namespace ledger
