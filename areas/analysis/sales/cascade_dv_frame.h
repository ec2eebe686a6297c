#pragma once
// The two-page criteria screen of the shipments and sales-order invoices views: the first page narrows the orders
// (date, SO type, customer type, customer and the view's own last group), the second, for the detail only, the lines
// (item category, line types, items, descriptors). Every check list offers only what the choices above it still allow
// and is filled again when the user leaves a group; a "Some" choice goes into SQL as a list of literals. Also the
// criteria classes and pop-downs both views declare under the same names, which differ only in the tables a view's
// lists draw from.
#include <memory>
#include <string>
#include <vector>

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace analysis::cascade_dv {

// The screen's groups, each by its controls: what a list's criteria read when they build their text.
struct TCascadeRefs {
  coreui::TDVCritControls Date, SOType, CustType, Customer, Last, ItemCat;
};

// How far down the groups a list reads.
enum TCascadeLevel { clCustType, clCustomer, clLast, clItemCat };

// The tables and columns a view's lists draw from.
class TCascadeSource {
 public:
  virtual ~TCascadeSource() = default;
  // The date column of the first-page lists and of the line lists.
  virtual std::string HeadDateColumn() const = 0;
  virtual std::string LineDateColumn() const = 0;
  // The date columns are DATEs, which take a date literal only.
  virtual bool DateOnly() const { return false; }
  virtual std::string CustomerColumn() const = 0;
  virtual std::string LastColumn() const = 0;
  // The parameter of the last group's One value in plain lists.
  virtual std::string LastParam() const = 0;
  // The alias of the order or invoice lines: its LINETYPE and TYPES columns.
  virtual std::string LineAlias() const = 0;
  // The category column of item ("I") or descriptor ("D") lists.
  virtual std::string CategoryColumn(const std::string& refAlias) const = 0;
  // FROM CUST C and the joins to the dated rows.
  virtual void AddCustomerFrom(core::TSelectBuilder& b, const TCascadeRefs& refs) const = 0;
  // The joins from an item or descriptor (refAlias, refColumn its code) to the dated lines; lookups may join the
  // category table besides (forLookup), the category list does not.
  virtual void AddLineJoins(core::TSelectBuilder& b, const TCascadeRefs& refs, const std::string& refColumn,
                            const std::string& refAlias, bool forLookup) const = 0;
};

bool SOTypeAll(const TCascadeRefs& refs);
// JOBTYPE jt joined to the orders j while SO type stands at All.
void AddSOTypeJoin(core::TSelectBuilder& b, const TCascadeRefs& refs);
// The group conditions as literals: the date on dateColumn, SO type, customer type, customer, then (as far as upTo) the
// last group and the item category on categoryColumn.
void AddCascadeWhere(core::TSelectBuilder& b, const TCascadeSource& source, const TCascadeRefs& refs,
                     const std::string& dateColumn, TCascadeLevel upTo, const std::string& categoryColumn = {});
// The same in the parameter form of the plain lists, the values going into params: the date on dateColumn as
// INVDATEFROM and INVDATETO, the customer One as CUSTNAME, the last group's One as the source's parameter.
void AddCascadeParamWhere(core::TSelectBuilder& b, const TCascadeSource& source, const TCascadeRefs& refs,
                          core::TSqlParams& params, const std::string& dateColumn, TCascadeLevel upTo);
// head, the ticked entries each as a literal, then ")"; no entry gives a list that matches nothing.
std::string GetQuotedCheckedList(const std::string& head, const coreui::TDVCritControls& controls);
// The date as literals: column = From for One, column >= From and column <= Thru for Range; dateOnly writes the
// days without a time, as a DATE column takes them.
void AddDateLiteralWhere(core::TSelectBuilder& b, const coreui::TDVCritControls& date, const std::string& column,
                         bool dateOnly = false);
// The same as the parameters INVDATEFROM and INVDATETO, and their values.
void AddDateParamWhere(core::TSelectBuilder& b, const coreui::TDVCritControls& date, const std::string& column);
void AddDateParams(core::TSqlParams& params, const coreui::TDVCritControls& date);
void SetDateParams(coreui::TDVSQL& sql, const coreui::TDVCritControls& date);

// Criteria that carry the screen's groups and the view's tables into every copy.
template <class Self, class Base>
class TCascadeCritOf : public coreui::TLookupCriteriaOf<Self, Base> {
 public:
  TCascadeRefs Refs;
  const TCascadeSource* Source = nullptr;
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    Base::AssignTo(dest);
    if (auto* d = dynamic_cast<TCascadeCritOf*>(&dest); d && d != this) {
      d->Refs = Refs;
      d->Source = Source;
    }
  }
};

