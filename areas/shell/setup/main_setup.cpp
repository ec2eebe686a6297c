/*
 * Builds the company setup screen in code and ties its controls to one SETUP row. Opening the
 * table runs tblSetup_AfterOpen, which fills gaps in the row, loads the controls that have no
 * field binding and leaves the row in edit. SaveSetup copies those controls back, posts, and
 * passes the saved values on to program-wide settings and an open job form. Each way of closing
 * ends in FormClose, which either drops the pending edit or refreshes further settings, stores the
 * quote style and posts. Two actions write beyond this row: numbering printed invoices and giving
 * every user the e-mail settings.
 */
#include "areas/shell/setup/main_setup.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/setup/email_user_setup.h"
#include "areas/shell/mainwin/menu_control.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/startup_wiz.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/setup_options.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

// UpdateMailOption shows one of these two texts in lblMailOption, depending on which mail radio
// button is checked.
const char* const SmtpOptionText =
    "SMTP Email Client allows you to set up your own SMTP settings below, and will record all email history in the "
    "database.  This is our recommended setting.";
const char* const LegacyOptionText = "This option is for companies running Microsoft Exchange Server 5.5 or earlier.";

// Children placed in the returned box use positions relative to it, not to the form. In captions
// "&&" prints one ampersand, because a single "&" would mark the next letter as a shortcut key.
ui::TGroupBox* Group(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                     int left, int top, int width, int height) {
  auto* group = PlaceControl<ui::TGroupBox>(form, parent, name, left, top, width, height);
  group->SetCaption(caption);
  return group;
}

}  // namespace

