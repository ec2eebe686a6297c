/*
 * Declares forms that are each entered through a static method taking a supplier name, so callers
 * need not construct them. The contact and history forms hold their queries and data sources as
 * members, with the grids pointing at them, which is why both have destructors of their own. The
 * document form does little more than name a table and its fields for the shared attached-document
 * base.
 */
#pragma once
// The small windows around the supplier master and the purchase-order screen: the supplier picker, the
// contact picker that writes into the open purchase order, the read-only supplier history and the
// supplier's document list.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/docs/attached_docs.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/html_editor.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpSuppActiveOnly;
}

namespace purchasing {

// SupplierName is meaningful only when Selected is true; a default-made result means that nothing
// was chosen.
struct TSelectSupplierResult {
  bool Selected = false;
  std::string SupplierName;
};

class TfrmSelectSupplier : public coreui::TVyxForm {
 public:
  explicit TfrmSelectSupplier(ui::TComponent* owner = nullptr);
  ui::TButtonEdit* edtSupplier;
  ui::TButton *btnSelect, *btnCancel;
  // Null until the lookup button is first clicked.
  coreui::TFrmPopDrpSuppActiveOnly* SupplierLookup = nullptr;
  TSelectSupplierResult Result;

  static TSelectSupplierResult Execute(const std::string& supplierName);
  void btnSelectClick();
  void edtSupplierButtonClick();
};

class TfrmSupplierContacts : public coreui::TVyxForm {
 public:
  explicit TfrmSupplierContacts(ui::TComponent* owner = nullptr);
  ~TfrmSupplierContacts() override;
  // The query is declared before the data source, so C++ destroys the source first.
  db::TQuery qryContacts;
  db::TDataSource dsContacts;
  ui::TDBGrid* grdContacts;
  ui::TButton *btnSelect, *btnCancel;

  static void ShowContacts(const std::string& supplierName);
  void Load(const std::string& supplierName);
  void btnSelectClick();
};

class TfrmSuppHis : public coreui::TVyxForm {
 public:
  explicit TfrmSuppHis(ui::TComponent* owner = nullptr);
  ~TfrmSuppHis() override;

  ui::TPageControl* pcHistory;
  ui::TTabSheet *tsExpenses, *tsEmails, *tsNotes;
  ui::TDBGrid *grdExpenses, *grdEmails, *grdNotes;
  ui::THtmlEditor* hvBody;
  ui::TLabel *lblTo, *lblCc;
  ui::TButton *btnAttachments, *btnOutput, *btnClose;
  ui::TPopupMenu* pmAttachments;
  db::TQuery qryExpenses, qryEmails, qryNotes;
  db::TDataSource dsExpenses, dsEmails, dsNotes;
  std::string SupplierName;
  std::vector<std::string> Attachments;  // of the current mail

  static void ShowHistory(const std::string& supplierName);
  void Load(const std::string& supplierName);
  void ShowCurrentMail();
  void btnOutputClick();
};

// The overrides tell the base form which table and columns hold a supplier's documents; loading
// and showing them is left to the base.
class TfrmSuppDoc : public coreui::TfrmAttachedDocBase {
 public:
  using coreui::TfrmAttachedDocBase::TfrmAttachedDocBase;
  // Accepts any source without a check and leaves the message argument untouched.
  bool ValidateSource(std::string&) override { return true; }
  void SaveRecord() override { SaveRow(); }
  std::string GetTableName() const override { return "SUPPDOC"; }
  std::string GetDocTypeField() const override { return "SUPPDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "SUPPDOC_ID"; }
  // In this table SUPPID is matched against the supplier's name, not against the number that a
  // save writes to SUPPLIER.SUPPID.
  std::string GetRefField() const override { return "SUPPID"; }
  std::string GetDocStoreIDField() const override { return "SUPPDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return {}; }
  std::string GetScreenTitle() const override { return "Supplier Documents"; }
  std::string GetDocFromField() const override { return {}; }
  std::string GetRecordKindName() const override { return "Supplier"; }
  uint8_t GetEmbeddedDocKind() const override { return 6; }

  static void ShowDocuments(const std::string& supplierName) { coreui::ShowAttachedDocs<TfrmSuppDoc>(supplierName); }
};

}  // namespace purchasing
