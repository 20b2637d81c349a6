/*
 * Sends links that would leave the page to the system's default program. The page script catches
 * such clicks and calls open_url over the host bridge; the plugin then checks the argument, asks
 * the URL scope and passes the address to the runtime. The page's own scheme list is only a first
 * filter, as the scope decides again on this side.
 */
#include "plugins/opener/opener_plugin.h"

namespace qv::plugins {
namespace {

using framework::Response;

// The composed path also finds a link around the clicked element or inside an open shadow tree;
// the instanceof test skips the document and window in it. Plain clicks on links without a
// "_blank" target stay with the page. preventDefault comes after the scheme check, so a link with
// another scheme keeps its normal behaviour.
constexpr std::string_view kLinkClick = R"JS((function () {
  "use strict";
  var SCHEMES = { "http:": 1, "https:": 1, "mailto:": 1, "tel:": 1 };
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath();
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (el instanceof Element && el.tagName.toUpperCase() === "A") { link = el; break; }
    }
    if (!link || !link.getAttribute("href")) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(link.href, document.baseURI); } catch (e) { return; }
    if (!SCHEMES[url.protocol]) return;
    event.preventDefault();
    window.hostBridge.invoke("plugin:opener|open_url", { url: url.href }).catch(function () {});
  });
})();
)JS";

class OpenerPlugin final : public framework::Plugin {
 public:
  OpenerPlugin(framework::Runtime& runtime, UrlScope allowed) : runtime_(runtime), allowed_(std::move(allowed)) {}

  std::string name() const override { return "opener"; }
  std::string page_script() const override { return link_click_script(); }
  bool defines(const std::string& c) const override { return c == "open_url" || c == "reveal_item_in_dir"; }

  void invoke(framework::Request r, framework::Responder respond) override {
    if (r.command == "reveal_item_in_dir") {
      // No path scope is granted to the opener: every path is refused.
      return respond(Response::error("Not allowed to reveal a path"));
    }
    auto url = r.args.find("url");
    if (url == r.args.end() || !url->is_string()) {
      return respond(Response::error("invalid args `url` for command `open_url`"));
    }
    // This reference points into the request's arguments, which live until invoke returns.
    const std::string& text = url->get_ref<const std::string&>();
    if (!allowed_(text)) return respond(Response::error("Not allowed to open url " + text));
    framework::Status opened = runtime_.open_external(text);
    if (!opened) return respond(Response::error(opened.error()));
    respond(Response::ok());
  }

 private:
  framework::Runtime& runtime_;
  UrlScope allowed_;
};

}  // namespace

// Copies the literal into a string of its own, which page_script hands out.
std::string link_click_script() { return std::string(kLinkClick); }

std::unique_ptr<framework::Plugin> make_opener_plugin(framework::Services& services, UrlScope allowed) {
  return std::make_unique<OpenerPlugin>(services.runtime, std::move(allowed));
}

}  // namespace qv::plugins
