/*
 * Asks for report criteria in two modal dialogs, one for jobs profit and one for business profit,
 * and prints a report from the rows they select. The two public Show functions go through one
 * template, which keeps a single open instance per dialog and can open the report designer instead
 * of the dialog. In the jobs dialog, OK builds the statements, works out flags and sums per job,
 * and then prints; the report's handlers read those stored results rather than adding up lines. In
 * the business dialog, OK has the ledger fill the day totals for the chosen basis and dates, and
 * then prints them from a reopened query. The layouts are built in code by the constructors, and
 * their variables find their handlers by name.
 */
#include "areas/reports/forms/period_profit.h"

#include <vector>

#include "areas/ledger/tax/tax_summary.h"
#include "areas/reports/forms/job_report_layout.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::kMoneyFormat;
using coreui::layout::Label;
using coreui::layout::Put;

base::Variant ProfitValue(db::TDataSet& q, const char* field) { return q.FieldByName(field).Value(); }

// A field that is null or empty counts as 0, so the sums can add any numeric column without
// testing it first.
double ProfitNumber(db::TDataSet& q, const char* field) {
  const base::Variant v = ProfitValue(q, field);
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

// Shift+F9: the field help of the control under the mouse.
void ProfitFieldHelpKey(ui::TForm& form, int& key, ui::TShiftState shift) {
  // 120 is the virtual key code of F9. The shift state must be exactly Shift, so Ctrl+Shift+F9
  // does nothing here. Setting the key to 0 marks it as handled; without a hook installed it
  // passes on unchanged.
  if (key == 120 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
    coreui::ScreenHooks().ShowPopMenuNow(form);
    key = 0;
  }
}

// The form is the owner, while the parent is the box the picker sits in, so left and top count
// from that box.
ui::TDateTimePicker* ProfitDateEdit(ui::TForm* form, ui::TWinControl* parent, const char* name, int left, int top) {
  auto* d = ui::Create<ui::TDateTimePicker>(form);
  d->SetName(name);
  d->SetParent(parent);
  d->SetBounds(left, top, 120, 22);
  return d;
}

ui::TGroupBox* ProfitGroup(ui::TForm* form, const char* name, const char* caption, int left, int top, int width, int height) {
  auto* g = ui::Create<ui::TGroupBox>(form);
  g->SetName(name);
  g->SetParent(form);
  g->SetCaption(caption);
  g->SetBounds(left, top, width, height);
  return g;
}

ui::TButton* ProfitButton(ui::TForm* form, const char* name, const char* caption, int left, int top) {
  auto* b = ui::Create<ui::TButton>(form);
  b->SetName(name);
  b->SetParent(form);
  b->SetCaption(caption);
  b->SetBounds(left, top, 80, 26);
  return b;
}

void ProfitCaption(ui::TForm* form, ui::TWinControl* parent, const char* name, const char* caption, int left, int top) {
  auto* l = ui::Create<ui::TLabel>(form);
  l->SetName(name);
  l->SetParent(parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, 70, 16);
}

// What both dialogs have in common: a fixed border, a centred position and a width of 440, with
// only the height differing. KeyPreview lets the form see keys before the focused control does,
// which the field help key depends on.
void SetUpProfitForm(ui::TForm& form, const char* name, const char* caption, int height) {
  form.SetName(name);
  form.SetCaption(caption);
  form.SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  form.SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  form.SetPosition(ui::TPosition::poScreenCenter);
  form.SetBounds(0, 0, 440, height);
  form.KeyPreview = true;
}

// "Date From" a calendar month before today and "Date To" today.
void ProfitDateRange(ui::TForm* form, const char* caption, int left, ui::TDateTimePicker*& from,
                     ui::TDateTimePicker*& to) {
  ui::TGroupBox* range = ProfitGroup(form, "gbDateRange", caption, left, 8, 210, 100);
  ProfitCaption(form, range, "lblDateFrom", "Date From", 8, 24);
  from = ProfitDateEdit(form, range, "dtFrom", 80, 20);
  ProfitCaption(form, range, "lblDateTo", "Date To", 8, 56);
  to = ProfitDateEdit(form, range, "dtTo", 80, 52);
  from->SetDate(base::IncMonth(base::Date(), -1));
  to->SetDate(base::Date());
}

// The slot for the open instance of one dialog class. The static belongs to the template instance,
// so each form class has its own, and the returned reference lets callers set and clear it.
template <class F>
F*& OpenProfitForm() {
  static F* open = nullptr;
  return open;
}

// Shows a dialog or designs its report. An instance that is already open is reused: it is brought
// to the front, or its report goes to the designer. Otherwise a form is created for this call
// alone. In design mode it is never shown, since its constructor has already built the layout that
// the designer needs; in normal mode the call returns after the modal dialog closes and FormClose
// has run.
template <class F>
void ShowProfitReportForm(bool design, rpt::TppReport F::*report) {
  F*& open = OpenProfitForm<F>();
  if (open != nullptr) {
    if (!design) coreui::RestoreAndBringToFront(open);
    else coreui::DesignReport(open->*report, "");
    return;
  }
  ui::TOwned<F> form(ui::Create<F>(nullptr));
  open = form.get();
  // Empties the slot on each way out, including the early return for design and an exception. It
  // is declared after the form, so it is destroyed first and the slot never points at a form that
  // is already gone.
  struct TForget {
    F*& ref;
    ~TForget() { ref = nullptr; }
  } forget{open};
  if (design) {
    coreui::DesignReport(form.get()->*report, "");
    return;
  }
  form->ShowModal();
  form->FormClose();
}

}  // namespace

