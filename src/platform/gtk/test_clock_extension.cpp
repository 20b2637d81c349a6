// A web process extension loaded by the test executable only: it gives every
// page `window.hostTestClock()`, the monotonic clock in microseconds. In this
// web view `performance.now()` ticks in whole milliseconds, too coarse for
// the host benchmarks' per-operation figures; a call here costs no bridge
// round trip.
#include <webkit2/webkit-web-extension.h>

namespace {

double now_microseconds() { return static_cast<double>(g_get_monotonic_time()); }

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* clock = jsc_value_new_function(context, "hostTestClock", G_CALLBACK(now_microseconds), nullptr, nullptr,
                                           G_TYPE_DOUBLE, 0);
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_set_property(global, "hostTestClock", clock);
  g_object_unref(global);
  g_object_unref(clock);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
