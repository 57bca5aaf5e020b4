/*
 * Shows the message, bar and Cancel button of a device download. The sheet never stops a download
 * itself: Cancel and Escape post a notification, and the sheet stays open until its owner calls
 * endSheet.
 */
#include "app/QKDeviceViewCtrl/QKDeviceDownloadAlter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

QKDeviceDownloadAlter::QKDeviceDownloadAlter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QKDeviceDownloadAlter"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    _message = new QLabel(this);
    _message->setMinimumWidth(320);
    _progress = new QProgressBar(this);
    _progress->setRange(0, 100);
    _progress->setValue(0);
    _cancel = new QPushButton(QKLocalizedString("QV_C_CANCEL"), this);
    // Keeps Enter from pressing Cancel, as a dialog's buttons are otherwise auto-default.
    _cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    layout->addWidget(_message);
    layout->addWidget(_progress);
    layout->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, [this] { cancelProgress(); });
}

void QKDeviceDownloadAlter::beginSheetWith(QWidget* window, const QString& message)
{
    setMessage(message);
    setProgress(0);
    // Passing the flags on keeps this a dialog; setParent with the parent alone would turn it into
    // a child widget inside the window.
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    open();
    setMessage(message);
    setProgress(0);
}

void QKDeviceDownloadAlter::setMessage(const QString& message)
{
    _message->setText(message);
}

void QKDeviceDownloadAlter::setProgress(double percent)
{
    // NaN passes through clamp unchanged and has no integer value, so it counts as 0, as do the
    // infinities.
    if (!std::isfinite(percent))
        percent = 0;
    _progress->setValue(int(std::lround(std::clamp(percent, 0.0, 100.0))));
}

void QKDeviceDownloadAlter::endSheet()
{
    done(QDialog::Accepted);
    hide();
}

QString QKDeviceDownloadAlter::message() const
{
    return _message->text();
}

double QKDeviceDownloadAlter::progress() const
{
    return _progress->value();
}

void QKDeviceDownloadAlter::cancelProgress()
{
    QKNotificationCenter().post(QString::fromLatin1(QKDeviceDownloadCancel));
}

// QDialog also comes here for Escape and the title bar's close button. The base version is not
// called, since it would hide the sheet while the download still runs.
void QKDeviceDownloadAlter::reject()
{
    cancelProgress();
}
