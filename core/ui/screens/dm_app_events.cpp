#include "core/ui/screens/dm_app_events.h"

#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/db/database.h"

#include "platform/ui/model/application.h"
#include "platform/ui/model/window_messages.h"

namespace coreui {

TAppEventsServices& AppEventsServices() {
  static TAppEventsServices services = DefaultAppEventsServices();
  return services;
}

TAppEventsServices DefaultAppEventsServices() {
  TAppEventsServices services;
  // Until the company database is open there is no home currency to ask for.
  services.HasHomeCurrency = [] {
    const db::TDatabase* company = core::GetDMVyx().GetJobDatabase();
    return company && company->Connected() && core::TFXUtils::HasHomeCurrency(false);
  };
  services.ApplyHomeCurrencySymbol = [] { core::TFXUtils::ApplyHomeCurrencySymbol(); };
  return services;
}

TdmAppEvents::TdmAppEvents(ui::TComponent* owner) : ui::TComponent(owner) {
  SetName("dmAppEvents");
  DataModuleCreate();
}

TdmAppEvents::~TdmAppEvents() {
  // The application outlives the module: it must not call into a freed manager.
  if (exceptionMgr_) ui::Application().OnException = nullptr;
  ui::Application().OnActivate = nullptr;
  ui::WindowMessageListener() = nullptr;
}

void TdmAppEvents::DataModuleCreate() {
  if (AppEventsServices().CreateExceptionMgr) exceptionMgr_ = AppEventsServices().CreateExceptionMgr();
  if (exceptionMgr_)
    ui::Application().OnException = [this](ui::TComponent* sender, const std::exception& error) {
      AppException(sender, error);
    };
  // Every message the screen layer reports passes the manager (and the F1 object).
  ui::WindowMessageListener() = [this](const ui::TWindowMessage& m) {
    TAppMessage message{m.Target, m.Message, m.WParam, m.LParam, m.Time, m.X, m.Y};
    bool handled = false;
    AppMessage(message, handled);
  };
  ui::Application().OnActivate = [this](ui::TComponent*) { AppActivate(); };
  // Window ghosting is a desktop feature of another system; there is nothing to switch off here.
  F1Capture = nullptr;
}

void TdmAppEvents::AppException(ui::TComponent* sender, const std::exception& error) {
  if (exceptionMgr_) exceptionMgr_->HandleAppException(sender, error);
}

void TdmAppEvents::AppMessage(const TAppMessage& message, bool& handled) {
  if (exceptionMgr_) exceptionMgr_->LogWindowMessage(message, handled);
  if (F1Capture) F1Capture(message, handled);
}

void TdmAppEvents::AppActivate() {
  const TAppEventsServices& s = AppEventsServices();
  if (s.HasHomeCurrency && s.HasHomeCurrency() && s.ApplyHomeCurrencySymbol) s.ApplyHomeCurrencySymbol();
}

}  // namespace coreui
