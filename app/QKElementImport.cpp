/*
 * Supplies the default open panel and warning alert for importing pictures, and the filter that
 * sorts out files which cannot be decoded. The panel and the alert are returned as functions, so a
 * caller can hold them and put others in their place. The panel answers later through its
 * callback, whereas the alert returns only once it is dismissed.
 */
#include "app/QKElementImport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>

#include "app/QKFileDialogFit.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/image/DecodeCheck.h"

QKElementImport::OpenPanel QKElementImport::fileDialogOpenPanel()
{
    return [](QWidget* parent, const QStringList& extensions, QWidget* accessory, Done done) {
        QWidget* window = parent ? parent->window() : nullptr;
        auto* panel = new QFileDialog(window);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        // The accessory goes into the dialog's own layout, which only the
        // non-native dialog has.
        panel->setOption(QFileDialog::DontUseNativeDialog, true);
        panel->setFileMode(QFileDialog::ExistingFiles);
        QStringList patterns;
        // Each extension is listed in both cases: jpg gives *.jpg and *.JPG.
        for (const QString& extension : extensions)
            patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
        if (!patterns.isEmpty())
            panel->setNameFilter(QObject::tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
        // The panel stays open after this function returns, and the accessory may be destroyed in
        // that time; the guarded pointer then reads as null.
        QPointer<QWidget> kept = accessory;
        if (kept) {
            // Adds a new row under the existing ones, across all columns. In any other kind of
            // layout the accessory is not placed.
            if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
                grid->addWidget(kept, grid->rowCount(), 0, 1, grid->columnCount());
            kept->show();
        }
        // Room for its columns, sidebar and filter, as the other open panels have.
        fitFileDialog(panel);
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, kept, done](int result) {
            // The accessory belongs to its controller, not to the dialog.
            if (kept) {
                kept->hide();
                // Must happen before the dialog deletes itself on closing, because a widget's
                // children are destroyed with it.
                kept->setParent(nullptr);
            }
            // Cancelling arrives here as well, with accepted false, so the caller hears back
            // either way.
            if (done)
                done(result == QDialog::Accepted, panel->selectedUrls());
        });
        panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        panel->open();
    };
}

QKElementImport::ReportUnreadable QKElementImport::alertReporter()
{
    return [](QWidget* parent, const QStringList& paths) {
        QStringList names;
        for (const QString& path : paths)
            names << QFileInfo(path).fileName();
        QMessageBox box(QMessageBox::Warning, QKLocalizedString(QStringLiteral("QV_C_WARNING")),
                        QObject::tr("These files could not be read as pictures and were not added:\n%1")
                            .arg(names.join(QLatin1Char('\n'))),
                        QMessageBox::NoButton, parent ? parent->window() : nullptr);
        box.addButton(QKLocalizedString(QStringLiteral("QV_C_OK")), QMessageBox::AcceptRole);
        box.exec();
    };
}

// Keeps the order of the urls. A file is left out only when it exists, has a supported extension
// and fails the decode check; the catalogue's own handling decides about the rest.
QList<QUrl> QKElementImport::withoutUnreadablePictures(const QList<QUrl>& urls, std::int32_t type,
                                                       QStringList* unreadable)
{
    const QStringList formats = QKResourceMgr::supportFormat(type);
    QList<QUrl> kept;
    for (const QUrl& url : urls) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QFileInfo info(path);
        // The cheap tests come first, so only files with a supported extension are opened for
        // decoding. The suffix is lowered before the lookup, which lets PHOTO.JPG match jpg.
        if (!url.isEmpty() && info.isFile() && formats.contains(info.suffix().toLower()) &&
            // Library pictures are drawn from their whole picture.
            !platform::isDecodableImage(path, nullptr, platform::DecodeUse::Whole)) {
            // With a null list the unreadable files are still left out, just not reported.
            if (unreadable)
                unreadable->append(path);
            continue;
        }
        kept.append(url);
    }
    return kept;
}
