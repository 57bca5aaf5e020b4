#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

#include "model/QKResourceFlyWeight.h"
#include "model/QKTemplate.h"
#include "model/TSYBorderLayout.h"
#include "tests/support/TestSupport.h"

// Registers the template and its element classes, and puts pictures into the
// image store's user folders (this test process's own XDG_DATA_HOME).
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { QKTemplate::registerArchiveClass(); }

    static std::shared_ptr<QKTemplate> makeTemplate(const QString& category = QStringLiteral("Layout"))
    {
        return QKTemplate::initWithID_withName_withCategory(QStringLiteral("T1"), QStringLiteral("Trip"), category);
    }

    static std::shared_ptr<TSYBorderLayout> slot(const platform::Rect& frame, const QString& id = QStringLiteral("Frame_1"))
    {
        return TSYBorderLayout::initWithBorder_position(id, frame);
    }

    // Stores `picture` as a user item of `type` and answers its identify.
    static QString storeImage(const QImage& picture, std::int32_t type, const QString& name)
    {
        static int number = 0;
        const QString dir = tessaly::test::freshDir(QStringLiteral("pictures-%1").arg(++number));
        const QString path = dir + "/" + name + ".png";
        EXPECT_TRUE(picture.save(path, "PNG"));
        const QString identify = QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, type);
        EXPECT_FALSE(identify.isEmpty());
        return identify;
    }

    static QImage solid(int w, int h, QColor c)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(c);
        return image;
    }

    // The pixel at (x, y) of a y-up picture.
    static QColor at(const QImage& image, int x, int yUp) { return image.pixelColor(x, image.height() - 1 - yUp); }
};
