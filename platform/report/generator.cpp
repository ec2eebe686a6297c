/*
 * Lays a report out into pages of draw commands and hands each finished page to a device. Run
 * makes one pass, or a counting pass followed by a printing pass when the page count must be known
 * beforehand. Within a pass, GenerateReport prints title, records and summary, TraverseRecords
 * opens and closes groups around the detail, and PrintBand lays a band out from its own origin,
 * settles which page it goes on, then shifts its commands into place. Child reports go through the
 * same methods recursively and share the cursor y_, the page limits and the column state with
 * their parent, so the order of saving, printing and restoring these matters.
 */
#include "platform/report/generator.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/strings.h"
#include "platform/report/barcode.h"
#include "platform/report/chart_component.h"
#include "platform/report/report_error.h"
#include "platform/report/text_layout.h"

namespace rpt {

namespace {

// Slack in millimetres for position comparisons, so that rounding in long sums of heights does not
// push a band that exactly fits onto the next page.
constexpr double kEps = 0.01;

// What the layout needs to know of a component's class, found once per class: it asks it of every component of
// every band it prints, and a chain of casts per component was a tenth of laying out a long report.
struct TComponentKinds {
  bool SubReport = false, Region = false, Chart = false, Text = false, Memo = false;
  bool Valueless = false;  // a label or system variable: a text without a value of its own
};

// Looks the dynamic type up in a per-thread list and runs the casts on the first meeting only. The
// answer must depend on the class alone, never on the state of the object, because later objects
// of that class get the stored one.
TComponentKinds KindsOf(const TppComponent& c) {
  static thread_local std::vector<std::pair<const std::type_info*, TComponentKinds>> known;
  const std::type_info* type = &typeid(c);
  for (const auto& k : known)
    if (k.first == type) return k.second;
  TComponentKinds k;
  k.SubReport = dynamic_cast<const TppSubReport*>(&c) != nullptr;
  k.Region = dynamic_cast<const TppRegion*>(&c) != nullptr;
  k.Chart = dynamic_cast<const TppChart*>(&c) != nullptr;
  k.Text = dynamic_cast<const TppCustomText*>(&c) != nullptr;
  k.Memo = dynamic_cast<const TppMemo*>(&c) != nullptr;
  k.Valueless = dynamic_cast<const TppLabel*>(&c) != nullptr || dynamic_cast<const TppSystemVariable*>(&c) != nullptr;
  known.emplace_back(type, k);
  return k;
}

// Moves a command by an offset. Lines are held by two end points and the other kinds by a top left
// corner, so a new command type has to fit one of these two forms or get its own branch.
void ShiftCommand(TDrawCommand& cmd, double dx, double dy) {
  std::visit(
      [&](auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, TDrawLine>) {
          c.X1 += dx;
          c.X2 += dx;
          c.Y1 += dy;
          c.Y2 += dy;
        } else {
          c.Left += dx;
          c.Top += dy;
          // Text lines carry their own positions beside those of the box; moving the box alone
          // would leave the words behind.
          if constexpr (std::is_same_v<T, TDrawText>)
            for (auto& l : c.Lines) {
              l.Left += dx;
              l.Baseline += dy;
            }
        }
      },
      cmd);
}

// The model keeps lengths as whole thousandths of a millimetre, the layout works in millimetres:
// 12700 becomes 12.7.
double Mm(int microns) { return microns / 1000.0; }

}  // namespace

TppGenerator::TppGenerator(TppReport& report) : report_(report) {}

// The cached lists hold plain pointers to components, so they are rebuilt here for each run, and
// components must not be destroyed while a run is going on.
void TppGenerator::Run(TppDevice& device) {
  lists_.clear();
  allVariables_.clear();
  allCalcs_.clear();
  report_.ForEachComponent([&](TppComponent& c) {
    if (auto* v = dynamic_cast<TppVariable*>(&c)) allVariables_.push_back(v);
    if (auto* d = dynamic_cast<TppDBCalc*>(&c)) allCalcs_.push_back(d);
  });
  pageW_ = report_.PrintSetup.PageWidthMm();
  pageH_ = report_.PrintSetup.PageHeightMm();
  // A report that shows its page count gets two passes even when its setting does not ask for
  // them.
  bool twoPass = report_.PassSetting == static_cast<int>(TppPassSetting::psTwoPass) || report_.UsesPageCount();
  countKnown_ = false;
  secondPass_ = false;
  if (twoPass) {
    report_.FireNotify("OnStartFirstPass");
    RunPass(false, device);
    report_.FireNotify("OnEndFirstPass");
    // After the counting pass the last page number is the total. StartPage compares against it to
    // recognise the last page; in a one-pass run it cannot, so the footer's space stays reserved
    // there even if EndPage then leaves the footer out.
    knownCount_ = pageNo_;
    countKnown_ = true;
    secondPass_ = true;
    report_.FireNotify("OnStartSecondPass");
  }
  RunPass(true, device);
  if (twoPass) report_.FireNotify("OnEndSecondPass");
  knownCount_ = pageNo_;
  countKnown_ = true;
}

// Runs the whole report once. Page numbers, open groups and column state start afresh so that the
// second pass does not inherit them; device_ stays null while counting, and the job is started and
// ended in the final pass alone.
void TppGenerator::RunPass(bool final, TppDevice& device) {
  final_ = final;
  device_ = final ? &device : nullptr;
  pageNo_ = pageSetNo_ = 0;
  pageOpen_ = false;
  inColumns_ = false;
  openGroups_.clear();
  pageReport_ = &report_;
  if (final) {
    TppJobInfo job;
    job.DocumentName = report_.PrintSetup.DocumentName;
    job.Copies = std::max(1, report_.PrintSetup.Copies);
    job.Collation = report_.PrintSetup.Collation;
    job.PrintDateTime = report_.PrintDateTime();
    job.Report = &report_;
    device.StartJob(job);
  }
  bool stopped = false;
  // StopGeneration ends the pass early without failing it. When EnsurePage throws it at the page
  // limit, the previous page is already closed and nothing is left to finish; thrown with a page
  // open, that page is still completed as the last one.
  try {
    GenerateReport(report_, 0, true);
  } catch (const StopGeneration&) {
    stopped = true;
  }
  // Outside the handler: a device may suspend generation while it takes a page.
  if (stopped && pageOpen_) EndPage(true);
  if (final) device.EndJob();
}

