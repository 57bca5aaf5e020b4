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
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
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

QKDesktopBridge& AppDelegate::desktopBridge()
{
    if (!_desktopBridge)
        _desktopBridge = std::make_shared<QKSessionDesktopBridge>();
    return *_desktopBridge;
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

void AppDelegate::beginExportPanel(std::function<void()> written)
{
    enableMainMenu(false);
    QKOutImageFormatCtrl* accessory = outImageFormatCtrl();
    QPointer<AppDelegate> self(this);
    outputSide().chooseExportFolder(m_mainWindow, accessory->view(), [self, written](const QString& folder) {
        if (!self || folder.isEmpty())
            return;
        QKOutImageFormatCtrl* format = self->outImageFormatCtrl();
        const QString name = format->outFilename();
        const QString description = format->chooseFormat();
        const QString path =
            folder + u'/' + name + u'.' + QKOutImageFormat::outImageFormat()->formatExtFromDescription(description);
        // The name is typed by the user but must stay a name: a path in it
        // would write outside the chosen folder.
        if (!platform::isSafeFileName(name + QStringLiteral(".x"))) {
            self->outputSide().presentError(self->m_mainWindow,
                                            QStringLiteral("\"%1\" cannot be used as a file name.").arg(name));
        } else {
            // A text still open in its editor draws nothing, so its editing
            // ends first.
            self->endEditText();
            const std::shared_ptr<QKTemplate> templ = self->getPresentTemplate();
            const QImage image = templ ? templ->templateImage() : QImage();
            if (self->saveImage_toDisk_usingFormat(image, path, description))
                self->viewFileAtFinder(path);
        }
        if (written)
            written();
    });
    // The menu bar is off only while the sheet is being set up; the sheet
    // itself keeps the window's menus from acting.
    enableMainMenu(true);
}

bool AppDelegate::saveImage_toDisk_usingFormat(const QImage& image, const QString& path,
                                               const QString& formatDescription)
{
    if (image.isNull())
        return false;
    const int type = QKOutImageFormat::outImageFormat()->formatTypeWithDescription(formatDescription);
    QString error;
    if (!platform::writeImage(disposeImageData_withType(image, type), path, type, {}, &error)) {
        platform::logWarning(platform::lcApp(), QStringLiteral("Export to %1 failed: %2").arg(path, error));
        return false;
    }
    return true;
}

QImage AppDelegate::disposeImageData_withType(const QImage& image, int type)
{
    if (image.isNull() || (type != platform::ImageFileTypeBMP && type != platform::ImageFileTypeJPEG))
        return image;
    return platform::flattenedOnWhite(image);
}

void AppDelegate::viewFileAtFinder(const QString& path)
{
    QKDesktopHandoff(desktopBridge()).revealFile(path);
}
