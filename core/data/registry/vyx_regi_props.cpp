/*
 * Maps the published properties of objects to a registry key held for one audience, and back.
 * LoadProps and SaveProps walk the class info: simple properties become values, string lists and
 * streams become blobs, nested objects become sub-keys handled by recursion, and a property list
 * gets one sub-key per item. Given defaults, saving stores just the differences and loading fills
 * the gaps from them. Saving first edits the key tree in memory while ChangeCount adds up towards
 * the root; TVyxRegiProps::Save then writes the tree if something changed. Pruning must be
 * bracketed by BeginPrune and EndPrune around the writes that set the Touched marks.
 */
#include "core/data/registry/vyx_regi_props.h"

#include <algorithm>
#include <optional>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/component.h"

namespace core {

using base::TClassInfo;
using base::TMemoryStream;
using base::TPersistent;
using base::TPropInfo;
using base::TStrings;
using base::TTypeKind;

namespace {

bool IsSimpleKind(TTypeKind kind) {
  return base::IsOrdinalKind(kind) || kind == TTypeKind::tkFloat || kind == TTypeKind::tkString;
}

// Gives null for a property that is not an object, has no getter or is empty. The owner is const
// but the result is not, so callers can change a nested object of a const source.
TPersistent* ObjectOf(const TPersistent& owner, const TPropInfo& prop) {
  return prop.Kind == TTypeKind::tkClass && prop.GetObj ? prop.GetObj(owner) : nullptr;
}

// The object the defaults hold under a class property of that name.
const TPersistent* DefaultObject(const TPersistent* defaults, const std::string& name) {
  if (!defaults) return nullptr;
  // The defaults may be of another class than the target, hence the lookup by name.
  const TPropInfo* p = defaults->ClassInfo().FindProp(name);
  return p ? ObjectOf(*defaults, *p) : nullptr;
}

// The text a string list or stream is stored as; none for other objects.
std::optional<std::string> StreamContent(const TPersistent* object) {
  // A null object matches neither cast and gives none, which differs from the empty text of an
  // empty list.
  if (auto* list = dynamic_cast<const TStrings*>(object)) return list->List.Text();
  if (auto* stream = dynamic_cast<const TMemoryStream*>(object)) return stream->Bytes;
  return std::nullopt;
}

// Both sides must be of the same family; a string list against a stream gives false, and so does a
// null on either side.
bool CopiesAsStream(const TPersistent* a, const TPersistent* b) {
  return (dynamic_cast<const TStrings*>(a) && dynamic_cast<const TStrings*>(b)) ||
         (dynamic_cast<const TMemoryStream*>(a) && dynamic_cast<const TMemoryStream*>(b));
}

// The static casts trust that the caller has tested the pair with CopiesAsStream.
void CopyStream(const TPersistent& from, TPersistent& to) {
  if (auto* list = dynamic_cast<TStrings*>(&to)) {
    list->List.Assign(static_cast<const TStrings&>(from).List);
  } else if (auto* stream = dynamic_cast<TMemoryStream*>(&to)) {
    stream->Bytes = static_cast<const TMemoryStream&>(from).Bytes;
  }
}

// Deleted counts as a change because the removal must still be written; an unchanged stored value
// does not count.
bool IsChange(const TVyxRegiVal* v) {
  return v && (v->State() == TRegiValState::rvsChanged || v->State() == TRegiValState::rvsNew ||
               v->State() == TRegiValState::rvsDeleted);
}

// Clears the whole tree, because SaveProps and SaveToKey reset just the keys they visit. Sub-keys
// without a loaded object are passed over.
void ResetChangeCounts(TVyxRegiKey& key) {
  if (auto* k = dynamic_cast<TPropsRegiKey*>(&key)) k->ChangeCount = 0;
  for (int i = 0; i < key.SubKeys().Count(); ++i)
    if (TVyxRegiKey* sub = key.SubKeys().Items(i).Object()) ResetChangeCounts(*sub);
}

// Without a selected grant the audience the grants were last loaded for is used, so that a sub-key
// is opened for the same company and user as its parent.
TRegiGrantInfo SelectedAudience(TPropsRegiKey& key) {
  if (key.OneGrant()) return key.OneGrant()->Info();
  TRegiGrantInfo g;
  g.DBRegID = key.Grants().DBRegID;
  g.UserID = key.Grants().UserID;
  return g;
}

}  // namespace

std::string FormKeyPath(const std::string& formName) { return JoinRegistryPath("\\VYX_FORM", formName); }

// An unnamed form is filed under its class name, so unnamed forms of one class share a key.
std::string FormKeyPath(const ui::TComponent& form) {
  return FormKeyPath(form.Name().empty() ? form.ClassName() : form.Name());
}

// Add and IndexOf normalize in the same way, so " Left" added here is found as "LEFT".
int TPropNameList::Add(const std::string& name) {
  return base::TStringList::Add(base::UpperCase(base::Trim(name)));
}

int TPropNameList::IndexOf(const std::string& name) const {
  return base::TStringList::IndexOf(base::UpperCase(base::Trim(name)));
}

// ---- copying and comparing ----------------------------------------------------------------------

void CopyPublishedProps(const TPersistent* source, TPersistent* dest, const TPropNameList* names) {
  // Walks the destination's properties and looks each up in the source by name. Properties that
  // the source lacks or holds as another kind keep their values, as do those missing from the name
  // filter when one is given.
  if (!source || !dest) return;
  const bool destIsSet = dynamic_cast<TVyxRegiProps*>(dest) != nullptr;
  const auto* sourceSet = dynamic_cast<const TVyxRegiProps*>(source);
  for (const TPropInfo* dp : dest->ClassInfo().Props()) {
    const TPropInfo* sp = source->ClassInfo().FindProp(dp->Name);
    if (!sp || sp->Kind != dp->Kind) continue;
    if (names && !names->Contains(dp->Name)) continue;
    if (IsSimpleKind(dp->Kind)) {
      base::CopySimpleProp(*source, *dest, dp->Name);
      continue;
    }
    if (dp->Kind != TTypeKind::tkClass) continue;
    try {
      TPersistent* s = ObjectOf(*source, *sp);
      TPersistent* d = ObjectOf(*dest, *dp);
      const TClassInfo* declared = dp->PropClass();
      // A missing nested object is created just when the destination is a property set and the
      // property is declared as a set or a list. Other destinations keep their null.
      if (s && !d && destIsSet && dp->SetObj && declared) {
        const TClassInfo* make = nullptr;
        // The source's own class is used where it fits the declared one. For a property declared
        // as TVyxRegiProps and a source holding a TVyxRegiFont, a TVyxRegiFont is made, so its
        // extra properties have somewhere to go.
        if (declared->InheritsFrom(TVyxRegiProps::StaticClassInfo()))
          make = s->ClassInfo().InheritsFrom(*declared) ? &s->ClassInfo() : declared;
        else if (declared->InheritsFrom(TVyxRegiPropList::StaticClassInfo()))
          make = declared;
        if (make && make->Create) {
          dp->SetObj(*dest, make->Create());
          // Read back through the getter, since the new object has been handed to the property.
          d = ObjectOf(*dest, *dp);
        }
      }
      if (s && d) {
        // The flags of the source set are pushed down into its nested sets and lists, so this step
        // modifies objects inside the const source.
        if (sourceSet) {
          if (auto* ss = dynamic_cast<TVyxRegiProps*>(s)) ss->TakeFlags(*sourceSet);
          if (auto* sl = dynamic_cast<TVyxRegiPropList*>(s)) sl->TakeFlags(*sourceSet);
        }
        // Sets and lists have their own CopyFrom, which recurses or matches items by name. Assign
        // is the last resort for other classes and may throw EConvertError.
        if (auto* ds = dynamic_cast<TVyxRegiProps*>(d))
          ds->CopyFrom(s);
        else if (auto* dl = dynamic_cast<TVyxRegiPropList*>(d))
          dl->CopyFrom(s);
        else if (CopiesAsStream(s, d))
          CopyStream(*s, *d);
        else
          d->Assign(*s);
      } else if (!s && d && destIsSet && dp->SetObj &&
                 (dynamic_cast<TVyxRegiProps*>(d) || dynamic_cast<TVyxRegiPropList*>(d))) {
        // A null in the source clears the destination's nested set or list. Other objects, such as
        // string lists, stay.
        dp->SetObj(*dest, nullptr);
      }
    } catch (const base::EConvertError&) {
      // an object that cannot take the other's values keeps its own
    }
  }
}

bool SameProps(const TPersistent* a, const TPersistent* b) {
  // Two nulls are the same; one null against an object is not.
  if (!a || !b) return a == b;
  // The walk follows the first object's properties, so a property that just the second one has
  // goes unnoticed. Callers that need both directions, such as SameItems, compare twice.
  for (const TPropInfo* pa : a->ClassInfo().Props()) {
    const TPropInfo* pb = b->ClassInfo().FindProp(pa->Name);
    if (!pb || pb->Kind != pa->Kind) return false;
    if (IsSimpleKind(pa->Kind)) {
      if (!base::SameSimpleProp(*a, *b, pa->Name)) return false;
      continue;
    }
    if (pa->Kind != TTypeKind::tkClass) continue;
    const TPersistent* sa = ObjectOf(*a, *pa);
    const TPersistent* sb = ObjectOf(*b, *pb);
    if (!sa && !sb) continue;
    if (!sa || !sb) return false;
    if (CopiesAsStream(sa, sb)) {
      if (StreamContent(sa) != StreamContent(sb)) return false;
    } else if (auto* la = dynamic_cast<const TVyxRegiPropList*>(sa)) {
      // Items are matched by name, so a different order in the two lists is no difference.
      if (!la->SameItems(dynamic_cast<const TVyxRegiPropList*>(sb))) return false;
    } else if (!StreamContent(sa) && !StreamContent(sb) && !dynamic_cast<const TVyxRegiPropList*>(sb)) {
      if (!SameProps(sa, sb)) return false;
    }
  }
  return true;
}

// ---- TPropsRegiKey ------------------------------------------------------------------------------

void TPropsRegiKey::Clear() {
  TRegiKeyOneGrant::Clear();
  ChangeCount = LiveValueCount = LiveSubKeyCount = 0;
  // A cleared key has not been looked up, so EnsureKey must not treat it as missing.
  knownMissing_ = false;
}

// A key ID takes precedence over the path. The outcome is kept in knownMissing_, which lets a
// later EnsureKey create the key without a second lookup.
bool TPropsRegiKey::OpenForRead(const TRegiPropsInfo& info) {
  bool found = info.KeyID != -1
                   ? LoadTreeByIDForGrant(info.UserID, info.DBRegID, info.KeyID)
                   : LoadTreeByPathForGrant(JoinRegistryPath(info.ParentPath, info.KeyName),
                                            base::UpperCase(info.UserID), info.DBRegID);
  knownMissing_ = !found;
  return found;
}

bool TPropsRegiKey::OpenForWrite(const TRegiPropsInfo& info) {
  if (info.KeyID != -1) return LoadByIDForOneGrant(info.UserID, info.DBRegID, info.KeyID);
  return OpenByPathForGrant(JoinRegistryPath(info.ParentPath, info.KeyName), info.UserID, info.DBRegID);
}

// Returns at once for a key already stored or new. For example, after a Load that found nothing,
// Save with createMissingKey creates the key here; without the flag it goes through OpenForWrite.
bool TPropsRegiKey::EnsureKey(const TRegiPropsInfo& info, bool createMissingKey) {
  if (State() == TRegiKeyState::rksStored || State() == TRegiKeyState::rksNew) return true;
  // Only a key a lookup did not find is created blind; any other is looked up first, so that a stored key
  // never gets a second row or its audience a second grant.
  if (createMissingKey && knownMissing_)
    return CreateKeyByPathForGrant(JoinRegistryPath(info.ParentPath, info.KeyName), info.UserID, info.DBRegID);
  return OpenForWrite(info);
}

// Removes all marks. The writers then mark what they write, and EndPrune treats whatever is still
// unmarked as no longer wanted.
void TPropsRegiKey::BeginPrune() {
  LiveValueCount = LiveSubKeyCount = 0;
  for (int i = 0; i < ValueCount(); ++i) ValueAt(i)->Touched = 0;
  for (int i = 0; i < SubKeys().Count(); ++i) SubKeys().Items(i).Touched = false;
}

// A new key has nothing in the database to remove, so it does not raise ChangeCount. For a stored
// key the count makes the root write the removal. Keys in other states are left alone.
void TPropsRegiKey::Prune() {
  if (State() == TRegiKeyState::rksNew) {
    MarkDeleted();
  } else if (State() == TRegiKeyState::rksStored) {
    DeleteOneGrant();
    ++ChangeCount;
  }
}

void TPropsRegiKey::EndPrune() {
  // Collected first, because deleting a value may change the list that is being walked by index.
  std::vector<TVyxRegiVal*> untouched;
  for (int i = 0; i < ValueCount(); ++i) {
    TVyxRegiVal* v = ValueAt(i);
    if (!v->Touched)
      untouched.push_back(v);
    else if (v->IsLive())
      ++LiveValueCount;
  }
  for (TVyxRegiVal* v : untouched) {
    // Read before the deletion, which changes the state. A value that was new has no stored form
    // and is not counted.
    bool stored = v->State() == TRegiValState::rvsStored || v->State() == TRegiValState::rvsChanged;
    DeleteValue(v);
    if (stored) ++ChangeCount;  // the removal has to reach the database
  }
  for (int i = 0; i < SubKeys().Count(); ++i) {
    TRegiSubKey& item = SubKeys().Items(i);
    auto* sub = dynamic_cast<TPropsRegiKey*>(item.Object());
    if (!sub) continue;
    if (!item.Touched) {
      // Starting from zero, the count after Prune tells whether something stored was removed.
      // However much that was, the parent counts it as one change.
      sub->ChangeCount = 0;
      sub->Prune();
      if (sub->ChangeCount > 0) ++ChangeCount;
    } else if ((sub->State() == TRegiKeyState::rksStored || sub->State() == TRegiKeyState::rksNew) &&
               sub->Grants().LiveCount() >= 1) {
      // A child that was written but ended up without a live grant is not counted, so it does not
      // keep its parent alive.
      ++LiveSubKeyCount;
    }
  }
  // Children finish their own pruning before their parent does. If a child lost its last value and
  // was all the parent held, the parent goes as well, and so on upwards.
  if (LiveValueCount > 0 || LiveSubKeyCount > 0) return;
  Prune();
}

// Finds or adds the named entry under the key and opens its key object for the parent's audience.
// Null means the child could not be opened or created, and callers then write nothing for it.
TPropsRegiKey* EnsureSubKey(TPropsRegiKey& key, const std::string& name, bool createMissingKey) {
  const std::string upper = base::UpperCase(base::Trim(name));
  TRegiSubKey* item = key.SubKeys().Find(upper);
  bool fresh = false;
  if (!item) {
    TRegiKeyInfo info;
    info.ParentID = key.KeyID();
    info.KeyName = upper;
    item = &key.SubKeys().Add(info);
    fresh = true;
  }
  // Must be asked before KeyObject below, which supplies the object.
  bool hadObject = dynamic_cast<TPropsRegiKey*>(item->Object()) != nullptr;
  TPropsRegiKey& child = item->KeyObject<TPropsRegiKey>();
  // A child the parent's loaded sub-key list lacks is not stored (nor is any child of a new key).
  if (fresh) child.SetKnownMissing(true);
  TRegiPropsInfo info;
  info.ParentID = key.KeyID();
  info.ParentPath = key.GetPath();
  info.KeyName = upper;
  // An entry that was listed but had no key object yet is opened by its known ID, which takes
  // precedence over the path. In the other cases the path is used.
  if (!hadObject && !fresh) info.KeyID = item->Info.KeyID;
  TRegiGrantInfo audience = SelectedAudience(key);
  info.DBRegID = audience.DBRegID;
  info.UserID = audience.UserID;
  if (!child.EnsureKey(info, createMissingKey)) return nullptr;
  return &child;
}

// ---- TVyxRegiProps ------------------------------------------------------------------------------

const TClassInfo& TVyxRegiProps::StaticClassInfo() {
  // The static local is built on first use. The factory lets nested sets be created from class
  // info alone.
  static const TClassInfo info{"TVyxRegiProps", &TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TVyxRegiProps>(); }};
  return info;
}

