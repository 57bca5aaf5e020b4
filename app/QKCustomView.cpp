#include "app/QKCustomView.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/QKNamedImage.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"

QKCustomView::QKCustomView(QWidget* parent)
    : QWidget(parent), _bHint(QKDefaultsBool(QString::fromLatin1(kQKTipsViewHint)))
{
    setObjectName(QStringLiteral("QKTipsView"));
    setMouseTracking(true);
    if (_bHint) {
        // The picture is drawn on a worker while the window is being built
        // and shown, rather than in the middle of the first frame.
        QKNamedImage::prepare({QStringLiteral("tipsImage")});
        QPushButton* box = checkBtn();
        box->setIcon(QPixmap::fromImage(QKNamedImage::imageNamed(QStringLiteral("nocheckBtn_icon"))));
    } else {
        hide();
    }
}

QKCustomView::~QKCustomView()
{
    QKNamedImage::finishPreparing();
}

QPushButton* QKCustomView::checkBtn()
{
    if (!_checkBtn) {
        const QImage checked = QKNamedImage::imageNamed(QStringLiteral("checkBtn_icon"));
        auto* box = new QPushButton(this);
        box->setCheckable(true);
        box->setFlat(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        box->setIconSize(checked.size());
        box->resize(checked.size());
        placeCheckBtn();
        connect(box, &QPushButton::toggled, this, [this] { checkBtnAction(); });
        _checkBtn = box;
        box->show();
    }
    return _checkBtn;
}

void QKCustomView::checkBtnAction()
{
    const bool on = checkBtn()->isChecked();
    checkBtn()->setIcon(
        QPixmap::fromImage(QKNamedImage::imageNamed(on ? QStringLiteral("checkBtn_icon") : QStringLiteral("nocheckBtn_icon"))));
    _bHint = !on;
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    defaults.setBool_forKey(_bHint, QString::fromLatin1(kQKTipsViewHint));
    defaults.sync();
}

void QKCustomView::paintEvent(QPaintEvent*)
{
    // Stretched without smoothing, clipped to the part being redrawn: no
    // dearer than copying a picture kept at the view's size.
    QPainter painter(this);
    painter.drawImage(rect(), QKNamedImage::imageNamed(QStringLiteral("tipsImage")));
}

void QKCustomView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCheckBtn();
}

void QKCustomView::placeCheckBtn()
{
    if (!_checkBtn)
        return;
    // Centred just under the "Click anywhere to start" hint: the row of
    // buttons along the bottom bar, which the overlay covers, starts and ends
    // where the window's width puts it, so any place in the bar would lie
    // over one of them at some width.
    const QRectF hint = QKNamedImage::tipsStartHintIn(QSizeF(size()));
    _checkBtn->move(qRound(hint.center().x() - _checkBtn->width() / 2.0), qRound(hint.bottom()) + 6);
}

void QKCustomView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    hide();
}

void QKCustomView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void QKCustomView::enterEvent(QEnterEvent* event)
{
    event->accept();
}

void QKCustomView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}
