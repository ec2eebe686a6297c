// The Additional page of the Stock Items screen: the user-defined fields and the item picture.
#include "areas/items/stockitems/stock_mang.h"
#include "core/data/docs/doc_store.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/docs/attached_docs.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {
// With this value in ITEM_PICDOCTYPE the picture is fetched from the document store by
// ITEM_PICDOCSTOREID. With other values the PICTURE field is taken as the file to load.
constexpr uint8_t kEmbeddedPicture = 3;
constexpr uint8_t kItemDocumentKind = 1;
}  // namespace

// The image, the note below it and the Load Picture menu entry all lead to ItemImageDblClick, so a
// change there covers each way of choosing a picture.
void TfrmStockManager::BuildAdditionalPage() {
  gbUserFields = ui::Create<ui::TGroupBox>(this);
  gbUserFields->SetName("gbUserFields");
  gbUserFields->SetParent(tsAdditional);
  gbUserFields->SetCaption("User-Defined Fields");
  gbUserFields->SetBounds(8, 8, 380, 200);
  ItemImage = ui::Create<ui::TImage>(this);
  ItemImage->SetName("ItemImage");
  ItemImage->SetParent(tsAdditional);
  ItemImage->SetBounds(400, 8, 260, 200);
  ItemImage->Proportional = true;
  ItemImage->SetHint("Double click to load new picture, or right click to display popup menu");
  ItemImage->OnDblClick = [this](ui::TComponent*) { ItemImageDblClick(); };
  lblPictureNote = coreui::MakeLabel(this, tsAdditional, "lblPictureNote",
                                     "Note : Please double click on this panel to link an image to this product", 400,
                                     212, 300);
  lblPictureNote->OnDblClick = [this](ui::TComponent*) { ItemImageDblClick(); };
  pmPicture = ui::Create<ui::TPopupMenu>(this);
  pmPicture->SetName("pmPicture");
  pmPicture->Items()->AddItem("Load Picture", [this](ui::TComponent*) { ItemImageDblClick(); }, "LoadPicture1", this);
  pmPicture->Items()->AddItem("Clear Picture", [this](ui::TComponent*) { Makeitblank1Click(); }, "Makeitblank1", this);
  ItemImage->SetPopupMenu(pmPicture);
}

void TfrmStockManager::ShowUserFields() {
  coreui::BuildAddFieldEditors(this, gbUserFields, dsItem.get(), "Items", UserFieldLabels, UserFieldEditors);
}

void TfrmStockManager::dbcValid1Validate(ui::TComboBox& edit, std::string& text) { coreui::ValidatePickEntry(edit, text); }

// Reports a missing or unreadable picture in a message and returns false instead of throwing, so a
// bad file does not stop the item from being shown.
bool TfrmStockManager::LoadPicture(const std::string& file) {
  try {
    ItemImage->LoadFromFile(file);
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Item image failed to load due to the following error\r") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

// The old picture is cleared before the check for an open record, so the previous item's image
// does not linger when there is nothing to show or the new file fails to load.
void TfrmStockManager::ShowItemPicture() {
  ItemImage->ClearPicture();
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  const std::string picture = qryItem->FieldByName("PICTURE").AsString();
  const std::string file = qryItem->FieldByName("ITEM_PICDOCTYPE").AsInteger() == kEmbeddedPicture
                               ? core::TDocStoreCache::GetInstance().GetDocumentFile(
                                     qryItem->FieldByName("ITEM_PICDOCSTOREID").AsFloat())
                               : picture;
  if (!file.empty()) LoadPicture(file);
  // The note depends on the PICTURE text and not on whether the image loaded, so a recorded
  // picture that cannot be read still hides it.
  lblPictureNote->SetVisible(picture.empty());
}

// Lets the user pick a picture, tries it on screen, and only then writes it to the item and posts.
void TfrmStockManager::ItemImageDblClick() {
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  coreui::TAttachmentDlgRec rec;
  rec.SourceKind = static_cast<uint8_t>(qryItem->FieldByName("ITEM_PICDOCTYPE").AsInteger());
  rec.Location = qryItem->FieldByName("PICTURE").AsString();
  // The store id is meaningful only for an embedded picture; -1 is passed for other kinds.
  rec.DocStoreId = rec.SourceKind == kEmbeddedPicture ? qryItem->FieldByName("ITEM_PICDOCSTOREID").AsFloat() : -1;
  if (!coreui::TfrmImgAttachmentDlg::Execute(rec, kItemDocumentKind)) return;
  const std::string file = rec.SourceKind == kEmbeddedPicture
                               ? core::TDocStoreCache::GetInstance().GetDocumentFile(rec.DocStoreId)
                               : rec.Location;
  // Loading comes before Edit, so a file that cannot be shown leaves the item record untouched.
  if (!LoadPicture(file)) return;
  lblPictureNote->SetVisible(false);
  qryItem->Edit();
  qryItem->FieldByName("ITEM_PICDOCTYPE").SetAsInteger(rec.SourceKind);
  qryItem->FieldByName("PICTURE").SetAsString(rec.Location);
  // Choosing a linked file clears the store id, so no id from an earlier embedded picture stays on
  // the record.
  if (rec.SourceKind == kEmbeddedPicture)
    qryItem->FieldByName("ITEM_PICDOCSTOREID").SetAsFloat(rec.DocStoreId);
  else
    qryItem->FieldByName("ITEM_PICDOCSTOREID").Clear();
  PostItem();
}

// Clears the three picture fields together and posts, then empties the image and brings the note
// back. The stored document itself is not deleted here.
void TfrmStockManager::Makeitblank1Click() {
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  qryItem->Edit();
  // The embedded document's link goes too, or the page would show the picture again next time.
  qryItem->FieldByName("PICTURE").SetAsString("");
  qryItem->FieldByName("ITEM_PICDOCTYPE").Clear();
  qryItem->FieldByName("ITEM_PICDOCSTOREID").Clear();
  PostItem();
  ItemImage->ClearPicture();
  lblPictureNote->SetVisible(true);
}

}  // namespace items
