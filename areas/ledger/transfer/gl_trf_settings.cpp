/*
 * Holds the financial transfer defaults as one settings object over a GLSETUP row and lets a
 * dialog edit two of them. The object is made at the first GetGLTrfSettings call and shared by
 * later callers until FreeGLTrfSettings drops it. The dialog reloads it when hooking, copies the
 * line item ID and the folder into its edits, and copies them back just before a save. In between,
 * loading_ separates the program's own changes from the user's, and only the latter enable Save.
 */
#include "areas/ledger/transfer/gl_trf_settings.h"

#include <array>
#include <memory>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

struct TListTypeDef {
  const char* Name;
  const char* FromCaption;
};
// Indexed by TListType, so the rows must stay in the order period, month, week, day. The first
// letter of each name also serves as the stored code, so the initials must stay distinct and agree
// with ListTypeOfCode.
constexpr std::array<TListTypeDef, TGLTrfSettingsObj::ListTypeCount> kListTypes = {{
    {"Period", "From Period:"},
    {"Month", "From Month of:"},
    {"Week", "From Week of:"},
    {"Day", "From:"},
}};

// A value outside 0..3 falls back to the first row, so -1 and 4 both give "Period" and the name is
// never read past the table.
const TListTypeDef& ListTypeDef(int value) {
  return kListTypes[static_cast<size_t>(value >= 0 && value < TGLTrfSettingsObj::ListTypeCount ? value : 0)];
}

// Hands out the pointer itself by reference, so that GetGLTrfSettings can fill it and
// FreeGLTrfSettings can empty it.
std::unique_ptr<TGLTrfSettingsObj>& GLTrfSettingsInstance() {
  static std::unique_ptr<TGLTrfSettingsObj> instance;
  return instance;
}

}  // namespace

// Ties each column index of the enum to its GLSETUP column; the rest of the code reads and writes
// by index.
void TGLTrfSettingsObj::DefineColumns() {
  DefineColumnAt(colArLineItemId, "AR_TRANSFER_LINEITEMID", std::string("xxx"));
  DefineColumnAt(colArInclAddr, "AR_TRANSFER_INCLADDR", std::string("F"));
  DefineColumnAt(colApInclAddr, "AP_TRANSFER_INCLADDR", std::string("F"));
  DefineColumnAt(colDrCrMethod, "GL_TRANSFER_DRCRMETHOD", std::string("T"));
  DefineColumnAt(colFilePath, "FINTRANS_FILEPATH", std::string());
}

std::string TGLTrfSettingsObj::ListTypeName(int value) { return ListTypeDef(value).Name; }

// The inverse of ListTypeOfCode: ltWeek gives "W", and "W" gives ltWeek again.
std::string TGLTrfSettingsObj::ListTypeCode(int value) { return std::string(1, ListTypeDef(value).Name[0]); }

// The comparison is exact, so a small "m", a whole word such as "Month" and an empty string all
// end up as ltPeriod.
int TGLTrfSettingsObj::ListTypeOfCode(const std::string& letter) {
  if (letter == "M") return ltMonth;
  if (letter == "W") return ltWeek;
  if (letter == "D") return ltDay;
  return ltPeriod;
}

std::string TGLTrfSettingsObj::ListTypeFromCaption(int value) { return ListTypeDef(value).FromCaption; }

void TGLTrfSettingsObj::FillListTypes(db::TMemData& dataSet, const std::string& codeField,
                                      const std::string& nameField) {
  dataSet.Close();
  if (!dataSet.FieldDefs.Find(codeField)) dataSet.FieldDefs.Add(codeField, db::TFieldType::ftString, 1);
  if (!dataSet.FieldDefs.Find(nameField)) dataSet.FieldDefs.Add(nameField, db::TFieldType::ftString, 10);
  dataSet.CreateDataSet();
  // Emptied before the rows are added, so that a second call on the same table does not list the
  // types twice.
  dataSet.EmptyTable();
  for (int value = 0; value < ListTypeCount; ++value) {
    dataSet.Append();
    dataSet.FieldByName(codeField).SetAsString(ListTypeCode(value));
    dataSet.FieldByName(nameField).SetAsString(ListTypeName(value));
    dataSet.Post();
  }
  // Leaves the first type, Period, as the current row instead of the last one appended.
  dataSet.First();
}

std::string TGLTrfSettingsObj::TransferFolder() const { return base::Trim(GetColumnString(colFilePath)); }

std::string TGLTrfSettingsObj::TransferFile(const std::string& name) const {
  return core::TVyxUtils::JoinPath(TransferFolder(), name);
}

TGLTrfSettingsObj& GetGLTrfSettings() {
  core::CreateSettingsInstance(GLTrfSettingsInstance());
  return *GLTrfSettingsInstance();
}

void FreeGLTrfSettings() { GLTrfSettingsInstance().reset(); }

// ---- the dialog

