// The field picks of the order and job form: the header's service id, delivery address, ship method, terms,
// contacts, codes and tax code; the lines' quantity, reference and margin picks with the characteristic rule of
// "Act Qty"; the invoice dates; the profit warning colour and the invoice notes keys. Also the tax that follows a
// chosen delivery address, the currency panel and the closing check of other screens' pending edits.
#include "areas/items/master/item_utils.h"
#include "areas/sales/customers/cust_contacts.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/program_state.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/criteria/date_pick.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// A closed dataset is left alone and one already in edit keeps its pending changes, so callers
// that write fields afterwards must have checked that the dataset is open.
void PickPutInEdit(db::TDataSet& dataSet) {
  if (dataSet.Active() && !dataSet.IsEditing()) dataSet.Edit();
}

// Returns the first edit bound to the column, or null. BuildPickControls uses the result without a
// test, so CustomerEdits must already hold the edits for DELNAME and CONTACT when it runs.
ui::TDBEdit* HeaderEditOf(const std::vector<ui::TDBEdit*>& edits, const std::string& field) {
  for (ui::TDBEdit* e : edits)
    if (e->DataField() == field) return e;
  return nullptr;
}

}  // namespace

// Runs once the customer page, the grids, edtAsset, edtTotPercent and TaxCodeLookup exist, because
// it renames, resizes or hooks them. The handlers read the order's fields when they fire, so they
// follow whichever order is current then.
void TfrmJobs::BuildPickControls() {
  // The customer page's delivery name and contact are the pick edits of those columns.
  DBEdit20 = HeaderEditOf(CustomerEdits, "DELNAME");
  DBEdit20->SetName("DBEdit20");
  dxDBLookupEdit8 = HeaderEditOf(CustomerEdits, "CONTACT");
  dxDBLookupEdit8->SetName("dxDBLookupEdit8");
  for (ui::TDBEdit* e : {DBEdit20, dxDBLookupEdit8}) e->SetWidth(150);
  btnContactPick = coreui::MakeButton(this, tbaddr, "btnContactPick", "...", "", 556, dxDBLookupEdit8->Top(), 22, 22);
  btnContactPick->OnClick = [this](ui::TComponent*) {
    ShowCustomerContacts(tblJobs.FieldByName("SCUSTNAME").AsString(), "JOBS", "SoldTo");
  };

  ui::TPanel* picks = coreui::MakePanel(this, TabMain, "pnlHeaderPicks", ui::TAlign::alNone, 0);
  picks->SetBounds(8, 356, 980, 96);
  // The label starts at left and the edit 104 pixels further right. The ship method with left 4
  // and width 130 therefore covers 108 to 238, and its button starts at 240, clear of the Terms
  // label at 270.
  auto edit = [&](const std::string& name, const std::string& caption, const std::string& field, int left, int top,
                  int width) {
    coreui::MakeLabel(this, picks, "lbl" + name, caption, left, top + 3, 100);
    return MakeJobsEdit(picks, name, field, left + 104, top, width);
  };
  auto lookup = [&](const std::string& name, const std::string& caption, const std::string& field, int left, int top) {
    coreui::MakeLabel(this, picks, "lbl" + name, caption, left, top + 3, 100);
    return MakeJobsEdit<ui::TDBLookupComboBox>(picks, name, field, left + 104, top, 130);
  };
  // The button takes its place from the control beside it, so that control must already have its
  // final bounds.
  auto button = [&](const std::string& name, ui::TControl* beside, std::function<void()> click) {
    ui::TButton* b = coreui::MakeButton(this, picks, name, "...", "", beside->Left() + beside->Width() + 2,
                                        beside->Top(), 22, 22);
    b->OnClick = [click = std::move(click)](ui::TComponent*) { click(); };
    return b;
  };
  dxDBShipMethod = edit("dxDBShipMethod", "Ship Method", "SHIPMETHOD", 4, 4, 130);
  btnShipMethodPick = button("btnShipMethodPick", dxDBShipMethod, [this] { dxDBShipMethodPick(); });
  dxDBButtonEdit2 = edit("dxDBButtonEdit2", "Terms", "TERMSDESC", 270, 4, 150);
  // The description is written together with EOM and DAYS by TermsPick. Typing over it here would
  // leave those two columns belonging to another term.
  dxDBButtonEdit2->SetReadOnly(true);
  btnTermsPick = button("btnTermsPick", dxDBButtonEdit2, [this] { TermsPick(); });
  edtHeaderTax = edit("edtHeaderTax", "Tax Code", "TAXACTC", 560, 4, 90);
  dxDBButtonEdit5 = edit("dxDBButtonEdit5", "Delivery Contact", "SOCONTACT", 4, 32, 130);
  // This contact is looked up under the delivery customer in CUSTDELNAME, whereas the button on
  // the customer page uses SCUSTNAME.
  btnSOContactPick = button("btnSOContactPick", dxDBButtonEdit5, [this] {
    ShowCustomerContacts(tblJobs.FieldByName("CUSTDELNAME").AsString(), "JOBS", "");
  });
  DBLookupComboBox3 = lookup("DBLookupComboBox3", "Sales Region", "UFIELD1", 270, 32);
  DBEdit18 = edit("DBEdit18", "Lead Source", "UFIELD3", 560, 32, 130);
  DBLookupComboBox3->OnDblClick = [this](ui::TComponent*) {
    // The command is looked up at each double click, so it may be registered after this form is
    // built. When there is none, the click does nothing.
    if (const shell::TMenuCommand* command = shell::FindMenuCommand("SaleRegion1")) (*command)(DBLookupComboBox3);
  };
  DBEdit18->OnDblClick = [this](ui::TComponent*) {
    if (const shell::TMenuCommand* command = shell::FindMenuCommand("LeadSource1")) (*command)(DBEdit18);
  };

  // The order's currency against the home currency.
  pnlHeaderCurrency = coreui::MakePanel(this, picks, "pnlHeaderCurrency", ui::TAlign::alNone, 0);
  pnlHeaderCurrency->SetBounds(700, 0, 276, 92);
  coreui::MakeLabel(this, pnlHeaderCurrency, "lblHeaderCurrency", "Currency", 4, 7, 90);
  MakeJobsEdit(pnlHeaderCurrency, "dbeFCURRENCY", "FCURRENCY", 100, 4, 60)->SetReadOnly(true);
  coreui::MakeLabel(this, pnlHeaderCurrency, "lblHeaderRate", "Exchange Rate", 4, 35, 90);
  MakeJobsEdit(pnlHeaderCurrency, "dbeCURRATE", "CURRATE", 100, 32, 90);
  // The panel stays hidden until ShowCurrencyPanel has compared the order's currency with the home
  // currency.
  pnlHeaderCurrency->SetVisible(false);

  // Double click, F3 and Enter open the picks.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtAsset, DBEdit20, dxDBShipMethod}) {
    // The control is captured by value: the loop variable is gone by the time the event fires, and
    // PickCommand tells the picks apart by this pointer.
    c->OnDblClick = [this, c](ui::TComponent*) { PickCommand(c); };
    c->OnKeyDown = [this, c](ui::TComponent*, int& key, ui::TShiftState) {
      if (key == ui::vk::F3 || key == ui::vk::Return) PickCommand(c);
    };
  }
  dbJobDetl->OnDblClick = [this](ui::TComponent*) { PickCommand(dbJobDetl); };
  dbJobDetl->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::F3 || key == ui::vk::Return) PickCommand(dbJobDetl);
  };
  dbgInvDetail->OnDblClick = [this](ui::TComponent*) { PickCommand(dbgInvDetail); };
  edtTotPercent->OnChange = [this](ui::TComponent*) { edtTotPercentChange(); };
  dbmInvNotes->SetName("DBMemo3");
  dbmInvNotes->OnKeyPress = [this](ui::TComponent*, char32_t& key) { DBMemo3KeyPress(key); };
  dbmInvNotes->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { DBMemo3KeyDown(key); };

  pgDetail->OnChange = [this](ui::TComponent*) { UpdateSpeedEntryButton(); };

  // The two tax-code lookups of the form, active codes only.
  HeaderTaxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  HeaderTaxLookup->SetName("HeaderTaxLookup");
  HeaderTaxLookup->SetActiveOnly(true);
  // The close handler also runs when the lookup is dismissed. The lines are taxed again only for
  // an accepted code, so a dismissed lookup changes nothing here.
  HeaderTaxLookup->BindEditWithOnClose(edtHeaderTax, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == coreui::prAccepted) HeaderTaxCodeChosen();
  });
  TaxCodeLookup->SetActiveOnly(true);
  TaxCodeLookup->BindTreeListColumn(dbJobDetltaxactlookup, {}, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == coreui::prAccepted) LineTaxCodeChosen();
  });
}

