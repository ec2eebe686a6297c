// The asset screen's line pages (characteristics, contract links, documents, purchase authorisations), its
// usage entry boxes and its picture.
#include "areas/service/asset_screen.h"
#include "areas/service/service_docs.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"
#include "platform/ui/model/dialogs.h"

namespace service {

namespace {

// The grid is owned by the form passed as owner and shown inside parent. The source may be null:
// the document grid is made without one and gets it later in RefreshDocumentList.
ui::TDBGrid* LineGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource* source,
                      ui::TAlign align) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  grid->SetDataSource(source);
  return grid;
}

// The column's name joins the grid's name and the field, so a field shown in two grids gets two
// names: CONTRACTID becomes colgrdContractsCONTRACTID in one and colgrdAuthorisationsCONTRACTID in
// the other. The column is returned so that the caller can set its kind or make it read-only.
ui::TGridColumn* LineColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption, bool shown,
                            int width = 100) {
  ui::TGridColumn* column = grid->CreateColumn(field, caption, "col" + grid->Name() + field);
  column->SetVisible(shown);
  column->SetWidth(width);
  return column;
}

// The first column of every row of the statement, in its order.
std::vector<std::string> ColumnValues(const std::string& sql, const core::TSqlParams& params = {}) {
  std::vector<std::string> values;
  for (auto q = core::OpenRoutineQuery(sql, params); !q->Eof(); q->Next()) values.push_back(q->Fields(0).AsString());
  return values;
}

// Text made up of spaces counts as blank too, so a line cannot be kept by typing a space into its
// key column.
bool BlankText(const db::TField& field) { return base::Trim(field.AsString()).empty(); }

}  // namespace

