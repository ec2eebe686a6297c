/*
 * Builds the printed labels for a stock item, a purchase receipt and a job receipt. The
 * constructors register queries, each paired with a report pipeline, and give them their key as a
 * function instead of a value. Choosing an item or receipt sets the key members and lists the
 * item's characteristics for ticking. PrepareData then reopens the queries, which read the key
 * members at that moment, and turns the ticked characteristics of one stock row into name and
 * value records. So the keys must be set before PrepareData runs, and one form can serve several
 * items in turn.
 */
#include "areas/reports/forms/label_reports.h"

#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/master/item_utils.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/docs/doc_store.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/picture.h"

namespace reports {

namespace {

constexpr int kStoredPicture = 3;  // ITEM_PICDOCTYPE of a picture kept in the document store

// A field with an expression is selected under its Name, so the pipeline finds it like a plain
// column. With alias T, {"", "LINE"} gives "T.LINE" and {"T.PODETL_DUEDATE", "REQDATE"} gives
// "T.PODETL_DUEDATE REQDATE". The alias is not added to expressions, so they must write it
// themselves.
std::string SelectList(const std::string& alias, const std::vector<TLabelField>& fields) {
  std::string list;
  for (const TLabelField& f : fields) {
    if (!list.empty()) list += ", ";
    // The test reads the first character of Expression, so a plain column needs an empty string
    // there and never a null pointer.
    list += *f.Expression ? std::string(f.Expression) + " " + f.Name : alias + "." + f.Name;
  }
  return list;
}

// The pipeline field of the characteristic choice grid that a person ticks.
ui::TGridColumn* TickColumn(ui::TDBGrid* grid) {
  ui::TGridColumn* print = grid->CreateColumn("Print", "Print", "gridSelectCharsPrint");
  print->Kind = ui::TColumnKind::ckCheck;
  // The two texts come from Variant's own conversion of a boolean, so the column does not depend
  // on a spelling fixed here.
  print->CheckedValue = base::Variant(true).AsString();
  print->UncheckedValue = base::Variant(false).AsString();
  print->Alignment = ui::TAlignment::taCenter;
  print->HeaderAlignment = ui::TAlignment::taCenter;
  print->SetWidth(44);
  return print;
}

// Shared by both receipt labels. The aliases differ from those of the item label: CATEGORY is
// "Category" here but "Item Category" there, and LOCCLASS is "Location Group" against "Stock
// Group". Merging the two lists would rename fields that a label layout refers to.
const std::vector<TLabelField>& ReceiptItemFields() {
  static const std::vector<TLabelField> fields = {
      {"", "ITEMCODE", "Item ID"},        {"", "DESCRIPT", "Description"},      {"", "UOM", "UM"},
      {"", "CATEGORY", "Category"},       {"", "BARCODE", "UPC Bar Code"},      {"", "AVGCOST", "Inventory Cost"},
      {"", "LASTCOST", "Last Cost"},      {"", "COST", "Estimated Cost"},       {"", "PRICE", "Base Price"},
      {"", "NOTE", "Item Notes"},         {"", "LOCATION", "Primary Location"}, {"", "LOCATIONR", "Receipt Location"},
      {"", "LOCCLASS", "Location Group"}, {"", "DRAWINGNO", "Drawing Number"},  {"", "MTITLE", "Title"},
      {"", "UNITWEIGHT", "Unit Weight"},  {"", "UNITVOLUME", "Unit Volume"},    {"", "STDPACK", "Std Pack"},
      {"", "WARRCODE", "Warranty Code"}};
  return fields;
}

}  // namespace

// ---- TLabelSource

TLabelSource::TLabelSource(const std::string& userName, const std::string& sql)
    : Query("qry" + userName), Pipeline("ppBDE" + userName, &Query) {
  Query.DatabaseName = core::GetDatabaseName();
  Query.SQL = sql;
  // This name also serves as the key by which Source() finds the query again.
  Pipeline.UserName = userName;
}

// ---- TRptLabelForm

TRptLabelForm::TRptLabelForm(ui::TComponent* owner)
    : TRptForm(owner),
      memSelectChars_("memSelectChars_"),
      memItemChar_("memItemChar_"),
      ppItemChar("ppItemChar", &memItemChar_) {
  pnlChars = coreui::MakePanel(this, pnlMain, "pnlChars", ui::TAlign::alBottom, 150);
  lblSelectChars = coreui::MakeLabel(this, pnlChars, "lblSelectChars", "Select Characteristics to Print", 0, 0);
  lblSelectChars->SetAlign(ui::TAlign::alTop);
  lblSelectChars->SetFontStyle(ui::fsBold);
  // One row per characteristic of the item. Name must equal a column name of the stock query,
  // since FillCharValues looks the value up by it; Descript is what the person sees and what is
  // printed; Type decides how the value is formatted.
  memSelectChars_.FieldDefs.Add("Print", db::TFieldType::ftBoolean);
  memSelectChars_.FieldDefs.Add("Name", db::TFieldType::ftString, 50);
  memSelectChars_.FieldDefs.Add("Descript", db::TFieldType::ftString, 50);
  memSelectChars_.FieldDefs.Add("Type", db::TFieldType::ftString, 20);
  memSelectChars_.CreateDataSet();
  dsSelectChars.SetDataSet(&memSelectChars_);
  gridSelectChars = coreui::PlaceControl<ui::TDBGrid>(this, pnlChars, "gridSelectChars", 0, 0, 300, 120);
  gridSelectChars->SetAlign(ui::TAlign::alClient);
  // Print and Descript get a grid column. Name and Type stay in the table for the code that fills
  // the label.
  TickColumn(gridSelectChars);
  ui::TGridColumn* name = gridSelectChars->CreateColumn("Descript", "Characteristic", "gridSelectCharsDescript");
  name->ReadOnly = true;
  name->SetWidth(220);
  gridSelectChars->SetDataSource(&dsSelectChars);
  // Stays hidden until LoadCharChoice finds a characteristic to offer.
  pnlChars->SetVisible(false);

  // Holds the characteristics as records, not columns, because their number and names change with
  // the item while the label needs two fixed field names to bind to.
  memItemChar_.FieldDefs.Add("CHARNAME", db::TFieldType::ftString, 50);
  memItemChar_.FieldDefs.Add("CHARVALUE", db::TFieldType::ftString, 255);
  memItemChar_.CreateDataSet();
  ppItemChar.UserName = "ItemCharacteristics";
  ppItemChar.AddField("CHARNAME", "Characteristic Name");
  ppItemChar.AddField("CHARVALUE", "Characteristic Value");
  ppRpt.AddPipeline(&ppItemChar);
}

// The grid and the report point at datasets and pipelines owned by this object, so these links are
// cut before the members are destroyed. The main pipeline is cleared first because it is one of
// those removed in the loop.
TRptLabelForm::~TRptLabelForm() {
  gridSelectChars->SetDataSource(nullptr);
  ppRpt.SetDataPipeline(nullptr);
  ppRpt.RemovePipeline(&ppItemChar);
  for (auto& source : sources_) {
    ppRpt.RemovePipeline(&source->Pipeline);
    source->Query.Close();
  }
}

// The key function is stored here and first called in ReopenSources. A source with a key must have
// :KEY in its SQL; one with an empty function gets no such parameter. The caller adds the pipeline
// fields, unless it comes through AddTableSource or AddUserFieldsSource, which do so themselves.
TLabelSource& TRptLabelForm::AddSource(const std::string& userName, const std::string& sql,
                                       std::function<base::Variant()> key) {
  // Held by pointer because the pipeline keeps the address of its query and callers keep the
  // returned reference; both stay valid when the vector grows.
  sources_.push_back(std::make_unique<TLabelSource>(userName, sql));
  TLabelSource& source = *sources_.back();
  source.Key = std::move(key);
  ppRpt.AddPipeline(&source.Pipeline);
  // The label's main pipeline is the item's, of one record.
  if (userName == "Item") ppRpt.SetDataPipeline(&source.Pipeline);
  return source;
}

// One list drives both the SQL and the pipeline aliases, so a field added to it is selected and
// named in one step. The table is always aliased T, which expressions in the list rely on. Table
// and column names go straight into the SQL text, while the key value is bound as a parameter.
TLabelSource& TRptLabelForm::AddTableSource(const std::string& userName, const std::string& table,
                                            const std::string& keyColumn, const std::vector<TLabelField>& fields,
                                            std::function<base::Variant()> key) {
  TLabelSource& source = AddSource(
      userName, "select " + SelectList("T", fields) + " from " + table + " T where T." + keyColumn + " = :KEY",
      std::move(key));
  for (const TLabelField& f : fields) source.Pipeline.AddField(f.Name, f.Alias);
  return source;
}

// The table must have the columns ADFIELD1 to ADFIELD6 and ADDATE1 to ADDATE6, otherwise the query
// cannot open. The prefix goes into the aliases alone: "PO" gives "PO User Defined Field 1" and
// "PO User Defined Date Field 1".
TLabelSource& TRptLabelForm::AddUserFieldsSource(const std::string& userName, const std::string& prefix,
                                                 const std::string& table, const std::string& keyColumn,
                                                 std::function<base::Variant()> key) {
  std::string list;
  // Each text field is followed by a comma because the dates come after it; the date loop drops
  // the comma after the sixth, so the list ends in "T.ADDATE5, T.ADDATE6".
  for (int n = 1; n <= 6; ++n) list += "T.ADFIELD" + std::to_string(n) + ", ";
  for (int n = 1; n <= 6; ++n) list += "T.ADDATE" + std::to_string(n) + (n < 6 ? ", " : "");
  TLabelSource& source =
      AddSource(userName, "select " + list + " from " + table + " T where T." + keyColumn + " = :KEY", std::move(key));
  for (int n = 1; n <= 6; ++n) {
    source.Pipeline.AddField("ADFIELD" + std::to_string(n), prefix + " User Defined Field " + std::to_string(n));
    source.Pipeline.AddField("ADDATE" + std::to_string(n), prefix + " User Defined Date Field " + std::to_string(n));
  }
  return source;
}

// Gives null for a name that was not added. PictureFile uses the result for "Item" without a test,
// so the item label must keep that source.
TLabelSource* TRptLabelForm::Source(const std::string& userName) const {
  for (const auto& source : sources_)
    if (source->Pipeline.UserName == userName) return source.get();
  return nullptr;
}

// Each query is closed first so that it runs again with the present key and picks up changed data.
// The key functions read the form's members now, which is why the sources can be added before an
// item or receipt is known. BindMore must come before Open, as it supplies the parameters other
// than :KEY.
void TRptLabelForm::ReopenSources() {
  for (auto& source : sources_) {
    source->Query.Close();
    if (source->Key) source->Query.ParamByName("KEY").Value = source->Key();
    if (source->BindMore) source->BindMore(source->Query);
    source->Query.Open();
  }
}

// Refills the choice for a new item, with each characteristic ticked, so earlier ticks are lost.
// An empty item code or an item without characteristics leaves the list empty and hides the panel.
// Controls are disabled meanwhile so that the grid does not follow each added row.
void TRptLabelForm::LoadCharChoice(const std::string& itemCode) {
  memSelectChars_.DisableControls();
  memSelectChars_.EmptyTable();
  if (!itemCode.empty()) {
    items::TItemCharSqlBuilder builder;
    builder.AddItemCode(itemCode);
    builder.IncludeSerialFormat = true;
    auto chars = items::OpenCharQuery(builder.GetSQL());
    for (; !chars->Eof(); chars->Next()) {
      const std::string name = chars->FieldByName("CHARNAME").AsString();
      // The caption is the first of SER_DESCRIPT, DESCRIPT and CHARNAME that has text. The
      // trimming makes a description of blanks count as empty, so the next one is tried.
      std::string descript = base::Trim(chars->FieldByName("SER_DESCRIPT").AsString());
      if (descript.empty()) descript = base::Trim(chars->FieldByName("DESCRIPT").AsString());
      if (descript.empty()) descript = name;
      memSelectChars_.Append();
      memSelectChars_.FieldByName("Print").SetAsBoolean(true);
      // Stored as read, not trimmed or replaced by the caption, because it is compared with the
      // field names of the stock query.
      memSelectChars_.FieldByName("Name").SetAsString(name);
      memSelectChars_.FieldByName("Descript").SetAsString(descript);
      memSelectChars_.FieldByName("Type").SetAsString(chars->FieldByName("CTYPE").AsString());
      memSelectChars_.Post();
    }
  }
  memSelectChars_.First();
  memSelectChars_.EnableControls();
  pnlChars->SetVisible(!memSelectChars_.IsEmpty());
}

// Expects the characteristic's name, not the description shown in the grid. An unknown name is
// ignored. The table is left on the changed row.
void TRptLabelForm::SetCharTicked(const std::string& charName, bool ticked) {
  if (!memSelectChars_.Locate("Name", base::Variant(charName))) return;
  memSelectChars_.Edit();
  memSelectChars_.FieldByName("Print").SetAsBoolean(ticked);
  memSelectChars_.Post();
}

// Reads the current row of stockRows without moving it: on the item label that is the row selected
// in the grid, on a receipt label the first row of the query just opened. The records follow the
// order of the choice list.
void TRptLabelForm::FillCharValues(db::TDataSet& stockRows) {
  // Emptied before the early return, so that an item without stock does not print the
  // characteristics of the label before it.
  memItemChar_.EmptyTable();
  if (!stockRows.Active() || stockRows.IsEmpty()) return;
  // A tick the person has just changed may still be in edit; this settles it before the rows are
  // read.
  memSelectChars_.CheckBrowseMode();
  for (memSelectChars_.First(); !memSelectChars_.Eof(); memSelectChars_.Next()) {
    if (!memSelectChars_.FieldByName("Print").AsBoolean()) continue;
    // A ticked characteristic without a column of that name in the stock query is left off the
    // label. One whose column is there but empty still gets a record, with an empty value.
    db::TField* value = stockRows.FindField(memSelectChars_.FieldByName("Name").AsString());
    if (!value) continue;
    std::string text = value->AsString();
    // Dates are printed in the short form. A null is tested for separately, since converting it
    // would print some date where there is none.
    if (memSelectChars_.FieldByName("Type").AsString() == "Date")
      text = value->IsNull() ? std::string() : base::ShortDateText(value->AsDateTime());
    memItemChar_.Append();
    memItemChar_.FieldByName("CHARNAME").SetAsString(memSelectChars_.FieldByName("Descript").AsString());
    memItemChar_.FieldByName("CHARVALUE").SetAsString(text);
    memItemChar_.Post();
  }
  // The loop ran on the same table the grid shows, so its cursor is put back to the top; the
  // printed records also start from the first.
  memSelectChars_.First();
  memItemChar_.First();
}

// ---- TRptItemLabel

TRptItemLabel::TRptItemLabel(ui::TComponent* owner)
    : TRptLabelForm(owner), qryStock("qryStock"), memImage("memImage"), ppBDEImage("ppBDEImage", &memImage) {
  SetName("RptItemLabel");
  pnlItem = coreui::MakePanel(this, pnlMain, "pnlItem", ui::TAlign::alTop, 56);
  coreui::MakeLabel(this, pnlItem, "lblSelectItem", "Select Item", 8, 4, 200)->SetFontStyle(ui::fsBold);
  lblItemID = coreui::MakeLabel(this, pnlItem, "lblItemID", "Item ID:", 8, 28, 60);
  edtItemID = coreui::PlaceControl<ui::TButtonEdit>(this, pnlItem, "edtItemID", 72, 24, 240, 22);
  edtItemID->SetMaxLength(30);
  edtItemID->ClearButtons();
  ui::TEditButton drop;
  drop.Kind = ui::TEditButtonKind::bkDown;
  edtItemID->AddButton(drop);
  edtItemID->ButtonsChanged();

  pnlStock = coreui::MakePanel(this, pnlMain, "pnlStock", ui::TAlign::alClient, 0);
  lblSelectStock = coreui::MakeLabel(this, pnlStock, "lblSelectStock", "Select Stock", 0, 0);
  lblSelectStock->SetAlign(ui::TAlign::alTop);
  lblSelectStock->SetFontStyle(ui::fsBold);
  qryStock.DatabaseName = core::GetDatabaseName();
  dsStock.SetDataSet(&qryStock);
  gridStock = coreui::PlaceControl<ui::TDBGrid>(this, pnlStock, "gridStock", 0, 0, 300, 150);
  gridStock->SetAlign(ui::TAlign::alClient);
  gridStock->ReadOnly = true;
  gridStock->SetDataSource(&dsStock);

  // Holds at most one record, the picture of the current item. The image is loaded from a file and
  // not selected by SQL, so this table is what lets the report read it through a pipeline.
  memImage.FieldDefs.Add("ITEM_IMAGE", db::TFieldType::ftBlob);
  memImage.CreateDataSet();

  // Captures the form, not the code, so each reopening uses the item chosen by then; itemCode_ is
  // still empty here.
  auto item = [this] { return base::Variant(itemCode_); };
  // ITEM_PICDOCTYPE, ITEM_PICDOCSTOREID and PICTURE must stay in this list even if no label shows
  // them, because PictureFile reads them from this query.
  AddTableSource("Item", "ITEM", "ITEMCODE",
                 {{"", "ITEMCODE", "Item ID"},
                  {"", "DESCRIPT", "Description"},
                  {"", "UOM", "UM"},
                  {"", "CATEGORY", "Item Category"},
                  {"", "BARCODE", "UPC Bar Code"},
                  {"", "CREATEDATE", "Creation Date"},
                  {"", "ITEMSTATUS", "Status"},
                  {"", "AVGCOST", "Inventory Cost"},
                  {"", "LASTCOST", "Last Cost"},
                  {"", "COST", "Estimated Cost"},
                  {"", "PRICE", "Base Price"},
                  {"", "NOTE", "Item Note"},
                  {"", "LOCATION", "Primary Location"},
                  {"", "LOCATIONR", "Receipt Location"},
                  {"", "LOCCLASS", "Stock Group"},
                  {"", "ROQ", "Reorder Level"},
                  {"", "ROL", "Min Order"},
                  {"", "LEADTIME", "Lead Days"},
                  {"", "OMULTI", "Order Multiple"},
                  {"", "MORP", "Mfg/Purch"},
                  {"", "JOBDAYS", "Job Days"},
                  {"", "STDCOSTQTY", "Est Cost Qty"},
                  {"", "MREVISION", "Default Method"},
                  {"", "DRAWINGNO", "Drawing Number"},
                  {"", "MTITLE", "Title"},
                  {"", "UNITWEIGHT", "Unit Weight"},
                  {"", "UNITVOLUME", "Unit Volume"},
                  {"", "STDPACK", "Std Pack"},
                  {"", "FIXCON", "Conversion Factor"},
                  {"", "FIXLEN", "Fixed Length"},
                  {"", "FIXWID", "Fixed Width"},
                  {"", "SUPPLIER", "Default Supplier"},
                  {"(select first 1 S.TRADINGNAME from SUPPLIER S where "
                   "S.SUPPNAME = T.SUPPLIER)",
                   "SUPPTRADINGNAME", "Default Supplier Trading Name"},
                  {"", "WARRCODE", "Warranty Code"},
                  {"", "ITEM_PICDOCTYPE", "ITEM_PICDOCTYPE"},
                  {"", "ITEM_PICDOCSTOREID", "ITEM_PICDOCSTOREID"},
                  {"", "PICTURE", "PICTURE"},
                  {"", "ISINTEGER", "ISINTEGER"}},
                 item);
  AddUserFieldsSource("ItemUserDefinedFields", "Item", "ITEM", "ITEMCODE", item);
  // The company's details do not depend on the item, so the source has no key and its SQL no
  // parameter.
  TLabelSource& setup = AddSource("MainSetup",
                                  "select COMPANY, ADDR1, ADDR2, ADDR3, ADDSTATE, ADDCODE, "
                                  "ADDR4, PHONE, FAX, EMAIL, "
                                  "WEB, TAXNO from SETUP",
                                  {});
  for (const auto& [field, alias] : std::vector<std::pair<const char*, const char*>>{{"COMPANY", "Company Name"},
                                                                                     {"ADDR1", "Address 1"},
                                                                                     {"ADDR2", "Address 2"},
                                                                                     {"ADDR3", "City"},
                                                                                     {"ADDSTATE", "State"},
                                                                                     {"ADDCODE", "Code"},
                                                                                     {"ADDR4", "Country"},
                                                                                     {"PHONE", "Phone"},
                                                                                     {"FAX", "Fax"},
                                                                                     {"EMAIL", "Email"},
                                                                                     {"WEB", "Web Address"},
                                                                                     {"TAXNO", "Tax Number"}})
    setup.Pipeline.AddField(field, alias);
  ppBDEImage.UserName = "BDEImage";
  ppBDEImage.AddField("ITEM_IMAGE", "Item Image");
  // This pipeline is not in the list of sources, so the base destructor does not remove it; the
  // destructor below must.
  ppRpt.AddPipeline(&ppBDEImage);
}

TRptItemLabel::~TRptItemLabel() {
  ppRpt.RemovePipeline(&ppBDEImage);
  gridStock->SetDataSource(nullptr);
  qryStock.Close();
}

// Typing a code and picking from the drop-down list both end in LoadItem. A text that is not
// found, or a list closed with a result other than 1, leaves the loaded item as it was.
void TRptItemLabel::DoCreate() {
  TRptLabelForm::DoCreate();
  ItemLookup = ui::Create<coreui::TFrmPopDrpItemLookup>(this);
  auto choose = [this](coreui::TFrmPopDrpSQLLookup&) { LoadItem(ItemLookup->GetItemCode()); };
  ItemLookup->BindControl(
      edtItemID,
      [choose](coreui::TFrmPopDrpSQLLookup& l, bool found) {
        if (found) choose(l);
      },
      [choose](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) {
        if (result == 1) choose(l);
      });
  ItemLookup->SetDropDownOnNoMatch(true);
}

void TRptItemLabel::ShowForItem(const std::string& itemCode) {
  ShowReportForm<TRptItemLabel>([&](TRptItemLabel& form) { form.PresetItem(itemCode); });
}

// With a code the form is fixed to that item: the item picker disappears and the caption names the
// item instead. Without one the picker stays, so the person chooses.
void TRptItemLabel::PresetItem(const std::string& itemCode) {
  if (itemCode.empty()) return;
  pnlItem->SetVisible(false);
  lblSelectStock->SetCaption("Select Stock - \"" + itemCode + "\"");
  LoadItem(itemCode);
}

// The old stock and its columns go first, so an empty code leaves a blank form. The
// characteristics must be loaded before BuildStockGrid, which takes captions from them and decides
// by them whether to show CHARQTY.
void TRptItemLabel::LoadItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  qryStock.Close();
  gridStock->ClearColumns();
  LoadCharChoice(itemCode_);
  if (itemCode_.empty()) return;
  items::TItemTransSqlBuilder builder;
  builder.ItemCode = itemCode_;
  builder.Summed = true;
  builder.NonZeroOnly = true;
  qryStock.SQL = builder.GetSQL();
  qryStock.Open();
  BuildStockGrid();
}

