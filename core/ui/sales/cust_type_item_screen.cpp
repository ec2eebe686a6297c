#include "core/ui/sales/cust_type_item_screen.h"

#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

const char *const kPercentFormat = "0.##,%;-0.##,%";
constexpr ui::TColor kActiveCaption = ui::clSystemColor | 2;

std::string ItemDescription(const std::string &itemCode) {
  db::TQuery q;
  q.SQL.SetText("select DESCRIPT from ITEM where ITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.Open();
  const std::string text = q.Eof() ? std::string() : q.Fields(0).AsString();
  q.Close();
  return text;
}

} // namespace

TfrmCustTypeItem::TfrmCustTypeItem(ui::TComponent *owner)
    : TVyxForm(owner), memErrors("memErrors") {
  SetName("frmCustTypeItem");
  SetCaption("Pricing - Customer Type / Item");
  SetBounds(0, 0, 960, 620);
  memErrors.FieldDefs.Add("ERROR", db::TFieldType::ftString, 250);
  memErrors.FieldDefs.Add("FIELDNAME", db::TFieldType::ftString, 50);
  memErrors.CreateDataSet();
  dsErrors.SetDataSet(&memErrors);
  dsEdit.SetDataSet(&ViewModel.Obj.GetDataSet());
  dsList.SetDataSet(&ViewModel.List.GetDataSet());
  BuildLayout();
  editors_ = {{"CUSTTYPE", edtCustType},     {"ITEMID", edtItemID},
              {"FIXEDPRICE", edtFixedPrice}, {"PERCENTBASE", edtPercentBase},
              {"FROMDATE", edtFromDate},     {"TODATE", edtToDate},
              {"FORMULA", edtFormula}};
  orderText_ = ViewModel.List.GetDefaultOrder();
  CreateLookups();
  Animator = ui::Create<TPanelAnimator>(this, pnlEdit, true, false, 0, 0, 100,
                                        200);
  const std::string symbol = core::TFXUtils::GetHomeCurrencyRec().Symbol;
  core::ApplyUnitPriceFormatWithSymbol(&ViewModel.Obj.FIXEDPRICE(), symbol);
  ViewModel.Obj.PERCENTBASE().DisplayFormat = kPercentFormat;
  OnClose = [](ui::TComponent *, ui::TCloseAction &action) {
    action = ui::TCloseAction::caFree;
  };
  OnResize = [this](ui::TComponent *) { FormResize(); };
  LoadList();
}

TfrmCustTypeItem::~TfrmCustTypeItem() {
  gridCustTypeItem->SetDataSource(nullptr);
  gridErrors->SetDataSource(nullptr);
  for (ui::TDataAware *control :
       std::initializer_list<ui::TDataAware *>{edtItemDesc, edtFixedPrice,
                                               edtPercentBase, edtNotes,
                                               edtFormula, edtFromDate,
                                               edtToDate})
    control->SetDataSource(nullptr);
}

