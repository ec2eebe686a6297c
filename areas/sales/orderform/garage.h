#pragma once
// The order and job form: quotes, sales orders, templates and make jobs listed and opened. The program makes it
// once, hidden, right after the main window; the proxy window shows its main panel in one of the three modes.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/data/ledger/tax_utils.h"
#include "core/ui/dataviews/layout_store.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/timer.h"

namespace coreui {
class TfrmJobDoc;
class TFrmPopDrpTaxCodeLook;
class TFrmPopDrpSQLLookup;
class TPopDrpItmDscGarage;
struct TFormulaElementValue;
}

namespace bom {
class TFraStageDtlsJob;
}

namespace sales {

struct TNewOrderRequest;

// A text user-defined field restricted to its list: the trimmed text is checked when the editor is left, and a
// refused text keeps the focus with the refusal's message.
class TValidatedDBComboBox : public ui::TDBComboBox {
 public:
  using ui::TDBComboBox::TDBComboBox;
  std::function<void(TValidatedDBComboBox& editor, std::string& text, std::string& error, bool& accept)> OnValidate;

 protected:
  void DoExitDefault() override;
};

// What the list query filters on, apart from the form: the mode, the ticked statuses (JOBSTATS values), the
// user's job types (none for an administrator or a user without a list) and the search text.
struct TJobListFilter {
  std::string mode;
  std::vector<std::string> statuses;
  std::vector<std::string> jobTypes;
  std::string searchText;
};
// The statement of the list; the search text is bound as SEARCH (upper-cased) and SEARCHTEXT (as typed).
std::string BuildJobListSql(const TJobListFilter& filter);
constexpr int kJobListLoadAllLimit = 1000;

class TfrmJobs : public coreui::TfrmJobsBase {
 public:
  explicit TfrmJobs(ui::TComponent* owner = nullptr);
  ~TfrmJobs() override;

  // ---- Life cycle
  void FormCreate();
  bool LoginUser();
  void LogoutUser();
  static void NotifyScreenCreated() {}
  void JobLinesChanged(const std::string& jobNo);
  void FormActivate();
  // Posts what is being edited; a post that fails shows its error and keeps the program open.
  void FormCloseQuery(bool& canClose);
  // False when the user keeps the form open for other screens' pending edits.
  bool FormClose();
  void FormDestroy();
  // The file of SETUP defaults read at creation; setvals.txt beside the program unless a caller says otherwise.
  std::string SetupDefaultsFile;

  // ---- The list
  void RefreshJobList();
  void refreshstate(int state) override;
  void ApplyDecimalFormats() override;
  void ShowJobInStatusBar(bool fromList) override;
  void UpdateListButtons();
  void ReopenJobList(bool locate, const std::string& jobNo);
  void nfbSearchClick() override;
  void feSearchTextChange();
  void feSearchTextKeyPress(char32_t& key);
  void feSearchTextExit();
  void btnSaveFiltersClick();
  void qryJobs_BeforeScroll();
  void qryJobs_AfterScroll();
  void Timer1Timer();
  void dbgJobsClick();
  void dbgJobsDblClick();

  // ---- Page changes
  void tnJobsChanging(bool& allowChange);
  void tnJobsChange() override;
  void pgHeadChanging(bool& allowChange);
  void ResetToListPage();

  // ---- Creating quotes, orders, templates and make jobs (garage_create.cpp)
  void bbnAddClick();
  // A sales order, template or quote as the New Sales Order dialog asks; its number, or "" when none was made.
  std::string CreateOrderHeader();
  // The new row listed (its status box ticked, the search cleared) and shown on the header page.
  void ShowNewJob(const std::string& jobNo, const std::string& status);
  static TNewOrderRequest& NewOrderRequest();  // the request of the last creation
  bool Adding = false, NewRowPending = false, CreditWarning = false, CreditExceeded = false;

