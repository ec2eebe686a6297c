/*
 * Lists the lines of opened and printed purchase orders that still have something to receive and
 * lets the user change their expected dates. LoadLines reads a page into memPO_ and marks its rows
 * from the supply allocation, which the constructor has already run. A posted edit goes through
 * AfterPost: the date is written, the item is allocated again and RefreshItemRows updates the rows
 * concerned. The Loading flag ties this together: while it is up, changes made by the program to
 * controls and rows start neither another load nor a database update.
 */
#include "areas/mrp/schedule/po_schedule.h"

#include <cmath>

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_controls.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/job_schedule.h"
#include "areas/mrp/schedule/supply_tree.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

using db::TFieldType;

constexpr const char* kPendingQuestion =
    "You currently have pending PO Scheduling changes.\r\nDo you want to save your changes?";

// Whole days from one date to the next, times of day left out.
int DaysBetween(base::TDateTime from, base::TDateTime to) {
  // Both ends are cut to their day before subtracting, so 23:00 on the 10th to 01:00 on the 11th
  // is 1 day although two hours pass. The result is negative when the second date is the earlier
  // one.
  return static_cast<int>(std::floor(base::DateOf(to).value) - std::floor(base::DateOf(from).value));
}

// The three conditions split the lines without overlap: stock by type, then the others by whether
// they carry a job number. The coalesce calls put a null type with the non-stock lines and treat a
// null job like an empty one. SelectLineTypeOfFilter makes the same choice in code, so the two
// have to change together.
std::string LineTypeWhere(TfrmPOScheduling::TLineType type) {
  switch (type) {
    case TfrmPOScheduling::ltStock: return " and PD.TYPES = 'Stock'";
    case TfrmPOScheduling::ltSubcontract:
      return " and coalesce(PD.JOBNO, '') <> '' and coalesce(PD.TYPES, '') <> 'Stock'";
    default: return " and coalesce(PD.JOBNO, '') = '' and coalesce(PD.TYPES, '') <> 'Stock'";
  }
}

}  // namespace