void TfrmCustTypeItem::BuildLayout() {
  auto panel = [this](ui::TWinControl *parent, const std::string &name,
                      ui::TAlign align, int size) {
    return MakePanel(this, parent, name, align, size);
  };
  auto label = [this](ui::TWinControl *parent, const std::string &name,
                      const std::string &caption, int left, int top) {
    return MakeLabel(this, parent, name, caption, left, top);
  };
  auto button = [this](ui::TWinControl *parent, const std::string &name,
                       const std::string &caption, const std::string &hint,
                       int left, int top) {
    return MakeButton(this, parent, name, caption, hint, left, top);
  };
  auto buttonEdit = [this](ui::TWinControl *parent, const std::string &name,
                           int left, int top, bool clearButton) {
    auto *e = ui::Create<ui::TButtonEdit>(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left, top, 160, 24);
    e->SetMaxLength(50);
    e->ClearButtons();
    e->AddButton({"", ui::TEditButtonKind::bkDown});
    if (clearButton)
      e->AddButton({"x", ui::TEditButtonKind::bkText});
    e->ButtonsChanged();
    return e;
  };

  pnlButtons = panel(this, "pnlButtons", ui::TAlign::alRight, 100);
  btnDelete = button(pnlButtons, "btnDelete", "&Delete",
                     "Delete the selected record", 8, 8);
  btnClose = button(pnlButtons, "btnClose", "&OK", "", 8, 39);
  btnOutput = button(pnlButtons, "btnOutput", "Out&put", "Output from the List",
                     8, 70);
  btnNew = button(pnlButtons, "btnNew", "&New", "", 8, 110);
  btnEdit = button(pnlButtons, "btnEdit", "&Edit", "", 8, 141);
  btnDelete->OnClick = [this](ui::TComponent *) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent *) { Close(); };
  btnOutput->OnClick = [this](ui::TComponent *) { btnOutputClick(); };
  btnNew->OnClick = [this](ui::TComponent *) { btnNewClick(); };
  btnEdit->OnClick = [this](ui::TComponent *) { btnEditClick(); };

  // The entry panel, closed in Browse mode.
  pnlEdit = panel(this, "pnlEdit", ui::TAlign::alTop, 0);
  lblTitle = label(pnlEdit, "lblTitle", "Create", 0, 0);
  lblTitle->SetBounds(0, 0, 860, 20);
  lblCustType = label(pnlEdit, "lblCustType", "Customer Type", 8, 28);
  edtCustType = buttonEdit(pnlEdit, "edtCustType", 120, 26, false);
  lblItemID = label(pnlEdit, "lblItemID", "Item ID", 300, 28);
  edtItemID = buttonEdit(pnlEdit, "edtItemID", 400, 26, false);
  lblItemDesc = label(pnlEdit, "lblItemDesc", "Item Description", 8, 58);
  edtItemDesc = ui::Create<ui::TDBEdit>(this);
  edtItemDesc->SetName("edtItemDesc");
  edtItemDesc->SetParent(pnlEdit);
  edtItemDesc->SetBounds(120, 56, 440, 24);
  edtItemDesc->SetReadOnly(true);
  edtItemDesc->SetDataSource(&dsEdit);
  edtItemDesc->SetDataField("DESCRIPT");
  lblScheme = label(pnlEdit, "lblScheme", "Pricing Scheme", 8, 88);
  cbxPricingScheme = ui::Create<ui::TComboBox>(this);
  cbxPricingScheme->SetName("cbxPricingScheme");
  cbxPricingScheme->SetParent(pnlEdit);
  cbxPricingScheme->SetBounds(120, 86, 160, 24);
  cbxPricingScheme->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char *s : {"Fixed Price", "Percent of Base", "Use Formula"})
    cbxPricingScheme->Items().Add(s);
  cbxPricingScheme->SetItemIndex(0);
  cbxPricingScheme->OnChange = [this](ui::TComponent *) {
    if (!loadingTexts_)
      cbxPricingSchemeChange();
  };
  lblAmount = label(pnlEdit, "lblAmount", "Fixed Price", 300, 88);
  auto dbEdit = [this](const std::string &name, const std::string &field,
                       int left, int top, int width) {
    auto *e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(pnlEdit);
    e->SetBounds(left, top, width, 24);
    e->SetDataSource(&dsEdit);
    e->SetDataField(field);
    return e;
  };
  edtFixedPrice = dbEdit("edtFixedPrice", "FIXEDPRICE", 400, 86, 120);
  edtPercentBase = dbEdit("edtPercentBase", "PERCENTBASE", 400, 86, 120);
  lblFormula = label(pnlEdit, "lblFormula", "Price Formula", 8, 118);
  edtFormula = ui::Create<ui::TDBMemo>(this);
  edtFormula->SetName("edtFormula");
  edtFormula->SetParent(pnlEdit);
  edtFormula->SetBounds(120, 116, 440, 80);
  edtFormula->SetDataSource(&dsEdit);
  edtFormula->SetDataField("FORMULA");
  auto dateEdit = [this](const std::string &name, const std::string &field,
                         int left) {
    auto *d = ui::Create<ui::TDBDateEdit>(this);
    d->SetName(name);
    d->SetParent(pnlEdit);
    d->SetBounds(left, 116, 120, 24);
    d->SetDataSource(&dsEdit);
    d->SetDataField(field);
    return d;
  };
  lblFromDate = label(pnlEdit, "lblFromDate", "From Date", 580, 28);
  edtFromDate = dateEdit("edtFromDate", "FROMDATE", 680);
  lblToDate = label(pnlEdit, "lblToDate", "To Date", 580, 58);
  edtToDate = dateEdit("edtToDate", "TODATE", 680);
  edtFromDate->SetTop(26);
  edtToDate->SetTop(56);
  lblNotes = label(pnlEdit, "lblNotes", "Notes", 8, 118);
  edtNotes = dbEdit("edtNotes", "NOTE", 120, 116, 440);
  edtNotes->SetMaxLength(50);
  auto errorImage = [this](const std::string &name, int left, int top) {
    auto *i = ui::Create<ui::TImage>(this);
    i->SetName(name);
    i->SetParent(pnlEdit);
    i->SetBounds(left, top, 16, 16);
    i->ShowHint = true;
    i->SetVisible(false);
    return i;
  };
  imgErrCustType = errorImage("imgErrCustType", 282, 30);
  imgErrItemID = errorImage("imgErrItemID", 562, 30);
  imgErrAmount = errorImage("imgErrAmount", 522, 90);
  imgErrFromDate = errorImage("imgErrFromDate", 802, 30);
  imgErrToDate = errorImage("imgErrToDate", 802, 60);
  imgErrFormula = errorImage("imgErrFormula", 562, 120);
  lblErrors = label(pnlEdit, "lblErrors", "Errors", 8, 150);
  gridErrors = ui::Create<ui::TDBGrid>(this);
  gridErrors->SetName("gridErrors");
  gridErrors->SetParent(pnlEdit);
  gridErrors->SetBounds(8, 170, 552, 100);
  gridErrors->ReadOnly = true;
  gridErrors->ShowHeader = false;
  gridErrors->CreateColumn("ERROR", "", "gridErrorsERROR");
  gridErrors->SetDataSource(&dsErrors);
  gridErrors->OnDblClick = [this](ui::TComponent *) { gridErrorsDblClick(); };
  btnSave = button(pnlEdit, "btnSave", "&Save", "", 600, 116);
  btnCancel = button(pnlEdit, "btnCancel", "&Cancel", "Undo the last entry",
                     690, 116);
  btnSave->OnClick = [this](ui::TComponent *) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent *) { btnCancelClick(); };
  for (const auto &[edit, field] :
       {std::pair{edtCustType, "CUSTTYPE"}, std::pair{edtItemID, "ITEMID"}})
    edit->OnChange = [this, edit = edit, field = field](ui::TComponent *) {
      EntryTextChanged(edit, field);
    };
  const struct {
    ui::TControl *Control;
    const char *Field;
  } exits[] = {{edtCustType, "CUSTTYPE"},       {edtItemID, "ITEMID"},
               {edtFixedPrice, "FIXEDPRICE"},   {edtPercentBase, "PERCENTBASE"},
               {edtFromDate, "FROMDATE"},       {edtToDate, "TODATE"},
               {edtFormula, "FORMULA"}};
  for (const auto &e : exits)
    e.Control->OnExit = [this, field = std::string(e.Field)](ui::TComponent *) {
      EditorExit(field);
    };

  // Filter panel.
  pnlFilter = panel(this, "pnlFilter", ui::TAlign::alTop, 36);
  lblFilterType = label(pnlFilter, "lblFilterType", "Filter Type", 8, 9);
  cbxFilterType = ui::Create<ui::TComboBox>(this);
  cbxFilterType->SetName("cbxFilterType");
  cbxFilterType->SetParent(pnlFilter);
  cbxFilterType->SetBounds(80, 6, 150, 24);
  cbxFilterType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxFilterType->Items().Add("By Cust Type / Item");
  cbxFilterType->Items().Add("Search");
  cbxFilterType->SetItemIndex(0);
  cbxFilterType->OnChange = [this](ui::TComponent *) {
    if (!loadingTexts_)
      cbxFilterTypeChange();
  };
  lblFilter = label(pnlFilter, "lblFilter", "By Customer Type", 240, 9);
  edtCustTypeFilter = buttonEdit(pnlFilter, "edtCustTypeFilter", 350, 6, true);
  lblItemFilter = label(pnlFilter, "lblItemFilter", "By Item ID", 520, 9);
  edtItemIDFilter = buttonEdit(pnlFilter, "edtItemIDFilter", 590, 6, true);
  for (ui::TButtonEdit *filter : {edtCustTypeFilter, edtItemIDFilter})
    filter->OnButtonClick = [this, filter](ui::TComponent *, int index) {
      if (index == 1) {
        filter->SetText("");
        ReloadFirstPage();
      }
    };
  edtSearch = ui::Create<ui::TEdit>(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(pnlFilter);
  edtSearch->SetBounds(350, 6, 400, 24);
  edtSearch->OnChange = [this](ui::TComponent *) {
    if (!loadingTexts_)
      ReloadFirstPage();
  };
  chkShowExpired = ui::Create<ui::TCheckBox>(this);
  chkShowExpired->SetName("chkShowExpired");
  chkShowExpired->SetCaption("Show Expired");
  chkShowExpired->SetParent(pnlFilter);
  chkShowExpired->SetBounds(760, 8, 100, 20);
  chkShowExpired->OnClick = [this](ui::TComponent *) { ReloadFirstPage(); };
  btnSort = button(pnlFilter, "btnSort", "Sort", "", 865, 6);
  btnSort->SetWidth(50);
  btnSort->OnClick = [this](ui::TComponent *) { btnSortClick(); };

  // Pagination under the list.
  pnlPagination = panel(this, "pnlPagination", ui::TAlign::alBottom, 30);
  pnlPagination->ShowHint = true;
  lblPage = label(pnlPagination, "lblPage", "All Records", 8, 7);
  btnPrev = button(pnlPagination, "btnPrev", "< Prev", "", 120, 3);
  btnNext = button(pnlPagination, "btnNext", "Next >", "", 210, 3);
  btnPrev->OnClick = [this](ui::TComponent *) { btnPrevClick(); };
  btnNext->OnClick = [this](ui::TComponent *) { btnNextClick(); };
  popPagination = ui::Create<ui::TPopupMenu>(this);
  mnuPaginate = popPagination->Items()->AddItem(
      "Paginate", [this](ui::TComponent *) { mnuPaginateClick(); },
      "mnuPaginate");
  mnuPaginate->SetChecked(true);
  mnuEditPageSize = popPagination->Items()->AddItem(
      "&Edit Page Size", [this](ui::TComponent *) { mnuEditPageSizeClick(); },
      "mnuEditPageSize");
  pnlPagination->SetPopupMenu(popPagination);

  gridCustTypeItem = ui::Create<ui::TDBGrid>(this);
  gridCustTypeItem->SetName("gridCustTypeItem");
  gridCustTypeItem->SetParent(this);
  gridCustTypeItem->SetAlign(ui::TAlign::alClient);
  gridCustTypeItem->ReadOnly = true;
  gridCustTypeItem->KeyFieldName = "ID";
  gridCustTypeItem->Bands(0).Caption = "Customer - Item Pricing List";
  const struct {
    const char *Field, *Caption;
  } columns[] = {{"CUSTTYPE", "Customer Type"},   {"ITEMID", "Item ID"},
                 {"DESCRIPT", "Item Description"}, {"FIXEDPRICE", "Fixed Price"},
                 {"PERCENTBASE", "% of Base "},    {"USEFORMULA", "Formula Price"},
                 {"FROMDATE", "From Date"},        {"TODATE", "To Date"},
                 {"NOTE", "Notes"},                {"ID", "ID"}};
  for (const auto &c : columns)
    gridCustTypeItem->CreateColumn(c.Field, c.Caption,
                                   std::string("gridCustTypeItem") + c.Field);
  gridCustTypeItem->ColumnByFieldName("ID")->SetVisible(false);
  gridCustTypeItem->SetDataSource(&dsList);
  gridCustTypeItem->ColumnByFieldName("USEFORMULA")->Kind =
      ui::TColumnKind::ckCheck;
  auto amountText = [this](const char *field, bool percent) {
    return [this, field, percent](ui::TGridColumn &, int dataRow,
                                  std::string &text) {
      db::TMemData &data = ViewModel.List.GetDataSet();
      const double value =
          data.ValueAt(dataRow, data.FieldByName(field)).AsFloat();
      text = value == 0 ? std::string()
             : percent  ? base::FormatFloat(kPercentFormat, value)
                        : core::GetDecimalSettings().FormatUnitPrice(value);
    };
  };
  gridCustTypeItem->ColumnByFieldName("FIXEDPRICE")->OnGetText =
      amountText("FIXEDPRICE", false);
  gridCustTypeItem->ColumnByFieldName("PERCENTBASE")->OnGetText =
      amountText("PERCENTBASE", true);
  gridCustTypeItem->OnDblClick = [this](ui::TComponent *) {
    if (HasRows())
      btnEditClick();
  };
  popList = ui::Create<ui::TPopupMenu>(this);
  mnuFilterLikeCust = popList->Items()->AddItem(
      "Filter: By this Customer",
      [this](ui::TComponent *) { FilterLike(true, false); },
      "mnuFilterLikeCust");
  mnuFilterLikeItem = popList->Items()->AddItem(
      "Filter: By this Item",
      [this](ui::TComponent *) { FilterLike(false, true); },
      "mnuFilterLikeItem");
  mnuFilterLikeCustTypeItem = popList->Items()->AddItem(
      "Fiter: By this Customer and Item",
      [this](ui::TComponent *) { FilterLike(true, true); },
      "mnuFilterLikeCustTypeItem");
  gridCustTypeItem->SetPopupMenu(popList);
}

