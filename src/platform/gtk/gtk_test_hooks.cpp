/*
 * Lets a test drive the GTK back end through its real widgets: it reads open dialogs, windows and
 * the menu bar as JSON, answers dialogs, runs script in a page and takes pictures. Dialogs and
 * windows are looked up through the back end, which also holds the recorded links and the dialog
 * watcher. Work that can't finish at once is handed to the main loop with a small heap object,
 * freed once its callback is done. The loop therefore has to be running for those results to
 * arrive, and an ok status from answering a dialog or a menu item may only mean that the press has
 * been scheduled.
 */
#include "platform/gtk/gtk_test_hooks.h"

#include <gtk/gtkunixprint.h>

namespace qv::platform::gtk {
namespace {

using Json = nlohmann::json;

// Carries a task through GLib's untyped user data pointer. The timer's destroy notify frees it,
// not the callback that runs the task.
struct Later {
  std::function<void()> task;
};

// Reads the rules back through the filter's GVariant form, since GTK 3 has no getter for them. The
// list is freed but its filters are not: they belong to the chooser.
Json filters_of(GtkFileChooser* chooser) {
  Json filters = Json::array();
  GSList* all = gtk_file_chooser_list_filters(chooser);
  for (GSList* f = all; f != nullptr; f = f->next) {
    GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
    Json patterns = Json::array();
    Json mime_types = Json::array();
    GVariant* v = gtk_file_filter_to_gvariant(filter);
    // The variant is a pair of the filter's name and an array of (type, text) rules, so child 1 is
    // the array.
    GVariant* rules = g_variant_get_child_value(v, 1);
    for (gsize i = 0; i < g_variant_n_children(rules); ++i) {
      guint32 type = 0;
      const gchar* pattern = nullptr;
      // With "&s" the text is borrowed from the variant, so it has to be copied into the JSON
      // before the variant is released below.
      g_variant_get_child(rules, i, "(u&s)", &type, &pattern);
      // Type 0 is a glob pattern and type 1 a MIME type. A rule (0, "*.pdf") ends up in patterns
      // and (1, "application/pdf") in mimeTypes.
      if (type == 0) patterns.push_back(pattern);
      if (type == 1) mime_types.push_back(pattern);
    }
    g_variant_unref(rules);
    g_variant_unref(v);
    const char* name = gtk_file_filter_get_name(filter);
    filters.push_back({{"name", name ? name : ""}, {"patterns", patterns}, {"mimeTypes", mime_types}});
  }
  g_slist_free(all);
  return filters;
}

// The dialog a native chooser shows when the desktop offers no portal of its
// own (always so under the test display): the newest visible one.
GtkWidget* shown_chooser_dialog() {
  // Each match replaces the one before, so the last visible chooser in GTK's list wins. The result
  // is borrowed; a caller that keeps it past the current call must take its own reference.
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      found = GTK_WIDGET(w->data);
    }
  }
  g_list_free(windows);
  return found;
}

// State of the polling timer: a counted reference to the dialog, and the number of polls that
// found it not ready.
struct PrintAnswer {
  GtkWidget* dialog;
  int tries;
};

// Waits for the file printer to be listed and selected, then presses Print.
gboolean press_print_when_ready(gpointer data) {
  // Printers are listed in the background, so the selection is polled. A virtual printer is one
  // that prints to a file, which keeps the job away from real hardware.
  auto* answer = static_cast<PrintAnswer*>(data);
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(answer->dialog));
  bool ready = printer != nullptr && gtk_printer_is_virtual(printer);
  // With the 100 ms timer, polls 1 to 99 may ask for another; the 100th gives up after about ten
  // seconds and cancels, so a missing printer can't leave the dialog open for good.
  if (!ready && ++answer->tries < 100) return G_SOURCE_CONTINUE;
  // The dialog may have been closed during the wait. The reference keeps the object valid, but a
  // response is sent only while it is still on screen.
  if (gtk_widget_get_visible(answer->dialog)) {
    gtk_dialog_response(GTK_DIALOG(answer->dialog), ready ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
  }
  g_object_unref(answer->dialog);
  delete answer;
  return G_SOURCE_REMOVE;
}

