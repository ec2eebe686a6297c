/*
 * Adapts the shared attached-document form to two tables by overriding the getters that give it
 * table, column and window names. A middle class holds the behaviour both tables share, and the
 * two leaf classes add nothing but names and a kind number. The two free functions are the entry
 * points and take the owner's key, an item code or a descriptor ID.
 */
#pragma once
// The documents attached to stock items (ITEMDOC) and to descriptors (DESCDOC).
#include <string>

#include "core/ui/docs/attached_docs.h"

namespace items {

// What the item and descriptor document tables share: one owner column, the seven columns, no DOCFROM.
class TfrmMasterDocBase : public coreui::TfrmAttachedDocBase {
 public:
  using coreui::TfrmAttachedDocBase::TfrmAttachedDocBase;
  // Accepts any source and leaves the string argument unchanged.
  bool ValidateSource(std::string&) override { return true; }
  void SaveRecord() override;
  // The empty name stands for the absent column; a table that has one needs its own override.
  std::string GetDocFromField() const override { return {}; }
};

class TfrmItemDoc : public TfrmMasterDocBase {
 public:
  using TfrmMasterDocBase::TfrmMasterDocBase;
  std::string GetTableName() const override { return "ITEMDOC"; }
  std::string GetDocTypeField() const override { return "ITEMDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "ITEMDOC_ID"; }
  // The owner column, which lacks the ITEMDOC_ prefix of the other columns named here.
  std::string GetRefField() const override { return "ITEMID"; }
  std::string GetDocStoreIDField() const override { return "ITEMDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return "ITEMDOC_COPYTOJOB"; }
  std::string GetScreenTitle() const override { return "Item Documents"; }
  std::string GetRecordKindName() const override { return "Item"; }
  // Kind 1 goes with item documents, against 4 for descriptors in TfrmDescDoc.
  uint8_t GetEmbeddedDocKind() const override { return 1; }
};

class TfrmDescDoc : public TfrmMasterDocBase {
 public:
  using TfrmMasterDocBase::TfrmMasterDocBase;
  std::string GetTableName() const override { return "DESCDOC"; }
  std::string GetDocTypeField() const override { return "DESCDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "DESCDOC_ID"; }
  std::string GetRefField() const override { return "DESCRIPTID"; }
  std::string GetDocStoreIDField() const override { return "DESCDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return "DESCDOC_COPYTOJOB"; }
  std::string GetScreenTitle() const override { return "Descriptor Documents"; }
  std::string GetRecordKindName() const override { return "Descriptor"; }
  uint8_t GetEmbeddedDocKind() const override { return 4; }
};

void ShowItemDocuments(const std::string& itemCode);
void ShowDescriptorDocuments(const std::string& descriptorId);

}  // namespace items