void TfrmCustTypeItem::CreateLookups() {
  auto reload = [this](TFrmPopDrpSQLLookup &, bool) { ReloadFirstPage(); };
  auto reloadOnChoice = [this](TFrmPopDrpSQLLookup &, uint8_t result) {
    if (result == 1)
      ReloadFirstPage();
  };
  custTypeFilterLookup_ = ui::Create<TFrmPopDrpCustTypeLook>(this);
  custTypeFilterLookup_->SetName("FrmPopDrpCustTypeFilterLook");
  custTypeFilterLookup_->SetDropDownOnNoMatch(true);
  custTypeFilterLookup_->BindControl(edtCustTypeFilter, reload, reloadOnChoice);
  custTypeLookup_ = ui::Create<TFrmPopDrpCustTypeLook>(this);
  custTypeLookup_->SetName("FrmPopDrpCustTypeLook");
  custTypeLookup_->SetDropDownOnNoMatch(true);
  custTypeLookup_->BindEdit(edtCustType);
  itemFilterLookup_ = ui::Create<TFrmPopDrpItemLookup>(this);
  itemFilterLookup_->SetName("FrmPopDrpItemFilterLookup");
  itemFilterLookup_->SetDropDownOnNoMatch(true);
  itemFilterLookup_->BindControl(edtItemIDFilter, reload, reloadOnChoice);
  itemLookup_ = ui::Create<TFrmPopDrpItemLookup>(this);
  itemLookup_->SetName("FrmPopDrpItemLookup");
  itemLookup_->SetDropDownOnNoMatch(true);
  auto describe = [this] {
    if (ViewModel.Obj.GetDataSet().IsEditing())
      ViewModel.Obj.DESCRIPT().SetAsString(ItemDescription(edtItemID->Text()));
  };
  itemLookup_->BindControl(
      edtItemID, [describe](TFrmPopDrpSQLLookup &, bool) { describe(); },
      [describe](TFrmPopDrpSQLLookup &, uint8_t result) {
        if (result == 1)
          describe();
      });
}

