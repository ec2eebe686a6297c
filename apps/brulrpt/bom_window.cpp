/*
 * Lets the user choose bill-of-material parents, turns the choice into one parent query and passes
 * it with the print options to TBomReport for a preview. The pick dialog lists parents with their
 * revisions and hands back a TBOMParentRec; the window keeps the item code in an edit box and the
 * revision in revision_. SetUpWindow prepares the window and, unless it ends the run, finishes in
 * SetReportMode, which ties the option controls to the saved layouts. PrintReport checks the
 * input, builds the SQL and fills report_ from qryParents_; both objects are kept for the next
 * print until FreeWindowData.
 */
#include "apps/brulrpt/bom_window.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Check;
using controls::Make;
using controls::MakeCaptioned;

namespace {

// Each ticked category becomes a query parameter of its own in PrintReport, so this limits them to
// :C0 through :C19.
constexpr int kMaxCategories = 20;

// Shared by the pick list and the report query, so that both name the bill type with the same SQL
// expression.
std::string BomTypeNameSql(const std::string& column) { return coreui::TBomUtils::BomTypeCaseSql(column, "''"); }

}  // namespace

// ---- Pick dialog

TfrmSelBOML::TfrmSelBOML(db::TDatabase& database, bool currentOnly, ui::TComponent* owner)
    : ui::TForm(owner), database_(database), currentOnly_(currentOnly) {
  SetName("frmSelBOML");
  SetCaption("Select BOM Parent / Revision");
  SetClientWidth(720);
  SetClientHeight(420);
  SetPosition(ui::TPosition::poScreenCenter);
  edtSearch = Make<ui::TEdit>(this, this, "edtSearch", 8, 8, 240, 21);
  edtSearch->SetCharCase(ui::TEditCharCase::ecUpperCase);
  // The key is set to 0 before acting, to mark the keystroke as consumed.
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      Search();
    } else if (key == ui::vk::Escape) {
      key = 0;
      SetModalResult(ui::mrCancel);
    }
  };
  btnSearch = MakeCaptioned<ui::TButton>(this, this, "btnSearch", "Search", 252, 6, 60, 25);
  btnSearch->OnClick = [this](ui::TComponent*) { Search(); };
  btnClear = MakeCaptioned<ui::TButton>(this, this, "btnClear", "Clear", 316, 6, 60, 25);
  btnClear->OnClick = [this](ui::TComponent*) { ClearSearch(); };
  grdBills = Make<ui::TDBGrid>(this, this, "grdBills", 8, 36, 704, 340);
  grdBills->SetDataSource(&dsBills);
  grdBills->ReadOnly = true;
  grdBills->CreateColumn("ITEM_CODE", "BOM Parent");
  grdBills->CreateColumn("ITEM_DESCRIPT", "BOM Parent Item Description");
  grdBills->CreateColumn("METHOD", "Revision");
  grdBills->CreateColumn("REVISION_DESCRIPT", "Revision Description");
  grdBills->CreateColumn("REV_STATUS", "Status");
  grdBills->CreateColumn("BOMTYPE", "Type");
  // Double click, Return and Ok all go through Confirm, which fills Result before closing. Escape
  // and Cancel set mrCancel directly and leave Result alone.
  grdBills->OnDblClick = [this](ui::TComponent*) { Confirm(); };
  grdBills->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      Confirm();
    } else if (key == ui::vk::Escape) {
      key = 0;
      SetModalResult(ui::mrCancel);
    }
  };
  btnOk = MakeCaptioned<ui::TButton>(this, this, "btnOk", "&Ok", 556, 386, 75, 25);
  btnOk->OnClick = [this](ui::TComponent*) { Confirm(); };
  btnCancel = MakeCaptioned<ui::TButton>(this, this, "btnCancel", "&Cancel", 637, 386, 75, 25);
  btnCancel->SetModalResult(ui::mrCancel);
}

