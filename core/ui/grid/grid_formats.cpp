#include "core/ui/grid/grid_formats.h"

#include <algorithm>

#include "core/data/modules/vyx_error.h"
#include "core/data/registry/vyx_regi_grants.h"
#include "core/data/registry/vyx_regi_values.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/grid_output.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

// ---- TRegiPropsGridOutput -------------------------------------------------------------------------

const base::TClassInfo& TRegiPropsGridOutput::StaticClassInfo() {
  static const base::TClassInfo info = [] {
    base::TClassInfo i{"TRegiPropsGridOutput", &core::TVyxRegiProps::StaticClassInfo(), {},
                       [] { return std::make_unique<TRegiPropsGridOutput>(); }};
    base::TPropListBuilder<TRegiPropsGridOutput>(i)
        .Obj("GridSettings", &TRegiPropsGridOutput::GridSettings)
        .Obj("ReportSettings", &TRegiPropsGridOutput::ReportSettings);
    return i;
  }();
  return info;
}

void TRegiPropsGridOutput::CopyFrom(const base::TPersistent* source) {
  if (auto* view = dynamic_cast<const TGridOutputView*>(source)) {
    CopyFrom(view->GridView());
    CopyFrom(view->LinkView());
  } else if (dynamic_cast<const core::TDxGridLive*>(source)) {
    CreateOnDemand(GridSettings)->SetUseNameFilter(UseNameFilter());
    GridSettings->CopyFrom(source);
  } else if (dynamic_cast<const TGridReportLinkLive*>(source)) {
    CreateOnDemand(ReportSettings)->SetUseNameFilter(UseNameFilter());
    ReportSettings->CopyFrom(source);
  } else {
    core::TVyxRegiProps::CopyFrom(source);
  }
}

void TRegiPropsGridOutput::CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const {
  if (auto* view = dynamic_cast<TGridOutputView*>(dest)) {
    CopyToFiltered(view->GridView(), useNameFilter);
    CopyToFiltered(view->LinkView(), useNameFilter);
  } else if (dynamic_cast<core::TDxGridLive*>(dest)) {
    if (GridSettings) GridSettings->CopyToFiltered(dest, useNameFilter);
  } else if (dynamic_cast<TGridReportLinkLive*>(dest)) {
    if (ReportSettings) ReportSettings->CopyToFiltered(dest, useNameFilter);
  } else {
    core::TVyxRegiProps::CopyToFiltered(dest, useNameFilter);
  }
}

// ---- TRegiKeyDefaultFormat ------------------------------------------------------------------------

namespace {
constexpr const char* kDefaultValueName = "DEFAULT_GRID_FORMAT";
}

void TRegiKeyDefaultFormat::Clear() {
  core::TRegiKeyOneGrant::Clear();
  defaultFormatName_.clear();
}

bool TRegiKeyDefaultFormat::LoadDefault(const std::string& defaultsPath) {
  Clear();
  std::string name;
  if (LoadByPathForCurrentUser(defaultsPath, false))
    if (core::TVyxRegiValTxt* value = FindTxt(kDefaultValueName)) name = base::Trim(value->Text());
  if (name.empty()) {
    Clear();
    return false;
  }
  defaultFormatName_ = name;
  return true;
}

void TRegiKeyDefaultFormat::SetDefault(const std::string& defaultsPath, const std::string& name) {
  Clear();
  if (LoadByPathForCurrentUser(defaultsPath, true)) {
    SetText(kDefaultValueName, name);
    Save();
  }
  defaultFormatName_ = name;
}

void TRegiKeyDefaultFormat::ClearDefault(const std::string& defaultsPath) {
  Clear();
  if (LoadByPathForCurrentUser(defaultsPath, true) && DeleteValueByName(kDefaultValueName)) Save();
  defaultFormatName_.clear();
}

// ---- TNameSysDlg ----------------------------------------------------------------------------------

TNameSysDlg::TNameSysDlg(ui::TComponent* owner) : TVyxUpprStrDlg(owner) {
  chkSystem = new ui::TCheckBox(this);
  chkSystem->SetName("chkSystem");
  chkSystem->SetParent(this);
  chkSystem->SetCaption("System Default");
  chkSystem->SetBounds(0, 0, 120, 17);
  ArrangeControls();
}