TPricingScheme TfrmCustTypeItem::Scheme() const {
  const int index = cbxPricingScheme->ItemIndex();
  return index == 1   ? TPricingScheme::PercentOfBase
         : index == 2 ? TPricingScheme::UseFormula
                      : TPricingScheme::FixedPrice;
}

void TfrmCustTypeItem::SetSchemeSilently(TPricingScheme scheme) {
  loadingTexts_ = true;
  cbxPricingScheme->SetItemIndex(static_cast<int>(scheme));
  loadingTexts_ = false;
}

TfrmCustTypeItem::TEditor *
TfrmCustTypeItem::FindEditor(const std::string &fieldName) {
  for (TEditor &e : editors_)
    if (e.FieldName == base::UpperCase(fieldName))
      return &e;
  return nullptr;
}

bool TfrmCustTypeItem::Touched(const std::string &fieldName) const {
  for (const TEditor &e : editors_)
    if (e.FieldName == base::UpperCase(fieldName))
      return e.Touched;
  return false;
}

void TfrmCustTypeItem::SetAllTouched(bool touched) {
  for (TEditor &e : editors_)
    e.Touched = touched;
}

bool TfrmCustTypeItem::HasRows() {
  db::TMemData &data = ViewModel.List.GetDataSet();
  return data.Active() && !data.IsEmpty();
}

