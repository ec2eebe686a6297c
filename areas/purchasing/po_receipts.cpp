/*
 * Runs the screen on which goods are received against one purchase order. ShowReceipts checks the
 * order, LoadPO and LoadLines copy its open lines into the memory table dxPoDetl, and typed values
 * pass through field handlers there. A stock line gets its own TDmPoDetlTrxn module, kept by line
 * id in modules_, whose total is kept in step with the line's receipt quantity. Entries stay in
 * memory until actUpdateExecute gathers the changed lines into a TPORecTrxn and executes it. The
 * counters updating_ and synchronising_ mute handlers while code itself moves through or writes to
 * the table; modified_ tells whether there are entries to lose.
 */
#include "areas/purchasing/po_receipts.h"

#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/inventory/posting/po_rec_trxn.h"
#include "areas/jobs/job/seq_status_utils.h"
#include "areas/purchasing/po_rec_look.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/count_bracket.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

using core::SqlStr;

namespace {

// Background of cells that do not take input. It is only a cue: whether a cell can be edited is
// decided by the column's ReadOnly and the grid's OnEditing, so a changed rule has to be changed
// in both places.
const ui::TColor kReadOnlyColour = ui::TColor(237 | (236 << 8) | (233 << 16));

core::TDecimalSettingsObj& DecimalSettings() { return core::GetDecimalSettings(); }

// Null counts as 0, so an empty receipt quantity can be compared and subtracted like any other.
double FieldFloat(const db::TField& field) { return field.IsNull() ? 0 : field.AsFloat(); }

// The plain words are statuses as loaded; those with an arrow are pending changes that
// grdPoDetlSEQSTATUSButtonClick writes and can undo.
const char* const kChangeableStatuses[] = {"Ready", "Next", "-> Next", "-> Ready"};

// The focused and selected rows keep the grid's highlight.
bool Highlighted(const ui::TDBGrid& grid, const ui::TCellDrawInfo& info) {
  return info.Selected || info.Row == grid.FocusedRow();
}

bool IsChangeableStatus(const std::string& status) {
  for (const char* s : kChangeableStatuses)
    if (status == s) return true;
  return false;
}

}  // namespace

// ---- TDmPoDetlTrxn

void TDmPoDetlTrxn::ApplyDefaultLocation() {
  // Acts only on an open item without lines, so a distribution that already exists is never added
  // to.
  if (!dxItemInv.Active() || GetLineCount() > 0) return;
  // The module's receipt location wins; the item's own LOCATION is the fallback. If both are blank
  // the line is still added, without a location.
  std::string location = base::Trim(GetReceiptLocation());
  if (location.empty())
    location = base::Trim(GetQueryFieldText("SELECT LOCATION FROM ITEM WHERE ITEMCODE = " + SqlStr(GetItemCode()),
                                            "LOCATION"));
  if (!AppendLine()) return;
  if (!location.empty()) SetLineLocation(location);
  // Posted at once, so the new line is not left in edit state for the caller.
  PostPendingEdit();
}

// ---- TFrmPoRecHistPrint

TFrmPoRecHistPrint::TFrmPoRecHistPrint(ui::TComponent* owner) : TFrmPoRecHist(owner) {
  BatchTicking = true;
  for (const char* field : {"PONUM", "SUPPLIER", "REQDATE", "DESCRIPT"})
    grdPoRecList->ColumnByFieldName(field)->SetVisible(false);
  grdPoRecTrans->ColumnByFieldName("PONUM")->SetVisible(false);
  grdPoRecTrans->ColumnByFieldName("CHECKED")->SetVisible(false);
}

// The inherited refresh runs first and the column is set afterwards, so the choice made here is
// the one that stays.
void TFrmPoRecHistPrint::RefreshView() {
  TFrmPoRecHist::RefreshView();
  // The PO number is shown for each transaction only while chxReceiptList is unticked.
  grdPoRecTrans->ColumnByFieldName("PONUM")->SetVisible(!chxReceiptList->Checked());
}

// ---- TFrmPOReceipts

