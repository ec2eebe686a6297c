#pragma once
// The documents of service assets (the full document list) and the simpler lists of file paths kept for
// service contracts and projects.
#include <string>

#include "core/ui/docs/attached_docs.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace service {

class TfrmAssetDoc : public coreui::TfrmAttachedDocBase {
 public:
  using coreui::TfrmAttachedDocBase::TfrmAttachedDocBase;
  bool ValidateSource(std::string&) override { return true; }
  void SaveRecord() override { SaveRow(); }
  std::string GetTableName() const override { return "ASETDOC"; }
  std::string GetDocTypeField() const override { return "ASSETDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "ASSETDOC_ID"; }
  std::string GetRefField() const override { return "ASETID"; }
  std::string GetDocStoreIDField() const override { return "ASSETDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return {}; }
  std::string GetScreenTitle() const override { return "Asset Documents"; }
  std::string GetDocFromField() const override { return {}; }
  std::string GetRecordKindName() const override { return "Asset"; }
  uint8_t GetEmbeddedDocKind() const override { return 3; }

  static void ShowForAsset(const std::string& assetId) { coreui::ShowAttachedDocs<TfrmAssetDoc>(assetId); }
};

// An editable grid of descriptions and file paths of one contract or project. A row without a
// description is dropped without a word; nothing keeps paths or descriptions apart.
class TfrmPlainDocList : public ui::TForm {
 public:
  struct TKind {
    const char* Caption;
    const char* Sql;        // the list statement, its one parameter the owner's id
    const char* Table;
    const char* OwnerColumn;
    const char* RowIdColumn;
    bool ShowOwnerColumn;   // the project list shows its "Project ID"
    bool PostOnClose;       // false: a row still being edited is lost when the window closes
    bool DeleteWhenEmpty;   // false: "&Delete" does nothing on an empty list
  };
  TfrmPlainDocList(ui::TComponent* owner, const TKind& kind, const std::string& ownerId);
  ~TfrmPlainDocList() override;

  db::TQuery qryDoc;
  db::TDataSource dsDoc;
  ui::TDBGrid* grdDoc;
  ui::TButton *nfbFind, *bbnOkay, *bbnCancel, *bbnNew, *bbnDelete;
  ui::TStatusBar* sbStatus;

  void bbnOkayClick();
  void bbnCancelClick();
  void bbnNewClick();
  void bbnDeleteClick();
  void nfbFindClick();
  void grdDocColEnter();
  void FormClose();

 private:
  TKind kind_;
  std::string ownerId_;
  bool closed_ = false;
};

extern const TfrmPlainDocList::TKind kContractDocs, kProjectDocs;

class TfrmContractDoc : public TfrmPlainDocList {
 public:
  TfrmContractDoc(ui::TComponent* owner, const std::string& contractId)
      : TfrmPlainDocList(owner, kContractDocs, contractId) {}
};

class TfrmProjectDoc : public TfrmPlainDocList {
 public:
  TfrmProjectDoc(ui::TComponent* owner, const std::string& projectId)
      : TfrmPlainDocList(owner, kProjectDocs, projectId) {}
};

// The windows, modal, for the contract or project the calling screen shows.
void ShowContractDocuments(const std::string& contractId);
void ShowProjectDocuments(const std::string& projectId);

}  // namespace service
