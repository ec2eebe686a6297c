#pragma once
// Bills of material as a read-only tree of SQL-backed nodes: bills, their revisions, and under a revision
// its routing sequences with their tasks, its components with their references and its secondary outputs;
// a manufactured component with a bill of its own opens into that bill. Which kinds of children exist is
// decided by the tree's display settings when a row is built; each kind is a link whose set loads its rows
// when the tree expands it. Nothing here writes to the database.
#include <string>

#include "core/ui/bom/bom_types.h"
#include "core/ui/trees/sql_row_obj.h"

namespace bom {

using coreui::TBomMethodStatus;
using coreui::TBomType;

class TBomTreeSettingsObj : public coreui::TTreeSettingsObj {
 public:
  // Reads the bill-of-material defaults again, as every new tree does.
  TBomTreeSettingsObj();

  bool CurrentRevisionsOnly = false;
  bool DisplayComponents = true;
  bool DisplayReferences = true;
  bool DisplayRoutings = true;
  bool DisplayTasks = true;
  bool DisplayOutputs = true;

  bool ShowAllRevisions() const { return !CurrentRevisionsOnly; }
  bool ShowComponents() const { return DisplayComponents; }
  bool ShowReferences() const { return DisplayComponents && DisplayReferences; }
  bool ShowRoutings() const { return DisplayRoutings; }
  bool ShowTasks() const { return DisplayRoutings && DisplayTasks; }
  bool ShowOutputs() const { return DisplayOutputs; }
  // The captions of the answers that are true, one a line.
  std::string GetDescription() const override;
};

// ---- Row objects: the values a row read, and its text in the tree.

class TBomTreeObj : public coreui::TNodeObj {
 public:
  virtual std::string GetDisplayText() const = 0;
};

class TBomRowObj : public TBomTreeObj {
 public:
  double BomLno = 0;
  std::string ItemCode, Descript, DefaultMethod;
  double DefaultBomMno = 0, DefaultCompBatch = 0;
  TBomType BomType = TBomType::bmtBom;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override { return ItemCode + " - " + Descript; }
};

class TMethodRowObj : public TBomTreeObj {
 public:
  double BomMno = 0;
  std::string Method, Descript;
  TBomMethodStatus Status = TBomMethodStatus::bmsPending;
  double CompBatch = 0;
  bool IsDefault = false;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override { return Method + " - " + Descript; }
};

class TStageRowObj : public TBomTreeObj {
 public:
  double StageUid = 0;
  std::string Stage, Descript;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override { return Stage + " - " + Descript; }
};

class TTaskRowObj : public TBomTreeObj {
 public:
  double TaskUid = 0;
  std::string TaskType, Descript;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override { return TaskType + " - " + Descript; }
};

class TCompRowObj : public TBomTreeObj {
 public:
  double BomDno = 0, LinNo = 0;
  std::string CItemCode, ComponentDescript;
  double Usage = 0;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override;
};

class TSubBomCompRowObj : public TCompRowObj {
 public:
  double SubBomLno = 0;
  std::string SubDefaultMethod;
  double SubDefaultBomMno = 0, SubCompBatch = 0;
  TBomType SubBomType = TBomType::bmtBom;
  void Assign(const coreui::TNodeObj& source) override;
};

class TRefRowObj : public TBomTreeObj {
 public:
  double BomRefNo = 0;
  std::string ReferenceId;
  double Qty = 0;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override;
};

class TOutRowObj : public TBomTreeObj {
 public:
  double BomDno = 0;
  std::string CItemCode, Descript;
  void Assign(const coreui::TNodeObj& source) override;
  std::string GetDisplayText() const override { return CItemCode + " - " + Descript; }
};

// What callers take of a bill and of a revision.
struct TBomData {
  double BomLno = -1;
  std::string ItemCode, Descript;
};
struct TMethodData {
  double BomMno = -1;
  std::string Method;
  double CompBatch = 0;
};

class TBomTreeLink;
class TBomRow;
class TMethodRow;
class TStageRow;
class TCompRow;

// ---- Rows

class TBomTreeRow : public coreui::TSqlRow {
 public:
  std::string GetObjectDisplayName() const override;
  std::string GetNodeDisplayName() const override;
  virtual double GetKeyValue() const = 0;

