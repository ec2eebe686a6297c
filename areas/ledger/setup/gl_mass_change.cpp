/*
 * Lets a user map each existing GL account onto a standard chart of accounts, then posts the
 * result. The Conversion object holds the Existing and Standard lists; the two trees are views of
 * them, rebuilt by ShowLists after a change, with each root node's Key holding its line's index.
 * ShowCOAConversion creates the single form and calls Prepare, which must load the lists before a
 * saved session is resumed. Handlers then assign, delete, add or undo through Conversion, and
 * Update becomes available once CanUpdate agrees. The flags Posting, Posted and Abandoned decide
 * whether the form may close and whether it offers to save.
 */
#include "areas/ledger/setup/gl_mass_change.h"

#include <algorithm>

#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

constexpr const char* kSelectFirst = "Please select an account (click on it to highlight) before choosing an action.";

// Ties the wait window to a C++ scope: it is hidden on an early return or an exception too, so a
// failed load, save or post can't leave it on the screen.
class TPleaseWaitScope {
 public:
  explicit TPleaseWaitScope(const std::string& text) { coreui::ShowPleaseWait(text); }
  ~TPleaseWaitScope() { coreui::HidePleaseWait(); }
};

ui::TEdit* ReadOnlyEdit(ui::TForm* form, const std::string& name, const std::string& text, int left, int top,
                        int width) {
  auto* edit = coreui::PlaceControl<ui::TEdit>(form, form, name, left, top, width, 22);
  edit->SetText(text);
  edit->SetReadOnly(true);
  return edit;
}

// The callback is copied into the item's OnClick handler, so the caller may pass a temporary
// lambda; whatever that lambda captures must outlive the item.
ui::TMenuItem* MenuItem(ui::TComponent* owner, ui::TPopupMenu* menu, const std::string& name,
                        const std::string& caption, std::function<void()> run) {
  auto* item = new ui::TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = [run](ui::TComponent*) { run(); };
  menu->Items()->Add(item);
  return item;
}

// Returns the raw button result, because several callers must tell No from Cancel. They compare
// with ui::mrYes and ui::mrNo and treat other results as backing out.
int Answer(const std::string& text, ui::TMsgDlgButtons buttons) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, buttons);
}

}  // namespace

// ---- Add Standard Account

TfrmGLMassChgAdd::TfrmGLMassChgAdd(const TCOAExistingLine& existing, ui::TComponent* owner)
    : coreui::TVyxForm(owner) {
  // The upper rows show the existing account read-only. The new code and description start as
  // copies of it, but the type line starts unchosen, so OK is refused until the user picks one.
  SetName("frmGLMassChgAdd");
  SetCaption("Add Standard Account");
  SetBounds(0, 0, 520, 300);
  coreui::MakeLabel(this, this, "lblOld", "Existing Account", 12, 10, 200);
  edtOldAccount = ReadOnlyEdit(this, "edtOldAccount", existing.Account, 12, 30, 120);
  edtOldDesc = ReadOnlyEdit(this, "edtOldDesc", existing.Description, 140, 30, 360);
  edtOldType = ReadOnlyEdit(this, "edtOldType", existing.Type, 12, 58, 160);
  edtOldClass = ReadOnlyEdit(this, "edtOldClass", existing.Class, 180, 58, 160);
  edtOldGroup = ReadOnlyEdit(this, "edtOldGroup", existing.Group, 348, 58, 152);
  coreui::MakeLabel(this, this, "lblNew", "New Account", 12, 96, 200);
  edtNewAccount = coreui::PlaceControl<ui::TEdit>(this, this, "edtNewAccount", 12, 116, 120, 22);
  edtNewAccount->SetMaxLength(40);
  edtNewAccount->SetText(existing.Account);
  edtNewDesc = coreui::PlaceControl<ui::TEdit>(this, this, "edtNewDesc", 140, 116, 360, 22);
  edtNewDesc->SetMaxLength(50);
  edtNewDesc->SetText(existing.Description);
  edtNewType = coreui::PlaceControl<ui::TComboBox>(this, this, "edtNewType", 12, 150, 488, 22);
  edtNewType->SetStyle(ui::TComboBoxStyle::csDropDownList);  // typing is ignored: a line is chosen
  // The combo's lines are added in the order of Kinds, because edtNewTypeChange uses the chosen
  // line's index directly as an index into Kinds. Sorting or filtering one without the other would
  // pick the wrong group.
  Kinds = TCOAConversion::TypeClassGroups();
  for (const TCOATypeClassGroup& k : Kinds) edtNewType->Items().Add(k.Type + " / " + k.Class + " / " + k.Group);
  edtNewType->OnChange = [this](ui::TComponent*) { edtNewTypeChange(); };
  edtNewTypeShown = ReadOnlyEdit(this, "edtNewTypeShown", "", 12, 184, 160);
  edtNewClass = ReadOnlyEdit(this, "edtNewClass", "", 180, 184, 160);
  edtNewGroup = ReadOnlyEdit(this, "edtNewGroup", "", 348, 184, 152);
  btnOK = coreui::MakeButton(this, this, "btnOK", "OK", "", 330, 230);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 420, 230);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

