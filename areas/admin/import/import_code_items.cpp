/*
 * Loads a file of items into the assignment table of one cycle code or one MRP analysis code,
 * through a single base class whose TKind picks the texts, tables and columns. Rules on the code
 * column judge the file as a whole: they look the code up once, keep its row in the form's fields
 * and raise flags when it cannot be used. The item rule then checks each row against that stored
 * code, BeforePost empties the old set for a full replace, and ImportRecord adds one assignment
 * per row. The dialogs at the end only choose which of the imports opens.
 */
#include "areas/admin/import/import_code_items.h"

#include "areas/admin/import/import_support.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/text_metrics.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

// ---- TfrmImportCodeItemsBase

TfrmImportCodeItemsBase::~TfrmImportCodeItemsBase() {
  itemCheck_.reset();
  insert_.reset();
}

void TfrmImportCodeItemsBase::DefineCodeItems(const TKind& kind) {
  // Kept because the item check, the delete and the insert choose their SQL by it long after this
  // call has returned.
  kind_ = kind;
  OfferIgnoredListing = true;
  const std::string what = kind.Cycle ? "cycle code" : "analysis code";
  const std::string one = kind.Cycle ? "Cycle Code" : "Analysis Code";
  TImportDataset& ds = Dataset();
  ds.SetImportType(kind.Cycle ? (kind.Replace ? 20 : 19) : (kind.Replace ? 21 : 22));
  ImportName = std::string(kind.Cycle ? "Cycle Code Items" : "MRP Analysis Code Items") +
               (kind.Replace ? " - Full Replace" : " - Incremental Add");
  // The analysis-code add speaks of an "activity code"; the texts are the ones users know.
  ImportInfo = kind.Replace ? "Deletes the existing " + what +
                                  " item assignments and uses imported items to create a new set of item assignments."
                            : "Adds imported items to the existing " +
                                  std::string(kind.Cycle ? "cycle code" : "activity code") + " item assignments set.";
  ImportInfo += "  NOTE: Import file must be limited to one " + one + ".";
  SupportingTables = kind.Cycle ? "Stock Items, Cycle Codes" : "Stock Items, MRP Analysis Codes";
  TImportField& code = ds.AddField(fidCode, one, 30, true, core::iftString);
  using S = TfrmImportCodeItemsBase;
  auto self = [](void* data) { return static_cast<S*>(data); };
  // This rule has to come before the ones below: it either raises CodeInvalid or fills found_,
  // storedCode_ and active_ through ReadCode, and they decide by those values.
  code.AddGlobalRule(
      kind.Cycle ? "CheckCycleFieldDefaultRules" : "CheckMastCodeDefaultRules",
      [self](void* data, TImportDataset& d, TImportField& f) {
        // The field's own type check on the first data row; it logs its error itself.
        const int before = d.ErrorList->ErrorCountForRecord(d.RecNo());
        // CheckRecord writes to the error list itself, so a failure shows only as a higher count
        // for this record: with one error already logged, a count of two afterwards means the code
        // is invalid. Comparing with zero would blame the code for errors of other fields.
        f.CheckRecord(d, *d.ErrorList);
        if (d.ErrorList->ErrorCountForRecord(d.RecNo()) > before)
          self(data)->CodeInvalid = true;
        else
          self(data)->ReadCode(f.GetAsString());
      },
      this);
  code.AddGlobalRule(
      kind.Cycle ? "CheckOnlyOneCycle" : "CheckOnlyOneMastCode",
      [self, what](void* data, TImportDataset& d, TImportField& f) {
        if (d.Eof()) return;
        const std::string first = f.GetAsString();
        // Walks from the current row to the end and stops at the first code that differs, so a
        // file gets at most one such error. Codes A, A, B, C report "(A, B)" against the third row
        // and C is not reached. The texts must be equal as GetAsString returns them, letter case
        // included.
        for (; !d.Eof(); d.Next()) {
          const std::string next = f.GetAsString();
          if (next == first) continue;
          TImportRuleResultRec r;
          r.Fail("More than one " + what + " in file (" + first + ", " + next + ")");
          r.FieldName = f.Caption;
          r.RecordNo = d.RecNo();
          d.ErrorList->Add(r);
          self(data)->SeveralCodes = true;
          return;
        }
      },
      this);
  code.AddGlobalRule(
      kind.Cycle ? "CheckCycleExists" : "CheckMastCodeExists",
      [self, kind](void* data, TImportDataset& d, TImportField& f) {
        S& s = *self(data);
        // An invalid code was not looked up, so found_ is still false from BeforeImport; without
        // the first test the same code would also be reported as not existing.
        if (s.CodeInvalid || s.found_ || d.Eof()) return;
        TImportRuleResultRec r;
        r.Fail(std::string(kind.Cycle ? "Cycle code " : "Analysis code ") + f.GetAsString() + " does not exist.");
        r.FieldName = f.Caption;
        r.RecordNo = d.RecNo();
        d.ErrorList->Add(r);
        s.CodeMissing = true;
      },
      this);
  // Only cycle codes get this rule, since ReadCode fills active_ for them alone.
  if (kind.Cycle)
    code.AddGlobalRule(
        "CheckCycleActive",
        [self](void* data, TImportDataset& d, TImportField& f) {
          S& s = *self(data);
          // A missing code has its own error and no meaningful flag, so it is passed over here.
          // For a code that was found, anything but "T" counts as inactive.
          if (s.CodeInvalid || s.CodeMissing || d.Eof() || s.active_ == "T") return;
          TImportRuleResultRec r;
          // A warning that raises none of the three flags, so AnyFlag does not hold back the items
          // of an inactive cycle code.
          r.Kind = core::irWarning;
          r.Message = "Cycle code " + s.storedCode_ + " is inactive.";
          r.FieldName = f.Caption;
          r.RecordNo = d.RecNo();
          d.ErrorList->Add(r);
        },
        this);
  ds.AddField(fidItem, "Item ID", 30, true, core::iftString)
      .AddRule("ValidateItem",
               ScreenRule<S>([](S& s, TImportField& f, TImportRuleResultRec& r) { s.ValidateItem(f, r); }), this);
}

