/*
 * Shows the receipt batches of one purchase order, or of all orders when PONumber is empty, over
 * the transactions received in them, and prints dispatch notes, receipt lists and labels from
 * there. RefreshView is the entry: with the batch list shown it runs LoadBatches, which ends in
 * LoadTransactions; without it the transactions come straight from the order. Queries are copied
 * into memory datasets that the grids edit, so a tick touches no table; TickedBatches and
 * TickedTrans hold the ticks as key lists. batchesHooked_ and loadingTrans_ keep code that fills
 * or walks these datasets from setting off reloads or tick changes. Dispatch and label printing go
 * through procedures that other areas install.
 */
#include "areas/purchasing/po_rec_hist.h"

#include <algorithm>

#include "areas/items/chars/char_specs.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/chars/char_definitions.h"
#include "areas/purchasing/po_rec_label.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/text_metrics.h"

namespace purchasing {

using core::SqlStr;

namespace {

// Held in a function static, so it is constructed on first use and can be installed even while
// other globals are still being initialised.
TPORecDispatchProc& DispatchProc() {
  static TPORecDispatchProc proc;
  return proc;
}
TPORecLabelProc& LabelProc() {
  static TPORecLabelProc proc;
  return proc;
}

ui::TGridColumn* AddColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption, int width,
                           bool visible = true) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption);
  c->SetWidth(width);
  c->SetVisible(visible);
  c->ReadOnly = true;
  return c;
}

// Unlike the columns from AddColumn this one stays editable. Sorting is off because a click on the
// batch grid's tick header ticks or unticks the batches instead.
ui::TGridColumn* AddTickColumn(ui::TDBGrid* grid) {
  ui::TGridColumn* c = grid->CreateColumn("CHECKED", " ");
  c->SetWidth(22);
  c->Kind = ui::TColumnKind::ckCheck;
  c->Sortable = false;
  return c;
}

}  // namespace

// Replaces the procedure installed before; passing an empty one uninstalls it, and
// PORecDispatchInstalled then answers false.
void SetPORecDispatchProc(TPORecDispatchProc proc) { DispatchProc() = std::move(proc); }
void SetPORecLabelProc(TPORecLabelProc proc) { LabelProc() = std::move(proc); }
bool PORecDispatchInstalled() { return bool(DispatchProc()); }
bool PORecLabelInstalled() { return bool(LabelProc()); }

