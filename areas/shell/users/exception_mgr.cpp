/*
 * Keeps a bounded log of window messages and turns exceptions that reach the application into a
 * plain message or a full error report. InstallExceptionMgr supplies the factory, and the manager
 * it makes logs messages as they arrive. HandleAppException answers expected errors with one box
 * and gathers the rest, with the log and the state of the program, into a TVyxErrorFile. That
 * object belongs to HandleAppException; the error window and the submit window opened from it only
 * borrow it, and the second writes it to a file. Details that need the database are fetched under
 * their own guards, so a report can still appear without them.
 */
#include "areas/shell/users/exception_mgr.h"

#include <cxxabi.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <typeinfo>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/app_version.h"
#include "areas/shell/users/key_log.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/error_log.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/window_messages.h"

namespace shell {

namespace {

// The manager made last, not owned here. The constructor sets it and the destructor clears it, so
// it is null while no manager exists.
TVyxExceptionMgr* currentMgr = nullptr;

// Limits the log to input and a few window events, so that other traffic does not push them out of
// its limited length. The mouse codes are tested as one range, with both ends included.
bool IsLogged(uint32_t code) {
  return code == ui::wm::Activate || code == ui::wm::Enable || code == ui::wm::Close || code == ui::wm::KeyDown ||
         code == ui::wm::KeyUp || (code >= ui::wm::LButtonDown && code <= ui::wm::MouseWheel) ||
         code == ui::wm::CmRelease;
}

// The cast to a signed 16-bit value matters for coordinates left of or above the origin: a low
// word of 0xFFFF reads as -1, not 65535.
int16_t LowWord(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
// The value is made unsigned before the shift so that zeros come in from the left; the last cast
// then gives the upper half its sign back.
int16_t HighWord(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16); }

// The horizontal position is in the low word and the vertical one in the high word: 0x00140064
// gives "(100, 20)".
std::string MousePosText(int32_t lParam) {
  return "(" + std::to_string(LowWord(lParam)) + ", " + std::to_string(HighWord(lParam)) + ")";
}

// A message carries a tick count, not a clock time, so its age is taken off the present time. The
// subtraction is unsigned and survives the counter's wrap: a message at 4294967290 seen at tick 10
// is 16 ms old. There are 86400000 ms in a day, the unit of the date value.
std::string MessageTimeText(uint32_t time) {
  ui::TApplication& app = ui::Application();
  const uint32_t elapsed = static_cast<uint32_t>(app.TickCount()) - time;
  return base::DateTimeToStr(app.Now() - static_cast<double>(elapsed) / 86400000.0);
}

// Gives the name of the exception's real class, not of std::exception, because typeid looks at the
// object behind the reference. The namespace is cut off at the last "::", so core::EVyxError
// becomes EVyxError. If demangling fails, the raw name is used.
std::string ExceptionClassText(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  // The buffer comes from malloc, so it has to be released with free and not with delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string ComponentText(const ui::TComponent* c) { return "(" + c->ClassName() + ")" + c->Name(); }

// Gives the distribution's display name, or an empty text when the file or the entry is missing.
// The caller then leaves that part out.
std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    std::string value = line.substr(12);
    // The size is checked first because a value of a single quote character has no closing one,
    // and size minus 2 would wrap round.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// Writes one line for each item that has nothing below it, with the whole way to it, such as
// "(&File | mnuFile)->(E&xit | Exit1)". The path grows with every level of the recursion, so inner
// items show up only as parts of these lines.
void AddMenuLines(const ui::TMenuItem* item, const std::string& path, std::vector<std::string>& lines) {
  const std::string text = path + "(" + item->Caption() + " | " + item->Name() + ")";
  bool any = false;
  for (int i = 0; i < item->Count(); ++i) {
    const ui::TMenuItem* sub = item->Items(i);
    if (!sub->Visible() || sub->Caption() == "-") continue;
    any = true;
    AddMenuLines(sub, text + "->", lines);
  }
  // An item whose subitems are all hidden or separators gets no line at all; it is not listed as
  // if it were an end item.
  if (!any && item->Count() == 0) lines.push_back(text);
}

}  // namespace

// Writes 255 with a width of 4 as "$00FF". Zero is "$0" whatever the width, and a negative value
// gives an empty text.
std::string HexWithDollar(int64_t value, int minWidth) {
  if (value < 0) return {};
  if (value == 0) return "$0";
  // A 64-bit value needs at most 16 hex digits, so the buffer has room to spare; snprintf would
  // cut off a wider padding.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*llX", minWidth, static_cast<unsigned long long>(value));
  return std::string("$") + buffer;
}

// Looks a key up in steps: the table for codes below 48, digits and letters by their character
// code, single codes in the switch, and last the two numbered ranges. A gap in the table falls
// through all of these and ends as "Undefined".
std::string VirtualKeyName(int key) {
  // The place in the list is the key code, for example 13 for VK_RETURN, so the nullptr gaps have
  // to stay or the later names would shift. Only the first 48 places are filled; the others are
  // null.
  static const char* const names[256] = {
      nullptr, "VK_LBUTTON", "VK_RBUTTON", "VK_CANCEL", "VK_MBUTTON", nullptr, nullptr, nullptr, "VK_BACK", "VK_TAB",
      nullptr, nullptr, "VK_CLEAR", "VK_RETURN", nullptr, nullptr, "VK_SHIFT", "VK_CONTROL", "VK_MENU", "VK_PAUSE",
      "VK_CAPITAL", "VK_KANA", nullptr, "VK_JUNJA", "VK_FINAL", "VK_HANJA", nullptr, "VK_ESCAPE", "VK_CONVERT",
      "VK_NONCONVERT", "VK_ACCEPT", "VK_MODECHANGE", "VK_SPACE", "VK_PRIOR", "VK_NEXT", "VK_END", "VK_HOME",
      "VK_LEFT", "VK_UP", "VK_RIGHT", "VK_DOWN", "VK_SELECT", "VK_PRINT", "VK_EXECUTE", "VK_SNAPSHOT", "VK_INSERT",
      "VK_DELETE", "VK_HELP"};
  if (key >= 0 && key < 48 && names[key]) return names[key];
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string("VK_") + static_cast<char>(key);
  switch (key) {
    case 91: return "VK_LWIN";
    case 92: return "VK_RWIN";
    case 93: return "VK_APPS";
    case 95: return "VK_SLEEP";
    case 106: return "VK_MULTIPLY";
    case 107: return "VK_ADD";
    case 108: return "VK_SEPARATOR";
    case 109: return "VK_SUBTRACT";
    case 110: return "VK_DECIMAL";
    case 111: return "VK_DIVIDE";
    case 144: return "VK_NUMLOCK";
    case 145: return "VK_SCROLL";
    case 160: return "VK_LSHIFT";
    case 161: return "VK_RSHIFT";
    case 162: return "VK_LCONTROL";
    case 163: return "VK_RCONTROL";
    case 164: return "VK_LMENU";
    case 165: return "VK_RMENU";
    case 229: return "VK_PROCESSKEY";
    case 246: return "VK_ATTN";
    case 247: return "VK_CRSEL";
    case 248: return "VK_EXSEL";
    case 249: return "VK_EREOF";
    case 250: return "VK_PLAY";
    case 251: return "VK_ZOOM";
    case 252: return "VK_NONAME";
    case 253: return "VK_PA1";
    case 254: return "VK_OEM_CLEAR";
    case 255: return "ScanCode";
    default: break;
  }
  // 96 to 105 become VK_NUMPAD0 to VK_NUMPAD9.
  if (key >= 96 && key <= 105) return "VK_NUMPAD" + std::to_string(key - 96);
  // 112 to 135 become VK_F1 to VK_F24.
  if (key >= 112 && key <= 135) return "VK_F" + std::to_string(key - 111);
  return "Undefined";
}

// Names are added in a fixed order, so Control with the left button reads
// "[MK_CONTROL][MK_LBUTTON]". With none of the five flags set the text is "[]".
std::string ButtonStateText(uint32_t state) {
  std::string text;
  if (state & ui::wm::MkControl) text += "[MK_CONTROL]";
  if (state & ui::wm::MkLButton) text += "[MK_LBUTTON]";
  if (state & ui::wm::MkMButton) text += "[MK_MBUTTON]";
  if (state & ui::wm::MkRButton) text += "[MK_RBUTTON]";
  if (state & ui::wm::MkShift) text += "[MK_SHIFT]";
  return text.empty() ? "[]" : text;
}

// Gives the same fields as DecodedMessageText but as bare numbers, so a report still holds values
// that the decoded form leaves out.
std::string RawMessageText(const coreui::TAppMessage& m) {
  return std::to_string(m.Message) + "," + std::to_string(m.WParam) + "," + std::to_string(m.LParam) + "," +
         std::to_string(m.Time) + "," + std::to_string(m.X) + "," + std::to_string(m.Y);
}

// Builds one line of name, first parameter, second parameter, time and position. A part with
// nothing to say stays empty but keeps its comma, so WM_CLOSE is followed by two empty places
// before the time.
std::string DecodedMessageText(const coreui::TAppMessage& m) {
  // Indexed by the distance from LButtonDown, so the order has to follow the message codes.
  static const char* const buttonNames[] = {"WM_LBUTTONDOWN", "WM_LBUTTONUP",     "WM_LBUTTONDBLCLK",
                                            "WM_RBUTTONDOWN", "WM_RBUTTONUP",     "WM_RBUTTONDBLCLK",
                                            "WM_MBUTTONDOWN", "WM_MBUTTONUP",     "WM_MBUTTONDBLCLK"};
  std::string name, wText, lText;
  switch (m.Message) {
    case ui::wm::Activate: {
      name = "WM_ACTIVATE";
      const int low = LowWord(m.WParam);
      // The bracket opened here is closed on the next line. A low word of 1 with a high word other
      // than 0 gives "[WM_ACTIVATE,MINIMIZED]", and an unknown state without minimizing gives
      // "[]".
      wText = low == 1 ? "[WM_ACTIVATE" : low == 2 ? "[WM_CLICKACTIVATE" : low == 0 ? "[WM_INACTIVATE" : "[";
      wText += HighWord(m.WParam) != 0 ? ",MINIMIZED]" : "]";
      break;
    }
    case ui::wm::Enable:
      name = "WM_ENABLE";
      wText = std::to_string(m.WParam);
      break;
    case ui::wm::Close: name = "WM_CLOSE"; break;
    case ui::wm::KeyDown:
    case ui::wm::KeyUp:
      name = m.Message == ui::wm::KeyDown ? "WM_KEYDOWN" : "WM_KEYUP";
      // LowWord returns a signed value; the cast brings the key code back to the range from 0 to
      // 65535.
      wText = VirtualKeyName(static_cast<uint16_t>(LowWord(m.WParam))) + " (" + HexWithDollar(m.WParam) + ")";
      lText = HexWithDollar(m.LParam);
      break;
    case ui::wm::MouseWheel: {
      name = "WM_MOUSEWHEEL";
      // The distance has a sign that tells the direction: a high word of 0xFF88 reads as -120.
      wText = "[delta=" + std::to_string(HighWord(m.WParam)) + "]";
      const uint32_t state = static_cast<uint16_t>(LowWord(m.WParam));
      if (state) wText += ButtonStateText(state);
      lText = MousePosText(m.LParam);
      break;
    }
    case ui::wm::CmRelease: name = "CM_RELEASE"; break;
    default:
      if (m.Message >= ui::wm::LButtonDown && m.Message <= ui::wm::MButtonDblClk) {
        name = buttonNames[m.Message - ui::wm::LButtonDown];
        wText = ButtonStateText(static_cast<uint32_t>(m.WParam));
        lText = MousePosText(m.LParam);
      }
      break;
  }
  return name + ", " + wText + ", " + lText + ", " + MessageTimeText(m.Time) + ", (" + std::to_string(m.X) + ", " +
         std::to_string(m.Y) + ")";
}

// Names the outermost parent and the control itself, joined by a colon, and leaves out the parents
// in between. A control without a parent is named alone, and a target that is null or no control
// gives an empty path.
std::string MessageControlPath(ui::TComponent* target) {
  auto* control = dynamic_cast<ui::TControl*>(target);
  if (!control) return {};
  ui::TControl* outer = control;
  while (outer->Parent()) outer = outer->Parent();
  std::string path;
  if (control->Parent()) path = ComponentText(outer) + ":";
  return path + ComponentText(control);
}

TVyxExceptionMgr::TVyxExceptionMgr() { currentMgr = this; }

TVyxExceptionMgr::~TVyxExceptionMgr() {
  // A newer manager may have taken the place since; in that case it must stay registered.
  if (currentMgr == this) currentMgr = nullptr;
}

TVyxExceptionMgr* TVyxExceptionMgr::Instance() { return currentMgr; }

// Sees messages on their way to their controls. It leaves handled alone, so logging does not stop
// a message, and it swallows its own exceptions: at worst an entry is lost, not the message being
// delivered.
void TVyxExceptionMgr::LogWindowMessage(const coreui::TAppMessage& message, bool& handled) {
  (void)handled;
  if (!IsLogged(message.Message)) return;
  try {
    // The path is worked out now and kept as text, because the target control may be gone by the
    // time a report is written. GetMessageStack does not touch the target.
    TVyxMsgContainer entry{message, {}};
    try {
      // If the path cannot be built, the message is still logged, with an empty path.
      entry.ControlPath = MessageControlPath(message.Target);
    } catch (...) {
      entry.ControlPath.clear();
    }
    // A password entry's keys are logged as keys going there, never as the keys they were.
    if ((message.Message == ui::wm::KeyDown || message.Message == ui::wm::KeyUp) &&
        !KeyLogRecordsKeys(dynamic_cast<const ui::TControl*>(message.Target))) {
      // Both values are cleared, since the second parameter of a key message carries the key's
      // scan code. The decoded line then reads "Undefined ($0)" for the key, while the control
      // path still tells where it went.
      entry.Msg.WParam = 0;
      entry.Msg.LParam = 0;
    }
    // New entries go to the end and the oldest leave from the front once there are more than
    // MaxLogged.
    log_.push_back(std::move(entry));
    while (log_.size() > MaxLogged) log_.pop_front();
  } catch (...) {
  }
}

// Lists the newest message first. Every line ends in "\r\n", which is what SplitStackLines divides
// the text by.
std::string TVyxExceptionMgr::GetMessageStack(bool decoded) const {
  std::string text;
  for (auto it = log_.rbegin(); it != log_.rend(); ++it)
    text += (decoded ? DecodedMessageText(it->Msg) : RawMessageText(it->Msg)) + "->" + it->ControlPath + "\r\n";
  return text;
}

// "a\r\nb\r\n" gives two lines, a and b, with no empty one after the last break. An empty line
// between two breaks is kept, and so is a last line without a break.
std::vector<std::string> SplitStackLines(const std::string& stack) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = stack.find("\r\n"); at != std::string::npos; at = stack.find("\r\n", start)) {
    lines.push_back(stack.substr(start, at - start));
    start = at + 2;
  }
  if (start < stack.size()) lines.push_back(stack.substr(start));
  return lines;
}

