// The "Details" page of the purchase-order screen: lines created, numbered, filled from the item or
// descriptor with their supplier and manufacturer cross references, closed, reopened and deleted.
#include <cmath>

#include "areas/items/master/item_utils.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/purchasing/po_line_numbers.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Shown by the lookup, the key filter and the reference validation alike, so a refusal reads the
// same whichever way the user tries to change a reference.
constexpr const char* kReceiptsExist = "Sorry - Receipts exist, no modification is allowed";

// Line numbers are held as doubles; rounding to the nearest integer first makes 3.0 print as "3"
// in messages, without decimals.
std::string LineText(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

// Leaves out the row whose UNIQU_ is lineId, so that posting an existing line again does not make
// it clash with its own number.
bool LineNumberTaken(const std::string& po, double line, double lineId) {
  return core::RoutineHasRow("SELECT FIRST 1 UNIQU_ FROM PODETL WHERE PONUM = :p AND LINE = :l AND UNIQU_ <> :u",
                             {{"p", po}, {"l", line}, {"u", lineId}});
}

}  // namespace

// Builds the controls in code, then hooks the dataset events that drive the page. It reads
// dsLines, qryLines and btnNewDetail, so those must exist before the call. Field handlers are not
// set here but in BindLineFields, because the fields are bound once the query is open.
void TfrmPurchase::BuildDetailPage() {
  IOPanel = coreui::MakePanel(this, Detail, "IOPanel", ui::TAlign::alTop, 46);
  PageControl2 = coreui::MakePageControl(this, Detail, "PageControl2");
  Lines = PageControl2->AddPage("Lines", "Lines");
  RadioGroup1 = ui::Create<ui::TRadioGroup>(this);
  RadioGroup1->SetName("RadioGroup1");
  RadioGroup1->SetParent(IOPanel);
  RadioGroup1->SetBounds(4, 2, 380, 40);
  RadioGroup1->Columns = 4;
  // The order matters: the item index goes straight to SetColumnSet, where it selects the position
  // in each rule's shown array.
  for (const char* set : {"All", "Qty's", "Prices", "Jobs"}) RadioGroup1->Items().Add(set);
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->OnClick = [this](ui::TComponent*) { SetColumnSet(RadioGroup1->ItemIndex()); };
  detailGrid = ui::Create<ui::TDBGrid>(this);
  detailGrid->SetName("detailGrid");
  detailGrid->SetParent(Lines);
  detailGrid->SetAlign(ui::TAlign::alClient);
  detailGrid->Bands(0).Caption = "Purchase Details";
  struct TCol {
    const char* field;
    const char* caption;
    bool readOnly;
  };
  const TCol columns[] = {{"LINE", "Line No", false},
                          {"TYPES", "Line Type", false},
                          {"REFERENCE", "Reference ID", false},
                          {"DESCRIPT", "Description", false},
                          {"QTY", "Order Qty", false},
                          {"QTYR", "Qty Received", true},
                          {"UNIT", "UM", false},
                          {"PRICE", "Unit Cost", false},
                          {"EXTPRICE", "Ext Cost", true},
                          {"GST", "Tax", false},
                          {"PODETL_DUEDATE", "Due Date", false},
                          {"TAXACTC", "Tax Code", false},
                          {"TAXORIGIN_ID", "Tax Source", true},
                          {"CLOSED", "Line Status", true},
                          {"SUPPPARTNO", "Supplier Part No", false},
                          {"SUPPUM", "Supplier UM", false},
                          {"MULTIPLIER", "Multiplier", false},
                          {"SUPPQTY", "Supplier Qty", false},
                          {"MANUFACTURER", "Manufacturer", false},
                          {"MANUPARTNO", "Manufacturer Part No", false},
                          {"JOBNO", "Subcon Job", true},
                          {"STAGE", "Sequence", true}};
  // The tax is captioned by the company's own name for it.
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  for (const TCol& c : columns) {
    const bool tax = std::string(c.field) == "GST";
    ui::TGridColumn* column = detailGrid->CreateColumn(c.field, tax ? taxName : c.caption, std::string("col") + c.field);
    column->ReadOnly = c.readOnly;
  }
  // Read once and kept, because SetColumnSet needs it again; otherwise a switch back to "All"
  // would bring the sequence column back where stages are turned off.
  StagesShown = core::GetSetupBoolean("STAGES");
  detailGrid->ColumnByFieldName("STAGE")->SetVisible(StagesShown);
  // The job and sequence of a subcontract line come from the job: grey, as read-only.
  for (const char* fromJob : {"JOBNO", "STAGE"})
    detailGrid->ColumnByFieldName(fromJob)->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      info.Color = core::TVyxUtils::ReadOnlyColor;
    };
  ui::TGridColumn* types = detailGrid->ColumnByFieldName("TYPES");
  types->Kind = ui::TColumnKind::ckPickList;
  // These texts are the values the code compares with. "Stock" leads to the ITEM table, and the
  // reference code treats anything else as a descriptor, so changing a text here means changing
  // those comparisons too.
  types->PickList = {"Stock", "Descriptor"};
  detailGrid->ColumnByFieldName("MANUFACTURER")->Kind = ui::TColumnKind::ckPickList;
  ui::TGridColumn* status = detailGrid->ColumnByFieldName("CLOSED");
  status->Kind = ui::TColumnKind::ckButton;
  // The column is read-only for typing; its value changes through the button, where
  // ToggleLineStatus makes its checks first.
  status->OnButtonClick = [this](ui::TGridColumn&, int) { ToggleLineStatus(); };
  // The stored flag is "T" for closed. Null, "F" or another value is drawn as "Open", so a new
  // line with no flag yet shows as open.
  status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.Text = info.Value.IsNull() || info.Value.AsString() != "T" ? "Open" : "Closed";
  };
  detailGrid->ColumnByFieldName("TAXORIGIN_ID")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.Text = core::TTaxObj::OriginToStr(info.Value.IsNull() ? 0 : static_cast<int32_t>(info.Value.AsFloat()));
  };

  // Cross references and the note of the focused line.
  ui::TTabSheet* xrefs = PageControl2->AddPage("X-Refs", "tsXRefs");
  ui::TTabSheet* notes = PageControl2->AddPage("Notes", "tsNotes");
  struct TXRef {
    const char* field;
    const char* caption;
  };
  const TXRef xrefFields[] = {{"SUPPPARTNO", "Supplier Part No"}, {"SUPPUM", "Supplier UM"},
                              {"SUPPQTY", "Supplier Qty"},        {"MANUFACTURER", "Manufacturer"},
                              {"MANUPARTNO", "Manufacturer Part No"}, {"FXPRICE", "Supplier Price"}};
  int top = 8;
  // These edits are bound to the same dataset as the grid, so typing a supplier quantity here runs
  // the same field handlers as typing it in the grid cell.
  for (const TXRef& x : xrefFields) {
    coreui::MakeLabel(this, xrefs, std::string("lblX") + x.field, x.caption, 8, top + 4, 130);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(std::string("edtX") + x.field);
    e->SetParent(xrefs);
    e->SetBounds(140, top, 200, 24);
    e->SetDataSource(dsLines.get());
    e->SetDataField(x.field);
    top += 28;
  }
  memLineNote = ui::Create<ui::TDBMemo>(this);
  memLineNote->SetName("memLineNote");
  memLineNote->SetParent(notes);
  memLineNote->SetAlign(ui::TAlign::alClient);
  memLineNote->SetDataSource(dsLines.get());
  memLineNote->SetDataField("NOTE");

  btnNewDetail->OnClick = [this](ui::TComponent*) { btnNewDetailClick(); };
  detailGrid->OnKeyPress = [this](ui::TComponent*, char32_t& key) { detailGridKeyPress(key); };
  detailGrid->OnFocusedColumnChanged = [this](ui::TComponent*) { UpdateLinePick(); };
  detailGrid->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateLinePick(); };
  qryLines->OnNewRecord = [this](db::TDataSet&) { LineNewRecord(); };
  qryLines->BeforePost = [this](db::TDataSet&) { LineBeforePost(); };
  qryLines->OnPostError = core::RedrawPOLineOnDuplicate;
  // The handlers sit on the field objects of the open dataset, hence they are bound again after
  // each open.
  qryLines->AfterOpen = [this](db::TDataSet&) { BindLineFields(); };
  // The handler already installed is saved and called first; assigning without it would drop
  // whatever the form hooked on cancel earlier.
  const db::TDataSetNotifyEvent afterCancel = qryLines->AfterCancel;
  qryLines->AfterCancel = [this, afterCancel](db::TDataSet& d) {
    if (afterCancel) afterCancel(d);
    FocusLineType();
  };
  // Keeps the parts that depend on the current line in step with it. Rows passed during loading
  // are skipped, as is an empty dataset, which has no reference to read. The manufacturer list is
  // rebuilt here because it depends on the item of the line.
  qryLines->AfterScroll = [this](db::TDataSet& d) {
    if (Loading || !d.Active() || d.IsEmpty()) return;
    detailGrid->ColumnByFieldName("MANUFACTURER")->PickList = ManufacturerPickList(d.FieldByName("REFERENCE").AsString());
    if (!Printing) ShowLineCurrency();
    UpdateScreenState();
  };
}

