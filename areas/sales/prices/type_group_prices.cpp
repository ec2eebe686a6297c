/*
 * Edits dated contract prices for a customer type combined with either an item category or a
 * descriptor type. One base form does the work, and a table of members supplies what differs:
 * names, table, key field, captions, overlap rule and button behaviour. Table events keep
 * currentId_ and the buttons in step with the row, and BeforePost uses currentId_ to compare the
 * row's period with its siblings. The screens are not modal and may be open several times; a
 * pointer for each kind holds the one opened last.
 */
#include "areas/sales/prices/type_group_prices.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// Tells whether two price periods clash, with an empty end meaning no end date. Both ends count as
// part of a period: one ending on 31 January clashes with one starting that day, but not with one
// starting on 1 February.
bool PricePeriodsConflict(TPriceOverlapRule rule, base::TDateTime from, std::optional<base::TDateTime> to,
                          base::TDateTime otherFrom, std::optional<base::TDateTime> otherTo) {
  // The other price is open-ended. OpenBlocksAll refuses whatever the new dates are. Under Ranges
  // a new period ending before the other starts is accepted: January to February fits before an
  // open price from 1 March.
  if (!otherTo) return rule == TPriceOverlapRule::OpenBlocksAll || !to || otherFrom <= *to;
  // Under OpenBlocksAll a new open price clashes if it starts inside the other period. Against 1
  // to 31 March, a start on 15 March is refused and one on 1 January is accepted; under Ranges the
  // last test refuses both.
  if (rule == TPriceOverlapRule::OpenBlocksAll && !to) return otherFrom <= from && from <= *otherTo;
  return from <= *otherTo && (!to || otherFrom <= *to);
}

namespace type_group_prices_screen {

// The time of day is dropped so that periods compare by whole days; otherwise an end date stored
// with a time could miss a start on the same day. No value stands for an open end.
std::optional<base::TDateTime> DateOrOpen(const db::TField& field) {
  if (field.IsNull()) return std::nullopt;
  return base::DateOf(field.AsDateTime());
}

bool BlankOrZero(const db::TField& field) { return field.IsNull() || field.AsFloat() == 0; }

const TTypeGroupPriceMembers& ItemCategoryMembers() {
  // The values are matched to the struct by position, so a field added there must be added at the
  // same place in both tables. The object is static and is built once, on the first call.
  static const TTypeGroupPriceMembers members{
      "frmcusttypeitemCa", "Pricing - Customer Type / Item Catagory", "CUSTTICA", "ACUST;AITEM", "tblCustTypeItemCa_",
      "AITEM", "Item Category", "ICATEG", "CATEGORY", "dxDBGridCTIC", "Customer Type - Item Category Pricing List",
      "% of Base", "Start Date", "End Date", "Please enter the Customer Type and Item Category",
      "CustTypeItemCatPrices", "&New   ", "&Delete       ", TPriceOverlapRule::Ranges,
      /*DeleteEnabledAtOpening*/ false, /*DeleteOffAfterEveryUse*/ false, /*CancelOffAfterGridCancel*/ false,
      /*TellMeOnF5*/ false, /*PopMenuOnAnyF9*/ false};
  return members;
}

const TTypeGroupPriceMembers& DescriptorTypeMembers() {
  // The five flags at the end are in the same order as the named ones of the item category table:
  // Delete enabled at opening, Delete off after each use, Cancel off after a cancel in the grid,
  // tell-me on F5, and the pop-up menu on F9 with or without Shift.
  static const TTypeGroupPriceMembers members{
      "frmcustTypeDesType", "Pricing - Customer Type / Descriptor Type Screen", "CUSTTDTY", "ACUST;ADESC",
      "tblcustDescriptor_", "ADESC", "Descriptor Type", "DESCTYPE", "DESCTYPE", "dxDBGridCI",
      "Customer Type - Descriptor Type Pricing List", "% of Base ", "From Date", "To Date",
      "Please enter the Customer Type and Descriptor Type", "CustTypeDescTypePricing", "&New    ", "&Delete      ",
      TPriceOverlapRule::OpenBlocksAll, true, true, true, true, true};
  return members;
}

// Each holds the screen of its kind opened last, or null. They do not own the screens, which
// belong to the application object and free themselves on closing.
TfrmcusttypeitemCa* itemCategoryScreen = nullptr;
TfrmcustTypeDesType* descriptorTypeScreen = nullptr;

}  // namespace type_group_prices_screen