TfrmGLTransferSettings::TfrmGLTransferSettings(ui::TComponent* owner)
    : coreui::TOneRowSettingsForm(owner), mdListTypes("mdListTypes") {
  SetName("frmGLTransferSettings");
  SetCaption("Financial Transfer Defaults");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 420, 215);

  GroupBoxAR = new ui::TGroupBox(this);
  GroupBoxAR->SetName("GroupBoxAR");
  GroupBoxAR->SetParent(this);
  GroupBoxAR->SetCaption(" AR Invoice Transfer ");
  GroupBoxAR->SetBounds(8, 8, 396, 56);
  lblLineItemID = coreui::MakeLabel(this, GroupBoxAR, "lblLineItemID", "AR Invoice Line Item ID", 12, 24, 140);
  edtARInvoiceLineItemID = new ui::TEdit(this);
  edtARInvoiceLineItemID->SetName("edtARInvoiceLineItemID");
  edtARInvoiceLineItemID->SetParent(GroupBoxAR);
  edtARInvoiceLineItemID->SetBounds(160, 20, 220, 22);
  edtARInvoiceLineItemID->SetMaxLength(30);

  GroupBoxAll = new ui::TGroupBox(this);
  GroupBoxAll->SetName("GroupBoxAll");
  GroupBoxAll->SetParent(this);
  GroupBoxAll->SetCaption(" All Transfers");
  GroupBoxAll->SetBounds(8, 72, 396, 56);
  lblFilePath = coreui::MakeLabel(this, GroupBoxAll, "lblFilePath", "Output File Location", 12, 24, 140);
  dxButtonEditFILEPATH = new ui::TButtonEdit(this);
  dxButtonEditFILEPATH->SetName("dxButtonEditFILEPATH");
  dxButtonEditFILEPATH->SetParent(GroupBoxAll);
  dxButtonEditFILEPATH->SetBounds(160, 20, 220, 22);
  dxButtonEditFILEPATH->SetMaxLength(254);

  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 236, 142, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 324, 142, 80);
  btnCancel->SetCancel(true);

  edtARInvoiceLineItemID->OnChange = [this](ui::TComponent*) { editChange(); };
  dxButtonEditFILEPATH->OnChange = [this](ui::TComponent*) { editChange(); };
  dxButtonEditFILEPATH->OnButtonClick = [this](ui::TComponent*, int) { dxButtonEditFILEPATHButtonClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

void TfrmGLTransferSettings::HookSettingsObj() {
  // The transfer screens save their options through objects of their own; the program-wide copy is read
  // again so that saving here does not put their earlier values back.
  TGLTrfSettingsObj& settings = GetGLTrfSettings();
  // SettingsHooked reads this flag to decide whether Save starts enabled, so a value left from an
  // earlier load must not survive into this one.
  settings.NewRowAppended = false;
  settings.Load();
  TOneRowSettingsForm::HookSettingsObj();
}

void TfrmGLTransferSettings::SettingsHooked() {
  TGLTrfSettingsObj::FillListTypes(mdListTypes, "CODE", "DESCR");
  TGLTrfSettingsObj& settings = GetGLTrfSettings();
  // Setting the texts can fire OnChange; while loading_ is set, editChange and
  // SettingsFieldChanged ignore it, so filling the dialog does not count as an edit.
  loading_ = true;
  edtARInvoiceLineItemID->SetText(settings.GetColumnString(TGLTrfSettingsObj::colArLineItemId));
  dxButtonEditFILEPATH->SetText(settings.GetColumnString(TGLTrfSettingsObj::colFilePath));
  loading_ = false;
  // Under any other configuration the line item ID is hidden, but its edit is still filled and
  // BeforeSaveSettings writes the same text back.
  GroupBoxAR->SetVisible(core::GetLedgerSettings().GetAccountingConfig() == 0);
  // With a newly appended row Save is enabled at once, so the row can be saved without an edit
  // first.
  SetSaveEnabled(settings.NewRowAppended);
}

void TfrmGLTransferSettings::SettingsFieldChanged(db::TField&) {
  if (!loading_) SetSaveEnabled(true);
}

void TfrmGLTransferSettings::BeforeSaveSettings() {
  TGLTrfSettingsObj& settings = GetGLTrfSettings();
  // Writing the columns may report field changes, which must not be taken for edits by the user.
  loading_ = true;
  settings.SetColumnString(TGLTrfSettingsObj::colArLineItemId, edtARInvoiceLineItemID->Text());
  settings.SetColumnString(TGLTrfSettingsObj::colFilePath, dxButtonEditFILEPATH->Text());
  loading_ = false;
}

// The caption follows the state: "Cancel" while there is something to save, "Close" when leaving
// drops nothing.
void TfrmGLTransferSettings::SetSaveEnabled(bool enabled) {
  btnSave->SetEnabled(enabled);
  btnCancel->SetCaption(enabled ? "&Cancel" : "&Close");
}

void TfrmGLTransferSettings::editChange() {
  if (!loading_) SetSaveEnabled(true);
}

void TfrmGLTransferSettings::btnSaveClick() {
  // When SaveSettings returns false the button stays enabled, so the user can correct the entry
  // and save again.
  if (SaveSettings()) SetSaveEnabled(false);
}

void TfrmGLTransferSettings::btnCancelClick() { Close(); }

void TfrmGLTransferSettings::dxButtonEditFILEPATHButtonClick() {
  std::string programFolder = os::ProgramFolder();
  // Strips trailing separators of either kind, so "C:\Vyx\" becomes "C:\Vyx"; the size test keeps
  // a lone "/" from becoming empty.
  while (programFolder.size() > 1 && (programFolder.back() == '/' || programFolder.back() == '\\'))
    programFolder.pop_back();
  std::string folder;
  if (!core::TVyxUtils::BrowseForFolder("Select the Output File Location", dxButtonEditFILEPATH->Text(),
                                        core::TVyxUtils::AddTrailingBackslash(programFolder), folder))
    return;
  dxButtonEditFILEPATH->SetText(folder);
  if (folder.compare(0, programFolder.size(), programFolder) != 0) {
    ui::ErrorBox("Error: The selected folder must be part of the main Vyx Manufacturing folder.");
    dxButtonEditFILEPATH->SetText("");
  }
}

void ShowGLTransferSettings() { coreui::ShowSettingsDialog<TfrmGLTransferSettings>(); }

}  // namespace ledger