// State of the polling timer for an open dialog: a counted reference to the chooser, the file that
// must become selected, and the number of failed polls.
struct OpenAnswer {
  GtkWidget* dialog;
  std::string path;
  int tries;
};

// Presses Open once the chooser reports exactly the wanted path, compared as plain text. At one
// poll every 50 ms it gives up on the 100th, after about five seconds, and cancels instead.
gboolean press_open_when_selected(gpointer data) {
  auto* answer = static_cast<OpenAnswer*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(answer->dialog);
  gchar* selected = gtk_file_chooser_get_filename(chooser);
  bool ready = selected != nullptr && answer->path == selected;
  g_free(selected);
  if (!ready && ++answer->tries < 100) {
    // A selection made while the folder is still loading can be lost, so it is made again on every
    // tenth failed poll, about every half second.
    if (answer->tries % 10 == 0) gtk_file_chooser_select_filename(chooser, answer->path.c_str());
    return G_SOURCE_CONTINUE;
  }
  if (gtk_widget_get_visible(answer->dialog)) {
    gtk_dialog_response(GTK_DIALOG(answer->dialog), ready ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
  }
  g_object_unref(answer->dialog);
  delete answer;
  return G_SOURCE_REMOVE;
}

}  // namespace

// Runs the task once on the main loop, no sooner than the given number of milliseconds, which must
// not be negative. A delay of 0 still returns to the loop first, which activate_menu relies on.
void GtkTestHooks::after(int ms, std::function<void()> task) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ms),
      +[](gpointer data) -> gboolean {
        static_cast<Later*>(data)->task();
        return G_SOURCE_REMOVE;
      },
      new Later{std::move(task)}, +[](gpointer data) { delete static_cast<Later*>(data); });
}

void GtkTestHooks::record_external_links() { backend_.record_external_ = true; }
std::vector<std::string> GtkTestHooks::opened_urls() const { return backend_.opened_urls_; }
void GtkTestHooks::clear_opened_urls() { backend_.opened_urls_.clear(); }

// There is one watcher at a time: a new one replaces the last.
void GtkTestHooks::watch_dialogs(std::function<void(const std::string& kind)> shown) {
  backend_.dialog_watcher_ = std::move(shown);
}

// The kind decides which casts are valid. "save" and "open" are native choosers, which are not
// GtkWindows, so their title comes from the native dialog interface; the other kinds are real
// windows.
Json GtkTestHooks::dialogs() const {
  Json list = Json::array();
  for (const OpenDialog& d : backend_.open_dialogs()) {
    Json item;
    item["kind"] = d.kind;
    if (d.kind == "save" || d.kind == "open") {
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(d.object);
      const char* title = gtk_native_dialog_get_title(GTK_NATIVE_DIALOG(d.object));
      item["title"] = title ? title : "";
      item["native"] = true;
      if (d.kind == "save") {
        // The name, the folder and the message text come back as copies that must be freed with
        // g_free, while the titles are borrowed and must not be.
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        item["currentName"] = name ? name : "";
        g_free(name);
        item["overwriteConfirmation"] = static_cast<bool>(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
      } else {
        item["multiple"] = static_cast<bool>(gtk_file_chooser_get_select_multiple(chooser));
      }
      gchar* folder = gtk_file_chooser_get_current_folder(chooser);
      item["folder"] = folder ? folder : "";
      g_free(folder);
      item["filters"] = filters_of(chooser);
    } else {
      const char* title = gtk_window_get_title(GTK_WINDOW(d.object));
      item["title"] = title ? title : "";
      if (d.kind == "message") {
        gchar* text = nullptr;
        g_object_get(d.object, "text", &text, nullptr);
        item["message"] = text ? text : "";
        g_free(text);
        // The button set isn't stored anywhere here; it is inferred from whether the dialog has a
        // button for the Cancel response.
        item["buttons"] =
            gtk_dialog_get_widget_for_response(GTK_DIALOG(d.object), GTK_RESPONSE_CANCEL) ? "OkCancel" : "Ok";
      }
    }
    list.push_back(item);
  }
  return list;
}

// Searches from the end of the list, so of two dialogs of the same kind the later entry is
// returned. The pointer is borrowed, and null means that none is open.
GObject* GtkTestHooks::last_dialog(const std::string& kind) const {
  const auto& open = backend_.open_dialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->kind == kind) return it->object;
  }
  return nullptr;
}

