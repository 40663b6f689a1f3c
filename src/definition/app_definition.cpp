#include "definition/app_definition.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "definition/default_window_icon.h"
#include "definition/window_settings.h"
#include "support/semver.h"
#include "support/url.h"

namespace ozc {
namespace {

constexpr std::string_view kProductName = "Ostrel Zul Admin";
constexpr std::string_view kBundleIdentifier = "com.ostrel.zulconsole";
constexpr std::string_view kAuthors = "Ostrel";
constexpr std::string_view kDescription = "Ostrel Zul Console for Windows and Mac";
constexpr std::string_view kPackageName = "ostrel-zul-console";

// The run time's wording for a result that held an error where a value was expected.
constexpr std::string_view kUnexpectedErrorValue = "unexpected error value: ";

std::string diagnostic(const UrlError& error) { return "UrlError(" + error.reason + ")"; }
std::string diagnostic(const SemverError& error) { return "SemverError(" + error.reason + ")"; }

// The value of a parser's result; its error stops the builder at the caller's position.
template <typename Value, typename Error>
Value expect_value(std::variant<Value, Error> result, std::source_location where = std::source_location::current()) {
  if (auto* error = std::get_if<Error>(&result)) {
    throw DefinitionError(std::string(kUnexpectedErrorValue) + diagnostic(*error), where);
  }
  return std::get<Value>(std::move(result));
}

SecuritySettings security_settings() {
  SecuritySettings security;
  security.headers = std::nullopt;
  security.csp_rewrite_exemption = false;
  security.freeze_prototype = false;
  return security;
}

BuildSettings build_settings(Url frontend_address) {
  BuildSettings build;
  build.frontend_source = std::move(frontend_address);
  build.skip_unused_commands = false;
  build.embed_assets = true;
  return build;
}

BundleSettings bundle_settings() {
  BundleSettings bundle;
  bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  bundle.bundle_release = "1";
  bundle.minimum_mobile_system = "15.0";
  bundle.minimum_system = "10.13";
  bundle.minimum_mobile_sdk = 24;
  bundle.disk_image_window_size = {660, 400};
  bundle.disk_image_app_position = {180, 170};
  bundle.disk_image_folder_position = {480, 170};
  bundle.installer_mode = InstallerMode::Download;
  bundle.compression = PackageCompression::Standard;
  bundle.compression_level = 1;
  bundle.active = true;
  bundle.allow_downgrades = true;
  bundle.hardened_runtime = true;
  return bundle;
}

// Rules hold compiled patterns, which compare by the text they were made from.
bool same_rule(const AccessRule& a, const AccessRule& b) {
  const bool same_origin = a.origin.is_local() == b.origin.is_local() &&
                           (a.origin.is_local() || a.origin.remote_pattern->text() == b.origin.remote_pattern->text());
  return same_origin && a.scope == b.scope && a.window_patterns == b.window_patterns &&
         a.webview_patterns == b.webview_patterns;
}

bool same_table(const AccessTable& a, const AccessTable& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
    return x.first == y.first && std::ranges::equal(x.second, y.second, same_rule);
  });
}

bool same_scopes(const ScopeRegistry& a, const ScopeRegistry& b) {
  return a.command_scopes == b.command_scopes && a.global_scopes == b.global_scopes &&
         a.global_scope_cache.entries == b.global_scope_cache.entries &&
         std::ranges::equal(a.command_scope_caches, b.command_scope_caches, [](const auto& x, const auto& y) {
           return x.first == y.first && x.second.entries == y.second.entries;
         });
}

bool same_authority(const AccessAuthority& a, const AccessAuthority& b) {
  return a.catalogue == b.catalogue && same_table(a.allowed_commands, b.allowed_commands) &&
         same_table(a.denied_commands, b.denied_commands) && same_scopes(a.scopes, b.scopes) &&
         a.application_command_check == b.application_command_check;
}

}  // namespace

AppDefinition build_app_definition(const AssetCatalogContent& assets, const DefinitionTexts& texts) {
  // The identity texts of the configuration.
  std::string product_name(kProductName);
  std::string version_text(texts.version);
  std::string identifier(kBundleIdentifier);

  // The window "main", titled with its own copy of the product name.
  WindowSettings main_window = main_window_settings(std::string(kProductName));

  // Application-level and security settings around the window list.
  RuntimeSettings runtime;
  runtime.security = security_settings();
  runtime.windows.push_back(std::move(main_window));

  // The console address, parsed, and the build settings around it.
  Url frontend_address = expect_value(Url::parse(texts.frontend_address));
  BuildSettings build = build_settings(std::move(frontend_address));

  // Icon paths and the other bundle values.
  BundleSettings bundle = bundle_settings();

  // The configuration, made of the parts above.
  AppSettings settings;
  settings.product_name = std::move(product_name);
  settings.version = std::move(version_text);
  settings.identifier = std::move(identifier);
  settings.app = std::move(runtime);
  settings.build = std::move(build);
  settings.bundle = std::move(bundle);
  settings.plugins = PluginSettings{};

  // The catalogue keeps its own copy of the content.
  auto catalog = std::make_unique<AssetCatalog>(assets);

  // The package: its own copy of the name, and the parsed version.
  PackageDescriptor package;
  package.name = std::string(kProductName);
  {
    const std::string version_for_parser(texts.version);  // released when the finished record leaves this scope
    package.version = expect_value(parse_semantic_version(version_for_parser));
    package.authors = kAuthors;
    package.description = kDescription;
    package.package_name = kPackageName;

    // The permission catalogue with nothing granted.
    AccessAuthority authority = build_access_authority();

    // Assembled; the window icon refers to the constant pixels.
    AppDefinition definition{
        .settings = std::move(settings),
        .package = std::move(package),
        .application_icon = std::nullopt,
        .default_window_icon = RgbaImage{.pixels = std::span<const uint8_t>(default_window_icon_pixels()),
                                         .width = kDefaultWindowIconSize,
                                         .height = kDefaultWindowIconSize},
        .authority = std::move(authority),
        .assets = std::move(catalog),
        .global_page_scripts = std::nullopt,
    };
    // The parser's copy goes with this scope; the record is handed over whole.
    return definition;
  }
}

bool operator==(const AppDefinition& a, const AppDefinition& b) {
  const bool same_assets = a.assets && b.assets ? *a.assets == *b.assets : a.assets == b.assets;
  return a.settings == b.settings && a.package == b.package && a.application_icon == b.application_icon &&
         a.default_window_icon == b.default_window_icon && same_authority(a.authority, b.authority) && same_assets &&
         a.global_page_scripts == b.global_page_scripts;
}

}  // namespace ozc