// Creates and binds the controls but does not open the table. The AfterOpen handler reaches into
// nearly every page, so the opening waits for FormCreate, when all the controls exist.
TfrmSetup::TfrmSetup(ui::TComponent* owner) : ui::TForm(owner), tblSetup("tblSetup") {
  SetName("frmSetup");
  SetCaption("Main Setup Screen");
  SetClientWidth(660);
  SetClientHeight(500);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  KeyPreview = true;
  tblSetup.TableName = "SETUP";
  // Both handlers capture this. That holds because tblSetup is a member of the form and cannot
  // outlive it.
  tblSetup.AfterOpen = [this](db::TDataSet&) { tblSetup_AfterOpen(); };
  tblSetup.AfterPost = [this](db::TDataSet&) { tblSetup_AfterPost(); };
  dsSetup.SetDataSet(&tblSetup);

  auto label = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                      int width = 110) { return coreui::MakeLabel(this, parent, name, caption, left, top, width); };
  // Makes a one-line edit bound to a SETUP column, so typing changes the pending row directly and
  // SaveSetup need not copy it. A maxLength of 0 leaves the control's own limit untouched.
  auto edit = [this](ui::TWinControl* parent, const std::string& name, const std::string& field, int left, int top,
                     int width, int maxLength = 0) {
    auto* e = PlaceControl<ui::TDBEdit>(this, parent, name, left, top, width, 23);
    e->SetDataSource(&dsSetup);
    e->SetDataField(field);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  // Makes a check box bound to a SETUP column. Because its data source is dsSetup,
  // tblSetup_AfterOpen finds it by scanning the components and turns a null value into "F"; a new
  // box made here needs no extra code for that.
  auto check = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption,
                      const std::string& field, int left, int top, int width = 330) {
    auto* c = PlaceControl<ui::TDBCheckBox>(this, parent, name, left, top, width, 20);
    c->SetCaption(caption);
    c->SetDataSource(&dsSetup);
    c->SetDataField(field);
    return c;
  };

  pcMain = PlaceControl<ui::TPageControl>(this, this, "pcMain", 6, 6, 540, 488);
  tsMain = pcMain->AddPage("Main", "tsMain");
  tsOptions = pcMain->AddPage("Options", "tsOptions");
  tsQuote = pcMain->AddPage("Quote Letter", "tsQuote");
  tsEmail = pcMain->AddPage("Email", "tsEmail");

  bbnCancel = coreui::MakeButton(this, this, "bbnCancel", "&Close", "Close without saving", 556, 30, 96);
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnOk = coreui::MakeButton(this, this, "bbnOk", "&Save && Close", "Save the changes and close", 556, 62, 96);
  bbnOk->OnClick = [this](ui::TComponent*) { bbnOkClick(); };

  // Main
  auto* grpNumbering = Group(this, tsMain, "grpNumbering", "SO/Job Numbering", 8, 8, 516, 48);
  chkAutoJob = check(grpNumbering, "chkAutoJob", "&Auto SO/Job Numbering", "AUTOJOB", 12, 20, 250);
  auto* grpCompany = Group(this, tsMain, "grpCompany", "Your Company Info", 8, 62, 516, 230);
  auto* pcCompany = PlaceControl<ui::TPageControl>(this, grpCompany, "pcCompany", 8, 18, 500, 204);
  auto* tsMainInfo = pcCompany->AddPage("Main Info", "tsMainInfo");
  auto* tsContact = pcCompany->AddPage("Contact Info", "tsContact");
  label(tsMainInfo, "lblCompany", "Company", 8, 8, 70);
  edtCompany = edit(tsMainInfo, "edtCompany", "COMPANY", 80, 6, 400);
  edtCompany->SetReadOnly(true);
  label(tsMainInfo, "lblAddress", "Address", 8, 36, 70);
  edtAddr1 = edit(tsMainInfo, "edtAddr1", "ADDR1", 80, 34, 400, 50);
  edtAddr2 = edit(tsMainInfo, "edtAddr2", "ADDR2", 80, 60, 400, 50);
  edtAddr3 = edit(tsMainInfo, "edtAddr3", "ADDR3", 80, 86, 400, 50);
  label(tsMainInfo, "lblState", "State", 8, 116, 70);
  edtState = edit(tsMainInfo, "edtState", "ADDSTATE", 80, 114, 120);
  label(tsMainInfo, "lblCode", "Code", 220, 116, 40);
  edtCode = edit(tsMainInfo, "edtCode", "ADDCODE", 262, 114, 90);
  label(tsMainInfo, "lblCountry", "Country", 8, 144, 70);
  // The country is kept in ADDR4, the fourth address column, while state and code have columns of
  // their own.
  edtCountry = edit(tsMainInfo, "edtCountry", "ADDR4", 80, 142, 270, 50);
  label(tsContact, "lblPhone", "Phone", 8, 10, 90);
  edtPhone = edit(tsContact, "edtPhone", "PHONE", 100, 8, 160, 15);
  label(tsContact, "lblFax", "Fax", 8, 40, 90);
  edtFax = edit(tsContact, "edtFax", "FAX", 100, 38, 160, 15);
  label(tsContact, "lblWeb", "Web Address", 8, 70, 90);
  edtWeb = edit(tsContact, "edtWeb", "WEB", 100, 68, 260, 30);
  auto* grpInvoice = Group(this, tsMain, "grpInvoice", "Invoice && Credit Printing", 8, 298, 516, 150);
  auto* pcInvoice = PlaceControl<ui::TPageControl>(this, grpInvoice, "pcInvoice", 8, 18, 500, 124);
  auto* tsSetting = pcInvoice->AddPage("Setting", "tsSetting");
  auto* tsInvoiceNo = pcInvoice->AddPage("Invoice No", "tsInvoiceNo");
  label(tsSetting, "lblInvoiceName", "Your Invoice Name", 8, 8, 130);
  edtInvoiceName = edit(tsSetting, "edtInvoiceName", "INVONAME", 140, 6, 200);
  label(tsSetting, "lblCreditName", "Your Credit Name", 8, 36, 130);
  edtCreditName = edit(tsSetting, "edtCreditName", "CREDNAME", 140, 34, 200);
  label(tsSetting, "lblShippingName", "Your Shipping Name", 8, 64, 130);
  edtShippingName = edit(tsSetting, "edtShippingName", "SHIPAME", 140, 62, 200);
  chkSequential = check(tsInvoiceNo, "chkSequential", "Use Sequential Numbering", "DEFAULTINV", 8, 6, 250);
  label(tsInvoiceNo, "lblInvPrefix", "Invoice Prefix", 8, 36, 110);
  edtInvPrefix = edit(tsInvoiceNo, "edtInvPrefix", "INVPREFX", 120, 34, 60, 4);
  label(tsInvoiceNo, "lblNextInvNo", "Next Invoice No", 8, 64, 110);
  edtNextInvNo = edit(tsInvoiceNo, "edtNextInvNo", "NXINVNO", 120, 62, 100, 10);

  // Options
  auto* grpOptions = Group(this, tsOptions, "grpOptions", "Additional Options", 8, 8, 516, 262);
  // Box is the address of the form's own pointer member, so the loop below can create the check
  // box and store it in that member in one step.
  struct TOption {
    ui::TDBCheckBox** Box;
    const char *Name, *Caption, *Field;
  };
  const TOption options[] = {
      {&chkPrintZero, "chkPrintZero", "Print zero-price lines on quotes && invoices", "PRINTZO"},
      {&chkRemit, "chkRemit", "Format invoices with remittance stub", "REMIT"},
      {&chkAutoArchive, "chkAutoArchive", "Auto-archive primary documents", "RAF"},
      {&chkRecalcOnCopy, "chkRecalcOnCopy", "Update prices/costs on SO/job copy or customer change", "TSHEETS"},
      {&chkBackupOnExit, "chkBackupOnExit", "Prompt for backup on exit", "BACKUPONEXIT"},
      {&chkPrintDialog, "chkPrintDialog", "Display printer dialog screen", "SHOWPDLG"},
      {&chkPreview, "chkPreview", "Display print preview", "SHOWPREV"},
      {&chkMaxPreview, "chkMaxPreview", "Maximize print preview", "MAXPREV"},
      {&chkLineFilter, "chkLineFilter", "Activate filtering in SO/job line item screens", "JOBDETAILOFF"},
      {&chkShowDemo, "chkShowDemo", "Display Online Videos panel on main menu", "SHOWDEMO"},
      {&chkCheckUpdates, "chkCheckUpdates", "Check for available program updates at admin sign in",
       "ADMIN_CHECK_UPDATES"},
      {&chkWarnAttachments, "chkWarnAttachments", "Warn users of incorrect attached document paths on startup",
       "SETUP_WARNBADATTACHMENTS"},
  };
  int top = 20;
  for (const TOption& option : options) {
    *option.Box = check(grpOptions, option.Name, option.Caption, option.Field, 12, top, 490);
    // Twelve rows of 20 starting at 20 put the last box at 240, ending at 260 inside the group's
    // height of 262. A thirteenth would start at 260 and needs a taller group, and the groups
    // below start at 276.
    top += 20;
  }
  auto* grpProfit = Group(this, tsOptions, "grpProfit", "Profitability Options", 8, 276, 250, 96);
  // The two profitability buttons have no data binding. tblSetup_AfterOpen sets them from MARGIN,
  // and their click handlers write the column through ChooseMarginMode.
  rdoMargin = PlaceControl<ui::TRadioButton>(this, grpProfit, "rdoMargin", 12, 20, 100, 20);
  rdoMargin->SetCaption("Margin ");
  rdoMargin->OnClick = [this](ui::TComponent*) { rdoMarginClick(); };
  rdomaritup = PlaceControl<ui::TRadioButton>(this, grpProfit, "rdomaritup", 120, 20, 100, 20);
  rdomaritup->SetCaption("MarkUp ");
  rdomaritup->OnClick = [this](ui::TComponent*) { rdomaritupClick(); };
  label(grpProfit, "lblWarning", "% for Warning", 12, 54, 100);
  edtWarning = edit(grpProfit, "edtWarning", "WARNING", 120, 52, 70, 5);
  auto* grpPaper = Group(this, tsOptions, "grpPaper", "Printer Page Size", 266, 276, 258, 96);
  label(grpPaper, "lblPaperSize", "Please select the default paper size for printing", 12, 20, 240);
  cboPaperSize = PlaceControl<ui::TDBComboBox>(this, grpPaper, "cboPaperSize", 12, 48, 120, 23);
  cboPaperSize->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // The item text itself is stored in GLOBALPAPERSIZE, so renaming an item changes the stored
  // value. "Letter" must also match the default that tblSetup_AfterOpen writes.
  cboPaperSize->Items().Add("A4");
  cboPaperSize->Items().Add("Letter");
  cboPaperSize->SetDataSource(&dsSetup);
  cboPaperSize->SetDataField("GLOBALPAPERSIZE");
  btnMenuActivations =
      coreui::MakeButton(this, tsOptions, "btnMenuActivations", "Menu Activations", "Activate the menu functions", 8,
                         384, 130);
  btnMenuActivations->OnClick = [this](ui::TComponent*) { btnMenuActivationsClick(); };

  // Quote Letter
  auto* grpLetter = Group(this, tsQuote, "grpLetter", "Default Letter Contents", 8, 8, 516, 340);
  label(grpLetter, "lblHeader", "Header", 12, 20);
  memHeader = PlaceControl<ui::TDBMemo>(this, grpLetter, "memHeader", 12, 38, 490, 110);
  label(grpLetter, "lblSummary", "Summary", 12, 154);
  edtSummary = edit(grpLetter, "edtSummary", "BODY2", 12, 172, 490);
  label(grpLetter, "lblFooter", "Footer", 12, 202);
  memFooter = PlaceControl<ui::TDBMemo>(this, grpLetter, "memFooter", 12, 220, 490, 110);
  for (auto [memo, field] : {std::pair{memHeader, "BODY1"}, std::pair{memFooter, "BODY3"}}) {
    memo->SetDataSource(&dsSetup);
    memo->SetDataField(field);
  }
  label(tsQuote, "lblQuoteStyle", "Default Style", 8, 362, 90);
  cboQuoteStyle = PlaceControl<ui::TComboBox>(this, tsQuote, "cboQuoteStyle", 100, 358, 200, 23);
  cboQuoteStyle->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // QUOTEOUT stores the position in this list, from 0 for Formal to 3 for Multi - Option.
  // Reordering the items would change the meaning of rows already saved; add new styles at the
  // end.
  for (const char* style : {"Formal", "Letter", "Letter with Detail", "Multi - Option"}) cboQuoteStyle->Items().Add(style);

  // Email
  label(tsEmail, "lblEmail", "Company Email Address", 8, 10, 150);
  edtEmail = edit(tsEmail, "edtEmail", "EMAIL", 160, 8, 360, 100);
  auto* grpAllUsers = Group(this, tsEmail, "grpAllUsers", " Email Settings (All Users) ", 8, 38, 516, 130);
  chkEmailDocs = check(grpAllUsers, "chkEmailDocs", "Email Docs - Customers && Suppliers", "EMALDOCS", 12, 20, 260);
  label(grpAllUsers, "lblDocType", "Default Document Type", 280, 22, 140);
  cboDocType = PlaceControl<ui::TComboBox>(this, grpAllUsers, "cboDocType", 420, 18, 86, 23);
  cboDocType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // DFDOCTYP stores the position: RTF is 0, TEXT 1, EXCEL 2 and PDF 3. The same number goes to
  // coreui::SetReportFileType after a save, so the order is part of the stored data.
  for (const char* type : {"RTF", "TEXT", "EXCEL", "PDF"}) cboDocType->Items().Add(type);
  label(grpAllUsers, "lblEmailMessage", "Default Email Message", 12, 46, 150);
  memEmailMessage = PlaceControl<ui::TDBMemo>(this, grpAllUsers, "memEmailMessage", 12, 64, 494, 58);
  memEmailMessage->SetDataSource(&dsSetup);
  memEmailMessage->SetDataField("EMALMEMO");
  auto* grpOption = Group(this, tsEmail, "grpOption", " Default Email Option ", 8, 174, 516, 90);
  // The caption stays empty until UpdateMailOption fills it. Fixed height and word wrap give the
  // longer SMTP text room for more than one line.
  lblMailOption = label(grpOption, "lblMailOption", "", 12, 18, 490);
  lblMailOption->SetHeight(34);
  lblMailOption->AutoSize = false;
  lblMailOption->WordWrap = true;
  rbOutlookMail = PlaceControl<ui::TRadioButton>(this, grpOption, "rbOutlookMail", 12, 60, 230, 20);
  rbOutlookMail->SetCaption("Legacy Exchange Server Support");
  rbOutlookMail->OnClick = [this](ui::TComponent*) { UpdateMailOption(); };
  rbBrulvanMail = PlaceControl<ui::TRadioButton>(this, grpOption, "rbBrulvanMail", 260, 60, 200, 20);
  rbBrulvanMail->SetCaption("SMTP Email Client");
  rbBrulvanMail->OnClick = [this](ui::TComponent*) { UpdateMailOption(); };
  grpEmailSettings = Group(this, tsEmail, "grpEmailSettings", " Default Email Settings ", 8, 270, 516, 120);
  label(grpEmailSettings, "lblHost", "Outgoing Mail Server (SMTP)", 12, 22, 180);
  edtHost = edit(grpEmailSettings, "edtHost", "HOSTNAME", 196, 20, 300, 50);
  label(grpEmailSettings, "lblPort", "Port", 12, 52, 40);
  edtPort = edit(grpEmailSettings, "edtPort", "PORT", 56, 50, 60, 5);
  edtPort->Alignment = ui::TAlignment::taRightJustify;
  // This is a plain check box without a field: EMAILSECURE is loaded in tblSetup_AfterOpen and
  // written back in SaveSetup.
  chkEmailSecure = PlaceControl<ui::TCheckBox>(this, grpEmailSettings, "chkEmailSecure", 140, 52, 90, 20);
  chkEmailSecure->SetCaption("SSL / TLS");
  label(grpEmailSettings, "lblTimeout", "Timeout", 250, 52, 54);
  edtTimeout = edit(grpEmailSettings, "edtTimeout", "EMAILTIMEOUT", 306, 50, 50, 3);
  KeepTimeoutInRange(edtTimeout);
  label(grpEmailSettings, "lblSeconds", "seconds", 362, 52, 60);
  label(grpEmailSettings, "lblTimeoutNote", "NOTE: Do not change the timeout unless instructed to by support.", 12,
        86, 490);
  btnEmailSetAllUsers = coreui::MakeButton(this, tsEmail, "btnEmailSetAllUsers", "Apply Email Settings to All Users",
                                           "Give every user these email settings", 8, 398, 220);
  btnEmailSetAllUsers->OnClick = [this](ui::TComponent*) { btnEmailSetAllUsersClick(); };

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // Setting the key to 0 marks it as used, so a key taken by the help handler is not processed
  // again.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
}