TVyxRegiProps::TVyxRegiProps() = default;

TVyxRegiProps::~TVyxRegiProps() = default;

// A key is addressed either by its ID or by path and name, so setting an ID clears the other two.
// Setting -1 leaves them as they are.
void TVyxRegiProps::SetKeyID(double id) {
  info_.KeyID = id;
  if (id != -1) {
    info_.ParentPath.clear();
    info_.KeyName.clear();
  }
}

void TVyxRegiProps::SetKeyName(const std::string& name) {
  info_.KeyName = base::UpperCase(base::Trim(name));
  if (!info_.KeyName.empty()) info_.KeyID = -1;
}

// Clears the path but not the key name, as a name is still needed under a parent ID.
void TVyxRegiProps::SetParentID(double id) {
  info_.ParentID = id;
  if (id != -1) info_.ParentPath.clear();
}

void TVyxRegiProps::SetParentPath(const std::string& path) {
  info_.ParentPath = base::UpperCase(base::Trim(path));
  if (!info_.ParentPath.empty()) info_.ParentID = -1;
}

// A user cannot stand without a company, so removing the company removes the user. Set the company
// before the user.
void TVyxRegiProps::SetDBRegID(double id) {
  info_.DBRegID = id;
  if (id == -1) info_.UserID.clear();
}

