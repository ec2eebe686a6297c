/*
 * Builds the list page of a master screen and carries the user's place between the list query and
 * the single-record query. The page's controls only call the callbacks given in the spec, so
 * running the query and opening a record stay with the screen. TMasterRecordLink ties the two
 * queries by one key column: OpenListed goes from list row to record, ReturnToList goes back. The
 * output and label functions choose between the whole grid and one record by the page in front.
 */
#include "core/ui/screens/master_list_page.h"

#include "core/ui/reports/print_labels.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"

namespace coreui {

std::string TMasterListPage::SearchText() const { return base::Trim(edtSearch->Text()); }

std::string TMasterListPage::StatusFilter() const {
  // With neither of the first two checked the filter is empty, which covers the All choice.
  return rbActive->Checked() ? "Active" : rbNonActive->Checked() ? "Non-Active" : "";
}

TMasterListPage MakeMasterListPage(ui::TComponent* owner, ui::TWinControl* sheet, const TMasterListPageSpec& spec) {
  TMasterListPage page;
  page.pnlSearch = MakePanel(owner, sheet, "pnlSearch", ui::TAlign::alTop, 34);
  MakeLabel(owner, page.pnlSearch, "lblSearch", "Search for the following text", 8, 10, 170);
  page.edtSearch = ui::Create<ui::TEdit>(owner);
  page.edtSearch->SetName("edtSearch");
  page.edtSearch->SetParent(page.pnlSearch);
  page.edtSearch->SetBounds(182, 6, 220, 24);
  // The handlers keep copies of the spec's callbacks, so the spec need not outlive this call.
  page.edtSearch->OnKeyPress = [refresh = spec.Refresh](ui::TComponent*, char32_t& key) {
    if (key != U'\r') return;
    // Clearing the key marks Enter as handled before the refresh runs.
    key = 0;
    refresh();
  };
  auto radio = [&](const std::string& name, const std::string& caption, int left) {
    auto* r = ui::Create<ui::TRadioButton>(owner);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(page.pnlSearch);
    r->SetBounds(left, 8, spec.RadioWidth, 20);
    r->OnClick = [choice = spec.ChoiceMade](ui::TComponent*) { choice(); };
    return r;
  };
  page.rbActive = radio("rbActive", "Active", 412);
  page.rbNonActive = radio("rbNonActive", "Non-Active", 490);
  page.rbAll = radio("rbAll", "All", 586);
  page.rbActive->SetChecked(true);
  page.btnRefresh = MakeButton(owner, page.pnlSearch, spec.RefreshName, "&Refresh", "", 640, 5, 80);
  page.btnRefresh->OnClick = [refresh = spec.Refresh](ui::TComponent*) { refresh(); };
  page.grdBrowse = ui::Create<ui::TDBGrid>(owner);
  page.grdBrowse->SetName("grdBrowse");
  page.grdBrowse->SetParent(sheet);
  page.grdBrowse->SetAlign(ui::TAlign::alClient);
  page.grdBrowse->SetDataSource(spec.List);
  page.grdBrowse->ReadOnly = true;
  page.grdBrowse->OnDblClick = [open = spec.OpenRecord](ui::TComponent*) { open(); };
  return page;
}

int SetUpMasterListColumns(ui::TDBGrid& grid, const std::string& listName, const std::string& table,
                           const std::string& key, bool withCurrency) {
  int recordBuffer = 0;
  std::string fieldList;
  // Fills both locals: the field list shapes the grid, the record buffer goes back to the caller
  // for ShowListFooter.
  GetMasterListFields(listName, recordBuffer, fieldList);
  SetupMasterListGrid(grid, table, key, fieldList, withCurrency);
  return recordBuffer;
}

void ShowListFooter(ui::TDBGrid& grid, db::TQuery& list, int recordBuffer) {
  // Rows count from 0, so a buffer of 200 asks for row 199; the footer shows only if that row
  // cannot be reached. A closed list is never fetched.
  grid.ShowFooter = list.Active() && !list.FetchTo(recordBuffer - 1);
}

std::string FieldNamesOf(db::TDataSet& data) {
  std::string names;
  for (int i = 0; i < data.FieldCount(); ++i) names += (i ? "," : "") + data.Fields(i).FieldName;
  return names;
}

bool TMasterRecordLink::Listed() const { return List->Active() && !List->IsEmpty(); }

std::string TMasterRecordLink::CurrentKey() const {
  // The open record wins over the list, whose current row may be a different one.
  if (Record->Active() && !Record->IsEmpty()) return base::Trim(Record->FieldByName(Key).AsString());
  if (Listed()) return base::Trim(List->FieldByName(Key).AsString());
  return {};
}

void TMasterRecordLink::Locate(const std::string& key) const {
  // The result is dropped, so a key that is not in the list goes unreported.
  if (List->Active()) List->Locate(Key, base::Variant(key));
}

void TMasterRecordLink::OpenListed() const {
  // The key is passed on untrimmed, unlike in CurrentKey. Without a listed row it is empty, and
  // the record is still reopened.
  const std::string key = Listed() ? List->FieldByName(Key).AsString() : std::string();
  Record->Close();
  // Set between Close and Open, so that the statement runs with the new key.
  Record->ParamByName(Param).Value = base::Variant(key);
  Record->Open();
}

void TMasterRecordLink::ReopenList(const std::string& sql) const {
  List->DisableControls();
  List->Close();
  List->SQL = sql;
  List->Open();
  List->EnableControls();
}

void TMasterRecordLink::ReturnToList(bool saved, const std::function<void()>& refresh) const {
  // Read before the refresh, which may reopen the queries and lose the place. An empty key leaves
  // the list where it is.
  const std::string shown = Record->Active() && !Record->IsEmpty() ? Record->FieldByName(Key).AsString() : "";
  if (saved) refresh();
  if (!shown.empty()) Locate(shown);
}

void ShowMasterOutput(ui::TForm& form, ui::TTabSheet* page, const TMasterOutput& output, const std::string& key,
                      ui::TButton* button) {
  if (page == output.ListPage) {
    ShowGridOutputMenu(output.ListName, output.List, button);
  } else if (page == output.ContactsPage) {
    output.Contacts->Bands(0).Caption = "Contact Details for (" + key + ")";
    ShowGridOutputMenu(output.ContactsName, output.Contacts, button);
  } else {
    // No grid belongs to the other pages; the null makes ShowGridOutputMenu disable the menu's
    // items.
    ShowGridOutputMenu(form.Name(), nullptr, button);
  }
}

void PrintMasterLabels(const std::string& table, const std::string& key, bool onList, ui::TDBGrid* list) {
  // An empty key stops the list's labels too, although the key itself is not used there.
  if (key.empty()) return;
  if (onList)
    PrintLabels(table, {}, list);
  else
    PrintLabels(table, key, nullptr);
}

}  // namespace coreui