  // ---- Header rules (garage_header.cpp): the JOBS row's defaults, checks, derived dates and rescheduling, and
  // the header's customer, service id, contract, type, dates, exchange rate, fixed price and totals.
  ui::TDBEdit *edtAsset, *dxDBLookupEdit1, *DBEdit3, *DBEdit17;
  ui::TDBComboBox* dbeVAT;
  ui::TDBCheckBox* ckFixed;
  ui::TDBLookupComboBox* DBLookupComboBox2;
  // The order's price level and discount code, their lists read again at every drop-down.
  ui::TDBLookupComboBox *dxPriceCode, *dxDiscCode;
  // The form's command in the main window's "Pricing && Discounts" menu: the customers' order value discounts.
  ui::TMenuItem* OrderValueDiscount1 = nullptr;
  void OrderValueDiscount1Click();
  // Puts OrderValueDiscount1 after "Discounts" in the menu, once.
  void AddOrderValueDiscountCommand(ui::TMainMenu& menu);
  // The form's commands at the end of the main window's Jobs and BOM menus, each added once: a text message
  // to the current job's resource (its UFIELD4) about the job, and the rebuild of the item level codes.
  ui::TMenuItem *SendTextMessage1 = nullptr, *GenerateItemLevelCodes1 = nullptr;
  // The form's job reports at the end of the main window's Jobs > Reports menu, for the same job as the
  // side panel's reports menu.
  ui::TMenuItem *mnuDetailJobCost = nullptr, *mnuDetailJobProfit = nullptr, *mnuResourceList = nullptr;
  void AddMenuCommands(ui::TMainMenu& menu);
  void SendTextMessage1Click();
  void GenerateItemLevelCodes1Click();
  ui::TLabel *lblFixedPrice, *lblFixedDisc, *lblPriceStatus, *lblFixedNote, *lblProfitCaption;
  // The totals panel: price, cost, tax, total, margin or markup percent and profit.
  ui::TEdit *edtTotPrice, *edtTotCost, *edtTotTax, *edtTotValue, *edtTotPercent, *edtTotProfit;
  ui::TDBDateEdit *dbdEndDate, *dbdNeedDate;
  ui::TButton *btnSOtoQuote, *bbnOK;
  ui::TPopupMenu* pmListSummary = nullptr;  // the list's footer summaries, on a right-button release
  coreui::TDVSummaryContext listSummary_;
  ui::TLabel* lblCreationSource = nullptr;  // "Manual", "MRP" or "Quote Conversion"
  void AttachHeaderEvents();
  // The form's Close button: pending edits saved (a line edit as the user says), the credit re-checked after an
  // amount change, the proxy window closed.
  void bbnOKClick();
  // Cancels the pending edit of what has the focus: the sequence grid, the header, the lines, the invoice.
  void bbnCancelClick();
  void tblJobs_NewRecord();
  void tblJobs_AfterInsert();
  void tblJobs_BeforeEdit();
  void tblJobs_BeforePost();
  void tblJobs_AfterPost();
  void tblJobs_JOBNOValidate();
  void tblJobs_CUSTNAMEChange();
  void tblJobs_ASSETIDValidate();
  void tblJobs_STARDATEChange();
  void tblJobs_ENDDATEChange();
  void tblJobs_CURRATEChange();
  void ckFixedClick();
  void DBEdit17Exit();
  void dbeVATChange();
  void dxDBLookupEdit1Exit();
  // Digits, backspace and Enter; one decimal point; a minus sign only into an empty text; anything else is
  // dropped (key set to 0) with "A number is required".
  static void NumericKeyFilter(const std::string& text, char32_t& key);
  void ShowFixedPriceControls();
  void ShowOrderTotals();
  // The header page entered: the status selected, the customer edits and the fixed-price controls by the row,
  // the totals, and "SO > Quote" for an order made from a quote that has no issues.
  void ShowHeaderState();
  // The header's tabs by the order's type: the Outputs tab of a to-stock job with its outputs read again, and the
  // fixed-price box locked once the order has an invoice.
  ui::TTabSheet* TabOutputs = nullptr;
  ui::TDBGrid* grdOutputs = nullptr;
  ui::TGridColumn* grdOutputsBOMMETHOD = nullptr;
  db::TQuery qryJobOutputs{"qryJobOutputs"};
  db::TDataSource dsJobOutputs;
  void ShowHeaderTypeTabs();
  // After a make job was built: its status, Outputs tab, routing page and sequence columns as its type has them.
  void ShowMadeJobViews();
  // The credit limit checked again when a line change asked for it (sales orders only).
  void RecheckCreditIfPending();
  bool PrintingAcknowledgement = false;
  bool Copying = false;  // a copy is being made: the customer checks of a post do not apply

  // ---- Order status (garage_status.cpp)
  ui::TPageControl* pgCustomer;  // the customer pages of the header
  ui::TTabSheet* tbaddr;         // their address page: sold-to and delivery
  std::vector<ui::TDBEdit*> CustomerEdits;
  // The pick list's change; invoicing's automatic close neither copies the pick list nor refuses "INVOICED".
  void cboStatusChange(bool autoClose = false);
  void tblJobs_JOBSTATSChange();
  void SetCustomerFieldsEnabled(bool enabled);
  bool StatusHiddenFromList(const std::string& status) const;

