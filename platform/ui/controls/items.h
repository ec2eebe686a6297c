#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ui {

class TComponent;

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The strings of a list control with an object pointer each (the toolkit's Items/Objects), and the
// per-item state the list controls keep with them (selection, check state) so that inserting and deleting
// keeps them in step. Every change is reported to the owning control as TProp::Items.
class TItems {
 public:
  struct Item {
    std::string text;
    void* object = nullptr;
    bool selected = false;
    TCheckBoxState state = TCheckBoxState::cbUnchecked;
    bool enabled = true;
  };

  explicit TItems(TComponent* owner = nullptr) : owner_(owner) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const { return At(index).text; }
  const std::string& operator[](int index) const { return At(index).text; }
  void SetString(int index, const std::string& text);
  void* Objects(int index) const { return At(index).object; }
  void SetObject(int index, void* object);
  Item& At(int index);
  const Item& At(int index) const;

  int Add(const std::string& text, void* object = nullptr);
  int AddObject(const std::string& text, void* object) { return Add(text, object); }
  void Insert(int index, const std::string& text, void* object = nullptr);
  void Delete(int index);
  void Clear();
  void Move(int from, int to);
  void Assign(const std::vector<std::string>& texts);
  std::vector<std::string> ToVector() const;

  int IndexOf(const std::string& text) const;  // without regard to case
  int IndexOfObject(const void* object) const;

  // Lines joined by CR LF, as the toolkit's Text; SetText splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);
  std::string CommaText() const;
  void SetCommaText(const std::string& text);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // Called after every change with the index touched (-1 for the whole list).
  std::function<void(int index)> OnChange;

 private:
  void Notify(int index);
  int SortedPosition(const std::string& text) const;
  TComponent* owner_;
  std::vector<Item> items_;
  bool sorted_ = false;
  int updating_ = 0;
  bool pending_ = false;
};

}  // namespace ui