TFrmPOReceipts::TFrmPOReceipts(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmPOReceipts");
  SetCaption("PO Receipts");
  SetBounds(0, 0, 1000, 620);
  dsPoDetl.SetDataSet(&dxPoDetl);

  auto panel = [this](const std::string& name, ui::TWinControl* parent, ui::TAlign align, int height) {
    auto* p = new ui::TPanel(this);
    p->SetName(name);
    p->SetParent(parent);
    p->SetBounds(0, 0, 1000, height);
    p->SetAlign(align);
    return p;
  };
  pnlHeader = panel("pnlHeader", this, ui::TAlign::alTop, 86);
  auto label = [this](const std::string& caption, int left, int top) {
    auto* l = new ui::TLabel(this);
    l->SetParent(pnlHeader);
    l->SetCaption(caption);
    l->SetBounds(left, top, 90, 15);
  };
  auto edit = [this](const std::string& name, int left, int top, int width, bool readOnly) {
    auto* e = new ui::TEdit(this);
    e->SetName(name);
    e->SetParent(pnlHeader);
    e->SetBounds(left, top, width, 21);
    e->SetReadOnly(readOnly);
    return e;
  };
  label("PO No", 8, 10);
  edtLookupPO = new ui::TButtonEdit(this);
  edtLookupPO->SetName("edtLookupPO");
  edtLookupPO->SetParent(pnlHeader);
  edtLookupPO->SetBounds(100, 7, 140, 21);
  // The number cannot be typed: a PO gets here through the lookup button or ShowReceipts, both of
  // which ask before entries are lost.
  edtLookupPO->SetReadOnly(true);
  if (edtLookupPO->ButtonCount() == 0) edtLookupPO->AddButton(ui::TEditButton{});
  edtLookupPO->OnButtonClick = [this](ui::TComponent*, int) { edtLookupPOButtonClick(); };
  label("Supplier", 8, 36);
  edtSuppName = edit("edtSuppName", 100, 33, 200, true);
  label("Trading Name", 8, 62);
  edtTradingName = edit("edtTradingName", 100, 59, 200, true);
  label("Document No", 330, 10);
  dxEditDocRef = edit("dxEditDocRef", 420, 7, 160, false);
  label("Receipt Notes", 330, 36);
  dxMemo = new ui::TMemo(this);
  dxMemo->SetName("dxMemo");
  dxMemo->SetParent(pnlHeader);
  dxMemo->SetBounds(420, 33, 300, 47);
  chxShowSuppInfo = new ui::TCheckBox(this);
  chxShowSuppInfo->SetName("chxShowSuppInfo");
  chxShowSuppInfo->SetParent(pnlHeader);
  chxShowSuppInfo->SetCaption("Show Supplier Info");
  chxShowSuppInfo->SetBounds(740, 10, 140, 17);
  chxShowSuppInfo->OnClick = [this](ui::TComponent*) {
    // These columns are created hidden by BuildGrid, and LoadPO unticks the box again for each PO.
    for (const char* f : {"SUPPPARTNO", "SUPPQTY", "SUPPUM", "FXPRICE", "FCURRENCY", "MANUPARTNO", "MANUFACTURER"})
      if (ui::TGridColumn* c = grdPoDetl->ColumnByFieldName(f)) c->SetVisible(chxShowSuppInfo->Checked());
  };

  ActionList1 = new ui::TActionList(this);
  auto action = [this](const std::string& name, const std::string& caption, const std::string& hint,
                       std::function<void()> run) {
    auto* a = new ui::TAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetHint(hint);
    a->SetActionList(ActionList1);
    a->OnExecute = [run = std::move(run)](ui::TComponent*) { run(); };
    return a;
  };
  actClose = action("actClose", "&Close", "", [this] { Close(); });
  actUpdate = action("actUpdate", "&Update", "Update Receipts", [this] { actUpdateExecute(); });
  actPreFill = action("actPreFill", "Pre-Fill", "Pre-Fill Receipt Qty", [this] { actPreFillExecute(); });
  actAddRecTrxn = action("actAddRecTrxn", "Add", "Add Receipt Detail Line", [this] { actAddRecTrxnExecute(); });
  actDelRecTrxn = action("actDelRecTrxn", "Delete", "Delete Receipt Detail Line", [this] { actDelRecTrxnExecute(); });
  actStockStatus = action("actStockStatus", "Stock Status", "View Stock Status", [this] { actStockStatusExecute(); });
  actReverseTrans = action("actReverseTrans", "&Reverse", "Reverse Transaction", [this] { actReverseTransExecute(); });
  // One handler sets the state of all the actions together, and handled tells the list that
  // nothing more is to be done for the single action.
  ActionList1->OnUpdate = [this](ui::TAction*, bool& handled) {
    ActionList1Update();
    handled = true;
  };

  pnlButtons = panel("pnlButtons", this, ui::TAlign::alBottom, 40);
  auto button = [this](ui::TWinControl* parent, const std::string& name, ui::TAction* a, int left) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(left, 8, 90, 25);
    b->SetAction(a);
    return b;
  };
  btnPreFill = button(pnlButtons, "btnPreFill", actPreFill, 8);
  btnUpdate = button(pnlButtons, "btnUpdate", actUpdate, 800);
  btnClose = button(pnlButtons, "btnClose", actClose, 900);

  PageControl1 = new ui::TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  tbsReceipts = PageControl1->AddPage("Receipts", "tbsReceipts");
  tbsRecDetails = PageControl1->AddPage("Receipt Details", "tbsRecDetails");
  tbsRecHist = PageControl1->AddPage("Batch History", "tbsRecHist");
  // Leaving the details page is refused while the current line's module has incomplete lines.
  // Without a current line the id is 0, which normally finds no module, so the change is allowed.
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PageControl1->ActivePage() != tbsRecDetails) return;
    if (TDmPoDetlTrxn* m = FindLineModule(dxPoDetl.Active() && !dxPoDetl.IsEmpty()
                                              ? dxPoDetl.FieldByName("UNIQU_").AsFloat()
                                              : 0))
      if (m->HasIncompleteLines()) allow = false;
  };
  PageControl1->OnChange = [this](ui::TComponent*) {
    // Remembers that the user is working on the details page, so that RefreshLineDetail can bring
    // it back to the front after a move to another stock line.
    recDetailsToFront_ = PageControl1->ActivePage() == tbsRecDetails;
    if (PageControl1->ActivePage() == tbsRecHist) tbsRecHistShow();
    if (PageControl1->ActivePage() == tbsTransHist) LoadTransactions();
  };

  grdPoDetl = new ui::TDBGrid(this);
  grdPoDetl->SetName("grdPoDetl");
  grdPoDetl->SetParent(tbsReceipts);
  grdPoDetl->SetAlign(ui::TAlign::alClient);
  grdPoDetl->KeyFieldName = "UNIQU_";
  // Leaving the grid posts the row, so a half-finished edit is not left open while the user works
  // elsewhere on the screen.
  grdPoDetl->OnExit = [this](ui::TComponent*) {
    if (dxPoDetl.Active() && dxPoDetl.IsEditing()) dxPoDetl.Post();
  };
  BuildGrid();

  pnlGridTrxn = panel("pnlGridTrxn", tbsRecDetails, ui::TAlign::alClient, 300);
  pnlAddDel = panel("pnlAddDel", tbsRecDetails, ui::TAlign::alBottom, 40);
  btnAddRecTrxn = button(pnlAddDel, "btnAddRecTrxn", actAddRecTrxn, 8);
  btnDelRecTrxn = button(pnlAddDel, "btnDelRecTrxn", actDelRecTrxn, 104);
  btnStockStatus = button(pnlAddDel, "btnStockStatus", actStockStatus, 200);
  pnlRecSerial = panel("pnlRecSerial", tbsRecDetails, ui::TAlign::alTop, 32);
  pnlRecSerial->SetCaption("  Receipt Qty");
  edtSerQty = new ui::TEdit(this);
  edtSerQty->SetName("edtSerQty");
  edtSerQty->SetParent(pnlRecSerial);
  edtSerQty->SetBounds(100, 5, 80, 21);
  edtSerQty->SetHint("Serialized Receipt Qty");
  // The field does not take digits or backspace itself. The text that the key would give is worked
  // out here, the key is swallowed, and the serial dialog opens with that quantity. With "12" and
  // the caret at the end, typing 3 gives "123" and the dialog gets 123 with position 3. The field
  // changes only if the dialog ends with mrOk, and then shows the module's total, not the typed
  // number.
  edtSerQty->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != 8) return;
    std::string text = edtSerQty->Text();
    // Held to the text length, since insert and erase throw when the position lies beyond the end.
    const int pos = std::min<int>(edtSerQty->SelStart(), static_cast<int>(text.size()));
    if (key == 8) {
      if (pos > 0) text.erase(static_cast<size_t>(pos - 1), 1);
    } else {
      text.insert(static_cast<size_t>(pos), 1, static_cast<char>(key));
    }
    key = 0;
    TDmPoDetlTrxn* m = GetLineModule();
    if (!m || !CanEditSerialQty()) return;
    const int qty = text.empty() ? 0 : std::stoi(text);
    if (inventory::ShowSerCharReceipt(*m, qty, pos + 1) == ui::mrOk) {
      edtSerQty->SetText(base::FloatToStr(m->GetTotalQty()));
      edtSerQty->SetSelStart(static_cast<int>(edtSerQty->Text().size()));
    }
  };
  pnlRecSerial->Hide();
  // Hidden until RefreshLineDetail finds a stock line, as only those have a module to show here.
  tbsRecDetails->SetTabVisible(false);

  pnlRecHistMain = panel("pnlRecHistMain", tbsRecHist, ui::TAlign::alClient, 300);
  // The history is a complete form placed inside the tab without a border; this screen drives it
  // through SetPONumber, TickUndispatched and Clear.
  FrmPoRecHist = new TFrmPoRecHistPrint(this);
  FrmPoRecHist->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  FrmPoRecHist->SetParent(pnlRecHistMain);
  FrmPoRecHist->SetAlign(ui::TAlign::alClient);
  FrmPoRecHist->Show();
  BuildTransactionsTab();

  PageControl1->SetActivePage(tbsReceipts);

  // The line query: the open lines of the PO, with the linked stage's status.
  const int dec = DecimalSettings().GetInvQtyDecimals();
  // Wraps an expression in the database's rounding procedure, so loaded quantities have the same
  // decimals as entered ones. With 2 decimals, X becomes (SELECT D_RESULT FROM ROUND_NUM(X, 2)).
  // The number of decimals is fixed in the text when the query is built.
  auto rounded = [dec](const std::string& expression) {
    return "(SELECT D_RESULT FROM ROUND_NUM(" + expression + ", " + std::to_string(dec) + "))";
  };
  core::TSelectBuilder b;
  // RECEIPT_QTY is a typed null, not a stored column: it gives the memory table a numeric field
  // that starts empty and takes the user's entry.
  for (const char* c : {"PD.PONUM", "PD.UNIQU_", "PD.TYPES", "PD.LINE", "PD.REFERENCE", "PD.DESCRIPT", "PD.UNIT",
                        "PD.PRICE", "PD.JOBNO", "PD.JOBDETNO", "PD.STAGE", "PD.PODETL_DUEDATE", "PD.FINALDELI",
                        "PD.SUPPPARTNO", "PD.SUPPUM", "PD.FXPRICE", "PD.FCURRENCY", "PD.MANUPARTNO",
                        "PD.MANUFACTURER", "CAST(NULL AS DOUBLE PRECISION) RECEIPT_QTY"})
    b.AddColumn(c);
  // A line already marked final has nothing remaining, whatever was received. Otherwise 100
  // ordered and 40 received leave 60. A null flag counts as not final, and null quantities count
  // as 0.
  b.AddColumn("CASE WHEN COALESCE(PD.FINALDELI, 'F') <> 'F' THEN 0 ELSE " +
              rounded("COALESCE(PD.QTY, 0) - COALESCE(PD.QTYR, 0)") + " END REMAINING");
  b.AddColumn(rounded("COALESCE(PD.QTY, 0)") + " QTY");
  b.AddColumn(rounded("COALESCE(PD.SUPPQTY, 0)") + " SUPPQTY");
  b.AddColumn(rounded("COALESCE(PD.QTYR, 0)") + " QTYR");
  // The flag is selected twice: FINALDELI is edited, ORIG_FINALDELI keeps the loaded value for
  // finding changes and for putting it back.
  b.AddColumn("PD.FINALDELI ORIG_FINALDELI");
  // Null means that the item has no characteristics; otherwise this is the number of serial ones,
  // which may be 0. An item with two characteristics, neither serial, gives 0 and not null, so the
  // code must test for null and not for zero.
  b.AddColumn("CASE WHEN EXISTS (SELECT 1 FROM ITEMUDF U JOIN ITEMCHAR C ON (U.UDFNAME = C.CHARNAME) WHERE "
              "U.ITEMCODE = PD.REFERENCE) THEN (SELECT COUNT(*) FROM ITEMUDF U JOIN ITEMCHAR C ON (U.UDFNAME = "
              "C.CHARNAME) WHERE U.ITEMCODE = PD.REFERENCE AND C.SERIALC = 'T') END CHARCODE");
  // As with the final flag, one copy is changed on screen and the other keeps the loaded status
  // for undo and comparison.
  b.AddColumn("S.SATAUS SEQSTATUS");
  b.AddColumn("S.SATAUS SEQSTATUS_ORIG");
  b.AddFrom("PODETL", "PD");
  // The test for 0 belongs in the join condition: in the WHERE clause it would drop the lines
  // without a linked stage, which now stay with a null status.
  b.AddJoin("STAGE S", "(S.REFNO = PD.JOBDETNO) and (PD.JOBDETNO <> 0)", "LEFT OUTER JOIN");
  b.AddWhere("PD.PONUM = :PONUM");
  b.AddWhere("PD.TYPES <> 'SHIP'");
  b.AddWhere("(PD.CLOSED IS NULL OR PD.CLOSED <> 'T')");
  b.AddOrderBy("PD.LINE");
  qryPoDetl.SQL.SetText(b.GetSQL());
  // Added after the first text has been taken, so only the refresh query is narrowed to a single
  // line; both keep the same columns.
  b.AddWhere("PD.UNIQU_ = :UNIQU_");
  qryRefreshPoDetl.SQL.SetText(b.GetSQL());
  qryPo.SQL.SetText(
      "SELECT P.PONUM, P.STATUS, P.SUPPNAME, P.CURCODE, S.TRADINGNAME FROM PORDER P LEFT JOIN SUPPLIER S ON "
      "(S.SUPPNAME = P.SUPPNAME) WHERE P.PONUM = :PONUM");

  POLookup = ui::Create<TFrmPopDrpPORecLook>(this);
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
}

