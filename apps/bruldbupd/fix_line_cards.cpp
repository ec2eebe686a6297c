/*
 * Lets the user repair cards whose name has no master record, in a supplier pass and then a
 * manufacturer pass over one form. Run creates the form and calls RunPass for both; LoadList picks
 * the kind, adds default cards and copies the bad ones into a memory table; the grid edits that
 * table, and the database sees the choices when btnSaveClick checks and writes them. suppliers_
 * decides what Kind and List return, so LoadList sets it first. loading_ silences RowChanged while
 * code walks the list. SetDatabase must come before LoadList, as it supplies the connection.
 */
#include "apps/bruldbupd/fix_line_cards.h"

#include <set>
#include <utility>

#include "apps/bruldbupd/line_card_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace {

// The table and column names are joined into SQL text, where a parameter can't stand, so they must
// stay constants. The two field names must match those the constructor gives the memory tables.
const TLineCardKind kSupplierKind{"Supplier", "SUPPLIER", "SUPPLIER", "SUPPNAME", "supplier",
                                  "VALIDSUPPLIER", "INVALIDSUPPLIER", true};
const TLineCardKind kMfgKind{"Manufacturer", "MANUFACTURER", "MANUFACTURERS", "MANUNAME", "manufacturer",
                             "VALIDMFG", "INVALIDMFG", false};
constexpr ui::TColor kReadOnlyColor = 0xE9ECED;

// Expects a lower-case ASCII first letter, which both nouns have: 'm' (109) - 97 + 65 gives 77,
// 'M'. Another character would come out as a wrong one.
std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

