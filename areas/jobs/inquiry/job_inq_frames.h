/*
 * Pairs grid frames with criteria classes: the criteria puts together the SQL and defines the
 * columns, while the frame adds the title, the inquiry page, the buttons and the cell drawing. A
 * frame picks its query by overriding CreateCriteria, and the job number and other keys live in
 * the criteria, where the frame's setters write them. Those setters reach the criteria with
 * unchecked static casts, so a CreateCriteria override must return the type that the inherited
 * setters cast to, or one derived from it. Both hierarchies run in parallel, from one job's rows
 * down to one line and its transactions. At the end, a template hangs a transaction or labour
 * frame below a master frame, and MasterScrolled lets that lower frame react to the master.
 */
#pragma once
// The job inquiry grid frames: small SQL grids that each show one aspect of one make job (routing sequences
// with completions and hours, labour postings, job lines with issue progress, outputs with receipt progress,
// planned against actual costs, the work-in-process balance, the transactions of a line). They sit on the
// pages of the Job Inquiry, drop down under the progress indicators of other job screens, and some carry a
// second frame below that follows their current row.
#include <memory>
#include <string>
#include <vector>

#include "areas/items/chars/char_specs.h"
#include "core/ui/grid/sql_grid.h"
#include "platform/ui/controls/list_controls.h"

namespace jobs {

// ---- criteria ---------------------------------------------------------------------------------------

class TJobNoCriteria : public coreui::TSqlGridCriteria {
 public:
  std::string JobNo;
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  // J.JOBNO and J.JOBSTATS from JOBS J for the job.
  void AddJobSelect();
  // These three are empty by default, so a criteria overrides just the parts it needs;
  // TJobStagesCrit, for one, leaves AddJobWhere alone.
  virtual void AddJobColumns() {}
  virtual void AddJoins() {}
  virtual void AddJobWhere() {}

