/*
 * Asks for a range of asset ids and a set of job statuses, then prints each asset in the range
 * with its jobs beneath it. The constructor fills both lists from ASSET, and RangeChanged switches
 * the OK button off while the range runs backwards. btnOkClick opens one query for assets and one
 * for jobs over the same range, and PrintHistory links them by ASSETID in a report built in code.
 * Both queries must stay open until printing is over.
 */
#include "areas/service/service_history_report.h"

#include "core/data/modules/vyx_dm.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace service {

namespace {

// Caption labels the box and forms its name; Word goes into the SQL and must be upper case,
// because it is compared with upper(JOBSTATS).
struct TJobStatusBox {
  const char* Caption;
  const char* Word;
};
constexpr TJobStatusBox kJobStatusBoxes[] = {{"New", "NEW"},           {"Quoted", "QUOTED"},   {"Released", "RELEASED"},
                                             {"Finished", "FINISHED"}, {"Invoiced", "INVOICED"}, {"Closed", "CLOSED"},
                                             {"Ordered", "ORDERED"}};

}  // namespace

TfrmAssHistory::TfrmAssHistory(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAssHistory");
  SetCaption("Service History Report");
  SetBounds(0, 0, 380, 300);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  KeyPreview = true;
  coreui::MakeLabel(this, this, "lblFrom", "From Asset ID ", 12, 15, 100);
  coreui::MakeLabel(this, this, "lblTo", "To Asset ID", 12, 45, 100);
  auto list = [this](const std::string& name, int top) {
    auto* combo = ui::Create<ui::TComboBox>(this);
    combo->SetName(name);
    combo->SetParent(this);
    combo->SetBounds(116, top, 240, 22);
    return combo;
  };
  cmbFrom = list("cmbFrom", 12);
  cmbTo = list("cmbTo", 42);
  cmbFrom->OnChange = [this](ui::TComponent*) { RangeChanged(false); };
  cmbTo->OnChange = [this](ui::TComponent*) { RangeChanged(true); };
  gbStatus = ui::Create<ui::TGroupBox>(this);
  gbStatus->SetName("gbStatus");
  gbStatus->SetCaption("Job Status");
  gbStatus->SetParent(this);
  gbStatus->SetBounds(12, 76, 344, 130);
  int index = 0;
  for (const TJobStatusBox& status : kJobStatusBoxes) {
    auto* box = ui::Create<ui::TCheckBox>(this);
    box->SetName(std::string("chk") + status.Caption);
    box->SetCaption(status.Caption);
    box->SetParent(gbStatus);
    // Two boxes to a row: index 3, "Finished", gets left 12 + 1 * 160 = 172 and top 22 + 1 * 26 =
    // 48.
    box->SetBounds(12 + (index % 2) * 160, 22 + (index / 2) * 26, 140, 20);
    // Pushed in table order, which TickedStatuses relies on to find the word of a box by its
    // index.
    StatusBoxes.push_back(box);
    ++index;
  }
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 96, 222, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 192, 222, 84);
  btnCancel->SetCancel(true);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && (shift & ui::ssShift) && coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };

  qryAssets.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryJobs.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryAssets.SQL = "select ASSETID from ASSET order by ASSETID";
  qryAssets.Open();
  for (; !qryAssets.Eof(); qryAssets.Next()) {
    const std::string id = qryAssets.Fields(0).AsString();
    cmbFrom->Items().Add(id);
    cmbTo->Items().Add(id);
  }
  qryAssets.Close();
  // The first and last ids are preselected, so the range starts out covering the whole list. With
  // no assets both boxes stay without a selection.
  if (cmbFrom->Items().Count() > 0) {
    cmbFrom->SetItemIndex(0);
    cmbTo->SetItemIndex(cmbTo->Items().Count() - 1);
  }
}

TfrmAssHistory::~TfrmAssHistory() {
  qryJobs.Close();
  qryAssets.Close();
}

void TfrmAssHistory::FormShow() {
  // Every showing ticks all the boxes again, whatever was chosen before.
  for (ui::TCheckBox* box : StatusBoxes) box->SetChecked(true);
}