// Works out the cost and price of one job line; the two follow different quantities. With QTY 10,
// ACTQTY 8, UNITCOST 5, ACTCOST 0 and UNITPRCE 9, the cost is 5 * 8 = 40 on either basis, while
// the price is 9 * 8 = 72 on the actual basis and 9 * 10 = 90 otherwise.
TJobLineProfit JobLineProfit(db::TDataSet& line, bool actualBasis) {
  const base::Variant aq = ProfitValue(line, "ACTQTY");
  const double ac = ProfitNumber(line, "ACTCOST");
  // A positive actual cost wins, a negative one counts as no cost, and zero or an empty field
  // falls back to UNITCOST.
  const double unitCost = ac > 0 ? ac : ac < 0 ? 0 : ProfitNumber(line, "UNITCOST");
  TJobLineProfit p;
  // The cases in order: a positive ACTQTY is costed on either basis; an empty ACTQTY falls back to
  // QTY, though not on the actual basis; what remains on the actual basis costs 0. A line on the
  // other basis whose ACTQTY is zero or negative matches none of them, so its cost stays unset,
  // which is why Cost is a variant and callers test it for empty.
  if (!aq.IsNullOrEmpty() && aq.AsFloat() > 0)
    p.Cost = unitCost * aq.AsFloat();
  else if (!actualBasis && aq.IsNullOrEmpty())
    p.Cost = unitCost * ProfitNumber(line, "QTY");
  else if (actualBasis)
    p.Cost = 0.0;
  p.Price = actualBasis ? ProfitNumber(line, "UNITPRCE") * (aq.IsNullOrEmpty() ? 0.0 : aq.AsFloat())
                        : ProfitNumber(line, "UNITPRCE") * ProfitNumber(line, "QTY");
  return p;
}

// Jobs profit.