double TppGenerator::PageTop() const { return Mm(report_.PrintSetup.mmMarginTop); }

// Space to keep free at the foot of the current page. Its conditions mirror those in EndPage; if
// the two drift apart, the body either runs into the footer or stops short of it.
double TppGenerator::FooterHeight(bool last) const {
  auto* footer = static_cast<TppFooterBand*>(pageReport_->FindBand(TppBandType::btFooter));
  if (!footer || !footer->Visible) return 0;
  if (pageNo_ == 1 && !footer->PrintOnFirstPage) return 0;
  if (last && !footer->PrintOnLastPage) return 0;
  return Mm(footer->mmHeight);
}

// Collects a report's own variables and calcs on first use and keeps them until the next Run. The
// sort is stable, so variables with equal CalcOrder keep the order in which the components were
// visited.
TppGenerator::ReportLists& TppGenerator::Lists(TppCustomReport& r) {
  auto it = lists_.find(&r);
  if (it != lists_.end()) return it->second;
  ReportLists l;
  r.ForEachOwnComponent([&](TppComponent& c) {
    if (auto* v = dynamic_cast<TppVariable*>(&c)) l.Variables.push_back(v);
    if (auto* d = dynamic_cast<TppDBCalc*>(&c)) l.Calcs.push_back(d);
  });
  std::stable_sort(l.Variables.begin(), l.Variables.end(),
                   [](TppVariable* a, TppVariable* b) { return a->CalcOrder < b->CalcOrder; });
  return lists_[&r] = std::move(l);
}

// Calculates the variables bound to an event: those of one report, or of the whole report tree
// when r is null. The component name is compared for group and pipeline events only, since for the
// others the event alone identifies the moment.
void TppGenerator::CalcVariables(TppCustomReport* r, TppCalcType when, const std::string& component) {
  auto run = [&](TppVariable* v) {
    if (v->CalcType != static_cast<int>(when)) return;
    bool needsComponent = when == TppCalcType::veGroupStart || when == TppCalcType::veGroupEnd ||
                          when == TppCalcType::veDataPipelineTraversal;
    if (needsComponent && !base::SameText(v->CalcComponent, component)) return;
    v->Calculate();
  };
  if (r) {
    for (auto* v : Lists(*r).Variables) run(v);
  } else {
    for (auto* v : allVariables_) run(v);
  }
}

// The counterpart for resets, where the name matters for group events only. Callers choose the
// order of the two: reset before calculate when something starts, calculate before reset when it
// ends.
void TppGenerator::ResetVariables(TppCustomReport* r, TppCalcType when, const std::string& component) {
  auto run = [&](TppVariable* v) {
    if (v->ResetType != static_cast<int>(when)) return;
    bool group = when == TppCalcType::veGroupStart || when == TppCalcType::veGroupEnd;
    if (group && !base::SameText(v->ResetComponent, component)) return;
    v->Reset();
  };
  if (r) {
    for (auto* v : Lists(*r).Variables) run(v);
  } else {
    for (auto* v : allVariables_) run(v);
  }
}

// Turns band-relative commands into page positions and moves them to the page, so the caller's
// list is spent afterwards. The counting pass drops them here.
void TppGenerator::Emit(std::vector<TDrawCommand>& cmds, double dx, double dy) {
  for (auto& c : cmds) {
    ShiftCommand(c, dx, dy);
    if (final_) page_.Commands.push_back(std::move(c));
  }
}

// Opens a page on demand, which lets callers close one without knowing whether more will follow.
// With a PageLimit of 3, the request for a fourth page throws; 0 or less means no limit.
void TppGenerator::EnsurePage() {
  if (!pageOpen_) {
    if (report_.PageLimit > 0 && pageNo_ >= report_.PageLimit) throw StopGeneration();
    StartPage();
  }
}

// Opens the next page and leaves y_ where the body may begin. Page-start variables are reset and
// calculated before the header is printed, so the header shows the values of the new page.
void TppGenerator::StartPage() {
  ++pageNo_;
  // Counts beside pageNo_, but a section sub-report with ResetPageNo sets it back to zero, so it
  // can restart within a job.
  ++pageSetNo_;
  page_.Commands.clear();  // keeps the room the last page needed
  page_.WidthMm = pageW_;
  page_.HeightMm = pageH_;
  page_.AbsolutePageNo = pageNo_;
  pageOpen_ = true;
  y_ = PageTop();
  bool last = countKnown_ && pageNo_ == knownCount_;
  // Lowest position the body may reach. On a page 297 mm high with a 10 mm margin and a 15 mm
  // footer this is 272.
  bottom_ = pageH_ - Mm(report_.PrintSetup.mmMarginBottom) - FooterHeight(last);
  ResetVariables(nullptr, TppCalcType::vePageStart);
  CalcVariables(nullptr, TppCalcType::vePageStart);
  report_.DoStartPage();
  if (pageReport_ != &report_) pageReport_->DoStartPage();
  if (auto* header = static_cast<TppHeaderBand*>(pageReport_->FindBand(TppBandType::btHeader))) {
    if ((pageNo_ > 1 || header->PrintOnFirstPage) && (!last || header->PrintOnLastPage))
      y_ += PrintFixedBand(header, y_, 0);
  }
  if (pageNo_ > 1) {
    // Works on a copy because a group header may hold a sub-report whose own groups are pushed to
    // and erased from openGroups_ while the loop runs; bandGroup_ points into this copy too.
    auto reprint = openGroups_;
    const OpenGroup* outer = bandGroup_;
    for (auto& og : reprint)
      if (og.Group->ReprintOnSubsequentPage) {
        bandGroup_ = &og;
        // Printed without a fit check: a header that asked for a new page here would start another
        // page from within StartPage, and so on without end.
        PrintBand(og.Group->HeaderBand(), og.X, false);
      }
    // A page can start in the middle of printing another group's band, so the group that was
    // current is put back.
    bandGroup_ = outer;
  }
  // Set after the page header and the reprinted group headers. A cursor still at this height means
  // the page has no body yet, and the page-break tests rely on that to avoid breaking again and
  // again.
  contentTop_ = y_;
  // A page break inside a column block goes on in the first column, with the column tops moved to
  // the new page's body.
  if (inColumns_) {
    column_ = 0;
    columnTop_ = rowTop_ = rowBottom_ = y_;
  }
}

