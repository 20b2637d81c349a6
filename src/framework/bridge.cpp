/*
 * Turns a page's command text into a plugin call and the plugin's response into an answer. Text is
 * decoded into a command, which then passes the key, grant and plugin lookups before the plugin is
 * invoked with a responder. Answers, refusals included, go through the runtime's dispatch, so the
 * reply does not run inside the call that took the command. Plugins are held as bare pointers and
 * must outlive their use here.
 */
#include "framework/bridge.h"

#include <atomic>
#include <cctype>
#include <exception>
#include <random>

#include "framework/command_id.h"
#include "framework/command_marks.h"

namespace qv::framework {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which a signed char gives for
  // bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether arrays and objects nest deeper than `limit`, counted outside strings.
bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string and brackets after it stay
      // uncounted.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[1]]" passes and "[[[" stops at the third bracket. Unbalanced closers
      // are ignored here; the parser rejects them.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// The invoke key at the head of a message the page script wrote:
// {"key":"<hex>", ... . Empty when the text does not start that way.
std::string leading_key(std::string_view text) {
  constexpr std::string_view head = R"({"key":")";
  if (!text.starts_with(head)) return {};
  text.remove_prefix(head.size());
  std::string key;
  // Room for 64 hex digits and the closing quote; a longer run ends the loop without a quote and
  // gives an empty key.
  for (char c : text.substr(0, 65)) {
    if (c == '"') return key;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    key.push_back(c);
  }
  return {};
}

// A decoder's message without its "[json.exception...] " tag, cut short:
// the reason goes back to the page, not the whole text it sent.
std::string short_reason(const char* what) {
  std::string text(what);
  // For example "[json.exception.parse_error.101] parse error" becomes "parse error".
  if (auto tag = text.find("] "); text.starts_with("[json.exception") && tag != std::string::npos) {
    text.erase(0, tag + 2);
  }
  // The cut counts bytes and may split a UTF-8 character; encode_reply replaces the broken piece.
  if (text.size() > 200) text = text.substr(0, 200) + "...";
  return text;
}

}  // namespace

// Size and nesting are checked on the raw text, before the parser builds a tree from it. Until
// parsing succeeds the key can only come from leading_key; afterwards it is read from the object,
// wherever it stands there.
std::variant<Incoming, Malformed> decode_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes) return Malformed{"message too large", leading_key(text)};
  if (nests_deeper_than(text, kMaxNesting)) {
    return Malformed{"nested deeper than " + std::to_string(kMaxNesting) + " levels", leading_key(text)};
  }
  // Read with the order of object keys kept: plugins see the arguments as written.
  Args message;
  try {
    message = Args::parse(text);
  } catch (const std::exception& e) {
    return Malformed{short_reason(e.what()), leading_key(text)};
  }
  if (!message.is_object()) return Malformed{"not an object"};

  Incoming in;
  auto key = message.find("key");
  if (key == message.end() || !key->is_string()) return Malformed{"no invoke key"};
  in.key = key->get<std::string>();

  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Malformed{"no command", in.key};
  in.command = cmd->get<std::string>();

  auto args = message.find("args");
  // Absent or null arguments leave the default, an empty object.
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return Malformed{"arguments are not an object", in.key};
    in.args = std::move(*args);
  }

  auto headers = message.find("headers");
  if (headers != message.end() && !headers->is_null()) {
    if (!headers->is_object()) return Malformed{"headers are not an object", in.key};
    for (auto& [name, value] : headers->items()) {
      if (!value.is_string()) return Malformed{"header " + name + " is not a text", in.key};
      // Names differing only in case share one entry, and the last one read wins.
      in.headers[lower(name)] = value.get<std::string>();
    }
  }
  return in;
}

std::string not_allowed_text(std::string_view command_id) {
  return "Command " + std::string(command_id) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command_id) { return "Command " + std::string(command_id) + " not found"; }

