// The bridge's command grants and scopes, resolved at build time.
//
// Every command id ("plugin:<module>|<command>") a page may call maps to the
// grants that allow it: the window patterns they apply to, the execution
// context (only the app's own pages) and an optional command scope. Scopes
// limit the paths of file-system commands and the URLs of the link opener.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::context {

enum class ExecutionContext {
  Local,  // only the application's own pages, served by the host
};

enum class ScopeKind { Path, Url };

struct ScopeEntry {
  ScopeKind kind;
  std::string pattern;
};

struct Scope {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;

  // A path is allowed when some allow entry matches it and no deny entry does;
  // with no allow entry every path is refused. In path patterns "**" matches
  // anything, "*" anything but a "/".
  bool allows_path(std::string_view path) const;
  // The same for URLs, where "*" matches any rest of the text.
  bool allows_url(std::string_view url) const;
};

struct Grant {
  std::vector<std::string> windows;  // window label patterns ("main")
  ExecutionContext context = ExecutionContext::Local;
  std::optional<int> scope_id;  // a command scope of the table
  std::string permission;       // the permission it was resolved from
};

enum class GrantCheck { Allowed, NotAllowed };

class Grants {
 public:
  using Table = std::map<std::string, std::vector<Grant>, std::less<>>;

  Grants(Table allowed, std::map<int, Scope> command_scopes, std::map<std::string, Scope, std::less<>> global_scopes);

  // Whether the command may run for the calling window and page. A page that
  // is not on the app origin is refused every command.
  GrantCheck check(std::string_view window_label, std::string_view command_id, std::string_view page_origin) const;
  GrantCheck check(std::string_view window_label, std::string_view command_id) const;  // from an app page

  // The command's effective scope: its grants' command scopes and its module's
  // global scope, merged.
  Scope scope_for(std::string_view command_id) const;

  // The link opener's URL scope for "plugin:opener|open_url".
  bool url_allowed(std::string_view url) const;
  // The file-system scope of one command for one path.
  bool path_allowed(std::string_view command_id, std::string_view path) const;

  const Table& table() const { return allowed_; }
  const std::vector<Grant>* grants_for(std::string_view command_id) const;
  std::size_t command_count() const { return allowed_.size(); }

 private:
  Table allowed_;
  std::map<int, Scope> command_scopes_;
  std::map<std::string, Scope, std::less<>> global_scopes_;
};

// The permissions of window `main`, as configured.
const std::vector<std::string>& main_window_permissions();

// The resolved grant table of this build.
const Grants& grants();

// Glob matching used by window patterns and scopes ("*" any run of
// characters; with `path_mode`, "*" stops at "/" and "**" crosses it).
bool glob_match(std::string_view pattern, std::string_view text, bool path_mode = false);

}  // namespace qv::context
