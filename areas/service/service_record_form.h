#pragma once
// The screens that keep service contracts and projects: a searchable list, the record's details with its
// document list, and the jobs booked under it. The two screens differ in a handful of rules, which their
// kind names; everything else is this one class.
#include <memory>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace service {

struct TServiceRecordKind {
  const char* FormName;
  const char* Caption;
  const char* MenuItem;
  const char* Table;
  const char* IdField;
  const char* JobField;   // the JOBS column that names the record
  const char* DocTable;
  const char* Noun;       // "Contract", "Project"
  const char* DetailPage;
  const char* IdCaption;
  const char* ListIdCaption;
  const char* ListStopCaption;
  const char* ContactCaption;
  const char* FaxCaption;
  const char* JobsInUse;  // the refusal of deleting a record that a job names
  // Contracts: defaults and the authorisation flag on new rows, the list in id order, ids compared as stored,
  // the page checks after the page is shown and only for the user's own tab choices, a cancelled new
  // contract takes the documents linked meanwhile, any close saves a pending edit, copies leave the notes.
  bool IsContract;
};

extern const TServiceRecordKind kContractKind, kProjectKind;

class TServiceRecordForm : public coreui::TVyxForm {
 public:
  TServiceRecordForm(ui::TComponent* owner, const TServiceRecordKind& kind);
  ~TServiceRecordForm() override;

  const TServiceRecordKind& Kind() const { return kind_; }

  // ---- components
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetail, *tsJobs;
  ui::TPanel *pnlButtons, *pnlSearch;
  ui::TButton *bbnCancel, *bbnDelete, *bbnNew, *bbnOk, *bbnCopy, *btnRefresh, *btnLinkDoc;
  ui::TEdit* edtSearch;
  ui::TDBGrid *grdList, *grdJobs;
  ui::TGroupBox* gbDetails;
  ui::TDBEdit *edtId, *edtDescription, *edtPhone, *edtFax, *edtContact, *edtMobile, *edtEmail;
  ui::TDBDateEdit *dtpStart, *dtpStop;
  ui::TDBMemo* memNotes;
  ui::TDBCheckBox* chkPORequired = nullptr;  // contracts only
  ui::TListBox* lbDocuments;
  ui::TStatusBar* sbJobs;

  db::TQuery qryRecords, qryJobs;
  db::TDataSource dsRecords, dsJobs;

  // ---- state
  std::string RememberedId;
  bool Adding = false;

  // ---- behaviour
  // Saves a pending edit, then loads the records, or those whose id, description or contact holds the search
  // text; false when the pending edit could not be saved.
  bool RefreshList();
  // The refusal of an id for a new or renamed record, shown; true when refused.
  bool IdRejected(const std::string& id);
  void LoadDocumentList();
  void bbnNewClick();
  void bbnCancelClick();
  void bbnDeleteClick();
  void bbnCopyClick();
  void bbnOkClick();
  void btnLinkDocClick();
  void lbDocumentsDblClick();
  void grdListDblClick();
  // The id the screen is on: the row being entered, else the row shown.
  std::string CurrentId() const;

 protected:
  // The screens' own switches of page: for projects the page checks run first and may refuse.
  bool SwitchPage(ui::TTabSheet* page);

 private:
  void BuildListPage();
  void BuildDetailPage();
  void BuildJobsPage();
  ui::TDBEdit* FieldEdit(const std::string& field, const std::string& caption, int left, int top, int width);
  void OpenRecords(const std::string& sql, const std::string& text);
  // The checks of a change of page (steps that may stop it) and what follows when it goes on.
  bool PageChangeAllowed(ui::TTabSheet* page);
  void PageShown(ui::TTabSheet* page);
  void BeforePost();
  void AfterPost();
  bool IsEditing() const { return qryRecords.IsEditing(); }
  bool RecordExists(const std::string& id) const;
  void UpdateDeleteButton();

  TServiceRecordKind kind_;
  ui::TTabSheet* shownPage_ = nullptr;  // the page the checks last let through
  bool closing_ = false;
};

class TfrmContract : public TServiceRecordForm {
 public:
  explicit TfrmContract(ui::TComponent* owner = nullptr) : TServiceRecordForm(owner, kContractKind) {}
  bool RefreshContractList() { return RefreshList(); }
  bool ContractIdRejected(const std::string& id) { return IdRejected(id); }
};

class TfrmProject : public TServiceRecordForm {
 public:
  explicit TfrmProject(ui::TComponent* owner = nullptr) : TServiceRecordForm(owner, kProjectKind) {}
  bool RefreshProjectList() { return RefreshList(); }
  bool ProjectIdRejected(const std::string& id) { return IdRejected(id); }
};

// The menu commands: nothing while the main window hides the command's item; an open screen comes to the
// front, else a new one is shown.
void ShowServiceContracts();
void ShowProjects();

}  // namespace service
