#pragma once
// The criteria screen the customer and supplier ageing views share: an as-of date, all parties or one, ageing
// by invoice or due date, the three ageing periods, summary or detail, and for detail by due date past-due
// invoices only from a minimum of days. View opens one of five definitions over the ageing procedure; each
// area's screen gives its procedure, names and the two statements.
#include <memory>
#include <string>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// What tells the customers' ageing from the suppliers'.
struct TAgingParty {
  std::string Word;        // "Customer": the group's caption and the messages
  std::string Stem;        // "Cust": the stem of the group's control names
  std::string Edit;        // the name of the one-party edit
  std::string Table;       // the party table, which a typed party is checked against
  std::string Column;      // the party's key, in the table and in the procedure's result
  std::string Procedure;   // "AR_AGING_DETAIL"
  std::string PartyParam;  // "THISCUST"
  bool PeriodsShown = true;
  TDVDefKind DetByInvDate, DetByDueDate, DetByDueDatePastDue, SummByInvDate, SummByDueDate;
};

// The parties with open invoices at the as-of date and their open totals, aged by invoice date over 30, 60
// and 90 days; a typed key counts any party of the table.
class TAgingPartyCrit : public TLookupCriteriaOf<TAgingPartyCrit> {
 public:
  const TAgingParty* Party = nullptr;
  base::TDateTime AsOfDate;

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 private:
  void Build(bool count);
};

class TFrmPopDrpAgingPartyLook : public TFrmPopDrpSQLLookup {
 public:
  TFrmPopDrpAgingPartyLook(ui::TComponent* owner, const TAgingParty& party, const ui::TDateTimePicker* asOfDate);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyFlagsTo(TLookupCriteria& criteria) const override;

 private:
  const TAgingParty& party_;
  const ui::TDateTimePicker* asOfDate_;
};

class TfrmAgingDataView : public TVyxForm {
 public:
  ~TfrmAgingDataView() override;

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void ResetCriteria();
  void UpdateVisibility();
  // The first failing check in an error box; true when all pass.
  bool ValidateCriteria();
  // The definition the criteria choose.
  TDVDefKind ChosenView() const;
  bool Detail() const { return rbDetailAging->Checked(); }
  bool ByDueDate() const { return rbAgeDueDate->Checked(); }
  // Past-due only, shown and ticked: the minimum of days applies.
  bool MinimumApplies() const;

  ui::TDateTimePicker* edtAsOfDate;
  ui::TRadioButton *rbPartyAll, *rbPartyOne;
  ui::TButtonEdit* edtParty;
  ui::TRadioButton *rbAgeInvoiceDate, *rbAgeDueDate;
  ui::TCheckBox* chkPastDueOnly;
  ui::TLabel* lblMinPastDueDays;
  ui::TSpinEdit* edtMinPastDueDays;
  ui::TGroupBox* gbAgingPeriods;
  ui::TSpinEdit *edtAgeMax1, *edtAgeMax2, *edtAgeMax3;
  ui::TRadioButton *rbSummaryAging, *rbDetailAging;
  TDVButtons Buttons;
  TFrmPopDrpAgingPartyLook* PartyLookup = nullptr;

 protected:
  TfrmAgingDataView(ui::TComponent* owner, TAgingParty party);
  virtual void BuildDetailQuery(TDVSQL& sql) = 0;
  virtual void BuildSummaryQuery(TDVSQL& sql) = 0;
  // The procedure's columns of a detail view, keyColumn (the invoice's key) first.
  void AddDetailAgingColumns(TDVSQL& sql, const std::string& keyColumn) const;
  // The party, the sums of its buckets and open amounts (nulls as 0), its phone and trading name; grouped.
  void AddSummaryAgingColumns(TDVSQL& sql) const;
  // FROM the procedure aliased A over the view's parameters.
  void AddAgingFrom(TDVSQL& sql) const;
  // While the minimum applies: A.AGE at least that many days.
  void AddMinimumDays(TDVSQL& sql) const;
  // The procedure's parameters and the minimum; set after every clause is in place.
  void SetAgingParams(TDVSQL& sql) const;

  const TAgingParty Party;
};

}  // namespace coreui