TfrmGLMassChgAdd::~TfrmGLMassChgAdd() = default;

// Turns the selected combo line into Chosen and shows its three parts. Item 2 gives Kinds[2]; with
// no selection (-1) or an index past the end, Chosen becomes an empty group, which btnOKClick
// refuses because its Type is blank.
void TfrmGLMassChgAdd::edtNewTypeChange() {
  const int i = edtNewType->ItemIndex();
  Chosen = i >= 0 && i < static_cast<int>(Kinds.size()) ? Kinds[static_cast<size_t>(i)] : TCOATypeClassGroup{};
  edtNewTypeShown->SetText(Chosen.Type);
  edtNewClass->SetText(Chosen.Class);
  edtNewGroup->SetText(Chosen.Group);
}

// Reports just the first problem found, and the dialog stays open because no modal result is set.
// CheckAccount comes last, so it is called with a non-blank, trimmed code; if the caller left it
// unset, that check is skipped.
void TfrmGLMassChgAdd::btnOKClick() {
  std::string refusal;
  if (base::Trim(Chosen.Type).empty())
    refusal = "Please select the Type, Class, and Group.";
  else if (base::Trim(edtNewAccount->Text()).empty())
    refusal = "The Account Code cannot be blank.";
  else if (base::Trim(edtNewDesc->Text()).empty())
    refusal = "The Description cannot be blank.";
  else if (CheckAccount)
    refusal = CheckAccount(base::Trim(edtNewAccount->Text()));
  if (!refusal.empty()) {
    Warn(refusal);
    return;
  }
  SetModalResult(ui::mrOk);
}

// ---- The conversion screen

