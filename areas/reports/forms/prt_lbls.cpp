/*
 * Prints labels for the record or list a request names. The request's kind is looked up in a table
 * that gives the database table, key column and report template. Prepare then opens the label
 * rows, either from a shipment query of its own or from a query cut out of the caller's list SQL,
 * and sets the window's controls for that kind. PrintClick loads the template over the built-in
 * layout and prints, while EditClick opens the designer on the same template. Both read the kind
 * that Prepare stored, so Prepare has to run before either of them.
 */
#include "areas/reports/forms/prt_lbls.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/grids/filter_text.h"
#include "platform/ui/grids/grid.h"

namespace reports {

using coreui::layout::Field;
using coreui::layout::Label;

// The match is exact, case included, and found stays untouched when the result is false. SHIPDETL
// and SHIPDETLS read the same table and template but look the line up by different key columns, so
// the kind also decides what KeyValue means.
bool FindLabelKind(const std::string& kind, TLabelKind& found) {
  static const TLabelKind kinds[] = {
      {"INVENTORY", "ITEM", "ITEMCODE", "lblItems", true},
      {"ITEM", "ITEM", "ITEMCODE", "lblItemChar", false},
      {"CUST", "CUST", "CUSTNAME", "lblCustomer", false},
      {"SUPPLIER", "SUPPLIER", "SUPPNAME", "lblSupplier", false},
      {"ASSET", "ASSET", "ASSETID", "lblAsset", false},
      {"SHIPMASTER", "SHIPMASTER", "SHIPNOKEY", "lblShipment", false},
      {"SHIPDETL", "SHIPDETL", "SHIPUNIID", "lblShiplines", false},
      {"SHIPDETLS", "SHIPDETL", "UNIID", "lblShiplines", false},
  };
  for (const TLabelKind& k : kinds)
    if (k.Kind == kind) {
      found = k;
      return true;
    }
  return false;
}

// The scan starts at 1 and stops before the end because a match needs a character on both sides; a
// keyword that opens or ends the text is not found. In "select * from ITEM" the word FROM starts
// at index 9 and the result is 8, the blank before it, so a substr from the result already carries
// its separator.
size_t FindKeyword(const std::string& text, const std::string& keyword) {
  auto before = [](char c) { return c == ' ' || c == '\t' || c == ')' || c == '\n' || c == '\r'; };
  auto after = [](char c) { return c == ' ' || c == '\t' || c == '(' || c == '\n' || c == '\r'; };
  const size_t n = keyword.size();
  for (size_t i = 1; i + n < text.size(); ++i) {
    if (!before(text[i - 1]) || !after(text[i + n])) continue;
    bool same = true;
    for (size_t k = 0; k < n && same; ++k)
      same = std::toupper(static_cast<unsigned char>(text[i + k])) == std::toupper(static_cast<unsigned char>(keyword[k]));
    if (same) return i - 1;
  }
  return std::string::npos;
}

// Keeps the list's FROM and WHERE parts but replaces its select columns by those of the kind's
// table. For kind ITEM, the list "select * from ITEM where A = 1 order by B" and a key, the result
// reads select ITEM.* from ITEM where A = 1 and ITEMCODE = :KeyVal order by B. Without a FROM the
// WHERE and ORDER BY found are ignored too.
std::string LabelQuerySql(const TLabelKind& kind, const std::string& listSql, bool withKey) {
  const std::string& t = listSql;
  const size_t npos = std::string::npos;
  const size_t f = FindKeyword(t, "FROM"), w = FindKeyword(t, "WHERE"), o = FindKeyword(t, "ORDER BY");
  std::string sql = "select " + kind.Table + ".*";
  if (f == npos) {
    sql += " from " + kind.Table;
  } else {
    // The FROM part ends at the blank before WHERE, else before ORDER BY, else at the last
    // character. The + 1 below takes in that end character, which leaves at most a doubled blank
    // in the SQL.
    const size_t end = w != npos ? w : o != npos ? o : t.size() - 1;
    sql += t.substr(f, end - f + 1);
  }
  const bool hasWhere = f != npos && w != npos, hasOrder = f != npos && o != npos;
  if (withKey) {
    // The key condition has to stand between the list's WHERE and its ORDER BY, so the WHERE part
    // is cut at o and the order is added again after the key.
    sql += hasWhere ? t.substr(w, (hasOrder && o > w ? o : t.size()) - w) + " and " : std::string(" where ");
    sql += kind.KeyColumn + " = :KeyVal";
    if (hasOrder) sql += t.substr(o);
  } else {
    // With a WHERE the rest of the list's text is taken whole, its ORDER BY included. Without one
    // the rows are ordered by the key column, whatever order the list had.
    sql += hasWhere ? t.substr(w) : " order by " + kind.KeyColumn;
  }
  return sql;
}

TfrmPrtLbls::TfrmPrtLbls(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPrtLbls");
  SetCaption("Print Labels");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetBounds(0, 0, 330, 190);
  gbOptions = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbOptions", 8, 8, 306, 110);
  gbOptions->SetCaption("Label Options");
  lblNumber = coreui::MakeLabel(this, gbOptions, "lblNumber", "Number of labels", 12, 26, 110);
  sedtLabels = coreui::PlaceControl<ui::TSpinEdit>(this, gbOptions, "sedtLabels", 130, 22, 70, 22);
  sedtLabels->MinValue = 1;
  sedtLabels->MaxValue = 9999;
  sedtLabels->SetValue(1);
  btnEdit = coreui::MakeButton(this, gbOptions, "btnEdit", "&Edit Label", "", 12, 60);
  cbPreview = coreui::PlaceControl<ui::TCheckBox>(this, gbOptions, "cbPreview", 130, 64, 160, 20);
  cbPreview->SetCaption("Show Print Preview");
  cbPreview->SetChecked(true);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 140, 130);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 228, 130);
  btnEdit->OnClick = [this](ui::TComponent*) { EditClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { PrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  qryMain_.DatabaseName = core::GetDatabaseName();
  ppMain.UserName = "Main";
  ppItemChar.UserName = "ItemChar";
  // One row per characteristic of an item. Prepare fills these fields by name, and the table must
  // exist before a template reads it through ppItemChar.
  tbItemChar_.FieldDefs.Add("CharName", db::TFieldType::ftString, 60);
  tbItemChar_.FieldDefs.Add("CharValue", db::TFieldType::ftString, 255);
  tbItemChar_.FieldDefs.Add("KeyField", db::TFieldType::ftString, 60);
  tbItemChar_.FieldDefs.Add("StkQty", db::TFieldType::ftFloat);
  tbItemChar_.CreateDataSet();
  BuildLayout();
}

// The report lets go of both pipelines before the query behind ppMain is closed.
TfrmPrtLbls::~TfrmPrtLbls() {
  Labels.SetDataPipeline(nullptr);
  Labels.RemovePipeline(&ppMain);
  Labels.RemovePipeline(&ppItemChar);
  qryMain_.Close();
}

// Builds the design used when no template file exists: three columns of 63.5 mm (63500
// thousandths) and labels 38.1 mm high. The column positions lie 65.794 mm apart, which leaves a
// gap of 2.294 mm between labels.
void TfrmPrtLbls::BuildLayout() {
  rpt::TppReport& r = Labels;
  r.Name = "Labels";
  r.PrintSetup.SetPaperName("A4");
  r.Units = "utMillimeters";
  r.Columns = 3;
  r.ColumnPositions = {"6.35", "72.144", "137.938"};
  r.mmColumnWidth = 63500;
  r.AddPipeline(&ppMain);
  r.AddPipeline(&ppItemChar);
  r.SetDataPipeline(&ppMain);
  r.AllowPrintToFile = true;
  r.CachePages = true;
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 38100;
  Field(d, "ppREFID", ppMain, "REFID", 22, 2, 40);
  Label(d, "ppLblOrderNo", "Order No :", 2, 2, 20);
  Field(d, "ppDESCRIPT", ppMain, "DESCRIPT", 2, 8, 60);
  Label(d, "ppLblShipQty", "Ship Qty :", 2, 14, 20);
  Field(d, "ppSHIPQTY", ppMain, "SHIPQTY", 22, 14, 40);
  Field(d, "ppJOBNO", ppMain, "JOBNO", 2, 20, 60);
  Label(d, "ppLblUnit", "Unit :", 2, 26, 20);
  Field(d, "ppUNIT", ppMain, "UNIT", 22, 26, 40);
}

// Opens qryMain_ for the kind in kind_, so Prepare stores the kind first. Shipments have their own
// query and return early; the other kinds follow the list's SQL and then its filter row.
void TfrmPrtLbls::OpenLabelRows(const coreui::TPrintLabelsRequest& request) {
  qryMain_.Close();
  if (kind_.Table == "SHIPMASTER") {
    const std::string select = "SM.*, J.PONUMBER from SHIPMASTER SM join JOBS J on J.JOBNO = SM.JOBNO";
    if (request.DesignOnly) {
      // The designer needs fields to bind, not a certain shipment, so one row is enough and no key
      // is asked for.
      qryMain_.SQL = "select first 1 " + select + " where SM.SHIPNOKEY is not null";
    } else {
      qryMain_.SQL = "select " + select + " where SM.SHIPNOKEY = :KeyVal";
      qryMain_.ParamByName("KeyVal").SetAsString(request.KeyValue);
    }
    qryMain_.Open();
    return;
  }
  // A grid whose data set is not a TQuery has no SQL to follow. The empty text then makes
  // LabelQuerySql select from the whole table.
  db::TQuery* list = request.Grid ? dynamic_cast<db::TQuery*>(request.Grid->DataSet()) : nullptr;
  const bool withKey = !request.KeyValue.empty();
  qryMain_.SQL = LabelQuerySql(kind_, list ? list->SQL.Text() : std::string(), withKey);
  if (withKey) {
    db::TParam& key = qryMain_.ParamByName("KeyVal");
    double number = 0;
    // These two keys are compared as numbers. A text that is no number leaves the parameter null,
    // and since a comparison with null is not true in SQL, no label row comes back.
    if (kind_.KeyColumn == "SHIPUNIID" || kind_.KeyColumn == "UNIID") {
      if (base::TryStrToFloat(base::Trim(request.KeyValue), number)) key.SetAsFloat(number);
      else key.Clear();
    } else {
      key.SetAsString(request.KeyValue);
    }
  }
  // An earlier filter is taken off before the query opens, so a request without filter texts shows
  // its rows unfiltered.
  qryMain_.SetFiltered(false);
  qryMain_.OnFilterRecord = nullptr;
  qryMain_.Open();
  // The labels show the rows the list shows: its filter row's texts by the same rule.
  std::vector<std::pair<std::string, std::string>> filters;
  if (request.Grid)
    for (int i = 0; i < request.Grid->ColumnCount(); ++i) {
      ui::TGridColumn* column = request.Grid->Columns(i);
      const std::string text = request.Grid->FilterText(column);
      // A column the label query does not return is skipped, because the handler below looks up
      // each stored field by name for every record.
      if (!text.empty() && qryMain_.FindField(column->FieldName())) filters.emplace_back(column->FieldName(), text);
    }
  if (filters.empty()) return;
  // The filter texts are captured by value since the handler runs long after this method has
  // returned. A record has to match all of them; the first mismatch rejects it.
  qryMain_.OnFilterRecord = [filters](db::TDataSet& data, bool& accept) {
    for (const auto& [field, text] : filters)
      if (!ui::FilterTextMatches(data.FieldByName(field).AsString(), text)) {
        accept = false;
        return;
      }
  };
  qryMain_.SetFiltered(true);
  qryMain_.First();
}

// Stores the kind, sets the number of labels, opens the rows and then adapts the controls. When
// copy is given, the number comes from its PACKQTY and the request's LabelCount is not looked at.
void TfrmPrtLbls::Prepare(const coreui::TPrintLabelsRequest& request, const TLabelKind& kind, db::TDataSet* copy) {
  kind_ = kind;
  if (copy) {
    db::TField* pack = copy->FindField("PACKQTY");
    if (pack) sedtLabels->SetValue(pack->AsInteger());
  } else if (request.LabelCount > 0) {
    sedtLabels->SetValue(request.LabelCount);
  }
  OpenLabelRows(request);
  tbItemChar_.EmptyTable();
  if (kind.Kind == "ITEM" && copy) {
    db::TField* qty = copy->FindField("ITEMQTY");
    db::TField* pack = copy->FindField("PACKQTY");
    const double packs = pack ? pack->AsFloat() : 0;
    // Turns the item's record on its side: each field from index 4 on becomes a row of name and
    // value, except those ending in _LKUP. StkQty is the quantity per pack, so ITEMQTY 100 with
    // PACKQTY 4 gives 25; without a pack count above 0 it is 0.
    for (int i = 4; i < copy->FieldCount(); ++i) {
      db::TField& f = copy->Fields(i);
      if (base::EndsText("_LKUP", f.FieldName)) continue;
      lblNumber->SetCaption("Number of Labels");
      tbItemChar_.Append();
      tbItemChar_.FieldByName("StkQty").SetAsFloat(packs > 0 && qty ? qty->AsFloat() / packs : 0.0);
      tbItemChar_.FieldByName("KeyField").SetAsString(request.KeyValue);
      tbItemChar_.FieldByName("CharName").SetAsString(f.FieldName);
      tbItemChar_.FieldByName("CharValue").SetAsString(f.AsString());
      tbItemChar_.Post();
    }
    tbItemChar_.First();
  }
  // These kinds offer no choice of number, so the remaining controls move up into the gap.
  // PrintClick still reads the hidden number, which is 1 unless it was set above.
  const bool noNumber = kind.Inventory || kind.Table == "CUST" || kind.Table == "SUPPLIER" || kind.Table == "ASSET";
  if (noNumber) {
    sedtLabels->SetVisible(false);
    lblNumber->SetVisible(false);
    ppItemChar.Visible = false;
    btnEdit->SetTop(40);
    cbPreview->SetTop(44);
  }
  if (kind.Table == "SHIPMASTER" || kind.Table == "SHIPDETL") btnEdit->SetVisible(false);
}

void TfrmPrtLbls::PrintClick() {
  const bool builtIn = !std::filesystem::is_regular_file(coreui::ReportTemplateFile(Labels, kind_.Template, false));
  coreui::LoadReportWithDevice(Labels, kind_.Template);
  // The built-in design is the shipment lines' label: a kind without one of its fields leaves that line out.
  if (builtIn)
    for (const auto& component : Labels.DetailBand().Components())
      if (auto* text = dynamic_cast<rpt::TppDBText*>(component.get()))
        text->Visible = ppMain.HasField(text->DataField);
  // Set after the template is loaded, so that the window's number and preview choice are what
  // Print works with. The number is kept at 1 or more.
  Labels.PrintSetup.Copies = std::max(1, sedtLabels->IntValue());
  Labels.DeviceType = cbPreview->Checked() ? "Screen" : "Printer";
  qryMain_.First();
  Labels.Print();
}

void TfrmPrtLbls::EditClick() { coreui::DesignReportTemplate(Labels, kind_.Template); }

// Works on a copy of the request's rows, positioned by RECID; the caller's data set is moved to
// the same record. Rows without a RECID field stay where they are. The copy is declared before the
// form and so outlives it.
void PrintLabels(const coreui::TPrintLabelsRequest& request) {
  TLabelKind kind;
  if (!FindLabelKind(request.Kind, kind)) return;
  std::unique_ptr<core::TMemTable> copy;
  if (request.Data && request.Data->Active()) {
    copy = std::make_unique<core::TMemTable>("LabelRows");
    copy->CopyFrom(*request.Data);
    copy->Open();
    if (copy->FindField("RECID")) {
      copy->Locate("RECID", base::Variant(request.RecordId));
      request.Data->Locate("RECID", base::Variant(request.RecordId));
    }
  }
  auto form = std::unique_ptr<TfrmPrtLbls, ui::TComponentDeleter>(ui::Create<TfrmPrtLbls>(nullptr));
  // Prepare runs for a design request too, because EditClick needs the kind's template name and
  // open rows to show fields from.
  form->Prepare(request, kind, copy.get());
  if (request.DesignOnly) form->EditClick();
  else form->ShowModal();
}

void InstallPrintLabels() {
  coreui::SetPrintLabelsHandler([](const coreui::TPrintLabelsRequest& request) { reports::PrintLabels(request); });
  // The menu command has no record at hand. DesignOnly makes the shipment query fetch a single row
  // and opens the designer instead of the window.
  shell::RegisterMenuCommand("ShippingLabels2", std::function<void()>([] {
                               coreui::TPrintLabelsRequest request;
                               request.Kind = "SHIPMASTER";
                               request.DesignOnly = true;
                               reports::PrintLabels(request);
                             }));
}

}  // namespace reports
