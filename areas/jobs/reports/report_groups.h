#pragma once
// The criteria groups of the job report screens: a framed set of mode radios (One, Some, All), the From and
// Thru edits a range shows, and a check list with Include and Exclude.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "areas/jobs/reports/job_transactions.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace rpt {
class TppReport;
}

namespace jobs {

// Called with a job report just before it prints (tests and benchmarks send it to a file).
std::function<void(rpt::TppReport&)>& JobReportPrinting();
// Through the report's own template when Reports holds one, else its built-in layout.
void PrintJobReport(rpt::TppReport& report, ui::TForm* screen);

class TModeRadios {
 public:
  // The radios are named prefix + "One", "Some", "All"; only the modes listed are shown.
  TModeRadios(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName, const std::string& caption,
              const std::string& prefix, const std::vector<TTrxnRange>& modes, int left, int top, int width,
              int height);
  ui::TGroupBox* Box;
  ui::TRadioButton* Radio[3] = {};
  TTrxnRange Mode() const;
  void SetMode(TTrxnRange mode);  // checks its radio and shows what the mode shows
  std::function<void(TTrxnRange)> OnChange;

 private:
  ui::TRadioButton* MakeRadio(ui::TComponent* owner, const std::string& name, const char* caption, int left);
};

// From (One, Some) and Thru (Some) edits with their captions, under the radios.
struct TRangeEdits {
  TRangeEdits(ui::TComponent* owner, TModeRadios& radios, const std::string& fromName, const std::string& thruName);
  ui::TButtonEdit *From, *Thru;
  ui::TLabel *lblFrom, *lblThru;
  void Show(TTrxnRange mode);
  std::string FromText() const;
  std::string ThruText() const;
};

// A check list with Include (the default) and Exclude, shown for Some.
struct TCheckListPart {
  TCheckListPart(ui::TComponent* owner, TModeRadios& radios, const std::string& listName,
                 const std::string& includeName, const std::string& excludeName);
  ui::TPanel* Panel;
  ui::TCheckListBox* List;
  ui::TRadioButton *rbInclude, *rbExclude;
  void Fill(const std::vector<std::string>& items);
  bool Include() const { return rbInclude->Checked(); }
  // The included items as an SQL list; a list that matches nothing when there is none.
  std::string SqlList();
  // The items the user means: the checked ones under Include, the unchecked ones under Exclude.
  std::vector<std::string> IncludedItems() const;
  void CheckOnly(const std::string& item);
};

// The "Include" group: one check box per part of the report, all checked.
struct TIncludeBoxes {
  TIncludeBoxes(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption, int left, int top,
                const std::vector<std::pair<std::string, std::string>>& namesAndCaptions);
  ui::TGroupBox* Box;
  std::vector<ui::TCheckBox*> Boxes;
};

// "&Print" (BitBtn1) and "E&xit" (BitBtn2) at the bottom right, as both report screens place them.
std::pair<ui::TButton*, ui::TButton*> MakePrintAndExit(ui::TComponent* owner, ui::TWinControl* parent, int left,
                                                       int top);

}  // namespace jobs
