/*
 * Sorts a page address text into one of three kinds and turns it into the address a web view
 * loads. read_page_address takes the value from a settings document and passes it to
 * classify_page_address. resolve_page_address turns the result into a Url using a base address.
 */
#include "definition/page_address.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace ozc {

PageAddress classify_page_address(const std::string& text) {
  auto parsed = Url::parse(text);
  if (auto* url = std::get_if<Url>(&parsed)) {
    if (url->scheme() == "http" || url->scheme() == "https") return ExternalAddress{std::move(*url)};
    return CustomProtocolAddress{std::move(*url)};
  }
  // Text that does not parse as an absolute address without a base, such as "assets/app.html", is
  // kept as it stands, as an app-relative path.
  return AppRelativePath{text};
}

std::variant<PageAddress, std::string> read_page_address(const nlohmann::json& value) {
  if (!value.is_string()) return std::string("expected a string, found ") + value.type_name();
  return classify_page_address(value.get<std::string>());
}

std::variant<Url, UrlError> resolve_page_address(const PageAddress& page, const Url& base) {
  if (const auto* external = std::get_if<ExternalAddress>(&page)) return external->url;
  if (const auto* custom = std::get_if<CustomProtocolAddress>(&page)) return custom->url;
  const auto& path = std::get<AppRelativePath>(page).path;
  // The start page names the base itself, whatever the base's path is.
  if (path == "index.html") return base;
  // Any other path follows the usual relative-address rules, so the result depends on the base's
  // path.
  return Url::parse(path, &base);
}

}  // namespace ozc
