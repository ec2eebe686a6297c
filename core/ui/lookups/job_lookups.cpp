/*
 * Builds the SQL for picking jobs, BOM revisions and task templates, and keeps the job popup's
 * status boxes in step with its criteria. A criteria object fills its builder in one private
 * method, for the rows or for their count, so that both statements carry the same conditions. Each
 * build begins by clearing the builder, which then holds whichever statement was built last. On
 * the job form, ticks go to the criteria through CopyControlsToCriteria and come back through
 * CopyCriteriaToControls.
 */
#include "core/ui/lookups/job_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"

namespace coreui {

using core::SqlStr;

// ---- TJobLookCrit

void TJobLookCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  // The cast lets a destination of another class take just the common part. A self-assignment
  // leaves the list alone.
  if (auto* d = dynamic_cast<TJobLookCrit*>(&dest); d && d != this) d->Statuses.Assign(Statuses);
}

void TJobLookCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  // An empty list means every status, so clearing widens the search.
  Statuses.Clear();
}

bool TJobLookCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TJobLookCrit*>(&other);
  return o && o->Statuses == Statuses;
}

void TJobLookCrit::DefineColumns() {
  // The first column added is the key field that GetKeyFieldName reports, so the job number has to
  // stay first.
  AddColumn("JOBNO", "Job No");
  AddColumn("JOBNAME", "Job Name");
  AddColumn("JOBSTATS", "Status");
}

void TJobLookCrit::AddFrom() {
  Builder().AddFrom("JOBS", "J");
  // The inner join limits the list to jobs whose type the source returns. A type returned twice
  // would repeat its jobs and count them twice.
  Builder().AddJoin(GetJobTypeSource() + " JT", "J.JOBTYPE = JT.JOBTYPE", "JOIN");
}

void TJobLookCrit::AddContainsWhere() {
  // Text made of blanks adds no condition.
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = SqlStr(GetContainsText());
    // The outer parentheses keep the OR together when the status condition is added beside it.
    Builder().AddWhere("(J.JOBNO CONTAINING " + text + " OR J.JOBNAME CONTAINING " + text + ")");
  }
  // With NEW and RELEASED in the list this gives J.JOBSTATS IN ('NEW', 'RELEASED'). An empty list
  // gives an empty text, which must not reach the builder.
  const std::string in = InCondition("J.JOBSTATS", Statuses);
  if (!in.empty()) Builder().AddWhere(in);
}

void TJobLookCrit::AddKeyWhere() { Builder().AddWhere(BeginsWithCondition("J.JOBNO", GetKeyText(), false)); }

void TJobLookCrit::AddWhere() {
  // Conditions from an earlier call are dropped, so an override of AddFrom cannot add its own:
  // BuildList runs it first and they would be lost here.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TJobLookCrit::BuildList(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(*)");
  } else {
    for (const char* c : {"J.JOBNO", "J.JOBNAME", "J.JOBSTATS"}) b.AddColumn(c);
  }
  AddFrom();
  AddWhere();
  // A count returns a single row, so it needs no order.
  if (!count) b.AddOrderBy("J.JOBNO");
}

void TJobLookCrit::BuildListCountSql(std::string& sql) {
  BuildList(true);
  sql = Builder().GetSQL();
}

void TJobLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  // The join to the job types stays in, so a job of another kind counts as 0. Search text and
  // statuses play no part in whether a key is valid.
  AddFrom();
  b.AddWhere("J.JOBNO = " + SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

// A make-job lookup starts with the released jobs.
void TMakeLookCrit::ClearSearchTexts() {
  // The base call empties the statuses, so the default has to be added after it.
  // TLookupCriteria::Clear comes through here too and restores the same default.
  TJobLookCrit::ClearSearchTexts();
  Statuses.Add("RELEASED");
}

// ---- TFrmPopDrpJobLook

TFrmPopDrpJobLook::TFrmPopDrpJobLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Job Lookup");
  pnlFilt = new ui::TPanel(this);
  pnlFilt->SetName("pnlFilt");
  pnlFilt->SetParent(this);
  pnlFilt->SetBounds(0, 0, Width(), 20);
  pnlFilt->BevelOuter = ui::TBevelCut::bvNone;
  pnlFilt->SetAlign(ui::TAlign::alBottom);
}

// The boxes exist before the base set-up shows the criteria in them.
void TFrmPopDrpJobLook::InitForm() {
  // DefineStatusBoxes is pure virtual and cannot be called from the constructor, so the boxes are
  // made here.
  DefineStatusBoxes();
  PlaceStatusBoxes();
  TFrmPopDrpSQLLookup::InitForm();
}

// The index is the box's place in the row and must not be negative. Defining index 3 in an empty
// list makes four entries, the first three without a check box. Defining an index again reuses its
// check box.
void TFrmPopDrpJobLook::DefineStatusBox(int index, const std::string& code, const std::string& caption) {
  if (static_cast<int>(StatusBoxes.size()) <= index) StatusBoxes.resize(static_cast<size_t>(index) + 1);
  // Taken after the resize, which can move the entries and would leave an earlier reference
  // dangling.
  TJobStatChx& entry = StatusBoxes[static_cast<size_t>(index)];
  entry.Code = code;
  entry.Caption = caption;
  if (!entry.CheckBox) entry.CheckBox = new ui::TCheckBox(this);
  entry.CheckBox->SetName("chxStatus" + std::to_string(index));
  entry.CheckBox->SetCaption(caption);
}

