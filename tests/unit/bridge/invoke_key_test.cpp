/*
 * Tests invoke-key creation from several sides. It checks the Z85 encoding of fixed 16-byte
 * vectors and the shape and variety of fresh keys. It checks that make_invoke_key encodes exactly
 * the bytes its random source writes, and asks for exactly kInvokeKeyBytes of them. It checks that
 * the system source fills a buffer larger than one request. Finally, a source that reports an
 * errno value must make key creation throw a Failure with a fixed message form.
 */
#include "bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/failure_report.h"

namespace ozc {
namespace {

// Pads the given values with zeros up to kInvokeKeyBytes; an empty list yields a buffer of zeros.
std::array<std::uint8_t, kInvokeKeyBytes> bytes_of(std::initializer_list<std::uint8_t> values) {
  std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
  std::copy(values.begin(), values.end(), bytes.begin());
  return bytes;
}

// Z85 turns each four bytes, read big-endian, into five characters, so every 16-byte vector here
// gives 20 characters.
TEST(InvokeKeyTest, EncodesKnownVectorsInBigEndianGroups) {
  const struct {
    std::array<std::uint8_t, kInvokeKeyBytes> bytes;
    std::string_view text;
  } cases[] = {
      // ZeroMQ's own example, twice over.
      {bytes_of({0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}),
       "HelloWorldHelloWorld"},
      {bytes_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), "009c61o!#m2NH?C3>iWS"},
      {bytes_of({}), "00000000000000000000"},
      {bytes_of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       "%nSc0%nSc0%nSc0%nSc0"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_z85(c.bytes), c.text);
}

TEST(InvokeKeyTest, FreshKeysAreTwentyZ85CharactersAndDiffer) {
  const std::string first = make_invoke_key();
  const std::string second = make_invoke_key();
  for (const std::string& key : {first, second}) {
    ASSERT_EQ(key.size(), kInvokeKeyLength);
    // Every character must come from the Z85 alphabet, and the next check also rules out quotes
    // and the backslash.
    for (char c : key) EXPECT_NE(kZ85Alphabet.find(c), std::string_view::npos) << c;
    EXPECT_EQ(key.find_first_of("\"'\\"), std::string::npos);
  }
  // Two fresh keys must differ, which a fixed or unused random source would fail.
  EXPECT_NE(first, second);
}

TEST(InvokeKeyTest, KeyIsTheEncodingOfTheSourcesBytes) {
  std::size_t requested = 0;
  // The fake source writes 0, 1, 2 and so on, so the key must equal the second vector of the
  // encoding test; returning nullopt means no error.
  const RandomSource counting = [&](std::span<std::uint8_t> buffer) -> std::optional<int> {
    requested = buffer.size();
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i);
    return std::nullopt;
  };
  EXPECT_EQ(make_invoke_key(counting), "009c61o!#m2NH?C3>iWS");
  EXPECT_EQ(requested, kInvokeKeyBytes);
}

TEST(InvokeKeyTest, SystemSourceFillsLargeBuffersInSeveralRequests) {
  std::vector<std::uint8_t> buffer(1000, 0);
  EXPECT_EQ(system_random_bytes(buffer), std::nullopt);
  // Bytes past the first 256-byte request are filled as well.
  EXPECT_NE(std::count(buffer.begin() + 900, buffer.end(), 0), 100);
}

TEST(InvokeKeyTest, FailingSourceStopsWithTheCsprngForm) {
  for (const int error : {EIO, ENOSYS}) {
    // A source that returns an errno value reports failure; two codes are tried so the message is
    // checked against strerror for each.
    const RandomSource failing = [error](std::span<std::uint8_t>) -> std::optional<int> { return error; };
    try {
      make_invoke_key(failing);
      FAIL() << "a failing random source must stop start-up";
    } catch (const Failure& failure) {
      // The expected text embeds the strerror description and then the number in parentheses after
      // "os error".
      EXPECT_EQ(std::string(failure.what()), "unexpected error value: Csprng(" + std::string(std::strerror(error)) +
                                                 " (os error " + std::to_string(error) + "))");
    }
  }
}

}  // namespace
}  // namespace ozc
