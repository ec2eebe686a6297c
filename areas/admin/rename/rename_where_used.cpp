/*
 * Counts where an old key is used, lists the counts above zero and asks whether to go on. A static
 * Confirm hands its list of checks to a shared helper, which creates the window, runs the checks,
 * shows the result modally and returns the answer. The item checks are a fixed list of statements,
 * while the work centre checks are built from the columns that the rename moves. Every statement
 * takes the old key as a named parameter, which must match the name that Confirm passes along.
 */
#include "areas/admin/rename/rename_where_used.h"

#include <algorithm>
#include <memory>

#include "areas/admin/rename/rename_gui.h"
#include "areas/admin/rename/wc_rename_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/query.h"

namespace admin {

namespace {

// Answers true after OK alone, since Confirmed starts false and Cancel or closing the window
// leaves it so. An error from a check frees the form and passes on to the caller.
template <class T>
bool ConfirmWith(const std::string& oldId, const std::vector<TWhereUsedCheck>& checks, const std::string& param) {
  TScreenPtr<T> form(coreui::TVyxForm::CreateSingleInstance<T>());
  // Must be set before FillList, which binds it into every statement.
  form->OldId = oldId;
  form->FillList(checks, param);
  form->grdWhereUsed->BestFitAll();
  form->ShowModal();
  return form->Confirmed;
}

}  // namespace

TfrmRenameWhereUsedBase::TfrmRenameWhereUsedBase(ui::TComponent* owner, const std::string& caption,
                                                 const std::string& question)
    : coreui::TVyxForm(owner), mdWhereUsed("mdWhereUsed") {
  SetCaption(caption);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(380);
  SetClientHeight(420);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 76);
  pnlBottom->SetColor(ui::clBtnFace);
  lblQuestion = coreui::MakeLabel(this, pnlBottom, "lblQuestion", question, 12, 12, 356);
  lblQuestion->SetFontStyle(ui::fsBold);
  btnOK = coreui::MakeButton(this, pnlBottom, "btnOK", "&OK", "", 196, 40, 80);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = coreui::MakeButton(this, pnlBottom, "btnCancel", "&Cancel", "", 284, 40, 80);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // The names "Tbl" and "Count" are repeated in the grid columns, FillList and Rows, so a rename
  // has to reach all of them. The longest fixed text, "Has Mfgr/Supp/Cust/Alt Part No.", takes 31
  // of the 60 characters.
  mdWhereUsed.FieldDefs.Add("Tbl", db::TFieldType::ftString, 60);
  mdWhereUsed.FieldDefs.Add("Count", db::TFieldType::ftInteger);
  dsWhereUsed.SetDataSet(&mdWhereUsed);
  grdWhereUsed = ui::Create<ui::TDBGrid>(this);
  grdWhereUsed->SetName("grdWhereUsed");
  grdWhereUsed->SetParent(this);
  grdWhereUsed->SetAlign(ui::TAlign::alClient);
  grdWhereUsed->ReadOnly = true;
  grdWhereUsed->CreateColumn("Tbl", "Screen");
  grdWhereUsed->CreateColumn("Count", "Count");
  grdWhereUsed->SetDataSource(&dsWhereUsed);
  progress_ = ui::Create<coreui::TfrmProgressBar>(this);
}

// Works in two passes: it first collects every count, then writes the rows. If a statement fails,
// the list is still empty and no partial result can be shown.
void TfrmRenameWhereUsedBase::FillList(const std::vector<TWhereUsedCheck>& checks, const std::string& paramName) {
  mdWhereUsed.CreateDataSet();
  CheckCount = static_cast<int>(checks.size());
  ChecksDone = 0;
  progress_->Reset();
  progress_->SetMaxValue(CheckCount);
  progress_->SetMessage("Checking where old ID is used ...");
  progress_->Show();
  std::vector<int> counts;
  try {
    for (const TWhereUsedCheck& check : checks) {
      db::TQuery q;
      q.SetDatabase(core::TDMVyx::GetJobDatabase());
      q.SQL.SetText(check.Sql);
      q.ParamByName(paramName).SetAsString(OldId);
      q.Open();
      // A statement without a row still adds a 0. Without it, counts would fall out of step with
      // checks, and the second pass pairs the two by index.
      counts.push_back(q.Eof() ? 0 : q.Fields(0).AsInteger());
      q.Close();
      progress_->SetProgress(++ChecksDone);
      // Lets the progress window repaint between checks. It also runs whatever else is waiting, so
      // other handlers can execute in the middle of this loop.
      ui::Application().ProcessMessages();
    }
  } catch (...) {
    // Without this the progress window would stay up after a failed check, because the exception
    // skips the Hide below.
    progress_->Hide();
    throw;
  }
  progress_->Hide();
  for (size_t i = 0; i < checks.size(); ++i) {
    // For counts of 0, 1 and 2 just the last two get a row, so the window shows real uses and not
    // the whole list of checks.
    if (counts[i] <= 0) continue;
    mdWhereUsed.Append();
    mdWhereUsed.FieldByName("Tbl").SetAsString(checks[i].Screen);
    mdWhereUsed.FieldByName("Count").SetAsInteger(counts[i]);
    mdWhereUsed.Post();
  }
  // Appending leaves the cursor on the last row; this puts the grid back at the top.
  mdWhereUsed.First();
}