// Prints the footer, closes the page and passes it on. The footer comes before the page-end
// calculations and resets, so it still shows the values gathered on this page. With no page open
// nothing happens, so callers need not check.
void TppGenerator::EndPage(bool last) {
  if (!pageOpen_) return;
  auto* footer = static_cast<TppFooterBand*>(pageReport_->FindBand(TppBandType::btFooter));
  if (footer && footer->Visible && (pageNo_ > 1 || footer->PrintOnFirstPage) && (!last || footer->PrintOnLastPage))
    PrintFixedBand(footer, pageH_ - Mm(report_.PrintSetup.mmMarginBottom) - Mm(footer->mmHeight), 0);
  CalcVariables(nullptr, TppCalcType::vePageEnd);
  ResetVariables(nullptr, TppCalcType::vePageEnd);
  report_.DoEndPage();
  if (pageReport_ != &report_) pageReport_->DoEndPage();
  pageOpen_ = false;
  if (final_ && device_) {
    const size_t used = page_.Commands.size();
    device_->TakePage(std::move(page_));
    // The list has been moved from and its state is unspecified, so it is replaced by a fresh one,
    // with room for as many commands as the page just delivered.
    page_.Commands = {};
    page_.Commands.reserve(used);
  }
  page_.Commands.clear();
}

// May throw StopGeneration at the page limit, after the old page has been closed and delivered.
void TppGenerator::NewPage() {
  EndPage(false);
  EnsurePage();
}

// Prints one report, root or child. A fixed sub-report spread over pages calls this once per page:
// for three pages the flags (continued, more) are (false, true), (true, true) and (true, false),
// so start-up and title happen on the first call and summary and closing steps on the last.
void TppGenerator::GenerateReport(TppCustomReport& r, double x, bool isRoot, bool continued, bool more) {
  if (!continued) {
    ResetVariables(&r, TppCalcType::veReportStart);
    // Calcs without a reset group run over the whole report; those with one are reset in
    // StartGroup.
    for (auto* d : Lists(r).Calcs)
      if (d->ResetGroup.empty()) d->Reset();
    CalcVariables(&r, TppCalcType::veReportStart);
    r.DoBeforePrint();
  }
  if (isRoot) EnsurePage();
  if (auto* title = static_cast<TppTitleBand*>(r.FindBand(TppBandType::btTitle)); title && !continued) {
    PrintBand(*title, x);
    if (title->NewPage && title->Visible) NewPage();
  }
  TraverseRecords(r, x);
  if (more) return;
  if (auto* summary = static_cast<TppSummaryBand*>(r.FindBand(TppBandType::btSummary))) {
    // Skips the break when the page has no body yet, which would otherwise leave a blank page
    // before the summary.
    if (summary->NewPage && summary->Visible && pageOpen_ && y_ > contentTop_ + kEps) NewPage();
    PrintBand(*summary, x);
  }
  CalcVariables(&r, TppCalcType::veReportEnd);
  r.DoAfterPrint();
  if (isRoot) EndPage(true);
}

// Tells whether a master record is to be passed over: one detail pipeline linked to it that has
// SkipWhenNoRecords set and no rows for the current record is enough.
bool TppGenerator::SkipRecord(TppDBPipeline& p) {
  for (auto* detail : report_.Pipelines())
    if (detail != &p && detail->MasterDataPipeline == &p && detail->SkipWhenNoRecords && detail->CountForMaster() == 0)
      return true;
  return false;
}

// Walks the records and prints groups and detail. The variable open counts the groups now open,
// outermost first. With groups region and city, a change of city alone closes one group and leaves
// open at 1, so the next record starts city again and region carries on.
void TppGenerator::TraverseRecords(TppCustomReport& r, double x) {
  TppDBPipeline* p = r.DataPipeline;
  const auto& groups = r.Groups();
  // A report without data prints its detail band once, as if it had a single record.
  if (!p) {
    CalcVariables(&r, TppCalcType::veTraversal);
    PrintDetail(r, x);
    FinishColumns();
    return;
  }
  p->StartTraversal();
  size_t open = 0;
  bool firstRecord = true;
  while (!p->Eof()) {
    if (SkipRecord(*p)) {
      p->Next();
      continue;
    }
    p->NotifyTraverse();
    // Groups start before the record is added to the calcs below; the other way round, the reset
    // at a group start would wipe the group's first record from its totals.
    for (size_t i = open; i < groups.size(); ++i) StartGroup(r, *groups[i], i, x, firstRecord);
    open = groups.size();
    firstRecord = false;
    CalcVariables(&r, TppCalcType::veTraversal);
    // Goes through the calcs of the whole report tree, since one placed in another report may
    // total this pipeline.
    for (auto* d : allCalcs_)
      if (d->Pipeline(*d) == p) d->Accumulate();
    CalcVariables(nullptr, TppCalcType::veDataPipelineTraversal, p->Name);
    PrintDetail(r, x);
    // The break is found by looking ahead, before Next, so group footers are printed while the
    // last record of their group is still the current one.
    size_t level = static_cast<size_t>(BreakLevelAfter(r));
    while (open > level) EndGroup(r, *groups[--open]);
    p->Next();
  }
  while (open > 0) EndGroup(r, *groups[--open]);
  FinishColumns();
}

// Gives the text a group breaks on, for the current record or, with next set, for the one that
// many records ahead. Trailing blanks are cut so that padding does not count as a change. Without
// a pipeline or field the result is empty, which compares equal and so never breaks.
std::string TppGenerator::BreakValue(TppCustomReport& r, TppGroup& g, bool next, int ahead) {
  TppDBPipeline* p = g.DataPipelineName.empty() ? r.DataPipeline : report_.FindPipeline(g.DataPipelineName);
  std::string field = g.BreakName;
  if (g.BreakType == static_cast<int>(TppBreakType::btCustomField)) {
    // For a custom field, BreakName names a component rather than a field, and the component
    // supplies the pipeline and field.
    TppComponent* c = r.FindComponent(g.BreakName);
    if (auto* d = dynamic_cast<TppDataAware*>(c)) {
      p = d->Pipeline(*c);
      field = d->DataField;
    } else if (auto* t = dynamic_cast<TppCustomText*>(c)) {
      return t->Text();  // a text without a field breaks only where its text is computed; no look-ahead
    }
  }
  if (!p || field.empty()) return {};
  base::Variant v = next ? p->PeekFieldValueAt(ahead, field) : p->GetFieldValue(field);
  return base::TrimRight(v.AsString());
}

