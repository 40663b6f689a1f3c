#pragma once
// Page files compiled into the program, looked up by path, with the
// content-security hashes that go with them. This program compiles in no
// page file, so the catalogue only ever answers "absent" and "none".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ozc {

class ShellApp;

enum class CspContentKind { Script, Style };

// One content-security hash and the kind of page content it allows.
struct CspHash {
  std::string hash;
  CspContentKind kind = CspContentKind::Script;
  friend bool operator==(const CspHash&, const CspHash&) = default;
};

struct HashDisplacement {
  uint32_t first = 0;
  uint32_t second = 0;
  friend bool operator==(const HashDisplacement&, const HashDisplacement&) = default;
};

// A perfect-hash table: the hash key, the displacement pairs and the entries.
template <typename Entry>
struct PerfectHashTable {
  uint64_t key = 0;
  std::vector<HashDisplacement> displacements;
  std::vector<Entry> entries;
  friend bool operator==(const PerfectHashTable&, const PerfectHashTable&) = default;
};

struct AssetEntry {
  std::string path;
  std::vector<uint8_t> compressed;  // brotli
  friend bool operator==(const AssetEntry&, const AssetEntry&) = default;
};

struct PageCspEntry {
  std::string path;
  std::vector<CspHash> hashes;
  friend bool operator==(const PageCspEntry&, const PageCspEntry&) = default;
};

// What start-up hands the definition builder; all empty in this program.
struct AssetCatalogContent {
  PerfectHashTable<AssetEntry> assets;
  std::vector<CspHash> global_csp_hashes;
  PerfectHashTable<PageCspEntry> page_csp_hashes;
  friend bool operator==(const AssetCatalogContent&, const AssetCatalogContent&) = default;
};

class AssetCatalog {
 public:
  // Takes its own copy of the content. The program carries no brotli
  // decoder, so an asset table with entries is refused
  // (std::invalid_argument) rather than served wrongly.
  explicit AssetCatalog(AssetCatalogContent content);

  // Nothing to prepare for an empty table.
  void prepare_assets(ShellApp& app) const;
  // The decompressed file stored under exactly `path`; always absent here,
  // answered without hashing the path.
  std::optional<std::vector<uint8_t>> get_asset(std::string_view path) const;
  // Every entry of the asset table, in table order.
  std::span<const AssetEntry> list_assets() const;
  // The global hashes, then those stored for `page_path`.
  std::vector<CspHash> asset_csp_hashes(std::string_view page_path) const;

  const AssetCatalogContent& content() const { return content_; }
  friend bool operator==(const AssetCatalog& a, const AssetCatalog& b) { return a.content_ == b.content_; }

 private:
  AssetCatalogContent content_;
};

}  // namespace ozc