void TFrmPopDrpJobLook::PlaceStatusBoxes() {
  ui::TCanvas measure;
  // Text is measured in the form's font so that the widths fit the captions.
  measure.Font = Font();
  int x = 8;
  for (TJobStatChx& entry : StatusBoxes) {
    if (!entry.CheckBox) continue;
    entry.CheckBox->SetParent(pnlFilt);
    // A caption 30 wide at x = 8 gets a box 48 wide, and the next box starts at 8 + 48 + 8 = 64.
    entry.CheckBox->SetBounds(x, 1, measure.TextWidth(entry.Caption) + 18, 17);
    entry.CheckBox->OnClick = [this](ui::TComponent*) { StatusBoxClick(); };
    x = entry.CheckBox->Left() + entry.CheckBox->Width() + 8;
  }
}

void TFrmPopDrpJobLook::StatusBoxClick() {
  // A click during a running search starts no second one.
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpJobLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  auto& statuses = dynamic_cast<TJobLookCrit&>(Criteria()).Statuses;
  // The list is rebuilt from the ticks alone: a code without a box is lost, and no ticks at all
  // means every status.
  statuses.Clear();
  for (const TJobStatChx& entry : StatusBoxes)
    if (entry.CheckBox && entry.CheckBox->Checked()) statuses.Add(entry.Code);
}

void TFrmPopDrpJobLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& statuses = dynamic_cast<TJobLookCrit&>(Criteria()).Statuses;
  for (TJobStatChx& entry : StatusBoxes)
    if (entry.CheckBox) entry.CheckBox->SetChecked(statuses.IndexOf(entry.Code) >= 0);
}

std::string TFrmPopDrpJobLook::GetJobNo() {
  std::string key;
  GetKeyValue(key);
  return key;
}

void TFrmPopDrpMakeLook::DefineStatusBoxes() {
  // RELEASED must match the code that TMakeLookCrit adds, or the default filter would show no
  // tick.
  DefineStatusBox(0, "NEW", "New");
  DefineStatusBox(1, "RELEASED", "Released");
  DefineStatusBox(2, "FINISHED", "Finished");
  DefineStatusBox(3, "CLOSED", "Closed");
}

// ---- TBomMethodCrit

void TBomMethodCrit::DefineColumns() {
  AddColumn("METHOD", "Revision");
  AddColumn("DESCRIPT", "Description");
}

void TBomMethodCrit::AddColumns() {
  Builder().AddColumn("M.METHOD");
  Builder().AddColumn("M.DESCRIPT");
}

void TBomMethodCrit::AddFrom() { Builder().AddFrom("BOMMDTYPE", "M"); }
void TBomMethodCrit::AddOrderBy() { Builder().AddOrderBy("M.METHOD"); }

void TBomMethodCrit::AddContainsWhere() {
  // Without a text there is no condition, and every revision is listed.
  if (ContainsText.empty()) return;
  const std::string text = SqlStr(GetContainsText());
  Builder().AddWhere("((M.METHOD CONTAINING " + text + ") OR (M.DESCRIPT CONTAINING " + text + "))");
}

void TBomMethodCrit::AddKeyWhere() { Builder().AddWhere(BeginsWithCondition("M.METHOD", GetKeyText(), false)); }

void TBomMethodCrit::BuildList(bool contains, bool count) {
  auto& b = Builder();
  b.Clear();
  if (count)
    b.AddColumn("COUNT(*)");
  else
    AddColumns();
  AddFrom();
  // The mode is passed in by the callers, so the list and its count choose the same condition.
  contains ? AddContainsWhere() : AddKeyWhere();
  if (!count) AddOrderBy();
}

void TBomMethodCrit::BuildListCountSql(std::string& sql) {
  BuildList(Mode == smContains, true);
  sql = Builder().GetSQL();
}

TFrmPopDrpBomMethod::TFrmPopDrpBomMethod(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("BOM Revisions");
}

std::string TFrmPopDrpBomMethod::GetMethod() { return LookupFieldText(*this, "METHOD"); }
std::string TFrmPopDrpBomMethod::GetDescription() { return LookupFieldText(*this, "DESCRIPT"); }

// ---- TTaskCrit

void TTaskCrit::DefineColumns() {
  AddColumn("TASKNOTE", "Template ID");
  AddColumn("DESCRIPT", "Description");
}

void TTaskCrit::Build(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(*)");
  } else {
    // NOTES is fetched with the row although DefineColumns gives it no column.
    for (const char* c : {"TASKNOTE", "DESCRIPT", "NOTES"}) b.AddColumn(c);
  }
  b.AddFrom("TASKNOTE");
  // An empty key text becomes the pattern %, which matches every template that has an id.
  b.AddWhere(BeginsWithCondition("TASKNOTE", GetKeyText()));
}

void TTaskCrit::BuildListCountSql(std::string& sql) {
  Build(true);
  sql = Builder().GetSQL();
}

// Counts the key handed in alone: a stale search text must not make a valid key look missing.
void TTaskCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  b.AddFrom("TASKNOTE");
  // Both sides are upper-cased, so abc finds Abc whatever CaseSensitive says.
  b.AddWhere("UPPER(TASKNOTE) = " + SqlStr(base::UpperCase(key)));
  sql = b.GetSQL();
}

TFrmPopDrpTaskLook::TFrmPopDrpTaskLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Task Templates");
}

}  // namespace coreui