void TNameSysDlg::ArrangeControls() {
  TVyxUpprStrDlg::ArrangeControls();
  if (!chkSystem) return;
  chkSystem->SetLeft(Editor->Left());
  chkSystem->SetTop(Editor->Top() + Editor->Height() + 2);
  // The height first: the buttons keep their distance to the bottom edge when it moves.
  const int okTop = chkSystem->Top() + chkSystem->Height() + 5;
  SetClientHeight(okTop + btnOk->Height() * 3 / 2);
  btnOk->SetTop(okTop);
  btnCancel->SetTop(okTop);
}

ui::TModalResult TNameSysDlg::Execute(std::string& name, bool& isSystem) {
  ui::TOwned<TNameSysDlg> dlg(ui::Create<TNameSysDlg>(&ui::Application()));
  dlg->SetCaption("Save Grid Format");
  dlg->SetPrompt("Save Format As");
  dlg->SetMaxLength(50);
  dlg->SetText(name);
  dlg->chkSystem->SetChecked(isSystem);
  const ui::TModalResult result = dlg->ShowModal();
  if (result == ui::mrOk) {
    name = dlg->Text();
    isSystem = dlg->chkSystem->Checked();
  }
  return result;
}

// ---- the format actions of the output window --------------------------------------------------------

namespace {

core::TRegiPropsInfo InfoOfGrant(const core::TVyxRegiGrant& grant, const std::string& formatsPath) {
  core::TRegiPropsInfo info;
  info.ParentPath = formatsPath;
  if (core::TVyxRegiKey* key = grant.GetGrants() ? grant.GetGrants()->Key() : nullptr) {
    info.KeyID = key->KeyID();
    info.ParentID = key->KeyInfo().ParentID;
    info.KeyName = key->KeyInfo().KeyName;
  }
  info.DBRegID = grant.Info().DBRegID;
  info.UserID = grant.Info().UserID;
  return info;
}

std::string QuotedName(const std::string& name) { return "'" + name + "'"; }

}  // namespace

const std::string& TFrmGridBaseOutput::DefaultFormatName() const { return defaultKey_->DefaultFormatName(); }

std::string TFrmGridBaseOutput::GetFormatsKeyPath() {
  return "\\" + core::JoinRegistryPath(getRegiBasePath(), getRegiGridPath());
}

// Each grid keeps its own default, so that opening another grid of the screen never finds the name missing
// among its formats and deletes it.
std::string TFrmGridBaseOutput::GetDefaultsKeyPath() {
  return "\\" + core::JoinRegistryPath(core::JoinRegistryPath(getRegiBasePath(), "DEFAULTS"), getRegiGridPath());
}

std::string TFrmGridBaseOutput::GetFormDefaultsKeyPath() {
  return "\\" + core::JoinRegistryPath(getRegiBasePath(), "DEFAULTS");
}

std::unique_ptr<TRegiPropsGridOutput> TFrmGridBaseOutput::CreateFormatProps() {
  return std::make_unique<TRegiPropsGridOutput>();
}

void TFrmGridBaseOutput::CaptureInitialFormat() {
  if (!initialFormat_) return;
  initialFormat_->SetUseNameFilter(false);
  TGridOutputView view(*this);
  initialFormat_->CopyFrom(&view);
}

void TFrmGridBaseOutput::RefreshFormatLists() {
  loadPicker_->Reset();
  savePicker_->Reset();
  deletePicker_->Reset();
  loadPicker_->Tag = 0;
  const std::string path = GetFormatsKeyPath();
  if (!path.empty()) loadPicker_->LoadByPath(path, false);
}

bool TFrmGridBaseOutput::LoadFormat(core::TVyxRegiGrant* grant) {
  loadedFormat_.reset();
  if (!grant) return false;
  std::unique_ptr<TRegiPropsGridOutput> set = CreateFormatProps();
  set->SetInfo(InfoOfGrant(*grant, GetFormatsKeyPath()));
  if (initialFormat_) {
    set->SetUseNameFilter(false);
    set->CopyFrom(initialFormat_.get());
  }
  set->SetUseNameFilter(true);
  if (set->LoadWithDefaults(initialFormat_.get()) < 1) return false;
  loadedFormat_ = std::move(set);
  return true;
}

