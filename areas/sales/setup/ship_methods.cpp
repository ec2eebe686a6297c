/*
 * Lists the ship methods and edits them on a details page, both over the live query
 * qryShipMethods. Page changes drive most of the work: leaving the details page posts the row, and
 * arriving at the list reads the query again and finds the same row by SMUNIID. Adding tells the
 * page events that a new row is on its way before the query is in insert state. BeforePost holds
 * the rules for a row and throws to stop a bad one, while the FREIGHTRULES flag decides whether
 * the flat amount or the formula is shown and whether the formula can be tested.
 */
#include "areas/sales/setup/ship_methods.h"

#include <exception>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sales/sales_formula.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Trimming lets a flag padded with blanks, such as "T  ", still equal "T", and makes a value of
// only blanks count as empty in BeforePost.
std::string MethodField(db::TDataSet& data, const std::string& name) {
  return base::Trim(data.FieldByName(name).AsString());
}

}  // namespace

TfrmShipMethods::TfrmShipMethods(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmShipMethods");
  SetCaption("Ship Methods");
  SetBounds(0, 0, 640, 420);
  SetPosition(ui::TPosition::poMainFormCenter);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 112);
  int top = 8;
  // Each button moves top on by 31, so the first six stand at 8, 39, 70, 101, 132 and 163. That
  // leaves top at 194, and the extra 20 below sets Ok apart at 214.
  auto button = [&](const std::string& name, const std::string& caption, const std::string& hint) {
    auto* b = coreui::MakeButton(this, buttons, name, caption, hint, 6, top, 100, 27);
    top += 31;
    return b;
  };
  btnNew = button("btnNew", "&New", "Create a new Ship Method");
  btnCancel = button("btnCancel", "&Cancel", "Cancel last entry");
  btnDelete = button("btnDelete", "&Delete", "Delete delected record");
  btnTestRule = button("btnTestRule", "&Test Rule", "Test the Calc Rule");
  bbnPrintList = button("bbnPrintList", "Out&put", "Output from the List");
  btnHint = button("btnHint", "Hint", "");
  top += 20;
  btnOk = button("btnOk", "&Ok", "");

  pcMethods = coreui::MakePageControl(this, this, "pcMethods");
  tsList = pcMethods->AddPage("List", "tsList");
  tsDetail = pcMethods->AddPage("Detail", "tsDetail");

  qryShipMethods.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryShipMethods.SQL = "Select * from SHIPMETHODS order by SHIPMETHOD";
  // The grid and the edit boxes work on this query directly, so it has to be live, with its
  // changes going to SHIPMETHODS.
  qryShipMethods.RequestLive = true;
  qryShipMethods.UpdateTable = "SHIPMETHODS";
  dsShipMethods.SetDataSet(&qryShipMethods);
  qryTaxCodes.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryTaxCodes.SQL = "select TAXACTC, DESCRIPT, CODETAXRATE from TAXACT order by TAXACTC";
  dsTaxCodes.SetDataSet(&qryTaxCodes);

  grdMethods = ui::Create<ui::TDBGrid>(this);
  grdMethods->SetName("grdMethods");
  grdMethods->SetParent(tsList);
  grdMethods->SetAlign(ui::TAlign::alClient);
  grdMethods->ReadOnly = true;
  grdMethods->AddBand("Ship Method List");
  grdMethods->SetDataSource(&dsShipMethods);
  grdMethods->CreateColumn("SHIPMETHOD", "Ship Method", "colSHIPMETHOD")->SetWidth(180);
  grdMethods->CreateColumn("METHODDESC", "Description", "colMETHODDESC")->SetWidth(280);
  // UserSelectPage is used so that the page events below run; tsDetailShow is reached only through
  // OnChange.
  grdMethods->OnDblClick = [this](ui::TComponent*) {
    if (qryShipMethods.Active() && !qryShipMethods.IsEmpty()) pcMethods->UserSelectPage(tsDetail);
  };

  coreui::MakeLabel(this, tsDetail, "lblShipMethod", "Ship Method", 8, 12, 110);
  dbeShipMethod = coreui::MakeDBEdit(this, tsDetail, &dsShipMethods, "dbeShipMethod", "SHIPMETHOD", 120, 8, 300);
  coreui::MakeLabel(this, tsDetail, "lblMethodDesc", "Description", 8, 40, 110);
  dbeMethodDesc = coreui::MakeDBEdit(this, tsDetail, &dsShipMethods, "dbeMethodDesc", "METHODDESC", 120, 36, 300);
  gbFreight = ui::Create<ui::TGroupBox>(this);
  gbFreight->SetName("gbFreight");
  gbFreight->SetParent(tsDetail);
  gbFreight->SetCaption("Freight");
  gbFreight->SetBounds(8, 68, 490, 230);
  dbcFreightRules = coreui::MakeDBCheckBox(this, gbFreight, &dsShipMethods,
      "dbcFreightRules", "Use Freight Rules", "FREIGHTRULES", 12, 22, 160);
  lblFixedAmount = coreui::MakeLabel(this, gbFreight, "lblFixedAmount", "Flat Amount", 12, 56, 100);
  dbeFixedAmount = coreui::MakeDBEdit(this, gbFreight, &dsShipMethods, "dbeFixedAmount", "FIXEDAMOUNT", 116, 52, 120);
  // The memo covers the same spot as the flat amount box, both starting at 52 from the top of the
  // group. ShowAmountOrFormula keeps just one of them visible.
  dbmCalcRules = ui::Create<ui::TDBMemo>(this);
  dbmCalcRules->SetName("dbmCalcRules");
  dbmCalcRules->SetParent(gbFreight);
  dbmCalcRules->SetBounds(12, 52, 466, 166);
  dbmCalcRules->SetHint("Use SHIPZONE,  SHIPWEIGHT, SHIPVOLUME, SHIPPIECES as key words ");
  dbmCalcRules->SetDataSource(&dsShipMethods);
  dbmCalcRules->SetDataField("CALCRULES");
  // The freight's tax is kept on the method but not offered here.
  dbcTaxIncluded = coreui::MakeDBCheckBox(this, tsDetail, &dsShipMethods,
      "dbcTaxIncluded", "Taxable", "TAXINCLUDED", 8, 306, 160);
  cmbTaxCode = ui::Create<ui::TDBLookupComboBox>(this);
  cmbTaxCode->SetName("cmbTaxCode");
  cmbTaxCode->SetParent(tsDetail);
  cmbTaxCode->SetBounds(200, 304, 120, 22);
  cmbTaxCode->SetDataSource(&dsShipMethods);
  cmbTaxCode->SetDataField("TAXCODE");
  cmbTaxCode->KeyField = "TAXACTC";
  cmbTaxCode->ListField = "TAXACTC;DESCRIPT";
  cmbTaxCode->SetListSource(&dsTaxCodes);
  for (ui::TControl* hidden : std::initializer_list<ui::TControl*>{dbcTaxIncluded, cmbTaxCode}) hidden->SetVisible(false);

  qryShipMethods.OnNewRecord = [this](db::TDataSet&) { NewRecord(); };
  qryShipMethods.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  qryShipMethods.AfterEdit = [this](db::TDataSet&) { btnCancel->SetEnabled(true); };
  // Whichever way an edit ends, Cancel goes off again; AfterEdit and AfterInsert turn it on.
  for (auto* event : {&qryShipMethods.AfterPost, &qryShipMethods.AfterCancel, &qryShipMethods.AfterDelete})
    *event = [this](db::TDataSet&) { btnCancel->SetEnabled(false); };
  qryShipMethods.AfterInsert = [this](db::TDataSet&) {
    btnCancel->SetEnabled(true);
    dbeShipMethod->SetEnabled(true);
    if (dbeShipMethod->CanFocus()) dbeShipMethod->SetFocus();
  };
  dbcFreightRules->OnClick = [this](ui::TComponent*) { ShowAmountOrFormula(); };
  dbmCalcRules->OnChange = [this](ui::TComponent*) { UpdateTestRuleButton(); };

  // Leaving the list needs a row to show, unless New is bringing one, so with an empty table only
  // New reaches the details page. Leaving the details page posts the row, and a failed post keeps
  // the user there.
  pcMethods->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (pcMethods->ActivePage() == tsList)
      allow = Adding || (qryShipMethods.Active() && !qryShipMethods.IsEmpty());
    else
      allow = PostPending();
  };
  pcMethods->OnChange = [this](ui::TComponent*) {
    if (pcMethods->ActivePage() == tsList) tsListShow();
    else tsDetailShow();
  };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnTestRule->OnClick = [this](ui::TComponent*) { btnTestRuleClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  btnHint->OnClick = [this](ui::TComponent*) { btnHintClick(); };
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  KeyPreview = true;
  // F8 works with any shift state, F9 only alone or with Shift. The key is cleared only when a
  // hook has run; otherwise it passes on unchanged.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    const coreui::TScreenHooks& hooks = coreui::ScreenHooks();
    if (key == ui::vk::F9 && shift == ui::ssShift && hooks.ShowPopMenuNow) hooks.ShowPopMenuNow(*this);
    else if (key == ui::vk::F9 && shift == 0 && hooks.ShowMeNow) hooks.ShowMeNow(*this);
    else if (key == ui::vk::F8 && hooks.SpeakActiveControl) hooks.SpeakActiveControl(*this);
    else return;
    key = 0;
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };
  // The form is shown without waiting and ShowShipMethods keeps no pointer to it, so it has to
  // free itself on closing.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryShipMethods.Close();
    qryTaxCodes.Close();
    action = ui::TCloseAction::caFree;
  };

  coreui::FitFormHeightToCaption(this);
  qryShipMethods.Open();
  qryTaxCodes.Open();
  btnCancel->SetEnabled(false);
  // The start page is set in code, so its arrival work is called by hand, as btnCancelClick does
  // too.
  pcMethods->SetActivePage(tsList);
  tsListShow();
}

