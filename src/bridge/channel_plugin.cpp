/*
 * Keeps per-web-view channel data in a two-level map and serves the plug-in's fetch command from
 * it. The channel number comes from a header, and a hit is removed as it is answered, so each
 * stored item can be fetched once.
 */
#include "bridge/channel_plugin.h"

#include "bridge/page_names.h"

namespace ozc {

void ChannelStore::put(std::string webview_label, std::uint32_t channel, ChannelData data) {
  // A second put for the same label and channel replaces the earlier data.
  data_[std::move(webview_label)].insert_or_assign(channel, std::move(data));
}

std::optional<ChannelData> ChannelStore::take(std::string_view webview_label, std::uint32_t channel) {
  auto webview = data_.find(webview_label);
  if (webview == data_.end()) return std::nullopt;
  auto found = webview->second.find(channel);
  if (found == webview->second.end()) return std::nullopt;
  ChannelData data = std::move(found->second);
  // The label's inner map stays in place even when it becomes empty.
  webview->second.erase(found);
  return data;
}

CallAnswer fetch_channel_data(ChannelStore& store, std::string_view webview_label, const HeaderList& headers) {
  const std::string* value = headers.find(page_names::kChannelIdHeader);
  std::optional<std::uint32_t> channel;
  // A missing, non-printable or non-numeric header, or one beyond 32 bits, all end in the same
  // error.
  if (value && is_printable_header_value(*value)) channel = parse_decimal_u32(*value);
  if (!channel) return CallAnswer::error_text("missing channel id header");

  std::optional<ChannelData> data = store.take(webview_label, *channel);
  if (!data) return CallAnswer::error_text("data not found");
  if (auto* json = std::get_if<ChannelJson>(&*data)) return CallAnswer::json(std::move(json->json_text));
  return CallAnswer::bytes(std::move(std::get<RawBytes>(*data)));
}

std::string_view ChannelPlugin::name() const { return page_names::kChannelPlugin; }

bool ChannelPlugin::take_call(const PluginCall& call) {
  if (call.command != "fetch") return false;
  call.respond(fetch_channel_data(*store_, call.webview_label, call.call.headers), call.call.callback, call.call.error);
  return true;
}

}  // namespace ozc