  // ---- Commands, prints and links of the side panel and the header (garage_commands.cpp)
  ui::TButton *nfBtn3, *bbnPrintList, *nfbSpeed;
  ui::TLabel *LabelPrev, *Label66;
  ui::TRadioGroup* rgLetterStyle;
  ui::TEdit* edtJobFinishDate;
  ui::TPopupMenu *pumReports, *Popupsale, *PopupLinkJob, *JobDisc;
  // The documents menu: the first entry prints the job sheet (or the despatch note) whatever its caption.
  ui::TMenuItem *JobSheet1, *Traveler1, *PickList1;
  ui::TMenuItem *DetailJobCost1, *DetailJobProfit1, *JobResourceList1, *FollowUpReport1, *CustomerStatement1,
      *StockAvailabilityReport1, *JobStockListing1, *JobCostsValues1,
      *JobsProfitReport1, *JobsProfitRepot1, *BusinessProfitReport1, *BusinessProfitReport2, *SalesRankedbyCustomer1;
  ui::TMenuItem *OrderPicking1, *JobSubcontracting1, *JobIssues1, *JobLabor1, *JobReceipts1, *JobSchedule1,
      *JobInquiry1, *JobCost1, *JobTransactions1;
  ui::TMenuItem* CalculateJobDiscount1;
  void BuildCommandControls();
  void mnuDetailJobCostClick();
  void mnuDetailJobProfitClick();
  void mnuResourceListClick();
  // The job a command acts on: the list's current row on the list page, else the open record's number.
  std::string CommandJobNo();
  void nfBtn1Click(bool fromMainMenu = false, bool fromLabel = false);
  void nfBtn2Click();
  void JobSheet1Click();
  void Traveler1Click();
  void PickList1Click();
  void nfBtn3Click();
  void bbnPrintListClick();
  void btnCustomiseClick();
  void nfbSpeedClick();
  void btnLinkClick();
  void btnCreditStatusClick();
  void lblChangeStatusClick();
  void rgLetterStyleClick();
  void CalculateJobDiscount1Click();
  // The resource planner's settings dialogs; no menu lists them.
  void ResourcesType1Click();
  void PlannerBoardSetup1Click();
  void MRPHorizonTimeSetup1Click();
  // The resource loading views and the resource time-sheets; no menu lists them either.
  void CapacityView1Click();
  void WorkList1Click();
  void ResourceWorkList1Click();
  void TimeSheetEntry1Click();
  // The open job's amount from GETJOBTOTAL2; its tax, total and tax ratio go to JobTotals.
  double LoadJobTotals();
  void SelectStatusInCombo();
  void SetStatusTextQuietly(const std::string& status);
  // Speed Entry works on the lines page's grid, with the inputs of a make job.
  void UpdateSpeedEntryButton();

  // ---- Field picks of the header, the lines and the invoices (garage_picks.cpp)
  ui::TDBEdit *DBEdit20, *dxDBShipMethod, *DBEdit18, *dxDBButtonEdit2, *dxDBLookupEdit8, *dxDBButtonEdit5,
      *edtHeaderTax;
  ui::TDBLookupComboBox* DBLookupComboBox3;
  ui::TButton *btnShipMethodPick, *btnTermsPick, *btnContactPick, *btnSOContactPick;
  ui::TPanel* pnlHeaderCurrency;
  ui::TGridColumn* dbJobDetlACTQTY;
  coreui::TFrmPopDrpTaxCodeLook* HeaderTaxLookup = nullptr;
  void BuildPickControls();
  // Double click, F3 or Enter on a pick control: what the focused control offers.
  void PickCommand(ui::TControl* control);
  void edtAssetPick();
  void DBEdit20Pick();
  void dxDBShipMethodPick();
  void dbJobDetlPick();
  void dbgInvDetailDblClick();
  void TermsPick();
  void ShowLineItemLookup();
  // The item or descriptor lookup of the current line's type bound to the reference column.
  coreui::TFrmPopDrpSQLLookup* PrepareLineItemLookup();
  // False (the key dropped, the change cancelled) for a key in "Act Qty" of a stock line with characteristics.
  bool CharacteristicKeyRule(char32_t& key);
  void edtTotPercentChange();
  void DBMemo3KeyPress(char32_t& key);
  void DBMemo3KeyDown(int& key);
  void HeaderTaxCodeChosen();
  void LineTaxCodeChosen();
  // After a delivery address was chosen for the header or a shipment: the header's tax code from the sold-to
  // and delivery names, then the lines taxed by origin again.
  void ApplyDeliveryTax();
  void RetaxOriginLines();
  void RefreshContactPhoneFax();
  void ShowCurrencyPanel();
  // "The following screens have pending updates:" and the question; false when the user keeps the form open.
  bool ConfirmPendingUpdates();
  coreui::TPopDrpItmDscGarage* LineLookup = nullptr;

