#pragma once
// The rows of the default command scripts (DefaultCommands.cpp reads them). A script table is a list of
// instrument blocks: a block starts with its identifier, may name more identifiers, and holds lines for
// every node type or, after a node type row, for that node type only until the next node type row, the
// row for all types, or the next block.

namespace tyrne::default_scripts {

enum TRowKind : unsigned char {
  rkBlock,         // a new block for the identifier text
  rkAlso,          // one more identifier of the current block
  rkType,          // the next lines are for the node type text only
  rkAll,           // the next lines are for every node type
  rkLine,          // a script line
  rkNodePathLine,  // a script line that follows the device's node path ("/DEV1234")
};

struct TScriptRow {
  TRowKind Kind;
  const char* Text;
};

struct TScriptTable {
  const TScriptRow* Rows;
  int Count;
};

TScriptTable BeforePointRows();
TScriptTable DuringPointRows();
TScriptTable AfterPointRows();

}  // namespace tyrne::default_scripts
