/*
 * Copies detail lines into a job from a job template, a previous job or a sales kit, and holds the
 * dialogs that choose the source. The caller's job header is read once into an info record, a
 * dialog adds the source and a quantity, and a Transfer function writes the JOBDETL rows inside
 * one transaction. Template and previous-job copies share one insert statement and one base
 * dialog, while the kit has its own insert because its rows are built from master data. Early
 * dates are logged and daily loading is cleared after the transaction, not within it.
 */
#include "areas/sales/orderform/line_copy.h"

#include <cmath>
#include <vector>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/sales/orderform/garage_create.h"
#include "core/data/jobs/job_copy.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Ties the wait window to a scope, so it is hidden again even when the copy throws. Callers end
// that scope before they show their next message.
struct TPleaseWait {
  explicit TPleaseWait(const std::string& text) { coreui::ShowPleaseWait(text, "Information"); }
  ~TPleaseWait() { coreui::HidePleaseWait(); }
};

// Keeps a null column null in the new row instead of turning it into an empty string.
base::Variant TextOrNull(const db::TField& field) {
  return field.IsNull() ? base::Variant::Null() : base::Variant(field.AsString());
}
base::Variant ValueOf(const db::TField& field) { return field.IsNull() ? base::Variant::Null() : field.AsVariant(); }
// A date value of 0 stands for "no date" and is stored as null.
base::Variant DateOrNull(base::TDateTime date) { return date.value == 0 ? base::Variant::Null() : base::Variant(date); }
std::string Text(const db::TField& field) { return base::Trim(field.AsString()); }

// The promise-date rule for a copied line: REQDATE and the expected ship date, and event 15 when the need date
// was kept.
struct TCopiedLineDate {
  // date is what the new row gets; computed goes to the audit log alone.
  base::TDateTime date, computed;
  bool early = false;
};
// Only the day of needDate counts, its time is cut off. The braces fill date, computed and early
// by position, so the order of the fields matters.
TCopiedLineDate CopiedLineDate(const std::string& refId, base::TDateTime needDate) {
  jobs::TSODetlDateInfo dates;
  jobs::TJobUtils::GetSODetlReqDate(refId, false, dates, base::DateOf(needDate));
  return {dates.resultDate, dates.earliestDate, dates.requestKept};
}
void LogEarlyDate(const std::string& jobNo, double lineNo, const TCopiedLineDate& date) {
  if (date.early) core::TJobDetlAudit::LogEarlyReqDate(jobNo, lineNo, date.date, date.computed);
}

// Shared by TransferTemplateLines and TransferPreviousJobLines. A column added here needs a value
// from SourceColumns or from both of those functions.
const char* const kCopyInsert =
    "insert into jobdetl (jobno, stageid, refid, descript, unitprce, OLDPRICE, unitcost, qty, SHIPQTY, unit, types, "
    "tax, notes, extcost, potax, extprice, invnotes, BILLCUST, margin, poname, suppname, qlength, qwidth, flength, "
    "fwidth, cfactor, refcode, constant, ordertype, jobdetno, warrcode, itemgrp, qtyiss, sortno, inout, usdf4, "
    "LINETYPE, OPERUNIID, COMPLETED, CURCODE, CURRATE, FXUNITPRCE, FXTAX, FXEXTPRICE, TAXACTC, TAXORIGIN_ID, "
    "DISCOUNTPRICE, REQDATE, JOBDETL_UNAMESID, JOBDETL_EXPECTED_SHIP_DATE) values (:jobno, :stageid, :refid, "
    ":descript, :unitprce, :OLDPRICE, :unitcost, :qty, :SHIPQTY, :unit, :types, :tax, :notes, :extcost, :potax, "
    ":extprice, :invnotes, :BILLCUST, :margin, :poname, :suppname, :qlength, :qwidth, :flength, :fwidth, :cfactor, "
    ":refcode, :constant, :ordertype, :jobdetno, :warrcode, :itemgrp, :qtyiss, :sortno, :inout, :usdf4, :LINETYPE, "
    ":OPERUNIID, :COMPLETED, :CURCODE, :CURRATE, :FXUNITPRCE, :FXTAX, :FXEXTPRICE, :TAXACTC, :TAXORIGIN_ID, "
    ":DISCOUNTPRICE, :REQDATE, :JOBDETL_UNAMESID, :JOBDETL_EXPECTED_SHIP_DATE)";

// The source line's columns that a copy takes as they are.
core::TSqlParams SourceColumns(db::TDataSet& line) {
  core::TSqlParams p;
  for (const char* name :
       {"refid", "descript", "unit", "notes", "potax", "invnotes", "poname", "LINETYPE", "qlength", "qwidth", "flength",
        "fwidth", "cfactor", "refcode", "ordertype", "types", "warrcode", "qtyiss", "inout"})
    p.emplace_back(name, ValueOf(line.FieldByName(name)));
  return p;
}

// Both job-to-job copies leave this line out, so the source's main product does not turn into a
// line of the target. An output with SORTNO 20 is still copied.
bool IsPrimaryOutput(db::TDataSet& line) {
  return line.FieldByName("SORTNO").AsFloat() == 10 && Text(line.FieldByName("INOUT")) == "Output";
}

// Replaces the value if the name is already there, ignoring case, and appends it otherwise. This
// lets callers start from the source's columns and override some of them without binding a name
// twice: "suppname" copied from a line is overwritten, not repeated.
void SetParam(core::TSqlParams& p, const std::string& name, base::Variant value) {
  for (auto& [n, v] : p)
    if (base::SameText(n, name)) {
      v = std::move(value);
      return;
    }
  p.emplace_back(name, std::move(value));
}

double RoundCurrency(double value) { return core::MathUtils().Round2(value); }

}  // namespace

// ---- Copy info and option mode