// ---- The pick command

void TfrmJobs::PickCommand(ui::TControl* control) {
  // The pick is chosen by comparing pointers, which lets double click and the keys share one entry
  // point. A control that is not in the chain is ignored.
  if (control == DBEdit20) DBEdit20Pick();
  else if (control == edtAsset) edtAssetPick();
  else if (control == dxDBShipMethod) dxDBShipMethodPick();
  else if (control == dbJobDetl) dbJobDetlPick();
  else if (control == dbgInvDetail) dbgInvDetailDblClick();
}

void TfrmJobs::DBEdit20Pick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // False means no address was taken. The header and line taxes then stay as they are, since they
  // depend on the customer and delivery name that were there before.
  if (!LoadDeliveryAndSetFocus(tblJobs.FieldByName("SCUSTNAME").AsString(), tblJobs, DBEdit20)) return;
  ApplyDeliveryTax();
}

void TfrmJobs::edtAssetPick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::optional<std::string> asset = coreui::ChooseFromQueryLookup(
      "ASSET", "ASSETID,DESCRIPT,CUSTOMER,DEPARTMENT,ACQVALUE,CURRTUSE,CURRITEM,ACTIVES,SERNO,TYPES,CONTRAID",
      "T,T,T,T,T,T,T,T,T,T,T",
      "Asset ID,Description,Customer Name,Department,Acquisition Value,Current Usage,Current Item,Active,Serial "
      "No,Service Type,Contract ID,",
      "ASSETID", "ASSETID", "Select a Asset ID", edtAsset->Text(), "", "", 0, "");
  // A cancelled lookup gives no value and an accepted one may give an empty id. Both leave the
  // order untouched and out of edit mode.
  if (!asset || asset->empty()) return;
  PickPutInEdit(tblJobs);
  tblJobs.FieldByName("ASSETID").SetAsString(*asset);
  // The event id is cleared on every accepted pick, even when the same asset is chosen again.
  tblJobs.FieldByName("EVENTID").Clear();
  const std::string contract = core::GetAssetContraId(*asset);
  // The contract always follows the asset. An asset without one sets the column to null, so the
  // previous asset's contract cannot stay on the order.
  if (contract.empty()) tblJobs.FieldByName("CONTRACT").Clear();
  else tblJobs.FieldByName("CONTRACT").SetAsString(contract);
  if (tbaddr->TabVisible()) pgCustomer->SetActivePage(tbaddr);
}

