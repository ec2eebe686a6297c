#pragma once
// The parameter prompt of the query tools ("Enter Parameters"): one text row per parameter of an SQL text, and
// the values typed, left for the caller as lines "NAME,value," in the parameters' order.
#include <memory>
#include <string>

#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/form.h"

namespace db {
class TCustomQuery;
}

namespace coreui {

class TfrmParam : public ui::TForm {
 public:
  explicit TfrmParam(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmParam"; }

  static constexpr int kRowHeight = 18;

  ui::TInspector* inspParams = nullptr;
  ui::TButton* btnOk = nullptr;

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
};

// The values of the last prompt: created when the prompt closes, taken and freed by the caller that asked;
// none between uses.
std::unique_ptr<base::TStringList>& QueryParamValues();
// The SQL text of the prompt that is open; empty otherwise.
std::string& QueryParamSqlText();

// Shows the prompt for the parameters of the text; true when it was closed with "&Ok". The values are left in
// QueryParamValues whichever way it was closed.
bool AskQueryParameters(const std::string& sqlText);

// What the query tools do before they open a query with parameters: the prompt over the query's text, then each
// parameter in order bound as text to the second comma-separated item of its line (so a value stops at its first
// comma); the list is freed. A query without parameters asks nothing. The prompt's result is not asked: a closed
// prompt runs the query with the values typed, as "&Ok" would.
void AskAndBindQueryParameters(db::TCustomQuery& query);

}  // namespace coreui