// Makes a column for each field of the open query, since the characteristic fields vary by item,
// then moves quantity, characteristic quantity and location to the front.
void TRptItemLabel::BuildStockGrid() {
  // The grid makes columns of its own for a dataset that opens while it has none.
  gridStock->ClearColumns();
  const bool hasChars = !memSelectChars_.IsEmpty();
  // Slot 0 is QTY, 1 is CHARQTY and 2 is ITEMLOC. A slot stays null when the query lacks the field
  // or the column is hidden.
  std::vector<ui::TGridColumn*> leading(3, nullptr);
  for (int i = 0; i < qryStock.FieldCount(); ++i) {
    const std::string field = qryStock.Fields(i).FieldName;
    ui::TGridColumn* column = gridStock->CreateColumn(field, field, "gridStock" + field);
    if (field == "ITEMCODE") {
      // The grid lists the stock of a single item, so its code would repeat on each row.
      column->SetVisible(false);
    } else if (field == "QTY") {
      column->SetCaption("Qty");
      leading[0] = column;
    } else if (field == "CHARQTY") {
      column->SetCaption("Char Qty");
      column->SetVisible(hasChars);
      if (hasChars) leading[1] = column;
    } else if (field == "ITEMLOC") {
      column->SetCaption("Location");
      leading[2] = column;
    } else if (memSelectChars_.Locate("Name", base::Variant(field))) {
      // Locate has just moved the table to the matching characteristic, so this reads its
      // description. A field that matches nothing keeps its field name as caption.
      column->SetCaption(memSelectChars_.FieldByName("Descript").AsString());
    }
  }
  // The lookups above moved the cursor of the table behind the choice grid.
  memSelectChars_.First();
  // Positions are given out without gaps: with characteristics QTY, CHARQTY and ITEMLOC get 0, 1
  // and 2; without them QTY gets 0 and ITEMLOC 1. Going from left to right keeps a column already
  // placed from being pushed along by the next.
  int index = 0;
  for (ui::TGridColumn* column : leading)
    if (column) column->SetIndex(index++);
  gridStock->BestFitAll();
}

