/*
 * Builds and runs the purchase invoice screen: a list page over a database query, and a detail
 * page that either shows a stored invoice or takes a new one. The flag Entering decides which:
 * while it is set, header and lines come from the Entry object, otherwise from the invoice
 * selected in the list. Controls pass typed values to Entry, which does the arithmetic and
 * matching, and ShowHeader, ShowLines and UpdateButtons then copy the result back to the screen.
 * The flag loading_ is raised while code fills controls, so that their change handlers don't take
 * the filling for typing. A new entry starts with a unique number, needs a supplier before terms
 * or shipping lines, and ends by update, cancel or a refused supplier.
 */
#include "areas/purchasing/invoices/po_invoice_screen.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/invoices/ship_line_dialog.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "areas/items/descriptors/descriptors.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/inventory/entry/change_inv_cost.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

// Builds every control in code, then loads the suppliers and the first list. The order matters:
// handlers and refresh calls use controls and datasets made earlier, so RefreshList and
// UpdateButtons come last, when both grids and all buttons exist.
TfrmPOINV::TfrmPOINV(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPOINV");
  SetCaption("PO Invoices");
  SetBounds(0, 0, 1000, 640);
  // Read once per screen. It decides which set of status boxes the list page shows, which of them
  // RefreshList insists on, and which kind of list query is built.
  LedgerTypeG = core::RoutineFirstText("select first 1 LEDGERTYPE from GLSETUP") == "G";
  HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  // Takes a pointer to a member function, so each button calls a method that other code can call
  // too. The click pointer is captured by value because this lambda's own parameters are gone when
  // the button is pressed.
  auto button = [&](const std::string& name, const std::string& caption, int left, auto click) {
    ui::TButton* b = coreui::MakeButton(this, buttons, name, caption, "", left, 8);
    b->OnClick = [this, click](ui::TComponent*) { (this->*click)(); };
    return b;
  };
  btnAdd = button("btnAdd", "&New", 8, &TfrmPOINV::btnAddClick);
  btnupdate = button("btnupdate", "&Update", 100, &TfrmPOINV::btnupdateClick);
  bbnDelete = button("bbnDelete", "Re&verse", 192, &TfrmPOINV::bbnDeleteClick);
  btnCancel = button("btnCancel", "&Cancel     ", 284, &TfrmPOINV::btnCancelClick);
  bbnPrintList = coreui::MakeButton(this, buttons, "bbnPrintList", "Out&put  ", "", 376, 8);
  bbnPrintList->OnClick = [this](ui::TComponent*) {
    // Output covers the list grid only, so the handler does nothing on the detail page, in line
    // with the enabling in UpdateButtons.
    if (PageControl1->ActivePage() == tbsList) coreui::ShowGridOutputMenu("Purchase Invoice", grdList, bbnPrintList);
  };
  bbnSearch = coreui::MakeButton(this, buttons, "bbnSearch", "&Refresh", "", 468, 8);
  bbnSearch->OnClick = [this](ui::TComponent*) { RefreshList(); };
  btnLink = coreui::MakeButton(this, buttons, "btnLink", "&Links", "", 560, 8);
  btnExit = button("btnExit", "Cl&ose", 900, &TfrmPOINV::btnExitClick);
  PopupLink = ui::Create<ui::TPopupMenu>(this);
  PopupLink->SetName("PopupLink");
  // Makes one entry of the links menu. The actions look up the current line when they are clicked,
  // not when the menu is built, so they follow the row the user is on.
  auto link = [this](const std::string& caption, const std::string& name, std::function<void()> action) {
    return PopupLink->Items()->AddItem(caption, [action](ui::TComponent*) { action(); }, name, this);
  };
  miStockItems = link("Stock Items", "miStockItems", [this] { items::ShowStockItemsScreen(CurrentReference(), false); });
  miDescriptors = link("Descriptors", "miDescriptors", [this] { items::ShowDescriptorScreen(CurrentReference()); });
  miSuppliers = link("Suppliers", "miSuppliers", [this] {
    if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<TfrmSupplier>())) return;
    // During an entry the list still has some other invoice selected, so the supplier has to come
    // from the entry's header instead.
    TfrmSupplier::ShowSupplierModal(Entering ? Entry.Header.SUPPNAME : qryList.FieldByName("SUPPNAME").AsString(),
                                    true);
  });
  miChangeInvCost = link("Change Inventory Cost", "miChangeInvCost", [this] {
    const std::string ref = CurrentReference();
    // A line's reference need not be an item, as with the SHIPPING lines. In that case the cost
    // screen opens with no item chosen.
    inventory::ShowChangeInvCost(items::TItemUtils::Exists(ref) ? ref : std::string());
  });
  miBillsofMaterial = link("Bill of Manufacturing", "miBillsofMaterial", [this] {
    // RecNo counts from 1 and Entry.Lines from 0, so the third grid row is Lines[2]. The output
    // item is known only for lines being entered, because the stored lines go straight to memLines
    // and never into Entry.Lines.
    const int row = memLines.RecNo() - 1;
    const std::string output = Entering && row >= 0 && row < static_cast<int>(Entry.Lines.size())
                                   ? Entry.Lines[static_cast<size_t>(row)].JOB_PRIMOUT
                                   : std::string();
    if (base::Trim(output).empty()) {
      ui::ShowMessage("Only subcontract PO lines can link to the Bill of Manufacturing");
      return;
    }
    coreui::TVyxFormLinker::ShowBom(base::Trim(output));
  });
  btnLink->OnClick = [this](ui::TComponent*) {
    // Visibility depends on the current row and on whether an entry is under way, so it is worked
    // out again each time the menu opens.
    UpdateLinkItems();
    coreui::PopupMenuBelowControl(btnLink, PopupLink);
  };

  PageControl1 = new ui::TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  tbsList = PageControl1->AddPage("List", "tbsList");
  tbsDetail = PageControl1->AddPage("Detail", "tbsDetail");
  // Guards the tabs. The detail page can be opened only with something to show, a new entry or a
  // selected invoice, and it can't be left by its tab during an entry; update and cancel clear
  // Entering before they go back to the list.
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PageControl1->ActivePage() == tbsList)
      allow = Entering || (qryList.Active() && !qryList.IsEmpty());
    else
      allow = !Entering;
  };
  // RefreshList runs before ShowLines because the lines belong to the invoice selected in the
  // list. The stored header is skipped during an entry, as it would overwrite what is being typed.
  PageControl1->OnChange = [this](ui::TComponent*) {
    if (PageControl1->ActivePage() == tbsList) RefreshList();
    if (PageControl1->ActivePage() == tbsDetail && !Entering) ShowStoredHeader();
    ShowLines();
    UpdateButtons();
  };

  auto* listTop = coreui::MakePanel(this, tbsList, "pnlListTop", ui::TAlign::alTop, 36);
  NPC = MakeCheck(listTop, "NPC", "Non-Paid Invoices", 8, true);
  PPC = MakeCheck(listTop, "PPC", "Partially Paid Invoices", 180, false);
  FPC = MakeCheck(listTop, "FPC", "Fully Paid Invoices", 352, false);
  chxTransferred = MakeCheck(listTop, "chxTransferred", "Transferred Invoices", 8, false);
  chxUnTransferred = MakeCheck(listTop, "chxUnTransferred", "Un-Transferred Invoices", 180, true);
  // The two sets of boxes share the same place on the panel, so exactly one set may be visible.
  // The hidden set keeps its starting state, and RefreshList checks only the visible one for an
  // empty choice.
  for (ui::TCheckBox* c : {NPC, PPC, FPC}) c->SetVisible(LedgerTypeG);
  for (ui::TCheckBox* c : {chxTransferred, chxUnTransferred}) c->SetVisible(!LedgerTypeG);
  for (ui::TCheckBox* c : {NPC, PPC, FPC, chxTransferred, chxUnTransferred})
    c->OnClick = [this](ui::TComponent*) { RefreshList(); };
  feSearchText = MakeTextEdit(listTop, "feSearchText", 560, 6, 200);
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key == U'\r') {
      // Setting the key to 0 consumes the Enter, so the edit box doesn't handle it as well.
      key = 0;
      RefreshList();
    }
  };
  grdList = new ui::TDBGrid(this);
  grdList->SetName("grdList");
  grdList->SetParent(tbsList);
  grdList->SetAlign(ui::TAlign::alClient);
  dsList.SetDataSet(&qryList);
  grdList->SetDataSource(&dsList);
  struct Col {
    const char* field;
    const char* caption;
    int width;
  };
  for (const Col& c : {Col{"SUPPNAME", "Supplier", 160}, Col{"INVNO", "Invoice No", 100},
                       Col{"DESCRIPT", "Reference", 180}, Col{"INVDATE", "Invoice Date", 90},
                       Col{"DUEDATE", "Due Date", 90}, Col{"NETT", "Nett", 80}, Col{"TAX", "Tax", 70},
                       Col{"SHIP", "Shipping", 70}, Col{"AMOUNT", "Total", 80}, Col{"PAID", "Paid", 80}})
    grdList->CreateColumn(c.field, c.caption)->SetWidth(c.width);
  // Foreign currency columns are added only where the company works with several currencies;
  // elsewhere they would repeat or leave blank what the home columns show.
  if (core::TFXUtils::IsMultiCurrency())
    for (const Col& c : {Col{"CURCODE", "Currency", 60}, Col{"FCNETT", "FC Nett", 80}, Col{"FCTAX", "FC Tax", 70},
                         Col{"FCSHIP", "FC Shipping", 80}, Col{"FCAMOUNT", "FC Total", 80}})
      grdList->CreateColumn(c.field, c.caption)->SetWidth(c.width);

  auto* head = coreui::MakePanel(this, tbsDetail, "pnlHeader", ui::TAlign::alTop, 160);
  coreui::MakeLabel(this, head, "lblSupplier", "Supplier", 8, 10, 90);
  edtSupplier = ui::Create<ui::TComboBox>(head);
  edtSupplier->SetName("edtSupplier");
  edtSupplier->SetParent(head);
  edtSupplier->SetBounds(100, 6, 220, 24);
  edtSupplier->SetStyle(ui::TComboBoxStyle::csDropDownList);
  edtSupplier->OnChange = [this](ui::TComponent*) {
    if (!loading_) SelectSupplier(edtSupplier->Text());
  };
  coreui::MakeLabel(this, head, "lblInvNo", "Invoice No", 8, 40, 90);
  edtINVNO = MakeTextEdit(head, "edtINVNO", 100, 36);
  edtINVNO->OnExit = [this](ui::TComponent*) {
    // Compares with the entry first, so that merely passing through the box doesn't repeat the
    // duplicate check and its message. If SetInvoiceNo refuses the number, the last accepted one
    // is put back under loading_.
    if (!loading_ && Entering && edtINVNO->Text() != Entry.Header.INVNO && !SetInvoiceNo(edtINVNO->Text())) {
      loading_ = true;
      edtINVNO->SetText(Entry.Header.INVNO);
      loading_ = false;
    }
  };
  coreui::MakeLabel(this, head, "lblDescript", "Reference", 240, 40, 70);
  edtDESCRIPT = MakeTextEdit(head, "edtDESCRIPT", 320, 36, 240);
  edtDESCRIPT->OnChange = [this](ui::TComponent*) {
    if (!loading_) Entry.Header.DESCRIPT = edtDESCRIPT->Text();
  };
  coreui::MakeLabel(this, head, "lblFCNETT", "Merchandise", 8, 70, 90);
  edtFCNETT = MakeTextEdit(head, "edtFCNETT", 100, 66, 90);
  coreui::MakeLabel(this, head, "lblFCTAX", "Tax", 200, 70, 40);
  edtFCTAX = MakeTextEdit(head, "edtFCTAX", 240, 66, 90);
  coreui::MakeLabel(this, head, "lblFCSHIP", "Shipping", 340, 70, 60);
  edtFCSHIP = MakeTextEdit(head, "edtFCSHIP", 400, 66, 90);
  for (ui::TEdit* e : {edtFCNETT, edtFCTAX, edtFCSHIP}) {
    // Read as typed; text that is not (yet) a number leaves the amounts as they were read last.
    e->OnChange = [this](ui::TComponent*) {
      double nett = 0, tax = 0, ship = 0;
      // The three amounts go to the entry together, so all three boxes must hold a readable number
      // before any of them counts. While one is half typed, the entry keeps its former amounts.
      if (!loading_ && Entering && TryParseAmount(edtFCNETT->Text(), nett) && TryParseAmount(edtFCTAX->Text(), tax) &&
          TryParseAmount(edtFCSHIP->Text(), ship))
        SetTypedAmounts(nett, tax, ship);
    };
    e->OnExit = [this, e](ui::TComponent*) {
      // A box left with unreadable text gets back the amount the entry still holds for it, so
      // screen and entry agree again. Readable text stays as it was typed.
      if (loading_ || !Entering || AmountTextIsValid(*e)) return;
      const TPOInvHeader& h = Entry.Header;
      loading_ = true;
      e->SetText(Amount2(e == edtFCNETT ? h.FCNETT : e == edtFCTAX ? h.FCTAX : h.FCSHIP));
      loading_ = false;
    };
  }
  coreui::MakeLabel(this, head, "lblInvDate", "Invoice Date", 580, 10, 80);
  edtINVDATE = MakeTextEdit(head, "edtINVDATE", 660, 6, 100);
  edtINVDATE->OnExit = [this](ui::TComponent*) {
    if (!loading_ && Entering) SetInvoiceDate(edtINVDATE->Text());
  };
  coreui::MakeLabel(this, head, "lblDueDate", "Due Date", 770, 10, 70);
  edtDUEDATE = MakeTextEdit(head, "edtDUEDATE", 840, 6, 100);
  edtDUEDATE->OnExit = [this](ui::TComponent*) {
    base::TDateTime d;
    // A typed due date goes straight into the header without touching the terms or the other
    // dates. Text that can't be read as a date leaves the header's due date unchanged.
    if (!loading_ && Entering && base::TryShortDateTextToDateTime(edtDUEDATE->Text(), d)) Entry.Header.DUEDATE = d;
  };
  coreui::MakeLabel(this, head, "lblGLPostDate", "GL Post Date", 580, 40, 80);
  edtGLPOSTDATE = MakeTextEdit(head, "edtGLPOSTDATE", 660, 36, 100);
  edtGLPOSTDATE->OnExit = [this](ui::TComponent*) {
    if (!loading_ && Entering) SetGLPostDate(edtGLPOSTDATE->Text());
  };
  coreui::MakeLabel(this, head, "lblTerms", "Terms", 8, 130, 90);
  dxDBButtonEdit1 = ui::Create<ui::TButtonEdit>(head);
  dxDBButtonEdit1->SetName("dxDBButtonEdit1");
  dxDBButtonEdit1->SetParent(head);
  dxDBButtonEdit1->SetBounds(100, 126, 220, 24);
  // Terms can't be typed, only picked through the button, so the entry receives a description from
  // the terms list.
  dxDBButtonEdit1->SetReadOnly(true);
  dxDBButtonEdit1->Buttons(0).Hint = "Payment Terms Selection";
  dxDBButtonEdit1->OnButtonClick = [this](ui::TComponent*, int) { dxDBButtonEdit1ButtonClick(); };
  coreui::MakeLabel(this, head, "lblTermDays", "Term Days", 340, 130, 70);
  edtTERMDAYS = MakeTextEdit(head, "edtTERMDAYS", 420, 126, 60);
  edtTERMDAYS->OnExit = [this](ui::TComponent*) {
    if (!loading_ && Entering) SetTermDays(edtTERMDAYS->Text());
  };
  lblMatched = coreui::MakeLabel(this, head, "lblMatched", "", 500, 70, 400);
  lblHome = coreui::MakeLabel(this, head, "lblHome", "", 500, 100, 400);
  coreui::MakeLabel(this, head, "lblPOFilter", "PO Filter", 8, 100, 90);
  PONumFilter = ui::Create<ui::TComboBox>(head);
  PONumFilter->SetName("PONumFilter");
  PONumFilter->SetParent(head);
  PONumFilter->SetBounds(100, 96, 150, 24);
  PONumFilter->SetStyle(ui::TComboBoxStyle::csDropDownList);
  PONumFilter->OnChange = [this](ui::TComponent*) {
    if (!loading_) SetPOFilter(PONumFilter->Text());
  };
  PONumFilter->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    // Key 8 is Backspace, which takes the filter off. Every key is then consumed, so the choice
    // can't jump to another PO by typing.
    if (key == 8) SetPOFilter("");
    key = 0;
  };
  btnNewShipLine = coreui::MakeButton(this, head, "btnNewShipLine", "Add", "", 260, 96);
  btnNewShipLine->OnClick = [this](ui::TComponent*) { btnNewShipLineClick(); };

  // memLines is an in-memory table that feeds the line grid both for a new entry and for a stored
  // invoice. Its fields must be defined before CreateDataSet, and ShowLines copies query columns
  // into it by name, so a column added to that query needs a field here too.
  memLines.FieldDefs.Add("POSTED", db::TFieldType::ftString, 1);
  memLines.FieldDefs.Add("PONUM", db::TFieldType::ftString, 20);
  memLines.FieldDefs.Add("SUPPPARTNO", db::TFieldType::ftString, 30);
  memLines.FieldDefs.Add("REFERENCE", db::TFieldType::ftString, 30);
  memLines.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  for (const char* f : {"ORDQTY", "OSQTY", "SUPPRECDQTY", "SUPPINVQTY", "FCUPRICE", "FCPRICE", "FCTAX"})
    memLines.FieldDefs.Add(f, db::TFieldType::ftFloat);
  memLines.FieldDefs.Add("UNIT", db::TFieldType::ftString, 10);
  memLines.FieldDefs.Add("BAC", db::TFieldType::ftString, 10);
  memLines.CreateDataSet();
  POLine = new ui::TDBGrid(this);
  POLine->SetName("POLine");
  POLine->SetParent(tbsDetail);
  POLine->SetAlign(ui::TAlign::alClient);
  dsLines.SetDataSet(&memLines);
  POLine->SetDataSource(&dsLines);
  POLine->ClearColumns();  // the open dataset gave the grid a column per field
  // Runs when the user leaves an edited row, before the row is stored, so LineEdited can still
  // correct the values. Rows posted by ShowLines for a stored invoice also arrive here, but
  // LineEdited returns at once when no entry is under way.
  memLines.BeforePost = [this](db::TDataSet&) {
    if (!loading_) LineEdited();
  };
  for (const Col& c : {Col{"POSTED", "Match", 50}, Col{"PONUM", "PO No", 80}, Col{"SUPPPARTNO", "Supplier Part", 110},
                       Col{"DESCRIPT", "Description", 180}, Col{"ORDQTY", "Ordered", 70}, Col{"OSQTY", "O/S", 60},
                       Col{"SUPPRECDQTY", "Rec'd Not Inv", 90}, Col{"SUPPINVQTY", "Invoice Qty", 80},
                       Col{"UNIT", "UM", 40}, Col{"FCUPRICE", "Unit Price", 80}, Col{"FCPRICE", "Price", 80},
                       Col{"FCTAX", "Tax", 70}, Col{"BAC", "Tax Code", 60}}) {
    ui::TGridColumn* col = POLine->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    // A column is editable when its field name occurs in this string. The test finds parts of
    // words as well: a new column called QTY would become editable because SUPPINVQTY contains it.
    col->ReadOnly = std::string("POSTED SUPPRECDQTY SUPPINVQTY FCUPRICE FCPRICE FCTAX").find(c.field) ==
                    std::string::npos;
  }
  POLine->ColumnByFieldName("POSTED")->Kind = ui::TColumnKind::ckCheck;
  for (const char* f : {"FCUPRICE", "FCTAX"})
    POLine->ColumnByFieldName(f)->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      DrawLineAmount(info);
    };

  // The tax code of a line shows only where the company keeps tax codes on purchase lines.
  POLine->ColumnByFieldName("BAC")->SetVisible(core::RoutineFirstText("select first 1 TAXACT from SETUP") == "T");

  // Keeps the supplier box's change handler quiet while the names are loaded, so that no supplier
  // is selected by the filling.
  loading_ = true;
  // Offers only suppliers whose status equals the default status in SYSTEMDEF. The names are read
  // once, so a supplier added later appears when the screen is next opened.
  auto suppliers = core::OpenRoutineQuery(
      "select SUPPNAME from SUPPLIER where SUPPSTATUS = (select first 1 SUPPSTATUS from SYSTEMDEF) order by SUPPNAME");
  for (; !suppliers->Eof(); suppliers->Next()) edtSupplier->Items().Add(suppliers->Fields(0).AsString());
  suppliers->Close();
  loading_ = false;
  PageControl1->SetActivePage(tbsList);
  RefreshList();
  UpdateButtons();
}

