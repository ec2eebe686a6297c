/*
 * Turns the pop-up's report id and flags into a search over RTMS and shows the rows found. The
 * pop-up copies its settings into the criteria object, whose Add methods supply the parts of the
 * SELECT, and takes them back when criteria are applied to the controls. The statement names
 * :REPORTS_ID and, unless ShowAll is set, :DBREG_ID, which the pop-up fills just before a query
 * opens. While settingControls_ is set, a change of the check box made by code starts no search.
 */
#include "areas/reports/templates/rtm_look.h"

#include "core/data/registry/sys_db_obj.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "platform/base/strings.h"

namespace reports {

using coreui::TLookupCriteria;

// ---- TRtmCrit

void TRtmCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  // A destination of another criteria type gets the base fields only.
  if (auto* d = dynamic_cast<TRtmCrit*>(&dest); d && d != this) {
    d->ShowAll = ShowAll;
    d->ReportsID = ReportsID;
    d->UserDefinedOnly = UserDefinedOnly;
    d->ShowAllAllowed = ShowAllAllowed;
  }
}

// Leaves ReportsID empty, which CopyCriteriaToControls takes as the mark of reset criteria.
void TRtmCrit::ClearFilters() {
  ShowAll = UserDefinedOnly = ShowAllAllowed = false;
  ReportsID.clear();
}

void TRtmCrit::Clear() {
  TLookupCriteria::Clear();
  ClearFilters();
}

void TRtmCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  ClearFilters();
}

bool TRtmCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TRtmCrit*>(&other);
  return o && TBuiltLookupCrit::SameFilters(other) && o->ShowAll == ShowAll && o->ReportsID == ReportsID &&
         o->UserDefinedOnly == UserDefinedOnly && o->ShowAllAllowed == ShowAllAllowed;
}

void TRtmCrit::DefineColumns() {
  AddColumn("RTMS_NAME", "Report Form Name");
  AddColumn("SYSTEM", "Source");
  AddColumn("COMPANY", "Company").Visible = false;
}

void TRtmCrit::AddColumns() {
  auto& b = Builder();
  b.AddColumn("R.RTMS_ID");
  b.AddColumn("case R.RTMS_SYSTEM when 0 then 'System Defined' else 'User Defined' end SYSTEM");
  // A null DBREG_ID counts as -1 and gives a blank company. The name comes from a subselect, not a
  // join, so a template whose DBREG row is missing still appears.
  b.AddColumn(
      "case coalesce(r.dbreg_id, -1) when -1 then '' else (select d.dbreg_company from dbreg d where d.dbreg_id = "
      "r.dbreg_id) end COMPANY");
  b.AddColumn("R.RTMS_NAME");
}

void TRtmCrit::AddFrom() { Builder().AddFrom("RTMS", "R"); }

void TRtmCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) Builder().AddWhere(coreui::ContainingCondition("R.RTMS_NAME", GetContainsText()));
}

void TRtmCrit::AddKeyWhere() { Builder().AddWhere(coreui::BeginsWithCondition("R.RTMS_NAME", GetKeyText())); }

// The conditions add up. With ShowAll off and UserDefinedOnly on, the second admits shipped rows
// and the company's own, then the third removes the shipped ones.
void TRtmCrit::AddKindWhere() {
  auto& b = Builder();
  b.AddWhere("R.REPORTS_ID = :REPORTS_ID");
  if (!ShowAll) b.AddWhere("(R.RTMS_SYSTEM = 0 or R.DBREG_ID = :DBREG_ID)");
  if (UserDefinedOnly) b.AddWhere("R.RTMS_SYSTEM = 1");
}

void TRtmCrit::AddOrderBy() {
  // 0 sorts before 1, so shipped templates come ahead of user-defined ones.
  Builder().AddOrderBy("R.RTMS_SYSTEM");
  Builder().AddOrderBy("R.RTMS_NAME");
}

// A typed name is checked against every template's name.
void TRtmCrit::AddKeyCountWhere(const std::string& key) {
  // Both sides are upper-cased, so "labels" finds "Labels", but only as a whole name.
  Builder().AddWhere("UPPER(R.RTMS_NAME) = " + core::SqlStr(base::UpperCase(key)));
}