// Builds the statement on first use and keeps it in slot 1 with a search text, slot 0 without. The
// cached text stays valid because currentOnly_ is set once, in the constructor. The caller has to
// set PATTERN, where there is one, and open the query.
db::TQuery& TfrmSelBOML::Statement(bool withSearch) {
  std::unique_ptr<db::TQuery>& q = statements_[withSearch ? 1 : 0];
  if (!q) {
    q = std::make_unique<db::TQuery>();
    q->SetDatabase(&database_);
    // The join to BOMMASTER gives one row per revision, so a parent can be listed several times
    // unless currentOnly_ narrows it to the default method. The coalesce calls let rows with a
    // null type or status through, as a null compared with <> would drop them. The search pattern
    // has to use '^' as its escape character.
    q->SQL.SetText(
        "select L.PITEMCODE as ITEM_CODE, I.DESCRIPT as ITEM_DESCRIPT, M.METHOD, M.DESCRIPT as REVISION_DESCRIPT, " +
        coreui::TBomUtils::GetMethodStatusSql("L", "M") + " as REV_STATUS, " + BomTypeNameSql("L.BOM_TYPE") +
        " as BOMTYPE from BOMLIST L join BOMMASTER M on M.BOMLNO = L.BOMLNO join ITEM I on I.ITEMCODE = L.PITEMCODE"
        " where I.ITEMSTATUS = 'Active' and coalesce(L.BOM_TYPE, '') <> 'S' and coalesce(M.METHOD_STATUS, '') <> 'A'" +
        std::string(currentOnly_ ? " and M.METHOD = L.DEFAULTMETHOD" : "") +
        std::string(withSearch ? " and (upper(L.PITEMCODE) like :PATTERN escape '^' or upper(I.DESCRIPT) like"
                                 " :PATTERN escape '^')"
                               : "") +
        " order by L.PITEMCODE");
  }
  return *q;
}

// Walks the open rows from the top and stops on the first one whose trimmed item code matches, so
// of several revisions of a parent the first listed is taken. Without a match the cursor goes back
// to the first row, since the loop has run it off the end. An unopened or empty set gives false.
bool TfrmSelBOML::Locate(const std::string& itemCode) {
  db::TDataSet* d = open_;
  if (!d || !d->Active() || d->IsEmpty()) return false;
  for (d->First(); !d->Eof(); d->Next())
    if (base::Trim(d->FieldByName("ITEM_CODE").AsString()) == base::Trim(itemCode)) return true;
  d->First();
  return false;
}

// Remembers the item on the current row, reruns the list for the search text and tries to return
// to that item.
void TfrmSelBOML::Search() {
  std::string before;
  if (open_ && open_->Active() && !open_->IsEmpty()) before = open_->FieldByName("ITEM_CODE").AsString();
  // Upper case is needed because the SQL compares with upper(). An empty pattern selects the
  // statement without a search condition, which has no PATTERN parameter to set.
  const std::string pattern = core::TVyxUtils::MakeLikePattern(base::UpperCase(edtSearch->Text()), true, 30);
  db::TQuery& q = Statement(!pattern.empty());
  q.Close();
  if (!pattern.empty()) q.ParamByName("PATTERN").SetAsString(pattern);
  q.Open();
  // The previous statement is closed once the new one is open. When two searches in a row use the
  // same statement, it has just been reopened with the new rows and must stay open.
  if (open_ && open_ != &q) open_->Close();
  open_ = &q;
  dsBills.SetDataSet(&q);
  Locate(before);
}

// Empties the text without running a search: the grid keeps its rows until Search is called again.
void TfrmSelBOML::ClearSearch() {
  edtSearch->SetText("");
  coreui::SetFocusIfPossible(grdBills);
}