// Trimming first makes a user of blanks count as empty. The check throws before anything is
// stored, so the old user survives a refusal.
void TVyxRegiProps::SetUserID(const std::string& user) {
  TRegiGrantInfo check;
  check.DBRegID = info_.DBRegID;
  check.UserID = base::Trim(user);
  TVyxRegiGrant::CheckGrantInfo(check);
  info_.UserID = base::UpperCase(check.UserID);
}

// The order decides which address wins, since later setters clear what earlier ones set. With path
// "\A", name "B" and key ID 12, the result is ID 12 with path and name empty; with key ID -1, path
// and name stay.
void TVyxRegiProps::SetInfo(const TRegiPropsInfo& info) {
  SetParentPath(info.ParentPath);
  SetKeyName(info.KeyName);
  SetParentID(info.ParentID);
  SetKeyID(info.KeyID);
  SetDBRegID(info.DBRegID);
  SetUserID(info.UserID);
}

// Writes the fields directly, because the setters would clear one form of address while setting
// the other. Afterwards ID, name and path are all present. The audience changes just when a grant
// is selected.
void TVyxRegiProps::SetInfoFromKey(const TRegiKeyOneGrant& key) {
  info_.ParentID = key.KeyInfo().ParentID;
  info_.KeyID = key.KeyInfo().KeyID;
  info_.KeyName = key.KeyInfo().KeyName;
  info_.ParentPath = key.GetParentPath();
  if (key.OneGrant()) {
    info_.DBRegID = key.OneGrant()->Info().DBRegID;
    info_.UserID = key.OneGrant()->Info().UserID;
  }
}

