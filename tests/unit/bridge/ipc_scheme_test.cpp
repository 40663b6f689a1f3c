// Requests on the "ipc" scheme, read and answered below the engine.

#include "bridge/ipc_scheme.h"

#include <gtest/gtest.h>

#include "bridge/page_names.h"
#include "bridge/withheld_requests.h"
#include "support/ascii.h"
#include "unit/bridge/gate_fixture.h"

namespace ozc {
namespace {

using testing::body_text;
using testing::GateFixture;
using testing::kConsoleOrigin;
using testing::kForeignOrigin;
using testing::kTestKey;
using testing::RecordingResponder;

// Builds a request that passes every header check: POST, JSON content type, the fixture's key, the
// given origin, callback 11, error 22 and an empty JSON object body. Tests change one part at a
// time from here.
SchemeRequest valid_request(std::string_view path = "do_something", std::string_view origin = kConsoleOrigin) {
  SchemeRequest request;
  request.method = "POST";
  request.url = "ipc://localhost/" + std::string(path);
  request.headers = {{"Content-Type", "application/json"},
                     {std::string(page_names::kInvokeKeyHeader), std::string(kTestKey)},
                     {"Origin", std::string(origin)},
                     {std::string(page_names::kCallbackHeader), "11"},
                     {std::string(page_names::kErrorHeader), "22"}};
  request.read_body = body_of("{}");
  return request;
}

// Rebuilds the list without every entry whose name matches ignoring ASCII case, so duplicates and
// copies in other cases all go.
void remove_header(SchemeRequest& request, std::string_view name) {
  HeaderList kept;
  for (const Header& header : request.headers.entries())
    if (!equals_ignoring_ascii_case(header.name, name)) kept.add(header.name, header.value);
  request.headers = kept;
}

// A body reader that counts how often it is asked; no body: the engine cannot give one.
BodyReader counting_reader(int& reads, const std::optional<std::string>& body) {
  // The body is captured by value and the counter by reference, so the caller's counter must
  // outlive the reader.
  return [&reads, body](std::size_t most) -> std::optional<RawBytes> {
    ++reads;
    if (!body) return std::nullopt;
    // A readable body is served by body_of, so it behaves like the ordinary reader.
    return body_of(*body)(most);
  };
}

// Runs requests through the scheme handler against a fresh GateFixture for each test.
class IpcSchemeTest : public ::testing::Test {
 protected:
  // Handles the request for the web view "main" and gives every answer sent.
  std::vector<SchemeResponse> handle(const SchemeRequest& request, bool webview_present = true) {
    // Each call gets a fresh responder, kept in last_responder so a test can read its withheld
    // count after the answers.
    auto responder = std::make_shared<RecordingResponder>();
    last_responder = responder;
    std::optional<std::string_view> label;
    // With no label the handler acts as if the web view were gone.
    if (webview_present) label = "main";
    handle_ipc_scheme_request(fixture.gate, label, request, responder);
    for (const SchemeResponse& response : responder->responses) {
      // Every response, success or failure, must carry these two CORS headers.
      EXPECT_EQ(*response.headers.find("Access-Control-Allow-Origin"), "*");
      EXPECT_EQ(*response.headers.find("Access-Control-Expose-Headers"), page_names::kResponseStatusHeader);
    }
    return responder->responses;
  }

  // Meant for cases that expect exactly one answer; on zero it returns an empty response, so later
  // checks fail instead of indexing out of range.
  SchemeResponse handle_one(const SchemeRequest& request) {
    auto responses = handle(request);
    EXPECT_EQ(responses.size(), 1u);
    return responses.empty() ? SchemeResponse{} : responses.front();
  }

