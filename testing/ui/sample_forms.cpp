/*
 * Creates small test tables and builds three sample screens in code, with no form resource behind
 * them. The constructors only wire controls, data sources and handlers; the queries open in
 * OnShow, so the tables have to exist before a screen is shown, not before it is constructed. On
 * the customer screen, edits go through one data source to the query and reach the table when Save
 * posts them, while handlers append to a log the caller owns. That log is held by reference and
 * must outlive the form.
 */
#include "testing/ui/sample_forms.h"

#include "platform/ui/controls/extra_controls.h"

namespace testing_support {

// Meant for a database without SAMPLE_CUST: a second call fails at CREATE TABLE, because nothing
// drops the table first.
void CreateSampleCustomers(db::TDatabase& database) {
  database.ExecuteImmediate(
      "CREATE TABLE SAMPLE_CUST (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), ACTIVE CHAR(1), "
      "KIND VARCHAR(20), CREDIT NUMERIC(18,4))");
  database.Execute("INSERT INTO SAMPLE_CUST VALUES (1, 'Acme', 'F', 'Retail', 100)");
  database.Execute("INSERT INTO SAMPLE_CUST VALUES (2, 'Bolt', 'T', 'Wholesale', 250.5)");
  // The only row with nulls, so it shows how the grid and the bound controls treat a missing KIND
  // and CREDIT.
  database.Execute("INSERT INTO SAMPLE_CUST VALUES (3, 'Cog', 'T', NULL, NULL)");
}

void CreateNumbers(db::TDatabase& database) {
  database.ExecuteImmediate("CREATE TABLE NUMS (N INTEGER NOT NULL PRIMARY KEY)");
  database.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN INSERT INTO NUMS VALUES (:I); "
      "I = I + 1; END END");
}

// A.N supplies the thousands and B.N the rest, so no number occurs twice. With A.N = 2 and B.N = 5
// the row is ID 2006, 'Item 2006', BIN 2005 mod 7 = 3 and COST 501.25. There is no ORDER BY, so
// the row order is left to the database.
std::string BigListSql() {
  return "SELECT A.N * 1000 + B.N + 1 AS ID, 'Item ' || (A.N * 1000 + B.N + 1) AS DESCRIPTION, "
         "MOD(A.N * 1000 + B.N, 7) AS BIN, (A.N * 1000 + B.N) * 0.25 AS COST FROM NUMS A CROSS JOIN NUMS B";
}