TJobCopyDetailInfo ReadJobCopyDetailInfo(const std::string& jobNo, double operationId) {
  // A job number that is not found is no error: the header fields keep their defaults and the rest
  // is still filled in.
  TJobCopyDetailInfo info;
  info.jobNo = jobNo;
  auto job = core::OpenRoutineQuery("select * from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  if (!job->Eof()) {
    auto date = [&](const char* name) {
      const db::TField& f = job->FieldByName(name);
      return f.IsNull() ? base::TDateTime() : f.AsDateTime();
    };
    info.startDate = date("STARDATE");
    info.endDate = date("ENDDATE");
    info.needDate = date("NEEDDATE");
    info.custName = Text(job->FieldByName("CUSTNAME"));
    info.custDisc = job->FieldByName("CUSTDISC").AsFloat();
    info.priceCode = Text(job->FieldByName("PRICECODE"));
    info.discCode = Text(job->FieldByName("DISCCODE"));
    info.sCustName = Text(job->FieldByName("SCUSTNAME"));
    info.taxCode = Text(job->FieldByName("TAXACTC"));
    info.scheduleBooked = Text(job->FieldByName("SHEDULEBOOKED"));
  }
  info.marginMode = core::TJobUtils::UseMargin();
  info.hasOperations = core::RoutineHasRow("select 1 from OPERATIONS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  // Without operations the id passed in is dropped to 0, which TransferSalesKit takes as the sign
  // to create an operation.
  info.operationId = info.hasOperations ? operationId : 0;
  if (info.hasOperations)
    info.workCenterName =
        core::RoutineFirstText("select WORKCENTERNAME from OPERATIONS where UNIID = :UNIID", {{"UNIID", operationId}});
  return info;
}

TKitsetSelInfo ToKitsetSelInfo(const TJobCopyDetailInfo& i) {
  // Passed by position, and several neighbours share a type, so the compiler would not notice two
  // dates or two strings changing places. Keep the order in step with TKitsetSelInfo.
  return {i.jobNo,    i.startDate, i.endDate,  i.operationId, i.hasOperations, i.custName, i.marginMode,
          i.custDisc, i.priceCode, i.discCode, i.sCustName,   i.taxCode,       i.needDate};
}

// Returns the mode that TfrmCopyDetailOption::SetMode understands: 0 offers template or sales kit,
// 1 offers phantom BOM or previous job, 2 offers the phantom BOM alone.
int CopyDetailMode(const std::string& jobNo) {
  const std::string group = core::TJobUtils::GetJobClassGroup(jobNo);
  if (group == "Sales Orders" || group == "Service Jobs") return 0;
  // A previous job is offered only while the target has no stages and no inputs yet and its output
  // item passes the made-from-customer test. One failing condition is enough to give mode 2.
  if (core::TJobUtils::JobHasNoStage(jobNo) && core::TJobUtils::JobHasNoInput(jobNo) &&
      core::TJobUtils::JobOutItemMadeFromCust(jobNo))
    return 1;
  return 2;
}

TfrmCopyDetailOption::TfrmCopyDetailOption(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCopyDetailOption");
  SetCaption("Copy Details");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(130);
  coreui::MakeLabel(this, this, "lblSelection", "Selection", 8, 8);
  rbFirst = ui::Create<ui::TRadioButton>(this);
  rbSecond = ui::Create<ui::TRadioButton>(this);
  int top = 30;
  for (ui::TRadioButton* rb : {rbFirst, rbSecond}) {
    rb->SetParent(this);
    rb->SetBounds(16, top, 200, 20);
    top += 26;
  }
  rbFirst->SetName("rbFirst");
  rbSecond->SetName("rbSecond");
  rbFirst->SetChecked(true);
  btnOK = coreui::MakeButton(this, this, "btnOK", "OK", "", 72, 96, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 164, 96, 84);
  // The result is counted from the first code of the mode, so in each pair of cc constants the
  // second choice has to follow directly after the first. The visibility test keeps mode 2 from
  // returning a hidden choice.
  btnOK->OnClick = [this](ui::TComponent*) {
    const int first = Mode == 0 ? ccTemplate : ccPhantom;
    Result = rbFirst->Checked() ? first : (rbSecond->Visible() && rbSecond->Checked() ? first + 1 : ccNone);
    SetModalResult(ui::mrOk);
  };
  btnCancel->SetModalResult(ui::mrCancel);
  // Cancel does not touch Result, and Execute returns Result without looking at how the dialog was
  // closed.
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Modes 1 and 2 share their captions; mode 2 differs only in hiding the second button.
void TfrmCopyDetailOption::SetMode(int mode) {
  Mode = mode;
  rbFirst->SetCaption(mode == 0 ? "Template" : "Phantom BOM");
  rbSecond->SetCaption(mode == 0 ? "Sales Kit" : "Previous Job");
  rbSecond->SetVisible(mode != 2);
}

int TfrmCopyDetailOption::Execute(int mode) {
  ui::TOwned<TfrmCopyDetailOption> form(coreui::TVyxForm::CreateSingleInstance<TfrmCopyDetailOption>());
  form->SetMode(mode);
  form->ShowModal();
  return form->Result;
}

// ---- Template lines

int TransferTemplateLines(const TJobCopyDetailInfo& info, const std::string& templateNo, double multiplier) {
  // Copies the template's lines into the job and returns how many were written. Prices are worked
  // out anew for the target's customer, discount and tax codes, with the template's cost and
  // prices as input. The target needs an operation already, because the new lines are attached to
  // info.operationId; the dialog checks this before calling.
  auto lines = core::OpenRoutineQuery(
      "select * from JOBDETL where JOBNO = :JOBNO and TYPES <> 'Shipping' order by "
      "SORTNO",
      {{"JOBNO", templateNo}});
  struct TLogged {
    double lineNo;
    TCopiedLineDate date;
  };
  // Collected during the loop and logged once the transaction has ended, so the log speaks of
  // lines that were really written.
  std::vector<TLogged> early;
  int written = 0;
  InOneTransaction([&] {
    for (; !lines->Eof(); lines->Next()) {
      if (IsPrimaryOutput(*lines)) continue;
      core::TSqlParams p = SourceColumns(*lines);
      const std::string refId = Text(lines->FieldByName("REFID"));
      const std::string lineType = Text(lines->FieldByName("LINETYPE"));
      // A template line of 2.5 with a multiplier of 4 becomes 10, and the price calculation below
      // sees that 10, not the 2.5.
      const double qty = lines->FieldByName("QTY").AsFloat() * multiplier;
      // The copy gets a line number of its own; the same number later identifies it in the audit
      // log.
      const double lineNo = core::TDBUtils::GetNextRefNo();
      const TCopiedLineDate date = CopiedLineDate(refId, info.needDate);
      core::TJobLinePriceArgs args;
      args.jobNo = info.jobNo;
      args.refCode = refId;
      args.lineType = lineType;
      args.useMargin = info.marginMode;
      args.customerDiscount = info.custDisc;
      args.unitCost = lines->FieldByName("UNITCOST").AsFloat();
      args.unitPrice = lines->FieldByName("UNITPRCE").AsFloat();
      args.oldPrice = lines->FieldByName("OLDPRICE").AsFloat();
      args.quantity = qty;
      args.taxCode = info.taxCode;
      args.discountCode = info.discCode;
      args.priceCode = info.priceCode;
      args.customer = info.custName;
      args.billingCustomer = info.sCustName;
      core::TJobLinePrices prices;
      core::TJobUtils::CalcDetailLinePrices(args, prices);
      // From here on, values that belong to the target replace or join those taken from the source
      // line.
      SetParam(p, "jobno", info.jobNo);
      // A stage of the template means nothing in the target job, so the copy starts without one.
      SetParam(p, "stageid", base::Variant::Null());
      SetParam(p, "BILLCUST", info.custName);
      SetParam(p, "constant", 1.0);
      SetParam(p, "itemgrp", base::Variant::Null());
      SetParam(p, "usdf4", base::Variant::Null());
      SetParam(p, "COMPLETED", "F");
      SetParam(p, "SHIPQTY", 0.0);
      SetParam(p, "qty", qty);
      SetParam(p, "jobdetno", lineNo);
      // Asked for again before each insert instead of being counted up here, so the numbering
      // stays in the hands of one function.
      SetParam(p, "sortno", core::TJobUtils::GetNextJobDetlSortNo(info.operationId));
      SetParam(p, "OPERUNIID", info.operationId);
      // The required date and the expected ship date start out the same.
      SetParam(p, "REQDATE", DateOrNull(date.date));
      SetParam(p, "JOBDETL_EXPECTED_SHIP_DATE", DateOrNull(date.date));
      // Descriptor lines take their supplier from the descriptor master as it is now; other line
      // types get none.
      SetParam(p, "suppname",
               lineType == "Descriptor" ? base::Variant(items::TDescUtils::GetSupplier(refId)) : base::Variant::Null());
      SetParam(p, "OLDPRICE", prices.oldPrice);
      SetParam(p, "unitprce", prices.unitPrice);
      SetParam(p, "unitcost", prices.unitCost);
      SetParam(p, "DISCOUNTPRICE", prices.discountPrice);
      SetParam(p, "extprice", prices.extPrice);
      SetParam(p, "extcost", prices.extCost);
      SetParam(p, "margin", prices.margin);
      // An empty tax code is stored as null, and so is an empty currency code further down.
      SetParam(p, "TAXACTC", prices.taxCode.empty() ? base::Variant::Null() : base::Variant(prices.taxCode));
      SetParam(p, "TAXORIGIN_ID", prices.taxOrigin);
      SetParam(p, "tax", prices.tax);
      SetParam(p, "FXUNITPRCE", prices.fxUnitPrice);
      SetParam(p, "FXTAX", prices.fxTax);
      SetParam(p, "FXEXTPRICE", prices.fxExtPrice);
      SetParam(p, "CURCODE", prices.curCode.empty() ? base::Variant::Null() : base::Variant(prices.curCode));
      SetParam(p, "CURRATE", prices.curRate);
      SetParam(p, "JOBDETL_UNAMESID", core::CurrentUserNum());
      core::ExecRoutineSql(kCopyInsert, p);
      early.push_back({lineNo, date});
      ++written;
    }
  });
  for (const TLogged& l : early) LogEarlyDate(info.jobNo, l.lineNo, l.date);
  // Only a stored "F" clears the daily loading; a blank SHEDULEBOOKED leaves it alone.
  if (info.scheduleBooked == "F") core::DeleteJobDailyLoading(info.jobNo);
  return written;
}

// Common layout of the two job-copy dialogs: the source list above, its lines below. Derived forms
// add their own list columns and controls, and height moves the buttons, which sit 36 above the
// bottom edge (444 for a height of 480).
TfrmCopyLinesBase::TfrmCopyLinesBase(ui::TComponent* owner, const std::string& name, const std::string& caption,
                                     int height)
    : coreui::TVyxForm(owner) {
  SetName(name);
  SetCaption(caption);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(700);
  SetClientHeight(height);
  dsTemplate.SetDataSet(&qryTemplate_);
  dsDetail.SetDataSet(&tblDetail_);
  grdTemplate = ui::Create<ui::TDBGrid>(this);
  grdTemplate->SetName("grdTemplate");
  grdTemplate->SetParent(this);
  grdTemplate->SetBounds(8, 8, 684, 200);
  grdTemplate->SetDataSource(&dsTemplate);
  grdDetail = ui::Create<ui::TDBGrid>(this);
  grdDetail->SetName("grdDetail");
  grdDetail->SetParent(this);
  grdDetail->SetBounds(8, 216, 684, 180);
  grdDetail->SetDataSource(&dsDetail);
  for (const char* f : {"LINETYPE", "REFID", "DESCRIPT", "QTY", "UNITPRCE"}) grdDetail->CreateColumn(f);
  quantity = ui::Create<ui::TEdit>(this);
  quantity->SetName("quantity");
  quantity->SetParent(this);
  quantity->SetBounds(8, 404, 100, 22);
  btnTransfer = coreui::MakeButton(this, this, "btnTransfer", "Transfer", "", 516, height - 36);
  btnOK = coreui::MakeButton(this, this, "btnOK", "OK", "", 608, height - 36);
  // Ends up in the derived form's btnTransferClick, because the call is made at the click, long
  // after construction.
  btnTransfer->OnClick = [this](ui::TComponent*) { btnTransferClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrOk); };
}

TfrmCopyLinesBase::~TfrmCopyLinesBase() {
  // The handler goes first, so a scroll raised while closing cannot open the detail query again.
  qryTemplate_.AfterScroll = nullptr;
  tblDetail_.Close();
  qryTemplate_.Close();
}

// Fills the source list and keeps the detail grid on the selected row. With a class group given,
// the SQL must contain :ClassGroup; without one nothing is bound.
void TfrmCopyLinesBase::OpenSources(const std::string& sql, const std::string& classGroup) {
  qryTemplate_.Close();
  qryTemplate_.DatabaseName = core::TJobUtils::Instance().DatabaseName();
  tblDetail_.DatabaseName = qryTemplate_.DatabaseName;
  qryTemplate_.SQL.SetText(sql);
  if (!classGroup.empty()) qryTemplate_.ParamByName("ClassGroup").SetAsString(classGroup);
  // Runs on each move in the source list and reads the lines again for the job now selected.
  qryTemplate_.AfterScroll = [this](db::TDataSet&) {
    tblDetail_.Close();
    tblDetail_.SQL.SetText("select * from JOBDETL where JOBNO = :JOBNO and TYPES <> 'Shipping' order by SORTNO");
    tblDetail_.ParamByName("JOBNO").SetAsString(SelectedSource());
    tblDetail_.Open();
    if (!loading_) SourceChanged();
  };
  // SourceChanged is held back while the list opens and moves to its first row. The handler is
  // then called once by hand, so derived forms get a single notice for the starting row.
  loading_ = true;
  qryTemplate_.Open();
  qryTemplate_.First();
  loading_ = false;
  qryTemplate_.AfterScroll(qryTemplate_);
}

std::string TfrmCopyLinesBase::SelectedSource() { return Text(qryTemplate_.FieldByName("JOBNO")); }

TfrmJobCopyDetail::TfrmJobCopyDetail(ui::TComponent* owner)
    : TfrmCopyLinesBase(owner, "frmJobCopyDetail", "Copy Details from Job Template", 480) {
  grdTemplate->CreateColumn("JOBNO", "Job Template");
  grdTemplate->CreateColumn("JOBNAME", "Template Name");
  grdTemplate->CreateColumn("CUSTNAME", "Customer");
  quantity->SetWidth(120);
  coreui::MakeLabel(this, this, "lblNote",
                    "(Please Note : This will multiply each of the details for the above template when creating "
                    "the new detail lines)",
                    136, 406, 550);
}

// Info must be set before this runs: the target job's class group limits the list, so a sales
// order is not offered the templates of another group.
void TfrmJobCopyDetail::LoadTemplates() {
  // TEMPLATE is a literal: double quotes would name a column in dialect 3.
  OpenSources(
      "select * from JOBS where JOBSTATS = 'TEMPLATE' and jobtype in (Select JOBTYPE from JOBTYPE where "
      "CLASSGROUP = :ClassGroup) order by jobno",
      core::TJobUtils::GetJobClassGroup(Info.jobNo));
  // After its named columns the list shows the rest of the template's header (notes, addresses, dates, status,
  // type), so templates of one customer can be told apart.
  for (int i = 0; i < qryTemplate_.FieldCount(); ++i) {
    const std::string& field = qryTemplate_.Fields(i).FieldName;
    // The test keeps the columns made in the constructor from appearing twice.
    if (!grdTemplate->ColumnByFieldName(field)) grdTemplate->CreateColumn(field);
  }
  // Proposes the quantity of the target's first line as multiplier. If that is 50, a template line
  // of 2 is copied as 100 unless the user changes it.
  quantity->SetText(base::FormatFloat(",#.####;", core::TJobUtils::GetFirstLineQty(Info.jobNo)));
}

// The checks run before anything is written, and each failure leaves the dialog open with a
// message.
void TfrmJobCopyDetail::btnTransferClick() {
  if (!qryTemplate_.Active() || qryTemplate_.IsEmpty()) {
    ui::MessageDlg("No template to transfer", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (!Info.hasOperations) {
    ui::MessageDlg("No Operation exist for this Job", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (tblDetail_.IsEmpty()) {
    ui::MessageDlg("This template contains no line details", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  const double multiplier = core::ReadTypedNumber(quantity->Text(), 1);
  {
    // The inner block ends the wait window before the closing message appears.
    TPleaseWait wait("Copying line details...");
    TransferTemplateLines(Info, SelectedSource(), multiplier);
  }
  // The dialog stays open afterwards, so another template can be added; a second click on the same
  // one adds its lines again.
  ui::MessageDlg("Line Details have been transferred", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TfrmJobCopyDetail::Execute(const TJobCopyDetailInfo& info) {
  ui::TOwned<TfrmJobCopyDetail> form(coreui::TVyxForm::CreateSingleInstance<TfrmJobCopyDetail>());
  // Set before LoadTemplates, which reads the job number from it.
  form->Info = info;
  form->LoadTemplates();
  form->ShowModal();
}

// ---- Previous job

int TransferPreviousJobLines(const std::string& jobNo, double operationId, const std::string& sourceJobNo,
                             double multiplier, bool useCurrentPrices) {
  // Works in two passes inside one transaction. The first inserts the source lines with USDF4 set
  // to "T"; the second reads the lines so marked, prices them if asked, and clears the mark. The
  // result counts the lines of the first pass. The main output line is skipped, as with templates.
  auto lines = core::OpenRoutineQuery(
      "select * from JOBDETL where JOBNO = :JOBNO and TYPES <> 'Shipping' order by SORTNO", {{"JOBNO", sourceJobNo}});
  const std::string customer = core::TJobUtils::GetJobCust(jobNo);
  const double rate = core::TJobUtils::GetJobCurRate(jobNo);
  const bool marginOnPrice = core::TJobUtils::UseMargin();
  int written = 0;
  InOneTransaction([&] {
    for (; !lines->Eof(); lines->Next()) {
      if (IsPrimaryOutput(*lines)) continue;
      core::TSqlParams p = SourceColumns(*lines);
      // These values are carried over first, so the second pass can start from the source's
      // figures when current prices are not wanted.
      for (const char* name : {"unitprce", "OLDPRICE", "unitcost", "tax", "extcost", "extprice", "BILLCUST", "margin",
                               "suppname", "CURCODE", "CURRATE", "FXUNITPRCE", "FXTAX", "FXEXTPRICE", "TAXACTC",
                               "TAXORIGIN_ID", "DISCOUNTPRICE", "REQDATE", "JOBDETL_EXPECTED_SHIP_DATE"})
        p.emplace_back(name, ValueOf(lines->FieldByName(name)));
      const std::string lineType = Text(lines->FieldByName("LINETYPE"));
      SetParam(p, "jobno", jobNo);
      SetParam(p, "stageid", ValueOf(lines->FieldByName("STAGEID")));
      SetParam(p, "qty", lines->FieldByName("QTY").AsFloat() * multiplier);
      SetParam(p, "SHIPQTY", 0.0);
      // Stock lines carry no supplier, whatever the source line held.
      if (lineType == "Stock") SetParam(p, "suppname", base::Variant::Null());
      SetParam(p, "constant", 1.0);
      SetParam(p, "jobdetno", core::TDBUtils::GetNextRefNo());
      SetParam(p, "sortno", core::TJobUtils::GetNextJobDetlSortNo(operationId));
      SetParam(p, "itemgrp", ValueOf(lines->FieldByName("ITEMGRP")));
      // The mark by which the second pass tells the new lines from those the job already had.
      SetParam(p, "usdf4", "T");
      SetParam(p, "OPERUNIID", operationId);
      SetParam(p, "COMPLETED", "F");
      SetParam(p, "JOBDETL_UNAMESID", core::CurrentUserNum());
      core::ExecRoutineSql(kCopyInsert, p);
      ++written;
    }
    const base::TDateTime lastEnd = core::GetOperationLastResourceEnd(operationId);
    // The end date only ever moves later: an operation without one gets lastEnd, and one that
    // already ends on or after it is left alone. A zero lastEnd means there is nothing to set.
    if (lastEnd.value != 0)
      core::ExecRoutineSql(
          "update OPERATIONS set ENDDATE = :ENDDATE where UNIID = :UNIID and (ENDDATE is null or ENDDATE < :ENDDATE)",
          {{"ENDDATE", lastEnd}, {"UNIID", operationId}});
    core::CopyJobStages(jobNo, sourceJobNo, multiplier);

    auto copied =
        core::OpenRoutineQuery("select * from JOBDETL where JOBNO = :JOBNO and USDF4 = 'T'", {{"JOBNO", jobNo}});
    for (; !copied->Eof(); copied->Next()) {
      const std::string type = Text(copied->FieldByName("LINETYPE"));
      const std::string ref = Text(copied->FieldByName("REFID"));
      // Starting values come from the copied row. Without useCurrentPrices they are written back
      // as read, and the update can still change the discount, a blank BILLCUST and the mark.
      double price = copied->FieldByName("UNITPRCE").AsFloat();
      double oldPrice = copied->FieldByName("OLDPRICE").AsFloat();
      double cost = copied->FieldByName("UNITCOST").AsFloat();
      base::Variant supplier = ValueOf(copied->FieldByName("SUPPNAME"));
      double extPrice = copied->FieldByName("EXTPRICE").AsFloat();
      double extCost = copied->FieldByName("EXTCOST").AsFloat();
      double tax = copied->FieldByName("TAX").AsFloat();
      double margin = copied->FieldByName("MARGIN").AsFloat();
      const double qty = copied->FieldByName("QTY").AsFloat();
      base::Variant fxUnit = ValueOf(copied->FieldByName("FXUNITPRCE"));
      base::Variant fxTax = ValueOf(copied->FieldByName("FXTAX"));
      base::Variant fxExt = ValueOf(copied->FieldByName("FXEXTPRICE"));
      if (useCurrentPrices) {
        const bool descriptor = type == "Descriptor" || type == "Resource";
        if (descriptor) {
          // A Resource line refers to a resource, so price, cost and supplier come from the
          // descriptor behind it.
          const std::string id = type == "Resource" ? core::GetResourceDescriptor(ref) : ref;
          price = oldPrice = items::TDescUtils::GetUnitPrice(id);
          cost = items::TDescUtils::GetUnitCost(id);
          supplier = items::TDescUtils::GetSupplier(id);
        } else if (type == "Stock") {
          price = oldPrice = items::TItemUtils::GetBasePrice(ref);
          cost = items::TItemUtils::GetEstCost(ref);
          supplier = base::Variant::Null();
        }
        // Other line types have no master record to ask. They keep their unit price and cost,
        // while the amounts below are still worked out again.
        if (descriptor || type == "Stock") {
          double list = 0;
          const double custPrice =
              Text(copied->FieldByName("TYPES")) != "Stock"
                  ? jobs::TJobUtils::GetDescriptorLinePrice(customer, ref, list, qty,
                                                            core::TJobUtils::GetCustDisc(jobNo), "")
                  : jobs::TJobUtils::GetStockLinePrice(customer, ref, list, qty, core::TJobUtils::GetCustDisc(jobNo),
                                                       core::TJobUtils::GetDiscCode(jobNo),
                                                       core::TJobUtils::GetPriceCode(jobNo), "");
          // Zero means no price for this customer, and the master price stands. With a master
          // price of 20 and a customer price of 18 on a list price of 20, price becomes 18,
          // oldPrice stays 20 and the discount further down comes to 10.
          if (custPrice != 0) {
            price = custPrice;
            if (list != 0) oldPrice = list;
          }
        }
        // The tax rate is a percentage and applies to the rounded amount: 3 at 18 gives 54.00, and
        // 10 percent tax on that is 5.40.
        extPrice = core::MathUtils().Round2(qty * price);
        extCost = core::MathUtils().Round2(qty * cost);
        tax = core::MathUtils().Round2(extPrice * core::TTaxObj::GetTaxCodeRate(Text(copied->FieldByName("TAXACTC"))) /
                                       100);
        // Foreign amounts are the home amounts times the job's rate: at a rate of 2, a price of 18
        // and an amount of 54 become 36 and 108.
        fxUnit = rate * price;
        fxTax = rate * tax;
        fxExt = rate * extPrice;
        // Stays 0 when price or cost is 0, which also keeps the division below from meeting a
        // zero. A price of 20 and a cost of 15 give 25 as margin on price and 33.33 as markup on
        // cost.
        margin = 0;
        // A null or any other setting prices by markup, as the form shows it.
        if (cost != 0 && price != 0)
          margin = marginOnPrice ? (price - cost) * 100 / price : (price - cost) * 100 / cost;
      }
      base::Variant discount = ValueOf(copied->FieldByName("DISCOUNTPRICE"));
      // The small subtraction pushes exact halves down: 175.31 against 200 is 12.345 percent,
      // which becomes 12.34499 and rounds to 12.34. With an oldPrice of 0 there is nothing to
      // divide by, so the copied discount stays.
      if (oldPrice != 0) discount = RoundCurrency((1 - price / oldPrice) * 100 - 0.00001);
      const std::string billCust = Text(copied->FieldByName("BILLCUST"));
      // Writes one line by its own number and clears its mark in the same statement. A line
      // without a billing customer gets the target job's customer.
      core::ExecRoutineSql(
          "update JOBDETL set BILLCUST = :BILLCUST, USDF4 = null, UNITPRCE = :UNITPRCE, OLDPRICE = :OLDPRICE, "
          "UNITCOST = :UNITCOST, SUPPNAME = :SUPPNAME, EXTPRICE = :EXTPRICE, EXTCOST = :EXTCOST, TAX = :TAX, "
          "MARGIN = :MARGIN, FXUNITPRCE = :FXUNITPRCE, FXTAX = :FXTAX, FXEXTPRICE = :FXEXTPRICE, DISCOUNTPRICE = "
          ":DISCOUNTPRICE where JOBDETNO = :JOBDETNO",
          {{"BILLCUST", billCust.empty() ? customer : billCust},
           {"UNITPRCE", price},
           {"OLDPRICE", oldPrice},
           {"UNITCOST", cost},
           {"SUPPNAME", supplier},
           {"EXTPRICE", extPrice},
           {"EXTCOST", extCost},
           {"TAX", tax},
           {"MARGIN", margin},
           {"FXUNITPRCE", fxUnit},
           {"FXTAX", fxTax},
           {"FXEXTPRICE", fxExt},
           {"DISCOUNTPRICE", discount},
           {"JOBDETNO", copied->FieldByName("JOBDETNO").AsFloat()}});
    }
  });
  // Read from the target job after the transaction; as with templates, only "F" clears the daily
  // loading.
  if (core::RoutineFirstText("select SHEDULEBOOKED from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}}) == "F")
    core::DeleteJobDailyLoading(jobNo);
  return written;
}

TfrmJobCopyPreview::TfrmJobCopyPreview(ui::TComponent* owner)
    : TfrmCopyLinesBase(owner, "frmJobCopyPreview", "Copy Details from Previous Job", 500) {
  grdTemplate->CreateColumn("JOBNO", "Job No");
  grdTemplate->CreateColumn("QTY", "Qty");
  grdTemplate->CreateColumn("REFID", "Item");
  grdTemplate->CreateColumn("SCUSTNAME", "Customer");
  grdTemplate->CreateColumn("FINIDATE", "Finished");
  auto edit = [this](const char* name, int left, int maxLength) {
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetBounds(left, 404, 100, 22);
    e->SetMaxLength(maxLength);
    return e;
  };
  quantity->SetMaxLength(8);
  edtLength = edit("edtLength", 120, 12);
  edtWidth = edit("edtWidth", 232, 12);
  cboStage = ui::Create<ui::TComboBox>(this);
  cboStage->SetName("cboStage");
  cboStage->SetParent(this);
  cboStage->SetBounds(344, 404, 140, 22);
  lblStage = coreui::MakeLabel(this, this, "lblStage", "Stage", 344, 386, 60);
}

// The stage controls follow the job type of the selected previous job, so they can come and go as
// the user moves through the list.
void TfrmJobCopyPreview::SourceChanged() {
  const bool stages =
      !qryTemplate_.IsEmpty() && core::TJobUtils::JobTypeUsesStages(Text(qryTemplate_.FieldByName("JOBTYPE")));
  lblStage->SetVisible(stages);
  cboStage->SetVisible(stages);
}

// The stage choices come from the target job, although the selected source job decides whether
// they are shown.
void TfrmJobCopyPreview::Load(const std::string& jobNo, double operationId) {
  JobNo = jobNo;
  OperationId = operationId;
  cboStage->Items().Clear();
  auto stages =
      core::OpenRoutineQuery("select stage from stage where jobno = :jobno order by stage", {{"jobno", jobNo}});
  for (; !stages->Eof(); stages->Next())
    if (!Text(stages->FieldByName("STAGE")).empty()) cboStage->Items().Add(Text(stages->FieldByName("STAGE")));
  // Joining on the output line with SORTNO 10 puts each job's product and quantity in the list; a
  // job without such a line does not appear. The class group is written into the SQL, so none is
  // passed.
  OpenSources(
      "select jobs.*, jobdetl.refid, jobdetl.QTY from jobs, jobdetl where jobs.jobno = jobdetl.jobno and "
      "jobdetl.inout = 'Output' and jobdetl.inout is not null and jobdetl.SORTNO = 10 and jobs.jobtype in (Select "
      "JOBTYPE from JOBTYPE where CLASSGROUP = 'Make Jobs') order by jobno");
  quantity->SetText(base::FormatFloat("0.####", core::TJobUtils::GetFirstLineQty(jobNo)));
}

void TfrmJobCopyPreview::btnTransferClick() {
  double length = 0, width = 0, multiplier = 1;
  length = core::ReadTypedNumber(edtLength->Text());
  width = core::ReadTypedNumber(edtWidth->Text());
  // Length and width go together: both filled or both empty is accepted, 5 and 0 is refused.
  if ((length > 0 && width == 0) || (width > 0 && length == 0)) {
    ui::MessageDlg("You have to key in both Length and Width", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // With nothing to copy the dialog simply closes, and Transferred is not set.
  if (qryTemplate_.IsEmpty() || tblDetail_.IsEmpty()) {
    SetModalResult(ui::mrOk);
    return;
  }
  if (!core::RoutineHasRow("select 1 from OPERATIONS where JOBNO = :JOBNO", {{"JOBNO", JobNo}})) {
    ui::MessageDlg("No Operation exist for this Job", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  multiplier = core::ReadTypedNumber(quantity->Text(), 1);
  bool useCurrent = true;
  // With TSHEETS at "T" the user is not asked and current prices apply. Otherwise the answer
  // decides, and No keeps the prices of the previous job.
  if (core::GetSetupString("TSHEETS") != "T") useCurrent = TfrmConfirmUseCurrentCost::Execute();
  {
    TPleaseWait wait("Copying job details...");
    TransferPreviousJobLines(JobNo, OperationId, SelectedSource(), multiplier, useCurrent);
  }
  // Reached only when the copy came back without an exception, so callers can rely on it to tell a
  // finished transfer from a closed dialog.
  Transferred = true;
  TfrmMessagedlgs::Execute("Job details have been transferred");
  SetModalResult(ui::mrOk);
}

// ---- Sales kit

bool TransferSalesKit(const TKitsetSelInfo& info, const std::string& kitId, double quantity) {
  // Adds a kit as one parent line followed by its components. The kit is checked completely before
  // the transaction starts, so a refused kit leaves the job untouched. Returns true only after the
  // lines are written.
  if (base::Trim(kitId).empty() || quantity == 0) {
    core::ShowErrorBox("Nothing to transfer");
    return false;
  }
  auto components = core::OpenRoutineQuery(
      "select * from XREFCODES where XTYPE ='KitSet' and LINKCODE = :LINKCODE order by UNUM", {{"LINKCODE", kitId}});
  // A kit without components is turned down without a message, unlike the other refusals.
  if (components->Eof()) return false;
  // Finds components whose record is missing from the table their type names: ITEM for Stock,
  // DESCRIPT for Descriptor. One such component refuses the whole kit, and the message lists them
  // all.
  auto invalid = core::OpenRoutineQuery(
      "select X.REFCODE, X.ITEMORDESC from XREFCODES X where X.XTYPE = 'KitSet' and X.LINKCODE = " +
      core::SqlStr(kitId) +
      " and not ((X.ITEMORDESC = 'Stock' and exists (select 1 from ITEM I where I.ITEMCODE = X.REFCODE)) or "
      "(X.ITEMORDESC = 'Descriptor' and exists (select 1 from DESCRIPT D where D.ID = X.REFCODE))) order by X.UNUM");
  if (!invalid->Eof()) {
    std::string list;
    for (; !invalid->Eof(); invalid->Next())
      list += Text(invalid->FieldByName("REFCODE")) + " - " + Text(invalid->FieldByName("ITEMORDESC")) + "\r";
    core::ShowErrorBox(
        "This sales kit cannot be selected.  The following sales kit components have invalid types and must be "
        "corrected: \r\r" +
        list);
    return false;
  }
  auto parent = core::OpenRoutineQuery(
      "select ID, DESCRIPT, coalesce(KITSPRICE, 'F') KITSPRICE, UNIT, SUPPLIER, TYPES, DNOTES from DESCRIPT "
      "where ID = :ID ",
      {{"ID", kitId}});
  if (parent->Eof()) {
    core::ShowErrorBox("Sales Kit parent descriptor record not found.");
    return false;
  }
  const bool wholeKit = Text(parent->FieldByName("KITSPRICE")) == "T";
  const auto& math = core::MathUtils();
  const auto& decimals = core::GetDecimalSettings();
  const std::string curCode = core::TJobUtils::GetJobCurCode(info.jobNo);
  const double rate = core::TJobUtils::GetJobCurRate(info.jobNo);
  const double purchaseTax = core::GetDefaultPurchaseTaxRate();
  struct TLogged {
    double lineNo;
    TCopiedLineDate date;
  };
  std::vector<TLogged> early;

  InOneTransaction([&] {
    // Unlike the other copies, this one makes an operation when the job has none. It does so
    // inside the transaction, and the lines below attach to this local id instead of
    // info.operationId.
    double operation = info.operationId;
    if (!info.hasOperations || operation == 0) {
      operation = core::TDBUtils::GetNextRefNo();
      core::InsertDefaultOperation(info.jobNo, operation, info.startDate, info.endDate);
    }
    // Writes one line, parent or component, so both go through the same rounding, tax and date
    // rules. The reference oldPrice is the list price from which the discount is derived; taxKind
    // is 1 for descriptors and 0 for stock.
    auto insert = [&](const std::string& refId, const base::Variant& descript, const base::Variant& unit,
                      const base::Variant& supplier, const std::string& types, const std::string& lineType,
                      const std::string& kitsPrice, double qty, double oldPrice, double price, double cost,
                      const base::Variant& notes, int taxKind) {
      const double extPrice = math.Round2(qty * price);
      // The parent ("R"/"r") carries no cost and no purchase tax.
      const bool parentLine = kitsPrice == "R" || kitsPrice == "r";
      const double extCost = parentLine ? 0 : math.Round2(qty * cost);
      const double poTax = parentLine ? 0 : math.Round2(purchaseTax * extCost);
      // A parent is passed a cost of 0, so its margin remains 0.
      double margin = 0;
      if (price != 0 && cost != 0)
        margin = info.marginMode ? jobs::TJobUtils::CalcMarginOnPrice(price, cost)
                                 : jobs::TJobUtils::CalcMarkupOnCost(price, cost);
      const double discount =
          oldPrice != 0 ? std::nearbyint((1 - price / oldPrice) * 100 * 100) / 100 : 0;  // halves to even
      core::TTaxInfo tax;
      // Looked up for each line, since the item itself takes part in choosing the tax code and
      // rate.
      core::TTaxObj::GetSalesLineTaxInfo(info.sCustName, info.taxCode, tax, taxKind, refId);
      const double taxAmount = math.Round2(extPrice * tax.Rate / 100);
      // The foreign unit price is rounded first and the amount is built from it, so quantity times
      // unit price agrees with the line. If unit prices keep two decimals, 0.333 at a rate of 1.5
      // becomes 0.50, and 100 of them come to 50.00, not 49.95.
      const double fxUnit = decimals.RoundUnitPrice(rate * price);
      const double fxExt = math.Round2(qty * fxUnit);
      const TCopiedLineDate date = CopiedLineDate(refId, info.needDate);
      const double lineNo = core::TDBUtils::GetNextRefNo();
      // The literals start the line as an unfinished input with nothing shipped or issued.
      // :REQDATE is used twice, for the required and the expected ship date.
      core::ExecRoutineSql(
          "insert into JOBDETL (JOBNO, OPERUNIID, REFID, DESCRIPT, UNIT, SUPPNAME, TYPES, LINETYPE, INOUT, "
          "COMPLETED, KITSPRICE, QTY, SHIPQTY, QTYISS, OLDPRICE, UNITPRCE, UNITCOST, EXTCOST, POTAX, EXTPRICE, "
          "MARGIN, DISCOUNTPRICE, NOTES, INVNOTES, TAXACTC, TAXORIGIN_ID, TAX, CURCODE, CURRATE, FXUNITPRCE, "
          "FXEXTPRICE, FXTAX, REQDATE, JOBDETL_EXPECTED_SHIP_DATE, JOBDETNO, SORTNO, JOBDETL_UNAMESID, PONAME, "
          "REFCODE, STAGEID, ORDERTYPE, WARRCODE, ITEMGRP, USDF4, QLENGTH, QWIDTH, FLENGTH, FWIDTH, CFACTOR, "
          "CONSTANT) values (:JOBNO, :OPERUNIID, :REFID, :DESCRIPT, :UNIT, :SUPPNAME, :TYPES, :LINETYPE, 'Input', "
          "'F', :KITSPRICE, :QTY, 0, 0, :OLDPRICE, :UNITPRCE, :UNITCOST, :EXTCOST, :POTAX, :EXTPRICE, :MARGIN, "
          ":DISCOUNTPRICE, :NOTES, null, :TAXACTC, :TAXORIGIN_ID, :TAX, :CURCODE, :CURRATE, :FXUNITPRCE, "
          ":FXEXTPRICE, :FXTAX, :REQDATE, :REQDATE, :JOBDETNO, :SORTNO, :UNAMESID, null, null, null, null, null, "
          "null, null, 0, 0, 0, 0, 0, 1)",
          {{"JOBNO", info.jobNo},
           {"OPERUNIID", operation},
           {"REFID", refId},
           {"DESCRIPT", descript},
           {"UNIT", unit},
           {"SUPPNAME", supplier},
           {"TYPES", types},
           {"LINETYPE", lineType},
           {"KITSPRICE", kitsPrice},
           {"QTY", qty},
           {"OLDPRICE", oldPrice},
           {"UNITPRCE", price},
           {"UNITCOST", cost},
           {"EXTCOST", extCost},
           {"POTAX", poTax},
           {"EXTPRICE", extPrice},
           {"MARGIN", margin},
           {"DISCOUNTPRICE", discount},
           {"NOTES", notes},
           {"TAXACTC", tax.Code.empty() ? base::Variant::Null() : base::Variant(tax.Code)},
           {"TAXORIGIN_ID", tax.Origin},
           {"TAX", taxAmount},
           {"CURCODE", curCode},
           {"CURRATE", rate},
           {"FXUNITPRCE", fxUnit},
           {"FXEXTPRICE", fxExt},
           {"FXTAX", math.Round2(fxExt * tax.Rate / 100)},
           {"REQDATE", DateOrNull(date.date)},
           {"JOBDETNO", lineNo},
           {"SORTNO", core::TJobUtils::GetNextJobDetlSortNo(operation)},
           {"UNAMESID", core::CurrentUserNum()}});
      early.push_back({lineNo, date});
    };

    // The letter's case records how the kit is priced: capitals when the descriptor's KITSPRICE is
    // "T", small letters otherwise. Parents use R or r, components C or c, and the price functions
    // receive the same letter.
    const std::string parentPricing = wholeKit ? "R" : "r";
    double list = 0;
    const double parentPrice =
        jobs::TJobUtils::GetDescriptorLinePrice(info.custName, kitId, list, quantity, info.custDisc, parentPricing);
    const std::string dnotes = base::Trim(parent->FieldByName("DNOTES").AsString());
    // The parent goes in before its components, so its sort number is requested first; the
    // components follow in UNUM order.
    insert(kitId, TextOrNull(parent->FieldByName("DESCRIPT")), TextOrNull(parent->FieldByName("UNIT")),
           TextOrNull(parent->FieldByName("SUPPLIER")), Text(parent->FieldByName("TYPES")), "Descriptor", parentPricing,
           quantity, list, parentPrice, 0, dnotes.empty() ? base::Variant::Null() : base::Variant(dnotes), 1);

    const std::string componentPricing = wholeKit ? "C" : "c";
    for (; !components->Eof(); components->Next()) {
      const std::string ref = Text(components->FieldByName("REFCODE"));
      const bool stock = Text(components->FieldByName("ITEMORDESC")) == "Stock";
      // Quantity per kit times the number of kits: 0.25 for 10 kits is 2.5. It is rounded before
      // pricing, so the price lookup and the stored line work with the same quantity.
      const double qty = decimals.RoundInvQuantity(components->FieldByName("XQTY").AsFloat() * quantity);
      double old = 0, price = 0;
      if (stock)
        price = jobs::TJobUtils::GetStockLinePrice(info.custName, ref, old, qty, info.custDisc, info.discCode,
                                                   info.priceCode, componentPricing);
      else
        price = jobs::TJobUtils::GetDescriptorLinePrice(info.custName, ref, old, qty, info.custDisc, componentPricing);
      // Stock components take their cost from the item master and have no supplier; descriptor
      // components take cost, type and supplier from the descriptor master.
      insert(ref, TextOrNull(components->FieldByName("DESCRIPT")), TextOrNull(components->FieldByName("UOM")),
             stock ? base::Variant::Null() : base::Variant(items::TDescUtils::GetSupplier(ref)),
             stock ? "Stock" : items::TDescUtils::GetType(ref), stock ? "Stock" : "Descriptor", componentPricing, qty,
             old, price, stock ? items::TItemUtils::GetEstCost(ref) : items::TDescUtils::GetUnitCost(ref),
             ValueOf(components->FieldByName("XNOTE")), stock ? 0 : 1);
    }
  });
  // As with templates, dates are logged after the lines have been written.
  for (const TLogged& l : early) LogEarlyDate(info.jobNo, l.lineNo, l.date);
  ui::MessageDlg("Job Details have been Transferred", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return true;
}

// Asks for a kit and a quantity; the lookup bound to the edit offers kit descriptors only.
TfrmKitsetDescSelection::TfrmKitsetDescSelection(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmKitsetDescSelection");
  SetCaption("Copy Details from Sales Kit");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(120);
  coreui::MakeLabel(this, this, "lblKit", "Sales Kit Descriptor ID", 8, 12, 140);
  coreui::MakeLabel(this, this, "lblQuantity", "Quantity", 8, 42, 140);
  edtKit = ui::Create<ui::TEdit>(this);
  edtKit->SetName("edtKit");
  edtKit->SetParent(this);
  edtKit->SetBounds(150, 8, 200, 22);
  KitLookup = ui::Create<coreui::TFrmPopDrpDescriptorActiveOnly>(this);
  KitLookup->SetOnlyKitSets(true);
  KitLookup->SetDropDownOnNoMatch(true);
  KitLookup->BindEdit(edtKit);
  edtQuantity = ui::Create<ui::TEdit>(this);
  edtQuantity->SetName("edtQuantity");
  edtQuantity->SetParent(this);
  edtQuantity->SetBounds(150, 38, 80, 22);
  edtQuantity->SetText("1");
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 172, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 264, 84);
  // The dialog closes whatever TransferSalesKit returns, so after a refused kit the user has to
  // open it again.
  btnOK->OnClick = [this](ui::TComponent*) {
    TransferSalesKit(Info, base::Trim(edtKit->Text()), core::ReadTypedNumber(edtQuantity->Text()));
    SetModalResult(ui::mrOk);
  };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

void TfrmKitsetDescSelection::Execute(const TKitsetSelInfo& info) {
  ui::TOwned<TfrmKitsetDescSelection> form(coreui::TVyxForm::CreateSingleInstance<TfrmKitsetDescSelection>());
  // The OK handler hands this record to the transfer, so it is set before the form is shown.
  form->Info = info;
  form->ShowModal();
}

// ---- Small dialogs

TfrmConfirmUseCurrentCost::TfrmConfirmUseCurrentCost(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmConfirmUseCurrentCost");
  SetCaption("Confirm Use Current Cost");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(100);
  lblQuestion = coreui::MakeLabel(
      this, this, "lblQuestion",
      "Do you wish to use the current price and cost from the inventory or descriptor master?", 8, 12, 400);
  btnYes = coreui::MakeButton(this, this, "btnYes", "&Yes", "", 232, 64);
  btnNo = coreui::MakeButton(this, this, "btnNo", "&No", "", 324, 64);
  btnYes->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrYes); };
  btnNo->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrNo); };
}

// If the question is already open, that window is brought forward and the answer counts as No.
// Closing the window without pressing Yes counts as No as well.
bool TfrmConfirmUseCurrentCost::Execute() {
  if (coreui::TVyxForm::ActivateInstance<TfrmConfirmUseCurrentCost>()) return false;
  ui::TOwned<TfrmConfirmUseCurrentCost> form(coreui::TVyxForm::CreateSingleInstance<TfrmConfirmUseCurrentCost>());
  return form->ShowModal() == ui::mrYes;
}

TfrmMessagedlgs::TfrmMessagedlgs(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMessagedlgs");
  SetCaption("Information");
  SetPosition(ui::TPosition::poScreenCenter);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetClientWidth(360);
  SetClientHeight(100);
  lblMessage = coreui::MakeLabel(this, this, "lblMessage", "", 8, 12, 340);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 264, 64);
  btnOK->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrOk); };
}

// While a message is still open, a new one is dropped: the open window comes forward and keeps its
// old text.
void TfrmMessagedlgs::Execute(const std::string& text) {
  if (coreui::TVyxForm::ActivateInstance<TfrmMessagedlgs>()) return;
  ui::TOwned<TfrmMessagedlgs> form(coreui::TVyxForm::CreateSingleInstance<TfrmMessagedlgs>());
  form->lblMessage->SetCaption(text);
  form->ShowModal();
}

}  // namespace sales