TfrmPOContactDetails::TfrmPOContactDetails(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPOContactDetails");
  SetCaption("Contact Details");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetBounds(0, 0, 300, 160);
  coreui::MakeLabel(this, this, "lblTitle", "Contact Details", 8, 4, 200);
  int top = 26;
  // Each entry holds the address of an edit member, so the loop can create the control and store
  // it in one go. The label name comes from the edit name without its first three letters:
  // edtPhone gives lblPhone.
  for (auto [edit, name, caption] : {std::tuple{&edtPONo, "edtPONo", "PO No"},
                                     std::tuple{&edtSupplier, "edtSupplier", "Supplier"},
                                     std::tuple{&edtContact, "edtContact", "Contact"},
                                     std::tuple{&edtPhone, "edtPhone", "Phone"},
                                     std::tuple{&edtEmail, "edtEmail", "Email"}}) {
    coreui::MakeLabel(this, this, std::string("lbl") + (name + 3), caption, 8, top + 3, 60);
    *edit = ReadOnlyEdit(this, this, name, 72, top, 220);
    top += 26;
  }
  // The pop-up closes itself as soon as another window becomes active, and closing frees it. The
  // focus goes back to the grid if there still is one that can take it; the screen's destructor
  // clears Grid for that reason.
  OnDeactivate = [this](ui::TComponent*) { Close(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    action = ui::TCloseAction::caFree;
    if (Grid && Grid->CanFocus()) Grid->SetFocus();
  };
}

TfrmPOScheduling::TfrmPOScheduling(ui::TComponent* owner)
    : coreui::TVyxForm(owner), alloc_(std::make_unique<TSupplyAlloc>()) {
  SetName("frmPOScheduling");
  SetCaption("PO Schedule");
  SetBounds(0, 0, 1200, 640);
  auto* supplier = shell::PlaceControl<ui::TGroupBox>(this, this, "grpSupplier", 8, 4, 220, 48);
  supplier->SetCaption(" Supplier ");
  edtSupplier = shell::PlaceControl<ui::TButtonEdit>(this, supplier, "edtSupplier", 8, 18, 200, 22);
  edtSupplier->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear", -1});
  auto* lineType = shell::PlaceControl<ui::TGroupBox>(this, this, "grpLineType", 236, 4, 420, 48);
  lineType->SetCaption(" Line Type ");
  rbStock = shell::PlaceControl<ui::TRadioButton>(this, lineType, "rbStock", 8, 18, 90, 20);
  rbStock->SetCaption("Stock Items");
  rbSubcontract = shell::PlaceControl<ui::TRadioButton>(this, lineType, "rbSubcontract", 104, 18, 90, 20);
  rbSubcontract->SetCaption("Subcontract");
  rbDescriptors = shell::PlaceControl<ui::TRadioButton>(this, lineType, "rbDescriptors", 200, 18, 90, 20);
  rbDescriptors->SetCaption("Descriptors");
  chkDaysPastReq = shell::PlaceControl<ui::TCheckBox>(this, lineType, "chkDaysPastReq", 300, 18, 110, 20);
  chkDaysPastReq->SetCaption("Days Past Req");
  // Checked before the click handlers are attached just below, so that this first choice does not
  // start FilterChanged while the grid and the supplier lookup do not exist yet.
  rbStock->SetChecked(true);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbStock, rbSubcontract, rbDescriptors, chkDaysPastReq})
    c->OnClick = [this](ui::TComponent*) { FilterChanged(); };
  pnlPOLineFilter = shell::PlaceControl<ui::TPanel>(this, this, "pnlPOLineFilter", 664, 16, 340, 26);
  chkPOLineFilter = shell::PlaceControl<ui::TCheckBox>(this, pnlPOLineFilter, "chkPOLineFilter", 4, 3, 330, 20);
  // A click by the user drops the single-line filter and loads the first page of the line type
  // that is set at that moment. ApplyLayout ticks this box itself during a load, which the Loading
  // test keeps from clearing the filter again.
  chkPOLineFilter->OnClick = [this](ui::TComponent*) {
    if (Loading) return;
    POLineFilter = 0;
    Paging.Page = 1;
    LoadGrid(true);
  };
  pnlPOLineFilter->SetVisible(false);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 1024, 4, 80);
  btnCancel->OnClick = [this](ui::TComponent*) { CancelClick(); };
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 1024, 32, 80);
  btnSave->OnClick = [this](ui::TComponent*) { SaveClick(); };
  btnLinks = coreui::MakeButton(this, this, "btnLinks", "&Links", "Where Used Inquiry", 1110, 32, 80);
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "&Output", "Output Grid", 1110, 60, 80);
  btnOutput->OnClick = [this](ui::TComponent*) {
    OutputVisibleColumns(*grdPOs, Caption(), {"dependencies", "StockStatus_IMG", "RecId", "DemandDate", "DAYSEARLY"});
  };
  btnClose = CloseButton(this, "Cl&ose", 1110);
  popLinks = ui::Create<ui::TPopupMenu>(this);
  miPurchaseOrders = popLinks->Items()->AddItem("Purchase Orders", [this](ui::TComponent*) { OpenPurchaseOrders(); },
                                                "miPurchaseOrders", this);
  miPOReceipts = popLinks->Items()->AddItem(
      "PO Receipts",
      [this](ui::TComponent*) {
        if (memPO_.IsEmpty()) return;
        coreui::TVyxFormLinker::ShowPOReceipts(memPO_.FieldByName("PONUM").AsString(),
                                                base::FloatToStr(memPO_.FieldByName("UNIQU_").AsFloat()));
      },
      "miPOReceipts", this);
  miMRPSettings = popLinks->Items()->AddItem(
      "MRP Settings",
      [this](ui::TComponent*) {
        // A settings window that is already open is just brought forward and keeps what it shows;
        // the item of the current row is passed only when a new one is opened.
        if (TfrmMRPSetup* open = TfrmMRPSetup::Instance()) {
          coreui::RestoreAndBringToFront(open);
          return;
        }
        if (!memPO_.IsEmpty()) TfrmMRPSetup::ShowSettings(3, memPO_.FieldByName("REFERENCE").AsString());
      },
      "miMRPSettings", this);
  miJobSchedule = popLinks->Items()->AddItem(
      "Job Schedule",
      [this](ui::TComponent*) {
        if (memPO_.IsEmpty()) return;
        try {
          TfrmRescheduleJobs::ShowJobSchedule(memPO_.FieldByName("JOBNO").AsString());
        } catch (const std::exception& e) {
          core::ShowErrorBox(e.what());
        }
      },
      "miJobSchedule", this);
  // The entries depend on the current row and the user's menu, so they are worked out again right
  // before the menu drops down.
  btnLinks->OnClick = [this](ui::TComponent*) {
    UpdateLinks();
    coreui::PopupMenuBelowControl(btnLinks, popLinks);
  };
  sbStatus = shell::PlaceControl<ui::TStatusBar>(this, this, "sbStatus", 0, 620, 1200, 20);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  coreui::PlacePagePanel(*this, bottom, "< Prev", "Next >");
  sbStatus->AddPanel("PO No: ", 200);
  sbStatus->AddPanel("Supplier: ", 400);

  dsPO.SetDataSet(&memPO_);
  grdPOs = ReadOnlyGrid(this, "grdPOs", dsPO, 92, "UNIQU_");
  // The height given up here leaves room below the grid for the page panel (40) and the status bar
  // (20).
  grdPOs->SetHeight(grdPOs->Height() - 64);
  // The fields without a caption are carried for the code: UNIQU_ identifies the line for updates
  // and for finding a row again, LINE goes into the dependency search, and the contact fields fill
  // the pop-up.
  DefineRows(memPO_, *grdPOs,
             {{"PONUM", "PO No", TFieldType::ftString, 20},
              {"REFERENCE", "Item ID", TFieldType::ftString, 30},
              {"DESCRIPT", "Description", TFieldType::ftString, 100},
              {"JOBNO", "Subcon Job", TFieldType::ftString, 10},
              {"STAGE", "Sequence", TFieldType::ftString, 10},
              {"QTY", "PO Qty", TFieldType::ftFloat, 0},
              {"UNIT", "UM", TFieldType::ftString, 10},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"PODETL_DUEDATE", "Due Date", TFieldType::ftDate, 0},
              {"DAYSLATE", "Days Past Due", TFieldType::ftInteger, 0},
              {"PODETL_EXPDATE", "Expected", TFieldType::ftDate, 0},
              {"PODETL_REQDATE", "Required", TFieldType::ftDate, 0},
              {"DAYSPASTREQ", "Days Past Req", TFieldType::ftInteger, 0},
              {"DEPENDENCIES", "Dependencies", TFieldType::ftInteger, 0},
              {"StockStatus_IMG", "Stock Status", TFieldType::ftSmallint, 0},
              {"SUPPNAME", "Supplier", TFieldType::ftString, 50},
              {"MRPBATCH_ID", "MRP Session", TFieldType::ftFloat, 0},
              {"QTYR", "Qty Received", TFieldType::ftFloat, 0},
              {"PRICE", "Unit Cost", TFieldType::ftFloat, 0},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0},
              {"TYPES", nullptr, TFieldType::ftString, 20},
              {"UNIQU_", nullptr, TFieldType::ftFloat, 0},
              {"CONTACT", nullptr, TFieldType::ftString, 50},
              {"PHONE", nullptr, TFieldType::ftString, 30},
              {"EMAIL", nullptr, TFieldType::ftString, 100},
              {"LINE", nullptr, TFieldType::ftFloat, 0}});
  for (const char* hidden : {"QTYR", "PRICE"}) grdPOs->ColumnByFieldName(hidden)->SetVisible(false);
  // The grid is opened for editing as a whole and then closed again column by column, which leaves
  // the expected date as the one column the user can type in.
  grdPOs->ReadOnly = false;
  for (int i = 0; i < grdPOs->ColumnCount(); ++i)
    grdPOs->Columns(i)->ReadOnly = grdPOs->Columns(i)->FieldName() != "PODETL_EXPDATE";
  core::LoadDecimalSettings().SetUnitCostDisplayFormat(&memPO_.FieldByName("PRICE"));
  ShowImageColumn(grdPOs->ColumnByFieldName("DEPENDENCIES"), WhenOne(TMrpImage::Dependencies));
  ShowImageColumn(grdPOs->ColumnByFieldName("StockStatus_IMG"), WhenOne(TMrpImage::StockStatus));
  // The batch is reached through left joins in LoadLines, so it is empty for a line that leads to
  // no MRP batch. Just the displayed text changes; the field stays empty.
  grdPOs->ColumnByFieldName("MRPBATCH_ID")->OnGetText = [this](ui::TGridColumn&, int, std::string& text) {
    if (text.empty()) text = "Manual";
  };
  ui::TGridColumn* expected = grdPOs->ColumnByFieldName("PODETL_EXPDATE");
  expected->Buttons = {ui::TEditButton{"Today", ui::TEditButtonKind::bkText, true, true, "", -1}};
  expected->OnButtonClick = [this](ui::TGridColumn&, int) {
    if (!memPO_.IsEmpty()) SetExpectedText(base::ShortDateText(base::Date()));
  };
  ui::TGridColumn* supplierColumn = grdPOs->ColumnByFieldName("SUPPNAME");
  supplierColumn->Buttons = {ui::TEditButton{"", ui::TEditButtonKind::bkEllipsis, true, true, "Contact Details", -1}};
  supplierColumn->OnButtonClick = [this](ui::TGridColumn&, int) { ShowContactDetails(); };
  // DAYSLATE and DAYSPASTREQ are null unless the line is late, so a filled value there also turns
  // its date cell bold and red. A highlighted cell keeps the colours of the highlight and shows
  // lateness by the bold type alone.
  grdPOs->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    if (field != "PODETL_EXPDATE" && field != "SUPPNAME" && !Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
    const bool late = (field == "DAYSLATE" || field == "DAYSPASTREQ") ||
                      (field == "PODETL_DUEDATE" && !info.ValueOf("DAYSLATE").IsNull()) ||
                      (field == "PODETL_REQDATE" && !info.ValueOf("DAYSPASTREQ").IsNull());
    if (late) {
      info.FontStyle = ui::fsBold;
      if (!Highlighted(info)) info.FontColor = ui::clRed;
    }
  };
  grdPOs->OnFocusedRowChanged = [this](ui::TComponent*) {
    ShowStatus();
    UpdateLinks();
  };
  grdPOs->OnClick = [this](ui::TComponent*) {
    if (ui::TGridColumn* column = grdPOs->FocusedColumn()) CellClick(column->FieldName());
  };
  db::TField& expDate = memPO_.FieldByName("PODETL_EXPDATE");
  // An empty or unreadable text raises an error before the field is touched, so the old date
  // stays. A time of day typed with the date is cut off.
  expDate.OnSetText = [](db::TField& field, const std::string& typed) {
    const std::string text = base::Trim(typed);
    if (text.empty()) throw core::EVyxError("Please enter the Expected Date");
    base::TDateTime date;
    if (!base::TryStrToDateTime(text, date)) throw core::EVyxError("\"" + text + "\" is not a valid date.");
    field.SetAsDateTime(base::DateOf(date));
  };
  expDate.OnChange = [this](db::TField&) {
    if (!Loading) CalcDays();
  };
  memPO_.AfterEdit = [this](db::TDataSet&) { UpdateButtons(); };
  memPO_.AfterCancel = [this](db::TDataSet&) { UpdateButtons(); };
  // LoadLines and RefreshItemRows post rows as well. The Loading test keeps those posts from being
  // written to the database as if the user had edited them.
  memPO_.AfterPost = [this](db::TDataSet&) {
    if (!Loading) AfterPost();
  };
  // Closing by any route first settles a pending edit; the window stays open when the user cancels
  // the question or the edit is still pending after saving.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = AskPendingChanges(); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };

  // 1. and 2. The window, then the allocation over every item (which commits the dates it moves).
  core::TSysDefUtils::ApplyWindowState("SCREENPOSCHEDULE", *this);
  alloc_->Allocate(2, "");
  // 3. The supplier lookup follows the line type.
  SupplierLookup = ui::Create<coreui::TFrmPopDrpSuppActivePO>(this);
  SupplierLookup->BindControl(
      edtSupplier, [this](coreui::TFrmPopDrpSQLLookup&, bool) { FilterChanged(); },
      [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
        if (result == ui::mrOk) FilterChanged();
      });
  SupplierLookup->SetDropDownOnNoMatch(true);
  // The lookup's binding owns the edit's button clicks; the clear button is the one captioned X.
  auto lookupClick = edtSupplier->OnButtonClick;
  // BindControl has put its own click handler on the edit, so that handler is kept and called for
  // every button except X. Replacing it without passing the clicks on would stop the lookup from
  // opening.
  edtSupplier->OnButtonClick = [this, lookupClick](ui::TComponent* sender, int index) {
    if (edtSupplier->Buttons(index).Caption != "X") {
      if (lookupClick) lookupClick(sender, index);
      return;
    }
    edtSupplier->SetText("");
    FilterChanged();
  };
  SupplierLookup->SetLineKind(ltStock);
  SupplierLookup->SetOverdueOnly(false);
  UpdateButtons();
}

