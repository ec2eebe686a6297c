#pragma once
// The status of an invoice (INVOICE by job number and serial) and its public number, which it receives when
// it is first printed: the SETUP prefix followed by the next number of the server's counter (GETNXINVNO).
#include <string>

namespace core {

std::string GetInvoiceStatus(const std::string& jobNo, double serialNo);  // empty when there is no row
// The invoice's status as stored now, with its row locked to the end of the caller's transaction (which must be
// open), for a change saved in that transaction; empty when there is no such invoice.
std::string LockedInvoiceStatus(double refNo);
bool InvoiceHasNoLines(const std::string& jobNo, double serialNo);
// What the next invoice will be numbered, from SETUP alone (a number of 0 counts as 1); draws nothing.
std::string GetNextInvoiceNumberText();
bool InvoiceNumberExists(const std::string& invoiceNo);
// Draws from the counter until a number not yet on an invoice comes up; numbers found in use are skipped for
// good. Raises EVyxError when kMaxInvoiceNumberDraws draws in a row are all in use.
std::string DrawNextInvoiceNumber();
constexpr int kMaxInvoiceNumberDraws = 1000;
// Sets the status; the first "Printed" also numbers the invoice, in the same statement. False when the status
// is already the one given (any case), when the invoice does not exist, or on an error, which is shown in an
// error box and leaves the row as it was. The draw and the update share one transaction: the caller's, or one
// started and ended here.
bool SetInvoiceStatus(const std::string& jobNo, const std::string& status, double serialNo);

}  // namespace core
