#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/eval/builtins.h"
#include "platform/eval/eval_error.h"
#include "platform/eval/value.h"

namespace eval {

// The compiled form of a program: a tree the interpreter walks. Names are resolved while compiling: a name the
// program assigns (or declares) is a local slot; every other name is a word looked up through the host at run
// time; built-in functions are bound to their table entry.

enum class TExprKind { Constant, Local, Word, Negate, Not, Binary, And, Or, Builtin, HostCall, Property, Method };

enum class TBinaryOp { Add, Subtract, Multiply, Divide, IntDiv, Mod, Power, Equal, NotEqual, Less, LessEqual,
                       Greater, GreaterEqual };

struct TExpr {
  TExprKind Kind = TExprKind::Constant;
  TSourcePos Pos;
  TValue Constant;
  std::string Name;  // Word, HostCall, Property, Method: as written
  int Slot = -1;     // Local
  TBinaryOp Op = TBinaryOp::Add;
  const TBuiltin* Builtin = nullptr;
  // Operands or arguments; for Property and Method the first is the object.
  std::vector<std::unique_ptr<TExpr>> Args;
  int Height = 1;  // of the tree below and with this node, which the interpreter walks by recursion
};

enum class TStmtKind { Empty, Assign, SetProperty, Expression, Block, If, For, While, Repeat, Break, Continue, Exit,
                       Declare };

struct TStmt {
  TStmtKind Kind = TStmtKind::Empty;
  TSourcePos Pos;
  int Slot = -1;                 // Assign, For, Declare
  std::string Name;              // SetProperty: the property
  std::unique_ptr<TExpr> Object; // SetProperty
  std::unique_ptr<TExpr> Value;  // Assign, SetProperty, Expression; If, While, Repeat: the condition; For: start
  std::unique_ptr<TExpr> Limit;  // For: end
  bool Downto = false;
  TValue Initial;                // Declare: the value of the declared type (0, '', False, Empty)
  // Block and Repeat: the statements; If: then-branch and (optional) else-branch; For and While: the body.
  std::vector<std::unique_ptr<TStmt>> Body;
};

struct TProgramCode {
  std::vector<std::unique_ptr<TStmt>> Statements;
  std::vector<std::string> SlotNames;  // as first written, for messages
  int ResultSlot = -1;                 // the slot of Result when the program assigns it
};

}  // namespace eval