  // ---- Quantity formulas and dimensions (garage_formulas.cpp)
  void AttachFormulaFieldEvents();
  // The quantity the dimensions give: sheets cut (times the proportion and then the factor), or length x factor
  // x width x proportion, or the present quantity.
  double DimensionQty();
  void tblJobdet_QLENGTHChange();  // also the proportion's
  void tblJobdet_QWIDTHChange();
  // Lengths, widths and the proportion are never negative: "Please enter a positive value here.".
  void tblJobdet_DimensionValidate(db::TField& field);
  void ApplyDescriptorQtyFormula();
  bool DescriptorHasQtyFormula(const std::string& id);
  std::string GetDescriptorQtyFormula(const std::string& id);
  std::string GetDescriptorFormulaName(const std::string& id);
  bool FormulaAddsToNotes(const std::string& id);
  std::string BuildFormulaNotes(const std::vector<coreui::TFormulaElementValue>& elements);
  // The quantity written with its rules; the notes replaced when given.
  void ApplyFormulaResult(double qty, const std::string* notes);

  // ---- Notes of the open record (garage_notes.cpp)
  db::TTable tblJobNotes;
  db::TDataSource dsJobNotes;
  void BuildNotesData();
  void tblJobNotesNewRecord();
  // A day count outside -999 to 999 is refused with "Out of Range -999 to 999".
  void tblJobNotesDAYFROMValidate();
  ui::TButton *nfBActNotes, *btnJobRefNew, *btnJobRefDelete, *btnViewDoc, *btnRetrieveDocs, *btnAddEditDoc;
  ui::TTabSheet* tbsDetailNotes;
  ui::TDBMemo *dbmLineNotes, *dbmLineInvNotes;
  ui::TPanel *pnlInvNotes, *pnlJobRef;
  ui::TDBGrid *grdJobRef, *grdJobNotes, *gridJobDocs;
  db::TTable tblJobRef;
  db::TDataSource dsJobRef, dsJobDocs;
  void BuildNotesPage();
  // The general notes screen on the record's "Job" notes.
  void nfBActNotesClick();
  void DetailNotesShown();
  void btnJobRefNewClick();
  void tblJobRefBeforeInsert();
  void tblJobRefAfterInsert();
  // A reference without its id, or without a line, is dropped without a word.
  void tblJobRefBeforePost();
  void btnJobRefDeleteClick();
  void ShowJobDocuments();
  void btnViewDocClick();
  void btnRetrieveDocsClick();
  void btnAddEditDocClick();
  bool DocumentsHaveAJobNo();

  // ---- Quote to order, acknowledgement and order to quote (garage_convert.cpp)
  void btnOrderAckClick(bool fromMainMenu = false, bool fromLabel = false);
  void btnSOtoQuoteClick();

  // ---- User-defined fields
  void ChangeLabels() override;
  // The tax columns take the company's tax name from SETUP: "(Sales) " + name on the lines, "Foreign
  // (Sales) " + name for the foreign tax, the name alone on the invoice grid.
  void ApplyTaxCaptions();
  void dbcValid6Validate(TValidatedDBComboBox& editor, std::string& text, std::string& error, bool& accept);

  std::string ShownJobType() const override;
  std::string UseDimsValue() const override;

  // The open record's number and the list's enabled flag.
  static std::string& LastLoadedJobNo();
  bool ListEnabled() const { return listEnabled_; }
  bool Creating = false;  // a new record is being made (the new-record dialogs set it)
  bool ForceReload = false;
  int AccountingConfig() const { return accountingConfig_; }
  int AddFieldCount() const { return addFieldCount_; }
  // Whether the list loads all its rows (and has its filter row and footer).
  bool ListLoadsAll() const;

  // ---- Controls and datasets beyond the base
  ui::TTimer* Timer1;
  db::TDataSource dsJobs, dsJobsList, dsJobdet, dsDummy, dsJobKey;
  db::TMemData memJobKey;
  // The order and job types the form offers: all but the internal "Counter" and "INCOME" rows.
  db::TQuery qryJobType{"qryJobType"};
  ui::TButton *nfbSearch, *nfbRefresh, *btnSaveFilters, *btnCreditStatus, *nfBtn1, *btnCustomise;
  ui::TComboBox* ComboBox1;
  ui::TPanel *IOPanel, *AFPanel;
  ui::TDBEdit *dbeJobNo, *dbeJobName, *dbeCustName;
  ui::TLabel *lblCustName, *lblUserFields;
  std::array<ui::TLabel*, 6> lblAdditional{};
  std::array<ui::TDBEdit*, 6> dbeAdditional{};
  std::array<ui::TDBDateEdit*, 6> dbDateF{};
  std::array<TValidatedDBComboBox*, 6> dbcValid{};
  std::array<ui::TGridColumn*, 6> grdBrowseADFIELD{}, grdBrowseADDATE{};