void TVyxRegiProps::InitForForm(const std::string& formName) {
  SetParentPath(FormKeyPath(formName));
  TRegiGrantInfo login = TVyxRegiGrant::InitCurrentUserGrant();
  // The company goes first, as SetUserID checks the user against it.
  SetDBRegID(login.DBRegID);
  SetUserID(login.UserID);
}

void TVyxRegiProps::InitForForm(const ui::TComponent& form) {
  InitForForm(form.Name().empty() ? form.ClassName() : form.Name());
}

// Passes the settings down a tree of sets; location and defaults are not part of them.
void TVyxRegiProps::TakeFlags(const TVyxRegiProps& from) {
  useNameFilter_ = from.useNameFilter_;
  pruneUnwritten_ = from.pruneUnwritten_;
  createMissingKey_ = from.createMissingKey_;
}

int TVyxRegiProps::Load() {
  // Drops the tree of an earlier load, including edits that were not saved.
  key_.Clear();
  // When no key is found the properties stay as they are, and the defaults are not applied either.
  if (!key_.OpenForRead(info_)) return 0;
  // Takes over the IDs found, so later calls address the key directly.
  SetInfoFromKey(key_);
  return LoadProps(key_, *this, Defaults);
}

// The defaults stay set after the call, so later calls of Load and Save use them too. They are
// kept by pointer and must outlive that use.
int TVyxRegiProps::LoadWithDefaults(const TPersistent* defaults) {
  Defaults = defaults;
  return Load();
}

// SaveProps edits the tree in memory, and SaveUnder runs just when something changed. The counts
// are reset afterwards so that they are not reported again.
int TVyxRegiProps::Save() {
  if (!key_.EnsureKey(info_, createMissingKey_)) return 0;
  int changes = SaveProps(key_, *this, Defaults);
  if (key_.ChangeCount > 0) {
    key_.SaveUnder(info_.ParentID);
    ResetChangeCounts(key_);
  }
  if (pruneUnwritten_) key_.CleanOwnTree();
  return changes;
}

int TVyxRegiProps::SaveWithDefaults(const TPersistent* defaults) {
  Defaults = defaults;
  return Save();
}

void TVyxRegiProps::CopyFrom(const TPersistent* source) { CopyPublishedProps(source, this, nullptr); }

void TVyxRegiProps::CopyTo(TPersistent* dest) const { CopyToFiltered(dest, useNameFilter_); }

// With the filter on, just the names recorded by the last load are copied. If that load recorded
// only "Width", the destination's other properties keep their values; before a load the filter
// lets nothing through.
void TVyxRegiProps::CopyToFiltered(TPersistent* dest, bool useNameFilter) const {
  CopyPublishedProps(this, dest, useNameFilter ? &loadedNames_ : nullptr);
}

// Between two sets the location and flags are taken too, and the source's filter decides which
// properties follow. From other objects just the properties are copied.
void TVyxRegiProps::Assign(const TPersistent& source) {
  if (auto* set = dynamic_cast<const TVyxRegiProps*>(&source)) {
    info_ = set->info_;
    TakeFlags(*set);
    set->CopyToFiltered(this, set->useNameFilter_);
    return;
  }
  CopyFrom(&source);
}

void TVyxRegiProps::AssignTo(TPersistent& dest) const {
  if (auto* set = dynamic_cast<TVyxRegiProps*>(&dest)) {
    set->Assign(*this);
    return;
  }
  CopyTo(&dest);
}

bool TVyxRegiProps::SameAs(const TPersistent* other) const { return SameProps(this, other); }

void TVyxRegiProps::DeleteStoredTree() {
  // A key that already has its grant selected is used as it stands; otherwise it is looked up
  // first.
  if (!key_.OneGrant()) key_.OpenForRead(info_);
  key_.CleanTreeForOneGrant();
}

// ---- loading ------------------------------------------------------------------------------------

int TVyxRegiProps::LoadProps(TPropsRegiKey& key, TPersistent& target, const TPersistent* defaults) {
  // LoadProps also runs on plain nested objects through the same set. Without this test their
  // property names would mix with the set's own in loadedNames_.
  const bool own = &target == this;
  if (own) loadedNames_.Clear();
  int count = 0;
  for (const TPropInfo* p : target.ClassInfo().Props()) {
    if (p->Kind == TTypeKind::tkClass) {
      if (ReadStringsProp(*p, key, target)) {
        ++count;
        if (own) loadedNames_.Add(p->Name);
        continue;
      }
      TPersistent* object = ObjectOf(target, *p);
      const TPersistent* defaultObject = DefaultObject(defaults, p->Name);
      // No blob was stored, so the default content is taken. It counts as loaded but its name is
      // not recorded, so a filtered copy leaves it out.
      if (object && defaultObject && CopiesAsStream(object, defaultObject)) {
        CopyStream(*defaultObject, *object);
        ++count;
        continue;
      }
      int n = ReadObjectProp(*p, key, defaults, target);
      count += n;
      // A nested object is recorded just when something was read below it.
      if (n > 0 && own) loadedNames_.Add(p->Name);
    } else if (ReadSimpleProp(*p, key, defaults, target)) {
      ++count;
      if (own) loadedNames_.Add(p->Name);
    }
  }
  return count;
}