namespace tgp = type_group_prices_screen;

TfrmCustTypeGroupPrice::TfrmCustTypeGroupPrice(ui::TComponent* owner, const TTypeGroupPriceMembers& members)
    : TVyxForm(owner), Members(members), tblPrice(members.TableComponent), tblCustType("tblCustType"),
      tblKeyLookup("tbl" + members.KeyLookupTable) {
  // Each show makes another screen; the owner needs a name of its own for each.
  std::string name = Members.FormName;
  // The first screen keeps the plain name, the next becomes frmcusttypeitemCa_1, then _2. A name
  // is free again once its screen is gone. Without an owner there is nothing to clash with.
  for (int n = 1; owner && owner->FindComponent(name); ++n) name = Members.FormName + "_" + std::to_string(n);
  SetName(name);
  SetCaption(Members.Caption);
  SetBounds(0, 0, 900, 460);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 112);
  int top = 8;
  auto button = [&](const std::string& buttonName, const std::string& caption, const std::string& hint) {
    auto* b = coreui::MakeButton(this, pnlButtons, buttonName, caption, hint, 12, top, 90);
    top += 32;
    return b;
  };
  btnClose = button("btnClose", "&OK", "");
  BtnAdd = button("BtnAdd", Members.NewCaption, "");
  BtnCancel = button("BtnCancel", "&Cancel", "Undo the last entry");
  btnDelete = button("btnDelete", Members.DeleteCaption, "Delete the selected record");
  bbnPrintList = button("bbnPrintList", "Out&put      ", "Output from the List");

  auto* formulaPanel = coreui::MakePanel(this, this, "pnlFormula", ui::TAlign::alBottom, 90);
  coreui::MakeLabel(this, formulaPanel, "lblFormula", "Price Formula", 8, 4, 120);
  memFormula = ui::Create<ui::TDBMemo>(this);
  memFormula->SetName("memFormula");
  memFormula->SetParent(formulaPanel);
  memFormula->SetBounds(8, 22, 760, 62);
  memFormula->SetDataSource(&dsPrice);
  memFormula->SetDataField("PFORMULA");

  grid = ui::Create<ui::TDBGrid>(this);
  grid->SetName(Members.GridName);
  grid->SetParent(this);
  grid->SetAlign(ui::TAlign::alClient);
  // Rows can also be added and deleted in the grid itself, which bypasses the buttons. For that
  // reason defaults, checks and button states hang on the table's events and not on the clicks.
  grid->AllowInserting = grid->AllowDeleting = grid->ConfirmDelete = true;
  grid->LoadAllRecords = true;
  grid->AllowSort = true;
  grid->AddBand(Members.BandCaption);

  // FormCreate: the lookup tables, then the price table.
  coreui::FitFormHeightToCaption(this);
  for (db::TTable* lookup : {&tblCustType, &tblKeyLookup}) lookup->SetDatabase(database);
  tblCustType.TableName = "CUSTTYPE";
  tblCustType.IndexFieldNames = "CUSTTYPE";
  tblKeyLookup.TableName = Members.KeyLookupTable;
  tblKeyLookup.IndexFieldNames = Members.KeyLookupField;
  // The lookup tables must be open before the columns are made, because the pick lists are filled
  // from them at that point.
  tblCustType.Open();
  tblKeyLookup.Open();
  tblPrice.SetDatabase(database);
  tblPrice.TableName = Members.Table;
  tblPrice.IndexFieldNames = Members.Index;
  dsPrice.SetDataSet(&tblPrice);

  auto pickList = [](ui::TGridColumn* column, db::TTable& codes, const std::string& field) {
    column->Kind = ui::TColumnKind::ckPickList;
    // The codes are copied into the column once, so a customer type added later appears when the
    // screen is next opened.
    for (codes.First(); !codes.Eof(); codes.Next()) column->PickList.push_back(codes.FieldByName(field).AsString());
    codes.First();
  };
  pickList(grid->CreateColumn("ACUST", "Customer Type", "colACUST"), tblCustType, "CUSTTYPE");
  pickList(grid->CreateColumn(Members.KeyField, Members.KeyCaption, "col" + Members.KeyField), tblKeyLookup,
           Members.KeyLookupField);
  grid->CreateColumn("USEFORMULA", "Formula Price", "colUSEFORMULA")->Kind = ui::TColumnKind::ckCheck;
  grid->CreateColumn("FIXPRICE", "Fixed Price", "colFIXPRICE");
  grid->CreateColumn("PERBASE", Members.PercentCaption, "colPERBASE")->DisplayFormat = "0.##,%;-0.##,%";
  grid->CreateColumn("FROMDATE", Members.FromCaption, "colFROMDATE")->Kind = ui::TColumnKind::ckDate;
  grid->CreateColumn("TODATE", Members.ToCaption, "colTODATE")->Kind = ui::TColumnKind::ckDate;
  grid->CreateColumn("NOTE", "Note", "colNOTE")->SetWidth(130);
  grid->CreateColumn("ID", "ID", "colID")->SetVisible(false);
  grid->ColumnByFieldName("ACUST")->SetWidth(100);
  for (const char* field : {"FIXPRICE", "PERBASE", "FROMDATE", "TODATE"}) grid->ColumnByFieldName(field)->SetWidth(90);
  grid->ColumnByFieldName("USEFORMULA")->SetWidth(80);
  grid->ColumnByFieldName(Members.KeyField)->SetWidth(110);

  const core::TCurrencyRec home = core::TFXUtils::GetHomeCurrencyRec();
  // Set before Open so that it runs for this opening, giving FIXPRICE its home currency format and
  // attaching the field rules. The symbol is captured by value because `home` is local to the
  // constructor.
  tblPrice.AfterOpen = [this, symbol = home.Symbol](db::TDataSet& d) {
    core::ApplyUnitPriceFormatWithSymbol(&d.FieldByName("FIXPRICE"), symbol);
    AttachFieldRules(d);
  };
  // The ID is assigned first and then kept in currentId_, which BeforePost uses to leave the row
  // itself out of the overlap test. USEFORMULA starts as "F", so a new row needs a fixed price or
  // a percentage unless the user ticks the formula.
  tblPrice.AfterInsert = [this](db::TDataSet& d) {
    d.FieldByName("ID").SetAsFloat(shell::GetNextUniqueNo());
    BtnCancel->SetEnabled(true);
    d.FieldByName("FROMDATE").SetAsDateTime(base::Date());
    d.FieldByName("USEFORMULA").SetAsString("F");
    currentId_ = d.FieldByName("ID").AsFloat();
    grid->SetFocusedColumn(grid->ColumnByFieldName("ACUST"));
  };
  tblPrice.AfterEdit = [this](db::TDataSet& d) {
    currentId_ = d.FieldByName("ID").AsFloat();
    BtnCancel->SetEnabled(true);
  };
  // Keeps currentId_ on the row the user is at; 0 stands for an empty table.
  tblPrice.AfterScroll = [this](db::TDataSet& d) { currentId_ = d.IsEmpty() ? 0 : d.FieldByName("ID").AsFloat(); };
  tblPrice.AfterPost = [this](db::TDataSet&) { BtnCancel->SetEnabled(false); };
  tblPrice.BeforePost = [this](db::TDataSet& d) { BeforePost(d); };
  // Without this flag, a cancel made in the grid leaves the Cancel button enabled. BtnCancelClick
  // allows for that by testing whether a row is being edited.
  if (Members.CancelOffAfterGridCancel) tblPrice.AfterCancel = [this](db::TDataSet&) { BtnCancel->SetEnabled(false); };
  // Delete is switched off in one of two ways: here after a row has really been deleted, or with
  // the flag set in btnDeleteClick, after every press whatever the answer was.
  if (!Members.DeleteOffAfterEveryUse) tblPrice.AfterDelete = [this](db::TDataSet&) { btnDelete->SetEnabled(false); };
  tblPrice.Open();
  grid->SetDataSource(&dsPrice);
  BtnCancel->SetEnabled(false);
  btnDelete->SetEnabled(Members.DeleteEnabledAtOpening);

  BtnAdd->OnClick = [this](ui::TComponent*) { BtnAddClick(); };
  BtnCancel->OnClick = [this](ui::TComponent*) { BtnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  grid->OnClick = [this](ui::TComponent*) { GridClick(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  // The controls let go of the table before it closes. caFree has the form destroyed after
  // closing, which is when the derived destructor clears the pointer to it.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    grid->SetDataSource(nullptr);
    memFormula->SetDataSource(nullptr);
    for (db::TTable* table : {&tblPrice, &tblCustType, &tblKeyLookup}) table->Close();
    action = ui::TCloseAction::caFree;
  };
}

// Covers a screen destroyed without being closed, for instance along with its owner. The table is
// a member and goes before the base form, so the controls are detached and the handlers that use
// buttons or currentId_ are removed.
TfrmCustTypeGroupPrice::~TfrmCustTypeGroupPrice() {
  grid->SetDataSource(nullptr);
  memFormula->SetDataSource(nullptr);
  tblPrice.AfterScroll = tblPrice.AfterCancel = tblPrice.AfterDelete = tblPrice.AfterPost = nullptr;
}

void TfrmCustTypeGroupPrice::AttachFieldRules(db::TDataSet& data) {
  // Null passes, so a field can be emptied; whether the row has a price at all is left to
  // BeforePost.
  data.FieldByName("FIXPRICE").OnValidate = [](db::TField& f) {
    if (!f.IsNull() && f.AsFloat() < 0) throw core::EVyxError("A negative Price is not allowed.");
  };
  data.FieldByName("PERBASE").OnValidate = [](db::TField& f) {
    if (!f.IsNull() && f.AsFloat() < 0) throw core::EVyxError("A negative percetage is not allowed.");
  };
  // A fixed price and a percentage exclude each other.
  data.FieldByName("FIXPRICE").OnChange = [](db::TField& f) {
    // Setting the other field fires its own OnChange, but that one sees 0 and does nothing, so the
    // two do not call each other endlessly. Entering 12 as the fixed price sets the percentage to
    // 0, and emptying the price leaves the percentage alone.
    if (!tgp::BlankOrZero(f)) f.DataSet()->FieldByName("PERBASE").SetAsFloat(0);
  };
  data.FieldByName("PERBASE").OnChange = [](db::TField& f) {
    if (!f.IsNull() && f.AsFloat() > 0) f.DataSet()->FieldByName("FIXPRICE").SetAsFloat(0);
  };
}

// Refuses a row by throwing, so the first failed check ends the method. The dates are checked for
// presence and order before the query, because the overlap test relies on a start date and on an
// end not earlier than it.
void TfrmCustTypeGroupPrice::BeforePost(db::TDataSet& d) {
  auto refuse = [](const std::string& text) { throw core::EVyxError(text); };
  // A formula row needs a formula text and may have neither price nor percentage. Otherwise one of
  // the two must be other than zero; null and 0 count the same here.
  if (d.FieldByName("USEFORMULA").AsString() != "T") {
    if (tgp::BlankOrZero(d.FieldByName("FIXPRICE")) && tgp::BlankOrZero(d.FieldByName("PERBASE")))
      refuse("Please enter either a fixed price or %");
  } else if (d.FieldByName("PFORMULA").IsNull() || d.FieldByName("PFORMULA").AsString().empty()) {
    refuse("Please enter formula");
  }
  const std::string custType = d.FieldByName("ACUST").AsString();
  const std::string key = d.FieldByName(Members.KeyField).AsString();
  if (base::Trim(custType).empty() || base::Trim(key).empty()) refuse(Members.KeyMessage);
  if (d.FieldByName("FROMDATE").IsNull()) refuse("Please enter the From Date");
  const base::TDateTime from = base::DateOf(d.FieldByName("FROMDATE").AsDateTime());
  const std::optional<base::TDateTime> to = tgp::DateOrOpen(d.FieldByName("TODATE"));
  if (to && *to < from) refuse("The To Date is earlier than From Date");
  // Fetches the periods of the other prices for the same customer type and key. Leaving out
  // currentId_ matters when a stored row is edited, as it would otherwise clash with its own saved
  // period.
  auto others = core::OpenRoutineQuery("select FROMDATE, TODATE from " + Members.Table + " where ACUST = :CUSTTYPE and " +
                                           Members.KeyField + " = :KEYVALUE and ID <> :ID",
                                       {{"CUSTTYPE", custType}, {"KEYVALUE", key}, {"ID", currentId_}});
  for (; !others->Eof(); others->Next()) {
    // A row without a start date has no period to compare with and is passed over. Otherwise one
    // clash is enough: with 1 January to 31 March stored, a price from 15 March is refused.
    if (others->FieldByName("FROMDATE").IsNull()) continue;
    if (PricePeriodsConflict(Members.Overlap, from, to, base::DateOf(others->FieldByName("FROMDATE").AsDateTime()),
                             tgp::DateOrOpen(others->FieldByName("TODATE"))))
      refuse("You have another price within this Date range");
  }
}

void TfrmCustTypeGroupPrice::BtnAddClick() { tblPrice.Append(); }

void TfrmCustTypeGroupPrice::BtnCancelClick() {
  if (tblPrice.IsEditing()) tblPrice.Cancel();
  // Done here as well because the AfterCancel handler exists on just one of the two screens.
  BtnCancel->SetEnabled(false);
}

void TfrmCustTypeGroupPrice::btnDeleteClick() {
  if (tblPrice.Active() && !tblPrice.IsEmpty() &&
      ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) == ui::mrYes)
    tblPrice.Delete();
  // This runs after a "No" as well. A click in the grid enables the button again, so the user has
  // to point at a row before the next delete.
  if (Members.DeleteOffAfterEveryUse) btnDelete->SetEnabled(false);
}

