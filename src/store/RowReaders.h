#pragma once
// Turn the current row of a "SELECT *" statement into a record; columns in table order.

#include "store/Records.h"
#include "store/SQLiteStatement.h"

#include <string>

namespace rowreader {

// A text column as UTF-8: empty for NULL and for bytes that are not valid UTF-8.
std::string Text(const SQLiteStatement& statement, int column);

ProfileRecord Profile(const SQLiteStatement& statement);
KeyMacroRecord Key(const SQLiteStatement& statement);
LightRecord Light(const SQLiteStatement& statement);
MacroRecord Macro(const SQLiteStatement& statement);
MacroEventRecord MacroEvent(const SQLiteStatement& statement);

} // namespace rowreader