// Builds the controls, grids and report layout in code but runs no query; data arrives with the
// first RefreshView, LoadBatches or new order number.
TFrmPoRecHist::TFrmPoRecHist(ui::TComponent* owner) : ui::TForm(owner), plPOReceivedNotes("plPOReceivedNotes") {
  SetName("FrmPoRecHist");
  SetCaption("PO Receipt History");
  SetBounds(0, 0, 900, 560);
  // Duplicates are ignored only in a sorted list, so both settings belong together. They let the
  // tick code add a number that is already there without checking first.
  for (base::TStringList* list : {&TickedBatches, &TickedTrans}) {
    list->SetSorted(true);
    list->SetDuplicates(base::dupIgnore);
  }
  dsBatches.SetDataSet(&memBatches);
  dsTrans.SetDataSet(&memTrans);

  pnlTop = new ui::TPanel(this);
  pnlTop->SetName("pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetBounds(0, 0, 900, 220);
  pnlTop->SetAlign(ui::TAlign::alTop);
  pnlTop->BevelOuter = ui::TBevelCut::bvNone;
  pnlChx = new ui::TPanel(this);
  pnlChx->SetName("pnlChx");
  pnlChx->SetParent(pnlTop);
  pnlChx->SetBounds(0, 0, 900, 28);
  pnlChx->SetAlign(ui::TAlign::alTop);
  pnlChx->BevelOuter = ui::TBevelCut::bvNone;
  chxReceiptList = new ui::TCheckBox(this);
  chxReceiptList->SetName("chxReceiptList");
  chxReceiptList->SetParent(pnlChx);
  chxReceiptList->SetCaption("Display Batch History");
  chxReceiptList->SetBounds(8, 5, 160, 17);
  // Ticked before OnClick is attached: RefreshView uses the grids and the splitter, which do not
  // exist yet at this point.
  chxReceiptList->SetChecked(true);
  chxReceiptList->OnClick = [this](ui::TComponent*) { RefreshView(); };
  pnlBatchButtons = new ui::TPanel(this);
  pnlBatchButtons->SetName("pnlBatchButtons");
  pnlBatchButtons->SetParent(pnlTop);
  pnlBatchButtons->SetBounds(800, 28, 100, 192);
  pnlBatchButtons->SetAlign(ui::TAlign::alRight);
  pnlBatchButtons->BevelOuter = ui::TBevelCut::bvNone;
  auto button = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int top,
                       std::function<void()> click) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(8, top, 84, 25);
    b->OnClick = [click = std::move(click)](ui::TComponent*) { click(); };
    return b;
  };
  btnPrintDispatch = button(pnlBatchButtons, "btnPrintDispatch", "&Dispatch", 4, [this] { btnPrintDispatchClick(); });
  btnReceiptNote = button(pnlBatchButtons, "btnReceiptNote", "&Receipt List", 34, [this] { btnReceiptNoteClick(); });

  grdPoRecList = new ui::TDBGrid(this);
  grdPoRecList->SetName("grdPoRecList");
  grdPoRecList->SetParent(pnlTop);
  grdPoRecList->SetAlign(ui::TAlign::alClient);
  grdPoRecList->SetDataSource(&dsBatches);
  grdPoRecList->KeyFieldName = "PORECEIPTNO";
  AddTickColumn(grdPoRecList);
  AddColumn(grdPoRecList, "PONUM", "Po No", 90);
  AddColumn(grdPoRecList, "SUPPLIER", "Supplier", 140);
  AddColumn(grdPoRecList, "REQDATE", "Req Date", 90);
  AddColumn(grdPoRecList, "DESCRIPT", "Description", 160);
  AddColumn(grdPoRecList, "PORECEIPTNO", "Batch No", 70);
  AddColumn(grdPoRecList, "PO_RECEIPT_DT", "Batch Date", 120);
  AddColumn(grdPoRecList, "DISPATCH_PRINTED", "Dispatch Printed", 120);
  AddColumn(grdPoRecList, "USERNAME", "USERNAME", 80, false);
  // The column test matters, since header clicks on the other columns arrive here too and must
  // leave the ticks alone.
  grdPoRecList->OnHeaderClick = [this](ui::TDBGrid&, ui::TGridColumn* column) {
    if (column && column->FieldName() == "CHECKED") grdPoRecListTickHeaderClick();
  };
  // Without ticking, the focused batch decides which transactions are shown, so moving the focus
  // reloads them. With ticking the ticks decide, and moving the focus only refreshes the buttons.
  // batchesHooked_ is false while the list is being filled or walked, which avoids a reload per
  // row.
  grdPoRecList->OnFocusedRowChanged = [this](ui::TComponent*) {
    if (!BatchTicking && batchesHooked_) LoadTransactions();
    else UpdateButtons();
  };

  Splitter1 = new ui::TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetAlign(ui::TAlign::alTop);

  pnlTrans = new ui::TPanel(this);
  pnlTrans->SetName("pnlTrans");
  pnlTrans->SetParent(this);
  pnlTrans->SetAlign(ui::TAlign::alClient);
  pnlTrans->BevelOuter = ui::TBevelCut::bvNone;
  pnlTransButtons = new ui::TPanel(this);
  pnlTransButtons->SetName("pnlTransButtons");
  pnlTransButtons->SetParent(pnlTrans);
  pnlTransButtons->SetBounds(800, 0, 100, 300);
  pnlTransButtons->SetAlign(ui::TAlign::alRight);
  pnlTransButtons->BevelOuter = ui::TBevelCut::bvNone;
  btnPrintLabel = button(pnlTransButtons, "btnPrintLabel", "&Label", 4, [this] { btnPrintLabelClick(); });
  // Outputer is created further down; the lambda reads the member at click time, so the order does
  // not matter here.
  btnOutput = button(pnlTransButtons, "btnOutput", "&Output", 34, [this] { Outputer->ShowOutputMenu(btnOutput); });

  grdPoRecTrans = new ui::TDBGrid(this);
  grdPoRecTrans->SetName("grdPoRecTrans");
  grdPoRecTrans->SetParent(pnlTrans);
  grdPoRecTrans->SetAlign(ui::TAlign::alClient);
  grdPoRecTrans->SetDataSource(&dsTrans);
  grdPoRecTrans->KeyFieldName = "KEYNO";
  // Starts hidden; RefreshView shows it when TransTicking is on.
  AddTickColumn(grdPoRecTrans)->SetVisible(false);
  AddColumn(grdPoRecTrans, "PONUM", "PO No", 80);
  AddColumn(grdPoRecTrans, "PORECEIPTNO", "Batch No", 60);
  AddColumn(grdPoRecTrans, "PO_RECEIPT_DT", "Batch Date", 120);
  AddColumn(grdPoRecTrans, "TRXN", "Trxn", 60);
  AddColumn(grdPoRecTrans, "LINE", "Line No ", 50);
  AddColumn(grdPoRecTrans, "TYPES", "Line Type", 70);
  AddColumn(grdPoRecTrans, "REFERENCE", "Reference ID", 100);
  AddColumn(grdPoRecTrans, "LINE_DESCRIPT", "Description", 160);
  AddColumn(grdPoRecTrans, "COST", "Cost ", 70);
  AddColumn(grdPoRecTrans, "QTY", "Qty ", 60);
  AddColumn(grdPoRecTrans, "LOCATION", "Location", 80);
  for (const char* hidden : {"ITEMHUNO", "CHARQTY", "UNIQFORREC", "LINE_QTY", "UNIQU_", "PR_DESCRIPT", "USERNAME",
                             "KEYNO"})
    AddColumn(grdPoRecTrans, hidden, hidden, 60, false);
  grdPoRecTrans->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateButtons(); };
  grdPoRecTrans->OnHeaderClick = [](ui::TDBGrid&, ui::TGridColumn*) {};
  // With several batches ticked, their transactions are mixed in one grid, so those of the focused
  // batch are drawn in bold blue. Without ticking the grid holds just the focused batch and needs
  // no marking.
  grdPoRecTrans->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!BatchTicking || !chxReceiptList->Checked() || !memBatches.Active() || memBatches.IsEmpty()) return;
    if (info.ValueOf("PORECEIPTNO").AsFloat() != FocusedBatchNo()) return;
    info.FontColor = ui::clBlue;
    info.FontStyle |= ui::fsBold;
  };

  Outputer = new coreui::TFormOutputer(this);
  Outputer->DefaultTitle = "Batch Transactions";
  Outputer->AddGrid(grdPoRecTrans);

  ppPOReceivedNotes.Name = "ppPOReceivedNotes";
  plPOReceivedNotes.DataSet = &qryGoodsRecvd;
  ppPOReceivedNotes.AddPipeline(&plPOReceivedNotes);
  BuildGoodsReceivedNoteLayout(ppPOReceivedNotes, plPOReceivedNotes);
}

