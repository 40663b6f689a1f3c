/*
 * Chooses the base address: the frontend's remote URL when the build settings name one, else the
 * app-asset scheme's base.
 */
#include "bridge/page_base_address.h"

#include <string>
#include <variant>

#include "bridge/page_names.h"

namespace ozc {

Url app_asset_base_address() { return *Url::parse_opt(std::string(page_names::kAppAssetScheme) + "://localhost/"); }

Url page_base_address(const BuildSettings& build) {
  if (const Url* remote = std::get_if<Url>(&build.frontend_source)) return *remote;
  return app_asset_base_address();
}

}  // namespace ozc