// Fills the fields that describe the run's code. They are cleared first so that nothing of an
// earlier code remains, and the side that does not apply stays empty: morp_ for a cycle code,
// active_ for an analysis code.
void TfrmImportCodeItemsBase::ReadCode(const std::string& code) {
  found_ = false;
  codeId_ = 0;
  storedCode_ = morp_ = active_ = {};
  if (kind_.Cycle) {
    items::TCycleCountRec rec;
    items::TItemUtils::GetCycleCountRecByCode(code, rec);
    found_ = rec.Found;
    codeId_ = rec.Id;
    storedCode_ = rec.Code;
    active_ = rec.Active;
  } else {
    items::TMRPSetAnRec rec;
    items::TItemUtils::GetMRPSetAnRecByCode(code, rec);
    found_ = rec.Found;
    codeId_ = rec.Id;
    storedCode_ = rec.Code;
    morp_ = rec.MakeOrBuy;
  }
}

// Flags left from an earlier run would make AnyFlag true and let this run write nothing. The
// prepared queries may stay, as their SQL depends only on kind_ and the code identifier is set
// anew for each execution.
void TfrmImportCodeItemsBase::BeforeImport() {
  CodeInvalid = SeveralCodes = CodeMissing = false;
  found_ = false;
}

void TfrmImportCodeItemsBase::ValidateItem(TImportField& field, TImportRuleResultRec& r) {
  // With a flag up, codeId_ does not stand for one usable code, and the file already carries the
  // error that explains why; item messages would only add noise.
  if (AnyFlag()) return;
  // Built at the first checked row and reused for the rest, so a long file prepares the statement
  // once.
  if (!itemCheck_) {
    itemCheck_ = std::make_unique<db::TQuery>();
    // The bill is joined from the left so that an item without one still returns a row and is not
    // taken for a missing item. The inner select looks for an assignment of the same item to this
    // very code; assignments to other codes do not count.
    itemCheck_->SQL =
        kind_.Cycle ? "select I.ITEMCODE, I.ITEMSTATUS, I.CUSTMADE, BL.BOM_TYPE, (select SCI.STCYCLE_ITEM_ID from "
                      "STCYCLE_ITEM SCI where SCI.STCYCLE_ITEM_ITEMCODE = :ITEMCODE and SCI.STCYCLE_ITEM_CYCID = "
                      ":CYCLE_ID) STCYCLE_ITEM_ID from ITEM I left join BOMLIST BL on BL.PITEMCODE = I.ITEMCODE "
                      "where I.ITEMCODE = :ITEMCODE"
                    : "select I.ITEMCODE, I.ITEMSTATUS, I.MORP, I.CUSTMADE, BL.BOM_TYPE, (select "
                      "MSAI.MRPSETAN_ITEM_ID from MRPSETAN_ITEM MSAI where MSAI.MRPSETAN_ITEM_ITEMCODE = "
                      ":ITEMCODE and MSAI.MRPSETAN_ITEM_MASTID = :MAST_ID) MRPSETAN_ITEM_ID from ITEM I left join "
                      "BOMLIST BL on BL.PITEMCODE = I.ITEMCODE where I.ITEMCODE = :ITEMCODE";
    itemCheck_->Prepare();
  }
  db::TQuery& q = *itemCheck_;
  const std::string item = field.GetAsString();
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(item);
  q.ParamByName(kind_.Cycle ? "CYCLE_ID" : "MAST_ID").Value = base::Variant(codeId_);
  q.Open();
  auto ignore = [&r](const std::string& message) {
    r.Kind = core::irIgnore;
    r.Message = message;
  };
  // The first case that applies decides, so each row gets one message at most: an inactive item
  // that is also a One-Off is reported only as not Active. Fail is for items that do not fit at
  // all, irIgnore for existing items that are to be left out.
  if (q.Eof()) {
    r.Fail("Item " + item + " does not exist.");
  } else if (q.FieldByName("ITEMSTATUS").AsString() != "Active") {
    // ITEMSTATUS is compared as exact text, so an empty status or another spelling also counts as
    // not Active.
    ignore("Item " + item + " is not Active.");
  } else if (!kind_.Cycle && q.FieldByName("MORP").AsString() != morp_) {
    r.Fail("Item " + item + " is a " + q.FieldByName("MORP").AsString() + "-type item but this analysis code is for " +
           morp_ + "-type items.");
  } else if (q.FieldByName("CUSTMADE").AsString() == "T") {
    ignore("Item " + item + " is a One-Off item.");
  } else if (q.FieldByName("BOM_TYPE").AsString() == "P") {
    ignore("Item " + item + " is a Phantom.");
  } else if (q.FieldByName(kind_.Cycle ? "STCYCLE_ITEM_ID" : "MRPSETAN_ITEM_ID").AsFloat() != 0) {
    ignore("Item " + item + " already assigned to this " + (kind_.Cycle ? "cycle code." : "analysis code."));
  }
  q.Close();
}

