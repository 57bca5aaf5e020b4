#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMutex>
#include <QPrinter>
#include <QThread>

#include <memory>

#include "app/MainWindow.h"
#include "app/QKDesktopBridge.h"
#include "app/QKOutputSide.h"
#include "app/QKShareSocialFacade.h"
#include "canvas/AppDelegate.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "sharesocial/RZShareSocial.h"

// Dialogs answered by the test: the folder, the print panel's answer, and
// every alert and error recorded.
class FakeOutputSide : public QKOutputSide {
public:
    QString folder;          // empty: Cancel
    QString printToPdf;      // empty: the print panel is cancelled
    int folderPanels = 0;
    QStringList alerts;      // messages
    QStringList notices;     // messages of notes that tell of no failure
    QStringList errors;
    // The file the export named for the chosen folder, which the panel asks
    // about when it exists.
    QString fileInFolder;

    void chooseExportFolder(QWidget*, QWidget* accessory, std::function<QString(const QString&)> fileIn,
                            std::function<void(const QString&)> chosen) override
    {
        ++folderPanels;
        lastAccessory = accessory;
        fileInFolder = folder.isEmpty() || !fileIn ? QString() : fileIn(folder);
        chosen(folder);
    }
    bool runPrintDialog(QWidget*, QPrinter* printer) override
    {
        if (printToPdf.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printToPdf);
        return true;
    }
    void alert(QWidget* window, const QString&, const QString& message, const QString&) override
    {
        alerts.append(message);
        toldIn = window;
    }
    void inform(QWidget* window, const QString&, const QString& message, const QString&) override
    {
        notices.append(message);
        toldIn = window;
    }
    void presentError(QWidget* window, const QString& message) override
    {
        errors.append(message);
        toldIn = window;
    }

    QWidget* lastAccessory = nullptr;
    QWidget* toldIn = nullptr; // the window of the last alert or error
};

// Records what would have gone to the session bus, to outside programs and
// to the desktop's opener; the bus and programs answer as the test says. A
// portal request is a bus call too: without a bus it fails; with one, the
// portal answers `portalResponse` at once, or, when that is negative, keeps
// the request for the test to answer (pendingPortal).
class FakeDesktopBridge : public QKDesktopBridge {
public:
    struct BusCall {
        QString service, path, interface, method;
        QVariantList args;
    };
    struct Program {
        QString program;
        QStringList args;
        bool detached;
    };
    bool busAnswers = true;
    int portalResponse = 0;
    QList<std::function<void(const QKPortalAnswer&)>> pendingPortal;
    bool programsSucceed = true;
    // Whether the desktop's opener finds a program for what it is given.
    bool urlsOpen = true;
    QString desktop;
    QList<BusCall> busCalls;
    QList<Program> programs;
    QList<QUrl> opened;

    bool callSessionBus(const QString& service, const QString& path, const QString& interface, const QString& method,
                        const QVariantList& args, QString* error) override
    {
        busCalls.append({service, path, interface, method, args});
        if (!busAnswers && error)
            *error = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
        return busAnswers;
    }
    void requestPortal(const QString& interface, const QString& method, const QVariantList& args,
                       std::function<void(const QKPortalAnswer&)> answered) override
    {
        busCalls.append({QStringLiteral("org.freedesktop.portal.Desktop"),
                         QStringLiteral("/org/freedesktop/portal/desktop"), interface, method, args});
        if (!busAnswers)
            answered({false, 2, {}, QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")});
        else if (portalResponse < 0)
            pendingPortal.append(std::move(answered));
        else
            answered({true, uint(portalResponse), {}, {}});
    }
    bool runProgram(const QString& program, const QStringList& args) override
    {
        programs.append({program, args, false});
        return programsSucceed;
    }
    bool startProgram(const QString& program, const QStringList& args) override
    {
        programs.append({program, args, true});
        return programsSucceed;
    }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return urlsOpen;
    }
    QString currentDesktop() const override { return desktop; }
};

// The sharing library as the test wants it: sign-in answers delivered at
// once (or never), and an upload answer.
class FakeShareFacade : public QKShareSocialFacade {
public:
    RZShareSocialDelegate* delegate = nullptr;
    QList<QVariantMap> requests;
    // When set, the request confirms a stored sign-in inside the call.
    bool signedIn = false;
    // Otherwise the sign-in is under way (its end comes from the test), or,
    // when this is false, it could not start.
    bool signInUnderWay = true;
    QString uploadAnswer;

    QMutex mutex;
    int uploads = 0;
    bool uploadedOffMainThread = false;
    QSize uploadedSize;
    int uploadedType = -1;

    void setDelegate(RZShareSocialDelegate* d) override { delegate = d; }
    bool getAccessTokenWithParameter(const QVariantMap& parameters) override
    {
        requests.append(parameters);
        if (signedIn && delegate)
            delegate->shareSocialGetAccessTokenComplete_withResult(nullptr,
                                                                   RZShareSocial::resultWith(true, vRZShareSocialErrorSucceed()));
        return signedIn;
    }
    bool isSignInUnderWay(int) override { return signInUnderWay; }
    QString uploadNSImage_toSocial(const QImage& image, int socialType) override
    {
        QMutexLocker lock(&mutex);
        ++uploads;
        uploadedOffMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        uploadedSize = image.size();
        uploadedType = socialType;
        return uploadAnswer;
    }
};

// A controller on its own, with the open collage set by the test and the
// window's menu bar for the menu switching.
class OutputController : public AppDelegate {
public:
    explicit OutputController(MainWindow* window = nullptr)
    {
        if (window) {
            _window = window;
            m_mainWindow = window;
            m_mainMenu = window->menuBar();
        }
        setOutputSide(side);
        setDesktopBridge(bridge);
        setShareFacade(facade);
    }
    void openCollage(const std::shared_ptr<QKTemplate>& templ)
    {
        _collageInstance = QKTemplateInstance::initWithTemplate(templ);
    }
    void setSocialType(qint64 type) { m_socialType = type; }

    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();
    std::shared_ptr<FakeShareFacade> facade = std::make_shared<FakeShareFacade>();
};

// A collage of the given size, transparent unless it has a fill colour.
inline std::shared_ptr<QKTemplate> collage(double width, double height,
                                           std::optional<platform::Color> fill = std::nullopt)
{
    auto templ = QKTemplate::initWithID_withName_withCategory(QStringLiteral("T1"), QStringLiteral("Test"),
                                                              QStringLiteral("Test"));
    templ->setCanvasSize({width, height});
    templ->setFillColor(fill);
    return templ;
}

template <class F>
bool waitUntil(F done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// The file dialog on screen, once one shows; null when none does.
inline QFileDialog* shownFileDialog()
{
    QFileDialog* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}