void TfrmCustTypeItem::EntryTextChanged(ui::TButtonEdit *edit,
                                        const char *fieldName) {
  db::TMemData &data = ViewModel.Obj.GetDataSet();
  if (loadingTexts_ || !data.IsEditing())
    return;
  data.FieldByName(fieldName).SetAsString(edit->Text());
}

void TfrmCustTypeItem::LoadEntryTexts() {
  db::TMemData &data = ViewModel.Obj.GetDataSet();
  const bool any = data.Active() && !data.IsEmpty();
  loadingTexts_ = true;
  edtCustType->SetText(any ? data.FieldByName("CUSTTYPE").AsString() : "");
  edtItemID->SetText(any ? data.FieldByName("ITEMID").AsString() : "");
  loadingTexts_ = false;
}

void TfrmCustTypeItem::LoadList() {
  core::TCustTypeItemListCriteria criteria;
  criteria.CustType = edtCustTypeFilter->Text();
  criteria.ItemID = edtItemIDFilter->Text();
  criteria.SearchText = edtSearch->Text();
  criteria.ShowExpired = chkShowExpired->Checked();
  criteria.OrderText = orderText_;
  ViewModel.List.Load(criteria);
  gridCustTypeItem->BestFitAll();
  RefreshView();
}

void TfrmCustTypeItem::ReloadFirstPage() {
  ViewModel.List.SetPageNumber(1);
  LoadList();
}

void TfrmCustTypeItem::btnNewClick() {
  mode_ = TCustTypeItemMode::Create;
  ViewModel.Obj.New();
  ViewModel.Obj.CUSTTYPE().SetAsString(edtCustTypeFilter->Text());
  ViewModel.Obj.ITEMID().SetAsString(edtItemIDFilter->Text());
  if (!edtItemIDFilter->Text().empty())
    ViewModel.Obj.DESCRIPT().SetAsString(
        ItemDescription(edtItemIDFilter->Text()));
  SetSchemeSilently(TPricingScheme::FixedPrice);
  SetAllTouched(false);
  Errors.Clear();
  LoadEntryTexts();
  RefreshView();
  for (ui::TWinControl *c :
       {static_cast<ui::TWinControl *>(edtCustType),
        static_cast<ui::TWinControl *>(edtItemID),
        static_cast<ui::TWinControl *>(edtFixedPrice)})
    if (c->Enabled()) {
      if (c->CanFocus())
        c->SetFocus();
      break;
    }
}

