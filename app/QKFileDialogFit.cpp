#include "app/QKFileDialogFit.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

namespace {

QSize roomyFileDialogSize(const QFileDialog* dialog)
{
    QSize size(880, 540);
    if (const QScreen* screen = dialog->screen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room);
    }
    return size.expandedTo(dialog->minimumSizeHint());
}

// The parts of Qt's own dialog; false while it has not made them yet.
bool fitParts(QFileDialog* dialog)
{
    // The widget names are those of Qt's own dialog.
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return false;
    dialog->resize(roomyFileDialogSize(dialog));
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        const auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        // The room of the longest place name, its icon and the frame.
        int side = 170;
        if (sidebar)
            side = qMax(side, sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 8);
        side = qMin(side, dialog->width() / 3);
        splitter->setSizes({side, dialog->width() - side});
    }
    // The filters as the option shows them, whenever the list was filled.
    dialog->setNameFilters(dialog->nameFilters());
    return true;
}

// Qt makes its own dialog's parts only when it first shows it (a desktop's
// dialog may be used instead), and then gives them the state it kept from
// the last dialog: they are fitted once shown.
class FitOnShow : public QObject {
public:
    explicit FitOnShow(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            m_dialog->removeEventFilter(this);
            // After the dialog has finished showing, kept state included.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    fitParts(m_dialog);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog* m_dialog;
};

} // namespace

void fitFileDialog(QFileDialog* dialog)
{
    if (!dialog)
        return;
    // A folder chooser's one filter names itself.
    if (dialog->fileMode() != QFileDialog::Directory)
        dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->resize(roomyFileDialogSize(dialog));
    fitParts(dialog);
    new FitOnShow(dialog);
}
