// The window shell's build-and-run on GTK 3: the application object, its
// event loop on the main thread, and the end of the process.

#include "shell/gtk/gtk_shell.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "definition/app_definition.h"
#include "runtime/failure_report.h"
#include "shell/gtk/gtk_callback_guard.h"
#include "shell/shell.h"

namespace ozc {

namespace {

// A start-up step runs inside the loop: its failure stops the loop and is
// raised again after it, so the process ends with status 101 as when the
// shell cannot start. It is reported here, at the callback's position, once.
template <typename Step>
void run_start_up_step(GtkShell& shell, Step&& step, std::source_location where = std::source_location::current()) {
  try {
    step();
  } catch (...) {
    Failure failure = report_current_exception(where);
    if (!shell.failure) shell.failure = std::make_exception_ptr(std::move(failure));
    g_application_quit(G_APPLICATION(shell.application));
  }
}

void applicationStartup(GApplication*, gpointer data) {
  guard_callback([&] {
    auto& shell = *static_cast<GtkShell*>(data);
    // The menu bar is installed before the loop serves any event.
    run_start_up_step(shell, [&] { gtk_install_app_menu_bar(shell); });
  });
}

void applicationActivate(GApplication*, gpointer data) {
  guard_callback([&] {
    auto& shell = *static_cast<GtkShell*>(data);
    run_start_up_step(shell, [&] {
      if (shell.launched) {
        gtk_reopen(shell);
        return;
      }
      // Windows are made once the loop runs, as when a launch has finished.
      shell.launched = true;
      gtk_create_web_context(shell);
      gtk_create_windows(shell);
    });
  });
}

void applicationOpen(GApplication* application, GFile** files, gint file_count, const gchar*, gpointer data) {
  guard_callback([&] {
    auto& shell = *static_cast<GtkShell*>(data);
    // A first launch with files still makes its windows.
    if (!shell.launched) applicationActivate(application, data);
    std::vector<std::string> urls;
    for (gint i = 0; i < file_count; ++i) {
      gchar* uri = g_file_get_uri(files[i]);
      urls.emplace_back(uri);
      g_free(uri);
    }
    // Files or addresses handed to the application become an event nothing handles.
    run_start_up_step(shell, [&] { gtk_open_urls(shell, std::move(urls)); });
  });
}

}  // namespace

void gtk_request_exit(GtkShell& shell, int exit_code) {
  shell.exit_code = exit_code;
  g_application_quit(G_APPLICATION(shell.application));
}

std::optional<ShellError> shell_build_and_run(ShellOptions options, AppDefinition definition) {
  // The application is known to the session by the bundle identifier.
  const std::string application_id = definition.settings.identifier;
  if (!g_application_id_is_valid(application_id.c_str())) return ShellError{"InvalidApplicationId", application_id, {}};
  // The labels of the application menu read these names back from GLib.
  g_set_application_name(definition.package.name.c_str());
  if (definition.package.package_name) g_set_prgname(std::string(*definition.package.package_name).c_str());

  if (!gtk_init_check(nullptr, nullptr)) return ShellError{"Gtk", "cannot open a display", {}};

  // The shell lives until the process ends; nothing releases it.
  auto* shell = new GtkShell();
  shell->options = std::move(options);
  shell->definition = std::make_unique<AppDefinition>(std::move(definition));
  shell->application = gtk_application_new(application_id.c_str(), G_APPLICATION_HANDLES_OPEN);

  g_signal_connect(shell->application, "startup", G_CALLBACK(applicationStartup), shell);
  g_signal_connect(shell->application, "activate", G_CALLBACK(applicationActivate), shell);
  g_signal_connect(shell->application, "open", G_CALLBACK(applicationOpen), shell);

  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(shell->application), nullptr, &error)) {
    ShellError failure{"Registration", error ? error->message : "", {}};
    g_clear_error(&error);
    return failure;
  }

  int loop_status = g_application_run(G_APPLICATION(shell->application), 0, nullptr);
  // End of the loop: the clean-up runs, then the process ends with the loop's code.
  gtk_end_of_loop(*shell);
  if (shell->failure) std::rethrow_exception(shell->failure);
  std::fflush(stdout);
  std::exit(loop_status != 0 ? loop_status : shell->exit_code);
}

}  // namespace ozc
