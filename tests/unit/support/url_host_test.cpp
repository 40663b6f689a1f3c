// Host processing of special URLs: which hosts are refused, and the ASCII
// form the accepted ones get (the form browsers give them).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/url.h"

namespace ozc {
namespace {

struct HostCase {
  std::string input;
  std::optional<std::string> host;  // absent: the URL must not parse
};

void expect_hosts(const std::vector<HostCase>& cases) {
  for (const HostCase& c : cases) {
    const auto url = Url::parse_opt(c.input);
    if (!c.host) {
      EXPECT_FALSE(url.has_value()) << c.input << " parsed as " << (url ? url->href() : "");
      continue;
    }
    EXPECT_TRUE(url.has_value()) << c.input;
    if (url) {
      EXPECT_EQ(url->hostname(), *c.host) << c.input;
    }
  }
}

// A host is never cut short: U+0000 is refused wherever it comes from.
TEST(UrlHost, NulIsRefusedInEveryForm) {
  using namespace std::string_literals;
  expect_hosts({
      {"https://\xC3\xA4%00.example.com/", std::nullopt},
      {"https://\xC3\xA4\0.example.com/"s, std::nullopt},
      {"https://xn--4ca%00.example.com/", std::nullopt},
      {"https://a%00.example.com/", std::nullopt},
      {"https://a\0b.example.com/"s, std::nullopt},
      {"https://%00/", std::nullopt},
      {"https://example.com%00/", std::nullopt},
      // Decoded once only: "%2500" is the text "%00", and "%" is refused too.
      {"https://\xC3\xA4%2500.example/", std::nullopt},
  });
}

TEST(UrlHost, InternationalNamesGetTheirAsciiForm) {
  expect_hosts({
      {"https://\xE2\x98\x83.net/", "xn--n3h.net"},  // snowman, a symbol IDNA2008 refuses
      {"https://%E2%98%83.net/", "xn--n3h.net"},
      {"https://xn--n3h.net/", "xn--n3h.net"},
      {"https://\xF0\x9F\x92\xA9.la/", "xn--ls8h.la"},  // emoji
      {"https://xn--ls8h.la/", "xn--ls8h.la"},
      {"https://\xC3\x84.XN--LS8H.la/", "xn--4ca.xn--ls8h.la"},
      {"https://fa\xC3\x9F.de/", "xn--fa-hia.de"},  // non-transitional: sharp s stays
      {"https://B\xC3\xBC"
       "cher.DE/",
       "xn--bcher-kva.de"},
      {"https://\xC3\xA4\xE3\x80\x82"
       "example/",
       "xn--4ca.example"},  // ideographic full stop
      {"https://ex\xC2\xAD"
       "ample.com/",
       "example.com"},                                      // soft hyphen is ignored
      {"https://\xEF\xBC\xA5\xEF\xBC\xB8.com/", "ex.com"},  // full-width letters
      {"https://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1/", "127.0.0.1"},
      {"https://\xC3\xA4..example/", "xn--4ca..example"},  // empty label
  });
}

// Hyphen and length rules of DNS are not the URL Standard's: browsers accept these.
TEST(UrlHost, HyphensAndLengthsAreNotChecked) {
  const std::string long_label(70, 'a');
  std::string long_name;
  std::string long_name_ascii;
  for (int i = 0; i < 5; ++i) {
    long_name += "\xC3\xA4" + std::string(60, 'b') + ".";
    long_name_ascii += "xn--" + std::string(60, 'b') + "-k8e.";
  }
  expect_hosts({
      {"https://-\xC3\xA4.example/", "xn----0fa.example"},
      {"https://\xC3\xA4-.example/", "xn----zfa.example"},
      {"https://ab--\xC3\xA4.example/", "xn--ab---ooa.example"},
      {"https://-ab.example/", "-ab.example"},
      {"https://ab--cd.example/", "ab--cd.example"},
      {"https://\xC3\xA4" + long_label + ".example/", "xn--" + long_label + "-41f.example"},
      {"https://" + long_label + ".example/", long_label + ".example"},
      {"https://" + long_name + "example/", long_name_ascii + "example"},
  });
}

TEST(UrlHost, InvalidInternationalNamesAreRefused) {
  expect_hosts({
      {"https://a\xE2\x80\x8D"
       "b.example/",
       std::nullopt},  // zero width joiner out of context
      {"https://\xD7\x90"
       "a.example/",
       std::nullopt},                                           // right-to-left label with a Latin letter
      {"https://\xC3\xA4<.example/", std::nullopt},             // forbidden domain code point
      {"https://\xE3\x80\x80\xC3\xA4.example/", std::nullopt},  // ideographic space maps to a space
      {"https://\xC3\xA4.xn--zz/", std::nullopt},               // bad Punycode beside a non-ASCII label
      {"https://\xC3\xA4%FF.example/", std::nullopt},           // not UTF-8
      {"https://\xC3\xA4\xEF\xBF\xBD.example/", std::nullopt},  // U+FFFD
      {"https://\xD9\xA1.com/", std::nullopt},                  // U+0661 alone: a digit breaks the bidi rule
  });
}

// An ASCII domain is only lower-cased while no label starts with "xn--" in any
// case; such a label must decode to a name that passes every check above.
TEST(UrlHost, PunycodeLabelsAreDecodedAndChecked) {
  expect_hosts({
      {"https://xn--/", std::nullopt},                                // nothing to decode
      {"file://xn--/p", std::nullopt},                                // file hosts too
      {"https://xn--a.example/", std::nullopt},                       // not Punycode
      {"https://a.b.Xn--pokxncvks.example/", std::nullopt},           // decodes to characters that map to others
      {"https://xn--abc-.example/", std::nullopt},                    // decodes to plain ASCII
      {"https://xn--a-zhc.example/", std::nullopt},                   // right-to-left label with a Latin letter
      {"https://xn--9hb.com/", std::nullopt},                         // U+0661, refused as when written as is
      {"https://10.0.0.XN--pokxncvks/", std::nullopt},                // refused before the IPv4 rules
      {"https://XN--4CA.Example/", "xn--4ca.example"},                // valid: lower-cased
      {"https://10.0.0.xN--ls8h/", "10.0.0.xn--ls8h"},                // a valid last label is no number
      {"https://axn--pokxncvks.example/", "axn--pokxncvks.example"},  // only a label's start counts
      {"http://xn--ls8h.-a-.ab--c/", "xn--ls8h.-a-.ab--c"},           // hyphens still unchecked
  });
}

}  // namespace
}  // namespace ozc