// Opening the table fires tblSetup_AfterOpen, which does the real loading. Automatic job numbering
// can be changed in every startup mode except 1.
void TfrmSetup::FormCreate() {
  edtCompany->SetReadOnly(true);
  tblSetup.Open();  // on its first row
  chkAutoJob->SetEnabled(GetStartupMode() != 1);
}

// Order matters here: field handlers first, then the posts that fill blank columns, then the
// lasting Edit, and last the controls that have no binding.
void TfrmSetup::tblSetup_AfterOpen() {
  // A null number is accepted, while 0 or -5 raises an error and so keeps the value out of the
  // field.
  tblSetup.FieldByName("NXINVNO").OnValidate = [](db::TField& field) {
    if (!field.IsNull() && field.AsFloat() <= 0) throw core::EVyxError("the Next Invoice No should be positive number.");
  };
  tblSetup.FieldByName("RAF").OnChange = [](db::TField& field) { core::AutoArchiveDocuments = field.AsString() == "T"; };
  tblSetup.FieldByName("DEFAULTINV").OnChange = [this](db::TField&) { tblSetup_DEFAULTINVChange(); };
  // Without a row there is nothing to load or edit. The controls keep their initial state, and
  // FormClose stops on the same test.
  if (tblSetup.IsEmpty()) return;
  rdoMargin->SetChecked(tblSetup.FieldByName("MARGIN").AsString() == "T");
  rdomaritup->SetChecked(!rdoMargin->Checked());
  // Blank counts as "T" for these two columns, and the value is stored at once. This comes before
  // the lasting Edit further down, because each Post ends the edit state. Once both are filled,
  // later openings write nothing here.
  for (const char* column : {"STAGES", "NOSCHEDULE"}) {
    if (!base::Trim(tblSetup.FieldByName(column).AsString()).empty()) continue;
    tblSetup.Edit();
    tblSetup.FieldByName(column).SetAsString("T");
    tblSetup.Post();
  }
  // Only the exact text "T" means on; null, blank and "F" all read as off. The visibility choices
  // below therefore work even though nulls are replaced later.
  auto is = [this](const char* column) { return tblSetup.FieldByName(column).AsString() == "T"; };
  // Some options may only be switched one way here.
  chkRemit->SetVisible(is("REMIT"));
  // A box shown only while its option is on can be used only to switch it off: with BACKUPONEXIT
  // "T" it can be cleared, and the next opening hides it. The negated tests below work the other
  // way, so PRINTZO can be switched on but not off. Visibility is decided on opening and does not
  // follow clicks.
  chkBackupOnExit->SetVisible(is("BACKUPONEXIT"));
  chkAutoArchive->SetVisible(is("RAF"));
  chkLineFilter->SetVisible(is("JOBDETAILOFF"));
  chkPrintZero->SetVisible(!is("PRINTZO"));
  chkRecalcOnCopy->SetVisible(!is("TSHEETS"));
  chkSequential->SetVisible(!is("DEFAULTINV"));
  // SaveSetup compares against this value to decide whether job line margins must be recalculated.
  marginAtOpen_ = rdoMargin->Checked();
  // Field values can be set only while the row is in edit, and the defaults below are written
  // straight into it. They stay pending until a later Post, so cancelling drops them too.
  tblSetup.Edit();
  // An option the company never set is off wherever it is read: its box shows it off, not grey and half-set.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* option = dynamic_cast<ui::TDBCheckBox*>(Components(i)); option && option->DataSource() == &dsSetup)
      if (db::TField& field = tblSetup.FieldByName(option->DataField()); field.IsNull()) field.SetAsString("F");
  // No page size chosen yet prints on Letter (as the report program reads it): the list shows so.
  if (db::TField& paper = tblSetup.FieldByName("GLOBALPAPERSIZE"); base::Trim(paper.AsString()).empty())
    paper.SetAsString("Letter");
  const int docType = tblSetup.FieldByName("DFDOCTYP").AsInteger();
  // A stored number outside the list selects nothing: with four types, 3 selects PDF and 4 becomes
  // -1.
  cboDocType->SetItemIndex(docType >= 0 && docType < cboDocType->Items().Count() ? docType : -1);
  pcMain->SetActivePage(tsMain);
  const int style = tblSetup.FieldByName("QUOTEOUT").AsInteger();
  // Unlike the document type, an unknown style falls back to the first entry, so 4 or -1 shows
  // Formal.
  cboQuoteStyle->SetItemIndex(style >= 0 && style < cboQuoteStyle->Items().Count() ? style : 0);
  // Only "1" selects the legacy option; null or any other text selects SMTP.
  const bool legacy = tblSetup.FieldByName("EXTEMAIL").AsString() == "1";
  rbOutlookMail->SetChecked(legacy);
  rbBrulvanMail->SetChecked(!legacy);
  chkEmailSecure->SetChecked(is("EMAILSECURE"));
  UpdateMailOption();
}

