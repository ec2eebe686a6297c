// The item's cross-references on the Stock Items screen: suppliers and manufacturers on the Sources page,
// alternates and customer part numbers on the Detail page.
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/draw_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {

// Keeps an item's cross-references in one live query over XITEMCODES, shared by the supplier,
// manufacturer, alternate and customer grids. The open page decides the kind: XRefType derives it,
// and the filter, new-row defaults, checks and deletes follow from it. BuildSourcesPage wires the
// query before OpenXRefs loads it. A post is checked in BeforePost, which also saves the row's
// keys, then AfterPost may set the item's default source and reloads to the saved row. The default
// supplier and manufacturer live on the item record in qryItem, so the Default marks are
// calculated by comparing names.
ui::TDBGrid* MakeXRefGrid(TfrmStockManager* form, ui::TWinControl* parent, const std::string& name,
                          db::TDataSource* source) {
  auto* grid = ui::Create<ui::TDBGrid>(form);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(source);
  return grid;
}

ui::TGridColumn* AddColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption, bool readOnly = false) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, "col" + field);
  c->ReadOnly = readOnly;
  return c;
}

// A column with an ellipsis button that runs the handler.
void AddButton(ui::TGridColumn* column, std::function<void()> handler) {
  // The column has one click handler, which ignores the button index, so a second call on the same
  // column would replace the first handler while adding another button.
  column->Buttons.push_back({});
  column->OnButtonClick = [handler = std::move(handler)](ui::TGridColumn&, int) { handler(); };
}

}  // namespace