TfrmNewJobsProfitRpt::TfrmNewJobsProfitRpt(ui::TComponent* owner) : ui::TForm(owner) {
  SetUpProfitForm(*this, "frmNewJobsProfitRpt", "Jobs Profit Report", 300);
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  for (db::TQuery* q : {&qryJobs, &qryjobdetl}) q->SetDatabase(core::TDMVyx::GetJobDatabase());
  ui::TGroupBox* type = ProfitGroup(this, "gbDateType", "Date Type", 8, 8, 200, 100);
  // The buttons share the group box as parent, so checking one unchecks the others.
  auto radio = [&](const char* name, const char* caption, int top) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetParent(type);
    r->SetCaption(caption);
    r->SetBounds(10, top, 170, 20);
    return r;
  };
  rbCreate = radio("rbCreate", "Create Date", 20);
  rbStart = radio("rbStart", "Start Date", 44);
  rbFinish = radio("rbFinish", "Finish Date", 68);
  rbFinish->SetChecked(true);
  ProfitDateRange(this, "Date Range", 216, dtFrom, dtTo);
  ui::TGroupBox* status = ProfitGroup(this, "gbJobStatus", "Job Status", 8, 116, 418, 90);
  auto check = [&](const char* name, const char* caption, int left, int top, bool ticked) {
    auto* c = ui::Create<ui::TCheckBox>(this);
    c->SetName(name);
    c->SetParent(status);
    c->SetCaption(caption);
    c->SetBounds(left, top, 120, 20);
    c->SetChecked(ticked);
    return c;
  };
  // Finished and Closed start ticked, which together with the finish date gives the usual starting
  // selection of completed jobs.
  cbNew = check("cbNew", "New", 10, 20, false);
  cbQuoted = check("cbQuoted", "Quoted", 140, 20, false);
  cbFinished = check("cbFinished", "Finished", 270, 20, true);
  cbInvoiced = check("cbInvoiced", "Invoiced", 10, 50, false);
  cbClosed = check("cbClosed", "Closed", 140, 50, true);
  cbReleased = check("cbReleased", "Released", 270, 50, false);
  BitBtnOK = ProfitButton(this, "BitBtnOK", "&Ok", 256, 220);
  BitBtnOK->OnClick = [this](ui::TComponent*) { BitBtnOKClick(); };
  BitBtnCancel = ProfitButton(this, "BitBtnCancel", "&Cancel", 346, 220);
  BitBtnCancel->OnClick = [this](ui::TComponent*) { BitBtnCancelClick(); };

  // Ties the lines to the job being printed: for each job the detail pipeline yields only lines
  // with the same JOBNO. Both statements are ordered by JOBNO to suit this link.
  ppBDEPLJobDetl.MasterDataPipeline = &ppBDEPLJobs;
  ppBDEPLJobDetl.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  // These three fields exist only in the query, not in the table. The handler below fills them for
  // each row, and the OK handler sums the first two.
  qryjobdetl.AddCalcField("calextcost", db::TFieldType::ftFloat);
  qryjobdetl.AddCalcField("calextprice", db::TFieldType::ftFloat);
  qryjobdetl.AddCalcField("calprofitdol", db::TFieldType::ftFloat);
  // Reads flags_ to learn whether the line's job is on the actual basis, so flags_ must be filled
  // before this query is opened. A job without an entry is treated as not on the actual basis.
  qryjobdetl.OnCalcFields = [this](db::TDataSet& line) {
    auto it = flags_.find(line.FieldByName("JOBNO").AsString());
    const TJobLineProfit p = JobLineProfit(line, it != flags_.end() && it->second.Actual);
    // An unset cost leaves the cost field null rather than 0, yet the profit still treats it as 0,
    // so such a line's profit equals its price.
    if (p.Cost.IsNullOrEmpty())
      line.FieldByName("calextcost").Clear();
    else
      line.FieldByName("calextcost").SetAsFloat(p.Cost.AsFloat());
    line.FieldByName("calextprice").SetAsFloat(p.Price);
    line.FieldByName("calprofitdol").SetAsFloat(p.Price - (p.Cost.IsNullOrEmpty() ? 0.0 : p.Cost.AsFloat()));
  };
  BuildLayout();
}

// Clears the slot if this form is still in it, for an instance destroyed by some other route than
// ShowProfitReportForm. The comparison keeps it from clearing the slot of a different instance.
TfrmNewJobsProfitRpt::~TfrmNewJobsProfitRpt() {
  if (OpenProfitForm<TfrmNewJobsProfitRpt>() == this) OpenProfitForm<TfrmNewJobsProfitRpt>() = nullptr;
}