void TfrmJobs::dxDBShipMethodPick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // The lookup starts from the text in the edit, which can differ from the stored field while the
  // user is still typing.
  const std::string chosen = coreui::ShowQueryLookup(
      "SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "", "Ship Method, Description, Supplier,", "SHIPMETHOD",
      "SHIPMETHOD", "Select a Ship Method", base::Trim(dxDBShipMethod->Text()), "", "", 0, "");
  // The chosen code must exist in SHIPMETHODS before it is stored. Otherwise, and after a
  // cancelled lookup, the edit is set back to the field's value and any typed text is dropped.
  if (!chosen.empty() && core::RoutineHasRow("select SHIPMETHOD from SHIPMETHODS where SHIPMETHOD = :SHIPMETHOD",
                                             {{"SHIPMETHOD", chosen}})) {
    PickPutInEdit(tblJobs);
    tblJobs.FieldByName("SHIPMETHOD").SetAsString(chosen);
  } else {
    dxDBShipMethod->SetText(tblJobs.FieldByName("SHIPMETHOD").AsString());
  }
}

void TfrmJobs::TermsPick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // A cancelled lookup is turned into an empty string, so the one test below covers both it and an
  // empty choice.
  const std::string term = coreui::ChooseFromQueryLookup(
      "CUSTTERMS", "DESCRIPT,TERMDAYS,EOM,CTERMS_CCARD", "T,T,T,T",
      "Term Description,Days Due,From End of Month,Credit Card?,", "DESCRIPT", "DESCRIPT", "Select a Customer Term",
      base::Trim(tblJobs.FieldByName("TERMSDESC").AsString()), "", "", 0, "").value_or(std::string());
  if (term.empty()) return;
  // The lookup hands back only the description, so the row is read again for the two columns that
  // set the due date.
  auto row = core::OpenRoutineQuery("select DESCRIPT, EOM, TERMDAYS from CUSTTERMS where DESCRIPT = :DESCRIPT",
                                    {{"DESCRIPT", term}});
  if (row->Eof()) return;
  PickPutInEdit(tblJobs);
  // The three columns are copied as one set, nulls included. A term with TERMDAYS 30 puts 30 in
  // DAYS together with its own EOM flag.
  tblJobs.FieldByName("TERMSDESC").SetValue(row->FieldByName("DESCRIPT").Value());
  tblJobs.FieldByName("EOM").SetValue(row->FieldByName("EOM").Value());
  tblJobs.FieldByName("DAYS").SetValue(row->FieldByName("TERMDAYS").Value());
}