// Can be called on each visit to the page: the lookup is created the first time, and its supplier
// settings are renewed when the order's supplier differs from the one remembered in LinesSupplier.
void TfrmPurchase::EnterDetailsPage() {
  if (!ItemDescLookup) {
    ItemDescLookup = ui::Create<coreui::TPopDrpItmDscPODtl>(this);
    // TYPES is passed along so that the lookup can tell from the line whether items or descriptors
    // are wanted.
    ItemDescLookup->BindGridColumn(detailGrid->ColumnByFieldName("REFERENCE"), "TYPES");
    // Stops the drop-down before it opens on a line with receipts; without this the user could
    // choose a reference that ReferenceChanged would then refuse.
    ItemDescLookup->OnSuppress = [this](coreui::TPopDrpItmDsc&, bool& suppress) {
      if (!LineHasReceipts()) return;
      ui::InformationBox(kReceiptsExist);
      suppress = true;
    };
  }
  const std::string supplier = qryPurchase->Active() ? qryPurchase->FieldByName("SUPPNAME").AsString() : std::string();
  if (supplier == LinesSupplier) return;
  LinesSupplier = supplier;
  ItemDescLookup->SetSupplier(supplier);
  // The filter is turned on when the supplier has at least one cross reference: a count of 3
  // passes true, a count of 0 passes false.
  ItemDescLookup->SetSupplierFilter(
      core::RoutineFirstFloat("SELECT COUNT(*) FROM XITEMCODES WHERE XTYPE = 'Supplier' AND CORSNAME = :s",
                              {{"s", supplier}}) > 0);
}