// Builds the report once, from the constructor. Handlers are registered under names first, and the
// components then refer to those names, so a name changed in one place must be changed in the
// other.
void TfrmNewJobsProfitRpt::BuildLayout() {
  rpt::TppReport& r = ppReportNewJobsProfit;
  r.Name = "ppReportNewJobsProfit";
  // Two passes, because the page header prints the page count, which is known only once a first
  // pass has laid out the pages.
  r.PassSetting = 1;
  r.PrintSetup.PaperName = "A4";
  r.AddPipeline(&ppBDEPLJobs);
  r.AddPipeline(&ppBDEPLJobDetl);
  r.SetDataPipeline(&ppBDEPLJobs);
  // Wraps a plain function as a calculation handler. The function is captured by value because the
  // handler outlives this method; r is used only while registering.
  auto calc = [&r](const char* name, std::function<double()> fn) {
    r.Handlers.Register(name, rpt::TppCalcEvent([fn](rpt::TppVariable&, base::Variant& value) { value = fn(); }));
  };
  // The job at the cursor of qryJobs, which the pipeline moves as the report runs. With the query
  // closed, as in the designer, it gives an empty number instead of reading a field of a closed
  // query.
  auto jobNo = [this] { return qryJobs.Active() && !qryJobs.IsEmpty() ? qryJobs.FieldByName("JOBNO").AsString() : ""; };
  calc("ppDBCalc2Calc", [this, jobNo] { return PrintedJobSums(jobNo()).Price; });
  calc("ppDBCalc3Calc", [this, jobNo] { return PrintedJobSums(jobNo()).Cost; });
  calc("ppVariable4Calc", [this, jobNo] {
    const TJobSums s = PrintedJobSums(jobNo());
    return s.Price - s.Cost;
  });
  calc("ppVariable8Calc", [this] { return GrandPrice; });
  calc("ppVblProfitTotalCalc", [this] { return GrandPrice - GrandCost; });
  calc("ppVariableGrandCostCalc", [this] { return GrandCost; });
  r.Handlers.Register("ppDBText2Print", rpt::TppNotifyEvent([](rpt::TppPersistent& s) {
                        if (auto* c = dynamic_cast<rpt::TppComponent*>(&s)) c->Visible = false;
                      }));
  // Fills the selection texts at the start of a page from the dialog's own controls. The variables
  // are looked up by name and a missing one is skipped, so a layout without one of them still
  // prints.
  r.Handlers.Register("ppReportNewJobsProfitStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
                        const struct {
                          const char* name;
                          std::string text;
                        } texts[] = {{"ppVarDateType", DateTypeCaption},
                                     {"ppVarDateFrom", base::ShortDateText(dtFrom->Date())},
                                     {"ppVarDateTo", base::ShortDateText(dtTo->Date())}};
                        for (const auto& t : texts)
                          if (auto* v = dynamic_cast<rpt::TppVariable*>(ppReportNewJobsProfit.FindComponent(t.name)))
                            v->SetValue(base::Variant(t.text));
                      }));
  // The grand totals are worked out afresh by each run; the preview makes its pages after printing, so they stay.
  r.Handlers.Register("ppReportNewJobsProfitAfterPrint", rpt::TppNotifyEvent([](rpt::TppPersistent&) {}));
  r.SetEventName("OnStartPage", "ppReportNewJobsProfitStartPage");
  r.SetEventName("AfterPrint", "ppReportNewJobsProfitAfterPrint");

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppLblTitle", "Jobs Profit Report", 0, 0, 100).Font.Size = 14;
  const struct {
    const char *label, *caption, *var;
    int top;
  } heads[] = {{"ppLblDateType", "Date Type :", "ppVarDateType", 8},
               {"ppLblDateFrom", "Date From :", "ppVarDateFrom", 13},
               {"ppLblDateTo", "Date To :", "ppVarDateTo", 18}};
  for (const auto& t : heads) {
    Label(h, t.label, t.caption, 0, t.top, 25);
    Put<rpt::TppVariable>(h, t.var, 26, t.top, 40);
  }
  PrintStamp(h, 140);
  Label(h, "ppLblPageOf", "of", 140, 15, 6);
  Put<rpt::TppSystemVariable>(h, "ppPageCount", 147, 15, 10).VarType = static_cast<int>(rpt::TppVarType::vtPageCount);
  ColumnCaptions(h, {{"ppLblJobNo", "Job No", 0, 25},
                     {"ppLblJobName", "Job Name", 26, 70},
                     {"ppLblPrice", "Price", 97, 30},
                     {"ppLblJobCost", "Job Cost", 128, 30},
                     {"ppLblProfit", "Profit", 159, 30}},
                 25);
  rpt::TppGroup& job = r.AddGroup("ppGroupJob", "JOBNO");
  job.HeaderBand().mmHeight = 0;
  // The band has no height and the handler hides the field when it prints, so the group shows
  // nothing of its own.
  auto& hidden = Field(job.HeaderBand(), "ppDBText2", ppBDEPLJobs, "JOBNO", 0, 0, 25);
  hidden.SetEventName("OnPrint", "ppDBText2Print");
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // One row is printed per job, not per line. The child report runs over the job's lines with a
  // detail band of no height, and its summary band then prints the row: number and name from the
  // job pipeline, amounts from the handlers.
  rpt::TppChildReport& lines = Put<rpt::TppSubReport>(d, "ppSubReportLines", 0, 0, 190).ChildReport();
  lines.SetDataPipeline(&ppBDEPLJobDetl);
  lines.DetailBand().mmHeight = 0;
  rpt::TppBand& js = lines.SummaryBand();
  js.mmHeight = 5000;
  Field(js, "ppJOBNO", ppBDEPLJobs, "JOBNO", 0, 0, 25);
  Field(js, "ppJOBNAME", ppBDEPLJobs, "JOBNAME", 26, 0, 70);
  HandlerVariable(js, "ppDBCalc2", "ppDBCalc2Calc", 97, 30, kMoneyFormat);
  HandlerVariable(js, "ppDBCalc3", "ppDBCalc3Calc", 128, 30, kMoneyFormat);
  HandlerVariable(js, "ppVariable4", "ppVariable4Calc", 159, 30, kMoneyFormat);
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Totals", 26, 2, 30);
  // HandlerVariable takes no top position, so it is set afterwards. mmTop counts thousandths of a
  // millimetre: 2000 is 2 mm, level with the Totals label placed at 2.
  HandlerVariable(s, "ppVariable8", "ppVariable8Calc", 97, 30, kMoneyFormat).mmTop = 2000;
  HandlerVariable(s, "ppVariableGrandCost", "ppVariableGrandCostCalc", 128, 30, kMoneyFormat).mmTop = 2000;
  HandlerVariable(s, "ppVblProfitTotal", "ppVblProfitTotalCalc", 159, 30, kMoneyFormat).mmTop = 2000;
}