// Lays out the page and hooks up the two line queries. It reads the data sources and their data
// sets while it runs, so the constructor has to create those before calling it.
void TfrmAsset::BuildAdditionalPage() {
  pcAdditional = coreui::MakePageControl(this, tsAdditional, "pcAdditional");
  tsAddMain = pcAdditional->AddPage("Main", "tsAddMain");
  tsAddDocuments = pcAdditional->AddPage("Documents", "tsAddDocuments");

  gbAddFields = ui::Create<ui::TGroupBox>(this);
  gbAddFields->SetName("gbAddFields");
  gbAddFields->SetCaption("Additional Fields");
  gbAddFields->SetParent(tsAddMain);
  gbAddFields->SetAlign(ui::TAlign::alBottom);
  gbAddFields->SetHeight(200);
  auto* characteristics = coreui::MakePanel(this, tsAddMain, "pnlCharacteristics", ui::TAlign::alLeft, 380);
  coreui::MakePanel(this, characteristics, "pnlCharCaption", ui::TAlign::alTop, 22)->SetCaption("Characteristics");
  grdCharacteristics = LineGrid(this, characteristics, "grdCharacteristics", dsCharacteristics.get(), ui::TAlign::alClient);
  // The pick lists of both grids stay empty here; OpenLines fills them when the page is shown.
  LineColumn(grdCharacteristics, "UDFNAME", "Characteristic", true, 160)->Kind = ui::TColumnKind::ckPickList;
  LineColumn(grdCharacteristics, "UDFVALUE", "Value", true, 190);
  auto* contracts = coreui::MakePanel(this, tsAddMain, "pnlContracts", ui::TAlign::alClient, 0);
  coreui::MakePanel(this, contracts, "pnlContractCaption", ui::TAlign::alTop, 22)->SetCaption("Contracts");
  grdContracts = LineGrid(this, contracts, "grdContracts", dsContracts.get(), ui::TAlign::alClient);
  LineColumn(grdContracts, "ASSETID", "Asset ID", false);
  LineColumn(grdContracts, "CONTRACTID", "Contract ID", true, 110)->Kind = ui::TColumnKind::ckPickList;
  // Description and dates are read-only because the contract's OnChange handler below fills them
  // from the CONTRACT table.
  LineColumn(grdContracts, "DESCRIPT", "Description", true, 180)->ReadOnly = true;
  LineColumn(grdContracts, "START", "Start Date", true, 90)->ReadOnly = true;
  LineColumn(grdContracts, "EXPIRY", "Expiry Date", true, 90)->ReadOnly = true;

  auto* docButtons = coreui::MakePanel(this, tsAddDocuments, "pnlDocButtons", ui::TAlign::alTop, 34);
  btnAddEditDoc = coreui::MakeButton(this, docButtons, "btnAddEditDoc", "Add / Edit Attached Documents", "", 8, 5, 200);
  btnViewDoc = coreui::MakeButton(this, docButtons, "btnViewDoc", "View Attached Document", "", 214, 5, 170);
  btnAddEditDoc->OnClick = [this](ui::TComponent*) { btnAddEditDocClick(); };
  // DocList does not exist yet at this point of the constructor. The handler reads the member when
  // the button is clicked, by which time it has been set.
  btnViewDoc->OnClick = [this](ui::TComponent*) { DocList->ViewDocument(); };
  // No source can be given yet, since the document list comes from DocList; RefreshDocumentList
  // connects the grid.
  grdDocuments = LineGrid(this, tsAddDocuments, "grdDocuments", nullptr, ui::TAlign::alClient);
  grdDocuments->ReadOnly = true;
  grdDocuments->AddBand("Document List");
  grdDocuments->OnDblClick = [this](ui::TComponent*) { DocList->ViewDocument(); };

  // Entering a grid records it in lastLineGrid_, from which the delete button learns which kind of
  // line is meant. Leaving a grid posts its pending line and shows the error if that fails.
  for (ui::TDBGrid* grid : {grdCharacteristics, grdContracts}) {
    grid->OnEnter = [this, grid](ui::TComponent*) { lastLineGrid_ = grid; };
    // The data set is looked up once and captured, so replacing the source's data set later would
    // leave this handler posting the old one.
    db::TDataSet* data = grid->DataSource()->DataSet();
    grid->OnExit = [data](ui::TComponent*) { coreui::PostShowingError(*data); };
  }

  // The asset and the unique number are filled in as soon as the line is added, so the user types
  // just the characteristic and its value.
  qryCharacteristics->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("ASSETID").SetAsString(CurrentId());
    data.FieldByName("UNIQNO").SetAsFloat(shell::GetNextUniqueNo());
  };
  // Reopening rereads the asset's characteristics in their UNIQNO order; the ID parameter set by
  // OpenLines is still in place.
  qryCharacteristics->AfterPost = [this](db::TDataSet&) {
    qryCharacteristics->Close();
    qryCharacteristics->Open();
    UpdateControls();
  };
  qryContracts->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("ASSETCONTRACT_ID").SetAsLargeInt(static_cast<int64_t>(core::TDBUtils::GetNextRefNo()));
    data.FieldByName("ASSETID").SetAsString(CurrentId());
  };
  // The handlers hang on the CONTRACTID field rather than on the query, and are set again after
  // each open because OpenLines closes and reopens the query for the asset shown.
  qryContracts->AfterOpen = [this](db::TDataSet& data) {
    db::TField& contract = data.FieldByName("CONTRACTID");
    // Refuses a contract that is already linked to this asset. The line's own ASSETCONTRACT_ID is
    // left out of the search, so validating a saved line again does not find the line itself. A
    // blank contract passes here and is dealt with when the line is posted.
    contract.OnValidate = [this, &data](db::TField& field) {
      const std::string id = base::Trim(field.AsString());
      if (id.empty()) return;
      if (core::RoutineHasRow("select first 1 1 from ASSETCONTRACT where ASSETID = :A and CONTRACTID = :C and "
                              "ASSETCONTRACT_ID <> :ROWID",
                              {{"A", base::Variant(CurrentId())},
                               {"C", base::Variant(id)},
                               {"ROWID", base::Variant(data.FieldByName("ASSETCONTRACT_ID").AsFloat())}}))
        throw core::EVyxError("This Contract already exists");
    };
    contract.OnChange = [&data](db::TField& field) {
      const std::string id = base::Trim(field.AsString());
      // These stay empty when the contract is blank or not found, so the description and dates of
      // the contract chosen before are wiped rather than left beside the new one.
      base::Variant description, start, expiry;
      if (!id.empty()) {
        auto q = core::OpenRoutineQuery("select DESCRIPION, STARTDATE, STOPDATE from CONTRACT where CONTRACTID = :C",
                                        {{"C", base::Variant(id)}});
        if (!q->Eof()) {
          description = q->Fields(0).Value();
          start = q->Fields(1).Value();
          expiry = q->Fields(2).Value();
        }
      }
      data.FieldByName("DESCRIPT").SetValue(description);
      data.FieldByName("START").SetValue(start);
      data.FieldByName("EXPIRY").SetValue(expiry);
    };
  };
  // A contract made of spaces becomes null before it is stored. The AfterPost handler then finds
  // it blank and deletes the line.
  qryContracts->BeforePost = [](db::TDataSet& data) {
    if (BlankText(data.FieldByName("CONTRACTID"))) data.FieldByName("CONTRACTID").Clear();
  };
  // A link saved without its contract is removed again rather than kept blank.
  qryContracts->AfterPost = [this](db::TDataSet& data) {
    if (BlankText(data.FieldByName("CONTRACTID"))) data.Delete();
    UpdateControls();
  };
}

