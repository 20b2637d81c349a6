// The embedded asset table and the rules by which the web view's requests to
// the app origin are answered from it. Nothing is read from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::context {

// One file of the built web application: its path (leading "/", forward
// slashes) and its Brotli-compressed bytes.
struct AssetEntry {
  std::string_view path;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;           // compressed bytes
  std::size_t unpacked_size = 0;  // bytes after decompression
};

// Entries sorted by path; lookup is exact on the path text.
class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::span<const AssetEntry> sorted_entries) : entries_(sorted_entries) {}

  const AssetEntry* find(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::span<const AssetEntry> entries_;
};

// Unpacks an entry; false when the stored bytes are not a valid stream of the
// recorded size.
bool unpack_asset(const AssetEntry& entry, std::vector<std::uint8_t>& out);

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
  // Every header of the response, Content-Type included.
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers one request of the web view: `request` is the full address on the
// app origin ("quorvantix://localhost/assets/x.js?v=1") or a bare path.
AssetResponse serve_asset(const AssetTable& table, std::string_view request);

// The steps of serving, exposed for the host's tests and logging.
std::string request_path(std::string_view request);  // cut, trimmed, decoded; "index.html" for the root
std::string percent_decode(std::string_view text);   // as UTF-8; invalid sequences become U+FFFD
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

// The web application's table, generated from the built front end.
// Defined by the `qv_assets` library.
const AssetTable& embedded_assets();

}  // namespace qv::context
