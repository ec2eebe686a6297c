// What the planner changes on a plan line of the MRP screen: quantities, days, splits, suppliers and
// manufacturers with their line cards, prices, review, moves and notes.
#include <cmath>
#include <vector>

#include "areas/items/master/item_records.h"
#include "areas/items/master/item_utils.h"
#include "areas/mrp/plan/mrp_day_popups.h"
#include "areas/mrp/plan/mrp_line_card_popups.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/mrp/plan/mrp_review.h"
#include "areas/mrp/plan/mrp_split_job.h"
#include "areas/mrp/settings/mrp_lead_days.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/base/variant.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// Yellow backs the job quantity of a Net Demand line that has splits; green is the font of a
// supplier price in a foreign currency.
constexpr ui::TColor kYellow = 0x00FFFF, kGreen = 0x008000;
constexpr const char* kNoRights = "This user does not have module security access to this function.";
// Width of the strip at the right edge of a Supplier Price cell that grid_MouseDown treats as a
// button.
constexpr int kPriceButtonWidth = 16;

// Indexed by bit number: bit n of a plan line's error code selects entry n. The order has to match
// the bits that come back from GetPlanErrorCode, and the length has to match the loop in
// PlanLineErrorText.
const char* const kErrorTexts[] = {"The Item ID is invalid.",
                                   "The Item ID is inactive.",
                                   "The Item has no BOM.",
                                   "The Supplier is invalid.",
                                   "The Supplier is inactive.",
                                   "This item has not yet been reviewed.",
                                   "The supplier currency is invalid, inactive, or has no exchange rate."};

// Read-only everywhere: shaded, no editor.
const char* const kShadedFields[] = {"ERROR_IMGIDX", "DEMANDIMGIDX", "MOVEIMGIDX", "MRPPLAN_ITEMID", "DESCRIPT",
                                     "CATEGORY", "MRPPLAN_USERJOBSTART", "MRPPLAN_JOBSTART",
                                     "MRPPLAN_USERJOBFINISH", "MRPPLAN_JOBFINISH", "MRPPLAN_USERPOLINEDATE",
                                     "MRPPLAN_REQUIRED", "DAYSLATE", "SO_NUM", "MRPPLAN_PLANQTY", "UOM",
                                     "MRPPLAN_ROL", "MRPPLAN_ROQ", "MRPPLAN_OMULTI", "MRPPLAN_PERIODEND",
                                     "ITEM_ORDERPOLICY_TXT", "SUPPPARTNO", "SUPPUOM", "SUPPMULTIPLIER",
                                     "SUPPPRICE_ORIGIN", "UNITPRICE", "MFGPARTNO"};

double Float(const db::TDataSet& d, const char* field) { return d.FieldByName(field).AsFloat(); }
int Int(const db::TDataSet& d, const char* field) { return d.FieldByName(field).AsInteger(); }
std::string Str(const db::TDataSet& d, const char* field) { return d.FieldByName(field).AsString(); }

// Job days are handed to the day popup at five decimals, the same precision at which DrawPlanCell
// compares them.
double Round5(double v) { return core::MathUtils().RoundHalfAway(5, v); }

// Text typed into a number cell: the value, or the refusal.
double ParseTyped(const std::string& text, const std::string& word) {
  double value = 0;
  // The throw comes before the caller's SetAsFloat, so a refused text leaves the field with its
  // former value.
  if (!core::TryReadTypedNumber(text, value)) throw core::EVyxError("\"" + text + "\" is not a valid " + word);
  return value;
}

}  // namespace

// Restores the previous guard value rather than false, so a nested call does not lift the guard of
// the outer one, and an exception cannot leave it set. The field handlers below test guard_ and do
// nothing while it is set. The template's body lives here, so other source files cannot
// instantiate it.
template <class F>
void TfrmMRPMain::Quietly(F&& f) {
  const bool was = guard_;
  guard_ = true;
  try {
    f();
  } catch (...) {
    guard_ = was;
    throw;
  }
  guard_ = was;
}

// Does nothing when the row is already in edit, so a method can call it without knowing whether
// its caller did.
void TfrmMRPMain::EditRow() {
  if (!memPlan_.IsEditing()) memPlan_.Edit();
}

// Posts only a row that is in edit. Whether guard_ is set at this moment matters: callers post
// outside Quietly when the change has to be saved and inside it when the row on the screen merely
// mirrors something stored elsewhere.
void TfrmMRPMain::PostRow() {
  if (memPlan_.IsEditing()) memPlan_.Post();
}

// ---- Building

void TfrmMRPMain::BuildEditing() {
  // Needs the three grids with their columns, the notes checkbox and the memo to exist already:
  // several columns below are used without a null check.
  pmSplit = ui::Create<ui::TPopupMenu>(this);
  mnuSplitCreate = pmSplit->Items()->AddItem("&Split Job", [this](ui::TComponent*) { mnuSplitCreateClick(); },
                                            "mnuSplitCreate");
  mnuSplitEdit = pmSplit->Items()->AddItem("&Edit Split", [this](ui::TComponent*) { mnuSplitEditClick(); },
                                          "mnuSplitEdit");
  mnuSplitCancel = pmSplit->Items()->AddItem("&Cancel Split", [this](ui::TComponent*) { mnuSplitCancelClick(); },
                                            "mnuSplitCancel");
  pmSupp = ui::Create<ui::TPopupMenu>(this);
  mnuSuppAdd = pmSupp->Items()->AddItem("Add", [this](ui::TComponent*) { mnuSuppAddEditClick(true); }, "mnuSuppAdd");
  mnuSuppEdit = pmSupp->Items()->AddItem("Edit", [this](ui::TComponent*) { mnuSuppAddEditClick(false); },
                                        "mnuSuppEdit");
  mnuSuppClear = pmSupp->Items()->AddItem("Clear", [this](ui::TComponent*) { mnuSuppClearClick(); }, "mnuSuppClear");
  pmMfg = ui::Create<ui::TPopupMenu>(this);
  mnuMfgAdd = pmMfg->Items()->AddItem("Add", [this](ui::TComponent*) { mnuMfgAddEditClick(true); }, "mnuMfgAdd");
  mnuMfgEdit = pmMfg->Items()->AddItem("Edit", [this](ui::TComponent*) { mnuMfgAddEditClick(false); }, "mnuMfgEdit");
  mnuMfgClear = pmMfg->Items()->AddItem("Clear", [this](ui::TComponent*) { mnuMfgClearClick(); }, "mnuMfgClear");

  // The three grids share their handlers; a handler finds the grid it concerns through
  // CurrentGrid(), that is, by the session's level and not by the sender.
  for (ui::TDBGrid* g : {gridCTO_, gridND_, gridPO_}) {
    g->OnClick = [this](ui::TComponent*) { grid_Click(); };
    g->OnFocusedRowChanged = [this](ui::TComponent*) { RefreshRowState(); };
    g->OnFocusedColumnChanged = [this](ui::TComponent*) { grid_ChangeColumn(); };
    // Leaving the grid completes a half-finished edit, so it isn't left pending while the planner
    // works elsewhere on the screen.
    g->OnExit = [this](ui::TComponent*) { PostPending(); };
    g->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) { DrawPlanCell(grid, info); };
    // Not each grid needs to have both columns, hence the null test. The checked value "1" is what
    // the code reads back as an override that is on.
    for (const char* f : {"MRPPLAN_REVIEW", "MRPPLAN_SUPPPRICE_OVERRIDE"})
      if (ui::TGridColumn* c = g->ColumnByFieldName(f)) {
        c->Kind = ui::TColumnKind::ckCheck;
        c->CheckedValue = "1";
        c->UncheckedValue = "0";
      }
  }
  for (ui::TDBGrid* g : {gridND_, gridPO_})
    g->OnMouseMove = [this, g](ui::TComponent*, ui::TShiftState, int x, int y) { grid_MouseMove(*g, x, y); };
  // The price cell has no button object of its own; grid_MouseDown works out from the coordinates
  // whether its button strip was hit.
  gridPO_->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) grid_MouseDown(x, y);
  };
  // The Job Qty buttons; the lookups of the PO grid keep their drop button first and chain to these.
  auto button = [](ui::TGridColumn* c, const std::string& caption) {
    c->Buttons.push_back({caption, ui::TEditButtonKind::bkGlyph, true, true, caption, -1});
  };
  button(gridCTO_->ColumnByFieldName("MRPPLAN_ACTQTY"), "Job Qty");
  gridCTO_->ColumnByFieldName("MRPPLAN_ACTQTY")->OnButtonClick = [this](ui::TGridColumn&, int) {
    gridCTO_MRPPLAN_ACTQTYButtonClick();
  };
  button(gridND_->ColumnByFieldName("MRPPLAN_ACTQTY"), "Split");
  gridND_->ColumnByFieldName("MRPPLAN_ACTQTY")->OnButtonClick = [this](ui::TGridColumn&, int) {
    gridND_MRPPLAN_ACTQTYButtonClick();
  };
  for (const char* f : {"MRPPLAN_SUPPLIER", "MRPPLAN_MANUFACTURER"}) {
    ui::TGridColumn* c = gridPO_->ColumnByFieldName(f);
    // The drop button has to be pushed first: it gets index 0 and Line Card index 1, and the two
    // handlers below react to index 1 alone.
    c->Buttons.push_back({"", ui::TEditButtonKind::bkDown, true, true, "", -1});
    button(c, "Line Card");
  }
  gridPO_->ColumnByFieldName("MRPPLAN_SUPPLIER")->OnButtonClick = [this](ui::TGridColumn&, int index) {
    if (index == 1) gridPO_MRPPLAN_SUPPLIERButtonClick();
  };
  gridPO_->ColumnByFieldName("MRPPLAN_MANUFACTURER")->OnButtonClick = [this](ui::TGridColumn&, int index) {
    if (index == 1) gridPO_MRPPLAN_MANUFACTURERButtonClick();
  };
  for (const auto& [field, width] : {std::pair<const char*, int>{"DESCRIPT", 140}, {"MRPPLAN_SUPPLIER", 110},
                                     {"MRPPLAN_SUPPPRICE", 120}, {"SUPPPRICE_ORIGIN", 80}, {"UNITPRICE", 80}})
    if (ui::TGridColumn* c = gridPO_->ColumnByFieldName(field)) c->SetWidth(width);
  chkNotesOverride->OnClick = [this](ui::TComponent*) { chkOverrideNotesClick(); };
  memNotes->OnChange = [this](ui::TComponent*) { edtNotesChange(); };
  memNotes->OnExit = [this](ui::TComponent*) { edtNotesExit(); };
}