// Walks the same dataset the grid shows, so it moves the grid's cursor and returns it to the first
// row at the end.
std::vector<std::pair<std::string, int>> TfrmRenameWhereUsedBase::Rows() {
  std::vector<std::pair<std::string, int>> rows;
  for (mdWhereUsed.First(); !mdWhereUsed.Eof(); mdWhereUsed.Next())
    rows.emplace_back(mdWhereUsed.FieldByName("Tbl").AsString(), mdWhereUsed.FieldByName("Count").AsInteger());
  mdWhereUsed.First();
  return rows;
}

void TfrmRenameWhereUsedBase::btnOKClick() {
  // Confirmed has to be set as well as the modal result, because ConfirmWith reads the flag and
  // ignores what ShowModal returns.
  Confirmed = true;
  SetModalResult(ui::mrOk);
}

TfrmRenameItemWhereUsed::TfrmRenameItemWhereUsed(ui::TComponent* owner)
    : TfrmRenameWhereUsedBase(owner, "Where this Item is used", "Are you sure you wish to rename this Item?") {
  SetName("frmRenameItemWhereUsed");
}

// Built once, at the first call, and shared from then on. The list order is the order of the rows
// in the window. Not every count is a number of rows: "first 1" limits a check to 0 or 1, and
// "distinct" counts a document once, so a job with three lines for the item adds 1 to "Jobs".
const std::vector<TWhereUsedCheck>& TfrmRenameItemWhereUsed::Checks() {
  static const std::vector<TWhereUsedCheck> checks = {
      {"BOM Parent", "select count(*) from (select first 1 PITEMCODE from BOMLIST where PITEMCODE = :ITEMCODE)"},
      {"BOM Component", "select COUNT(CITEMCODE) from BOMDEL where CITEMCODE = :ITEMCODE"},
      {"Price Breaks", "select COUNT(ITEMCODE) from BREAKPRICE where ITEMCODE = :ITEMCODE"},
      {"Pricing - Customer / Item", "select COUNT(AITEM) from CUSTITEM where AITEM = :ITEMCODE"},
      {"Pricing - Customer Type / Item", "select COUNT(AITEM) from CUSTTI where AITEM = :ITEMCODE"},
      {"Discounts", "select COUNT(ITEMCODE) from ITEMCATDISC where ITEMCODE = :ITEMCODE"},
      {"Discount Breaks",
       "select count(*) from (select distinct disccode, itemcode from itemcodedisc where itemcode <> '' and "
       "itemcode is not null and itemcode = :ITEMCODE)"},
      {"Item Documents", "select COUNT(ITEMID) from ITEMDOC where ITEMID = :ITEMCODE"},
      {"Item History", "select COUNT(ITEMCODE) from ITEMH where ITEMCODE = :ITEMCODE"},
      {"Purchase Prices", "select COUNT(AITEM) from SUPPITEM where AITEM = :ITEMCODE"},
      {"Sales Kits", "select COUNT(REFCODE) from XREFCODES where REFCODE = :ITEMCODE"},
      {"Jobs",
       "select count(*) from (select distinct jobs.jobno from jobs join jobdetl on jobdetl.jobno = jobs.jobno "
       "join jobtype on jobtype.jobtype = jobs.jobtype where jobtype.classgroup = 'Make Jobs' and "
       "jobdetl.linetype = 'Stock' and jobdetl.refid = :ITEMCODE)"},
      {"Sales Orders",
       "select count(*) from (select distinct jobs.jobno from jobs join jobdetl on jobdetl.jobno = jobs.jobno "
       "join jobtype on jobtype.jobtype = jobs.jobtype where jobtype.classgroup = 'Sales Orders' and "
       "jobdetl.linetype = 'Stock' and jobdetl.refid = :ITEMCODE)"},
      {"Invoices",
       "select count(*) from (select distinct jobno, subno from INVDETL where refid = :ITEMCODE and LINETYPE = "
       "'Stock')"},
      {"Purchase Orders",
       "select count(*) from (select distinct porder.ponum from porder join podetl on podetl.ponum = "
       "porder.ponum where podetl.reference = :ITEMCODE and podetl.types = 'Stock')"},
      {"Items", "select count(*) from (select first 1 ITEMCODE from ITEM where ITEMCODE = :ITEMCODE)"},
      {"Has Mfgr/Supp/Cust/Alt Part No.", "select count(*) from XITEMCODES where LINKCODE = :ITEMCODE"},
      {"Item is an alternate Part No.",
       "select count(*) from XITEMCODES where REFCODE = :ITEMCODE and XTYPE = 'Alternate'"},
      {"Stock Counts", "select COUNT(ITEMCODE) from STDETAIL where ITEMCODE = :ITEMCODE"},
      {"MRP", "select count(*) from MRPPLAN where MRPPLAN_ITEMID = :ITEMCODE"},
      {"MRP Analysis Codes", "select count(*) from MRPSETAN_ITEM where MRPSETAN_ITEM_ITEMCODE = :ITEMCODE"},
      {"Cycle Counts", "select count(*) from STCYCLE_ITEM where STCYCLE_ITEM_ITEMCODE = :ITEMCODE"},
  };
  return checks;
}