// Compares places in the id list, not the texts. From at place 4 and To at place 2 disables OK and
// warns; equal places pass, so a single asset can be printed.
void TfrmAssHistory::RangeChanged(bool toChanged) {
  // A typed text that is no id has no place in the list and counts as coming before every id.
  const int from = cmbFrom->Items().IndexOf(cmbFrom->Text());
  const int to = cmbTo->Items().IndexOf(cmbTo->Text());
  if (to < from) {
    btnOk->SetEnabled(false);
    ui::MessageDlg("The To Service ID must be greater than From Service ID", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Focus returns to the To box only when that box caused the warning; a change of From leaves
    // the focus alone.
    if (toChanged) coreui::SetFocusIfPossible(cmbTo);
    return;
  }
  btnOk->SetEnabled(true);
}

std::vector<std::string> TfrmAssHistory::TickedStatuses() const {
  std::vector<std::string> words;
  for (size_t i = 0; i < StatusBoxes.size(); ++i)
    if (StatusBoxes[i]->Checked()) words.push_back(kJobStatusBoxes[i].Word);
  return words;
}

void TfrmAssHistory::btnOkClick() {
  const base::Variant from(cmbFrom->Text()), to(cmbTo->Text());
  // The constructor used this query to fill the lists; it gets a new statement here and must be
  // closed first.
  qryAssets.Close();
  qryAssets.SQL =
      "select ASSETID, DESCRIPT, CUSTOMER, CURRTUSE, CURRITEM, NOTES, TYPES from ASSET "
      "where ASSETID between :FROMID and :TOID order by ASSETID";
  qryAssets.ParamByName("FROMID").Value = from;
  qryAssets.ParamByName("TOID").Value = to;
  // With New and Closed ticked this becomes 'NEW', 'CLOSED'. With nothing ticked it stays empty
  // and the condition is left out, so jobs of any status are listed; with all ticked, only jobs
  // bearing one of the seven words are.
  std::string statusFilter;
  // The words are the program's own, so they may stand in the statement.
  for (const std::string& word : TickedStatuses()) statusFilter += (statusFilter.empty() ? "'" : ", '") + word + "'";
  qryJobs.Close();
  // Sorted by ASSETID first, like the assets, so the linked rows run in the same order; within an
  // asset the latest end date comes first. The exists test leaves out jobs whose asset has no row
  // of its own.
  qryJobs.SQL =
      "select J.ASSETID, J.JOBNO, J.JOBNAME, J.EVENTID, J.ENDDATE, J.JOBSTATS, J.JOBNOTES from JOBS J "
      "where J.ASSETID between :FROMID and :TOID and exists (select 1 from ASSET A where A.ASSETID = J.ASSETID)" +
      (statusFilter.empty() ? std::string() : " and upper(J.JOBSTATS) in (" + statusFilter + ")") +
      " order by J.ASSETID, J.ENDDATE desc";
  qryJobs.ParamByName("FROMID").Value = from;
  qryJobs.ParamByName("TOID").Value = to;
  qryAssets.Open();
  qryJobs.Open();
  // A failure while printing still closes both queries before the error goes on to the caller.
  try {
    PrintHistory();
  } catch (...) {
    qryJobs.Close();
    qryAssets.Close();
    throw;
  }
  qryJobs.Close();
  qryAssets.Close();
}

void TfrmAssHistory::PrintHistory() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  // The pipelines are declared before the report, so they are destroyed after it and the report
  // never holds a dead pipeline.
  rpt::TppDBPipeline assets("plAssets", &qryAssets);
  rpt::TppDBPipeline jobs("plJobs", &qryJobs);
  // The link limits the jobs to those whose ASSETID equals that of the current asset row.
  jobs.MasterDataPipeline = &assets;
  jobs.MasterFieldLinks = {{"ASSETID", "ASSETID"}};
  rpt::TppReport report;
  report.Name = "ppReportassHistory";
  report.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report.PrintSetup.SetPaperName("A4");
  report.AddPipeline(&assets);
  report.AddPipeline(&jobs);
  report.SetDataPipeline(&assets);

  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppLblTitle", "Service History Report", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblSelections", "Selections", 0, 10, 30);
  Label(h, "ppLblFrom", "From:", 0, 15, 12);
  // The heading repeats the combo texts, the same values btnOkClick bound to the queries.
  Label(h, "ppFrom", cmbFrom->Text(), 14, 15, 60);
  Label(h, "ppLblTo", "To:", 0, 20, 12);
  Label(h, "ppTo", cmbTo->Text(), 14, 20, 60);
  Label(h, "ppLblPrintDate", "Print Date:", 220, 0, 22);
  Label(h, "ppPrintDate", base::ShortDateText(base::Now()), 243, 0, 40);
  Label(h, "ppLblPrintTime", "Print Time:", 220, 5, 22);
  Label(h, "ppPrintTime", base::TimeToStr(base::Now()), 243, 5, 40);
  Label(h, "ppLblPage", "Page:", 220, 10, 22);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 243, 10, 40).VarType = static_cast<int>(rpt::TppVarType::vtPageSet);

  // The group breaks when ASSETID changes, which works because the assets query is sorted by that
  // column. Its header carries the asset's details and the column headings of the jobs.
  rpt::TppGroup& group = report.AddGroup("ppGroupAsset", "ASSETID");
  group.DataPipelineName = assets.Name;
  rpt::TppBand& gh = group.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblServiceId", "Service Id", 0, 1, 22);
  Field(gh, "ppASSETID", assets, "ASSETID", 24, 1, 40);
  Field(gh, "ppDESCRIPT", assets, "DESCRIPT", 66, 1, 90);
  Field(gh, "ppCUSTOMER", assets, "CUSTOMER", 158, 1, 70);
  Field(gh, "ppTYPES", assets, "TYPES", 230, 1, 45);
  // Each entry holds the label's name, its text and its left position. The positions 10, 32, 120,
  // 160 and 190 match those of the job fields below and must be changed together with them.
  const std::pair<const char*, std::pair<const char*, int>> heads[] = {{"ppLblJobNo", {"Job No", 10}},
                                                                       {"ppLblJobName", {"Job Name", 32}},
                                                                       {"ppLblEventId", {"Event ID", 120}},
                                                                       {"ppLblEndDate", {"End Date", 160}},
                                                                       {"ppLblStatus", {"Status", 190}}};
  for (const auto& [name, text] : heads) Label(gh, name, text.first, text.second, 7, 28);

  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 6000;
  // The main detail band runs once per asset and holds only this subreport, whose own detail band
  // repeats for each linked job. An asset without jobs has no job lines under its heading.
  auto& sub = Put<rpt::TppSubReport>(d, "ppSubReportJobs", 0, 0, 270);
  rpt::TppChildReport& lines = sub.ChildReport();
  lines.SetDataPipeline(&jobs);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 5000;
  Field(ld, "ppJOBNO", jobs, "JOBNO", 10, 0, 20);
  Field(ld, "ppJOBNAME", jobs, "JOBNAME", 32, 0, 86);
  Field(ld, "ppEVENTID", jobs, "EVENTID", 120, 0, 38);
  Field(ld, "ppENDDATE", jobs, "ENDDATE", 160, 0, 28).DisplayFormat = "dd/mm/yyyy";
  Field(ld, "ppJOBSTATS", jobs, "JOBSTATS", 190, 0, 30);

  // OnPrinting is looked up when the hook runs, so leaving it unset is allowed.
  coreui::PrintReportWithHook(
      report,
      [this](ui::TForm*, rpt::TppReport& r) {
        if (OnPrinting) OnPrinting(r);
      },
      this);
}

void ShowServiceHistoryReport() {
  // A new window is made for each call, so the id lists are read afresh from ASSET.
  auto* form = ui::Create<TfrmAssHistory>(&ui::Application());
  form->ShowModal();
  form->Free();
}

}  // namespace service
