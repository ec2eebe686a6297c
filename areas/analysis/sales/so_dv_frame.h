#pragma once
// The criteria screens of the sales-order data views: the SQL expressions their statements share, the date
// group checks and parameters, and the frame of the open-orders and bookings screens (required date, report
// type, order type, customer, order number and order date groups, the order-number list that follows the
// customer choice, and the TEMPDATA lists of one view).
#include <string>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis::so_dv {

// Select expressions under their result names.
extern const char* const kSOSource;
extern const char* const kLastFirst;
extern const char* const kBillTradingName;
extern const char* const kCustomerType;
extern const char* const kRefIdDescript;
extern const char* const kCategory;
// The condition of the sales-order job types.
extern const char* const kSalesOrderTypes;

// The views the frame serves; their statements differ in a few columns.
enum class TSOView { Open, Bookings, Quotes };
// A quote's state: "Converted" once an order, else "Open" while QUOTED and "Closed No Action" otherwise.
extern const char* const kQuoteStatus;

// The line amounts with null as 0, the discounts, profit, margin and markup of a JOBDETL d line.
void AddLineMoneyColumns(core::TSelectBuilder& b, bool withCosts);
// ADFIELD1..6 and ADDATE1..6 of alias, each under prefix + its name (no alias when prefix is empty).
void AddUserColumns(core::TSelectBuilder& b, const std::string& alias, const std::string& prefix);
// The order columns of a summary: the open-order view adds the line counts, the earliest required date
// and the last pick, the bookings and quotes views the bill-to trading name, the quotes view its quote dates
// and status in place of the order date and source; the t totals of either procedure.
void AddOrderColumns(core::TSelectBuilder& b, TSOView view);
// The columns of a detail, one row per line: the open-order view adds the remaining quantity and value and
// the stock on hand, the bookings and quotes views the bill-to customer and the customer's state, country and
// creation date, the quotes view its quote dates, status and line total.
void AddLineColumns(core::TSelectBuilder& b, TSOView view);
// The orders j of the sold-to customers c (and of the bill-to customers c2), their lines d with their item
// i, descriptor s, and the creating user u.
void AddLineFrom(core::TSelectBuilder& b, bool billTo);
// The two conditions that leave shipping lines out.
void AddNoShippingWhere(core::TSelectBuilder& b);

// "One": column = :one; "Range": column >= :from and column <= :to; nothing under "All".
void AddDateWhere(core::TSelectBuilder& b, const coreui::TDVDateGroup& date, const std::string& column,
                  const std::string& one, const std::string& from, const std::string& to);
// The same parameters as dates, set after every clause is in place.
void SetDateParams(coreui::TDVSQL& sql, const coreui::TDVDateGroup& date, const std::string& one,
                   const std::string& from, const std::string& to);
// A group box of the left column and a check box in it, as the screens' own groups have them.
ui::TGroupBox* FrameGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                          const std::string& caption, int top, int height);
ui::TCheckBox* FrameBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top);
// The checks of a date group named name, first failure as an error box; true when they pass.
bool CheckDateGroup(const coreui::TDVDateGroup& date, const std::string& name);

}  // namespace analysis::so_dv

namespace analysis {

class TfrmSalesOrderDVFrame : public coreui::TVyxForm {
 public:
  ~TfrmSalesOrderDVFrame() override;

  void btnViewClick();
  void btnResetClick();
  void btnCloseClick() { Close(); }
  void RadioButtonClick() { UpdateControls(); }
  void gbCustomerEnter();
  void gbCustomerExit();

  virtual void SetDefaults();
  virtual void UpdateControls();
  void LoadOrderTypes();
  void LoadCustomers();
  // The orders (or quotes) the number list offers, of the chosen customers; none without a condition.
  void LoadOrderNumbers();
  std::string GetCustomerChoice() const;
  virtual bool ValidateCriteria();
  virtual void BuildSummaryQuery(coreui::TDVSQL& sql) = 0;
  virtual void BuildDetailQuery(coreui::TDVSQL& sql) = 0;

  // The groups' parent: the form, or a scroll box at its left.
  ui::TScrollBox* sbGroups = nullptr;
  ui::TLabel* lblRequiredDate = nullptr;
  coreui::TDVDateGroup RequiredDate, SODate;
  ui::TRadioButton *rbHeader = nullptr, *rbDetail = nullptr;
  coreui::TDVValueGroup SOType, Customer, SONumber;
  coreui::TDVButtons Buttons;
  coreui::TFrmPopDrpCustLook* CustLookup = nullptr;
  coreui::TDVSessionList Sessions;
  // How often the order-number list was read; a test sees whether leaving the customer group reloaded it.
  int OrderNumberLoads = 0;

 protected:
  // Builds the shared groups; a screen's own groups go below the date groups in the left column, in the
  // scroll box when scrolled. word ("SO", "Quote") names the type, number and date groups and their checks.
  TfrmSalesOrderDVFrame(ui::TComponent* owner, const std::string& name, const std::string& caption,
                        bool scrolled = false, const std::string& word = "SO");
  ui::TWinControl* GroupParent();
  // The screen's controls are complete: fill the lists, bind the lookup, set the defaults.
  void FormCreate();
  // Opens the grid screen with the chosen report type's definition and statement.
  virtual void ShowView();
  virtual coreui::TDVDefKind SummaryDef() const { return {}; }
  virtual coreui::TDVDefKind DetailDef() const { return {}; }
  // Which orders the number list offers, on JOBS j; empty: none at all.
  virtual std::string OrderNumberCondition() const;
  // The type list as Some with Include and only the active sales-order types ticked.
  void TickActiveOrderTypes();
  // The type, customer (on customerColumn) and number conditions, then the required date on column.
  void AddGroupWhere(coreui::TDVSQL& sql, const std::string& customerColumn, const std::string& requiredColumn,
                     const std::string& reqOne, const std::string& reqFrom, const std::string& reqTo);
  void SetGroupParams(coreui::TDVSQL& sql, const std::string& reqOne, const std::string& reqFrom,
                      const std::string& reqTo);
  // The order of a summary or a detail, then the parameters of the date groups.
  void FinishOrderQuery(coreui::TDVSQL& sql);
  void FinishLineQuery(coreui::TDVSQL& sql);
  // The customer Some choice under a new number of sessions.
  std::string CustomerCondition(const std::string& column, coreui::TDVSessionList& sessions);

  const std::string Word;
  // The column the order date group filters.
  std::string OrderDateColumn = "j.JOBS_SALES_ORDER_DATE";
  bool DisableViewWhileOpen = false;

 private:
  std::string customerChoice_;
};

}  // namespace analysis