// Index of the outermost group whose value changes with the next record; that group and those
// inside it must close. With three groups and a change in the second the result is 1, with no
// change 3, and after the last record 0.
int TppGenerator::BreakLevelAfter(TppCustomReport& r) {
  TppDBPipeline* p = r.DataPipeline;
  if (!p || !p->HasNext()) return 0;
  const auto& groups = r.Groups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (BreakValue(r, *groups[i], false) != BreakValue(r, *groups[i], true)) return static_cast<int>(i);
  return static_cast<int>(groups.size());
}

// Estimates from design heights, so stretched text and sub-reports are not counted. A header of 8
// mm, a footer of 6 and twelve detail rows of 5 give 74 mm; inner groups add their header and
// footer once, however often they break.
double TppGenerator::EstimateGroupHeight(TppCustomReport& r, size_t level) {
  const auto& groups = r.Groups();
  double h = 0;
  for (size_t i = level; i < groups.size(); ++i)
    h += Mm(groups[i]->HeaderBand().mmHeight) + Mm(groups[i]->FooterBand().mmHeight);
  TppDBPipeline* p = r.DataPipeline;
  int rows = 1;
  if (p) {
    std::vector<std::string> keys;
    // The outer groups' values belong to the key as well: the same city under another region is a
    // different group.
    for (size_t i = 0; i <= level && i < groups.size(); ++i) keys.push_back(BreakValue(r, *groups[i], false));
    // The look-ahead stops at 1000 rows to bound its cost on long groups.
    for (int ahead = 1; p->HasAhead(ahead) && rows < 1000; ++ahead) {
      bool same = true;
      for (size_t i = 0; i < keys.size() && same; ++i) same = BreakValue(r, *groups[i], true, ahead) == keys[i];
      if (!same) break;
      ++rows;
    }
  }
  if (TppBand* d = r.FindBand(TppBandType::btDetail)) h += rows * Mm(d->mmHeight);
  return h;
}

// Opens a group: columns are closed first so that the header spans below them, then totals are
// reset, then the page is chosen, then the header is printed.
void TppGenerator::StartGroup(TppCustomReport& r, TppGroup& g, size_t level, double x, bool firstRecord) {
  FinishColumns();
  ResetVariables(&r, TppCalcType::veGroupStart, g.Name);
  for (auto* d : Lists(r).Calcs)
    if (base::SameText(d->ResetGroup, g.Name)) d->Reset();
  CalcVariables(&r, TppCalcType::veGroupStart, g.Name);
  g.FireNotify("BeforeGroupBreak");
  EnsurePage();
  // A new page per group starts at each break; the first group follows the title on the first page.
  if (g.NewPage && !firstRecord && y_ > contentTop_ + kEps) NewPage();
  if (g.KeepTogether) {
    double est = EstimateGroupHeight(r, level);
    // Moves the group when it does not fit here, would fit on an empty page, and this page already
    // has a body. With the body from 30 to 270 and the cursor at 250, a group of 74 mm moves; one
    // of 300 mm starts where it stands, as no page could hold it.
    if (y_ + est > bottom_ + kEps && est <= bottom_ - contentTop_ && y_ > contentTop_ + kEps) NewPage();
  }
  const OpenGroup opened{&r, &g, x, r.DataPipeline ? r.DataPipeline->RecordIndex() : 0};
  bandGroup_ = &opened;
  PrintBand(g.HeaderBand(), x);
  bandGroup_ = nullptr;
  // Registered only after the header is printed. If it were listed earlier, a page break caused by
  // the header would reprint that header and then print it again.
  openGroups_.push_back(opened);
}

// Closes a group: its end variables are calculated before the footer so that the footer can show
// them, and reset after it.
void TppGenerator::EndGroup(TppCustomReport& r, TppGroup& g) {
  FinishColumns();
  CalcVariables(&r, TppCalcType::veGroupEnd, g.Name);
  OpenGroup closing{&r, &g, 0, r.DataPipeline ? r.DataPipeline->RecordIndex() : 0};
  for (auto it = openGroups_.rbegin(); it != openGroups_.rend(); ++it)
    if (it->Group == &g) {
      closing = *it;
      // The reverse iterator is turned into the forward iterator of the same element. The group
      // leaves the list before its footer prints, so a page break ahead of the footer does not
      // reprint the header.
      openGroups_.erase(std::next(it).base());
      break;
    }
  bandGroup_ = &closing;
  PrintBand(g.FooterBand(), closing.X);
  bandGroup_ = nullptr;
  ResetVariables(&r, TppCalcType::veGroupEnd, g.Name);
  g.FireNotify("AfterGroupBreak");
}

// Rows of the group whose header or footer is being printed, for a chart in that band. There is no
// answer for a band of another group, for a pipeline other than the report's, or past the end of
// the data.
std::optional<std::vector<int>> TppGenerator::GroupRows(const TppBand* band, TppDBPipeline& pipeline) {
  if (!band || !bandGroup_ || band->Group() != bandGroup_->Group) return std::nullopt;
  TppCustomReport& r = *bandGroup_->Report;
  if (r.DataPipeline != &pipeline || pipeline.Eof()) return std::nullopt;
  const auto& groups = r.Groups();
  size_t level = 0;
  while (level < groups.size() && groups[level].get() != bandGroup_->Group) ++level;
  std::vector<std::string> keys;
  for (size_t i = 0; i <= level && i < groups.size(); ++i) keys.push_back(BreakValue(r, *groups[i], false));
  int ahead = 1;
  for (; pipeline.HasAhead(ahead); ++ahead) {
    bool same = true;
    for (size_t i = 0; i < keys.size() && same; ++i) same = BreakValue(r, *groups[i], true, ahead) == keys[i];
    if (!same) break;
  }
  // The range runs from the group's first row to the last one found ahead. In the header at row 10
  // of a five-row group, ahead stops at 5 and the end is 10 + 5 - 1 = 14; in the footer the
  // current row is already 14, ahead stays 1 and the end is the same.
  return pipeline.TraversalRows(bandGroup_->FirstRow, pipeline.RecordIndex() + ahead - 1);
}

