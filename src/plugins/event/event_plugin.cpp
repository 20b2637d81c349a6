/*
 * Connects the page's listen, unlisten, emit and emit_to commands to the shared event hub. invoke
 * checks the event name first, whatever the command, then the arguments of that command, and calls
 * the hub only once they have passed. Subscriptions live in the hub; the plugin holds nothing but
 * a reference to it, so the hub must outlive the plugin.
 */
#include "plugins/event/event_plugin.h"

#include <cctype>
#include <optional>

namespace qv::plugins {
namespace {

using framework::Request;
using framework::Responder;
using framework::Response;
using Json = nlohmann::json;

// Event names: letters, digits, "-", "/", ":" and "_".
bool valid_event_name(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) return false;
  // The unsigned type matters: isalnum is undefined for negative values, which bytes above 127
  // would give where char is signed.
  for (unsigned char c : text) {
    if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

// The label of a `target` argument: absent or null means every window; an
// object must carry a text label.
std::optional<std::string> target_label(const Json& args) {
  // Two outcomes must be kept apart: an empty string is a valid answer meaning every window, while
  // nullopt means the argument is malformed and the command has to be refused.
  auto t = args.find("target");
  if (t == args.end() || t->is_null()) return std::string();
  if (!t->is_object()) return std::nullopt;
  auto label = t->find("label");
  if (label == t->end() || label->is_null()) return std::string();
  if (!label->is_string()) return std::nullopt;
  return label->get<std::string>();
}

bool is_u32(const Json& value) {
  return value.is_number_unsigned() ||
         (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= 0xffffffffLL);
}

std::string invalid(const std::string& command, const std::string& what) {
  return "invalid args `" + what + "` for command `" + command + "`";
}

class EventPlugin final : public framework::Plugin {
 public:
  explicit EventPlugin(framework::EventHub& hub) : hub_(hub) {}

  std::string name() const override { return "event"; }
  bool defines(const std::string& c) const override {
    return c == "listen" || c == "unlisten" || c == "emit" || c == "emit_to";
  }

  void invoke(Request r, Responder respond) override {
    const Json& a = r.args;
    auto found = a.find("event");
    // A missing argument becomes a JSON null, which then fails the same check as a value of the
    // wrong type. The handler and eventId arguments below are read the same way.
    Json event = found == a.end() ? Json() : Json(*found);
    if (!valid_event_name(event)) {
      respond(Response::error(invalid(r.command, "event") + ": Event name must include only alphanumeric "
                                                            "characters, `-`, `/`, `:` and `_`."));
      return;
    }
    std::string name = event.get<std::string>();

    if (r.command == "listen") {
      auto h = a.find("handler");
      Json handler = h == a.end() ? Json() : Json(*h);
      if (!is_u32(handler)) {
        respond(Response::error(invalid(r.command, "handler")));
        return;
      }
      std::optional<std::string> target = target_label(a);
      // A malformed target is refused; treating it as absent would widen the subscription to every
      // window.
      if (!target) return respond(Response::error(invalid(r.command, "target")));
      // The answer is the value the hub returns for the new subscription.
      respond(Response::ok(hub_.listen(name, r.window_label, *target, handler.get<std::uint32_t>())));
    } else if (r.command == "unlisten") {
      auto e = a.find("eventId");
      Json id = e == a.end() ? Json() : Json(*e);
      if (!is_u32(id)) {
        respond(Response::error(invalid(r.command, "eventId")));
        return;
      }
      hub_.unlisten(name, id.get<std::uint32_t>());
      respond(Response::ok());
    } else {
      // Plain emit keeps this empty label and so addresses every window, even if the page sent a
      // target. Only emit_to reads the argument, and without one it also reaches every window.
      std::optional<std::string> target = std::string();
      if (r.command == "emit_to") target = target_label(a);
      if (!target) return respond(Response::error(invalid(r.command, "target")));
      auto payload = a.find("payload");
      // An event sent without a payload carries null.
      hub_.emit(name, *target, payload == a.end() ? Json() : Json(*payload));
      respond(Response::ok());
    }
  }

 private:
  framework::EventHub& hub_;
};

}  // namespace

std::unique_ptr<framework::Plugin> make_event_plugin(framework::Services& services) {
  return std::make_unique<EventPlugin>(services.events);
}

}  // namespace qv::plugins
