#pragma once
// "Main Setup Screen": the company's SETUP row (company details, numbering, printing and document options,
// the quote letter, the e-mail defaults). The row stays in edit from opening until it is saved; "&Close"
// drops what is pending, the close box keeps it.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TfrmSetup : public ui::TForm {
 public:
  explicit TfrmSetup(ui::TComponent* owner);

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void bbnOkClick();
  void bbnCancelClick();
  void tblSetup_AfterOpen();
  void tblSetup_AfterPost();
  void tblSetup_DEFAULTINVChange();
  void rdoMarginClick();
  void rdomaritupClick();
  void btnMenuActivationsClick();
  void btnEmailSetAllUsersClick();
  void SaveSetup();
  void UpdateMailOption();
  // Gives every printed or credited invoice without a number its job number and suffix, all or none.
  bool NumberPrintedInvoices();

  db::TTable tblSetup;
  db::TDataSource dsSetup;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsMain, *tsOptions, *tsQuote, *tsEmail;
  ui::TButton *bbnCancel, *bbnOk, *btnMenuActivations, *btnEmailSetAllUsers;
  ui::TDBCheckBox* chkAutoJob;
  ui::TDBEdit *edtCompany, *edtAddr1, *edtAddr2, *edtAddr3, *edtState, *edtCode, *edtCountry, *edtPhone, *edtFax,
      *edtWeb, *edtInvoiceName, *edtCreditName, *edtShippingName, *edtInvPrefix, *edtNextInvNo, *edtWarning,
      *edtSummary, *edtEmail, *edtHost, *edtPort, *edtTimeout;
  ui::TDBCheckBox* chkSequential;
  ui::TDBCheckBox *chkPrintZero, *chkRemit, *chkAutoArchive, *chkRecalcOnCopy, *chkBackupOnExit, *chkPrintDialog,
      *chkPreview, *chkMaxPreview, *chkLineFilter, *chkShowDemo, *chkCheckUpdates, *chkWarnAttachments, *chkEmailDocs;
  ui::TRadioButton *rdoMargin, *rdomaritup;
  ui::TDBComboBox* cboPaperSize;
  ui::TDBMemo *memHeader, *memFooter, *memEmailMessage;
  ui::TComboBox *cboQuoteStyle, *cboDocType;
  ui::TRadioButton *rbOutlookMail, *rbBrulvanMail;
  ui::TLabel* lblMailOption;
  ui::TGroupBox* grpEmailSettings;
  ui::TCheckBox* chkEmailSecure;

 private:
  void RefreshProgramWideOptions();
  void ChooseMarginMode(bool margin);
  bool cancelled_ = false, marginAtOpen_ = false, settingSequential_ = false;
};

void ShowMainSetup();

}  // namespace shell
