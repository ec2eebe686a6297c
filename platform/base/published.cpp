/*
 * Lets objects be copied and compared through run-time descriptions of their classes. Each
 * TClassInfo links to its parent's, and lookups by property name or ancestry walk that chain from
 * the object's own class upward. CopySimpleProp and SameSimpleProp use it to move or compare
 * single values through getters and setters, while Assign copies whole objects.
 */
#include "platform/base/published.h"

#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace base {

bool IsOrdinalKind(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkWChar:
      return true;
    default:
      return false;
  }
}

// Lists ancestors' properties before the class's own. The pointers lead into the OwnProps lists,
// so those must not change while the result is in use. A property declared again in a subclass
// appears twice.
std::vector<const TPropInfo*> TClassInfo::Props() const {
  std::vector<const TPropInfo*> all = Parent ? Parent->Props() : std::vector<const TPropInfo*>{};
  for (const TPropInfo& p : OwnProps) all.push_back(&p);
  return all;
}

// Starts at the class itself, so a redeclared property hides the ancestor's.
const TPropInfo* TClassInfo::FindProp(const std::string& name) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    for (const TPropInfo& p : c->OwnProps)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// Compares addresses, not names, so there must be a single TClassInfo per class; the static locals
// below see to that. A class counts as inheriting from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info{"TPersistent", nullptr, {}, nullptr};
  return info;
}

// Hands the work to the source, giving it the chance to copy itself into a target that does not
// know its type. The AssignTo below is where that ends, with an exception.
void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest.ClassName());
}

const TClassInfo& TStrings::StaticClassInfo() {
  static const TClassInfo info{"TStringList", &TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TStrings>(); }};
  return info;
}

void TStrings::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TStrings*>(&source)) {
    List.Assign(s->List);
    return;
  }
  // Any other source type goes to the base, which asks the source to do the copying.
  TPersistent::Assign(source);
}

const TClassInfo& TMemoryStream::StaticClassInfo() {
  static const TClassInfo info{"TMemoryStream", &TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TMemoryStream>(); }};
  return info;
}

void TMemoryStream::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TMemoryStream*>(&source)) {
    Bytes = s->Bytes;
    return;
  }
  TPersistent::Assign(source);
}

// Returns false, with dest untouched, when either side lacks the property, the kinds differ, an
// accessor is missing or the kind is not a simple one. Kinds must match exactly, so an integer is
// not copied to an enumeration though both are ordinal.
bool CopySimpleProp(const TPersistent& source, TPersistent& dest, const std::string& name) {
  const TPropInfo* from = source.ClassInfo().FindProp(name);
  const TPropInfo* to = dest.ClassInfo().FindProp(name);
  if (!from || !to || from->Kind != to->Kind) return false;
  if (IsOrdinalKind(to->Kind)) {
    if (!from->GetOrd || !to->SetOrd) return false;
    to->SetOrd(dest, from->GetOrd(source));
  } else if (to->Kind == TTypeKind::tkFloat) {
    if (!from->GetFloat || !to->SetFloat) return false;
    to->SetFloat(dest, from->GetFloat(source));
  } else if (to->Kind == TTypeKind::tkString) {
    if (!from->GetStr || !to->SetStr) return false;
    to->SetStr(dest, from->GetStr(source));
  } else {
    return false;
  }
  return true;
}

// False also means "could not be compared", as when a property or getter is missing. Floats are
// compared exactly, so a NaN differs even from itself.
bool SameSimpleProp(const TPersistent& a, const TPersistent& b, const std::string& name) {
  const TPropInfo* pa = a.ClassInfo().FindProp(name);
  const TPropInfo* pb = b.ClassInfo().FindProp(name);
  if (!pa || !pb || pa->Kind != pb->Kind) return false;
  if (IsOrdinalKind(pa->Kind)) return pa->GetOrd && pb->GetOrd && pa->GetOrd(a) == pb->GetOrd(b);
  if (pa->Kind == TTypeKind::tkFloat) return pa->GetFloat && pb->GetFloat && pa->GetFloat(a) == pb->GetFloat(b);
  if (pa->Kind == TTypeKind::tkString) return pa->GetStr && pb->GetStr && pa->GetStr(a) == pb->GetStr(b);
  return false;
}

}  // namespace base