// The amounts printed for one job. They start from the line sums, or zeros for a job without
// lines. A fixed-price job with a price other than 0 then replaces the price, less its discount in
// percent: 1000 with a discount of 10 gives (1 - 10 / 100) * 1000 = 900. The cost still comes from
// the lines.
TfrmNewJobsProfitRpt::TJobSums TfrmNewJobsProfitRpt::PrintedJobSums(const std::string& jobNo) const {
  auto s = sums_.find(jobNo);
  TJobSums sums = s == sums_.end() ? TJobSums{} : s->second;
  auto f = flags_.find(jobNo);
  if (f != flags_.end() && f->second.Fixed && f->second.FixedPrice != 0)
    sums.Price = f->second.FixedDisc != 0 ? (1 - f->second.FixedDisc / 100) * f->second.FixedPrice : f->second.FixedPrice;
  return sums;
}

// Runs the report in an order that matters: build the condition, open the jobs, store their flags,
// open the lines, whose calculated fields need those flags, add up the sums, and print.
void TfrmNewJobsProfitRpt::BitBtnOKClick() {
  std::string where;
  // Exactly one date column is filtered, with both ends included. The caption of the chosen button
  // is kept because the page header prints it.
  if (rbFinish->Checked()) {
    where = "(EndDate >= :DFrm and EndDate <= :DTo)";
    DateTypeCaption = rbFinish->Caption();
  } else if (rbCreate->Checked()) {
    where = "(CretDate >= :DFrm and CretDate <= :DTo)";
    DateTypeCaption = rbCreate->Caption();
  } else {
    where = "(StarDate >= :DFrm and StarDate <= :DTo)";
    DateTypeCaption = rbStart->Caption();
  }
  const struct {
    ui::TCheckBox* box;
    const char* word;
  } statuses[] = {{cbNew, "NEW"},         {cbQuoted, "QUOTED"}, {cbFinished, "FINISHED"},
                  {cbInvoiced, "INVOICED"}, {cbClosed, "CLOSED"}, {cbReleased, "RELEASED"}};
  std::string states;
  // The first ticked status opens the bracket and later ones are joined with or. Finished and
  // Closed give: and ((Upper(Jobstats) = 'FINISHED') or (Upper(Jobstats) = 'CLOSED')). With
  // nothing ticked no status condition is added, so any status but TEMPLATE is accepted.
  for (const auto& s : statuses)
    if (s.box->Checked()) states += std::string(states.empty() ? "\nand ((" : "\nor (") + "Upper(Jobstats) = '" + s.word + "')";
  if (!states.empty()) where += states + ")";
  where += "\nand (Upper(Jobstats) <> 'TEMPLATE')";
  // Both statements use the same condition and so the same two parameters. They are bound after
  // the SQL is assigned, since the parameters come from its text.
  auto bind = [this](db::TQuery& q) {
    q.ParamByName("DFrm").SetAsDateTime(dtFrom->Date());
    q.ParamByName("DTo").SetAsDateTime(dtTo->Date());
  };
  // Closes both queries left open by an earlier run before their SQL is replaced.
  FormClose();
  qryJobs.SQL = "Select * from Jobs\nwhere " + where + "\norder by JOBNO";
  bind(qryJobs);
  qryJobs.Open();
  // The dialog can print several times while open, so results of the previous selection are
  // dropped; otherwise their sums would be added to again.
  flags_.clear();
  sums_.clear();
  for (qryJobs.First(); !qryJobs.Eof(); qryJobs.Next()) {
    // Declared inside the loop so that a basis found for one job cannot carry over to the next.
    base::Variant basis;
    core::LookupFieldValue("JOBTYPE", "INVOICEF", ProfitValue(qryJobs, "JOBTYPE"), "JOBTYPE", basis);
    TJobFlags& f = flags_[qryJobs.FieldByName("JOBNO").AsString()];
    // The job type decides the basis. Only the exact text "Actual Qty", ignoring blanks around it,
    // selects actual quantities; an empty or different value means ordered quantities.
    f.Actual = !basis.IsNullOrEmpty() && base::Trim(basis.AsString()) == "Actual Qty";
    f.Fixed = qryJobs.FieldByName("FIXED").AsString() == "T";
    f.FixedPrice = ProfitNumber(qryJobs, "FIXEDPRICE");
    f.FixedDisc = ProfitNumber(qryJobs, "FIXEDDISC");
  }
  // The loop left the cursor at the end, so it goes back to the first job for the report.
  qryJobs.First();
  // The lines of the chosen jobs in one statement; the report links them to their job.
  qryjobdetl.SQL = "Select D.* from Jobdetl D join Jobs on Jobs.JOBNO = D.JOBNO\nwhere " + where + "\norder by D.JOBNO";
  bind(qryjobdetl);
  // Opened only now because calculating its rows reads flags_, which the loop above has just
  // filled.
  qryjobdetl.Open();
  GrandPrice = 0;
  GrandCost = 0;
  // Adds up the calculated fields per job and overall in one pass. A null cost counts as 0 through
  // ProfitNumber. The report reads these stored sums, so a second pass cannot count a line twice.
  for (qryjobdetl.First(); !qryjobdetl.Eof(); qryjobdetl.Next()) {
    TJobSums& s = sums_[qryjobdetl.FieldByName("JOBNO").AsString()];
    const double cost = ProfitNumber(qryjobdetl, "calextcost"), price = ProfitNumber(qryjobdetl, "calextprice");
    s.Cost += cost;
    s.Price += price;
    GrandCost += cost;
    GrandPrice += price;
  }
  qryjobdetl.First();
  coreui::PrintOwnReport(ppReportNewJobsProfit);
}

