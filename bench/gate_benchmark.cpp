// The cost of the gate: a typical call read from its scheme request (or its
// posted message) and dispatched to its refusal; and how the reading of a
// long JSON text grows with its length.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bridge/channel_plugin.h"
#include "bridge/ipc_scheme.h"
#include "bridge/json_reader.h"
#include "bridge/page_message.h"
#include "bridge/page_names.h"
#include "definition/access_authority.h"

namespace {

constexpr std::string_view kKey = "x4#Zq.8w!R2}mN0&bV]k";

struct BenchGate {
  BenchGate() {
    gate.invoke_key = std::string(kKey);
    gate.page_base_address = *ozc::Url::parse_opt("https://console.ostrel.example/");
    gate.authority = &authority;
    gate.window_label_of = [](std::string_view) { return std::string("main"); };
    gate.plugins = std::make_shared<ozc::PluginStore>(ozc::shell_plugins(std::make_shared<ozc::ChannelStore>(), {}));
  }
  ozc::AccessAuthority authority = ozc::build_access_authority();
  ozc::IpcGate gate;
};

class DiscardingResponder : public ozc::SchemeResponder {
 public:
  void respond(ozc::SchemeResponse response) override { benchmark::DoNotOptimize(response.body.data()); }
};

// What the bridge sends for `window.print()` from the console's own page.
ozc::SchemeRequest typical_request() {
  using namespace ozc::page_names;
  ozc::SchemeRequest request;
  request.method = "POST";
  request.url = "ipc://localhost/plugin%3Awebview%7Cprint";
  request.headers = {{"Content-Type", "application/json"},
                     {"Origin", "https://console.ostrel.example"},
                     {"Referer", "https://console.ostrel.example/settings"},
                     {"Accept", "*/*"},
                     {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)"},
                     {std::string(kCallbackHeader), "3141592653"},
                     {std::string(kErrorHeader), "2718281828"},
                     {std::string(kInvokeKeyHeader), std::string(kKey)}};
  const std::string body = R"({"options":{"silent":false}})";
  request.read_body = ozc::body_of(body);
  return request;
}

void BM_SchemeRequestToRefusal(benchmark::State& state) {
  BenchGate bench;
  const ozc::SchemeRequest request = typical_request();
  auto responder = std::make_shared<DiscardingResponder>();
  for (auto _ : state) ozc::handle_ipc_scheme_request(bench.gate, "main", request, responder);
}
BENCHMARK(BM_SchemeRequestToRefusal);

void BM_PostedMessageToRefusal(benchmark::State& state) {
  BenchGate bench;
  const std::string message =
      R"({"cmd":"plugin:webview|print","callback":3141592653,"error":2718281828,)"
      R"("payload":{"options":{"silent":false}},"options":{"customProtocolIpcBlocked":true},")" +
      std::string(ozc::page_names::kInvokeKeyField) + R"(":")" + std::string(kKey) + R"("})";
  for (auto _ : state)
    ozc::handle_ipc_post_message(bench.gate, "main", message, "https://console.ostrel.example/settings",
                                 [](const std::string& script) { benchmark::DoNotOptimize(script.data()); });
}
BENCHMARK(BM_PostedMessageToRefusal);

// `[{},{},...]` with n objects, the shape that made the reader quadratic.
std::string array_of_empty_objects(std::int64_t objects) {
  std::string text = "[";
  for (std::int64_t i = 0; i < objects; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]";
}

void count_objects_read(benchmark::State& state, const std::string& text) {
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Three sizes a hundredfold apart, and the fitted growth over them.
void over_object_counts(benchmark::internal::Benchmark* sizes) {
  sizes->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// A keyless message on the channel is read whole before anything else is checked.
void BM_PageMessageOfObjects(benchmark::State& state) {
  const std::string text = array_of_empty_objects(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ozc::parse_page_message(text));
  count_objects_read(state, text);
}
BENCHMARK(BM_PageMessageOfObjects)->Apply(over_object_counts);

// A JSON body on the scheme, read without a watch.
void BM_JsonBodyOfObjects(benchmark::State& state) {
  const std::string text = array_of_empty_objects(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ozc::read_json(text));
  count_objects_read(state, text);
}
BENCHMARK(BM_JsonBodyOfObjects)->Apply(over_object_counts);

}  // namespace
