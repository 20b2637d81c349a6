/*
 * Hosts the application's pages in GTK windows with WebKit views and carries requests between
 * those pages and the callbacks in BackendSetup. start() has to succeed before create_window(),
 * because it makes the web context and registers the app scheme; run() then holds the GTK loop
 * until quit(). A page sends commands as script messages or as POST requests on the app scheme,
 * and other requests on that scheme are served as resources. Answers may come later, so the
 * pending request or reply is kept referenced until then. Other threads reach the main loop
 * through dispatch().
 */
#include "platform/gtk/gtk_backend.h"

#include <libsoup/soup.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "framework/command_marks.h"
#include "framework/events.h"
#include "framework/page_scripts.h"
#include "framework/save_names.h"
#include "platform/gtk/gtk_test_hooks.h"

namespace qv::platform::gtk {

namespace {

using framework::Incoming;
using framework::Response;

// Carries a std::function through GLib's untyped data pointer. dispatch() allocates it and
// free_task deletes it.
struct Task {
  std::function<void()> run;
};

// Removing the source makes the task run once. The task is not deleted here, because GLib calls
// free_task when it drops the source.
gboolean run_task(gpointer data) {
  static_cast<Task*>(data)->run();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<Task*>(data); }

std::string origin_prefix(const framework::BackendSetup& setup) { return setup.scheme + "://" + setup.host; }

// Whether an address is on the app origin: the scheme and host exactly,
// followed by the end, a path, a query or a fragment.
bool on_app_origin(const framework::BackendSetup& setup, const char* uri) {
  // A web view that has loaded nothing yet has a null address, which counts as not on the origin.
  if (uri == nullptr) return false;
  std::string_view text(uri);
  std::string prefix = origin_prefix(setup);
  if (text.substr(0, prefix.size()) != prefix) return false;
  if (text.size() == prefix.size()) return true;
  // The character after the prefix decides whether the host really ends there. With the host
  // "main", "main/x" and "main?x" pass, while "mainly" fails on the "l" and a host followed by a
  // port fails on the colon.
  char next = text[prefix.size()];
  return next == '/' || next == '?' || next == '#';
}

// The per-user folder named by the identifier, created with mode 0700.
std::string private_folder(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string result(path);
  g_free(path);
  g_mkdir_with_parents(result.c_str(), 0700);
  // Creating a folder leaves the mode of an existing one alone, so the mode is set again for a
  // folder from an earlier run.
  chmod(result.c_str(), 0700);
  return result;
}

// Answers a scheme request from a string in one go. The text is copied into the GBytes, so the
// caller's string may go once this returns. The response takes over the headers, which is why they
// are not released below with the other objects.
void finish_text(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                 const std::string& body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

// ---------------------------------------------------------------- HostWindow

HostWindow::HostWindow(GtkBackend& backend, framework::WindowSpec spec) : backend_(backend), spec_(std::move(spec)) {}

// The kept replies and the copied press event are references this window owns, so they are given
// back here.
HostWindow::~HostWindow() {
  release_unanswered();
  if (last_press_ != nullptr) gdk_event_free(last_press_);
}

void HostWindow::attach_menu(GtkWidget* menu_bar) {
  // The window has no native frame and the page draws its own title bar,
  // which leaves no room for a menu bar: it is installed but not shown.
  gtk_widget_set_no_show_all(menu_bar, TRUE);
  // install_menu has already shown the bar with its items, so it has to be hidden here. The
  // no-show-all flag set just before keeps the later gtk_widget_show_all in create_window from
  // bringing it back.
  gtk_widget_hide(menu_bar);
  gtk_box_pack_start(GTK_BOX(box_), menu_bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(box_), menu_bar, 0);
}

std::string HostWindow::title() const {
  const char* t = gtk_window_get_title(window_);
  return t ? t : "";
}

// The GdkWindow exists only once the widget is realized. Before that the state is 0, so the window
// reads as neither minimized nor fullscreen.
static GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

bool HostWindow::is_maximized() const { return gtk_window_is_maximized(window_); }
bool HostWindow::is_minimized() const { return (window_state(window_) & GDK_WINDOW_STATE_ICONIFIED) != 0; }
bool HostWindow::is_focused() const { return gtk_window_is_active(window_); }
bool HostWindow::is_visible() const { return gtk_widget_is_visible(GTK_WIDGET(window_)); }
bool HostWindow::is_decorated() const { return gtk_window_get_decorated(window_); }
bool HostWindow::is_resizable() const { return gtk_window_get_resizable(window_); }
bool HostWindow::is_fullscreen() const { return (window_state(window_) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }

framework::Size HostWindow::inner_size() const {
  int w = 0, h = 0;
  gtk_window_get_size(window_, &w, &h);
  return {w, h};
}

framework::Size HostWindow::outer_size() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // Without a GdkWindow there is no frame to measure yet, so the inner size stands in.
  if (gdk == nullptr) return inner_size();
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  return {frame.width, frame.height};
}

framework::Position HostWindow::outer_position() const {
  int x = 0, y = 0;
  gtk_window_get_position(window_, &x, &y);
  return {x, y};
}

double HostWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }
void HostWindow::minimize() { gtk_window_iconify(window_); }
void HostWindow::maximize() { gtk_window_maximize(window_); }
void HostWindow::unmaximize() { gtk_window_unmaximize(window_); }

void HostWindow::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
}

// A move is begun on the window manager's side only once the pointer has left
// the press's drag threshold with the button held. Begun on the press itself,
// a press released at once can leave the window manager waiting for a move
// that never comes, and it then takes the next press for itself: the second
// click of a quick double click on a title bar would be lost.
void HostWindow::start_dragging() {
  if (last_press_ == nullptr || !button_held_) return;  // already released: a click, not a drag
  // The request comes from the page and may arrive after the pointer has already left the
  // threshold; then the move begins at once, with no event time at hand. Otherwise it is left
  // pending and on_motion begins it.
  if (moved_) begin_move(GDK_CURRENT_TIME);
  else move_pending_ = true;
}

// Compares the pointer with the stored press, both in the web view's coordinates, so last_press_
// must be set. GTK asks for more than the threshold on either axis: with a threshold of 8 and a
// press at x 100, 108 is still a click and 109 is a drag.
bool HostWindow::moved_past_threshold(double x, double y) const {
  const GdkEventButton* press = &last_press_->button;
  return gtk_drag_check_threshold(GTK_WIDGET(web_view_), static_cast<gint>(press->x), static_cast<gint>(press->y),
                                  static_cast<gint>(x), static_cast<gint>(y));
}

// Hands the drag to the window manager and closes the press for the web view. Callers check
// last_press_ first. The flags are cleared before anything else, so later motion events cannot
// begin a second move for the same press.
void HostWindow::begin_move(guint32 time) {
  move_pending_ = false;
  button_held_ = false;
  moved_ = false;
  GdkEventButton* press = &last_press_->button;
  // The position given is that of the press in root coordinates, not the pointer's present one,
  // since the move is measured from where the window was gripped.
  gtk_window_begin_move_drag(window_, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                             static_cast<gint>(press->y_root), time);
  // The window manager takes the pointer until the move ends, so the web view
  // never sees the release; without one it keeps the button held.
  GdkEvent* release = gdk_event_copy(last_press_);
  release->type = GDK_BUTTON_RELEASE;
  // GDK_CURRENT_TIME is a placeholder and not a real time, so the made-up release then takes the
  // time of the press. Changing the type in the copy is enough, as press and release share one
  // event structure.
  release->button.time = time == GDK_CURRENT_TIME ? press->time : time;
  gtk_widget_event(GTK_WIDGET(web_view_), release);
  gdk_event_free(release);
}

void HostWindow::close() { gtk_window_close(window_); }

// Remembers the latest press for start_dragging. GDK reports a double click as an extra event of
// another type after the plain presses, and that one is ignored here. The event belongs to GTK and
// ends with the handler, hence the copy. FALSE lets the web view handle the press as usual.
gboolean HostWindow::on_button_press(GtkWidget*, GdkEventButton* event, HostWindow* self) {
  if (event->type == GDK_BUTTON_PRESS) {
    if (self->last_press_ != nullptr) gdk_event_free(self->last_press_);
    self->last_press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    self->button_held_ = true;
    self->move_pending_ = false;
    self->moved_ = false;
  }
  return FALSE;
}

gboolean HostWindow::on_button_release(GtkWidget*, GdkEventButton* event, HostWindow* self) {
  // Only the button that began the press ends it; releasing another one meanwhile leaves a pending
  // move in place.
  if (self->last_press_ != nullptr && event->button == self->last_press_->button.button) {
    self->button_held_ = false;
    self->move_pending_ = false;
    self->moved_ = false;
  }
  return FALSE;
}

// Covers both orders of events. If the page has already asked for a drag, crossing the threshold
// begins the move here; if not, moved_ records the crossing and start_dragging begins it later.
// The flag stays set even when the pointer comes back near the press.
gboolean HostWindow::on_motion(GtkWidget*, GdkEventMotion* event, HostWindow* self) {
  if (!self->button_held_ || self->last_press_ == nullptr || self->moved_) return FALSE;
  if (!self->moved_past_threshold(event->x, event->y)) return FALSE;
  self->moved_ = true;
  if (self->move_pending_) self->begin_move(event->time);
  return FALSE;
}

// Configure events also come when a window only moves, so the size is compared with the last one
// seen before anything is reported.
gboolean HostWindow::on_configure(GtkWidget*, GdkEventConfigure*, HostWindow* self) {
  int w = 0, h = 0;
  gtk_window_get_size(self->window_, &w, &h);
  if (w != self->last_width_ || h != self->last_height_) {
    // A last width of 0 means no size has been seen. The first one is only stored: going from 0 to
    // 1200 reports nothing, and going from 1200 to 1300 sends a resize event.
    bool first = self->last_width_ == 0;
    self->last_width_ = w;
    self->last_height_ = h;
    if (!first && self->backend_.setup_.window_event) {
      self->backend_.setup_.window_event(self->spec_.label, framework::kWindowResizedEvent,
                                         nlohmann::json{{"width", w}, {"height", h}});
    }
  }
  return FALSE;
}

// Decides where a view may go. Responses are left to WebKit's default, navigation inside the app
// origin is allowed, and what remains is ignored. A request for a new window falls through to the
// refusal even when its address is on the app origin.
gboolean HostWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      HostWindow* self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (on_app_origin(self->backend_.setup_, webkit_uri_request_get_uri(request))) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  // Any other address, and any new window, is refused: the window stays on
  // the app origin. Links meant for the system browser go through the opener.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view address = uri ? uri : "";
    // A page usually starts a download by navigating to a blob or data address. Such an attempt is
    // refused like the others, but the backend is told of it.
    if (address.starts_with("blob:") || address.starts_with("data:")) self->backend_.refuse_download(self);
  }
  // Ignoring the decision and returning TRUE settles it, so WebKit does not apply its own default
  // afterwards.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Receives a command as text from the page and passes it to command_text, together with the
