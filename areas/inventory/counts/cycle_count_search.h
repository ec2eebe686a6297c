#pragma once
// Cycle count searches: the options dialog and the three read-only lists it leads to (the codes of an item,
// the items of active codes, and the items that belong to no active code).
#include <string>

#include "core/ui/grid/paged_search_list.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpItemLookup;
}

namespace inventory {

// SearchOption: 0 the codes of an item, 1 items that have active codes, 2 items that have no active code.
struct TCycleCountSearchOptionRec {
  bool Ok = false;
  int SearchOption = 0;
  std::string ItemCode;
};

class TfrmCycleCountSearchOptions : public ui::TForm {
 public:
  explicit TfrmCycleCountSearchOptions(ui::TComponent* owner = nullptr);

  ui::TGroupBox *gbOptions, *gbItem;
  ui::TRadioButton *rbCodesForItem, *rbItemsWithCodes, *rbItemsWithoutCodes;
  ui::TEdit* edtItem;
  ui::TButton *btnOk, *btnCancel;
  coreui::TFrmPopDrpItemLookup* lkpItem = nullptr;
  TCycleCountSearchOptionRec Answer;

  void OptionClick();
  // Raises EVyxError and keeps the dialog open without an item for the first option.
  void btnOkClick();
};

bool AskCycleCountSearchOptions(const std::string& proposedItem, TCycleCountSearchOptionRec& answer);

// The family of the three lists: caption, statement, columns and empty-list text differ.
class TfrmCycleCountSearchList : public coreui::TfrmPagedSearchList {
 public:
  using coreui::TfrmPagedSearchList::TfrmPagedSearchList;

  TCycleCountSearchOptionRec Search;
  // Sets the search and its band, and loads the first page.
  void Start(const TCycleCountSearchOptionRec& search);

 protected:
  virtual bool HidesItemId() const { return true; }
  void OutputExclusions(base::TStringList& excluded) const override;
  // The item's columns both item lists show after their code columns.
  void AddItemColumns();
};

class TfrmCycleCountCodesForItem : public TfrmCycleCountSearchList {
 public:
  explicit TfrmCycleCountCodesForItem(ui::TComponent* owner = nullptr);

 protected:
  bool Paged() const override { return false; }
  std::string WaitCaption() const override { return "Cycle Count Codes for Item"; }
  std::string BandText() const override { return "Cycle Count Codes for Item ID: " + Search.ItemCode; }
  std::string StatementBody() const override;
  void BindParams(db::TQuery& q) override;
  std::string EmptyMessage() const override { return "There are no Cycle Count Codes assigned for this Item ID."; }
  void DefineColumns() override;
};

class TfrmCycleCountItemsWithCodes : public TfrmCycleCountSearchList {
 public:
  explicit TfrmCycleCountItemsWithCodes(ui::TComponent* owner = nullptr);

 protected:
  std::string WaitCaption() const override { return "Cycle Counts - Items that have Codes"; }
  std::string BandText() const override { return "All active Items that have active Cycle Count Codes"; }
  std::string StatementBody() const override;
  std::string EmptyMessage() const override {
    return "There are no active Items that have a Cycle Count Code assigned.";
  }
  void DefineColumns() override;
};

class TfrmCycleCountItemsWithoutCodes : public TfrmCycleCountSearchList {
 public:
  explicit TfrmCycleCountItemsWithoutCodes(ui::TComponent* owner = nullptr);

 protected:
  std::string WaitCaption() const override { return "Items that do not have Cycle Count Codes"; }
  std::string BandText() const override { return "All active Items that do not have active Cycle Count Codes"; }
  std::string StatementBody() const override;
  std::string EmptyMessage() const override {
    return "There are no active Items that do not have a Cycle Count Code assigned.";
  }
  void DefineColumns() override;
  bool HidesItemId() const override { return false; }
};

void ShowCycleCountCodesForItem(const TCycleCountSearchOptionRec& search);
void ShowCycleCountItemsWithCodes(const TCycleCountSearchOptionRec& search);
void ShowCycleCountItemsWithoutCodes(const TCycleCountSearchOptionRec& search);

}  // namespace inventory