void TfrmJobs::dbJobDetlPick() {
  // The focused column decides the pick: quantity opens the descriptor formula, reference the item
  // lookup and margin its own dialog. On other columns the double click or key does nothing.
  ui::TGridColumn* column = dbJobDetl->FocusedColumn();
  if (!column || !tblJobdet.Active()) return;
  if (column == dbJobDetlQTY) ApplyDescriptorQtyFormula();
  else if (column == dbJobDetlREFID) ShowLineItemLookup();
  else if (column == dbJobDetlMARGIN) dbJobDetlMARGINButtonClick();
}

void TfrmJobs::dbgInvDetailDblClick() {
  if (!tblinvoice.Active() || tblinvoice.IsEmpty()) return;
  ui::TGridColumn* column = dbgInvDetail->FocusedColumn();
  // Only the two date columns open the calendar; a double click elsewhere in the grid is ignored.
  if (!column || (column->FieldName() != "INVDATE" && column->FieldName() != "DUEDATE")) return;
  const std::string status = base::Trim(tblinvoice.FieldByName("STATUS").AsString());
  // Once an invoice is printed or credited its dates can no longer be picked here.
  if (status == "Printed" || status == "Credited") return;
  // The calendar opens under the grid's focused cell.
  const ui::TPoint at = dbgInvDetail->ClientToScreen({0, 0});
  coreui::PickDateIntoField(tblinvoice.FieldByName(column->FieldName()), at.X, at.Y, "FrmJobs");
}

// ---- The line lookup

