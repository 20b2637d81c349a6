#include "framework/bridge.h"

#include <atomic>
#include <cctype>
#include <random>

namespace qv::framework {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::variant<Incoming, Malformed> decode_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes) return Malformed{"message too large"};
  // Read with the order of object keys kept: plugins see the arguments as written.
  Args message = Args::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return Malformed{"not JSON"};
  if (!message.is_object()) return Malformed{"not an object"};

  Incoming in;
  auto key = message.find("key");
  if (key == message.end() || !key->is_string()) return Malformed{"no invoke key"};
  in.key = key->get<std::string>();

  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Malformed{"no command"};
  in.command = cmd->get<std::string>();

  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return Malformed{"arguments are not an object"};
    in.args = std::move(*args);
  }

  auto headers = message.find("headers");
  if (headers != message.end() && !headers->is_null()) {
    if (!headers->is_object()) return Malformed{"headers are not an object"};
    for (auto& [name, value] : headers->items()) {
      if (!value.is_string()) return Malformed{"header " + name + " is not a text"};
      in.headers[lower(name)] = value.get<std::string>();
    }
  }
  return in;
}

bool split_command_id(std::string_view id, std::string& plugin, std::string& command) {
  constexpr std::string_view prefix = "plugin:";
  if (id.substr(0, prefix.size()) != prefix) return false;
  id.remove_prefix(prefix.size());
  auto bar = id.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == id.size()) return false;
  plugin = std::string(id.substr(0, bar));
  command = std::string(id.substr(bar + 1));
  return true;
}

std::string not_allowed_text(std::string_view command_id) {
  return "Command " + std::string(command_id) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command_id) {
  return "Command " + std::string(command_id) + " not found";
}

std::string encode_reply(const Response& response) {
  // Invalid UTF-8 in a text is replaced rather than thrown.
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  if (!response.is_ok()) {
    return R"({"ok":false,"error":)" + nlohmann::json(response.error_text()).dump(-1, ' ', false, replace) + "}";
  }
  constexpr std::string_view head = R"({"ok":true,"value":)";
  std::string out;
  if (response.has_json_text()) {
    const std::string& value = response.json_text();
    out.reserve(head.size() + value.size() + 1);
    out.append(head).append(value);
  } else {
    out.append(head).append(response.value().dump(-1, ' ', false, replace));
  }
  out.push_back('}');
  return out;
}

std::string make_invoke_key() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key.push_back(digits[device() % 16]);
  return key;
}

Bridge::Bridge(std::string invoke_key, GrantCheck granted, Runtime& runtime)
    : key_(std::move(invoke_key)), granted_(std::move(granted)), runtime_(runtime) {}

void Bridge::add_plugin(Plugin* plugin) { plugins_.push_back(plugin); }

bool Bridge::handle(Incoming in, Reply reply) {
  if (in.key.empty() || in.key != key_) return false;
  if (observer_) observer_(in);

  const std::string id = in.command;
  std::string plugin_name, command;
  bool well_formed = split_command_id(id, plugin_name, command);
  if (!in.from_app_origin || !well_formed || !granted_(in.window_label, id)) {
    reply(Response::error(not_allowed_text(id)));
    return true;
  }

  Plugin* target = nullptr;
  for (Plugin* p : plugins_) {
    if (p->name() == plugin_name) {
      target = p;
      break;
    }
  }
  if (target == nullptr || !target->defines(command)) {
    reply(Response::error(not_found_text(id)));
    return true;
  }

  Request request;
  request.command = command;
  request.args = std::move(in.args);
  request.body = std::move(in.body);
  request.headers = std::move(in.headers);
  request.window_label = std::move(in.window_label);

  // The plugin may answer from any thread, and must answer once; a second
  // answer is ignored.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  Runtime* runtime = &runtime_;
  target->invoke(std::move(request), [answered, runtime, reply](Response response) {
    if (answered->exchange(true)) return;
    runtime->dispatch([reply, response = std::move(response)]() { reply(response); });
  });
  return true;
}

}  // namespace qv::framework
