/*
 * Tests the permission catalogue that build_permission_catalog makes and the empty access
 * authority built on top of it. A function-local static builds the catalogue once, and listing
 * renders it into the line format of a golden file that the first test compares line by line.
 * Other tests fix the manifest keys, the command and default counts per group, the allow-/deny-
 * naming rule and the contents and order of the default sets. They also fix the byte ordering of
 * std::map keys, which decides where each entry lands. The last test checks that
 * build_access_authority grants nothing and that a moved authority keeps its catalogue and lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition/access_authority.h"
#include "definition/permission_groups.h"

namespace ozc {
namespace {

using Strings = std::vector<std::string>;

const PermissionCatalog& catalogue() {
  // The static is built on the first call and shared afterwards; tests only read it, so their
  // order does not matter.
  static const PermissionCatalog built = build_permission_catalog();
  return built;
}

// Keys come out in the map's ascending order.
Strings keys_of(const std::map<std::string, PermissionEntry>& permissions) {
  Strings keys;
  for (const auto& [key, entry] : permissions) keys.push_back(key);
  return keys;
}

bool starts_with(const std::string& text, std::string_view prefix) {
  // The comparison is 0 only when the first prefix.size() characters match; a text shorter than
  // the prefix compares unequal.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The catalogue in the golden file's form, one line per member or permission.
Strings listing(const PermissionCatalog& built) {
  // Joins the commands with single spaces inside brackets, e.g. {"a", "b"} gives "[a b]" and an
  // empty list gives "[]".
  const auto names = [](const Strings& commands) {
    std::string joined;
    for (const auto& command : commands) joined += (joined.empty() ? "" : " ") + command;
    return "[" + joined + "]";
  };
  const auto add_set = [](Strings& lines, const PermissionGroup& set) {
    // Set lines are indented by two spaces and their members by four, as the golden file has them.
    lines.push_back("  set " + set.identifier + " \"" + set.description + "\"");
    for (const auto& member : set.members) lines.push_back("    " + member);
  };
  Strings lines;
  for (const auto& [name, manifest] : built) {
    lines.push_back("manifest " + name);
    // The default set is listed before any other set of the manifest.
    if (manifest.default_set) add_set(lines, *manifest.default_set);
    for (const auto& [key, set] : manifest.permission_sets) add_set(lines, set);
    for (const auto& [key, entry] : manifest.permissions) {
      // The identifier is shown in parentheses only when it differs from the map key.
      lines.push_back("  permission " + key + (key == entry.identifier ? "" : " (" + entry.identifier + ")") +
                      " allows " + names(entry.allowed_commands) + " denies " + names(entry.denied_commands));
    }
  }
  return lines;
}

TEST(PermissionCatalog, MatchesTheGoldenListing) {
  // OZC_SOURCE_DIR puts the path in the source tree, so the file is found whatever the working
  // directory.
  std::ifstream file(std::string(OZC_SOURCE_DIR) + "/tests/unit/definition/permission_catalog.golden");
  ASSERT_TRUE(file) << "permission_catalog.golden not found";
  Strings golden;
  for (std::string line; std::getline(file, line);) {
    // Lines starting with # are comments in the golden file and are skipped.
    if (!line.starts_with("#")) golden.push_back(line);
  }
  const Strings built = listing(catalogue());
  // The loop runs to the longer listing, and the shorter side reads "(end)", so a missing or extra
  // line fails at its own position.
  for (std::size_t i = 0; i < std::max(golden.size(), built.size()); ++i) {
    const std::string expected = i < golden.size() ? golden[i] : "(end)";
    const std::string actual = i < built.size() ? built[i] : "(end)";
    ASSERT_EQ(actual, expected) << "first difference at listing line " << i + 1;
  }
}

TEST(PermissionCatalog, HoldsTenManifestsInKeyOrder) {
  Strings keys;
  for (const auto& [key, manifest] : catalogue()) keys.push_back(key);
  // "core" sorts before "core:app" because a prefix comes before any longer key.
  EXPECT_EQ(keys, (Strings{"core", "core:app", "core:event", "core:image", "core:menu", "core:path", "core:resources",
                           "core:tray", "core:webview", "core:window"}));
}

TEST(PermissionCatalog, CountsPerGroup) {
  struct Expected {
    std::string group;
    std::size_t commands;
    std::size_t default_members;
  };
  // Every command has an allow- and a deny- entry, hence twice the commands in permissions; "core"
  // has no commands but nine default members.
  const std::vector<Expected> table{
      {"core", 0, 9},          {"core:app", 16, 8},     {"core:event", 4, 4},     {"core:image", 5, 5},
      {"core:menu", 22, 22},   {"core:path", 8, 8},     {"core:resources", 1, 1}, {"core:tray", 12, 12},
      {"core:webview", 18, 4}, {"core:window", 79, 28},
  };
  // Summed over all groups: 16+4+5+22+8+1+12+18+79 = 165 commands, so 165 allow- and 165 deny-
  // keys.
  std::size_t allow = 0;
  std::size_t deny = 0;
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.group);
    const PluginPermissionManifest& manifest = catalogue().at(expected.group);
    EXPECT_EQ(manifest.permissions.size(), 2 * expected.commands);
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->members.size(), expected.default_members);
    for (const auto& [key, entry] : manifest.permissions) {
      allow += starts_with(key, "allow-") ? 1 : 0;
      deny += starts_with(key, "deny-") ? 1 : 0;
    }
  }
  EXPECT_EQ(allow, 165U);
  EXPECT_EQ(deny, 165U);
}

// Entries are inserted in list order; the lists must already be in the map's
// order so that insertion runs in ascending key order.
TEST(PermissionCatalog, CommandListsAreInMapOrder) {
  for (const PermissionGroupSource& source : permission_group_sources()) {
    Strings identifiers;
    for (std::string_view command : source.commands) {
      // Builds each allow- key the way the catalogue names it, with underscores turned into
      // dashes.
      std::string identifier = "allow-" + std::string(command);
      std::replace(identifier.begin(), identifier.end(), '_', '-');
      identifiers.push_back(identifier);
    }
    // greater_equal finds the first pair whose earlier key is not smaller than the later one, so
    // reaching end means strictly ascending order with no duplicates.
    EXPECT_TRUE(std::adjacent_find(identifiers.begin(), identifiers.end(), std::greater_equal<>()) == identifiers.end())
        << source.name;
  }
}

TEST(PermissionCatalog, EveryManifestHasTheCommonShape) {
  for (const auto& [group, manifest] : catalogue()) {
    SCOPED_TRACE(group);
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_TRUE(manifest.permission_sets.empty());
    EXPECT_FALSE(manifest.global_scope_schema.has_value());
  }
}

TEST(PermissionCatalog, EveryEntryFollowsTheRule) {
  std::size_t entries = 0;
  for (const auto& [group, manifest] : catalogue()) {
    bool seen_deny = false;
    for (const auto& [key, entry] : manifest.permissions) {
      SCOPED_TRACE(group + " " + key);
      ++entries;
      EXPECT_EQ(key, entry.identifier);
      EXPECT_EQ(key.find('_'), std::string::npos);
      const bool allows = starts_with(key, "allow-");
      ASSERT_TRUE(allows || starts_with(key, "deny-"));
      // Every "allow-" key sorts before every "deny-" key, so no allow- entry may follow a deny-
      // entry.
      EXPECT_FALSE(allows && seen_deny) << "an allow- entry after a deny- entry";
      seen_deny = seen_deny || !allows;

      // The list named by the prefix holds the single command, and the other list must be empty.
      const Strings& holding = allows ? entry.allowed_commands : entry.denied_commands;
      const Strings& empty = allows ? entry.denied_commands : entry.allowed_commands;
      ASSERT_EQ(holding.size(), 1U);
      EXPECT_TRUE(empty.empty());
      const std::string& command = holding.front();
      // Command names use underscores and never dashes, so the dash conversion can be undone; e.g.
      // "set_title" gives "deny-set-title".
      EXPECT_EQ(command.find('-'), std::string::npos);
      std::string dashed = command;
      std::replace(dashed.begin(), dashed.end(), '_', '-');
      EXPECT_EQ(key, (allows ? "allow-" : "deny-") + dashed);

      EXPECT_FALSE(entry.description.has_value());
      EXPECT_FALSE(entry.scope_allow.has_value());
      EXPECT_FALSE(entry.scope_deny.has_value());
      EXPECT_FALSE(entry.platforms.has_value());
      EXPECT_FALSE(entry.version.has_value());
    }
  }
  // 330 entries is 2 × 165 commands.
  EXPECT_EQ(entries, 330U);
}

TEST(PermissionCatalog, DefaultSetMembersAreAllowPermissionsOfTheirGroupOnce) {
  for (const auto& [group, manifest] : catalogue()) {
    // "core" is skipped because its default members name other groups' default sets, not
    // permissions of its own.
    if (group == "core") continue;
    SCOPED_TRACE(group);
    std::set<std::string> seen;
    for (const std::string& member : manifest.default_set->members) {
      // insert returns false as second when the member is already in the set.
      EXPECT_TRUE(seen.insert(member).second) << member << " occurs twice";
      EXPECT_TRUE(starts_with(member, "allow-")) << member;
      EXPECT_TRUE(manifest.permissions.contains(member)) << member;
    }
  }
}

TEST(PermissionCatalog, CoreNamesTheOtherDefaultSetsOnce) {
  const PluginPermissionManifest& core = catalogue().at("core");
  EXPECT_TRUE(core.permissions.empty());
  // The expected members are in their stored order, which is not sorted.
  EXPECT_EQ(core.default_set->members, (Strings{"core:path:default", "core:event:default", "core:window:default",
                                                "core:webview:default", "core:app:default", "core:image:default",
                                                "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalog, MapKeysCompareBytesWithPrefixesFirst) {
  const std::vector<std::pair<std::string, std::string>> ordered{
      {"core", "core:app"},
      {"allow-emit", "allow-emit-to"},
      {"allow-set-icon", "allow-set-icon-as-template"},
      {"allow-set-max-size", "allow-set-maximizable"},
      {"allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"},
      {"a", "\x80"},  // bytes compare as unsigned values
  };
  for (const auto& [first, second] : ordered) {
    // The second key is inserted first, so begin() shows the map order and not the order of
    // insertion.
    std::map<std::string, int> map{{second, 2}, {first, 1}};
    EXPECT_EQ(map.begin()->first, first) << first << " / " << second;
  }
}

// The shell-version command's name is ours; its permissions must land
// fifteenth in each half of the "core:app" map.
TEST(PermissionCatalog, ToolkitVersionCommandSortsWhereTheShellVersionBelongs) {
  const Strings keys = keys_of(catalogue().at("core:app").permissions);
  // 16 commands in "core:app" give 32 keys; index 14 is the fifteenth allow- key and index 30 (16
  // + 14) the fifteenth deny- key.
  ASSERT_EQ(keys.size(), 32U);
  EXPECT_EQ(keys[13], "allow-supports-multiple-windows");
  EXPECT_EQ(keys[14], "allow-toolkit-version");
  EXPECT_EQ(keys[15], "allow-version");
  EXPECT_EQ(keys[30], "deny-toolkit-version");
  // The allow- entry names exactly the toolkit_version_command constant.
  EXPECT_EQ(catalogue().at("core:app").permissions.at("allow-toolkit-version").allowed_commands,
            Strings{std::string{toolkit_version_command}});
  // In the stored order of the default set, this permission is third.
  EXPECT_EQ(catalogue().at("core:app").default_set->members[2], "allow-toolkit-version");
}

// Runs of neighbouring keys that the ordering makes easy to get wrong.
TEST(PermissionCatalog, TellingNeighbours) {
  struct Run {
    std::string group;
    Strings keys;  // consecutive in the map
  };
  const std::vector<Run> runs{
      {"core:app", {"allow-app-hide", "allow-app-show", "allow-bundle-type"}},
      {"core:app", {"allow-register-listener", "allow-remove-data-store", "allow-remove-listener"}},
      {"core:event",
       {"allow-emit", "allow-emit-to", "allow-listen", "allow-unlisten", "deny-emit", "deny-emit-to", "deny-listen",
        "deny-unlisten"}},
      {"core:image", {"allow-from-bytes", "allow-from-path", "allow-new"}},
      {"core:menu", {"allow-is-checked", "allow-is-enabled", "allow-items"}},
      {"core:menu", {"allow-remove", "allow-remove-at"}},
      {"core:menu", {"allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"}},
      {"core:resources", {"allow-close", "deny-close"}},
      {"core:tray", {"allow-get-by-id", "allow-new"}},
      {"core:tray", {"allow-set-icon", "allow-set-icon-as-template", "allow-set-icon-with-as-template"}},
      {"core:tray", {"allow-set-temp-dir-path", "allow-set-title", "allow-set-tooltip"}},
      {"core:webview", {"allow-create-webview", "allow-create-webview-window"}},
      {"core:window", {"allow-activity-name", "allow-available-monitors", "allow-center"}},
      {"core:window", {"deny-toggle-maximize", "deny-unmaximize", "deny-unminimize"}},
      {"core:window", {"allow-set-focus", "allow-set-focusable"}},
      {"core:window", {"allow-set-fullscreen", "allow-set-fullscreen-on-monitor"}},
      {"core:window", {"allow-set-title", "allow-set-title-bar-style"}},
      {"core:window", {"allow-set-size", "allow-set-size-constraints", "allow-set-skip-taskbar"}},
      {"core:window", {"allow-set-max-size", "allow-set-maximizable"}},
      {"core:window", {"allow-set-min-size", "allow-set-minimizable"}},
      {"core:window", {"allow-is-maximizable", "allow-is-maximized"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.group + " " + run.keys.front());
    const Strings keys = keys_of(catalogue().at(run.group).permissions);
    const auto at = std::find(keys.begin(), keys.end(), run.keys.front());
    ASSERT_NE(at, keys.end());
    // Checks that enough keys remain after the first one before a slice of that length is taken.
    ASSERT_LE(run.keys.size(), static_cast<std::size_t>(keys.end() - at));
    EXPECT_EQ(Strings(at, at + static_cast<std::ptrdiff_t>(run.keys.size())), run.keys);
  }

  struct Ends {
    std::string group;
    std::string first;
    std::string last;
  };
  const std::vector<Ends> ends{
      {"core:app", "allow-app-hide", "deny-version"},
      {"core:menu", "allow-append", "deny-text"},
      {"core:path", "allow-basename", "deny-resolve-directory"},
      {"core:webview", "allow-clear-all-browsing-data", "deny-webview-size"},
      {"core:window", "allow-activity-name", "deny-unminimize"},
  };
  for (const Ends& end : ends) {
    const auto& permissions = catalogue().at(end.group).permissions;
    // begin() gives the smallest allow- key and rbegin() the largest deny- key of the group.
    EXPECT_EQ(permissions.begin()->first, end.first) << end.group;
    EXPECT_EQ(permissions.rbegin()->first, end.last) << end.group;
  }
}

TEST(PermissionCatalog, DefaultSetsKeepTheirStoredOrder) {
  // Default members keep their stored order, unlike the permission keys, which the map sorts.
  const std::map<std::string, Strings> expected{
      {"core:app",
       {"allow-version", "allow-name", "allow-toolkit-version", "allow-identifier", "allow-bundle-type",
        "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image", {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
       {"allow-new",
        "allow-append",
        "allow-prepend",
        "allow-insert",
        "allow-remove",
        "allow-remove-at",
        "allow-items",
        "allow-get",
        "allow-popup",
        "allow-create-default",
        "allow-set-as-app-menu",
        "allow-set-as-window-menu",
        "allow-text",
        "allow-set-text",
        "allow-is-enabled",
        "allow-set-enabled",
        "allow-set-accelerator",
        "allow-set-as-windows-menu-for-nsapp",
        "allow-set-as-help-menu-for-nsapp",
        "allow-is-checked",
        "allow-set-checked",
        "allow-set-icon"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname", "allow-extname",
        "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu", "allow-set-tooltip",
        "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path", "allow-set-icon-as-template",
        "allow-set-icon-with-as-template", "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
      {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                       "allow-inner-position",     "allow-outer-position",
                       "allow-inner-size",         "allow-outer-size",
                       "allow-is-fullscreen",      "allow-is-minimized",
                       "allow-is-maximized",       "allow-is-focused",
                       "allow-is-decorated",       "allow-is-resizable",
                       "allow-is-maximizable",     "allow-is-minimizable",
                       "allow-is-closable",        "allow-is-visible",
                       "allow-is-enabled",         "allow-title",
                       "allow-current-monitor",    "allow-primary-monitor",
                       "allow-monitor-from-point", "allow-available-monitors",
                       "allow-cursor-position",    "allow-theme",
                       "allow-is-always-on-top",   "allow-activity-name",
                       "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
  };
  for (const auto& [group, members] : expected) {
    EXPECT_EQ(catalogue().at(group).default_set->members, members) << group;
  }
}

TEST(PermissionCatalog, SharedIdentifiersNameTheCommandOfTheirOwnGroup) {
  for (const std::string group : {"core:image", "core:menu", "core:tray"}) {
    // The key allow-new occurs in three manifests, and in each one it allows only the command
    // "new".
    EXPECT_EQ(catalogue().at(group).permissions.at("allow-new").allowed_commands, Strings{"new"});
  }
  const auto& window = catalogue().at("core:window").permissions;
  EXPECT_EQ(window.at("deny-set-title").denied_commands, Strings{"set_title"});
  EXPECT_TRUE(window.at("deny-set-title").allowed_commands.empty());
  EXPECT_EQ(window.at("allow-set-visible-on-all-workspaces").allowed_commands,
            Strings{"set_visible_on_all_workspaces"});
  // Keys use dashes only, so these mixed underscore forms are absent.
  EXPECT_FALSE(window.contains("allow-set-title-bar_style"));
  EXPECT_FALSE(catalogue().at("core:event").permissions.contains("allow-emit_to"));
}

TEST(AccessAuthority, GrantsNothing) {
  const AccessAuthority authority = build_access_authority();
  // The catalogue holds the ten manifests, while no command or scope is granted.
  EXPECT_EQ(authority.catalogue.size(), 10U);
  EXPECT_TRUE(authority.allowed_commands.empty());
  EXPECT_TRUE(authority.denied_commands.empty());
  EXPECT_TRUE(authority.scopes.command_scopes.empty());
  EXPECT_TRUE(authority.scopes.global_scopes.empty());
  EXPECT_TRUE(authority.scopes.command_scope_caches.empty());
  EXPECT_TRUE(authority.scopes.global_scope_cache.entries.empty());
  EXPECT_FALSE(authority.application_command_check);

  // The authority moves whole into the definition; the moved-to copy keeps
  // the catalogue and a usable lock.
  AccessAuthority moved = build_access_authority();
  AccessAuthority target = std::move(moved);
  EXPECT_EQ(target.catalogue.size(), 10U);
  // try_lock succeeds only if the moved-to lock is unlocked and usable, and the unlock after it
  // releases the lock again.
  EXPECT_TRUE(target.lock.try_lock());
  target.lock.unlock();
}

}  // namespace
}  // namespace ozc
