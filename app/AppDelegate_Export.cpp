// Export: the finished collage written as one image file into a folder the
// user chooses, in one of the six output formats; also the output services
// (dialogs, desktop, sharing library) that every output command reaches.

#include "canvas/AppDelegate.h"

#include <QImage>
#include <QPointer>

#include "app/MainWindow.h"
#include "app/QKDesktopHandoff.h"
#include "app/QKOutImageFormatCtrl.h"
#include "app/QKRZShareSocialFacade.h"
#include "app/QKSessionDesktopBridge.h"
#include "app/QKWidgetOutputSide.h"
#include "model/QKOutImageFormat.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/image/ImageWriter.h"
#include "platform/image/LayerComposite.h"

QKOutputSide& AppDelegate::outputSide()
{
    if (!_outputSide)
        _outputSide = std::make_shared<QKWidgetOutputSide>();
    return *_outputSide;
}

std::shared_ptr<QKDesktopBridge> AppDelegate::desktopBridge()
{
    if (!_desktopBridge)
        _desktopBridge = std::make_shared<QKSessionDesktopBridge>();
    return _desktopBridge;
}

QKShareSocialFacade& AppDelegate::shareFacade()
{
    if (!_shareFacade)
        _shareFacade = std::make_shared<QKRZShareSocialFacade>();
    return *_shareFacade;
}

QKOutImageFormatCtrl* AppDelegate::outImageFormatCtrl()
{
    if (!_outImageFormatCtrl)
        _outImageFormatCtrl = new QKOutImageFormatCtrl(this);
    return _outImageFormatCtrl;
}

void AppDelegate::savePhoto(QObject*)
{
    beginExportPanel({});
}

void AppDelegate::beginExportPanel(std::function<void(bool written)> done)
{
    if (!collageCanBeDrawn(QStringLiteral("The collage could not be exported."))) {
        if (done)
            done(false);
        return;
    }
    enableMainMenu(false);
    QKOutImageFormatCtrl* accessory = outImageFormatCtrl();
    QPointer<AppDelegate> self(this);
    // The file the accessory's name and format give; the name typed so far
    // is the one the panel asks about before it replaces a file.
    const auto exportFileName = [self] {
        if (!self)
            return QString();
        QKOutImageFormatCtrl* format = self->outImageFormatCtrl();
        return format->outFilename() + u'.'
            + QKOutImageFormat::outImageFormat()->formatExtFromDescription(format->chooseFormat());
    };
    const auto fileIn = [exportFileName](const QString& folder) {
        const QString fileName = exportFileName();
        return platform::isSafeFileName(fileName) ? folder + u'/' + fileName : QString();
    };
    const auto chosen = [self, done, exportFileName](const QString& folder) {
        if (!self || folder.isEmpty())
            return;
        const QString description = self->outImageFormatCtrl()->chooseFormat();
        const QString fileName = exportFileName();
        const QString path = folder + u'/' + fileName;
        bool written = false;
        // The name is typed by the user but must stay a name: a path in it
        // would write outside the chosen folder. The whole name is checked,
        // extension included, since that is what must fit the file system.
        if (!platform::isSafeFileName(fileName)) {
            self->alertFailure(QStringLiteral("The collage could not be exported."),
                               QStringLiteral("\"%1\" cannot be used as a file name.").arg(fileName));
        } else {
            const QImage image = self->drawCollageFor(QStringLiteral("The collage could not be exported."));
            QString error;
            if (!image.isNull()) {
                written = self->saveImage_toDisk_usingFormat(image, path, description, &error);
                if (written)
                    self->viewFileAtFinder(path);
                else
                    self->alertFailure(QStringLiteral("The collage could not be exported to %1.").arg(path), error);
            }
        }
        if (done)
            done(written);
    };
    outputSide().chooseExportFolder(m_mainWindow, accessory->view(), fileIn, chosen);
    // The menu bar is off only while the sheet is being set up; the sheet
    // itself keeps the window's menus from acting.
    enableMainMenu(true);
}

bool AppDelegate::saveImage_toDisk_usingFormat(const QImage& image, const QString& path,
                                               const QString& formatDescription, QString* error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("The collage could not be drawn.");
        return false;
    }
    const int type = QKOutImageFormat::outImageFormat()->formatTypeWithDescription(formatDescription);
    QString reason;
    if (!platform::writeImage(disposeImageData_withType(image, type), path, type, {}, &reason)) {
        platform::logWarning(platform::lcApp(), QStringLiteral("Export to %1 failed: %2").arg(path, reason));
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

void AppDelegate::alertFailure(const QString& what, const QString& reason)
{
    const QString message = reason.isEmpty() ? what : what + u'\n' + reason;
    outputSide().alert(m_mainWindow, QKLocalizedString("QV_C_WARNING"), message, QKLocalizedString("QV_C_OK"));
}

bool AppDelegate::collageCanBeDrawn(const QString& what)
{
    const std::shared_ptr<QKTemplate> templ = getPresentTemplate();
    const QStringList unreadable = templ ? templ->unreadablePictures() : QStringList();
    if (unreadable.isEmpty())
        return true;
    alertUnreadable(what, unreadable);
    return false;
}

QImage AppDelegate::drawCollageFor(const QString& what)
{
    endEditText();
    const std::shared_ptr<QKTemplate> templ = getPresentTemplate();
    QImage image;
    QStringList undecodable;
    {
        const QKResourceFlyWeight::FailedDecodes failed;
        image = templ ? templ->templateImage() : QImage();
        undecodable = QKTemplate::describePictures(failed.failures());
    }
    if (!undecodable.isEmpty()) {
        alertUnreadable(what, undecodable);
        return QImage();
    }
    if (image.isNull())
        alertFailure(what, QStringLiteral("The collage could not be drawn."));
    return image;
}

void AppDelegate::alertUnreadable(const QString& what, const QStringList& pictures)
{
    alertFailure(what, QStringLiteral("These pictures cannot be read; their files may have been moved, deleted or "
                                      "damaged:\n%1")
                           .arg(pictures.join(u'\n')));
}

QImage AppDelegate::disposeImageData_withType(const QImage& image, int type)
{
    if (image.isNull() || (type != platform::ImageFileTypeBMP && type != platform::ImageFileTypeJPEG))
        return image;
    return platform::flattenedOnWhite(image);
}

void AppDelegate::viewFileAtFinder(const QString& path)
{
    // The export itself went well: this is news, not a warning.
    if (!QKDesktopHandoff(desktopBridge()).revealFile(path))
        outputSide().inform(m_mainWindow, QStringLiteral("Export"),
                            QStringLiteral("The collage was saved as %1.\nNo file manager or other program could be "
                                           "found to show it.")
                                .arg(path),
                            QKLocalizedString("QV_C_OK"));
}