  // ---- The lines page (the line grid and its table, a detail of the job's operations)
  db::TTable tblOperations;
  db::TDataSource dsOperations;
  ui::TButton *bbnAddLine, *bbnCancel, *nfBtn9;
  ui::TPanel* Panel24;
  ui::TPageControl* pgDetail;
  ui::TTabSheet *tbsDetailLines, *tbsDetailInspector;
  ui::TInspector* dbJobDetlInspector;
  coreui::TFrmPopDrpTaxCodeLook* TaxCodeLookup;  // the tax code column's lookup
  ui::TGridColumn *dbJobDetlJOBNO, *dbJobDetlSORTNO, *dbJobDetlLINETYPE, *dbJobDetlREFID, *dbJobDetlDESCRIPT,
      *dbJobDetlTYPEs, *dbJobDetlUNIT, *dbJobDetlColumnINOUT, *dbJobDetlColumn39, *dbJobDetlQTY, *dbJobDetlQLENGTH,
      *dbJobDetlQWIDTH, *dbJobDetlCFACTOR, *dbJobDetlCONSTANT, *dbJobDetlOLDPRICE, *dbJobDetlDISCOUNTPRICE,
      *dbJobDetlUNITPRCE, *dbJobDetlUNITCOST, *dbJobDetlMARGIN, *dbJobDetlEXTPRICE, *dbJobDetlEXTCOST,
      *dbJobDetltaxactlookup, *dbJobDetlTaxOriginStr, *dbJobDetlTAX, *dbJobDetlPOTAX, *dbJobDetlColumn34,
      *dbJobDetlJOBDETL_EXPECTED_SHIP_DATE, *dbJobDetlStage, *dbJobDetlStageWC, *dbJobDetlSUPPNAME, *dbJobDetlPONAME,
      *dbJobDetllookwarr, *dbJobDetlColumn40, *dbJobDetlCOMPLETED, *dbJobDetlACTCOST, *dbJobDetlREFDATE,
      *dbJobDetlREFCODE, *dbJobDetlISPHANTOM, *dbJobDetlBOMMETHOD, *dbJobDetlUSDF1, *dbJobDetlColumnFXUNITPRCE,
      *dbJobDetlColumnFXEXTPRICE, *dbJobDetlColumnFXTAX;

  void bbnAddLineClick();
  // The lines' foreign-currency panel: the currency and rate of the line (the order's at the end of the lines).
  ui::TPanel* pnlDetailCurrency = nullptr;
  std::array<ui::TLabel*, 6> lblDetailFX{};
  void ShowDetailCurrencyPanel(const std::string& currency, double rate);

  // ---- The column views of the lines page (garage_views.cpp): inputs or outputs of a make job, the make-job
  // view (All, Qty's) and the sales view (All, Qty's, Prices, Dates); "All" is the type's screen configuration.
  ui::TRadioGroup *RadioGroup1, *RadioGroupNormal, *RadioGroupSale;
  void BuildColumnViews();
  void RadioGroup1Click();
  void RadioGroupNormalClick();
  void RadioGroupSaleClick();
  // The lines page entered: the view of the mode shown and applied, the inputs/outputs choice for a to-stock type.
  void ShowLineColumnViews();
  // The lines page entered: the billing, dimension, sequence and foreign-currency columns by the order, its type and
  // the company settings, the footer by JOBDETAILOFF, and the first five columns in their order.
  void ShowLinePageColumns();
  // The foreign-currency columns of the lines and the invoices, shown only when asked for an order in a currency
  // other than the home currency (never on make jobs).
  void ShowForeignCurrencyColumns(bool show);
  // The default configuration, then the job type's own.
  void ApplyTypeScreenConfig();
  void ResetOrderDetailView() override;
  void RefreshJobTypeList() override;
  // The lines page is open on an operation not completed, the status takes lines and the customer may order.
  bool CanAddLines();