// Must run ahead of the first ImportRecord, as it would otherwise delete the rows just inserted.
// The flag test keeps the existing set when the file's code is invalid, missing or not the only
// one, because no new rows would follow. The delete goes by code identifier, so the sets of other
// codes stay.
void TfrmImportCodeItemsBase::BeforePost() {
  if (!kind_.Replace || AnyFlag()) return;
  core::ExecRoutineSql(kind_.Cycle
                           ? "delete from STCYCLE_ITEM where STCYCLE_ITEM_CYCID = " + core::SqlFloat(codeId_)
                           : "delete from MRPSETAN_ITEM where MRPSETAN_ITEM_MASTID = " + core::SqlFloat(codeId_));
}

void TfrmImportCodeItemsBase::ImportRecord() {
  // With several codes in the file codeId_ belongs to just one of them, and inserting would put
  // the items of the other codes under it.
  if (AnyFlag()) return;
  if (!insert_) {
    insert_ = std::make_unique<db::TQuery>();
    insert_->SQL = kind_.Cycle
                       ? "insert into STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) "
                         "values (:ID, :CYCID, :ITEMCODE)"
                       : "insert into MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, "
                         "MRPSETAN_ITEM_ITEMCODE) values (:ID, :MASTID, :ITEMCODE)";
    insert_->Prepare();
  }
  // Each assignment takes a fresh number as its own key. The code comes from codeId_ and not from
  // the row, which is right only because the file holds a single code.
  insert_->ParamByName("ID").Value = base::Variant(core::TDBUtils::GetNextRefNo());
  insert_->ParamByName(kind_.Cycle ? "CYCID" : "MASTID").Value = base::Variant(codeId_);
  insert_->ParamByName("ITEMCODE").SetAsString(FieldById(Dataset(), fidItem)->GetAsString());
  insert_->ExecSQL();
}

// ---- The four imports

void TfrmImportItemMRPAnalysisItemsReplace::DefineImport() { DefineCodeItems({false, true}); }
// The braces give Cycle, then Replace. For the import type this means {false, true} is 21, {false,
// false} is 22, {true, true} is 20 and {true, false} is 19.
void TfrmImportItemMRPAnalysisItemsUpdate::DefineImport() { DefineCodeItems({false, false}); }
void TfrmImportItemCycleItemsReplace::DefineImport() { DefineCodeItems({true, true}); }
void TfrmImportItemCycleItemsUpdate::DefineImport() { DefineCodeItems({true, false}); }

