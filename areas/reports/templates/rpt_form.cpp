/*
 * Keeps a report form on one chosen template and feeds that template's additional information to
 * the report. SetRtmID is where a choice arrives, from the default, the lookup or the designer,
 * and it calls LoadAddInfo when the id changes. The user edits memAddInfoInput_, with one row per
 * field; FillAddInfoRpt turns these rows into the single record of memAddInfoRpt_, which the
 * pipeline reads. Printing checks the input, fills that record, lets the subclass prepare its data
 * and only then runs the stored template.
 */
#include "areas/reports/templates/rpt_form.h"

#include "areas/reports/templates/rpt_designer.h"
#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace reports {

namespace {

// The text a Boolean field shows for true, which a check column compares with.
std::string TrueText() { return base::Variant(true).AsString(); }
std::string FalseText() { return base::Variant(false).AsString(); }

}  // namespace

// Must not read the template tables: TRptFormClass::Of runs this constructor alone, just to ask
// for the title. What needs the store waits for DoCreate.
TRptForm::TRptForm(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      memAddInfoInput_("memAddInfoInput_"),
      memAddInfoRpt_("memAddInfoRpt_"),
      ppBDEAddInfo("ppBDEAddInfo", &memAddInfoRpt_) {
  SetName("RptForm");
  SetBounds(0, 0, 640, 480);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  btnPrint = coreui::MakeButton(this, pnlButtons, "btnPrint", "&Print", "", 8, 8);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, 39);
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 40);
  lblReportForm = coreui::MakeLabel(this, pnlTop, "lblReportForm", "Report Form:", 8, 12, 80);
  edtReportForm = ui::Create<ui::TButtonEdit>(this);
  edtReportForm->SetName("edtReportForm");
  edtReportForm->SetParent(pnlTop);
  edtReportForm->SetBounds(90, 8, 300, 24);
  edtReportForm->SetMaxLength(50);
  edtReportForm->ClearButtons();
  ui::TEditButton drop;
  drop.Kind = ui::TEditButtonKind::bkDown;
  edtReportForm->AddButton(drop);
  edtReportForm->ButtonsChanged();

  pnlAddInfo = coreui::MakePanel(this, this, "pnlAddInfo", ui::TAlign::alBottom, 140);
  pnlAddInfo->SetVisible(false);
  lblAddInfo = coreui::MakeLabel(this, pnlAddInfo, "lblAddInfo", "Additional Information", 0, 0);
  lblAddInfo->SetAlign(ui::TAlign::alTop);
  lblAddInfo->AutoSize = false;
  lblAddInfo->Transparent = false;
  lblAddInfo->Alignment = ui::TAlignment::taCenter;
  lblAddInfo->SetColor(ui::clNavy);
  lblAddInfo->SetFontColor(ui::clWhite);
  lblAddInfo->SetFontStyle(ui::fsBold);
  lblAddInfo->SetHeight(18);

  // One row per additional-information field. LoadAddInfo fills the columns from ADDINFO, and of
  // those shown in the grid only Value can be edited.
  memAddInfoInput_.FieldDefs.Add("Hdr", db::TFieldType::ftString, 50);
  memAddInfoInput_.FieldDefs.Add("Value", db::TFieldType::ftString, 100);
  memAddInfoInput_.FieldDefs.Add("ID", db::TFieldType::ftFloat);
  memAddInfoInput_.FieldDefs.Add("Name", db::TFieldType::ftString, 50);
  memAddInfoInput_.FieldDefs.Add("Required", db::TFieldType::ftBoolean);
  memAddInfoInput_.FieldDefs.Add("ShowHdrWhenBlank", db::TFieldType::ftBoolean);
  memAddInfoInput_.CreateDataSet();
  dsAddInfoInput.SetDataSet(&memAddInfoInput_);
  dsAddInfoRpt.SetDataSet(&memAddInfoRpt_);

  gridAddInfo = ui::Create<ui::TDBGrid>(this);
  gridAddInfo->SetName("gridAddInfo");
  gridAddInfo->SetParent(pnlAddInfo);
  gridAddInfo->SetAlign(ui::TAlign::alClient);
  ui::TGridColumn* recId = gridAddInfo->CreateColumn("ID", "RecId", "gridAddInfoRecId");
  recId->SetVisible(false);
  ui::TGridColumn* required = gridAddInfo->CreateColumn("Required", "Req.", "gridAddInfoRequired");
  required->Kind = ui::TColumnKind::ckCheck;
  required->CheckedValue = TrueText();
  required->UncheckedValue = FalseText();
  required->ReadOnly = true;
  required->SetWidth(40);
  ui::TGridColumn* heading = gridAddInfo->CreateColumn("Hdr", "Heading", "gridAddInfoHdr");
  heading->ReadOnly = true;
  heading->SetWidth(200);
  gridAddInfo->CreateColumn("Value", "Value", "gridAddInfoValue")->SetWidth(300);
  gridAddInfo->SetDataSource(&dsAddInfoInput);

  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);

  ppBDEAddInfo.UserName = "AdditionalInfo";
  ppRpt.Name = "ppRpt";
  ppRpt.PassSetting = 1;  // two passes
  ppRpt.PrintSetup.SetPaperName("Letter");
  ppRpt.PrintSetup.mmMarginTop = ppRpt.PrintSetup.mmMarginBottom = ppRpt.PrintSetup.mmMarginLeft =
      ppRpt.PrintSetup.mmMarginRight = 6350;
  ppRpt.DeviceType = "Screen";
  ppRpt.AddPipeline(&ppBDEAddInfo);
}