// dsShipMethods is a member and is destroyed before the base class part of the form, so the grid
// is detached from it first.
TfrmShipMethods::~TfrmShipMethods() { grdMethods->SetDataSource(nullptr); }

bool TfrmShipMethods::Inserting() const { return qryShipMethods.State() == db::TDataSetState::dsInsert; }

// A closed query has nothing to post and counts as success, so it never blocks a page change or a
// close.
bool TfrmShipMethods::PostPending() {
  return !qryShipMethods.Active() || coreui::PostShowingError(qryShipMethods);
}

// Ends any adding and reads the query again, so a method just added or renamed appears in its
// place by name. The row is found again by its number, since its position may have changed.
void TfrmShipMethods::tsListShow() {
  Adding = false;
  btnTestRule->SetEnabled(false);
  btnDelete->SetEnabled(true);
  if (!qryShipMethods.Active()) return;
  // The key must be read before Close. With no row to read, the key of the last row that passed
  // BeforePost is used; 0 means there is none, and then nothing is looked for.
  const double key = qryShipMethods.IsEmpty() ? currentKey_ : qryShipMethods.FieldByName("SMUNIID").AsFloat();
  qryShipMethods.Close();
  qryShipMethods.Open();
  if (key != 0) qryShipMethods.Locate("SMUNIID", base::Variant(key));
}