// ---- TFrmPopDrpRtmLook

TFrmPopDrpRtmLook::TFrmPopDrpRtmLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Report Form Lookup");
  pnlShowAll = coreui::NewBottomFilterPanel(this, "pnlShowAll", 24);
  chkShowAll = new ui::TCheckBox(this);
  chkShowAll->SetName("chkShowAll");
  chkShowAll->SetParent(pnlShowAll);
  chkShowAll->SetCaption("Show All");
  chkShowAll->SetHint("Show All Report Forms");
  chkShowAll->ShowHint = true;
  chkShowAll->SetBounds(7, 4, 90, 17);
  chkShowAll->SetVisible(false);
  // The box follows the mouse only: a search per key stroke would run while the user tabs through.
  chkShowAll->OnKeyPress = [](ui::TComponent*, char32_t& key) { key = 0; };
  chkShowAll->OnClick = [this](ui::TComponent*) { chkShowAllClick(); };
  for (db::TQuery* query : {&qryList, &qryUtil}) {
    auto previous = query->BeforeOpen;
    // The handler already on the query is kept by value and runs after the parameters are set.
    query->BeforeOpen = [this, previous](db::TDataSet& dataSet) {
      BindParams(dataSet);
      if (previous) previous(dataSet);
    };
  }
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpRtmLook::CreateCriteria() { return coreui::NewCriteria<TRtmCrit>(); }

void TFrmPopDrpRtmLook::SetUpDatabase() { SetDatabaseName("SystemDB"); }

void TFrmPopDrpRtmLook::BindParams(db::TDataSet& dataSet) {
  auto* query = dynamic_cast<db::TQuery*>(&dataSet);
  if (!query) return;
  if (query->SQL.Text().find(":REPORTS_ID") != std::string::npos)
    query->ParamByName("REPORTS_ID").SetAsString(ReportsID);
  // With ShowAll on, the statement has no :DBREG_ID, so the parameter is looked up only when the
  // text names it.
  if (query->SQL.Text().find(":DBREG_ID") != std::string::npos)
    query->ParamByName("DBREG_ID").SetAsFloat(core::GetSysDBObj().GetDBRegID());
}

void TFrmPopDrpRtmLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TRtmCrit&>(criteria);
  // A tick counts only while Show All is allowed.
  c.ShowAll = chkShowAll->Checked() && showAllAllowed_;
  c.ReportsID = ReportsID;
  c.UserDefinedOnly = UserDefinedOnly;
  c.ShowAllAllowed = showAllAllowed_;
}

void TFrmPopDrpRtmLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TRtmCrit&>(Criteria());
  if (c.ReportsID.empty()) return;  // reset criteria: the pop-up keeps its own values
  // Keeps chkShowAllClick from searching with half-copied settings, should setting the box raise
  // its click.
  settingControls_ = true;
  ReportsID = c.ReportsID;
  UserDefinedOnly = c.UserDefinedOnly;
  showAllAllowed_ = c.ShowAllAllowed;
  chkShowAll->SetVisible(showAllAllowed_);
  chkShowAll->SetChecked(c.ShowAll);
  settingControls_ = false;
}

double TFrmPopDrpRtmLook::GetRtmID() { return GetFieldFloat("RTMS_ID"); }

void TFrmPopDrpRtmLook::SetShowAllAllowed(bool allowed) {
  showAllAllowed_ = allowed;
  settingControls_ = true;
  chkShowAll->SetVisible(allowed);
  // Withdrawing the permission also clears the tick, so the box is not left ticked while hidden.
  if (!allowed) chkShowAll->SetChecked(false);
  settingControls_ = false;
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpRtmLook::chkShowAllClick() {
  if (settingControls_ || IsSearchBusy()) return;
  const bool all = chkShowAll->Checked();
  Criteria().SetColumnVisible("COMPANY", all);
  // The criteria's column and the grid's are switched separately; the grid may have no such column
  // yet.
  if (ui::TGridColumn* column = grdList->ColumnByFieldName("COMPANY")) column->SetVisible(all);
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

}  // namespace reports
