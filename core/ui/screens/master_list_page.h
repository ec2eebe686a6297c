#pragma once
// The List page of a master screen (customers, suppliers): the search text, the Active / Non-Active / All
// choice and the refresh button over the read-only list grid, and the moves between that list and the one
// record the screen's other pages show.
#include <functional>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

// How a screen configures its list page.
struct TMasterListPageSpec {
  std::string RefreshName;         // the refresh button's name
  int RadioWidth = 84;             // the width of each status choice
  db::TDataSource* List = nullptr;  // the grid's source
  std::function<void()> Refresh;    // Enter in the search text, and the refresh button
  std::function<void()> ChoiceMade;  // a status choice clicked
  std::function<void()> OpenRecord;  // a double-click in the grid
};

struct TMasterListPage {
  ui::TPanel* pnlSearch = nullptr;
  ui::TEdit* edtSearch = nullptr;
  ui::TRadioButton *rbActive = nullptr, *rbNonActive = nullptr, *rbAll = nullptr;
  ui::TButton* btnRefresh = nullptr;
  ui::TDBGrid* grdBrowse = nullptr;

  std::string SearchText() const;  // trimmed
  // "Active", "Non-Active", or empty for all.
  std::string StatusFilter() const;
};

// Builds the page's controls on the sheet; Active is chosen.
TMasterListPage MakeMasterListPage(ui::TComponent* owner, ui::TWinControl* sheet, const TMasterListPageSpec& spec);

// The master list's columns from the user's list fields (listName's MASTERLISTS row, or the defaults),
// ordered by key; the record buffer they give. The footer is shown once the list is open (ShowListFooter).
int SetUpMasterListColumns(ui::TDBGrid& grid, const std::string& listName, const std::string& table,
                           const std::string& key, bool withCurrency);
// The footer, when the open list holds fewer rows than the record buffer.
void ShowListFooter(ui::TDBGrid& grid, db::TQuery& list, int recordBuffer);
// The field names of the data set, comma-separated, for the grid search.
std::string FieldNamesOf(db::TDataSet& data);

// The list and the one record the other pages show, linked by the key column (the record's statement takes
// the key as param).
struct TMasterRecordLink {
  db::TQuery* List = nullptr;
  db::TQuery* Record = nullptr;
  std::string Key, Param;

  bool Listed() const;  // the list is open with a row
  // The record's key when it holds a row, else the list's current one; trimmed.
  std::string CurrentKey() const;
  void Locate(const std::string& key) const;
  // The record reopened on the list's current row (on none when the list is empty).
  void OpenListed() const;
  // The list run again on the statement, its controls quiet meanwhile.
  void ReopenList(const std::string& sql) const;
  // Back on the list: refreshed when a record was saved, on the record that was shown.
  void ReturnToList(bool saved, const std::function<void()>& refresh) const;
};

// The Output button of a master screen: the list's or the contacts' grid output, or the screen's own.
struct TMasterOutput {
  ui::TTabSheet *ListPage, *ContactsPage;
  ui::TDBGrid *List, *Contacts;
  std::string ListName, ContactsName;
};
void ShowMasterOutput(ui::TForm& form, ui::TTabSheet* page, const TMasterOutput& output, const std::string& key,
                      ui::TButton* button);

// Labels of the table: the list's on the list page, else the record's.
void PrintMasterLabels(const std::string& table, const std::string& key, bool onList, ui::TDBGrid* list);

}  // namespace coreui