TfrmPOScheduling::~TfrmPOScheduling() {
  // An open contact pop-up goes with the screen and has no grid to give the focus back to.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* popup = dynamic_cast<TfrmPOContactDetails*>(Components(i))) {
      popup->OnDeactivate = nullptr;
      popup->Grid = nullptr;
    }
}

TfrmPOScheduling* TfrmPOScheduling::Instance() { return FindInstance<TfrmPOScheduling>(); }

// An open screen is brought forward as it is, with its filters and any pending edit. A new one is
// filled before it is shown.
void TfrmPOScheduling::ShowPOSchedule() {
  if (ActivateInstance<TfrmPOScheduling>()) return;
  auto* form = CreateSingleInstance<TfrmPOScheduling>();
  form->POLineFilter = 0;
  form->LoadGrid(true);
  form->Show();
}

// Opens the screen on one purchase line, or unfiltered when lineId is 0. Unlike ShowPOSchedule it
// replaces an open screen, and it returns false, leaving that screen as it was, when the user does
// not settle a pending edit.
bool TfrmPOScheduling::ShowForPOLine(double lineId) {
  if (TfrmPOScheduling* open = Instance()) {
    if (!open->AskPendingChanges()) return false;
    // The question about pending changes has just been answered, so the close query is taken off
    // before the form is freed. The messages are processed before a new instance is created.
    open->OnCloseQuery = nullptr;
    open->Free();
    ui::Application().ProcessMessages();
  }
  auto* form = CreateSingleInstance<TfrmPOScheduling>();
  form->POLineFilter = lineId;
  if (lineId != 0) {
    form->FilterPONum = purchasing::TPOUtils::GetPONumByPODetl(lineId);
    form->FilterItem = purchasing::TPOUtils::GetPOLineItemID(lineId);
  }
  form->LoadGrid(true);
  form->Show();
  return true;
}