// The data sources and datasets are members and are destroyed before the base form frees the grids
// it owns. Detaching first keeps the grids from reaching a data source that is already gone.
TFrmPoRecHist::~TFrmPoRecHist() {
  grdPoRecList->SetDataSource(nullptr);
  grdPoRecTrans->SetDataSource(nullptr);
}

// An empty PONumber adds no condition at all. LoadBatches then lists the batches of all orders,
// while LoadTransactions refuses to run unfiltered.
void TFrmPoRecHist::AddPOWhere(core::TSelectBuilder& builder) {
  if (!PONumber.empty()) builder.AddWhere("P.PONUM = " + SqlStr(PONumber));
}

void TFrmPoRecHist::AddBatchOrder(core::TSelectBuilder& builder) {
  builder.AddOrderBy("P.PONUM");
  builder.AddOrderBy("R.PO_RECEIPT_DT");
  builder.AddOrderBy("R.PORECEIPTNO");
}

// Shared by the transaction query and the search for characteristics, so both see the same rows.
// With withNonStock, receipts that have no ITEMH row are kept and their H columns are null;
// without it they drop out. A receipt with several ITEMH rows gives one row for each.
void TFrmPoRecHist::AddTransFrom(core::TSelectBuilder& builder, bool withNonStock) {
  builder.AddFrom("PORDER", "P");
  builder.AddJoin("PODETL PD", "(P.PONUM = PD.PONUM)", "JOIN");
  builder.AddJoin("PORECS PR", "(PD.UNIQU_ = PR.UNIQU_)", "JOIN");
  builder.AddJoin("PO_RECEIPTS R", "(PR.PORECEIPTNO = R.PORECEIPTNO)", "JOIN");
  builder.AddJoin("PO_REC_RET RR", "(PR.UNIQFORREC = RR.PORECS_RET_UNO)", "LEFT JOIN");
  builder.AddJoin("ITEMH H", "(PR.UNIQFORREC = H.UNIQFORREC)", withNonStock ? "LEFT JOIN" : "JOIN");
}

// These columns are all in the select list of LoadTransactions too, which SQL commonly demands of
// a DISTINCT query; a column added here belongs there as well.
void TFrmPoRecHist::AddTransOrder(core::TSelectBuilder& builder) {
  for (const char* c : {"P.PONUM", "R.PO_RECEIPT_DT", "R.PORECEIPTNO", "PR.UNIQFORREC", "H.ITEMHUNO"})
    builder.AddOrderBy(c);
}

int TFrmPoRecHist::BatchCount() { return memBatches.Active() ? memBatches.RecordCount() : 0; }

// 0 stands for no batch; OpenGoodsReceivedNote relies on that to stop.
double TFrmPoRecHist::FocusedBatchNo() {
  if (!memBatches.Active() || memBatches.IsEmpty()) return 0;
  return memBatches.FieldByName("PORECEIPTNO").AsFloat();
}

