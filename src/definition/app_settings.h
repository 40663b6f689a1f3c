#pragma once
// The configuration inside the application definition: identity, windows,
// security, build, bundle and plug-in groups. Members marked "not read"
// are carried for completeness; nothing in this program acts on them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "definition/window_settings.h"
#include "support/url.h"

namespace ozc {

// Optional values for the response headers the shell may add to what it
// serves on its own app scheme.
struct HeaderSet {
  std::optional<std::string> access_control_allow_credentials;
  std::optional<std::string> access_control_allow_headers;
  std::optional<std::string> access_control_allow_methods;
  std::optional<std::string> access_control_expose_headers;
  std::optional<std::string> access_control_max_age;
  std::optional<std::string> cross_origin_embedder_policy;
  std::optional<std::string> cross_origin_opener_policy;
  std::optional<std::string> cross_origin_resource_policy;
  std::optional<std::string> permissions_policy;
  std::optional<std::string> service_worker_allowed;
  std::optional<std::string> timing_allow_origin;
  std::optional<std::string> x_content_type_options;
  std::optional<std::string> ozc_custom_header;

  using Field = std::optional<std::string> HeaderSet::*;
  // Header name of every member, in the order above.
  static constexpr std::array<std::pair<std::string_view, Field>, 13> kFields{{
      {"Access-Control-Allow-Credentials", &HeaderSet::access_control_allow_credentials},
      {"Access-Control-Allow-Headers", &HeaderSet::access_control_allow_headers},
      {"Access-Control-Allow-Methods", &HeaderSet::access_control_allow_methods},
      {"Access-Control-Expose-Headers", &HeaderSet::access_control_expose_headers},
      {"Access-Control-Max-Age", &HeaderSet::access_control_max_age},
      {"Cross-Origin-Embedder-Policy", &HeaderSet::cross_origin_embedder_policy},
      {"Cross-Origin-Opener-Policy", &HeaderSet::cross_origin_opener_policy},
      {"Cross-Origin-Resource-Policy", &HeaderSet::cross_origin_resource_policy},
      {"Permissions-Policy", &HeaderSet::permissions_policy},
      {"Service-Worker-Allowed", &HeaderSet::service_worker_allowed},
      {"Timing-Allow-Origin", &HeaderSet::timing_allow_origin},
      {"X-Content-Type-Options", &HeaderSet::x_content_type_options},
      {"Ozc-Custom-Header", &HeaderSet::ozc_custom_header},
  }};

  // Name and value of each header that has a value, in table order.
  std::vector<std::pair<std::string_view, std::string>> present() const {
    std::vector<std::pair<std::string_view, std::string>> headers;
    for (const auto& [name, field] : kFields) {
      if (const auto& value = this->*field) headers.emplace_back(name, *value);
    }
    return headers;
  }

  friend bool operator==(const HeaderSet&, const HeaderSet&) = default;
};

// One entry of the capability list; the list is empty in this program.
struct CapabilityGrant {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
  friend bool operator==(const CapabilityGrant&, const CapabilityGrant&) = default;
};

// Not read.
struct AssetAccess {
  std::vector<std::string> scope;
  bool enabled = false;
  friend bool operator==(const AssetAccess&, const AssetAccess&) = default;
};

struct SecuritySettings {
  std::optional<HeaderSet> headers;  // absent: no configured header is added
  // Directives of served pages that keep their content-security policy as
  // written: true covers all, a list names them.
  std::variant<bool, std::vector<std::string>> csp_rewrite_exemption = false;
  bool freeze_prototype = false;  // adds "Object.freeze(Object.prototype)" to every page when on
  std::vector<CapabilityGrant> capabilities;
  // Not read.
  std::optional<std::string> content_policy;
  std::optional<std::string> development_content_policy;
  std::optional<std::string> pattern;
  AssetAccess asset_access;

  friend bool operator==(const SecuritySettings&, const SecuritySettings&) = default;
};

struct RuntimeSettings {
  std::vector<WindowSettings> windows;  // created in order when the application has launched
  SecuritySettings security;
  // Not read.
  std::optional<nlohmann::json> tray_icon;
  std::optional<nlohmann::json> platform_extras;
  bool private_platform_api = false;
  bool global_script_api = false;
  bool start_hidden = false;

  friend bool operator==(const RuntimeSettings&, const RuntimeSettings&) = default;
};

// A folder of page files shipped with the program.
struct LocalFrontend {
  std::string folder;
  friend bool operator==(const LocalFrontend&, const LocalFrontend&) = default;
};

// Where the pages come from: a remote address, or local files served on the
// shell's own app scheme.
using FrontendSource = std::variant<Url, LocalFrontend>;

struct BuildSettings {
  FrontendSource frontend_source = LocalFrontend{};
  // Not read.
  bool skip_unused_commands = false;
  bool embed_assets = true;
  std::vector<std::string> features;
  std::optional<Url> development_address;
  std::optional<std::string> runner;
  std::optional<nlohmann::json> before_development;
  std::optional<nlohmann::json> before_build;
  std::optional<nlohmann::json> before_bundle;
  std::optional<nlohmann::json> watch_options;

  friend bool operator==(const BuildSettings&, const BuildSettings&) = default;
};

// Not read.
struct UintPair {
  uint32_t first = 0;
  uint32_t second = 0;
  friend bool operator==(const UintPair&, const UintPair&) = default;
};

// Not read.
enum class InstallerMode { Download, Embedded, Offline };
enum class PackageCompression { None, Standard, Best };

using PathTable = std::unordered_map<std::string, std::string>;

struct BundleSettings {
  std::vector<std::string> icons;
  std::optional<std::string> publisher;  // the About panel's author when present
  std::optional<std::string> copyright;  // the About panel's copyright line when present
  // Packaging values; not read.
  std::string bundle_release;
  std::string minimum_mobile_system;
  std::string minimum_system;
  uint32_t minimum_mobile_sdk = 0;
  UintPair disk_image_window_size;
  UintPair disk_image_app_position;
  UintPair disk_image_folder_position;
  InstallerMode installer_mode = InstallerMode::Download;
  PackageCompression compression = PackageCompression::None;
  uint32_t compression_level = 0;
  PathTable resource_files;
  PathTable linux_files;
  PathTable mac_files;
  PathTable windows_files;
  bool active = false;
  bool create_update_artifacts = false;
  bool allow_downgrades = false;
  bool hardened_runtime = false;
  bool start_menu_entry = false;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::optional<std::string> homepage;
  std::optional<std::string> license;
  std::vector<std::string> targets;
  std::optional<nlohmann::json> signing;

  friend bool operator==(const BundleSettings&, const BundleSettings&) = default;
};

// Settings of the shell's plug-ins by plug-in name; empty here.
using PluginSettings = std::unordered_map<std::string, nlohmann::json>;

struct AppSettings {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  // Not read.
  std::optional<std::string> main_binary_name;
  std::optional<std::string> schema;
  RuntimeSettings app;
  BuildSettings build;
  BundleSettings bundle;
  PluginSettings plugins;

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

}  // namespace ozc
