#pragma once
// The customer documents and job reports the order and job form prints through the print-services table, and
// the main window's design items of the quote and acknowledgement forms.

namespace reports {

void InstallJobDocumentPrints();

}  // namespace reports
