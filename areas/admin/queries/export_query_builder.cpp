/*
 * Fits the shared SQL builder to the Database Queries screen by hiding some tables and handing the
 * accepted text back through SqlText with a modal result of mrOk.
 */
#include "areas/admin/queries/export_query_builder.h"

namespace admin {

int SqlInsertPos = 0;

const std::vector<std::string>& TfrmExportQueryBuilder::HiddenTableNames() {
  static const std::vector<std::string> tables = {"NAMES", "UNAMES", "USETUP", "CURUSERS", "PERIODS", "COPYJOB"};
  return tables;
}

TfrmExportQueryBuilder::TfrmExportQueryBuilder(ui::TComponent* owner)
    : coreui::TSqlBuilderBase(owner, HiddenTableNames()) {
  SetName("frmExportQueryBuilder");
  SqlInsertPos = 0;
}

void TfrmExportQueryBuilder::SetSqlText(const std::string& text) {
  SqlText = text;
  SetMemoText(text);
}

void TfrmExportQueryBuilder::btnOKClick() {
  const std::string text = memSQL->Text();
  if (text.empty()) {
    SetModalResult(ui::mrCancel);
    return;
  }
  // A refused text leaves SqlText and the modal result unchanged, so the builder stays open.
  if (RefuseDataChangingWords()) return;
  SqlText = text;
  SetModalResult(ui::mrOk);
}

}  // namespace admin
