#pragma once

// The real main window with its controller, opened on templates the test
// makes, and photos the test paints. Elements are checked through the
// controller's document; pictures through the exported collage and the
// canvas's framebuffer, probed at known points.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <QWindow>

#include <functional>

#include "app/MainWindow.h"
#include "app/QKBaseSetCtrl.h"
#include "app/QKCustomView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKMatter.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "platform/NotificationCenter.h"
#include "tests/support/TestSupport.h"

namespace collage_test {

// The Basic Settings panel among the right strip's panels.
inline QKBaseSetCtrl* basicSettings(AppDelegate* d)
{
    for (QKViewCtrl* panel : d->elementCtrlArr())
        if (auto* p = dynamic_cast<QKBaseSetCtrl*>(panel))
            return p;
    return nullptr;
}

// Drops what a drag from one of the application's own browsers carries on
// the canvas at a template point, as the window system delivers it.
inline void dropOnCanvas(MainWindow& window, AppDelegate& d, QKPasteboard& drag, const platform::Point& at)
{
    std::unique_ptr<QMimeData> data(drag.takeMimeData());
    const platform::Point v = d.changeAffineTransform().apply(at);
    const QPoint point =
        (QPointF(v.x, window.collageShowView()->frameSize().height - v.y) * d.imageScaling()).toPoint();
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.collageShowView(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.collageShowView(), &drop);
}

inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 10) {
        QApplication::processEvents();
        if (done())
            return true;
        QThread::msleep(10);
    }
    return done();
}

struct CollageWindow {
    MainWindow window;
    AppDelegate* d = window.appDelegate();

    CollageWindow()
    {
        window.show();
        waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        d->applicationDidFinishLaunching();
        // The start-up tip takes the first click.
        for (QKCustomView* tips : window.findChildren<QKCustomView*>())
            if (tips->isVisible())
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, window.height() - 5));
        QApplication::processEvents();
    }

    QKOpenGLView* view() const { return window.collageShowView(); }
    std::shared_ptr<QKTemplateInstance> doc() const { return d->collageInstance(); }
    std::shared_ptr<QKTemplate> templ() const { return doc() ? doc()->template_() : nullptr; }

    // A template of `canvas` with the elements `fill` adds, put in the
    // catalogue and opened as the template panel opens one.
    std::shared_ptr<QKTemplate> open(const platform::Size& canvas,
                                     const std::function<void(QKTemplate&)>& fill = {})
    {
        const QString id = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto t = QKTemplate::initWithID_withName_withCategory(id, id, QStringLiteral("Themes"));
        t->setCanvasSize(canvas);
        t->setChangeCanvasSize(canvas);
        if (fill)
            fill(*t);
        QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(t);
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), id);
        QApplication::processEvents();
        return templ();
    }

    // A plain slot (colour border, no border width) at `rect`.
    static void addPlainSlot(QKTemplate& t, const platform::Rect& rect)
    {
        t.addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), rect);
        if (auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(t.getBorderLayoutAtIndex(t.borderCount() - 1)))
            slot->setBorderCategory(TSYBorderLayout::kColourBorder);
    }

    // A photo file added to the photo list; its identify.
    static QString addPhoto(const QImage& image, const QString& suffix = QStringLiteral("png"))
    {
        const QString path = tessaly::test::freshDir(QStringLiteral("photo")) + "/photo." + suffix;
        EXPECT_TRUE(image.save(path));
        return addPhotoFile(path);
    }
    static QString addPhotoFile(const QString& path)
    {
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        EXPECT_TRUE(catalogue->addMatterResource_userDefined(path, true));
        const auto matter = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1);
        return matter ? matter->resourceIdentify() : QString();
    }

    // Drops the photo on the middle of element `index`, as the photo panel's drag does.
    void dropPhoto(const QString& identify, qint64 index)
    {
        const platform::Rect r = doc()->borderLayoutAt(index)->resourcePos();
        d->dropImageToBorder_sender_withMouseLoction({identify}, view(),
                                                     d->changeAffineTransform().apply(
                                                         platform::Point{r.midX(), r.midY()}));
    }

    // Drops the photo at a template point, as a drag from the photo panel does.
    void dropPhotoOnCanvas(const QString& identify, const platform::Point& at)
    {
        QKPasteboard drag = QKPasteboard::dragPasteboard();
        drag.setMatterIdentifies({identify});
        dropOnCanvas(window, *d, drag, at);
    }

    std::shared_ptr<TSYBorderLayout> slotAt(qint64 index) const
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(doc()->borderLayoutAt(index));
    }

    // Widget pixel of a canvas-view point (y up).
    QPointF widgetPoint(const platform::Point& p) const
    {
        return view()->widgetRectOfViewRect(platform::Rect(p.x, p.y, 0, 0)).topLeft();
    }
    QPointF widgetPointOfTemplate(const platform::Point& p) const
    {
        return widgetPoint(d->changeAffineTransform().apply(p));
    }

    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(type, at, view()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, modifiers);
        QApplication::sendEvent(view(), &e);
    }
    void click(const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void drag(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // What export writes: the whole collage, top row first.
    QImage exported() const { return templ()->templateImage().convertToFormat(QImage::Format_ARGB32); }
};

// The pixel of `image` at a template point (y up).
inline QColor pixelAt(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x), image.height() - 1 - int(y));
}

inline QImage twoColours(int w, int h, const QColor& left, const QColor& right)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, left);
    p.fillRect(w / 2, 0, w - w / 2, h, right);
    return image;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline std::string describe(const QColor& c)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}

} // namespace collage_test
