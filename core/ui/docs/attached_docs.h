#pragma once
// Attached documents of business records: the list of embedded documents of the store, the entry dialog
// that imports one, the attachment wizard that chooses what an attachment points to, and the record
// document list screen that each record kind specialises by naming its table and columns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/docs/doc_store.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// What an attachment points to.
struct TAttachmentDlgRec {
  uint8_t SourceKind = 0;  // 0 undefined, 1 linked document, 2 web link, 3 embedded document
  std::string Location;    // UNC path, URL, or the stored file name of an embedded document
  double DocStoreId = -1;
};

struct TAttachmentFilterRec {
  uint8_t Kind = 0;
  std::string Caption;
};

// The embedded documents of the store, all or those a record kind uses.
class TEmbeddedAttachmentsList {
 public:
  TEmbeddedAttachmentsList();
  db::TQuery& GetQuery() { return query_; }
  void LoadKind(uint8_t kind);
  void ApplyToGrid(ui::TDBGrid& grid);
  int GetFilterCount() const { return static_cast<int>(filters_.size()); }
  TAttachmentFilterRec GetFilter(int index) const { return filters_.at(static_cast<size_t>(index)); }
  uint8_t GetFilterKind(const std::string& caption) const;
  std::string GetFilterCaption(uint8_t kind) const;
  double GetCurrentDocStoreID();
  std::string GetCurrentFileName();
  void LocateDocStoreID(double id);

 private:
  db::TQuery query_;
  std::vector<TAttachmentFilterRec> filters_;
};

// Imports a new document into the store, or renames or re-imports one.
class TfrmDocStoreEntry : public ui::TForm {
 public:
  explicit TfrmDocStoreEntry(ui::TComponent* owner = nullptr);
  ui::TEdit* edtDescription;
  ui::TButtonEdit* edtFilename;
  ui::TButton *btnSave, *btnCancel;
  core::TFileSystem FileSystem;
  core::TDocStoreRecord Record{FileSystem};
  bool Saved = false;
  double DocumentId = -1;

  // True when saved; the id of the document then.
  static bool Execute(double id, double& savedId);
  void ChooseFile();
  void btnSaveClick();
};

class TfrmAttachmentDlgLogic {
 public:
  explicit TfrmAttachmentDlgLogic(core::TFileSystem& fileSystem) : fs_(fileSystem) {}
  virtual ~TfrmAttachmentDlgLogic() = default;
  virtual std::string MakeSharedPath(const std::string& path);
  virtual bool ValidateLinkedDoc(std::string& path, std::string& message);
  virtual bool ValidateWebLink(std::string& url, std::string& message);
  virtual bool ValidateEmbeddedDoc(const std::string& value, std::string& message);
  bool Validate(uint8_t kind, std::string& value, std::string& message);
  static bool IsUncPath(const std::string& path) { return path.rfind("\\\\", 0) == 0; }
  TEmbeddedAttachmentsList Embedded;

 private:
  core::TFileSystem& fs_;
};

class TfrmAttachmentDlg : public ui::TForm {
 public:
  explicit TfrmAttachmentDlg(ui::TComponent* owner = nullptr);
  ~TfrmAttachmentDlg() override;

  ui::TPageControl* pgPages;
  ui::TTabSheet *tsKind, *tsLinked, *tsWeb, *tsEmbedded, *tsReview;
  ui::TLabel *lblTitle, *lblStep1, *lblStep2, *lblStep3;
  ui::TRadioButton *rbLinked, *rbWeb, *rbEmbedded;
  ui::TEdit *edtPath, *edtUrl;
  ui::TComboBox* cbxEmbeddedDocFilter;
  ui::TDBGrid* gridEmbeddedDocs;
  ui::TButton *btnFindDoc, *btnTest, *btnManage, *btnImport, *btnBack, *btnNext, *btnCancel;
  db::TDataSource dsEmbedded;

  std::string ResultLocation;
  double SelectedDocStoreId = -1;
  bool Cancelled = false;
  uint8_t EmbeddedFilter = 0;

  virtual std::string GetNoun() const { return "document"; }
  virtual void InitDialog();
  // In-out attachment; true when the user attached something.
  static bool Execute(TAttachmentDlgRec& rec, uint8_t embeddedFilter);
  void LoadAttachment(const TAttachmentDlgRec& rec);
  void ReloadEmbedded();
  void UpdatePage();
  void btnNextClick();
  void btnBackClick();
  void btnImportClick();
  uint8_t CheckedKind() const;
  TfrmAttachmentDlgLogic& Logic() { return *logic_; }
  std::string FileFilter = "All Files (*.*)|*.*";