bool TfrmPurchase::OnReferenceColumn() const {
  ui::TGridColumn* column = detailGrid->FocusedColumn();
  return column && column->FieldName() == "REFERENCE";
}

// Runs on column and row changes, since both decide whether the pick button applies: the focus
// must be on the reference, and the line must have a type that says where to look.
void TfrmPurchase::UpdateLinePick() {
  if (pgPurchase->ActivePage() != Detail) return;
  const std::string type = LineType();
  btnPick->SetEnabled(OnReferenceColumn() && (type == "Stock" || type == "Descriptor"));
}

// Setting the key to 0 swallows it. Typing is blocked in the job column, and in the reference
// column once the line has receipts. Key 27, Escape, still gets through there, so the user can
// leave the cell without the message.
void TfrmPurchase::detailGridKeyPress(char32_t& key) {
  ui::TGridColumn* column = detailGrid->FocusedColumn();
  if (!column) return;
  if (column->FieldName() == "JOBNO") {
    key = 0;
  } else if (column->FieldName() == "REFERENCE" && key != 27 && LineHasReceipts()) {
    key = 0;
    ui::InformationBox(kReceiptsExist);
  }
}

// Does from the toolbar what the button in the reference cell does, by handing the lookup its own
// drop button. The receipts test comes first so that the list does not open for a line that may
// not change.
void TfrmPurchase::PickLineReference() {
  if (!OnReferenceColumn() || !ItemDescLookup) return;
  if (LineHasReceipts()) {
    ui::InformationBox(kReceiptsExist);
    return;
  }
  ItemDescLookup->ColumnButtonClick(*detailGrid->FocusedColumn(), ItemDescLookup->DropButton);
}

// Does nothing unless the details page is in front, because a cancel of the lines dataset also
// ends up here and may happen while another page is shown.
void TfrmPurchase::FocusLineType() {
  if (pgPurchase->ActivePage() != Detail) return;
  if (ui::TGridColumn* column = detailGrid->ColumnByFieldName("TYPES")) detailGrid->SetFocusedColumn(column);
}

void TfrmPurchase::btnNewDetailClick() {
  if (pgPurchase->ActivePage() != Detail || PageControl2->ActivePage() != Lines) return;
  // The current line must be stored before another is appended. If that fails, the user stays on
  // it and no new line is begun.
  if (!PostPending(*qryLines)) return;
  // Back to the "All" set, because the other sets hide the line type, which is the column the new
  // line starts in.
  RadioGroup1->SetItemIndex(0);
  SetColumnSet(0);
  qryLines->Append();
  FocusLineType();
}

