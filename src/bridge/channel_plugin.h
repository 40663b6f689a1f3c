#pragma once
// The channel plug-in: the page bridge fetches data that a channel left for
// it, per web view and channel number. No command of this program opens a
// channel, so the store stays empty and every fetch finds nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/shell_plugins.h"

namespace ozc {

struct ChannelJson {
  std::string json_text;
};
using ChannelData = std::variant<ChannelJson, RawBytes>;

// Used only on the main thread, as the plug-in store is, so it takes no lock.
class ChannelStore {
 public:
  void put(std::string webview_label, std::uint32_t channel, ChannelData data);
  // Removes and gives the data stored for that web view and channel.
  std::optional<ChannelData> take(std::string_view webview_label, std::uint32_t channel);

 private:
  std::map<std::string, std::map<std::uint32_t, ChannelData>, std::less<>> data_;
};

// The "fetch" command: the channel number from the channel-id header, the
// data answered as a success, or the error texts of a bad header or no data.
CallAnswer fetch_channel_data(ChannelStore& store, std::string_view webview_label, const HeaderList& headers);

class ChannelPlugin final : public ShellPlugin {
 public:
  explicit ChannelPlugin(std::shared_ptr<ChannelStore> store) : store_(std::move(store)) {}
  std::string_view name() const override;
  bool take_call(const PluginCall& call) override;

 private:
  std::shared_ptr<ChannelStore> store_;
};

}  // namespace ozc
