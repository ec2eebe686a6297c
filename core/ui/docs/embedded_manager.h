#pragma once
// The manager of the store's embedded documents: lists them by the kind of record that uses them, imports
// new ones and deletes one together with every attachment that points to it.
#include "core/ui/docs/attached_docs.h"

namespace coreui {

class TfrmManageEmbeddedAttachments : public ui::TForm {
 public:
  explicit TfrmManageEmbeddedAttachments(ui::TComponent* owner = nullptr);
  ~TfrmManageEmbeddedAttachments() override;

  ui::TComboBox* cbxUsedIn;
  ui::TDBGrid* gridDocs;
  ui::TButton *btnClose, *btnRefresh, *btnNew, *btnDelete;
  db::TDataSource dsDocs;
  TEmbeddedAttachmentsList List;

  static void Execute();
  void Reload();
  void btnNewClick();
  void btnDeleteClick();
  // The question "Delete" asks for the document: its uses, table by table, or the plain one.
  static std::string DeleteQuestion(double docStoreId);
};

}  // namespace coreui