TFrmPOReceipts::~TFrmPOReceipts() {
  // The modules and their grids go first, then the remaining grids are detached, so no grid still
  // points at a data source while the form's data objects are being destroyed.
  FreeModules();
  grdPoDetl->SetDataSource(nullptr);
  grdTransHist->SetDataSource(nullptr);
}

void TFrmPOReceipts::BuildGrid() {
  grdPoDetl->ClearColumns();
  // Every column starts read-only and grey; the few that take input are loosened below, after
  // creation. The highlighted cells are left alone so that the selection stays visible.
  auto col = [this](const std::string& field, const std::string& caption, int width, bool visible = true) {
    ui::TGridColumn* c = grdPoDetl->CreateColumn(field, caption);
    c->SetWidth(width);
    c->SetVisible(visible);
    c->ReadOnly = true;
    c->OnCustomDrawCell = [](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
      if (!Highlighted(grid, info)) info.Color = kReadOnlyColour;
    };
    return c;
  };
  ui::TGridColumn* qty = col("RECEIPT_QTY", "Receipt Qty", 80);
  qty->ReadOnly = false;
  qty->OnCustomDrawCell = [](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (Highlighted(grid, info)) return;
    // Repeats for drawing the main conditions of CanEditReceiptQty, read from the row being drawn,
    // which need not be the current one. The two have to be changed together.
    const bool blocked = info.ValueOf("FINALDELI").AsString() == "T" || info.ValueOf("QTY").AsFloat() < 0 ||
                         (info.ValueOf("TYPES").AsString() == "Stock" && !info.ValueOf("CHARCODE").IsNull());
    info.Color = blocked ? kReadOnlyColour : ui::clWindow;
  };
  col("REMAINING", "Remaining", 80);
  col("LINE", "Line No", 50);
  col("REFERENCE", "Reference ID", 110);
  col("DESCRIPT", "Description", 180);
  col("QTY", "Order Qty", 70);
  col("UNIT", "UM", 40);
  ui::TGridColumn* price = col("PRICE", "Unit Cost", 80);
  price->ReadOnly = false;
  price->OnCustomDrawCell = [](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (Highlighted(grid, info)) return;
    info.Color = info.ValueOf("FINALDELI").AsString() == "T" ? kReadOnlyColour : ui::clWindow;
  };
  col("PODETL_DUEDATE", "Due Date", 80);
  ui::TGridColumn* finalFlag = col("FINALDELI", "Final Receipt", 70);
  finalFlag->Kind = ui::TColumnKind::ckCheck;
  finalFlag->ReadOnly = false;
  // Drops the grey painting that col installed, so the tick box looks editable in every row.
  finalFlag->OnCustomDrawCell = nullptr;
  col("JOBNO", "Subcon Job", 70);
  col("STAGE", "Sequence", 70);
  ui::TGridColumn* seq = col("SEQSTATUS", "Seq Status", 80);
  // The text itself stays read-only; the status changes only through this button.
  seq->Buttons.push_back(ui::TEditButton{});
  seq->OnButtonClick = [this](ui::TGridColumn&, int) { grdPoDetlSEQSTATUSButtonClick(); };
  seq->OnCustomDrawCell = [](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (Highlighted(grid, info)) return;
    info.Color = IsChangeableStatus(info.ValueOf("SEQSTATUS").AsString()) ? ui::clWindow : kReadOnlyColour;
  };
  for (auto [field, caption] : {std::pair{"SUPPPARTNO", "Supplier Part No"}, {"SUPPQTY", "Supplier Qty"},
                                {"SUPPUM", "Supp UM"}, {"FXPRICE", "Supplier Price"},
                                {"FCURRENCY", "Supplier Currency"}, {"MANUPARTNO", "Manufacturer Part No"},
                                {"MANUFACTURER", "Manufacturer"}})
    col(field, caption, 90, false);
  for (const char* hidden : {"PONUM", "UNIQU_", "TYPES", "CHARCODE"}) col(hidden, hidden, 50, false);
  col("SEQSTATUS_ORIG", "Orig Seq Status", 80, false);
  // The column settings apply to the whole grid, so the answer for the current row is given here.
  // Columns not named keep the value that allow came in with, as does the whole grid when there is
  // no row.
  grdPoDetl->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    if (!column || !dxPoDetl.Active() || dxPoDetl.IsEmpty()) return;
    const std::string f = column->FieldName();
    const bool finalLine = dxPoDetl.FieldByName("FINALDELI").AsString() == "T";
    if (f == "RECEIPT_QTY") allow = CanEditReceiptQty();
    else if (f == "PRICE") allow = !finalLine;
    else if (f == "SEQSTATUS") allow = IsChangeableStatus(dxPoDetl.FieldByName("SEQSTATUS").AsString());
  };
}

