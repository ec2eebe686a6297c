/*
 * Turns the message file's text into mail settings and a message. ReadMessageFile parses the text
 * once StrictJson has rewritten its extra escapes, then fetches each member through a typed helper
 * that supplies a default or throws TInvalid. Parser errors and TInvalid both leave as
 * EMessageFileInvalid, so callers have one type to catch.
 */
#include "apps/brulsend/message_file.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "apps/brulsend/sender_token.h"
#include "platform/ui/drawing/html_document.h"

namespace brulsend {

namespace {

// Carries a helper's complaint as far as ReadMessageFile, which adds the common opening words.
struct TInvalid {
  std::string what;
};

// A missing member and a null one both give empty text; a value of another type is refused rather
// than converted.
std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw TInvalid{std::string(key) + " is not a text"};
  return it->get<std::string>();
}

bool Flag(const nlohmann::json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw TInvalid{std::string(key) + " is not true or false"};
  return it->get<bool>();
}

// A whole number of the settings; one outside what the setting can hold is refused, not cut to fit.
int Number(const nlohmann::json& j, const char* key, int fallback, int least = INT_MIN, int most = INT_MAX) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw TInvalid{std::string(key) + " is not a number"};
  const double v = it->get<double>();
  // Compared as a double before the cast, so a value too large for an int is caught: port 70000 is
  // refused. A fraction within range is cut, 587.9 becoming 587.
  if (!(v >= least && v <= most)) throw TInvalid{std::string(key) + " is out of range"};
  return static_cast<int>(v);
}

// One entry that is not a string refuses the whole list; a missing or null list is empty.
std::vector<std::string> Texts(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw TInvalid{std::string(key) + " is not a list"};
  for (const auto& v : *it) {
    if (!v.is_string()) throw TInvalid{std::string(key) + " holds something other than texts"};
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

// Fills both objects member by member, so after an exception they may be partly set and should not
// be used.
void ReadMessageFile(const std::string& text, net::TSmtpSettings& settings, net::TMailMessage& message) {
  try {
    nlohmann::json j = nlohmann::json::parse(StrictJson(text));
    if (!j.is_object()) throw TInvalid{"the message is not a JSON object"};
    settings.Host = Text(j, "Host");
    settings.Port = Number(j, "Port", 587, 0, 65535);
    settings.Secure = Flag(j, "Secure", true);
    settings.TimeoutMs = Number(j, "Timeout", 30000);
    // Zero and negative timeouts become one second; a missing one has already become 30000.
    if (settings.TimeoutMs < 1) settings.TimeoutMs = 1000;
    settings.Authenticate = Flag(j, "Authenticate", false);
    settings.UserName = Text(j, "UserName");
    settings.Password = Text(j, "Password");
    message.From = Text(j, "From");
    message.FromDisplayName = Text(j, "FromDisplayName");
    message.Subject = Text(j, "Subject");
    const std::string body = Text(j, "Body");
    message.PlainBody = Text(j, "PlainBody");
    // An HTML body is kept as such and also supplies the plain part when none was given; any other
    // body is used as the plain part if that is still empty.
    if (ui::LooksLikeHtml(body)) {
      message.HtmlBody = body;
      if (message.PlainBody.empty()) message.PlainBody = ui::HtmlToPlainText(body);
    } else if (message.PlainBody.empty()) {
      message.PlainBody = body;
    }
    message.To = Texts(j, "To");
    message.Cc = Texts(j, "Cc");
    message.Bcc = Texts(j, "Bcc");
    message.Attachments = Texts(j, "Attachments");
  } catch (const nlohmann::json::exception& e) {
    throw EMessageFileInvalid(std::string("The message file is not valid JSON: ") + e.what());
  } catch (const TInvalid& e) {
    throw EMessageFileInvalid("The message file cannot be used: " + e.what);
  }
}

}  // namespace brulsend
