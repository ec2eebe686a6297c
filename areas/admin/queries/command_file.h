#pragma once
// Command files (".qcm"): the record file of a memory dataset with a memo field SqlCmd, one SQL statement per
// record. Layout, little-endian: an optional header "Ver" and an 8-byte floating-point version (below 1 counts
// as 1; a file without the header is version 0); a 4-byte field count; per field a 4-byte size, a 2-byte type,
// a 2-byte name length (at most 255) and the name; then records to the end of the file, each holding its fields
// in that order: a variable-length field (a memo, blob or other long-data type) as a 4-byte length and its bytes,
// a fixed-size field as its size in bytes, after a one-byte presence flag from version 1 on.
#include <string>
#include <vector>

namespace admin {

// Field types of the layout whose values have a length of their own: blob 15, memo 16, graphic 17, formatted
// memo 18, the OLE and typed-binary kinds 19 to 21, the server blobs 30 and 31, and the wide memo 39.
bool IsVariableLengthCommandFieldType(int type);

// The SqlCmd texts of the file in record order. A file that cannot be read (missing, or not in the layout above)
// gives no statements: nothing of a damaged file is run.
std::vector<std::string> ReadCommandFile(const std::string& fileName);

}  // namespace admin
