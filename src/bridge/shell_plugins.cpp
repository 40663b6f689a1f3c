/*
 * Builds the shell's plug-in list and routes calls through it. shell_plugins() puts the eight core
 * groups first as named-only plug-ins, then the channel plug-in, then the application's plug-ins.
 * PluginStore::offer hands a call to the first plug-in whose name matches.
 */
#include "bridge/shell_plugins.h"

#include <array>

#include "bridge/channel_plugin.h"

namespace ozc {

namespace {

// The shell's core command groups, in the order the shell registers them.
constexpr std::array<std::string_view, 8> kCoreGroups = {"path", "event",     "window", "webview",
                                                         "app",  "resources", "image",  "menu"};

}  // namespace

PluginOutcome PluginStore::offer(std::string_view plugin_name, const PluginCall& call) {
  for (const auto& plugin : plugins_) {
    if (plugin->name() != plugin_name) continue;
    // Only the first plug-in with this name is asked. A later plug-in with the same name never
    // sees the call, and a refusal is reported as a missing command instead of trying further.
    return plugin->take_call(call) ? PluginOutcome::Taken : PluginOutcome::CommandNotFound;
  }
  return PluginOutcome::PluginNotFound;
}

std::vector<std::string_view> PluginStore::names() const {
  std::vector<std::string_view> names;
  names.reserve(plugins_.size());
  for (const auto& plugin : plugins_) names.push_back(plugin->name());
  return names;
}

std::vector<std::shared_ptr<ShellPlugin>> shell_plugins(std::shared_ptr<ChannelStore> channels,
                                                        const std::vector<std::shared_ptr<ShellPlugin>>& app_plugins) {
  std::vector<std::shared_ptr<ShellPlugin>> plugins;
  plugins.reserve(kCoreGroups.size() + 1 + app_plugins.size());
  for (std::string_view group : kCoreGroups) plugins.push_back(std::make_shared<NamedOnlyPlugin>(group));
  plugins.push_back(std::make_shared<ChannelPlugin>(std::move(channels)));
  plugins.insert(plugins.end(), app_plugins.begin(), app_plugins.end());
  return plugins;
}

}  // namespace ozc
