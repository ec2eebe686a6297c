/*
 * Shows a modal inquiry of the job days that SP_JOBDAYSCALC gives for the routing stages of a bill
 * of material. Open puts the item, revision and quantity into one shared form, LoadGrid fills the
 * grid and the descriptive boxes, and LoadHeaderNumbers fills the total, MRP days and run size.
 * Both loads build their procedure call from ItemCode, Method and JobQty, so these must be set
 * first. A new quantity reruns both, while the subcon check box reruns the grid alone.
 */
#include "areas/mrp/calendar/job_days_inq.h"

#include <algorithm>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

TFrmJobDaysInq*& TheInquiry() {
  static TFrmJobDaysInq* form = nullptr;
  return form;
}

// Rounding happens in the database, row by row. The grid footer therefore adds rounded values:
// three stages of 0.333 days add up to 0.99, where the unrounded sum in LoadHeaderNumbers shows
// 1.00.
std::string Round2(const std::string& expression) { return "(SELECT D_RESULT FROM ROUND_NUM(" + expression + ", 2))"; }

ui::TEdit* ReadOnlyEdit(ui::TComponent* owner, const std::string& name, int left, int top, int width) {
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, static_cast<ui::TWinControl*>(owner), name, left, top, width, 22);
  edit->SetReadOnly(true);
  return edit;
}

std::string FormatDays(double value) { return core::FormatFloatDecimals(value, 2); }

}  // namespace

TFrmJobDaysInq::TFrmJobDaysInq(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmJobDaysInq");
  SetCaption("Job Days Inquiry");
  // Set before the close button and the grid, which take their places from Width(). A work area
  // 1024 wide gives min(1070, 1004) = 1004.
  SetBounds(0, 0, std::min(1070, ui::Screen().WorkAreaRect().Width() - 20), 500);
  // Each box is captioned by a label above it.
  struct TBoxDef {
    ui::TEdit** edit;
    const char* name;
    const char* caption;
    int left, top, width;
    bool readOnly;
  };
  const TBoxDef boxes[] = {
      {&edtBOM, "edtBOM", "BOM", 8, 22, 300, true},
      {&edtRevision, "edtRevision", "Revision", 316, 22, 120, true},
      {&edtType, "edtType", "Type", 444, 22, 120, true},
      {&edtStatus, "edtStatus", "Status", 572, 22, 110, true},
      {&edtJobQty, "edtJobQty", "Job Qty", 8, 68, 100, false},
      {&edtCalcJobDays, "edtCalcJobDays", "Calculated Job Days", 214, 68, 110, true},
      {&edtMrpJobDays, "edtMrpJobDays", "MRP Job Days", 332, 68, 90, true},
      {&edtRunSize, "edtRunSize", "Run Size", 430, 68, 90, true},
  };
  for (const TBoxDef& box : boxes) {
    *box.edit = box.readOnly ? ReadOnlyEdit(this, box.name, box.left, box.top, box.width)
                             : shell::PlaceControl<ui::TEdit>(this, this, box.name, box.left, box.top, box.width, 22);
    // Skipping the three letters of "edt" turns "edtBOM" into "lblBOM", so each box name needs a
    // three-letter prefix.
    coreui::MakeLabel(this, this, std::string("lbl") + (box.name + 3), box.caption, box.left, box.top - 16,
                      box.width);
  }
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", Width() - 90, 20, 80);
  btnChangeQty = coreui::MakeButton(this, this, "btnChangeQty", "Change Qty", "", 116, 66, 90);
  chkDisplaySubcon = shell::PlaceControl<ui::TCheckBox>(this, this, "chkDisplaySubcon", 530, 70, 120, 20);
  chkDisplaySubcon->SetCaption("Display Subcon");
  // Ticked before OnClick is assigned, so this cannot start a query while the form is being built.
  chkDisplaySubcon->SetChecked(true);
  btnOutputGrid = coreui::MakeButton(this, this, "btnOutputGrid", "Output Grid", "", 660, 66, 90);
  btnChangeQty->OnClick = [this](ui::TComponent*) { btnChangeQtyClick(); };
  chkDisplaySubcon->OnClick = [this](ui::TComponent*) { chkDisplaySubconClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { IsModal() ? SetModalResult(ui::mrCancel) : Close(); };
  btnOutputGrid->OnClick = [this](ui::TComponent*) { btnOutputGridClick(); };
  qryStages.DatabaseName = "JOBDATA2";
  qryHeader.DatabaseName = "JOBDATA2";
  dsStages.SetDataSet(&qryStages);
  grdJobDays = ui::Create<ui::TDBGrid>(this);
  grdJobDays->SetName("grdJobDays");
  grdJobDays->SetParent(this);
  grdJobDays->SetBounds(8, 98, Width() - 16, 394);
  grdJobDays->ReadOnly = true;
  grdJobDays->ShowFooter = true;
  // LoadGrid has to keep selecting STAGEUID for this key, although no column shows it.
  grdJobDays->KeyFieldName = "STAGEUID";
  grdJobDays->AddBand("Job Days Inquiry");
  DefineColumns();
}

void TFrmJobDaysInq::DefineColumns() {
  struct TColumnDef {
    const char* field;
    const char* caption;
    bool number;
    bool summed;
  };
  // Each field name has to match a column or alias of the select in LoadGrid.
  static const TColumnDef kColumns[] = {
      {"STAGE", "Sequence", false, false},          {"PROCESS_ID", "Process ID", false, false},
      {"WORKCENTERNAME", "Work Center", false, false}, {"ISOUTSIDE", "Subcon", false, false},
      {"UTILIZATION", "Items/Proc", true, false},   {"HOURSPART", "Hours/Proc", true, false},
      {"PARTSHOUR", "Proc/Hour", true, false},      {"SETUPDAYS", "Setup Days", true, false},
      {"LABORDAYS", "Labor Days", true, false},     {"DAYS_NEXT", "Days to Next", true, false},
      {"SEQDAYS", "Seq Days", true, false},         {"BUFFERDAYS", "Buffer Days", true, false},
      {"JOBDAYS", "Job Days", true, true},          {"JHOURSDAY", "Job Hrs / Day", true, false},
      {"SETUPHOURS", "Setup Hrs", true, true},      {"LABORHOURS", "Labor Hours", true, true},
  };
  for (const TColumnDef& def : kColumns) {
    ui::TGridColumn* column = grdJobDays->CreateColumn(def.field, def.caption);
    if (def.number) {
      column->DisplayFormat = "0.00";
      column->Alignment = ui::TAlignment::taRightJustify;
    }
    if (def.summed) {
      column->FooterKind = ui::TSummaryKind::skSum;
      column->FooterFormat = "0.00";
    }
  }
  grdJobDays->ColumnByFieldName("ISOUTSIDE")->Kind = ui::TColumnKind::ckCheck;
  grdJobDays->ColumnByFieldName("JOBDAYS")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.FontStyle |= ui::fsBold;
  };
  struct THiddenDef {
    const char* field;
    const char* caption;
  };
  static const THiddenDef kHidden[] = {{"ITEMCODE", "BOM Parent ID"},
                                       {"METHOD", "Revision"},
                                       {"PARENT_DESCRIPT", "Parent Description"},
                                       {"JOB_QTY", "Job Qty"},
                                       {"BOM_DESCRIPTION", "BOM Description"}};
  for (const THiddenDef& def : kHidden) grdJobDays->CreateColumn(def.field, def.caption)->SetVisible(false);
}