bool TVyxRegiProps::ReadSimpleProp(const TPropInfo& prop, TPropsRegiKey& key, const TPersistent* defaults,
                                   TPersistent& target) {
  TVyxRegiVal* value = key.FindValue(prop.Name);
  // Without a stored value the default is copied. It returns true then, so the caller counts and
  // records the property as if it had been read.
  if (!value) return defaults && base::CopySimpleProp(*defaults, target, prop.Name);
  auto* number = dynamic_cast<TVyxRegiValNum*>(value);
  if (base::IsOrdinalKind(prop.Kind)) {
    if (number && prop.SetOrd) {
      prop.SetOrd(target, number->GetAsInteger());
      return true;
    }
  } else if (prop.Kind == TTypeKind::tkFloat) {
    if (number && prop.SetFloat) {
      prop.SetFloat(target, number->Value());
      return true;
    }
  } else if (prop.Kind == TTypeKind::tkString) {
    if (auto* text = dynamic_cast<TVyxRegiValTxt*>(value); text && prop.SetStr) {
      prop.SetStr(target, text->Text());
      return true;
    }
  } else {
    // Kinds that are not handled leave the stored value alone, unlike a mismatch, which ends in
    // the deletion below.
    return false;
  }
  // A value of the wrong kind is dropped rather than reported.
  key.DeleteValue(value);
  return false;
}

// False tells the caller to try the defaults or a sub-key. True means the blob settled the matter,
// even if it was dropped for having no content and the target kept its own.
bool TVyxRegiProps::ReadStringsProp(const TPropInfo& prop, TPropsRegiKey& key, TPersistent& target) {
  TPersistent* object = ObjectOf(target, prop);
  auto* list = dynamic_cast<TStrings*>(object);
  auto* stream = dynamic_cast<TMemoryStream*>(object);
  if (!list && !stream) return false;
  TVyxRegiValBLb* blob = key.FindBlob(prop.Name);
  if (!blob) return false;
  // A blob can be known to exist without its content having been read, so the content is fetched
  // here on first use.
  if (blob->BlobStatus() == TRegiBlobStatus::rbsBlobExpected && key.OneGrant())
    key.OneGrant()->Values().LoadBlob(*blob, key.OneGrant()->Info(), key.LookupQuery());
  if (blob->BlobStatus() == TRegiBlobStatus::rbsLoadedHasBlob) {
    if (list)
      blob->LoadStrings(list->List);
    else
      blob->SaveToStream(&stream->Bytes);
  } else {
    TVyxRegiVal* v = blob;
    key.DeleteValue(v);
  }
  return true;
}

int TVyxRegiProps::ReadObjectProp(const TPropInfo& prop, TPropsRegiKey& key, const TPersistent* defaults,
                                  TPersistent& target) {
  TRegiSubKey* item = key.SubKeys().Find(prop.Name);
  auto* sub = item ? dynamic_cast<TPropsRegiKey*>(item->Object()) : nullptr;
  const TPersistent* defaultObject = DefaultObject(defaults, prop.Name);
  if (!sub && !defaultObject) return 0;
  TPersistent* object = ObjectOf(target, prop);
  const TClassInfo* declared = prop.PropClass();
  // Creates a missing nested set or list, so that stored or default contents have a place to go.
  // Other classes are not created.
  if (!object && prop.SetObj && declared && declared->Create &&
      (declared->InheritsFrom(TVyxRegiProps::StaticClassInfo()) ||
       declared->InheritsFrom(TVyxRegiPropList::StaticClassInfo()))) {
    prop.SetObj(target, declared->Create());
    object = ObjectOf(target, prop);
  }
  if (auto* set = dynamic_cast<TVyxRegiProps*>(object)) {
    set->TakeFlags(*this);
    if (sub) return set->LoadProps(*sub, *set, defaultObject);
    // Nothing is stored for this set, so it takes the defaults and reports 0 properties read.
    set->CopyFrom(defaultObject);
    return 0;
  }
  if (auto* list = dynamic_cast<TVyxRegiPropList*>(object)) {
    list->TakeFlags(*this);
    auto* defaultList = dynamic_cast<const TVyxRegiPropList*>(defaultObject);
    if (defaultList) list->DefaultsList = defaultList;
    // The items start as the defaults' so that those without a stored difference are there too.
    if (defaultObject) list->CopyFrom(defaultObject);
    // Stored sub-keys are laid over the items copied from the defaults. Without a sub-key the list
    // equals its defaults and the count is 0.
    return sub ? list->LoadFromKey(*sub) : 0;
  }
  // A plain object has no loading code of its own, so this set reads into it with its own flags.
  if (object && sub) return LoadProps(*sub, *object, defaultObject);
  return 0;
}

// ---- saving -------------------------------------------------------------------------------------

int TVyxRegiProps::SaveProps(TPropsRegiKey& key, const TPersistent& source, const TPersistent* defaults) {
  // Each key starts at zero, and the counts of nested keys are added to it, so the root's count
  // covers the whole tree.
  key.ChangeCount = 0;
  if (pruneUnwritten_) key.BeginPrune();
  try {
    for (const TPropInfo* p : source.ClassInfo().Props()) {
      TVyxRegiVal* value = nullptr;
      if (p->Kind == TTypeKind::tkClass) {
        TPersistent* object = ObjectOf(source, *p);
        // A null object writes nothing. Its old sub-key stays unmarked and is removed by EndPrune
        // when pruning is on.
        if (!object) continue;
        const TPersistent* defaultObject = DefaultObject(defaults, p->Name);
        // False means the object is neither a string list nor a stream, so it is stored as a
        // sub-key instead.
        if (!WriteStreamProp(p->Name, key, defaultObject, *object, value)) {
          key.ChangeCount += WriteObjectProp(*p, key, defaultObject, *object);
          continue;
        }
      } else {
        value = WriteSimpleProp(*p, key, defaults, source);
      }
      if (value) {
        // Deleted values are marked as well, so that EndPrune does not delete and count them a
        // second time.
        value->Touched = 1;
        if (IsChange(value)) ++key.ChangeCount;
      }
    }
  } catch (...) {
    if (pruneUnwritten_) key.EndPrune();
    throw;
  }
  if (pruneUnwritten_) key.EndPrune();
  return key.ChangeCount;
}

