#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKBackgroundViewCtrl.h"
#include "app/QKImageBrowserView.h"
#include "app/QKOutImageFormatCtrl.h"
#include "app/QKTabView.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTemplateShowCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKMatter.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "platform/Paths.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/support/TestSupport.h"

namespace {

struct Road {
    MainWindow window;
    AppDelegate* d = window.appDelegate();
    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();
};

template <class T>
T* panelOf(const QList<QKViewCtrl*>& panels)
{
    for (QKViewCtrl* p : panels)
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

// The first slot that holds photos (not clip art or a calendar).
qint64 firstPhotoSlot(const QKTemplateInstance& instance)
{
    for (qint64 i = 0; i < instance.borderCountOfTemplate(); ++i)
        if (instance.bBorderClassInBorderList(i))
            return i;
    return -1;
}

// A left click in the middle of the widget, as the window system delivers it.
void click(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A left-button drag inside the widget, in a few steps.
void drag(QWidget* widget, const QPointF& from, const QPointF& to)
{
    const auto send = [widget](QEvent::Type type, const QPointF& at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        send(QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

// A user's road: template, photo import, drop on a slot, an effect, a new
// background, a text and a calendar, then a PNG export that shows the photo
// where its slot is.
TEST(MainRoad, TemplatePhotoEffectBackgroundTextCalendarExport)
{
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    if (catalogue->getTemplateCount() == 0)
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    const QString samples = platform::bundleResourcesPath() + "/samplePhotos";
    const QStringList photos = QDir(samples).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(photos.isEmpty());

    Road r;
    r.window.show();
    ASSERT_TRUE(waitUntil([&] { return r.window.windowHandle() && r.window.windowHandle()->isExposed(); }));
    r.d->applicationDidFinishLaunching();
    r.d->setOutputSide(r.side);
    r.d->setDesktopBridge(r.bridge);
    ASSERT_NE(r.d->collageInstance(), nullptr);

    // Another template from the template panel.
    QKTemplateShowCtrl* templates = r.d->templateCtrl();
    ASSERT_NE(templates, nullptr);
    // A question or alert this road does not expect fails the test at once:
    // shown for real, it would wait for a click that never comes.
    templates->setChangeWarning([] {
        ADD_FAILURE() << "the template-change warning was shown";
        return true;
    });
    ASSERT_GE(templates->numberOfItemsInImageBrowser(), 2);
    QKImageBrowserView* templateBrowser = templates->ikViewTemplate();
    ASSERT_NE(templateBrowser, nullptr);
    templateBrowser->selectionModel()->select(templateBrowser->model()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const auto chosen = templates->imageBrowser_itemAtIndex(1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(r.d->templateID(), chosen->resourceIdentify());
    auto instance = r.d->collageInstance();
    ASSERT_NE(instance, nullptr);
    const qint64 slotIndex = firstPhotoSlot(*instance);
    ASSERT_GE(slotIndex, 0);

    // A sample photo through the photo panel's open panel.
    QKMatterCtrl* photoPanel = panelOf<QKMatterCtrl>(r.d->tempCtrlArr());
    ASSERT_NE(photoPanel, nullptr);
    for (auto set : {&QKMatterCtrl::setUnreadableReport, &QKMatterCtrl::setNotAddedReport})
        (photoPanel->*set)([](QWidget*, const QStringList& paths) {
            ADD_FAILURE() << "not added: " << paths.join(", ").toStdString();
        });
    const QString photoPath = samples + "/" + photos.first();
    int panels = 0;
    photoPanel->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                                 std::function<void(bool, const QList<QUrl>&)> done) {
        ++panels;
        done(true, {QUrl::fromLocalFile(photoPath)});
    });
    const int before = catalogue->getMatterCount();
    photoPanel->addMatter();
    ASSERT_EQ(panels, 1);
    ASSERT_EQ(catalogue->getMatterCount(), before + 1);
    const auto matter = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1);
    ASSERT_NE(matter, nullptr);
    const QString photoId = matter->resourceIdentify();

    // Dropped on the middle of the slot.
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(instance->borderLayoutAt(slotIndex));
    ASSERT_NE(slot, nullptr);
    const platform::Rect slotRect = slot->drawMatterFromRect();
    const platform::Point middle{slotRect.midX(), slotRect.midY()};
    r.d->dropImageToBorder_sender_withMouseLoction({photoId}, r.window.collageShowView(),
                                                   r.d->changeAffineTransform().apply(middle));
    ASSERT_NE(slot->resourceLayout(), nullptr);
    EXPECT_EQ(slot->resourceLayout()->resourceID(), photoId);
    EXPECT_EQ(r.d->selBorderIndex(), slotIndex);

    // Black and white from the edit toolbar's effects.
    r.d->editToolBarActionChanged(QKEditToolBar::kBlackWhite);
    EXPECT_NE(slot->resourceLayout()->imageEffect(), 0);
    EXPECT_EQ(slot->resourceLayout()->resourceID(), photoId);

    // Another background from the background panel.
    QKBackgroundViewCtrl* backgrounds = r.d->bgCtrl();
    ASSERT_NE(backgrounds, nullptr);
    QKTabView* rightTab = r.d->elementTabView();
    ASSERT_NE(rightTab, nullptr);
    QKTabHeaderView* header = rightTab->viewByTitle(backgrounds->identify());
    ASSERT_NE(header, nullptr);
    click(header);
    // The slide is taken to its end at once rather than waited for: its end
    // shows the panel, whose lists are filled on the next pass of the event
    // loop, and a loaded machine may take longer than any wait.
    if (QAbstractAnimation* slide = rightTab->runningAnimation())
        slide->setCurrentTime(slide->totalDuration());
    ASSERT_EQ(rightTab->runningAnimation(), nullptr);
    QApplication::processEvents();
    const QString oldBackground = r.d->getPresentTemplate()->backgroundID();
    QListView* bgBrowser = backgrounds->bgImageIkView();
    ASSERT_NE(bgBrowser, nullptr);
    ASSERT_GE(backgrounds->numberOfItemsInImageBrowser(bgBrowser), 2);
    for (qint64 i = 0; i < backgrounds->numberOfItemsInImageBrowser(bgBrowser); ++i) {
        const auto item = backgrounds->imageBrowser_itemAtIndex(bgBrowser, i);
        if (item && item->resourceIdentify() != oldBackground) {
            bgBrowser->setCurrentIndex(bgBrowser->model()->index(int(i), 0));
            break;
        }
    }
    QApplication::processEvents();
    EXPECT_NE(r.d->getPresentTemplate()->backgroundID(), oldBackground);

    // A text and a calendar.
    const qint64 elements = instance->borderCountOfTemplate();
    r.d->addText();
    QTextEdit* editor = r.window.collageShowView()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Road"));
    r.d->stopEditText();
    r.d->addCalendar();
    QApplication::processEvents();
    EXPECT_EQ(instance->borderCountOfTemplate(), elements + 2);
    // It starts large enough to read over much of the collage: the user
    // makes it smaller, dragging its lower-left corner up and right.
    {
        const platform::Rect placed = instance->borderLayoutAt(elements + 1)->resourcePos();
        QWidget* canvas = r.window.collageShowView();
        const QRectF shown =
            r.window.collageShowView()->widgetRectOfViewRect(r.d->changeAffineTransform().apply(placed));
        drag(canvas, shown.bottomLeft() + QPointF(1, -1),
             shown.topRight() + QPointF(-shown.width() / 3, shown.height() / 3));
        EXPECT_LT(instance->borderLayoutAt(elements + 1)->resourcePos().width(), placed.width() / 2);
    }
    bool hasText = false, hasCalendar = false;
    for (qint64 i = 0; i < instance->borderCountOfTemplate(); ++i) {
        hasText = hasText || instance->bTextClassInBorderList(i);
        hasCalendar = hasCalendar || instance->bCalendarClassInBorderList(i);
    }
    EXPECT_TRUE(hasText);
    EXPECT_TRUE(hasCalendar);

    // Exported as PNG.
    r.side->folder = tessaly::test::freshDir("export");
    r.d->outImageFormatCtrl()->setOutFilename(QStringLiteral("Road"));
    r.d->outImageFormatCtrl()->setChooseFormat(QStringLiteral("PNG"));
    r.d->savePhoto();
    EXPECT_TRUE(r.side->errors.isEmpty()) << r.side->errors.join("; ").toStdString();
    const QString out = r.side->folder + "/Road.png";
    ASSERT_TRUE(QFile::exists(out));
    const QImage image = QImageReader(out).read();
    const platform::Size canvas = r.d->getPresentTemplate()->canvasSize();
    ASSERT_EQ(image.size(), QSize(qRound(canvas.width), qRound(canvas.height)));
    // TESSALY_E2E_SHOTS names a folder to keep the export and the window in,
    // to look at them.
    if (const QString shots = qEnvironmentVariable("TESSALY_E2E_SHOTS"); !shots.isEmpty()) {
        image.save(shots + "/export.png");
        r.window.grab().save(shots + "/window.png");
    }

    // Not blank: more than a handful of colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50);

    // The photo shows where its slot is, where the calendar does not cover it:
    // each sampled pixel is grey (the black-and-white effect) and as light as
    // the photo's pixel drawn there (template y up, image y down).
    const QImage photo = QImageReader(photoPath).read();
    ASSERT_FALSE(photo.isNull());
    const platform::Rect drawn = slot->resourceLayout()->resourcePos();
    platform::Rect covered;
    for (qint64 i = 0; i < instance->borderCountOfTemplate(); ++i)
        if (instance->bCalendarClassInBorderList(i))
            covered = instance->borderLayoutAt(i)->resourcePos();
    int sampled = 0;
    double difference = 0;
    int coloured = 0;
    for (double y = slotRect.minY() + slotRect.height() * 0.15; y < slotRect.maxY() - slotRect.height() * 0.15; y += 5)
        for (double x = slotRect.minX() + slotRect.width() * 0.15; x < slotRect.maxX() - slotRect.width() * 0.15; x += 5) {
            if (x >= covered.minX() && x < covered.maxX() && y >= covered.minY() && y < covered.maxY())
                continue;
            const int u = int((x - drawn.minX()) / drawn.width() * photo.width());
            const int v = int((drawn.maxY() - y) / drawn.height() * photo.height());
            const int ix = int(x), iy = int(canvas.height - y);
            if (!photo.rect().contains(u, v) || !image.rect().contains(ix, iy))
                continue;
            const QColor want = photo.pixelColor(u, v), got = image.pixelColor(ix, iy);
            difference += std::abs(qGray(want.rgb()) - qGray(got.rgb()));
            if (std::max({got.red(), got.green(), got.blue()}) - std::min({got.red(), got.green(), got.blue()}) > 12)
                ++coloured;
            ++sampled;
        }
    ASSERT_GT(sampled, 20);
    EXPECT_LT(difference / sampled, 20.0);
    EXPECT_LT(coloured, sampled / 20);
}

// "Add text" opens the new text for typing in an editor on the canvas, and
// what is typed is the text the export draws, even when the export comes
// while the text is still open.
TEST(MainRoad, NewTextTakesTypingOnTheCanvas)
{
    if (QKResourceMgr::shareResourceMgr()->getTemplateCount() == 0)
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    Road r;
    r.window.show();
    ASSERT_TRUE(waitUntil([&] { return r.window.windowHandle() && r.window.windowHandle()->isExposed(); }));
    r.d->applicationDidFinishLaunching();
    r.d->setOutputSide(r.side);
    r.d->setDesktopBridge(r.bridge);

    r.d->addText();
    QApplication::processEvents();
    QList<QTextEdit*> editors = r.window.collageShowView()->findChildren<QTextEdit*>();
    ASSERT_EQ(editors.size(), 1);
    QPointer<QTextEdit> editor = editors.first();
    EXPECT_TRUE(editor->isVisible());
    for (const QChar c : QStringLiteral("Hello")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hello"));

    // Exported straight away, with the text still open: its editing ends and
    // the export has dark letters inside the text's rectangle.
    r.side->folder = tessaly::test::freshDir("text");
    r.d->outImageFormatCtrl()->setOutFilename(QStringLiteral("Text"));
    r.d->outImageFormatCtrl()->setChooseFormat(QStringLiteral("PNG"));
    r.d->savePhoto();
    EXPECT_TRUE(!editor || !editor->isVisible());
    const auto instance = r.d->collageInstance();
    const auto text = std::dynamic_pointer_cast<QKText>(instance->borderLayoutAt(instance->borderCountOfTemplate() - 1));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->textStorage().has_value());
    EXPECT_EQ(text->textStorage()->string, QStringLiteral("Hello"));
    const QImage image = QImageReader(r.side->folder + "/Text.png").read();
    ASSERT_FALSE(image.isNull());
    const platform::Rect at = text->resourcePos();
    const double height = r.d->getPresentTemplate()->canvasSize().height;
    const QRect inImage = QRect(qRound(at.minX()), qRound(height - at.maxY()), qRound(at.width()), qRound(at.height())) &
                          image.rect();
    ASSERT_FALSE(inImage.isEmpty());
    int dark = 0;
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
        for (int x = inImage.left(); x <= inImage.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    EXPECT_GT(dark, 20);
}
