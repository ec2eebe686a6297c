/*
 * Turns CSV bytes into the rows of a TImportDataset and remembers which heading feeds which import
 * field. ParseFile and Parse read their input whole and end in ParseText, which converts it to
 * UTF-8, runs the state machine in RunParse and, when there is a heading line, loads the
 * remembered mapping. The dataset's import type has to be set before parsing. A syntax error
 * empties the dataset and leaves its reason in Message, while a file that cannot be opened or read
 * raises. Mappings are stored under a digest made from the heading row, so LoadMapping and
 * SaveMapping need parsed rows.
 */
#include "core/data/imports/csv_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/data/docs/doc_store.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/control.h"

namespace core {

namespace {

// Strict on purpose: a single bad sequence makes the caller read the whole text as Windows-1252.
// Empty text is valid.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // inside the string.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses values written in more bytes than they need (C0 AF would be 0x2F), values above
    // 0x10FFFF and the surrogate range.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// Windows-1252 0x80..0x9F; the bytes it leaves undefined stand for the control characters of the same value.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string ImportBytesToUtf8(const std::string& bytes) {
  std::string_view view = bytes;
  // The mark has to go before parsing, or it would become part of the first heading and change the
  // mapping key.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  std::string text(view);
  if (IsValidUtf8(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // The whole text is converted, not just the bad bytes. Byte 0x80 becomes U+20AC through the
  // table, while 0xE9 stays U+00E9, since from 0xA0 up Windows-1252 agrees with Unicode.
  for (unsigned char c : text) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0xA0) out += ui::Utf8Encode(kCp1252High[c - 0x80]);
    else out += ui::Utf8Encode(c);
  }
  return out;
}

// The dataset reports into the same error list as the parser. Both hold a bare pointer, so the
// caller keeps the list alive.
TCSVParser::TCSVParser(TImportErrorList* errorList)
    : ErrorList(errorList), dataset_(std::make_unique<TImportDataset>(errorList)) {}

bool TCSVParser::ParseFile(const std::string& fileName) {
  // Opened for reading only, so a spreadsheet that still has the file open does not stop the import.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw base::EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  std::string bytes;
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal has failed without an error in the file, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so the reason is saved before the descriptor is given back.
      const int err = errno;
      ::close(fd);
      throw base::EFOpenError("Cannot read file \"" + fileName + "\". " + std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ParseText(bytes);
}

bool TCSVParser::Parse(std::istream& stream) {
  std::ostringstream all;
  all << stream.rdbuf();
  return ParseText(all.str());
}

// Rows and message of an earlier parse go first, so a failure never leaves old data looking like
// the new result.
bool TCSVParser::ParseText(const std::string& bytes) {
  dataset_->ClearRows();
  Message.clear();
  if (dataset_->ImportType() == -1) {
    Message = "Attempted to import CSV data with ImportType not set.";
    return false;
  }
  // RunParse fills the dataset as it goes, so on an error the rows read so far are dropped.
  if (!RunParse(ImportBytesToUtf8(bytes))) {
    dataset_->ClearRows();
    return false;
  }
  if (UseHeadingLine) LoadMapping();
  return true;
}

// Some states read a character; the others act on the one already in c. For "a,b" and a line feed,
// the comma ends cell "a", the line feed ends cell "b" and the record, a second row is opened, and
// the end of input found there removes it again, leaving one row of two cells.
bool TCSVParser::RunParse(const std::string& text) {
  enum TState {
    psStart, psNewRecord, psNewField, psFieldStart, psUnquoted, psAfterUnquoted, psPendingSpace, psQuoted,
    psQuoteInQuoted, psAfterQuoted, psExpectLF, psComma, psLineEnd, psCellEnd, psRecordEnd, psEndAtFieldStart
  };
  TImportDataset& ds = *dataset_;
  const size_t n = text.size();
  size_t pos = 0;
  char c = 0;
  bool eof = false;
  // At the end of input c keeps its old value, so a state has to look at eof before it trusts c.
  auto read = [&] {
    if (pos < n) {
      c = text[pos++];
      eof = false;
    } else {
      eof = true;
    }
  };
  auto fail = [&](const char* message) {
    Message = message;
    return false;
  };
  std::string value, pending;
  int cellCount = 0, firstCount = 0, recordsEnded = 0;
  bool lastCell = false;
  TState state = psStart;
  while (true) {
    switch (state) {
      case psStart:
        recordsEnded = 0;
        firstCount = 0;
        state = psNewRecord;
        break;
      case psNewRecord:
        ds.AddRow();
        cellCount = 0;
        state = psNewField;
        break;
      case psNewField:
        value.clear();
        state = psFieldStart;
        break;
      // Blanks before a field are skipped, whether or not a quote follows.
      case psFieldStart:
        read();
        if (eof) state = psEndAtFieldStart;
        else if (c == ' ') state = psFieldStart;
        else if (c == '"') state = psQuoted;
        else if (c == ',') state = psComma;
        else if (c == '\n') state = psLineEnd;
        else state = psUnquoted;
        break;
      case psUnquoted:
        value += c;
        read();
        pending.clear();
        state = psAfterUnquoted;
        break;
      case psAfterUnquoted:
        // The last line needs its line end too: "a,b" with nothing after it fails here.
        if (eof) return fail("Unexpected end of file");
        if (c == '"') return fail("Quote found in non-Quoted field");
        if (c == ' ') state = psPendingSpace;
        else if (c == ',') state = psComma;
        else if (c == '\r') state = psExpectLF;
        else if (c == '\n') state = psLineEnd;
        else {
          // Blanks inside an unquoted field are held back until another character proves that they
          // belong to it: "a  b" keeps both, while "a  ," gives "a".
          value += pending;
          state = psUnquoted;
        }
        break;
      case psPendingSpace:
        read();
        pending += ' ';
        state = psAfterUnquoted;
        break;
      // Commas and line ends between quotes are data. A quote may end the field or be the first of
      // a doubled pair, which the next state decides.
      case psQuoted:
        read();
        if (eof) return fail("Unexpected end of file");
        if (c == '"') state = psQuoteInQuoted;
        else value += c;
        break;
      case psQuoteInQuoted:
        read();
        // The input ending right after the closing quote leaves the record without its line end.
        if (eof) return fail("Unexpected end of file");
        if (c == '"') {
          value += '"';
          state = psQuoted;
        } else {
          // The character after the closing quote has been read already and is left in c for
          // psAfterQuoted to judge.
          state = psAfterQuoted;
        }
        break;
      case psAfterQuoted:
        if (eof) return fail("Unexpected end of file");
        if (c == ' ') read();
        else if (c == ',') state = psComma;
        else if (c == '\r') state = psExpectLF;
        else if (c == '\n') state = psLineEnd;
        else return fail("Unexpected char after quote");
        break;
      case psExpectLF:
        read();
        if (!eof && c == '\n') state = psLineEnd;
        else return fail("Expected LF after CR");
        break;
      case psComma:
        lastCell = false;
        state = psCellEnd;
        break;
      case psLineEnd:
        lastCell = true;
        state = psCellEnd;
        break;
      case psCellEnd:
        // A carriage return at the start of a field is taken as its first character, so a line
        // ending in a comma and CR LF reaches this point with "\r" for what is an empty cell.
        if (value == "\r") value.clear();
        ds.AddValue(value);
        ++cellCount;
        state = lastCell ? psRecordEnd : psNewField;
        break;
      case psRecordEnd:
        ++recordsEnded;
        // The first record sets the width for the rest. A blank line counts as one empty cell, so
        // in a file of two columns it is a mismatch.
        if (recordsEnded == 1) {
          firstCount = cellCount;
          state = psNewRecord;
        } else if (cellCount == firstCount) {
          state = psNewRecord;
        } else {
          return fail("Field Count Mismatch");
        }
        break;
      case psEndAtFieldStart:
        // psNewRecord adds its row before it is known whether anything follows, so that row is
        // taken off again.
        ds.DeleteLastRow();
        if (ds.RowCount() > 0) return true;
        return fail("Empty file");
      default:
        return fail("Unexpected CSV parser state");
    }
  }
}

// The texts are trimmed and upper-cased, so " Name" and "NAME" give the same key. Without rows the
// result is empty, which SaveMapping takes as nothing to store.
std::string TCSVParser::GetHeaderHash() const {
  if (dataset_->RowCount() == 0) return {};
  const TStringArray& heading = dataset_->GetRow(0);
  std::vector<std::string> texts;
  for (size_t i = 0; i + 1 < heading.size(); ++i) texts.push_back(base::UpperCase(base::Trim(heading[i])));
  // One fixed comparison, so a key stored once is found again whatever the user's locale.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return base::CompareText(a, b) < 0; });
  base::TStringList list;
  for (const std::string& t : texts) list.Add(t);
  TMD5Digest digest;
  CalcMD5OfString(list.CommaText(), digest);
  return MD5DigestToHex(digest);
}

void TCSVParser::LoadMapping() {
  if (dataset_->RowCount() == 0) return;
  const std::string key = GetHeaderHash();
  const TStringArray& heading = dataset_->GetRow(0);
  auto query = NewRoutineQuery(
      "select IMPORTMAPPING_COLHDR from IMPORTMAPPING where IMPORTMAPPING_CSVHASH = :CSVHASH and "
      "IMPORTMAPPING_IMPTYPE = :IMPTYPE and IMPORTMAPPING_IMPFIELDID = :FIELDID order by IMPORTMAPPING_ID");
  for (int f = 0; f < dataset_->FieldCount(); ++f) {
    TImportField& field = dataset_->Field(f);
    // One query serves all the fields, so it is closed before it gets the next field's parameters.
    query->Close();
    query->ParamByName("CSVHASH").Value = key;
    query->ParamByName("IMPTYPE").Value = dataset_->ImportType();
    query->ParamByName("FIELDID").Value = field.FieldId;
    query->Open();
    if (query->IsEmpty()) {
      field.Column = -1;
      continue;
    }
    const std::string colHdr = base::Trim(query->FieldByName("IMPORTMAPPING_COLHDR").AsString());
    // The mapping is stored by heading text, not by position, so the column is looked up in this
    // file's heading. If a heading occurs twice, the leftmost wins.
    for (size_t i = 0; i < heading.size(); ++i)
      if (base::UpperCase(base::Trim(heading[i])) == colHdr) {
        field.Column = static_cast<int32_t>(i);
        break;
      }
  }
  query->Close();
}

void TCSVParser::SaveMapping() {
  const std::string key = GetHeaderHash();
  if (key.empty()) return;
  // The old rows go first, so a field that is no longer mapped leaves nothing behind.
  ExecRoutineSql("delete from IMPORTMAPPING where IMPORTMAPPING_CSVHASH = :CSVHASH", {{"CSVHASH", key}});
  const TStringArray& heading = dataset_->GetRow(0);
  for (int f = 0; f < dataset_->FieldCount(); ++f) {
    const TImportField& field = dataset_->Field(f);
    // A field skipped here has no row, and the next LoadMapping sets its column to -1.
    if (!field.IsMapped() || field.Column >= static_cast<int32_t>(heading.size())) continue;
    // The heading is stored trimmed and in upper case, the form LoadMapping compares with.
    ExecRoutineSql(
        "insert into IMPORTMAPPING (IMPORTMAPPING_ID, IMPORTMAPPING_COLHDR, IMPORTMAPPING_IMPTYPE, "
        "IMPORTMAPPING_CSVHASH, IMPORTMAPPING_IMPFIELDID) values (:ID, :COLHDR, :IMPTYPE, :CSVHASH, :FIELDID)",
        {{"ID", TDBUtils::GetNextRefNo()},
         {"COLHDR", base::UpperCase(base::Trim(heading[static_cast<size_t>(field.Column)]))},
         {"IMPTYPE", dataset_->ImportType()},
         {"CSVHASH", key},
         {"FIELDID", field.FieldId}});
  }
}

}  // namespace core
