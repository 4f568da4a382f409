// Options > "Shop database": the address and the bench's name kept in the own settings and
// used at once, "Test connection" in plain words without holding the window.
#include "mainwin/options_form.h"
#include "mainwin/shop_database_box.h"
#include "tests/support/program_rig.h"
#include "tests/support/screenshot.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using mainwin::ShopDatabaseBox;

TEST(ShopOptions, TheAddressIsKeptOnAcceptAndTestConnectionAnswersInPlainWords) {
    testsupport::ProgramRig rig(settings::SettingsFile::defaultLines());
    rig.start();
    rig.program->own.setShopDatabase("postgresql://bench@shop:5432/runs");
    rig.program->openOptions();
    auto* dialog = rig.form->findChildren<mainwin::OptionsForm*>().last();
    auto* box = dialog->findChild<ShopDatabaseBox*>("shopDatabaseGroup");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->txtShopDatabase->text(), "postgresql://bench@shop:5432/runs");

    box->txtShopDatabase->setText("postgresql://bench:secret@shop/runs");
    box->cmdTestConnection->click();  // refused before any try
    EXPECT_TRUE(box->lblShopDatabaseAnswer->text().startsWith("Not tried: the address holds a password"));

    box->txtShopDatabase->setText("postgresql://bench@127.0.0.1:1/runs");  // nothing listens on port 1
    box->cmdTestConnection->click();
    EXPECT_FALSE(box->cmdTestConnection->isEnabled());
    EXPECT_EQ(box->lblShopDatabaseAnswer->text(), "Trying postgresql://bench@127.0.0.1:1/runs ...");
    QElapsedTimer waited;
    waited.start();
    while (!box->cmdTestConnection->isEnabled() && waited.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_EQ(box->lblShopDatabaseAnswer->text(), "The shop database on 127.0.0.1:1 was not reachable within 5 s.");
    dialog->resize(dialog->sizeHint());
    testsupport::saveShot(*dialog, "options_shop_database.png");

    box->txtStationName->setText(" Bench 7 ");
    dialog->Command1->click();
    EXPECT_EQ(rig.program->own.shopDatabase(), "postgresql://bench@127.0.0.1:1/runs");
    EXPECT_EQ(rig.program->own.stationName(), "Bench 7");
    // Forwarding to the new address starts at once, not at the next start.
    ASSERT_NE(rig.program->runHistory().shop(), nullptr);
    EXPECT_EQ(rig.program->runHistory().shop()->address().port, 1);
}
