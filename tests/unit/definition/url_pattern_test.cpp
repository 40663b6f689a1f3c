#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/url_pattern.h"
#include "support/url.h"

namespace ozc {
namespace {

UrlPattern pattern_of(const std::string& text) {
  auto parsed = UrlPattern::parse(text);
  if (auto* error = std::get_if<UrlPatternError>(&parsed)) {
    ADD_FAILURE() << text << ": " << error->reason;
    return std::get<UrlPattern>(UrlPattern::parse("https://never.invalid/"));
  }
  return std::get<UrlPattern>(std::move(parsed));
}

struct MatchCase {
  std::string pattern;
  std::string address;
  bool matches;
};

TEST(UrlPattern, MatchesAddressesComponentByComponent) {
  const std::vector<MatchCase> cases{
      // Literal text; what the pattern leaves out matches anything.
      {"https://console.example.com/", "https://console.example.com/", true},
      {"https://console.example.com/", "https://console.example.com/?q=1#top", true},
      {"https://console.example.com/", "https://console.example.com/admin", false},
      {"https://console.example.com/", "http://console.example.com/", false},
      {"https://console.example.com/", "https://console.example.com:8443/", false},
      {"https://console.example.com", "https://console.example.com/any/path", true},
      {"https://user\\:secret@console.example.com/", "https://console.example.com/", false},
      {"https://user\\:secret@console.example.com/", "https://user:secret@console.example.com/", true},
      // Unescaped, ":secret" is a group inside the user name, not a password.
      {"https://user:secret@console.example.com/", "https://user:secret@console.example.com/", false},
      // Letter case and default ports follow the parsed address.
      {"HTTPS://Console.Example.COM/", "https://console.example.com/", true},
      {"https://console.example.com:443/", "https://console.example.com/", true},
      {"http://localhost:8080/*", "http://localhost:8080/app", true},
      {"http://localhost:8080/*", "http://localhost:8081/app", false},
      {"http://localhost:*/", "http://localhost:1234/", true},
      // "*" crosses delimiters; ":name" covers one segment, never empty.
      {"https://*.example.com/*", "https://a.b.example.com/x/y", true},
      {"https://*.example.com/*", "https://example.com/x", false},
      {"https://*.example.com/*", "https://a.example.org/x", false},
      {"https://:sub.example.com/", "https://a.example.com/", true},
      {"https://:sub.example.com/", "https://a.b.example.com/", false},
      {"https://example.com/api/:version/*", "https://example.com/api/v2/items", true},
      {"https://example.com/api/:version/*", "https://example.com/api//items", false},
      {"https://example.com/api/:version", "https://example.com/api/v2/items", false},
      {"https://example.com/api/:version", "https://example.com/api/", false},
      {"https://example.com/*.png", "https://example.com/img/a.png", true},
      {"https://example.com/*.png", "https://example.com/img/a.png.txt", false},
      {"*://example.com/*", "wss://example.com/socket", true},
      // After a wildcard "?" is a modifier; escaped, it starts the query.
      {"https://example.com/*\\?tab=:name", "https://example.com/x?tab=users", true},
      {"https://example.com/*\\?tab=:name", "https://example.com/x?tab=", false},
      {"https://example.com/x?tab=:name", "https://example.com/x?tab=users", true},
      {"https://example.com/*#top", "https://example.com/x#top", true},
      {"https://example.com/*#top", "https://example.com/x", false},
      {"https://example.com/a\\*b", "https://example.com/a*b", true},
      {"https://example.com/a\\*b", "https://example.com/axxb", false},
      // Dots and "%2e" that only end or start a segment are ordinary text.
      {"https://example.com/files/*.", "https://example.com/files/x.", true},
      {"https://example.com/files/*%2e", "https://example.com/files/x%2e", true},
      {"https://example.com/files/%2e*", "https://example.com/files/%2ex", true},
      {"http://127.0.0.1:65535/", "http://127.0.0.1:65535/", true},
      {"http://*.0.0.1/", "http://0x7f.0.0.1/", true},
  };
  for (const MatchCase& c : cases) {
    const Url address = *Url::parse_opt(c.address);
    EXPECT_EQ(pattern_of(c.pattern).matches(address), c.matches) << c.pattern << " against " << c.address;
  }
}

TEST(UrlPattern, RefusesWhatItCannotMatchExactly) {
  const std::vector<std::string> refused{
      "",                             // relative, and no base to resolve against
      "/admin/*",                     // relative
      "https://example.com/(\\d+)",   // regular-expression group
      "https://example.com/{a,b}",    // "{...}" group
      "https://example.com/:id?",     // modifier after a group
      "https://example.com/*?",       // modifier after a wildcard
      "https://example.com/**",       // modifier after a wildcard
      "https://example.com/:id/:id",  // one name twice
      "https://example.com/a\\",      // dangling escape
      "https://example.com/a:1",      // ":" without a name
      "https://exämple.com/",         // non-ASCII text
      "https://exa mple.com/",        // text the address parser would rewrite
      "https://example.com/a b",
      "https://example.com/a/../b",  // dot segment
      "https://[::1]/",              // IPv6 literal
      "https://example.com:80a/",    // not a port
      // Never written so by the address parser, which rewrites or refuses them.
      "http://127.1/",       // IPv4 in short form
      "http://0x7f.0.0.1/",  // hexadecimal part
      "http://0177.0.0.1/",  // octal part
      "http://2130706433/",  // one number
      "http://127.0.0.1./",  // trailing dot
      "http://example.1/",   // ends in a number but is no IPv4 address
      "http://256.0.0.1/",
      "https://example.com/a/%2e/b",  // percent-encoded dot segments
      "https://example.com/a/%2E/b", "https://example.com/a/.%2e/b", "https://example.com/a/%2E./b",
      "https://example.com/a/%2e%2E", "https://example.com/*/%2e",
      "https://example.com:65536/",  // port out of range
      "https://example.com:99999/*",
      "https://example.com:0443/",  // leading zero
  };
  for (const std::string& text : refused) {
    EXPECT_TRUE(std::holds_alternative<UrlPatternError>(UrlPattern::parse(text))) << text;
  }
}

TEST(UrlPattern, SplitsTheConstructorStringIntoComponents) {
  const UrlPattern pattern = pattern_of("https://*.example.com/api/:version/*");
  EXPECT_EQ(pattern.text(), "https://*.example.com/api/:version/*");
  ASSERT_EQ(pattern.hostname().parts.size(), 2U);
  EXPECT_EQ(pattern.hostname().parts[1].text, ".example.com");
  EXPECT_EQ(pattern.hostname().delimiter, '.');
  EXPECT_EQ(pattern.pathname().delimiter, '/');
  ASSERT_EQ(pattern.pathname().parts.size(), 4U);
  EXPECT_EQ(pattern.pathname().parts[1].kind, UrlPattern::Part::Kind::segment_wildcard);
  EXPECT_EQ(pattern.pathname().parts[1].text, "version");
  EXPECT_TRUE(pattern.port().matches(""));
  EXPECT_FALSE(pattern.port().matches("8443"));
  EXPECT_TRUE(pattern.search().matches("anything"));
}

TEST(UrlPattern, StaysFastOnManyWildcards) {
  const UrlPattern pattern = pattern_of("https://example.com/*a*a*a*a*a*a*a*a*a*a*b");
  const Url address = *Url::parse_opt("https://example.com/" + std::string(5000, 'a'));
  EXPECT_FALSE(pattern.matches(address));
}

}  // namespace
}  // namespace ozc
