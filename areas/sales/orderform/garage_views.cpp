/*
 * Decides which columns of the job line grid are visible and which lines it lists.
 * BuildColumnViews makes the radio groups and ties them to their handlers; ShowLineColumnViews
 * then picks the group that fits the list mode and runs its handler. A handler either lays the
 * grid out again from the job type's stored configuration or switches columns by hand for a
 * narrower view. For to-stock types the Inputs/Outputs choice also drives the record filter on
 * tblJobdet, so that choice, the filter and the column view have to change together.
 */
#include <set>
#include <string>
#include <vector>

#include "areas/sales/orderform/garage.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/program_state.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"

namespace sales {

namespace {

// The columns the Qty's, Prices and Dates views switch off before showing their own.
const std::set<std::string>& SwitchableLineColumns() {
  // Matched by exact column name. A column missing from this set keeps the visibility it had, as
  // dbJobDetlREFID and dbJobDetlDESCRIPT do.
  static const std::set<std::string> names = {
      "dbJobDetlStage", "dbJobDetlStageWC", "dbJobDetlLINETYPE", "dbJobDetlSORTNO", "dbJobDetlColumnINOUT",
      "dbJobDetlTYPEs", "dbJobDetlQLENGTH", "dbJobDetlQWIDTH", "dbJobDetlCFACTOR", "dbJobDetlCONSTANT",
      "dbJobDetlUNITCOST", "dbJobDetlACTCOST", "dbJobDetlMARGIN", "dbJobDetlEXTPRICE", "dbJobDetlEXTCOST",
      "dbJobDetlTAX", "dbJobDetlPOTAX", "dbJobDetlSUPPNAME", "dbJobDetlPONAME", "dbJobDetlREFDATE",
      "dbJobDetlREFCODE", "dbJobDetllookwarr", "dbJobDetltaxactlookup", "dbJobDetlTaxOriginStr",
      "dbJobDetlColumn39", "dbJobDetlCOMPLETED", "dbJobDetlOLDPRICE", "dbJobDetlUNITPRCE",
      "dbJobDetlDISCOUNTPRICE", "dbJobDetlColumnFXUNITPRCE", "dbJobDetlColumnFXEXTPRICE", "dbJobDetlColumnFXTAX",
      "dbJobDetlColumn34", "dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "dbJobDetlQTY", "dbJobDetlACTQTY",
      "dbJobDetlUNIT"};
  return names;
}

}  // namespace

// Has to run before the other view methods, since they use the radio groups created here.
void TfrmJobs::BuildColumnViews() {
  auto group = [this](ui::TWinControl* parent, const char* name, std::initializer_list<const char*> items, int left,
                      int width) {
    auto* radio = MakeControl<ui::TRadioGroup>(parent, name);
    radio->SetBounds(left, 0, width, 34);
    radio->Columns = static_cast<int>(items.size());
    for (const char* item : items) radio->Items().Add(item);
    // Set while OnClick is still unassigned, so the preset choice runs no handler during building.
    radio->SetItemIndex(0);
    return radio;
  };
  RadioGroupNormal = group(Panel24, "RadioGroupNormal", {"All", "Qty's"}, 300, 160);
  RadioGroupSale = group(Panel24, "RadioGroupSale", {"All", "Qty's", "Prices", "Dates"}, 300, 300);
  // The two views share their place: one shows from the start, as once lines are shown.
  const bool makeJobs = core::CurrentJobListMode == "MakeJobs";
  RadioGroupNormal->SetVisible(makeJobs);
  RadioGroupSale->SetVisible(!makeJobs);
  IOPanel->SetParent(tbsDetail);
  IOPanel->SetAlign(ui::TAlign::alTop);
  IOPanel->SetHeight(36);
  IOPanel->SetCaption("");
  RadioGroup1 = group(IOPanel, "RadioGroup1", {"Inputs", "Outputs"}, 4, 200);
  RadioGroup1->OnClick = [this](ui::TComponent*) { RadioGroup1Click(); };
  RadioGroupNormal->OnClick = [this](ui::TComponent*) { RadioGroupNormalClick(); };
  RadioGroupSale->OnClick = [this](ui::TComponent*) { RadioGroupSaleClick(); };
  // A line counts as an input unless its trimmed INOUT is exactly "Output", so a blank INOUT is
  // listed under Inputs.
  tblJobdet.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
    const bool output = base::Trim(d.FieldByName("INOUT").AsString()) == "Output";
    accept = RadioGroup1->ItemIndex() == 1 ? output : !output;
  };
}

