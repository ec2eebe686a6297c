#pragma once
// The base of the report forms whose templates live in the System database: a template chooser on top, the
// report's own criteria in pnlMain, the template's additional-information fields at the bottom, and the report
// the chosen template prints in. The form's class name is the REPORTS_ID of its templates.
#include <functional>
#include <string>

#include "areas/reports/templates/rtm_look.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

class TRptForm : public coreui::TVyxForm {
 public:
  explicit TRptForm(ui::TComponent* owner = nullptr);
  ~TRptForm() override;

  ui::TPanel *pnlButtons, *pnlTop, *pnlMain, *pnlAddInfo;
  ui::TButton *btnPrint, *btnClose;
  ui::TLabel *lblReportForm, *lblAddInfo;
  ui::TButtonEdit* edtReportForm;
  ui::TDBGrid* gridAddInfo;
  core::TMemTable memAddInfoInput_;
  core::TMemTable memAddInfoRpt_;
  db::TDataSource dsAddInfoInput, dsAddInfoRpt;
  rpt::TppDBPipeline ppBDEAddInfo;
  rpt::TppReport ppRpt;
  TFrmPopDrpRtmLook* RtmLookup = nullptr;

  // Checks the subclass's criteria before printing; shows its own message and gives false to stop.
  virtual bool ValidateInput() { return true; }
  virtual void PrepareData() {}
  virtual void PrepareDesignData() {}
  virtual double GetDefaultRtmID();
  virtual std::string GetReportTitle() const = 0;

  double RtmID() const { return rtmId_; }
  void SetRtmID(double rtmId);
  // Designs a template with the form's data (the Edit Report screen, on a form never shown).
  void DesignTemplate(double rtmId);

  // The class procedure of a report form: the single instance of its class, prepared, shown modally and freed.
  template <class T, class F = void (*)(T&)>
  static void ShowReportForm(F prepare = [](T&) {}) {
    T* form = coreui::TVyxForm::CreateSingleInstance<T>();
    try {
      prepare(*form);
      form->ShowModal();
    } catch (...) {
      form->Free();
      throw;
    }
    form->Free();
  }

  void btnPrintClick();
  void btnCloseClick() { Close(); }
  // The checks before printing; false after showing what is missing.
  bool CheckInput();
  // The additional information as the report reads it: one record, NAME_HDR and NAME_VAL per field.
  void FillAddInfoRpt();

 protected:
  void DoCreate() override;

 private:
  void LoadAddInfo();
  double rtmId_ = 0;
};

// The pool of generic label templates that new templates of other report forms are copied from; never shown
// to users.
class TRptTemplate : public TRptForm {
 public:
  explicit TRptTemplate(ui::TComponent* owner = nullptr);
  std::string GetReportTitle() const override { return "Templates"; }
  ui::TLabel* lblPlaceHolder;
};

// A report-form class as the template screens take it: its class name (the REPORTS_ID of its templates), its
// title, and the single instance the designer works on, made without being shown.
struct TRptFormClass {
  std::string Name;
  std::string Title;
  std::function<TRptForm*()> CreateSingleInstance;

  template <class T>
  static TRptFormClass Of() {
    // Only the constructor runs: the title needs no template store.
    ui::TOwned<T> probe(new T(nullptr));
    return {coreui::ScreenClassName<T>(), probe->GetReportTitle(),
            [] { return coreui::TVyxForm::CreateSingleInstance<T>(); }};
  }
};

}  // namespace reports
