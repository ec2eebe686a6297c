/*
 * Holds two flags under one lock: the arrived-message flag is cleared by reading it, while the
 * terminate request stays until ResetUserMessageFlags.
 */
#include "areas/shell/users/user_message_flags.h"

#include <mutex>

namespace shell {

namespace {
std::mutex flagsLock;
bool messageWaiting = false;
int terminateRequested = 0;
}  // namespace

void SetMessageWaiting() {
  std::lock_guard<std::mutex> guard(flagsLock);
  messageWaiting = true;
}

void SetTerminateRequested() {
  std::lock_guard<std::mutex> guard(flagsLock);
  terminateRequested = 1;
}

bool TakeMessageWaiting() {
  std::lock_guard<std::mutex> guard(flagsLock);
  // Read and clear share one lock hold, so a message arriving in between is not lost.
  const bool waiting = messageWaiting;
  messageWaiting = false;
  return waiting;
}

bool TerminateRequested() {
  std::lock_guard<std::mutex> guard(flagsLock);
  return terminateRequested == 1;
}

void ResetUserMessageFlags() {
  std::lock_guard<std::mutex> guard(flagsLock);
  messageWaiting = false;
  terminateRequested = 0;
}

}  // namespace shell