// The default layout goes on first and the type's own CTLFIL text second, which gives the type the
// last word. With no job type shown, the default stands alone.
void TfrmJobs::ApplyTypeScreenConfig() {
  std::string text;
  coreui::GetDefaultJobsScreenConfig(*this, text);
  coreui::ApplyJobsScreenConfig(*this, text);
  const std::string type = ShownJobType();
  if (type.empty()) return;
  coreui::ApplyJobsScreenConfig(
      *this, core::RoutineFirstText("SELECT CTLFIL FROM JOBTYPE WHERE JOBTYPE = :t", {{"t", type}}));
}

void TfrmJobs::RadioGroup1Click() {
  // Only a to-stock type separates its outputs; the filter stays off for every other type. The choice decides
  // what the filter keeps, so a filter already on is run again.
  if (IOPanel->Visible() && tblJobdet.Filtered())
    tblJobdet.Refilter();
  else
    tblJobdet.SetFiltered(IOPanel->Visible());
  // Inputs and outputs hide different columns, so the column view is built again after the choice
  // changes.
  RadioGroupNormalClick();
  UpdateSpeedEntryButton();
}

void TfrmJobs::RadioGroupNormalClick() {
  if (RadioGroupNormal->ItemIndex() == 1) {
    static const std::set<std::string> kept = {"dbJobDetlREFID", "dbJobDetlDESCRIPT", "dbJobDetlQTY",
                                               "dbJobDetlACTQTY", "dbJobDetlUNIT"};
    // Sets the visibility of each grid column both ways, so nothing from the earlier layout
    // survives in this view.
    for (int i = 0; i < dbJobDetl->ColumnCount(); ++i)
      dbJobDetl->Columns(i)->SetVisible(kept.count(dbJobDetl->Columns(i)->Name()) > 0);
  } else {
    ApplyTypeScreenConfig();
  }
  // The input and output adjustments come last because both branches above set column visibility
  // and would undo them.
  if (!IOPanel->Visible()) return;
  if (RadioGroup1->ItemIndex() == 1) {
    for (ui::TGridColumn* c : {dbJobDetlStage, dbJobDetlStageWC, dbJobDetlLINETYPE, dbJobDetlColumnINOUT,
                               dbJobDetlTYPEs, dbJobDetlSUPPNAME, dbJobDetlPONAME, dbJobDetlCOMPLETED,
                               dbJobDetlISPHANTOM, dbJobDetlUSDF1, dbJobDetlUNITCOST})
      c->SetVisible(false);
    dbJobDetlColumn39->SetVisible(true);
  } else {
    for (ui::TGridColumn* c : {dbJobDetlColumnINOUT, dbJobDetlColumn39, dbJobDetlBOMMETHOD}) c->SetVisible(false);
  }
}

// Index 0 (All) and -1 (nothing chosen) both go back to the configured layout.
void TfrmJobs::RadioGroupSaleClick() {
  const int view = RadioGroupSale->ItemIndex();
  if (view <= 0) {
    ApplyTypeScreenConfig();
    return;
  }
  // Hiding comes before showing; otherwise going from Prices to Qty's would leave the price
  // columns on.
  for (int i = 0; i < dbJobDetl->ColumnCount(); ++i)
    if (SwitchableLineColumns().count(dbJobDetl->Columns(i)->Name())) dbJobDetl->Columns(i)->SetVisible(false);
  std::vector<ui::TGridColumn*> shown;
  if (view == 1)
    shown = {dbJobDetlQTY, dbJobDetlACTQTY, dbJobDetlUNIT};
  else if (view == 2)
    shown = {dbJobDetlUNIT, dbJobDetlOLDPRICE, dbJobDetlUNITPRCE, dbJobDetlDISCOUNTPRICE, dbJobDetlColumnFXUNITPRCE,
             dbJobDetlColumnFXEXTPRICE, dbJobDetlColumnFXTAX};
  else
    shown = {dbJobDetlQTY, dbJobDetlColumn34, dbJobDetlJOBDETL_EXPECTED_SHIP_DATE};
  // The columns shown here are also in SwitchableLineColumns, which is how the next view turns
  // them off. A column added to a view belongs in both places.
  for (ui::TGridColumn* c : shown) c->SetVisible(true);
}