// window's label and whether the page is on the app origin. The answer can come after this
// returns, so the reply object is referenced until then. TRUE tells WebKit that the reply is being
// dealt with here.
gboolean HostWindow::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                       HostWindow* self) {
  // begin() has to come before the marks, as each mark goes to the latest command begun.
  framework::marks::begin();
  framework::marks::mark(framework::marks::kReceived);
  if (!jsc_value_is_string(value)) {
    self->hold_unanswered(reply);  // not ours: dropped
    return TRUE;
  }
  auto send = [backend = &self->backend_, reply,
               context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))](const Response& response) {
    // The callback holds raw references to the reply and the context and releases both at its end,
    // so it may run only once: a second run would use released objects. It has to run on the main
    // thread, and a call from elsewhere is counted.
    backend->note_webkit_call();
    // Made from the answer's bytes and their length: the JavaScript string
    // from a NUL-terminated text costs ten times more per byte, which large
    // select answers feel.
    auto* answer = new std::string(framework::encode_reply(response));
    framework::marks::mark(framework::marks::kEncoded);
    // The bytes wrap the string without copying it. They own it from here, and the free function
    // deletes it when the last reference goes.
    GBytes* bytes = g_bytes_new_with_free_func(
        answer->data(), answer->size(), +[](gpointer data) { delete static_cast<std::string*>(data); }, answer);
    JSCValue* result = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, result);
    framework::marks::mark(framework::marks::kReplied);
    g_object_unref(result);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };

  gchar* text = jsc_value_to_string(value);
  const std::string message = text != nullptr ? text : "";
  g_free(text);
  framework::marks::mark(framework::marks::kRead);
  webkit_script_message_reply_ref(reply);  // released by `send`
  // The callback type may be copied freely; its copies all point to this one holder.
  auto shared_send = std::make_shared<decltype(send)>(std::move(send));
  // The origin is judged from the view's address at the moment the message arrives, not when the
  // answer is sent.
  bool accepted = self->backend_.setup_.command_text(
      message, self->spec_.label, on_app_origin(self->backend_.setup_, webkit_web_view_get_uri(self->web_view_)),
      [shared_send](const Response& r) { (*shared_send)(r); });
  // A false result means that the callback will not be used, so the reply reference taken for it
  // is released here. hold_unanswered has taken one of its own, which keeps the page's promise
  // open.
  if (!accepted) {
    self->hold_unanswered(reply);
    webkit_script_message_reply_unref(reply);
  }
  return TRUE;
}

