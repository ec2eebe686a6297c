/*
 * Holds the named values of one registry grant in memory and moves them between dataset rows and
 * SQL statements. Rows come in through LoadRow, which picks a value class by the column that is
 * filled; setters then mark what they touch as changed, and Save turns each value's state into an
 * insert, an update, a delete or nothing. That state is what the value classes and the list share,
 * so the order in which content and state are set matters throughout. Binary content may be absent
 * at first and be fetched later by LoadBlob.
 */
#include "core/data/registry/vyx_regi_values.h"

#include <algorithm>
#include <cmath>

#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/registry/vyx_regi_grants.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace core {

std::string RegiBlobStatusName(TRegiBlobStatus status) {
  switch (status) {
    case TRegiBlobStatus::rbsBlobExpected: return "rbsBlobExpected";
    case TRegiBlobStatus::rbsBlobNotExpected: return "rbsBlobNotExpected";
    case TRegiBlobStatus::rbsLoadedHasBlob: return "rbsLoadedHasBlob";
    case TRegiBlobStatus::rbsLoadedNoBlob: return "rbsLoadedNoBlob";
    case TRegiBlobStatus::rbsUnkown: break;
  }
  // Also reached for a number outside the enumerators, so the function returns a name on every
  // path.
  return "rbsUnkown";
}

// Runs one statement on a shared query, which is closed first because it may still hold an earlier
// result. Blank SQL is skipped without touching the query. Parameters are matched by name, so each
// name in params has to occur in the SQL as a placeholder.
void ExecStatement(db::TQuery& query, const std::string& sql, const db::TParams* params) {
  if (base::Trim(sql).empty()) return;
  query.Close();
  query.SQL.SetText(sql);
  query.Params.Clear();
  if (params)
    for (int i = 0; i < params->Count(); ++i) {
      db::TParam& p = query.ParamByName((*params)[i].Name);
      p.Value = (*params)[i].Value;
      p.DataType = (*params)[i].DataType;
    }
  query.ExecSQL();
}

// ---- TVyxRegiVal and its kinds -----------------------------------------------------------------

void TVyxRegiVal::SetName(const std::string& name) { name_ = base::UpperCase(base::Trim(name)); }

// A new value stays new when it is edited: it has no row yet, so Save must insert it, and an
// update would find nothing to change. Other transitions are taken as given.
void TVyxRegiVal::SetState(TRegiValState state) {
  if (state_ == TRegiValState::rvsNew && state == TRegiValState::rvsChanged) return;
  state_ = state;
}

bool TVyxRegiVal::IsLive() const {
  return state_ == TRegiValState::rvsStored || state_ == TRegiValState::rvsChanged || state_ == TRegiValState::rvsNew;
}

std::string TVyxRegiVal::ValueLiteral() const { return VariantToSqlLiteral(GetAsVariant()); }

void TVyxRegiValNum::SetValue(double value) {
  value_ = value;
  SetState(TRegiValState::rvsChanged);
}

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. The number must fit into 64 bits, as the cast
// is undefined beyond that.
int64_t TVyxRegiValNum::GetAsInteger() const { return static_cast<int64_t>(std::trunc(value_)); }
void TVyxRegiValNum::SetAsText(const std::string& text) { SetValue(base::StrToFloat(text)); }
std::string TVyxRegiValNum::GetAsText() const { return base::FloatToStr(value_); }

void TVyxRegiValTxt::SetAsText(const std::string& text) {
  text_ = text;
  SetState(TRegiValState::rvsChanged);
}

std::string TVyxRegiValTxt::GetDisplayText() const { return base::QuotedStr(text_); }

void TVyxRegiValDat::SetValue(base::TDateTime value) {
  value_ = value;
  SetState(TRegiValState::rvsChanged);
}

void TVyxRegiValDat::SetAsText(const std::string& text) { SetValue(base::StrToDateTime(text)); }
std::string TVyxRegiValDat::GetAsText() const { return base::DateTimeToStr(value_); }
// The whole date-time: the date-only literal of plain variants would drop the time of day.
std::string TVyxRegiValDat::ValueLiteral() const { return SqlDateTime(value_); }

