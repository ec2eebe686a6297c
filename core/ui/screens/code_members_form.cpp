/*
 * Runs a two-page screen: a list of codes, and the items of the selected code, with field names
 * and wording taken from kind_. LoadCodes and LoadMembers share one course: detach the grid, close
 * the query, let the caller's prepare set it up, open it behind the progress window, place the
 * cursor and attach the grid again. Changing page, deleting and altering the paging go through
 * LoadMemberPage. paging_, memberCount_ and memberRows_ carry the state of the last item load to
 * the next action.
 */
#include "core/ui/screens/code_members_form.h"

#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/member_lists.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

// trn_ takes its name from kind_, not from the parameter, which has been moved from by then. This
// needs kind_ to be declared before trn_.
TfrmCodeMembers::TfrmCodeMembers(ui::TComponent* owner, TCodeMembersKind kind)
    : TVyxForm(owner), qryCodes("qryCodes"), qryItems("qryItems"), kind_(std::move(kind)), trn_(kind_.TransactionName) {
  qryCodes.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryItems.SetDatabase(core::TDMVyx::GetJobDatabase());
  // The three helper queries share the transaction trn_, while the two list queries above are set
  // on the job database directly.
  for (db::TQuery* q : {&qryCheck_, &qryDelete_, &qryPages_}) core::DmVyx_IBO().BindCursor(*q, trn_);
  dsCodes.SetDataSet(&qryCodes);
  dsItems.SetDataSet(&qryItems);
  serverDate_ = core::GetServerDate();
  progress_ = ui::Create<TfrmProgressBar>(this);

  pgcMain = coreui::MakePageControl(this, this, "pgcMain");
  tsList = pgcMain->AddPage("List", "tsList");
  tsItems = pgcMain->AddPage("&Items", "tsItems");
  pgcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pgcMainChanging(allow); };
  pgcMain->OnChange = [this](ui::TComponent*) { pgcMainChange(); };
  pnlListTop = MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 30);
  lblListBand = MakeLabel(this, pnlListTop, "lblListBand", "", 8, 8, 300);
  pnlListButtons = MakePanel(this, tsList, "pnlListButtons", ui::TAlign::alBottom, 40);
  grdCodes = MakeGrid(tsList, "grdCodes", kind_.CodeIdField);
  pnlItemsTop = MakePanel(this, tsItems, "pnlItemsTop", ui::TAlign::alTop, 30);
  lblItemsBand = MakeLabel(this, pnlItemsTop, "lblItemsBand", "", 8, 8, 700);
  pnlItemButtons = MakePanel(this, tsItems, "pnlItemButtons", ui::TAlign::alBottom, 40);
  PlacePagePanel(*this, pnlItemButtons, "Prev", "Next");
  grdItems = MakeGrid(tsItems, "grdItems", kind_.ItemIdField);
  // The keys do what the buttons do, and only while the button exists and is enabled. Setting key
  // to 0 marks it as handled, so the grid does not act on it too.
  grdItems->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Insert && btnAddDetail && btnAddDetail->Enabled()) {
      key = 0;
      actAddDetailExecute();
    } else if (key == ui::vk::Delete && btnDeleteDetail && btnDeleteDetail->Enabled()) {
      key = 0;
      actDeleteDetailExecute();
    }
  };
}

TfrmCodeMembers::~TfrmCodeMembers() {
  // The grids let go of their sources before the queries close, so that they do not follow
  // datasets being shut.
  grdCodes->SetDataSource(nullptr);
  grdItems->SetDataSource(nullptr);
  for (db::TQuery* q : {&qryCodes, &qryItems, &qryCheck_, &qryDelete_, &qryPages_}) q->Close();
}

ui::TDBGrid* TfrmCodeMembers::MakeGrid(ui::TTabSheet* page, const std::string& name, const std::string& keyField) {
  auto* grid = ui::Create<ui::TDBGrid>(this);
  grid->SetName(name);
  grid->SetParent(page);
  grid->SetAlign(ui::TAlign::alClient);
  grid->ReadOnly = true;
  grid->KeyFieldName = keyField;
  grid->SetColor(core::TVyxUtils::ReadOnlyColor);
  TVyxUtils::ApplyGridColours(*grid);
  return grid;
}

ui::TButton* TfrmCodeMembers::AddButton(ui::TPanel* panel, const std::string& name, const std::string& caption,
                                        const std::string& hint, std::function<void()> action) {
  // Each panel has its own running left position, which starts at 8 and grows by 86: the buttons,
  // 80 wide, stand at 8, 94 and 180.
  auto at = std::find_if(nextButtonLeft_.begin(), nextButtonLeft_.end(), [panel](auto& p) { return p.first == panel; });
  if (at == nextButtonLeft_.end()) at = nextButtonLeft_.insert(nextButtonLeft_.end(), {panel, 8});
  ui::TButton* b = MakeButton(this, panel, name, caption, hint, at->second, 8, 80);
  b->OnClick = [action = std::move(action)](ui::TComponent*) { action(); };
  at->second += 86;
  return b;
}