void HostWindow::hold_unanswered(WebKitScriptMessageReply* reply) {
  // A released reply would settle the page's promise (as `undefined`); a
  // dropped request gets no answer, so its reply is kept until the page goes.
  // Only a sender without the invoke key lands here: every keyed request is
  // answered, so this is never where our own page's calls pile up.
  unanswered_.push_back(webkit_script_message_reply_ref(reply));
}

// Runs at each load start and again from the destructor. Emptying the list keeps a reply from
// being released twice.
void HostWindow::release_unanswered() {
  for (auto* reply : unanswered_) webkit_script_message_reply_unref(reply);
  unanswered_.clear();
}

// Follows the view through a page change. At the start the old page's kept replies are dropped and
// the framework is told that the label's page is going; at the end the callbacks waiting for the
// page are run.
void HostWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, HostWindow* self) {
  if (event == WEBKIT_LOAD_STARTED) {
    self->loaded_ = false;
    self->release_unanswered();
    if (self->backend_.setup_.page_loading) self->backend_.setup_.page_loading(self->spec_.label);
  }
  if (event != WEBKIT_LOAD_FINISHED) return;
  self->loaded_ = true;
  // The callbacks are moved out before they run, so one that adds another callback does not change
  // the list being walked. The added one waits for the next finished load.
  auto waiting = std::move(self->on_loaded);
  self->on_loaded.clear();
  for (auto& f : waiting) f();
}

void HostWindow::on_destroy(GtkWidget*, HostWindow* self) { self->backend_.window_destroyed(self); }

// ---------------------------------------------------------------- GtkBackend