// Called both before each run and after the modal dialog has closed, so it must work whether or
// not the queries are open.
void TfrmNewJobsProfitRpt::FormClose() {
  qryJobs.Close();
  qryjobdetl.Close();
}

void TfrmNewJobsProfitRpt::FormKeyDown(int& key, ui::TShiftState shift) { ProfitFieldHelpKey(*this, key, shift); }

void ShowJobsProfitReport(bool design) {
  ShowProfitReportForm<TfrmNewJobsProfitRpt>(design, &TfrmNewJobsProfitRpt::ppReportNewJobsProfit);
}

// Business profit.

void FillBusinessProfit(db::TDatabase& database, bool paymentBasis, base::TDateTime from, base::TDateTime to) {
  // The basis picks the date columns and the source of income. On the payment basis, expenses
  // count on PDDATE and income comes from PAYMENT by PAYDATE; otherwise expenses count on ORDDATE
  // and income comes from INVOICE by INVDATE. Expenses of class Asset are left out. The null test
  // is needed because comparing null with <> is not true in SQL, so expenses without a class would
  // be dropped too.
  ledger::FillExpenseIncomeDays(
      database,
      ledger::SummaryDays("EXPENSE", paymentBasis ? "PDDATE" : "ORDDATE", " and (EXPCLASS <> 'Asset' or EXPCLASS is null)"),
      paymentBasis ? ledger::SummaryDays("PAYMENT", "PAYDATE", "") : ledger::SummaryDays("INVOICE", "INVDATE", ""), from,
      to);
}

