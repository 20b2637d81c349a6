#include "app/host.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "context/context.h"
#include "plugins/app/app_plugin.h"
#include "plugins/dialog/dialog_plugin.h"
#include "plugins/event/event_plugin.h"
#include "plugins/fs/fs_plugin.h"
#include "plugins/opener/opener_plugin.h"
#include "plugins/path/path_plugin.h"
#include "plugins/window/window_plugin.h"
#if QV_HAS_SQL
#include "plugins/sql/sql_plugin.h"
#endif

namespace qv::app {
namespace {

// The context is built on a thread of its own with a stack of a known size:
// decoding the configuration and indexing the compiled-in asset table recurse
// through nested JSON and large generated tables, and the main thread's stack
// is whatever the process was started with (a `ulimit -s` of a few hundred KiB
// is enough to crash there). 8 MiB is the size the start-up was measured to
// fit in with a wide margin, on any launcher.
constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;

// The status of a start-up that cannot build its own compiled-in context. That
// is a fault of the build, never of the user's data or display, so it gets a
// status of its own: 1 stays the status of an ordinary failure to run (no
// display, a failing setup), and a launcher or test can tell the two apart.
constexpr int kBrokenContextStatus = 101;

struct ContextJob {
  context::Context context;
  bool failed = false;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    job->context = context::build_application_context(context::embedded_assets());
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

// Builds the application context on a thread with an 8 MiB stack, waiting
// for it. Failures end the process.
context::Context build_context_on_thread() {
  ContextJob job;
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kContextThreadStack) != 0 ||
      pthread_create(&thread, &attributes, &build_context, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
  if (job.failed) {
    std::fputs("the generated application context failed during creation\n", stderr);
    std::exit(kBrokenContextStatus);
  }
  return job.context;
}

framework::AppInfo app_info(const context::Context& ctx) {
  framework::AppInfo info;
  info.name = ctx.config->product_name;
  info.version = ctx.config->version;
  info.identifier = ctx.config->identifier;
  for (const context::WindowConfig& w : ctx.config->windows) {
    framework::WindowSpec spec;
    spec.label = w.label;
    spec.title = w.title;
    spec.url = w.url;
    spec.width = w.size.width;
    spec.height = w.size.height;
    if (w.min_size) {
      spec.min_width = w.min_size->width;
      spec.min_height = w.min_size->height;
    }
    spec.center = w.center;
    spec.decorations = w.decorations;
    spec.resizable = w.resizable;
    if (ctx.default_window_icon != nullptr) {
      spec.icon_width = ctx.default_window_icon->width;
      spec.icon_height = ctx.default_window_icon->height;
      spec.icon_rgba.assign(ctx.default_window_icon->rgba.begin(), ctx.default_window_icon->rgba.end());
    }
    info.windows.push_back(std::move(spec));
  }
  return info;
}

framework::HttpResponse to_http(context::AssetResponse asset) {
  framework::HttpResponse out;
  out.status = asset.status;
  out.content_type = std::move(asset.content_type);
  out.body = std::move(asset.body);
  out.headers = std::move(asset.headers);
  return out;
}

}  // namespace

framework::MenuBar native_menu() {
  using Kind = framework::MenuEntry::Kind;
  framework::MenuBar bar;
  bar.submenus.push_back({"File",
                          {{Kind::Item, "settings", "Server settings\u2026"},
                           {Kind::Separator, {}, {}},
                           {Kind::Quit, {}, "Quit Quorvantix"}}});
  bar.submenus.push_back({"View",
                          {{Kind::Item, "gateway", "Gateway"},
                           {Kind::Item, "vouchers", "Vouchers"},
                           {Kind::Item, "trial-balance", "Trial Balance"}}});
  bar.submenus.push_back({"Help", {{Kind::Item, "about", "About Quorvantix"}}});
  return bar;
}

framework::Status setupHook(framework::Application& app) { return app.set_menu(native_menu()); }

int runHost(const HostOptions& options) {
  // The context is built below, before any plugin is made; the factories
  // read it then.
  context::Context ctx;
  static plugins::SaveGrants save_grants;

  framework::Builder builder;
  // The framework's core modules.
  builder.plugin(plugins::make_window_plugin)
      .plugin(plugins::make_event_plugin)
      .plugin(plugins::make_app_plugin)
      .plugin(plugins::make_path_plugin);
  // The host's plugins, in this order: link opener, dialogs, file system, SQL.
  builder.plugin([&ctx](framework::Services& s) {
    const context::Grants* grants = ctx.grants;
    return plugins::make_opener_plugin(s, [grants](std::string_view url) { return grants->url_allowed(url); });
  });
  builder.plugin([](framework::Services& s) {
    return plugins::make_dialog_plugin(s, [](const std::string& path) { save_grants.add(path); });
  });
  builder.plugin([&ctx](framework::Services&) {
    const context::Grants* grants = ctx.grants;
    return plugins::make_fs_plugin(
        save_grants, [grants](std::string_view id, std::string_view path) { return grants->path_allowed(id, path); });
  });
#if QV_HAS_SQL
  builder.plugin(sql::SqlPluginBuilder()
                     .add_migrations(std::string(sql::kCacheDatabaseUrl), sql::cache_migrations())
                     .statement_time_limit(options.statement_time_limit)
                     .build());
#endif
  builder.setup([&options](framework::Application& app) {
    framework::Status status = setupHook(app);
    if (status && options.extra_setup) status = options.extra_setup(app);
    return status;
  });

  ctx = build_context_on_thread();

  const context::Grants* grants = ctx.grants;
  const context::AssetTable* assets = ctx.assets;
  auto app = builder.build(
      app_info(ctx),
      [grants](std::string_view label, std::string_view id) {
        return grants->check(label, id) == context::GrantCheck::Allowed;
      },
      [assets](std::string_view uri) { return to_http(context::serve_asset(*assets, uri)); },
      framework::make_backend());
  if (options.on_built) options.on_built(*app);

  framework::Status ended = app->run();
  if (!ended) {
    std::fprintf(stderr, "%s\n", ended.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace qv::app