GtkBackend::GtkBackend() : main_thread_(std::this_thread::get_id()) {}

// Reports misuse of threads gathered over the whole run, then releases the icon.
GtkBackend::~GtkBackend() {
  if (int calls = off_main_thread_calls(); calls > 0) {
    g_printerr("%d calls into WebKit were made off the main thread\n", calls);
  }
  if (icon_ != nullptr) g_object_unref(icon_);
}

// Always queued on the main loop, never run on the caller's thread: invoking
// the main context directly runs the task at once on whichever thread can
// take the context, and once the loop has returned that is any thread, so a
// late SQL answer would call into WebKit from a worker. A task queued after
// the loop has ended never runs; its answer had no reader left.
void GtkBackend::dispatch(std::function<void()> task) {
  // Adding a source is allowed from any thread. The default priority puts the task on a level with
  // ordinary events, where the usual idle priority would make it wait until the loop has nothing
  // else to do.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task{std::move(task)}, free_task);
}

// Only counts calls from other threads and does not stop them. The counter is atomic because
// several threads may add to it at once.
void GtkBackend::note_webkit_call() {
  if (std::this_thread::get_id() != main_thread_) off_main_thread_calls_.fetch_add(1);
}

// The window stays owned by windows_, so the pointer is for immediate use. An unknown label gives
// null, which callers have to handle.
HostWindow* GtkBackend::host_window(std::string_view label) {
  for (auto& w : windows_) {
    if (w->label() == label) return w.get();
  }
  return nullptr;
}

framework::WindowControl* GtkBackend::window(std::string_view label) { return host_window(label); }

GtkWindow* GtkBackend::parent_for(std::string_view label) {
  HostWindow* w = host_window(label);
  return w ? w->window() : nullptr;
}

// The dialog is listed before the watcher is told, so a watcher that looks at the open dialogs
// finds it there.
void GtkBackend::track_dialog(GObject* dialog, const std::string& kind) {
  dialogs_.push_back({dialog, kind});
  if (dialog_watcher_) dialog_watcher_(kind);
}

// Has to be called while the dialog still exists, since its parent window is read from it. The
// entry is erased first, so that the queued check for other open dialogs does not count this one.
void GtkBackend::untrack_dialog(GObject* dialog) {
  std::erase_if(dialogs_, [dialog](const OpenDialog& d) { return d.object == dialog; });
  // The keys go back to the window the dialog was opened over, however it closed: a window
  // manager that had not yet given a dialog the focus when it closed gives the focus to no one.
  // Once the dialog is gone (the next turn of the loop), and only if no other dialog has opened.
  GtkWindow* parent = nullptr;
  if (GTK_IS_NATIVE_DIALOG(dialog)) parent = gtk_native_dialog_get_transient_for(GTK_NATIVE_DIALOG(dialog));
  else if (GTK_IS_WINDOW(dialog)) parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  for (auto& w : windows_) {
    if (w->window() != parent) continue;
    // The label is captured and not the window, because the window may be gone when the task runs;
    // it is then looked up again. A dialog without a parent matches no window and queues nothing.
    dispatch([this, label = w->label()] {
      HostWindow* back = host_window(label);
      if (back != nullptr && dialogs_.empty()) gtk_window_present(back->window());
    });
    return;
  }
}

// Belongs to the signal connection of one message dialog, whose destroy function deletes it.
struct MessageState {
  GtkBackend* backend;
  bool ok_cancel;
  std::function<void(std::string)> answer;
};

void GtkBackend::show_message(std::string_view window_label, framework::MessageBox box,
                              std::function<void(std::string)> answer) {
  GtkMessageType type = GTK_MESSAGE_INFO;
  if (box.kind == "warning") type = GTK_MESSAGE_WARNING;
  if (box.kind == "error") type = GTK_MESSAGE_ERROR;
  bool ok_cancel = box.buttons == "OkCancel";
  // A question icon is used only for OkCancel boxes that are neither a warning nor an error. An
  // OkCancel box of an unknown kind thus shows as a question, and the same kind with a single
  // button as information.
  if (ok_cancel && box.kind != "warning" && box.kind != "error") type = GTK_MESSAGE_QUESTION;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_for(window_label), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", box.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
  auto* state = new MessageState{this, ok_cancel, std::move(answer)};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, MessageState* s) {
        s->backend->untrack_dialog(G_OBJECT(d));
        // With a single button every response counts as "Ok", even closing the dialog without
        // pressing it. With two buttons anything but OK, closing included, is "Cancel".
        std::string chosen = (!s->ok_cancel || response == GTK_RESPONSE_OK) ? "Ok" : "Cancel";
        // The callback is moved out before the dialog is destroyed, since the state goes away with
        // the dialog's handler. It runs last, when the dialog is gone, so it may open another one.
        auto answer = std::move(s->answer);
        gtk_widget_destroy(GTK_WIDGET(d));
        answer(chosen);
      }),
      state, +[](gpointer data, GClosure*) { delete static_cast<MessageState*>(data); }, static_cast<GConnectFlags>(0));
  gtk_widget_show(dialog);
  track_dialog(G_OBJECT(dialog), "message");
}