// Answers the last open dialog of the kind as a user would. For the file and print kinds, a "path"
// that is missing or not a string means Cancel. For "print" and "open" the button is pressed later
// by a timer, so ok doesn't yet mean that the dialog has closed.
framework::Status GtkTestHooks::answer_dialog(const std::string& kind, const Json& answer) {
  GObject* d = last_dialog(kind);
  if (d == nullptr) return framework::Status::error("no " + kind + " dialog is open");
  Json path = answer.contains("path") ? answer["path"] : Json();

  if (kind == "message") {
    // A missing button counts as "Ok". "close" shuts the window without pressing a button, and any
    // other text is sent as Cancel.
    std::string button = answer.value("button", std::string("Ok"));
    if (button == "close") gtk_window_close(GTK_WINDOW(d));
    else gtk_dialog_response(GTK_DIALOG(d), button == "Ok" ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    return framework::Status::ok();
  }

  if (kind == "print") {
    if (!path.is_string()) {
      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
      return framework::Status::ok();
    }
    // What a user picks: the file printer, PDF, A4, the file's address.
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(path.get<std::string>().c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_print_settings_set_paper_size(settings, a4);
    GtkPageSetup* setup = gtk_page_setup_new();
    // The paper goes into both the settings and the page setup, as the dialog takes them
    // separately. Both keep their own copy, so the size can be freed right after.
    gtk_page_setup_set_paper_size(setup, a4);
    gtk_paper_size_free(a4);
    gtk_print_unix_dialog_set_settings(GTK_PRINT_UNIX_DIALOG(d), settings);
    gtk_print_unix_dialog_set_page_setup(GTK_PRINT_UNIX_DIALOG(d), setup);
    g_object_unref(setup);
    g_object_unref(settings);
    // The printer named in the settings can only be selected once it is listed, so the press
    // waits. The timer callback owns the new object and the extra reference, and releases both.
    g_timeout_add(100, press_print_when_ready, new PrintAnswer{GTK_WIDGET(g_object_ref(d)), 0});
    return framework::Status::ok();
  }

  // "save" and "open": the chooser's own dialog, answered through its buttons.
  GtkWidget* shown = shown_chooser_dialog();
  if (shown == nullptr) return framework::Status::error("the " + kind + " dialog is not shown");
  // The tracked object is the native wrapper, while the buttons belong to the dialog it shows.
  // From here on all changes and responses go to that dialog; the tracked one only proved that a
  // dialog of this kind is open.
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(shown);
  if (!path.is_string()) {
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_CANCEL);
    return framework::Status::ok();
  }
  // An index into the same list that dialogs() reports, so 1 picks the second filter. Without one,
  // or with an index past the end, the current filter stays.
  int filter = answer.value("filter", -1);
  if (filter >= 0) {
    GSList* all = gtk_file_chooser_list_filters(chooser);
    if (GSList* f = g_slist_nth(all, static_cast<guint>(filter)))
      gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(f->data));
    g_slist_free(all);
  }
  std::string p = path.get<std::string>();
  if (kind == "save") {
    // A file to be saved need not exist yet, so it can't simply be selected. The path is split
    // instead: "/tmp/out/a.pdf" gives the folder "/tmp/out" and the name "a.pdf".
    gchar* folder = g_path_get_dirname(p.c_str());
    gchar* base = g_path_get_basename(p.c_str());
    gtk_file_chooser_set_current_folder(chooser, folder);
    gtk_file_chooser_set_current_name(chooser, base);
    g_free(folder);
    g_free(base);
  } else {
    // The folder is read in the background: the file is selected once it is
    // listed, and Open pressed only then (pressed earlier, the dialog stays
    // open for want of a selection).
    if (!gtk_file_chooser_select_filename(chooser, p.c_str())) {
      return framework::Status::error("the file could not be chosen: " + p);
    }
    // The timer callback takes over the new object and the reference to the dialog, and releases
    // both after its last poll.
    g_timeout_add(50, press_open_when_selected, new OpenAnswer{GTK_WIDGET(g_object_ref(shown)), p, 0});
    return framework::Status::ok();
  }
  // Only "save" gets this far; its name is typed in rather than selected from a listing, so there
  // is no selection to wait for.
  gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_ACCEPT);
  return framework::Status::ok();
}

