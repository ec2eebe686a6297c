/*
 * Lets the user build sales kits: a parent descriptor plus component rows in XREFCODES whose
 * LINKCODE is the parent's ID. ShowSalesKitScreen creates the form, sets its mode and calls Setup,
 * which starts on the kit list or goes straight to one kit. Moving between the List and Detail
 * pages drives the loading: pgKitsetChanging decides whether the page may be left, and
 * pgKitsetChange then opens the kit or rereads the list. PostPending is the gate before adding,
 * deleting, printing, leaving Detail or closing, and ParentId tells the other methods which kit is
 * current.
 */
#include "areas/items/descriptors/sales_kits.h"

#include <exception>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/vyx_form.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {

// Holds the one current screen. It returns a reference to the pointer, so ShowSalesKitScreen can
// assign it and the destructor can clear it.
TfrmDescXRefKitset*& KitScreen() {
  static TfrmDescXRefKitset* screen = nullptr;
  return screen;
}

db::TDatabase& CompanyDatabase() { return *core::TDMVyx::GetJobDatabase(); }

void UseQuery(db::TQuery& q, const std::string& sql) {
  q.SetDatabase(&CompanyDatabase());
  q.SQL.SetText(sql);
}

ui::TDBGrid* Grid(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource* source) {
  auto* g = ui::Create<ui::TDBGrid>(owner);
  g->SetName(name);
  g->SetParent(parent);
  g->SetAlign(ui::TAlign::alClient);
  g->SetDataSource(source);
  return g;
}

}  // namespace

TfrmDescXRefKitset::TfrmDescXRefKitset(ui::TComponent* owner)
    : ui::TForm(owner), qryList("qryList"), qryParent("qryParent"), qryXRef("qryXRef") {
  SetName("frmDescXRefKitset");
  SetCaption("Sales Kits");
  SetBounds(0, 0, 760, 500);
  // A kit has no header record: a descriptor with status 0 is listed as soon as one KitSet row
  // links to it, and drops out when its last component is deleted.
  UseQuery(qryList,
      "SELECT D.ID, D.DESCRIPT, D.TYPES, D.UNIT, D.SUPPLIER FROM DESCRIPT D WHERE D.DESCRIPT_STATUS = 0"
      " AND EXISTS (SELECT X.UNUM FROM XREFCODES X WHERE X.XTYPE = 'KitSet' AND X.LINKCODE = D.ID) ORDER BY D.ID");
  UseQuery(qryParent, "select ID, DESCRIPT, TYPES, UNIT, KITSPRICE from descript where ID = :ID");
  // Live so that the KITSPRICE check box can be written back to DESCRIPT; the edits for the other
  // columns are read-only.
  qryParent.RequestLive = true;
  qryParent.UpdateTable = "DESCRIPT";
  UseQuery(qryXRef, "select UNUM, XTYPE, LINKCODE, REFCODE, ITEMORDESC, DESCRIPT, UOM, XQTY from XREFCODES"
               " where LINKCODE = :LINKCODE AND XTYPE ='KitSet' ORDER BY UNUM");
  qryXRef.RequestLive = true;
  qryXRef.UpdateTable = "XREFCODES";
  dsList.SetDataSet(&qryList);
  dsParent.SetDataSet(&qryParent);
  dsXRef.SetDataSet(&qryXRef);
  BuildLayout();

  // LINKCODE ties the new row to the kit on screen, so ParentId must already give the right parent
  // when a row is appended.
  qryXRef.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("ITEMORDESC").SetAsString("Stock");
    d.FieldByName("XTYPE").SetAsString("KitSet");
    d.FieldByName("LINKCODE").SetAsString(ParentId());
    d.FieldByName("UNUM").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("XQTY").SetAsFloat(1);
  };
  // A failed check throws, which stops the post and leaves the row in edit for the user to
  // correct.
  qryXRef.BeforePost = [this](db::TDataSet&) { ValidateComponent(); };
  qryXRef.AfterInsert = [this](db::TDataSet&) {
    SetTypeEditable(true);
    bbnCancel->SetEnabled(true);
  };
  qryXRef.AfterEdit = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  qryXRef.AfterCancel = [this](db::TDataSet&) {
    SetTypeEditable(false);
    bbnCancel->SetEnabled(false);
  };
  qryXRef.AfterDelete = [this](db::TDataSet&) { SetTypeEditable(false); };
  // Picking a reference fills in the description and unit, then locks the type. Nothing refills
  // those fields when the type alone changes, so a type left open could end up disagreeing with
  // them.
  qryXRef.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("REFCODE").OnChange = [this](db::TField&) {
      ComponentPicked();
      SetTypeEditable(false);
    };
  };
  ParentLookup = ui::Create<coreui::TFrmPopDrpDescriptorActiveOnly>(this);
  ParentLookup->SetCaption("Select New Kitset Parent Descriptor");
  ParentLookup->SetExcludeKitSets(true);
  ComponentLookup = ui::Create<coreui::TPopDrpItmDscSalesKitComponent>(this);
  ComponentLookup->SetExcludeKitSets(true);
  // Refusing the close keeps the form and the unsaved entry on screen when a check or write fails.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!PostPending()) {
      action = ui::TCloseAction::caNone;
      return;
    }
    for (db::TQuery* q : {&qryList, &qryParent, &qryXRef}) q->Close();
  };
}

