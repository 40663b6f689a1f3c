#pragma once
// The gate the fuzz targets call: the shell's plug-ins over empty grants,
// a fixed key, and the wrong-key line swallowed.

#include <memory>
#include <string_view>

#include "bridge/channel_plugin.h"
#include "bridge/ipc_gate.h"
#include "definition/access_authority.h"

namespace ozc::fuzz {

inline constexpr std::string_view kFuzzKey = "fuzz-invoke-key-0000";

struct FuzzGate {
  FuzzGate() {
    gate.invoke_key = std::string(kFuzzKey);
    gate.page_base_address = *Url::parse_opt("http://127.0.0.1:47831/");
    gate.authority = &authority;
    gate.window_label_of = [](std::string_view) { return std::string("main"); };
    gate.plugins = std::make_shared<PluginStore>(shell_plugins(std::make_shared<ChannelStore>(), {}));
    gate.report_line = [](std::string_view) {};
  }
  AccessAuthority authority = build_access_authority();
  IpcGate gate;
};

}  // namespace ozc::fuzz
