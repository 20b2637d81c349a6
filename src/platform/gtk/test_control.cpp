/*
 * Drives the running application from standard input: each line is one JSON request, and each
 * reply is one JSON line on standard output carrying the request's id. The GLib main loop calls
 * the reader, which hands the line to a dispatcher that acts on the window, dialogs or menu and
 * replies through a success or failure callback. Page loads, scripts and page snapshots reply
 * later from the loop, so replies can arrive out of request order and must be matched by id. Hooks
 * set at construction record commands and menu events, and answer dialogs from queues filled in
 * advance. End of input quits the backend.
 */
#include "platform/gtk/test_control.h"

#include <cstdio>
#include <deque>
#include <map>
#include <optional>

#include "platform/gtk/gtk_backend.h"

namespace qv::platform::gtk {
namespace {

using Json = nlohmann::json;

// The hooks and the input watch set in the constructor all hold the raw `this`, and nothing here
// removes them, so the object must stay alive as long as the main loop can run.
class Control {
 public:
  // The cast is to a reference, so an application running on another backend throws std::bad_cast
  // here instead of leaving a null pointer for later.
  explicit Control(framework::Application& app)
      : app_(app), backend_(dynamic_cast<GtkBackend&>(app.backend())) {
    backend_.test_hooks().record_external = true;
    backend_.test_hooks().dialog_shown = [this](GtkWidget* dialog, const std::string& kind) {
      dialog_shown(dialog, kind);
    };
    // Each command is copied into the log, but of its body only the size is kept. For example, a
    // body of 3 bytes is logged as "bodyBytes": 3.
    app_.bridge().set_observer([this](const framework::Incoming& in) {
      commands_.push_back({{"command", in.command}, {"window", in.window_label}, {"args", in.args},
                           {"headers", in.headers}, {"bodyBytes", in.body.size()}});
    });
    app_.set_menu_handler([this](std::string_view id) { menu_events_.push_back(std::string(id)); });

    // Descriptor 0 is standard input. The null encoding turns off GLib's character conversion and
    // validation, so raw bytes reach the JSON parser. The watch holds its own reference to the
    // channel, which is why ours can be dropped straight after.
    GIOChannel* channel = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(channel, nullptr, nullptr);
    g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &Control::on_input, this);
    g_io_channel_unref(channel);
  }

 private:
  // Handles one line per call and returns to the loop. Further lines already buffered in the
  // channel make the watch fire again. Data is read before a hang-up counts, so requests sent just
  // before the driver closes its end are still handled.
  static gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer data) {
    auto* self = static_cast<Control*>(data);
    if (condition & G_IO_IN) {
      gchar* line = nullptr;
      gsize length = 0;
      GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
      if (status == G_IO_STATUS_NORMAL && line != nullptr) {
        // The length is passed along so the line is copied whole, and the copy lets GLib's buffer
        // be freed before the handler runs. The line ending stays in the text; the JSON parser
        // skips it as white space.
        std::string text(line, length);
        g_free(line);
        self->handle_line(text);
        return G_SOURCE_CONTINUE;
      }
      g_free(line);
      // No complete line is available yet, so keep watching. End of file or a read error falls
      // through to the quit below.
      if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
    }
    // The driver went away: end the run.
    self->backend_.quit();
    return G_SOURCE_REMOVE;
  }

