/*
 * Lets the user assign GL accounts to posting purposes and saves them through the window's Data
 * object. The constructor builds the pages, and SetUpWindow then loads Data and copies it into
 * account edits and in-memory lists, which hold the user's work until saving. Changes come through
 * buttons that open an account or descriptor dialog or clear an entry, never by typing. Saving
 * copies edits and lists back into Data, has Data check them and then writes. Text snapshots of
 * the entries, taken after loading, decide whether closing asks about unsaved changes.
 */
#include "apps/brulrpt/gl_map.h"

#include <exception>
#include <map>

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;

namespace {

// Shown beside an edit whose account is blank. List cells stay blank instead, see PickOrClear.
constexpr const char* kNoAccount = "no account selected";
// The three colour bytes are equal, so the grey is the same in RGB and BGR order.
const ui::TColor kListGrey = ui::TColor(0xD3D3D3);

// The account fields of each page, top to bottom.
const std::vector<std::pair<const char*, std::vector<const char*>>>& PageFields() {
  // The page names are keys into the parents map of BuildPages, whose at() throws on a name
  // missing there. Each field name starts with a three-letter prefix that BuildPages cuts off to
  // name the labels, so a new field must keep that form. A field can be added here without other
  // layout code, as its row position follows from its place in the list.
  static const std::vector<std::pair<const char*, std::vector<const char*>>> pages = {
      {"Inventory", {"edtInvFin", "edtInvSemi", "edtInvRaw", "edtInvAdj"}},
      {"Sales", {"edtSalesSales", "edtInvCOGS", "edtSalesTaxLiab", "edtSalesFrt", "edtSalesShipExp", "edtSalesPick",
                 "edtServiceJobLabor", "edtSalesMiscExp"}},
      {"Jobs", {"edtInvWIP", "edtJobWIPVar", "edtJobADL", "edtJobSUBCON", "edtJobMISC", "edtJobAFO"}},
      {"Purchasing", {"edtMiscPurch", "edtPORNI", "edtPOVar", "edtPOFrt", "edtPOTax"}},
      {"ARTransfer", {"edtARTransfer"}},
      {"APTransfer", {"edtAPTransfer"}},
      {"AR", {"edtAcctgAR", "edtARTax", "edtAcctgARDisc", "edtCustDep"}},
      {"AP", {"edtAcctgAP", "edtAPTax", "edtAPDisc"}},
      {"Earnings", {"edtAcctgCE", "edtAcctgRE"}},
  };
  // The vector is static, so the reference stays valid after the call.
  return pages;
}

// Gives "Cash (Assets)" for the description "Cash" and the type "Assets".
std::string AccountText(const std::string& description, const std::string& type) {
  return description + " (" + type + ")";
}

// Closes the table and drops its old field definitions before creating it anew, so it can also be
// called on a table already in use; the rows are then gone. Each column is a string of 80
// characters, account columns included.
void DefineList(db::TMemData& m, const std::vector<std::string>& fields) {
  m.Close();
  m.FieldDefs.Clear();
  for (const std::string& name : fields) m.FieldDefs.Add(name, db::TFieldType::ftString, 80);
  m.CreateDataSet();
}

// Reads the current row, so the caller must have the list on the row it means. Values come back
// without surrounding blanks.
std::string Cell(db::TDataSet& d, const std::string& field) { return base::Trim(d.FieldByName(field).AsString()); }

// Adds one row and posts it at once, leaving the list out of edit state. Fields not named in
// values are not set, which btnPurchDescNewClick uses to start a nearly blank row.
void SetCells(db::TMemData& m, const std::vector<std::pair<std::string, std::string>>& values) {
  m.Append();
  for (const auto& [field, value] : values) m.FieldByName(field).SetAsString(value);
  m.Post();
}

}  // namespace

// ---- GL account dialog

TfrmSelGLAcct::TfrmSelGLAcct(db::TDatabase& database, ui::TComponent* owner)
    : TPickDialog(database, "frmSelGLAcct", "Select GL Account",
                  "select FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE from GLSTRUCTURE order by full_account",
                  {{"FULL_ACCOUNT", "GL Account"}, {"DESCRIPTION", "Description"}, {"ACCT_TYPE", "Type"}}, 560, 430,
                  owner),
      database_(database) {
  // The grid is moved down to make room above it for the title of the setting and the row of type
  // buttons.
  grdRows->SetTop(96);
  grdRows->SetHeight(284);
  MakeCaptioned<ui::TLabel>(this, this, "Label1", "Select GL account for:", 8, 8, 200);
  Label3 = MakeCaptioned<ui::TLabel>(this, this, "Label3", "", 8, 28, 540);
  Label3->SetFontStyle(ui::fsBold);
  const char* captions[7] = {"ALL", "Asset", "Liability", "Equity", "Income", "Cost of Sales", "Expense"};
  const int lefts[7] = {8, 60, 124, 200, 268, 336, 446};
  for (int i = 0; i < 7; ++i) {
    rbTypes[i] = MakeCaptioned<ui::TRadioButton>(this, this, std::string("rbType") + std::to_string(i), captions[i],
                                                 lefts[i], 60, i == 5 ? 106 : 66);
    // Checked before OnClick is assigned, so building the dialog doesn't run RadioClick and query
    // the database. The first load comes from OnShow.
    if (i == 0) rbTypes[i]->SetChecked(true);
    rbTypes[i]->OnClick = [this, i](ui::TComponent*) { RadioClick(i); };
  }
  // These labels are never visible; they carry the chosen row back to the caller. TakeRow fills
  // them while the query is open, and PickOrClear reads them after ShowModal, when OnClose has
  // already closed the query.
  lblSelAcct = MakeCaptioned<ui::TLabel>(this, this, "lblSelAcct", "", 8, 400, 90);
  lblSelDesc = MakeCaptioned<ui::TLabel>(this, this, "lblSelDesc", "", 100, 400, 150);
  lblSelType = MakeCaptioned<ui::TLabel>(this, this, "lblSelType", "", 250, 400, 80);
  for (ui::TLabel* l : {lblSelAcct, lblSelDesc, lblSelType}) l->SetVisible(false);
  grdRows->OnDblClick = [this](ui::TComponent*) { SelectAccount(); };
  grdRows->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      // Zeroing the key marks Return as handled, so it isn't processed further after choosing the
      // account.
      key = 0;
      SelectAccount();
    }
  };
  btnSelect->OnClick = [this](ui::TComponent*) { SelectAccount(); };
  // The list is loaded on showing and not in the constructor, because the caller sets the Exclude
  // flags between creating the dialog and showing it, and RefreshList reads them.
  OnShow = [this](ui::TComponent*) { RefreshList(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryRows.Close(); };
}