// Returns the value it wrote or deleted, so that the caller can mark and count it, or null when
// there was nothing to do.
TVyxRegiVal* TVyxRegiProps::WriteSimpleProp(const TPropInfo& prop, TPropsRegiKey& key, const TPersistent* defaults,
                                            const TPersistent& source) {
  auto deleteStored = [&]() -> TVyxRegiVal* {
    TVyxRegiVal* v = key.FindValue(prop.Name);
    if (v) key.DeleteValue(v);
    return v;
  };
  const bool readable = (base::IsOrdinalKind(prop.Kind) && prop.GetOrd) ||
                        (prop.Kind == TTypeKind::tkFloat && prop.GetFloat) ||
                        (prop.Kind == TTypeKind::tkString && prop.GetStr);
  if (!readable) return deleteStored();
  // A value equal to its default is not stored. With a default Size of 8, saving 8 deletes a
  // stored Size and saving 10 stores 10. A property the defaults lack or hold as another kind is
  // not stored either; without defaults each readable property is.
  if (defaults) {
    const TPropInfo* dp = defaults->ClassInfo().FindProp(prop.Name);
    bool differs = dp && dp->Kind == prop.Kind && !base::SameSimpleProp(source, *defaults, prop.Name);
    if (!differs) return deleteStored();
  }
  if (!key.OneGrant()) return nullptr;
  TVyxRegiVals& values = key.OneGrant()->Values();
  if (base::IsOrdinalKind(prop.Kind)) {
    int64_t x = prop.GetOrd(source);
    TVyxRegiValNum* n = values.FindOrReplace<TVyxRegiValNum>(prop.Name);
    // An unchanged stored value is not set again, so it stays Stored and does not count as a
    // change. A new one is set even if it happens to equal x.
    if (!(n->State() == TRegiValState::rvsStored && n->GetAsInteger() == x)) n->SetAsInteger(x);
    return n;
  }
  if (prop.Kind == TTypeKind::tkFloat) {
    double x = prop.GetFloat(source);
    TVyxRegiValNum* n = values.FindOrReplace<TVyxRegiValNum>(prop.Name);
    if (!(n->State() == TRegiValState::rvsStored && n->Value() == x)) n->SetValue(x);
    return n;
  }
  std::string x = prop.GetStr(source);
  TVyxRegiValTxt* t = values.FindOrReplace<TVyxRegiValTxt>(prop.Name);
  if (!(t->State() == TRegiValState::rvsStored && t->Text() == x)) t->SetAsText(x);
  return t;
}

// The result says whether the object is a string list or a stream, not whether something was
// written. The value comes back null when no grant is selected or there was nothing to delete.
bool TVyxRegiProps::WriteStreamProp(const std::string& name, TPropsRegiKey& key, const TPersistent* defaultObject,
                                    const TPersistent& object, TVyxRegiVal*& value) {
  value = nullptr;
  std::optional<std::string> content = StreamContent(&object);
  if (!content) return false;
  if (!key.OneGrant()) return true;
  TVyxRegiVals& values = key.OneGrant()->Values();
  std::optional<std::string> defaultContent = StreamContent(defaultObject);
  // Without default content even an empty text counts as different.
  if (!defaultContent || *defaultContent != *content) {
    TVyxRegiValBLb* blob = values.FindOrReplace<TVyxRegiValBLb>(name);
    // An existing blob is refilled just when its content differs, which avoids a needless write.
    if (blob->State() == TRegiValState::rvsNew || !blob->SameContent(&*content)) blob->LoadFromStream(&*content);
    value = blob;
    // Empty content ends as a deleted value rather than as an empty blob.
    if (content->empty()) values.DeleteValue(value);
  } else {
    value = values.Find(name);
    if (value) values.DeleteValue(value);
  }
  return true;
}

// Stores a nested object under a sub-key named after the property and returns the number of
// changes below it.
int TVyxRegiProps::WriteObjectProp(const TPropInfo& prop, TPropsRegiKey& key, const TPersistent* defaultObject,
                                   TPersistent& object) {
  TPropsRegiKey* sub = EnsureSubKey(key, prop.Name, createMissingKey_);
  if (!sub) return 0;
  int changes = 0;
  if (auto* set = dynamic_cast<TVyxRegiProps*>(&object)) {
    set->TakeFlags(*this);
    changes = set->SaveProps(*sub, *set, defaultObject);
  } else if (auto* list = dynamic_cast<TVyxRegiPropList*>(&object)) {
    list->TakeFlags(*this);
    if (auto* defaultList = dynamic_cast<const TVyxRegiPropList*>(defaultObject)) list->DefaultsList = defaultList;
    changes = list->SaveToKey(*sub);
  } else {
    changes = SaveProps(*sub, object, defaultObject);
  }
  // Marked even when nothing changed, because EndPrune would otherwise remove a sub-key that is
  // still in use.
  if (TRegiSubKey* item = key.SubKeys().Find(prop.Name)) item->Touched = true;
  return changes;
}

// ---- lists of named sets ------------------------------------------------------------------------

void TVyxRegiListItem::SetName(const std::string& name) { name_ = base::UpperCase(base::Trim(name)); }

// The set is made on first need. CreateItemProps may give null, so callers test the result.
TVyxRegiProps* TVyxRegiListItem::EnsurePropertySet() {
  if (!set_) set_ = CreateItemProps();
  return set_.get();
}

void TVyxRegiListItem::CopyFrom(const TVyxRegiListItem& source) { source.CopyTo(*this); }