  // The primary output's job quantity (received quantity with `received`), a zero or missing one as 1.
  std::string PrimaryOutputQtyExpr(bool received) const;
  // Takes and returns SQL text, not numbers: the caller passes column names or whole expressions.
  static std::string VarianceExpr(const std::string& actual, const std::string& estimate);
  // 100 when the estimate is 0 at unit-cost precision.
  static std::string PercentVarianceExpr(const std::string& actual, const std::string& estimate);
  // PrimaryOutputQtyExpr fits as the quantity because it turns a zero into 1: an amount of 50 over
  // a zero quantity then stays 50 rather than dividing by zero.
  static std::string PerUnitExpr(const std::string& amount, const std::string& quantity);
  // The eight cost columns; the unit ones per unit of the primary output unless given.
  void AddCostColumns(const std::string& estimate, const std::string& actual, const std::string& unitEstimate = {},
                      const std::string& unitActual = {});
  void DefineCostColumns(bool footerSums);
  void DefineStockStatusColumn();
};

class TJobStagesCrit : public TJobNoCriteria {
 public:
  void AddJobColumns() override;
  void AddJoins() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

// Keeps the joins and the order of TJobStagesCrit, so an added column has to come from a table
// joined there or from a subquery of its own.
class TJobStagesStatusCrit : public TJobStagesCrit {
 public:
  void AddJobColumns() override;
  void DefineColumns() override;
};

// Changes the row filter alone. Columns come from TJobStagesStatusCrit, so a column added there
// also reaches the hours frame, which runs on this criteria.
class TJobStgsNoSubConCrit : public TJobStagesStatusCrit {
 public:
  void AddJobWhere() override;
};

// Branches off TJobStagesCrit rather than the status criteria, so changes to the status columns do
// not reach the cost grid.
class TJobStagesCostCrit : public TJobStagesCrit {
 public:
  void AddJobColumns() override;
  void AddJoins() override;
  void AddJobWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TJobLaborCrit : public TJobNoCriteria {
 public:
  // Stays 0 until TJobLaborFrm::SetRefNo writes it. That setter stores the value and does nothing
  // more, so rows already loaded do not change until the query runs again.
  double RefNo = 0;
  void AddJobColumns() override;
  void AddJoins() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

// Root of the input, output and single-line criteria. A change to its joins or order reaches the
// subclasses that do not override them: the input criteria, for example, take their order from
// here.
class TJobLnsCrit : public TJobNoCriteria {
 public:
  void AddJobColumns() override;
  void AddJoins() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TJobInputsCrit : public TJobLnsCrit {
 public:
  void AddJoins() override;
  void DefineColumns() override;
};

class TJobInputsStatusCrit : public TJobInputsCrit {
 public:
  void AddJobColumns() override;
  // An override replaces the inherited method, so the joins of TJobInputsCrit, and through it
  // those of TJobLnsCrit, take part only while each body calls its parent's.
  void AddJoins() override;
  void DefineColumns() override;
};

class TJobInptsSubConStsCrit : public TJobInputsStatusCrit {
 public:
  // The flag has no setter, so a criteria object keeps its mode for life. Frames choose it in
  // CreateCriteria: TJobInptsNoSubConStsFrm passes false, and TJobInptsSubConEligStsFrm gets true
  // through TJobInptsSubConEligStsCrit.
  explicit TJobInptsSubConStsCrit(bool eligible = false) : eligible_(eligible) {}
  void AddJobWhere() override;
  void DefineColumns() override;
  bool Eligible() const { return eligible_; }

 private:
  bool eligible_;
};

// Adds nothing but the fixed true flag, which gives that mode a default-constructible type of its
// own.
class TJobInptsSubConEligStsCrit : public TJobInptsSubConStsCrit {
 public:
  TJobInptsSubConEligStsCrit() : TJobInptsSubConStsCrit(true) {}
};

class TJobInputsCostsCrit : public TJobInputsCrit {
 public:
  void AddJobColumns() override;
  void DefineColumns() override;
};

class TJobOutputsCrit : public TJobLnsCrit {
 public:
  void AddJobColumns() override;
  void AddJoins() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TJobOutputsStatusCrit : public TJobOutputsCrit {
 public:
  void AddJobColumns() override;
  void DefineColumns() override;
};

// Adds columns to the output query and leaves its joins and order as they are, so the balance
// lists its rows in the same order as the outputs grid.
class TJobWipBalanceCrit : public TJobOutputsCrit {
 public:
  void AddJobColumns() override;
  void DefineColumns() override;
};

class TJobOutputsCostsCrit : public TJobOutputsCrit {
 public:
  void AddJobColumns() override;
  void DefineColumns() override;
};

class TJobCostsSumCrit : public TJobNoCriteria {
 public:
  // Overrides the making of the whole statement, where the sibling criteria fill in its parts. The
  // AddJob hooks and AddJoins matter here only if this body calls them, and the result columns
  // must agree with DefineColumns.
  void GetSQL(std::string& sql) override;
  void DefineColumns() override;
};

class TJobDetailCrit : public TJobLnsCrit {
 public:
  // Key of the one line to show, 0 until it is set. The transaction criteria below inherit both
  // this field and AddJobWhere, so they are tied to the same line without a filter of their own.
  double JobDetNo = 0;
  void AddJobWhere() override;
  void DefineColumns() override;
};

class TJobDtlTransCrit : public TJobDetailCrit {
 public:
  void AddJobColumns() override;
  void AddJoins() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TJobDtlInvTransCrit : public TJobDtlTransCrit {
 public:
  explicit TJobDtlInvTransCrit(bool negate = false) : negate_(negate) {}
  // IsStock and Item describe the line whose transactions are listed. The frame's SetIsStock and
  // SetItem only store them, so they must be set before the query is built to have an effect on
  // it.
  bool IsStock = false;
  std::string Item;
  items::TCharSpecs CharSpecs;
  // Answers true because the column set is not fixed for this grid: it can differ from one line to
  // the next, so columns defined for an earlier line cannot be assumed to fit the current one.
  bool HasDynamicColumns() override { return true; }
  void BuildSelect() override;
  void AddJobColumns() override;
  void AddJoins() override;
  void DefineColumns() override;

 private:
  // True for TJobDtlInvIssTransFrm, which sits below the input grids, and false for
  // TJobDtlInvTransFrm, which sits below the output grids.
  bool negate_;
};

// ---- frames -----------------------------------------------------------------------------------------

// The "Total Costs" / "Unit Costs" switch over a cost frame's grid, with the warning that unit actual costs
// of an unfinished job are not accurate.
class TRadioGroupUnitTotal {
 public:
  // Keeps a reference to the frame, so the frame must outlive this object. TJobCostFrm holds it in
  // a unique_ptr member.
  explicit TRadioGroupUnitTotal(coreui::TFrmSqlGrid& frame);
  // The three controls are plain pointers and this class declares no destructor, so destroying it
  // does not delete them.
  ui::TPanel* Panel;
  ui::TRadioGroup* Group;
  ui::TLabel* Warning;
  // Relies on "Unit Costs" being the second entry of the group: index 1 means unit costs, and any
  // other index, including no selection, counts as total costs. Reordering the entries would swap
  // the two views.
  bool UnitCosts() const { return Group->ItemIndex() == 1; }
  void Apply();

 private:
  coreui::TFrmSqlGrid& frame_;
};

class TJobNoFrm : public coreui::TFrmSqlGrid {
 public:
  using TFrmSqlGrid::TFrmSqlGrid;
  std::string GetJobNo() const;
  void SetJobNo(const std::string& jobNo);
  std::string GetJobStatus();
  // Being pure, it keeps TJobNoFrm, TJobInqryFrm and TJobCostFrm abstract; only frames with a
  // title of their own or an inherited one can be created.
  virtual std::string Title() const = 0;
  // Subclasses inherit the number: TJobStagesStatusFrm answers 1 through TJobStagesFrm, and
  // TJobDetailFrm answers 2 through TJobLnsFrm. A frame that moves to another page must override
  // it.
  virtual int InquiryPage() const { return 0; }
  virtual void DrawCell(ui::TCellDrawInfo& info) {}
  virtual void NodeChanged() {}

  void InitForm() override;
  void DefineButtons() override;
  void ApplyColumns() override;
  void AfterScroll() override;

  // T must be a concrete descendant of TJobNoFrm. The job number is set before the frame drops
  // down, so that the frame knows its job by the time it appears. The returned pointer lets the
  // caller set it up further.
  template <class T>
  static T* ShowDropDownAt(const ui::TRect& rect, const std::string& jobNo) {
    T* frame = ui::Create<T>(nullptr);
    frame->SetJobNo(jobNo);
    frame->DropDownAt(rect, true);
    return frame;
  }
  // Same steps and same order as ShowDropDownAt, but placed by a control instead of a rectangle.
  template <class T>
  static T* ShowDropDownBelow(ui::TControl& button, const std::string& jobNo) {
    T* frame = ui::Create<T>(nullptr);
    frame->SetJobNo(jobNo);
    frame->DropDownUnder(button, true);
    return frame;
  }

 protected:
  // The cast is unchecked: a CreateCriteria override that returns something not derived from
  // TJobNoCriteria would make each use of this undefined behaviour.
  TJobNoCriteria& JobCriteria() const { return static_cast<TJobNoCriteria&>(Criteria()); }
  // Both switches start off and are protected, so a frame class has to turn them on itself.
  bool StockStatusOnStockLinesOnly = false;
  bool StockStatusEnabled = false;
  void DrawStockStatusButton(ui::TCellDrawInfo& info);
};

class TJobInqryFrm : public TJobNoFrm {
 public:
  using TJobNoFrm::TJobNoFrm;
  void DefineButtons() override;
  void OpenJobInquiry();
};

class TJobStagesFrm : public TJobInqryFrm {
 public:
  using TJobInqryFrm::TJobInqryFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobStagesCrit>(); }
  std::string Title() const override { return "Job Routings"; }
  int InquiryPage() const override { return 1; }
};

class TJobStagesStatusFrm : public TJobStagesFrm {
 public:
  using TJobStagesFrm::TJobStagesFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobStagesStatusCrit>();
  }
  std::string Title() const override { return "Job Routings Status"; }
  void DrawCell(ui::TCellDrawInfo& info) override;
  void NodeChanged() override;
};

// Has no CreateCriteria of its own, so it runs the same query as TJobStagesStatusFrm; the
// difference lies in ApplyColumns and DrawCell.
class TJobStagesComplFrm : public TJobStagesStatusFrm {
 public:
  using TJobStagesStatusFrm::TJobStagesStatusFrm;
  std::string Title() const override { return "Job Routing Completions"; }
  void ApplyColumns() override;
  void DrawCell(ui::TCellDrawInfo& info) override;
  // Deliberately empty override: it stops the row-change handling of TJobStagesStatusFrm from
  // running here.
  void NodeChanged() override {}
};

class TJobHoursFrm : public TJobStagesStatusFrm {
 public:
  using TJobStagesStatusFrm::TJobStagesStatusFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobStgsNoSubConCrit>();
  }
  std::string Title() const override { return "Job Routing Hours"; }
  void ApplyColumns() override;
  void DrawCell(ui::TCellDrawInfo& info) override;
  void NodeChanged() override {}
};

class TJobCostFrm : public TJobInqryFrm {
 public:
  using TJobInqryFrm::TJobInqryFrm;
  void CreateGrid() override;
  void ApplyColumns() override;
  // Null until the switch has been created, and still owned by the frame, so callers must not
  // delete it or keep it longer than the frame.
  TRadioGroupUnitTotal* UnitTotal() const { return unitTotal_.get(); }

 private:
  std::unique_ptr<TRadioGroupUnitTotal> unitTotal_;
};

class TJobStagesCostFrm : public TJobCostFrm {
 public:
  using TJobCostFrm::TJobCostFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobStagesCostCrit>(); }
  std::string Title() const override { return "Job Routings"; }
  int InquiryPage() const override { return 7; }
};

class TJobLaborFrm : public TJobInqryFrm {
 public:
  using TJobInqryFrm::TJobInqryFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobLaborCrit>(); }
  std::string Title() const override { return "Job Labor History"; }
  int InquiryPage() const override { return 1; }
  void SetRefNo(double refNo) { static_cast<TJobLaborCrit&>(Criteria()).RefNo = refNo; }
  void DrawCell(ui::TCellDrawInfo& info) override;
  // In TJobStagesStatusSubLaborFrm the master is a routing status frame, not a TJobLnsFrm, so the
  // line getters are not available on it.
  void MasterScrolled(coreui::TFrmSqlGrid* master) override;
};

class TJobLnsFrm : public TJobInqryFrm {
 public:
  using TJobInqryFrm::TJobInqryFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobLnsCrit>(); }
  std::string Title() const override { return "Job Lines"; }
  int InquiryPage() const override { return 2; }
  double GetJobDetNo();
  bool IsStockLine();
  std::string GetRefId();
  void DrawCell(ui::TCellDrawInfo& info) override;
};

class TJobInputsFrm : public TJobLnsFrm {
 public:
  using TJobLnsFrm::TJobLnsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobInputsCrit>(); }
};