bool GtkTestHooks::has_window(const std::string& label) const { return window(label) != nullptr; }

// Calls back at once, before returning, if the page has already loaded; otherwise the callback
// joins the window's queue. The label must name an existing window, as for the other calls here
// that take one.
void GtkTestHooks::wait_load(const std::string& label, std::function<void()> loaded) {
  HostWindow* w = window(label);
  if (w->loaded()) return loaded();
  w->on_loaded.push_back(std::move(loaded));
}

void GtkTestHooks::load_html(const std::string& label, const std::string& html, std::function<void()> loaded) {
  HostWindow* w = window(label);
  // A page of our own on the app origin, to see what a page's first script sees.
  std::string base = backend_.setup().scheme + "://" + backend_.setup().host + "/probe.html";
  // Queued without asking loaded(), which may still be true for the previous page, and before the
  // load begins, so that its end can't be missed. load_uri keeps the same order.
  w->on_loaded.push_back(std::move(loaded));
  webkit_web_view_load_html(w->web_view(), html.c_str(), base.c_str());
}

void GtkTestHooks::load_uri(const std::string& label, const std::string& uri, std::function<void()> loaded) {
  HostWindow* w = window(label);
  w->on_loaded.push_back(std::move(loaded));
  webkit_web_view_load_uri(w->web_view(), uri.c_str());
}

// WebKit gives null while the view has no address yet; that is reported as an empty string.
std::string GtkTestHooks::uri(const std::string& label) const {
  const char* uri = webkit_web_view_get_uri(window(label)->web_view());
  return uri ? uri : "";
}

// The script is the body of an async function, so it must use return to give a result: "return 1 +
// 1" yields 2, while "1 + 1" alone yields null. A returned promise is awaited before done is
// called.
void GtkTestHooks::eval(const std::string& label, const std::string& script, Done done) {
  // The result arrives after this method has returned, so the callback is moved to the heap. The
  // completion handler calls it once and then deletes it.
  auto* state = new Done(std::move(done));
  webkit_web_view_call_async_javascript_function(
      window(label)->web_view(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* finish = static_cast<Done*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // Null means that the call failed, for instance because the script threw. A script that
        // returns nothing still gives a value, one that is undefined.
        if (value == nullptr) {
          (*finish)(framework::Status::error(error ? error->message : "script failed"));
          if (error) g_error_free(error);
        } else {
          Json out = nullptr;
          // Undefined and null both become JSON null, as does a value with no JSON form. Parsing
          // is told not to throw, since an exception must not pass through the C code that calls
          // this handler.
          if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
            gchar* text = jsc_value_to_json(value, 0);
            if (text != nullptr) {
              out = Json::parse(text, nullptr, false);
              if (out.is_discarded()) out = nullptr;
              g_free(text);
            }
          }
          g_object_unref(value);
          (*finish)(std::move(out));
        }
        delete finish;
      },
      state);
}

