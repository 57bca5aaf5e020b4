#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>

#include "canvas/QKOpenGL/QKOpenGLViewDelegate.h"
#include "canvas/QKSceneDescription.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

class QKTemplate;
class QKTemplateElement;
class QKTemplateInstance;
class QKCanvasViewInterface;
class QKScrollViewInterface;
class QKCanvasAppSideInterface;
class QKEditToolBar;

// The application's single controller. This header holds the whole class; its
// operations are implemented one source file per concern: the canvas half in
// canvas/AppDelegate_*.cpp, the application half in app/AppDelegate_*.cpp.
//
// The canvas half keeps the editing state of the open collage and keeps the
// canvas view's scene list in step with the document: scene 0 shows the
// template background, scene i + 1 shows element i. It reaches the canvas
// view, the scroll view and the application half only through the interfaces
// installed with the setters below, so a test drives it with fakes.
//
// Coordinates: template space (pixels of the template's canvas) and
// canvas-view space (points) are both y up; angles are degrees,
// counter-clockwise. Element and scene indexes are 64-bit, -1 meaning none.
// Main thread only.
class AppDelegate : public QObject, public QKOpenGLViewDelegate {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // ---- Wiring (outlets) -------------------------------------------------
    // None of these is owned. The canvas view and the scroll view may be
    // installed in either order; every operation copes with a missing one.
    void setCollageShowView(QKCanvasViewInterface* view) { m_collageShowView = view; }
    QKCanvasViewInterface* collageShowView() const { return m_collageShowView; }
    void setScrollView(QKScrollViewInterface* scrollView) { _scrollView = scrollView; }
    QKScrollViewInterface* scrollView() const { return _scrollView; }
    void setAppSide(QKCanvasAppSideInterface* appSide) { _appSide = appSide; }

    // ---- State read by both halves ------------------------------------------
    std::shared_ptr<QKTemplateInstance> collageInstance() const { return _collageInstance; }
    bool bEdit() const { return _bEdit; }
    void setBEdit(bool edited) { _bEdit = edited; }
    bool bTemplateIsEdited() const { return _bTemplateIsEdited; }
    qint64 selBorderIndex() const { return _selBorderIndex; }
    qint64 selTemplateIndex() const { return _selTemplateIndex; }
    QString templateID() const { return _templateID; }
    double imageScaling() const { return m_imageScaling; }
    const QList<qint64>& mulBorderIndexs() const { return _mulBorderIndexs; }

    // ==== Scene list (AppDelegate_SceneList.cpp) ==============================
    // Rebuilds the whole scene list from the document.
    void openglDatasource();
    // The element's rectangle in template coordinates, with the 20-point
    // shadow margin of a framed photo slot that has a shadow.
    static platform::Rect drawRectForShadow(const std::shared_ptr<QKTemplateElement>& element);
    // Re-renders the scene of element `index`; -1 refreshes the background.
    void changeTextureAt(qint64 index);
    // Appends a scene for element `index` (just appended to the document).
    void addTextureAt(qint64 index);
    // Repositions the scene of element `index` from the element under the
    // current transform, without re-rendering it. The rectangle is not read.
    void updateSceneAt_withPosition(qint64 index, const platform::Rect& unused = {});
    // The only redraw request of the canvas half.
    void updateDrawTemplateImage();
    // Selection reset.
    void restoreData();
    // Creates the document on the first template; later calls do nothing.
    void initCollageInstance(const std::shared_ptr<QKTemplate>& templ);
    // Opens the chosen template on the canvas (observer of
    // QKTemplateDidChangeSelectedNotification).
    void templateChanged(const QString& identify);
    // Re-lays the canvas after the main window's content view changed size.
    // The application half calls it from that view's resize.
    void windowDidResize();
    // The collage size: the changed canvas size when the canvas was changed,
    // else the canvas size; the zero size without a document.
    platform::Size collageCanvasSize() const;

