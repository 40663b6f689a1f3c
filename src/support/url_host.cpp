/*
 * Turns the host part of a URL into its serialized form. Input in brackets goes through the IPv6
 * parser and comes back as compressed lowercase hex. Opaque hosts (non-special schemes) are only
 * checked for forbidden code points and percent-encoded. Other hosts are percent-decoded, read as
 * UTF-8 with replacement, and mapped to ASCII: lower-casing for plain ASCII, or UTS #46 through a
 * shared ICU object for non-ASCII or Punycode. The result is then checked for forbidden domain
 * code points, and if its last label looks numeric it is reparsed as IPv4 and written in dotted
 * decimal.
 */
#include "support/url_host.h"

#include <unicode/uidna.h>

#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "support/ascii.h"
#include "support/percent_encoding.h"
#include "support/utf8.h"

namespace ozc::url_detail {
namespace {

using HostResult = std::variant<std::string, UrlError>;

// HostResult converts implicitly from UrlError, so each caller can return this directly.
UrlError fail(const char* reason) { return UrlError{reason}; }

// The URL Standard's forbidden host code points. '%' is not among them, so an opaque host may keep
// its percent-escapes.
bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Adds C0 controls, '%' and DEL to the host set. The unsigned comparison means bytes of 0x80 and
// above are not caught here.
bool is_forbidden_domain_code_point(char c) {
  const auto u = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

// Always returns at least one part, which callers rely on when they read parts.back(). Empty text
// gives one empty part, and "1.2." gives {"1", "2", ""}.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// An IPv4 part in decimal, octal ("0" prefix) or hex ("0x" prefix). Values
// beyond 2^32 only need to be known as too large, so they saturate.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // A bare prefix reads as zero: "0x" gives 0, and so does "00" after its octal '0' is stripped.
  if (input.empty()) return 0;
  // Clamping to 2^40 keeps the multiply from overflowing. 2^40 is still above every limit
  // parse_ipv4 checks (at most 2^32), so a clamped value always fails there.
  constexpr uint64_t kSaturated = uint64_t{1} << 40;
  uint64_t value = 0;
  for (char c : input) {
    const int digit = hex_value(c);
    // A digit outside the radix rejects the whole part: "09" is octal and fails, and "b" fails as
    // decimal.
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  auto parts = split_on_dots(input);
  // One trailing dot is ignored. "" and "." never count as ending in a number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // An all-digit label answers at once. Otherwise the label counts only if it parses as an IPv4
  // number, so "0x1f" does and "b" does not.
  if (!last.empty()) {
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_ascii_digit(c);
    if (all_digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::string serialize_ipv4(uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

HostResult parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  // A single trailing empty part is dropped. An empty part anywhere else fails in
  // parse_ipv4_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail("invalid IPv4 address");
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return fail("invalid IPv4 address");
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return fail("IPv4 part out of range");
  }
  // With n numbers, the last one fills the 5 − n lowest bytes. It must be below 2^32 when alone
  // and below 2^16 when there are three.
  const uint64_t limit = uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return fail("IPv4 part out of range");
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return serialize_ipv4(static_cast<uint32_t>(address));
}

using Ipv6Address = std::array<uint16_t, 8>;

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  size_t piece_index = 0;
  std::optional<size_t> compress;
  size_t pointer = 0;
  // at() returns -1 past the end, so every look-ahead is bounds-checked. Bytes are read as
  // unsigned, so none can equal -1.
  const auto at = [&](size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : -1; };
  // A leading colon must begin "::". The index skips a slot because "::" stands for at least one
  // zero piece.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  while (at(pointer) != -1) {
    if (piece_index == 8) return std::nullopt;
    if (at(pointer) == ':') {
      // A second "::" is rejected. The first one records the piece where the compressed zeros will
      // go.
      if (compress) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && at(pointer) != -1 && is_ascii_hex_digit(static_cast<char>(at(pointer)))) {
      value = value * 16 + static_cast<unsigned>(hex_value(static_cast<char>(at(pointer))));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0) return std::nullopt;
      // Rewinds over the hex digits just read so they are read again as the first decimal number.
      pointer -= length;
      // The dotted part needs two pieces, so it may start no later than piece 6.
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(pointer) != -1) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        if (at(pointer) == -1 || !is_ascii_digit(static_cast<char>(at(pointer)))) return std::nullopt;
        while (at(pointer) != -1 && is_ascii_digit(static_cast<char>(at(pointer)))) {
          const auto number = static_cast<unsigned>(at(pointer) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        address[piece_index] = static_cast<uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A piece followed by ':' must be followed by more input, so a trailing single colon fails.
      if (at(pointer) == -1) return std::nullopt;
    } else if (at(pointer) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<uint16_t>(value);
    ++piece_index;
  }
  // Moves the pieces after the compression point to the end. For "1::2", the array
  // [1,0,2,0,0,0,0,0] becomes [1,0,0,0,0,0,0,2].
  if (compress) {
    size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // Compress the first longest run of two or more zero pieces.
  std::optional<size_t> compress;
  // Starting at 1 means only runs of two or more zeros compress. The strict comparison keeps the
  // first of two equal runs.
  size_t best_length = 1;
  for (size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore_zero = false;
  for (size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    // For the example above this writes "1", then ":", then "::" and "2", giving "[1::2]". All
    // zeros give "[::]".
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    unsigned value = address[i];
    do {
      piece.insert(piece.begin(), kHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

HostResult parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(c)) return fail("forbidden host code point");
  }
  std::string out;
  // Encodes with the C0 control encode set after the check above. An empty input yields an empty
  // host.
  append_percent_encoded(out, input, EncodeSet::kC0Control);
  return out;
}

// UTS #46 set up as the URL Standard's "domain to ASCII" asks: non-transitional,
// CheckBidi and CheckJoiners on, UseSTD3ASCIIRules off (ICU's default). ICU
// always checks hyphens and DNS lengths, which the Standard turns off: those
// errors are ignored below. Invalid Punycode is never ignored, as the Standard
// asks; ICU has no switch for it. The object is immutable and shared between
// threads.
const UIDNA* uts46() {
  // Built on first use. If bad_alloc is thrown, the static stays uninitialized and a later call
  // tries again; any other ICU failure is kept as nullptr.
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return idna;
}

// An empty label, as in "a..b", is also ignored here rather than rejected.
constexpr uint32_t kIgnoredIdnaErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                        UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                        UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// UTS #46 ToASCII of a domain (valid UTF-8). The length is passed, so a NUL
// inside the domain is a character like any other, never its end.
HostResult unicode_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr) return fail("international domain names are not available");
  // Keeps both the input length and the buffer length (size plus 64) within the int32_t lengths
  // ICU takes.
  if (domain.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) return fail("host too long");
  std::string ascii(domain.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                  ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    // On overflow ICU reports the length it needs. The buffer is resized to it and the call
    // repeated once; a second overflow falls through to the failure below.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      ascii.resize(static_cast<size_t>(length));
      continue;
    }
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    // Any error outside the ignored set rejects the name, including bidi, joiner and Punycode
    // errors.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredIdnaErrors) != 0) {
      return fail("invalid international domain name");
    }
    ascii.resize(static_cast<size_t>(length));
    return ascii;
  }
  return fail("invalid international domain name");
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool has_punycode_label(std::string_view domain) {
  for (std::string_view label : split_on_dots(domain)) {
    if (label.size() >= 4 && equals_ignoring_ascii_case(label.substr(0, 4), "xn--")) return true;
  }
  return false;
}

// The URL Standard's "domain to ASCII", not strict. An ASCII domain is only
// lower-cased unless a label is Punycode ("xn--", any case): such a label must
// decode to a valid name, so it goes through UTS #46 like non-ASCII text.
HostResult domain_to_ascii(std::string_view domain) {
  std::string ascii;
  if (is_ascii(domain) && !has_punycode_label(domain)) {
    ascii = ascii_lower(domain);
  } else {
    auto converted = unicode_to_ascii(domain);
    if (std::holds_alternative<UrlError>(converted)) return converted;
    ascii = std::move(std::get<std::string>(converted));
  }
  // Both checks run on the converted text, the form that is stored.
  if (ascii.empty()) return fail("empty host");
  for (char c : ascii) {
    if (is_forbidden_domain_code_point(c)) return fail("forbidden domain code point");
  }
  return ascii;
}

}  // namespace

HostResult parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return fail("unclosed IPv6 address");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail("invalid IPv6 address");
    return serialize_ipv6(*address);
  }
  // This comes before the empty check, so an opaque host may be empty while a special one may not.
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return fail("empty host");
  // Lossy decoding gives unicode_to_ascii the valid UTF-8 it requires.
  const std::string domain = utf8_lossy(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (std::holds_alternative<UrlError>(ascii)) return ascii;
  const auto& ascii_domain = std::get<std::string>(ascii);
  // A numeric last label commits to IPv4. "example.1" fails as an invalid IPv4 address, because
  // "example" is no number.
  if (ends_in_a_number(ascii_domain)) return parse_ipv4(ascii_domain);
  return ascii;
}

}  // namespace ozc::url_detail