  // The tree's settings; false when it has none.
  bool GetTreeSettings(TBomTreeSettingsObj*& settings) const;
  // Everything shown when the tree has no settings.
  void GetDisplayFlags(bool& showAllRevisions, bool& showComponents, bool& showRoutings, bool& showOutputs) const;
  void GetDisplayFlags(bool& showComponents, bool& showRoutings, bool& showOutputs) const;
  // False when the tree has no settings.
  bool ShowTasks() const;
  bool ShowReferences() const;

  TBomTreeObj* GetRowObject() const { return dynamic_cast<TBomTreeObj*>(DataObject()); }
  TBomTreeLink* GetOwnerLink() const;
  TBomTreeRow* GetParentRow() const;
  // The row that carries the bill (or the revision) this row belongs to: under a bill shown with its current
  // revision only, the bill row stands in for the revision.
  TBomTreeRow* FindBomRow() const;
  TBomTreeRow* FindMethodRow() const;
  bool TryGetBomData(TBomData& data) const;
  TBomData GetBomData() const;
  bool TryGetMethodData(TMethodData& data) const;
  // BOMMNO -1 and a blank revision when the row carries none; COMPBATCH is then left as it was.
  void GetMethodData(TMethodData& data) const;
  // The quantity of one of this row per batch of the top row: the factors of the rows above it, and for the
  // extended quantity its own factor too.
  double CalcParentQuantity() const;
  double CalcExtendedQuantity() const;

 protected:
  // Usage for a component, the batch size for the row that carries the revision, 1 otherwise.
  virtual double QuantityFactor(bool showAllRevisions) const { return 1; }
  // After the type is known: the links a bill of that type cannot have go.
  void RemoveLinksForType(TBomType type);
};

class TBomRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TBomRowObj>(); }
  std::string GetTypeName() const override { return "BOM"; }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return BomObj().BomLno; }
  TBomRowObj& BomObj() const { return *static_cast<TBomRowObj*>(DataObject()); }

 protected:
  double QuantityFactor(bool showAllRevisions) const override;
};

class TMethodRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TMethodRowObj>(); }
  std::string GetTypeName() const override { return "Revision"; }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return MethodObj().BomMno; }
  TMethodRowObj& MethodObj() const { return *static_cast<TMethodRowObj*>(DataObject()); }
  // The type of the bill above: a bill row's or a sub-bill component's; BOM otherwise.
  TBomType GetOwnerBomType() const;

 protected:
  double QuantityFactor(bool showAllRevisions) const override;
};

class TStageRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TStageRowObj>(); }
  std::string GetTypeName() const override { return "Routing"; }
  std::string GetTypeNamePlural() const override { return "Routing"; }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return StageObj().StageUid; }
  TStageRowObj& StageObj() const { return *static_cast<TStageRowObj*>(DataObject()); }
  double GetStageUid() const { return StageObj().StageUid; }
};

class TTaskRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TTaskRowObj>(); }
  std::string GetTypeName() const override { return "Task"; }
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return TaskObj().TaskUid; }
  TTaskRowObj& TaskObj() const { return *static_cast<TTaskRowObj*>(DataObject()); }
  double GetTaskUid() const { return TaskObj().TaskUid; }
  // The sequence at or above; -1 when there is none.
  double GetStageUid() const;
  TStageRow* GetStageRow() const;
};

class TCompRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TCompRowObj>(); }
  std::string GetTypeName() const override { return "Component"; }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return CompObj().BomDno; }
  TCompRowObj& CompObj() const { return *static_cast<TCompRowObj*>(DataObject()); }
  double GetComponentNo() const { return CompObj().BomDno; }

 protected:
  double QuantityFactor(bool showAllRevisions) const override { return CompObj().Usage; }
};

class TItemCompRow : public TCompRow {};
// A manufactured item without a bill.
class TItemMCompRow : public TItemCompRow {};

// A manufactured item with a bill: it opens into that bill as a bill row does.
class TSubBomCompRow : public TItemMCompRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TSubBomCompRowObj>(); }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override;
  TSubBomCompRowObj& SubBomObj() const { return *static_cast<TSubBomCompRowObj*>(DataObject()); }

 protected:
  double QuantityFactor(bool showAllRevisions) const override;
};

class TItemPCompRow : public TItemCompRow {};
class TDescrCompRow : public TCompRow {};

class TRefRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TRefRowObj>(); }
  std::string GetTypeName() const override { return "Reference"; }
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return RefObj().BomRefNo; }
  TRefRowObj& RefObj() const { return *static_cast<TRefRowObj*>(DataObject()); }
  double GetRefNo() const { return RefObj().BomRefNo; }
  // The component at or above; -1 when there is none.
  double GetComponentNo() const;
  TCompRow* GetComponentRow() const;
};

