/*
 * Puts a real controller on fake views and gives tests short ways to build a document and start a
 * drag. A test calls open first, because the helpers for elements and photos reach the document
 * through the controller's _collageInstance. It then adds slots, texts and photos, keeps the
 * indexes it gets back, and calls pressOn before sending drag events. pressOn fills the state at
 * mouse down that a drag is measured from, builds the scenes and empties the view's log, so what
 * the log holds afterwards comes from the drag.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "canvas/AppDelegate.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "tests/canvas/scenes/FakeCanvasView.h"
#include "tests/support/TestSupport.h"

// Opens the controller's protected state to the tests.
class EditController : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_bTemplateIsEdited;
    using AppDelegate::_collageInstance;
    using AppDelegate::_downPoint;
    using AppDelegate::_mulBorderIndexs;
    using AppDelegate::_selBdDegree;
    using AppDelegate::_selBorderIndex;
    using AppDelegate::_selBorderRect;
    using AppDelegate::_selBorderResRc;
};

// A controller on a fake canvas view (900 x 600) showing a template with the
// elements a test adds; photos come from an image store of the test process.
class EditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A function-local static is initialised once per process, so suites built on this fixture
        // share one directory tree.
        static const QString root = tessaly::test::freshDir(QStringLiteral("edit-store"));
        QDir().mkpath(root + "/resources");
        QDir().mkpath(root + "/sources");
        qputenv("TESSALY_RESOURCES", QFile::encodeName(root + "/resources"));
        s_sources = root + "/sources";
    }

    void SetUp() override
    {
        // The views are handed over as plain addresses and must outlive their use by the
        // controller. They are declared before c, and members are destroyed in reverse order, so c
        // goes first.
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
    }

    // A template of `canvas` size: in the 900 x 600 view, 450 x 300 doubles
    // and 1800 x 1200 halves every length.
    void open(platform::Size canvas)
    {
        templ = QKTemplate::initWithID_withName_withCategory(QStringLiteral("t"), QStringLiteral("n"),
                                                             QStringLiteral("Layout"));
        templ->setCanvasSize(canvas);
        c._collageInstance = QKTemplateInstance::initWithTemplate(templ);
    }
    std::shared_ptr<QKTemplate> doc() const { return c._collageInstance->template_(); }

    qint64 addSlot(const platform::Rect& rect)
    {
        doc()->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), rect);
        // A new element goes to the end of the list, so its index is the count minus one. The same
        // holds in addText.
        const qint64 index = doc()->borderCount() - 1;
        slot(index)->setBorderDrawType(TSYBorderLayout::kFrameMode);
        return index;
    }
    qint64 addText(const platform::Rect& rect)
    {
        // A new text starts in place editing; these are placed ones.
        const std::shared_ptr<QKText> text = QKText::initTextMgr(rect);
        text->setBEditingText(false);
        doc()->addTextToTemplateLickBorder(text);
        return doc()->borderCount() - 1;
    }
    std::shared_ptr<TSYBorderLayout> slot(qint64 i) const
    {
        // The cast gives null for an element that is not a slot, such as a text, so callers that
        // accept any element must test the result.
        return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(i));
    }
    QKTemplateInstance::Element element(qint64 i) const { return c._collageInstance->borderLayoutAt(i); }

    // Gives slot `i` a stored photo of `pixels` at `photoRect`.
    void putPhoto(qint64 i, platform::Size pixels, const platform::Rect& photoRect)
    {
        // The counter runs on across tests, which gives every photo its own file name in the
        // shared directory.
        static int n = 0;
        const QString path = s_sources + QStringLiteral("/photo%1.png").arg(++n);
        QImage picture(int(pixels.width), int(pixels.height), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        // A failed ASSERT leaves only this helper. The calling test runs on, with a slot that has
        // no photo.
        ASSERT_TRUE(picture.save(path, "PNG"));
        const QString id = QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToSystem_resourceType(path, 0);
        ASSERT_FALSE(id.isEmpty());
        slot(i)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(id, photoRect));
        ASSERT_TRUE(slot(i)->resourceLayout());
    }
    std::shared_ptr<QKResourceLayout> photo(qint64 i) const { return slot(i)->resourceLayout(); }

    // What a mouse down on element `i` records before a drag.
    void pressOn(qint64 i, platform::Point viewPoint)
    {
        c._selBorderIndex = i;
        c._downPoint = viewPoint;
        c._selBorderRect = element(i)->resourcePos();
        c._selBdDegree = element(i)->resourceRotateDegree();
        const auto s = slot(i);
        // A text or an empty slot has no photo, so an empty rectangle is recorded instead of one
        // left from an earlier press.
        c._selBorderResRc = s && s->resourceLayout() ? s->resourceLayout()->resourcePos() : platform::Rect();
        // Scenes are built from the document as it is now, so elements must be added and turned
        // before the press. Element i is found at scene i + 1.
        c.openglDatasource();
        view.log.clear();
    }

    static inline QString s_sources;
    FakeCanvasView view;
    FakeScrollView scroll;
    EditController c;
    std::shared_ptr<QKTemplate> templ;
};

inline ::testing::AssertionResult rectNear(const platform::Rect& a, const platform::Rect& b, double tol = 1e-9)
{
    // Each component is compared on its own and the tolerance itself still passes. A NaN makes its
    // comparison false and so ends in the failure below.
    if (std::abs(a.origin.x - b.origin.x) <= tol && std::abs(a.origin.y - b.origin.y) <= tol &&
        std::abs(a.size.width - b.size.width) <= tol && std::abs(a.size.height - b.size.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << platform::stringFromRect(a).toStdString() << " vs "
                                         << platform::stringFromRect(b).toStdString();
}