void TfrmCustTypeItem::btnEditClick() {
  if (!HasRows())
    return;
  mode_ = TCustTypeItemMode::Edit;
  ViewModel.Obj.LoadForEdit(ViewModel.List.IDField().AsFloat());
  const TPricingScheme scheme =
      ViewModel.Obj.USEFORMULA().AsString() == "T" ? TPricingScheme::UseFormula
      : ViewModel.Obj.FIXEDPRICE().AsFloat() > 0   ? TPricingScheme::FixedPrice
                                                   : TPricingScheme::PercentOfBase;
  SetSchemeSilently(scheme);
  SetAllTouched(false);
  Errors.Clear();
  LoadEntryTexts();
  RefreshView();
}

void TfrmCustTypeItem::btnSaveClick() {
  ViewModel.Obj.USEFORMULA().SetAsString(
      Scheme() == TPricingScheme::UseFormula ? "T" : "F");
  Errors.AssignFrom(ViewModel.Obj.Save());
  if (Errors.GetCount() == 0) {
    mode_ = TCustTypeItemMode::Browse;
    LoadList();
    FillErrorGrid();
    RefreshView();
    return;
  }
  SetAllTouched(true);
  FillErrorGrid();
  RefreshView();
}

void TfrmCustTypeItem::btnCancelClick() {
  mode_ = TCustTypeItemMode::Browse;
  ViewModel.Obj.Cancel();
  Errors.Clear();
  FillErrorGrid();
  RefreshView();
}

void TfrmCustTypeItem::btnDeleteClick() {
  if (!HasRows())
    return;
  ViewModel.Obj.Delete(ViewModel.List.IDField().AsFloat());
  LoadList();
}

void TfrmCustTypeItem::btnOutputClick() {
  ShowGridOutputMenu("Cust Item Prices", gridCustTypeItem, btnOutput);
}

void TfrmCustTypeItem::cbxFilterTypeChange() {
  filterType_ = cbxFilterType->ItemIndex() == 1 ? 1 : 0;
  loadingTexts_ = true;
  if (filterType_ == 1) {
    edtCustTypeFilter->SetText("");
    edtItemIDFilter->SetText("");
  } else {
    edtSearch->SetText("");
  }
  loadingTexts_ = false;
  ReloadFirstPage();
}

void TfrmCustTypeItem::cbxPricingSchemeChange() {
  switch (Scheme()) {
  case TPricingScheme::FixedPrice:
    ViewModel.Obj.PERCENTBASE().SetAsFloat(0);
    ViewModel.Obj.USEFORMULA().SetAsString("F");
    ViewModel.Obj.FORMULA().Clear();
    break;
  case TPricingScheme::PercentOfBase:
    ViewModel.Obj.FIXEDPRICE().SetAsFloat(0);
    ViewModel.Obj.USEFORMULA().SetAsString("F");
    ViewModel.Obj.FORMULA().Clear();
    break;
  case TPricingScheme::UseFormula:
    ViewModel.Obj.FIXEDPRICE().SetAsFloat(0);
    ViewModel.Obj.PERCENTBASE().SetAsFloat(0);
    ViewModel.Obj.USEFORMULA().SetAsString("T");
    break;
  }
  RefreshView();
}

void TfrmCustTypeItem::EditorExit(const std::string &fieldName) {
  if (TEditor *e = FindEditor(fieldName))
    e->Touched = true;
  ValidateEntry();
}

void TfrmCustTypeItem::ValidateEntry() {
  Errors.AssignFrom(ViewModel.Obj.Validate());
  FillErrorGrid();
  RefreshView();
}

bool TfrmCustTypeItem::ErrorShown(const core::TFieldError &error) const {
  if (!Touched(error.FieldName))
    return false;
  if (error.FieldName == "FIXEDPRICE")
    return Scheme() == TPricingScheme::FixedPrice;
  if (error.FieldName == "PERCENTBASE")
    return Scheme() == TPricingScheme::PercentOfBase;
  return true;
}

void TfrmCustTypeItem::FillErrorGrid() {
  memErrors.EmptyTable();
  for (int i = 0; i < Errors.GetCount(); ++i) {
    const core::TFieldError error = Errors.GetError(i);
    if (!ErrorShown(error))
      continue;
    memErrors.Append();
    memErrors.FieldByName("ERROR").SetAsString(error.Message);
    memErrors.FieldByName("FIELDNAME").SetAsString(error.FieldName);
    memErrors.Post();
  }
  memErrors.First();
}

