// The GTK back end's side of the test executable's control channel.
#pragma once

#include "framework/test_hooks.h"
#include "platform/gtk/gtk_backend.h"

namespace qv::platform::gtk {

// Holds no state of its own beyond the backend reference. Windows are named by label rather than
// by pointer, so a caller of this interface never handles a GTK object. Methods that take a
// callback hand their result to it instead of returning it.
class GtkTestHooks final : public framework::TestHooks {
 public:
  // Keeps a reference, not a copy, so the backend must outlive this object.
  explicit GtkTestHooks(GtkBackend& backend) : backend_(backend) {}

  void after(int ms, std::function<void()> task) override;
  void record_external_links() override;
  std::vector<std::string> opened_urls() const override;
  void clear_opened_urls() override;
  void watch_dialogs(std::function<void(const std::string& kind)> shown) override;
  Json dialogs() const override;
  framework::Status answer_dialog(const std::string& kind, const Json& answer) override;
  bool has_window(const std::string& label) const override;
  void wait_load(const std::string& label, std::function<void()> loaded) override;
  void load_html(const std::string& label, const std::string& html, std::function<void()> loaded) override;
  void load_uri(const std::string& label, const std::string& uri, std::function<void()> loaded) override;
  std::string uri(const std::string& label) const override;
  void eval(const std::string& label, const std::string& script, Done done) override;
  Json geometry(const std::string& label) const override;
  void resize(const std::string& label, int width, int height) override;
  void move(const std::string& label, int x, int y) override;
  framework::Status window_action(const std::string& label, const std::string& action) override;
  void screenshot(const std::string& label, const std::string& path, const std::string& region, Done done) override;
  Json menu() const override;
  framework::Status activate_menu(const std::string& id, const std::string& text) override;
  void offer_page_clock() override;
  // Forwards the backend's own count, so nothing has to be kept in step here.
  int off_main_thread_calls() const override { return backend_.off_main_thread_calls(); }

 private:
  // Looks the label up afresh on each call and stores no pointer, so a window made or closed
  // between two calls is not confused with an earlier one.
  HostWindow* window(const std::string& label) const { return backend_.host_window(label); }
  GObject* last_dialog(const std::string& kind) const;

  GtkBackend& backend_;
};

}  // namespace qv::platform::gtk
