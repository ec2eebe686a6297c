#pragma once
// The criteria screens of the sales-order data views: the SQL expressions their statements share, the date
// group checks and parameters, and the frame of the open-orders and bookings screens (required date, report
// type, order type, customer, order number and order date groups, the order-number list that follows the
// customer choice, and the TEMPDATA lists of one view).
#include <string>

#include "areas/analysis/operations/dv_criteria.h"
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

// The line amounts with null as 0, the discounts, profit, margin and markup of a JOBDETL d line.
void AddLineMoneyColumns(core::TSelectBuilder& b, bool withCosts);
// ADFIELD1..6 and ADDATE1..6 of alias, each under prefix + its name (no alias when prefix is empty).
void AddUserColumns(core::TSelectBuilder& b, const std::string& alias, const std::string& prefix);
// The order columns of a summary: the open-order view adds the line counts, the earliest required date
// and the last pick, the bookings view the bill-to trading name; the t totals of either procedure.
void AddOrderColumns(core::TSelectBuilder& b, bool open);
// The columns of a detail, one row per line: the open-order view adds the remaining quantity and value and
// the stock on hand, the bookings view the bill-to customer and the customer's state, country and creation
// date.
void AddLineColumns(core::TSelectBuilder& b, bool open);
// The orders j of the sold-to customers c (and of the bill-to customers c2), their lines d with their item
// i, descriptor s, and the creating user u.
void AddLineFrom(core::TSelectBuilder& b, bool billTo);
// The two conditions that leave shipping lines out.
void AddNoShippingWhere(core::TSelectBuilder& b);

// "One": column = :one; "Range": column >= :from and column <= :to; nothing under "All".
void AddDateWhere(core::TSelectBuilder& b, const TDVDateGroup& date, const std::string& column,
                  const std::string& one, const std::string& from, const std::string& to);
// The same parameters as dates, set after every clause is in place.
void SetDateParams(coreui::TDVSQL& sql, const TDVDateGroup& date, const std::string& one, const std::string& from,
                   const std::string& to);
// The checks of a date group named name, first failure as an error box; true when they pass.
bool CheckDateGroup(const TDVDateGroup& date, const std::string& name);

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
  void LoadOrderNumbers();
  std::string GetCustomerChoice() const;
  virtual bool ValidateCriteria();
  virtual void BuildSummaryQuery(coreui::TDVSQL& sql) = 0;
  virtual void BuildDetailQuery(coreui::TDVSQL& sql) = 0;

  ui::TLabel* lblRequiredDate = nullptr;
  TDVDateGroup RequiredDate, SODate;
  ui::TRadioButton *rbHeader = nullptr, *rbDetail = nullptr;
  TDVValueGroup SOType, Customer, SONumber;
  TDVButtons Buttons;
  coreui::TFrmPopDrpCustLook* CustLookup = nullptr;
  TDVSessionList Sessions;
  // How often the order-number list was read; a test sees whether leaving the customer group reloaded it.
  int OrderNumberLoads = 0;

 protected:
  // Builds the shared groups; a screen's own groups go below the date groups in the left column.
  TfrmSalesOrderDVFrame(ui::TComponent* owner, const std::string& name, const std::string& caption);
  // The screen's controls are complete: fill the lists, bind the lookup, set the defaults.
  void FormCreate();
  virtual coreui::TDVDefKind SummaryDef() const = 0;
  virtual coreui::TDVDefKind DetailDef() const = 0;
  // The type, customer (on customerColumn) and number conditions, then the required date on column.
  void AddGroupWhere(coreui::TDVSQL& sql, const std::string& customerColumn, const std::string& requiredColumn,
                     const std::string& reqOne, const std::string& reqFrom, const std::string& reqTo);
  void SetGroupParams(coreui::TDVSQL& sql, const std::string& reqOne, const std::string& reqFrom,
                      const std::string& reqTo);
  // The order of a summary or a detail, then the parameters of the date groups.
  void FinishOrderQuery(coreui::TDVSQL& sql);
  void FinishLineQuery(coreui::TDVSQL& sql);
  // The customer Some choice under a new number of sessions.
  std::string CustomerCondition(const std::string& column, TDVSessionList& sessions);

 private:
  std::string customerChoice_;
};

}  // namespace analysis
