#pragma once
// The shell's command groups (plug-ins) as the gate sees them, and the store
// that holds them in registration order.

#include <memory>
#include <string_view>
#include <vector>

#include "bridge/page_call.h"

namespace ozc {

class ChannelStore;

// One call handed to a plug-in: the command's name within the plug-in.
struct PluginCall {
  std::string_view webview_label;
  std::string_view command;
  const PageCall& call;
  const CallResponder& respond;
};

class ShellPlugin {
 public:
  virtual ~ShellPlugin() = default;
  virtual std::string_view name() const = 0;
  // Takes the call and answers it through `respond` (now or later), or
  // leaves it untouched and gives false.
  virtual bool take_call(const PluginCall& call) = 0;
};

// A command group known by name whose commands are not built: the empty
// grants refuse every one of them before it could be reached.
class NamedOnlyPlugin final : public ShellPlugin {
 public:
  explicit NamedOnlyPlugin(std::string_view name) : name_(name) {}
  std::string_view name() const override { return name_; }
  bool take_call(const PluginCall&) override { return false; }

 private:
  std::string_view name_;
};

enum class PluginOutcome { Taken, CommandNotFound, PluginNotFound };

// Used only on the main thread (the engine calls the gate from the GTK main
// loop), so it takes no lock.
class PluginStore {
 public:
  explicit PluginStore(std::vector<std::shared_ptr<ShellPlugin>> plugins) : plugins_(std::move(plugins)) {}

  // Offers the call to the first plug-in named `plugin_name`.
  PluginOutcome offer(std::string_view plugin_name, const PluginCall& call);
  std::vector<std::string_view> names() const;

 private:
  std::vector<std::shared_ptr<ShellPlugin>> plugins_;
};

// The shell's own plug-ins in registration order: path, event, window,
// webview, app, resources, image, menu, then the channel plug-in over
// `channels`; the application's plug-ins follow.
std::vector<std::shared_ptr<ShellPlugin>> shell_plugins(std::shared_ptr<ChannelStore> channels,
                                                        const std::vector<std::shared_ptr<ShellPlugin>>& app_plugins);

}  // namespace ozc
