/*
 * Shows the file chooser and the unreadable-files alert without blocking the caller. Both are
 * created on the heap, opened, and left to delete themselves when closed, so nothing here keeps a
 * pointer to them. The chosen files come back through the callback after beginOpenPanel has
 * returned.
 */
#include "app/QKFileDialogOpenPanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "app/QKFileDialogFit.h"
#include "model/vocabulary/QKLocalizedString.h"

void QKFileDialogOpenPanel::beginOpenPanel(QWidget* parent, const QStringList& extensions,
                                           std::function<void(bool, const QList<QUrl>&)> done)
{
    auto* panel = new QFileDialog(parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    // Upper-case patterns are added beside the given ones, so png also lists files ending in .PNG.
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    if (!patterns.isEmpty())
        panel->setNameFilter(QFileDialog::tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    fitFileDialog(panel);
    panel->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Runs on accepting and on cancelling alike. The urls are read from the panel here, while it
    // still exists; the callback was moved into the connection and lives as long as that does.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted, panel->selectedUrls());
    });
    panel->open();
}

void QKFileDialogOpenPanel::reportUnreadableFiles(QWidget* parent, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Only file names are shown, one to a line, so two files of the same name in different folders
    // look alike.
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    auto* alert = new QMessageBox(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"),
                                  QMessageBox::tr("These files are not pictures that can be read, and were not added:\n%1")
                                      .arg(names.join(QLatin1Char('\n'))),
                                  QMessageBox::NoButton, parent);
    alert->addButton(QKLocalizedString("QV_C_OK"), QMessageBox::AcceptRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    alert->open();
}
