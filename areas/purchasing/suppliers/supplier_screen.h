#pragma once
// The Suppliers screen: the searchable supplier list over the pages that maintain one supplier with its
// physical addresses, contacts, additional fields and documents, and the rules of saving and deleting.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/reports/report_layout_pick.h"
#include "core/ui/screens/master_list_page.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpSQLLookup;
class TFrmPopDrpCurrencyActiveOnly;
}  // namespace coreui

namespace purchasing {

class TfrmSuppDoc;

// The text naming the system defaults the screen cannot work without, empty when all are set.
std::string SupplierDefaultsMissing();

// A typed supplier name as it is stored: trimmed, single and double quotes made back-quotes.
std::string StoredSupplierName(const std::string& typed);

// The refusal of a supplier delete ("Sorry - Purchase Orders exist ..."), empty when it may be deleted.
std::string SupplierDeleteRefusal(const std::string& supplier);
// The confirmation question of a supplier delete.
std::string SupplierDeleteQuestion(const std::string& supplier);
// Deletes the supplier with its documents, contacts, item sources (an item's main supplier moves to its
// next source) and purchase prices, all in one transaction: on a failure nothing is deleted and the
// error passes on. Delivery addresses and descriptor prices stay.
void DeleteSupplierRecords(const std::string& supplier);

using coreui::ReportLayoutName;

class TfrmSupplier : public coreui::TVyxForm {
 public:
  explicit TfrmSupplier(ui::TComponent* owner = nullptr);
  ~TfrmSupplier() override;

  static void ShowSuppliers(const std::string& supplierName);
  static void ShowSupplierModal(const std::string& supplierName, bool detailOnly);
  // The supplier to locate and the list statement of the next screen (empty: the usual list).
  static std::string& NameToLocate();
  static std::string& ModalListSql();

  // ---- components
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetail, *tsAdditional, *tsDocuments;
  ui::TPageControl *PageControl2, *pcLower;
  ui::TTabSheet *tsMainPage, *tsPhysical, *tsNotes, *tsShipping, *tsTaxFinancial, *tsForms, *tsGLAccount;
  ui::TPanel *pnlButtons, *pnlSearch, *pnlSide;
  ui::TButton *bbnAdd, *bbnCancel, *btnDelete, *bbnOk, *bbnPrintList, *btnCustomize, *btnNotes, *btnSchedule, *btnHistory,
      *btnLabels, *btnEmail, *nfBtn5, *btnAddEditDoc, *btnViewDoc;
  ui::TEdit* edtSearch;
  ui::TRadioButton *rbActive, *rbNonActive, *rbAll, *rbDefaultTax, *rbExceptionTax;
  ui::TCheckBox* chkTaxGroup;
  ui::TDBGrid *grdBrowse, *gridSuppDel, *gridContacts, *gridSuppDocs;
  ui::TDBMemo* memNotes = nullptr;
  ui::TDBEdit *edtSuppName, *edtTaxCode, *edtTaxGrp, *edtCurrency, *edtTerms, *edtShipMethod, *edtPOLayout,
      *edtQuoteLayout, *edtAddress1;
  ui::TDBLookupComboBox* cmbMainContact = nullptr;  // one of the supplier's contacts
  ui::TLabel *lblCurrency, *lblCurrencyDesc, *lblGLDescription;
  // Beside a currency that cannot change: the picture, and the note it shows while pointed at.
  ui::TImage* imgCurrencyInfo;
  ui::TButton* btnCurrency;  // drops the active currencies down while the currency may change
  ui::TButton *btnTaxCode, *btnTaxGrp;  // drop the exception tax code's and the tax group's lookups down
  ui::TPanel* pnlCurrencyInfo;
  coreui::TFrmPopDrpCurrencyActiveOnly* CurrencyLookup;
  ui::TGroupBox* gbUserFields;
  std::vector<ui::TLabel*> UserFieldLabels;
  std::vector<ui::TControl*> UserFieldControls;
  ui::TStatusBar* StatusBar1;

  std::unique_ptr<db::TQuery> qrySupplierList, qrySupplier, qryContacts, qrySuppDel;
  std::unique_ptr<db::TDataSource> dsSupplierList, dsSupplier, dsContacts, dsSuppDel, dsSuppDocs;
  TfrmSuppDoc* DocList = nullptr;  // hidden; its list feeds the Documents grid

  // ---- state
  bool NewSupplier = false, Edited = false, ListMoved = false, MultiCurrency = false, TaxGroupsOn = false;
  std::string OriginalName, HomeCurrency;
  std::string ListFields;  // the list's field names, for searching
  bool DetailOnly = false;

  // ---- behaviour
  void RefreshList();  // nfBtn5Click
  void LocateInList(const std::string& name);
  void LoadSupplier();  // the one-supplier query for the list's current supplier
  std::string CurrentName() const;
  void UpdateControls();
  void pcMainChanging(bool& allow);
  void pcMainChange();
  void bbnAddClick();
  void bbnCancelClick();
  void btnDeleteClick();
  void bbnOkClick();
  void bbnPrintListClick();
  void btnNotesClick();
  void btnScheduleClick();
  void btnHistoryClick();
  void btnLabelsClick();
  void btnEmailClick();
  void btnAddEditDocClick();
  void LayoutButtonClick(db::TField& field);
  void qrySupplierBeforePost();
  void qrySupplierAfterPost();
  void qrySupplierNewRecord();
  void SUPPNAMEValidate(db::TField& field);
  void SUPPSTATUSValidate(db::TField& field);
  void ShowTaxSource();
  void ShowCurrencyLook();  // the description, bold dark green for a foreign currency
  void ShowGLDescription();
  void CurrencyChosen(coreui::TFrmPopDrpSQLLookup& lookup);
  void TermsButtonClick();
  // A typed method is kept when exactly one SHIPMETHODS row has it; otherwise the lookup opens, and no
  // choice clears the method.
  void ShipMethodLookup(bool validate);
  void TaxSourceClick();
  void ShowUserFields();
  void OpenContacts();
  void OpenAddresses();
  void BindDocuments();
  bool PostAll();  // supplier, address, contact; false after the error box of a failing post

 private:
  void BuildListTab();
  void BuildDetailTab();
  void BuildAdditionalTab();
  void BuildDocumentsTab();
  // A code table whose keys a lookup edit offers, and the main-menu item of its set-up screen.
  struct TCodeList {
    std::string Table, Columns, Key, SetupItem;
  };
  ui::TDBLookupComboBox* FieldLookup(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                     int left, int top, int width, const TCodeList& list);
  void LoadCodeLists();
  std::vector<std::pair<ui::TDBLookupComboBox*, TCodeList>> CodeLists;
  ui::TDBCheckBox* DataCheck(ui::TWinControl* parent, const std::string& field, const std::string& caption, int left,
                             int top);
  ui::TDBEdit* FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption, int left,
                         int top, int width = 200);
  bool PostShowingError(db::TDataSet& data);
  bool settingTax_ = false, firstPaint_ = false;
  coreui::TMasterListPage listPage_;
  coreui::TMasterRecordLink link_;
};

void InstallSupplierCommands();

}  // namespace purchasing
