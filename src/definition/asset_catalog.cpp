#include "definition/asset_catalog.h"

#include <stdexcept>
#include <utility>

namespace ozc {

AssetCatalog::AssetCatalog(AssetCatalogContent content) : content_(std::move(content)) {
  if (!content_.assets.entries.empty()) {
    throw std::invalid_argument("compiled-in page files are not supported: no brotli decoder is built in");
  }
}

void AssetCatalog::prepare_assets(ShellApp& /*app*/) const {}

std::optional<std::vector<uint8_t>> AssetCatalog::get_asset(std::string_view /*path*/) const {
  // The table is empty (the constructor sees to it): nothing to hash or decode.
  return std::nullopt;
}

std::span<const AssetEntry> AssetCatalog::list_assets() const { return content_.assets.entries; }

std::vector<CspHash> AssetCatalog::asset_csp_hashes(std::string_view page_path) const {
  std::vector<CspHash> hashes = content_.global_csp_hashes;
  // Comparing the stored path makes a plain scan as exact as a hashed look-up.
  for (const PageCspEntry& entry : content_.page_csp_hashes.entries) {
    if (entry.path == page_path) {
      hashes.insert(hashes.end(), entry.hashes.begin(), entry.hashes.end());
      break;
    }
  }
  return hashes;
}

}  // namespace ozc
