#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/QKPopupButton.h"
#include "app/QKViewCtrl.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"

class QKColorPanelInterface;

// The "Basic Settings" panel: the output canvas of the open collage (its
// pixel size from the presets or typed in, its orientation, the fill colour
// of the margins and the fill method by which the collage follows a size
// change) and the shadow of the selected element. It keeps no document data:
// every change is posted for the main controller, and the panel follows the
// document through the template-chosen and selection notifications.
//
// Main thread only.
class QKBaseSetCtrl : public QKViewCtrl {
    Q_OBJECT

public:
    explicit QKBaseSetCtrl(const QString& nibName = QStringLiteral("QKBaseSetView"), QObject* parent = nullptr);
    ~QKBaseSetCtrl() override;

    // Fill methods: titles in menu order, and their codes 1 stretch, 2 cut,
    // 3 fit. Unknown titles map to 3, unknown codes to "Fit to Canvas".
    static QStringList supportFillMethod();
    static std::int32_t optionWithString(const QString& title);
    static QString titleWithOption(std::int32_t option);

    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;

    // The colour panel the two colour wells open; a QColorDialog unless set.
    void setColorPanel(std::shared_ptr<QKColorPanelInterface> panel);

    // Commands of the controls.
    void popSizeChange();
    void menuItemAction(const QString& title);
    void userDefineMenuAction();
    void imgeSizeChange();
    void canvasAspect(int column);
    void fillColorChange(const QColor& color);
    void fillMethodChange();
    void clickShdowColorWell(const QColor& color);
    // `sender` is one of the three shadow sliders; anything else posts nil.
    void sldShadowChange(QObject* sender);
    void applyToAll();

    // Observers: the identify of the chosen template (empty: none), and the
    // selected element's settings (null: nothing with a shadow is selected).
    void templateCategoryChanged(const QString& identify);
    void borderChanged(const QVariantMap* info);

    void setShadowEnable(bool enable);
    // Shows the orientation: column 0 landscape, 1 portrait.
    void setCanvasAspect(int column);
    // Clamps both fields to 256..4096 and writes them back.
    void checkSizeValue();
    void postNotification();
    void loadSizeMenu();
    // "0" landscape / "1" portrait as an integer, from the orientation shown.
    int getCanvasLayout() const;

    platform::Size canvasSize() const { return _canvasSize; }
    double canvasWidth() const { return _canvasWidth; }
    double canvasHeight() const { return _canvasHeight; }
    const std::optional<platform::Color>& backColor() const { return _backColor; }
    std::int32_t option() const { return _option; }

    // The controls, made with the view.
    QPushButton* sizeButton() const { return _SizeButton; }
    QMenu* sizeMenu() const { return _sizeMenu; }
    QLineEdit* canvasWidthField() const { return _tfCanvasWidth; }
    QLineEdit* canvasHeightField() const { return _tfCanvasHeight; }
    QToolButton* landscapeCell() const { return _btnCellHorizontal; }
    QToolButton* portraitCell() const { return _btnCellVertical; }
    QComboBox* selectCanvasSize() const { return _btnSelectCanvasSize; }
    QLabel* adapteDeviceLabel() const { return _tfAdapteDevice; }
    QToolButton* fillColorWell() const { return _fillColor; }
    QComboBox* fillMethodPopup() const { return _fillMethod; }
    QToolButton* shadowColorWell() const { return _colorWellShadow; }
    QSlider* shadowOffsetXSlider() const { return _sldShadowOffsetX; }
    QSlider* shadowOffsetYSlider() const { return _sldShadowOffsetY; }
    QSlider* shadowBlurSlider() const { return _sldShadowBlurRadius; }
    QPushButton* applyToAllButton() const { return _btnApllyToAll; }

protected:
    QWidget* loadView() override;

private:
    void awakeFromNib();
    void openColorPanel(QToolButton* well, bool showAlpha, void (QKBaseSetCtrl::*action)(const QColor&));
    static void showWellColor(QToolButton* well, const QColor& color);
    static QColor wellColor(const QToolButton* well);

    QPointer<QKPopupButton> _SizeButton;
    QPointer<QMenu> _sizeMenu;
    QPointer<QLineEdit> _tfCanvasWidth;
    QPointer<QLineEdit> _tfCanvasHeight;
    QPointer<QButtonGroup> _matCanvasAspect;
    QPointer<QToolButton> _btnCellHorizontal;
    QPointer<QToolButton> _btnCellVertical;
    QPointer<QComboBox> _btnSelectCanvasSize;
    QPointer<QLabel> _tfAdapteDevice;
    QPointer<QToolButton> _fillColor;
    QPointer<QComboBox> _fillMethod;
    QPointer<QToolButton> _colorWellShadow;
    QPointer<QSlider> _sldShadowOffsetX;
    QPointer<QSlider> _sldShadowOffsetY;
    QPointer<QSlider> _sldShadowBlurRadius;
    QPointer<QPushButton> _btnApllyToAll;

    platform::Size _canvasSize;
    double _canvasWidth = 0;
    double _canvasHeight = 0;
    std::optional<platform::Color> _backColor;
    std::int32_t _option = 3;

    std::shared_ptr<QKColorPanelInterface> m_colorPanel;
    // Set while the panel moves its own sliders, which then post nothing.
    bool m_showingSelection = false;
    QList<platform::ObserverToken> m_observers;
};