TfrmNewBusinessProtRpt::TfrmNewBusinessProtRpt(ui::TComponent* owner) : ui::TForm(owner) {
  SetUpProfitForm(*this, "frmNewBusinessProtRpt", "Business Profit Report", 210);
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  qryExpsum.SetDatabase(core::TDMVyx::GetJobDatabase());
  ProfitDateRange(this, "Select  Date Range", 8, dtFrom, dtTo);
  rgBasis = ui::Create<ui::TRadioGroup>(this);
  rgBasis->SetName("rgBasis");
  rgBasis->SetParent(this);
  rgBasis->SetCaption("Report Basis");
  rgBasis->SetBounds(226, 8, 200, 100);
  // The order of the items matters: the OK handler takes index 1 as the payment basis and anything
  // else as the invoice basis.
  rgBasis->Items().Add("Invoice Date");
  rgBasis->Items().Add("Payment Date");
  // With no basis the run would have no expense statement: it opens on the invoice date.
  rgBasis->SetItemIndex(0);
  BitBtnOk = ProfitButton(this, "BitBtnOk", "&Ok", 256, 124);
  BitBtnOk->OnClick = [this](ui::TComponent*) { BitBtnOkClick(); };
  BitBtnCancel = ProfitButton(this, "BitBtnCancel", "&Cancel", 346, 124);
  BitBtnCancel->OnClick = [this](ui::TComponent*) { BitBtnCancelClick(); };
  qryExpsum.SQL = "Select * from ExpSum";
  BuildLayout();
}

// Gives up the slot only when it still holds this instance, as in the jobs dialog.
TfrmNewBusinessProtRpt::~TfrmNewBusinessProtRpt() {
  if (OpenProfitForm<TfrmNewBusinessProtRpt>() == this) OpenProfitForm<TfrmNewBusinessProtRpt>() = nullptr;
}