// True means the caller may go on. Answer 6 saves and 7 drops the edit; every other answer keeps
// things as they are. After saving, the pending state is tested again, so a row that could not be
// posted still holds the caller back.
bool TfrmPOScheduling::AskPendingChanges() {
  if (!EditPending()) return true;
  switch (coreui::TDlgSaveLoseCanc::Execute(kPendingQuestion, 0, ui::TMsgDlgType::mtConfirmation, "")) {
    case 6:
      SaveClick();
      return !EditPending();
    case 7:
      CancelClick();
      return true;
    default: return false;
  }
}

TfrmPOScheduling::TLineType TfrmPOScheduling::LineType() const {
  if (rbSubcontract->Checked()) return ltSubcontract;
  if (rbDescriptors->Checked()) return ltDescriptors;
  return ltStock;
}

// LoadLines applies the line type and the single-line filter together, so a filtered line of
// another type would give an empty grid. The radio buttons are therefore set to the type of that
// line before the query is built, by the same rules as LineTypeWhere: stock first, then a job
// number, then descriptors.
void TfrmPOScheduling::SelectLineTypeOfFilter() {
  if (POLineFilter == 0) return;
  const std::string types = purchasing::TPOUtils::GetPOLineItemType(POLineFilter);
  const std::string job = base::Trim(purchasing::TPOUtils::GetPOLineJobno(POLineFilter));
  ui::TRadioButton* wanted = types == "Stock" ? rbStock : (!job.empty() ? rbSubcontract : rbDescriptors);
  wanted->SetChecked(true);  // the loading flag is up: no second load
}

// Shows the columns that mean something for the chosen type: job and sequence for subcontract
// lines, MRP session, required date, dependencies and stock status for stock, and the due and
// expected dates for everything but descriptors. It may tick the filter box, so it has to run
// while Loading is up.
void TfrmPOScheduling::ApplyLayout() {
  const TLineType type = LineType();
  chkDaysPastReq->SetVisible(type == ltStock);
  for (const char* f : {"JOBNO", "STAGE"}) grdPOs->ColumnByFieldName(f)->SetVisible(type == ltSubcontract);
  for (const char* f : {"MRPBATCH_ID", "PODETL_REQDATE", "DAYSPASTREQ", "DEPENDENCIES", "StockStatus_IMG"})
    grdPOs->ColumnByFieldName(f)->SetVisible(type == ltStock);
  for (const char* f : {"PODETL_DUEDATE", "DAYSLATE", "PODETL_EXPDATE"})
    grdPOs->ColumnByFieldName(f)->SetVisible(type != ltDescriptors);
  grdPOs->ColumnByFieldName("REFERENCE")->SetCaption(type == ltStock ? "Item ID" : "Reference ID");
  pnlPOLineFilter->SetVisible(POLineFilter != 0);
  if (POLineFilter != 0) {
    chkPOLineFilter->SetCaption("PO Line Filter:  PO No. " + FilterPONum + "  Item ID: " + FilterItem);
    chkPOLineFilter->SetChecked(true);
  }
}