// Filling the dataset from its cursor makes its fields anew, so their handlers follow every load.
void TfrmMRPMain::AttachFieldHandlers() {
  // By the time OnChange runs the field holds the new tick, so the toggle handler can judge it and
  // take it back.
  memPlan_.FieldByName("MRPPLAN_CONVERT").OnChange = [this](db::TField&) {
    if (!guard_) grid_MRPPLAN_CONVERTToggleClick();
  };
  // The wording is captured when the handlers are attached, so it belongs to the level whose lines
  // were just loaded.
  const bool poLevel = LevelKind() == lkPO;
  const std::string qtyWord = poLevel ? "PO Qty" : "Job Qty";
  memPlan_.FieldByName("MRPPLAN_ACTQTY").OnSetText = [this, qtyWord](db::TField& f, const std::string& text) {
    core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
    const double value = ParseTyped(text, qtyWord);
    if (decimals.CompareInvQuantities(value, 0) < 0) throw core::EVyxError(qtyWord + " cannot be negative");
    if (LevelKind() == lkNetDemand) {
      // Net Demand jobs are made in whole units. The test uses the rounded quantity, so stray
      // digits beyond the inventory precision don't count as decimals. With at least one decimal
      // in the settings, 3.5 has floor 3 and is refused, while 4 passes.
      const double rounded = decimals.RoundInvQuantity(value);
      if (rounded != std::floor(rounded)) throw core::EVyxError(qtyWord + " values cannot have decimals");
    }
    f.SetAsFloat(value);
  };
  memPlan_.FieldByName("MRPPLAN_ACTQTY").OnChange = [this](db::TField&) {
    if (guard_) return;
    // The job or PO quantity leads here and the supplier quantity follows: with a multiplier of
    // 0.1, typing 250 gives 25 supplier units. Without the guard, writing the supplier quantity
    // would fire its own handler, which would write this field again and set the override flag.
    Quietly([this] {
      core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
      memPlan_.FieldByName("MRPPLAN_SUPPQTY")
          .SetAsFloat(decimals.RoundInvQuantity(Float(memPlan_, "SUPPMULTIPLIER") * Float(memPlan_, "MRPPLAN_ACTQTY")));
      // 0 records that the supplier quantity is derived, so a later line card recalculates it from
      // the PO quantity.
      memPlan_.FieldByName("SUPPQTY_OVERRIDE").SetAsInteger(0);
      CalcRowFields();
    });
  };
  memPlan_.FieldByName("MRPPLAN_SUPPQTY").OnChange = [this](db::TField&) {
    if (guard_) return;
    Quietly([this] {
      // The reverse direction: 25 supplier units at a multiplier of 0.1 give a PO quantity of 250.
      // A multiplier of zero counts as 1, which avoids a division by zero.
      core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
      const double multiplier = Float(memPlan_, "SUPPMULTIPLIER");
      memPlan_.FieldByName("MRPPLAN_ACTQTY")
          .SetAsFloat(decimals.RoundInvQuantity(Float(memPlan_, "MRPPLAN_SUPPQTY") / (multiplier != 0 ? multiplier : 1)));
      // 1 records that the planner set the supplier quantity; ApplySupplierLineCard then keeps it
      // and recalculates the PO quantity instead.
      memPlan_.FieldByName("SUPPQTY_OVERRIDE").SetAsInteger(1);
      CalcRowFields();
    });
  };
  memPlan_.FieldByName("MRPPLAN_SUPPLIER").OnChange = [this](db::TField& f) {
    if (guard_) return;
    // A non-empty supplier does not get its card values here; ApplySupplierLineCard fetches those.
    // This handler deals with the cleared supplier, the quantity flag and the recalculation.
    Quietly([this, &f] {
      const std::string supplier = f.AsString();
      // Without a supplier nothing of its card may remain. Price type 0 makes CalcRowFields fall
      // back to the last or estimated cost, and a multiplier and rate of 1 leave that cost
      // unconverted. The PO quantity itself is kept.
      if (supplier.empty()) {
        for (const char* n : {"FIXPRICE", "PRICETYPE", "MRPPLAN_SUPPPRICE_OVERRIDE", "MRPPLAN_SUPPQTY"})
          memPlan_.FieldByName(n).SetAsFloat(0);
        for (const char* n : {"PFORMULA", "FCURRENCY", "SUPPUOM", "SUPPPARTNO", "CURSYMBOL"})
          memPlan_.FieldByName(n).SetAsString("");
        memPlan_.FieldByName("SUPPMULTIPLIER").SetAsFloat(1);
        memPlan_.FieldByName("CURRATE").SetAsFloat(1);
        memPlan_.FieldByName("MRPPLAN_SUPPPRICE").Clear();
      }
      // rememberedSupplier_ is the supplier the row had when the planner entered the column. Only
      // a real change drops the typed supplier quantity; choosing the same supplier again keeps
      // it.
      if (supplier != rememberedSupplier_) {
        memPlan_.FieldByName("SUPPQTY_OVERRIDE").SetAsInteger(0);
        rememberedSupplier_ = supplier;
      }
      CalcRowFields();
    });
  };
  memPlan_.FieldByName("MRPPLAN_MANUFACTURER").OnChange = [this](db::TField& f) {
    // Handles just the cleared manufacturer. The part number of a new one is looked up by
    // SetManufacturerPartNo.
    if (!guard_ && f.AsString().empty()) Quietly([this] { memPlan_.FieldByName("MFGPARTNO").SetAsString(""); });
  };
  memPlan_.FieldByName("MRPPLAN_SUPPPRICE_OVERRIDE").OnChange = [this](db::TField&) {
    if (!guard_) gridPO_MRPPLAN_SUPPPRICE_OVERRIDEToggleClick();
  };
  memPlan_.FieldByName("MRPPLAN_SUPPPRICE").OnSetText = [](db::TField& f, const std::string& text) {
    const double value = ParseTyped(text, "Supplier Price");
    if (core::LoadDecimalSettings().CompareUnitCosts(value, 0) < 0)
      throw core::EVyxError("Supplier Price cannot be less than zero");
    f.SetAsFloat(value);
  };
  // A typed price changes the unit price and the price text, both of which CalcRowFields derives.
  memPlan_.FieldByName("MRPPLAN_SUPPPRICE").OnChange = [this](db::TField&) {
    if (!guard_) Quietly([this] { CalcRowFields(); });
  };
}

