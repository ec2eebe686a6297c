/*
 * Checks the service that passes text notices from publishers to subscribing screens. A
 * subscription joins a publisher type, a subscriber's address and a handler; publishing runs the
 * handlers of that type in the order they were registered. The tests also cover what is refused,
 * what a failing handler does to the rest of a publication, and changes to the subscriptions while
 * one is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/screens/messenger_svc.h"
#include "platform/base/exception.h"

using namespace coreui;

namespace {

std::string RaisedText(const std::function<void()>& call) {
  try {
    call();
  } catch (const base::Exception& e) {
    return e.what();
  }
  return "<none>";
}

TEST(MessengerSvc, HandlersRunInRegistrationOrderPerType) {
  TMessengerSvc svc;
  std::vector<std::string> calls;
  // Only the addresses of these variables matter: they stand for the subscribing screens.
  int jobs = 0, scheduling = 0, purchasing = 0;
  svc.Subscribe(0, &jobs, [&](TStringObject& n) { calls.push_back("jobs " + n.Text); });
  svc.Subscribe(0, &scheduling, [&](TStringObject& n) { calls.push_back("sched " + n.Text); });
  svc.Subscribe(1, &scheduling, [&](TStringObject& n) { calls.push_back("sched1 " + n.Text); });
  // The result is the place within its own type: 0 here, although three subscriptions exist under
  // other types.
  EXPECT_EQ(svc.Subscribe(2, &purchasing, [&](TStringObject& n) { calls.push_back("po " + n.Text); }), 0);

  svc.PublishText(0, "J100");
  svc.PublishText(1, "J200");
  svc.PublishText(7, "nobody");  // no entry: nothing happens
  EXPECT_EQ(calls, (std::vector<std::string>{"jobs J100", "sched J100", "sched1 J200"}));
}

TEST(MessengerSvc, UnsubscribingTheLastLeavesAnEntryThatIsReused) {
  TMessengerSvc svc;
  int a = 0, b = 0;
  svc.Subscribe(0, &a, [](TStringObject&) {});
  svc.Unsubscribe(0, &a);
  EXPECT_EQ(svc.SubscriberCount(0), 0);
  // The emptied type accepts a new subscriber, again at place 0, with nothing left over from the
  // one that has gone.
  EXPECT_EQ(svc.Subscribe(0, &b, [](TStringObject&) {}), 0);
  EXPECT_EQ(svc.SubscriberCount(0), 1);
}

TEST(MessengerSvc, Refusals) {
  TMessengerSvc svc;
  int a = 0, b = 0;
  svc.Subscribe(0, &a, [](TStringObject&) {});
  struct Case {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { svc.Subscribe(0, &a, [](TStringObject&) {}); },
       "The Messenger Service attempted to register an existing subscriber"},
      {[&] { svc.Subscribe(0, nullptr, [](TStringObject&) {}); },
       "The Messenger Service attempted to register a null subscriber"},
      {[&] { svc.Subscribe(0, &b, nullptr); }, "The Messenger Service attempted to register a null subscriber event"},
      {[&] { svc.Unsubscribe(5, &a); }, "The Messenger Service attempted to unregister a missing PublisherType"},
      {[&] { svc.Unsubscribe(0, &b); }, "The Messenger Service attempted to unregister a missing subscriber"},
  };
  // A type without an entry and a type that lacks this subscriber are refused with different
  // texts. The count afterwards shows that none of the refused calls changed the list.
  for (const auto& c : cases) EXPECT_EQ(RaisedText(c.call), c.text);
  EXPECT_EQ(svc.SubscriberCount(0), 1);
}

TEST(MessengerSvc, AFailingHandlerStopsThePublicationWithTheTypeAndTheOriginalMessage) {
  TMessengerSvc svc;
  int a = 0, b = 0, c = 0;
  std::vector<int> called;
  svc.Subscribe(2, &a, [&](TStringObject&) { called.push_back(1); });
  svc.Subscribe(2, &b, [&](TStringObject&) { throw base::Exception("PO 77 is locked"); });
  svc.Subscribe(2, &c, [&](TStringObject&) { called.push_back(3); });
  EXPECT_EQ(RaisedText([&] { svc.PublishText(2, "77"); }),
            "Error occured while notifying subscribers of Publisher Type 2\n\n"
            "Original error message:\n\nPO 77 is locked");
  // The first handler ran, the second threw, and the third was not reached.
  EXPECT_EQ(called, std::vector<int>{1});

  // What is not an error of the suite passes through as it is.
  svc.Unsubscribe(2, &b);
  // Subscribing again puts this one behind the third, so both other handlers run before it throws.
  svc.Subscribe(2, &b, [](TStringObject&) { throw std::logic_error("bug"); });
  EXPECT_THROW(svc.PublishText(2, "77"), std::logic_error);
}

// A handler that changes the subscriptions while a notice is out must not make the loop skip a screen that
// is still subscribed, call one that has left, or run past the end.
TEST(MessengerSvc, SubscriptionsChangedByAHandlerDuringAPublication) {
  TMessengerSvc svc;
  int a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> called;
  svc.Subscribe(0, &a, [&](TStringObject&) {
    called.push_back("a");
    // The entry goes while its own handler is running. The next one, b, must still get its turn
    // even though it has moved up.
    svc.Unsubscribe(0, &a);  // a screen that closes on the notice
  });
  svc.Subscribe(0, &b, [&](TStringObject& n) {
    called.push_back("b");
    // Only the first notice changes the subscriptions. On the second, c is already gone and
    // unsubscribing it again would raise an error.
    if (n.Text != "J1") return;
    svc.Unsubscribe(0, &c);                                                 // closes another screen
    svc.Subscribe(0, &d, [&](TStringObject&) { called.push_back("d"); });  // opens one
  });
  svc.Subscribe(0, &c, [&](TStringObject&) { called.push_back("c"); });

  svc.PublishText(0, "J1");
  // The removed c is not called any more, and d, added during this notice, has to wait for the
  // next one.
  EXPECT_EQ(called, (std::vector<std::string>{"a", "b"}));
  called.clear();
  svc.PublishText(0, "J2");
  EXPECT_EQ(called, (std::vector<std::string>{"b", "d"}));
}

// Comparing addresses proves that both ways of asking reach the same object, so that publishers
// and subscribers meet there.
TEST(MessengerSvc, OneServicePerProcess) { EXPECT_EQ(&GetMessengerSvc(), &TMessengerSvc::GetMessengerSvc()); }

}  // namespace