TFrmJobDaysInq::~TFrmJobDaysInq() {
  // Checks identity, so destroying another instance leaves the registered form in place, and
  // Instance() does not return a destroyed one.
  if (TheInquiry() == this) TheInquiry() = nullptr;
}

TFrmJobDaysInq* TFrmJobDaysInq::Instance() { return TheInquiry(); }

// Quantity 0 goes out as NULL, which leaves the quantity to the procedure; btnChangeQtyClick reads
// back the JOB_QTY it answers with.
std::string TFrmJobDaysInq::ProcedureCall() const {
  return "SP_JOBDAYSCALC(" + core::SqlStrOrNull(ItemCode) + "," + core::SqlStrOrNull(Method) + "," +
         (JobQty == 0 ? std::string("NULL") : core::SqlFloat(JobQty)) + ")";
}

// Reruns the stage query and, when it has rows, the header query. Without rows it returns false
// early and the boxes keep their former text.
bool TFrmJobDaysInq::LoadGrid() {
  grdJobDays->SetDataSource(nullptr);
  qryStages.Close();
  qryHeader.Close();
  core::TSelectBuilder sel;
  sel.AddColumn("JDC.ITEMCODE");
  sel.AddColumn("JDC.METHOD");
  sel.AddColumnAs("I.DESCRIPT", "PARENT_DESCRIPT");
  sel.AddColumn("JDC.JOB_QTY");
  sel.AddColumnAs("JDC.ITEMCODE || ' - ' || JDC.METHOD || ' - ' || I.DESCRIPT", "BOM_DESCRIPTION");
  sel.AddColumn("BS.ISOUTSIDE");
  sel.AddColumn("JDC.STAGE");
  sel.AddColumn("JDC.STAGEUID");
  sel.AddColumn("BS.PROCESS_ID");
  sel.AddColumn("WC.WORKCENTERNAME");
  sel.AddColumnAs(Round2("BS.UTILIZATION"), "UTILIZATION");
  // PARTSHOUR 4 gives 1 / 4 = 0.25 hours; 0 gives 0 instead of a division by zero.
  sel.AddColumnAs(Round2("IIF(BS.PARTSHOUR = 0, 0, 1 / BS.PARTSHOUR)"), "HOURSPART");
  sel.AddColumnAs(Round2("BS.PARTSHOUR"), "PARTSHOUR");
  sel.AddColumnAs(Round2("JDC.SETUPDAYS"), "SETUPDAYS");
  sel.AddColumnAs(Round2("JDC.LABORDAYS"), "LABORDAYS");
  // The sum is rounded once, after adding. Parts of 0.334 each show as 0.33, but their sum 1.002
  // shows as 1.00, not 0.99.
  sel.AddColumnAs(Round2("JDC.SETUPDAYS + JDC.LABORDAYS + JDC.DAYS_NEXT"), "SEQDAYS");
  sel.AddColumnAs(Round2("JDC.JOBDAYS"), "JOBDAYS");
  sel.AddColumnAs(Round2("JDC.DAYS_NEXT"), "DAYS_NEXT");
  sel.AddColumnAs(Round2("JDC.TIME_PROCESS"), "TIME_PROCESS");
  sel.AddColumnAs(Round2("JDC.LABORHOURS"), "LABORHOURS");
  sel.AddColumnAs(Round2("JDC.TOTAL_JOBDAYS"), "TOTAL_JOBDAYS");
  sel.AddColumnAs(Round2("WC.BUFFERDAYS"), "BUFFERDAYS");
  sel.AddColumnAs(Round2("WC.JHOURSDAY"), "JHOURSDAY");
  sel.AddColumnAs(Round2("BS.SETUPHOURS"), "SETUPHOURS");
  sel.AddFrom(ProcedureCall(), "JDC");
  // Left joins keep a calculated stage in the grid even when its stage, work center or item row is
  // not found.
  sel.AddJoin("BOMSTAGES BS", "JDC.STAGEUID = BS.STAGEUID", "LEFT JOIN");
  sel.AddJoin("WORKCENTER WC", "BS.WORKCENTERNAME = WC.WORKCENTERNAME", "LEFT JOIN");
  sel.AddJoin("ITEM I", "JDC.ITEMCODE = I.ITEMCODE", "LEFT JOIN");
  // A stage without a BOMSTAGES row has a NULL ISOUTSIDE, which does not equal 'F', so this filter
  // drops it too.
  if (!chkDisplaySubcon->Checked()) sel.AddWhere("BS.ISOUTSIDE = 'F'");
  qryStages.SQL = sel.GetSQL();
  qryStages.Open();
  grdJobDays->SetDataSource(&dsStages);
  if (qryStages.Eof()) return false;
  // These are inner joins: with no matching list, item or master row the four boxes stay as they
  // were, and the result is still true.
  qryHeader.SQL = "SELECT L.PITEMCODE, L.PITEMCODE || ' - ' || I.DESCRIPT BOM_DESCRIPTION, L.BOM_TYPE, " +
                  coreui::TBomUtils::BomTypeCaseSql("L.BOM_TYPE", "") + " BOM_TYPE_DESCR, M.METHOD, M.METHOD_STATUS, " +
                  coreui::TBomUtils::MethodStatusNameCaseSql("M.METHOD_STATUS") +
                  " METHOD_STATUS_DESCR FROM BOMLIST L JOIN ITEM I ON L.PITEMCODE = I.ITEMCODE "
                  "JOIN BOMMASTER M ON L.PITEMCODE = M.PITEMCODE WHERE L.PITEMCODE = " +
                  core::SqlStrOrNull(ItemCode) + " AND M.METHOD = " + core::SqlStrOrNull(Method);
  qryHeader.Open();
  if (!qryHeader.Eof()) {
    edtBOM->SetText(qryHeader.FieldByName("BOM_DESCRIPTION").AsString());
    edtRevision->SetText(qryHeader.FieldByName("METHOD").AsString());
    edtType->SetText(qryHeader.FieldByName("BOM_TYPE_DESCR").AsString());
    edtStatus->SetText(qryHeader.FieldByName("METHOD_STATUS_DESCR").AsString());
  }
  return true;
}