// Builds the grid and its handlers. The contract, event and supplier pick lists depend on the
// current asset or on other tables, so LoadAuthorisationLookups fills them when the page is shown.
void TfrmAsset::BuildAuthorizationsPage() {
  grdAuthorisations = LineGrid(this, tsAuthorizations, "grdAuthorisations", dsAuthorisations.get(), ui::TAlign::alClient);
  grdAuthorisations->AddBand("Authorisations");
  LineColumn(grdAuthorisations, "UNIQUENO", "Unique No", false);
  LineColumn(grdAuthorisations, "ASSETID", "Asset ID", false);
  LineColumn(grdAuthorisations, "REFID", "Reference", true, 120);
  LineColumn(grdAuthorisations, "CONTRACTID", "Contract", true, 110)->Kind = ui::TColumnKind::ckPickList;
  LineColumn(grdAuthorisations, "EVENTID", "Event", true, 110)->Kind = ui::TColumnKind::ckPickList;
  LineColumn(grdAuthorisations, "SUPPLIER", "Supplier", true, 170)->Kind = ui::TColumnKind::ckPickList;
  LineColumn(grdAuthorisations, "CURVALUE", "Value", true, 90);
  LineColumn(grdAuthorisations, "NOTES", "Notes", true, 200);
  LineColumn(grdAuthorisations, "PONUM", "PO Ref", true, 90);
  // Leaving the grid posts the pending line, as on the Additional page. The grid is not recorded
  // in lastLineGrid_, because it is the one line grid on its page.
  grdAuthorisations->OnExit = [this](ui::TComponent*) { coreui::PostShowingError(*qryAuthorisations); };
  qryAuthorisations->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("UNIQUENO").SetAsFloat(shell::GetNextUniqueNo());
    data.FieldByName("ASSETID").SetAsString(CurrentId());
  };
  // An authorisation saved without its reference is removed again rather than kept blank.
  qryAuthorisations->AfterPost = [this](db::TDataSet& data) {
    if (BlankText(data.FieldByName("REFID"))) data.Delete();
    UpdateControls();
  };
}

// Points the line queries at the current asset. pcMainChange calls it after PositionAsset, so
// CurrentId already gives the asset that the other pages show.
void TfrmAsset::OpenLines() {
  const base::Variant id(CurrentId());
  for (db::TQuery* q : {qryCharacteristics.get(), qryCatalogs.get(), qryContracts.get()}) {
    // An edit still pending here is dropped, not saved. On a normal page change pcMainChanging has
    // posted the lines before this runs.
    if (q->IsEditing()) q->Cancel();
    q->Close();
    q->ParamByName("ID").Value = id;
    q->Open();
  }
  // Read again on each showing of the page, so characteristics and contracts added in the meantime
  // can be chosen.
  grdCharacteristics->ColumnByFieldName("UDFNAME")->PickList =
      ColumnValues("select CHARNAME from ASSETCHAR order by CHARNAME");
  grdContracts->ColumnByFieldName("CONTRACTID")->PickList =
      ColumnValues("select CONTRACTID from CONTRACT order by CONTRACTID");
  RefreshDocumentList();
}

