#include "platform/report/designer.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/report/report_error.h"

namespace rpt {

TppDesigner::TppDesigner(TppReport& report) : report_(report) {}

void TppDesigner::Changed() {
  modified_ = true;
  if (OnChange) OnChange(*this);
}

void TppDesigner::Select(TppComponent* component, bool add) {
  if (!add) selection_.clear();
  if (component && std::find(selection_.begin(), selection_.end(), component) == selection_.end())
    selection_.push_back(component);
}

void TppDesigner::SelectByName(const std::string& name, bool add) {
  TppComponent* c = report_.FindComponent(name);
  if (!c) c = report_.FindUserObject(name);
  if (!c) throw ERptError("The report " + report_.Name + " has no component " + name);
  Select(c, add);
}

void TppDesigner::MoveBy(double dx, double dy) {
  if (selection_.empty()) return;
  for (TppComponent* c : selection_) {
    c->mmLeft = std::max(0, c->mmLeft + MmToMicrons(dx));
    c->mmTop = std::max(0, c->mmTop + MmToMicrons(dy));
  }
  Changed();
}

void TppDesigner::ResizeTo(double w, double h) {
  if (selection_.empty()) return;
  if (w <= 0 || h < 0) throw ERptError("A component needs a width above 0 and a height of at least 0");
  for (TppComponent* c : selection_) {
    c->mmWidth = MmToMicrons(w);
    c->mmHeight = MmToMicrons(h);
  }
  Changed();
}

void TppDesigner::DeleteSelection() {
  if (selection_.empty()) return;
  for (TppComponent* c : selection_) {
    if (auto* band = dynamic_cast<TppBand*>(c->Parent)) band->Remove(*c);
    else if (auto* region = dynamic_cast<TppRegion*>(c->Parent)) region->Remove(*c);
  }
  selection_.clear();
  Changed();
}

TppComponent& TppDesigner::AddComponent(const std::string& className, TppBand& band, double left, double top,
                                        double w, double h) {
  auto c = CreateComponent(className);
  if (!c) throw ERptError("Unknown component class " + className);
  c->Name = report_.NewComponentName(c->ClassName());
  c->UserName = c->Name.substr(2);  // "ppLabel3" shows as "Label3"
  c->mmLeft = MmToMicrons(left);
  c->mmTop = MmToMicrons(top);
  c->mmWidth = MmToMicrons(w);
  c->mmHeight = MmToMicrons(h);
  if (auto* label = dynamic_cast<TppLabel*>(c.get())) label->Caption = label->UserName;
  TppComponent& added = band.Add(std::move(c));
  if (auto* sub = dynamic_cast<TppSubReport*>(&added)) {
    sub->ChildReport().Name = report_.NewComponentName("TppChildReport");
    sub->ChildReport().DetailBand();
  }
  Select(&added);
  Changed();
  return added;
}

std::string TppDesigner::GetProperty(const std::string& name) const {
  if (selection_.empty()) throw ERptError("Nothing is selected");
  return selection_.front()->GetPropText(name);
}

void TppDesigner::SetProperty(const std::string& name, const std::string& value) {
  if (selection_.empty()) throw ERptError("Nothing is selected");
  if (base::SameText(name, "Name")) throw ERptError("A component's name is changed by renaming it, not as a property");
  for (TppComponent* c : selection_) c->SetPropText(name, value);
  Changed();
}

std::vector<std::string> TppDesigner::PropertyNames() const {
  if (selection_.empty()) return {};
  return selection_.front()->PublishedNames();
}

void TppDesigner::SaveToFile(const std::string& path) {
  report_.SaveToFile(path);
  modified_ = false;
}

std::string TppDesigner::SaveToText() {
  std::string t = report_.SaveToText();
  modified_ = false;
  return t;
}

}  // namespace rpt