// Sorts the error from the simplest answer to the fullest. The program's own EVyxError and known
// database failures get one box, an error without a sender gets a box with its text, and the rest
// gets a report. Everything from the missing sender onwards is inside the try, as a failure while
// reporting must not hide the first error.
void TVyxExceptionMgr::HandleAppException(ui::TComponent* sender, const std::exception& error) {
  if (dynamic_cast<const core::EVyxError*>(&error)) {
    core::ShowErrorBox(error.what());
    return;
  }
  // Another user's change or the server's restart is no fault of the program: one plain sentence, no report.
  if (const std::string plain = core::PlainDatabaseFailure(error); !plain.empty()) {
    core::ShowErrorBox(plain);
    return;
  }
  try {
    // Without a sender there is no component to build a path from, so no report is made.
    if (!sender) {
      core::ShowErrorBox(std::string("Application Error occured in Vyx Manufacturing:\r\n\r\n") + error.what());
      return;
    }
    std::string senderPath = ComponentText(sender);
    ui::TComponent* current = sender;
    // Climbs the owners up to the first form, or to the last owner if there is none, putting each
    // in front: "(TfrmError)frmError.(TButton)btnClose". Afterwards current is that form or
    // topmost owner, which becomes ExceptionOwner.
    while (!dynamic_cast<ui::TForm*>(current) && current->Owner()) {
      current = current->Owner();
      senderPath = ComponentText(current) + "." + senderPath;
    }
    // The report lives until the end of this block. The windows get a bare pointer, which holds
    // because they are modal and have closed by then.
    auto report = std::make_unique<TVyxErrorFile>();
    report->ExceptionClass = ExceptionClassText(error);
    report->ExceptionSender = senderPath;
    report->ExceptionOwner = ComponentText(current);
    report->ExceptionMsg = error.what();
    // The log is stored twice, decoded for reading and raw for the exact numbers.
    report->MsgStack = SplitStackLines(GetMessageStack(true));
    report->MsgStackU = SplitStackLines(GetMessageStack(false));
    report->UserName = TLoginUtils::GetCurrentUserName();
    core::GetProgramVersion(report->AppBuildNo);
    report->ExpectsDBBuildNo = ExpectedDatabaseBuild;
    try {
      // This value, the online users and the company name each have a try of their own, so that
      // when one cannot be read the others are still tried and the report goes on without it.
      report->DBBuildNo = base::Trim(base::UpperCase(core::GetSetupString("BUILDNO")));
    } catch (const std::exception&) {
      // A report without a company database still tells what failed.
    }
    report->OS = GetOperatingSystemText();
    report->TimeStamp = base::DateTimeToStr(ui::Application().Now());
    report->IsAdmin = core::IsTrueText(CurrentUserLevel);
    try {
      report->OnlineUsers = GetOnlineUsersText();
    } catch (const std::exception&) {
    }
    report->ServerName = TLoginUtils::GetServerName();
    report->MenuList = BuildMenuListText(ui::Application().MainForm());
    try {
      report->CompanyName = TLoginUtils::GetCompany();
    } catch (const std::exception&) {
    }
    ShowApplicationErrorWindow(report.get());
  } catch (const std::exception& inner) {
    // Shows both texts, the new failure and the error that was being reported, so the original
    // cause is not lost.
    core::ShowErrorBox(std::string("Exception occured while handling application error:\r\n") + inner.what() +
                       "\r\n\r\nOriginal Error:\r\n" + error.what());
  } catch (...) {
    // What was thrown is no std::exception and has no text to show, so only the original error is
    // given.
    core::ShowErrorBox(std::string("Exception occured while handling application error:\r\n\r\n\r\nOriginal Error:\r\n") +
                       error.what());
  }
}

