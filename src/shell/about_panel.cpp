/*
 * Fills in the default About panel fields and picks the icon the panel shows.
 */
#include "shell/about_panel.h"

namespace ozc {

AboutPanelInfo default_about_panel_info(std::string_view package_name, std::string_view version,
                                        const std::optional<std::string>& publisher,
                                        const std::optional<std::string>& copyright) {
  AboutPanelInfo info;
  info.name = std::string(package_name);
  info.version = std::string(version);
  // Without a publisher, authors stays unset rather than becoming an empty list.
  if (publisher) info.authors = std::vector<std::string>{*publisher};
  info.copyright = copyright;
  return info;
}

const RgbaImage& about_panel_logo(const AboutPanelInfo& info, const RgbaImage& application_icon) {
  // Returns a reference into info or application_icon, so whichever one is chosen must outlive the
  // result.
  return info.icon ? *info.icon : application_icon;
}

}  // namespace ozc
