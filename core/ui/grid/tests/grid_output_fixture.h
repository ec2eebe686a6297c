/*
 * Prepares the shared setting for the output tests: generated rows reach a grid through a query
 * and a data source, and a modal handler stands in for the person at the output window. Output
 * stores the test's callback, opens the window and returns once the handler has run the callback
 * and cancelled the window. Derived fixtures change the amount of data by overriding RowCount.
 */
#pragma once
// A list screen with a grid over generated rows of the company database, the System database registered
// for the login, and a scripted output window: the test says what to do with the window once it is shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/data/modules/program_state.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "testing/ui/ui_script.h"

namespace gridout_test {

// Rows 1..count: CODE "C00001", NAME with characters that files escape, AMOUNT n * 1.25, QTY n.
inline std::string RowsSql(int count) {
  // D holds the digits 0 to 9 and four copies of it are joined, so K runs from 1 to 10000 and a
  // larger count gives no more rows. Row 8, for example, is C00008, Name "8", <&> 1, 10.00, 8 and
  // group 2.
  return "WITH D AS (SELECT 0 N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM "
         "RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 "
         "FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL "
         "SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE), "
         "R AS (SELECT A.N * 1000 + B.N * 100 + C.N * 10 + E.N + 1 AS K FROM D A CROSS JOIN D B CROSS JOIN D C "
         "CROSS JOIN D E) "
         "SELECT 'C' || LPAD(K, 5, '0') AS CODE, 'Name \"' || K || '\", <&> ' || MOD(K, 7) AS NAME, "
         "CAST(K * 1.25 AS NUMERIC(18, 2)) AS AMOUNT, K AS QTY, MOD(K, 3) AS GRP FROM R WHERE K <= " +
         std::to_string(count) + " ORDER BY K";
}

class GridOutputTest : public core_test::RegiLoginTest {
 protected:
  void SetUp() override {
    RegiLoginTest::SetUp();
    core::CurrentUserAdminLevel = "F";
    // The Unix command true does nothing and succeeds, so an exported file opens no viewer.
    os::SetDocumentOpener({"true"});
    screen_ = ui::Create<ui::TForm>(nullptr);
    screen_->SetName("FrmCustList");
    query_.SetDatabase(&Company());
    // RowCount is virtual and is called here, not in a constructor, so an override takes effect.
    query_.SQL.SetText(RowsSql(RowCount()));
    query_.Open();
    source_.SetDataSet(&query_);
    grid_ = MakeGrid("grdCust");
    TFrmGridOutput::OnPrepared() = [this](TFrmGridOutputRef form) { prepared_ = &form; };
    modal_.On<coreui::TFrmGridOutput>([this](coreui::TFrmGridOutput& form) {
      if (OnWindow) OnWindow(form);
      // Cancelling ends the modal window; the result is set after the callback, so it has the last
      // word.
      form.SetModalResult(ui::mrCancel);
    });
  }
  void TearDown() override {
    TFrmGridOutput::OnPrepared() = nullptr;
    // The grids belong to the screen and go with it, before the query they read is closed.
    screen_->Free();
    query_.Close();
    os::SetDocumentOpener({});
    core::CurrentUserAdminLevel.clear();
    RegiLoginTest::TearDown();
  }
  using TFrmGridOutput = coreui::TFrmGridOutput;
  using TFrmGridOutputRef = coreui::TFrmGridOutput&;
  virtual int RowCount() const { return 25; }

  ui::TDBGrid* MakeGrid(const std::string& name) {
    auto* grid = new ui::TDBGrid(screen_);
    grid->SetName(name);
    grid->SetParent(screen_);
    grid->CreateColumn("CODE", "Code", "colCode")->SetWidth(70);
    grid->CreateColumn("NAME", "Customer Name", "colName")->SetWidth(200);
    ui::TGridColumn* amount = grid->CreateColumn("AMOUNT", "Amount", "colAmount");
    amount->Kind = ui::TColumnKind::ckCurrency;
    amount->DisplayFormat = "#,##0.00 kr";
    amount->Alignment = ui::TAlignment::taRightJustify;
    ui::TGridColumn* qty = grid->CreateColumn("QTY", "Qty", "colQty");
    // The tests rely on this footer sum and on the column order: index 3 is Qty and 4 the hidden
    // Group.
    qty->FooterKind = ui::TSummaryKind::skSum;
    grid->CreateColumn("GRP", "Group", "colGrp")->SetVisible(false);
    grid->KeyFieldName = "CODE";
    grid->SetDataSource(&source_);
    grid->ShowFooter = true;
    return grid;
  }
  // Opens the output window of the grid; `what` runs while it is shown.
  void Output(ui::TDBGrid* grid, const std::string& title, std::function<void(TFrmGridOutputRef)> what,
              const base::TStringList* excluded = nullptr) {
    OnWindow = std::move(what);
    TFrmGridOutput::Execute(grid, title, excluded);
    // The callback often holds references to the test's locals, so it is dropped once the window
    // has closed.
    OnWindow = nullptr;
  }

  ui::TForm* screen_ = nullptr;
  ui::TDBGrid* grid_ = nullptr;
  db::TQuery query_;
  db::TDataSource source_;
  testing_support::TModalScript modal_;
  testing_support::TScriptedDialogs dialogs_;
  std::function<void(TFrmGridOutputRef)> OnWindow;
  TFrmGridOutput* prepared_ = nullptr;
};

}  // namespace gridout_test
