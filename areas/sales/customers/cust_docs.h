/*
 * Sets up the shared attached-document window for customers: the overrides supply the table, the
 * column names and the captions, and ShowForCustomer opens the window with the customer's name as
 * its key.
 */
#pragma once
// A customer's attached documents (CUSTDOC), keyed by the customer's name.
#include <string>

#include "core/ui/docs/attached_docs.h"

namespace sales {

class TfrmCustDoc : public coreui::TfrmAttachedDocBase {
 public:
  using coreui::TfrmAttachedDocBase::TfrmAttachedDocBase;
  // Accepts every source and leaves the message argument untouched, so this class refuses no
  // document.
  bool ValidateSource(std::string&) override { return true; }
  // Saving adds no customer rules; it hands straight over to SaveRow.
  void SaveRecord() override { SaveRow(); }
  std::string GetTableName() const override { return "CUSTDOC"; }
  std::string GetDocTypeField() const override { return "CUSTDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "CUSTDOC_ID"; }
  std::string GetRefField() const override { return "CUSTID"; }
  std::string GetDocStoreIDField() const override { return "CUSTDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return "CUSTDOC_COPYTOJOB"; }
  std::string GetScreenTitle() const override { return "Customer Documents"; }
  std::string GetDocFromField() const override { return {}; }
  std::string GetRecordKindName() const override { return "Customer"; }
  uint8_t GetEmbeddedDocKind() const override { return 5; }

  static void ShowForCustomer(const std::string& customerName) {
    coreui::ShowAttachedDocs<TfrmCustDoc>(customerName);
  }
};

}  // namespace sales
