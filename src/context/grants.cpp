/*
 * Decides which window and page may call a command, and which paths or addresses a command's scope
 * covers. A static permission list is expanded once into a table keyed by full command id, with
 * scopes kept separately by number and by plugin name. The check methods walk a command's grants,
 * while scope_for merges its scopes and glob_match tests values against them. The two answers are
 * independent: url_allowed and path_allowed look at neither window nor page, so they do not
 * replace check.
 */
#include "context/grants.h"

#include <initializer_list>
#include <utility>

#include "context/config.h"
#include "framework/command_id.h"

namespace qv::context {

// Matches the whole text, not a part of it. The work is one pass over the text for each token,
// with no backtracking, so many stars in a pattern cannot make the time grow exponentially.
bool glob_match(std::string_view pattern, std::string_view text, bool path_mode) {
  // Tokens: a literal character, "*" or (in path mode) "**".
  enum class Kind { Literal, Star, GlobStar };
  struct Token {
    Kind kind;
    char c;
  };
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '*') {
      tokens.push_back({Kind::Literal, pattern[i]});
    } else if (path_mode && i + 1 < pattern.size() && pattern[i + 1] == '*') {
      // A run of two or more stars becomes a single token.
      tokens.push_back({Kind::GlobStar, 0});
      while (i + 1 < pattern.size() && pattern[i + 1] == '*') ++i;
    } else {
      // Outside path mode a single star also crosses "/", which lets an address pattern cover
      // everything after its prefix.
      tokens.push_back({path_mode ? Kind::Star : Kind::GlobStar, 0});
    }
  }
  // matched[j]: the tokens so far match the first j characters of the text.
  std::vector<char> matched(text.size() + 1, 0), next(text.size() + 1, 0);
  // Before any token is read, only the empty prefix matches.
  matched[0] = 1;
  for (const Token& t : tokens) {
    next.assign(text.size() + 1, 0);
    for (std::size_t j = 0; j <= text.size(); ++j) {
      switch (t.kind) {
        case Kind::Literal:
          next[j] = j > 0 && matched[j - 1] && text[j - 1] == t.c;
          break;
        case Kind::Star:
          next[j] = matched[j] || (j > 0 && next[j - 1] && text[j - 1] != '/');
          break;
        case Kind::GlobStar:
          next[j] = matched[j] || (j > 0 && next[j - 1]);
          break;
      }
    }
    std::swap(matched, next);
  }
  return matched[text.size()] != 0;
}

namespace {

bool scope_allows(const Scope& scope, ScopeKind kind, std::string_view value) {
  const bool path_mode = kind == ScopeKind::Path;
  // Deny entries are tested first, so one of them overrides any number of matching allow entries.
  for (const auto& e : scope.deny) {
    if (e.kind == kind && glob_match(e.pattern, value, path_mode)) return false;
  }
  for (const auto& e : scope.allow) {
    if (e.kind == kind && glob_match(e.pattern, value, path_mode)) return true;
  }
  // Nothing matched, so the answer is no; an empty scope therefore refuses every value.
  return false;
}

}  // namespace

bool Scope::allows_path(std::string_view path) const { return scope_allows(*this, ScopeKind::Path, path); }

bool Scope::allows_url(std::string_view url) const { return scope_allows(*this, ScopeKind::Url, url); }

Grants::Grants(Table allowed, std::map<int, Scope> command_scopes,
               std::map<std::string, Scope, std::less<>> global_scopes)
    : allowed_(std::move(allowed)),
      command_scopes_(std::move(command_scopes)),
      global_scopes_(std::move(global_scopes)) {}

// Returns null for a command without grants. Otherwise the pointer refers into this object's table
// and must not outlive it.
const std::vector<Grant>* Grants::grants_for(std::string_view command_id) const {
  const auto it = allowed_.find(command_id);
  return it == allowed_.end() ? nullptr : &it->second;
}

GrantCheck Grants::check(std::string_view window_label, std::string_view command_id,
                         std::string_view page_origin) const {
  const auto* list = grants_for(command_id);
  if (list == nullptr) return GrantCheck::NotAllowed;
  for (const Grant& g : *list) {
    // Every grant's context is local: only pages the host serves may call.
    if (g.context == ExecutionContext::Local && !is_app_origin(page_origin)) continue;
    for (const auto& pattern : g.windows) {
      // One matching grant is enough; a grant that fails on origin or label does not stop the
      // search through the others.
      if (glob_match(pattern, window_label)) return GrantCheck::Allowed;
    }
  }
  return GrantCheck::NotAllowed;
}

GrantCheck Grants::check(std::string_view window_label, std::string_view command_id) const {
  // Assumes a page on the app origin, so only the window label and command are really tested.
  // Where the calling page is known, the three-argument form is the one that takes it into
  // account.
  return check(window_label, command_id, kAppOrigin);
}

Scope Grants::scope_for(std::string_view command_id) const {
  Scope merged;
  // Deny lists are merged along with allow lists, so a deny from either source also limits what
  // the other source allows.
  auto add = [&merged](const Scope& s) {
    merged.allow.insert(merged.allow.end(), s.allow.begin(), s.allow.end());
    merged.deny.insert(merged.deny.end(), s.deny.begin(), s.deny.end());
  };
  if (const auto* list = grants_for(command_id)) {
    for (const Grant& g : *list) {
      // A grant without a scope number adds nothing here; it permits the call but no path or
      // address.
      if (!g.scope_id) continue;
      if (const auto it = command_scopes_.find(*g.scope_id); it != command_scopes_.end()) add(it->second);
    }
  }
  // The plugin's global scope is added whether or not the command has any grant. An id that cannot
  // be parsed gets its command scopes only.
  if (const auto id = framework::parse_command_id(command_id)) {
    if (const auto it = global_scopes_.find(id->plugin); it != global_scopes_.end()) add(it->second);
  }
  return merged;
}