// Ends a column block and puts the cursor below its tallest band, so that what follows does not
// overprint the longer columns.
void TppGenerator::FinishColumns() {
  if (!inColumns_) return;
  y_ = std::max(y_, rowBottom_);
  inColumns_ = false;
  column_ = 0;
}

// Prints the detail for one record, BandsPerRecord times. With several columns the position is
// kept between calls, so successive records fill the block until FinishColumns ends it.
void TppGenerator::PrintDetail(TppCustomReport& r, double x) {
  auto* band = static_cast<TppDetailBand*>(r.FindBand(TppBandType::btDetail));
  if (!band) return;
  int cols = std::max(1, r.Columns);
  int copies = std::max(1, band->BandsPerRecord);
  if (cols == 1) {
    for (int k = 0; k < copies; ++k) PrintBand(*band, x);
    return;
  }
  const TppPrintSetup& ps = report_.PrintSetup;
  double width = pageW_ - Mm(ps.mmMarginLeft) - Mm(ps.mmMarginRight);
  // Offset of a column from the left margin. Explicit positions are measured from the paper's
  // edge, so the margin that PrintBand adds is taken off: 110 with a 10 mm margin gives 100.
  // Otherwise columns are evenly spaced, 95 mm apart for two in a 190 mm body.
  auto colX = [&](int c) {
    if (c < static_cast<int>(r.ColumnPositions.size()))
      return base::StrToFloatDef(r.ColumnPositions[static_cast<size_t>(c)], 0) - Mm(ps.mmMarginLeft);
    double cw = r.mmColumnWidth > 0 ? Mm(r.mmColumnWidth) : width / cols;
    return c * cw;
  };
  EnsurePage();
  if (!inColumns_) {
    inColumns_ = true;
    column_ = 0;
    columnTop_ = rowTop_ = rowBottom_ = y_;
  }
  bool leftToRight = band->ColumnTraversal == static_cast<int>(TppColumnTraversal::ctLeftToRight);
  for (int k = 0; k < copies; ++k) {
    if (leftToRight) {
      if (column_ == 0) {
        y_ = rowBottom_;
        // The first band of a row alone may break the page, and its returned top is where it
        // really landed. The others are printed beside it without a check, so a row is not split
        // between pages.
        double top = PrintBand(*band, x + colX(0));
        rowTop_ = top;
        rowBottom_ = y_;
      } else {
        y_ = rowTop_;
        PrintBand(*band, x + colX(column_), false);
        rowBottom_ = std::max(rowBottom_, y_);
      }
      y_ = rowTop_;
      if (++column_ >= cols) {
        column_ = 0;
        y_ = rowBottom_;
      }
    } else {
      double h = Mm(band->mmHeight);
      // Downwards, the choice uses the design height: next column if one is left, else a new page,
      // where StartPage sets the column back to the first. A band already at the column's top
      // stays, however tall it is.
      if (y_ + h > bottom_ + kEps && y_ > columnTop_ + kEps) {
        if (++column_ < cols) {
          y_ = columnTop_;
        } else {
          NewPage();
        }
      }
      PrintBand(*band, x + colX(column_), false);
      rowBottom_ = std::max(rowBottom_, y_);
    }
  }
}

// Lays a band out from its own origin and returns its height, or -1 when it is hidden. Visible is
// read after the two calls, so a change they make to it counts. A null subs leaves sub-reports
// out.
double TppGenerator::LayoutBand(TppBand& band, Placed& placed, std::vector<TppSubReport*>* subs) {
  band.DoBeforeGenerate();
  band.DoBeforePrint();
  if (!band.Visible) return -1;
  double bandH = Mm(band.mmHeight);
  LayoutComponents(band.Components(), 0, 0, bandH, placed, subs);
  // A dynamic band takes its height from the lowest placed component plus the bottom offset, and
  // shrinks to nothing when no component is visible.
  if (band.PrintHeight == static_cast<int>(TppPrintHeight::phDynamic)) {
    bool any = false;
    for (const auto& c : band.Components())
      if (c->Visible) any = true;
    return any ? placed.Bottom + Mm(band.mmBottomOffset) : 0;
  }
  return bandH;
}

// Prints a page header or footer at a given height. It neither moves y_ nor checks the fit, since
// StartPage and EndPage call it and a page break from here would call them again.
double TppGenerator::PrintFixedBand(TppBand* band, double top, double x) {
  Placed placed;
  double h = LayoutBand(*band, placed, nullptr);
  if (h < 0) return 0;
  Emit(placed.Commands, Mm(report_.PrintSetup.mmMarginLeft) + x, top);
  band->DoAfterPrint();
  band->DoAfterGenerate();
  return h;
}

// Prints a band at the cursor, moves y_ below it, and returns the top it was printed at, which
// lies on a new page if it had to move. The layout comes first because the height is not known
// before it.
double TppGenerator::PrintBand(TppBand& band, double x, bool fitCheck) {
  EnsurePage();
  Placed placed;
  std::vector<TppSubReport*> subs;
  double h = LayoutBand(band, placed, &subs);
  if (h < 0) return y_;
  // A band taller than the whole body is printed at the top of a page and overruns; without the
  // last condition it would ask for new pages forever.
  if (fitCheck && y_ + h > bottom_ + kEps && y_ > contentTop_ + kEps) {
    NewPage();
    if (inColumns_) rowTop_ = rowBottom_ = y_;
  }
  double top = y_;
  int pageAtTop = pageNo_;
  Emit(placed.Commands, Mm(report_.PrintSetup.mmMarginLeft) + x, top);
  y_ = top + h;
  std::stable_sort(subs.begin(), subs.end(), [](TppSubReport* a, TppSubReport* b) { return a->mmTop < b->mmTop; });
  std::vector<TppSubReport*> fixed;
  for (TppSubReport* sub : subs)
    if (sub->PrintBehavior == static_cast<int>(TppPrintBehavior::pbFixed)) fixed.push_back(sub);
  if (!fixed.empty()) {
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [](TppSubReport* sub) {
                                return sub->PrintBehavior == static_cast<int>(TppPrintBehavior::pbFixed);
                              }),
               subs.end());
    PrintFixedSubReports(band, fixed, x, top, h);
    // The band may have been repeated on later pages, so the top of its last copy is worked back
    // from the cursor, which stands at that copy's bottom.
    top = y_ - h;
    pageAtTop = pageNo_;
  }
  double afterStatic = y_;
  for (TppSubReport* sub : subs) {
    // While still on the band's page a sub-report starts at its designed place; once an earlier
    // one has run onto another page, that place means nothing and it follows at the cursor.
    double subTop = pageNo_ == pageAtTop ? top + Mm(sub->mmTop) : y_;
    PrintSubReport(*sub, x, subTop);
  }
  // Sub-reports shorter than the band must not pull the cursor up into it.
  if (!subs.empty() && pageNo_ == pageAtTop) y_ = std::max(y_, afterStatic);
  band.DoAfterPrint();
  band.DoAfterGenerate();
  return top;
}