TfrmGLMassChange::TfrmGLMassChange(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLMassChange");
  SetCaption("COA Conversion");
  SetBounds(0, 0, 900, 680);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 70);
  pnlOld = coreui::MakePanel(this, this, "pnlOld", ui::TAlign::alTop, 300);
  pnlNew = coreui::MakePanel(this, this, "pnlNew", ui::TAlign::alClient, 0);

  // Builds a tree that fills its panel. The order of the captions fixes the column numbers, so it
  // has to agree with the oc and nc column constants and with the value arrays in ShowLists.
  auto tree = [this](ui::TWinControl* parent, const std::string& name, std::initializer_list<const char*> captions) {
    auto* list = coreui::PlaceControl<ui::TTreeList>(this, parent, name, 0, 0, 100, 100);
    list->SetAlign(ui::TAlign::alClient);
    for (const char* caption : captions) list->AddColumn(caption);
    return list;
  };
  ui::TPanel* oldButtons = coreui::MakePanel(this, pnlOld, "pnlOldButtons", ui::TAlign::alBottom, 34);
  lblOldBand = coreui::MakeLabel(this, pnlOld, "lblOldBand", "Existing Chart of Accounts", 4, 0, 300);
  lblOldBand->SetAlign(ui::TAlign::alTop);
  treeOld = tree(pnlOld, "treeOld", {"Status", "Account", "Description", "Type", "Class", "Group", "New Acct",
                                     "X-Ref Acct", "Can Delete", "GLS Unique No"});
  treeOld->HeaderSort = true;  // in code order until the user sorts by another column
  treeOld->Columns[ocUniqueNo].DisplayFormat = "0";
  btnOldUndo = coreui::MakeButton(this, oldButtons, "btnOldUndo", "Undo", "", 4, 4);
  btnOldDelete = coreui::MakeButton(this, oldButtons, "btnOldDelete", "Delete", "", 92, 4);
  btnOldAdd = coreui::MakeButton(this, oldButtons, "btnOldAdd", "Add", "", 180, 4);
  lblTotal = coreui::MakeLabel(this, oldButtons, "lblTotal", "Total:", 300, 8, 120);
  lblProcessed = coreui::MakeLabel(this, oldButtons, "lblProcessed", "Processed:", 430, 8, 140);
  pbProcessed = coreui::PlaceControl<ui::TProgressBar>(this, oldButtons, "pbProcessed", 580, 8, 300, 16);

  ui::TPanel* newButtons = coreui::MakePanel(this, pnlNew, "pnlNewButtons", ui::TAlign::alBottom, 34);
  lblNewBand = coreui::MakeLabel(this, pnlNew, "lblNewBand", "Standard Chart of Accounts", 4, 0, 300);
  lblNewBand->SetAlign(ui::TAlign::alTop);
  treeNew = tree(pnlNew, "treeNew", {"Account", "Description", "Type", "Class", "Group", "Old Account",
                                     "Old Description", "#Old", "Added?"});
  btnNewDelete = coreui::MakeButton(this, newButtons, "btnNewDelete", "Delete", "", 4, 4);

  btnOutput2 = coreui::MakeButton(this, pnlBottom, "btnOutput2", "&Output", "", 4, 8);
  btnSave = coreui::MakeButton(this, pnlBottom, "btnSave", "&Save Changes", "", 92, 8, 100);
  btnUpdate = coreui::MakeButton(this, pnlBottom, "btnUpdate", "&Update", "", 196, 8);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 800, 8);
  lblProgDesc = coreui::MakeLabel(this, pnlBottom, "lblProgDesc", "", 300, 8, 300);
  lblProgCount = coreui::MakeLabel(this, pnlBottom, "lblProgCount", "", 610, 8, 100);

  mnuOldPopup = ui::Create<ui::TPopupMenu>(this);
  mnuOldPopup->SetName("mnuOldPopup");
  // The menu items pass false for ask, so a choice from the popup acts at once, without the
  // confirmation question. The checks inside the handlers still apply.
  pmiUndo = MenuItem(this, mnuOldPopup, "pmiUndo", "Undo (Clear Current Status)", [this] { btnOldUndoClick(false); });
  pmiDelete = MenuItem(this, mnuOldPopup, "pmiDelete", "Delete (Ignore)", [this] { btnOldDeleteClick(false); });
  pmiAdd = MenuItem(this, mnuOldPopup, "pmiAdd", "Add Standard Account", [this] { btnOldAddClick(); });
  mnuOldPopup->OnPopup = [this](ui::TComponent*) { mnuOldPopupPopup(); };
  treeOld->SetPopupMenu(mnuOldPopup);
  mnuNewPopup = ui::Create<ui::TPopupMenu>(this);
  mnuNewPopup->SetName("mnuNewPopup");
  pmiNewDelete =
      MenuItem(this, mnuNewPopup, "pmiNewDelete", "Delete (cancel addition)", [this] { btnNewDeleteClick(false); });
  mnuNewPopup->OnPopup = [this](ui::TComponent*) { mnuNewPopupPopup(); };
  treeNew->SetPopupMenu(mnuNewPopup);

  btnOldUndo->OnClick = [this](ui::TComponent*) { btnOldUndoClick(); };
  btnOldDelete->OnClick = [this](ui::TComponent*) { btnOldDeleteClick(); };
  btnOldAdd->OnClick = [this](ui::TComponent*) { btnOldAddClick(); };
  btnNewDelete->OnClick = [this](ui::TComponent*) { btnNewDeleteClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnOutput2->OnClick = [this](ui::TComponent*) { btnOutput2Click(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  // Only the left button can begin a drag; other buttons, such as the one that opens the popup
  // menu, leave the drag logic alone.
  treeOld->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) treeOldMouseDown(x, y);
  };
  // Only rows dragged from the existing list are accepted; treeNewDragDrop tests the source again
  // before it acts.
  treeNew->OnDragOver = [this](ui::TComponent*, ui::TComponent* source, int, int, ui::TDragState, bool& accept) {
    accept = source == treeOld;
  };
  treeNew->OnDragDrop = [this](ui::TComponent*, ui::TComponent* source, int x, int y) {
    treeNewDragDrop(source, x, y);
  };

  tmrFocus = ui::Create<ui::TTimer>(this);
  tmrFocus->SetInterval(200);
  tmrFocus->OnTimer = [this](ui::TComponent*) { tmrFocusTimer(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // The form frees itself when it closes, so code that calls Close must not use or delete the form
  // afterwards.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  OnResize = [this](ui::TComponent*) { FormResize(); };
}

TfrmGLMassChange::~TfrmGLMassChange() = default;

// Reads the index into Conversion.Existing from the node's Key rather than from its position, so
// the result stays right however the user has sorted the tree. No node gives -1.
int TfrmGLMassChange::ExistingIndex(ui::TTreeListNode* node) const {
  return node ? node->Key.AsInteger() : -1;
}

// Child rows carry no Key of their own; they list further old accounts of the same standard line.
// A child is therefore resolved through its parent, and both give the same index into
// Conversion.Standard. No node gives -1.
int TfrmGLMassChange::StandardIndex(ui::TTreeListNode* node) const {
  if (!node) return -1;
  return (node->Parent() ? node->Parent() : node)->Key.AsInteger();
}

void TfrmGLMassChange::LoadLists() {
  lblProgDesc->SetCaption("Loading existing and standard COAs....");
  TPleaseWaitScope wait("Loading existing and standard COAs....");
  Conversion.Load();
  lblProgDesc->SetCaption("");
}

// Rebuilds both trees from Conversion. Call it after every change to the lists, since the rows are
// copies and the Keys are indices into them. A non-empty focusStandard puts the focus on the
// standard line with that account code.
void TfrmGLMassChange::ShowLists(const std::string& focusStandard) {
  // Taken before Clear, because the focused node doesn't survive it. The focus is later given to
  // the new node with the same index.
  const int oldFocus = ExistingIndex(treeOld->FocusedNode());
  treeOld->Clear();
  for (size_t i = 0; i < Conversion.Existing.size(); ++i) {
    const TCOAExistingLine& l = Conversion.Existing[i];
    ui::TTreeListNode* node = treeOld->AddRoot();
    node->Key = base::Variant(static_cast<int>(i));
    // One text for each column ahead of ocUniqueNo, in the caption order of treeOld. A column
    // inserted there needs a value here at the same place.
    const std::string values[] = {l.Status, l.Account, l.Description, l.Type, l.Class, l.Group, l.NewAcct,
                                  l.XRef, l.CanDelete ? "Yes" : ""};
    for (int c = 0; c < ocUniqueNo; ++c) node->SetValue(c, values[c]);
    node->SetValue(ocUniqueNo, l.UniqueNo);  // sorts as a number
    if (!l.Status.empty()) node->Color = ui::cl3DLight;
    if (static_cast<int>(i) == oldFocus) treeOld->SetFocusedNode(node);
  }
  treeOld->SortNodes();  // the user's sort survives the refill
  treeNew->Clear();
  for (size_t i = 0; i < Conversion.Standard.size(); ++i) {
    const TCOAStandardLine& l = Conversion.Standard[i];
    ui::TTreeListNode* node = treeNew->AddRoot();
    node->Key = base::Variant(static_cast<int>(i));
    // The first old account shares the root row with its standard account; an empty one keeps
    // those two cells blank when nothing is assigned. With three old accounts, the root shows the
    // first and two child rows show the second and third.
    const TCOAOldAccount first = l.Olds.empty() ? TCOAOldAccount{} : l.Olds.front();
    const std::string values[] = {l.Account, l.Description, l.Type, l.Class, l.Group, first.Account,
                                  first.Description, std::to_string(l.OldCount()), l.Added ? "Yes" : ""};
    for (int c = 0; c < 9; ++c) node->SetValue(c, values[c]);
    for (size_t o = 1; o < l.Olds.size(); ++o) {
      ui::TTreeListNode* child = node->AddChild();
      child->SetValue(ncOldAccount, l.Olds[o].Account);
      child->SetValue(ncOldDescription, l.Olds[o].Description);
    }
    if (l.Olds.size() > 1) node->Expand();
    if (!focusStandard.empty() && l.Account == focusStandard) treeNew->SetFocusedNode(node);
  }
  ShowCounters();
}

void TfrmGLMassChange::ShowCounters() {
  lblTotal->SetCaption("Total: " + std::to_string(Conversion.Total()));
  lblProcessed->SetCaption("Processed: " + std::to_string(Conversion.Processed()));
  // The maximum is kept at 1 or more, so that an empty existing chart still gives the bar a valid
  // range, 0 of 1.
  pbProcessed->SetMax(std::max(1, Conversion.Total()));
  pbProcessed->SetPosition(Conversion.Processed());
  UpdateUpdateButton();
}

// Both conditions matter: the lists may be ready to post while a post is already running, and a
// second one must not start then.
void TfrmGLMassChange::UpdateUpdateButton() { btnUpdate->SetEnabled(!Posting && Conversion.CanUpdate()); }

// Asks about a saved session, loads the lists and fills the screen. Returns false when the user
// backs out of either question; the caller must then close the form instead of showing it.
// Abandoned is set first, so that closing doesn't ask about saving.
bool TfrmGLMassChange::Prepare() {
  bool resume = false;
  try {
    if (TCOAConversion::SessionSaved()) {
      const int answer = Answer(
          "Some work on the COA Conversion has previously been done and then saved.\r\rWould you like to resume the "
          "existing work at the point where it was previously saved?",
          ui::mbYesNoCancel);
      if (answer == ui::mrYes) {
        resume = true;
      } else if (answer == ui::mrNo) {
        // Discarding saved work needs a second Yes. Both No and Cancel here abandon the whole
        // screen rather than return to the first question.
        if (Answer("Please confirm:  You wish to start a fresh COA conversion session.\r\rYour previously saved COA "
                   "conversion session will be discarded.\r\rIs this correct?",
                   ui::mbYesNoCancel) != ui::mrYes) {
          Abandoned = true;
          return false;
        }
      } else {
        Abandoned = true;
        return false;
      }
    }
  } catch (const std::exception& e) {
    // An error while looking for the saved session is raised again as EVyxError with a line of
    // context. Loading and resuming happen outside this try, so their errors pass through
    // unchanged.
    throw core::EVyxError(std::string("An unexpected error occurred while analyzing previously saved session:\r\n") +
                          e.what());
  }
  LoadLists();
  if (resume) {
    lblProgDesc->SetCaption("Loading previously saved session....");
    TPleaseWaitScope wait("Loading previously saved session....");
    // Must follow LoadLists: the saved work is applied to lists that are already loaded.
    Conversion.ResumeSession();
    lblProgDesc->SetCaption("");
  }
  ShowLists();
  // With no existing accounts there is nothing to map or save, so those actions and both menus are
  // switched off. Update isn't touched here; ShowLists has already set it from CanUpdate.
  if (Conversion.Existing.empty()) {
    for (ui::TButton* b : {btnOldUndo, btnOldDelete, btnOldAdd, btnNewDelete, btnSave}) b->SetEnabled(false);
    treeOld->SetPopupMenu(nullptr);
    treeNew->SetPopupMenu(nullptr);
  }
  tmrFocus->SetEnabled(true);
  return true;
}

// Returns the index of the focused existing line, or -1 after an optional warning. Callers must
// test for a negative result before indexing Existing.
int TfrmGLMassChange::FocusedExisting(bool warn) {
  const int index = ExistingIndex(treeOld->FocusedNode());
  if (index < 0 && warn) Warn(kSelectFirst);
  return index;
}

void TfrmGLMassChange::treeOldMouseDown(int x, int y) {
  ui::TTreeListNode* node = treeOld->GetNodeAt(x, y);
  const int index = ExistingIndex(node);
  // A line that already has a status can't be dragged; it has to be undone first. A click on empty
  // space gives -1 and is ignored as well.
  if (index < 0 || !Conversion.Existing[static_cast<size_t>(index)].Status.empty()) return;
  const TCOAExistingLine& line = Conversion.Existing[static_cast<size_t>(index)];
  // For account 1000, description Cash and type Asset this gives "1000 Cash (Asset)".
  DragText = base::Trim(line.Account) + " " + line.Description + " (" + line.Type + ")";
  treeOld->BeginDrag();
}

void TfrmGLMassChange::treeNewDragDrop(ui::TComponent* source, int x, int y) {
  if (source != treeOld) return;
  ui::TTreeListNode* target = treeNew->GetNodeAt(x, y);
  const int existing = ExistingIndex(treeOld->FocusedNode());
  const int standard = StandardIndex(target);
  // Also guards the next call: StandardIndex gives -1 for a null node, so target can be
  // dereferenced once standard is known to be 0 or more.
  if (existing < 0 || standard < 0) return;
  // The last argument tells Assign whether the drop landed on a child row, that is, on one of the
  // further old accounts, rather than on the standard line itself. A non-empty result is the
  // reason for refusal, and the trees are then left as they were.
  const std::string refusal = Conversion.Assign(existing, standard, target->Parent() != nullptr);
  if (!refusal.empty()) {
    ui::Application().Beep();
    Warn(refusal);
    return;
  }
  ShowLists(Conversion.Standard[static_cast<size_t>(standard)].Account);
}

void TfrmGLMassChange::btnOldUndoClick(bool ask) {
  const int index = FocusedExisting(true);
  if (index < 0) return;
  const TCOAExistingLine& line = Conversion.Existing[static_cast<size_t>(index)];
  if (line.Status.empty()) {
    Warn(TCOAConversion::Heading(line.Account) + "Account does not yet have a status - nothing to undo.");
    return;
  }
  if (ask && !Ask(TCOAConversion::Heading(line.Account) + "Clear the \"" + line.Status + "\" status of this account?"))
    return;
  Conversion.Undo(index);
  ShowLists();
}

// Repeats the conditions that the popup menu applies when enabling its item, because the button is
// enabled by focus alone. The status is tested first, so a line already processed gets that
// message even if it could not be deleted anyway.
void TfrmGLMassChange::btnOldDeleteClick(bool ask) {
  const int index = FocusedExisting(true);
  if (index < 0) return;
  const TCOAExistingLine& line = Conversion.Existing[static_cast<size_t>(index)];
  if (!line.Status.empty()) {
    Warn(TCOAConversion::StatusRefusal(line, "delete"));
    return;
  }
  if (!line.CanDelete) {
    Warn(TCOAConversion::Heading(line.Account) +
         "Account cannot be deleted - it has transactions or is otherwise in use.");
    return;
  }
  if (ask && !Ask(TCOAConversion::Heading(line.Account) + "Delete this account?")) return;
  Conversion.MarkDeleted(index);
  ShowLists();
}

void TfrmGLMassChange::btnOldAddClick() {
  const int index = FocusedExisting(true);
  if (index < 0) return;
  // A copy rather than a reference, so the line's data doesn't depend on the Existing list while
  // the dialog is open.
  const TCOAExistingLine line = Conversion.Existing[static_cast<size_t>(index)];
  if (!line.Status.empty()) {
    Warn(TCOAConversion::StatusRefusal(line, "add"));
    return;
  }
  ui::TOwned<TfrmGLMassChgAdd> dialog(ui::Create<TfrmGLMassChgAdd>(line, nullptr));
  // Runs when the user presses OK, while the dialog is still open, so a code already in the
  // standard list can be corrected without retyping the rest. This also catches the pre-filled
  // code if the user leaves it unchanged and the standard list has it.
  dialog->CheckAccount = [this](const std::string& account) -> std::string {
    return Conversion.FindStandard(account) >= 0 ? "This account is already in the new chart of accounts." : "";
  };
  if (dialog->ShowModal() != ui::mrOk) return;
  // Trimmed in the same way as the code given to CheckAccount, so the code that was tested is the
  // one added and then used to find the new row.
  const std::string code = base::Trim(dialog->edtNewAccount->Text());
  const std::string refusal = Conversion.Add(index, code, dialog->edtNewDesc->Text(), dialog->Chosen);
  if (!refusal.empty()) {
    Warn(refusal);
    return;
  }
  ShowLists(code);
}

// Works from a child row too, since StandardIndex goes up to the parent. Lines that belong to the
// standard chart itself are refused; only those with Added set can be taken out again.
void TfrmGLMassChange::btnNewDeleteClick(bool ask) {
  const int index = StandardIndex(treeNew->FocusedNode());
  if (index < 0) {
    Warn(kSelectFirst);
    return;
  }
  const TCOAStandardLine& line = Conversion.Standard[static_cast<size_t>(index)];
  if (!line.Added) {
    Warn(TCOAConversion::Heading(line.Account) + "Only accounts that have been ADDED to the standard COA may be deleted.");
    return;
  }
  if (ask && !Ask(TCOAConversion::Heading(line.Account) + "Delete this account (cancel adding it to standard COA)?"))
    return;
  Conversion.CancelAdded(index);
  ShowLists();
}

// Runs each time the menu opens, so the items match the focused line. Without a focused line all
// three are disabled. With a status, only Undo is available and its caption names that status;
// without one, Add is available, and Delete too if CanDelete is set.
void TfrmGLMassChange::mnuOldPopupPopup() {
  const int index = ExistingIndex(treeOld->FocusedNode());
  const TCOAExistingLine* line = index >= 0 ? &Conversion.Existing[static_cast<size_t>(index)] : nullptr;
  const bool status = line && !line->Status.empty();
  pmiUndo->SetCaption(status ? "Undo \"" + line->Status + "\" Status" : "Undo (Clear Status)");
  pmiUndo->SetEnabled(status);
  pmiDelete->SetEnabled(line && !status && line->CanDelete);
  pmiAdd->SetEnabled(line && !status);
}

void TfrmGLMassChange::mnuNewPopupPopup() {
  const int index = StandardIndex(treeNew->FocusedNode());
  pmiNewDelete->SetEnabled(index >= 0 && Conversion.Standard[static_cast<size_t>(index)].Added);
}

void TfrmGLMassChange::SaveSession() {
  lblProgDesc->SetCaption("Saving session....");
  TPleaseWaitScope wait("Saving session....");
  Conversion.SaveSession();
  lblProgDesc->SetCaption("");
}

void TfrmGLMassChange::btnSaveClick() {
  SaveSession();
  Inform("Your changes have been saved.");
}

int TfrmGLMassChange::OtherUsers() { return OtherAttachedPrograms(ConnectionCount); }

void TfrmGLMassChange::btnUpdateClick() {
  if (!Conversion.CanUpdate()) return;
  // Counted before the confirmation question: any other connection stops the update, and nothing
  // has been changed on the screen at that point.
  const int others = OtherUsers();
  if (others > 0) {
    Warn("There are " + std::to_string(others) + " other user(s) connected to the database.\rAll other users must "
         "exit Vyx before the COA conversion can be posted.");
    return;
  }
  const std::string question =
      Conversion.Existing.empty()
          ? "OK to implement the standard Chart of Accounts now?"
          : "All accounts in the existing COA have been assigned a status.\r\rOK to convert the Chart of Accounts now?";
  if (Answer(question, ui::mbYes | ui::mbCancel) != ui::mrYes) return;
  // Set before the controls are disabled and cleared on both ways out. While it is set,
  // FormCloseQuery refuses to close the form and UpdateUpdateButton keeps Update disabled.
  Posting = true;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{pnlOld, pnlNew, btnUpdate, btnClose, btnOutput2, btnSave})
    c->SetEnabled(false);
  Conversion.OnStep = [this](const std::string& text) {
    lblProgDesc->SetCaption(text);
    lblProgCount->SetCaption("0");
  };
  Conversion.OnCount = [this](long long n) { lblProgCount->SetCaption(std::to_string(n)); };
  try {
    TPleaseWaitScope wait("Creating new COA....");
    Conversion.Post();
  } catch (...) {
    // Cleared before ShowLists, which ends in UpdateUpdateButton; with the flag still set, Update
    // would stay disabled after a failure. That is also why btnUpdate is absent from the list of
    // controls enabled below.
    Posting = false;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{pnlOld, pnlNew, btnClose, btnOutput2}) c->SetEnabled(true);
    // Follows the rule set in Prepare: Save stays off when there are no existing accounts.
    btnSave->SetEnabled(!Conversion.Existing.empty());
    ShowLists();
    if (treeOld->CanFocus()) treeOld->SetFocus();
    // The original exception goes on to the caller once the screen is usable again, so the user
    // still learns why the post failed.
    throw;
  }
  // Both flags must be set before Close: Posting would veto it, and without Posted the user would
  // be asked to save a session that has just been posted.
  Posting = false;
  Posted = true;
  Inform("The COA conversion has been successfully posted.");
  Close();
}

