/*
 * Collects helpers for cleaning and splitting text, for paths and files, for the look of inactive
 * controls, for message boxes and for filtering typed numbers. Some of them build on one another.
 * One GetUncPath reads the mount table and the shared folders, then hands them to the overload
 * that decides from its arguments alone. The key checks of TVyxNumChr go from unsigned to signed
 * to a limit on decimals, using regional characters that are read once and then kept for the life
 * of the process.
 */
#include "core/data/modules/vyx_utils.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/regional_formats.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/host.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/folder_picker.h"
#include "platform/ui/controls/std_controls.h"

namespace core {

// Both alternatives are evaluated before the call, unlike with the ?: operator, so neither may
// depend on the flag having been checked.
int IfThen(bool flag, int a, int b) { return flag ? a : b; }
double IfThenFloat(bool flag, double a, double b) { return flag ? a : b; }
std::string IfThenStr(bool flag, const std::string& a, const std::string& b) { return flag ? a : b; }

std::string TVyxUtils::GetQuoteChars() { return "\"',`"; }

std::string TVyxUtils::GetFileNameBadChars() {
  std::string bad = "\"*/:<>?\\|";
  for (int c = 1; c <= 31; ++c) bad += static_cast<char>(c);
  return bad;
}

// Works on the trimmed text, so " .a/b. " becomes "_a_b_". Each bad character is replaced by one
// underscore, which keeps the length; a blank text stays empty.
std::string TVyxUtils::MakeValidFileName(const std::string& text) {
  std::string name = base::Trim(text);
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= 31 || std::string("\"*/:<>?\\|").find(c) != std::string::npos) c = '_';
  if (!name.empty() && name.front() == '.') name.front() = '_';
  if (!name.empty() && name.back() == '.') name.back() = '_';
  return name;
}

std::string TVyxUtils::ReplaceQuotesWithBackquote(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\'' || c == '"') c = '`';
  return out;
}

std::string TVyxUtils::SqlEscapeQuotes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'' || c == '`') out += '\'';
  }
  return out;
}

// Counts the dashes followed directly by something other than a blank: "a-b - c" gives 1 and "--x"
// gives 2. A dash at the very end is not counted.
int TVyxUtils::CountDashedWords(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '-' && text[i + 1] != ' ') ++count;
  return count;
}

// Fields count from 1, and an n below 1 acts like 1. For "a;b;c" and n = 2 the start moves to 2
// and the next semicolon is at 3, giving "b". Too large an n gives the same empty text as an empty
// field.
std::string TVyxUtils::GetDelimitedField(const std::string& text, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    size_t at = text.find(';', start);
    if (at == std::string::npos) return {};
    start = at + 1;
  }
  size_t end = text.find(';', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string TVyxUtils::GetCommaField(const std::string& text, int n, bool trim) {
  // Here an n below 1 gives empty text, where GetDelimitedField would give the first field.
  if (n < 1) return {};
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) items.push_back(item);
  if (static_cast<int>(items.size()) < n) return {};
  return trim ? base::Trim(items[static_cast<size_t>(n - 1)]) : items[static_cast<size_t>(n - 1)];
}

// The wildcards % and _ in the text are made literal with ^, so the statement using the pattern
// must name ^ as its ESCAPE character. The result never exceeds maximumLength, the added % signs
// included.
std::string TVyxUtils::MakeLikePattern(const std::string& text, bool contains, int maximumLength) {
  int room = maximumLength - (contains ? 2 : 1);
  if (text.empty() || room <= 0) return {};
  std::string pattern;
  for (char c : text) {
    if (static_cast<int>(pattern.size()) >= room) break;
    if (c == '%' || c == '_' || c == '^') {
      // An escape and its character go in together or not at all, since a lone ^ at the end would
      // escape the closing %. With contains and a maximum of 5 the room is 3: "a_b" gives "%a^_%",
      // while "ab_" stops at "%ab%".
      if (room - static_cast<int>(pattern.size()) < 2) break;
      pattern += '^';
    }
    pattern += c;
  }
  return contains ? "%" + pattern + "%" : pattern + "%";
}

