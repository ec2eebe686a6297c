#pragma once
// The application-events module: makes the exception manager the application's exception, message and
// activation handler for the program's run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/ui/model/component.h"

namespace coreui {

// An input or window message as the manager logs it, in the desktop's seven fields: the control that received
// it, the message code (ui::wm), its two parameters (the key of key messages), the tick count and the cursor.
struct TAppMessage {
  ui::TComponent* Target = nullptr;
  uint32_t Message = 0;
  int32_t WParam = 0;
  int32_t LParam = 0;
  uint32_t Time = 0;
  int32_t X = 0, Y = 0;
};

// The exception manager of the shell, as this module uses it.
class IVyxExceptionMgr {
 public:
  virtual ~IVyxExceptionMgr() = default;
  // A plain error box for the program's own error families, a full error report for anything else.
  virtual void HandleAppException(ui::TComponent* sender, const std::exception& error) = 0;
  virtual void LogWindowMessage(const TAppMessage& message, bool& handled) = 0;
};

// What the module takes from the rest of the program: how the shell makes its exception manager (installed at
// start-up) and the home currency of the ledger (the defaults). Without a maker no manager is installed;
// without the currency functions the activation changes nothing.
struct TAppEventsServices {
  std::function<std::unique_ptr<IVyxExceptionMgr>()> CreateExceptionMgr;
  std::function<bool()> HasHomeCurrency;  // asked without a message
  std::function<void()> ApplyHomeCurrencySymbol;
};
TAppEventsServices& AppEventsServices();
// No exception manager, and the ledger's home currency (none while the company database is closed).
TAppEventsServices DefaultAppEventsServices();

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
