/*
 * Answers path questions from the page by computing on the text alone, with no state between
 * calls. join takes an array of parts, while the other commands share one check of the "path"
 * argument before they branch.
 */
#include "plugins/path/path_plugin.h"

#include <filesystem>

namespace qv::plugins {
namespace {

namespace fs = std::filesystem;
using framework::Response;

// Pure path arithmetic on texts; no command touches the disk.
class PathPlugin final : public framework::Plugin {
 public:
  std::string name() const override { return "path"; }
  nlohmann::json page_data() const override { return {{"sep", "/"}, {"delimiter", ":"}}; }
  bool defines(const std::string& c) const override {
    return c == "basename" || c == "dirname" || c == "extname" || c == "is_absolute" || c == "join" || c == "normalize";
  }

  void invoke(framework::Request r, framework::Responder respond) override {
    if (r.command == "join") {
      auto paths = r.args.find("paths");
      if (paths == r.args.end() || !paths->is_array()) return respond(Response::error("invalid args `paths`"));
      fs::path joined;
      for (const auto& p : *paths) {
        if (!p.is_string()) return respond(Response::error("invalid args `paths`"));
        // An absolute part replaces what was joined so far: "/a" and "b" give "/a/b", but "/a" and
        // "/b" give "/b".
        joined /= p.get<std::string>();
      }
      // Normalising resolves ".." by text, without following symbolic links: "a/../b" becomes "b".
      return respond(Response::ok(joined.lexically_normal().string()));
    }
    auto path = r.args.find("path");
    if (path == r.args.end() || !path->is_string()) return respond(Response::error("invalid args `path`"));
    fs::path p(path->get<std::string>());
    if (r.command == "basename") {
      std::string ext;
      if (auto e = r.args.find("ext"); e != r.args.end() && !e->is_null()) {
        if (!e->is_string()) return respond(Response::error("invalid args `ext`"));
        ext = e->get<std::string>();
      }
      std::string base = p.filename().string();
      // The name must be longer than the suffix, so it never becomes empty: "a.pdf" without ".pdf"
      // is "a", but ".pdf" stays whole.
      if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext)) base.resize(base.size() - ext.size());
      return respond(Response::ok(base));
    }
    if (r.command == "dirname") return respond(Response::ok(p.parent_path().string()));
    if (r.command == "extname") {
      // The extension includes its dot, which substr drops: "a.tar.gz" gives "gz". A name such as
      // ".profile" has no extension and gets the error.
      std::string ext = p.extension().string();
      if (ext.empty()) return respond(Response::error("Couldn't get the extension of the file"));
      return respond(Response::ok(ext.substr(1)));
    }
    if (r.command == "is_absolute") return respond(Response::ok(p.is_absolute()));
    // Of the names that defines accepts, only normalize is left here.
    respond(Response::ok(p.lexically_normal().string()));
  }
};

}  // namespace

std::unique_ptr<framework::Plugin> make_path_plugin(framework::Services&) { return std::make_unique<PathPlugin>(); }

}  // namespace qv::plugins