  GateFixture fixture;
  std::shared_ptr<RecordingResponder> last_responder;
};

TEST_F(IpcSchemeTest, MethodsOtherThanPostAreAnsweredBeforeAnythingIsRead) {
  SchemeRequest options;
  options.method = "OPTIONS";
  // A preflight needs no headers or body; its answer has only three headers, all Access-Control
  // ones.
  SchemeResponse preflight = handle_one(options);
  EXPECT_EQ(preflight.status, 200);
  EXPECT_TRUE(preflight.body.empty());
  EXPECT_EQ(*preflight.headers.find("Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(preflight.headers.entries().size(), 3u);

  // Method names match case-sensitively: lower-case post and an empty method are refused just like
  // GET.
  for (std::string method : {"GET", "PUT", "DELETE", "HEAD", "PATCH", "post", ""}) {
    SCOPED_TRACE(method);
    SchemeRequest request = valid_request();
    request.method = method;
    SchemeResponse response = handle_one(request);
    EXPECT_EQ(response.status, 405);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(body_text(response), "only POST and OPTIONS are allowed");
  }
}

TEST_F(IpcSchemeTest, PostForAWebViewThatIsGoneFails) {
  // Even a fully valid POST fails with a 500 when no web-view label is given.
  auto responses = handle(valid_request(), /*webview_present=*/false);
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].status, 500);
  EXPECT_EQ(body_text(responses[0]), "failed to acquire webview reference");
}

struct HeaderCase {
  std::string name;
  std::function<void(SchemeRequest&)> change;
  std::string expected;
};

TEST_F(IpcSchemeTest, EachUnreadableHeaderFailsWithItsTextAndTheFirstFailureWins) {
  const std::string key(page_names::kInvokeKeyHeader);
  const std::string cb(page_names::kCallbackHeader);
  const std::string err(page_names::kErrorHeader);
  auto set = [](const std::string& name, const std::string& value) {
    return [name, value](SchemeRequest& r) { r.headers.set(name, value); };
  };
  auto drop = [](const std::string& name) { return [name](SchemeRequest& r) { remove_header(r, name); }; };
  // Applies a and then b, so a request can carry two faults at once.
  auto both = [](const std::function<void(SchemeRequest&)>& a, const std::function<void(SchemeRequest&)>& b) {
    return [a, b](SchemeRequest& r) {
      a(r);
      b(r);
    };
  };

  // The paired cases pin the checking order: content type, key, Origin, callback, error, then body
  // type, and the first fault found is the answer. Header values must be printable ASCII, so
  // control, DEL and non-ASCII bytes fail as not a string. Numbers must be digits fitting a u32:
  // 4294967296 is one past the largest.
  const std::vector<HeaderCase> cases = {
      {"unparsable content type", set("Content-Type", "json"), "unknown content type"},
      {"content type with an empty subtype", set("Content-Type", "application/"), "unknown content type"},
      {"missing key", drop(key), "missing " + key + " header"},
      {"key with a control byte", set(key, "abc\x01"), "Ozc invoke key header value must be a string"},
      {"key with a non-ASCII byte", set(key, "ab\xc3\xa9"), "Ozc invoke key header value must be a string"},
      {"missing Origin", drop("Origin"), "missing Origin header"},
      {"Origin with a non-ASCII byte", set("Origin", "http://\xc3\xa9.example"),
       "Origin header value must be a string"},
      {"Origin that is not a URL", set("Origin", "null"), "Origin header is not a valid URL"},
      {"missing callback", drop(cb), "missing " + cb + " header"},
      {"callback with a DEL byte", set(cb, "1\x7f"), "Ozc callback header value must be a string"},
      {"empty callback", set(cb, ""), "Ozc callback header value must be a numeric string"},
      {"negative callback", set(cb, "-1"), "Ozc callback header value must be a numeric string"},
      {"callback above u32", set(cb, "4294967296"), "Ozc callback header value must be a numeric string"},
      {"callback of a lone plus", set(cb, "+"), "Ozc callback header value must be a numeric string"},
      {"missing error", drop(err), "missing " + err + " header"},
      {"error with a newline", set(err, "1\n"), "Ozc error header value must be a string"},
      {"error with letters", set(err, "12a"), "Ozc error header value must be a numeric string"},
      {"text body type", set("Content-Type", "text/plain"), "content type text/plain is not implemented"},
      // Several faults at once: the one read first is reported.
      {"bad type before missing key", both(set("Content-Type", "?"), drop(key)), "unknown content type"},
      {"missing key before missing Origin", both(drop(key), drop("Origin")), "missing " + key + " header"},
      {"bad Origin before bad callback", both(set("Origin", "::"), set(cb, "x")), "Origin header is not a valid URL"},
      {"bad callback before bad error", both(set(cb, "x"), set(err, "y")),
       "Ozc callback header value must be a numeric string"},
      {"bad error before unknown body type", both(set(err, "y"), set("Content-Type", "text/html")),
       "Ozc error header value must be a numeric string"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    SchemeRequest request = valid_request();
    c.change(request);
    SchemeResponse response = handle_one(request);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(body_text(response), c.expected);
  }
  // None of these faults, a missing or unreadable key included, writes a report line.
  EXPECT_TRUE(fixture.report_lines.empty());
}

TEST_F(IpcSchemeTest, CallbackNumbersAcceptOneLeadingPlusAndTheWholeU32Range) {
  SchemeRequest request = valid_request();
  // One leading plus is accepted and leading zeros are read as decimal, so 007 gives 7 and
  // +4294967295 gives the top of the u32 range.
  request.headers.set(std::string(page_names::kCallbackHeader), "+4294967295");
  request.headers.set(std::string(page_names::kErrorHeader), "007");
  // read_page_call gives either a PageCall or a failure text; the kind is checked before the
  // call's fields are read.
  auto call = read_page_call(request);
  ASSERT_TRUE(std::holds_alternative<PageCall>(call)) << std::get<std::string>(call);
  EXPECT_EQ(std::get<PageCall>(call).callback, 4294967295u);
  EXPECT_EQ(std::get<PageCall>(call).error, 7u);
}

TEST_F(IpcSchemeTest, BodyIsReadByContentType) {
  struct Case {
    std::optional<std::string> content_type;
    std::string body;
    std::variant<RawBytes, nlohmann::json, std::string> expected;  // bytes, JSON, or a failure text
  };
  // Type matching ignores case and surrounding spaces. JSON parses the body; octet-stream or a
  // missing type keeps the raw bytes. Any other type, parameters included, fails with the type as
  // the request wrote it.
  const std::vector<Case> cases = {
      {"application/json", R"({"a":[1,2]})", nlohmann::json{{"a", {1, 2}}}},
      {"Application/JSON", "7", nlohmann::json(7)},
      {" application/json ", "null", nlohmann::json(nullptr)},
      {"application/octet-stream", "\x01\x02", RawBytes{1, 2}},
      {std::nullopt, "not json", RawBytes{'n', 'o', 't', ' ', 'j', 's', 'o', 'n'}},
      // An unreadable value counts as missing: raw bytes.
      {"application/json\x01", "{", RawBytes{'{'}},
      // Parameters make another content type, named as the request gave it.
      {"application/json; charset=utf-8", "{}",
       std::string("content type application/json; charset=utf-8 is not implemented")},
      {"text/plain", "hi", std::string("content type text/plain is not implemented")},
      {"multipart/form-data; boundary=\"x y\"", "",
       std::string("content type multipart/form-data; boundary=\"x y\" is not implemented")},
      {"application/x-www-form-urlencoded", "a=b",
       std::string("content type application/x-www-form-urlencoded is not implemented")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type.value_or("(none)"));
    SchemeRequest request = valid_request();
    // The default header is removed first, so each case has at most one Content-Type.
    remove_header(request, "Content-Type");
    if (c.content_type) request.headers.add("Content-Type", *c.content_type);
    request.read_body = body_of(c.body);
    auto call = read_page_call(request);
    // A failure text in the case means read_page_call itself must fail with that text.
    if (auto* failure = std::get_if<std::string>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<std::string>(call));
      EXPECT_EQ(std::get<std::string>(call), *failure);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<PageCall>(call)) << std::get<std::string>(call);
    const CallBody& body = std::get<PageCall>(call).body;
    if (auto* bytes = std::get_if<RawBytes>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<RawBytes>(body));
      EXPECT_EQ(std::get<RawBytes>(body), *bytes);
    } else {
      ASSERT_TRUE(std::holds_alternative<nlohmann::json>(body));
      EXPECT_EQ(std::get<nlohmann::json>(body), std::get<nlohmann::json>(c.expected));
    }
  }
}

TEST_F(IpcSchemeTest, BadJsonFailsWithTheReadersText) {
  // All of these are malformed JSON, including an empty body and an invalid UTF-8 byte inside a
  // string.
  for (std::string body : {"{", "", "[1,]", "{\"a\":1}x", "\"\xff\""}) {
    SCOPED_TRACE(body);
    SchemeRequest request = valid_request();
    request.read_body = body_of(body);
    SchemeResponse response = handle_one(request);
    EXPECT_EQ(response.status, 500);
    EXPECT_TRUE(body_text(response).starts_with("[json.exception.parse_error.101]")) << body_text(response);
  }
  // Nesting deep enough to threaten the stack of later copies is refused.
  SchemeRequest deep = valid_request();
  // A depth of 100000 is refused with its own text rather than a parse error.
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  deep.read_body = body_of(nested);
  EXPECT_EQ(body_text(handle_one(deep)), "recursion limit exceeded");
  // The text after a NUL counts too.
  SchemeRequest nul = valid_request();
  // The length argument keeps the NUL inside the string; without it the body would stop after the
  // braces and parse cleanly.
  nul.read_body = body_of(std::string("{}\0x", 4));
  EXPECT_EQ(body_text(handle_one(nul)), "parse error at line 1, column 3: a NUL character is not allowed in JSON text");
}

// The engine faults on some bodies it is asked for; a caller without the key
// must never make it try, and a body it cannot give is a failure of its own.
TEST_F(IpcSchemeTest, TheBodyIsReadOnlyOnceTheHeadersAndTheKeyHavePassed) {
  const std::string key_header(page_names::kInvokeKeyHeader);
  struct Case {
    std::string name;
    std::function<void(SchemeRequest&)> change;
    std::optional<std::string> body;  // none: unreadable
    int reads;
    std::optional<std::string> answer;  // none: withheld, no answer
  };
  auto set = [](const std::string& name, const std::string& value) {
    return [name, value](SchemeRequest& r) { r.headers.set(name, value); };
  };
  const auto unchanged = [](SchemeRequest&) {};
  // A wrong key reads nothing and withholds, even when the body would fail. A missing key or an
  // unsupported type fails before any read. Only once all headers and the key pass is the body
  // read, exactly once.
  const std::vector<Case> cases = {
      {"wrong key, unreadable body", set(key_header, "Wrong"), std::nullopt, 0, std::nullopt},
      {"wrong key, bad JSON", set(key_header, "Wrong"), "{", 0, std::nullopt},
      {"missing key", [&](SchemeRequest& r) { remove_header(r, key_header); }, std::nullopt, 0,
       "missing " + key_header + " header"},
      {"type that is never read", set("Content-Type", "multipart/form-data; boundary=b"), std::nullopt, 0,
       "content type multipart/form-data; boundary=b is not implemented"},
      {"unreadable JSON body", unchanged, std::nullopt, 1, std::string(kUnreadableBodyText)},
      {"unreadable bytes", set("Content-Type", "application/octet-stream"), std::nullopt, 1,
       std::string(kUnreadableBodyText)},
      {"readable body", unchanged, "{}", 1, "\"Command do_something not found\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int reads = 0;
    SchemeRequest request = valid_request();
    c.change(request);
    // Set after the change, so the counting reader replaces the body reader from valid_request.
    request.read_body = counting_reader(reads, c.body);
    const std::vector<SchemeResponse> responses = handle(request);
    EXPECT_EQ(reads, c.reads);
    // No expected answer means the request was withheld: nothing sent and one withhold recorded.
    if (!c.answer) {
      EXPECT_TRUE(responses.empty());
      EXPECT_EQ(last_responder->withheld, 1);
      continue;
    }
    // An answered request must never also be withheld.
    EXPECT_EQ(last_responder->withheld, 0);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(body_text(responses[0]), *c.answer);
  }
}

// A body is never taken whole: one byte past the limit tells it is too long.
TEST_F(IpcSchemeTest, ABodyOverTheLimitIsRefusedAfterItsFirstBytes) {
  struct Case {
    std::string content_type;
    std::size_t size;
    std::string answer;
  };
  const std::string refused(kBodyTooLargeText);
  // Dispatch answers come as a JSON-encoded string with status 200; a refusal is a 500.
  const std::string dispatched = "\"Command do_something not found\"";
  const std::vector<Case> cases = {
      {"application/octet-stream", kCallBodyLimit, dispatched},
      {"application/octet-stream", kCallBodyLimit + 1, refused},
      {"application/octet-stream", 3 * kCallBodyLimit, refused},
      // Refused before it is parsed: a parse would fail on the cut text.
      {"application/json", kCallBodyLimit + 1, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type + ", " + std::to_string(c.size) + " bytes");
    SchemeRequest request = valid_request();
    request.headers.set("Content-Type", c.content_type);
    std::vector<std::size_t> asked;
    // Returns min(most, size) bytes of '1', so any body above the limit comes back as a full read
    // of limit plus one.
    request.read_body = [&asked, size = c.size](std::size_t most) -> std::optional<RawBytes> {
      asked.push_back(most);
      return RawBytes(std::min(most, size), '1');
    };
    const SchemeResponse response = handle_one(request);
    // A single read of kCallBodyLimit + 1 bytes: getting that many proves the body too long, so
    // even 3 * kCallBodyLimit is never read in full.
    EXPECT_EQ(asked, std::vector<std::size_t>{kCallBodyLimit + 1});
    EXPECT_EQ(response.status, c.answer == refused ? 500 : 200);
    EXPECT_EQ(body_text(response), c.answer);
  }
}

// With a bound of 3, holding a fourth and then a fifth request abandons the first and then the
// second; none is ever answered.
TEST(WithheldRequestsTest, PastTheBoundTheOldestIsAbandonedOneByOne) {
  WithheldRequests withheld(3);
  std::vector<std::shared_ptr<RecordingResponder>> requests;
  for (int i = 0; i < 5; ++i) {
    requests.push_back(std::make_shared<RecordingResponder>());
    withheld.hold(requests.back());
  }
  // Three requests stay held after five were added, so the bound holds.
  EXPECT_EQ(withheld.size(), 3u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i]->abandoned, i < 2 ? 1 : 0);
    EXPECT_TRUE(requests[i]->responses.empty());
  }
}

