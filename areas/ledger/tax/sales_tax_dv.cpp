/*
 * Provides the selection dialogs for four sales tax data views, which differ in their columns,
 * joins and grouping. The shared base class builds the controls, checks the criteria on View and
 * then calls OpenView, where each screen hands the grid screen a callback to BuildQuery. The radio
 * buttons, not the text left in the edits, decide which conditions go into the statement. Two of
 * the screens add a tax authority group; on the others its controls do not exist, so shared code
 * tests them for null.
 */
#include "areas/ledger/tax/sales_tax_dv.h"

#include "core/ui/dataviews/data_view_grid_screen.h"
#include "areas/ledger/tax/tax_parts.h"
#include "core/ui/dataviews/sales_tax_dv_defs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The single quotes belong to the value, since it is pasted into the SQL as a string literal.
constexpr const char* kNotSpecified = "'<Not Specified>'";

// The form is passed as owner and the group box as parent: the first governs lifetime, the second
// where the edit is shown.
ui::TButtonEdit* SelectionButtonEdit(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top,
                            int width, int maxLength) {
  auto* e = new ui::TButtonEdit(form);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 22);
  e->SetMaxLength(maxLength);
  return e;
}

// The value of a text column, or "<Not Specified>" when it is null or blank.
std::string OrNotSpecified(const std::string& column) {
  // A column that is not blank comes out untrimmed. The expression uses just the one column, so
  // grouping by that column is enough in the summed views.
  return "case when coalesce(trim(" + column + "), '') = '' then " + kNotSpecified + " else " + column + " end";
}

// The dialog is owned by this scope and freed once ShowModal returns.
template <class T>
void ShowSelection() {
  ui::TOwned<T> form(coreui::TVyxForm::CreateSingleInstance<T>());
  form->ShowModal();
}

}  // namespace

// Builds the dialog for all four screens; withAuthority adds the tax authority group and the
// height it needs.
TfrmSalesTaxDVBase::TfrmSalesTaxDVBase(ui::TComponent* owner, const std::string& caption, bool withAuthority)
    : coreui::TVyxForm(owner) {
  SetCaption(caption);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 440, withAuthority ? 330 : 260);

  gbDate = MakeGroupBox(this, this, "gbDate", "Invoice Date", 8, 8, 420, 80);
  rbDateAll = MakeRadio(this, gbDate, "rbDateAll", "All", 12, 20);
  rbDateRanges = MakeRadio(this, gbDate, "rbDateRanges", "Range", 12, 46);
  lblFrom = coreui::MakeLabel(this, gbDate, "lblFrom", "From:", 110, 48, 36);
  edtDateFrom = new ui::TDateTimePicker(this);
  edtDateFrom->SetName("edtDateFrom");
  edtDateFrom->SetParent(gbDate);
  edtDateFrom->SetBounds(148, 44, 110, 22);
  lblTo = coreui::MakeLabel(this, gbDate, "lblTo", "To:", 270, 48, 24);
  edtDateTo = new ui::TDateTimePicker(this);
  edtDateTo->SetName("edtDateTo");
  edtDateTo->SetParent(gbDate);
  edtDateTo->SetBounds(298, 44, 110, 22);

  gbTaxCode = MakeGroupBox(this, this, "gbTaxCode", "Tax Codes", 8, 94, 420, 70);
  rbTaxCodeAll = MakeRadio(this, gbTaxCode, "rbTaxCodeAll", "All", 12, 20, 50);
  rbTaxCodeOne = MakeRadio(this, gbTaxCode, "rbTaxCodeOne", "One", 66, 20, 50);
  rbTaxCodeTaxable = MakeRadio(this, gbTaxCode, "rbTaxCodeTaxable", "Taxable", 120, 20, 80);
  rbTaxCodeNonTaxable = MakeRadio(this, gbTaxCode, "rbTaxCodeNonTaxable", "Non -Taxable", 204, 20, 100);
  edtTaxCode = SelectionButtonEdit(this, gbTaxCode, "edtTaxCode", 66, 42, 140, 10);
  TaxCodeLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  TaxCodeLookup->BindEdit(edtTaxCode);
  TaxCodeLookup->SetDropDownOnNoMatch(true);

  // The buttons sit directly below the last group: at 172 without the authority group, at 248 with
  // it.
  int top = 172;
  if (withAuthority) {
    gbAuth = MakeGroupBox(this, this, "gbAuth", "Tax Authority", 8, 170, 420, 70);
    rbAuthAll = MakeRadio(this, gbAuth, "rbAuthAll", "All", 12, 20, 50);
    rbAuthOne = MakeRadio(this, gbAuth, "rbAuthOne", "One", 66, 20, 50);
    edtTaxAuth = SelectionButtonEdit(this, gbAuth, "edtTaxAuth", 66, 42, 220, 50);
    TaxAuthLookup = ui::Create<coreui::TFrmPopDrpTaxAuthLook>(this);
    TaxAuthLookup->BindEdit(edtTaxAuth);
    TaxAuthLookup->SetDropDownOnNoMatch(true);
    top = 248;
  } else {
    // rbAuthAll, rbAuthOne and edtTaxAuth are not assigned on this path, so the null tests in the
    // other methods rely on them starting out as null.
    gbAuth = nullptr;
  }
  btnView = coreui::MakeButton(this, this, "btnView", "&View", "", 168, top, 80);
  btnReset = coreui::MakeButton(this, this, "btnReset", "&Reset", "", 258, top, 80);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 348, top, 80);
  btnClose->SetModalResult(ui::mrCancel);
  btnClose->SetCancel(true);

  // Each radio button refreshes the visibility, as a choice in one group shows or hides the edits
  // beside it. The null test passes over the authority buttons where there are none.
  for (ui::TRadioButton* r : {rbDateAll, rbDateRanges, rbTaxCodeAll, rbTaxCodeOne, rbTaxCodeTaxable,
                              rbTaxCodeNonTaxable, rbAuthAll, rbAuthOne})
    if (r) r->OnClick = [this](ui::TComponent*) { UpdateVisibility(); };
  btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  btnReset->OnClick = [this](ui::TComponent*) { ResetCriteria(); };
  // Comes last because it touches the controls made above and sets the initial state.
  ResetCriteria();
}

