#pragma once
// A small JSON tree with a writer (no reader), for the message file the outside sender reads. Its strings
// escape the apostrophe and the vertical tab as well, and write every character from 128 up as \uXXXX
// (UTF-16 units); the sender reads these escapes.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/exception.h"

namespace brulmail {

class TJsonArray;
class TJsonObject;

// Value types as numbered in the format: 0 string, 1 number, 2 object, 3 array, 5 boolean; 6 none.
class TJsonValue {
 public:
  TJsonValue() = default;
  virtual ~TJsonValue() = default;
  TJsonValue(const TJsonValue&) = delete;
  TJsonValue& operator=(const TJsonValue&) = delete;

  virtual int ValueType() const { return 6; }
  // Each raises base::Exception "<name> is not implemented for this json value type" unless overridden.
  virtual std::string AsString() const;
  virtual bool AsBoolean() const;
  virtual double AsDouble() const;
  virtual long long AsInteger() const;
  virtual TJsonArray& AsArray();
  virtual TJsonObject& AsObject();
  virtual std::string AsJson() const;
};

class TJsonString : public TJsonValue {
 public:
  TJsonString* SetValue(std::string value) {
    value_ = std::move(value);
    return this;
  }
  int ValueType() const override { return 0; }
  std::string AsString() const override { return value_; }
  std::string AsJson() const override;

 private:
  std::string value_;
};

class TJsonNumber : public TJsonValue {
 public:
  TJsonNumber* SetValue(double value) {
    value_ = value;
    return this;
  }
  int ValueType() const override { return 1; }
  double AsDouble() const override { return value_; }
  long long AsInteger() const override;  // the largest whole number not above the value
  std::string AsJson() const override;

 private:
  double value_ = 0;
};

class TJsonBoolean : public TJsonValue {
 public:
  TJsonBoolean* SetValue(bool value) {
    value_ = value;
    return this;
  }
  int ValueType() const override { return 5; }
  bool AsBoolean() const override { return value_; }
  std::string AsJson() const override { return value_ ? "true" : "false"; }

 private:
  bool value_ = false;
};

// Owns its items; the capacity grows by 8 when an item is added to a full array.
class TJsonArray : public TJsonValue {
 public:
  int ValueType() const override { return 3; }
  TJsonArray& AsArray() override { return *this; }
  std::string AsJson() const override;

  void Add(TJsonValue* value);
  void AddString(const std::string& text) { Add((new TJsonString)->SetValue(text)); }
  void SetCapacity(int n);  // cuts the items beyond n
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  TJsonValue& Items(int i) const { return *items_.at(static_cast<size_t>(i)); }

 private:
  std::vector<std::unique_ptr<TJsonValue>> items_;
  int capacity_ = 0;
};

// Members in the order added; a name may come twice. Owns the values.
class TJsonObject : public TJsonValue {
 public:
  int ValueType() const override { return 2; }
  TJsonObject& AsObject() override { return *this; }
  std::string AsJson() const override;

  void Add(const std::string& name, TJsonValue* value);
  void Clear() { members_.clear(); }
  int Count() const { return static_cast<int>(members_.size()); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TJsonValue>>> members_;
};

// The text of a JSON string value, quotes included.
std::string JsonQuote(const std::string& text);

class TSerializable {
 public:
  virtual ~TSerializable() = default;
  virtual void WriteToJson(void* owner, TJsonObject& json) const = 0;
  virtual void ReadFromJson(const TJsonObject& json) = 0;
};

// The object written into a new JSON object, as text.
std::string SerializableToJson(const TSerializable& object);

}  // namespace brulmail