  // ---- Copying lines and the line date pop-ups (garage_copy.cpp)
  void bbnCopyClick();
  // A left click in the last 16 pixels of a date column opens that date's pop-up.
  void dbJobDetlMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void dbJobDetlCustomDrawCell(ui::TCellDrawInfo& info);
  void DrawDateCellWithButton(ui::TCellDrawInfo& info);
  static constexpr int kDateButtonWidth = 16;
  // Image 0: the button the date cells draw at their right edge.
  ui::TImageList* ilGarage = nullptr;
  void tblJobdet_NewRecord();
  void tblJobdet_BeforeInsert();
  void tblJobdet_AfterInsert();
  void tblJobdet_BeforeEdit();
  void tblJobdet_AfterEdit();
  void tblJobdet_BeforePost();
  void tblJobdet_AfterPost();
  void tblJobdet_AfterCancel();
  void tblJobdet_BeforeDelete();
  void tblJobdet_AfterDelete();
  void tblJobdet_AfterScroll();
  void tblJobdet_BeforeScroll();
  void tblJobdet_CalcFields();
  // Refuses a line type the user picked (raises) when its step is cancelled.
  void dbJobDetlLINETYPECloseUp(const std::string& value);
  void tblJobdet_LINETYPEChange();
  void tblJobdet_REFIDValidate();
  void tblJobdet_REFIDChange();
  void tblJobdet_STAGEIDChange();
  void tblJobdet_QTYChange();
  void tblJobdet_QTYValidate();
  void tblJobdet_ACTQTYChange();
  void tblJobdet_ACTCOSTValidate();
  void tblJobdet_COSTRATIOValidate();
  void tblJobdet_COMPLETEDChange();
  void tblJobdet_SUPPNAMEChange();
  void tblJobdet_EXTCOSTChange();
  void tblJobdet_OLDPRICEChange();
  void tblJobdet_DISCOUNTPRICEChange();
  void tblJobdet_UNITPRCEChange();
  void tblJobdet_UNITCOSTChange();
  void tblJobdet_FXUNITPRCEChange();
  void tblJobdet_CURRATEChange();
  void tblJobdet_TAXACTCChange();
  void tblJobdet_TAXChange();
  void dbJobDetlEnter();
  void dbJobDetlExit();
  void dbJobDetlChangeColumn(ui::TGridColumn* column);
  void dbJobDetlChangeNode();
  void dbJobDetlKeyPress(char32_t& key);
  void dbJobDetlMARGINButtonClick();
  void dbJobDetlSUPPNAMEButtonClick();
  void FillLineFromReference();
  void FillLineFromStockItem();
  void CopyItemFieldsToLine(db::TDataSet& item);
  void FillLineFromDescriptor();
  void PriceStockLineForCustomer(const std::string& customer);
  void PriceDescriptorLineForCustomer(const std::string& customer);
  // The customer whose prices a line takes ("DelPricing": the delivery customer when it exists); false when
  // neither is a customer.
  bool LocatePricingCustomer(std::string& customer);
  void SetLineTaxFromRules(core::TTaxInfo& info);
  void UpdateTaxLookupShippingFlag();
  void SetToolButtonEnabled(const std::string& name, bool enabled);
  void UpdateSupplierColumnEditing();
  void UpdateDescriptionColumnEditing();
  void CalcLineAmounts();
  void RecalcLineMargin();
  // The uninvoiced net of the open order; the job totals hold its net, tax, total and tax ratio.
  double CalcUninvoicedTotals();
  void NormaliseInvoiceFields();
  // The customer's sales-order entry state, read when the lines are opened.
  void RefreshEntryBlockedFlags();
  struct TJobTotals {
    double net = 0, tax = 0, total = 0, taxRatio = 0;
  } JobTotals;
  bool SOEntryBlocked = false, SOCreditFlag = false;
  bool AmountChanged = false;  // a line of a sales order was added or its amount changed
  bool Filling() const { return filling_; }
  bool DiscountGuard() const { return discountGuard_; }

  // ---- The routing page (garage_routing.cpp): the sequences, their tasks and the job's operations
  db::TDataSource dsStage, dsTask;
  ui::TPanel* pnlTasks;
  ui::TDBGrid* dxDBGtask;
  ui::TPageControl* pgTasks;
  ui::TTabSheet *tbsTaskGrid, *tbsTaskNotes;
  ui::TDBMemo* dbmTaskNotes;
  ui::TGridColumn *dxDBGstageSTAGE, *dxDBGstageWORKCENTERNAME, *dxDBGstageISOUTSIDE, *dxDBGstageSATAUS,
      *dxDBGtaskTASKNO, *dxDBGtaskTASKTYPE, *dxDBGtaskSTATUS;
  void BuildRoutingPage();
  // FraStageDetails1 as the job variant of the stage-details frame it is on this form.
  bom::TFraStageDtlsJob* StageDetailsFrame() const { return stageDetails_; }
  // The lists behind the sequences' Responsibility and the tasks' tasktypeid, read when the routing opens.
  db::TQuery qryResponsLookup{"qryResponsLookup"}, qryTaskTypeLookup{"qryTaskTypeLookup"};
  void RoutingPageShown();
  void tblstage_BeforeInsert();
  void tblstage_NewRecord();
  void tblstage_AfterInsert();
  void tblstage_BeforePost();
  void tblstage_AfterPost();
  void tblstage_BeforeDelete();
  void tblstage_WORKCENTERNAMEValidate(db::TField& field);
  void tblstage_SupplierValidate(db::TField& field);
  void tblstage_STADATEChange();
  void tblstage_DAYSFSTAChange();
  void tbltask_BeforeInsert();
  void tbltask_AfterInsert();
  void tbltask_BeforePost();
  void tbltask_TASKTYPEValidate(db::TField& field);
  // The template lookup of the task column; the chosen template's type, description and notes are copied.
  void dxDBGtaskTASKTYPEButtonClick();
  void CopyTaskTemplate(const std::string& templateCode);
  // New Line and Delete while the focus is in the sequence or the task grid.
  void RoutingAddClick();
  void tblOperations_BeforePost();
  void tblOperations_ENDDATEChange();
  void tblOperations_STARTDATEChange();
  void ShowOperationCompletedColumn();
  // Leaving a sub-page of the lines page: never from a line without an item, and "Lines" only with lines.
  void pgDetailChanging(bool& allowChange);

