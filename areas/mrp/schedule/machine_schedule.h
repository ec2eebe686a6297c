#pragma once
// The printed machine schedule and, through its subclass, the work-centre schedule: per machine (or in-house
// work centre) the open routing sequences of the jobs still to run there, with planned and remaining set-up
// and labour hours and the remaining hours summed down each machine's queue.
#include <memory>
#include <string>

#include "areas/jobs/reports/report_groups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpSQLLookup;
}

namespace mrp {

class TfrmMachineSchedule : public coreui::TVyxForm {
 public:
  explicit TfrmMachineSchedule(ui::TComponent* owner = nullptr) : TfrmMachineSchedule(owner, "frmMachineSchedule") {}
  ~TfrmMachineSchedule() override;
  // Opens the one screen of the class, or shows the open one.
  static void ShowSchedule();
  static TfrmMachineSchedule* Instance();

  // Builds and opens the query, copies its rows with their cumulative hours and prints ppMachineSchedule.
  void BitBtn1Click();
  // The statement of the selection.
  std::string BuildQuery();
  // ACCUM_HOURS: the remaining set-up and labour hours summed down each run of rows of one KEY_ID.
  static void AccumulateHours(db::TDataSet& rows);

  std::unique_ptr<jobs::TModeRadios> gbKey, gbJobStatus;
  std::unique_ptr<jobs::TRangeEdits> KeyEdit;
  std::unique_ptr<jobs::TCheckListPart> KeyList, JobStatuses;
  ui::TGroupBox *gbSeqStatus, *gbSort;
  ui::TCheckBox *chkOpen, *chkStarted, *chkNext, *chkReady, *chkNew;
  ui::TRadioButton *rbJobStart, *rbJobFinish;
  ui::TButton *BitBtn1, *BitBtn2;
  coreui::TFrmPopDrpSQLLookup* KeyLookup = nullptr;
  std::string Kind;  // "Machine" or "WC"

  db::TQuery qrySchedule{"qrySchedule"};
  db::TMemData mdSchedule{"mdSchedule"};
  rpt::TppDBPipeline plSchedule{"plSchedule", &mdSchedule};
  rpt::TppReport ppMachineSchedule;

 protected:
  // Each kind names its screen: both may be open at once.
  TfrmMachineSchedule(ui::TComponent* owner, const std::string& name);
  // Calls the kind's operations; once, right after the screen is made.
  void Initialise();
  virtual void SetUpScheduleKind();
  virtual void LoadKeyList();
  // Frees the screen, which leaves the register of its class.
  virtual void ReleaseInstance();
  virtual void SetReportCaptions();
  // The key column of the sequences, the key's columns of the report and what the kind adds to FROM and WHERE.
  virtual std::string KeyColumn() const { return "C.MACHINESID"; }
  virtual std::string KeyColumns() const { return "C.MACHINESID KEY_ID, E.DESCRIPT KEY_DESCRIPT"; }
  virtual std::string KindFrom() const { return ", MACHINES E"; }
  virtual std::string KindWhere() const { return " and C.MACHINESID = E.MACHINESID"; }

  template <class T>
  static void ShowScheduleOf() {
    if (ActivateInstance<T>()) return;
    T* form = CreateSingleInstance<T>();
    form->Initialise();
    form->Show();
  }

 private:
  void BuildLayout();
};

class TfrmWCSchedule : public TfrmMachineSchedule {
 public:
  explicit TfrmWCSchedule(ui::TComponent* owner = nullptr) : TfrmMachineSchedule(owner, "frmWCSchedule") {}
  static void ShowSchedule();
  static TfrmWCSchedule* Instance();

 protected:
  void SetUpScheduleKind() override;
  void LoadKeyList() override;
  void SetReportCaptions() override;
  std::string KeyColumn() const override { return "C.WORKCENTERNAME"; }
  std::string KeyColumns() const override { return "D.WORKCENTERNAME KEY_ID, D.DESCRIPT KEY_DESCRIPT"; }
  std::string KindFrom() const override { return ""; }
  std::string KindWhere() const override { return " and (D.ISOUTSIDE is null or D.ISOUTSIDE = 'F')"; }
};

}  // namespace mrp
