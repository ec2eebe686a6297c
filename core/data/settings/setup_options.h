#pragma once
// Program-wide copies of options of the SETUP row that screens read while they run; the company set-up
// refreshes them when it saves, the order and job form when it is created. The print settings have their
// own copy (coreui::ReportPrintSettings).
#include <string>

namespace core {

inline bool ShowNews = false;                  // SHOWNEWS = 'T'
inline int AdditionalFieldCount = 0;           // NOOFADDFIELDS
inline std::string JobDetailFilterFlag;        // JOBDETAILOFF
inline bool BackupOnExit = false;              // BACKUPONEXIT = 'T'
inline bool SequentialInvoiceNumbers = false;  // DEFAULTINV = 'T'
inline std::string RecalcOnCopyFlag = "F";     // TSHEETS, 'F' when null
inline bool AllowClosedJobEdit = false;        // ALLOWEDT = 'T'
inline std::string InvoiceDocumentName;        // INVONAME
inline std::string CreditDocumentName;         // CREDNAME
inline bool NoAutoScheduling = false;          // NOSCHEDULE = 'T'
inline bool AutoArchiveDocuments = false;      // RAF = 'T'

}  // namespace core