// Goes back to the starting criteria: invoices of the last month, with no limit on tax code or
// authority. On 15 March the range runs from 15 February to 15 March.
void TfrmSalesTaxDVBase::ResetCriteria() {
  rbDateRanges->SetChecked(true);
  edtDateFrom->SetDate(base::IncMonth(base::Date(), -1));
  edtDateTo->SetDate(base::Date());
  rbTaxCodeAll->SetChecked(true);
  edtTaxCode->SetText("");
  if (rbAuthAll) rbAuthAll->SetChecked(true);
  if (edtTaxAuth) edtTaxAuth->SetText("");
  // Called directly, so the edits are right even if setting a radio button from code raises no
  // click.
  UpdateVisibility();
}

// Hiding an edit does not clear it, so its text is back when the option is chosen again.
void TfrmSalesTaxDVBase::UpdateVisibility() {
  const bool range = rbDateRanges->Checked();
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblFrom, lblTo, edtDateFrom, edtDateTo})
    c->SetVisible(range);
  edtTaxCode->SetVisible(rbTaxCodeOne->Checked());
  // edtTaxAuth and rbAuthOne are created together, so testing one covers both.
  if (edtTaxAuth) edtTaxAuth->SetVisible(rbAuthOne->Checked());
}

// Checks the chosen options in turn and leaves the dialog open after the first error. Equal dates
// pass and select a single day.
void TfrmSalesTaxDVBase::btnViewClick() {
  if (rbDateRanges->Checked() && edtDateTo->Date() < edtDateFrom->Date()) {
    ui::ErrorBox("From Date comes after To Date");
    return;
  }
  if (rbTaxCodeOne->Checked() && base::Trim(edtTaxCode->Text()).empty()) {
    ui::ErrorBox("A Tax Code must be specified");
    return;
  }
  if (rbAuthOne && rbAuthOne->Checked() && base::Trim(edtTaxAuth->Text()).empty()) {
    ui::ErrorBox("A Tax Authority must be specified");
    return;
  }
  OpenView();
}

