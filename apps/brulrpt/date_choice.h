#pragma once
// The date group of brulrpt's listings: "One", "Some" or "All" with a from and a thru box, and the range it
// names after its checks.
#include <string>

#include "platform/base/datetime.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace brulrpt {

struct TDateChoice {
  ui::TGroupBox* Group = nullptr;
  ui::TRadioButton *One = nullptr, *Some = nullptr, *All = nullptr;
  ui::TLabel *FromLabel = nullptr, *ThruLabel = nullptr;
  ui::TDateTimePicker *From = nullptr, *Thru = nullptr;
  void ShowBoxes();
};

// The group at `top`, both boxes empty, "All" or "Some" chosen; the boxes follow the choice.
TDateChoice MakeDateChoice(ui::TForm* form, const std::string& prefix, const std::string& caption, int top,
                           bool allByDefault);
// The range of the group: false after its warning (`what` names the dates: "Invoice Date"). `from` and `thru`
// are whole days; "All" sets `ranged` false.
bool ReadRange(TDateChoice& c, const std::string& what, bool& ranged, base::TDateTime& from, base::TDateTime& thru);
// "All", the day, or "from - thru", in the platform's date text.
std::string RangeText(bool ranged, bool one, base::TDateTime from, base::TDateTime thru);

}  // namespace brulrpt
