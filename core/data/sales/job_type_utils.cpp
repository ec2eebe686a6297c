/*
 * Decides which order-form objects a class group shows and builds the configuration a new job type
 * starts with. One set of hidden names per class group is the base: IsScreenObjectAllowed reads it
 * directly, IsScreenObjectLocked adds exceptions, and DefaultObjStrListFrom uses it to switch off
 * lines of the default text. That text comes from a source function kept for the whole process,
 * which has to be installed before GetJobtypeDefaultObjStrList can give a filled list.
 */
#include "core/data/sales/job_type_utils.h"

#include <exception>
#include <set>

#include "core/data/modules/error_box.h"
#include "platform/base/strings.h"

namespace core {

namespace {

// Built on first use, so a source can be installed whatever the order in which units initialise.
TJobTypeUtils::TDefaultConfigSource& DefaultConfigSource() {
  static TJobTypeUtils::TDefaultConfigSource source;
  return source;
}

// Names must match those in the configuration text letter for letter, since the sets compare with
// case. A class group other than these three hides nothing.
const std::set<std::string>& HiddenByDefault(const std::string& classGroup) {
  static const std::set<std::string> makeJobs = {
      "taxpanel", "ServicePanel", "gbFixedPrice", "profitPanel", "pricePanel", "valuesPanel", "dbJobDetlOLDPRICE",
      "dbJobDetlUNITPRCE", "dbJobDetlDISCOUNTPRICE", "dbJobDetlEXTPRICE", "dbJobDetlMARGIN", "dbJobDetltaxactlookup",
      "dbJobDetlColumn40", "dbJobDetlQWIDTH", "dbJobDetlQLENGTH", "dbJobDetlCFACTOR", "dbJobDetlCONSTANT",
      "dbJobDetllookwarr", "dbJobDetlTAX", "dbJobDetlPOTAX", "dbJobDetlColumn34",
      "dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "dbJobDetlColumnINOUT", "dbJobDetlColumn39", "dbJobDetlTaxOriginStr",
      "dbJobDetlTYPEs", "dbJobDetlREFDATE", "dbJobDetlREFCODE", "dbJobDetlCOMPLETED", "dbJobDetlISPHANTOM",
      "dbJobDetlBOMMETHOD", "dbJobDetlUSDF1", "dbJobDetlACTCOST", "dbJobDetlEXTCOST"};
  static const std::set<std::string> serviceJobs = {
      "gbFixedPrice", "dbJobDetlStage", "dbJobDetlColumnINOUT", "dbJobDetlStageWC", "dbJobDetlColumn39",
      "dbJobDetlISPHANTOM", "dbJobDetlUSDF1", "dbJobDetlPOTAX", "dbJobDetlColumn34", "dbJobDetlBOMMETHOD",
      "dbJobDetlJOBDETL_EXPECTED_SHIP_DATE"};
  static const std::set<std::string> salesOrders = {
      "ServicePanel", "gbFixedPrice", "dbJobDetlStage", "dbJobDetlColumnINOUT", "dbJobDetlStageWC",
      "dbJobDetlQWIDTH", "dbJobDetlQLENGTH", "dbJobDetlCFACTOR", "dbJobDetlCONSTANT", "dbJobDetlPOTAX",
      "dbJobDetlColumn40", "dbJobDetlColumn39", "dbJobDetlISPHANTOM", "dbJobDetlBOMMETHOD", "dbJobDetlSUPPNAME",
      "dbJobDetlPONAME", "dbJobDetlCOMPLETED", "dbJobDetlREFCODE", "dbJobDetlUNITCOST", "dbJobDetlACTCOST",
      "dbJobDetlMARGIN", "dbJobDetlEXTCOST", "dbJobDetllookwarr"};
  static const std::set<std::string> none;
  if (classGroup == "Make Jobs") return makeJobs;
  if (classGroup == "Service Jobs") return serviceJobs;
  if (classGroup == "Sales Orders") return salesOrders;
  return none;
}

bool IsHeaderPanel(const std::string& name) {
  static const std::set<std::string> panels = {"Taxandservicepanel", "GroupBox2",  "taxpanel",    "ServicePanel",
                                               "profitPanel",        "pricePanel", "valuesPanel", "gbFixedPrice"};
  return panels.count(name) > 0;
}

}  // namespace

// Handing back the old source lets a caller restore it later.
TJobTypeUtils::TDefaultConfigSource TJobTypeUtils::SetDefaultConfigSource(TDefaultConfigSource source) {
  TDefaultConfigSource old = std::move(DefaultConfigSource());
  DefaultConfigSource() = std::move(source);
  return old;
}

bool TJobTypeUtils::IsScreenObjectAllowed(const std::string& classGroup, const std::string& objectName) {
  return HiddenByDefault(classGroup).count(objectName) == 0;
}

// Locked and hidden differ both ways. For a make job dbJobDetlMARGIN is hidden and locked,
// dbJobDetlACTCOST is hidden but can be switched on, and Taxandservicepanel is locked although it
// is not in the hidden set.
bool TJobTypeUtils::IsScreenObjectLocked(const std::string& classGroup, const std::string& objectName) {
  if (classGroup == "Make Jobs") {
    // Every panel but the customer's; the cost columns may be switched on.
    if (IsHeaderPanel(objectName)) return objectName != "GroupBox2";
    return objectName != "dbJobDetlACTCOST" && objectName != "dbJobDetlEXTCOST" &&
           !IsScreenObjectAllowed(classGroup, objectName);
  }
  if (classGroup == "Sales Orders") {
    static const std::set<std::string> switchable = {"dbJobDetlUNITCOST", "dbJobDetlACTCOST", "dbJobDetlMARGIN",
                                                     "dbJobDetlEXTCOST", "dbJobDetllookwarr"};
    // These columns are hidden by default for sales orders yet may be shown, so this test must
    // come before the general rule.
    if (switchable.count(objectName)) return false;
  }
  return !IsScreenObjectAllowed(classGroup, objectName);
}

bool TJobTypeUtils::LockedObjectValue(const std::string& classGroup, const std::string& objectName) {
  // A make job's lines sit inside the tax-and-service frame, so the frame stays shown while its parts hide.
  return classGroup == "Make Jobs" && objectName == "Taxandservicepanel";
}

void TJobTypeUtils::DefaultObjStrListFrom(const std::string& defaultText, const std::string& classGroup,
                                          base::TStringList& list) {
  try {
    list.Clear();
    if (base::Trim(defaultText).empty()) return;
    list.SetText(defaultText);
    for (int i = 0; i < list.Count(); ++i) {
      const std::string& line = list[i];
      const size_t semi = line.find(';');
      // A line without a semicolon gives no object name and stays as it is.
      if (semi == std::string::npos) continue;
      const std::string name = line.substr(0, semi);
      // For Make Jobs the line taxpanel;True; becomes taxpanel;False; and whatever followed the
      // first semicolon is dropped. Lines of allowed objects keep the form's value.
      if (!IsScreenObjectAllowed(classGroup, name)) list.Put(i, name + ";False;");
    }
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Error in GetJobtypeDefaultObjStrList: ") + "\r\r" + e.what());
  }
}

void TJobTypeUtils::GetJobtypeDefaultObjStrList(const std::string& classGroup, base::TStringList& list) {
  std::string text;
  try {
    // With no source installed the text stays empty, which empties the list below. A source that
    // throws ends the call early and leaves the list as it was.
    if (DefaultConfigSource()) text = DefaultConfigSource()();
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Error in GetJobtypeDefaultObjStrList: ") + "\r\r" + e.what());
    return;
  }
  DefaultObjStrListFrom(text, classGroup, list);
}

}  // namespace core