// Writes the whole statement for the view that View() names. Columns, joins, conditions and
// grouping depend on one another: an alias used in AddViewColumns needs its join here, and a plain
// column in a summed view needs its place in the grouping.
void TfrmSalesTaxDVBase::BuildQuery(coreui::TDVSQL& sql) {
  const TView view = View();
  AddViewColumns(sql);
  sql.AddFrom("invoice", "I");
  sql.AddJoin("invdetl D", "d.jobno = i.jobno and d.serno = i.serno", "JOIN");
  // The authority summary shows no invoice or customer columns, so it does without these two
  // joins.
  if (view != TView::AuthSum) {
    sql.AddJoin("jobs SO", "SO.jobno = I.jobno", "JOIN");
    sql.AddJoin("cust C", "c.custname = i.custname", "JOIN");
  }
  // A left join keeps invoice lines whose tax code is empty or unknown; they show up as "<Not
  // Specified>".
  sql.AddJoin("taxact TC", "TC.taxactc = D.taxactc", "LEFT JOIN");
  if (view == TView::Detail) {
    // The line type is part of the join condition, so a refid that exists in both tables still
    // matches just the one that fits the line. Both joins serve the category column.
    sql.AddJoin("item j", "j.itemcode = d.refid and d.linetype = 'Stock'", "LEFT JOIN");
    sql.AddJoin("descript S", "S.id = D.refid and d.linetype = 'Descriptor'", "LEFT JOIN");
  } else if (view == TView::AuthInv || view == TView::AuthSum) {
    // A line with tax rows for two authorities comes out twice, so a line of 100 adds 100 to
    // TotalSales under each of them. A line with no tax row stays in, under "<Not Specified>".
    sql.AddJoin("invdetltax T", "T.jobno = i.jobno and T.serno = i.serno and T.itemhuno = D.itemhuno", "LEFT JOIN");
  }
  sql.AddWhere("i.status = 'Printed'");
  const bool range = rbDateRanges->Checked();
  if (range) {
    sql.AddWhere("i.invdate >= :FROMDATE");
    sql.AddWhere("i.invdate < :TODATE");
  }
  // "All" adds no condition. The other three choices drop lines without a tax code, because a null
  // matches neither the equality nor the list.
  if (rbTaxCodeOne->Checked()) sql.AddWhere("d.taxactc = :TAXCODE");
  else if (rbTaxCodeTaxable->Checked()) sql.AddWhere("d.taxactc in (select tc.TAXACTC from taxact tc where tc.NONTAX = 'F')");
  else if (rbTaxCodeNonTaxable->Checked())
    sql.AddWhere("d.taxactc in (select tc.TAXACTC from taxact tc where tc.NONTAX = 'T')");
  const bool oneAuth = rbAuthOne && rbAuthOne->Checked();
  // This condition on a left-joined table also removes the lines that have no tax row at all.
  if (oneAuth) sql.AddWhere("t.taxauth = :AUTH");
  // Each summed view groups by the source columns behind its unsummed output. In the summary an
  // invoice with lines under two tax codes therefore gives two rows, while the detail view has no
  // grouping and lists single lines.
  switch (view) {
    case TView::Detail:
      break;
    case TView::Summary:
      for (const char* g : {"I.jobno", "I.invunino", "I.invdate", "I.custname", "C.tradingname", "SO.taxactc",
                            "D.taxactc", "TC.nontax"})
        sql.AddGroupBy(g);
      sql.AddOrderBy("i.invunino");
      break;
    case TView::AuthInv:
      for (const char* g : {"I.jobno", "I.invunino", "I.invdate", "I.custname", "C.tradingname", "D.taxactc",
                            "T.taxauth", "TC.nontax"})
        sql.AddGroupBy(g);
      sql.AddOrderBy("i.invunino");
      break;
    case TView::AuthSum:
      // Without invoice columns in the grouping, amounts add up across invoices for each authority
      // and tax code.
      for (const char* g : {"T.taxauth", "D.taxactc", "TC.nontax"}) sql.AddGroupBy(g);
      sql.AddOrderBy("T.taxauth");
      break;
  }
  // Setting a parameter writes and prepares the statement, so the parameters come last.
  if (range) {
    sql.ParamByName("FROMDATE").SetAsDateTime(edtDateFrom->Date());
    // The upper limit is exclusive, so one day is added: a range to 31 March becomes "before 1
    // April" and keeps invoices with a time of day on the 31st.
    sql.ParamByName("TODATE").SetAsDateTime(edtDateTo->Date() + 1);
  }
  // A parameter is set under the same test that added its condition, since otherwise the statement
  // has no parameter of that name.
  if (rbTaxCodeOne->Checked()) sql.ParamByName("TAXCODE").SetAsString(edtTaxCode->Text());
  if (oneAuth) sql.ParamByName("AUTH").SetAsString(edtTaxAuth->Text());
}