// Sums the procedure's rows directly, without the subcon filter, so the calculated total covers
// stages that the grid may be hiding.
void TFrmJobDaysInq::LoadHeaderNumbers() {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL = "select  I.JOBDAYS MRP_JOBDAYS,  I.STDCOSTQTY RUN_SIZE,  (SELECT SUM(JOBDAYS) FROM " + ProcedureCall() +
          ") CALC_JOBDAYS from ITEM I where I.ITEMCODE = " + core::SqlStrOrNull(ItemCode);
  q.Open();
  if (!q.Eof()) {
    edtCalcJobDays->SetText(FormatDays(q.FieldByName("CALC_JOBDAYS").AsFloat()));
    // Tests whether a plan value was given, not whether it is nonzero, so a plan of 0 days shows
    // 0.00 rather than the item's figure.
    edtMrpJobDays->SetText(FormatDays(PlanJobDays ? *PlanJobDays : q.FieldByName("MRP_JOBDAYS").AsFloat()));
    edtRunSize->SetText(base::FormatFloat("0.##;-0.##", q.FieldByName("RUN_SIZE").AsFloat()));
  }
  q.Close();
}

// Follows what the grid shows: rounded rows, less the subcontract stages when these are hidden. It
// can thus differ from the calculated box. A closed query or an empty sum counts as 0.
double TFrmJobDaysInq::GridJobDaysTotal() {
  if (!qryStages.Active()) return 0;
  const base::Variant v = grdJobDays->FooterValue(grdJobDays->ColumnByFieldName("JOBDAYS"));
  return v.IsNull() ? 0 : v.AsFloat();
}

