#include "areas/mrp/schedule/supply_tree.h"

#include <algorithm>
#include <cmath>

#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace mrp {

namespace {

const char kToStock[] = "To Stock";

bool OnPath(const std::vector<std::string>& path, const std::string& job) {
  return std::find(path.begin(), path.end(), job) != path.end();
}

// CUSTNAME for a sales order, else JOBNAME; false when no job has the number.
bool JobReference(const std::string& jobNo, std::string& reference, std::string* classGroup = nullptr,
                  base::TDateTime* endDate = nullptr) {
  db::TQuery q;
  q.SQL = "SELECT J.CUSTNAME, J.JOBNAME, JT.CLASSGROUP, J.STARDATE, J.ENDDATE FROM JOBS J "
          "LEFT JOIN JOBTYPE JT ON JT.JOBTYPE = J.JOBTYPE WHERE J.JOBNO = :JOBNO";
  q.ParamByName("JOBNO").SetAsString(jobNo);
  q.Open();
  if (q.Eof()) return false;
  const std::string group = q.FieldByName("CLASSGROUP").AsString();
  reference = q.FieldByName(group == "Sales Orders" ? "CUSTNAME" : "JOBNAME").AsString();
  if (classGroup) *classGroup = group;
  if (endDate) *endDate = q.FieldByName("ENDDATE").AsDateTime();
  return true;
}

}  // namespace

