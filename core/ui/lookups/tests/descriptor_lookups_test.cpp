/*
 * Checks the descriptor lookups and the bindings that choose between an item and a descriptor
 * lookup for a grid line. One fixture seeds descriptors and a kit-set link; the second builds on
 * it with items, a supplier and an in-memory set of three lines shown in a grid. The line's
 * DESCTYPE value decides which lookup opens from the CITEMCODE cell, and the accepted key is
 * written back to that cell. Tests either search a lookup directly and read its rows, or click and
 * type in the grid and read the line's code afterwards.
 */
#include "core/ui/lookups/descriptor_lookups.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/db/mem_data.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

// Descriptors: FREIGHT, KIT-A (a kit set), O'RING, OLDSVC (inactive), SETUP1 (type SETUP).
class DescriptorLookups : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    // Only the first element spells out std::tuple. It fixes the element type, and the braced
    // entries after it convert to that type, so a new first entry must keep the full spelling.
    for (auto [id, type, status] : {std::tuple{"FREIGHT", "FREIGHT", 0}, {"KIT-A", "KIT", 0}, {"O'RING", "SERVICE", 0},
                                    {"OLDSVC", "SERVICE", 1}, {"SETUP1", "SETUP", 0}})
      Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNIT, DESCRIPT_STATUS) VALUES (?, ?, ?, 'EA', ?)",
           {id, std::string("Desc ") + id, type, status});
    // FREIGHT is only the code referred to here, not a kit set itself, so it stays in the list
    // when kit sets are excluded.
    Exec("INSERT INTO XREFCODES (UNUM, LINKCODE, REFCODE, XTYPE) VALUES (1, 'KIT-A', 'FREIGHT', 'KitSet')");
  }
};

TEST_F(DescriptorLookups, ADescriptorWithAQuoteIsFoundWithoutAnSqlError) {
  auto* lookup = New<TFrmPopDrpDescriptor>();
  EXPECT_EQ(lookup->Caption(), "Descriptor Lookup");
  // The typed text is lower case and the stored ID upper case, so the key search has to ignore
  // case as well as cope with the quote.
  EXPECT_EQ(lookup->SearchKey("o'r"), 1);
  EXPECT_EQ(lookup->GetDescriptorId(), "O'RING");
  EXPECT_EQ(lookup->SearchContains("O'"), 1);
  EXPECT_EQ(lookup->SearchContains("RING"), 0);  // the beginning of the ID in both modes
  // O'RING and OLDSVC both begin with O, so this variant also lists the inactive descriptor.
  EXPECT_EQ(lookup->SearchContains("O"), 2);
  // Leaves the list on F, where O'RING is not a row. The validation that follows therefore can't
  // be answered from the rows on show.
  lookup->SearchKey("F");
  EXPECT_TRUE(lookup->ValidateKey("o'ring"));
  // Validation wants the whole ID; a prefix that a search would accept is refused.
  EXPECT_FALSE(lookup->ValidateKey("O'RIN"));
  // Pasted into the SQL text, this key would turn the condition true for every row. It must be
  // compared as a plain value, which matches no ID.
  EXPECT_FALSE(lookup->ValidateKey("X' OR '1'='1"));
}