bool TVyxUtils::IsUrl(const std::string& text) {
  size_t at = text.find("://");
  if (at == std::string::npos || at == 0) return false;
  for (size_t i = 0; i < at; ++i) {
    char c = text[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

namespace {

// Mount point text of /proc/self/mounts writes blanks, tabs and backslashes as octal escapes.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs a backslash with three digits after it, so "/mnt/my\040docs" becomes "/mnt/my docs";
    // any other backslash is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(field[i + 2])) && std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsNetworkFileSystem(const std::string& type) {
  static const char* const kTypes[] = {"nfs",  "nfs4",      "cifs",       "smb3",           "smbfs", "ncpfs",
                                       "afs",  "ceph",      "glusterfs",  "fuse.glusterfs", "davfs", "fuse.sshfs",
                                       "lustre", "gpfs"};
  for (const char* t : kTypes)
    if (type == t) return true;
  return false;
}

// True when `path` is `folder` or lies below it (whole path components).
bool IsUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last element of a folder written with a trailing "/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

std::filesystem::path Normalised(const std::string& text) {
  std::error_code ec;
  // Resolves links in the part of the path that exists, so the file itself need not exist. If that
  // fails, the path is only tidied as text.
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(text, ec), ec);
  if (ec) p = std::filesystem::absolute(text, ec).lexically_normal();
  return p;
}

std::vector<std::string> InstallationSharedFolders() {
  std::string list;
  // A non-empty environment variable replaces the list in the settings file; the two are not
  // merged.
  if (const char* env = std::getenv("BRUL_SHARED_FOLDERS"); env && *env) {
    list = env;
  } else {
    auto sections = db::ReadIniSections(db::InstallationSettingsFile());
    auto it = sections.find("Documents");
    if (it != sections.end()) {
      auto value = it->second.find("SharedFolders");
      if (value != it->second.end()) list = value->second;
    }
  }
  std::vector<std::string> folders;
  std::stringstream in(list);
  for (std::string folder; std::getline(in, folder, ';');)
    if (!base::Trim(folder).empty()) folders.push_back(base::Trim(folder));
  return folders;
}

}  // namespace

std::string TVyxUtils::GetUncPath(const std::string& path) {
  std::ifstream mounts("/proc/self/mounts");
  std::stringstream table;
  table << mounts.rdbuf();
  // If the mount table cannot be read its text is empty, and a local-style path outside the shared
  // folders then gives an empty result.
  return GetUncPath(path, table.str(), InstallationSharedFolders());
}

std::string TVyxUtils::GetUncPath(const std::string& path, const std::string& mountTable,
                                  const std::vector<std::string>& sharedFolders) {
  // A path that already starts with two backslashes is returned untouched, before normalising
  // could treat it as a relative name.
  if (path.rfind("\\\\", 0) == 0) return path;
  if (path.empty()) return {};
  const std::filesystem::path full = Normalised(path);
  // The shared folders are tried before the mounts, so a folder listed there counts as shared even
  // when it lies on a local disk.
  for (const std::string& folder : sharedFolders)
    if (IsUnder(full, Normalised(folder))) return full.string();
  // The mount the path lies on is the longest mount point above it; later lines cover earlier ones.
  std::string type;
  size_t best = 0;
  std::stringstream lines(mountTable);
  for (std::string line; std::getline(lines, line);) {
    std::stringstream fields(line);
    std::string device, point, fsType;
    if (!(fields >> device >> point >> fsType)) continue;
    const std::filesystem::path mount = std::filesystem::path(UnescapeMountField(point)).lexically_normal();
    const size_t length = mount.string().size();
    // With "/srv" on ext4 and "/srv/docs" on nfs, "/srv/docs/a" matches both and takes nfs from
    // the longer one. The >= lets a later mount on the same point win.
    if (length >= best && IsUnder(full, mount)) {
      best = length;
      type = fsType;
    }
  }
  // Empty text tells the caller that the path lies on no known network file system; a path that
  // matched no mount ends here too, with an empty type.
  return IsNetworkFileSystem(type) ? full.string() : std::string();
}

std::string TVyxUtils::ExpandAppPath(const std::string& text) {
  if (text.rfind("{AppPath}", 0) != 0) return text;
  // The marker has nine characters and the tenth, the separator after it, is dropped as well:
  // "{AppPath}/docs" becomes the program folder followed directly by "docs".
  return os::ProgramFolder() + (text.size() > 10 ? text.substr(10) : std::string());
}

namespace {

bool IsWindowsStyle(const std::string& path) {
  return path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

// The path's own style decides the separator: "C:\data" gains a backslash and "/data" a slash. An
// empty path stays empty, so JoinPath with no folder gives the bare file name.
std::string TVyxUtils::AddTrailingBackslash(const std::string& path) {
  std::string p = base::Trim(path);
  if (p.empty() || p.back() == '\\' || p.back() == '/') return p;
  return p + (IsWindowsStyle(p) ? "\\" : "/");
}

std::string TVyxUtils::JoinPath(const std::string& folder, const std::string& fileName) {
  return AddTrailingBackslash(folder) + base::Trim(fileName);
}

void TVyxUtils::SplitServerPath(const std::string& text, std::string& server, std::string& path) {
  // The core:: prefix is needed: the unqualified name would find this method itself and call it
  // without end.
  core::SplitServerPath(text, server, path);
}

std::string TVyxUtils::GetComputerName() {
  // The zeroed buffer is one byte longer than the length passed, so the name is terminated even if
  // gethostname fills all 256 bytes.
  char name[257] = {};
  if (gethostname(name, 256) != 0) return {};
  return std::string(name);
}

// The file exists, empty, when this returns, which reserves the name; removing it is left to the
// caller. Empty text means it could not be created.
std::string TVyxUtils::GetTempFileName() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/VyxXXXXXX";
  // mkstemp writes the chosen letters over the X's, so it needs a writable, zero-terminated copy
  // of the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return {};
  close(fd);
  return std::string(buffer.data());
}

// Every line end becomes a single carriage return, and the last line gets one even if the file has
// none: "a\r\nb" is read as "a\rb\r". A file that cannot be opened reads as empty text.
std::string TVyxUtils::ReadTextFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + '\r';
  }
  return out;
}