TfrmDescXRefKitset::~TfrmDescXRefKitset() {
  // Clear the slot only if it still points here, so that destroying an old form cannot drop a
  // newer one.
  if (KitScreen() == this) KitScreen() = nullptr;
  for (db::TQuery* q : {&qryList, &qryParent, &qryXRef}) q->Close();
}

void TfrmDescXRefKitset::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, pnlButtons);
  bbnCancel = column.Add("bbnCancel", "&Cancel ", "Cancel current entry");
  bbnPrintList = column.Add("bbnPrintList", "Out&put", "Output from List");
  btnDelete = column.Add("btnDelete", "&Delete", "Delete the selected record");
  bbnAdd = column.Add("bbnAdd", "&New ", "Add a new record");
  bbnOk = column.Add("bbnOk", "Cl&ose", "Close the Panel");
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { IsModal() ? SetModalResult(ui::mrOk) : Close(); };

  pgKitset = coreui::MakePageControl(this, this, "pgKitset");
  tsList = pgKitset->AddPage("List", "tsList");
  tsDetail = pgKitset->AddPage("Detail", "tsDetail");
  pgKitset->OnChanging = [this](ui::TComponent*, bool& allow) { pgKitsetChanging(allow); };
  pgKitset->OnChange = [this](ui::TComponent*) { pgKitsetChange(); };

  dxDBGridlist = Grid(this, tsList, "dxDBGridlist", &dsList);
  dxDBGridlist->SetColor(core::TVyxUtils::ReadOnlyColor);
  dxDBGridlist->ReadOnly = true;
  dxDBGridlist->AddBand("Sales Kits");
  for (auto [f, c] : {std::pair{"ID", "Descriptor ID"}, {"DESCRIPT", "Description"}, {"TYPES", "Descriptor Type"},
                      {"UNIT", "UOM"}, {"SUPPLIER", "Supplier"}})
    dxDBGridlist->CreateColumn(f, c);
  dxDBGridlist->OnDblClick = [this](ui::TComponent*) { pgKitset->UserSelectPage(tsDetail); };
  // Enter acts like a double click. The key is set to zero so that the grid does not handle it as
  // well, and an empty list leaves it untouched.
  dxDBGridlist->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key != ui::vk::Return || !qryList.Active() || qryList.IsEmpty()) return;
    key = 0;
    pgKitset->UserSelectPage(tsDetail);
  };

  pnlParent = coreui::MakePanel(this, tsDetail, "pnlParent", ui::TAlign::alTop, 96);
  coreui::MakeLabel(this, pnlParent, "lblInfo", "Descriptor Information", 8, 4, 200);
  int x = 8;
  // Places each label and edit at x, then moves x on by the width plus a gap of 8. The four edits
  // therefore start at 8, 136, 384 and 492.
  auto edit = [&](const std::string& name, const std::string& caption, const std::string& field, int width) {
    coreui::MakeLabel(this, pnlParent, "lbl" + name, caption, x, 24, width);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(pnlParent);
    e->SetBounds(x, 42, width, 24);
    e->SetDataSource(&dsParent);
    e->SetDataField(field);
    e->SetReadOnly(true);
    x += width + 8;
    return e;
  };
  edtId = edit("edtId", "Desciptor ID", "ID", 120);
  edtDescript = edit("edtDescript", "Description", "DESCRIPT", 240);
  edtTypes = edit("edtTypes", "Descriptor Type", "TYPES", 100);
  edtUnit = edit("edtUnit", "UM", "UNIT", 60);
  chkParentPrice = ui::Create<ui::TDBCheckBox>(this);
  chkParentPrice->SetName("chkParentPrice");
  chkParentPrice->SetCaption("Use Parent Price");
  chkParentPrice->SetParent(pnlParent);
  chkParentPrice->SetBounds(8, 72, 150, 20);
  chkParentPrice->SetDataSource(&dsParent);
  chkParentPrice->SetDataField("KITSPRICE");
  dxDBGridK = Grid(this, tsDetail, "dxDBGridK", &dsXRef);
  ui::TGridColumn* type = dxDBGridK->CreateColumn("ITEMORDESC", "Type");
  type->Kind = ui::TColumnKind::ckPickList;
  type->PickList = {"Descriptor", "Stock"};
  // Read-only at rest; SetTypeEditable opens the column while a new row has no reference yet.
  type->ReadOnly = true;
  ui::TGridColumn* ref = dxDBGridK->CreateColumn("REFCODE", "Reference ID");
  ref->Kind = ui::TColumnKind::ckButton;
  dxDBGridK->CreateColumn("DESCRIPT", "Description");
  dxDBGridK->CreateColumn("UOM", "UM");
  dxDBGridK->CreateColumn("XQTY", "Qty");
  dxDBGridK->OnClick = [this](ui::TComponent*) { btnDelete->SetEnabled(true); };
}

