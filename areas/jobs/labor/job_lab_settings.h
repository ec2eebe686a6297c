#pragma once
// How labour is booked against job stages (the one row of JOBLABORSETTINGS), and the "Job Labor Defaults"
// dialog that edits it.
#include <string>

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

class EJobLaborException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};
class EJobLabTableMissingException : public EJobLaborException {
 public:
  using EJobLaborException::EJobLaborException;
};

inline const char* const kJobLabTableMissing =
    "The JOBLABORSETTINGS settings table has not been created, please make sure you have run the latest database "
    "update procedure.";

class TJobLabSetObj {
 public:
  // Loads the row; a missing table goes to TableMissing, which raises here.
  explicit TJobLabSetObj(const std::string& databaseName = "JOBDATA2");
  virtual ~TJobLabSetObj() = default;

  std::string DatabaseName;
  bool SetupEntryMode = true;    // "A": actual set-up hours are entered; "S": the standard is used
  bool CompletionsMode = false;  // "Q": completed quantities are entered; "F": stages are flagged finished
  bool WorkerSelectionRequired = false;
  bool IncludeLaborLines = false;
  int LinesPerSequence = 0;

  void SetDefaults();
  void Load();
  void Save();

 protected:
  // A constructor cannot reach an override, so the variant is a flag the safe class sets.
  TJobLabSetObj(const std::string& databaseName, bool useDefaultsWhenMissing);
  void TableMissing();

 private:
  bool useDefaultsWhenMissing_ = false;
};

// The settings or, while the table is missing, their defaults.
class TSafeJobLabSetObj : public TJobLabSetObj {
 public:
  explicit TSafeJobLabSetObj(const std::string& databaseName = "JOBDATA2");
};

class TfrmJobLaborDefaults : public coreui::TVyxForm {
 public:
  explicit TfrmJobLaborDefaults(ui::TComponent* owner = nullptr);

  ui::TGroupBox *gbSetup, *gbCompletions, *gbStandard, *gbDispatch;
  ui::TRadioButton *rbtSetupNoEntry, *rbtSetupEnterActual, *rbtCompletionsQtyEntry, *rbtCompletionsFlagFinished;
  ui::TCheckBox *chkWorkerSelectionReqd, *chkIncludeLaborLines;
  ui::TSpinEdit* spnLinesPerSequence;
  ui::TLabel* lblLinesPerSequence;
  ui::TButton *btnSave, *btnCancel;

  // Reads the settings into the controls (a missing table raises) and starts unchanged.
  void LoadSettings(const std::string& databaseName);
  void clickChange();
  void btnSaveClick();
  void btnCancelClick();
  bool Modified() const { return modified_; }

 private:
  std::string databaseName_;
  bool modified_ = false;
  int loading_ = 0;
  void ShowLinesControls();
};

// The dialog is made once per run and kept; each showing reads the settings again unless it is showing.
void ShowJobLaborDefaults(const std::string& databaseName = "");
// Frees the kept dialog (tests, and before the database closes).
void FreeJobLaborDefaults();

}  // namespace jobs
