#pragma once
// A new row numbered as the highest stored number plus one. Two users may draw the same number at once; the
// unique index on the number refuses the second to store it, and that user's row then takes the number drawn
// again, so each keeps a number of their own without a word.
#include <functional>
#include <string>

#include "platform/db/dataset.h"

namespace core {

// True when the error is the unique index `index` refusing a number another row already holds.
bool IsDuplicateIn(const std::exception& error, const std::string& index);

// Posts the new row of `data` (by `post` when given, e.g. in a transaction of its own); while `index` refuses
// its number in `field`, the number is drawn again by `draw` and the post repeated (a few times; then the
// refusal stands). A row being edited is posted once.
void PostWithNextNumber(db::TDataSet& data, const std::string& field, const std::string& index,
                        const std::function<double()>& draw, const std::function<void()>& post = nullptr);

}  // namespace core