// Setting the same number again does nothing; call RefreshView to reread the order.
void TFrmPoRecHist::SetPONumber(const std::string& poNumber) {
  if (poNumber == PONumber) return;
  PONumber = poNumber;
  RefreshView();
}

void TFrmPoRecHist::Clear() {
  // Cleared before the datasets close, so that a focus change raised by closing starts no load.
  batchesHooked_ = false;
  memBatches.Close();
  memTrans.Close();
  qryBatches.Close();
  qryTrans.Close();
  TickedBatches.Clear();
  TickedTrans.Clear();
  PONumber.clear();
  UpdateButtons();
}

// Reloads the batches and drops the ticks of both grids, since the new rows all start with CHECKED
// = 'F'. Hooks stay off until the end, so the transactions are loaded once, by the explicit call,
// and not again for focus changes during the copy.
void TFrmPoRecHist::LoadBatches() {
  TickedBatches.Clear();
  TickedTrans.Clear();
  batchesHooked_ = false;
  core::TSelectBuilder b;
  // The joins through the order lines and receipts give one row per received line; DISTINCT folds
  // them to one per batch. A batch with three received lines would otherwise be listed three
  // times.
  b.Distinct = true;
  for (const char* c : {"'F' CHECKED", "P.PONUM", "S.TRADINGNAME SUPPLIER", "P.REQDATE", "P.DESCRIPT",
                        "R.PORECEIPTNO", "R.PO_RECEIPT_DT", "R.DISPATCH_PRINTED", "R.USERNAME"})
    b.AddColumn(c);
  b.AddFrom("PORDER", "P");
  b.AddJoin("PODETL PD", "(P.PONUM = PD.PONUM)", "JOIN");
  b.AddJoin("PORECS PR", "(PD.UNIQU_ = PR.UNIQU_)", "JOIN");
  b.AddJoin("PO_RECEIPTS R", "(PR.PORECEIPTNO = R.PORECEIPTNO)", "JOIN");
  b.AddJoin("SUPPLIER S", "(P.SUPPNAME = S.SUPPNAME)", "JOIN");
  AddPOWhere(b);
  AddBatchOrder(b);
  qryBatches.Close();
  qryBatches.SQL.SetText(b.GetSQL());
  qryBatches.Open();
  core::TDMVyx::CopyToMemDataSource(qryBatches, memBatches, &dsBatches);
  qryBatches.Close();
  HookBatchTicks();
  LoadTransactions();
  batchesHooked_ = true;
}

// Keeps TickedBatches in step with the CHECKED field, whether the user or code changes it. The
// list is updated even while batchesHooked_ is false; only the reload is held back, so a loop over
// many rows can reload once at its end.
void TFrmPoRecHist::HookBatchTicks() {
  if (!memBatches.Active()) return;
  memBatches.FieldByName("CHECKED").OnChange = [this](db::TField& f) {
    if (!BatchTicking) return;
    const std::string no = memBatches.FieldByName("PORECEIPTNO").AsString();
    if (f.AsString() == "T")
      TickedBatches.Add(no);
    else if (int i = TickedBatches.IndexOf(no); i >= 0)
      TickedBatches.Delete(i);
    if (batchesHooked_) LoadTransactions();
  };
}

void TFrmPoRecHist::HookTransTicks() {
  if (!memTrans.Active()) return;
  memTrans.FieldByName("CHECKED").OnChange = [this](db::TField& f) {
    // LoadTransactions puts stored ticks back while loadingTrans_ is set; those changes come from
    // TickedTrans and need not be written to it again.
    if (!TransTicking || loadingTrans_) return;
    const std::string key = memTrans.FieldByName("KEYNO").AsString();
    if (f.AsString() == "T")
      TickedTrans.Add(key);
    else if (int i = TickedTrans.IndexOf(key); i >= 0)
      TickedTrans.Delete(i);
  };
}

// Acts on the focused batch. It changes the field and leaves the rest to the OnChange handler,
// which updates TickedBatches and reloads the transactions.
void TFrmPoRecHist::SetBatchTicked(bool ticked) {
  if (!BatchTicking || !memBatches.Active() || memBatches.IsEmpty()) return;
  memBatches.Edit();
  memBatches.FieldByName("CHECKED").SetAsString(ticked ? "T" : "F");
  memBatches.Post();
  UpdateButtons();
}

void TFrmPoRecHist::SetTransTicked(bool ticked) {
  if (!TransTicking || !memTrans.Active() || memTrans.IsEmpty()) return;
  memTrans.Edit();
  memTrans.FieldByName("CHECKED").SetAsString(ticked ? "T" : "F");
  memTrans.Post();
}

