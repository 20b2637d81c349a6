// How page values become SQLite parameters, and SQLite values become page values.
#pragma once

#include <optional>
#include <string>

#include "framework/plugin.h"

struct sqlite3_stmt;

namespace qv::sql {

// Binds `values` (a JSON array) by position: the n-th value to the n-th
// parameter. null binds NULL, a string TEXT, a number REAL, and true, false,
// arrays and objects the TEXT of their JSON. The number of values must equal
// the number of parameters. Empty on success, else the error text.
// Objects and arrays keep the order in which the page wrote their keys.
std::string bind_values(sqlite3_stmt* stmt, const framework::Args& values);

// Appends the JSON of column `i` of the current row, by its SQLite type: null,
// a string, an integer, a real, true/false for an integer in a BOOLEAN column,
// or an array of byte values for a blob. Sets `error` for a type it cannot return.
void append_column_json(std::string& out, sqlite3_stmt* stmt, int i, std::string& error);

}  // namespace qv::sql
