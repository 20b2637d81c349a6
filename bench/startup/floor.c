/* The floor of this stack: a bare WebKitGTK window that loads the built start
 * page from a file. Prints the time the page's scripts had run (epoch ms) once
 * the page has loaded. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <stdio.h>

/* Waits until the start page has rendered (up to 10 s), then answers when its
 * scripts had run; negative when it never rendered. */
static const char *kProbe =
    "for (let i = 0; i < 1000 && !(document.getElementById('root') || {}).childElementCount; i++)"
    "  await new Promise((r) => setTimeout(r, 10));"
    "return (performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventStart)"
    "  * ((document.getElementById('root') || {}).childElementCount > 0 ? 1 : -1);";

static void on_probe(GObject *source, GAsyncResult *result, gpointer data) {
  (void)data;
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, NULL);
  printf("%.3f\n", value ? jsc_value_to_double(value) : -1.0);
  fflush(stdout);
  if (value) g_object_unref(value);
}

static void on_load(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kProbe, -1, NULL, NULL, NULL, NULL, on_probe, NULL);
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget *view = webkit_web_view_new();
  WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  /* Module scripts from a file page need file access. */
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, TRUE);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return 0;
}