bool TfrmRenameItemWhereUsed::Confirm(const std::string& oldId) {
  return ConfirmWith<TfrmRenameItemWhereUsed>(oldId, Checks(), "ITEMCODE");
}

TfrmRenameWorkcenterWhereUsed::TfrmRenameWorkcenterWhereUsed(ui::TComponent* owner)
    : TfrmRenameWhereUsedBase(owner, "Where this Work Center is used",
                              "Are you sure you wish to rename this Work Center?") {
  SetName("frmRenameWorkcenterWhereUsed");
}

std::vector<TWhereUsedCheck> TfrmRenameWorkcenterWhereUsed::Checks() {
  // What each kind of use is called in the window, in the order it lists them; a table not named here shows
  // under its own name after them.
  static const std::vector<std::pair<std::string, std::string>> kScreens = {
      {"STAGE.WORKCENTERNAME", "Job Routings"},
      {"STAGE_CTGRY_PRCS.WORKCENTERNAME", "Routing Category Processes"},
      {"MACHINES.WORKCENTERNAME", "Machines"},
      {"LABORENTRY.WORKCENTERNAME", "Labor Entry"},
      {"BOMSTAGES.WORKCENTERNAME", "BOM Routings"},
      {"WC_PROCESS.WORKCENTERNAME", "Work Center Processes"},
      {"SUBCON_PROCESS.WORKCENTERNAME", "Subcontractor Processes"},
      {"WC_PRCS_TASK.WORKCENTERNAME", "Process Tasks"},
      {"WCRESOURCES.WORKCENTERNAME", "Work Center Resources"},
      {"OPERATIONS.WORKCENTERNAME", "Job Operations"},
      {"OPERATIONBOM.WORKCENTERNAME", "Operation Materials"},
      {"OPTYPES.WORKCENTERNAME", "Operation Types"},
      {"BOM_PROCESS_SWAP.WORKCENTERNAME", "Process Replace History"},
      {"BOM_PROCESS_SWAP.SWAP_WC_NAME", "Process Replacements"},
  };
  // One slot per entry of kScreens, with found marking those in use. Filling slots by index gives
  // the window its fixed order, whatever order the key columns arrive in.
  std::vector<TWhereUsedCheck> named(kScreens.size()), unnamed;
  std::vector<bool> found(kScreens.size(), false);
  std::vector<TWhereUsedCheck> checks;
  for (const TWorkcenterKeyColumn& c : WorkcenterKeyColumns()) {
    if (c.Table == "WORKCENTER") {
      // Goes straight into checks and so comes before the named and unnamed ones. The ISOUTSIDE
      // test makes the count 0 for a subcontractor, and FillList then drops the row.
      checks.push_back({"Work Centers",
                        "select count(*) from (select first 1 WORKCENTERNAME from WORKCENTER where WORKCENTERNAME = "
                        ":WORKCENTERNAME and ISOUTSIDE = 'F')"});
      continue;
    }
    // The table alone would not do as a key: BOM_PROCESS_SWAP appears with two columns, and each
    // has its own text.
    const std::string key = c.Table + "." + c.Column;
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // old ID itself is still bound. The table name serves as the screen text until a match below
    // replaces it.
    TWhereUsedCheck check{c.Table, "select COUNT(*) from " + c.Table + " where " + c.Column + " = :WORKCENTERNAME"};
    auto it = std::find_if(kScreens.begin(), kScreens.end(), [&](const auto& s) { return s.first == key; });
    if (it == kScreens.end()) {
      unnamed.push_back(check);
      continue;
    }
    const size_t at = static_cast<size_t>(it - kScreens.begin());
    check.Screen = it->second;
    named[at] = check;
    found[at] = true;
  }
  // Skips slots that no key column filled. Their Sql is empty, and FillList would try to run it.
  for (size_t i = 0; i < named.size(); ++i)
    if (found[i]) checks.push_back(named[i]);
  checks.insert(checks.end(), unnamed.begin(), unnamed.end());
  return checks;
}

// Also serves the subcontractor screen, which therefore shows the work centre caption and
// question.
bool TfrmRenameWorkcenterWhereUsed::Confirm(const std::string& oldId) {
  return ConfirmWith<TfrmRenameWorkcenterWhereUsed>(oldId, Checks(), "WORKCENTERNAME");
}

}  // namespace admin
