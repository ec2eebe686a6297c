/*
 * Turns texts, string lists and trees into strings for storage and back. CipherText needs a key
 * from MakeCipherKey, whose pass phrase comes from one of the two PassPhrase functions, so both
 * directions must start from the same name and the same [Cipher] setting. The two LoadOrSave
 * functions share one pattern: a save opens an edit, sets the field and posts, a load reads the
 * field into the caller's object. A tree is written by PutNode and read back through
 * TStreamReader, Flatten and AddStored; it is changed only after the whole stream has been parsed
 * and compared.
 */
#include "areas/shell/startup/cipher.h"

#include "platform/base/strings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/ui/grids/tree_view.h"

#include <cstdint>
#include <stdexcept>

namespace shell {

namespace {

constexpr size_t kBlock = 8;
// The mail key every installation has unless its settings name its own; the e-mail client uses the same.
const char* const kDefaultMailKey = "Vx7Ml2Q9rK";

// The fallback serves a missing section or key; a key that is present wins even with an empty
// value.
std::string CipherSetting(const std::string& key, const std::string& fallback) {
  auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  auto it = sections.find("Cipher");
  if (it == sections.end()) return fallback;
  auto value = it->second.find(key);
  return value == it->second.end() ? fallback : value->second;
}

}  // namespace

// The digest brings a pass phrase of any length to the 16 bytes that two-key triple DES takes.
std::string MakeCipherKey(const std::string& passPhrase) { return crypto::Sha256(passPhrase).substr(0, 16); }

// An 11-byte text becomes 8 bytes as they are plus a block of 3 bytes, four zeros and the count 3,
// so 16 bytes are enciphered. An 8-byte text also gives 16, its last block being all zeros with
// count 0.
std::string CipherText(const std::string& text, const std::string& key, bool encipher) {
  if (encipher) {
    // Whole blocks as they are, then a last block always: the remaining bytes, zeros, their count last.
    const size_t whole = text.size() / kBlock * kBlock;
    std::string plain = text.substr(0, whole);
    std::string last = text.substr(whole);
    const char count = static_cast<char>(last.size());
    // At most 7 bytes remain here, so the eighth is free for the count.
    last.resize(kBlock, '\0');
    last[kBlock - 1] = count;
    plain += last;
    return crypto::Base64Encode(crypto::TripleDesEcbEncrypt(key, plain));
  }
  std::string bytes;
  try {
    bytes = crypto::Base64Decode(text);
  } catch (const crypto::ECryptoError& e) {
    // Callers need to catch only ECipherException, whichever step refuses the text.
    throw ECipherException(e.what());
  }
  if (bytes.empty() || bytes.size() % kBlock != 0) throw ECipherException("Invalid file format");
  std::string plain = crypto::TripleDesEcbDecrypt(key, bytes);
  // Read as unsigned, since a byte above 127 could otherwise turn negative and pass the range
  // check below.
  const auto count = static_cast<unsigned char>(plain.back());
  if (count >= kBlock) throw ECipherException("Invalid file format");
  // Drops the last block and takes back its counted bytes: 16 - 8 + 3 = 11.
  plain.resize(plain.size() - kBlock + count);
  return plain;
}

// The name enters the key as spelled, so deciphering needs the same spelling and case as
// enciphering did.
std::string MenuListPassPhrase(const std::string& userName) { return userName + CipherSetting("MenuListKey", ""); }

std::string MailPasswordPassPhrase(const std::string& mailboxUserNames) {
  return mailboxUserNames + CipherSetting("MailKey", kDefaultMailKey);
}

bool LoadOrSaveStringListBlob(base::TStringList& list, db::TField& blobField, bool save) {
  db::TDataSet* dataSet = blobField.DataSet();
  if (save) {
    if (dataSet && !dataSet->IsEditing()) dataSet->Edit();
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += list[i] + "\r\n";
    blobField.SetAsString(text);
    // Post also ends an edit the caller had begun, along with its changes to other fields.
    if (dataSet && dataSet->IsEditing()) dataSet->Post();
    return true;
  }
  // An empty list is saved as an empty text, so loading it ends here as well.
  if (blobField.IsNull() || blobField.AsString().empty()) return false;
  try {
    list.SetText(blobField.AsString());
    return true;
  } catch (const std::exception&) {
    if (dataSet) {
      if (!dataSet->IsEditing()) dataSet->Edit();
      // With the column cleared, the next load stops at the empty check instead of failing again.
      blobField.Clear();
      dataSet->Post();
    }
    return false;
  }
}

namespace {

// Shifting an unsigned value gives the same bytes on any machine: 258 is written as 02 01 00 00,
// and -1 as four FF bytes.
void PutInt(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The order of the fields must stay in step with TStreamReader::Node.
void PutNode(std::string& out, const ui::TTreeNode& node) {
  PutInt(out, static_cast<int32_t>(node.Text().size()));
  out += node.Text();
  PutInt(out, node.ImageIndex);
  PutInt(out, node.StateIndex < 0 ? 0 : 2);
  // States 2 and 4 both count as ticked; AddStored gives either back as 2.
  PutInt(out, node.StateIndex == 2 || node.StateIndex == 4 ? 1 : 0);
  PutInt(out, 0);
  PutInt(out, node.Count());
  for (int i = 0; i < node.Count(); ++i) PutNode(out, *node.Item(i));
}

struct TStoredNode {
  std::string Text;
  int32_t Image = -1, Kind = 0, Ticked = 0;
  std::vector<TStoredNode> Children;
};

// Keeps a reference to the string, which must outlive the reader. Reads past the end throw, and
// ReadOutlineStream turns that into false.
class TStreamReader {
 public:
  explicit TStreamReader(const std::string& s) : s_(s) {}
  int32_t Int() {
    if (pos_ + 4 > s_.size()) throw std::runtime_error("outline stream ends early");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  std::string Bytes(int32_t n) {
    // A negative length is refused before the cast, which would make it a huge one.
    if (n < 0 || pos_ + static_cast<size_t>(n) > s_.size()) throw std::runtime_error("outline stream ends early");
    std::string out = s_.substr(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return out;
  }
  TStoredNode Node(int depth) {
    // Bounds the recursion on a damaged stream; top nodes have depth 0.
    if (depth > 64) throw std::runtime_error("outline stream too deep");
    TStoredNode node;
    node.Text = Bytes(Int());
    node.Image = Int();
    node.Kind = Int();
    node.Ticked = Int();
    Int();
    const int32_t children = Int();
    // A node takes at least 24 bytes, six integers, so a count above the stream's size cannot be
    // true.
    if (children < 0 || static_cast<size_t>(children) > s_.size()) throw std::runtime_error("bad outline child count");
    for (int32_t i = 0; i < children; ++i) node.Children.push_back(Node(depth + 1));
    return node;
  }
  bool AtEnd() const { return pos_ == s_.size(); }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

void Flatten(const std::vector<TStoredNode>& nodes, int& count, std::string& texts) {
  for (const TStoredNode& n : nodes) {
    ++count;
    // The line end keeps "AB", "C" apart from "A", "BC".
    texts += base::UpperCase(n.Text) + '\n';
    Flatten(n.Children, count, texts);
  }
}

void AddStored(ui::TTreeView& tree, ui::TTreeNode* parent, const TStoredNode& stored) {
  ui::TTreeNode* node = tree.AddChild(parent, stored.Text);
  node->ImageIndex = stored.Image;
  // Kind 2 gives state 2 when ticked and 3 when not; other kinds give -1.
  node->StateIndex = stored.Kind == 2 ? (stored.Ticked ? 2 : 3) : -1;
  for (const TStoredNode& child : stored.Children) AddStored(tree, node, child);
}

}  // namespace

std::string OutlineStream(const ui::TTreeView& tree) {
  std::string out;
  PutInt(out, tree.TopCount());
  for (int i = 0; i < tree.TopCount(); ++i) PutNode(out, *tree.TopItem(i));
  return out;
}

bool ReadOutlineStream(const std::string& stream, ui::TTreeView& tree) {
  std::vector<TStoredNode> roots;
  try {
    TStreamReader reader(stream);
    const int32_t count = reader.Int();
    if (count < 0 || static_cast<size_t>(count) > stream.size()) return false;
    for (int32_t i = 0; i < count; ++i) roots.push_back(reader.Node(0));
    // Bytes left over mean that the counts do not describe this stream.
    if (!reader.AtEnd()) return false;
  } catch (const std::exception&) {
    return false;
  }
  int storedCount = 0;
  std::string storedTexts, currentTexts;
  Flatten(roots, storedCount, storedTexts);
  const std::vector<ui::TTreeNode*> nodes = tree.AllNodes();
  for (const ui::TTreeNode* node : nodes) currentTexts += base::UpperCase(node->Text()) + '\n';
  if (storedCount != static_cast<int>(nodes.size()) || storedTexts != currentTexts) return false;
  tree.BeginUpdate();
  tree.Clear();
  for (const TStoredNode& root : roots) AddStored(tree, nullptr, root);
  tree.EndUpdate();
  return true;
}

bool LoadOrSaveOutlineBlob(ui::TTreeView& tree, db::TField& blobField, bool save) {
  db::TDataSet* dataSet = blobField.DataSet();
  if (save) {
    if (dataSet && !dataSet->IsEditing()) dataSet->Edit();
    blobField.SetAsString(OutlineStream(tree));
    if (dataSet && dataSet->IsEditing()) dataSet->Post();
    return true;
  }
  if (blobField.IsNull() || blobField.AsString().empty()) return false;
  // Unlike the string list, a stream that cannot be used stays in the column.
  return ReadOutlineStream(blobField.AsString(), tree);
}

int IndexOfText(const std::string& text, const std::vector<std::string>& entries, bool caseSensitive) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (caseSensitive ? entries[i] == text : base::SameText(entries[i], text)) return static_cast<int>(i);
  return -1;
}

}  // namespace shell