void TfrmCodeMembers::RaiseListError(const std::string& message) { throw core::EVyxError(message); }

void TfrmCodeMembers::LoadCodes(const std::function<void()>& prepare, double keepId) {
  loading_ = true;
  // Disabled during the load, so that the user cannot change pages while the query is being
  // reopened; both the success and the failure path enable it again.
  pgcMain->SetEnabled(false);
  try {
    grdCodes->SetDataSource(nullptr);
    qryCodes.Close();
    prepare();
    codeCount_ = LoadWithProgress(*progress_, kind_.Noun + "s", [this] {
      qryCodes.Open();
      return qryCodes.RecordCount();
    });
    // A keepId of 0 means there is no row to return to; a code that is no longer found also falls
    // back to the first row.
    if (keepId == 0 || !qryCodes.Locate(kind_.CodeIdField, keepId)) qryCodes.First();
    grdCodes->SetDataSource(&dsCodes);
  } catch (const std::exception& e) {
    // The state is restored before RaiseListError, because that throws and the lines after the
    // catch are not reached.
    pgcMain->SetEnabled(true);
    loading_ = false;
    RaiseListError("An error occurred while loading " + kind_.Noun + " master records.\r\n" + e.what());
  }
  pgcMain->SetEnabled(true);
  loading_ = false;
  UpdateActions();
}

// Asks the page procedure for the first item of each page, highest page first, and lets
// PageHoldingItem choose from them. It reads memberCodeId_, so LoadMembers sets that before
// calling.
int TfrmCodeMembers::PageOfItem(const std::string& itemCode) {
  return InTransaction("An error occurred while loading " + kind_.Noun + " detail records.\r\n", [&] {
    qryPages_.Close();
    qryPages_.SQL.SetText("select PAGE_NO, PAGE_FIRST_ITEMCODE from " + kind_.PageProcedure + "(:" +
                          kind_.PageCodeParam + ", :PAGE_SIZE) order by PAGE_NO DESC");
    qryPages_.ParamByName(kind_.PageCodeParam).SetAsFloat(memberCodeId_);
    qryPages_.ParamByName("PAGE_SIZE").SetAsInteger(paging_.PageSize);
    qryPages_.Open();
    const int page = PageHoldingItem(qryPages_, itemCode);
    qryPages_.Close();
    return page;
  });
}

void TfrmCodeMembers::LoadMembers(double codeId, const std::function<void()>& prepare, const std::string& keepItem) {
  memberCodeId_ = codeId;
  loading_ = true;
  pgcMain->SetEnabled(false);
  try {
    // memberCount_ is still the count of the previous load. On page 1 with 12 rows and a page size
    // of 30 there is no other page, so the lookup is skipped; 70 rows from an unpaged load make it
    // necessary.
    if (!keepItem.empty() && paging_.Paginate && (paging_.Page != 1 || memberCount_ >= paging_.PageSize))
      paging_.Page = PageOfItem(keepItem);
    grdItems->SetDataSource(nullptr);
    qryItems.Close();
    prepare();
    if (paging_.Paginate) {
      // FIRST and SKIP are set only when paging, so the SQL that prepare leaves must have both
      // parameters in that case.
      qryItems.ParamByName("FIRST").SetAsInteger(paging_.First(false));
      qryItems.ParamByName("SKIP").SetAsInteger(paging_.Skip());
    }
    memberCount_ = LoadWithProgress(*progress_, kind_.Noun + " detail", [this] {
      qryItems.Open();
      return qryItems.RecordCount();
    });
    memberRows_ = memberCount_ > 0;
    // A full page is taken to have another after it: with a page size of 30, 30 rows set MorePages
    // and 29 do not.
    paging_.MorePages = paging_.Paginate && memberCount_ >= paging_.PageSize;
    if (keepItem.empty() || !qryItems.Locate(kind_.ItemCodeField, keepItem)) qryItems.First();
    grdItems->SetDataSource(&dsItems);
  } catch (const std::exception& e) {
    pgcMain->SetEnabled(true);
    loading_ = false;
    RaiseListError("An error occurred while loading " + kind_.Noun + " detail records.\r\n" + e.what());
  }
  pgcMain->SetEnabled(true);
  loading_ = false;
  UpdatePageControls();
  UpdateActions();
}

// Empty when no item is loaded, which the loaders read as having no row to keep.
std::string TfrmCodeMembers::CurrentMemberItem() {
  if (!memberRows_ || !qryItems.Active() || qryItems.IsEmpty()) return {};
  return qryItems.FieldByName(kind_.ItemCodeField).AsString();
}

