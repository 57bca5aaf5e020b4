// Export and the desktop picture from the real main window: its menu
// commands, the real export panel where the user answers it, and the
// outside services (file manager, portal) answered by fakes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "OutputFakes.h"
#include "app/QKOutImageFormatCtrl.h"
#include "app/QKWidgetOutputSide.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

// The application's window as a user starts it. The export panel is the
// real one unless `side` is handed over.
struct Window {
    MainWindow window;
    AppDelegate* d = window.appDelegate();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();

    explicit Window(std::shared_ptr<FakeOutputSide> side = nullptr)
    {
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        QApplication::setActiveWindow(&window);
        d->applicationDidFinishLaunching();
        d->setDesktopBridge(bridge);
        if (side)
            d->setOutputSide(side);
    }
};

QMessageBox* shownReplaceQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && box->objectName() == QStringLiteral("QKReplaceQuestion"))
            return box;
    return nullptr;
}

QMessageBox* replaceQuestion()
{
    waitUntil([] { return shownReplaceQuestion() != nullptr; });
    return shownReplaceQuestion();
}

// A click where the window system would deliver it: to the window under
// the widget, so that an open popup sees it first, as it does for the user.
void click(QWidget* widget)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

// Keys typed into whatever has the keyboard in that window.
void type(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    QApplication::processEvents();
}

QPushButton* saveButton(QFileDialog* panel)
{
    auto* box = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// The panel lists the folder's entries (the list loads them in the background).
// The panel lists a folder from a thread of its own (the file system
// model's gatherer), which on a loaded machine under the sanitizers took more
// than the usual 5 s: this waits as long as a slow disk might take.
bool listed(QFileDialog* panel, int rows)
{
    auto* list = panel->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    return list && waitUntil([&] { return list->model()->rowCount(list->rootIndex()) >= rows; }, 60000);
}

QString usePicturesFolder(const QString& name)
{
    const QString pictures = tessaly::test::freshDir(name);
    tessaly::test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs",
                             QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    return pictures;
}

} // namespace

// A name of a file already in the chosen folder: the panel asks before
// replacing it. Cancel keeps the earlier file as it was and the panel open;
// Replace writes the collage over it.
TEST(OutputWindow, ExportAsksBeforeReplacingAFileAndCancelKeepsIt)
{
    const QString folder = tessaly::test::freshDir("export-replace");
    tessaly::test::writeFile(folder + "/Holiday.png", "an earlier picture");
    tessaly::test::writeFile(folder + "/Other.png", "another picture");
    Window w;
    if (!w.d->collageInstance())
        GTEST_SKIP() << "no collage to export: the sample library is not built";
    w.d->outImageFormatCtrl()->setChooseFormat(QStringLiteral("PNG"));

    w.window.savePhotoAction()->trigger();
    QFileDialog* panel = shownFileDialog();
    ASSERT_NE(panel, nullptr);
    QApplication::setActiveWindow(panel);
    panel->setDirectory(folder);
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("outFilename"));
    ASSERT_NE(name, nullptr);
    click(name);
    type(panel, QStringLiteral("Holiday"));
    ASSERT_EQ(name->text(), QStringLiteral("Holiday"));
    QPushButton* save = saveButton(panel);
    ASSERT_NE(save, nullptr);

    click(save);
    QMessageBox* question = replaceQuestion();
    ASSERT_NE(question, nullptr) << "the file was replaced without a question";
    EXPECT_TRUE(question->text().contains(QStringLiteral("Holiday.png"))) << question->text().toStdString();
    // The panel behind it stays as it was.
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    QAbstractButton* cancel = question->escapeButton();
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(waitUntil([] { return !shownReplaceQuestion(); }));
    EXPECT_TRUE(panel->isVisible()) << "a no goes back to the panel";
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    EXPECT_EQ(tessaly::test::readFile(folder + "/Holiday.png"), "an earlier picture");
    EXPECT_TRUE(w.bridge->busCalls.isEmpty()) << "nothing is revealed";

    click(save);
    question = replaceQuestion();
    ASSERT_NE(question, nullptr);
    QAbstractButton* replace = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::AcceptRole)
            replace = button;
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->text(), QStringLiteral("Replace"));
    click(replace);
    ASSERT_TRUE(waitUntil([&] { return !w.bridge->busCalls.isEmpty(); }));
    const QImage written(folder + "/Holiday.png");
    EXPECT_FALSE(written.isNull()) << "the collage was written over the earlier file";
    EXPECT_EQ(tessaly::test::readFile(folder + "/Other.png"), "another picture");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Holiday.png", "Other.png"}));
}

