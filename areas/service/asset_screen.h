#pragma once
// The "Service Assets" screen: the searchable asset list over the pages that keep one asset (its detail with
// the usage counters and picture, its characteristics, contract links and documents, its purchase
// authorisations), with copying, deleting and the asset's service history.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/screens/nf_btn.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace service {

class TfrmAssetDoc;

// How a counter change is carried down the asset hierarchy: added to the counters, or set as their new value.
enum class TUsageMode { umAdd, umSet };

class TfrmAsset : public coreui::TVyxForm {
 public:
  explicit TfrmAsset(ui::TComponent* owner = nullptr);
  ~TfrmAsset() override;

  // The open screen comes to the front; otherwise a new one is shown.
  static void ShowServiceAssets();

  // The entered text as a number rounded to 2 decimals, half away from zero; EVyxError "Sorry - You need to
  // enter a numeric number" for a text that is not a number.
  static double ParseUsageNumber(const std::string& text);
  // Writes the change to every asset below the asset in ASSETHRCH, depth first, each at once. A counter
  // without a value is left as it is. Each asset is visited once, so a hierarchy that loops ends; a child
  // without an ASSET row is skipped and its own children are still visited.
  static void PropagateUsage(const std::string& assetId, TUsageMode mode, std::optional<double> usage,
                             std::optional<double> item);

  // ---- components
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetail, *tsAdditional, *tsAuthorizations;
  ui::TPageControl* pcAdditional;
  ui::TTabSheet *tsAddMain, *tsAddDocuments;
  ui::TPanel *pnlButtons, *pnlSearch;
  ui::TButton *bbnAdd, *btnCopyAsset, *bbnDelete, *bbnCancel, *bbnPrintList, *btnAddEvent, *nfbtnCustomise,
      *nfBActNotes, *History, *BtnStats, *BtnLabels, *bbnOk, *btnRefresh;
  coreui::TnfBtn* nfbPick;
  ui::TEdit* edtSearch;
  ui::TDBGrid *grdAssets, *grdCharacteristics, *grdContracts, *grdDocuments, *grdAuthorisations;
  ui::TDBEdit *edtAssetID, *edtDescription, *edtCustomer, *edtSerialNo, *edtAcqValue, *edtDepartment,
      *edtCurrUsage, *edtCurrItem;
  ui::TButton* btnCustomerLookup;
  ui::TDBDateEdit *dtpAcqDate, *dtpDispDate;
  ui::TDBCheckBox* chkActive;
  ui::TDBMemo* memNotes;
  ui::TDBLookupComboBox *cmbType, *cmbContract;
  ui::TEdit *edtAddUsage, *edtAddItem, *edtNewUsage, *edtNewItem;
  ui::TGroupBox *gbAddFields, *gbPicture;
  std::vector<ui::TLabel*> AddFieldLabels;
  std::vector<ui::TControl*> AddFieldEditors;
  ui::TImage* imgAsset;
  ui::TLabel* lblPictureHint;
  ui::TPopupMenu* pmPicture;
  ui::TButton *btnAddEditDoc, *btnViewDoc;
  ui::TStatusBar* sbStatus;

  std::unique_ptr<db::TQuery> qryAssetList, qryAsset, qryCharacteristics, qryCatalogs, qryContracts,
      qryAuthorisations, qryEvents;
  std::unique_ptr<db::TDataSource> dsAssetList, dsAsset, dsCharacteristics, dsContracts, dsAuthorisations,
      dsDocuments;
  TfrmAssetDoc* DocList = nullptr;  // hidden; its list feeds the Documents grid
  db::TMemData mdHistory;            // the service history rows, kept while the screen lives

  // ---- state
  std::string RememberedId;  // the list row last selected or saved
  bool Adding = false;
  bool Edited = false;  // an asset was changed or inserted since the list was last loaded

  // ---- behaviour
  void RefreshAssetList();
  void FirstPaint();
  void pcMainChanging(bool& allow);
  void pcMainChange();
  void UpdateControls();
  void bbnAddClick();
  void bbnCancelClick();
  void bbnDeleteClick();
  void btnCopyAssetClick();
  void bbnPrintListClick();
  void btnAddEventClick();
  void nfbPickClick();  // the customer lookup
  void nfBActNotesClick();
  void HistoryClick();
  void BtnStatsClick();
  void BtnLabelsClick();
  void bbnOkClick();
  // Saving an asset: the checks in their order; a refusal shows why and keeps the row in edit.
  void qryAssetBeforePost();
  bool CustomerExists(const std::string& customer) const;
  // The four entry boxes of the counters, on leaving them.
  void edtAddUsageExit();
  void edtAddItemExit();
  void edtNewUsageExit();
  void edtNewItemExit();
  // Picture.
  void ShowPicture();
  void LoadPictureClick();
  void ClearPictureClick();
  // Lines of the Additional and Authorizations pages.
  void OpenLines();
  void LoadAuthorisationLookups();
  void RefreshDocumentList();
  void btnAddEditDocClick();
  // The asset the screen is on: the row being edited, else the remembered list row.
  std::string CurrentId() const;

 private:
  void BuildListPage();
  void BuildDetailPage();
  void BuildAdditionalPage();
  void BuildAuthorizationsPage();
  void BuildAdditionalFieldColumns();
  void PositionAsset();  // the one-asset query on the remembered id
  void ShowStatus();
  ui::TDBEdit* FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption, int left,
                         int top, int width);
  void PrepareDropDowns();
  void RunMainMenuCommand(const std::string& itemName, ui::TComponent* sender);
  // A changed counter: the warning when the result would be negative, else the asset's counter and the
  // assets below it. The box is cleared after a change.
  void ApplyUsageEntry(ui::TEdit& box, TUsageMode mode, bool usage);
  bool PostLines();  // contract links, characteristics, authorisations; false after an error box
  bool closing_ = false;
  ui::TDBGrid* lastLineGrid_ = nullptr;  // the line grid of the Additional page last entered
};

// The refusal of deleting an asset that a job names, empty when it may go.
std::string AssetDeleteRefusal(const std::string& assetId);
// Deletes the asset with its events, suggested jobs, event documents and documents, in one transaction.
// Characteristics, contract links, catalogs and authorisations stay.
void DeleteAssetRecords(const std::string& assetId);
// Copies the asset under the new id: its events and their documents first, then the asset row without serial
// number, notes, picture, contract, catalog and additional fields. Each row is written at once, so a failure
// leaves what was written before it.
void CopyAssetRecords(const std::string& sourceId, const std::string& newId);
// An asset with this id exists, without regard to case.
bool AssetIdExists(const std::string& assetId);

}  // namespace service
