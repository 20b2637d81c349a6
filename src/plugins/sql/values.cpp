/*
 * Carries values across the border between JSON and SQLite in both directions. bind_values checks
 * the count and then fills a prepared statement's parameters, while append_column_json writes one
 * column of the current row straight into a growing JSON text. Both report failure as error text,
 * not by throwing it, so the caller has to look at that text before using the result.
 */
#include "plugins/sql/values.h"

#include <sqlite3.h>

#include <strings.h>
#include <charconv>
#include <cmath>
#include <cstring>

#include "plugins/sql/connection.h"
#include "plugins/sql/text.h"

namespace qv::sql {
namespace {

// Compact and with non-ASCII characters kept. The replace handler matters because dump would
// otherwise throw on invalid UTF-8.
std::string json_text(const framework::Args& value) {
  return value.dump(-1, ' ', false, framework::Args::error_handler_t::replace);
}

template <typename Number>
void append_number(std::string& out, Number value) {
  // 32 bytes hold the longest shortest-form double (24 characters) and any 64-bit integer (20).
  // std::to_chars ignores the locale, so the decimal point is always a dot.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// A real in its shortest form that reads back to the same double, still
// written as a real when it is whole ("2.0"); infinities are not JSON: null.
void append_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  const std::size_t start = out.size();
  append_number(out, value);
  // Searches only from start, because earlier columns in out may hold a '.' or 'e' of their own.
  // 2.0 is written as "2" and gets ".0", while 1e+30 already reads as a real.
  if (out.find_first_of(".e", start) == std::string::npos) out.append(".0");
}

bool declared_boolean(sqlite3_stmt* stmt, int i) {
  // Null for an expression, which has no declared type, so a computed 0 or 1 stays a number.
  const char* declared = sqlite3_column_decltype(stmt, i);
  return declared != nullptr && (strcasecmp(declared, "BOOLEAN") == 0 || strcasecmp(declared, "BOOL") == 0);
}

}  // namespace

std::string bind_values(sqlite3_stmt* stmt, const framework::Args& values) {
  const int parameters = sqlite3_bind_parameter_count(stmt);
  // Four values for five parameters give "the statement takes 5 values but 4 were given". A
  // parameter used twice under one name counts once.
  if (values.size() != static_cast<std::size_t>(parameters)) {
    return "the statement takes " + std::to_string(parameters) + (parameters == 1 ? " value" : " values") + " but " +
           std::to_string(values.size()) + (values.size() == 1 ? " was" : " were") + " given";
  }
  for (int n = 0; n < parameters; ++n) {
    const framework::Args& value = values[static_cast<std::size_t>(n)];
    // SQLite numbers parameters from 1, the JSON array from 0.
    const int index = n + 1;
    int rc;
    if (value.is_null()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (value.is_number()) {
      // Whole numbers become doubles too, so they are exact only up to 2^53: 9007199254740993
      // binds as 9007199254740992.
      rc = sqlite3_bind_double(stmt, index, value.get<double>());
    } else {
      const std::string text = json_text(value);
      // SQLITE_TRANSIENT makes SQLite copy the bytes now, which is essential here because text is
      // gone at the end of this branch.
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return database_error(sqlite3_db_handle(stmt));
  }
  return {};
}

void append_column_json(std::string& out, sqlite3_stmt* stmt, int i, std::string& error) {
  // The type is that of the value in this row, not of the column's declaration, so it can change
  // from row to row.
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
      out.append("null");
      return;
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(stmt, i);
      if (declared_boolean(stmt, i)) out.append(value != 0 ? "true" : "false");
      else append_number(out, static_cast<std::int64_t>(value));
      return;
    }
    case SQLITE_FLOAT:
      append_real(out, sqlite3_column_double(stmt, i));
      return;
    case SQLITE_TEXT: {
      // The text is fetched before its size, so that sqlite3_column_bytes counts the UTF-8 form.
      // Using the size keeps any NUL inside the text.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      append_json_string(out, std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
      return;
    }
    case SQLITE_BLOB: {
      // An empty blob gives a null pointer, but size is then 0, the loop does not run and the
      // result is "[]". Bytes 0x01 0xFF give "[1,255]".
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
      const int size = sqlite3_column_bytes(stmt, i);
      out.push_back('[');
      for (int k = 0; k < size; ++k) {
        if (k > 0) out.push_back(',');
        append_number(out, static_cast<unsigned>(bytes[k]));
      }
      out.push_back(']');
      return;
    }
    default: {
      const char* declared = sqlite3_column_decltype(stmt, i);
      // Nothing is appended in this case, so out lacks a value and is not usable JSON once error
      // is set.
      error = std::string("unsupported datatype: ") + (declared ? declared : "UNKNOWN");
      return;
    }
  }
}

}  // namespace qv::sql