// ---- Opening

bool TFrmPOReceipts::ValidatePO(const std::string& poNum) {
  // Says why a PO is refused: either it does not exist, or its status is neither Opened nor
  // Printed. The caller only has to stop on false.
  db::TQuery q;
  q.SQL.SetText("SELECT PONUM, STATUS FROM PORDER WHERE PONUM = :PONUM");
  q.ParamByName("PONUM").Value = poNum;
  q.Open();
  if (q.Eof()) {
    ui::MessageDlg("Sorry - " + SqlStr(poNum) + " is not a valid PO No.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  const std::string status = q.FieldByName("STATUS").AsString();
  if (status != "Opened" && status != "Printed") {
    ui::MessageDlg("Sorry - PO " + SqlStr(poNum) + " is not " + "Opened" + " or " + "Printed" + ".",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  return true;
}

// Opens the single receipts form, or reuses the one that exists. An empty poNum asks the user
// through the lookup; a lineId of 0 means no particular line. If the number is missing or refused,
// a form that was already visible stays as it was.
void TFrmPOReceipts::ShowReceipts(const std::string& poNum, double lineId) {
  TFrmPOReceipts* form = FindInstance<TFrmPOReceipts>();
  const bool wasShowing = form && form->Visible();
  if (!form) form = CreateSingleInstance<TFrmPOReceipts>();
  // Set before LoadPO, which reads it to place the cursor.
  form->lineToLocate_ = lineId;
  bool shown = false;
  try {
    std::string number = poNum;
    if (number.empty()) {
      if (form->POLookup->Popup() == ui::mrOk) number = form->POLookup->GetPONumber();
    }
    if (!number.empty() && ValidatePO(number)) {
      if (number != form->poNum_) {
        // If the user keeps the entries, the form is still shown, with the PO it had before.
        if (form->AskLoseChanges("open PO No " + number, "Change")) {
          form->LoadPO(number);
          form->PageControl1->SetActivePage(form->tbsReceipts);
        }
      } else if (lineId != 0 && form->dxPoDetl.Active()) {
        // The same PO is not loaded again, which would discard entries; only the cursor moves.
        form->dxPoDetl.Locate("UNIQU_", base::Variant(lineId));
      }
      form->shownByCall_ = true;
      form->Show();
      shown = true;
    }
  } catch (...) {
    // A form that was not visible before and has not been shown now would stay behind unseen, so
    // it is released before the error goes on.
    if (!wasShowing && !shown) form->Release();
    throw;
  }
  if (!shown && !wasShowing) form->Release();
}

void TFrmPOReceipts::DoShow() {
  // Settings are read again at each showing, before quantities are entered and rounded.
  core::LoadDecimalSettings();
  if (shownByCall_) PageControl1->SetActivePage(tbsReceipts);
  // Used once: when the form is shown again by other means, the page that the user left open
  // stays.
  shownByCall_ = false;
  coreui::TVyxForm::DoShow();
}

void TFrmPOReceipts::LoadPO(const std::string& poNum) {
  chxShowSuppInfo->SetChecked(false);
  dxEditDocRef->SetText("");
  dxMemo->SetText("");
  qryPo.Close();
  qryPo.ParamByName("PONUM").Value = poNum;
  qryPo.Open();
  if (qryPo.Eof()) {
    // With the number cleared, a later request for any PO counts as a different one and is loaded
    // afresh.
    poNum_.clear();
    throw core::EVyxError("Warning - " + SqlStr(poNum) + " is not a valid PO No.");
  }
  // Must be set before LoadLines and tbsRecHistShow, which take the PO from poNum_ and not from a
  // parameter.
  poNum_ = poNum;
  edtLookupPO->SetText(poNum_);
  edtSuppName->SetText(qryPo.FieldByName("SUPPNAME").AsString());
  edtTradingName->SetText(qryPo.FieldByName("TRADINGNAME").AsString());
  LoadLines(true, lineToLocate_);
  if (PageControl1->ActivePage() == tbsRecHist) tbsRecHistShow();
  if (PageControl1->ActivePage() == tbsReceipts && grdPoDetl->CanFocus()) grdPoDetl->SetFocus();
}

void TFrmPOReceipts::FreeModules() {
  // The grids are owned by the form, not by the modules, so they have to be freed here or they
  // would pile up with each PO. Each module lets go of its grid before the grid is freed, and the
  // modules themselves are destroyed last.
  for (auto& [key, module] : modules_) {
    ui::TDBGrid* grid = module->Grid();
    module->SetGrid(nullptr);
    if (grid) grid->Free();
  }
  modules_.clear();
}

// Fills the memory table with the lines of poNum_ and drops all modules, and with them every
// distribution entered. Without force, lines of the same PO that are already loaded are kept. A
// locateId of 0, or one that is not found, puts the cursor on the first line.
void TFrmPOReceipts::LoadLines(bool force, double locateId) {
  if (!force && dxPoDetl.Active() && !dxPoDetl.IsEmpty() && dxPoDetl.FieldByName("PONUM").AsString() == poNum_)
    return;
  // Taken off before the modules go, so that no scroll during the reload checks or builds a module
  // for a row that is being replaced.
  dxPoDetl.AfterScroll = nullptr;
  dxPoDetl.BeforeScroll = nullptr;
  FreeModules();
  try {
    base::TCountBracket level(updating_);
    qryPoDetl.Close();
    qryPoDetl.ParamByName("PONUM").Value = poNum_;
    qryPoDetl.Open();
    // The grid works on this copy, and the query is closed straight afterwards; edits touch only
    // memory until the receipt is posted.
    core::TDMVyx::CopyToMemDataSource(qryPoDetl, dxPoDetl, &dsPoDetl);
    qryPoDetl.Close();
    if (!grdPoDetl->DataSource()) grdPoDetl->SetDataSource(&dsPoDetl);
    // The handlers are attached to fields found by name, so this has to follow the copy.
    HookLineFields();
    if (!dxPoDetl.IsEmpty() && (locateId == 0 || !dxPoDetl.Locate("UNIQU_", base::Variant(locateId))))
      dxPoDetl.First();
  } catch (...) {
    dxPoDetl.AfterScroll = [this](db::TDataSet&) { if (!updating_) RefreshLineDetail(); };
    modified_ = false;
    throw;
  }
  // Throwing before the move keeps the cursor on a line whose distribution is incomplete. Moves
  // made by code under updating_ are not checked.
  dxPoDetl.BeforeScroll = [this](db::TDataSet&) {
    if (updating_) return;
    if (TDmPoDetlTrxn* m = FindLineModule(dxPoDetl.FieldByName("UNIQU_").AsFloat()))
      if (m->HasIncompleteLines()) throw base::EAbort();
  };
  dxPoDetl.AfterScroll = [this](db::TDataSet&) {
    if (!updating_) RefreshLineDetail();
  };
  // The cursor was placed with updating_ raised and no scroll handler, so the detail of the first
  // current line has to be built by hand.
  if (!dxPoDetl.IsEmpty()) RefreshLineDetail();
  // Cleared last, so that nothing the loading itself set off counts as a user's entry.
  modified_ = false;
}

void TFrmPOReceipts::HookLineFields() {
  // OnSetText gets what the user types and does the checking and distributing; OnChange also
  // follows values set by code and works out the final flag.
  dxPoDetl.FieldByName("RECEIPT_QTY").OnSetText = [this](db::TField&, const std::string& text) {
    EnterReceiptQty(text);
  };
  dxPoDetl.FieldByName("RECEIPT_QTY").OnChange = [this](db::TField&) { ReceiptQtyChanged(); };
  dxPoDetl.FieldByName("PRICE").OnSetText = [this](db::TField&, const std::string& text) { EnterUnitCost(text); };
  dxPoDetl.FieldByName("FINALDELI").OnChange = [this](db::TField&) {
    // The flag is also written by ReceiptQtyChanged and the pre-fill, under one of these counters.
    // Only a tick made by the user may go on to the toggle logic.
    if (updating_ || synchronising_) return;
    grdPoDetlFINALDELIToggleClick();
  };
  DecimalSettings().SetInvQtyDisplayFormat(&dxPoDetl.FieldByName("RECEIPT_QTY"));
  for (const char* f : {"REMAINING", "QTY", "SUPPQTY"}) DecimalSettings().SetInvQtyDisplayFormat(&dxPoDetl.FieldByName(f));
}

std::string TFrmPOReceipts::LineKey() const {
  return base::FloatToStr(dxPoDetl.FieldByName("UNIQU_").AsFloat());
}

bool TFrmPOReceipts::CurrentIsStock() const {
  return dxPoDetl.Active() && !const_cast<db::TMemData&>(dxPoDetl).IsEmpty() &&
         dxPoDetl.FieldByName("TYPES").AsString() == "Stock";
}

// Looks a module up and never makes one. Callers use it where a mere question, such as whether a
// button is enabled, must not create a distribution.
TDmPoDetlTrxn* TFrmPOReceipts::FindLineModule(double lineId) const {
  auto it = modules_.find(base::FloatToStr(lineId));
  return it == modules_.end() ? nullptr : it->second.get();
}

// Returns the current line's module and builds it at first use; null for a line that is not stock.
// The map keeps ownership, so the pointer holds only until FreeModules.
TDmPoDetlTrxn* TFrmPOReceipts::GetLineModule() {
  if (!CurrentIsStock()) return nullptr;
  const std::string key = LineKey();
  if (auto it = modules_.find(key); it != modules_.end()) return it->second.get();
  auto module = std::make_unique<TDmPoDetlTrxn>();
  module->SetMode(1);
  module->SetItemCode(dxPoDetl.FieldByName("REFERENCE").AsString());
  module->Prepare(false);
  // A serial item gets no starting line, as its lines come from the serial dialogs. This runs
  // before the handlers below are set, so the default line does not count as a change.
  if (!module->HasSerial) module->ApplyDefaultLocation();
  TDmPoDetlTrxn* m = module.get();
  m->OnLineEdit = [this] { modified_ = true; };
  // Capturing the bare pointer works because the handler lives in the module it points to. Moving
  // the unique_ptr into the map below does not move the module itself.
  m->OnLinePosted = [this, m] {
    modified_ = true;
    SyncFromModule(*m);
  };
  modules_[key] = std::move(module);
  return m;
}

// The module's total becomes the line's receipt quantity.
void TFrmPOReceipts::SyncFromModule(TDmPoDetlTrxn& module) {
  // While synchronising_ is raised the quantity is already on its way from the line to the module,
  // and writing it back would start a circle.
  if (synchronising_ || !dxPoDetl.Active() || dxPoDetl.IsEmpty()) return;
  // The total is written to the current row, so a module that belongs to another line must not get
  // through.
  if (FindLineModule(dxPoDetl.FieldByName("UNIQU_").AsFloat()) != &module) return;
  // Writing the quantity still runs ReceiptQtyChanged, which sets the final flag; the raised
  // counter keeps that flag from being taken for a user's tick.
  base::TCountBracket level(synchronising_);
  const double total = module.GetTotalMultiQty();
  if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
  // A total of 0 is stored as null, so that the cell looks empty, just as after typing 0.
  if (total == 0)
    dxPoDetl.FieldByName("RECEIPT_QTY").SetValue(base::Variant::Null());
  else
    dxPoDetl.FieldByName("RECEIPT_QTY").SetAsFloat(total);
  dxPoDetl.Post();
}

// A final line takes no quantity. Stock and Descriptor lines also need an order quantity that is
// not negative, and stock with characteristics is closed here because its quantity comes from the
// details page. Other types are open.
bool TFrmPOReceipts::CanEditReceiptQty() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty() || dxPoDetl.FieldByName("FINALDELI").AsString() == "T") return false;
  const std::string type = dxPoDetl.FieldByName("TYPES").AsString();
  const bool notNegative = DecimalSettings().CompareInvQuantities(FieldFloat(dxPoDetl.FieldByName("QTY")), 0) >= 0;
  if (type == "Stock") return notNegative && dxPoDetl.FieldByName("CHARCODE").IsNull();
  if (type == "Descriptor") return notNegative;
  return true;
}

// Like CanEditReceiptQty but without the CHARCODE test, since items with serial characteristics
// are just the ones that use this field.
bool TFrmPOReceipts::CanEditSerialQty() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty() || dxPoDetl.FieldByName("FINALDELI").AsString() == "T") return false;
  const std::string type = dxPoDetl.FieldByName("TYPES").AsString();
  const bool notNegative = DecimalSettings().CompareInvQuantities(FieldFloat(dxPoDetl.FieldByName("QTY")), 0) >= 0;
  return type == "Stock" || type == "Descriptor" ? notNegative : true;
}

