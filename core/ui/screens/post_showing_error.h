#pragma once
// Storing a pending edit before a screen moves on: a refusal that showed its own box (EAbort) or any other
// error (shown in an error box) keeps the edit and answers false.
namespace db {
class TDataSet;
}

namespace coreui {

bool PostShowingError(db::TDataSet& data);

}  // namespace coreui