// A fixed sub-report keeps its place in the band. Its detail band's PrintCount (when above 0) caps the rows it
// prints on a page; while one of them has rows left, the band is printed again on a new page, each of its fixed
// sub-reports going on from where it stopped.
void TppGenerator::PrintFixedSubReports(TppBand& band, const std::vector<TppSubReport*>& fixed, double x, double top,
                                        double height) {
  struct TChunked {
    TppSubReport* Sub;
    int PerPage;
  };
  std::vector<TChunked> chunked;
  int pages = 1;
  for (TppSubReport* sub : fixed) {
    TppChildReport& child = sub->ChildReport();
    auto* detail = static_cast<TppDetailBand*>(child.FindBand(TppBandType::btDetail));
    const int per = detail && detail->PrintCount > 0 ? detail->PrintCount : 0;
    if (per > 0 && child.DataPipeline) {
      // The window is lifted before counting, so that the count covers the child's whole data and
      // not a slice.
      child.DataPipeline->SetTraversalWindow(0, -1);
      child.DataPipeline->StartTraversal();
      const int count = child.DataPipeline->RecordCount();
      // Rounds up: 25 rows at 10 per page need (25 + 9) / 10 = 3 pages. The sub-report needing the
      // most pages decides for the band.
      pages = std::max(pages, (count + per - 1) / per);
    }
    chunked.push_back({sub, per});
  }
  for (int page = 0; page < pages; ++page) {
    if (page > 0) {
      NewPage();
      Placed again;
      if (LayoutBand(band, again, nullptr) < 0) break;
      top = y_;
      Emit(again.Commands, Mm(report_.PrintSetup.mmMarginLeft) + x, top);
    }
    for (const TChunked& c : chunked) {
      TppDBPipeline* p = c.Sub->ChildReport().DataPipeline;
      // The slice for this page: with 10 rows per page, page index 2 starts at row 20. The window
      // is lifted again after printing so that later users of the pipeline see its full data.
      if (c.PerPage > 0 && p) p->SetTraversalWindow(page * c.PerPage, c.PerPage);
      PrintSubReport(*c.Sub, x, top + Mm(c.Sub->mmTop), page > 0, page + 1 < pages);
      if (p) p->SetTraversalWindow(0, -1);
    }
    // Whatever height the children used, the cursor returns to the band's bottom.
    y_ = top + height;
  }
}

// Prints a child report either in place or, as a section, on pages of its own. The parent's column
// state is set aside meanwhile, as the child's groups and page breaks would otherwise act on the
// parent's columns.
void TppGenerator::PrintSubReport(TppSubReport& sub, double x, double top, bool continued, bool more) {
  sub.DoBeforePrint();
  if (!sub.Visible) return;
  TppChildReport& child = sub.ChildReport();
  bool savedColumns = inColumns_;
  inColumns_ = false;
  if (sub.PrintBehavior == static_cast<int>(TppPrintBehavior::pbSection)) {
    TppCustomReport* saved = pageReport_;
    // The parent's page is closed before pageReport_ changes, so that it gets the parent's footer,
    // and the child's last page before it changes back. The parent's next band then opens a page
    // through EnsurePage.
    EndPage(false);
    pageReport_ = &child;
    if (sub.ResetPageNo) pageSetNo_ = 0;
    GenerateReport(child, x, false);
    EndPage(false);
    pageReport_ = saved;
  } else {
    y_ = top;
    GenerateReport(child, x + Mm(sub.mmLeft), false, continued, more);
  }
  inColumns_ = savedColumns;
  sub.DoAfterPrint();
}

// Places components from top to bottom, because a component's shift depends on how far those above
// it have grown. Heights in done and out.Bottom are measured from the parent's top, while the
// commands also include x and y.
void TppGenerator::LayoutComponents(const std::vector<std::unique_ptr<TppComponent>>& comps, double x, double y,
                                    double parentHeight, Placed& out, std::vector<TppSubReport*>* subs) {
  std::vector<TppComponent*> order;
  order.reserve(comps.size());
  for (const auto& c : comps) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(), [](TppComponent* a, TppComponent* b) { return a->mmTop < b->mmTop; });
  struct Done {
    TppComponent* C;
    double Bottom, Growth;
  };
  std::vector<Done> done;
  done.reserve(order.size());
  // A band is laid out for every record: its draw list is sized once, not grown command by command.
  out.Commands.reserve(out.Commands.size() + order.size());
  for (TppComponent* c : order) {
    if (KindsOf(*c).SubReport) {
      if (subs) subs->push_back(static_cast<TppSubReport*>(c));
      continue;
    }
    c->DoBeforePrint();
    if (!c->Visible) continue;
    double top = Mm(c->mmTop);
    if (!c->ShiftRelativeTo.empty()) {
      // Keeps the designed gap to the named component. If that one was designed to end at 10 but
      // ended at 18, a component designed at 12 goes to 20. A name not placed yet, or hidden,
      // leaves the designed top.
      for (const auto& d : done)
        if (base::SameText(d.C->Name, c->ShiftRelativeTo))
          top = d.Bottom + (Mm(c->mmTop) - Mm(d.C->mmTop + d.C->mmHeight));
    } else if (c->ShiftWithParent) {
      // Moves down by the largest growth among components designed to end above this one. Starting
      // from 0 means that a component which shrank does not pull others up.
      double shift = 0;
      for (const auto& d : done)
        if (Mm(d.C->mmTop + d.C->mmHeight) <= Mm(c->mmTop) + kEps) shift = std::max(shift, d.Growth);
      top += shift;
    }
    double h = 0;
    PlaceComponent(*c, x + Mm(c->mmLeft), y + top, parentHeight, out, h);
    done.push_back({c, top + h, (top + h) - Mm(c->mmTop + c->mmHeight)});
    out.Bottom = std::max(out.Bottom, top + h);
    c->DoAfterPrint();
  }
}

