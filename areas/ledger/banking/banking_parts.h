#pragma once
// What the banking screens share: the kind letters and texts, bare report-layout names and the read-only colour.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/control.h"
#include "platform/ui/model/form.h"

namespace ledger {

// The colour of fields the user cannot change.
constexpr ui::TColor kReadOnlyColor = 0xE9ECED;  // RGB 237, 236, 233

// The Reports folder under the program's folder.
std::string BankReportsFolder();
// A stored layout name becomes a path: only a bare name (no folder separator, no "..") is taken.
bool IsBareLayoutName(const std::string& name);
// The bare name (without folder and extension) of a file chosen in the Reports folder; false, with the
// reason, for a file elsewhere or in a sub-folder.
bool BareLayoutNameOf(const std::string& chosenFile, std::string& name, std::string& message);

void ShowError(const std::string& text);

// The List and Detail pages with the button column of New, Update, Cancel, the delete-like button and Close.
struct TListDetailFrame {
  ui::TPanel* pnlButtons;
  ui::TButton *bbnAdd, *btnUpdate, *bfnCancel, *bbnDelete, *bbnClose;
  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsList, *tsDetail;
};
TListDetailFrame MakeListDetailFrame(ui::TForm& form, const std::string& deleteCaption);

// A report layout picked in the Reports folder (preset to `fileName` when given), as its bare name; false when
// the user cancels or picks a file elsewhere (then told why).
bool PickBareLayout(const std::string& title, const std::string& fileName, std::string& name);

}  // namespace ledger