// ---- Column and row rules

void TfrmMRPMain::SetLevelColumns() {
  ui::TDBGrid* g = CurrentGrid();
  if (!g) return;
  const int kind = LevelKind();
  // Locks all columns first and then opens those of the level, so nothing stays editable from an
  // earlier level or from the row rules of RefreshRowState.
  for (int i = 0; i < g->ColumnCount(); ++i) g->Columns(i)->ReadOnly = true;
  auto editable = [g](const char* f) {
    if (ui::TGridColumn* c = g->ColumnByFieldName(f)) c->ReadOnly = false;
  };
  editable("MRPPLAN_CONVERT");
  // On the CTO level the quantity isn't typed; its button switches it between zero and the planned
  // quantity.
  if (kind != lkCTO) editable("MRPPLAN_ACTQTY");
  // The else further down belongs to this test: job types can be edited on the levels other than
  // PO, and there only when jobTypeFlag_ is set.
  if (kind == lkPO)
    for (const char* f : {"MRPPLAN_SUPPLIER", "MRPPLAN_MANUFACTURER", "MRPPLAN_SUPPQTY", "MRPPLAN_SUPPPRICE_OVERRIDE",
                          "MRPPLAN_SUPPPRICE"})
      editable(f);
  else if (jobTypeFlag_)
    editable("MRPPLAN_JOBTYPE");
}

// Narrows the level's column rules to the current row. It has to run again after a change to the
// row's group, splits or price override, since the read-only flags sit on the columns and not on
// the rows.
void TfrmMRPMain::RefreshRowState() {
  ui::TDBGrid* g = CurrentGrid();
  if (!g || !memPlan_.Active()) return;
  // Must come first: it resets the flags that the lines below tighten for this row.
  SetLevelColumns();
  if (memPlan_.IsEmpty()) return;
  const int kind = LevelKind();
  ui::TGridColumn* qty = g->ColumnByFieldName("MRPPLAN_ACTQTY");
  // The quantity is locked on a line that needs no action (group above 0), on the CTO level, and
  // on a Net Demand line with splits, whose quantity is divided among them.
  qty->ReadOnly = Int(memPlan_, "MRPPLAN_GROUPNO") > 0 || kind == lkCTO ||
                  (kind == lkNetDemand && Int(memPlan_, "HASSPLITS") == 1);
  if (kind == lkPO) {
    const bool overridden = Int(memPlan_, "MRPPLAN_SUPPPRICE_OVERRIDE") == 1;
    // The price can be typed only while the override is ticked; otherwise it is a calculated
    // value.
    g->ColumnByFieldName("MRPPLAN_SUPPPRICE")->ReadOnly = !overridden;
  }
}

// ---- Calculated values

void TfrmMRPMain::CalcRowFields() {
  // Leaves the row in edit, so the caller decides when and whether to post it. An empty dataset is
  // skipped unless a row is being edited in it.
  if (memPlan_.IsEmpty() && !memPlan_.IsEditing()) return;
  EditRow();
  const std::string item = Str(memPlan_, "MRPPLAN_ITEMID");
  // A line outside the planned group is not checked and gets code 0. For the others the code
  // depends on supplier, review state and quantity, so a change to one of these has to be followed
  // by this method.
  const int code = Int(memPlan_, "MRPPLAN_GROUPNO") != 0
                       ? 0
                       : mrp_->GetPlanErrorCode(item, session_.Status, Str(memPlan_, "MRPPLAN_SUPPLIER"),
                                                Int(memPlan_, "MRPPLAN_REVIEW"), Float(memPlan_, "MRPPLAN_ACTQTY"));
  memPlan_.FieldByName("ERROR_CODE").SetAsInteger(code);
  memPlan_.FieldByName("ERROR_IMGIDX").SetAsInteger(code != 0 ? 1 : 0);
  // Everything below is pricing, which the PO level alone has.
  if (LevelKind() != lkPO) return;

  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  // Looked up once and kept. DrawPlanCell compares against the same member to decide whether a
  // price is foreign.
  if (homeCurrency_.empty()) homeCurrency_ = core::TFXUtils::GetDefaultCurrencyCode();
  const double planId = Float(memPlan_, "MRPPLAN_ID");
  // Drops the message of an earlier calculation first, so a formula that works now no longer
  // counts as failed.
  formulaErrors_.erase(planId);
  // A missing rate or multiplier counts as 1: both are used as divisors below.
  const double rate = Float(memPlan_, "CURRATE") != 0 ? Float(memPlan_, "CURRATE") : 1;
  double multiplier = Float(memPlan_, "SUPPMULTIPLIER");
  if (multiplier == 0) multiplier = 1;
  double calc = 0;
  std::string origin;
  // 1 is a fixed price and 3 a formula price; 2 and 4 are the same two kinds after expiry. An
  // expired price is still used and differs only in its origin text. 0 means that the supplier has
  // no price for the item.
  switch (Int(memPlan_, "PRICETYPE")) {
    case 3:
    case 4: {
      std::string error;
      if (!poUtil_) poUtil_ = std::make_unique<core::TDMPoUtil>();
      // The formula receives the rounded PO quantity. A failure does not stop the calculation; its
      // text is kept under the plan id while the returned value goes on as the price.
      calc = decimals.RoundUnitCost(poUtil_->TryCalcItemFormulaPrice(
          item, Str(memPlan_, "PFORMULA"), decimals.RoundInvQuantity(Float(memPlan_, "MRPPLAN_ACTQTY")), error));
      // Keyed by plan id because the message belongs to the line and the current row changes as
      // the planner scrolls.
      if (!error.empty()) formulaErrors_[planId] = error;
      origin = Int(memPlan_, "PRICETYPE") == 3 ? "Formula" : "Expired";
      break;
    }
    case 1:
    case 2:
      calc = decimals.RoundUnitCost(Float(memPlan_, "FIXPRICE"));
      origin = Int(memPlan_, "PRICETYPE") == 1 ? "Item Source" : "Expired";
      break;
    case 0:
      // Costs are in home currency per stock unit, so they are converted to the supplier's
      // currency and unit. A last cost of 2 at rate 1.5 and multiplier 0.1 gives 2 * 1.5 / 0.1 =
      // 30 per supplier unit. The estimated cost is used only when there is no last cost.
      if (Float(memPlan_, "LASTCOST") != 0) {
        calc = decimals.RoundUnitCost(Float(memPlan_, "LASTCOST") * rate / multiplier);
        origin = "Last Cost";
      } else if (Float(memPlan_, "COST") != 0) {
        calc = decimals.RoundUnitCost(Float(memPlan_, "COST") * rate / multiplier);
        origin = "Est Cost";
      } else {
        origin = "NO PRICE";
      }
      break;
    default: break;
  }
  // The calculated price is stored even when an override applies: ticking the override starts from
  // it, and the list of lines that need no action shows it.
  memPlan_.FieldByName("SUPPPRICE_CALC").SetAsFloat(calc);
  double price = calc;
  // The override replaces the price used for the text and the unit price, but not SUPPPRICE_CALC.
  if (Int(memPlan_, "MRPPLAN_SUPPPRICE_OVERRIDE") == 1) {
    price = Float(memPlan_, "MRPPLAN_SUPPPRICE");
    origin = "Override";
  }
  memPlan_.FieldByName("SUPPPRICE_ORIGIN").SetAsString(origin);
  std::string text = core::FormatCostWithSymbol(Str(memPlan_, "CURSYMBOL"), decimals.RoundUnitCost(price));
  const std::string currency = Str(memPlan_, "FCURRENCY");
  // A foreign price carries its currency code in front, since the symbol alone can be shared by
  // several currencies.
  if (currency != homeCurrency_) text = currency + "  " + text;
  memPlan_.FieldByName("SUPPPRICE_CALCSTR").SetAsString(text);
  // Goes back to home currency per stock unit: a supplier price of 30 at rate 1.5 and multiplier
  // 0.1 gives 0.1 * (30 / 1.5) = 2, the cost the example above started from.
  memPlan_.FieldByName("UNITPRICE").SetAsFloat(decimals.RoundUnitCost(multiplier * (price / rate)));
}

