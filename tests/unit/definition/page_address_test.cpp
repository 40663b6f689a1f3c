/*
 * Tests how page addresses are classified, read from JSON and resolved against a frontend URL.
 * classify_page_address sorts a text into an external, app-relative or custom address by the
 * scheme it parses with. read_page_address must agree with it for JSON strings and return an error
 * text for other JSON values. resolve_page_address turns an app-relative path into a URL against a
 * base, where index.html gives the base itself, and it leaves the other kinds unchanged.
 */
#include "definition/page_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definition/window_settings.h"

namespace ozc {
namespace {

using json = nlohmann::json;

// A text that does not parse records a test failure and yields a default Url, so the calling test
// goes on.
Url url(const std::string& text) {
  auto parsed = Url::parse_opt(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(Url{});
}

// Folds both outcomes into one string so cases compare plain text, with errors marked by an
// "error: " prefix.
std::string resolved_href(const PageAddress& page, const Url& base) {
  auto resolved = resolve_page_address(page, base);
  if (auto* error = std::get_if<UrlError>(&resolved)) return "error: " + error->reason;
  return std::get<Url>(resolved).href();
}

enum class Kind { External, AppRelative, Custom };

// Any address that is neither external nor app-relative counts as Custom.
Kind kind_of(const PageAddress& page) {
  if (std::holds_alternative<ExternalAddress>(page)) return Kind::External;
  if (std::holds_alternative<AppRelativePath>(page)) return Kind::AppRelative;
  return Kind::Custom;
}

TEST(PageAddress, ClassifiesTextsBySchemeOfTheParsedAddress) {
  struct Case {
    const char* text;
    Kind kind;
  };
  // Texts without a scheme are app-relative, only http and https are external, and every other
  // scheme is custom, even one that merely begins with https.
  const std::vector<Case> cases = {
      {"index.html", Kind::AppRelative},
      {"pages/settings.html?tab=1#top", Kind::AppRelative},
      {"/absolute/path", Kind::AppRelative},
      {"//host.example/x", Kind::AppRelative},  // scheme-relative needs a base
      {"", Kind::AppRelative},
      {"https://console.example/", Kind::External},
      {"http://127.0.0.1:8080/a", Kind::External},
      {"HTTPS://Console.Example/", Kind::External},  // the parsed scheme is lower-cased
      {"https-like://x/", Kind::Custom},
      {"httpx://x/", Kind::Custom},
      {"ozc://localhost/index.html", Kind::Custom},
      {"mailto:someone@example.com", Kind::Custom},
      {"file:///etc/hosts", Kind::Custom},
  };
  for (const auto& c : cases) {
    const PageAddress page = classify_page_address(c.text);
    EXPECT_EQ(kind_of(page), c.kind) << c.text;
    // Reading the same text as a JSON string must give the same classification.
    auto read = read_page_address(json(c.text));
    ASSERT_TRUE(std::holds_alternative<PageAddress>(read)) << c.text;
    EXPECT_EQ(std::get<PageAddress>(read), page) << c.text;
  }
  // A relative path keeps its text as written; an address is kept parsed.
  EXPECT_EQ(classify_page_address("pages/a b.html"), PageAddress{AppRelativePath{"pages/a b.html"}});
  // Parsing lower-cases the scheme and host and adds the root path, so the stored Url equals the
  // normalized form.
  EXPECT_EQ(classify_page_address("HTTPS://Console.Example"),
            PageAddress{ExternalAddress{url("https://console.example/")}});
}

TEST(PageAddress, RejectsValuesThatAreNotTexts) {
  for (const json& value : {json(nullptr), json(42), json(true), json::array({"index.html"}), json::object()}) {
    auto read = read_page_address(value);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << value.dump();
    // rfind with position 0 returns 0 only when the message begins with the prefix.
    EXPECT_EQ(std::get<std::string>(read).rfind("expected a string, found ", 0), 0u) << std::get<std::string>(read);
  }
}

TEST(PageAddress, IndexPageAgainstARemoteFrontendIsTheFrontendAddressItself) {
  const Url host = url("https://host/");
  EXPECT_EQ(resolved_href(AppRelativePath{"index.html"}, host), "https://host/");
  const auto resolved = resolve_page_address(AppRelativePath{"index.html"}, host);
  ASSERT_TRUE(std::holds_alternative<Url>(resolved));
  EXPECT_EQ(std::get<Url>(resolved), host);

  // The base itself even when relative resolution would give something else.
  const Url with_query = url("https://host/app/start?x=1#f");
  EXPECT_EQ(resolved_href(AppRelativePath{"index.html"}, with_query), "https://host/app/start?x=1#f");

  // The window "main" loads the console's address unchanged.
  const Url console = url("https://console.ostrel.example/");
  EXPECT_EQ(resolved_href(main_window_settings("Ostrel Zul Admin").url, console), "https://console.ostrel.example/");
}

TEST(PageAddress, OtherPathsResolveByTheRelativeReferenceRules) {
  // The base ends in "main" with no trailing slash, so a relative path replaces that last segment,
  // as in settings.html becoming /app/settings.html.
  const Url app = url("https://host/app/main");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"settings.html", "https://host/app/settings.html"},
      {"Index.html", "https://host/app/Index.html"},
      {"./index.html", "https://host/app/index.html"},
      {"../up.html", "https://host/up.html"},
      {"/root.html", "https://host/root.html"},
      {"?q=1", "https://host/app/main?q=1"},
      {"#frag", "https://host/app/main#frag"},
      {"", "https://host/app/main"},
      {"//other.example/x", "https://other.example/x"},
      {"a b.html", "https://host/app/a%20b.html"},
  };
  for (const auto& [path, expected] : cases) {
    // Only the exact path index.html is special; "Index.html", "./index.html" and the empty path
    // all resolve normally, and a space is percent-encoded.
    EXPECT_EQ(resolved_href(AppRelativePath{path}, app), expected) << path;
  }
  // A path that cannot be resolved is an error value.
  EXPECT_EQ(resolved_href(AppRelativePath{"//[bad/x"}, app).rfind("error: ", 0), 0u);
}

TEST(PageAddress, ExternalAndCustomAddressesAreLoadedUnchanged) {
  const Url frontend = url("https://host/");
  for (const char* text :
       {"https://elsewhere.example/path?q#f", "http://127.0.0.1:9/", "ozc://localhost/x", "custom:opaque-thing"}) {
    const PageAddress page = classify_page_address(text);
    ASSERT_NE(kind_of(page), Kind::AppRelative) << text;
    // The expected href comes from parsing the text alone, which shows the frontend base plays no
    // part.
    EXPECT_EQ(resolved_href(page, frontend), url(text).href()) << text;
  }
}

}  // namespace
}  // namespace ozc