coreui::TFrmPopDrpSQLLookup* TfrmJobs::PrepareLineItemLookup() {
  // The lookup is built on first use and kept. The handlers below are therefore attached once, and
  // must read the current line each time instead of remembering one.
  if (!LineLookup) {
    LineLookup = ui::Create<coreui::TPopDrpItmDscGarage>(this);
    LineLookup->SetName("LineLookup");
    LineLookup->SetExcludeKitSets(true);
    // An empty table is refused unless a first line is being entered, because there is no row to
    // receive the item. ShowLineItemLookup makes the same tests before it opens the lookup.
    LineLookup->OnSuppress = [this](coreui::TPopDrpItmDsc&, bool& suppress) {
      // A line with a quantity keeps its item.
      suppress = !tblJobdet.Active() || (tblJobdet.IsEmpty() && !tblJobdet.IsEditing()) ||
                 tblJobdet.FieldByName("QTY").AsFloat() != 0 || tblJobdet.FieldByName("ACTQTY").AsFloat() != 0;
    };
    LineLookup->OnClose = [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
      if (result == coreui::prAccepted) {
        // The type of the line decides which fill routine copies the item's data. A line of
        // another type gets nothing more than what the lookup itself wrote.
        const std::string type = tblJobdet.FieldByName("LINETYPE").AsString();
        if (type == "Stock") FillLineFromStockItem();
        else if (type == "Descriptor") FillLineFromDescriptor();
      }
      // This stands outside the accepted test, so on a sales order or quote a line still in edit
      // gets its tax from the rules even when the lookup was dismissed.
      if (IsSalesOrQuote() && tblJobdet.Active() && tblJobdet.IsEditing()) {
        core::TTaxInfo info;
        SetLineTaxFromRules(info);
      }
    };
  }
  if (LineLookup->BoundColumn() != dbJobDetlREFID) LineLookup->BindGridColumn(dbJobDetlREFID, "LINETYPE");
  // Set on every call, not only at creation, because the same form may show a sales order now and
  // a job of another kind later.
  LineLookup->SetUseSalesLookup(IsSalesOrQuote());
  return LineLookup->GetLookup();
}

void TfrmJobs::ShowLineItemLookup() {
  if (!tblJobdet.Active() || (tblJobdet.IsEmpty() && !tblJobdet.IsEditing())) return;
  // A line with either quantity keeps its item. Testing it here avoids building the lookup for a
  // line that would refuse it anyway.
  if (tblJobdet.FieldByName("QTY").AsFloat() != 0 || tblJobdet.FieldByName("ACTQTY").AsFloat() != 0) return;
  if (!PrepareLineItemLookup()) return;
  LineLookup->ColumnButtonClick(*dbJobDetlREFID, LineLookup->DropButton);
}

// ---- Field rules