// What held requests keep must not outlast the page's sending: each is let
// go once its time is up, oldest first.
TEST(WithheldRequestsTest, EachRequestIsLetGoOnceItsHoldTimeIsUp) {
  using std::chrono::milliseconds;
  // A settable clock starting at the epoch lets the test move time by hand.
  std::chrono::steady_clock::time_point now{};
  WithheldRequests withheld(10, milliseconds(1000), [&now] { return now; });
  // release_due returns the wait until the next expiry, or nullopt when nothing is held.
  EXPECT_EQ(withheld.release_due(), std::nullopt);

  auto first = std::make_shared<RecordingResponder>();
  auto second = std::make_shared<RecordingResponder>();
  withheld.hold(first);
  now += milliseconds(400);
  withheld.hold(second);

  struct Step {
    milliseconds at;
    std::optional<std::chrono::steady_clock::duration> next;
    int first_abandoned;
    int second_abandoned;
  };
  // first is held at 0 and second at 400, so they expire at 1000 and 1400. At 999 one millisecond
  // remains; at 1000 first goes, and the next wait is 400. At 1399 one remains, and from 1400
  // nothing is held.
  const std::vector<Step> steps = {
      {milliseconds(999), milliseconds(1), 0, 0},  {milliseconds(1000), milliseconds(400), 1, 0},
      {milliseconds(1399), milliseconds(1), 1, 0}, {milliseconds(1400), std::nullopt, 1, 1},
      {milliseconds(5000), std::nullopt, 1, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    now = std::chrono::steady_clock::time_point{} + step.at;
    EXPECT_EQ(withheld.release_due(), step.next);
    EXPECT_EQ(first->abandoned, step.first_abandoned);
    EXPECT_EQ(second->abandoned, step.second_abandoned);
  }
  // Released requests leave the store and were only abandoned, never answered.
  EXPECT_EQ(withheld.size(), 0u);
  EXPECT_TRUE(first->responses.empty());
  EXPECT_TRUE(second->responses.empty());
}

TEST_F(IpcSchemeTest, CommandIsThePercentDecodedPathWhateverTheHost) {
  // The host is ignored and the path after the first slash is percent-decoded. Query and fragment
  // are dropped, an invalid byte such as %FF becomes U+FFFD, and an empty or missing path gives an
  // empty command.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ipc://localhost/plugin%3Awebview%7Cprint", "plugin:webview|print"},
      {"ipc://localhost/plugin:webview|print", "plugin:webview|print"},
      {"ipc://elsewhere.example/plugin%3Awebview%7Cprint", "plugin:webview|print"},
      {"ipc://localhost/a%2Fb?query#fragment", "a/b"},
      {"ipc://localhost/%FFx", "\xEF\xBF\xBDx"},
      {"ipc://localhost/", ""},
      {"ipc://localhost", ""},
  };
  for (const auto& [url, command] : cases) {
    SCOPED_TRACE(url);
    SchemeRequest request = valid_request();
    request.url = url;
    auto call = read_page_call(request);
    ASSERT_TRUE(std::holds_alternative<PageCall>(call));
    EXPECT_EQ(std::get<PageCall>(call).command, command);
  }
}

