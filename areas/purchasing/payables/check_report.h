#pragma once
// The check report `ppCheckPrint`: one check per supplier on the bank account's layout file, with its stubs
// over the supplier's work rows, the face printed only on the check's last page and the amount in words; the
// five standard layouts the program ships, built here; and the check register `ppCheckRegister`.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace purchasing {

// "ch-Stub-Check-Stub", "ch-Stub-Stub-Check", "ch-Check-Stub-Stub", "ch-Stub-Check", "ch-Check-Stub".
const std::vector<std::string>& StandardCheckLayouts();
// The standard layout of that name on the report (its pipelines are found by name when it prints).
void BuildCheckLayout(rpt::TppReport& report, const std::string& layoutName);
// The amount fields a layout's formats are set on, by its name without regard to case; none for other names.
std::vector<std::string> CheckAmountFields(const std::string& layoutName);

class TCheckPrint {
 public:
  TCheckPrint();
  ~TCheckPrint();
  TCheckPrint(const TCheckPrint&) = delete;
  TCheckPrint& operator=(const TCheckPrint&) = delete;

  // The supplier list (`MemSumPayment`): RecId, CheckNo, Supplier, PayAmount, posted, Lines.
  db::TMemData MemSumPayment;
  db::TQuery qrySupplier{"qrySupplier"}, qryStub{"qryStub"}, qryStubCopy{"qryStubCopy"};
  rpt::TppDBPipeline ppCheckLine{"ppCheckLine", &MemSumPayment}, ppSupplier{"ppSupplier", &qrySupplier},
      ppBDEPipeline{"ppBDEPipeline", &qryStub}, ppBDEPipelineCopy{"ppBDEPipelineCopy", &qryStubCopy};
  rpt::TppReport ppCheckPrint;

  std::string CurrencyWord = "Dollars";
  std::string CurrencySymbol = "$";
  int LinesPerStub = 9;

  // Both stubs over the session's work rows of the supplier, the supplier row over its name.
  void PointAtWorkRows(const std::string& supplier, double sessionNo);
  // Both stubs over the supplier's posted payments (the designer's sample check).
  void PointAtPayments(const std::string& supplier);
  // The layout's formats and line counts, before a check prints.
  void PrepareLayout(const std::string& layoutName);
  // The face's visibility is taken from the layout again at the next check printed.
  void ForgetFaceVisibility() { faceKnown_ = false; }

  void ppRegion1Print();
  void DollarstrPrint();

 private:
  void PointStubs(const std::string& sql, const std::vector<std::pair<std::string, base::Variant>>& params);
  bool faceKnown_ = false;
  std::vector<std::pair<std::string, bool>> faceVisible_;
};

// The check register of the preview's rows, grouped by supplier.
class TCheckRegister {
 public:
  TCheckRegister();
  db::TQuery qryRegister{"qryRegister"};
  rpt::TppDBPipeline ppBDEPipeline{"ppBDEPipeline", &qryRegister};
  rpt::TppReport ppCheckRegister;
  void Print(double sessionNo, const std::string& bankCode);

 private:
  std::string bankCode_;
};

}  // namespace purchasing