// Fills the pick lists and then opens the authorisations. Events come from the asset's own events
// and contracts from those linked to it on the Additional page, while the suppliers are not
// narrowed by asset.
void TfrmAsset::LoadAuthorisationLookups() {
  const base::Variant id(CurrentId());
  qryEvents->Close();
  qryEvents->ParamByName("ID").Value = id;
  qryEvents->Open();
  std::vector<std::string> events;
  for (qryEvents->First(); !qryEvents->Eof(); qryEvents->Next()) events.push_back(qryEvents->Fields(0).AsString());
  grdAuthorisations->ColumnByFieldName("EVENTID")->PickList = events;
  grdAuthorisations->ColumnByFieldName("CONTRACTID")->PickList = ColumnValues(
      "select CONTRACTID from ASSETCONTRACT where ASSETID = :A and CONTRACTID is not null order by CONTRACTID", {{"A", id}});
  grdAuthorisations->ColumnByFieldName("SUPPLIER")->PickList =
      ColumnValues("select SUPPNAME from SUPPLIER order by SUPPNAME");
  // A line still being edited is cancelled before the query moves to another asset. Its rows are
  // opened last, when the pick lists are ready.
  if (qryAuthorisations->IsEditing()) qryAuthorisations->Cancel();
  qryAuthorisations->Close();
  qryAuthorisations->ParamByName("ID").Value = id;
  qryAuthorisations->Open();
}

// Connects the grid to DocList's query, then gives the list the current asset as its key and sets
// up the columns. Run when the Additional page is shown and again after the document screen has
// been called.
void TfrmAsset::RefreshDocumentList() {
  dsDocuments->SetDataSet(&DocList->GetListQuery());
  grdDocuments->SetDataSource(dsDocuments.get());
  DocList->SetRecordKey(CurrentId());
  DocList->ApplySummaryColumns(*grdDocuments);
}