bool TFrmPOReceipts::CanEditDistribution() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty() || dxPoDetl.FieldByName("FINALDELI").AsString() == "T") return false;
  const std::string type = dxPoDetl.FieldByName("TYPES").AsString();
  const bool notNegative = DecimalSettings().CompareInvQuantities(FieldFloat(dxPoDetl.FieldByName("QTY")), 0) >= 0;
  if (type == "Stock") {
    // For serial items the quantities follow from the serial entries, so the quantity column of
    // the distribution stays closed.
    TDmPoDetlTrxn* m = FindLineModule(dxPoDetl.FieldByName("UNIQU_").AsFloat());
    return notNegative && !(m && m->HasSerial);
  }
  if (type == "Descriptor") return notNegative;
  return true;
}

void TFrmPOReceipts::RefreshLineDetail() {
  TDmPoDetlTrxn* m = GetLineModule();
  if (m) {
    tbsRecDetails->SetTabVisible(true);
    if (recDetailsToFront_) PageControl1->SetActivePage(tbsRecDetails);
    ui::TDBGrid* grid = nullptr;
    // All modules share this panel, each with its own grid. The others are hidden, and a grid is
    // made only when its line is first visited, so returning to a line shows its earlier grid
    // again.
    for (int i = 0; i < pnlGridTrxn->ControlCount(); ++i) pnlGridTrxn->Controls(i)->Hide();
    if (!m->Grid()) {
      grid = new ui::TDBGrid(this);
      grid->SetParent(pnlGridTrxn);
      grid->SetAlign(ui::TAlign::alClient);
      m->BindGrid(grid);
      grid->BestFitAll();
    }
    m->Grid()->Show();
    if (m->HasSerial) edtSerQty->SetText(base::FloatToStr(m->GetTotalQty()));
    // Set at each refresh and not just at creation, because ticking the final flag opens or closes
    // the column.
    if (ui::TGridColumn* c = m->QtyColumn()) c->ReadOnly = !CanEditDistribution();
  } else {
    tbsRecDetails->SetTabVisible(false);
  }
  edtSerQty->SetEnabled(CanEditSerialQty());
}

