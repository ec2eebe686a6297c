#pragma once
// The "Common Text Screen": a library of reusable text blocks, searched on its list, edited on its detail
// page, and copied to the clipboard to be pasted elsewhere.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace service {

class TfrmCommonText : public coreui::TVyxForm {
 public:
  explicit TfrmCommonText(ui::TComponent* owner = nullptr);
  ~TfrmCommonText() override;

  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TPanel *pnlSearch, *pnlButtons;
  ui::TEdit* edtSearch;
  ui::TButton *btnRefresh, *bbnNew, *bbnCancel, *bbnDelete, *bbnClipboard, *bbnClose;
  ui::TDBGrid* grdList;
  ui::TGroupBox* gbIdentification;
  ui::TDBEdit *edtID, *edtDescription;
  ui::TDBMemo* memBody;
  // The list the List page shows and searches, and the rows the Detail page edits.
  db::TQuery qryList, tblText;
  db::TDataSource dsList, dsText;

  void RefreshTextList();
  void bbnNewClick();
  void bbnCancelClick();
  void bbnDeleteClick();
  void bbnClipboardClick();

 private:
  void BeforePost();
  void AfterPost();
  void PositionText(const std::string& id);
  void ListShown();
  void DetailShown();
  bool closing_ = false;
};

void ShowCommonTexts();

}  // namespace service