// Closes with mrOk even when there is no usable row; Chosen then stays false. Callers must
// therefore test Chosen and not the modal result. The item code is trimmed here, the revision is
// passed on as read.
void TfrmSelBOML::Confirm() {
  Result = {};
  if (open_ && open_->Active() && !open_->IsEmpty() && !base::Trim(open_->FieldByName("ITEM_CODE").AsString()).empty()) {
    Result.Chosen = true;
    Result.ItemCode = base::Trim(open_->FieldByName("ITEM_CODE").AsString());
    Result.ItemDescription = open_->FieldByName("ITEM_DESCRIPT").AsString();
    Result.Revision = open_->FieldByName("METHOD").AsString();
    Result.RevisionDescription = open_->FieldByName("REVISION_DESCRIPT").AsString();
  }
  SetModalResult(ui::mrOk);
}

// The first Search runs with an empty box and so lists everything the flag allows, which gives
// Locate the full set to look for `fieldText` in. Cancelling overwrites `result` with an empty
// record, so a caller that copies it back loses its earlier choice.
void TfrmSelBOML::Execute(db::TDatabase& database, bool currentOnly, TBOMParentRec& result, const std::string& fieldText) {
  TfrmSelBOML dialog(database, currentOnly);
  dialog.Search();
  dialog.Locate(fieldText);
  result = dialog.ShowModal() == ui::mrOk ? dialog.Result : TBOMParentRec{};
}

// ---- The window