// The tick column's header ticks every batch when none is ticked, else unticks them all.
void TFrmPoRecHist::grdPoRecListTickHeaderClick() {
  if (!BatchTicking || !memBatches.Active() || memBatches.IsEmpty()) return;
  // Read before the loop, because the handler changes the list as the rows are set. With one of
  // three batches ticked the first click unticks it, and the next ticks all three.
  const bool tickAll = TickedBatches.Count() == 0;
  const db::TBookmark at = memBatches.GetBookmark();
  // Holds back the reload that the handler would otherwise run for each changed row;
  // LoadTransactions follows once below.
  batchesHooked_ = false;
  memBatches.DisableControls();
  for (memBatches.First(); !memBatches.Eof(); memBatches.Next()) {
    memBatches.Edit();
    memBatches.FieldByName("CHECKED").SetAsString(tickAll ? "T" : "F");
    memBatches.Post();
  }
  if (!tickAll) TickedBatches.Clear();
  memBatches.GotoBookmark(at);
  memBatches.EnableControls();
  batchesHooked_ = true;
  LoadTransactions();
}

// Ticks the batches with no dispatch date, on top of those ticked already, and ends on the first
// row.
void TFrmPoRecHist::TickUndispatched() {
  if (!memBatches.Active() || memBatches.IsEmpty()) return;
  batchesHooked_ = false;
  memBatches.DisableControls();
  for (memBatches.First(); !memBatches.Eof(); memBatches.Next())
    if (memBatches.FieldByName("DISPATCH_PRINTED").IsNull()) {
      memBatches.Edit();
      memBatches.FieldByName("CHECKED").SetAsString("T");
      memBatches.Post();
      // Added directly because the field's handler does nothing when BatchTicking is off. When it
      // is on, the number is already in the list and the second add is ignored.
      TickedBatches.Add(memBatches.FieldByName("PORECEIPTNO").AsString());
    }
  memBatches.First();
  memBatches.EnableControls();
  batchesHooked_ = true;
  LoadTransactions();
}

// Chooses the rows by the state of the view: the whole order without the batch list, the ticked
// batches with ticking, else the focused batch. It does not check for an empty choice itself;
// LoadTransactions returns early when no batch is ticked or no order is set, so IN never gets an
// empty list.
void TFrmPoRecHist::TransWhere(core::TSelectBuilder& builder) {
  if (!chxReceiptList->Checked()) {
    AddPOWhere(builder);
  } else if (BatchTicking) {
    std::vector<std::string> numbers;
    for (int i = 0; i < TickedBatches.Count(); ++i) numbers.push_back(TickedBatches[i]);
    builder.AddWhere("R.PORECEIPTNO IN (" + core::SqlQuotedList(numbers) + ")");
  } else {
    builder.AddWhere("R.PORECEIPTNO = " + core::SqlFloat(FocusedBatchNo()));
  }
}

// Finds the characteristics of the items among the chosen transactions and gives the grid a column
// for each. It must run before the select list is built, because LoadTransactions reads CharNames
// to choose the H columns.
void TFrmPoRecHist::BuildCharColumns() {
  // Columns from earlier loads are hidden, not removed, and shown again below when their field
  // turns up once more.
  for (ui::TGridColumn* c : CharColumns) c->SetVisible(false);
  CharNames.Clear();
  core::TSelectBuilder refs;
  refs.Distinct = true;
  refs.AddColumn("PD.REFERENCE");
  // The inner join leaves out receipts without an ITEMH row, as they have no characteristic values
  // to show.
  AddTransFrom(refs, false);
  TransWhere(refs);
  qryUtil.Close();
  qryUtil.SQL.SetText(refs.GetSQL());
  qryUtil.Open();
  std::vector<std::string> items;
  for (; !qryUtil.Eof(); qryUtil.Next()) items.push_back(qryUtil.Fields(0).AsString());
  qryUtil.Close();
  if (items.empty()) return;
  qryUtil.SQL.SetText(items::BuildItemCharsSqlForItems(core::SqlQuotedList(items)));
  qryUtil.Open();
  const int wWidth = std::max(1, ui::TextWidthPx(grdPoRecTrans->Font(), "W"));
  for (; !qryUtil.Eof(); qryUtil.Next()) {
    const std::string name = qryUtil.FieldByName("CHARNAME").AsString();
    const std::string column = items::CharColumnName(name);
    // Items can share a characteristic; the first row met decides its caption and, for a new
    // column, its type.
    if (CharNames.IndexOf(column) >= 0) continue;
    CharNames.Add(column);
    ui::TGridColumn* c = grdPoRecTrans->ColumnByFieldName(column);
    if (!c) {
      const std::string type = qryUtil.FieldByName("CTYPE").AsString();
      c = items::TCharUtil::IsValidCharType(type) ? items::TCharUtil::CreateGridColumn(*grdPoRecTrans, type)
                                                  : grdPoRecTrans->CreateColumn();
      c->SetFieldName(column);
      CharColumns.push_back(c);
    }
    const std::string caption = qryUtil.FieldByName("DESCRIPT").AsString();
    c->SetCaption(caption);
    // Two thirds of a W per caption character, kept between 8 and 20 Ws. With a W of 12 pixels, 15
    // characters give 120, while 6 characters give 48 and are raised to 96.
    const int width = 2 * wWidth * static_cast<int>(caption.size()) / 3;
    c->SetWidth(std::clamp(width, 8 * wWidth, 20 * wWidth));
    c->ReadOnly = true;
    c->SetVisible(true);
  }
  qryUtil.Close();
}