// Only stores the factory. No manager exists until the application events call it, so this has to
// run before they do.
void InstallExceptionMgr() {
  coreui::AppEventsServices().CreateExceptionMgr = [] { return std::make_unique<TVyxExceptionMgr>(); };
}

// Joins the kernel's name, release and machine type with the distribution's name. Either part can
// be missing, and the comma is written only when both are there.
std::string GetOperatingSystemText() {
  std::string text;
  utsname u{};
  if (uname(&u) == 0) text = std::string(u.sysname) + " " + u.release + " (" + u.machine + ")";
  const std::string release = OsReleaseName();
  if (!release.empty()) text += (text.empty() ? "" : ", ") + release;
  return text;
}

// Lists what the user could see in the main menu when the error came. Without a main window or a
// menu the list is empty.
std::vector<std::string> BuildMenuListText(const ui::TForm* mainWindow) {
  std::vector<std::string> lines;
  if (!mainWindow || !mainWindow->Menu()) return lines;
  const ui::TMenuItem* root = mainWindow->Menu()->Items();
  // The visibility of the top items is tested here because AddMenuLines tests only the items below
  // the one it is given.
  for (int i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Visible()) AddMenuLines(root->Items(i), "", lines);
  return lines;
}

// Gives one line per row of curusers, in the form "NAME (HOST)" and sorted by name. It throws if
// the query fails, and HandleAppException goes on without the list.
std::vector<std::string> GetOnlineUsersText() {
  db::TQuery& q = TLoginUtils::Instance().PreparedQuery("OnlineUsersText",
                                                        "select usname, hostnames from curusers order by usname");
  q.Open();
  std::vector<std::string> lines;
  for (; !q.Eof(); q.Next())
    lines.push_back(base::Trim(q.Fields(0).AsString()) + " (" + base::Trim(q.Fields(1).AsString()) + ")");
  // The query is only borrowed from TLoginUtils, so it is closed again; the lines are texts of
  // their own by then.
  q.Close();
  return lines;
}

