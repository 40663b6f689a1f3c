#pragma once
// The page a window's web view shows, how a `url` value is classified, and
// how a page address becomes the address the web view loads.

#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "support/url.h"

namespace ozc {

// An absolute address with the scheme "http" or "https"; loaded unchanged.
struct ExternalAddress {
  Url url;
  friend bool operator==(const ExternalAddress&, const ExternalAddress&) = default;
};

// A path resolved against the frontend's address (or the app-scheme base).
struct AppRelativePath {
  std::string path;
  friend bool operator==(const AppRelativePath&, const AppRelativePath&) = default;
};

// An absolute address with any other scheme; loaded unchanged.
struct CustomProtocolAddress {
  Url url;
  friend bool operator==(const CustomProtocolAddress&, const CustomProtocolAddress&) = default;
};

using PageAddress = std::variant<ExternalAddress, AppRelativePath, CustomProtocolAddress>;

// Classifies a text: absolute with scheme exactly "http"/"https" -> external,
// absolute with another scheme -> custom protocol, anything else -> app-relative.
PageAddress classify_page_address(const std::string& text);

// Reads a `url` value of a settings document; a value that is not a text is
// an error (the returned text says so).
std::variant<PageAddress, std::string> read_page_address(const nlohmann::json& value);

// The address the web view loads for `page`: an app-relative path resolves
// against `base` (the start page "index.html" is the base itself). Fails only
// when the relative path does not resolve against the base.
std::variant<Url, UrlError> resolve_page_address(const PageAddress& page, const Url& base);

}  // namespace ozc