void ShowImportItemMRPAnalysisItemsReplace() { ShowImport<TfrmImportItemMRPAnalysisItemsReplace>(); }
void ShowImportItemMRPAnalysisItemsUpdate() { ShowImport<TfrmImportItemMRPAnalysisItemsUpdate>(); }
void ShowImportItemCycleItemsReplace() { ShowImport<TfrmImportItemCycleItemsReplace>(); }
void ShowImportItemCycleItemsUpdate() { ShowImport<TfrmImportItemCycleItemsUpdate>(); }

// ---- The chooser dialogs

TfrmCodeItemsImportDialog::TfrmCodeItemsImportDialog(ui::TComponent* owner, const std::string& title,
                                                     const std::string& what, const std::string& noteCode)
    : coreui::TVyxForm(owner) {
  SetCaption(title);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 470, 250);
  gbImportType = new ui::TGroupBox(this);
  gbImportType->SetName("gbImportType");
  gbImportType->SetParent(this);
  gbImportType->SetCaption(" Import Type ");
  gbImportType->SetBounds(12, 10, 440, 130);
  // Both buttons get the group box as parent, which makes them exclude each other; the form stays
  // their owner and frees them.
  auto radio = [this](const std::string& name, const std::string& caption, int top) {
    auto* r = new ui::TRadioButton(this);
    r->SetName(name);
    r->SetParent(gbImportType);
    r->SetCaption(caption);
    r->SetBounds(14, top, 200, 20);
    return r;
  };
  rbReplace = radio("rbReplace", "Full Replace", 20);
  rbReplace->SetChecked(true);
  coreui::MakeLabel(this, gbImportType, "lblReplace1",
                    "Deletes the existing " + what + " item assignments and uses imported items", 32, 42, 400);
  coreui::MakeLabel(this, gbImportType, "lblReplace2", "to create a new set of item assignments.", 32, 58, 400);
  rbAdd = radio("rbAdd", "Incremental Add", 80);
  coreui::MakeLabel(this, gbImportType, "lblAdd",
                    "Adds imported items to the existing " + what + " item assignments set.", 32, 102, 400);
  // The note runs on as one line: each part starts where the one before it ends.
  int left = 14;
  auto notePart = [&](const std::string& name, const std::string& caption, ui::TFontStyles style) {
    ui::TLabel* part = coreui::MakeLabel(this, this, name, caption, left, 150, 10);
    part->SetFontStyle(style);
    const int width = ui::TextWidthPx(part->Font(), caption) + 2;
    part->SetBounds(left, 150, width, 16);
    left += width;
  };
  notePart("lblNote", "NOTE: Import file must be limited to ", ui::fsBold);
  notePart("lblNoteOne", "one", ui::fsBold | ui::fsUnderline);
  // noteCode brings its own leading space, so the gap after "one" is not underlined.
  notePart("lblNoteCode", noteCode, ui::fsBold);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&OK", "", 276, 182, 80);
  // The modal result on the button is what ends ShowModal and what AskCodeItemsMode compares, so
  // neither button needs a click handler.
  btnSave->SetModalResult(ui::mrOk);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 366, 182, 80);
  btnCancel->SetModalResult(ui::mrCancel);
}

namespace {

// Shared by both dialogs, which differ only in their texts. The choice is read while the dialog
// still exists, since TOwned releases it on return.
template <class TDialog>
ui::TModalResult AskCodeItemsMode(int& mode) {
  ui::TOwned<TDialog> dialog(coreui::TVyxForm::CreateSingleInstance<TDialog>());
  dialog->SetActiveControl(dialog->rbReplace);
  const ui::TModalResult result = dialog->ShowModal();
  if (result == ui::mrOk) mode = dialog->rbReplace->Checked() ? 1 : 2;
  return result;
}

}  // namespace

ui::TModalResult AskMRPAnalysisImportMode(int& mode) { return AskCodeItemsMode<TfrmMRPAnalysisImportDialog>(mode); }
ui::TModalResult AskCycleCountImportMode(int& mode) { return AskCodeItemsMode<TfrmCycleCountImportDialog>(mode); }

void ShowMRPAnalysisCodeItemsImport() {
  // Zero matches neither import below, so a mode that was not set would open nothing.
  int mode = 0;
  if (AskMRPAnalysisImportMode(mode) != ui::mrOk) return;
  if (mode == 1)
    ShowImportItemMRPAnalysisItemsReplace();
  else if (mode == 2)
    ShowImportItemMRPAnalysisItemsUpdate();
}

void ShowCycleCodeItemsImport() {
  int mode = 0;
  if (AskCycleCountImportMode(mode) != ui::mrOk) return;
  if (mode == 1)
    ShowImportItemCycleItemsReplace();
  else if (mode == 2)
    ShowImportItemCycleItemsUpdate();
}

}  // namespace admin
