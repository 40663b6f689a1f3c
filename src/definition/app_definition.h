#pragma once
// The complete compiled-in description of the application that start-up
// hands the window shell, and its builder.

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "definition/access_authority.h"
#include "definition/app_settings.h"
#include "definition/asset_catalog.h"
#include "definition/package_descriptor.h"
#include "definition/rgba_image.h"
#include "runtime/failure_report.h"

namespace ozc {

struct AppDefinition {
  AppSettings settings;
  PackageDescriptor package;
  std::optional<std::vector<uint8_t>> application_icon;  // absent
  RgbaImage default_window_icon;
  AccessAuthority authority;
  std::unique_ptr<AssetCatalog> assets;
  std::optional<std::vector<std::string>> global_page_scripts;  // absent: no page-wide scripts

  // Equal in every value; the catalogues compare by content.
  friend bool operator==(const AppDefinition& a, const AppDefinition& b);
};

// A parse error that stops the builder, with the builder's source position.
class DefinitionError : public PositionedError {
 public:
  using PositionedError::PositionedError;
};

// The texts the builder parses: the console address comes from start-up;
// only tests pass another version text.
struct DefinitionTexts {
  std::string_view frontend_address;  // the console address
  std::string_view version = "1.0.0";
};

// Builds the definition from compiled-in values and a copy of `assets`.
// Throws DefinitionError when the console address or the version text does
// not parse; that cannot happen with the compiled-in texts.
AppDefinition build_app_definition(const AssetCatalogContent& assets, const DefinitionTexts& texts);

}  // namespace ozc
