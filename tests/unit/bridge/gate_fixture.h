/*
 * Builds an IpcGate ready for unit tests, plus small helpers for reading what it sends back.
 * GateFixture puts the test key, the console page address, a window-label lookup and the shell's
 * plug-ins into its gate. It points the gate at its own AccessAuthority, so tests can edit grants
 * after construction. Report lines and call answers collect in member vectors, and tests inspect
 * them after each dispatch. RecordingResponder does the same at the scheme level: it stores
 * responses and counts withheld and abandoned requests rather than sending anything.
 */
#pragma once
// A gate as the shell sets it up for the test console: empty grants, the
// shell's plug-ins, and the wrong-key line kept instead of printed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/channel_plugin.h"
#include "bridge/ipc_gate.h"
#include "bridge/ipc_scheme.h"
#include "definition/access_authority.h"

namespace ozc::testing {

// Fixture gates expect exactly this text, and the call builders in the tests send it unless a case
// replaces it.
inline constexpr std::string_view kTestKey = "x4#Zq.8w!R2}mN0&bV]k";
// The console and foreign origins differ only in port, so swapping one for the other turns a call
// from local into remote.
inline constexpr std::string_view kConsoleOrigin = "http://127.0.0.1:47831";
inline constexpr std::string_view kForeignOrigin = "http://127.0.0.1:47832";

// One answer captured by recorder(), with the callback and error ids the gate passed alongside it.
struct AnsweredCall {
  CallAnswer answer;
  std::uint32_t callback;
  std::uint32_t error;
};

class GateFixture {
 public:
  GateFixture() {
    gate.invoke_key = std::string(kTestKey);
    // Calls whose origin matches this address's scheme, host and port count as local.
    gate.page_base_address = *Url::parse_opt("http://127.0.0.1:47831/");
    // A raw pointer to the fixture's own authority, so grants added later in a test are seen by
    // the gate.
    gate.authority = &authority;
    // Every web view resolves to the label main, matching the label the tests pass to dispatch.
    gate.window_label_of = [](std::string_view) { return std::string("main"); };
    // The channel plug-in shares the fixture's channel store, so data a test puts there is what
    // fetch calls read back.
    gate.plugins = std::make_shared<PluginStore>(shell_plugins(channels, {}));
    gate.report_line = [this](std::string_view line) { report_lines.emplace_back(line); };
  }
  // Copying is deleted because the gate's lambdas and authority pointer refer to this object, and
  // a copy would keep writing into the original.
  GateFixture(const GateFixture&) = delete;
  GateFixture& operator=(const GateFixture&) = delete;

  // Tests check answers.size() after a dispatch to tell whether the gate answered at all.
  CallResponder recorder() {
    return [this](CallAnswer answer, std::uint32_t callback, std::uint32_t error) {
      answers.push_back({std::move(answer), callback, error});
    };
  }

  AccessAuthority authority = build_access_authority();
  std::shared_ptr<ChannelStore> channels = std::make_shared<ChannelStore>();
  IpcGate gate;
  std::vector<std::string> report_lines;
  std::vector<AnsweredCall> answers;
};

// The text of an error answer whose value is a JSON string; empty otherwise.
inline std::string error_text(const CallAnswer& answer) {
  const auto* error = std::get_if<CallAnswer::Error>(&answer.outcome);
  // A success answer or a non-string error value both give an empty string, so a text comparison
  // fails instead of throwing.
  return error && error->value.is_string() ? error->value.get<std::string>() : std::string();
}

// Tests use the counts to tell an answered request from a withheld or abandoned one.
class RecordingResponder : public SchemeResponder {
 public:
  void respond(SchemeResponse response) override { responses.push_back(std::move(response)); }
  void withhold() override { ++withheld; }
  void abandon() override { ++abandoned; }
  std::vector<SchemeResponse> responses;
  int withheld = 0;
  int abandoned = 0;
};

// Copies the body bytes into a string for comparison with expected text.
inline std::string body_text(const SchemeResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

}  // namespace ozc::testing