void TfrmCustTypeItem::ShowErrorImage(ui::TImage *image,
                                      const std::string &fieldName) {
  std::string hint;
  for (int i = 0; i < Errors.GetCount(); ++i) {
    const core::TFieldError error = Errors.GetError(i);
    if (error.FieldName == fieldName)
      hint += (hint.empty() ? "" : "\r\n") + error.Message;
  }
  image->SetVisible(!hint.empty() && Touched(fieldName));
  image->SetHint(hint);
}

void TfrmCustTypeItem::gridErrorsDblClick() {
  if (memErrors.IsEmpty())
    return;
  TEditor *e = FindEditor(memErrors.FieldByName("FIELDNAME").AsString());
  if (e && e->Control->CanFocus())
    e->Control->SetFocus();
}

void TfrmCustTypeItem::FormResize() {
  if (gridErrors->ColumnCount() > 0)
    gridErrors->Columns(0)->SetWidth(gridErrors->Width() - 30);
}

void TfrmCustTypeItem::btnPrevClick() {
  ViewModel.List.SetPageNumber(ViewModel.List.GetPageNumber() - 1);
  LoadList();
}

void TfrmCustTypeItem::btnNextClick() {
  ViewModel.List.SetPageNumber(ViewModel.List.GetPageNumber() + 1);
  LoadList();
}

void TfrmCustTypeItem::mnuPaginateClick() {
  ViewModel.List.SetPaginate(!ViewModel.List.GetPaginate());
  mnuPaginate->SetChecked(ViewModel.List.GetPaginate());
  ReloadFirstPage();
}

void TfrmCustTypeItem::mnuEditPageSizeClick() {
  const int current = ViewModel.List.GetPageSize();
  const int size = TfrmEditPageSize::AskPageSize(current);
  if (size == current)
    return;
  ViewModel.List.SetPageNumber(1);
  ViewModel.List.SetPageSize(size);
  LoadList();
}

void TfrmCustTypeItem::btnSortClick() {
  TfrmGridSortConfig *sort = TfrmGridSortConfig::ShowGridSortConfig(
      false, true, "", [this](TfrmGridSortConfig &sender) {
        SortChosen(sender.GetSortText());
      });
  sort->DefaultSortText = ViewModel.List.GetDefaultOrder();
  const struct {
    const char *Field, *Caption;
  } fields[] = {{"ACUST", "Customer Type"},   {"AITEM", "Item ID"},
                {"DESCRIPT", "Item Description"}, {"FIXPRICE", "Fixed Price"},
                {"PERBASE", "% of Base"},     {"FROMDATE", "From Date"},
                {"TODATE", "To Date"},        {"NOTE", "Notes"}};
  for (const auto &f : fields)
    sort->AddField(f.Field, f.Caption);
  sort->SetSortText(orderText_);
}

void TfrmCustTypeItem::SortChosen(const std::string &sortText) {
  orderText_ = sortText;
  ReloadFirstPage();
}

void TfrmCustTypeItem::FilterLike(bool custType, bool item) {
  if (!HasRows())
    return;
  db::TMemData &data = ViewModel.List.GetDataSet();
  const std::string type = data.FieldByName("CUSTTYPE").AsString();
  const std::string code = data.FieldByName("ITEMID").AsString();
  if (cbxFilterType->ItemIndex() != 0) {
    // Only the entry changes; the search edit keeps its text.
    loadingTexts_ = true;
    cbxFilterType->SetItemIndex(0);
    loadingTexts_ = false;
  }
  if (custType)
    edtCustTypeFilter->SetText(type);
  if (item)
    edtItemIDFilter->SetText(code);
}

void TfrmCustTypeItem::UpdateFilterPanel() {
  const bool browse = mode_ == TCustTypeItemMode::Browse;
  for (ui::TControl *c :
       {static_cast<ui::TControl *>(edtCustTypeFilter),
        static_cast<ui::TControl *>(edtItemIDFilter),
        static_cast<ui::TControl *>(edtSearch),
        static_cast<ui::TControl *>(cbxFilterType),
        static_cast<ui::TControl *>(chkShowExpired)})
    c->SetEnabled(browse);
  const bool search = filterType_ == 1;
  edtSearch->SetVisible(search);
  edtCustTypeFilter->SetVisible(!search);
  edtItemIDFilter->SetVisible(!search);
  lblItemFilter->SetVisible(!search);
  lblFilter->SetCaption(search ? "Search" : "By Customer Type");
}