// btnNewClick changes page before it appends, so the query is not yet inserting when this runs;
// the Adding flag covers that gap. The name box is open only for a new method, and for an existing
// one the focus goes to the description.
void TfrmShipMethods::tsDetailShow() {
  const bool adding = Adding || Inserting();
  dbeShipMethod->SetEnabled(adding);
  ui::TWinControl* first = adding ? static_cast<ui::TWinControl*>(dbeShipMethod) : dbeMethodDesc;
  if (first->CanFocus()) first->SetFocus();
  btnDelete->SetEnabled(false);
  ShowAmountOrFormula();
  UpdateTestRuleButton();
}

// Reads the flag from the row and not from the check box. It has to run after anything that can
// change the flag or the row: a click, an append, a cancel or arriving on the page.
void TfrmShipMethods::ShowAmountOrFormula() {
  const bool rules = qryShipMethods.Active() && MethodField(qryShipMethods, "FREIGHTRULES") == "T";
  dbmCalcRules->SetVisible(rules);
  dbmCalcRules->SetEnabled(rules);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblFixedAmount, dbeFixedAmount}) {
    c->SetVisible(!rules);
    c->SetEnabled(!rules);
  }
  UpdateTestRuleButton();
}

// The insert test lets the first method of an empty table be tried before it is posted. The
// formula is taken from the memo's text, so the button follows the typing through OnChange.
void TfrmShipMethods::UpdateTestRuleButton() {
  const bool rows = qryShipMethods.Active() && (!qryShipMethods.IsEmpty() || Inserting());
  btnTestRule->SetEnabled(rows && MethodField(qryShipMethods, "FREIGHTRULES") == "T" &&
                          !base::Trim(dbmCalcRules->Text()).empty());
}

// From the details page the current row must be posted before another is begun. From the list,
// Adding is set before the page change, as OnChanging would otherwise refuse it when the table is
// empty.
void TfrmShipMethods::btnNewClick() {
  if (pcMethods->ActivePage() == tsDetail) {
    if (!PostPending()) return;
  } else {
    Adding = true;
    pcMethods->UserSelectPage(tsDetail);
  }
  Adding = true;
  qryShipMethods.Append();
  ShowAmountOrFormula();
}

// Both flags start as "F": the flat amount is what a new method shows, and BeforePost clears its
// tax code.
void TfrmShipMethods::NewRecord() {
  qryShipMethods.FieldByName("SMUNIID").SetAsFloat(shell::GetNextUniqueNo());
  qryShipMethods.FieldByName("TAXINCLUDED").SetAsString("F");
  qryShipMethods.FieldByName("FREIGHTRULES").SetAsString("F");
}

