/*
 * Fills in the behaviour of the bill tree: which child links a row gets, what select loads them,
 * and how values are read back. CreateLinks picks links from the display settings. A link's
 * AddLoadConditions ties the select to its owner row, while the set supplies joins, filters and
 * order and the row class supplies columns, which ReadFromDataset then copies into the row object.
 * A bill's type is known once its record is read, so links that do not fit it are removed at that
 * point. Lookups and quantities go the other way, climbing from row to owner link to owner row.
 */
#include "areas/bom/editor/bom_tree_nodes.h"

#include <typeinfo>
#include <vector>

#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"

namespace bom {

using coreui::ListClassOf;
using coreui::NodeClassOf;
using coreui::TObjNodeClass;
using L = coreui::TBomLevel;

namespace {

// The T/F rule of flags read from the database.
bool TreeFlagIsTrue(const std::string& text) { return !text.empty() && (text[0] == 'T' || text[0] == 't'); }

// Fields are looked up by bare column name: BOMLIST.BOMLNO in a select is read back as BOMLNO. A
// select that gives the same bare name from two tables makes the lookup ambiguous, so such columns
// need an alias.
std::string TreeText(db::TDataSet& dataset, const char* field) { return dataset.FieldByName(field).AsString(); }
double TreeFloat(db::TDataSet& dataset, const char* field) { return dataset.FieldByName(field).AsFloat(); }

// typeid on polymorphic references compares the run-time classes exactly, so a subclass does not
// count as equal to its base. The Assign methods rely on this before their static_cast and leave
// the target unchanged on a mismatch.
template <class T>
bool SameObjectClass(const coreui::TNodeObj& a, const T& b) {
  return typeid(a) == typeid(b);
}

}  // namespace

// ---- Settings

TBomTreeSettingsObj::TBomTreeSettingsObj() { core::TBomSettingsObj::GetCurrent(); }

// Asks the Show methods and not the raw fields, so dependent options drop out: with
// DisplayRoutings false and DisplayTasks true, neither the routings nor the tasks line appears.
std::string TBomTreeSettingsObj::GetDescription() const {
  std::vector<std::string> lines;
  if (CurrentRevisionsOnly) lines.emplace_back("Current Revisions Only");
  if (ShowComponents()) lines.emplace_back("Display Components");
  if (ShowReferences()) lines.emplace_back("Display References");
  if (ShowRoutings()) lines.emplace_back("Display Routings");
  if (ShowTasks()) lines.emplace_back("Display Tasks");
  if (ShowOutputs()) lines.emplace_back("Display Outputs");
  std::string text;
  // The break goes before each line but the first, so the text has no trailing line break and
  // stays empty when no option is on.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// ---- Row objects

void TBomRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TBomRowObj&>(source);
  BomLno = s.BomLno;
  ItemCode = s.ItemCode;
  Descript = s.Descript;
  DefaultMethod = s.DefaultMethod;
  DefaultBomMno = s.DefaultBomMno;
  DefaultCompBatch = s.DefaultCompBatch;
  BomType = s.BomType;
}

void TMethodRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TMethodRowObj&>(source);
  BomMno = s.BomMno;
  Method = s.Method;
  Descript = s.Descript;
  Status = s.Status;
  CompBatch = s.CompBatch;
  IsDefault = s.IsDefault;
}

void TStageRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TStageRowObj&>(source);
  StageUid = s.StageUid;
  Stage = s.Stage;
  Descript = s.Descript;
}

void TTaskRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TTaskRowObj&>(source);
  TaskUid = s.TaskUid;
  TaskType = s.TaskType;
  Descript = s.Descript;
}

void TCompRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TCompRowObj&>(source);
  BomDno = s.BomDno;
  LinNo = s.LinNo;
  CItemCode = s.CItemCode;
  ComponentDescript = s.ComponentDescript;
  Usage = s.Usage;
}

std::string TCompRowObj::GetDisplayText() const {
  return "[" + base::FloatToStr(LinNo) + "] " + CItemCode + " - " + ComponentDescript;
}

void TSubBomCompRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  // The class check inside the base Assign passes too, because it compares the run-time class of
  // this object, which is still the derived one. Without this call the line number, item,
  // description and usage would stay old.
  TCompRowObj::Assign(source);
  const auto& s = static_cast<const TSubBomCompRowObj&>(source);
  SubBomLno = s.SubBomLno;
  SubDefaultMethod = s.SubDefaultMethod;
  SubDefaultBomMno = s.SubDefaultBomMno;
  SubCompBatch = s.SubCompBatch;
  SubBomType = s.SubBomType;
}

void TRefRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TRefRowObj&>(source);
  BomRefNo = s.BomRefNo;
  ReferenceId = s.ReferenceId;
  Qty = s.Qty;
}

std::string TRefRowObj::GetDisplayText() const {
  // A zero quantity leaves the brackets off, and a blank id with a zero quantity gives an empty
  // text, for which GetObjectDisplayName shows its "Undefined" caption.
  return Qty != 0 ? ReferenceId + " (" + base::FloatToStr(Qty) + ")" : ReferenceId;
}