// Customers of the dated rows.
template <class Self>
class TCustInvCritOf : public TCascadeCritOf<Self, coreui::TLookupCriteria> {
 public:
  void DefineColumns() override {
    this->AddColumn("CUSTNAME", "Customer Name");
    this->AddColumn("TRADINGNAME", "Trading Name");
  }
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override {
    Build(true);
    sql = this->Builder().GetSQL();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    coreui::BuildDistinctKeyCount(this->Builder(), "C.CUSTNAME", key,
                                  [this] { this->Source->AddCustomerFrom(this->Builder(), this->Refs); });
    sql = this->Builder().GetSQL();
  }

 private:
  void Build(bool count) {
    auto& b = this->Builder();
    coreui::BuildDistinctCodeList(
        b, count, "C.CUSTNAME", "C.TRADINGNAME", [this, &b] { this->Source->AddCustomerFrom(b, this->Refs); },
        [this, &b] {
          AddCascadeWhere(b, *this->Source, this->Refs, this->Source->HeadDateColumn(), clCustType);
          coreui::AddCodeSearchWhere(b, *this, "C.CUSTNAME", "C.TRADINGNAME");
        });
  }
};

// Active stock items that are not custom-made, on the dated lines.
template <class Self>
class TItemInvCritOf : public TCascadeCritOf<Self, coreui::TItemLookCrit> {
 public:
  void AddFrom() override {
    coreui::TItemLookCrit::AddFrom();
    this->Source->AddLineJoins(this->Builder(), this->Refs, "I.ITEMCODE", "I", true);
  }
  void AddWhere() override {
    auto& b = this->Builder();
    b.SetWhereText({});
    b.AddWhere(this->Source->LineAlias() + ".linetype = 'Stock'");
    AddCascadeWhere(b, *this->Source, this->Refs, this->Source->LineDateColumn(), clItemCat,
                    this->Source->CategoryColumn("I"));
    if (this->Mode == coreui::TLookupCriteria::smContains)
      this->AddFilterWhere();
    else
      this->AddKeyWhere();
  }
  // Keeps the group conditions, which the item look-up's own key search would clear.
  void AddKeyWhere() override {
    this->Builder().AddWhere(coreui::BeginsWithCondition("I.ITEMCODE_UPPER", this->GetKeyText(), false));
    this->AddExclusions();
  }
  void BuildListCountSql(std::string& sql) override {
    this->BuildListSql();
    sql = DistinctCount();
  }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = this->Builder();
    b.Clear();
    AddFrom();
    b.AddWhere("I.ITEMCODE_UPPER = " + core::SqlStr(this->NormaliseCase(key)));
    this->AddExclusions();
    sql = DistinctCount();
  }

 protected:
  void AddSelectFields() override {
    this->Builder().Distinct = true;
    coreui::TItemLookCrit::AddSelectFields();
  }

 private:
  std::string DistinctCount() { return coreui::DistinctCountSql(this->Builder(), "I.ITEMCODE"); }
};

