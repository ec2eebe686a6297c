#pragma once
// The table pick list of the query tools: the rows of a table in a read-only grid, an optional incremental search
// over one of its indexes, and the chosen row's key.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TfrmPick1 : public ui::TForm {
 public:
  TfrmPick1(ui::TComponent* owner, db::TTable& table);
  ~TfrmPick1() override;
  std::string ClassName() const override { return "TfrmPick1"; }

  // The list over the table, sized to show its columns and placed centred below the top of the main window.
  static TfrmPick1* CreateForDataSet(ui::TComponent* owner, db::TTable& table);

  db::TTable& Table() const { return table_; }
  std::string SearchIndex;      // the index the search edit searches in
  std::string SearchField;      // the field it searches (by name: the table's fields are made again when its index changes)
  int HelpContext = 0;  // the topic "&Help" shows

  db::TDataSource dsTable;
  ui::TPanel* pnlSearch = nullptr;
  ui::TLabel* lblSearch = nullptr;
  ui::TEdit* edtSearch = nullptr;
  ui::TPanel* pnlButtons = nullptr;
  ui::TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr, *btnDelete = nullptr;
  ui::TDBGrid* grdPick = nullptr;

  void FormShow();
  void edtSearchChange();
  void grdPickDblClick();
  void btnHelpClick();
  void btnDeleteClick();

 private:
  db::TTable& table_;
};

// Positions the key field's table on the initial key (in the key index when one is given; else, with a search
// index and field, on the nearest key of the search index) and shows the pick list over it. The result is the key
// field's text of the chosen row (at most 255 characters), empty when the user cancelled. The table's index is the
// one it had before, whichever way the list closes; on a choice the table stays on the chosen row. The key field's
// dataset must be a table. A change of index makes the table's fields again, so the fields given are read by name
// before it and not touched after.
std::string PickFromLookupTable(const std::string& initialKey, const std::string& keyIndexName,
                                const std::string& searchIndexName, int helpContext, db::TField* searchField,
                                db::TField& keyField, const std::string& caption);

}  // namespace coreui
