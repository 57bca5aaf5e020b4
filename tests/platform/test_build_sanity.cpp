#include <gtest/gtest.h>

#include <QStandardPaths>

// The test harness gives every test process its own settings and data folders.
TEST(TestHarness, UsesPrivateFolders)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.contains("tessaly-test-")) << config.toStdString();
}
