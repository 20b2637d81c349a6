/*
 * Answers a web view request from a table of Brotli-compressed files held in memory. The path
 * through it starts in serve_asset: request_path reduces the address to a decoded relative path,
 * the table is tried under up to four names, the entry found is unpacked into the response body,
 * and the content type is chosen last. That order matters, because the type is judged from the
 * first unpacked bytes before the extension is consulted. Failures become a 500 answer with a
 * plain text body, and no state is kept between requests.
 */
#include "context/assets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <brotli/decode.h>

#include "context/config.h"

namespace qv::context {

const AssetEntry* AssetTable::find(std::string_view path) const {
  // Binary search, so the entries must be sorted by plain byte order of their paths; in an
  // unsorted table existing files would be missed.
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                                   [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  // lower_bound gives the first path not less than the wanted one, which may be a different file,
  // hence the equality test.
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

bool unpack_asset(const AssetEntry& entry, std::vector<std::uint8_t>& out) {
  out.assign(entry.unpacked_size, 0);
  // Passed in as the room available and overwritten by the decoder with the number of bytes
  // written.
  std::size_t size = out.size();
  // An empty output buffer still needs a valid pointer.
  std::uint8_t dummy = 0;
  const auto result = BrotliDecoderDecompress(entry.size, entry.data, &size, out.empty() ? &dummy : out.data());
  // A stream longer than recorded fails for lack of room, but a shorter one decodes successfully,
  // so the size has to be compared as well. Clearing the buffer keeps partial output from the
  // caller.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != entry.unpacked_size) {
    out.clear();
    return false;
  }
  return true;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keeps valid UTF-8 and replaces each maximal invalid subpart with U+FFFD.
std::string utf8_lossy(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    }
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      // This byte cannot start a sequence: it is a stray continuation byte, C0 or C1 (overlong
      // forms only), or F5 and above. It is replaced alone and scanning resumes at the next byte.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= in.size()) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(in[j]);
      // The narrowed range applies to the second byte only; later ones may be anything from 80 to
      // BF.
      const unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (b < l || b > h) {
        ok = false;
        break;
      }
    }
    if (ok) {
      out.append(in.substr(i, j - i));
    } else {
      out += "\xEF\xBF\xBD";
    }
    // After a failure j stands on the offending byte, which is not consumed because it may start a
    // character itself. The bytes E2 82 41 thus give one U+FFFD followed by "A".
    i = j;
  }
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
  // above 7F can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t offset = 0) {
  if (bytes.size() < offset + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Types recognised from the first bytes of a file.
std::string_view sniff(std::span<const std::uint8_t> b) {
  using namespace std::string_view_literals;
  if (starts_with(b, "wOF2") || starts_with(b, "wOFF")) return "application/font-woff";
  if (starts_with(b, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (starts_with(b, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return "image/gif";
  // RIFF is a container shared with other formats, so the tag at byte 8, after the four-byte
  // length, must match too.
  if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) return "image/webp";
  if (starts_with(b, "%PDF-")) return "application/pdf";
  // The sv suffix keeps the literal's full length. Without it the view would end at the leading
  // zero byte, be empty and match every file.
  if (starts_with(b, "\0asm"sv)) return "application/wasm";
  if (starts_with(b, "\0\1\0\0\0"sv)) return "font/ttf";
  if (starts_with(b, "OTTO")) return "font/otf";
  return {};
}

std::string_view type_for_extension(std::string_view ext) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"ico", "image/vnd.microsoft.icon"},
      {"txt", "text/plain"},
      {"woff", "application/font-woff"},
      {"woff2", "application/font-woff"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
  }};
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "text/html";
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%4" at the very end is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += text[i];  // not an escape: kept as it is
  }
  // Validation waits until all the bytes are joined, since one character may span several escapes:
  // "%C3%A9" is a single letter, and checking each byte alone would reject both.
  return utf8_lossy(bytes);
}

std::string request_path(std::string_view request) {
  std::string_view path = request;
  if (const auto cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
  if (is_app_origin(path)) path.remove_prefix(kAppOrigin.size());
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string_view::npos ? std::string() : lower(path.substr(dot + 1));
  // SVG has neither a signature in sniff nor an entry in the extension table, so without this line
  // it would go out as text/html.
  if (ext == "svg") return "image/svg+xml";
  // Recognised content outranks the extension: PNG bytes under a name ending in ".jpg" are sent as
  // image/png.
  if (const auto sniffed = sniff(bytes); !sniffed.empty() && sniffed != "text/plain") return std::string(sniffed);
  if (dot == std::string_view::npos) return "text/html";
  return std::string(type_for_extension(ext));
}

AssetResponse serve_asset(const AssetTable& table, std::string_view request) {
  const std::string path = request_path(request);
  const std::string base = "/" + path;
  const AssetEntry* entry = table.find(base);
  // For "about" the names tried are "/about", "/about.html", "/about/index.html" and finally
  // "/index.html". The last lets an address that matches no file still open the start page, so the
  // lookup fails only when the table has no "/index.html".
  if (entry == nullptr) entry = table.find(base + ".html");
  if (entry == nullptr) entry = table.find(base + "/index.html");
  if (entry == nullptr) entry = table.find("/index.html");

  AssetResponse response;
  auto fail = [&response](std::string text) {
    response.status = 500;
    response.content_type = "text/plain";
    response.body.assign(text.begin(), text.end());
    response.headers = {{"Content-Type", response.content_type}};
    return response;
  };
  if (entry == nullptr) return fail("asset not found: " + base);
  if (!unpack_asset(*entry, response.body)) return fail("asset could not be unpacked: " + std::string(entry->path));

  response.status = 200;
  // The type follows the requested path, not the entry's: "about" served from "/about.html" has no
  // dot and gets text/html by that rule.
  response.content_type = content_type_for(path, response.body);
  response.headers = {
      {"Content-Type", response.content_type},
      {"Access-Control-Allow-Origin", std::string(kAppOrigin)},
  };
  return response;
}

}  // namespace qv::context