// Keeps the whole dialog description, because the response handler needs the filters' extensions
// after show_save_dialog has returned.
struct SaveState {
  GtkBackend* backend;
  framework::SaveDialog spec;
  std::function<void(std::optional<std::string>)> answer;
};

void GtkBackend::show_save_dialog(std::string_view window_label, framework::SaveDialog spec,
                                  std::function<void(std::optional<std::string>)> answer) {
  // The native chooser: the desktop's own dialog through its portal where
  // there is one, GTK's dialog otherwise.
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(spec.title.empty() ? "Save File" : spec.title.c_str(), parent_for(window_label),
                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);

  std::string name = spec.default_path;
  auto slash = name.find_last_of('/');
  if (slash != std::string::npos) {
    // Splits the suggested path at its last slash: "/home/u/a.pdf" gives the folder "/home/u" and
    // the name "a.pdf". For "/a.pdf" the slash is at 0 and one character is kept, so the folder is
    // "/" and not empty. A path ending in a slash leaves no name to suggest.
    std::string folder = name.substr(0, slash == 0 ? 1 : slash);
    if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    name = name.substr(slash + 1);
  } else {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // A bare name starts in the documents folder, or in the home folder when the user has none
    // configured.
    gtk_file_chooser_set_current_folder(chooser, documents ? documents : g_get_home_dir());
  }
  if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());

  for (std::size_t i = 0; i < spec.filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, spec.filters[i].name.c_str());
    for (const auto& ext : spec.filters[i].extensions) {
      gtk_file_filter_add_pattern(filter, framework::extension_glob(ext).c_str());
    }
    // The index is stored plus one, because missing data reads as a null pointer, that is 0. The
    // first filter is therefore 1, and 0 means that no filter was found.
    g_object_set_data(G_OBJECT(filter), "qv-filter-index", GSIZE_TO_POINTER(i + 1));
    gtk_file_chooser_add_filter(chooser, filter);
  }

  auto* state = new SaveState{this, std::move(spec), std::move(answer)};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, SaveState* s) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
          gchar* file = gtk_file_chooser_get_filename(chooser);
          // No local file name can be had for some choices; these end like a cancelled dialog,
          // with no path.
          if (file != nullptr) {
            std::string path(file);
            g_free(file);
            // The chosen name gets the extension of the selected filter when
            // it has none. If that name is taken, the dialog is shown again
            // with it, so that saving again asks before replacing the file.
            std::size_t index = 0;
            if (GtkFileFilter* f = gtk_file_chooser_get_filter(chooser)) {
              index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(f), "qv-filter-index"));
            }
            if (index > 0 && !s->spec.filters[index - 1].extensions.empty()) {
              std::string completed = framework::with_extension(path, s->spec.filters[index - 1].extensions.front());
              // A name that already had an extension comes back unchanged, and the dialog itself
              // has asked about replacing it. Only a changed name is checked: "invoice" with a
              // first extension of "pdf" becomes "invoice.pdf", about which the user has not been
              // asked.
              if (completed != path && g_file_test(completed.c_str(), G_FILE_TEST_EXISTS)) {
                gchar* base = g_path_get_basename(completed.c_str());
                gtk_file_chooser_set_current_name(chooser, base);
                g_free(base);
                // The dialog stays tracked and its state alive, so the next response comes back to
                // this same handler.
                gtk_native_dialog_show(d);
                return;
              }
              path = completed;
            }
            chosen = path;
          }
        }
        s->backend->untrack_dialog(G_OBJECT(d));
        auto answer = std::move(s->answer);
        // A native chooser is not a widget that can be destroyed; dropping the reference from its
        // creation ends it. As with messages, the callback was moved out before and runs after.
        g_object_unref(d);
        answer(chosen);
      }),
      state, +[](gpointer data, GClosure*) { delete static_cast<SaveState*>(data); }, static_cast<GConnectFlags>(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  track_dialog(G_OBJECT(dialog), "save");
}

framework::Status GtkBackend::open_external(const std::string& url) {
  // While recording is on, addresses are collected and reported as opened, and nothing is
  // launched.
  if (record_external_) {
    opened_urls_.push_back(url);
    return framework::Status::ok();
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "failed to open " + url;
    if (error) g_error_free(error);
    return framework::Status::error(text);
  }
  return framework::Status::ok();
}