// Collects what GTK believes about the window next to what the display reports, so that a test can
// compare the two.
Json GtkTestHooks::geometry(const std::string& label) const {
  HostWindow* w = window(label);
  GtkWindow* win = w->window();
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(win, &x, &y);
  gtk_window_get_size(win, &width, &height);
  Json out = {{"x", x},
              {"y", y},
              {"width", width},
              {"height", height},
              {"decorated", static_cast<bool>(gtk_window_get_decorated(win))},
              {"maximized", w->is_maximized()},
              {"minimized", w->is_minimized()},
              {"title", w->title()}};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(win));
  // A window that has not been realized has no GdkWindow yet; "frame", "origin" and "monitor" are
  // then left out, so readers must allow for their absence.
  if (gdk != nullptr) {
    GdkRectangle frame;
    // The frame includes the window manager's decorations, while the origin is where the content
    // starts. A frame at y 80 with an origin at y 110 means a title bar 30 high.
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
  // Unlike the frame and the origin, this position is relative to the containing window, not to
  // the screen.
  gtk_widget_get_allocation(GTK_WIDGET(w->web_view()), &view);
  out["webView"] = {{"x", view.x}, {"y", view.y}, {"width", view.width}, {"height", view.height}};
  return out;
}

// This is a request to the window manager, as is move. Geometry read straight afterwards can still
// show the old values, and the size granted may differ.
void GtkTestHooks::resize(const std::string& label, int width, int height) {
  gtk_window_resize(window(label)->window(), width, height);
}

void GtkTestHooks::move(const std::string& label, int x, int y) { gtk_window_move(window(label)->window(), x, y); }

// Goes through the same HostWindow methods that serve the application, except for "present", which
// HostWindow doesn't offer and which is asked of GTK directly. An unknown action changes nothing.
framework::Status GtkTestHooks::window_action(const std::string& label, const std::string& action) {
  HostWindow* w = window(label);
  if (action == "maximize") w->maximize();
  else if (action == "unmaximize") w->unmaximize();
  else if (action == "minimize") w->minimize();
  else if (action == "present") gtk_window_present(w->window());
  else if (action == "close") w->close();
  else return framework::Status::error("unknown window action");
  return framework::Status::ok();
}

// Keeps the path and the callback alive until WebKit delivers the snapshot; the completion handler
// deletes it.
struct ShotState {
  std::string path;
  framework::TestHooks::Done done;
};

// Writes a PNG and calls done exactly once, with the path or an error. "screen" ignores the label
// and finishes before returning; any other region means the visible part of the page and finishes
// later.
void GtkTestHooks::screenshot(const std::string& label, const std::string& path, const std::string& region, Done done) {
  if (path.empty()) return done(framework::Status::error("no path"));
  if (region == "screen") {
    GdkWindow* root = gdk_get_default_root_window();
    // Reading the root window takes in window frames, menus and dialogs, which a web view snapshot
    // can't show.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (shot == nullptr) return done(framework::Status::error("the screen could not be read"));
    GError* error = nullptr;
    bool saved = gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr);
    g_object_unref(shot);
    if (!saved) {
      std::string text = error ? error->message : "not saved";
      if (error) g_error_free(error);
      return done(framework::Status::error(text));
    }
    return done(Json(path));
  }
  // The callback is moved away here, so from this point on only the state object may call it.
  auto* state = new ShotState{path, std::move(done)};
  webkit_web_view_get_snapshot(
      window(label)->web_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<ShotState*>(data);
        GError* error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (surface == nullptr) {
          s->done(framework::Status::error(error ? error->message : "no snapshot"));
          if (error) g_error_free(error);
        } else {
          cairo_status_t status = cairo_surface_write_to_png(surface, s->path.c_str());
          cairo_surface_destroy(surface);
          if (status == CAIRO_STATUS_SUCCESS) s->done(Json(s->path));
          else s->done(framework::Status::error(cairo_status_to_string(status)));
        }
        delete s;
      },
      state);
}

