#pragma once
// The look-up criteria and pop-downs of the purchasing data views: each list offers only the suppliers,
// manufacturers, orders, items and descriptors of the PO lines matching the groups above it. One family
// serves the PO lines summary and the PO receipts view; TPODVRefs says which, and carries the references
// to the screen's groups and the screen's PO status condition.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/analysis/operations/mfgr_part_no_look.h"
#include "areas/purchasing/po_rec_look.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"

namespace analysis::po_dv {

struct TPODVRefs {
  // The receipts view: lists start from the receipt tables and the date is the receipt date.
  bool Receipts = false;
  // The screen's PO status condition for a PO alias; none when empty.
  std::function<std::string(const std::string& alias)> StatusCondition;
  coreui::TDVCritControls Date, Supplier, Mfgr, PO;

  std::string DateColumn(const std::string& poAlias) const;
  // The date, supplier, manufacturer and PO-number conditions (as far as upTo names) as literals, then the
  // status condition; dateOnly writes the days without a time.
  enum TLevel { lvDate, lvSupplier, lvMfgr, lvPO };
  void AddConditions(core::TSelectBuilder& b, const std::string& poAlias, TLevel upTo, bool dateOnly = false) const;
  void AddStatus(core::TSelectBuilder& b, const std::string& poAlias) const;
  // FROM the PO header as poAlias with its lines PD (details), or the receipt rows R, PR, RR with their
  // header and lines (receipts).
  void AddLineFrom(core::TSelectBuilder& b, const std::string& poAlias) const;
};

// Criteria holding the references; the references travel with every copy of the criteria.
template <class Self, class Base, class Refs_ = TPODVRefs>
class TPODVCritOf : public coreui::TLookupCriteriaOf<Self, Base> {
 public:
  using TRefs = Refs_;
  TRefs Refs;
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    Base::AssignTo(dest);
    if (auto* d = dynamic_cast<TPODVCritOf*>(&dest); d && d != this) d->Refs = Refs;
  }
};

// A DISTINCT list of the columns Self::ListColumns gives (the first the code), counted by the distinct codes;
// Self gives AddFrom, AddWhere and the key count's condition.
template <class Self, class Base, class Refs_ = TPODVRefs>
class TPODVListCritOf : public TPODVCritOf<Self, Base, Refs_> {
 public:
  void BuildListSql() override { BuildList(false); }
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override {
    BuildList(true);
    sql = this->Builder().GetSQL();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = this->Builder();
    b.Clear();
    b.AddColumn("COUNT(distinct " + self().ListColumns().front() + ")");
    self().AddFrom();
    b.AddWhere(self().KeyCondition(key));
    sql = b.GetSQL();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  void BuildList(bool count) {
    auto& b = this->Builder();
    b.Clear();
    b.Distinct = !count;
    const std::vector<std::string> columns = self().ListColumns();
    if (count)
      b.AddColumn("COUNT(distinct " + columns.front() + ")");
    else
      for (const std::string& c : columns) b.AddColumn(c);
    self().AddFrom();
    self().AddWhere();
    if (!count) b.AddOrderBy(columns.front());
  }
};

class TSuppDVCrit : public TPODVListCritOf<TSuppDVCrit, coreui::TSupplierCrit> {
 public:
  void DefineColumns() override;
  void AddFrom() override;
  virtual void AddWhere();
  std::vector<std::string> ListColumns() const { return {"S.SUPPNAME", "S.TRADINGNAME"}; }
  std::string KeyCondition(const std::string& key) const;
};

std::string MfgrKeyCondition(const std::string& key);

// The manufacturer list of a data view; Self gives AddFrom and AddWhere.
template <class Self, class Refs_ = TPODVRefs>
class TMfgrListCritOf : public TPODVListCritOf<Self, coreui::TLookupCriteria, Refs_> {
 public:
  // A check list takes named manufacturers only.
  bool NamedOnly = false;
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    TPODVListCritOf<Self, coreui::TLookupCriteria, Refs_>::AssignTo(dest);
    if (auto* d = dynamic_cast<TMfgrListCritOf*>(&dest); d && d != this) d->NamedOnly = NamedOnly;
  }
  void DefineColumns() override { this->AddColumn("MANUNAME", "Mfg Name"); }
  std::vector<std::string> ListColumns() const { return {"M.MANUNAME", "M.MANUID"}; }
  std::string KeyCondition(const std::string& key) const { return MfgrKeyCondition(key); }
};

class TMfgrDVCrit : public TMfgrListCritOf<TMfgrDVCrit> {
 public:
  virtual void AddFrom();
  virtual void AddWhere();
};

std::string POKeyCondition(const std::string& key);