class TJobInputsStatusFrm : public TJobInputsFrm {
 public:
  using TJobInputsFrm::TJobInputsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobInputsStatusCrit>();
  }
  std::string Title() const override { return "Job Input Status"; }
  void InitForm() override;
};

class TJobInptsNoSubConStsFrm : public TJobInputsStatusFrm {
 public:
  using TJobInputsStatusFrm::TJobInputsStatusFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobInptsSubConStsCrit>(false);
  }
  std::string Title() const override { return "Job Issues Status"; }
};

class TJobInptsSubConEligStsFrm : public TJobInputsStatusFrm {
 public:
  using TJobInputsStatusFrm::TJobInputsStatusFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobInptsSubConEligStsCrit>();
  }
  std::string Title() const override { return "Subcon Status"; }
  void ApplyColumns() override;
  void DrawCell(ui::TCellDrawInfo& info) override;
  // A click on a non-empty PO number opens the PO line, when the user may open that screen.
  bool ClickPoCell();

 private:
  bool poLink_ = false;
};

// Descends from TJobCostFrm to get the unit/total switch, and therefore lacks GetJobDetNo,
// IsStockLine and GetRefId, although its criteria is built on the job lines.
class TJobInputsCostsFrm : public TJobCostFrm {
 public:
  using TJobCostFrm::TJobCostFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobInputsCostsCrit>(); }
  std::string Title() const override { return "Job Input Costs"; }
  int InquiryPage() const override { return 8; }
  void InitForm() override;
};