// Runs after every post of the row, including those that fill blank columns or switch the margin
// mode, so these three settings follow the stored row without waiting for the save button.
void TfrmSetup::tblSetup_AfterPost() {
  core::InvoiceDocumentName = tblSetup.FieldByName("INVONAME").AsString();
  core::CreditDocumentName = tblSetup.FieldByName("CREDNAME").AsString();
  core::NoAutoScheduling = tblSetup.FieldByName("NOSCHEDULE").AsString() == "T";
}

// The server settings matter only for SMTP, so the legacy choice hides the whole group. The values
// in it are kept.
void TfrmSetup::UpdateMailOption() {
  const bool smtp = !rbOutlookMail->Checked();
  grpEmailSettings->SetVisible(smtp);
  lblMailOption->SetCaption(smtp ? SmtpOptionText : LegacyOptionText);
}

// Posts at once instead of waiting for the save button. The post ends the edit state, which is why
// SaveSetup and FormClose test IsEditing before they write.
void TfrmSetup::ChooseMarginMode(bool margin) {
  if (!tblSetup.IsEditing()) tblSetup.Edit();
  tblSetup.FieldByName("MARGIN").SetAsString(margin ? "T" : "F");
  tblSetup.Post();
  // The job form may not be open, or its grid may lack the column; in either case there is no
  // heading to change.
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm(); jobs && jobs->dbJobDetl)
    if (ui::TGridColumn* column = jobs->dbJobDetl->ColumnByFieldName("MARGIN")) column->SetCaption(margin ? "Margin" : "Markup");
}