TfrmSupplyTree::TfrmSupplyTree(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSupplyTree");
  SetCaption("Supply Dependencies");
  SetBounds(0, 0, 820, 520);
  SetPosition(ui::TPosition::poScreenCenter);
  auto* pnlHeader = shell::PlaceControl<ui::TPanel>(this, this, "pnlHeader", 0, 0, 820, 96);
  pnlHeader->SetAlign(ui::TAlign::alTop);
  edtItemID = CaptionedReadOnlyEdit(this, pnlHeader, "edtItemID", "Item ID", 8, 4, 150);
  edtDescription = CaptionedReadOnlyEdit(this, pnlHeader, "edtDescription", "Description", 166, 4, 330);
  edtRefID = CaptionedReadOnlyEdit(this, pnlHeader, "edtRefID", "Ref ID", 504, 4, 110);
  edtSupplyQty = CaptionedReadOnlyEdit(this, pnlHeader, "edtSupplyQty", "Supply Qty", 8, 48, 100);
  edtUM = CaptionedReadOnlyEdit(this, pnlHeader, "edtUM", "UM", 116, 48, 60);
  edtSupplyDate = CaptionedReadOnlyEdit(this, pnlHeader, "edtSupplyDate", "Supply Date", 184, 48, 110);
  edtJobStatus = CaptionedReadOnlyEdit(this, pnlHeader, "edtJobStatus", "Job Status", 302, 48, 100);
  lblRefID = Find<ui::TLabel>("lblRefID");
  lblSupplyDate = Find<ui::TLabel>("lblSupplyDate");
  lblJobStatus = Find<ui::TLabel>("lblJobStatus");

  pcLevels = shell::PlaceControl<ui::TPageControl>(this, this, "pcLevels", 0, 96, 820, 424);
  pcLevels->SetAlign(ui::TAlign::alClient);
  tsSingleLevel = pcLevels->AddPage("Single Level", "tsSingleLevel");
  tsMultiLevel = pcLevels->AddPage("Multi Level", "tsMultiLevel");

  mdSingle.FieldDefs.Add("DMDTYPE", db::TFieldType::ftString, 20);
  mdSingle.FieldDefs.Add("REFNO", db::TFieldType::ftString, 20);
  mdSingle.FieldDefs.Add("DMDDATE", db::TFieldType::ftDateTime);
  mdSingle.FieldDefs.Add("DAYSPASTDMD", db::TFieldType::ftInteger);
  mdSingle.FieldDefs.Add("REFERENCE", db::TFieldType::ftString, 60);
  mdSingle.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  mdSingle.FieldDefs.Add("FINISHDATE", db::TFieldType::ftDateTime);
  mdSingle.CreateDataSet();
  dsSingle.SetDataSet(&mdSingle);
  grdSingle = shell::PlaceControl<ui::TDBGrid>(this, tsSingleLevel, "grdSingle", 0, 0, 812, 394);
  grdSingle->SetAlign(ui::TAlign::alClient);
  grdSingle->ReadOnly = true;
  grdSingle->CreateColumn("DMDTYPE", "Type");
  grdSingle->CreateColumn("REFNO", "Ref No");
  grdSingle->CreateColumn("DMDDATE", "Demand Date");
  ui::TGridColumn* daysPast = grdSingle->CreateColumn("DAYSPASTDMD", "Days Past Demand");
  daysPast->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.FontColor = ui::clRed;
    info.FontStyle = ui::fsBold;
  };
  grdSingle->CreateColumn("REFERENCE", "Reference");
  grdSingle->CreateColumn("QTY", "Qty");
  grdSingle->SetDataSource(&dsSingle);

  mdMulti.FieldDefs.Add("ID", db::TFieldType::ftInteger);
  mdMulti.FieldDefs.Add("PARENTID", db::TFieldType::ftInteger);
  mdMulti.FieldDefs.Add("ITEMID", db::TFieldType::ftString, 30);
  mdMulti.FieldDefs.Add("REFNO", db::TFieldType::ftString, 20);
  mdMulti.FieldDefs.Add("PRUNE", db::TFieldType::ftBoolean);
  mdMulti.FieldDefs.Add("LINENO", db::TFieldType::ftFloat);
  mdMulti.FieldDefs.Add("REQDT", db::TFieldType::ftDateTime);
  mdMulti.FieldDefs.Add("SUPPDT", db::TFieldType::ftDateTime);
  mdMulti.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  mdMulti.FieldDefs.Add("ISSALESORDER", db::TFieldType::ftBoolean);
  mdMulti.FieldDefs.Add("REFERENCE", db::TFieldType::ftString, 60);
  mdMulti.FieldDefs.Add("SOREQDT", db::TFieldType::ftDateTime);
  mdMulti.FieldDefs.Add("JOBSTART", db::TFieldType::ftDateTime);
  mdMulti.FieldDefs.Add("SUPPLN", db::TFieldType::ftFloat);
  mdMulti.CreateDataSet();
  dsMulti.SetDataSet(&mdMulti);
  tlMulti = shell::PlaceControl<ui::TTreeList>(this, tsMultiLevel, "tlMulti", 0, 0, 812, 394);
  tlMulti->SetAlign(ui::TAlign::alClient);
  tlMulti->KeyField = "ID";
  tlMulti->ParentField = "PARENTID";
  tlMulti->AddColumn("Ref No", "REFNO");
  tlMulti->AddColumn("Demand Line No", "LINENO");
  tlMulti->AddColumn("Demand Req Date", "REQDT");
  tlMulti->AddColumn("Reference", "REFERENCE");
  tlMulti->AddColumn("Item ID", "ITEMID");
  tlMulti->AddColumn("Supply Qty", "QTY");
  tlMulti->AddColumn("Supply Date", "SUPPDT");
  tlMulti->Columns[5].Visible = false;
  for (auto& column : tlMulti->Columns) column.ReadOnly = true;
  tlMulti->ColumnsChanged();
  pcLevels->SetActivePage(tsSingleLevel);

  coreui::TVyxUtils::ApplyFormGridColours(*this);
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  decimals.SetInvQtyDisplayFormat(mdSingle.FindField("QTY"));
  decimals.SetInvQtyDisplayFormat(edtSupplyQty);
  sorter_ = std::make_unique<core::TDatasetSorter>();
  sorter_->Dataset = &mdSingle;
}

TfrmSupplyTree::~TfrmSupplyTree() {
  tlMulti->SetDataSource(nullptr);
  grdSingle->SetDataSource(nullptr);
}

void TfrmSupplyTree::ShowSupplyTree(TSupplyAlloc& alloc, bool isPO, const std::string& itemCode, double line,
                                    const std::string& headerRef) {
  ui::TOwned<TfrmSupplyTree> form(new TfrmSupplyTree());
  form->Fill(alloc, isPO, itemCode, line, headerRef);
  form->ShowModal();
}

