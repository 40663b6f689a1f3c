/*
 * Builds the main window's record from a default WindowSettings, overriding only title, size,
 * minimum size and centring.
 */
#include "definition/window_settings.h"

#include <utility>

namespace ozc {

WindowSettings main_window_settings(std::string title) {
  WindowSettings settings;
  settings.title = std::move(title);
  settings.width = 1280;
  settings.height = 820;
  settings.min_width = 380;
  settings.min_height = 600;
  settings.center = true;
  return settings;
}

}  // namespace ozc
