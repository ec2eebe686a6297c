#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace coreui {

// The published text, alive for one publication.
class TStringObject {
 public:
  explicit TStringObject(std::string text = {}) : Text(std::move(text)) {}
  std::string Text;
};

using TMessengerEvent = std::function<void(TStringObject& notice)>;

struct TSubscriberRec {
  const void* Subscriber = nullptr;  // identifies the subscription
  TMessengerEvent Handler;
};

class TRegisteredSubscribers {
 public:
  explicit TRegisteredSubscribers(uint8_t publisherType) : PublisherType(publisherType) {}
  uint8_t PublisherType;
  std::vector<std::unique_ptr<TSubscriberRec>> Subscribers;  // in registration order
  int IndexOf(const void* subscriber) const;
};

// Publishers whose notices other open screens act on, by number.
enum TPublisherType : uint8_t {
  ptJobMaterialIssued = 0,   // text: the job number
  ptLabourPosted = 1,        // text: the job number
  ptPurchaseReceipt = 2,     // text: the purchase-order number
  ptItemCostsRolledUp = 3,   // text: the item rolled up, empty after a roll-up of every made item
};

// Process-wide publish and subscribe between open screens, on the user-interface thread. Handlers run at
// once, in registration order.
class TMessengerSvc {
 public:
  static TMessengerSvc& GetMessengerSvc();

  int Subscribe(uint8_t publisherType, const void* subscriber, TMessengerEvent handler);
  void Unsubscribe(uint8_t publisherType, const void* subscriber);
  void Publish(uint8_t publisherType, TStringObject& notice);
  void PublishText(uint8_t publisherType, const std::string& text);

  int SubscriberCount(uint8_t publisherType) const;  // -1 when the type has no entry
  bool IsSubscribed(uint8_t publisherType, const void* subscriber) const;

 private:
  TRegisteredSubscribers* FindEntry(uint8_t publisherType) const;
  std::vector<std::unique_ptr<TRegisteredSubscribers>> entries_;
};

inline TMessengerSvc& GetMessengerSvc() { return TMessengerSvc::GetMessengerSvc(); }

}  // namespace coreui