// Turns the error bits into a message with one line per set bit. Code 34 is 2 + 32, bits 1 and 5,
// and so lists the inactive item and the missing review. Code 0 gives an empty text, which callers
// take as "no error".
std::string TfrmMRPMain::PlanLineErrorText(int errorCode) {
  if (errorCode == 0) return {};
  std::string text = "This item contains the following errors:\r\n";
  // The 7 is the number of entries in kErrorTexts; a new error needs both a text there and a
  // higher limit here.
  for (int bit = 0; bit < 7; ++bit)
    if (errorCode & (1 << bit)) text += std::string("\r\n") + kErrorTexts[bit];
  return text + "\r\n\r\nThis item cannot be converted.";
}

void TfrmMRPMain::ShowPlanLineErrors() {
  const std::string text = PlanLineErrorText(Int(memPlan_, "ERROR_CODE"));
  if (!text.empty()) core::ShowErrorBox(text);
}

// ---- Ticks and clicks

void TfrmMRPMain::grid_MRPPLAN_CONVERTToggleClick() {
  // Clearing a tick is allowed on any line; only ticking a line with errors goes on to the
  // message.
  if (Int(memPlan_, "MRPPLAN_CONVERT") == 0 || Int(memPlan_, "ERROR_CODE") == 0) return;
  ShowPlanLineErrors();
  // Takes the tick back under the guard, so this correction doesn't run the handler a second time.
  Quietly([this] { memPlan_.FieldByName("MRPPLAN_CONVERT").SetAsInteger(0); });
}