void TOutRowObj::Assign(const coreui::TNodeObj& source) {
  if (!SameObjectClass(source, *this)) return;
  const auto& s = static_cast<const TOutRowObj&>(source);
  BomDno = s.BomDno;
  CItemCode = s.CItemCode;
  Descript = s.Descript;
}

// ---- TBomTreeRow

std::string TBomTreeRow::GetObjectDisplayName() const {
  const TBomTreeObj* object = GetRowObject();
  const std::string text = object ? object->GetDisplayText() : std::string();
  return text.empty() ? "Undefined " + GetTypeNamePlural() : text;
}

std::string TBomTreeRow::GetNodeDisplayName() const { return "No " + GetTypeNamePlural() + " Defined"; }

bool TBomTreeRow::GetTreeSettings(TBomTreeSettingsObj*& settings) const {
  // Finding the settings only caches the ancestor's pointer; the row itself stays as it is.
  settings = dynamic_cast<TBomTreeSettingsObj*>(const_cast<TBomTreeRow*>(this)->TObjNode::GetTreeSettings());
  return settings != nullptr;
}

void TBomTreeRow::GetDisplayFlags(bool& showAllRevisions, bool& showComponents, bool& showRoutings,
                                  bool& showOutputs) const {
  TBomTreeSettingsObj* s = nullptr;
  // On failure GetTreeSettings has set the pointer to null, so these defaults must be given before
  // anything is read through it.
  if (!GetTreeSettings(s)) {
    showAllRevisions = showComponents = showRoutings = showOutputs = true;
    return;
  }
  showAllRevisions = s->ShowAllRevisions();
  showComponents = s->ShowComponents();
  showRoutings = s->ShowRoutings();
  showOutputs = s->ShowOutputs();
}

void TBomTreeRow::GetDisplayFlags(bool& showComponents, bool& showRoutings, bool& showOutputs) const {
  // The revisions flag is asked for and dropped. The one caller here, TMethodRow, is already a
  // revision, so the choice between revisions and the current one has been made above it.
  bool all = true;
  GetDisplayFlags(all, showComponents, showRoutings, showOutputs);
}

bool TBomTreeRow::ShowTasks() const {
  TBomTreeSettingsObj* s = nullptr;
  return GetTreeSettings(s) && s->ShowTasks();
}

bool TBomTreeRow::ShowReferences() const {
  TBomTreeSettingsObj* s = nullptr;
  return GetTreeSettings(s) && s->ShowReferences();
}

// A link of another class gives null here, which ends the upward walks in the same way as having
// no link at all.
TBomTreeLink* TBomTreeRow::GetOwnerLink() const { return dynamic_cast<TBomTreeLink*>(TSqlRow::GetOwnerLink()); }

TBomTreeRow* TBomTreeRow::GetParentRow() const {
  TBomTreeLink* link = GetOwnerLink();
  return link ? link->GetOwnerRow() : nullptr;
}

TBomTreeRow* TBomTreeRow::FindBomRow() const {
  // Of the rows, a TBomRow alone answers for itself. A sub-bill component asks its owner link
  // instead, and so gets the bill it is used in, not the bill it opens into.
  if (dynamic_cast<const TBomRow*>(this)) return const_cast<TBomTreeRow*>(this);
  TBomTreeLink* link = GetOwnerLink();
  return link ? link->FindBomRow() : nullptr;
}

TBomTreeRow* TBomTreeRow::FindMethodRow() const {
  // A bill row does not answer for itself here, even when it stands in for its default revision;
  // that substitution is made by the links below it, through GetMethodRowClass.
  if (dynamic_cast<const TMethodRow*>(this)) return const_cast<TBomTreeRow*>(this);
  TBomTreeLink* link = GetOwnerLink();
  return link ? link->FindMethodRow() : nullptr;
}

bool TBomTreeRow::TryGetBomData(TBomData& data) const {
  if (auto* bill = dynamic_cast<const TBomRow*>(this)) {
    data = {bill->BomObj().BomLno, bill->BomObj().ItemCode, bill->BomObj().Descript};
    return true;
  }
  // A sub-bill component describes the bill it opens into, with its own item code as that bill's
  // item. This makes the result of FindBomRow usable whether it is a TBomRow or a TSubBomCompRow.
  if (auto* sub = dynamic_cast<const TSubBomCompRow*>(this)) {
    data = {sub->SubBomObj().SubBomLno, sub->SubBomObj().CItemCode, sub->SubBomObj().ComponentDescript};
    return true;
  }
  return false;
}

TBomData TBomTreeRow::GetBomData() const {
  TBomData data;
  // A row without a bill yields BomLno -1 and blank texts, so callers can test the number.
  if (!TryGetBomData(data)) data = TBomData{};
  return data;
}

