/*
 * Enciphers text with Triple DES wrapped in Base64 and turns it back, and also stores string lists
 * in blob fields and searches text lists. A pass phrase joins a user name with a value from the
 * Cipher section of the installation settings, and MakeCipherKey cuts its SHA-256 result to 16
 * characters for use as the key. Text that cannot be deciphered ends in ECipherException.
 */
#include "areas/shell/cipher.h"

#include "platform/base/strings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"

namespace shell {

namespace {

constexpr size_t kBlock = 8;
// The mail key every installation has unless its settings name its own; the e-mail client uses the same.
const char* const kDefaultMailKey = "Vx7Ml2Q9rK";

// The settings file is read on each call. A changed key setting therefore alters the next pass
// phrase, and text enciphered under the old value needs the old value to be read.
std::string CipherSetting(const std::string& key, const std::string& fallback) {
  auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  auto it = sections.find("Cipher");
  if (it == sections.end()) return fallback;
  auto value = it->second.find(key);
  return value == it->second.end() ? fallback : value->second;
}

}  // namespace

std::string MakeCipherKey(const std::string& passPhrase) { return crypto::Sha256(passPhrase).substr(0, 16); }

std::string CipherText(const std::string& text, const std::string& key, bool encipher) {
  if (encipher) {
    // Whole blocks as they are, then a last block always: the remaining bytes, zeros, their count last.
    const size_t whole = text.size() / kBlock * kBlock;
    std::string plain = text.substr(0, whole);
    std::string last = text.substr(whole);
    // "HELLO" gives the five letters, two zeros and the count 5. A text of exactly 8 bytes leaves
    // nothing over, so a block of zeros with count 0 follows it.
    const char count = static_cast<char>(last.size());
    last.resize(kBlock, '\0');
    last[kBlock - 1] = count;
    plain += last;
    return crypto::Base64Encode(crypto::TripleDesEcbEncrypt(key, plain));
  }
  std::string bytes;
  try {
    bytes = crypto::Base64Decode(text);
  } catch (const crypto::ECryptoError& e) {
    throw ECipherException(e.what());
  }
  if (bytes.empty() || bytes.size() % kBlock != 0) throw ECipherException("Invalid file format");
  std::string plain = crypto::TripleDesEcbDecrypt(key, bytes);
  const auto count = static_cast<unsigned char>(plain.back());
  if (count >= kBlock) throw ECipherException("Invalid file format");
  // Keeps only the text bytes of the last block: 16 deciphered bytes with count 5 leave 16 - 8 + 5
  // = 13.
  plain.resize(plain.size() - kBlock + count);
  return plain;
}

std::string MenuListPassPhrase(const std::string& userName) { return userName + CipherSetting("MenuListKey", ""); }

std::string MailPasswordPassPhrase(const std::string& mailboxUserNames) {
  return mailboxUserNames + CipherSetting("MailKey", kDefaultMailKey);
}

// Loading returns false and leaves the list alone when the field is null or empty. Saving posts
// the record, along with edits already pending in it.
bool LoadOrSaveStringListBlob(base::TStringList& list, db::TField& blobField, bool save) {
  db::TDataSet* dataSet = blobField.DataSet();
  if (save) {
    if (dataSet && !dataSet->IsEditing()) dataSet->Edit();
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += list[i] + "\r\n";
    blobField.SetAsString(text);
    if (dataSet && dataSet->IsEditing()) dataSet->Post();
    return true;
  }
  if (blobField.IsNull() || blobField.AsString().empty()) return false;
  try {
    list.SetText(blobField.AsString());
    return true;
  } catch (const std::exception&) {
    if (dataSet) {
      if (!dataSet->IsEditing()) dataSet->Edit();
      blobField.Clear();
      dataSet->Post();
    }
    return false;
  }
}

int IndexOfText(const std::string& text, const std::vector<std::string>& entries, bool caseSensitive) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (caseSensitive ? entries[i] == text : base::SameText(entries[i], text)) return static_cast<int>(i);
  return -1;
}

}  // namespace shell