void TfrmCustTypeItem::UpdateEditPanel() {
  const bool editing = mode_ != TCustTypeItemMode::Browse;
  pnlEdit->SetEnabled(editing);
  lblTitle->SetCaption(mode_ == TCustTypeItemMode::Edit ? "Edit" : "Create");
  lblTitle->SetColor(mode_ == TCustTypeItemMode::Edit ? ui::clInfoBk
                                                      : kActiveCaption);
  auto lock = [this](ui::TButtonEdit *edit, bool locked) {
    edit->SetEnabled(!locked);
    edit->SetTabStop(!locked);
    if (edit->ButtonCount() > 0) {
      edit->Buttons(0).Visible = !locked;
      edit->ButtonsChanged();
    }
  };
  lock(edtCustType, mode_ == TCustTypeItemMode::Edit ||
                        (mode_ == TCustTypeItemMode::Create &&
                         !base::Trim(edtCustTypeFilter->Text()).empty()));
  lock(edtItemID, mode_ == TCustTypeItemMode::Edit ||
                      (mode_ == TCustTypeItemMode::Create &&
                       !base::Trim(edtItemIDFilter->Text()).empty()));
  const TPricingScheme scheme = Scheme();
  const bool formula = scheme == TPricingScheme::UseFormula;
  edtFixedPrice->SetVisible(scheme == TPricingScheme::FixedPrice);
  edtPercentBase->SetVisible(scheme == TPricingScheme::PercentOfBase);
  lblAmount->SetVisible(!formula);
  lblAmount->SetCaption(scheme == TPricingScheme::FixedPrice ? "Fixed Price"
                                                             : "Percent Base");
  edtFormula->SetVisible(formula);
  lblFormula->SetVisible(formula);
  const int notesTop = formula ? edtFormula->Top() + edtFormula->Height() + 10
                               : edtFormula->Top();
  lblNotes->SetTop(notesTop);
  edtNotes->SetTop(notesTop + lblNotes->Height() + 5);
  lblErrors->SetTop(edtNotes->Top() + edtNotes->Height() + 10);
  gridErrors->SetTop(lblErrors->Top() + lblErrors->Height() + 5);
  ShowErrorImage(imgErrCustType, "CUSTTYPE");
  ShowErrorImage(imgErrItemID, "ITEMID");
  ShowErrorImage(imgErrFromDate, "FROMDATE");
  ShowErrorImage(imgErrToDate, "TODATE");
  ShowErrorImage(imgErrFormula, "FORMULA");
  if (formula)
    imgErrAmount->SetVisible(false);
  else
    ShowErrorImage(imgErrAmount, scheme == TPricingScheme::FixedPrice
                                     ? "FIXEDPRICE"
                                     : "PERCENTBASE");
  const bool errorsShown = !memErrors.IsEmpty();
  lblErrors->SetVisible(errorsShown);
  gridErrors->SetVisible(errorsShown);
}

void TfrmCustTypeItem::UpdateListButtons() {
  const bool browse = mode_ == TCustTypeItemMode::Browse;
  const bool rows = HasRows();
  btnNew->SetEnabled(browse);
  btnEdit->SetEnabled(browse && rows);
  btnDelete->SetEnabled(browse && rows);
  btnOutput->SetEnabled(browse && rows);
}

void TfrmCustTypeItem::UpdatePagination() {
  core::TCustTypeItemListProvider &list = ViewModel.List;
  const bool paging = list.GetPaginate();
  const bool shown =
      paging && (list.GetPageNumber() > 1 || list.HasMorePages());
  btnPrev->SetVisible(shown);
  btnNext->SetVisible(shown);
  btnNext->SetEnabled(list.HasMorePages());
  btnPrev->SetEnabled(list.GetPageNumber() > 1);
  lblPage->SetCaption(shown ? "Page " + std::to_string(list.GetPageNumber())
                            : "All Records");
  pnlPagination->SetHint(
      paging ? "Pagination: On\r\nPage Size: " +
                   std::to_string(list.GetPageSize()) + "\r\n" +
                   "-----------------------" + "\r\n" +
                   "(right click to modify)"
             : "Pagination: Off\r\n-----------------------\r\n(right click to "
               "modify)");
}

void TfrmCustTypeItem::RefreshView() {
  int height = 0;
  if (mode_ != TCustTypeItemMode::Browse) {
    const bool formula = Scheme() == TPricingScheme::UseFormula;
    const bool errors = !memErrors.IsEmpty();
    height = errors ? (formula ? 370 : 284) : (formula ? 260 : 174);
  }
  Animator->SetHeight(height);
  UpdateFilterPanel();
  UpdateEditPanel();
  UpdateListButtons();
  UpdatePagination();
  gridCustTypeItem->SetEnabled(mode_ == TCustTypeItemMode::Browse);
}

void ShowCustTypeItemPrices() {
  if (TVyxForm::ActivateInstance<TfrmCustTypeItem>())
    return;
  TVyxForm::CreateSingleInstance<TfrmCustTypeItem>()->Show();
}

} // namespace coreui
