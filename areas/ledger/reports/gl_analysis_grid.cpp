/*
 * Shows another form's analysis rows in a grid, with saved layouts, footer summaries, output and a
 * master-detail report. The constructor does the wiring: it binds the grid to the caller's
 * memResults, builds the columns, opens qryDetail and loads the default layout. The analysis
 * object is held by reference, so it has to outlive this screen. Both report handlers reach the
 * report by casting layout_ back to the holder, and qryDetail stays open until the form's close
 * event.
 */
#include <memory>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/reports/gl_analysis.h"
#include "core/ui/dataviews/analysis_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

// The layouts and the analysis report live as long as the grid screen.
class TfrmGLAnalysisGrid::TAnalysisLayoutHolder : public ui::TComponent {
 public:
  TAnalysisLayoutHolder(ui::TComponent* owner, ui::TDBGrid* grid, TfrmGLAnalysis& analysis)
      : ui::TComponent(owner), Layout(this, grid, "GLAnalysis"),
        Master("BDEPipeline1", &analysis.memResults), Detail("BDEPipeline2", &analysis.qryDetail) {
    // Makes the detail rows follow the current master row; the account field is spelled
    // differently on the two sides, so the link names both.
    Detail.MasterDataPipeline = &Master;
    Detail.MasterFieldLinks = {{"FULLACCOUNT", "FULL_ACCOUNT"}};
    Report.AddPipeline(&Master);
    Report.AddPipeline(&Detail);
    Report.SetDataPipeline(&Master);
  }
  coreui::TAnalysisLayout Layout;
  // Members are destroyed in reverse order, so Report goes before the pipelines whose addresses it
  // was given. Keep it declared after them.
  rpt::TppDBPipeline Master, Detail;
  rpt::TppReport Report;
};

TfrmGLAnalysisGrid::TfrmGLAnalysisGrid(ui::TComponent* owner, TfrmGLAnalysis& analysis)
    : ui::TForm(owner), analysis_(analysis) {
  SetName("frmGLAnalysisGrid");
  AnalysisName = base::Trim(analysis.tblAnalysis.FieldByName("ANALYSISID").AsString());
  SetCaption("General Ledger - Analysis & Reporting Screen for : " + AnalysisName);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 900, 560);
  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  // Captures left by reference, so each call moves the next button on by 104, a width of 96 plus a
  // gap of 8: 8, 112, 216 and so on.
  const auto button = [this, bottom, &left](const std::string& name, const std::string& caption) {
    ui::TButton* b = coreui::MakeButton(this, bottom, name, caption, "", left, 8, 96);
    left += 104;
    return b;
  };
  btnSaveLayout = button("btnSaveLayout", "&Save Layout");
  btnLayoutList = button("btnLayoutList", "&Layout List");
  btnCustomize = button("btnCustomize", "Customi&ze");
  btnOutput = button("btnOutput", "Out&put");
  btnEditReport = button("btnEditReport", "Edit report");
  btnPrintReport = button("btnPrintReport", "Print Report");
  btnClose = button("btnClose", "Cl&ose");
  btnClose->SetModalResult(ui::mrOk);
  dxDBGrid1 = new ui::TDBGrid(this);
  dxDBGrid1->SetName("dxDBGrid1");
  dxDBGrid1->SetParent(this);
  dxDBGrid1->SetAlign(ui::TAlign::alClient);
  dxDBGrid1->ReadOnly = true;
  dxDBGrid1->ShowFooter = true;
  dsResults.SetDataSet(&analysis.memResults);
  dxDBGrid1->SetDataSource(&dsResults);
  auto* holder = new TAnalysisLayoutHolder(this, dxDBGrid1, analysis);
  layout_ = holder;
  holder->Report.Name = TemplateName();
  // Has to run before the default layout is loaded, because it clears the grid's columns and would
  // discard a layout applied earlier.
  CreatedxDBGridColumns();
  analysis.qryDetail.Open();
  holder->Layout.LoadDefaultLayout();
  // The menu item's Tag carries the summary kind. The column comes from summaryContext_, which the
  // mouse handler below passes to ShowSummaryMenu; with no column set, the choice is ignored.
  pmSummary = coreui::MakeSummaryMenu(this, "pmSummary", [this, holder](ui::TMenuItem* item) {
    if (summaryContext_.Column)
      holder->Layout.SetColumnSummary(static_cast<ui::TSummaryKind>(item->Tag), summaryContext_);
  });
  dxDBGrid1->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    coreui::ShowSummaryMenu(*dxDBGrid1, button, x, y, summaryContext_, *pmSummary);
  };
  btnSaveLayout->OnClick = [holder](ui::TComponent*) { holder->Layout.PromptSaveLayout(); };
  btnLayoutList->OnClick = [holder](ui::TComponent*) { holder->Layout.ShowLayoutList(); };
  btnCustomize->OnClick = [this](ui::TComponent*) { dxDBGrid1->ShowCustomization(true); };
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::ShowGridOutputMenu("GLAnalysis", dxDBGrid1, btnOutput); };
  btnEditReport->OnClick = [this](ui::TComponent*) { btnEditReportClick(); };
  btnPrintReport->OnClick = [this](ui::TComponent*) { btnPrintReportClick(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { analysis_.qryDetail.Close(); };
}

// Detaches from memResults, which belongs to the analysis form and not to this screen.
TfrmGLAnalysisGrid::~TfrmGLAnalysisGrid() { dsResults.SetDataSet(nullptr); }

void TfrmGLAnalysisGrid::CreatedxDBGridColumns() {
  dxDBGrid1->ClearColumns();
  dxDBGrid1->KeyFieldName = "RecId";
  db::TMemData& rows = analysis_.memResults;
  for (int i = 0; i < rows.FieldCount(); ++i) {
    db::TField& f = rows.Fields(i);
    ui::TGridColumn* c = dxDBGrid1->CreateColumn(f.FieldName, f.DisplayLabel, "dxDBGrid1" + f.FieldName);
    // Allows 8 pixels per character, so a DisplayWidth of 12 gives a column of 96.
    c->SetWidth(f.DisplayWidth * 8);
    if (f.DataType() == db::TFieldType::ftFloat) {
      c->FooterKind = ui::TSummaryKind::skSum;
      c->DisplayFormat = "#,0.00;-#,0.00";
    }
  }
  rows.First();
  coreui::BuildGridFooterSummaries(*dxDBGrid1);
}

// Puts "pp" before the trimmed analysis name, so SALES gives ppSALES. A name that IsBareLayoutName
// rejects comes back empty, which both report handlers treat as a refusal.
std::string TfrmGLAnalysisGrid::TemplateName() const {
  const std::string name = "pp" + AnalysisName;
  return IsBareLayoutName(name) ? name : std::string();
}

void TfrmGLAnalysisGrid::btnEditReportClick() {
  const std::string name = TemplateName();
  if (name.empty()) return ui::ErrorBox("The analysis name cannot name a report in the Reports folder.");
  // The cast relies on the constructor having stored a TAnalysisLayoutHolder in layout_.
  coreui::DesignReport(static_cast<TAnalysisLayoutHolder*>(layout_)->Report, name);
}

void TfrmGLAnalysisGrid::btnPrintReportClick() {
  const std::string name = TemplateName();
  if (name.empty()) return ui::ErrorBox("The analysis name cannot name a report in the Reports folder.");
  coreui::PrintReportNamed(static_cast<TAnalysisLayoutHolder*>(layout_)->Report, name);
}

}  // namespace ledger
