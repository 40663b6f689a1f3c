#pragma once
// Names that pages see. Each is written once here and put into every page
// script from here (see page_script_names()), so the scripts and the shell's
// checks can never disagree.

#include <string_view>
#include <utility>
#include <vector>

namespace ozc::page_names {

// The shell's object on `window` that the page scripts fill.
inline constexpr std::string_view kPageObject = "__OZC_INTERNALS__";
// Read-only marker on `window` telling that the shell's scripts are present.
inline constexpr std::string_view kMarker = "__OZC_IPC_MARKER__";
// Field of a posted message that carries the invoke key.
inline constexpr std::string_view kInvokeKeyField = "__OZC_INVOKE_KEY__";
// Member that lets a page value turn itself into a call payload.
inline constexpr std::string_view kSerializeHook = "__OZC_TO_IPC_KEY__";
// Request and answer headers of the "ipc" scheme.
inline constexpr std::string_view kInvokeKeyHeader = "Ozc-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Ozc-Callback";
inline constexpr std::string_view kErrorHeader = "Ozc-Error";
inline constexpr std::string_view kResponseStatusHeader = "Ozc-Response";
inline constexpr std::string_view kChannelIdHeader = "Ozc-Channel-Id";
// Prefix word of the header-value failure texts ("Ozc callback header value must be ...").
inline constexpr std::string_view kHeaderFailurePrefix = "Ozc";
// The channel plug-in (17 characters) and its fetch command (30 characters).
inline constexpr std::string_view kChannelPlugin = "ozc-page-channels";
inline constexpr std::string_view kChannelFetchCommand = "plugin:ozc-page-channels|fetch";
// The operating system's name as the bridge and the core script tell it to
// pages; both must agree, so file addresses take one form.
inline constexpr std::string_view kOsName = "macos";
// The scheme on which the shell would serve compiled-in page files.
inline constexpr std::string_view kAppAssetScheme = "ozc";
// The "ipc" scheme and the script-message handler share this name.
inline constexpr std::string_view kIpcScheme = "ipc";
// Attribute that marks an element as a window drag region.
inline constexpr std::string_view kDragRegionAttribute = "data-ozc-drag-region";
// The event plug-in's object on `window`.
inline constexpr std::string_view kEventPluginObject = "__OZC_EVENT_PLUGIN_INTERNALS__";
// The page object's read-only member holding the call pattern.
inline constexpr std::string_view kPatternProperty = "__OZC_PATTERN__";
// Fixed names of the event-initialisation script.
inline constexpr std::string_view kListenersFunction = "__internal_unstable_listeners_function_id__";
inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";

static_assert(kChannelPlugin.size() == 17);
static_assert(kChannelFetchCommand.size() == 30);

// Placeholders ("__NAME_page_object__" ...) that page-script sources use for
// the names above, with their values; filled in when a script is made.
inline std::vector<std::pair<std::string_view, std::string_view>> page_script_names() {
  return {
      {"__NAME_page_object__", kPageObject},
      {"__NAME_marker__", kMarker},
      {"__NAME_invoke_key_field__", kInvokeKeyField},
      {"__NAME_serialize_hook__", kSerializeHook},
      {"__NAME_invoke_key_header__", kInvokeKeyHeader},
      {"__NAME_callback_header__", kCallbackHeader},
      {"__NAME_error_header__", kErrorHeader},
      {"__NAME_response_status_header__", kResponseStatusHeader},
      {"__NAME_channel_id_header__", kChannelIdHeader},
      {"__NAME_app_asset_scheme__", kAppAssetScheme},
      {"__NAME_drag_region_attribute__", kDragRegionAttribute},
      {"__NAME_event_plugin_object__", kEventPluginObject},
      {"__NAME_pattern_property__", kPatternProperty},
      {"__NAME_listeners_function__", kListenersFunction},
      {"__NAME_listeners_object__", kListenersObject},
  };
}

}  // namespace ozc::page_names
