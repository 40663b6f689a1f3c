/*
 * Builds the access-control state from the permission-group sources. Each group gets a manifest
 * with a default set and one allow entry and one deny entry per command. The "core" group gets
 * only its default set. The authority built on that catalogue grants nothing.
 */
#include "definition/access_authority.h"

#include <algorithm>
#include <utility>

#include "definition/permission_groups.h"

namespace ozc {
namespace {

constexpr std::string_view default_set_identifier = "default";

// A command's permission identifier: the prefix and the command with dashes
// for underscores.
std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier{prefix};
  identifier += command;
  // Only the command part is rewritten, starting where the prefix ends: "allow-" with "set_title"
  // gives "allow-set-title".
  std::replace(identifier.begin() + static_cast<std::ptrdiff_t>(prefix.size()), identifier.end(), '_', '-');
  return identifier;
}

PermissionGroup default_set(std::span<const std::string_view> members) {
  PermissionGroup group{std::string{default_set_identifier}, std::string{}, {}};
  // Members are copied in the order given, and the description stays empty.
  group.members.assign(members.begin(), members.end());
  return group;
}

void insert_entry(std::map<std::string, PermissionEntry>& permissions, PermissionEntry entry) {
  std::string key = entry.identifier;
  // insert_or_assign keeps one entry per identifier, so a command listed twice leaves only the
  // entry written last.
  permissions.insert_or_assign(std::move(key), std::move(entry));
}

// The group's manifest: its default set, then every "allow-" entry and after
// them every "deny-" entry, so insertion runs in ascending key order.
PluginPermissionManifest build_manifest(const PermissionGroupSource& source) {
  PluginPermissionManifest manifest;
  manifest.default_set = default_set(source.default_set);
  for (std::string_view command : source.commands) {
    insert_entry(manifest.permissions, PermissionEntry{.identifier = permission_identifier("allow-", command),
                                                       .allowed_commands = {std::string{command}}});
  }
  for (std::string_view command : source.commands) {
    insert_entry(manifest.permissions, PermissionEntry{.identifier = permission_identifier("deny-", command),
                                                       .denied_commands = {std::string{command}}});
  }
  return manifest;
}

}  // namespace

std::variant<AccessRuleOrigin, UrlPatternError> AccessRuleOrigin::remote(std::string_view pattern_text) {
  auto parsed = UrlPattern::parse(pattern_text);
  // A pattern that fails to parse is passed back as the error, so no origin is made without a
  // compiled pattern.
  if (auto* error = std::get_if<UrlPatternError>(&parsed)) return std::move(*error);
  AccessRuleOrigin origin;
  origin.remote_pattern = std::make_shared<const UrlPattern>(std::move(std::get<UrlPattern>(parsed)));
  return origin;
}

PermissionCatalog build_permission_catalog() {
  PermissionCatalog catalogue;
  PluginPermissionManifest core;
  core.default_set = default_set(core_default_set_members());
  // "core" goes in first, and a source also named "core" would replace it, because
  // insert_or_assign keeps the value written last.
  catalogue.insert_or_assign("core", std::move(core));
  for (const PermissionGroupSource& source : permission_group_sources()) {
    catalogue.insert_or_assign(std::string{source.name}, build_manifest(source));
  }
  return catalogue;
}

AccessAuthority build_access_authority() {
  AccessAuthority authority;
  authority.catalogue = build_permission_catalog();
  // Nothing is granted: both command tables and every scope table stay empty.
  authority.application_command_check = false;
  return authority;
}

}  // namespace ozc
