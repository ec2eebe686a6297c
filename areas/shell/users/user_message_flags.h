#pragma once
// What the user-message listener hands to the main window: a message arrived, or an administrator ended
// this program. The listener's connection threads set the flags; the main window's timer reads them on the
// user-interface thread. One lock guards both.
namespace shell {

void SetMessageWaiting();
void SetTerminateRequested();
// Reads and clears the arrived-message flag.
bool TakeMessageWaiting();
bool TerminateRequested();
void ResetUserMessageFlags();

}  // namespace shell
