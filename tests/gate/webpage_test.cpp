// The web door's page and the address it believes: the board's name goes
// into the page as text, never as markup, and only the last address of
// X-Forwarded-For (the one the sysop's proxy added) counts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "gate/gate.h"

namespace {

TEST(WebPage, TheBoardsNameIsTextOnThePage) {
  struct Case {
    const char* name;
    std::string board, expected;
  };
  for (const Case& c : {Case{"plain", "Harbour Light", "<b>Harbour Light</b>"},
                        Case{"markup", "<script>x</script>&\"'", "<b>&lt;script&gt;x&lt;/script&gt;&amp;&quot;&#39;</b>"},
                        Case{"CP437", "Caf\x82", "<b>Caf\xc3\xa9</b>"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gate::PageWithBoard("<b>{{BOARD}}</b>", c.board), c.expected);
  }
  EXPECT_EQ(gate::PageWithBoard("{{BOARD}} and {{BOARD}}", "A"), "A and A");
}

TEST(WebPage, OnlyTheAddressTheProxyAddedIsTheCallers) {
  struct Case {
    const char* header;
    const char* expected;   // nullptr: refused
  };
  for (const Case& c : {Case{"192.0.2.7", "192.0.2.7"}, Case{"10.9.9.9, 192.0.2.7", "192.0.2.7"},
                        Case{"1.2.3.4,2001:db8::5 ", "2001:db8::5"}, Case{"192.0.2.7, evil.example", nullptr},
                        Case{"", nullptr}, Case{"192.0.2.7, ", nullptr}}) {
    SCOPED_TRACE(c.header);
    sockaddr_storage peer{};
    bool ok = gate::ForwardedPeer(c.header, peer);
    ASSERT_EQ(ok, c.expected != nullptr);
    if (!ok) continue;
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in&>(peer).sin_addr, text, sizeof text);
    else
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    EXPECT_STREQ(text, c.expected);
  }
}

}  // namespace
