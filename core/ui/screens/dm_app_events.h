#pragma once
// The application-events module: makes the exception manager the application's exception, message and
// activation handler for the program's run.
#include <exception>
#include <functional>
#include <memory>

#include "platform/ui/component.h"

namespace coreui {

// An input or window message as the manager logs it: the control that received it and what it was.
struct TAppMessage {
  ui::TComponent* Target = nullptr;
  int Message = 0;  // the kind of message (key down, mouse click, ...)
  int Key = 0;      // the key of key messages
};

// The exception manager of the shell, as this module uses it.
class IVyxExceptionMgr {
 public:
  virtual ~IVyxExceptionMgr() = default;
  // A plain error box for the program's own error families, a full error report for anything else.
  virtual void HandleAppException(ui::TComponent* sender, const std::exception& error) = 0;
  virtual void LogWindowMessage(const TAppMessage& message, bool& handled) = 0;
};

// What the module takes from the rest of the program, installed at start-up: how the shell makes its exception
// manager, and the home currency of the ledger. Without a maker no manager is installed; without the currency
// functions the activation changes nothing.
struct TAppEventsServices {
  std::function<std::unique_ptr<IVyxExceptionMgr>()> CreateExceptionMgr;
  std::function<bool()> HasHomeCurrency;  // asked without a message
  std::function<void()> ApplyHomeCurrencySymbol;
};
TAppEventsServices& AppEventsServices();

// The optional F1 object of the help services: it sees every message after the manager.
using TF1Capture = std::function<void(const TAppMessage& message, bool& handled)>;

class TdmAppEvents : public ui::TComponent {
 public:
  explicit TdmAppEvents(ui::TComponent* owner = nullptr);
  ~TdmAppEvents() override;

  void DataModuleCreate();
  IVyxExceptionMgr* ExceptionMgr() const { return exceptionMgr_.get(); }

  // The application's handlers; the screen layer passes messages and activations here.
  void AppException(ui::TComponent* sender, const std::exception& error);
  void AppMessage(const TAppMessage& message, bool& handled);
  void AppActivate();

  TF1Capture F1Capture;  // none at first

 private:
  std::unique_ptr<IVyxExceptionMgr> exceptionMgr_;
};

}  // namespace coreui
