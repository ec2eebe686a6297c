#pragma once
// The record the Activity Notes screen opens on: a record screen sets the context, then runs the main
// window's notes command; the notes screen reads it and clears it when it closes. The filter is a condition
// on the notes table with the parameters NOTES_SOURCE and NOTES_REFERENCE, bound to Source and Reference,
// so the record's key never becomes part of the statement text.
#include <string>

namespace core {

extern std::string NotesContextFilter;
extern std::string NotesContextSource;
extern std::string NotesContextReference;

inline constexpr const char* kNotesSourceParam = "NOTES_SOURCE";
inline constexpr const char* kNotesReferenceParam = "NOTES_REFERENCE";

// The notes of one record: the source names its kind ("Descriptor", "Service", ...), the reference its key.
void SetNotesContext(const std::string& source, const std::string& reference);
void ClearNotesContext();

}  // namespace core
