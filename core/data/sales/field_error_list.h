#pragma once
// The validation errors a price repository hands back to its screen instead
// of raising: each names the dataset field that is wrong.
#include <memory>
#include <string>
#include <vector>

namespace core {

struct TFieldError {
  std::string FieldName; // in upper case
  std::string Message;
  std::string ExtraText;
};

class TFieldErrorList {
public:
  void Add(const std::string &fieldName, const std::string &message,
           const std::string &extraText = {});
  void Clear() { errors_.clear(); }
  int GetCount() const { return static_cast<int>(errors_.size()); }
  TFieldError GetError(int index) const { return errors_.at(static_cast<size_t>(index)); }
  // Names compared in upper case.
  bool HasErrorFor(const std::string &fieldName) const;
  // Empties this list and takes the field name and message of every error of
  // the source (not the extra text); none empties it. The second form frees
  // the source afterwards.
  void AssignFrom(const TFieldErrorList *source);
  void AssignFrom(std::unique_ptr<TFieldErrorList> source) { AssignFrom(source.get()); }

private:
  std::vector<TFieldError> errors_;
};

} // namespace core
