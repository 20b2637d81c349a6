// What a page asks of its window besides the bridge: printing (window.print),
// choosing files for an <input type="file">, and downloads. Each is answered
// without blocking the main loop: a dialog is shown and its `response` signal
// carries the work on.
#include "platform/gtk/gtk_backend.h"

#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/save_names.h"

namespace qv::platform::gtk {

// ------------------------------------------------------------------- printing

struct PrintJobState {
  GtkBackend* backend;
  WebKitPrintOperation* operation;
};

void GtkBackend::print_with(WebKitPrintOperation* operation, GtkPrintSettings* settings, GtkPageSetup* page_setup) {
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, page_setup);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                     g_warning("printing failed: %s", error ? error->message : "unknown error");
                   }),
                   nullptr);
  // Renders the pages in the web process and hands them to the printer's
  // back end; "finished" follows when the job has been sent.
  webkit_print_operation_print(operation);
}

gboolean GtkBackend::on_print(WebKitWebView* view, WebKitPrintOperation* operation, GtkBackend* self) {
  GtkWindow* parent = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  GtkWidget* dialog = gtk_print_unix_dialog_new("Print", parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkPrintUnixDialog* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  gtk_print_unix_dialog_set_manual_capabilities(
      print_dialog, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_COPIES |
                                                      GTK_PRINT_CAPABILITY_PAGE_SET));
  if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
    gtk_print_unix_dialog_set_settings(print_dialog, settings);
  }
  if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation)) {
    gtk_print_unix_dialog_set_page_setup(print_dialog, setup);
  }

  auto* state = new PrintJobState{self, WEBKIT_PRINT_OPERATION(g_object_ref(operation))};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, PrintJobState* s) {
        s->backend->untrack_dialog(G_OBJECT(d));
        if (response == GTK_RESPONSE_OK) {
          GtkPrintUnixDialog* pd = GTK_PRINT_UNIX_DIALOG(d);
          GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(pd);
          if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(pd)) {
            gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
          }
          s->backend->print_with(s->operation, settings, gtk_print_unix_dialog_get_page_setup(pd));
          g_object_unref(settings);
        }
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      state,
      +[](gpointer data, GClosure*) {
        auto* s = static_cast<PrintJobState*>(data);
        g_object_unref(s->operation);
        delete s;
      },
      static_cast<GConnectFlags>(0));
  gtk_widget_show(dialog);
  self->track_dialog(G_OBJECT(dialog), "print");
  return TRUE;  // handled: WebKit's own blocking dialog is not run
}

// ------------------------------------------------------------- choosing files

// A file filter from the MIME types the input accepts. File names count too
// (the XML types also match "*.xml"): a file whose content is not recognised
// still matches by its extension.
GtkFileFilter* accept_filter(const gchar* const* mime_types) {
  if (mime_types == nullptr || mime_types[0] == nullptr) return nullptr;
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string name;
  std::vector<std::string> globs;
  for (const gchar* const* type = mime_types; *type != nullptr; ++type) {
    gtk_file_filter_add_mime_type(filter, *type);
    std::string_view text(*type);
    auto slash = text.find('/');
    std::string subtype(slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1));
    // "text/xml", "application/pdf": the subtype is the usual extension.
    bool plain = !subtype.empty() && subtype.find_first_of("*.+-") == std::string::npos;
    std::string glob = plain ? framework::extension_glob(subtype) : std::string();
    if (plain && std::find(globs.begin(), globs.end(), glob) == globs.end()) {
      gtk_file_filter_add_pattern(filter, glob.c_str());
      globs.push_back(glob);
    }
    if (name.empty()) {
      gchar* description = g_content_type_get_description(*type);
      if (description != nullptr && std::string_view(description) != std::string_view(*type)) name = description;
      g_free(description);
    }
  }
  gtk_file_filter_set_name(filter, name.empty() ? "Accepted files" : name.c_str());
  return filter;
}

struct ChooserState {
  GtkBackend* backend;
  WebKitFileChooserRequest* request;
};

gboolean GtkBackend::on_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, GtkBackend* self) {
  GtkWindow* parent = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new("Open File", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
  if (GtkFileFilter* filter = accept_filter(webkit_file_chooser_request_get_mime_types(request))) {
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  gtk_file_chooser_set_current_folder(chooser, documents ? documents : g_get_home_dir());

  auto* state = new ChooserState{self, WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))};
  g_signal_connect_data(
      native, "response", G_CALLBACK(+[](GtkNativeDialog* n, gint response, ChooserState* s) {
        s->backend->untrack_dialog(G_OBJECT(n));
        std::vector<std::string> paths;
        if (response == GTK_RESPONSE_ACCEPT) {
          GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(n));
          for (GSList* f = files; f != nullptr; f = f->next) paths.emplace_back(static_cast<char*>(f->data));
          g_slist_free_full(files, g_free);
        }
        if (paths.empty()) {
          webkit_file_chooser_request_cancel(s->request);
        } else {
          std::vector<const gchar*> list;
          for (const auto& p : paths) list.push_back(p.c_str());
          list.push_back(nullptr);
          webkit_file_chooser_request_select_files(s->request, list.data());
        }
        g_object_unref(n);
      }),
      state,
      +[](gpointer data, GClosure*) {
        auto* s = static_cast<ChooserState*>(data);
        g_object_unref(s->request);
        delete s;
      },
      static_cast<GConnectFlags>(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  self->track_dialog(G_OBJECT(native), "open");
  return TRUE;
}

// ------------------------------------------------------------------ downloads

void GtkBackend::refuse_download(HostWindow* window) {
  // The page saves files through the save dialog and the file commands; an
  // address download (<a download href="blob:...">) has nowhere to go, and
  // dropping it in silence would leave the user thinking it was saved.
  framework::MessageBox box;
  box.title = window->title();
  box.message = "This file cannot be downloaded here. Nothing was saved.";
  box.kind = "warning";
  box.buttons = "Ok";
  show_message(window->label(), std::move(box), [](const std::string&) {});
}

}  // namespace qv::platform::gtk
