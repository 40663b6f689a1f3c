// The About panel on GTK: a GtkAboutDialog showing what the panel's
// information carries, the system's defaults otherwise.

#include <string>
#include <vector>

#include "shell/about_panel.h"
#include "shell/gtk/gtk_shell.h"

namespace ozc {

GtkWidget* gtk_new_about_dialog(const AboutPanelInfo& info, const RgbaImage& application_icon, GtkWindow* parent) {
  GtkWidget* widget = gtk_about_dialog_new();
  GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(widget);
  // Its title follows the program name: "About Ostrel Zul Admin".
  if (info.name) gtk_about_dialog_set_program_name(dialog, info.name->c_str());
  if (info.version) gtk_about_dialog_set_version(dialog, info.version->c_str());
  if (info.copyright) gtk_about_dialog_set_copyright(dialog, info.copyright->c_str());
  if (info.authors) {
    std::vector<const char*> authors;
    for (const std::string& author : *info.authors) authors.push_back(author.c_str());
    authors.push_back(nullptr);
    gtk_about_dialog_set_authors(dialog, authors.data());
  }
  // Without a logo GTK shows the default window icon scaled, or a placeholder when there is none.
  if (GdkPixbuf* logo = gtk_new_pixbuf(about_panel_logo(info, application_icon))) {
    gtk_about_dialog_set_logo(dialog, logo);
    g_object_unref(logo);
  }
  if (parent) gtk_window_set_transient_for(GTK_WINDOW(widget), parent);
  // It goes with its parent, so it never outlives the window it belongs to.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(widget), TRUE);
  return widget;
}

}  // namespace ozc
