#pragma once
// Shipping a job: shipment lines and their effect on the job lines' shipped quantities, shipment numbers,
// whether a job is fully shipped, the shipping method, zone and contact data of a customer or delivery address,
// and the print templates of job and purchase-order types. Each routine runs on JOBDATA2 in the caller's
// transaction (or one of its own when none is open); values are bound as parameters.
#include <functional>
#include <string>

namespace core {

// One SHIPDETL row per job line with something left to ship (ACTQTY - SHIPQTY not 0), in SORTNO order; the
// job lines' SHIPQTY then includes what the shipment ships. The job's lines are locked first, to the end of the
// caller's transaction, and read after: a pick waits for the shipment or the shipment for the pick. True when a
// line was added.
bool CreateShipmentDetails(const std::string& jobNo, double shipmentKey);
// Takes each shipment line's quantity off its job line's SHIPQTY, then deletes the shipment's lines.
void DeleteShipment(double shipmentKey);
// Every job line's SHIPQTY becomes its ACTQTY. After CreateShipmentDetails in the same transaction, whose lock
// keeps ACTQTY as the shipment read it, that is what the shipment's lines hold.
void MarkJobFullyShipped(const std::string& jobNo);
// No job line with both quantities set ships other than it made, compared in thousandths.
bool JobIsFullyShipped(const std::string& jobNo);
// The job's highest shipment number + 1 (1 for its first); the unique index on (JOBNO, SHIPNO) refuses the
// second of two users saving the same number at once.
double GetNextShipNo(const std::string& jobNo);

// Each point of a shipment's save names itself to the hook a test sets (the program sets none), so that a test
// can end the process there and find the whole shipment or none of it.
using TShipmentStepHook = std::function<void(const std::string& step)>;
TShipmentStepHook SetShipmentStepHook(TShipmentStepHook hook);
void ShipmentStep(const std::string& step);

std::string GetShipMethod(const std::string& customer, const std::string& deliveryName);
std::string GetCustomerShipZone(const std::string& customer);
void GetDeliveryContact(const std::string& customer, const std::string& deliveryName, std::string& contact);
void GetJobContactPhone(const std::string& jobNo, const std::string& customer, const std::string& deliveryName,
                        const std::string& contactName, std::string& phone);
void GetJobContactFax(const std::string& jobNo, const std::string& customer, const std::string& deliveryName,
                      const std::string& contactName, std::string& fax);

void ClearPickCharInvoice(const std::string& jobNo, const std::string& invoiceSubNo);
void ClearPickCharShipment(const std::string& jobNo, double shipmentNo);
// The job line's picked characteristics without a shipment go on the shipment open on the order and job
// screen, which the screen makes known through SetOpenShipmentProvider (none: nothing is set).
void SetPickCharShipment(double jobLineNo);
void SetPickCharShipment(double jobLineNo, double shipmentKey);
using TOpenShipmentProvider = std::function<bool(double& shipmentKey)>;
TOpenShipmentProvider SetOpenShipmentProvider(TOpenShipmentProvider provider);

std::string GetJobSheetTemplate(const std::string& jobNo);
std::string GetJobInvoiceTemplate(const std::string& jobNo);
std::string GetJobShippingTemplate(const std::string& jobNo);
std::string GetPOPrintTemplate(const std::string& poNumber);

}  // namespace core