// The item is the one thing required. Without a stock row the label can still be prepared;
// FillCharValues then leaves the characteristics empty.
bool TRptItemLabel::ValidateInput() {
  if (itemCode_.empty()) {
    core::ShowErrorBox("Item ID required.");
    return false;
  }
  return true;
}

// Reads the "Item" query, so it gives a file only after ReopenSources; with that query closed or
// without a record it returns an empty name. A stored picture comes from the document store by its
// id, and any other type takes PICTURE as the file name.
std::string TRptItemLabel::PictureFile() {
  db::TQuery& item = Source("Item")->Query;
  if (!item.Active() || item.IsEmpty()) return {};
  // As the Stock Items screen finds it, so that both show the same file.
  if (item.FieldByName("ITEM_PICDOCTYPE").AsInteger() == kStoredPicture)
    return core::TDocStoreCache::GetInstance().GetDocumentFile(item.FieldByName("ITEM_PICDOCSTOREID").AsFloat());
  return item.FieldByName("PICTURE").AsString();
}

void TRptItemLabel::LoadPicture() {
  // Emptied first, so an item without a picture does not print the one before it.
  memImage.EmptyTable();
  const std::string file = PictureFile();
  if (file.empty()) return;
  // A picture that cannot be loaded does not stop the label: the person sees the reason and the
  // label goes on without an image. The file is read before Append, so a bad file does not start a
  // record.
  try {
    ui::TPicture picture;
    picture.LoadFromFile(file);
    memImage.Append();
    memImage.FieldByName("ITEM_IMAGE").SetAsString(picture.Bytes());
    memImage.Post();
  } catch (const std::exception& e) {
    // An error between Append and Post leaves a half-made record, which is dropped here.
    if (memImage.State() != db::TDataSetState::dsBrowse) memImage.Cancel();
    core::ShowErrorBox(std::string("Item image failed to load due to the following error\n") + e.what());
  }
}

