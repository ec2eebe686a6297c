// The actions of the editor's List and Revisions tabs: new, copied and deleted bills, the type change,
// new, copied and deleted revisions and the revision status.
#include <algorithm>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/editor/bom_meth_dialogs.h"
#include "areas/bom/editor/new_bom_dialogs.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/list_dialog.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using L = TBomLevel;

namespace {

base::TStringList ToList(const std::vector<std::string> &texts) {
  base::TStringList list;
  for (const std::string &t : texts) list.Add(t);
  return list;
}

void Warn(const std::string &text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

// Every query passed here must alias its result column as N, because the value is read by that
// name.
double CountOf(const std::string &sql) {
  double n = 0;
  core::SelectFloat(sql, "N", n);
  return n;
}

// Used where a bill is created together with its first revision, by AddBom and the whole-bill
// copy. NewMethod and the revision copy pass only METHOD and DESCRIPT, so they set neither the "C"
// status nor its date.
void AddFirstRevisionValues(core::TFieldNameVals &values, const std::string &method, const std::string &description) {
  core::AddFieldNameValue(values, "METHOD", method);
  core::AddFieldNameValue(values, "DESCRIPT", description);
  core::AddFieldNameValue(values, "METHOD_STATUS", std::string("C"));
  core::AddFieldNameValue(values, "STATUS_DT", base::Variant(base::Date()));
}

// One description fills both ITEM_DESCRIPT and DESCRIPT. The method goes into DEFAULTMETHOD, so
// the revision appended afterwards must carry the same name or the bill's default points at
// nothing.
void AddBillValues(core::TFieldNameVals &values, const std::string &item, const std::string &description,
                   TBomType type, const std::string &uom, const std::string &method) {
  core::AddFieldNameValue(values, "PITEMCODE", item);
  core::AddFieldNameValue(values, "ITEM_DESCRIPT", description);
  core::AddFieldNameValue(values, "DESCRIPT", description);
  core::AddFieldNameValue(values, "BOM_TYPE", std::string(1, coreui::TBomUtils::BomTypeCode(type)));
  core::AddFieldNameValue(values, "UOM", uom);
  core::AddFieldNameValue(values, "DEFAULTMETHOD", method);
}

}  // namespace

// Appends the bill row, then its first revision under it, and saves both together. The dialog's
// answers live outside the callbacks because the second append needs the revision name and
// description that were entered during the first.
void TfrmBOM::AddBom() {
  if (!ConfirmPendingChanges("Add")) return;
  std::string item, description, methodDescription, method, uom;
  TBomType type = TBomType::bmtBom;
  const base::TStringList excluded = ToList(newParents_);
  // The dialog runs inside the fill callback, so setting cancel gives up the row being appended
  // and AppendLevelRow reports false.
  const bool added = AppendLevelRow(L::blBom, [&](core::TFieldNameVals &values, bool &cancel) {
    if (TfrmNewBOM::Execute(item, description, excluded, methodDescription, method, type, uom) != ui::mrOk) {
      cancel = true;
      return;
    }
    AddBillValues(values, item, description, type, uom, method);
  });
  if (added) {
    // Remembered so that the next new or copied bill's dialog receives this item in its excluded
    // list.
    newParents_.push_back(item);
    if (AppendLevelRow(L::blMethod, [&](core::TFieldNameVals &values, bool &) {
          AddFirstRevisionValues(values, method, methodDescription);
        })) {
      newRevisions_.push_back(method);
      // The revision row is posted before SaveBom runs below.
      dm_->PostPendingEdits(L::blMethod);
    }
    RefreshTabCaptions();
    SaveBom();
  }
  SetTabsForType();
}

// Refuses while the item is in use, otherwise deletes the bill row and reopens the list. The item
// code is read first because after the delete the module no longer stands on that bill, and the
// code is still needed to clear it from newParents_.
void TfrmBOM::DeleteBom() {
  const std::string item = dm_->GetParentItemCode();
  const std::string quoted = core::SqlStr(item);
  // Adds two counts in one query: job lines with the item as primary output, and component lines
  // that use it. Two jobs and one component line give N = 3, and anything above 0 refuses.
  // RDB$DATABASE is Firebird's one-row system table, so exactly one row comes back.
  if (CountOf("SELECT (SELECT COUNT(*) FROM JOBDETL J WHERE J.PRIMOUT = 'T' AND J.REFID = " + quoted +
              ") + (SELECT COUNT(*) FROM BOMDEL D WHERE D.CITEMCODE = " + quoted + ") N FROM RDB$DATABASE") > 0) {
    Warn("Sorry - This BOM is used in a Job or as a component in another BOM.");
    return;
  }
  if (!DeleteLevelRow(L::blBom)) return;
  dm_->OpenBoms();
  std::erase(newParents_, item);
  SetTabsForType();
  RefreshHeader();
}

// Summarises what the bill holds, so that the type change and the copy can work out which bill
// types are still possible. Without a loaded revision the three Has flags keep their defaults.
coreui::TBomShape TfrmBOM::CurrentShape() {
  coreui::TBomShape shape;
  shape.IsCustom = dm_->GetBomType() == TBomType::bmtCustom;
  shape.AllBatchSizesOne = dm_->AllBatchSizesAreOne();
  if (Loaded(L::blMethod)) {
    // The count columns on the revision row do not reflect unsaved edits, so a level that is dirty
    // and open is counted from its own rows. With STAGE_COUNT at 0 and two sequences just added,
    // this returns 2 and HasStages becomes true.
    auto count = [this](L level, const char *column) {
      if (dm_->AnyLevelDirty(coreui::BomLevelBit(level)) && dm_->GetDataSet(level).Active())
        return dm_->LevelRecordCount(level);
      return dm_->GetInteger(L::blMethod, column);
    };
    shape.HasStages = count(L::blStage, "STAGE_COUNT") > 0;
    shape.HasComponents = count(L::blComponent, "COMPONENT_COUNT") > 0;
    shape.HasOutputs = count(L::blOutput, "OUTPUT_COUNT") > 0;
  }
  return shape;
}

// Works through two separate data modules, source and target, so the editor's own module is
// untouched until the list is reloaded. Pending changes must be settled beforehand. Cancelling a
// dialog leaves ready false and returns before anything is copied.
void TfrmBOM::CopyBomOrMethod(bool wholeBill) {
  if (!RequireNoPendingChanges(wholeBill ? "Copying the BOM" : "Copying a Revison")) return;
  const double bomKey = dm_->GetBomKey();
  std::unique_ptr<TDmBom> source = TDmBom::CreateBomUtilForMethod(dm_->GetDefaultMethod(), bomKey);
  if (!source) return;
  // A whole-bill copy starts from NoBomKey and appends its own bill row; a revision copy opens the
  // existing bill and appends only a revision.
  std::unique_ptr<TDmBom> target = TDmBom::CreateBomUtil(wholeBill ? NoBomKey : bomKey);
  bool ready = false;
  if (wholeBill) {
    std::string item, description, methodDescription, method, uom;
    TBomType type = TBomType::bmtBom;
    const base::TStringList excluded = ToList(newParents_);
    // The types offered for the copy depend on the contents of the bill on screen, including
    // custom type and batch sizes.
    const TSetOfBomType allowed = coreui::TBomUtils::CopyTargetTypes(CurrentShape());
    const bool bill = target->AppendRow(L::blBom, [&](core::TFieldNameVals &values, bool &cancel) {
      if (TfrmCopyBOM::Execute(source->GetBomType(), source->GetParentItemCode(), excluded, methodDescription, method,
                               type, uom, description, item, allowed) != ui::mrOk) {
        cancel = true;
        return;
      }
      AddBillValues(values, item, description, type, uom, method);
    });
    // The short circuit matters: if the bill dialog was cancelled there is no bill row for a
    // revision to hang on.
    ready = bill && target->AppendRow(L::blMethod, [&](core::TFieldNameVals &values, bool &) {
      AddFirstRevisionValues(values, method, methodDescription);
    });
  } else {
    const std::string parent = dm_->GetParentItemCode();
    ready = target->AppendRow(L::blMethod, [&](core::TFieldNameVals &values, bool &cancel) {
      std::string method, description;
      if (TNewMethDialog::Execute("Copy Revision '" + dm_->GetMethod() + "'", parent, newRevisions_, method,
                                  description) != ui::mrOk) {
        cancel = true;
        return;
      }
      core::AddFieldNameValue(values, "METHOD", method);
      core::AddFieldNameValue(values, "DESCRIPT", description);
    });
  }
  if (!ready) return;
  // Taken from the target, which stands on the rows just appended; both keys are needed after the
  // reload to find the copy again.
  const std::string item = target->GetParentItemCode(), method = target->GetMethod();
  target->CopyMethod(*source);
  ReloadList(wholeBill ? tbsBomList : tbsMethod);
  // The list's criteria may leave the new bill out (a list narrowed to the source's item): then it is
  // loaded by its item, so the user lands on the copy.
  if (!dm_->LocateItemMethod(item, method) && LoadForItem(item)) dm_->LocateItemMethod(item, method);
}

// Appends a revision to the current bill and posts it, but unlike AddBom does not call SaveBom.
void TfrmBOM::NewMethod() {
  const std::string parent = dm_->GetParentItemCode();
  if (!AppendLevelRow(L::blMethod, [&](core::TFieldNameVals &values, bool &cancel) {
        std::string method, description;
        if (TNewMethDialog::Execute("Create New Revision", parent, newRevisions_, method, description) != ui::mrOk) {
          cancel = true;
          return;
        }
        core::AddFieldNameValue(values, "METHOD", method);
        core::AddFieldNameValue(values, "DESCRIPT", description);
      }))
    return;
  // The name typed in the dialog is local to the callback, so it is read back from the module,
  // which now stands on the new row.
  newRevisions_.push_back(dm_->GetMethod());
  dm_->PostPendingEdits(L::blMethod);
  RefreshTabCaptions();
}

void TfrmBOM::DeleteMethod() {
  const std::string text = "If you delete this " + dm_->Level(L::blMethod).Name + ", you will lose all associated " +
                           dm_->Level(L::blStage).PluralName + ", " + dm_->Level(L::blComponent).Name + ", and " +
                           dm_->Level(L::blOutput).Name +
                           " records.\r\n\r\nAre you sure you wish to delete this Revision?";
  ui::TMessageRequest request;
  request.Caption = "Warning";
  request.Text = text;
  request.Type = ui::TMsgDlgType::mtWarning;
  request.Buttons = ui::mbYesNo;
  // No is the default button, so pressing Enter by reflex keeps the revision.
  request.DefaultButton = ui::mbNo;
  if (ui::Dialogs().MessageDlg(request) != ui::mrYes) return;
  // The row is deleted through the module directly, so the form's pending_ copy has to be reread
  // afterwards.
  dm_->DeleteRow(L::blMethod);
  pending_ = dm_->GetPendingLevels();
  RefreshTabCaptions();
  RefreshHeader();
}

void TfrmBOM::UndoMethod() {
  dm_->RevertLevel(L::blMethod, 1);
  pending_ = dm_->GetPendingLevels();
  RefreshTabCaptions();
}

// Making a revision Current saves every pending change, so any pending change is settled first.
void TfrmBOM::ChangeMethodStatus() {
  if (!StatusButtonEnabled()) return;
  if (dm_->HasPendingChanges() &&
      dm_->AskSavePending(L::blBom, "Change Status", 2) == ui::mrCancel)
    return;
  // The answer above may have changed what is pending, so the form's copy is refreshed before the
  // dialog opens.
  pending_ = dm_->GetPendingLevels();
  // Goes in as the present status and comes back as the chosen one.
  TBomMethodStatus status = dm_->GetMethodStatus();
  if (TMethStatusDialog::Execute(dxErrors, status, dm_->GetMethodKey()) != ui::mrOk) return;
  dm_->SetMethodStatus(status);
  pending_ = dm_->GetPendingLevels();
  // Whether a revision may be edited can depend on its status, so the rules are applied again at
  // once.
  ApplyReadOnlyRules();
  Grids[static_cast<size_t>(L::blMethod)]->Repaint();
  RefreshHeader();
}

// Offers the types that fit the bill's contents, then runs extra checks when the bill becomes a
// Phantom. Each refusal returns before BOM_TYPE is written, so the type stays as it was. Custom
// bills cannot be changed here.
void TfrmBOM::ChangeBomType() {
  if (!editable_ || !Loaded(L::blBom) || dm_->GetBomType() == TBomType::bmtCustom) return;
  const TBomType current = dm_->GetBomType();
  const TSetOfBomType allowed = coreui::TBomUtils::ChangeTargetTypes(CurrentShape());
  std::vector<TBomType> types;
  std::vector<std::string> names;
  int preselect = 0;
  // Walks the first five enum values by number, so reordering TBomType changes what is offered.
  for (int i = 0; i < 5; ++i) {
    const auto t = static_cast<TBomType>(i);
    if (!coreui::HasBomType(allowed, t)) continue;
    // An index into the filtered list, not the enum value. If values 0, 2 and 3 are allowed and
    // the current type is 2, preselect is 1. A current type that is not allowed leaves the first
    // entry selected.
    if (t == current) preselect = static_cast<int>(types.size());
    types.push_back(t);
    names.push_back(coreui::TBomUtils::BomTypeName(t));
  }
  const int chosen = coreui::ShowRadioListDialog("Change Bom Type", "Bom Type", names, preselect);
  // Keeps a negative or out-of-range answer from indexing types.
  if (chosen < 0 || chosen >= static_cast<int>(types.size())) return;
  const TBomType type = types[static_cast<size_t>(chosen)];
  if (type == TBomType::bmtPhantom && current != TBomType::bmtPhantom) {
    const std::string item = core::SqlStr(dm_->GetParentItemCode());
    const std::string nested =
        "You cannot change its BOM type from non-Phantom to Phantom, as this would result in a nested phantom "
        "situation.";
    // Looks downward: component lines on any revision of this item whose own bill is a Phantom.
    if (CountOf("SELECT COUNT(*) N FROM BOMDEL D JOIN BOMLIST CL ON (CL.PITEMCODE = D.CITEMCODE) WHERE D.PITEMCODE = " +
                item + " AND CL.BOM_TYPE = 'P'") > 0) {
      Warn("This item has a Phantom component on one or more revisions.\r\n\r\n" + nested);
      return;
    }
    // Looks upward: Phantom bills that use this item as a component. Both directions are needed,
    // since either would put one phantom inside another.
    if (CountOf("SELECT COUNT(*) N FROM BOMDEL D JOIN BOMMASTER M ON (M.BOMMNO = D.BOMMNO) JOIN BOMLIST L ON "
                "(L.BOMLNO = M.BOMLNO) WHERE D.CITEMCODE = " +
                item + " AND L.BOM_TYPE = 'P'") > 0) {
      Warn("This item is a component on one or more Phantom BOMs.\r\n\r\n" + nested);
      return;
    }
    struct Codes {
      const char *table, *column, *plural, *shortPlural;
    };
    // Each table is checked and confirmed separately, and one without rows for the item asks
    // nothing. Answering No, or a failed delete, ends the whole type change.
    for (const Codes &c : {Codes{"MRPSETAN_ITEM", "MRPSETAN_ITEM_ITEMCODE", "MRP Analysis Codes", "Analysis Codes"},
                           Codes{"STCYCLE_ITEM", "STCYCLE_ITEM_ITEMCODE", "Cycle Codes", "Cycle Codes"}}) {
      const std::string where = std::string(" FROM ") + c.table + " WHERE " + c.column + " = " + item;
      if (CountOf("SELECT COUNT(*) N" + where) == 0) continue;
      const std::string question = std::string("This item has been assigned to one or more ") + c.plural +
                                   ".\r\n\r\nYou have changed the BOM type from non-Phantom to Phantom, so this item "
                                   "must be removed from all " +
                                   c.shortPlural + " to which it has been assigned.\r\n\r\nOK to delete this item from all " +
                                   c.shortPlural + " now?";
      if (ui::MessageDlg(question, ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes) return;
      try {
        core::ExecSqlQuery("DELETE" + where);
      } catch (const std::exception &e) {
        ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
        return;
      }
    }
  }
  dm_->SetString(L::blBom, "BOM_TYPE", std::string(1, coreui::TBomUtils::BomTypeCode(type)));
  // The type's display text is a separate field, so it is updated alongside the code, where the
  // dataset has it, to keep the two in step.
  core::SetFieldTextIfExists(dm_->GetDataSet(L::blBom), "BOM_TYPE_DESCR", coreui::TBomUtils::BomTypeName(type));
  pending_ = dm_->GetPendingLevels();
  // The type decides which tabs are shown, so they are rebuilt after the new code is in place.
  SetTabsForType();
  RefreshHeader();
}

}  // namespace bom