bool TBomTreeRow::TryGetMethodData(TMethodData& data) const {
  if (auto* method = dynamic_cast<const TMethodRow*>(this)) {
    data = {method->MethodObj().BomMno, method->MethodObj().Method, method->MethodObj().CompBatch};
    return true;
  }
  // Bill and sub-bill rows answer with their default revision. A caller can therefore pass on the
  // result of FindMethodRow in either display mode, with or without TMethodRow nodes in the tree.
  if (auto* bill = dynamic_cast<const TBomRow*>(this)) {
    data = {bill->BomObj().DefaultBomMno, bill->BomObj().DefaultMethod, bill->BomObj().DefaultCompBatch};
    return true;
  }
  if (auto* sub = dynamic_cast<const TSubBomCompRow*>(this)) {
    data = {sub->SubBomObj().SubDefaultBomMno, sub->SubBomObj().SubDefaultMethod, sub->SubBomObj().SubCompBatch};
    return true;
  }
  return false;
}

void TBomTreeRow::GetMethodData(TMethodData& data) const {
  if (TryGetMethodData(data)) return;
  data.BomMno = -1;
  data.Method.clear();
}

// Without settings a bill row carries its default revision's batch size, as with current revisions only.
double TBomTreeRow::CalcParentQuantity() const {
  TBomTreeSettingsObj* s = nullptr;
  const bool showAll = GetTreeSettings(s) && s->ShowAllRevisions();
  double quantity = 1;
  // Starts at the parent, so the row's own factor is left out. With current revisions only, a
  // component under a sub-bill component (usage 2, batch 5) in a bill with batch 10 gets 1 * (2 *
  // 5) * 10 = 100. With all revisions the revision rows carry the batches, and 5 * 2 * 10 * 1
  // gives the same 100.
  for (const TBomTreeRow* row = GetParentRow(); row; row = row->GetParentRow()) quantity *= row->QuantityFactor(showAll);
  return quantity;
}

double TBomTreeRow::CalcExtendedQuantity() const {
  TBomTreeSettingsObj* s = nullptr;
  const bool showAll = GetTreeSettings(s) && s->ShowAllRevisions();
  // The same flag must serve both factors, or a batch size could be counted twice or left out. A
  // component with usage 3 and a parent quantity of 100 gives 300.
  return CalcParentQuantity() * QuantityFactor(showAll);
}

// Removal names the base link classes, while CreateLinks added subclasses such as TBomStageLink or
// TBomCompStageLink. One call thus has to cover the links of bill rows and of sub-bill components
// alike.
void TBomTreeRow::RemoveLinksForType(TBomType type) {
  coreui::TRelationNodeList& links = GetRelations();
  // With all revisions shown, a phantom bill has no stage or output link of its own to lose. Its
  // revision link stays, and TMethodRow::CreateLinks applies the type's limits one level down.
  if (type == TBomType::bmtPhantom) {
    links.RemoveRelationOfClass(NodeClassOf<TStageLink>());
    links.RemoveRelationOfClass(NodeClassOf<TOutLink>());
  } else if (type == TBomType::bmtSecondary) {
    // A secondary bill loses its revisions as well, so it opens into nothing in either display
    // mode. On a sub-bill component the reference link remains, since that belongs to the
    // component line and not to the bill.
    links.RemoveRelationOfClass(NodeClassOf<TMethodLink>());
    links.RemoveRelationOfClass(NodeClassOf<TStageLink>());
    links.RemoveRelationOfClass(NodeClassOf<TCompLink>());
    links.RemoveRelationOfClass(NodeClassOf<TOutLink>());
  }
}

// ---- TBomRow

void TBomRow::CreateLinks() {
  bool showAll = true, comps = true, routings = true, outputs = true;
  GetDisplayFlags(showAll, comps, routings, outputs);
  coreui::TRelationNodeList& links = GetRelations();
  // With all revisions shown, routings, components and outputs hang under each revision row, so
  // the bill gets the revision link alone. Otherwise the bill row stands in for its default
  // revision and holds those links directly.
  if (showAll) {
    links.AddRelation(NodeClassOf<TBomMethodLink>());
    return;
  }
  if (routings) links.AddRelation(NodeClassOf<TBomStageLink>());
  if (comps) links.AddRelation(NodeClassOf<TBomCompLink>());
  if (outputs) links.AddRelation(NodeClassOf<TBomOutLink>());
}

void TBomRow::ReadFromDataset(db::TDataSet& dataset) {
  TBomRowObj& o = BomObj();
  o.BomLno = TreeFloat(dataset, "BOMLNO");
  o.ItemCode = TreeText(dataset, "PITEMCODE");
  o.Descript = TreeText(dataset, "DESCRIPT");
  o.DefaultMethod = TreeText(dataset, "DEFAULTMETHOD");
  o.DefaultBomMno = TreeFloat(dataset, "BOMMNO");
  o.DefaultCompBatch = TreeFloat(dataset, "COMPBATCH");
  o.BomType = coreui::TBomUtils::BomTypeOfCode(TreeText(dataset, "BOM_TYPE"));
  // Has to follow the reading of BomType, and works on links that CreateLinks has already added
  // without knowing the type.
  RemoveLinksForType(o.BomType);
}

void TBomRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // The ITEM and BOMMASTER columns depend on the joins in TBomSet::AddWhereClause. The BOMMASTER
  // values are those of the default revision, which is why they are stored in DefaultBomMno and
  // DefaultCompBatch.
  for (const char* column : {"BOMLIST.BOMLNO", "BOMLIST.PITEMCODE", "ITEM.DESCRIPT", "BOMLIST.DEFAULTMETHOD",
                             "BOMMASTER.BOMMNO", "BOMMASTER.COMPBATCH", "BOMLIST.BOM_TYPE"})
    b.AddColumn(column);
}

double TBomRow::QuantityFactor(bool showAllRevisions) const {
  // With all revisions shown the batch size is counted on the TMethodRow below. Giving it here as
  // well would multiply it in twice.
  return showAllRevisions ? 1 : BomObj().DefaultCompBatch;
}

// ---- TMethodRow

TBomType TMethodRow::GetOwnerBomType() const {
  const TBomTreeRow* owner = GetParentRow();
  if (auto* bill = dynamic_cast<const TBomRow*>(owner)) return bill->BomObj().BomType;
  if (auto* sub = dynamic_cast<const TSubBomCompRow*>(owner)) return sub->SubBomObj().SubBomType;
  return TBomType::bmtBom;
}

void TMethodRow::CreateLinks() {
  bool comps = true, routings = true, outputs = true;
  GetDisplayFlags(comps, routings, outputs);
  // The type comes from the parent row, so this row must already be attached and its parent
  // already read; without a bill above it the limits of an ordinary bill apply. A link is added
  // when both the settings and the type allow it.
  const coreui::TBomLevels allowed = coreui::TBomUtils::AllowedLevels(GetOwnerBomType());
  coreui::TRelationNodeList& links = GetRelations();
  if (routings && coreui::HasBomLevel(allowed, L::blStage)) links.AddRelation(NodeClassOf<TMethodStageLink>());
  if (comps && coreui::HasBomLevel(allowed, L::blComponent)) links.AddRelation(NodeClassOf<TMethodCompLink>());
  if (outputs && coreui::HasBomLevel(allowed, L::blOutput)) links.AddRelation(NodeClassOf<TMethodOutLink>());
}

void TMethodRow::ReadFromDataset(db::TDataSet& dataset) {
  TMethodRowObj& o = MethodObj();
  o.BomMno = TreeFloat(dataset, "BOMMNO");
  o.Method = TreeText(dataset, "METHOD");
  o.Descript = TreeText(dataset, "DESCRIPT");
  o.Status = coreui::TBomUtils::MethodStatusOfCode(TreeText(dataset, "METHOD_STATUS"));
  o.CompBatch = TreeFloat(dataset, "COMPBATCH");
  o.IsDefault = TreeFlagIsTrue(TreeText(dataset, "METHOD_IS_DEFAULT"));
}

void TMethodRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  for (const char* column : {"BOMMASTER.BOMMNO", "BOMMASTER.METHOD", "BOMMASTER.DESCRIPT", "BOMMASTER.METHOD_STATUS",
                             "BOMMASTER.COMPBATCH"})
    b.AddColumn(column);
  // This is a computed column with no name of its own; the alias is what ReadFromDataset looks up.
  // It compares the revision with the bill's default and so needs the BOMLIST join of TMethodSet.
  b.AddColumnAs(core::SqlCaseBool("BOMMASTER.METHOD", "BOMLIST.DEFAULTMETHOD"), "METHOD_IS_DEFAULT");
}

double TMethodRow::QuantityFactor(bool showAllRevisions) const {
  // The counterpart of TBomRow::QuantityFactor: exactly one of the two carries the batch size for
  // a given setting.
  return showAllRevisions ? MethodObj().CompBatch : 1;
}

// ---- TStageRow, TTaskRow

void TStageRow::CreateLinks() {
  if (ShowTasks()) GetRelations().AddRelation(NodeClassOf<TStageTaskLink>());
}

void TStageRow::ReadFromDataset(db::TDataSet& dataset) {
  TStageRowObj& o = StageObj();
  o.StageUid = TreeFloat(dataset, "STAGEUID");
  o.Stage = TreeText(dataset, "STAGE");
  o.Descript = TreeText(dataset, "DESCRIPT");
}

void TStageRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  for (const char* column : {"BOMSTAGES.STAGEUID", "BOMSTAGES.STAGE", "BOMSTAGES.DESCRIPT"}) b.AddColumn(column);
}

void TTaskRow::ReadFromDataset(db::TDataSet& dataset) {
  TTaskRowObj& o = TaskObj();
  o.TaskUid = TreeFloat(dataset, "TASKUID");
  o.TaskType = TreeText(dataset, "TASKTYPE");
  o.Descript = TreeText(dataset, "DESCRIPT");
}

void TTaskRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  for (const char* column : {"BOMTASKS.TASKUID", "BOMTASKS.TASKTYPE", "BOMTASKS.DESCRIPT"}) b.AddColumn(column);
}

TStageRow* TTaskRow::GetStageRow() const { return dynamic_cast<TStageRow*>(GetParentRow()); }

double TTaskRow::GetStageUid() const {
  // The walk starts at the row itself and goes on past the parent, so a sequence further up is
  // found too, whereas GetStageRow looks at the direct parent alone.
  for (const TBomTreeRow* row = this; row; row = row->GetParentRow())
    if (auto* stage = dynamic_cast<const TStageRow*>(row)) return stage->GetStageUid();
  return -1;
}

// ---- Component rows

void TCompRow::CreateLinks() {
  if (ShowReferences()) GetRelations().AddRelation(NodeClassOf<TCompRefLink>());
}

void TCompRow::ReadFromDataset(db::TDataSet& dataset) {
  TCompRowObj& o = CompObj();
  o.BomDno = TreeFloat(dataset, "BOMDNO");
  o.LinNo = TreeFloat(dataset, "LINNO");
  o.CItemCode = TreeText(dataset, "CITEMCODE");
  o.ComponentDescript = TreeText(dataset, "COMPONENT_DESCRIPT");
  o.Usage = TreeFloat(dataset, "USAGE");
}

void TCompRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  for (const char* column : {"BOMDEL.BOMDNO", "BOMDEL.LINNO", "BOMDEL.CITEMCODE"}) b.AddColumn(column);
  // Stock lines, with INVTYPE S, take their text from ITEM and the others from the DESCRIPT table.
  // Both tables have a DESCRIPT column, and the alias gives the chosen text one clear name.
  b.AddColumnAs(core::SqlCaseWhen("BOMDEL.INVTYPE", "'S'", "ITEM.DESCRIPT", "DESCRIPT.DESCRIPT"),
                "COMPONENT_DESCRIPT");
  b.AddColumn("BOMDEL.USAGE");
}

// Follows TBomRow::CreateLinks, but with link classes that read their key from a sub-bill
// component.
void TSubBomCompRow::CreateLinks() {
  bool showAll = true, comps = true, routings = true, outputs = true;
  GetDisplayFlags(showAll, comps, routings, outputs);
  coreui::TRelationNodeList& links = GetRelations();
  if (showAll) {
    links.AddRelation(NodeClassOf<TBomCompMethodLink>());
  } else {
    if (routings) links.AddRelation(NodeClassOf<TBomCompStageLink>());
    if (comps) links.AddRelation(NodeClassOf<TBomCompCompLink>());
    if (outputs) links.AddRelation(NodeClassOf<TBomCompOutLink>());
  }
  // The row is still a component line, so it gets its references too, added after the links of its
  // bill and independent of the choice made above.
  TCompRow::CreateLinks();
}

void TSubBomCompRow::ReadFromDataset(db::TDataSet& dataset) {
  // Fills the component part first. Both parts live in one TSubBomCompRowObj, which CompObj and
  // SubBomObj view through different types.
  TItemMCompRow::ReadFromDataset(dataset);
  TSubBomCompRowObj& o = SubBomObj();
  o.SubBomLno = TreeFloat(dataset, "BOMLNO");
  o.SubDefaultMethod = TreeText(dataset, "DEFAULTMETHOD");
  // BOMMNO here is the default revision of the component's own bill, joined by TCompSet, not the
  // revision that the line belongs to.
  o.SubDefaultBomMno = TreeFloat(dataset, "BOMMNO");
  o.SubCompBatch = TreeFloat(dataset, "COMPBATCH");
  o.SubBomType = coreui::TBomUtils::BomTypeOfCode(TreeText(dataset, "BOM_TYPE"));
  RemoveLinksForType(o.SubBomType);
}

double TSubBomCompRow::QuantityFactor(bool showAllRevisions) const {
  // The usage applies in both modes. With usage 2 and batch 5 the factor is 10 for current
  // revisions only, and 2 with all revisions shown, where the TMethodRow below adds the 5.
  return SubBomObj().Usage * (showAllRevisions ? 1 : SubBomObj().SubCompBatch);
}

// ---- References and outputs

void TRefRow::ReadFromDataset(db::TDataSet& dataset) {
  TRefRowObj& o = RefObj();
  o.BomRefNo = TreeFloat(dataset, "BOMREFNO");
  o.ReferenceId = TreeText(dataset, "REFERENCEID");
  o.Qty = TreeFloat(dataset, "QTY");
}

void TRefRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  for (const char* column : {"BOMREFERENCE.BOMREFNO", "BOMREFERENCE.REFERENCEID", "BOMREFERENCE.QTY"})
    b.AddColumn(column);
}

TCompRow* TRefRow::GetComponentRow() const { return dynamic_cast<TCompRow*>(GetParentRow()); }

