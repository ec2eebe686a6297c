/*
 * Keeps one program-wide notes context whose filter, source and reference are set and cleared
 * together. The filter begins with "and", so it can only extend an existing where clause.
 */
#include "core/data/modules/notes_context.h"

namespace core {

std::string NotesContextFilter;
std::string NotesContextSource;
std::string NotesContextReference;

void SetNotesContext(const std::string& source, const std::string& reference) {
  NotesContextFilter = std::string(" and SOURCE = :") + kNotesSourceParam + " and REFERENCE = :" + kNotesReferenceParam;
  NotesContextSource = source;
  NotesContextReference = reference;
}

void ClearNotesContext() {
  NotesContextFilter.clear();
  NotesContextSource.clear();
  NotesContextReference.clear();
}

}  // namespace core
