/*
 * Keeps the sales order types: a read-only list, a details page and the default type held in
 * SETUP, all over the live query qryJobType. Edits are posted when the user leaves the details
 * page, closes the screen, or uses New, Ok, Set As Default or Screen Config. BeforePost checks the
 * row and throws to stop it, and AfterPost opens the query again and returns to the same type.
 * What may be changed depends on use: a new type is fully open, while one already used has some
 * boxes disabled. The default type can be neither deleted nor made inactive here.
 */
#include "areas/sales/setup/so_types.h"

#include <exception>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sales/job_type_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/job_type_rules.h"
#include "core/ui/reports/report_layout_pick.h"
#include "core/ui/sales/jt_scr_config.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Must stay the same text as the CLASSGROUP in the query below. NewRecord writes it to new types,
// and one with another value would drop out of the list at the next reopening.
constexpr const char* kSalesClass = "Sales Orders";
// The null test is needed because in SQL a null DELETEDTYPE compared with 'T' is not true, so
// types whose flag was never set would be left out.
constexpr const char* kTypesSql =
    "Select * from jobtype where CLASSGROUP = 'Sales Orders' and JOBTYPE <> 'Counter' and JOBTYPE <> 'INCOME' "
    "and (DELETEDTYPE <> 'T' or DELETEDTYPE is null)";
// Columns and captions are matched by position, so both arrays must keep the same order and
// length. The column names also become part of the control names.
constexpr const char* kLayoutColumns[4] = {"INVOICETEMP", "SHIPPINGTEMP", "ACKTEMP", "QUOTETEMP"};
constexpr const char* kLayoutCaptions[4] = {"Invoice Layout", "Packing List Layout", "Acknowledgment Layout",
                                            "Quote Layout"};

// Trimming makes padded flags and codes compare equal to plain text, so "T " counts as "T".
std::string SoField(db::TDataSet& data, const std::string& name) {
  return base::Trim(data.FieldByName(name).AsString());
}

// Read from SETUP at each call and not kept, so the checks below use the default as it is stored
// at that moment.
std::string DefaultSaleType() { return base::Trim(core::RoutineFirstText("SELECT DEFAULTSALETYPE FROM SETUP")); }

}  // namespace