// The loaded parent record wins, then a parent just chosen for a new kit, then the descriptor the
// screen was opened with. The later two matter while qryParent is closed or found no record.
std::string TfrmDescXRefKitset::ParentId() {
  if (qryParent.Active() && !qryParent.IsEmpty()) return qryParent.FieldByName("ID").AsString();
  return !NewParent.empty() ? NewParent : DescriptorId;
}

void TfrmDescXRefKitset::SetTypeEditable(bool editable) {
  dxDBGridK->ColumnByFieldName("ITEMORDESC")->ReadOnly = !editable;
}

// Closing and reopening rereads the table. An empty ID, or one that is not in the list, puts the
// cursor on the first row.
void TfrmDescXRefKitset::OpenKitList(const std::string& positionOn) {
  qryList.Close();
  qryList.Open();
  if (positionOn.empty() || !qryList.Locate("ID", base::Variant(positionOn))) qryList.First();
}

// Parent and components are loaded with the same ID, so that the heading and the grid show one
// kit. Each query is closed before its parameter changes, as the new value takes effect on
// opening.
void TfrmDescXRefKitset::OpenParent(const std::string& id) {
  ComponentLookup->BindGridColumn(dxDBGridK->ColumnByFieldName("REFCODE"), "ITEMORDESC");
  qryParent.Close();
  qryParent.ParamByName("ID").SetAsString(id);
  qryParent.Open();
  qryXRef.Close();
  qryXRef.ParamByName("LINKCODE").SetAsString(id);
  qryXRef.Open();
}

// NewKit counts only in single-kit mode; in list mode a new parent comes from bbnAddClick instead.
void TfrmDescXRefKitset::Setup() {
  coreui::ApplyReadOnlyEditLook(*this);
  SetTypeEditable(false);
  bbnCancel->SetEnabled(false);
  if (NewKit && !ListMode) NewParent = DescriptorId;
  if (ListMode) {
    OpenKitList(DescriptorId);
    SetCaption("Sales Kits");
    pgKitset->SetActivePage(tsList);
    SetActiveControl(dxDBGridlist);
  } else {
    // With the List tab hidden the user stays on this kit, and bbnAddClick and bbnPrintListClick
    // test TabVisible to tell the modes apart.
    tsList->SetTabVisible(false);
    pgKitset->SetActivePage(tsDetail);
    OpenParent(DescriptorId);
    SetCaption("Sales Kit for " + DescriptorId);
    SetActiveControl(chkParentPrice);
  }
}

