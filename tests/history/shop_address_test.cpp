// The shop database's address, and what the client library's failures are called.
#include "history/forward_queue.h"
#include "history/shop_address.h"
#include "history/shop_connection.h"

#include <gtest/gtest.h>

using namespace history;

TEST(ShopAddress, ReadsUserHostPortDatabaseAndRefusesWhatItCannotUse) {
    const auto a = parseShopAddress("  postgresql://bench@shop-server:5433/runs ");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->user, "bench");
    EXPECT_EQ(a->host, "shop-server");
    EXPECT_EQ(a->port, 5433);
    EXPECT_EQ(a->database, "runs");
    EXPECT_EQ(a->text(), "postgresql://bench@shop-server:5433/runs");
    EXPECT_EQ(parseShopAddress("postgresql://bench@10.0.0.7/runs")->port, 5432);

    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"postgresql://bench:secret@host/runs", "password"},
        {"mysql://bench@host/runs", "not a shop database address"},
        {"postgresql://host/runs", "no user"},
        {"postgresql://bench@host", "no database"},
        {"postgresql://bench@host/runs/more", "no database"},
        {"postgresql://bench@host/runs?sslmode=disable", "more than"},
        {"", "not a shop database address"},
    };
    for (const auto& r : refused) {
        QString why;
        EXPECT_FALSE(parseShopAddress(r.text, &why)) << r.text;
        EXPECT_TRUE(why.contains(r.why)) << r.text << ": " << why.toStdString();
    }
}

TEST(ShopAddress, ClientErrorsAreToldApartInPlainWords) {
    EXPECT_EQ(classifyShopError("FATAL:  password authentication failed for user \"bench\""), ShopFailure::Password);
    EXPECT_EQ(classifyShopError("fe_sendauth: no password supplied"), ShopFailure::Password);
    EXPECT_EQ(classifyShopError("FATAL:  database \"runs\" does not exist"), ShopFailure::NoDatabase);
    EXPECT_EQ(classifyShopError("connection to server at \"10.1.1.1\", port 5432 failed: timeout expired"),
              ShopFailure::Unreachable);
    EXPECT_EQ(classifyShopError("could not connect to server: Connection refused"), ShopFailure::Unreachable);
    EXPECT_EQ(classifyShopError("ERROR:  permission denied for table runs"), ShopFailure::Other);

    const ShopAddress a{"bench", "shop", 5432, "runs"};
    EXPECT_EQ(plainWords(a, {ShopFailure::Unreachable, "x"}),
              "The shop database on shop:5432 was not reachable within 5 s.");
    EXPECT_EQ(plainWords(a, {ShopFailure::NoDatabase, "x"}), "The server shop:5432 has no database named runs.");
    EXPECT_TRUE(plainWords(a, {ShopFailure::Other, "ERROR: permission\n denied"}).endsWith("ERROR: permission denied"));
    EXPECT_EQ(waitingText(3), "3 runs wait for the shop database");
    EXPECT_EQ(waitingText(1), "1 run waits for the shop database");
    EXPECT_EQ(waitingText(0), "");
}
