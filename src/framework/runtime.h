// What the framework and its plugins need from the platform back end.
//
// The back end owns the event loop, the windows and the native dialogs. All
// methods are called on the main thread, except `dispatch`, which may be
// called from any thread and runs the task on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace qv::framework {

struct Size {
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
};

// One window's controls, as the window commands reach them.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual std::string title() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual Size inner_size() const = 0;
  virtual Size outer_size() const = 0;
  virtual Position outer_position() const = 0;
  virtual double scale_factor() const = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void toggle_maximize() = 0;
  // Starts a window move with the pointer press that the page is handling.
  virtual void start_dragging() = 0;
  // Asks the window to close; closing the window `main` ends the application.
  virtual void close() = 0;
};

struct MessageBox {
  std::string title;
  std::string message;
  std::string kind;     // "info", "warning" or "error"
  std::string buttons;  // "Ok" or "OkCancel"
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialog {
  std::string title;
  std::string default_path;  // a file name, or a path whose folder is opened
  std::vector<FileFilter> filters;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Runs `task` on the main thread; callable from any thread.
  virtual void dispatch(std::function<void()> task) = 0;

  // The window with this label, or null.
  virtual WindowControl* window(std::string_view label) = 0;

  // Shows a message box and answers the button chosen ("Ok" or "Cancel");
  // a box closed without a button answers "Cancel". Does not block.
  virtual void show_message(std::string_view window_label, MessageBox box, std::function<void(std::string)> answer) = 0;

  // Shows the save dialog and answers the chosen path, or nothing on cancel.
  // Does not block.
  virtual void show_save_dialog(std::string_view window_label, SaveDialog dialog,
                                std::function<void(std::optional<std::string>)> answer) = 0;

  // Hands an address to the system's default program.
  virtual Status open_external(const std::string& url) = 0;

  // Runs a script in the page of the window with this label.
  virtual void run_script(std::string_view window_label, std::string script) = 0;

  // Ends the event loop.
  virtual void quit() = 0;
};

}  // namespace qv::framework
