#include "plugins/event/event_plugin.h"

#include <cctype>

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
  for (unsigned char c : text) {
    if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

bool is_u32(const Json& value) {
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0 &&
                                        value.get<long long>() <= 0xffffffffLL);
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
    Json event = a.value("event", Json());
    if (!valid_event_name(event)) {
      respond(Response::error(invalid(r.command, "event") + ": Event name must include only alphanumeric "
                                                            "characters, `-`, `/`, `:` and `_`."));
      return;
    }
    std::string name = event.get<std::string>();

    if (r.command == "listen") {
      Json handler = a.value("handler", Json());
      if (!is_u32(handler)) {
        respond(Response::error(invalid(r.command, "handler")));
        return;
      }
      std::string target;
      if (auto t = a.find("target"); t != a.end() && t->is_object()) {
        target = t->value("label", std::string());
      }
      respond(Response::ok(hub_.listen(name, r.window_label, target, handler.get<std::uint32_t>())));
    } else if (r.command == "unlisten") {
      Json id = a.value("eventId", Json());
      if (!is_u32(id)) {
        respond(Response::error(invalid(r.command, "eventId")));
        return;
      }
      hub_.unlisten(name, id.get<std::uint32_t>());
      respond(Response::ok());
    } else {
      std::string target;
      if (r.command == "emit_to") {
        if (auto t = a.find("target"); t != a.end() && t->is_object()) target = t->value("label", std::string());
      }
      hub_.emit(name, target, a.value("payload", Json()));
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
