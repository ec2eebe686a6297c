#pragma once
// A report template in its text form as a tree of objects with their property lines, and the merge that
// carries a user's layout changes into a newly shipped template. The form itself is read and written by the
// report engine's reader (platform/report/template_text.h); this tree adds the parent links, the lookups and
// the merge.
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {
class TTemplateNode;
}

namespace brulforms {

struct TFrmProp {
  std::string Name;
  std::string Value;  // lines of a multi-line value joined by '\n'
};

class TFrmObject {
 public:
  TFrmObject() = default;
  TFrmObject(const TFrmObject&) = delete;
  TFrmObject& operator=(const TFrmObject&) = delete;

  TFrmObject* Parent = nullptr;
  std::vector<std::unique_ptr<TFrmObject>> Children;
  std::vector<TFrmProp> Properties;
  std::string ClassName;
  std::string Name;  // empty for an unnamed object
  int Level = 0;     // 0 for the root, the parent's level + 2 for a child

  // Replaces this object by the block the text holds; raises rpt::ERptError when it is not one.
  void LoadFromText(std::string_view text);
  std::string SaveToText() const;

  const TFrmProp* FindProp(std::string_view name) const;
  std::string GetProp(std::string_view name) const;  // empty when absent
  void SetProp(const std::string& name, const std::string& value);  // an empty value removes the entry
  void DeleteProp(std::string_view name);
  // Takes the source's value of the property, or loses it when the source has none.
  void CopyPropFrom(std::string_view name, const TFrmObject& source);

  TFrmObject& AddChild(std::string name, std::string className);
  TFrmObject* FindChild(std::string_view name, std::string_view className, bool allDepths);
  TFrmObject* FindByName(std::string_view name, bool allDepths);
  // The objects of the class, depth-first from this one (itself included).
  std::vector<TFrmObject*> ObjectsOfClass(std::string_view className);
  // The next object of the class after `after` in depth-first order (the first for nullptr).
  TFrmObject* FindNextOfClass(std::string_view className, const TFrmObject* after);

  // Called on the customised template with the newly shipped one: this tree becomes the new template with the
  // customised report settings and layout properties, and the components the user added.
  void MergeFrom(const TFrmObject& newTemplate);

 private:
  void Assign(const rpt::TTemplateNode& node, int level);
  void ToNode(rpt::TTemplateNode& node) const;
  void Walk(const std::function<void(TFrmObject&)>& visit);
};

// The properties that name event handlers: never carried from a customised template into a new one.
const std::vector<std::string>& EventProperties();
// The report settings carried for the report and every child report.
const std::vector<std::string>& ReportSettings();
// The layout properties carried over, by component class, in the order the merge takes the classes.
struct TLayoutClass {
  std::string ClassName;
  std::vector<std::string> Properties;
};
const std::vector<TLayoutClass>& LayoutClasses();

// Our templates are stored only in the text form, so a file is left as it is.
void ConvertTemplateToText(const std::string& file);
// Reads the file; raises std::runtime_error (or rpt::ERptError) when it cannot.
std::unique_ptr<TFrmObject> ReadFrmObject(const std::string& file);
// Reads the file; on an error shows "Error attempting to load TFrmObject" with it and raises ETemplateLoad.
std::unique_ptr<TFrmObject> LoadFrmObject(const std::string& file);
struct ETemplateLoad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace brulforms