void TFrmJobDaysInq::btnOutputGridClick() {
  if (grdJobDays->CanFocus()) grdJobDays->SetFocus();
  coreui::TFrmGridOutput::ExecuteNoTitle(grdJobDays, &GridOutputOptions);
}

// An unchanged quantity skips the grid but still refreshes the header numbers. After a reload the
// procedure's own quantity wins: if 0 is typed and the rows answer 25, JobQty and the box both
// become 25.
void TFrmJobDaysInq::btnChangeQtyClick() {
  const double qty = core::ReadTypedNumber(edtJobQty->Text());
  if (qty != JobQty) {
    JobQty = qty;
    if (LoadGrid()) {
      const double answered = qryStages.FieldByName("JOB_QTY").AsFloat();
      if (answered != JobQty) {
        JobQty = answered;
        edtJobQty->SetText(core::GetDecimalSettings().FormatInvQuantity(JobQty));
      }
    }
  }
  LoadHeaderNumbers();
}

void TFrmJobDaysInq::chkDisplaySubconClick() {
  // Before Open has set an item there is nothing to query. The header numbers ignore the check
  // box, so they need no reload.
  if (!ItemCode.empty()) LoadGrid();
}

bool TFrmJobDaysInq::Open(const std::string& itemCode, const std::string& method, double jobQty,
                          std::optional<double> planJobDays) {
  // A form left hidden by an earlier failed call is used again; one is created only when none is
  // registered.
  if (!TheInquiry()) TheInquiry() = ui::Create<TFrmJobDaysInq>(&ui::Application());
  TFrmJobDaysInq* form = TheInquiry();
  form->ItemCode = itemCode;
  form->Method = method;
  form->JobQty = jobQty;
  form->PlanJobDays = planJobDays;
  form->edtJobQty->SetText(core::GetDecimalSettings().FormatInvQuantity(jobQty));
  if (!form->LoadGrid()) {
    ui::MessageDlg("Sorry - A BOM and Routing are required to use the Job Days Calculator.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    form->Hide();
    return false;
  }
  form->LoadHeaderNumbers();
  form->ShowModal();
  // Closing frees the inquiry.
  if (TheInquiry() == form) {
    // Cleared before the form is freed, so Instance() cannot hand out a dying form. The test above
    // covers a form destroyed during ShowModal, whose destructor has already cleared the pointer.
    TheInquiry() = nullptr;
    form->Free();
  }
  return true;
}

bool TFrmJobDaysInq::ShowJobDaysCalc(const std::string& itemCode, const std::string& method, double jobQty) {
  // No plan value, so the MRP box shows the item's own JOBDAYS.
  return Open(itemCode, method, jobQty, std::nullopt);
}

bool TFrmJobDaysInq::ShowJobDaysCalcForPlan(const std::string& itemCode, const std::string& method, double jobQty,
                                            double mrpJobDays) {
  return Open(itemCode, method, jobQty, mrpJobDays);
}

}  // namespace mrp