class TJobOutputsFrm : public TJobLnsFrm {
 public:
  using TJobLnsFrm::TJobLnsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobOutputsCrit>(); }
  std::string Title() const override { return "Job Outputs"; }
  int InquiryPage() const override { return 4; }
};

class TJobOutputsStatusFrm : public TJobOutputsFrm {
 public:
  using TJobOutputsFrm::TJobOutputsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobOutputsStatusCrit>();
  }
  std::string Title() const override { return "Job Output Status"; }
  void InitForm() override;
};

class TJobWipBalanceFrm : public TJobOutputsFrm {
 public:
  using TJobOutputsFrm::TJobOutputsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobWipBalanceCrit>(); }
  int InquiryPage() const override { return 10; }
};

class TJobOutputsCostsFrm : public TJobCostFrm {
 public:
  using TJobCostFrm::TJobCostFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobOutputsCostsCrit>();
  }
  std::string Title() const override { return "Job Output Costs"; }
  int InquiryPage() const override { return 9; }
  void InitForm() override;
};

class TJobCostsSumFrm : public TJobCostFrm {
 public:
  using TJobCostFrm::TJobCostFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobCostsSumCrit>(); }
  std::string Title() const override { return "Job Costs Summary"; }
  int InquiryPage() const override { return 6; }
};