void TVyxUtils::WriteTextFile(const std::string& fileName, const std::string& text) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text << "\n";
}

std::string TVyxUtils::RandomLetters(int n) {
  std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> letter(0, 25);
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('a' + letter(random));
  return out;
}

// An inactive control is made read-only and taken out of the tab order, with colours to match. A
// null control is ignored.
void TVyxUtils::SetControlEnabled(ui::TControl* control, bool enabled, bool changeBorder) {
  if (!control) return;
  if (auto* win = dynamic_cast<ui::TWinControl*>(control)) win->SetTabStop(enabled);
  if (auto* box = dynamic_cast<ui::TCheckBox*>(control)) {
    // A check box keeps the face colour and is drawn flat while inactive; its caption greys out instead.
    box->SetReadOnly(!enabled);
    box->SetColor(ui::clBtnFace);
    box->Flat = !enabled;
    ui::TFont font = box->Font();
    font.Color = enabled ? ui::clWindowText : ui::clBtnShadow;
    box->SetFont(font);
    box->Invalidate();
    // Leaves here so that the window and read-only colours set below do not replace the check
    // box's face colour.
    return;
  }
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control)) {
    edit->SetReadOnly(!enabled);
    // The border changes only on request; with changeBorder false it keeps whatever state it had.
    if (changeBorder) edit->BottomBorderOnly = !enabled;
    edit->HideButtonsWhileInactive = !enabled;
  }
  if (auto* date = dynamic_cast<ui::TDateTimePicker*>(control)) {
    date->SetReadOnly(!enabled);
    if (changeBorder) date->BottomBorderOnly = !enabled;
    date->HideButtonsWhileInactive = !enabled;
  }
  control->SetColor(enabled ? ui::clWindow : ReadOnlyColor);
  if (auto* edit = dynamic_cast<ui::TButtonEdit*>(control)) {
    for (int i = 0; i < edit->ButtonCount(); ++i) edit->Buttons(i).Visible = enabled;
    edit->ButtonsChanged();
  }
  control->Invalidate();
}

// Changes only the behaviour, read-only state and tab stop; colours and font stay as they are,
// unlike in SetControlEnabled.
void TVyxUtils::SetCheckEditEnabled(ui::TControl* editor, bool enabled) {
  if (auto* box = dynamic_cast<ui::TCheckBox*>(editor)) box->SetReadOnly(!enabled);
  if (auto* win = dynamic_cast<ui::TWinControl*>(editor)) win->SetTabStop(enabled);
}