TfrmMainBOM::TfrmMainBOM(ui::TComponent* owner, std::string code)
    : TfrmReportWindow("TfrmMainBOM", "Print Bills of Material", owner), mode_(std::move(code)) {
  SetClientWidth(640);
  SetClientHeight(470);
  gbParents = MakeCaptioned<ui::TGroupBox>(this, this, "gbParents", "Parent Items ", 8, 8, 300, 100);
  rbOne = MakeCaptioned<ui::TRadioButton>(this, gbParents, "rbOne", "One", 10, 18, 60);
  rbSome = MakeCaptioned<ui::TRadioButton>(this, gbParents, "rbSome", "Some", 80, 18, 60);
  rbAll = MakeCaptioned<ui::TRadioButton>(this, gbParents, "rbAll", "All", 150, 18, 60);
  lblFrom = MakeCaptioned<ui::TLabel>(this, gbParents, "lblFrom", "(From)", 10, 44, 50);
  edtFrom = Make<ui::TEdit>(this, gbParents, "edtFrom", 64, 42, 180, 21);
  // Both item boxes are read-only, so a code gets in through the pick dialog or the run key, the
  // same places that set revision_. A typed code would leave revision_ belonging to another item.
  edtFrom->SetReadOnly(true);
  btnFrom = MakeCaptioned<ui::TSpeedButton>(this, gbParents, "btnFrom", "...", 248, 42, 21, 21);
  lblThru = MakeCaptioned<ui::TLabel>(this, gbParents, "lblThru", "(Thru)", 10, 70, 50);
  edtThru = Make<ui::TEdit>(this, gbParents, "edtThru", 64, 68, 180, 21);
  edtThru->SetReadOnly(true);
  btnThru = MakeCaptioned<ui::TSpeedButton>(this, gbParents, "btnThru", "...", 248, 68, 21, 21);
  btnFrom->OnClick = [this](ui::TComponent*) { PickFrom(); };
  btnThru->OnClick = [this](ui::TComponent*) { PickThru(); };
  for (ui::TRadioButton* rb : {rbOne, rbSome, rbAll}) rb->OnClick = [this](ui::TComponent*) { ShowSelection(); };

  gbCategories = MakeCaptioned<ui::TGroupBox>(this, this, "gbCategories", "Parent Item categories ", 8, 112, 300, 300);
  rbCatAll = MakeCaptioned<ui::TRadioButton>(this, gbCategories, "rbCatAll", "All", 10, 18, 60);
  rbCatSome = MakeCaptioned<ui::TRadioButton>(this, gbCategories, "rbCatSome", "Some", 80, 18, 60);
  clbCategories = Make<ui::TCheckListBox>(this, gbCategories, "clbCategories", 10, 42, 280, 220);
  pnlIncludeExclude = Make<ui::TPanel>(this, gbCategories, "pnlIncludeExclude", 10, 266, 280, 26);
  pnlIncludeExclude->SetCaption("");
  rbInclude = MakeCaptioned<ui::TRadioButton>(this, pnlIncludeExclude, "rbInclude", "Include", 4, 4, 80);
  rbExclude = MakeCaptioned<ui::TRadioButton>(this, pnlIncludeExclude, "rbExclude", "Exclude", 100, 4, 80);
  for (ui::TRadioButton* rb : {rbCatAll, rbCatSome}) rb->OnClick = [this](ui::TComponent*) { ShowSelection(); };

  gbOptions = MakeCaptioned<ui::TGroupBox>(this, this, "gbOptions", " Print Options ", 316, 8, 316, 370);
  chkMultiLevels = Check(this, gbOptions, "chkMultiLevels", "Print multiple levels", 10, 18, true, 200);
  chkBOMNotes = Check(this, gbOptions, "chkBOMNotes", "Print BOM Parent Notes", 10, 40, true, 200);
  chkBOMRevisionNotes = Check(this, gbOptions, "chkBOMRevisionNotes", "Print BOM Revision Notes", 10, 62, true, 200);
  chkLineNotes = Check(this, gbOptions, "chkLineNotes", "Print BOM detail line notes", 10, 84, true, 200);
  chkAlternates = Check(this, gbOptions, "chkAlternates", "Print alternates", 10, 106, true, 200);
  chkReferences = Check(this, gbOptions, "chkReferences", "Print references", 10, 128, true, 200);
  // The tuples hold the addresses of the two group members, so the loop assigns the members
  // themselves.
  for (auto [group, name, caption, top] :
       {std::tuple{&rgSuppliers, "rgSuppliers", " Print Suppliers ", 154},
        std::tuple{&rgManufacturers, "rgManufacturers", " Print Manufacturers ", 226}}) {
    *group = MakeCaptioned<ui::TRadioGroup>(this, gbOptions, name, caption, 10, top, 296, 66);
    // The order matters: Options() passes the item index on as it is, 0 for none, 1 for default
    // only and 2 for all. Both groups start at 1.
    for (const char* item : {"None", "Default Only", "All"}) (*group)->Items().Add(item);
    (*group)->Columns = 3;
    (*group)->SetItemIndex(1);
  }
  MakeCaptioned<ui::TLabel>(this, gbOptions, "lblQtyDecimals", "Number of decimals for component qty", 10, 302, 244);
  edtQtyDecimals = Make<ui::TEdit>(this, gbOptions, "edtQtyDecimals", 258, 300, 40, 21);
  edtQtyDecimals->SetText("6");
  rbOne->SetChecked(true);
  rbCatAll->SetChecked(true);
  rbInclude->SetChecked(true);
  // Called outright so that the first layout does not depend on whether checking a button in code
  // runs its click handler.
  ShowSelection();
  gbCategories->SetVisible(false);
}

TfrmMainBOM::~TfrmMainBOM() = default;

// Shows the fields that fit the choice: "One" has the from box without its label, "Some" has both
// boxes with labels, "All" has neither. Categories apply to "Some" and "All". Hidden controls keep
// their contents, so PrintReport has to look at the radio buttons again before it uses a field.
void TfrmMainBOM::ShowSelection() {
  const bool one = rbOne->Checked(), some = rbSome->Checked();
  edtFrom->SetVisible(!rbAll->Checked());
  btnFrom->SetVisible(!rbAll->Checked());
  lblFrom->SetVisible(some);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtThru, btnThru, lblThru}) c->SetVisible(some);
  gbCategories->SetVisible(!one);
  clbCategories->SetVisible(rbCatSome->Checked());
  pnlIncludeExclude->SetVisible(rbCatSome->Checked());
}

