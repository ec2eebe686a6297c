#include "areas/ledger/setup/gl_acct_assign.h"

#include <exception>
#include <map>

#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The field entries in registry order (ids 0 to 33) with the page each sits on.
const std::pair<const char*, const char*> FieldPages[] = {
    {"edtInvFin", "Inventory"},         {"edtInvSemi", "Inventory"},       {"edtInvRaw", "Inventory"},
    {"edtInvAdj", "Inventory"},         {"edtSalesSales", "Sales"},        {"edtInvCOGS", "Sales"},
    {"edtSalesTaxLiab", "Sales"},       {"edtSalesFrt", "Sales"},          {"edtSalesShipExp", "Sales"},
    {"edtSalesPick", "Sales"},          {"edtServiceJobLabor", "Sales"},   {"edtSalesMiscExp", "Sales"},
    {"edtInvWIP", "Jobs"},              {"edtJobWIPVar", "Jobs"},          {"edtJobADL", "Jobs"},
    {"edtJobSUBCON", "Jobs"},           {"edtJobMISC", "Jobs"},            {"edtJobAFO", "Jobs"},
    {"edtMiscPurch", "Purchasing"},     {"edtPORNI", "Purchasing"},        {"edtPOVar", "Purchasing"},
    {"edtPOFrt", "Purchasing"},         {"edtPOTax", "Purchasing"},        {"edtARTransfer", "ARTransfer"},
    {"edtAPTransfer", "APTransfer"},    {"edtAcctgAR", "AR"},              {"edtARTax", "AR"},
    {"edtAcctgARDisc", "AR"},           {"edtCustDep", "AR"},              {"edtAcctgAP", "AP"},
    {"edtAPTax", "AP"},                 {"edtAPDisc", "AP"},               {"edtAcctgCE", "Earnings"},
    {"edtAcctgRE", "Earnings"},
};

const ui::TColor GridGrey = ui::TColor(237 | (236 << 8) | (233 << 16));

void Define(db::TMemData& m, const std::vector<std::pair<std::string, int>>& fields) {
  m.Close();
  m.FieldDefs.Clear();
  for (const auto& [name, size] : fields) m.FieldDefs.Add(name, db::TFieldType::ftString, size);
  m.CreateDataSet();
}

std::string Str(db::TDataSet& d, const char* field) { return base::Trim(d.FieldByName(field).AsString()); }

}  // namespace

TfrmGLAcctAssign::TfrmGLAcctAssign(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLAcctAssign");
  SetCaption("Account Assignments");
  SetBounds(0, 0, 860, 560);
  Loading = true;
  BuildControls();
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  try {
    Open();
  } catch (...) {
    Loading = false;
    throw;
  }
  Loading = false;
}

TfrmGLAcctAssign::~TfrmGLAcctAssign() {
  for (db::TMemData* m : {&memSalesExc, &memPurchExc, &memBank, &memCreditCard, &memMerchant})
    if (m->Active()) {
      if (m->IsEditing()) m->Cancel();
      m->Close();
    }
}