void TVyxRegiValBoo::SetValue(bool value) {
  value_ = value;
  SetState(TRegiValState::rvsChanged);
}

// Only the first character counts, in either case: "True" and "t" give true, while "1", "yes", an
// empty text and " T" with a leading blank give false.
void TVyxRegiValBoo::SetAsText(const std::string& text) {
  SetValue(!text.empty() && base::UpperCase(text.substr(0, 1)) == "T");
}

// Marks the value stored as well, so it belongs after the content has been loaded; an edit made
// before the call would no longer be written by Save.
void TVyxRegiValBLb::SetBlobStatus(TRegiBlobStatus status) {
  status_ = status;
  SetState(TRegiValState::rvsStored);
}

// Empty content and no content are different things: the first is saved as an empty blob, the
// second as NULL. This makes the empty one where there is none and leaves the state alone.
void TVyxRegiValBLb::EnsureContent() {
  if (!content_) content_.emplace();
}

void TVyxRegiValBLb::ClearContent() {
  if (content_) content_->clear();
}

// Goes back to no content, so the next save of a stored value writes NULL. Unlike ClearContent, it
// marks the change itself.
void TVyxRegiValBLb::FreeContent() {
  content_.reset();
  SetState(TRegiValState::rvsChanged);
}

void TVyxRegiValBLb::LoadFromStream(const std::string* source) {
  if (!source) return;
  content_ = *source;
  SetState(TRegiValState::rvsChanged);
}

void TVyxRegiValBLb::LoadFromField(const db::TField& blobField) {
  std::string bytes = blobField.AsString();
  LoadFromStream(&bytes);
}

// Without content dest keeps what it held, whereas LoadStrings empties its list in that case.
void TVyxRegiValBLb::SaveToStream(std::string* dest) const {
  if (dest && content_) *dest = *content_;
}

void TVyxRegiValBLb::LoadStrings(base::TStringList& list) const {
  if (content_)
    list.SetText(*content_);
  else
    list.Clear();
}

// A null stream equals only absent content; an empty stream and absent content differ.
bool TVyxRegiValBLb::SameContent(const std::string* stream) const {
  if (!stream || !content_) return !stream && !content_;
  return *stream == *content_;
}

bool TVyxRegiValBLb::AddBlobParam(db::TParams& params, const std::string& name) const {
  if (!content_) return false;
  params.Add(name).SetAsBlob(*content_);
  return true;
}

base::Variant TVyxRegiValBLb::GetAsVariant() const {
  return content_ ? base::Variant(*content_) : base::Variant::Null();
}

std::string TVyxRegiValBLb::GetDisplayText() const {
  return RegiBlobStatusName(status_) + " (" + base::IntToStr(Size()) + ")";
}

// The placeholder must match the parameter name Save passes to AddBlobParam. Both depend on
// content_ being there, so NULL goes out with no parameter.
std::string TVyxRegiValBLb::ValueLiteral() const { return content_ ? ":BLOB_VAL" : "NULL"; }

// ---- TVyxRegiVals -------------------------------------------------------------------------------

TVyxRegiVal* TVyxRegiVals::Find(const std::string& name) const {
  std::string key = base::UpperCase(base::Trim(name));
  for (const auto& v : items_)
    if (v->Name() == key) return v.get();
  return nullptr;
}

TVyxRegiValTxt* TVyxRegiVals::SetText(const std::string& name, const std::string& text) {
  TVyxRegiValTxt* v = FindOrReplace<TVyxRegiValTxt>(name);
  v->SetAsText(text);
  return v;
}

void TVyxRegiVals::Remove(const TVyxRegiVal* value) {
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& v) { return v.get() == value; }),
               items_.end());
}

// A value that may have a row is kept as deleted, so that Save can remove the row. Otherwise, as
// with a new one, the object is destroyed at once and the caller's pointer set to null.
bool TVyxRegiVals::DeleteValue(TVyxRegiVal*& value) {
  if (!value) return false;
  switch (value->State()) {
    case TRegiValState::rvsStored:
    case TRegiValState::rvsChanged:
    case TRegiValState::rvsDeleted:
      value->state_ = TRegiValState::rvsDeleted;
      break;
    default:
      Remove(value);
      value = nullptr;
  }
  return true;
}

