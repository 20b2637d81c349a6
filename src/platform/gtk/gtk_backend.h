// The GTK 3 + WebKitGTK back end. Only this folder includes GTK and WebKit.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/backend.h"

namespace qv::platform::gtk {

class GtkBackend;

// One window with its web view.
class HostWindow final : public framework::WindowControl {
 public:
  HostWindow(GtkBackend& backend, framework::WindowSpec spec);
  ~HostWindow() override;

  const std::string& label() const { return spec_.label; }
  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }
  bool loaded() const { return loaded_; }
  void attach_menu(GtkWidget* menu_bar);

  std::string title() const override;
  bool is_maximized() const override;
  bool is_minimized() const override;
  bool is_focused() const override;
  bool is_visible() const override;
  bool is_decorated() const override;
  bool is_resizable() const override;
  bool is_fullscreen() const override;
  framework::Size inner_size() const override;
  framework::Size outer_size() const override;
  framework::Position outer_position() const override;
  double scale_factor() const override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  void toggle_maximize() override;
  void start_dragging() override;
  void close() override;

  // Called when the page has loaded (test control waits for it).
  std::vector<std::function<void()>> on_loaded;

 private:
  friend class GtkBackend;
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, HostWindow* self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, HostWindow* self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, HostWindow* self);
  bool moved_past_threshold(double x, double y) const;
  void begin_move(guint32 time);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, HostWindow* self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   HostWindow* self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    HostWindow* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, HostWindow* self);
  static void on_destroy(GtkWidget*, HostWindow* self);
  void hold_unanswered(WebKitScriptMessageReply* reply);
  void release_unanswered();

  GtkBackend& backend_;
  framework::WindowSpec spec_;
  GtkWindow* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GdkEvent* last_press_ = nullptr;
  // The window move asked for by the page starts only once the pointer has
  // moved a few pixels with the button still held (see start_dragging).
  bool button_held_ = false;
  bool move_pending_ = false;
  bool moved_ = false;  // the held pointer has left the press's threshold
  int last_width_ = 0;
  int last_height_ = 0;
  bool loaded_ = false;
  std::deque<WebKitScriptMessageReply*> unanswered_;
};

class GtkTestHooks;

// A native dialog on screen: "message" (GtkMessageDialog), "save" and "open"
// (GtkFileChooserNative) or "print" (GtkPrintUnixDialog).
struct OpenDialog {
  GObject* object;
  std::string kind;
};

class GtkBackend final : public framework::Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  // Runtime
  void dispatch(std::function<void()> task) override;
  framework::WindowControl* window(std::string_view label) override;
  void show_message(std::string_view window_label, framework::MessageBox box,
                    std::function<void(std::string)> answer) override;
  void show_save_dialog(std::string_view window_label, framework::SaveDialog dialog,
                        std::function<void(std::optional<std::string>)> answer) override;
  framework::Status open_external(const std::string& url) override;
  void run_script(std::string_view window_label, std::string script) override;
  void quit() override;

  // Backend
  framework::Status start(framework::BackendSetup setup) override;
  framework::Status create_window(const framework::WindowSpec& spec) override;
  framework::Status install_menu(const framework::MenuBar& menu) override;
  void run(std::function<void()> ready) override;

  HostWindow* host_window(std::string_view label);
  const std::vector<std::unique_ptr<HostWindow>>& windows() const { return windows_; }
  const framework::BackendSetup& setup() const { return setup_; }
  GtkWidget* menu_bar() const { return menu_bar_; }
  const std::vector<OpenDialog>& open_dialogs() const { return dialogs_; }
  framework::TestHooks* test_hooks() override;
  // Prints the page of `operation` with settings chosen in the print dialog.
  void print_with(WebKitPrintOperation* operation, GtkPrintSettings* settings, GtkPageSetup* page_setup);
  void set_window_icon(int width, int height, const std::uint8_t* rgba);

  // Counts a call into WebKit made off the main thread (none should be; the
  // test executable reports the count).
  void note_webkit_call();
  int off_main_thread_calls() const { return off_main_thread_calls_.load(); }

 private:
  friend class HostWindow;
  static void on_scheme_request(WebKitURISchemeRequest* request, GtkBackend* self);
  void serve_get(WebKitURISchemeRequest* request);
  void serve_command(WebKitURISchemeRequest* request, const std::string& path);
  void window_destroyed(HostWindow* window);
  GtkWindow* parent_for(std::string_view label);
  friend class GtkTestHooks;
  void track_dialog(GObject* dialog, const std::string& kind);
  void untrack_dialog(GObject* dialog);
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, GtkBackend* self);
  static gboolean on_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, GtkBackend* self);
  void refuse_download(HostWindow* window);

  framework::BackendSetup setup_;
  WebKitWebContext* context_ = nullptr;
  std::vector<std::unique_ptr<HostWindow>> windows_;
  GtkWidget* menu_bar_ = nullptr;
  std::vector<OpenDialog> dialogs_;
  GdkPixbuf* icon_ = nullptr;
  bool running_ = false;
  bool quit_requested_ = false;
  // Test executable only (see test_hooks()).
  std::unique_ptr<GtkTestHooks> test_hooks_;
  bool record_external_ = false;
  std::vector<std::string> opened_urls_;
  std::function<void(const std::string& kind)> dialog_watcher_;
  std::string web_process_extensions_;  // a folder of web process extensions; empty for none
  std::thread::id main_thread_;
  std::atomic<int> off_main_thread_calls_{0};
};

}  // namespace qv::platform::gtk
