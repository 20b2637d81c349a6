#include "plugins/sql/values.h"

#include <sqlite3.h>

#include <cstring>
#include <strings.h>

#include "plugins/sql/connection.h"
#include "plugins/sql/text.h"

namespace qv::sql {
namespace {

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool declared_boolean(sqlite3_stmt* stmt, int i) {
  const char* declared = sqlite3_column_decltype(stmt, i);
  return declared != nullptr &&
         (strcasecmp(declared, "BOOLEAN") == 0 || strcasecmp(declared, "BOOL") == 0);
}

}  // namespace

std::string bind_values(sqlite3_stmt* stmt, const nlohmann::json& values) {
  const int parameters = sqlite3_bind_parameter_count(stmt);
  if (values.size() != static_cast<std::size_t>(parameters)) {
    return "the statement takes " + std::to_string(parameters) + (parameters == 1 ? " value" : " values") +
           " but " + std::to_string(values.size()) + (values.size() == 1 ? " was" : " were") + " given";
  }
  for (int n = 0; n < parameters; ++n) {
    const nlohmann::json& value = values[static_cast<std::size_t>(n)];
    const int index = n + 1;
    int rc;
    if (value.is_null()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (value.is_number()) {
      rc = sqlite3_bind_double(stmt, index, value.get<double>());
    } else {
      const std::string text = json_text(value);
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return database_error(sqlite3_db_handle(stmt));
  }
  return {};
}

nlohmann::json column_value(sqlite3_stmt* stmt, int i, std::string& error) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
      return nullptr;
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(stmt, i);
      if (declared_boolean(stmt, i)) return value != 0;
      return static_cast<std::int64_t>(value);
    }
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return valid_utf8(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
      const int size = sqlite3_column_bytes(stmt, i);
      nlohmann::json array = nlohmann::json::array();
      array.get_ref<nlohmann::json::array_t&>().reserve(static_cast<std::size_t>(size));
      for (int k = 0; k < size; ++k) array.push_back(bytes[k]);
      return array;
    }
    default: {
      const char* declared = sqlite3_column_decltype(stmt, i);
      error = std::string("unsupported datatype: ") + (declared ? declared : "UNKNOWN");
      return nullptr;
    }
  }
}

}  // namespace qv::sql