bool TFrmGridBaseOutput::ApplySavedFormat(core::TVyxRegiGrant* grant) {
  if (!LoadFormat(grant)) return false;
  TGridOutputView view(*this);
  loadedFormat_->CopyToFiltered(&view, true);
  return true;
}

void TFrmGridBaseOutput::ApplyDefaultFormat() {
  defaultKey_->Clear();
  core::TVyxRegiGrant* found = nullptr;
  if (loadPicker_->CountIn(3) >= 1) {
    const auto find = [this](const std::string& name) {
      core::TVyxRegiGrant* grant = loadPicker_->FindSystemGrant(name);
      return grant ? grant : loadPicker_->FindOwnGrant(name);
    };
    const std::string path = GetDefaultsKeyPath();
    if (defaultKey_->LoadDefault(path)) {
      found = find(defaultKey_->DefaultFormatName());
      if (!found) defaultKey_->ClearDefault(path);
    } else if (defaultKey_->LoadDefault(GetFormDefaultsKeyPath())) {
      // A default the screen's grids share may name a format of another grid: it is left in place, and
      // this grid simply has no default.
      found = find(defaultKey_->DefaultFormatName());
      if (!found) defaultKey_->Clear();
    }
  }
  UpdateClearDefaultCaption();
  if (found) ApplySavedFormat(found);
  UpdateCaptions();
}

void TFrmGridBaseOutput::RestoreInitialFormat() {
  if (!initialFormat_) return;
  grdOutput->BeginUpdate();
  try {
    TGridOutputView view(*this);
    initialFormat_->CopyToFiltered(&view, false);
    TDxGridUtil::RefreshSummaries(*grdOutput);
  } catch (...) {
    grdOutput->EndUpdate();
    throw;
  }
  grdOutput->EndUpdate();
}

// A format may be overwritten by the user who saved it, in the company it was saved in, or by an
// administrator; system formats by administrators only.
static bool MayWriteFormat(const core::TRegiPropsInfo& info, const core::TRegiGrantInfo& current, bool admin) {
  if (info.DBRegID == -1) return admin && info.UserID.empty();
  if (info.DBRegID != current.DBRegID) return false;
  return admin || base::SameText(info.UserID, current.UserID);
}

bool TFrmGridBaseOutput::CanSaveFormat() const {
  return loadedFormat_ && MayWriteFormat(loadedFormat_->Info(), loadPicker_->CurrentGrant, isAdministrator_);
}

bool TFrmGridBaseOutput::CanSetDefault() const {
  return CanSaveFormat() && !base::SameText(DefaultFormatName(), loadedFormat_->GetKeyName());
}

core::TRegiPropsInfo TFrmGridBaseOutput::NewFormatInfo(const std::string& name, bool isSystem) {
  core::TRegiPropsInfo info;
  info.ParentPath = GetFormatsKeyPath();
  info.KeyName = base::UpperCase(base::Trim(name));
  if (isSystem) {
    defaultKey_->SetDefault(GetDefaultsKeyPath(), info.KeyName);
  } else {
    info.DBRegID = loadPicker_->CurrentGrant.DBRegID;
    info.UserID = loadPicker_->CurrentGrant.UserID;
  }
  return info;
}

void TFrmGridBaseOutput::ResolveSaveTarget(const std::string& name, bool isSystem, core::TRegiPropsInfo& info,
                                           bool& isNew) {
  const std::string key = base::UpperCase(base::Trim(name));
  core::TVyxRegiGrant* existing = nullptr;
  if (isSystem) {
    existing = loadPicker_->FindSystemGrant(key);
    if (!existing && loadPicker_->FindOwnGrant(key))
      throw core::EVyxError("Sorry - A User Format named " + QuotedName(key) + " already exists.");
  } else {
    existing = loadPicker_->FindOwnGrant(key);
    if (!existing && loadPicker_->FindSystemGrant(key))
      throw core::EVyxError("Sorry - A System Format named " + QuotedName(key) + " already exists.");
  }
  if (existing) {
    info = InfoOfGrant(*existing, GetFormatsKeyPath());
    isNew = false;
  } else {
    info = NewFormatInfo(key, isSystem);
    isNew = true;
  }
}

