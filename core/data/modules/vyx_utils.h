#pragma once
// Small services every screen uses: choices, file names, paths, delimited fields, LIKE patterns, the
// enabled and read-only look of editors, a message box with a chosen default button, and the keys a
// numeric edit accepts.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"
#include "platform/ui/model/dialogs.h"

namespace db {
class TDatabase;
}
namespace ui {
class TComponent;
class TControl;
class TCustomEdit;
class TButtonEdit;
}  // namespace ui

namespace core {

int IfThen(bool flag, int a, int b);
double IfThenFloat(bool flag, double a, double b);
std::string IfThenStr(bool flag, const std::string& a, const std::string& b);

struct TWindowsShare {
  std::string ShareName, LocalPath;
};
using TWindowsShareList = std::vector<TWindowsShare>;

class TVyxUtils {
 public:
  // The light grey of read-only editors (red 237, green 236, blue 233).
  static constexpr ui::TColor ReadOnlyColor = 0xE9ECED;

  static std::string IfThenText(bool flag, const std::string& a, const std::string& b) { return flag ? a : b; }
  static std::string BoolToFlag(bool flag) { return flag ? "T" : "F"; }
  static std::string GetQuoteChars();
  static std::string GetFileNameBadChars();
  static std::string MakeValidFileName(const std::string& text);
  static std::string ReplaceQuotesWithBackquote(const std::string& text);
  static std::string SqlEscapeQuotes(const std::string& text);
  static int CountDashedWords(const std::string& text);
  // The n-th (from 1) field of a text whose fields each end with ";".
  static std::string GetDelimitedField(const std::string& text, int n);
  static std::string GetCommaField(const std::string& text, int n, bool trim);
  // A LIKE pattern with "^" as the escape character (the caller's LIKE says ESCAPE '^').
  static std::string MakeLikePattern(const std::string& text, bool contains, int maximumLength);
  static bool IsUrl(const std::string& text);
  static std::string ExpandAppPath(const std::string& text);

  // Paths keep the separator they are written with: "\" for Windows-style ones, "/" otherwise.
  static std::string AddTrailingBackslash(const std::string& path);
  static std::string JoinPath(const std::string& folder, const std::string& fileName);
  static void SplitServerPath(const std::string& text, std::string& server, std::string& path);
  static std::string GetComputerName();
  static std::string GetTempFileName();  // empty on failure
  static std::string ReadTextFile(const std::string& fileName);
  static void WriteTextFile(const std::string& fileName, const std::string& text);
  // Copies in blocks of 16 KB, letting the window messages run between blocks; creates the target's folder
  // (owner-only) when missing, writes the copy 0600 and gives it the source's modification time. False, and
  // nothing written, when the source cannot be opened.
  static bool CopyFileKeepDate(const std::string& source, const std::string& target);
  // The path when no such file exists, else the first free one of name_2.ext, name_3.ext ...
  static std::string UniqueFileName(const std::string& path);
  // "T" or "TRUE" in any letter case.
  static bool TextToBool(const std::string& text);
  // Whether the editor of formatted mail bodies needs an installer notice on this system: never here, the
  // editor is built in.
  static bool NeedsHtmlEditorNotice() { return false; }
  static std::string RandomLetters(int n);
  // Windows shares and mapped drives do not exist here: no shares, no mapped drives.
  static void GetLocalShares(TWindowsShareList& list) { list.clear(); }
  static std::string GetMappedDriveRemoteName(char) { return {}; }
  // The form of a path that every workstation reaches: a path on a network mount or under one of the
  // installation's shared folders gives its absolute form, a path already in \\server\share form is kept,
  // any other path gives empty. Shared folders: BRUL_SHARED_FOLDERS, else [Documents] SharedFolders= of
  // the installation's settings file, separated by ";".
  static std::string GetUncPath(const std::string& path);
  // The same over a mount table (the text of /proc/self/mounts) and a list of shared folders.
  static std::string GetUncPath(const std::string& path, const std::string& mountTable,
                                const std::vector<std::string>& sharedFolders);

  // Read-only when disabled, tab stop when enabled, the window or read-only colour; nothing for none.
  static void SetControlEnabled(ui::TControl* control, bool enabled, bool changeBorder = false);
  static void SetDBEditEnabled(ui::TControl* editor, bool enabled) { SetControlEnabled(editor, enabled); }
  static void SetCurrencyEditEnabled(ui::TControl* editor, bool enabled) { SetControlEnabled(editor, enabled); }
  static void SetMemoEnabled(ui::TControl* editor, bool enabled) { SetControlEnabled(editor, enabled); }
  // The same, and its buttons shown only when enabled.
  static void SetButtonEditEnabled(ui::TControl* editor, bool enabled);
  static void SetDateEditEnabled(ui::TControl* editor, bool enabled) { SetControlEnabled(editor, enabled); }
  // Read-only and tab stop only; the colour stays.
  static void SetCheckEditEnabled(ui::TControl* editor, bool enabled);

  // The value of the parameter "SERVER NAME" of a database alias; empty for an unknown alias.
  static std::string GetAliasServerName(const std::string& alias);
  // The number of other programs attached to the database the connection reaches (not counting this
  // one). Raises "Error occured calling TVyxUtils.DBUserCount:" and the reason when it cannot be told.
  static int DBUserCount(db::TDatabase& database);
  // The desktop's folder picker titled with the caption, at the start folder (or the root folder).
  static bool BrowseForFolder(const std::string& caption, const std::string& startFolder,
                              const std::string& rootFolder, std::string& folder);

  // Enter in the editor clicks its first button (when a click handler is set) and goes no further.
  static void SetEnterClicksButton(ui::TButtonEdit* editor);

  // A message box whose default and focused button is the one giving the default result.
  static ui::TModalResult MessageDlgWithDefault(const std::string& caption, const std::string& message, int helpContext,
                                                ui::TModalResult defaultResult, ui::TMsgDlgButtons buttons,
                                                ui::TMsgDlgType kind);
};

// The keys a numeric edit accepts. The digit set, decimal separator and negative sign come from the
// regional settings when the program starts.
class TVyxNumChr {
 public:
  static std::string GetDigitChars();
  static std::string GetSeparatorChars();  // the decimal separator and the negative sign
  static char GetNegativeSign();
  static char GetDecimalSeparator();
  static bool IsDigitChar(char c);
  static bool IsBackspaceKey(char key) { return key == 8; }
  static bool IsDigitOrBackspace(char key) { return IsBackspaceKey(key) || IsDigitChar(key); }
  static bool IsDigitOrDecimalSeparator(char key) { return IsDigitChar(key) || key == GetDecimalSeparator(); }
  // Number-pad key codes 96..105 give the digits; a key code that is a digit character gives it.
  static bool NumpadKeyToChar(int key, char& c);
  static bool IsPositiveNumberKey(char key, const std::string& text);
  // The caret position counts from 0 (before the first character).
  static bool IsSignedNumberKey(char key, const std::string& text, int caretPosition);
  // A maximum of decimals below 0 means any number of decimals.
  static bool IsValidNumericKey(char key, const std::string& text, bool allowNegative, int maximumDecimals,
                                int selectionStart, int selectionLength);
};

}  // namespace core