bool Grants::url_allowed(std::string_view url) const { return scope_for("plugin:opener|open_url").allows_url(url); }

bool Grants::path_allowed(std::string_view command_id, std::string_view path) const {
  // For "plugin:fs|write_file" the numbered scope allows "**", hence every path.
  // "plugin:fs|read_file" has no numbered scope and the global one for fs is empty, so every path
  // is refused.
  return scope_for(command_id).allows_path(path);
}

namespace {

// One permission of window `main` and the commands it grants.
struct PermissionGrant {
  const char* permission;
  const char* module;
  // This is a view, not a container. The array behind it lives as long as the static list because
  // the entries are brace-initialised in place; an entry returned from a helper function would be
  // left pointing at a dead array.
  std::initializer_list<const char*> commands;
  std::optional<int> scope_id;
};

// Links a permission entry to its scope in resolve; an id missing from that map is silently
// ignored by scope_for.
constexpr int kWriteAnywhereScope = 1;

// The window commands of the core default set; the title bar's own commands
// come from single permissions below.
// Laid out by hand: one permission and module to an entry.
// clang-format off
const PermissionGrant kMainPermissions[] = {
    {"core:default", "app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "version", "framework_version"},
     std::nullopt},
    {"core:default", "event", {"emit", "emit_to", "listen", "unlisten"}, std::nullopt},
    {"core:default", "image", {"from_bytes", "from_path", "new", "rgba", "size"}, std::nullopt},
    {"core:default", "menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"},
     std::nullopt},
    {"core:default", "path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
     std::nullopt},
    {"core:default", "resources", {"close"}, std::nullopt},
    {"core:default", "tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
     std::nullopt},
    {"core:default", "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
     std::nullopt},
    {"core:default", "window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
      "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"},
     std::nullopt},
    {"core:window:allow-minimize", "window", {"minimize"}, std::nullopt},
    {"core:window:allow-maximize", "window", {"maximize"}, std::nullopt},
    {"core:window:allow-unmaximize", "window", {"unmaximize"}, std::nullopt},
    {"core:window:allow-toggle-maximize", "window", {"toggle_maximize"}, std::nullopt},
    {"core:window:allow-close", "window", {"close"}, std::nullopt},
    {"core:window:allow-start-dragging", "window", {"start_dragging"}, std::nullopt},
    {"core:window:allow-is-maximized", "window", {"is_maximized"}, std::nullopt},
    {"opener:default", "opener", {"open_url", "reveal_item_in_dir"}, std::nullopt},
    {"dialog:default", "dialog", {"message", "open", "save"}, std::nullopt},
    {"fs:default", "fs",
     {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
      "mkdir", "scope-app-index", "scope-app-recursive"},
     std::nullopt},
    {"fs:allow-write-file", "fs", {"write_file", "open", "write"}, kWriteAnywhereScope},
    {"sql:default", "sql", {"close", "load", "select"}, std::nullopt},
    {"sql:allow-execute", "sql", {"execute"}, std::nullopt},
    {"sql:allow-execute-batch", "sql", {"execute_batch"}, std::nullopt},
    {"sql:allow-load", "sql", {"load"}, std::nullopt},
    {"sql:allow-select", "sql", {"select"}, std::nullopt},
    {"sql:allow-close", "sql", {"close"}, std::nullopt},
};
// clang-format on

Grants resolve() {
  Grants::Table table;
  for (const auto& p : kMainPermissions) {
    for (const char* command : p.commands) {
      const std::string id = std::string("plugin:") + p.module + "|" + command;
      // A command named by several permissions collects one grant from each: "plugin:sql|select"
      // gets two, from sql:default and sql:allow-select.
      table[id].push_back(Grant{{"main"}, ExecutionContext::Local, p.scope_id, p.permission});
    }
  }
  // The first inner list is allow and the second, empty here, is deny.
  std::map<int, Scope> command_scopes{{kWriteAnywhereScope, Scope{{{ScopeKind::Path, "**"}}, {}}}};
  std::map<std::string, Scope, std::less<>> global_scopes{
      {"fs", Scope{}},
      {"opener", Scope{{{ScopeKind::Url, "mailto:*"},
                        {ScopeKind::Url, "tel:*"},
                        {ScopeKind::Url, "http://*"},
                        {ScopeKind::Url, "https://*"}},
                       {}}},
  };
  return Grants(std::move(table), std::move(command_scopes), std::move(global_scopes));
}

}  // namespace

const std::vector<std::string>& main_window_permissions() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const auto& p : kMainPermissions) {
      // Only neighbouring repeats are dropped, so entries of one permission must stay together in
      // the list. The consecutive core:default entries give one name; one placed further down
      // would add it again.
      if (names.empty() || names.back() != p.permission) names.emplace_back(p.permission);
    }
    return names;
  }();
  return list;
}

const Grants& grants() {
  static const Grants table = resolve();
  return table;
}

}  // namespace qv::context
