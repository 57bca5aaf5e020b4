#include "app/QKFileDialogFit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

void fitFileDialog(QFileDialog* dialog)
{
    if (!dialog)
        return;
    // A folder chooser's one filter names itself.
    if (dialog->fileMode() != QFileDialog::Directory)
        dialog->setOption(QFileDialog::HideNameFilterDetails, true);

    QSize size(880, 540);
    if (const QScreen* screen = dialog->screen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room);
    }
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));

    // The widget names are those of Qt's own dialog.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        const auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        // The room of the longest place name, its icon and the frame.
        int side = 170;
        if (sidebar)
            side = qMax(side, sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 8);
        side = qMin(side, size.width() / 3);
        splitter->setSizes({side, size.width() - side});
    }
}