// Copies the report's fields into the file object under the names used in the file. It begins by
// clearing, because the submit window can be opened again from the error window and the same
// report saved twice; the lists would otherwise be added a second time.
void TVyxErrorFile::Fill() {
  file_.Clear();
  file_.SetFileType("VyxErrorFile");
  file_.SetFileVersion("1.01");
  file_.SetProp("ExceptionClass", ExceptionClass);
  file_.SetProp("ExceptionSender", ExceptionSender);
  file_.SetProp("ExceptionOwner", ExceptionOwner);
  file_.SetProp("ExceptionMsg", ExceptionMsg);
  file_.SetProp("ServerName", ServerName);
  file_.SetProp("IsAdmin", IsAdmin ? "T" : "F");
  file_.SetProp("UserName", UserName);
  file_.SetProp("TimeStamp", TimeStamp);
  file_.SetProp("DBBuildNo", DBBuildNo);
  file_.SetProp("AppBuildNo", AppBuildNo);
  file_.SetProp("ExpectsDBBuildNo", ExpectsDBBuildNo);
  file_.SetProp("OS", OS);
  file_.SetProp("CompanyName", CompanyName);
  // Pairs the name in the file with the member's address, so the lists are not copied. The decoded
  // log goes under ExceptionMsgStack and the raw one under ExceptionMsgStackU.
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"ExceptionMsgStack", &MsgStack}, {"ExceptionMsgStackU", &MsgStackU}, {"MenuList", &MenuList},
      {"OnlineUsers", &OnlineUsers}};
  for (const auto& [name, lines] : lists) {
    TVyxListItem& item = file_.Lists().Add(name);
    for (const std::string& line : *lines) item.Add(line);
  }
}