void TfrmSupplyTree::Fill(TSupplyAlloc& alloc, bool isPO, const std::string& itemCode, double line,
                          const std::string& headerRef) {
  alloc_ = &alloc;
  isPO_ = isPO;
  itemCode_ = itemCode;
  line_ = line;
  headerRef_ = headerRef;
  tlMulti->SetDataSource(nullptr);  // the tree's display is held while filling
  FillHeader();
  FillSingleLevel();
  FillMultiLevel();
  tlMulti->SetDataSource(&dsMulti);
  FitColumns();
}

void TfrmSupplyTree::FillHeader() {
  today_ = core::GetServerDate();
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  db::TQuery q;
  if (isPO_) {
    q.SQL = "SELECT REFERENCE, PODETL_EXPDATE, DESCRIPT, QTY, UNIT FROM PODETL WHERE PONUM = :PONUM AND LINE = :LINE";
    q.ParamByName("PONUM").SetAsString(headerRef_);
    q.ParamByName("LINE").SetAsFloat(line_);
    q.Open();
    lblRefID->SetCaption("PO No");
    lblSupplyDate->SetCaption("PO Expected Date");
    lblJobStatus->SetVisible(false);
    edtJobStatus->SetVisible(false);
    edtRefID->SetText(headerRef_);
    if (q.Eof()) return;
    edtItemID->SetText(q.FieldByName("REFERENCE").AsString());
    supplyDate_ = q.FieldByName("PODETL_EXPDATE").AsDateTime();
    edtSupplyDate->SetFontColor(supplyDate_ >= today_ ? ui::clBlack : ui::clRed);
  } else {
    q.SQL = "SELECT JD.REFID, J.STARDATE, J.JOBSTATS, JD.DESCRIPT, JD.QTY, JD.UNIT, " + JobSupplyDateSql("J") +
            " AS SUPPLYDATE FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO "
            "WHERE JD.JOBNO = :JOBNO AND JD.INOUT = 'Output' AND JD.PRIMOUT = 'T'";
    q.ParamByName("JOBNO").SetAsString(headerRef_);
    q.ParamByName("TODAY").SetAsDateTime(today_);
    for (const char* day : {"OPENMONDAY", "OPENTUESDAY", "OPENWEDNESDAY", "OPENTHURSDAY", "OPENFRIDAY",
                            "OPENSATURDAY", "OPENSUNDAY"})
      q.ParamByName(day).Clear();
    q.Open();
    lblRefID->SetCaption("Job No");
    edtRefID->SetText(headerRef_);
    if (q.Eof()) return;
    edtItemID->SetText(q.FieldByName("REFID").AsString());
    supplyDate_ = q.FieldByName("SUPPLYDATE").AsDateTime();
    const bool isNew = q.FieldByName("JOBSTATS").AsString() == "NEW";
    lblSupplyDate->SetCaption(isNew ? "Earliest Finish" : "Finish Date");
    const bool late = isNew ? q.FieldByName("STARDATE").AsDateTime() < today_ : supplyDate_ < today_;
    edtSupplyDate->SetFontColor(late ? ui::clRed : ui::clBlack);
    edtJobStatus->SetText(q.FieldByName("JOBSTATS").AsString());
  }
  edtDescription->SetText(q.FieldByName("DESCRIPT").AsString());
  edtSupplyQty->SetText(decimals.FormatInvQuantity(q.FieldByName("QTY").AsFloat()));
  edtUM->SetText(q.FieldByName("UNIT").AsString());
  edtSupplyDate->SetText(supplyDate_.value == 0 ? std::string() : base::ShortDateText(supplyDate_));
}

