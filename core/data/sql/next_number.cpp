/*
 * Stores a new row under a drawn number, and if the unique index reports that number as taken,
 * draws another and posts again.
 */
#include "core/data/sql/next_number.h"

#include "platform/base/strings.h"
#include "platform/db/db_error.h"

namespace core {

bool IsDuplicateIn(const std::exception& error, const std::string& index) {
  const auto* db = dynamic_cast<const db::EDatabaseError*>(&error);
  if (!db) return false;
  if (db->GdsCode() != db::gds::NoDuplicate && db->GdsCode() != db::gds::UniqueKeyViolation) return false;
  // The quotes belong to the match: looking for "IX_NO" must not accept a message about "IX_NO2".
  return base::UpperCase(db->ServerMessage()).find("\"" + base::UpperCase(index) + "\"") != std::string::npos;
}

void PostWithNextNumber(db::TDataSet& data, const std::string& field, const std::string& index,
                        const std::function<double()>& draw, const std::function<void()>& post) {
  const bool inserting = data.State() == db::TDataSetState::dsInsert;
  for (int attempt = 1;; ++attempt) {
    try {
      if (post)
        post();
      else
        data.Post();
      return;
    } catch (const std::exception& e) {
      // Five posts at most, so four redraws; the fifth refusal reaches the caller.
      if (!inserting || attempt >= 5 || !IsDuplicateIn(e, index)) throw;
    }
    data.FieldByName(field).SetAsFloat(draw());
  }
}

}  // namespace core