void TfrmCustTypeGroupPrice::btnCloseClick() {
  // The OnClose handler closes the tables without posting, so a pending row has to be stored
  // before Close is called.
  if (tblPrice.IsEditing()) tblPrice.Post();  // a refusal is shown and keeps the screen open
  Close();
}

void TfrmCustTypeGroupPrice::bbnPrintListClick() { coreui::ShowGridOutputMenu(Members.ReportName, grid, bbnPrintList); }

void TfrmCustTypeGroupPrice::GridClick() { btnDelete->SetEnabled(true); }

void TfrmCustTypeGroupPrice::FormKeyDown(int& key, ui::TShiftState shift) {
  const coreui::TScreenHooks& hooks = coreui::ScreenHooks();
  // The key is consumed even when no hook is set, so F6 to F8 do not reach the focused control on
  // these screens.
  auto run = [this, &key](const std::function<void(ui::TForm&)>& hook) {
    if (hook) hook(*this);
    key = 0;
  };
  switch (key) {
    case ui::vk::F5:
      // Without the flag, F5 is left untouched and goes on to the focused control.
      if (Members.TellMeOnF5) {
        coreui::DmModule().TellMeNow(*this);
        key = 0;
      }
      break;
    case ui::vk::F6: run(hooks.SpellCheckActiveControl); break;
    case ui::vk::F7: run(hooks.RunThesaurus); break;
    case ui::vk::F8: run(hooks.SpeakActiveControl); break;
    case ui::vk::F9:
      // On the item category screen Shift+F9 opens the menu and F9 with other shift states runs
      // ShowMeNow. The descriptor type screen opens the menu in both cases.
      if (Members.PopMenuOnAnyF9 || shift == ui::ssShift) coreui::DmModule().ShowPopMenuNow(*this);
      else coreui::DmModule().ShowMeNow(*this);
      key = 0;
      break;
    default: break;
  }
}

