#include "app/test_control.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "framework/command_marks.h"
#include "plugins/sql/connection.h"
#include "plugins/sql/sql_plugin.h"

namespace qv::app {
namespace {

using Json = nlohmann::json;

class Control {
 public:
  explicit Control(framework::Application& app) : app_(app), hooks_(*app.backend().test_hooks()) {
    hooks_.record_external_links();
    hooks_.watch_dialogs([this](const std::string& kind) { dialog_shown(kind); });
    app_.bridge().set_observer([this](const framework::Incoming& in) {
      if (!log_commands_) return;
      commands_.push_back({{"command", in.command},
                           {"window", in.window_label},
                           {"args", in.args},
                           {"headers", in.headers},
                           {"bodyBytes", in.body.size()}});
    });
    app_.set_menu_handler([this](std::string_view id) { menu_events_.push_back(std::string(id)); });

    // Lines are read off the main thread and handled on it.
    std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) {
        app_.backend().dispatch([this, line] { handle_line(line); });
      }
      // The driver went away: end the run.
      app_.backend().dispatch([this] { app_.backend().quit(); });
    }).detach();
  }

 private:
  static void write_line(const Json& message) {
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  void handle_line(const std::string& text) {
    Json request = Json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
      write_line({{"id", nullptr}, {"ok", false}, {"error", "not a JSON object"}});
      return;
    }
    Json id = request.value("id", Json());
    auto ok = [id](Json value = nullptr) { write_line({{"id", id}, {"ok", true}, {"value", std::move(value)}}); };
    auto fail = [id](const std::string& error) { write_line({{"id", id}, {"ok", false}, {"error", error}}); };
    auto done = [ok, fail](framework::Result<Json> result) {
      if (result) ok(std::move(result.value()));
      else fail(result.error());
    };
    auto status = [ok, fail](const framework::Status& s) {
      if (s) ok();
      else fail(s.error());
    };
    auto text_of = [&request](const char* name) {
      auto v = request.find(name);
      return v != request.end() && v->is_string() ? v->get<std::string>() : std::string();
    };
    auto int_of = [&request](const char* name, int fallback) {
      auto v = request.find(name);
      return v != request.end() && v->is_number_integer() ? v->get<int>() : fallback;
    };
    const std::string op = text_of("op");
    std::string label = text_of("window");
    if (label.empty()) label = "main";

    if (op == "ping") return ok("pong");
    if (op == "quit") {
      ok();
      app_.backend().quit();
      return;
    }
    if (op == "thread_faults") return ok(hooks_.off_main_thread_calls());
    if (op == "time_statement") return time_statement(request, ok, fail);
    if (op == "command_marks") return ok(command_marks(request));
    if (!hooks_.has_window(label)) {
      // The window is made on the loop's first turn; ask again shortly.
      if (++retries_[text] > 200) return fail("no window");
      hooks_.after(50, [this, text] { handle_line(text); });
      return;
    }

    if (op == "wait_load") return hooks_.wait_load(label, [ok] { ok(); });
    if (op == "load_html") return hooks_.load_html(label, text_of("html"), [ok] { ok(); });
    if (op == "load") return hooks_.load_uri(label, text_of("uri"), [ok] { ok(); });
    if (op == "uri") return ok(hooks_.uri(label));
    if (op == "eval") return hooks_.eval(label, text_of("script"), done);
    if (op == "geometry") return ok(hooks_.geometry(label));
    if (op == "resize") {
      hooks_.resize(label, int_of("width", 0), int_of("height", 0));
      return ok();
    }
    if (op == "move") {
      hooks_.move(label, int_of("x", 0), int_of("y", 0));
      return ok();
    }
    if (op == "window") return status(hooks_.window_action(label, text_of("action")));
    if (op == "screenshot") {
      std::string region = text_of("region");
      return hooks_.screenshot(label, text_of("path"), region.empty() ? "page" : region, done);
    }
    if (op == "dialogs") return ok(hooks_.dialogs());
    if (op == "respond_message") return status(hooks_.answer_dialog("message", {{"button", button_of(request)}}));
    if (op == "respond_save") return status(hooks_.answer_dialog("save", path_answer(request)));
    if (op == "respond_file") return status(hooks_.answer_dialog("open", path_answer(request)));
    if (op == "respond_print") return status(hooks_.answer_dialog("print", path_answer(request)));
    if (op == "answer_next_message") {
      next_["message"].push_back({{"button", button_of(request)}});
      return ok();
    }
    if (op == "answer_next_save") {
      next_["save"].push_back(path_answer(request));
      return ok();
    }
    if (op == "answer_next_file") {
      next_["open"].push_back(path_answer(request));
      return ok();
    }
    if (op == "answer_next_print") {
      next_["print"].push_back(path_answer(request));
      return ok();
    }
    if (op == "commands") return ok(commands_);
    if (op == "clear_commands") {
      commands_ = Json::array();
      return ok();
    }
    if (op == "log_commands") {
      // The host benchmarks time the bridge as the release executable has
      // it, without the copy of every command's arguments into the log.
      auto on = request.find("on");
      log_commands_ = on == request.end() || !on->is_boolean() || on->get<bool>();
      return ok();
    }
    if (op == "opened_urls") return ok(hooks_.opened_urls());
    if (op == "clear_opened_urls") {
      hooks_.clear_opened_urls();
      return ok();
    }
    if (op == "menu") return ok(hooks_.menu());
    if (op == "menu_activate") return status(hooks_.activate_menu(text_of("item"), text_of("text")));
    if (op == "menu_events") return ok(menu_events_);
    if (op == "listeners") return ok(app_.events().listener_count());
    fail("unknown op " + op);
  }

  // command_marks {on?}: the marks of the bridge commands since the last
  // call, oldest first, each {command, at: {point: microseconds of the
  // monotonic clock}} (the page's `hostTestClock` reads the same clock);
  // `on` switches the marking on or off first. One command at a time: see
  // framework/command_marks.h.
  static Json command_marks(const Json& request) {
    auto& recorder = framework::marks::Recorder::instance();
    if (auto on = request.find("on"); on != request.end() && on->is_boolean()) recorder.switch_on(on->get<bool>());
    Json out = Json::array();
    for (const framework::marks::Record& record : recorder.take()) out.push_back(marks_json(record));
    return out;
  }

  static Json marks_json(const framework::marks::Record& record) {
    Json at = Json::object();
    for (int point = 0; point < framework::marks::kPointCount; ++point) {
      const std::int64_t ns = record.at[static_cast<std::size_t>(point)];
      if (ns != 0) at[framework::marks::kPointNames[static_cast<std::size_t>(point)]] = static_cast<double>(ns) / 1e3;
    }
    return {{"command", record.command}, {"at", std::move(at)}};
  }

  static std::string button_of(const Json& request) {
    auto v = request.find("button");
    return v != request.end() && v->is_string() ? v->get<std::string>() : "Ok";
  }

  // time_statement {query, rows, gap_us}: runs `query` once per row of values
  // on a connection of its own to the cache database, opened as the SQL
  // plugin opens its connections (checkpoints left to the plugin's own
  // thread, as there), sleeping `gap_us` before each, as a pool connection
  // idles between the page's commands. Answers {times, marks}: each
  // statement's time in microseconds (the host benchmarks' floor for a
  // statement in process) and, when the command marks are on, its marks as
  // command_marks answers them. Runs off the main loop; the page may go on
  // meanwhile.
  template <typename Ok, typename Fail>
  void time_statement(const Json& request, Ok ok, Fail fail) {
    auto query = request.find("query");
    auto rows = request.find("rows");
    if (query == request.end() || !query->is_string() || rows == request.end() || !rows->is_array()) {
      return fail("time_statement takes {query, rows, gap_us}");
    }
    auto gap_us = request.find("gap_us");
    const auto gap = std::chrono::microseconds(
        gap_us != request.end() && gap_us->is_number() ? static_cast<std::int64_t>(gap_us->get<double>()) : 0);
    std::thread([this, query = query->get<std::string>(), rows = *rows, gap, ok, fail] {
      auto answer = [this](std::function<void()> send) { app_.backend().dispatch(std::move(send)); };
      const std::optional<std::filesystem::path> folder = sql::default_config_dir();
      std::string error;
      std::unique_ptr<sql::Connection> connection =
          folder ? sql::Connection::open(*folder / "quorvantix-cache.db", error) : nullptr;
      if (!connection) return answer([fail, error] { fail("cannot open the cache database: " + error); });
      if (std::string off = connection->run_script("PRAGMA wal_autocheckpoint = 0"); !off.empty()) {
        return answer([fail, off] { fail(off); });
      }
      Json samples = Json::array();
      Json marks = Json::array();
      const bool marking = framework::marks::Recorder::instance().on();
      for (const Json& row : rows) {
        const framework::Args values = row;
        std::this_thread::sleep_for(gap);
        framework::marks::Record record;
        framework::marks::Recorder::Private own(record);
        const auto started = std::chrono::steady_clock::now();
        record.at[framework::marks::kWoken] = framework::marks::now_ns();
        const framework::Response result = connection->execute(query, values);
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        if (!result.is_ok()) return answer([fail, text = result.error_text()] { fail(text); });
        if (marking) marks.push_back(marks_json(record));
      }
      answer([ok, samples = std::move(samples), marks = std::move(marks)] {
        ok({{"times", samples}, {"marks", marks}});
      });
    }).detach();
  }

  static Json path_answer(const Json& request) {
    auto path = request.find("path");
    auto filter = request.find("filter");
    return {{"path", path != request.end() && path->is_string() ? *path : Json()},
            {"filter", filter != request.end() && filter->is_number_integer() ? filter->get<int>() : -1}};
  }

  // A dialog opened with an answer waiting: answered shortly after it shows.
  void dialog_shown(const std::string& kind) {
    auto waiting = next_.find(kind);
    if (waiting == next_.end() || waiting->second.empty()) return;
    Json answer = waiting->second.front();
    waiting->second.pop_front();
    hooks_.after(100, [this, kind, answer] {
      framework::Status answered = hooks_.answer_dialog(kind, answer);
      if (!answered) std::fprintf(stderr, "test control: %s\n", answered.error().c_str());
    });
  }

  framework::Application& app_;
  framework::TestHooks& hooks_;
  Json commands_ = Json::array();
  bool log_commands_ = true;
  std::vector<std::string> menu_events_;
  std::map<std::string, std::deque<Json>> next_;
  std::map<std::string, int> retries_;
};

}  // namespace

void attach_test_control(framework::Application& app) {
  // Lives until the process ends.
  new Control(app);
}

}  // namespace qv::app
