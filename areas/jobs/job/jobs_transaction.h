#pragma once
// One change of the jobs area written all together or not at all.
#include <functional>
#include <string>

namespace jobs {

// Runs `write` in a transaction of its own on the jobs' database, or in the caller's when one is pending. A
// failure undoes only the transaction started here, is shown as `failureText` with the message on a new line
// (the message alone when the text is empty) and gives false.
bool RunInJobsTransaction(const std::string& failureText, const std::function<void()>& write);

}  // namespace jobs
