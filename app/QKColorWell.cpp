#include "app/QKColorWell.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

QKColorWell::QKColorWell(QWidget* parent) : QWidget(parent) {}

void QKColorWell::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QColorDialog* QKColorWell::sharedColorPanel()
{
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        panel->setOption(QColorDialog::NoButtons, true);
        panel->setWindowTitle(QStringLiteral("Colors"));
        // A panel, not a window of its own: left open, it does not keep the
        // application running once the main window has closed.
        panel->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return panel;
}

void QKColorWell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_color.alpha() == 0)
        setColor(QColor(Qt::white));
    activate();
    event->accept();
}

void QKColorWell::activate()
{
    QColorDialog* panel = sharedColorPanel();
    // The panel serves one well at a time: the one pressed last.
    panel->disconnect(SIGNAL(currentColorChanged(QColor)));
    panel->setOption(QColorDialog::ShowAlphaChannel, m_showAlpha);
    panel->setCurrentColor(m_color);
    QPointer<QKColorWell> self(this);
    connect(panel, &QColorDialog::currentColorChanged, this, [self](const QColor& color) {
        if (!self || self->m_color == color)
            return;
        self->setColor(color);
        emit self->colorChanged(color);
    });
    panel->show();
    panel->raise();
}

void QKColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    // A well that cannot be used looks it, as the panel's other controls do:
    // the ground of a disabled control, a faint frame and a washed-out colour.
    const bool enabled = isEnabled();
    painter.fillRect(frame, enabled ? QColor(250, 250, 250) : palette().color(QPalette::Disabled, QPalette::Window));
    painter.setPen(enabled ? QColor(150, 150, 150) : QColor(205, 205, 205));
    painter.drawRect(frame);
    const QRect swatch = frame.adjusted(4, 4, -3, -3);
    if (!enabled)
        painter.setOpacity(0.3);
    // A checkerboard shows through translucent colours.
    if (m_color.alpha() < 255) {
        for (int y = swatch.top(); y <= swatch.bottom(); y += 4)
            for (int x = swatch.left(); x <= swatch.right(); x += 4)
                painter.fillRect(QRect(x, y, 4, 4).intersected(swatch),
                                 ((x - swatch.left()) / 4 + (y - swatch.top()) / 4) % 2 ? QColor(200, 200, 200)
                                                                                       : QColor(255, 255, 255));
    }
    painter.fillRect(swatch, m_color);
}
