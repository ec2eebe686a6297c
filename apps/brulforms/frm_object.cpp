/*
 * Turns the text of a report template into a tree of objects and back, and merges a customised
 * template with a shipped one. Text passes through rpt::TTemplateNode in both directions, and
 * TFrmObject copies the nodes into its own tree, where names are compared without regard to letter
 * case. MergeFrom works on a separate tree built from the shipped text, guided by the property
 * lists near the top, and replaces the customised tree only as its last step. The file readers at
 * the end differ in how they report a failure: one just throws, the other shows a dialog first.
 */
#include "apps/brulforms/frm_object.h"

#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <sstream>

#include "platform/base/strings.h"
#include "platform/report/report_error.h"
#include "platform/report/template_text.h"
#include "platform/ui/model/dialogs.h"

namespace brulforms {

namespace {

const std::vector<std::string>& FontProperties() {
  static const std::vector<std::string> f = {"Font.Charset", "Font.Color", "Font.Height", "Font.Name",
                                             "Font.Pitch",   "Font.Size",  "Font.Style"};
  return f;
}

// A class's list where "font properties" stands for the seven font entries.
std::vector<std::string> WithFont(std::initializer_list<const char*> before, std::initializer_list<const char*> after) {
  // The order is before, font entries, after. The merge visits properties in this order, so one
  // that the target lacks is appended to it in the same order.
  std::vector<std::string> out(before.begin(), before.end());
  out.insert(out.end(), FontProperties().begin(), FontProperties().end());
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

}  // namespace

// CopyAdded filters against this list when it takes over a component the user added. The lists in
// LayoutClasses hold none of these names, so for objects present in both templates the shipped
// handlers stay. A layout list that gained one of them would bypass the filter.
const std::vector<std::string>& EventProperties() {
  static const std::vector<std::string> names = {
      "AfterAutoSearchDialogCreate", "AfterCalc", "AfterGenerate", "AfterPrint", "BeforeAutoSearchDialogCreate",
      "BeforeCalc", "BeforeGenerate", "BeforePrint", "OldOnCalc", "OnAutoSearchDialogClose", "OnCalc",
      "OnCalcDimensionValue", "OnCancel", "OnCancelDialogClose", "OnCancelDialogCreate", "OnDrawCommandClick",
      "OnDrawCommandCreate", "OnEndColumn", "OnEndFirstPass", "OnEndPage", "OnEndSecondPass", "OnFormat",
      "OnFormatCell", "OnGetAutoSearchValues", "OnGetCaptionText", "OnGetDimensionCaption", "OnGetDimensionName",
      "OnGetDimensionValue", "OnGetMemo", "OnGetPicture", "OnGetRichText", "OnGetText", "OnGetTotalCaptionText",
      "OnGetTotalValueText", "OnGetValueText", "OnGroupBreak", "OnPageRequest", "OnPreviewFormClose",
      "OnPreviewFormCreate", "OnPrint", "OnPrintDialogClose", "OnPrintDialogCreate", "OnPrintingComplete", "OnReset",
      "OnSaveText", "OnStartColumn", "OnStartFirstPass", "OnStartPage", "OnStartSecondPass", "OnTraverseRecord"};
  return names;
}

// Used twice by the merge: directly for the root, and through the TppChildReport entry of
// LayoutClasses for nested reports. An entry added here therefore takes effect in both places.
const std::vector<std::string>& ReportSettings() {
  static const std::vector<std::string> names = {
      "ColumnPositions", "Columns", "mmColumnWidth", "PageLimit", "PrintSetup.BinName", "PrintSetup.Collation",
      "PrintSetup.Copies", "PrintSetup.DocumentName", "PrintSetup.Duplex", "PrintSetup.mmMarginBottom",
      "PrintSetup.mmMarginLeft", "PrintSetup.mmMarginRight", "PrintSetup.mmMarginTop", "PrintSetup.Orientation",
      "PrintSetup.mmPaperHeight", "PrintSetup.PaperName", "PrintSetup.mmPaperWidth", "PrintSetup.PrinterName",
      "Units"};
  return names;
}

// Built once by the lambda on the first call and then returned by reference. A property missing
// from a class's list keeps its shipped value in a merge, and a class missing from the table keeps
// its whole shipped layout.
const std::vector<TLayoutClass>& LayoutClasses() {
  static const std::vector<TLayoutClass> classes = [] {
    std::vector<TLayoutClass> c;
    c.push_back({"TppLabel",
                 {"AutoSize", "Caption", "Color", "Font.Charset", "Font.Color", "Font.Name", "Font.Pitch", "Font.Size",
                  "Font.Style", "mmHeight", "mmLeft", "ReprintOnOverFlow", "ShiftWithParent", "TextAlignment", "mmTop",
                  "Transparent", "Visible", "mmWidth", "WordWrap"}});
    c.push_back({"TppMemo", WithFont({"mmBottomOffset", "Caption", "CharWrap", "Color"},
                                     {"ForceJustifyLastLine", "mmHeight", "KeepTogether", "mmLeft", "Lines",
                                      "OverFlowOffset", "ReprintOnOverFlow", "ShiftRelativeTo", "ShiftWithParent",
                                      "Stretch", "TextAlignment", "mmTop", "Transparent", "Visible", "mmWidth"})});
    c.push_back({"TppRichText",
                 {"mmBottomOffset", "Caption", "Color", "mmHeight", "KeepTogether", "mmLeft", "MailMerge",
                  "mmOverFlowOffset", "ReprintOnOverFlow", "RichText", "ShiftRelativeTo", "ShiftWithParent", "Stretch",
                  "mmTop", "Transparent", "Visible", "mmWidth"}});
    c.push_back({"TppSystemVariable",
                 WithFont({"AutoSize", "Color", "DisplayFormat"},
                          {"mmHeight", "mmLeft", "ReprintOnOverFlow", "ShiftWithParent", "TextAlignment", "mmTop",
                           "Transparent", "VarType", "Visible", "mmWidth", "WordWrap"})});
    c.push_back({"TppVariable",
                 WithFont({"AutoSize", "CalcComponent", "CalcOrder", "CalcType", "Color", "DataType", "DisplayFormat"},
                          {"mmHeight", "mmLeft", "LookAhead", "ReprintOnOverFlow", "ResetComponent", "ResetType",
                           "ShiftWithParent", "TextAlignment", "mmTop", "Transparent", "Visible", "mmWidth",
                           "WordWrap"})});
    c.push_back({"TppImage", WithFont({"AutoSize", "Center", "DirectDraw"},
                                      {"mmHeight", "mmLeft", "MaintainAspectRatio", "Picture", "ReprintOnOverFlow",
                                       "ShiftWithParent", "Stretch", "mmTop", "Transparent", "Visible", "mmWidth"})});
    c.push_back({"TppShape",
                 {"Brush.Color", "Brush.Style", "mmHeight", "mmLeft", "ParentHeight", "ParentWidth", "Pen.Color",
                  "Pen.Mode", "Pen.Style", "Pen.Width", "ReprintOnOverFlow", "Shape", "ShiftWithParent",
                  "StretchWithParent", "mmTop", "Visible", "mmWidth"}});
    c.push_back({"TppLine",
                 {"mmHeight", "mmLeft", "ParentHeight", "ParentWidth", "Pen.Color", "Pen.Mode", "Pen.Style",
                  "Pen.Width", "Position", "ReprintOnOverFlow", "ShiftWithParent", "StretchWithParent", "Style",
                  "mmTop", "Visible", "Weight", "mmWidth"}});
    // Builds the list for both bar code classes, which differ in where the data comes from:
    // TppBarCode gets "Data" and no pipeline, TppDBBarCode gets "DataField" followed by
    // "DataPipeline". WithFont does not fit here because the pipeline entry is optional.
    auto barCode = [](const char* data, const char* pipeline) {
      std::vector<std::string> before = {"AddOnCode", "Alignment", "AutoEncode", "AutoSize", "AutoSizeFont",
                                         "BarCodeType", "BarColor", "mmBarWidth", "BearerBars", "CalcCheckDigit",
                                         "Color", data};
      if (pipeline) before.push_back(pipeline);
      before.insert(before.end(), FontProperties().begin(), FontProperties().end());
      for (const char* p : {"mmHeight", "mmLeft", "Orientation", "PrintHumanReadable", "ReprintOnOverFlow",
                            "ShiftWithParent", "mmTop", "Transparent", "Visible", "mmWideBarRatio", "mmWidth"})
        before.push_back(p);
      return before;
    };
    c.push_back({"TppBarCode", barCode("Data", nullptr)});
    c.push_back({"TppDBText", WithFont({"AutoSize", "BlankWhenZero", "Color", "DataField", "DataPipeline",
                                        "DisplayFormat"},
                                       {"mmHeight", "mmLeft", "ParentDataPipeline", "ReprintOnOverFlow",
                                        "ReprintOnSubsequent", "ResetGroup", "ShiftWithParent",
                                        "SuppressRepeatedValues", "TextAlignment", "mmTop", "Transparent", "Visible",
                                        "mmWidth", "WordWrap"})});
    c.push_back({"TppDBMemo", WithFont({"AutoDisplay", "mmBottomOffset", "CharWrap", "Color", "DataField",
                                        "DataPipeline"},
                                       {"ForceJustifyLastLine", "mmHeight", "KeepTogether", "mmLeft",
                                        "mmOverFlowOffset", "ParentDataPipeline", "ReprintOnOverFlow",
                                        "ShiftRelativeTo", "ShiftWithParent", "Stretch", "TextAlignment", "mmTop",
                                        "Transparent", "Visible", "mmWidth"})});
    c.push_back({"TppDBRichText",
                 {"mmBottomOffset", "Caption", "Color", "DataField", "DataPipeline", "mmHeight", "KeepTogether",
                  "mmLeft", "mmOverFlowOffset", "ParentDataPipeline", "ReprintOnOverFlow", "ShiftRelativeTo",
                  "ShiftWithParent", "Stretch", "mmTop", "Transparent", "Visible", "mmWidth"}});
    c.push_back({"TppDBCalc", WithFont({"AutoSize", "BlankWhenZero", "CharWrap", "Color", "DataField",
                                        "DataPipeline", "DBCalcType", "DisplayFormat"},
                                       {"mmHeight", "mmLeft", "LookAhead", "ParentDataPipeline", "ReprintOnOverFlow",
                                        "ReprintOnSubsequent", "ResetGroup", "ShiftWithParent",
                                        "SuppressRepeatedValues", "TextAlignment", "mmTop", "Transparent", "Visible",
                                        "mmWidth", "WordWrap"})});
    c.push_back({"TppDBImage", WithFont({"AutoDisplay", "Center", "DataField", "DataPipeline", "DirectDraw"},
                                        {"GraphicType", "mmHeight", "mmLeft", "MaintainAspectRatio",
                                         "ParentDataPipeline", "ReprintOnOverFlow", "ShiftWithParent", "Stretch",
                                         "mmTop", "Transparent", "Visible", "mmWidth"})});
    c.push_back({"TppDBBarCode", barCode("DataField", "DataPipeline")});
    c.push_back({"TppRegion",
                 {"mmBottomOffset", "Brush.Color", "Brush.Style", "Caption", "mmHeight", "KeepTogether", "mmLeft",
                  "mmOverFlowOffset", "ParentHeight", "ParentWidth", "Pen.Color", "Pen.Mode", "Pen.Style", "Pen.Width",
                  "ReprintOnOverFlow", "ShiftRelativeTo", "ShiftWithParent", "Stretch", "StretchWithParent", "mmTop",
                  "Transparent", "Visible", "mmWidth"}});
    // Child reports take the report settings, paper and margins included, and not position or
    // size. Their mmLeft or mmHeight, if present, stays as shipped.
    c.push_back({"TppChildReport", ReportSettings()});
    c.push_back({"TppCrossTab",
                 {"mmBottomOffset", "DataPipeline", "Draw", "GridLines", "mmHeight", "mmLeft", "mmOverFlowOffset",
                  "Pagination", "ParentWidth", "ShiftRelativeTo", "mmStopPosition", "Stretch", "Style", "mmTop",
                  "Visible", "mmWidth"}});
    c.push_back({"TppTitleBand", {"mmBottomOffset", "mmHeight", "NewPage", "PrintHeight", "mmPrintPosition", "Visible"}});
    c.push_back({"TppHeaderBand",
                 {"mmBottomOffset", "mmHeight", "PrintHeight", "PrintOnFirstPage", "PrintOnLastPage", "mmPrintPosition",
                  "Visible"}});
    c.push_back({"TppGroupHeaderBand", {"mmBottomOffset", "mmHeight", "PrintHeight", "mmPrintPosition", "Visible"}});
    c.push_back({"TppDetailBand",
                 {"BandsPerRecord", "mmBottomOffset", "ColumnTraversal", "mmHeight", "PrintCount", "PrintHeight",
                  "mmPrintPosition", "Visible"}});
    c.push_back({"TppGroupFooterBand", {"mmBottomOffset", "mmHeight", "PrintHeight", "mmPrintPosition", "Visible"}});
    c.push_back({"TppFooterBand", {"mmHeight", "PrintHeight", "PrintOnFirstPage", "PrintOnLastPage", "Visible"}});
    c.push_back({"TppSummaryBand", {"mmBottomOffset", "mmHeight", "NewPage", "PrintHeight", "mmPrintPosition", "Visible"}});
    c.push_back({"TppPageStyle",
                 {"EndPage", "mmHeight", "PageList", "PageSetting", "SinglePage", "StartPage", "ValidPages", "Visible"}});
    return c;
  }();
  return classes;
}

// Copies a parsed node over this object and rebuilds its subtree. This object's own Parent is left
// alone, so a nested object can be reloaded in place. The old children are destroyed, which makes
// earlier pointers to them invalid.
void TFrmObject::Assign(const rpt::TTemplateNode& node, int level) {
  Name = node.Name;
  ClassName = node.ClassName;
  Level = level;
  Properties.clear();
  for (const rpt::TTemplateProp& p : node.Props) Properties.push_back({p.Name, p.Value});
  Children.clear();
  for (const auto& c : node.Children) {
    auto child = std::make_unique<TFrmObject>();
    // Children are held by unique_ptr, so their addresses do not move when a Children vector grows
    // and these parent links stay valid. They would dangle if the parent object itself moved,
    // which the deleted copy operations rule out.
    child->Parent = this;
    child->Assign(*c, level + 2);
    Children.push_back(std::move(child));
  }
}

// Appends to the node and does not clear it first, so the node passed in must be fresh, as it is
// in SaveToText and for nodes just made by AddChild.
void TFrmObject::ToNode(rpt::TTemplateNode& node) const {
  node.Name = Name;
  node.ClassName = ClassName;
  for (const TFrmProp& p : Properties) node.Props.push_back({p.Name, p.Value});
  for (const auto& c : Children) c->ToNode(node.AddChild(c->Name, c->ClassName));
}

void TFrmObject::LoadFromText(std::string_view text) {
  // Parsing comes before any change to this object, so when the text is rejected the exception
  // leaves the tree as it was.
  std::unique_ptr<rpt::TTemplateNode> root = rpt::TTemplateNode::Parse(text);
  // Level follows from the place in the tree and not from the indentation of the text: a root gets
  // 0, an object whose parent is at level 2 gets 4.
  Assign(*root, Parent ? Parent->Level + 2 : 0);
}

std::string TFrmObject::SaveToText() const {
  rpt::TTemplateNode node;
  ToNode(node);
  return node.ToText(Level);
}

// The first match wins if a name occurs twice. The pointer refers into Properties, so adding or
// deleting a property can invalidate it.
const TFrmProp* TFrmObject::FindProp(std::string_view name) const {
  for (const TFrmProp& p : Properties)
    if (base::SameText(p.Name, name)) return &p;
  return nullptr;
}

// An absent property and one with an empty value look the same here; a caller that must tell them
// apart needs FindProp.
std::string TFrmObject::GetProp(std::string_view name) const {
  const TFrmProp* p = FindProp(name);
  return p ? p->Value : std::string();
}

// An existing entry keeps its position and the spelling of its name, and just the value changes; a
// new name goes to the end. Setting "MMLEFT" to "7000" on an object with "mmLeft = 1000" gives
// "mmLeft = 7000".
void TFrmObject::SetProp(const std::string& name, const std::string& value) {
  if (value.empty()) {
    DeleteProp(name);
    return;
  }
  for (TFrmProp& p : Properties)
    if (base::SameText(p.Name, name)) {
      p.Value = value;
      return;
    }
  Properties.push_back({name, value});
}

void TFrmObject::DeleteProp(std::string_view name) {
  for (auto it = Properties.begin(); it != Properties.end(); ++it)
    if (base::SameText(it->Name, name)) {
      // Erasing invalidates the iterator, so the loop has to stop here. A second entry of the same
      // name would remain.
      Properties.erase(it);
      return;
    }
}

void TFrmObject::CopyPropFrom(std::string_view name, const TFrmObject& source) {
  const std::string key = base::Trim(name);
  const std::string value = source.GetProp(key);
  // GetProp gives an empty string for a property the source lacks, and SetProp deletes on an empty
  // value, so absence is copied too. If the source has no WordWrap and this object has "WordWrap =
  // True", the entry goes. When neither has it, the values are equal and nothing happens.
  if (value != GetProp(key)) SetProp(key, value);
}

// The returned reference stays valid while the child remains in the tree, even if more children
// are added, because the child lives on the heap. A name already in use is not refused.
TFrmObject& TFrmObject::AddChild(std::string name, std::string className) {
  auto child = std::make_unique<TFrmObject>();
  child->Parent = this;
  child->Name = std::move(name);
  child->ClassName = std::move(className);
  child->Level = Level + 2;
  Children.push_back(std::move(child));
  return *Children.back();
}

// Visits an object before its children, and a child's whole subtree before the next sibling. The
// visitor must not add or remove siblings of the object it is given, because the caller is
// iterating over that list.
void TFrmObject::Walk(const std::function<void(TFrmObject&)>& visit) {
  visit(*this);
  for (auto& c : Children) c->Walk(visit);
}

// Searches below this object and does not test the object itself. With allDepths a match deep
// inside the first child is found before a direct child further on.
TFrmObject* TFrmObject::FindChild(std::string_view name, std::string_view className, bool allDepths) {
  for (auto& c : Children) {
    if (base::SameText(c->Name, name) && base::SameText(c->ClassName, className)) return c.get();
    if (allDepths)
      if (TFrmObject* found = c->FindChild(name, className, true)) return found;
  }
  return nullptr;
}

TFrmObject* TFrmObject::FindByName(std::string_view name, bool allDepths) {
  for (auto& c : Children) {
    if (base::SameText(c->Name, name)) return c.get();
    if (allDepths)
      if (TFrmObject* found = c->FindByName(name, true)) return found;
  }
  return nullptr;
}

// Collects pointers before the caller acts on them, so properties may be changed while looping
// over the result. Removing objects from the tree leaves dangling pointers in it.
std::vector<TFrmObject*> TFrmObject::ObjectsOfClass(std::string_view className) {
  std::vector<TFrmObject*> out;
  Walk([&](TFrmObject& o) {
    if (base::SameText(o.ClassName, className)) out.push_back(&o);
  });
  return out;
}

// Walks the tree anew on each call. With labels A, B and C, nullptr gives A, A gives B, and C
// gives nullptr. An `after` that is not in this tree or not of this class also gives nullptr.
TFrmObject* TFrmObject::FindNextOfClass(std::string_view className, const TFrmObject* after) {
  std::vector<TFrmObject*> all = ObjectsOfClass(className);
  if (!after) return all.empty() ? nullptr : all.front();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == after) return i + 1 < all.size() ? all[i + 1] : nullptr;
  return nullptr;
}

namespace {

bool IsEventProperty(const std::string& name) {
  for (const std::string& e : EventProperties())
    if (base::SameText(e, name)) return true;
  return false;
}

// The object and its subtree as the user added them, without their event handlers.
void CopyAdded(const TFrmObject& from, TFrmObject& to) {
  // Pushed directly and not through SetProp, which would drop an entry with an empty value and
  // fold repeated names into one.
  for (const TFrmProp& p : from.Properties)
    if (!IsEventProperty(p.Name)) to.Properties.push_back(p);
  // AddChild sets the parent and level for the new place, so the copied subtree may end up at
  // another depth than it had in the customised template.
  for (const auto& c : from.Children) CopyAdded(*c, to.AddChild(c->Name, c->ClassName));
}

}  // namespace

namespace {

// The objects below a root by a key of theirs, letter case aside: the first in the order the tree is searched
// (an object, then its subtree, then its next sibling), so that a merge looks each object up in one step.
class TObjectIndex {
 public:
  explicit TObjectIndex(bool withClass) : withClass_(withClass) {}
  // The root itself is left out, so code that uses the index has to deal with the root separately,
  // as MergeFrom does.
  void AddBelow(TFrmObject& root) {
    for (const auto& c : root.Children) Add(*c);
  }
  void Add(TFrmObject& object) {
    // emplace keeps an existing entry, so the first object added under a key wins. Adding the
    // object before its subtree makes that the same one a depth-first search would meet first.
    objects_.emplace(Key(object.Name, object.ClassName), &object);
    AddBelow(object);
  }
  // The class name has an effect only in an index made with withClass; otherwise it is ignored.
  TFrmObject* Find(std::string_view name, std::string_view className = {}) const {
    auto it = objects_.find(Key(name, className));
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  std::string Key(std::string_view name, std::string_view className) const {
    std::string key(name);
    // The line break keeps name and class apart: without it, name "ab" with class "c" and name "a"
    // with class "bc" would both give the key "abc".
    if (withClass_) key.append(1, '\n').append(className);
    return key;
  }
  bool withClass_;
  // The pointers are not owned, so the indexed tree must outlive the index or at least its last
  // lookup. Hash and equality both ignore letter case; they have to agree, or equal names could
  // land in different buckets.
  std::unordered_map<std::string, TFrmObject*, base::SameTextHash, base::SameTextEqual> objects_;
};

}  // namespace

void TFrmObject::MergeFrom(const TFrmObject& newTemplate) {
  auto copy = std::make_unique<TFrmObject>();
  // Going through text gives a deep copy, which TFrmObject does not offer otherwise, and leaves
  // newTemplate untouched.
  copy->LoadFromText(newTemplate.SaveToText());
  // The root keeps the customised template's name. This has to come before the loop below, which
  // recognises the root by comparing names.
  copy->Name = Name;
  // The root is handled here because its class, such as TppReport, may have no entry in
  // LayoutClasses, in which case the loop below never reaches it.
  for (const std::string& setting : ReportSettings()) copy->CopyPropFrom(setting, *this);
  TObjectIndex customs(true);
  // Indexed by name and class together, so an object that kept its name but changed its class does
  // not pass its old layout on to the new one.
  customs.AddBelow(*this);
  for (const TLayoutClass& layout : LayoutClasses())
    for (TFrmObject* target : copy->ObjectsOfClass(layout.ClassName)) {
      const TFrmObject* custom =
          base::SameText(Name, target->Name) && base::SameText(ClassName, target->ClassName)
              ? this
              : customs.Find(target->Name, target->ClassName);
      if (!custom) continue;
      // The user's state wins for listed properties, including their absence. A label shipped with
      // mmLeft 1000 and found at 7000 in the customised template ends up at 7000. Properties
      // outside the list keep the shipped value.
      for (const std::string& property : layout.Properties) target->CopyPropFrom(property, *custom);
    }
  // What the user added: an object whose name the new template does not know goes, with its subtree, under the
  // new template's object named as its parent. Bands are matched by name alone.
  TObjectIndex known(false);
  // The copy's root is not in this index, which is why the code below compares with copy->Name and
  // falls back to the root itself.
  known.AddBelow(*copy);
  std::function<void(const TFrmObject&)> addFrom = [&](const TFrmObject& customParent) {
    for (const auto& child : customParent.Children) {
      // These objects are not added, but their children are still examined. A band present in both
      // templates is skipped, while a label the user put into it is found by the recursive call
      // and goes under the new template's band.
      if (child->Name.empty() || base::SameText(copy->Name, child->Name) || known.Find(child->Name)) {
        addFrom(*child);
        continue;
      }
      // The customised parent may have another place in the new template, so it is looked up by
      // name. If the index has no such name, the root takes the object, so that it is not lost.
      TFrmObject* under = &customParent == this ? copy.get() : known.Find(customParent.Name);
      if (!under) under = copy.get();
      TFrmObject& added = under->AddChild(child->Name, child->ClassName);
      // Takes the whole subtree at once, so addFrom does not descend into this child. An object
      // inside it is copied even if its name is already known.
      CopyAdded(*child, added);
      // Indexing after the copy covers the added subtree as well. A later customised object with
      // one of these names then counts as known and is not added again.
      known.Add(added);
    }
  };
  addFrom(*this);
  const std::string merged = copy->SaveToText();
  // This object changes only now, so a failure while building the copy leaves the customised
  // template intact. Reloading also sets parents and levels to suit this object's own place.
  // Pointers to former children are invalid afterwards.
  LoadFromText(merged);
}

void ConvertTemplateToText(const std::string&) {}

std::unique_ptr<TFrmObject> ReadFrmObject(const std::string& file) {
  // Binary mode hands the line ends to the parser exactly as stored, on Windows too.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + file + "\".");
  std::ostringstream text;
  text << in.rdbuf();
  auto root = std::make_unique<TFrmObject>();
  root->LoadFromText(text.str());
  return root;
}

std::unique_ptr<TFrmObject> LoadFrmObject(const std::string& file) {
  try {
    return ReadFrmObject(file);
  } catch (const std::exception& e) {
    // The message is shown before the rethrow, so a caller that catches ETemplateLoad need not
    // show it again. Code that wants to handle the failure silently or in its own words calls
    // ReadFrmObject.
    ui::ErrorBox(std::string("Error attempting to load TFrmObject\r\n\r\n") + e.what());
    throw ETemplateLoad(e.what());
  }
}

}  // namespace brulforms
