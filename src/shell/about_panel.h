#pragma once
// What the About panel is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definition/rgba_image.h"

namespace ozc {

struct AboutPanelInfo {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> website_label;
  std::optional<std::string> credits;
  std::optional<RgbaImage> icon;

  friend bool operator==(const AboutPanelInfo&, const AboutPanelInfo&) = default;
};

// The default menu's About panel: the package's name and version, the bundle's
// publisher as the one author and its copyright line, each only when set.
AboutPanelInfo default_about_panel_info(std::string_view package_name, std::string_view version,
                                        const std::optional<std::string>& publisher,
                                        const std::optional<std::string>& copyright);

// The icon the panel shows: the one it is given, else the application's own
// (the system's default for the application).
const RgbaImage& about_panel_logo(const AboutPanelInfo& info, const RgbaImage& application_icon);

}  // namespace ozc