// The sources come first because LoadPicture reads the reopened item record. The stock query is
// deliberately not reopened: its current row is the person's choice in the grid, and reopening
// would lose it.
void TRptItemLabel::PrepareData() {
  ReopenSources();
  LoadPicture();
  FillCharValues(qryStock);
}

// ---- The receipt labels

TRptReceiptLabel::TRptReceiptLabel(ui::TComponent* owner) : TRptLabelForm(owner), qryStock("qryStock") {
  qryStock.DatabaseName = core::GetDatabaseName();
  // The sources both receipt labels share. The constructors of the two labels add their own after
  // these.
  auto item = [this] { return base::Variant(ItemCode); };
  AddTableSource("Item", "ITEM", "ITEMCODE", ReceiptItemFields(), item);
  AddUserFieldsSource("ItemUserDefinedFields", "Item", "ITEM", "ITEMCODE", item);
}

TRptReceiptLabel::~TRptReceiptLabel() { qryStock.Close(); }

// Must run before PrepareData. The receipt's item code and UniqForRec are found first, because
// ResolveKeys of the actual label derives its own keys from UniqForRec.
void TRptReceiptLabel::SetReceipt(double itemHUno) {
  ItemHUno = itemHUno;
  ItemCode = items::TItemUtils::GetItemCodeByItemHUno(itemHUno);
  UniqForRec = items::TItemUtils::GetUniqForRecByItemHUno(itemHUno);
  ResolveKeys();
  LoadCharChoice(ItemCode);
}