void TfrmSetup::rdoMarginClick() { ChooseMarginMode(true); }
void TfrmSetup::rdomaritupClick() { ChooseMarginMode(false); }

// Called on each change of DEFAULTINV, but acts only when it becomes "T". The option stays on if
// the user agrees and the numbering succeeds; a "No" or a failure sets it back to "F".
void TfrmSetup::tblSetup_DEFAULTINVChange() {
  if (settingSequential_ || tblSetup.FieldByName("DEFAULTINV").AsString() != "T") return;
  bool keep = ui::MessageDlg(
                  "This will copy the Job Number / Suffix of all current Printed and Reversed Invoices to the new "
                  "Invoice Number field, do you want to process?",
                  ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  if (keep) keep = NumberPrintedInvoices();
  if (keep) return;
  // Setting the field back fires this same handler again; the flag makes that inner call return at
  // once.
  settingSequential_ = true;
  tblSetup.FieldByName("DEFAULTINV").SetAsString("F");
  settingSequential_ = false;
}

// Runs as soon as the box is ticked, before the setup row itself is saved. Returns false after
// showing the error, so the caller can switch the option off again.
bool TfrmSetup::NumberPrintedInvoices() {
  db::TDatabase& database = core::getDatabase(nullptr);
  // Remembers whether this call began the transaction; the commit and rollback helpers get the
  // answer, so that a transaction begun by someone else is left to its owner.
  const bool started = core::StartTransactionIfNone(database);
  try {
    // Null and blank numbers are treated alike, and invoices that already have a number are left
    // out. Running it a second time therefore does not overwrite earlier numbers.
    auto invoices = core::OpenRoutineQuery(
        "select REFNO, JOBNO, SUBNO from INVOICE where upper(STATUS) in ('PRINTED', 'CREDITED') "
        "and coalesce(trim(INVUNINO), '') = '' order by REFNO");
    // The number is job number, dash, suffix: JOBNO 1042 with SUBNO 2 becomes "1042-2".
    for (; !invoices->Eof(); invoices->Next())
      core::ExecRoutineSql("update INVOICE set INVUNINO = :INVUNINO where REFNO = :REFNO",
                           {{"INVUNINO", invoices->FieldByName("JOBNO").AsString() + "-" +
                                             invoices->FieldByName("SUBNO").AsString()},
                            {"REFNO", invoices->FieldByName("REFNO").AsFloat()}});
    invoices->Close();
    core::CommitIfStarted(database, started);
    return true;
  } catch (const std::exception& e) {
    // Half-numbered invoices would mix two numbering schemes: none is numbered, and the option stays off.
    core::RollbackIfStarted(database, started);
    core::ShowErrorBox(std::string("Sorry - the numbering of the printed invoices failed :\r") + e.what());
    return false;
  }
}

// Saves the row and applies it to the running program. Used by the save button and before opening
// Menu Activations, so it must leave the table open and the form usable.
void TfrmSetup::SaveSetup() {
  if (!tblSetup.IsEditing()) tblSetup.Edit();
  // These three columns have no bound control and must be copied before the Post. The quote style
  // is the fourth such value, and FormClose writes it.
  tblSetup.FieldByName("DFDOCTYP").SetAsInteger(cboDocType->ItemIndex());
  tblSetup.FieldByName("EXTEMAIL").SetAsString(rbOutlookMail->Checked() ? "1" : "0");
  tblSetup.FieldByName("EMAILSECURE").SetAsString(core::BoolToTFText(chkEmailSecure->Checked()));
  tblSetup.Post();
  // The program-wide values are set after the Post, so a failed save leaves these settings as they
  // were.
  core::SequentialInvoiceNumbers = tblSetup.FieldByName("DEFAULTINV").AsString() == "T";
  coreui::SetReportFileType(tblSetup.FieldByName("DFDOCTYP").AsInteger());
  const std::string recalc = tblSetup.FieldByName("TSHEETS").AsString();
  // Null becomes "F", while any other stored text is passed on unchanged.
  core::RecalcOnCopyFlag = tblSetup.FieldByName("TSHEETS").IsNull() ? "F" : recalc;
  core::AllowClosedJobEdit = tblSetup.FieldByName("ALLOWEDT").AsString() == "T";
  // Compares with the mode at opening, not with the last click: going from margin to markup and
  // back again recalculates nothing.
  if (rdoMargin->Checked() != marginAtOpen_) core::RecalcJobLineMargins();
  if (TfrmAppMain* main = AppMain()) main->pnlDemo->SetVisible(tblSetup.FieldByName("SHOWDEMO").AsString() == "T");
  // An open order and job form shows its dimension columns by the saved choice at once.
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm(); jobs && jobs->dbJobDetl) {
    const bool dims = tblSetup.FieldByName("USEDIMS").AsString() == "T";
    for (const char* field : {"QLENGTH", "QWIDTH", "CONSTANT"})
      if (ui::TGridColumn* column = jobs->dbJobDetl->ColumnByFieldName(field)) column->SetVisible(dims);
  }
}

