#pragma once
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"

namespace testing_support {

// Screens built the way the suite's screens are, for tests of the screen layer and its renderer and for
// the screenshot command. They work on tables the helpers below create in a company database.

// SAMPLE_CUST with three customers: (1, Acme, F, Retail, 100), (2, Bolt, T, Wholesale, 250.5), (3, Cog, T, -, -).
void CreateSampleCustomers(db::TDatabase& database);
// NUMS with N = 0..999; BigListSql() crosses it with itself into 1,000,000 rows numbered 1..1,000,000.
void CreateNumbers(db::TDatabase& database);
std::string BigListSql();

using TEventLog = std::vector<std::string>;

// Customers: a search edit, a data-aware name edit, check box and kind combo on the first page, a grid
// of every customer on the second, and Save, which posts the record. Events are written to the log.
class TfrmSampleCustomer : public ui::TForm {
 public:
  TfrmSampleCustomer(ui::TComponent* owner, TEventLog& log);

  void btnSaveClick();

  db::TQuery qryCust;
  db::TDataSource dsCust;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsGeneral, *tsList;
  ui::TLabel *lblSearch, *lblName, *lblKind;
  ui::TEdit* edtSearch;
  ui::TDBEdit* dbeName;
  ui::TDBCheckBox* chkActive;
  ui::TComboBox* cboKind;
  ui::TPanel* pnlButtons;
  ui::TButton* btnSave;
  ui::TDBGrid* grdCust;

 private:
  template <class T>
  T* Make(const std::string& name, ui::TControl* parent, int left, int top, int width, int height);
  TEventLog& log_;
};

// A small modal question with OK and Cancel.
class TdlgSampleConfirm : public ui::TForm {
 public:
  explicit TdlgSampleConfirm(ui::TComponent* owner);
  ui::TLabel* lblQuestion;
  ui::TButton *btnOK, *btnCancel;
};

// A grid over BigListSql(), with a footer and a custom-drawn column.
class TfrmSampleBigList : public ui::TForm {
 public:
  explicit TfrmSampleBigList(ui::TComponent* owner);
  db::TQuery qryBig;
  db::TDataSource dsBig;
  ui::TDBGrid* grdBig;
  ui::TStatusBar* sbMain;
};

}  // namespace testing_support
