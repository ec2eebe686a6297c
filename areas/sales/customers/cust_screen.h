#pragma once
// The Customers screen: the searchable customer list over the pages that keep one customer with its
// contacts and service contracts, and the modal create mode other screens open it in.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/master_list_page.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpTaxCodeLook;
}

namespace sales {

class TfrmCustDoc;

class TfrmCust : public coreui::TVyxForm {
 public:
  explicit TfrmCust(ui::TComponent* owner = nullptr);
  ~TfrmCust() override;

  // False when the screen did not open (missing defaults, or already open and brought to the front).
  static bool ShowCustomers(const std::string& customerName, const std::string& callingScreen);
  // Opens the screen modally; with a name it creates that customer at once. False when the user cancelled.
  static bool ShowCustomersModal(const std::string& customerName, const std::string& callingScreen, bool unused);

  // ---- components
  ui::TPageControl* tnCatalog;
  ui::TTabSheet *tsList, *tsDetail, *tsAdditional, *tsDocuments;
  ui::TPageControl* pcDetail;
  ui::TTabSheet *tsMain, *tsDelivery;
  ui::TPageControl* pcLower;  // the sheets under the Main sheet's fields
  ui::TTabSheet *tsNotes, *tsOrdering, *tsPricing, *tsFinancial, *tsForms;
  ui::TDBMemo* memNotes;
  ui::TDBEdit* edtDays;
  ui::TDBCheckBox* chkEOM;
  ui::TPanel *pnlButtons, *pnlSearch;
  ui::TButton *bbnAdd, *bbnCancel, *btnDelete, *bbnOk, *btnHistory, *nfBtnRefresh, *btnAddEditDoc, *btnViewDoc,
      *btnEmail, *btnNotes, *btnSchedule, *btnLabels, *btnBalance, *btnCreditStatus, *bbnPrintList, *btnCustomize;
  ui::TEdit* edtSearch;
  ui::TRadioButton *rbActive, *rbNonActive, *rbAll, *rbDefaultTax, *rbExceptionTax;
  ui::TDBGrid *grdBrowse, *gridContacts, *gridContracts, *gridCustDocs, *gridCustDel;
  ui::TDBEdit *edtCustName, *edtAdd1, *edtTaxCode, *edtCurrency, *edtTerms;
  std::vector<ui::TButton*> LayoutButtons;  // packing list, invoice, acknowledgment, quote
  ui::TButton *btnTerms, *btnPriceCode, *btnDiscCode;
  ui::TDBEdit *edtPriceCode, *edtDiscCode;
  ui::TDBCheckBox* chkTaxGroup;
  ui::TDBEdit* edtTaxGrp;
  bool TaxMatrixOn = false;  // the company taxes by tax groups
  bool MultiCurrency = false;
  std::string HomeCurrency;
  ui::TLabel* lblCurrencyDesc;
  ui::TDBLookupComboBox* cmbMainContact;
  ui::TGroupBox* gbUserFields;
  std::vector<ui::TLabel*> UserFieldLabels;
  std::vector<ui::TControl*> UserFieldControls;

  std::unique_ptr<db::TQuery> qryCustList, qryCust, qryContacts, qryContracts;
  std::unique_ptr<db::TDataSource> dsCustList, dsCust, dsContacts, dsContracts, dsCustDocs, dsCustDel;
  db::TMemData mdCustDel;  // the delivery addresses; each stored row is written to CUSTDEL at once
  TfrmCustDoc* DocList = nullptr;  // hidden; its list feeds the Documents grid

  // ---- state
  bool Adding = false, Switching = false, ListChanged = false, Edited = false, CreateMode = false;
  bool ModalResultFlag = false;
  std::string NameAtEditStart, ListFields, GivenName;

  // ---- behaviour
  void bbnSearchClick();
  void LoadSelectedCustomer();
  void LocateInList(const std::string& name);
  std::string CurrentName() const;
  void tnCatalogChanging(bool& allow);
  void tnCatalogChange();
  void bbnAddClick();
  void bbnCancelClick();
  void btnDeleteClick();
  void bbnOkClick();
  void btnEmailClick();
  void btnNotesClick();
  void btnLabelsClick();
  void bbnPrintListClick();
  void OpenContacts();
  void OpenContracts();
  void ShowAdditionalFields();
  void TermsButtonClick();
  void PriceCodeButtonClick();
  void DiscCodeButtonClick();
  // The ship method's or ship zone's list: the button picks from it; a typed code (validate) is kept when it
  // exists, else the list is offered, and the code is cleared when nothing is chosen.
  void ShipCodeLookup(const std::string& field, bool validate);
  void ShowDeliveryTaxCodeState();  // the Tax Code column typed only for a row taxed at its own address
  void DeliveryShipMethodLookup(bool validate);  // the button's pick, or the check of a typed method
  ui::TDBEdit *edtShipMethod = nullptr, *edtShipZone = nullptr;
  void ShowCurrencyInfo();
  // The chosen currency must exist, be active and have a rate; a failure is said in an error box.
  bool SelectCurrency(const std::string& code);
  coreui::TFrmPopDrpTaxCodeLook* ExceptionTaxCodeLookup();
  void LoadCodeLists();
  void LoadDeliveryAddresses(const std::string& customer, double idToSelect);
  void DeleteDeliveryAddress();
  void qryCustDoc();  // the Documents page's list for the current customer
  void btnAddEditDocClick();
  void UpdateControls();
  void FirstPaint();
  // The layout button of a print-form edit: stores the chosen template's name inside the Reports folder.
  void LayoutButtonClick(const std::string& field);

 private:
  ui::TDBEdit* FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption, int left,
                         int top, int width = 220);
  struct TCodeList {
    ui::TDBLookupComboBox* Combo;
    std::string Table, Columns, Key, SetupItem;
  };
  std::vector<TCodeList> codeLists_;
  ui::TDBLookupComboBox* CodeLookup(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                    int left, int top, const std::string& table, const std::string& columns,
                                    const std::string& key, const std::string& setupItem);
  bool settingTax_ = false, loadingDel_ = false, delWasNew_ = false;
  coreui::TMasterListPage listPage_;
  coreui::TMasterRecordLink link_;
};

// The pick of a price level or a discount code from its table into the row's PRICECODE or DISCCODE; the row is
// put into edit. False when nothing was chosen or the choice is not among the codes.
bool PickPriceLevelInto(db::TDataSet& row);
bool PickDiscountCodeInto(db::TDataSet& row);

void InstallCustomerCommands();

}  // namespace sales