  // ---- Deleting (garage_delete.cpp): the Delete button acts on the grid that has the focus.
  void bbnDeleteClick();
  void DeleteCurrentOrder();
  void DeleteCurrentLine();
  void DeleteCurrentTask();

  // Settings read at creation, and again when Main Setup saves the set-up row.
  void ReadSetupSettings();
  void SetupSaved() override;
  std::vector<std::pair<ui::TMenuItem*, std::string>> MainMenuCommandCopies() override;
  struct TSettings {
    bool noSchedule = false, defaultInv = false, raf = false, showPDlg = false, showPrev = false, maxPrev = false;
    bool backupOnExit = false, allowEdit = false, showNews = false;
    std::string tsheets, stages, invoName, credName, jobDetailOff, paperSize, marginMode, poTransType;
    int addFields = 0, docType = 0;
  } Settings;

  // ---- Shipping and invoicing: the invoicing page (see the invoice unit)
  ui::TPageControl* PgcInvoice;
  ui::TTabSheet *TabShipping, *TabInvoicing;
  ui::TDBGrid* dbgInvDetail;
  ui::TPanel* pnlInvoice;
  ui::TDBMemo* dbmInvNotes;
  ui::TLabel *lbltobeinCaption, *lbltobein, *lblOrderTotal, *lbltobein1, *Label14, *LabelPreview;
  db::TDataSource dsInvoice;
  db::TQuery tblPayment_{"tblPayment_"};
  void BuildInvoicePage();
  // The tab entered: the type's invoice basis is checked and the uninvoiced quantities offered.
  void InvoiceTabShown();
  void PgcInvoiceChange();
  void PgcInvoiceChanging(bool& allowChange);
  void NewInvoiceClick();
  void CreateActualQtyInvoices();
  void btnInvoiceClick(bool preview, bool design = false);
  // After a first print: the order's status as the print left it, the customer edits locked once invoiced and
  // the status rules of an automatic close once fully invoiced.
  void FirstPrintMovedStatus(const std::string& before);
  void InvoiceDeleteClick();
  void UpdateToBeInvoiced();
  double GetInvoicedTotal();
  void DeleteInvoiceLines();
  void ReleaseInvoiceShipments(const std::string& jobNo, const std::string& subNo);
  void UpdateInvoiceDeleteCaption();
  void dbgInvDetailEnter();
  void dbgInvDetailExit();
  void dbgInvDetailKeyDown(int& key);
  void dbgInvDetailKeyPress(char32_t& key);
  void tblinvoice_BeforePost();
  void RefuseChangeOfPrintedInvoice();
  void tblinvoice_BeforeDelete();
  void tblinvoice_INVDATEValidate();
  bool ActualQtyBasis = false;  // the open order's type invoices by "Actual Qty"

  // ---- Shipping and invoicing: the shipping page (see the shipping unit)
  db::TQuery tblShipMaster_{"tblShipMaster_"}, tblShipDetl_{"tblShipDetl_"};
  db::TDataSource dsShipMaster, dsShipDetl;
  ui::TPageControl* PgcShip;
  ui::TTabSheet *TabShipMain, *TabShipDetails;
  ui::TDBGrid *dxDBGrid3, *dxDBGrid2;
  ui::TDBEdit *DBEdit25, *dbeShipCustDel, *dbeShipNo, *dxDBButtonEdit3, *dxDBButtonEdit1, *dxDBButtonEdit4;
  ui::TDBDateEdit* dbeShipDate;
  ui::TDBCheckBox *dbcPrintZeroLines, *dbcShipped;
  ui::TDBMemo* dbmShipNotes;
  std::vector<ui::TDBEdit*> ShipAddressEdits, ShipMeasureEdits, ShipTextEdits;  // address, packs/weight/volume
  ui::TEdit *edtFreight, *edtFreightTax, *edtFreightTotal, *edtFreightHome, *edtFreightTaxHome, *edtFreightTotalHome;
  ui::TButton *BitBtn1, *nfBtn7, *btnCancelShip, *nfBtnShipPrint, *btnShipDelName, *btnShipMethod, *btnShipZone,
      *btnShipContact;
  ui::TPopupMenu* pmShipPrint;
  void BuildShippingPage();
  void ReleaseShippingPage();
  void ShippingPageShown();
  void BitBtn1Click();
  void nfBtn7Click();
  void btnCancelShipClick();
  void nfBtnShipPrintClick();
  void Shipmentlist2Click();
  void EditForm1Click();
  void ShippingLabels1Click();
  void DBEdit25ButtonClick();
  void dxDBButtonEdit3ButtonClick();
  void dxDBButtonEdit1ButtonClick();
  void dxDBButtonEdit4ButtonClick();
  // The order header's ship method as typed: a known one is taken, another opens the pick list; text shows the
  // method the header got ("" when none).
  void dxDBShipMethodValidate(std::string& text);
  void edtFreightKeyPress(char32_t& key);
  void edtFreightChange();
  void edtFreightHomeChange();
  void tblShipMaster_NewRecord();
  void tblShipMaster_AfterPost();
  void tblShipMaster_AfterScroll();
  void CalcFreightFromShipMethod(const std::string& shipMethod);
  // The new shipment's SHIPNO and SHIPNOKEY: the order's next number.
  double SetShipmentNumber(const std::string& jobNo);
  double GetShipmentRate();
  void ShowShipmentFreight(double shipmentKey);
  void SetShipmentEditable(bool editable);
  void CopyShipmentAddressToOrder();
  // False when the customer has no delivery address or none was chosen.
  bool LoadDeliveryAndSetFocus(const std::string& customer, db::TDataSet& target, ui::TWinControl* edit);
  void CopyDeliveryAddress(db::TDataSet& address, db::TDataSet& target, bool onlyFilledCodeState, bool shipMethod,
                           bool phoneFax);
  double CurrentShipmentKey() const;