TfrmcusttypeitemCa::TfrmcusttypeitemCa(ui::TComponent* owner)
    : TfrmCustTypeGroupPrice(owner, tgp::ItemCategoryMembers()) {}

TfrmcusttypeitemCa::~TfrmcusttypeitemCa() {
  // The pointer may already belong to a newer screen. If A is opened and then B, closing A must
  // leave the pointer on B.
  if (tgp::itemCategoryScreen == this) tgp::itemCategoryScreen = nullptr;
}

TfrmcustTypeDesType::TfrmcustTypeDesType(ui::TComponent* owner)
    : TfrmCustTypeGroupPrice(owner, tgp::DescriptorTypeMembers()) {}

TfrmcustTypeDesType::~TfrmcustTypeDesType() {
  if (tgp::descriptorTypeScreen == this) tgp::descriptorTypeScreen = nullptr;
}

void ShowCustTypeItemCatPrices() {
  // A call makes a new screen even when one is open, and the pointer moves to the new one. The
  // application owns it until closing frees it.
  tgp::itemCategoryScreen = ui::Create<TfrmcusttypeitemCa>(&ui::Application());
  tgp::itemCategoryScreen->Show();
}

void ShowCustTypeDescTypePrices() {
  tgp::descriptorTypeScreen = ui::Create<TfrmcustTypeDesType>(&ui::Application());
  tgp::descriptorTypeScreen->Show();
}

// Gives the screen opened last, or null once that one is gone, even if an older one is still open.
// Callers should not keep the pointer, since the user can close the screen at any time.
TfrmcusttypeitemCa* CustTypeItemCatScreen() { return tgp::itemCategoryScreen; }
TfrmcustTypeDesType* CustTypeDescTypeScreen() { return tgp::descriptorTypeScreen; }

}  // namespace sales
