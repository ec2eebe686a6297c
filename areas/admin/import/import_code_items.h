#pragma once
// The item assignments of one MRP analysis code (MRPSETAN_ITEM) or cycle code (STCYCLE_ITEM) loaded from a file:
// "Full Replace" deletes the code's set first, "Incremental Add" keeps it and ignores items already in it. A file
// holds one code; the chooser dialogs ask which of the two the user wants.
#include <memory>
#include <string>

#include "areas/items/master/item_records.h"
#include "core/ui/imports/import_gui.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace admin {

class TfrmImportCodeItemsBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  ~TfrmImportCodeItemsBase() override;

  enum TFieldId { fidCode = 0, fidItem = 1 };
  // Set by the whole-file rules; while any is set every row passes unchecked and nothing is written.
  bool CodeInvalid = false, SeveralCodes = false, CodeMissing = false;
  bool AnyFlag() const { return CodeInvalid || SeveralCodes || CodeMissing; }

 protected:
  // What tells the four imports apart.
  struct TKind {
    bool Cycle = false;    // a cycle code, else an MRP analysis code
    bool Replace = false;  // a full replace, else an incremental add
  };
  void DefineCodeItems(const TKind& kind);
  void DefineImport() override = 0;
  void BeforeImport() override;
  void BeforePost() override;
  void ImportRecord() override;

 private:
  void ReadCode(const std::string& code);
  void ValidateItem(core::TImportField& field, core::TImportRuleResultRec& r);
  TKind kind_;
  // The code row of the run: found, identifier, stored code, make-or-purchase kind and active flag.
  bool found_ = false;
  double codeId_ = 0;
  std::string storedCode_, morp_, active_;
  std::unique_ptr<db::TQuery> itemCheck_, insert_;
};

#define BRUL_CODE_ITEMS_IMPORT(NAME)                         \
  class NAME : public TfrmImportCodeItemsBase {              \
   public:                                                   \
    using TfrmImportCodeItemsBase::TfrmImportCodeItemsBase;  \
    std::string ClassName() const override { return #NAME; } \
                                                             \
   protected:                                                \
    void DefineImport() override;                            \
  };
BRUL_CODE_ITEMS_IMPORT(TfrmImportItemMRPAnalysisItemsReplace)
BRUL_CODE_ITEMS_IMPORT(TfrmImportItemMRPAnalysisItemsUpdate)
BRUL_CODE_ITEMS_IMPORT(TfrmImportItemCycleItemsReplace)
BRUL_CODE_ITEMS_IMPORT(TfrmImportItemCycleItemsUpdate)
#undef BRUL_CODE_ITEMS_IMPORT

void ShowImportItemMRPAnalysisItemsReplace();
void ShowImportItemMRPAnalysisItemsUpdate();
void ShowImportItemCycleItemsReplace();
void ShowImportItemCycleItemsUpdate();

// The chooser of the import mode: "Full Replace" (mode 1) or "Incremental Add" (mode 2).
class TfrmCodeItemsImportDialog : public coreui::TVyxForm {
 public:
  // `what` names the code in the texts: "analysis code" or "cycle code"; `title` its caption.
  TfrmCodeItemsImportDialog(ui::TComponent* owner, const std::string& title, const std::string& what,
                            const std::string& noteCode);
  ui::TGroupBox* gbImportType = nullptr;
  ui::TRadioButton* rbReplace = nullptr;
  ui::TRadioButton* rbAdd = nullptr;
  ui::TButton* btnSave = nullptr;
  ui::TButton* btnCancel = nullptr;
};

class TfrmMRPAnalysisImportDialog : public TfrmCodeItemsImportDialog {
 public:
  explicit TfrmMRPAnalysisImportDialog(ui::TComponent* owner = nullptr)
      : TfrmCodeItemsImportDialog(owner, "MRP Analysis Code - Items Import", "analysis code", " Analysis Code.") {}
  std::string ClassName() const override { return "TfrmMRPAnalysisImportDialog"; }
};

class TfrmCycleCountImportDialog : public TfrmCodeItemsImportDialog {
 public:
  explicit TfrmCycleCountImportDialog(ui::TComponent* owner = nullptr)
      : TfrmCodeItemsImportDialog(owner, "Cycle Code - Items Import", "cycle code", " Cycle Code.") {}
  std::string ClassName() const override { return "TfrmCycleCountImportDialog"; }
};

// The dialog's modal result; on OK the mode is 1 for "Full Replace" and 2 for "Incremental Add", on Cancel it is
// left as the caller set it.
ui::TModalResult AskMRPAnalysisImportMode(int& mode);
ui::TModalResult AskCycleCountImportMode(int& mode);

// The menu commands: the mode asked, then its import shown; Cancel opens nothing.
void ShowMRPAnalysisCodeItemsImport();
void ShowCycleCodeItemsImport();

}  // namespace admin