// The data sources and the pipeline are members and go before the base class part, so the grid and
// the report are detached from them first.
TRptForm::~TRptForm() {
  gridAddInfo->SetDataSource(nullptr);
  ppRpt.RemovePipeline(&ppBDEAddInfo);
}

void TRptForm::DoCreate() {
  coreui::TVyxForm::DoCreate();
  // GetReportTitle is pure virtual and cannot be called from the base constructor, so the caption
  // is set here, once the whole object exists.
  SetCaption(GetReportTitle());
  RtmLookup = ui::Create<TFrmPopDrpRtmLook>(this);
  RtmLookup->ReportsID = ClassName();
  auto choose = [this](coreui::TFrmPopDrpSQLLookup&) { SetRtmID(RtmLookup->GetRtmID()); };
  // The first callback takes a match for the typed text, the second a choice from the drop-down,
  // accepted only with result 1. In other cases the present template stays.
  RtmLookup->BindControl(
      edtReportForm, [choose](coreui::TFrmPopDrpSQLLookup& l, bool found) { if (found) choose(l); },
      [choose](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) { if (result == 1) choose(l); });
  RtmLookup->SetDropDownOnNoMatch(true);
  RtmLookup->SetShowAllAllowed(false);
  // Without a template the default is -1. That differs from the initial 0, so LoadAddInfo runs,
  // finds no rows and hides the panel; the name stays blank, and CheckInput refuses to print.
  SetRtmID(GetDefaultRtmID());
}

double TRptForm::GetDefaultRtmID() { return TRptUtils::DefaultRtm(ClassName()); }

// Shows the template's name and loads its fields. Setting the same id again skips LoadAddInfo, so
// the values already typed in are kept; a different id replaces them with that template's
// defaults.
void TRptForm::SetRtmID(double rtmId) {
  const double previous = rtmId_;
  rtmId_ = rtmId;
  const std::string name = TRptUtils::RtmNameByRtmID(rtmId);
  if (edtReportForm->Text() != name) {
    // The shown name must not start a type-ahead of its own: it would complete to, and choose, the first name
    // it begins.
    ui::TNotifyEvent change = std::move(edtReportForm->OnChange);
    // A moved-from handler is not certain to be empty, so it is cleared explicitly. Both ways out
    // put it back.
    edtReportForm->OnChange = nullptr;
    try {
      edtReportForm->SetText(name);
    } catch (...) {
      edtReportForm->OnChange = std::move(change);
      throw;
    }
    edtReportForm->OnChange = std::move(change);
  }
  if (rtmId != previous) LoadAddInfo();
}

// Rebuilds both tables for the present template. memAddInfoRpt_ gets only its column definitions
// here; FillAddInfoRpt creates the table and its record.
void TRptForm::LoadAddInfo() {
  // The pipeline and the source are detached before the columns change, so that neither reads
  // through fields that are being removed. Both are attached again at the end.
  ppBDEAddInfo.DataSet = nullptr;
  dsAddInfoRpt.SetDataSet(nullptr);
  memAddInfoRpt_.Close();
  memAddInfoRpt_.FieldDefs.Clear();

  db::TQuery query;
  query.DatabaseName = TRptUtils::DatabaseName;
  query.SQL = "SELECT * FROM ADDINFO WHERE RTMS_ID = :ID ORDER BY ADDINFO_POSITION";
  query.ParamByName("ID").SetAsFloat(rtmId_);
  query.Open();
  memAddInfoInput_.DisableControls();
  memAddInfoInput_.EmptyTable();
  // Eof straight after Open means that the template has no fields, and the panel is then hidden.
  pnlAddInfo->SetVisible(!query.Eof());
  for (; !query.Eof(); query.Next()) {
    const std::string name = query.FieldByName("ADDINFO_NAME").AsString();
    // A field named ADDINFO1 gives the columns ADDINFO1_HDR and ADDINFO1_VAL, so a name may occur
    // only once in a template.
    memAddInfoRpt_.FieldDefs.Add(name + "_HDR", db::TFieldType::ftString, 100);
    memAddInfoRpt_.FieldDefs.Add(name + "_VAL", db::TFieldType::ftString, 100);
    memAddInfoInput_.Append();
    memAddInfoInput_.FieldByName("Hdr").SetAsString(query.FieldByName("ADDINFO_HDR").AsString());
    memAddInfoInput_.FieldByName("Value").SetAsString(query.FieldByName("ADDINFO_DEFAULT").AsString());
    memAddInfoInput_.FieldByName("ID").SetAsFloat(query.FieldByName("ADDINFO_ID").AsFloat());
    memAddInfoInput_.FieldByName("Name").SetAsString(name);
    // The stored flag says the opposite: T allows a blank, and anything else, an empty flag
    // included, makes the field required.
    memAddInfoInput_.FieldByName("Required").SetAsBoolean(query.FieldByName("ADDINFO_ALLOWBLANK").AsString() != "T");
    memAddInfoInput_.FieldByName("ShowHdrWhenBlank")
        .SetAsBoolean(query.FieldByName("ADDINFO_SHOWHDRWHENBLANK").AsString() == "T");
    memAddInfoInput_.Post();
  }
  query.Close();
  memAddInfoInput_.First();
  memAddInfoInput_.EnableControls();
  dsAddInfoRpt.SetDataSet(&memAddInfoRpt_);
  ppBDEAddInfo.DataSet = &memAddInfoRpt_;
  ppBDEAddInfo.UserName = "AdditionalInfo";
}

