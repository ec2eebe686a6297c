#pragma once
// The criteria groups of the report forms, in the report forms' own frame: a group with a coloured title, its
// mode radios in a row and its value controls, and the switch that shows the controls of a mode. The kinds: a
// range of two lookup edits, a date or pair of dates, a check list with Include/Exclude, a single pick or a
// check list, the detail-or-summary choice and the tax and shipping filters. A group's controls read as the
// data-view groups' (TDVCritControls), so the criteria routines of dv_criteria serve both.
#include <string>
#include <utility>
#include <vector>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace coreui {

inline constexpr const char* kModeOne = "One";
inline constexpr const char* kModeSome = "Some";
inline constexpr const char* kModeAll = "All";
inline constexpr const char* kModeNone = "None";

// The query lookup a lookup edit opens on a double-click: the key, the order and the returned field are the
// first field of the list.
struct TReportLookup {
  const char* Table;
  const char* Fields;
  const char* Caption;
  const char* Captions;
};
extern const TReportLookup kCustomerLookup, kItemLookup, kSaleCodeLookup, kRepLookup, kItemCategoryLookup;

// Opens the lookup over the edit's table; the chosen key replaces the edit's text. With a first search the
// lookup starts from the edit's text and a cancel leaves it as it was; without one a cancel clears it.
void LookupIntoEdit(ui::TCustomEdit& edit, const TReportLookup& lookup, bool withFirstSearch = true);
// The lookup starts from the search given; the chosen key replaces the edit's text and a cancel leaves the edit
// as it was.
void LookupIntoEditFrom(ui::TCustomEdit& edit, const TReportLookup& lookup, const std::string& firstSearch);

// A group box under those already stacked in the column.
ui::TGroupBox* StackGroupBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int height);

// Names of a group's controls, as the report's form names them.
struct TGroupNames {
  TGroupNames(std::string box, std::string one, std::string some, std::string all, std::string none = {})
      : Box(std::move(box)), One(std::move(one)), Some(std::move(some)), All(std::move(all)), None(std::move(none)) {}
  std::string Box;                   // the title label is named after it
  std::string One, Some, All, None;  // radios; an empty name: the mode is not offered
};

class TCriteriaGroup {
 public:
  virtual ~TCriteriaGroup() = default;
  ui::TGroupBox* Box = nullptr;
  ui::TLabel* Title = nullptr;
  ui::TRadioButton *rbOne = nullptr, *rbSome = nullptr, *rbAll = nullptr, *rbNone = nullptr;

  // Shows the controls of the mode ("One", "Some", "All" or "None") and checks its radio.
  void SetMode(const std::string& mode);
  const std::string& Mode() const { return mode_; }
  bool IsOne() const { return mode_ == kModeOne; }
  bool IsSome() const { return mode_ == kModeSome; }
  bool IsAll() const { return mode_ == kModeAll; }
  bool IsNone() const { return mode_ == kModeNone; }
  // The group's controls for the criteria routines; what the kind lacks is null.
  virtual TDVCritControls Controls() const;

 protected:
  // The box with its title and radios, in a row under the title.
  void MakeFrame(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names, const std::string& title,
                 int height);
  virtual void ShowMode(const std::string& mode) = 0;
  ui::TRadioButton* RadioOf(const std::string& mode) const;

 private:
  std::string mode_;
  bool switching_ = false;
};

// From and Thru lookup edits over a list query.
class TRangeGroup : public TCriteriaGroup {
 public:
  TRangeGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names, const std::string& title,
              const std::string& fromName, const std::string& thruName, db::TDataSource* list,
              const std::string& keyField, const TReportLookup* lookup);
  ui::TDBLookupComboBox *From, *Thru;
  ui::TLabel *lblFrom, *lblThru;
  std::string FromText() const;
  std::string ThruText() const;
  TDVCritControls Controls() const override;

 protected:
  void ShowMode(const std::string& mode) override;
};

// A start date ("As of" for One, "From" for Some) and an end date; both empty at first.
class TDateGroup : public TCriteriaGroup {
 public:
  TDateGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names, const std::string& title,
             const std::string& startName, const std::string& endName);
  ui::TDateTimePicker *Start, *End;
  ui::TLabel *lblStart, *lblEnd;
  TDVCritControls Controls() const override;

 protected:
  void ShowMode(const std::string& mode) override;
};

// A check list on a side panel with Include (checked at first) and Exclude.
class TCheckListGroup : public TCriteriaGroup {
 public:
  TCheckListGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names, const std::string& title,
                  const std::string& listName, const std::string& includeName, const std::string& excludeName);
  ui::TPanel* ListPanel;
  ui::TCheckListBox* List;
  ui::TRadioButton *rbInclude, *rbExclude;
  bool Include() const { return rbInclude->Checked(); }
  // The quoted items the choice selects, for an IN list (a sub-select of no row when none qualifies).
  std::string SqlList() const;
  void Fill(const std::vector<std::string>& items);
  TDVCritControls Controls() const override;

 protected:
  void ShowMode(const std::string& mode) override;
};

// One value in a lookup edit with a small button (One), or a check list with Include/Exclude (Some).
class TPickOrListGroup : public TCheckListGroup {
 public:
  TPickOrListGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names, const std::string& title,
                   const std::string& editName, const std::string& listName, const std::string& includeName,
                   const std::string& excludeName, const TReportLookup* lookup);
  ui::TPanel* PickPanel;
  ui::TEdit* Edit;
  ui::TButton* btnPick;
  std::string EditText() const;
  TDVCritControls Controls() const override;

 protected:
  void ShowMode(const std::string& mode) override;
};

// "Detail" or "Summary".
class TChoiceGroup {
 public:
  TChoiceGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName);
  ui::TGroupBox* Box;
  ui::TRadioButton *rbDetail, *rbSummary;
  bool IsSummary() const { return rbSummary->Checked(); }
};

// " Include Sales Tax" (or " Include Tax") and "Include Shipping", both clear at first.
class TFilterGroup {
 public:
  TFilterGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName,
               const std::string& taxCaption);
  ui::TGroupBox* Box;
  ui::TCheckBox *ckTax, *ckShipping;
};

}  // namespace coreui
