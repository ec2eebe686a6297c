#pragma once
// The cipher of stored texts (users' menu lists, mail passwords): a 16-byte key from a pass phrase and
// two-key triple DES in ECB with Base64 text. Login passwords are not enciphered: they are hashed
// (login_utils.h).
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/string_list.h"

namespace db {
class TField;
}
namespace ui {
class TTreeView;
}

namespace shell {

class ECipherException : public base::Exception {
 public:
  using base::Exception::Exception;
};

// The key: the first 16 bytes of the SHA-256 digest of the pass phrase's bytes.
std::string MakeCipherKey(const std::string& passPhrase);

// Enciphers the text into Base64 text, or deciphers Base64 text back into the text. Deciphering raises
// ECipherException: "Invalid Base64 Character", or "Invalid file format" for cipher bytes that are not a
// non-empty multiple of 8 or whose last block is malformed (as a wrong key gives).
std::string CipherText(const std::string& text, const std::string& key, bool encipher);

// The pass phrases. Their fixed parts are installation settings ([Cipher] in the settings file):
// MenuListKey (added after the user name; empty by default) and MailKey (added after the mailbox's user
// names; shipped with a default), so that each installation may keep its own key.
std::string MenuListPassPhrase(const std::string& userName);
std::string MailPasswordPassPhrase(const std::string& mailboxUserNames);

// A string list in a blob column: save writes the lines (each ended by CR LF) and posts; load gives
// false for an empty blob and leaves the list, else replaces it. A failing load clears the column.
bool LoadOrSaveStringListBlob(base::TStringList& list, db::TField& blobField, bool save);

// A tree in a blob column, as a node stream of 32-bit little-endian integers: the number of top nodes, then
// per node depth first its text length, text bytes, image index, kind (0 plain, 2 check box; a node's
// StateIndex -1 is plain), ticked (StateIndex 2), a reserved 0 and its number of children. Save writes and
// posts. Load gives false for an empty blob, a stored tree of another shape (node count, or the node texts
// in order without regard to case) or an unreadable stream, and then leaves the tree as it was; else it
// replaces the tree's nodes.
bool LoadOrSaveOutlineBlob(ui::TTreeView& tree, db::TField& blobField, bool save);
std::string OutlineStream(const ui::TTreeView& tree);
bool ReadOutlineStream(const std::string& stream, ui::TTreeView& tree);

// The index of the first entry equal to the text (without regard to case unless caseSensitive); -1 when none.
int IndexOfText(const std::string& text, const std::vector<std::string>& entries, bool caseSensitive);

}  // namespace shell