// Nobody picks a stock row here, so the stock query is built anew for this receipt and its first
// row supplies the characteristic values.
void TRptReceiptLabel::PrepareData() {
  ReopenSources();
  items::TItemTransSqlBuilder builder;
  builder.AddItemHUno(ItemHUno);
  qryStock.Close();
  qryStock.SQL = builder.GetSQL();
  qryStock.Open();
  FillCharValues(qryStock);
}

// Four keys lead from the receipt to its order line, the order and the supplier. They are still
// unset here and are read when the sources are reopened.
TRptPORecLabel::TRptPORecLabel(ui::TComponent* owner) : TRptReceiptLabel(owner) {
  SetName("RptPORecLabel");
  auto receipt = [this] { return base::Variant(UniqForRec); };
  auto line = [this] { return base::Variant(PODetlID); };
  auto po = [this] { return base::Variant(PONumber); };
  auto supplier = [this] { return base::Variant(Supplier); };
  AddTableSource("POReceipts", "PORECS", "UNIQFORREC",
                 {{"", "RDATE", "Receipt Date"},
                  {"", "NOTE", "Receipt Note"},
                  {"", "DOCREF", "Document No"},
                  {"", "PORECEIPTNO", "Receipt Batch No"}},
                 receipt);
  AddTableSource("PODetail", "PODETL", "UNIQU_",
                 {{"", "LINE", "Line No"},
                  {"T.PODETL_DUEDATE", "REQDATE", "Due Date"},
                  {"", "SUPPPARTNO", "Supplier Part No"},
                  {"", "SUPPUM", "Supplier UM"},
                  {"", "MULTIPLIER", "Supplier UM Multiplier"},
                  {"", "MANUFACTURER", "Manufacturer"},
                  {"", "MANUPARTNO", "Manufacturer Part No"},
                  {"", "NOTE", "PO Line Notes"}},
                 line);
  // This source and the four after it read the same PORDER record by PONUM, divided so that a
  // label designer finds header, supplier, contact, delivery and user-defined fields in separate
  // groups.
  AddTableSource("POHeader", "PORDER", "PONUM",
                 {{"", "SUPPNAME", "Supplier Name"},
                  {"", "PONUM", "PO No"},
                  {"", "DESCRIPT", "Description"},
                  {"", "POTYPE", "PO Type"},
                  {"", "NOTE", "Header Notes"}},
                 po);
  // The name and address come from the order itself, not from the supplier's record, so they print
  // as they stand on that order.
  AddTableSource("POSupplierDetail", "PORDER", "PONUM",
                 {{"", "SUPPNAME", "Name"},
                  {"", "ADDR1", "Address 1"},
                  {"", "ADDR2", "Address 2"},
                  {"", "ADDR3", "City"},
                  {"", "ADDSTATE", "State"},
                  {"", "ADDCODE", "Code"},
                  {"", "ADDR4", "Country"},
                  {"", "CONTACT", "Contact"},
                  {"", "SHIPMETHOD", "Ship Method"}},
                 po);
  AddTableSource("POContactDetail", "PORDER", "PONUM",
                 {{"", "PHONE", "Phone"},
                  {"", "FAX", "Fax"},
                  {"", "MOBILE", "Mobile"},
                  {"", "EMAIL", "Email"},
                  {"", "TYPES", "Type"},
                  {"", "REGION", "Region"},
                  {"", "CODE", "Supplier Code"}},
                 po);
  AddTableSource("PODeliveryAddress", "PORDER", "PONUM",
                 {{"", "DADDR1", "Address 1"},
                  {"", "DADDR2", "Address 2"},
                  {"", "DADDR3", "City"},
                  {"", "DADDSTATE", "State"},
                  {"", "DADDCODE", "Code"},
                  {"", "DADDR4", "Country"}},
                 po);
  AddUserFieldsSource("POUserDefinedFields", "PO", "PORDER", "PONUM", po);
  AddUserFieldsSource("SupplierUserDefinedFields", "Supplier", "SUPPLIER", "SUPPNAME", supplier);
}