// Rebuilds the transaction grid from the current order, focus or ticks. OnTransLoaded is called on
// the early return as well, so a listener also hears that the grid became empty.
void TFrmPoRecHist::LoadTransactions() {
  loadingTrans_ = true;
  memTrans.Close();
  qryTrans.Close();
  const bool batchesShown = chxReceiptList->Checked();
  // With the batch list shown there must be a batch, and with ticking at least one tick. Without
  // the list the next test asks for an order number, as the query would otherwise read the
  // receipts of all orders.
  const bool load = !batchesShown || (memBatches.Active() && !memBatches.IsEmpty() &&
                                      (!BatchTicking || TickedBatches.Count() > 0));
  if (!load || (PONumber.empty() && !batchesShown)) {
    for (ui::TGridColumn* c : CharColumns) c->SetVisible(false);
    loadingTrans_ = false;
    UpdateButtons();
    if (OnTransLoaded) OnTransLoaded(*this);
    return;
  }
  BuildCharColumns();
  core::TSelectBuilder b;
  b.Distinct = true;
  for (const char* c : {"'F' CHECKED", "P.PONUM", "R.PO_RECEIPT_DT", "R.PORECEIPTNO", "R.USERNAME", "PD.UNIQU_",
                        "PD.LINE", "PD.TYPES", "PD.REFERENCE", "PD.DESCRIPT LINE_DESCRIPT", "PD.QTY LINE_QTY",
                        "PR.UNIQFORREC", "H.ITEMHUNO"})
    b.AddColumn(c);
  for (int i = 0; i < CharNames.Count(); ++i) b.AddColumn("H." + CharNames[i]);
  // The row's key for the grid and for TickedTrans: the ITEMH number where there is one, else the
  // receipt's own number.
  b.AddColumn("COALESCE(H.ITEMHUNO, PR.UNIQFORREC) KEYNO");
  // A receipt of 10 stored as ITEMH rows of 6 and 4 shows as two rows, 6 and 4; one without ITEMH
  // rows shows QTYR, 10. Cost and location are chosen the same way.
  b.AddColumn("CASE WHEN H.ITEMHUNO IS NULL THEN PR.QTYR ELSE H.QTY END QTY");
  // A CHARQTY of 0 or null falls back to the row's quantity: 0 with QTY 5 gives 5.
  b.AddColumn("CASE WHEN H.ITEMHUNO IS NULL THEN PR.QTYR ELSE COALESCE(NULLIF(H.CHARQTY, 0), H.QTY) END CHARQTY");
  b.AddColumn("CASE WHEN H.ITEMHUNO IS NULL THEN PR.PRICE ELSE H.COST END COST");
  b.AddColumn("CASE WHEN H.ITEMHUNO IS NULL THEN PR.LOCATION ELSE H.ITEMLOC END LOCATION");
  // MAX makes each subquery return a single value even if several rows share the code, where a
  // plain select could fail.
  b.AddColumn("CASE PD.TYPES WHEN 'Stock' THEN (SELECT MAX(I.DESCRIPT) FROM ITEM I WHERE I.ITEMCODE = "
              "PD.REFERENCE) WHEN 'Descriptor' THEN (SELECT MAX(D.DESCRIPT) FROM DESCRIPT D WHERE D.ID = "
              "PD.REFERENCE) ELSE PD.DESCRIPT END PR_DESCRIPT");
  // RR comes from a left join, so its key is null unless PO_REC_RET names this receipt.
  b.AddColumn("CASE WHEN RR.PORECS_RET_UNO IS NULL THEN 'Receipt' ELSE 'Return' END TRXN");
  AddTransFrom(b, true);
  TransWhere(b);
  AddTransOrder(b);
  qryTrans.SQL.SetText(b.GetSQL());
  qryTrans.Open();
  core::TDMVyx::CopyToMemDataSource(qryTrans, memTrans, &dsTrans);
  qryTrans.Close();
  HookTransTicks();
  // Puts ticks back after a reload, for example when another batch was ticked. A key whose row is
  // not loaded stays in TickedTrans unseen, and its tick returns when the row does; LoadBatches
  // and Clear empty the list.
  if (TransTicking)
    for (int i = 0; i < TickedTrans.Count(); ++i)
      if (memTrans.Locate("KEYNO", base::Variant(base::StrToFloat(TickedTrans[i])))) {
        memTrans.Edit();
        memTrans.FieldByName("CHECKED").SetAsString("T");
        memTrans.Post();
      }
  memTrans.First();
  // Reset only after the ticks are back and the cursor is on the first row; from here on the
  // user's ticks count.
  loadingTrans_ = false;
  UpdateButtons();
  if (OnTransLoaded) OnTransLoaded(*this);
}

