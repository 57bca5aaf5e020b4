#include "app/QKWidgetOutputSide.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include "app/QKFileDialogFit.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Defaults.h"

const QString QKWidgetOutputSide::kLastExportFolderKey = QStringLiteral("QKLastExportFolder");

void QKWidgetOutputSide::chooseExportFolder(QWidget* parent, QWidget* accessory,
                                            std::function<void(const QString& folder)> chosen)
{
    auto* panel = new QFileDialog(parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The platform's own dialog cannot hold the accessory.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setWindowTitle(QStringLiteral("Export"));
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    // The panel opens where the last export went, as the platform's panel
    // does, and in Pictures the first time (or when that folder is gone).
    const QString last = platform::Defaults::standardUserDefaults().stringForKey(kLastExportFolderKey);
    panel->setDirectory(!last.isEmpty() && QFileInfo(last).isDir()
                            ? last
                            : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
            accessory->show();
            // The accessory is kept for the next export; it leaves with the panel.
            QPointer<QWidget> kept(accessory);
            QObject::connect(panel, &QObject::destroyed, [kept] {
                if (kept)
                    kept->setParent(nullptr);
            });
            QObject::connect(panel, &QDialog::finished, accessory, [kept] {
                if (kept) {
                    kept->hide();
                    kept->setParent(nullptr);
                }
            });
        }
    }
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen](int result) {
        const QStringList files = panel->selectedFiles();
        const QString folder = result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString();
        if (!folder.isEmpty()) {
            platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
            defaults.setObject_forKey(folder, kLastExportFolderKey);
            defaults.sync();
        }
        chosen(folder);
    });
    fitFileDialog(panel);
    panel->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    panel->open();
}

bool QKWidgetOutputSide::runPrintDialog(QWidget* parent, QPrinter* printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QKWidgetOutputSide::alert(QWidget* parent, const QString& title, const QString& message, const QString& button)
{
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

void QKWidgetOutputSide::presentError(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"), message, QMessageBox::NoButton, parent);
    box.addButton(QKLocalizedString("QV_C_OK"), QMessageBox::AcceptRole);
    box.exec();
}
