/*
 * Checks which address pages are loaded from: the remote frontend when the build settings name
 * one, otherwise the app asset scheme at localhost, which is also what app_asset_base_address
 * gives. App-relative paths are then resolved against that base by resolve_page_address.
 */
#include "bridge/page_base_address.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "bridge/page_names.h"
#include "definition/page_address.h"

namespace ozc {
namespace {

// Failures come back as "error: " plus the reason, so they can never equal an address.
std::string resolved_href(const std::string& path, const Url& base) {
  auto resolved = resolve_page_address(AppRelativePath{path}, base);
  if (auto* error = std::get_if<UrlError>(&resolved)) return "error: " + error->reason;
  return std::get<Url>(resolved).href();
}

TEST(PageBaseAddress, IsTheRemoteFrontendWhenThereIsOne) {
  BuildSettings build;
  build.frontend_source = *Url::parse_opt("https://console.ostrel.example/app/");
  EXPECT_EQ(page_base_address(build).href(), "https://console.ostrel.example/app/");
}

TEST(PageBaseAddress, WithoutARemoteFrontendPagesResolveAgainstTheAppSchemeBase) {
  const std::string base = std::string(page_names::kAppAssetScheme) + "://localhost/";
  const Url local = page_base_address(BuildSettings{});
  EXPECT_EQ(local.href(), base);
  EXPECT_EQ(local, app_asset_base_address());
  // index.html resolves to the base itself while other paths are appended to it, and "../../"
  // cannot climb above the root.
  EXPECT_EQ(resolved_href("index.html", local), base);
  EXPECT_EQ(resolved_href("pages/about.html", local), base + "pages/about.html");
  EXPECT_EQ(resolved_href("../../x.html", local), base + "x.html");
}

}  // namespace
}  // namespace ozc
