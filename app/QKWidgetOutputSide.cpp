#include "app/QKWidgetOutputSide.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <utility>

#include "app/QKFileDialogFit.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Defaults.h"

const QString QKWidgetOutputSide::kLastExportFolderKey = QStringLiteral("QKLastExportFolder");

namespace {

// A folder chooser hides the files in its folders, so the file an export
// would replace is asked about before the panel closes, as a save panel
// does; a no leaves the panel open for another name or folder.
class ExportPanel : public QFileDialog {
public:
    ExportPanel(QWidget* parent, std::function<QString(const QString& folder)> fileIn, QString cancelText)
        : QFileDialog(parent), m_fileIn(std::move(fileIn)), m_cancelText(std::move(cancelText))
    {
    }

    void accept() override
    {
        const QString folder = selectedFiles().value(0);
        const QString file = m_fileIn && QFileInfo(folder).isDir() ? m_fileIn(folder) : QString();
        const QFileInfo existing(file);
        if (file.isEmpty() || !(existing.exists() || existing.isSymLink())) {
            QFileDialog::accept();
            return;
        }
        auto* question = new QMessageBox(
            QMessageBox::Question, windowTitle(),
            QStringLiteral("\u201c%1\u201d already exists in \u201c%2\u201d. Do you want to replace it?")
                .arg(existing.fileName(), QDir(folder).dirName().isEmpty() ? folder : QDir(folder).dirName()),
            QMessageBox::NoButton, this);
        question->setObjectName(QStringLiteral("QKReplaceQuestion"));
        question->setInformativeText(QStringLiteral("Replacing it overwrites what it holds now."));
        QPushButton* replace = question->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
        QPushButton* cancel = question->addButton(m_cancelText, QMessageBox::RejectRole);
        question->setDefaultButton(cancel);
        question->setEscapeButton(cancel);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setWindowModality(Qt::WindowModal);
        connect(question, &QDialog::finished, this, [this, question, replace] {
            if (question->clickedButton() == replace)
                QFileDialog::accept();
        });
        question->open();
    }

private:
    std::function<QString(const QString&)> m_fileIn;
    QString m_cancelText;
};

// The folder field's completion list is a popup: the click that closes it
// would end there, so a click on the accessory's name field left the focus
// in the folder field and the typed name went onto the folder's. The click
// is passed on to what it was meant for.
class PopupClickRelay : public QObject {
public:
    PopupClickRelay(QWidget* panel, QObject* parent) : QObject(parent), m_panel(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            noteActivation(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || watched == m_panel)
            return false;
        auto* popup = static_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false;
        popup->hide();
        // Looked up in the panel itself: what the window system shows at that
        // point may be another program's window.
        if (!m_panel)
            return true;
        QWidget* target = m_panel->childAt(m_panel->mapFromGlobal(global));
        if (!target)
            return true;
        // A relayed press is not the window system's, so Qt does not move the
        // focus for it: that is done here, as a click would.
        for (QWidget* w = target; w && w != m_panel; w = w->parentWidget())
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
        const QPointF local = target->mapFromGlobal(press->globalPosition());
        const QPointF inWindow = m_panel->mapFromGlobal(press->globalPosition());
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, inWindow,
                                                            press->globalPosition(), press->button(),
                                                            press->buttons(), press->modifiers()));
        return true;
    }

private:
    // The window system gives the list the keyboard when it shows, and on a
    // busy display that news can come after the list has already closed. Qt
    // then makes the closed list the active window, which moves the panel's
    // keyboard to the folder field (the list's focus proxy), and the panel,
    // active again, gives the keys to the folder field, not to the field the
    // user clicked. The panel's field as it was before that late news is
    // given back when the panel is active again.
    void noteActivation(QWidget* activated)
    {
        if (!m_panel)
            return;
        if (activated != m_panel) {
            if (!activated->isVisible() && m_panel->isVisible())
                m_keyboardBeforeLateActivation = m_panel->focusWidget();
            return;
        }
        // Set while the panel is becoming active, so that Qt, which gives the
        // keyboard to the panel's field right after, keeps it there. The field
        // may still hold the application's keyboard while the panel's record
        // names the folder field, and Qt ignores a focus request for the
        // widget that has it: that is let go first.
        QPointer<QWidget> before = std::exchange(m_keyboardBeforeLateActivation, nullptr);
        if (!before || before == m_panel->focusWidget() || !before->isVisible() || !before->isEnabled())
            return;
        if (before->hasFocus())
            before->clearFocus();
        if (before)
            before->setFocus(Qt::ActiveWindowFocusReason);
    }

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_keyboardBeforeLateActivation;
};

} // namespace

void QKWidgetOutputSide::chooseExportFolder(QWidget* parent, QWidget* accessory,
                                            std::function<QString(const QString& folder)> fileIn,
                                            std::function<void(const QString& folder)> chosen)
{
    // Looked up before the panel exists, and the language change it may
    // bring delivered at once: the first lookup installs the strings table,
    // and that change, reaching the panel through the window later, would
    // turn its button label and file types back to Qt's own.
    QString cancelText = QKLocalizedString("QV_C_CANCEL");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    auto* panel = new ExportPanel(parent, std::move(fileIn), std::move(cancelText));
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
    // The widget name is that of Qt's own dialog. Asking for the popup makes
    // it, with the completer's own filter, which this one must come after to
    // see the click first.
    if (auto* folderField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        if (QCompleter* completer = folderField->completer()) {
            auto* relay = new PopupClickRelay(panel, panel);
            completer->popup()->installEventFilter(relay);
            panel->installEventFilter(relay);
        }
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

void QKWidgetOutputSide::inform(QWidget* parent, const QString& title, const QString& message, const QString& button)
{
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::NoButton, parent);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

void QKWidgetOutputSide::presentError(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"), message, QMessageBox::NoButton, parent);
    box.addButton(QKLocalizedString("QV_C_OK"), QMessageBox::AcceptRole);
    box.exec();
}