bool TVyxRegiVals::DeleteByName(const std::string& name) {
  TVyxRegiVal* v = Find(name);
  return DeleteValue(v);
}

void TVyxRegiVals::DeleteAll() {
  // Works on a copy of the pointers because DeleteValue can erase from items_, which would break a
  // loop over it.
  std::vector<TVyxRegiVal*> all;
  for (const auto& v : items_) all.push_back(v.get());
  for (TVyxRegiVal* v : all) DeleteValue(v);
}

TVyxRegiVal* TVyxRegiVals::Add(std::unique_ptr<TVyxRegiVal> value, TRegiValState state) {
  // Set directly, past SetState: the setters used while filling have left the value changed, and a
  // loaded one must not count as an edit.
  value->state_ = state;
  TVyxRegiVal* raw = value.get();
  items_.push_back(std::move(value));
  return raw;
}

// Adds one value per named row without looking for an existing one of that name. The first
// non-null column decides the kind, so a NUM_VAL of 0 still makes a number.
void TVyxRegiVals::LoadRow(const db::TDataSet& dataset, TRegiValState state) {
  auto present = [&](const char* column) -> const db::TField* {
    const db::TField* f = dataset.FindField(column);
    return f && !f->IsNull() ? f : nullptr;
  };
  const db::TField* nameField = present("VAL_NAME");
  if (!nameField) return;
  const std::string name = nameField->AsString();
  auto add = [&](auto value, auto fill) {
    value->SetName(name);
    fill(*value);
    Add(std::move(value), state);
  };
  if (const db::TField* f = present("NUM_VAL")) {
    add(std::make_unique<TVyxRegiValNum>(this), [&](TVyxRegiValNum& v) { v.SetValue(f->AsFloat()); });
  } else if (const db::TField* t = present("TEXT_VAL")) {
    add(std::make_unique<TVyxRegiValTxt>(this), [&](TVyxRegiValTxt& v) { v.SetAsText(t->AsString()); });
  } else if (const db::TField* b = present("BOOL_VAL")) {
    add(std::make_unique<TVyxRegiValBoo>(this), [&](TVyxRegiValBoo& v) { v.SetValue(b->AsBoolean()); });
  } else if (const db::TField* d = present("DATE_VAL")) {
    add(std::make_unique<TVyxRegiValDat>(this), [&](TVyxRegiValDat& v) { v.SetValue(d->AsDateTime()); });
  } else if (const db::TField* blob = dataset.FindField("BLOB_VAL")) {
    auto v = std::make_unique<TVyxRegiValBLb>(this);
    v->SetName(name);
    TRegiBlobStatus status = TRegiBlobStatus::rbsLoadedNoBlob;
    if (!blob->IsNull()) {
      v->LoadFromField(*blob);
      if (v->Size() > 0) status = TRegiBlobStatus::rbsLoadedHasBlob;
    }
    TVyxRegiVal* raw = Add(std::move(v), TRegiValState::rvsStored);
    // Has to follow LoadFromField, which marks the value changed.
    static_cast<TVyxRegiValBLb*>(raw)->SetBlobStatus(status);
  } else if (const db::TField* has = present("HAS_BLOB")) {
    auto v = std::make_unique<TVyxRegiValBLb>(this);
    v->SetName(name);
    bool expected = has->AsBoolean();
    TVyxRegiVal* raw = Add(std::move(v), TRegiValState::rvsStored);
    static_cast<TVyxRegiValBLb*>(raw)->SetBlobStatus(expected ? TRegiBlobStatus::rbsBlobExpected
                                                              : TRegiBlobStatus::rbsBlobNotExpected);
    // No content row of any kind: the value row is left over and goes at the next save.
    if (!expected) raw->state_ = TRegiValState::rvsDeleted;
  } else {
    // Nothing tells the kind, so a plain value stands in for the row, already deleted, and the
    // next save removes it.
    auto v = std::make_unique<TVyxRegiVal>(this);
    v->SetName(name);
    Add(std::move(v), TRegiValState::rvsDeleted);
  }
}

