/*
 * Asks the user for the parameter values of an SQL text and binds them to a query. The form and
 * its caller talk through two function-level statics: the text must be set before the form is
 * created, because FormCreate builds the rows from it, and FormClose leaves the typed values
 * behind. Rows, lines and query parameters are matched by position, not by name.
 */
#include "core/ui/admin/query_params.h"

#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace coreui {

// One slot for the whole program: a second prompt replaces values that were not yet taken.
std::unique_ptr<base::TStringList>& QueryParamValues() {
  static std::unique_ptr<base::TStringList> values;
  return values;
}

std::string& QueryParamSqlText() {
  static std::string text;
  return text;
}

TfrmParam::TfrmParam(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmParam");
  SetCaption("Enter Parameters");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 320, 120);

  auto* bottom = MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnOk = MakeButton(this, bottom, "btnOk", "&Ok", "", 118, 8, 84);
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);

  inspParams = new ui::TInspector(this);
  inspParams->SetName("inspParams");
  inspParams->SetParent(this);
  inspParams->SetAlign(ui::TAlign::alClient);

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

void TfrmParam::FormCreate() {
  // This query is never opened; it only serves to find the parameter names in the text.
  db::TQuery parser;
  parser.SQL = QueryParamSqlText();
  parser.SyncParams();
  inspParams->ClearRows();
  for (int i = 0; i < parser.Params.Count(); ++i) {
    ui::TInspectorRow row;
    row.Name = "row" + std::to_string(i);
    row.Caption = parser.Params[i].Name;
    row.Kind = ui::TInspectorRowKind::irText;
    row.Value = std::string();
    inspParams->AddRow(std::move(row));
  }
  // The form shows every row above its button.
  SetClientHeight(inspParams->RowCount() * kRowHeight + 70);
}

void TfrmParam::FormClose(ui::TCloseAction&) {
  // A value still in its editor is taken when the focus leaves it.
  SetActiveControl(btnOk);
  // A parameter JOB with the value 12 gives the line "JOB,12,".
  auto values = std::make_unique<base::TStringList>();
  for (int i = 0; i < inspParams->RowCount(); ++i)
    values->Add(inspParams->Rows(i).Caption + "," + inspParams->RowText(i) + ",");
  QueryParamValues() = std::move(values);
}

bool AskQueryParameters(const std::string& sqlText) {
  QueryParamSqlText() = sqlText;
  bool ok = false;
  // The text is cleared after a normal close and after an exception alike, so it is set only while
  // a prompt runs.
  try {
    ui::TOwned<TfrmParam> form(ui::Create<TfrmParam>(&ui::Application()));
    ok = form->ShowModal() == ui::mrOk;
  } catch (...) {
    QueryParamSqlText().clear();
    throw;
  }
  QueryParamSqlText().clear();
  return ok;
}

void AskAndBindQueryParameters(db::TCustomQuery& query) {
  query.SyncParams();
  if (query.Params.Count() == 0) return;
  std::string text;
  if (auto* q = dynamic_cast<db::TQuery*>(&query)) text = q->SQL.Text();
  AskQueryParameters(text);
  // Moving out of the slot leaves it null, so the next caller cannot pick up these values.
  std::unique_ptr<base::TStringList> values = std::move(QueryParamValues());
  if (!values) return;
  for (int i = 0; i < query.Params.Count(); ++i) {
    // A parameter beyond the last line gets an empty line instead of reading past the list. For
    // "JOB,12,5," the second item is 12, so the 5 is not bound.
    const std::string line = i < values->Count() ? (*values)[i] : std::string();
    query.Params[i].SetAsString(core::TVyxUtils::GetCommaField(line, 2, false));
  }
}

}  // namespace coreui