    // ---- QKOpenGLViewDelegate: data source -----------------------------------
    std::optional<platform::Color> canvasColor() override;
    platform::Size templateSize() override;
    double selectAreaRotateAngle() override;

    // ==== View transform and zoom (AppDelegate_ViewTransform.cpp) ==============
    // Template space to canvas-view space: the canvas-change mapping of the
    // template, then the fit of the changed canvas into the view's frame.
    // Computed afresh at every call; the layer zoom is not part of it.
    platform::AffineTransform changeAffineTransform() const;
    // Origin through the transform, size through its linear part; no transform
    // gives the zero rectangle.
    static platform::Rect transform_withRect(const std::optional<platform::AffineTransform>& transform,
                                             const platform::Rect& rect);
    // The canvas-change mapping from `originSize` into `canvasSize`
    // (3 fit, 2 cut to fill, 1 stretch, other identity).
    static platform::AffineTransform transformationWithCanvasSize_withOriginSize_withChangedType(
        const platform::Size& canvasSize, const platform::Size& originSize, std::int32_t type);
    // 1 when `size` fits into `scrollSize`, else the scale that fits it.
    static double initImageScaing_withScrollSize(const platform::Size& size, const platform::Size& scrollSize);
    // Applies m_imageScaling to the canvas view and its scroll view.
    void scalingChanged(const platform::Size& unused = {});
    // Observer of QKScalingDidChangedNotification: the zoom command, then a redraw.
    void scaleDidChanged(int command);
    // 0 zoom in, 1 zoom out, 2 one collage pixel per point, 3 fit, other none.
    void updateCollageShowScalingByType(std::int32_t command);
    // A canvas-view point to the visible area at the current zoom.
    platform::Point documentPtToScrollViewPt(const platform::Point& point) const;

    // ==== Selection outlines =================================================
    // Rebuilds the outlines from the selection.
    void updateSelectPath();

    // ==== Canvas clipboard ===================================================
    void openGLViewCopy(QKCanvasViewInterface* sender) override;
    void openGLViewCut(QKCanvasViewInterface* sender) override;
    void openGLViewPaste_atMousePoint(QKCanvasViewInterface* sender, const platform::Point& point) override;
    bool openGLViewCanCut(QKCanvasViewInterface* sender) override;
    bool openGLViewCanCopy(QKCanvasViewInterface* sender) override;
    bool openGLViewCanPaste(QKCanvasViewInterface* sender) override;

    // ==== Edit toolbar =======================================================
    void removeEditToolBarViewFromSuperView();

    // ==== Panel-driven element changes =======================================

    // ==== Hot spots and hit testing ==========================================
    std::int32_t hotSpotTypewithPoint(const platform::Point& point) override;

    // ==== Mouse interaction and selection ====================================
    void sendDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendDragPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendMouseUpPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void doubleClickOfDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendMouseMovePoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void removeBorderAt_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;

    // ==== Element move, resize and rotate ====================================

    // ==== Photo inside a slot ================================================

    // ==== Drops and additions ================================================
    void dropClipArtToCollage_sender(const QVariantList& clipArt, QKCanvasViewInterface* sender) override;
    void dropFrameToCollage_sender(const QVariantList& frame, QKCanvasViewInterface* sender) override;
    void dropImageToBorder_sender_withMouseLoction(const QStringList& identifies, QKCanvasViewInterface* sender,
                                                   const platform::Point& point) override;
    void dropDeviceImageToBorder_sender_withMouseLoction(const platform::IndexSet& indexes,
                                                         QKCanvasViewInterface* sender,
                                                         const platform::Point& point) override;
    void dropTextToCollage_sender(const QVariantList& text, QKCanvasViewInterface* sender) override;
    // Ends in-place text editing.
    void stopEditText();
    // Puts the listed photos back into the listed slots.
    void fillBorders_withPhotos(const QList<qint64>& borderIndexs, const std::optional<QStringList>& photos);

    // ==== Multiple selection, alignment and spacing ==========================

