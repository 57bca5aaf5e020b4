// Print, desktop picture, mail, help and support: the finished collage or an
// outside document handed to the platform.

#include "canvas/AppDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "app/MainWindow.h"
#include "app/QKDesktopBridge.h"
#include "app/QKDesktopHandoff.h"
#include "app/QKOutputSide.h"
#include "model/QKTemplate.h"
#include "platform/Paths.h"

namespace {

// The support page; a deployment setting read from the environment, with the
// project's page as its default.
QString supportPageAddress()
{
    // An unset variable and one set to nothing read the same here, so both fall back to the
    // default page.
    const QString configured = qEnvironmentVariable("TESSALY_SUPPORT_URL");
    return configured.isEmpty() ? QStringLiteral("https://tessaly.org/support") : configured;
}

} // namespace

// The printer is made on the first call and then kept, so the paper and settings picked in one
// print dialog are still there for the next print. Callers get a plain pointer; _printInfo keeps
// the ownership.
QPrinter* AppDelegate::printInfo()
{
    if (!_printInfo)
        _printInfo = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return _printInfo.get();
}

// Gives opposite sides the same margin, as wide as the larger of the two edges, so that a centred
// picture stays off both. For paper of 595 by 842 with an imageable area at (18, 36) sized 559 by
// 788, left and right are both 18, the top is 842 - 824 = 18 and the bottom 36; the margins become
// 18 and 36, and the frame 559 by 770.
AppDelegate::PreviewLayout AppDelegate::previewLayoutForPaper(const platform::Size& paper,
                                                              const platform::Rect& imageable)
{
    // Single precision, step by step.
    const float pw = static_cast<float>(paper.width);
    const float ph = static_cast<float>(paper.height);
    const float ix = static_cast<float>(imageable.origin.x);
    const float iy = static_cast<float>(imageable.origin.y);
    const float iw = static_cast<float>(imageable.size.width);
    const float ih = static_cast<float>(imageable.size.height);
    float m = std::max(ix, pw - (ix + iw));
    float v = std::max(ph - (iy + ih), iy);
    // An imageable area that reaches past the paper on both sides gives a negative edge; it counts
    // as no margin, so the frame cannot grow larger than the paper.
    m = m > 0 ? m : 0;
    v = v > 0 ? v : 0;
    PreviewLayout layout;
    layout.horizontalMargin = m;
    layout.verticalMargin = v;
    layout.frame = platform::Size{static_cast<float>(pw - 2 * m), static_cast<float>(ph - 2 * v)};
    return layout;
}

void AppDelegate::setPreviewFrame()
{
    QPrinter* printer = printInfo();
    QPageLayout page = printer->pageLayout();
    // The margins set further down are plain numbers read in the layout's own unit, so the unit
    // has to be points before they are applied.
    page.setUnits(QPageLayout::Point);
    const QRectF paper = page.fullRect(QPageLayout::Point);
    // The imageable area is the paper less the printer's unprintable edges,
    // turned to y up.
    const QMarginsF edges = page.minimumMargins();
    const platform::Rect imageable{
        {edges.left(), edges.bottom()},
        {paper.width() - edges.left() - edges.right(), paper.height() - edges.top() - edges.bottom()}};
    const PreviewLayout layout = previewLayoutForPaper({paper.width(), paper.height()}, imageable);
    const double m = layout.horizontalMargin;
    const double v = layout.verticalMargin;
    page.setMargins(QMarginsF(m, v, m, v));
    printer->setPageLayout(page);
    if (_preView)
        _preView->setGeometry(0, 0, static_cast<int>(layout.frame.width), static_cast<int>(layout.frame.height));
}

void AppDelegate::printImage(QObject*)
{
    const QString what = QStringLiteral("The collage could not be printed.");
    // Two checks guard the print: this one finds unreadable pictures before anything is drawn, and
    // the null image below covers those that fail only while decoding. Both have already told the
    // user, so the returns are silent.
    if (!collageCanBeDrawn(what))
        return;
    setPreviewFrame();
    const QImage image = drawCollageFor(what);
    if (image.isNull())
        return;
    if (auto* label = qobject_cast<QLabel*>(_preView))
        label->setPixmap(QPixmap::fromImage(image));
    QPrinter* printer = printInfo();
    // The dialog is given the kept printer itself, so its choices are in place for the layout and
    // the painter below. Cancelling leaves before a print job is begun.
    if (!outputSide().runPrintDialog(m_mainWindow, printer))
        return;
    // The dialog may have changed the paper; the margins follow it.
    setPreviewFrame();
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // The image view scales the image proportionally into its frame and
    // centres it; the frame is the printable area between the margins.
    const QRectF frame = printer->pageLayout().paintRectPixels(printer->resolution());
    QSizeF size = image.size();
    size.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.end();
    printView();
}