// Runs on each change of REFCODE, but acts only while the row is being edited. A type other than
// Descriptor is looked up as a stock item here; ValidateComponent rejects unknown types later.
void TfrmDescXRefKitset::ComponentPicked() {
  if (!qryXRef.Active() || !qryXRef.IsEditing()) return;
  const std::string id = qryXRef.FieldByName("REFCODE").AsString();
  if (qryXRef.FieldByName("ITEMORDESC").AsString() == "Descriptor") {
    qryXRef.FieldByName("DESCRIPT").SetAsString(TDescUtils::GetDescription(id));
    // Only the first 8 characters of a descriptor's unit are kept, so a 10-character unit loses
    // its last two, while a stock item's unit is copied whole.
    qryXRef.FieldByName("UOM").SetAsString(TDescUtils::GetUOM(id).substr(0, 8));
  } else {
    qryXRef.FieldByName("DESCRIPT").SetAsString(TItemUtils::GetDescription(id));
    qryXRef.FieldByName("UOM").SetAsString(TItemUtils::GetUOM(id));
  }
  dxDBGridK->SetFocusedColumn(dxDBGridK->ColumnByFieldName("XQTY"));
}

// Checks the row before it is posted. The type comes first because it decides which table of IDs
// the reference is checked against. Refusing a kit parent as a component, together with the
// opposite test in bbnAddClick, keeps kits one level deep.
void TfrmDescXRefKitset::ValidateComponent() {
  const std::string kind = qryXRef.FieldByName("ITEMORDESC").AsString();
  const std::string id = qryXRef.FieldByName("REFCODE").AsString();
  // Throws, so a check further down can rely on those above it having passed.
  auto fail = [this](const std::string& text) {
    if (dxDBGridK->CanFocus()) dxDBGridK->SetFocus();
    throw core::EVyxError(text);
  };
  if (kind != "Stock" && kind != "Descriptor") fail("Type is not valid - must be Stock or Descriptor.");
  if (kind == "Descriptor") {
    if (!TDescUtils::Exists(id)) fail("The Descriptor ID is not valid.");
    if (TDescUtils::IsSalesKitParent(id))
      fail(id + " is currently a Sales Kit parent." + "\r" + "\r" + "It cannot be used as a component on another Sales Kit.");
  } else {
    if (!TItemUtils::Exists(id)) fail("The Item ID is not valid.");
    // Status 1 marks an inactive stock item.
    if (TItemUtils::GetItemStatus(id) == 1) fail(id + " is inactive and cannot be added to a Sales Kit.");
  }
  // Compares the ID alone, whatever the type, so a stock item with the same code as the parent
  // descriptor is refused too.
  if (id == ParentId()) fail(id + " is the Sales Kit parent.  It cannot be a component of itself.");
}

