#pragma once
// Shared pieces of the data fixes: the first column of each row of a statement, as they read their lists;
// whether a statement finds a row; and the run of a fix screen that shows itself only when there is work.
#include <string>
#include <vector>

#include "platform/base/exception.h"

namespace db {
class TDatabase;
}

namespace dbupd {

std::vector<std::string> SelectTexts(db::TDatabase& database, const std::string& sql);
bool HasRow(db::TDatabase& database, const std::string& sql);

// True at once when the screen's check finds nothing to fix; otherwise the screen is shown modally and its
// Result answers. The screen is freed on return.
template <class TScreen>
bool RunFixScreen(db::TDatabase* database, const std::string& name, bool (TScreen::*needed)()) {
  if (!database) throw base::Exception(name + ".Run error: No database given");
  auto* form = TScreen::template CreateSingleInstance<TScreen>(database);
  bool result = true;
  try {
    if ((form->*needed)()) {
      form->ShowModal();
      result = form->Result;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

}  // namespace dbupd
