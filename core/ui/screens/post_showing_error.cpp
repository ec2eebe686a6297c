/*
 * Posts a data set's pending edit and turns the outcome into yes or no; with nothing being edited
 * it answers true without posting.
 */
#include "core/ui/screens/post_showing_error.h"

#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

bool PostShowingError(db::TDataSet& data) {
  if (!data.IsEditing()) return true;
  try {
    data.Post();
    return true;
  } catch (const base::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace coreui