TfrmFixInvalidLineCards::TfrmFixInvalidLineCards(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmFixInvalidLineCards");
  SetCaption("Fix Invalid Line Cards");
  SetPosition(ui::TPosition::poScreenCenter);
  for (auto* mem : {&memSupplier, &memMfg}) {
    const bool supp = mem == &memSupplier;
    mem->FieldDefs.Add(supp ? "VALIDSUPPLIER" : "VALIDMFG", db::TFieldType::ftString, 50);
    mem->FieldDefs.Add(supp ? "INVALIDSUPPLIER" : "INVALIDMFG", db::TFieldType::ftString, 50);
    mem->FieldDefs.Add("ITEMID", db::TFieldType::ftString, 30);
    mem->FieldDefs.Add("REFCODE", db::TFieldType::ftString, 30);
    if (supp) {
      mem->FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 60);
      mem->FieldDefs.Add("UOM", db::TFieldType::ftString, 10);
      mem->FieldDefs.Add("XQTY", db::TFieldType::ftFloat);
    }
    mem->CreateDataSet();
  }
  dsSupplier.SetDataSet(&memSupplier);
  dsMfg.SetDataSet(&memMfg);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  pnlButtons->SetColor(ui::clBtnFace);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "&Save", "", 8, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 8, 40);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };

  pcPages = coreui::MakePageControl(this, this, "pcPages");
  auto page = [this](const std::string& name, db::TDataSource* source, const std::string& valid,
                     const std::string& noun, ui::TLabel*& warn1, ui::TLabel*& warn2, ui::TButton*& mass,
                     ui::TDBGrid*& grid) {
    ui::TTabSheet* sheet = pcPages->AddPage(noun, "ts" + name);
    // The tabs are hidden because LoadList chooses the page to suit the pass; the user must not
    // switch to the other list.
    sheet->SetTabVisible(false);
    ui::TPanel* top = coreui::MakePanel(this, sheet, "pnl" + name + "Top", ui::TAlign::alTop, 50);
    warn1 = coreui::MakeLabel(this, top, "lbl" + name + "Warn1",
                              "WARNING: Leaving the \"" + valid +
                                  "\" column blank will result in the existing invalid ",
                              8, 6, 520);
    warn2 = coreui::MakeLabel(this, top, "lbl" + name + "Warn2", "line card to be deleted (when you click Save).", 8,
                              24, 520);
    for (auto* l : {warn1, warn2}) {
      l->SetFontColor(ui::clRed);
      l->SetFontStyle(ui::fsBold);
    }
    mass = coreui::MakeButton(this, top, "btn" + name + "MassChange", "Mass Change",
                              "Set the " + valid + " for all instances of this Invalid " + noun, 540, 12, 100);
    mass->OnClick = [this](ui::TComponent*) { btnMassChangeClick(); };
    grid = ui::Create<ui::TDBGrid>(this);
    grid->SetName("grd" + name);
    grid->SetParent(sheet);
    grid->SetAlign(ui::TAlign::alClient);
    grid->SetDataSource(source);
    return sheet;
  };
  tsSupplier = page("Supplier", &dsSupplier, "Valid Supplier", "Supplier", lblSuppWarn1, lblSuppWarn2,
                    btnSuppMassChange, grdSupplier);
  tsMfg = page("Mfg", &dsMfg, "Valid Mfgr", "Mfgr", lblMfgWarn1, lblMfgWarn2, btnMfgMassChange, grdMfg);
  using Col = std::pair<const char*, const char*>;
  // The first column is the editable one with a button; the others are read-only and tinted unless
  // selected. SetDatabase binds the lookups to column 0, so the valid name must stay first.
  auto columns = [](ui::TDBGrid* grid, std::initializer_list<Col> cols) {
    bool first = true;
    for (const auto& [field, caption] : cols) {
      ui::TGridColumn* c = grid->CreateColumn(field, caption, grid->Name() + field);
      if (first) {
        c->Kind = ui::TColumnKind::ckButton;
      } else {
        c->ReadOnly = true;
        c->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
          if (!info.Selected) info.Color = kReadOnlyColor;
        };
      }
      first = false;
    }
  };
  columns(grdSupplier, {{"VALIDSUPPLIER", "Valid Supplier"}, {"INVALIDSUPPLIER", "Invalid Supplier"},
                        {"ITEMID", "Item ID"}, {"REFCODE", "Supp Part No"}, {"DESCRIPT", "Description"},
                        {"UOM", "UM"}, {"XQTY", "Multiplier"}});
  columns(grdMfg, {{"VALIDMFG", "Valid Mfgr"}, {"INVALIDMFG", "Invalid Mfgr"}, {"ITEMID", "Item ID"},
                   {"REFCODE", "Mfgr Part No"}});
}

void TfrmFixInvalidLineCards::SetDatabase(db::TDatabase* database) {
  database_ = database;
  if (!lkpSupplier) {
    lkpSupplier = ui::Create<TFrmPopDrpSuppUpdLook>(this);
    lkpMfg = ui::Create<TFrmPopDrpMfgUpdLook>(this);
    lkpSupplier->BindGridColumn(grdSupplier->Columns(0));
    lkpMfg->BindGridColumn(grdMfg->Columns(0));
    lkpSupplier->SetDropDownOnNoMatch(true);
    lkpMfg->SetDropDownOnNoMatch(true);
    dsSupplier.OnDataChange = [this](db::TDataSource&, db::TField* field) {
      // A null field reports a change of row or of the whole list, not an edit in one field; an
      // edit of the valid name doesn't change the item.
      if (!field) RowChanged(true);
    };
    dsMfg.OnDataChange = [this](db::TDataSource&, db::TField* field) {
      if (!field) RowChanged(false);
    };
  }
  lkpSupplier->SetDatabaseName(database->DatabaseName);
  lkpMfg->SetDatabaseName(database->DatabaseName);
}