TEST_F(DescriptorLookups, KitSetFlagsAndTheActiveOnlyVariantNarrowTheList) {
  struct Case {
    bool activeOnly, exclude, only;
    Names expected;
  } cases[] = {
      {false, false, false, {"FREIGHT", "KIT-A", "O'RING", "OLDSVC", "SETUP1"}},
      {false, true, false, {"FREIGHT", "O'RING", "OLDSVC", "SETUP1"}},
      {false, false, true, {"KIT-A"}},
      {true, false, false, {"FREIGHT", "KIT-A", "O'RING", "SETUP1"}},
      {true, true, false, {"FREIGHT", "O'RING", "SETUP1"}},
  };
  for (const auto& c : cases) {
    TFrmPopDrpDescriptor* lookup = c.activeOnly ? New<TFrmPopDrpDescriptorActiveOnly>() : New<TFrmPopDrpDescriptor>();
    // Searching the same empty text before and after the flags are set shows that a result can't
    // be reused on the strength of unchanged text alone.
    lookup->SearchContains("");  // the flags change what the same search lists
    lookup->SetExcludeKitSets(c.exclude);
    lookup->SetOnlyKitSets(c.only);
    lookup->SearchContains("");
    EXPECT_EQ(Column(*lookup, "ID"), c.expected) << c.activeOnly << c.exclude << c.only;
    // A typed key follows the same flags as the list: KIT-A is refused exactly in the cases that
    // exclude kit sets.
    EXPECT_EQ(lookup->ValidateKey("KIT-A"), !c.exclude) << c.activeOnly << c.exclude << c.only;
    lookup->Free();
  }
  auto* active = New<TFrmPopDrpDescriptorActiveOnly>();
  EXPECT_FALSE(active->ValidateKey("OLDSVC"));
}

TEST_F(DescriptorLookups, LineValuesMarkSetUpDescriptorsFixed) {
  auto* lookup = New<TFrmPopDrpDescriptor>();
  for (auto [id, fixOrVar] : {std::pair{"SETUP1", "F"}, {"FREIGHT", "V"}}) {
    // The search makes the wanted descriptor the current row, and FillLineValues takes its values
    // from there.
    lookup->SearchKey(id);
    core::TFieldNameVals pairs;
    lookup->FillLineValues(pairs);
    std::vector<std::string> texts;
    for (const auto& p : pairs) texts.push_back(p.FieldName + "=" + p.Value.AsString());
    // id is a const char*, so it is wrapped in a string to compare the text and not the pointers.
    // For SETUP1 the expected pairs hold DESCTYPE=SETUP with FIXORVAR=F, for FREIGHT they hold
    // FIXORVAR=V, and the order of the pairs counts too.
    const std::string type = std::string(id) == "SETUP1" ? "SETUP" : "FREIGHT";
    EXPECT_EQ(texts, (Names{"INVTYPE=D", "DESCTYPE=" + type, std::string("FIXORVAR=") + fixOrVar,
                            std::string("CITEMCODE=") + id, std::string("DESCRIPT=Desc ") + id, "UOM=EA"}));
  }
}

// Adds three lines to the descriptors: 1 is Stock with BOLT, 2 is Descriptor with FREIGHT, 3 is
// Note with TEXT. The third kind belongs to neither lookup.
class ItemOrDescriptor : public DescriptorLookups {
 protected:
  void SetUp() override {
    DescriptorLookups::SetUp();
    // The values separate the lookups under test: BOLT and NUT are purchased and FRAME is made,
    // while BOLT alone has a price above zero.
    for (auto [code, morp, price] : {std::tuple{"BOLT", "P", 2.5}, {"FRAME", "M", 0.0}, {"NUT", "P", 0.0}})
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, PRICE) VALUES (?, ?, ?, ?)",
           {code, std::string("Item ") + code, morp, price});
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('Acme', 'Active')");
    // Ties NUT to Acme and leaves BOLT without a supplier, so the supplier filter has one row to
    // keep and one to drop.
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (1, 'NUT', 'Supplier', 'Acme', 'N-1')");
    lines_.FieldDefs.Add("UNUM", db::TFieldType::ftInteger);
    lines_.FieldDefs.Add("DESCTYPE", db::TFieldType::ftString, 20);
    lines_.FieldDefs.Add("CITEMCODE", db::TFieldType::ftString, 30);
    lines_.CreateDataSet();
    for (auto [unum, kind, code] : {std::tuple{1, "Stock", "BOLT"}, {2, "Descriptor", "FREIGHT"}, {3, "Note", "TEXT"}}) {
      lines_.Append();
      lines_.FieldByName("UNUM").SetAsInteger(unum);
      lines_.FieldByName("DESCTYPE").SetAsString(kind);
      lines_.FieldByName("CITEMCODE").SetAsString(code);
      lines_.Post();
    }
    lines_.First();
    grid_ = new ui::TDBGrid(screen_);
    grid_->SetParent(screen_);
    grid_->SetBounds(10, 80, 400, 200);
    grid_->SetDataSource(&source_);
    grid_->CreateColumn("DESCTYPE");
    code_ = grid_->CreateColumn("CITEMCODE");
    code_->Buttons.push_back({});
    grid_->SetFocusedColumn(code_);
  }
  // Reads whichever line is current, so a test must move to the line it means before it calls
  // this.
  std::string Code() { return lines_.FieldByName("CITEMCODE").AsString(); }
  // Declared before source_, which points at it, so that the data set is still there when the
  // source is destroyed.
  db::TMemData lines_;
  db::TDataSource source_{&lines_};
  ui::TDBGrid* grid_ = nullptr;
  ui::TGridColumn* code_ = nullptr;
};

