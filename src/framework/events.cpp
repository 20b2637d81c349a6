/*
 * Keeps the pages' event listeners and delivers each emitted event as a script run in the page
 * that listens. One mutex guards the list and the id counter, and it is released before scripts
 * run.
 */
#include "framework/events.h"

#include <algorithm>

namespace qv::framework {

std::uint32_t EventHub::listen(std::string event, std::string page_label, std::string target_label,
                               std::uint32_t handler) {
  std::lock_guard lock(mutex_);
  std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(page_label), std::move(target_label), handler});
  return id;
}

void EventHub::unlisten(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // Both id and event must match; otherwise nothing is removed.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
}

void EventHub::drop_page(std::string_view page_label) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.page_label == page_label; });
}

std::size_t EventHub::listener_count() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

void EventHub::emit(std::string_view event, std::string_view target_label, const nlohmann::json& payload) {
  std::vector<Listener> matching;
  {
    std::lock_guard lock(mutex_);
    for (const Listener& l : listeners_) {
      // An empty label on either side matches everything: a listener for "main" gets events sent
      // to "main" or to no label, but not those for "other".
      if (l.event == event && (l.target_label.empty() || target_label.empty() || l.target_label == target_label)) {
        matching.push_back(l);
      }
    }
  }
  // Working on copies lets run_script lead back into the hub without a deadlock. A listener
  // removed meanwhile still gets this event.
  for (const Listener& l : matching) {
    runtime_.run_script(l.page_label, event_delivery_script(l.event, l.id, l.handler, payload));
  }
}

std::string event_delivery_script(std::string_view event, std::uint32_t id, std::uint32_t handler,
                                  const nlohmann::json& payload) {
  nlohmann::json message = {{"event", event}, {"id", id}, {"handler", handler}, {"payload", payload}};
  // The guard makes the script do nothing in a page without the channel object.
  return "window.__hostChannel&&window.__hostChannel.event(" +
         message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
}

}  // namespace qv::framework
