/*
 * Declares an abstract screen with its controls, queries and load cycle, a template that gives
 * each concrete kind its single shared instance, and a small modal grid form. Callers normally
 * enter through ShowWhereUsed, which fetches or creates the instance, loads it and shows it. The
 * base then calls the virtual methods of the kind for SQL text and columns.
 */
#pragma once
// The routing sequences that use a work centre or subcontractor (all its processes or one), leading to the
// BOM editor on a chosen sequence; and a read-only grid over any open query.
#include <memory>
#include <string>

#include "core/data/sql/select_builder.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace bom {

class TFrmWCPrcsWhrUsd : public ui::TForm {
 public:
  explicit TFrmWCPrcsWhrUsd(ui::TComponent* owner = nullptr);
  ~TFrmWCPrcsWhrUsd() override;
  void AfterConstruction() override;

  // Key of the extra list row. No real PROCESS_ID may equal it, because SelectedProcess turns it
  // into an empty string.
  static constexpr const char* kAllProcesses = "<All Processes>";

  // The form owns the controls it creates, so these plain pointers are not deleted here.
  ui::TPanel *pnlWorkCentre, *pnlProcess, *pnlWhereUsed;
  ui::TLabel *lblWorkCentre, *lblProcess, *lblWhereUsed;
  ui::TDBEdit *edtWorkCentre, *edtWorkCentreDescr, *edtProcessDescr;
  ui::TDBCheckBox *chkWorkCentreActive, *chkProcessActive;
  ui::TDBLookupComboBox* cbxProcessID;
  ui::TDBGrid *grdPrcs, *grdWhrUsd;
  ui::TCheckBox* chxDefMethodsOnly;
  ui::TButton *btnDrill, *btnOutput;
  db::TQuery qryWorkCentre, qryProcess, qryWhereUsed;
  // Copy of qryProcess plus the row for all processes; the combo and the process controls read
  // this copy.
  db::TMemData mdProcessList;
  // Declared after the data sets, so they are destroyed before the data sets they point at.
  db::TDataSource dsWorkCentre, dsProcessList, dsWhereUsed;
  // Kept from the last Load, so that a later refresh can rebuild the SQL for the same centre.
  std::string WorkCentre;

  void Load(const std::string& workCentre, const std::string& processId);
  void RefreshWhereUsed();
  std::string SelectedProcess();
  void ShowRevisionColumn();
  bool CanDrill();
  bool DrillBomStage();  // the BOM editor on the current row's sequence

  virtual void InitForm();
  // The text must contain the parameter WORKCENTERNAME, which Load fills in.
  virtual std::string BuildProcessSelect(core::TSelectBuilder& builder) = 0;
  // An empty processId stands for all processes.
  virtual std::string BuildWhereUsedSelect(const std::string& workCentre, const std::string& processId,
                                           bool currentOnly) = 0;
  virtual void DefineWhereUsedColumns(coreui::TGridColDefs& defs) = 0;
  virtual void DefineProcessColumns(coreui::TGridColDefs& defs) = 0;

 private:
  void BuildLayout();
  // True while Load fills the list; RefreshWhereUsed does nothing in that time.
  bool loading_ = false;
};

// One instance of each kind for the whole run, created on first use; closing hides it.
template <class T>
class TWhereUsedKind : public TFrmWCPrcsWhrUsd {
 public:
  using TFrmWCPrcsWhrUsd::TFrmWCPrcsWhrUsd;
  // Clears the shared pointer if it is this object, so the next GetInstance creates a new one. The
  // comparison uses base pointers because the T part is already destroyed here.
  ~TWhereUsedKind() override {
    if (static_cast<TFrmWCPrcsWhrUsd*>(Instance()) == this) Instance() = nullptr;
  }
  // Returned by reference so that it can be set and reset. Each T has its own static, hence one
  // instance per kind.
  static T*& Instance() {
    static T* instance = nullptr;
    return instance;
  }
  // The application object owns the form and frees it at the end.
  static T* GetInstance() {
    if (!Instance()) Instance() = ui::Create<T>(&ui::Application());
    return Instance();
  }
  // Loads before showing; a screen that is already open is simply reloaded for the new centre.
  static T* ShowWhereUsed(const std::string& workCentre, const std::string& processId = {}) {
    T* screen = GetInstance();
    screen->Load(workCentre, processId);
    screen->Show();
    return screen;
  }
};

// Names itself as the template argument, which is what separates its instance from that of the
// other kind.
class TFrmWkCntPrcsWhrUsd : public TWhereUsedKind<TFrmWkCntPrcsWhrUsd> {
 public:
  using TWhereUsedKind::TWhereUsedKind;
  void InitForm() override;
  std::string BuildProcessSelect(core::TSelectBuilder& builder) override;
  std::string BuildWhereUsedSelect(const std::string& workCentre, const std::string& processId,
                                   bool currentOnly) override;
  void DefineWhereUsedColumns(coreui::TGridColDefs& defs) override;
  void DefineProcessColumns(coreui::TGridColDefs& defs) override;
};

class TFrmSubConPrcsWhrUsd : public TWhereUsedKind<TFrmSubConPrcsWhrUsd> {
 public:
  using TWhereUsedKind::TWhereUsedKind;
  void InitForm() override;
  std::string BuildProcessSelect(core::TSelectBuilder& builder) override;
  std::string BuildWhereUsedSelect(const std::string& workCentre, const std::string& processId,
                                   bool currentOnly) override;
  void DefineWhereUsedColumns(coreui::TGridColDefs& defs) override;
  void DefineProcessColumns(coreui::TGridColDefs& defs) override;
};

// Any open query in a read-only grid with the given columns ("FIELD;Caption;" items, comma separated).
class TfrmGridLookup : public ui::TForm {
 public:
  explicit TfrmGridLookup(ui::TComponent* owner = nullptr);
  ui::TDBGrid* grdLookup;
  ui::TPanel* pnlButtons;
  ui::TButton *btnOutput, *btnClose;
  // Refers to the caller's data set without owning it.
  db::TDataSource dsLookup;

  void BuildColumns(const std::string& columnList);
  static ui::TModalResult ShowQuery(db::TDataSet& query, const std::string& columnList, const std::string& caption,
                                    int width);
};

}  // namespace bom
