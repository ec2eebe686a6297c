#pragma once
// The conversion of a company database to stored documents (before version 518): the document store table,
// the kind, store reference and row id of every attachment row, attachment rows of records that are gone
// removed, descriptions made unique per record, the copy-to-job flags as T/F, and the columns no longer used
// dropped. Schema statements run one by one on the working copy; data statements on the update connection.
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

class TCleanFileAttachments {
 public:
  explicit TCleanFileAttachments(const std::string& databaseName = {});

  std::string DatabaseName;  // of the update connection; empty: JOBDATA2
  std::string DatabasePath;  // the working copy the schema statements run on

  void Run();

 private:
  struct TDocTable {
    const char *Table, *Prefix, *Key, *Owner, *OwnerKey;
    bool CopyToJob;    // has COPYTOJOB and PRINTWITH to convert and drop
    bool SchemaOrphans;  // its orphan delete runs as a schema statement
  };
  db::TDatabase& Db() const;
  void Schema(const std::string& sql) const;
  void AddDocColumns(const std::string& table, const std::string& prefix) const;
  void ConvertTable(const TDocTable& t) const;
  void MakeDescriptionsUnique(const std::string& table, const std::string& key,
                              const std::vector<std::string>& kept) const;
  void NumberRows(const std::string& table, const std::string& idColumn) const;
  void ConvertJobDocs() const;
};

}  // namespace dbupd