// Needs dsItem and the Sources, Alternates and Customers pages to exist already, because controls
// are parented to them here. All four grids get the same data source, so moving, editing or
// filtering in one acts on the rows of all.
void TfrmStockManager::BuildSourcesPage() {
  qryXRef_ = std::make_unique<db::TQuery>("qryXRef_");
  // Grid edits are written back through the query itself, into the table named in UpdateTable.
  qryXRef_->RequestLive = true;
  qryXRef_->UpdateTable = "XITEMCODES";
  dsXRef = std::make_unique<db::TDataSource>();
  dsXRef->SetDataSet(qryXRef_.get());
  qryXRef_->OnNewRecord = [this](db::TDataSet&) { qryXRef_NewRecord(); };
  qryXRef_->BeforePost = [this](db::TDataSet&) { qryXRef_BeforePost(); };
  qryXRef_->AfterPost = [this](db::TDataSet&) { qryXRef_AfterPost(); };
  qryXRef_->BeforeDelete = [this](db::TDataSet&) { qryXRef_BeforeDelete(); };
  // These events change only what the controls may offer. AfterPost and AfterOpen are left out
  // because they have handlers of their own, and an assignment here would replace them.
  for (auto* e : {&qryXRef_->AfterCancel, &qryXRef_->AfterDelete, &qryXRef_->AfterEdit, &qryXRef_->AfterInsert,
                  &qryXRef_->AfterScroll})
    *e = [this](db::TDataSet&) { UpdateControls(); };
  // The REFCODE handlers are attached on every open, so they are also in place after ReloadXRefs
  // closes and reopens the query.
  qryXRef_->AfterOpen = [this](db::TDataSet& q) {
    q.FieldByName("REFCODE").OnValidate = [this](db::TField& f) { qryXRef_REFCODEValidate(f); };
    q.FieldByName("REFCODE").OnChange = [this](db::TField&) { qryXRef_REFCODEChange(); };
  };
  // Calculated per row and not stored in XITEMCODES: the default mark as T or F, the price as
  // display text, and a T or F flag that the price cell reads when drawing.
  qryXRef_->AddCalcField("DEFAULT_MS", db::TFieldType::ftString, 1);
  qryXRef_->AddCalcField("SUPPPRICE", db::TFieldType::ftString, 40);
  qryXRef_->AddCalcField("SUPPPRICE_FOREIGN", db::TFieldType::ftString, 1);
  qryXRef_->OnCalcFields = [this](db::TDataSet&) { qryXRef_CalcFields(); };
  // The query loads every kind of cross-reference for the item, and this keeps the rows of the
  // open page, ignoring case. A row stored as SUPPLIER still shows under Supplier.
  qryXRef_->OnFilterRecord = [this](db::TDataSet& q, bool& accept) {
    accept = base::UpperCase(q.FieldByName("XTYPE").AsString()) == base::UpperCase(XRefType());
  };

  auto* head = coreui::MakePanel(this, tsSources, "pnlSourcesHead", ui::TAlign::alTop, 34);
  const std::pair<const char*, const char*> shown[] = {{"ITEMCODE", "Item ID"}, {"DESCRIPT", "Description"}, {"UOM", "UM"}};
  // Each label starts at left and its box 72 further on. The steps give 4, 204 and 534: the
  // description box runs from 276 to 516, which is why it advances by 330 and the others by 200.
  int left = 4;
  for (const auto& [field, caption] : shown) {
    coreui::MakeLabel(this, head, std::string("lblSrc") + field, caption, left, 9, 70);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(std::string("DBEditSrc") + field);
    e->SetParent(head);
    // field is a plain char pointer, so it is compared with a std::string to match the text and
    // not the address.
    e->SetBounds(left + 72, 6, field == std::string("DESCRIPT") ? 240 : 110, 22);
    e->SetDataSource(dsItem.get());
    e->SetDataField(field);
    e->SetReadOnly(true);
    left += field == std::string("DESCRIPT") ? 330 : 200;
  }
  PgControl = coreui::MakePageControl(this, tsSources, "PgControl");
  tsSupplier = PgControl->AddPage("Suppliers", "Supplier");
  tsManufacturer = PgControl->AddPage("Manufacturers", "Manufacturer");
  // Runs while the old page is still active, so a pending row is posted and checked as the kind it
  // was entered as. A false result keeps the user on that page.
  PgControl->OnChanging = [this](ui::TComponent*, bool& allow) { allow = PostXRefs(); };
  // By now XRefType reports the new page, so reopening shows that page's kind.
  PgControl->OnChange = [this](ui::TComponent*) {
    OpenXRefs(XRefType());
    UpdateControls();
  };

  dbgSuppParent = MakeXRefGrid(this, tsSupplier, "dbgSuppParent", dsXRef.get());
  AddButton(AddColumn(dbgSuppParent, "CORSNAME", "Supplier"), [this] { dbgSuppParentxCORSNAMEButtonClick(); });
  AddColumn(dbgSuppParent, "DEFAULT_MS", "Default", true);
  AddColumn(dbgSuppParent, "REFCODE", "Supp Part No");
  AddColumn(dbgSuppParent, "DESCRIPT", "Supp Description");
  AddColumn(dbgSuppParent, "UOM", "Supp UM");
  AddButton(AddColumn(dbgSuppParent, "XQTY", "Multiplier"), [this] { dbgSuppParentMultiplierButtonOnlyButtonClick(); });
  // Decimals are optional, so 0.25 shows as 0.25 and 1200 as 1,200. The second section formats
  // negative values.
  dbgSuppParent->ColumnByFieldName("XQTY")->DisplayFormat = ",0.############;-,0.############";
  AddButton(AddColumn(dbgSuppParent, "SUPPPRICE", "Supp Price", true), [this] { dbgSuppParentPriceButtonOnlyButtonClick(); });
  dbgMfgParent = MakeXRefGrid(this, tsManufacturer, "dbgMfgParent", dsXRef.get());
  AddColumn(dbgMfgParent, "CORSNAME", "Manufacturer");
  AddColumn(dbgMfgParent, "DEFAULT_MS", "Default", true);
  AddColumn(dbgMfgParent, "REFCODE", "Mfgr Part No");
  dbgSuppParent->ColumnByFieldName("SUPPPRICE")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    dbgSuppParentPriceCustomDrawCell(info);
  };
  // Both source grids show the default mark as a check box, and clicking that read-only cell makes
  // the row the default instead of editing it.
  for (ui::TDBGrid* grid : {dbgSuppParent, dbgMfgParent})
    grid->ColumnByFieldName("DEFAULT_MS")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      DefaultCustomDrawCell(info);
    };
  for (ui::TDBGrid* grid : {dbgSuppParent, dbgMfgParent})
    grid->OnClick = [this, grid](ui::TComponent*) {
      if (ui::TGridColumn* column = grid->FocusedColumn(); column && column->FieldName() == "DEFAULT_MS")
        DefaultColumnClick();
    };
  dxDBGridA = MakeXRefGrid(this, tsAlternates, "dxDBGridA", dsXRef.get());
  AddColumn(dxDBGridA, "REFCODE", "Item ID");
  dxDBGridA->OnDblClick = [this](ui::TComponent*) {
    // A double-click opens the item lookup only from the Item ID column.
    if (ui::TGridColumn* column = dxDBGridA->FocusedColumn(); column && column->FieldName() == "REFCODE") dxDBGridADblClick();
  };
  AddColumn(dxDBGridA, "DESCRIPT", "Description", true);
  AddColumn(dxDBGridA, "UOM", "UM", true);
  AddColumn(dxDBGridA, "XQTY", "Qty");
  dxDBGrid3 = MakeXRefGrid(this, tsCustomers, "dxDBGrid3", dsXRef.get());
  AddColumn(dxDBGrid3, "CORSNAME", "Customer");
  AddColumn(dxDBGrid3, "REFCODE", "Customer Part No");
  AddColumn(dxDBGrid3, "DESCRIPT", "Description");
  AddColumn(dxDBGrid3, "UOM", "UM");
}

