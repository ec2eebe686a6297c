#pragma once
// The controls of the order and job form that the shared mode and layout routines reach by name. The sales area
// derives the full form from this one and fills in the rest; the form registers itself as the program's single
// instance while it exists.
#include <string>
#include <utility>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// The status pick edit: its button either always shows or only while the edit is active.
class TStatusPickEdit : public ui::TComboBox {
 public:
  using ui::TComboBox::TComboBox;
  enum class TButtonStyle { bsDefault, bsHideWhenInactive };
  TButtonStyle ButtonStyle = TButtonStyle::bsDefault;
};

class TfrmJobsBase : public TVyxForm {
 public:
  explicit TfrmJobsBase(ui::TComponent* owner = nullptr);
  ~TfrmJobsBase() override;

  // The job list.
  ui::TDBGrid* dbgJobs;
  ui::TGridColumn *dbgJobsColumn1, *dbgJobsColumn2, *dbgJobsColumn6, *dbgJobsColumn15, *dbgJobsColumn16,
      *dbgJobsPONUMBER, *dbgJobsTAXACTC;
  ui::TLabel *lblJobName, *lblJobNo, *lblStatusCaption, *lblChangeStatus, *Label8, *Label108, *Label137;
  ui::TEdit* feSearchText;
  TStatusPickEdit* cboStatus;
  ui::TButton *btnLink, *btnInvoice, *btnOrderAck, *bbnAdd, *bbnCopy, *nfBtn2, *dxDBButtonJob;
  // Panel1 holds the list's filters above the grid, Panel3 the form's buttons beside every page.
  ui::TPanel *Panel1, *Panel3, *jobbtnpnl, *invbtnpnl;
  // The status filter: a label and a check box per status, in this order.
  ui::TPanel* PStatus;
  ui::TLabel *Template, *New, *Quoted, *Ordered, *Released, *Invoiced, *Finished, *Closed;
  ui::TCheckBox *dbcTemplate, *dbcNew, *dbcQuoted, *dbcOrdered, *dbcReleased, *dbcInvoiced, *dbcFinished,
      *dbcClosed;
  // The form's main panel, which the proxy window takes in, with the pages and the status bar.
  ui::TPanel* pnlMain;
  ui::TStatusBar* StatusBar1;
  // The main pages: the list, the header (its sub-pages: the main tab, documents and user-defined fields, the
  // quote letter), the routing, the lines and shipping and invoicing.
  ui::TPageControl* tnJobs;
  ui::TTabSheet *tbsList, *tbsHeader, *tbsStage, *tbsDetail, *tbsInvoice;
  ui::TPageControl* pgHead;
  ui::TTabSheet *TabMain, *TabSheet1, *tbsQuote;
  ui::TPopupMenu* PopupDocuments;
  db::TQuery qryDisplayAddFields;
  // The invoice (despatch) row open on the job shown.
  db::TQuery tblinvoice{"tblinvoice"};

  // The job's lines and the panels whose visibility the layout text holds.
  ui::TDBGrid* dbJobDetl;
  ui::TPanel* pnlDetailHead;  // holds the panels below side by side
  ui::TPanel *Taxandservicepanel, *GroupBox2, *taxpanel, *ServicePanel, *profitPanel, *pricePanel, *valuesPanel,
      *gbFixedPrice;

  // What the full form adds: user-defined field labels, the list search, the status bar text.
  // The document's own tables, which the form posts row by row: the header, its lines, its routing sequences
  // and their tasks, and the settings row; the job list's query; the sequence grid and its details frame.
  db::TTable tblJobs, tblJobdet, tblstage, tbltask, tblSetup;
  db::TQuery qryJobs;
  ui::TDBGrid* dxDBGstage;
  ui::TButton* bbnDelete;
  ui::TPanel* FraStageDetails1;

  // A control of this form on the parent, named (the layout text finds controls by name).
  template <class T>
  T* MakeControl(ui::TControl* parent, const std::string& name, const std::string& caption = {}) {
    auto* control = new T(this);
    control->SetName(name);
    control->SetParent(parent);
    if (!caption.empty()) control->SetCaption(caption);
    return control;
  }

  virtual void refreshstate(int /*state*/) {}
  virtual void ApplyDecimalFormats() {}
  // The page entered: the full form refreshes what the page shows.
  virtual void tnJobsChange() {}
  virtual void ChangeLabels() {}
  virtual void nfbSearchClick() {}
  virtual void ShowJobInStatusBar(bool /*fromList*/) {}
  // The job type of the job shown and the company's SETUP.USEDIMS.
  virtual std::string ShownJobType() const { return {}; }
  virtual std::string UseDimsValue() const { return {}; }
  // Shows the job's status after it was changed from outside the form (a printed job sheet releases the job).
  virtual void ShowJobStatus() {}
  // The job types offered read again, after a type screen changed them.
  virtual void RefreshJobTypeList() {}
  // After a type's screen configuration changed: the lines page shows its first column view again.
  virtual void ResetOrderDetailView() {}
  // The company set-up row was saved elsewhere: the form reads again what it keeps of it.
  virtual void SetupSaved() {}
  // The form's own entries of main-menu commands, each with the main menu's name of its command: an entry shows
  // only where the user may run that command.
  virtual std::vector<std::pair<ui::TMenuItem*, std::string>> MainMenuCommandCopies() { return {}; }
};

TfrmJobsBase* JobsForm();  // the open order and job form; none before it is made

}  // namespace coreui