// The form becomes the owner of each control, whatever its parent, and the parent only decides
// where it appears. The template's body is in this source file, so only code here can instantiate
// it.
template <class T>
T* TfrmSampleCustomer::Make(const std::string& name, ui::TControl* parent, int left, int top, int width, int height) {
  auto* c = new T(this);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

TfrmSampleCustomer::TfrmSampleCustomer(ui::TComponent* owner, TEventLog& log) : ui::TForm(owner), log_(log) {
  SetName("frmSampleCustomer");
  SetCaption("Customers");
  SetBounds(0, 0, 520, 360);
  SetPosition(ui::TPosition::poScreenCenter);
  qryCust.SQL = "SELECT ID, NAME, ACTIVE, KIND, CREDIT FROM SAMPLE_CUST ORDER BY ID";
  qryCust.RequestLive = true;
  qryCust.BeforePost = [this](db::TDataSet&) { log_.push_back("before post"); };
  dsCust.SetDataSet(&qryCust);

  pnlButtons = Make<ui::TPanel>("pnlButtons", this, 0, 0, 520, 41);
  // The panel takes the bottom strip; the page control, aligned to the client area, fills what is
  // left above it.
  pnlButtons->SetAlign(ui::TAlign::alBottom);
  pnlButtons->BevelOuter = ui::TBevelCut::bvNone;
  btnSave = Make<ui::TButton>("btnSave", pnlButtons, 430, 8, 80, 25);
  // The button ends at 430 + 80 = 510 in a panel 520 wide; anchoring it right keeps that gap of 10
  // when the form is resized.
  btnSave->SetAnchors(ui::akRight | ui::akTop);
  btnSave->SetCaption("&Save");
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsGeneral = pcMain->AddPage("General", "tsGeneral");
  tsList = pcMain->AddPage("List", "tsList");

  lblSearch = Make<ui::TLabel>("lblSearch", tsGeneral, 12, 16, 80, 17);
  lblSearch->SetCaption("&Search:");
  edtSearch = Make<ui::TEdit>("edtSearch", tsGeneral, 100, 12, 200, 23);
  edtSearch->OnChange = [this](ui::TComponent*) { log_.push_back("search " + edtSearch->Text()); };
  lblName = Make<ui::TLabel>("lblName", tsGeneral, 12, 50, 80, 17);
  lblName->SetCaption("&Name:");
  dbeName = Make<ui::TDBEdit>("dbeName", tsGeneral, 100, 46, 280, 23);
  dbeName->SetDataSource(&dsCust);
  dbeName->SetDataField("NAME");
  dbeName->OnChange = [this](ui::TComponent*) { log_.push_back("name " + dbeName->Text()); };
  dbeName->OnExit = [this](ui::TComponent*) { log_.push_back("name exit"); };
  chkActive = Make<ui::TDBCheckBox>("chkActive", tsGeneral, 100, 80, 120, 21);
  chkActive->SetCaption("&Active");
  chkActive->SetDataSource(&dsCust);
  chkActive->SetDataField("ACTIVE");
  chkActive->OnClick = [this](ui::TComponent*) {
    log_.push_back(std::string("active ") + (chkActive->Checked() ? "on" : "off"));
  };
  lblKind = Make<ui::TLabel>("lblKind", tsGeneral, 12, 116, 80, 17);
  lblKind->SetCaption("&Kind:");
  cboKind = Make<ui::TComboBox>("cboKind", tsGeneral, 100, 112, 160, 23);
  cboKind->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cboKind->Items().Assign({"Retail", "Wholesale"});
  // This combo has no data source, so the handler itself carries the choice into KIND. The row
  // must be in edit state before the field is assigned, and the change stays unposted until Save.
  cboKind->OnChange = [this](ui::TComponent*) {
    log_.push_back("kind " + cboKind->Text());
    if (!qryCust.IsEditing()) qryCust.Edit();
    qryCust.FieldByName("KIND").SetAsString(cboKind->Text());
  };
  // The 100 by 100 size is only a start, since the client alignment replaces it.
  grdCust = Make<ui::TDBGrid>("grdCust", tsList, 0, 0, 100, 100);
  grdCust->SetAlign(ui::TAlign::alClient);
  grdCust->SetDataSource(&dsCust);
  SetActiveControl(edtSearch);
  // The column is looked up after Open, once the query has its fields, and the width is skipped if
  // the grid has no such column.
  OnShow = [this](ui::TComponent*) {
    qryCust.Open();
    // Shown the way the screen's designer sized them.
    if (auto* c = grdCust->ColumnByFieldName("NAME")) c->SetWidth(160);
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryCust.Close(); };
}

void TfrmSampleCustomer::btnSaveClick() {
  // Logged before Post, so the click stands ahead of "before post" and is kept even if Post
  // throws.
  log_.push_back("save click");
  qryCust.Post();
}

// Neither button has a click handler: the modal result set on each one closes the dialog and tells
// the caller the answer. Enter presses OK and Esc presses Cancel.
TdlgSampleConfirm::TdlgSampleConfirm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("dlgSampleConfirm");
  SetCaption("Confirm");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetBounds(0, 0, 320, 120);
  lblQuestion = new ui::TLabel(this);
  lblQuestion->SetName("lblQuestion");
  lblQuestion->SetParent(this);
  lblQuestion->SetBounds(16, 16, 288, 40);
  lblQuestion->WordWrap = true;
  lblQuestion->SetCaption("Save the changes to this customer before you close the screen?");
  btnOK = new ui::TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(144, 80, 75, 25);
  btnOK->SetCaption("OK");
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(228, 80, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
}

TfrmSampleBigList::TfrmSampleBigList(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSampleBigList");
  SetCaption("Items (1,000,000 rows)");
  SetBounds(40, 40, 640, 420);
  qryBig.SQL = BigListSql();
  dsBig.SetDataSet(&qryBig);
  sbMain = new ui::TStatusBar(this);
  sbMain->SetName("sbMain");
  sbMain->SetParent(this);
  sbMain->SetAlign(ui::TAlign::alBottom);
  sbMain->AddPanel("", 200);
  sbMain->AddPanel("");
  grdBig = new ui::TDBGrid(this);
  grdBig->SetName("grdBig");
  grdBig->SetParent(this);
  grdBig->SetAlign(ui::TAlign::alClient);
  grdBig->ReadOnly = true;
  grdBig->SetDataSource(&dsBig);
  // BIN is (ID - 1) mod 7, so the marked cells are those of IDs 1, 8, 15 and so on. Only the BIN
  // cell changes, not its whole row. The column pointer is tested before its field name is read.
  grdBig->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // Bin 0 stands out, as a screen marks rows that need attention.
    if (info.Column && info.Column->FieldName() == "BIN" && info.Value.AsInteger() == 0) {
      info.Color = ui::clYellow;
      info.FontStyle = ui::fsBold;
    }
  };
  OnShow = [this](ui::TComponent*) {
    qryBig.Open();
    if (auto* c = grdBig->ColumnByFieldName("DESCRIPTION")) c->SetWidth(220);
    if (auto* c = grdBig->ColumnByFieldName("COST")) {
      c->Alignment = ui::TAlignment::taRightJustify;
      c->SetWidth(110);
    }
    sbMain->SetPanelText(0, "Ctrl+End: last row");
  };
}

}  // namespace testing_support
