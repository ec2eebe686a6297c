#pragma once
// What the SQL builders of the query tools share: the company database's tables (less the hidden ones) and their
// fields, pieces inserted at a remembered caret, the keyword, operator and parameter menu, saved statements in
// QUERIES, and the refusal of texts that hold the words of data-changing statements. Each builder decides what
// "&OK" does with the text.
#include <string>
#include <vector>

#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TSqlBuilderBase : public ui::TForm {
 public:
  TSqlBuilderBase(ui::TComponent* owner, std::vector<std::string> hiddenTables);
  ~TSqlBuilderBase() override;

  ui::TMainMenu* mnuMain = nullptr;
  ui::TMenuItem *mnuSQL = nullptr, *mnuAddParameter = nullptr, *mnuAddKeyword = nullptr, *mnuAddOperator = nullptr;
  ui::TPanel *pnlLeft = nullptr, *pnlRight = nullptr;
  ui::TLabel *lblTables = nullptr, *lblFields = nullptr;
  ui::TListBox *ListTables = nullptr, *ListFields = nullptr;
  ui::TButton *btnAddTable = nullptr, *btnAddField = nullptr;
  ui::TMemo* memSQL = nullptr;
  ui::TButton *btnSaveQuery = nullptr, *btnQueryList = nullptr, *btnCancel = nullptr, *btnOK = nullptr;
  db::TTable tblQueries;

  const std::vector<std::string>& HiddenTables() const { return hidden_; }
  // Characters of the memo before the point where the next piece goes (line breaks count two).
  virtual int& InsertPos() { return insertPos_; }

  void InsertAtCursor(const std::string& piece);
  void ListTablesClick();
  void btnAddTableClick();
  void btnAddFieldClick();
  void mnuAddParameterClick();
  void memSQLEnter();
  void memSQLCaretMoved();
  void btnSaveQueryClick();
  void btnQueryListClick();
  virtual void btnOKClick() = 0;
  void FormShow();
  void FormKeyDown(int& key, ui::TShiftState shift);

  // The memo's text as code sets it: the remembered caret stays.
  void SetMemoText(const std::string& text);
  // "Update is not permitted", "Insert ..." or "Delete ..." for the first of the words found anywhere in the text,
  // without regard to case, shown in an error box with the focus back in the memo; true when one was.
  bool RefuseDataChangingWords();

 private:
  void FillTables();
  std::vector<std::string> hidden_;
  int insertPos_ = 0;
  bool settingText_ = false;
};

}  // namespace coreui
