/*
 * Shows two read-only, paged lists for one currency, its past exchange rates and the customers or
 * suppliers that use it, on a shared base form. The base form's LoadList joins the select parts
 * supplied by the derived form and binds the currency code to :CURCODE. The static openers replace
 * an open list of the same kind, set the code and captions, then load, place and show. The code,
 * and for the usage list the kind too, must be set before LoadList, because the query depends on
 * them.
 */
#include "areas/ledger/currency/fx_lists.h"

#include "core/data/ledger/fx_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace ledger {

namespace {

// Closes an open list of the same kind: each opening shows a fresh one.
template <class T>
T* FreshInstance() {
  // Freeing comes before creating, so the new form starts on page 1 with paging on, whatever the
  // old one showed.
  if (T* open = coreui::TVyxForm::FindInstance<T>()) open->Free();
  return coreui::TVyxForm::CreateSingleInstance<T>();
}

}  // namespace

TfrmFXList::TfrmFXList(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetBounds(0, 0, 620, 420);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 42);
  btnOutput = coreui::MakeButton(this, pnlBottom, "btnOutput", "Output the list", "", 8, 8, 110);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 126, 8, 80);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  inventory::PlacePagePanel(*this, pnlBottom, "Prev", "Next");
  pnlPage->ShowHint = true;
  gridList = new ui::TDBGrid(this);
  gridList->SetName("gridList");
  gridList->SetParent(this);
  gridList->SetAlign(ui::TAlign::alClient);
  gridList->ReadOnly = true;
  gridList->AddBand("");
  dsList.SetDataSet(&qryList);
  gridList->SetDataSource(&dsList);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryList.Close();
    action = ui::TCloseAction::caFree;
  };
}

// The grid reads qryList through dsList; the link is cut here while both members still exist,
// because they are destroyed after this body.
TfrmFXList::~TfrmFXList() { dsList.SetDataSet(nullptr); }

// Zero in either coordinate leaves the form where it is: (0, 300) moves nothing.
void TfrmFXList::Place(int top, int left) {
  if (top != 0 && left != 0) {
    SetTop(top);
    SetLeft(left);
  }
}

void TfrmFXList::LoadList() {
  coreui::ShowPleaseWait("Loading Data...", WaitCaption());
  try {
    qryList.Close();
    // FIRST and SKIP are in the text only while paging is on, so they are bound under the same
    // condition. Page 3 at 5000 rows a page skips (3 - 1) * 5000 = 10000 rows.
    qryList.SQL = "select " + std::string(Paging.Paginate ? "first :FIRST skip :SKIP " : "") + Columns() + " " + FromOn();
    qryList.ParamByName("CURCODE").SetAsString(Code);
    if (Paging.Paginate) {
      qryList.ParamByName("FIRST").SetAsInteger(Paging.PageSize);
      qryList.ParamByName("SKIP").SetAsInteger((Paging.Page - 1) * Paging.PageSize);
    }
    qryList.Open();
    RowsLoaded = qryList.RecordCount();
  } catch (...) {
    coreui::HidePleaseWait();
    throw;
  }
  coreui::HidePleaseWait();
  // A full page is taken as the sign of a further one: 5000 rows of 5000 set the flag, 4999 clear
  // it. Without paging it stays false.
  Paging.MorePages = Paging.Paginate && RowsLoaded >= Paging.PageSize;
  ShowPaging();
}

void TfrmFXList::ShowPaging() {
  Paging.Show({pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize});
  // The label names the page only while the page buttons show.
  if (!btnPrev->Visible()) lblPage->SetCaption("All Records");
  btnOutput->SetEnabled(RowsLoaded > 0);
}

void TfrmFXList::btnPrevClick() {
  if (Paging.Prev()) LoadList();
}

void TfrmFXList::btnNextClick() {
  if (Paging.Next()) LoadList();
}

void TfrmFXList::miPaginateClick() {
  Paging.TogglePaginate();
  LoadList();
}

void TfrmFXList::miEditPageSizeClick() {
  if (Paging.EditPageSize()) LoadList();
}

void TfrmFXList::btnOutputClick() {
  // Both exits hide the column again, so a failed output does not leave it on screen. The derived
  // constructors set colCurrency; the base does not.
  colCurrency->SetVisible(true);
  try {
    coreui::TFrmGridOutput::Execute(gridList, Caption(), nullptr);
  } catch (...) {
    colCurrency->SetVisible(false);
    throw;
  }
  colCurrency->SetVisible(false);
}

// ---- the rate history

