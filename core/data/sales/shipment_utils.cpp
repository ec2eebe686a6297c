/*
 * Fills and empties shipments against a job's lines, and looks up shipping defaults such as
 * method, contact and templates. CreateShipmentDetails writes a SHIPDETL row for each line with an
 * open quantity, raises the line's SHIPQTY and ties its free picks to the shipment; DeleteShipment
 * gives the quantities back from those same rows. Both run in the caller's transaction or one of
 * their own. Two process-wide functions can be plugged in: a provider that names the open
 * shipment, and a hook called at steps of the work.
 */
#include "core/data/sales/shipment_utils.h"

#include <utility>

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"

namespace core {

namespace {

TOpenShipmentProvider& OpenShipmentProvider() {
  static TOpenShipmentProvider provider;
  return provider;
}

TShipmentStepHook& StepHook() {
  static TShipmentStepHook hook;
  return hook;
}

// Runs the work in the caller's transaction, or in one of its own when none is open.
template <class F>
auto InShipmentTransaction(F&& work) {
  db::TDatabase& database = getDatabase(nullptr);
  bool started = StartTransactionIfNone(database);
  try {
    // The commit comes between the work and the return, so the result is held here and the work
    // has to return a value.
    auto result = work();
    CommitIfStarted(database, started);
    return result;
  } catch (...) {
    RollbackIfStarted(database, started);
    throw;
  }
}

// Keeps an unset field unset in the shipment line instead of turning it into 0 or an empty text.
base::Variant OrNull(const db::TField& f) { return f.IsNull() ? base::Variant::Null() : f.Value(); }

// SQL binds values, not column names, so the column is joined into the statement and must be a
// fixed column name of JOBTYPE.
std::string JobTypeTemplate(const std::string& jobNo, const std::string& column) {
  return RoutineFirstText("select T." + column + " from JOBS J join JOBTYPE T on T.JOBTYPE = J.JOBTYPE where J.JOBNO = :JOBNO",
                          {{"JOBNO", jobNo}});
}

// Once a value is found, later calls run no query, so the order of the calls is the order of
// preference.
void FirstNonBlank(const std::string& sql, const TSqlParams& params, std::string& value) {
  if (value.empty()) value = RoutineFirstText(sql, params);
}

}  // namespace

// Ships what is made but not yet shipped. A line with QTY 10, ACTQTY 6 and SHIPQTY 4 ships 2, has
// 4 on back order, records 4 as issued before and ends with SHIPQTY 6. The rows are locked in
// JOBDETNO order, so two calls on one job wait in turn. False means that no line had an open
// quantity and nothing was written.
bool CreateShipmentDetails(const std::string& jobNo, double shipmentKey) {
  return InShipmentTransaction([&] {
    // Under the lines' lock no pick comes between what the shipment reads and what it writes, and the job's
    // shipments queue one behind the other.
    LockRoutineRows("select JOBDETNO from JOBDETL where JOBNO = :JOBNO order by JOBDETNO with lock",
                    {{"JOBNO", jobNo}});
    // The test is for a difference, not for more, so a line shipped beyond what was made gets a
    // negative quantity that brings its SHIPQTY back to ACTQTY.
    auto lines = OpenRoutineQuery(
        "select * from JOBDETL where JOBNO = :JOBNO and COALESCE(ACTQTY, 0) - COALESCE(SHIPQTY, 0) <> 0 "
        "order by SORTNO",
        {{"JOBNO", jobNo}});
    ShipmentStep("lines read");
    bool any = false;
    for (; !lines->Eof(); lines->Next()) {
      any = true;
      const double lineNo = lines->FieldByName("JOBDETNO").AsFloat();
      const double qty = lines->FieldByName("QTY").AsFloat();
      const double made = lines->FieldByName("ACTQTY").AsFloat();
      const double shipped = lines->FieldByName("SHIPQTY").AsFloat();
      ExecRoutineSql(
          "insert into SHIPDETL (SHIPUNIID, UNIT, JOBNO, JOBDETNO, SORTNO, UNIID, REFID, DESCRIPT, SHIPQTY, ACTQTY, "
          "QTY, BACKQTY, QTYISS, BPRINT, UNITPRCE, SHIPDETL_REFDATE, SHIPDETL_EXPECTED_SHIP_DATE) values "
          "(:SHIPUNIID, :UNIT, :JOBNO, :JOBDETNO, :SORTNO, :UNIID, :REFID, :DESCRIPT, :SHIPQTY, :ACTQTY, :QTY, "
          ":BACKQTY, :QTYISS, 'T', :UNITPRCE, :REFDATE, :EXPDATE)",
          {{"SHIPUNIID", shipmentKey},
           {"UNIT", OrNull(lines->FieldByName("UNIT"))},
           {"JOBNO", jobNo},
           {"JOBDETNO", lineNo},
           {"SORTNO", OrNull(lines->FieldByName("SORTNO"))},
           {"UNIID", GetDMVyx().GetNextUNumber()},
           {"REFID", OrNull(lines->FieldByName("REFID"))},
           {"DESCRIPT", OrNull(lines->FieldByName("DESCRIPT"))},
           {"SHIPQTY", made - shipped},
           {"ACTQTY", made},
           {"QTY", qty},
           {"BACKQTY", qty - made},
           {"QTYISS", shipped},
           {"UNITPRCE", OrNull(lines->FieldByName("UNITPRCE"))},
           {"REFDATE", OrNull(lines->FieldByName("REFDATE"))},
           {"EXPDATE", OrNull(lines->FieldByName("JOBDETL_EXPECTED_SHIP_DATE"))}});
      // DeleteShipment gives the quantity back, so the line must count it as shipped from now on.
      ExecRoutineSql("update JOBDETL set SHIPQTY = :SHIPQTY where JOBDETNO = :JOBDETNO",
                     {{"SHIPQTY", made}, {"JOBDETNO", lineNo}});
      SetPickCharShipment(lineNo, shipmentKey);
      ShipmentStep("line");
    }
    lines->Close();
    return any;
  });
}

// A line with SHIPQTY 6, of which this shipment holds 2, goes back to 4. The update must come
// first, because it sums the SHIPDETL rows that the delete removes. The delete's count is returned
// just to give InShipmentTransaction a result.
void DeleteShipment(double shipmentKey) {
  InShipmentTransaction([&] {
    ExecRoutineSql(
        "update JOBDETL J set J.SHIPQTY = COALESCE(J.SHIPQTY, 0) - (select COALESCE(SUM(S.SHIPQTY), 0) from SHIPDETL S "
        "where S.SHIPUNIID = :KEY and S.JOBDETNO = J.JOBDETNO) "
        "where J.JOBDETNO in (select S2.JOBDETNO from SHIPDETL S2 where S2.SHIPUNIID = :KEY)",
        {{"KEY", shipmentKey}});
    return ExecRoutineSql("delete from SHIPDETL where SHIPUNIID = :KEY", {{"KEY", shipmentKey}});
  });
}

// Changes the job lines alone and writes no SHIPDETL rows. Lines without an ACTQTY are left out,
// or their SHIPQTY would be set to null.
void MarkJobFullyShipped(const std::string& jobNo) {
  ExecRoutineSql("update JOBDETL set SHIPQTY = ACTQTY where JOBNO = :JOBNO and ACTQTY is not null",
                 {{"JOBNO", jobNo}});
  ShipmentStep("fully shipped");
}

// Compares in thousandths, so 2.0000001 against 2 counts as equal. Lines where either quantity is
// null are passed over, and a job without lines counts as fully shipped.
bool JobIsFullyShipped(const std::string& jobNo) {
  return !RoutineHasRow(
      "select JOBDETNO from JOBDETL where JOBNO = :JOBNO and SHIPQTY is not null and ACTQTY is not null and "
      "CAST(SHIPQTY * 1000 AS INTEGER) <> CAST(ACTQTY * 1000 AS INTEGER)",
      {{"JOBNO", jobNo}});
}

TShipmentStepHook SetShipmentStepHook(TShipmentStepHook hook) {
  // After the swap the parameter holds the earlier hook, which goes back to the caller.
  std::swap(StepHook(), hook);
  return hook;
}

// Does nothing without a hook. During CreateShipmentDetails the hook runs inside the transaction,
// so an exception from it makes the whole shipment fail.
void ShipmentStep(const std::string& step) {
  if (StepHook()) StepHook()(step);
}

// Numbers run per job from 1. Nothing is reserved: a number counts as taken once a SHIPMASTER row
// holds it.
double GetNextShipNo(const std::string& jobNo) {
  return RoutineFirstFloat("select COALESCE(MAX(SHIPNO), 0) + 1 from SHIPMASTER where JOBNO = :JOBNO",
                           {{"JOBNO", jobNo}});
}

// The delivery address's method wins; the customer's is used when no address is given or the
// address has none.
std::string GetShipMethod(const std::string& customer, const std::string& deliveryName) {
  std::string method;
  if (!deliveryName.empty())
    method = RoutineFirstText("select SHIPMETHOD from CUSTDEL where CUSTNAME = :CUST and DELNAME = :DEL",
                              {{"CUST", customer}, {"DEL", deliveryName}});
  if (method.empty())
    method = RoutineFirstText("select SHIPMETHOD from CUST where CUSTNAME = :CUST", {{"CUST", customer}});
  return method;
}

std::string GetCustomerShipZone(const std::string& customer) {
  return RoutineFirstText("select SHIPZONE from CUST where CUSTNAME = :CUST", {{"CUST", customer}});
}

void GetDeliveryContact(const std::string& customer, const std::string& deliveryName, std::string& contact) {
  contact.clear();
  if (!deliveryName.empty())
    contact = RoutineFirstText("select CONTACT from CUSTDEL where CUSTNAME = :CUST and DELNAME = :DEL",
                               {{"CUST", customer}, {"DEL", deliveryName}});
  if (contact.empty())
    contact = RoutineFirstText("select CONTACT from CUST where CUSTNAME = :CUST", {{"CUST", customer}});
}

namespace {

// The first non-blank of the job's own value, the contact's, the delivery address's and the customer's.
void JobContactValue(const std::string& jobColumn, const std::string& column, const std::string& jobNo,
                     const std::string& customer, const std::string& deliveryName, const std::string& contactName,
                     std::string& value) {
  // FirstNonBlank acts only on an empty value, so a text left in it by the caller would stop the
  // look-ups.
  value.clear();
  if (!jobNo.empty())
    FirstNonBlank("select " + jobColumn + " from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}}, value);
  // Contacts and delivery addresses are looked up under their customer, so both need the
  // customer's name too.
  if (!customer.empty() && !contactName.empty())
    FirstNonBlank("select " + column + " from CCONTACTS where CUSTNAME = :CUST and CONTNAME = :CONT",
                  {{"CUST", customer}, {"CONT", contactName}}, value);
  if (!customer.empty() && !deliveryName.empty())
    FirstNonBlank("select " + column + " from CUSTDEL where CUSTNAME = :CUST and DELNAME = :DEL",
                  {{"CUST", customer}, {"DEL", deliveryName}}, value);
  if (!customer.empty())
    FirstNonBlank("select " + column + " from CUST where CUSTNAME = :CUST", {{"CUST", customer}}, value);
}

}  // namespace

void GetJobContactPhone(const std::string& jobNo, const std::string& customer, const std::string& deliveryName,
                        const std::string& contactName, std::string& phone) {
  JobContactValue("CUSTPHO", "PHONE", jobNo, customer, deliveryName, contactName, phone);
}

void GetJobContactFax(const std::string& jobNo, const std::string& customer, const std::string& deliveryName,
                      const std::string& contactName, std::string& fax) {
  JobContactValue("CUSTFAX", "FAX", jobNo, customer, deliveryName, contactName, fax);
}

void ClearPickCharInvoice(const std::string& jobNo, const std::string& invoiceSubNo) {
  ExecRoutineSql("update PICKCHAR set INVOICESUBNO = null where JOBNO = :JOBNO and INVOICESUBNO = :SUBNO",
                 {{"JOBNO", jobNo}, {"SUBNO", invoiceSubNo}});
}

// Reverses SetPickCharShipment for the job's picks, which are then free for another shipment.
void ClearPickCharShipment(const std::string& jobNo, double shipmentNo) {
  ExecRoutineSql("update PICKCHAR set SHIPUNIID = null where JOBNO = :JOBNO and SHIPUNIID = :SHIP",
                 {{"JOBNO", jobNo}, {"SHIP", shipmentNo}});
}

void SetPickCharShipment(double jobLineNo, double shipmentKey) {
  // Picks already tied to a shipment keep it; just the free ones are taken.
  ExecRoutineSql("update PICKCHAR set SHIPUNIID = :SHIP where JOBDETNO = :LINE and SHIPUNIID is null",
                 {{"SHIP", shipmentKey}, {"LINE", jobLineNo}});
}

void SetPickCharShipment(double jobLineNo) {
  double shipmentKey = 0;
  // With no provider, or when it reports no open shipment, the line's picks stay as they are.
  if (OpenShipmentProvider() && OpenShipmentProvider()(shipmentKey)) SetPickCharShipment(jobLineNo, shipmentKey);
}

TOpenShipmentProvider SetOpenShipmentProvider(TOpenShipmentProvider provider) {
  TOpenShipmentProvider previous = std::move(OpenShipmentProvider());
  OpenShipmentProvider() = std::move(provider);
  return previous;
}

std::string GetJobSheetTemplate(const std::string& jobNo) { return JobTypeTemplate(jobNo, "JOBSHEETTEMP"); }
std::string GetJobInvoiceTemplate(const std::string& jobNo) { return JobTypeTemplate(jobNo, "INVOICETEMP"); }
std::string GetJobShippingTemplate(const std::string& jobNo) { return JobTypeTemplate(jobNo, "SHIPPINGTEMP"); }

std::string GetPOPrintTemplate(const std::string& poNumber) {
  return RoutineFirstText("select T.PORDERTEMP from PORDER P join POTYPES T on T.POTYPE = P.POTYPE where P.PONUM = :PONUM",
                          {{"PONUM", poNumber}});
}

}  // namespace core
