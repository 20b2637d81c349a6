// Event subscriptions of the pages and the delivery of events into them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/runtime.h"

namespace qv::framework {

// The window's resize event; its payload is the new inner size {width, height}.
inline constexpr std::string_view kWindowResizedEvent = "window:resized";

class EventHub {
 public:
  explicit EventHub(Runtime& runtime) : runtime_(runtime) {}

  // Subscribes a page callback to an event of a target window ("" = any
  // target); answers the subscription id.
  std::uint32_t listen(std::string event, std::string page_label, std::string target_label, std::uint32_t handler);
  void unlisten(std::string_view event, std::uint32_t id);

  // Delivers an event to every subscription whose target matches. Main thread.
  void emit(std::string_view event, std::string_view target_label, const nlohmann::json& payload);

  // Drops the subscriptions of a window's page (a new page is loading).
  void drop_page(std::string_view page_label);

  std::size_t listener_count() const;

 private:
  struct Listener {
    std::uint32_t id;
    std::string event;
    std::string page_label;    // the window whose page subscribed
    std::string target_label;  // the window the event is about; empty = any
    std::uint32_t handler;
  };
  Runtime& runtime_;
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

// The script that hands one event to the page's event plumbing.
std::string event_delivery_script(std::string_view event, std::uint32_t id, std::uint32_t handler,
                                  const nlohmann::json& payload);

}  // namespace qv::framework
