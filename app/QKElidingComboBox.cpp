#include "app/QKElidingComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

QKElidingComboBox::QKElidingComboBox(QWidget* parent) : QComboBox(parent) {}

bool QKElidingComboBox::event(QEvent* event)
{
    // The entry may have been chosen with signals blocked: the tip is taken
    // when it is asked for.
    if (event->type() == QEvent::ToolTip)
        setToolTip(currentText());
    return QComboBox::event(event);
}

QRect QKElidingComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString QKElidingComboBox::shownText() const
{
    // The style draws the label a pixel in from each side of its field.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRoom().width() - 2);
}

int QKElidingComboBox::listWidthNeeded() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(itemText(i)));
    const QAbstractItemView* list = view();
    // Item padding of the list, its frame and a scroll bar when long.
    return widest + 24 + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
}

void QKElidingComboBox::showPopup()
{
    view()->setMinimumWidth(listWidthNeeded());
    QComboBox::showPopup();
}

void QKElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
