/*
 * Paints the combo box in layers: the picture stretched over the whole widget first, then the
 * style's arrow and the current label, which the picture would otherwise cover.
 */
#include "app/QWPopUpButtonCell.h"

#include <QPainter>
#include <QStyleOptionComboBox>

#include "app/QKNamedImage.h"

QWPopUpButtonCell::QWPopUpButtonCell(QWidget* parent)
    : QComboBox(parent), m_backImage(QKNamedImage::imageNamed(QStringLiteral("popupBtn_bg")))
{
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

void QWPopUpButtonCell::setBackImage(const QImage& image)
{
    if (image.isNull())
        return;
    // A deep copy, so the picture outlasts any outside buffer the caller's image wraps.
    m_backImage = image.copy();
    update();
}

void QWPopUpButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_backImage);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the interior: the frame and face are the picture's.
    option.frame = false;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QStyleOption arrowOption = option;
    // Trims a quarter off each side: a 20 x 24 arrow area leaves a centred 10 x 12 arrow.
    arrowOption.rect = arrow.adjusted(arrow.width() / 4, arrow.height() / 4, -arrow.width() / 4, -arrow.height() / 4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}