// The order list of a data view: the order look-up's columns without the contact and address, which the
// list does not select; Self gives AddFrom and AddWhere.
template <class Self>
class TPOListCritOf : public TPODVListCritOf<Self, purchasing::TPOCrit> {
 public:
  void DefineColumns() override {
    purchasing::TPOCrit::DefineColumns();
    this->DeleteColumn("CONTACT");
    this->DeleteColumn("ADDR1");
  }
  std::vector<std::string> ListColumns() const {
    return {"PO.PONUM", "PO.SUPPNAME", "PO.STATUS", "PO.REQDATE", "PO.DESCRIPT", "S.TRADINGNAME"};
  }
  std::string KeyCondition(const std::string& key) const { return POKeyCondition(key); }
};

class TPODVCrit : public TPOListCritOf<TPODVCrit> {
 public:
  void AddFrom() override;
  virtual void AddWhere();
};

std::string ItemKeyCountCondition(const std::string& normalisedKey);

// The item list of a data view: DISTINCT items, counted by code, a typed code finding inactive and
// custom-made items too; Self gives AddFrom and AddWhere.
template <class Self, class Refs_ = TPODVRefs>
class TItemListCritOf : public TPODVCritOf<Self, coreui::TItemLookCrit, Refs_> {
 public:
  void BuildListCountSql(std::string& sql) override {
    this->BuildListSql();
    sql = coreui::DistinctCountSql(this->Builder(), "I.ITEMCODE");
  }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = this->Builder();
    b.Clear();
    b.AddColumn("COUNT(distinct I.ITEMCODE)");
    this->AddFrom();
    b.AddWhere(ItemKeyCountCondition(this->NormaliseCase(key)));
    this->AddExclusions();
    sql = b.GetSQL();
  }
  void AddKeyWhere() override {
    this->Builder().AddWhere(coreui::BeginsWithCondition("I.ITEMCODE_UPPER", this->GetKeyText(), false));
    this->AddExclusions();
  }

 protected:
  void AddSelectFields() override {
    this->Builder().Distinct = true;
    coreui::TItemLookCrit::AddSelectFields();
  }
};

class TItemDVCrit : public TItemListCritOf<TItemDVCrit> {
 public:
  void AddFrom() override;
  void AddWhere() override;
};

class TDescDVCrit : public TPODVCritOf<TDescDVCrit, coreui::TDescriptorCrit> {
 public:
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void AddWhere() override;
  void AddFrom() override;
};

// A pop-down handing its references to every criteria object it creates.
template <class Crit, class Base>
class TPODVLook : public Base {
 public:
  using Base::Base;
  using TRefs = typename Crit::TRefs;
  void SetRefs(const TRefs& refs) {
    refs_ = refs;
    if (auto* c = dynamic_cast<Crit*>(&this->Criteria())) c->Refs = refs;
  }
  const TRefs& Refs() const { return refs_; }
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    auto c = coreui::NewCriteria<Crit>();
    c->Refs = refs_;
    Prepare(*c);
    return c;
  }

 protected:
  virtual void Prepare(Crit&) {}

 private:
  TRefs refs_;
};

class TFrmPopDrpSuppDVLook : public TPODVLook<TSuppDVCrit, coreui::TFrmPopDrpSuppLook> {
 public:
  explicit TFrmPopDrpSuppDVLook(ui::TComponent* owner = nullptr);
};

class TFrmPopDrpMfgrDVLook : public TPODVLook<TMfgrDVCrit, coreui::TFrmPopDrpMfgLook> {
 public:
  using TPODVLook::TPODVLook;
};

// The "PO Lookup" of a data view, its "Closed" box offered.
template <class Crit>
class TPOLookOf : public TPODVLook<Crit, purchasing::TFrmPopDrpPORecLook> {
 public:
  explicit TPOLookOf(ui::TComponent* owner = nullptr) : TPODVLook<Crit, purchasing::TFrmPopDrpPORecLook>(owner) {
    this->SetCaption("PO Lookup");
  }
  // The "Closed" box stays offered whatever the box's visibility said before the first reset.
  void CopyFlagsTo(coreui::TLookupCriteria& criteria) const override {
    purchasing::TFrmPopDrpPORecLook::CopyFlagsTo(criteria);
    if (auto* c = dynamic_cast<purchasing::TPOCrit*>(&criteria)) c->ClosedOffered = true;
  }
};

class TFrmPopDrpPODVLook : public TPOLookOf<TPODVCrit> {
 public:
  using TPOLookOf::TPOLookOf;

 protected:
  void Prepare(TPODVCrit& c) override;
};

class TfrmPopDrpItemDVLook : public TPODVLook<TItemDVCrit, coreui::TFrmPopDrpItemLookup> {
 public:
  using TPODVLook::TPODVLook;
};

class TfrmPopDrpDescDVLook : public TPODVLook<TDescDVCrit, coreui::TFrmPopDrpDescriptor> {
 public:
  explicit TfrmPopDrpDescDVLook(ui::TComponent* owner = nullptr);
};

using analysis::TFrmMfgrPartNoLook;

}  // namespace analysis::po_dv
