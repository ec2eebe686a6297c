/*
 * Builds a three-page window that lists ledger activity by period, month, week or day, turns a
 * chosen range into an exportable summary, and keeps a history of transfers that can be reversed.
 * The current row of the Status list sets the range of the Transfer page, and a confirmed output
 * is recorded and then appears under History. Each page carries a stale mark in its Tag and is
 * loaded only when it is the active page. Refresh flags hold back the change handlers while code
 * fills the controls, so one load follows at the end. Transaction counts arrive after the list
 * itself, and code that needs them at once must resolve them first.
 */
#include "areas/ledger/transfer/gl_transfer.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <utility>

#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

const char* const kGLTrfCountFormat = "#,##0.##";

// The pictures of the status list's marker column: 0 nothing (all transferred), 1 an arrow (something remains).
ui::TImageList& RemainingImages() {
  // Made on first use and kept until the program ends, because the marker column holds the address
  // of this list and every screen opened later shares it.
  static std::unique_ptr<ui::TImageList> list;
  if (!list) {
    list = std::make_unique<ui::TImageList>();
    list->Add(ui::TPicture());
    list->Add(ui::StockGlyph(ui::TStockGlyph::Next));
  }
  return *list;
}
// One section for positive and one for negative amounts, with no thousands separator: 1234.5 shows
// as 1234.50 and -3 as -3.00. Cells, footers and the total boxes share it, so a total reads the
// same wherever it appears.
const char* const kGLTrfAmountFormat = "0.00;-0.00";

// Makes a read-only column whose component name is "col" plus the field name, so a field can be
// added just once per grid without a name clash. The column is returned for the caller to add
// footers, alignment or visibility, and an empty format leaves the value as the grid shows it.
ui::TGridColumn* AddTrfColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption, int width,
                           const std::string& format = {}) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, "col" + field);
  c->SetWidth(width);
  c->ReadOnly = true;
  c->DisplayFormat = format;
  return c;
}

// Dates as the short date format writes them.
std::string TrfShortDate(base::TDateTime date) { return base::ShortDateText(date); }

// Writes a fixed month/day/two-digit-year text whatever the regional settings say, unlike
// TrfShortDate: 5 March 2024 becomes 03/05/24. The equal width keeps the entries of the period box
// lined up.
std::string PeriodListDate(base::TDateTime date) {
  const base::DateParts d = base::DecodeDate(date);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
  return text;
}

}  // namespace

// ---- GL Detail List

TfrmGLDetailList::TfrmGLDetailList(ui::TComponent* owner) : ui::TForm(owner), qryList("qryList") {
  SetName("frmGLDetailList");
  SetCaption("GL Detail List");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 760, 460);
  dsList.SetDataSet(&qryList);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 30);
  lblDescr = coreui::MakeLabel(this, pnlTop, "lblDescr", "All GL Transactions", 8, 8, 560);
  txtRows = coreui::MakeLabel(this, pnlTop, "txtRows", "0", 640, 8, 100);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnOutput = coreui::MakeButton(this, pnlBottom, "btnOutput", "&Output", "", 8, 8);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 660, 8);
  btnClose->SetModalResult(ui::mrOk);
  btnClose->SetCancel(true);
  grdList = MakeDataGrid(*this, this, "grdList", "GL Detail List", dsList);
  grdList->ReadOnly = true;
  grdList->ShowFooter = true;
  grdList->AutoWidth = true;  // the columns, and so the band over them, fill the grid
  // Identifies rows by the ledger entry's own key. The query must go on selecting UNIQID although
  // no column shows it.
  grdList->KeyFieldName = "UNIQID";
  AddTrfColumn(grdList, "DATETRANS", "Trxn Date", 90);
  AddTrfColumn(grdList, "ACCOTNO", "Account", 120)->FooterKind = ui::TSummaryKind::skCount;
  AddTrfColumn(grdList, "GL_XREF", "X-Ref Account", 120);
  for (const char* field : {"DEBIT", "CREDIT"}) {
    // The field is a plain character pointer, so it is compared through a std::string; comparing
    // the pointers themselves would not reliably compare the text.
    ui::TGridColumn* c = AddTrfColumn(grdList, field, field == std::string("DEBIT") ? "Debit" : "Credit", 100);
    c->Kind = ui::TColumnKind::ckCurrency;
    c->FooterKind = ui::TSummaryKind::skSum;
    core::SetGridSummaryFormat(c, "$,0.00;-$,0.00");
  }
  AddTrfColumn(grdList, "OTHERREF", "Reference", 200);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
}

// Detaches the grid first, since dsList and qryList are members and are destroyed before the base
// form's destructor runs. The grid must not be left reading from them or reacting to the close.
TfrmGLDetailList::~TfrmGLDetailList() {
  grdList->SetDataSource(nullptr);
  qryList.Close();
}

// Reopens the list for a piece of SQL that is placed after WHERE as it stands, so it has to use
// the aliases G and COA where a column name could be ambiguous. A blank condition lists the whole
// of GLFILE. The outer join keeps entries whose account is not in GLSTRUCTURE, with an empty
// cross-reference, and ORDER BY 1 sorts by transaction date.
void TfrmGLDetailList::LoadList(const std::string& condition, const std::string& title) {
  qryList.Close();
  qryList.SQL =
      "SELECT G.DATETRANS, G.ACCOTNO, G.DEBIT, G.CREDIT, G.OTHERREF, G.UNIQID, COA.GL_XREF FROM GLFILE G LEFT OUTER "
      "JOIN GLSTRUCTURE COA ON (G.ACCOTNO = COA.FULL_ACCOUNT)" +
      (base::Trim(condition).empty() ? std::string() : " WHERE " + condition) + " ORDER BY 1";
  qryList.Open();
  txtRows->SetCaption(std::to_string(qryList.RecordCount()));
  const bool titled = !base::Trim(title).empty();
  lblDescr->SetCaption(titled ? title : "All GL Transactions");
  grdList->Bands(0).Caption = titled ? title : "GL Detail List";
  qryList.First();
}

// Returns only when the user has closed the list. The query is closed afterwards because the form
// is kept for the next request and would otherwise hold its last result open.
void TfrmGLDetailList::ShowList(const std::string& condition, const std::string& title) {
  LoadList(condition, title);
  ShowModal();
  qryList.Close();
}

void TfrmGLDetailList::btnOutputClick() {
  coreui::TFrmGridOutput::Execute(grdList, lblDescr->Caption(), nullptr);
}

// ---- the screen

