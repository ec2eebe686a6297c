#pragma once
#include <functional>
#include <string>

#include "platform/db/data_source.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {

// The tie of a data-aware control to one field of a data source's dataset.
class TFieldDataLink : public db::TDataLink {
 public:
  ~TFieldDataLink() override;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  db::TField* Field() const { return field_; }
  // The dataset can take a value through this field now or after Edit.
  bool CanModify() const;
  // Puts the dataset in edit mode when it is not editing and the source allows it (AutoEdit); false
  // when the value cannot be changed now.
  bool Edit();
  bool Editing() const;
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  void Reset();          // shows the field again and forgets the edit
  void UpdateRecord();   // writes a pending edit into the field

  std::function<void()> OnDataChange;    // show the field's value
  std::function<void()> OnUpdateData;    // write the control's value into the field
  std::function<void()> OnEditingChange;
  std::function<void()> OnActiveChange;

  void ActiveChanged() override;
  void DataSetChanged() override { RecordChanged(nullptr); }
  void DataSetScrolled(int) override { RecordChanged(nullptr); }
  void RecordChanged(db::TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;

 private:
  void ResolveField();
  std::string fieldName_;
  db::TField* field_ = nullptr;
  bool modified_ = false;
  bool updating_ = false;
};

// Shared by the data-aware controls: DataSource, DataField, the link.
class TDataAware {
 public:
  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* source) { link_.SetDataSource(source); }
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& name) { link_.SetFieldName(name); }
  db::TField* Field() const { return link_.Field(); }
  TFieldDataLink& DataLink() { return link_; }

 protected:
  TFieldDataLink link_;
};

// Shows the field; typing puts the dataset in edit; the text goes into the field on exit and before a post.
class TDBEdit : public TCustomEdit, public TDataAware {
 public:
  explicit TDBEdit(TComponent* owner = nullptr);
  void SetText(const std::string& text) override;

 protected:
  bool CanEditNow() override;
  void Change() override;
  void DoEnterDefault() override;
  void DoExitDefault() override;
  void KeyDown(int& key, TShiftState shift) override;
  void LoadField();
};

class TDBMemo : public TMemo, public TDataAware {
 public:
  explicit TDBMemo(TComponent* owner = nullptr);

 protected:
  bool CanEditNow() override;
  void Change() override;
  void DoExitDefault() override;
  void LoadField();
};

// A check box over a field that holds ValueChecked or ValueUnchecked ("T"/"F" by default; a
// boolean field takes true/false). The value goes into the field at once. Other values show grayed.
class TDBCheckBox : public TCheckBox, public TDataAware {
 public:
  explicit TDBCheckBox(TComponent* owner = nullptr);
  std::string ValueChecked = "T", ValueUnchecked = "F";
  bool NullUnchecked = false;  // an empty field shows clear rather than grayed
  void SetState(TCheckBoxState state) override;

 protected:
  bool CanToggle() override;
  void LoadField();

 private:
  bool loading_ = false;
};

// A combo box whose text is the field's value; choosing writes it at once, typing on exit.
class TDBComboBox : public TComboBox, public TDataAware {
 public:
  explicit TDBComboBox(TComponent* owner = nullptr);

 protected:
  bool CanEditNow() override;
  void Change() override;
  void Select() override;
  void DoExitDefault() override;
  void LoadField();

 private:
  bool loading_ = false;
};

// Chooses a key from the rows of a list dataset (ListSource) by the text of ListField; the field of the
// control's own dataset receives the KeyField value.
class TDBLookupComboBox : public TComboBox, public TDataAware {
 public:
  explicit TDBLookupComboBox(TComponent* owner = nullptr);
  ~TDBLookupComboBox() override;
  db::TDataSource* ListSource() const { return listLink_.DataSource(); }
  void SetListSource(db::TDataSource* source);
  std::string KeyField, ListField;
  base::Variant KeyValue() const { return keyValue_; }
  void SetKeyValue(const base::Variant& key);
  // Reads the list rows again (the list dataset changed).
  void RefreshList();

 protected:
  bool CanEditNow() override;
  void Select() override;
  void KeyPress(char32_t& key) override;
  void LoadField();

 private:
  class ListLink : public db::TDataLink {
   public:
    explicit ListLink(TDBLookupComboBox& owner) : owner_(owner) {}
    void ActiveChanged() override { owner_.RefreshList(); }
    void DataSetChanged() override { owner_.RefreshList(); }

   private:
    TDBLookupComboBox& owner_;
  };
  ListLink listLink_;
  std::vector<base::Variant> keys_;
  base::Variant keyValue_;
  bool loading_ = false;
};

// Shows the picture held in a blob field; LoadFromFile/LoadFromBytes store a new one in the field.
class TDBImage : public TImage, public TDataAware {
 public:
  explicit TDBImage(TComponent* owner = nullptr);
  void UserLoadPicture(std::string bytes);
  void UserClearPicture();

 private:
  void LoadField();
};

// A date picker over a date field; NullDate is a NULL field. The value goes into the field at once.
class TDBDateEdit : public TDateTimePicker, public TDataAware {
 public:
  explicit TDBDateEdit(TComponent* owner = nullptr);

 protected:
  void Change() override;

 private:
  void LoadField();
  bool loading_ = false;
};

class TDBText : public TLabel, public TDataAware {
 public:
  explicit TDBText(TComponent* owner = nullptr);
};

}  // namespace ui