// The data sources and datasets are members and are destroyed before the base class gets to the
// components the form owns. The grids must let go of them first, or they would hold pointers to
// destroyed objects.
TfrmPOINV::~TfrmPOINV() {
  grdList->SetDataSource(nullptr);
  POLine->SetDataSource(nullptr);
}

// Opens the screen or brings forward the one already open; there is one instance at a time. The
// currency checks come only before a new instance, so an open screen can always be reached.
void TfrmPOINV::ShowPOInvoices() {
  if (coreui::TVyxForm::ActivateInstance<TfrmPOINV>()) return;
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  const std::string failure =
      core::TFXUtils::CheckCurrency(core::TFXUtils::GetHomeCurrencyRec(), false, true, true, true);
  // An empty text from CheckCurrency means the home currency can be used; anything else is the
  // reason shown to the user.
  if (!failure.empty()) {
    ui::MessageDlg(failure, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  coreui::TVyxForm::CreateSingleInstance<TfrmPOINV>()->Show();
}

// Rebuilds and reopens the list query from the filters. When no status is ticked it says so and
// returns false before touching the query, so the former list stays on screen.
bool TfrmPOINV::RefreshList() {
  // Packs the three boxes into bits: 1 for non-paid, 2 for partially paid, 4 for fully paid.
  // Non-paid and fully paid together give 5, and 0 means that nothing is ticked.
  PaidStatus = (NPC->Checked() ? 1 : 0) | (PPC->Checked() ? 2 : 0) | (FPC->Checked() ? 4 : 0);
  if (LedgerTypeG && PaidStatus == 0) {
    ui::MessageDlg("Please choose at least one Paid status for the list", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (!LedgerTypeG && !chxTransferred->Checked() && !chxUnTransferred->Checked()) {
    ui::MessageDlg("Please choose at least one Transferred status for the list", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // The selected invoice has to be read before Close, since SelectedUno returns 0 on a closed
  // query. After reopening, the same invoice is looked up again, so a refresh doesn't move the
  // user to another one.
  const double last = SelectedUno();
  qryList.Close();
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryList.SQL.SetText(BuildPOInvoiceListSql(LedgerTypeG, PaidStatus, chxTransferred->Checked(),
                                            chxUnTransferred->Checked(), feSearchText->Text(), HomeCurrency));
  qryList.Open();
  if (last != 0) qryList.Locate("UNO", last, 0);
  UpdateButtons();
  return true;
}

// Returns 0 when the list is closed or empty. Callers use 0 for "no invoice", so they can ask
// without checking the query themselves.
double TfrmPOINV::SelectedUno() {
  return qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("UNO").AsFloat() : 0;
}

void TfrmPOINV::btnAddClick() {
  if (Entering) return;
  // Set before the page changes, because the page's change handler would otherwise fill the empty
  // boxes with the stored invoice's header.
  Entering = true;
  Entry = {};
  // The unique number is taken once, here. SelectSupplier carries it along when it restarts the
  // entry, so changing the supplier doesn't use up another number.
  Entry.Header.UNO = shell::GetNextUniqueNo();
  loading_ = true;
  edtSupplier->SetItemIndex(-1);
  for (ui::TEdit* e : {edtINVNO, edtDESCRIPT, edtFCNETT, edtFCTAX, edtFCSHIP, edtTERMDAYS}) e->SetText("");
  dxDBButtonEdit1->SetText("");
  PONumFilter->Items().Clear();
  loading_ = false;
  PageControl1->SetActivePage(tbsDetail);
  ShowLines();
  UpdateButtons();
}

// Starts the entry for a supplier, or starts it again when another one is chosen. The supplier
// must exist, have status 0 and use a valid currency; if one of these fails, the whole entry is
// given up and the list comes back, not just the choice of supplier.
bool TfrmPOINV::SelectSupplier(const std::string& supplier) {
  if (!Entering) return false;
  std::string failure;
  std::string currency;
  if (!TSuppUtils::Exists(supplier))
    failure = "Supplier " + supplier + " does not exist.";
  else if (TSuppUtils::GetSupplierStatus(supplier) != 0)
    failure = "Supplier " + supplier + " is not active.";
  else {
    currency = TSuppUtils::GetSuppCurrency(supplier);
    // A supplier without a currency is invoiced in the home currency.
    if (currency.empty()) currency = HomeCurrency;
    failure = core::TFXUtils::CheckCurrency(core::TFXUtils::GetCurrencyRecByCode(currency), false, true, true, true);
  }
  if (!failure.empty()) {
    ui::MessageDlg("Error while selecting the supplier:\r\n\r\n" + failure, ui::TMsgDlgType::mtError, ui::mbOK);
    Entering = false;
    PageControl1->SetActivePage(tbsList);
    ShowLines();
    UpdateButtons();
    return false;
  }
  // Copied out first because Start sets the entry up anew and is given the number back as an
  // argument.
  const double uno = Entry.Header.UNO;
  const double rate = currency == HomeCurrency ? 1 : core::TFXUtils::GetCurrencyRecByCode(currency).ForeignPerHome;
  Entry.Start(uno, supplier, currency, rate, TSuppUtils::GetTermsDesc(supplier));
  loading_ = true;
  // What was typed for the former supplier is dropped, the invoice number included, since numbers
  // are checked for duplicates per supplier. loading_ keeps the emptied boxes from writing back
  // into the new entry.
  for (ui::TEdit* e : {edtINVNO, edtDESCRIPT, edtFCNETT, edtFCTAX, edtFCSHIP}) e->SetText("");
  PONumFilter->Items().Clear();
  for (const std::string& po : Entry.POList) PONumFilter->Items().Add(po);
  loading_ = false;
  ShowHeader();
  ShowLines();
  UpdateButtons();
  return true;
}

// Returns false only for a duplicate, and then leaves the entry as it was, which lets the exit
// handler restore the old text. Without a supplier there is nothing to check the number against,
// so it is stored after a message.
bool TfrmPOINV::SetInvoiceNo(const std::string& number) {
  if (!base::Trim(number).empty()) {
    if (Entry.Header.SUPPNAME.empty()) {
      ui::MessageDlg("You need to select a Supplier name", ui::TMsgDlgType::mtInformation, ui::mbOK);
      Entry.Header.INVNO = number;
      return true;
    }
    if (TSuppInvUtils::InvoiceExists(Entry.Header.SUPPNAME, number)) {
      ui::MessageDlg("Sorry - This is a Duplicate Invoice Number", ui::TMsgDlgType::mtWarning, ui::mbOK);
      return false;
    }
  }
  Entry.Header.INVNO = number;
  // A blank number also clears the reference. A number fills the reference only when that is
  // empty: 1001 gives "Invoice No: 1001", while a reference already there is kept.
  if (base::Trim(number).empty())
    Entry.Header.DESCRIPT.clear();
  else if (Entry.Header.DESCRIPT.empty())
    Entry.Header.DESCRIPT = "Invoice No: " + number;
  loading_ = true;
  edtINVNO->SetText(number);
  edtDESCRIPT->SetText(Entry.Header.DESCRIPT);
  loading_ = false;
  return true;
}

void TfrmPOINV::SetTypedAmounts(double fcNett, double fcTax, double fcShip) {
  Entry.SetTyped(fcNett, fcTax, fcShip);
  UpdateButtons();
}

// Fills the header boxes from the selected list row. Entry is not touched: loading_ stops the
// handlers, and the boxes are disabled while no entry is under way.
void TfrmPOINV::ShowStoredHeader() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  auto text = [this](const char* field) { return qryList.FieldByName(field).AsString(); };
  auto date = [this](const char* field) {
    const db::TField& f = qryList.FieldByName(field);
    return f.IsNull() ? std::string() : base::ShortDateText(f.AsDateTime());
  };
  // Foreign amounts are null on invoices in the home currency; the home ones stand for them there.
  auto amount = [this](const char* fc, const char* home) {
    const db::TField& f = qryList.FieldByName(fc);
    return Amount2(f.IsNull() ? qryList.FieldByName(home).AsFloat() : f.AsFloat());
  };
  loading_ = true;
  edtSupplier->SetItemIndex(edtSupplier->Items().IndexOf(text("SUPPNAME")));
  edtINVNO->SetText(text("INVNO"));
  edtDESCRIPT->SetText(text("DESCRIPT"));
  edtINVDATE->SetText(date("INVDATE"));
  edtDUEDATE->SetText(date("DUEDATE"));
  edtGLPOSTDATE->SetText(date("GLPOSTDATE"));
  // The terms are fetched from SUPPINV by the invoice's unique number rather than taken from the
  // list row. If no row is found, both boxes are left blank.
  auto terms = core::OpenRoutineQuery("select TERMSDESC, TERMDAYS from SUPPINV where UNO = :UNO",
                                      {{"UNO", qryList.FieldByName("UNO").AsFloat()}});
  dxDBButtonEdit1->SetText(terms->Eof() ? std::string() : terms->Fields(0).AsString());
  edtTERMDAYS->SetText(terms->Eof() ? std::string() : terms->Fields(1).AsString());
  edtFCNETT->SetText(amount("FCNETT", "NETT"));
  edtFCTAX->SetText(amount("FCTAX", "TAX"));
  edtFCSHIP->SetText(amount("FCSHIP", "SHIP"));
  loading_ = false;
}

// Shows the dates and terms held by the entry; a date value of 0 means no date and shows as blank.
// The setters below also call it after refusing an input, which puts the last accepted value back
// in the box.
void TfrmPOINV::ShowHeader() {
  auto date = [](base::TDateTime d) { return d.value == 0 ? std::string() : base::ShortDateText(d); };
  loading_ = true;
  edtINVDATE->SetText(date(Entry.Header.INVDATE));
  edtDUEDATE->SetText(date(Entry.Header.DUEDATE));
  edtGLPOSTDATE->SetText(date(Entry.Header.GLPOSTDATE));
  dxDBButtonEdit1->SetText(Entry.Header.TERMSDESC);
  // Zero days can be a real term, so the number alone can't tell "due at once" from "no terms".
  // The box shows 0 only when terms were given or days were set, and is blank otherwise.
  edtTERMDAYS->SetText(Entry.Header.HasTerms || Entry.Header.TermDaysSet ? std::to_string(Entry.Header.TERMDAYS)
                                                                         : std::string());
  loading_ = false;
}

void TfrmPOINV::dxDBButtonEdit1ButtonClick() {
  if (!Entering || Entry.Header.SUPPNAME.empty()) return;
  const std::string chosen = PickSupplierTerms("Payment Terms Selection", "");  // every term to choose from
  if (!chosen.empty()) Entry.SetTerms(chosen);
  ShowHeader();
}

void TfrmPOINV::SetTermDays(const std::string& text) {
  const std::string days = base::Trim(text);
  // Whole days only; anything else puts the days shown back.
  if (!days.empty() && days.find_first_not_of("0123456789") == std::string::npos && days.size() < 6)
    Entry.SetTermDays(std::stoi(days));
  ShowHeader();
}

void TfrmPOINV::SetInvoiceDate(const std::string& text) {
  base::TDateTime d;
  if (!base::Trim(text).empty() && !base::TryShortDateTextToDateTime(text, d)) {
    ShowHeader();
    return;
  }
  // A blank box clears the invoice date, whereas unreadable text was turned away above. DateOf
  // drops any time of day.
  Entry.SetInvoiceDate(base::Trim(text).empty() ? base::TDateTime() : base::DateOf(d));
  ShowHeader();
}

bool TfrmPOINV::SetGLPostDate(const std::string& text) {
  base::TDateTime d;
  if (!base::TryShortDateTextToDateTime(text, d)) {
    ShowHeader();
    return false;
  }
  // Code 0 means the ledger accepts the date. Any other code is also the position of its reason in
  // GlTrxnDateReasonTexts.
  const int code = core::IsGlTrxnDateValid(false, d);
  if (code != 0) {
    ui::MessageDlg("The GL Post Date is not valid: " + core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code)),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    ShowHeader();
    return false;
  }
  Entry.Header.GLPOSTDATE = base::DateOf(d);
  ShowHeader();
  return true;
}

// Ticks or unticks a line from code. The row counts from 0 like Entry.Lines and must not be
// negative, as it is cast to an unsigned index. The grid is rebuilt afterwards, which LineEdited
// can't do because it runs in the middle of posting a row.
void TfrmPOINV::MatchLine(int row, bool matched) {
  Entry.SetMatched(static_cast<size_t>(row), matched);
  ShowLines();
  UpdateButtons();
}

// An empty number takes the filter off. The grid is rebuilt because row positions must keep
// matching Entry.Lines.
void TfrmPOINV::SetPOFilter(const std::string& poNumber) {
  Entry.SetPOFilter(poNumber);
  ShowLines();
  UpdateButtons();
}

void TfrmPOINV::btnNewShipLineClick() {
  if (!Entering || Entry.Header.SUPPNAME.empty()) return;
  std::string list;
  for (const std::string& po : Entry.POList) list += po + "\n";
  // Proposes the shipping not yet covered by matched lines: with 25.00 on the invoice and 10.00
  // matched, the dialog starts at 15.00. The PO chosen in the filter box is passed along as the
  // starting choice.
  double charge = Entry.Header.FCSHIP - Entry.MatchedShip, tax = 0;
  std::string code, po;
  if (!TfrmAddShipLineToPOInvoice::Execute(list, Entry.Header.CURCODE, charge, tax, code, po,
                                           PONumFilter->ItemIndex()))
    return;
  Entry.AddShippingLine(po, charge, tax, code);
  ShowLines();
  UpdateButtons();
}

void TfrmPOINV::btnupdateClick() {
  // ShowLines hides the grid while an entry has no lines, so its visibility serves here as a test
  // that there is something to update.
  if (!Entering || !POLine->Visible()) return;
  // If the update doesn't go through, the method stops before LeaveEntry, so the entry stays open
  // with everything typed.
  if (!Entry.Update()) return;
  LeaveEntry();
  PageControl1->SetActivePage(tbsList);
  // Must come before ShowLines, which outside an entry reads the lines of whichever invoice the
  // refreshed list has selected.
  RefreshList();
  ShowLines();
  UpdateButtons();
}

void TfrmPOINV::bbnDeleteClick() {
  // Reversing works on the invoice selected in the list, so it is refused on the detail page and
  // during an entry.
  if (PageControl1->ActivePage() != tbsList || Entering) return;
  const double uno = SelectedUno();
  if (uno == 0) return;
  if (TPOInvoiceEntry::Reverse(uno)) RefreshList();
}

void TfrmPOINV::btnCancelClick() {
  if (!Entering) return;
  LeaveEntry();
  PageControl1->SetActivePage(tbsList);
  ShowLines();
  UpdateButtons();
}

void TfrmPOINV::btnExitClick() {
  // While entering, the new invoice row is being edited.
  if (Entering &&
      ui::MessageDlg("CAUTION: You have not updated your entries. Are you sure you wish to close the screen and lose "
                     "your entries?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return;
  Entering = false;
  Close();
}

// Ends the entry without emptying it: header and lines stay in Entry until the next New replaces
// them. Code that reads Entry.Lines for the current row therefore has to test Entering first.
void TfrmPOINV::LeaveEntry() {
  Entering = false;
  Entry.MatchedCount = 0;
}

// Derives the state of the buttons and boxes, and both total captions, from the active page,
// Entering, the list and Entry. It changes none of these, so it can be called after any step, and
// must be called after one that alters them.
void TfrmPOINV::UpdateButtons() {
  const bool list = PageControl1->ActivePage() == tbsList;
  const bool rows = qryList.Active() && !qryList.IsEmpty();
  btnAdd->SetEnabled(!Entering);
  btnupdate->SetEnabled(Entering && Entry.CanUpdate());
  bbnDelete->SetEnabled(list && !Entering && rows);
  btnCancel->SetEnabled(Entering);
  bbnPrintList->SetEnabled(list && !Entering);
  bbnSearch->SetEnabled(list);
  btnLink->SetEnabled(!list);
  btnNewShipLine->SetEnabled(Entering && !Entry.Header.SUPPNAME.empty());
  // The header boxes are open only during an entry, so a stored invoice can be viewed but not
  // typed over.
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{edtSupplier, edtINVNO, edtDESCRIPT, edtFCNETT,
                                                                    edtFCTAX, edtFCSHIP, edtINVDATE, edtDUEDATE,
                                                                    edtGLPOSTDATE, PONumFilter, dxDBButtonEdit1,
                                                                    edtTERMDAYS})
    c->SetEnabled(Entering);
  lblMatched->SetCaption("Matched: " + Amount2(Entry.MatchedNett) + "  Tax " + Amount2(Entry.MatchedTax) + "  Ship " +
                         Amount2(Entry.MatchedShip) + "  Total " + Amount2(Entry.MatchedTotal));
  lblHome->SetCaption("Home: " + Amount2(Entry.Header.NETT) + "  Tax " + Amount2(Entry.Header.TAX) + "  Ship " +
                      Amount2(Entry.Header.SHIP) + "  Total " + Amount2(Entry.Header.AMOUNT));
}

namespace {
bool MenuItemShown(const std::string& name) {
  shell::TfrmAppMain* main = shell::AppMain();
  if (!main) return true;  // no main window (tests, programs without one): nothing is hidden
  ui::TMenuItem* item = main->MenuItem(name);
  // A name the main menu doesn't have counts as hidden, so a link never offers a screen that the
  // menu doesn't offer.
  return item && shell::IsMenuItemShown(item);
}
}  // namespace

std::string TfrmPOINV::CurrentReference() {
  return memLines.Active() && !memLines.IsEmpty() ? memLines.FieldByName("REFERENCE").AsString() : std::string();
}

void TfrmPOINV::UpdateLinkItems() {
  const bool line = !CurrentReference().empty();
  miStockItems->SetVisible(MenuItemShown("mnustock") && line);
  miDescriptors->SetVisible(MenuItemShown("mnuEditDesc") && line);
  // Needs no current line, unlike the two links above, because its action can open the cost screen
  // without an item.
  miChangeInvCost->SetVisible(MenuItemShown("mnuChangeInventoryCost"));
  miBillsofMaterial->SetVisible(MenuItemShown("BillofMaterial1"));
  const int row = memLines.Active() ? memLines.RecNo() - 1 : -1;
  // The same test as in the link's own action: only a line being entered that has an output item
  // leads to a bill.
  miBillsofMaterial->SetEnabled(Entering && row >= 0 && row < static_cast<int>(Entry.Lines.size()) &&
                                !base::Trim(Entry.Lines[static_cast<size_t>(row)].JOB_PRIMOUT).empty());
  // The "x" merely stands for "not empty": outside an entry the menu alone decides, while during
  // one a supplier must have been chosen first.
  miSuppliers->SetVisible(MenuItemShown("SupplierScreen1") &&
                          !(Entering ? Entry.Header.SUPPNAME : std::string("x")).empty());
}

// Empties the line table and fills it again from the entry or from the database, then goes to the
// first row.
void TfrmPOINV::ShowLines() {
  memLines.EmptyTable();
  if (Entering) {
    loading_ = true;
    // Rows are appended in the order of Entry.Lines. LineEdited and the links depend on this, as
    // they find the line by its row number alone.
    for (const TPOInvLine& l : Entry.Lines) {
      memLines.Append();
      FillRow(l);
      memLines.Post();
    }
    loading_ = false;
    POLine->SetVisible(!Entry.Lines.empty());
  } else {
    // The stored lines of the invoice chosen in the list, with the supplier part of the line each matched.
    auto q = core::OpenRoutineQuery(
        "select S.POSTED, S.PONUM, coalesce(nullif(trim(D.SUPPPARTNO), ''), D.REFERENCE) SUPPPARTNO, S.REFERENCE, S.DESCRIPT, "
        "S.ORDQTY, S.OSQTY, S.SUPPRECDQTY, S.SUPPINVQTY, S.UNIT, S.FCUPRICE, S.FCPRICE, S.FCTAX, S.BAC "
        "from SUPPINVDEL S left join PODETL D on D.UNIQU_ = S.LUNO where S.UNO = :UNO order by S.UIID",
        {{"UNO", SelectedUno()}});
    for (; !q->Eof(); q->Next()) {
      memLines.Append();
      // Copies by column name, so the order of the select list doesn't matter, but each name must
      // be a field of memLines. The SUPPPARTNO alias is needed for that reason.
      for (int i = 0; i < q->FieldCount(); ++i)
        memLines.FieldByName(q->Fields(i).FieldName).SetValue(q->Fields(i).Value());
      memLines.Post();
    }
    q->Close();
    POLine->SetVisible(true);
  }
  memLines.First();
}

// Only sets field values and never posts. The caller must have the row open for changes: ShowLines
// has just appended it, and LineEdited is called while it is being posted.
void TfrmPOINV::FillRow(const TPOInvLine& l) {
  memLines.FieldByName("POSTED").SetAsString(l.Posted ? "T" : "F");
  memLines.FieldByName("PONUM").SetAsString(l.PONUM);
  memLines.FieldByName("SUPPPARTNO").SetAsString(l.SUPPPARTNO);
  memLines.FieldByName("REFERENCE").SetAsString(l.REFERENCE);
  memLines.FieldByName("DESCRIPT").SetAsString(l.DESCRIPT);
  memLines.FieldByName("ORDQTY").SetAsFloat(l.ORDQTY);
  memLines.FieldByName("OSQTY").SetAsFloat(l.OSQTY);
  memLines.FieldByName("SUPPRECDQTY").SetAsFloat(l.SUPPRECDQTY);
  memLines.FieldByName("SUPPINVQTY").SetAsFloat(l.SUPPINVQTY);
  memLines.FieldByName("UNIT").SetAsString(l.UNIT);
  memLines.FieldByName("FCUPRICE").SetAsFloat(l.FCUPRICE);
  memLines.FieldByName("FCPRICE").SetAsFloat(l.FCPRICE);
  memLines.FieldByName("FCTAX").SetAsFloat(l.FCTAX);
  memLines.FieldByName("BAC").SetAsString(l.BAC);
}

// Carries an edited grid row over to the entry, just before the row is stored. It compares the row
// with the entry's line to find what changed, lets the entry recalculate, and writes the outcome
// back into the same row.
void TfrmPOINV::LineEdited() {
  const int row = memLines.RecNo() - 1;
  if (!Entering || row < 0 || row >= static_cast<int>(Entry.Lines.size())) return;
  const TPOInvLine& l = Entry.Lines[static_cast<size_t>(row)];
  const bool posted = memLines.FieldByName("POSTED").AsString() == "T";
  // A tick cleared together with a changed amount frees the amount first; a tick set with one matches the
  // line as changed.
  if (!posted && l.Posted) Entry.SetMatched(static_cast<size_t>(row), false);
  {
    using F = TPOInvoiceEntry::TField;
    const std::pair<const char*, F> fields[] = {{"SUPPINVQTY", F::SUPPINVQTY}, {"SUPPRECDQTY", F::SUPPRECDQTY},
                                                {"FCUPRICE", F::FCUPRICE},     {"FCPRICE", F::FCPRICE},
                                                {"FCTAX", F::FCTAX}};
    // Copies are needed because EditLine changes the line itself, and the comparison is with the
    // values from before. The order must match the fields array, since both are read with the same
    // index.
    const double before[] = {l.SUPPINVQTY, l.SUPPRECDQTY, l.FCUPRICE, l.FCPRICE, l.FCTAX};
    const double unitPriceBefore = l.UPRICE;
    for (size_t i = 0; i < std::size(fields); ++i) {
      const double typed = memLines.FieldByName(fields[i].first).AsFloat();
      // An exact comparison works because FillRow put these very values in the row; an untouched
      // field reads back the same. The loop stops at the first changed field, since the entry's
      // arithmetic may then move the others and the old row values would look like further edits.
      if (typed == before[i]) continue;
      Entry.EditLine(static_cast<size_t>(row), fields[i].second, typed);
      // A typed line total moves the unit price as much as a typed unit price does.
      if (Entry.Lines[static_cast<size_t>(row)].UPRICE != unitPriceBefore)
        AskLastCost(Entry.Lines[static_cast<size_t>(row)]);
      break;
    }
  }
  if (posted && !Entry.Lines[static_cast<size_t>(row)].Posted) Entry.SetMatched(static_cast<size_t>(row), true);
  // The row shows the line as its arithmetic left it (a refused change goes back).
  FillRow(Entry.Lines[static_cast<size_t>(row)]);
  UpdateButtons();
}

// The invoiced price and tax of a line being entered: a shipping charge stands out in blue (its tax only where
// the code taxes shipping), other lines in dark green when the invoice is in a foreign currency.
void TfrmPOINV::DrawLineAmount(ui::TCellDrawInfo& info) {
  // A selected row keeps the selection's colours.
  if (!Entering || info.DataRow < 0 || info.DataRow >= static_cast<int>(Entry.Lines.size()) ||
      info.FontColor != ui::clWindowText)
    return;
  const TPOInvLine& l = Entry.Lines[static_cast<size_t>(info.DataRow)];
  const bool taxCell = info.Column->FieldName() == "FCTAX";
  // A SHIPPING line's price is always blue, but its tax cell only when the line's code taxes
  // shipping. Otherwise that cell falls to the rule below and is coloured like those of other
  // lines.
  if (l.REFERENCE == "SHIPPING" && (!taxCell || core::TTaxObj::IsShippingTaxable(l.BAC)))
    info.FontColor = ui::clBlue;
  else
    info.FontColor = Entry.Header.CURCODE != HomeCurrency ? ui::TColor(0x006400) : ui::clWindowText;
}

// A stock line's new invoiced unit price may become the item's last cost, at once and outside the invoice.
void TfrmPOINV::AskLastCost(const TPOInvLine& line) {
  // Lines that aren't stock, or whose item no longer exists, have no last cost to change, so the
  // user isn't asked.
  if (line.TYPES != "Stock" || !items::TItemUtils::Exists(line.REFERENCE)) return;
  // Compares under the decimal settings for unit costs rather than with a plain equality test, and
  // asks nothing when the two costs count as equal.
  if (core::GetDecimalSettings().CompareUnitCosts(line.UPRICE, items::TItemUtils::GetLastCost(line.REFERENCE)) == 0)
    return;
  if (ui::MessageDlg("Do you wish to change the item's Last Cost?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // Held in a variable so that the error box can show the statement that failed.
  const std::string sql = "update ITEM set LASTCOST = :LASTCOST where ITEMCODE = :ITEMCODE";
  // A failed cost update is reported and goes no further. The edited line stays as entered, and
  // the posting of the grid row that led here can finish.
  try {
    core::ExecRoutineSql(sql, {{"LASTCOST", line.UPRICE}, {"ITEMCODE", line.REFERENCE}});
  } catch (const std::exception& e) {
    ui::ErrorBox("SQL Error:\r\n" + sql + "\r\n" + e.what());
  }
}

// Ties the menu command to the screen. Nothing is created until the command is chosen, and must be
// called before the menu item can open the screen.
void InstallPOInvoiceCommands() {
  shell::RegisterMenuCommand("PurchaseInvoice1", [] { TfrmPOINV::ShowPOInvoices(); });
}

}  // namespace purchasing