bool TRptForm::CheckInput() {
  if (base::Trim(edtReportForm->Text()).empty()) {
    core::ShowErrorBox("A Report Form must be selected.");
    return false;
  }
  // Posts a value still being edited in the grid, so that it counts in the check below.
  memAddInfoInput_.CheckBrowseMode();
  const db::TBookmark at = memAddInfoInput_.GetBookmark();
  std::string missing;
  bool found = false;
  memAddInfoInput_.DisableControls();
  // Stops at the first required field whose trimmed value is empty, so only one is reported at a
  // time. A value of blanks alone counts as empty.
  for (memAddInfoInput_.First(); !memAddInfoInput_.Eof() && !found; memAddInfoInput_.Next()) {
    if (memAddInfoInput_.FieldByName("Required").AsBoolean() &&
        base::Trim(memAddInfoInput_.FieldByName("Value").AsString()).empty()) {
      missing = memAddInfoInput_.FieldByName("Hdr").AsString();
      found = true;
    }
  }
  // Puts the user back on the row that was current before the scan.
  if (memAddInfoInput_.BookmarkValid(at)) memAddInfoInput_.GotoBookmark(at);
  memAddInfoInput_.EnableControls();
  if (found) {
    core::ShowErrorBox("The Additional Information field \"" + missing + "\"\nrequires the Value to be filled in.");
    return false;
  }
  return true;
}

void TRptForm::FillAddInfoRpt() {
  // Closing and creating the table again drops the record of the previous run, so there is at most
  // one.
  memAddInfoRpt_.Close();
  memAddInfoRpt_.CreateDataSet();
  memAddInfoInput_.CheckBrowseMode();
  if (memAddInfoInput_.IsEmpty()) return;
  const db::TBookmark at = memAddInfoInput_.GetBookmark();
  memAddInfoInput_.DisableControls();
  memAddInfoRpt_.Append();
  for (memAddInfoInput_.First(); !memAddInfoInput_.Eof(); memAddInfoInput_.Next()) {
    const std::string name = memAddInfoInput_.FieldByName("Name").AsString();
    const std::string value = base::Trim(memAddInfoInput_.FieldByName("Value").AsString());
    // For a blank value the heading is left out unless ShowHdrWhenBlank is set. With heading "Ref"
    // and value "  ", NAME_VAL becomes empty and NAME_HDR stays unset, so the report prints no
    // lone heading.
    if (!value.empty() || memAddInfoInput_.FieldByName("ShowHdrWhenBlank").AsBoolean())
      memAddInfoRpt_.FieldByName(name + "_HDR").SetAsString(memAddInfoInput_.FieldByName("Hdr").AsString());
    memAddInfoRpt_.FieldByName(name + "_VAL").SetAsString(value);
  }
  memAddInfoRpt_.Post();
  if (memAddInfoInput_.BookmarkValid(at)) memAddInfoInput_.GotoBookmark(at);
  memAddInfoInput_.EnableControls();
}

void TRptForm::btnPrintClick() {
  // The subclass's own check runs only after the common one has passed, so the user gets one
  // message at a time.
  if (!CheckInput() || !ValidateInput()) return;
  FillAddInfoRpt();
  PrepareData();
  TfrmRptDesigner::PrintStoredTemplate(ppRpt, rtmId_);
}

// Unlike printing, this makes no checks: blank required values are no obstacle to designing. The
// subclass supplies its data through PrepareDesignData instead of PrepareData.
void TRptForm::DesignTemplate(double rtmId) {
  SetRtmID(rtmId);
  if (!memAddInfoInput_.IsEmpty()) FillAddInfoRpt();
  PrepareDesignData();
  TfrmRptDesigner::DesignStoredTemplate(ppRpt, rtmId_);
}

// ---- TRptTemplate

TRptTemplate::TRptTemplate(ui::TComponent* owner) : TRptForm(owner) {
  // Replaces the name "RptForm" that the base constructor has set.
  SetName("RptTemplate");
  lblPlaceHolder = coreui::MakeLabel(this, pnlMain, "lblPlaceHolder",
                                     "THIS FORM SHOULD NEVER BE SEEN BY USERS, IT IS A PLACE HOLDER", 16, 16, 420);
}

}  // namespace reports
