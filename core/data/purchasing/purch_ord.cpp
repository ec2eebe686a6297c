/*
 * Builds a new purchase order in memory and writes its header and lines to the database in one
 * transaction. A line points back to its order and through it reaches the supplier, the exchange
 * rate, the utility module and the transaction, so the order's supplier has to be set before items
 * or descriptors are put on lines. Setting an item, descriptor or subcontract reference loads the
 * line's texts, units and price at once; amounts and tax are worked out from those when asked for.
 * Save writes the header first, because that step fixes the order number and creation time that
 * the lines copy. While Save runs, the lines share tax data through a temporary object on the
 * order.
 */
#include "core/data/purchasing/purch_ord.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/round_cents.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

namespace {

bool Blank(const std::string& s) { return base::Trim(s).empty(); }
base::Variant DayOf(base::TDateTime d) { return base::DateOf(d); }
// Null and empty come back alike, so a missing row looks the same as a blank column. The loaders
// below therefore test a key column for existence before they read the rest.
std::string Text(const base::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }
double Number(const base::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

// The order's own reads on JOBDATA2, prepared once.
class TPurchOrdQueries : public TVyxQueryObj {
 public:
  std::string ClassName() const override { return "TPurchOrdQueries"; }
  // Created on the first call and kept until the program ends, so the prepared statements are
  // shared by all orders and not prepared again for each.
  static TPurchOrdQueries& Instance() {
    static TPurchOrdQueries instance;
    return instance;
  }
};

// The company's default purchase code and its rate (as TTaxObj::GetTaxCodeRate sums it), read together:
// every new order starts from them.
void ReadDefaultPurchaseTaxCode(std::string& code, double& rate) {
  db::TQuery& q = TPurchOrdQueries::Instance().PreparedQuery(
      "DefaultPurchaseTaxCode",
      "SELECT S.DEFETAC, (SELECT SUM(D.TAXRATE) FROM TAXDETAIL D WHERE D.TAXACTC = S.DEFETAC) RATE FROM SETUP S");
  q.Open();
  code = q.Eof() ? std::string() : q.FieldByName("DEFETAC").AsString();
  // Without a SETUP row the code is empty, and that test comes first so that RATE is not read from
  // an empty result. The sum is Null when the code has no TAXDETAIL rows, which counts as 0; rows
  // of 5 and 7 give 12.
  rate = code.empty() || q.FieldByName("RATE").IsNull() ? 0 : q.FieldByName("RATE").AsFloat();
  q.Close();
}

}  // namespace

// Lives only while Save runs: the order's own tax data, read once, and the rates already looked up
// by code, so that lines with the same tax code share one lookup.
struct TPurchOrd::TSaveReads {
  TTaxInfo doc;
  std::map<std::string, double> rates;
};

// ---- TPurchOrdDetail

TPurchOrd& TPurchOrdDetail::GetOrder() const {
  if (!order_) throw EPuchOrdException("Purchase Order detail does not have parent Purchase Order.");
  return *order_;
}

double TPurchOrdDetail::RoundUnitCost(double v) const { return GetDecimalSettings().RoundUnitCost(v); }

void TPurchOrdDetail::SetItemID(const std::string& item) {
  // Kind is set before loading because a formula price chooses its calculation by Kind.
  Kind = TPOLineKind::Stock;
  ItemID = item;
  LoadItemInfo();
}

void TPurchOrdDetail::SetDescriptorID(const std::string& descriptor) {
  Kind = TPOLineKind::Descriptor;
  DescriptorID = descriptor;
  // The price is worked out here with the quantity the line holds now. SetQty reloads stock lines
  // only, so set the quantity first when the supplier's formula uses it.
  LoadDescriptorInfo();
}

void TPurchOrdDetail::SetJobDescriptorID(const std::string& descriptor) {
  // JobDetNo has to be assigned before this call, since texts, unit and cost come from that job
  // line and not from the descriptor.
  if (JobDetNo == 0)
    throw EPuchOrdException(
        "TPurchOrdDetail object attempted to create a Descriptor line w/o a link to a Job Detail line.");
  Kind = TPOLineKind::Descriptor;
  DescriptorID = descriptor;
  LoadJobDescriptorInfo();
}

void TPurchOrdDetail::SetSubconID(const std::string& reference) {
  if (JobDetNo == 0)
    throw EPuchOrdException("TPurchOrdDetail object attempted to create a SUBCON line w/o a link to a Job Detail line.");
  Kind = TPOLineKind::SUBCON;
  SubconRef = reference;
  LoadSubconInfo();
}

void TPurchOrdDetail::SetQty(double q) {
  Qty = q;
  QtyInSuppUnits = false;
  // A supplier formula may depend on the quantity, so a stock line is loaded and priced again.
  // This also refreshes the description, units and part numbers, overwriting changes made to them
  // by hand.
  if (Kind == TPOLineKind::Stock && !ItemID.empty()) LoadItemInfo();
}

void TPurchOrdDetail::SetSuppQty(double q) {
  // The supplier quantity is kept as given and GetQty derives the stock quantity from it, so a
  // multiplier that arrives later with the item still applies.
  SuppQty = q;
  QtyInSuppUnits = true;
  if (Kind == TPOLineKind::Stock && !ItemID.empty()) LoadItemInfo();
}

// Price, in home currency, is not touched here: the next LoadItemInfo derives it. Call this before
// SetItemID or SetQty.
void TPurchOrdDetail::SetSuppPrice(double p) {
  SuppPrice = p;
  SuppPriceGiven = true;
}

void TPurchOrdDetail::SetNote(const std::string& text) {
  Note = text;
  NoteGiven = true;
}

void TPurchOrdDetail::SetManufacturer(const std::string& name) {
  Manufacturer = name;
  ManufacturerGiven = true;
}

void TPurchOrdDetail::LoadItemInfo() {
  TPurchOrd& order = GetOrder();
  TDMPoUtil& dm = order.DMPoUtil();
  TPOSuppItemInfo supp;
  // Null asks for the cross reference of the item's own manufacturer, while a given name asks for
  // that maker's.
  const TPOItemInfo item = dm.GetItemAndSuppInfo(
      ItemID, order.Supplier, ManufacturerGiven ? base::Variant(Manufacturer) : base::Variant::Null(), supp);
  if (!item.Found) throw EPuchOrdException(ItemID + " is not a valid Item ID.");
  Descript = item.Descript;
  Unit = item.UOM;
  ItemGrp = item.TaxGrp;
  // SetNote marks the note as given, so the first load fills it and reloads after a quantity
  // change leave it alone.
  if (!NoteGiven) SetNote(item.Note);
  const double lastCost = RoundUnitCost(item.LastCost), estCost = RoundUnitCost(item.EstCost);

  SuppPartNo = Blank(supp.SuppPartNo) ? ItemID : supp.SuppPartNo;
  SuppUM = Blank(supp.SuppUOM) ? item.UOM : supp.SuppUOM;
  // Multiplier is the number of supplier units in one stock unit. It must be set before the
  // pricing below, because a formula price calls GetQty, which divides by it when the quantity was
  // given in supplier units.
  Multiplier = supp.Multiplier == 0 ? 1 : supp.Multiplier;

  double found = 0;
  // Supplier prices are in the order's currency per supplier unit, and Price is in home currency
  // per stock unit. A price of 3 at rate 1.5 with multiplier 10 gives 3 / 1.5 * 10 = 20. A price
  // given by the caller wins over the supplier's price record, and the item's last cost, then its
  // estimated cost, serves when neither exists; those costs are not converted.
  if (SuppPriceGiven) Price = RoundUnitCost(SuppPrice / order.ExRate * Multiplier);
  else if (GetSuppItemPrice(found)) Price = RoundUnitCost(found / order.ExRate * Multiplier);
  else Price = lastCost != 0 ? lastCost : estCost;

  const base::Variant& ref = supp.MakerRef;
  if (ref.IsNullOrEmpty()) {
    SetManufacturer("");
    ManuPartNo.clear();
  } else {
    const std::string both = ref.AsString();
    // "X12|MAKER" gives part number X12 and manufacturer MAKER. Without a bar, find returns npos
    // and npos + 1 wraps to 0, so the whole text goes into both fields.
    const size_t bar = both.find('|');
    ManuPartNo = both.substr(0, bar);
    SetManufacturer(both.substr(bar + 1));
  }
}

// False means that no supplier price record was found. A record whose price comes out as 0 still
// returns true, so the caller does not fall back to the item's cost.
bool TPurchOrdDetail::GetSuppItemPrice(double& price) {
  const TPOSuppPriceInfo info = GetOrder().DMPoUtil().GetSuppPriceInfo(GetOrder().Supplier, ItemID);
  price = 0;
  if (!info.Found) return false;
  price = RoundUnitCost(info.UseFormula ? CalcFormulaPrice(info.Formula) : info.FixPrice);
  return true;
}

// The formula gets the quantity in stock units, whichever way it was entered. Subcontract lines
// have no formula price and get 0.
double TPurchOrdDetail::CalcFormulaPrice(const std::string& formula) {
  TDMPoUtil& dm = GetOrder().DMPoUtil();
  switch (Kind) {
    case TPOLineKind::Stock: return RoundUnitCost(dm.CalcItemFormulaPrice(ItemID, formula, GetQty()));
    case TPOLineKind::Descriptor: return RoundUnitCost(dm.CalcDescFormulaPrice(DescriptorID, formula, GetQty()));
    default: return 0;
  }
}

void TPurchOrdDetail::LoadDescriptorInfo() {
  TDMPoUtil& dm = GetOrder().DMPoUtil();
  // The ID is read first to prove that the row exists, since the reads after it turn Null into an
  // empty string.
  const base::Variant found = dm.ReadInTransaction("SELECT ID FROM DESCRIPT WHERE ID = :P1", {DescriptorID});
  if (found.IsNullOrEmpty()) throw EPuchOrdException(DescriptorID + " is not a valid Descriptor ID.");
  Descript = Text(dm.ReadInTransaction("SELECT DESCRIPT FROM DESCRIPT WHERE ID = :P1", {DescriptorID}));
  Unit = Text(dm.ReadInTransaction("SELECT UNIT FROM DESCRIPT WHERE ID = :P1", {DescriptorID}));
  ItemGrp = Text(dm.ReadInTransaction("SELECT TAXGRP FROM DESCRIPT WHERE ID = :P1", {DescriptorID}));
  SetNote(Text(dm.ReadInTransaction("SELECT DNOTES FROM DESCRIPT WHERE ID = :P1", {DescriptorID})));
  SuppPartNo = DescriptorID;
  SuppUM = Unit;
  Multiplier = 1;
  Manufacturer.clear();
  ManuPartNo.clear();
  double suppPrice = 0;
  // Only the supplier's price is divided by the exchange rate; the descriptor's own unit cost is
  // used as it is. With a multiplier of 1 there is no unit conversion: 30 at rate 1.5 becomes 20.
  Price = RoundUnitCost(GetSuppDescPrice(suppPrice) ? suppPrice / GetOrder().ExRate : dm.GetDescUnitCost(DescriptorID));
}

// Finds the supplier's price for the descriptor among the rows valid today; a Null TODATE means
// the row has no end. Returns false when no row applies or the row carries no price, and the
// caller then takes the descriptor's unit cost.
bool TPurchOrdDetail::GetSuppDescPrice(double& price) {
  TDMPoUtil& dm = GetOrder().DMPoUtil();
  price = 0;
  // This lookup takes the workstation's date where the item lookup takes the server's.
  const base::TDateTime today = base::Date();
  const auto column = [&](const char* name) {
    return dm.ReadInTransaction(std::string("SELECT FIRST 1 ") + name +
                                    " FROM SUPPDESC WHERE ASUPP = :P1 AND ADESC = :P2 AND FROMDATE <= :P3 AND "
                                    "(TODATE >= :P4 OR TODATE IS NULL)",
                                {GetOrder().Supplier, DescriptorID, today, today});
  };
  if (column("ID").IsNullOrEmpty()) return false;
  bool found = true;
  // The first source that applies wins: the formula, then a nonzero fixed price, then a percentage
  // of the unit cost. A PERBASE of 120 on a cost of 50 gives 60. A formula counts as found even
  // when it yields 0.
  if (Text(column("USEFORMULA")) == "T") price = CalcFormulaPrice(Text(column("PFORMULA")));
  else if (const double fix = Number(column("FIXPRICE")); fix != 0) price = fix;
  else if (const double perBase = Number(column("PERBASE")); perBase != 0)
    price = dm.GetDescUnitCost(DescriptorID) * perBase / 100;
  else found = false;
  price = RoundUnitCost(price);
  return found;
}

// Takes texts, unit, note and cost from the job line, so supplier prices play no part. The
// descriptor must still exist, because the item group is read from its row.
void TPurchOrdDetail::LoadJobDescriptorInfo() {
  TDMPoUtil& dm = GetOrder().DMPoUtil();
  const auto jd = [&](const char* column) {
    return dm.ReadInTransaction(std::string("SELECT ") + column + " FROM JOBDETL WHERE JOBDETNO = :P1", {JobDetNo});
  };
  if (jd("JOBDETNO").IsNullOrEmpty()) throw EPuchOrdException(DescriptorID + ": Could not find job detail line.");
  Descript = Text(jd("DESCRIPT"));
  Unit = Text(jd("UNIT"));
  SetNote(Text(jd("NOTES")));
  SuppPartNo = DescriptorID;
  SuppUM = Unit;
  Multiplier = 1;
  Manufacturer.clear();
  ManuPartNo.clear();
  Price = RoundUnitCost(Number(jd("UNITCOST")));
  if (dm.ReadInTransaction("SELECT ID FROM DESCRIPT WHERE ID = :P1", {DescriptorID}).IsNullOrEmpty())
    throw EPuchOrdException(DescriptorID + " is not a valid Descriptor ID.");
  ItemGrp = Text(dm.ReadInTransaction("SELECT TAXGRP FROM DESCRIPT WHERE ID = :P1", {DescriptorID}));
}

void TPurchOrdDetail::LoadSubconInfo() {
  TDMPoUtil& dm = GetOrder().DMPoUtil();
  // The left join keeps the job line when it has no STAGE row, which lets the checks below tell a
  // missing job line from a missing routing sequence.
  const auto row = [&](const char* column) {
    return dm.ReadInTransaction(std::string("SELECT ") + column +
                                    " FROM JOBDETL JD LEFT JOIN STAGE S ON S.REFNO = JD.JOBDETNO WHERE JD.JOBDETNO = :P1",
                                {JobDetNo});
  };
  if (row("JD.JOBDETNO").IsNullOrEmpty()) throw EPuchOrdException(SubconRef + ": Could not find job detail line.");
  const base::Variant suppPrice = row("S.SUPPPRICE"), suppUom = row("S.SUPPUOM"), mult = row("S.SUPPMULTIPLIER");
  if (suppPrice.IsNullOrEmpty() || suppUom.IsNullOrEmpty() || mult.IsNullOrEmpty())
    throw EPuchOrdException(SubconRef +
                            ": Could not find routing sequence associated with job detail line for this SUBCON item.");
  Descript = Text(row("JD.DESCRIPT"));
  Unit = Text(row("JD.UNIT"));
  ItemGrp.clear();
  SetNote(Text(row("JD.NOTES")));
  SuppPartNo = SubconRef;
  SuppUM = suppUom.AsString();
  // A Null multiplier was refused above, but a stored 0 gets this far and is taken as 1.
  Multiplier = mult.AsFloat() == 0 ? 1 : mult.AsFloat();
  Manufacturer.clear();
  ManuPartNo.clear();
  Price = RoundUnitCost(Number(row("JD.UNITCOST")));
  // SubconPrice is in home currency per supplier unit, and GetFXPrice converts it. Price, from the
  // job line's UNITCOST, is what the home amounts use, so the two are independent figures.
  SubconPrice = RoundUnitCost(suppPrice.AsFloat());
}

// Returns the quantity in stock units, dividing only when it was entered in supplier units: 24
// with multiplier 12 gives 2. A multiplier of 0 counts as 1, which keeps the division defined.
double TPurchOrdDetail::GetQty() const {
  const double m = Multiplier == 0 ? 1 : Multiplier;
  return QtyInSuppUnits ? SuppQty / m : Qty;
}

// The reverse of GetQty: a stock quantity of 2 with multiplier 12 gives 24. A quantity entered in
// supplier units is returned unchanged, without rounding drift from converting twice.
double TPurchOrdDetail::GetSuppQty() const {
  const double m = Multiplier == 0 ? 1 : Multiplier;
  return QtyInSuppUnits ? SuppQty : Qty * m;
}

double TPurchOrdDetail::GetExtPrice() const { return RoundCents(GetQty() * Price); }

// Gives the price in the order's currency per supplier unit, reversing the conversion in
// LoadItemInfo: 1.5 * 20 / 10 = 3. A price given by the caller is returned directly, because Price
// has been rounded and might not convert back to the same figure.
double TPurchOrdDetail::GetFXPrice() const {
  const TPurchOrd& order = GetOrder();
  if (Kind == TPOLineKind::SUBCON) return RoundUnitCost(order.ExRate * SubconPrice);
  if (SuppPriceGiven) return RoundUnitCost(SuppPrice);
  return RoundUnitCost(order.ExRate * Price / (Multiplier == 0 ? 1 : Multiplier));
}

double TPurchOrdDetail::GetFXExtPrice() const { return RoundCents(GetSuppQty() * GetFXPrice()); }

void TPurchOrdDetail::TaxInfo(std::string& code, int& origin) const {
  TTaxInfo info;
  const TPurchOrd& order = GetOrder();
  // During Save the order's tax data has already been read and is reused for each line; at other
  // times it is looked up by the order's current tax code.
  if (order.saving_)
    TTaxObj::GetPurchaseLineTaxInfo(order.Supplier, order.saving_->doc, info, static_cast<int>(Kind), GetReference());
  else
    TTaxObj::GetPurchaseLineTaxInfo(order.Supplier, order.TaxCode, info, static_cast<int>(Kind), GetReference());
  code = info.Code;
  origin = info.Origin;
}

std::string TPurchOrdDetail::GetTaxCode() const {
  std::string code;
  int origin = 0;
  TaxInfo(code, origin);
  return code;
}

double TPurchOrdDetail::GetTaxRate() const { return TTaxObj::GetTaxCodeRate(GetTaxCode()); }
// Rates are percentages, so 10 on an amount of 250 gives 25. Each call looks the tax code and rate
// up again, which is why Write works from its own cached rate instead.
double TPurchOrdDetail::GetGST() const { return RoundCents(GetTaxRate() * GetExtPrice() / 100); }
double TPurchOrdDetail::GetFXGST() const { return RoundCents(GetTaxRate() * GetFXExtPrice() / 100); }

std::string TPurchOrdDetail::GetTypes() const {
  switch (Kind) {
    case TPOLineKind::Stock: return "Stock";
    case TPOLineKind::Descriptor: return "Descriptor";
    default: return "SUBCON";
  }
}

std::string TPurchOrdDetail::GetReference() const {
  switch (Kind) {
    case TPOLineKind::Stock: return ItemID;
    case TPOLineKind::Descriptor: return DescriptorID;
    default: return SubconRef;
  }
}

std::string TPurchOrdDetail::GetJobNo() const {
  if (JobDetNo == 0) return {};
  return Text(GetOrder().DMPoUtil().ReadInTransaction("SELECT JOBNO FROM JOBDETL WHERE JOBDETNO = :P1", {JobDetNo}));
}

std::string TPurchOrdDetail::GetStage() const {
  if (JobDetNo == 0) return {};
  return Text(GetOrder().DMPoUtil().ReadInTransaction("SELECT STAGEID FROM JOBDETL WHERE JOBDETNO = :P1", {JobDetNo}));
}

// Inserts the line through the module's prepared cursor, so InitCursors and SetHeaderParams must
// have run: they provide the cursor, the order number and the creation time.
void TPurchOrdDetail::Write(double uniqueID) {
  TPurchOrd& order = GetOrder();
  TDMPoUtil& dm = order.DMPoUtil();
  UniqueID = uniqueID;
  if (CreateTime.value == 0) CreateTime = order.CreateTime;
  // Missing dates are filled in a chain, so this order of steps matters: the required date comes
  // from the order, or else its creation day, the due date from the required date, and the
  // expected date from the due date.
  if (ReqDate.value == 0) ReqDate = order.ReqDate.value != 0 ? order.ReqDate : base::DateOf(order.CreateTime);
  if (DueDate.value == 0) DueDate = ReqDate;
  if (ExpDate.value == 0) ExpDate = DueDate;
  std::string taxCode;
  TaxInfo(taxCode, TaxOriginID);
  double rate = 0;
  // Within Save each distinct tax code has its rate looked up once and kept in the shared map.
  if (!order.saving_) rate = TTaxObj::GetTaxCodeRate(taxCode);
  else if (auto known = order.saving_->rates.find(taxCode); known != order.saving_->rates.end()) rate = known->second;
  else rate = order.saving_->rates[taxCode] = TTaxObj::GetTaxCodeRate(taxCode);
  const double ext = GetExtPrice(), fxPrice = GetFXPrice(), fxExt = RoundCents(GetSuppQty() * fxPrice);

  db::TQuery& q = *dm.cursInsertPODETL;
  // The values come in the order of the insert's columns, so each is most often the next parameter.
  q.SyncParams();
  int next = 0;
  const auto set = [&q, &next](const char* name, base::Variant v) {
    db::TParam* p = next < q.Params.Count() ? &q.Params[next] : nullptr;
    ++next;
    // The position is only a guess, checked by name. If the insert's columns and the calls below
    // get out of step, the lookup by name still finds the right parameter, only more slowly.
    if (!p || !base::SameText(p->Name, name)) p = &q.ParamByName(name);
    p->Value = std::move(v);
  };
  set("PONUM", order.PONum);
  set("UNIQU_", UniqueID);
  set("LINE", LineNo);
  set("JOBNO", JobDetNo != 0 ? base::Variant(GetJobNo()) : base::Variant::Null());
  set("JOBDETNO", JobDetNo != 0 ? base::Variant(JobDetNo) : base::Variant::Null());
  set("TYPES", GetTypes());
  set("REFERENCE", GetReference());
  set("QTY", GetQty());
  set("DESCRIPT", Descript);
  set("UNIT", Unit);
  set("ITEMGRP", ItemGrp);
  set("NOTE", Note);
  set("PODETL_REQDATE", DayOf(ReqDate));
  set("PODETL_DUEDATE", DayOf(DueDate));
  set("PODETL_EXPDATE", DayOf(ExpDate));
  set("SUPPPARTNO", SuppPartNo);
  set("SUPPUM", SuppUM);
  set("MULTIPLIER", Multiplier == 0 ? 1.0 : Multiplier);
  set("SUPPQTY", GetSuppQty());
  set("MANUFACTURER", Manufacturer);
  set("MANUPARTNO", ManuPartNo);
  set("PRICE", Price);
  set("EXTPRICE", ext);
  set("TAXACTC", taxCode);
  set("GST", RoundCents(rate * ext / 100));
  set("TAXORIGIN_ID", TaxOriginID);
  set("FXPRICE", fxPrice);
  set("FXGST", RoundCents(rate * fxExt / 100));
  set("FXEXTPRICE", fxExt);
  set("FCURRENCY", order.CurCode);
  set("EXRATE", order.ExRate);
  set("STAGE", GetStage());
  set("MATCHED", 0.0);
  set("QTYR", 0.0);
  set("PODETL_CREATETIME", CreateTime);
  set("PODETL_SOURCE", Source);
  set("PODETL_MRPPLAN_ID", MrpPlanID == -1 ? base::Variant::Null() : base::Variant(MrpPlanID));
  set("PODETL_UNAMESID", dm.GetUserNum());
  q.ExecSQL();

  // A line tied to a job also records the order number and supplier on its job line. This runs in
  // the order's transaction, so it is kept or undone together with the order.
  if (JobDetNo == 0) return;
  try {
    dm.ExecInTransaction("UPDATE JOBDETL SET PONAME = :P1, SUPPNAME = :P2 WHERE JOBDETNO = :P3",
                         {order.PONum, order.Supplier, JobDetNo});
  } catch (const std::exception& e) {
    throw base::Exception(std::string("An error occurred in PurOrds.UpdateJobDetl.\r\n") + e.what());
  }
}

// ---- TPurchOrd

TPurchOrd::TPurchOrd() { Clear(); }

TPurchOrd::~TPurchOrd() {
  details_.clear();
  // A caller's module outlives the order: it must not keep statements on the transaction the order frees.
  if (module_ && !ownModule_ && ownTransaction_ && module_->Transaction() == ownTransaction_.get())
    module_->SetTransaction(nullptr);
  ownModule_.reset();  // its cursors go before the transaction they run in
  ownTransaction_.reset();
}

// Returns the order to its initial state and destroys its lines, so references from AddDetail
// become invalid. The transaction, the module and SingleReqDate are kept. It also reads the
// default tax code, so constructing an order already needs the database.
void TPurchOrd::Clear() {
  PONum.clear();
  ManualPONum.clear();
  POType.clear();
  TypePrefix.clear();
  Functions.clear();
  AutoNumber = false;
  Supplier.clear();
  Description.clear();
  ReqDate = RaiseDate = CreateTime = base::TDateTime();
  Status = "Opened";
  Note.clear();
  ShipMethod.clear();
  TaxOriginID = 0;
  CurCode.clear();
  ExRate = 1;
  Source = 0;
  MrpLevelID = -1;
  LineStep = 10;
  details_.clear();
  ReadDefaultPurchaseTaxCode(TaxCode, TaxRate);
}

void TPurchOrd::LoadFromInfo(const TPoInfoRec& info) {
  // Clear must come first, as it would wipe the values set below. SetSupplier then replaces the
  // default tax code with the supplier's.
  Clear();
  SetPOType(info.POType);
  SetSupplier(info.Supplier);
  Description = info.Description;
  ReqDate = info.ReqDate;
}

void TPurchOrd::SetPOType(const std::string& type) {
  POType = type;
  TypePrefix.clear();
  Functions.clear();
  // These defaults stand when the type has no POTYPES row: automatic numbering without a prefix.
  AutoNumber = true;
  db::TQuery& q = TPurchOrdQueries::Instance().PreparedQuery(
      "LoadPOTypeInfo", "SELECT TYPEPREFIX, FUNCTIONS, AUTONUM FROM POTYPES WHERE POTYPE = :POTYPE");
  q.ParamByName("POTYPE").SetAsString(type);
  q.Open();
  if (!q.Eof()) {
    AutoNumber = q.FieldByName("AUTONUM").AsString() == "T";
    TypePrefix = q.FieldByName("TYPEPREFIX").AsString();
    Functions = q.FieldByName("FUNCTIONS").AsString();
  }
  q.Close();
}

// Besides checking, this leaves qrySupplier open on the supplier's row, which SetSupplier and
// SetHeaderParams read straight afterwards.
void TPurchOrd::CheckSupplier() {
  if (DMPoUtil().OpenSupplier(Supplier) != 1)
    throw EPuchOrdException("TPurchOrd object attempted to use invalid Supplier \"" + Supplier + "\"");
}

void TPurchOrd::SetSupplier(const std::string& name) {
  Supplier = name;
  CheckSupplier();
  db::TQuery& s = DMPoUtil().qrySupplier;
  CurCode = s.FieldByName("FCURRENCY").AsString();
  ShipMethod = s.FieldByName("SHIPMETHOD").AsString();
  const TCurrencyRec currency = TFXUtils::GetCurrencyRecByCode(CurCode);
  const std::string failure = TFXUtils::CheckCurrency(currency, false, true, true, true);
  if (!failure.empty())
    throw EPuchOrdException("TPurchOrd object error using Supplier \"" + name + "\":\r\n\r\n" + failure);
  // The rate is foreign currency per unit of home currency, so prices are divided by it to reach
  // home currency and multiplied by it to go back.
  SetExRate(currency.ForeignPerHome);
  TTaxInfo tax;
  TTaxObj::GetSupplierTaxInfo(name, tax);
  TaxCode = tax.Code;
  TaxRate = tax.Rate;
  TaxOriginID = tax.Origin;
}

void TPurchOrd::SetTaxCode(const std::string& code) {
  TaxCode = code;
  TaxRate = code.empty() ? 0 : TTaxObj::GetTaxCodeRate(code);
}

// Counts from the highest number and not from the number of lines, so gaps and hand-set numbers
// cannot cause a clash: after 10 and 35 with step 10 comes 45. An empty order starts at LineStep.
double TPurchOrd::GetNextLineNo() const {
  double highest = 0;
  for (const auto& line : details_) highest = std::max(highest, line->LineNo);
  return highest + LineStep;
}

TPurchOrdDetail& TPurchOrd::AddDetail() {
  auto line = std::make_unique<TPurchOrdDetail>(this);
  line->LineNo = GetNextLineNo();
  details_.push_back(std::move(line));
  // The list holds pointers, so this reference stays valid as more lines are added, until the
  // lines are cleared or the order is destroyed.
  return *details_.back();
}

// Moves the order's date back to the earliest line date, never forward: an order for the 20th with
// lines for the 15th and 25th becomes the 15th. Lines without a date are ignored, and an order
// without one stays so.
void TPurchOrd::CalcReqDate() {
  for (const auto& line : details_)
    if (line->ReqDate.value > 0 && ReqDate.value != 0 && line->ReqDate < ReqDate) ReqDate = line->ReqDate;
}

void TPurchOrd::ApplyReqDateToLines() {
  CalcReqDate();
  for (const auto& line : details_) line->ReqDate = ReqDate;
}

std::string TPurchOrd::GetNewPONumber() {
  if (AutoNumber) return TDBUtils::NextPONoWithPrefix(TypePrefix);
  if (ManualPONum.empty()) throw EPuchOrdException("Manual PO Number required.");
  return ManualPONum;
}

// The caller keeps ownership of the transaction, which must outlive its use here. A module already
// attached is switched over too, so that its statements run in the same transaction.
void TPurchOrd::SetTransaction(TIB_Transaction* transaction) {
  transaction_ = transaction;
  if (module_) module_->SetTransaction(transaction);
}

// Creates a transaction on the second connection when none was supplied, and hands it to an
// attached module so both work in the same one.
TIB_Transaction& TPurchOrd::GetTransaction() {
  if (!transaction_) {
    ownTransaction_ = std::make_unique<TIB_Transaction>("PurchOrdTransaction");
    ownTransaction_->SetConnection(&DmVyx_IBO().IB_Vyx_Connection);
    transaction_ = ownTransaction_.get();
    if (module_) module_->SetTransaction(transaction_);
  }
  return *transaction_;
}

// The caller keeps ownership of the module, and its statements move to this order's transaction.
// After a null module, DMPoUtil creates its own on the next use.
void TPurchOrd::SetDMPoUtil(TDMPoUtil* module) {
  module_ = module;
  if (module_) module_->SetTransaction(&GetTransaction());
}

TDMPoUtil& TPurchOrd::DMPoUtil() {
  if (!module_) {
    ownModule_ = std::make_unique<TDMPoUtil>();
    module_ = ownModule_.get();
    module_->SetTransaction(&GetTransaction());
  }
  return *module_;
}

void TPurchOrd::SetHeaderParams() {
  TDMPoUtil& dm = DMPoUtil();
  // A single server reading fills both times, so they agree when neither was set.
  if (RaiseDate.value == 0 || CreateTime.value == 0) {
    const base::TDateTime now = GetServerTimestamp();
    if (RaiseDate.value == 0) RaiseDate = now;
    if (CreateTime.value == 0) CreateTime = now;
  }
  PONum = GetNewPONumber();
  // A module supplied by the caller may have opened another supplier since SetSupplier, so the row
  // is opened again before the address fields below are read from it.
  CheckSupplier();
  if (SingleReqDate) ApplyReqDateToLines();
  else CalcReqDate();
  db::TQuery& s = dm.qrySupplier;
  db::TQuery& setup = dm.qrySetup;
  const auto sup = [&s](const char* name) { return s.FieldByName(name).Value(); };
  const auto co = [&setup](const char* name) {
    // Without a SETUP row the delivery address is written as Null. The supplier's fields need no
    // such test, because CheckSupplier has already thrown if there is no active supplier.
    return setup.Eof() ? base::Variant::Null() : setup.FieldByName(name).Value();
  };
  db::TQuery& q = *dm.cursInsertPORDER;
  const auto set = [&q](const char* name, base::Variant v) { q.ParamByName(name).Value = std::move(v); };
  set("POTYPE", POType);
  set("PONUM", PONum);
  set("SUPPNAME", Supplier);
  set("RAISDATE", DayOf(RaiseDate));
  set("DESCRIPT", Description);
  set("REQDATE", ReqDate.value == 0 ? base::Variant::Null() : DayOf(ReqDate));
  set("TAXBAC", TaxCode);
  set("TAXORIGIN_ID", TaxOriginID);
  set("CURCODE", CurCode);
  set("CURRATE", ExRate);
  set("FUNCTIONS", Functions);
  set("SHIPMETHOD", ShipMethod);
  set("NOTE", Note);
  set("ADDR1", sup("SUPPADD1"));
  set("ADDR2", sup("SUPPADD2"));
  set("ADDR3", sup("SUPPADD3"));
  set("ADDR4", sup("SUPPADD4"));
  for (const char* name : {"CONTACT", "REGION", "PHONE", "FAX", "MOBILE", "EMAIL", "TYPES", "ISMAIL"})
    set(name, sup(name));
  set("CODE", sup("CODES"));
  set("COMPGRP", sup("TAXGRP"));
  set("ADDCODE", sup("SUPPACODE"));
  set("ADDSTATE", sup("SUPPSTATE"));
  set("DADDR1", co("ADDR1"));
  set("DADDR2", co("ADDR2"));
  set("DADDR3", co("ADDR3"));
  set("DADDR4", co("ADDR4"));
  set("DADDSTATE", co("ADDSTATE"));
  set("DADDCODE", co("ADDCODE"));
  set("STATUS", Status);
  set("ONEOFF", "F");
  set("PORDER_CREATETIME", CreateTime);
  set("PORDER_SOURCE", Source);
  set("PORDER_MRPLEVEL_ID", MrpLevelID == -1 ? base::Variant::Null() : base::Variant(MrpLevelID));
  set("PORDER_UNAMESID", dm.GetUserNum());
  q.ExecSQL();
}

void TPurchOrd::Save() {
  TIB_Transaction& transaction = GetTransaction();
  TDMPoUtil& dm = DMPoUtil();
  // When the transaction was already running, started is false, and both commit and rollback are
  // left to whoever began it.
  const bool started = DmVyx_IBO().StartTransaction(transaction);
  try {
    // Both calls must come before SetHeaderParams, which reads the company row and fills the
    // header's insert cursor.
    dm.OpenSetup();
    dm.InitCursors();
    SetHeaderParams();
    saving_ = std::make_unique<TSaveReads>();
    // This must be filled before the lines are written, since TaxInfo uses it as soon as saving_
    // is set.
    TTaxObj::GetTaxCodeInfo(TaxCode, saving_->doc);
    // The lines' numbers drawn together, in line order.
    double uniqueID = details_.empty() ? 0 : dm.NextUniqNos(static_cast<int>(details_.size()));
    // The block of numbers is consecutive: three lines starting at 501 get 501, 502 and 503.
    for (const auto& line : details_) line->Write(uniqueID++);
    saving_.reset();
    if (started) DmVyx_IBO().Commit(transaction);
  } catch (const std::exception& e) {
    // Dropped on failure as well, so that later tax reads on the lines do not use data left over
    // from this attempt.
    saving_.reset();
    if (started) {
      // A failing rollback is swallowed so that the caller still receives the error that stopped
      // the save.
      try {
        DmVyx_IBO().Rollback(transaction);
      } catch (...) {
      }
    }
    throw EPuchOrdException(std::string("New Purchase Order creation error.\r\n") + e.what());
  }
}

}  // namespace core
