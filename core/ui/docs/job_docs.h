#pragma once
// The documents of a job (JOBDOC): its own and those it inherited, which show where they came from.
#include <string>

#include "core/ui/docs/attached_docs.h"

namespace coreui {

class TfrmJobDoc : public TfrmAttachedDocBase {
 public:
  using TfrmAttachedDocBase::TfrmAttachedDocBase;
  bool ValidateSource(std::string&) override { return true; }
  void SaveRecord() override { SaveRow(); }  // DOCFROM stays as it was: NULL for a new row
  std::string GetTableName() const override { return "JOBDOC"; }
  std::string GetDocTypeField() const override { return "JOBDOC_DOCTYPE"; }
  std::string GetIDField() const override { return "JOBDOC_ID"; }
  std::string GetRefField() const override { return "JOBDOC_JOBNO"; }
  std::string GetDocStoreIDField() const override { return "JOBDOC_DOCSTOREID"; }
  std::string GetCopyToJobField() const override { return {}; }
  std::string GetScreenTitle() const override { return "Job Documents"; }
  std::string GetDocFromField() const override { return "DOCFROM"; }
  std::string GetRecordKindName() const override { return "Job"; }
  uint8_t GetEmbeddedDocKind() const override { return 2; }

  static void ShowForJob(const std::string& jobNo) { ShowAttachedDocs<TfrmJobDoc>(jobNo); }
};

}  // namespace coreui
