// The Url API as the rest of the program uses it; the parsing rules themselves
// are covered by url_conformance_test.

#include "support/url.h"

#include <gtest/gtest.h>

#include <string>

namespace ozc {
namespace {

// Parse failure is recorded as a non-fatal failure naming the text, and a default-constructed Url
// comes back so the test keeps running; the checks that follow then fail on that empty Url instead
// of aborting on value().
Url must_parse(std::string_view text, const Url* base = nullptr) {
  auto url = Url::parse_opt(text, base);
  EXPECT_TRUE(url.has_value()) << text;
  return url.value_or(Url{});
}

TEST(Url, ConsoleAddressParts) {
  const Url url = must_parse("https://console.ostrel.example/");
  EXPECT_EQ(url.href(), "https://console.ostrel.example/");
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_EQ(url.protocol(), "https:");
  EXPECT_EQ(url.host(), std::optional<std::string>("console.ostrel.example"));
  EXPECT_EQ(url.port(), std::nullopt);
  EXPECT_EQ(url.pathname(), "/");
  EXPECT_FALSE(url.query().has_value());
  EXPECT_FALSE(url.fragment().has_value());
  EXPECT_TRUE(url.is_special());
  // The origin is scheme, "://" and host with no path and no trailing slash; here the port is
  // absent because 443 is the default of https.
  EXPECT_EQ(url.origin(), "https://console.ostrel.example");
}

// A default port leaves no trace: port() is empty and href drops ":80", while any other port stays
// in port(), port_text(), host_and_port() and origin().
TEST(Url, PortsDefaultDroppedOtherKept) {
  EXPECT_EQ(must_parse("https://h:443/").port(), std::nullopt);
  EXPECT_EQ(must_parse("http://h:80/").href(), "http://h/");
  const Url url = must_parse("http://127.0.0.1:47831/");
  EXPECT_EQ(url.port(), std::optional<uint16_t>(47831));
  EXPECT_EQ(url.port_text(), "47831");
  EXPECT_EQ(url.host_and_port(), "127.0.0.1:47831");
  EXPECT_EQ(url.origin(), "http://127.0.0.1:47831");
  // 443 is only the default of https and wss.
  EXPECT_EQ(must_parse("http://h:443/").port(), std::optional<uint16_t>(443));
}

// For a non-special scheme the path keeps its percent escapes as written ("%3A" is not decoded),
// and the origin is the text "null", an opaque origin.
TEST(Url, CustomSchemesAreNonSpecial) {
  const Url ipc = must_parse("ipc://localhost/plugin%3Awebview%7Cprint");
  EXPECT_FALSE(ipc.is_special());
  EXPECT_EQ(ipc.host(), std::optional<std::string>("localhost"));
  EXPECT_EQ(ipc.pathname(), "/plugin%3Awebview%7Cprint");
  EXPECT_EQ(ipc.origin(), "null");

  // With no "//" after "mailto:" the path is opaque: there is no host, pathname runs up to "?",
  // and query() holds what follows without the "?".
  const Url opaque = must_parse("mailto:someone@example.com?subject=hi");
  EXPECT_TRUE(opaque.has_opaque_path());
  EXPECT_FALSE(opaque.host().has_value());
  EXPECT_EQ(opaque.pathname(), "someone@example.com");
  EXPECT_EQ(opaque.query(), std::optional<std::string>("subject=hi"));
}

// query() and fragment() are optionals without the leading "?" or "#"; search() and hash() give ""
// whether the part is empty or absent, so only the optionals and href, which keeps "?#", tell the
// two apart.
TEST(Url, EmptyQueryAndFragmentAreKeptApartFromAbsentOnes) {
  const Url url = must_parse("https://h/p?#");
  EXPECT_EQ(url.query(), std::optional<std::string>(""));
  EXPECT_EQ(url.fragment(), std::optional<std::string>(""));
  EXPECT_EQ(url.search(), "");
  EXPECT_EQ(url.hash(), "");
  EXPECT_EQ(url.href(), "https://h/p?#");
}

// The base's query and fragment are dropped by every case but "#top", which keeps query "x" and
// swaps only the fragment; "index.html" replaces the last path segment, "//" keeps the base
// scheme, and another scheme ignores the base.
TEST(Url, RelativeResolution) {
  const Url base = must_parse("https://console.ostrel.example/app/index.html?x#y");
  const struct {
    const char* input;
    const char* href;
  } cases[] = {
      {"index.html", "https://console.ostrel.example/app/index.html"},
      {"../settings", "https://console.ostrel.example/settings"},
      {"/", "https://console.ostrel.example/"},
      {"?q=1", "https://console.ostrel.example/app/index.html?q=1"},
      {"#top", "https://console.ostrel.example/app/index.html?x#top"},
      {"//other.example/a", "https://other.example/a"},
      {"myapp://x/y", "myapp://x/y"},
  };
  for (const auto& c : cases) EXPECT_EQ(must_parse(c.input, &base).href(), c.href) << c.input;
}

// Each input must fail both ways: parse gives a UrlError with a non-empty reason and parse_opt
// gives nullopt. The cases are a relative input with no base, a relative input against an
// opaque-path base, a special URL with an empty host, a port above 65535, a non-digit port, an
// unclosed IPv6 bracket, a space in a host and an IPv4 part above 255.
TEST(Url, FailuresAreValuesWithAReason) {
  const Url opaque_base = must_parse("mailto:x");
  const struct {
    const char* input;
    const Url* base;
  } cases[] = {
      {"", nullptr},
      {"index.html", nullptr},
      {"relative", &opaque_base},
      {"https://", nullptr},
      {"https://h:65536/", nullptr},
      {"https://h:8o/", nullptr},
      {"http://[::1/", nullptr},
      {"http://a b/", nullptr},
      {"http://999.1.1.1/", nullptr},
  };
  for (const auto& c : cases) {
    const auto result = Url::parse(c.input, c.base);
    ASSERT_TRUE(std::holds_alternative<UrlError>(result)) << c.input;
    EXPECT_FALSE(std::get<UrlError>(result).reason.empty()) << c.input;
    EXPECT_FALSE(Url::parse_opt(c.input, c.base).has_value()) << c.input;
  }
}

// "^" in a path is encoded for every scheme; a space that ends an opaque path
// before "?" or "#" is encoded, so that the href parses back to the same path.
TEST(Url, PathEncodingRules) {
  const Url base = must_parse("https://h/dir/");
  // The expected values show tabs are removed before parsing, so "opaque \t ?hi" becomes "opaque
  // ?hi" and gives the same result as the first such case. Trailing spaces with nothing after them
  // are dropped.
  const struct {
    const char* input;
    const char* href;
    const char* pathname;
  } cases[] = {
      {"https://h/a^b", "https://h/a%5Eb", "/a%5Eb"},
      {"foo://h/a^b", "foo://h/a%5Eb", "/a%5Eb"},
      {"file:///a^b", "file:///a%5Eb", "/a%5Eb"},
      {"^x", "https://h/dir/%5Ex", "/dir/%5Ex"},
      {"https://h/?a^b#c^d", "https://h/?a^b#c^d", "/"},
      {"mailto:a^b", "mailto:a^b", "a^b"},
      {"non-special:opaque  ?hi", "non-special:opaque %20?hi", "opaque %20"},
      {"non-special:opaque  #hi", "non-special:opaque %20#hi", "opaque %20"},
      {"non-special:opaque \t ?hi", "non-special:opaque %20?hi", "opaque %20"},
      {"non-special:opaque ? hi #f ", "non-special:opaque%20?%20hi%20#f", "opaque%20"},
      {"non-special:opaque  x?hi", "non-special:opaque  x?hi", "opaque  x"},
      {"non-special:opaque   ", "non-special:opaque", "opaque"},
  };
  // The last check parses href again without a base and requires the same href, so an encoded
  // trailing space survives a round trip.
  for (const auto& c : cases) {
    const Url url = must_parse(c.input, &base);
    EXPECT_EQ(url.href(), c.href) << c.input;
    EXPECT_EQ(url.pathname(), c.pathname) << c.input;
    EXPECT_EQ(must_parse(url.href()).href(), url.href()) << c.input;
  }
}

// Origins are compared as parsed: ":443" equals no port for https, the host is lower-cased, and a
// blob: URL takes the origin of the URL inside it; data: has an opaque origin.
TEST(Url, SameOrigin) {
  const Url console = must_parse("https://console.ostrel.example/");
  const struct {
    const char* other;
    bool same;
  } cases[] = {
      {"https://console.ostrel.example:443/some/page?q", true},
      {"https://CONSOLE.ostrel.example/", true},
      {"blob:https://console.ostrel.example/uuid", true},
      {"http://console.ostrel.example/", false},
      {"https://console.ostrel.example:8443/", false},
      {"https://other.example/", false},
      {"data:text/html,hi", false},
  };
  for (const auto& c : cases) EXPECT_EQ(console.same_origin(must_parse(c.other)), c.same) << c.other;
  // Opaque origins never match, not even themselves.
  const Url custom = must_parse("myapp://localhost/");
  EXPECT_FALSE(custom.same_origin(custom));
}

// A "%" without two hex digits stays as literal text while later escapes still decode ("%zz%41"
// gives "%zzA"). The decoded bytes are then read as UTF-8 with one U+FFFD per error, so "%E2%82"
// gives one and "%C0%AF" gives two. Raw invalid bytes get the same treatment.
TEST(Url, PercentDecodeUtf8Lossy) {
  const struct {
    std::string input;
    std::string decoded;
  } cases[] = {
      {"plugin%3Awebview%7Cprint", "plugin:webview|print"},
      {"caf%C3%A9", "caf\xC3\xA9"},
      {"%", "%"},
      {"%4", "%4"},
      {"%zz%41", "%zzA"},
      {"%00", std::string(1, '\0')},
      {"%FF", "\xEF\xBF\xBD"},
      {"%E2%82", "\xEF\xBF\xBD"},                             // cut short
      {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"raw\xFFtext", "raw\xEF\xBF\xBDtext"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode_utf8_lossy(c.input), c.decoded) << c.input;
}

// File is special but has no default port, and the lookup is exact-case.
TEST(Url, DefaultPort) {
  EXPECT_EQ(default_port("http"), std::optional<uint16_t>(80));
  EXPECT_EQ(default_port("https"), std::optional<uint16_t>(443));
  EXPECT_EQ(default_port("ws"), std::optional<uint16_t>(80));
  EXPECT_EQ(default_port("wss"), std::optional<uint16_t>(443));
  EXPECT_EQ(default_port("ftp"), std::optional<uint16_t>(21));
  EXPECT_EQ(default_port("file"), std::nullopt);
  EXPECT_EQ(default_port("ipc"), std::nullopt);
  EXPECT_EQ(default_port("HTTP"), std::nullopt);  // schemes arrive lower-cased
}

}  // namespace
}  // namespace ozc
