/*
 * Edits a report's components in memory: the selection is the shared target of moving, resizing,
 * deleting and property changes, and these edits end in Changed(), which marks the report modified
 * and fires OnChange. New components are built and named first, then handed to a band or region,
 * and finally selected. The selection holds plain pointers without ownership, so it has to be
 * emptied when its components go away or another report is opened for design. Saving clears the
 * modified mark.
 */
#include "platform/report/designer.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/report/pipeline.h"
#include "platform/report/report_error.h"

namespace rpt {

TppDesigner::TppDesigner(TppReport& report) : report_(report) {}

void TppDesigner::Changed() {
  modified_ = true;
  if (OnChange) OnChange(*this);
}

void TppDesigner::Select(TppComponent* component, bool add) {
  if (!add) selection_.clear();
  // A null component with add false just clears the selection. Duplicates are refused because
  // MoveBy would otherwise shift the same component twice.
  if (component && std::find(selection_.begin(), selection_.end(), component) == selection_.end())
    selection_.push_back(component);
}

void TppDesigner::SelectByName(const std::string& name, bool add) {
  TppComponent* c = report_.FindComponent(name);
  // The component name is tried first, so it wins when both look-ups would find something.
  if (!c) c = report_.FindUserObject(name);
  if (!c) throw ERptError("The report " + report_.Name + " has no component " + name);
  Select(c, add);
}

void TppDesigner::MoveBy(double dx, double dy) {
  if (selection_.empty()) return;
  for (TppComponent* c : selection_) {
    // Each component stops at 0 by itself: with lefts of 1000 and 5000, a move of -2 mm gives 0
    // and 3000, so their spacing changes.
    c->mmLeft = std::max(0, c->mmLeft + MmToMicrons(dx));
    c->mmTop = std::max(0, c->mmTop + MmToMicrons(dy));
  }
  Changed();
}

void TppDesigner::ResizeTo(double w, double h) {
  if (selection_.empty()) return;
  // Checked before the loop, so a refused size leaves the whole selection as it was.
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
  // Must come before Changed(), whose handler may read the selection: a region's Remove returns
  // the owning pointer, and dropping it has already destroyed the component.
  selection_.clear();
  Changed();
}

std::unique_ptr<TppComponent> TppDesigner::MakeComponent(const std::string& className, double left, double top,
                                                        double w, double h) const {
  auto c = CreateComponent(className);
  if (!c) throw ERptError("Unknown component class " + className);
  c->Name = report_.NewComponentName(c->ClassName());
  c->UserName = c->Name.substr(2);  // "ppLabel3" shows as "Label3"
  c->mmLeft = MmToMicrons(left);
  c->mmTop = MmToMicrons(top);
  c->mmWidth = MmToMicrons(w);
  c->mmHeight = MmToMicrons(h);
  if (auto* label = dynamic_cast<TppLabel*>(c.get())) label->Caption = label->UserName;
  return c;
}

// Runs once the band or region owns the component. A sub-report's child report gets its name
// before Changed(), so an OnChange handler already sees it.
TppComponent& TppDesigner::Added(TppComponent& added) {
  if (auto* sub = dynamic_cast<TppSubReport*>(&added)) {
    sub->ChildReport().Name = report_.NewComponentName("TppChildReport");
    sub->ChildReport().DetailBand();
  }
  Select(&added);
  Changed();
  return added;
}

TppComponent& TppDesigner::AddComponent(const std::string& className, TppBand& band, double left, double top,
                                        double w, double h) {
  return Added(band.Add(MakeComponent(className, left, top, w, h)));
}

TppComponent& TppDesigner::AddComponent(const std::string& className, TppRegion& region, double left, double top,
                                        double w, double h) {
  return Added(region.Add(MakeComponent(className, left, top, w, h)));
}

void TppDesigner::SetTabIndex(int index) {
  if (index != kDesignTab && index != kPreviewTab) throw ERptError("The designer has no page " + std::to_string(index));
  if (index == tab_) return;
  // Set before the event, so a handler that asks for the same tab again returns early instead of
  // recursing.
  tab_ = index;
  if (OnTabChange) OnTabChange(*this);
}

std::string TppDesigner::ComponentText(const TppComponent& c) const {
  if (auto* l = dynamic_cast<const TppLabel*>(&c)) return l->Caption;
  if (auto* d = dynamic_cast<const TppDBText*>(&c)) {
    if (d->DataField.empty()) return d->Name;
    if (ShowData) {
      TppDBPipeline* pipeline = d->Pipeline(c);
      try {
        if (pipeline && pipeline->DataSet) {
          pipeline->Open();
          // An empty data set falls through to the field name below.
          if (!pipeline->DataSet->IsEmpty()) return pipeline->GetFieldAsString(d->DataField);
        }
      } catch (const std::exception&) {
        // A field the data does not have shows its name, as without data.
      }
    }
    return d->DataField;
  }
  return c.Name;
}

// Null returns to the main report. Comparing roots accepts sub-reports nested at any depth but
// refuses those of another report.
void TppDesigner::Design(TppSubReport* subReport) {
  TppCustomReport* next = subReport ? &subReport->ChildReport() : nullptr;
  if (next && &next->Root() != &report_)
    throw ERptError("The sub-report " + subReport->Name + " is not part of the report " + report_.Name);
  if (next == current_) return;
  current_ = next;
  selection_.clear();
}

std::vector<TppSubReport*> TppDesigner::SubReports() const {
  std::vector<TppSubReport*> out;
  report_.ForEachComponent([&](TppComponent& c) {
    if (auto* sub = dynamic_cast<TppSubReport*>(&c)) out.push_back(sub);
  });
  return out;
}

std::string TppDesigner::GetProperty(const std::string& name) const {
  if (selection_.empty()) throw ERptError("Nothing is selected");
  // With several components selected, the first one answers, while SetProperty writes to them all.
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
  // Reached only when saving did not raise, so a failed save leaves the report marked as modified.
  modified_ = false;
}

std::string TppDesigner::SaveToText() {
  std::string t = report_.SaveToText();
  modified_ = false;
  return t;
}

}  // namespace rpt
