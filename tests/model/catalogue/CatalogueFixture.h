/*
 * Isolates tests that touch the catalogue by pointing the process's environment at fresh folders
 * and emptying the shared defaults before each test body runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include "platform/Defaults.h"
#include "tests/support/TestSupport.h"

// Each test gets its own resources folder, user data folder and empty
// catalogue defaults.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the number grows across tests and each one in a run gets a different folder
        // name.
        static int number = 0;
        const QString root = tessaly::test::freshDir(QStringLiteral("catalogue-%1").arg(++number));
        m_resources = root + "/resources";
        m_sources = root + "/sources";
        QDir().mkpath(m_resources);
        QDir().mkpath(m_sources);
        QDir().mkpath(root + "/data");
        // Environment variables belong to the whole process and stay set after a test; the next
        // SetUp overwrites them.
        qputenv("TESSALY_RESOURCES", QFile::encodeName(m_resources));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        m_data = root + "/data/org.tessaly.Tessaly";
        platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
        for (const QString& key : defaults.allKeys())
            defaults.removeObjectForKey(key);
    }

    QString resources() const { return m_resources; }
    QString userFolder(const QString& name) const { return m_data + "/" + name; }

    // Writes a 4 × 3 PNG whatever extension the name has. The file lands in the sources folder,
    // outside the resources, and reusing a name overwrites it.
    QString image(const QString& name, QRgb colour = qRgb(10, 20, 30))
    {
        const QString path = m_sources + "/" + name;
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

private:
    QString m_resources;
    QString m_sources;
    QString m_data;
};