void TfrmSupplyTree::FillSingleLevel() {
  mdSingle.EmptyTable();
  const base::TDateTime todayLocal(std::floor(base::Now().value));
  const base::TDateTime supplyDay(std::floor(supplyDate_.value));
  const base::TDateTime measuredOn = todayLocal > supplyDay ? todayLocal : supplyDay;
  for (int i = 0; i < alloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *alloc_->Records[i];
    if (r.IsPO != isPO_ || r.HeaderRef != headerRef_ || r.SupplySortNo != line_ || r.ItemCode != itemCode_) continue;
    if (r.DemandJobNo.empty()) {
      mdSingle.Append();
      mdSingle.FieldByName("DMDTYPE").SetAsString(kToStock);
      mdSingle.FieldByName("QTY").SetAsFloat(r.Qty);
      mdSingle.Post();
      continue;
    }
    std::string reference, group;
    base::TDateTime finish;
    if (!JobReference(r.DemandJobNo, reference, &group, &finish)) continue;
    mdSingle.Append();
    mdSingle.FieldByName("DMDTYPE").SetAsString(group == "Sales Orders" ? "Sales Order" : "Job");
    mdSingle.FieldByName("REFNO").SetAsString(r.DemandJobNo);
    mdSingle.FieldByName("DMDDATE").SetAsDateTime(r.DemandDate);
    mdSingle.FieldByName("DAYSPASTDMD").SetAsInteger(static_cast<int>(std::trunc(measuredOn - r.DemandDate)));
    mdSingle.FieldByName("REFERENCE").SetAsString(reference);
    mdSingle.FieldByName("QTY").SetAsFloat(r.Qty);
    if (finish.value != 0) mdSingle.FieldByName("FINISHDATE").SetAsDateTime(finish);
    mdSingle.Post();
  }
  struct Key {
    bool toStock;
    double demand, finish;
    std::string refNo;
  };
  auto keyAt = [this](int index) {
    mdSingle.GotoBookmark(sorter_->GetBookmark(index));
    return Key{mdSingle.FieldByName("DMDTYPE").AsString() == kToStock, mdSingle.FieldByName("DMDDATE").AsFloat(),
               mdSingle.FieldByName("FINISHDATE").AsFloat(), mdSingle.FieldByName("REFNO").AsString()};
  };
  sorter_->OnCompare = [keyAt](int i, int j) {
    const Key a = keyAt(i), b = keyAt(j);
    if (a.toStock != b.toStock) return a.toStock ? 1 : -1;
    if (a.demand != b.demand) return a.demand < b.demand ? -1 : 1;
    if (a.finish != b.finish) return a.finish < b.finish ? -1 : 1;
    return a.refNo.compare(b.refNo);
  };
  sorter_->Sort(0, -1);
}

void TfrmSupplyTree::Climb(const std::string& job, double sortNo, bool isSalesOrder, std::vector<std::string>& path,
                           std::vector<TopDemand>& tops) {
  auto addTop = [&] {
    for (const TopDemand& t : tops)
      if (t.jobNo == job && t.isSalesOrder == isSalesOrder) return;
    tops.push_back({job, sortNo, isSalesOrder});
  };
  bool supplied = false;
  path.push_back(job);
  for (int i = 0; i < alloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *alloc_->Records[i];
    if (r.IsPO || !r.PrimaryOutput || r.SupplySortNo != 0 || r.HeaderRef != job) continue;
    supplied = true;
    if (r.DemandJobNo.empty() || OnPath(path, r.DemandJobNo))
      addTop();
    else
      Climb(r.DemandJobNo, r.DemandSortNo, r.IsSalesOrder, path, tops);
  }
  path.pop_back();
  if (!supplied) addTop();
}

void TfrmSupplyTree::AddChildren(size_t node, std::vector<std::string>& path) {
  const std::string ref = nodes_[node].refNo;
  for (int i = 0; i < alloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *alloc_->Records[i];
    if (!r.PrimaryOutput || r.DemandJobNo != ref || OnPath(path, r.HeaderRef)) continue;
    Node child{static_cast<int>(nodes_.size()), nodes_[node].id};
    child.refNo = r.HeaderRef;
    child.itemId = r.ItemCode;
    child.lineNo = r.DemandSortNo;
    child.reqDt = r.DemandDate;
    child.suppDt = r.SupplyDate;
    child.qty = r.Qty;
    child.suppLn = r.SupplySortNo;
    nodes_.push_back(child);
    const size_t at = nodes_.size() - 1;
    nodes_[node].children.push_back(at);
    path.push_back(r.HeaderRef);
    AddChildren(at, path);
    path.pop_back();
  }
}

