/*
 * Checks the application definition that build_app_definition makes from empty asset content and a
 * frontend address, along with its failure path and two helper types. A fixture builds a fresh
 * definition for each test through build_for_console. Each test then reads one area of it: the
 * single window, identity and version, the constant window icon, members left absent, bundle icon
 * paths, the frontend URL, the empty asset catalogue and the access authority. Further tests show
 * that two builds are equal but own separate catalogues, and that unparsable texts throw
 * DefinitionError carrying the parser's message. The last tests show how AssetCatalog and
 * HeaderSet combine and order their content.
 */
#include "definition/app_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "definition/default_window_icon.h"
#include "support/url.h"

namespace ozc {
namespace {

constexpr std::string_view kConsoleAddress = "https://console.ostrel.example/";

// Only the frontend address is set, so every other DefinitionTexts member keeps its default value.
AppDefinition build_for_console() {
  return build_app_definition(AssetCatalogContent{}, DefinitionTexts{.frontend_address = kConsoleAddress});
}

class AppDefinitionTest : public testing::Test {
 protected:
  // Each TEST_F creates its own fixture, so every test reads a newly built definition and no test
  // can disturb another.
  AppDefinition definition = build_for_console();
};

TEST_F(AppDefinitionTest, HoldsTheOneWindowMain) {
  ASSERT_EQ(definition.settings.app.windows.size(), 1u);
  const WindowSettings& window = definition.settings.app.windows.front();
  EXPECT_EQ(window.label, "main");
  // The window URL stays an app-relative path here and is resolved against the frontend only
  // later.
  EXPECT_EQ(window.url, PageAddress(AppRelativePath{"index.html"}));
  EXPECT_EQ(window.title, "Ostrel Zul Admin");
}

TEST_F(AppDefinitionTest, ProductNameIsThreeSeparateCopies) {
  const std::string& configured = definition.settings.product_name.value();
  const std::string& title = definition.settings.app.windows.front().title;
  const std::string& package = definition.package.name;
  EXPECT_EQ(configured, "Ostrel Zul Admin");
  EXPECT_EQ(title, configured);
  EXPECT_EQ(package, configured);
  // Different data() pointers show these are three distinct string objects holding equal text, so
  // changing one leaves the others unchanged.
  EXPECT_NE(configured.data(), title.data());
  EXPECT_NE(configured.data(), package.data());
  EXPECT_NE(title.data(), package.data());
}

TEST_F(AppDefinitionTest, IdentityAndVersion) {
  EXPECT_EQ(definition.settings.version, "1.0.0");
  EXPECT_EQ(definition.settings.identifier, "com.ostrel.zulconsole");
  const SemanticVersion& version = definition.package.version;
  // The version compares equal with empty pre-release and build parts, and with those empty its
  // to_string has no suffix.
  EXPECT_EQ(version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_TRUE(version.pre_release.empty());
  EXPECT_TRUE(version.build.empty());
  EXPECT_EQ(version.to_string(), "1.0.0");
  EXPECT_EQ(definition.package.authors, "Ostrel");
  EXPECT_EQ(definition.package.description, "Ostrel Zul Console for Windows and Mac");
  EXPECT_EQ(definition.package.package_name, "ostrel-zul-console");
}

TEST_F(AppDefinitionTest, DefaultWindowIconIsOpaque32x32ConstantData) {
  const RgbaImage& icon = definition.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 pixels at four bytes each gives 4096 bytes.
  ASSERT_EQ(icon.bytes().size(), 4096u);
  // Starting at 3 and stepping by 4 visits the alpha byte of each RGBA pixel; index 7, for
  // example, is pixel 1's alpha.
  for (std::size_t alpha = 3; alpha < icon.bytes().size(); alpha += 4) {
    ASSERT_EQ(icon.bytes()[alpha], 255) << "pixel " << alpha / 4;
  }
  // The pixels hold a span and not owned bytes, and its data pointer matches
  // default_window_icon_pixels(), so the icon refers to that constant data.
  ASSERT_TRUE(std::holds_alternative<std::span<const uint8_t>>(icon.pixels));
  EXPECT_EQ(icon.bytes().data(), default_window_icon_pixels().data());
}

TEST_F(AppDefinitionTest, AbsentMembersAreAbsentNotEmpty) {
  // has_value being false shows these members are absent, which differs from being present but
  // empty.
  EXPECT_FALSE(definition.application_icon.has_value());
  EXPECT_FALSE(definition.global_page_scripts.has_value());
  EXPECT_FALSE(definition.settings.bundle.publisher.has_value());
  EXPECT_FALSE(definition.settings.bundle.copyright.has_value());
  EXPECT_FALSE(definition.settings.app.security.headers.has_value());
  EXPECT_TRUE(definition.settings.app.security.capabilities.empty());
  EXPECT_TRUE(definition.settings.plugins.empty());
  // The exemption is a variant, and false here is its bool alternative, not an empty list.
  EXPECT_EQ(definition.settings.app.security.csp_rewrite_exemption,
            (std::variant<bool, std::vector<std::string>>(false)));
  EXPECT_FALSE(definition.settings.app.security.freeze_prototype);
}

TEST_F(AppDefinitionTest, BundleIconPathsInOrder) {
  // Vector equality compares element by element, so the order of the paths is checked as well.
  EXPECT_EQ(definition.settings.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
}

TEST_F(AppDefinitionTest, FrontendIsTheRemoteConsoleAtRootPath) {
  // get_if yields null when frontend_source holds another alternative, and the ASSERT then stops
  // the test before any dereference.
  const Url* address = std::get_if<Url>(&definition.settings.build.frontend_source);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->scheme(), "https");
  EXPECT_EQ(address->pathname(), "/");
  EXPECT_FALSE(address->query().has_value());
  EXPECT_FALSE(address->fragment().has_value());
  // The given text already ends in the root path, so href gives it back exactly.
  EXPECT_EQ(address->href(), kConsoleAddress);
}

TEST_F(AppDefinitionTest, AssetCatalogIsEmpty) {
  ASSERT_NE(definition.assets, nullptr);
  const AssetCatalog& assets = *definition.assets;
  // Not even the empty path or the root path finds an asset or a hash.
  for (const char* path : {"index.html", "/", ""}) {
    EXPECT_FALSE(assets.get_asset(path).has_value()) << path;
    EXPECT_TRUE(assets.asset_csp_hashes(path).empty()) << path;
  }
  EXPECT_TRUE(assets.list_assets().empty());
}

TEST_F(AppDefinitionTest, GrantsNothing) {
  // The catalogue is filled while nothing is allowed or denied.
  EXPECT_FALSE(definition.authority.catalogue.empty());
  EXPECT_TRUE(definition.authority.allowed_commands.empty());
  EXPECT_TRUE(definition.authority.denied_commands.empty());
  EXPECT_FALSE(definition.authority.application_command_check);
}

TEST_F(AppDefinitionTest, TwoBuildsAreEqual) {
  const AppDefinition second = build_for_console();
  // Equality compares content, not the identity of the assets pointer, because the two builds hold
  // separately allocated catalogues.
  EXPECT_TRUE(definition == second);
  EXPECT_NE(definition.assets.get(), second.assets.get());

  AppDefinition changed = build_for_console();
  // A change of one window width makes the definitions unequal, so the comparison reaches into the
  // window settings.
  changed.settings.app.windows.front().width = 1281;
  EXPECT_FALSE(definition == changed);
}

// A text that does not parse stops the builder with the parser's own error.
TEST(AppDefinitionFailureTest, ParseErrorsStopTheBuilder) {
  // The expected reasons come from calling the same parsers directly, so the test does not depend
  // on their wording.
  const auto url_reason = [](std::string_view text) { return std::get<UrlError>(Url::parse(text)).reason; };
  const auto version_reason = [](std::string_view text) {
    return std::get<SemverError>(parse_semantic_version(text)).reason;
  };
  struct Case {
    DefinitionTexts texts;
    std::string message;
  };
  // Each DefinitionTexts is listed as address then version: an address with no scheme, a bare
  // path, a version with trailing text and a patch number too large to hold.
  const Case cases[] = {
      {{"console.ostrel.example/", "1.0.0"}, "UrlError(" + url_reason("console.ostrel.example/") + ")"},
      {{"/", "1.0.0"}, "UrlError(" + url_reason("/") + ")"},
      {{"https://console.ostrel.example/", "1.0.0x"}, "SemverError(" + version_reason("1.0.0x") + ")"},
      {{"https://console.ostrel.example/", "1.0.99999999999999999999"},
       "SemverError(" + version_reason("1.0.99999999999999999999") + ")"},
  };
  for (const Case& c : cases) {
    try {
      build_app_definition(AssetCatalogContent{}, c.texts);
      // This line runs only when the builder returned normally instead of throwing.
      ADD_FAILURE() << c.texts.frontend_address << " / " << c.texts.version << " built a definition";
    } catch (const DefinitionError& error) {
      // The message wraps the parser error as its type name and its reason in parentheses, after a
      // fixed prefix.
      EXPECT_EQ(error.what(), "unexpected error value: " + c.message);
      // where() gives the source location of the throw, which lies in the builder's source file
      // and not in this test.
      EXPECT_TRUE(std::string_view(error.where().file_name()).ends_with("app_definition.cpp"));
    }
  }
}

TEST(AssetCatalogTest, CspHashesAreGlobalThenThePagesOwn) {
  const CspHash global{"sha256-global", CspContentKind::Script};
  const CspHash page{"sha256-page", CspContentKind::Style};
  AssetCatalogContent content;
  content.global_csp_hashes = {global};
  content.page_csp_hashes.entries = {{"index.html", {page}}};
  const AssetCatalog catalog(content);
  content.global_csp_hashes.clear();  // the catalogue keeps its own copy

  // Global hashes come first and the page's own hashes follow them.
  EXPECT_EQ(catalog.asset_csp_hashes("index.html"), (std::vector<CspHash>{global, page}));
  // A page with no entry of its own gets only the global hashes.
  EXPECT_EQ(catalog.asset_csp_hashes("other.html"), (std::vector<CspHash>{global}));
}

TEST(AssetCatalogTest, RefusesPageFilesItCannotDecode) {
  AssetCatalogContent content;
  content.assets.entries = {{"index.html", {0x0b, 0x02}}};
  // Constructing the catalogue throws std::invalid_argument when a page's stored bytes cannot be
  // decoded.
  EXPECT_THROW(AssetCatalog{content}, std::invalid_argument);
}

TEST(HeaderSetTest, PresentHeadersInTableOrder) {
  HeaderSet headers;
  headers.ozc_custom_header = "1";
  headers.access_control_max_age = "600";
  using Headers = std::vector<std::pair<std::string_view, std::string>>;
  // Only the headers that were set are listed, each under its header name and in table order:
  // max-age was set second yet comes first.
  EXPECT_EQ(headers.present(), (Headers{{"Access-Control-Max-Age", "600"}, {"Ozc-Custom-Header", "1"}}));
  // A default HeaderSet has no header present.
  EXPECT_TRUE(HeaderSet{}.present().empty());
}

}  // namespace
}  // namespace ozc