// If the save raises an error, Close is not reached and the screen stays open with the entries.
void TfrmSetup::bbnOkClick() {
  SaveSetup();
  Close();
}

// The flag must be set before Close, because FormClose reads it to choose between dropping and
// saving.
void TfrmSetup::bbnCancelClick() {
  cancelled_ = true;
  Close();
}

// Copies settings from the current row, including edits not yet posted. The table must still be
// open, so FormClose calls this before closing it.
void TfrmSetup::RefreshProgramWideOptions() {
  auto is = [this](const char* column) { return tblSetup.FieldByName(column).AsString() == "T"; };
  coreui::TReportPrintSettings& print = coreui::ReportPrintSettings();
  print.ShowPrintDialog = is("SHOWPDLG");
  print.ShowPreview = is("SHOWPREV");
  print.MaximizePreview = is("MAXPREV");
  print.GlobalPaperSize = tblSetup.FieldByName("GLOBALPAPERSIZE").AsString();
  core::ShowNews = is("SHOWNEWS");
  core::AdditionalFieldCount = tblSetup.FieldByName("NOOFADDFIELDS").AsInteger();
  core::JobDetailFilterFlag = tblSetup.FieldByName("JOBDETAILOFF").AsString();
  core::BackupOnExit = is("BACKUPONEXIT");
}