// Adds the output columns of the current view. A plain column added to a summed view must also go
// into the grouping in BuildQuery, or the database will reject the statement.
void TfrmSalesTaxDVBase::AddViewColumns(coreui::TDVSQL& sql) {
  const std::string taxCode = OrNotSpecified("D.taxactc") + " taxactc";
  const std::string headerTax = OrNotSpecified("SO.taxactc") + " headertax";
  // A line with no matching tax code has a null nontax and falls through to "<Not Specified>".
  const std::string codeType =
      "case TC.nontax when 'F' then 'Taxable' when 'T' then 'NonTaxable' else " + std::string(kNotSpecified) +
      " end taxcodetype";
  const std::string authority = OrNotSpecified("T.taxauth") + " taxauth";
  const std::vector<std::string> invoice = {"I.jobno", "I.invunino", "I.invdate", "I.custname", "C.tradingname"};
  const std::string totalSales = "Sum(D.extprice) TotalSales";
  // Lines without a tax row count as 0, so a group made up of such lines shows 0 and not null.
  const std::string authorityTax = "Sum(coalesce(T.taxauthtax, 0)) TAXAUTHTAX";
  std::vector<std::string> columns;
  switch (View()) {
    case TView::Detail:
      columns = invoice;
      // A stock line takes the item's category when that is filled. Otherwise S.category is used,
      // which has a value just for descriptor lines, so a stock line whose item has no category
      // shows none.
      columns.insert(columns.end(),
                     {taxCode, "case when D.types = 'SHIP' then 'Ship' else D.linetype end linetype", "D.refid",
                      "D.qty", "D.unitprce", "D.extprice", "D.tax",
                      "case when D.linetype = 'Stock' and coalesce(j.category, '') <> '' then j.category else "
                      "S.category end category",
                      headerTax, codeType});
      break;
    case TView::Summary:
      columns = invoice;
      columns.insert(columns.end(), {headerTax, taxCode, codeType, totalSales, "Sum(D.tax) SalesTax"});
      break;
    case TView::AuthInv:
      columns = invoice;
      columns.insert(columns.end(), {taxCode, authority, codeType, totalSales, authorityTax});
      break;
    case TView::AuthSum:
      columns = {taxCode, authority, codeType, totalSales, authorityTax};
      break;
  }
  for (const std::string& c : columns) sql.AddColumn(c);
}

// ---- the four screens

TfrmSalesTaxDetailDataView::TfrmSalesTaxDetailDataView(ui::TComponent* owner)
    : TfrmSalesTaxDVBase(owner, "Data View Selection - Sales Tax Detail", false) {
  SetName("frmSalesTaxDetailDataView");
}

// The callback holds this dialog's pointer and reads its controls, so it must run while the dialog
// still exists. The definition class has to fit the columns that BuildQuery adds for this screen's
// View().
void TfrmSalesTaxDetailDataView::OpenView() {
  coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<coreui::TSalesTaxDetailDVDef>(),
                                                      [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
}

TfrmSalesTaxSummaryDataView::TfrmSalesTaxSummaryDataView(ui::TComponent* owner)
    : TfrmSalesTaxDVBase(owner, "Data View Selection - Sales Tax Summary", false) {
  SetName("frmSalesTaxSummaryDataView");
}

void TfrmSalesTaxSummaryDataView::OpenView() {
  coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<coreui::TSalesTaxSummaryDVDef>(),
                                                      [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
}

// Passing true creates the authority group, which makes the authority check in btnViewClick and
// the AUTH condition in BuildQuery take effect.
TfrmSalesTaxAuthInvDV::TfrmSalesTaxAuthInvDV(ui::TComponent* owner)
    : TfrmSalesTaxDVBase(owner, "Data View Selection - Sales Tax Authority by Invoice", true) {
  SetName("frmSalesTaxAuthInvDV");
}

void TfrmSalesTaxAuthInvDV::OpenView() {
  coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<coreui::TSalesTaxAuthInvDVDef>(),
                                                      [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
}

TfrmSalesTaxAuthSumDV::TfrmSalesTaxAuthSumDV(ui::TComponent* owner)
    : TfrmSalesTaxDVBase(owner, "Data View Selection - Sales Tax Authority Summary ", true) {
  SetName("frmSalesTaxAuthSumDV");
}

void TfrmSalesTaxAuthSumDV::OpenView() {
  coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<coreui::TSalesTaxAuthSumDVDef>(),
                                                      [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
}

// These four entry points block until the selection dialog is closed.
void ShowSalesTaxDetailDataView() { ShowSelection<TfrmSalesTaxDetailDataView>(); }
void ShowSalesTaxSummaryDataView() { ShowSelection<TfrmSalesTaxSummaryDataView>(); }
void ShowSalesTaxAuthInvDataView() { ShowSelection<TfrmSalesTaxAuthInvDV>(); }
void ShowSalesTaxAuthSumDataView() { ShowSelection<TfrmSalesTaxAuthSumDV>(); }

}  // namespace ledger
