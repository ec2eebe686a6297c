/*
 * Supplies the SQL text, grid columns and output exclusions for four lists built on one paged
 * search form. A static show method opens the window and, in its callback, calls Start, which
 * stores the search, sets the caption and hands over to the base form's Begin. The search has to
 * be in place first, because captions, statements and column choices are worked out from it; the
 * history list depends on its own code id and band text instead. Column names in DefineColumns
 * must match the names or aliases selected in StatementBody, and hidden columns are also named in
 * OutputExclusions.
 */
#include "areas/mrp/settings/mrp_analysis_lists.h"

#include "areas/items/master/item_utils.h"
#include "areas/mrp/settings/mrp_analysis_texts.h"
#include "areas/shell/mainwin/place_control.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

namespace mrp {

namespace {

// Gives a piece of a select list with no comma at either end, so the caller supplies the
// separators. It works only in a statement where MRPSETAN has the alias M, and its two _DISP
// aliases are the names AddCodeColumns binds to.
std::string CodeTexts() {
  return FrequencyTextSql("M.MRPSETAN_FREQ") + " MRPSETAN_FREQ_DISP, " + AnalysisStatusTextSql("M.MRPSETAN_STATUS") +
         " MRPSETAN_STATUS_DISP";
}

}  // namespace

TfrmMRPAnalysisList::TfrmMRPAnalysisList(ui::TComponent* owner) : coreui::TfrmPagedSearchList(owner) {
  AllRecordsWhenOnePage = true;
  lblPage->SetCaption("Page #");
}

void TfrmMRPAnalysisList::Start(const TMRPSetAnSearchOptionRec& search) {
  // Stored before the caption is set, since WindowCaption may call Kind(), which reads
  // Search.ItemKind: 1 gives "P", every other value "M".
  Search = search;
  SetCaption(WindowCaption());
  Begin();
}

// A statement used with these columns must select both MRPSETAN dates and include CodeTexts().
void TfrmMRPAnalysisList::AddCodeColumns() {
  AddColumn("MRPSETAN_FREQ_DISP", "Frequency");
  AddColumn("MRPSETAN_LASTDATE", "Last Analysis");
  AddColumn("MRPSETAN_NEXTDATE", "Next Analysis");
  AddColumn("MRPSETAN_STATUS_DISP", "Status");
}

// ---- The codes of an item

TfrmMRPAnalysisCodesForItem::TfrmMRPAnalysisCodesForItem(ui::TComponent* owner) : TfrmMRPAnalysisList(owner) {
  SetName("frmMRPAnalysisCodesForItem");
  SetCaption("MRP Analysis Codes for Item");
  PageSize = 5000;
}

TfrmMRPAnalysisCodesForItem* TfrmMRPAnalysisCodesForItem::ShowForItem(const TMRPSetAnSearchOptionRec& search) {
  return coreui::ShowListInPlaceOfOpenOne<TfrmMRPAnalysisCodesForItem>(
      [&search](TfrmMRPAnalysisCodesForItem& list) { list.Start(search); });
}

// The text starts at the first column, without the select keyword, which has to be put in front
// before it can run. Both joins are inner, so a membership whose code or item row is gone yields
// no line.
std::string TfrmMRPAnalysisCodesForItem::StatementBody() const {
  return "I.ITEMCODE, I.DESCRIPT, MI.MRPSETAN_ITEM_ID, M.MRPSETAN_CODE, M.MRPSETAN_DESC, M.MRPSETAN_LASTDATE, "
         "M.MRPSETAN_NEXTDATE, " +
         CodeTexts() +
         " from MRPSETAN_ITEM MI join MRPSETAN M on M.MRPSETAN_ID = MI.MRPSETAN_ITEM_MASTID join ITEM I on I.ITEMCODE "
         "= MI.MRPSETAN_ITEM_ITEMCODE where MI.MRPSETAN_ITEM_ITEMCODE = :ITEMID order by M.MRPSETAN_CODE ASC";
}

void TfrmMRPAnalysisCodesForItem::BindParams(db::TQuery& q) { q.ParamByName("ITEMID").SetAsString(Search.ItemCode); }

void TfrmMRPAnalysisCodesForItem::DefineColumns() {
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddColumn("MRPSETAN_CODE", "Analysis Code");
  AddColumn("MRPSETAN_DESC", "Description");
  AddCodeColumns();
  // The row's id stays in the grid but hidden, and OutputExclusions keeps it out of the output as
  // well.
  AddColumn("MRPSETAN_ITEM_ID", "MRPSETAN_ITEM_ID")->SetVisible(false);
}

void TfrmMRPAnalysisCodesForItem::OutputExclusions(base::TStringList& excluded) const {
  excluded.Add("MRPSETAN_ITEM_ID");
}

// ---- The items that have codes

TfrmMRPAnalysisItemsWithCodes::TfrmMRPAnalysisItemsWithCodes(ui::TComponent* owner) : TfrmMRPAnalysisList(owner) {
  SetName("frmMRPAnalysisItemsWithCodes");
}

TfrmMRPAnalysisItemsWithCodes* TfrmMRPAnalysisItemsWithCodes::ShowList(const TMRPSetAnSearchOptionRec& search) {
  return coreui::ShowListInPlaceOfOpenOne<TfrmMRPAnalysisItemsWithCodes>(
      [&search](TfrmMRPAnalysisItemsWithCodes& list) { list.Start(search); });
}

// ITEM is left joined, so a member whose item row is missing still appears, with its item fields
// null; that is why the item code is taken from MI and not from I. An item in three codes of this
// kind gives three lines, sorted by code. Kind() can be put straight into the text because it only
// returns "M" or "P".
std::string TfrmMRPAnalysisItemsWithCodes::StatementBody() const {
  return "MI.MRPSETAN_ITEM_ITEMCODE, I.DESCRIPT, MI.MRPSETAN_ITEM_ID, M.MRPSETAN_CODE, M.MRPSETAN_DESC, "
         "M.MRPSETAN_LASTDATE, M.MRPSETAN_NEXTDATE, " +
         CodeTexts() + ", I.CATEGORY, " + OrderPolicyTextSql("I.ITEM_ORDERPOLICY") +
         " ITEM_ORDERPOLICY_TXT, I.JOBDAYS, I.LEADTIME, I.MAKETOORDER, I.SUPPLIER from MRPSETAN_ITEM MI join MRPSETAN M "
         "on M.MRPSETAN_ID = MI.MRPSETAN_ITEM_MASTID left join ITEM I on I.ITEMCODE = MI.MRPSETAN_ITEM_ITEMCODE where "
         "M.MRPSETAN_MORP = '" +
         Kind() + "' order by I.ITEMCODE, M.MRPSETAN_CODE ASC";
}

// The statement selects the same columns for both kinds, so all are added here and the kind only
// decides which show: job days and CTO for M, supplier for P.
void TfrmMRPAnalysisItemsWithCodes::DefineColumns() {
  const bool m = Kind() == "M";
  AddColumn("MRPSETAN_ITEM_ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddColumn("MRPSETAN_CODE", "Analysis Code");
  AddColumn("MRPSETAN_DESC", "Analysis Description");
  AddCodeColumns();
  AddColumn("CATEGORY", "Item Category");
  AddColumn("ITEM_ORDERPOLICY_TXT", "Order Policy");
  AddColumn("JOBDAYS", "Job Days")->SetVisible(m);
  AddColumn("LEADTIME", "Lead Days");
  AddColumn("MAKETOORDER", "CTO", true)->SetVisible(m);
  AddColumn("SUPPLIER", "Supplier")->SetVisible(!m);
  AddColumn("MRPSETAN_ITEM_ID", "MRPSETAN_ITEM_ID")->SetVisible(false);
}

// Mirrors the visibility set in DefineColumns; a change to one needs the same change in the other,
// or the output and the grid will differ.
void TfrmMRPAnalysisItemsWithCodes::OutputExclusions(base::TStringList& excluded) const {
  excluded.Add("MRPSETAN_ITEM_ID");
  if (Kind() == "M") {
    excluded.Add("SUPPLIER");
  } else {
    excluded.Add("JOBDAYS");
    excluded.Add("MAKETOORDER");
  }
}

// ---- The items without codes

TfrmMRPAnalysisItemsWithoutCodes::TfrmMRPAnalysisItemsWithoutCodes(ui::TComponent* owner)
    : TfrmMRPAnalysisList(owner) {
  SetName("frmMRPAnalysisItemsWithoutCodes");
}

TfrmMRPAnalysisItemsWithoutCodes* TfrmMRPAnalysisItemsWithoutCodes::ShowList(const TMRPSetAnSearchOptionRec& search) {
  return coreui::ShowListInPlaceOfOpenOne<TfrmMRPAnalysisItemsWithoutCodes>(
      [&search](TfrmMRPAnalysisItemsWithoutCodes& list) { list.Start(search); });
}

std::string TfrmMRPAnalysisItemsWithoutCodes::StatementBody() const {
  const std::string policy = OrderPolicyTextSql("I.ITEM_ORDERPOLICY") + " ITEM_ORDERPOLICY_TXT";
  // Membership in a code of either kind rules an item out, as the subquery does not look at the
  // code's own kind.
  const std::string uncoded =
      " and not exists (select 1 from MRPSETAN_ITEM MI where MI.MRPSETAN_ITEM_ITEMCODE = I.ITEMCODE) order by "
      "I.ITEMCODE ASC";
  // An M item without a BOMLIST row gets a null BOM_TYPE from the left join. The "is null" test
  // keeps it, since null <> 'P' is not true in SQL and would drop it. The nullif calls turn zero
  // days into null, so 0 becomes null while 5 stays 5.
  if (Kind() == "M")
    return "I.ITEMCODE, I.DESCRIPT, I.CATEGORY, " + policy +
           ", nullif(I.JOBDAYS, 0) JOBDAYS, nullif(I.LEADTIME, 0) LEADTIME, I.MAKETOORDER from ITEM I left join BOMLIST "
           "BL on BL.PITEMCODE = I.ITEMCODE where I.ITEMSTATUS = 'Active' and I.CUSTMADE = 'F' and I.MORP = 'M' and "
           "(BL.BOM_TYPE is null or BL.BOM_TYPE <> 'P')" +
           uncoded;
  return "I.ITEMCODE, I.DESCRIPT, I.CATEGORY, " + policy +
         ", nullif(I.LEADTIME, 0) LEADTIME, I.SUPPLIER from ITEM I where I.ITEMSTATUS = 'Active' and I.MORP = 'P'" +
         uncoded;
}

void TfrmMRPAnalysisItemsWithoutCodes::DefineColumns() {
  const bool m = Kind() == "M";
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Item Description");
  AddColumn("CATEGORY", "Item Category");
  AddColumn("ITEM_ORDERPOLICY_TXT", "Order Policy");
  // The two statements select different columns, so a column is added only for the kind that has
  // it. Nothing is left hidden, which is why OutputExclusions is empty.
  if (m) {
    AddColumn("JOBDAYS", "Job Days");
    AddColumn("MAKETOORDER", "CTO", true);
  }
  AddColumn("LEADTIME", "Lead Days");
  if (!m) AddColumn("SUPPLIER", "Supplier");
}

void TfrmMRPAnalysisItemsWithoutCodes::OutputExclusions(base::TStringList&) const {}

// ---- The history

TfrmMRPAnalysisHist::TfrmMRPAnalysisHist(ui::TComponent* owner) : TfrmMRPAnalysisList(owner) {
  SetName("frmMRPAnalysisHist");
  SetCaption("MRP Analysis History");
  PageSize = 5000;
  chkFilter = shell::PlaceControl<ui::TCheckBox>(this, pnlButtons, "chkFilter", 290, 10, 300, 20);
  chkFilter->SetVisible(false);
  chkFilter->OnClick = [this](ui::TComponent*) { chkFilterClick(); };
}

TfrmMRPAnalysisHist* TfrmMRPAnalysisHist::ShowHistory(int top, int left, double codeId) {
  TfrmMRPAnalysisHist* form = coreui::ShowListInPlaceOfOpenOne<TfrmMRPAnalysisHist>([&](TfrmMRPAnalysisHist& list) {
    // A zero in either coordinate means no position was given, and the window stays where it was
    // opened.
    if (top != 0 && left != 0) {
      list.SetTop(top);
      list.SetLeft(left);
    }
    // Must come before Start, because the statement, its parameter and the band text all depend on
    // the code set here.
    list.SetCode(codeId);
    list.Start(TMRPSetAnSearchOptionRec{});
  });
  return form;
}

// Resets to the unfiltered state first, so that code id 0 simply returns with every code's history
// selected and the check box hidden.
void TfrmMRPAnalysisHist::SetCode(double codeId) {
  codeId_ = 0;
  band_ = "Completed MRP Analyses";
  chkFilter->SetVisible(false);
  if (codeId == 0) return;
  items::TMRPSetAnRec rec;
  items::TItemUtils::GetMRPSetAnRec(codeId, rec);
  codeId_ = codeId;
  // The handler is detached while the box is ticked, so that this cannot run chkFilterClick, which
  // would set codeId_ back to 0 and reload the list.
  chkFilter->OnClick = nullptr;
  chkFilter->SetChecked(true);
  chkFilter->OnClick = [this](ui::TComponent*) { chkFilterClick(); };
  chkFilter->SetCaption("MRP Analysis Code Filter:  " + base::Trim(rec.Code));
  chkFilter->SetVisible(true);
  band_ = "Completed MRP Analyses: Analysis Code " + base::Trim(rec.Code) + " - " + base::Trim(rec.Description);
}

// Runs on any click without looking at the tick. The box is hidden afterwards, so the filter comes
// back only through another SetCode with a code id.
void TfrmMRPAnalysisHist::chkFilterClick() {
  codeId_ = 0;
  chkFilter->SetVisible(false);
  band_ = "Completed MRP Analyses - All Analysis Codes";
  lblBand->SetCaption(band_);
  // The page number belonged to the filtered list, so the wider one starts again from its first
  // page.
  Page = 1;
  LoadList();
}

// The inner cast drops the time and the outer one makes it a timestamp again: 14:30 on a day
// becomes 00:00 of that day. Analyses whose user row is missing are kept with a null name, while
// those whose code row is missing are left out. The highest history id comes first.
std::string TfrmMRPAnalysisHist::StatementBody() const {
  return std::string(
             "MH.MRPSETAN_HIST_ID, cast(cast(MH.MRPSETAN_HIST_COMPLETED_DATE as date) as timestamp) COMPLETED_DATE, "
             "U.LASTNAME || ', ' || U.FIRSTNAME COMPLETED_BY, MM.MRPSETAN_CODE from MRPSETAN_HIST MH join MRPSETAN MM "
             "on MM.MRPSETAN_ID = MH.MRPSETAN_HIST_MASTID left join UNAMES U on U.UNAM_UNIQNO = "
             "MH.MRPSETAN_HIST_USER_ID") +
         (codeId_ != 0 ? " where MH.MRPSETAN_HIST_MASTID = :THIS_MASTID" : "") + " order by MH.MRPSETAN_HIST_ID DESC";
}

void TfrmMRPAnalysisHist::BindParams(db::TQuery& q) {
  // Same test as in StatementBody: the parameter is in the text only when a code is set.
  if (codeId_ != 0) q.ParamByName("THIS_MASTID").SetAsFloat(codeId_);
}

void TfrmMRPAnalysisHist::DefineColumns() {
  AddColumn("MRPSETAN_CODE", "Analysis Code");
  AddColumn("COMPLETED_DATE", "Complete Date");
  AddColumn("COMPLETED_BY", "User Name");
  AddColumn("MRPSETAN_HIST_ID", "MRPSETAN_HIST_ID")->SetVisible(false);
}

void TfrmMRPAnalysisHist::OutputExclusions(base::TStringList& excluded) const { excluded.Add("MRPSETAN_HIST_ID"); }

}  // namespace mrp