// Descriptors on the dated lines other than shipping charges.
template <class Self>
class TDescInvCritOf : public TCascadeCritOf<Self, coreui::TDescriptorCrit> {
 public:
  void AddFrom() override {
    coreui::TDescriptorCrit::AddFrom();
    this->Source->AddLineJoins(this->Builder(), this->Refs, "D.ID", "D", true);
  }
  void AddWhere() override {
    coreui::TDescriptorCrit::AddWhere();
    auto& b = this->Builder();
    b.AddWhere(this->Source->LineAlias() + ".linetype = 'Descriptor'");
    b.AddWhere(this->Source->LineAlias() + ".types <> 'SHIP'");
    AddCascadeWhere(b, *this->Source, this->Refs, this->Source->LineDateColumn(), clItemCat,
                    this->Source->CategoryColumn("D"));
  }
  void BuildListSql() override {
    coreui::TDescriptorCrit::BuildListSql();
    this->Builder().Distinct = true;
  }
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildListCountSql(std::string& sql) override {
    BuildListSql();
    sql = DistinctCount();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = this->Builder();
    b.Clear();
    AddFrom();
    b.SetWhereText({});
    b.AddWhere("UPPER(D.ID) = " + core::SqlStr(this->NormaliseCase(key)));
    this->AddKitSetCondition();
    sql = DistinctCount();
  }

 private:
  std::string DistinctCount() { return coreui::DistinctCountSql(this->Builder(), "d.id"); }
};

// The three criteria over one view's tables, given by the function that returns them.
template <const TCascadeSource& (*Tables)()>
class TCustInvCritFor : public TCustInvCritOf<TCustInvCritFor<Tables>> {
 public:
  TCustInvCritFor() { this->Source = &Tables(); }
};
template <const TCascadeSource& (*Tables)()>
class TItemInvCritFor : public TItemInvCritOf<TItemInvCritFor<Tables>> {
 public:
  TItemInvCritFor() { this->Source = &Tables(); }
};
template <const TCascadeSource& (*Tables)()>
class TDescInvCritFor : public TDescInvCritOf<TDescInvCritFor<Tables>> {
 public:
  TDescInvCritFor() { this->Source = &Tables(); }
};

// A pop-up handing the screen's groups to every criteria object it makes, and to its current criteria before each
// search.
template <class Crit, class Base>
class TCascadeLook : public Base {
 public:
  using Base::Base;
  void SetDateGroup(const coreui::TDVCritControls& c) { refs_.Date = c; }
  void SetOrderTypeGroup(const coreui::TDVCritControls& c) { refs_.SOType = c; }
  void SetCustTypeGroup(const coreui::TDVCritControls& c) { refs_.CustType = c; }
  void SetCustomerGroup(const coreui::TDVCritControls& c) { refs_.Customer = c; }
  // The shipment or commission-code group.
  void SetLastGroup(const coreui::TDVCritControls& c) { refs_.Last = c; }
  void SetItemCatGroup(const coreui::TDVCritControls& c) { refs_.ItemCat = c; }
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    auto c = coreui::NewCriteria<Crit>();
    c->Refs = refs_;
    return c;
  }
  void CopyFlagsTo(coreui::TLookupCriteria& criteria) const override {
    Base::CopyFlagsTo(criteria);
    if (auto* c = dynamic_cast<Crit*>(&criteria)) c->Refs = refs_;
  }

 private:
  TCascadeRefs refs_;
};

}  // namespace analysis::cascade_dv

namespace analysis {

// What differs between the two screens' groups.
struct TCascadeLayout {
  std::string Caption, FormName;
  bool DateAll = false;  // the date group offers All
  std::string DateCaption, DateName,
      FromWord;  // group title, name in messages, From label
  std::string LastKey, LastCaption,
      LastName;  // control stem ("Shipment"), title, name in messages
};

class TfrmCascadeDVFrame : public coreui::TVyxForm {
 public:
  ~TfrmCascadeDVFrame() override;

  void OnCtrlClick() { UpdateControls(); }
  void btnNextClick();
  void btnBackClick();
  void btnViewClick();
  void btnResetClick() { SetDefaults(); }
  void btnCloseClick() { Close(); }

  virtual void SetDefaults();
  virtual void UpdateControls();
  // Every check of the page shown; the last failure speaks.
  bool ValidateCriteria();
  // While a group's exit runs: the control taking the focus, whose group is not checked yet.
  const ui::TControl* entering_ = nullptr;
  bool OnFirstPage() const { return pcMain->ActivePage() == tsFirst; }