void TfrmCodeMembers::UpdatePageControls() {
  TPagePanel panel{pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize};
  panel.AllRecordsWhenOnePage = allRecordsWhenOnePage_;
  paging_.Show(panel);
}

base::Variant TfrmCodeMembers::FirstValue(const std::string& routine, const std::string& sql,
                                          const std::vector<std::pair<std::string, base::Variant>>& params) {
  return InTransaction("An error occurred in " + routine + ".\r\n", [&] {
    qryCheck_.Close();
    qryCheck_.SQL.SetText(sql);
    for (const auto& [name, value] : params) qryCheck_.ParamByName(name).Value = value;
    qryCheck_.Open();
    // The value is taken before the query closes; a result without rows gives Null.
    const base::Variant value = qryCheck_.Eof() ? base::Variant::Null() : qryCheck_.Fields(0).Value();
    qryCheck_.Close();
    return value;
  });
}

void TfrmCodeMembers::actDeleteDetailExecute() {
  if (!memberRows_) return;
  const std::string item = CurrentMemberItem();
  if (!noDeletePrompt_) {
    bool dontAsk = false;
    if (TVyxChxDialog::Execute("Confirmation", "Delete " + item + "?", "Do not prompt me again", dontAsk) != ui::mrOk)
      return;
    // Reached only after OK, so ticking the box and then cancelling does not switch the question
    // off.
    noDeletePrompt_ = dontAsk;
  }
  const double id = qryItems.FieldByName(kind_.ItemIdField).AsFloat();
  // The id and the neighbouring item are read while the row is still current, before the delete
  // and the reload.
  const std::string keep = ItemAfterRemoval(qryItems, kind_.ItemIdField, kind_.ItemCodeField);
  DeleteMember(id);
  // The only row of a later page gone, the row before it is the last of the page before.
  const bool pageEmptied = memberCount_ == 1 && paging_.Paginate && paging_.Page > 1;
  // When the single row of page 3 is deleted, page 2 is loaded instead of an empty page 3.
  if (pageEmptied) --paging_.Page;
  LoadMemberPage(keep);
  if (pageEmptied && memberRows_) qryItems.Last();
}

// Returns false when the user declines and true once the delete has gone through; reloading the
// list is left to the caller. Table and field names become part of the SQL text, so they must come
// from code, while the id is bound as a parameter.
bool TfrmCodeMembers::DeleteSelectedCode(const std::string& table, const std::string& codeField,
                                         const std::string& descField) {
  const double id = qryCodes.FieldByName(kind_.CodeIdField).AsFloat();
  const std::string code = qryCodes.FieldByName(codeField).AsString();
  const std::string desc = qryCodes.FieldByName(descField).AsString();
  if (ui::MessageDlg("Delete " + code + " - " + desc + "?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  try {
    InTransaction("An error occurred while deleting the " + kind_.Noun + ".\r\n", [&] {
      qryDelete_.Close();
      qryDelete_.SQL.SetText("delete from " + table + " where " + kind_.CodeIdField + " = :THIS_ID");
      qryDelete_.ParamByName("THIS_ID").SetAsFloat(id);
      qryDelete_.ExecSQL();
    });
  } catch (const std::exception& e) {
    RaiseListError(e.what());
  }
  return true;
}

void TfrmCodeMembers::pgcMainChanging(bool& allow) {
  // Without codes there is nothing whose items could be shown. Going back from the items is not
  // blocked.
  if (pgcMain->ActivePage() == tsList && codeCount_ == 0) allow = false;
}

void TfrmCodeMembers::pgcMainChange() {
  if (pgcMain->ActivePage() == tsItems) {
    // Page and count still belong to the code shown before. Resetting them makes the new code
    // start at its first page, without a page lookup.
    paging_.Page = 1;
    memberCount_ = 0;
    LoadMemberPage({});
  } else {
    // Leaving the page drops the items; with memberRows_ false, CurrentMemberItem returns empty
    // and the delete action does nothing.
    grdItems->SetDataSource(nullptr);
    qryItems.Close();
    memberRows_ = false;
  }
  UpdateActions();
}

void TfrmCodeMembers::btnPrevClick() {
  // No reload when there is no page to move to. The empty item puts the cursor on the first row of
  // the new page.
  if (paging_.Prev()) LoadMemberPage({});
}

void TfrmCodeMembers::btnNextClick() {
  if (paging_.Next()) LoadMemberPage({});
}

void TfrmCodeMembers::miPaginateClick() {
  // Read before the reload closes the query, so that the cursor can return to the same item under
  // the new paging.
  const std::string keep = CurrentMemberItem();
  paging_.TogglePaginate();
  LoadMemberPage(keep);
}

void TfrmCodeMembers::miEditPageSizeClick() {
  const std::string keep = CurrentMemberItem();
  if (paging_.EditPageSize()) LoadMemberPage(keep);
}

}  // namespace coreui