// Acts on the focused column, not on the mouse position. Values changed here are posted without
// the guard, so they count as the planner's own edits.
void TfrmMRPMain::grid_Click() {
  ui::TDBGrid* g = CurrentGrid();
  if (!g || !memPlan_.Active() || memPlan_.IsEmpty() || !g->FocusedColumn()) return;
  const std::string field = g->FocusedColumn()->FieldName();
  const int kind = LevelKind();
  const std::string item = CurrentItem();
  // Group 0 holds the planned lines; days can be changed on those only.
  const bool planned = Int(memPlan_, "MRPPLAN_GROUPNO") < 1;
  if (field == "ERROR_IMGIDX") {
    ShowPlanLineErrors();
  } else if (field == "MRPPLAN_USERJOBDAYS" && kind != lkPO && planned) {
    core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
    TMRPJobDaysResult result;
    TfrmMRPJobDaysPopup::AskJobDays(item, result, Round5(Float(memPlan_, "MRPPLAN_JOBDAYS")),
                                    decimals.RoundInvQuantity(Float(memPlan_, "MRPPLAN_ACTQTY")),
                                    Round5(Float(memPlan_, "MRPPLAN_USERJOBDAYS")));
    // A cancelled popup returns before EditRow, so the row isn't even put in edit.
    if (result.modalResult != ui::mrOk) return;
    EditRow();
    memPlan_.FieldByName("MRPPLAN_USERJOBDAYS").SetAsFloat(result.jobDays);
    PostRow();
  } else if (field == "MRPPLAN_USERLEADTIME" && kind == lkPO) {
    if (!planned) return;
    TMRPLeadDaysResult result;
    TfrmMRPLeadDaysPopup::AskLeadDays(item, Int(memPlan_, "MRPPLAN_USERLEADTIME"), result);
    if (result.modalResult != ui::mrOk) return;
    // Asks only when the new days exceed the line's standard lead time: with a standard of 10,
    // entering 12 asks and 8 does not. The question comes before the item's setting is written, so
    // answering No changes neither the item nor the line.
    if (result.leadDays > Int(memPlan_, "MRPPLAN_LEADTIME") &&
        ui::MessageDlg("Increasing the Lead Days may cause the Due Date to exceed the Required Date.\r\n\r\nAre you "
                       "sure you wish to increase the Lead Days allocation?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
    // Changes the lead days of the item itself, beyond this plan line, and only when the planner
    // chose that in the popup.
    if (result.changeSetting) items::TItemUtils::SetLeadDays(item, result.leadDays);
    EditRow();
    memPlan_.FieldByName("MRPPLAN_USERLEADTIME").SetAsInteger(result.leadDays);
    PostRow();
  } else if (field == "MRPPLAN_USERLEADTIME") {
    // On the job levels the lead time isn't edited in the row; the click opens the item's lead
    // days instead.
    TfrmMRPLeadDays::ShowLeadDays(item);
  } else if (field == "MRPPLAN_PERIODEND") {
    coreui::TVyxFormLinker::ShowStockStatus(item, 0, 1, 0);
  } else if (field == "DEMANDIMGIDX") {
    coreui::TVyxFormLinker::ShowStockStatus(item, 2, 1, Float(memPlan_, "MRPPLAN_ID"));
  } else if (field == "MRPPLAN_REVIEW") {
    // 0 needs no review, 1 is waiting for one and 2 has been reviewed.
    const int review = Int(memPlan_, "MRPPLAN_REVIEW");
    if (review == 0) return;
    // The order of the two tests matters: the review is shown for state 2 as well, but just a
    // confirmed state 1 writes to the row.
    if (TfrmMRPReview::ConfirmReview(item, review == 2) && review == 1) {
      EditRow();
      memPlan_.FieldByName("MRPPLAN_REVIEW").SetAsInteger(2);
      PostRow();
    }
  } else if (field == "MOVEIMGIDX") {
    // 0 means the row has no move picture, so a click there does nothing.
    if (Int(memPlan_, "MOVEIMGIDX") == 0) return;
    if (ui::MessageDlg(kind == lkPO ? "Do you wish to add this item to the Planned POs list?"
                                    : "Do you wish to add this item to the Planned Jobs list?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
    EditRow();
    // Group 0 puts the line on the planned list. Its review state is read from the item again, so
    // an item that requires a review has to pass one before it is converted.
    memPlan_.FieldByName("MRPPLAN_GROUPNO").SetAsInteger(0);
    memPlan_.FieldByName("MRPPLAN_REVIEW").SetAsInteger(items::TItemUtils::GetMRPReview(item));
    if (kind != lkPO) {
      base::TDateTime start, finish;
      // The dates are worked out from the server's date, not from the workstation's clock. Start
      // and finish go into both the calculated and the user's fields, so the line starts without a
      // deviation between them.
      mrp_->GetJobDates(item, Int(memPlan_, "MRPPLAN_LEADTIME"), Float(memPlan_, "MRPPLAN_USERJOBDAYS"),
                        core::GetServerDate(), false, start, finish);
      memPlan_.FieldByName("MRPPLAN_JOBSTART").SetAsDateTime(start);
      memPlan_.FieldByName("MRPPLAN_USERJOBSTART").SetAsDateTime(start);
      memPlan_.FieldByName("MRPPLAN_JOBFINISH").SetAsDateTime(finish);
      memPlan_.FieldByName("MRPPLAN_USERJOBFINISH").SetAsDateTime(finish);
      // A CTO line takes its planned quantity, as its quantity cannot be typed. The guard is not
      // set, so the quantity's handler also recalculates the line's errors.
      if (kind == lkCTO) memPlan_.FieldByName("MRPPLAN_ACTQTY").SetAsFloat(Float(memPlan_, "MRPPLAN_CTO_PLANQTY"));
    }
    PostRow();
    const int row = memPlan_.RecNo();
    LoadPlanLines();
    RefreshConvertCaption();
    // Convert is available on the planned list, or on the other list when the level has no planned
    // lines left.
    btnConvert->SetEnabled(DisplayMode() == 0 || !hasPlanned_);
    if (!memPlan_.IsEmpty()) memPlan_.SetRecNo(std::min(row, memPlan_.RecordCount()));
  }
}

// Entering the supplier column records the row's supplier, so that the field's handler can later
// tell a new supplier from the same one chosen again.
void TfrmMRPMain::grid_ChangeColumn() {
  ui::TDBGrid* g = CurrentGrid();
  if (g && g->FocusedColumn() && g->FocusedColumn()->FieldName() == "MRPPLAN_SUPPLIER" && memPlan_.Active() &&
      !memPlan_.IsEmpty())
    rememberedSupplier_ = Str(memPlan_, "MRPPLAN_SUPPLIER");
  RefreshRowState();
}

void TfrmMRPMain::grid_MouseMove(ui::TDBGrid& grid, int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // CellAt fills row and column, so it has to be evaluated before column is tested.
  const bool overMove = grid.CellAt(x, y, row, column) && column && column->FieldName() == "MOVEIMGIDX";
  // Cursor and hint are set on each mouse move, also away from the move column, which is how they
  // return to normal.
  grid.SetCursor(overMove ? ui::crHandPoint : ui::crDefault);
  grid.ShowHint = overMove;
  grid.SetHint(!overMove ? std::string()
                         : &grid == gridPO_ ? "Move to Planned POs list" : "Move to Planned Job list");
}

void TfrmMRPMain::grid_MouseDown(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!gridPO_->CellAt(x, y, row, column) || !column || column->FieldName() != "MRPPLAN_SUPPPRICE") return;
  const ui::TRect cell = gridPO_->CellRect(row, column);
  // Only the rightmost 16 pixels count as the button: in a cell whose right edge is at 200, clicks
  // from 184 on open the price.
  if (x < cell.Right - kPriceButtonWidth) return;
  // The clicked row has to become the current one first, since the checks below and the popup read
  // the fields of the current record.
  gridPO_->SetFocusedRow(row);
  // There is no card price to edit on a line with an overridden price or without a supplier.
  if (Int(memPlan_, "MRPPLAN_SUPPPRICE_OVERRIDE") == 1 || Str(memPlan_, "MRPPLAN_SUPPLIER").empty()) return;
  SuppPriceButtonClick();
}

// ---- Job Qty buttons and splits

void TfrmMRPMain::gridCTO_MRPPLAN_ACTQTYButtonClick() {
  // Completes an open edit first, so the switch below starts from a finished row.
  PostPending();
  if (memPlan_.IsEmpty()) return;
  EditRow();
  db::TField& qty = memPlan_.FieldByName("MRPPLAN_ACTQTY");
  // Any quantity goes to zero, and zero goes back to the planned CTO quantity. The guard skips the
  // quantity's handler, so the recalculation is done by hand in the next line; the post after it
  // is unguarded and is saved.
  Quietly([&] { qty.SetAsFloat(qty.AsFloat() != 0 ? 0 : Float(memPlan_, "MRPPLAN_CTO_PLANQTY")); });
  Quietly([this] { CalcRowFields(); });
  PostRow();
}

void TfrmMRPMain::gridND_MRPPLAN_ACTQTYButtonClick() {
  PostPending();
  if (memPlan_.IsEmpty()) return;
  // A job is either unsplit, offering Split Job, or split, offering Edit and Cancel; the three
  // entries never appear together.
  const bool has = Int(memPlan_, "HASSPLITS") == 1;
  mnuSplitCreate->SetVisible(!has);
  mnuSplitEdit->SetVisible(has);
  mnuSplitCancel->SetVisible(has);
  coreui::PopupMenuBelowControl(gridND_, pmSplit);
}

void TfrmMRPMain::mnuSplitCreateClick() {
  // The id is kept in a local variable, so the engine is asked about the same line after the
  // dialog closes.
  const double id = Float(memPlan_, "MRPPLAN_ID");
  TfrmMRPSplitJob::ShowSplits(CurrentItem(), Str(memPlan_, "DESCRIPT"), Float(memPlan_, "MRPPLAN_ACTQTY"), id);
  // Asked of the engine instead of taken from the dialog, because the planner may have left it
  // without any splits.
  const int has = mrp_->HasSplits(id) ? 1 : 0;
  // HASSPLITS merely mirrors the stored splits, so it is posted under the guard.
  Quietly([&] {
    EditRow();
    memPlan_.FieldByName("HASSPLITS").SetAsInteger(has);
    PostRow();
  });
  // Locks or frees the quantity according to the new split flag.
  RefreshRowState();
}

// The same dialog creates splits and edits the existing ones, which it finds by the plan id.
void TfrmMRPMain::mnuSplitEditClick() { mnuSplitCreateClick(); }

void TfrmMRPMain::mnuSplitCancelClick() {
  // The stored splits go first and the flag follows, so a failing delete leaves the row still
  // marked as split.
  mrp_->DeleteItemSplits(Float(memPlan_, "MRPPLAN_ID"));
  Quietly([this] {
    EditRow();
    memPlan_.FieldByName("HASSPLITS").SetAsInteger(0);
    PostRow();
  });
  RefreshRowState();
}

// ---- Suppliers, manufacturers and their line cards

bool TfrmMRPMain::UserMayEdit(const std::string& menuItem) {
  // Editing a card from this screen needs the same right as opening the menu item where such cards
  // are maintained. The refusal is shown here, so callers just return.
  if (coreui::TVyxFormLinker::CanOpenMenuItem(menuItem)) return true;
  ui::MessageDlg(kNoRights, ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// The engine writes the plan row on an attachment of its own, so the card is committed only after the row is
// written; when either fails the card is rolled back and the row on the screen is put back as it was.
void TfrmMRPMain::SaveLineCardInTransaction(const std::function<void()>& save, const char* failure) {
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  // A copy of the whole row, taken before save() can touch it. The restore relies on save()
  // leaving the current record and the field order unchanged, so it must not reload the plan
  // lines.
  std::vector<base::Variant> before;
  if (!memPlan_.IsEmpty())
    for (int i = 0; i < memPlan_.FieldCount(); ++i) before.push_back(memPlan_.Fields(i).AsVariant());
  const std::string supplierBefore = rememberedSupplier_;
  // Commits or rolls back only a transaction begun here. Inside an outer transaction both are left
  // to its owner, who learns of the failure through the exception thrown below.
  const bool started = !company->InTransaction();
  if (started) company->StartTransaction();
  try {
    save();
    if (started) company->Commit();
  } catch (const std::exception& e) {
    if (started && company->InTransaction()) company->Rollback();
    rememberedSupplier_ = supplierBefore;
    // Ends an edit that the failure left open before the old values are written back.
    if (memPlan_.IsEditing()) memPlan_.Cancel();
    if (!before.empty() && !memPlan_.IsEmpty()) {
      // Guarded, so that restoring one field doesn't make its handler recalculate others that were
      // already put back.
      Quietly([&] {
        memPlan_.Edit();
        // Calculated fields cannot be assigned and are skipped; CalcRowFields then brings the
        // row's error and price fields in line with the restored values.
        for (int i = 0; i < memPlan_.FieldCount(); ++i)
          if (!memPlan_.Fields(i).IsCalculated()) memPlan_.Fields(i).SetAsVariant(before[i]);
        CalcRowFields();
        memPlan_.Post();
      });
      RefreshRowState();
    }
    // The failure is passed on with the action's message in front, so nothing after the call in
    // the caller runs.
    throw core::EVyxError(std::string(failure) + "\r\n" + e.what());
  }
}

void TfrmMRPMain::gridPO_MRPPLAN_SUPPLIERButtonClick() {
  PostPending();
  if (memPlan_.IsEmpty()) return;
  // Without a supplier there is no card to edit or clear, so the menu offers Add alone.
  const bool has = !Str(memPlan_, "MRPPLAN_SUPPLIER").empty();
  mnuSuppEdit->SetVisible(has);
  mnuSuppClear->SetVisible(has);
  coreui::PopupMenuBelowControl(gridPO_, pmSupp);
}

namespace {

void SaveSupplierCard(const std::string& item, const TMRPSupplierLineCard& card) {
  items::TItemUtils::SaveSupplierLineCard(item, card.supplier, card.partNo, card.UM, card.description,
                                          card.multiplier, card.isDefault, &card.loaded);
  // The price is written only when one was entered, so saving the other details of a card leaves
  // an existing price alone.
  if (card.priceEntered) items::TItemUtils::SetSuppPrice(item, card.supplier, card.price);
}

}  // namespace

void TfrmMRPMain::mnuSuppAddEditClick(bool add) {
  if (!UserMayEdit("mnustock")) return;
  const std::string item = CurrentItem();
  TMRPSupplierLineCard card;
  // An empty supplier makes the popup start a new card; otherwise it opens the card of the line's
  // supplier.
  TfrmMRPSupplierLineCardPopup::EditLineCard(item, add ? std::string() : Str(memPlan_, "MRPPLAN_SUPPLIER"), card,
                                             Str(memPlan_, "UOM"));
  if (!card.saved) return;
  SaveLineCardInTransaction(
      [&] {
        SaveSupplierCard(item, card);
        if (add) {
          EditRow();
          // The guard skips the supplier's handler, so rememberedSupplier_ is set by hand. The
          // quantity flag stays as it was, and ReloadSupplierLineCard can still honour a supplier
          // quantity the planner typed.
          Quietly([&] { memPlan_.FieldByName("MRPPLAN_SUPPLIER").SetAsString(card.supplier); });
          rememberedSupplier_ = card.supplier;
        }
        ReloadSupplierLineCard();  // the one write of the row, with the new supplier when added
      },
      "An error occurred while updating the Supplier line card information.");
}

void TfrmMRPMain::SuppPriceButtonClick() {
  if (!UserMayEdit("mnustock")) return;
  const std::string item = CurrentItem();
  TMRPSupplierLineCard card;
  TfrmMRPSupplierLineCardPopup::EditLineCardPrice(item, Str(memPlan_, "MRPPLAN_SUPPLIER"), card, Str(memPlan_, "UOM"));
  if (!card.saved) return;
  SaveLineCardInTransaction(
      [&] {
        SaveSupplierCard(item, card);
        // The line takes over the new price from the saved card, within the same transaction, so a
        // failure undoes both.
        ReloadSupplierLineCard();
      },
      "An error occurred while updating the Supplier line card information.");
}

// The field's handler does the rest: it empties everything that came from the supplier's card.
void TfrmMRPMain::mnuSuppClearClick() { ClearAndPost("MRPPLAN_SUPPLIER"); }

// Runs without the guard on purpose: the field's handler has to clear the dependent fields before
// the row is posted.
void TfrmMRPMain::ClearAndPost(const char* field) {
  EditRow();
  memPlan_.FieldByName(field).SetAsString("");
  PostRow();
}

// Copies the card of the line's supplier into the row but neither recalculates nor posts. Call it
// under the guard, as ReloadSupplierLineCard does; otherwise the quantity handlers would rewrite
// each other's fields and the override flag.
void TfrmMRPMain::ApplySupplierLineCard() {
  const std::string supplier = Str(memPlan_, "MRPPLAN_SUPPLIER");
  if (supplier.empty()) return;
  items::TSupplierLineCardRec card;
  items::TItemUtils::GetSupplierLineCard(CurrentItem(), supplier, 1, card);
  // Without a card for this item and supplier the row keeps its values.
  if (!card.HasSource) return;
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  EditRow();
  memPlan_.FieldByName("SUPPMULTIPLIER").SetAsFloat(card.Multiplier);
  memPlan_.FieldByName("SUPPUOM").SetAsString(card.SuppUOM);
  memPlan_.FieldByName("SUPPPARTNO").SetAsString(card.SuppPartNo);
  // A card without a price gives price type 0, so CalcRowFields falls back to the item's costs
  // instead of using a price of 0.
  memPlan_.FieldByName("FIXPRICE").SetAsFloat(card.HasPrice ? decimals.RoundUnitCost(card.FixedPrice) : 0);
  memPlan_.FieldByName("PRICETYPE").SetAsInteger(card.HasPrice ? card.PriceType : 0);
  memPlan_.FieldByName("PFORMULA").SetAsString(card.HasPrice ? card.Formula : std::string());
  memPlan_.FieldByName("FCURRENCY").SetAsString(card.Currency);
  memPlan_.FieldByName("CURRATE").SetAsFloat(card.ExchangeRate);
  memPlan_.FieldByName("CURSYMBOL").SetAsString(card.CurrencySymbol);
  // An overridden price was meant for the former card values, so it is dropped and the new card's
  // price applies.
  memPlan_.FieldByName("MRPPLAN_SUPPPRICE_OVERRIDE").SetAsInteger(0);
  memPlan_.FieldByName("MRPPLAN_SUPPPRICE").Clear();
  const double multiplier = card.Multiplier != 0 ? card.Multiplier : 1;
  // The quantity the planner typed is kept and the other one follows. At a multiplier of 0.1, a
  // typed supplier quantity of 30 gives a PO quantity of 300; otherwise a PO quantity of 250 gives
  // a supplier quantity of 25.
  if (Int(memPlan_, "SUPPQTY_OVERRIDE") == 1)
    memPlan_.FieldByName("MRPPLAN_ACTQTY")
        .SetAsFloat(decimals.RoundInvQuantity(Float(memPlan_, "MRPPLAN_SUPPQTY") / multiplier));
  else
    memPlan_.FieldByName("MRPPLAN_SUPPQTY")
        .SetAsFloat(decimals.RoundInvQuantity(multiplier * Float(memPlan_, "MRPPLAN_ACTQTY")));
}

void TfrmMRPMain::ReloadSupplierLineCard() {
  if (memPlan_.IsEmpty()) return;
  // The fields are filled and calculated under the guard, but the post comes after it, so the
  // finished row is saved once with all its new values.
  Quietly([this] {
    ApplySupplierLineCard();
    CalcRowFields();
  });
  PostRow();
  // The card switched the override off, so the price column has to be locked again.
  RefreshRowState();
}

void TfrmMRPMain::gridPO_MRPPLAN_MANUFACTURERButtonClick() {
  PostPending();
  if (memPlan_.IsEmpty()) return;
  // Edit and Clear need a manufacturer on the line; Add is offered in any case.
  const bool has = !Str(memPlan_, "MRPPLAN_MANUFACTURER").empty();
  mnuMfgEdit->SetVisible(has);
  mnuMfgClear->SetVisible(has);
  coreui::PopupMenuBelowControl(gridPO_, pmMfg);
}

void TfrmMRPMain::mnuMfgAddEditClick(bool add) {
  if (!UserMayEdit("Manufacturers1")) return;
  const std::string item = CurrentItem();
  TMRPMfgrLineCard card;
  TfrmMRPMfgrLineCardPopup::EditLineCard(item, add ? std::string() : Str(memPlan_, "MRPPLAN_MANUFACTURER"), card);
  if (!card.saved) return;
  SaveLineCardInTransaction(
      [&] {
        // The part number as loaded goes along only when a card was loaded; a null pointer tells
        // the save that there was none.
        items::TItemUtils::SaveManufacturerLineCard(item, card.manufacturer, card.partNo, card.isDefault,
                                                    card.loaded ? &card.loadedPartNo : nullptr);
        if (add) {
          EditRow();
          // A non-empty manufacturer does not change the part number through the handler, so that
          // is looked up after the card is saved.
          memPlan_.FieldByName("MRPPLAN_MANUFACTURER").SetAsString(card.manufacturer);
          PostRow();
        }
      },
      "An error occurred while updating the Manufacturer information.");
  // Runs for added and edited cards alike and reads the part number back from the saved card.
  ApplyManufacturerPartNo();
}

void TfrmMRPMain::mnuMfgClearClick() { ClearAndPost("MRPPLAN_MANUFACTURER"); }

// Leaves the row in edit; its two callers differ in how they post. ApplyManufacturerPartNo posts
// under the guard, as the part number is only shown, while ManufacturerChosen posts without it to
// save the manufacturer.
void TfrmMRPMain::SetManufacturerPartNo() {
  Quietly([this] {
    EditRow();
    memPlan_.FieldByName("MFGPARTNO")
        .SetAsString(items::TItemUtils::GetManufacturerPartNo(CurrentItem(), Str(memPlan_, "MRPPLAN_MANUFACTURER")));
  });
}

void TfrmMRPMain::ApplyManufacturerPartNo() {
  if (memPlan_.IsEmpty()) return;
  SetManufacturerPartNo();
  Quietly([this] { PostRow(); });
}

void TfrmMRPMain::ManufacturerChosen() {
  if (memPlan_.IsEmpty()) return;
  SetManufacturerPartNo();
  PostRow();  // the chosen manufacturer is saved at once
}

// Ticking the override starts from the calculated price, so the planner changes a sensible figure;
// unticking empties the price. The row stays in edit and is posted later with the other changes.
void TfrmMRPMain::gridPO_MRPPLAN_SUPPPRICE_OVERRIDEToggleClick() {
  Quietly([this] {
    EditRow();
    if (Int(memPlan_, "MRPPLAN_SUPPPRICE_OVERRIDE") == 1)
      memPlan_.FieldByName("MRPPLAN_SUPPPRICE").SetAsFloat(Float(memPlan_, "SUPPPRICE_CALC"));
    else
      memPlan_.FieldByName("MRPPLAN_SUPPPRICE").Clear();
    CalcRowFields();
  });
  // Opens or locks the price column to match the new tick.
  RefreshRowState();
}

// ---- Notes

std::string TfrmMRPMain::DefaultLineNotes() {
  // On the PO level the item's own notes come first, even when they are empty text; null alone
  // leads to the composed text below.
  if (LevelKind() == lkPO && !memPlan_.FieldByName("ITEM_NOTES").IsNull()) return Str(memPlan_, "ITEM_NOTES");
  std::string text = "Item ID: " + CurrentItem() + "; " + "Description: " + Str(memPlan_, "DESCRIPT");
  const std::string so = Str(memPlan_, "SO_NOTES");
  if (!so.empty()) text += "\r\n\r\nSO Notes: " + so;
  return text;
}

void TfrmMRPMain::ShowLineNotes() {
  const bool any = memPlan_.Active() && !memPlan_.IsEmpty();
  pnlNotes->SetVisible(any && DisplayMode() == 0);
  // Filling the controls fires their change handlers; the flag keeps them from taking this for the
  // planner's typing.
  notesQuiet_ = true;
  if (any) {
    // Null means that the line follows the default notes. An empty but non-null text is the
    // planner's own and is shown as such.
    const bool own = !memPlan_.FieldByName("MRPPLAN_NOTES").IsNull();
    chkNotesOverride->SetChecked(own);
    memNotes->SetText(own ? Str(memPlan_, "MRPPLAN_NOTES") : DefaultLineNotes());
  } else {
    chkNotesOverride->SetChecked(false);
    memNotes->SetText("");
  }
  notesQuiet_ = false;
  // The memo now matches the row, so leaving it without typing saves nothing.
  notesDirty_ = false;
}

void TfrmMRPMain::edtNotesChange() {
  if (notesQuiet_) return;
  notesDirty_ = true;
  // The first typed character turns the notes into the line's own. The tick is set quietly,
  // because its click handler would save at once; the text is saved when the memo loses the focus.
  if (!chkNotesOverride->Checked()) {
    notesQuiet_ = true;
    chkNotesOverride->SetChecked(true);
    notesQuiet_ = false;
  }
}

void TfrmMRPMain::chkOverrideNotesClick() {
  if (notesQuiet_ || memPlan_.IsEmpty()) return;
  if (chkNotesOverride->Checked()) {
    // Ticking the box alone is enough to store the shown default text as the line's own notes, so
    // SaveLineNotes has to see it as changed.
    notesDirty_ = true;
  } else {
    notesQuiet_ = true;
    // Unticking shows the default text again, and the save below sets the stored notes to null.
    memNotes->SetText(DefaultLineNotes());
    notesQuiet_ = false;
  }
  SaveLineNotes();
}

void TfrmMRPMain::SaveLineNotes() {
  if (!memPlan_.Active() || memPlan_.IsEmpty()) return;
  db::TField& notes = memPlan_.FieldByName("MRPPLAN_NOTES");
  // Posts in two cases: own notes that were changed, and stored notes that are no longer wanted.
  // Otherwise the row isn't touched, so leaving the memo costs no write.
  if (chkNotesOverride->Checked() && notesDirty_) {
    EditRow();
    notes.SetAsString(memNotes->Text());
    PostRow();
    notesDirty_ = false;
  } else if (!chkNotesOverride->Checked() && !notes.IsNull()) {
    EditRow();
    notes.Clear();
    PostRow();
  }
}

void TfrmMRPMain::edtNotesExit() { SaveLineNotes(); }

// ---- Drawing

void TfrmMRPMain::DrawPlanCell(ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
  // Cells without a column or a data row keep the grid's own drawing.
  if (!info.Column || info.DataRow < 0) return;
  const std::string field = info.Column->FieldName();
  const int kind = LevelKind();
  const bool planned = DisplayMode() == 0;
  // The values come from the row being drawn, not from the dataset's current record, which is
  // usually another one. Null reads as 0 here and as empty text below.
  auto num = [&](const char* f) {
    const base::Variant v = info.ValueOf(f);
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  auto text = [&](const char* f) {
    const base::Variant v = info.ValueOf(f);
    return v.IsNull() ? std::string() : v.AsString();
  };
  // The focused row is drawn in the selection's colours as well.
  const bool selected = info.Selected || info.Row == grid.FocusedRow();
  auto colour = [&](ui::TColor c, bool keepSelected) {
    if (!selected || keepSelected) info.FontColor = c;
  };
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  // The background on entry is kept, because the shading and the rules below overwrite it; the
  // last line puts it back for a selected cell.
  const ui::TColor selectedColor = info.Color;
  // The shading is a starting point that the rules further down may replace for single fields.
  for (const char* f : kShadedFields)
    if (field == f) info.Color = core::TVyxUtils::ReadOnlyColor;
  if ((field == "MRPPLAN_SUPPLIER" || field == "MRPPLAN_MANUFACTURER") && kind != lkPO) info.Color = core::TVyxUtils::ReadOnlyColor;
  if (field == "MRPPLAN_USERLEADTIME" && kind != lkPO) info.Color = core::TVyxUtils::ReadOnlyColor;
  if (field == "MRPPLAN_USERJOBDAYS" && kind == lkPO) info.Color = core::TVyxUtils::ReadOnlyColor;
  const double planQty = num("MRPPLAN_PLANQTY"), qty = num("MRPPLAN_ACTQTY");

  // A planned line with a plan quantity of 0 was not called for by the plan, so its item is marked
  // red, or white on the selection's background.
  if (field == "MRPPLAN_ITEMID" && planned && planQty == 0) {
    info.FontStyle = ui::fsBold;
    info.FontColor = selected ? ui::clWhite : ui::clRed;
  } else if (field == "ITEM_ORDERPOLICY_TXT" && kind == lkPO && planned && planQty == 0) {
    info.Text = "Manual";
    info.FontStyle = ui::fsBold;
    colour(ui::clRed, false);
  } else if (field == "MRPPLAN_ACTQTY" && kind != lkPO) {
    // Compares at inventory precision: with 100 planned, 80 is shown in red and 120 in blue.
    const int cmp = decimals.CompareInvQuantities(qty, planQty);
    if (cmp != 0) {
      info.FontStyle = ui::fsBold;
      colour(cmp < 0 ? ui::clRed : ui::clBlue, false);
    }
    // A line that needs no action shows no quantity. On planned Net Demand lines yellow marks a
    // quantity that is split and therefore locked.
    if (num("MRPPLAN_GROUPNO") != 0) {
      info.Color = core::TVyxUtils::ReadOnlyColor;
      info.Text.clear();
    } else if (kind == lkNetDemand && num("HASSPLITS") == 1) {
      info.Color = kYellow;
    } else {
      info.Color = ui::clWindow;
    }
  } else if (field == "MRPPLAN_USERJOBDAYS") {
    // The colours run the other way from the quantity: more days than standard are red and fewer
    // are blue. Comparing at five decimals hides differences from calculation.
    const int cmp = core::MathUtils().CompareAtDecimals(num("MRPPLAN_USERJOBDAYS"), num("MRPPLAN_JOBDAYS"), 5);
    if (cmp != 0) {
      info.FontStyle = ui::fsBold;
      colour(cmp < 0 ? ui::clBlue : ui::clRed, false);
    }
    if (kind == lkCTO) info.Color = planQty > 0 ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
  } else if (field == "MRPPLAN_USERLEADTIME" && kind == lkPO) {
    const double user = num("MRPPLAN_USERLEADTIME"), item = num("MRPPLAN_LEADTIME");
    // As with job days, a lead time above the line's standard is red and a shorter one blue.
    if (user != item) {
      info.FontStyle = ui::fsBold;
      colour(user < item ? ui::clBlue : ui::clRed, false);
    }
    info.Color = planQty > 0 ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
  } else if ((field == "MRPPLAN_USERJOBSTART" || field == "MRPPLAN_JOBSTART" || field == "MRPPLAN_USERJOBFINISH" ||
              field == "MRPPLAN_JOBFINISH") &&
             planQty == 0 && qty == 0 && num("MRPPLAN_GROUPNO") == 1) {
    // Dates mean nothing while such a line has neither a planned nor an entered quantity, so the
    // cell stays blank.
    info.Text.clear();
  } else if (field == "MRPPLAN_USERPOLINEDATE" && planQty == 0 && qty == 0) {
    info.Text.clear();
  } else if (field == "MRPPLAN_PERIODEND" && kind != lkPO && planned) {
    const base::Variant finish = info.ValueOf("MRPPLAN_USERJOBFINISH"), end = info.ValueOf("MRPPLAN_PERIODEND");
    // The job would finish after the end of the period in which it is needed.
    if (!finish.IsNull() && !end.IsNull() && finish.AsFloat() > end.AsFloat()) {
      info.FontStyle = ui::fsBold;
      colour(ui::clRed, false);
    }
  } else if (field == "DAYSLATE" && num("DAYSLATE") == 0) {
    info.Text.clear();
  } else if (field == "MRPPLAN_SUPPQTY" && kind == lkPO) {
    // Without a supplier there is no supplier unit, so the cell is blank instead of showing 0.
    info.Text = text("MRPPLAN_SUPPLIER").empty() ? std::string()
                                                 : base::FormatFloat("0.######", decimals.RoundInvQuantity(num(
                                                                                      "MRPPLAN_SUPPQTY")));
  } else if (field == "SUPPUOM" && num("SUPPMULTIPLIER") != 1) {
    colour(ui::clRed, false);
  } else if (field == "MRPPLAN_SUPPPRICE" && kind == lkPO) {
    const bool overridden = num("MRPPLAN_SUPPPRICE_OVERRIDE") == 1;
    // The overridden price counts on the planned list alone; the other list shows the calculated
    // price.
    const double price = decimals.RoundUnitCost(overridden && planned ? num("MRPPLAN_SUPPPRICE") : num("SUPPPRICE_CALC"));
    info.Color = overridden && planned ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
    const std::string symbol = base::Trim(text("CURSYMBOL")), currency = text("FCURRENCY");
    info.Text = core::FormatCostWithSymbol(symbol, price);
    if (currency != homeCurrency_) info.Text = currency + "  " + info.Text;
    // With no supplier price and no override, the shown figure is only a cost-based stand-by. It
    // is bold red on a selected row too, and this takes precedence over the green of a foreign
    // currency.
    if (num("PRICETYPE") == 0 && !overridden) {
      info.FontStyle = ui::fsBold;
      info.FontColor = ui::clRed;
    } else if (currency != homeCurrency_) {
      colour(kGreen, false);
    }
  } else if (field == "SUPPPRICE_ORIGIN" && text("SUPPPRICE_ORIGIN") == "Expired") {
    info.FontStyle = ui::fsBold;
    info.FontColor = selected ? ui::clWhite : ui::clRed;
  }
  // Runs after the field rules and sets the final background of these PO cells: open on the
  // planned list, shaded on the other.
  if (kind == lkPO && (field == "MRPPLAN_SUPPLIER" || field == "MRPPLAN_MANUFACTURER" || field == "MRPPLAN_SUPPQTY" ||
                       field == "MRPPLAN_SUPPPRICE_OVERRIDE"))
    info.Color = planned ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
  if (selected) info.Color = selectedColor;  // a selected cell keeps the selection's background
}

}  // namespace mrp