// A child that is the chosen supply is a hit and keeps its subtree; any other child without a hit below it
// is pruned.
bool TfrmSupplyTree::SearchHit(size_t node) {
  bool hit = false;
  for (size_t child : nodes_[node].children) {
    if (nodes_[child].refNo == headerRef_)
      hit = true;
    else if (SearchHit(child))
      hit = true;
    else
      nodes_[child].prune = true;
  }
  return hit;
}

void TfrmSupplyTree::FillMultiLevel() {
  mdMulti.EmptyTable();
  nodes_.clear();
  std::vector<TopDemand> tops;
  std::vector<std::string> path;
  for (int i = 0; i < alloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *alloc_->Records[i];
    if (r.IsPO != isPO_ || r.HeaderRef != headerRef_ || r.SupplySortNo != line_) continue;
    if (!r.PrimaryOutput || r.DemandJobNo.empty()) continue;
    path.assign(1, r.HeaderRef);
    Climb(r.DemandJobNo, r.DemandSortNo, r.IsSalesOrder, path, tops);
  }
  std::vector<size_t> roots;
  for (const TopDemand& top : tops) {
    nodes_.push_back(Node{static_cast<int>(nodes_.size()), -1, top.jobNo});
    roots.push_back(nodes_.size() - 1);
    path.assign(1, top.jobNo);
    AddChildren(roots.back(), path);
  }
  for (size_t root : roots)
    if (!SearchHit(root)) nodes_[root].prune = true;
  if (isPO_)
    for (Node& n : nodes_)
      if (n.refNo == headerRef_ && n.suppLn != line_) n.prune = true;
  // Children are made after their parents, so a parent's fate is known when its children are written.
  std::vector<bool> dropped(nodes_.size(), false);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    dropped[i] = n.prune || (n.parent >= 0 && dropped[static_cast<size_t>(n.parent)]);
    if (dropped[i]) continue;
    mdMulti.Append();
    mdMulti.FieldByName("ID").SetAsInteger(n.id);
    mdMulti.FieldByName("PARENTID").SetAsInteger(n.parent);
    mdMulti.FieldByName("REFNO").SetAsString(n.refNo);
    mdMulti.FieldByName("PRUNE").SetAsBoolean(false);
    if (!n.itemId.empty()) mdMulti.FieldByName("ITEMID").SetAsString(n.itemId);
    if (n.lineNo != -1) mdMulti.FieldByName("LINENO").SetAsFloat(n.lineNo);
    if (n.reqDt.value != -1) mdMulti.FieldByName("REQDT").SetAsDateTime(n.reqDt);
    if (n.suppDt.value != -1) mdMulti.FieldByName("SUPPDT").SetAsDateTime(n.suppDt);
    if (n.qty != -1) mdMulti.FieldByName("QTY").SetAsFloat(n.qty);
    if (n.suppLn != -1) mdMulti.FieldByName("SUPPLN").SetAsFloat(n.suppLn);
    std::string reference;
    if (!JobReference(n.refNo, reference)) {
      db::TQuery po;
      po.SQL = "SELECT SUPPNAME FROM PORDER WHERE PONUM = :PONUM";
      po.ParamByName("PONUM").SetAsString(n.refNo);
      po.Open();
      if (!po.Eof()) reference = po.FieldByName("SUPPNAME").AsString();
    }
    mdMulti.FieldByName("REFERENCE").SetAsString(reference);
    mdMulti.Post();
  }
}

void TfrmSupplyTree::FitColumns() {
  constexpr int kCharWidth = 7, kPadding = 16;
  for (size_t c = 0; c < tlMulti->Columns.size(); ++c) {
    ui::TTreeListColumn& column = tlMulti->Columns[c];
    size_t widest = column.Caption.size();
    for (mdMulti.First(); !mdMulti.Eof(); mdMulti.Next())
      widest = std::max(widest, mdMulti.FieldByName(column.FieldName).AsString().size());
    if (column.Visible) column.Width = static_cast<int>(widest) * kCharWidth + kPadding + (c == 0 ? 40 : 0);
  }
  tlMulti->ColumnsChanged();
}

}  // namespace mrp