  // The dump is compact and escapes line breaks inside strings, so a reply is always a single
  // line. Invalid UTF-8 is replaced instead of throwing. The flush matters because stdout is
  // normally fully buffered when it is a pipe, and the driver would wait for a reply still held in
  // the buffer.
  static void write_line(const Json& message) {
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  // Dispatches one request and is also called again by the retry timer below with the same text.
  // Each branch must lead to one reply, either at once or from a later callback, or the driver is
  // left waiting for that id.
  void handle_line(const std::string& text) {
    // With exceptions turned off, bad JSON comes back as a discarded value. Valid JSON that is not
    // an object, such as [1], is refused as well, with a null id because there is none to echo.
    Json request = Json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
      write_line({{"id", nullptr}, {"ok", false}, {"error", "not a JSON object"}});
      return;
    }
    Json id = request.value("id", Json());
    // Both callbacks copy the id, since they may run long after this call has returned. The id can
    // be any JSON value and goes back unchanged.
    auto ok = [id](Json value = nullptr) { write_line({{"id", id}, {"ok", true}, {"value", std::move(value)}}); };
    auto fail = [id](const std::string& error) { write_line({{"id", id}, {"ok", false}, {"error", error}}); };
    std::string op = request.value("op", std::string());
    // The request's "window" label picks the target, whatever the variable is called; "main" is
    // only the default.
    HostWindow* main = backend_.host_window(request.value("window", std::string("main")));

    if (op == "ping") return ok("pong");
    if (op == "quit") {
      // Reply first, so the answer is flushed before the loop is told to stop.
      ok();
      backend_.quit();
      return;
    }
    // Everything except ping and quit waits for its window, even requests that do not use it, such
    // as "commands" or "menu".
    if (main == nullptr) {
      // The window is made on the loop's first turn; ask again shortly.
      if (++retries_[text] > 200) return fail("no window");
      std::string again = text;
      // GLib takes a plain function pointer, so the lambda captures nothing and gets the object
      // and the text through a heap pair, which it frees after the call. It removes itself each
      // time; if the window is still absent, handle_line sets a new timer.
      g_timeout_add(50, +[](gpointer data) -> gboolean {
        auto* pending = static_cast<std::pair<Control*, std::string>*>(data);
        pending->first->handle_line(pending->second);
        delete pending;
        return G_SOURCE_REMOVE;
      }, new std::pair<Control*, std::string>(this, again));
      return;
    }

    if (op == "wait_load") {
      // A page that has already loaded is answered at once, because waiting for another load could
      // wait for ever.
      if (main->loaded()) return ok();
      main->on_loaded.push_back([ok]() { ok(); });
      return;
    }
    if (op == "load_html") {
      // A page of our own on the app origin, to see what a page's first script sees.
      std::string base = backend_.setup().scheme + "://" + backend_.setup().host + "/probe.html";
      // Registered before the load is started, so the reply is tied to this load and cannot miss
      // its end.
      main->on_loaded.push_back([ok]() { ok(); });
      webkit_web_view_load_html(main->web_view(), request.value("html", std::string()).c_str(), base.c_str());
      return;
    }
    if (op == "load") {
      std::string uri = request.value("uri", std::string());
      main->on_loaded.push_back([ok]() { ok(); });
      webkit_web_view_load_uri(main->web_view(), uri.c_str());
      return;
    }
    if (op == "uri") {
      const char* uri = webkit_web_view_get_uri(main->web_view());
      // The view has no address before its first load, which is reported as an empty string.
      return ok(uri ? uri : "");
    }
    if (op == "eval") return eval(main, request.value("script", std::string()), ok, fail);
    if (op == "geometry") return ok(geometry(main));
    if (op == "resize") {
      gtk_window_resize(main->window(), request.value("width", 0), request.value("height", 0));
      return ok();
    }
    if (op == "move") {
      gtk_window_move(main->window(), request.value("x", 0), request.value("y", 0));
      return ok();
    }
    if (op == "window") {
      std::string action = request.value("action", std::string());
      if (action == "maximize") main->maximize();
      else if (action == "unmaximize") main->unmaximize();
      else if (action == "minimize") main->minimize();
      else if (action == "present") gtk_window_present(main->window());
      else if (action == "close") main->close();
      else return fail("unknown window action");
      return ok();
    }
    if (op == "screenshot") return screenshot(main, request, ok, fail);
    if (op == "dialogs") return ok(dialogs());
    if (op == "respond_message") {
      GtkWidget* d = last_dialog("message");
      if (d == nullptr) return fail("no message box is open");
      respond_message(d, request.value("button", std::string("Ok")));
      return ok();
    }
    if (op == "respond_save") {
      // Answers a dialog that is already open. To answer one that has yet to open, the
      // "answer_next_" requests queue the reply for dialog_shown instead.
      GtkWidget* d = last_dialog("save");
      if (d == nullptr) return fail("no save dialog is open");
      respond_save(d, request.value("path", Json()), request.value("filter", -1));
      return ok();
    }
    if (op == "answer_next_message") {
      next_message_.push_back(request.value("button", std::string("Ok")));
      return ok();
    }
    if (op == "answer_next_save") {
      next_save_.push_back({request.value("path", Json()), request.value("filter", -1)});
      return ok();
    }
    if (op == "commands") return ok(commands_);
    if (op == "clear_commands") {
      commands_ = Json::array();
      return ok();
    }
    if (op == "opened_urls") return ok(backend_.test_hooks().opened_urls);
    if (op == "clear_opened_urls") {
      backend_.test_hooks().opened_urls.clear();
      return ok();
    }
    if (op == "menu") return ok(menu());
    if (op == "menu_activate") {
      GtkWidget* item = find_menu_item(request.value("item", std::string()), request.value("text", std::string()));
      if (item == nullptr) return fail("no such menu item");
      // Reply before activating: the item's handler runs inside the activate call and may quit the
      // application or open a dialog, which would hold the answer back.
      ok();
      gtk_menu_item_activate(GTK_MENU_ITEM(item));
      return;
    }
    if (op == "menu_events") return ok(menu_events_);
    if (op == "listeners") return ok(app_.events().listener_count());
    fail("unknown op " + op);
  }