TEST_F(ItemOrDescriptor, TheLinesKindPicksTheLookupAndTheChosenKeyIsWritten) {
  auto* binding = ui::Create<TPopDrpItmDscSalesKitComponent>(screen_);
  // Records each statement the lookups report, so that the last part can show that a click sent no
  // query.
  binding->OnSql = [this](TFrmPopDrpSQLLookup&, const std::string& sql) { sent_.push_back(sql); };
  binding->BindGridColumn(code_, "DESCTYPE");
  EXPECT_TRUE(binding->ItemLookup->ExcludePhantoms);
  EXPECT_FALSE(binding->ItemLookup->ExcludeMakeToOrder);

  // A stock line: the item lookup; Esc keeps the line's item.
  grid_->UserClickCell(0, code_);
  EXPECT_EQ(binding->GetLookup(), binding->ItemLookup);
  grid_->UserClickCellButton(0);
  ASSERT_TRUE(binding->ItemLookup->InHost());
  binding->ItemLookup->grdList->UserKey(ui::vk::Escape);
  EXPECT_EQ(Code(), "BOLT");
  grid_->UserClickCellButton(0);
  ASSERT_TRUE(binding->ItemLookup->InHost());
  // Moves the lookup to NUT, because Return accepts the lookup's current row.
  ASSERT_TRUE(binding->ItemLookup->qryList.Locate("ITEMCODE", std::string("NUT")));
  binding->ItemLookup->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(Code(), "NUT");

  // A descriptor line: the descriptor lookup, active descriptors only.
  grid_->UserClickCell(1, code_);
  EXPECT_EQ(binding->GetLookup(), binding->DescriptorLookup);
  grid_->UserClickCellButton(0);
  ASSERT_TRUE(binding->DescriptorLookup->InHost());
  EXPECT_EQ(Column(*binding->DescriptorLookup, "ID"), (Names{"FREIGHT", "KIT-A", "O'RING", "SETUP1"}));
  ASSERT_TRUE(binding->DescriptorLookup->qryList.Locate("ID", std::string("O'RING")));
  binding->DescriptorLookup->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(Code(), "O'RING");
  lines_.Post();

  // Any other kind: neither drop-down nor type-ahead.
  grid_->UserClickCell(2, code_);
  EXPECT_EQ(binding->GetLookup(), nullptr);
  // Taken before the click, so an unchanged count proves that the button started no search on a
  // Note line.
  const size_t sent = sent_.size();
  grid_->UserClickCellButton(0);
  EXPECT_FALSE(binding->ItemLookup->InHost());
  EXPECT_FALSE(binding->DescriptorLookup->InHost());
  EXPECT_EQ(sent_.size(), sent);

  lines_.First();
  EXPECT_EQ(Code(), "NUT");
}