// Exactly one flag is set after a click, with index 0 standing for ALL. The index is the button's
// position and must match the order of kTypes in RefreshList.
void TfrmSelGLAcct::RadioClick(int index) {
  for (bool& flag : TypeFlags) flag = false;
  TypeFlags[index] = true;
  RefreshList();
}

// Rebuilds the statement from the type flags and the Exclude flags and reopens the query.
// Conditions and parameter values are collected separately, so the where clause holds just the
// parameters that get a value. With type 1 and both exclusions it reads: where ACCT_TYPE =
// :ACCTTYPE and FULL_ACCOUNT <> :CEACCT and FULL_ACCOUNT <> :REACCT.
void TfrmSelGLAcct::RefreshList() {
  // These are the values compared with ACCT_TYPE and differ from the button captions: the button
  // "Asset" looks for "Assets". Entry 0 is a filler for ALL and is never read.
  static const char* const kTypes[7] = {"", "Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses"};
  try {
    ui::TCursorGuard wait;
    qryRows.Close();
    std::vector<std::string> conditions;
    std::map<std::string, std::string> values;
    // With ALL set no type condition is added. Otherwise the first set flag wins and the loop
    // stops, since the statement has one ACCTTYPE parameter.
    if (!TypeFlags[0])
      for (int i = 1; i < 7; ++i)
        if (TypeFlags[i]) {
          conditions.push_back("ACCT_TYPE = :ACCTTYPE");
          values["ACCTTYPE"] = kTypes[i];
          break;
        }
    // The earnings accounts as stored, not as being edited; they go in as values, never as statement text.
    auto stored = [this](const char* glType) {
      db::TQuery q;
      q.SetDatabase(&database_);
      q.SQL.SetText("select FULL_ACCOUNT from GLACCTASSIGN where GLTYPE = :GLTYPE");
      q.ParamByName("GLTYPE").SetAsString(glType);
      q.Open();
      // With no row for this type the result is an empty string, not an error.
      const std::string account = q.Eof() ? std::string() : q.Fields(0).AsString();
      q.Close();
      return account;
    };
    if (ExcludeCurrentEarnings) {
      conditions.push_back("FULL_ACCOUNT <> :CEACCT");
      values["CEACCT"] = stored("CURREARNEQTY");
    }
    if (ExcludeRetainedEarnings) {
      conditions.push_back("FULL_ACCOUNT <> :REACCT");
      values["REACCT"] = stored("RETEARNEQTY");
    }
    std::string sql = "select FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE from GLSTRUCTURE";
    // The first condition opens the where clause and the later ones join with "and"; with none the
    // statement lists all accounts.
    for (size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " where " : " and ") + conditions[i];
    qryRows.SQL.SetText(sql + " order by full_account");
    // Parameters are set after the text, because they exist only once the statement that names
    // them is in place.
    for (const auto& [name, value] : values) qryRows.ParamByName(name).SetAsString(value);
    qryRows.Open();
    // Asked first because a control that is hidden or disabled can't take the focus.
    if (grdRows->CanFocus()) grdRows->SetFocus();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

// Double click, Return and the Select button all end here, so the check for an empty or closed
// list covers each way of choosing.
void TfrmSelGLAcct::SelectAccount() {
  if (!qryRows.Active() || qryRows.IsEmpty()) {
    ui::ShowMessage("There is nothing to select.");
    return;
  }
  Select();
}

void TfrmSelGLAcct::TakeRow() {
  lblSelAcct->SetCaption(qryRows.FieldByName("FULL_ACCOUNT").AsString());
  lblSelDesc->SetCaption(qryRows.FieldByName("DESCRIPTION").AsString());
  lblSelType->SetCaption(qryRows.FieldByName("ACCT_TYPE").AsString());
}

// ---- Descriptor dialog

TfrmSelDescriptor::TfrmSelDescriptor(db::TDatabase& database, ui::TComponent* owner)
    : TPickDialog(database, "frmSelDescriptor", "Select Descriptor", "select ID, DESCRIPT from DESCRIPT order by ID",
                  {{"ID", "Descriptor ID"}, {"DESCRIPT", "Description"}}, 460, 380, owner) {
  // Hidden carriers of the chosen row, read by colPurchDescDESCIDButtonClick after the dialog
  // closes. They start empty and stay so when there is no row to take.
  lblSelAcct = MakeCaptioned<ui::TLabel>(this, this, "lblSelAcct", "", 8, 350, 90);
  lblSelDesc = MakeCaptioned<ui::TLabel>(this, this, "lblSelDesc", "", 100, 350, 150);
  for (ui::TLabel* l : {lblSelAcct, lblSelDesc}) l->SetVisible(false);
  // Removes any double click handler on the grid, which leaves the Select button to set the result
  // here.
  grdRows->OnDblClick = nullptr;
  // An empty list still answers OK: the caller's save check reports the row without descriptor.
  btnSelect->OnClick = [this](ui::TComponent*) {
    if (qryRows.Active() && !qryRows.IsEmpty()) TakeRow();
    SetModalResult(ui::mrOk);
  };
  OnPaint = [this](ui::TComponent*) { FormPaint(); };
}

// Opens the list at the first paint. Painting happens again and again, so an active query returns
// at once instead of being read anew.
void TfrmSelDescriptor::FormPaint() {
  if (qryRows.Active()) return;
  try {
    ui::TCursorGuard wait;
    qryRows.Open();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

void TfrmSelDescriptor::TakeRow() {
  lblSelAcct->SetCaption(qryRows.FieldByName("ID").AsString());
  lblSelDesc->SetCaption(qryRows.FieldByName("DESCRIPT").AsString());
}

// ---- The window

TfrmMainGLMAP::TfrmMainGLMAP(ui::TComponent* owner) : TfrmReportWindow("TfrmMainGLMAP", "Account Assignments", owner) {
  SetClientWidth(780);
  SetClientHeight(520);
  // These options belong to Data and are set before SetUpWindow calls Data.Load and Data.Layout.
  Data.Options.invoiceTransferTitles = true;
  Data.Options.oneExceptionPerDescriptor = false;
  Data.Options.reducedBanksAssetOnly = true;
  btnPrint->SetVisible(false);
  btnSave = MakeCaptioned<ui::TButton>(this, pnlFoot, "btnSave", "&Save", 610, 8, 75, 25);
  btnSave->SetHint("Save these settings and exit");
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnExit->SetLeft(695);
  btnExit->SetHint("Exit without saving changes");
  BuildPages();
  // The tests run from left to right and stop at the first that allows closing, so the question
  // appears only for an unsaved run with changed entries. EntriesChanged posts an open list edit
  // first, so a row still being edited counts too.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = Saved || closeQuietly_ || !EntriesChanged() ||
               ui::MessageDlg("Exit without saving any changes?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
                   ui::mrYes;
  };
}

TfrmMainGLMAP::~TfrmMainGLMAP() { FreeWindowData(); }

// An open edit is cancelled before its table closes, so a half-made row is dropped and not posted.
// Tables already closed are skipped, which makes a second call harmless, as when the destructor
// calls this again.
void TfrmMainGLMAP::FreeWindowData() {
  for (db::TMemData* m : {&memSalesExc, &memPurchDesc, &memBank, &memMerchant, &memCreditCard})
    if (m->Active()) {
      if (m->IsEditing()) m->Cancel();
      m->Close();
    }
}

// Creates the pages, the account edits from PageFields and the five list grids with their
// handlers. It loads no data: lists are defined empty here and filled by the Load methods.
// Handlers read the current row and Data.MapBy when clicked, not when built.
void TfrmMainGLMAP::BuildPages() {
  pgMain = Make<ui::TPageControl>(this, this, "pgMain", 8, 8, 764, 464);
  tsInventory = pgMain->AddPage("Inventory", "tsInventory");
  tsSales = pgMain->AddPage("Sales", "tsSales");
  tsJobs = pgMain->AddPage("Jobs", "tsJobs");
  tsPurchasing = pgMain->AddPage("Purchasing", "tsPurchasing");
  tsTransfer = pgMain->AddPage("Transfer", "tsTransfer");
  tsAR = pgMain->AddPage("AR", "tsAR");
  tsAP = pgMain->AddPage("AP", "tsAP");
  tsBanking = pgMain->AddPage("Banking", "tsBanking");
  tsEarnings = pgMain->AddPage("Earnings", "tsEarnings");
  pgSales = Make<ui::TPageControl>(this, tsSales, "pgSales", 0, 0, 756, 436);
  tsSalesDefaults = pgSales->AddPage("Defaults", "tsSalesDefaults");
  tsSalesExceptions = pgSales->AddPage("Exceptions", "tsSalesExceptions");
  pgPurchasing = Make<ui::TPageControl>(this, tsPurchasing, "pgPurchasing", 0, 0, 756, 436);
  tsPurchDefaults = pgPurchasing->AddPage("Defaults", "tsPurchDefaults");
  tsPurchExceptions = pgPurchasing->AddPage("Exceptions", "tsPurchExceptions");
  pnlARTransfer = Make<ui::TPanel>(this, tsTransfer, "pnlARTransfer", 0, 0, 750, 44);
  pnlAPTransfer = Make<ui::TPanel>(this, tsTransfer, "pnlAPTransfer", 0, 48, 750, 44);
  for (ui::TPanel* p : {pnlARTransfer, pnlAPTransfer}) p->SetCaption("");

  // Needs an entry for each page name in PageFields. Transfer has two, one per panel, so that
  // ApplyLayout can hide the AR panel and move the AP panel on its own.
  const std::map<std::string, ui::TWinControl*> parents = {
      {"Inventory", tsInventory}, {"Sales", tsSalesDefaults}, {"Jobs", tsJobs}, {"Purchasing", tsPurchDefaults},
      {"ARTransfer", pnlARTransfer}, {"APTransfer", pnlAPTransfer}, {"AR", tsAR}, {"AP", tsAP},
      {"Earnings", tsEarnings}};
  for (const auto& [page, fields] : PageFields()) {
    // Rows start at 12 on each page and lie 30 apart, so the third field of a page has its edit at
    // 72.
    int top = 12;
    for (const char* field : fields) {
      ui::TWinControl* parent = parents.at(page);
      // Skips the three-letter prefix: "edtInvFin" gives the stem "InvFin" and the labels
      // "lblInvFin" and "lblInvFinDesc".
      const std::string stem = field + 3;
      ui::TLabel* title = MakeCaptioned<ui::TLabel>(this, parent, "lbl" + stem, Data.Title(field), 8, top + 3, 330);
      title->SetFontStyle(ui::fsBold);
      auto* edit = Make<ui::TButtonEdit>(this, parent, field, 344, top, 130, 22);
      edit->SetReadOnly(true);
      // Button 0 opens the account dialog and the added button, index 1, clears the entry.
      // PickOrClear relies on these positions.
      edit->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
      edit->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear"});
      edit->ButtonsChanged();
      // The handler holds its own copy of the name and looks the field up at each click, so it
      // doesn't depend on the position of an entry in Fields while that vector still grows.
      const std::string name = field;
      edit->OnButtonClick = [this, name](ui::TComponent*, int index) { edtInvFinButtonClick(name, index); };
      ui::TLabel* desc = MakeCaptioned<ui::TLabel>(this, parent, "lbl" + stem + "Desc", kNoAccount, 482, top + 3, 270);
      desc->SetFontColor(ui::clNavy);
      Fields.push_back({field, title, edit, desc});
      top += 30;
    }
  }

  // The lists: code and description columns grey and fixed, account columns white with choose and clear.
  auto grid = [this](ui::TWinControl* parent, const std::string& name, db::TDataSource& ds, db::TMemData& m,
                     int left, int top, int width, int height) {
    ds.SetDataSet(&m);
    auto* g = Make<ui::TDBGrid>(this, parent, name, left, top, width, height);
    g->SetDataSource(&ds);
    g->ClearColumns();  // the columns are made below, not from the list's fields
    return g;
  };
  auto column = [](ui::TDBGrid* g, const std::string& field, const std::string& caption, bool account,
                   bool clearButton = true) {
    ui::TGridColumn* c = g->CreateColumn(field, caption, g->Name() + field);
    // Read-only cells keep the user from typing an account that doesn't exist; values arrive
    // through the button handlers, which write to the list itself.
    c->ReadOnly = true;
    if (account) {
      c->Kind = ui::TColumnKind::ckButton;
      c->Buttons = {{"", ui::TEditButtonKind::bkDown}};
      // Index 1 is the clear button here as on the edits. The descriptor column passes false, so
      // its handler can ignore the index.
      if (clearButton) c->Buttons.push_back({"X", ui::TEditButtonKind::bkText, true, true, "Clear"});
    } else {
      c->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = kListGrey; };
    }
    return c;
  };

  MakeCaptioned<ui::TLabel>(this, tsSalesExceptions, "lblSetExcBy", "Set Exceptions by:", 8, 12, 110);
  rbItemCat = MakeCaptioned<ui::TRadioButton>(this, tsSalesExceptions, "rbItemCat", "Item Category", 124, 10, 110);
  rbCustType = MakeCaptioned<ui::TRadioButton>(this, tsSalesExceptions, "rbCustType", "Customer Type", 240, 10, 120);
  rbItemCat->OnClick = [this](ui::TComponent*) { rbItemCatClick(); };
  rbCustType->OnClick = [this](ui::TComponent*) { rbCustTypeClick(); };
  // One set of columns serves both item categories and customer types; FillSales changes the
  // caption of the key column to suit.
  DefineList(memSalesExc, {"ICAT_CTYPE", "ICAT_CTYPE_DESC", "GL_SALES", "GL_SALES_DESC", "GL_COGS", "GL_COGS_DESC"});
  grdSalesExc = grid(tsSalesExceptions, "grdSalesExc", dsSalesExc, memSalesExc, 8, 36, 738, 368);
  grdSalesExc->AddBand("Exceptions to Sales & COGS Defaults");
  column(grdSalesExc, "ICAT_CTYPE", "Item Category", false);
  column(grdSalesExc, "ICAT_CTYPE_DESC", "Description", false);
  // The title is put together at the click from the current mode and row, for example "Sales for
  // Item Category: TOOLS (Income)".
  column(grdSalesExc, "GL_SALES", "Sales Account", true)->OnButtonClick = [this](ui::TGridColumn&, int index) {
    ListCellButtonClick(memSalesExc, "GL_SALES", "GL_SALES_DESC",
                        "Sales for " + ByCaption() + ": " + Cell(memSalesExc, "ICAT_CTYPE") + " (Income)", index, false);
  };
  column(grdSalesExc, "GL_SALES_DESC", "Description", false);
  column(grdSalesExc, "GL_COGS", "COGS Account", true)->OnButtonClick = [this](ui::TGridColumn&, int index) {
    ListCellButtonClick(memSalesExc, "GL_COGS", "GL_COGS_DESC",
                        "COGS for " + ByCaption() + ": " + Cell(memSalesExc, "ICAT_CTYPE") + " (Expense)", index, false);
  };
  column(grdSalesExc, "GL_COGS_DESC", "Description", false);

  DefineList(memPurchDesc, {"REFID1", "DESC_DESC", "FULL_ACCOUNT", "GL_DESC"});
  grdPurchDesc = grid(tsPurchExceptions, "grdPurchDesc", dsPurchDesc, memPurchDesc, 8, 40, 738, 364);
  grdPurchDesc->AddBand("Exceptions to Misc Purchases Default");
  column(grdPurchDesc, "REFID1", "Descriptor ID", true, false)->OnButtonClick = [this](ui::TGridColumn&, int) {
    colPurchDescDESCIDButtonClick();
  };
  column(grdPurchDesc, "DESC_DESC", "Description", false);
  column(grdPurchDesc, "FULL_ACCOUNT", "Expense Account", true)->OnButtonClick = [this](ui::TGridColumn&, int index) {
    ListCellButtonClick(memPurchDesc, "FULL_ACCOUNT", "GL_DESC",
                        "PO Receipt of " + Cell(memPurchDesc, "REFID1") + " (Expense/Asset)", index, true);
  };
  column(grdPurchDesc, "GL_DESC", "Description", false);
  btnPurchDescNew = MakeCaptioned<ui::TButton>(this, tsPurchExceptions, "btnPurchDescNew", "New", 8, 8, 75, 25);
  btnPurchDescNew->SetHint("Add new line");
  btnPurchDescNew->OnClick = [this](ui::TComponent*) { btnPurchDescNewClick(); };
  btnPurchDescDelete = MakeCaptioned<ui::TButton>(this, tsPurchExceptions, "btnPurchDescDelete", "Delete", 90, 8, 75,
                                                  25);
  btnPurchDescDelete->SetHint("Delete current line");
  btnPurchDescDelete->OnClick = [this](ui::TComponent*) { btnPurchDescDeleteClick(); };

  chkIncludeInactive = controls::Check(this, tsBanking, "chkIncludeInactive", "Include inactive accounts", 8, 8, false,
                                       200);
  chkIncludeInactive->OnClick = [this](ui::TComponent*) { chkIncludeInactiveClick(); };
  gbBank = MakeCaptioned<ui::TGroupBox>(this, tsBanking, "gbBank", "Bank Accounts", 8, 32, 740, 136);
  gbMerchant = MakeCaptioned<ui::TGroupBox>(this, tsBanking, "gbMerchant", "Merchant Accounts", 8, 172, 740, 124);
  gbCreditCard = MakeCaptioned<ui::TGroupBox>(this, tsBanking, "gbCreditCard", "Credit Card Accounts", 8, 300, 740,
                                              124);
  const std::vector<std::string> bankFields = {"BANKCODE", "GLACCOUNT", "GLACCT_INTEREST", "GLACCT_FEES",
                                               "GLACCT_MERCHFEES"};
  // All three bank lists get the same five fields although the merchant and credit card grids show
  // fewer. FillBanks and ReadLists can then treat them alike, and accounts in columns not shown
  // pass through to Data unchanged.
  for (db::TMemData* m : {&memBank, &memMerchant, &memCreditCard}) DefineList(*m, bankFields);
  grdBank = grid(gbBank, "grdBank", dsBank, memBank, 8, 18, 724, 110);
  grdMerchant = grid(gbMerchant, "grdMerchant", dsMerchant, memMerchant, 8, 18, 724, 98);
  grdCreditCard = grid(gbCreditCard, "grdCreditCard", dsCreditCard, memCreditCard, 8, 18, 724, 98);
  // One account column of a bank grid. TitleStart and TitleEnd enclose the bank code in the dialog
  // title, as in "Bank Charges: MAIN (Expense)".
  struct TBankColumn {
    ui::TDBGrid* Grid;
    const char *Field, *Caption, *TitleStart, *TitleEnd;
  };
  const TBankColumn bankColumns[] = {
      {grdBank, "GLACCOUNT", "Asset Account", "Bank Account: ", " (Asset)"},
      {grdBank, "GLACCT_INTEREST", "Interest Income", "Interest Income: ", " (Income)"},
      {grdBank, "GLACCT_FEES", "Bank Charges", "Bank Charges: ", " (Expense)"},
      {grdBank, "GLACCT_MERCHFEES", "Merchant Fees", "Merchant Fees: ", " (Expense)"},
      {grdMerchant, "GLACCOUNT", "Asset Account", "Merchant Account: ", " (Asset)"},
      {grdMerchant, "GLACCT_MERCHFEES", "Merchant Fees", "Merchant Fees: ", " (Expense)"},
      {grdCreditCard, "GLACCOUNT", "Liability Account", "Credit Card Account: ", " (Liability)"},
      {grdCreditCard, "GLACCT_FEES", "Credit Card Fees", "Credit Card Account: ", " (Expense)"},
  };
  for (ui::TDBGrid* g : {grdBank, grdMerchant, grdCreditCard}) {
    column(g, "BANKCODE", "Banking Account", false);
    for (const TBankColumn& b : bankColumns) {
      if (b.Grid != g) continue;
      // Picks the table behind this grid, so the handler edits the right list. The pointer leads
      // to a member of the window and stays valid.
      db::TMemData* list = g == grdBank ? &memBank : g == grdMerchant ? &memMerchant : &memCreditCard;
      const std::string field = b.Field, start = b.TitleStart, end = b.TitleEnd;
      column(g, field, b.Caption, true)->OnButtonClick = [this, list, field, start, end](ui::TGridColumn&, int i) {
        // Set at the click, whatever the dialog then returns. From then on chkIncludeInactiveClick
        // asks before it reloads the lists.
        BanksTouched = true;
        ListCellButtonClick(*list, field, "", start + Cell(*list, "BANKCODE") + end, i, false);
      };
    }
  }
}

// Returns null for an unknown name. The pointer leads into Fields and holds as long as that vector
// isn't changed; BuildPages is the one place here that adds to it.
const TGLMapField* TfrmMainGLMAP::FieldOf(const std::string& field) const {
  for (const TGLMapField& f : Fields)
    if (f.Field == field) return &f;
  return nullptr;
}

// A blank account shows the "no account selected" text whatever text was passed, so callers
// needn't handle that case.
void TfrmMainGLMAP::ShowAccount(const TGLMapField& f, const std::string& account, const std::string& text) {
  f.Edit->SetText(account);
  f.Description->SetCaption(base::Trim(account).empty() ? kNoAccount : text);
}

// Any mode other than "I" counts as customer type, as in SetUpWindow.
std::string TfrmMainGLMAP::ByCaption() const { return Data.MapBy == "I" ? "Item Category" : "Customer Type"; }

// Loads in a fixed order: layout and accounts first, then the former mapping mode, because
// LoadItemCat depends on it, then the lists, and last the snapshot for EntriesChanged.
void TfrmMainGLMAP::SetUpWindow() {
  Saved = BanksTouched = false;
  // One inventory setting stands for all three; the adjustments row takes the semi-finished place.
  const TGLMapField* semi = FieldOf("edtInvSemi");
  for (const char* hidden : {"edtInvSemi", "edtInvRaw"}) {
    const TGLMapField* f = FieldOf(hidden);
    for (ui::TControl* c : {static_cast<ui::TControl*>(f->Title), static_cast<ui::TControl*>(f->Edit),
                            static_cast<ui::TControl*>(f->Description)})
      c->SetVisible(false);
  }
  const TGLMapField* adj = FieldOf("edtInvAdj");
  adj->Title->SetTop(semi->Title->Top());
  adj->Edit->SetTop(semi->Edit->Top());
  adj->Description->SetTop(semi->Description->Top());
  // closeQuietly_ must be set before the run ends. No snapshot has been taken at that point, so
  // the close query would otherwise compare the entries with empty text and ask about changes.
  auto end = [this](const std::string& message) {
    ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    closeQuietly_ = true;
    EndRun();
  };
  try {
    // The table is looked for before it is queried, since a select on a missing table would raise
    // an error instead of giving this advice.
    if (!core::TableExists("JOBDATA2", "GLSTRUCTURE"))
      return end("The General Ledger account structure has not yet\rbeen defined for this company.\r\rPlease set "
                 "up the GL account structure\rbefore using this program.");
    if (!core::SelectFieldValue("select first 1 FULL_ACCOUNT from GLSTRUCTURE", "FULL_ACCOUNT"))
      return end("General Ledger accounts have not yet been set up\rfor this company.\r\rPlease set up the GL Chart "
                 "of Accounts\rbefore using this program.");
    ui::TCursorGuard wait;
    Data.Load(false);
    HelpTopicSuffix() = Data.LedgerType;
    ApplyLayout();
    for (const TGLMapField& f : Fields) {
      auto label = Data.Labels.find(f.Field);
      ShowAccount(f, Data.Account(f.Field), label == Data.Labels.end() ? std::string(kNoAccount) : label->second);
    }
    // An assignment table without rows turns on the proposals from the former mapping. The flag
    // must be known before the sales list is loaded below.
    FormerMappingMode = !core::SelectFieldValue("select first 1 GLTYPE from GLACCTASSIGN", "GLTYPE");
    if (FormerMappingMode) FormerMapping = ReadFormerMapping(Database);
    LoadPurchDesc();
    const bool byCategory = Data.MapBy == "I";
    // Checking the mode's button loads the list; a button already checked is loaded here.
    if ((byCategory ? rbItemCat : rbCustType)->Checked()) byCategory ? rbItemCatClick() : rbCustTypeClick();
    (byCategory ? rbItemCat : rbCustType)->SetChecked(true);
    // Proposals are laid over what was just shown and stay on screen only until the user saves.
    // Those for a field this window doesn't have are skipped.
    if (FormerMappingMode)
      for (const TProposedAccount& p : ProposeAccounts(FormerMapping))
        if (const TGLMapField* f = FieldOf(p.Field))
          ShowAccount(*f, p.Row->Account, AccountText(p.Row->Description, p.Row->AcctType));
    LoadBanks();
    // Taken after the proposals, so an untouched proposal doesn't count as a change and closing
    // asks nothing. The bank lists have their own snapshot from LoadBanks.
    shownEntries_ = EntriesText(false);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

// Turns the entries into one text for comparison, with a tab after each value, a newline after
// each row and a form feed after each list. A bank row with code MAIN, account 1000 and three
// blank fields gives MAIN, tab, 1000, four tabs, newline. With banks true it covers the three bank
// lists, otherwise the edits, the mode and the other two lists.
std::string TfrmMainGLMAP::EntriesText(bool banks) {
  std::string text;
  auto rows = [&text](db::TMemData& m) {
    // An open edit is posted first so that the text includes it.
    if (m.IsEditing()) m.Post();
    if (m.Active())
      for (int row = 0; row < m.RecordCount(); ++row) {
        for (int i = 0; i < m.FieldCount(); ++i) text += m.ValueAt(row, m.Fields(i)).AsString() + '\t';
        text += '\n';
      }
    // Added even for a closed or empty list, so rows of one list can't be mistaken for rows of the
    // next.
    text += '\f';
  };
  if (banks) {
    for (db::TMemData* m : {&memBank, &memMerchant, &memCreditCard}) rows(*m);
    return text;
  }
  for (const TGLMapField& f : Fields) text += f.Field + '=' + f.Edit->Text() + '\n';
  text += "MapBy=" + Data.MapBy + '\n';
  rows(memSalesExc);
  rows(memPurchDesc);
  return text;
}

// Compares contents and not clicks: an account changed and then set back to its first value counts
// as unchanged.
bool TfrmMainGLMAP::EntriesChanged() {
  return EntriesText(false) != shownEntries_ || EntriesText(true) != shownBanks_;
}

void TfrmMainGLMAP::ApplyLayout() {
  const ledger::TAcctAssignLayout l = Data.Layout();
  tsBanking->SetTabVisible(l.bankingTab);
  tsAP->SetTabVisible(l.apTab);
  tsAR->SetTabVisible(l.arTab);
  tsTransfer->SetTabVisible(l.transferTab);
  gbMerchant->SetVisible(l.merchants);
  gbCreditCard->SetVisible(l.creditCards);
  // In the reduced form the bank grid keeps just its code and account columns, the latter under
  // another caption.
  if (l.reducedBanks) {
    grdBank->ColumnByFieldName("GLACCOUNT")->SetCaption("Deposit Transfer Acct");
    for (const char* f : {"GLACCT_INTEREST", "GLACCT_FEES", "GLACCT_MERCHFEES"})
      grdBank->ColumnByFieldName(f)->SetVisible(false);
  }
  pnlARTransfer->SetVisible(l.arTransferPanel);
  // Closes the gap that the hidden AR panel would leave above the AP panel.
  if (!l.arTransferPanel) pnlAPTransfer->SetTop(pnlARTransfer->Top());
}

void TfrmMainGLMAP::LoadPurchDesc() {
  Data.LoadPurchaseExceptions();
  // Emptied first, because SetCells appends and a reload would otherwise double the rows.
  memPurchDesc.EmptyTable();
  for (const ledger::TPurchaseException& p : Data.Purchases)
    SetCells(memPurchDesc, {{"REFID1", p.refId}, {"DESC_DESC", p.descDesc}, {"FULL_ACCOUNT", p.account},
                            {"GL_DESC", p.glDesc}});
  memPurchDesc.First();
}

// Reads Data.MapBy, so the radio handlers set the mode before calling it. In former mapping mode
// proposals are worked into Data.Sales before the grid is filled.
void TfrmMainGLMAP::LoadItemCat() {
  Data.LoadSalesExceptions(Data.MapBy);
  if (FormerMappingMode) ProposeSalesExceptions(FormerMapping, Data.MapBy, Data.Sales);
  FillSales();
}

// Rebuilds the grid from Data.Sales and merges nothing, since the keys of the two modes are of
// different kinds.
void TfrmMainGLMAP::FillSales() {
  grdSalesExc->ColumnByFieldName("ICAT_CTYPE")->SetCaption(ByCaption());
  memSalesExc.EmptyTable();
  for (const ledger::TSalesException& s : Data.Sales)
    SetCells(memSalesExc, {{"ICAT_CTYPE", s.key}, {"ICAT_CTYPE_DESC", s.keyDesc}, {"GL_SALES", s.sales},
                           {"GL_SALES_DESC", s.salesDesc}, {"GL_COGS", s.cogs}, {"GL_COGS_DESC", s.cogsDesc}});
  memSalesExc.First();
}

void TfrmMainGLMAP::LoadBanks() {
  Data.LoadBankLists(chkIncludeInactive->Checked());
  FillBanks();
  shownBanks_ = EntriesText(true);  // the lists as stored: showing more or fewer banks changes nothing
}

// Pairs each list in Data with its table. ReadLists uses the same pairs the other way round and
// must change together with this one.
void TfrmMainGLMAP::FillBanks() {
  for (auto [list, table] : {std::pair{&Data.Banks, &memBank}, {&Data.Merchants, &memMerchant},
                             {&Data.CreditCards, &memCreditCard}}) {
    table->EmptyTable();
    for (const ledger::TBankAccounts& b : *list)
      SetCells(*table, {{"BANKCODE", b.bankCode}, {"GLACCOUNT", b.glAccount}, {"GLACCT_INTEREST", b.interest},
                        {"GLACCT_FEES", b.fees}, {"GLACCT_MERCHFEES", b.merchFees}});
    table->First();
  }
}

// Replaces the lists in Data with the rows now in the tables, so deleted rows disappear there too.
// Values are given by position and must follow the member order of the ledger structs.
void TfrmMainGLMAP::ReadLists() {
  // An open edit is posted before the loops move through the rows, so the last change is part of
  // what is read.
  for (db::TMemData* m : {&memSalesExc, &memPurchDesc, &memBank, &memMerchant, &memCreditCard})
    if (m->IsEditing()) m->Post();
  Data.Purchases.clear();
  for (memPurchDesc.First(); !memPurchDesc.Eof(); memPurchDesc.Next())
    Data.Purchases.push_back({Cell(memPurchDesc, "REFID1"), Cell(memPurchDesc, "DESC_DESC"),
                              Cell(memPurchDesc, "FULL_ACCOUNT"), Cell(memPurchDesc, "GL_DESC")});
  Data.Sales.clear();
  for (memSalesExc.First(); !memSalesExc.Eof(); memSalesExc.Next())
    Data.Sales.push_back({Cell(memSalesExc, "ICAT_CTYPE"), Cell(memSalesExc, "ICAT_CTYPE_DESC"),
                          Cell(memSalesExc, "GL_SALES"), Cell(memSalesExc, "GL_SALES_DESC"),
                          Cell(memSalesExc, "GL_COGS"), Cell(memSalesExc, "GL_COGS_DESC")});
  for (auto [list, table] : {std::pair{&Data.Banks, &memBank}, {&Data.Merchants, &memMerchant},
                             {&Data.CreditCards, &memCreditCard}}) {
    list->clear();
    // The second value is left empty because the bank tables have no column for it.
    for (table->First(); !table->Eof(); table->Next())
      list->push_back({Cell(*table, "BANKCODE"), "", Cell(*table, "GLACCOUNT"), Cell(*table, "GLACCT_INTEREST"),
                       Cell(*table, "GLACCT_FEES"), Cell(*table, "GLACCT_MERCHFEES")});
  }
}

// Serves the edits and the list cells alike. Returns true only when account and description hold a
// new value for the caller to store; on a refusal, a cancel or a clear of an empty entry both stay
// as they were. Any button other than 1 opens the dialog.
bool TfrmMainGLMAP::PickOrClear(const std::string& title, int button, std::string& account, std::string& description,
                                bool listCell, bool descriptorAccount) {
  if (button == 1) {
    if (base::Trim(account).empty()) {
      ui::MessageDlg("This setting has already been cleared - nothing to do.", ui::TMsgDlgType::mtInformation,
                     ui::mbOK);
      return false;
    }
    if (ui::MessageDlg("Clear this entry?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return false;
    account.clear();
    description = listCell ? "" : kNoAccount;
    return true;
  }
  TfrmSelGLAcct dialog(Database, this);
  dialog.Label3->SetCaption(title);
  // Accounts for purchase descriptors may not be the current or retained earnings account, so the
  // dialog leaves both out. This must come before ShowModal, which triggers the load.
  if (descriptorAccount) dialog.ExcludeCurrentEarnings = dialog.ExcludeRetainedEarnings = true;
  if (dialog.ShowModal() != ui::mrOk) return false;
  account = base::Trim(dialog.lblSelAcct->Caption());
  // A list cell takes the plain description, "Cash", while the label beside an edit also shows the
  // type, "Cash (Assets)".
  description = listCell ? base::Trim(dialog.lblSelDesc->Caption())
                         : AccountText(dialog.lblSelDesc->Caption(), dialog.lblSelType->Caption());
  return true;
}

// Handles the buttons of every account edit, not just the one in its name; BuildPages passes the
// field. The edit changes only when PickOrClear returns true.
void TfrmMainGLMAP::edtInvFinButtonClick(const std::string& field, int buttonIndex) {
  const TGLMapField* f = FieldOf(field);
  if (!f) return;
  std::string account = f->Edit->Text(), description = f->Description->Caption();
  if (PickOrClear(f->Title->Caption(), buttonIndex, account, description, false, false))
    ShowAccount(*f, account, description);
}

// Works on the list's current row. An empty descField means the list has no description column, as
// with the banks, and then the account alone is written.
void TfrmMainGLMAP::ListCellButtonClick(db::TMemData& list, const std::string& accountField,
                                        const std::string& descField, const std::string& title, int buttonIndex,
                                        bool descriptorAccount) {
  if (list.IsEmpty()) return;
  std::string account = Cell(list, accountField), description = descField.empty() ? "" : Cell(list, descField);
  if (!PickOrClear(title, buttonIndex, account, description, true, descriptorAccount)) return;
  if (!list.IsEditing()) list.Edit();
  list.FieldByName(accountField).SetAsString(account);
  if (!descField.empty()) list.FieldByName(descField).SetAsString(description);
  // Posted at once, so the row isn't left in edit state after the choice.
  list.Post();
}

// Runs the handler BuildPages gave that column of the bank grid, so the effect equals a click in
// the cell. An unknown field or a column without a handler does nothing.
void TfrmMainGLMAP::colBankGLButtonClick(const std::string& field, int buttonIndex) {
  ui::TGridColumn* c = grdBank->ColumnByFieldName(field);
  if (c && c->OnButtonClick) c->OnButtonClick(*c, buttonIndex);
}

// Writes ID and description together so they stay a pair. When the descriptor list was empty, OK
// still comes back and both become blank.
void TfrmMainGLMAP::colPurchDescDESCIDButtonClick() {
  if (memPurchDesc.IsEmpty()) return;
  TfrmSelDescriptor dialog(Database, this);
  if (dialog.ShowModal() != ui::mrOk) return;
  if (!memPurchDesc.IsEditing()) memPurchDesc.Edit();
  memPurchDesc.FieldByName("REFID1").SetAsString(base::Trim(dialog.lblSelAcct->Caption()));
  memPurchDesc.FieldByName("DESC_DESC").SetAsString(base::Trim(dialog.lblSelDesc->Caption()));
  memPurchDesc.Post();
}

// A row still being edited is posted before the new one is appended. The new row has a blank ID,
// and the focus goes to that column because its button is the way to fill it.
void TfrmMainGLMAP::btnPurchDescNewClick() {
  if (memPurchDesc.IsEditing()) memPurchDesc.Post();
  SetCells(memPurchDesc, {{"REFID1", ""}});
  memPurchDesc.Last();
  grdPurchDesc->SetFocusedColumn(grdPurchDesc->ColumnByFieldName("REFID1"));
}

void TfrmMainGLMAP::btnPurchDescDeleteClick() {
  if (memPurchDesc.IsEmpty()) return;
  if (ui::MessageDlg("Delete the exception for: " + Cell(memPurchDesc, "REFID1") + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    memPurchDesc.Delete();
}

// The mode is set first because LoadItemCat takes it from Data.MapBy.
void TfrmMainGLMAP::rbItemCatClick() {
  Data.MapBy = "I";
  LoadItemCat();
}

void TfrmMainGLMAP::rbCustTypeClick() {
  Data.MapBy = "C";
  LoadItemCat();
}

// Reloading replaces the bank lists with stored values, so once a bank account button has been
// clicked the user is asked first. Any answer but Yes puts the check box back and keeps the lists.
void TfrmMainGLMAP::chkIncludeInactiveClick() {
  if (puttingBack_) return;
  if (BanksTouched &&
      ui::MessageDlg(ledger::kToggleInactiveBanksQuestion,
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes) {
    // Setting the box from code can run this handler again. The flag makes that inner call return
    // at once instead of asking a second time.
    puttingBack_ = true;
    chkIncludeInactive->SetChecked(!chkIncludeInactive->Checked());
    puttingBack_ = false;
    return;
  }
  LoadBanks();
  if (grdBank->CanFocus()) grdBank->SetFocus();
}

// Brings up the page a refusal refers to. Any other non-empty name leads to Banking, and an empty
// one leaves the user where they are.
void TfrmMainGLMAP::ShowPage(const std::string& page) {
  if (page == "Purchasing, Exceptions") {
    pgMain->SetActivePage(tsPurchasing);
    pgPurchasing->SetActivePage(tsPurchExceptions);
  } else if (!page.empty()) {
    pgMain->SetActivePage(tsBanking);
  }
}

// Copies the screen into Data, checks, then writes. A refusal or a failed write returns with the
// window open, Saved still false and the entries on screen.
void TfrmMainGLMAP::btnSaveClick() {
  for (const TGLMapField& f : Fields) Data.Account(f.Field) = f.Edit->Text();
  ReadLists();
  // The check may ask a question while it runs. The callback shows the purchasing exceptions
  // first, so the user sees the rows in question when answering.
  const ledger::TAcctAssignRefusal refusal = Data.CheckForSave([this](const std::string& question) {
    ShowPage("Purchasing, Exceptions");
    return ui::MessageDlg(question, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  });
  // Copies the values Data holds after the check into the two hidden edits. A later save reads all
  // the edits again, so stale text there would go back into Data.
  for (const char* copy : {"edtInvSemi", "edtInvRaw"}) FieldOf(copy)->Edit->SetText(Data.Account(copy));
  if (!refusal.ok()) {
    ShowPage(refusal.page);
    // A declined question was the user's own answer, so no second message follows it.
    if (refusal.kind != ledger::TAcctAssignRefusal::rkDeclined)
      ui::MessageDlg(refusal.message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  try {
    ui::TCursorGuard wait;
    Data.Write();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  // Set before Close, because the close query lets a saved window go without asking.
  Saved = true;
  Close();
}

// The window is created by its class name. The string passed to the factory is ignored, as this
// window has one form only.
void RegisterAccountAssignmentsWindow() {
  RegisterReportWindow("TfrmMainGLMAP", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainGLMAP>(owner);
  });
}

}  // namespace brulrpt
