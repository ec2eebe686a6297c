/*
 * Builds a small modal dialog that offers the rows of POTYPES and, when numbering, also settles
 * the PO number. Both static entry points go through Run, which creates the form, sets it up and
 * shows it; the caller then reads the outcome from the form and frees it. In Numbering mode the
 * choice travels through the shared SelectedPOType and SelectedPONumber, while TypeOnly mode
 * leaves those alone and hands the type back in a record. The mode, the chosen row's AUTONUM and
 * its prefix decide whether a number is typed, drawn or left as it was.
 */
#include "areas/purchasing/setup/po_type_dialog.h"

#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/purchasing/po_selection.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

// The range test must come before the cast: cut down to a char, U+0122 would become 0x22, the
// double quote, and be refused by mistake.
bool IsQuoteLikeKey(char32_t key) {
  return key < 128 && core::TVyxUtils::GetQuoteChars().find(static_cast<char>(key)) != std::string::npos;
}

bool RefuseQuoteLikeKey(char32_t& key) {
  if (!IsQuoteLikeKey(key)) return false;
  key = 0;
  ui::Beep();
  return true;
}

TfrmSelectPOType::TfrmSelectPOType(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSelectPOType");
  SetCaption("PO Type Selection");
  SetBounds(0, 0, 340, 170);
  SetPosition(ui::TPosition::poMainFormCenter);
  lblSupplier = coreui::MakeLabel(this, this, "lblSupplier", "Supplier", 12, 14, 80);
  lblSupplierName = coreui::MakeLabel(this, this, "lblSupplierName", "", 100, 14, 220);
  lblPOType = coreui::MakeLabel(this, this, "lblPOType", "PO Type", 12, 46, 80);
  cboPOType = ui::Create<ui::TComboBox>(this);
  cboPOType->SetName("cboPOType");
  cboPOType->SetParent(this);
  cboPOType->SetBounds(100, 42, 200, 24);
  cboPOType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cboPOType->OnChange = [this](ui::TComponent*) { TypeChanged(); };
  cboPOType->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key == U'\r') {
      key = 0;
      btnOKClick();
    }
  };
  lblPONumber = coreui::MakeLabel(this, this, "lblPONumber", "PO Number", 12, 78, 80);
  edtPONumber = ui::Create<ui::TEdit>(this);
  edtPONumber->SetName("edtPONumber");
  edtPONumber->SetParent(this);
  edtPONumber->SetBounds(100, 74, 200, 24);
  // This limits the typed part alone; the prefix is added later, so btnOKClick has to measure the
  // whole number again.
  edtPONumber->SetMaxLength(10);
  edtPONumber->OnKeyPress = [](ui::TComponent*, char32_t& key) { RefuseQuoteLikeKey(key); };
  btnOK = coreui::MakeButton(this, this, "btnOK", "&Ok", "", 124, 110);
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };

  DefaultType = core::RoutineFirstText("SELECT DEFPOTYPE FROM SETUP");
  if (DefaultType.empty()) DefaultType = "PO";
  auto rows = core::OpenRoutineQuery("SELECT POTYPE, TYPEPREFIX, AUTONUM FROM POTYPES ORDER BY POTYPE");
  // Stays 0 when no row matches the default, so the first type in POTYPE order is preselected.
  int start = 0;
  for (; !rows->Eof(); rows->Next()) {
    // Types and the combo items are filled in step, because SelectedRow uses the combo's index
    // directly as an index into Types.
    Types.push_back({rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString()});
    cboPOType->Items().Add(Types.back().POType);
    if (base::SameText(base::Trim(Types.back().POType), base::Trim(DefaultType)))
      start = static_cast<int>(Types.size()) - 1;
  }
  if (!Types.empty()) cboPOType->SetItemIndex(start);
}

// Null when nothing is selected, as with an empty POTYPES. The pointer refers into Types, so it
// holds only while that vector is unchanged.
const TPOTypeRow* TfrmSelectPOType::SelectedRow() const {
  const int i = cboPOType->ItemIndex();
  return i >= 0 && i < static_cast<int>(Types.size()) ? &Types[i] : nullptr;
}

void TfrmSelectPOType::Setup(TMode mode, const std::string& supplier, bool drawNumber) {
  Mode = mode;
  DrawNumber = drawNumber;
  lblSupplier->SetVisible(!supplier.empty());
  lblSupplierName->SetVisible(!supplier.empty());
  lblSupplierName->SetCaption(supplier);
  // Called last because what it shows depends on the Mode set above.
  TypeChanged();
}

void TfrmSelectPOType::TypeChanged() {
  const TPOTypeRow* row = SelectedRow();
  // Any AUTONUM other than "T", blank included, means the number is typed by hand.
  const bool manual = Mode == TMode::Numbering && row && row->AutoNum != "T";
  lblPONumber->SetVisible(manual);
  edtPONumber->SetVisible(manual);
  // A number typed for one type is not carried over to another, whose prefix may differ.
  if (manual) edtPONumber->SetText({});
}

// Each early return leaves the modal result unset, so the dialog stays open for another try.
void TfrmSelectPOType::btnOKClick() {
  const TPOTypeRow* row = SelectedRow();
  if (!row) return;
  if (Mode == TMode::Numbering) {
    const std::string prefix = base::Trim(row->Prefix);
    if (row->AutoNum == "T") {
      // Without DrawNumber the type alone is passed on and SelectedPONumber keeps its earlier
      // value.
      if (DrawNumber) core::SelectedPONumber() = core::TDBUtils::NextPONoWithPrefix(prefix);
      core::SelectedPOType() = row->POType;
    } else {
      const std::string entry = base::Trim(edtPONumber->Text());
      if (entry.empty()) return;
      const std::string number = prefix + entry;
      core::SelectedPONumber() = number;
      core::SelectedPOType() = row->POType;
      // Prefix and entry count together: "PO" with "123456789" makes 11 and is refused.
      if (number.size() > 10) {
        ui::MessageDlg("The new PO No. (" + number + ") has more than 10 " + "characters.", ui::TMsgDlgType::mtError,
                       ui::mbOK);
        return;
      }
      if (core::PurchaseOrderExists(number)) {
        ui::MessageDlg("The new PO No. (" + number + ") already exists", ui::TMsgDlgType::mtError, ui::mbOK);
        return;
      }
    }
  }
  Accepted = true;
  ChosenType = row->POType;
  SetModalResult(ui::mrOk);
}

// Returns once the dialog has closed, with the form still alive so that its fields can be read;
// the caller must Free it.
TfrmSelectPOType* TfrmSelectPOType::Run(TMode mode, const std::string& supplier, bool drawNumber) {
  auto* form = ui::Create<TfrmSelectPOType>(nullptr);
  form->Setup(mode, supplier, drawNumber);
  form->ShowModal();
  return form;
}

bool TfrmSelectPOType::SelectPONumber(const std::string& supplier, bool drawNumber) {
  TfrmSelectPOType* form = Run(TMode::Numbering, supplier, drawNumber);
  const bool ok = form->Accepted;
  form->Free();
  return ok;
}

TMRPPOTypeSelRec TfrmSelectPOType::SelectPOTypeOnly() {
  TfrmSelectPOType* form = Run(TMode::TypeOnly, {}, false);
  // Starts out as cancelled, so closing the dialog without OK needs no branch of its own.
  TMRPPOTypeSelRec result;
  if (form->Accepted) result = {false, form->ChosenType};
  form->Free();
  return result;
}

}  // namespace purchasing