// Loads the categories, checks that setup defaults exist, applies a run key and then sets the
// report mode. An exception on the way is shown and does not end the window.
void TfrmMainBOM::SetUpWindow() {
  try {
    db::TQuery q;
    q.SetDatabase(&Database);
    q.SQL.SetText("select CATEGORY from ICATEG order by CATEGORY");
    q.Open();
    for (; !q.Eof(); q.Next()) clbCategories->Items().Add(q.Fields(0).AsString());
    q.Close();
    gbCategories->SetVisible(false);
    q.SQL.SetText("select count(*) from BOMDEFAULT");
    q.Open();
    const bool defaults = q.Fields(0).AsInteger() > 0;
    q.Close();
    // An empty BOMDEFAULT ends the run here: the run key is not read and SetReportMode is not
    // reached.
    if (!defaults) {
      ui::MessageDlg("BOM Setup Defaults have not yet been established for this company.\r\n\r\n"
                     "Please use the BOM Setup menu selection to specify these defaults.",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      EndRun();
      return;
    }
    // A run key is a BOMMNO that fixes the parent and revision to print. Without a key the user
    // chooses freely.
    const std::string key = base::Trim(RunArgs().Key);
    if (!key.empty()) {
      double bomMNo = 0;
      try {
        size_t used = 0;
        bomMNo = std::stod(key, &used);
        // stod stops at the first character it cannot use, so "12x" would pass as 12. Here used is
        // 2 while the key has 3 characters, and the key is rejected.
        if (used != key.size()) throw std::invalid_argument(key);
      } catch (const std::exception&) {
        core::ShowErrorBox("'" + key + "' is not a valid floating point value");
        // A negative number skips the lookup below, so after the message the window opens with
        // nothing preset.
        bomMNo = -1;
      }
      if (bomMNo >= 0) {
        q.SQL.SetText("select PITEMCODE, METHOD from BOMMASTER where BOMMNO = :BOMMNO");
        q.ParamByName("BOMMNO").SetAsFloat(bomMNo);
        q.Open();
        if (!q.Eof() && !base::Trim(q.Fields(0).AsString()).empty()) {
          // The parent is given, so the choice is locked to "One" with its box and pick button
          // disabled. This also keeps revision_, set here without PickFrom, matched to the item
          // shown.
          rbOne->SetChecked(true);
          for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbOne, rbSome, rbAll, edtFrom, btnFrom})
            c->SetEnabled(false);
          edtFrom->SetText(base::Trim(q.Fields(0).AsString()));
          revision_ = base::Trim(q.Fields(1).AsString());
        }
        q.Close();
      }
    }
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
  // Stands outside the try, so the options and layouts are set up even after an error was shown.
  SetReportMode(mode_);
}

// Must store the code first, because Costed() reads mode_ for the decisions that follow. A costed
// bill starts with line notes, alternates, references, suppliers and manufacturers off; other
// codes keep the constructor's defaults.
void TfrmMainBOM::SetReportMode(const std::string& code) {
  mode_ = code;
  if (Costed()) {
    SetCaption("Print Costed Bills of Material");
    chkLineNotes->SetChecked(false);
    chkAlternates->SetChecked(false);
    chkReferences->SetChecked(false);
    rgSuppliers->SetItemIndex(0);
    rgManufacturers->SetItemIndex(0);
  }
  Layouts = std::make_unique<TReportLayouts>(*this, Database, Costed() ? "COSTEDBOM" : "BOM",
                                             Costed() ? "Costed BOM" : "BOM", 324, 388);
  Layouts->AddOption("MultiLevels", chkMultiLevels);
  Layouts->AddOption("BOMNotes", chkBOMNotes);
  Layouts->AddOption("BOMRevisionNotes", chkBOMRevisionNotes);
  Layouts->AddOption("LineNotes", chkLineNotes);
  Layouts->AddOption("Alternates", chkAlternates);
  Layouts->AddOption("Suppliers", rgSuppliers);
  Layouts->AddOption("Manufacturers", rgManufacturers);
  Layouts->AddOption("References", chkReferences);
  Layouts->AddNumberOption("QtyDecimals", edtQtyDecimals);
  // The options are registered in either case, but the layouts are opened only when there is a
  // connection.
  if (Connected()) Layouts->Open();
}