int AppDelegate::nextDesktopImageNumber(const QStringList& entries)
{
    // Takes the lowest free number, filling gaps: with desktopImage1.jpg and desktopImage3.jpg
    // present the answer is 2. An empty folder gives 1. The comparison is case-sensitive.
    int n = 1;
    while (entries.contains(QStringLiteral("%1%2.jpg").arg(QStringLiteral("desktopImage")).arg(n)))
        ++n;
    return n;
}

void AppDelegate::setImageTodesktop(QObject*)
{
    const QString what = QStringLiteral("The collage could not be made the desktop picture.");
    if (!collageCanBeDrawn(what))
        return;
    const QImage image = drawCollageFor(what);
    if (image.isNull())
        return;
    const QString folder = platform::picturesPath();
    platform::ensureDirectory(folder);
    // Hidden and system entries count as well, so a name held by a folder or a dangling link is
    // also passed over rather than written to.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const int n = nextDesktopImageNumber(entries);
    const QString path = QStringLiteral("%1/%2%3.jpg").arg(folder, QStringLiteral("desktopImage")).arg(n);
    QString writeError;
    if (!saveImage_toDisk_usingFormat(image, path, QStringLiteral("JPEG"), &writeError)) {
        alertFailure(QStringLiteral("The desktop picture could not be written to %1.").arg(path), writeError);
        return;
    }
    // The portal answers later; the window may be gone by then.
    const QPointer<AppDelegate> self(this);
    // The path is captured by value because the callback may run after this method has returned.
    // The file is removed even when the controller is gone; the error is shown only while it
    // lives.
    QKDesktopHandoff(desktopBridge()).setDesktopPicture(path, [self, path](const QString& error) {
        if (error.isEmpty())
            return;
        // A picture that is no one's desktop would only pile up in the
        // user's Pictures folder; the collage itself is still open.
        QFile::remove(path);
        if (self)
            self->outputSide().presentError(self->m_mainWindow, error);
    });
}

void AppDelegate::saveWithEmail(QObject*)
{
    const QString what = QStringLiteral("The collage could not be attached to a message.");
    if (!collageCanBeDrawn(what))
        return;
    const QImage image = drawCollageFor(what);
    if (image.isNull())
        return;
    // The attachment needs a file; it is kept in the caches folder, replaced
    // by the next message's.
    const QString folder = platform::cachesPath();
    if (!platform::ensureDirectory(folder)) {
        alertFailure(QStringLiteral("The collage could not be attached to a message."),
                     QStringLiteral("The folder %1 cannot be made.").arg(folder));
        return;
    }
    const QString path = folder + QStringLiteral("/Collage.jpeg");
    QString writeError;
    if (!saveImage_toDisk_usingFormat(image, path, QStringLiteral("JPEG"), &writeError)) {
        alertFailure(QStringLiteral("The collage could not be attached to a message."), writeError);
        return;
    }
    const QPointer<AppDelegate> self(this);
    QKDesktopHandoff(desktopBridge()).composeMail(path, [self](const QString& error) {
        if (self && !error.isEmpty())
            self->alertFailure(QStringLiteral("No new message could be opened."), error);
    });
}

QString AppDelegate::helpCopyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tessaly");
}

void AppDelegate::openHelpFiles(QObject*)
{
    const QString source = platform::pathForResource(QStringLiteral("Tessaly.pdf"));
    const bool found = !source.isEmpty() && QFileInfo(source).isFile();
    const QString folder = helpCopyFolder();
    platform::ensureDirectory(folder);
    const QString copy = folder + QStringLiteral("/Tessaly.pdf");
    // QFile::copy refuses to overwrite, so the old copy has to go first. It goes only when the
    // source is there: without it, a copy left from an earlier run is kept and opened below.
    if (found && QFileInfo::exists(copy))
        QFile::remove(copy);
    if (found && !QFile::copy(source, copy)) {
        alertFailure(QStringLiteral("The help document could not be opened."),
                     QStringLiteral("It could not be copied to %1.").arg(folder));
        return;
    }
    if (!QFileInfo::exists(copy)) {
        alertFailure(QStringLiteral("The help document could not be opened."),
                     QStringLiteral("It is missing from the application's resources."));
        return;
    }
    if (!QKDesktopHandoff(desktopBridge()).openDocument(copy))
        alertFailure(QStringLiteral("The help document could not be opened."),
                     QStringLiteral("No program to show PDF documents was found; the document is at %1.").arg(copy));
}

void AppDelegate::feedbackAndSupport(QObject*)
{
    const QUrl page(supportPageAddress());
    if (!desktopBridge()->openUrl(page))
        alertFailure(QStringLiteral("The support page could not be opened."),
                     QStringLiteral("No web browser was found; the page is at %1.").arg(page.toString()));
}
