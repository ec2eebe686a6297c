#pragma once
// The master-data exports: each names itself, defines its columns (the dataset field and the heading of each,
// the caption of the matching import field wherever there is one, so an exported file maps back onto the
// import by name) and opens a dataset with the rows.
#include <memory>
#include <string>

#include "core/ui/grid/grid_col_defs.h"
#include "platform/db/dataset.h"
#include "platform/db/mem_data.h"

namespace admin {

class TExportObj {
 public:
  TExportObj() = default;
  virtual ~TExportObj();
  TExportObj(const TExportObj&) = delete;
  TExportObj& operator=(const TExportObj&) = delete;

  std::unique_ptr<db::TDataSet> Dataset;  // an open query, or an in-memory table
  std::unique_ptr<coreui::TGridColDefs> ColDefs = std::make_unique<coreui::TGridColDefs>();
  std::string ExportName;  // also the suggested file name

  // The column definitions cleared, then Build.
  void Refresh();

 protected:
  // Sets the export name, adds the column definitions, opens the rows and keeps them in Dataset.
  virtual void Build() = 0;
  // The definitions of the columns, in the order of the file: field name and caption pairs.
  void AddColumns(std::initializer_list<std::pair<const char*, const char*>> columns);
  // Opens the statement on the company database as this export's rows.
  db::TDataSet& OpenRows(const std::string& sql);
  // The rows of the statement copied into memory (with "RecId"), so that each row can be completed.
  db::TMemData& OpenRowsInMemory(const std::string& sql);
};

// The user-field columns of the module ('Customers', 'Suppliers', 'Items'): ADFIELDk (a text field) or ADDATEk
// (a date field) captioned with the field's label, for each field in use.
void AddUserFieldColumns(coreui::TGridColDefs& defs, const std::string& module);
// The same fields as select-list entries, each after ", ".
std::string AddUserFieldSelect(const std::string& module);

// The dataset's rows in a new in-memory table with an extra hidden "RecId" (1, 2, ...) as its key.
std::unique_ptr<db::TMemData> CopyToMemory(db::TDataSet& source);

// ---- The nineteen exports, in the order of the export tree.

#define BRUL_EXPORT_CLASS(NAME)    \
  class NAME : public TExportObj { \
   protected:                      \
    void Build() override;         \
  };
BRUL_EXPORT_CLASS(TExportCustomers)
BRUL_EXPORT_CLASS(TExportCustomerContacts)
BRUL_EXPORT_CLASS(TExportCustomerDel)
BRUL_EXPORT_CLASS(TExportSuppliers)
BRUL_EXPORT_CLASS(TExportSupplierContacts)
BRUL_EXPORT_CLASS(TExportItemLocations)
BRUL_EXPORT_CLASS(TExportItemCategories)
BRUL_EXPORT_CLASS(TExportItems)
BRUL_EXPORT_CLASS(TExportItemMRPMfg)
BRUL_EXPORT_CLASS(TExportItemMRPPurch)
BRUL_EXPORT_CLASS(TExportSupplierSources)
BRUL_EXPORT_CLASS(TExportManufacturers)
BRUL_EXPORT_CLASS(TExportManufacturerSources)
BRUL_EXPORT_CLASS(TExportBasePrices)
BRUL_EXPORT_CLASS(TExportQtyBreaksByPrice)
BRUL_EXPORT_CLASS(TExportQtyBreaksByPercent)
BRUL_EXPORT_CLASS(TExportBOMRoutings)
BRUL_EXPORT_CLASS(TExportBOMComponents)
BRUL_EXPORT_CLASS(TExportBOMReferences)
#undef BRUL_EXPORT_CLASS

}  // namespace admin
