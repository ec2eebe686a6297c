/*
 * Shows one statement's rows in a read-only grid, a page at a time when paging is on. Begin fills
 * in what the subclass supplies and loads page 1; the page handlers then change Page, PageSize or
 * Paginate and go through LoadList, which rebuilds the statement, opens it and ends in
 * UpdateButtons. RowsShown and MorePages come from the last load and decide which buttons work.
 */
#include "core/ui/grid/paged_search_list.h"

#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/page_panel.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

TfrmPagedSearchList::TfrmPagedSearchList(ui::TComponent* owner) : TVyxForm(owner), qryList("qryList") {
  SetBounds(0, 0, 900, 520);
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsList.SetDataSet(&qryList);
  pnlTop = MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 30);
  lblBand = MakeLabel(this, pnlTop, "lblBand", "", 8, 8, 600);
  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnCollapse = MakeButton(this, pnlButtons, "btnCollapse", "Collapse", "Collapse all groups", 8, 8);
  btnCollapse->OnClick = [this](ui::TComponent*) { grdList->FullCollapse(); };
  btnExpand = MakeButton(this, pnlButtons, "btnExpand", "Expand", "Expand all groups", 100, 8);
  btnExpand->OnClick = [this](ui::TComponent*) { grdList->FullExpand(); };
  btnOutput = MakeButton(this, pnlButtons, "btnOutput", "Output", "Output the list", 192, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose = MakeButton(this, pnlButtons, "btnClose", "&Close", "Close this screen", 800, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  PlacePagePanel(*this, pnlButtons, "Prev", "Next");
  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(this);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->ShowGroupPanel = true;
  grdList->SetColor(core::TVyxUtils::ReadOnlyColor);
  TVyxUtils::ApplyGridColours(*grdList);
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmPagedSearchList::~TfrmPagedSearchList() { qryList.Close(); }

ui::TGridColumn* TfrmPagedSearchList::AddColumn(const std::string& field, const std::string& caption, bool checkBox) {
  ui::TGridColumn* column = grdList->CreateColumn(field, caption);
  if (checkBox) column->Kind = ui::TColumnKind::ckCheck;
  return column;
}

// Separate from the constructor because BandText, DefineColumns and the statement are virtual and
// can't reach the subclass while the base is being built.
void TfrmPagedSearchList::Begin() {
  lblBand->SetCaption(BandText());
  if (grdList->ColumnCount() == 0) DefineColumns();
  pnlPage->SetVisible(Paged());
  Page = 1;
  LoadList();
}

void TfrmPagedSearchList::LoadList() {
  Busy = true;
  ShowPleaseWait("Loading Data...", WaitCaption());
  try {
    // The grid is detached while the query closes and reopens, and is attached again only when
    // there are rows.
    grdList->SetDataSource(nullptr);
    qryList.Close();
    const bool paging = Paged() && Paginate;
    qryList.SQL.SetText(std::string("select ") + (paging ? "first :FIRST skip :SKIP " : "") + StatementBody());
    // The two parameters are in the text only when paging. With PageSize 10000, page 3 binds FIRST
    // 10000 and SKIP 20000.
    if (paging) {
      qryList.ParamByName("FIRST").SetAsInteger(PageSize);
      qryList.ParamByName("SKIP").SetAsInteger((Page - 1) * PageSize);
    }
    BindParams(qryList);
    qryList.Open();
    RowsShown = qryList.RecordCount();
    MorePages = paging && RowsShown >= PageSize;
  } catch (...) {
    // A failed load must not leave the wait window up or Busy set, so both are undone before the
    // error goes on.
    HidePleaseWait();
    Busy = false;
    throw;
  }
  HidePleaseWait();
  Busy = false;
  if (RowsShown > 0) {
    grdList->SetDataSource(&dsList);
    if (grdList->CanFocus()) grdList->SetFocus();
  } else {
    ui::MessageDlg(EmptyMessage(), ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
  UpdateButtons();
}

std::string TfrmPagedSearchList::PageHint() const { return PaginationHint(Paginate, PageSize); }

void TfrmPagedSearchList::UpdateButtons() {
  const bool rows = RowsShown > 0;
  btnCollapse->SetEnabled(rows && grdList->ShowGroupPanel);
  btnExpand->SetEnabled(rows && grdList->ShowGroupPanel);
  btnOutput->SetEnabled(rows);
  // The values follow the field order of TPagePanel, so a change to that order must be made here
  // too.
  TPagePanel panel{pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize};
  panel.AllRecordsWhenOnePage = AllRecordsWhenOnePage;
  panel.Update(Paginate, Page, MorePages, PageSize);
}

void TfrmPagedSearchList::btnPrevClick() {
  if (Page <= 1) return;
  --Page;
  LoadList();
}

void TfrmPagedSearchList::btnNextClick() {
  // MorePages comes from the last load and is false when that load was not paged, so the page
  // can't move on then.
  if (!MorePages) return;
  ++Page;
  LoadList();
}

void TfrmPagedSearchList::miPaginateClick() {
  Paginate = !Paginate;
  Page = 1;
  LoadList();
}

void TfrmPagedSearchList::miEditPageSizeClick() {
  const int size = TfrmEditPageSize::AskPageSize(PageSize);
  // The same size back means there is nothing to reload. A new size starts at page 1, since the
  // old page number would point at other rows.
  if (size == PageSize) return;
  PageSize = size;
  Page = 1;
  LoadList();
}

void TfrmPagedSearchList::btnOutputClick() {
  base::TStringList excluded;
  OutputExclusions(excluded);
  TFrmGridOutput::Execute(grdList, Caption(), &excluded);
}

}  // namespace coreui