TEST_F(ItemOrDescriptor, MovingToAnotherLineResetsTheLookupsSearch) {
  auto* binding = ui::Create<TPopDrpItmDsc>(screen_);
  binding->BindGridColumn(code_, "DESCTYPE");
  // With both lines of kind Stock, the same item lookup serves each. A cleared search can then
  // only come from the change of line, not from a switch of lookup.
  lines_.Next();
  lines_.Edit();
  lines_.FieldByName("DESCTYPE").SetAsString("Stock");  // line 2 becomes a stock line too
  lines_.Post();
  lines_.First();
  grid_->UserClickCell(0, code_);
  grid_->UserClickCellButton(0);
  binding->ItemLookup->edtSearch->SetText("NU");
  binding->ItemLookup->edtSearchButtonClick(0);
  // "NU" leaves only NUT; after the move the empty search lists BOLT, FRAME and NUT again.
  EXPECT_EQ(binding->ItemLookup->RowCount(), 1);
  binding->ItemLookup->grdList->UserKey(ui::vk::Escape);
  grid_->UserClickCell(1, code_);
  grid_->UserClickCellButton(0);
  EXPECT_EQ(binding->ItemLookup->edtSearch->Text(), "");
  EXPECT_EQ(binding->ItemLookup->RowCount(), 3);
}

TEST_F(ItemOrDescriptor, ThePurchaseOrderLookupListsPurchasedItemsAndOptionallyOneSuppliers) {
  auto* binding = ui::Create<TPopDrpItmDscPODtl>(screen_);
  binding->SetSupplier("Acme");
  // ItemLookup is declared with a more general type, and the supplier box is reached through the
  // purchase order class.
  auto* lookup = dynamic_cast<TFrmPopDrpItmPODtlLookup*>(binding->ItemLookup);
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->chxSupplier->Visible());
  EXPECT_EQ(lookup->chxSupplier->Caption(), "Acme");
  // The supplier is known but its filter is off after the reset, so both purchased items appear
  // and only the made FRAME is missing.
  lookup->ResetCriteriaAndControls();
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"BOLT", "NUT"}));
  binding->SetSupplierFilter(true);
  // The filter was set on the binding, not on the box; this copies it to the box before its state
  // is checked.
  lookup->CopyCriteriaToControls();
  EXPECT_TRUE(lookup->chxSupplier->Checked());
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"NUT"}));
  lookup->chxSupplier->SetChecked(false);
  // The handler is called directly and searches again with the box cleared. Only the filter goes:
  // the binding still knows Acme.
  lookup->chxSupplierMouseUp();
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"BOLT", "NUT"}));
  EXPECT_EQ(binding->GetSupplier(), "Acme");
}

TEST_F(ItemOrDescriptor, TheSalesLookupListsPricedItemsUntilTheBoxIsCleared) {
  auto* binding = ui::Create<TPopDrpItmDscGarage>(screen_);
  binding->BindGridColumn(code_, "DESCTYPE");
  grid_->UserClickCell(0, code_);
  EXPECT_EQ(binding->GetLookup(), binding->PlainItemLookup);
  // Takes effect for the line already focused, without another click in the grid.
  binding->SetUseSalesLookup(true);
  EXPECT_EQ(binding->GetLookup(), binding->SalesItemLookup);
  TFrmPopDrpItmSalesLookup& sales = *binding->SalesItemLookup;
  // Only BOLT, at 2.5, has a price. FRAME and NUT are at 0.0 and appear once the box is cleared,
  // which makes three rows.
  EXPECT_EQ(sales.SearchContains(""), 1);
  EXPECT_EQ(sales.GetItemCode(), "BOLT");
  sales.chxBasePrice->SetChecked(false);
  sales.chxCritMouseUp();
  EXPECT_EQ(sales.RowCount(), 3);
  sales.ResetCriteriaAndControls();
  EXPECT_TRUE(sales.chxBasePrice->Checked());
}

}  // namespace