class TJobDetailFrm : public TJobLnsFrm {
 public:
  using TJobLnsFrm::TJobLnsFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobDetailCrit>(); }
  std::string Title() const override { return "Job Detail"; }
  void MasterScrolled(coreui::TFrmSqlGrid* master) override;
};

// Swaps the query and the title only; following the master's row is left to
// TJobDetailFrm::MasterScrolled.
class TJobDtlTransFrm : public TJobDetailFrm {
 public:
  using TJobDetailFrm::TJobDetailFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TJobDtlTransCrit>(); }
  std::string Title() const override { return "Job Detail Transaction"; }
};

class TJobDtlInvTransFrm : public TJobDtlTransFrm {
 public:
  using TJobDtlTransFrm::TJobDtlTransFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobDtlInvTransCrit>(false);
  }
  std::string Title() const override { return "Job Detail Inventory Transaction"; }
  // Both setters assume the criteria is a TJobDtlInvTransCrit. TJobDtlInvIssTransFrm replaces
  // CreateCriteria but returns the same type, which keeps them valid.
  void SetIsStock(bool isStock) { static_cast<TJobDtlInvTransCrit&>(Criteria()).IsStock = isStock; }
  void SetItem(const std::string& item) { static_cast<TJobDtlInvTransCrit&>(Criteria()).Item = item; }
  void MasterScrolled(coreui::TFrmSqlGrid* master) override;
};

class TJobDtlInvIssTransFrm : public TJobDtlInvTransFrm {
 public:
  using TJobDtlInvTransFrm::TJobDtlInvTransFrm;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TJobDtlInvTransCrit>(true);
  }
};

// The inquiry's frames with a sub-grid that follows their current row.
template <class Base, class Sub>
class TJobSubGridFrm : public Base {
 public:
  using Base::Base;
  // Base::InitForm runs first, so the detail settings made here win over any it makes. The factory
  // captures nothing and gets the master as an argument, so it does not depend on this object. The
  // this-> is required, because names inherited from a template parameter are not found without
  // it.
  void InitForm() override {
    Base::InitForm();
    this->DetailFactory = [](coreui::TFrmSqlGrid& master) { return ui::Create<Sub>(&master); };
    this->DetailCaption = "Transactions";
  }
};

class TJobStagesStatusSubLaborFrm : public TJobSubGridFrm<TJobStagesStatusFrm, TJobLaborFrm> {
 public:
  using TJobSubGridFrm::TJobSubGridFrm;
};
class TJobInputsStatusSubTransFrm : public TJobSubGridFrm<TJobInputsStatusFrm, TJobDtlInvIssTransFrm> {
 public:
  using TJobSubGridFrm::TJobSubGridFrm;
};
class TJobOutputsStatusSubTransFrm : public TJobSubGridFrm<TJobOutputsStatusFrm, TJobDtlInvTransFrm> {
 public:
  using TJobSubGridFrm::TJobSubGridFrm;
};
// The master here is a TJobCostFrm, while for TJobInputsStatusSubTransFrm it is a TJobLnsFrm. The
// same transaction frame serves both, so its MasterScrolled cannot assume that the master has the
// line getters.
class TJobInputsCostsSubTransFrm : public TJobSubGridFrm<TJobInputsCostsFrm, TJobDtlInvIssTransFrm> {
 public:
  using TJobSubGridFrm::TJobSubGridFrm;
};
// As with the input costs, the master is a TJobCostFrm and not a TJobLnsFrm.
class TJobOutputsCostsSubTransFrm : public TJobSubGridFrm<TJobOutputsCostsFrm, TJobDtlInvTransFrm> {
 public:
  using TJobSubGridFrm::TJobSubGridFrm;
};

// The Job Inquiry opening for a frame's "Job Inquiry" button; installed by the inquiry's unit.
using TOpenJobInquiryProc = std::function<void(const std::string& jobNo, int page)>;
// Has to be called before a "Job Inquiry" button can open anything. The page numbers are those of
// InquiryPage, for example 1 for routings and 10 for the work-in-process balance.
void SetOpenJobInquiry(TOpenJobInquiryProc proc);

}  // namespace jobs
