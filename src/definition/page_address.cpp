#include "definition/page_address.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/page_names.h"

namespace ozc {

PageAddress classify_page_address(const std::string& text) {
  auto parsed = Url::parse(text);
  if (auto* url = std::get_if<Url>(&parsed)) {
    if (url->scheme() == "http" || url->scheme() == "https") return ExternalAddress{std::move(*url)};
    return CustomProtocolAddress{std::move(*url)};
  }
  return AppRelativePath{text};
}

std::variant<PageAddress, std::string> read_page_address(const nlohmann::json& value) {
  if (!value.is_string()) return std::string("expected a string, found ") + value.type_name();
  return classify_page_address(value.get<std::string>());
}

std::string app_scheme_base_address() {
  return std::string(page_names::kAppAssetScheme) + "://localhost/";
}

std::variant<Url, UrlError> resolve_page_address(const PageAddress& page, const Url* remote_frontend) {
  if (const auto* external = std::get_if<ExternalAddress>(&page)) return external->url;
  if (const auto* custom = std::get_if<CustomProtocolAddress>(&page)) return custom->url;
  const auto& path = std::get<AppRelativePath>(page).path;

  std::optional<Url> app_base;
  if (remote_frontend == nullptr) {
    auto parsed = Url::parse(app_scheme_base_address());
    if (auto* error = std::get_if<UrlError>(&parsed)) return *error;
    app_base = std::move(std::get<Url>(parsed));
  }
  const Url& base = remote_frontend != nullptr ? *remote_frontend : *app_base;
  // The start page names the base itself, whatever the base's path is.
  if (path == "index.html") return base;
  return Url::parse(path, &base);
}

}  // namespace ozc