// Common end of the save button, the "&Close" button and the close box. After a cancel it leaves
// the program-wide options and the job form alone.
void TfrmSetup::FormClose(ui::TCloseAction& action) {
  // Hiding instead of freeing leaves the form's lifetime to ShowMainSetup, which still holds it
  // after ShowModal returns.
  action = ui::TCloseAction::caHide;
  if (cancelled_) {
    if (tblSetup.IsEditing()) tblSetup.Cancel();
    tblSetup.Close();
    return;
  }
  if (!tblSetup.Active() || tblSetup.IsEmpty()) return;
  RefreshProgramWideOptions();
  // After the save button the row is already posted and must be put in edit again; after the close
  // box it is usually still in edit, and the Post below stores those pending changes as well.
  if (!tblSetup.IsEditing()) tblSetup.Edit();
  // An empty selection is -1 and is stored as 0, the first style.
  tblSetup.FieldByName("QUOTEOUT").SetAsInteger(std::max(cboQuoteStyle->ItemIndex(), 0));
  tblSetup.Post();
  tblSetup.Close();
  // The order and job form reads the row again when it next opens its own settings table, and what it keeps
  // of the row at once.
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) {
    if (jobs->tblSetup.Active()) {
      // A pending change in the job form's own table is posted first, so closing that table does
      // not lose it.
      if (jobs->tblSetup.IsEditing()) jobs->tblSetup.Post();
      jobs->tblSetup.Close();
    }
    // Called whether or not that table was open, since the job form also keeps values of its own
    // from the row.
    jobs->SetupSaved();
  }
}

