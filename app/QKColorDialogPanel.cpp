/*
 * Opens a new colour dialog for each request without waiting for it, and passes the accepted
 * colour to the caller's function later.
 */
#include "app/QKColorDialogPanel.h"

#include <QColorDialog>

void QKColorDialogPanel::chooseColor(QWidget* parent, const QColor& initial, bool showAlpha,
                                     std::function<void(const QColor&)> chosen)
{
    auto* dialog = new QColorDialog(parent);
    // The dialog frees itself when closed, so no pointer to it is kept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, showAlpha);
    // A fully transparent colour would open the panel on nothing visible.
    dialog->setCurrentColor(initial.alpha() == 0 ? QColor(Qt::white) : initial);
    // Without a parent there is no window to block, so the whole application is blocked instead.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog,
                     [chosen = std::move(chosen)](const QColor& color) {
                         if (chosen)
                             chosen(color);
                     });
    dialog->open();
}