TfrmGLTransfer::TfrmGLTransfer(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      mdListTypes("mdListTypes"),
      mdStatus("mdStatus"),
      qryPeriods("qryPeriods"),
      qryPreview("qryPreview"),
      qryGlTrfHdr("qryGlTrfHdr"),
      qryTrfHistSum("qryTrfHistSum") {
  SetName("frmGLTransfer");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 900, 580);
  Constraints.MinWidth = 640;
  Constraints.MinHeight = 400;
  dsListTypes.SetDataSet(&mdListTypes);
  dsStatus.SetDataSet(&mdStatus);
  dsPreview.SetDataSet(&qryPreview);
  dsGlTrfHdr.SetDataSet(&qryGlTrfHdr);
  dsTrfHistSum.SetDataSet(&qryTrfHistSum);
  // Filled before the pages are built, so the list type box has its choices when it is bound to
  // dsListTypes.
  TGLTrfSettingsObj::FillListTypes(mdListTypes, "CODE", "DESCR");

  pcPages = new ui::TPageControl(this);
  pcPages->SetName("pcPages");
  pcPages->SetParent(this);
  pcPages->SetAlign(ui::TAlign::alClient);
  tsStatus = pcPages->AddPage("Status", "tsStatus");
  tsTransfer = pcPages->AddPage("Transfer", "tsTransfer");
  tsHistory = pcPages->AddPage("History", "tsHistory");
  BuildStatusPage();
  BuildTransferPage();
  BuildHistoryPage();
  // Opened after its grid has its columns, which an open dataset would otherwise make by default.
  DefineGLStatusFields(mdStatus);
  pcPages->SetActivePage(tsStatus);
  shownPage_ = tsStatus;
  // Hooked up after the first page has been chosen, so nothing done while building the form can
  // run pcPagesChange. For the same reason shownPage_ is set by hand just above.
  pcPages->OnChange = [this](ui::TComponent*) { pcPagesChange(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // The counts follow the painted list, read meanwhile on a connection of their own: on a ledger of years
  // they take a second or more.
  OnPaint = [this](ui::TComponent*) {
    // A form is painted many times, so three tests keep this to one count per list: something must
    // be waiting, no start may be queued already, and none may be running. The start is queued
    // instead of called here, which lets the painting finish first.
    painted_ = true;
    if (!statusCountsPending_ || countsQueued_ || counting_.Pending()) return;
    countsQueued_ = true;
    ui::Application().QueueFor(*this, [this] {
      countsQueued_ = false;
      StartStatusCounts();
    });
  };
  SetCaption(GetTitlePrefix() + " Summary Transfer");
}

TfrmGLTransfer::~TfrmGLTransfer() {
  // Comes first because the counting callbacks use this form and mdStatus, both about to go.
  counting_.Cancel();
  // FormClose may have cleared Instance already and a newer screen may have taken its place, so it
  // is reset only while it still points here.
  if (Instance == this) Instance = nullptr;
  for (ui::TDBGrid* grid : {grdTransList, grdPreview, grdTrfHdr, grdTrfHistSum}) grid->SetDataSource(nullptr);
  cbxListType->SetListSource(nullptr);
  // The history events are unhooked before the datasets close. Otherwise closing the header query
  // would run RefreshHistoryTotals on a form that is being taken apart.
  qryGlTrfHdr.AfterScroll = nullptr;
  qryGlTrfHdr.AfterOpen = nullptr;
  qryGlTrfHdr.AfterClose = nullptr;
  for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&qryTrfHistSum, &qryGlTrfHdr, &qryPreview,
                                                               &qryPeriods, &mdStatus, &mdListTypes})
    ds->Close();
}

void TfrmGLTransfer::BuildStatusPage() {
  pnlStatusTop = coreui::MakePanel(this, tsStatus, "pnlStatusTop", ui::TAlign::alTop, 72);
  lblListType = coreui::MakeLabel(this, pnlStatusTop, "lblListType", "List By:", 8, 12, 60);
  cbxListType = shell::PlaceControl<ui::TDBLookupComboBox>(this, pnlStatusTop, "cbxListType", 72, 8, 110, 22);
  cbxListType->KeyField = "CODE";
  cbxListType->ListField = "DESCR";
  cbxListType->SetListSource(&dsListTypes);
  lblStartFrom = coreui::MakeLabel(this, pnlStatusTop, "lblStartFrom", "From Period:", 200, 12, 90);
  // The period box, the month panel and the date box all start at the same left position.
  // SetListType shows just the one that suits the list type, so a change to this layout has to be
  // checked for each of them.
  cbxPeriods = shell::PlaceControl<ui::TComboBox>(this, pnlStatusTop, "cbxPeriods", 296, 8, 230, 22);
  cbxPeriods->SetStyle(ui::TComboBoxStyle::csDropDownList);
  pnlMonthEdit = shell::PlaceControl<ui::TPanel>(this, pnlStatusTop, "pnlMonthEdit", 296, 6, 180, 26);
  pnlMonthEdit->BevelOuter = ui::TBevelCut::bvNone;
  cbxMonthList = shell::PlaceControl<ui::TComboBox>(this, pnlMonthEdit, "cbxMonthList", 0, 2, 90, 22);
  cbxMonthList->SetStyle(ui::TComboBoxStyle::csDropDownList);
  spnYear = shell::PlaceControl<ui::TSpinEdit>(this, pnlMonthEdit, "spnYear", 96, 2, 70, 22);
  spnYear->MinValue = 1900;
  spnYear->MaxValue = 2100;
  dtListFrom = shell::PlaceControl<ui::TDateEdit>(this, pnlStatusTop, "dtListFrom", 296, 8, 110, 22);
  dtListFrom->AllowNull = false;
  lblUnitsBack = coreui::MakeLabel(this, pnlStatusTop, "lblUnitsBack", "Going Back:", 8, 44, 70);
  spnUnitsBack = shell::PlaceControl<ui::TSpinEdit>(this, pnlStatusTop, "spnUnitsBack", 80, 40, 60, 22);
  // Zero can be entered here, and LoadStatusList answers it with a warning while leaving the list
  // as it was.
  spnUnitsBack->MinValue = 0;
  spnUnitsBack->MaxValue = 999;
  lblUnitName = coreui::MakeLabel(this, pnlStatusTop, "lblUnitName", "Periods", 148, 44, 80);
  btnGenTransfer = coreui::MakeButton(this, pnlStatusTop, "btnGenTransfer", "&Transfer", "Define Transfer", 560, 8);
  btnCloseOnStatus = coreui::MakeButton(this, pnlStatusTop, "btnCloseOnStatus", "&Close", "", 560, 40);

  grdTransList = MakeDataGrid(*this, tsStatus, "grdTransList", "GL Transfer Listing", dsStatus);
  grdTransList->ReadOnly = true;
  grdTransList->ShowFooter = true;
  grdTransList->AutoWidth = true;  // the columns, and so the band over them, fill the grid
  AddTrfColumn(grdTransList, "PERIODID", "Period", 80);
  AddTrfColumn(grdTransList, "STARTDATE", "From Date", 90);
  AddTrfColumn(grdTransList, "ENDDATE", "Thru Date", 90);
  AddTrfColumn(grdTransList, "TRANS_YR", "Year", 60);
  AddTrfColumn(grdTransList, "TRANS_MN", "Month", 60);
  AddTrfColumn(grdTransList, "TRANS_FDOW", "Week Starting", 100);
  AddTrfColumn(grdTransList, "TRANS_DAY", "Date", 90);
  for (const auto& [field, caption] : {std::pair{"TRANS_COUNT", "# Trxns"}, {"TRANSFER_COUNT", "Transferred"},
                                       {"UN_TRANSFER_COUNT", "Remaining"}}) {
    ui::TGridColumn* c = AddTrfColumn(grdTransList, field, caption, 90);
    c->Alignment = ui::TAlignment::taRightJustify;
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = kGLTrfCountFormat;
  }
  // A blank caption: an empty one would show the field name. The value picks the picture: none, or the arrow.
  ui::TGridColumn* marker = AddTrfColumn(grdTransList, "UN_TRANSFER_IDX", " ", 30);
  marker->Alignment = ui::TAlignment::taCenter;
  marker->Kind = ui::TColumnKind::ckImage;
  marker->Images = &RemainingImages();
  marker->PropertiesChanged();
  grdTransList->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    // The focused row keeps the selection's colours, whose text would not read on the tint.
    if (info.Selected || info.Row == grid.FocusedRow() || info.DataRow < 0 || !mdStatus.Active()) return;
    // The count is read for the row being drawn and not from the current record, which stays the
    // user's chosen row and decides the transfer range. While the counts are still outstanding
    // there is nothing above zero to tint, so the tint comes with them.
    if (mdStatus.ValueAt(info.DataRow, mdStatus.FieldByName("UN_TRANSFER_COUNT")).AsInteger() > 0)
      info.Color = ui::clInfoBk;
  };
  grdTransList->OnClick = [this](ui::TComponent*) { grdTransListClick(); };
  grdTransList->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) { grdTransListMouseMove(x, y); };

  cbxListType->OnChange = [this](ui::TComponent*) {
    SetListType(TGLTrfSettingsObj::ListTypeOfCode(cbxListType->KeyValue().AsString()));
  };
  cbxPeriods->OnChange = [this](ui::TComponent*) { LoadStatusList(); };
  cbxMonthList->OnChange = [this](ui::TComponent*) { LoadStatusList(); };
  spnYear->OnChange = [this](ui::TComponent*) { LoadStatusList(); };
  dtListFrom->OnChange = [this](ui::TComponent*) { dtListFromChange(); };
  spnUnitsBack->OnChange = [this](ui::TComponent*) { LoadStatusList(); };
  btnGenTransfer->OnClick = [this](ui::TComponent*) { btnGenTransferClick(); };
  btnCloseOnStatus->OnClick = [this](ui::TComponent*) { Close(); };
}