// The folder field's completion list is open when the user clicks the name
// field: the click reaches the name field, and what is typed next is the
// name, not more of the folder's.
TEST(OutputWindow, ExportNameFieldTakesTheClickThatClosesTheFolderCompletion)
{
    const QString folder = tessaly::test::freshDir("export-completion");
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Summer")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Spring")));
    Window w;
    w.window.savePhotoAction()->trigger();
    QFileDialog* panel = shownFileDialog();
    ASSERT_NE(panel, nullptr);
    QApplication::setActiveWindow(panel);
    panel->setDirectory(folder);
    ASSERT_TRUE(listed(panel, 2));
    auto* folderField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("outFilename"));
    ASSERT_TRUE(folderField && name && folderField->completer());
    QWidget* completions = folderField->completer()->popup();

    click(folderField);
    type(panel, QStringLiteral("S"));
    ASSERT_TRUE(waitUntil([&] { return completions->isVisible(); })) << "no completion list to close";
    click(name);
    EXPECT_TRUE(waitUntil([&] { return !completions->isVisible(); }));
    type(panel, QStringLiteral("Trip"));
    EXPECT_EQ(name->text(), QStringLiteral("Trip"));
    EXPECT_EQ(folderField->text(), QStringLiteral("S"));
    panel->reject();
}

// The format chosen in the accessory is the next start's, as the folder is;
// a stored value that is no format of the table leaves PNG.
TEST(OutputWindow, ExportFormatSurvivesARestart)
{
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    const QString first = tessaly::test::freshDir("format-first");
    const QString second = tessaly::test::freshDir("format-second");
    {
        auto side = std::make_shared<FakeOutputSide>();
        Window w(side);
        if (!w.d->collageInstance())
            GTEST_SKIP() << "no collage to export: the sample library is not built";
        auto* popUp = w.d->outImageFormatCtrl()->view()->findChild<QComboBox*>(QStringLiteral("chooseFormat"));
        ASSERT_NE(popUp, nullptr);
        popUp->setCurrentText(QStringLiteral("GIF"));
        side->folder = first;
        w.window.savePhotoAction()->trigger();
        EXPECT_TRUE(QFileInfo::exists(first + "/Untitled.gif"));
    }
    {
        auto side = std::make_shared<FakeOutputSide>();
        Window w(side);
        auto* popUp = w.d->outImageFormatCtrl()->view()->findChild<QComboBox*>(QStringLiteral("chooseFormat"));
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->currentText(), QStringLiteral("GIF"));
        side->folder = second;
        w.window.savePhotoAction()->trigger();
        EXPECT_EQ(side->fileInFolder, second + "/Untitled.gif");
        EXPECT_EQ(QDir(second).entryList(QDir::Files), QStringList{"Untitled.gif"});
    }
    defaults.setObject_forKey(QStringLiteral("jpg"), QKOutImageFormatCtrl::kLastExportFormatKey);
    {
        Window w(std::make_shared<FakeOutputSide>());
        EXPECT_EQ(w.d->outImageFormatCtrl()->chooseFormat(), QStringLiteral("PNG"));
    }
    defaults.removeObjectForKey(QKOutImageFormatCtrl::kLastExportFormatKey);
}

// The desktop picture could not be set: the user reads in plain words why,
// and the picture written for it does not stay behind in Pictures.
TEST(OutputWindow, DesktopPictureThatCannotBeSetLeavesNoFileAndSaysWhy)
{
    usePicturesFolder("desktop-failed");
    const struct {
        const char* path;
        bool portal;
        int portalResponse;
        const char* said;
    } cases[] = {
        {"no portal and a desktop without a known setting", false, 0, "No desktop service could set"},
        {"the portal refuses", true, 2, "refused"},
        {"the request is cancelled", true, 1, "cancelled"},
    };
    auto side = std::make_shared<FakeOutputSide>();
    Window w(side);
    if (!w.d->collageInstance())
        GTEST_SKIP() << "no collage to set: the sample library is not built";
    const QString folder = platform::picturesPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        side->errors.clear();
        w.bridge->busAnswers = c.portal;
        w.bridge->portalResponse = c.portalResponse;
        w.bridge->desktop = QStringLiteral("XFCE");
        w.window.setImageTodesktopAction()->trigger();
        ASSERT_EQ(side->errors.size(), 1);
        const QString error = side->errors.first();
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("org.freedesktop"))) << error.toStdString();
        EXPECT_TRUE(QDir(folder).entryList({"desktopImage*"}, QDir::Files).isEmpty());
    }
    // Set: the picture stays, it is the desktop's now.
    side->errors.clear();
    w.bridge->busAnswers = true;
    w.bridge->portalResponse = 0;
    w.window.setImageTodesktopAction()->trigger();
    EXPECT_TRUE(side->errors.isEmpty());
    EXPECT_EQ(QDir(folder).entryList({"desktopImage*"}, QDir::Files), QStringList{"desktopImage1.jpg"});
}
