/*
 * Builds a row of tool buttons from a table and turns a press into a zoom command. A click hands
 * the button itself to changScaling(), which reads the command back from the tag property and
 * posts it through the notification center, so the bar needs no reference to whoever does the
 * zooming.
 */
#include "canvas/QKScaleChangeView.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

QKScaleChangeView::QKScaleChangeView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QKScaleChangeView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    const struct {
        int tag;
        const char* text;
        const char* tip;
    } buttons[] = {
        {kZoomIn, "+", "Zoom In"},
        {kZoomOut, "\u2212", "Zoom Out"},
        {kActualSize, "1:1", "Actual Size"},
        {kFit, "Fit", "Fit in Window"},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setProperty(kTagProperty, b.tag);
        button->setObjectName(QStringLiteral("scaleButton%1").arg(b.tag));
        connect(button, &QToolButton::clicked, this, [this, button] { changScaling(button); });
        layout->addWidget(button);
    }
    adjustSize();
}

void QKScaleChangeView::changScaling(QObject* sender)
{
    int command = kNone;
    if (sender) {
        bool ok = false;
        const int tag = sender->property(kTagProperty).toInt(&ok);
        // A missing tag also converts to 0, which is kZoomIn; without the test of ok, an untagged
        // sender would zoom in.
        if (ok && tag >= kZoomIn && tag <= kFit)
            command = tag;
    }
    QKNotificationCenter().post(QKScalingDidChangedNotification, command);
}
