#pragma once
// The edit panel of the current routing stage: in-house times and machine, or the subcontractor's price,
// unit, multiplier and cost, and the notes. Hours per process and processes per hour are kept as one
// value; price × multiplier and the cost follow whichever of them the user changed last.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpSuppLook;
}

namespace bom {

// An edit over one field (or none) with optional buttons, a numeric key filter and a check of the typed text
// before it reaches the field; a check that raises keeps the text and the focus.
class TStageEdit : public ui::TButtonEdit, public ui::TDataAware {
 public:
  explicit TStageEdit(ui::TComponent* owner = nullptr);
  void SetText(const std::string& text) override;
  // Shows a text without editing the field.
  void ShowText(const std::string& text) { SetTextSilently(text); }
  bool NumericKeys = false, AllowNegative = false, DecimalSeparatorOnly = false;
  int MaxDecimals = -1;
  std::function<void(TStageEdit&)> OnValidateText;

 protected:
  bool CanEditNow() override;
  void Change() override;
  void DoEnterDefault() override;
  void DoExitDefault() override;
  void KeyPress(char32_t& key) override;
  void LoadField();
};

struct TRegStrPnl {
  ui::TPanel* Panel = nullptr;
  ui::TLabel* Label = nullptr;
  ui::TControl* Edit = nullptr;
  std::string FieldName;
};
using TRegStrPnls = std::vector<TRegStrPnl>;

class TFraStageDetails : public ui::TPanel {
 public:
  explicit TFraStageDetails(ui::TComponent* owner = nullptr);
  ~TFraStageDetails() override;
  void AfterConstruction() override;

  db::TDataSource dSrcStage;
  db::TMemData mdHoursType;
  db::TDataSource dsHoursType;
  ui::TPanel *pnlWrkCnt, *pnlSubCon, *pnlStageNotes;
  TStageEdit *edtSETUPHOURS, *edtPARTSHOUR, *edtHoursProcess, *edtUTILIZATION, *edtQTYDAYS;
  ui::TDBLookupComboBox* cbxBACKFLUSH;
  ui::TDBComboBox* cbxMACHINESID;
  TStageEdit *edtSUPPNAME, *edtSUPPPRICE, *edtSUPPUOM, *edtSUPPMULTIPLIER, *edtCOST, *edtLEADTIME;
  ui::TDBMemo* memTravNote;

  void SetStageDataSet(db::TDataSet* dataSet);
  db::TDataSet* StageDataSet() const { return dSrcStage.DataSet(); }
  void SetEditable(bool editable);
  void AddAlwaysReadOnlyField(const std::string& fieldName);
  void SetControlEditable(ui::TControl* control, bool editable);
  const TRegStrPnls& RegisteredPanels() const { return panels_; }
  const TRegStrPnl* FindPanel(const std::string& fieldName) const;
  // The height that shows every field of the tallest column, one edit's height a row.
  int FieldsHeight() const;
  const base::TStringList& MachineList() const { return machines_; }
  coreui::TFrmPopDrpSuppLook* SupplierLookup() const { return suppLookup_; }

  virtual void InitControls();
  virtual void SetSubcontractMode(bool subcontract);
  virtual void StageChanged();
  virtual void ApplyFormats();
  virtual std::string GetStageUM();

  // The buttons and the hours edit, as the user works them.
  void edtHoursProcessButtonClick();
  void edtSETUPHOURSButtonClick();
  void edtSUPPMULTIPLIERButtonClick();

 protected:
  enum TLastEdit { leNone, lePrice, leMultiplier, leCost };
  ui::TPanel* AddFieldPanel(ui::TWinControl* parent, const std::string& name, ui::TControl* edit,
                            ui::TAlignment labelAlignment, const std::string& designedCaption);
  void RegisterField(const std::string& fieldName, ui::TControl* edit);
  void FitLabels(const ui::TControl* column);
  static void PlaceBelowRows(ui::TControl* row);
  TStageEdit* NewEdit(ui::TWinControl* parent, const std::string& fieldName, bool withButton);
  bool IsSubcontract();
  void LoadMachines();
  void ShowHoursPerProcess();
  void HoursPerProcessEntered();
  void SetPartsHourFromHours(double hours);
  void ReconcileSubcontract();
  db::TDataSet& EditableStage();

  TRegStrPnls panels_;
  base::TStringList alwaysReadOnly_;
  base::TStringList machines_;
  TLastEdit lastEdit_ = leNone;
  bool formatsApplied_ = false, changing_ = false;
  coreui::TFrmPopDrpSuppLook* suppLookup_ = nullptr;
};

// Under the routing grid of the BOM editor: the revision's unit and the stage's PO notes as well.
class TFraStageDtlsBom : public TFraStageDetails {
 public:
  explicit TFraStageDtlsBom(ui::TComponent* owner = nullptr);
  db::TDataSource dSrcUM;
  TStageEdit* edtUM;
  ui::TDBMemo* memStagePoNote;
  ui::TPanel* pnlPONOTES;
  ui::TSplitter* splStagePoNote;

  void SetDataSets(db::TDataSet* stages, db::TDataSet* revisions);
  void InitControls() override;
  void SetSubcontractMode(bool subcontract) override;
  std::string GetStageUM() override;
};

struct TStagePoLine {
  int LineNo = 0;
  std::string Supplier, Uom;
  double UnitCost = 0;
};

// On the job screens: the purchase-order line of a subcontract stage, as the host screen supplies it.
class TFraStageDtlsJob : public TFraStageDetails {
 public:
  explicit TFraStageDtlsJob(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlPoLine;
  ui::TEdit *edtLkUpSortNo, *edtLkUpSupp, *edtLkUpUom;
  ui::TCurrencyEdit* edtLkUpUnitCost;
  std::function<bool(TFraStageDtlsJob&, TStagePoLine&)> OnGetPoLine;
  std::function<bool(TFraStageDtlsJob&)> OnHasLabour;

  void StageChanged() override;
  void ApplyFormats() override;
  std::string GetStageUM() override;
  double GetPoLineUnitCost() const { return edtLkUpUnitCost->Value(); }
  bool CanChangeHoursType();
  void SetHoursTypeEditable(bool editable) { SetControlEditable(cbxBACKFLUSH, editable); }
};

}  // namespace bom