class TOutRow : public TBomTreeRow {
 public:
  const coreui::TNodeObjClass* GetObjectClass() const override { return &coreui::ObjectClassOf<TOutRowObj>(); }
  std::string GetTypeName() const override { return "Output"; }
  void ReadFromDataset(db::TDataSet& dataset) override;
  void AddSelectColumns(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  double GetKeyValue() const override { return OutObj().BomDno; }
  TOutRowObj& OutObj() const { return *static_cast<TOutRowObj*>(DataObject()); }
  double GetOutputNo() const { return OutObj().BomDno; }
};

// ---- Sets: the table, joins and order of each kind of row. Columns are qualified by the table name.

class TBomSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TBomRow>(); }
  std::string GetTableName() const override { return "BOMLIST"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

class TMethodSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TMethodRow>(); }
  std::string GetTableName() const override { return "BOMMASTER"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

class TStageSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TStageRow>(); }
  std::string GetTableName() const override { return "BOMSTAGES"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

class TTaskSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TTaskRow>(); }
  std::string GetTableName() const override { return "BOMTASKS"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

class TCompSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TCompRow>(); }
  std::string GetTableName() const override { return "BOMDEL"; }
  void BuildSelect(core::TSelectBuilder& builder) const override;
  void AddWhereClause(core::TSelectBuilder& builder) const override;
  // Stock items by make-or-purchase and bill, descriptors, or a plain component when the row tells neither.
  const coreui::TObjNodeClass& GetRowClassFor(db::TDataSet& dataset) const override;
};

class TRefSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TRefRow>(); }
  std::string GetTableName() const override { return "BOMREFERENCE"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

class TOutSet : public coreui::TSqlSet {
 public:
  const coreui::TObjNodeClass& GetRowClass() const override { return coreui::NodeClassOf<TOutRow>(); }
  std::string GetTableName() const override { return "BOMDEL"; }
  void AddWhereClause(core::TSelectBuilder& builder) const override;
};

// ---- Links: the condition that ties a set to its owner row.

class TBomTreeLink : public coreui::TSqlLink {
 public:
  // Captioned by its rows' type and their number: "Components (3)", "Component (1)".
  std::string GetNodeDisplayName() const override;
  // The row classes that carry the bill and the revision for the rows of this link.
  virtual const coreui::TObjNodeClass& GetBomRowClass() const;
  virtual const coreui::TObjNodeClass& GetMethodRowClass() const;

  TBomTreeRow* GetOwnerRow() const;
  // The owner's extended quantity; 1 without an owner.
  double GetOwnerQuantity() const;
  TBomTreeRow* FindBomRow() const;
  TBomTreeRow* FindMethodRow() const;

 protected:
  // The owner's key as a float literal in "column = key"; nothing without an owner.
  void AddOwnerCondition(core::TSelectBuilder& builder, const std::string& column, double key) const;
};

class TBomSetLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TBomSet>(); }
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override {}
  TBomSet& GetBomSet() const { return static_cast<TBomSet&>(GetLinkSet()); }
};

class TMethodLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TMethodSet>(); }
};
class TBomMethodLink : public TMethodLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};
class TBomCompMethodLink : public TMethodLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetBomRowClass() const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};

class TStageLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TStageSet>(); }
};
class TMethodStageLink : public TStageLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};
class TBomStageLink : public TStageLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};
class TBomCompStageLink : public TStageLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetBomRowClass() const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};

class TTaskLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TTaskSet>(); }
  double GetStageUid() const;
  TStageRow* GetStageRow() const;
};
class TStageTaskLink : public TTaskLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};

class TCompLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TCompSet>(); }
};
class TMethodCompLink : public TCompLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};
class TBomCompLink : public TCompLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};
class TBomCompCompLink : public TCompLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetBomRowClass() const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};

class TRefLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TRefSet>(); }
  double GetComponentNo() const;
  TCompRow* GetComponentRow() const;
};
class TCompRefLink : public TRefLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};

class TOutLink : public TBomTreeLink {
 public:
  const coreui::TObjNodeListClass& GetChildSetClass() const override { return coreui::ListClassOf<TOutSet>(); }
};
class TMethodOutLink : public TOutLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};
class TBomOutLink : public TOutLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};
class TBomCompOutLink : public TOutLink {
 public:
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
  const coreui::TObjNodeClass& GetBomRowClass() const override;
  const coreui::TObjNodeClass& GetMethodRowClass() const override;
};

}  // namespace bom
