/*
 * Turns a screen's search criteria into FROM and WHERE texts and moves them between the live
 * criteria object and its property sets. The query texts are rebuilt on request: a getter empties
 * its part of the builder, calls the AddFrom or AddWhere hook and reads the result. LoadStored
 * wraps the live object in three property sets and applies what was stored; SetChanged marks an
 * edit and SaveStored writes it and drops the sets, so the order is load, mark, save. The
 * property-set classes recognise a live object by dynamic_cast and copy by hand what the generic
 * copy does not cover.
 */
#include "core/data/registry/criteria_obj.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/component.h"

namespace core {

using base::TClassInfo;

// ---- TTextOrList --------------------------------------------------------------------------------

const TClassInfo& TTextOrList::StaticClassInfo() {
  static const TClassInfo info{"TTextOrList", &base::TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TTextOrList>(); }};
  return info;
}

// The side the new mode does not use is emptied even when the mode stays the same, so a caller
// sets the mode first and fills the value afterwards.
void TTextOrList::SetIsList(bool value) {
  isList_ = value;
  if (value)
    Text.clear();
  else
    List.Clear();
}

void TTextOrList::Clear() {
  Text.clear();
  List.Clear();
}

// Only the side in use counts: in list mode an empty List gives false, whatever Text holds.
bool TTextOrList::HasValue() const { return isList_ ? List.Count() > 0 : !Text.empty(); }

std::string TTextOrList::GetQuotedList() const {
  std::string out;
  // The separator goes before every item but the first: the items A and it's give 'A', 'it''s'. An
  // empty list gives an empty string, which does not make a valid IN list, so test HasValue first.
  for (int i = 0; i < List.Count(); ++i) out += (i ? ", " : "") + base::QuotedStr(List[i]);
  return out;
}

bool TTextOrList::SameAs(const TTextOrList& other) const {
  if (isList_ != other.isList_) return false;
  return isList_ ? List == other.List : Text == other.Text;
}

void TTextOrList::AssignTo(base::TPersistent& dest) const {
  auto* d = dynamic_cast<TTextOrList*>(&dest);
  if (!d) {
    base::TPersistent::AssignTo(dest);
    return;
  }
  // The mode goes first because SetIsList empties one side; called after the copies, it could wipe
  // a value just assigned.
  d->SetIsList(isList_);
  d->Text = Text;
  d->List.Assign(List);
}

// ---- TCriteriaObj -------------------------------------------------------------------------------

const TClassInfo& TCriteriaObj::StaticClassInfo() {
  static const TClassInfo info{"TCriteriaObj", &base::TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TCriteriaObj>(); }};
  return info;
}

// During construction the call reaches this class's Clear, not an override, so a derived class
// must set up its own fields.
TCriteriaObj::TCriteriaObj() { Clear(); }

TCriteriaObj::~TCriteriaObj() = default;

void TCriteriaObj::Clear() {
  SimpleTextSearch = false;
  SearchText.clear();
}

std::string TCriteriaObj::GetDescription() const {
  return SimpleTextSearch ? "Search Text = " + base::QuotedStr(SearchText) : "Detail Search";
}

bool TCriteriaObj::SameText(const std::string& a, const std::string& b) const {
  // Outer blanks and letter case do not count: " abc " and "ABC" are the same text.
  return base::UpperCase(base::Trim(a)) == base::UpperCase(base::Trim(b));
}

bool TCriteriaObj::SameSearchText(const std::string& text) const { return SameText(SearchText, text); }

bool TCriteriaObj::SameTextSearch(const TCriteriaObj& other) const { return SameSearchText(other.SearchText); }

bool TCriteriaObj::SameAs(const TCriteriaObj* other) const {
  // The test uses the run-time class of this object, so it is one-sided: a base object accepts a
  // derived one, but not the other way round.
  if (!other || !other->InheritsFrom(ClassInfo())) return false;
  if (SimpleTextSearch != other->SimpleTextSearch) return false;
  return SimpleTextSearch ? SameTextSearch(*other) : SameDetailSearch(*other);
}

const TClassInfo* TCriteriaObj::GetRegiPropsClass() const { return &TRegiPropsCriteria::StaticClassInfo(); }

std::string TCriteriaObj::GetFromText() {
  // The builder lives as long as the object, so its FROM part is emptied before the hook fills it
  // and nothing is left over from an earlier call.
  builder_.SetFromText("");
  AddFrom();
  return builder_.GetFromText();
}

std::string TCriteriaObj::GetFromClause() { return "FROM " + GetFromText(); }

std::string TCriteriaObj::GetWhereText() {
  builder_.SetWhereText("");
  AddWhere();
  return builder_.GetWhereText();
}

std::string TCriteriaObj::GetWhereClause() { return AppendWhereCondition("", GetWhereText()); }

void TCriteriaObj::AssignTo(base::TPersistent& dest) const {
  auto* d = dynamic_cast<TCriteriaObj*>(&dest);
  if (!d) {
    base::TPersistent::AssignTo(dest);
    return;
  }
  d->SimpleTextSearch = SimpleTextSearch;
  d->SearchText = SearchText;
}