// Goes by the active pages, not by the current row. With Detail and its Alternates tab open it
// gives Alternate; on a page without cross-references it gives an empty string, which OpenXRefs
// takes as nothing to load.
std::string TfrmStockManager::XRefType() const {
  if (PageControlStocks->ActivePage() == tsSources) return PgControl->ActivePage() == tsManufacturer ? "Manufacturer" : "Supplier";
  if (PageControlStocks->ActivePage() == tsDetail) {
    if (PageControlMRP->ActivePage() == tsAlternates) return "Alternate";
    if (PageControlMRP->ActivePage() == tsCustomers) return "Customer";
  }
  return {};
}

// An empty type returns before the close, so the query stays as it was. Otherwise the rows are
// read afresh for the current item.
void TfrmStockManager::OpenXRefs(const std::string& type) {
  if (type.empty()) return;
  qryXRef_->Close();
  qryXRef_->SQL = "select * from XITEMCODES where LINKCODE = :LINKCODE";
  qryXRef_->ParamByName("LINKCODE").Value = base::Variant(ItemCode());
  qryXRef_->Open();
  qryXRef_->SetFiltered(true);
  // The filter depends on the active page, which the query can't see change, so it is applied
  // again explicitly.
  qryXRef_->Refilter();
}

// A row that fails the checks in qryXRef_BeforePost throws out of Post, so the query is then not
// closed.
void TfrmStockManager::CloseXRefs() {
  if (qryXRef_->IsEditing()) qryXRef_->Post();
  qryXRef_->Close();
}

bool TfrmStockManager::PostXRefs() { return PostShowingError(*qryXRef_); }

// Reopening moves the cursor, so the type and code saved in qryXRef_BeforePost are used to find
// the posted row again.
void TfrmStockManager::ReloadXRefs() {
  qryXRef_->Close();
  OpenXRefs(XRefType());
  qryXRef_->Locate("XTYPE;REFCODE", {base::Variant(savedXType_), base::Variant(savedXRef_)});
}

// The UNUM condition leaves out the row being edited, so a row doesn't count as a duplicate of
// itself. The same code under another type, or on another item, is allowed.
bool TfrmStockManager::XRefCodeExists(const std::string& refCode) {
  return core::RoutineHasRow(
      "Select * from XITEMCODES where LINKCODE = :LINKCODE and REFCODE = :REFCODE and XTYPE = :XTYPE and UNUM <> :UNUM",
      {{"LINKCODE", ItemCode()}, {"REFCODE", refCode}, {"XTYPE", XRefType()},
       {"UNUM", qryXRef_->FieldByName("UNUM").AsFloat()}});
}

// Same test on the name: an item may have a given company once as supplier and once as
// manufacturer, but not twice as either.
bool TfrmStockManager::XRefNameExists(const std::string& name, const std::string& type) {
  return core::RoutineHasRow(
      "Select * from XITEMCODES where LINKCODE = :LINKCODE and CORSNAME = :CORSNAME and XTYPE = :XTYPE and UNUM <> :UNUM",
      {{"LINKCODE", ItemCode()}, {"CORSNAME", name}, {"XTYPE", type}, {"UNUM", qryXRef_->FieldByName("UNUM").AsFloat()}});
}