void GtkBackend::run_script(std::string_view window_label, std::string script) {
  HostWindow* w = host_window(window_label);
  // A script for a window that does not exist is dropped silently.
  if (w == nullptr) return;
  note_webkit_call();
  // The length is given in bytes. No completion callback is passed, so the script's result or
  // error is not waited for.
  webkit_web_view_evaluate_javascript(w->web_view(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

// May come before the loop has started. gtk_main_quit needs a running loop, so an early request is
// only remembered, and run() then returns without starting.
void GtkBackend::quit() {
  quit_requested_ = true;
  if (running_) gtk_main_quit();
}

// Prepares what the windows share, and the order matters: GTK is initialised before its settings
// are read, and the umask is set before any folder is made or WebKit process started.
framework::Status GtkBackend::start(framework::BackendSetup setup) {
  setup_ = std::move(setup);
  if (!gtk_init_check(nullptr, nullptr)) return framework::Status::error("failed to initialise GTK (no display?)");

  // F10 must reach the page, not open a menu.
  g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", "", nullptr);

  // The web view's storage holds the sign-in tokens. WebKit writes it from
  // helper processes of its own, with the modes it chooses less the umask,
  // and those processes take the umask of this one when they start: so every
  // file and folder made from here on is its owner's alone. The host's own
  // files that a user may want to share (a saved report) set their mode
  // explicitly and are not narrowed by it.
  ::umask(0077);
  std::string data = private_folder(g_get_user_data_dir(), setup_.identifier);
  std::string cache = private_folder(g_get_user_cache_dir(), setup_.identifier);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the data manager, so the one from its creation is
  // released.
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // WebKit reads this folder when it starts a web process, so it has to be set before the first
  // page is loaded.
  if (!web_process_extensions_.empty()) {
    webkit_web_context_set_web_extensions_directory(context_, web_process_extensions_.c_str());
  }

  webkit_web_context_register_uri_scheme(
      context_, setup_.scheme.c_str(), reinterpret_cast<WebKitURISchemeRequestCallback>(&GtkBackend::on_scheme_request),
      this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // Being registered as secure keeps requests to this scheme from being treated as mixed content,
  // and being CORS-enabled lets pages send cross-origin requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, setup_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, setup_.scheme.c_str());
  return framework::Status::ok();
}

// Expects width * height * 4 bytes in RGBA order without padding between rows: a 32 by 32 icon
// takes 4096 bytes at 128 per row. The pixels are copied, so the caller's buffer may go. The new
// icon is used for windows created afterwards.
void GtkBackend::set_window_icon(int width, int height, const std::uint8_t* rgba) {
  if (icon_ != nullptr) g_object_unref(icon_);
  GBytes* bytes = g_bytes_new(rgba, static_cast<gsize>(width) * height * 4);
  icon_ = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
  g_bytes_unref(bytes);
}

// Builds one window in the order WebKit needs: scripts and message handler first, then the view
// that uses them, then the signals, and the page load last. The signal handlers keep a raw pointer
// to the HostWindow, so its address must not change; windows_ holds it by unique_ptr, which allows
// the list to grow.
framework::Status GtkBackend::create_window(const framework::WindowSpec& spec) {
  if (context_ == nullptr) return framework::Status::error("the toolkit was not started");
  auto owned = std::make_unique<HostWindow>(*this, spec);
  HostWindow* w = owned.get();

  w->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w->window_, spec.title.c_str());
  gtk_window_set_default_size(w->window_, spec.width, spec.height);
  if (spec.min_width > 0 || spec.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = spec.min_width;
    hints.min_height = spec.min_height;
    gtk_window_set_geometry_hints(w->window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(w->window_, spec.decorations);
  gtk_window_set_resizable(w->window_, spec.resizable);
  if (spec.center) gtk_window_set_position(w->window_, GTK_WIN_POS_CENTER);
  // Icon data whose size does not fit its dimensions is passed over, and an icon set earlier
  // remains in use. For 64 by 64 exactly 16384 bytes are expected.
  if (!spec.icon_rgba.empty() &&
      spec.icon_rgba.size() == static_cast<std::size_t>(spec.icon_width) * spec.icon_height * 4) {
    set_window_icon(spec.icon_width, spec.icon_height, spec.icon_rgba.data());
  }
  if (icon_ != nullptr) gtk_window_set_icon(w->window_, icon_);

  w->content_ = webkit_user_content_manager_new();
  std::string scripts;
  // The scripts are joined into one, and the line break between them keeps a closing line comment
  // in one from swallowing the start of the next. They run in the top frame only, before the
  // page's own scripts.
  for (const std::string& s : setup_.page_scripts(spec.label)) scripts += s + "\n";
  WebKitUserScript* script = webkit_user_script_new(scripts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(w->content_, script);
  webkit_user_script_unref(script);
  std::string handler(framework::kMessageHandlerName);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(w->content_, handler.c_str(), nullptr)) {
    return framework::Status::error("the bridge's message handler could not be registered");
  }
  // The part after the double colon limits the signal to messages sent to this handler name, so it
  // must be the name registered above.
  g_signal_connect(w->content_, ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(&HostWindow::on_script_message), w);

  w->web_view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", w->content_, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(w->web_view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  g_signal_connect(w->web_view_, "decide-policy", G_CALLBACK(&HostWindow::on_decide_policy), w);
  g_signal_connect(w->web_view_, "button-press-event", G_CALLBACK(&HostWindow::on_button_press), w);
  g_signal_connect(w->web_view_, "button-release-event", G_CALLBACK(&HostWindow::on_button_release), w);
  g_signal_connect(w->web_view_, "motion-notify-event", G_CALLBACK(&HostWindow::on_motion), w);
  g_signal_connect(w->web_view_, "load-changed", G_CALLBACK(&HostWindow::on_load_changed), w);
  g_signal_connect(w->web_view_, "print", G_CALLBACK(&GtkBackend::on_print), this);
  g_signal_connect(w->web_view_, "run-file-chooser", G_CALLBACK(&GtkBackend::on_file_chooser), this);
  g_signal_connect(w->window_, "configure-event", G_CALLBACK(&HostWindow::on_configure), w);
  g_signal_connect(w->window_, "destroy", G_CALLBACK(&HostWindow::on_destroy), w);

  w->box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(w->box_), GTK_WIDGET(w->web_view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w->window_), w->box_);
  // A second window finds the bar already with a parent and goes without a menu.
  if (menu_bar_ != nullptr && gtk_widget_get_parent(menu_bar_) == nullptr) w->attach_menu(menu_bar_);

  // The window is listed before it is shown and loaded, so lookups by label or by view find it
  // from the page's first request on.
  windows_.push_back(std::move(owned));
  gtk_widget_show_all(GTK_WIDGET(w->window_));
  gtk_widget_grab_focus(GTK_WIDGET(w->web_view_));

  // The window's address is taken relative to the origin, and the slash is added here. Loading
  // comes after the signals are connected, so on_load_changed sees the first load from its start.
  std::string url = origin_prefix(setup_) + "/" + spec.url;
  webkit_web_view_load_uri(w->web_view_, url.c_str());
  return framework::Status::ok();
}

// Builds the whole bar from the description, then gives it to the first window or keeps it for
// create_window, so the menu may be installed before or after the window exists.
framework::Status GtkBackend::install_menu(const framework::MenuBar& menu) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const framework::Submenu& sub : menu.submenus) {
    GtkWidget* top = gtk_menu_item_new_with_label(sub.title.c_str());
    GtkWidget* items = gtk_menu_new();
    for (const framework::MenuEntry& entry : sub.entries) {
      GtkWidget* item = nullptr;
      switch (entry.kind) {
        case framework::MenuEntry::Kind::Separator:
          item = gtk_separator_menu_item_new();
          break;
        case framework::MenuEntry::Kind::Quit:
          item = gtk_menu_item_new_with_label(entry.text.c_str());
          // Quit acts directly on the backend and sends no menu event; ordinary items report their
          // id instead.
          g_signal_connect_swapped(item, "activate", G_CALLBACK(+[](GtkBackend* self) { self->quit(); }), this);
          break;
        case framework::MenuEntry::Kind::Item:
          item = gtk_menu_item_new_with_label(entry.text.c_str());
          // The id is copied because the description belongs to the caller. The copy lives as long
          // as the item and is freed with it.
          g_object_set_data_full(G_OBJECT(item), "qv-menu-id", g_strdup(entry.id.c_str()), g_free);
          g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* i, GtkBackend* self) {
                             const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(i), "qv-menu-id"));
                             if (self->setup_.menu_event) self->setup_.menu_event(id ? id : "");
                           }),
                           this);
          break;
      }
      // Stored plus one for the same reason as the filter index: a kind of 0 would look like
      // missing data.
      g_object_set_data(G_OBJECT(item), "qv-menu-kind", GINT_TO_POINTER(static_cast<int>(entry.kind) + 1));
      gtk_menu_shell_append(GTK_MENU_SHELL(items), item);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  gtk_widget_show_all(bar);
  menu_bar_ = bar;
  // A GTK menu bar has one parent: it goes to the first window without one
  // (the application has only `main`; a window created later gets it in
  // create_window when it is still free).
  if (!windows_.empty()) windows_.front()->attach_menu(bar);
  return framework::Status::ok();
}