 protected:
  // Shows the dialog for the attachment and frees it.
  static bool Run(TfrmAttachmentDlg* dialog, TAttachmentDlgRec& rec, uint8_t embeddedFilter);

 private:
  core::TFileSystem fs_;
  std::unique_ptr<TfrmAttachmentDlgLogic> logic_;
  bool initialised_ = false;
};

// The choice of a picture: linked and embedded only.
class TfrmImgAttachmentDlg : public TfrmAttachmentDlg {
 public:
  using TfrmAttachmentDlg::TfrmAttachmentDlg;
  std::string GetNoun() const override { return "image"; }
  void InitDialog() override;
  static bool Execute(TAttachmentDlgRec& rec, uint8_t embeddedFilter);
};

// The documents attached to one business record; a subclass names the table and columns and writes rows.
class TfrmAttachedDocBase : public ui::TForm {
 public:
  explicit TfrmAttachedDocBase(ui::TComponent* owner = nullptr);
  ~TfrmAttachedDocBase() override;

  ui::TPanel *pnlButtons, *pnlEdit;
  ui::TButton *btnView, *btnOK, *btnNew, *btnDelete, *btnEdit, *btnSave, *btnCancel, *btnSelect;
  ui::TEdit *edtDescription, *edtFileLocation;
  ui::TLabel* lblDocSource;
  ui::TCheckBox* chkCopyToJob;
  ui::TDBGrid* gridDoc;
  db::TQuery qryList;
  db::TDataSource dsList;

  // ---- what a record kind supplies
  virtual bool ValidateSource(std::string& message) = 0;
  virtual void SaveRecord() = 0;
  virtual std::string GetTableName() const = 0;
  virtual std::string GetDocTypeField() const = 0;
  virtual std::string GetIDField() const = 0;
  virtual std::string GetRefField() const = 0;
  virtual std::string GetDocStoreIDField() const = 0;
  virtual std::string GetCopyToJobField() const = 0;
  virtual std::string GetScreenTitle() const = 0;
  virtual std::string GetDocFromField() const = 0;
  virtual std::string GetRecordKindName() const = 0;
  virtual uint8_t GetEmbeddedDocKind() const = 0;
  // Rebuilds and reopens the list; -1 keeps the current row.
  virtual void RefreshList(double documentId);

  // ---- for hosts
  void SetRecordKey(const std::string& key);
  const std::string& RecordKey() const { return key_; }
  db::TQuery& GetListQuery() { return qryList; }
  // The list's columns (after SetRecordKey) laid out on a host's own grid of the list query.
  void ApplySummaryColumns(ui::TDBGrid& grid) const;
  // The record's documents on a host's grid through the host's source, its columns made afresh.
  void ShowListOn(const std::string& key, db::TDataSource& source, ui::TDBGrid& grid);
  void ViewDocument();
  void DeleteAllDocuments();

  // ---- for subclasses and tests
  int EditMode() const { return mode_; }
  uint8_t GetDocSource() const { return current_.SourceKind; }
  void SetDocSource(uint8_t kind);
  TAttachmentDlgRec GetAttachmentRec() const { return current_; }
  void SetAttachment(const TAttachmentDlgRec& rec);
  double GetDocumentID() const { return documentId_; }
  void SetDocumentID(double id) { documentId_ = id; }

  void btnNewClick();
  void btnEditClick();
  void btnSelectClick();
  bool btnSaveClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnOKClick();
  void UpdateControls();

 protected:
  // The list statement of the table (the contract every record kind follows).
  std::string ListSql() const;
  // Runs a statement of the subclass's save: the seven columns of the edited row.
  void WriteRow(bool insert);
  // The save every record kind uses: a new row takes the next reference number as its id.
  void SaveRow();

 private:
  void BuildLayout();
  bool SameValueExists(const std::string& condition, const std::vector<base::Variant>& values);
  int mode_ = 0;
  TAttachmentDlgRec current_;
  double documentId_ = -1;
  std::string key_;
  bool built_ = false;
};

// The modal editor of one record's documents.
template <class TScreen>
void ShowAttachedDocs(const std::string& key) {
  auto* screen = ui::Create<TScreen>(&ui::Application());
  screen->SetRecordKey(key);
  screen->ShowModal();
  screen->Free();
}

}  // namespace coreui