TfrmJobTypeSales::TfrmJobTypeSales(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobTypeSales");
  SetCaption("SO Types ");
  SetBounds(0, 0, 720, 440);
  SetPosition(ui::TPosition::poMainFormCenter);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  // Each button is 100 wide and moves left on by 104, which leaves a gap of 4: they start at 8,
  // 112, 216, 320, 424 and 528, in call order.
  auto button = [&](const std::string& name, const std::string& caption) {
    auto* b = coreui::MakeButton(this, pnlButtons, name, caption, "", left, 8, 100);
    left += 104;
    return b;
  };
  btnNew = button("btnNew", "&New");
  btnDelete = button("btnDelete", "&Delete");
  btnCancel = button("btnCancel", "&Cancel");
  btnSetDefault = button("btnSetDefault", "&Set As Default");
  btnScreenConfig = button("btnScreenConfig", "Sc&reen Config");
  btnOk = button("btnOk", "&Ok");
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 28);
  lblDefaultCaption = coreui::MakeLabel(this, top, "lblDefaultCaption", "Default SO Type:", 8, 6, 110);
  lblDefault = coreui::MakeLabel(this, top, "lblDefault", "", 120, 6, 120);

  pcTypes = coreui::MakePageControl(this, this, "pcTypes");
  tsList = pcTypes->AddPage("List", "tsList");
  tsDetails = pcTypes->AddPage("Details", "tsDetails");

  qryJobType.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryJobType.SQL = kTypesSql;
  // The details page edits this query directly, so it has to be live, with its changes going to
  // JOBTYPE.
  qryJobType.RequestLive = true;
  qryJobType.UpdateTable = "JOBTYPE";
  dsJobType.SetDataSet(&qryJobType);

  grdTypes = ui::Create<ui::TDBGrid>(this);
  grdTypes->SetName("grdTypes");
  grdTypes->SetParent(tsList);
  grdTypes->SetAlign(ui::TAlign::alClient);
  grdTypes->ReadOnly = true;  // the details page is where a type is edited
  grdTypes->SetDataSource(&dsJobType);
  grdTypes->CreateColumn("JOBTYPE", "SO Type ID", "colJOBTYPE");
  grdTypes->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(200);
  grdTypes->CreateColumn("INVOICEF", "Invoice Basis", "colINVOICEF");
  grdTypes->CreateColumn("TYPEPREFIX", "Prefix", "colTYPEPREFIX");
  grdTypes->CreateColumn("ISINACTIVE", "Inactive", "colISINACTIVE")->Kind = ui::TColumnKind::ckCheck;
  grdTypes->CreateColumn("USESHIPPING", "Shipping", "colUSESHIPPING")->Kind = ui::TColumnKind::ckCheck;
  grdTypes->OnDblClick = [this](ui::TComponent*) {
    if (!qryJobType.IsEmpty()) pcTypes->UserSelectPage(tsDetails);
  };

  coreui::MakeLabel(this, tsDetails, "lblJobType", "SO Type ID", 8, 12, 130);
  dbeJobType = coreui::MakeDBEdit(this, tsDetails, &dsJobType, "dbeJobType", "JOBTYPE", 150, 8, 100);
  coreui::MakeLabel(this, tsDetails, "lblPrefix", "Prefix", 270, 12, 50);
  dbePrefix = coreui::MakeDBEdit(this, tsDetails, &dsJobType, "dbePrefix", "TYPEPREFIX", 320, 8, 60);
  coreui::MakeLabel(this, tsDetails, "lblDescript", "Description", 8, 40, 130);
  dbeDescript = coreui::MakeDBEdit(this, tsDetails, &dsJobType, "dbeDescript", "DESCRIPT", 150, 36, 320);
  coreui::MakeLabel(this, tsDetails, "lblInvoiceF", "Invoice Basis", 8, 68, 130);
  dbeInvoiceF = coreui::MakeDBEdit(this, tsDetails, &dsJobType, "dbeInvoiceF", "INVOICEF", 150, 64, 120);
  // The basis is shown but not typed; btnNewClick fills it in for a new type.
  dbeInvoiceF->SetReadOnly(true);
  dbeInvoiceF->SetColor(core::TVyxUtils::ReadOnlyColor);
  dbcInactive = coreui::MakeDBCheckBox(this, tsDetails, &dsJobType, "dbcInactive", "Set Inactive ", "ISINACTIVE", 490, 8);
  dbcShipping = coreui::MakeDBCheckBox(this, tsDetails, &dsJobType, "dbcShipping", "Activate Shipping Tab", "USESHIPPING", 490, 36);
  dbcScheduling = coreui::MakeDBCheckBox(this, tsDetails, &dsJobType, "dbcScheduling", "Use Scheduling", "USESCHEDULING", 490, 64);
  dbcOperation = coreui::MakeDBCheckBox(this, tsDetails, &dsJobType, "dbcOperation", "Use Operations", "USEOPERATION", 490, 92);
  dbcScheduling->SetVisible(false);
  dbcOperation->SetVisible(false);
  lblUseDefault = coreui::MakeLabel(this, tsDetails, "lblUseDefault", "(Use Default)", 150, 100, 120);
  // The rows are 28 apart, so the four layouts stand at 120, 148, 176 and 204, each with its label
  // 4 lower to line up with the text.
  for (int i = 0; i < 4; ++i) {
    const int y = 120 + 28 * i;
    coreui::MakeLabel(this, tsDetails, std::string("lbl") + kLayoutColumns[i], kLayoutCaptions[i], 8, y + 4, 140);
    dbeLayouts[i] = coreui::MakeDBEdit(this, tsDetails, &dsJobType, std::string("dbe") + kLayoutColumns[i], kLayoutColumns[i],
                           150, y, 240);
    btnLayouts[i] = coreui::MakeButton(this, tsDetails, std::string("btn") + kLayoutColumns[i], "...", "", 394, y,
                                       26, 22);
    // The column name is captured as its own string, because the loop counter is gone by the time
    // the button is clicked.
    btnLayouts[i]->OnClick = [this, column = std::string(kLayoutColumns[i])](ui::TComponent*) {
      SelectLayout(column);
    };
  }
  dbeJobSheet = coreui::MakeDBEdit(this, tsDetails, &dsJobType, "dbeJobSheet", "JOBSHEETTEMP", 150, 236, 240);
  dbeJobSheet->SetVisible(false);
  lblInUse = coreui::MakeLabel(this, tsDetails, "lblInUse",
                               "NOTE: Because Sales Orders exist for this Type, some changes are not allowed.", 8,
                               270, 600);
  lblInUse->SetVisible(false);

  dbePrefix->OnKeyPress = [](ui::TComponent*, char32_t& key) { coreui::RefuseQuoteKey(key); };
  dbcInactive->OnClick = [this](ui::TComponent*) { InactiveClick(); };
  dbcShipping->OnClick = [this](ui::TComponent*) { ShippingClick(); };

  qryJobType.OnNewRecord = [this](db::TDataSet&) { NewRecord(); };
  // BeforePost compares the code with this one to tell whether an edited row has kept its ID.
  qryJobType.BeforeEdit = [this](db::TDataSet& d) { oldKey_ = SoField(d, "JOBTYPE"); };
  qryJobType.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  qryJobType.AfterPost = [this](db::TDataSet&) { AfterPost(); };
  qryJobType.AfterScroll = [this](db::TDataSet&) { RefreshUseDefault(); };

  // The details page needs a row, or a new one on its way. Going back to the list posts the row,
  // and a failed post keeps the page as it is.
  pcTypes->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (pcTypes->ActivePage() == tsList)
      allow = adding_ || !qryJobType.IsEmpty();
    else
      allow = PostPending();
  };
  // New, Delete and Set As Default belong to the list, Cancel to the details page. btnNewClick and
  // btnCancelClick set the same four states by hand, so a change here must be made there too.
  pcTypes->OnChange = [this](ui::TComponent*) {
    if (pcTypes->ActivePage() == tsDetails) tsDetailsShow();
    const bool onList = pcTypes->ActivePage() == tsList;
    btnNew->SetEnabled(onList);
    btnDelete->SetEnabled(onList);
    btnSetDefault->SetEnabled(onList);
    btnCancel->SetEnabled(!onList);
  };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnSetDefault->OnClick = [this](ui::TComponent*) { btnSetDefaultClick(); };
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnScreenConfig->OnClick = [this](ui::TComponent*) { btnScreenConfigClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  // The jobs form keeps a list of types of its own; if it is open it is told to read that again,
  // since types may have been changed here.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    qryJobType.Close();
    if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) jobs->RefreshJobTypeList();
  };

  coreui::FitFormHeightToCaption(this);
  qryJobType.Open();
  lblDefault->SetCaption(DefaultSaleType());
  pcTypes->SetActivePage(tsList);
  btnCancel->SetEnabled(false);
  RefreshUseDefault();
  // Cleared last: the check box handlers return at once while this is set, so opening the query
  // and filling the boxes brings up no warnings.
  creating_ = false;
}