// Draws one component according to its class and returns in h the height it takes, which starts as
// the design height and changes where content decides it. The caller uses h to shift what lies
// below.
void TppGenerator::PlaceComponent(TppComponent& c, double x, double y, double parentHeight, Placed& out, double& h) {
  double w = Mm(c.mmWidth);
  h = Mm(c.mmHeight);
  const TComponentKinds kinds = KindsOf(c);
  if (kinds.Region) {
    auto* region = static_cast<TppRegion*>(&c);
    // The content is gathered apart because the frame depends on its height yet must be emitted
    // before it, so as to lie behind.
    Placed inner;
    // A counter and not a flag, since regions can nest and leaving the inner one must not end the
    // outer.
    ++regionDepth_;
    LayoutComponents(region->Components(), x, y, h, inner, nullptr);
    --regionDepth_;
    double innerBottom = inner.Bottom - (y - 0);
    (void)innerBottom;
    double contentH = 0;
    for (const auto& cmd : inner.Commands)
      std::visit(
          [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TDrawLine>) contentH = std::max(contentH, std::max(d.Y1, d.Y2) - y);
            else contentH = std::max(contentH, d.Top + d.Height - y);
          },
          cmd);
    // A stretching region fits its content in both directions: it can end up smaller than
    // designed, down to the bottom offset when nothing was drawn.
    if (c.Stretch) h = std::max(contentH + Mm(region->mmBottomOffset), 0.0);
    bool framed = region->Pen.Style != static_cast<int>(TppPenStyle::psClear) || region->Brush.Style == 0;
    if (framed) {
      TDrawShape s;
      s.Left = x;
      s.Top = y;
      s.Width = w;
      s.Height = h;
      s.PenColor = region->Pen.Color;
      s.PenStyle = static_cast<TppPenStyle>(region->Pen.Style);
      s.PenWeightPt = region->Pen.Width * 0.75;
      s.BrushColor = region->Brush.Style == 0 ? region->Brush.Color : clNone;
      out.Commands.emplace_back(std::in_place_type<TDrawShape>, s);
    }
    for (auto& cmd : inner.Commands) out.Commands.push_back(std::move(cmd));
    return;
  }
  if (kinds.Chart) {
    auto* chart = static_cast<TppChart*>(&c);
    const TppBand* band = chart->Band();
    // The callback lets the chart ask for the rows of the group whose band is printing; it gets no
    // rows list when the band belongs to no such group.
    chart->Draw(x, y, w, h, out.Commands, [&](TppDBPipeline& p) { return GroupRows(band, p); });
    return;
  }
  if (kinds.Text) {
    auto* text = static_cast<TppCustomText*>(&c);
    // The pass that only counts pages drops what it draws: a text of fixed height outside a region (whose
    // height follows what it holds) changes no position, so it is not laid out there.
    if (!final_ && !c.Stretch && regionDepth_ == 0) return;
    std::string s = text->Text();
    TTextBox box;
    box.Left = x;
    box.Top = y;
    box.Alignment = text->Alignment();
    box.WordWrap = text->WordWrap;
    if (kinds.Memo) {
      auto* memo = static_cast<TppMemo*>(text);
      box.CharWrap = memo->CharWrap;
      box.TabStops = memo->TabStopsMm();
    }
    if (text->AutoSize && !text->WordWrap) {
      double tw = 0;
      for (const auto& line : WrapLines(text->Font, s, 0, false, false)) tw = std::max(tw, TextWidthMm(text->Font, line));
      // The box shrinks to the widest line but keeps its anchor: right-aligned at 10 with width 40
      // and text 25 wide, it starts at 25 and still ends at 50.
      if (box.Alignment == TppTextAlignment::taRightJustified) box.Left = x + w - tw;
      else if (box.Alignment == TppTextAlignment::taCentered) box.Left = x + (w - tw) / 2;
      w = tw;
    }
    box.Width = w;
    TDrawText dt;
    dt.Left = box.Left;
    dt.Top = y;
    dt.Width = w;
    dt.Font = text->Font;
    dt.Alignment = box.Alignment;
    dt.BackColor = text->Transparent ? clNone : text->Color;
    dt.Component = c.Name;
    if (!kinds.Valueless) dt.Value = text->Value();
    dt.Lines = LayoutText(text->Font, s, box);
    double lineH = LineHeightMm(text->Font);
    double textH = static_cast<double>(dt.Lines.size()) * lineH;
    if (s.empty()) textH = 0;
    if (c.Stretch) {
      // Follows the text both ways, so an empty stretching text takes no height and lets a dynamic
      // band close up.
      h = textH;
    } else if (!dt.Lines.empty()) {
      // Lines below a fixed box are clipped, as a printed box would clip them; the first always shows.
      size_t keep = std::max<size_t>(1, static_cast<size_t>(std::floor((h + kEps) / lineH)));
      if (dt.Lines.size() > keep) {
        std::vector<TDrawTextLine> kept;
        // Drops lines whose bottom passes the box. At 10 points a line is about 4.06 mm high, so a
        // 10 mm box keeps two, the third ending near 12.2. The limit is at least one line high,
        // and the first line is kept in any case.
        double limit = y + std::max(h, lineH) + kEps;
        for (auto& l : dt.Lines)
          if (l.Baseline - AscentMm(text->Font) + lineH <= limit || kept.empty()) kept.push_back(l);
        dt.Lines = std::move(kept);
      }
    }
    dt.Height = h;
    // An empty text is still emitted when it has a background, since the fill must show.
    if (!s.empty() || dt.BackColor != clNone) out.Commands.push_back(std::move(dt));
    return;
  }
  if (auto* image = dynamic_cast<TppImage*>(&c)) {
    auto pic = image->Picture();
    if (!pic || !pic->Refused.empty()) return;  // a picture too large to decode: the page goes without it
    // Natural size at 96 pixels per inch: 192 pixels are 50.8 mm.
    double nw = pic->PixelWidth * 25.4 / 96.0, nh = pic->PixelHeight * 25.4 / 96.0;
    if (image->AutoSize) {
      w = nw;
      h = nh;
    }
    double dw = nw, dh = nh;
    // A picture larger than its box is reduced even without Stretch; enlarging needs Stretch,
    // hence the cap at 1. Keeping its proportions, an 80 by 40 picture in a 40 by 30 box takes the
    // smaller of 0.5 and 0.75 and becomes 40 by 20.
    if (image->Stretch || dw > w || dh > h) {
      if (image->MaintainAspectRatio && nw > 0 && nh > 0) {
        double scale = std::min(w / nw, h / nh);
        if (!image->Stretch) scale = std::min(scale, 1.0);
        dw = nw * scale;
        dh = nh * scale;
      } else {
        dw = w;
        dh = h;
      }
    }
    TDrawImage di;
    di.Left = image->Center ? x + (w - dw) / 2 : x;
    di.Top = image->Center ? y + (h - dh) / 2 : y;
    di.Width = dw;
    di.Height = dh;
    di.Image = pic;
    out.Commands.emplace_back(std::in_place_type<TDrawImage>, di);
    return;
  }
  if (auto* shape = dynamic_cast<TppShape*>(&c)) {
    // Reaches from the designed top to the parent's bottom. The parent's height is the designed
    // one, since a dynamic band's final height is not known until its components are placed.
    if (shape->ParentHeight) h = parentHeight - Mm(c.mmTop);
    if (shape->ParentWidth) w = pageW_ - Mm(report_.PrintSetup.mmMarginLeft + report_.PrintSetup.mmMarginRight);
    TDrawShape s;
    s.Left = x;
    s.Top = y;
    s.Width = w;
    s.Height = h;
    s.Shape = static_cast<TppShapeType>(shape->Shape);
    s.PenColor = shape->Pen.Color;
    s.PenStyle = static_cast<TppPenStyle>(shape->Pen.Style);
    s.PenWeightPt = shape->Pen.Width * 0.75;
    s.BrushColor = shape->Brush.Style == 0 ? shape->Brush.Color : clNone;
    out.Commands.emplace_back(std::in_place_type<TDrawShape>, s);
    return;
  }
  if (auto* line = dynamic_cast<TppLine*>(&c)) {
    if (line->ParentHeight) h = parentHeight - Mm(c.mmTop);
    if (line->ParentWidth) w = pageW_ - Mm(report_.PrintSetup.mmMarginLeft + report_.PrintSetup.mmMarginRight);
    TDrawLine l;
    l.WeightPt = line->Weight;
    l.Color = line->Pen.Color;
    l.Style = static_cast<TppPenStyle>(line->Pen.Style);
    // Distance to the second stroke of a double line, two line weights in millimetres: about 0.71
    // for 1 point. Bottom and right lines negate it so that the second stroke falls inside the
    // component.
    double gap = line->Weight * kMmPerPt * 2;
    switch (static_cast<TppLinePosition>(line->Position)) {
      case TppLinePosition::lpTop: l.X1 = x; l.X2 = x + w; l.Y1 = l.Y2 = y; break;
      case TppLinePosition::lpBottom: l.X1 = x; l.X2 = x + w; l.Y1 = l.Y2 = y + h; gap = -gap; break;
      case TppLinePosition::lpLeft: l.X1 = l.X2 = x; l.Y1 = y; l.Y2 = y + h; break;
      case TppLinePosition::lpRight: l.X1 = l.X2 = x + w; l.Y1 = y; l.Y2 = y + h; gap = -gap; break;
    }
    out.Commands.emplace_back(std::in_place_type<TDrawLine>, l);
    if (line->Style == 1) {
      TDrawLine second = l;
      bool horizontal = l.Y1 == l.Y2;
      if (horizontal) second.Y1 = second.Y2 = l.Y1 + gap;
      else second.X1 = second.X2 = l.X1 + gap;
      out.Commands.emplace_back(std::in_place_type<TDrawLine>, second);
    }
    return;
  }
  if (auto* bar = dynamic_cast<TppBarCode*>(&c)) {
    // Code 39 has capital letters only, so the data is raised to upper case before the check
    // character is computed and the bars are encoded.
    std::string data = base::UpperCase(bar->BarData());
    if (data.empty()) return;
    if (bar->CalcCheckDigit) data += Code39CheckCharacter(data);
    double units = 0;
    std::vector<TBar> bars = EncodeCode39(data, bar->WideRatio(), units);
    // Bar positions come in units of the narrow bar; the floor of 0.05 mm keeps a zero or tiny
    // setting from making the bars vanish.
    double narrow = std::max(0.05, Mm(bar->mmBarWidth));
    double total = units * narrow;
    double textH = bar->PrintHumanReadable ? LineHeightMm(bar->Font) : 0;
    // The bars get the height left above the readable text, but at least 1 mm.
    double barsH = std::max(1.0, h - textH);
    if (bar->AutoSize) w = std::max(w, total);
    double left = x;
    if (bar->Alignment == static_cast<int>(TppTextAlignment::taCentered)) left = x + (w - total) / 2;
    else if (bar->Alignment == static_cast<int>(TppTextAlignment::taRightJustified)) left = x + w - total;
    for (const auto& b : bars) {
      TDrawShape s;
      s.Left = left + b.Left * narrow;
      s.Top = y;
      s.Width = b.Width * narrow;
      s.Height = barsH;
      // Bars are filled without an outline, as a pen would widen them and upset the ratio of wide
      // to narrow.
      s.PenStyle = TppPenStyle::psClear;
      s.BrushColor = bar->BarColor;
      out.Commands.emplace_back(std::in_place_type<TDrawShape>, s);
    }
    if (bar->PrintHumanReadable) {
      TDrawText dt;
      dt.Left = left;
      dt.Top = y + barsH;
      dt.Width = total;
      dt.Height = textH;
      dt.Font = bar->Font;
      dt.Alignment = TppTextAlignment::taCentered;
      dt.Component = c.Name;
      TTextBox box{left, y + barsH, total, TppTextAlignment::taCentered, false, false, {}};
      dt.Lines = LayoutText(bar->Font, data, box);
      out.Commands.push_back(std::move(dt));
    }
    // When the bars were raised to their minimum, bars and text together can exceed the designed
    // height, and components below must shift by that.
    h = std::max(h, barsH + textH);
  }
}

}  // namespace rpt