std::string TVyxUtils::GetAliasServerName(const std::string& alias) {
  // An unknown alias and an alias without a server name both give empty text.
  if (!db::Session().AliasExists(alias)) return {};
  const db::TConnectionParams params = db::Session().AliasParams(alias);
  auto it = params.find("SERVER NAME");
  return it == params.end() ? std::string() : it->second;
}

// The embedded engine admits one program, so its attachments are all this program's; a server's
// attachments carry their program's process id and file.
int TVyxUtils::DBUserCount(db::TDatabase& database) {
  try {
    db::TQuery q;
    q.SetDatabase(&database);
    // Address, process id and program file together identify a running program, so one that holds
    // three connections is counted once.
    q.SQL.SetText(
        "select count(distinct coalesce(MON$REMOTE_ADDRESS, '') || '|' || MON$REMOTE_PID || '|' || "
        "coalesce(MON$REMOTE_PROCESS, '')) as N from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and MON$REMOTE_PID "
        "is not null and not (MON$REMOTE_PID = :PID and MON$REMOTE_PROCESS = :PROGRAM)");
    // This program is left out by process id and file together, because a program on another
    // computer can have the same process id.
    q.ParamByName("PID").SetAsInteger(os::GetProcessId());
    q.ParamByName("PROGRAM").SetAsString(os::ProgramFile());
    // The monitoring tables hold still for a transaction: a transaction of its own sees the present.
    const bool started = StartTransactionIfNone(database);
    int others = 0;
    try {
      q.Open();
      others = q.FieldByName("N").AsInteger();
      q.Close();
    } catch (...) {
      RollbackIfStarted(database, started);
      throw;
    }
    CommitIfStarted(database, started);
    return others;
  } catch (const base::Exception& error) {
    // Only the platform's own exceptions gain the method's name; any other type passes through
    // unchanged.
    throw base::Exception("Error occured calling TVyxUtils.DBUserCount:\r\n\r\n" + error.Message());
  }
}

bool TVyxUtils::BrowseForFolder(const std::string& caption, const std::string& startFolder,
                                const std::string& rootFolder, std::string& folder) {
  return ui::BrowseForFolder(caption, startFolder, rootFolder, folder);
}

void TVyxUtils::SetButtonEditEnabled(ui::TControl* editor, bool enabled) { SetControlEnabled(editor, enabled); }

// Replaces the OnKeyDown and OnKeyPress handlers the editor had. The closures hold a plain pointer
// to the editor, which is sound because the editor itself stores them.
void TVyxUtils::SetEnterClicksButton(ui::TButtonEdit* editor) {
  if (!editor) return;
  const auto click = [editor] {
    // Looked up at each key press, so OnButtonClick may be assigned after this call; without a
    // handler or a button nothing is clicked.
    if (editor->OnButtonClick && editor->ButtonCount() > 0) editor->OnButtonClick(editor, 0);
  };
  // Taken as it goes down, before the form's default button would take it.
  editor->WantReturn = true;
  editor->OnKeyDown = [click](ui::TComponent*, int& key, ui::TShiftState shift) {
    // Return with Ctrl or Alt goes on as usual, while Shift+Return still clicks. Setting the key
    // to 0 marks it as used.
    if (key != ui::vk::Return || (shift & (ui::ssCtrl | ui::ssAlt))) return;
    click();
    key = 0;
  };
  editor->OnKeyPress = [click](ui::TComponent*, char32_t& key) {
    if (key != 13) return;
    click();
    key = 0;
  };
}

