#pragma once
// The five ID change screens (customer and supplier names, item, work-centre and subcontractor IDs) and the
// routines of the Utilities menu's "ID Changes" that open them.
#include <string>

#include "areas/admin/rename/rename_gui.h"
#include "core/data/modules/progress_callback.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace admin {

// The screen's progress window, stepped by a rename of the data layer.
class TRenameProgress : public core::TProgressCallback {
 public:
  explicit TRenameProgress(TfrmRenameGUI& screen) : screen_(screen) {}
  void Start(const std::string& text, int steps) override;
  void Step() override;
  void Finish(const std::string& text) override;
  std::string Text;
  int Steps = 0, Stepped = 0, Position = 0;

 private:
  TfrmRenameGUI& screen_;
};

// What every change screen shows: its texts, the lookup of the old ID and the history table.
class TfrmRenameScreen : public TfrmRenameGUI {
 public:
  using TfrmRenameGUI::TfrmRenameGUI;
  ~TfrmRenameScreen() override;
  coreui::TFrmPopDrpSQLLookup* Lookup = nullptr;
  TRenameProgress RenameProgress{*this};
  void ResetInput() override;
  void DoRename() override { RunChangeSequence(); }

 protected:
  struct TTexts {
    const char* Title;
    const char* OldLabel;
    const char* NewLabel;
    int MaxLength;
    bool UpperCase;
    const char* TradingName;  // the box's caption, or null when hidden
    const char* OldCaption;
    const char* NewCaption;
  };
  void ApplyTexts(const TTexts& texts);
  void BindLookup(coreui::TFrmPopDrpSQLLookup* lookup);
};

class TfrmRenameCustomer : public TfrmRenameScreen {
 public:
  explicit TfrmRenameCustomer(ui::TComponent* owner = nullptr);
  void SetupScreen() override;

 protected:
  std::string ValidateRename(const std::string& oldId, const std::string& newId) override;
  bool Rename(const std::string& oldId, const std::string& newId) override;
  std::string CompletionMessage() const override { return "Customer Name change is complete."; }
};

class TfrmRenameSupplier : public TfrmRenameScreen {
 public:
  explicit TfrmRenameSupplier(ui::TComponent* owner = nullptr);
  void SetupScreen() override;

 protected:
  std::string ValidateRename(const std::string& oldId, const std::string& newId) override;
  bool Rename(const std::string& oldId, const std::string& newId) override;
  std::string CompletionMessage() const override { return "Supplier Name change is complete."; }
};

class TfrmRenameItem : public TfrmRenameScreen {
 public:
  explicit TfrmRenameItem(ui::TComponent* owner = nullptr);
  void SetupScreen() override;

 protected:
  std::string ValidateRename(const std::string& oldId, const std::string& newId) override;
  bool ConfirmWhereUsed(const std::string& oldId) override;
  std::string WhereUsedErrorPrefix() const override { return "Error in ItemWhereUsed:\r\r"; }
  // The characteristic-history trigger of ITEMUDF stands aside in this transaction only: the rename moves
  // those history rows itself.
  bool PrepareTransaction() override;
  bool Rename(const std::string& oldId, const std::string& newId) override;
  std::string CompletionMessage() const override { return "Item ID change is complete."; }
};

// Work centres and subcontractors share the where-used window of work centres.
class TfrmRenameWorkcenterKind : public TfrmRenameScreen {
 public:
  using TfrmRenameScreen::TfrmRenameScreen;

 protected:
  bool ConfirmWhereUsed(const std::string& oldId) override;
  std::string WhereUsedErrorPrefix() const override { return "Error in WorkcenterWhereUsed:\r\r"; }
};

class TfrmRenameWorkcenter : public TfrmRenameWorkcenterKind {
 public:
  explicit TfrmRenameWorkcenter(ui::TComponent* owner = nullptr);
  void SetupScreen() override;

 protected:
  std::string ValidateRename(const std::string& oldId, const std::string& newId) override;
  bool Rename(const std::string& oldId, const std::string& newId) override;
  std::string CompletionMessage() const override { return "Work Center ID change is complete."; }
};

class TfrmRenameSubcon : public TfrmRenameWorkcenterKind {
 public:
  explicit TfrmRenameSubcon(ui::TComponent* owner = nullptr);
  void SetupScreen() override;

 protected:
  std::string ValidateRename(const std::string& oldId, const std::string& newId) override;
  bool Rename(const std::string& oldId, const std::string& newId) override;
  std::string CompletionMessage() const override { return "Subcontractor ID change is complete."; }
};

void ShowRenameCustomer();
void ShowRenameSupplier();
void ShowRenameItem();
void ShowRenameWorkcenter();
void ShowRenameSubcon();

}  // namespace admin