void TfrmGLAcctAssign::BuildControls() {
  pgMain = new ui::TPageControl(this);
  pgMain->SetName("pgMain");
  pgMain->SetParent(this);
  pgMain->SetBounds(8, 8, 840, 480);
  tsInventory = pgMain->AddPage("Inventory", "tsInventory");
  tsSales = pgMain->AddPage("Sales", "tsSales");
  tsJobs = pgMain->AddPage("Jobs", "tsJobs");
  tsPurchasing = pgMain->AddPage("Purchasing", "tsPurchasing");
  tsAR = pgMain->AddPage("AR", "tsAR");
  tsAP = pgMain->AddPage("AP", "tsAP");
  tsEarnings = pgMain->AddPage("Earnings", "tsEarnings");
  tsTransfer = pgMain->AddPage("Transfer", "tsTransfer");
  tsBanking = pgMain->AddPage("Banking", "tsBanking");
  tsItemCategories = pgMain->AddPage("Item Categories", "tsItemCategories");
  pnlARTransfer = coreui::MakePanel(this, tsTransfer, "pnlARTransfer", ui::TAlign::alNone, 0);
  pnlARTransfer->SetBounds(0, 0, 820, 40);
  pnlAPTransfer = coreui::MakePanel(this, tsTransfer, "pnlAPTransfer", ui::TAlign::alNone, 0);
  pnlAPTransfer->SetBounds(0, 44, 820, 40);

  std::map<std::string, ui::TWinControl*> parents = {
      {"Inventory", tsInventory}, {"Sales", tsSales},        {"Jobs", tsJobs},
      {"Purchasing", tsPurchasing}, {"AR", tsAR},           {"AP", tsAP},
      {"Earnings", tsEarnings},   {"ARTransfer", pnlARTransfer}, {"APTransfer", pnlAPTransfer}};
  std::map<std::string, int> rows;
  int id = 0;
  for (const auto& [field, page] : FieldPages) {
    ui::TWinControl* parent = parents[page];
    const int top = 8 + 26 * rows[page]++;
    const TGLAssignType* type = FindGLAssignType(field);
    coreui::MakeLabel(this, parent, std::string("lblT") + (field + 3), type->title, 8, top + 3, 300);
    auto* edit = new ui::TButtonEdit(this);
    edit->SetName(field);
    edit->SetParent(parent);
    edit->SetBounds(312, top, 140, 22);
    // The first button drops the lookup down, the second clears the field.
    edit->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
    edit->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear"});
    edit->OnButtonClick = [this](ui::TComponent* sender, int index) { edtInvFinButtonClick(sender, index); };
    ui::TLabel* label =
        coreui::MakeLabel(this, parent, std::string("lblD") + (field + 3), "no account selected", 460, top + 3, 360);
    Entries.push_back({id++, edit, label});
  }

  auto grid = [&](ui::TWinControl* parent, const std::string& name, db::TDataSource& ds, db::TMemData& m, int top) {
    ds.SetDataSet(&m);
    auto* g = new ui::TDBGrid(this);
    g->SetName(name);
    g->SetParent(parent);
    g->SetBounds(8, top, 810, 440 - top);
    g->SetDataSource(&ds);
    g->SetColor(GridGrey);
    return g;
  };
  Define(memSalesExc, {{"ICAT_CTYPE", 20}, {"ICAT_CTYPE_DESC", 50}, {"GL_SALES", 40}, {"GL_SALES_DESC", 50},
                       {"GL_COGS", 40}, {"GL_COGS_DESC", 50}});
  Define(memPurchExc, {{"REFID1", 50}, {"DESC_DESC", 60}, {"FULL_ACCOUNT", 40}, {"GL_DESC", 50}});
  for (db::TMemData* m : {&memBank, &memCreditCard, &memMerchant})
    Define(*m, {{"BANKCODE", 30}, {"BACC_ACTIVE", 1}, {"GLACCOUNT", 40}, {"GLACCT_INTEREST", 40},
                {"GLACCT_FEES", 40}, {"GLACCT_MERCHFEES", 40}});

  rbItemCat = new ui::TRadioButton(this);
  rbItemCat->SetName("rbItemCat");
  rbItemCat->SetParent(tsSales);
  rbItemCat->SetCaption("Item Category");
  rbItemCat->SetBounds(120, 222, 110, 20);
  rbItemCat->OnClick = [this](ui::TComponent*) { rbItemCatClick(); };
  rbCustType = new ui::TRadioButton(this);
  rbCustType->SetName("rbCustType");
  rbCustType->SetParent(tsSales);
  rbCustType->SetCaption("Customer Type");
  rbCustType->SetBounds(240, 222, 120, 20);
  rbCustType->OnClick = [this](ui::TComponent*) { rbCustTypeClick(); };
  coreui::MakeLabel(this, tsSales, "lblSetExcBy", "Set Exceptions by:", 8, 224, 110);
  grdSalesExc = grid(tsSales, "grdSalesExc", dsSalesExc, memSalesExc, 248);
  grdSalesExc->AddBand("Exceptions to Sales & COGS Defaults");
  grdSalesExc->CreateColumn("ICAT_CTYPE", "Item Category", "grdSalesExcICAT_CTYPE")->ReadOnly = true;
  grdSalesExc->CreateColumn("ICAT_CTYPE_DESC", "Description", "grdSalesExcICAT_CTYPE_DESC")->ReadOnly = true;
  ui::TGridColumn* colSales = grdSalesExc->CreateColumn("GL_SALES", "Sales Account", "grdSalesExcGL_SALES");
  grdSalesExc->CreateColumn("GL_SALES_DESC", "Description", "grdSalesExcGL_SALES_DESC")->ReadOnly = true;
  ui::TGridColumn* colCogs = grdSalesExc->CreateColumn("GL_COGS", "COGS Account", "grdSalesExcGL_COGS");
  grdSalesExc->CreateColumn("GL_COGS_DESC", "Description", "grdSalesExcGL_COGS_DESC")->ReadOnly = true;

  grdPurchExc = grid(tsPurchasing, "grdPurchExc", dsPurchExc, memPurchExc, 170);
  grdPurchExc->AddBand(
      "Exceptions to Misc Purchases Default  (Expense/Asset GL account for PO Receipt of Descriptors)");
  grdPurchExc->CreateColumn("REFID1", "Descriptor ID", "grdPurchExcREFID1");
  grdPurchExc->CreateColumn("DESC_DESC", "Description", "grdPurchExcDESC_DESC")->ReadOnly = true;
  ui::TGridColumn* colPurch = grdPurchExc->CreateColumn("FULL_ACCOUNT", "Expense Account", "grdPurchExcFULL_ACCOUNT");
  grdPurchExc->CreateColumn("GL_DESC", "Description", "grdPurchExcGL_DESC")->ReadOnly = true;
  btnPurchDescNew = coreui::MakeButton(this, tsPurchasing, "btnPurchDescNew", "&New", "", 8, 142, 75);
  btnPurchDescDelete = coreui::MakeButton(this, tsPurchasing, "btnPurchDescDelete", "&Delete", "", 90, 142, 75);
  btnPurchDescCancel = coreui::MakeButton(this, tsPurchasing, "btnPurchDescCancel", "&Cancel", "", 172, 142, 75);
  btnPurchDescNew->OnClick = [this](ui::TComponent*) { btnPurchDescNewClick(); };
  btnPurchDescDelete->OnClick = [this](ui::TComponent*) { btnPurchDescDeleteClick(); };
  btnPurchDescCancel->OnClick = [this](ui::TComponent*) { btnPurchDescCancelClick(); };

  chkIncludeInactive = new ui::TCheckBox(this);
  chkIncludeInactive->SetName("chkIncludeInactive");
  chkIncludeInactive->SetParent(tsBanking);
  chkIncludeInactive->SetCaption("Include inactive accounts");
  chkIncludeInactive->SetBounds(8, 4, 200, 20);
  chkIncludeInactive->OnClick = [this](ui::TComponent*) { chkIncludeInactiveClick(); };
  pgBanking = new ui::TPageControl(this);
  pgBanking->SetName("pgBanking");
  pgBanking->SetParent(tsBanking);
  pgBanking->SetBounds(0, 28, 830, 420);
  tsBankAccounts = pgBanking->AddPage("Bank Accounts", "tsBankAccounts");
  tsCreditCards = pgBanking->AddPage("Credit Cards", "tsCreditCards");
  tsMerchants = pgBanking->AddPage("Merchant Accounts", "tsMerchants");
  auto bankGrid = [&](ui::TWinControl* parent, const std::string& name, db::TDataSource& ds, db::TMemData& m,
                      const std::vector<std::string>& captions) {
    ui::TDBGrid* g = grid(parent, name, ds, m, 8);
    const char* fields[] = {"BANKCODE", "BACC_ACTIVE", "GLACCOUNT", "GLACCT_INTEREST", "GLACCT_FEES",
                            "GLACCT_MERCHFEES"};
    for (size_t i = 0; i < 6; ++i) {
      ui::TGridColumn* c = g->CreateColumn(fields[i], captions[i], name + fields[i]);
      c->ReadOnly = i < 2 || captions[i] == "not used";
      c->SetWidth(i < 2 ? 110 : 130);
    }
    return g;
  };
  grdBank = bankGrid(tsBankAccounts, "grdBank", dsBank, memBank,
                     {"Banking Account", "Active", "Asset Account", "Interest Income", "Bank Charges (Expense)",
                      "Merchant Fees (COGS)"});
  grdCreditCard = bankGrid(tsCreditCards, "grdCreditCard", dsCreditCard, memCreditCard,
                           {"Banking Account", "Active", "Liability Account", "not used", "Credit Card Fees (Expense)",
                            "not used"});
  grdMerchant = bankGrid(tsMerchants, "grdMerchant", dsMerchant, memMerchant,
                         {"Banking Account", "Active", "Asset Account", "not used", "not used",
                          "Merchant Fees (Expense)"});

  ColumnEntries = {
      {34, &memPurchExc, colPurch, "FULL_ACCOUNT", "GL_DESC", ""},
      {35, &memSalesExc, colSales, "GL_SALES", "GL_SALES_DESC", "I"},
      {36, &memSalesExc, colCogs, "GL_COGS", "GL_COGS_DESC", "C"},
      {37, &memBank, grdBank->ColumnByFieldName("GLACCOUNT"), "GLACCOUNT", "", ""},
      {38, &memBank, grdBank->ColumnByFieldName("GLACCT_INTEREST"), "GLACCT_INTEREST", "", ""},
      {39, &memBank, grdBank->ColumnByFieldName("GLACCT_FEES"), "GLACCT_FEES", "", ""},
      {40, &memBank, grdBank->ColumnByFieldName("GLACCT_MERCHFEES"), "GLACCT_MERCHFEES", "", ""},
      {41, &memCreditCard, grdCreditCard->ColumnByFieldName("GLACCOUNT"), "GLACCOUNT", "", ""},
      {42, &memCreditCard, grdCreditCard->ColumnByFieldName("GLACCT_FEES"), "GLACCT_FEES", "", ""},
      {43, &memMerchant, grdMerchant->ColumnByFieldName("GLACCOUNT"), "GLACCOUNT", "", ""},
      {44, &memMerchant, grdMerchant->ColumnByFieldName("GLACCT_MERCHFEES"), "GLACCT_MERCHFEES", "", ""},
  };

  for (const TGLEntry& e : Entries) {
    auto* lookup = ui::Create<TFrmPopDrpGLCodeLookGLAA>(this);
    lookup->EntryId = e.id;
    lookup->SetDropDownOnNoMatch(true);
    // The label names the account whether it was chosen from the list or typed in full.
    lookup->BindControl(
        e.edit,
        [this, lookup, e](coreui::TFrmPopDrpSQLLookup&, bool found) {
          if (Loading || !found || !base::SameText(lookup->GetGLAccount(), base::Trim(e.edit->Text()))) return;
          e.label->SetCaption(lookup->GetDescription() + " (" + lookup->GetAccountType() + ")");
        },
        [this, lookup, e](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
          if (Loading || result != ui::mrOk) return;
          e.edit->SetText(lookup->GetGLAccount());
          e.label->SetCaption(lookup->GetDescription() + " (" + lookup->GetAccountType() + ")");
        });
    Lookups.push_back(lookup);
  }
  // The grids are grey but for the columns the user fills in.
  auto editable = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = ui::clWindow; };
  grdPurchExc->FindColumn("grdPurchExcREFID1")->OnCustomDrawCell = editable;
  for (const TGLEntryCol& c : ColumnEntries) {
    c.column->OnCustomDrawCell = editable;
    // The drop-down button first, the clear button second; the lookup passes every click on to this handler.
    c.column->Kind = ui::TColumnKind::ckButton;
    c.column->Buttons = {{"", ui::TEditButtonKind::bkDown}, {"X", ui::TEditButtonKind::bkText, true, true, "Clear"}};
    c.column->OnButtonClick = [this, c](ui::TGridColumn&, int index) {
      if (index == 1) grdPurchExcFULL_ACCOUNTButtonClick(c);
    };
    auto* lookup = ui::Create<TFrmPopDrpGLCodeLookGLAA>(this);
    lookup->EntryId = c.id;
    lookup->SetCaption("Select " + c.column->Caption());
    lookup->SetDropDownOnNoMatch(true);
    if (!c.typeFilter.empty()) lookup->SetAccountType(c.typeFilter);
    if (c.id == 34) lookup->SetExcludeEarningsAccounts(true);
    lookup->BindTreeListColumn(c.column, {}, [this, lookup, c](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
      if (Loading || result != ui::mrOk) return;
      if (!c.table->IsEditing()) c.table->Edit();
      if (!c.descriptionField.empty()) c.table->FieldByName(c.descriptionField).SetAsString(lookup->GetDescription());
      if (c.id >= 37) BankChanged = true;
    });
    Lookups.push_back(lookup);
  }

  DescriptorLookup = ui::Create<coreui::TFrmPopDrpDescriptorActiveOnly>(this);
  DescriptorLookup->SetDropDownOnNoMatch(true);
  DescriptorLookup->BindTreeListColumn(grdPurchExc->FindColumn("grdPurchExcREFID1"), {},
                                       [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
                                         if (Loading || result != ui::mrOk) return;
                                         if (!memPurchExc.IsEditing()) memPurchExc.Edit();
                                         memPurchExc.FieldByName("DESC_DESC").SetAsString(
                                             DescriptorLookup->GetDescription());
                                       });
  // Leaving a grid stores its pending edit.
  for (auto [g, m] : {std::pair{grdPurchExc, &memPurchExc}, {grdSalesExc, &memSalesExc}, {grdBank, &memBank},
                      {grdCreditCard, &memCreditCard}, {grdMerchant, &memMerchant}})
    g->OnExit = [m](ui::TComponent*) {
      if (m->IsEditing()) m->Post();
    };

  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 680, 500, 80);
  btnExit = coreui::MakeButton(this, this, "btnExit", "E&xit", "", 768, 500, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnExit->OnClick = [this](ui::TComponent*) { btnExitClick(); };
}