// ---- Entry

bool TFrmPOReceipts::JobAllowsReceipt(const std::string& jobNo) {
  // Only a released job takes receipts: the status must be RELEASED itself, not a part of the word.
  return base::Trim(core::TJobUtils::GetJobStatus(jobNo)) == "RELEASED";
}

// Puts the whole quantity on one distribution line. With lines of 5, 5 and 2, entering 10 clears
// all three and puts 10 on the line that LocateReceiptLocation finds. With no lines yet, a default
// one is made first. A quantity of 0 only clears.
void TFrmPOReceipts::DistributeQty(TDmPoDetlTrxn& module, double qty) {
  if (synchronising_) return;
  // Posting the line calls SyncFromModule, which returns at once while this is raised; the caller
  // writes the receipt quantity itself.
  base::TCountBracket level(synchronising_);
  if (module.GetLineCount() == 0 && qty > 0)
    module.ApplyDefaultLocation();
  else
    module.ClearAllQty();
  if (qty <= 0) return;
  if (module.GetLineCount() > 1) module.LocateReceiptLocation();
  module.SetLineQty(qty);
  module.PostPendingEdit();
}

void TFrmPOReceipts::EnterReceiptQty(const std::string& text) {
  db::TField& field = dxPoDetl.FieldByName("RECEIPT_QTY");
  // Rounded before any test, so with 2 decimals an entry of 0.001 counts as 0 and empties the
  // cell.
  double qty = DecimalSettings().RoundInvQuantity(core::ReadTypedNumber(text));
  // Goods go back through the receipt's return, which links each return to the row it reverses; a negative
  // receipt here would take stock out against nothing.
  if (qty < 0) throw core::EVyxError("Receipt quantity cannot be less than zero.");
  if (!updating_) {
    const std::string jobNo = base::Trim(dxPoDetl.FieldByName("JOBNO").AsString());
    // Only lines that go straight to a job are tested; stock lines and an entry of 0 pass. After
    // the message the quantity becomes 0, so an earlier entry is removed too.
    if (qty != 0 && !CurrentIsStock() && !jobNo.empty() && !JobAllowsReceipt(jobNo)) {
      ui::MessageDlg("This line cannot be received.  The status of the linked job for this line does not permit PO "
                     "receipts to jobs.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      qty = 0;
    }
    // The distribution is filled before the field is written, so both hold the same quantity when
    // the change handler runs.
    if (CurrentIsStock())
      if (TDmPoDetlTrxn* m = GetLineModule()) DistributeQty(*m, qty);
  }
  if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
  if (qty == 0)
    field.SetValue(base::Variant::Null());
  else
    field.SetAsFloat(qty);
}

void TFrmPOReceipts::ReceiptQtyChanged() {
  if (updating_) return;
  const double qty = FieldFloat(dxPoDetl.FieldByName("RECEIPT_QTY"));
  if (qty != 0) modified_ = true;
  base::TCountBracket level(synchronising_);
  // Receiving at least what remains makes the line final. With 60 remaining, 60 or 75 sets the
  // flag and 59 clears it; an empty quantity clears it as well. Comparing at inventory decimals
  // keeps tiny floating point differences from deciding.
  const bool final =
      qty != 0 && DecimalSettings().CompareInvQuantities(qty, FieldFloat(dxPoDetl.FieldByName("REMAINING"))) >= 0;
  // Written at each quantity change, so it replaces a tick the user set by hand earlier.
  dxPoDetl.FieldByName("FINALDELI").SetAsString(final ? "T" : "F");
  if (dxPoDetl.FieldByName("FINALDELI").AsString() != dxPoDetl.FieldByName("ORIG_FINALDELI").AsString())
    modified_ = true;
}

void TFrmPOReceipts::EnterUnitCost(const std::string& text) {
  const double price = DecimalSettings().RoundUnitCost(core::ReadTypedNumber(text));
  // Throwing before Edit leaves the old price in place.
  if (price < 0) throw core::EVyxError("Unit cost cannot be less than zero.");
  if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
  dxPoDetl.FieldByName("PRICE").SetAsFloat(price);
}

void TFrmPOReceipts::grdPoDetlFINALDELIToggleClick() {
  // Setting the flag back to F below raises its change event again; the counter keeps that from
  // calling this method a second time.
  base::TCountBracket level(synchronising_);
  db::TField& final = dxPoDetl.FieldByName("FINALDELI");
  if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
  if (final.AsString() == "T") {
    const std::string jobNo = base::Trim(dxPoDetl.FieldByName("JOBNO").AsString());
    const double jobDetNo = FieldFloat(dxPoDetl.FieldByName("JOBDETNO"));
    // Closing a line linked to a job stage must be agreed by CanCloseShort, which gets the
    // quantity now being received. If it declines, the tick is taken back.
    if (!jobNo.empty() && jobDetNo != 0 &&
        !jobs::TSeqStatusUtils::CanCloseShort(jobNo, dxPoDetl.FieldByName("STAGE").AsString(),
                                              FieldFloat(dxPoDetl.FieldByName("RECEIPT_QTY")), jobDetNo))
      final.SetAsString("F");
  } else {
    // Lines loaded as final carry 0 here, so unticking has to work the amount out again: 100
    // ordered and 40 received give 60.
    dxPoDetl.FieldByName("REMAINING")
        .SetAsFloat(DecimalSettings().RoundInvQuantity(FieldFloat(dxPoDetl.FieldByName("QTY")) -
                                                FieldFloat(dxPoDetl.FieldByName("QTYR"))));
  }
  if (final.AsString() != dxPoDetl.FieldByName("ORIG_FINALDELI").AsString()) modified_ = true;
  // What may be edited depends on the final flag, so the detail page is brought into line at once.
  RefreshLineDetail();
}

// Switches between Ready and Next after a confirmation. The change is only marked with an arrow,
// such as "-> Ready", and goes to the job with the receipt. Pressing the button on a marked status
// offers to undo it.
void TFrmPOReceipts::grdPoDetlSEQSTATUSButtonClick() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty()) return;
  db::TField& status = dxPoDetl.FieldByName("SEQSTATUS");
  const std::string current = status.AsString();
  std::string next;
  if (current == "Next") {
    if (jobs::TSeqStatusUtils::ConfirmStatusChange("Ready")) next = "-> Ready";
  } else if (current == "Ready") {
    if (jobs::TSeqStatusUtils::ConfirmStatusChange("Next")) next = "-> Next";
  } else if (current == "-> Next" || current == "-> Ready") {
    if (jobs::TSeqStatusUtils::ConfirmUndoStatusAction(current == "-> Next" ? "changed to status of Next"
                                                                            : "changed to status of Ready")) {
      if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
      status.SetValue(dxPoDetl.FieldByName("SEQSTATUS_ORIG").Value());
      // Undoing also drops the quantity entered, and through the change handler the final flag is
      // worked out again.
      dxPoDetl.FieldByName("RECEIPT_QTY").SetAsFloat(0);
      dxPoDetl.Post();
      modified_ = true;
    }
    return;
  }
  // Also reached with any other status or when the user declined; the row is then not put into
  // edit.
  if (next.empty()) return;
  if (!dxPoDetl.IsEditing()) dxPoDetl.Edit();
  status.SetAsString(next);
  dxPoDetl.Post();
  modified_ = true;
}

