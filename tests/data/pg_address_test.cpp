// The network-mode connection texts and the server address read from them.
#include "data/pg_connection.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

TEST(PgAddress, TheTypedNamesComeBackFromTheConnectionTexts) {
  struct Case {
    const char* computer;
    const char* dsn;
    const char* host;
    const char* port;
    const char* name;
  };
  // Each case lists the computer name and DSN as typed, then the expected host, port and database
  // name. localhost in any letter case gives an empty host, and host:port is split. A socket path
  // and ::1 are kept whole, and surrounding spaces are trimmed.
  const Case cases[] = {
      {"db1", "vkr", "db1", "", "vkr"},
      {" db1:5433 ", " 澜川 ", "db1", "5433", "澜川"},
      {"LocalHost", "vkr", "", "", "vkr"},
      {"localhost:6000", "vkr", "", "6000", "vkr"},
      {"/run/pg", "vkr", "/run/pg", "", "vkr"},
      {"::1", "vkr", "::1", "", "vkr"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.computer);
    const RdsConnectionText text = rds_connection_text(c.computer, c.dsn);
    EXPECT_TRUE(text.server.startsWith("http://"));
    EXPECT_TRUE(text.dsn.startsWith("DSN="));
    for (const PgAddress& address :
         {pg_address(text.server, text.dsn), pg_address_of_names(c.computer, c.dsn)}) {
      EXPECT_EQ(address.host, c.host);
      EXPECT_EQ(address.port, c.port);
      EXPECT_EQ(address.name, c.name);
    }
  }
}

}  // namespace
}  // namespace vemo::test