void TfrmNewBusinessProtRpt::BuildLayout() {
  // The second section is for negative amounts: 1234.5 prints as $1,234.50 and -1234.5 as
  // ($1,234.50).
  constexpr const char* kProfitMoney = "$#,0.00;($#,0.00)";
  rpt::TppReport& r = ppReportNewBusinessProfitRpt;
  r.Name = "ppReportNewBusinessProfitRpt";
  r.PrintSetup.PaperName = "A4";
  r.AddPipeline(&ppBDEPLExpenSum);
  r.SetDataPipeline(&ppBDEPLExpenSum);
  // Registers a print handler that sets the variable just before it prints, so dates and basis are
  // those in the dialog at that moment, not those at construction.
  auto print = [&r](const char* name, std::function<base::Variant()> value) {
    r.Handlers.Register(name, rpt::TppNotifyEvent([value](rpt::TppPersistent& p) {
                          if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue(value());
                        }));
  };
  print("ppVariable1Print", [this] { return base::Variant(base::ShortDateText(dtFrom->Date())); });
  print("ppVariable2Print", [this] { return base::Variant(base::ShortDateText(dtTo->Date())); });
  print("ppVariabledatetypePrint", [this] { return base::Variant(BasisText()); });
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 36000;
  Label(h, "ppLblTitle", "Business Profit Report", 0, 0, 100).Font.Size = 14;
  Label(h, "ppLblSelections", "Selections", 0, 8, 30);
  const struct {
    const char *label, *caption, *var;
    int top;
  } heads[] = {{"ppLblDateFrom", "Date From:", "ppVariable1", 13},
               {"ppLblDateTo", "Date To:", "ppVariable2", 18},
               {"ppLblBasis", "", "ppVariabledatetype", 23}};
  for (const auto& t : heads) {
    Label(h, t.label, t.caption, 0, t.top, 25);
    // The handler's name is derived from the variable's: ppVariable1 looks for ppVariable1Print. A
    // variable added to the table needs a handler registered under the matching name.
    Put<rpt::TppVariable>(h, t.var, 26, t.top, 40).SetEventName("OnPrint", std::string(t.var) + "Print");
  }
  PrintStamp(h, 140);
  ColumnCaptions(h, {{"ppLblDate", "Date", 0, 30}, {"ppLblIncome", "I N C O M E", 40, 40}, {"ppLblExpense", "E X P E N S E", 90, 40}},
                 30);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppEORDATE", ppBDEPLExpenSum, "EORDATE", 0, 0, 30).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppINETT", ppBDEPLExpenSum, "INETT", 40, 0, 40).DisplayFormat = kProfitMoney;
  Field(d, "ppENETT", ppBDEPLExpenSum, "ENETT", 90, 0, 40).DisplayFormat = kProfitMoney;
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 14000;
  Label(s, "ppLblTotals", "Totals", 0, 2, 30);
  // Adds a total that the report itself accumulates from the pipeline's rows, and returns the
  // component so that the profit can read its value.
  auto sum = [&](const char* name, const char* field, int left) -> rpt::TppDBCalc& {
    auto& c = Put<rpt::TppDBCalc>(s, name, left, 2, 40);
    c.DataPipeline = &ppBDEPLExpenSum;
    c.DataPipelineName = ppBDEPLExpenSum.Name;
    c.DataField = field;
    c.DisplayFormat = kProfitMoney;
    return c;
  };
  rpt::TppDBCalc& income = sum("ppSumINETT", "INETT", 40);
  rpt::TppDBCalc& expense = sum("ppSumENETT", "ENETT", 90);
  Label(s, "ppLblProfit", "Profit", 0, 8, 30);
  auto& profit = Put<rpt::TppVariable>(s, "ppVariableprofit", 40, 8, 40);
  profit.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  profit.DisplayFormat = kProfitMoney;
  profit.SetEventName("OnPrint", "ppVariableprofitPrint");
  // Holds references to the two total components, not their values, because nothing has been added
  // up while the layout is being built. The subtraction happens when the profit prints, after the
  // rows have been read. An empty total counts as 0, so income of 500 with no expense total gives
  // 500.
  print("ppVariableprofitPrint", [&income, &expense] {
    auto num = [](rpt::TppCustomText& t) {
      const base::Variant v = t.Value();
      return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    return base::Variant(num(income) - num(expense));
  });
}

// The query is closed before the day totals are refilled and opened afterwards, so the report
// reads the new rows and not those of an earlier run.
void TfrmNewBusinessProtRpt::BitBtnOkClick() {
  qryExpsum.Close();
  {
    // The guard has a block of its own so that the wait cursor ends with the filling and does not
    // stay on while the report is shown.
    ui::TCursorGuard wait;
    FillBusinessProfit(*core::TDMVyx::GetJobDatabase(), rgBasis->ItemIndex() == 1, dtFrom->Date(), dtTo->Date());
  }
  qryExpsum.Open();
  coreui::PrintOwnReport(ppReportNewBusinessProfitRpt);
}

void TfrmNewBusinessProtRpt::FormKeyDown(int& key, ui::TShiftState shift) { ProfitFieldHelpKey(*this, key, shift); }

// The member pointer tells the shared template which report to hand to the designer when design is
// set.
void ShowBusinessProfitReport(bool design) {
  ShowProfitReportForm<TfrmNewBusinessProtRpt>(design, &TfrmNewBusinessProtRpt::ppReportNewBusinessProfitRpt);
}

}  // namespace reports