void TCriteriaObj::LoadStored(const ui::TComponent& form) {
  LoadStored(form.Name().empty() ? form.ClassName() : form.Name());
}

void TCriteriaObj::LoadStored(const std::string& formName) {
  // Sets from an earlier load are dropped without saving. If the class below is null or has no
  // factory, stored_ stays null, and SaveStored and SetChanged then do nothing.
  stored_.reset();
  const TClassInfo* cls = GetRegiPropsClass();
  if (!cls || !cls->Create) return;
  auto make = [&](const char* label) {
    std::unique_ptr<base::TPersistent> made = cls->Create();
    std::unique_ptr<TVyxRegiProps> set(dynamic_cast<TVyxRegiProps*>(made.get()));
    if (!set) throw EVyxRegiError("Sorry - " + cls->Name + " is not a registry property set.");
    // Until here both pointers refer to one object. Releasing after the check leaves a single
    // owner, while a failed cast leaves the object with made, which frees it when the exception
    // leaves.
    made.release();
    set->InitForForm(formName);
    set->SetPropSetName(cls->Name);
    set->SetLabel(label);
    return set;
  };
  auto defaults = make("Default");
  auto db = make("DB");
  auto latest = make("Latest");
  // The constructor captures the criteria as they are now as the defaults, so the screen's
  // starting values must be in place before LoadStored is called.
  stored_ = std::make_unique<TDefaultDeltaProps>(this, std::move(latest), std::move(db), std::move(defaults));
  stored_->LoadChanges();
}

void TCriteriaObj::SaveStored() {
  if (!stored_) return;
  stored_->SaveChanges();
  stored_.reset();
}

void TCriteriaObj::SetChanged(bool value) {
  if (stored_) stored_->Modified = value;
}

// ---- property sets ------------------------------------------------------------------------------

const TClassInfo& TRegiPropsTextOrList::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TRegiPropsTextOrList", &TVyxRegiProps::StaticClassInfo(), {},
                 [] { return std::make_unique<TRegiPropsTextOrList>(); }};
    using C = TRegiPropsTextOrList;
    base::TPropListBuilder<C>(i)
        .Bool("IsList", &C::IsList)
        .Str("Text", &C::Text)
        .ObjFn("List", &base::TStrings::StaticClassInfo,
               [](const C& c) -> base::TPersistent* { return &const_cast<C&>(c).List; });
    return i;
  }();
  return info;
}

void TRegiPropsTextOrList::CopyFrom(const base::TPersistent* source) {
  TVyxRegiProps::CopyFrom(source);
  // The side not in use is stored empty, so an old text cannot return with a list, nor a list with
  // a text.
  if (auto* v = dynamic_cast<const TTextOrList*>(source)) {
    IsList = v->GetIsList();
    if (IsList) {
      Text.clear();
      List.List.Assign(v->List);
    } else {
      Text = v->Text;
      List.List.Clear();
    }
  }
}

void TRegiPropsTextOrList::CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const {
  TVyxRegiProps::CopyToFiltered(dest, useNameFilter);
  if (auto* v = dynamic_cast<TTextOrList*>(dest)) {
    v->SetIsList(IsList);
    v->Text = Text;
    v->List.Assign(List.List);
  }
}

TRegiPropsCriteria::TRegiPropsCriteria() {
  SetUseNameFilter(false);
  SetPruneUnwritten(true);
  SetCreateMissingKey(true);
}

const TClassInfo& TRegiPropsCriteria::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TRegiPropsCriteria", &TVyxRegiProps::StaticClassInfo(), {},
                 [] { return std::make_unique<TRegiPropsCriteria>(); }};
    base::TPropListBuilder<TRegiPropsCriteria>(i).Bool("SimpleTextSearch", &TRegiPropsCriteria::SimpleTextSearch);
    return i;
  }();
  return info;
}

void TRegiPropsCriteria::CopyFrom(const base::TPersistent* source) {
  TVyxRegiProps::CopyFrom(source);
  if (auto* c = dynamic_cast<const TCriteriaObj*>(source)) {
    SimpleTextSearch = c->SimpleTextSearch;
    SearchText = c->SearchText;
  } else if (auto* set = dynamic_cast<const TRegiPropsCriteria*>(source)) {
    SearchText = set->SearchText;  // not a stored property, so the generic copy leaves it
  }
}

void TRegiPropsCriteria::CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const {
  // Every criterion the set does not hold ends up empty in the live object.
  auto* c = dynamic_cast<TCriteriaObj*>(dest);
  // Clear is virtual, so derived criteria empty their own fields too. It must run before the
  // generic copy, or it would wipe what that copy wrote.
  if (c) c->Clear();
  TVyxRegiProps::CopyToFiltered(dest, useNameFilter);
  if (c) {
    c->SimpleTextSearch = SimpleTextSearch;
    c->SearchText = SearchText;
  }
}

}  // namespace core