double TRefRow::GetComponentNo() const {
  // The nearest component wins, of whatever component class, since the cast also accepts the
  // subclasses of TCompRow.
  for (const TBomTreeRow* row = this; row; row = row->GetParentRow())
    if (auto* comp = dynamic_cast<const TCompRow*>(row)) return comp->GetComponentNo();
  return -1;
}

void TOutRow::ReadFromDataset(db::TDataSet& dataset) {
  TOutRowObj& o = OutObj();
  o.BomDno = TreeFloat(dataset, "BOMDNO");
  o.CItemCode = TreeText(dataset, "CITEMCODE");
  o.Descript = TreeText(dataset, "DESCRIPT");
}

void TOutRow::AddSelectColumns(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  b.AddColumn("BOMDEL.BOMDNO");
  b.AddColumn("BOMDEL.CITEMCODE");
  b.AddColumnAs("ITEM.DESCRIPT", "DESCRIPT");
}

// ---- Sets

void TBomSet::AddWhereClause(core::TSelectBuilder& b) const {
  // Inner joins: a bill is listed when its item exists and its default revision has a BOMMASTER
  // record. The second join matches on the revision name too, which limits it to the default one.
  b.AddJoin("ITEM", "ITEM.ITEMCODE = BOMLIST.PITEMCODE", "JOIN");
  b.AddJoin("BOMMASTER", "BOMLIST.BOMLNO = BOMMASTER.BOMLNO AND BOMLIST.DEFAULTMETHOD = BOMMASTER.METHOD", "JOIN");
  b.AddOrderBy("BOMLIST.PITEMCODE");
}

void TMethodSet::AddWhereClause(core::TSelectBuilder& b) const {
  b.AddJoin("BOMLIST", "BOMLIST.BOMLNO = BOMMASTER.BOMLNO", "JOIN");
  // Puts the default revision first and the rest by name: with A, B and C and default B, the order
  // is B, A, C.
  b.AddOrderBy("(CASE BOMMASTER.METHOD WHEN BOMLIST.DEFAULTMETHOD THEN 0 ELSE 1 END)");
  b.AddOrderBy("BOMMASTER.METHOD");
}

void TStageSet::AddWhereClause(core::TSelectBuilder& b) const { b.AddOrderBy("BOMSTAGES.STAGE"); }

void TTaskSet::AddWhereClause(core::TSelectBuilder& b) const { b.AddOrderBy("BOMTASKS.TASKUID"); }

// The select is built before a record can tell its row class, so the columns for choosing the
// class and for TSubBomCompRow are added for all component rows. Selecting BOMDEL.BOMMNO here as
// well would clash with BOMMASTER.BOMMNO under the bare name.
void TCompSet::BuildSelect(core::TSelectBuilder& b) const {
  TSqlSet::BuildSelect(b);
  for (const char* column : {"BOMDEL.INVTYPE", "ITEM.MORP", "BOMLIST.BOMLNO", "BOMLIST.DEFAULTMETHOD",
                             "BOMLIST.BOM_TYPE", "BOMMASTER.BOMMNO", "BOMMASTER.COMPBATCH"})
    b.AddColumn(column);
}

void TCompSet::AddWhereClause(core::TSelectBuilder& b) const {
  // Left joins keep lines that have no item, no bill or no descriptor; inner joins would drop them
  // from the tree. The missing side comes back as null, which GetRowClassFor uses to tell whether
  // a bill exists.
  b.AddJoin("ITEM", "BOMDEL.CITEMCODE = ITEM.ITEMCODE", "LEFT JOIN");
  b.AddJoin("BOMLIST", "ITEM.ITEMCODE = BOMLIST.PITEMCODE", "LEFT JOIN");
  b.AddJoin("BOMMASTER", "BOMLIST.BOMLNO = BOMMASTER.BOMLNO AND BOMLIST.DEFAULTMETHOD = BOMMASTER.METHOD",
            "LEFT JOIN");
  b.AddJoin("DESCRIPT", "BOMDEL.CITEMCODE = DESCRIPT.ID", "LEFT JOIN");
  // Inputs and outputs share the BOMDEL table and are tied to their revision by the same column,
  // so INOUT alone separates components from outputs.
  b.AddWhere("BOMDEL.INOUT = 'Input'");
  b.AddOrderBy("BOMDEL.LINNO");
}

// Narrows step by step: INVTYPE other than S is a descriptor, then MORP tells M from P, and for M
// the bill number decides. S, M and BOMLNO 42 give TSubBomCompRow; the same with a null BOMLNO
// gives TItemMCompRow. An absent column stops at the class known so far, and an S line with
// another MORP value becomes a plain TCompRow.
const TObjNodeClass& TCompSet::GetRowClassFor(db::TDataSet& dataset) const {
  const db::TField* invType = dataset.FindField("INVTYPE");
  if (!invType) return NodeClassOf<TCompRow>();
  if (invType->AsString() != "S") return NodeClassOf<TDescrCompRow>();
  const db::TField* morp = dataset.FindField("MORP");
  if (!morp) return NodeClassOf<TItemCompRow>();
  const std::string kind = morp->AsString();
  if (kind == "M") {
    const db::TField* bill = dataset.FindField("BOMLNO");
    return !bill || bill->IsNull() ? NodeClassOf<TItemMCompRow>() : NodeClassOf<TSubBomCompRow>();
  }
  if (kind == "P") return NodeClassOf<TItemPCompRow>();
  return NodeClassOf<TCompRow>();
}