// Unhooks the scroll event, which would reach for a label while the form is taken down. The grid
// is then detached, as dsJobType is a member and is destroyed before the base class part of the
// form.
TfrmJobTypeSales::~TfrmJobTypeSales() {
  qryJobType.AfterScroll = nullptr;
  grdTypes->SetDataSource(nullptr);
}

// Gives an empty string when the query is closed or has no rows, which callers take as "nothing
// selected". The cast is there because SoField takes a data set it may change.
std::string TfrmJobTypeSales::CurrentType() const {
  auto& q = const_cast<db::TQuery&>(qryJobType);
  return q.Active() && !q.IsEmpty() ? SoField(q, "JOBTYPE") : std::string();
}

// A closed query has nothing to post and counts as success.
bool TfrmJobTypeSales::PostPending() {
  return !qryJobType.Active() || coreui::PostShowingError(qryJobType);
}

// The row is appended before tsDetailsShow is called, since that method looks at the insert state
// to open the ID box. The basis starts as "Actual Qty", which ShippingClick accepts.
void TfrmJobTypeSales::btnNewClick() {
  if (!PostPending()) return;
  adding_ = true;
  pcTypes->SetActivePage(tsDetails);
  qryJobType.Append();
  qryJobType.FieldByName("INVOICEF").SetAsString("Actual Qty");
  tsDetailsShow();
  btnNew->SetEnabled(false);
  btnDelete->SetEnabled(false);
  btnSetDefault->SetEnabled(false);
  btnCancel->SetEnabled(true);
  adding_ = false;
}