// The full load: line type, layout, rows, then position, widths and buttons. The former value of
// Loading is put back instead of false, so a load started inside another one does not lower the
// outer flag. On failure the wait window is closed, the controls come back on and the error goes
// on to the caller.
void TfrmPOScheduling::LoadGrid(bool setLoading) {
  const bool wasLoading = Loading;
  if (setLoading) Loading = true;
  try {
    SelectLineTypeOfFilter();
    ApplyLayout();
    coreui::ShowPleaseWait("Loading...", "PO Schedule");
    LoadLines();
    coreui::HidePleaseWait();
  } catch (...) {
    coreui::HidePleaseWait();
    memPO_.EnableControls();
    Loading = wasLoading;
    throw;
  }
  if (POLineFilter != 0 && !memPO_.IsEmpty())
    memPO_.Locate("UNIQU_", base::Variant(POLineFilter));
  else if (!memPO_.IsEmpty())
    memPO_.First();
  grdPOs->BestFitAll();
  // These two columns have a button inside the cell, so they get 15 more than the width fitted to
  // their contents.
  for (const char* f : {"SUPPNAME", "PODETL_EXPDATE"}) {
    ui::TGridColumn* column = grdPOs->ColumnByFieldName(f);
    column->SetWidth(column->Width() + 15);
  }
  Loading = wasLoading;
  UpdateButtons();
  UpdatePaging();
  ShowStatus();
}

