#pragma once
// "Tax Group Matrix": the tax code for each pair of a customer or supplier tax group and an item or
// descriptor tax group, edited straight in the TAXTABLE rows.
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmTaxMatrix : public ui::TForm {
 public:
  explicit TfrmTaxMatrix(ui::TComponent* owner = nullptr);
  ~TfrmTaxMatrix() override;

  // The open screen, if any.
  static TfrmTaxMatrix* Instance();

  void BtnAddClick();
  void BtnCancelClick();
  void btnDeleteClick();
  void btnCloseClick();
  void bbnPrintListClick();
  void qryTaxTable_NewRecord();
  void qryTaxTable_BeforePost();
  void qryTaxTable_AfterPost();
  void FormKeyDown(int& key, ui::TShiftState shift);
  void FormClose();

  db::TQuery qryTaxTable{"qryTaxTable"}, qryCompGrps{"qryCompGrps"}, qryTaxCodes{"qryTaxCodes"};
  db::TDataSource dsTaxTable;
  ui::TPanel* pnlButtons;
  ui::TButton *BtnAdd, *BtnCancel, *btnDelete, *bbnPrintList, *btnClose;
  ui::TDBGrid* dxDBGrid1;
  ui::TGridColumn *colCompGrp, *colItemGrp, *colActCode;

 private:
  void SetEditing(bool editing);
  void Reopen();
};

// The menu command: the open screen comes to the front, else one is made and shown (not modally).
void ShowTaxMatrix();

}  // namespace ledger