// Saves first if the row is in edit, then shows the menu screen. Declining the save also gives up
// opening it.
void TfrmSetup::btnMenuActivationsClick() {
  // tblSetup_AfterOpen leaves the row in edit, so the question can appear even when nothing was
  // changed. After SaveSetup the row is out of edit, and a second click goes straight on.
  if (tblSetup.IsEditing()) {
    if (ui::MessageDlg("The changes you made in the Main Setup screen need to be saved before going to the Menu "
                       "Activations screen.\r\rOK to save changes now?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
    SaveSetup();
  }
  TfrmAppMain* main = AppMain();
  if (!main) return;
  // An existing menu screen is shown again instead of creating a second one.
  if (main->MenuControl) {
    ShowMenuControl();
    return;
  }
  auto* control = new TfrmMenuControl(nullptr, main);
  control->ShowModal();
  // Cleared before Free, so the main form is not left pointing at a deleted screen. The comparison
  // leaves a pointer to some other instance alone.
  if (main->MenuControl == control) main->MenuControl = nullptr;
  control->Free();
}

// Takes the values from the controls, not from the stored row, so entries not yet saved are
// applied to the users too.
void TfrmSetup::btnEmailSetAllUsersClick() {
  if (ui::MessageDlg("Please confirm - apply these email settings to all users?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // Built once, since every user gets the same values. Port and timeout are trimmed and fall back
  // to 0: " 587 " gives 587, while blank or "abc" gives 0.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"MAILADDRESS", core::SqlStr(edtEmail->Text())},
      {"SMTPHOST", core::SqlStr(edtHost->Text())},
      {"SMTPPORT", core::SqlInt(base::StrToIntDef(base::Trim(edtPort->Text()), 0))},
      {"SECURE", core::SqlStr(core::BoolToTFText(chkEmailSecure->Checked()))},
      {"TIMEOUT", core::SqlInt(base::StrToIntDef(base::Trim(edtTimeout->Text()), 0))}};
  auto users = core::OpenRoutineQuery("select UNAM_UNIQNO, USERNAME from UNAMES");
  for (; !users->Eof(); users->Next()) {
    const double number = users->FieldByName("UNAM_UNIQNO").AsFloat();
    // Users numbered 0 are passed over: neither their mailbox nor their mail option is written.
    if (number == 0) continue;
    WriteMailbox(users->FieldByName("USERNAME").AsString(), settings);
    WriteUserMailOption(number, rbOutlookMail->Checked());
  }
  ui::MessageDlg("Email settings have been updated for all users.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Returns when the screen has been closed; the owner object then releases the form, which
// FormClose has merely hidden.
void ShowMainSetup() {
  ui::TOwned<TfrmSetup> form(ui::Create<TfrmSetup>(&ui::Application()));
  form->ShowModal();
}

}  // namespace shell