void TFrmGridBaseOutput::SaveFormat(const core::TRegiPropsInfo& info, bool isNew) {
  if (!MayWriteFormat(info, loadPicker_->CurrentGrant, isAdministrator_))
    throw core::EVyxError("Sorry - You may not change the format " + QuotedName(info.KeyName) + ".");
  TGridOutputView view(*this);
  if (loadedFormat_ && loadedFormat_->GetKeyID() != -1 && loadedFormat_->GetKeyID() == info.KeyID &&
      loadedFormat_->GetDBRegID() == info.DBRegID && base::SameText(loadedFormat_->GetUserID(), info.UserID)) {
    std::unique_ptr<TRegiPropsGridOutput> fresh = CreateFormatProps();
    fresh->SetUseNameFilter(false);
    fresh->CopyFrom(&view);
    if (!loadedFormat_->SameAs(fresh.get())) {
      loadedFormat_->SetUseNameFilter(false);
      loadedFormat_->CopyFrom(&view);
      loadedFormat_->SetCreateMissingKey(true);
      loadedFormat_->SaveWithDefaults(initialFormat_.get());
      RefreshFormatLists();
    }
    UpdateCaptions();
    return;
  }
  loadedFormat_.reset();
  std::unique_ptr<TRegiPropsGridOutput> set = CreateFormatProps();
  set->SetInfo(info);
  if (isNew) {
    set->SetCreateMissingKey(false);
  } else {
    set->Key().CleanTree(true, info.UserID, info.DBRegID, info.KeyID);
    if (set->Key().OpenForRead(info)) {
      set->SetInfoFromKey(set->Key());
      set->SetCreateMissingKey(true);
    } else {
      set->SetInfo(core::TRegiPropsInfo{});
      set->SetParentPath(info.ParentPath);
      set->SetKeyName(info.KeyName);
      set->SetDBRegID(info.DBRegID);
      set->SetUserID(info.UserID);
      set->SetCreateMissingKey(false);
    }
  }
  set->SetUseNameFilter(false);
  set->CopyFrom(&view);
  set->SaveWithDefaults(initialFormat_.get());
  loadedFormat_ = std::move(set);
  RefreshFormatLists();
  UpdateCaptions();
}

void TFrmGridBaseOutput::UpdateClearDefaultCaption() {
  const std::string& name = DefaultFormatName();
  if (!name.empty()) {
    const std::string text = "Clear " + QuotedName(name) + " as the Default Format";
    actClearDefault->SetCaption(text);
    actClearDefault->SetHint(text);
  } else {
    actClearDefault->SetCaption("Clear Default Format");
    actClearDefault->SetHint("");
  }
}

void TFrmGridBaseOutput::actLoadFromRegiExecute() {
  btnLoadFormat->ShowHint = false;
  if (loadPicker_->Tag == 0 || loadPicker_->LeafPrefix != "Load Format ") {
    loadPicker_->ShowBottomPanel(false);
    loadPicker_->LeafPrefix = "Load Format ";
    loadPicker_->LeafSuffix.clear();
    loadPicker_->BuildTree();
    loadPicker_->Tag = 1;
  }
  loadPicker_->ShowForButton(*btnLoadFormat, false, [this](TFrmSubKeyGrants& picker, core::TVyxRegiGrant* grant, void*) {
    btnLoadFormat->SetDown(false);
    btnLoadFormat->ShowHint = true;
    if (picker.Result() == prAccepted) ApplySavedFormat(grant);
    UpdateCaptions();
    if (!grdOutput->GroupedColumns().empty()) grdOutput->FullExpand();
  });
}

void TFrmGridBaseOutput::actSaveToRegiExecute() {
  if (CanSaveFormat()) SaveFormat(loadedFormat_->Info(), false);
}

