/*
 * Pins which commands the built grant table allows, for which window and page, and which paths and
 * URLs their scopes let through. Most tests read the one constant table from grants(), so they
 * depend on no order. The later ones try scopes, glob patterns and command ids on values of their
 * own, which separates a fault in the matching rules from a wrong entry in the table. Permission
 * to run a command and permission for its path or URL are separate questions and are tested apart.
 */
#include "context/grants.h"
#include "framework/command_id.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv::context {
namespace {

// Both sides are gathered into sets of full ids, so a command missing from the table and one added
// to it both fail. Whoever changes the granted permissions has to change this list too.
TEST(Grants, GrantsTheCommandsOfEachModuleToMain) {
  // Every id by name: a count could stay right with one command swapped for another.
  // Laid out by hand: one module to a line, so that a changed command shows as one line.
  // clang-format off
  const std::map<std::string, std::vector<std::string>> expected{
      {"app", {"bundle_type", "framework_version", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "scope-app-index", "scope-app-recursive", "write", "write_file"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"sql", {"close", "execute", "execute_batch", "load", "select"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "start_dragging", "theme", "title", "toggle_maximize", "unmaximize"}},
  };
  // clang-format on
  std::set<std::string> want;
  // Builds the full ids from the two parts: "dialog" and "open" become "plugin:dialog|open".
  for (const auto& [plugin, commands] : expected) {
    for (const auto& command : commands) want.insert("plugin:" + plugin + "|" + command);
  }
  std::set<std::string> got;
  const Grants& g = grants();
  for (const auto& [id, list] : g.table()) {
    // An id that does not parse stops the test at once and is named in the message.
    ASSERT_TRUE(framework::parse_command_id(id)) << id;
    got.insert(id);
    // The overload without an origin answers as for one of the app's own pages.
    EXPECT_EQ(g.check("main", id), GrantCheck::Allowed) << id;
    for (const Grant& grant : list) {
      // The pattern list is compared exactly. A wildcard or a second window would still let "main"
      // pass the check above, but fails here.
      EXPECT_EQ(grant.windows, std::vector<std::string>{"main"}) << id;
      EXPECT_EQ(grant.context, ExecutionContext::Local) << id;
    }
  }
  EXPECT_EQ(got, want);
  // Counts ids, not grants, so a command with two grants counts once.
  EXPECT_EQ(g.command_count(), want.size());
}

// Each id is asked for twice, with and without the page address, as the two overloads have to
// agree for an app page.
TEST(Grants, EveryCommandThePagesSendIsAllowedForMain) {
  for (const char* id :
       {"plugin:sql|load", "plugin:sql|execute", "plugin:sql|execute_batch", "plugin:sql|select", "plugin:dialog|save",
        "plugin:fs|write_file", "plugin:window|is_maximized", "plugin:window|minimize", "plugin:window|toggle_maximize",
        "plugin:window|close", "plugin:event|listen", "plugin:event|unlisten", "plugin:window|start_dragging",
        "plugin:window|internal_toggle_maximize", "plugin:opener|open_url", "plugin:dialog|message", "plugin:app|name",
        "plugin:app|version"}) {
    EXPECT_EQ(grants().check("main", id), GrantCheck::Allowed) << id;
    EXPECT_EQ(grants().check("main", id, "quorvantix://localhost/index.html"), GrantCheck::Allowed) << id;
  }
}

// Each case differs from an allowed request in one part only, so a failure points at the window,
// the id or the page. Labels and ids are compared whole and with their case: "main2", "Main" and
// an id with a trailing blank are all refused.
TEST(Grants, RefusesWhatIsNotGranted) {
  struct Case {
    const char* window;
    const char* id;
    const char* origin;
  };
  const Case cases[] = {
      {"other", "plugin:sql|select", "quorvantix://localhost/"},  // another window
      {"", "plugin:sql|select", "quorvantix://localhost/"},
      {"main2", "plugin:sql|select", "quorvantix://localhost/"},
      {"Main", "plugin:sql|select", "quorvantix://localhost/"},
      {"main", "plugin:dialog|confirm", "quorvantix://localhost/"},  // no such command is granted
      {"main", "plugin:fs|remove", "quorvantix://localhost/"},       // defined by the plugin, not granted
      {"main", "plugin:fs|read_text_file_lines_next2", "quorvantix://localhost/"},
      {"main", "plugin:unknown|thing", "quorvantix://localhost/"},
      {"main", "plugin:sql|", "quorvantix://localhost/"},
      {"main", "sql|select", "quorvantix://localhost/"},
      {"main", "plugin:sql|select ", "quorvantix://localhost/"},
      {"main", "", "quorvantix://localhost/"},
      // Pages the host does not serve are refused every command.
      {"main", "plugin:sql|select", "https://example.com/"},
      {"main", "plugin:window|close", "http://localhost/"},
      {"main", "plugin:sql|select", "quorvantix://localhost.example.com/"},
      {"main", "plugin:sql|select", "quorvantix://localhost@example.com/"},
      {"main", "plugin:sql|select", "quorvantix://localhos"},
      {"main", "plugin:sql|select", "file:///index.html"},
      {"main", "plugin:sql|select", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grants().check(c.window, c.id, c.origin), GrantCheck::NotAllowed)
        << c.window << " " << c.id << " " << c.origin;
  }
}

// A command may be granted by more than one permission, and its list then holds one grant for
// each. Such a command is still a single key of the table.
TEST(Grants, FourCommandsHaveTwoGrants) {
  std::vector<std::string> twice;
  for (const auto& [id, list] : grants().table()) {
    // An id with an empty list would be in the table without anything that allows it.
    ASSERT_GE(list.size(), 1u) << id;
    if (list.size() == 2) twice.push_back(id);
    EXPECT_LE(list.size(), 2u) << id;
  }
  // The table is a map, so the ids arrive in sorted order and the expected list must be sorted
  // too.
  EXPECT_EQ(twice, (std::vector<std::string>{"plugin:sql|close", "plugin:sql|load", "plugin:sql|select",
                                             "plugin:window|is_maximized"}));
}

// Ids are compared as plain text: a hyphen is not turned into an underscore, so the third spelling
// is unknown.
TEST(Grants, FileSystemPseudoIdsAreGrantedAsWritten) {
  EXPECT_EQ(grants().check("main", "plugin:fs|scope-app-index"), GrantCheck::Allowed);
  EXPECT_EQ(grants().check("main", "plugin:fs|scope-app-recursive"), GrantCheck::Allowed);
  EXPECT_EQ(grants().check("main", "plugin:fs|scope_app_index"), GrantCheck::NotAllowed);
}

// A granted command can still be refused every path: "plugin:fs|read_file" passes check() for
// "main", yet has no path it may use. The empty path is allowed for writing, so the allow pattern
// has to match empty text, as "**" does. "plugin:fs|remove" is not in the table and is refused
// through the same rule of no allow entry.
TEST(Scopes, FileSystemPaths) {
  struct Case {
    const char* id;
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      // Writing is allowed anywhere.
      {"plugin:fs|write_file", "/home/user/Documents/backup.zip", true},
      {"plugin:fs|write_file", "/etc/passwd", true},
      {"plugin:fs|write_file", "/", true},
      {"plugin:fs|write_file", "relative/name.pdf", true},
      {"plugin:fs|write_file", "", true},
      {"plugin:fs|open", "/tmp/x", true},
      {"plugin:fs|write", "/tmp/x", true},
      // Every other command has no allow entry: every path is refused.
      {"plugin:fs|read_file", "/tmp/x", false},
      {"plugin:fs|read_text_file", "/tmp/x", false},
      {"plugin:fs|read_dir", "/", false},
      {"plugin:fs|exists", "/tmp", false},
      {"plugin:fs|mkdir", "/tmp/new", false},
      {"plugin:fs|scope-app-index", "/tmp", false},
      {"plugin:fs|remove", "/tmp/x", false},
      {"plugin:sql|load", "/tmp/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(grants().path_allowed(c.id, c.path), c.allowed) << c.id << " " << c.path;
}

TEST(Scopes, OpenerUrls) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/", true},
      {"https://example.com/a?b=c#d", true},
      {"http://127.0.0.1:8080/x", true},
      {"mailto:accounts@example.in", true},
      {"tel:+911234567890", true},
      {"mailto:", true},
      {"http://", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://example.com/", false},
      {"quorvantix://localhost/index.html", false},
      {"https:/example.com", false},
      {"httpsx://example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(grants().url_allowed(url), allowed) << url;
  // The scope belongs to the opener's commands only.
  EXPECT_TRUE(grants().scope_for("plugin:opener|reveal_item_in_dir").allows_url("https://x"));
  // The dialog command is granted but has no URL entry to allow anything, so the answer is no.
  EXPECT_FALSE(grants().scope_for("plugin:dialog|message").allows_url("https://x"));
}

TEST(Scopes, DenyEntriesWinOverAllowEntries) {
  const Scope scope{{{ScopeKind::Path, "**"}}, {{ScopeKind::Path, "/etc/**"}}};
  EXPECT_TRUE(scope.allows_path("/home/a"));
  EXPECT_FALSE(scope.allows_path("/etc/passwd"));
  // Entries of the other kind do not count.
  EXPECT_FALSE(scope.allows_url("https://x"));
}

// The pattern has to cover the whole text. In "aXXbYYc" the two stars of "a*b*c" take "XX" and
// "YY"; without the final "c" nothing is left for the pattern's last letter. In path mode "*.json"
// misses "dir/a.json" because its star would have to cross the slash, which "**" may do.
TEST(GlobMatch, Patterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool path_mode;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", false, true},
      {"main", "main2", false, false},
      {"main", "mai", false, false},
      {"*", "", false, true},
      {"m*", "main", false, true},
      {"*n", "main", false, true},
      {"http://*", "http://a/b/c", false, true},
      {"http://*", "https://a", false, false},
      {"a*b*c", "aXXbYYc", false, true},
      {"a*b*c", "aXXbYY", false, false},
      {"**", "", true, true},
      {"**", "/any/path/at/all", true, true},
      {"*.json", "a.json", true, true},
      {"*.json", "dir/a.json", true, false},
      {"/home/*", "/home/a", true, true},
      {"/home/*", "/home/a/b", true, false},
      {"/home/**", "/home/a/b", true, true},
      {"/home/**/x", "/home/a/b/x", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text, c.path_mode), c.matches) << c.pattern << " ~ " << c.text;
  }
}

// An id needs the exact prefix "plugin:", then a module and a command, neither empty, with a bar
// between them. The prefix is case-sensitive, so "Plugin:sql|x" is refused.
TEST(CommandIds, Parse) {
  const auto id = framework::parse_command_id("plugin:sql|select");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->plugin, "sql");
  EXPECT_EQ(id->command, "select");
  // Hyphens are accepted in the command part, which the file-system scope ids depend on.
  const auto fs = framework::parse_command_id("plugin:fs|scope-app-index");
  ASSERT_TRUE(fs);
  EXPECT_EQ(fs->command, "scope-app-index");
  // Each of these lacks one required piece, and the parser answers with an empty result.
  for (const char* bad : {"", "plugin:", "plugin:|x", "plugin:sql|", "plugin:sql", "sql|select", "Plugin:sql|x"}) {
    EXPECT_FALSE(framework::parse_command_id(bad)) << bad;
  }
}

}  // namespace
}  // namespace qv::context