// The unnamed int parameter is accepted but has no effect on the dialog.
ui::TModalResult TVyxUtils::MessageDlgWithDefault(const std::string& caption, const std::string& message, int,
                                                  ui::TModalResult defaultResult, ui::TMsgDlgButtons buttons,
                                                  ui::TMsgDlgType kind) {
  ui::TMessageRequest request;
  request.Caption = caption;
  request.Text = message;
  request.Type = kind;
  request.Buttons = buttons;
  request.DefaultButton = static_cast<ui::TMsgDlgBtn>(0);
  // Each button is one bit of the set, so doubling the bit visits them from the lowest up, and the
  // first whose result equals defaultResult becomes the default. If none matches, DefaultButton
  // stays 0.
  for (unsigned bit = 1; bit <= ui::mbClose; bit <<= 1)
    if ((buttons & bit) && ui::ButtonResult(static_cast<ui::TMsgDlgBtn>(bit)) == defaultResult) {
      request.DefaultButton = static_cast<ui::TMsgDlgBtn>(bit);
      break;
    }
  return ui::Dialogs().MessageDlg(request);
}

// ---- TVyxNumChr

std::string TVyxNumChr::GetDigitChars() {
  // Read once, so a later change of the regional formats is not seen. The size counts bytes:
  // native digits that take several bytes each do not give 10 and fall back to 0-9.
  static const std::string digits = [] {
    std::string d = RegionalFormats().NativeDigits;
    return d.size() == 10 ? d : std::string("0123456789");
  }();
  return digits;
}

char TVyxNumChr::GetNegativeSign() {
  static const char sign = RegionalFormats().NegativeSign.size() == 1 ? RegionalFormats().NegativeSign[0] : '-';
  return sign;
}

char TVyxNumChr::GetDecimalSeparator() {
  static const char separator =
      RegionalFormats().DecimalSeparator.size() == 1 ? RegionalFormats().DecimalSeparator[0] : '.';
  return separator;
}

std::string TVyxNumChr::GetSeparatorChars() { return std::string{GetDecimalSeparator(), GetNegativeSign()}; }

bool TVyxNumChr::IsDigitChar(char c) { return c != 0 && GetDigitChars().find(c) != std::string::npos; }

// Key 101 gives index 5, which is '5' with ordinary digits. When the result is false, c is left as
// it was.
bool TVyxNumChr::NumpadKeyToChar(int key, char& c) {
  if (key >= 96 && key <= 105) {
    c = GetDigitChars()[static_cast<size_t>(key - 96)];
    return true;
  }
  if (key > 0 && key < 256 && IsDigitChar(static_cast<char>(key))) {
    c = static_cast<char>(key);
    return true;
  }
  return false;
}

bool TVyxNumChr::IsPositiveNumberKey(char key, const std::string& text) {
  if (IsDigitOrBackspace(key)) return true;
  // A second decimal separator is refused, so "1.5" takes no other.
  if (key == GetDecimalSeparator()) return text.find(GetDecimalSeparator()) == std::string::npos;
  return false;
}

bool TVyxNumChr::IsSignedNumberKey(char key, const std::string& text, int caretPosition) {
  bool hasSign = text.find(GetNegativeSign()) != std::string::npos;
  // With the caret before an existing sign nothing is accepted, since typing 3 in front of "-5"
  // would give "3-5".
  if (IsPositiveNumberKey(key, text)) return caretPosition > 0 || !hasSign;
  return key == GetNegativeSign() && caretPosition == 0 && !hasSign;
}

bool TVyxNumChr::IsValidNumericKey(char key, const std::string& text, bool allowNegative, int maximumDecimals,
                                   int selectionStart, int selectionLength) {
  bool accepted = allowNegative ? IsSignedNumberKey(key, text, selectionStart) : IsPositiveNumberKey(key, text);
  // A negative maximumDecimals means no limit, and a backspace adds no digit, so neither needs the
  // count below.
  if (!accepted || IsBackspaceKey(key) || maximumDecimals < 0) return accepted;
  // The selection is clamped to the text, so a caret or length out of range cannot make substr
  // throw.
  size_t start = static_cast<size_t>(std::max(0, std::min(selectionStart, static_cast<int>(text.size()))));
  size_t end = std::min(text.size(), start + static_cast<size_t>(std::max(0, selectionLength)));
  // Builds the text as it would stand after the key. With two decimals allowed, typing 7 at the
  // end of "1.25" gives "1.257" and is refused; over the selected "25" it gives "1.7" and passes.
  std::string result = text.substr(0, start) + key + text.substr(end);
  size_t point = result.find(GetDecimalSeparator());
  return point == std::string::npos || static_cast<int>(result.size() - point - 1) <= maximumDecimals;
}

}  // namespace core