void TVyxRegiListItem::CopyFrom(const TPersistent* source) {
  if (TVyxRegiProps* set = EnsurePropertySet()) set->CopyFrom(source);
}

// An item without a set leaves the destination as it was.
void TVyxRegiListItem::CopyTo(TVyxRegiListItem& dest) const {
  if (!set_) return;
  if (TVyxRegiProps* d = dest.EnsurePropertySet()) d->CopyFrom(set_.get());
}

// A set takes over all properties through CopyFrom. Another object is filled through CopyTo, which
// applies this set's name filter.
void TVyxRegiListItem::CopyTo(TPersistent* dest) const {
  if (!set_ || !dest) return;
  if (auto* d = dynamic_cast<TVyxRegiProps*>(dest))
    d->CopyFrom(set_.get());
  else
    set_->CopyTo(dest);
}

int TVyxRegiListItem::LoadFromKey(TPropsRegiKey& key) {
  TVyxRegiProps* set = EnsurePropertySet();
  return set ? set->LoadProps(key, *set, set->Defaults) : 0;
}

const TClassInfo& TVyxRegiPropList::StaticClassInfo() {
  static const TClassInfo info{"TVyxRegiPropList", &TPersistent::StaticClassInfo(), {},
                               [] { return std::make_unique<TVyxRegiPropList>(); }};
  return info;
}

TVyxRegiPropList::TVyxRegiPropList() = default;

TVyxRegiPropList::~TVyxRegiPropList() = default;

// Lets a list nested in a set save and load its items under the same settings as the set.
void TVyxRegiPropList::TakeFlags(const TVyxRegiProps& from) {
  UseNameFilter = from.UseNameFilter();
  PruneUnwritten = from.PruneUnwritten();
  CreateMissingKey = from.CreateMissingKey();
}

// Does not look for an existing item of that name; callers use FindItem first. The new item has
// its property set already if its class provides one.
TVyxRegiListItem& TVyxRegiPropList::Add(const std::string& name) {
  items_.push_back(NewItem());
  TVyxRegiListItem& item = *items_.back();
  item.SetName(name);
  item.EnsurePropertySet();
  return item;
}

// Trims and upper-cases the name as SetName does. On failure the item is set to null.
bool TVyxRegiPropList::FindItem(const std::string& name, TVyxRegiListItem*& item) const {
  std::string key = base::UpperCase(base::Trim(name));
  for (const auto& i : items_)
    if (i->Name() == key) {
      item = i.get();
      return true;
    }
  item = nullptr;
  return false;
}

void TVyxRegiPropList::Delete(const TVyxRegiListItem* item) {
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& i) { return i.get() == item; }),
               items_.end());
}

bool TVyxRegiPropList::SameItems(const TVyxRegiPropList* other) const {
  if (!other) return false;
  auto covers = [](const TVyxRegiPropList& a, const TVyxRegiPropList& b) {
    for (const auto& item : a.items_) {
      TVyxRegiListItem* match = nullptr;
      if (!b.FindItem(item->Name(), match)) return false;
      if (!SameProps(item->PropertySet(), match->PropertySet())) return false;
    }
    return true;
  };
  // Both directions are needed. For lists {A} and {A, B} the first pass succeeds, and just the
  // second one finds that B is missing.
  return covers(*this, *other) && covers(*other, *this);
}

// Makes the destination hold the same names as the source. With source A, B and destination B, C,
// it updates B, appends A and then removes C. Existing items stay in place, so the order can
// differ from the source's.
void TVyxRegiPropList::CopyItems(const TVyxRegiPropList& source, TVyxRegiPropList& dest) {
  if (&source == &dest) return;
  std::vector<const TVyxRegiListItem*> missing;
  for (const auto& s : source.items_) {
    TVyxRegiListItem* d = nullptr;
    if (dest.FindItem(s->Name(), d))
      d->CopyFrom(*s);
    else
      missing.push_back(s.get());
  }
  for (const TVyxRegiListItem* s : missing) dest.Add(s->Name()).CopyFrom(*s);
  // All names of the source are present by now, so a larger count means there are items to remove.
  if (dest.Count() > source.Count()) {
    std::vector<const TVyxRegiListItem*> extra;
    for (const auto& d : dest.items_) {
      TVyxRegiListItem* match = nullptr;
      if (!source.FindItem(d->Name(), match)) extra.push_back(d.get());
    }
    // Deleted in a separate loop, since Delete erases from the list walked above.
    for (const TVyxRegiListItem* d : extra) dest.Delete(d);
  }
}

// A source that is not a property list is ignored without an error.
void TVyxRegiPropList::CopyFrom(const TPersistent* source) {
  if (auto* list = dynamic_cast<const TVyxRegiPropList*>(source)) CopyItems(*list, *this);
}

void TVyxRegiPropList::CopyTo(TPersistent* dest) const {
  if (auto* list = dynamic_cast<TVyxRegiPropList*>(dest)) CopyItems(*this, *list);
}

// The filter setting stays on this list's items after the copy.
void TVyxRegiPropList::CopyToWithFlags(TPersistent* dest, bool useNameFilter) const {
  for (const auto& item : items_)
    if (TVyxRegiProps* set = item->PropertySet()) set->SetUseNameFilter(useNameFilter);
  CopyTo(dest);
}

void TVyxRegiPropList::Assign(const TPersistent& source) { TPersistent::Assign(source); }

void TVyxRegiPropList::AssignTo(TPersistent& dest) const {
  if (auto* list = dynamic_cast<TVyxRegiPropList*>(&dest)) {
    list->Info = Info;
    list->UseNameFilter = UseNameFilter;
    list->PruneUnwritten = PruneUnwritten;
    list->CreateMissingKey = CreateMissingKey;
    CopyItems(*this, *list);
    return;
  }
  CopyTo(&dest);
}

// Describes where the items live: under this list's key by ID if known, else by path. Parent path
// "\A" and name "B" give the items the parent path "\A\B". The key name is left for each item.
TRegiPropsInfo TVyxRegiPropList::ChildInfo() const {
  TRegiPropsInfo child;
  if (Info.KeyID != -1)
    child.ParentID = Info.KeyID;
  else
    child.ParentPath = JoinRegistryPath(Info.ParentPath, Info.KeyName);
  child.DBRegID = Info.DBRegID;
  child.UserID = Info.UserID;
  return child;
}

