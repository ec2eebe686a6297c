/*
 * Saves document records and shows the document screens for items and descriptors through one
 * shared template.
 */
#include "areas/items/item_docs.h"

#include "core/data/modules/db_utils.h"
#include "platform/ui/application.h"

namespace items {

// Edit mode 2 is an insert, which needs its document number before WriteRow stores the row.
void TfrmMasterDocBase::SaveRecord() {
  const bool insert = EditMode() == 2;
  if (insert) SetDocumentID(core::TDBUtils::GetNextRefNo());
  WriteRow(insert);
}

namespace {

template <class T>
void ShowDocuments(const std::string& key) {
  auto* screen = ui::Create<T>(&ui::Application());
  screen->SetRecordKey(key);
  screen->ShowModal();
  screen->Free();
}

}  // namespace

void ShowItemDocuments(const std::string& itemCode) { ShowDocuments<TfrmItemDoc>(itemCode); }
void ShowDescriptorDocuments(const std::string& descriptorId) { ShowDocuments<TfrmDescDoc>(descriptorId); }

}  // namespace items