  // The refill steps, in cascade order; each checks first and stops the chain when a check fails.
  virtual void LoadOrderTypes() = 0;
  virtual void LoadCustomerTypes() = 0;
  void LoadCustomers();
  virtual void LoadLastGroup() = 0;
  // The categories of the stock and the descriptor lines, a category of both listed as the view's union says.
  virtual void LoadItemCategories();
  // The category list's statement and its values.
  std::string ItemCategoriesSql(core::TSqlParams& params) const;
  void LoadItems();
  void LoadDescriptors();

  ui::TPageControl* pcMain = nullptr;
  ui::TTabSheet *tsFirst = nullptr, *tsSecond = nullptr;
  ui::TGroupBox* GroupBox6 = nullptr;
  ui::TRadioButton *rbSummary = nullptr, *rbDetail = nullptr;
  coreui::TDVDateGroup InvDate;
  coreui::TDVValueGroup SOType, CustType, Customer, Last, ItemCat, Item, Desc;
  ui::TGroupBox* GroupBox5 = nullptr;
  ui::TCheckBox *chkItem = nullptr, *chkDesc = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TButton *btnReset = nullptr, *btnClose = nullptr, *btnBack = nullptr, *btnNext = nullptr, *btnView = nullptr;
  ui::TPanel* pnlProgress = nullptr;
  ui::TLabel *lblProgress1 = nullptr, *lblProgress2 = nullptr;
  // The eight group records.
  coreui::TDVCritControls DateRec, SOTypeRec, CustTypeRec, CustomerRec, LastRec, ItemCatRec, ItemRec, DescRec;
  coreui::TFrmPopDrpSQLLookup *CustLookup = nullptr, *LastLookup = nullptr, *ItemLookup = nullptr,
                              *DescLookup = nullptr;

 protected:
  explicit TfrmCascadeDVFrame(ui::TComponent* owner, TCascadeLayout layout);
  // Once the derived screen has made its look-ups: defaults and the first-page lists.
  void Start();
  // A further line-type box in GroupBox5, at its slot (2 and 3 after Item and Descriptor).
  ui::TCheckBox* AddLineTypeBox(const std::string& name, const std::string& caption, int slot);
  virtual void ResetLineTypes() {}
  virtual bool AnyLineType() const { return chkItem->Checked() || chkDesc->Checked(); }
  // Runs at Next before the second-page lists are filled.
  virtual void PrepareSecondPage() {}
  virtual void ShowView(bool summary) = 0;
  virtual const cascade_dv::TCascadeSource& Source() const = 0;
  // " UNION ALL " keeps a category used by both kinds of line twice.
  virtual std::string CategoryUnion() const { return " UNION ALL "; }
  // The refs every list reads.
  cascade_dv::TCascadeRefs Refs() const;
  // The group records every pop-up of this screen is handed.
  template <class L>
  void HandGroups(L* lookup) {
    lookup->SetDateGroup(DateRec);
    lookup->SetOrderTypeGroup(SOTypeRec);
    lookup->SetCustTypeGroup(CustTypeRec);
    lookup->SetCustomerGroup(CustomerRec);
    lookup->SetLastGroup(LastRec);
    lookup->SetItemCatGroup(ItemCatRec);
  }

  // The view queries' terms of the customer, the last group and their One parameters, on the columns given.
  void AddViewGroupsWhere(coreui::TDVSQL& sql, const std::string& customerColumn, const std::string& lastColumn,
                          const std::string& lastParam);
  void SetViewGroupParams(coreui::TDVSQL& sql, const std::string& lastParam);
  // The detail's line-type term over the lines (lineAlias), items (itemAlias) and descriptors (descAlias), the
  // view's further line-type parts after them, and its ITEMCODE and DESCID values.
  void AddLineTypeWhere(coreui::TDVSQL& sql, const std::string& lineAlias, const std::string& itemAlias,
                        const std::string& descAlias, const std::vector<std::string>& moreParts);
  void SetLineTypeParams(coreui::TDVSQL& sql);

  TCascadeLayout Layout;

 private:
  enum TStep { stOrderTypes, stCustTypes, stCustomers, stLast, stItemCats, stItems, stDescs };
  // The refill steps from the given one to the end of its page.
  void Cascade(TStep from);
};

}  // namespace analysis