// ---- Commands

void TFrmPOReceipts::ActionList1Update() {
  const bool lines = dxPoDetl.Active() && !dxPoDetl.IsEmpty();
  // Looked up without creating, because this runs repeatedly to refresh the buttons.
  TDmPoDetlTrxn* m = lines ? FindLineModule(dxPoDetl.FieldByName("UNIQU_").AsFloat()) : nullptr;
  actUpdate->SetEnabled(lines && modified_);
  btnUpdate->SetEnabled(actUpdate->Enabled());
  // Pre-fill is off while the current line is an item with characteristics. The second test covers
  // the case where no module says so yet.
  actPreFill->SetEnabled(lines && !(m && m->HasChars()) &&
                         !(CurrentIsStock() && !dxPoDetl.FieldByName("CHARCODE").IsNull()));
  actAddRecTrxn->SetEnabled(lines);
  actDelRecTrxn->SetEnabled(lines && m && m->GetLineCount() > 0);
  actReverseTrans->SetEnabled(TransReturnable());
  if (m && m->HasSerial) {
    pnlRecSerial->Show();
    // With serial items, the buttons for adding and deleting lines appear only where serials are
    // entered by hand.
    pnlAddDel->SetVisible(m->HasManualSerial);
  } else {
    pnlRecSerial->Hide();
    pnlAddDel->Show();
  }
}

// Returns true when the caller may go on, either because nothing was changed or because the user
// agreed to lose it.
bool TFrmPOReceipts::AskLoseChanges(const std::string& phrase, const std::string& action) {
  // Posted first, so that an open edit is in the row before the question is put and is kept if the
  // user stays.
  if (dxPoDetl.Active() && dxPoDetl.IsEditing()) dxPoDetl.Post();
  if (!modified_) return true;
  // Only the result 7 gives leave to go on; any other answer keeps the entries.
  return coreui::TDlgSaveLoseCanc::AskLoseCancel("CAUTION: You have not updated your Job Receipt entries.\r\rAre "
                                                 "you sure you wish to " + phrase + " and lose your changes?",
                                                 ui::TMsgDlgType::mtWarning, action) == 7;
}

void TFrmPOReceipts::edtLookupPOButtonClick() {
  if (!AskLoseChanges("select another PO", "Change")) return;
  POLookup->DropDownUnder(*edtLookupPO, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result != coreui::prAccepted) return;
    const std::string chosen = POLookup->GetPONumber();
    // Choosing the PO already shown does nothing, so its entries survive.
    if (chosen.empty() || chosen == poNum_) return;
    // Otherwise the line asked for in an earlier ShowReceipts call would be looked for in the new
    // PO.
    lineToLocate_ = 0;
    LoadPO(chosen);
  });
}

// Sets each editable line to what remains and marks it final. Lines that cannot be edited are
// passed over, and a quantity that cannot be received is emptied.
void TFrmPOReceipts::actPreFillExecute() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty()) return;
  if (dxPoDetl.IsEditing()) dxPoDetl.Post();
  const db::TBookmark at = dxPoDetl.GetBookmark();
  // Silences the scroll and change handlers during the walk. ReceiptQtyChanged therefore does
  // nothing, and the final flag has to be set by hand below. It lasts until the cursor is back on
  // its row.
  base::TCountBracket level(updating_);
  for (dxPoDetl.First(); !dxPoDetl.Eof(); dxPoDetl.Next()) {
    if (!CanEditReceiptQty()) continue;
    double qty = DecimalSettings().RoundInvQuantity(FieldFloat(dxPoDetl.FieldByName("REMAINING")));
    if (qty < 0) qty = 0;
    const std::string jobNo = base::Trim(dxPoDetl.FieldByName("JOBNO").AsString());
    // The same rule as in EnterReceiptQty, but without a message, so that a long PO does not stop
    // at each such line.
    if (qty > 0 && !CurrentIsStock() && !jobNo.empty() && !JobAllowsReceipt(jobNo)) qty = 0;
    // Creates the module if the line was never visited, so its distribution is there when the
    // receipt is posted.
    if (CurrentIsStock())
      if (TDmPoDetlTrxn* m = GetLineModule()) DistributeQty(*m, qty);
    dxPoDetl.Edit();
    if (qty != 0) {
      dxPoDetl.FieldByName("RECEIPT_QTY").SetAsFloat(qty);
      dxPoDetl.FieldByName("FINALDELI").SetAsString("T");
      modified_ = true;
    } else {
      dxPoDetl.FieldByName("RECEIPT_QTY").SetValue(base::Variant::Null());
      // Puts back the loaded flag, so a line left empty here does not look changed because of an
      // earlier tick.
      dxPoDetl.FieldByName("FINALDELI").SetValue(dxPoDetl.FieldByName("ORIG_FINALDELI").Value());
    }
    dxPoDetl.Post();
  }
  dxPoDetl.GotoBookmark(at);
}

