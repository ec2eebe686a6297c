#pragma once
// "Convert attached documents and images to UNC paths": attachment links are first repaired where that needs no
// one's choice (empty links removed, web links typed, reachable files written in their network form); the links
// left broken or outside every shared folder are listed, and the user points them to the file's new place, one
// by one or a folder at a time, or deletes them. Nothing of the list is written until "Save".
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace db {
class TDatabase;
}

namespace admin {

struct TAttachTblInfo {
  std::string Table, PathField, KeyField, SecondaryKeyField;
  bool ShowSecondaryKey = false;
  std::string TypeField, DisplayName;
};

// The document kinds of the type columns.
enum TAttachDocType { adtUndefined = 0, adtDocumentLink = 1, adtWebLink = 2, adtEmbedded = 3 };

class TfrmCleanFileAttachments : public coreui::TVyxForm {
 public:
  explicit TfrmCleanFileAttachments(ui::TComponent* owner = nullptr, const std::string& databaseName = {});
  ~TfrmCleanFileAttachments() override;
  std::string ClassName() const override { return "TfrmCleanFileAttachments"; }

  // The six attachment tables, in the order they are repaired, tested and listed.
  static const std::vector<TAttachTblInfo>& AttachTables();

  std::string DatabaseName;  // empty: JOBDATA2
  db::TMemData mdProblems, mdFixes;
  db::TDataSource dsProblems;
  ui::TDBGrid* grdProblems = nullptr;
  ui::TPanel* pnlButtons = nullptr;
  ui::TButton *btnSave = nullptr, *btnFixLink = nullptr, *btnReset = nullptr, *btnCancel = nullptr,
              *btnBatchFixLink = nullptr, *btnDeleteLink = nullptr, *btnBatchDeleteLink = nullptr;

  void AutoRepairTable(const TAttachTblInfo& info, bool expand);
  void AutoRepairAll(bool expand);
  bool TableHasProblems(const TAttachTblInfo& info);
  bool HasProblems();
  void ScanAll();
  int PendingFixCount() { return mdFixes.RecordCount(); }

  void btnFixLinkClick();
  void btnBatchFixLinkClick();
  void btnDeleteLinkClick();
  void btnBatchDeleteLinkClick();
  void btnResetClick();
  void btnSaveClick();
  void btnCancelClick();
  void FormCloseQuery(bool& canClose);
  void UpdateButtons();

 private:
  db::TDatabase& Database() const;
  void SaveFixes();
  bool HasPendingFix(const std::string& type, const std::string& key);
  void AddProblem(const TAttachTblInfo& info, const std::string& key, const std::string& secondaryKey,
                  const std::string& origPath, const std::string& dispPath);
  void AddFix(const TAttachTblInfo& info, const std::string& key, const std::string& secondaryKey,
              const std::string& origPath, const std::string& newPath, bool remove);
  // The fix of a listed problem row; the row the fix is for is given by its bookmark.
  void AddFixForProblem(db::TBookmark row, const std::string& newPath, bool remove);
  // The listed problems whose displayed path (or folder) equals the text without regard to case.
  std::vector<db::TBookmark> ProblemsWhere(bool byFolder, const std::string& text);
  std::string Current(const char* field) { return mdProblems.FieldByName(field).AsString(); }
  bool saved_ = false;
};

// The attachment-path clean-up of the menu item (no database name: JOBDATA2), and of the program's start-up
// check (check only: a warning instead of the screen). True when no broken link remains.
bool ShowCleanFileAttachments(const std::string& databaseName, bool checkOnly);

}  // namespace admin
