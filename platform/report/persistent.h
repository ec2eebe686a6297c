#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/events.h"
#include "platform/report/font_metrics.h"
#include "platform/report/template_text.h"

namespace rpt {

// One published property: how it reads and writes its value text, and whether it holds its default (defaults are
// not written, as the template form has always done).
struct TppPropBinding {
  std::string Name;
  std::function<std::string()> Get;
  std::function<void(const std::string&)> Set;
  std::function<bool()> IsDefault;
  // Setting it sets other properties too (a paper name sets the paper's size): written before the others when
  // the template read did not give it, so that reading the saved template gives the same values.
  bool Leads = false;
};

class TppPersistent;

// What an object's DefineProperties fills in.
class TppPropertyList {
 public:
  explicit TppPropertyList(TppPersistent& owner) : owner_(owner) {}
  void Int(const std::string& name, int& ref, int def = 0);
  void Double(const std::string& name, double& ref, double def = 0);
  void Bool(const std::string& name, bool& ref, bool def);
  void Str(const std::string& name, std::string& ref, const std::string& def = {});
  void Ident(const std::string& name, std::string& ref, const std::string& def = {});  // written bare
  void Enum(const std::string& name, int& ref, std::vector<std::string> names, int def = 0);
  void Strings(const std::string& name, std::vector<std::string>& ref);
  void Color(const std::string& name, TColor& ref, TColor def);
  void FontStyle(const std::string& name, unsigned& ref);
  void Binary(const std::string& name, std::string& ref);
  void Font(const std::string& prefix, TppFont& font);
  void Event(const std::string& name, TppEventKind kind);
  void Custom(TppPropBinding binding) { Push(std::move(binding)); }

  const TppPropBinding* Find(std::string_view name) const;
  const std::vector<TppPropBinding>& Items() const { return items_; }

 private:
  void Push(TppPropBinding binding);
  TppPersistent& owner_;
  std::vector<TppPropBinding> items_;
};

class TppCustomReport;

// Base of everything a template holds: a component name, published properties, event properties, and the
// properties this version does not know, kept so that they survive a load and save.
class TppPersistent {
 public:
  TppPersistent() = default;
  virtual ~TppPersistent() = default;
  TppPersistent(const TppPersistent&) = delete;
  TppPersistent& operator=(const TppPersistent&) = delete;

  std::string Name;
  int Tag = 0;  // not saved; free for the form (script text indexes and the like)

  virtual std::string ClassName() const = 0;
  virtual void DefineProperties(TppPropertyList& props);
  // The objects this one owns, in template order (bands of a report, components of a band ...).
  virtual std::vector<TppPersistent*> Children() const { return {}; }
  // The report this object belongs to (the child report for objects inside a sub-report).
  virtual TppCustomReport* Report() const { return nullptr; }

  // Properties by name as template text, for the designer and for merging tools.
  std::string GetPropText(std::string_view name);
  void SetPropText(std::string_view name, const std::string& value);  // raises ERptError for an unknown property
  std::vector<std::string> PublishedNames();

  // Events: the handler name of an event property, or a handler bound directly.
  TppEventSlot* FindEvent(std::string_view event);
  void SetEventName(std::string_view event, const std::string& handlerName);
  std::string EventName(std::string_view event);
  void BindEvent(std::string_view event, TppHandler handler);
  const std::vector<TppEventSlot>& Events();
  // Raises ERptEventError when an event names a handler that `handlers` lacks or holds for another kind of event.
  void ResolveEvents(const TppEventHandlers& handlers);

  // Streaming to and from the text form's node (children are handled by the template streamer).
  void ReadNode(const TTemplateNode& node);
  void WriteNode(TTemplateNode& node);

  std::vector<TTemplateProp> UnknownProps;
  // Nested objects of classes this version does not know, written back after the known ones.
  std::vector<std::unique_ptr<TTemplateNode>> UnknownChildren;

  // Fires a notify event when bound; returns whether it was.
  bool FireNotify(std::string_view event);
  const TppHandler* Handler(std::string_view event);  // the bound handler, null when none

 private:
  friend class TppPropertyList;
  TppEventSlot& EnsureEvent(const std::string& name, TppEventKind kind);
  std::vector<TppEventSlot> events_;
  bool anyBound_ = false;  // a handler was ever given: only then are the slots looked through when one fires
  std::vector<std::string> loadedOrder_;
};

// Texts of colours and enumerations shared by the property lists.
std::string ColorToText(TColor c);
TColor TextToColor(const std::string& text);

}  // namespace rpt