// Fills the file anew at each save, so it holds the fields as they are at that moment.
void TVyxErrorFile::SaveToFile(const std::string& path) {
  Fill();
  file_.SaveToFile(path);
}

// Builds the window in code. The report is not known yet while this runs: ErrorFile is set
// afterwards, so the text is filled in when the window is shown.
TfrmError::TfrmError(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmError");
  SetCaption("Application Error");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(460);
  SetClientHeight(240);
  // The picture on the left: the icon theme's error sign.
  imgError = PlaceControl<ui::TImage>(this, this, "imgError", 16, 32, 64, 64);
  imgError->SetPicture(ui::TPicture::ThemeIcon("dialog-error", 64));
  imgError->Center = true;
  lblHeading = PlaceControl<ui::TLabel>(this, this, "lblHeading", 96, 12, 200, 17);
  lblHeading->SetCaption("Error Message:");
  lblHeading->SetFontStyle(ui::fsBold);
  redMessage = PlaceControl<ui::TRichEdit>(this, this, "redMessage", 96, 32, 352, 160);
  redMessage->SetReadOnly(true);
  btnSubmit = PlaceControl<ui::TButton>(this, this, "btnSubmit", 240, 204, 120, 27);
  btnSubmit->SetCaption("Submit to Support");
  // ErrorFile is read at the click, not when the handler is made, so the handler gets the report
  // that was set after construction.
  btnSubmit->OnClick = [this](ui::TComponent*) { ShowSubmitToSupportWindow(ErrorFile); };
  btnClose = PlaceControl<ui::TButton>(this, this, "btnClose", 372, 204, 75, 27);
  btnClose->SetCaption("Close");
  btnClose->SetModalResult(ui::mrOk);
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

// Without a report the message box stays empty.
void TfrmError::FormShow() {
  if (ErrorFile) redMessage->SetText(ErrorFile->ExceptionMsg);
}

// Lays out the explanation and six numbered steps, with the link to the support site set into the
// second one.
TfrmErrorSend::TfrmErrorSend(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmErrorSend");
  SetCaption("Submit to Support");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(560);
  SetClientHeight(380);
  auto label = [this](const std::string& name, int top, const std::string& text, bool bold = false) {
    ui::TLabel* l = PlaceControl<ui::TLabel>(this, this, name, 16, top, 528, 17);
    l->SetCaption(text);
    if (bold) l->SetFontStyle(ui::fsBold);
    return l;
  };
  label("lblTitle", 12, "Be part of the solution!", true);
  label("lblExplain1", 36, "Assist us in resolving this issue by submitting an error report file through our support");
  label("lblExplain2", 54, "ticketing system.  This file contains information about where the error occured, the");
  label("lblExplain3", 72, "events leading up to the error, and the state of your Vyx Manufacturing application.");
  label("lblHowTo", 100, "How to submit an error report", true);
  const char* const steps[] = {
      "Generate an error report file by clicking the \"Generate Error Report\" button below.  You will be prompted "
      "for a file name and location to store the report.",
      "Login to our online",
      "Create a new ticket or go an existing ticket if you have already created one for this issue.",
      "Add to the ticket any information you believe may assist us.",
      "Attach the error report file you generated in Step 1 to the ticket.",
      "Submit the ticket to our support staff."};
  for (int i = 0; i < 6; ++i) {
    // The steps stand 34 pixels apart from 124 on, so step 2 is at 158, the same height as
    // lblSupport below.
    const int top = 124 + i * 34;
    ui::TLabel* step = PlaceControl<ui::TLabel>(this, this, "lblStep" + std::to_string(i + 1), 16, top, 50, 17);
    step->SetCaption("Step " + std::to_string(i + 1) + ":");
    // The text of step 2 is only 130 wide and so ends at 70 + 130 = 200, exactly where lblSupport
    // begins, so the two read as one sentence. Changing one of these numbers means changing the
    // other label too.
    ui::TLabel* text = PlaceControl<ui::TLabel>(this, this, "lblStepText" + std::to_string(i + 1), 70, top,
                                                i == 1 ? 130 : 474, 32);
    text->SetCaption(steps[i]);
    text->WordWrap = true;
    // With automatic sizing off, the label keeps the given width and its height of 32, into which
    // longer steps wrap.
    text->AutoSize = false;
  }
  lblSupport = PlaceControl<ui::TLabel>(this, this, "lblSupport", 200, 158, 120, 17);
  lblSupport->SetCaption("Support Center.");
  lblSupport->SetFontColor(ui::clBlue);
  lblSupport->SetCursor(ui::crHandPoint);
  lblSupport->OnClick = [this](ui::TComponent*) { lblSupportClick(); };
  btnGenerate = PlaceControl<ui::TButton>(this, this, "btnGenerate", 330, 340, 130, 27);
  btnGenerate->SetCaption("Generate Error Report");
  btnGenerate->OnClick = [this](ui::TComponent*) { btnGenerateClick(); };
  btnClose = PlaceControl<ui::TButton>(this, this, "btnClose", 470, 340, 75, 27);
  btnClose->SetCaption("Close");
  btnClose->SetModalResult(ui::mrCancel);
}

// Asks for a file and writes the report there. The window closes only at the end; after a
// cancelled dialog, a name already in use or a failed save it stays open, and the user can click
// again.
void TfrmErrorSend::btnGenerateClick() {
  ui::TSaveDialog dialog;
  dialog.DefaultExt = "VyxError";
  dialog.Filter = "Vyx Error File|VyxError";
  if (!dialog.Execute()) return;
  // An existing file is refused rather than overwritten.
  if (std::filesystem::exists(dialog.FileName)) {
    dialog.FileName.clear();
    core::ShowErrorBox("The file name you specified already exists.  Please choose another file name.");
    return;
  }
  try {
    // A failure to write is shown with its own text here, so it does not travel on to
    // HandleAppException and start a second report.
    if (ErrorFile) ErrorFile->SaveToFile(dialog.FileName);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  SetModalResult(ui::mrOk);
}

void TfrmErrorSend::lblSupportClick() { os::OpenDocument(VendorWebSite() + "/support/login"); }

// Shows the report and returns when the user closes the window. The caller keeps ownership of the
// report and has to keep it alive until then.
void ShowApplicationErrorWindow(TVyxErrorFile* errorFile) {
  if (!errorFile) {
    core::ShowErrorBox("Failed to open Vyx Application Error form");
    return;
  }
  ui::TOwned<TfrmError> form(new TfrmError(nullptr));
  // Has to be set before ShowModal, since FormShow takes the message from it.
  form->ErrorFile = errorFile;
  form->ShowModal();
}

// Opened by the button on the error window, so it runs as a second modal window while that one is
// still open, and borrows the same report.
void ShowSubmitToSupportWindow(TVyxErrorFile* errorFile) {
  ui::TOwned<TfrmErrorSend> form(new TfrmErrorSend(nullptr));
  form->ErrorFile = errorFile;
  form->ShowModal();
}

}  // namespace shell