void TfrmFixInvalidLineCards::RowChanged(bool suppliers) {
  if (loading_) return;
  db::TMemData& list = suppliers ? memSupplier : memMfg;
  if (!list.Active() || list.IsEmpty()) return;
  const std::string item = list.FieldByName("ITEMID").AsString();
  if (suppliers && lkpSupplier && lkpSupplier->ItemCode != item) lkpSupplier->SetItem(item);
  if (!suppliers && lkpMfg && lkpMfg->ItemCode != item) lkpMfg->SetItem(item);
}

TfrmFixInvalidLineCards::~TfrmFixInvalidLineCards() {
  // The data sources are members, destroyed before the base form and the grids it owns, so the
  // grids must let go of them here.
  grdSupplier->SetDataSource(nullptr);
  grdMfg->SetDataSource(nullptr);
}

const TLineCardKind& TfrmFixInvalidLineCards::Kind() const { return suppliers_ ? kSupplierKind : kMfgKind; }

double TfrmFixInvalidLineCards::NextUniId() {
  db::TQuery query;
  query.SetDatabase(database_);
  // RDB$DATABASE has exactly one row, so the generator advances once per call. Generators stand
  // outside transactions: a number drawn and then rolled back is not given again.
  query.SQL = "SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE";
  query.Open();
  const double value = query.Fields(0).AsFloat();
  query.Close();
  return value;
}

void TfrmFixInvalidLineCards::AddMissingCards() {
  const TLineCardKind& k = Kind();
  // The rows are gathered first and inserted after the query is closed, because the query tests
  // the same table the inserts fill.
  std::vector<std::pair<std::string, std::string>> missing;  // item, name
  db::TQuery query;
  query.SetDatabase(database_);
  // Say item A1 names ACME as its supplier and has no Supplier card for it: A1 and ACME are
  // returned and get a card. Null and blank defaults are skipped, and a second run finds nothing
  // new.
  query.SQL = std::string("select i.ITEMCODE, i.") + k.ItemColumn + " from ITEM i where coalesce(i." + k.ItemColumn +
              ", '') <> '' and not exists (select x.UNUM from XITEMCODES x where x.LINKCODE = i.ITEMCODE and "
              "x.XTYPE = :XTYPE and x.CORSNAME = i." + k.ItemColumn + ")";
  query.ParamByName("XTYPE").SetAsString(k.XType);
  query.Open();
  for (; !query.Eof(); query.Next()) missing.emplace_back(query.Fields(0).AsString(), query.Fields(1).AsString());
  query.Close();
  for (const auto& [item, name] : missing) {
    if (k.SupplierColumns)
      database_->Execute(
          "insert into XITEMCODES (UNUM, CORSNAME, LINKCODE, XTYPE, REFCODE, DESCRIPT, UOM, XQTY) "
          "values (?, ?, ?, ?, '', '', '', 1)",
          {NextUniId(), name, item, std::string(k.XType)});
    else
      database_->Execute("insert into XITEMCODES (UNUM, CORSNAME, LINKCODE, XTYPE, REFCODE) values (?, ?, ?, ?, '')",
                         {NextUniId(), name, item, std::string(k.XType)});
  }
}

bool TfrmFixInvalidLineCards::LoadList(bool suppliers) {
  suppliers_ = suppliers;
  pcPages->SetActivePage(suppliers ? tsSupplier : tsMfg);
  // Runs before the select below, so a default that names no existing master record gets a card
  // and is listed as invalid too.
  AddMissingCards();
  const TLineCardKind& k = Kind();
  db::TMemData& list = List();
  // Without the flag, filling the list would re-aim the lookup row by row; RowChanged is called
  // once by hand at the end.
  loading_ = true;
  list.EmptyTable();
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL = std::string("select x.CORSNAME, x.LINKCODE, x.REFCODE") +
              (k.SupplierColumns ? ", x.DESCRIPT, x.UOM, x.XQTY" : "") +
              " from XITEMCODES x where x.XTYPE = :XTYPE and not exists (select m." + k.MasterColumn + " from " +
              k.MasterTable + " m where m." + k.MasterColumn + " = x.CORSNAME) order by x.CORSNAME, x.LINKCODE";
  query.ParamByName("XTYPE").SetAsString(k.XType);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    list.Append();
    list.FieldByName(k.ValidField).SetAsString("");
    list.FieldByName(k.InvalidField).SetAsString(query.Fields(0).AsString());
    list.FieldByName("ITEMID").SetAsString(query.Fields(1).AsString());
    list.FieldByName("REFCODE").SetAsString(query.Fields(2).AsString());
    if (k.SupplierColumns) {
      list.FieldByName("DESCRIPT").SetAsString(query.Fields(3).AsString());
      list.FieldByName("UOM").SetAsString(query.Fields(4).AsString());
      list.FieldByName("XQTY").SetAsFloat(query.Fields(5).AsFloat());
    }
    list.Post();
  }
  query.Close();
  list.First();
  loading_ = false;
  RowChanged(suppliers);
  return !list.IsEmpty();
}