void GtkBackend::run(std::function<void()> ready) {
  if (quit_requested_) return;
  // Queued before the loop starts, the callback runs inside it, when running_ is already true. It
  // may therefore call quit() and end the loop. If quitting was requested earlier, it is not run
  // at all.
  dispatch(std::move(ready));
  running_ = true;
  gtk_main();
  running_ = false;
}

void GtkBackend::window_destroyed(HostWindow* window) {
  // Closing a window ends the application (there is only `main`).
  (void)window;
  quit();
}

// Sorts requests on the app scheme. A POST whose path begins with the command path is a command,
// and the rest of that path is its escaped name; any other method or path is served as a resource.
void GtkBackend::on_scheme_request(WebKitURISchemeRequest* request, GtkBackend* self) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string_view p = path ? path : "";
  if (method != nullptr && std::strcmp(method, "POST") == 0 &&
      p.substr(0, framework::kByteCommandPath.size()) == framework::kByteCommandPath) {
    self->serve_command(request, std::string(p.substr(framework::kByteCommandPath.size())));
    return;
  }
  self->serve_get(request);
}

void GtkBackend::serve_get(WebKitURISchemeRequest* request) {
  framework::HttpResponse answer = setup_.serve(webkit_uri_scheme_request_get_uri(request));
  // The size is read before the body is moved out, as the moved vector no longer tells it. The
  // heap vector then belongs to the bytes, which delete it when WebKit has finished with them.
  gsize size = answer.body.size();
  auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), size, +[](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  bool has_type = false;
  for (const auto& [name, value] : answer.headers) {
    // Header names ignore case. A Content-Type among the headers is kept, and the separate
    // content_type is added only when there is none, so the header is not sent twice.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) has_type = true;
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (!has_type && !answer.content_type.empty()) {
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  if (!answer.content_type.empty()) webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Holds one command while its body is read. It carries a reference to the request; finish_command
// or the failed read deletes it. The sink stays null when the request has no body.
struct BodyRead {
  GtkBackend* backend;
  WebKitURISchemeRequest* request;
  std::string command;
  std::string key;
  std::map<std::string, std::string> headers;
  GOutputStream* sink;
};

// Turns the collected request into an Incoming and hands it to the framework. It uses up the
// BodyRead, which must not be touched afterwards.
void finish_command(BodyRead* r, std::vector<std::uint8_t> body) {
  Incoming in;
  in.key = r->key;
  in.command = r->command;
  in.body = std::move(body);
  in.headers = std::move(r->headers);
  // The sending window is found by its view, since the request itself names none. If no window
  // matches, the label and the origin flag keep their defaults.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(r->request);
  for (auto& w : r->backend->windows()) {
    if (w->web_view() == view) {
      in.window_label = w->label();
      in.from_app_origin = on_app_origin(r->backend->setup(), webkit_web_view_get_uri(view));
    }
  }
  // Both pointers are copied out because the callback may run after the BodyRead has been deleted.
  WebKitURISchemeRequest* request = r->request;
  GtkBackend* backend = r->backend;
  bool accepted = r->backend->setup().command(std::move(in), [backend, request](const Response& response) {
    backend->note_webkit_call();
    // The HTTP status is 200 whatever the command's outcome, which travels inside the encoded
    // reply. The request's reference is released after this, so the callback may run only once.
    finish_text(request, 200, "application/json", framework::encode_reply(response));
    g_object_unref(request);
  });
  // Unlike a refused script message, a refused request is ended with an error. The callback will
  // not run, so the request's reference is released here.
  if (!accepted) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    g_object_unref(request);
  }
  delete r;
}

// Collects a command from its path, headers and body. Reading the body may outlast this call, so
// the request is referenced at once.
void GtkBackend::serve_command(WebKitURISchemeRequest* request, const std::string& encoded_command) {
  auto* read = new BodyRead{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), {}, {}, {}, nullptr};
  // For example, "plugin%3Asql%7Cexecute" becomes "plugin:sql|execute". A malformed escape gives
  // null, which is passed on as an empty name.
  gchar* command = g_uri_unescape_string(encoded_command.c_str(), nullptr);
  read->command = command ? command : "";
  g_free(command);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    const char* name;
    const char* value;
    soup_message_headers_iter_init(&iter, headers);
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      // Names are lowered before comparing, so kInvokeKeyHeader has to be lower case itself. The
      // key is kept apart from the other headers, the usual browser headers are left out, and for
      // a repeated name the last value wins.
      gchar* lower = g_ascii_strdown(name, -1);
      std::string key(lower);
      g_free(lower);
      if (key == framework::kInvokeKeyHeader) read->key = value;
      else if (key != "content-type" && key != "content-length" && key != "origin" && key != "referer" &&
               key != "user-agent" && key != "accept")
        read->headers[key] = value;
    }
  }

  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) {
    finish_command(read, {});
    return;
  }
  // The body is read without blocking the main loop.
  read->sink = g_memory_output_stream_new_resizable();
  // Copies the body into memory in the background and then calls the function below on the main
  // loop. Closing the memory stream at the end does not discard its data.
  g_output_stream_splice_async(
      read->sink, body,
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<BodyRead*>(data);
        GError* error = nullptr;
        gssize n = g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &error);
        std::vector<std::uint8_t> bytes;
        if (n >= 0) {
          auto* memory = G_MEMORY_OUTPUT_STREAM(r->sink);
          auto* data_ptr = static_cast<std::uint8_t*>(g_memory_output_stream_get_data(memory));
          gsize size = g_memory_output_stream_get_data_size(memory);
          // The bytes are copied out before the sink is released, because the memory belongs to
          // it.
          bytes.assign(data_ptr, data_ptr + size);
        }
        (void)n;
        g_object_unref(r->sink);
        // After a failed read the command is not run: the page's request ends with the error, and
        // everything held for it is released here.
        if (error != nullptr) {
          webkit_uri_scheme_request_finish_error(r->request, error);
          g_error_free(error);
          g_object_unref(r->request);
          delete r;
          return;
        }
        finish_command(r, std::move(bytes));
      },
      read);
  // The running copy holds its own reference to the body stream.
  g_object_unref(body);
}

}  // namespace qv::platform::gtk

namespace qv::framework {

// The framework gets its toolkit through this function. It has to be called on the thread that
// will run the loop, because the backend takes the thread it is created on as the main one.
std::unique_ptr<Backend> make_backend() { return std::make_unique<platform::gtk::GtkBackend>(); }

}  // namespace qv::framework
