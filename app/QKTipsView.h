#pragma once

#include "app/QKViewCtrl.h"

class QKCustomView;

// The controller of the tips overlay; its view is a QKCustomView.
class QKTipsView : public QKViewCtrl {
    Q_OBJECT

public:
    explicit QKTipsView(const QString& nibName = QStringLiteral("QKTipsView"), QObject* parent = nullptr);

    QKCustomView* customView();

protected:
    QWidget* loadView() override;
};
