#pragma once
// Undoing a stored customer receipt without deleting it: a mirror receipt with negated amounts and negated
// payment rows, a consumed deposit given back, the paid invoices shown again on the customer statement.

namespace receivables {

// Checks and asks as the payments screen's "&Reverse" does, then writes the reversal in one transaction;
// true when it was written.
bool ReverseCustomerPayment(double payMastNo);

}  // namespace receivables