void TfrmGLTransfer::BuildTransferPage() {
  pnlTransferTop = coreui::MakePanel(this, tsTransfer, "pnlTransferTop", ui::TAlign::alTop, 132);
  coreui::MakeLabel(this, pnlTransferTop, "lblTrfDate", "Transfer Date", 8, 12, 80);
  edtTrfDate = shell::PlaceControl<ui::TEdit>(this, pnlTransferTop, "edtTrfDate", 92, 8, 100, 22);
  edtTrfDate->SetReadOnly(true);
  edtTrfDate->SetColor(core::TVyxUtils::ReadOnlyColor);
  coreui::MakeLabel(this, pnlTransferTop, "lblTrfFrom", "From Date", 8, 40, 80);
  dtTrfFrom = shell::PlaceControl<ui::TDateEdit>(this, pnlTransferTop, "dtTrfFrom", 92, 36, 100, 22);
  coreui::MakeLabel(this, pnlTransferTop, "lblTrfThru", "Thru Date", 8, 68, 80);
  dtTrfThru = shell::PlaceControl<ui::TDateEdit>(this, pnlTransferTop, "dtTrfThru", 92, 64, 100, 22);
  coreui::MakeLabel(this, pnlTransferTop, "lblPosting", "Posting Date", 8, 96, 80);
  dtPosting = shell::PlaceControl<ui::TDateEdit>(this, pnlTransferTop, "dtPosting", 92, 92, 100, 22);
  // LoadPreview and btnOutputClick read these dates without testing for null, so the boxes must
  // not allow an empty date.
  for (ui::TDateEdit* d : {dtTrfFrom, dtTrfThru, dtPosting}) d->AllowNull = false;

  coreui::MakeLabel(this, pnlTransferTop, "lblJournalID", "Journal ID", 210, 12, 60);
  edtJournalID = shell::PlaceControl<ui::TEdit>(this, pnlTransferTop, "edtJournalID", 274, 8, 150, 22);
  edtJournalID->SetMaxLength(20);
  btnApplyJournal = coreui::MakeButton(this, pnlTransferTop, "btnApplyJournal", "Apply",
                                       "Apply Journal ID and Note changes to the grid columns.", 430, 7, 50, 24);
  coreui::MakeLabel(this, pnlTransferTop, "lblTrfNote", "Note", 210, 40, 60);
  edtTrfNote = shell::PlaceControl<ui::TEdit>(this, pnlTransferTop, "edtTrfNote", 274, 36, 150, 22);
  edtTrfNote->SetMaxLength(50);
  btnApplyNote = coreui::MakeButton(this, pnlTransferTop, "btnApplyNote", "Apply",
                                    "Apply Journal ID and Note changes to the grid columns.", 430, 35, 50, 24);
  chkSumByXRef = shell::PlaceControl<ui::TCheckBox>(this, pnlTransferTop, "chkSumByXRef", 210, 66, 270, 20);
  chkSumByXRef->SetCaption("Consolidate X-Ref Accounts");
  chkSumByXRef->SetHint("Summarizes transactions by X-Ref account (single record for each X-Ref account)");
  chkSumByXRef->ShowHint = true;
  chkSumByXRef->SetChecked(true);
  auto* method = shell::PlaceControl<ui::TPanel>(this, pnlTransferTop, "pnlAmountMethod", 206, 88, 290, 42);
  method->BevelOuter = ui::TBevelCut::bvNone;
  rbtNetOutput = shell::PlaceControl<ui::TRadioButton>(this, method, "rbtNetOutput", 4, 2, 280, 18);
  rbtNetOutput->SetCaption("Net Debit or Net Credit Amount");
  rbtDebCredOutput = shell::PlaceControl<ui::TRadioButton>(this, method, "rbtDebCredOutput", 4, 22, 280, 18);
  rbtDebCredOutput->SetCaption("Total Debit && Total Credit Amounts");

  // Each entry pairs the address of a member pointer with its caption, so the loop can create the
  // box and store it in the member in one step. The boxes end up 28 apart, at 8, 36 and 64.
  const std::pair<ui::TEdit**, const char*> totals[] = {
      {&edtTotDebits, "Total Debits"}, {&edtTotCredits, "Total Credits"}, {&edtTotNet, "Net"}};
  int top = 8;
  for (const auto& [edit, caption] : totals) {
    coreui::MakeLabel(this, pnlTransferTop, std::string("lbl") + caption, caption, 520, top + 4, 80);
    *edit = shell::PlaceControl<ui::TEdit>(this, pnlTransferTop, std::string("edt") + caption, 604, top, 110, 22);
    (*edit)->SetReadOnly(true);
    (*edit)->SetColor(core::TVyxUtils::ReadOnlyColor);
    (*edit)->Alignment = ui::TAlignment::taRightJustify;
    (*edit)->OnEnter = [this](ui::TComponent*) { coreui::TVyxUtils::FocusControl(grdPreview); };
    top += 28;
  }
  // The loop builds its names from the captions, which gives "edtTotal Debits" with a space and
  // "edtNet". These calls replace them with names that match the members.
  edtTotDebits->SetName("edtTotDebits");
  edtTotCredits->SetName("edtTotCredits");
  edtTotNet->SetName("edtTotNet");
  btnOutput = coreui::MakeButton(this, pnlTransferTop, "btnOutput", "&Output", "", 740, 8);
  btnCloseOnTransfer = coreui::MakeButton(this, pnlTransferTop, "btnCloseOnTransfer", "&Close", "", 740, 40);

  grdPreview = MakeDataGrid(*this, tsTransfer, "grdPreview", "Transfer Preview", dsPreview);
  grdPreview->ReadOnly = true;
  grdPreview->ShowFooter = true;
  AddTrfColumn(grdPreview, "ACCOTNO", "GL Account", 110);
  AddTrfColumn(grdPreview, "GL_XREF", "X-Ref Account", 110);
  for (const auto& [field, caption] :
       {std::pair{"DEBIT", "Debit"}, {"CREDIT", "Credit"}, {"NET_AMT", "Net Amt"}}) {
    ui::TGridColumn* c = AddTrfColumn(grdPreview, field, caption, 90, kGLTrfAmountFormat);
    c->Alignment = ui::TAlignment::taRightJustify;
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = kGLTrfAmountFormat;
  }
  // These two columns are never shown, yet they must stay in the grid with their sum footers:
  // btnOutputClick reads the footers as the check totals of the transfer record. Being invisible
  // also keeps them out of the exported file.
  for (const char* field : {"DEBIT_CHECK", "CREDIT_CHECK"}) {
    ui::TGridColumn* c = AddTrfColumn(grdPreview, field, field, 80, kGLTrfAmountFormat);
    c->FooterKind = ui::TSummaryKind::skSum;
    c->SetVisible(false);
  }
  AddTrfColumn(grdPreview, "TRANSFER_DATE", "Transfer Date", 85);
  AddTrfColumn(grdPreview, "TRANSFER_NOTE", "Note", 150);
  AddTrfColumn(grdPreview, "POST_DATE", "Posting Date", 85);
  AddTrfColumn(grdPreview, "JOURNAL_ID", "Journal ID", 80);
  AddTrfColumn(grdPreview, "DESCRIPTION", "Description", 180);

  for (ui::TDateEdit* d : {dtTrfFrom, dtTrfThru, dtPosting}) d->OnChange = [this](ui::TComponent*) { LoadPreview(); };
  rbtNetOutput->OnClick = [this](ui::TComponent*) { LoadPreview(); };
  rbtDebCredOutput->OnClick = [this](ui::TComponent*) { LoadPreview(); };
  chkSumByXRef->OnClick = [this](ui::TComponent*) { LoadPreview(); };
  btnApplyJournal->OnClick = [this](ui::TComponent*) { btnApplyClick(); };
  btnApplyNote->OnClick = [this](ui::TComponent*) { btnApplyClick(); };
  // Typing only enables the Apply buttons. Reloading here, as the date boxes do, would run the
  // preview query at each keystroke.
  edtJournalID->OnChange = [this](ui::TComponent*) { NoteOrJournalChange(); };
  edtTrfNote->OnChange = [this](ui::TComponent*) { NoteOrJournalChange(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnCloseOnTransfer->OnClick = [this](ui::TComponent*) { Close(); };
}

void TfrmGLTransfer::BuildHistoryPage() {
  pnlHistoryTop = coreui::MakePanel(this, tsHistory, "pnlHistoryTop", ui::TAlign::alTop, 40);
  chxInclReversed = shell::PlaceControl<ui::TCheckBox>(this, pnlHistoryTop, "chxInclReversed", 8, 10, 200, 20);
  chxInclReversed->SetCaption("Include Reversed Transfers");
  btnReverse = coreui::MakeButton(this, pnlHistoryTop, "btnReverse", "&Reverse", "", 640, 8);
  btnCloseOnHistory = coreui::MakeButton(this, pnlHistoryTop, "btnCloseOnHistory", "&Close", "", 740, 8);

  grdTrfHdr = MakeDataGrid(*this, tsHistory, "grdTrfHdr", "Transfers", dsGlTrfHdr, ui::TAlign::alTop);
  // This grid, the choice panel below it and the totals grid are created in the order in which
  // they stack, with a fixed height here so that the totals get the rest of the page.
  grdTrfHdr->SetHeight(200);
  grdTrfHdr->ReadOnly = true;
  grdTrfHdr->KeyFieldName = "GL_TRANSFER_ID";
  AddTrfColumn(grdTrfHdr, "GL_TRANSFER_DT", "Transfer Date", 130);
  AddTrfColumn(grdTrfHdr, "GL_TRANSFER_NOTE", "Note", 200);
  AddTrfColumn(grdTrfHdr, "STATUS_TEXT", "Status", 90);
  AddTrfColumn(grdTrfHdr, "FROM_DT", "From Date", 90);
  AddTrfColumn(grdTrfHdr, "THRU_DT", "Thru Date", 90);
  AddTrfColumn(grdTrfHdr, "JOURNAL_ID", "Journal ID", 90);
  AddTrfColumn(grdTrfHdr, "POST_DATE", "Posting Date", 90);

  auto* choice = coreui::MakePanel(this, tsHistory, "pnlHistoryChoice", ui::TAlign::alTop, 30);
  rbtNetHistory = shell::PlaceControl<ui::TRadioButton>(this, choice, "rbtNetHistory", 8, 6, 200, 18);
  rbtNetHistory->SetCaption("Net Amount per Account");
  rbtDebCredHistory = shell::PlaceControl<ui::TRadioButton>(this, choice, "rbtDebCredHistory", 220, 6, 260, 18);
  rbtDebCredHistory->SetCaption("Debit && Credit Amounts per Account ");
  grdTrfHistSum = MakeDataGrid(*this, tsHistory, "grdTrfHistSum", "Transfer Totals", dsTrfHistSum);
  grdTrfHistSum->ReadOnly = true;
  grdTrfHistSum->ShowFooter = true;
  AddTrfColumn(grdTrfHistSum, "ACCOTNO", "GL Account", 120)->FooterKind = ui::TSummaryKind::skCount;
  AddTrfColumn(grdTrfHistSum, "GL_XREF", "X-Ref Account", 120);
  for (const auto& [field, caption] : {std::pair{"DEBIT", "Debit"}, {"CREDIT", "Credit"}}) {
    ui::TGridColumn* c = AddTrfColumn(grdTrfHistSum, field, caption, 100, kGLTrfAmountFormat);
    c->Alignment = ui::TAlignment::taRightJustify;
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = kGLTrfAmountFormat;
  }
  AddTrfColumn(grdTrfHistSum, "DESCRIPTION", "Description", 200);

  chxInclReversed->OnClick = [this](ui::TComponent*) { LoadHistory(); };
  rbtNetHistory->OnClick = [this](ui::TComponent*) { RefreshHistoryTotals(); };
  rbtDebCredHistory->OnClick = [this](ui::TComponent*) { RefreshHistoryTotals(); };
  // Opening, moving through and closing the header list all lead to the same method, which works
  // out from the header's state what to show. Opening may raise more than one of these events, and
  // RefreshHistoryTotals skips the repeats.
  qryGlTrfHdr.AfterScroll = [this](db::TDataSet&) { RefreshHistoryTotals(); };
  qryGlTrfHdr.AfterOpen = [this](db::TDataSet&) { RefreshHistoryTotals(); };
  qryGlTrfHdr.AfterClose = [this](db::TDataSet&) { RefreshHistoryTotals(); };
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  btnCloseOnHistory->OnClick = [this](ui::TComponent*) { Close(); };
}

void TfrmGLTransfer::FormClose(ui::TCloseAction& action) {
  // Cleared before the form is freed, so that a request to open the screen in the meantime does
  // not pick up a form on its way out.
  if (Instance == this) Instance = nullptr;
  action = ui::TCloseAction::caFree;
}

// ---- initialising and pages

void TfrmGLTransfer::LoadPeriodChoices(base::TDateTime today) {
  // Entry i of periods_ must describe item i of the box, because SelectedStart uses the item index
  // to look up the start date. Both are therefore emptied together and filled in the same loop.
  periods_.clear();
  cbxPeriods->Items().Clear();
  qryPeriods.Close();
  qryPeriods.SQL =
      "SELECT PERIODID, PERIODYEAR, PERIODNO, STARTDATE, ENDDATE FROM GLPERIODS ORDER BY STARTDATE DESCENDING, "
      "PERIODID DESCENDING";
  qryPeriods.Open();
  int chosen = -1;
  for (; !qryPeriods.Eof(); qryPeriods.Next()) {
    TPeriodChoice p{base::Trim(qryPeriods.FieldByName("PERIODID").AsString()),
                    base::DateOf(qryPeriods.FieldByName("STARTDATE").AsDateTime()),
                    base::DateOf(qryPeriods.FieldByName("ENDDATE").AsDateTime())};
    // Takes the first period that holds today, both ends included; DateOf has removed the time, so
    // the last day still matches. With March, February and January listed newest first and today
    // being 10 February, March fails the test, February passes and index 1 is chosen. If periods
    // overlap, the one that starts later wins.
    if (chosen < 0 && p.Start <= today && today <= p.End) chosen = static_cast<int>(periods_.size());
    cbxPeriods->Items().Add(p.ID + "  " + PeriodListDate(p.Start) + " - " + PeriodListDate(p.End));
    periods_.push_back(p);
  }
  qryPeriods.First();
  if (chosen < 0 && !periods_.empty()) chosen = 0;  // the newest period
  // With no periods at all the index stays -1, which LoadStatusList takes as a reason to show an
  // empty list.
  cbxPeriods->SetItemIndex(chosen);
}

void TfrmGLTransfer::Initialise() {
  // Setting the controls below raises their change handlers, each of which would load a list or a
  // preview. With both flags off those calls return at once, and the RefreshPage at the end does
  // the single load that is needed.
  statusRefreshOn_ = previewRefreshOn_ = false;
  // Makes the counts wait for the next painting, so the list appears before they are started.
  painted_ = false;
  settings_ = core::TTableRowObj::Create<TGLTrfSettingsObj>();
  const base::TDateTime today = base::DateOf(core::GetServerTimestamp());
  LoadPeriodChoices(today);
  chxInclReversed->SetChecked(false);
  cbxMonthList->Items().Clear();
  for (const std::string& name : core::RegionalFormats().ShortMonthNames) cbxMonthList->Items().Add(name);
  TGLTrfSettingsObj::FillListTypes(mdListTypes, "CODE", "DESCR");
  cbxListType->RefreshList();
  SetListType(TGLTrfSettingsObj::ltPeriod);
  dtListFrom->SetDate(today);
  const base::DateParts parts = base::DecodeDate(today);
  // Month numbers start at 1 and box items at 0, so March (3) is item 2. SelectedStart adds the 1
  // back.
  cbxMonthList->SetItemIndex(parts.month - 1);
  spnYear->SetValue(parts.year);
  spnUnitsBack->SetValue(12);
  // Only "N" selects the net method; a blank or any other stored value means total debits and
  // total credits. SaveAmountMethod writes the same setting.
  const bool net = settings_->GetColumnString(TGLTrfSettingsObj::colDrCrMethod) == "N";
  rbtNetOutput->SetChecked(net);
  rbtDebCredOutput->SetChecked(!net);
  rbtNetHistory->SetChecked(true);
  // No transfer or choice matches -1, so the first call to RefreshHistoryTotals cannot mistake its
  // totals for ones already loaded.
  historyId_ = -1;
  historyChoice_ = -1;
  statusRefreshOn_ = previewRefreshOn_ = true;
  // Marks both pages as stale without loading them, so their queries run only if the user goes
  // there.
  tsTransfer->Tag = 1;
  tsHistory->Tag = 1;
  pcPages->SetActivePage(tsStatus);
  shownPage_ = tsStatus;
  RefreshPage(tsStatus);
}

// Calls the page change itself and does not rely on the page control to report a change made by
// code. Should the event be raised as well, the second call finds the Tag already 0 and loads
// nothing.
void TfrmGLTransfer::ActivatePage(ui::TTabSheet* page) {
  pcPages->SetActivePage(page);
  pcPagesChange();
}

void TfrmGLTransfer::pcPagesChange() {
  ui::TTabSheet* page = pcPages->ActivePage();
  // The transfer's range follows the status row chosen before leaving the list.
  if (shownPage_ == tsStatus && page != tsStatus) tsTransfer->Tag = 1;
  // Leaving Status marks the Transfer page stale, so it is set up afresh from the selected row.
  // Going from Transfer to History and back does not, which keeps the dates, note and journal ID
  // the user has typed.
  shownPage_ = page;
  if (page && page->Tag != 0) RefreshPage(page);
}

void TfrmGLTransfer::RefreshPage(ui::TTabSheet* page) {
  if (!page) return;
  // A page that is not in front is only marked, and pcPagesChange loads it when it is opened. Tag
  // 1 means stale and 0 means loaded.
  if (page != pcPages->ActivePage()) {
    page->Tag = 1;
    return;
  }
  page->Tag = 0;
  if (page == tsStatus)
    SetListType(listType_);
  else if (page == tsTransfer)
    SetupTransferPage();
  else
    LoadHistory();
}

void TfrmGLTransfer::RefreshPages() {
  // Used after a transfer or a reversal, since either one changes the status counts, the preview
  // and the history together. Only the visible page pays for its query now.
  for (ui::TTabSheet* page : {tsStatus, tsTransfer, tsHistory}) page->Tag = 1;
  RefreshPage(pcPages->ActivePage());
}

// ---- Status

void TfrmGLTransfer::SetListType(int listType) {
  listType_ = listType;
  // The old flag is put back at the end instead of being set to true, because Initialise calls
  // this with refreshing off and needs it to stay off. Meanwhile the key value and the week date
  // can be set without their handlers reloading the list.
  const bool refresh = statusRefreshOn_;
  statusRefreshOn_ = false;
  cbxListType->SetKeyValue(TGLTrfSettingsObj::ListTypeCode(listType));
  lblUnitName->SetCaption(TGLTrfSettingsObj::ListTypeName(listType) + "s");
  lblStartFrom->SetCaption(TGLTrfSettingsObj::ListTypeFromCaption(listType));
  const bool periods = listType == TGLTrfSettingsObj::ltPeriod, months = listType == TGLTrfSettingsObj::ltMonth;
  const bool weeks = listType == TGLTrfSettingsObj::ltWeek, days = listType == TGLTrfSettingsObj::ltDay;
  const std::pair<const char*, bool> unitColumns[] = {
      {"PERIODID", periods}, {"STARTDATE", periods}, {"ENDDATE", periods}, {"TRANS_YR", months},
      {"TRANS_MN", months},  {"TRANS_FDOW", weeks},  {"TRANS_DAY", days}};
  for (const auto& [field, shown] : unitColumns) {
    ui::TGridColumn* c = grdTransList->ColumnByFieldName(field);
    c->SetVisible(shown);
    // The row count belongs under the first visible column, which differs by list type. All unit
    // footers are cleared here, and the one that leads the current layout gets the count after the
    // loop.
    c->FooterKind = ui::TSummaryKind::skNone;
  }
  const char* first = periods ? "PERIODID" : months ? "TRANS_YR" : weeks ? "TRANS_FDOW" : "TRANS_DAY";
  grdTransList->ColumnByFieldName(first)->FooterKind = ui::TSummaryKind::skCount;
  cbxPeriods->SetVisible(periods);
  pnlMonthEdit->SetVisible(months);
  dtListFrom->SetVisible(weeks || days);
  // A list by week has to begin on the first day of a week, so a date carried over from another
  // list type is moved back to it.
  if (weeks && !dtListFrom->IsNull()) dtListFrom->SetDate(core::StartOfLocalWeek(dtListFrom->Date()));
  statusRefreshOn_ = refresh;
  if (pcPages->ActivePage() == tsStatus) LoadStatusList();
}

base::TDateTime TfrmGLTransfer::SelectedStart() const {
  switch (listType_) {
    case TGLTrfSettingsObj::ltMonth:
      // A box with no selection gives -1, which is raised to 0 and so means January. Item 2 with
      // the year 2024 gives 1 March 2024.
      return base::EncodeDate(spnYear->IntValue(), std::max(0, cbxMonthList->ItemIndex()) + 1, 1);
    case TGLTrfSettingsObj::ltWeek: return core::StartOfLocalWeek(dtListFrom->Date());
    case TGLTrfSettingsObj::ltDay: return dtListFrom->Date();
    default: {
      const int index = cbxPeriods->ItemIndex();
      // An index outside periods_ gives the zero date instead of reading past the end.
      return index >= 0 && index < static_cast<int>(periods_.size()) ? periods_[static_cast<size_t>(index)].Start
                                                                      : base::ZeroDate;
    }
  }
}

void TfrmGLTransfer::LoadStatusList() {
  if (!statusRefreshOn_ || pcPages->ActivePage() != tsStatus) return;
  const int units = spnUnitsBack->IntValue();
  // Tested before anything is cancelled or cleared, so a bad number leaves the present list and
  // its counts untouched.
  if (units < 1) {
    Warn("You have to go back at least 1 " + TGLTrfSettingsObj::ListTypeName(listType_));
    return;
  }
  // A count still running belongs to the rows about to be replaced. It has to be dropped before
  // mdStatus is filled again, or its result could be applied to the wrong list.
  counting_.Cancel();
  statusCountsPending_ = false;
  if (listType_ == TGLTrfSettingsObj::ltPeriod && cbxPeriods->ItemIndex() < 0) {
    mdStatus.EmptyTable();
    return;
  }
  // Fills in the rows first and leaves the counts outstanding. Once the form has been painted they
  // are started right here; before that, the paint handler starts them.
  ListGLStatusUnits(mdStatus, listType_, SelectedStart(), units);
  statusCountsPending_ = true;
  if (painted_) StartStatusCounts();
}

void TfrmGLTransfer::StartStatusCounts() {
  if (!statusCountsPending_ || counting_.Pending()) return;
  // Both callbacks share ownership of this object, so it lives as long as either needs it. The
  // first one reads into it using only the database it is given, and the second one writes the
  // result into mdStatus.
  auto counts = std::make_shared<TGLStatusCounts>(mdStatus, listType_);
  counting_.Start(
      *this, *core::TDMVyx::GetJobDatabase(), [counts](db::TDatabase& database) { counts->Read(database); },
      [this, counts](std::exception_ptr error) {
        // Cleared before the error is passed on. After a failed count, repainting therefore does
        // not start it again; only loading the list anew does.
        statusCountsPending_ = false;
        if (error) std::rethrow_exception(error);
        counts->Apply(mdStatus);
      });
}

void TfrmGLTransfer::ResolveStatusCounts() {
  // For callers that need a count now. It waits if the reading is under way and otherwise counts
  // directly. Clearing the flag before the direct count makes a start that is still queued do
  // nothing when its turn comes.
  if (!statusCountsPending_) return;
  if (counting_.Pending()) {
    counting_.Wait();
    return;
  }
  statusCountsPending_ = false;
  CountGLStatusList(mdStatus, listType_);
}

void TfrmGLTransfer::SelectedRange(base::TDateTime& from, base::TDateTime& thru) const {
  GLStatusRowRange(mdStatus, listType_, from, thru);
}

void TfrmGLTransfer::dtListFromChange() {
  if (movingWeek_) return;
  if (listType_ == TGLTrfSettingsObj::ltWeek && !dtListFrom->IsNull()) {
    const base::TDateTime start = core::StartOfLocalWeek(dtListFrom->Date());
    if (start != dtListFrom->Date()) {
      // Setting the date raises this handler again from inside itself. The flag makes that inner
      // call return, so moving to the start of the week leads to one load and not two.
      movingWeek_ = true;
      dtListFrom->SetDate(start);
      movingWeek_ = false;
    }
  }
  LoadStatusList();
}

bool TfrmGLTransfer::IsCountColumn(const ui::TGridColumn* column) const {
  if (!column) return false;
  const std::string& f = column->FieldName();
  return f == "TRANS_COUNT" || f == "TRANSFER_COUNT" || f == "UN_TRANSFER_COUNT" || f == "UN_TRANSFER_IDX";
}

void TfrmGLTransfer::ShowDetail(const std::string& condition, const std::string& title) {
  // Created on the first request and kept for later ones, with this form as its owner.
  if (!detailList_) detailList_ = ui::Create<TfrmGLDetailList>(this);
  detailList_->ShowList(condition, title);
}

void TfrmGLTransfer::grdTransListClick() {
  ui::TGridColumn* column = grdTransList->FocusedColumn();
  if (!IsCountColumn(column) || mdStatus.IsEmpty()) return;
  // The value tested below decides whether the click does anything, so the counts must be in place
  // first. A click made too early would otherwise read a count that has not arrived.
  ResolveStatusCounts();
  const std::string& field = column->FieldName();
  if (mdStatus.FieldByName(field).AsInteger() <= 0) return;
  if (field == "UN_TRANSFER_IDX") {
    ActivatePage(tsTransfer);
    return;
  }
  base::TDateTime from, thru;
  SelectedRange(from, thru);
  std::string condition = GLDateRangeCondition(from, thru);
  std::string title = "GL transactions from " + TrfShortDate(from) + " thru " + TrfShortDate(thru);
  // The total count adds no test, so its list holds both kinds. The other two narrow the date
  // range to one kind and say so in the title, for example "Transferred GL transactions from ...
  // thru ...".
  if (field == "TRANSFER_COUNT") {
    condition += " AND " + GLTransferredTest(true);
    title = "Transferred " + title;
  } else if (field == "UN_TRANSFER_COUNT") {
    condition += " AND " + GLTransferredTest(false);
    title = "Un-transferred " + title;
  }
  ShowDetail(condition, title);
}

void TfrmGLTransfer::grdTransListMouseMove(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  bool hand = false;
  if (grdTransList->CellAt(x, y, row, column) && IsCountColumn(column)) {
    // The hand promises that a click will open something, so it needs the real count. Moving over
    // a count column before the counts have arrived therefore waits for them; other columns do
    // not.
    ResolveStatusCounts();
    hand = grdTransList->CellValue(row, column).AsInteger() > 0;
  }
  grdTransList->SetCursor(hand ? ui::crHandPoint : ui::crDefault);
}

void TfrmGLTransfer::btnGenTransferClick() { ActivatePage(tsTransfer); }

// ---- Transfer

void TfrmGLTransfer::SetupTransferPage() {
  // The dates, note and journal ID set below would each raise a handler. The flag holds those back
  // until everything is in place, and then LoadPreview runs once.
  previewRefreshOn_ = false;
  const base::TDateTime today = core::GetServerDate();
  edtTrfDate->SetText(TrfShortDate(today));
  base::TDateTime from, thru;
  // The range comes from the current row of the status list, which is why this page has to be set
  // up again whenever that row may have changed.
  SelectedRange(from, thru);
  dtTrfFrom->SetDate(from);
  dtTrfThru->SetDate(thru);
  std::string note;
  if (!mdStatus.IsEmpty()) {
    switch (listType_) {
      case TGLTrfSettingsObj::ltMonth:
        // The array of month names starts at 0, hence the minus one: a range starting on 1 March
        // 2024 gives "March, 2024" with English names.
        note = core::RegionalFormats().LongMonthNames[base::DecodeDate(from).month - 1] + ", " +
               std::to_string(base::DecodeDate(from).year);
        break;
      case TGLTrfSettingsObj::ltWeek: note = "Week starting " + TrfShortDate(from); break;
      case TGLTrfSettingsObj::ltDay: note = TrfShortDate(from); break;
      default: note = "Period " + base::Trim(mdStatus.FieldByName("PERIODID").AsString()); break;
    }
  }
  edtTrfNote->SetText(note);
  edtJournalID->SetText("VYX");
  // Posts on the last day of the range but never later than today. For a range through 31 March,
  // the date is 15 March when today is the 15th, and 31 March when today is 10 April.
  dtPosting->SetDate(thru < today ? thru : today);
  previewRefreshOn_ = true;
  LoadPreview();
}

void TfrmGLTransfer::LoadPreview() {
  if (!previewRefreshOn_ || pcPages->ActivePage() != tsTransfer) return;
  const bool consolidate = chkSumByXRef->Checked();
  // With accounts consolidated by cross-reference a row no longer stands for one account, so the
  // account and its description are hidden. btnOutputClick leaves out hidden columns, so this also
  // changes the exported file.
  grdPreview->ColumnByFieldName("ACCOTNO")->SetVisible(!consolidate);
  grdPreview->ColumnByFieldName("DESCRIPTION")->SetVisible(!consolidate);
  TGLPreviewOptions o;
  o.From = dtTrfFrom->Date();
  o.Thru = dtTrfThru->Date();
  o.Consolidate = consolidate;
  o.NetMethod = rbtNetOutput->Checked();
  // The transfer date, note, posting date and journal ID become part of the query, which repeats
  // them in the rows. That is why a changed note or journal ID reaches the grid only through a
  // reload.
  o.TransferDate = edtTrfDate->Text();
  o.Note = edtTrfNote->Text();
  o.PostDate = TrfShortDate(dtPosting->Date());
  o.JournalID = edtJournalID->Text();
  qryPreview.Close();
  qryPreview.SQL = GLPreviewSql(o);
  qryPreview.Open();
  double debits = 0, credits = 0, net = 0;
  for (qryPreview.First(); !qryPreview.Eof(); qryPreview.Next()) {
    debits += qryPreview.FieldByName("DEBIT").AsFloat();
    credits += qryPreview.FieldByName("CREDIT").AsFloat();
    net += qryPreview.FieldByName("NET_AMT").AsFloat();
  }
  // The totals loop leaves the query at its end, so it is moved back for the grid to start on the
  // first row.
  qryPreview.First();
  edtTotDebits->SetText(base::FormatFloat(kGLTrfAmountFormat, debits));
  edtTotCredits->SetText(base::FormatFloat(kGLTrfAmountFormat, credits));
  edtTotNet->SetText(base::FormatFloat(kGLTrfAmountFormat, net));
  btnOutput->SetEnabled(!qryPreview.IsEmpty());
  // The grid now agrees with the note and journal ID boxes, so there is nothing left to apply
  // until one of them is edited.
  btnApplyJournal->SetEnabled(false);
  btnApplyNote->SetEnabled(false);
}

void TfrmGLTransfer::NoteOrJournalChange() {
  // Ignores the texts that SetupTransferPage puts in, which the preview loaded right after will
  // include anyway.
  if (!previewRefreshOn_) return;
  btnApplyJournal->SetEnabled(true);
  btnApplyNote->SetEnabled(true);
}

void TfrmGLTransfer::SaveAmountMethod() {
  // Runs after the transfer has been recorded, so a failure here is shown and not passed on: the
  // transfer stands, and only the remembered choice is lost. "N" stands for net amounts and "T"
  // for totals.
  try {
    auto settings = core::TTableRowObj::Create<TGLTrfSettingsObj>();
    settings->SetColumnString(TGLTrfSettingsObj::colDrCrMethod, rbtNetOutput->Checked() ? "N" : "T");
    settings->Save();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
  }
}

void TfrmGLTransfer::btnOutputClick() {
  if (!qryPreview.Active() || qryPreview.IsEmpty()) {
    Inform("There are no transactions to transfer");
    return;
  }
  base::TStringList excluded;
  // Leaves out the check columns at all times, and the account and description too when accounts
  // are consolidated, so the file has the same columns as the visible grid.
  for (int i = 0; i < grdPreview->ColumnCount(); ++i)
    if (!grdPreview->Columns(i)->Visible()) excluded.Add(grdPreview->Columns(i)->FieldName());
  coreui::TFrmGridOutput::ExecuteWithFileName(
      grdPreview, "GL Transactions (Ready to Transfer) (" + TrfShortDate(core::GetServerDate()) + ")", &excluded,
      settings_ ? settings_->TransferFile("GLTransfer") : std::string("GLTransfer"));
  try {
    TGLTransferRecord record;
    // The check totals come from the footers of the hidden columns, so they cover the same rows
    // that were just exported. They have to be read before RefreshPages reloads the preview.
    record.DebitCheck = grdPreview->FooterValue(grdPreview->ColumnByFieldName("DEBIT_CHECK")).AsFloat();
    record.CreditCheck = grdPreview->FooterValue(grdPreview->ColumnByFieldName("CREDIT_CHECK")).AsFloat();
    record.TransferID = core::GetNextUniqueRefNo();
    // Exporting and flagging are separate steps. Answering No ends here with no record written and
    // no page refreshed, so the same transactions can be output again.
    if (!Ask("Do you wish to flag the transactions behind these totals as Transferred?")) return;
    record.From = dtTrfFrom->Date();
    record.Thru = dtTrfThru->Date();
    record.PostDate = dtPosting->Date();
    record.Note = edtTrfNote->Text();
    record.JournalID = edtJournalID->Text();
    RecordGLTransfer(record);
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    // The pages are reloaded after a failure too, so they show what the database holds now. The
    // amount method is not saved in that case.
    RefreshPages();
    return;
  }
  SaveAmountMethod();
  RefreshPages();
}

// ---- History

void TfrmGLTransfer::LoadHistory() {
  // Closing the header query also closes the totals and resets historyId_ through AfterClose. This
  // makes the totals reload after a transfer or a reversal even when the same header comes first
  // again.
  qryGlTrfHdr.Close();
  qryGlTrfHdr.SQL =
      "SELECT H.GL_TRANSFER_ID, H.GL_TRANSFER_DT, H.GL_TRANSFER_NOTE, H.GL_TRANSFER_STATUS, IIF(H.GL_TRANSFER_STATUS "
      "= 'T', 'Transferred', 'Reversed') STATUS_TEXT, H.FROM_DT, H.THRU_DT, H.JOURNAL_ID, H.POST_DATE FROM "
      "GL_TRANSFER_HDR H WHERE H.GL_TRANSFER_STATUS LIKE :STATUS_LIST ORDER BY H.GL_TRANSFER_DT DESC, "
      "H.GL_TRANSFER_ID DESC";
  // The status is matched with LIKE so that one query serves both cases: "%" accepts any status
  // and "T" only transfers that still stand.
  qryGlTrfHdr.ParamByName("STATUS_LIST").SetAsString(chxInclReversed->Checked() ? "%" : "T");
  qryGlTrfHdr.Open();
  btnReverse->SetEnabled(!qryGlTrfHdr.IsEmpty());
}

void TfrmGLTransfer::RefreshHistoryTotals() {
  if (!qryGlTrfHdr.Active() || qryGlTrfHdr.IsEmpty()) {
    qryTrfHistSum.Close();
    historyId_ = -1;
    return;
  }
  const double id = qryGlTrfHdr.FieldByName("GL_TRANSFER_ID").AsFloat();
  const int choice = rbtNetHistory->Checked() ? 0 : 1;
  // Skips the query when the same transfer and the same amount choice are already shown, which
  // happens when several dataset events arrive for one change.
  if (qryTrfHistSum.Active() && id == historyId_ && choice == historyChoice_) return;
  historyId_ = id;
  historyChoice_ = choice;
  // Each entry is rounded to cents before it is summed, so a total equals the sum of the rounded
  // entries. A missing debit or credit counts as zero.
  const std::string net = "(SELECT D_RESULT FROM ROUND_NUM(COALESCE(G.DEBIT, 0) - COALESCE(G.CREDIT, 0), 2))";
  // The net choice fills only one side per account. Entries of 100.00 debit and 30.00 credit give
  // a net of 70.00, shown as debit 70.00 and credit 0; with the amounts swapped the net is -70.00,
  // shown as credit 70.00. The other choice shows 100.00 and 30.00 side by side.
  const std::string debit = choice == 0 ? "IIF(SUM(" + net + ") > 0, SUM(" + net + "), 0)"
                                        : "SUM((SELECT D_RESULT FROM ROUND_NUM(G.DEBIT, 2)))";
  const std::string credit = choice == 0 ? "IIF(SUM(" + net + ") < 0, -SUM(" + net + "), 0)"
                                         : "SUM((SELECT D_RESULT FROM ROUND_NUM(G.CREDIT, 2)))";
  qryTrfHistSum.Close();
  // Amounts are read from the ledger entries that the transfer's detail rows point to, so a detail
  // row without its entry adds nothing. An account that is not in GLSTRUCTURE is still listed,
  // with no description or cross-reference.
  qryTrfHistSum.SQL = "SELECT D.GL_TRANSFER_ID, G.ACCOTNO, S.DESCRIPTION, S.GL_XREF, " + debit + " DEBIT, " + credit +
                      " CREDIT FROM GL_TRANSFER_DTL D JOIN GLFILE G ON (G.UNIQID = D.GL_UNIQID) LEFT JOIN GLSTRUCTURE S "
                      "ON (S.FULL_ACCOUNT = G.ACCOTNO) WHERE D.GL_TRANSFER_ID = " +
                      core::SqlFloat(id) +
                      " GROUP BY D.GL_TRANSFER_ID, G.ACCOTNO, S.DESCRIPTION, S.GL_XREF ORDER BY G.ACCOTNO, "
                      "S.DESCRIPTION";
  qryTrfHistSum.Open();
}

void TfrmGLTransfer::btnReverseClick() {
  if (!qryGlTrfHdr.Active() || qryGlTrfHdr.IsEmpty()) return;
  // Reversed transfers can be in the list when they are included by the check box, and the button
  // is enabled for any row, so the status has to be tested here.
  if (qryGlTrfHdr.FieldByName("GL_TRANSFER_STATUS").AsString() == "R") {
    Inform("This transfer was already reversed");
    return;
  }
  const std::string question =
      "Reversing a transfer will mark previously transferred transactions as being un-transferred, thus enabling "
      "you to transfer them once again.\r\n\r\nNOTE: Reversal will not delete or affect previous transfer files or "
      "worksheets, nor will it reverse any imported transactions or entries made to your outside accounting "
      "system.  It is your responsibility to make any such reversals that may be required in the other "
      "system.\r\n\r\nAre you sure you want to reverse the transfer \"" +
      base::Trim(qryGlTrfHdr.FieldByName("GL_TRANSFER_NOTE").AsString()) + "\", done on " +
      TrfShortDate(qryGlTrfHdr.FieldByName("GL_TRANSFER_DT").AsDateTime()) + " that transferred transactions from " +
      TrfShortDate(qryGlTrfHdr.FieldByName("FROM_DT").AsDateTime()) + " thru " +
      TrfShortDate(qryGlTrfHdr.FieldByName("THRU_DT").AsDateTime()) + "?";
  if (!Ask(question)) return;
  try {
    ReverseGLTransfer(qryGlTrfHdr.FieldByName("GL_TRANSFER_ID").AsFloat());
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
  }
  // Runs after a failure as well as a success, since the lists must match whatever the database
  // now holds. Entries released by a reversal count as remaining again on the Status page.
  RefreshPages();
}

void ShowGLSummaryTransfer() { TfrmGLTransfer::ShowTransfer<TfrmGLTransfer>(); }

}  // namespace ledger