TEST_F(IpcSchemeTest, RequestHeadersBecomeTheCallsHeaders) {
  SchemeRequest request = valid_request();
  request.headers.add("X-Extra", "1");
  auto call = read_page_call(request);
  ASSERT_TRUE(std::holds_alternative<PageCall>(call));
  // All request headers, the extra one included, are copied into the call unchanged; the origin
  // becomes a parsed URL whose href gains a trailing slash.
  EXPECT_EQ(std::get<PageCall>(call).headers, request.headers);
  EXPECT_EQ(std::get<PageCall>(call).invoke_key, kTestKey);
  EXPECT_EQ(std::get<PageCall>(call).origin.href(), "http://127.0.0.1:47831/");
}

TEST_F(IpcSchemeTest, AWrongKeyGetsNoAnswerAndOneLineNamingNeitherKey) {
  const std::string wrong = "Wrong-Key-0123456789";
  // Wrong keys include one character too many, one too few and an empty value; each must be
  // withheld with exactly one report line.
  for (const std::string& key :
       {wrong, std::string(kTestKey) + "x", std::string(kTestKey.substr(0, 19)), std::string()}) {
    SCOPED_TRACE(key);
    fixture.report_lines.clear();
    SchemeRequest request = valid_request("plugin:webview|print");
    request.headers.set(std::string(page_names::kInvokeKeyHeader), key);
    EXPECT_TRUE(handle(request).empty());
    EXPECT_EQ(last_responder->withheld, 1);
    ASSERT_EQ(fixture.report_lines.size(), 1u);
    const std::string& line = fixture.report_lines[0];
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find(kTestKey), std::string::npos);
    // An empty key would be found at position 0 of any line, so that check is skipped for it.
    if (!key.empty()) {
      EXPECT_EQ(line.find(key), std::string::npos);
    }
  }
}

