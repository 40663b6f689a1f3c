// The channel plug-in's fetch command.

#include "bridge/channel_plugin.h"

#include <gtest/gtest.h>

#include "bridge/page_names.h"
#include "unit/bridge/gate_fixture.h"

namespace ozc {
namespace {

using testing::error_text;

// A header list that holds only the channel id header with the given value.
HeaderList channel_header(std::string value) { return {{std::string(page_names::kChannelIdHeader), std::move(value)}}; }

TEST(FetchChannelDataTest, ChannelIdHeaderMustBeADecimalU32) {
  // A decimal u32 with at most one leading '+' is parsed and then misses the empty store ("data
  // not found"). Anything else gives "missing channel id header", including a value past
  // 4294967295, a space, a control byte or no header at all.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {"12", "data not found"},
      {"+12", "data not found"},
      {"0", "data not found"},
      {"4294967295", "data not found"},
      {"", "missing channel id header"},
      {"+", "missing channel id header"},
      {"++12", "missing channel id header"},
      {"-1", "missing channel id header"},
      {"abc", "missing channel id header"},
      {" 12", "missing channel id header"},
      {"4294967296", "missing channel id header"},
      {"99999999999999999999999", "missing channel id header"},
      {"12\x01", "missing channel id header"},
      {std::nullopt, "missing channel id header"},
  };
  ChannelStore store;
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.value_or("(no header)"));
    // The no-header case sends a header of another name carrying a valid number, so only the name
    // can make it fail.
    HeaderList headers = value ? channel_header(*value) : HeaderList{{"Other", "12"}};
    EXPECT_EQ(error_text(fetch_channel_data(store, "main", headers)), expected);
  }
  // The header name is matched without regard to case.
  EXPECT_EQ(error_text(fetch_channel_data(store, "main", {{"ozc-channel-id", "1"}})), "data not found");
}

TEST(FetchChannelDataTest, StoredDataIsAnsweredOncePerWebViewAndChannel) {
  ChannelStore store;
  store.put("main", 12, ChannelJson{"[1,2]"});
  store.put("main", 13, RawBytes{0, 255});
  store.put("other", 12, ChannelJson{"\"other\""});

  // Data is found only by the pair of web view name and channel id: a right id under an unknown
  // view still misses.
  EXPECT_EQ(error_text(fetch_channel_data(store, "main", channel_header("14"))), "data not found");
  EXPECT_EQ(error_text(fetch_channel_data(store, "absent", channel_header("12"))), "data not found");

  // "+12" finds the data stored under 12.
  CallAnswer json = fetch_channel_data(store, "main", channel_header("+12"));
  ASSERT_TRUE(std::holds_alternative<CallAnswer::JsonSuccess>(json.outcome));
  EXPECT_EQ(std::get<CallAnswer::JsonSuccess>(json.outcome).json_text, "[1,2]");
  // The first fetch removes the entry, so a second fetch of the same id misses.
  EXPECT_EQ(error_text(fetch_channel_data(store, "main", channel_header("12"))), "data not found");

  CallAnswer bytes = fetch_channel_data(store, "main", channel_header("13"));
  ASSERT_TRUE(std::holds_alternative<CallAnswer::BytesSuccess>(bytes.outcome));
  EXPECT_EQ(std::get<CallAnswer::BytesSuccess>(bytes.outcome).bytes, (RawBytes{0, 255}));

  // The same id under another web view is a separate entry and is still there.
  CallAnswer other = fetch_channel_data(store, "other", channel_header("12"));
  ASSERT_TRUE(std::holds_alternative<CallAnswer::JsonSuccess>(other.outcome));
}

TEST(ChannelPluginTest, TakesOnlyFetch) {
  auto store = std::make_shared<ChannelStore>();
  ChannelPlugin plugin(store);
  EXPECT_EQ(plugin.name(), page_names::kChannelPlugin);
  PageCall call;
  call.callback = 5;
  call.error = 6;
  std::vector<std::pair<std::string, std::uint32_t>> answers;
  CallResponder respond = [&](const CallAnswer& answer, std::uint32_t callback, std::uint32_t error) {
    // Records the id the answer would go to: the error id for an error, the callback id otherwise.
    answers.emplace_back(error_text(answer), answer.is_error() ? error : callback);
  };
  // The command name must match exactly, so "Fetch" and "" are refused and the responder is never
  // called.
  EXPECT_FALSE(plugin.take_call({"main", "Fetch", call, respond}));
  EXPECT_FALSE(plugin.take_call({"main", "", call, respond}));
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(plugin.take_call({"main", "fetch", call, respond}));
  ASSERT_EQ(answers.size(), 1u);
  // An accepted call without the header is still answered, through the error id 6.
  EXPECT_EQ(answers[0], (std::pair<std::string, std::uint32_t>{"missing channel id header", 6}));
}

}  // namespace
}  // namespace ozc