// The report goes before the query it was built from.
void TfrmMainBOM::FreeWindowData() {
  report_.reset();
  qryParents_.reset();
}

// Reads the controls as they stand now. MoneyFormat is left for PrintReport to fill in, as it
// takes a database lookup.
TBomOptions TfrmMainBOM::Options() const {
  TBomOptions o;
  o.Costed = Costed();
  o.MultiLevels = chkMultiLevels->Checked();
  o.BOMNotes = chkBOMNotes->Checked();
  o.BOMRevisionNotes = chkBOMRevisionNotes->Checked();
  o.LineNotes = chkLineNotes->Checked();
  o.Alternates = chkAlternates->Checked();
  o.References = chkReferences->Checked();
  o.Suppliers = rgSuppliers->ItemIndex();
  o.Manufacturers = rgManufacturers->ItemIndex();
  o.QtyDecimals = controls::NumberIn(edtQtyDecimals, 0, 8, 6);
  return o;
}

// With "One" the dialog offers every listed revision, and the chosen one is kept for the :REVISION
// parameter; otherwise it offers default revisions. Leaving without a choice clears the box and
// revision_ together, so that no revision is left behind for another item.
void TfrmMainBOM::PickFrom() {
  TBOMParentRec rec;
  TfrmSelBOML::Execute(Database, !rbOne->Checked(), rec, edtFrom->Text());
  edtFrom->SetText(rec.Chosen ? rec.ItemCode : "");
  revision_ = rec.Chosen ? base::Trim(rec.Revision) : "";
}

// Keeps no revision: a range prints the default method of each parent.
void TfrmMainBOM::PickThru() {
  TBOMParentRec rec;
  TfrmSelBOML::Execute(Database, true, rec, edtThru->Text());
  edtThru->SetText(rec.Chosen ? rec.ItemCode : "");
}

