/*
 * Keeps one entry per publisher type, each with its own list of subscribers, and calls their
 * handlers when a notice is published. Subscribe makes the entry on first use and nothing removes
 * it afterwards, even when its last subscriber leaves. Subscribers are known only by address,
 * which is compared and never followed. There is no locking, so calls must stay on one thread.
 */
#include "core/ui/screens/messenger_svc.h"

#include "platform/base/exception.h"

namespace coreui {

int TRegisteredSubscribers::IndexOf(const void* subscriber) const {
  for (size_t i = 0; i < Subscribers.size(); ++i)
    if (Subscribers[i]->Subscriber == subscriber) return static_cast<int>(i);
  return -1;
}

TMessengerSvc& TMessengerSvc::GetMessengerSvc() {
  static TMessengerSvc service;
  return service;
}

TRegisteredSubscribers* TMessengerSvc::FindEntry(uint8_t publisherType) const {
  for (const auto& entry : entries_)
    if (entry->PublisherType == publisherType) return entry.get();
  return nullptr;
}

int TMessengerSvc::Subscribe(uint8_t publisherType, const void* subscriber, TMessengerEvent handler) {
  TRegisteredSubscribers* entry = FindEntry(publisherType);
  // The entry is made before the checks below, so a refused first subscription still leaves an
  // empty one.
  if (!entry) entry = entries_.emplace_back(std::make_unique<TRegisteredSubscribers>(publisherType)).get();
  if (entry->IndexOf(subscriber) >= 0)
    throw base::Exception("The Messenger Service attempted to register an existing subscriber");
  // Testing for null after the duplicate search does no harm: a null is never stored, so it never
  // matches.
  if (!subscriber) throw base::Exception("The Messenger Service attempted to register a null subscriber");
  if (!handler) throw base::Exception("The Messenger Service attempted to register a null subscriber event");
  auto record = std::make_unique<TSubscriberRec>();
  record->Subscriber = subscriber;
  record->Handler = std::move(handler);
  entry->Subscribers.push_back(std::move(record));
  // The position at this moment; it shifts down when an earlier subscriber leaves.
  return static_cast<int>(entry->Subscribers.size()) - 1;
}

void TMessengerSvc::Unsubscribe(uint8_t publisherType, const void* subscriber) {
  TRegisteredSubscribers* entry = FindEntry(publisherType);
  if (!entry) throw base::Exception("The Messenger Service attempted to unregister a missing PublisherType");
  int i = entry->IndexOf(subscriber);
  if (i < 0) throw base::Exception("The Messenger Service attempted to unregister a missing subscriber");
  entry->Subscribers.erase(entry->Subscribers.begin() + i);
}

// Handlers may unsubscribe themselves or others, or subscribe more, while they run (a screen closing in
// reaction to a notice). The loop walks the subscribers as they were when the publication began; one that
// has left meanwhile is not called, one that joined waits for the next publication.
void TMessengerSvc::Publish(uint8_t publisherType, TStringObject& notice) {
  // Entries are held by pointer and never removed, so this one stays valid even if a handler
  // subscribes to a new type and entries_ grows.
  TRegisteredSubscribers* entry = FindEntry(publisherType);
  if (!entry) return;
  std::vector<const void*> snapshot;
  snapshot.reserve(entry->Subscribers.size());
  for (const auto& record : entry->Subscribers) snapshot.push_back(record->Subscriber);
  for (const void* subscriber : snapshot) {
    // Searched again each time, because handlers may have shifted the positions. A subscriber that
    // left and came back meanwhile is called with its new handler.
    int i = entry->IndexOf(subscriber);
    if (i < 0) continue;
    // A copy: the record may be freed while its handler runs.
    TMessengerEvent handler = entry->Subscribers[static_cast<size_t>(i)]->Handler;
    try {
      handler(notice);
    } catch (const base::Exception& error) {
      // The throw ends the loop, so the subscribers after the failing one are not told. Exceptions
      // of other types end it too, but pass on unwrapped.
      throw base::Exception("Error occured while notifying subscribers of Publisher Type " +
                            std::to_string(publisherType) + "\n\nOriginal error message:\n\n" + error.Message());
    }
  }
}

void TMessengerSvc::PublishText(uint8_t publisherType, const std::string& text) {
  // Lives only for this call, so handlers must not keep a reference. They share the one object: a
  // handler that changes Text changes it for those after it.
  TStringObject notice(text);
  Publish(publisherType, notice);
}

int TMessengerSvc::SubscriberCount(uint8_t publisherType) const {
  TRegisteredSubscribers* entry = FindEntry(publisherType);
  // After the last subscriber has left this is 0, not -1, since the entry remains.
  return entry ? static_cast<int>(entry->Subscribers.size()) : -1;
}

bool TMessengerSvc::IsSubscribed(uint8_t publisherType, const void* subscriber) const {
  TRegisteredSubscribers* entry = FindEntry(publisherType);
  return entry && entry->IndexOf(subscriber) >= 0;
}

}  // namespace coreui
