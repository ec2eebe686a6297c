#pragma once
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/exception.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TVyxForm;

// The class name a screen class reports, without an instance (the same text as TComponent::ClassName).
std::string ScreenClassName(const std::type_info& type);
template <class T>
std::string ScreenClassName() {
  return ScreenClassName(typeid(T));
}

// The process-wide register of screens opened through TVyxForm::CreateSingleInstance, keyed by class name
// (compared without regard to case). It does not own the screens: the application does.
class TVyxFormMgr : public ui::TComponent {
 public:
  TVyxFormMgr();  // a second instance raises
  ~TVyxFormMgr() override;

  TVyxForm* FindForm(const std::string& className) const;
  void RegisterForm(TVyxForm* form);
  void UnregisterForm(const std::string& className);
  // Removes the entry that holds this very screen, if any (a destroyed screen).
  void UnregisterInstance(const TVyxForm* form);
  int Count() const { return static_cast<int>(register_.size()); }

  // Null before the first use and after the register has gone at program end.
  static TVyxFormMgr* Instance() { return instance_; }

 private:
  int IndexOf(const std::string& className) const;
  std::vector<std::pair<std::string, TVyxForm*>> register_;
  static inline TVyxFormMgr* instance_ = nullptr;
};

TVyxFormMgr& GetVyxFormMgr();

// The base of the screens: at most one screen of each class is open through CreateSingleInstance, and
// asking for an open one brings it to the front. A screen constructed directly is not registered.
class TVyxForm : public ui::TForm {
 public:
  explicit TVyxForm(ui::TComponent* owner = nullptr) : ui::TForm(owner) {}
  ~TVyxForm() override;
  void BeforeDestruction() override;

  virtual bool CanProceed() { return true; }
  virtual void ScreenNotify(const std::string& className, bool flag) {}

  // The class operations act for the class named by T; a derived screen calls them for its own class.
  template <class T, class... A>
  static T* CreateSingleInstance(A&&... args) {
    const std::string name = ScreenClassName<T>();
    if (GetVyxFormMgr().FindForm(name)) throw base::Exception("Attempted to create multiple instances of " + name);
    T* form = ui::Create<T>(&ui::Application(), std::forward<A>(args)...);
    GetVyxFormMgr().RegisterForm(form);
    return form;
  }
  template <class T>
  static T* FindInstance() {
    return dynamic_cast<T*>(GetVyxFormMgr().FindForm(ScreenClassName<T>()));
  }
  template <class T>
  static bool ActivateInstance() {
    return ActivateRegistered(GetVyxFormMgr().FindForm(ScreenClassName<T>()));
  }
  template <class T>
  static bool ActivateInstanceOrWarn() {
    TVyxForm* form = GetVyxFormMgr().FindForm(ScreenClassName<T>());
    bool found = ActivateRegistered(form);
    if (found) WarnAlreadyOpen(*form);
    return found;
  }

 private:
  static bool ActivateRegistered(TVyxForm* form);
  static void WarnAlreadyOpen(const TVyxForm& form);
};

}  // namespace coreui
