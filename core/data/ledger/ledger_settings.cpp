/*
 * Answers the questions a posting routine has before it writes to the ledger: which accounting
 * configuration applies, whether a date may be used, which journal number comes next and which
 * periods are current or completed. The settings sit in one shared object over GLSETUP that is
 * read again at every request. The date, number and period functions share a second object that
 * keeps their prepared statements. The date rule itself and the number sequence live in database
 * procedures; the code here binds the input, limits the answer to known values and turns it into
 * text.
 */
#include "core/data/ledger/ledger_settings.h"

#include <cmath>

#include "core/data/modules/data_spc.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"

namespace core {

namespace {

// The pointer sits in a function so that it exists from the first call on, and it is handed out by
// reference so that FreeLedgerSettings can empty it.
std::unique_ptr<TLedgerSettingsObj>& Instance() {
  static std::unique_ptr<TLedgerSettingsObj> instance;
  return instance;
}

// The prepared statements of the date rule and the journal numbers, which run once per posted row.
class TGlDateQueries : public TVyxQueryObj {
 public:
  std::string ClassName() const override { return "TGlDateQueries"; }
  static TGlDateQueries& Instance() {
    static TGlDateQueries instance;
    return instance;
  }
};

}  // namespace

int AccountingConfigOf(const std::string& ledgerType, const std::string& arOption) {
  if (ledgerType != "M") return 2;
  return arOption == "T" ? 1 : 0;
}

void AccountingConfigText(int value, std::string& text) {
  switch (value) {
    case 0: text = "Financial Transfer (Recommended)"; break;
    case 1: text = "Transfer GL, PO Invoices, Bank Deposits"; break;
    case 2: text = "Legacy Financials"; break;
    default: break;
  }
}

// "G" and "F" together make configuration 2 in AccountingConfigOf.
void TLedgerSettingsObj::DefineColumns() {
  DefineColumnAt(colLedgerType, "LEDGERTYPE", std::string("G"));
  DefineColumnAt(colMlArOption, "ML_AR_OPTION", std::string("F"));
  DefineColumnAt(colCoaConverted, "COA_CONVERTED", std::string("T"));
}

int TLedgerSettingsObj::GetAccountingConfig() const {
  return AccountingConfigOf(GetColumnString(colLedgerType), GetColumnString(colMlArOption));
}

TLedgerSettingsObj& GetLedgerSettings() {
  // A new instance has just loaded the row; an existing one reads it again, so callers see the current GLSETUP.
  if (!CreateSettingsInstance(Instance())) Instance()->Load();
  return *Instance();
}

// References obtained from GetLedgerSettings dangle after this, so callers should fetch the object
// anew and not keep it.
void FreeLedgerSettings() { Instance().reset(); }

// The position of a text is its reason code. IsGlTrxnDateValid indexes the array directly, so a
// new code needs both a text here and a wider limit there.
const std::array<std::string, 7> GlTrxnDateReasonTexts = {
    "",
    "Transaction date is before the Financial Cutoff Date.",
    "Transaction date is after the Forward Cutoff Days limit.",
    "Transaction date is not in a valid accounting period.  Please use GL->General Ledger Setup->Accounting "
    "Periods to create new accounting periods.",
    "Transaction date is missing, null, or invalid.",
    "Financial Cutoff Date or Forward Cutoff Days are invalid.",
    "Unable to use this transaction date (error 06).",
};

int IsGlTrxnDateValid(bool showMessage, base::TDateTime date) {
  // A missing date is refused with 4 without asking the database. The floor lets an empty editor's
  // value match with a time of day in it too: -699999.75 gives -700000.
  int code = 4;
  // -700000 is what an empty date editor holds.
  if (date.value != 0 && std::floor(date.value) != -700000) {
    db::TQuery& q = TGlDateQueries::Instance().PreparedQuery(
        "GlTrxnDateValid", "select ERROR_CODE from SP_GL_TRXNDATE_VALID(:A_DATE)");
    q.ParamByName("A_DATE").SetAsDate(base::DateOf(date));
    const base::Variant answer = QueryFirstValue(q);
    // No answer counts as a refusal, and so does a code without a text: 3 stays 3, but 9 or -1
    // becomes 6.
    code = 6;
    if (!answer.IsNullOrEmpty()) {
      const int value = answer.AsInteger();
      code = value < 0 || value > 6 ? 6 : value;
    }
  }
  if (code != 0 && showMessage) ShowErrorBox(GlTrxnDateReasonTexts[static_cast<size_t>(code)]);
  return code;
}

std::string NextBatchNumber() {
  db::TQuery& q =
      TGlDateQueries::Instance().PreparedQuery("BatchExists", "select BATCH from BATCHTTL where BATCH = :numb ");
  // Numbers already in BATCHTTL are skipped by drawing another. 4217 is tried as "00004217"; a
  // number longer than 8 digits keeps its full length. Nothing is inserted here, so the caller has
  // to store the batch itself.
  for (;;) {
    const auto number = static_cast<int64_t>(ExecProcForNumber(DataSpc().spcNextJEBatchNo, "NEXTUNUMBER"));
    std::string text = std::to_string(number);
    if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
    q.ParamByName("numb").SetAsString(text);
    if (QueryFirstValue(q).IsNull()) return text;
  }
}

std::string LastCompletedGlPeriod() {
  // The difference of the two times is in days: an ENDDATE of 31 January at midnight qualifies
  // from 1 February at midnight. The highest PERIODID wins, so the ids must sort in date order.
  db::TQuery& q = TGlDateQueries::Instance().PreparedQuery(
      "LastCompletedGlPeriod",
      "select max(PERIODID) LASTCOMPL from GLPERIODS where ((SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE) - ENDDATE) "
      ">= 1");
  const base::Variant v = QueryFirstValue(q);
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string CurrentGlPeriod() {
  // The last day belongs to the period in full, as the upper bound is the day after ENDDATE. If
  // periods overlap, the one that starts first is taken.
  db::TQuery& q = TGlDateQueries::Instance().PreparedQuery(
      "CurrentGlPeriod",
      "select first 1 PERIODID from GLPERIODS where STARTDATE <= CURRENT_TIMESTAMP and "
      "CURRENT_TIMESTAMP < dateadd(1 day to ENDDATE) order by STARTDATE");
  const base::Variant v = QueryFirstValue(q);
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace core