// The engine sends the Origin of an international site in its ASCII form; such a
// call meets the access list like any other, whatever IDNA2008 thinks of the name.
TEST_F(IpcSchemeTest, OriginsOfInternationalSitesReachTheAccessList) {
  // The last host label is 78 characters, past the 63 that DNS allows a label, and it must still
  // reach the list.
  const std::vector<std::string> origins = {"https://xn--n3h.net", "https://xn--ls8h.la", "https://xn----0fa.example",
                                            "https://xn--ab---ooa.example",
                                            "https://xn--" + std::string(70, 'a') + "-41f.example"};
  for (const std::string& origin : origins) {
    SCOPED_TRACE(origin);
    SchemeResponse response = handle_one(valid_request("plugin%3Awebview%7Cprint", origin));
    // Reaching the access list shows up as the ACL refusal, sent as a JSON string with status 200.
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(body_text(response), nlohmann::json("Command plugin:webview|print not allowed by ACL").dump());
  }
}

// What a call gets in this system, from the console's own origin and from a foreign one.
TEST_F(IpcSchemeTest, TheAnswerTableOfThisSystem) {
  struct Row {
    std::string path;
    std::string from_console;
    std::string from_foreign;
    std::optional<std::string> channel_id;
  };
  const std::string fetch = "plugin%3Aozc-page-channels%7Cfetch";
  // From the console the plug-in commands are all refused, while do_something skips the lookup and
  // is not found; from the foreign origin everything but fetch is refused. Fetch always passes the
  // ACL: with id 12 but nothing stored it finds no data, and without the header it fails. Another
  // command of the channel plug-in gets no such pass.
  const std::vector<Row> rows = {
      {"plugin%3Awebview%7Cprint", "Command plugin:webview|print not allowed by ACL",
       "Command plugin:webview|print not allowed by ACL", std::nullopt},
      {"plugin%3Awindow%7Cset_title", "Command plugin:window|set_title not allowed by ACL",
       "Command plugin:window|set_title not allowed by ACL", std::nullopt},
      {"plugin%3Awindow", "Command plugin:window not allowed by ACL", "Command plugin:window not allowed by ACL",
       std::nullopt},
      {"plugin%3Anosuch%7Cx", "Command plugin:nosuch|x not allowed by ACL",
       "Command plugin:nosuch|x not allowed by ACL", std::nullopt},
      {"do_something", "Command do_something not found", "Command do_something not allowed by ACL", std::nullopt},
      {fetch, "data not found", "data not found", "12"},
      {fetch, "missing channel id header", "missing channel id header", std::nullopt},
      {"plugin%3Aozc-page-channels%7Cother", "Command plugin:ozc-page-channels|other not allowed by ACL",
       "Command plugin:ozc-page-channels|other not allowed by ACL", "12"},
  };
  for (const Row& row : rows) {
    for (auto [origin, expected] : {std::pair{kConsoleOrigin, row.from_console}, {kForeignOrigin, row.from_foreign}}) {
      SCOPED_TRACE(row.path + " from " + std::string(origin));
      SchemeRequest request = valid_request(row.path, origin);
      if (row.channel_id) request.headers.add(std::string(page_names::kChannelIdHeader), *row.channel_id);
      SchemeResponse response = handle_one(request);
      EXPECT_EQ(response.status, 200);
      // Errors still come back with HTTP status 200; the failure shows in the response status
      // header and the JSON body.
      EXPECT_EQ(*response.headers.find(page_names::kResponseStatusHeader), "error");
      EXPECT_EQ(response.content_type, "application/json");
      EXPECT_EQ(body_text(response), nlohmann::json(expected).dump());
    }
  }
}

}  // namespace
}  // namespace ozc