namespace {

// Describes one entry from the data attached to the widget. Separators have no text, so the label,
// mnemonic and accelerator queries are skipped for them. "accelerator" tells only whether an
// accelerator path is set, not which keys it has.
Json describe_item(GtkWidget* item) {
  int kind = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "qv-menu-kind"));
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "qv-menu-id"));
  bool separator = GTK_IS_SEPARATOR_MENU_ITEM(item);
  const char* label = separator ? nullptr : gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  bool mnemonic = separator ? false : gtk_menu_item_get_use_underline(GTK_MENU_ITEM(item));
  const char* accel = separator ? nullptr : gtk_menu_item_get_accel_path(GTK_MENU_ITEM(item));
  // Missing data reads as 0, so an item without a kind falls through to "submenu".
  return {{"kind", kind == 2   ? "separator"
                   : kind == 3 ? "quit"
                   : kind == 1 ? "item"
                               : "submenu"},
          {"id", id ? id : ""},
          {"text", label ? label : ""},
          {"mnemonic", mnemonic},
          {"accelerator", accel != nullptr},
          {"enabled", static_cast<bool>(gtk_widget_get_sensitive(item))}};
}

}  // namespace

// Gives an empty array when no menu is installed. Only one level is opened: an entry that has a
// submenu of its own is listed without its contents.
Json GtkTestHooks::menu() const {
  Json bar = Json::array();
  GtkWidget* menu_bar = backend_.menu_bar();
  if (menu_bar == nullptr) return bar;
  GList* tops = gtk_container_get_children(GTK_CONTAINER(menu_bar));
  for (GList* t = tops; t != nullptr; t = t->next) {
    GtkMenuItem* top = GTK_MENU_ITEM(t->data);
    Json entries = Json::array();
    GtkWidget* sub = gtk_menu_item_get_submenu(top);
    GList* items = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
    for (GList* i = items; i != nullptr; i = i->next) entries.push_back(describe_item(GTK_WIDGET(i->data)));
    g_list_free(items);
    Json submenu = describe_item(GTK_WIDGET(top));
    submenu["entries"] = entries;
    bar.push_back(submenu);
  }
  g_list_free(tops);
  return bar;
}

// Finds the first entry, in bar order, whose id or text matches; top-level titles themselves are
// not candidates. Text is compared with the stored label, so a mnemonic's underscore counts.
framework::Status GtkTestHooks::activate_menu(const std::string& id, const std::string& text) {
  GtkWidget* found = nullptr;
  GtkWidget* menu_bar = backend_.menu_bar();
  if (menu_bar == nullptr) return framework::Status::error("no menu");
  GList* tops = gtk_container_get_children(GTK_CONTAINER(menu_bar));
  for (GList* t = tops; t != nullptr && found == nullptr; t = t->next) {
    GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
    GList* items = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
    for (GList* i = items; i != nullptr; i = i->next) {
      if (GTK_IS_SEPARATOR_MENU_ITEM(i->data)) continue;
      const char* item_id = static_cast<const char*>(g_object_get_data(G_OBJECT(i->data), "qv-menu-id"));
      const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
      // An empty argument is left out of the comparison, so that searching by text alone can't
      // match an item whose id is empty, or the other way round.
      if ((!id.empty() && item_id && id == item_id) || (!text.empty() && label && text == label)) {
        found = GTK_WIDGET(i->data);
        break;
      }
    }
    g_list_free(items);
  }
  g_list_free(tops);
  if (found == nullptr) return framework::Status::error("no such menu item");
  // Activated after the answer: a Quit item ends the loop.
  g_object_ref(found);
  // The reference taken above keeps the item alive if the menu goes away before the task runs; the
  // task gives it back after activating.
  after(0, [found]() {
    gtk_menu_item_activate(GTK_MENU_ITEM(found));
    g_object_unref(found);
  });
  return framework::Status::ok();
}

// Only stores the folder, which is fixed at build time; nothing is loaded by this call.
void GtkTestHooks::offer_page_clock() { backend_.web_process_extensions_ = QV_TEST_EXTENSION_DIR; }

// Created on the first call and owned by the back end, so later calls return the same object and
// it must not be used after the back end is gone.
framework::TestHooks* GtkBackend::test_hooks() {
  if (!test_hooks_) test_hooks_ = std::make_unique<GtkTestHooks>(*this);
  return test_hooks_.get();
}

}  // namespace qv::platform::gtk