void TFrmGridBaseOutput::actSaveAsRegiExecute() {
  core::TRegiPropsInfo info;
  bool isNew = false;
  const int mask = isAdministrator_ ? 3 : 1;
  if (loadPicker_->CountIn(mask) >= 1) {
    savePicker_->SetAllowSystemDefault(isAdministrator_);
    if (savePicker_->Key().GetPath() != loadPicker_->Key().GetPath())
      savePicker_->LoadByID(loadPicker_->Key().KeyID(), true);
    if (loadedFormat_)
      savePicker_->SelectGrant(loadedFormat_->GetUserID(), loadedFormat_->GetDBRegID(), loadedFormat_->GetKeyID());
    if (savePicker_->Popup() == ui::mrOk)
      ResolveSaveTarget(savePicker_->GetKeyName(), isAdministrator_ && savePicker_->IsSystemDefault(), info, isNew);
  } else {
    std::string name;
    bool isSystem = false;
    const ui::TModalResult result =
        isAdministrator_ ? TNameSysDlg::Execute(name, isSystem)
                         : TVyxUpprStrDlg::Execute("Save Grid Format", "Save Format As", name, 50);
    // The name goes through the same check as a typed one: another user's system format of that name must
    // not be shadowed silently.
    if (result == ui::mrOk && !base::Trim(name).empty())
      ResolveSaveTarget(name, isAdministrator_ && isSystem, info, isNew);
  }
  if (!info.KeyName.empty()) SaveFormat(info, isNew);
}

void TFrmGridBaseOutput::actResetFormatExecute() {
  RestoreInitialFormat();
  loadedFormat_.reset();
  UpdateCaptions();
}

void TFrmGridBaseOutput::actDelRegiKeyExecute() {
  if (deletePicker_->Key().GetPath() != loadPicker_->Key().GetPath())
    deletePicker_->LoadByID(loadPicker_->Key().KeyID(), true);
  if (deletePicker_->Popup() != ui::mrOk) return;
  core::TVyxRegiGrant* grant = deletePicker_->SelectedGrant();
  if (!grant) return;
  const core::TRegiPropsInfo info = InfoOfGrant(*grant, GetFormatsKeyPath());
  if (ui::MessageDlg("Are you sure you want to delete " + info.KeyName + "?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  core::TVyxRegiKey key;
  key.CleanTree(true, info.UserID, info.DBRegID, info.KeyID);
  RefreshFormatLists();
}

void TFrmGridBaseOutput::actSetDefaultExecute() {
  if (CanSaveFormat()) {
    SaveFormat(loadedFormat_->Info(), false);
    defaultKey_->SetDefault(GetDefaultsKeyPath(), loadedFormat_->GetKeyName());
  }
  UpdateClearDefaultCaption();
}

void TFrmGridBaseOutput::actPickDefaultExecute() {
  if (loadPicker_->Tag == 0 || loadPicker_->LeafPrefix != "Set Format ") {
    loadPicker_->SetCaption("Assign Default Format");
    loadPicker_->ShowBottomPanel(true);
    loadPicker_->LeafPrefix = "Set Format ";
    loadPicker_->LeafSuffix = " as Default";
    loadPicker_->BuildTree();
    loadPicker_->Tag = 1;
  }
  if (loadPicker_->Popup() == ui::mrOk)
    if (core::TVyxRegiGrant* grant = loadPicker_->SelectedGrant())
      defaultKey_->SetDefault(GetDefaultsKeyPath(), InfoOfGrant(*grant, GetFormatsKeyPath()).KeyName);
  UpdateClearDefaultCaption();
}

void TFrmGridBaseOutput::actClearDefaultExecute() {
  const std::string name = DefaultFormatName();
  defaultKey_->ClearDefault(GetDefaultsKeyPath());
  // A shared default naming the same format would otherwise come back at the next opening.
  TRegiKeyDefaultFormat shared;
  if (!name.empty() && shared.LoadDefault(GetFormDefaultsKeyPath()) &&
      base::SameText(shared.DefaultFormatName(), name))
    shared.ClearDefault(GetFormDefaultsKeyPath());
  UpdateClearDefaultCaption();
}

}  // namespace coreui