// Clears the old key, so that a new type is never taken for an edited one, and sets the flags a
// sales type starts with. Shipping is the one flag here that starts on.
void TfrmJobTypeSales::NewRecord() {
  oldKey_.clear();
  for (const char* flag : {"USESTAGE", "USEOPERATION", "USECONFIG", "USESCHEDULING", "USEORDER"})
    qryJobType.FieldByName(flag).SetAsString("F");
  qryJobType.FieldByName("USESHIPPING").SetAsString("T");
  qryJobType.FieldByName("CLASSGROUP").SetAsString(kSalesClass);
  coreui::SetDefaultTypeVisibility(qryJobType, kSalesClass);
}

void TfrmJobTypeSales::tsDetailsShow() {
  const bool inserting = qryJobType.State() == db::TDataSetState::dsInsert;
  // The box is disabled only for a type that is both inactive and uses operations; either flag
  // alone leaves it open.
  dbcInactive->SetEnabled(!(SoField(qryJobType, "ISINACTIVE") == "T" && SoField(qryJobType, "USEOPERATION") == "T"));
  dbeJobType->SetEnabled(inserting);
  if (inserting) {
    if (dbeJobType->CanFocus()) dbeJobType->SetFocus();
    for (ui::TDBCheckBox* box : {dbcScheduling, dbcOperation, dbcShipping}) box->SetEnabled(true);
    lblInUse->SetVisible(false);
    return;
  }
  // Sales orders may already rely on these settings, so for a used type the boxes are disabled and
  // the note explains why. A new type returns above, as it can't have been used.
  const bool used = core::IsJobTypeUsed(SoField(qryJobType, "JOBTYPE"));
  for (ui::TDBCheckBox* box : {dbcScheduling, dbcOperation, dbcShipping}) box->SetEnabled(!used);
  lblInUse->SetVisible(used);
}

// Two stages: the row's own errors first, then the duplicate test. Each throw stops the post, and
// PostPending then reports failure to its caller.
void TfrmJobTypeSales::BeforePost() {
  db::TDataSet& d = qryJobType;
  const std::string error = coreui::JobTypeRowError(d, true);
  if (!error.empty()) throw core::EVyxError(error);
  // An edited type that keeps its ID skips the duplicate test. New types and changed IDs go on to
  // it.
  if (d.State() == db::TDataSetState::dsEdit && SoField(d, "JOBTYPE") == oldKey_) return;
  // Make-job and deleted types hold their codes too, whatever their case.
  if (coreui::StoreJobTypeIdAndCheckTaken(d)) throw core::EVyxError("Sorry - This is a Duplicate Job Type");
}

// The code is copied before the query is opened again, because the current row is lost when it
// closes.
void TfrmJobTypeSales::AfterPost() {
  const std::string type = SoField(qryJobType, "JOBTYPE");
  oldKey_ = type;
  ReopenAt(type);
}

// Reads the stored rows afresh and returns to the given type. The label is refreshed by hand so
// that it is right wherever the query ends up.
void TfrmJobTypeSales::ReopenAt(const std::string& type) {
  qryJobType.Close();
  qryJobType.Open();
  qryJobType.Locate("JOBTYPE", base::Variant(type));
  RefreshUseDefault();
}

// An empty invoice layout is what shows "(Use Default)"; the other three layouts have no part in
// it.
void TfrmJobTypeSales::RefreshUseDefault() {
  lblUseDefault->SetVisible(qryJobType.Active() && SoField(qryJobType, "INVOICETEMP").empty());
}

// The default type is refused before the question is asked, since SETUP would go on naming a type
// that no longer exists. Use by jobs is looked up only after a Yes.
void TfrmJobTypeSales::btnDeleteClick() {
  if (!qryJobType.Active() || qryJobType.IsEmpty()) return;
  const std::string type = CurrentType();
  if (type == DefaultSaleType()) {
    ui::WarningBox("This is set as a default, please change the default before you delete.");
    return;
  }
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) !=
      ui::mrYes)
    return;
  if (core::IsJobTypeUsed(type)) {
    ui::WarningBox("Sorry - There are existing jobs with this job type");
    return;
  }
  qryJobType.Delete();
}