// Cancelling a new method goes back to the list, since there is no row left to show; cancelling a
// change stays on the page. The amount or formula is chosen again because the flag may have gone
// back to its old value.
void TfrmShipMethods::btnCancelClick() {
  Adding = false;
  if (Inserting()) {
    qryShipMethods.Cancel();
    pcMethods->SetActivePage(tsList);
    tsListShow();
  } else if (qryShipMethods.IsEditing()) {
    qryShipMethods.Cancel();
  }
  ShowAmountOrFormula();
}

// Checks the row in the order the messages should appear, and each throw stops the post.
// PostPending's caller then sees the failure and stays put.
void TfrmShipMethods::BeforePost() {
  db::TDataSet& d = qryShipMethods;
  if (MethodField(d, "SHIPMETHOD").empty()) throw core::EVyxError("Please enter the Ship Method");
  if (MethodField(d, "METHODDESC").empty()) throw core::EVyxError("Please enter the Ship Method Decription");
  // Quotes are replaced before the duplicate test so that it compares names as they are stored:
  // "O'Neil" becomes "O`Neil" and meets an earlier "O`Neil". The field is written only if the text
  // really changed.
  const std::string stored = core::TVyxUtils::ReplaceQuotesWithBackquote(d.FieldByName("SHIPMETHOD").AsString());
  if (stored != d.FieldByName("SHIPMETHOD").AsString()) d.FieldByName("SHIPMETHOD").SetAsString(stored);
  // Leaving out the row's own SMUNIID lets an existing method be posted again under its own name.
  if (core::RoutineHasRow("select SMUNIID from SHIPMETHODS where SHIPMETHOD = :SHIPMETHOD and SMUNIID <> :SMUNIID",
                          {{"SHIPMETHOD", stored}, {"SMUNIID", d.FieldByName("SMUNIID").AsFloat()}}))
    throw core::EVyxError("Sorry - Duplicate Ship Method is not allowed");
  // The formula is required only when the freight rules are on; a method with a flat amount may
  // leave it empty.
  if (MethodField(d, "FREIGHTRULES") == "T" && base::Trim(d.FieldByName("CALCRULES").AsString()).empty())
    throw core::EVyxError("Sorry - The Calc Rule is required");
  if (MethodField(d, "TAXINCLUDED") == "F") d.FieldByName("TAXCODE").Clear();
  // Remembered for tsListShow, which falls back on it when the query has no current row.
  currentKey_ = d.FieldByName("SMUNIID").AsFloat();
}

// Works from the list only. A method named by any SHIPMASTER row is refused before the question is
// asked, so shipments don't lose the method they refer to.
void TfrmShipMethods::btnDeleteClick() {
  if (pcMethods->ActivePage() != tsList || !qryShipMethods.Active() || qryShipMethods.IsEmpty()) return;
  if (core::RoutineHasRow("select first 1 UNIID from SHIPMASTER where SHIPMETHOD = :SHIPMETHOD",
                          {{"SHIPMETHOD", qryShipMethods.FieldByName("SHIPMETHOD").AsString()}})) {
    ui::WarningBox("Sorry - This Ship Method in use against a Shipment ");
    return;
  }
  if (ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  qryShipMethods.Delete();
}

// Tries the text as it stands in the memo, so a formula can be tested before it is posted. A
// formula that can't be worked out throws, and that is shown as "Error" instead of leaving the
// handler.
void TfrmShipMethods::btnTestRuleClick() {
  const std::string formula = dbmCalcRules->Text();
  try {
    const double result = core::TestFreightRule(formula);
    ui::InformationBox("Result = " + core::FormulaNumberText(result));
  } catch (const std::exception&) {
    ui::InformationBox("Error");
  }
}

// The grid is passed only while its page is showing; the details page gives the menu no grid.
void TfrmShipMethods::bbnPrintListClick() {
  if (pcMethods->ActivePage() == tsList)
    coreui::ShowGridOutputMenu("ShipMethodList", grdMethods, bbnPrintList);
  else
    coreui::ShowGridOutputMenu("ShipMethodList", nullptr, bbnPrintList);
}

void TfrmShipMethods::btnHintClick() {
  std::string text = "When setting up a freight formula you are able to use the following variables:";
  for (const char* word : {"SHIPZONE", "SHIPWEIGHT", "SHIPVOLUME", "SHIPPIECES"}) text += std::string("\r - ") + word;
  ui::InformationBox(text);
}

void TfrmShipMethods::btnOkClick() { Close(); }

void ShowShipMethods() {
  if (coreui::TVyxForm::ActivateInstance<TfrmShipMethods>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmShipMethods>()->Show();
}

}  // namespace sales