void TRefSet::AddWhereClause(core::TSelectBuilder& b) const { b.AddOrderBy("BOMREFERENCE.BOMREFNO"); }

void TOutSet::AddWhereClause(core::TSelectBuilder& b) const {
  // An output needs an ITEM record to be listed, unlike a component, whose joins are left joins.
  b.AddJoin("ITEM", "BOMDEL.CITEMCODE = ITEM.ITEMCODE", "JOIN");
  b.AddWhere("BOMDEL.INOUT = 'Output'");
  b.AddOrderBy("BOMDEL.LINNO");
  b.AddOrderBy("BOMDEL.CITEMCODE");
}

// ---- Links

std::string TBomTreeLink::GetNodeDisplayName() const {
  // Counting may read the set's COUNT(*) once; the link is otherwise as it was.
  return const_cast<TBomTreeLink*>(this)->GetCaptionWithCount();
}

const TObjNodeClass& TBomTreeLink::GetBomRowClass() const { return NodeClassOf<TBomRow>(); }
const TObjNodeClass& TBomTreeLink::GetMethodRowClass() const { return NodeClassOf<TMethodRow>(); }

TBomTreeRow* TBomTreeLink::GetOwnerRow() const { return dynamic_cast<TBomTreeRow*>(TSqlLink::GetOwnerRow()); }

double TBomTreeLink::GetOwnerQuantity() const {
  const TBomTreeRow* owner = GetOwnerRow();
  // Gives the multiplier for the rows under this link. For an owner component with usage 2 in a
  // bill with batch 10, showing current revisions only, it is 2 * 10 = 20.
  return owner ? owner->CalcExtendedQuantity() : 1;
}

// Each link on the way up tests its owner against its own GetBomRowClass, so the same row can
// match for one link and not for another. A TBomCompCompLink accepts its sub-bill component as the
// bill. The TCompRefLink of that component does not and climbs on, because a reference belongs to
// the bill in which the component is used.
TBomTreeRow* TBomTreeLink::FindBomRow() const {
  TBomTreeRow* owner = GetOwnerRow();
  if (!owner) return nullptr;
  if (GetBomRowClass().IsInstance(*owner)) return owner;
  TBomTreeLink* above = owner->GetOwnerLink();
  return above ? above->FindBomRow() : nullptr;
}

// Climbs like FindBomRow with the revision class instead. Under a TBomCompLink the owner is a
// TBomRow and is accepted, as it stands in for its default revision; under a TMethodCompLink the
// TMethodRow itself is found.
TBomTreeRow* TBomTreeLink::FindMethodRow() const {
  TBomTreeRow* owner = GetOwnerRow();
  if (!owner) return nullptr;
  if (GetMethodRowClass().IsInstance(*owner)) return owner;
  TBomTreeLink* above = owner->GetOwnerLink();
  return above ? above->FindMethodRow() : nullptr;
}

void TBomTreeLink::AddOwnerCondition(core::TSelectBuilder& b, const std::string& column, double key) const {
  b.AddWhere(column + " = " + core::SqlFloat(key));
}

namespace {

// These helpers give null for an owner of another class. A TSubBomCompRow is not a TBomRow, so the
// two kinds of bill owner cannot be mixed up.
const TBomRow* OwnerBill(const TBomTreeLink& link) { return dynamic_cast<const TBomRow*>(link.GetOwnerRow()); }
const TMethodRow* OwnerMethod(const TBomTreeLink& link) { return dynamic_cast<const TMethodRow*>(link.GetOwnerRow()); }
const TSubBomCompRow* OwnerSubBill(const TBomTreeLink& link) {
  return dynamic_cast<const TSubBomCompRow*>(link.GetOwnerRow());
}

}  // namespace

void TBomMethodLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // Matches on the bill number, which brings in all revisions of the bill, where the stage,
  // component and output links match on a single BOMMNO.
  if (const TBomRow* owner = OwnerBill(*this)) AddOwnerCondition(b, "BOMMASTER.BOMLNO", owner->BomObj().BomLno);
}

void TBomCompMethodLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // SubBomLno is the bill that the component opens into, not the one that contains it.
  if (const TSubBomCompRow* owner = OwnerSubBill(*this))
    AddOwnerCondition(b, "BOMMASTER.BOMLNO", owner->SubBomObj().SubBomLno);
}
const TObjNodeClass& TBomCompMethodLink::GetBomRowClass() const { return NodeClassOf<TSubBomCompRow>(); }
const TObjNodeClass& TBomCompMethodLink::GetMethodRowClass() const { return NodeClassOf<TSubBomCompRow>(); }

void TMethodStageLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TMethodRow* owner = OwnerMethod(*this)) AddOwnerCondition(b, "BOMSTAGES.BOMMNO", owner->MethodObj().BomMno);
}

void TBomStageLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // No revision row lies between the bill and its sequences here, so the key is the default
  // revision's number that the bill row read through its BOMMASTER join.
  if (const TBomRow* owner = OwnerBill(*this)) AddOwnerCondition(b, "BOMSTAGES.BOMMNO", owner->BomObj().DefaultBomMno);
}
// Must agree with the key used above: the rows were loaded by the bill's default revision, so the
// bill row is the one that carries their revision.
const TObjNodeClass& TBomStageLink::GetMethodRowClass() const { return NodeClassOf<TBomRow>(); }

void TBomCompStageLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TSubBomCompRow* owner = OwnerSubBill(*this))
    AddOwnerCondition(b, "BOMSTAGES.BOMMNO", owner->SubBomObj().SubDefaultBomMno);
}
// Both overrides name the sub-bill component, since it stands for the bill and for its default
// revision at once. With the inherited classes a lookup would climb past it to the outer bill.
const TObjNodeClass& TBomCompStageLink::GetBomRowClass() const { return NodeClassOf<TSubBomCompRow>(); }
const TObjNodeClass& TBomCompStageLink::GetMethodRowClass() const { return NodeClassOf<TSubBomCompRow>(); }

TStageRow* TTaskLink::GetStageRow() const { return dynamic_cast<TStageRow*>(GetOwnerRow()); }
double TTaskLink::GetStageUid() const {
  const TStageRow* stage = GetStageRow();
  return stage ? stage->GetStageUid() : -1;
}

void TStageTaskLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // Tasks are keyed by their sequence, not by the revision, so one condition serves in both
  // display modes.
  if (const TStageRow* owner = GetStageRow()) AddOwnerCondition(b, "BOMTASKS.STAGEUID", owner->GetStageUid());
}

void TMethodCompLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TMethodRow* owner = OwnerMethod(*this)) AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->MethodObj().BomMno);
}

void TBomCompLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // The same condition as in TBomOutLink; the INOUT filter of the set decides which lines come
  // back.
  if (const TBomRow* owner = OwnerBill(*this)) AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->BomObj().DefaultBomMno);
}
const TObjNodeClass& TBomCompLink::GetMethodRowClass() const { return NodeClassOf<TBomRow>(); }

void TBomCompCompLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // SubDefaultBomMno leads into the component's own bill. The BOMMNO of the revision holding the
  // component would list its sibling lines instead.
  if (const TSubBomCompRow* owner = OwnerSubBill(*this))
    AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->SubBomObj().SubDefaultBomMno);
}
const TObjNodeClass& TBomCompCompLink::GetBomRowClass() const { return NodeClassOf<TSubBomCompRow>(); }
const TObjNodeClass& TBomCompCompLink::GetMethodRowClass() const { return NodeClassOf<TSubBomCompRow>(); }

TCompRow* TRefLink::GetComponentRow() const { return dynamic_cast<TCompRow*>(GetOwnerRow()); }
double TRefLink::GetComponentNo() const {
  const TCompRow* comp = GetComponentRow();
  // Looks at the direct owner alone and answers -1 if that is not a component, while
  // TRefRow::GetComponentNo climbs further.
  return comp ? comp->GetComponentNo() : -1;
}

void TCompRefLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  // BOMDNO identifies the component line and not the item, so the same item used on two lines has
  // separate references. Any component class can own this link.
  if (const TCompRow* owner = GetComponentRow()) AddOwnerCondition(b, "BOMREFERENCE.BOMDNO", owner->GetComponentNo());
}

void TMethodOutLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TMethodRow* owner = OwnerMethod(*this)) AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->MethodObj().BomMno);
}

void TBomOutLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TBomRow* owner = OwnerBill(*this)) AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->BomObj().DefaultBomMno);
}
const TObjNodeClass& TBomOutLink::GetMethodRowClass() const { return NodeClassOf<TBomRow>(); }

void TBomCompOutLink::AddLoadConditions(core::TSelectBuilder& b, const coreui::TSqlSet&) const {
  if (const TSubBomCompRow* owner = OwnerSubBill(*this))
    AddOwnerCondition(b, "BOMDEL.BOMMNO", owner->SubBomObj().SubDefaultBomMno);
}
// As with the stage and component links of a sub-bill, lookups from an output must stop at this
// component to give the bill that produces it.
const TObjNodeClass& TBomCompOutLink::GetBomRowClass() const { return NodeClassOf<TSubBomCompRow>(); }
const TObjNodeClass& TBomCompOutLink::GetMethodRowClass() const { return NodeClassOf<TSubBomCompRow>(); }

}  // namespace bom
