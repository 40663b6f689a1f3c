#pragma once
// The shell's command groups as data: each group's commands in ascending
// order of their permission identifiers, and its default set in stored order.

#include <span>
#include <string_view>

namespace ozc {

struct PermissionGroupSource {
  std::string_view name;                          // "core:window"
  std::span<const std::string_view> commands;     // snake_case, in the permission map's order
  std::span<const std::string_view> default_set;  // "allow-" identifiers, in stored order
};

// The command that reports the window shell's version, in "core:app".
inline constexpr std::string_view toolkit_version_command = "toolkit_version";

// The nine command groups, in the order they go into the catalogue.
std::span<const PermissionGroupSource> permission_group_sources();

// Members of the "core" manifest's default set, in stored order.
std::span<const std::string_view> core_default_set_members();

}  // namespace ozc
