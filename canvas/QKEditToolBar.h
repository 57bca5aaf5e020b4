#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "canvas/QKEditToolBarInterface.h"

class QAction;
class QKButton;
class QMenu;

// The small floating toolbar shown next to the selected element inside the
// canvas scroll view. A button press (or an effect menu choice) becomes an
// action code posted as QKEditToolBarActionChangedNotification; the
// controller carries it out on the selected element. The toolbar never
// touches the document itself.
//
// The widget is its own root view: it paints its background picture and
// swallows mouse presses, so clicks on it never reach the canvas below.
// Geometry is in points, y down, as the scroll view places its children.
class QKEditToolBar : public QWidget, public QKEditToolBarInterface {
    Q_OBJECT

public:
    enum ActionCode : std::int32_t {
        kLeftFlip = 0,
        kRightFlip = 1,
        kClip = 2,
        kUpDraw = 3,
        kDownDraw = 4,
        kLeftRotate = 5,
        kRightRotate = 6,
        kFont = 7,
        kColor = 8,
        kMoveRedEye = 9,
        kFuzzy = 10,
        kBlackWhite = 11,
        kSharpen = 12,
        kWarmColor = 13,
        kOldFilm = 14,
        kOldPhoto = 15,
        kMakeOld = 16,
        kNoneEffect = 17,
        kOther = 18,
    };

    // `scrollView` is where addToScrollView() puts the toolbar; it may be
    // null (the toolbar is then laid out but never shown).
    explicit QKEditToolBar(QWidget* scrollView = nullptr);
    ~QKEditToolBar() override;

    // The code a button's identifier gives (18 for any other identifier), and
    // the code of an effect menu title (18 for any other title).
    static std::int32_t actionCodeForIdentifier(const QString& identifier);
    static std::int32_t actionCodeForEffectTitle(const QString& title);

    // QKEditToolBarInterface
    void showEditToolBar(std::int32_t mode) override;
    void setBtnStatus(std::int32_t status) override;
    platform::Size viewSize() const override;
    void setViewFrame(const platform::Rect& frame) override;
    platform::Rect viewFrame() const override { return m_frame; }
    bool hasSuperview() const override;
    void addToScrollView() override;
    void removeFromSuperview() override;

    // Action of every button but the effect button: posts the code of the
    // sender's identifier.
    void editToolBarActionChanged(QKButton* sender);
    // Action of the effect menu items: posts the code of the item's title.
    void imageEffectChanged(QAction* item);
    // Action of the effect button: pops the effect menu up at the button.
    void imageEffect(QKButton* sender);

    // The old system whose toolbar has no red-eye button: the first twelve
    // characters of the version string are "Version 10.7".
    static bool isSystem10_07(const QString& version);
    bool isSystem10_07() const { return isSystem10_07(m_osVersion); }
    // The version string the layout consults; the running system's unless set.
    void setOSVersion(const QString& version) { m_osVersion = version; }

    // Name of the background picture of the current layout:
    // "editToolBar_short" or "editToolBar_long".
    QString backgroundPictureName() const { return m_backgroundName; }
    // The buttons, in the order of their action codes 0 to 9, then the effect
    // button.
    QList<QKButton*> buttons() const;
    QKButton* buttonWithIdentifier(const QString& identifier) const;
    QKButton* effectButton() const { return _imageEffect; }
    QMenu* effectMenu() const { return _effectMenu; }
    // A tool tip under the red-eye button.
    void showNote(const QString& note) override;

    // The toolbar's height and the buttons' size as the layout starts from.
    static constexpr int kButtonSize = 28;
    static constexpr int kViewHeight = 44;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Set-up once the buttons exist: effect titles, tooltips, identifiers.
    void awakeFromNib();
    QKButton* makeButton(int x, const char* iconName);
    static void moveButton(QKButton* button, double x, double y);

    QKButton* _leftFlipBtn = nullptr;
    QKButton* _rightFlipBtn = nullptr;
    QKButton* _clipBtn = nullptr;
    QKButton* _upBtn = nullptr;
    QKButton* _downBtn = nullptr;
    QKButton* _leftRotateBtn = nullptr;
    QKButton* _rightRotateBtn = nullptr;
    QKButton* _fontBtn = nullptr;
    QKButton* _colorBtn = nullptr;
    QKButton* _moveRedEye = nullptr;
    QKButton* _imageEffect = nullptr;
    QMenu* _effectMenu = nullptr;
    QAction* _Fuzzy = nullptr;
    QAction* _BlackWhite = nullptr;
    QAction* _Sharpen = nullptr;
    QAction* _WarmColor = nullptr;
    QAction* _OldFilm = nullptr;
    QAction* _OldPicture = nullptr;
    QAction* _MakeOld = nullptr;
    QAction* _NoneEffect = nullptr;

    QPointer<QWidget> m_scrollView;
    QString m_backgroundName;
    QString m_osVersion;
    platform::Rect m_frame;
};