// Fetches content that LoadRow only announced. A row found replaces whatever the blob holds and
// marks it stored, unsaved edits included; with no row, content and status stay as they were.
void TVyxRegiVals::LoadBlob(TVyxRegiValBLb& blob, const TRegiGrantInfo& grantInfo, db::TQuery& query) {
  query.Close();
  query.Params.Clear();
  query.SQL.SetText("SELECT BLOB_VAL FROM VYX_REGI_VAL_BLOB WHERE GRANT_ID = " + SqlFloat(grantInfo.GrantID) +
                    " AND VAL_NAME = " + SqlStr(blob.Name()));
  try {
    query.Open();
    if (!query.IsEmpty()) {
      const db::TField& f = query.FieldByName("BLOB_VAL");
      if (f.IsNull()) {
        blob.content_.reset();
        blob.SetBlobStatus(TRegiBlobStatus::rbsLoadedNoBlob);
      } else {
        blob.content_ = f.AsString();
        blob.SetBlobStatus(TRegiBlobStatus::rbsLoadedHasBlob);
      }
    }
  } catch (...) {
    // The query belongs to the caller, so it is left closed on failure too.
    query.Close();
    throw;
  }
  query.Close();
}

// Values are written one by one, each marked stored once its statements have run. If one throws,
// those before it are already done and those after it still pending.
void TVyxRegiVals::Save(db::TQuery& query, double grantID) {
  std::vector<const TVyxRegiVal*> deleted;
  auto unsupported = [](const TVyxRegiVal& v) {
    return EVyxRegiError("Sorry - " + v.ClassName() + " updates are not yet supported.");
  };
  for (const auto& item : items_) {
    TVyxRegiVal& v = *item;
    switch (v.State()) {
      case TRegiValState::rvsChanged:
      case TRegiValState::rvsNew: {
        if (!v.KindTable()) throw unsupported(v);
        db::TParams params;
        if (auto* blob = dynamic_cast<TVyxRegiValBLb*>(&v)) blob->AddBlobParam(params, "BLOB_VAL");
        // A changed value already has its row in VYX_REGI_VALUES, so only the table of its kind is
        // updated. A new one needs both rows, the one in VYX_REGI_VALUES first.
        if (v.State() == TRegiValState::rvsChanged) {
          TSQLUpdateMaker update;
          update.TableName = v.KindTable();
          update.AddValue(v.KindColumn(), v.ValueLiteral());
          update.AddKeyFloat("GRANT_ID", grantID);
          update.AddKeyString("VAL_NAME", v.Name());
          ExecStatement(query, update.GetSQL(), &params);
        } else {
          TSQLInsertMaker head;
          head.TableName = "VYX_REGI_VALUES";
          head.AddFloatValue("GRANT_ID", grantID);
          head.AddStringValue("VAL_NAME", v.Name());
          ExecStatement(query, head.GetSQL());
          TSQLInsertMaker kind;
          kind.TableName = v.KindTable();
          kind.AddFloatValue("GRANT_ID", grantID);
          kind.AddStringValue("VAL_NAME", v.Name());
          kind.AddValue(v.KindColumn(), v.ValueLiteral());
          ExecStatement(query, kind.GetSQL(), &params);
        }
        v.state_ = TRegiValState::rvsStored;
        break;
      }
      case TRegiValState::rvsDeleted: {
        TSQLDeleteMaker del;
        del.TableName = "VYX_REGI_VALUES";
        del.AddKeyFloat("GRANT_ID", grantID);
        del.AddKeyString("VAL_NAME", v.Name());
        ExecStatement(query, del.GetSQL());
        // Removal waits until the loop is over, as erasing from items_ here would invalidate its
        // iterator.
        deleted.push_back(&v);
        break;
      }
      default:
        break;
    }
  }
  for (const TVyxRegiVal* v : deleted) Remove(v);
}

}  // namespace core