// Cancelling a new type returns to the list and restores the list's buttons. Cancelling a change
// stays on the details page with the old values.
void TfrmJobTypeSales::btnCancelClick() {
  if (qryJobType.State() == db::TDataSetState::dsInsert) {
    qryJobType.Cancel();
    pcTypes->SetActivePage(tsList);
    btnNew->SetEnabled(true);
    btnDelete->SetEnabled(true);
    btnSetDefault->SetEnabled(true);
    btnCancel->SetEnabled(false);
  } else if (qryJobType.IsEditing()) {
    qryJobType.Cancel();
  }
}

// The row is posted first, so that SETUP can't name a type that was never stored. An inactive type
// is refused, which matches InactiveClick refusing to make the default inactive.
void TfrmJobTypeSales::btnSetDefaultClick() {
  if (!PostPending() || CurrentType().empty()) return;
  if (SoField(qryJobType, "ISINACTIVE") == "T") {
    ui::WarningBox("This Job Type is Inactive. Please make another selection.");
    return;
  }
  core::ExecRoutineSql("UPDATE SETUP SET DEFAULTSALETYPE = :t", {{"t", CurrentType()}});
  lblDefault->SetCaption(CurrentType());
}

// Acts only when the box has just been ticked. Clearing it again leaves it unticked, so a further
// click event from that would return at the first test.
void TfrmJobTypeSales::InactiveClick() {
  if (creating_ || !dbcInactive->Checked()) return;
  if (!CurrentType().empty() && SoField(qryJobType, "JOBTYPE") == DefaultSaleType()) {
    ui::WarningBox("This Job Type is default type.");
    dbcInactive->SetChecked(false);
  }
}

// Shipping can't be used with a basis of "To-Stock" or "Non-Charge", so the tick is taken back.
// Outside the details page the box may change just because the row does, and that is ignored.
void TfrmJobTypeSales::ShippingClick() {
  if (creating_ || !dbcShipping->Checked() || pcTypes->ActivePage() != tsDetails) return;
  const std::string basis = base::Trim(dbeInvoiceF->Text());
  if (basis == "To-Stock" || basis == "Non-Charge") {
    ui::WarningBox("Sorry -  ToStock or NonCharge jobs can not use shipping ");
    dbcShipping->SetChecked(false);
  }
}

// An empty query is accepted while a row is being inserted, so a layout can be chosen for the very
// first type. Cancelling the choice changes nothing. Otherwise the row is put into edit state if
// it isn't already, as a field can't be set without it, and is left to be posted later.
void TfrmJobTypeSales::SelectLayout(const std::string& column) {
  if (!qryJobType.Active() || (qryJobType.IsEmpty() && qryJobType.State() != db::TDataSetState::dsInsert)) return;
  std::string name;
  if (!coreui::ChooseReportLayout(name)) return;
  if (!qryJobType.IsEditing()) qryJobType.Edit();
  qryJobType.FieldByName(column).SetAsString(name);
  RefreshUseDefault();
}

// A row that can't be posted keeps the screen open with its values.
void TfrmJobTypeSales::btnOkClick() {
  if (PostPending()) Close();
}

// The row is posted before the configuration is edited, so that the stored type is the one worked
// on. If the user backs out nothing is reopened; otherwise the query is read again and the jobs
// line view is refreshed to match.
void TfrmJobTypeSales::btnScreenConfigClick() {
  if (!PostPending() || CurrentType().empty()) return;
  if (!coreui::EditJobTypeScreenConfig(CurrentType(), qryJobType.FieldByName("CTLFIL").AsString())) return;
  ReopenAt(CurrentType());
  coreui::RefreshJobsLineView();
}

// Nothing else owns the form, so it is freed here once the modal run ends.
void ShowSOTypes() {
  auto* form = ui::Create<TfrmJobTypeSales>(nullptr);
  form->ShowModal();
  form->Free();
}

}  // namespace sales
