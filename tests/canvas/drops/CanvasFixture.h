/*
 * Gives the canvas drop tests a real controller working on fake views, so a test can drop
 * something and then read the resulting document. SetUp prepares a fresh picture folder and
 * attaches the views. A test then adds pictures, builds a template from makeTemplate and passes it
 * to open, which must come before the slot readers and count, as these read the controller's
 * current document. Drops take view coordinates, which viewPoint derives from template ones.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

#include "canvas/AppDelegate.h"
#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "tests/canvas/scenes/FakeCanvasView.h"
#include "tests/support/TestSupport.h"

// Opens the controller's protected state to the tests.
class Controller : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_bTemplateIsEdited;
    using AppDelegate::_collageInstance;
    using AppDelegate::_deviceDragPoint;
    using AppDelegate::_deviceDragType;
    using AppDelegate::_downPoint;
    using AppDelegate::_editingTextIndex;
    using AppDelegate::_oldSelBorderIndex;
    using AppDelegate::_selBorderIndex;
    using AppDelegate::_selBorderRect;
    using AppDelegate::_selBorderResRc;
};

// A controller wired to a canvas view and a scroll view without GL, a
// document made by the test, and pictures in a private image store
// (TESSALY_RESOURCES) and the process's own user folders.
class CanvasFixture : public ::testing::Test {
protected:
    // A fixture that overrides this must call it before open or any picture helper, since those
    // need the views and m_root set here.
    void SetUp() override
    {
        QKRegisterModelClasses();
        // Static because a new fixture object is made for each test: a member would restart at 0
        // and every test would ask for canvas-1.
        static int number = 0;
        m_root = tessaly::test::freshDir(QStringLiteral("canvas-%1").arg(++number));
        QDir().mkpath(m_root + "/resources");
        m_oldResources = qgetenv("TESSALY_RESOURCES");
        qputenv("TESSALY_RESOURCES", QFile::encodeName(m_root + "/resources"));
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
    }
    void TearDown() override { qputenv("TESSALY_RESOURCES", m_oldResources); }

    // Opens a document on `templ` and builds its scenes; the scene log starts
    // empty.
    void open(const std::shared_ptr<QKTemplate>& templ)
    {
        c._collageInstance = QKTemplateInstance::initWithTemplate(templ);
        c.openglDatasource();
        // Comes last, as building the scenes may log entries of its own. Only the log is emptied;
        // the scenes stay, so scenesCount still includes them.
        view.log.clear();
    }

    // The drop tests use category 0 for an ordinary template, which can gain slots, and 1 for a
    // frame template, which cannot.
    static std::shared_ptr<QKTemplate> makeTemplate(const platform::Size& canvas, int category = 0)
    {
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("t"), QStringLiteral("n"),
                                                              QStringLiteral("Layout"));
        t->setCanvasSize(canvas);
        t->setCategory(category);
        return t;
    }

    static QImage picture(int width, int height, QColor colour = Qt::darkCyan)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage of a given size holds uninitialised pixels until it is filled.
        image.fill(colour);
        return image;
    }

    // A user photo in the catalogue; answers its identify.
    QString addPhoto(int width, int height)
    {
        const QString path = m_root + QStringLiteral("/photo%1.png").arg(++m_files);
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(picture(width, height).save(path, "PNG"));
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        EXPECT_TRUE(catalogue->addMatterResource_userDefined(path, true));
        // Reads the last entry, so it relies on the catalogue appending the photo just added.
        return catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1)->resourceIdentify();
    }

    // A shipped picture of `type` (3 frames, 6 clip art); answers its identify.
    QString addStorePicture(int width, int height, std::int32_t type, const QString& name)
    {
        // The caller's name is the file name, so reusing one within a test overwrites the earlier
        // picture.
        const QString path = m_root + QLatin1Char('/') + name;
        EXPECT_TRUE(picture(width, height).save(path, "PNG"));
        return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToSystem_resourceType(path, type);
    }

    std::shared_ptr<TSYBorderLayout> slotAt(qint64 index) const
    {
        // The cast yields null for an element that is not a TSYBorderLayout.
        return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(index));
    }
    // Null means either no such slot or a slot without a photo; check slotAt to tell them apart.
    std::shared_ptr<QKResourceLayout> photoAt(qint64 index) const
    {
        const auto slot = slotAt(index);
        return slot ? slot->resourceLayout() : nullptr;
    }
    QString photoIdAt(qint64 index) const
    {
        const auto photo = photoAt(index);
        return photo ? photo->resourceID() : QString();
    }
    // Counts texts and calendars as well as photo slots.
    qint64 count() const { return c._collageInstance->borderCountOfTemplate(); }

    // A template point as the canvas view sees it.
    platform::Point viewPoint(const platform::Point& templatePoint) const
    {
        // Uses the transform of the moment, so call it after sizing the view. With a 1200 x 900
        // canvas in a 600 x 450 view, {600, 450} becomes {300, 225}.
        return c.changeAffineTransform().apply(templatePoint);
    }

    // Both views are declared before the controller, so they are destroyed after it and the
    // pointers it was given outlast it.
    FakeCanvasView view;
    FakeScrollView scroll;
    Controller c;

private:
    QString m_root;
    QByteArray m_oldResources;
    int m_files = 0;
};

// Rectangles equal within `tolerance` on every field.
inline ::testing::AssertionResult rectNear(const platform::Rect& a, const platform::Rect& b, double tolerance = 1e-6)
{
    const double d[4] = {a.origin.x - b.origin.x, a.origin.y - b.origin.y, a.size.width - b.size.width,
                         a.size.height - b.size.height};
    // Written as a negated <= so that a NaN field fails; with > it would pass. A difference equal
    // to the tolerance is accepted.
    for (double v : d)
        if (!(std::abs(v) <= tolerance))
            return ::testing::AssertionFailure() << platform::stringFromRect(a).toStdString() << " is not "
                                                 << platform::stringFromRect(b).toStdString();
    return ::testing::AssertionSuccess();
}