// Returns true when nothing is being edited. The component goes first: if it fails, the parent's
// price setting is not posted and both stay in edit. If only the parent fails, the component has
// already been written.
bool TfrmDescXRefKitset::PostPending() {
  try {
    if (qryXRef.Active() && qryXRef.IsEditing()) {
      qryXRef.Post();
      // Reread the components so the written row shows as stored, and stay on it.
      const base::Variant unum = qryXRef.FieldByName("UNUM").Value();
      // UNUM is read before this close, because the row can't be found again without it.
      qryXRef.Close();
      qryXRef.ParamByName("LINKCODE").SetAsString(ParentId());
      qryXRef.Open();
      qryXRef.Locate("UNUM", unum);
      SetTypeEditable(false);
      bbnCancel->SetEnabled(false);
    }
    if (qryParent.Active() && qryParent.IsEditing()) qryParent.Post();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  return true;
}

// On the List page this chooses a parent for a new kit; on Detail it appends a component. Choosing
// a parent writes nothing, so a kit left without components never reaches the table.
void TfrmDescXRefKitset::bbnAddClick() {
  if (pgKitset->ActivePage() == tsList && tsList->TabVisible()) {
    ParentLookup->ResetCriteriaAndControls();
    if (ParentLookup->Popup() != ui::mrOk) return;
    const std::string id = ParentLookup->GetDescriptorId();
    if (id.empty()) return;
    if (TDescUtils::IsSalesKitComponent(id)) {
      core::ShowErrorBox(id + " is a component of another Sales Kit " + "and cannot be specified as a parent Sales Kit.");
      return;
    }
    if (TDescUtils::Exists(id)) {
      // Must be set before the page switch: pgKitsetChanging lets the user leave an empty list
      // because of it, and pgKitsetChange opens this ID instead of the selected row.
      NewParent = id;
      pgKitset->UserSelectPage(tsDetail);
    }
    return;
  }
  if (!PostPending()) return;
  qryXRef.Append();
  if (dxDBGridK->CanFocus()) dxDBGridK->SetFocus();
}

// On the List page all components of the selected kit go in one statement, while on Detail only
// the current component is deleted.
void TfrmDescXRefKitset::btnDeleteClick() {
  if (!PostPending()) return;
  if (pgKitset->ActivePage() == tsList) {
    if (!qryList.Active() || qryList.IsEmpty()) return;
    if (ui::MessageDlg("Delete this Sales Kit? (does not delete the descriptor, just the Sales Kit components)",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
    // The parent's id is bound as a value: a quoted identifier would not match it.
    try {
      CompanyDatabase().Execute("delete from XREFCODES  where XTYPE = 'KitSet' and LINKCODE = ?",
                        {base::Variant(qryList.FieldByName("ID").AsString())});
    } catch (const std::exception& e) {
      core::ShowErrorBox(e.what());
    }
    // Reread even after a failed delete, so that the list shows what the table really holds.
    OpenKitList({});
    return;
  }
  if (!qryXRef.Active() || qryXRef.IsEmpty()) return;
  if (ui::MessageDlg("Delete this component?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    qryXRef.Delete();
}

// Drops the component entry only; the AfterCancel handler then locks the type column and disables
// the button.
void TfrmDescXRefKitset::bbnCancelClick() {
  if (qryXRef.Active() && qryXRef.IsEditing()) qryXRef.Cancel();
}

void TfrmDescXRefKitset::bbnPrintListClick() {
  if (!PostPending()) return;
  if (pgKitset->ActivePage() == tsList && tsList->TabVisible()) {
    coreui::ShowGridOutputMenu("Sales Kits", dxDBGridlist, bbnPrintList);
    return;
  }
  // The component grid starts without a band, so one is added on the first output and only given a
  // new caption on later ones.
  if (dxDBGridK->BandCount() == 0) dxDBGridK->AddBand("");
  dxDBGridK->Bands(0).Caption = "Sales Kit components for " + edtId->Text();
  coreui::ShowGridOutputMenu("Sales Kit Components", dxDBGridK, bbnPrintList);
}

// Leaving the list needs a kit to show, either a row or a newly chosen parent. Leaving Detail
// needs the pending entries to be written.
void TfrmDescXRefKitset::pgKitsetChanging(bool& allow) {
  if (pgKitset->ActivePage() == tsList)
    allow = (qryList.Active() && !qryList.IsEmpty()) || !NewParent.empty();
  else
    allow = PostPending();
}

// On the way back to the list the order matters: ParentId reads qryParent and NewParent, so the
// list is positioned before either is cleared. Clearing NewParent makes the next visit to Detail
// follow the selected row again.
void TfrmDescXRefKitset::pgKitsetChange() {
  if (pgKitset->ActivePage() == tsDetail) {
    OpenParent(!NewParent.empty() ? NewParent : qryList.FieldByName("ID").AsString());
  } else {
    PostPending();
    OpenKitList(ParentId());
    NewParent.clear();
    qryParent.Close();
  }
  bbnCancel->SetEnabled(false);
}

void ShowSalesKitScreen(const std::string& descriptorId, bool listMode, bool newKit) {
  if (TfrmDescXRefKitset* open = KitScreen()) {
    open->Close();
    ui::Application().ProcessMessages();
    if (KitScreen()) KitScreen()->Free();
  }
  auto* screen = ui::Create<TfrmDescXRefKitset>(&ui::Application());
  KitScreen() = screen;
  // Setup reads these three fields to choose the mode and the kit, so they are assigned before it
  // runs.
  screen->DescriptorId = descriptorId;
  screen->ListMode = listMode;
  screen->NewKit = newKit;
  screen->Setup();
  screen->ShowModal();
  screen->Free();
}

void ShowSalesKitsList(const std::string& descriptorId, bool listMode) { ShowSalesKitScreen(descriptorId, listMode, false); }

}  // namespace items
