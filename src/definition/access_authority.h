#pragma once
// The access-control state handed to the window shell: the permission
// catalogue of the shell's command groups and the grant state (allowed and
// denied command tables, scope tables, application-command flag).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "definition/url_pattern.h"

namespace ozc {

using JsonValue = nlohmann::json;

// A mutex that stays with the object it guards: moving the owner hands the
// new object a fresh, unlocked mutex (records are moved only before any
// thread shares them).
class OwnedMutex {
 public:
  OwnedMutex() = default;
  OwnedMutex(OwnedMutex&&) noexcept {}
  OwnedMutex& operator=(OwnedMutex&&) noexcept { return *this; }
  OwnedMutex(const OwnedMutex&) = delete;
  OwnedMutex& operator=(const OwnedMutex&) = delete;
  ~OwnedMutex() = default;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }

 private:
  std::mutex mutex_;
};

// One permission: allows or denies commands of its group.
struct PermissionEntry {
  std::string identifier;                     // "allow-set-title"
  std::vector<std::string> allowed_commands;  // command names, with underscores
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<JsonValue>> scope_allow;
  std::optional<std::vector<JsonValue>> scope_deny;
  std::optional<std::vector<std::uint8_t>> platforms;  // one-byte platform codes
  std::optional<std::uint64_t> version;                // greater than zero when present

  friend bool operator==(const PermissionEntry&, const PermissionEntry&) = default;
};

// A named set of permissions; members keep their stored order.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;

  friend bool operator==(const PermissionGroup&, const PermissionGroup&) = default;
};

// The permission data of one command group.
struct PluginPermissionManifest {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, PermissionEntry> permissions;
  std::map<std::string, PermissionGroup> permission_sets;
  std::optional<JsonValue> global_scope_schema;

  friend bool operator==(const PluginPermissionManifest&, const PluginPermissionManifest&) = default;
};

// Command-group name ("core:window") to its manifest. std::string keys
// compare bytes as unsigned values, a proper prefix first.
using PermissionCatalog = std::map<std::string, PluginPermissionManifest>;

// Where a rule applies: local pages, or remote pages whose address matches a
// URL pattern.
struct AccessRuleOrigin {
  // Null for local. Copies of a rule share the compiled pattern.
  std::shared_ptr<const UrlPattern> remote_pattern;

  static AccessRuleOrigin local() { return {}; }
  // Fails when the pattern cannot be compiled; a rule is never made with a
  // pattern it cannot match exactly.
  static std::variant<AccessRuleOrigin, UrlPatternError> remote(std::string_view pattern_text);

  bool is_local() const { return remote_pattern == nullptr; }
};

// One resolved grant of a command.
struct AccessRule {
  std::optional<std::uint64_t> scope;         // key of the command-scope table
  std::vector<std::string> window_patterns;   // globs over the calling window's label
  std::vector<std::string> webview_patterns;  // globs over the calling web view's label
  AccessRuleOrigin origin;
};

// Command's full name as a page gives it ("plugin:window|set_title") to its rules.
using AccessTable = std::map<std::string, std::vector<AccessRule>, std::less<>>;

struct ResolvedScope {
  std::vector<JsonValue> allow;
  std::vector<JsonValue> deny;

  friend bool operator==(const ResolvedScope&, const ResolvedScope&) = default;
};

// A hash table guarded by a lock of its own.
struct StateCache {
  OwnedMutex lock;
  std::unordered_map<std::string, JsonValue> entries;
};

struct ScopeRegistry {
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope> global_scopes;
  std::map<std::uint64_t, StateCache> command_scope_caches;
  StateCache global_scope_cache;
};

// Read under `lock` once the shell shares it.
struct AccessAuthority {
  PermissionCatalog catalogue;
  AccessTable allowed_commands;
  AccessTable denied_commands;
  ScopeRegistry scopes;
  // When true, the application's own commands called from a local page are
  // checked too.
  bool application_command_check = false;

  mutable OwnedMutex lock;
};

// The catalogue of the shell's ten command groups, in insertion order.
PermissionCatalog build_permission_catalog();

// The catalogue with the grant state of this system: nothing granted.
AccessAuthority build_access_authority();

}  // namespace ozc