// Run this when another job type or list mode comes up: it sets the visible group, the
// input/output panel, the filter and the columns in one go.
void TfrmJobs::ShowLineColumnViews() {
  const std::string type = ShownJobType();
  const bool makeJobs = core::CurrentJobListMode == "MakeJobs";
  RadioGroupNormal->SetVisible(makeJobs);
  RadioGroupSale->SetVisible(!makeJobs);
  const bool toStock = !type.empty() && base::Trim(core::TJobUtils::GetJobTypeInvoiceFormat(type)) == "To-Stock";
  IOPanel->SetVisible(toStock);
  // The filter reads this choice, so it returns to Inputs before filtering is switched.
  RadioGroup1->SetItemIndex(0);
  tblJobdet.SetFiltered(toStock);
  // The view chosen earlier in the group is kept and applied again; ResetOrderDetailView is the
  // one that goes back to All.
  if (makeJobs)
    RadioGroupNormalClick();
  else
    RadioGroupSaleClick();
}

// Works only on the detail page with a job type shown. The group is picked by the type's class
// group here, not by the list mode.
void TfrmJobs::ResetOrderDetailView() {
  const std::string type = ShownJobType();
  if (tnJobs->ActivePage() != tbsDetail || type.empty()) return;
  if (core::TJobUtils::GetJobTypeClassGroup(type) != "Make Jobs") {
    RadioGroupSale->SetItemIndex(0);
    RadioGroupSaleClick();
  } else {
    RadioGroupNormal->SetItemIndex(0);
    RadioGroupNormalClick();
  }
}

void TfrmJobs::RefreshJobTypeList() {
  // Closing and reopening runs the query again, so job types changed since the last open appear.
  qryJobType.Close();
  qryJobType.Open();
}

void TfrmJobs::ShowLinePageColumns() {
  const std::string type = ShownJobType();
  dbJobDetlColumn40->SetVisible(!type.empty() &&
                                base::Trim(core::TJobUtils::GetJobTypeInvoiceFormat(type)) == "Actual Qty");
  const bool dims = core::GetSetupString("USEDIMS") == "T";
  for (ui::TGridColumn* c : {dbJobDetlQLENGTH, dbJobDetlQWIDTH, dbJobDetlCONSTANT}) c->SetVisible(dims);
  // Long orders are read as the grid scrolls unless the company wants the footer sums.
  const bool sums = Settings.jobDetailOff == "T";
  dbJobDetl->ShowFooter = sums;
  dbJobDetl->LoadAllRecords = sums;
  // Stage columns are for types that use stages without operations; a type using both hides them.
  const bool stages = !type.empty() && core::TJobUtils::JobTypeUsesStages(type) && !core::JobTypeUsesOperations(type);
  dbJobDetlStage->SetVisible(stages);
  dbJobDetlStageWC->SetVisible(stages);
  ShowForeignCurrencyColumns(true);
  int index = 0;
  // Placed from left to right, so a move never shifts a column already placed: SORTNO ends at 0
  // and REFID at 4.
  for (ui::TGridColumn* c : {dbJobDetlSORTNO, dbJobDetlStage, dbJobDetlStageWC, dbJobDetlLINETYPE, dbJobDetlREFID})
    c->SetIndex(index++);
}

// A blank FCURRENCY counts as home currency, and codes are compared without regard to case, so
// "usd" against a home "USD" shows no foreign columns.
void TfrmJobs::ShowForeignCurrencyColumns(bool show) {
  bool foreign = false;
  std::string currency;
  if (show && core::CurrentJobListMode != "MakeJobs" && tblJobs.Active() && !tblJobs.IsEmpty()) {
    const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
    currency = base::Trim(tblJobs.FieldByName("FCURRENCY").AsString());
    foreign = !currency.empty() && !base::SameText(currency, home);
  }
  for (ui::TGridColumn* c : {dbJobDetlColumnFXUNITPRCE, dbJobDetlColumnFXEXTPRICE, dbJobDetlColumnFXTAX})
    c->SetVisible(foreign);
  const core::TCurrencyRec rec = foreign ? core::TFXUtils::GetCurrencyRecByCode(currency) : core::TCurrencyRec{};
  // The invoice grid follows the same rule; a field it has no column for is passed over.
  for (const char* field : {"FXNETT", "FXTAX", "FXAMOUNT"})
    if (ui::TGridColumn* c = dbgInvDetail->ColumnByFieldName(field)) {
      c->SetVisible(foreign);
      // The order's own currency, in its symbol and decimals.
      if (rec.Found) core::GetDecimalSettings().SetCurrencyRecFormat(c, rec, rec.Decimals);
    }
}

}  // namespace sales
