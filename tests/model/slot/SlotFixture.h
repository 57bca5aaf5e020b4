#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

#include "model/QKResourceLayout.h"
#include "model/TSYBorderLayout.h"

// Every test gets its own image store (TESSALY_RESOURCES) and user folders,
// holding the pictures it adds.
class SlotTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a picture to the store of `type` under "<prefix>_<fileName>";
    // answers the identify.
    QString addPicture(const QImage& picture, const QString& fileName, std::int32_t type);

    // A photo whose quadrants differ, so that turns and crops show:
    // top left red, top right green, bottom left blue, bottom right yellow
    // (as seen, y up).
    static QImage quadrantPhoto(int width, int height);
    // Frame art: a solid colour; its mask: white ring of `ring` pixels
    // around a black centre.
    static QImage solid(int width, int height, QColor colour);
    static QImage ringMask(int width, int height, int ring);

    // A placed photo of a stored picture, drawn once so its picture is cached.
    std::shared_ptr<QKResourceLayout> placedPhoto(const QImage& picture, const platform::Rect& pos);

    // Folder for rendered pictures a person may look at; kept when
    // TESSALY_SLOT_RENDER_DIR is set.
    QString renderDir() const;

private:
    QString m_root;
    QByteArray m_oldResources;
    QByteArray m_oldData;
};

// The pixel at (x, y) counted from the bottom-left corner.
QColor pixelYUp(const QImage& image, int x, int y);
// Channels within `tolerance` (0..255) of `expected`, alpha included.
::testing::AssertionResult colourNear(const QColor& actual, const QColor& expected, int tolerance = 3);