std::string encode_reply(const Response& response) {
  // Invalid UTF-8 in a text is replaced rather than thrown.
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  if (!response.is_ok()) {
    return R"({"ok":false,"error":)" + nlohmann::json(response.error_text()).dump(-1, ' ', false, replace) + "}";
  }
  constexpr std::string_view head = R"({"ok":true,"value":)";
  std::string out;
  // Ready JSON text is put into the envelope as it is, with no parsing or checking, so it must
  // already be one valid JSON value.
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
  // Each digit carries 4 bits, so 32 digits make 128; the length stays within what leading_key
  // accepts.
  for (int i = 0; i < 32; ++i) key.push_back(digits[device() % 16]);
  return key;
}

Bridge::Bridge(std::string invoke_key, GrantCheck granted, Runtime& runtime)
    : key_(std::move(invoke_key)), granted_(std::move(granted)), runtime_(runtime) {}

void Bridge::add_plugin(Plugin* plugin) { plugins_.push_back(plugin); }

bool Bridge::handle_text(std::string_view text, std::string window_label, bool from_app_origin, Reply reply) {
  auto decoded = decode_message(text);
  marks::mark(marks::kDecoded);
  if (auto* bad = std::get_if<Malformed>(&decoded)) {
    // False means the reply is never called. With the right key the reason is sent back instead,
    // so the page's call still settles.
    if (bad->key.empty() || bad->key != key_) return false;
    runtime_.dispatch(
        [reply = std::move(reply), text = "invalid request: " + bad->reason]() { reply(Response::error(text)); });
    return true;
  }
  Incoming in = std::move(std::get<Incoming>(decoded));
  in.window_label = std::move(window_label);
  in.from_app_origin = from_app_origin;
  return handle(std::move(in), std::move(reply));
}

bool Bridge::handle(Incoming in, Reply reply) {
  // The empty test means that a missing key never matches, whatever key_ holds.
  if (in.key.empty() || in.key != key_) return false;
  if (observer_) observer_(in);

  // The parsed parts are views into this string, so it has to live as long as they are used.
  // "plugin:sql|select" gives "sql" and "select".
  const std::string id = in.command;
  const auto parsed = parse_command_id(id);
  // The grant check is asked only for a well-formed id from the app origin. All three refusals
  // give the same text.
  if (!in.from_app_origin || !parsed || !granted_(in.window_label, id)) {
    runtime_.dispatch([reply = std::move(reply), text = not_allowed_text(id)]() { reply(Response::error(text)); });
    return true;
  }

  Plugin* target = nullptr;
  // If two plugins share a name, the one registered first gets the command.
  for (Plugin* p : plugins_) {
    if (p->name() == parsed->plugin) {
      target = p;
      break;
    }
  }
  const std::string command(parsed->command);
  if (target == nullptr || !target->defines(command)) {
    runtime_.dispatch([reply = std::move(reply), text = not_found_text(id)]() { reply(Response::error(text)); });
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
  // Copies of the responder share one flag. The exchange is atomic, so of several threads
  // answering at once just one sees false and goes on. The runtime is captured by pointer and must
  // outlive every copy.
  Responder respond = [answered, runtime, reply = std::move(reply)](Response response) {
    if (answered->exchange(true)) return;
    marks::mark(marks::kAnswered);
    runtime->dispatch([reply, response = std::move(response)]() {
      marks::mark(marks::kReplying);
      reply(response);
    });
    marks::mark(marks::kQueued);
  };
  // Arguments of the wrong type make a checked read throw: the page gets the
  // reason, and the process goes on.
  marks::Recorder::instance().name(id);
  marks::mark(marks::kInvoking);
  try {
    target->invoke(std::move(request), respond);
    marks::mark(marks::kInvoked);
  } catch (const std::bad_alloc&) {
    // If the plugin had already answered before throwing, the flag drops this error.
    respond(Response::error("out of memory running " + id));
  } catch (const std::exception& e) {
    respond(Response::error("invalid arguments for " + id + ": " + short_reason(e.what())));
  } catch (...) {
    respond(Response::error("invalid arguments for " + id));
  }
  return true;
}

}  // namespace qv::framework