void TfrmGLMassChange::btnOutput2Click() {
  auto* outputer = ui::Create<coreui::TFormOutputer>(this);
  outputer->DefaultTitle = "COAConversion";
  outputer->AddGrid(treeOld);
  outputer->AddGrid(treeNew);
  outputer->ShowMenuFor(btnOutput2, {treeOld, treeNew});
}

void TfrmGLMassChange::tmrFocusTimer() {
  auto within = [](ui::TControl* focus, std::initializer_list<ui::TControl*> controls) {
    for (ui::TControl* c : controls)
      if (focus == c) return true;
    return false;
  };
  ui::TControl* focus = ActiveControl();
  // Each list counts as focused while one of its own buttons has the focus. Otherwise, moving from
  // the tree to Undo would disable that button before it could be used.
  const bool oldFocused = within(focus, {treeOld, btnOldUndo, btnOldDelete, btnOldAdd});
  const bool newFocused = within(focus, {treeNew, btnNewDelete});
  // The focused list's band reads lime on the workspace colour, so a person sees which list the buttons act on.
  auto mark = [](ui::TTreeList* list, ui::TLabel* band, bool focused) {
    list->SetColor(focused ? ui::clInfoBk : ui::clWindow);
    band->Transparent = !focused;
    band->SetColor(focused ? ui::clAppWorkSpace : ui::clBtnFace);
    band->SetFontColor(focused ? ui::clLime : ui::clWindowText);
  };
  mark(treeOld, lblOldBand, oldFocused);
  mark(treeNew, lblNewBand, newFocused);
  // Output prints the existing list while it has the focus, else the standard one.
  btnOutput2->SetHint(treeOld->Focused() ? "Output the Existing COA" : "Output Standard COA");
  btnOutput2->ShowHint = true;
  // The buttons that Prepare disabled for an empty chart must stay disabled, and nothing may be
  // enabled during a post. Beyond that, focus alone decides here; the click handlers check the
  // line itself.
  if (Conversion.Existing.empty() || Posting) return;
  for (ui::TButton* b : {btnOldUndo, btnOldDelete, btnOldAdd}) b->SetEnabled(oldFocused);
  btnNewDelete->SetEnabled(newFocused);
}