// Reads the rows for the current filters and page into memPO_. The caller must have raised
// Loading, since each row is filled and posted here and would otherwise run through AfterPost. The
// allocation must have run too, because Dependencies searches its records.
void TfrmPOScheduling::LoadLines() {
  ++LoadCount;
  ServerDate = core::GetServerDate();
  const TLineType type = LineType();
  const std::string supplier = base::Trim(edtSupplier->Text());
  const std::string round = "(select D_RESULT from ROUND_NUM(";
  std::string sql = "select " + Paging.FirstSkip() + "PD.REFERENCE, PD.DESCRIPT, PD.PONUM, " + round +
                    "PD.QTY - PD.QTYR, :QTYDECIMALS)) REMQTY, PD.PODETL_EXPDATE, PD.PODETL_DUEDATE, PD.PODETL_REQDATE, "
                    "PD.JOBNO, PD.JOBDETNO, PD.TYPES, PD.UNIQU_, PD.UNIT, PD.STAGE, PO.SUPPNAME, PO.CONTACT, PO.PHONE, "
                    "PO.EMAIL, " + round + "PD.QTY, :QTYDECIMALS)) QTY, " + round +
                    "PD.QTYR, :QTYDECIMALS)) QTYR, PD.PRICE, MB.MRPBATCH_ID, PD.LINE "
                    "from PODETL PD join PORDER PO on PO.PONUM = PD.PONUM "
                    // The line's plan id is a double: compared with the BIGINT key as it stands, the plan table
                    // is read whole for each row. Cast, it finds the key; the second test keeps the match as it
                    // was for every id below 2^53, all of which a double holds exactly.
                    "left join MRPPLAN MP on MP.MRPPLAN_ID = iif(abs(PD.PODETL_MRPPLAN_ID) < 9007199254740992, "
                    "cast(PD.PODETL_MRPPLAN_ID as bigint), null) and MP.MRPPLAN_ID = PD.PODETL_MRPPLAN_ID "
                    "left join MRPLEVEL ML on ML.MRPLEVEL_ID = MP.MRPPLAN_LEVELID "
                    "left join MRPBATCH MB on MB.MRPBATCH_ID = ML.MRPLEVEL_BATCHID "
                    "where PO.STATUS in ('Opened', 'Printed')" +
                    std::string(supplier.empty() ? "" : " and PO.SUPPNAME = :SUPPNAME") +
                    " and coalesce(PD.FINALDELI, 'F') <> 'T' and coalesce(PD.CLOSED, 'F') <> 'T'"
                    " and PD.QTY - PD.QTYR > 0" + LineTypeWhere(type);
  // Keeps lines whose likely arrival, the later of today and the expected date, falls after the
  // required date. If today is the 10th, a line expected on the 5th and required on the 8th is
  // kept, and so is one expected on the 12th and required on the 11th; one expected on the 12th
  // and required on the 15th is not. The box is ignored for other line types, where it is hidden.
  const bool daysPastReq = type == ltStock && chkDaysPastReq->Checked();
  if (daysPastReq)
    sql += " and ((:CURRDATE > PD.PODETL_EXPDATE and :CURRDATE > PD.PODETL_REQDATE) or "
           "(PD.PODETL_EXPDATE >= :CURRDATE and PD.PODETL_EXPDATE > PD.PODETL_REQDATE))";
  if (POLineFilter != 0) sql += " and PD.UNIQU_ = :UNIQU_";
  // The open orders are a few among years of closed ones, but the status index looks unselective to the engine,
  // which would read every line of every order: the plan takes the lines of the open orders.
  sql += " plan join (join (join (sort (join (PO index (IX_PORDER_STATUS, IX_PORDER_STATUS), PD index "
         "(IX_PODETL_PONUM))), MP index (PK_MRPPLAN)), ML index (PK_MRPLEVEL)), MB index (PK_MRPBATCH))"
         " order by PD.PODETL_DUEDATE, PD.PONUM, PD.REFERENCE";
  core::TSqlParams params{{"QTYDECIMALS", base::Variant(core::LoadDecimalSettings().GetInvQtyDecimals())}};
  // Each of these parameters is added under the same condition that puts its name into the
  // statement above, so a change to one condition has to be made in both places.
  if (Paging.Paginate) {
    params.emplace_back("FIRST", base::Variant(Paging.First(true)));
    params.emplace_back("SKIP", base::Variant(Paging.Skip()));
  }
  if (!supplier.empty()) params.emplace_back("SUPPNAME", base::Variant(supplier));
  if (daysPastReq) params.emplace_back("CURRDATE", base::Variant(base::DateOf(ServerDate)));
  if (POLineFilter != 0) params.emplace_back("UNIQU_", base::Variant(POLineFilter));
  auto q = core::OpenRoutineQuery(sql, params);
  // The grid is cut off from the table while the rows change and is connected again at the end. If
  // an error comes in between, LoadGrid turns the controls back on.
  memPO_.DisableControls();
  memPO_.EmptyTable();
  int rows = 0;
  for (; !q->Eof(); q->Next()) {
    // Counts the rows read, including those skipped next, because the test for a further page is
    // about what the query returned. A skipped row passes the exact test in SQL but rounds to
    // nothing: 10 ordered and 9.998 received leaves 0.002, which is 0 at 2 decimals.
    ++rows;
    if (q->FieldByName("REMQTY").AsFloat() <= 0) continue;
    AppendFields(memPO_, *q,
                 {"REFERENCE", "DESCRIPT", "PONUM", "REMQTY", "PODETL_EXPDATE", "PODETL_DUEDATE", "PODETL_REQDATE",
                  "JOBNO", "JOBDETNO", "TYPES", "UNIQU_", "UNIT", "STAGE", "SUPPNAME", "CONTACT", "PHONE", "EMAIL",
                  "QTY", "QTYR", "PRICE", "MRPBATCH_ID", "LINE"});
    // The value 1 does two things: it shows the icon and lets CellClick open the stock status.
    // Other line types get 0 and react to neither.
    memPO_.FieldByName("StockStatus_IMG").SetAsInteger(q->FieldByName("TYPES").AsString() == "Stock" ? 1 : 0);
    memPO_.FieldByName("DEPENDENCIES")
        .SetAsInteger(Dependencies(q->FieldByName("PONUM").AsString(), q->FieldByName("LINE").AsFloat()));
    CalcDays();
    memPO_.Post();
  }
  // The row read past the page says another page follows.
  Paging.MorePages = Paging.Paginate && rows > Paging.PageSize;
  // The extra row was fetched to learn that more follow; it belongs to the next page, so it is
  // taken out again.
  if (Paging.MorePages && !memPO_.IsEmpty() && memPO_.RecordCount() > Paging.PageSize) {
    memPO_.Last();
    memPO_.Delete();
  }
  // Goes back to the line that was current when the purchase orders were opened, if it is still in
  // the list, and otherwise to the first row. The remembered line is used for one load and then
  // cleared.
  if (!memPO_.IsEmpty() && !(ReturnLineId != 0 && memPO_.Locate("UNIQU_", base::Variant(ReturnLineId))))
    memPO_.First();
  ReturnLineId = 0;
  memPO_.EnableControls();
}

// Returns 1 when a job depends on this purchase line, which is when a supply record for the same
// order and line number names a demand job. The result is a number because it goes straight into
// the image column. The answer is as fresh as the last Allocate call.
int TfrmPOScheduling::Dependencies(const std::string& poNum, double line) const {
  for (int i = 0; i < alloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *alloc_->Records[i];
    if (r.IsPO && r.HeaderRef == poNum && r.SupplySortNo == line && !r.DemandJobNo.empty()) return 1;
  }
  return 0;
}

// The days past due and past required of the current row, counted from the workstation's date.
void TfrmPOScheduling::CalcDays() {
  const base::TDateTime today = base::Date();
  const db::TField& due = memPO_.FieldByName("PODETL_DUEDATE");
  db::TField& late = memPO_.FieldByName("DAYSLATE");
  // Due on the 7th with today the 10th gives 3. A line due today or later, or without a due date,
  // gets null and not 0, because the drawing code takes any value here as late.
  if (!due.IsNull() && DaysBetween(due.AsDateTime(), today) > 0)
    late.SetAsInteger(DaysBetween(due.AsDateTime(), today));
  else
    late.Clear();
  const db::TField& expected = memPO_.FieldByName("PODETL_EXPDATE");
  const db::TField& required = memPO_.FieldByName("PODETL_REQDATE");
  // The arrival is the expected date, or today when that date is missing or already past, since
  // goods not yet received cannot come earlier. With today the 10th, expected on the 5th and
  // required on the 8th, the line is 2 days past required; expected on the 12th it would be 4.
  base::TDateTime arrival = today;
  if (!expected.IsNull() && DaysBetween(today, expected.AsDateTime()) >= 0) arrival = expected.AsDateTime();
  db::TField& pastReq = memPO_.FieldByName("DAYSPASTREQ");
  if (!required.IsNull() && DaysBetween(required.AsDateTime(), arrival) > 0)
    pastReq.SetAsInteger(DaysBetween(required.AsDateTime(), arrival));
  else
    pastReq.Clear();
}