// Must run before PrepareItemSet, which derives each item's location from Info.
void TVyxRegiPropList::TakeInfoFromKey(TPropsRegiKey& key) {
  Info.KeyID = key.KeyID();
  Info.ParentID = key.KeyInfo().ParentID;
  Info.KeyName = key.KeyInfo().KeyName;
  Info.ParentPath = key.GetParentPath();
  TRegiGrantInfo audience = SelectedAudience(key);
  Info.DBRegID = audience.DBRegID;
  Info.UserID = audience.UserID;
}

void TVyxRegiPropList::PrepareItemSet(const TVyxRegiListItem& item, TVyxRegiProps& set) const {
  set.info_ = ChildInfo();
  set.SetUseNameFilter(UseNameFilter);
  set.SetPruneUnwritten(PruneUnwritten);
  set.SetCreateMissingKey(CreateMissingKey);
  TVyxRegiListItem* defaultItem = nullptr;
  // Each item is compared with the default item of the same name. Without a match the pointer is
  // reset to null, so defaults from an earlier call do not linger.
  set.Defaults = DefaultsList && DefaultsList->FindItem(item.Name(), defaultItem) ? defaultItem->PropertySet() : nullptr;
}

// Writes one sub-key per item. Items taken out of the list leave their sub-keys unmarked, and
// EndPrune removes those when pruning is on.
int TVyxRegiPropList::SaveToKey(TPropsRegiKey& key) {
  TakeInfoFromKey(key);
  key.ChangeCount = 0;
  if (PruneUnwritten) key.BeginPrune();
  try {
    for (const auto& item : items_) {
      TVyxRegiProps* set = item->PropertySet();
      if (!set) continue;
      PrepareItemSet(*item, *set);
      TPropsRegiKey* sub = EnsureSubKey(key, item->Name(), CreateMissingKey);
      // An item whose sub-key cannot be opened is skipped and the rest are still saved.
      if (!sub) continue;
      key.ChangeCount += set->SaveProps(*sub, *set, set->Defaults);
      if (TRegiSubKey* s = key.SubKeys().Find(item->Name())) s->Touched = true;
    }
  } catch (...) {
    if (PruneUnwritten) key.EndPrune();
    throw;
  }
  if (PruneUnwritten) key.EndPrune();
  return key.ChangeCount;
}

// The stored sub-keys drive the loop: known items are updated and unknown names are added. Items
// without a sub-key stay, which keeps those copied from the defaults.
int TVyxRegiPropList::LoadFromKey(TPropsRegiKey& key) {
  TakeInfoFromKey(key);
  int count = 0;
  for (int i = 0; i < key.SubKeys().Count(); ++i) {
    TRegiSubKey& sub = key.SubKeys().Items(i);
    auto* subKey = dynamic_cast<TPropsRegiKey*>(sub.Object());
    if (!subKey) continue;
    TVyxRegiListItem* item = nullptr;
    if (!FindItem(sub.Info.KeyName, item)) item = &Add(sub.Info.KeyName);
    TVyxRegiProps* set = item->EnsurePropertySet();
    if (!set) continue;
    // Has to come before the load, which reads the defaults set here.
    PrepareItemSet(*item, *set);
    count += item->LoadFromKey(*subKey);
  }
  return count;
}

int TVyxRegiPropList::LoadByInfo(const TRegiPropsInfo& info) {
  // The key lives for this call alone; the list keeps the values and its location in Info.
  TPropsRegiKey key;
  if (!key.OpenForRead(info)) return 0;
  return LoadFromKey(key);
}

// ---- small sets ---------------------------------------------------------------------------------

const TClassInfo& TVyxRegiFont::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TVyxRegiFont", &TVyxRegiProps::StaticClassInfo(), {}, [] { return std::make_unique<TVyxRegiFont>(); }};
    // The names given here are also the names of the stored values. Changing one would leave
    // existing values unread under the old name. Pitch and Style are registered as ordinals and so
    // are stored as numbers.
    base::TPropListBuilder<TVyxRegiFont>(i)
        .Int("Charset", &TVyxRegiFont::Charset)
        .Ord("Color", TTypeKind::tkInteger, &TVyxRegiFont::Color)
        .Int("Height", &TVyxRegiFont::Height)
        .Str("Name", &TVyxRegiFont::Name)
        .Ord("Pitch", TTypeKind::tkEnumeration, &TVyxRegiFont::Pitch)
        .Int("Size", &TVyxRegiFont::Size)
        .Ord("Style", TTypeKind::tkSet, &TVyxRegiFont::Style);
    return i;
  }();
  return info;
}

const TClassInfo& TVyxRegiPoint::StaticClassInfo() {
  // X and Y are separate values. With a default of 10, 0 and a point of 10, 5, just Y is stored,
  // and loading takes X from the default.
  static const TClassInfo info = [] {
    TClassInfo i{"TVyxRegiPoint", &TVyxRegiProps::StaticClassInfo(), {},
                 [] { return std::make_unique<TVyxRegiPoint>(); }};
    base::TPropListBuilder<TVyxRegiPoint>(i).Int("X", &TVyxRegiPoint::X).Int("Y", &TVyxRegiPoint::Y);
    return i;
  }();
  return info;
}

const TClassInfo& TVyxRegiRect::StaticClassInfo() {
  // As with a point, each side is compared with its default and stored on its own.
  static const TClassInfo info = [] {
    TClassInfo i{"TVyxRegiRect", &TVyxRegiProps::StaticClassInfo(), {}, [] { return std::make_unique<TVyxRegiRect>(); }};
    base::TPropListBuilder<TVyxRegiRect>(i)
        .Int("Bottom", &TVyxRegiRect::Bottom)
        .Int("Left", &TVyxRegiRect::Left)
        .Int("Right", &TVyxRegiRect::Right)
        .Int("Top", &TVyxRegiRect::Top);
    return i;
  }();
  return info;
}

}  // namespace core
