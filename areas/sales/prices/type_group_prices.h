#pragma once
// The contract prices of customer types for whole groups of goods, edited in a grid bound to the table:
// "Pricing - Customer Type / Item Catagory" (CUSTTICA) and "Pricing - Customer Type / Descriptor Type
// Screen" (CUSTTDTY). One screen serves both; its members say where they differ.
#include <functional>
#include <optional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

// How a stored price period [otherFrom, otherTo] and the period being posted [from, to] may meet; an empty
// end is open. Ranges: they conflict exactly when they share a day. OpenBlocksAll: a stored open-ended
// period blocks every other, and a new open-ended period meets a stored closed one only when that one holds
// its start.
enum class TPriceOverlapRule { Ranges, OpenBlocksAll };
bool PricePeriodsConflict(TPriceOverlapRule rule, base::TDateTime from, std::optional<base::TDateTime> to,
                          base::TDateTime otherFrom, std::optional<base::TDateTime> otherTo);

struct TTypeGroupPriceMembers {
  std::string FormName, Caption, Table, Index, TableComponent, KeyField, KeyCaption, KeyLookupTable, KeyLookupField;
  std::string GridName, BandCaption, PercentCaption, FromCaption, ToCaption, KeyMessage, ReportName;
  std::string NewCaption, DeleteCaption;
  TPriceOverlapRule Overlap;
  bool DeleteEnabledAtOpening;   // item categories: only after a click in the grid
  bool DeleteOffAfterEveryUse;   // descriptor types: after every use; item categories: after a delete
  bool CancelOffAfterGridCancel; // descriptor types: any cancel; item categories: the Cancel command only
  bool TellMeOnF5;
  bool PopMenuOnAnyF9;           // descriptor types; item categories: Shift+F9 only, F9 "Show Me"
};

class TfrmCustTypeGroupPrice : public coreui::TVyxForm {
 public:
  TfrmCustTypeGroupPrice(ui::TComponent* owner, const TTypeGroupPriceMembers& members);
  ~TfrmCustTypeGroupPrice() override;
  const TTypeGroupPriceMembers Members;

  db::TTable tblPrice, tblCustType, tblKeyLookup;
  db::TDataSource dsPrice;
  ui::TDBGrid* grid;
  ui::TDBMemo* memFormula;
  ui::TPanel* pnlButtons;
  ui::TButton *btnClose, *BtnAdd, *BtnCancel, *btnDelete, *bbnPrintList;

  void BtnAddClick();
  void BtnCancelClick();
  void btnDeleteClick();
  void btnCloseClick();
  void bbnPrintListClick();
  void GridClick();
  void FormKeyDown(int& key, ui::TShiftState shift);

 private:
  void BeforePost(db::TDataSet& data);
  void AttachFieldRules(db::TDataSet& data);
  double currentId_ = 0;
};

class TfrmcusttypeitemCa : public TfrmCustTypeGroupPrice {
 public:
  explicit TfrmcusttypeitemCa(ui::TComponent* owner = nullptr);
  ~TfrmcusttypeitemCa() override;
};

class TfrmcustTypeDesType : public TfrmCustTypeGroupPrice {
 public:
  explicit TfrmcustTypeDesType(ui::TComponent* owner = nullptr);
  ~TfrmcustTypeDesType() override;
};

// Each call makes and shows a new screen, not modally; the screen variable refers to the newest.
void ShowCustTypeItemCatPrices();
void ShowCustTypeDescTypePrices();
TfrmcusttypeitemCa* CustTypeItemCatScreen();
TfrmcustTypeDesType* CustTypeDescTypeScreen();

}  // namespace sales
