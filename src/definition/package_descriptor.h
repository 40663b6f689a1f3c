#pragma once
// The package identity beside the configuration: name, version and the
// constant texts of the package.

#include <optional>
#include <string>
#include <string_view>

#include "support/semver.h"

namespace ozc {

struct PackageDescriptor {
  std::string name;  // the menu and the About panel show it
  SemanticVersion version;
  // These refer to the program's constant data.
  std::optional<std::string_view> authors;
  std::optional<std::string_view> description;
  std::optional<std::string_view> package_name;

  friend bool operator==(const PackageDescriptor&, const PackageDescriptor&) = default;
};

}  // namespace ozc
