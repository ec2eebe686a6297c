#pragma once
// The receiving commands of the main menu: "PO Receipts" and "Forms Edit" > "PO Goods Received Note".
namespace purchasing {

void InstallPOReceiptCommands();

}  // namespace purchasing