TfrmFXRateHist::TfrmFXRateHist(ui::TComponent* owner) : TfrmFXList(owner) {
  SetName("frmFXRateHist");
  SetCaption("Currency Exchange Rate History");
  gridList->CreateColumn("CURRATE_HIST_REC_ID", "ID", "colRecId")->SetVisible(false);
  colCurrency = gridList->CreateColumn("CURRATE_HIST_CURCODE", "Currency", "colCurrency");
  colCurrency->SetVisible(false);
  ui::TGridColumn* rate = gridList->CreateColumn("CURRATE_HIST_CURRATE", "", "colRate");
  rate->DisplayFormat = "0.########";
  rate->SetWidth(120);
  gridList->CreateColumn("CURRATE_HIST_CHANGEDT", "Changed", "colChanged")->SetWidth(150);
  gridList->CreateColumn("USER_NAME", "User", "colUser")->SetWidth(180);
}

std::string TfrmFXRateHist::Columns() const {
  // The rate is rounded to 8 decimals in the query, matching the eight optional digits of the
  // column's display format.
  return "CH.CURRATE_HIST_REC_ID, CH.CURRATE_HIST_CURCODE, (select D_RESULT from ROUND_NUM(CH.CURRATE_HIST_CURRATE, 8)) "
         "CURRATE_HIST_CURRATE, CH.CURRATE_HIST_CHANGEDT, U.LASTNAME || ', ' || U.FIRSTNAME USER_NAME";
}

std::string TfrmFXRateHist::FromOn() const {
  // The left join keeps changes whose user number has no match. The record id orders changes of
  // the same moment; without it rows could swap between pages.
  return "from CURRATE_HIST CH left join UNAMES U on U.UNAM_UNIQNO = CH.CURRATE_HIST_USERNUM where "
         "CH.CURRATE_HIST_CURCODE = :CURCODE order by CH.CURRATE_HIST_CHANGEDT desc, CH.CURRATE_HIST_REC_ID desc";
}

TfrmFXRateHist* TfrmFXRateHist::ShowHistory(int top, int left, const std::string& code) {
  auto* form = FreshInstance<TfrmFXRateHist>();
  form->Code = code;
  const core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
  const core::TCurrencyRec home = core::TFXUtils::GetHomeCurrencyRec();
  form->gridList->Bands(0).Caption = "Exchange rate History:  " + code + " - " + rec.Description;
  form->gridList->FindColumn("colRate")->SetCaption("Units per " + home.Code);
  form->LoadList();
  form->Place(top, left);
  form->Show();
  return form;
}

// ---- the customers or suppliers of a currency

TfrmFXUsedBy::TfrmFXUsedBy(ui::TComponent* owner) : TfrmFXList(owner) {
  SetName("frmFXUsedBy");
  gridList->CreateColumn("MAIN_ID", "", "colMainId")->SetWidth(180);
  gridList->CreateColumn("TRADINGNAME", "Trading Name", "colTradingName")->SetWidth(180);
  gridList->CreateColumn("STATUS", "Status", "colStatus");
  colCurrency = gridList->CreateColumn("FCURRENCY", "Currency", "colCurrency");
  colCurrency->SetVisible(false);
}

void TfrmFXUsedBy::SetKind(const std::string& kind) {
  // Anything other than exactly "SUPP" falls back to customers, so kind_ holds one of two values.
  // Code must already be set, as the band caption reads it.
  kind_ = kind == "SUPP" ? "SUPP" : "CUST";
  const std::string word = kind_ == "SUPP" ? "Supplier" : "Customer";
  SetCaption(word + " Currency Usage");
  gridList->FindColumn("colMainId")->SetCaption(word);
  const core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(Code);
  gridList->Bands(0).Caption = word + " Currency:  " + Code + " - " + rec.Description;
}

std::string TfrmFXUsedBy::Columns() const {
  // Both variants rename their fields to MAIN_ID and STATUS, so one set of grid columns serves
  // suppliers and customers.
  return kind_ == "SUPP" ? "S.SUPPNAME MAIN_ID, S.TRADINGNAME, S.SUPPSTATUS STATUS, S.FCURRENCY"
                         : "C.CUSTNAME MAIN_ID, C.TRADINGNAME, C.CUSTSTATUS STATUS, C.FCURRENCY";
}

std::string TfrmFXUsedBy::FromOn() const {
  return kind_ == "SUPP" ? "from SUPPLIER S where S.FCURRENCY = :CURCODE order by S.SUPPNAME"
                         : "from CUST C where C.FCURRENCY = :CURCODE order by C.CUSTNAME";
}

TfrmFXUsedBy* TfrmFXUsedBy::ShowUsage(const std::string& code, const std::string& kind, int top, int left) {
  auto* form = FreshInstance<TfrmFXUsedBy>();
  form->Code = code;
  form->SetKind(kind);
  form->LoadList();
  form->Place(top, left);
  form->Show();
  return form;
}

}  // namespace ledger