// A running post blocks closing. A session that was abandoned, posted or has no existing accounts
// closes without a question. Otherwise Yes saves and closes, No closes without saving, and
// anything else keeps the form open.
void TfrmGLMassChange::FormCloseQuery(bool& canClose) {
  if (Posting) {
    canClose = false;
    return;
  }
  if (Abandoned || Posted || Conversion.Existing.empty()) return;
  const int answer = Answer("Save any changes made during this session?", ui::mbYesNoCancel);
  if (answer == ui::mrYes)
    SaveSession();
  else if (answer != ui::mrNo)
    canClose = false;
}

// Gives the upper list about half the height, and pnlNew takes what remains. With a client height
// of 650 and a button height of 25, half is (650 - 25 - 10) / 2 = 307. In a very small window the
// result may be 0 or less, and the old height is kept.
void TfrmGLMassChange::FormResize() {
  const int half = (ClientHeight() - btnClose->Height() - 10) / 2;
  if (half > 0) pnlOld->SetHeight(half);
}

// Brings an open screen to the front instead of creating a second one, and refuses if GLSETUP
// already marks the chart as converted.
void ShowCOAConversion() {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmGLMassChange>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  if (base::Trim(core::RoutineFirstText("select COA_CONVERTED from GLSETUP")) == "T") {
    Inform("The COA has previously been converted.\rYou may only convert the COA once.");
    return;
  }
  Inform("Be aware that the COA Conversion will alter the appearance of past \rfinancial statements and possibly "
         "their financial results, especially if you \rchange any Account Types.\r\rBefore you convert your Chart of "
         "Accounts, we advise that you consult with your CPA \rto verify that the conversion is not in conflict with "
         "acceptable accounting practices.");
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmGLMassChange>();
  // The form is prepared before it is shown, so a user who backs out never sees an empty screen.
  // Close also frees the form, hence the immediate return.
  if (!form->Prepare()) {
    form->Close();
    return;
  }
  // Show isn't modal, so this function returns while the screen stays open; the form's own OnClose
  // handler ends its life.
  form->Show();
  if (form->Conversion.Existing.empty())
    Inform("There are no GL accounts in the existing COA.\r\rTo implement the standard COA, simply click the COA "
           "Conversion screen's Update button.");
}

}  // namespace ledger
