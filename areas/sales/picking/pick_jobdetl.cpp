/*
 * Shows job lines in a modal grid and returns the JOBDETNO of the one picked. PickJobLine puts the
 * caller's text in the search edit, loads the list and shows the dialog; Refresh and Return in the
 * edit load it again through the same LoadList. OK, a double click and Return in the grid all end
 * in btnOKClick, which closes the dialog only when the list has a row. The number is read from the
 * query's current row after the dialog closes and before it is freed.
 */
#include "areas/sales/picking/pick_jobdetl.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace sales {

namespace {

// The text ends inside its where clause, so LoadList can append either a further condition or just
// an order by. The joins are inner ones: a line whose operation or unit type has no matching row
// isn't listed.
const char* const kBaseSql =
    "select JOBDETL.JOBNO, JOBDETL.REFID, JOBDETL.QTY, JOBDETL.ACTQTY, JOBDETL.UNIT, JOBDETL.LINETYPE, "
    "JOBDETL.DESCRIPT, OPERATIONS.OPERNAME, JOBDETL.JOBDETNO from JOBDETL, JOBS, DESCTYPE, OPERATIONS where "
    "JOBS.jobno = JOBDETL.Jobno and OPERATIONS.UNIID = JOBDETL.OPERUNIID and JOBS.JOBSTATS <> 'CLOSED' and "
    "JOBS.JOBSTATS <> 'TEMPLATE' and DESCTYPE.DESCTYPE = JOBDETL.TYPES and DESCTYPE.DESCCLASS = 'TIME UNITS'";

}  // namespace

TfrmPickJobdetl::TfrmPickJobdetl(ui::TComponent* owner) : ui::TForm(owner), qryLines("qryLines") {
  SetName("frmPickJobdetl");
  SetCaption("Select a Job Line");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 720, 420);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 34);
  lblSearch = coreui::MakeLabel(this, pnlTop, "lblSearch", "Search for the following text", 8, 10, 160);
  edtSearch = ui::Create<ui::TEdit>(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(pnlTop);
  edtSearch->SetBounds(172, 6, 140, 22);
  edtSearch->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtSearchKeyPress(key); };
  btnRefresh = coreui::MakeButton(this, pnlTop, "btnRefresh", "&Refresh", "", 320, 4);
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 36);
  btnOK = coreui::MakeButton(this, pnlButtons, "btnOK", "&OK", "", 540, 6, 80);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 626, 6, 80);
  btnClose->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  qryLines.DatabaseName = core::GetDatabaseName();
  dsLines.SetDataSet(&qryLines);
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(this);
  grdLines->SetAlign(ui::TAlign::alClient);
  grdLines->ReadOnly = true;
  grdLines->SetDataSource(&dsLines);
  for (auto [field, caption] : {std::pair{"JOBNO", "Job No"}, std::pair{"OPERNAME", "Operation"},
                                std::pair{"REFID", "Reference"}, std::pair{"QTY", "Qty"},
                                std::pair{"ACTQTY", "QtyToDate"}, std::pair{"UNIT", "Unit"},
                                std::pair{"LINETYPE", "Type"}, std::pair{"DESCRIPT", "Decription"},
                                std::pair{"JOBDETNO", "DetailID"}})
    grdLines->CreateColumn(field, caption);
  grdLines->OnDblClick = [this](ui::TComponent*) { btnOKClick(); };
  grdLines->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      // Cleared so the grid doesn't act on Return as well.
      key = 0;
      btnOKClick();
    }
  };
}

// The grid is freed by the base class, after the members dsLines and qryLines are gone, so it has
// to let go of them here.
TfrmPickJobdetl::~TfrmPickJobdetl() { grdLines->SetDataSource(nullptr); }

void TfrmPickJobdetl::LoadList() {
  const std::string text = base::Trim(edtSearch->Text());
  qryLines.Close();
  if (text.empty()) {
    qryLines.SQL.SetText(std::string(kBaseSql) + " order by JOBDETL.JOBNO");
    qryLines.Open();
    return;
  }
  // The old list is already closed when this conversion raises its error, so nothing can be picked
  // until a later load succeeds.
  const double number = base::StrToFloat(text);
  qryLines.SQL.SetText(std::string(kBaseSql) + " and  JOBDETL.JOBDETNO = :PassedSearchText");
  qryLines.ParamByName("PassedSearchText").SetAsFloat(number);
  qryLines.Open();
  if (!qryLines.IsEmpty()) return;
  // No such line: the jobs whose number holds the digits.
  qryLines.Close();
  qryLines.SQL.SetText(std::string(kBaseSql) + " and upper(JOBDETL.JOBNO) like :PATTERN order by JOBDETL.JOBNO");
  qryLines.ParamByName("PATTERN").SetAsString("%" + base::UpperCase(text) + "%");
  qryLines.Open();
}

double TfrmPickJobdetl::SelectedJobDetNo() {
  if (!qryLines.Active() || qryLines.IsEmpty()) return 0;
  return qryLines.FieldByName("JOBDETNO").AsFloat();
}

void TfrmPickJobdetl::btnOKClick() {
  if (qryLines.Active() && !qryLines.IsEmpty()) SetModalResult(ui::mrOk);
}

void TfrmPickJobdetl::btnRefreshClick() {
  LoadList();
  if (grdLines->CanFocus()) grdLines->SetFocus();
}

void TfrmPickJobdetl::edtSearchKeyPress(char32_t& key) {
  if (key == '\r') {
    key = 0;
    btnRefreshClick();
    return;
  }
  if (key == '\b' || (key >= '0' && key <= '9')) return;
  // One decimal point is let through and a second is dropped, as LoadList converts the text to a
  // number.
  if (key == '.' && edtSearch->Text().find('.') == std::string::npos) return;
  key = 0;
}

double PickJobLine(const std::string& searchText) {
  auto* dialog = ui::Create<TfrmPickJobdetl>(&ui::Application());
  double result = 0;
  try {
    dialog->edtSearch->SetText(searchText);
    dialog->LoadList();
    if (dialog->ShowModal() == ui::mrOk) result = dialog->SelectedJobDetNo();
  } catch (...) {
    // Freed on both paths, since its owner is the application and it would otherwise live until
    // the program ends.
    dialog->Free();
    throw;
  }
  dialog->Free();
  return result;
}

}  // namespace sales