// UNUM must be set here because the duplicate checks use it to tell this row from the others
// before it is posted.
void TfrmStockManager::qryXRef_NewRecord() {
  const std::string type = XRefType();
  qryXRef_->FieldByName("XTYPE").SetAsString(type);
  qryXRef_->FieldByName("LINKCODE").SetAsString(ItemCode());
  qryXRef_->FieldByName("UNUM").SetAsFloat(shell::GetNextUniqueNo());
  // Starts from buying in the item's own unit, one for one. A multiplier of 1 also passes the
  // greater-than-zero check on posting.
  if (type == "Supplier") {
    qryXRef_->FieldByName("UOM").SetAsString(qryItem->FieldByName("UOM").AsString());
    qryXRef_->FieldByName("XQTY").SetAsFloat(1);
  }
}

// Applies to alternates only, whose code must be another existing item. Supplier, manufacturer and
// customer part numbers are free text and pass unchecked.
void TfrmStockManager::qryXRef_REFCODEValidate(db::TField& field) {
  if (XRefType() != "Alternate") return;
  const std::string code = field.AsString();
  if (code == ItemCode() ||
      !core::RoutineHasRow("select ITEMCODE from ITEM where ITEMCODE = :I", {{"I", code}})) {
    ui::MessageDlg("It Does not exist in item list", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // The warning has been shown already, so a silent exception is enough to reject the value.
    throw base::EAbort();
  }
}

// Runs once the code has passed qryXRef_REFCODEValidate, and fills the rest of an alternate's row
// from the item it names.
void TfrmStockManager::qryXRef_REFCODEChange() {
  if (XRefType() != "Alternate") return;
  const std::string code = qryXRef_->FieldByName("REFCODE").AsString();
  if (XRefCodeExists(code)) {
    ui::MessageDlg("Sorry - Duplicates are not allowed", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Drops the whole pending row, not just the code, so the method must return before it sets
    // further fields.
    qryXRef_->Cancel();
    return;
  }
  qryXRef_->FieldByName("DESCRIPT").SetAsString(TItemUtils::GetDescription(code));
  qryXRef_->FieldByName("UOM").SetAsString(TItemUtils::GetUOM(code));
  qryXRef_->FieldByName("XQTY").SetAsFloat(1);
}

// A throw here stops the post. The saved fields are set only after all checks pass, so AfterPost
// works from the row that was actually accepted.
void TfrmStockManager::qryXRef_BeforePost() {
  const std::string type = XRefType();
  db::TQuery& q = *qryXRef_;
  if (type == "Customer" || type == "Supplier" || type == "Manufacturer") {
    const std::string name = q.FieldByName("CORSNAME").AsString();
    if (base::Trim(name).empty()) throw core::EVyxError("Sorry - The Name is required");
    if (XRefNameExists(name, type))
      throw core::EVyxError("Sorry - This " + q.FieldByName("XTYPE").AsString() + " has already been assigned to this Item.");
  }
  // Written as a negated test so that zero, negative and not-a-number values are all refused.
  if (type == "Supplier" && !(q.FieldByName("XQTY").AsFloat() > 0))
    throw core::EVyxError("The Multiplier must be greater than zero.");
  if (type == "Alternate" && base::Trim(q.FieldByName("REFCODE").AsString()).empty())
    throw core::EVyxError("Sorry - The Alternate Item ID is required");
  savedXType_ = q.FieldByName("XTYPE").AsString();
  savedXRef_ = q.FieldByName("REFCODE").AsString();
  // Whether the row is new must be noted now, since the insert state is gone by the time AfterPost
  // runs.
  savedXNew_ = q.State() == db::TDataSetState::dsInsert;
}

// Writes the name to the item record and posts it at once. Any page other than Manufacturer
// selects the SUPPLIER column, so callers must be on a source page.
void TfrmStockManager::MakeDefaultSource(const std::string& name) {
  const char* column = XRefType() == "Manufacturer" ? "MANUFACTURER" : "SUPPLIER";
  qryItem->Edit();
  qryItem->FieldByName(column).SetAsString(name);
  qryItem->Post();
}

void TfrmStockManager::qryXRef_AfterPost() {
  const std::string type = XRefType();
  if (savedXNew_ && (type == "Supplier" || type == "Manufacturer")) {
    const char* column = type == "Supplier" ? "SUPPLIER" : "MANUFACTURER";
    // Only a new row fills an empty default. The first supplier added becomes the default; a
    // second one leaves it alone. The name has to be read before ReloadXRefs closes the query.
    if (base::Trim(qryItem->FieldByName(column).AsString()).empty())
      MakeDefaultSource(qryXRef_->FieldByName("CORSNAME").AsString());
  }
  ReloadXRefs();
}

// Goes by the type stored in the row. When the row is the item's default source, the item's column
// is blanked first, so it doesn't go on naming a source that is no longer listed.
void TfrmStockManager::qryXRef_BeforeDelete() {
  const std::string type = qryXRef_->FieldByName("XTYPE").AsString();
  if (type != "Supplier" && type != "Manufacturer") return;
  const char* column = type == "Supplier" ? "SUPPLIER" : "MANUFACTURER";
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  if (qryXRef_->FieldByName("CORSNAME").AsString() != qryItem->FieldByName(column).AsString()) return;
  qryItem->Edit();
  qryItem->FieldByName(column).SetAsString("");
  qryItem->Post();
}

// Asks at most one question: the linked-prices prompt takes the place of the general confirmation.
// The name is copied up front because after the delete the cursor no longer stands on that row.
void TfrmStockManager::DeleteXRef() {
  if (!qryXRef_->Active() || qryXRef_->IsEmpty()) return;
  const std::string type = XRefType();
  const std::string name = qryXRef_->FieldByName("CORSNAME").AsString();
  auto confirm = [] {
    return ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
           ui::mrYes;
  };
  if (type == "Supplier" || type == "Manufacturer") {
    const std::string kind = type == "Supplier" ? "supplier" : "manufacturer";
    const char* column = type == "Supplier" ? "SUPPLIER" : "MANUFACTURER";
    // A default source can go only when it is the last one; qryXRef_BeforeDelete then clears it
    // from the item. With others left, the user has to pick another default first.
    if (qryXRef_->RecordCount() > 1 && name == qryItem->FieldByName(column).AsString()) {
      ui::MessageDlg("The default " + kind + " can be deleted only if " + "there are no other " + kind + "s for this item.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
  }
  if (type == "Supplier") {
    const std::string item = base::Trim(ItemCode());
    const double prices = core::RoutineFirstFloat(
        "select count(*) TOTPRICES from SUPPITEM where AITEM = :AITEM and ASUPP = :ASUPP", {{"AITEM", item}, {"ASUPP", name}});
    if (prices > 0) {
      if (ui::MessageDlg("There are linked prices for this supplier and item.  OK to delete this supplier source?",
                         ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbCancel) != ui::mrYes)
        return;
      qryXRef_->Delete();
      // Removes the price rows for this item and supplier, which would otherwise remain without a
      // source row. It follows the delete, so an exception there leaves the prices untouched.
      core::ExecRoutineSql("delete from SUPPITEM where AITEM = :AITEM and ASUPP = :ASUPP", {{"AITEM", item}, {"ASUPP", name}});
      return;
    }
  }
  if (confirm()) qryXRef_->Delete();
}

// Returns the price text in force today for one supplier of the current item, or an empty string
// if there is none. foreign becomes true only for a fixed price in a known currency that isn't the
// home one.
std::string TfrmStockManager::SupplierPriceText(const std::string& supplier, bool& foreign) {
  foreign = false;
  // Built once and reused with new parameters, since qryXRef_CalcFields calls this for each
  // supplier row it calculates. A price counts from FROMDATE through TODATE, both included, and an
  // empty TODATE means no end.
  if (!qrySuppPrice_) {
    qrySuppPrice_ = std::make_unique<db::TQuery>("qrySuppPrice_");
    qrySuppPrice_->SQL =
        "select first 1 SI.FIXPRICE, S.FCURRENCY, SI.USEFORMULA from SUPPITEM SI left outer join SUPPLIER S on "
        "(S.SUPPNAME = SI.ASUPP) where SI.AITEM = :ITEM and SI.ASUPP = :SUPP and SI.FROMDATE <= (select ONLY_DATE from "
        "SP_DATE_ONLY(null)) and ((SI.TODATE >= (select ONLY_DATE from SP_DATE_ONLY(null))) or (SI.TODATE is null))";
  }
  db::TQuery& q = *qrySuppPrice_;
  q.Close();
  q.ParamByName("ITEM").Value = base::Variant(ItemCode());
  q.ParamByName("SUPP").Value = base::Variant(supplier);
  q.Open();
  std::string text;
  if (q.Eof()) {
  } else if (q.FieldByName("USEFORMULA").AsString() == "T") {
    text = "Formula";
  } else {
    const core::TCurrencyRec currency = core::TFXUtils::GetCurrencyRecByCode(base::Trim(q.FieldByName("FCURRENCY").AsString()));
    foreign = currency.Found && !currency.IsHome;
    // A display format of 1 puts the currency's code before its symbol as the marker. An unknown
    // currency falls back to the general cost format.
    text = currency.Found ? core::FormatCostWithSymbol(currency.DisplayFormat == 1 ? currency.Code : currency.Symbol,
                                                      q.FieldByName("FIXPRICE").AsFloat())
                          : core::FormatCostWithCurrency(q.FieldByName("FIXPRICE").AsFloat());
  }
  q.Close();
  return text;
}

void TfrmStockManager::qryXRef_CalcFields() {
  db::TQuery& q = *qryXRef_;
  const std::string type = q.FieldByName("XTYPE").AsString();
  const bool item = qryItem->Active() && !qryItem->IsEmpty();
  const std::string name = q.FieldByName("CORSNAME").AsString();
  std::string defaultName;
  if (item && type == "Supplier") defaultName = qryItem->FieldByName("SUPPLIER").AsString();
  if (item && type == "Manufacturer") defaultName = qryItem->FieldByName("MANUFACTURER").AsString();
  // The name must be non-empty, or a row without a name would be marked as default on an item that
  // has no default source.
  q.FieldByName("DEFAULT_MS").SetAsString(!name.empty() && name == defaultName ? "T" : "F");
  bool foreign = false;
  q.FieldByName("SUPPPRICE").SetAsString(type == "Supplier" && !q.FieldByName("CORSNAME").IsNull()
                                             ? SupplierPriceText(name, foreign)
                                             : std::string());
  q.FieldByName("SUPPPRICE_FOREIGN").SetAsString(foreign ? "T" : "F");
}

// The text is cleared so that T or F isn't drawn with the box. The state is captured by value, so
// the paint step doesn't depend on info still existing. The box is inset 1 at each side and 2 at
// top and bottom, so a cell 20 high leaves 16.
void TfrmStockManager::DefaultCustomDrawCell(ui::TCellDrawInfo& info) {
  const bool checked = info.Value.AsString() == "T";
  info.Text.clear();
  info.Paint = [checked](ui::TCanvas& canvas, const ui::TRect& rect) {
    coreui::DrawCheckBox(canvas, ui::TRect{rect.Left + 1, rect.Top + 2, rect.Right - 1, rect.Bottom - 2}, checked);
  };
}

void TfrmStockManager::dbgSuppParentPriceCustomDrawCell(ui::TCellDrawInfo& info) {
  // A fixed price in another currency than the company's stands out.
  constexpr ui::TColor kDarkGreen = 0x006400;
  const bool foreign = info.ValueOf("SUPPPRICE_FOREIGN").AsString() == "T";
  // The bold bit is set or cleared explicitly, so the result doesn't depend on the style the cell
  // comes in with.
  if (foreign)
    info.FontStyle |= ui::fsBold;
  else
    info.FontStyle &= ~static_cast<ui::TFontStyles>(ui::fsBold);
  // Selection wins over the foreign colour, to keep the text readable on the highlight; a selected
  // foreign price is still bold.
  info.FontColor = info.Selected ? ui::clHighlightText : foreign ? kDarkGreen : ui::clWindowText;
}

void TfrmStockManager::DefaultColumnClick() {
  if (!qryXRef_->Active() || qryXRef_->IsEmpty()) return;
  const std::string name = qryXRef_->FieldByName("CORSNAME").AsString();
  const char* column = XRefType() == "Manufacturer" ? "MANUFACTURER" : "SUPPLIER";
  // A row without a name can't be a default, and clicking the current default does nothing, so a
  // click can move the mark but not clear it.
  if (base::Trim(name).empty() || name == qryItem->FieldByName(column).AsString()) return;
  MakeDefaultSource(name);
  // The marks come from the item record, so the rows must be calculated again to move the mark
  // from the old default to the new one.
  qryXRef_->Refresh();
}

void TfrmStockManager::dbgSuppParentxCORSNAMEButtonClick() {
  base::TStringList existing;
  // A separate query collects the names already used, so the grid's own cursor and pending edit
  // are left alone.
  auto q = core::OpenRoutineQuery("select CORSNAME from XITEMCODES where LINKCODE = :LINKCODE and XTYPE = 'Supplier'",
                                  {{"LINKCODE", ItemCode()}});
  for (; !q->Eof(); q->Next()) existing.Add(q->Fields(0).AsString());
  // The lookup is created on first use and kept, but its exclusion list is replaced each time,
  // because the item or its suppliers may have changed since.
  if (!SupplierLookup) SupplierLookup = ui::Create<coreui::TFrmPopDrpSuppActiveOnly>(this);
  SupplierLookup->SetExcludedSuppliers(existing);
  if (SupplierLookup->Popup() != ui::mrOk) return;
  // The chosen name is only put in the row; the duplicate check and the saving come when the row
  // is posted.
  core::EditIfNotEditing(*qryXRef_);
  qryXRef_->FieldByName("CORSNAME").SetAsString(SupplierLookup->GetSupplierName());
}

void TfrmStockManager::dbgSuppParentMultiplierButtonOnlyButtonClick() {
  if (!qryXRef_->Active()) return;
  // Passed in as 1 and read back only after OK; on cancel the row isn't even put into edit mode.
  double multiplier = 1;
  if (coreui::TfrmQtyMultiplier::AskMultiplier(multiplier, qryItem->FieldByName("UOM").AsString(), 1, 1,
                                               qryXRef_->FieldByName("UOM").AsString(), "Stock") != ui::mrOk)
    return;
  core::EditIfNotEditing(*qryXRef_);
  qryXRef_->FieldByName("XQTY").SetAsFloat(multiplier);
}

void TfrmStockManager::dbgSuppParentPriceButtonOnlyButtonClick() {
  if (!qryXRef_->Active() || qryXRef_->IsEmpty()) return;
  // Prices are looked up by supplier name and item, so a row without a name has nothing to show.
  if (base::Trim(qryXRef_->FieldByName("CORSNAME").AsString()).empty()) {
    ui::MessageDlg("Please enter a Supplier", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  coreui::ShowPurchasePrices(base::Trim(qryXRef_->FieldByName("CORSNAME").AsString()), ItemCode());
}

void TfrmStockManager::dxDBGridADblClick() {
  if (!qryXRef_->Active()) return;
  // A cancelled lookup becomes an empty code, which the next test treats as no choice.
  const std::string code = coreui::ChooseFromQueryLookup(
      "ITEM", "ITEMCODE,DESCRIPT,UOM,PRICE,COST,AVGCOST,SUPPLIER,QTYONHAND", "T,T,T,T,T,T,T,T",
      "Reference,Description,Unit,Price,Fixed Cost,Avg Cost,Supplier,Qty on Hand", "ITEMCODE", "ITEMCODE",
      "Select an Item", qryXRef_->FieldByName("REFCODE").AsString(), "", "ITEMCODE", 0, "").value_or(std::string());
  // Tests the same conditions as qryXRef_REFCODEValidate, but before the row is touched, so an
  // unusable choice ends quietly without a warning.
  if (code.empty() || code == ItemCode() ||
      !core::RoutineHasRow("select ITEMCODE from ITEM where ITEMCODE = :I", {{"I", code}}))
    return;
  core::EditIfNotEditing(*qryXRef_);
  // Setting the code triggers the REFCODE handlers, which refuse duplicates and fill in
  // description, unit and quantity, so none of that is done here.
  qryXRef_->FieldByName("REFCODE").SetAsString(code);
}

}  // namespace items