 private:
  void FreightChargeChanged(ui::TEdit* charge, ui::TEdit* tax, ui::TEdit* total, ui::TEdit* other, bool fromHome);
  bool newShipment_ = false, newShipmentEmpty_ = false, freightFilling_ = false, freightGuard_ = false;
  double capturedHomeFreight_ = 0;
  double shipWeight_ = 0, shipVolume_ = 0, shipPacks_ = 0;

 private:
  // The open order's type basis (trimmed JOBTYPE.INVOICEF) and whether the type ships first.
  std::string InvoiceBasis() const;
  bool TypeUsesShipping() const;
  // The order's lines with something left to invoice: shipped (or made) but not invoiced, both ways.
  int CountLinesToInvoice();
  void RefreshInvoiceRows(bool last);
  bool invoiceAutoDelete_ = false;

 private:
  bool IsTemplate() const;
  std::string ModePrefix() const;
  void BuildHeaderControls();
  // A data-aware edit of a JOBS column on the parent.
  template <class T = ui::TDBEdit>
  T* MakeJobsEdit(ui::TWinControl* parent, const std::string& name, const std::string& field, int left, int top,
                  int width) {
    T* edit = MakeControl<T>(parent, name);
    edit->SetBounds(left, top, width, 22);
    edit->SetDataSource(&dsJobs);
    edit->SetDataField(field);
    return edit;
  }
  std::string editStartScheduleBooked_;
  // Status changes of the row being edited, written to the status history when the row is saved.
  std::vector<std::string> pendingStatusHistory_;
  // A change of the job (its header or a line) refused as the stored status says, in the change's transaction.
  void RefuseEditOfClosedJob(db::TDataSet& changed);
  // The JOBS field events are attached; positioning and creation detach them for a moment.
  bool headerRulesAttached_ = true;
  void LoadPlugin();
  void UnloadPlugin();
  bool PostIfEditing(db::TDataSet& dataSet, bool showError);

  // Line state (see the lines unit).
  void BuildLinesPage();
  void AttachLineFieldEvents();
  void ApplyLineDecimalFormats();
  bool IsSalesOrQuote() const;
  bool IsSalesOrderNotTemplate() const;
  std::string JobStatus() const;
  void RememberEditStartValues();
  bool filling_ = false, bulkCopy_ = false, refChanged_ = false, refVisited_ = false, refNotFound_ = false;
  bool discountGuard_ = false, taxSetting_ = false;
  std::string focusedLineField_;
  double editStartQty_ = 0, editStartActQty_ = 0, editStartAmount_ = 0;
  // Routing state: the next sequence's defaults, the state of the sequence being saved, the work-centre change
  // and the guards of the two date rules.
  double nextStageStartQty_ = 1;
  std::string nextStageStatus_;
  bool stageWasInserted_ = false, stageWorkCentreChanged_ = false, stageDateGuard_ = false, stageDaysGuard_ = false;
  bool stageSupplierDefaults_ = false;
  bom::TFraStageDtlsJob* stageDetails_ = nullptr;
  void AttachRoutingFieldEvents();
  void AttachOperationFieldEvents();
  bool listEnabled_ = true;
  int accountingConfig_ = 0;
  int addFieldCount_ = 0;
  std::string lastCreditCheckJob_;
  bool creditRecheckPending_ = false;
  int creditAnswer_ = 0;
  coreui::TfrmJobDoc* jobDocs_ = nullptr;
  void* plugin_ = nullptr;
  bool subscribed_ = false;
};

}  // namespace sales