void TFrmPOReceipts::AddLineToPosting(inventory::TPORecTrxn& receipt) {
  const double qty = DecimalSettings().RoundInvQuantity(FieldFloat(dxPoDetl.FieldByName("RECEIPT_QTY")));
  const std::string final = dxPoDetl.FieldByName("FINALDELI").AsString();
  // A line without a quantity still goes along if its final flag or stage status changed; only one
  // unchanged in all three is left out.
  if (qty == 0 && final == dxPoDetl.FieldByName("ORIG_FINALDELI").AsString() &&
      dxPoDetl.FieldByName("SEQSTATUS").AsString() == dxPoDetl.FieldByName("SEQSTATUS_ORIG").AsString())
    return;
  inventory::TPODetlTrxn* line = receipt.AddDetl();
  line->Uniqu = dxPoDetl.FieldByName("UNIQU_").AsFloat();
  line->Reference = dxPoDetl.FieldByName("REFERENCE").AsString();
  line->Unit = dxPoDetl.FieldByName("UNIT").AsString();
  line->IsStock = dxPoDetl.FieldByName("TYPES").AsString() == "Stock";
  line->Price = FieldFloat(dxPoDetl.FieldByName("PRICE"));
  line->FinalDelivery = !final.empty() && (final[0] == 'T' || final[0] == 't');
  line->JobNo = dxPoDetl.FieldByName("JOBNO").AsString();
  line->JobDetNo = FieldFloat(dxPoDetl.FieldByName("JOBDETNO"));
  line->SeqStatus = dxPoDetl.FieldByName("SEQSTATUS").AsString();
  line->TransRef = "Received for PO: " + poNum_;
  if (line->IsStock) {
    // A stock line posts one entry per distribution, not the line total, so that locations and
    // characteristics are kept. Looking the module up by id works while the caller walks through
    // the rows.
    if (TDmPoDetlTrxn* m = FindLineModule(line->Uniqu)) line->AddItemInvLines(*m);
  } else if (qty != 0) {
    line->AddRecs()->QtyR = qty;
  }
}

// Posts the receipt: finishes open edits, gathers the changed lines, executes them as one
// transaction object, then reloads the lines and the history.
void TFrmPOReceipts::actUpdateExecute() {
  if (updating_) return;
  if (TDmPoDetlTrxn* m = dxPoDetl.Active() && !dxPoDetl.IsEmpty()
                             ? FindLineModule(dxPoDetl.FieldByName("UNIQU_").AsFloat())
                             : nullptr)
    if (m->HasIncompleteLines()) return;
  if (dxPoDetl.IsEditing()) dxPoDetl.Post();
  // Kept because the reload replaces all rows; the cursor then returns to this line if it is still
  // open, or else to the first.
  const double lineId = dxPoDetl.IsEmpty() ? 0 : dxPoDetl.FieldByName("UNIQU_").AsFloat();
  inventory::TPORecTrxn receipt;
  receipt.PONum = poNum_;
  receipt.DocRef = dxEditDocRef->Text();
  receipt.Note = dxMemo->Text();
  receipt.UserName = core::CurrentUserName();
  receipt.CurCode = qryPo.Active() ? qryPo.FieldByName("CURCODE").AsString() : "";
  {
    // The counter keeps the walk from checking or building line details. The bookmark is restored
    // inside the block, while the handlers are still silent.
    base::TCountBracket level(updating_);
    const db::TBookmark at = dxPoDetl.GetBookmark();
    for (dxPoDetl.First(); !dxPoDetl.Eof(); dxPoDetl.Next()) AddLineToPosting(receipt);
    dxPoDetl.GotoBookmark(at);
  }
  // No line had anything to post, so no receipt is made.
  if (!receipt.HasChildren()) {
    modified_ = false;
    return;
  }
  // On failure the collected messages are shown together and the method returns before the reload
  // and the notification.
  try {
    base::TCountBracket level(updating_);
    receipt.Execute(1, &qryPo.Database());
  } catch (const base::Exception&) {
    base::TStringList messages;
    receipt.GetMessages(messages);
    if (messages.Count() > 0) {
      std::string text;
      for (int i = 0; i < messages.Count(); ++i) text += "\r" + messages[i];
      ui::MessageDlg("Sorry - the " + std::string("PO Receipt") + " failed :" + text, ui::TMsgDlgType::mtError,
                     ui::mbOK);
    }
    modified_ = false;
    return;
  }
  // Lines the batch left out (a subcontract line whose job line cannot take it) are named, the rest posted.
  base::TStringList skipped;
  // Read after a successful run as well, since messages can then name lines that were left out.
  receipt.GetMessages(skipped);
  // Published only after posting succeeded, with the PO number, so that listeners know which order
  // changed.
  coreui::GetMessengerSvc().PublishText(coreui::ptPurchaseReceipt, poNum_);
  // Forced, because the PO is the same and the call would otherwise return early with the old
  // quantities and modules.
  LoadLines(true, lineId);
  // The history is cleared before it is given the same PO again, and the ticking comes last
  // because it works on the rows then listed.
  FrmPoRecHist->Clear();
  FrmPoRecHist->SetPONumber(poNum_);
  FrmPoRecHist->TickUndispatched();
  if (skipped.Count() > 0) {
    std::string text;
    for (int i = 0; i < skipped.Count(); ++i) text += (i ? "\r" : "") + skipped[i];
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
}

void TFrmPOReceipts::actAddRecTrxnExecute() {
  TDmPoDetlTrxn* m = GetLineModule();
  if (!m) return;
  // The dialog may be cancelled and a line may be refused, so a change is recognised by the count
  // and not by the call having been made.
  const int before = m->GetLineCount();
  if (m->HasManualSerial)
    inventory::ShowSerCharReceiptSingle(*m);
  else if (before == 0)
    m->ApplyDefaultLocation();
  else
    m->AppendLine();
  m->PostPendingEdit();
  if (m->GetLineCount() != before) modified_ = true;
}

void TFrmPOReceipts::actDelRecTrxnExecute() {
  TDmPoDetlTrxn* m = GetLineModule();
  if (!m) return;
  const int before = m->GetLineCount();
  m->DeleteLine();
  if (m->GetLineCount() != before) modified_ = true;
  // Called directly so that the line's receipt quantity drops to the new total; deleting the last
  // line empties it.
  SyncFromModule(*m);
  if (m->HasSerial) edtSerQty->SetText(base::FloatToStr(m->GetTotalQty()));
}

void TFrmPOReceipts::actStockStatusExecute() {
  if (!CurrentIsStock()) return;
  coreui::ShowStockStatus(dxPoDetl.FieldByName("REFERENCE").AsString(), 6, 0, -1);
}

void TFrmPOReceipts::tbsRecHistShow() {
  const bool lines = dxPoDetl.Active() && !dxPoDetl.IsEmpty();
  // The history already shows this PO, so it is left alone and the user's ticks are kept when
  // switching between pages.
  if (lines && FrmPoRecHist->PONumber == poNum_) return;
  if (lines) {
    FrmPoRecHist->SetPONumber(poNum_);
    FrmPoRecHist->TickUndispatched();
  } else {
    // With no open lines there is nothing to receive, so the history only gets the PO number and
    // no batches are ticked.
    FrmPoRecHist->Clear();
    FrmPoRecHist->SetPONumber(poNum_);
  }
}

// False keeps the form open with its entries.
bool TFrmPOReceipts::FormCloseQuery() { return AskLoseChanges("close the " + Caption() + " screen", "Close"); }

void TFrmPOReceipts::DoClose(ui::TCloseAction& action) {
  // Closing destroys the form, so the next ShowReceipts builds a new one. The modules go now; the
  // destructor's own call then finds an empty map.
  action = ui::TCloseAction::caFree;
  FreeModules();
  coreui::TVyxForm::DoClose(action);
}

}  // namespace purchasing