bool TfrmJobs::CharacteristicKeyRule(char32_t& key) {
  // True lets the key through and false means it was swallowed. Tab and Enter always pass, so the
  // user can leave the cell even on an item with characteristics.
  if (focusedLineField_ != "ACTQTY" || !tblJobdet.Active() || key == U'\t' || key == U'\r') return true;
  if (tblJobdet.FieldByName("TYPES").AsString() != "Stock" ||
      !items::TItemUtils::HasChar(tblJobdet.FieldByName("REFID").AsString()))
    return true;
  // The key is cleared before the message opens, so the character cannot reach the cell
  // afterwards.
  key = 0;
  ui::MessageDlg("Sorry - This Item has Characteristics, please use the Issues && Receipts entry screen",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  // Cancel drops all unsaved changes of this line, not just the quantity.
  if (tblJobdet.IsEditing()) tblJobdet.Cancel();
  // The key becomes a Tab: the cell is left.
  for (int i = dbJobDetl->FocusedColumn() ? dbJobDetl->FocusedColumn()->Index() + 1 : 0; i < dbJobDetl->ColumnCount();
       ++i)
    if (dbJobDetl->Columns(i)->Visible()) {
      dbJobDetl->SetFocusedColumn(dbJobDetl->Columns(i));
      break;
    }
  return false;
}

void TfrmJobs::edtTotPercentChange() {
  // The colour is kept up to date only for jobs made to stock. For other job types the edit keeps
  // the colour it has.
  if (!tblJobs.Active() || tblJobs.IsEmpty() ||
      !core::TJobUtils::IsToStockJobType(tblJobs.FieldByName("JOBTYPE").AsString()))
    return;
  const std::string text = base::Trim(edtTotPercent->Text());
  if (text.empty()) {
    edtTotPercent->SetColor(ui::clWindow);
    return;
  }
  // Read as it changes: text that is not (yet) a number keeps the colour it had.
  double profit = 0;
  if (!core::TryReadTypedNumber(text, profit)) return;
  // Red means strictly below the limit. With WARNING at 20 a profit of 15 turns red, while exactly
  // 20 keeps the window colour.
  edtTotPercent->SetColor(core::GetSetupDouble("WARNING") > profit ? ui::clRed : ui::clWindow);
}

void TfrmJobs::DBMemo3KeyPress(char32_t& key) {
  // Without an invoice row there is nothing to hold the note, so every typed character is
  // swallowed.
  if (!tblinvoice.Active() || tblinvoice.IsEmpty()) key = 0;
}

void TfrmJobs::DBMemo3KeyDown(int& key) {
  const bool noInvoice = !tblinvoice.Active() || tblinvoice.IsEmpty();
  // Insert and Down are swallowed in every case, Delete only when there is no invoice. Delete does
  // not come through the key press handler as a character, so it has to be stopped here.
  if (key == ui::vk::Insert || key == ui::vk::Down || (key == ui::vk::Delete && noInvoice)) key = 0;
}

// ---- Tax codes and the delivery address

void TfrmJobs::HeaderTaxCodeChosen() {
  PickPutInEdit(tblJobs);
  // A code picked by hand is stored with origin 0, where ApplyDeliveryTax stores the origin found
  // for the customer. The header is written before the lines are gone through.
  tblJobs.FieldByName("TAXORIGIN_ID").SetAsInteger(0);
  RetaxOriginLines();
}

void TfrmJobs::LineTaxCodeChosen() {
  db::TTable& line = tblJobdet;
  if (!line.Active()) return;
  PickPutInEdit(line);
  core::TTaxInfo info;
  core::TTaxObj::GetTaxCodeInfo(line.FieldByName("TAXACTC").AsString(), info);
  // The line takes the origin of the chosen code. If that is 0, RetaxOriginLines will skip the
  // line and the picked tax survives a later change of address.
  line.FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
  // The amount is rounded before the rate is applied, and the tax is rounded again. For 3 at 19.99
  // the amount is 59.97, and a rate of 10 percent gives 5.997, stored as 6.00.
  const double amount = core::RoundTo2Decimals(line.FieldByName("QTY").AsFloat() * line.FieldByName("UNITPRCE").AsFloat());
  line.FieldByName("TAX").SetAsFloat(core::RoundTo2Decimals(info.Rate / 100 * amount));
}

void TfrmJobs::ApplyDeliveryTax() {
  core::TTaxInfo info;
  core::TTaxObj::GetCustomerTaxInfo(tblJobs.FieldByName("SCUSTNAME").AsString(), tblJobs.FieldByName("DELNAME").AsString(),
                                    info);
  PickPutInEdit(tblJobs);
  // Code and origin go on the header before the lines are taxed again, so the rules run against an
  // order that already carries the new address's tax.
  tblJobs.FieldByName("TAXACTC").SetAsString(info.Code);
  tblJobs.FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
  RetaxOriginLines();
}

void TfrmJobs::RetaxOriginLines() {
  db::TTable& lines = tblJobdet;
  if (!lines.Active()) {
    if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
    // The lines may not have been shown yet. They are opened for the pass and stay open
    // afterwards.
    lines.Open();
  }
  // The grid is detached while the cursor runs through the lines. Both ways out switch it on
  // again, because a missed EnableControls would leave it frozen.
  lines.DisableControls();
  try {
    for (lines.First(); !lines.Eof(); lines.Next()) {
      // Origin 0 marks a line whose tax did not come from a rule; it keeps its code and amount.
      if (lines.FieldByName("TAXORIGIN_ID").AsInteger() == 0) continue;
      lines.Edit();
      core::TTaxInfo info;
      SetLineTaxFromRules(info);
      lines.Post();
    }
    // The cursor ends on the first line, not on the one that was current before, so callers must
    // not count on their row.
    lines.First();
  } catch (...) {
    lines.EnableControls();
    throw;
  }
  lines.EnableControls();
}

void TfrmJobs::RefreshContactPhoneFax() {
  PickPutInEdit(tblJobs);
  // On the shipping page the shipment's contact, on the header the order's delivery contact.
  const bool shipment = tnJobs->ActivePage() == tbsInvoice && CurrentShipmentKey() != 0;
  const std::string contact = shipment ? tblShipMaster_.FieldByName("CONTACT").AsString()
                                       : tblJobs.FieldByName("SOCONTACT").AsString();
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const std::string customer = tblJobs.FieldByName("CUSTDELNAME").AsString();
  const std::string delivery = tblJobs.FieldByName("DELNAME").AsString();
  // Both start empty. If a lookup finds nothing and leaves its string alone, the old number on the
  // order is replaced by a blank, not kept for the wrong contact.
  std::string phone, fax;
  core::GetJobContactPhone(jobNo, customer, delivery, contact, phone);
  core::GetJobContactFax(jobNo, customer, delivery, contact, fax);
  tblJobs.FieldByName("CUSTPHO").SetAsString(phone);
  tblJobs.FieldByName("CUSTFAX").SetAsString(fax);
}

void TfrmJobs::ShowCurrencyPanel() {
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  // The comparison ignores case and outer blanks, so "usd " against a home currency of "USD" hides
  // the panel. An order with a blank currency counts as different and shows it.
  const bool shown = core::CurrentJobListMode != "MakeJobs" && !home.empty() && tblJobs.Active() &&
                     !tblJobs.IsEmpty() && !base::SameText(base::Trim(tblJobs.FieldByName("FCURRENCY").AsString()), home);
  pnlHeaderCurrency->SetVisible(shown);
}

// ---- Closing

bool TfrmJobs::ConfirmPendingUpdates() {
  std::vector<std::string> screens;
  // Only open queries on JOBDATA2 with an unsaved row count. A missing source or a dataset of
  // another class, such as a table, gives false.
  auto pending = [](db::TDataSource* source) {
    auto* query = source ? dynamic_cast<db::TCustomQuery*>(source->DataSet()) : nullptr;
    return query && query->DatabaseName == "JOBDATA2" && query->Active() && query->IsEditing();
  };
  for (int i = 0; i < ui::Screen().FormCount(); ++i) {
    ui::TForm* form = ui::Screen().Forms(i);
    // This form and the proxy are left out, so their own unsaved rows do not put them on the list.
    if (form == this || form == coreui::TfrmGarageProxy::Instance()) continue;
    bool found = false;
    // The search of a form stops at its first pending control, so each screen is listed once
    // however many controls share the query.
    for (int c = 0; c < form->ComponentCount() && !found; ++c) {
      ui::TComponent* component = form->Components(c);
      if (auto* aware = dynamic_cast<ui::TDataAware*>(component)) found = pending(aware->DataSource());
      else if (auto* grid = dynamic_cast<ui::TDBGrid*>(component)) found = pending(grid->DataSource());
    }
    if (found) screens.push_back(form->Caption());
  }
  if (screens.empty()) return true;
  std::string text = "The following screens have pending updates:\r\n";
  for (const std::string& caption : screens) text += "\r\n" + caption;
  text += "\r\n\r\nClosing now will lose pending updates in these screens.\r\nDo you still wish to close?";
  // Only Yes lets the form close; any other answer to the box keeps it open.
  return ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbYesNo) == ui::mrYes;
}

}  // namespace sales
