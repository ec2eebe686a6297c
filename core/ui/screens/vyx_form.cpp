/*
 * Keeps the register of open screens, at most one for each class name, and brings registered
 * screens to the front. Screens are entered and looked up by name but leave by pointer when they
 * are destroyed. The register holds bare pointers, so an entry must not outlive its screen.
 */
#include "core/ui/screens/vyx_form.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

// Cuts the namespace off the demangled name, so "coreui::TfrmX" gives "TfrmX". If demangling
// fails, the raw type name is used. The demangler allocates with malloc, hence std::free.
std::string ScreenClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// ---- TVyxFormMgr

TVyxFormMgr::TVyxFormMgr() : ui::TComponent(nullptr) {
  if (instance_) throw base::Exception("Attempted to create multiple TVyxFormMgr instances");
  instance_ = this;
}

TVyxFormMgr::~TVyxFormMgr() {
  // Once this is null, screens destroyed later skip the register.
  if (instance_ == this) instance_ = nullptr;
}

int TVyxFormMgr::IndexOf(const std::string& className) const {
  for (size_t i = 0; i < register_.size(); ++i)
    if (base::SameText(register_[i].first, className)) return static_cast<int>(i);
  return -1;
}

TVyxForm* TVyxFormMgr::FindForm(const std::string& className) const {
  int i = IndexOf(className);
  return i < 0 ? nullptr : register_[static_cast<size_t>(i)].second;
}

void TVyxFormMgr::RegisterForm(TVyxForm* form) {
  if (!form) throw base::Exception("Attempted to register a null TVyxForm");
  const std::string name = form->ClassName();
  // Keeps names unique, which lets FindForm stop at the first match and UnregisterForm erase a
  // single entry.
  if (IndexOf(name) >= 0) throw base::Exception("Attempted to reregister " + name);
  register_.emplace_back(name, form);
}

void TVyxFormMgr::UnregisterForm(const std::string& className) {
  int i = IndexOf(className);
  if (i < 0) throw base::Exception("Attempted to remove an unregistered " + className);
  register_.erase(register_.begin() + i);
}

void TVyxFormMgr::UnregisterInstance(const TVyxForm* form) {
  // Finding nothing is normal here: a directly constructed screen has no entry, and the destructor
  // may repeat what BeforeDestruction has done.
  std::erase_if(register_, [form](const auto& entry) { return entry.second == form; });
}

TVyxFormMgr& GetVyxFormMgr() {
  // Built on the first call; Instance() alone does not build it.
  static TVyxFormMgr manager;
  return manager;
}

// ---- TVyxForm

// By identity rather than by class name: a directly constructed screen of a registered class must not take
// the registered one's entry with it, and in the destructor the class name is already the base's.
TVyxForm::~TVyxForm() {
  if (TVyxFormMgr* manager = TVyxFormMgr::Instance()) manager->UnregisterInstance(this);
}

void TVyxForm::BeforeDestruction() {
  // Comes before the base call, so the screen can no longer be found while the rest of its
  // destruction runs.
  if (TVyxFormMgr* manager = TVyxFormMgr::Instance()) manager->UnregisterInstance(this);
  ui::TForm::BeforeDestruction();
}

bool TVyxForm::ActivateRegistered(TVyxForm* form) {
  if (!form) return false;
  if (form->WindowState() == ui::TWindowState::wsMinimized) form->SetWindowState(ui::TWindowState::wsNormal);
  form->BringToFront();
  // A hidden screen is raised but not activated, and still counts as found.
  if (form->Visible()) form->Activate();
  return true;
}

void TVyxForm::WarnAlreadyOpen(const TVyxForm& form) {
  ui::MessageDlg("Linking to " + form.Caption() + " screen failed.  The screen is already " +
                     "opened and must be closed before linking to it.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace coreui