// Brings data and layout in line with the check box. The tick columns are shown here too, so a
// change of BatchTicking or TransTicking appears in the grids only after a call.
void TFrmPoRecHist::RefreshView() {
  if (chxReceiptList->Checked()) {
    LoadBatches();
    if (!grdPoRecList->Visible()) {
      grdPoRecList->Show();
      pnlTop->SetHeight(SavedTopHeight > 0 ? SavedTopHeight : 220);
    }
    pnlBatchButtons->Show();
    Splitter1->SetEnabled(true);
  } else {
    batchesHooked_ = false;
    memBatches.Close();
    TickedBatches.Clear();
    LoadTransactions();
    // The height is saved only while the list is visible. A second refresh with the list hidden
    // would otherwise store the collapsed height and restore that later.
    if (grdPoRecList->Visible()) {
      SavedTopHeight = pnlTop->Height();
      grdPoRecList->Hide();
      pnlTop->SetHeight(pnlChx->Height());
    }
    pnlBatchButtons->Hide();
    Splitter1->SetEnabled(false);
  }
  grdPoRecList->ColumnByFieldName("CHECKED")->SetVisible(BatchTicking);
  grdPoRecTrans->ColumnByFieldName("CHECKED")->SetVisible(TransTicking);
  // In the batch view the order number already stands in the upper grid.
  grdPoRecTrans->ColumnByFieldName("PONUM")->SetVisible(!chxReceiptList->Checked());
  UpdateButtons();
}

// Dispatch works on ticked batches and the receipt list on the focused one, hence the different
// conditions. A label needs an ITEMH row, so it is off for receipts without one.
void TFrmPoRecHist::UpdateButtons() {
  const bool batchesShown = chxReceiptList->Checked() && memBatches.Active() && !memBatches.IsEmpty();
  btnPrintDispatch->SetEnabled(batchesShown && TickedBatches.Count() > 0);
  btnReceiptNote->SetEnabled(batchesShown);
  btnPrintLabel->SetEnabled(memTrans.Active() && !memTrans.IsEmpty() &&
                            !memTrans.FieldByName("ITEMHUNO").IsNull());
}

