#pragma once
// A purchase order built in memory and inserted as one PORDER row and its PODETL rows in one transaction of
// the second connection; MRP, job subcontracting and the copy of an order create orders through it.
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "platform/base/datetime.h"

namespace core {

class TDMPoUtil;
class TIB_Transaction;
class TPurchOrd;

class EPuchOrdException : public EVyxError {
 public:
  using EVyxError::EVyxError;
};

struct TPoInfoRec {
  std::string POType, Description, Supplier;
  base::TDateTime ReqDate;
};

enum class TPOLineKind { Stock = 0, Descriptor = 1, SUBCON = 2 };

class TPurchOrdDetail {
 public:
  explicit TPurchOrdDetail(TPurchOrd* order) : order_(order) {}

  double UniqueID = 0;
  double LineNo = 0;
  TPOLineKind Kind = TPOLineKind::Stock;
  std::string ItemID, DescriptorID, SubconRef;
  std::string Descript;
  double Price = 0;
  double SuppPrice = 0;
  bool SuppPriceGiven = false;
  double Qty = 0, SuppQty = 0;
  bool QtyInSuppUnits = false;
  std::string Unit, ItemGrp;
  std::string Note;
  bool NoteGiven = false;
  base::TDateTime ReqDate, DueDate, ExpDate;
  double JobDetNo = 0;
  std::string SuppPartNo, SuppUM;
  double Multiplier = 1;
  double SubconPrice = 0;
  std::string Manufacturer;
  bool ManufacturerGiven = false;
  std::string ManuPartNo;
  int TaxOriginID = 0;
  base::TDateTime CreateTime;
  int Source = 0;
  double MrpPlanID = -1;

  void SetItemID(const std::string& item);
  void SetDescriptorID(const std::string& descriptor);
  void SetJobDescriptorID(const std::string& descriptor);
  void SetSubconID(const std::string& reference);
  void SetQty(double q);
  void SetSuppQty(double q);
  void SetSuppPrice(double p);
  void SetNote(const std::string& text);
  void SetManufacturer(const std::string& name);
  void SetMultiplier(double m) { Multiplier = m == 0 ? 1 : m; }

  double GetQty() const;
  double GetSuppQty() const;
  double GetExtPrice() const;
  double GetFXPrice() const;
  double GetFXExtPrice() const;
  std::string GetTaxCode() const;
  double GetTaxRate() const;
  double GetGST() const;
  double GetFXGST() const;
  std::string GetTypes() const;
  std::string GetReference() const;
  std::string GetJobNo() const;
  std::string GetStage() const;
  TPurchOrd& GetOrder() const;

  // Fills the PODETL insert with the line's unique number, writes the row and stamps the job line, in the
  // order's transaction.
  void Write(double uniqueID);

 private:
  void LoadItemInfo();
  void LoadDescriptorInfo();
  void LoadJobDescriptorInfo();
  void LoadSubconInfo();
  bool GetSuppItemPrice(double& price);
  bool GetSuppDescPrice(double& price);
  double CalcFormulaPrice(const std::string& formula);
  void TaxInfo(std::string& code, int& origin) const;
  double RoundUnitCost(double v) const;

  TPurchOrd* order_;
};

class TPurchOrd {
 public:
  TPurchOrd();
  virtual ~TPurchOrd();
  TPurchOrd(const TPurchOrd&) = delete;
  TPurchOrd& operator=(const TPurchOrd&) = delete;

  std::string PONum, ManualPONum, POType, TypePrefix, Functions;
  bool AutoNumber = false;
  std::string Supplier, Description;
  base::TDateTime ReqDate, RaiseDate, CreateTime;
  std::string Status = "Opened";
  std::string Note, ShipMethod;
  std::string TaxCode;
  double TaxRate = 0;
  int TaxOriginID = 0;
  std::string CurCode;
  double ExRate = 1;
  int Source = 0;
  double MrpLevelID = -1;
  bool SingleReqDate = false;
  int LineStep = 10;

  void Clear();
  virtual void LoadFromInfo(const TPoInfoRec& info);
  void SetPOType(const std::string& type);
  void SetManualPONum(const std::string& number) { ManualPONum = number; }
  void ForceAutoNumber() { AutoNumber = true; }
  void SetSupplier(const std::string& name);
  void SetTaxCode(const std::string& code);
  void SetExRate(double rate) { ExRate = rate == 0 ? 1 : rate; }
  TPurchOrdDetail& AddDetail();
  double GetNextLineNo() const;
  int DetailCount() const { return static_cast<int>(details_.size()); }
  TPurchOrdDetail& Detail(int index) { return *details_.at(index); }
  void CalcReqDate();
  void ApplyReqDateToLines();
  std::string GetNewPONumber();
  void Save();

  // The caller's transaction, which the order neither commits nor rolls back when the caller started it.
  void SetTransaction(TIB_Transaction* transaction);
  TIB_Transaction& GetTransaction();
  // The caller's module, which the order then neither makes nor frees.
  void SetDMPoUtil(TDMPoUtil* module);
  TDMPoUtil& DMPoUtil();

 private:
  void SetHeaderParams();
  void CheckSupplier();

  friend class TPurchOrdDetail;
  // What every line of the order being saved reads alike: the document tax code's facts and the rates.
  struct TSaveReads;
  std::unique_ptr<TSaveReads> saving_;

  std::vector<std::unique_ptr<TPurchOrdDetail>> details_;
  TIB_Transaction* transaction_ = nullptr;
  std::unique_ptr<TIB_Transaction> ownTransaction_;
  TDMPoUtil* module_ = nullptr;
  std::unique_ptr<TDMPoUtil> ownModule_;
};

}  // namespace core