void TfrmAsset::btnAddEditDocClick() {
  // The edit box is tested rather than the remembered asset, so a new asset whose ID has not been
  // typed yet gets no documents.
  if (base::Trim(edtAssetID->Text()).empty()) {
    ui::MessageDlg("A Service ID is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  TfrmAssetDoc::ShowForAsset(CurrentId());
  RefreshDocumentList();
}

// On the Authorizations page there is one kind of line, so it is added at once. The Additional
// page has two, so a menu below the button asks which grid gets the new line.
void TfrmAsset::btnAddEventClick() {
  ui::TTabSheet* page = pcMain->ActivePage();
  if (page == tsAuthorizations) {
    qryAuthorisations->Append();
    return;
  }
  if (page != tsAdditional) return;
  // A half-finished line that cannot be posted stops here, before the menu could start another.
  if (!PostLines()) return;
  coreui::TNewRecordOptions options;
  options.Captions[0] = "Characteristics";
  options.Controls[0] = grdCharacteristics;
  options.Captions[1] = "Service Contracts";
  options.Controls[1] = grdContracts;
  coreui::TdmModule& module = coreui::DmModule();
  if (module.BuildNewRecordMenu(options, *this)) coreui::PopupMenuBelowControl(btnAddEvent, module.PopupMenu);
}

// Posts contracts, characteristics and authorisations in that order and stops at the first that
// fails, leaving the later ones unposted. Page changes, adding a line and closing the screen go on
// only when this returns true.
bool TfrmAsset::PostLines() {
  return coreui::PostShowingError(*qryContracts) && coreui::PostShowingError(*qryCharacteristics) &&
         coreui::PostShowingError(*qryAuthorisations);
}

// ---- usage counters

void TfrmAsset::ApplyUsageEntry(ui::TEdit& box, TUsageMode mode, bool usage) {
  const std::string text = base::Trim(box.Text());
  // Tabbing through an empty box changes nothing, which is why the handler can run on every exit.
  if (text.empty()) return;
  // Throws when the text is not a number, so nothing is changed and the text stays in the box to
  // be corrected.
  const double value = ParseUsageNumber(text);
  // Needs an open record: either one being edited, which includes a new asset, or a stored one.
  if (!qryAsset->Active() || (!qryAsset->IsEditing() && qryAsset->IsEmpty())) return;
  db::TField& counter = qryAsset->FieldByName(usage ? "CURRTUSE" : "CURRITEM");
  // Both amounts have two decimals; so has their sum, without the rounding error of the addition.
  const double result = mode == TUsageMode::umAdd ? core::RoundTo2Decimals(counter.AsFloat() + value) : value;
  // An added amount may be negative as long as the counter does not fall below zero: with 10 in
  // the counter, -4 gives 6, while -12.5 would give -2.5 and is refused with the box left as
  // typed.
  if (result < 0) {
    const char* warning =
        mode == TUsageMode::umAdd
            ? (usage ? "This will cause current usage to be negative - which is not allowed"
                     : "This will cause the current Item to be negative - Which is not allowed")
            : (usage ? "The new Cumulative Usage can not be a negative value" : "The new Cumulative Item can not be a negative value");
    ui::MessageDlg(warning, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!qryAsset->IsEditing()) qryAsset->Edit();
  counter.SetAsFloat(result);
  // The assets below get the typed amount, not this asset's result: adding 5 raises each of them
  // by 5, and setting 100 makes each of them 100. The counter that was not entered is passed as
  // nullopt and stays untouched.
  const std::optional<double> amount = value;
  PropagateUsage(CurrentId(), mode, usage ? amount : std::nullopt, usage ? std::nullopt : amount);
  // An emptied box makes the next exit do nothing; otherwise passing through it again would add
  // the same amount twice.
  box.Clear();
}

// The two Add boxes raise or lower a counter by the amount typed, and the two New boxes replace
// it.
void TfrmAsset::edtAddUsageExit() { ApplyUsageEntry(*edtAddUsage, TUsageMode::umAdd, true); }
void TfrmAsset::edtAddItemExit() { ApplyUsageEntry(*edtAddItem, TUsageMode::umAdd, false); }
void TfrmAsset::edtNewUsageExit() { ApplyUsageEntry(*edtNewUsage, TUsageMode::umSet, true); }
void TfrmAsset::edtNewItemExit() { ApplyUsageEntry(*edtNewItem, TUsageMode::umSet, false); }

// ---- picture

void TfrmAsset::ShowPicture() {
  // Cleared first, so that a missing file does not leave the previous asset's picture on the
  // screen.
  imgAsset->ClearPicture();
  // A new asset counts as shown while it is being edited, even though it has no stored row yet.
  const bool shown = qryAsset->Active() && (qryAsset->IsEditing() || !qryAsset->IsEmpty());
  const std::string picture = shown ? qryAsset->FieldByName("PICTURE").AsString() : std::string();
  // The hint depends on the stored path, not on the file: when a path is stored but its file is
  // gone, neither hint nor picture is shown.
  lblPictureHint->SetVisible(base::Trim(picture).empty());
  const std::string file = core::ExpandTemplatePath(picture);
  if (file.empty() || !os::FileExists(file)) return;
  try {
    imgAsset->LoadFromFile(file);
  } catch (const std::exception& e) {
    imgAsset->ClearPicture();
    ui::MessageDlg(std::string("Asset image failed to load due to the following error\r") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

void TfrmAsset::LoadPictureClick() {
  if (!qryAsset->Active() || (!qryAsset->IsEditing() && qryAsset->IsEmpty())) return;
  // The path on record is kept unless the chosen file really loads, so a file that cannot be read
  // does not replace it.
  std::string stored = core::ExpandTemplatePath(qryAsset->FieldByName("PICTURE").AsString());
  ui::TOpenDialog dialog(nullptr);
  dialog.Title = "Asset Image";
  dialog.Filter = "All Images|*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.ico;*.emf;*.wmf|All Files (*.*)|*.*";
  if (dialog.Execute()) {
    try {
      imgAsset->LoadFromFile(dialog.FileName);
      stored = dialog.FileName;
      lblPictureHint->SetVisible(false);
    } catch (const std::exception& e) {
      ui::MessageDlg(std::string("Item image failed to load due to the following error\r") + e.what(),
                     ui::TMsgDlgType::mtError, ui::mbOK);
    }
  }
  if (!qryAsset->IsEditing()) qryAsset->Edit();
  qryAsset->FieldByName("PICTURE").SetAsString(stored);
  coreui::PostShowingError(*qryAsset);
}

void TfrmAsset::ClearPictureClick() {
  if (!qryAsset->Active() || (!qryAsset->IsEditing() && qryAsset->IsEmpty())) return;
  if (!qryAsset->IsEditing()) qryAsset->Edit();
  qryAsset->FieldByName("PICTURE").SetAsString("");
  // A new asset is left unposted, since its required fields may still be blank and
  // qryAssetBeforePost would refuse it. The emptied path is then saved with the rest of the
  // record.
  if (qryAsset->State() != db::TDataSetState::dsInsert) coreui::PostShowingError(*qryAsset);
  imgAsset->ClearPicture();
  lblPictureHint->SetVisible(true);
}

}  // namespace service
