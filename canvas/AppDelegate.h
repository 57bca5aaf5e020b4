#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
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
class QKEditToolBarInterface;
class QKTextPanelInterface;
class QKLayout;
class QKSelectionPanelsInterface;
// Application half.
class MainWindow;
class QAction;
class QKeyEvent;
class QKImageBrowserView;
class QMenu;
class QMenuBar;
class QSlider;
class QWidget;
class QKViewCtrl;
class QKTabView;
class QKTemplateShowCtrl;
class QKCalendarViewCtrler;
class QKBackgroundViewCtrl;
class QKTextTemplateCtrl;
class QKClipArtCtrl;
class QKLayoutViewCtrl;
class QImage;
class QLabel;
class QPrinter;
class QKOutImageFormatCtrl;
class QKOutputSide;
class QKDesktopBridge;
class QKShareSocialFacade;
class QKShareSocialDelegateAdapter;
class QKProgressIndicator;
class QKDeviceWindowController;
class QKDeviceDownloadAlter;
class QKDeviceReaderDelegateAdapter;
class RZShareSocial;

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

signals:
    // The selection outlines were rebuilt: the selection may have changed.
    void selectionPathsChanged();

public:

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
    // An edit not yet saved into the template is also work that the close
    // question must protect.
    void setBEdit(bool edited)
    {
        _bEdit = edited;
        if (edited)
            _bTemplateIsEdited = true;
    }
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
    // Re-renders the scenes of the slots whose photo's picture has come from
    // its decode on a worker thread (QKPhotoPictureDidArriveNotification).
    void photoPicturesArrived();
    // Appends a scene for element `index` (just appended to the document).
    void addTextureAt(qint64 index);
    // Repositions the scene of element `index` from the element under the
    // current transform, without re-rendering it. The rectangle is not read.
    void updateSceneAt_withPosition(qint64 index, const platform::Rect& unused = {});
    // The only redraw request of the canvas half; every editing command ends
    // with it, so it also puts the outlines and the edit toolbar back on the
    // selection (showSelectionMarks).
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
    void canvasDidLayOut() override;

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
    // The whole collage fitted into the canvas view, as after a template
    // switch: wanted whenever the canvas itself changes size or shape.
    void fitCollageToView();
    // A canvas-view point to the visible area at the current zoom.
    platform::Point documentPtToScrollViewPt(const platform::Point& point) const;

    // ==== Selection outlines =================================================
    // Rebuilds the outlines from the selection: the multiple selection when it
    // holds members, else the single selection.
    void updateSelectPath();
    // One outline per listed element (-1 skipped), replacing the outline
    // manager's list.
    void selectPaths(const QList<qint64>& indexes);
    // The outlines and the edit toolbar are drawn from the selection and its
    // elements' geometry, never kept apart from them: rebuilds the outlines
    // and, while the toolbar is shown, places it under the selected element
    // again (or takes it away when nothing is selected). The panels are told
    // of the selection again when it is no longer the element they were
    // last told of.
    void showSelectionMarks();

    // ==== Canvas clipboard ===================================================
    void openGLViewCopy(QKCanvasViewInterface* sender) override;
    void openGLViewCut(QKCanvasViewInterface* sender) override;
    void openGLViewPaste_atMousePoint(QKCanvasViewInterface* sender, const platform::Point& point) override;
    bool openGLViewCanCut(QKCanvasViewInterface* sender) override;
    bool openGLViewCanCopy(QKCanvasViewInterface* sender) override;
    bool openGLViewCanPaste(QKCanvasViewInterface* sender) override;
    // Uploads every scene's picture again, from the model.
    void openGLViewNeedsTextures(QKCanvasViewInterface* sender) override;
    // The canvas clipboard's types, in the order they are declared.
    static QStringList copyPasteSupportType();
    // Puts the elements at `indexes` (in that order; negative ones skipped)
    // on the system clipboard by kind, with the collage size they came from.
    void writeScenesToPasboard(const QList<qint64>& indexes);
    // Refits rectangles copied from a collage of `oriSpaceSize` into the open
    // collage: the group's box (its part inside the source collage) is shrunk
    // evenly when it does not fit, never enlarged, and centred.
    QList<platform::Rect> caculateToFitNew_oriSpaceSize(const QList<platform::Rect>& rects,
                                                        const platform::Size& oriSpaceSize) const;
    // The mapping that refit applies to each rectangle of the group.
    platform::AffineTransform pasteFitTransform(const QList<platform::Rect>& rects,
                                                const platform::Size& oriSpaceSize) const;
    // A paste whose elements would together draw pictures of more pixels
    // than this is refused: each element is bounded on its own, but another
    // program's clipboard data may hold any number of them. Four collages of
    // the largest canvas (4096 a side) fit.
    static constexpr double kMaxPastePixels = 4.0 * 4096 * 4096;

    // ==== Edit toolbar =======================================================
    // Installs the toolbar the controller shows (not owned). Without one, the
    // first use makes a QKEditToolBar over the scroll view around the canvas
    // view's widget, kept for the controller's life.
    void setEditToolBar(QKEditToolBarInterface* toolBar) { _editToolBarView = toolBar; }
    // Null while there is neither an installed toolbar nor a widget to make
    // one for.
    QKEditToolBarInterface* editToolBar();
    // The text panel the font and colour buttons open (not owned).
    void setTextPanel(QKTextPanelInterface* panel) { _textPanel = panel; }
    // Shows the toolbar under the selected element, or removes it when there
    // is no selection.
    void setEditToolBarFrame();
    void removeEditToolBarViewFromSuperView();
    // Observer of QKEditToolBarActionChangedNotification: carries out the
    // action code on the selected element.
    void editToolBarActionChanged(std::int32_t code);
    // Enables the layer buttons for element `index`.
    void setEditToolBarBtnStatus(qint64 index);
    // The nearest element above (direction 3) or below (4) element `index`
    // whose unturned rectangle overlaps its own; -1 when none.
    qint64 intersectIndexWith_ByType(qint64 index, std::int32_t direction) const;
    // Marks the selected slot's photo as needing a new picture, or not.
    void changeImageStatusByToolBarAction(std::int32_t code);
    // The smallest y of the rectangle's corners through the transform.
    static double minPointYOfChangedFrame_tranfrom(const platform::Rect& rect, const platform::AffineTransform& t);
    // Keeps a toolbar frame (scroll-view coordinates, y down) inside the
    // scroll view. The transform is not used.
    platform::Rect calculateEditToolBarFrame_withTrans(const platform::Rect& frame,
                                                       const platform::AffineTransform& unused = {}) const;

    // ==== Panel-driven element changes =======================================
    // Observers of the panels' notifications; each applies one change to the
    // open collage and refreshes the scenes it touched.
    void canvasSizeChanged(const platform::Size& size, const QString& method);
    void canvaColorChanged(const platform::Color& color);
    void canvasAspectChanged(const QString& aspect);
    void layoutChanged(const std::shared_ptr<QKLayout>& layout);
    void borderInfoChange(const QVariantMap& info);
    void allBorderInfoChanged(const QVariantMap& info);
    void borderShadowChanged(const QVariantMap& info);
    void shadowApplyToAll(const QVariantMap& info);
    void textColorChange(const platform::Color& color);
    void textFontChange(QObject* sender);
    void backgroundChange(const QVariantList& change);
    void backgroundExpandTypeChanged(int expandType);
    // Registers the edit toolbar's and the panels' observers; a post whose
    // payload has the wrong shape is dropped there.
    void registerPanelNotifications();

    // ==== Hot spots and hit testing ==========================================
    // Types as in QKHotSpot.h. Points are canvas-view points.
    // 14 without a selection, else pointAtSelRotateRc.
    std::int32_t hotSpotTypewithPoint(const platform::Point& point) override;
    // The selection's handle under the point (a slot in photo mode: its photo's
    // handles without the knob).
    std::int32_t pointAtSelRotateRc(const platform::Point& point) const;
    // Topmost element with a frame handle under the point; selects it (-1
    // when none).
    std::int32_t bPointAtRotateRc(const platform::Point& point);
    // Topmost slot in photo mode with a photo handle under the point; selects
    // it (-1 when none).
    std::int32_t bPointAtResourcePos(const platform::Point& point);
    // As bPointAtRotateRc, recording the element in _cursorSelBd instead.
    std::int32_t borderHotSpotTypeByPoint(const platform::Point& point);
    // Topmost photo-mode slot's photo handle under the point, types 5 to 13.
    std::int32_t matterHotSpotTypeByPoint(const platform::Point& point) const;
    // Element `index`'s rectangle, and its photo's (zero without one), in
    // canvas-view coordinates.
    platform::Rect borderViewRectAt(qint64 index) const;
    platform::Rect matterViewRectAt(qint64 index) const;
    // A photo slot edited in photo mode (its photo, not its frame).
    bool isPhotoModeSlotAt(qint64 index) const;

    // ==== Mouse interaction and selection ====================================
    void sendDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendDragPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendMouseUpPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void doubleClickOfDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void sendMouseMovePoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    void removeBorderAt_sender(const platform::Point& point, QKCanvasViewInterface* sender) override;
    // The right tab view and the calendar panel that follow the selection;
    // not owned, may be missing.
    void setSelectionPanels(QKSelectionPanelsInterface* panels) { _selectionPanels = panels; }
    // Command-click bookkeeping of the multiple selection at mouse down.
    void pressCmdAddSelectIndex();
    void ensureMulBoderIndexCreated();
    // True when the multiple selection is empty or lacks `index`.
    bool bCancelMulChoice(qint64 index) const;
    bool isExistIndexInMulSelBdIndexs(qint64 index) const;
    // With the command key held, adds a non-negative index not yet a member.
    void mulBorderBezierPathByCmdKey(qint64 index);
    void removeMulBorderBezierPath();
    // QKSelectBorderChangedNotification, then QKCalendarSelectChangedNotification.
    void sendSelBorderChangedNotification(qint64 index);
    // Removes the elements (or, for slots in photo mode, only their photos)
    // and their scenes, highest index first.
    void removeScenes(const QList<qint64>& indexes);
    void removeSingleBorder(qint64 index);
    // Option-drag: one duplicate of the selection per drag, selected; with a
    // multiple selection, a duplicate of every member, the duplicates
    // becoming the multiple selection (copyMultipleSelectionWithAltKey).
    void copyBorderWithAltKey();
    void copyMultipleSelectionWithAltKey();
    // Type 1: every slot in photo mode back to frame mode; any other type:
    // slot `index` to photo mode and every other slot to frame mode. Answers
    // the slots whose mode changed: their scenes still show the old look.
    QList<qint64> updateDrawBorderType_withType(qint64 index, std::int32_t type);
    // Shows the element just added (or filled by a drop) and selected as the
    // selection: outline, edit toolbar and panels. `group`: the elements just
    // added together (a paste of several) stay the multiple selection, the
    // first of them its reference for alignment.
    void selectAddedElement(bool group = false);
    // Keeps the zoom bar clear of the selection.
    void setScalingFadeFrame();
    // The resource type code of the panel that edits element `index`; a
    // calendar is also handed to the calendar panel.
    std::int32_t resourceTypeBySelIndex(qint64 index);
    // The one way into and out of editing a text in place. Begin opens the
    // text's editor over it (ending any other text's first); end closes it
    // and shows the text in its scene again, or removes the text when it was
    // left empty (the selection indexes follow). The text keeps its scene
    // while edited, so scene i + 1 stays element i's.
    void beginEditTextAt(qint64 index);
    void endEditText();
    qint64 editingTextIndex() const { return _editingTextIndex; }
    // Makes in-place text editors real text widgets on the canvas view's
    // widget; without a widget (tests) the in-memory editor stays.
    void installTextEditingViewFactory();

    // ==== Element move, resize and rotate ====================================
    // One drag step of the single selection by hot-spot type: 4 rotates, 13
    // moves, 5 to 12 resize (QKElementGeometry); any other type does nothing.
    // Measured from the selection's rectangles recorded at mouse down.
    void changeBorderFrame_withDragPoint(std::int32_t type, const platform::Point& dragPoint);
    static double calculateAngleByCosineLaw_withCenter_withEnd(const platform::Point& start,
                                                               const platform::Point& centre,
                                                               const platform::Point& end);
    static bool bTriangle_withCenter_withEnd(const platform::Point& start, const platform::Point& centre,
                                             const platform::Point& end);
    // The knob's angle for an element whose template rectangle is `templateRect`.
    double calculateAngleByCosineLaw_withDragPoint(const platform::Point& dragPoint,
                                                   const platform::Rect& templateRect) const;
    static double distanceBetween_andPoint(const platform::Point& p, const platform::Point& q);
    static double distanceBetween_andLineFrom_to(const platform::Point& p, const platform::Point& a,
                                                 const platform::Point& b);
    // A resize (5 to 12) marks the selected slot's composed mask for
    // rebuilding; a move (13) clears the mark.
    void modifyBorderChangedStatusBy(std::int32_t type);
    // A slot's photo follows the slot's drag from its rectangle at mouse down.
    void mofifyResourceLayoutPosAtBorderIndex_withPoint(qint64 index, const platform::Point& dragPoint);
    // Canvas-view space back to template space; nullopt while the view
    // transform cannot be inverted (a view without size), when nothing may be
    // mapped back into the document.
    std::optional<platform::AffineTransform> changeAffinTransInvert() const;

    // ==== Photo inside a slot ================================================
    // The rectangle (template coordinates) that photo `identify` takes to cover
    // slot `index` with its own aspect, centred on the slot, for the quarter
    // turn of the slot's current photo; the zero rectangle when `index` is not
    // a photo slot.
    platform::Rect calculateResourcePosByMatter_withBdIndex(const QString& identify, qint64 index) const;
    // One drag step of the selected slot's photo in photo mode (view point,
    // hot-spot type); the slot stays put and the photo keeps covering it.
    void resMouseActionChanged_withType(const platform::Point& point, std::int32_t type);
    // Rectangles in view coordinates. A moved photo put back over the slot,
    // its size unchanged.
    static platform::Rect correctionFillPhotoFrame_withBorderFrame(const platform::Rect& photo,
                                                                    const platform::Rect& border);
    // A resized photo whose moving edge went inside the slot put back onto the
    // slot's edge; `oldPhoto` is the photo at mouse down.
    static platform::Rect correctionFillPhotoFram_withOldFillPhotoFram_withBorderFrame_withType(
        const platform::Rect& photo, const platform::Rect& oldPhoto, const platform::Rect& border, std::int32_t type);
    // A moved photo keeps its cached picture, a resized one is made again.
    void changeImageStatusByMouseAction(std::int32_t type);
    // `point` turned about `origin` by `degrees`, counter-clockwise.
    static platform::Point translatePoin_withOriginPoint_inRotation(const platform::Point& point,
                                                                    const platform::Point& origin, double degrees);

    // ==== Drops and additions ================================================
    // Where a dropped clip-art or frame picture lands: [identify, view point]
    // read, the picture of `type` fetched, centred on the point at the view's
    // scale and, when it is as large as the canvas, shrunk to fit less
    // `fitInset`. False (nothing to add) for a bad payload, an unknown picture
    // or a view transform that cannot be inverted.
    bool pictureDropPlacement(const QVariantList& payload, std::int32_t type, double fitInset, QString* identify,
                              platform::Rect* rect);
    // Tells the user that a dropped picture could not be placed because it
    // cannot be read: `what` holds "%1" for the quoted names.
    void reportUnreadablePicture(const QString& what, const QStringList& names);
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
    // Commands and panel requests that add an element.
    void addText();
    // Observer of QKLayoutAddFrameBorderNotification.
    void addSimpleBorder();
    // Observer of QKFrameChangeNotification; the frame is applied elsewhere.
    void changeBorderStyle(const QString& frameIdentify);
    void addCalendar();
    // Observer of QKAddCalendarNotification.
    void addCalendarToTemplate();
    // Registers the observers of the requests above. Runs once per controller.
    void registerDropNotifications();
    // The calendar panel changed the selected calendar.
    void QKCalendarViewDidChange();
    // The in-place editing view of `text` moved or grew (view coordinates).
    void textViewFrameChange_rectInView(class QKText* text, const platform::Rect& rectInView);
    // Camera images dropped on the canvas are downloaded by the application
    // half, which then drops the downloaded photos at _deviceDragPoint.
    using DeviceImageDownloader = std::function<void(const platform::IndexSet& indexes)>;
    void setDeviceImageDownloader(DeviceImageDownloader downloader) { _deviceImageDownloader = std::move(downloader); }

    // Steps of the photo drop. Target slots for a drop on `index`: the hit
    // slot first, then the empty photo slots; clip art never.
    QList<qint64> checkNullBorderByBorderIndex(qint64 index) const;
    // Photo `identify` into slot `index`, unturned, covering the slot.
    void changingResourceLayout_withPhoto(qint64 index, const QString& identify);
    // Every listed slot keeps its photo; `flag` is not consulted.
    void setAddResourceFlag_withBorders(bool flag, const QList<qint64>& borderIndexs);
    // True when `string` holds `substring`, and for a missing (null) string.
    static bool containSubstring_withString(const QString& substring, const QString& string);
    // `size` shrunk uniformly to fit `limit`; never enlarged.
    static platform::Size caculatorImageSize_toLimitSize(const platform::Size& size, const platform::Size& limit);
    // A new empty colour-bordered slot of `size` centred on `center` (template
    // coordinates), with its scene.
    void addBorderAtPoint_borderSize(const platform::Point& center, const platform::Size& size);
    // The calendar cascade: an origin past three quarters of the canvas height
    // moves back by three quarters of the canvas each way.
    platform::Point checkCalendarOriPoint(const platform::Point& origin) const;
    bool calendaroriPointIsOutCavance(const platform::Point& origin) const;

    // ==== Multiple selection, alignment and spacing ==========================
    // An alignment button: tags 0 to 5 are their commands, any other tag only
    // redraws.
    void borderLayoutActionChanged(qint64 senderTag);
    // 0 left, 1 right, 2 top, 3 bottom edges aligned to the reference element
    // (_firstIndexOfMulSelect); 4 even horizontal, 5 even vertical spacing;
    // then a redraw. Runs on the multiple selection.
    void multipleBorderLayoutActionChanged(std::int32_t type);
    void borderLayoutLeftAlign(const QList<qint64>& indexes);
    void borderLayoutRightAlign(const QList<qint64>& indexes);
    void borderLayoutTopAlign(const QList<qint64>& indexes);
    void borderLayoutBottomAlign(const QList<qint64>& indexes);
    // The outermost members stay; those between them are laid out in order
    // of their left (bottom) edges with equal gaps. When `indexes` is the
    // multiple selection, the selection takes that order.
    void borderLayoutHAverageSpace(const QList<qint64>& indexes);
    void borderLayoutVAerageSpace(const QList<qint64>& indexes);
    // `indexes` in layout order: the first and last stay, each one between
    // starts `gap` after the end of the one before.
    void borderLayoutHAverageSpaceChanging_withCellSpace(const QList<qint64>& indexes, double gap);
    void borderLayoutVAerageSpaceChanging_withCellSpace(const QList<qint64>& indexes, double gap);
    // The reference element's edge for alignment type 0 to 3 (template
    // coordinates, y up: top is y + height); 0 without a reference element.
    double edgeValueByType(std::int32_t type) const;
    // 0 for an empty list.
    static double minNumber(const QList<double>& numbers);
    static double maxNumber(const QList<double>& numbers);
    // Ascending by adjacent exchanges on a strictly greater value, so equal
    // values keep their order; every exchange is applied to `follower` too
    // when it has the same length.
    static void sort(QList<double>& numbers, QList<qint64>* follower);

    // Rubber band from _downPoint to the view point: the elements it meets
    // become the multiple selection.
    void multipleChoiceBorder(const platform::Point& dragPoint);
    // Ascending indexes of the elements whose unturned template rectangle
    // meets `rect` (touching counts).
    QList<qint64> borderIndexsInRect(const platform::Rect& rect) const;
    // The rectangle two view points span; the zero rectangle when they share
    // an x or a y.
    static platform::Rect newBorderFrameByPoint_withPoint(const platform::Point& a, const platform::Point& b);

    // Reference state of a group change, taken at mouse down.
    void updateMulSelBdOldFrm(const QList<qint64>& indexes);
    QList<platform::Rect> mulSelBordersOldFrm(const QList<qint64>& indexes) const;
    void updateMulSelResOldFrm(const QList<qint64>& indexes);
    void updateMulSelectOldDegree();
    QHash<QString, float> mulBorderDeg(const QList<qint64>& indexes) const;

    // Group move by the view drag point minus _downPoint, from the reference
    // rectangles (members, then the photos of the members holding one).
    void mulSelBorderFrameChanging_withDragPt(const QList<platform::Rect>& oldFrames,
                                              const platform::Point& dragPoint);
    void mulSelResBorderFrameChanging_withDragPt(const QList<platform::Rect>& oldFrames,
                                                 const platform::Point& dragPoint);
    // Group rotation: the selected element points at the view drag point, the
    // other members turn by as much, each about its own centre.
    void mulBorderRotate(const platform::Point& dragPoint);
    // Scene positions, then scene angles, from the members.
    void updateMultiSelectsItem(const QList<qint64>& indexes);
    void updateMultiSelectsItemRotate(const QList<qint64>& indexes);

    // ==== Arrow-key nudging ==================================================
    void sendAdjustKey_withCommand_sender(std::int32_t direction, bool command,
                                          QKCanvasViewInterface* sender) override;
    // Moves the selected element by `offset` (view units).
    void changeBorderFrameWithSize(const platform::Size& offset);
    // Moves the selected slot's photo by `offset` as seen on screen, that is
    // along the turned slot's own axes.
    void resourcePosAdjustWithSize(const platform::Size& offset);
    // A slot's photo follows its slot's nudge; other elements nothing.
    void mofifyResourceLayoutPosAtBorderIndexAdjust_moveSize(qint64 index, const platform::Size& offset);
    // The group forms: every member (every member's photo, in member order)
    // moves from its reference rectangle by `offset`. A zero offset does nothing.
    void mulSelborderFrameAdjust_moveSize(const QList<platform::Rect>& frames, const platform::Size& offset);
    void mulSelResBorderFrameAdjust_moveSize(const QList<platform::Rect>& frames, const platform::Size& offset);

    // ==== Application half ===================================================
    // ---- Start-up, wiring and shut-down (app/AppDelegate_StartUp.cpp) ----------
    // The main interface file's part: takes the window's outlets (canvas
    // view, scroll view, menus) and wires its items to the commands below.
    void loadMainInterface(MainWindow* window);
    // Start values, observers, panels, tab controls and the window layout, in
    // that order; once, after loadMainInterface.
    void awakeFromNib();
    // After the window is shown: the sharing facade's delegate, then the
    // first template is opened.
    void applicationDidFinishLaunching();
    // The main window may close (asks the close question when there is
    // work); false for any other window.
    bool windowShouldClose(QWidget* window);
    // Quit: at once after the window closed for good, else the close question.
    bool applicationShouldTerminate();
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    void applicationWillTerminate();
    // A menu enables its items as it opens (validateMenu).
    void menuWillOpen(QMenu* menu);
    void notificationRegister();
    void initViewCtrl();
    void setSubViewDefaultFrame();
    void resetDeviceMenu();
    void resetEditMenu();
    // Every top-level menu on or off at once.
    void enableMainMenu(bool enable);
    // The close question: true lets the window close.
    bool disposeWindowClose();
    void closeWindow();
    bool bWndClose() const { return _bWndClose; }
    // The close question's answers, and who asks it (a modal alert unless a
    // test installs another).
    enum class CloseAnswer { Save, DontSave, Cancel };
    void setCloseQuestion(std::function<CloseAnswer()> ask) { _closeQuestion = std::move(ask); }

    // Commands.
    void openFiles(QObject* sender = nullptr);
    // Slide a side strip out of the window and back (0.2 s).
    void leftTabAnimotionAction(QObject* sender = nullptr);
    void rightTabAnimotionAction(QObject* sender = nullptr);

    // Answers to the panels. A null identify is the original's nil.
    bool canRemoveTemplateByIdentify(const QString& identify) const;
    bool getEditStatus() const { return _bEdit; }
    void templateWillJumpToIndex(qint64 index);
    bool canRemoveMatterByIdentify(const QString& identify) const;
    // Those of `identifies` the open collage uses, in their order.
    QStringList canRemoveMatteresByIdentify(const QStringList& identifies) const;
    std::shared_ptr<QKTemplate> getPresentTemplate() const;
    // The open collage's template identify, asked by every panel that acts
    // on the template open now; empty when none is open.
    QString presentTemplateIdentify() const;
    // Observer of QKTemplateSaveNotification.
    void saveTemplateAction();
    // Catalogue index of the user template the open collage was opened from,
    // found by its identify at the moment of asking (positions move when
    // templates are deleted, cut or pasted); -1 when that template is gone or
    // is a shipped one, which is never saved into.
    qint64 documentSaveTargetIndex() const;
    // The template panel gave template `oldIdentify` the identify
    // `newIdentify` and the thumbnail `thumbnailID`: when it is the open
    // collage's template, the collage follows, so that a later save finds it
    // and keeps the new thumbnail.
    void templateIdentifyDidChange(const QString& oldIdentify, const QString& newIdentify,
                                   const QString& thumbnailID);

    // Panels, made on first use and kept; null while the panel's class is
    // not part of the build.
    QKTemplateShowCtrl* templateCtrl();
    QKCalendarViewCtrler* calendarCtrl();
    QKBackgroundViewCtrl* bgCtrl();
    QKTextTemplateCtrl* textCtrl();
    QKClipArtCtrl* clipArtCtrl();
    QKLayoutViewCtrl* layoutCtrl();
    const QList<QKViewCtrl*>& tempCtrlArr() const { return _tempCtrlArr; }
    const QList<QKViewCtrl*>& elementCtrlArr() const { return _elementCtrlArr; }

    // ---- Triggers of the additions, arranging, save and share (app/AppDelegate_Triggers.cpp)
    // Wires the Insert menu, Edit > Arrange, the alignment bar and the
    // button row under the canvas to their commands.
    void wireTriggers(MainWindow* window);
    // Pop the save menu and the share menu up over their buttons.
    void popupSaveMenu(QObject* sender = nullptr);
    void popupShareMenu(QObject* sender = nullptr);
    // Alignment applies to a multiple selection of two elements or more,
    // even spacing to three or more; a frame template takes no empty slot.
    bool canAlignSelection() const { return _mulBorderIndexs.size() >= 2; }
    bool canSpaceSelection() const { return _mulBorderIndexs.size() >= 3; }
    bool canAddSimpleBorder() const;
    // The alignment bar shows, and the arrange items enable, as the
    // selection allows.
    void updateArrangeTriggers();

    // Items whose state follows what the user sees now (the selection, the
    // clipboard, the open template, the focus, a camera) are asked here when
    // their menu opens and again when their shortcut is pressed, before the
    // key is matched, so that a key acts exactly as the item would at that
    // moment. No answer for any other item.
    std::optional<bool> validateMenuItem(const QAction* item);
    // Sets every item of `menu` that has an answer on or off.
    void validateMenu(QMenu* menu);
    // The items whose shortcut is `key`, set as they answer now.
    void validateShortcut(const QKeyEvent& key);
    // A text or number field of the main window keeps the keys it edits
    // with; any other key that an enabled menu item has as its shortcut goes
    // to the item, once the field's value is taken. True when the key is the
    // item's.
    bool menuShortcutOverField(QKeyEvent& key);
    // Edit's clipboard commands ("Cut", "Copy", "Paste") go to the text
    // field or image browser of the main window that has the focus, else to
    // the canvas.
    QWidget* focusedTextField() const;
    QKImageBrowserView* focusedBrowser() const;
    bool canPerformEditCommand(const QString& title);
    void performEditCommand(const QString& title);

    // ---- Tab controls (app/AppDelegate_TabView*.cpp) ---------------------------
    // Makes both tab controls and sets _tempTabView/_elementTabView and the
    // views placed in the strips (_tempTabViewWidget, _elementTabViewWidget).
    void initTabView();
    void setIkviewZoomValue(double value);
    double ikviewZoomValue() const { return _ikViewZoomValue; }
    void setSliderCtrlValue(double value);
    QKTabView* tempTabView() const { return _tempTabView; }
    QKTabView* elementTabView() const { return _elementTabView; }
    // The tab controls' data source: "leftTab" reads the left panels,
    // "rightTab" the right ones; any other control gets 0, null or false.
    qint64 numberOfItemInQKTabView(QKTabView* tabView);
    QString itemTitleIntabView_itemAtIndex(QKTabView* tabView, qint64 index);
    QWidget* tabView_withItemIdentify(QKTabView* tabView, const QString& identify);
    bool tabViewCanResize_withItemIdentify(QKTabView* tabView, const QString& identify);
    void itemSelectedChangded_withTabView(const QString& title, QKTabView* tabView);
    QImage itemForegroundImage_withTabView(const QString& name, QKTabView* tabView);
    QImage itemBackgroundImage_withTabView(const QString& name, QKTabView* tabView);
    QImage itemPressBtnImage_withTabView(const QString& name, QKTabView* tabView);
    QImage itemSelectedImage_withTabView(const QString& name, QKTabView* tabView);
    double itemHeaderHeight_withTabView(qint64 index, QKTabView* tabView);
    // A template was opened: the right tab holds a clip-art panel after the
    // border panel exactly for frame templates, and the border panel's
    // header reads "Frame" for them.
    void changeClipArtCtrlStatus(const QString& templateIdentify);
    void updateRigntTabName(const QString& templateIdentify);
    // The canvas selection turned to a resource of `type`: the right tab
    // shows the panel that edits it.
    void tabAutoAnimation(std::int32_t type);
    // An element of `type` was added: the right tab shows its panel, even
    // from "Basic Settings".
    void showPanelOfAddedElement(std::int32_t type);
    // The left tab shows the Photos panel, as a click on its header does.
    void showPhotosPanel();

    // ---- Template panel requests (app/AppDelegate_TemplatePanel*.cpp) ----------
    void newTemplate(QObject* sender = nullptr);
    void saveTemplata(QObject* sender = nullptr);
    void copyTemplate(QObject* sender = nullptr);
    void deleteTemplate(QObject* sender = nullptr);
    // The template panel's canSaveTemplate and canDeleteTemplate; false
    // without the panel.
    bool templatePanelCanSaveTemplate();
    bool templatePanelCanDeleteTemplate();
    // Selects the first template in the template panel's browser, which opens
    // it on the canvas.
    void templatePanelSelectFirst();
    // Starts decoding, on other threads, the stored pictures of the template
    // templatePanelSelectFirst would open.
    void templatePanelPrefetchFirst();

    // ---- Output commands (app/AppDelegate_Export*.cpp, _Output*, _Share*) ------
    void savePhoto(QObject* sender = nullptr);
    // The export folder panel as a sheet, for the close question: after OK,
    // once the image was written or failed to be (a failure is shown to the
    // user with its reason), `done` runs with whether it was written;
    // nothing runs on Cancel.
    void beginExportPanel(std::function<void(bool written)> done);
    void printImage(QObject* sender = nullptr);
    void setImageTodesktop(QObject* sender = nullptr);
    void saveWithEmail(QObject* sender = nullptr);
    void feedbackAndSupport(QObject* sender = nullptr);
    void openHelpFiles(QObject* sender = nullptr);
    // The sender's "tag" property is the service (0 Facebook, 1 Twitter).
    void shareImageToSocial(QObject* sender = nullptr);
    // Observer of QKProgressDidDraw.
    void connViewRefrech();
    // Makes the controller the sharing facade's delegate.
    void installShareSocialDelegate();

    // Export. The accessory of the export panel, made once and kept, so the
    // last name and format stay for the next export.
    QKOutImageFormatCtrl* outImageFormatCtrl();
    // Encodes the image in the described format and writes it whole to
    // `path`; false for a null image or a failed write, which leaves any
    // earlier file at the path as it was.
    bool saveImage_toDisk_usingFormat(const QImage& image, const QString& path, const QString& formatDescription,
                                      QString* error = nullptr);
    // An alert on the main window saying that `what` failed and why.
    void alertFailure(const QString& what, const QString& reason);
    // False, with an alert saying that `what` failed and which pictures
    // could not be read, when the open collage draws a picture whose file
    // has gone or is damaged: the output would silently lack it.
    bool collageCanBeDrawn(const QString& what);
    // The alert of collageCanBeDrawn for these described pictures.
    void alertUnreadable(const QString& what, const QStringList& pictures);
    // The open collage drawn for an output, a text still in its editor ended
    // first. The check above reads headers only: a picture whose data is
    // damaged shows only when the drawing decodes it, and would be left out
    // in silence; then this is null, after the alert of collageCanBeDrawn.
    // Null also, with an alert, when the collage cannot be drawn at all.
    QImage drawCollageFor(const QString& what);
    // The image to encode: flattened on opaque white for BMP and JPEG, the
    // image itself for the types that keep transparency.
    static QImage disposeImageData_withType(const QImage& image, int type);
    void viewFileAtFinder(const QString& path);

    // Print: margins of the shared printer settings made equal on opposite
    // sides (the larger gap of each pair), and the preview view sized to the
    // printable area between them.
    void setPreviewFrame();
    // Margins and preview size for a paper and its imageable area, in points,
    // y up.
    struct PreviewLayout {
        double horizontalMargin = 0;
        double verticalMargin = 0;
        platform::Size frame;
    };
    static PreviewLayout previewLayoutForPaper(const platform::Size& paper, const platform::Rect& imageable);
    void printView() {}
    // The shared printer settings, made on first use.
    QPrinter* printInfo();
    // The number of the next desktop picture: the smallest n from 1 up for
    // which no entry is named "desktopImage<n>.jpg".
    static int nextDesktopImageNumber(const QStringList& entries);

    // Share: the facade's callbacks (through QKShareSocialDelegateAdapter),
    // the overlay and the upload.
    void shareSocialGetAccessTokenComplete_withResult(RZShareSocial* shareSocial, const QVariantMap& result);
    void shareSocialWillShowAuthenticationWnd(RZShareSocial* shareSocial);
    void shareSocialAuthenticationComplete_withResult(RZShareSocial* shareSocial, const QVariantMap& result);
    void sharePhotoToInternet(qint64 socialType);
    void progressStopAnimation();
    // A share whose sign-in answered no and will not report: the window is
    // handed back with an alert giving the reason.
    void shareCouldNotStart(qint64 socialType);
    qint64 socialType() const { return m_socialType; }
    QWidget* connView() const { return m_connView; }
    QLabel* connInfoField() const { return m_connInfoFiled; }

    // The dialogs, the desktop and the sharing library as the output commands
    // reach them; the real ones unless a test installs others.
    void setOutputSide(std::shared_ptr<QKOutputSide> side) { _outputSide = std::move(side); }
    void setDesktopBridge(std::shared_ptr<QKDesktopBridge> bridge) { _desktopBridge = std::move(bridge); }
    void setShareFacade(std::shared_ptr<QKShareSocialFacade> facade) { _shareFacade = std::move(facade); }
    QKOutputSide& outputSide();
    std::shared_ptr<QKDesktopBridge> desktopBridge();
    QKShareSocialFacade& shareFacade();
    // The folder the help document is copied to before it is opened.
    static QString helpCopyFolder();

    // ---- Device import (app/AppDelegate_Device*.cpp) ---------------------------
    void device(QObject* sender = nullptr);
    // The device window controller reports a connected camera.
    bool deviceCtrlerHasDevice();
    // Starts looking for cameras, once: loading the camera drivers takes
    // long enough to hold up the first frame, so a start does it once the
    // first collage is on screen (or when the Window menu first opens).
    void startWatchingDevices();
    void closeDeviceWindow();
    // The device window and the download sheet, made on first use and kept.
    // Making the device window also installs the canvas's device downloader.
    QKDeviceWindowController* deviceCtrler();
    QKDeviceDownloadAlter* downLoadAlter();
    // The device window's delegate (through QKDeviceReaderDelegateAdapter).
    void deviceCountDidChange();
    // Hands the downloaded photos to the photo list (drag type 1), and also
    // drops them at _deviceDragPoint (drag type 2).
    void deviceDownloadFinished();
    void beginSheetWith(const QString& message);
    void setMessage(const QString& message);
    void setProgress(double percent);
    void endSheet();
    // Hands the paths to the photo list and drops the photos that added,
    // newest first, at _deviceDragPoint.
    void addSourceToMainView(const QStringList& paths);
    // Camera images dropped on the photo panel.
    void dragDeviceImageAsMetter(const platform::IndexSet& indexes);
    // The picture folder, made when missing.
    static QString getAppPath();

    // ---- Tips and About (app/AppDelegate_Tips*.cpp) ----------------------------
    void initTipsView();
    void clickAbout(QObject* sender = nullptr);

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
    // The element the selection notices last named (m_noticedAny: they named
    // one, which may have gone since). The panels show that element until
    // they are told of another, so a command that moves the selection
    // without a mouse down must tell them again.
    std::weak_ptr<QKTemplateElement> m_noticedSelection;
    bool m_noticedAny = false;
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

    // Edit toolbar: the toolbar shown (installed, or _editToolBar once made)
    // and the text panel of the font and colour buttons; neither owned.
    QKEditToolBarInterface* _editToolBarView = nullptr;
    QKTextPanelInterface* _textPanel = nullptr;

    // Drops and additions: the application half's download of dropped camera
    // images; the texts' delegate, which forwards to this controller.
    DeviceImageDownloader _deviceImageDownloader;
    std::shared_ptr<class QKTextDelegate> _textDelegate;

    // Mouse interaction: the panels that follow the selection.
    QKSelectionPanelsInterface* _selectionPanels = nullptr;

    // ==== Application half: fields ===========================================
    // ---- Start-up, wiring and shut-down ----------------------------------------
    // Outlets of the main interface file, not owned. `window` and
    // m_mainWindow are the same window.
    MainWindow* _window = nullptr;
    MainWindow* m_mainWindow = nullptr;
    QMenuBar* m_mainMenu = nullptr;
    QMenu* WindowMenu = nullptr;
    QAction* _deviceBtn = nullptr;
    QMenu* _templateMenu = nullptr;
    QAction* _saveTemplate = nullptr;
    QAction* _deleteTemplate = nullptr;
    // The menus that hold items with answers in validateMenuItem.
    QList<QMenu*> m_validatedMenus;
    QMenu* m_shareMenu = nullptr;
    // The save and share buttons under the canvas and the save menu; owned
    // by the window.
    QMenu* _saveMenu = nullptr;
    QWidget* _saveBtn = nullptr;
    QWidget* m_shareBtn = nullptr;
    // The centre view (outlet) and the two side strips made at start-up;
    // owned by the window.
    QWidget* _centerShadow = nullptr;
    QWidget* _leftShadow = nullptr;
    QWidget* _rightShadow = nullptr;
    // Panels of the left and right tab controls, in order. Owned by this
    // controller (they are its QObject children).
    QList<QKViewCtrl*> _tempCtrlArr;
    QList<QKViewCtrl*> _elementCtrlArr;
    // Identify of the panel shown in the left tab control.
    QString _selectedItemIdentify;
    // Panels made on first use.
    QKTemplateShowCtrl* _templateCtrl = nullptr;
    QKCalendarViewCtrler* _calendarCtrl = nullptr;
    QKBackgroundViewCtrl* _bgCtrl = nullptr;
    QKTextTemplateCtrl* _textCtrl = nullptr;
    QKClipArtCtrl* _clipArt = nullptr;
    QKLayoutViewCtrl* _layoutCtrl = nullptr;
    // The view that is printed.
    QWidget* _preView = nullptr;
    // The main window has been closed for good.
    bool _bWndClose = false;
    // Service of the running share; -2 while none was ever chosen.
    qint64 m_socialType = -2;
    std::function<CloseAnswer()> _closeQuestion;

    // ---- Tab controls ----------------------------------------------------------
    QKTabView* _tempTabView = nullptr;
    QKTabView* _elementTabView = nullptr;
    // Their views, as setSubViewDefaultFrame places them in the strips.
    QWidget* _tempTabViewWidget = nullptr;
    QWidget* _elementTabViewWidget = nullptr;
    // Zoom of the left panel's image browser.
    double _ikViewZoomValue = 1.0;
    // The zoom slider of the left panel browsers; may be missing.
    QSlider* _sliderCtrl = nullptr;
    // The overlay shown while connecting to a sharing service; may be missing.
    QWidget* m_connView = nullptr;

    // ---- Output commands -------------------------------------------------------
    QKOutImageFormatCtrl* _outImageFormatCtrl = nullptr;
    std::shared_ptr<QKOutputSide> _outputSide;
    std::shared_ptr<QKDesktopBridge> _desktopBridge;
    std::shared_ptr<QKShareSocialFacade> _shareFacade;
    std::shared_ptr<QKShareSocialDelegateAdapter> _shareDelegate;
    std::shared_ptr<QPrinter> _printInfo;
    // On the overlay; made with it.
    QLabel* m_connInfoFiled = nullptr;
    QKProgressIndicator* m_proIndicator = nullptr;

    // ---- Device import -----------------------------------------------------------
    // Children of this controller.
    QKDeviceWindowController* _deviceCtrler = nullptr;
    QKDeviceDownloadAlter* _downLoadAlter = nullptr;
    std::shared_ptr<QKDeviceReaderDelegateAdapter> _deviceReaderDelegate;
};