// Each key is looked up from the one before: receipt to line, line to order number, order to
// supplier. In another order a lookup would use the key of the previous receipt.
void TRptPORecLabel::ResolveKeys() {
  PODetlID = purchasing::TPOUtils::GetPODetlByPORec(UniqForRec);
  PONumber = purchasing::TPOUtils::GetPONumByPODetl(PODetlID);
  Supplier = purchasing::TPOUtils::GetSuppName(PONumber);
}

void TRptPORecLabel::ShowForReceipt(double itemHUno) {
  ShowReportForm<TRptPORecLabel>([&](TRptPORecLabel& form) { form.SetReceipt(itemHUno); });
}

TRptJobRecLabel::TRptJobRecLabel(ui::TComponent* owner) : TRptReceiptLabel(owner) {
  SetName("RptJobRecLabel");
  // The same UniqForRec that finds a PORECS record on the purchase label is the UNUMBER of a
  // DETLENTR record here.
  auto entry = [this] { return base::Variant(UniqForRec); };
  auto job = [this] { return base::Variant(JobNo); };
  auto line = [this] { return base::Variant(JobDetNo); };
  auto customer = [this] { return base::Variant(LinkedCustomer); };
  AddTableSource(
      "JobReceipts", "DETLENTR", "UNUMBER",
      {{"", "DATEENTR", "Receipt Date"}, {"", "COST", "Receipt Cost"}, {"", "JOB_ISSUE_NUM", "Receipt Batch No"}},
      entry);
  AddTableSource("JobHeader", "JOBS", "JOBNO",
                 {{"", "JOBNO", "Job No"},
                  {"", "JOBNAME", "Job Name"},
                  {"", "JOBNOTES", "Job Header Notes"},
                  {"", "NEEDDATE", "Required Date"},
                  {"", "ENDDATE", "Finished Date"},
                  {"", "FINIDATE", "Actual Finish"},
                  {"", "STARDATE", "Start Date"},
                  {"", "RELEDATE", "Released Date"},
                  {"", "CRETDATE", "Creation Date"},
                  {"", "LASTNAME", "Created by Last Name"},
                  {"", "FIRSTNAME", "Created by First Name"}},
                 job);
  AddUserFieldsSource("JobUserDefinedFields", "Job", "JOBS", "JOBNO", job);
  AddTableSource("JobDetail", "JOBDETL", "JOBDETNO",
                 {{"", "SORTNO", "Line No"}, {"", "BOMMETHOD", "Revision"}, {"", "NOTES", "Job Line Notes"}}, line);
  // Only a job pegged to a sales order has a linked order.
  TLabelSource& linked = AddSource("LinkedSO",
                                   "select J.PEGGEDTO, (select first 1 D.SORTNO from JOBDETL D "
                                   "where D.JOBDETNO = J.PEGGLINEID) LINENO, "
                                   "SO.PONUMBER from JOBS J join JOBS SO on SO.JOBNO = J.PEGGEDTO "
                                   "join JOBTYPE T on T.JOBTYPE = SO.JOBTYPE "
                                   "where J.JOBNO = :KEY and J.PEGGEDTO is not null and "
                                   "J.PEGGEDTO <> '' and T.CLASSGROUP = 'Sales Orders'",
                                   job);
  // AddSource registers no fields, so they are named by hand. PONUMBER belongs to the pegged sales
  // order and not to the job received. The inner joins give no record when the job is pegged to
  // nothing or to an order of another class, and these fields then have no data.
  linked.Pipeline.AddField("PEGGEDTO", "SO Number");
  linked.Pipeline.AddField("LINENO", "SO Line No");
  linked.Pipeline.AddField("PONUMBER", "PO Number");
  AddTableSource("LinkedSOCustomerDetail", "CUST", "CUSTNAME",
                 {{"", "CUSTNAME", "Customer Name"},
                  {"", "TRADINGNAME", "Trading Name"},
                  {"", "CUSTADD1", "Address 1"},
                  {"", "CUSTADD2", "Address 2"},
                  {"", "CUSTADD3", "City"},
                  {"", "CUSTSTATE", "State"},
                  {"", "CUSTACODE", "Code"},
                  {"", "CUSTADD4", "Country"},
                  {"", "PHONE", "Phone"},
                  {"", "FAX", "Fax"},
                  {"", "EMAIL", "Email"},
                  {"", "MOBILE", "Mobile"},
                  {"", "WEB", "Web"},
                  {"", "TYPES", "Customer Type"},
                  {"", "REF1", "Sales Region"},
                  {"", "REF2", "Comm Code"},
                  {"", "LEADID", "Lead Source"},
                  {"", "NOTES", "Customer Notes"},
                  {"", "TRAVELDIST", "Travel Distance"},
                  {"", "MAPREFID", "Map Reference"},
                  {"", "SHIPZONE", "Ship Zone"},
                  {"", "SHIPMETHOD", "Ship Method"},
                  {"", "PRICECODE", "Price Level"},
                  {"", "DISCCODE", "Discount Code"},
                  {"", "TAXREFERENCE", "Tax Reference Number"},
                  {"", "BANKNAME", "Bank Name"},
                  {"", "BANKACCOUNTNO", "Bank Account Number"}},
                 customer);
  AddUserFieldsSource("LinkedCustUserDefinedFields", "Cust", "CUST", "CUSTNAME", customer);
  TLabelSource& xref = AddSource("LinkedItemCustomerXRef",
                                 "select X.REFCODE, X.DESCRIPT, X.UOM, X.XQTY from XITEMCODES X "
                                 "where X.XTYPE = "
                                 "'Customer' and X.LINKCODE = :ITEM and X.CORSNAME = :KEY",
                                 customer);
  // This query needs two values: the customer goes into :KEY like any other key, and the item is
  // bound here. Both are read at each reopening, so they belong to the same receipt.
  xref.BindMore = [this](db::TQuery& query) { query.ParamByName("ITEM").SetAsString(ItemCode); };
  xref.Pipeline.AddField("REFCODE", "Customer Part No");
  xref.Pipeline.AddField("DESCRIPT", "Description");
  xref.Pipeline.AddField("UOM", "UM");
  xref.Pipeline.AddField("XQTY", "Multiplier");
}

// The job number must be found before the pegged order, which is looked up by it and returned
// through LinkedOrder and LinkedLine.
void TRptJobRecLabel::ResolveKeys() {
  JobNo = core::TJobUtils::GetJobNoFromDetlEntr(UniqForRec);
  JobDetNo = core::TJobUtils::GetJobDetNoFromDetlEntr(UniqForRec);
  core::TJobUtils::GetPeggedSOInfo(JobNo, LinkedOrder, LinkedLine);
  // Without a linked order the customer is blanked, so that the name found for an earlier receipt
  // does not carry over to this label.
  LinkedCustomer = LinkedOrder.empty() ? std::string() : core::TJobUtils::GetJobCustDelName(JobNo);
}

void TRptJobRecLabel::ShowForReceipt(double itemHUno) {
  ShowReportForm<TRptJobRecLabel>([&](TRptJobRecLabel& form) { form.SetReceipt(itemHUno); });
}

}  // namespace reports