// Checks the choice first and returns with a warning before touching the query, so a refused print
// leaves the earlier report in place.
void TfrmMainBOM::PrintReport() {
  const std::string from = base::Trim(edtFrom->Text()), thru = base::Trim(edtThru->Text());
  const bool one = rbOne->Checked(), some = rbSome->Checked();
  // This is a text comparison: "A9" thru "A10" is refused because '1' sorts before '9'. An empty
  // from with a filled thru passes and starts the range at the lowest code.
  if (some && thru < from) {
    ui::WarningBox("The from/thru Parent Item IDs are not logical.");
    return;
  }
  if (one && from.empty()) {
    ui::WarningBox("Please specify the Parent Item ID.");
    return;
  }
  std::vector<std::string> categories;
  // Categories ticked earlier are ignored for "One", where their box is hidden.
  const bool byCategory = !one && rbCatSome->Checked();
  if (byCategory) {
    for (int i = 0; i < clbCategories->Items().Count(); ++i) {
      if (!clbCategories->Checked(i)) continue;
      // Tested before adding, so 20 ticked categories pass and the 21st brings the warning.
      if (static_cast<int>(categories.size()) == kMaxCategories) {
        ui::WarningBox("Please select " + std::to_string(kMaxCategories) + " or fewer categories.");
        coreui::SetFocusIfPossible(rbCatSome);
        return;
      }
      categories.push_back(clbCategories->Items()[i]);
    }
    // Excluding nothing is allowed: with an empty list no category condition is added and the
    // print covers all categories.
    if (rbInclude->Checked() && categories.empty()) {
      ui::WarningBox("Please select at least one category for inclusion.");
      coreui::SetFocusIfPossible(rbCatSome);
      return;
    }
  }
  try {
    if (!qryParents_) {
      qryParents_ = std::make_unique<db::TQuery>();
      qryParents_->SetDatabase(&Database);
    }
    db::TQuery& q = *qryParents_;
    // The query object is reused between prints, so it is closed before its SQL is replaced.
    q.Close();
    std::string where = " where coalesce(L.BOM_TYPE, '') <> 'S'";
    if (one) where += " and L.PITEMCODE = :FROMITEM";
    if (some) where += " and L.PITEMCODE between :FROMITEM and :THRUITEM";
    std::string list;
    // Three categories give ":C0, :C1, :C2"; the loop that sets the parameters rebuilds the same
    // names. Exclusion also tests for null, since "null not in (...)" is not true and would drop
    // parents without a category.
    for (size_t i = 0; i < categories.size(); ++i) list += (i ? ", :C" : ":C") + std::to_string(i);
    if (!categories.empty())
      where += rbInclude->Checked() ? " and I.CATEGORY in (" + list + ")"
                                    : " and (I.CATEGORY is null or I.CATEGORY not in (" + list + "))";
    // The left joins keep a bill whose revision or item row is not found, with nulls in those
    // columns. "One" joins the revision the user picked, the other choices the default method.
    // RATIO_SUM is what the output lines leave of 100: outputs with ratios 30 and 10 give 60, no
    // outputs give 100.
    q.SQL.SetText("select L.PITEMCODE, I.DESCRIPT as ITEM_DESCRIPT, M.METHOD, L.UOM, M.BOMMNO, M.COMPBATCH,"
                  " M.NOTES as BOMREVISIONNOTES, L.NOTES as BOMPARENTNOTES, I.ITEMCODE, I.CATEGORY, I.ITEMSTATUS,"
                  " I.PICTURE, I.COST, I.STDCOSTQTY, I.ITEM_PICDOCTYPE, I.ITEM_PICDOCSTOREID,"
                  " 100 - coalesce((select sum(D.COSTRATIO) from BOMDEL D where D.BOMMNO = M.BOMMNO"
                  " and D.INOUT = 'Output'), 0) as RATIO_SUM, " +
                  BomTypeNameSql("L.BOM_TYPE") +
                  " as BOMTYPE from BOMLIST L"
                  " left join BOMMASTER M on M.BOMLNO = L.BOMLNO and M.METHOD = " +
                  std::string(one ? ":REVISION" : "L.DEFAULTMETHOD") +
                  " left join ITEM I on I.ITEMCODE = L.PITEMCODE" + where + " order by L.PITEMCODE");
    // The parameters are set under the same conditions that put them into the SQL text; change
    // both together.
    if (one) q.ParamByName("REVISION").SetAsString(revision_);
    if (one || some) q.ParamByName("FROMITEM").SetAsString(from);
    if (some) q.ParamByName("THRUITEM").SetAsString(thru);
    for (size_t i = 0; i < categories.size(); ++i) q.ParamByName("C" + std::to_string(i)).SetAsString(categories[i]);
    q.Open();
    if (q.Eof()) {
      ui::MessageDlg("No Bills of Material match these parameters.", ui::TMsgDlgType::mtInformation, ui::mbOK);
      return;
    }
    if (!report_) report_ = std::make_unique<TBomReport>(Database);
    // The report object is reused, so the options are read afresh for each print. This assignment
    // replaces the whole struct and so has to come before MoneyFormat is set.
    report_->Options = Options();
    report_->Options.MoneyFormat =
        BuildNumberDisplayFormat(Database, 2, true, true, false, GetDefaultCurrencySymbol(Database));
    report_->CompanyName = lblCompany->Caption();
    report_->Build(q);
    // The query is closed before the preview, so Build has to take all it needs from it.
    q.Close();
    report_->Preview(GetGlobalPaperSize(Database));
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

// Registers the window under its class name. The code handed to the factory becomes mode_, where
// "CBOM" selects the costed bill.
void RegisterBomPrintWindow() {
  RegisterReportWindow("TfrmMainBOM", [](ui::TComponent* owner, const std::string& code) -> TfrmReportWindow* {
    return ui::Create<TfrmMainBOM>(owner, code);
  });
}

}  // namespace brulrpt