// Fills a new line from the order header. The quantity is left for the user, and LineBeforePost
// refuses the line while it is still 0.
void TfrmPurchase::LineNewRecord() {
  db::TDataSet& line = *qryLines;
  db::TDataSet& po = *qryPurchase;
  const std::string number = po.FieldByName("PONUM").AsString();
  // Set before the type: assigning TYPES runs its validation, which looks for receipts by this id.
  line.FieldByName("UNIQU_").SetAsFloat(shell::GetNextUniqueNo());
  line.FieldByName("PONUM").SetAsString(number);
  btnCancel->SetEnabled(true);
  line.FieldByName("TYPES").SetAsString(core::TSysDefUtils::GetSystemDefString("POLINETYPE"));
  line.FieldByName("MATCHED").SetAsFloat(0);
  line.FieldByName("QTYR").SetAsFloat(0);
  // The three dates start from the header's required date. Choosing a stock item later replaces
  // them with dates worked out from its lead time.
  for (const char* f : {"PODETL_DUEDATE", "PODETL_REQDATE", "PODETL_EXPDATE"})
    line.FieldByName(f).SetValue(po.FieldByName("REQDATE").Value());
  // Currency and rate are copied from the header as they stand when the line is created.
  line.FieldByName("FCURRENCY").SetValue(po.FieldByName("CURCODE").Value());
  line.FieldByName("EXRATE").SetValue(po.FieldByName("CURRATE").Value());
  // This is a proposal; LineBeforePost tests the number again just before the line is stored, as
  // another line may hold it by then.
  line.FieldByName("LINE").SetAsFloat(core::GetNextPOLineNo(number));
  line.FieldByName("PODETL_UNAMESID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
  line.FieldByName("PODETL_SOURCE").SetAsInteger(0);
  line.FieldByName("PODETL_CREATETIME").SetAsDateTime(core::GetServerTimestamp());
}

// A line being inserted counts as a line even when the dataset is otherwise empty, so its id is
// looked up as well. With no open dataset or no line the answer is false, which lets callers ask
// without checking first.
bool TfrmPurchase::LineHasReceipts() {
  if (!qryLines->Active() || (qryLines->IsEmpty() && qryLines->State() != db::TDataSetState::dsInsert)) return false;
  return TPOUtils::PODetlHasReceipts(qryLines->FieldByName("UNIQU_").AsFloat());
}

// Sets the display formats and the rules between the fields of a line. Validation handlers refuse
// a value by raising; change handlers carry an accepted value to the fields that depend on it.
// quantityGuard_ tells both that a value comes from the program, not from typing.
void TfrmPurchase::BindLineFields() {
  db::TDataSet& d = *qryLines;
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  decimals.SetUnitCostDisplayFormat(&d.FieldByName("PRICE"));
  for (const char* money : {"EXTPRICE", "GST"})
    core::SetCurrencyDisplayFormat(&d.FieldByName(money), 2, true, core::TFXUtils::GetHomeCurrencySymbol());
  // Abort raises after the message has been shown, so the new type is not accepted.
  d.FieldByName("TYPES").OnValidate = [this](db::TField&) {
    if (LineHasReceipts()) {
      ui::InformationBox("Receipts exist");
      base::Abort();
    }
  };
  // A reference survives a change of type if the other table knows it too. If "FREIGHT" exists in
  // DESCRIPT but not in ITEM, switching the line to Stock clears it, so no line keeps a reference
  // of the wrong kind.
  d.FieldByName("TYPES").OnChange = [](db::TField& f) {
    db::TDataSet& line = *f.DataSet();
    const std::string reference = base::Trim(line.FieldByName("REFERENCE").AsString());
    if (reference.empty()) return;
    const bool exists =
        f.AsString() == "Stock"
            ? core::RoutineHasRow("SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = :r", {{"r", reference}})
            : core::RoutineHasRow("SELECT ID FROM DESCRIPT WHERE ID = :r", {{"r", reference}});
    if (!exists) line.FieldByName("REFERENCE").Clear();
  };
  d.FieldByName("REFERENCE").OnValidate = [this](db::TField&) { ReferenceChanged(); };
  // Applies to typed quantities. While the guard is set the program may store 0, as it does when a
  // quantity is reset or when the multiplier is 0.
  d.FieldByName("QTY").OnValidate = [this](db::TField& f) {
    if (quantityGuard_) return;
    if (f.AsFloat() < 0) throw core::EVyxError("Sorry - a negative Order Qty is not allowed.");
    if (f.AsFloat() == 0) throw core::EVyxError("Sorry - an Order Qty is required.");
  };
  // QTY and SUPPQTY are each calculated from the other, so a plain handler would trigger its
  // counterpart without end. The wrapper runs a step with the guard set and ignores changes that
  // arrive meanwhile: typing QTY sets SUPPQTY, and that change does not write QTY back.
  auto cascade = [this](const std::function<void(db::TDataSet&)>& step) {
    return [this, step](db::TField& f) {
      if (quantityGuard_) return;
      quantityGuard_ = true;
      // The guard is released before the exception goes on; left set, it would switch off
      // validation and calculation for later typing.
      try {
        step(*f.DataSet());
      } catch (...) {
        quantityGuard_ = false;
        throw;
      }
      quantityGuard_ = false;
    };
  };
  // With a multiplier of 12, an order quantity of 10 gives a supplier quantity of 120. Without a
  // supplier part number the supplier quantity is left as it is.
  auto suppQtyFromQty = [](db::TDataSet& line) {
    if (!line.FieldByName("SUPPPARTNO").AsString().empty())
      line.FieldByName("SUPPQTY").SetAsFloat(line.FieldByName("QTY").AsFloat() * line.FieldByName("MULTIPLIER").AsFloat());
  };
  // The confirmation is for typed quantities; under the guard it is skipped, so a quantity derived
  // from the supplier quantity does not ask. When the user declines, the line has been reset or
  // cancelled already and must be neither repriced nor recalculated.
  d.FieldByName("QTY").OnChange = [this, cascade, suppQtyFromQty](db::TField& f) {
    if (!quantityGuard_ && !ConfirmCharacteristicQuantities()) return;
    RepriceForQuantity();  // also when the quantity follows the supplier quantity
    cascade(suppQtyFromQty)(f);
  };
  // A new multiplier keeps the order quantity and recalculates the supplier quantity from it.
  d.FieldByName("MULTIPLIER").OnChange = cascade(suppQtyFromQty);
  // The reverse calculation: a supplier quantity of 30 with a multiplier of 12 gives an order
  // quantity of 2.5. A multiplier of 0 gives 0 instead of a division by zero, and the guard lets
  // that 0 past the quantity validation.
  const auto qtyFromSuppQty = cascade([](db::TDataSet& line) {
    const double multiplier = line.FieldByName("MULTIPLIER").AsFloat();
    line.FieldByName("QTY").SetAsFloat(multiplier != 0 ? line.FieldByName("SUPPQTY").AsFloat() / multiplier : 0);
  });
  // The supplier's extended cost follows its quantity also when the quantity follows the order quantity: a line
  // priced before its quantity was typed would otherwise keep a supplier total of 0.
  d.FieldByName("SUPPQTY").OnChange = [this, qtyFromSuppQty](db::TField& f) {
    ExtendSupplierCost(*f.DataSet());
    qtyFromSuppQty(f);
  };
  // Blank text clears the date rather than being an error while typing; LineBeforePost is where a
  // missing due date is refused.
  d.FieldByName("PODETL_DUEDATE").OnSetText = [](db::TField& f, const std::string& text) {
    if (base::Trim(text).empty()) {
      f.Clear();
      return;
    }
    base::TDateTime date;
    if (!base::TryStrToDateTime(base::Trim(text), date)) throw core::EVyxError("\"" + text + "\" is not a valid Due Date.");
    f.SetAsDateTime(date);
  };
  // The expected date follows the due date, whereas the required date keeps its own value.
  d.FieldByName("PODETL_DUEDATE").OnChange = [](db::TField& f) {
    f.DataSet()->FieldByName("PODETL_EXPDATE").SetValue(f.Value());
  };
  // Looks up the part number when the user picks another manufacturer. It stays out of the way
  // while the guard is set, because ReferenceChanged then fills both fields itself.
  d.FieldByName("MANUFACTURER").OnChange = [this](db::TField& f) {
    if (quantityGuard_ || !f.DataSet()->IsEditing()) return;
    f.DataSet()->FieldByName("MANUPARTNO")
        .SetAsString(items::TItemUtils::GetManufacturerPartNo(f.DataSet()->FieldByName("REFERENCE").AsString(), f.AsString()));
  };
  BindPricingFields(d);
}

// Returns true when the quantity change may go on: either no characteristic quantities are held
// for the line, or the user agreed to lose them and they have been deleted. On false the typed
// quantity has already been undone.
bool TfrmPurchase::ConfirmCharacteristicQuantities() {
  db::TDataSet& line = *qryLines;
  const double id = line.FieldByName("UNIQU_").AsFloat();
  if (!CharPrompt ||
      !core::RoutineHasRow("SELECT FIRST 1 ITEMCODE FROM ITEMUDF WHERE ITEMCODE = :i",
                           {{"i", line.FieldByName("REFERENCE").AsString()}}) ||
      !items::TItemUtils::HasPOCharTemp(id))
    return true;
  if (ui::MessageDlg("Caution : There are existing characteristic quantities held against this line - by proceeding "
                     "you will be removing these",
                     ui::TMsgDlgType::mtConfirmation, ui::mbOK | ui::mbCancel) == ui::mrOk) {
    core::DeletePOCharTempRow(id);
    return true;
  }
  // A line not yet stored is kept with its quantities reset to 0, so the user does not lose the
  // rest of it. A stored line is cancelled, which brings back its old quantity but also drops its
  // other unposted changes.
  if (line.State() == db::TDataSetState::dsInsert) {
    // Prompting is off while the quantity is reset, so that writing the 0 cannot raise the same
    // question again.
    CharPrompt = false;
    quantityGuard_ = true;  // 0 is not a typed quantity
    line.FieldByName("QTY").SetAsFloat(0);
    if (!line.FieldByName("SUPPPARTNO").AsString().empty()) line.FieldByName("SUPPQTY").SetAsFloat(0);
    quantityGuard_ = false;
    CharPrompt = true;
  } else {
    line.Cancel();
  }
  return false;
}

// Runs as the validation of REFERENCE and sets the whole line up from the item or descriptor. An
// unknown code raises and is refused; an empty one is accepted and leaves the other fields alone.
void TfrmPurchase::ReferenceChanged() {
  db::TDataSet& line = *qryLines;
  if (LineHasReceipts()) {
    ui::InformationBox(kReceiptsExist);
    base::Abort();
  }
  const std::string entered = line.FieldByName("REFERENCE").AsString();
  const std::string reference = base::Trim(entered);
  if (reference.empty()) return;
  const bool stock = line.FieldByName("TYPES").AsString() == "Stock";
  // The earlier value is saved rather than assuming false, because this method can be entered
  // again from within itself while the guard is already set.
  const bool guard = quantityGuard_;
  quantityGuard_ = true;  // the fields below are set by the program, not typed
  // Restoring in a destructor covers the early return and the exceptions below as well as the
  // normal end.
  struct TRestore {
    bool& flag;
    bool value;
    ~TRestore() { flag = value; }
  } restore{quantityGuard_, guard};
  if (stock) {
    // Items are found regardless of case, so "ab-1" finds an item stored as "AB-1".
    auto item = core::OpenRoutineQuery(
        "SELECT ITEMCODE, DESCRIPT, COST, NOTE, UOM, TAXGRP, LEADTIME FROM ITEM WHERE UPPER(ITEMCODE) = :r",
        {{"r", base::UpperCase(reference)}});
    if (item->Eof()) throw core::EVyxError("Sorry - " + entered + " is not a valid Stock Item.");
    const std::string stored = item->Fields(0).AsString();
    // When the typed code differs from the stored one, the stored code is assigned, which runs
    // this method again. The second pass finds them equal after trimming and goes on, so it nests
    // one level deep. This pass stops, as the line is already filled.
    if (base::Trim(stored) != reference) {
      line.FieldByName("REFERENCE").SetAsString(stored);  // sets the line up again for the stored code
      return;
    }
    line.FieldByName("DESCRIPT").SetValue(item->Fields(1).Value());
    // The item's own cost is a starting price, rounded to the unit cost decimals;
    // PriceLineFromSupplier runs at the end and can build on it.
    line.FieldByName("PRICE").SetAsFloat(core::GetDecimalSettings().RoundUnitCost(item->Fields(2).AsFloat()));
    line.FieldByName("NOTE").SetValue(item->Fields(3).Value());
    line.FieldByName("UNIT").SetValue(item->Fields(4).Value());
    line.FieldByName("ITEMGRP").SetValue(item->Fields(5).Value());
    // Dates count in days, so a lead time of 14 gives a due date 14 days after the server's date.
    // The server's date is used rather than the workstation's clock.
    const base::TDateTime due(core::GetServerDate().value + item->Fields(6).AsFloat());
    for (const char* f : {"PODETL_DUEDATE", "PODETL_REQDATE", "PODETL_EXPDATE"}) line.FieldByName(f).SetAsDateTime(due);
  } else {
    // Unlike items, descriptors are looked up without converting the code to upper case.
    auto descriptor = core::OpenRoutineQuery("SELECT DESCRIPT, DNOTES, UNIT, TAXGRP FROM DESCRIPT WHERE ID = :r",
                                             {{"r", reference}});
    if (descriptor->Eof()) throw core::EVyxError("Sorry - " + entered + " is not a valid Descriptor.");
    line.FieldByName("DESCRIPT").SetValue(descriptor->Fields(0).Value());
    line.FieldByName("NOTE").SetValue(descriptor->Fields(1).Value());
    line.FieldByName("UNIT").SetValue(descriptor->Fields(2).Value());
    line.FieldByName("ITEMGRP").SetValue(descriptor->Fields(3).Value());
  }
  // A descriptor has no cross references: manufacturer fields are emptied, the code itself serves
  // as the supplier's part number, and the units match one to one. The guard set above keeps the
  // supplier quantity of 0 from overwriting the order quantity.
  if (!stock) {
    line.FieldByName("MANUFACTURER").SetAsString({});
    line.FieldByName("MANUPARTNO").SetAsString({});
    line.FieldByName("SUPPPARTNO").SetAsString(entered);
    line.FieldByName("SUPPUM").SetValue(line.FieldByName("UNIT").Value());
    line.FieldByName("MULTIPLIER").SetAsFloat(1);
    line.FieldByName("SUPPQTY").SetAsFloat(0);
  } else {
    detailGrid->ColumnByFieldName("MANUFACTURER")->PickList = ManufacturerPickList(entered);
    const std::string supplier = qryPurchase->FieldByName("SUPPNAME").AsString();
    // Must come after UNIT has been filled, because an item without a supplier cross reference
    // takes its supplier unit from there.
    SetSupplierPart(supplier, entered);
    SetManufacturer(supplier, entered);
    // Covers a cross reference that exists but carries no part number; the supplier calculation in
    // BindLineFields works only when this field is filled.
    if (line.FieldByName("SUPPPARTNO").AsString().empty()) line.FieldByName("SUPPPARTNO").SetAsString(entered);
  }
  PriceLineFromSupplier();  // with the supplier's multiplier known
  DetermineLineTax();
}

// Fills the supplier's part number, unit and multiplier for an item. Without a cross reference for
// this supplier the line's own reference and unit are used with a multiplier of 1. The guard is
// set because these assignments would otherwise recalculate the order quantity.
void TfrmPurchase::SetSupplierPart(const std::string& supplier, const std::string& item) {
  db::TDataSet& line = *qryLines;
  const bool guard = quantityGuard_;
  quantityGuard_ = true;
  struct TRestore {
    bool& flag;
    bool value;
    ~TRestore() { flag = value; }
  } restore{quantityGuard_, guard};
  if (base::Trim(item).empty()) {
    line.FieldByName("SUPPPARTNO").SetAsString({});
    line.FieldByName("SUPPUM").SetAsString({});
    line.FieldByName("MULTIPLIER").SetAsFloat(0);
    line.FieldByName("SUPPQTY").SetAsFloat(0);
    return;
  }
  // If the supplier has several references for the item, the one with the lowest UNUM is taken, so
  // the choice is the same each time.
  auto x = core::OpenRoutineQuery(
      "SELECT FIRST 1 REFCODE, UOM, XQTY FROM XITEMCODES WHERE XTYPE = 'Supplier' AND LINKCODE = :i AND CORSNAME = :s "
      "ORDER BY UNUM",
      {{"i", item}, {"s", supplier}});
  if (!x->Eof()) {
    line.FieldByName("SUPPPARTNO").SetValue(x->Fields(0).Value());
    line.FieldByName("SUPPUM").SetValue(x->Fields(1).Value());
    line.FieldByName("MULTIPLIER").SetAsFloat(x->Fields(2).AsFloat());
    // XQTY is the number of supplier units per order unit: 5 ordered with an XQTY of 12 gives a
    // supplier quantity of 60.
    line.FieldByName("SUPPQTY").SetAsFloat(line.FieldByName("QTY").AsFloat() * x->Fields(2).AsFloat());
  } else {
    line.FieldByName("SUPPPARTNO").SetValue(line.FieldByName("REFERENCE").Value());
    line.FieldByName("SUPPUM").SetValue(line.FieldByName("UNIT").Value());
    line.FieldByName("MULTIPLIER").SetAsFloat(1);
    line.FieldByName("SUPPQTY").SetAsFloat(0);
  }
}

// The manufacturer named on the item comes first. Failing that, the supplier is tried as the
// manufacturer, which fits a supplier that makes the item itself.
void TfrmPurchase::SetManufacturer(const std::string& supplier, const std::string& item) {
  db::TDataSet& line = *qryLines;
  if (base::Trim(item).empty()) {
    line.FieldByName("MANUFACTURER").SetAsString({});
    line.FieldByName("MANUPARTNO").SetAsString({});
    return;
  }
  const std::string preferred = core::RoutineFirstText("SELECT MANUFACTURER FROM ITEM WHERE ITEMCODE = :i", {{"i", item}});
  const std::string sql =
      "SELECT FIRST 1 CORSNAME, REFCODE FROM XITEMCODES WHERE XTYPE = 'Manufacturer' AND LINKCODE = :i AND "
      "CORSNAME = :m ORDER BY UNUM";
  // The item's manufacturer is used even when it has no cross reference; the part number is then
  // emptied, so that one from an earlier item does not remain beside it.
  if (!preferred.empty()) {
    auto x = core::OpenRoutineQuery(sql, {{"i", item}, {"m", preferred}});
    line.FieldByName("MANUFACTURER").SetAsString(preferred);
    line.FieldByName("MANUPARTNO").SetAsString(x->Eof() ? std::string() : x->Fields(1).AsString());
    return;
  }
  auto x = core::OpenRoutineQuery(sql, {{"i", item}, {"m", supplier}});
  if (x->Eof()) return;
  line.FieldByName("MANUFACTURER").SetValue(x->Fields(0).Value());
  line.FieldByName("MANUPARTNO").SetValue(x->Fields(1).Value());
}

// Offers the manufacturers cross-referenced to the item, sorted by name. With a blank item, or one
// without manufacturers, the full manufacturer list is offered instead.
std::vector<std::string> TfrmPurchase::ManufacturerPickList(const std::string& item) {
  std::vector<std::string> names;
  const bool own = !base::Trim(item).empty() && items::TItemUtils::HasManufacturers(item);
  auto rows = own ? core::OpenRoutineQuery(
                        "SELECT CORSNAME FROM XITEMCODES WHERE XTYPE = 'Manufacturer' AND LINKCODE = :i ORDER BY CORSNAME",
                        {{"i", item}})
                  : core::OpenRoutineQuery("SELECT DISTINCT MANUNAME FROM MANUFACTURERS ORDER BY MANUNAME");
  for (; !rows->Eof(); rows->Next()) names.push_back(rows->Fields(0).AsString());
  return names;
}

// Returns lineNo unchanged when it is free. Otherwise it asks for another number and tests the
// answer in the same way, so the result is free at the time of the last test.
double TfrmPurchase::EnsureUniqueLineNo(const std::string& poNumber, double lineNo, double lineId) {
  double n = lineNo;
  while (LineNumberTaken(poNumber, n, lineId)) {
    double proposal = n + 1;
    while (LineNumberTaken(poNumber, proposal, lineId)) proposal += 1;
    int answer = 0;
    // The question is repeated until the answer is above 0.
    while (answer <= 0) {
      ui::MessageDlg("Line number " + LineText(n) + " is already in use by " + "another PO Line.", ui::TMsgDlgType::mtError,
                     ui::mbOK);
      answer = coreui::InputIntegerDialog("Select alternate line number", "Which alternate line number would you like to use?",
                                          static_cast<int>(proposal));
      if (answer < 0) ui::MessageDlg("Line numbers must be positive values.", ui::TMsgDlgType::mtError, ui::mbOK);
    }
    n = answer;
  }
  return n;
}

// The last check before a line is stored; raising here stops the post. The line number is settled
// first, so that the message about a missing quantity names the number the line will have.
void TfrmPurchase::LineBeforePost() {
  db::TDataSet& line = *qryLines;
  line.FieldByName("LINE").SetAsFloat(EnsureUniqueLineNo(line.FieldByName("PONUM").AsString(),
                                                         line.FieldByName("LINE").AsFloat(),
                                                         line.FieldByName("UNIQU_").AsFloat()));
  if (base::Trim(line.FieldByName("REFERENCE").AsString()).empty())
    throw core::EVyxError("Sorry - The Reference is a required field");
  // Needed besides the field's own validation, which does not run for a quantity that was not
  // typed or that the program set to 0.
  if (line.FieldByName("QTY").AsFloat() == 0)
    throw core::EVyxError("Line " + LineText(line.FieldByName("LINE").AsFloat()) + " requires an Order Qty");
  if (line.FieldByName("PODETL_DUEDATE").IsNull() ||
      !core::TDBUtils::IsValidDate(line.FieldByName("PODETL_DUEDATE").AsString()))
    throw core::EVyxError("The Due Date is invalid or missing.");
  // A line is not stored with a multiplier of 0, which would turn the order quantity into 0 at the
  // next change of the supplier quantity. The guard keeps this correction from recalculating the
  // supplier quantity during the post.
  if (line.FieldByName("MULTIPLIER").AsFloat() == 0) {
    quantityGuard_ = true;
    line.FieldByName("MULTIPLIER").SetAsFloat(1);
    quantityGuard_ = false;
  }
}

// Switches the flag on the line and leaves the line in edit, so the change is stored with its next
// post.
void TfrmPurchase::ToggleLineStatus() {
  db::TDataSet& line = *qryLines;
  if (!line.Active() || line.IsEmpty()) return;
  const bool closed = line.FieldByName("CLOSED").AsString() == "T";
  // A closed order blocks reopening a line, but not closing one.
  if (closed && base::UpperCase(qryPurchase->FieldByName("STATUS").AsString()) == "CLOSED") {
    ui::MessageDlg("Cannot reopen this line because the overall PO is closed.  To reopen this line, please first reopen "
                   "the PO.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!closed) {
    const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
    // The warning is for quantities received but not yet matched, in the direction of the order.
    // With 10 ordered, 8 received and 5 matched, both comparisons are positive and the user is
    // asked; with 8 matched the second is 0 and the line closes at once. For a negative order both
    // signs are reversed. Comparing through the decimal settings avoids reacting to rounding
    // remainders.
    const int c1 = decimals.CompareInvQuantities(line.FieldByName("QTY").AsFloat(), 0);
    const int c2 = decimals.CompareInvQuantities(line.FieldByName("QTYR").AsFloat(), line.FieldByName("MATCHED").AsFloat());
    if (((c1 >= 0 && c2 > 0) || (c1 < 0 && c2 < 0)) &&
        ui::MessageDlg("This line has a received quantity that has not been fully matched in the PO Invoices screen.\r\r"
                       "If you close this line, it will not be available for matching.  Closing unmatched lines is only "
                       "recommended when the Supplier Price for the un-matched quantity is zero.\r\rDo you wish to close "
                       "this line?",
                       ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo | ui::mbCancel) != ui::mrYes)
      return;
  }
  if (!line.IsEditing()) line.Edit();
  line.FieldByName("CLOSED").SetAsString(closed ? "F" : "T");
}

// Deletes the current line after confirmation. A line not yet stored is merely cancelled; a stored
// one is deleted in a transaction together with the data that hangs on it.
void TfrmPurchase::DeleteLine() {
  db::TDataSet& line = *qryLines;
  if (PageControl2->ActivePage() != Lines || !line.Active() ||
      (line.IsEmpty() && line.State() != db::TDataSetState::dsInsert))
    return;
  const double id = line.FieldByName("UNIQU_").AsFloat();
  // Receipts are looked up for stored lines; one still being inserted skips the query.
  if (line.State() != db::TDataSetState::dsInsert &&
      core::RoutineHasRow("SELECT FIRST 1 UNUM FROM PORECS WHERE UNIQU_ = :u AND PONUM = :p",
                          {{"u", id}, {"p", line.FieldByName("PONUM").AsString()}})) {
    ui::InformationBox(std::string("Sorry - You can") + "`" + "t delete this line because there have been receipts");
    return;
  }
  if (ui::MessageDlg("Are you sure you wish to Delete this Purchase Order Line?", ui::TMsgDlgType::mtWarning,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  if (line.State() == db::TDataSetState::dsInsert) {
    line.Cancel();
    return;
  }
  // Pending edits are dropped first, so the job line number read next is the stored one.
  if (line.IsEditing()) line.Cancel();
  // Read before the delete, because the row is gone afterwards.
  const double jobLine = line.FieldByName("JOBDETNO").AsFloat();
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  // Freeing the job line, removing the characteristic quantities and deleting the line succeed or
  // fail together; otherwise a job line could be freed while its order line still exists.
  try {
    company->StartTransaction();
    // The job line goes back to subcontracting.
    if (!line.FieldByName("JOBDETNO").IsNull() && jobLine != 0)
      core::ExecRoutineSql("UPDATE JOBDETL SET PONAME = '' WHERE JOBDETNO = :j", {{"j", jobLine}});
    core::DeletePOCharTempRow(id);
    line.Delete();
    company->Commit();
  } catch (const std::exception& e) {
    // Starting the transaction may itself be what failed, and then there is nothing to roll back.
    if (company->InTransaction()) company->Rollback();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    line.Refresh();
  }
  FocusLineType();
  ShowOrderTotals();
}

// Shows the columns of one set. Columns without a rule, such as the line number, reference and
// order quantity, are not touched and stay visible in the four sets.
void TfrmPurchase::SetColumnSet(int index) {
  struct TRule {
    const char* field;
    bool shown[4];  // All, Qty's, Prices, Jobs
  };
  const TRule rules[] = {{"TYPES", {true, false, false, false}},        {"QTYR", {true, true, false, false}},
                         {"UNIT", {true, true, true, false}},           {"PRICE", {true, false, true, false}},
                         {"STAGE", {true, false, false, true}},         {"JOBNO", {true, false, false, true}},
                         {"EXTPRICE", {true, false, false, false}},     {"GST", {true, false, false, false}},
                         {"PODETL_DUEDATE", {true, false, false, false}}, {"TAXACTC", {true, false, false, false}},
                         {"TAXORIGIN_ID", {true, false, false, false}}};
  if (index < 0 || index > 3) return;
  // A column must belong to the set, and STAGE also needs stages turned on: choosing "Jobs"
  // without them shows JOBNO but not STAGE.
  for (const TRule& r : rules)
    if (ui::TGridColumn* column = detailGrid->ColumnByFieldName(r.field))
      column->SetVisible(r.shown[index] && (StagesShown || std::string(r.field) != "STAGE"));
}

}  // namespace purchasing