bool TfrmFixInvalidLineCards::RunPass(bool suppliers) {
  // One form serves both passes, so a save in the first must not make a cancel in the second look
  // like success.
  Saved = false;
  if (!LoadList(suppliers)) return true;
  const std::string plural = suppliers ? "Supplier" : "Manufacturer";
  ui::MessageDlg("Warning: " + plural + " line cards were found that correspond to non-existent " + plural +
                     "s.  These must be fixed before continuing with the Database Update.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  ShowModal();
  return Saved;
}

bool TfrmFixInvalidLineCards::Run(db::TDatabase* database) {
  auto* form = ui::Create<TfrmFixInvalidLineCards>(&ui::Application());
  bool result = false;
  try {
    form->SetDatabase(database);
    // Cards with a null or blank name go first: they would otherwise be listed below with nothing
    // to show as the invalid name.
    database->Execute(
        "delete from XITEMCODES where XTYPE in ('Supplier', 'Manufacturer') and coalesce(CORSNAME, '') = ''");
    result = form->RunPass(true);
    // A cancelled supplier pass ends the run with false, and the manufacturer pass is not shown.
    if (result) result = form->RunPass(false);
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

void TfrmFixInvalidLineCards::btnMassChangeClick() {
  const TLineCardKind& k = Kind();
  db::TMemData& list = List();
  // Posts an edit still open in the grid, so the name just picked is the one read below.
  list.CheckBrowseMode();
  if (list.IsEmpty()) return;
  const std::string invalid = list.FieldByName(k.InvalidField).AsString();
  const std::string valid = list.FieldByName(k.ValidField).AsString();
  const std::string noun = k.Noun;
  const std::string question =
      valid.empty() ? "Blank out the valid " + noun + " for all instances of invalid " + noun + " " + invalid +
                          "?\r\rThis will change ALL instances that currently have ANY valid " + noun +
                          " selected.\r\rOK to proceed with this change?"
                    : "Change the valid " + noun + " for all instances of invalid " + noun + " " + invalid +
                          "\rto " + valid + "?\r\rThis will ONLY change those instances that currently DO NOT have "
                          "a valid " + noun + " selected.\r\rOK to proceed with this change?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  const int current = list.RecNo();
  int changed = 0;
  loading_ = true;
  for (list.First(); !list.Eof(); list.Next()) {
    if (list.FieldByName(k.InvalidField).AsString() != invalid) continue;
    // A row is skipped when its valid name and the new one are both blank or both filled. With
    // ACME chosen, blank rows take ACME and a row set to BOLT stays; with a blank chosen, filled
    // rows are cleared. The current row already has the value, so it isn't counted.
    if (list.FieldByName(k.ValidField).AsString().empty() == valid.empty()) continue;
    list.Edit();
    list.FieldByName(k.ValidField).SetAsString(valid);
    list.Post();
    ++changed;
  }
  list.SetRecNo(current);
  loading_ = false;
  ui::MessageDlg(std::to_string(changed) + " records were changed.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TfrmFixInvalidLineCards::btnSaveClick() {
  const TLineCardKind& k = Kind();
  db::TMemData& list = List();
  list.CheckBrowseMode();
  const int current = list.RecNo();
  struct TRow {
    std::string Item, Invalid, Valid;
  };
  std::vector<TRow> rows;
  // Pairs of item and chosen name. If A1 has invalid cards ACNE and ACMEE and both are set to
  // ACME, the second insert fails and the save stops before the database is touched. Blank choices
  // are left out, as several cards of an item may be deleted.
  std::set<std::pair<std::string, std::string>> chosen;
  loading_ = true;
  for (list.First(); !list.Eof(); list.Next()) {
    TRow row{list.FieldByName("ITEMID").AsString(), list.FieldByName(k.InvalidField).AsString(),
             list.FieldByName(k.ValidField).AsString()};
    if (!row.Valid.empty() && !chosen.insert({row.Item, row.Valid}).second) {
      list.SetRecNo(current);
      loading_ = false;
      const std::string title = Capitalised(k.Noun);
      ui::MessageDlg(title + " \"" + row.Valid + "\" has already been selected for Item \"" + row.Item +
                         "\".  A given " + title + " may only have one line card assigned per Item.",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
    rows.push_back(std::move(row));
  }
  list.SetRecNo(current);
  loading_ = false;
  const std::string xtype = k.XType, column = k.ItemColumn;
  for (const auto& row : rows) {
    if (!row.Valid.empty())
      database_->Execute("update XITEMCODES set CORSNAME = ? where XTYPE = ? and LINKCODE = ? and CORSNAME = ?",
                         {row.Valid, xtype, row.Item, row.Invalid});
    else
      database_->Execute("delete from XITEMCODES where XTYPE = ? and LINKCODE = ? and CORSNAME = ?",
                         {xtype, row.Item, row.Invalid});
    // The item's default follows its card: it changes when it holds the invalid name, and becomes
    // null when the card was deleted.
    database_->Execute("update ITEM set " + column + " = ? where " + column + " is not null and " + column +
                           " = ? and ITEMCODE = ?",
                       {row.Valid.empty() ? base::Variant::Null() : base::Variant(row.Valid), row.Invalid, row.Item});
  }
  // Comes after the loop, because it relies on the renamed and deleted cards and on defaults just
  // set to null. Items with a blank default, listed or not, take the name of one remaining card;
  // with no card left they get null.
  database_->Execute("update ITEM i set i." + column +
                         " = (select first 1 x.CORSNAME from XITEMCODES x where x.LINKCODE = i.ITEMCODE and "
                         "x.XTYPE = ?) where coalesce(i." + column + ", '') = ''",
                     {xtype});
  // Of cards repeating an item and a name, the first the server returns stays.
  std::vector<double> extra;
  {
    // A renamed card can now equal a valid card the item already had: ACNE changed to ACME on A1
    // beside an existing ACME. The check above saw just the listed cards, so such pairs are found
    // here.
    db::TQuery query;
    query.SetDatabase(database_);
    query.SQL = "select LINKCODE, CORSNAME, UNUM from XITEMCODES where XTYPE = :XTYPE";
    query.ParamByName("XTYPE").SetAsString(xtype);
    query.Open();
    std::set<std::pair<std::string, std::string>> seen;
    for (; !query.Eof(); query.Next())
      if (!seen.insert({query.Fields(0).AsString(), query.Fields(1).AsString()}).second)
        extra.push_back(query.Fields(2).AsFloat());
    query.Close();
  }
  for (double unum : extra) database_->Execute("delete from XITEMCODES where UNUM = ?", {unum});
  // Reached after the last statement succeeded; an exception above leaves the flag false, and
  // RunPass returns it.
  Saved = true;
  Close();
}

}  // namespace dbupd