// Takes the date as text so that it goes through the same checks as a typed one. The row is put
// into edit state first and stays pending until it is saved or cancelled.
void TfrmPOScheduling::SetExpectedText(const std::string& text) {
  if (memPO_.IsEmpty()) return;
  if (!memPO_.IsEditing()) memPO_.Edit();
  memPO_.FieldByName("PODETL_EXPDATE").SetText(text);
}

// Posting is all that is needed here: the post event runs AfterPost, which writes the date and
// allocates the item again.
void TfrmPOScheduling::SaveClick() {
  if (EditPending()) memPO_.Post();
  UpdateButtons();
}

void TfrmPOScheduling::CancelClick() {
  if (EditPending()) memPO_.Cancel();
  UpdateButtons();
}

// Runs after the user's edit has been posted to the table in memory. The date is written first
// because Allocate is given just the item, so the new date has to be in the database by then; the
// rows are refreshed last because the allocation may have changed required dates and dependencies.
// If one step fails, those after it are left out. The posting_ flag stops a post made in the
// meantime from starting all this again.
void TfrmPOScheduling::AfterPost() {
  if (posting_) return;
  posting_ = true;
  const std::string item = memPO_.FieldByName("REFERENCE").AsString();
  try {
    core::ExecRoutineSql("update PODETL set PODETL_EXPDATE = :PODETL_EXPDATE where UNIQU_ = :UNIQU_",
                         {{"PODETL_EXPDATE", memPO_.FieldByName("PODETL_EXPDATE").Value()},
                          {"UNIQU_", memPO_.FieldByName("UNIQU_").Value()}});
    alloc_->Allocate(2, item);
    RefreshItemRows(item);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());  // the row keeps the value posted
  }
  posting_ = false;
  UpdateButtons();
}

// Brings the rows of one item in line with the latest allocation without loading the page again,
// so the page and the current row are kept. It reads the required dates back from PODETL and takes
// the dependencies from the allocation records.
void TfrmPOScheduling::RefreshItemRows(const std::string& itemCode) {
  auto q = core::OpenRoutineQuery(
      "select PD.PONUM, PD.REFERENCE, PD.PODETL_REQDATE, PD.LINE from PODETL PD "
      "join PORDER PO on PO.PONUM = PD.PONUM join ITEM I on I.ITEMCODE = PD.REFERENCE "
      "where PO.STATUS in ('Opened', 'Printed') and PD.TYPES = 'Stock' and I.MAKETOORDER = 'F' "
      "and PD.REFERENCE = :ITEM",
      {{"ITEM", base::Variant(itemCode)}});
  // The Locate calls in the loop move the current row, so its key is noted here and used at the
  // end to return to it.
  const base::Variant current = memPO_.FieldByName("UNIQU_").Value();
  const bool loading = Loading;
  Loading = true;  // the rows are rewritten, not edited by the user
  memPO_.DisableControls();
  for (; !q->Eof(); q->Next()) {
    const std::string poNum = q->FieldByName("PONUM").AsString();
    const double line = q->FieldByName("LINE").AsFloat();
    // The query knows nothing of the page or the supplier filter, so some of its lines may not be
    // in the grid; those are passed over.
    if (!memPO_.Locate("PONUM;LINE", {base::Variant(poNum), base::Variant(line)})) continue;
    const int dependencies = Dependencies(poNum, line);
    const base::Variant required = q->FieldByName("PODETL_REQDATE").Value();
    db::TField& rowRequired = memPO_.FieldByName("PODETL_REQDATE");
    // A row whose values are the same is not touched. For a changed one, CalcDays has to run
    // before the post because the days past required depend on the new date.
    if (dependencies == memPO_.FieldByName("DEPENDENCIES").AsInteger() && required == rowRequired.Value()) continue;
    memPO_.Edit();
    memPO_.FieldByName("DEPENDENCIES").SetAsInteger(dependencies);
    rowRequired.SetValue(required);
    CalcDays();
    memPO_.Post();
  }
  memPO_.Locate("UNIQU_", current);
  memPO_.EnableControls();
  Loading = loading;
}

