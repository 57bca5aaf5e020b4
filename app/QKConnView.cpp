/*
 * Lays a cover over its parent with a label and a progress indicator in a centred box. It follows
 * the parent's size through an event filter and keeps mouse clicks from reaching what lies below.
 */
#include "app/QKConnView.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/QKProgressIndicator.h"

QKConnView::QKConnView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QKConnView"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("QKConnBox"));
    box->setFixedSize(280, 80);
    box->setStyleSheet(QStringLiteral("#QKConnBox { background: rgba(30, 30, 30, 220); border-radius: 8px; }"
                                      "QLabel { color: white; }"));
    auto* boxLayout = new QVBoxLayout(box);
    m_info = new QLabel(box);
    m_info->setAlignment(Qt::AlignCenter);
    m_indicator = new QKProgressIndicator(box);
    m_indicator->setFixedHeight(10);
    boxLayout->addWidget(m_info);
    boxLayout->addWidget(m_indicator);
    layout->addWidget(box, 0, Qt::AlignCenter);
    layout->addStretch();

    // The cover is not in the parent's layout, so it takes the size once here and then watches for
    // resizes. Without a parent it keeps its own geometry.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool QKConnView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; the parent still handles it.
    return false;
}

void QKConnView::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event would travel on to the parent widget.
    event->accept();
}

void QKConnView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void QKConnView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