  using Ok = std::function<void(Json)>;
  using Fail = std::function<void(const std::string&)>;

  // Carries the two callbacks across the asynchronous call. It is allocated by eval and deleted by
  // the completion callback, which calls just one of the two.
  struct EvalState {
    Ok ok;
    Fail fail;
  };

  // The text is run as the body of an async function, so it must use `return` to give a value, and
  // a returned promise is awaited. For example, "return 1 + 1" replies 2, while "1 + 1" alone
  // replies null.
  void eval(HostWindow* w, const std::string& body, Ok ok, Fail fail) {
    auto* state = new EvalState{std::move(ok), std::move(fail)};
    webkit_web_view_call_async_javascript_function(
        w->web_view(), body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<EvalState*>(data);
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          // A null result means the script failed or threw. The message is copied into the reply
          // before the error that owns it is freed.
          if (value == nullptr) {
            s->fail(error ? error->message : "script failed");
            if (error) g_error_free(error);
          } else {
            // Undefined, null and values with no JSON form, such as a function, all reply null, so
            // the driver cannot tell them apart.
            Json out = nullptr;
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
              gchar* text = jsc_value_to_json(value, 0);
              if (text != nullptr) {
                out = Json::parse(text, nullptr, false);
                if (out.is_discarded()) out = nullptr;
                g_free(text);
              }
            }
            g_object_unref(value);
            s->ok(std::move(out));
          }
          delete s;
        },
        state);
  }

  // Reports the window at several levels so the driver can compare them: GTK's own position and
  // size, the outer frame with the window manager's borders, the origin of the content on the
  // screen, the monitor, and the web view's place inside the window.
  Json geometry(HostWindow* w) {
    GtkWindow* win = w->window();
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(win, &x, &y);
    gtk_window_get_size(win, &width, &height);
    Json out = {{"x", x}, {"y", y}, {"width", width}, {"height", height},
                {"decorated", static_cast<bool>(gtk_window_get_decorated(win))},
                {"maximized", w->is_maximized()}, {"minimized", w->is_minimized()},
                {"title", w->title()}};
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(win));
    // There is no GDK window until the widget is realized. Until then "frame", "origin" and
    // "monitor" are absent from the reply rather than zero.
    if (gdk != nullptr) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gdk, &frame);
      int ox = 0, oy = 0;
      gdk_window_get_origin(gdk, &ox, &oy);
      out["frame"] = {{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}};
      out["origin"] = {{"x", ox}, {"y", oy}};
      GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(), gdk);
      if (monitor != nullptr) {
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        out["monitor"] = {{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}};
      }
    }
    GtkAllocation view;
    gtk_widget_get_allocation(GTK_WIDGET(w->web_view()), &view);
    out["webView"] = {{"x", view.x}, {"y", view.y}, {"width", view.width}, {"height", view.height}};
    return out;
  }

  struct ShotState {
    std::string path;
    Ok ok;
    Fail fail;
  };

  // "screen" captures the whole root window and replies before returning. Any other region takes
  // the visible part of the page, which is asynchronous. Both write a PNG to the path and reply
  // with that path.
  void screenshot(HostWindow* w, const Json& request, Ok ok, Fail fail) {
    std::string path = request.value("path", std::string());
    if (path.empty()) return fail("no path");
    if (request.value("region", std::string("page")) == "screen") {
      GdkWindow* root = gdk_get_default_root_window();
      GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
      if (shot == nullptr) return fail("the screen could not be read");
      GError* error = nullptr;
      bool saved = gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr);
      g_object_unref(shot);
      if (!saved) {
        // Copied out because the message belongs to the error freed on the next line.
        std::string text = error ? error->message : "not saved";
        if (error) g_error_free(error);
        return fail(text);
      }
      return ok(path);
    }
    // The request is gone by the time the snapshot is ready, so the path and callbacks move to the
    // heap. The completion callback deletes them on success and failure alike.
    auto* state = new ShotState{path, std::move(ok), std::move(fail)};
    webkit_web_view_get_snapshot(
        w->web_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<ShotState*>(data);
          GError* error = nullptr;
          cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (surface == nullptr) {
            s->fail(error ? error->message : "no snapshot");
            if (error) g_error_free(error);
          } else {
            cairo_status_t status = cairo_surface_write_to_png(surface, s->path.c_str());
            cairo_surface_destroy(surface);
            if (status == CAIRO_STATUS_SUCCESS) s->ok(s->path);
            else s->fail(cairo_status_to_string(status));
          }
          delete s;
        },
        state);
  }

  // Searches from the back of the backend's list and returns the first match, or null if there is
  // none. Only "save" means a file chooser; any other kind matches any dialog that is not one.
  GtkWidget* last_dialog(const std::string& kind) {
    const auto& open = backend_.open_dialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      bool is_save = GTK_IS_FILE_CHOOSER(*it);
      if ((kind == "save") == is_save) return *it;
    }
    return nullptr;
  }

  // Describes the open dialogs in list order, telling save dialogs from message boxes by widget
  // type. The strings GTK allocates are freed after copying, while titles and filter names are
  // borrowed and must not be freed.
  Json dialogs() {
    Json list = Json::array();
    for (GtkWidget* d : backend_.open_dialogs()) {
      Json item;
      const char* title = gtk_window_get_title(GTK_WINDOW(d));
      item["title"] = title ? title : "";
      if (GTK_IS_FILE_CHOOSER(d)) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
        item["kind"] = "save";
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        item["currentName"] = name ? name : "";
        g_free(name);
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        item["folder"] = folder ? folder : "";
        g_free(folder);
        item["overwriteConfirmation"] = static_cast<bool>(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
        Json filters = Json::array();
        GSList* all = gtk_file_chooser_list_filters(chooser);
        for (GSList* f = all; f != nullptr; f = f->next) {
          GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
          Json patterns = Json::array();
          // GTK has no getter for a filter's patterns, so they are read from its serialized form:
          // a name followed by an array of (type, text) rules. Type 0 is a glob pattern; MIME
          // rules are left out. A filter with the glob *.png and the type image/png thus lists
          // only "*.png".
          GVariant* v = gtk_file_filter_to_gvariant(filter);
          GVariant* rules = g_variant_get_child_value(v, 1);
          for (gsize i = 0; i < g_variant_n_children(rules); ++i) {
            guint32 type = 0;
            const gchar* pattern = nullptr;
            // The & borrows the string from the variant, so it must be copied into the JSON before
            // `rules` is released.
            g_variant_get_child(rules, i, "(u&s)", &type, &pattern);
            if (type == 0) patterns.push_back(pattern);
          }
          g_variant_unref(rules);
          g_variant_unref(v);
          const char* fname = gtk_file_filter_get_name(filter);
          filters.push_back({{"name", fname ? fname : ""}, {"patterns", patterns}});
        }
        // Frees the list alone; the chooser still owns the filters.
        g_slist_free(all);
        item["filters"] = filters;
      } else {
        item["kind"] = "message";
        gchar* text = nullptr;
        g_object_get(d, "text", &text, nullptr);
        item["message"] = text ? text : "";
        g_free(text);
        // The button set is worked out from whether some widget is bound to the Cancel response.
        item["buttons"] = gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL) ? "OkCancel" : "Ok";
      }
      list.push_back(item);
    }
    return list;
  }

  // "close" takes the window's close path, as its title bar button would, instead of sending a
  // button's response. The comparison is exact: "Ok" accepts, and any other text, even "OK",
  // cancels.
  static void respond_message(GtkWidget* d, const std::string& button) {
    if (button == "close") {
      gtk_window_close(GTK_WINDOW(d));
      return;
    }
    gtk_dialog_response(GTK_DIALOG(d), button == "Ok" ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
  }

  // A path that is not a string, such as null, cancels the dialog. A negative filter leaves the
  // current one selected, and so does an index past the end, because g_slist_nth then returns
  // null.
  static void respond_save(GtkWidget* d, const Json& path, int filter) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
    if (!path.is_string()) {
      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
      return;
    }
    if (filter >= 0) {
      GSList* all = gtk_file_chooser_list_filters(chooser);
      if (GSList* f = g_slist_nth(all, static_cast<guint>(filter))) {
        gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(f->data));
      }
      g_slist_free(all);
    }
    std::string p = path.get<std::string>();
    // The chooser takes folder and name separately: "/tmp/out/a.png" becomes folder "/tmp/out" and
    // name "a.png". Both must be set before the accept response, whose handler may read them.
    gchar* folder = g_path_get_dirname(p.c_str());
    gchar* base = g_path_get_basename(p.c_str());
    gtk_file_chooser_set_current_folder(chooser, folder);
    gtk_file_chooser_set_current_name(chooser, base);
    g_free(folder);
    g_free(base);
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
  }

  // Uses up the oldest queued answer of the matching kind, so several dialogs are answered in the
  // order the requests came. With nothing queued, the dialog stays open for a "respond_" request.
  void dialog_shown(GtkWidget* dialog, const std::string& kind) {
    struct Later {
      GtkWidget* dialog;
      std::string button;
      Json path;
      int filter;
      bool save;
    };
    Later* later = nullptr;
    if (kind == "message" && !next_message_.empty()) {
      later = new Later{dialog, next_message_.front(), nullptr, -1, false};
      next_message_.pop_front();
    } else if (kind == "save" && !next_save_.empty()) {
      later = new Later{dialog, {}, next_save_.front().first, next_save_.front().second, true};
      next_save_.pop_front();
    }
    if (later == nullptr) return;
    // Keeps the widget's memory valid until the timer fires, even if the dialog is destroyed
    // meanwhile.
    g_object_ref(dialog);
    // The answer is sent from the loop 100 ms later, not from inside the hook, so the code that is
    // showing the dialog can finish first. If the dialog is no longer visible by then, nothing is
    // sent, but the queued answer is still spent.
    g_timeout_add(100, +[](gpointer data) -> gboolean {
      auto* l = static_cast<Later*>(data);
      if (gtk_widget_get_visible(l->dialog)) {
        if (l->save) respond_save(l->dialog, l->path, l->filter);
        else respond_message(l->dialog, l->button);
      }
      g_object_unref(l->dialog);
      delete l;
      return G_SOURCE_REMOVE;
    }, later);
  }

  // Lists the menu bar and the direct entries of each menu. With no menu bar the result is an
  // empty array, and a top item without a submenu gets empty "entries". The GTK child lists are
  // copies to be freed, but the widgets in them are not ours.
  Json menu() {
    Json bar = Json::array();
    GtkWidget* menu_bar = backend_.menu_bar();
    if (menu_bar == nullptr) return bar;
    GList* tops = gtk_container_get_children(GTK_CONTAINER(menu_bar));
    for (GList* t = tops; t != nullptr; t = t->next) {
      GtkMenuItem* top = GTK_MENU_ITEM(t->data);
      Json entries = Json::array();
      GtkWidget* sub = gtk_menu_item_get_submenu(top);
      GList* items = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
      for (GList* i = items; i != nullptr; i = i->next) {
        entries.push_back(describe_item(GTK_WIDGET(i->data)));
      }
      g_list_free(items);
      Json submenu = describe_item(GTK_WIDGET(top));
      submenu["entries"] = entries;
      bar.push_back(submenu);
    }
    g_list_free(tops);
    return bar;
  }

  // Reads the kind and id from data attached to the widget. Missing kind data reads as 0 and so
  // reports "submenu". Separators have no label to ask for, so their text is empty. "accelerator"
  // says only whether an accelerator path is set, not which keys it uses.
  static Json describe_item(GtkWidget* item) {
    int kind = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "qv-menu-kind"));
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "qv-menu-id"));
    const char* label = GTK_IS_SEPARATOR_MENU_ITEM(item) ? nullptr : gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    bool mnemonic = GTK_IS_SEPARATOR_MENU_ITEM(item) ? false : gtk_menu_item_get_use_underline(GTK_MENU_ITEM(item));
    const char* accel = GTK_IS_SEPARATOR_MENU_ITEM(item) ? nullptr : gtk_menu_item_get_accel_path(GTK_MENU_ITEM(item));
    return {{"kind", kind == 2 ? "separator" : kind == 3 ? "quit" : kind == 1 ? "item" : "submenu"},
            {"id", id ? id : ""},
            {"text", label ? label : ""},
            {"mnemonic", mnemonic},
            {"accelerator", accel != nullptr},
            {"enabled", static_cast<bool>(gtk_widget_get_sensitive(item))}};
  }

  // Matches on either the id or the exact label, and an empty argument matches nothing. Labels are
  // compared as stored, so a mnemonic underscore counts: "_Open" is not found by "Open". Only
  // direct entries of the top menus are searched, and the first match wins.
  GtkWidget* find_menu_item(const std::string& id, const std::string& text) {
    GtkWidget* found = nullptr;
    GtkWidget* menu_bar = backend_.menu_bar();
    if (menu_bar == nullptr) return nullptr;
    GList* tops = gtk_container_get_children(GTK_CONTAINER(menu_bar));
    for (GList* t = tops; t != nullptr && found == nullptr; t = t->next) {
      GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
      GList* items = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
      for (GList* i = items; i != nullptr; i = i->next) {
        if (GTK_IS_SEPARATOR_MENU_ITEM(i->data)) continue;
        const char* item_id = static_cast<const char*>(g_object_get_data(G_OBJECT(i->data), "qv-menu-id"));
        const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
        if ((!id.empty() && item_id && id == item_id) || (!text.empty() && label && text == label)) {
          found = GTK_WIDGET(i->data);
          // Leaves only the inner loop, so `items` is still freed; the outer loop then stops
          // because `found` is set.
          break;
        }
      }
      g_list_free(items);
    }
    g_list_free(tops);
    return found;
  }

  framework::Application& app_;
  GtkBackend& backend_;
  // Grows with each observed command until "clear_commands" sets it back to an empty array. It
  // must stay an array for push_back to work and for an empty log to reply [] rather than null.
  Json commands_ = Json::array();
  std::vector<std::string> menu_events_;
  std::deque<std::string> next_message_;
  // Pairs of path and filter index, in the form respond_save takes them; a null path queues a
  // cancel.
  std::deque<std::pair<Json, int>> next_save_;
  std::map<std::string, int> retries_;
};

}  // namespace

// The application must already have its GTK backend, and must outlive the main loop because the
// control object keeps references to both.
void attach_test_control(framework::Application& app) {
  // Lives until the process ends.
  new Control(app);
}

}  // namespace qv::platform::gtk