void TFrmPoRecHist::btnPrintDispatchClick() {
  if (memBatches.Active() && memBatches.IsEditing()) memBatches.Post();
  if (TickedBatches.Count() == 0) {
    ui::MessageDlg("Please select a batch.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  std::string numbers;
  // Batches 12 and 15 become "12,15".
  for (int i = 0; i < TickedBatches.Count(); ++i) numbers += (i ? "," : "") + TickedBatches[i];
  if (!DispatchProc()) return;
  // The dates are stamped only when the installed procedure calls the callback. The callback holds
  // this form, so it must not be called after the form is freed.
  DispatchProc()(numbers, [this] { StampDispatchPrinted(); }, *this);
}

// Dates the ticked batches that have no dispatch date yet, in the grid and in PO_RECEIPTS. With 12
// ticked and undated, 15 ticked and dated, and 18 unticked, only 12 is changed, so 15 keeps its
// first date.
void TFrmPoRecHist::StampDispatchPrinted() {
  if (!memBatches.Active() || memBatches.IsEmpty()) return;
  std::vector<std::string> statements;
  const db::TBookmark at = memBatches.GetBookmark();
  // Saved and put back instead of simply set to true, as the callback may come while the hooks are
  // off.
  const bool wasHooked = batchesHooked_;
  batchesHooked_ = false;
  memBatches.DisableControls();
  try {
    // Taken once before the loop, so the batches of one run carry the same time and the grid
    // matches the table.
    const base::TDateTime now = core::GetServerTimestamp("JOBDATA2");
    for (memBatches.First(); !memBatches.Eof(); memBatches.Next()) {
      if (memBatches.FieldByName("CHECKED").AsString() != "T") continue;
      if (!memBatches.FieldByName("DISPATCH_PRINTED").IsNull()) continue;
      memBatches.Edit();
      memBatches.FieldByName("DISPATCH_PRINTED").SetAsDateTime(now);
      memBatches.Post();
      statements.push_back("UPDATE PO_RECEIPTS SET DISPATCH_PRINTED = " + core::SqlDateTime(now) +
                           " WHERE PORECEIPTNO = " + core::SqlFloat(memBatches.FieldByName("PORECEIPTNO").AsFloat()));
    }
  } catch (...) {
    // Rows posted before the error already show a date in the grid. Their updates are still run so
    // that the table agrees, then the cursor and hooks are restored and the error goes on to the
    // caller.
    for (const std::string& sql : statements) core::ExecSqlQuery(sql, "JOBDATA2");
    memBatches.GotoBookmark(at);
    memBatches.EnableControls();
    batchesHooked_ = wasHooked;
    throw;
  }
  for (const std::string& sql : statements) core::ExecSqlQuery(sql, "JOBDATA2");
  memBatches.GotoBookmark(at);
  memBatches.EnableControls();
  batchesHooked_ = wasHooked;
}

// Opens the query behind the receipt list for the focused batch; false when there is none, and the
// query is then left closed.
bool TFrmPoRecHist::OpenGoodsReceivedNote() {
  qryGoodsRecvd.Close();
  const double batch = FocusedBatchNo();
  if (batch == 0) return false;
  // The test for null is needed because a null REVERSE compared with 'T' is neither true nor
  // false, and such receipts would drop out of the list.
  qryGoodsRecvd.SQL.SetText(
      "SELECT P.SUPPNAME, R.PORECEIPTNO, P.PONUM, P.POTYPE, D.TYPES, D.REFERENCE, D.DESCRIPT, D.QTY, D.PRICE, "
      "D.UNIT, D.SUPPPARTNO, D.SUPPUM, D.MANUFACTURER, D.MANUPARTNO, R.UNIQFORREC, R.RDATE, R.NOTE, R.QTYR, "
      "R.PRICE RPRICE, R.QTYR * R.PRICE TRPRICE, R.GLCOST, R.LOCATION, R.DOCREF, S.TRADINGNAME, "
      "R.REFID XREF_CODE "
      "FROM PORDER P JOIN PODETL D ON (D.PONUM = P.PONUM) JOIN PORECS R ON (R.UNIQU_ = D.UNIQU_) "
      "JOIN SUPPLIER S ON (S.SUPPNAME = P.SUPPNAME) "
      "WHERE P.PONUM = " + SqlStr(PONumber) + " AND R.PORECEIPTNO = " + core::SqlFloat(batch) +
      " AND (R.REVERSE <> 'T' OR R.REVERSE IS NULL) ORDER BY R.UNIQFORREC");
  qryGoodsRecvd.Open();
  return true;
}

void TFrmPoRecHist::btnReceiptNoteClick() {
  if (!OpenGoodsReceivedNote()) return;
  // The query has to be open by now, since the order type in its first row picks the template. A
  // blank answer falls back to the layout built in the constructor.
  TemplateName = base::Trim(TPOUtils::GetGoodsRecvdTemplate(qryGoodsRecvd.FieldByName("POTYPE").AsString()));
  if (TemplateName.empty()) TemplateName = "ppPOReceivedNotes";
  coreui::PrintReportTemplate(
      ppPOReceivedNotes, TemplateName,
      [this](ui::TForm*, rpt::TppReport& report) {
        // Runs on the report handed to the callback, so the cost format also reaches a template
        // other than the built-in one.
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = &plPOReceivedNotes;
        format.AddField("PRICE");
        format.AddField("RPRICE");
        format.ApplyCostFormat();
      },
      this);
}

void TFrmPoRecHist::btnPrintLabelClick() {
  // Repeats the test of UpdateButtons, as the method can be called without the button.
  if (!memTrans.Active() || memTrans.IsEmpty() || memTrans.FieldByName("ITEMHUNO").IsNull()) return;
  const double itemHUno = memTrans.FieldByName("ITEMHUNO").AsFloat();
  // The receipt label belongs to the report area, which installs it.
  if (LabelProc())
    LabelProc()(itemHUno);
  else
    shell::ShowScreenNotice("PO Receipt Label", "TRptPORecLabel");
}

// The report layout is built by the form's constructor, so a form is created just to hold it. It
// is never shown and loads no data, and it is freed on both the normal and the error path.
void DesignGoodsReceivedNote() {
  auto* form = ui::Create<TFrmPoRecHist>(&ui::Application());
  try {
    coreui::DesignReport(form->ppPOReceivedNotes, "");
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace purchasing
