/*
 * Opens the attached-documents window for an item or a descriptor by picking the form class, and
 * saves a document through SaveRow.
 */
#include "areas/items/stockitems/item_docs.h"

#include "core/data/modules/db_utils.h"
#include "platform/ui/model/application.h"

namespace items {

void TfrmMasterDocBase::SaveRecord() { SaveRow(); }

void ShowItemDocuments(const std::string& itemCode) { coreui::ShowAttachedDocs<TfrmItemDoc>(itemCode); }
void ShowDescriptorDocuments(const std::string& descriptorId) { coreui::ShowAttachedDocs<TfrmDescDoc>(descriptorId); }

}  // namespace items