// Reacts to notices about the purchase order window with the flag down and reads the rows again,
// since orders may have been changed there. It calls LoadLines and not LoadGrid, which would go on
// to the first row and lose the line that LoadLines has just found again through ReturnLineId.
void TfrmPOScheduling::ScreenNotify(const std::string& className, bool flag) {
  if (className != "TfrmPurchase" || flag) return;
  const bool loading = Loading;
  Loading = true;
  try {
    LoadLines();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
  Loading = loading;
  UpdateButtons();
  UpdatePaging();
}

// Every change of supplier, line type or the past-required box ends up here. The single-line
// filter is dropped, the supplier lookup is told the new selection so that it offers matching
// suppliers, and the list starts again at page 1, as the old page number means nothing for another
// selection.
void TfrmPOScheduling::FilterChanged() {
  if (Loading) return;
  POLineFilter = 0;
  SupplierLookup->SetLineKind(static_cast<uint8_t>(LineType()));
  SupplierLookup->SetOverdueOnly(chkDaysPastReq->Checked());
  Paging.Page = 1;
  LoadGrid(true);
}

void TfrmPOScheduling::UpdateButtons() {
  btnSave->SetEnabled(EditPending());
  btnCancel->SetEnabled(EditPending());
  btnOutput->SetEnabled(!memPO_.IsEmpty());
}

void TfrmPOScheduling::UpdatePaging() {
  coreui::TPagePanel panel{pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize};
  panel.AllRecordsWhenOnePage = true;
  Paging.Show(panel);
}

// An entry is shown when the user's menu list contains its name, except PO Receipts, whose
// visibility is left alone here. MRP Settings also needs a stock line, and Job Schedule a job of
// the class group Make Jobs; the empty test stands before that lookup so that it is not made
// without a job number. Without a current row all four are disabled.
void TfrmPOScheduling::UpdateLinks() {
  const bool row = !memPO_.IsEmpty();
  auto menuShown = [](const char* item) { return core::GetUserMenuList().find(item) != std::string::npos; };
  miPurchaseOrders->SetVisible(menuShown("PurchaseOrders1"));
  const bool stock = row && memPO_.FieldByName("TYPES").AsString() == "Stock";
  miMRPSettings->SetVisible(menuShown("MRPSetup2") && stock);
  const std::string job = row ? base::Trim(memPO_.FieldByName("JOBNO").AsString()) : std::string();
  miJobSchedule->SetVisible(menuShown("JobScheduling1") && !job.empty() &&
                            core::TJobUtils::GetJobClassGroup(job) == "Make Jobs");
  for (ui::TMenuItem* item : {miPurchaseOrders, miPOReceipts, miMRPSettings, miJobSchedule}) item->SetEnabled(row);
}

void TfrmPOScheduling::ShowStatus() {
  const bool row = !memPO_.IsEmpty();
  sbStatus->SetPanelText(0, "PO No: " + (row ? memPO_.FieldByName("PONUM").AsString() : std::string()));
  sbStatus->SetPanelText(1, "Supplier: " + (row ? memPO_.FieldByName("SUPPNAME").AsString() : std::string()));
}

// The icon cells react just when their value is 1, so a click on a cell without an icon does
// nothing. The stock status is opened for this purchase line, and the supply tree gets the same
// allocation that set the dependency mark, so the two agree.
void TfrmPOScheduling::CellClick(const std::string& field) {
  if (memPO_.IsEmpty()) return;
  if (field == "StockStatus_IMG" && memPO_.FieldByName("StockStatus_IMG").AsInteger() == 1 &&
      !base::Trim(memPO_.FieldByName("REFERENCE").AsString()).empty())
    coreui::ShowStockStatus(memPO_.FieldByName("REFERENCE").AsString(), 2, 0, memPO_.FieldByName("UNIQU_").AsFloat());
  else if (field == "DEPENDENCIES" && memPO_.FieldByName("DEPENDENCIES").AsInteger() == 1)
    TfrmSupplyTree::ShowSupplyTree(*alloc_, true, memPO_.FieldByName("REFERENCE").AsString(),
                                   memPO_.FieldByName("LINE").AsFloat(), memPO_.FieldByName("PONUM").AsString());
  else if (field == "SUPPNAME")
    ShowContactDetails();
}

void TfrmPOScheduling::ShowContactDetails() {
  if (memPO_.IsEmpty()) return;
  // A pop-up that is closing may still belong to this screen when the next one is made. It gives
  // up its name first, because the new one takes the same name and two components of one owner
  // cannot share it.
  if (ui::TComponent* closing = FindComponent("frmPOContactDetails")) closing->SetName("");
  ContactDetails = ui::Create<TfrmPOContactDetails>(this);
  ContactDetails->Grid = grdPOs;
  ContactDetails->edtPONo->SetText(memPO_.FieldByName("PONUM").AsString());
  ContactDetails->edtSupplier->SetText(memPO_.FieldByName("SUPPNAME").AsString());
  ContactDetails->edtContact->SetText(memPO_.FieldByName("CONTACT").AsString());
  ContactDetails->edtPhone->SetText(memPO_.FieldByName("PHONE").AsString());
  ContactDetails->edtEmail->SetText(memPO_.FieldByName("EMAIL").AsString());
  const ui::TPoint at = UnderCell(grdPOs->ColumnByFieldName("SUPPNAME"), ContactDetails->Width());
  ContactDetails->SetBounds(at.X, at.Y, ContactDetails->Width(), ContactDetails->Height());
  ContactDetails->Show();
}

// The line is remembered before anything else so that ScreenNotify can bring the user back to it.
// A pending date is posted before the other window opens, so that window works with the saved
// value.
void TfrmPOScheduling::OpenPurchaseOrders() {
  if (memPO_.IsEmpty()) return;
  ReturnLineId = memPO_.FieldByName("UNIQU_").AsFloat();
  if (EditPending()) memPO_.Post();
  purchasing::TfrmPurchase::ShowPurchaseOrders("frmPOScheduling", memPO_.FieldByName("PONUM").AsString());
}

// Prev and Next report whether the page changed, so at either end no load is made. The Loading
// test ignores clicks that arrive while a load is still running.
void TfrmPOScheduling::btnPrevClick() {
  if (!Loading && Paging.Prev()) LoadGrid(true);
}
void TfrmPOScheduling::btnNextClick() {
  if (!Loading && Paging.Next()) LoadGrid(true);
}
void TfrmPOScheduling::miPaginateClick() {
  Paging.TogglePaginate();
  LoadGrid(true);
}
void TfrmPOScheduling::miEditPageSizeClick() {
  if (Paging.EditPageSize()) LoadGrid(true);
}

}  // namespace mrp