ui::TButtonEdit* TfrmGLAcctAssign::Field(const std::string& name) const {
  for (const TGLEntry& e : Entries)
    if (e.edit->Name() == name) return e.edit;
  return nullptr;
}

ui::TLabel* TfrmGLAcctAssign::FieldLabel(const std::string& name) const {
  for (const TGLEntry& e : Entries)
    if (e.edit->Name() == name) return e.label;
  return nullptr;
}

void TfrmGLAcctAssign::Open() {
  // One inventory account stands for all three.
  for (const char* hidden : {"edtInvSemi", "edtInvRaw"}) {
    Field(hidden)->SetVisible(false);
    FieldLabel(hidden)->SetVisible(false);
    if (ui::TControl* title = dynamic_cast<ui::TControl*>(FindComponent(std::string("lblT") + (hidden + 3))))
      title->SetVisible(false);
  }
  const int freed = Field("edtInvSemi")->Top();
  Field("edtInvAdj")->SetTop(freed);
  FieldLabel("edtInvAdj")->SetTop(freed + 3);
  if (auto* t = dynamic_cast<ui::TControl*>(FindComponent("lblTInvAdj"))) t->SetTop(freed + 3);

  if (!core::TableExists("JOBDATA2", "GLSTRUCTURE")) {
    ui::MessageDlg("The General Ledger account structure has not yet\rbeen defined for this company.\r\rPlease set "
                   "up the GL account structure\rbefore using this program.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    MustClose = true;
    return;
  }
  if (!core::SelectFieldValue("select first 1 full_account from glstructure", "FULL_ACCOUNT")) {
    ui::MessageDlg("General Ledger accounts have not yet been set up\rfor this company.\r\rPlease set up the GL "
                   "Chart of Accounts\rbefore using this program.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    MustClose = true;
    return;
  }
  Data.Load(false);
  ApplyLayout();
  for (const TGLEntry& e : Entries) {
    e.edit->SetText(Data.Account(e.edit->Name()));
    auto it = Data.Labels.find(e.edit->Name());
    e.label->SetCaption(it == Data.Labels.end() || Data.Account(e.edit->Name()).empty() ? "no account selected"
                                                                                          : it->second);
  }
  FillTables();
}

void TfrmGLAcctAssign::ApplyLayout() {
  const TAcctAssignLayout l = Data.Layout();
  tsBanking->SetTabVisible(l.bankingTab);
  tsCreditCards->SetTabVisible(l.creditCards);
  tsMerchants->SetTabVisible(l.merchants);
  if (l.reducedBanks) {
    ui::TGridColumn* c = grdBank->ColumnByFieldName("GLACCOUNT");
    c->SetCaption("Deposit Transfer Acct");
    c->SetWidth(160);
    for (const char* f : {"GLACCT_INTEREST", "GLACCT_FEES", "GLACCT_MERCHFEES"})
      grdBank->ColumnByFieldName(f)->SetVisible(false);
  }
  tsAP->SetTabVisible(l.apTab);
  tsAR->SetTabVisible(l.arTab);
  tsTransfer->SetTabVisible(l.transferTab);
  pnlARTransfer->SetVisible(l.arTransferPanel);
  if (!l.arTransferPanel) pnlAPTransfer->SetTop(pnlARTransfer->Top());
  tsItemCategories->SetTabVisible(false);
}

void TfrmGLAcctAssign::FillTables() {
  memPurchExc.EmptyTable();
  for (const TPurchaseException& p : Data.Purchases) {
    memPurchExc.Append();
    memPurchExc.FieldByName("REFID1").SetAsString(p.refId);
    memPurchExc.FieldByName("DESC_DESC").SetAsString(p.descDesc);
    memPurchExc.FieldByName("FULL_ACCOUNT").SetAsString(p.account);
    memPurchExc.FieldByName("GL_DESC").SetAsString(p.glDesc);
    memPurchExc.Post();
  }
  rbItemCat->SetChecked(Data.MapBy == "I");
  rbCustType->SetChecked(Data.MapBy != "I");
  FillSales();
  FillBanks();
}

void TfrmGLAcctAssign::FillSales() {
  const bool saved = Loading;
  Loading = true;
  grdSalesExc->FindColumn("grdSalesExcICAT_CTYPE")->SetCaption(Data.MapBy == "I" ? "Item Category" : "Customer Type");
  memSalesExc.EmptyTable();
  for (const TSalesException& s : Data.Sales) {
    memSalesExc.Append();
    memSalesExc.FieldByName("ICAT_CTYPE").SetAsString(s.key);
    memSalesExc.FieldByName("ICAT_CTYPE_DESC").SetAsString(s.keyDesc);
    memSalesExc.FieldByName("GL_SALES").SetAsString(s.sales);
    memSalesExc.FieldByName("GL_SALES_DESC").SetAsString(s.salesDesc);
    memSalesExc.FieldByName("GL_COGS").SetAsString(s.cogs);
    memSalesExc.FieldByName("GL_COGS_DESC").SetAsString(s.cogsDesc);
    memSalesExc.Post();
  }
  memSalesExc.First();
  Loading = saved;
}

void TfrmGLAcctAssign::FillBanks() {
  const bool saved = Loading;
  Loading = true;
  for (auto [list, table] : {std::pair{&Data.Banks, &memBank}, {&Data.CreditCards, &memCreditCard},
                             {&Data.Merchants, &memMerchant}}) {
    table->EmptyTable();
    for (const TBankAccounts& b : *list) {
      table->Append();
      table->FieldByName("BANKCODE").SetAsString(b.bankCode);
      table->FieldByName("BACC_ACTIVE").SetAsString(b.active);
      table->FieldByName("GLACCOUNT").SetAsString(b.glAccount);
      table->FieldByName("GLACCT_INTEREST").SetAsString(b.interest);
      table->FieldByName("GLACCT_FEES").SetAsString(b.fees);
      table->FieldByName("GLACCT_MERCHFEES").SetAsString(b.merchFees);
      table->Post();
    }
    table->First();
  }
  BankChanged = false;
  Loading = saved;
}

void TfrmGLAcctAssign::PostPending() {
  for (db::TMemData* m : {&memSalesExc, &memPurchExc, &memBank, &memCreditCard, &memMerchant})
    if (m->Active() && m->IsEditing()) m->Post();
}

void TfrmGLAcctAssign::ReadTables() {
  Data.Purchases.clear();
  for (memPurchExc.First(); !memPurchExc.Eof(); memPurchExc.Next())
    Data.Purchases.push_back({Str(memPurchExc, "REFID1"), Str(memPurchExc, "DESC_DESC"),
                              Str(memPurchExc, "FULL_ACCOUNT"), Str(memPurchExc, "GL_DESC")});
  Data.Sales.clear();
  for (memSalesExc.First(); !memSalesExc.Eof(); memSalesExc.Next())
    Data.Sales.push_back({Str(memSalesExc, "ICAT_CTYPE"), Str(memSalesExc, "ICAT_CTYPE_DESC"),
                          Str(memSalesExc, "GL_SALES"), Str(memSalesExc, "GL_SALES_DESC"), Str(memSalesExc, "GL_COGS"),
                          Str(memSalesExc, "GL_COGS_DESC")});
  for (auto [list, table] : {std::pair{&Data.Banks, &memBank}, {&Data.CreditCards, &memCreditCard},
                             {&Data.Merchants, &memMerchant}}) {
    list->clear();
    for (table->First(); !table->Eof(); table->Next())
      list->push_back({Str(*table, "BANKCODE"), Str(*table, "BACC_ACTIVE"), Str(*table, "GLACCOUNT"),
                       Str(*table, "GLACCT_INTEREST"), Str(*table, "GLACCT_FEES"), Str(*table, "GLACCT_MERCHFEES")});
  }
}

void TfrmGLAcctAssign::ShowPage(const std::string& page) {
  if (page == "Bank Accounts" || page == "Credit Cards" || page == "Merchant Accounts") {
    pgMain->SetActivePage(tsBanking);
    pgBanking->SetActivePage(page == "Bank Accounts" ? tsBankAccounts : page == "Credit Cards" ? tsCreditCards
                                                                                               : tsMerchants);
  } else if (!page.empty()) {
    pgMain->SetActivePage(tsPurchasing);
  }
}

void TfrmGLAcctAssign::btnSaveClick() {
  PostPending();
  Field("edtInvSemi")->SetText(Field("edtInvFin")->Text());
  Field("edtInvRaw")->SetText(Field("edtInvFin")->Text());
  for (const TGLEntry& e : Entries) Data.Account(e.edit->Name()) = e.edit->Text();
  ReadTables();
  const TAcctAssignRefusal refusal = Data.CheckForSave([this](const std::string& question) {
    ShowPage("Purchasing, Exceptions");
    return ui::MessageDlg(question, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  });
  if (!refusal.ok()) {
    ShowPage(refusal.page);
    if (refusal.kind != TAcctAssignRefusal::rkDeclined)
      ui::MessageDlg(refusal.message,
                     refusal.kind == TAcctAssignRefusal::rkError ? ui::TMsgDlgType::mtError : ui::TMsgDlgType::mtWarning,
                     ui::mbOK);
    return;
  }
  try {
    // The SQL-wait cursor stays until the person has read that the changes are saved.
    const ui::TCursorGuard wait(ui::crSQLWait);
    Data.Write();
    CloseWithoutAsking = true;
    ui::MessageDlg("Your changes have been successfully saved.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An unexpected error caused the posting of your changes to fail.\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  Close();
}

void TfrmGLAcctAssign::btnExitClick() {
  PostPending();
  Close();
}

bool TfrmGLAcctAssign::FormCloseQuery() {
  if (CloseWithoutAsking) return true;
  return ui::MessageDlg("Exit without saving any changes?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
         ui::mrYes;
}

void TfrmGLAcctAssign::rbItemCatClick() {
  if (Loading) return;
  if (memSalesExc.IsEditing()) memSalesExc.Post();
  Data.LoadSalesExceptions("I");
  FillSales();
}

void TfrmGLAcctAssign::rbCustTypeClick() {
  if (Loading) return;
  if (memSalesExc.IsEditing()) memSalesExc.Post();
  Data.LoadSalesExceptions("C");
  FillSales();
}

void TfrmGLAcctAssign::chkIncludeInactiveClick() {
  if (Loading) return;
  if (BankChanged &&
      ui::MessageDlg(kToggleInactiveBanksQuestion,
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes) {
    Loading = true;
    chkIncludeInactive->SetChecked(!chkIncludeInactive->Checked());
    Loading = false;
    return;
  }
  Data.LoadBankLists(chkIncludeInactive->Checked());
  FillBanks();
}

void TfrmGLAcctAssign::edtInvFinButtonClick(ui::TComponent* sender, int buttonIndex) {
  if (buttonIndex != 1) return;
  for (const TGLEntry& e : Entries)
    if (e.edit == sender) {
      e.edit->SetText("");
      e.label->SetCaption("no account selected");
    }
}

void TfrmGLAcctAssign::grdPurchExcFULL_ACCOUNTButtonClick(const TGLEntryCol& entry) {
  if (!entry.table->IsEditing()) entry.table->Edit();
  entry.table->FieldByName(entry.accountField).SetAsString("");
  if (!entry.descriptionField.empty()) entry.table->FieldByName(entry.descriptionField).SetAsString("");
  if (entry.id >= 37) BankChanged = true;
}

void TfrmGLAcctAssign::btnPurchDescNewClick() {
  if (memPurchExc.IsEditing()) memPurchExc.Post();
  memPurchExc.Append();
}

void TfrmGLAcctAssign::btnPurchDescDeleteClick() {
  if (memPurchExc.IsEditing() && !(memPurchExc.State() == db::TDataSetState::dsInsert)) memPurchExc.Post();
  if (memPurchExc.IsEmpty() || (memPurchExc.State() == db::TDataSetState::dsInsert)) return;
  if (ui::MessageDlg("Delete the exception for: " + Str(memPurchExc, "REFID1") + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    memPurchExc.Delete();
}

void TfrmGLAcctAssign::btnPurchDescCancelClick() {
  if (memPurchExc.IsEditing()) memPurchExc.Cancel();
}

void ShowAccountAssignments() {
  if (coreui::TVyxForm::ActivateInstance<TfrmGLAcctAssign>()) return;
  auto* screen = coreui::TVyxForm::CreateSingleInstance<TfrmGLAcctAssign>();
  if (screen->MustClose) {
    screen->CloseWithoutAsking = true;
    screen->Close();
    return;
  }
  screen->Show();
}

}  // namespace ledger