    // ==== Arrow-key nudging ==================================================
    void sendAdjustKey_withCommand_sender(std::int32_t direction, bool command,
                                          QKCanvasViewInterface* sender) override;

    // ==== Application half ===================================================

protected:
    // Scene geometry of element `index`: what changeTextureAt and addTextureAt
    // give its scene. A photo slot in photo mode shows its photo at the photo's
    // rectangle and turns about the slot's centre; anything else lies at
    // drawRectForShadow and turns about its own centre (zero rotate rectangle).
    struct SceneGeometry {
        double angle = 0;
        platform::Rect position;
        platform::Rect rotatePosition;
    };
    // False when the document has no element at `index`.
    bool sceneGeometryAt(qint64 index, SceneGeometry* geometry) const;
    // Registers the canvas half's notification observers; runs once, from the
    // constructor, so that they come first among each name's observers.
    void registerCanvasNotifications();

    // ==== Canvas half: fields ================================================
    // The open collage; created at the first template switch and re-pointed at
    // each later one.
    std::shared_ptr<QKTemplateInstance> _collageInstance;
    QKCanvasViewInterface* m_collageShowView = nullptr;
    QKScrollViewInterface* _scrollView = nullptr;
    QKCanvasAppSideInterface* _appSide = nullptr;

    qint64 _selBorderIndex = -1;
    // The element selected before the current mouse action.
    qint64 _oldSelBorderIndex = -1;
    // The multiple selection, each index once. The original tells a released
    // list from an empty one; nothing reads the difference, so empty serves
    // for both.
    QList<qint64> _mulBorderIndexs;
    // Emptied with the multiple selection by a selection reset.
    QVariantList _mulBorderBezierPath;
    // Template rectangles of the members, and of the photos of the members
    // that are photo slots holding one, at the start of a group move.
    QList<platform::Rect> _mulSelBdOldFrm;
    QList<platform::Rect> _mulSelResOldFrm;
    // Member index as decimal text ("%d") to its angle at the start of a group
    // rotation, single precision.
    QHash<QString, float> _mulSelBdDegDic;
    // The element alignment aligns to.
    qint64 _firstIndexOfMulSelect = -1;
    // The text element being edited in place.
    qint64 _editingTextIndex = -1;
    bool _bTextEdit = false;

    // Mouse-interaction state.
    // Hot-spot type of the current mouse action.
    std::int32_t _mouseActionType = 14;
    // View point of the last mouse down.
    platform::Point _downPoint;
    // Template rectangle of the selection, and of a selected slot's photo
    // (zero for other elements), at mouse down.
    platform::Rect _selBorderRect;
    platform::Rect _selBorderResRc;
    // Angle of the selection at mouse down.
    double _selBdDegree = 0;
    // The element whose frame handle was last found under the moving pointer.
    qint64 _cursorSelBd = -1;
    // Element count at mouse down.
    qint64 _oldBorderCount = 0;

    // Drop state: where device images were dropped, and why they are being
    // downloaded (1 for the photo list, 2 dropped on the canvas).
    platform::Point _deviceDragPoint;
    std::int32_t _deviceDragType = 0;

    // The open template differs from its stored form.
    bool _bEdit = false;
    // The collage holds work that the close question protects.
    bool _bTemplateIsEdited = false;
    // Index of the open template in the catalogue's template list.
    qint64 _selTemplateIndex = -1;
    // Identify of the open template.
    QString _templateID;
    // Layer zoom of the canvas view; 1 is the fitted collage at its normal size.
    double m_imageScaling = 1.0;
    // The scroll view's content size at the last template switch (recorded only).
    platform::Size _scrollOriginSize;
    // The floating edit toolbar, created on first use.
    QKEditToolBar* _editToolBar = nullptr;

    // Observers on QKNotificationCenter(); removed only when the controller goes.
    QList<platform::ObserverToken> _canvasObservers;

    // ==== Application half: fields ===========================================
};
